/*
 * Converts rows of four tables between lists of QVariant and typed records. One field table per
 * record ties column positions to members, and ReadFields and WriteFields walk it, choosing each
 * conversion by the member's type. Reading turns nulls into plain values and throws on an amount
 * that Cents cannot hold. Writing goes through RowWriter, which replaces a column only when its
 * typed value differs or a null must become a number or flag. An account should go back into the
 * row it came from, because columns without a field entry live only there.
 */
#include "corvane/records/Records.h"

#include "corvane/records/AmountRefusal.h"

#include "platform/dao/Error.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <variant>

namespace CrvnBas {

// Null gives a default Cents. The range is not tested here; AmountRead does that before it
// converts.
Cents CentsValue(const QVariant& v)
{
    return v.isNull() ? Cents() : Cents::Of(v.toDouble());
}

namespace {

namespace C = col::LNCUST;
namespace T = col::LNTRAN;
namespace B = col::BILLING;
namespace O = col::BILLSOUT;

// A row may be shorter than its table: a column past the end reads as null instead of failing.
QVariant At(const QVariantList& row, int column)
{
    return column < row.size() ? row[column] : QVariant();
}

double Number(const QVariantList& row, int column)
{
    const QVariant v = At(row, column);
    return v.isNull() ? 0.0 : v.toDouble();
}

// A posting moment is a stamp of the local clock: its date and time are kept
// without a time zone, so that no zone is looked up to make one (a look at the
// zone file each time) and it is written back as it was read, even in an hour
// a change to summer time skipped.
QDateTime WallClock(const QDate& date, const QTime& time)
{
    // UTC has no skipped hours, so 02:30 on the day summer time begins stays 02:30.
    return QDateTime(date, time, Qt::UTC);
}

// Writes into a row the columns whose typed value changes; a column that
// already holds the value keeps its own representation.
class RowWriter
{
public:
    // Pads a short row with nulls up to `count`, because the methods below index row_[column]
    // directly. A longer row keeps its extra values. The row is held by reference and must outlive
    // the writer.
    RowWriter(QVariantList& row, int count) : row_(row)
    {
        if (row_.size() < count)
            row_.resize(count);
    }
    // Compares as cents, so a differently typed value of the same amount stays as stored. A null
    // is replaced even by zero, which makes the amount explicit.
    void Amount(int column, Cents value)
    {
        if (At(row_, column).isNull() || CentsValue(row_[column]) != value)
            row_[column] = value.Value();
    }
    // The comparison is exact, without a tolerance. Text "7.5" stays text when the rate is 7.5,
    // while a null becomes a number even for 0.0.
    void Rate(int column, double value)
    {
        if (At(row_, column).isNull() || row_[column].toDouble() != value)
            row_[column] = value;
    }
    // An invalid date clears the column to a plain null, so no invalid QDate is stored in the row.
    void Date(int column, const QDate& value)
    {
        if (rt::DateValue(row_[column]) != value)
            row_[column] = value.isValid() ? QVariant(value) : QVariant();
    }
    // Both sides must be in the UTC form PostingMoment makes, since QDateTime compares instants. A
    // stored QDate equals midnight of that day and so stays a QDate when the moment is that
    // midnight.
    void When(int column, const QDateTime& value)
    {
        if (PostingMoment(row_[column]) != value)
            row_[column] = value.isValid() ? QVariant(value) : QVariant();
    }
    // Null is written out even for false. An ActiveAC that was null reads as true and therefore
    // comes back as a stored true.
    void Flag(int column, bool value)
    {
        if (row_[column].isNull() || row_[column].toBool() != value)
            row_[column] = value;
    }
    void Whole(int column, int value)
    {
        if (row_[column].isNull() || row_[column].toInt() != value)
            row_[column] = value;
    }
    // A null converts to the empty text, so an empty value leaves a null column null.
    void Text(int column, const QString& value)
    {
        if (row_[column].toString() != value)
            row_[column] = value;
    }
    // An account number keeps its stored padding while it names the same account.
    void AcctNum(int column, const QString& value)
    {
        // With " ab12 " stored and "AB12" given, nothing is written.
        if (!SameAcctNum(row_[column], value))
            row_[column] = value;
    }

private:
    QVariantList& row_;
};

// One field of a record: its column and member; a text is an account number
// when `kind` says so, a flag reads as set when null with TrueWhenNull.
enum class Kind { Plain, AcctNum, TrueWhenNull };
template <typename R>
struct Field
{
    int column;
    const char* name;
    // The alternative held here selects the conversion. A further member type needs a lambda in
    // both ReadFields and WriteFields, or std::visit does not compile.
    std::variant<QString R::*, Cents R::*, double R::*, int R::*, QDate R::*, QDateTime R::*, bool R::*> member;
    Kind kind = Kind::Plain;
};

// Joins several lambdas into one visitor for std::visit. With no deduction guide given,
// Overload{...} relies on C++20 deducing the arguments of an aggregate.
template <typename... F>
struct Overload : F...
{
    using F::operator()...;
};

// An amount of a row as whole cents. One past what the books hold (only a
// damaged or foreign file has one) is refused, never wrapped into another
// figure: the error names the account and the column, so the user can find it.
template <typename R, size_t N>
Cents AmountRead(const QVariantList& r, const Field<R> (&fields)[N], const Field<R>& f, const char* table)
{
    const QVariant v = At(r, f.column);
    if (v.isNull())
        return Cents();
    const double amount = v.toDouble();
    // The range is tested before Cents::Of runs, so a value out of range is never converted.
    if (Cents::Holds(amount))
        return Cents::Of(amount);
    // The result is dereferenced below without a test for the end, so each field table must have
    // an entry of Kind::AcctNum, as the four tables here do.
    const auto number = std::find_if(std::begin(fields), std::end(fields),
                                     [](const Field<R>& g) { return g.kind == Kind::AcctNum; });
    // A text (an older file's "NaN") is named as the row holds it, a number
    // that is none as NaN.
    const QString shown = v.typeId() == QMetaType::QString ? v.toString()
                          : std::isnan(amount)             ? QStringLiteral("NaN")
                                                           : QString::number(amount, 'g', 6);
    // The account number is taken from the row, not the record, which is still being filled at
    // this point.
    throw dao::Error(dao::errNumericOverflow,
                     QStringLiteral("Account %1: the amount in %2 column %3 (%4) is beyond what the books can hold.")
                         .arg(NormalAcctNum(At(r, number->column)), QLatin1String(table), QLatin1String(f.name),
                              shown));
}

// Builds the record in table order and stops at the first amount refused, so the caller gets a
// whole record or an exception, never a partly filled one.
template <typename R, size_t N>
R ReadFields(const QVariantList& r, const Field<R> (&fields)[N], const char* table)
{
    R rec;
    for (const Field<R>& f : fields) {
        const QVariant v = At(r, f.column);
        std::visit(Overload{[&](QString R::*m) {
                                // Null and empty text both become an empty member here;
                                // RowWriter::Text is what keeps a null column null on the way
                                // back.
                                rec.*m = f.kind == Kind::AcctNum ? NormalAcctNum(v) : v.toString();
                            },
                            [&](Cents R::*m) { rec.*m = AmountRead(r, fields, f, table); },
                            [&](double R::*m) { rec.*m = Number(r, f.column); },
                            [&](int R::*m) { rec.*m = int(Number(r, f.column)); },
                            [&](QDate R::*m) { rec.*m = rt::DateValue(v); },
                            [&](QDateTime R::*m) { rec.*m = PostingMoment(v); },
                            [&](bool R::*m) {
                                // Only TrueWhenNull turns a null into true; for other flags toBool
                                // gives false on null.
                                rec.*m = (f.kind == Kind::TrueWhenNull && v.isNull()) || v.toBool();
                            }},
                   f.member);
    }
    return rec;
}

// The reverse of ReadFields. Columns without an entry in `fields` are left alone, apart from the
// padding of a short row.
template <typename R, size_t N>
void WriteFields(const R& rec, QVariantList& row, int count, const Field<R> (&fields)[N])
{
    RowWriter w(row, count);
    for (const Field<R>& f : fields)
        std::visit(Overload{[&](QString R::*m) {
                                if (f.kind == Kind::AcctNum)
                                    w.AcctNum(f.column, rec.*m);
                                else
                                    w.Text(f.column, rec.*m);
                            },
                            [&](Cents R::*m) { w.Amount(f.column, rec.*m); },
                            [&](double R::*m) { w.Rate(f.column, rec.*m); },
                            [&](int R::*m) { w.Whole(f.column, rec.*m); },
                            [&](QDate R::*m) { w.Date(f.column, rec.*m); },
                            [&](QDateTime R::*m) { w.When(f.column, rec.*m); },
                            [&](bool R::*m) { w.Flag(f.column, rec.*m); }},
                   f.member);
}

// Maker1, Maker2, Comment, Officer, BrOffice and Secured have no entry, so an Account neither
// reads nor changes them. IsAccountMoneyColumn also searches this table: an entry added here
// counts as a money column unless it is excluded there.
const Field<Account> kAccount[] = {
    {C::AcctNum, "AcctNum", &Account::acctNum, Kind::AcctNum},
    {C::AcctName, "AcctName", &Account::acctName},
    {C::OrigAmt, "OrigAmt", &Account::origAmt},
    {C::CurrBal, "CurrBal", &Account::currBal},
    {C::OrigRate, "OrigRate", &Account::origRate},
    {C::CurrRate, "CurrRate", &Account::currRate},
    {C::IntBasis, "IntBasis", &Account::intBasis},
    {C::NoteDate, "NoteDate", &Account::noteDate},
    {C::LastPayDt, "LastPayDt", &Account::lastPayDt},
    {C::LastTranDt, "LastTranDt", &Account::lastTranDt},
    {C::LastUpdt, "LastUpdt", &Account::lastUpdt},
    {C::UnpdInt, "UnpdInt", &Account::unpdInt},
    {C::IntPdLf, "IntPdLf", &Account::intPdLf},
    {C::IntPdYTD, "IntPdYTD", &Account::intPdYTD},
    {C::OtherDue, "OtherDue", &Account::otherDue},
    {C::OtherPdLf, "OtherPdLf", &Account::otherPdLf},
    {C::RateIndx, "RateIndx", &Account::rateIndx},
    {C::LFDue, "LFDue", &Account::lfDue},
    {C::LFPdYTD, "LFPdYTD", &Account::lfPdYTD},
    {C::LFPdLf, "LFPdLf", &Account::lfPdLf},
    {C::Floating, "Floating", &Account::floating},
    {C::ActiveAC, "ActiveAC", &Account::activeAC, Kind::TrueWhenNull},
    {C::EscrowAC, "EscrowAC", &Account::escrowAC},
    {C::EscroBal, "EscroBal", &Account::escroBal},
    {C::Notes, "Notes", &Account::notes},
};

// Covers every LNTRAN column, which lets Link::Row build a complete row from nothing.
const Field<Link> kLink[] = {
    {T::TranDate, "TranDate", &Link::tranDate},
    {T::IntPymt, "IntPymt", &Link::intPymt},
    {T::PrinPymt, "PrinPymt", &Link::prinPymt},
    {T::LtFeePymt, "LtFeePymt", &Link::ltFeePymt},
    {T::OtherPymt, "OtherPymt", &Link::otherPymt},
    {T::TranDescr, "TranDescr", &Link::tranDescr},
    {T::TranRate, "TranRate", &Link::tranRate},
    {T::DaysAccr, "DaysAccr", &Link::daysAccr},
    {T::IntAccr, "IntAccr", &Link::intAccr},
    {T::AcctNum, "AcctNum", &Link::acctNum, Kind::AcctNum},
    {T::LastUpdt, "LastUpdt", &Link::lastUpdt},
    {T::UnpdInt, "UnpdInt", &Link::unpdInt},
    {T::OldRate, "OldRate", &Link::oldRate},
    {T::OldPrin, "OldPrin", &Link::oldPrin},
    {T::PostDate, "PostDate", &Link::postDate},
    {T::Floating, "Floating", &Link::floating},
    {T::FloatIndx, "FloatIndx", &Link::floatIndx},
    {T::NoFloat, "NoFloat", &Link::noFloat},
    {T::EscroPmt, "EscroPmt", &Link::escroPmt},
    {T::OldEscro, "OldEscro", &Link::oldEscro},
};

// The names serve the message in AmountRead; reading and writing go by the column position alone.
const Field<BillingRow> kBilling[] = {
    {B::AcctNum, "AcctNum", &BillingRow::acctNum, Kind::AcctNum},
    {B::AcctName, "AcctName", &BillingRow::acctName},
    {B::BillName, "BillName", &BillingRow::billName},
    {B::Addr1, "Addr1", &BillingRow::addr1},
    {B::Addr2, "Addr2", &BillingRow::addr2},
    {B::CityStZip, "CityStZip", &BillingRow::cityStZip},
    {B::BillFreq, "BillFreq", &BillingRow::billFreq},
    {B::DueDate, "DueDate", &BillingRow::dueDate},
    {B::MatyDate, "MatyDate", &BillingRow::matyDate},
    {B::IntOnly, "IntOnly", &BillingRow::intOnly},
    {B::BillAmt, "BillAmt", &BillingRow::billAmt},
    {B::InclInt, "InclInt", &BillingRow::inclInt},
    {B::NextDue, "NextDue", &BillingRow::nextDue},
    {B::LastDue, "LastDue", &BillingRow::lastDue},
    {B::SchdBal, "SchdBal", &BillingRow::schdBal},
    {B::IntDue, "IntDue", &BillingRow::intDue},
    {B::PrinDue, "PrinDue", &BillingRow::prinDue},
    {B::OtherDue, "OtherDue", &BillingRow::otherDue},
    {B::LtFeeDue, "LtFeeDue", &BillingRow::ltFeeDue},
    {B::ChgLtFees, "ChgLtFees", &BillingRow::chgLtFees},
    {B::PerPymt, "PerPymt", &BillingRow::perPymt},
    {B::InsEscro, "InsEscro", &BillingRow::insEscro},
    {B::TaxEscro, "TaxEscro", &BillingRow::taxEscro},
    {B::OthEscro, "OthEscro", &BillingRow::othEscro},
    {B::TotEscro, "TotEscro", &BillingRow::totEscro},
    {B::EscroDue, "EscroDue", &BillingRow::escroDue},
};

const Field<Bill> kBill[] = {
    {O::AcctNum, "AcctNum", &Bill::acctNum, Kind::AcctNum},
    {O::BillDate, "BillDate", &Bill::billDate},
    {O::BillInt, "BillInt", &Bill::billInt},
    {O::BillPrin, "BillPrin", &Bill::billPrin},
    {O::BillOther, "BillOther", &Bill::billOther},
    {O::LtFeeDate, "LtFeeDate", &Bill::ltFeeDate},
    {O::LtFeeAmt, "LtFeeAmt", &Bill::ltFeeAmt},
    {O::BillEscr, "BillEscr", &Bill::billEscr},
};

} // namespace

// Accepts a date with time, a date alone or text, and gives an invalid QDateTime for what it
// cannot read.
QDateTime PostingMoment(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        // Takes the clock reading without converting it: 14:30 in local time becomes 14:30 marked
        // as UTC, not the matching UTC hour.
        return dt.isValid() ? WallClock(dt.date(), dt.time()) : QDateTime();
    }
    // A date alone counts as midnight at its start.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().isValid() ? WallClock(v.toDate(), QTime(0, 0)) : QDateTime();
    // Everything else, null included, is parsed from its trimmed text.
    const auto parts = rt::ParseDateTimeParts(v.toString().trimmed());
    return parts ? WallClock(parts->date, parts->time) : QDateTime();
}

// True for what Account carries besides its number, name and notes. That takes in rates, dates and
// flags as well as amounts: CurrRate gives true, Officer false.
bool IsAccountMoneyColumn(int column)
{
    return column != C::AcctNum && column != C::AcctName && column != C::Notes &&
           std::any_of(std::begin(kAccount), std::end(kAccount),
                       [column](const Field<Account>& f) { return f.column == column; });
}

// Throws dao::Error with errNumericOverflow when an amount is beyond what Cents holds.
Account Account::FromRow(const QVariantList& r)
{
    return ReadFields(r, kAccount, "LNCUST");
}

void Account::IntoRow(QVariantList& row) const
{
    WriteFields(*this, row, C::Count, kAccount);
}

Link Link::FromRow(const QVariantList& r)
{
    return ReadFields(r, kLink, "LNTRAN");
}

void Link::IntoRow(QVariantList& row) const
{
    WriteFields(*this, row, T::Count, kLink);
}

QVariantList Link::Row() const
{
    // Starts from nulls, so empty texts and invalid dates stay null, while zero amounts and rates
    // are written as 0 and unset flags as false.
    QVariantList row(T::Count);
    IntoRow(row);
    return row;
}

BillingRow BillingRow::FromRow(const QVariantList& r)
{
    return ReadFields(r, kBilling, "BILLING");
}

void BillingRow::IntoRow(QVariantList& row) const
{
    WriteFields(*this, row, B::Count, kBilling);
}

// Runs the same read as FromRow only for its exception and drops the record. The first refused
// amount in table order is returned; a table not named here gives nullopt, its amounts unchecked.
std::optional<dao::Error> AmountRefusal(const QString& table, const QVariantList& row)
{
    const auto is = [&](const char* name) { return table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    try {
        if (is("LNCUST"))
            ReadFields(row, kAccount, "LNCUST");
        else if (is("LNTRAN"))
            ReadFields(row, kLink, "LNTRAN");
        else if (is("BILLING"))
            ReadFields(row, kBilling, "BILLING");
        else if (is("BILLSOUT"))
            ReadFields(row, kBill, "BILLSOUT");
    } catch (const dao::Error& e) {
        // Handed back as a value, so the caller needs no try block for a refused amount.
        return e;
    }
    return std::nullopt;
}

Bill Bill::FromRow(const QVariantList& r)
{
    return ReadFields(r, kBill, "BILLSOUT");
}

// Changes `row` in place; bill columns that already hold the same value keep their stored form.
void Bill::IntoRow(QVariantList& row) const
{
    WriteFields(*this, row, O::Count, kBill);
}

} // namespace CrvnBas

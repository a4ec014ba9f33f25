#include "corvane/records/Records.h"

#include "platform/runtime/Runtime.h"

#include <algorithm>

namespace CrvnBas {

Cents CentsValue(const QVariant& v)
{
    return v.isNull() ? Cents() : Cents::Of(v.toDouble());
}

namespace {

namespace C = col::LNCUST;
namespace T = col::LNTRAN;
namespace B = col::BILLING;
namespace O = col::BILLSOUT;

QVariant At(const QVariantList& row, int column)
{
    return column < row.size() ? row[column] : QVariant();
}

double Number(const QVariantList& row, int column)
{
    const QVariant v = At(row, column);
    return v.isNull() ? 0.0 : v.toDouble();
}

QDateTime Moment(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return rt::ParseDateTime(v.toString().trimmed()).value_or(QDateTime());
}

// Writes into a row the columns whose typed value changes; a column that
// already holds the value keeps its own representation.
class RowWriter
{
public:
    RowWriter(QVariantList& row, int count) : row_(row)
    {
        if (row_.size() < count)
            row_.resize(count);
    }
    void Amount(int column, Cents value)
    {
        if (At(row_, column).isNull() || CentsValue(row_[column]) != value)
            row_[column] = value.Value();
    }
    void Rate(int column, double value)
    {
        if (At(row_, column).isNull() || row_[column].toDouble() != value)
            row_[column] = value;
    }
    void Date(int column, const QDate& value)
    {
        if (rt::DateValue(row_[column]) != value)
            row_[column] = value.isValid() ? QVariant(value) : QVariant();
    }
    void When(int column, const QDateTime& value)
    {
        if (Moment(row_[column]) != value)
            row_[column] = value.isValid() ? QVariant(value) : QVariant();
    }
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
    void Text(int column, const QString& value)
    {
        if (row_[column].toString() != value)
            row_[column] = value;
    }
    // An account number keeps its stored padding while it names the same account.
    void AcctNum(int column, const QString& value)
    {
        if (!SameAcctNum(row_[column], value))
            row_[column] = value;
    }

private:
    QVariantList& row_;
};

} // namespace

Account Account::FromRow(const QVariantList& r)
{
    Account a;
    a.acctNum = NormalAcctNum(At(r, C::AcctNum));
    a.acctName = At(r, C::AcctName).toString();
    a.origAmt = CentsValue(At(r, C::OrigAmt));
    a.currBal = CentsValue(At(r, C::CurrBal));
    a.origRate = Number(r, C::OrigRate);
    a.currRate = Number(r, C::CurrRate);
    a.intBasis = int(Number(r, C::IntBasis));
    a.noteDate = rt::DateValue(At(r, C::NoteDate));
    a.lastPayDt = rt::DateValue(At(r, C::LastPayDt));
    a.lastTranDt = rt::DateValue(At(r, C::LastTranDt));
    a.lastUpdt = rt::DateValue(At(r, C::LastUpdt));
    a.unpdInt = CentsValue(At(r, C::UnpdInt));
    a.intPdLf = CentsValue(At(r, C::IntPdLf));
    a.intPdYTD = CentsValue(At(r, C::IntPdYTD));
    a.otherDue = CentsValue(At(r, C::OtherDue));
    a.otherPdLf = CentsValue(At(r, C::OtherPdLf));
    a.rateIndx = Number(r, C::RateIndx);
    a.lfDue = CentsValue(At(r, C::LFDue));
    a.lfPdYTD = CentsValue(At(r, C::LFPdYTD));
    a.lfPdLf = CentsValue(At(r, C::LFPdLf));
    a.floating = At(r, C::Floating).toBool();
    a.activeAC = At(r, C::ActiveAC).isNull() || At(r, C::ActiveAC).toBool();
    a.escrowAC = At(r, C::EscrowAC).toBool();
    a.escroBal = CentsValue(At(r, C::EscroBal));
    return a;
}

void Account::IntoRow(QVariantList& row) const
{
    RowWriter w(row, C::Count);
    w.AcctNum(C::AcctNum, acctNum);
    w.Text(C::AcctName, acctName);
    w.Amount(C::OrigAmt, origAmt);
    w.Amount(C::CurrBal, currBal);
    w.Rate(C::OrigRate, origRate);
    w.Rate(C::CurrRate, currRate);
    w.Whole(C::IntBasis, intBasis);
    w.Date(C::NoteDate, noteDate);
    w.Date(C::LastPayDt, lastPayDt);
    w.Date(C::LastTranDt, lastTranDt);
    w.Date(C::LastUpdt, lastUpdt);
    w.Amount(C::UnpdInt, unpdInt);
    w.Amount(C::IntPdLf, intPdLf);
    w.Amount(C::IntPdYTD, intPdYTD);
    w.Amount(C::OtherDue, otherDue);
    w.Amount(C::OtherPdLf, otherPdLf);
    w.Rate(C::RateIndx, rateIndx);
    w.Amount(C::LFDue, lfDue);
    w.Amount(C::LFPdYTD, lfPdYTD);
    w.Amount(C::LFPdLf, lfPdLf);
    w.Flag(C::Floating, floating);
    w.Flag(C::ActiveAC, activeAC);
    w.Flag(C::EscrowAC, escrowAC);
    w.Amount(C::EscroBal, escroBal);
}

Link Link::FromRow(const QVariantList& r)
{
    Link t;
    t.tranDate = rt::DateValue(At(r, T::TranDate));
    t.intPymt = CentsValue(At(r, T::IntPymt));
    t.prinPymt = CentsValue(At(r, T::PrinPymt));
    t.ltFeePymt = CentsValue(At(r, T::LtFeePymt));
    t.otherPymt = CentsValue(At(r, T::OtherPymt));
    t.tranDescr = At(r, T::TranDescr).toString();
    t.tranRate = Number(r, T::TranRate);
    t.daysAccr = int(Number(r, T::DaysAccr));
    t.intAccr = CentsValue(At(r, T::IntAccr));
    t.acctNum = NormalAcctNum(At(r, T::AcctNum));
    t.lastUpdt = rt::DateValue(At(r, T::LastUpdt));
    t.unpdInt = CentsValue(At(r, T::UnpdInt));
    t.oldRate = Number(r, T::OldRate);
    t.oldPrin = CentsValue(At(r, T::OldPrin));
    t.postDate = Moment(At(r, T::PostDate));
    t.floating = At(r, T::Floating).toBool();
    t.floatIndx = Number(r, T::FloatIndx);
    t.noFloat = At(r, T::NoFloat).toBool();
    t.escroPmt = CentsValue(At(r, T::EscroPmt));
    t.oldEscro = CentsValue(At(r, T::OldEscro));
    return t;
}

void Link::IntoRow(QVariantList& row) const
{
    RowWriter w(row, T::Count);
    w.Date(T::TranDate, tranDate);
    w.Amount(T::IntPymt, intPymt);
    w.Amount(T::PrinPymt, prinPymt);
    w.Amount(T::LtFeePymt, ltFeePymt);
    w.Amount(T::OtherPymt, otherPymt);
    w.Text(T::TranDescr, tranDescr);
    w.Rate(T::TranRate, tranRate);
    w.Whole(T::DaysAccr, daysAccr);
    w.Amount(T::IntAccr, intAccr);
    w.AcctNum(T::AcctNum, acctNum);
    w.Date(T::LastUpdt, lastUpdt);
    w.Amount(T::UnpdInt, unpdInt);
    w.Rate(T::OldRate, oldRate);
    w.Amount(T::OldPrin, oldPrin);
    w.When(T::PostDate, postDate);
    w.Flag(T::Floating, floating);
    w.Rate(T::FloatIndx, floatIndx);
    w.Flag(T::NoFloat, noFloat);
    w.Amount(T::EscroPmt, escroPmt);
    w.Amount(T::OldEscro, oldEscro);
}

QVariantList Link::Row() const
{
    QVariantList row(T::Count);
    IntoRow(row);
    return row;
}

BillingRow BillingRow::FromRow(const QVariantList& r)
{
    BillingRow b;
    b.acctNum = NormalAcctNum(At(r, B::AcctNum));
    b.acctName = At(r, B::AcctName).toString();
    b.billFreq = int(Number(r, B::BillFreq));
    b.dueDate = rt::DateValue(At(r, B::DueDate));
    b.matyDate = rt::DateValue(At(r, B::MatyDate));
    b.intOnly = At(r, B::IntOnly).toBool();
    b.billAmt = CentsValue(At(r, B::BillAmt));
    b.inclInt = At(r, B::InclInt).toBool();
    b.nextDue = rt::DateValue(At(r, B::NextDue));
    b.lastDue = rt::DateValue(At(r, B::LastDue));
    b.schdBal = CentsValue(At(r, B::SchdBal));
    b.intDue = CentsValue(At(r, B::IntDue));
    b.prinDue = CentsValue(At(r, B::PrinDue));
    b.otherDue = CentsValue(At(r, B::OtherDue));
    b.ltFeeDue = CentsValue(At(r, B::LtFeeDue));
    b.chgLtFees = At(r, B::ChgLtFees).toBool();
    b.perPymt = CentsValue(At(r, B::PerPymt));
    b.insEscro = CentsValue(At(r, B::InsEscro));
    b.taxEscro = CentsValue(At(r, B::TaxEscro));
    b.othEscro = CentsValue(At(r, B::OthEscro));
    b.totEscro = CentsValue(At(r, B::TotEscro));
    b.escroDue = CentsValue(At(r, B::EscroDue));
    return b;
}

void BillingRow::IntoRow(QVariantList& row) const
{
    RowWriter w(row, B::Count);
    w.AcctNum(B::AcctNum, acctNum);
    w.Text(B::AcctName, acctName);
    w.Whole(B::BillFreq, billFreq);
    w.Date(B::DueDate, dueDate);
    w.Date(B::MatyDate, matyDate);
    w.Flag(B::IntOnly, intOnly);
    w.Amount(B::BillAmt, billAmt);
    w.Flag(B::InclInt, inclInt);
    w.Date(B::NextDue, nextDue);
    w.Date(B::LastDue, lastDue);
    w.Amount(B::SchdBal, schdBal);
    w.Amount(B::IntDue, intDue);
    w.Amount(B::PrinDue, prinDue);
    w.Amount(B::OtherDue, otherDue);
    w.Amount(B::LtFeeDue, ltFeeDue);
    w.Flag(B::ChgLtFees, chgLtFees);
    w.Amount(B::PerPymt, perPymt);
    w.Amount(B::InsEscro, insEscro);
    w.Amount(B::TaxEscro, taxEscro);
    w.Amount(B::OthEscro, othEscro);
    w.Amount(B::TotEscro, totEscro);
    w.Amount(B::EscroDue, escroDue);
}

Bill Bill::FromRow(const QVariantList& r)
{
    Bill b;
    b.acctNum = NormalAcctNum(At(r, O::AcctNum));
    b.billDate = rt::DateValue(At(r, O::BillDate));
    b.billInt = CentsValue(At(r, O::BillInt));
    b.billPrin = CentsValue(At(r, O::BillPrin));
    b.billOther = CentsValue(At(r, O::BillOther));
    b.ltFeeDate = rt::DateValue(At(r, O::LtFeeDate));
    b.ltFeeAmt = CentsValue(At(r, O::LtFeeAmt));
    b.billEscr = CentsValue(At(r, O::BillEscr));
    return b;
}

void Bill::IntoRow(QVariantList& row) const
{
    RowWriter w(row, O::Count);
    w.AcctNum(O::AcctNum, acctNum);
    w.Date(O::BillDate, billDate);
    w.Amount(O::BillInt, billInt);
    w.Amount(O::BillPrin, billPrin);
    w.Amount(O::BillOther, billOther);
    w.Date(O::LtFeeDate, ltFeeDate);
    w.Amount(O::LtFeeAmt, ltFeeAmt);
    w.Amount(O::BillEscr, billEscr);
}

} // namespace CrvnBas

#include "corvane/billing/BillRun.h"

#include "corvane/app/AppState.h"
#include "corvane/billing/LateFeePrefs.h"
#include "corvane/engine/DueDates.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/records/RecordWriters.h"
#include "corvane/records/Tables.h"
#include "corvane/settings/Prefs.h"
#include "corvane/engine/Accrual.h"
#include "corvane/engine/BillAmounts.h"
#include "corvane/engine/Chain.h"
#include "corvane/engine/WriteService.h"
#include "corvane/records/GroupedCommits.h"

#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QHash>
#include <QSet>
#include <cstring>
#include <functional>
#include <vector>

namespace billing {

using namespace CrvnBas;
namespace B = col::BILLING;
namespace C = col::LNCUST;
namespace T = col::LNTRAN;
namespace H = col::BILLHIST;

namespace {

double Amount(const QVariantList& row, int column)
{
    return column < row.size() ? engine::AmountValue(row[column]) : 0.0;
}

QString Part(const QVariantList& row, int column)
{
    const QString text = row.value(column).toString().trimmed();
    return text.isEmpty() ? kBlank : text;
}

QString AcctCaption(bool useLoanNumber, const QVariant& acct)
{
    return (useLoanNumber ? QStringLiteral("Loan Number") : QStringLiteral("Acct Number")) + QStringLiteral(": ") +
           acct.toString().trimmed();
}

// A run prints the same few dates and many of the same amounts (nothing
// due, one payment for many loans) on its bills: each text is made once and
// kept in `known` under `key`, a thousand or so at a time.
template <typename Make>
QString Remembered(QHash<quint64, QString>& known, quint64 key, const Make& make)
{
    if (const auto found = known.constFind(key); found != known.cend())
        return *found;
    if (known.size() >= 1024)
        known.clear();
    return *known.insert(key, make());
}

// An amount is known by its bits, so that -0.0 keeps its own text.
quint64 Bits(double x)
{
    quint64 bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

QString Standard(double x)
{
    thread_local QHash<quint64, QString> known;
    return Remembered(known, Bits(x), [x] { return rt::Standard(x); });
}

QString Currency(double x)
{
    thread_local QHash<quint64, QString> known;
    return Remembered(known, Bits(x), [x] { return rt::Format(x, u"Currency"); });
}

QString ShortDate(const QDate& d)
{
    thread_local QHash<quint64, QString> known;
    return Remembered(known, quint64(d.toJulianDay()), [&d] { return rt::Format(d, u"m/d/yyyy"); });
}

} // namespace

// ---- Layouts ----------------------------------------------------------------------

double BillTotal(const BillLayout& b)
{
    const QVariantList& r = b.billing;
    double total = b.figures.currentInt + Amount(r, B::IntDue) + b.figures.currentPrin + Amount(r, B::PrinDue) +
                   b.figures.currentOther + Amount(r, B::OtherDue) + b.figures.currentEscrow + Amount(r, B::EscroDue);
    if (b.lateFees)
        total += Amount(r, B::LtFeeDue);
    return rt::RoundCents(total);
}

void WriteBill(BillsPrintWriter& w, const BillLayout& b)
{
    const QVariantList& r = b.billing;
    const double pastDue =
        rt::RoundCents(Amount(r, B::IntDue) + Amount(r, B::PrinDue) + Amount(r, B::OtherDue) + Amount(r, B::EscroDue));
    const double total = BillTotal(b);
    for (int copy = b.common.duplicates ? 0 : 1; copy < 2; ++copy) {
        SlotHeading h;
        h.title = b.maturity && !b.reprint ? kMaturityTitle : kPaymentTitle;
        h.duplicate = copy == 0;
        if (b.reprint)
            h.printedCaption = QStringLiteral("Date re-printed: ");
        h.printedDate = ShortDate(b.common.printed);
        h.lender = b.common.lender;
        w.Heading(h);
        if (b.interestThru.isValid()) {
            w.Row(kBlank, kBlank, QStringLiteral("Current Interest due thru ") + ShortDate(b.interestThru), kBlank);
        } else {
            const double fee =
                b.lateFees
                    ? engine::LateFee(b.feeRule, b.figures.currentInt, b.figures.currentPrin,
                                      b.reprint ? engine::FeeRounding::Unrounded : engine::FeeRounding::Cents)
                    : 0;
            if (fee > 0) {
                w.Marker(kLateFeeNotice);
                w.Row(b.reprint
                          ? QStringLiteral("*If payment not received by Due Date please add ") +
                                Currency(fee) + QStringLiteral(" Late Fee to your remittance.")
                          : QStringLiteral("*If paid after ") +
                                ShortDate(engine::LateFeeDate(b.due, b.feeRule.pastDueDays).addDays(-1)) +
                                QStringLiteral(" please add ") + Currency(fee) +
                                QStringLiteral(" Late Fee to your remittance"),
                      kBlank, kBlank, kBlank);
            } else {
                w.Row(kBlank, kBlank, kBlank, kBlank);
            }
        }
        w.Marker(kRule);
        w.Marker(kThreeCols);
        w.Row(AcctCaption(b.common.useLoanNumber, r.value(B::AcctNum)),
              (b.maturity && !b.reprint ? QStringLiteral("MATURITY DATE: ") : QStringLiteral("PAYMENT DUE DATE: ")) +
                  ShortDate(b.due),
              QStringLiteral("Current Balance: ") + Currency(Amount(b.cust, C::CurrBal)), kBlank);
        w.Marker(kRule);
        w.Marker(kFourCols);
        w.Row(kBlank, kBlank, kBlank, kBlank);
        w.Row(kBlank, kBlank, QStringLiteral("Current Interest Due:"), Standard(b.figures.currentInt));
        w.Row(kBlank, kBlank, QStringLiteral("Current Principal Due:"), Standard(b.figures.currentPrin));
        w.Row(kBlank, kBlank, QStringLiteral("Current Other Amount(s) Due:"), Standard(b.figures.currentOther));
        w.Row(kBlank, kBlank, QStringLiteral("Current Escrow Amount Due:"), Standard(b.figures.currentEscrow));
        w.Address({Part(r, B::BillName), Part(r, B::Addr1), Part(r, B::Addr2), Part(r, B::CityStZip)});
        w.Row(kBlank, kBlank, QStringLiteral("Past Due Amount:"), Standard(pastDue));
        if (b.lateFees)
            w.Row(kBlank, kBlank, QStringLiteral("Unpaid Late Fee(s) Due:"), Standard(Amount(r, B::LtFeeDue)));
        w.Marker(kTotalRule);
        w.Row(kBlank, kBlank, b.lateFees ? QStringLiteral("*TOTAL DUE:") : QStringLiteral("TOTAL DUE:"),
              Currency(total));
    }
}

namespace {

// The lines both notices open with, from the slot's heading to the marker of
// the amounts' four columns: `asterisks` frame the title.
void NoticeHeading(BillsPrintWriter& w, const PastDueLayout& n, bool duplicate, int asterisks)
{
    const QVariantList& r = n.billing;
    SlotHeading h;
    h.title = kPastDueTitle;
    h.duplicate = duplicate;
    h.printedDate = ShortDate(n.common.printed);
    h.lender = n.common.lender;
    h.asterisks = asterisks;
    w.Heading(h);
    w.Row(kBlank, kBlank, kBlank, kBlank);
    w.Marker(kRule);
    w.Marker(kThreeCols);
    w.Row(AcctCaption(n.common.useLoanNumber, r.value(B::AcctNum)),
          QStringLiteral("DELINQUENCY DATE: ") + ShortDate(rt::DateValue(r.value(B::LastDue))),
          QStringLiteral("Current Balance: ") + Currency(n.currBal), kBlank);
    w.Marker(kRule);
    w.Marker(kFourCols);
}

void NoticeAmount(BillsPrintWriter& w, const QString& caption, double amount)
{
    w.Row(kBlank, kBlank, caption, Standard(amount));
}

void NoticeAddress(BillsPrintWriter& w, const QVariantList& r)
{
    w.Address({Part(r, B::BillName), Part(r, B::Addr1), Part(r, B::Addr2), Part(r, B::CityStZip)});
}

void NoticeTotal(BillsPrintWriter& w, double total)
{
    w.Row(kBlank, kBlank, kBlank, kBlank);
    w.Marker(kTotalRule);
    w.Row(kBlank, kBlank, QStringLiteral("TOTAL AMOUNT DUE:"), Currency(total));
}

} // namespace

void WritePastDueNotice(BillsPrintWriter& w, const PastDueLayout& n)
{
    const QVariantList& r = n.billing;
    // The bill run's notice leaves escrow to the bills, which carry it.
    const double total =
        rt::RoundCents(Amount(r, B::IntDue) + Amount(r, B::PrinDue) + Amount(r, B::OtherDue) + Amount(r, B::LtFeeDue));
    for (int copy = n.common.duplicates ? 0 : 1; copy < 2; ++copy) {
        NoticeHeading(w, n, copy == 0, 33);
        NoticeAmount(w, QStringLiteral("Total Interest Due:"), Amount(r, B::IntDue));
        w.Row(kBlank, kBlank, kBlank, kBlank);
        NoticeAmount(w, QStringLiteral("Total Principal Due:"), Amount(r, B::PrinDue));
        NoticeAddress(w, r);
        w.Row(kBlank, kBlank, kBlank, kBlank);
        NoticeAmount(w, QStringLiteral("Total Other Due:"), Amount(r, B::OtherDue));
        w.Row(kBlank, kBlank, kBlank, kBlank);
        NoticeAmount(w, QStringLiteral("Total Late Fee(s) Due:"), Amount(r, B::LtFeeDue));
        NoticeTotal(w, total);
    }
}

void WriteMenuPastDueNotice(BillsPrintWriter& w, const PastDueLayout& n)
{
    const QVariantList& r = n.billing;
    NoticeHeading(w, n, false, 34);
    w.Row(kBlank, kBlank, kBlank, kBlank);
    w.Row(kBlank, kBlank, kBlank, kBlank);
    NoticeAmount(w, QStringLiteral("Total Interest Due:"), Amount(r, B::IntDue));
    NoticeAmount(w, QStringLiteral("Total Principal Due:"), Amount(r, B::PrinDue));
    NoticeAddress(w, r);
    NoticeAmount(w, QStringLiteral("Total Other Amount(s) Due:"), Amount(r, B::OtherDue));
    NoticeAmount(w, QStringLiteral("Total Escrow Amount(s) Due:"), Amount(r, B::EscroDue));
    NoticeAmount(w, QStringLiteral("Total Late Fee(s) Due:"), Amount(r, B::LtFeeDue));
    // Every due the row holds, escrow included.
    NoticeTotal(w, engine::PastDueTotal(r));
}

BillRunOptions BillRunOptionsFromPrefs(const QDate& through, int currPostYr)
{
    BillRunOptions o;
    o.through = through;
    o.today = rt::Today();
    o.sortField = Book().MainSortField;
    o.keepHistory = Prefs.KeepBillHist;
    o.autoPastDue = Prefs.AutoPastDue;
    o.pastDueDays = Prefs.PastDueDays;
    o.lateFeesOn = Prefs.LateFeesOn;
    o.feeRule = LateFeeOptionsFromPrefs();
    o.billOtherDue = Prefs.BillOtherDue;
    o.useLoanNumber = Prefs.UseLoanNumber;
    o.lender = {Prefs.LenderName, Prefs.LenderAddr1, Prefs.LenderAddr2, Prefs.LenderAddr3};
    o.currPostYr = currPostYr;
    if (!Book().DataFileName.isEmpty())
        o.printPath = BillsFilePath(NewBillsFileName(Book().DataFileName), App.DataDir, App.AppDir);
    return o;
}

namespace {

enum class Make { Nothing, Bill, Notice };

struct Candidate
{
    QVariantList billing; // the whole row, read when its turn comes
    qint64 rowid = 0;     // of a row that makes something
    QVariant number;      // its AcctNum as stored
    QString acct;         // the account's number as compared (NormalAcctNum)
    int account = -1; // its entry in the run's Accounts
    Make make = Make::Nothing;
};

// An account the run meets: whether its row exists, and the row where the
// run needs it.
struct AccountEntry
{
    bool exists = false;
    bool carried = false; // a bill of a run cut short names it: its row is kept
    qint64 rowid = 0;
    QVariantList cust;
};

// The accounts the run meets, each looked up by number once: a billing row
// keeps the place of its account's entry, so the write loop reaches the
// account without a second look-up.
class Accounts
{
public:
    void Reserve(qsizetype n)
    {
        index_.reserve(n);
        entries_.reserve(size_t(n));
    }
    // The entry of `acct` (NormalAcctNum), added when the run had none.
    int Add(const QString& acct)
    {
        int& place = index_[acct];
        if (place == 0) {
            entries_.emplace_back();
            place = int(entries_.size());
        }
        return place - 1;
    }
    AccountEntry* Find(const QString& acct)
    {
        const auto it = index_.constFind(acct);
        return it == index_.cend() ? nullptr : &entries_[size_t(*it - 1)];
    }
    const AccountEntry* Find(const QString& acct) const { return const_cast<Accounts*>(this)->Find(acct); }
    AccountEntry& operator[](int entry) { return entries_[size_t(entry)]; }
    const AccountEntry& operator[](int entry) const { return entries_[size_t(entry)]; }

private:
    QHash<QString, int> index_; // the entry's place + 1
    std::vector<AccountEntry> entries_;
};

// What a billing row makes by its due dates alone: a bill when due (a
// matured loan's last bill from its maturity day on), a notice when overdue.
Make DecideDue(const QVariantList& r, const BillRunOptions& o)
{
    const QDate nextDue = rt::DateValue(r.value(B::NextDue));
    const QDate maturity = rt::DateValue(r.value(B::MatyDate));
    if (!nextDue.isValid())
        return Make::Nothing;
    // Overdue: something owed and the oldest owed bill past its grace days.
    const bool overdue = o.autoPastDue && engine::IsPastDue(r, o.pastDueDays, o.through);
    // The last bill of a matured loan (its scheduled balance billed, the due
    // date its maturity date) waits for the maturity day; the first run on or
    // after that day makes it, with the interest through the day it is made,
    // also where the row would otherwise give a past-due notice.
    const bool finalBill = maturity.isValid() && Amount(r, B::SchdBal) < 0.005 && nextDue == maturity;
    if (finalBill && maturity <= o.today)
        return nextDue <= o.through || overdue ? Make::Bill : Make::Nothing;
    if (nextDue <= o.through && !finalBill)
        return Make::Bill;
    return overdue ? Make::Notice : Make::Nothing;
}

// What a billing row makes through the run's date. `finalBillMade` tells
// whether a matured loan's final bill was made already.
Make Decide(const QVariantList& r, const BillRunOptions& o, const std::function<bool()>& finalBillMade)
{
    const QDate nextDue = rt::DateValue(r.value(B::NextDue));
    const QDate maturity = rt::DateValue(r.value(B::MatyDate));
    const Make make = DecideDue(r, o);
    // A row due on or after its maturity asks for the final bill: once that
    // was made, whatever the due date says, only past-due notices follow.
    if (make == Make::Bill && maturity.isValid() && nextDue >= maturity && finalBillMade())
        return o.autoPastDue && engine::IsPastDue(r, o.pastDueDays, o.through) ? Make::Notice : Make::Nothing;
    return make;
}

// Whether a matured loan's final bill was made, read from what ordinary use
// keeps. Where the run kept its bills of `acct` (in the history or among the
// last run's bills), they tell: a regular bill recorded on the maturity date
// was made while the maturity stood elsewhere and is not the final bill.
// Only where they hold nothing of the account: a bill of `acct` dated on or
// after `maturity`, or else the bill run's own link dated on or after it,
// which stays when the bill is paid and deleted and no history is kept.
bool FinalBillMade(dao::Database& db, const QVariant& acct, const QDate& maturity)
{
    const engine::BillRunRecords made = engine::ReadBillRunRecords(db, NormalAcctNum(acct), maturity);
    if (!made.rows.empty())
        return engine::FinalBillRecorded(made, maturity);
    for (const char* table : {"BILLSOUT", "BILLHIST", "BILLPRTD"}) {
        dao::Recordset rs = db.OpenRecordset(QStringLiteral("Select Count(*) FROM ") + QLatin1String(table) +
                                                 QStringLiteral(" WHERE AcctNum = ? AND BillDate >= ?"),
                                             {NormalAcctNum(acct), maturity});
        if (!rs.EOF_() && rs.Value(0).toLongLong() > 0)
            return true;
    }
    dao::Recordset rs = db.OpenRecordset(
        QStringLiteral("Select Count(*) FROM LNTRAN WHERE AcctNum = ? AND TranDescr = ? AND TranDate >= ?"),
        {NormalAcctNum(acct), kBillTranDescr, maturity});
    return !rs.EOF_() && rs.Value(0).toLongLong() > 0;
}


// The account row of `acct` (any padding, any letter case); empty when none.
QVariantList AccountRow(dao::Database& db, const QString& table, int count, const QVariant& acct)
{
    dao::Recordset rs =
        db.OpenRecordset(QStringLiteral("Select * FROM ") + table + QStringLiteral(" WHERE AcctNum = ?"),
                         {acct.toString().trimmed()});
    return rs.EOF_() ? QVariantList() : RowOf(rs, count);
}

// The row `rowid` of `table` (BILLING or LNCUST, both led by AcctNum) while
// it still belongs to account `acct`, else the account's row found by number.
QVariantList RowOfAccount(dao::Database& db, const QString& table, int count, qint64 rowid, const QVariant& acct)
{
    std::vector<QVariantList> rows =
        db.ReadRows(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE rowid = ?"), {rowid});
    if (!rows.empty() && NormalAcctNum(rows.front().value(0)) == NormalAcctNum(acct)) {
        rows.front().resize(count);
        return std::move(rows.front());
    }
    return AccountRow(db, table, count, acct);
}

const QString kRecordError = QStringLiteral("Record error...");

// The text for a bill skipped because its account (or else its billing
// row) is missing.
QString MissingRecordText(bool accountMissing, const QVariant& acct)
{
    return (accountMissing ? QStringLiteral("Master Customer record not found for Acct. No. ")
                           : QStringLiteral("Billing Info record not found for Acct. No. ")) +
           acct.toString().trimmed() + QStringLiteral(".  Skipping this bill.");
}

// A bill as the book keeps it (its BILLHIST or BILLPRTD row), laid out
// again: its amounts and what was due before it, under the account's
// address and balance now.
BillLayout SavedBill(const QVariantList& h, const QVariantList& billing, const QVariantList& cust,
                     const BillRunOptions& o)
{
    QVariantList before = billing;
    before[B::IntDue] = h.value(H::PrevInt);
    before[B::PrinDue] = h.value(H::PrevPrin);
    before[B::OtherDue] = h.value(H::PrevOther);
    before[B::EscroDue] = h.value(H::PrevEscr);
    before[B::LtFeeDue] = h.value(H::PrevLtFee);
    BillLayout b;
    b.common = {o.lender, o.today, o.useLoanNumber, o.duplicates};
    b.billing = before;
    b.cust = cust;
    b.figures.currentInt = Amount(h, H::BillInt);
    b.figures.currentPrin = Amount(h, H::BillPrin);
    b.figures.currentOther = Amount(h, H::BillOther);
    b.figures.currentEscrow = Amount(h, H::BillEscr);
    b.due = rt::DateValue(h.value(H::BillDate));
    b.lateFees = billing.value(B::ChgLtFees).toBool() && o.lateFeesOn;
    b.feeRule = o.feeRule;
    return b;
}

// The bills of a run cut short (see RunBills): the BILLPRTD rows in the
// order the run made them, when STATS BillPrtd is empty; none otherwise.
std::vector<QVariantList> CutShortBills(dao::Database& db)
{
    {
        dao::Recordset rs = db.OpenRecordset(QStringLiteral("Select BillPrtd FROM STATS"));
        if (rs.EOF_() || !rs.Value(0).isNull())
            return {};
    }
    std::vector<QVariantList> rows;
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("Select * FROM BILLPRTD ORDER BY rowid"));
    for (; !rs.EOF_(); rs.MoveNext())
        rows.push_back(RowOf(rs, H::Count));
    return rows;
}

// The first line of the message for a step that failed at `stage`: the
// record it was writing.
QString FailureLead(engine::WriteStage stage, const QString& acct)
{
    switch (stage) {
    case engine::WriteStage::Link:
    case engine::WriteStage::None: // the run's own reads before the step
        return QStringLiteral("Transaction for acct. no. ") + acct + QStringLiteral(" not saved!");
    case engine::WriteStage::Read:
    case engine::WriteStage::Account:
        return QStringLiteral("Master Customer record not updated!");
    case engine::WriteStage::Bill:
        return QStringLiteral("New bill for loan no. ") + acct + QStringLiteral(" not saved!");
    case engine::WriteStage::Printed:
        return QStringLiteral("Bill 'Last Printed' record for acct. no. ") + acct + QStringLiteral(" not saved!");
    case engine::WriteStage::History:
        return QStringLiteral("Bill History record for acct. no. ") + acct + QStringLiteral(" not saved!");
    case engine::WriteStage::Billing:
        return QStringLiteral("Billing Info record not updated!");
    default:
        break;
    }
    return QStringLiteral("The bill for acct. no. ") + acct + QStringLiteral(" was not saved!");
}

class Run
{
public:
    Run(dao::Database& db, const BillRunOptions& o, const BillRunHooks& hooks)
        : db_(db), o_(o), hooks_(hooks), groups_(&db)
    {
    }

    BillRunResult Go();

private:
    // Next: go on with the next row, whether or not a bill was written.
    enum class Outcome { Next, Stop, Redo };
    bool StartFile();
    // The bills a run cut short saved, first in the file.
    void Carry(const std::vector<QVariantList>& bills, const QHash<QString, QVariantList>& billingOf,
               const Accounts& accounts);
    void Notice(const Candidate& c, const QVariantList& cust);
    // Redo: the engine undid the open group with this bill and the user
    // chose Retry: the group is made again from its first row.
    Outcome Bill(const Candidate& c, const QVariantList& cust);
    // The bill of billing row `r` for account `cust` worked out.
    struct Worked;
    Worked Work(const QVariantList& r, const QVariantList& cust) const;
    // A worked bill that makes nothing: an accrual that failed (reported)
    // or a bill of nothing on a row that is not overdue.
    bool Skipped(const QString& acct, const Worked& w) const;
    // Works the bill of `c` out again from its rows as the file holds them
    // now; false when they make no bill any more (a notice is laid out when
    // they make one).
    bool Rework(const Candidate& c, Worked& w, const QString& acct);
    // A group whose commit failed: true when the user chose Retry.
    bool RetryLostGroup();
    // The slots of the committed group go into the print file.
    void Flush();
    void StampStats();

    dao::Database& db_;
    const BillRunOptions& o_;
    const BillRunHooks& hooks_;
    BillRunResult result_;
    BillsPrintWriter writer_;
    bool started_ = false;
    // The run goes on with one cut short: BILLPRTD keeps its bills.
    bool carrying_ = false;
    // Bills are committed in groups; their slots wait for the commit, so the
    // print file holds only bills the book holds.
    CrvnBas::GroupedCommits groups_;
    std::vector<std::function<void()>> pending_;
    // The counts before the open group: a lost group leaves them as they were.
    BillRunResult beforeGroup_;
    // The file's data version before the run read its rows: while it stays,
    // the write service takes an account as the run read it.
    quint64 readAt_ = 0;
    // The posting year the steps write in: a file without one takes it with
    // the first bill's stamps.
    int postYear_ = 0;
};

BillRunResult Run::Go()
{
    const QString order = o_.sortField.compare(QStringLiteral("AcctNum"), Qt::CaseInsensitive) == 0
                              ? QStringLiteral("AcctNum")
                              : QStringLiteral("AcctName, AcctNum");
    readAt_ = db_.ReadFromNow();
    postYear_ = o_.currPostYr;
    // The billing rows in the list's order, keeping whole rows only for those
    // that make something; then the accounts those rows need.
    std::vector<Candidate> rows;
    // One entry for each account a billing row or a carried bill names.
    Accounts accounts;
    const std::vector<QVariantList> carried = CutShortBills(db_);
    QSet<QString> carriedAccts;
    for (const QVariantList& h : carried)
        carriedAccts.insert(NormalAcctNum(h.value(H::AcctNum)));
    QHash<QString, QVariantList> billingOf; // the carried bills' billing rows
    {
        // A large book's rows are not held: those that make something are
        // read again by their ids when their turn comes.
        dao::Recordset rs = db_.OpenRecordset(QStringLiteral("Select *, rowid FROM BILLING ORDER BY ") + order);
        const int id = rs.FieldCount() - 1;
        const int n = std::min(id, int(B::Count));
        // What a row makes needs a few of its columns (the dues and the
        // oldest due date only when overdue rows get notices); the others
        // are read only for the rows that make something (a few in a large
        // book).
        std::vector<int> deciding{B::AcctNum, B::NextDue, B::MatyDate, B::SchdBal};
        if (o_.autoPastDue)
            deciding.insert(deciding.end(), {B::LastDue, B::IntDue, B::PrinDue, B::OtherDue, B::LtFeeDue, B::EscroDue});
        QVariantList decide(B::Count);
        for (; !rs.EOF_(); rs.MoveNext()) {
            Candidate c;
            for (const int i : deciding)
                decide[i] = i < n ? rs.Value(i) : QVariant();
            c.make = Decide(decide, o_, [&] {
                return FinalBillMade(db_, decide[B::AcctNum], rt::DateValue(decide[B::MatyDate]));
            });
            c.number = decide[B::AcctNum];
            c.acct = NormalAcctNum(c.number);
            // An account the run cut short has billed had its turn in this run.
            const bool carriedAcct = !carriedAccts.isEmpty() && carriedAccts.contains(c.acct);
            if (carriedAcct)
                c.make = Make::Nothing;
            // Only the number is kept of the others, to report a missing account.
            if (c.make != Make::Nothing)
                c.rowid = rs.Value(id).toLongLong();
            if (carriedAcct)
                billingOf.insert(c.acct, RowOf(rs, B::Count));
            rows.push_back(std::move(c));
        }
    }
    // The table is filled once its size is known, so that it never grows.
    accounts.Reserve(qsizetype(rows.size() + carried.size()));
    for (const QString& acct : carriedAccts)
        accounts[accounts.Add(acct)].carried = true;
    for (Candidate& c : rows)
        c.account = accounts.Add(c.acct);
    {
        dao::Recordset rs = db_.OpenRecordset(QStringLiteral("Select AcctNum, rowid FROM LNCUST"));
        for (; !rs.EOF_(); rs.MoveNext()) {
            AccountEntry* const account = accounts.Find(NormalAcctNum(rs.Value(0)));
            if (!account)
                continue;
            account->exists = true;
            account->rowid = rs.Value(1).toLongLong();
            if (account->carried)
                account->cust = AccountRow(db_, QStringLiteral("LNCUST"), C::Count, rs.Value(0));
        }
    }

    if (!carried.empty()) {
        carrying_ = true;
        if (!StartFile())
            return result_;
        Carry(carried, billingOf, accounts);
    }

    const long total = long(rows.size());
    // Where the open group began: a lost group is made again from there (Retry).
    size_t groupStart = 0;
    beforeGroup_ = result_;
    auto undoGroup = [&] {
        pending_.clear();
        result_ = beforeGroup_;
        // A posting year the lost group took is taken again.
        postYear_ = o_.currPostYr;
    };
    size_t i = 0;
    for (;;) {
        if (i >= rows.size()) {
            if (groups_.Finish())
                break;
            undoGroup();
            if (!RetryLostGroup()) {
                result_.stopped = true;
                break;
            }
            i = groupStart;
            continue;
        }
        const Candidate& c = rows[i++];
        if (hooks_.progress)
            hooks_.progress(long(i) - 1, total, c.number.toString().trimmed());
        const AccountEntry& account = accounts[c.account];
        if (!account.exists) {
            ++result_.missing;
            if (hooks_.missingAccount)
                hooks_.missingAccount(kRecordError, MissingRecordText(true, c.number));
            continue;
        }
        if (c.make == Make::Nothing)
            continue;
        // The rows of the account whose turn it is, read now.
        const QVariantList cust = RowOfAccount(db_, QStringLiteral("LNCUST"), C::Count, account.rowid, c.number);
        Candidate turn = c;
        turn.billing = RowOfAccount(db_, QStringLiteral("BILLING"), B::Count, c.rowid, c.number);
        if (cust.isEmpty() || turn.billing.isEmpty()) {
            // Deleted by another program since the run read the list.
            ++result_.missing;
            if (hooks_.missingAccount)
                hooks_.missingAccount(kRecordError, MissingRecordText(cust.isEmpty(), c.number));
            continue;
        }
        // Inactive accounts take no activity from any run.
        if (!cust.value(C::ActiveAC).toBool()) {
            ++result_.inactive;
            continue;
        }
        if (!StartFile())
            break;
        if (!groups_.InGroup()) {
            groupStart = i - 1;
            beforeGroup_ = result_;
            groups_.Open();
        }
        if (c.make == Make::Notice) {
            Notice(turn, cust);
        } else {
            const Outcome made = Bill(turn, cust);
            if (made == Outcome::Redo) {
                undoGroup();
                i = groupStart;
                continue;
            }
            if (made == Outcome::Stop) {
                undoGroup(); // what the engine undid with the bill
                result_.stopped = true;
                break;
            }
        }
        if (!groups_.Done()) {
            undoGroup();
            if (!RetryLostGroup()) {
                result_.stopped = true;
                break;
            }
            i = groupStart;
            continue;
        }
        if (!groups_.InGroup())
            Flush();
    }
    // After Cancel the bills made before the failed one stay.
    if (groups_.InGroup() && !groups_.Finish())
        undoGroup();
    Flush();
    if (hooks_.progress)
        hooks_.progress(total, total, QString());

    if (started_) {
        const bool inPlace = writer_.Finish(result_.slotCount);
        if (!inPlace) {
            result_.error = writer_.ErrorText();
            result_.stopped = true;
        }
        result_.fileWritten = true;
        // The run is finished only once its print file has its name: until
        // the stamp, a cut anywhere (the bills saved, the file not yet in
        // place) leaves a run that the next one lays out again from BILLPRTD.
        if (inPlace && result_.made > 0)
            StampStats();
    }
    return result_;
}

bool Run::StartFile()
{
    if (started_)
        return true;
    started_ = true;
    if (!writer_.Create(o_.printPath)) {
        result_.error = writer_.ErrorText();
        result_.stopped = true;
        started_ = false;
        return false;
    }
    if (carrying_)
        return true;
    // BILLPRTD holds the bills of the last run that made something: a run
    // that could not clear it would print the old bills with the new ones.
    // BillPrtd stays empty until the run's print file is in place.
    for (;;) {
        try {
            dao::Transaction tx(db_);
            db_.Execute(QStringLiteral("DELETE FROM BILLPRTD"));
            db_.Execute(QStringLiteral("UPDATE STATS SET BillPrtd = NULL"));
            tx.Commit();
            return true;
        } catch (const dao::Error& e) {
            BillWriteFailure failure;
            failure.title = QStringLiteral("File Write Error...");
            failure.icon = forms::vbCritical;
            failure.error = int(e.Number());
            failure.text = QStringLiteral("The bills of the last run could not be cleared from the printed bills "
                                          "table.\nPlease investigate problem. (") +
                           e.Description() +
                           QStringLiteral(")\n\nIf you choose RETRY it is cleared again; if you choose CANCEL the "
                                          "update procedure will be aborted and no bill is made.");
            if (!hooks_.retry || !hooks_.retry(failure)) {
                // The print file begun for this run is dropped with the writer.
                result_.stopped = true;
                started_ = false;
                return false;
            }
        }
    }
}

void Run::Carry(const std::vector<QVariantList>& bills, const QHash<QString, QVariantList>& billingOf,
                const Accounts& accounts)
{
    const int before = writer_.Slots();
    for (const QVariantList& h : bills) {
        const QString acct = NormalAcctNum(h.value(H::AcctNum));
        const auto billing = billingOf.constFind(acct);
        const AccountEntry* const account = accounts.Find(acct);
        const bool custFound = account && account->exists;
        if (billing == billingOf.cend() || !custFound) {
            if (hooks_.missingAccount)
                hooks_.missingAccount(kRecordError, MissingRecordText(!custFound, h.value(H::AcctNum)));
            continue;
        }
        BillLayout b = SavedBill(h, *billing, account->cust, o_);
        const QDate maturity = rt::DateValue(billing->value(B::MatyDate));
        b.maturity = maturity.isValid() && maturity == b.due;
        b.feeRule.pastDueDays = o_.pastDueDays;
        // A final bill's outstanding bill is dated the day its interest runs to.
        if (b.maturity) {
            dao::Recordset rs = db_.OpenRecordset(
                QStringLiteral("Select Max(BillDate) FROM BILLSOUT WHERE AcctNum = ?"), {h.value(H::AcctNum)});
            const QDate interestThru = rs.EOF_() ? QDate() : rt::DateValue(rs.Value(0));
            if (interestThru > b.due)
                b.interestThru = interestThru;
        }
        WriteBill(writer_, b);
        ++result_.carried;
        ++result_.bills;
        ++result_.made;
    }
    result_.slotCount += writer_.Slots() - before;
}

void Run::Notice(const Candidate& c, const QVariantList& cust)
{
    pending_.push_back([this, n = PastDueLayout{{o_.lender, o_.today, o_.useLoanNumber, o_.duplicates}, c.billing,
                                                Amount(cust, C::CurrBal)}] {
        WritePastDueNotice(writer_, n);
    });
    ++result_.notices;
    ++result_.made;
}

void Run::Flush()
{
    const int before = writer_.Slots();
    for (const auto& write : pending_)
        write();
    pending_.clear();
    result_.slotCount += writer_.Slots() - before;
}

bool Run::RetryLostGroup()
{
    BillWriteFailure failure;
    failure.title = QStringLiteral("File Write Error...");
    failure.icon = forms::vbCritical;
    if (groups_.Failure())
        failure.error = int(groups_.Failure()->Number());
    failure.text = QStringLiteral("The last ") + QString::number(groups_.LostAccounts()) +
                   QStringLiteral(" bills made could not be saved.\nPlease investigate problem. (") +
                   (groups_.Failure() ? groups_.Failure()->Description() : QString()) +
                   QStringLiteral(")\n\nNothing of these bills was saved. If you choose RETRY they are made again; "
                                  "if you choose CANCEL the update procedure will be aborted; the bills saved "
                                  "before them stay.");
    return hooks_.retry && hooks_.retry(failure);
}

// One account's bill worked out from its billing row and account row: the
// accrual link up to the bill's interest date, the bill's amounts and the
// billing row's next due date.
struct Run::Worked
{
    QVariantList billing; // the rows it was worked out from
    QVariantList cust;
    QDate due;
    QDate interestDate;
    bool maturityBill = false;
    bool matured = false; // the final bill: dated its interest date, named " [M]" in the history
    std::optional<Link> link;
    engine::BillFigures figures;
    QDate nextDue;
    int accrualError = 0;
    bool nothing = false; // a bill of nothing: neither written nor counted
    // Overdue (AutoPastDue on): a bill of nothing still gives the past-due
    // notice and moves Next Due on, so that the row does not stay due with
    // nothing to bill run after run.
    bool overdue = false;
    // The due date is one a matured loan's final bill billed, before its
    // maturity moved on: it is not billed twice, and Next Due moves on.
    bool billedAlready = false;
};

namespace {

// Whether the due date `due` of billing row `r` was billed by the final bill
// the run made when `due` was the maturity, and that bill is still
// outstanding: the maturity was moved on past it since. A bill made again for
// that date would ask its escrow a second time. A renewal drops the final
// bill, so the date of a renewed loan's old maturity is billed again.
bool DueBilledByFinalBill(dao::Database& db, const QVariantList& r, const QDate& due)
{
    const QDate maturity = rt::DateValue(r[B::MatyDate]);
    // Only a row whose scheduled balance is billed and whose maturity lies
    // past its due date can be one: the look-up is spared every other row.
    if (!maturity.isValid() || maturity <= due || Amount(r, B::SchdBal) >= 0.005)
        return false;
    const QString acct = NormalAcctNum(r[B::AcctNum]);
    return engine::FinalBillOf(db, acct, due, CrvnBas::tables::ReadBills(db, acct)).has_value();
}

} // namespace

Run::Worked Run::Work(const QVariantList& r, const QVariantList& cust) const
{
    Worked w;
    w.billing = r;
    w.cust = cust;
    w.due = rt::DateValue(r[B::NextDue]);
    const QDate maturity = rt::DateValue(r[B::MatyDate]);
    w.maturityBill = maturity.isValid() && w.due == maturity;
    const bool finalBill = w.maturityBill && Amount(r, B::SchdBal) < 0.005;
    w.interestDate = w.due;
    if (finalBill && maturity <= o_.today)
        w.interestDate = o_.today;

    // The accrual up to the bill's interest date.
    const Account account = Account::FromRow(cust);
    const engine::ChainState state = engine::AccountState(account);
    // Whatever NextDue holds, the accrual only runs forward: a due date on or
    // before the last accrual accrues nothing and leaves LastUpdt where it is.
    const int calendarDays =
        state.lastUpdt.isValid() ? std::max(0, int(state.lastUpdt.daysTo(w.interestDate))) : 0;
    double interest = 0;
    if (calendarDays != 0) {
        w.link = engine::NewLink(account, w.interestDate, o_.clock());
        w.link->tranDescr = kBillTranDescr;
        if (!w.link->floating)
            w.link->floatIndx = 0;
        int days = calendarDays;
        if (account.currRate > 0) {
            const engine::Accrual a = engine::AccrueLink(*w.link, account.intBasis);
            if (a.error != 0) {
                w.accrualError = a.error;
                return w;
            }
            interest = a.interest;
            days = a.days;
        }
        w.link->daysAccr = days;
        w.link->intAccr = Cents::Of(interest);
    }
    const double unpaid = rt::RoundCents(Amount(cust, C::UnpdInt) + interest);
    w.figures = engine::ComputeBill(r, cust, unpaid, w.due, o_.billOtherDue);
    const engine::BillFigures& f = w.figures;
    w.billedAlready = !w.maturityBill && DueBilledByFinalBill(db_, r, w.due);
    w.nothing = w.billedAlready ||
                (f.currentInt < 0.01 && f.currentPrin < 0.01 && f.currentOther < 0.01 && f.currentEscrow < 0.01);
    w.nextDue = engine::NextDueAfter(int(Amount(r, B::BillFreq)), int(Amount(r, B::DueDate)), w.due);
    // Cut to the maturity date; a maturity before the due date just billed
    // never moves the next due date back.
    if (maturity.isValid() && maturity >= w.due && maturity < w.nextDue)
        w.nextDue = maturity;
    w.matured = f.newSchdBal < 0.005 && w.maturityBill;
    w.overdue = o_.autoPastDue && engine::IsPastDue(r, o_.pastDueDays, o_.through);
    return w;
}

bool Run::Skipped(const QString& acct, const Worked& w) const
{
    if (w.accrualError != 0 && hooks_.interestError)
        hooks_.interestError(QStringLiteral("Error computing bill..."),
                             QStringLiteral("Error encountered while accruing interest for acct. no. ") + acct +
                                 QStringLiteral(":\nError #") + QString::number(w.accrualError) +
                                 QStringLiteral(" - ") + engine::AccrualErrorText(int16_t(w.accrualError)) +
                                 QStringLiteral("\n\nSkipping this bill."));
    return w.accrualError != 0 || (w.nothing && !w.overdue && !w.billedAlready);
}

bool Run::Rework(const Candidate& c, Worked& w, const QString& acct)
{
    const QVariantList billing = AccountRow(db_, QStringLiteral("BILLING"), B::Count, c.number);
    const QVariantList cust = AccountRow(db_, QStringLiteral("LNCUST"), C::Count, c.number);
    if (billing.isEmpty() || cust.isEmpty() || !cust.value(C::ActiveAC).toBool())
        return false;
    const Make make = Decide(billing, o_, [&] {
        return FinalBillMade(db_, c.number, rt::DateValue(billing.value(B::MatyDate)));
    });
    if (make == Make::Notice) {
        Candidate notice = c;
        notice.billing = billing;
        Notice(notice, cust);
    }
    if (make != Make::Bill)
        return false;
    w = Work(billing, cust);
    return !Skipped(acct, w);
}

Run::Outcome Run::Bill(const Candidate& c, const QVariantList& cust)
{
    const QString acct = c.billing[B::AcctNum].toString().trimmed();
    // The step as worked out from the run's read; when another program has
    // written to the file since, it is worked out again inside the run's
    // group from the rows as they stand.
    Worked w = Work(c.billing, cust);
    if (Skipped(acct, w))
        return Outcome::Next;

    for (;;) {
        engine::WriteStage stage = engine::WriteStage::None;
        try {
            // Inside the open group: the version of what the group sees.
            const quint64 version = db_.DataVersion();
            if (version != readAt_ && !Rework(c, w, acct))
                return Outcome::Next;
            if (w.nothing) {
                // Overdue with nothing to bill, or a due date billed already:
                // Next Due moves on, as a bill would move it.
                if (!w.nextDue.isValid() || w.nextDue <= w.due)
                    break;
                engine::NextDueStep step{CrvnBas::AsRead<BillingRow>::Of(BillingRow::FromRow(w.billing))};
                step.nextDue = w.nextDue;
                step.postYear = postYear_;
                step.stampDay = o_.today;
                const engine::WriteOutcome out = engine::MoveNextDue(db_, step);
                if (!out.written) {
                    stage = out.stage;
                    throw dao::Error(out.error, out.description);
                }
                postYear_ = out.postYear;
                break;
            }
            const QVariantList& r = w.billing;
            const engine::BillFigures& f = w.figures;
            const QDate due = w.due;
            // The account's step whole through the engine's write service:
            // the accrual link, the account, the bill, its last-run and
            // history rows, the billing row and the stamps.
            // Only what the bill changes goes over the billing row as the file
            // holds it: the run's read of it is what the step starts from.
            engine::BillStep step{CrvnBas::AsRead<BillingRow>::Of(BillingRow::FromRow(r))};
            step.acctNum = acct;
            step.link = w.link;
            step.account = Account::FromRow(w.cust);
            step.readAt = version;
            step.bill.acctNum = acct;
            step.bill.billDate = w.matured ? w.interestDate : due;
            step.bill.billInt = Cents::Of(f.currentInt);
            step.bill.billPrin = Cents::Of(f.currentPrin);
            step.bill.billOther = Cents::Of(f.currentOther);
            step.bill.billEscr = Cents::Of(f.currentEscrow);
            step.billing = step.billingAsRead.row();
            // A row without a frequency has no next due date: it keeps the one it has.
            if (w.nextDue.isValid())
                step.billing.nextDue = w.nextDue;
            if (!step.billing.lastDue.isValid())
                step.billing.lastDue = due;
            step.billing.schdBal = Cents::Of(f.newSchdBal);
            step.billing.intDue += Cents::Of(f.currentInt);
            step.billing.prinDue += Cents::Of(f.currentPrin);
            step.billing.otherDue += Cents::Of(f.currentOther);
            // Late fees off leave the fee off the bill, not out of the record.
            step.billing.escroDue += Cents::Of(f.currentEscrow);
            step.keepHistory = o_.keepHistory;
            step.due = due;
            step.matured = w.matured;
            step.postYear = postYear_;
            step.stampDay = o_.today;
            const engine::WriteOutcome out = PostBill(db_, step);
            if (!out.written) {
                stage = out.stage;
                throw dao::Error(out.error, out.description);
            }
            postYear_ = out.postYear;
            break;
        } catch (const dao::Error& e) {
            // A disk error makes the engine undo the whole open group, the
            // bills made before this one in it too. Otherwise the group is
            // saved before the question, so that no write lock waits on the user.
            const bool groupLost = groups_.Undone() || !groups_.Finish();
            if (!groupLost) {
                Flush();
                beforeGroup_ = result_;
            }
            BillWriteFailure failure;
            failure.acctNum = acct;
            failure.title = QStringLiteral("File Write Error...");
            failure.icon = forms::vbCritical;
            failure.error = int(e.Number());
            failure.text = FailureLead(stage, acct) + QStringLiteral("\nPlease investigate problem. (") +
                           e.Description() +
                           QStringLiteral(")\n\nNothing of this bill was saved. If you choose CANCEL the update "
                                          "procedure will be aborted; the bills generated before this one stay.");
            if (groupLost && groups_.LostAccounts() > 0)
                failure.text += QStringLiteral("\n\nThe last ") + QString::number(groups_.LostAccounts()) +
                                QStringLiteral(" bills made before this one were not saved either: RETRY makes "
                                               "them again, CANCEL leaves them to be made by the next run.");
            if (!hooks_.retry || !hooks_.retry(failure))
                return Outcome::Stop;
            if (groupLost)
                return Outcome::Redo;
        }
    }

    if (w.nothing) {
        if (w.overdue) {
            Candidate notice = c;
            notice.billing = w.billing;
            Notice(notice, w.cust);
        }
        return Outcome::Next;
    }
    BillLayout layout;
    layout.common = {o_.lender, o_.today, o_.useLoanNumber, o_.duplicates};
    layout.billing = w.billing;
    layout.cust = w.cust;
    layout.figures = w.figures;
    layout.due = w.due;
    layout.maturity = w.maturityBill;
    if (w.interestDate > w.due)
        layout.interestThru = w.interestDate;
    layout.lateFees = w.billing[B::ChgLtFees].toBool() && o_.lateFeesOn;
    layout.feeRule = o_.feeRule;
    layout.feeRule.pastDueDays = o_.pastDueDays;
    pending_.push_back([this, layout] { WriteBill(writer_, layout); });
    ++result_.bills;
    ++result_.made;
    return Outcome::Next;
}

void Run::StampStats()
{
    // Each bill stamped the tables it wrote (and the posting year) with its
    // step; the run dates itself once its print file is in place. Without its
    // date the bills of the last run would pass for a run cut short, and the
    // next run would lay them out again: a failure is told.
    for (;;) {
        try {
            dao::Transaction tx(db_);
            db_.Execute(QStringLiteral("UPDATE STATS SET BillPrtd = ?, BillThru = ?"), {o_.today, o_.through});
            tx.Commit();
            return;
        } catch (const dao::Error& e) {
            BillWriteFailure failure;
            failure.title = QStringLiteral("File Write Error...");
            failure.icon = forms::vbCritical;
            failure.error = int(e.Number());
            failure.text = QStringLiteral("The date of this bill run could not be saved.\nPlease investigate problem. (") +
                           e.Description() +
                           QStringLiteral(")\n\nThe bills made are saved. If you choose RETRY the date is saved again; "
                                          "if you choose CANCEL the next run takes these bills for a run cut short "
                                          "and lays them out again in its bills file.");
            if (!hooks_.retry || !hooks_.retry(failure)) {
                result_.stopped = true;
                return;
            }
        }
    }
}

} // namespace

BillRunResult RunBills(dao::Database& db, const BillRunOptions& o, const BillRunHooks& hooks)
{
    return Run(db, o, hooks).Go();
}

// ---- Past-due notices from the menu --------------------------------------------

int WritePastDueNotices(dao::Database& db, BillsPrintWriter& w, const BillRunOptions& o,
                        const std::function<void(const QString& title, const QString& text)>& missing,
                        const std::function<void(long done, long total)>& progress)
{
    const QString order = o.sortField.compare(QStringLiteral("AcctNum"), Qt::CaseInsensitive) == 0
                              ? QStringLiteral("AcctNum")
                              : QStringLiteral("AcctName, AcctNum");
    std::vector<QVariantList> due;
    long total = 0;
    {
        dao::Recordset rs = db.OpenRecordset(QStringLiteral("Select * FROM BILLING ORDER BY ") + order);
        for (; !rs.EOF_(); rs.MoveNext(), ++total) {
            QVariantList row = RowOf(rs, B::Count);
            if (engine::IsPastDue(row, o.pastDueDays, o.today))
                due.push_back(std::move(row));
        }
    }
    int written = 0;
    long done = 0;
    for (const QVariantList& row : due) {
        if (progress)
            progress(done++, long(due.size()));
        const QVariantList cust = AccountRow(db, QStringLiteral("LNCUST"), C::Count, row[B::AcctNum]);
        if (cust.isEmpty()) {
            if (missing)
                missing(
                    QStringLiteral("Master record not found"),
                    QStringLiteral("Unable to locate corresponding Account/Customer record for account ") +
                        row[B::AcctNum].toString().trimmed() + QStringLiteral(" - Bill Date: ") +
                        rt::Format(rt::DateValue(row[B::LastDue]), u"mm/dd/yyyy") +
                        QStringLiteral(" ...\nskipping this Past Due Notice."));
            continue;
        }
        if (!cust[C::ActiveAC].toBool())
            continue;
        WriteMenuPastDueNotice(w, {{o.lender, o.today, o.useLoanNumber, false}, row, Amount(cust, C::CurrBal)});
        ++written;
    }
    if (progress)
        progress(long(due.size()), long(due.size()));
    return written;
}

// ---- Reprints of old bills ---------------------------------------------------

QString ReprintListItem(const QVariantList& h)
{
    const double billInt = Amount(h, H::BillInt), billPrin = Amount(h, H::BillPrin), other = Amount(h, H::BillOther);
    return QStringList{rt::Format(rt::DateValue(h.value(H::BillDate)), u"mm/dd/yy"),
                       h.value(H::AcctNum).toString().trimmed(),
                       h.value(H::AcctName).toString().left(18).trimmed(),
                       rt::Format(billInt, u"Fixed"),
                       rt::Format(billPrin, u"Fixed"),
                       rt::Format(other, u"Fixed"),
                       rt::Format(rt::RoundCents(billInt + billPrin + other), u"Fixed")}
        .join(QLatin1Char('\t'));
}

int WriteReprints(dao::Database& db, BillsPrintWriter& w, const std::vector<QVariantList>& rows,
                  const BillRunOptions& o,
                  const std::function<void(const QString& title, const QString& text)>& missing,
                  const std::function<void(long done, long total)>& progress)
{
    int written = 0;
    long done = 0;
    for (const QVariantList& h : rows) {
        const QVariantList cust = AccountRow(db, QStringLiteral("LNCUST"), C::Count, h.value(H::AcctNum));
        const QVariantList billing =
            cust.isEmpty() ? QVariantList() : AccountRow(db, QStringLiteral("BILLING"), B::Count, h.value(H::AcctNum));
        if (cust.isEmpty() || billing.isEmpty()) {
            if (missing)
                missing(kRecordError, MissingRecordText(cust.isEmpty(), h.value(H::AcctNum)));
        } else {
            BillLayout b = SavedBill(h, billing, cust, o);
            b.common.duplicates = false;
            b.reprint = true;
            WriteBill(w, b);
            ++written;
        }
        if (progress)
            progress(++done, long(rows.size()));
    }
    return written;
}

} // namespace billing

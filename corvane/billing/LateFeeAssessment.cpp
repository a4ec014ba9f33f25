#include "corvane/billing/LateFeeAssessment.h"

#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/records/RecordWriters.h"
#include "corvane/engine/Accrual.h"
#include "corvane/engine/Chain.h"
#include "corvane/engine/Posting.h"
#include "corvane/engine/Recalc.h"
#include "corvane/engine/WriteService.h"
#include "corvane/transactions/PeriodRunScope.h"

#include "platform/dao/Database.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QHash>
#include <utility>
#include <vector>

namespace billing {

using namespace CrvnBas;
namespace B = col::BILLING;
namespace O = col::BILLSOUT;
namespace C = col::LNCUST;
namespace T = col::LNTRAN;
namespace H = col::BILLHIST;

namespace {

const QString kNothingSaved = QStringLiteral("\n\nNothing was saved for this bill.");

LateFeeStop WriteFailed(const QString& lead, const QString& acct, const QDate& billDate, int number,
                        const QString& description)
{
    return {kAbortTitle,
            lead + QStringLiteral("\nacct. #") + acct + QStringLiteral(" - Bill Date: ") +
                rt::Format(billDate, u"mm/dd/yyyy") + QStringLiteral("\n\n[Err #") + QString::number(number) +
                QStringLiteral(" - ") + description + QStringLiteral("]") + kNothingSaved,
            forms::vbCritical};
}

// Charges `fee` on the bill in BOutRec of the account in CustRec and its
// billing row in BInfRec through the engine's write service: every row in one
// database transaction. The account and billing rows were read when the file
// was at `readAt` (Database::DataVersion()), and hold the pass's own writes
// since. On a stop nothing is written and the buffers are as they were; after
// a charge they hold the rows as written.
std::optional<LateFeeStop> ChargeBill(const LateFeePass& pass, double fee, const QDate& feeDate, quint64 readAt)
{
    QVariantList& cust = CustRec.Working();
    QVariantList& billing = BInfRec.Working();
    QVariantList& bill = BOutRec.Working();
    const QString acct = cust[C::AcctNum].toString().trimmed();
    const QDate billDate = rt::DateValue(bill[O::BillDate]);
    const int postYear = Session().CurrPostYr;

    dao::Database& db = *MainWindowData().db;
    std::optional<dao::Transaction> tx;
    auto fail = [&](const LateFeeStop& stop) {
        tx.reset();
        Session().CurrPostYr = postYear;
        return std::optional<LateFeeStop>(stop);
    };
    engine::WriteOutcome out;
    try {
        tx.emplace(db);
        // The stamp may take the posting year from the file; without one yet,
        // the fee's own year is the posting year, as a posted transaction's is.
        StampTableDate(col::STATS::BoutTabl);
        engine::LateFeeCharge charge;
        charge.acctNum = acct;
        charge.billDate = billDate;
        charge.feeDate = feeDate;
        charge.fee = Cents::Of(fee);
        const Account account = Account::FromRow(cust);
        charge.link = LateFeeLink(account, fee, feeDate, pass.now);
        charge.postYear = Session().CurrPostYr != 0 ? Session().CurrPostYr : feeDate.year();
        charge.keepHistory = pass.keepHistory;
        charge.clearPrevFee = pass.run == LateFeeRun::BillRun;
        charge.read = engine::LateFeeCharge::AsRead{account, BillingRow::FromRow(billing), readAt};
        out = engine::ChargeLateFee(db, charge);
        if (out.written) {
            for (int column : {col::STATS::TranTabl, col::STATS::CustTabl, col::STATS::BillTabl})
                StampTableDate(column);
            tx->Commit();
        }
    } catch (const dao::Error& e) {
        out.written = false;
        out.stage = engine::WriteStage::Commit;
        out.error = int(e.Number());
        out.description = e.Description();
    }
    if (!out.written) {
        switch (out.stage) {
        case engine::WriteStage::Accrual:
            return fail(LateFeeStop{kCalcAbortTitle,
                                    QStringLiteral("Error encountered while accruing Transaction interest for "
                                                   "acct. no. ") +
                                        acct + QStringLiteral(" - ") + cust[C::AcctName].toString().trimmed() +
                                        QStringLiteral(":\nError #") + QString::number(out.error) +
                                        QStringLiteral(" - ") + engine::AccrualErrorText(int16_t(out.error)) +
                                        QStringLiteral("\n\nNo late fee was charged on this bill."),
                                    forms::vbExclamation});
        case engine::WriteStage::History:
            return fail(WriteFailed(QStringLiteral("An error occurred while attempting to update the Bill "
                                                   "History record for:"),
                                    acct, billDate, out.error, out.description));
        case engine::WriteStage::Link:
            return fail(WriteFailed(QStringLiteral("An error occurred while attempting to record the new "
                                                   "Transaction (late fee charge) for:"),
                                    acct, billDate, out.error, out.description));
        case engine::WriteStage::Account:
            return fail(WriteFailed(QStringLiteral("An error occurred while attempting to update the Customer "
                                                   "record for:"),
                                    acct, billDate, out.error, out.description));
        case engine::WriteStage::Billing:
            return fail({kAbortTitle,
                         QStringLiteral("An error occurred while attempting to update the Billing Info record "
                                        "for:\nacct. #") +
                             acct + QStringLiteral(" - ") + billing[B::AcctName].toString().trimmed() +
                             QStringLiteral("\n\n[Err #") + QString::number(out.error) + QStringLiteral(" - ") +
                             out.description + QStringLiteral("]") + kNothingSaved,
                         forms::vbCritical});
        default:
            return fail(WriteFailed(QStringLiteral("An error occurred while attempting to update the Bills "
                                                   "Outstanding record for:"),
                                    acct, billDate, out.error, out.description));
        }
    }
    out.account.IntoRow(cust);
    out.billing->IntoRow(billing);
    out.bill->IntoRow(bill);
    TranRec.Size();
    TranRec.Working() = out.links.front().Row();
    TranRec.CopyWorkingToSaved();
    BOutRec.CopyWorkingToSaved();
    CustRec.CopyWorkingToSaved();
    BInfRec.CopyWorkingToSaved();
    return std::nullopt;
}

} // namespace

Link LateFeeLink(const Account& cust, double fee, const QDate& feeDate, const QDateTime& postDate)
{
    Link tran = engine::NewLink(cust, feeDate, postDate);
    tran.acctNum = NormalAcctNum(cust.acctNum);
    tran.ltFeePymt = Cents::Of(-fee);
    tran.tranDescr = kLateFeeDescr;
    if (!tran.floating)
        tran.floatIndx = 0.0;
    return tran;
}

namespace {

// An account as the pass needs it: whether it exists, its outstanding bills
// (how many, the first one's date for a message, and the rows that may take
// a fee, in table order) and, when one may, its row.
struct AccountRows
{
    bool exists = false;
    long bills = 0;
    QVariant firstDate;
    std::vector<QVariantList> chargeable;
    QVariantList cust;
};

// A billing row the pass acts on, with its account, and the bills looked at
// up to and including its own (for the progress).
struct Charging
{
    QVariantList billing;
    AccountRows* account = nullptr;
    long doneAfter = 0;
};

// Everything the pass reads, read once before its first write through
// recordsets of its own, front to back: the rows of the accounts it charges,
// in the account list's order, and the stop it meets before it gets further.
struct PassRows
{
    QHash<QString, AccountRows> accounts;
    std::vector<Charging> charging;
    std::optional<LateFeeStop> stop;
    long done = 0; // bills of every billing row read, up to the stop
};

LateFeeStop ReadFailed(const dao::Error& e)
{
    return {kAbortTitle,
            QStringLiteral("[Err #") + QString::number(e.Number()) + QStringLiteral(" - ") + e.Description() +
                QStringLiteral("]"),
            forms::vbCritical};
}

// Reads what the pass needs; throws dao::Error.
PassRows ReadPassRows(dao::Database& db, const LateFeePass& pass, long bills)
{
    PassRows rows;
    rows.accounts.reserve(bills);
    {
        dao::Recordset rs = db.OpenRecordset(QStringLiteral("Select * FROM BILLSOUT"));
        for (; !rs.EOF_(); rs.MoveNext()) {
            QVariantList bill = RowOf(rs, O::Count);
            AccountRows& account = rows.accounts[NormalAcctNum(bill[O::AcctNum])];
            if (account.bills++ == 0)
                account.firstDate = bill[O::BillDate];
            if (engine::LateFeeChargeable(bill, pass.rule.pastDueDays, pass.today))
                account.chargeable.push_back(std::move(bill));
        }
    }
    // Every account's number (a billing row without its account stops the
    // pass), the whole row only where a bill may take a fee.
    {
        dao::Recordset rs = db.OpenRecordset(QStringLiteral("Select * FROM LNCUST"));
        for (; !rs.EOF_(); rs.MoveNext()) {
            AccountRows& account = rows.accounts[NormalAcctNum(rs.Value(C::AcctNum))];
            account.exists = true;
            if (!account.chargeable.empty())
                account.cust = RowOf(rs);
        }
    }
    dao::Recordset rs =
        db.OpenRecordset(QStringLiteral("Select * FROM BILLING ORDER BY ") + Book().MainSortField);
    for (; !rs.EOF_(); rs.MoveNext()) {
        const QVariant acctNum = rs.Value(B::AcctNum);
        const auto found = rows.accounts.find(NormalAcctNum(acctNum));
        AccountRows* account = found == rows.accounts.end() ? nullptr : &found.value();
        const long count = account ? account->bills : 0;
        const bool charges = rs.Value(B::ChgLtFees).toBool();
        if (!charges && pass.run != LateFeeRun::Menu) {
            rows.done += count;
            continue;
        }
        const bool exists = account && account->exists;
        if (!exists && pass.run == LateFeeRun::PastDue) {
            if (count == 0)
                continue;
            rows.stop = LateFeeStop{
                kAbortTitle,
                QStringLiteral("Unable to locate corresponding Customer record for account ") +
                    acctNum.toString().trimmed() + QStringLiteral(" - Bill Date: ") +
                    rt::Format(rt::DateValue(account->firstDate), u"mm/dd/yyyy") +
                    QStringLiteral(" ...\nplease investigate problem and try again."),
                forms::vbCritical};
            return rows;
        }
        if (!exists) {
            rows.stop = LateFeeStop{kAbortTitle,
                                    QStringLiteral("Unable to locate corresponding Customer record for account ") +
                                        acctNum.toString().trimmed() + QStringLiteral(" - ") +
                                        rs.Value(B::AcctName).toString().trimmed() +
                                        QStringLiteral(" ...\nplease investigate problem and try again."),
                                    forms::vbCritical};
            return rows;
        }
        rows.done += count;
        // Inactive accounts take no activity, late fees included.
        // The notices' pass charges only rows that still owe interest or principal.
        if (!charges || account->chargeable.empty() || !account->cust.value(C::ActiveAC).toBool())
            continue;
        if (pass.run == LateFeeRun::PastDue &&
            engine::AmountValue(rs.Value(B::IntDue)) + engine::AmountValue(rs.Value(B::PrinDue)) <= 0)
            continue;
        rows.charging.push_back({RowOf(rs), account, rows.done});
    }
    return rows;
}

} // namespace

LateFeeResult AssessLateFees(const LateFeePass& pass)
{
    LateFeeResult result;
    MainData& m = MainWindowData();
    if (!m.db)
        return result;
    PassRows rows;
    quint64 readAt = 0;
    try {
        // The book's rows are read before the first write, so that no read
        // waits on what the pass writes; the charges take them as read while
        // no other connection has written since.
        readAt = m.db->DataVersion();
        {
            dao::Recordset count = m.db->OpenRecordset(QStringLiteral("Select Count(*) FROM BILLSOUT"));
            result.bills = count.EOF_() ? 0 : count.Value(0).toLongLong();
        }
        if (result.bills == 0)
            return result;
        rows = ReadPassRows(*m.db, pass, result.bills);
    } catch (const dao::Error& e) {
        result.stop = ReadFailed(e);
        return result;
    }

    // Accounts are committed in groups, each account's bills wholly in or out;
    // a group the engine could not keep is added to the stop (a rerun charges
    // its bills again, since it skips every bill that has its fee).
    CrvnBas::GroupedCommits groups(m.db);
    auto stopWith = [&](std::optional<LateFeeStop> stop) {
        const bool lost = groups.Undone() || !groups.Finish();
        if (lost && groups.LostAccounts() > 0) {
            if (stop)
                stop->text += QStringLiteral("\n\n") + groups.LostText();
            else
                stop = LateFeeStop{kAbortTitle, groups.LostText(), forms::vbCritical};
        }
        result.stop = stop;
        return result;
    };

    auto progressTo = [&](long done) {
        if (pass.progress)
            pass.progress(done, result.bills);
    };
    for (Charging& account : rows.charging) {
        BInfRec.Size();
        BInfRec.Working() = std::move(account.billing);
        BInfRec.CopyWorkingToSaved();
        CustRec.Size();
        CustRec.Working() = std::move(account.account->cust);
        CustRec.CopyWorkingToSaved();
        const QString acct = NormalAcctNum(BInfRec.Working()[B::AcctNum]);

        bool wrote = false; // the account's step is in the open group
        auto write = [&] {
            if (!wrote)
                groups.Open();
            wrote = true;
        };
        for (const QVariantList& bill : account.account->chargeable) {
            const QDate billDate = rt::DateValue(bill[O::BillDate]);
            const QDate feeDate = engine::LateFeeDate(billDate, pass.rule.pastDueDays);
            const double fee =
                engine::LateFee(pass.rule, engine::AmountValue(bill[O::BillInt]),
                                engine::AmountValue(bill[O::BillPrin]), engine::FeeRounding::Cents);
            if (fee <= 0) {
                // The notices' pass dates the bill all the same, so it is not looked at again.
                if (pass.run == LateFeeRun::PastDue) {
                    write();
                    const engine::WriteOutcome out = engine::DateLateFee(*m.db, acct, billDate, feeDate);
                    if (!out.written)
                        return stopWith(WriteFailed(QStringLiteral("An error occurred while attempting to update "
                                                                   "the Bills Outstanding record for:"),
                                                    acct, billDate, out.error, out.description));
                }
                continue;
            }
            BOutRec.Size();
            BOutRec.Working() = bill;
            BOutRec.CopyWorkingToSaved();
            write();
            if (auto stop = ChargeBill(pass, fee, feeDate, readAt))
                return stopWith(stop);
            ++result.charged;
            if (pass.charged)
                pass.charged(ChargedFee{BInfRec.Working(), CustRec.Working(), billDate, feeDate, fee});
        }
        progressTo(account.doneAfter);
        if (wrote && !groups.Done())
            return stopWith(std::nullopt);
    }
    progressTo(rows.done);
    return stopWith(rows.stop);
}

void WriteLateFeeNotice(BillsPrintWriter& w, const LateFeeNotice& n)
{
    const QVariantList& b = n.fee.billing;
    const QVariantList& c = n.fee.cust;
    auto amount = [&](int column) { return engine::AmountValue(b.value(column)); };
    const double total = rt::RoundCents(amount(B::IntDue) + amount(B::PrinDue) + amount(B::OtherDue) +
                                        amount(B::LtFeeDue) + amount(B::EscroDue));
    for (int copy = n.duplicates ? 0 : 1; copy < 2; ++copy) {
        SlotHeading h;
        h.title = QStringLiteral("P A S T   D U E   N O T I C E");
        h.duplicate = copy == 0;
        h.printedDate = rt::Format(n.printed, u"m/d/yyyy");
        h.lender = n.lender;
        w.Heading(h);
        w.Row(kBlank, kBlank,
              rt::Format(n.fee.fee, u"Currency") + QStringLiteral(" Late fee due as of ") +
                  rt::Format(n.fee.feeDate, u"m/d/yy"),
              kBlank);
        w.Marker(kRule);
        w.Marker(kThreeCols);
        w.Row((n.useLoanNumber ? QStringLiteral("Loan Number") : QStringLiteral("Acct Number")) +
                  QStringLiteral(": ") + c.value(C::AcctNum).toString().trimmed(),
              QStringLiteral("PAYMENT DUE DATE: ") + rt::Format(n.fee.billDate, u"m/d/yyyy"),
              QStringLiteral("Current Balance: ") +
                  rt::Format(engine::AmountValue(c.value(C::CurrBal)), u"Currency"),
              kBlank);
        w.Marker(kRule);
        w.Marker(kFourCols);
        w.Row(kBlank, kBlank, QStringLiteral("Total Interest Due:"), rt::Format(amount(B::IntDue), u"Standard"));
        w.Row(kBlank, kBlank, QStringLiteral("Total Principal Due:"), rt::Format(amount(B::PrinDue), u"Standard"));
        w.Row(kBlank, kBlank, QStringLiteral("Total Other Amount(s) Due:"),
              rt::Format(amount(B::OtherDue), u"Standard"));
        w.Row(kBlank, kBlank, QStringLiteral("Total Escrow Amount(s) Due:"),
              rt::Format(amount(B::EscroDue), u"Standard"));
        auto part = [&](int column) {
            const QString text = b.value(column).toString().trimmed();
            return text.isEmpty() ? kBlank : text;
        };
        w.Address({part(B::BillName), part(B::Addr1), part(B::Addr2), part(B::CityStZip)});
        w.Row(kBlank, kBlank, QStringLiteral("Total Late Fee(s) Due:"), rt::Format(amount(B::LtFeeDue), u"Standard"));
        w.Marker(kTotalRule);
        w.Row(kBlank, kBlank, QStringLiteral("TOTAL AMOUNT DUE:"), rt::Format(total, u"Currency"));
    }
}

} // namespace billing

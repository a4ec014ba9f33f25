#include "corvane/billing/LateFeeAssessment.h"

#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/records/RecordWriters.h"
#include "corvane/engine/Accrual.h"
#include "corvane/engine/Chain.h"
#include "corvane/engine/WriteService.h"
#include "corvane/session/AccountSession.h"
#include "corvane/records/GroupedCommits.h"

#include "platform/dao/Database.h"
#include "platform/dao/RowId.h"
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

// The first line of the stop for a write that failed at `stage`.
QString WriteLead(engine::WriteStage stage)
{
    switch (stage) {
    case engine::WriteStage::History:
        return QStringLiteral("An error occurred while attempting to update the Bill History record for:");
    case engine::WriteStage::Link:
        return QStringLiteral("An error occurred while attempting to record the new Transaction (late fee charge) "
                              "for:");
    case engine::WriteStage::Account:
        return QStringLiteral("An error occurred while attempting to update the Customer record for:");
    default:
        return QStringLiteral("An error occurred while attempting to update the Bills Outstanding record for:");
    }
}

// What one charge hands back: why it stopped, or the rows as it wrote them
// (none when the bill no longer asked for a fee: `out` not written, no stop).
struct BillCharge
{
    std::optional<LateFeeStop> stop;
    engine::WriteOutcome out;
};

// A write the engine left alone: the bill it was for no longer asks for it
// (another program paid or charged it since the pass read it).
bool LeftAlone(const engine::WriteOutcome& out)
{
    return !out.written && out.stage == engine::WriteStage::None;
}

// Charges `bill` of `account`, with its billing row `billing`, through the
// engine's write service, which asks the rule again on the bill as it then
// stands: the bill, its history, the fee's link, the account, the billing
// row and the STATS stamps in one call. The account and billing row are as
// the pass read them when the file was at `readAt`
// (Database::DataVersion()), with the pass's own writes since. On a stop
// nothing is written.
BillCharge ChargeBill(dao::Database& db, session::AccountSession& session, const LateFeePass& pass,
                      const Account& account, const BillingRow& billing, const Bill& bill, double fee,
                      const QDate& feeDate, quint64 readAt)
{
    const QString& acct = account.acctNum;
    const QDate billDate = bill.billDate;
    engine::LateFeeCharge charge;
    charge.acctNum = acct;
    charge.billId = bill.id;
    charge.rule = pass.rule;
    charge.today = pass.today;
    // The fee's link as the pass's read gives it; the write dates it and
    // takes its fee from the bill as it then stands.
    charge.link = LateFeeLink(account, fee, feeDate, pass.clock());
    charge.postYear = session.CurrPostYr;
    charge.keepHistory = pass.keepHistory;
    charge.clearPrevFee = pass.run == LateFeeRun::BillRun;
    charge.read = engine::LateFeeCharge::RunRead{account, billing, readAt};
    charge.stampDay = pass.today;
    BillCharge result{std::nullopt, engine::ChargeLateFee(db, charge)};
    const engine::WriteOutcome& out = result.out;
    if (out.written) {
        if (out.postYear != 0)
            session.CurrPostYr = out.postYear;
        return result;
    }
    if (LeftAlone(out))
        return result;
    switch (out.stage) {
    case engine::WriteStage::Accrual:
        result.stop = LateFeeStop{kCalcAbortTitle,
                                  QStringLiteral("Error encountered while accruing Transaction interest for "
                                                 "acct. no. ") +
                                      acct + QStringLiteral(" - ") + account.acctName.trimmed() +
                                      QStringLiteral(":\nError #") + QString::number(out.error) +
                                      QStringLiteral(" - ") + engine::AccrualErrorText(int16_t(out.error)) +
                                      QStringLiteral("\n\nNo late fee was charged on this bill."),
                                  forms::vbExclamation};
        break;
    case engine::WriteStage::Billing:
        result.stop = LateFeeStop{kAbortTitle,
                                  QStringLiteral("An error occurred while attempting to update the Billing Info "
                                                 "record for:\nacct. #") +
                                      acct + QStringLiteral(" - ") + billing.acctName.trimmed() +
                                      QStringLiteral("\n\n[Err #") + QString::number(out.error) +
                                      QStringLiteral(" - ") + out.description + QStringLiteral("]") + kNothingSaved,
                                  forms::vbCritical};
        break;
    default:
        result.stop = WriteFailed(WriteLead(out.stage), acct, billDate, out.error, out.description);
        break;
    }
    return result;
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
    std::vector<Bill> chargeable;
    std::optional<Account> cust;
    bool active = false; // the row's ActiveAC as the file holds it
};

// A billing row the pass acts on, with its account, and the bills looked at
// up to and including its own (for the progress).
struct Charging
{
    BillingRow billing;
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
            if (engine::LateFeeChargeable(bill, pass.rule.pastDueDays, pass.today)) {
                // Named by its id: the charge reads it again by it.
                Bill chargeable = Bill::FromRow(bill);
                chargeable.id = dao::RowIdOf(rs);
                account.chargeable.push_back(chargeable);
            }
        }
    }
    // Every account's number (a billing row without its account stops the
    // pass), the whole row only where a bill may take a fee.
    {
        dao::Recordset rs = db.OpenRecordset(QStringLiteral("Select * FROM LNCUST"));
        for (; !rs.EOF_(); rs.MoveNext()) {
            AccountRows& account = rows.accounts[NormalAcctNum(rs.Value(C::AcctNum))];
            account.exists = true;
            if (!account.chargeable.empty()) {
                account.cust = Account::FromRow(RowOf(rs));
                account.active = rs.Value(C::ActiveAC).toBool();
            }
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
        if (!charges || account->chargeable.empty() || !account->active)
            continue;
        if (pass.run == LateFeeRun::PastDue &&
            engine::AmountValue(rs.Value(B::IntDue)) + engine::AmountValue(rs.Value(B::PrinDue)) <= 0)
            continue;
        rows.charging.push_back({BillingRow::FromRow(RowOf(rs)), account, rows.done});
    }
    return rows;
}

} // namespace

LateFeeResult AssessLateFees(dao::Database& db, session::AccountSession& session, const LateFeePass& pass)
{
    LateFeeResult result;
    if (!db.IsOpen())
        return result;
    PassRows rows;
    quint64 readAt = 0;
    try {
        // The book's rows are read before the first write, so that no read
        // waits on what the pass writes; the charges take them as read while
        // no other connection has written since.
        readAt = db.ReadFromNow();
        {
            dao::Recordset count = db.OpenRecordset(QStringLiteral("Select Count(*) FROM BILLSOUT"));
            result.bills = count.EOF_() ? 0 : count.Value(0).toLongLong();
        }
        if (result.bills == 0)
            return result;
        rows = ReadPassRows(db, pass, result.bills);
    } catch (const dao::Error& e) {
        result.stop = ReadFailed(e);
        return result;
    }

    // Accounts are committed in groups, each account's bills wholly in or out;
    // a group the engine could not keep is added to the stop (a rerun charges
    // its bills again, since it skips every bill that has its fee).
    CrvnBas::GroupedCommits groups(&db);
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
    for (Charging& charging : rows.charging) {
        // The account and its billing row as the pass's own writes leave them.
        Account& account = *charging.account->cust;
        BillingRow& billing = charging.billing;
        const QString& acct = billing.acctNum;

        bool wrote = false; // the account's step is in the open group
        auto write = [&] {
            if (!wrote)
                groups.Open();
            wrote = true;
        };
        for (const Bill& bill : charging.account->chargeable) {
            const QDate feeDate = engine::LateFeeDate(bill.billDate, pass.rule.pastDueDays);
            const double fee = engine::LateFee(pass.rule, bill.billInt.Value(), bill.billPrin.Value(),
                                               engine::FeeRounding::Cents);
            if (fee <= 0) {
                // The notices' pass dates the bill all the same, so it is not looked at again.
                if (pass.run == LateFeeRun::PastDue) {
                    write();
                    const engine::LateFeeDating dating{acct, bill.id, pass.rule, pass.today,
                                                       session.CurrPostYr, pass.today};
                    const engine::WriteOutcome out = engine::DateLateFee(db, dating);
                    if (!out.written && !LeftAlone(out))
                        return stopWith(WriteFailed(WriteLead(engine::WriteStage::Bill), acct, bill.billDate,
                                                    out.error, out.description));
                    if (out.postYear != 0)
                        session.CurrPostYr = out.postYear;
                }
                continue;
            }
            write();
            BillCharge charge = ChargeBill(db, session, pass, account, billing, bill, fee, feeDate, readAt);
            if (charge.stop)
                return stopWith(charge.stop);
            if (LeftAlone(charge.out))
                continue;
            account = charge.out.account;
            billing = *charge.out.billing;
            ++result.charged;
            const Bill& charged = *charge.out.bill;
            if (pass.charged)
                pass.charged(ChargedFee{billing, account, charged.billDate, charged.ltFeeDate, charged.ltFeeAmt.Value()});
        }
        progressTo(charging.doneAfter);
        if (wrote && !groups.Done())
            return stopWith(std::nullopt);
    }
    progressTo(rows.done);
    return stopWith(rows.stop);
}

void WriteLateFeeNotice(BillsPrintWriter& w, const LateFeeNotice& n)
{
    const BillingRow& b = n.fee.billing;
    const double total = (b.intDue + b.prinDue + b.otherDue + b.ltFeeDue + b.escroDue).Value();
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
                  QStringLiteral(": ") + n.fee.account.acctNum,
              QStringLiteral("PAYMENT DUE DATE: ") + rt::Format(n.fee.billDate, u"m/d/yyyy"),
              QStringLiteral("Current Balance: ") +
                  rt::Format(n.fee.account.currBal.Value(), u"Currency"),
              kBlank);
        w.Marker(kRule);
        w.Marker(kFourCols);
        w.Row(kBlank, kBlank, QStringLiteral("Total Interest Due:"), rt::Format(b.intDue.Value(), u"Standard"));
        w.Row(kBlank, kBlank, QStringLiteral("Total Principal Due:"), rt::Format(b.prinDue.Value(), u"Standard"));
        w.Row(kBlank, kBlank, QStringLiteral("Total Other Amount(s) Due:"),
              rt::Format(b.otherDue.Value(), u"Standard"));
        w.Row(kBlank, kBlank, QStringLiteral("Total Escrow Amount(s) Due:"),
              rt::Format(b.escroDue.Value(), u"Standard"));
        auto part = [&](const QString& line) {
            const QString text = line.trimmed();
            return text.isEmpty() ? kBlank : text;
        };
        w.Address({part(b.billName), part(b.addr1), part(b.addr2), part(b.cityStZip)});
        w.Row(kBlank, kBlank, QStringLiteral("Total Late Fee(s) Due:"), rt::Format(b.ltFeeDue.Value(), u"Standard"));
        w.Marker(kTotalRule);
        w.Row(kBlank, kBlank, QStringLiteral("TOTAL AMOUNT DUE:"), rt::Format(total, u"Currency"));
    }
}

} // namespace billing

// The renewal run: the renewal controller makes the renewal's payment from the
// window's entries and the account's records, posted as any new transaction
// (so it pays bills as any payment does); then the old maturity's bill is
// dropped and the billing row takes the new terms with its dues re-summed. All
// of it is one database transaction: a failure anywhere leaves the file as it
// was.
#include "corvane/frame/Corvane.h"

#include "corvane/app/AppState.h"
#include "corvane/app/Start.h"
#include "corvane/app/Trace.h"
#include "corvane/billing/BillingText.h"
#include "corvane/engine/DueDates.h"
#include "corvane/dialogs/HoldIt.h"
#include "corvane/settings/Prefs.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/records/RecordWriters.h"
#include "corvane/engine/Chain.h"
#include "corvane/engine/WriteService.h"
#include "corvane/records/Records.h"
#include "corvane/session/RenewalController.h"
#include "corvane/transactions/Renewal.h"
#include "corvane/transactions/frmRenewal.h"

#include "platform/dao/DataControl.h"
#include "platform/dao/Database.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
using namespace transactions;
namespace T = CrvnBas::col::LNTRAN;
namespace B = CrvnBas::col::BILLING;
namespace O = CrvnBas::col::BILLSOUT;
namespace C = CrvnBas::col::LNCUST;

namespace {

QString DateText(const QVariant& v)
{
    const QDate d = rt::DateValue(v);
    return d.isValid() ? rt::Format(d, u"mm/dd/yyyy") : QString();
}

// The renewal window's starting texts, from the records.
RenewalLoadInfo RenewalInfo(const session::RenewalStart& start)
{
    const Account& a = start.account;
    const BillingRow& b = start.billing;
    RenewalLoadInfo info;
    info.acctNum = a.acctNum.trimmed();
    info.acctName = a.acctName;
    info.maturity = b.matyDate;
    for (const Bill& bill : start.bills) {
        OutstandingBill o;
        o.billDate = bill.billDate;
        o.due = {bill.billInt.Value(), bill.billPrin.Value(), bill.ltFeeAmt.Value(), bill.billOther.Value(),
                 bill.billEscr.Value()};
        o.lateFeeDate = bill.ltFeeDate;
        info.bills.push_back(o);
    }
    info.lastUpdt = a.lastUpdt;
    info.accruedText = billing::Standard(a.unpdInt.Value());
    info.currBalText = billing::Standard(a.currBal.Value());
    info.otherDueText = billing::Standard(a.otherDue.Value());
    info.escrowAccount = a.escrowAC;
    info.lateFeesOn = Prefs.LateFeesOn;
    info.toolTips = App.ToolTipsShown;
    const int freq = std::clamp(b.billFreq, 0, int(std::size(engine::kFrequencies)) - 1);
    info.freqText = QString::fromLatin1(engine::kFrequencies[freq].text);
    for (const engine::DueItem& item : engine::DueDayItems(engine::KindOf(engine::FreqCode(freq))))
        if (item.code == b.dueDate)
            info.dueDayText = item.text;
    info.billAmt = billing::Standard(b.billAmt.Value());
    info.perPymt = billing::Standard(b.perPymt.Value());
    info.insEscro = billing::Standard(b.insEscro.Value());
    info.taxEscro = billing::Standard(b.taxEscro.Value());
    info.othEscro = billing::Standard(b.othEscro.Value());
    info.totEscro = billing::Standard(b.totEscro.Value());
    info.nextDue = billing::DateText(start.nextDue);
    info.lastDue = billing::DateText(b.lastDue);
    info.intOnly = b.intOnly;
    info.inclInt = b.inclInt;
    info.chgLtFees = b.chgLtFees;
    info.today = rt::Today();
    return info;
}

// A date typed in a box of the renewal window: an empty box holds no date, a
// text that is no date holds no value.
session::Entered<QDate> DateTyped(const QString& text, const QString& box)
{
    if (text.trimmed().isEmpty())
        return {QDate(), box};
    const QDate d = rt::DateValue(text.trimmed());
    return {d.isValid() ? std::optional(d) : std::nullopt, box};
}

session::Entered<Cents> Amount(double v, const QString& box)
{
    return {Cents::Of(v), box};
}

// The renewal window's entries as typed values (its checks accepted them).
session::RenewalEntry TypedRenewal(const RenewalEntries& e)
{
    session::RenewalEntry r;
    r.effective = {e.effective, u"Effective Date"_s};
    r.newMaturity = {e.newMaturity, u"New Maturity Date"_s};
    r.intPymt = Amount(e.paid[PartInterest], u"Interest"_s);
    r.prinPymt = Amount(e.paid[PartPrincipal], u"Principal"_s);
    r.ltFeePymt = Amount(e.paid[PartLateFee], u"Late Fees"_s);
    r.otherPymt = Amount(e.paid[PartOther], u"Other"_s);
    r.escroPmt = Amount(e.paid[PartEscrow], u"Escrow"_s);
    r.nextDue = DateTyped(e.billing.nextDue, u"Next Pymt. Due"_s);
    r.lastDue = DateTyped(e.billing.lastDue, u"Oldest Pymt. Due"_s);
    // "N/A" and other texts that are no amount count 0.00, as they always have.
    r.schdBal = {Cents::Of(rt::ParseNumber(e.billing.schdBal.trimmed()).value_or(0.0)), u"Scheduled Prin Bal"_s};
    r.billAmt = Amount(e.billAmt, u"Total amount of billed payment"_s);
    r.perPymt = Amount(e.perPymt, QString());
    r.insEscro = Amount(e.insEscro, QString());
    r.taxEscro = Amount(e.taxEscro, QString());
    r.othEscro = Amount(e.othEscro, QString());
    r.totEscro = Amount(e.totEscro, QString());
    r.intOnly = e.intOnly;
    r.inclInt = e.inclInt;
    r.chgLtFees = e.chgLtFees;
    r.chosenBills = ReadChosenBills(e.chosenBills);
    return r;
}

} // namespace

bool Corvane::RenewLoan(const RenewalEntries& e)
{
    TraceGuard trace("Corvane!Sub RenewLoan");
    const session::RenewalEntry entry = TypedRenewal(e);
    session::RenewalController renewals(Session(), Db());
    const QDate oldMaturity = Session().billing ? Session().billing->matyDate : QDate();
    const RecordBuffer billingBefore = BInfRec;
    // The posting may set the book's posting year; undone, the file has none.
    const int postYearBefore = Session().CurrPostYr;

    const auto endRun = [&] {
        forms::SetTag(fraBillsDue, QString());
        forms::SetTag(vseCBillDue, QString());
        Book().RecMode = RecModeView;
    };
    const auto notSaved = [&](const QString& why) {
        forms::MsgBox(u"Nothing of the Loan Renewal was saved: the Transactions, the Customer record, the Outstanding "
                      u"Bills and the Billing Information are as they were before."_s +
                          (why.isEmpty() ? QString() : u"\n\n"_s + why),
                      forms::vbExclamation, u"Data was not saved..."_s);
    };

    const std::variant<session::Refusal, session::PaymentEntry> payment = renewals.Payment(entry, rt::Now());
    if (const auto* refusal = std::get_if<session::Refusal>(&payment)) {
        endRun();
        notSaved(refusal->message);
        return false;
    }
    const session::PaymentEntry& paid = std::get<session::PaymentEntry>(payment);

    std::optional<dao::Transaction> tx;
    try {
        tx.emplace(Db());
    } catch (const dao::Error& err) {
        notSaved(u"Error #"_s + QString::number(err.Number()) + u" - "_s + err.Description());
        return false;
    }
    const auto abandon = [&] {
        tx.reset(); // rolls back
        Session().CurrPostYr = postYearBefore;
        BInfRec = billingBefore;
        endRun();
        ReloadAccountShown();
    };

    // ---- The renewal posting, a new transaction that pays bills as any does ------------------
    Book().RecMode = RecModeAdd;
    PopTran(0);
    PopBillInfo(9);
    session::TransactionController transactions(Session(), Db());
    std::variant<session::Refusal, engine::LinkSave> prepared;
    try {
        prepared = transactions.Prepare(paid, std::nullopt, rt::Now());
    } catch (const dao::Error& err) {
        abandon();
        notSaved(u"Error #"_s + QString::number(err.Number()) + u" - "_s + err.Description());
        return false;
    }
    if (const auto* refusal = std::get_if<session::Refusal>(&prepared)) {
        abandon();
        notSaved(refusal->message);
        return false;
    }
    int result = 0;
    Cal(saveAdd, std::get<engine::LinkSave>(prepared), paid, result);
    if (result != 0) {
        // The posting has said what failed; its own part is already undone.
        abandon();
        return false;
    }
    TranRec.CopyWorkingToSaved();

    // ---- The old maturity's bill and the dues left -------------------------------------------
    const engine::LoanRenewal renewal = renewals.Terms(entry, oldMaturity);
    for (;;) {
        const engine::WriteOutcome out = engine::Renew(Db(), renewal);
        if (out.written) {
            out.billing->IntoRow(BInfRec.Working());
            Session().billing = out.billing;
            try {
                StampTableDate(col::STATS::BillTabl);
                dcBillOut->Refresh();
            } catch (const dao::Error& err) {
                CrvnBas::TraceCaught(QStringLiteral("RenewLoan"), err);
            }
            break;
        }
        const int answer = forms::MsgBox(
            u"Update to Billing Information record not saved!  Investigate error shown below and click Retry or make "
            u"necessary manual edits to this Billing Info record."_s +
                u"\r\n\r\nError #"_s + QString::number(out.error) + u" - "_s + dao::Error::Message(out.error),
            forms::vbRetryCancel | forms::vbExclamation, u"Error saving update..."_s);
        if (answer != forms::vbRetry) {
            abandon();
            notSaved(QString());
            return false;
        }
    }

    try {
        tx->Commit();
    } catch (const dao::Error& err) {
        abandon();
        notSaved(u"Error #"_s + QString::number(err.Number()) + u" - "_s + err.Description());
        return false;
    }
    BInfRec.CopyWorkingToSaved();
    Book().BInfChanged = false;
    endRun();
    ReloadAccountShown();
    txtBInfo(B::LastDue)->setText(DateText(BInfRec.Working().value(B::LastDue)));
    return true;
}

// ---- The run from the Bills Due panel -----------------------------------------------------------

void Corvane::txtvseCBillDue_Click()
{
    TraceGuard trace("Corvane!Sub txtvseCBillDue_Click");
    if (Populating || Book().RecMode != RecModeView)
        return;
    if (SkipEvent) {
        SkipEvent = false;
        return;
    }
    const QVariantList& billing = BInfRec.Working();
    const QDate maturity = rt::DateValue(billing.value(B::MatyDate));
    const QDate nextDue = rt::DateValue(billing.value(B::NextDue));
    if (!maturity.isValid() || !nextDue.isValid() || nextDue < maturity)
        return;
    if (forms::MsgBox(u"NOTE:  If a rate change will be effective with this renewal you will need to enter a blank "
                      u"Transaction using the renewal's effective date AFTER completing the Loan Renewal Form that "
                      u"will appear."_s +
                          u"\r\n\r\nDo you want to renew this loan (extend the maturity date)?  [Existing Maturity "
                          u"Date = "_s +
                          rt::Format(maturity, u"mm/dd/yyyy") + u"]"_s,
                      forms::vbYesNo | forms::vbQuestion, u"Please confirm action..."_s) != forms::vbYes)
        return;

    forms::SetTag(this, QString());
    forms::SetTag(fraBillsDue, QString());
    setEnabled(false);
    // Every way out of the run gives the window back.
    struct Enable {
        QWidget* w;
        ~Enable() { w->setEnabled(true); }
    } enable{this};

    // The window starts from the account, its billing terms and bills as the
    // file holds them, Next Due the next regular due date.
    std::optional<session::RenewalStart> start;
    try {
        start = session::RenewalController(Session(), Db()).Start(rt::Today());
    } catch (const dao::Error& err) {
        CrvnBas::TraceCaught(QStringLiteral("txtvseCBillDue_Click"), err);
    }
    if (!start)
        return;
    const RenewalLoadInfo info = RenewalInfo(*start);
    frmRenewal window(info, this);
    forms::ShowModal(window);
    if (forms::Tag(&window) != u"OKAY"_s) {
        Book().RecMode = RecModeView;
        update();
        return;
    }

    bool renewed = false;
    {
        forms::WaitCursor hourglass;
        HoldIt::Guard unload;
        HoldIt& wait = HoldIt::Form();
        wait.SetMessage(u"Processing Loan Renewal for Account "_s + info.acctNum + u"\r\n\r\nDO NOT INTERRUPT!"_s);
        wait.HideBar();
        wait.ShowOn(this);
        renewed = RenewLoan(window.Entries());
    }
    setEnabled(true);
    if (!renewed)
        return;
    vsIndexTab1->setCurrentIndex(accounts::TabTranDetail);
    forms::MsgBox(u"Your Loan Renewal data has been saved..."_s +
                      u"\r\n\r\nPlease review the current Billing Info data and make any changes or corrections, if "
                      u"necessary."_s,
                  forms::vbInformation, u"Renewal complete!"_s);
}

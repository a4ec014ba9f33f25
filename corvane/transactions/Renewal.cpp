// The renewal run: the renewal window gathers the entry, the renewal
// controller makes it one write of the engine (the payment posted as any new
// transaction, so it pays bills as any payment does; the old maturity's bill
// dropped and the billing row's new terms with its dues re-summed; the
// stamps), and the window shows the answer and repaints from the session. A
// failure anywhere leaves the file as it was.
#include "corvane/transactions/TranTabs.h"

#include "corvane/dialogs/TabStrip.h"
#include "corvane/session/AccountSession.h"
#include "corvane/transactions/TranTabHost.h"

#include "corvane/app/AppState.h"
#include "corvane/app/Start.h"
#include "corvane/app/Trace.h"
#include "corvane/billing/BillingText.h"
#include "corvane/dialogs/HoldIt.h"
#include "corvane/engine/Accrual.h"
#include "corvane/engine/DueDates.h"
#include "corvane/engine/WriteService.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/Records.h"
#include "corvane/session/RenewalController.h"
#include "corvane/settings/Prefs.h"
#include "corvane/transactions/Renewal.h"
#include "corvane/transactions/frmRenewal.h"

#include "platform/dao/Error.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QTabWidget>

#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
using namespace transactions;

namespace {

// The renewal window's starting values, from the records.
RenewalLoadInfo RenewalInfo(const session::RenewalStart& start)
{
    const Account& a = start.account;
    const BillingRow& b = start.billing;
    RenewalLoadInfo info;
    info.acctNum = a.acctNum.trimmed();
    info.acctName = a.acctName;
    info.maturity = b.matyDate;
    for (const Bill& bill : start.bills)
        info.bills.push_back(Outstanding(bill));
    info.read = start.bills;
    info.billingRead = start.billing;
    info.finalBill = start.finalBill;
    info.billFreq = b.billFreq;
    info.dueDay = b.dueDate;
    info.lastUpdt = a.lastUpdt;
    info.accrued = a.unpdInt;
    info.currBal = a.currBal;
    info.otherDue = a.otherDue;
    info.escrowAccount = a.escrowAC;
    info.lateFeesOn = Prefs.LateFeesOn;
    info.toolTips = App.ToolTipsShown;
    const int freq = std::clamp(b.billFreq, 0, int(std::size(engine::kFrequencies)) - 1);
    info.freqText = QString::fromLatin1(engine::kFrequencies[freq].text);
    for (const engine::DueItem& item : engine::DueDayItems(engine::KindOf(engine::FreqCode(freq))))
        if (item.code == b.dueDate)
            info.dueDayText = item.text;
    info.perPymt = b.perPymt;
    info.insEscro = b.insEscro;
    info.taxEscro = b.taxEscro;
    info.othEscro = b.othEscro;
    info.nextDue = start.nextDue;
    info.lastDue = b.lastDue;
    info.intOnly = b.intOnly;
    info.inclInt = b.inclInt;
    info.chgLtFees = b.chgLtFees;
    info.today = rt::Today();
    return info;
}

// The question a write that failed on `stage` asks before Retry or Cancel,
// naming the record it failed on; empty where writing again cannot help.
QString RetryLead(engine::WriteStage stage)
{
    using engine::WriteStage;
    switch (stage) {
    case WriteStage::Account:
        return u"Updates to Customer record not saved!  Investigate error shown and click Retry or make necessary "
               u"manual edits to this Customer record."_s;
    case WriteStage::Bill:
    case WriteStage::Delete:
        return u"Update(s) to Bills Outstanding record not saved!  Investigate error shown and click Retry or make "
               u"necessary manual edits to this Outstanding Bill record."_s;
    case WriteStage::Billing:
        return u"Update to Billing Information record not saved!  Investigate error shown below and click Retry or "
               u"make necessary manual edits to this Billing Info record."_s;
    default:
        return QString();
    }
}

QString ErrorText(int number, const QString& description)
{
    return u"Error #"_s + QString::number(number) + u" - "_s + description;
}

QString ErrorText(const engine::WriteOutcome& out)
{
    return ErrorText(out.error, out.stage == engine::WriteStage::Accrual ? engine::AccrualErrorText(int16_t(out.error))
                                : out.description.isEmpty()               ? dao::Error::Message(out.error)
                                                                          : out.description);
}

} // namespace

bool TranTabs::RenewLoan(const session::RenewalEntry& entry)
{
    TraceGuard trace("Corvane!Sub RenewLoan");
    const auto endRun = [&] {
        forms::SetTag(host_.BillsDuePanel(), QString());
        Book().RecMode = RecModeView;
    };
    // Nothing was written: the session and the tabs still show the file.
    const auto notSaved = [&](const QString& why) {
        endRun();
        forms::MsgBox(u"Nothing of the Loan Renewal was saved: the Transactions, the Customer record, the Outstanding "
                      u"Bills and the Billing Information are as they were before."_s +
                          (why.isEmpty() ? QString() : u"\n\n"_s + why),
                      forms::vbExclamation, u"Data was not saved..."_s);
        return false;
    };

    session::RenewalController renewals(Session(), Db());
    std::variant<session::Refusal, session::RenewalRequest> prepared;
    try {
        prepared = renewals.Prepare(entry, rt::Now());
    } catch (const dao::Error& err) {
        return notSaved(ErrorText(int(err.Number()), err.Description()));
    }
    if (const auto* refusal = std::get_if<session::Refusal>(&prepared))
        return notSaved(refusal->message);
    session::RenewalRequest& request = std::get<session::RenewalRequest>(prepared);

    // The payment's pass over the bills, planned as every payment's is, with
    // its questions; a failure there has been said.
    QString note;
    int planned = 0;
    if (!PostToBills(request.payment, request.paid, note, planned))
        return notSaved(QString());

    for (;;) {
        const engine::WriteOutcome out = renewals.Save(request);
        if (out.written)
            break;
        // Another writer changed what the renewal was entered over: a
        // refusal, said as such, not an error.
        if (out.stage == engine::WriteStage::Changed)
            return notSaved(out.description);
        const QString lead = RetryLead(out.stage);
        if (lead.isEmpty())
            return notSaved(ErrorText(out));
        if (forms::MsgBox(lead + u"\r\n\r\n"_s + ErrorText(out), forms::vbRetryCancel | forms::vbExclamation,
                          u"Error saving update..."_s) != forms::vbRetry)
            return notSaved(QString());
    }

    // The tabs show the account as the session now holds it; the list shows
    // the account's row as the renewal left it.
    Book().BInfChanged = false;
    endRun();
    host_.RereadAccountList();
    if (!note.isEmpty())
        forms::MsgBox(note, forms::vbInformation, u"MESSAGE"_s);
    return true;
}

// ---- The run from the Bills Due panel -----------------------------------------------------------

void TranTabs::txtvseCBillDue_Click()
{
    TraceGuard trace("Corvane!Sub txtvseCBillDue_Click");
    if (host_.Populating() || Book().RecMode != RecModeView)
        return;
    if (host_.TakeSkipEvent())
        return;
    // A matured loan, as the session holds its billing row.
    const std::optional<BillingRow>& billing = Session().billing;
    const QDate maturity = billing ? billing->matyDate : QDate();
    const QDate nextDue = billing ? billing->nextDue : QDate();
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

    forms::SetTag(detailTab_->window(), QString());
    detailTab_->window()->setEnabled(false);
    // Every way out of the run gives the window back.
    struct Enable {
        QWidget* w;
        ~Enable() { w->setEnabled(true); }
    } enable{detailTab_->window()};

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
    frmRenewal window(info, detailTab_->window());
    forms::ShowModal(window);
    if (forms::Tag(&window) != u"OKAY"_s) {
        Book().RecMode = RecModeView;
        detailTab_->window()->update();
        return;
    }

    bool renewed = false;
    {
        forms::WaitCursor hourglass;
        HoldIt::Guard unload;
        HoldIt& wait = HoldIt::Form();
        wait.SetMessage(u"Processing Loan Renewal for Account "_s + info.acctNum + u"\r\n\r\nDO NOT INTERRUPT!"_s);
        wait.HideBar();
        wait.ShowOn(detailTab_->window());
        renewed = RenewLoan(window.Entries());
    }
    detailTab_->window()->setEnabled(true);
    if (!renewed)
        return;
    host_.SelectTab(tabstrip::TabTranDetail);
    forms::MsgBox(u"Your Loan Renewal data has been saved..."_s +
                      u"\r\n\r\nPlease review the current Billing Info data and make any changes or corrections, if "
                      u"necessary."_s,
                  forms::vbInformation, u"Renewal complete!"_s);
}

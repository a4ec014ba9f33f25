// The renewal run: the renewal posting goes through the ordinary Save of a new
// transaction (so it pays bills as any payment does), then the old maturity's
// bill is dropped and the billing dues re-summed. All of it is one database
// transaction: a failure anywhere leaves the file as it was.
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

#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
using namespace transactions;
namespace T = CrvnBas::col::LNTRAN;
namespace B = CrvnBas::col::BILLING;
namespace O = CrvnBas::col::BILLSOUT;
namespace C = CrvnBas::col::LNCUST;

namespace {

constexpr int kPaymentColumn[PartCount] = {T::IntPymt, T::PrinPymt, T::LtFeePymt, T::OtherPymt, T::EscroPmt};

using rt::Standard;

QString DateText(const QVariant& v)
{
    const QDate d = rt::DateValue(v);
    return d.isValid() ? rt::Format(d, u"mm/dd/yyyy") : QString();
}

} // namespace

bool Corvane::RenewLoan(const RenewalEntries& e)
{
    TraceGuard trace("Corvane!Sub RenewLoan");
    const QString acct = Book().CurAcctNum.trimmed();
    const QDate oldMaturity = rt::DateValue(BInfRec.Working().value(B::MatyDate));
    const RecordBuffer billingBefore = BInfRec;
    // The posting may set the book's posting year; undone, the file has none.
    const int postYearBefore = Book().CurrPostYr;

    // The renewal mark and the bills hand-over live only while the run does.
    const auto endRun = [&] {
        forms::SetTag(fraBillsDue, QString());
        forms::SetTag(vseCBillDue, QString());
        RenewalInProgress = nullptr;
        Book().RecMode = RecModeView;
    };
    const auto notSaved = [&](const QString& why) {
        forms::MsgBox(u"Nothing of the Loan Renewal was saved: the Transactions, the Customer record, the Outstanding "
                      u"Bills and the Billing Information are as they were before."_s +
                          (why.isEmpty() ? QString() : u"\n\n"_s + why),
                      forms::vbExclamation, u"Data was not saved..."_s);
    };

    std::optional<dao::Transaction> tx;
    try {
        tx.emplace(Db());
    } catch (const dao::Error& err) {
        notSaved(u"Error #"_s + QString::number(err.Number()) + u" - "_s + err.Description());
        return false;
    }
    const auto abandon = [&] {
        tx.reset(); // rolls back
        Book().CurrPostYr = postYearBefore;
        BInfRec = billingBefore;
        endRun();
        ReloadAccountShown();
    };

    // ---- The renewal posting, as a new transaction of the detail tab ---------------------------
    Book().RecMode = RecModeAdd;
    PopTran(0);
    PopBillInfo(9);
    BillAmounts paid = e.paid;
    if (!chkEscAcct->isChecked())
        paid[PartEscrow] = 0;
    QVariantList& t = TranRec.Working();
    const bool wasPopulating = Populating;
    Populating = true;
    t[T::TranDate] = e.effective;
    txtTran(T::TranDate)->setText(rt::Format(e.effective, u"mm/dd/yyyy"));
    for (int k = 0; k < PartCount; ++k) {
        t[kPaymentColumn[k]] = rt::RoundCents(paid[k]);
        txtTran(kPaymentColumn[k])->setText(Standard(paid[k]));
    }
    t[T::TranDescr] = RenewalDescription(oldMaturity);
    txtTran(T::TranDescr)->setText(t[T::TranDescr].toString());
    const QDateTime now = rt::Now();
    t[T::PostDate] = rt::Format(now, u"mm/dd/yyyy hh:nn:ss");
    txtTran(T::PostDate)->setText(rt::Format(now, u"mm/dd/yyyy"));
    Populating = wasPopulating;
    lblTotTrAmt->setText(u"Total amount of payments = "_s + Standard(Sum(paid)));
    CalcAccr();

    // ---- The billing row's new maturity and terms, taken by the posting ----------------------
    forms::SetTag(vseCBillDue, u"|RENEWAL"_s);
    RenewalInProgress = &e;
    BInfRec.Working() = BillingForRenewal(BInfRec.Working(), e);
    forms::SetTag(fraBillsDue, e.chosenBills);

    int result = 0;
    SaveTran(saveAdd, result);
    if (result != 0) {
        // The Save has said what failed; its own part is already undone.
        abandon();
        return false;
    }

    // ---- The old maturity's bill and the dues left -------------------------------------------
    engine::LoanRenewal renewal;
    renewal.acctNum = acct;
    renewal.oldMaturity = oldMaturity;
    renewal.terms = BillingRow::FromRow(BillingForRenewal(BInfRec.Working(), e));
    for (;;) {
        const engine::WriteOutcome out = engine::Renew(Db(), renewal);
        if (out.written) {
            out.billing->IntoRow(BInfRec.Working());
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

    // The window starts from the account and its billing as the tabs show them.
    const auto shown = [this](int col, const QVariant& fallback) {
        QLineEdit* box = txtCust.at(col);
        return box != nullptr && !box->text().trimmed().isEmpty()
                   ? box->text()
                   : billing::Standard(engine::AmountValue(fallback));
    };
    const QVariantList& cust = CustRec.Working();
    RenewalLoadInfo info;
    info.acctNum = Book().CurAcctNum.trimmed();
    info.acctName = cust.value(C::AcctName).toString();
    info.maturity = maturity;
    try {
        info.bills = BillsShown();
    } catch (const dao::Error&) {
        // An unreadable list shows nothing billed.
    }
    info.lastUpdt = rt::DateValue(cust.value(C::LastUpdt));
    info.accruedText = shown(C::UnpdInt, cust.value(C::UnpdInt));
    info.currBalText = shown(C::CurrBal, cust.value(C::CurrBal));
    info.otherDueText = shown(C::OtherDue, cust.value(C::OtherDue));
    info.escrowAccount = chkEscAcct->isChecked();
    info.lateFeesOn = Prefs.LateFeesOn;
    info.toolTips = App.ToolTipsShown;
    info.freqText = cboFreq->currentText();
    info.dueDayText = cboDueDt->currentText();
    info.billAmt = txtBInfo(B::BillAmt)->text();
    info.perPymt = txtBInfo(B::PerPymt)->text();
    info.insEscro = txtBInfo(B::InsEscro)->text();
    info.taxEscro = txtBInfo(B::TaxEscro)->text();
    info.othEscro = txtBInfo(B::OthEscro)->text();
    info.totEscro = txtBInfo(B::TotEscro)->text();
    info.nextDue = txtBInfo(B::NextDue)->text();
    info.lastDue = txtBInfo(B::LastDue)->text();
    info.intOnly = chkIntOnly->isChecked();
    info.inclInt = chkInclInt->isChecked();
    info.chgLtFees = chkChgLtFees->isChecked();
    info.today = rt::Today();

    // Next Due cut back to the maturity date: the next regular due date is
    // estimated from the due day, as if the loan had no maturity.
    const QDate nextShown = rt::DateValue(txtBInfo(B::NextDue)->text());
    if (cboDueDt->currentIndex() >= 0 && nextShown.isValid() && cboDueDt->currentData().toInt() != nextShown.day()) {
        QLineEdit* fields[] = {txtBInfo(B::MatyDate), txtBInfo(B::NextDue), txtBInfo(B::LastDue)};
        QString kept[3];
        const bool was = Populating;
        Populating = true;
        for (int i = 0; i < 3; ++i)
            kept[i] = fields[i]->text();
        fields[0]->setText(QString());
        Populating = was;
        forms::SetTag(vseBills[2], billing::kEstimated);
        ComputeDueDt(u"DAY"_s);
        forms::SetTag(vseBills[2], QString());
        QDate estimate = rt::DateValue(fields[1]->text());
        // Re-aligned within its month the date can fall on or before the due
        // date already reached (the 15th before the 30th): the next regular
        // due date is then one period on.
        if (estimate.isValid() && estimate <= nextShown) {
            engine::DueDateInput in;
            in.freqCode = engine::FreqCode(cboFreq->currentIndex());
            in.dueCode = cboDueDt->currentData().toInt();
            in.dayMode = true;
            in.today = rt::Today();
            engine::DueDateState from;
            from.candidate = estimate;
            from.dueCode = in.dueCode;
            if (const auto next = engine::AdvanceDueDate(from, in))
                estimate = next->candidate;
        }
        info.nextDue = billing::DateText(estimate);
        Populating = true;
        for (int i = 0; i < 3; ++i)
            fields[i]->setText(kept[i]);
        Populating = was;
    }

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

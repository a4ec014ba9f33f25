// Paying outstanding bills with a new transaction: Bill Post fills the payment
// from the bills the user chooses, and posting works out the bills and the
// billing record after the payment, which the write service writes with the
// link and the account.
#include "corvane/transactions/TranTabs.h"

#include "corvane/transactions/TranTabHost.h"
#include "corvane/session/AccountSession.h"
#include "corvane/dialogs/TabStrip.h"

#include "controls/button/styledButton.h"
#include "corvane/app/Trace.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/records/RecordWriters.h"
#include "corvane/settings/Prefs.h"
#include "corvane/engine/Chain.h"
#include "corvane/engine/WriteService.h"
#include "corvane/session/TranController.h"
#include "corvane/records/Tables.h"
#include "corvane/transactions/frmPayBills.h"

#include "platform/dao/DataControl.h"
#include "platform/dao/Dialect.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
using namespace engine;
using namespace transactions;
namespace T = CrvnBas::col::LNTRAN;
namespace O = CrvnBas::col::BILLSOUT;
namespace B = CrvnBas::col::BILLING;

namespace {

// The payment fields of the detail tab, by part.
constexpr int kPaymentColumn[transactions::PartCount] = {T::IntPymt, T::PrinPymt, T::LtFeePymt, T::OtherPymt, T::EscroPmt};

} // namespace

void TranTabs::FillPayment(const std::array<Cents, transactions::PartCount>& amounts)
{
    QVariantList& t = draft_.Working();
    for (int k = 0; k < transactions::PartCount; ++k) {
        const int c = kPaymentColumn[k];
        txtTran(c)->setText(rt::Format(amounts[size_t(k)].Value(), u"Standard"));
        t[c] = amounts[size_t(k)].Value();
        if (engine::AmountValue(t[c]) != engine::AmountValue(draft_.Saved().value(c)))
            Book().EditChanged = true;
    }
    ShowPaymentTotal();
}

void TranTabs::cmdBT_GotFocus()
{
    if (Book().RecMode == RecModeAdd)
        host_.SetStatusText(forms::TagHelpText(forms::Tag(cmdBT)));
}

void TranTabs::cmdBT_Click()
{
    TraceGuard trace("Corvane!Sub cmdBT_Click");
    if (host_.FocusCtl() != nullptr)
        forms::RestoreFocus(host_.FocusCtl());
    ChosenBills.clear();

    // The chooser lists the account's bills as the file holds them; the
    // payment is summed from the same bills.
    session::TransactionController transactions(Session(), Db());
    std::vector<Bill> bills;
    try {
        bills = transactions.OutstandingBills();
    } catch (const dao::Error&) {
        // An unreadable list offers no bill.
    }
    std::vector<OutstandingBill> listed;
    for (const Bill& b : bills)
        listed.push_back(Outstanding(b));
    const QDate today = rt::Today();
    const bool escrow = transactions.EscrowAccount();
    frmPayBills chooser(listed, today, escrow, detailTab_->window(), detailTab_);
    chooser.setWindowTitle(u"Outstanding bills for acct. "_s + Session().CurAcctNum.trimmed());
    forms::ShowModal(chooser);
    if (forms::Tag(&chooser) == u"CANCEL"_s) {
        detailTab_->window()->update();
        txtTran(T::IntPymt)->setFocus(Qt::OtherFocusReason);
        return;
    }

    // The bills are named by their ids: the payment pays these bills whatever
    // other bills come and go in the file before it is saved.
    const std::vector<long long> chosen = chooser.SelectedIds();
    for (const Bill& b : bills)
        if (std::find(chosen.begin(), chosen.end(), b.id) != chosen.end())
            ChosenBills.push_back(b);
    const session::ChosenBillsSum sums = session::SumChosenBills(bills, chosen, today, escrow);
    FillPayment({sums.intPymt, sums.prinPymt, sums.ltFeePymt, sums.otherPymt, sums.escroPmt});
    txtTran(T::TranDescr)->setText(BillPostDescription(sums.lastBillDate));
    CalcAccr();
    // The field left checks its entry first; the total shown is the bills' own.
    txtTran(T::TranRate)->setFocus(Qt::OtherFocusReason);
    lblTotTrAmt->setText(u"Total amount of payments = "_s + rt::Format(sums.total.Value(), u"Standard"));
}

bool TranTabs::PostToBills(LinkSave& request, const session::PaymentEntry& entry, QString& note, int& result)
{
    TraceGuard trace("Corvane!Sub PostToBills");
    session::TransactionController transactions(Session(), Db());
    session::BillSettings settings;
    settings.clearBelow = Cents::Of(Prefs.ClearBelowAmt);
    settings.deletePaid = Prefs.AutoDelPaidBills;
    settings.today = rt::Today();
    session::BillPaymentPlan plan;
    try {
        plan = transactions.PlanBillPayment(request, entry, settings, [](const EarlyPayment& e) {
            return forms::MsgBox(u"It appears that the Outstanding Bill for "_s + rt::Format(e.billDate, u"mm/dd/yyyy") +
                                     u" was paid earlier than the due date resulting in a negative "_s +
                                     u"interest accrual ["_s + rt::Format(e.intAccr.Value(), u"Standard") + u"]..."_s +
                                     u"\n\n"_s + u"Do you want to clear the remaining Interest Due amount "_s +
                                     u"of "_s + rt::Format(e.interestLeft.Value(), u"Standard") + u" and consider "_s +
                                     u"this bill paid in full? (All other amounts due on this Bill have been paid.)"_s,
                                 forms::vbYesNo | forms::vbQuestion, u"Clear remaining interest due?"_s) == forms::vbYes;
        });
    } catch (const dao::Error& e) {
        result = -3;
        forms::MsgBox(u"Update(s) to Bills Outstanding record not saved!  Investigate error shown and click Retry or "
                      u"make necessary manual edits to this Outstanding Bill record.\n\nError #"_s +
                          QString::number(e.Number()) + u" - "_s + e.Description(),
                      forms::vbOKOnly | forms::vbExclamation, u"Error in Customer update..."_s);
        return false;
    }
    if (plan.negativeAmounts)
        forms::MsgBox(u"NOTE: Negative amounts will NOT post to the Billing records!\n"
                      u"Please EDIT those records if necessary to reflect these changes."_s,
                      forms::vbInformation, u"Information"_s);
    note = plan.note;
    return true;
}

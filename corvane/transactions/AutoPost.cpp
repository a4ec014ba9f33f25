// Autopost splits one total payment into interest and principal on the
// detail tab; the receipt button hands the shown payment to the preview.
#include "corvane/transactions/TranTabs.h"

#include "corvane/transactions/TranTabHost.h"
#include "corvane/session/AccountSession.h"
#include "corvane/dialogs/TabStrip.h"

#include "controls/button/styledButton.h"
#include "corvane/app/Start.h"
#include "corvane/app/Trace.h"
#include "corvane/dialogs/HoldIt.h"
#include "corvane/preview/ReportRequest.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/engine/Chain.h"
#include "corvane/session/TranController.h"
#include "corvane/transactions/ChainAnswers.h"
#include "corvane/transactions/frmAutoPost.h"

#include "platform/dao/DataControl.h"
#include "platform/forms/EntryRules.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <optional>
#include <variant>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
using namespace transactions;
namespace T = CrvnBas::col::LNTRAN;

void TranTabs::cmdPost_GotFocus()
{
    host_.SetStatusText(forms::TagHelpText(forms::Tag(cmdPost)));
}

void TranTabs::cmdPost_Click()
{
    TraceGuard trace("Corvane!Sub cmdPost_Click");
    if (Book().RecMode == RecModeView)
        return;
    if (host_.FocusCtl() != nullptr)
        forms::RestoreFocus(host_.FocusCtl());
    // A mouse press on Autopost leaves the box it came from unchecked: its
    // rule takes the typed text now, as leaving the box would, so that the
    // amount counts. A text it refuses stops here, naming the box.
    // Another box holding a text its rule refuses is named too: the starting
    // total would leave it out.
    const int left = txtTran.IndexOf(host_.FocusCtl());
    QLineEdit* refused = nullptr;
    if (std::ranges::find(kTranNumberBoxes, left) != std::end(kTranNumberBoxes) && !TakeTranField(left, cmdPost))
        refused = txtTran(left);
    else
        refused = forms::FirstRefusedEntry(detailTab_);
    if (refused != nullptr) {
        forms::MsgBox(u"The entry in \""_s + forms::FieldName(refused) +
                          u"\" is not valid and the payment was not split.\n\nCorrect it (or type it again) and "
                          u"click Autopost once more."_s,
                      forms::vbExclamation, u"AutoPost"_s);
        if (refused == host_.FocusCtl())
            forms::RestoreFocus(refused);
        else
            refused->setFocus(Qt::OtherFocusReason);
        refused->selectAll();
        return;
    }

    // The link entered: a new one, or the one shown while it is edited.
    std::optional<long long> index;
    if (Book().RecMode == RecModeEdit)
        index = ShownLinkId();
    session::TransactionController transactions(Session(), Db());
    std::optional<engine::ChainState> start;
    try {
        start = transactions.PaymentStart(index);
    } catch (const dao::Error&) {
    }

    // The dialog starts from the amounts the tab's boxes accepted.
    const session::PaymentEntry entry = TranEntry(index);
    frmAutoPost dialog(session::AmountsEntered(entry).Value(), detailTab_->window(), detailTab_);
    dialog.Label2->setText(u"This payment will be applied first to Interest Accrued/Unpaid (thru "_s +
                           (start ? rt::Format(start->lastUpdt, u"mm/dd/yyyy") : QString()) +
                           u", unless checkbox below is marked) and the balance (if any) as a Principal Payment."_s);
    forms::ShowModal(dialog);
    // Okay only closes the dialog over a total its box accepted; any other
    // way out is a Cancel.
    if (forms::Tag(&dialog) == u"CANCEL"_s || dialog.result() != QDialog::Accepted || !dialog.Total()) {
        detailTab_->window()->update();
        txtTran(T::IntPymt)->setFocus(Qt::OtherFocusReason);
        return;
    }

    const Cents total = *dialog.Total();
    std::variant<session::Refusal, engine::PaymentSplit> answer;
    try {
        answer = transactions.SplitPayment(entry, index, total, dialog.chkUseCurrAccr->isChecked());
    } catch (const dao::Error& e) {
        answer = session::Refusal{QString(), u"Error #"_s + QString::number(e.Number()) + u" - "_s + e.Description()};
    }
    if (const auto* refusal = std::get_if<session::Refusal>(&answer)) {
        forms::MsgBox(refusal->message, forms::vbExclamation, u"AutoPost"_s);
        return;
    }
    const engine::PaymentSplit& split = std::get<engine::PaymentSplit>(answer);

    FillPayment({split.interest, split.principal, Cents(), Cents(), Cents()});
    txtTran(T::TranDescr)->setText(u"Pymt rec'd"_s);
    CalcAccr();
    // The field left checks its entry first; the total shown is the one typed.
    txtTran(T::TranRate)->setFocus(Qt::OtherFocusReason);
    lblTotTrAmt->setText(u"Total amount of payments = "_s + rt::Format(total.Value(), u"Standard"));
}

void TranTabs::cmdPrtRecpt_GotFocus()
{
    if (cmdPrtRecpt->isVisible())
        host_.SetStatusText(forms::TagHelpText(forms::Tag(cmdPrtRecpt)));
}

void TranTabs::cmdPrtRecpt_Click()
{
    TraceGuard trace("Corvane!Sub cmdPrtRecpt_Click");
    if (Book().RecMode != RecModeView) {
        forms::Beep();
    } else {
        forms::WaitCursor hourglass;
        HoldIt::Guard unload;
        HoldIt& wait = HoldIt::Form();
        wait.SetMessage(u"\r\nSetting report parameters ..."_s);
        wait.StartBar(u"- - -"_s);
        wait.ShowOn(detailTab_->window());
        // The receipt is laid out from the shown transaction and account.
        preview::ReportRequest request;
        request.code = u"RECPT"_s;
        request.variant = u"RECPT"_s;
        request.rowCount = 1;
        request.acctNum = Session().CurAcctNum;
        request.acctName = Session().CurAcctName;
        try {
            if (const std::optional<long long> shown = ShownLinkId())
                for (const CrvnBas::Link& link : Session().Links(Db()))
                    if (link.id == *shown)
                        request.link = link;
        } catch (const dao::Error& e) {
            CrvnBas::TraceCaught(QStringLiteral("cmdPrtRecpt_Click"), e);
        }
        preview::ShowReport(request, detailTab_->window());
        detailTab_->window()->raise();
    }
    QWidget* back = host_.FocusCtl() != nullptr && host_.FocusCtl()->isVisible() && host_.FocusCtl()->isEnabled() ? host_.FocusCtl() : nullptr;
    if (back == nullptr)
        back = txtCust0(3);
    if (back != nullptr)
        back->setFocus(Qt::OtherFocusReason);
}

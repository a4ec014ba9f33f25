// The escrow switch of the account status tab ("Escrow payments apply to this
// Account"), which opens or closes every escrow field of the tabs, the button
// that shows the escrow activity window, and their connection to the handlers.
#include "corvane/accounts/AccountTabs.h"

#include "corvane/accounts/AccountTabHost.h"
#include "corvane/app/Trace.h"
#include "corvane/billing/BillingText.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/engine/Chain.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/session/AccountSession.h"
#include "corvane/session/AccountsController.h"
#include "corvane/transactions/frmEscrow.h"

#include "controls/button/styledButton.h"
#include "platform/dao/Database.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
namespace C = CrvnBas::col::LNCUST;
namespace B = CrvnBas::col::BILLING;

namespace accounts {

void AccountTabs::ConnectEscrowHandlers()
{
    forms::OnClick(chkEscAcct, this, &AccountTabs::chkEscAcct_Click);
    forms::OnGotFocus(chkEscAcct, this, &AccountTabs::chkEscAcct_GotFocus);
    forms::OnLostFocus(chkEscAcct, this, &AccountTabs::chkEscAcct_LostFocus);
    forms::OnKeyPress(chkEscAcct, this, &AccountTabs::chkEscAcct_KeyPress);
    forms::OnClick(cmdEscroBal, this, &AccountTabs::cmdEscroBal_Click);
    forms::OnGotFocus(cmdEscroBal, this, &AccountTabs::cmdEscroBal_GotFocus);
}

// ---- The escrow switch ------------------------------------------------------------------------

void AccountTabs::chkEscAcct_Click()
{
    TraceGuard trace("Corvane!Sub chkEscAcct_Click");
    if (host_.Populating() || host_.Opening())
        return;
    const bool on = chkEscAcct->isChecked();
    if (Book().RecMode == RecModeView) {
        const bool kept = cust_.Working().value(C::EscrowAC).toBool();
        if (on == kept)
            return; // a loader showing the account
        forms::Beep();
        // Qt publishes the clicked state once the Click handlers are done; a
        // box set back inside them would be taken as unchanged by the next click.
        QTimer::singleShot(0, chkEscAcct, [this, kept] {
            const bool was = host_.Populating();
            host_.SetPopulating(true);
            chkEscAcct->setChecked(kept);
            host_.SetPopulating(was);
        });
        host_.FocusAccountList();
        return;
    }

    // What the switch shows comes from the records (the account as the file
    // holds it, the billing row as loaded and edited on its tab), never from
    // other tabs' boxes.
    QVariantList& w = host_.BillingTabDraft().Working();
    std::optional<BillingRow> billingRow;
    if (!w.value(B::AcctNum).isNull())
        billingRow = BillingRow::FromRow(w);
    const std::optional<Account> saved = Book().RecMode == RecModeAdd ? std::nullopt : session_.account;
    const session::EscrowShown shown = session::AccountsController::Escrow(saved, billingRow, on);

    // ---- The account tabs --------------------------------------------------------------
    txtCustEscrowDue->setEnabled(on);
    txtCustEscrowDue->setText(on ? billing::Standard(shown.escroDue.value_or(Cents()).Value()) : u"n/a"_s);
    // An account without escrow keeps no escrow balance (the account's Save
    // stores none for "n/a"); switched on again it has the balance on file.
    QLineEdit* balance = txtCust(C::EscroBal);
    QVariantList& account = cust_.Working();
    const double kept = shown.escroBal.value_or(Cents()).Value();
    balance->setEnabled(on);
    balance->setReadOnly(!on);
    balance->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    balance->setText(on ? rt::Format(kept, u"Standard") : u"n/a"_s);
    if (engine::AmountValue(account.value(C::EscroBal)) != kept) {
        account[C::EscroBal] = kept;
        Book().EditChanged = true;
        CustPayoff();
    }
    cmdEscroBal->setEnabled(on);

    // ---- The transaction and bill tabs; total escrow and the bill amount, the
    // separate escrow amounts staying --------------------------------------------------------
    const double total = shown.totEscro.Value();
    const double bill = shown.billAmt.Value();
    host_.ShowEscrowSwitch(on, balance->text(), total, bill);
    if (engine::AmountValue(w.value(B::TotEscro)) != total)
        w[B::TotEscro] = total;
    if (engine::AmountValue(w.value(B::BillAmt)) != bill)
        w[B::BillAmt] = bill;
}

void AccountTabs::chkEscAcct_GotFocus()
{
    if (Book().RecMode == RecModeView) {
        host_.FocusAccountList();
        return;
    }
    host_.SetStatusText(forms::TagHelpText(forms::Tag(chkEscAcct)));
    EscAcctKept = chkEscAcct->isChecked();
    host_.SetFocusCtl(chkEscAcct);
}

void AccountTabs::chkEscAcct_LostFocus()
{
    TraceGuard trace("Corvane!Sub chkEscAcct_LostFocus");
    if (!FieldRuleRuns(chkEscAcct, false, false))
        return;
    const bool on = chkEscAcct->isChecked();
    if (on != cust_.Saved().value(C::EscrowAC).toBool())
        Book().EditChanged = true;
    cust_.Working()[C::EscrowAC] = on;
}

void AccountTabs::chkEscAcct_KeyPress(int& keyAscii)
{
    if (keyAscii == forms::key::Return) {
        keyAscii = 0;
        CrvnBas::SendTab();
    } else if (keyAscii == forms::key::Escape) {
        keyAscii = 0;
        chkEscAcct->setChecked(EscAcctKept);
        cust_.Working()[C::EscrowAC] = EscAcctKept;
    }
}

// ---- The escrow activity window -----------------------------------------------------------------

void AccountTabs::cmdEscroBal_Click()
{
    TraceGuard trace(*host_.Window(), "!Sub cmdEscroBal_Click");
    if (!db_.IsOpen())
        return;
    {
        frmEscrow window(db_, cust_.Working(), host_.Window());
        forms::ShowModal(window);
    }
    if (Book().RecMode != RecModeView && host_.FocusCtl() != nullptr)
        host_.FocusCtl()->setFocus();
    else
        host_.FocusAccountList();
}

void AccountTabs::cmdEscroBal_GotFocus()
{
    host_.SetStatusText(forms::Tag(cmdEscroBal).remove(u'|'));
}

} // namespace accounts

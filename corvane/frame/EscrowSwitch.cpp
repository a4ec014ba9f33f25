// The escrow switch of the account status tab ("Escrow payments apply to this
// Account"), which opens or closes every escrow field of the tabs, the button
// that shows the escrow activity window, and their connection to the handlers.
#include "corvane/frame/Corvane.h"

#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/accounts/AccountFieldRules.h"
#include "corvane/app/Trace.h"
#include "corvane/billing/BillingText.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/engine/Chain.h"
#include "corvane/session/AccountsController.h"
#include "corvane/transactions/frmEscrow.h"

#include "controls/button/styledButton.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
namespace C = CrvnBas::col::LNCUST;
namespace B = CrvnBas::col::BILLING;
namespace T = CrvnBas::col::LNTRAN;

namespace {

bool Opening(const Corvane& w)
{
    return forms::Tag(w.mnuFileOpen) == u"opening"_s;
}

} // namespace

void Corvane::ConnectEscrowHandlers()
{
    forms::OnClick(chkEscAcct, this, &Corvane::chkEscAcct_Click);
    forms::OnGotFocus(chkEscAcct, this, &Corvane::chkEscAcct_GotFocus);
    forms::OnLostFocus(chkEscAcct, this, &Corvane::chkEscAcct_LostFocus);
    forms::OnKeyPress(chkEscAcct, this, &Corvane::chkEscAcct_KeyPress);
    forms::OnClick(cmdEscroBal, this, &Corvane::cmdEscroBal_Click);
    forms::OnGotFocus(cmdEscroBal, this, &Corvane::cmdEscroBal_GotFocus);
}

// ---- The escrow switch ------------------------------------------------------------------------

void Corvane::chkEscAcct_Click()
{
    TraceGuard trace("Corvane!Sub chkEscAcct_Click");
    if (Populating || Opening(*this))
        return;
    const bool on = chkEscAcct->isChecked();
    if (Book().RecMode == RecModeView) {
        const bool kept = CustRec.Working().value(C::EscrowAC).toBool();
        if (on == kept)
            return; // a loader showing the account
        forms::Beep();
        TranTabs().PutBoxBack(chkEscAcct, kept ? Qt::Checked : Qt::Unchecked);
        dbgListing->setFocus();
        return;
    }

    // What the switch shows comes from the records (the account as the file
    // holds it, the billing row as loaded and edited on its tab), never from
    // other tabs' boxes.
    QVariantList& w = BInfRec.Working();
    std::optional<BillingRow> billingRow;
    if (!w.value(B::AcctNum).isNull())
        billingRow = BillingRow::FromRow(w);
    const std::optional<Account> saved = Book().RecMode == RecModeAdd ? std::nullopt : Session().account;
    const session::EscrowShown shown = session::AccountsController::Escrow(saved, billingRow, on);

    // ---- The account tabs --------------------------------------------------------------
    txtCustEscrowDue->setEnabled(on);
    txtCustEscrowDue->setText(on ? billing::Standard(shown.escroDue.value_or(Cents()).Value()) : u"n/a"_s);
    // An account without escrow keeps no escrow balance (the account's Save
    // stores none for "n/a"); switched on again it has the balance on file.
    QLineEdit* balance = txtCust(C::EscroBal);
    QVariantList& account = CustRec.Working();
    const double kept = shown.escroBal.value_or(Cents()).Value();
    balance->setEnabled(on);
    balance->setReadOnly(!on);
    balance->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    balance->setText(on ? rt::Format(kept, u"Standard") : u"n/a"_s);
    if (engine::AmountValue(account.value(C::EscroBal)) != kept) {
        account[C::EscroBal] = kept;
        Book().EditChanged = true;
        AccountTab().CustPayoff();
    }
    cmdEscroBal->setEnabled(on);

    // ---- The transaction and bill tabs --------------------------------------------------------
    TranTabs().txtTran(T::EscroPmt)->setEnabled(on);
    TranTabs().lblEscrowBal->setEnabled(on);
    TranTabs().lblEscrowBal->setText(balance->text());
    for (int c = B::InsEscro; c <= B::EscroDue; ++c)
        BillInfo().txtBInfo(c)->setEnabled(on);
    BillsOut().txtBOut(col::BILLSOUT::BillEscr)->setEnabled(on);

    // ---- Total escrow and the bill amount; the separate escrow amounts stay --------------------
    const double total = shown.totEscro.Value();
    const double bill = shown.billAmt.Value();
    BillInfo().txtBInfo(B::TotEscro)->setText(billing::Standard(total));
    BillInfo().txtBInfo(B::BillAmt)->setText(billing::Standard(bill));
    if (engine::AmountValue(w.value(B::TotEscro)) != total)
        w[B::TotEscro] = total;
    if (engine::AmountValue(w.value(B::BillAmt)) != bill)
        w[B::BillAmt] = bill;
}

void Corvane::chkEscAcct_GotFocus()
{
    if (Book().RecMode == RecModeView) {
        dbgListing->setFocus();
        return;
    }
    SetStatusText(forms::TagHelpText(forms::Tag(chkEscAcct)));
    EscAcctKept = chkEscAcct->isChecked();
    Modes().FocusCtl = chkEscAcct;
}

void Corvane::chkEscAcct_LostFocus()
{
    TraceGuard trace("Corvane!Sub chkEscAcct_LostFocus");
    if (!AccountTab().FieldRuleRuns(chkEscAcct, false, false))
        return;
    const bool on = chkEscAcct->isChecked();
    if (on != CustRec.Saved().value(C::EscrowAC).toBool())
        Book().EditChanged = true;
    CustRec.Working()[C::EscrowAC] = on;
}

void Corvane::chkEscAcct_KeyPress(int& keyAscii)
{
    if (keyAscii == forms::key::Return) {
        keyAscii = 0;
        CrvnBas::SendTab();
    } else if (keyAscii == forms::key::Escape) {
        keyAscii = 0;
        chkEscAcct->setChecked(EscAcctKept);
        CustRec.Working()[C::EscrowAC] = EscAcctKept;
    }
}

// ---- The escrow activity window -----------------------------------------------------------------

void Corvane::cmdEscroBal_Click()
{
    TraceGuard trace(*this, "!Sub cmdEscroBal_Click");
    if (!Db().IsOpen())
        return;
    {
        frmEscrow window(Db(), CustRec.Working(), this);
        forms::ShowModal(window);
    }
    if (Book().RecMode != RecModeView && Modes().FocusCtl != nullptr)
        Modes().FocusCtl->setFocus();
    else
        dbgListing->setFocus();
}

void Corvane::cmdEscroBal_GotFocus()
{
    SetStatusText(forms::Tag(cmdEscroBal).remove(u'|'));
}

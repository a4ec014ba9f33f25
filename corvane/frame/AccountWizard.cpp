// The wizard button of the Account Info tab: runs the New Account Wizard and
// takes over its entries, which the user then reviews and saves on the tabs.
#include "corvane/frame/Corvane.h"
#include "corvane/frame/WizardAdapter.h"

#include "corvane/accounts/frmWizNewAcct.h"
#include "corvane/app/Trace.h"
#include "corvane/records/RecordBuffers.h"

#include "controls/button/styledButton.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"

#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;

void Corvane::cmdWizard_Click()
{
    TraceGuard trace(*this, "!Sub cmdWizard_Click");
    forms::SetTag(AccountTab().cmdWizard, QString());
    // The field losing the focus to the wizard is not checked.
    FieldChanged = true;
    if (Modes().FocusCtl != nullptr)
        Modes().FocusCtl->setFocus();
    {
        WizardAdapter host(*this);
        frmWizNewAcct wizard(host);
        forms::ShowModal(wizard);
    }
    if (forms::Tag(AccountTab().cmdWizard) != u"|CANCEL"_s) {
        AccountTab().PopCust(2);
        Book().EditChanged = true;
    } else {
        raise();
        update();
        FieldChanged = true;
        forms::MsgBox(u"You can continue this account setup manually\r\nor click Cancel to return to the 'View' mode"_s,
                      forms::vbInformation, u"For your information..."_s);
    }
    forms::SetTag(AccountTab().cmdWizard, u"|Open the New Account Wizard to simplify an account setup"_s);
    raise();
    update();
    AccountTab().txtCust(col::LNCUST::AcctNum)->setFocus();
    FieldChanged = false;
}

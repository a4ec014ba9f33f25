// The Billing Info tab's wizard button: runs the New Billing Info Wizard while
// a new billing record is being added and takes its entries onto the tab. Its
// Tag tells the Save what else the wizard left: "|BOUT" bills to add, a
// trailing "CONT" the mailing address for the contact.
#include "corvane/frame/Corvane.h"

#include "corvane/app/Trace.h"
#include "corvane/billing/BillingText.h"
#include "corvane/billing/frmWizBillInfo.h"
#include "corvane/records/RecordBuffers.h"

#include "controls/button/styledButton.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;

namespace {
const QString kIdle = u"|Open the New Billing Info Wizard to simplify the billing setup"_s;
}

void Corvane::cmdWizardB_Click()
{
    TraceGuard trace("Corvane!Sub cmdWizardB_Click");
    forms::SetTag(cmdWizardB, QString());
    forms::SetTag(vseBills[2], QString());
    // The field losing the focus to the wizard is not checked.
    FieldChanged = true;
    if (FocusCtl != nullptr)
        FocusCtl->setFocus();
    bool existing = false;
    bool contact = false;
    {
        frmWizBillInfo wizard(*this);
        forms::ShowModal(wizard);
        existing = wizard.optNewExist(1)->isChecked();
        contact = wizard.chkUse4Contact->isChecked();
    }
    if (forms::Tag(cmdWizardB) != u"|CANCEL"_s) {
        forms::SetTag(cmdWizardB, existing ? u"|BOUT"_s : kIdle);
        PopBillInfo(2);
        forms::SetTag(vseBills[2], QString());
        Book().BInfChanged = true;
        Book().EditChanged = true;
        if (contact)
            forms::SetTag(cmdWizardB, forms::Tag(cmdWizardB) + u"CONT"_s);
    } else {
        forms::SetTag(cmdWizardB, kIdle);
        raise();
        update();
        FieldChanged = true;
        forms::MsgBox(u"You can continue this account setup manually\r\nor click Cancel to return to the 'View' mode"_s,
                      forms::vbInformation, u"For your information..."_s);
    }
    raise();
    update();
    txtBInfo(col::BILLING::BillName)->setFocus();
    FieldChanged = false;
}

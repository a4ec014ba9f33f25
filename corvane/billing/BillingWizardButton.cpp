// The Billing Info tab's wizard button: runs the New Billing Info Wizard while
// a new billing record is being added and takes its entries onto the tab. Its
// Tag tells the Save what else the wizard left: "|BOUT" bills to add, a
// trailing "CONT" the mailing address for the contact; the Save of a new
// billing record writes them with it.
#include "corvane/billing/BillInfoTab.h"

#include "corvane/app/Start.h"
#include "corvane/app/Trace.h"
#include "corvane/records/OpenBook.h"
#include "corvane/billing/BillingText.h"
#include "corvane/billing/TabHost.h"
#include "corvane/billing/BillsOutTab.h"
#include "corvane/billing/WizBillGrid.h"
#include "corvane/billing/frmWizBillInfo.h"
#include "corvane/dialogs/TabStrip.h"
#include "corvane/engine/WriteService.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/records/RecordWriters.h"
#include "corvane/session/AccountsController.h"
#include "corvane/settings/Prefs.h"
#include "corvane/session/AccountSession.h"
#include "corvane/session/BillingController.h"

#include "controls/button/styledButton.h"
#include "platform/dao/DataControl.h"
#include "platform/dao/Database.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
using namespace billing;

namespace {
const QString kIdle = u"|Open the New Billing Info Wizard to simplify the billing setup"_s;

} // namespace

void BillInfoTab::cmdWizardB_Click()
{
    TraceGuard trace("Corvane!Sub cmdWizardB_Click");
    QWidget* window = page_->window();
    forms::SetTag(cmdWizardB, QString());
    forms::SetTag(vseBills[2], QString());
    // The field losing the focus to the wizard is not checked.
    host_.MarkFieldChanged();
    if (QWidget* focus = host_.FocusCtl())
        focus->setFocus();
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
        if (contact) {
            forms::SetTag(cmdWizardB, forms::Tag(cmdWizardB) + u"CONT"_s);
            // The contact row the wizard's address goes over, as it stands now.
            WizContactRead.reset();
            try {
                const auto held = db_.ReadRows(u"SELECT * FROM CONTACT WHERE AcctNum = ?"_s,
                                               {NormalAcctNum(session_.CurAcctNum)});
                if (!held.empty())
                    WizContactRead = held.front();
            } catch (const dao::Error& e) {
                TraceCaught(QStringLiteral("cmdWizardB_Click"), e);
            }
        }
    } else {
        forms::SetTag(cmdWizardB, kIdle);
        window->raise();
        window->update();
        host_.MarkFieldChanged();
        forms::MsgBox(u"You can continue this account setup manually\r\nor click Cancel to return to the 'View' mode"_s,
                      forms::vbInformation, u"For your information..."_s);
    }
    window->raise();
    window->update();
    txtBInfo(col::BILLING::BillName)->setFocus();
    host_.FieldRefused();
}

// A new billing record with what the billing wizard handed over (its bills
// after "|BOUT", its mailing address for the contact after "CONT"), all in one
// database transaction: a failure of any part leaves nothing written and the
// entries on the tab, so the user can Save again.
void BillInfoTab::SaveBInfWithWizard(int& result)
{
    QWidget* wizard = cmdWizardB;
    const QString answer = forms::Tag(wizard);
    const bool bills = answer.startsWith(u"|BOUT"_s);
    const bool contact = answer.endsWith(u"CONT"_s);
    if (!bills && !contact) {
        SaveBInf(saveAdd, result);
        return;
    }
    // The wizard's list is read before anything is written: a text that is
    // no date or amount stops the save, named, rather than becoming 0.
    std::vector<CrvnBas::Bill> wizardBills;
    if (bills) {
        for (size_t i = 0; i < WizBills.size(); ++i) {
            const auto& row = WizBills[i];
            if (row[0].isNull() || !SameAcctNum(row[0], session_.CurAcctNum) || !wizbill::WillBeSaved(row))
                continue;
            const auto read = wizbill::BillOf(row, Prefs.PastDueDays);
            if (const auto* cell = std::get_if<wizbill::UnreadCell>(&read)) {
                forms::Beep();
                forms::MsgBox(u"Nothing was saved: Outstanding Bill "_s + QString::number(i + 1) +
                                  u" of the Billing Wizard has '"_s + cell->text + u"' as its "_s + cell->caption +
                                  u", which is not "_s + (cell->date ? u"a date"_s : u"an amount"_s) +
                                  u".\r\n\r\nPlease correct it in the Billing Wizard and Save again."_s,
                              forms::vbInformation, u"Data was not saved..."_s);
                wizard->setFocus();
                result = tabstrip::SaveResult::Refused;
                return;
            }
            wizardBills.push_back(std::get<CrvnBas::Bill>(read));
        }
    }
    const int postYear = session_.CurrPostYr;
    std::optional<dao::Transaction> tx;
    try {
        tx.emplace(db_);
    } catch (const dao::Error& e) {
        forms::MsgBox(u"Error #"_s + QString::number(e.Number()) + u" - "_s + e.Description(), forms::vbExclamation,
                      u"Data was not saved..."_s);
        result = int(e.Number());
        return;
    }
    const auto undo = [&] {
        tx.reset(); // rolls back
        session_.CurrPostYr = postYear;
        try {
            session_.LoadAccount(db_, session_.CurAcctNum.trimmed());
        } catch (const dao::Error&) {
            session_.ForgetAccount();
        }
        for (dao::DataControl* dc : {&dcBillInfo_, &billsOut_.BillsList()}) {
            try {
                dc->GetRecordset().Requery();
            } catch (const dao::Error&) {
            }
        }
        host_.RequeryContact();
    };
    SaveBInf(saveAdd, result);
    if (result != tabstrip::SaveResult::Saved) {
        undo();
        return;
    }
    QString failure;
    QString refusal;
    ContactDraft written;
    int error = WizardFollowUps(wizardBills, contact ? &written : nullptr, failure, refusal);
    if (error == 0) {
        try {
            tx->Commit();
        } catch (const dao::Error& e) {
            error = int(e.Number());
            failure = u"the Billing Info record"_s;
        }
    }
    if (error != 0 && !refusal.isEmpty()) {
        // Another writer changed the address, or deleted the account, since.
        undo();
        Book().BInfChanged = true;
        forms::MsgBox(refusal, forms::vbExclamation, u"Data was not saved..."_s);
        result = tabstrip::SaveResult::Refused;
        return;
    }
    if (error != 0) {
        undo();
        Book().BInfChanged = true;
        forms::Beep();
        forms::MsgBox(u"Nothing was saved: "_s + failure +
                          u" could not be saved ... the Billing Info record, its Outstanding Bills and the "
                          u"Contact Info are as they were before you clicked Save; your entries are still on the "
                          u"screen, please review them and Save again."_s,
                      forms::vbInformation, u"Error saving data"_s);
        result = error;
        return;
    }
    if (contact)
        host_.ShowContact(written);
    if (bills)
        WizBills.assign(1, {});
    forms::SetTag(wizard, u"|Open the New Billing Info Wizard to simplify the billing setup"_s);
}

// The billing wizard's bills (through the write service, each a savepoint)
// and, with `contact`, its mailing address into the account's contact row
// (left in `contact` as written), inside the caller's transaction. Returns 0 when all were written, else the engine's number of
// the last failure, with `failure` naming what was not written.
int BillInfoTab::WizardFollowUps(const std::vector<CrvnBas::Bill>& bills, ContactDraft* contact,
                                 QString& failure, QString& refusal)
{
    int result = 0;
    int failedBills = 0;
    session::BillingController controller(session_, db_);
    for (const engine::WriteOutcome& out : controller.AddWizardBills(bills, rt::Today())) {
        if (!out.written) {
            result = out.error != 0 ? out.error : -1;
            ++failedBills;
        }
    }
    bool contactFailed = false;
    if (contact) {
        // The wizard's mailing address over the contact row as it was read,
        // as the account's Save writes an edit of it: the account row as the
        // session holds it is not changed.
        const QString acct = NormalAcctNum(session_.CurAcctNum);
        QVariantList read(col::CONTACT::Count, QString());
        read[col::CONTACT::AcctNum] = acct;
        if (WizContactRead)
            read = *WizContactRead;
        QVariantList typed = read;
        for (int i = 0; i < int(WizContact.size()); ++i)
            typed[col::CONTACT::Addr1 + i] = WizContact[i];
        QVariantList row(col::LNCUST::Count);
        if (session_.account)
            session_.account->IntoRow(row);
        else
            row[col::LNCUST::AcctNum] = acct;
        const session::AccountEntry entry{
            .boxes = {},
            .contact = typed,
            .contactBoxes = {QString(), u"Address 1"_s, u"Address 2"_s, u"City, State, Zip Code"_s},
            .rowRead = CrvnBas::AsRead<QVariantList>::Of(row),
            .contactRead = WizContactRead ? CrvnBas::AsRead<QVariantList>::Of(read)
                                          : CrvnBas::AsRead<QVariantList>::NewRow(),
        };
        const auto answer = session::AccountsController(session_).Save(db_, entry, rt::Now());
        const auto& out = std::get<engine::AccountSaved>(answer); // no box to refuse
        if (out.written) {
            ContactDraft& c = *contact;
            c.Working() = typed;
            c.CopyWorkingToSaved();
        } else {
            result = out.error != 0 ? out.error : -1;
            contactFailed = true;
            if (out.stage == engine::WriteStage::Changed)
                refusal = out.description;
        }
    }
    if (failedBills > 0)
        failure = QString::number(failedBills) + (failedBills == 1 ? u" Outstanding Bill"_s : u" Outstanding Bills"_s);
    if (contactFailed)
        failure += (failure.isEmpty() ? QString() : u" and "_s) +
                   u"the Billing Info 'Mailing Information' for the Customer's 'Contact Info'"_s;
    return result;
}

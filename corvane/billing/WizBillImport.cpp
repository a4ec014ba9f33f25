// The billing wizard's import of an amortization file: choosing the file on
// step 0, reading it whole (AmortImport.h) and taking its values over into the
// wizard's fields. A file that cannot be read fills nothing.
#include "corvane/billing/frmWizBillInfo.h"

#include "corvane/app/AppState.h"
#include "corvane/billing/AmortImport.h"
#include "corvane/billing/BillingText.h"
#include "corvane/billing/BillInfoTab.h"
#include "corvane/billing/TabHost.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/settings/Prefs.h"

#include "controls/button/styledButton.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalBlocker>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
using namespace billing;
namespace B = CrvnBas::col::BILLING;
namespace C = CrvnBas::col::LNCUST;

namespace {

// The default data folder, else the program folder.
QString StartFolder()
{
    // A blank preference, or one naming a folder that no longer exists, falls through to the
    // program folder, so the dialog does not start from a missing directory.
    const QString dir = Prefs.DefDataDir.trimmed();
    if (!dir.isEmpty() && QFileInfo(dir).isDir())
        return dir;
    return App.AppDir;
}

} // namespace

// Only a file with the wrong suffix leads round the loop to a new choice. Cancelling, a missing
// file, a failed import and a finished one all leave it, and each of them ends with the focus on
// Next.
void frmWizBillInfo::cmdImport_Click()
{
    for (;;) {
        const QString path = forms::GetOpenFileName(u"Open"_s, StartFolder(),
                                                    u"Ferrowind Files (*.fwd);;All Files (*.*)"_s);
        if (path.isEmpty())
            break;
        const QFileInfo info(path);
        // suffix() is the text after the last dot and is compared in capitals: "loan.fwd" passes,
        // while "loan.fwd.bak" yields BAK and opens the dialog again. The "All Files" filter makes
        // this test necessary.
        if (info.suffix().toUpper() != u"FWD"_s) {
            forms::MsgBox(u"The selected file - "_s + info.fileName() +
                              u" - is not a Ferrowind (.fwd) file.  Please try again."_s,
                          forms::vbExclamation, u"Invalid File Type"_s);
            continue;
        }
        if (!FileExists(path)) {
            forms::MsgBox(u"Cannot find '"_s + path.toUpper() + u"'"_s, forms::vbExclamation,
                          u"UNABLE TO OPEN FILE"_s);
            break;
        }
        if (ImportFWDdata(path))
            forms::MsgBox(u"Data has been imported from the Ferrowind file...\r\n\r\n"
                          u"Please click the Next button, verify the accuracy of the imported data, "
                          u"and complete any remaining incomplete entries."_s,
                          forms::vbInformation, u"Import completed"_s);
        else
            forms::MsgBox(u"The requested data was not loaded."_s, forms::vbExclamation, u"Import failed..."_s);
        break;
    }
    cmdNext->setFocus();
}

// Does everything that can fail before the first field is written, so a false return leaves the
// wizard's entries as they were. Each failure tells its own reason here; cmdImport_Click then adds
// the general message.
bool frmWizBillInfo::ImportFWDdata(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // Returns false after showing the message, so a check can report and leave in one statement.
    const auto failed = [&](const QString& description) {
        forms::Beep();
        forms::MsgBox(u"Error loading "_s + name + u" ...\r\n"_s + description, forms::vbExclamation,
                      u"which ERROR"_s);
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(file.errorString());
    // Tested before reading, so that an oversized file is not loaded into memory first.
    if (file.size() > kMaxAmortFileBytes)
        return failed(u"The file is larger than 256 KB; an amortization file is only a few kilobytes."_s);
    // Reading stops one byte past the limit, which bounds the memory used even if the file grows
    // after the size test.
    const AmortRead read = ReadAmortFile(file.read(kMaxAmortFileBytes + 1));
    file.close();
    if (read.oldVersion) {
        forms::Beep();
        forms::MsgBox(u"Sorry ... only version 6 and higher of the Ferrowind files can be imported."_s,
                      forms::vbInformation, u"Unable to import data"_s);
        return false;
    }
    if (!read.file)
        return failed(read.error);
    const AmortFile& f = *read.file;
    // An unreadable first payment date is not a failure at this point. It becomes an invalid
    // QDate, and the date fields further down are then left untouched.
    const QDate first = rt::ParseDate(f.firstPayment).value_or(QDate());
    const std::optional<AmortSchedule> schedule = ScheduleOf(f.freqCode, first);
    if (!schedule)
        return failed(u"Unknown payment frequency."_s);

    QVariantList& w = draft_.Working();
    for (int i = 0; i < 4; ++i) {
        txtBInfo(B::BillName + i)->setText(f.mailing[i]);
        AssignEntries(B::BillName + i);
    }
    // Option 1 shows as checked, 2 as partially checked and any other value as unchecked, but only
    // 1 is stored as true in the draft.
    chkChgLtFees->setCheckState(f.lateFeeOption == 1   ? Qt::Checked
                                : f.lateFeeOption == 2 ? Qt::PartiallyChecked
                                                       : Qt::Unchecked);
    w[B::ChgLtFees] = f.lateFeeOption == 1;
    // The due code has to be in the draft before PopDueDates(1) runs, because that call looks the
    // due day up by the draft's code.
    w[B::DueDate] = schedule->dueCode;
    {
        const QSignalBlocker block(cboFreq);
        cboFreq->setCurrentIndex(schedule->freqIndex);
    }
    AssignEntries(B::BillFreq);
    // Comes after the new frequency is set, since the list of due days is built for the frequency
    // showing in cboFreq.
    PopDueDates(1);
    txtBInfo(B::PerPymt)->setText(Standard(f.payment));
    AssignEntries(B::PerPymt);
    // One date fills the next due boxes of steps 7 and 8 and the oldest due box, both on screen
    // and in the draft.
    if (first.isValid()) {
        const QString text = DateText(first);
        txtBInfo(B::NextDue)->setText(text);
        txtBInfo12->setText(text);
        txtBInfo(B::LastDue)->setText(text);
        w[B::NextDue] = text;
        w[B::LastDue] = text;
        // Marks the date as given, so that ComputeDueDt does not replace it with an estimate.
        NextDueEstimated = false;
    }
    // The scheduled balance comes from the account's current balance and not from the imported
    // file.
    ShowAmount(B::SchdBal, Balance());
    AssignEntries(B::SchdBal);
    // Summed from the file itself, because the boxes receive 0.00 when the account has no escrow;
    // without this sum the message below could not tell that amounts were dropped.
    const double fileEscrow = f.escrow[0] + f.escrow[1] + f.escrow[2];
    for (int i = 0; i < 3; ++i) {
        txtBInfo(B::InsEscro + i)->setText(Standard(EscrowAccount() ? f.escrow[i] : 0.0));
        AssignEntries(B::InsEscro + i);
    }
    if (!EscrowAccount() && fileEscrow > 0)
        forms::MsgBox(u"Your Ferrowind Amortization data included 'Escrow' payment amounts, "
                      u"but you did not activate the 'Escrow payments apply...' option "
                      u"on the customer's Account Status tab.\r\n\r\n"
                      u"These escrow amounts will be ignored for this Billing Info setup."_s,
                      forms::vbExclamation, u"Escrow amounts discarded..."_s);
    // The amounts as the checked reader took them into the draft.
    const double escrow = (rt::Cents::Of(w[B::InsEscro].toDouble()) + rt::Cents::Of(w[B::TaxEscro].toDouble()) +
                           rt::Cents::Of(w[B::OthEscro].toDouble()))
                              .Value();
    ShowAmount(B::TotEscro, escrow);
    w[B::TotEscro] = escrow;
    // The billed amount is the payment plus all escrow: a payment of 850.25 with escrows of 60.00,
    // 140.50 and 0.00 gives 200.50 of escrow and a bill of 1050.75.
    w[B::BillAmt] = rt::RoundCents(w[B::PerPymt].toDouble() + escrow);
    return true;
}

// The customized reports: the Customize Report dialog's menu items and the
// criteria they hand the producers.
#include "corvane/app/AppState.h"
#include "corvane/app/Trace.h"
#include "corvane/dialogs/HoldIt.h"
#include "corvane/records/OpenBook.h"
#include "corvane/reports/CustomCriteria.h"
#include "corvane/reports/ReportRun.h"
#include "corvane/reports/ReportsMenu.h"
#include "corvane/reports/frmCustomRept.h"
#include "platform/dao/Database.h"
#include "platform/dao/Error.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"

#include <QAction>
#include <QMenu>

using namespace Qt::StringLiterals;
using namespace CrvnBas;
using reports::ReportsMenu;

namespace {

// The column name at `position` of `table`; empty when there is none
// (the past-due report's age of delinquency, 99).
QString ColumnAt(dao::Database& db, const QString& table, int position)
{
    // A position outside the table is no error here, while BuildCustomCriteria throws for one; the
    // selection then has an empty sort column.
    const dao::FieldInfos fields = db.Fields(table);
    return position >= 0 && position < int(fields.size()) ? fields[size_t(position)].name : QString();
}

} // namespace

// Reads the rows and the sort choice of the current dialog and gives a selection only when at
// least one condition came out. Besides the result it leaves tags: the condition on the dialog,
// the readable text on mnuRept and, for the past-due family, the condition on mnuReptPDCustomize.
std::optional<reports::CustomSelection> ReportsMenu::CustomSQL(const QString& family)
{
    CrvnBas::TraceGuard trace([&] { return u"Corvane!Function CustomSQL("_s + family + u')'; });
    // Emptied before the first way out, so the condition of an earlier past-due run cannot outlive
    // a failed one.
    forms::SetTag(items_.mnuReptPDCustomize, QString());
    frmCustomRept* dialog = frmCustomRept::Current();
    if (dialog == nullptr || !Book().Data.db)
        return std::nullopt;
    dao::Database& db = *Book().Data.db;
    reports::CustomCriteria c;
    QString sortColumn;
    try {
        c = reports::BuildCustomCriteria(db, family, dialog->Rows());
        sortColumn =
            ColumnAt(db, family == reports::kFamilyInfo ? u"BILLING"_s : u"LNCUST"_s, dialog->SortPosition());
    } catch (const dao::Error& e) {
        forms::SetTag(items_.mnuRept, QString());
        reports::ReportFailed(e.Description());
        return std::nullopt;
    }
    // Tested before the condition, which may already hold the rows above the faulty one.
    if (!c.error.isEmpty()) {
        forms::SetTag(items_.mnuRept, QString());
        forms::MsgBox(c.error, forms::vbInformation, u"Unable to proceed..."_s);
        return std::nullopt;
    }
    if (family == reports::kFamilyPastDue)
        forms::SetTag(items_.mnuReptPDCustomize, c.where);
    if (c.where.isEmpty()) {
        forms::MsgBox(u"There is no valid (or insufficient) search criteria entered."_s, forms::vbInformation,
                      u"Unable to proceed..."_s);
        forms::SetTag(items_.mnuRept, QString());
        return std::nullopt;
    }
    // Overwrites the dialog's "GO", which RunCustomized has read by now. The tags hold the text
    // with its "?" marks; the values travel only in the selection.
    forms::SetTag(dialog, c.where);
    forms::SetTag(items_.mnuRept, c.readable);
    reports::CustomSelection sel;
    sel.where = c.where;
    sel.params = c.params;
    sel.criteria = c.readable;
    sel.sortColumn = sortColumn;
    sel.sortItem = dialog->SortText();
    return sel;
}

// The common course of the customized reports: guard, dialog, criteria, producer, then clearing
// the tags. The producer is a member function, called on this object while the dialog still
// exists.
void ReportsMenu::RunCustomized(const char* traceName, const QString& family, const QString& code,
                            ReportProducer producer, const std::function<bool()>& guard)
{
    CrvnBas::TraceGuard trace(traceName);
    // A given guard replaces the RecMode test altogether; without one, a mode other than
    // RecModeView beeps and ends here.
    if (guard) {
        if (!guard())
            return;
    } else if (Book().RecMode != RecModeView) {
        forms::Beep();
        return;
    }
    // Holds the family until CustomSQL puts the readable criteria in its place.
    forms::SetTag(items_.mnuRept, family);
    {
        frmCustomRept dialog(family, App.IniPath, frmCustomRept::MainWindowChoices(&Main()), &Main());
        // A dialog that already carries CANCEL after its construction is not shown, and the "GO"
        // test below then fails too.
        if (forms::Tag(&dialog) != u"CANCEL"_s)
            forms::ShowModal(dialog);
        if (forms::Tag(&dialog) == u"GO"_s) {
            Main().repaint();
            reports::ShowWait(&Main(), u"Processing selection criteria ..."_s);
            // CustomSQL finds the dialog through frmCustomRept::Current() and not by an argument,
            // so it has to run inside this block.
            if (const auto selection = CustomSQL(family)) {
                // The main window carries the code, such as LISTCUSTOM, while the producer runs;
                // with an empty code its tag is left alone both before and after.
                if (!code.isEmpty())
                    forms::SetTag(&Main(), code);
                forms::SetTag(items_.mnuReptBills, QString());
                (this->*producer)(u"custom"_s, *selection);
                forms::SetTag(items_.mnuReptBills, QString());
                if (!code.isEmpty())
                    forms::SetTag(&Main(), QString());
                if (family == reports::kFamilyInfo)
                    Main().raise();
                Main().setFocus();
            }
        }
    } // the dialog is unloaded here, after its report
    // Reached after a report, a cancelled dialog and refused criteria alike, so the wait window
    // shown above goes away even when CustomSQL gave no selection.
    HoldIt::Unload();
    Main().setEnabled(true);
    if (family == reports::kFamilyPastDue)
        Main().setFocus();
    forms::SetTag(items_.mnuRept, QString());
    forms::SetTag(items_.mnuReptPDCustomize, QString());
}

void ReportsMenu::ConnectCustomHandlers()
{
    forms::OnClick(items_.mnuReptListCustomize, [this] {
        RunCustomized("Corvane!Sub mnuReptListCustomize_Click", reports::kFamilyList, u"LISTCUSTOM"_s,
                      &ReportsMenu::ListPrint);
    });
    forms::OnClick(items_.mnuReptTrlCustomize, [this] {
        RunCustomized("Corvane!Sub mnuReptTrlCustomize_Click", reports::kFamilyTrial, u"TRIALCUSTOM"_s,
                      &ReportsMenu::TrialPrint);
    });
    forms::OnClick(items_.mnuReptBSumryCustomize, [this] {
        RunCustomized("Corvane!Sub mnuReptBSumryCustomize_Click", reports::kFamilyInfo, u"BINFCUSTOM"_s,
                      &ReportsMenu::InfoPrint);
    });
}

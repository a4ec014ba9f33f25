// The customized reports: the Customize Report dialog's menu items and the
// criteria they hand the producers.
#include "corvane/app/AppState.h"
#include "corvane/app/Trace.h"
#include "corvane/dialogs/HoldIt.h"
#include "corvane/frame/Corvane.h"
#include "corvane/records/OpenBook.h"
#include "corvane/reports/CustomCriteria.h"
#include "corvane/reports/ReportRun.h"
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

namespace {

// The column name at `position` of `table`; empty when there is none
// (the past-due report's age of delinquency, 99).
QString ColumnAt(dao::Database& db, const QString& table, int position)
{
    const dao::FieldInfos fields = db.Fields(table);
    return position >= 0 && position < int(fields.size()) ? fields[size_t(position)].name : QString();
}

} // namespace

std::optional<reports::CustomSelection> Corvane::CustomSQL(const QString& family)
{
    CrvnBas::TraceGuard trace([&] { return u"Corvane!Function CustomSQL("_s + family + u')'; });
    forms::SetTag(mnuReptPDCustomize, QString());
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
        forms::SetTag(mnuRept, QString());
        reports::ReportFailed(e.Description());
        return std::nullopt;
    }
    if (!c.error.isEmpty()) {
        forms::SetTag(mnuRept, QString());
        forms::MsgBox(c.error, forms::vbInformation, u"Unable to proceed..."_s);
        return std::nullopt;
    }
    if (family == reports::kFamilyPastDue)
        forms::SetTag(mnuReptPDCustomize, c.where);
    if (c.where.isEmpty()) {
        forms::MsgBox(u"There is no valid (or insufficient) search criteria entered."_s, forms::vbInformation,
                      u"Unable to proceed..."_s);
        forms::SetTag(mnuRept, QString());
        return std::nullopt;
    }
    forms::SetTag(dialog, c.where);
    forms::SetTag(mnuRept, c.readable);
    reports::CustomSelection sel;
    sel.where = c.where;
    sel.params = c.params;
    sel.criteria = c.readable;
    sel.sortColumn = sortColumn;
    sel.sortItem = dialog->SortText();
    return sel;
}

void Corvane::RunCustomized(const char* traceName, const QString& family, const QString& code,
                            ReportProducer producer, const std::function<bool()>& guard)
{
    CrvnBas::TraceGuard trace(traceName);
    if (guard) {
        if (!guard())
            return;
    } else if (Book().RecMode != RecModeView) {
        forms::Beep();
        return;
    }
    forms::SetTag(mnuRept, family);
    {
        frmCustomRept dialog(family, App.IniPath, frmCustomRept::MainWindowChoices(), this);
        if (forms::Tag(&dialog) != u"CANCEL"_s)
            forms::ShowModal(dialog);
        if (forms::Tag(&dialog) == u"GO"_s) {
            repaint();
            reports::ShowWait(this, u"Processing selection criteria ..."_s);
            if (const auto selection = CustomSQL(family)) {
                if (!code.isEmpty())
                    forms::SetTag(this, code);
                forms::SetTag(mnuReptBills, QString());
                (this->*producer)(u"custom"_s, *selection);
                forms::SetTag(mnuReptBills, QString());
                if (!code.isEmpty())
                    forms::SetTag(this, QString());
                if (family == reports::kFamilyInfo)
                    raise();
                setFocus();
            }
        }
    } // the dialog is unloaded here, after its report
    HoldIt::Unload();
    setEnabled(true);
    if (family == reports::kFamilyPastDue)
        setFocus();
    forms::SetTag(mnuRept, QString());
    forms::SetTag(mnuReptPDCustomize, QString());
}

void Corvane::ConnectCustomHandlers()
{
    forms::OnClick(mnuReptListCustomize, [this] {
        RunCustomized("Corvane!Sub mnuReptListCustomize_Click", reports::kFamilyList, u"LISTCUSTOM"_s,
                      &Corvane::ListPrint);
    });
    forms::OnClick(mnuReptTrlCustomize, [this] {
        RunCustomized("Corvane!Sub mnuReptTrlCustomize_Click", reports::kFamilyTrial, u"TRIALCUSTOM"_s,
                      &Corvane::TrialPrint);
    });
    forms::OnClick(mnuReptBSumryCustomize, [this] {
        RunCustomized("Corvane!Sub mnuReptBSumryCustomize_Click", reports::kFamilyInfo, u"BINFCUSTOM"_s,
                      &Corvane::InfoPrint);
    });
}

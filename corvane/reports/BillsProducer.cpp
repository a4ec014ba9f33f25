// The bills printed report (Reports menu, the bill run and the end of year)
// and the outstanding bills reports of the selected account and of all
// accounts: the run guard, the messages and the preview around the readers
// of BillsReports.h. The main window's data controls are never moved, so the
// billing tab stays on the bill it showed.
#include "corvane/app/AppState.h"
#include "corvane/app/Trace.h"
#include "corvane/records/OpenBook.h"
#include "corvane/reports/BillsReports.h"
#include "corvane/reports/ReportRun.h"
#include "corvane/reports/ReportsMenu.h"
#include "corvane/session/AccountSession.h"
#include "corvane/settings/Prefs.h"
#include "platform/dao/Database.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"

#include <QAction>
#include <QMenu>

using namespace Qt::StringLiterals;
using namespace CrvnBas;
using reports::ReportsMenu;

namespace {

const QString kUnable = u"Unable to proceed..."_s;
const QString kWaitCaption = u"- - -"_s;

void NothingToReport(const QString& text)
{
    forms::Beep();
    forms::MsgBox(text, forms::vbInformation, kUnable);
}

// A failure of the data file while the bills are read.
void ReadFailed(const dao::Error& e, const QString& what, const QString& title)
{
    forms::MsgBox(what + u"\r\n#"_s + QString::number(e.Number()) + u" - "_s + e.Description(), forms::vbExclamation,
                  title);
}

// The report font size for one preview, given back when it ends.
class FontSizeFor
{
public:
    explicit FontSizeFor(float size) : saved_(Prefs.RptFontSize) { Prefs.RptFontSize = size; }
    ~FontSizeFor() { Prefs.RptFontSize = saved_; }
    FontSizeFor(const FontSizeFor&) = delete;
    FontSizeFor& operator=(const FontSizeFor&) = delete;

private:
    float saved_;
};

} // namespace

void reports::ReportLastBills(const ReportWindow& window)
{
    CrvnBas::TraceGuard trace("Corvane!Sub ReportLastBills");
    if (!Book().Data.db) {
        forms::Beep();
        return;
    }
    // The bill run and the end of year hold the window disabled around this
    // call and enable it themselves; from the menu it is enabled again.
    const bool wasEnabled = window.window->isEnabled();
    {
        reports::ReportRun run(window);
        reports::BillsSummary bills;
        try {
            bills = reports::SummarizeBillsPrinted(*Book().Data.db);
        } catch (const dao::Error& e) {
            ReadFailed(e, u"Error opening the Bills Printed table."_s, u"Unable to open file..."_s);
            return;
        }
        if (bills.rows == 0) {
            NothingToReport(reports::kNoOldBills);
        } else {
            reports::ShowWait(window.window, u"Retrieving data from file ..."_s, kWaitCaption);
            FontSizeFor font(Prefs.RptFontSize >= 12 ? 10.0f : Prefs.RptFontSize);
            run.Show({u"RPTBP"_s, bills.rows, bills.hideEscro}, u"RPTBP"_s);
        }
    }
    window.window->setEnabled(wasEnabled);
}

void ReportsMenu::ReportLastBills()
{
    reports::ReportLastBills(window_);
}

void ReportsMenu::mnuReptLastBills_Click()
{
    CrvnBas::TraceGuard trace("Corvane!Sub mnuReptLastBills_Click");
    if (!reports::ReportMayRun())
        return;
    forms::SetTag(items_.mnuReptBills, QString());
    ReportLastBills();
    forms::SetTag(items_.mnuReptBills, QString());
    Main().setFocus();
}

void ReportsMenu::mnuReptBoutCust_Click()
{
    CrvnBas::TraceGuard trace("Corvane!sub mnuReptBoutCust_Click");
    if (!reports::ReportMayRun())
        return;
    RunBillsOut(false);
}

void ReportsMenu::mnuReptBoutAll_Click()
{
    CrvnBas::TraceGuard trace("Corvane!Sub mnuReptBoutAll_Click");
    if (!reports::ReportMayRun())
        return;
    RunBillsOut(true);
}

void ReportsMenu::RunBillsOut(bool allAccounts)
{
    forms::SetTag(items_.mnuReptBills, QString());
    {
        reports::ReportRun run(window_);
        reports::BillsSummary bills;
        try {
            bills = reports::SummarizeBillsOut(*Book().Data.db, allAccounts, session_.CurAcctNum);
        } catch (const dao::Error& e) {
            ReadFailed(e, u"Error reading the Bills Outstanding table."_s, u"Unable to open file..."_s);
            return;
        }
        if (bills.rows == 0) {
            NothingToReport(allAccounts ? reports::kNoBillsOut : reports::NoBillsOutText(session_.CurAcctNum));
        } else {
            const QString code = allAccounts ? u"OBILLALL"_s : u"OBILLCUST"_s;
            reports::ShowWait(&Main(), allAccounts ? u"Retrieving data from file ..."_s : u"Setting report parameters ..."_s,
                              kWaitCaption);
            FontSizeFor font(allAccounts ? 8.0f : Prefs.RptFontSize);
            reports::ReportData data{code, bills.rows, bills.hideEscro};
            data.acctNum = session_.CurAcctNum;
            data.acctName = session_.CurAcctName;
            data.account = session_.account;
            run.Show(data, code);
        }
    }
    forms::SetTag(items_.mnuReptBills, QString());
    Main().setFocus();
}

void ReportsMenu::ConnectBillsReportHandlers()
{
    forms::OnClick(items_.mnuReptLastBills, [this] { mnuReptLastBills_Click(); });
    forms::OnClick(items_.mnuReptBoutCust, [this] { mnuReptBoutCust_Click(); });
    forms::OnClick(items_.mnuReptBoutAll, [this] { mnuReptBoutAll_Click(); });
}

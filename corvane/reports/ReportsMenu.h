#pragma once
// The Reports menu and the report producers it runs: each producer takes the
// guard of its run, asks what it must, has its data written by the readers
// (AccountReports.h, PastDueReport.h, PostingJournal.h, BillsReports.h,
// TranReport.h) and hands the report to the preview (ReportRun.h).
//
// The menu runs over the window it is given (ReportWindow) and reads the
// account shown from the session it is given; what else it needs of the
// main window is ReportHost. The other runs (the end of period, the bill run,
// the end of year) call its producers too and hand it their marks through
// the Tags of the menu items in ReportsMenuItems, as the producers hand
// theirs back ("PRTD" on the Print Bills menu once a report was printed).

#include "corvane/reports/AccountReports.h"
#include "corvane/reports/ReportRun.h"

#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <optional>

class QAction;
class QMenu;

namespace session {
class AccountSession;
}

namespace reports {

// What the reports ask of the main window beyond its widgets.
class ReportHost
{
public:
    virtual ~ReportHost() = default;
    // The date the account tab's payoff box took for the account shown
    // (the transaction listing quotes the payoff on it); invalid when none.
    virtual QDate PayoffAsOf() const = 0;
    // The account list takes the focus (after "nothing to report").
    virtual void FocusAccountList() = 0;
};

// The menu items of the Reports menu and the two whose Tags carry marks
// between the runs: the Print Bills menu ("PRTD", a report title) and
// End of Year (the closing date, "PD-EOY", "-1", "0", "False").
struct ReportsMenuItems
{
    QMenu* mnuRept = nullptr;      // Tag: the family of the customized report under way
    QMenu* mnuReptBills = nullptr; // Tag: "PRTD" once printed
    QAction* mnuEOPYear = nullptr; // Tag: what the end of year asks of the report
    QAction* mnuReptListCust = nullptr;
    QAction* mnuReptListNum = nullptr;
    QAction* mnuReptListBr = nullptr;
    QAction* mnuReptListOff = nullptr;
    QAction* mnuReptListFltCust = nullptr;
    QAction* mnuReptListFltNum = nullptr;
    QAction* mnuReptListFltBr = nullptr;
    QAction* mnuReptListFltOff = nullptr;
    QAction* mnuReptListCustomize = nullptr;
    QAction* mnuReptPostToday = nullptr;
    QAction* mnuReptPostDefine = nullptr;
    QAction* mnuReptTrlCust = nullptr;
    QAction* mnuReptTrlNum = nullptr;
    QAction* mnuReptTrlBr = nullptr;
    QAction* mnuReptTrlOff = nullptr;
    QAction* mnuReptTrlCustomize = nullptr;
    QAction* mnuReptListTran = nullptr;
    QAction* mnuReptBSumryAll = nullptr;
    QAction* mnuReptBSumryCustomize = nullptr;
    QAction* mnuReptLastBills = nullptr;
    QAction* mnuReptBoutCust = nullptr;
    QAction* mnuReptBoutAll = nullptr;
    std::array<QAction*, 5> mnuReptPDType{};
    QAction* mnuReptPDCustomize = nullptr; // Tag: the past-due selection's WHERE text
    QAction* mnuReptIntCust = nullptr;
    QAction* mnuReptIntNum = nullptr;
};

// The bills printed report ("RPTBP") over `window`; the bill run and the end
// of year run it too, with the window held disabled, and it leaves the
// window enabled or not as it found it.
void ReportLastBills(const ReportWindow& window);

class ReportsMenu
{
public:
    ReportsMenu(ReportHost& host, session::AccountSession& session, const ReportWindow& window,
                const ReportsMenuItems& items);
    ReportsMenu(const ReportsMenu&) = delete;
    ReportsMenu& operator=(const ReportsMenu&) = delete;

    // Connects the menu items to their handlers.
    void Connect();
    const ReportWindow& Window() const { return window_; }

    // ---- Account reports (ReportProducers.cpp); "custom" reports the selection `custom` ----
    void TrialPrint(const QString& order, const CustomSelection& custom = {});
    void ListPrint(const QString& order, const CustomSelection& custom = {});
    void ListFltRtPrt(const QString& order);
    void InfoPrint(const QString& variant, const CustomSelection& custom = {});
    // `closing` 1 from the end of year, whose mnuEOPYear Tag says whether the
    // fields are cleared next.
    void IntYtdPrint(const QString& order, const QString& yearEnd, int closing);
    void mnuReptBSumryAll_Click();
    void AskInterestYear(const QString& order);

    // ---- Past-due report (PastDueProducer.cpp) ----
    void mnuReptPDType_Click(int Index);
    void PastDueInit(int type, const CustomSelection& custom = {}); // `custom` for type 99
    void mnuReptPDCustomize_Click();

    // ---- Posting journal (JournalProducer.cpp) ----
    void mnuReptPostToday_Click();
    void mnuReptPostDefine_Click();
    void PostPrint(const QString& code, const QString& from, const QString& to);

    // ---- Bills printed and outstanding bills (BillsProducer.cpp) ----
    // The bills printed report over this menu's window (see reports::ReportLastBills).
    void ReportLastBills();
    void mnuReptLastBills_Click();
    void mnuReptBoutCust_Click();
    void mnuReptBoutAll_Click();

    // ---- Transaction report and statement of account (TranProducer.cpp) ----
    void mnuReptListTran_Click();

private:
    using AccountReportWriter = ReportData (*)(dao::Database&, QString&, const QString&, const CustomSelection&,
                                               const ProgressFn&);
    using ReportProducer = void (ReportsMenu::*)(const QString&, const CustomSelection&);

    QWidget& Main() const { return *window_.window; }
    bool RunAccountReport(QString& order, const char* fileName, AccountReportWriter write, float fontLimit,
                          const CustomSelection& custom = {});
    void RunFromReportsMenu(const char* traceName, const QString& message, ReportProducer producer,
                            const QString& order);
    void PastDueCustomPrint(const QString& variant, const CustomSelection& custom); // type 99
    void RunBillsOut(bool allAccounts);
    // Customized reports through the Customize Report dialog (CustomReport.cpp).
    // The selection the dialog's criteria make; nothing when they make none
    // (the user is told why).
    std::optional<CustomSelection> CustomSQL(const QString& family);
    // `guard` (it beeps or says why itself) replaces the view-mode check; an
    // empty `code` leaves the window's Tag to the producer.
    void RunCustomized(const char* traceName, const QString& family, const QString& code, ReportProducer producer,
                       const std::function<bool()>& guard = {});

    void ConnectReportHandlers();
    void ConnectPastDueHandlers();
    void ConnectJournalHandlers();
    void ConnectBillsReportHandlers();
    void ConnectTranReportHandlers();
    void ConnectCustomHandlers();

    ReportHost& host_;
    session::AccountSession& session_;
    ReportWindow window_;
    ReportsMenuItems items_;
};

} // namespace reports

/*
 * Sets the menu up in two steps: construction keeps the host and session by reference, so both
 * must outlive it, and installs the composers; Connect then attaches the handlers group by group.
 */
#include "corvane/reports/ReportsMenu.h"

#include "corvane/reports/ReportComposers.h"

namespace reports {

ReportsMenu::ReportsMenu(ReportHost& host, session::AccountSession& session, const ReportWindow& window,
                         const ReportsMenuItems& items)
    : host_(host), session_(session), window_(window), items_(items)
{
    InstallComposers();
}

void ReportsMenu::Connect()
{
    ConnectReportHandlers();
    ConnectPastDueHandlers();
    ConnectJournalHandlers();
    ConnectBillsReportHandlers();
    ConnectTranReportHandlers();
    ConnectCustomHandlers();
}

} // namespace reports

#pragma once
// The main window as the Reports menu sees it: the host of the reports
// (reports::ReportHost) and the menu itself, made over the window's Reports
// menu items, its hand-over labels and the session it owns.

#include "corvane/reports/ReportsMenu.h"

class Corvane;

class ReportsAdapter final : public reports::ReportHost
{
public:
    // Makes the menu over `w` and `session` and connects its items.
    ReportsAdapter(Corvane& w, session::AccountSession& session);

    reports::ReportsMenu& Menu() { return menu_; }

    QDate PayoffAsOf() const override;
    void FocusAccountList() override;

private:
    Corvane& w_;
    reports::ReportsMenu menu_;
};

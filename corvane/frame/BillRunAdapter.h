#pragma once
// The main window as the bill runs see it (billing::BillRunHost), and the
// runs themselves over its book, session and menus.

#include "corvane/billing/BillRuns.h"

class Corvane;

namespace session {
struct AccountSession;
}

class BillRunAdapter final : public billing::BillRunHost
{
public:
    // Connects the menus of the runs to them.
    BillRunAdapter(Corvane& w, session::AccountSession& session);

    billing::BillRuns& Runs() { return runs_; }

    QVariant ListPosition(const QString& tracedAs) override;
    void FocusList() override;
    void ReturnListTo(const QVariant& position) override;
    void RereadLists(bool billingRowsOnly) override;
    void ReadFileStats() override;
    void HoldGrids(bool held) override;
    void ClearHandOver() override;
    void SetPopulating(bool on) override;
    void ReportLastBills() override;

private:
    Corvane& w_;
    billing::BillRuns runs_;
};

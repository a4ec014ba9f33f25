#pragma once
// The bill runs made without the main window: over a book's own connection
// and a session, with a host that records what the runs ask of the window
// and plain menu items in place of the frame's.

#include "corvane/billing/BillRuns.h"

#include <QAction>
#include <QMenu>
#include <QStringList>
#include <QWidget>

namespace billing_test {

class FakeBillRunHost : public billing::BillRunHost
{
public:
    QVariant ListPosition(const QString&) override
    {
        calls << QStringLiteral("ListPosition");
        return position;
    }
    void FocusList() override { calls << QStringLiteral("FocusList"); }
    void ReturnListTo(const QVariant& to) override { calls << QStringLiteral("ReturnListTo ") + to.toString(); }
    void RereadLists(bool billingRowsOnly) override
    {
        calls << (billingRowsOnly ? QStringLiteral("RereadLists billing") : QStringLiteral("RereadLists all"));
    }
    void ReadFileStats() override { calls << QStringLiteral("ReadFileStats"); }
    void HoldGrids(bool held) override { calls << (held ? QStringLiteral("HoldGrids") : QStringLiteral("FreeGrids")); }
    void ClearHandOver() override { calls << QStringLiteral("ClearHandOver"); }
    void SetPopulating(bool on) override { calls << QStringLiteral("SetPopulating %1").arg(on); }
    void ReportLastBills() override { calls << QStringLiteral("ReportLastBills"); }

    QStringList calls;  // in the order the runs asked
    QVariant position;  // the account list's bookmark: none
};

struct LoneBillRuns
{
    LoneBillRuns(dao::Database& db, session::AccountSession& session)
        : runs(host, billing::BillRunFrame{db, session, window, &billsMenu, &reprintLast, &reprintOld, &yearEnd,
                                           &deleteHistory, &toolTips, nullptr})
    {
    }

    FakeBillRunHost host;
    QWidget window;
    QMenu billsMenu{QStringLiteral("&Print bills")};
    QAction reprintLast{QStringLiteral("Reprint &last bills generated")};
    QAction reprintOld{QStringLiteral("Reprint &old bills...")};
    QAction yearEnd{QStringLiteral("End of &year...")};
    QAction deleteHistory{QStringLiteral("Bill &history...")};
    QAction toolTips{QStringLiteral("&Tool tips")};
    billing::BillRuns runs;
};

} // namespace billing_test

#pragma once
// What the bill runs (Print bills, past-due notices, reprints, late fees and
// the clean-ups of Tools > Delete Billing records) ask of the main window
// they run in. The frame implements it; the runs see nothing else of the
// window, so they can run over a book without it.

#include <QString>
#include <QVariant>

class QAction;
class QMenu;
class QWidget;

namespace dao {
class Database;
class DataControl;
} // namespace dao
namespace session {
struct AccountSession;
}

namespace billing {

class BillRunHost
{
public:
    virtual ~BillRunHost() = default;

    // The account list's current row as a bookmark; null when it has none.
    // A row that cannot be read is traced under `tracedAs` when one is given.
    virtual QVariant ListPosition(const QString& tracedAs = {}) = 0;
    // The account list takes the focus.
    virtual void FocusList() = 0;
    // The account list moved back to `position` (a bookmark, or an account
    // number), else to its first row, and the account there loaded again.
    virtual void ReturnListTo(const QVariant& position) = 0;
    // The window's lists of billing rows (and, unless `billingRowsOnly`, of
    // bills and transactions) read again after a run wrote around them.
    virtual void RereadLists(bool billingRowsOnly) = 0;
    // The file's statistics read again into the status line and the session's
    // posting year.
    virtual void ReadFileStats() = 0;
    // The window's grids held while a run writes (they would follow every row
    // it writes), or let go.
    virtual void HoldGrids(bool held) = 0;
    // The report hand-over of the window cleared: its two hidden labels and
    // its Tag.
    virtual void ClearHandOver() = 0;
    // Sets or clears the window's Populating state.
    virtual void SetPopulating(bool on) = 0;
    // The "Bills printed" report of the last run.
    virtual void ReportLastBills() = 0;
};

// The frame's objects the runs use: each lives as long as the window.
struct BillRunFrame
{
    dao::Database& db;
    session::AccountSession& session;
    // The owner of the runs' windows, questions and wait window, locked while
    // a run goes.
    QWidget& window;
    // Reports > Print bills: its Tag is "PRTD" once new bills reached the
    // printer.
    QMenu* billsMenu = nullptr;
    // Named in the messages that send the user to a reprint.
    QAction* reprintLast = nullptr;
    QAction* reprintOld = nullptr;
    // End of Period > End of year: its Tag holds the year end's closing
    // date, the Print Bills window's through-date.
    QAction* yearEnd = nullptr;
    // Tools > Delete Billing records > bill history: disabled when the book
    // keeps no history.
    QAction* deleteHistory = nullptr;
    // Help > tool tips: the runs' windows show tips while it is ticked.
    QAction* toolTips = nullptr;
    // The window's scratch data control, over which the history clean-up
    // reads and deletes.
    dao::DataControl* scratch = nullptr;
};

} // namespace billing

#pragma once
// The stretch of a run over every account of the book (end of day, month,
// quarter and year): the wait window, the remembered account, the main window
// disabled with its redrawing locked, Populating set and the hourglass. The
// end step undoes all of it on every way out, also when an error escapes.

#include "platform/forms/HeldWindow.h"
#include "platform/forms/Forms.h"

#include "platform/dao/Error.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <optional>

class QWidget;

namespace dao {
class Database;
}
namespace transactions {
class AccountRunHost;
}

namespace CrvnBas {

// The checks a run over every account makes first: start-up finished, view
// mode and a file open (else a beep), and accounts in it (else it says so and
// the account list takes the focus).
bool MayRunOverAccounts(transactions::AccountRunHost& host);

// Holds every grid of the window, or lets them go (each then shows its
// control's rows and current row again). The window is not redrawn during a
// run, but its grids would still follow every account and row the run writes.
void HoldWindowGrids(QWidget& w, bool held);

class PeriodRunScope
{
public:
    explicit PeriodRunScope(transactions::AccountRunHost& host);
    ~PeriodRunScope(); // runs End() when it has not run
    PeriodRunScope(const PeriodRunScope&) = delete;
    PeriodRunScope& operator=(const PeriodRunScope&) = delete;

    // The start of the pass: `message` in the wait window (its bar hidden),
    // the selected account remembered, Populating set, the window disabled
    // and not redrawn, the hourglass.
    void Begin(const QString& message);
    // The window held without the wait window (while a run asks its options
    // first): the account remembered once, Populating set, the window
    // disabled and not redrawn.
    void Hold();

    // The wait window with the bar at 0 and `message`, shown with the
    // hourglass (a report after the pass).
    void ShowProgress(const QString& message);
    void HideWait();
    void LockRedraw(bool locked);
    void Hourglass(bool on);

    // Moves the account list back to the remembered account (or its first
    // row) without loading it: the window stays disabled.
    void SelectRemembered();

    // The end step: the redraw lock lifted, the file statistics read again
    // when `reread`, Populating cleared and the record mode view, the list
    // back on the remembered account (else its first row), which is loaded
    // again; the wait window gone, the window enabled and in front with the
    // focus back on the control that had it before the run.
    void End(bool reread);

private:
    bool MoveToRemembered();
    void HoldGrids(bool held);

    transactions::AccountRunHost& host_;
    QWidget& w_;
    std::optional<QByteArray> remembered_;
    std::optional<forms::WaitCursor> cursor_;
    std::optional<forms::HeldWindow> window_; // disabled, its focus kept
    bool ended_ = false;
    bool held_ = false;
};

} // namespace CrvnBas

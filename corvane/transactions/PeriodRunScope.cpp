/*
 * Keeps the host's window still while a run works through the accounts, then brings the user back
 * to the account shown before. A caller asks MayRunOverAccounts first, then uses Begin, or Hold
 * alone without the wait form, ShowProgress as the work advances, and End. Hold notes the current
 * row and stops redraws and grid updates; End undoes this and loads the account again. The
 * destructor calls End when the caller has not, so an early return also releases the window.
 */
#include "corvane/transactions/PeriodRunScope.h"

#include "corvane/dialogs/HoldIt.h"
#include "corvane/records/OpenBook.h"
#include "corvane/transactions/AccountRunHost.h"

#include "corvane/app/AppState.h"

#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao_ui/GridModel.h"
#include "platform/forms/HeldWindow.h"
#include "platform/forms/Modal.h"

#include <QApplication>
#include <QTableView>
#include <QWidget>
#include <algorithm>
#include <sqlite3.h>

using namespace Qt::Literals::StringLiterals;

namespace CrvnBas {

PeriodRunScope::PeriodRunScope(transactions::AccountRunHost& host) : host_(host), w_(*host.Window()) {}

PeriodRunScope::~PeriodRunScope()
{
    if (!ended_)
        End(false);
}

// A wrong state of the program only beeps, while an empty account list is explained in a message.
bool MayRunOverAccounts(transactions::AccountRunHost& host)
{
    if (!App.OpenFlags[OpenFlag::Ready] || Book().RecMode != RecModeView || Book().DataFileName.isEmpty()) {
        forms::Beep();
        return false;
    }
    const dao::Recordset& rs = host.AccountList();
    if (!rs.IsOpen() || rs.RecordCount() == 0) {
        forms::MsgBox(u"No master Account/Customer records in file!"_s, forms::vbInformation,
                      u"Unable to Proceed"_s);
        host.FocusAccountList();
        return false;
    }
    return true;
}

void PeriodRunScope::Begin(const QString& message)
{
    HoldIt& wait = HoldIt::Form();
    wait.SetMessage(message);
    wait.HideBar();
    wait.ShowOn(&w_);
    Hold();
    Hourglass(true);
}

void PeriodRunScope::Hold()
{
    // Only the first call notes the row. A later one comes when the run may have moved the list,
    // and would otherwise replace the user's account with the run's; the locks are applied again
    // each time.
    if (!held_) {
        held_ = true;
        dao::Recordset& rs = host_.AccountList();
        // Without a readable current row nothing is remembered, and the return goes to the first
        // account.
        try {
            if (rs.IsOpen() && !rs.BOF() && !rs.EOF_())
                remembered_ = rs.GetBookmark();
        } catch (const dao::Error&) {
        }
    }
    host_.SetPopulating(true);
    if (!window_)
        window_.emplace(w_);
    LockRedraw(true);
    HoldGrids(true);
}

void HoldWindowGrids(QWidget& w, bool held)
{
    for (dao::GridModel* grid : w.findChildren<dao::GridModel*>())
        grid->HoldUpdates(held);
}

void PeriodRunScope::HoldGrids(bool held)
{
    HoldWindowGrids(w_, held);
}

void PeriodRunScope::ShowProgress(const QString& message)
{
    Hourglass(true);
    HoldIt& wait = HoldIt::Form();
    wait.SetMessage(message);
    wait.StartBar();
    wait.ShowOn(&w_);
}

void PeriodRunScope::HideWait()
{
    if (HoldIt::IsLoaded())
        HoldIt::Form().hide();
}

void PeriodRunScope::LockRedraw(bool locked)
{
    w_.setUpdatesEnabled(!locked);
}

void PeriodRunScope::Hourglass(bool on)
{
    // Asking for the hourglass twice keeps the one already held, so a single call with false ends
    // it.
    if (on && !cursor_)
        cursor_.emplace();
    else if (!on)
        cursor_.reset();
}

// True means the list has rows, not that the remembered one was found.
bool PeriodRunScope::MoveToRemembered()
{
    dao::Recordset& rs = host_.AccountList();
    if (!rs.IsOpen() || rs.RecordCount() == 0)
        return false;
    try {
        if (remembered_) {
            rs.SetBookmark(*remembered_);
            return true;
        }
    } catch (const dao::Error&) {
        // The remembered row is gone: the first row stands in.
    }
    try {
        rs.MoveFirst();
    } catch (const dao::Error&) {
    }
    return true;
}

void PeriodRunScope::SelectRemembered()
{
    MoveToRemembered();
}

void PeriodRunScope::End(bool reread)
{
    // Set first, so that the destructor does not run the ending a second time.
    ended_ = true;
    HoldGrids(false);
    LockRedraw(false);
    w_.raise();
    if (reread)
        host_.ReadFileStats();
    // The flag must drop before the moves below, and the file statistics are read while it is
    // still up.
    host_.SetPopulating(false);
    // The first row while the window is disabled (nothing loads), then the
    // remembered account, loaded again through the REPOP tag.
    dao::Recordset& rs = host_.AccountList();
    try {
        if (rs.IsOpen() && rs.RecordCount() > 0)
            rs.MoveFirst();
    } catch (const dao::Error&) {
    }
    forms::SetTag(&w_, u"REPOP"_s);
    // The load counter shows whether the move itself loaded the account; only if it did not is the
    // load called directly, which avoids loading it twice.
    const int before = host_.AccountLoads();
    if (MoveToRemembered() && host_.AccountLoads() == before)
        host_.LoadAccountShown(); // a move onto the current row raises no event
    HoldIt::Unload();
    // The window is released only after the account is loaded and the wait form is gone.
    window_.reset();
    w_.raise();
    forms::SetTag(&w_, QString());
    Hourglass(false);
}

} // namespace CrvnBas

#include "corvane/transactions/PeriodRunScope.h"

#include "corvane/dialogs/HoldIt.h"
#include "corvane/frame/Corvane.h"
#include "corvane/frame/CrvnBas.h"
#include "corvane/records/OpenBook.h"

#include "corvane/app/AppState.h"

#include "platform/dao/DataControl.h"
#include "platform/forms/Modal.h"

#include <QApplication>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;

namespace CrvnBas {

PeriodRunScope::PeriodRunScope(Corvane& w) : w_(w) {}

PeriodRunScope::~PeriodRunScope()
{
    if (!ended_)
        End(false);
}

bool MayRunOverAccounts(Corvane& w)
{
    if (!App.OpenFlags[0] || Book().RecMode != RecModeView || Book().DataFileName.isEmpty()) {
        forms::Beep();
        return false;
    }
    const dao::Recordset& rs = w.dcCust->GetRecordset();
    if (!rs.IsOpen() || rs.RecordCount() == 0) {
        forms::MsgBox(u"No master Account/Customer records in file!"_s, forms::vbInformation,
                      u"Unable to Proceed"_s);
        if (w.dbgListing->isEnabled() && w.dbgListing->isVisible())
            w.dbgListing->setFocus();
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
    if (!held_) {
        held_ = true;
        dao::Recordset& rs = w_.dcCust->GetRecordset();
        try {
            if (rs.IsOpen() && !rs.BOF() && !rs.EOF_())
                remembered_ = rs.GetBookmark();
        } catch (const dao::Error&) {
        }
    }
    w_.Populating = true;
    w_.setEnabled(false);
    LockRedraw(true);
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
    if (on && !cursor_)
        cursor_.emplace();
    else if (!on)
        cursor_.reset();
}

bool PeriodRunScope::MoveToRemembered()
{
    dao::Recordset& rs = w_.dcCust->GetRecordset();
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
    ended_ = true;
    LockRedraw(false);
    w_.raise();
    if (reread)
        ReadFileStats();
    w_.Populating = false;
    Book().RecMode = RecModeView;
    // The first row while the window is disabled (nothing loads), then the
    // remembered account, loaded again through the REPOP tag.
    dao::Recordset& rs = w_.dcCust->GetRecordset();
    try {
        if (rs.IsOpen() && rs.RecordCount() > 0)
            rs.MoveFirst();
    } catch (const dao::Error&) {
    }
    forms::SetTag(&w_, u"REPOP"_s);
    const int before = w_.RepositionCount;
    if (MoveToRemembered() && w_.RepositionCount == before)
        w_.dcCust_Reposition(); // a move onto the current row raises no event
    HoldIt::Unload();
    w_.setEnabled(true);
    w_.raise();
    forms::SetTag(&w_, QString());
    Hourglass(false);
}

} // namespace CrvnBas

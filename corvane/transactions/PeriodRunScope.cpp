#include "corvane/transactions/PeriodRunScope.h"

#include "corvane/dialogs/HoldIt.h"
#include "corvane/records/OpenBook.h"
#include "corvane/transactions/AccountRunHost.h"

#include "corvane/app/AppState.h"

#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao_ui/GridModel.h"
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
    if (!held_) {
        held_ = true;
        dao::Recordset& rs = host_.AccountList();
        try {
            if (rs.IsOpen() && !rs.BOF() && !rs.EOF_())
                remembered_ = rs.GetBookmark();
        } catch (const dao::Error&) {
        }
    }
    host_.SetPopulating(true);
    w_.setEnabled(false);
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
    if (on && !cursor_)
        cursor_.emplace();
    else if (!on)
        cursor_.reset();
}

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
    ended_ = true;
    HoldGrids(false);
    LockRedraw(false);
    w_.raise();
    if (reread)
        host_.ReadFileStats();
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
    const int before = host_.AccountLoads();
    if (MoveToRemembered() && host_.AccountLoads() == before)
        host_.LoadAccountShown(); // a move onto the current row raises no event
    HoldIt::Unload();
    w_.setEnabled(true);
    w_.raise();
    forms::SetTag(&w_, QString());
    Hourglass(false);
}

// ---- Grouped commits ----------------------------------------------------------------

namespace {
GroupedCommits::Limits& RunLimits()
{
    static GroupedCommits::Limits limits;
    return limits;
}
} // namespace

void GroupedCommits::SetLimits(Limits limits) { RunLimits() = limits; }

GroupedCommits::Limits GroupedCommits::CurrentLimits() { return RunLimits(); }

GroupedCommits::GroupedCommits(dao::Database* db)
    : GroupedCommits(db, RunLimits().accounts, RunLimits().ms)
{
}

GroupedCommits::GroupedCommits(dao::Database* db, int groupAccounts, qint64 groupMs)
    : db_(db && db->IsOpen() ? db : nullptr), groupAccounts_(std::max(1, groupAccounts)), groupMs_(groupMs)
{
    // The log is copied back into the file when it passes this many pages
    // (32 MiB at 4 KiB pages) rather than after every group: a copy writes
    // each page the group touched again and syncs the file, which in a large
    // book cost a fifth of the run.
    if (db_) {
        checkpointPages_ = db_->CheckpointPages();
        db_->SetCheckpointPages(kRunCheckpointPages);
    }
}

GroupedCommits::~GroupedCommits()
{
    if (open_ && !CommitGroup())
        qWarning("the last group of a run was not saved: %s", failure_ ? failure_->what() : "");
    // The book's own setting again, with the run's log copied back.
    if (db_ && db_->IsOpen()) {
        db_->SetCheckpointPages(checkpointPages_);
        Checkpoint();
    }
}

void GroupedCommits::Open()
{
    if (!db_ || open_)
        return;
    // A failure to start is the account step's to report: it fails the same
    // way at its own start, with nothing written.
    try {
        db_->BeginTrans();
    } catch (const dao::Error&) {
        return;
    }
    open_ = true;
    inGroup_ = 0;
    started_.start();
}

bool GroupedCommits::Undone()
{
    if (!open_ || !db_->TransactionUndone())
        return false;
    lostAccounts_ = inGroup_;
    failure_ = dao::Error::Of(dao::errDiskError);
    open_ = false;
    inGroup_ = 0;
    try {
        while (db_->TransactionDepth() > 0)
            db_->Rollback();
    } catch (const dao::Error&) {
    }
    return true;
}

bool GroupedCommits::Done()
{
    if (!open_)
        return true;
    if (Undone())
        return false;
    ++inGroup_;
    if (inGroup_ < groupAccounts_ && started_.elapsed() < groupMs_)
        return true;
    return CommitGroup();
}

bool GroupedCommits::Finish()
{
    return !open_ || CommitGroup();
}

bool GroupedCommits::CommitGroup()
{
    open_ = false;
    const int accounts = inGroup_;
    inGroup_ = 0;
    try {
        db_->CommitTrans();
    } catch (const dao::Error& e) {
        // A refused commit leaves its level open, and the engine has undone
        // what it held: every account of the group is as it was.
        lostAccounts_ = accounts;
        failure_ = e;
        try {
            while (db_->TransactionDepth() > 0)
                db_->Rollback();
        } catch (const dao::Error&) {
        }
        return false;
    }
    return true;
}

void GroupedCommits::Checkpoint()
{
    // Passive: it copies what no reader still needs and never waits. With
    // the log copied back, the next write starts it again from its start.
    if (sqlite3* h = db_->Handle())
        sqlite3_wal_checkpoint_v2(h, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

QString GroupedCommits::LostText() const
{
    const QString why = failure_ ? u"[Error #"_s + QString::number(failure_->Number()) + u" - "_s +
                                       failure_->Description() + u"]"_s
                                 : QString();
    return u"The last "_s + QString::number(lostAccounts_) +
           (lostAccounts_ == 1 ? u" account updated was"_s : u" accounts updated were"_s) +
           u" not saved: each is as it was before.\n"_s + why +
           u"\n\nRun the same update again to complete them."_s;
}

} // namespace CrvnBas

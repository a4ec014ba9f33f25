#include "corvane/app/AppState.h"
#include "corvane/app/CheckedBooks.h"
#include "corvane/app/Start.h"
#include "corvane/dialogs/HoldIt.h"
#include "corvane/frame/BookWatch.h"
#include "corvane/frame/Corvane.h"
#include "corvane/frame/CrvnBas.h"
#include "corvane/frame/DataFiles.h"

#include "platform/dao/Error.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;

namespace {

const QString kChecking = u"Checking the data file"_s;

QString CheckFailedText(const QString& path, const QString& found)
{
    return u"The data file "_s + path + u" failed its integrity check. The check found:\n\n"_s + found +
           u"\n\nNothing was written to it. Do you want me to try to repair the file?"_s;
}

// Remembers the book of a check that passed, with `stamp` (the book's stamp
// when the check began), once: `stamp` is emptied.
void RememberCheckedBook(const BookCheck& check, QString& stamp)
{
    // Once per check, also when the book is closed before the check's end is heard.
    if (check.State() != BookCheck::Result::Passed || stamp.isEmpty())
        return;
    CheckedBooks::Remember(check.Path(), stamp);
    stamp.clear();
}

} // namespace

void BookWatch::Check()
{
    const QString path = Book().DataFileName;
    // Started (or ended) for this opening already.
    if (path.isEmpty() || check_.Path() == path)
        return;
    if (timer_ == nullptr) {
        timer_ = new QTimer(&w_);
        timer_->setInterval(250);
        QObject::connect(timer_, &QTimer::timeout, &w_, [this] { ShowProgress(); });
    }
    const QString stamp = CheckedBooks::StampOf(path);
    if (CheckedBooks::Passed(path, stamp)) {
        check_.SetPassed(path);
        return;
    }
    stamp_ = stamp;
    // The check reads the whole book: it begins once the window is back in
    // its event loop with the first screen up, not beside the reads of that
    // screen.
    check_.Start(path, &w_, [this] { Finished(); }, BookCheck::Begin::WhenReleased);
    QTimer::singleShot(0, &w_, [this] { check_.Release(); });
    // The status line shows the check once it has run a moment: a small
    // book's check is over before then.
    timer_->start();
}

void BookWatch::ShowProgress()
{
    if (check_.State() == BookCheck::Result::Running) {
        w_.SetStatusText(kChecking + u"... "_s + QString::number(check_.Percent()) + u"%"_s);
        return;
    }
    if (timer_ != nullptr)
        timer_->stop();
    // The status line goes back to the banner unless something else took it meanwhile.
    if (w_.StatusText().startsWith(kChecking))
        w_.SetStatusText(Corvane::BannerLine());
}

void BookWatch::Finished()
{
    ShowProgress();
    switch (check_.State()) {
    case BookCheck::Result::Passed:
        RememberCheckedBook(check_, stamp_);
        TakeWritesWhenPassed();
        break;
    case BookCheck::Result::Failed:
        RefuseDamagedBook();
        break;
    default:
        break;
    }
}

bool BookWatch::Await()
{
    check_.Release();
    // A small book's check ends in a moment: no window for that.
    for (QDeadlineTimer moment(250); check_.State() == BookCheck::Result::Running && !moment.hasExpired();)
        QThread::msleep(2);
    if (check_.State() == BookCheck::Result::Running) {
        ++waits_;
        const auto counted = qScopeGuard([this] { --waits_; });
        HoldIt& wait = HoldIt::Form();
        const bool wasUp = wait.isVisible();
        const QString message = wait.Message();
        bool cancelled = false;
        QEventLoop loop;
        // The wait takes the user's input alone (the window it stands over may
        // be disabled by a run), and only its Cancel button.
        wait.hide();
        wait.setWindowModality(Qt::ApplicationModal);
        wait.SetMessage(u"\n...Checking the data file...\nNothing is saved until the check has passed."_s);
        wait.StartBar();
        wait.OfferCancel([&] {
            cancelled = true;
            loop.quit();
        });
        wait.ShowOn(nullptr);
        QTimer tick;
        tick.setInterval(50);
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            wait.SetPercent(check_.Percent());
            ShowProgress();
            if (check_.State() != BookCheck::Result::Running)
                loop.quit();
        });
        tick.start();
        loop.exec();
        wait.OfferCancel({});
        wait.hide();
        wait.setWindowModality(Qt::NonModal);
        if (wasUp) {
            wait.SetMessage(message);
            wait.ShowOn(&w_);
        } else {
            HoldIt::Unload();
        }
        ShowProgress();
        if (cancelled)
            return false;
    }
    // Remembered before whatever waited writes, not whenever the check's
    // end is next heard by the event loop.
    RememberCheckedBook(check_, stamp_);
    if (check_.State() == BookCheck::Result::Failed) {
        // Closed once whatever waited has given up.
        QTimer::singleShot(0, &w_, [this] { RefuseDamagedBook(); });
        return false;
    }
    return true;
}

void BookWatch::TakeWritesWhenPassed()
{
    // During the load the book is not yet taken: the load asks again.
    if (check_.State() != BookCheck::Result::Passed || forms::Tag(w_.mnuFileOpen) == u"opening"_s ||
        !w_.Db().IsOpen() || w_.Db().Name() != check_.Path())
        return;
    try {
        w_.Db().SwitchToWal();
    } catch (const dao::Error& e) {
        // Kept in its journal mode, which takes writes as well.
        TraceLogLine(u"* Err "_s + QString::number(e.Number()) + u" switching "_s + check_.Path() + u" to WAL *"_s);
    }
}

void BookWatch::GuardWrites()
{
    if (Await())
        return;
    const QString path = check_.Path();
    throw check_.State() == BookCheck::Result::Failed ? dao::Error::Of(dao::errDamaged, path)
                                                          : dao::Error::Of(dao::errCancelled);
}

void BookWatch::RefuseDamagedBook()
{
    const QString path = check_.Path();
    // Closed or refused meanwhile.
    if (check_.State() != BookCheck::Result::Failed || path.isEmpty() || path != Book().DataFileName)
        return;
    // Not under a wait, a run, a modal window or a load that uses the book.
    const bool busy = waits_ > 0 || QApplication::activeModalWidget() != nullptr || !w_.isEnabled() ||
                      HoldIt::IsLoaded() || w_.Populating || !App.OpenFlags[OpenFlag::Ready] ||
                      forms::Tag(w_.mnuFileOpen) == u"opening"_s;
    if (busy) {
        QTimer::singleShot(100, &w_, [this] { RefuseDamagedBook(); });
        return;
    }
    const QString found = check_.Problem();
    TraceLogLine(u"* Integrity check of "_s + path + u": "_s + found + u" *"_s);
    // Refused once: the close below must not see it again.
    check_.Cancel();
    // Nothing of the book can be saved: its entries are dropped without a question.
    Book().EditChanged = false;
    const int answer =
        forms::MsgBox(CheckFailedText(path, found), forms::vbQuestion | forms::vbYesNo, u"Error"_s);
    if (Book().DataFileName == path)
        w_.Files().mnuFileClose_Click();
    if (answer == forms::vbYes) {
        int status = 0;
        if (RepairDatabaseX(path, status)) {
            Book().DataFileName = path;
            w_.Files().ReopenAfterDBUtil();
        }
    }
    SetMenus();
}

void BookWatch::Forget()
{
    RememberCheckedBook(check_, stamp_);
    check_.Cancel();
    ShowProgress();
}

void Corvane::CheckBook()
{
    bookWatch_->Check();
}

bool Corvane::AwaitBookCheck()
{
    return bookWatch_->Await();
}

const BookCheck& Corvane::OpenBookCheck() const
{
    return bookWatch_->State();
}

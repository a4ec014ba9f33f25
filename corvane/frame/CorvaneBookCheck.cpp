// The full integrity check of the open book, run beside the window: started
// when a book is opened (unless it passed unchanged before), shown in the
// status line, waited for by the first write, and a book that fails it closed
// with the repair offer.
#include "corvane/app/AppState.h"
#include "corvane/app/CheckedBooks.h"
#include "corvane/app/Start.h"
#include "corvane/dialogs/HoldIt.h"
#include "corvane/frame/BookCheckSteps.h"
#include "corvane/frame/Corvane.h"
#include "corvane/frame/CrvnBas.h"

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

} // namespace

void Corvane::CheckBook()
{
    const QString path = Book().DataFileName;
    // Started (or ended) for this opening already.
    if (path.isEmpty() || bookCheck_.Path() == path)
        return;
    if (bookCheckTimer_ == nullptr) {
        bookCheckTimer_ = new QTimer(this);
        bookCheckTimer_->setInterval(250);
        connect(bookCheckTimer_, &QTimer::timeout, this, [this] { ShowBookCheckProgress(); });
    }
    const QString stamp = CheckedBooks::StampOf(path);
    if (CheckedBooks::Passed(path, stamp)) {
        bookCheck_.SetPassed(path);
        return;
    }
    bookCheckStamp_ = stamp;
    // The check reads the whole book: it begins once the window is back in
    // its event loop with the first screen up, not beside the reads of that
    // screen.
    bookCheck_.Start(path, this, [this] { BookCheckFinished(); }, BookCheck::Begin::WhenReleased);
    QTimer::singleShot(0, this, [this] { bookCheck_.Release(); });
    // The status line shows the check once it has run a moment: a small
    // book's check is over before then.
    bookCheckTimer_->start();
}

void Corvane::ShowBookCheckProgress()
{
    if (bookCheck_.State() == BookCheck::Result::Running) {
        SetStatusText(kChecking + u"... "_s + QString::number(bookCheck_.Percent()) + u"%"_s);
        return;
    }
    if (bookCheckTimer_ != nullptr)
        bookCheckTimer_->stop();
    // The status line goes back to the banner unless something else took it meanwhile.
    if (StatusText().startsWith(kChecking))
        SetStatusText(BannerLine());
}

QString CheckFailedText(const QString& path, const QString& found)
{
    return u"The data file "_s + path + u" failed its integrity check. The check found:\n\n"_s + found +
           u"\n\nNothing was written to it. Do you want me to try to repair the file?"_s;
}

void RememberCheckedBook(const BookCheck& check, QString& stamp)
{
    // Once per check, also when the book is closed before the check's end is heard.
    if (check.State() != BookCheck::Result::Passed || stamp.isEmpty())
        return;
    CheckedBooks::Remember(check.Path(), stamp);
    stamp.clear();
}

void Corvane::BookCheckFinished()
{
    ShowBookCheckProgress();
    switch (bookCheck_.State()) {
    case BookCheck::Result::Passed:
        RememberCheckedBook(bookCheck_, bookCheckStamp_);
        break;
    case BookCheck::Result::Failed:
        RefuseDamagedBook();
        break;
    default:
        break;
    }
}

bool Corvane::AwaitBookCheck()
{
    bookCheck_.Release();
    // A small book's check ends in a moment: no window for that.
    for (QDeadlineTimer moment(250); bookCheck_.State() == BookCheck::Result::Running && !moment.hasExpired();)
        QThread::msleep(2);
    if (bookCheck_.State() == BookCheck::Result::Running) {
        ++bookCheckWaits_;
        const auto counted = qScopeGuard([this] { --bookCheckWaits_; });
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
        connect(&tick, &QTimer::timeout, &loop, [&] {
            wait.SetPercent(bookCheck_.Percent());
            ShowBookCheckProgress();
            if (bookCheck_.State() != BookCheck::Result::Running)
                loop.quit();
        });
        tick.start();
        loop.exec();
        wait.OfferCancel({});
        wait.hide();
        wait.setWindowModality(Qt::NonModal);
        if (wasUp) {
            wait.SetMessage(message);
            wait.ShowOn(this);
        } else {
            HoldIt::Unload();
        }
        ShowBookCheckProgress();
        if (cancelled)
            return false;
    }
    // Remembered before whatever waited writes, not whenever the check's
    // end is next heard by the event loop.
    RememberCheckedBook(bookCheck_, bookCheckStamp_);
    if (bookCheck_.State() == BookCheck::Result::Failed) {
        // Closed once whatever waited has given up.
        QTimer::singleShot(0, this, [this] { RefuseDamagedBook(); });
        return false;
    }
    return true;
}

void Corvane::GuardWrites()
{
    if (AwaitBookCheck())
        return;
    const QString path = bookCheck_.Path();
    throw bookCheck_.State() == BookCheck::Result::Failed ? dao::Error::Of(dao::errDamaged, path)
                                                          : dao::Error::Of(dao::errCancelled);
}

void Corvane::RefuseDamagedBook()
{
    const QString path = bookCheck_.Path();
    // Closed or refused meanwhile.
    if (bookCheck_.State() != BookCheck::Result::Failed || path.isEmpty() || path != Book().DataFileName)
        return;
    // Not under a wait, a run, a modal window or a load that uses the book.
    const bool busy = bookCheckWaits_ > 0 || QApplication::activeModalWidget() != nullptr || !isEnabled() ||
                      HoldIt::IsLoaded() || Populating || !App.OpenFlags[OpenFlag::Ready] ||
                      forms::Tag(mnuFileOpen) == u"opening"_s;
    if (busy) {
        QTimer::singleShot(100, this, [this] { RefuseDamagedBook(); });
        return;
    }
    const QString found = bookCheck_.Problem();
    TraceLogLine(u"* Integrity check of "_s + path + u": "_s + found + u" *"_s);
    // Refused once: the close below must not see it again.
    bookCheck_.Cancel();
    // Nothing of the book can be saved: its entries are dropped without a question.
    Book().EditChanged = false;
    const int answer =
        forms::MsgBox(CheckFailedText(path, found), forms::vbQuestion | forms::vbYesNo, u"Error"_s);
    if (Book().DataFileName == path)
        mnuFileClose_Click();
    if (answer == forms::vbYes) {
        int status = 0;
        if (RepairDatabaseX(path, status)) {
            Book().DataFileName = path;
            ReopenAfterDBUtil();
        }
    }
    SetMenus();
}

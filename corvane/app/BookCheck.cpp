#include "corvane/app/BookCheck.h"

#include "platform/dao/Database.h"

#include <QScopeGuard>
#include <sqlite3.h>

#include <utility>

using namespace Qt::Literals::StringLiterals;

void BookCheck::Start(const QString& path, QObject* context, std::function<void()> finished, Begin begin)
{
    Cancel();
    path_ = path;
    percent_ = 0;
    problem_.clear();
    result_ = Result::Running;
    ++checks_;
    const unsigned generation = ++generation_;
    QPointer<QObject> receiver(context);
    held_ = [this, path, generation, receiver, finished = std::move(finished)] {
        QString problem;
        bool passed = false;
        bool cancelled = false;
        try {
            if (generation != generation_.load())
                throw dao::Error::Of(dao::errCancelled);
            // Opened here, not by the caller: reading the book's schema for a
            // second connection is no work for the window's first screen.
            dao::Database db = dao::Database::Open(path, dao::OpenOptions{false, true});
            const auto closed = qScopeGuard([&] {
                std::lock_guard lock(mutex_);
                handle_ = nullptr;
            });
            {
                std::lock_guard lock(mutex_);
                // Cancelled while opening: Cancel found no handle to interrupt.
                if (generation != generation_.load())
                    throw dao::Error::Of(dao::errCancelled);
                handle_ = db.Handle();
            }
            const QStringList problems = db.CheckIntegrity([this](int percent) { percent_ = percent; });
            passed = problems.isEmpty();
            if (!passed) {
                problem = problems.mid(0, kProblemLines).join(u'\n');
                const QStringList places = db.DamagedObjects(problems);
                if (!places.isEmpty())
                    problem += u"\nThe damage lies in "_s + places.join(u" and "_s) + u'.';
            }
        } catch (const dao::Error& e) {
            // An interrupted check has no result. A book that cannot even be
            // opened for reading has not passed: nothing may be written to it.
            cancelled = generation != generation_.load();
            problem = e.Description();
        }
        if (cancelled || generation != generation_.load())
            return;
        {
            std::lock_guard lock(mutex_);
            problem_ = problem;
        }
        result_ = passed ? Result::Passed : Result::Failed;
        if (receiver)
            QMetaObject::invokeMethod(
                receiver.data(),
                [this, alive = std::weak_ptr(alive_), generation, finished] {
                    if (alive.expired() || generation != generation_.load())
                        return;
                    Join();
                    finished();
                },
                Qt::QueuedConnection);
    };
    if (begin == Begin::Now)
        Release();
}

void BookCheck::Join()
{
    if (thread_.joinable())
        thread_.join();
}

void BookCheck::Cancel()
{
    // A new generation: whatever the old check reports now is ignored.
    ++generation_;
    held_ = nullptr;
    {
        // Held while interrupting: the thread lets go of its connection only
        // under the same lock.
        std::lock_guard lock(mutex_);
        if (handle_ != nullptr)
            sqlite3_interrupt(static_cast<sqlite3*>(handle_));
    }
    Join();
    result_ = Result::None;
    path_.clear();
}

void BookCheck::Release()
{
    // The thread itself is made only now: making one is no work for the
    // window's first screen either.
    if (!held_)
        return;
    thread_ = std::thread(std::exchange(held_, nullptr));
}

void BookCheck::SetPassed(const QString& path)
{
    Cancel();
    path_ = path;
    percent_ = 100;
    result_ = Result::Passed;
}

QString BookCheck::Problem() const
{
    std::lock_guard lock(mutex_);
    return problem_;
}

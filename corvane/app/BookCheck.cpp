#include "corvane/app/BookCheck.h"

#include "platform/dao/Database.h"

#include <QScopeGuard>
#include <sqlite3.h>

void BookCheck::Start(const QString& path, QObject* context, std::function<void()> finished, Begin begin)
{
    Cancel();
    path_ = path;
    percent_ = 0;
    problem_.clear();
    {
        std::lock_guard lock(mutex_);
        begun_ = begin == Begin::Now;
    }
    result_ = Result::Running;
    ++checks_;
    const unsigned generation = ++generation_;
    QPointer<QObject> receiver(context);
    thread_ = std::thread([this, path, generation, receiver, finished = std::move(finished)] {
        QString problem;
        bool passed = false;
        bool cancelled = false;
        {
            // Held until released, or until cancelled meanwhile.
            std::unique_lock lock(mutex_);
            released_.wait(lock, [&] { return begun_ || generation != generation_.load(); });
        }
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
            if (!passed)
                problem = problems.first();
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
                [this, generation, finished] {
                    if (generation != generation_.load())
                        return;
                    Join();
                    finished();
                },
                Qt::QueuedConnection);
    });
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
    {
        // Held while interrupting: the thread lets go of its connection only
        // under the same lock.
        std::lock_guard lock(mutex_);
        if (handle_ != nullptr)
            sqlite3_interrupt(static_cast<sqlite3*>(handle_));
    }
    released_.notify_all();
    Join();
    result_ = Result::None;
    path_.clear();
}

void BookCheck::Release()
{
    {
        std::lock_guard lock(mutex_);
        begun_ = true;
    }
    released_.notify_all();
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

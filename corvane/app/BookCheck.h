#pragma once
// The full integrity check of a book, run beside the window: on a read-only
// connection of its own and a thread of its own, so that the book can be shown
// and read while it runs.
//
//   check.Start(path, window, [&] { ... });   // throws dao::Error when the book cannot be opened
//   check.Percent();                          // how far it is, 0..100
//   ... the callback runs on the window's thread when the check has ended:
//   check.Result();                           // Passed or Failed (Problem() says why)

#include "platform/dao/Error.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class BookCheck
{
public:
    enum class Result { None, Running, Passed, Failed };

    BookCheck() = default;
    ~BookCheck() { Cancel(); }
    BookCheck(const BookCheck&) = delete;
    BookCheck& operator=(const BookCheck&) = delete;

    // When the check begins to read the book: at once, or once Release is
    // called (a window opening the book releases it when it is up, so that
    // the check does not compete with the reads of the first screen).
    enum class Begin { Now, WhenReleased };
    // Starts the check of `path` on a thread (made when the check begins),
    // which opens the book read-only itself: a book that cannot be opened so
    // (damaged past opening, or any other error of dao::Database::Open) fails
    // the check.
    // `finished` runs in `context`'s thread once the check has ended, unless
    // it was cancelled first. Any check still running is cancelled. The check
    // is Running from here on, also while it waits to be released.
    void Start(const QString& path, QObject* context, std::function<void()> finished, Begin begin = Begin::Now);
    // Lets a check started to wait for it begin; nothing otherwise.
    void Release();
    // Stops a running check (it ends without a result) and forgets the last one.
    void Cancel();
    // Marks `path` as passed without a check (one known to be unchanged since).
    void SetPassed(const QString& path);

    Result State() const { return result_.load(); }
    QString Path() const { return path_; }
    int Percent() const { return percent_.load(); }
    // Why the check failed: the first lines of what it found (kProblemLines
    // at most, one a line, in the engine's words), then where the damage lies
    // when the engine can tell ("The damage lies in the table LNTRAN."); or
    // the engine's error when the book could not be opened for the check.
    QString Problem() const;
    static constexpr int kProblemLines = 5;
    // How many checks Start has begun over this object's life (a book
    // remembered as passed begins none).
    int Checks() const { return checks_; }

private:
    void Join();

    QString path_;
    std::thread thread_;
    std::atomic<Result> result_{Result::None};
    std::atomic<int> percent_{0};
    void* handle_ = nullptr; // the check's connection while it runs, to interrupt it (under mutex_)
    std::atomic<unsigned> generation_{0};
    // Gone with the check: a report queued before the check was dropped
    // finds it expired and runs nothing.
    std::shared_ptr<int> alive_ = std::make_shared<int>();
    int checks_ = 0;
    mutable std::mutex mutex_;
    // The check's work while it waits to be released; its thread is made then.
    std::function<void()> held_;
    QString problem_;
};

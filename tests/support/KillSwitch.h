// Kill tests: a child run of the same test program that dies by SIGKILL at
// the k-th row it writes, inside whatever transaction is open (or, where the
// program links KillFiles.cpp and watches files, at the k-th row or file
// operation), and the parent that starts it and reads what it printed
// ("@@key=value@@" markers).
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include "platform/dao/Database.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <vector>

namespace kill_test {

// The rows written so far, and the file operations while files are watched.
inline long& Writes()
{
    static long writes = 0;
    return writes;
}

inline long& KillAt()
{
    static long at = 0;
    return at;
}

// While paused nothing counts: the child's own bookkeeping (dumps of the
// book for the parent) is no part of the work killed.
inline bool& Paused()
{
    static bool paused = false;
    return paused;
}

inline void CountWrite()
{
    if (!Paused() && ++Writes() == KillAt())
        std::raise(SIGKILL);
}

// The renames counted while files are watched: the count at the rename (a
// kill there lands just before the file takes its name, one more just after)
// and the name given.
struct Rename
{
    long at;
    QString to;
};
inline std::vector<Rename>& Renames()
{
    static std::vector<Rename> renames;
    return renames;
}

// In the child: count the rows written on `db` and die at the `killAt`-th
// (0: never); Disarm stops counting.
inline void Arm(dao::Database& db, long killAt)
{
    KillAt() = killAt;
    db.SetRowObserver(&CountWrite);
}
inline void Disarm(dao::Database& db)
{
    db.SetRowObserver({});
}

// In the child: every write, truncation, sync, rename, link and unlink of a
// regular file by the main thread, in any library (the engine, Qt's files,
// the zip library's renames; not the zip library's buffered writes, which the
// C library makes inside itself), counts as a write from now on, so a kill
// lands between any two of them: inside a commit, between writing a copy and
// renaming it, half way through a file. Defined in KillFiles.cpp, which a
// program that calls it links.
void WatchFiles(bool on);

// The value the child printed under `key`, or -1.
inline long Printed(const QByteArray& out, const char* key)
{
    const QByteArray tag = QByteArray("@@") + key + "=";
    const qsizetype at = out.indexOf(tag);
    if (at < 0)
        return -1;
    const qsizetype from = at + tag.size();
    return out.mid(from, out.indexOf("@@", from) - from).toLong();
}

// Runs the test `childTest` of this program with `vars` added to its environment, killed at its
// `killAt`-th row (never at 0). Returns what it printed; `killed` tells
// whether it died by the signal.
inline QByteArray RunChild(const QString& childTest, const std::map<QString, QString>& vars, long killAt,
                           bool& killed)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The folders earlier tests of this process pointed these at are gone.
    for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        env.remove(name);
    for (const auto& [name, value] : vars)
        env.insert(name, value);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Earlier tests of this process may have left it in a folder since removed.
    child.setWorkingDirectory(QCoreApplication::applicationDirPath());
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + childTest});
    EXPECT_TRUE(child.waitForStarted());
    EXPECT_TRUE(child.waitForFinished(120000));
    const QByteArray out = child.readAll();
    killed = child.exitStatus() == QProcess::CrashExit;
    if ((!killed && child.exitCode() != 0) || (killed && killAt == 0))
        ADD_FAILURE() << out.toStdString();
    return out;
}

} // namespace kill_test

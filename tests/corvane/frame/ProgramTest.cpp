// The program started in processes of its own, as a user starts it: a second
// copy while one runs, the trace log of TRACE and the first-start tip. Each
// run has its own program folder, per-user settings and lock folder.
#include "corvane/settings/Inifiles.h"
#include "platform/dao/Database.h"
#include "platform/profile/Profile.h"
#include "support/TempDir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

namespace {

using testing_support::TempDir;

constexpr int kTimeoutMs = 30000;

class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The program folder as installed: the program, its tracer library,
        // template and tips, and the settings file as shipped.
        const QString build = testing_support::BuildAppDir();
        ASSERT_TRUE(QFile::copy(QStringLiteral(CORVANE_CHILD), Program()));
        QFile::setPermissions(Program(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (const char* name : {"libpellum.so", "Blank5.cvn", "TIPOFDAY.TXT"})
            ASSERT_TRUE(QFile::copy(build + "/" + name, app_.file(name))) << name;
        ShippedSettings();
        SetIni("dstod", "0"); // no tip of the day
        QDir().mkpath(user_.file("run"));
        QFile::setPermissions(user_.file("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void ShippedSettings() const
    {
        QFile::remove(Ini());
        ASSERT_TRUE(QFile::copy(QStringLiteral(CORVANE_SOURCE_DIR "/resources/appdir/Corvane.ini"), Ini()));
        QFile::setPermissions(Ini(), QFile::ReadOwner | QFile::WriteOwner);
    }

    QString Program() const { return app_.file("Corvane"); }
    QString Ini() const { return app_.file("Corvane.ini"); }
    QString Log() const { return app_.file("CVNTrace.log"); }
    void SetIni(const QString& key, const QString& value) const { profile::WriteString(Ini(), "DEFS", key, value); }

    // Starts the program; with `leave` it exits by File > Exit once its window
    // is up (`how` "backup": by Tools > Backup/Restore).
    std::unique_ptr<QProcess> Run(const QStringList& args, bool leave, const QString& how = "1") const
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", user_.file("run"));
        env.insert("XDG_CONFIG_HOME", user_.file("config"));
        env.insert("XDG_DATA_HOME", user_.file("data"));
        env.remove("CORVANE_CHILD_EXIT");
        if (leave)
            env.insert("CORVANE_CHILD_EXIT", how);
        p->setProcessEnvironment(env);
        p->setProgram(Program());
        p->setArguments(args);
        p->start();
        EXPECT_TRUE(p->waitForStarted(kTimeoutMs));
        return p;
    }

    // Waits until the program has written `line`; everything it wrote goes to `out`.
    static bool WaitForLine(QProcess& p, const QString& line, QString& out)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kTimeoutMs) {
            out += QString::fromUtf8(p.readAllStandardOutput());
            if (out.split('\n').contains(line))
                return true;
            if (p.state() == QProcess::NotRunning)
                return false;
            p.waitForReadyRead(200);
        }
        return false;
    }

    // Runs the program to its end; what it wrote.
    QString RunToEnd(const QStringList& args) const
    {
        auto p = Run(args, true);
        EXPECT_TRUE(p->waitForFinished(kTimeoutMs)) << "the program ends after File > Exit";
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
        return QString::fromUtf8(p->readAllStandardOutput());
    }

    TempDir app_;
    TempDir user_;
};

TEST_F(ProgramTest, SecondCopyIsRefusedAndEnds)
{
    auto first = Run({}, false);
    QString firstOut;
    ASSERT_TRUE(WaitForLine(*first, "READY", firstOut)) << firstOut.toStdString();

    auto second = Run({}, false);
    const bool ended = second->waitForFinished(kTimeoutMs);
    const QString out = QString::fromUtf8(second->readAllStandardOutput());
    if (!ended) {
        second->kill();
        second->waitForFinished();
    }
    EXPECT_TRUE(ended) << "the refused copy ends its process";
    EXPECT_EQ(second->exitCode(), 0);
    // The splash stands over every window: it steps aside for the message.
    EXPECT_EQ(out, "ASKED PROGRAM CURRENTLY LOADED!\n") << "one message, no window in front of it";

    // The first copy goes on and is still the one running.
    EXPECT_EQ(first->state(), QProcess::Running);
    first->kill();
    first->waitForFinished();
}

// Tools > Backup/Restore hands over to the backup program and ends Corvane:
// the process is gone and the next start is not refused as a second copy.
TEST_F(ProgramTest, BackupLaunchEndsTheProgram)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(FRAME_STANDIN), app_.file("Vaultry")));
    QFile::setPermissions(app_.file("Vaultry"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto first = Run({}, true, "backup");
    const bool ended = first->waitForFinished(kTimeoutMs);
    const QString out = QString::fromUtf8(first->readAllStandardOutput());
    if (!ended) {
        first->kill();
        first->waitForFinished();
    }
    EXPECT_TRUE(ended) << "Corvane ends after starting the backup program: " << out.toStdString();
    EXPECT_EQ(first->exitCode(), 0);
    EXPECT_TRUE(out.contains("ASKED Important notice...")) << out.toStdString();

    auto again = Run({}, false);
    QString againOut;
    EXPECT_TRUE(WaitForLine(*again, "READY", againOut)) << againOut.toStdString();
    EXPECT_FALSE(againOut.contains("PROGRAM CURRENTLY LOADED!")) << againOut.toStdString();
    again->kill();
    again->waitForFinished();
}

TEST_F(ProgramTest, TraceArgumentStartsTheLog)
{
    const QString version =
        QStringLiteral(" - CVN version %1.%2.%3 ***").arg(PROJECT_VERSION_MAJOR).arg(PROJECT_VERSION_MINOR).arg(
            PROJECT_VERSION_PATCH);
    struct Case {
        QStringList args;
        bool traced;
    } cases[] = {
        {{"TRACE"}, true}, {{"trace"}, true}, {{"tRaCe"}, true},
        {{}, false},       {{"TRACE", "x"}, false}, {{"x", "TRACE"}, false}, {{"TRACEX"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QFile::remove(Log());
        const QString out = RunToEnd(c.args);
        EXPECT_TRUE(out.contains("READY")) << out.toStdString();
        if (!c.traced) {
            EXPECT_FALSE(QFile::exists(Log()));
            continue;
        }
        QFile log(Log());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(log.readAll()).trimmed().split(QRegularExpression("\\s*\n"));
        ASSERT_GE(lines.size(), 2);
        EXPECT_TRUE(lines.first().contains("*** Log started ")) << lines.first().toStdString();
        EXPECT_TRUE(lines.first().endsWith(version)) << lines.first().toStdString();
        EXPECT_TRUE(lines.last().contains("*** Log closed ")) << lines.last().toStdString();
        EXPECT_TRUE(lines.last().endsWith(version)) << lines.last().toStdString();
        // The entry procedure was entered before the log started: its exit
        // line names nothing, and it has no entry line.
        const QRegularExpression entryExit(R"(^\[\d+\] 1--\s+EXIT  \[TotalTime=\d+, ExecTime=\d+\]$)");
        EXPECT_EQ(lines.filter(entryExit).size(), 1) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines.filter("Sub Main").isEmpty()) << lines.filter("Sub Main").join('\n').toStdString();
    }
}

TEST_F(ProgramTest, TipOfTheDayAtFirstStart)
{
    struct Case {
        const char* stored; // null: the settings as shipped, without the key
        bool shown;
        const char* after;
    } cases[] = {
        {nullptr, true, "1"}, // the first start: shown, and from now on
        {" ", true, "1"},
        {"1", true, "1"},
        {"0", false, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored != nullptr ? c.stored : "(none)");
        if (c.stored == nullptr)
            ShippedSettings();
        else
            SetIni("dstod", c.stored);
        const QString out = RunToEnd({});
        EXPECT_EQ(out.contains("DIALOG frmTip"), c.shown) << out.toStdString();
        EXPECT_EQ(INIFILES::ReadIniKey("DEFS", "dstod", Ini()), c.after);
    }
}

// A book an older program left with a rollback journal, open in one Corvane
// with its account list on screen, takes the save of another Corvane: the
// first switched it to WAL as soon as it had checked it.
TEST_F(ProgramTest, ABookOpenInOneCorvaneTakesTheSaveOfAnother)
{
    const QString book = app_.file("Older.mdb");
    ASSERT_TRUE(QFile::copy(app_.file("Blank5.cvn"), book));
    QFile::setPermissions(book, QFile::ReadOwner | QFile::WriteOwner);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(book).constData(), &db), SQLITE_OK);
        const int rc = sqlite3_exec(db,
                                    "PRAGMA journal_mode=DELETE;"
                                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                                    "INSERT INTO LNCUST (AcctNum, AcctName) SELECT 'A' || i, 'BORROWER ' || i FROM n;",
                                    nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK);
    }
    profile::WriteString(Ini(), "Files", "autol", "True");
    profile::WriteString(Ini(), "Files", "recf1", book);
    auto first = Run({}, false);
    QString out;
    ASSERT_TRUE(WaitForLine(*first, "READY", out)) << out.toStdString();
    EXPECT_FALSE(out.contains("ASKED")) << "the book did not load quietly: " << out.toStdString();

    // Once its check has passed, the first has the book in WAL.
    const auto journal = [&book] {
        QFile f(book);
        return f.open(QIODevice::ReadOnly) ? int(quint8(f.read(20).at(18))) : -1;
    };
    QElapsedTimer clock;
    clock.start();
    while (journal() != 2 && clock.elapsed() < kTimeoutMs)
        QThread::msleep(20);
    EXPECT_EQ(journal(), 2) << "the book is still in its rollback journal";

    // The second Corvane saves as the program does, through the data layer.
    try {
        dao::Database second = dao::Database::Open(book);
        EXPECT_EQ(second.Execute("UPDATE LNCUST SET Officer = ? WHERE AcctNum = ?", {QString("KLM"), QString("A1")}), 1);
        second.Execute("INSERT INTO LNCUST (AcctNum, AcctName) VALUES (?, ?)", {QString("B1"), QString("NEW")});
    } catch (const dao::Error& e) {
        ADD_FAILURE() << "the save was refused: " << e.what();
    }
    EXPECT_EQ(first->state(), QProcess::Running);
    first->kill();
    first->waitForFinished();
    dao::Database after = dao::Database::Open(book, {false, true});
    EXPECT_EQ(after.ReadRows("SELECT Officer FROM LNCUST WHERE AcctNum = 'A1'").at(0).at(0).toString(), "KLM");
}

} // namespace

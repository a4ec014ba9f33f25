/*
 * Checks the call trace from the guard objects in traced procedures down to the lines in the log
 * file. A TraceGuard writes an ENTER line when built and an EXIT line with times when destroyed,
 * through the shared AppTracer, which the fixture replaces with a tracer running on a hand-moved
 * clock. Tests start the file trace, run traced code, release AppTracer and only then read the
 * log. Other cases cover argument formatting, tracing switched off, errors written as single
 * lines, and creating the tracer from its registered library or doing without it.
 */
#include "corvane/app/AppState.h"
#include "corvane/app/Start.h"
#include "corvane/app/Trace.h"
#include "pellum/Tracer.h"
#include "platform/com/Component.h"
#include "support/TempDir.h"

#include <QFile>
#include <QRegularExpression>
#include <QWidget>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdexcept>

using CrvnBas::AppTracer;
using CrvnBas::TraceGuard;
using testing::ElementsAre;

namespace {

// The log's lines without their stamps.
std::vector<std::string> Lines(const QString& path)
{
    // A file that cannot be opened gives an empty list. The size test also drops the empty piece
    // after the last newline, and a carriage return at the end of a line is cut off.
    QFile f(path);
    std::vector<std::string> lines;
    if (!f.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.size() > 11)
            lines.push_back(line.mid(11).chopped(line.endsWith('\r') ? 1 : 0).toStdString());
    return lines;
}

// Holds the clock, the log path and a private registry file for one test. The tracer's clock reads
// a member of this object, so the tracer is let go in TearDown, while that member still exists.
class TraceGuardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Keeps registrations in the test's own folder, so a tracer registered on the machine
        // plays no part.
        com::SetRegistryPath(dir.file("registry.ini"));
        AppTracer.Reset(com::Ptr<pellum::_Tracer>::Adopt(new pellum::impl::Tracer([this] { return now; })));
    }
    void TearDown() override
    {
        // Several tests have released the tracer already, so a second release must do no harm.
        AppTracer.Release();
        com::SetRegistryPath(QString());
    }
    void StartFileTrace() { AppTracer->StartTrace(pellum::traLogModeFile, log.toUtf8().constData()); }

    testing_support::TempDir dir;
    // Must stay below dir, whose file function it calls: members are initialized in the order they
    // are declared.
    QString log = dir.file("CVNTrace.log");
    std::uint32_t now = 1000;
};

// Stands for a procedure that takes 4 ticks. The guard goes last, after the clock has moved, so
// its EXIT line counts them.
void PopCust(int n, std::uint32_t& now)
{
    TraceGuard trace("Corvane!Sub PopCust", n);
    now += 4;
}

bool SaveCustRec(int mode, bool showMsg, long& errNum, std::uint32_t& now)
{
    // The arguments are put into text here, while errNum is still 0. That is why the EXIT line
    // shows (2, False, 0) although the error is 3022 by then.
    TraceGuard trace("CrvnBas!Func SaveCustRec", mode, showMsg, errNum);
    now += 2;
    errNum = 3022;
    trace.SetError(errNum, "The changes you requested to the table were not successful because they would create "
                           "duplicate values.");
    return false;
}

TEST_F(TraceGuardTest, TracedProceduresWriteTheirEntryAndExit)
{
    StartFileTrace();
    QWidget form;
    form.setObjectName("Corvane");
    {
        // The name is made of the form's object name and the text given, here "Corvane!Sub
        // Form_Load".
        TraceGuard trace(form, "!Sub Form_Load");
        now += 1;
        PopCust(1, now);
        long err = 0;
        SaveCustRec(2, false, err, now);
        now += 3;
    }
    // The log is read only after the tracer has been let go.
    AppTracer.Release();
    // The outer total is 1 + 4 + 2 + 3 = 10 ticks. Its own time leaves out the two nested calls:
    // 10 - 4 - 2 = 4. The number before each line is the depth.
    EXPECT_THAT(Lines(log),
                ElementsAre("1--  ENTER Corvane!Sub Form_Load()",                         //
                            "2--   ENTER Corvane!Sub PopCust(1)()",                        //
                            "2--   EXIT Corvane!Sub PopCust(1) [TotalTime=4, ExecTime=4]", //
                            "2--   ENTER CrvnBas!Func SaveCustRec(2, False, 0)()",
                            "2--   EXIT CrvnBas!Func SaveCustRec(2, False, 0) (ERR=3022 The changes you requested to the "
                            "table were not successful because they would create duplicate values.) [TotalTime=2, "
                            "ExecTime=2]",
                            "1--  EXIT Corvane!Sub Form_Load [TotalTime=10, ExecTime=4]"));
}

TEST(TraceArgs, ValuesAsTraceNamesShowThem)
{
    EXPECT_EQ(CrvnBas::TraceArgs(2, false, 0), "(2, False, 0)");
    EXPECT_EQ(CrvnBas::TraceArgs("abc", QString("A-100"), std::string("x y")), "(abc, A-100, x y)");
    // Large numbers are written out without an exponent.
    EXPECT_EQ(CrvnBas::TraceArgs(true, 2.5, -0.125, 1e20, 7L), "(True, 2.5, -0.125, 100000000000000000000, 7)");
    // The sum is really 0.30000000000000004 in binary floating point; the text is rounded so that
    // such tails don't show.
    EXPECT_EQ(CrvnBas::TraceArgs(0.1 + 0.2), "(0.3)");
    EXPECT_EQ(CrvnBas::TraceArgs(), "()");
}

TEST_F(TraceGuardTest, TracingOffLeavesTheTracerAloneAndWritesNothing)
{
    // Counts how often the name is built. Given as a function, a costly name is made only when a
    // trace is running.
    int built = 0;
    {
        TraceGuard outer([&] {
            ++built;
            return QString("Corvane!Func LoadDataFiles : /data/x.mdb");
        });
        PopCust(1, now);
        // A quiet tracer is not called at all, so an untraced run costs one test.
        EXPECT_EQ(static_cast<pellum::impl::Tracer*>(AppTracer.Get())->Depth(), 0);
    }
    EXPECT_EQ(built, 0);
    EXPECT_TRUE(AppTracer->LogFile().empty());
    EXPECT_FALSE(QFile::exists(log));

    StartFileTrace();
    {
        TraceGuard outer([&] {
            ++built;
            return QString("Corvane!Func LoadDataFiles : /data/x.mdb");
        });
    }
    // Built once, although the name appears in both the ENTER and the EXIT line.
    EXPECT_EQ(built, 1);
    AppTracer.Release();
    EXPECT_THAT(Lines(log), ElementsAre("1--  ENTER Corvane!Func LoadDataFiles : /data/x.mdb()",
                                        "1--  EXIT Corvane!Func LoadDataFiles : /data/x.mdb [TotalTime=0, ExecTime=0]"));
}

// The program's hook for what escapes a handler: one line in the log.
TEST_F(TraceGuardTest, AnUnhandledErrorIsWrittenToTheLog)
{
    StartFileTrace();
    // This flag, not the tracer's mode, decides whether the error is written: the second call
    // below leaves no line though the file trace still runs.
    CrvnBas::App.TraceOn = true;
    CrvnBas::TraceUnhandledError("mnuFileOpen_Click", "Error 3043 - Disk or network error.");
    CrvnBas::App.TraceOn = false;
    CrvnBas::TraceUnhandledError("mnuFileClose_Click", "not written while tracing is off");
    AppTracer.Release();
    // Depth 0, since no guard is alive when the error is reported.
    EXPECT_THAT(Lines(log), ElementsAre("0-- * Unhandled error in mnuFileOpen_Click: Error 3043 - Disk or network error. *"));
}

// A failure a procedure gets past leaves its line too, while tracing is on.
TEST_F(TraceGuardTest, ACaughtFailureIsWrittenToTheLog)
{
    StartFileTrace();
    CrvnBas::App.TraceOn = true;
    // The line is made of the procedure's name and the exception's own text.
    CrvnBas::TraceCaught("StampStats", std::runtime_error("Error 3021 - No current record."));
    CrvnBas::App.TraceOn = false;
    CrvnBas::TraceCaught("ReleaseDates", std::runtime_error("not written while tracing is off"));
    AppTracer.Release();
    EXPECT_THAT(Lines(log), ElementsAre("0-- * StampStats: Error 3021 - No current record. *"));
}

TEST_F(TraceGuardTest, TokensAliveAtShutdownKeepTheLogUntilTheyGo)
{
    StartFileTrace();
    {
        TraceGuard trace("CrvnBas!Sub ShutDown");
        AppTracer->LogMessage("*** Log closed ***");
        // The guard still holds on to the tracer, so the log stays open after AppTracer has let
        // go, and the EXIT line can follow when the guard is destroyed.
        AppTracer.Release();
        EXPECT_FALSE(AppTracer.Exists());
    }
    EXPECT_THAT(Lines(log), ElementsAre("1--  ENTER CrvnBas!Sub ShutDown()", "1--  *** Log closed ***",
                                        "1--  EXIT CrvnBas!Sub ShutDown [TotalTime=0, ExecTime=0]"));
}

TEST_F(TraceGuardTest, CreatesThePellumTracerByItsClassIdentity)
{
    // Drops the fixture's tracer, so that the next use of AppTracer has to create one from the
    // registered library.
    AppTracer.Release();
    com::RegisterServer(PELLUM_LIBRARY);
    EXPECT_EQ(AppTracer->LogMode(), pellum::traLogModeNone);
    StartFileTrace();
    {
        TraceGuard trace("CrvnBas!Sub Main");
    }
    AppTracer.Release();
    const auto lines = Lines(log);
    // Fatal, because the lines are indexed next. Their times are matched as any digits, since this
    // tracer doesn't run on the test's clock.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "1--  ENTER CrvnBas!Sub Main()");
    EXPECT_TRUE(QRegularExpression(R"(^1--  EXIT CrvnBas!Sub Main \[TotalTime=\d+, ExecTime=\d+\]$)")
                    .match(QString::fromStdString(lines[1]))
                    .hasMatch())
        << lines[1];
}

TEST_F(TraceGuardTest, WithoutTheLibraryTracedCodeRunsUntraced)
{
    // Nothing registered, and no library beside the test program.
    AppTracer.Release();
    // The test means something only while the library is absent; were it there, a real tracer
    // could be created.
    ASSERT_FALSE(QFile::exists(CrvnBas::TracerLibraryPath()));
    // Starting a trace has no effect here but must not fail, and the mode remains None. Traced
    // procedures still do their work and return their results.
    StartFileTrace();
    EXPECT_EQ(AppTracer->LogMode(), pellum::traLogModeNone);
    PopCust(1, now);
    long err = 0;
    EXPECT_FALSE(SaveCustRec(0, true, err, now));
    EXPECT_FALSE(QFile::exists(log));
}

} // namespace

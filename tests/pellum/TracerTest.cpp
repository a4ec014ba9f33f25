/*
 * Drives the tracer in-process on a clock the tests advance by hand, so that stamps, total times
 * and own times can be compared as exact text. Entering a procedure yields a token, and releasing
 * that token writes the EXIT line; releasing the tracer closes its log. Most tests therefore work
 * in an inner block and read the log after it, with tokens declared after the tracer so that they
 * go first. Message boxes are answered and recorded by a handler, and the registry lies in a
 * temporary folder. A second fixture adds a sink library whose recorded lines are read through a
 * shared pointer.
 */
#include "TracerTest.h"
#include "pellum/Tracer.h"
#include "platform/com/Component.h"
#include "platform/forms/Modal.h"
#include "sink/TestSink.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

using pellum::TraceArg;
using pellum::impl::Tracer;
using pellum_test::LogLines;
using testing::ElementsAre;

namespace {

// What is kept of one message box, copied out of the request so that it can be checked after the
// call has returned.
struct Shown
{
    std::string text, title;
    int style;
};

// Answers the library's message boxes and keeps what they said.
class Recorder : public forms::ModalHandler
{
public:
    forms::ModalAnswer Answer(forms::ModalRequest& r) override
    {
        shown.push_back({r.text.toStdString(), r.title.toStdString(), r.style});
        // Runs while the tracer is still waiting for its answer, so a test can advance the clock
        // as if the box had stayed open.
        if (onMessage)
            onMessage();
        return {forms::vbOK, {}};
    }
    std::vector<Shown> shown;
    std::function<void()> onMessage;
};

// Member order matters here: the log's path is built from the folder, and the two references at
// the end bind to members of the recorder declared before them.
class TracerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        com::SetRegistryPath(dir.file("registry.ini"));
        forms::SetModalHandler(&recorder);
    }
    void TearDown() override
    {
        // The handler is a plain pointer to the recorder member, so it is withdrawn before the
        // fixture is destroyed.
        forms::SetModalHandler(nullptr);
        com::SetRegistryPath(QString());
    }

    com::Ptr<Tracer> NewTracer()
    {
        // The tracer reads the fixture's count through this function, so adding to it moves the
        // tracer's time. The captured pointer means that a tracer must not outlive its fixture.
        return com::Ptr<Tracer>::Adopt(new Tracer([this] { return now; }));
    }
    // Enters a procedure and hands its token to the caller, whose release of it is the exit. A
    // result that is dropped or reset at once enters and leaves in one statement.
    static com::Ptr<pellum::TraceProc> Enter(Tracer& t, const char* name, const std::vector<TraceArg>& args = {})
    {
        com::Ptr<pellum::TraceProc> token;
        EXPECT_TRUE(com::Succeeded(
            t.EnterProc(name, args.data(), static_cast<std::int32_t>(args.size()), token.Put())));
        return token;
    }
    // A tracer writing into log.txt from elapsed time 0.
    com::Ptr<Tracer> FileTracer()
    {
        auto t = NewTracer();
        // Elapsed time runs from the tracer's creation, not from StartTrace; both happen here at
        // the same count, hence the 0.
        t->StartTrace(pellum::traLogModeFile, log.toUtf8().constData());
        return t;
    }

    testing_support::TempDir dir;
    QString log = dir.file("log.txt");
    std::uint32_t now = 5000; // the system count at the tracer's creation
    Recorder recorder;
    std::vector<Shown>& shown = recorder.shown;
    std::function<void()>& onMessage = recorder.onMessage;
};

// Loads the stand-in sink and registers it as LogMessageSvr.
class SinkTest : public TracerTest
{
protected:
    void SetUp() override
    {
        // Has to come first: it points the registry at the temporary file in which the sink class
        // is registered below.
        TracerTest::SetUp();
        handle = dlopen(PELLUM_TEST_SINK, RTLD_NOW);
        ASSERT_NE(handle, nullptr);
        lines = reinterpret_cast<SinkLinesFn>(dlsym(handle, "TestSinkLines"))();
        setFailing = reinterpret_cast<SinkSetFailingFn>(dlsym(handle, "TestSinkSetFailing"));
        setOnLine = reinterpret_cast<SinkSetOnLineFn>(dlsym(handle, "TestSinkSetOnLine"));
        // The list belongs to the sink library and not to the fixture, so lines from an earlier
        // test in the same process could still be in it.
        lines->clear();
        ASSERT_TRUE(com::RegisterClass(pellum::CLSID_LogMessageSvr, "LogMessageSvr", PELLUM_TEST_SINK));
    }
    void TearDown() override
    {
        setFailing(false);
        // The hook may hold a pointer to this fixture's clock, which is about to be destroyed.
        // Like the failing switch, it is state inside the library that would carry over into the
        // next test.
        setOnLine(nullptr, nullptr);
        TracerTest::TearDown();
    }
    std::vector<std::string> SinkTexts() const
    {
        std::vector<std::string> texts;
        for (const SinkLine& l : *lines)
            texts.push_back(l.text);
        return texts;
    }

    void* handle = nullptr;
    std::vector<SinkLine>* lines = nullptr;
    SinkSetFailingFn setFailing = nullptr;
    SinkSetOnLineFn setOnLine = nullptr;
};

TEST(TraceLineFormat, StampDepthMarkerAndIndentation)
{
    struct Case
    {
        std::int32_t elapsed;
        int depth;
        std::string line;
    };
    // The marker is the depth filled up with dashes to three characters, then one blank, then as
    // many blanks as the depth. Depth 2 gives "2--", one blank and two more; depth 100 leaves no
    // room for a dash.
    const Case cases[] = {
        {1234, 2, "[00001234] 2--   X"},
        {0, 0, "[00000000] 0-- X"},
        {7, 9, "[00000007] 9-- " + std::string(9, ' ') + "X"},
        {7, 10, "[00000007] 10- " + std::string(10, ' ') + "X"},
        {7, 100, "[00000007] 100 " + std::string(100, ' ') + "X"},
        {99999999, 1, "[99999999] 1--  X"},
        {100000000, 1, "[00000000] 1--  X"},  // only the last eight digits
        {123456789, 1, "[23456789] 1--  X"},
        {-5, 1, "[000000-5] 1--  X"},         // a count gone past the wrap
    };
    for (const Case& c : cases)
        EXPECT_EQ(pellum::impl::FileLine(c.elapsed, c.depth, "X"), c.line) << c.elapsed << "/" << c.depth;
}

TEST_F(TracerTest, NestedCallsGetTotalAndOwnTime)
{
    {
        auto t = FileTracer();
        auto a = Enter(*t, "A");
        now += 10;
        auto b = Enter(*t, "B");
        now += 30;
        b.Reset();
        now += 5;
        auto c = Enter(*t, "C");
        now += 20;
        c.Reset();
        now += 2;
        a.Reset();
        EXPECT_EQ(t->Depth(), 0);
    }
    // A's total is 10+30+5+20+2 = 67. Taking off B's 30 and C's 20 leaves the 10+5+2 = 17 spent in
    // A itself.
    EXPECT_THAT(LogLines(log), ElementsAre("[00000000] 1--  ENTER A()",                           //
                                           "[00000010] 2--   ENTER B()",                          //
                                           "[00000040] 2--   EXIT B [TotalTime=30, ExecTime=30]", //
                                           "[00000045] 2--   ENTER C()",                          //
                                           "[00000065] 2--   EXIT C [TotalTime=20, ExecTime=20]", //
                                           "[00000067] 1--  EXIT A [TotalTime=67, ExecTime=17]"));
}

TEST_F(TracerTest, OwnTimeStaysRightAcrossAModeSwitch)
{
    // A is traced to the file; its callee B runs 30 ms while the mode is none.
    // Whether the switch comes before B's entry or before its exit, A's own
    // time is the 10 + 5 ms spent outside B.
    struct Case {
        const char* name;
        bool offBeforeEnter; // else off between B's entry and its exit
    };
    const Case cases[] = {{"switched off around the whole call", true}, {"switched off inside the call", false}};
    for (const Case& c : cases) {
        {
            auto t = FileTracer();
            auto a = Enter(*t, "A");
            now += 10;
            if (c.offBeforeEnter)
                t->LogMode(pellum::traLogModeNone);
            auto b = Enter(*t, "B");
            if (!c.offBeforeEnter)
                t->LogMode(pellum::traLogModeNone);
            now += 30;
            b.Reset();
            now += 5;
            // The file mode must be back before A leaves, or its EXIT line would not be written.
            // The total is 10+30+5 = 45, and B's 30 must come off although B's exit was not
            // logged.
            t->LogMode(pellum::traLogModeFile);
            a.Reset();
            EXPECT_EQ(t->Depth(), 0) << c.name;
        }
        const auto lines = LogLines(log);
        ASSERT_FALSE(lines.empty()) << c.name;
        EXPECT_EQ(lines.back(), "[00000045] 1--  EXIT A [TotalTime=45, ExecTime=15]") << c.name;
        now = 5000;
    }
}

TEST_F(SinkTest, TheTracersOwnWorkCountsInNoOwnTime)
{
    // Every line handed to the sink takes 7 ms.
    setOnLine([](void* ms) { *static_cast<std::uint32_t*>(ms) += 7; }, &now);
    auto t = FileTracer();
    // The modes combine as bit flags, so each line goes to both the file and the sink; the cast is
    // needed because the combined value is an integer.
    t->LogMode(static_cast<pellum::traLogMode>(pellum::traLogModeFile | pellum::traLogModeExternal));
    auto a = Enter(*t, "A");
    now += 10;
    auto b = Enter(*t, "B");
    now += 30;
    b.Reset();
    now += 5;
    a.Reset();
    // Sink lines carry no time stamp and no indentation. B is stamped at 7+10 = 17 and leaves at
    // 17+7+30 = 54, so its total of 37 includes the 7 ms of its own ENTER line. A's total is 66;
    // without B's 37 and the 7 ms each for A's ENTER and B's EXIT line, 15 remain.
    EXPECT_THAT(SinkTexts(), ElementsAre("1-- ENTER A()", "2-- ENTER B()", "2-- EXIT B [TotalTime=37, ExecTime=30]",
                                         "1-- EXIT A [TotalTime=66, ExecTime=15]"));
    for (const SinkLine& l : *lines)
        EXPECT_EQ(l.threadId, static_cast<std::uint32_t>(gettid()));
    EXPECT_THAT(LogLines(log), ElementsAre("[00000000] 1--  ENTER A()", "[00000017] 2--   ENTER B()",
                                           "[00000054] 2--   EXIT B [TotalTime=37, ExecTime=30]",
                                           "[00000066] 1--  EXIT A [TotalTime=66, ExecTime=15]"));
}

TEST_F(TracerTest, TokenLinesShareOneCounterAndCarryThePendingError)
{
    {
        auto t = FileTracer();
        auto a = Enter(*t, "A");
        now += 3;
        // Without a text, Message and Time each take the next number of their token, #1 and then
        // #2; a given text stands in place of the number.
        EXPECT_EQ(a->Message(), com::kOk);
        now += 4;
        a->Time();
        a->Message("hello");
        // No error is pending yet, so the line shows code 0 and an empty description.
        a->Error();
        // Stays pending after the Error call that reports it, which is why A's EXIT line repeats
        // it.
        a->SetPendingError(5, "Invalid procedure call or argument");
        a->Error("while saving");
        now += 2;
        a.Reset();
        auto b = Enter(*t, "B");
        b->Message(""); // an empty text counts like none, from #1 for each token
    }
    EXPECT_THAT(LogLines(log),
                ElementsAre("[00000000] 1--  ENTER A()", "[00000003] 1--  MESSAGE A: #1",
                            "[00000007] 1--  TIME A: #2 [7]", "[00000007] 1--  MESSAGE A: hello",
                            "[00000007] 1--  ERROR A:  (Code=0, Descr=)",
                            "[00000007] 1--  ERROR A: while saving (Code=5, Descr=Invalid procedure call or argument)",
                            "[00000009] 1--  EXIT A (ERR=5 Invalid procedure call or argument) [TotalTime=9, "
                            "ExecTime=9]",
                            "[00000009] 1--  ENTER B()", "[00000009] 1--  MESSAGE B: #1",
                            "[00000009] 1--  EXIT B [TotalTime=0, ExecTime=0]"));
}

TEST_F(TracerTest, ArgumentListIsQuotedTextsAndDefaultForms)
{
    struct Case
    {
        std::vector<TraceArg> args;
        std::string enter;
    };
    // Texts are quoted and other values are not. A missing or empty argument prints as nothing but
    // keeps its place between the commas.
    const Case cases[] = {
        {{}, "ENTER P()"},
        {{TraceArg::Text("abc")}, "ENTER P(\"abc\")"},
        {{TraceArg::Integer(2), TraceArg::Boolean(false), TraceArg::Integer(0)}, "ENTER P(2, False, 0)"},
        {{TraceArg::MissingArg(), TraceArg::Number(2.5)}, "ENTER P(, 2.5)"},
        {{TraceArg::Number(1e20), TraceArg::Boolean(true), TraceArg::EmptyArg()}, "ENTER P(1E+20, True, )"},
    };
    for (const Case& c : cases) {
        {
            auto t = FileTracer();
            Enter(*t, "P", c.args).Reset();
        }
        const auto lines = LogLines(log);
        ASSERT_FALSE(lines.empty());
        // Sixteen characters precede the text at depth 1: the stamp and a blank (11), the marker
        // and its blank (4), and one blank of indentation.
        EXPECT_EQ(lines.front().substr(16), c.enter);
        EXPECT_EQ(lines.back().substr(16, 7), "EXIT P ") << "the exit shows the name alone";
    }
}

TEST_F(TracerTest, DepthMarkersUpToTheDeepestLevelAndNoFurther)
{
    auto t = FileTracer();
    std::vector<com::Ptr<pellum::TraceProc>> open;
    for (int i = 1; i <= Tracer::kMaxDepth; ++i)
        open.push_back(Enter(*t, ("L" + std::to_string(i)).c_str()));

    // A 101st call is refused and changes nothing.
    com::Ptr<pellum::TraceProc> refused;
    // The failed call must neither hand out a token nor raise the depth, or the releases below
    // would not bring it back to 0.
    EXPECT_EQ(t->EnterProc("Deeper", nullptr, 0, refused.Put()), com::RuntimeError(9));
    EXPECT_FALSE(refused);
    EXPECT_EQ(t->Depth(), Tracer::kMaxDepth);
    // Releases the innermost call first, as real procedures would return; leaving it to the
    // vector's destructor would not guarantee that order.
    while (!open.empty())
        open.pop_back();
    EXPECT_EQ(t->Depth(), 0);
    t.Reset();

    const auto lines = LogLines(log);
    // 100 ENTER and 100 EXIT lines; the refused call left none.
    ASSERT_EQ(lines.size(), 200u);
    const std::pair<int, std::string> markers[] = {
        {1, "1--  ENTER L1()"},
        {9, "9-- " + std::string(9, ' ') + "ENTER L9()"},
        {10, "10- " + std::string(10, ' ') + "ENTER L10()"},
        {100, "100 " + std::string(100, ' ') + "ENTER L100()"},
    };
    for (const auto& [depth, text] : markers)
        EXPECT_EQ(lines[depth - 1].substr(11), text);
    // Index 100 is the first line after the 100 ENTER lines, so it is the exit of the deepest
    // call. The length is 4 for the marker, 100 for the indentation and 10 for "EXIT L100 ".
    EXPECT_EQ(lines[100].substr(11, 4 + 100 + 10), "100 " + std::string(100, ' ') + "EXIT L100 ");
    EXPECT_EQ(lines.back().substr(11, 13), "1--  EXIT L1 ");
}

TEST_F(TracerTest, ModeNoneWritesNothing)
{
    {
        auto t = NewTracer();
        auto a = Enter(*t, "A");
        EXPECT_EQ(t->LogMessage("not written"), com::kOk);
        a->Message();
        a.Reset();
        EXPECT_EQ(t->Depth(), 0);
        // Neither creating a tracer nor entering a procedure picks a log file name.
        EXPECT_TRUE(t->LogFile().empty());
    }
    EXPECT_THAT(QDir(dir.path()).entryList(QDir::Files), ElementsAre()) << "no file was made";

    // Tracing switched off after it ran: the file keeps what it got, no more.
    {
        auto t = FileTracer();
        t->LogMessage("first");
        t->LogMode(pellum::traLogModeNone);
        Enter(*t, "A").Reset();
        t->LogMessage("second");
        t->DumpProcedureStack();
    }
    // Depth 0 marks a message logged while no procedure was open.
    EXPECT_THAT(LogLines(log), ElementsAre("[00000000] 0-- first"));
    // The dump asked for in mode none, with no call open, puts up no box either.
    EXPECT_TRUE(shown.empty());
}

TEST_F(TracerTest, LogFileLifecycle)
{
    // A file that received no line is deleted when released; one with a line stays.
    {
        auto t = FileTracer();
        EXPECT_EQ(t->LogFile(), log.toStdString());
        EXPECT_EQ(t->LogMode(), pellum::traLogModeFile);
        // The file is created when tracing starts, before there is any line to write.
        EXPECT_TRUE(QFile::exists(log));
    }
    EXPECT_FALSE(QFile::exists(log));
    {
        auto t = FileTracer();
        t->LogMessage("kept");
    }
    EXPECT_THAT(LogLines(log), ElementsAre("[00000000] 0-- kept"));

    // Setting the open file's name again empties it.
    {
        auto t = FileTracer();
        t->LogMessage("dropped");
        // With an argument LogFile sets the name, without one it returns it. Naming the same file
        // opens it afresh, so "dropped" is lost although it was already logged.
        t->LogFile(log.toUtf8().constData());
        EXPECT_EQ(QFileInfo(log).size(), 0);
        t->LogMessage("after");
    }
    EXPECT_THAT(LogLines(log), ElementsAre("[00000000] 0-- after"));

    // A file that cannot be opened leaves the name and the mode as they were.
    {
        auto t = FileTracer();
        // Debug differs from the file mode set by StartTrace, so the check below can tell a mode
        // that was kept from one set back to file.
        t->LogMode(pellum::traLogModeDebug);
        t->LogFile(dir.file("missing/folder/x.log").toUtf8().constData());
        EXPECT_EQ(t->LogFile(), log.toStdString());
        EXPECT_EQ(t->LogMode(), pellum::traLogModeDebug);
        t->LogFile(""); // closes the file, keeps the name
        EXPECT_EQ(t->LogFile(), log.toStdString());
    }
    EXPECT_FALSE(QFile::exists(log)) << "closed while empty";
}

// A link or a pipe another program left at the log's name takes nothing, and
// tracing never waits on a pipe.
TEST_F(TracerTest, ALinkOrPipeAtTheLogsNameIsReplacedNeverWrittenThrough)
{
    // The file a planted link points at; its bytes must be the same afterwards, which is checked
    // for the link case alone.
    const QString victim = dir.file("Corvane.ini");
    for (const testing_support::Planted p : testing_support::kPlanted) {
        SCOPED_TRACE(testing_support::PlantedName(p));
        testing_support::Plant(p, log, victim);
        {
            auto t = FileTracer();
            t->LogMessage("ours");
        }
        EXPECT_FALSE(QFileInfo(log).isSymLink());
        EXPECT_THAT(LogLines(log), ElementsAre("[00000000] 0-- ours"));
        if (p == testing_support::Planted::Link) {
            EXPECT_EQ(testing_support::FileBytes(victim), testing_support::kVictimBytes);
        }
    }
}

TEST_F(TracerTest, ExternalStartKeepsTheFileOpenButSilent)
{
    {
        auto t = NewTracer();
        t->StartTrace(pellum::traLogModeExternal, log.toUtf8().constData());
        EXPECT_EQ(t->LogMode(), pellum::traLogModeExternal);
        EXPECT_TRUE(QFile::exists(log));
        // A missing sink is no error for the caller. The single box expected below also shows that
        // later lines do not report the failed connection again.
        EXPECT_EQ(t->LogMessage("to nobody"), com::kOk);
        Enter(*t, "A").Reset();
    }
    EXPECT_FALSE(QFile::exists(log));
    // No sink is registered: the failure is shown and tracing goes on.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Unable to connect to LogMessageSvr server object");
    EXPECT_EQ(shown[0].title, "Tracer Error");
    EXPECT_EQ(shown[0].style, forms::vbOKOnly | forms::vbCritical);
}

TEST_F(TracerTest, DefaultLogFileIsBesideTheLibraryNamedAfterIt)
{
    const std::string expected = Tracer::DefaultLogFile();
    // The tracer is part of the test program here, so the default name comes from that program.
    EXPECT_TRUE(QString::fromStdString(expected).endsWith("/test_pellum.LOG")) << expected;
    {
        auto t = NewTracer();
        // Choosing the file mode with no name set falls back to the default file. As no line
        // follows, releasing the tracer deletes it again.
        t->LogMode(pellum::traLogModeFile);
        EXPECT_EQ(t->LogFile(), expected);
        EXPECT_TRUE(QFile::exists(QString::fromStdString(expected)));
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(expected)));
}

TEST_F(TracerTest, ProcedureEnteredBeforeTracingStartedExitsWithoutName)
{
    {
        auto t = NewTracer();
        now += 20;
        // The mode is still none, so the name is not kept, yet the call counts toward the depth:
        // Form_Load is logged at depth 2.
        auto main = Enter(*t, "CrvnBas!Sub Main");
        t->StartTrace(pellum::traLogModeFile, log.toUtf8().constData());
        t->LogMessage("*** Log started ***");
        now += 30;
        {
            auto load = Enter(*t, "Corvane!Sub Form_Load");
        }
        main.Reset();
    }
    const auto lines = LogLines(log);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "[00000050] 2--   ENTER Corvane!Sub Form_Load()");
    // The two blanks after EXIT enclose the empty name. Main was entered at 20 and ran for 30, but
    // its total reads 50, because its entry time was not kept either. The comparison stops before
    // the value of ExecTime.
    EXPECT_EQ(lines[3].substr(0, 38), "[00000050] 1--  EXIT  [TotalTime=50, E") << "counted from creation";
}

TEST_F(TracerTest, ExecTimeNeverExceedsTotalTime)
{
    {
        auto t = FileTracer();
        auto a = Enter(*t, "A");
        now += 100;
        auto b = Enter(*t, "B");
        a->Time("A's own time lands on B"); // an outer token's lap goes to the innermost call
        now += 5;
    }
    const auto lines = LogLines(log);
    ASSERT_EQ(lines.size(), 5u);
    // B lasted 5 ms, so its own time may not pass 5, although A's lap, with 100 ms already behind
    // it, was credited to B. The fifth line is A's exit, since tokens are destroyed in reverse
    // order.
    EXPECT_EQ(lines[3], "[00000105] 2--   EXIT B [TotalTime=5, ExecTime=5]");
}

TEST_F(TracerTest, ClockWrapGivesSmallDifferences)
{
    // Set before the tracer is created, because that is when it takes its starting count.
    now = 0xFFFFFFF0u;
    {
        auto t = FileTracer();
        auto a = Enter(*t, "A");
        // The unsigned difference 0x10 - 0xFFFFFFF0 is 0x20, so the elapsed time is 32 and not a
        // huge or negative number.
        now += 0x20; // wraps to 0x10
    }
    EXPECT_THAT(LogLines(log), ElementsAre("[00000000] 1--  ENTER A()",
                                           "[00000032] 1--  EXIT A [TotalTime=32, ExecTime=32]"));
}

TEST_F(TracerTest, DumpShowsTheOpenCallsAndItsTimeCountsNowhere)
{
    onMessage = [this] { now += 1000; }; // the box stays open a second
    {
        auto t = FileTracer();
        auto a = Enter(*t, "A", {TraceArg::Text("x")});
        auto b = Enter(*t, "B");
        now += 4;
        EXPECT_EQ(t->DumpProcedureStack(), com::kOk);
        now += 6;
    }
    ASSERT_EQ(shown.size(), 1u);
    // Open calls are listed outermost first, one to a line, with the arguments they were entered
    // with.
    EXPECT_EQ(shown[0].text, "A(\"x\")\nB()\n");
    EXPECT_EQ(shown[0].title, "Tracer: Dump Procedure Stack");
    EXPECT_EQ(shown[0].style, forms::vbOKOnly | forms::vbInformation);
    const auto lines = LogLines(log);
    // Two ENTER and two EXIT lines: the dump itself writes nothing to the log. B's total is
    // 4+1000+6 = 1010, while its own time leaves out the second the box was open.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2].substr(11), "2--   EXIT B [TotalTime=1010, ExecTime=10]");
}

// The descriptor the tracer writes its log through.
int OpenDescriptorOf(const QString& path)
{
    // The links under /proc/self/fd name resolved paths, so the path is resolved too before
    // comparing. This works on Linux, for a file that exists.
    const QString target = QFileInfo(path).canonicalFilePath();
    for (const QFileInfo& fd : QDir("/proc/self/fd").entryInfoList(QDir::Files | QDir::System))
        if (fd.symLinkTarget() == target)
            return fd.fileName().toInt();
    // No descriptor of this process has the file open; the caller must check for this before using
    // the result.
    return -1;
}

TEST_F(TracerTest, WriteFailuresReachTheCallerButNeverTheHost)
{
    auto t = FileTracer();
    auto a = Enter(*t, "A");
    // Swap the log's descriptor for a read-only one: every write now fails.
    const int fd = OpenDescriptorOf(log);
    ASSERT_GE(fd, 0);
    const int readOnly = open(QFile::encodeName(dir.write("other", "x")).constData(), O_RDONLY);
    // dup2 closes the log's file and puts the read-only one under the same number, so the tracer
    // goes on using its descriptor unaware. The spare descriptor can then be closed.
    ASSERT_GE(dup2(readOnly, fd), 0);
    close(readOnly);

    EXPECT_EQ(t->LogMessage("lost"), com::RuntimeError(57));
    EXPECT_EQ(a->Message(), com::RuntimeError(57));
    auto b = Enter(*t, "B"); // entering ignores it
    EXPECT_TRUE(b);
    b.Reset(); // and so does the exit
    a.Reset();
    // Failed writes must not keep an exit from taking its call off the stack.
    EXPECT_EQ(t->Depth(), 0);
}

TEST_F(SinkTest, SinkGetsEveryLineWhateverTheMode)
{
    auto t = NewTracer();
    t->LogMode(pellum::traLogModeExternal);
    // No box means that the connection to the registered sink succeeded.
    EXPECT_TRUE(shown.empty());
    auto a = Enter(*t, "A");
    t->LogMode(pellum::traLogModeNone); // does not disconnect the sink
    t->LogMessage("m");
    a.Reset();
    // The message and A's exit arrive although the mode was none by then, and the exit still has
    // the name kept at entry.
    ASSERT_EQ(lines->size(), 3u);
    EXPECT_EQ((*lines)[0].text, "1-- ENTER A()");
    EXPECT_EQ((*lines)[1].text, "1-- m");
    EXPECT_EQ((*lines)[2].text.substr(0, 28), "1-- EXIT A [TotalTime=0, Exe");

    // A failing sink: the caller hears of it, the token's exit does not fail the host.
    setFailing(true);
    t->LogMode(pellum::traLogModeExternal);
    // Enter itself checks for success, so this also shows that a failing sink does not make
    // entering a procedure fail.
    auto b = Enter(*t, "B");
    EXPECT_TRUE(com::Failed(t->LogMessage("x")));
    EXPECT_TRUE(com::Failed(b->Message()));
    b.Reset();
    EXPECT_EQ(t->Depth(), 0);
}

} // namespace

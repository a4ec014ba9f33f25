// Jet files are read by a child process: a reader that hangs, crashes or
// hands over a broken answer makes the file "not a database" and never hangs
// or ends the window. Stand-ins take the reader's place; the real reader runs
// on a file with a Jet header and nothing behind it.
#include "ConvertFixture.h"

#include "utilities/convert/SourceReader.h"

#include "platform/dao/Error.h"
#include "platform/forms/Modal.h"

#include <QProcess>
#include <string_view>


namespace convert_test {
namespace {

// A file that starts as a Jet 4 file and is nothing else.
void WriteJetHeader(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00\x01\x00\x00\x00", 24) + QByteArray(2048 - 24, '\x37'));
}

// The error number `f` throws, 0 when it throws none.
template <typename F> long ErrorNumber(F f)
{
    try {
        f();
    } catch (const dao::Error& e) {
        return e.Number();
    }
    return 0;
}

class JetChildTest : public ConvertFixture
{
protected:
    void TearDown() override
    {
        convert::SetJetReaderForTests({}, {}, 0);
        ConvertFixture::TearDown();
    }
    // A shell stand-in for the reader; "$1" is its first argument after the
    // script, the file's path comes last.
    static void UseShell(const QString& script, const QStringList& more = {}, int timeoutMs = 400)
    {
        convert::SetJetReaderForTests("/bin/sh", QStringList{"-c", script, "reader"} + more, timeoutMs);
    }
};

TEST_F(JetChildTest, AReaderThatFailsInAnyWayRefusesTheFileAndReturns)
{
    // What a sound reader hands over for a version 4 file.
    const V4File v4 = SmallFile("v4.mdb");
    const QString dump = Data("tables.bin");
    {
        const auto source = convert::OpenSource(v4.path());
        QFile out(dump);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        convert::WriteTables(out, *source);
    }
    const QString jet = Data("jet.mdb");
    WriteJetHeader(jet);

    const struct
    {
        const char* name;
        QString script;
        bool reads;
    } cases[] = {
        {"hands over every table", "cat \"$1\"", true},
        {"hangs", "while :; do :; done", false},
        {"crashes", "kill -SEGV $$", false},
        {"ends with an error", "cat \"$1\"; exit 1", false},
        {"stops half way", "head -c 60 \"$1\"", false},
        {"hands over more than its tables", "cat \"$1\" \"$1\"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the hanging reader waits out its time; the others end by
        // themselves, so a loaded machine must not cut them short.
        UseShell(c.script, {dump}, std::string_view(c.name) == "hangs" ? 400 : 20'000);
        try {
            const auto reader = convert::OpenSource(jet);
            ASSERT_TRUE(c.reads);
            EXPECT_EQ(reader->Engine(), "Jet");
            const auto original = convert::OpenSource(v4.path());
            EXPECT_EQ(reader->TableNames(), original->TableNames());
            const convert::SourceTable got = reader->Read("lncust");
            const convert::SourceTable want = original->Read("LNCUST");
            ASSERT_EQ(got.rows.size(), want.rows.size());
            EXPECT_EQ(got.rows[0], want.rows[0]);
            EXPECT_EQ(got.columns.size(), want.columns.size());
            EXPECT_EQ(got.columns[1].name, want.columns[1].name);
            EXPECT_EQ(got.columns[1].type, want.columns[1].type);
            EXPECT_EQ(ErrorNumber([&] { reader->Read("NOSUCH"); }), dao::errNoSuchObject);
        } catch (const dao::Error& e) {
            EXPECT_FALSE(c.reads) << e.what();
            EXPECT_EQ(e.Number(), dao::errNotADatabase);
        }
    }

    // The real reader on a file the Jet library cannot open.
    convert::SetJetReaderForTests(testing_support::BuildAppDir() + "/ConvertReader", {}, 20'000);
    EXPECT_EQ(ErrorNumber([&] { convert::OpenSource(jet); }), dao::errNotADatabase);
}

// The real reader refuses a file whose catalogue the Jet library cannot read,
// and frees what it opened on the way: in the sanitizer build a leak would
// end the child with the sanitizer's code and leave its report in `reports`.
TEST_F(JetChildTest, TheReaderRefusesAFileItCannotReadAndLeaksNothing)
{
    const QString jet = Data("cut.mdb");
    WriteJetHeader(jet);
    const QString reports = Data("reports");
    ASSERT_TRUE(QDir().mkpath(reports));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        const QString options = env.value(name);
        env.insert(name, (options.isEmpty() ? QString() : options + ":") + "log_path=" + reports + "/report");
    }
    QProcess reader;
    reader.setProcessEnvironment(env);
    reader.start(testing_support::BuildAppDir() + "/ConvertReader", {jet});
    ASSERT_TRUE(reader.waitForFinished(20'000));
    EXPECT_EQ(reader.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(reader.exitCode(), 1) << "refused as no database";
    EXPECT_TRUE(reader.readAllStandardOutput().isEmpty());
    for (const QFileInfo& report : QDir(reports).entryInfoList(QDir::Files)) {
        QFile f(report.filePath());
        f.open(QIODevice::ReadOnly);
        ADD_FAILURE() << "the reader's sanitizer report:\n" << f.readAll().toStdString();
    }
}

TEST_F(JetChildTest, TypingTheNameOfAFileTheReaderHangsOnLeavesTheWindowWorking)
{
    const QString jet = Data("hangs.mdb");
    WriteJetHeader(jet);
    // Each run of the reader leaves a line.
    const QString runs = Data("runs.txt");
    UseShell("echo run >> \"$1\"; while :; do :; done", {runs});
    testing_support::TypeInto(w->txtFilePath(0), jet);
    testing_support::Focus(w->txtFilePath(1));
    EXPECT_EQ(w->lblNbrAccts(1)->text(), "0)");
    EXPECT_TRUE(w->isVisible());

    // Start names the file as no version 4 file, without reading it again.
    testing_support::TypeInto(w->txtFilePath(1), Data("new.mdb"));
    testing_support::Focus(w->chkCnvtMemo);
    ModalScript script;
    script.MsgBox("Unable to proceed...",
                  Exact("The version 4 file cannot be opened:\n" + jet + "\n\nError #3343 - Unrecognized database format '" +
                        jet + "'.\n\nClose it in any other program, or choose a Corvane version 4 file."),
                  forms::vbOK);
    Start();
    script.Verify();
    // The answer of the first read is kept while the file is unchanged.
    QFile log(runs);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), "run\n");
    EXPECT_FALSE(QFileInfo::exists(Data("new.mdb")));
}

} // namespace
} // namespace convert_test

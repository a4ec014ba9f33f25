// The installer's window driven as a user does: the target folder, Install
// with its progress and messages, and the temporary files it leaves behind.
#include "install/Install.h"
#include "install/frmInstall.h"
#include "platform/dao/Database.h"
#include "support/ModalScript.h"
#include "support/RealDisplay.h"
#include "support/ShownDialogs.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Install;
using namespace testing_support;

namespace {

// The same words serve as the first script line, the window's title, the message boxes' title and
// the name by which the display test finds the built program, so they must match the title the
// built installer shows.
const QString kTitle = QStringLiteral("Corvane v5 Sample File Installation");
const QString kDone =
    QStringLiteral("Installation complete!  Select 'File | Open...' on the Corvane menu bar to load "
                   "the Sample.mdb file.");

// A program file of its own in `dir`: a stub image and a payload with the
// given commands and entries.
QString MakeProgram(const TempDir& dir, const QStringList& commands, const QList<QByteArray>& entries,
                    const QByteArray& icon = QByteArray())
{
    // The pack is the entries one after another in the order given. Only INSTALL lines draw on
    // them: the first INSTALL takes the first entry, the second the next.
    Payload p;
    for (const QByteArray& e : entries)
        p.pack += PackEntry(e);
    // The script's head is positional: title, note, closing message and the folder suffix, then
    // the commands. A line added or moved here would shift what the installer reads as its
    // commands.
    QStringList lines = {kTitle, QStringLiteral("NOTE:  Any existing Sample.mdb file will be replaced."),
                         kDone, QStringLiteral("Data\\")};
    lines += commands;
    p.script = (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    p.icon = icon;
    // The program gets a folder of its own because the default target is derived from it:
    // prog/Install leads to prog/Data/, apart from whatever else a test puts in the temporary
    // folder.
    QDir().mkpath(dir.file(QStringLiteral("prog")));
    // The 256 filler bytes stand where the program image would be. The checksum case of the
    // damaged payload test counts its offset from that length, so the two must change together.
    return dir.write(QStringLiteral("prog/Install"), QByteArray(256, '\x7f') + BuildPayload(p));
}

// A file that cannot be opened reads as empty, just as an empty file does. A comparison therefore
// proves that the file is there only when the expected bytes are not empty.
QByteArray Contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One run of the installer over a program file, with each value its progress bar takes. The
// connected lambda holds this object's address, so a Session must stay where it was made and not
// be copied or moved.
struct Session
{
    explicit Session(const QString& program) : installer(program)
    {
        installer.Start();
        window = installer.OpenMainWindow();
        window->show();
        // valueChanged fires only when the value differs from the one before, and the connection
        // is made after the window opens. The bar's opening value is therefore not in the list,
        // and an empty list means that the bar never moved.
        QObject::connect(window->prgInstall, &QProgressBar::valueChanged, [this](int v) { progress << v; });
    }
    // Chooses `folder` through the browse button.
    void Choose(const QString& folder)
    {
        // The script lasts only for this click. An empty folder stands for a cancelled dialog.
        ModalScript script;
        script.Directory(QStringLiteral("\nSelect a folder for installation of the Sample file(s):"), folder);
        Click(window->cmdBrowse);
    }
    Installer installer;
    // Set from OpenMainWindow in the constructor; Session never deletes it.
    frmInstall* window = nullptr;
    QList<int> progress;
};

// 20,011 bytes with a tail unlike the rest, so a file cut short or with its end missing does not
// compare equal.
const QByteArray kBook = QByteArray(20000, 'b') + "end of book";
const QByteArray kBills = "0000000000\r\n";

} // namespace

TEST(InstallWindow, OpensWithScriptTitleAndDefaultTarget)
{
    TempDir dir;
    Session run(MakeProgram(dir, {QStringLiteral("INSTALL|Sample.mdb|")}, {kBook}));
    EXPECT_EQ(run.window->windowTitle(), kTitle);
    EXPECT_EQ(run.window->size(), QSize(500, 390));
    EXPECT_EQ(run.window->txtTarget->text(), QDir(dir.file("prog")).absolutePath() + "/Data/");
    EXPECT_FALSE(run.window->txtTarget->isReadOnly());
    EXPECT_EQ(run.window->cmdInstall->toolTip(), "Install the Sample files to the target folder");
    EXPECT_EQ(run.window->prgInstall->value(), 0);
    EXPECT_TRUE(run.installer.PayloadProblem().isEmpty());
}

// The bar moves once for each command line, to its share of the total rounded to a whole percent.
// With three lines that is 33, 67 (from 66.7) and 100, and the REM line counts as a step although
// it does nothing.
TEST(InstallWindow, ProgressStepsWithEveryCommand)
{
    struct Case
    {
        const char* name;
        QStringList commands;
        QList<QByteArray> entries;
        QList<int> progress;
        QStringList files; // relative to the target folder, with the entry they hold
    };
    // files[i] must hold entries[i], so the files are listed in the order of the INSTALL lines. In
    // the second case the only INSTALL comes third and still takes the first entry, as MAKEDIR and
    // REM use none.
    const Case cases[] = {
        {"two files",
         {"INSTALL|Sample.mdb|", "INSTALL|~pbSample.tmp|"},
         {kBook, kBills},
         {50, 100},
         {"Sample.mdb", "~pbSample.tmp"}},
        {"a folder, a skipped line and a file in the folder",
         {"MAKEDIR|Old\\|", "REM|not a command|", "INSTALL|~pbSample.tmp|Old\\|"},
         {kBills},
         {33, 67, 100},
         {"Old/~pbSample.tmp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        {
            // The session ends with this block, so the files are read after the installer is gone
            // and must have been written out by then.
            Session run(MakeProgram(dir, c.commands, c.entries));
            ModalScript script;
            script.MsgBox(kTitle, Exact(kDone), forms::vbOK);
            Click(run.window->cmdInstall);
            script.Verify();
            EXPECT_EQ(run.progress, c.progress);
            EXPECT_TRUE(run.installer.Quit());
            // The mask 0x70 keeps the icon bits of a message box style and drops the button bits:
            // vbInformation is 0x40 and vbExclamation 0x30.
            EXPECT_EQ(script.asked().at(0).style & 0x70, int(forms::vbInformation));
        }
        for (int i = 0; i < c.files.size(); ++i)
            EXPECT_EQ(Contents(dir.file("prog/Data/" + c.files[i])), c.entries[i])
                << c.files[i].toStdString();
    }
}

// The target folder already being there is no error, and the old sample gives way without a
// question: the closing message is the only one scripted.
TEST(InstallWindow, ExistingFileIsReplacedInAnExistingFolder)
{
    TempDir dir;
    const QString program =
        MakeProgram(dir, {"INSTALL|Sample.mdb|", "INSTALL|~pbSample.tmp|"}, {kBook, kBills});
    QDir().mkpath(dir.file("prog/Data"));
    // At 100,000 bytes the old file is longer than the 20,011 of the new one, so writing over it
    // without cutting it off would leave an old tail that the comparison finds.
    dir.write("prog/Data/Sample.mdb", QByteArray(100000, 'o'));
    {
        Session run(program);
        ModalScript script;
        script.MsgBox(kTitle, Exact(kDone), forms::vbOK);
        Click(run.window->cmdInstall);
    }
    EXPECT_EQ(Contents(dir.file("prog/Data/Sample.mdb")), kBook);
    EXPECT_EQ(Contents(dir.file("prog/Data/~pbSample.tmp")), kBills);
}

// A folder whose Data holds, at the two names Install writes, links to files
// elsewhere (or pipes no one reads): each name takes its file, and the files
// the links led to stay as they were.
TEST(InstallWindow, WhatIsPlantedAtTheNamesIsReplacedNeverWrittenThrough)
{
    for (const Planted p : kPlanted) {
        SCOPED_TRACE(PlantedName(p));
        TempDir dir;
        const QString program =
            MakeProgram(dir, {"INSTALL|Sample.mdb|", "INSTALL|~pbSample.tmp|"}, {kBook, kBills});
        QDir().mkpath(dir.file("prog/Data"));
        QDir().mkpath(dir.file("elsewhere"));
        const QStringList names = {"Sample.mdb", "~pbSample.tmp"};
        for (const QString& name : names)
            Plant(p, dir.file("prog/Data/" + name), dir.file("elsewhere/" + name));
        {
            Session run(program);
            ModalScript script;
            script.MsgBox(kTitle, Exact(kDone), forms::vbOK);
            Click(run.window->cmdInstall);
        }
        const QList<QByteArray> installed = {kBook, kBills};
        for (int i = 0; i < names.size(); ++i) {
            const QFileInfo at(dir.file("prog/Data/" + names[i]));
            // isFile follows links, so a link to an ordinary file would pass it; isSymLink is what
            // tells that the name itself was replaced. A pipe already fails isFile.
            EXPECT_TRUE(at.isFile() && !at.isSymLink()) << names[i].toStdString();
            EXPECT_EQ(Contents(at.filePath()), installed[i]);
            // Only a planted link has a file elsewhere whose bytes could have been changed.
            if (p == Planted::Link) {
                EXPECT_EQ(Contents(dir.file("elsewhere/" + names[i])), kVictimBytes);
            }
        }
        // QDir::System also lists pipes and links that lead nowhere, so no leftover goes unseen.
        // The listing is sorted by name, which is why names is kept in that order.
        EXPECT_EQ(QDir(dir.file("prog/Data")).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                                            QDir::NoDotAndDotDot, QDir::Name),
                  names);
    }
}

// A sample left by a killed Corvane keeps its last change in a log beside it.
// While a program has it open, Install leaves it alone; then the installed
// sample replaces it without taking its log or any other side file.
TEST(InstallWindow, InstallOverACrashedSampleLeavesNoSideFileOfTheOldOne)
{
    TempDir dir;
    const QString program =
        MakeProgram(dir, {"INSTALL|Sample.mdb|", "INSTALL|~pbSample.tmp|"}, {kBook, kBills});
    QDir().mkpath(dir.file("prog/Data"));
    const QString sample = dir.file("prog/Data/Sample.mdb");
    {
        const QString crashed = dir.file("crashed.mdb");
        dao::Database db = dao::Database::Create(crashed);
        // With automatic checkpoints off, the inserted row stays in the -wal file and is not moved
        // into the book.
        db.SetCheckpointPages(0);
        db.ExecuteScript("CREATE TABLE t(v TEXT); INSERT INTO t VALUES ('CRASHED STATE')");
        // The three files are copied while the database is still open, since closing its last
        // connection would fold the log into the book and remove the side files. The copies are
        // then what a killed program leaves; the close at the end of the block touches only
        // crashed.mdb.
        for (const char* suffix : {"", "-wal", "-shm"})
            ASSERT_TRUE(QFile::copy(crashed + suffix, sample + suffix)) << suffix;
    }
    {
        Session run(program);
        ModalScript script;
        script.MsgBox(kTitle, Exact(kDone), forms::vbOK);
        Click(run.window->cmdInstall);
    }
    EXPECT_EQ(Contents(sample), kBook);
    // A -wal file left here would be taken for the log of the new sample when that is next opened.
    EXPECT_EQ(QDir(dir.file("prog/Data")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"Sample.mdb", "~pbSample.tmp"}));

    // The installed bytes are no database, so they make room for a real one at the same path. That
    // one stays open to the end of the test, as the program that has the sample in use.
    ASSERT_TRUE(QFile::remove(sample));
    dao::Database corvane = dao::Database::Create(sample);
    corvane.ExecuteScript("CREATE TABLE t(v TEXT)");
    const QByteArray before = Contents(sample);
    {
        Session run(program);
        ModalScript script;
        // This is the only message scripted: the refusal ends the attempt, with no closing message
        // after it.
        script.MsgBox(kTitle,
                      Exact("This file is open in Corvane or in another program:\n" + sample +
                            "\n\nClose it there and install again."),
                      forms::vbOK);
        Click(run.window->cmdInstall);
    }
    EXPECT_EQ(Contents(sample), before);
    // Unchanged bytes are not enough: the open connection must still be able to write to its book,
    // with its log and the other side files intact.
    corvane.Execute("INSERT INTO t VALUES ('saved after')");
    EXPECT_EQ(corvane.CheckIntegrity(), QStringList());
}

// Links at the side-file names of the sample (one leading to a file
// elsewhere, ones leading nowhere) go with the book they stood beside, also
// when no book is left there: the installed sample meets none of them, and
// what a link led to stays as it was.
TEST(InstallWindow, LinksAtTheSideFileNamesGoWithTheBookReplaced)
{
    for (const bool oldBook : {true, false}) {
        SCOPED_TRACE(oldBook ? "over an older sample" : "no sample left");
        TempDir dir;
        const QString program =
            MakeProgram(dir, {"INSTALL|Sample.mdb|", "INSTALL|~pbSample.tmp|"}, {kBook, kBills});
        QDir().mkpath(dir.file("prog/Data"));
        QDir().mkpath(dir.file("elsewhere"));
        const QString sample = dir.file("prog/Data/Sample.mdb");
        if (oldBook) {
            // The database closes at the end of this block, which clears its own side files away.
            // Their names must be free, because QFile::link fails where something already exists.
            dao::Database db = dao::Database::Create(sample);
            db.ExecuteScript("CREATE TABLE t(v TEXT); INSERT INTO t VALUES ('OLD')");
        }
        const QString victim = dir.file("elsewhere/victim");
        {
            // The block closes the file, so its bytes are on disk before the installer runs.
            QFile f(victim);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("not a log");
        }
        ASSERT_TRUE(QFile::link(victim, sample + "-wal"));
        // These two links point at a file that is never made. Writing through either would create
        // it, which the last check of the loop would notice.
        ASSERT_TRUE(QFile::link(dir.file("elsewhere/nothing"), sample + "-shm"));
        ASSERT_TRUE(QFile::link(dir.file("elsewhere/nothing"), sample + "-journal"));
        {
            Session run(program);
            ModalScript script;
            script.MsgBox(kTitle, Exact(kDone), forms::vbOK);
            Click(run.window->cmdInstall);
        }
        EXPECT_EQ(Contents(sample), kBook);
        // Without QDir::System the listing would leave out links that lead nowhere, and two of the
        // three planted here are such links.
        EXPECT_EQ(QDir(dir.file("prog/Data")).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                                            QDir::NoDotAndDotDot, QDir::Name),
                  QStringList({"Sample.mdb", "~pbSample.tmp"}));
        EXPECT_EQ(Contents(victim), "not a log");
        EXPECT_FALSE(QFileInfo::exists(dir.file("elsewhere/nothing")));
    }
}

// The chosen folder gets the script's suffix whether or not it ends in a slash, so both answers
// give the same text with no doubled slash.
TEST(InstallWindow, BrowseSetsTheFolderWithTheSuffixOrEmptiesIt)
{
    TempDir dir;
    Session run(MakeProgram(dir, {"INSTALL|Sample.mdb|"}, {kBook}));
    run.Choose(dir.path());
    EXPECT_EQ(run.window->txtTarget->text(), dir.path() + "/Data/");
    run.Choose(dir.path() + "/");
    EXPECT_EQ(run.window->txtTarget->text(), dir.path() + "/Data/");

    // Cancelled: the box is empty and Install is refused without writing.
    run.Choose(QString());
    EXPECT_EQ(run.window->txtTarget->text(), "");
    ModalScript script;
    script.MsgBox(kTitle, Exact("Please select a target folder first (click the \"...\" button)."),
                  forms::vbOK);
    Click(run.window->cmdInstall);
    script.Verify();
    // A missing target leaves the installer running so that the user can choose again, unlike a
    // failed install, after which Quit is true.
    EXPECT_FALSE(run.installer.Quit());
    EXPECT_TRUE(run.progress.isEmpty());

    // Installs into the chosen folder.
    run.Choose(dir.path());
    // Queued only after Choose has returned, as Choose makes a ModalScript of its own; this outer
    // one has had its single message answered by then.
    script.MsgBox(kTitle, Exact(kDone), forms::vbOK);
    Click(run.window->cmdInstall);
    EXPECT_EQ(Contents(dir.file("Data/Sample.mdb")), kBook);
}

// The folder dialog's window is titled with the prompt's words alone: the line
// feed before them leaves no stray character in its title bar.
TEST(InstallWindow, TheFolderDialogIsTitledWithItsPromptAlone)
{
    TempDir dir;
    Session run(MakeProgram(dir, {"INSTALL|Sample.mdb|"}, {kBook}));
    // Must be alive when the browse button is clicked, so that the dialog's window is shown and
    // its title can be collected. The script still gives the answer.
    QuestionsShowTheirWindows shown;
    ModalScript script;
    script.Directory(QStringLiteral("\nSelect a folder for installation of the Sample file(s):"), dir.path());
    Click(run.window->cmdBrowse);
    script.Verify();
    EXPECT_EQ(TakeShownFileDialogTitles(), QStringList({"Select a folder for installation of the Sample file(s):"}));
    EXPECT_EQ(run.window->txtTarget->text(), dir.path() + "/Data/");
}

// A typed folder is used as it stands, without the Data suffix that browsing adds. The blanks
// around it are dropped, and the folder itself, missing so far, is made because its parent exists.
TEST(InstallWindow, TypedFolderIsTheTarget)
{
    TempDir dir;
    QDir().mkpath(dir.file("books"));
    Session run(MakeProgram(dir, {"INSTALL|Sample.mdb|", "INSTALL|~pbSample.tmp|"}, {kBook, kBills}));
    QLineEdit* box = run.window->txtTarget;
    // The old text is cleared by keys as a user would do it, so the box's own key handling is part
    // of the test.
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, " " + dir.file("books/Typed") + " ");
    ModalScript script;
    script.MsgBox(kTitle, Exact(kDone), forms::vbOK);
    Click(run.window->cmdInstall);
    script.Verify();
    EXPECT_EQ(Contents(dir.file("books/Typed/Sample.mdb")), kBook);
    EXPECT_EQ(Contents(dir.file("books/Typed/~pbSample.tmp")), kBills);
    // The default target is not made when another folder was typed over it.
    EXPECT_FALSE(QFileInfo::exists(dir.file("prog/Data")));
}

// Install makes the last folder of the target but not those above it: here missing, deeper and
// Data are all absent. It stops at the first file, so two INSTALL lines give one message, the bar
// stays still and no part of the path is left behind.
TEST(InstallWindow, MissingParentFolderCannotBeCreated)
{
    TempDir dir;
    Session run(MakeProgram(dir, {"INSTALL|Sample.mdb|", "INSTALL|~pbSample.tmp|"}, {kBook, kBills}));
    run.Choose(dir.file("missing/deeper"));
    const QString path = dir.file("missing/deeper/Data/Sample.mdb");
    ModalScript script;
    script.MsgBox(kTitle, Exact("Can't create this file:\n" + path), forms::vbOK);
    Click(run.window->cmdInstall);
    script.Verify();
    EXPECT_EQ(script.asked().at(0).style & 0x70, int(forms::vbExclamation));
    EXPECT_TRUE(run.installer.Quit());
    EXPECT_TRUE(run.progress.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.file("missing")));
}

// The payload is checked as a whole before the first write. Even where the first entry is sound,
// as when the script names two files and the pack holds one, no target folder appears.
TEST(InstallWindow, DamagedPayloadWritesNothing)
{
    struct Case
    {
        const char* name;
        // A function rather than a path, because each case builds its program in the temporary
        // folder that the loop makes for it.
        std::function<QString(const TempDir&)> program;
        const char* message;
    };
    const Case cases[] = {
        {"a compressed entry fails its checksum",
         [](const TempDir& d) {
             const QString p =
                 MakeProgram(d, {"INSTALL|Sample.mdb|", "INSTALL|~pbSample.tmp|"}, {kBook, kBills});
             QByteArray bytes = Contents(p);
             // The offset is 270: the 256 filler bytes of MakeProgram and 14 bytes into the
             // payload. Flipping one bit by XOR is sure to change the byte, whatever its value.
             bytes[256 + 8 + 6] = char(bytes[256 + 8 + 6] ^ 0x01); // the first entry's checksum
             return d.write("prog/Install", bytes);
         },
         "fails its checksum"},
        {"the script names more files than the pack holds",
         [](const TempDir& d) {
             return MakeProgram(d, {"INSTALL|Sample.mdb|", "INSTALL|~pbSample.tmp|"}, {kBook});
         },
         "names more files than the pack holds"},
        {"the trailer does not fit the file",
         [](const TempDir& d) {
             QDir().mkpath(d.file("prog"));
             // The length 12 is given because the literal contains zero bytes; without it the
             // array would end at the first of them and the trailer would be too short.
             return d.write("prog/Install",
                            QByteArray(300, 'x') +
                                QByteArray("\xff\xff\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 12));
         },
         "do not fit its length"},
        {"the program file cannot be read", [](const TempDir& d) { return d.file("prog/Install"); },
         "The program file cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Session run(c.program(dir));
        ModalScript script;
        // Without a script the message carries the program's name.
        const QString title = run.installer.Script().title;
        script.MsgBox(title.isEmpty() ? QCoreApplication::applicationName() : title,
                      Contains(QString::fromUtf8(c.message)), forms::vbOK);
        Click(run.window->cmdInstall);
        script.Verify();
        // One fault gives one message, even when several files were to be installed.
        ASSERT_EQ(script.asked().size(), 1u);
        EXPECT_TRUE(script.asked().at(0).text.endsWith("Nothing was installed."));
        EXPECT_TRUE(run.installer.Quit());
        EXPECT_FALSE(QFileInfo::exists(dir.file("prog/Data")));
    }
}

// Three temporary files exist once the installer has started, the third being the payload's icon
// block byte for byte. They are looked for again only after the session has ended, and leaving by
// Exit writes nothing to the target.
TEST(InstallWindow, TemporaryFilesLiveFromStartToEnd)
{
    TempDir dir;
    QStringList temps;
    {
        Session run(MakeProgram(dir, {"INSTALL|Sample.mdb|"}, {kBook}, QByteArray("BM", 2)));
        // Kept outside the session's block, since the names are needed after the installer is
        // gone.
        temps = run.installer.TempFiles();
        ASSERT_EQ(temps.size(), 3);
        for (const QString& t : temps) {
            EXPECT_TRUE(QFileInfo(t).fileName().startsWith("KPD")) << t.toStdString();
            EXPECT_TRUE(QFileInfo::exists(t)) << t.toStdString();
        }
        EXPECT_EQ(Contents(temps[2]), QByteArray("BM", 2));
        Click(run.window->cmdExit);
        EXPECT_TRUE(run.installer.Quit());
    }
    for (const QString& t : temps)
        EXPECT_FALSE(QFileInfo::exists(t)) << t.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.file("prog/Data")));
}

// Closing the window by its frame counts as leaving, the same as the Exit button.
TEST(InstallWindow, ClosingTheWindowEnds)
{
    TempDir dir;
    Session run(MakeProgram(dir, {"INSTALL|Sample.mdb|"}, {kBook}));
    run.window->close();
    EXPECT_TRUE(run.installer.Quit());
}

// An icon in the payload is enough by itself: the first program has no icon file beside it.
// Without that block the file in the program's folder is used, and without both the icon is null.
TEST(InstallWindow, IconFromThePayloadOrTheProgramFolder)
{
    const QString appIcon = BuildAppDir() + "/Corvane1Sml.ICO";
    ASSERT_TRUE(QFileInfo::exists(appIcon));
    const QByteArray ico = Contents(appIcon);

    TempDir withIcon;
    Session a(MakeProgram(withIcon, {"INSTALL|Sample.mdb|"}, {kBook}, ico));
    EXPECT_FALSE(a.installer.Icon().isNull());

    // No icon block: the program folder's icon, and none when that is missing too.
    TempDir without;
    Session b(MakeProgram(without, {"INSTALL|Sample.mdb|"}, {kBook}));
    EXPECT_TRUE(b.installer.Icon().isNull());
    QFile::copy(appIcon, without.file("prog/Corvane1Sml.ICO"));
    // A new session over the same program file, which differs from the one before only in the icon
    // now lying beside it.
    Session c(without.file("prog/Install"));
    EXPECT_EQ(c.installer.Icon().size(), QSize(32, 32));
}

// The installer finds its payload by the program file's full path, whatever
// the current folder (the shipped program passes the path the system gives).
TEST(InstallWindow, ReadsItsOwnFileFromAnyFolder)
{
    TempDir dir, elsewhere;
    const QString program = MakeProgram(dir, {"INSTALL|Sample.mdb|"}, {kBook});
    const QString before = QDir::currentPath();
    // The current folder belongs to the whole process, so it is changed only while the session
    // starts and put back before the first check; a failing check cannot leave later tests in a
    // folder that is about to be deleted.
    QDir::setCurrent(elsewhere.path());
    Session run(program);
    QDir::setCurrent(before);
    EXPECT_EQ(run.installer.Script().title, kTitle);
    EXPECT_TRUE(run.installer.PayloadProblem().isEmpty());
}

// The window opens with the keyboard in the target box: what is typed goes
// there at once, and Tab walks on to the buttons.
TEST(InstallWindow, TheTargetBoxHasTheKeyboardWhenTheWindowOpens)
{
    TempDir dir;
    Session run(MakeProgram(dir, {"INSTALL|Sample.mdb|"}, {kBook}));
    run.window->activateWindow();
    // Qt reports no focus widget until one of its windows is active, so the wait has to come
    // before the question.
    ASSERT_TRUE(QTest::qWaitForWindowActive(run.window));
    QWidget* focused = QApplication::focusWidget();
    ASSERT_EQ(focused, run.window->txtTarget);
    const QString before = run.window->txtTarget->text();
    QTest::keyClicks(focused, "x");
    // The letter lands at the end and the old text stays, so the box opens with its cursor last
    // and nothing selected.
    EXPECT_EQ(run.window->txtTarget->text(), before + "x");
    QTest::keyClick(focused, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), run.window->cmdBrowse);
}

// The built program on an X server with a window manager, by keys alone: the
// folder typed as the window opens, a stray Alt+letter, Install's access key,
// Enter on the closing message. The sample lands in the typed folder.
TEST(InstallWindow, OnARealDisplayTheBuiltProgramInstallsByKeysAlone)
{
    const QStringList missing = MissingDisplayTools();
    if (!missing.isEmpty())
        GTEST_SKIP() << "needs " << missing.join(", ").toStdString();
    RealDisplay display;
    ASSERT_TRUE(display.Problem().isEmpty()) << display.Problem().toStdString();
    TempDir dir;
    // The folder does not exist yet but its parent does, which is what the installer needs to
    // create it.
    const QString target = dir.file("typed") + "/";
    QProcess program;
    program.setProcessEnvironment(display.Environment());
    // Both output streams are joined so that the message of a failed run shows all the program
    // wrote.
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.setWorkingDirectory(dir.path());
    program.start(BuildAppDir() + "/Install", {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const QProcessEnvironment env = display.Environment();
    QString window;
    // --sync makes xdotool wait until a visible window of that title exists, so no key is sent
    // before the installer is up.
    ASSERT_TRUE(XdoTool({"search", "--sync", "--onlyvisible", "--name", kTitle}, env, &window));
    window = window.trimmed();
    // The window manager gives the new window the focus.
    const auto active = [&] {
        QString id;
        return XdoTool({"getactivewindow"}, env, &id) ? id.trimmed() : QString();
    };
    EXPECT_TRUE(WaitFor([&] { return active() == window; }, 10000));
    EXPECT_TRUE(XdoTool({"key", "ctrl+a", "BackSpace"}, env));
    EXPECT_TRUE(XdoTool({"type", "--delay", "20", target}, env));
    // An Alt+letter that is no access key types nothing into the folder;
    // Alt+I is Install's.
    EXPECT_TRUE(XdoTool({"key", "--delay", "100", "alt+q", "alt+i"}, env));
    const QString sample = target + "Sample.mdb";
    // The result is left unchecked here: if the file never comes, the last check of the test
    // reports it, after the program has been ended.
    WaitFor([&] { return QFileInfo::exists(sample); }, 10000);
    // Return goes to the closing message once it has the keyboard, however
    // slowly the build at hand shows it.
    EXPECT_TRUE(WaitFor([&] {
        const QString now = active();
        return !now.isEmpty() && now != window;
    }, 30000)) << "the closing message never took the keyboard";
    EXPECT_TRUE(XdoTool({"key", "Return"}, env));
    const bool ended = WaitFor([&] { return program.state() == QProcess::NotRunning; }, 10000);
    // A program still running is stopped here, so a failure leaves no process behind on the
    // display and its output can still be read for the message.
    if (!ended) {
        program.kill();
        program.waitForFinished(3000);
    }
    EXPECT_TRUE(ended) << program.readAll().toStdString();
    EXPECT_TRUE(QFileInfo::exists(sample)) << "nothing was installed where the keys typed";
}

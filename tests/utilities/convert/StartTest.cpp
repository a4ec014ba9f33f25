// Choosing the files and the Start checks: refusals, the new file's name
// fix-ups, and the old file refused as the new one under any spelling.
#include "ConvertFixture.h"

#include <sqlite3.h>

#include "utilities/convert/Paths.h"

#include <QFileInfo>

namespace convert_test {
namespace {

// Drives the conversion window through its path boxes, Browse buttons and Start, and checks which
// message boxes appear and what remains on disk. A test queues the expected dialogs and their
// answers in a ModalScript before the action that raises them, and calls Verify afterwards. Choose
// types both paths and moves the focus on, so the checks made on leaving a box run inside it,
// while the remaining ones run inside Start. After a refusal the tests look at the boxes, NewFile
// and the data folder; after a conversion they query the new file.
class StartTest : public ConvertFixture
{
};

TEST_F(StartTest, StartIsEnabledOnlyWhileBothBoxesHoldText)
{
    EXPECT_FALSE(w->cmdStart->Enabled());
    testing_support::TypeInto(w->txtFilePath(0), Data("none.mdb"));
    EXPECT_FALSE(w->cmdStart->Enabled());
    // Blanks do not count as text: three spaces leave Start disabled.
    testing_support::TypeInto(w->txtFilePath(1), "   ");
    EXPECT_FALSE(w->cmdStart->Enabled());
    testing_support::TypeInto(w->txtFilePath(1), Data("new.mdb"));
    // Text alone enables the button; neither of the two named files exists at this point. Whether
    // they can be used is checked later.
    EXPECT_TRUE(w->cmdStart->Enabled());
    EXPECT_EQ(w->lblNbrAccts(1)->text(), "0)"); // a missing old file holds no accounts
}

TEST_F(StartTest, OldFileWithoutAccountsIsRefused)
{
    // Built without OneOfEachRow, so the file can be opened but has no accounts to convert.
    const V4File old(Data("empty.mdb"));
    Choose(old.path(), Data("new.mdb"));
    EXPECT_EQ(w->lblNbrAccts(1)->text(), "0)");
    ModalScript script;
    script.MsgBox("Unable to proceed...",
                  "There are no 'master' Accounts in this file that can be converted.\n\nSelect the 'File | New "
                  "file...' menu option in the main program and use the filename you prefer for a new, blank file.",
                  forms::vbOK);
    Start();
    script.Verify();
    // The refusal comes before a log is begun, and the next check shows that the new file was not
    // created either.
    EXPECT_TRUE(w->LogPath.isEmpty());
    EXPECT_EQ(DataFiles(), QStringList{"empty.mdb"});
}

TEST_F(StartTest, MissingOldFileIsRefused)
{
    // No dialog is scripted for this step: a missing old file is reported when Start is pressed,
    // not when its box is left.
    Choose(Data("gone.mdb"), Data("new.mdb"));
    ModalScript script;
    script.MsgBox("File not found!",
                  Exact("Unable to verify the existence of your version 4 file...\n" + Data("gone.mdb")
                        + "\n\nPlease try again."),
                  forms::vbOK);
    Start();
    script.Verify();
}

// An old file that is no data file, or that another program holds, is named
// as such and left alone.
TEST_F(StartTest, OldFileThatCannotBeOpenedIsRefused)
{
    const QString text = dir.write("data/notes.mdb", "plain text, not a data file");
    Choose(text, Data("new.mdb"));
    ModalScript script;
    // Builds the whole expected message from the path and the error's number and text, so that the
    // two causes below differ just in that part.
    const auto refused = [](const QString& path, const QString& error) {
        return "The version 4 file cannot be opened:\n" + path + "\n\nError #" + error +
               "\n\nClose it in any other program, or choose a Corvane version 4 file.";
    };
    script.MsgBox("Unable to proceed...", refused(text, "3343 - Unrecognized database format '" + text + "'."),
                  forms::vbOK);
    Start();
    script.Verify();

    const V4File old = SmallFile();
    // The holder stays open until after Start, so the file is in use whenever the window tries it.
    // Closed any earlier, the file could be converted and the expected refusal would not come.
    dao::Database holder = dao::Database::Open(old.path(), {true, false});
    Choose(old.path(), Data("new.mdb"));
    script.MsgBox("Unable to proceed...",
                  refused(old.path(), "3045 - Could not use '" + old.path() + "'; file already in use."), forms::vbOK);
    Start();
    script.Verify();
    holder.Close();
    // The filter matches '.mdb' anywhere in a name, so a leftover such as old.mdb-wal would make
    // the comparison fail too.
    EXPECT_EQ(DataFiles().filter(".mdb"), (QStringList{"notes.mdb", "old.mdb"}));
    EXPECT_FALSE(QFileInfo::exists(Data("new.mdb")));
}

// A file of the current layout (31 account columns) asks first, with No (the
// answer that loses nothing) as the default; No clears the old path, Yes
// converts its first 25 columns.
TEST_F(StartTest, CurrentVersionFileAsksBeforeConverting)
{
    const QString current = Data("current.mdb");
    // The template already has the current layout, so a copy with one account added serves as a
    // version 5 file.
    ASSERT_TRUE(QFile::copy(app + "/Blank5.cvn", current));
    {
        // The recordset and the database end with this block, so the file is closed before the
        // window reads it.
        dao::Database db = dao::Database::Open(current);
        dao::Recordset rs = db.OpenRecordset("LNCUST");
        rs.AddNew();
        rs.Fields("AcctNum") = "V5";
        rs.Fields("AcctName") = "Already five";
        rs.Fields("EscroBal") = 99.0;
        rs.Update();
    }
    Choose(current, Data("new.mdb"));
    const QString caution = "The selected v4 file - " + current +
                            " - appears to be a version 5 data file.\n\nRunning the file conversion procedure on a "
                            "v5 file will result in a loss of data stored in the new v5 fields...\nDo you want to "
                            "continue with this procedure?";
    ModalScript script;
    script.MsgBox("CAUTION!", caution, forms::vbNo);
    Start();
    script.Verify();
    // Asserted because the next line indexes the first question asked; an empty list would be read
    // out of bounds.
    ASSERT_EQ(script.asked().size(), 1u);
    EXPECT_EQ(script.asked()[0].style, forms::vbYesNo | forms::vbQuestion | forms::vbDefaultButton2);
    EXPECT_TRUE(w->txtFilePath(0)->text().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Data("new.mdb")));

    // Both paths are typed again because the answer No emptied the old file's box.
    Choose(current, Data("new.mdb"));
    script.MsgBox("CAUTION!", caution, forms::vbYes);
    Start();
    script.Verify();
    // Asserted because the query below needs a finished new file.
    ASSERT_EQ(w->LastOutcome(), convert::Convert::Outcome::Complete);
    // The version 5 columns beyond the 25th are not read: escrow starts at 0.
    EXPECT_EQ(Rows(Data("new.mdb"), "SELECT AcctNum, EscroBal FROM LNCUST"), (QList<QVariantList>{{"V5", 0.0}}));
}

TEST_F(StartTest, MissingTemplateIsRefusedAndNothingIsWritten)
{
    const V4File old = SmallFile();
    // SetUp copied the template into the program folder, so it has to be taken away again before
    // Start looks for it.
    ASSERT_TRUE(QFile::remove(app + "/Blank5.cvn"));
    Choose(old.path(), Data("new.mdb"));
    ModalScript script;
    script.MsgBox("Error creating file...",
                  "Unable to create the new file:\n" + Data("new.mdb") +
                      "\n\nError #5 - No such file or directory\n\nInvestigate error and try again. (Note: The file "
                      "named 'Blank5.cvn' must be present in your Corvane folder and the folder selected for your new "
                      "file must NOT be marked as 'Read Only.')",
                  forms::vbOK);
    Start();
    script.Verify();
    // The failed creation clears both the remembered name and the box, so a new file has to be
    // chosen before another attempt.
    EXPECT_TRUE(w->NewFile.isEmpty());
    EXPECT_TRUE(w->txtFilePath(1)->text().isEmpty());
    // The program folder gets no log, and the data folder holds no partly made new file.
    EXPECT_FALSE(QFileInfo::exists(app + "/CONVERT.LOG"));
    EXPECT_EQ(DataFiles(), QStringList{"old.mdb"});
}

TEST_F(StartTest, ExistingNewFileIsDeletedOnlyOnYes)
{
    const V4File old = SmallFile();
    const QString existing = dir.write("data/taken.mdb", "keep me");
    ModalScript script;
    script.MsgBox("File Already Exists",
                  Exact("The file '" + existing
                        + "' already exists...\n\nDo you want to delete the existing file of the same name?"),
                  forms::vbNo);
    // The question comes up while the new file's box is being left, so this step raises it without
    // Start.
    Choose(old.path(), existing);
    script.Verify();
    EXPECT_TRUE(w->txtFilePath(1)->text().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(existing));

    script.MsgBox("File Already Exists",
                  "The file '" + existing + "' already exists...\n\nDo you want to delete the existing file of the same "
                  "name?",
                  forms::vbYes);
    // Yes is scripted once for both steps: Start does not repeat the question after the box was
    // left.
    Choose(old.path(), existing);
    Start();
    script.Verify();
    EXPECT_EQ(w->LastOutcome(), convert::Convert::Outcome::Complete);
    // The former content was plain text, which no query could read, so finding the account proves
    // that the file was replaced.
    EXPECT_EQ(Rows(existing, "SELECT AcctNum FROM LNCUST"), (QList<QVariantList>{{"A1"}}));
}

// A book that a program has open is never deleted to make room for the new
// file; once it is closed it goes with its side files, which the new file
// must not take.
TEST_F(StartTest, ExistingNewFileOpenInAProgramIsKept)
{
    const V4File old = SmallFile();
    const QString existing = Data("taken.mdb");
    // Stays open through the first refusal, standing for a program that has the book in use
    // through the data layer.
    dao::Database corvane = dao::Database::Create(existing);
    corvane.ExecuteScript("CREATE TABLE t(v TEXT); INSERT INTO t VALUES ('kept')");
    const QString ask =
        "The file '" + existing + "' already exists...\n\nDo you want to delete the existing file of the same name?";
    ModalScript script;
    script.MsgBox("File Already Exists", Exact(ask), forms::vbYes)
        .MsgBox("Unable to delete existing file...",
                Exact("The file '" + existing + "' is open in Corvane or in another program.\n\nClose it there and "
                      "try again."),
                forms::vbOK);
    // Leaving the box raises both dialogs in turn: the question, answered Yes, and then the
    // refusal, because the file is in use.
    Choose(old.path(), existing);
    script.Verify();
    EXPECT_TRUE(w->NewFile.isEmpty());
    // Read through a second connection while the first is still open; the row shows that the
    // answer Yes deleted nothing.
    EXPECT_EQ(Rows(existing, "SELECT v FROM t"), (QList<QVariantList>{{"kept"}}));

    // Closed so that the plain engine connection opened next is the one remaining holder, and the
    // refusal can come from nothing else.
    corvane.Close();
    // A program past our data layer, reading it straight through the engine, holds it as well.
    {
        sqlite3* reader = nullptr;
        ASSERT_EQ(
            sqlite3_open_v2(QFile::encodeName(existing).constData(), &reader, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
        // In SQLite a plain BEGIN takes no lock; the SELECT takes a read lock, and the open
        // transaction keeps it after the call returns. Without both, an idle connection would not
        // hold the file.
        ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM t", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // Asked as the box left after the refusal loses the focus, and again as it is left once more.
        for (int i = 0; i < 2; ++i)
            script.MsgBox("File Already Exists", Exact(ask), forms::vbYes)
                .MsgBox("Unable to delete existing file...", Contains("is open in Corvane or in another program"),
                        forms::vbOK);
        // Raises four dialogs in all, two rounds of question and refusal.
        Choose(old.path(), existing);
        script.Verify();
        EXPECT_TRUE(w->NewFile.isEmpty());
        // Closing the connection ends its open transaction and with it the read lock, so the file
        // can be deleted in the last part.
        sqlite3_close(reader);
    }
    EXPECT_EQ(Rows(existing, "SELECT v FROM t"), (QList<QVariantList>{{"kept"}}));
    // Side files with filler content are planted by hand. SQLite finds them by the database's
    // name, so if they outlived the old book they would lie beside the new one as if they were its
    // own.
    dir.write("data/taken.mdb-wal", QByteArray(4096, 'w'));
    dir.write("data/taken.mdb-shm", QByteArray(4096, 's'));
    script.MsgBox("File Already Exists", Exact(ask), forms::vbYes);
    Choose(old.path(), existing);
    Start();
    script.Verify();
    EXPECT_EQ(w->LastOutcome(), convert::Convert::Outcome::Complete);
    EXPECT_EQ(Rows(existing, "SELECT AcctNum FROM LNCUST"), (QList<QVariantList>{{"A1"}}));
    EXPECT_FALSE(QFileInfo::exists(existing + "-wal"));
    EXPECT_FALSE(QFileInfo::exists(existing + "-shm"));
}

// A link at the new file's name is refused, naming where it leads, whether it
// leads to a file or to nothing, typed or chosen, and before any question
// about an existing file: the new book is never written through it.
TEST_F(StartTest, LinkAtTheNewFilesNameIsRefusedAndNothingWrittenThroughIt)
{
    const V4File old = SmallFile();
    const QString outside = dir.file("outside");
    QDir().mkpath(outside);
    const QString kept = dir.write("outside/kept.mdb", "not yours");
    const QString link = Data("new.mdb");
    const auto refusal = [&](const QString& to) {
        return Exact(link + " is a link to " + to + ", not a regular file; nothing was written to it or through it.");
    };
    // The first target does not exist, so writing through the link would create it; the second
    // does, so writing would overwrite it. The last two checks of the test cover one case each.
    for (const QString& to : {outside + "/none.mdb", kept}) {
        SCOPED_TRACE(to.toStdString());
        // Removes the link itself and not what it leads to. On the first pass there is nothing to
        // remove, so the result is not checked.
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(to, link));
        ModalScript script;
        // Typed and left.
        script.MsgBox("Unable to proceed...", refusal(to), forms::vbOK);
        Choose(old.path(), link);
        script.Verify();
        EXPECT_TRUE(w->txtFilePath(1)->text().isEmpty());
        EXPECT_TRUE(w->NewFile.isEmpty());
        // In the box when Start is pressed.
        w->txtFilePath(1)->setText(link);
        // The text was set directly, without typing and leaving the box, so the check made on
        // leaving has not cleared it and Start has to refuse the link itself.
        script.MsgBox("Unable to proceed...", refusal(to), forms::vbOK);
        Start();
        script.Verify();
        EXPECT_NE(w->LastOutcome(), convert::Convert::Outcome::Complete);
        // Chosen in the file dialog, which then comes again.
        script.SaveFile("Create a NEW version 5 File", link)
            .MsgBox("Unable to proceed...", refusal(to), forms::vbOK)
            .SaveFile("Create a NEW version 5 File", "");
        // One click runs through the dialog, the refusal and the dialog again; the empty name
        // given the second time ends the round.
        testing_support::Click(w->cmdBrowse(1));
        script.Verify();
        EXPECT_TRUE(w->NewFile.isEmpty());
        // The refusal leaves the link in place, neither deleted nor replaced by a file.
        EXPECT_TRUE(QFileInfo(link).isSymLink());
    }
    EXPECT_EQ(QDir(outside).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.mdb"});
    EXPECT_EQ(testing_support::FileBytes(kept), "not yours");
}

// The old file under another spelling of its path is refused as the new
// file, typed or chosen, and is never deleted.
TEST_F(StartTest, OldFileIsRefusedAsTheNewFileUnderAnySpelling)
{
    const V4File old = SmallFile();
    QDir().mkpath(dir.file("data/sub"));
    // The link lies outside the data folder and has another name, so comparing the text of the
    // paths or the file names would not reveal the old file.
    ASSERT_TRUE(QFile::link(old.path(), dir.file("link.mdb")));
    // Remembered so that later steps can tell whether the old file was deleted or emptied: a
    // missing file would report size 0.
    const qint64 size = QFileInfo(old.path()).size();
    const QStringList spellings = {dir.file("link.mdb"), dir.file("data/./old.mdb"), dir.file("data/sub/../old.mdb"),
                                   dir.file("data/../data/old.mdb")};
    const QString refusal = "You cannot overwrite the old version 4 file with the new version 5 file...";
    const QString chosenRefusal =
        refusal + "\n\nPlease select a different 'path' if you want to use the same filename for the new data file.";
    for (const QString& spelling : spellings) {
        SCOPED_TRACE(spelling.toStdString());
        ModalScript script;
        script.MsgBox("Reserved file name...", chosenRefusal, forms::vbOK);
        // The reserved name is refused as the box is left. The script holds no question about
        // deleting an existing file, although each spelling leads to one.
        Choose(old.path(), spelling);
        script.Verify();
        EXPECT_TRUE(w->txtFilePath(1)->text().isEmpty());
        EXPECT_EQ(QFileInfo(old.path()).size(), size);
    }

    // Through Start: the name gets its extension there and meets the same check.
    ModalScript script;
    script
        .MsgBox("Invalid File Extension",
                "The new filename - " + dir.file("data/sub/../old") +
                    " - MUST use the '.mdb' extension.\n\nDo you want me to change the extension and continue with "
                    "the new file creation?",
                forms::vbYes)
        .MsgBox("Reserved file name...",
                Exact(refusal + "\n\nPlease enter or select a different 'path' if you want to use the same filename "
                                "for the new data file."),
                forms::vbOK);
    // Without an extension the name 'old' is not yet the old file's. Start's answer Yes makes it
    // data/sub/../old.mdb, which leads to old.mdb, so the comparison has to be made again after
    // the name is changed.
    Choose(old.path(), dir.file("data/sub/../old"));
    Start();
    script.Verify();
    EXPECT_EQ(QFileInfo(old.path()).size(), size);

    // Through the file dialog: refused, and the dialog comes again.
    script.OpenFile("Choose an OLD version 4 File", old.path())
        .SaveFile("Create a NEW version 5 File", dir.file("data/./old.mdb"))
        .MsgBox("Reserved file name...", chosenRefusal, forms::vbOK)
        .SaveFile("Create a NEW version 5 File", "");
    // The old file is chosen first because the new name is compared with it. The second click then
    // meets the refusal, and the empty answer ends the repeated dialog.
    testing_support::Click(w->cmdBrowse(0));
    testing_support::Click(w->cmdBrowse(1));
    script.Verify();
    EXPECT_TRUE(w->NewFile.isEmpty());
    EXPECT_EQ(QFileInfo(old.path()).size(), size);
}

TEST_F(StartTest, SampleFileIsRefusedAsTheNewFile)
{
    const V4File old = SmallFile();
    QDir().mkpath(app + "/Data");
    const QString sample = dir.write("app/Data/Sample.mdb", "sample");
    ModalScript script;
    script.MsgBox("Reserved file name...",
                  "You are NOT allowed to overwrite the 'Sample.mdb' file ... \n\nPlease choose another name for your "
                  "new file.",
                  forms::vbOK);
    // The detour through '..' shows that the sample file is recognized by where the path leads.
    // The refusal comes without an offer to delete the existing file.
    Choose(old.path(), app + "/Data/../Data/Sample.mdb");
    script.Verify();
    EXPECT_TRUE(QFileInfo::exists(sample));
}

// The new file's name made to end in ".mdb".
TEST(ConvertNames, FixExtension)
{
    // The file name is cut at its first dot, so a.b.c becomes a.mdb, while dots in folder names do
    // not count, as in my.files/new. An extension that already matches in any case is kept as
    // typed, so New.MDB stays.
    const struct {
        const char* typed;
        const char* fixed;
    } cases[] = {
        {"/d/new.dat", "/d/new.mdb"},       {"/d/new", "/d/new.mdb"},
        {"/d/new.", "/d/new.mdb"},          {"/d/my.files/new", "/d/my.files/new.mdb"},
        {"/d/a.b.c", "/d/a.mdb"},           {"/d/New.MDB", "/d/New.MDB"},
        {"rel/Book.Txt", "rel/Book.mdb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(convert::FixExtension(c.typed), c.fixed) << c.typed;
}

TEST_F(StartTest, NewNameWithAnotherExtensionIsChangedOnYes)
{
    const V4File old = SmallFile();
    ModalScript script;
    script.MsgBox("Invalid File Extension",
                  Exact("The new filename - " + Data("new.dat")
                        + " - MUST use the '.mdb' extension.\n\nDo you want me to change the extension and continue "
                          "with the new file creation?"),
                  forms::vbYes);
    Choose(old.path(), Data("new.dat"));
    Start();
    script.Verify();
    EXPECT_EQ(w->LastOutcome(), convert::Convert::Outcome::Complete);
    // The new file was made under the corrected name, and nothing was left behind under the typed
    // one.
    EXPECT_EQ(DataFiles(), (QStringList{"new.mdb", "old.mdb"}));

    // The dialog: no extension gets one at once; another extension is asked about.
    script.SaveFile("Create a NEW version 5 File", Data("plain"));
    // The name 'plain' has no extension, so '.mdb' is added without a question; the script holds
    // just the file dialog.
    testing_support::Click(w->cmdBrowse(1));
    EXPECT_EQ(w->txtFilePath(1)->text(), Data("plain.mdb"));
    // Emptied so that the final check cannot be met by the name left over from the step before.
    w->NewFile.clear();
    // After the file dialog the question names the file without its folder, unlike the one raised
    // by a typed path above.
    const QString otherExtension = "The new filename - other.txt - MUST use the '.mdb' extension.\n\nDo you want me "
                                   "to change the extension and continue with the new file creation?";
    script.SaveFile("Create a NEW version 5 File", Data("other.txt"))
        .MsgBox("Invalid File Extension", otherExtension, forms::vbNo)
        .SaveFile("Create a NEW version 5 File", Data("other.txt"))
        .MsgBox("Invalid File Extension", otherExtension, forms::vbYes);
    // One click covers all four dialogs: No brings the file dialog back, and Yes accepts the name
    // with the extension changed, other.txt becoming other.mdb.
    testing_support::Click(w->cmdBrowse(1));
    script.Verify();
    EXPECT_EQ(w->NewFile, Data("other.mdb"));

    // An old file must carry the extension.
    script.OpenFile("Choose an OLD version 4 File", Data("old.txt"))
        .MsgBox("Invalid file type...",
                "The old v4 filename you selected (old.txt) does NOT have an '.mdb' extension.\n\nPlease try again and "
                "choose a Corvane file (with the .mdb extension).",
                forms::vbOK)
        .OpenFile("Choose an OLD version 4 File", "");
    // No old.txt exists in the data folder, so the refusal rests on the name alone. The file
    // dialog then returns, and the empty answer ends it.
    testing_support::Click(w->cmdBrowse(0));
    script.Verify();
}

} // namespace
} // namespace convert_test

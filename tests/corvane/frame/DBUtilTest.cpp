// Tools > Database utilities (Compact, Repair) and Tools > Backup/Restore in
// the main window: the picker, the close hand-shake, the run, the reopening and
// the hand-over to the backup program.
#include "FrameFixture.h"

#include "controls/button/styledButton.h"
#include "corvane/dialogs/HoldIt.h"
#include "corvane/dialogs/frmDBUtil.h"
#include "platform/dao/Maintenance.h"

#include <QDeadlineTimer>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QThread>

using namespace frame_test;
using testing_support::Click;

namespace {

// The tail of the completion message when the processed file was the open one; after work on
// another file it must be absent.
const QString kReopened = QStringLiteral("\n\nThe file will now be reopened for your use.");

// Drives the maintenance commands through their menu actions while a ModalScript answers the
// questions they raise. BookWithDeletions makes a file worth compacting, Pick scripts the
// questions common to the runs, and Reopened, Accounts, Bytes and Leftovers examine the window and
// the data folder afterwards.
class DBUtilTest : public FrameTest
{
protected:
    // Both hooks are global and would outlive the test. They are cleared here as well as in the
    // tests because a failed ASSERT leaves a test early.
    void TearDown() override
    {
        dao::SetReplaceStepForTests({});
        forms::SetShellOpenHandler({});
        FrameTest::TearDown();
    }

    // A data file of `accounts` accounts of which all but the first `kept` were
    // deleted again, so that compaction has pages to win back.
    QString BookWithDeletions(const QString& name, int accounts, int kept) const
    {
        // The account numbers are padded with zeros to five digits so that comparing them as text
        // follows their numeric order: with `kept` at 40, everything after A00040 is deleted and
        // A00001 to A00040 remain.
        const QString path = MakeDataFile(name);
        RawSql(path, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                    "INSERT INTO LNCUST (AcctNum, AcctName) "
                                    "SELECT printf('A%05d', i), printf('Name %025d', i) FROM n;"
                                    "DELETE FROM LNCUST WHERE AcctNum > printf('A%05d', %2);")
                         .arg(accounts)
                         .arg(kept));
        return path;
    }

    static long Accounts(const QString& path) { return Count(path, "LNCUST"); }
    static long Count(const QString& path, const QString& table)
    {
        // Reads through a connection of its own, so the count shows what is in the file and not
        // what the window holds.
        dao::Database db = dao::Database::Open(path);
        return db.OpenRecordset("SELECT COUNT(*) FROM " + table).Value(0).toLongLong();
    }

    static QByteArray Bytes(const QString& path)
    {
        // A file that cannot be opened reads as empty.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The files of the data folder whose names start with "~" (copies left behind).
    QStringList Leftovers() const
    {
        return QDir(data_.path()).entryList({"~*"}, QDir::Files | QDir::Hidden);
    }

    // The picker: Browse to `path` and Start; `open`: it is the open file, and
    // the user agrees to close it.
    static void Pick(ModalScript& script, const QString& path, bool open)
    {
        // The script entries stand in the order the questions come up: the picker, the file dialog
        // that Browse opens from inside it, then the request to close. In `asked()` they take
        // places 0, 1 and 2; without the close request the next message moves up to 2.
        script.Dialog("frmDBUtil", [](QDialog& d) {
            // The cast relies on the class name given to Dialog. In the picker's button array 0 is
            // Start and 1 is Cancel.
            auto& picker = static_cast<frmDBUtil&>(d);
            Click(picker.cmdBrowse);
            Click(picker.cmdDBUtil[0]);
        });
        script.OpenFile("Select a data file", path);
        if (open)
            script.MsgBox("File must be closed...", Exact("The file you selected...\n" + path +
                                                          "\n...is currently in use by the program.\n\n"
                                                          "Select OK to close this file and continue with this "
                                                          "operation."),
                          forms::vbOK);
    }

    bool Reopened(const QString& path) const
    {
        // The state, the window and the toolbar must agree, as a file name left in Book() alone
        // would not prove that the file is shown.
        return Book().DataFileName == path && ShowsFile() && Toolbar().contains(path);
    }
};

} // namespace

TEST_F(DBUtilTest, CompactingTheOpenFileClosesShrinksAndReopensIt)
{
    SetIni("DEFS", "drtindx", "True");
    const QString path = BookWithDeletions("Big.mdb", 3000, 40);
    // Written out of date order: the later date is the base rate.
    RawSql(path, "INSERT INTO FRIndex (EffDate, IndxRate) VALUES ('2024-06-01', 7.5), ('2023-01-01', 5.0)");
    Start();
    OpenWithMenu(path);
    ASSERT_TRUE(ShowsFile());
    W().Files().CloseDatabase(); // the size before compaction is the file with its log folded in
    const qint64 before = QFileInfo(path).size();
    OpenWithMenu(path);
    ASSERT_EQ(Book().DataFileName, path);
    // A rate that is not in the file, so the 7.5 checked below can only come from reading FRIndex
    // again at the reopening. The row of 2024-06-01 must win although it was inserted before the
    // one of 2023-01-01.
    Prefs.BaseRate = -99;

    ModalScript script;
    Pick(script, path, true);
    // The sizes are known only afterwards: the whole text is checked below.
    script.MsgBox("COMPACT complete!", Contains("has been successfully processed."), forms::vbOK);
    W().mnuUtilDBUtilPack->trigger();
    script.Verify();

    const qint64 after = QFileInfo(path).size();
    // Only 40 of 3000 accounts are left, so most pages are free and the file must lose more than
    // half its size.
    EXPECT_LT(after, before / 2);
    // Picker, file dialog, close request and completion message. An ASSERT, because place 3 is
    // read next.
    ASSERT_EQ(script.asked().size(), 4u);
    EXPECT_EQ(script.asked()[3].text, "The file --- " + path + "\nhas been successfully processed.\n\n"
                                          "    Original size  =  " + dao::SizeText(before) +
                                          "\n    Compacted size  =  " + dao::SizeText(after) + kReopened);
    EXPECT_EQ(script.asked()[3].style, forms::vbInformation);
    EXPECT_TRUE(Reopened(path));
    EXPECT_EQ(Accounts(path), 40);
    EXPECT_EQ(Prefs.BaseRate, 7.5);
    EXPECT_EQ(Prefs.BaseRateText, "7.5000");
    // The menu's Tag must be blank again once the run is over, whether it completed or, as in the
    // test of unsaved entries, was stopped.
    EXPECT_EQ(forms::Tag(W().mnuUtilDBUtil), "");
    EXPECT_FALSE(HoldIt::IsLoaded());
    EXPECT_TRUE(Leftovers().isEmpty());
}

TEST_F(DBUtilTest, CompactingAnotherFileLeavesTheOpenOneAlone)
{
    const QString open = MakeDataFile("Open.mdb", {{"A1", "Able"}});
    const QString other = BookWithDeletions("Other.mdb", 2000, 10);
    Start();
    OpenWithMenu(open);
    ModalScript script;
    // No close request is scripted here: the file picked is not the open one, so the run must go
    // ahead without touching the window's file.
    Pick(script, other, false);
    script.MsgBox("COMPACT complete!", Contains("The file --- " + other + "\nhas been successfully processed.\n\n"),
                  forms::vbOK);
    W().mnuUtilDBUtilPack->trigger();
    script.Verify();
    EXPECT_FALSE(script.asked().back().text.contains(kReopened));
    EXPECT_TRUE(Reopened(open));
    EXPECT_EQ(Accounts(other), 10);
}

// With no file open the picker offers none, and Start asks for one by what
// the picker has (Browse); with a file open it offers that file, and Start
// asks to close it first.
TEST_F(DBUtilTest, PickerOffersTheOpenFileAndCancelOrNoFileDoesNothing)
{
    const QString path = MakeDataFile("Book.mdb", {{"A1", "Able"}});
    Start();
    {
        ModalScript script;
        script.Dialog("frmDBUtil", [](QDialog& d) {
            auto& picker = static_cast<frmDBUtil&>(d);
            EXPECT_EQ(picker.windowTitle(), "Compact a Corvane Data File");
            EXPECT_EQ(picker.lblHeader->text(), "Select a file to Compact  --->");
            EXPECT_TRUE(picker.txtExplain->toPlainText().contains("it will be closed before processing begins."));
            EXPECT_EQ(picker.File1->text(), "");
            Click(picker.cmdDBUtil[0]); // nothing chosen yet
            // Start without a file shows the message and leaves the picker up, so the script has
            // to press Cancel to get out of it.
            EXPECT_TRUE(picker.isVisible());
            Click(picker.cmdDBUtil[1]);
        });
        script.MsgBox("No filename selected!", Exact("You MUST select a file with 'Browse...' first."), forms::vbOK);
        W().mnuUtilDBUtilPack->trigger();
    }
    OpenWithMenu(path);
    const QByteArray bytes = Bytes(path);
    // Compact and Repair share the picker and the close request. The second pass also depends on
    // the first having left the file open, since nothing opens it again in between.
    for (QAction* command : {W().mnuUtilDBUtilPack, W().mnuUtilDBUtilRepair}) {
        SCOPED_TRACE(command->text().toStdString());
        // The open file offered, then Cancel at "File must be closed...".
        ModalScript script;
        // No Browse click here: File1 must already hold the open file's path, and refusing the
        // close request must return to the picker, not end it.
        script.Dialog("frmDBUtil", [&](QDialog& d) {
            auto& picker = static_cast<frmDBUtil&>(d);
            EXPECT_EQ(picker.File1->text(), path);
            Click(picker.cmdDBUtil[0]);
            EXPECT_TRUE(picker.isVisible());
            Click(picker.cmdDBUtil[1]);
        });
        script.MsgBox("File must be closed...",
                      "The file you selected...\n" + path + "\n...is currently in use by the program.\n\nSelect OK "
                      "to close this file and continue with this operation.",
                      forms::vbCancel);
        command->trigger();
    }
    EXPECT_TRUE(Reopened(path));
    // Comparing the bytes also catches a rewrite that leaves the size and the rows as they were.
    EXPECT_EQ(Bytes(path), bytes);
}

// The open file offered is compacted by Start alone.
TEST_F(DBUtilTest, TheOpenFileOfferedIsCompactedByStartAlone)
{
    const QString path = BookWithDeletions("Big.mdb", 2000, 10);
    Start();
    OpenWithMenu(path);
    const qint64 before = QFileInfo(path).size();
    ModalScript script;
    script.Dialog("frmDBUtil", [](QDialog& d) { Click(static_cast<frmDBUtil&>(d).cmdDBUtil[0]); });
    script.MsgBox("File must be closed...", Contains("...is currently in use by the program."), forms::vbOK);
    script.MsgBox("COMPACT complete!", Contains("The file --- " + path + "\nhas been successfully processed."),
                  forms::vbOK);
    W().mnuUtilDBUtilPack->trigger();
    script.Verify();
    EXPECT_LT(QFileInfo(path).size(), before);
    EXPECT_TRUE(Reopened(path));
    EXPECT_EQ(Accounts(path), 10);
}

// Agreeing to close the file is not enough: the close itself asks about unsaved entries, and
// answering Yes there keeps them and calls the close off. The run must then stop before it touches
// the file, with the file still open and the entries still pending.
TEST_F(DBUtilTest, UnsavedEntriesKeptAtTheCloseStopTheRun)
{
    const QString path = BookWithDeletions("Big.mdb", 2000, 10);
    Start();
    OpenWithMenu(path);
    const qint64 before = QFileInfo(path).size();
    Book().EditChanged = true;
    ModalScript script;
    Pick(script, path, true);
    script.MsgBox("CAUTION", kUnsavedEntries, forms::vbYes);
    W().mnuUtilDBUtilPack->trigger();
    script.Verify();
    // The CAUTION question is the fourth and last; a completion message would make it five.
    EXPECT_EQ(script.asked().size(), 4u);
    EXPECT_TRUE(Book().EditChanged);
    EXPECT_TRUE(Reopened(path));
    EXPECT_EQ(QFileInfo(path).size(), before);
    EXPECT_EQ(forms::Tag(W().mnuUtilDBUtil), "");
    // Cleared by hand so that no unsaved entries are left to ask about when the window is closed
    // after the test.
    Book().EditChanged = false;
}

TEST_F(DBUtilTest, AFailedCompactionLeavesTheOriginalIntact)
{
    // One way for a compaction to fail. `failure` is a function that sets the trouble up and
    // returns another that removes it, so that a case can choose its moment; `copyKept` tells
    // whether the compacted copy is expected to stay in the data folder.
    struct Case {
        const char* name;
        bool open;
        std::function<std::function<void()>()> failure; // sets the failure up; the result undoes it
        const char* title;
        testing_support::TextMatch text;
        bool copyKept;
    } cases[] = {
        {"full target", false,
         [] {
             // The limit lasts as long as the object. It is held by a shared_ptr because a
             // std::function must be copyable, and the reset in the returned function lifts it. At
             // 16 KB the compacted copy cannot be written in full.
             auto limit = std::make_shared<FileSizeLimit>(16 * 1024);
             return [limit]() mutable { limit.reset(); };
         },
         "File error",
         "The 'compact' procedure was unsucessful...\nError #3043: Disk or network error.\n\nPlease investigate error "
         "and try again",
         false},
        {"replacement refused, open file", true,
         [] {
             // Here the copy is written completely and only the step that puts it in the
             // original's place is refused.
             dao::SetReplaceStepForTests([](const QString&, const QString&) { return false; });
             return [] { dao::SetReplaceStepForTests({}); };
         },
         // The compacted copy's name ends in a random part.
         "Process incomplete...", Contains("The 'compact' procedure suceeded but I was unable to replace "), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        const QString path = BookWithDeletions("Big.mdb", 2000, 10);
        if (c.open) {
            OpenWithMenu(path);
            // Closing folds the log into the main file, so the bytes taken below hold the
            // deletions too.
            W().Files().CloseDatabase();
            OpenWithMenu(path);
        }
        QFile::remove(path + "-wal");
        // Taken after the last opening, so that a difference found later can only come from the
        // run.
        const QByteArray bytes = Bytes(path);
        {
            ModalScript script;
            Pick(script, path, c.open);
            script.MsgBox(c.title, c.text, forms::vbOK);
            // Set up as late as possible: a file size limit in force earlier would also hit the
            // making of the data file. It is undone straight after the command so that the checks
            // and the clean-up work normally.
            auto undo = c.failure();
            W().mnuUtilDBUtilPack->trigger();
            undo();
        }
        EXPECT_EQ(Bytes(path), bytes);
        // A copy that could not be finished is removed, but a good one that could not be moved
        // into place is kept under its "~" name, and the message names it.
        EXPECT_EQ(Leftovers().size(), c.copyKept ? 1 : 0);
        if (c.open) {
            // It stays closed.
            EXPECT_EQ(Book().DataFileName, "");
            EXPECT_TRUE(ShowsNoFile());
        }
        EXPECT_FALSE(HoldIt::IsLoaded());
        // The window goes first, so that no file is in use when the folder is emptied. The next
        // case makes a Big.mdb again and counts leftovers from zero.
        Stop();
        for (const QString& f : QDir(data_.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(data_.file(f));
    }
}

TEST_F(DBUtilTest, RepairTellsWhatHappened)
{
    // Overwrites one whole page of 4096 bytes in the middle of the file. The integer division puts
    // the start on a page boundary: 300,000 bytes give 73 pages, half of that is 36, and the write
    // begins at 147,456. A failed ASSERT in here leaves only the lambda, not the test.
    const auto damaged = [this](const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek((f.size() / 4096 / 2) * 4096);
        f.write(QByteArray(4096, '\x5A'));
    };
    // One course of a repair: whether the file is open, whether it is damaged first, the answer to
    // the offer to compact, and whether the compaction then fails. `reopened` is the state
    // expected at the end, so it is false for a file that was not open to begin with.
    struct Case {
        const char* name;
        bool open;
        bool damage;
        int compactAnswer; // 0: the offer is never made
        bool replaceFails;
        QString completeTitle; // empty: no completion message
        bool reopened;
    } cases[] = {
        {"sound open file, no compaction", true, false, forms::vbNo, false, "REPAIR complete!", true},
        {"sound open file, compacted", true, false, forms::vbYes, false, "REPAIR complete!", true},
        {"damaged file, compacted", false, true, forms::vbYes, false, "REPAIR complete!", false},
        {"compaction after the repair fails", true, false, forms::vbYes, true, "Errors were reported...", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        // 1000 of 1500 accounts stay, enough to fill many pages, so that losing one still leaves
        // rows to save.
        const QString path = BookWithDeletions("Book.mdb", 1500, 1000);
        if (c.damage)
            damaged(path);
        if (c.open)
            OpenWithMenu(path);
        {
            ModalScript script;
            Pick(script, path, c.open);
            // The paragraph about the kept original belongs only to a damaged file; a sound one is
            // reported without it, and no ".damaged" copy is named.
            script.MsgBox("File Repaired",
                          "The file repair was successful!\n\n" +
                              (c.damage ? "The damaged original was kept as:\n" + path + ".damaged\n\n" : QString()) +
                              "Repaired files should be 'compacted' to remove any wasted space ... do you want me to "
                              "compact the file now?",
                          c.compactAnswer);
            if (c.replaceFails) {
                // Only the compaction uses this step to fail here: the repair has already reported
                // success when the replacement is refused.
                dao::SetReplaceStepForTests([](const QString&, const QString&) { return false; });
                // The compacted copy's name ends in a random part.
                script.MsgBox("Process incomplete...",
                              Contains("The 'compact' procedure suceeded but I was unable to replace " + path +
                                       " with the compacted file."),
                              forms::vbOK);
                // Two messages follow a failed compaction: its own report first, then this one,
                // which says that the repair itself succeeded. The file is then left closed, even
                // though it was open before.
                script.MsgBox(c.completeTitle,
                              Exact("The file --- " + path +
                                    "\nwas successfully repaired but the subsequent 'Compact file' procedure "
                                    "failed.\n\nYou may need to run this procedure again if the file fails to open "
                                    "properly within the Corvane application."),
                              forms::vbOK);
            } else {
                // Declining the compaction still ends in this message, since the repair alone
                // counts as a completed run.
                script.MsgBox(c.completeTitle,
                              Exact("The file --- " + path + "\nhas been successfully processed." +
                                    (c.open ? kReopened : QString())),
                              forms::vbOK);
            }
            W().mnuUtilDBUtilRepair->trigger();
            script.Verify();
            if (c.damage) {
                // The damaged file is not the open one, so no close request comes up and the
                // repair message stands at place 2.
                EXPECT_TRUE(script.asked()[2].text.contains("The damaged original was kept as:"));
            } else {
                EXPECT_FALSE(script.asked()[2].text.contains("damaged original"));
            }
        }
        // Cleared before the next case, which needs replacements to work again.
        dao::SetReplaceStepForTests({});
        EXPECT_EQ(Reopened(path), c.reopened);
        if (c.open && !c.reopened) {
            EXPECT_EQ(Book().DataFileName, "");
        }
        if (!c.damage) {
            // A repair of a sound file must keep all 1000 accounts, compacted or not. With a
            // damaged page the number lost depends on what that page held, so only some survivors
            // are required.
            EXPECT_EQ(Accounts(path), 1000);
        } else {
            EXPECT_GT(Accounts(path), 0);
        }
        Stop();
        for (const QString& f : QDir(data_.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(data_.file(f));
    }
}

// The file is 8192 bytes of one letter, with no database header, so there is nothing for a repair
// to start from. The failure is checked twice, through the menu and by calling RepairDatabaseX
// directly, and must give the same message both times.
TEST_F(DBUtilTest, ARepairThatFailsSaysSoAndLeavesTheFileClosed)
{
    const QString path = data_.file("Junk.mdb");
    data_.write("Junk.mdb", QByteArray(8192, 'x'));
    Start();
    ModalScript script;
    Pick(script, path, false);
    const QString failed = "Repair of " + path + " was unsuccessful!\nError number: 3343\nUnrecognized database "
                           "format '" + path + "'.";
    script.MsgBox("File Repair Failed", failed, forms::vbOK);
    W().mnuUtilDBUtilRepair->trigger();
    script.Verify();
    // The style is a set of flags, so the icon is tested by masking and other flags do not disturb
    // the check.
    EXPECT_EQ(script.asked().back().style & forms::vbCritical, forms::vbCritical);
    EXPECT_EQ(Book().DataFileName, "");
    // Starts at 1 so that the -1 expected below proves that the call set it.
    int status = 1;
    {
        ModalScript again;
        again.MsgBox("File Repair Failed", failed, forms::vbOK);
        EXPECT_FALSE(RepairDatabaseX(path, status));
    }
    EXPECT_EQ(status, -1);
}

// Goes through the hand-over in the order a user might meet it: program missing, unsaved entries
// kept, notice refused, launch failed, and at last a launch that works. The stages share one
// window, so each one needs the stage before to have left Corvane running.
TEST_F(DBUtilTest, BackupStartsVaultryAndClosesCorvane)
{
    const QString path = MakeDataFile("Book.mdb", {{"A1", "Able"}});
    const QString vaultry = app_.file("Vaultry");
    const QString notFound =
        "The Backup/Restore utility program - " + app_.path() + "/Vaultry - was not found.";
    Start();
    OpenWithMenu(path);
    {
        // Missing: the message, and Corvane goes on.
        ModalScript script;
        script.MsgBox("Aborting procedure...", Exact(notFound), forms::vbOK);
        W().mnuUtilBackup->trigger();
    }
    ASSERT_FALSE(w_.isNull());
    EXPECT_TRUE(W().isVisible());

    ASSERT_TRUE(QFile::copy(FRAME_STANDIN, vaultry));
    QFile::setPermissions(vaultry, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString notice = "To insure the availability and integrity of any data files to be backed up (or restored) "
                           "Ferrowind and any open data files should be closed before running the Backup/Restore "
                           "utility program.\n\nDo you want to close Corvane and start the Backup/Restore utility now?";
    {
        // Unsaved entries kept, then No at the notice: nothing happens.
        Book().EditChanged = true;
        ModalScript script;
        script.MsgBox("CAUTION", kUnsavedEntries, forms::vbYes);
        // Yes keeps the entries and ends the command at once; the notice is not reached.
        W().mnuUtilBackup->trigger();
        EXPECT_TRUE(Book().EditChanged);
        // No gives the entries up, so EditChanged is false afterwards even though the notice is
        // then refused and Corvane stays open.
        script.MsgBox("CAUTION", kUnsavedEntries, forms::vbNo).MsgBox("Important notice...", notice, forms::vbNo);
        W().mnuUtilBackup->trigger();
        EXPECT_FALSE(Book().EditChanged);
    }
    EXPECT_TRUE(W().isVisible());
    EXPECT_FALSE(QFile::exists(app_.file("standin-started")));
    {
        // A launch that fails shows the window again.
        forms::SetShellOpenHandler([](const QString&, const QStringList&) { return false; });
        ModalScript script;
        script.MsgBox("Important notice...", notice, forms::vbYes)
            .MsgBox("Error encountered...",
                    "There was a problem starting the Backup/Restore utility program...\n\nPlease click the 'Backup - "
                    "Restore Utility 5' icon in the Corvane Start menu group.",
                    forms::vbOK);
        W().mnuUtilBackup->trigger();
        // Back to the real launch, which the last stage needs.
        forms::SetShellOpenHandler({});
    }
    EXPECT_TRUE(W().isVisible());
    EXPECT_TRUE(W().isEnabled());
    {
        Book().RecMode = RecModeEdit; // an edit without changes does not hold the close up
        ModalScript script;
        script.MsgBox("Important notice...", notice, forms::vbYes);
        W().mnuUtilBackup->trigger();
    }
    const QDeadlineTimer deadline(10000);
    while (!QFile::exists(app_.file("standin-started")) && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(app_.file("standin-started")));
    // Closing here means hidden, with the file closed and AppClosing set; the window object itself
    // still exists, so its state can be read.
    ASSERT_FALSE(w_.isNull());
    EXPECT_FALSE(W().isVisible());
    EXPECT_TRUE(App.AppClosing);
    EXPECT_EQ(Book().DataFileName, "");
}

// Only a damaged file is offered the repair at loading; the repair then offers
// the compaction. A file the repair cannot mend (a table missing) is told why
// it cannot be opened.
TEST_F(DBUtilTest, TheRepairOfferedAtLoadingOffersTheCompactionToo)
{
    const QString path = MakeDataFile("Damaged.mdb", {{"A1", "Able"}, {"B2", "Baker"}});
    // STATS grown over several pages at the end of the file, and one of its
    // middle pages overwritten: reading the table fails, the accounts stay whole.
    RawSql(path, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                 "INSERT INTO STATS (CustTabl) SELECT NULL FROM n;");
    // Counted before the damage, because the number of rows lost is worked out from it further
    // down.
    const long stats = Count(path, "STATS");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The start of the third page from the end. The page is then filled with zeros, which is
        // no valid table page, so reading STATS fails there.
        ASSERT_TRUE(f.seek(f.size() - 3 * 4096));
        f.write(QByteArray(4096, '\0'));
    }
    Start();
    // Set directly, without the menu: ReadFileStats opens the file named here, and the questions
    // come from that loading.
    Book().DataFileName = path;
    ModalScript script;
    // Page 43 follows from the layout of this very file. A change to the tables or to the number
    // of rows inserted above moves the damaged page, and the expected text with it.
    script
        .MsgBox("Error",
                "Unable to open " + path + "...\n#3049: " + dao::Error::Message(dao::errDamaged, path) +
                    " The check found:\n\nPage 43: btreeInitPage() returns error code 11\n"
                    "database disk image is malformed\nThe damage lies in the table STATS."
                    "\n\nDo you want me to try to repair the file?",
                forms::vbYes)
        .MsgBox("File Repaired",
                Contains("The file was repaired, but some of its data could not be saved:\n\n    STATS:  about "),
                forms::vbYes);
    EXPECT_TRUE(ReadFileStats()); // readable after the repair
    script.Verify();
    EXPECT_TRUE(QFileInfo::exists(path + ".damaged"));
    EXPECT_EQ(Accounts(path), 2);
    // The rows of the lost page are counted: their rowids are known from the
    // pages above it, not which of them were still in use.
    const long saved = Count(path, "STATS");
    // Some rows must be missing, or the message checked next would have no loss to report.
    ASSERT_LT(saved, stats);
    // The loss is the difference of the two counts, and only the saved number is written with a
    // thousands separator: if 1700 of 2000 rows were saved, the text reads "about 300 rows lost
    // (1,700 saved)".
    EXPECT_EQ(script.asked()[1].text,
              QString("The file was repaired, but some of its data could not be saved:\n\n    STATS:  about %1 rows lost "
                      "(%2 saved)\n\nThe damaged original was kept as:\n%3.damaged\n\nRepaired files should be "
                      "'compacted' to remove any wasted space ... do you want me to compact the file now?")
                  .arg(stats - saved)
                  .arg(QLocale(QLocale::English).toString(qlonglong(saved)))
                  .arg(path));
}

// The file is sound as a database and only lacks a table, so a repair would have nothing to mend.
// The loading must fail with one plain message, make no offer, clear the file name and leave the
// file as it was.
TEST_F(DBUtilTest, AFileTheRepairCannotMendIsNotOfferedIt)
{
    const QString path = MakeDataFile("NoStats.mdb");
    RawSql(path, "DROP TABLE STATS");
    const QByteArray bytes = Bytes(path);
    Start();
    Book().DataFileName = path;
    ModalScript script;
    script.MsgBox("Unable to open file...",
                  "Unable to open the data file " + path + ".\n\n[Error #3078 - " +
                      dao::Error::Message(dao::errNoSuchObject, "STATS") + "]",
                  forms::vbOK);
    EXPECT_FALSE(ReadFileStats());
    script.Verify();
    EXPECT_EQ(Book().DataFileName, "");
    EXPECT_EQ(Bytes(path), bytes);
    // No working copy either, which shows that no repair or compaction was begun behind the
    // message.
    EXPECT_TRUE(Leftovers().isEmpty());
}

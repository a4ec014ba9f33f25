// Halvek's window driven as a user does: the procedure, the file, Start, and
// the messages of each outcome.
#include "HalvekFixture.h"

#include "controls/button/styledButton.h"
#include "platform/dao/Database.h"
#include "platform/dao/Maintenance.h"
#include "platform/dao/Recordset.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/forms/PercentPanel.h"
#include "support/ModalScript.h"
#include "corvane/dialogs/HoldIt.h"
#include "utilities/halvek/Module1.h"
#include "utilities/halvek/frmDBUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <sqlite3.h>

using namespace halvek_test;
using namespace testing_support;

namespace {

// Saves a picture of the window when HALVEK_SHOTS names a folder.
void Shot(QWidget& w, const char* name)
{
    // With the variable unset or empty this does nothing, so ordinary runs write no pictures. The
    // folder has to exist already, because saving does not create it.
    const QString dir = qEnvironmentVariable("HALVEK_SHOTS");
    if (!dir.isEmpty())
        w.grab().save(dir + "/" + name + ".png");
}

// The window is a member, so it is constructed before SetUp runs, when neither the program folder
// nor the settings file is in place. Tests therefore call Load to start it properly. As a member
// of the derived class it is also destroyed before the temporary folders of the base.
class HalvekWindowTest : public HalvekTest
{
protected:
    void SetUp() override
    {
        // The base sets the program folder first; the settings file written next points the window
        // at the data folder.
        HalvekTest::SetUp();
        app_.write("Corvane.ini", ("[DEFS]\r\nddir=" + data_.path() + "\r\n").toUtf8());
    }
    // Loads and shows the window.
    void Load()
    {
        // A failed assertion leaves this helper but not the calling test, and the window then
        // stays hidden.
        ASSERT_TRUE(w.Form_Load());
        w.show();
    }
    // Chooses the procedure (0 compact, 1 repair) and presses OK.
    void Choose(int which)
    {
        Click(w.optWhich[which]);
        // The buttons are addressed by index throughout: 0 starts the procedure, 1 cancels or
        // exits, 2 is OK and 3 goes back for a new procedure.
        Click(w.cmdDBUtil[2]);
    }
    void Select(const QString& name)
    {
        // Needs exactly one match, so a file missing from the list stops here instead of failing
        // later at `first()`.
        const auto found = w.File1->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        // The click comes before the item is set, because a click in the list can itself change
        // the current item.
        Click(w.File1);
        w.File1->setCurrentItem(found.first());
    }

    frmDBUtil w;
};

} // namespace

// Walks one window through both procedures, so it also checks that going back undoes what the
// first choice set up.
TEST_F(HalvekWindowTest, ChoosingAProcedureSetsUpTheWindowForIt)
{
    Load();
    EXPECT_EQ(w.windowTitle(), "Corvane Database Utilities");
    EXPECT_EQ(w.lblHeader->text(), "Select a procedure to perform  --->");
    // Until a procedure is confirmed, the Start button and the file list are disabled and the
    // button for a new procedure is hidden.
    EXPECT_TRUE(w.vseWhich->isVisible());
    EXPECT_FALSE(w.cmdDBUtil[3]->isVisible());
    EXPECT_FALSE(w.cmdDBUtil[0]->isEnabled());
    EXPECT_FALSE(w.File1->isEnabled());
    EXPECT_TRUE(w.txtExplain->toPlainText().startsWith("First you must choose which procedure"));
    Shot(w, "choosing");

    Choose(0);
    EXPECT_EQ(w.lblAction->text(), "COMPACT");
    EXPECT_EQ(w.windowTitle(), "Compact a Corvane Data File");
    EXPECT_EQ(w.lblHeader->text(), "Select a file to Compact  --->");
    EXPECT_EQ(w.cmdDBUtil[0]->toolTip(), "Begin the 'Compact file' procedure");
    EXPECT_FALSE(w.vseWhich->isVisible());
    EXPECT_TRUE(w.cmdDBUtil[3]->isVisible());
    EXPECT_TRUE(w.cmdDBUtil[0]->isEnabled());
    EXPECT_TRUE(w.txtExplain->toPlainText().contains("backup of the file being compacted before"));
    // The compact instructions stop before a fourth step, while those for repair go on to a fifth.
    EXPECT_FALSE(w.txtExplain->toPlainText().contains("4.  "));
    // Compares folders as QDir values, so two spellings of the same path count as equal.
    EXPECT_EQ(QDir(w.Folder()), QDir(data_.path()));
    Shot(w, "compact");

    Click(w.cmdDBUtil[3]); // New procedure
    EXPECT_TRUE(w.vseWhich->isVisible());
    EXPECT_EQ(w.windowTitle(), "Corvane Database Utilities") << "the caption still names the last procedure";
    Choose(1);
    EXPECT_EQ(w.lblAction->text(), "REPAIR");
    EXPECT_EQ(w.windowTitle(), "Repair a Corvane Data File");
    EXPECT_EQ(w.lblHeader->text(), "Select a file to Repair  --->");
    EXPECT_TRUE(w.txtExplain->toPlainText().contains("5.  After repairing a file"));
    Shot(w, "repair");

    // A click in the explanation sends the user on to the file list.
    w.txtExplain->selectAll();
    // The click goes to the viewport, the part of a text box that receives the mouse. The text was
    // selected just before so that losing the selection can be seen.
    Click(w.txtExplain->viewport());
    EXPECT_FALSE(w.txtExplain->textCursor().hasSelection());
    EXPECT_TRUE(w.File1->hasFocus());

    Click(w.cmdDBUtil[1]); // Cancel / Exit
    EXPECT_FALSE(w.isVisible());
}

// The folder does hold a file, which shows that the window does not choose one by itself.
TEST_F(HalvekWindowTest, StartWithoutAFileAsksForOne)
{
    MakeBook(Book(), 10);
    Load();
    Choose(0);
    ModalScript script;
    script.MsgBox("No filename selected!", Exact("You MUST select a file from the listing first."),
                  forms::vbOK);
    Click(w.cmdDBUtil[0]);
    EXPECT_TRUE(w.ChosenFile().isEmpty());
}

TEST_F(HalvekWindowTest, CompactReportsBothSizesInKilobytes)
{
    MakeBook(Book(), 3000);
    // Deleting two thirds of the rows leaves free space in the file for the compaction to remove,
    // so the size is measured after this step.
    DeleteFrom(Book(), 1000);
    const qint64 before = QFileInfo(Book()).size();
    Load();
    Choose(0);
    Select("book.mdb");
    Shot(w, "compact-file");
    QString waiting;
    // The wait window is gone again by the time the click returns, so its text is caught from
    // inside the compaction, once the copy has been made.
    dao::SetAfterCopyForTests([&](const QString&) {
        if (HoldIt::IsLoaded())
            waiting = HoldIt::Form().Message();
    });
    ModalScript script;
    // The sizes are known only afterwards: the whole text is checked below.
    script.MsgBox("COMPACT complete!", Contains("has been successfully processed."), forms::vbOK);
    Click(w.cmdDBUtil[0]);
    // The checks below index the first message, so the test stops here unless exactly one was
    // asked.
    ASSERT_EQ(script.asked().size(), 1u);
    const qint64 after = QFileInfo(Book()).size();
    EXPECT_EQ(script.asked()[0].text,
              "The file --- " + Book() + "\nhas been successfully processed.\n\n\tOriginal size  =  " +
                  dao::SizeText(before) + "\n\tCompacted size  =  " + dao::SizeText(after));
    EXPECT_EQ(script.asked()[0].style, forms::vbInformation);
    // A third of the rows remain, so the result should be near a third of the old size; the limit
    // of one half leaves room for the index and other fixed parts.
    EXPECT_LT(after, before / 2);
    EXPECT_EQ(Rows(Book()).size(), 1000);
    EXPECT_EQ(waiting, "Compacting the data file:\n" + Book() + "\n\nDO NOT INTERRUPT!");
    EXPECT_FALSE(HoldIt::IsLoaded());
    EXPECT_TRUE(w.cmdDBUtil[3]->isVisible());
    EXPECT_EQ(w.File1->selectedItems().size(), 0);

    // After a run the list stays in the folder of the file last processed.
    QDir().mkpath(data_.file("other"));
    // The settings now name another folder that does exist, so a list that went back to the
    // default would visibly move there.
    app_.write("Corvane.ini", ("[DEFS]\r\nddir=" + data_.file("other") + "\r\n").toUtf8());
    Click(w.cmdDBUtil[3]);
    Choose(0);
    EXPECT_EQ(QDir(w.Folder()), QDir(data_.path()));
}

// The log beside a book holds committed changes the compaction copies in:
// the original size counts it with the file.
TEST_F(HalvekWindowTest, TheOriginalSizeCountsTheLogTheCompactionCopiesIn)
{
    MakeBook(Book(), 3000);
    {
        // Rows deleted and committed into the log, not yet into the file.
        sqlite3* db = nullptr;
        // Uses SQLite directly, because the log has to survive the close and that takes settings
        // made on this very connection.
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(Book()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        // The last connection to close normally moves the log into the file and deletes it; this
        // switch leaves the log where it is.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // Automatic checkpoints are turned off first, or a large enough log would be moved into
        // the file during the delete.
        sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0; DELETE FROM T WHERE N >= 1000", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);
    }
    const qint64 file = QFileInfo(Book()).size();
    const qint64 log = QFileInfo(Book() + "-wal").size();
    // Makes sure the log is big enough to count in kilobytes, so that a message which left it out
    // could show a different size.
    ASSERT_GT(dao::SizeInKB(log), 0);
    Load();
    Choose(0);
    Select("book.mdb");
    ModalScript script;
    script.MsgBox("COMPACT complete!", Contains("has been successfully processed."), forms::vbOK);
    Click(w.cmdDBUtil[0]);
    ASSERT_EQ(script.asked().size(), 1u);
    // The two byte counts are added before being turned into text, so they are not rounded
    // separately.
    EXPECT_EQ(script.asked()[0].text,
              "The file --- " + Book() + "\nhas been successfully processed.\n\n\tOriginal size  =  " +
                  dao::SizeText(file + log) + "\n\tCompacted size  =  " + dao::SizeText(QFileInfo(Book()).size()));
    EXPECT_FALSE(QFileInfo::exists(Book() + "-wal"));
    // Shows that the deletion in the log was carried over: the file alone would have brought back
    // all 3000 rows.
    EXPECT_EQ(Rows(Book()).size(), 1000);
}

TEST_F(HalvekWindowTest, AFileOpenElsewhereIsRefusedAndLeftAlone)
{
    MakeBook(Book(), 500);
    Holder corvane({"db", Book()});
    ASSERT_TRUE(corvane.Ready());
    // Read once the other process has the file open, so that nothing done by its opening is taken
    // for a change made by the window.
    const QByteArray before = Bytes(Book());
    Load();
    Choose(0);
    Select("book.mdb");
    ModalScript script;
    const QString inUse = "The file --- " + Book() + "\nis open in Corvane or in another program.\n\nThis procedure "
                          "requires EXCLUSIVE use of the file: close it there and try again.";
    script.MsgBox("File in use...", inUse, forms::vbOK);
    Click(w.cmdDBUtil[0]);
    // Settles the first message before the same one is scripted again for the repair.
    script.Verify();

    // The file is still held, so the second procedure meets the same refusal.
    Click(w.cmdDBUtil[3]);
    Choose(1);
    Select("book.mdb");
    script.MsgBox("File in use...", inUse, forms::vbOK);
    Click(w.cmdDBUtil[0]);
    script.Verify();
    EXPECT_EQ(Bytes(Book()), before);
}

TEST_F(HalvekWindowTest, AReplacementThatFailsNamesBothFiles)
{
    MakeBook(Book(), 800);
    const QByteArray before = Bytes(Book());
    // Makes the last step fail, where the finished copy takes the place of the original.
    dao::SetReplaceStepForTests([](const QString&, const QString&) { return false; });
    Load();
    Choose(0);
    Select("book.mdb");
    ModalScript script;
    // The compacted copy's name ends in a random part.
    script.MsgBox("Process incomplete...",
                  Contains("The 'compact' procedure suceeded but I was unable to replace " + Book() +
                           " with the compacted file.  Please exit the program and manually copy the file " +
                           data_.path() + "/~book.mdb."),
                  forms::vbOK);
    Click(w.cmdDBUtil[0]);
    script.Verify();
    // The original must be byte for byte what it was, since the user is asked to put the copy in
    // its place by hand.
    EXPECT_EQ(Bytes(Book()), before);
}

// Answering Yes chains a compaction to the repair, so a single press of Start leads to two
// messages and the wait text speaks of the REPAIRed file.
TEST_F(HalvekWindowTest, RepairOfASoundFileThenCompacted)
{
    MakeBook(Book(), 300);
    Load();
    Choose(1);
    Select("book.mdb");
    QString waiting;
    dao::SetAfterCopyForTests([&](const QString&) { waiting = HoldIt::Form().Message(); });
    ModalScript script;
    script
        .MsgBox("File Repaired",
                Exact("The file repair was successful!\n\nRepaired files should be 'compacted' to remove "
                      "any wasted space ... do you want me to compact the file now?"),
                forms::vbYes)
        .MsgBox("REPAIR complete!", Exact("The file --- " + Book() + "\nhas been successfully processed."),
                forms::vbOK);
    Click(w.cmdDBUtil[0]);
    script.Verify();
    EXPECT_EQ(waiting, "Compacting the REPAIRed data file:\n" + Book() + "\n\nDO NOT INTERRUPT!");
    EXPECT_EQ(Rows(Book()).size(), 300);
    // A sound file is not replaced by a rebuilt one, so no damaged original is set aside.
    EXPECT_FALSE(QFileInfo::exists(Book() + ".damaged"));
}

TEST_F(HalvekWindowTest, RepairOfADamagedFileKeepsTheOriginalBesideIt)
{
    MakeBook(Book(), 3000);
    // Overwrites a whole page, so the rows stored there cannot be recovered and the repair has a
    // loss to report.
    DamagePage(Book());
    Load();
    Choose(1);
    Select("book.mdb");
    ModalScript script;
    // The lost page held rows: the repair says so instead of "successful",
    // and so does the message that closes the run.
    script
        .MsgBox("File Repaired",
                Contains("The file was repaired, but some of its data could not be saved:\n\n    T:  "),
                forms::vbNo)
        .MsgBox("REPAIR complete!",
                Contains("The file --- " + Book() + "\nhas been repaired, but some of its data could not be "
                         "saved:\n\n    T:  "),
                forms::vbOK);
    Click(w.cmdDBUtil[0]);
    script.Verify();
    EXPECT_TRUE(QFileInfo::exists(Book() + ".damaged"));
    // The number of rows that survive depends on which page was hit, so it is counted from the
    // repaired file and the expected texts are built from it.
    const qsizetype saved = Rows(Book()).size();
    // The two limits confirm that something was lost, but not more than a page or so should cost.
    // They also keep the saved count at four digits, which brings in the English thousands
    // separator: 2950 saved reads "50 rows lost (2,950 saved)".
    EXPECT_GT(saved, 2400);
    ASSERT_LT(saved, 3000);
    ASSERT_FALSE(script.asked().empty());
    EXPECT_EQ(script.asked()[0].text,
              QString("The file was repaired, but some of its data could not be saved:\n\n    T:  %1 rows lost (%2 saved)"
                      "\n\nThe damaged original was kept as:\n%3.damaged\n\nRepaired files should be 'compacted' to "
                      "remove any wasted space ... do you want me to compact the file now?")
                  .arg(3000 - saved)
                  .arg(QLocale(QLocale::English).toString(saved))
                  .arg(Book()));
    // Tests a single bit, because the style can carry the buttons as well as the icon.
    EXPECT_TRUE(script.asked()[0].style & forms::vbExclamation);
    EXPECT_TRUE(script.asked()[1].text.endsWith(
        QString("    T:  %1 rows lost (%2 saved)").arg(3000 - saved).arg(QLocale(QLocale::English).toString(saved))));
    EXPECT_TRUE(script.asked()[1].style & forms::vbExclamation);
}

// A book whose header lost its first bytes, every page still readable: the
// repair rebuilds its layout from the program folder's template and keeps
// every row.
TEST_F(HalvekWindowTest, RepairOfABookWhoseHeaderLostItsFirstBytesKeepsEveryRow)
{
    // The template has to be in the program folder before the repair starts, since the layout is
    // rebuilt from it.
    ASSERT_TRUE(QFile::copy(testing_support::BuildAppDir() + "/Blank5.cvn", app_.file("Blank5.cvn")));
    // The book is itself a copy of the template, so its tables match the layout the repair will
    // use.
    ASSERT_TRUE(testing_support::CopyTemplateBook(Book()));
    {
        dao::Database db = dao::Database::Open(Book());
        db.BeginTrans();
        // Numbers are padded to five digits and balances rise with them: row 7 becomes A00007 with
        // 1007.
        for (int i = 0; i < 500; ++i)
            db.Execute("INSERT INTO LNCUST (AcctNum, AcctName, CurrBal) VALUES (?, ?, ?)",
                       {QString("A%1").arg(i, 5, 10, QChar('0')), QString("Borrower %1").arg(i), 1000.0 + i});
        db.CommitTrans();
        db.Close();
    }
    QByteArray bytes = Bytes(Book());
    // The first 16 bytes of an SQLite file are its fixed signature. With them zeroed SQLite no
    // longer takes the file for a database, although the pages behind are unchanged.
    std::fill(bytes.begin(), bytes.begin() + 16, '\0');
    {
        // The inner block closes the file, and so writes it out, before the window opens it.
        QFile f(Book());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    Load();
    Choose(1);
    Select("book.mdb");
    ModalScript script;
    script.MsgBox("File Repaired", Contains("The file repair was successful!"), forms::vbNo)
        .MsgBox("REPAIR complete!", Exact("The file --- " + Book() + "\nhas been successfully processed."),
                forms::vbOK);
    Click(w.cmdDBUtil[0]);
    script.Verify();
    // The file set aside must be the damaged one exactly as the repair found it.
    EXPECT_EQ(Bytes(Book() + ".damaged"), bytes);
    dao::Database repaired = dao::Database::Open(Book(), dao::OpenOptions{false, true});
    // An empty result means that the integrity check found nothing to report.
    EXPECT_TRUE(repaired.CheckIntegrity().isEmpty());
    EXPECT_EQ(repaired.OpenRecordset("LNCUST").RecordCount(), 500);
}

// Covers two failures in one window: a file that is no database at all, and a good repair followed
// by a compaction that fails.
TEST_F(HalvekWindowTest, RepairFailuresAreReported)
{
    // 22 characters repeated 300 times give 6600 bytes, so the file is refused for its content and
    // not for being empty or tiny.
    data_.write("words.mdb", QByteArray("not a database at all ").repeated(300));
    Load();
    Choose(1);
    Select("words.mdb");
    ModalScript script;
    script.MsgBox("File Repair Failed",
                  "Repair of " + Book("words.mdb") + " was unsuccessful!\nError number: 3343\nUnrecognized database "
                  "format '" + Book("words.mdb") + "'.",
                  forms::vbOK);
    Click(w.cmdDBUtil[0]);
    script.Verify();
    EXPECT_EQ(script.asked()[0].style, forms::vbCritical);

    // A repair whose compaction fails says so after the compaction's own message.
    MakeBook(Book(), 300);
    // The book was made after the list had been filled, so the folder is set again to make it
    // appear.
    w.SetFolder(data_.path());
    Select("book.mdb");
    dao::SetReplaceStepForTests([](const QString&, const QString&) { return false; });
    // Three messages come in this order: the repair's success, the compaction's own failure, and a
    // closing one that tells the user the repair itself still holds.
    script
        .MsgBox("File Repaired",
                "The file repair was successful!\n\nRepaired files should be 'compacted' to remove any wasted space "
                "... do you want me to compact the file now?",
                forms::vbYes)
        .MsgBox("Process incomplete...",
                Contains("The 'compact' procedure suceeded but I was unable to replace " + Book() +
                         " with the compacted file."),
                forms::vbOK)
        .MsgBox("Errors were reported...",
                "The file --- " + Book() + "\nhas been successfully repaired but the subsequent 'Compact file' "
                "procedure failed.\n\nYou may need to run this procedure again if the file fails to open properly "
                "within the Corvane application.",
                forms::vbOK);
    Click(w.cmdDBUtil[0]);
    script.Verify();
}

TEST_F(HalvekWindowTest, BrowseMovesTheListToTheChosenFile)
{
    QDir().mkpath(data_.file("elsewhere"));
    MakeBook(data_.file("elsewhere/far.mdb"), 5);
    MakeBook(Book(), 5);
    Load();
    Choose(0);
    // Just the book in the data folder is listed; files in folders below it are not.
    EXPECT_EQ(w.File1->count(), 1);
    ModalScript script;
    // Supplies the path that the browse dialog will return.
    script.OpenFile("Select a data file", data_.file("elsewhere/far.mdb"));
    Click(w.cmdBrowse);
    EXPECT_EQ(QDir(w.Folder()), QDir(data_.file("elsewhere")));
    // Guards the next line, which reads the text of the current item.
    ASSERT_NE(w.File1->currentItem(), nullptr);
    EXPECT_EQ(w.File1->currentItem()->text(), "far.mdb");
}

// Needs no window. The fallback is checked twice, first with settings that name a folder which
// does not exist and then with no settings file.
TEST_F(HalvekWindowTest, TheDefaultFolderFallsBackToTheProgramFolder)
{
    app_.write("Corvane.ini", "[DEFS]\r\nddir=/no/such/folder\r\n");
    EXPECT_EQ(QDir(Module1::DefaultDataDir()), QDir(app_.path()));
    QFile::remove(app_.file("Corvane.ini"));
    EXPECT_EQ(QDir(Module1::DefaultDataDir()), QDir(app_.path()));
}

// The instance lock is the process's once taken: ctest runs this test in a
// process of its own, as Halvek's start is the first thing a process does.
TEST_F(HalvekWindowTest, ASecondCopyIsRefused)
{
    // The other process inherits the runtime folder set in SetUp, so both compete for the same
    // lock. It has to be ready before Form_Load, or this process would take the lock first.
    Holder first({"instance"});
    ASSERT_TRUE(first.Ready());
    ModalScript script;
    script.MsgBox("Please note...", Exact("The Corvane Database Utilities is already running."), forms::vbOK);
    // Called directly and not through Load, because here a false result is the expected one.
    EXPECT_FALSE(w.Form_Load());
}

TEST_F(HalvekWindowTest, TheWaitWindowIsCentredOverTheWindow)
{
    MakeBook(Book(), 50);
    Load();
    // Moves the window away from the corner, so that a wait window left at some default position
    // is unlikely to pass as centred.
    w.move(100, 80);
    Choose(0);
    Select("book.mdb");
    // Seen while the compaction runs.
    bool visible = false, barShown = true;
    QRect wait;
    QSize size;
    // Position and size are copied here because the wait window no longer exists when the message
    // box has been answered.
    dao::SetAfterCopyForTests([&](const QString&) {
        HoldIt& h = HoldIt::Form();
        visible = h.isVisible();
        barShown = h.vsElastic1->isVisible();
        wait = h.frameGeometry();
        size = h.size();
        Shot(h, "wait");
    });
    ModalScript script;
    script.MsgBox("COMPACT complete!", Contains("has been successfully processed."), forms::vbOK);
    Click(w.cmdDBUtil[0]);
    EXPECT_TRUE(visible);
    EXPECT_FALSE(barShown);
    // The size is stated in twips, 1440 to the inch: at 96 dots per inch 15 make a pixel, which
    // gives 494 by 152.
    EXPECT_EQ(size, QSize(forms::TwipsToPixels(7410), forms::TwipsToPixels(2280)));
    const QRect p = w.frameGeometry();
    // One pixel of difference is allowed, as QRect gives its centre in whole pixels and an odd
    // difference cannot be split evenly.
    EXPECT_LE(std::abs(wait.center().x() - p.center().x()), 1);
    EXPECT_LE(std::abs(wait.center().y() - p.center().y()), 1);
    EXPECT_FALSE(HoldIt::IsLoaded());
}

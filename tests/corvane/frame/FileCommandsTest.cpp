// The data-file commands of the File menu: New, Open, Close and its hand-shake,
// the recent-files list, the file statistics, the bills-printed boxes and the
// start-up auto-load.
#include "FrameFixture.h"
#include "support/Readable.h"

#include "corvane/dialogs/frmFileStats.h"
#include "corvane/app/AppState.h"
#include "corvane/app/Trace.h"
#include "platform/dao/Database.h"
#include "platform/dao/FileSystem.h"
#include "platform/dao/Error.h"
#include "platform/forms/Events.h"
#include "platform/forms/ModalDialogs.h"
#include "corvane/records/OpenBook.h"
#include "corvane/settings/Prefs.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace frame_test;

namespace {

class FileCommandsTest : public FrameTest
{
protected:
    static long Accounts(const QString& path)
    {
        dao::Database db = dao::Database::Open(path);
        dao::Recordset rs = db.OpenRecordset("SELECT COUNT(*) FROM LNCUST");
        return rs.Value(0).toLongLong();
    }

    // The back colour a label is drawn with, seen at its corner.
    static QColor Background(QLabel* label)
    {
        return QColor(label->grab().toImage().pixel(1, 1));
    }

    const std::vector<std::pair<QString, QString>> one = {{"A1", "Able"}};

    // A book of two accounts whose transaction index no longer matches its
    // rows (as one flipped byte leaves it): it opens and reads, and only the
    // full check finds the fault.
    // The first page of the table or index `name`, as the engine's schema states it.
    // What the check finds in a book of one account whose pages from the
    // third on are overwritten: the schema's own pages among them.
    static QString FoundInOverwrittenBook()
    {
        return " The check found:\n\n"
               "Page 38: btreeInitPage() returns error code 11\n"
               "Page 10: btreeInitPage() returns error code 11\n"
               "Page 9: btreeInitPage() returns error code 11\n"
               "Page 2 is never used\n"
               "Page 3 is never used\n"
               "The damage lies in the file's schema (the list of its tables, from page 1).";
    }

    static qint64 RootPage(const QString& path, const char* name)
    {
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = ?", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, name, -1, SQLITE_STATIC);
        const qint64 page = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
        sqlite3_finalize(s);
        sqlite3_close(db);
        return page;
    }

    QString BrokenIndexBook(const QString& name) const
    {
        const QString path = MakeDataFile(name, {{"A1", "Able"}, {"A2", "Baker"}});
        RawSql(path, "INSERT INTO LNTRAN (AcctNum, TranDate, PostDate, TranDescr) VALUES "
                     "('A1', '2024-01-02', '2024-01-02 10:00:00', 'ONE'), "
                     "('A2', '2024-01-03', '2024-01-03 10:00:00', 'TWO')");
        // The index's entry leaves the schema while a row moves to the other
        // account, then comes back: its pages still hold the old key.
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, rootpage, sql FROM sqlite_master WHERE name = "
                               "'LNTRAN_LNTRANLNNUMB'", -1, &s, nullptr);
        EXPECT_EQ(sqlite3_step(s), SQLITE_ROW);
        QVariantList entry;
        for (int c = 0; c < 5; ++c)
            entry << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)));
        sqlite3_finalize(s);
        sqlite3_exec(db, "PRAGMA writable_schema=ON; DELETE FROM sqlite_master WHERE name = 'LNTRAN_LNTRANLNNUMB'",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        RawSql(path, "UPDATE LNTRAN SET AcctNum = 'A1' WHERE TranDescr = 'TWO'");
        RawSql(path, QString("PRAGMA writable_schema=ON; INSERT INTO sqlite_master VALUES ('%1', '%2', '%3', %4, '%5')")
                         .arg(entry[0].toString(), entry[1].toString(), entry[2].toString(), entry[3].toString(),
                              entry[4].toString().replace("'", "''")));
        return path;
    }
};

} // namespace

TEST_F(FileCommandsTest, NewAppliesTheNameRules)
{
    QDir().mkpath(data_.file("my.folder"));
    const QString old = MakeDataFile("Old.mdb", one);
    data_.write("Zero.mdb", {});
    const auto extension = [](ModalScript& s) {
        s.MsgBox("Invalid File Extension",
                 Exact("The new filename - Notes.txt - MUST use the '.mdb' extension.\n\nDo you want me to change "
                       "the extension and continue with the new file creation?"),
                 forms::vbYes);
    };
    // The existing file is named by its path as the user chose it.
    const auto replace = [&old](ModalScript& s) {
        s.MsgBox("File Already Exists",
                 Exact("The file '" + old +
                       "' already exists.\n\nDo you want to delete the existing file of the same name?"),
                 forms::vbYes);
    };
    struct Case {
        const char* name;
        QString typed;
        std::function<void(ModalScript&)> asks;
        QString created;
    } cases[] = {
        {"no extension", "Book", {}, "Book.mdb"},
        {"ends in a dot", "Dot.", {}, "Dot.mdb"},
        {"dot in the folder's name", "my.folder/Plain", {}, "my.folder/Plain.mdb"},
        {"upper-case extension", "Upper.MDB", {}, "Upper.MDB"},
        {"other extension, Yes", "Notes.txt", extension, "Notes.mdb"},
        {"empty file of that name", "Zero.mdb", {}, "Zero.mdb"},
        {"existing file, Yes", "Old.mdb", replace, "Old.mdb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        {
            ModalScript script;
            script.SaveFile("Create New File", data_.file(c.typed));
            if (c.asks)
                c.asks(script);
            script.MsgBox("No records in file", kNoRecords, forms::vbOK);
            W().mnuFileNew->trigger();
        }
        const QString path = data_.file(c.created);
        EXPECT_EQ(Book().DataFileName, path);
        EXPECT_EQ(Toolbar(), "File loaded:  " + path);
        EXPECT_TRUE(ShowsFile());
        EXPECT_EQ(Prefs.BaseRate, -99);
        EXPECT_EQ(W().dcCust->Caption(), "(file is empty)");
        EXPECT_EQ(Accounts(path), 0);
        Stop();
    }
    EXPECT_FALSE(QFile::exists(data_.file("Notes.txt")));
}

TEST_F(FileCommandsTest, NewRefusals)
{
    const QString old = MakeDataFile("Old.mdb", one);
    Start();
    {
        // Another extension refused: the dialog comes again; cancelled there.
        ModalScript script;
        script.SaveFile("Create New File", data_.file("Notes.txt"))
            .MsgBox("Invalid File Extension",
                    "The new filename - Notes.txt - MUST use the '.mdb' extension.\n\nDo you want me to change the "
                    "extension and continue with the new file creation?",
                    forms::vbNo)
            .SaveFile("Create New File", "");
        W().mnuFileNew->trigger();
    }
    EXPECT_TRUE(Book().DataFileName.isEmpty());
    EXPECT_TRUE(ShowsNoFile());
    EXPECT_FALSE(QFile::exists(data_.file("Notes.mdb")));
    {
        ModalScript script;
        script.SaveFile("Create New File", old).MsgBox("File Already Exists",
                                                      "The file '" + old + "' already exists.\n\nDo you want to "
                                                      "delete the existing file of the same name?",
                                                      forms::vbNo);
        W().mnuFileNew->trigger();
        // One question about the existing file, New's own: the save dialog
        // does not ask to replace it first.
        ASSERT_FALSE(script.asked().empty());
        EXPECT_FALSE(script.asked().front().confirmOverwrite);
    }
    EXPECT_TRUE(Book().DataFileName.isEmpty());
    EXPECT_TRUE(ShowsNoFile());
    EXPECT_EQ(Accounts(old), 1) << "the existing file is kept";
    {
        // Yes, but another window has the book open: it is not deleted.
        dao::Database elsewhere = dao::Database::Open(old);
        ModalScript script;
        script.SaveFile("Create New File", old)
            .MsgBox("File Already Exists",
                    "The file '" + old + "' already exists.\n\nDo you want to delete the existing file of the "
                    "same name?",
                    forms::vbYes)
            .MsgBox("Unable to delete existing file...",
                    dao::Error::Message(dao::errFileInUse, old) + ": 70\n\nPlease investigate and try again.",
                    forms::vbOK);
        W().mnuFileNew->trigger();
    }
    EXPECT_TRUE(Book().DataFileName.isEmpty());
    EXPECT_TRUE(ShowsNoFile());
    EXPECT_EQ(Accounts(old), 1) << "the book held elsewhere is kept";
}

TEST_F(FileCommandsTest, NewClosesTheOpenFileThroughTheCloseRoutine)
{
    const QString a = MakeDataFile("A.mdb", one);
    const QString mustClose = "The currently loaded file...\n" + a +
                              "\n...must be closed before creating a new data file.\n\nSelect OK to close this file "
                              "and continue with this operation.";
    Start();
    OpenWithMenu(a);
    {
        ModalScript script;
        script.MsgBox("File must be closed...", Exact(mustClose), forms::vbCancel);
        W().mnuFileNew->trigger();
    }
    EXPECT_EQ(Book().DataFileName, a);
    EXPECT_TRUE(ShowsFile());

    // Unsaved entries: No to New's question, OK, then Cancel to the close
    // routine's own question ("-99"): the file stays open, nothing more is said.
    Book().EditChanged = true;
    {
        ModalScript script;
        script.MsgBox("CAUTION", Exact(kUnsavedEntries), forms::vbNo)
            .MsgBox("File must be closed...", Exact(mustClose), forms::vbOK)
            .MsgBox("CAUTION", Exact(kUnsavedEntries), forms::vbCancel);
        W().mnuFileNew->trigger();
    }
    EXPECT_EQ(Book().DataFileName, a);
    EXPECT_TRUE(ShowsFile());
    EXPECT_EQ(forms::Tag(W().mnuUtilDBUtil), "");
    EXPECT_EQ(W().dcCust->GetRecordset().RecordCount(), 1) << "the file is still bound";

    // Closed ("0"): New goes on, and the file it closed heads the recent files.
    Book().EditChanged = false;
    {
        ModalScript script;
        script.MsgBox("File must be closed...", Exact(mustClose), forms::vbOK);
        script.SaveFile("Create New File", data_.file("B")).MsgBox("No records in file", kNoRecords, forms::vbOK);
        W().mnuFileNew->trigger();
    }
    EXPECT_EQ(Book().DataFileName, data_.file("B.mdb"));
    EXPECT_EQ(forms::Tag(W().mnuUtilDBUtil), "");
    EXPECT_EQ(App.RecentFiles[0], a);
    EXPECT_EQ(Ini("Files", "recf1"), a);
    EXPECT_TRUE(W().mnuFileMRU[1]->isVisible()) << "the File menu lists it";
}

TEST_F(FileCommandsTest, CloseAnswersTheHandShake)
{
    const QString a = MakeDataFile("A.mdb", one);
    Start();
    OpenWithMenu(a);

    forms::SetTag(W().mnuUtilDBUtil, "WORKING");
    Book().EditChanged = true;
    {
        ModalScript script;
        script.MsgBox("CAUTION", Exact(kUnsavedEntries), forms::vbYes);
        W().mnuFileClose->trigger();
    }
    EXPECT_EQ(forms::Tag(W().mnuUtilDBUtil), "-99");
    EXPECT_EQ(Book().DataFileName, a);
    EXPECT_TRUE(ShowsFile());

    forms::SetTag(W().mnuUtilDBUtil, "WORKING");
    {
        ModalScript script;
        script.MsgBox("CAUTION", Exact(kUnsavedEntries), forms::vbNo);
        W().mnuFileClose->trigger();
    }
    EXPECT_EQ(forms::Tag(W().mnuUtilDBUtil), "0");
    EXPECT_FALSE(Book().EditChanged);
    EXPECT_TRUE(Book().DataFileName.isEmpty());
    EXPECT_TRUE(ShowsNoFile());
    EXPECT_EQ(Toolbar(), "File loaded: (none)");
    EXPECT_EQ(W().dcCust->Caption(), "(n/a)");
    EXPECT_EQ(Prefs.BaseRate, -99);
    EXPECT_EQ(Book().CurrPostYr, 0);
    EXPECT_EQ(W().StatusText(), Corvane::BannerLine());
    EXPECT_FALSE(W().mnuFileClose->isEnabled());
}

TEST_F(FileCommandsTest, CloseFromTheMenu)
{
    const QString a = MakeDataFile("A.mdb", one);
    Start();
    OpenWithMenu(a);
    Book().EditChanged = true;
    {
        ModalScript script;
        script.MsgBox("CAUTION", Exact(kUnsavedEntries), forms::vbCancel);
        W().mnuFileClose->trigger();
    }
    EXPECT_EQ(Book().DataFileName, a);
    EXPECT_EQ(forms::Tag(W().mnuUtilDBUtil), "");
    {
        ModalScript script;
        script.MsgBox("CAUTION", Exact(kUnsavedEntries), forms::vbNo);
        W().mnuFileClose->trigger();
    }
    EXPECT_TRUE(Book().DataFileName.isEmpty());
    EXPECT_TRUE(ShowsNoFile());
    EXPECT_EQ(RecentInIni()[0], a);
    EXPECT_EQ(W().mnuFileMRU[1]->text(), "&1 " + RecentFileDisplay(a));

    // The menus are those of no file open.
    EXPECT_FALSE(W().mnuFileClose->isEnabled());
    for (QMenu* m : {W().mnuRept, W().mnuEOP, W().mnuEditCust, W().mnuEditTran, W().mnuEditBill, W().mnuEditOut,
                     W().mnuUtilDelb}) {
        SCOPED_TRACE(m->objectName().toStdString());
        EXPECT_FALSE(m->menuAction()->isEnabled());
    }
    EXPECT_FALSE(W().mnuUtilFileStat->isEnabled());
    EXPECT_FALSE(W().btnTBar[2]->isEnabled());
}

// After File > Close the tabs look as at start-up with no book: no box keeps
// a figure or a date of the book closed, none shows a new record's 0.00 and
// no option stays ticked.
TEST_F(FileCommandsTest, CloseLeavesTheTabsAsAtStartUp)
{
    const QString a = MakeDataFile("A.mdb", one);
    RawSql(a, "UPDATE LNCUST SET OrigAmt = 5000, CurrBal = 4000, OrigRate = 6, CurrRate = 6, NoteDate = '2025-01-02', "
              "LastUpdt = '2026-01-02', EscrowAC = 1, EscroBal = 50, ActiveAC = 1, Secured = 1, Floating = 1, "
              "IntBasis = 2, Comment = 'a boat' WHERE AcctNum = 'A1';"
              "INSERT INTO CONTACT (AcctNum, Addr1, CityStZip) VALUES ('A1', '1 Main St', 'Springfield');"
              "INSERT INTO LNTRAN (AcctNum, TranDate, PostDate, TranDescr, PrinPymt, OldPrin, TranRate) VALUES "
              "('A1', '2025-06-01', '2025-06-01 10:00:00', 'PAYMENT', 1000, 5000, 6);"
              "INSERT INTO BILLING (AcctNum, AcctName, BillName, NextDue, LastDue, PerPymt, IntDue, PrinDue, "
              "MatyDate, IntOnly, InclInt, ChgLtFees) VALUES ('A1', 'Able', 'ABLE', '2026-04-01', '2026-03-01', 200, "
              "20, 180, '2020-01-01', 1, 1, 1);"
              "INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillPrin) VALUES ('A1', '2026-03-01', 20, 180);");
    // What the tabs show: each named box's text, option's tick, list's choice, text area's text and label's
    // caption.
    const auto shown = [this] {
        std::map<QString, QString> at;
        for (QWidget* c : W().vsIndexTab1->findChildren<QWidget*>()) {
            QString value;
            if (c->objectName().isEmpty() || c->objectName().startsWith("qt_"))
                continue;
            if (auto* box = qobject_cast<QLineEdit*>(c))
                value = box->text() + " | " + box->styleSheet();
            else if (auto* option = qobject_cast<QCheckBox*>(c))
                value = QString::number(option->checkState());
            else if (auto* choice = qobject_cast<QRadioButton*>(c))
                value = QString::number(choice->isChecked());
            else if (auto* area = qobject_cast<QPlainTextEdit*>(c))
                value = area->toPlainText();
            else if (auto* list = qobject_cast<QComboBox*>(c))
                value = list->currentText();
            else if (auto* label = qobject_cast<QLabel*>(c))
                value = label->text();
            else
                continue;
            QString name = c->objectName();
            while (at.count(name))
                name += "'";
            at[name] = value;
        }
        return at;
    };
    Start();
    const auto atStartUp = shown();
    OpenWithMenu(a);
    ASSERT_EQ(W().Session().CurAcctNum, "A1");
    // Every tab painted, as the user sees them one after the other.
    for (int tab = 0; tab < Corvane::kTabCount; ++tab) {
        QTabBar* bar = W().vsIndexTab1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        ASSERT_EQ(W().vsIndexTab1->currentIndex(), tab);
    }
    ASSERT_NE(shown(), atStartUp);
    W().mnuFileClose->trigger();
    ASSERT_TRUE(ShowsNoFile());
    const auto afterClose = shown();
    for (const auto& [name, value] : atStartUp) {
        const auto now = afterClose.find(name);
        ASSERT_NE(now, afterClose.end()) << name.toStdString();
        EXPECT_EQ(now->second, value) << name.toStdString();
    }
    EXPECT_EQ(afterClose.size(), atStartUp.size());
}

// A failure while the working tables are bound (here the contact table is
// gone) is reported by the command that opened the file, in its words.
TEST_F(FileCommandsTest, LoadFailuresReportedByTheOpeningCommand)
{
    const QString noContacts =
        "The database engine cannot find the input table or query 'CONTACT'.  Make sure it exists and that its "
        "name is spelled correctly.";
    const auto broken = [this](const QString& name, const std::vector<std::pair<QString, QString>>& accounts) {
        const QString path = MakeDataFile(name, accounts);
        RawSql(path, "DROP TABLE CONTACT");
        return path;
    };
    const QString withAccounts = broken("Broken.mdb", one);
    const QString empty = broken("BrokenEmpty.mdb", {});
    const QString openError = "Error During File Open";
    const QString duringOpen = "File loaded:  (error during file open)";

    struct Case {
        const char* name;
        std::function<void(ModalScript&)> before; // what is asked before the report
        std::function<void()> command;
        QString title;
        QString toolbar;
    } cases[] = {
        {"File > Open", [&](ModalScript& s) { s.OpenFile("Open", withAccounts); }, [&] { W().mnuFileOpen->trigger(); },
         openError, duringOpen},
        {"File > Open, empty file",
         [&](ModalScript& s) { s.OpenFile("Open", empty).MsgBox("No records in file", kNoRecords, forms::vbOK); },
         [&] { W().mnuFileOpen->trigger(); }, openError, duringOpen},
        {"recent file", [](ModalScript&) {},
         [&] {
             SetIni("Files", "recf1", withAccounts);
             W().Files().LoadMRU();
             W().mnuFileMRU[1]->trigger();
         },
         openError, duringOpen},
        {"File > New",
         [&](ModalScript& s) {
             s.SaveFile("Create New File", data_.file("New.mdb"))
                 .MsgBox("No records in file", kNoRecords, forms::vbOK);
         },
         [&] {
             // The template itself lacks the table.
             RawSql(app_.file("Blank5.cvn"), "DROP TABLE CONTACT");
             W().mnuFileNew->trigger();
         },
         "Error creating new file", "File loaded:  (error during file creation)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        {
            ModalScript script;
            c.before(script);
            script.MsgBox(c.title, Exact(noContacts + "\n\n[Error #3078]"), forms::vbOK);
            c.command();
            script.Verify();
        }
        EXPECT_TRUE(Book().DataFileName.isEmpty());
        EXPECT_TRUE(ShowsNoFile());
        EXPECT_EQ(Toolbar(), c.toolbar);
        EXPECT_FALSE(W().mnuFileClose->isEnabled());
        Stop();
    }

    // The last file at start-up: opened as File > Open opens it; only a file
    // without accounts has its failure reported at the end of the load.
    SetIni("Files", "autol", "True");
    struct StartCase {
        QString file;
        QString title;
        testing_support::TextMatch text;
    } starts[] = {
        {withAccounts, openError, Exact(noContacts + "\n\n[Error #3078]")},
        {empty, "File error...",
         Exact("Error encountered while opening file: " + empty + "\n\nError #3078 - " + noContacts +
               "\n\nPlease investigate and try again.")},
    };
    for (const StartCase& c : starts) {
        SCOPED_TRACE(c.file.toStdString());
        SetIni("Files", "recf1", c.file);
        {
            ModalScript script;
            script.MsgBox(c.title, c.text, forms::vbOK);
            Start();
            script.Verify();
        }
        EXPECT_TRUE(Book().DataFileName.isEmpty());
        EXPECT_TRUE(ShowsNoFile());
        EXPECT_EQ(Toolbar(), duringOpen);
        Stop();
    }
}

TEST_F(FileCommandsTest, OpenRefusesWhatIsNoDataFile)
{
    const QString good = MakeDataFile("Good.mdb", one);
    const QString narrow = MakeDataFile("Narrow.mdb", one);
    RawSql(narrow, "ALTER TABLE LNCUST DROP COLUMN Notes");
    const QString wide = MakeDataFile("Wide.mdb", one);
    RawSql(wide, "ALTER TABLE LNCUST ADD COLUMN Extra TEXT");
    // A later version's book: a table of its own and a higher layout version.
    const QString later = MakeDataFile("Later.mdb", one);
    RawSql(later, "CREATE TABLE LNSCHED (AcctNum TEXT(15) NOT NULL, DueDate DATETIME); PRAGMA user_version = 2");
    const QString text = data_.write("Letter.txt", "Dear customer");
    const QString garbage = data_.write("Garbage.mdb", QByteArray(8192, 'x'));
    const QString bare = data_.file("Bare.mdb");
    RawSql(bare, "CREATE TABLE Other (x INTEGER)");
    const QString zero = data_.write("Zero.mdb", {});
    const QString gone = data_.file("Gone.mdb");

    const auto asks = [](const char* title, const testing_support::TextMatch& text, bool again = false) {
        return [=](ModalScript& s) {
            s.MsgBox(title, text, forms::vbOK);
            if (again)
                s.OpenFile("Open", "");
        };
    };
    const QString notLoaded = "File loaded: (none)";
    const QString failed = "File loaded:  (error during file open)";
    struct Case {
        const char* name;
        QString path;
        std::function<void(ModalScript&)> then;
        QString toolbar;
    } cases[] = {
        {"other extension", text,
         asks("Invalid File Type", Exact("The selected file - Letter.txt - is not a Corvane (.mdb) file.  Please try "
                                         "again."),
              true),
         notLoaded},
        {"missing", gone, asks("UNABLE TO OPEN FILE", Exact("Cannot find '" + gone + "'")), notLoaded},
        {"empty", zero,
         asks("UNABLE TO OPEN FILE", Exact("The file '" + zero + "' is empty (0 bytes): it holds no Corvane data.")),
         notLoaded},
        {"30 account columns", narrow, asks("File load error...", kNotV5File),
         notLoaded},
        {"32 account columns", wide, asks("File load error...", kNotV5File),
         notLoaded},
        {"a later version's", later,
         asks("File load error...",
              Exact("The file being opened comes from a later version of Corvane: its data layout is version 2, and "
                    "this version of Corvane knows layouts up to version 0.\n\nOpen it with the version of Corvane "
                    "that made it: this version could leave what the later version keeps in it out of date.")),
         notLoaded},
        {"not a database", garbage, asks("Error During File Open", "Unrecognized database format '" + garbage + "'.\n\n[Error #3343]"), failed},
        {"database of something else", bare, asks("Error During File Open", kNoFRIndex), failed},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            ModalScript script;
            script.OpenFile("Open", c.path);
            c.then(script);
            W().mnuFileOpen->trigger();
        }
        EXPECT_TRUE(Book().DataFileName.isEmpty());
        EXPECT_TRUE(ShowsNoFile());
        EXPECT_EQ(Toolbar(), c.toolbar);
        EXPECT_EQ(W().StatusText(), Corvane::BannerLine());
        EXPECT_FALSE(W().mnuFileClose->isEnabled());

        // The window is still fit to open a good file.
        OpenWithMenu(good);
        EXPECT_EQ(Book().DataFileName, good);
        EXPECT_TRUE(ShowsFile());
        EXPECT_EQ(W().dcCust->Caption(), "1 of 1");
    }
}

TEST_F(FileCommandsTest, OpenOfADamagedFileSaysSoAndOpensNothing)
{
    const QString good = MakeDataFile("Good.mdb", one);
    // The schema page intact, the pages of the tables overwritten.
    const QString damaged = MakeDataFile("Damaged.mdb", one);
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const qint64 size = f.size();
        ASSERT_GT(size, 3 * 4096);
        f.seek(2 * 4096);
        f.write(QByteArray(size - 2 * 4096, char(0xA5)));
    }
    Start();
    {
        // Checked before anything is read from it: the repair is offered.
        ModalScript script;
        script.OpenFile("Open", damaged)
            .MsgBox("Error",
                    Exact("Unable to open " + damaged + "...\n#3049: Cannot open database '" + damaged +
                          "'.  It may not be a database that your application recognizes, or the file may be "
                          "corrupt." + FoundInOverwrittenBook() + "\n\nDo you want me to try to repair the file?"),
                    forms::vbNo);
        W().mnuFileOpen->trigger();
        script.Verify();
    }
    EXPECT_TRUE(Book().DataFileName.isEmpty());
    EXPECT_TRUE(ShowsNoFile());
    OpenWithMenu(good);
    EXPECT_TRUE(ShowsFile());
}

// A book whose transaction index no longer matches its rows reads well enough
// to open, and then shows one account's links under another. Every way of
// opening a book runs the full check beside the window: once it ends the
// repair is offered naming the file, and without it the book is closed.
TEST_F(FileCommandsTest, ABookWithABrokenIndexIsNotOpenedWithoutTheRepair)
{
    const QString good = MakeDataFile("Good.mdb", one);
    // What the check found is said, not the engine's words for a file it cannot open.
    const auto offer = [](const QString& path) {
        return Exact("The data file " + path +
                     " failed its integrity check. The check found:\n\n"
                     "row 2 missing from index LNTRAN_LNTRANLNNUMB\n\n"
                     "Nothing was written to it. Do you want me to try to repair the file?");
    };
    struct Case {
        const char* name;
        bool atStart;              // the start-up auto-load opens it
        bool picked;               // chosen in the open dialog
        std::function<void()> run; // the command, once the window is up
    } cases[] = {
        {"File > Open", false, true, [this] { W().mnuFileOpen->trigger(); }},
        {"recent file", false, false, [this] { W().mnuFileMRU[1]->trigger(); }},
        {"start-up auto-load", true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = BrokenIndexBook(QString(c.name).replace(' ', '_').remove('>') + ".mdb");
        SetIni("Files", "recf1", path);
        SetIni("Files", "autol", c.atStart ? "True" : "False");
        {
            ModalScript script;
            if (c.atStart) {
                script.MsgBox("Error", offer(path), forms::vbNo);
                Start();
            } else {
                Start();
                if (c.picked)
                    script.OpenFile("Open", path);
                script.MsgBox("Error", offer(path), forms::vbNo);
                c.run();
            }
            WaitForBookCheck();
            script.Verify();
        }
        EXPECT_TRUE(Book().DataFileName.isEmpty());
        EXPECT_TRUE(ShowsNoFile());
        SetIni("Files", "autol", "False");
        Stop();
    }

    // Repaired on the user's word, the book opens sound: each account its own links.
    const QString path = BrokenIndexBook("Repaired.mdb");
    Start();
    {
        ModalScript script;
        script.OpenFile("Open", path)
            .MsgBox("Error", offer(path), forms::vbYes)
            .MsgBox("File Repaired", Contains("repair"), forms::vbNo);
        W().mnuFileOpen->trigger();
        WaitForBookCheck();
        script.Verify();
    }
    EXPECT_EQ(Book().DataFileName, path);
    EXPECT_TRUE(ShowsFile());
    EXPECT_TRUE(dao::Database::Open(path).CheckIntegrity().isEmpty());
    WaitForBookCheck();
    EXPECT_EQ(W().OpenBookCheck().State(), BookCheck::Result::Passed);
    OpenWithMenu(good);
    EXPECT_TRUE(ShowsFile());
}

// A leaf of a table or of an index that the engine cannot read stops its
// check there. The refusal says what the engine found, in its own words, and
// where the damage lies, and offers the repair.
TEST_F(FileCommandsTest, ADamagedPageIsToldInTheEnginesWordsAndWhereItLies)
{
    struct Case
    {
        const char* tree;  // whose right-most leaf is zeroed
        const char* where; // as the refusal tells it
    } cases[] = {
        {"LNTRAN", "the table LNTRAN"},
        {"LNTRAN_LNTRANPOSTED", "the index LNTRAN_LNTRANPOSTED of the table LNTRAN"},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tree);
        // Enough links of the account listed last that each tree has leaves
        // below its root; the first screen reads none of them.
        const QString path = MakeDataFile(QString(c.tree) + ".mdb", {{"A1", "Able"}, {"Z9", "Zulu"}});
        RawSql(path, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
                     "INSERT INTO LNTRAN (AcctNum, TranDate, PostDate, TranDescr) "
                     "SELECT 'Z9', date('2020-01-01', '+' || i || ' days'), "
                     "datetime('2020-01-01 10:00:00', '+' || i || ' days'), 'PAYMENT NUMBER ' || i FROM n");
        ASSERT_FALSE(QFileInfo::exists(path + "-wal"));
        qint64 leaf = 0;
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            const QByteArray header = f.read(100);
            const qint64 pageSize = (quint8(header[16]) << 8) | quint8(header[17]);
            const qint64 root = RootPage(path, c.tree);
            ASSERT_TRUE(f.seek((root - 1) * pageSize));
            const QByteArray rootPage = f.read(12);
            ASSERT_TRUE(rootPage[0] == 0x05 || rootPage[0] == 0x02) << "the root is an interior page";
            leaf = (qint64(quint8(rootPage[8])) << 24) | (quint8(rootPage[9]) << 16) |
                   (quint8(rootPage[10]) << 8) | quint8(rootPage[11]);
            ASSERT_TRUE(f.seek((leaf - 1) * pageSize));
            ASSERT_EQ(f.write(QByteArray(pageSize, '\0')), pageSize);
        }
        {
            ModalScript script;
            script.OpenFile("Open", path)
                .MsgBox("Error",
                        Exact("The data file " + path +
                              " failed its integrity check. The check found:\n\n"
                              "Page " + QString::number(leaf) + ": btreeInitPage() returns error code 11\n"
                              "database disk image is malformed\n"
                              "The damage lies in " + c.where + ".\n\n"
                              "Nothing was written to it. Do you want me to try to repair the file?"),
                        forms::vbNo);
            W().mnuFileOpen->trigger();
            WaitForBookCheck();
            script.Verify();
        }
        EXPECT_TRUE(Book().DataFileName.isEmpty());
        EXPECT_TRUE(ShowsNoFile());
    }
}

// The user saves an edit while the check of a damaged book still runs: the
// save waits for it, nothing reaches the file, and the book is closed with the
// repair offer.
TEST_F(FileCommandsTest, ADamagedBookTakesNoWriteEvenWhenSavedWhileItsCheckRuns)
{
    const QString path = BrokenIndexBook("Saved.mdb");
    const auto bytes = [&path] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    Start();
    {
        ModalScript script;
        OpenWithMenu(path, script);
        ASSERT_TRUE(ShowsFile()) << "the window shows the book at once";
        QTest::mouseClick(W().cmdEditSave[0], Qt::LeftButton);
        ASSERT_EQ(Book().RecMode, RecModeEdit);
        W().AccountTab().txtCust(CrvnBas::col::LNCUST::Officer)->setText("KLM");
        script.MsgBox("Error", Contains(path + " failed its integrity check"), forms::vbNo);
        QTest::mouseClick(W().cmdEditSave[0], Qt::LeftButton);
        WaitForBookCheck();
        script.Verify();
    }
    EXPECT_TRUE(Book().DataFileName.isEmpty());
    EXPECT_TRUE(ShowsNoFile());
    EXPECT_EQ(bytes(), before) << "the book took a write";
    EXPECT_LE(QFileInfo(path + "-wal").size(), 0);
}

// A book that passed the check and is unchanged since is not checked again,
// in this run or the next; a book changed meanwhile is.
TEST_F(FileCommandsTest, AnUnchangedBookIsCheckedOnceAndAChangedOneAgain)
{
    const QString path = MakeDataFile("Checked.mdb", one);
    const auto open = [&] {
        OpenWithMenu(path);
        WaitForBookCheck();
        EXPECT_EQ(W().OpenBookCheck().State(), BookCheck::Result::Passed);
        return W().OpenBookCheck().Checks();
    };
    Start();
    EXPECT_EQ(open(), 1);
    EXPECT_EQ(open(), 1) << "reopened unchanged";
    Start();
    EXPECT_EQ(open(), 0) << "the next run remembers it";

    W().mnuFileClose->trigger();
    RawSql(path, "UPDATE LNCUST SET Officer = 'XY'");
    EXPECT_EQ(open(), 1) << "changed by another program";
    Start();
    EXPECT_EQ(open(), 0) << "remembered again";
    // Damaged in place by another program: an index page's bytes changed, the
    // size and the change counter the same, the modification time set back.
    W().mnuFileClose->trigger();
    ASSERT_FALSE(QFileInfo::exists(path + "-wal"));
    // An index the window's reads never use: the load itself finds nothing.
    const qint64 indexPage = RootPage(path, "LNCUST_LNCUSTOFF");
    ASSERT_GT(indexPage, 1);
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(indexPage * 4096 - 48));
        f.write(QByteArray(48, 'Z'));
    }
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    ASSERT_EQ(QFileInfo(path).size(), qint64(before.st_size));
    const auto refused = [&] {
        ModalScript script;
        script.OpenFile("Open", path)
            .MsgBox("Error", Contains(path + " failed its integrity check"), forms::vbNo);
        W().mnuFileOpen->trigger();
        WaitForBookCheck();
        script.Verify();
        EXPECT_TRUE(ShowsNoFile());
    };
    Start();
    refused();
    EXPECT_EQ(W().OpenBookCheck().Checks(), 1) << "checked again";
    // Replaced by a damaged copy: the remembered check does not let it through either.
    W().mnuFileClose->trigger();
    const QString damaged = BrokenIndexBook("Damaged.mdb");
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(damaged, path));
    refused();
}

// A book whose STATS page cannot be read: the repair says the posting year and
// the bill-run dates were lost, and the book it leaves is loaded whole: its
// list, its account and a save that reaches the file.
TEST_F(FileCommandsTest, ARepairThatLosesTheStatsRowSaysSoAndLoadsTheBookWhole)
{
    const QString path = MakeDataFile("Stats.mdb", {{"A1", "Able"}, {"A2", "Baker"}});
    const qint64 statsPage = RootPage(path, "STATS");
    ASSERT_GT(statsPage, 1);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek((statsPage - 1) * 4096));
        f.write(QByteArray(4096, char(0xA5)));
    }
    Start();
    {
        ModalScript script;
        script.OpenFile("Open", path)
            .MsgBox("Error", Contains(path), forms::vbYes)
            .MsgBox(
                "File Repaired",
                Contains("some of its data could not be saved:\n\n"
                         "    STATS: the posting year and the bill-run dates were lost: enter them again\n"),
                forms::vbNo);
        W().mnuFileOpen->trigger();
        WaitForBookCheck();
        script.Verify();
    }
    ASSERT_EQ(Book().DataFileName, path);
    EXPECT_TRUE(ShowsFile());
    EXPECT_EQ(Toolbar(), "File loaded:  " + path);
    EXPECT_EQ(W().List().dbgListing->model()->rowCount(), 2);
    EXPECT_TRUE(W().pnlSortSrch->isEnabled());
    {
        ModalScript script;
        QTest::mouseClick(W().cmdEditSave[0], Qt::LeftButton);
        ASSERT_EQ(Book().RecMode, RecModeEdit);
        W().AccountTab().txtCust(CrvnBas::col::LNCUST::Officer)->setText("KLM");
        QTest::mouseClick(W().cmdEditSave[0], Qt::LeftButton);
        script.Verify();
    }
    EXPECT_EQ(Book().RecMode, RecModeView);
    dao::Database db = dao::Database::Open(path, {false, true});
    dao::Recordset rs = db.OpenRecordset("SELECT count(*) FROM LNCUST WHERE Officer = 'KLM'");
    EXPECT_EQ(rs.Value(0).toInt(), 1) << "the save reached the file";
}

// The load step tells each reason a file cannot be opened in its own words and
// offers the repair for a damaged file alone.
TEST_F(FileCommandsTest, LoadTellsEachOpenFailureInItsOwnWords)
{
    const QString garbage = data_.write("Garbage.mdb", QByteArray(8192, 'x'));
    const QString damaged = MakeDataFile("Damaged.mdb", one);
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(2 * 4096);
        f.write(QByteArray(f.size() - 2 * 4096, char(0xA5)));
    }
    const QString held = MakeDataFile("Held.mdb", one);
    dao::Database holder = dao::Database::Open(held, {true, false}); // another program holds it alone
    const QString linked = MakeDataFile("Linked.mdb", one);
    ASSERT_TRUE(QFile::link(data_.file("nowhere"), linked + "-shm")); // a link that leads nowhere
    const QString mounted = MakeDataFile("Mounted.mdb", one);
    struct Case {
        const char* name;
        QString path;
        std::function<void(ModalScript&)> expect;
        bool readOnlyMount = false; // the file system under it is mounted read-only
    } cases[] = {
        {"a link at the name of its log's index", linked,
         [&](ModalScript& s) {
             s.MsgBox("File load error...",
                      Exact("The data file " + linked + " could not be opened: " + linked +
                            "-shm, the name where the database engine keeps the file's log, is taken by a link or a "
                            "stray file.\n\nRemove it (nothing is in it that belongs to the data file) and try "
                            "again.\n\n[Error #3051 - The database engine cannot open the file '" + linked + "': '" +
                            linked + "-shm', the name of its log, is taken by a link or by something that is no "
                            "file.]"),
                      forms::vbOK);
         }},
        {"on a read-only mount", mounted,
         [&](ModalScript& s) {
             s.MsgBox("File load error...",
                      Exact("The data file " + mounted + " could not be opened for changes: it lies on a read-only "
                            "file system.\n\nCopy it to a folder that takes changes, or have the drive mounted for "
                            "writing, and try again.\n\n[Error #3051 - The database engine cannot open the file '" +
                            mounted + "' for changes: it lies on a read-only file system.]"),
                      forms::vbOK);
         },
         true},
        {"in use elsewhere", held,
         [&](ModalScript& s) {
             s.MsgBox("File load error...",
                      "The data file " + held + " is in use by another user or program.\n\nClose it there and try "
                      "again.\n\n[Error #3045 - " + dao::Error::Message(dao::errFileInUse, held) + "]",
                      forms::vbOK);
         }},
        {"not a database", garbage,
         [&](ModalScript& s) {
             s.MsgBox("File load error...",
                      "The file " + garbage + " is not a Corvane data file: its format is not recognized.\n\n"
                      "[Error #3343 - " + dao::Error::Message(dao::errNotADatabase, garbage) + "]",
                      forms::vbOK);
         }},
        {"damaged, repair declined", damaged,
         [&](ModalScript& s) {
             // The load's own open finds it (the full check opens the book
             // only once the window is up): the repair is offered.
             s.MsgBox("File load error...",
                      "The data file " + damaged + " is damaged." + FoundInOverwrittenBook() + "\n\n[Error #3049 - " +
                          dao::Error::Message(dao::errDamaged, damaged) +
                          "]\n\nDo you want me to try to repair the file?",
                      forms::vbNo);
         }},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Book().DataFileName = c.path;
        dao::SetFileSystemProbeForTests([&c](const QString&) { return dao::FileSystemInfo{false, c.readOnlyMount}; });
        const auto mountedAgain = qScopeGuard([] { dao::SetFileSystemProbeForTests({}); });
        {
            ModalScript script;
            c.expect(script);
            EXPECT_FALSE(W().Files().LoadDataFiles(false));
        }
        EXPECT_TRUE(Book().DataFileName.isEmpty());
        EXPECT_TRUE(ShowsNoFile());
        EXPECT_EQ(Toolbar(), "File loaded: (none)");
    }
}

// What escapes a menu command goes to the unhandled-error hook (the program
// entry sets the trace log there) and to a message; the window carries on.
TEST_F(FileCommandsTest, AnErrorEscapingAMenuCommandIsTracedToldAndTheProgramCarriesOn)
{
    // The file dialog fails in a way no command expects.
    class FailingFileDialog : public forms::ModalHandler
    {
    public:
        explicit FailingFileDialog(ModalScript& rest) : rest_(rest) {}
        forms::ModalAnswer Answer(forms::ModalRequest& r) override
        {
            if (r.kind == forms::ModalKind::OpenFile)
                throw std::runtime_error("The file dialog could not be shown");
            return rest_.Answer(r);
        }

    private:
        ModalScript& rest_;
    };
    const QString good = MakeDataFile("Good.mdb", one);
    const QString what = "The file dialog could not be shown";
    Start();
    QStringList traced;
    forms::SetUnhandledErrorHook([&](const QString& where, const QString& w) { traced << where + ": " + w; });
    // From the menu and from the toolbar's button.
    const std::function<void()> commands[] = {[&] { W().mnuFileOpen->trigger(); }, [&] { testing_support::Click(W().btnTBar[1]); }};
    for (const auto& command : commands) {
        ModalScript script;
        script.MsgBox(QGuiApplication::applicationDisplayName(),
                      forms::UnhandledErrorMessage("mnuFileOpen_Click", what), forms::vbOK);
        FailingFileDialog failing(script);
        forms::ModalHandler* previous = forms::SetModalHandler(&failing);
        command();
        forms::SetModalHandler(previous);
    }
    forms::SetUnhandledErrorHook({});
    EXPECT_EQ(traced, QStringList({"mnuFileOpen_Click: " + what, "mnuFileOpen_Click: " + what}));

    OpenWithMenu(good);
    EXPECT_EQ(Book().DataFileName, good);
    EXPECT_TRUE(ShowsFile());
}

TEST_F(FileCommandsTest, RecentListAfterOpeningFiveFilesAndReopeningOne)
{
    std::vector<QString> f;
    for (int i = 1; i <= 5; ++i)
        f.push_back(MakeDataFile(QStringLiteral("File%1.mdb").arg(i), one));
    Start();
    for (const QString& path : f)
        OpenWithMenu(path);
    EXPECT_EQ(RecentInIni(), (std::vector<QString>{f[3], f[2], f[1], f[0]})) << "the open file is not listed yet";
    W().mnuFileClose->trigger();
    EXPECT_EQ(RecentInIni(), (std::vector<QString>{f[4], f[3], f[2], f[1]}));
    for (int i = 1; i <= 4; ++i) {
        EXPECT_TRUE(W().mnuFileMRU[i]->isVisible());
        EXPECT_EQ(W().mnuFileMRU[i]->text(), QStringLiteral("&%1 ").arg(i) + RecentFileDisplay(f[5 - i]));
    }
    EXPECT_FALSE(W().mnuFileMRU[0]->isVisible());
    EXPECT_TRUE(W().mnuFileMRU[5]->isVisible());

    // Position 3 opened again and closed: to the head, no duplicate.
    OpenWithMenu(f[2]);
    W().mnuFileClose->trigger();
    EXPECT_EQ(RecentInIni(), (std::vector<QString>{f[2], f[4], f[3], f[1]}));

    // From the list: with no file open nothing is recorded; replacing an open
    // file puts that file first and then the chosen one.
    W().mnuFileMRU[2]->trigger();
    EXPECT_EQ(Book().DataFileName, f[4]);
    EXPECT_EQ(RecentInIni(), (std::vector<QString>{f[2], f[4], f[3], f[1]}));
    {
        ModalScript script;
        script.MsgBox("Information...", Exact("That file is currently open."), forms::vbOK);
        W().mnuFileMRU[2]->trigger();
    }
    W().mnuFileMRU[3]->trigger();
    EXPECT_EQ(Book().DataFileName, f[3]);
    EXPECT_EQ(RecentInIni(), (std::vector<QString>{f[3], f[4], f[2], f[1]}));

    // A listed file that is gone stays listed (chosen over an open file, it
    // has already moved to the head).
    QFile::remove(f[1]);
    {
        ModalScript script;
        script.MsgBox("Unable to Open File", Exact("Cannot find '" + f[1] + "'"), forms::vbOK);
        W().mnuFileMRU[4]->trigger();
    }
    EXPECT_TRUE(Book().DataFileName.isEmpty());
    EXPECT_TRUE(ShowsNoFile());
    EXPECT_EQ(Toolbar(), "File loaded: (none)");
    EXPECT_EQ(RecentInIni(), (std::vector<QString>{f[1], f[3], f[4], f[2]}));
}

TEST_F(FileCommandsTest, RecentListShowsShortNamesAndLiteralAmpersands)
{
    struct Case {
        QString path;
        QString shown;
    } cases[] = {
        {"/data/Book.mdb", "/data/Book.mdb"},
        {"/home/someone/loans/archive/25/Book.mdb", "/home/someone/loans/archive/25/Book.mdb"}, // 40
        {"/home/someone/loans/archive/2025/Book.mdb", "/home/.../archive/2025/Book.mdb"},        // 41
        {"/home/someone/loans/archive/2025/xxxxxxxxxxxxxxxxxxxxxxxx",
         "/home/.../xxxxxxxxxxxxxxxxxxxxxxxx"}, // a name of 24 fits alone
        {"/home/someone/loans/archive/2025/xxxxxxxxxxxxxxxxxxxxxxxxx",
         "/home/someone/loans/archive/2025/xxxxxxxxxxxxxxxxxxxxxxxxx"}, // a name of 25 does not
        // The tail that fits reaches back to the first folder: nothing to leave out.
        {"/a_rather_long_top_folder_name/x/Book.mdb", "/a_rather_long_top_folder_name/x/Book.mdb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecentFileDisplay(c.path), c.shown) << c.path.toStdString();

    // Positions 1 and 3 filled: two items, numbered 1 and 2; "&" shown as itself.
    SetIni("Files", "recf1", "/data/Book.mdb");
    SetIni("Files", "recf3", "/data/R&D/Plan.mdb");
    Start();
    EXPECT_EQ(W().mnuFileMRU[1]->text(), "&1 /data/Book.mdb");
    EXPECT_EQ(W().mnuFileMRU[2]->text(), "&2 /data/R&&D/Plan.mdb");
    EXPECT_FALSE(W().mnuFileMRU[3]->isVisible());
    EXPECT_FALSE(W().mnuFileMRU[4]->isVisible());
    EXPECT_TRUE(W().mnuFileMRU[5]->isVisible());
    EXPECT_EQ(App.RecentFiles[1], "/data/R&D/Plan.mdb");
}

TEST_F(FileCommandsTest, StatisticsOfASmallFile)
{
    rt::ClockOverride clock(QDate(2026, 3, 15));
    Stats stats;
    stats.custTabl = QDate(2026, 3, 2);
    stats.tranTabl = QDate(2026, 3, 3);
    stats.billTabl = QDate(1980, 1, 1);
    stats.billPrtd = QDate(2026, 3, 1);
    stats.billThru = QDate(2026, 3, 31);
    stats.currYear = QDate(2026, 1, 1);
    const QString book = MakeDataFile("Book.mdb", {{"A1", "Able"}, {"B2", "Baker"}}, stats);
    RawSql(book, "INSERT INTO LNTRAN (TranDate, AcctNum, PostDate) VALUES ('2026-01-05', 'A1', '2026-01-05'), "
                 "('2026-02-05', 'A1', '2026-02-05'), ('2026-02-07', 'B2', '2026-02-07');"
                 "INSERT INTO BILLHIST (AcctNum, AcctName, BillDate) VALUES ('A1', 'Able', '2026-03-01');");
    SetIni("DEFS", "hist", "True");
    Start();
    OpenWithMenu(book);

    const QString head = "Total records in each table:\tLast modified:\n" + QString(32, '-') + "\t" +
                         QString(16, '-') + "\n";
    const QString rule = QString(35, '_');
    EXPECT_EQ(W().Files().FileStatisticsText(), head + "   Customers:\t2\t03/02/2026\n"
                                               "   Transactions:\t3\t03/03/2026\n"
                                               "   Billing Info:\t0\t(none)\n"
                                               "   Bills Outstanding:\t0\t(none)\n"
                                               "   Bill History:\t1\t\n" +
                                            rule + "\n\n\u00b7  Bills last printed 3/1/26 thru 3/31/26  \u00b7\n" +
                                            rule + "\n\nCurrent 'posting year' (for YTD fields) : 2026");

    // Without bill history and without a posting year, through the menu.
    Stats none;
    none.currYear = QDate(1980, 1, 1);
    const QString plain = MakeDataFile("Plain.mdb", {{"A1", "Able"}}, none);
    OpenWithMenu(plain);
    Prefs.KeepBillHist = false;
    ModalScript script;
    script.Dialog("Statistics for " + plain, [&](QDialog& d) {
        auto& stats = dynamic_cast<frmFileStats&>(d);
        EXPECT_EQ(stats.Text(), head +
                                    "   Customers:\t1\t(none)\n   Transactions:\t0\t(none)\n   Billing Info:\t0\t(none)\n"
                                    "   Bills Outstanding:\t0\t(none)\n" +
                                    rule + "\n\n\u00b7  Bills last printed N/A thru N/A  \u00b7");
        // Each count stands in the column of counts, whatever its label's width.
        EXPECT_EQ(stats.Cell(2, 0), "   Customers:");
        EXPECT_EQ(stats.Cell(2, 1), "1");
        EXPECT_EQ(stats.Cell(4, 1), "0");
        EXPECT_EQ(stats.Cell(4, 2), "(none)");
        d.accept();
    });
    W().mnuUtilFileStat->trigger();
}

// A table that cannot be read is named as such, never counted as empty.
TEST_F(FileCommandsTest, StatisticsSayWhichTableCannotBeRead)
{
    const QString book = MakeDataFile("Book.mdb", {{"A1", "Able"}});
    RawSql(book, "DROP TABLE BILLHIST;");
    SetIni("DEFS", "hist", "True");
    Start();
    OpenWithMenu(book);
    const QString text = W().Files().FileStatisticsText();
    EXPECT_TRUE(text.contains("   Customers:\t1\t")) << text.toStdString();
    EXPECT_TRUE(text.contains("\n   Bill History:\t(cannot be read)\t\n")) << text.toStdString();
}

TEST_F(FileCommandsTest, BillsThruBeforeTodayIsWhiteOnRed)
{
    rt::ClockOverride clock(QDate(2026, 3, 15));
    Stats past;
    past.billPrtd = QDate(2026, 3, 1);
    past.billThru = QDate(2026, 3, 14);
    Stats today = past;
    today.billThru = QDate(2026, 3, 15);
    const QString pastFile = MakeDataFile("Past.mdb", one, past);
    const QString todayFile = MakeDataFile("Today.mdb", one, today);
    const QString noneFile = MakeDataFile("None.mdb", one);
    Start();
    QLabel* thru = W().vseBillsPrtd[1];
    const QColor normal = Background(thru);
    ASSERT_NE(normal, QColor(Qt::red));

    OpenWithMenu(pastFile);
    EXPECT_EQ(W().vseBillsPrtd[0]->text(), "3/1/26");
    EXPECT_EQ(thru->text(), "3/14/26");
    EXPECT_EQ(Background(thru), QColor(Qt::red));

    OpenWithMenu(todayFile);
    EXPECT_EQ(thru->text(), "3/15/26");
    EXPECT_EQ(Background(thru), normal);

    OpenWithMenu(pastFile);
    EXPECT_EQ(Background(thru), QColor(Qt::red));
    OpenWithMenu(noneFile);
    EXPECT_EQ(thru->text(), "N/A");
    EXPECT_EQ(Background(thru), normal);
}

TEST_F(FileCommandsTest, AutoLoadAtStartUp)
{
    const QString book = MakeDataFile("Book.mdb", one);
    SetIni("Files", "autol", "True");
    SetIni("Files", "recf1", book);
    Start();
    EXPECT_EQ(Book().DataFileName, book);
    EXPECT_EQ(App.DataDir, data_.path());
    EXPECT_EQ(Toolbar(), "File loaded:  " + book);
    EXPECT_TRUE(ShowsFile());
    Stop();

    // An empty file: pointed to New once, at the end of the start-up.
    const QString empty = MakeDataFile("Empty.mdb");
    SetIni("Files", "recf1", empty);
    {
        ModalScript script;
        script.MsgBox("No records in file", kNoRecords, forms::vbOK);
        Start();
    }
    EXPECT_EQ(Book().DataFileName, empty);
}

// The window that opens on a book whose list needs more than the least size
// appears at the size its grids need: it is sized as it is shown, not grown
// after the user has seen it.
TEST_F(FileCommandsTest, MainWindowAppearsAtTheSizeItsGridsNeed)
{
    const QString wide(40, QLatin1Char('W'));
    const QString book = MakeDataFile("Wide.mdb", {{"A1", wide}, {"A2", "Baker"}});
    SetIni("Files", "autol", "True");
    SetIni("Files", "recf1", book);

    Start();
    ASSERT_EQ(Book().DataFileName, book);
    const QSize least(forms::TwipsToPixels(11970), forms::TwipsToPixels(8970));
    EXPECT_GT(W().width(), least.width()) << "the grids need more than the least width";

    // Shown again from its least size: it has its size once show() returns,
    // before any event is handled, and keeps it.
    const QSize grown = W().size();
    W().hide();
    W().resize(least);
    W().show();
    EXPECT_EQ(W().size(), grown);
    for (int round = 0; round < 4; ++round)
        QCoreApplication::processEvents();
    EXPECT_EQ(W().size(), grown);
}

// A last file that is gone is told as missing, one of 0 bytes as empty.
TEST_F(FileCommandsTest, AutoLoadOfAMissingOrEmptyLastFile)
{
    const QString gone = data_.file("Gone.mdb");
    const QString zero = data_.write("Zero.mdb", {});
    const std::pair<QString, QString> cases[] = {
        {gone, "Unable to locate last file used:\n" + gone},
        {zero, "The last file used is empty (it holds 0 bytes), so there is nothing in it to load:\n" + zero +
                   "\n\nIt may have been cut short when it was written or copied. Restore it from a backup, or use "
                   "the File | Open menu option to open another file."},
    };
    for (const auto& [last, told] : cases) {
        SCOPED_TRACE(last.toStdString());
        SetIni("Files", "autol", "True");
        SetIni("Files", "recf1", last);
        {
            ModalScript script;
            script.MsgBox("File auto-load failed", Exact(told), forms::vbOK);
            Start();
        }
        EXPECT_TRUE(Book().DataFileName.isEmpty());
        EXPECT_EQ(Toolbar(), "File loaded: (none)");
        EXPECT_TRUE(ShowsNoFile());
        EXPECT_TRUE(W().vsListLeftCaption->text().contains("NO FILE CURRENTLY LOADED"));
        EXPECT_EQ(App.RecentFiles[0], last) << "the missing file stays listed";
        Stop();
        EXPECT_EQ(Ini("Files", "recf1"), last);
    }
}


TEST_F(FileCommandsTest, OpenCancelledLeavesNoFileOpen)
{
    const QString a = MakeDataFile("A.mdb", one);
    Start();
    OpenWithMenu(a);
    OpenWithMenu("");
    EXPECT_TRUE(Book().DataFileName.isEmpty());
    EXPECT_TRUE(ShowsNoFile());
    EXPECT_EQ(Toolbar(), "File loaded: (none)");
    EXPECT_FALSE(W().dcCust->GetRecordset().IsOpen());
    EXPECT_EQ(RecentInIni()[0], a) << "the replaced file heads the list";

    // New, then Cancel: no file and the list as it was.
    {
        ModalScript script;
        script.SaveFile("Create New File", "");
        W().mnuFileNew->trigger();
    }
    EXPECT_TRUE(Book().DataFileName.isEmpty());
    EXPECT_EQ(RecentInIni(), (std::vector<QString>{a, "", "", ""}));
}

// File > Open and File > New show the file dialog with the books' pattern in
// its file name box, "*.mdb", as the dialog the program shows has it.
TEST_F(FileCommandsTest, TheFileDialogsStartWithTheBooksPattern)
{
    // Each request is shown as the program's dialog and cancelled.
    struct ShownDialog : forms::ModalHandler {
        QStringList seen;
        forms::ModalAnswer Answer(forms::ModalRequest& r) override
        {
            std::unique_ptr<QFileDialog> box(forms::NewFileDialog(r));
            box->show();
            const auto* name = box->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            seen << r.title + ": " + (name != nullptr ? name->text() : QStringLiteral("(no file name box)"));
            return {};
        }
    } shown;
    Start();
    forms::ModalHandler* previous = forms::SetModalHandler(&shown);
    W().mnuFileOpen->trigger();
    W().mnuFileNew->trigger();
    forms::SetModalHandler(previous);
    EXPECT_EQ(shown.seen, (QStringList{"Open: *.mdb", "Create New File: *.mdb"}));
    EXPECT_TRUE(Book().DataFileName.isEmpty());
}

// The disk is full from the start: the printer found at start-up cannot be
// stored in the settings file, which is said and leaves the file whole, and
// the last book cannot be opened.
TEST_F(FileCommandsTest, DiskErrorWhileReadingStatsAtStartUp)
{
    const QString book = MakeDataFile("Book.mdb", one);
    SetIni("Files", "autol", "True");
    SetIni("Files", "recf1", book);
    const QString ini = app_.file("Corvane.ini");
    QFile settings(ini);
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray before = settings.readAll();
    settings.close();
    ASSERT_GT(before.size(), 1024);
    {
        ModalScript script;
        script.MsgBox("DATA NOT SAVED", Exact("Error saving your data to the " + ini + " file ... please investigate."),
                      forms::vbOK)
            .MsgBox("Unable to open file...", Exact("Error opening " + book + ".\n#3043 - Disk or network error."),
                    forms::vbOK);
        FileSizeLimit full(1024);
        Start();
    }
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_EQ(settings.readAll(), before) << "the settings file is whole";
    EXPECT_TRUE(W().isVisible()) << "the program goes on";
    EXPECT_TRUE(App.OpenFlags[CrvnBas::OpenFlag::Ready]);
    EXPECT_TRUE(Book().DataFileName.isEmpty());
    EXPECT_TRUE(ShowsNoFile());
    EXPECT_EQ(Toolbar(), "File loaded: (none)");
    EXPECT_EQ(App.RecentFiles[0], book);
}

TEST_F(FileCommandsTest, DiskErrorWhileReadingStatsOfTheOpenFile)
{
    const QString book = MakeDataFile("Book.mdb", one);
    Start();
    OpenWithMenu(book);
    // The statistics are read on the window's connection while it holds the
    // book; with that connection gone (as after a failed load) the read opens
    // the file anew. The file under the open one goes bad: a fresh copy in its
    // place.
    W().Db().Close();
    const QString copy = data_.file("copy.tmp");
    ASSERT_TRUE(QFile::copy(book, copy));
    QFile::remove(book + "-shm");
    ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(book).constData()), 0);
    {
        ModalScript script;
        script.MsgBox("Unable to open file...", "Error opening " + book + ".\n#3043 - Disk or network error.", forms::vbOK);
        FileSizeLimit full(1024);
        EXPECT_FALSE(ReadFileStats()); // as after a bill run or a period closing
    }
    EXPECT_TRUE(W().isVisible());
    EXPECT_TRUE(Book().DataFileName.isEmpty());
    EXPECT_TRUE(ShowsNoFile());
    EXPECT_EQ(Toolbar(), "File loaded: (none)");
    EXPECT_FALSE(W().dcCust->GetRecordset().IsOpen());
    EXPECT_FALSE(W().mnuFileClose->isEnabled());

    OpenWithMenu(book);
    EXPECT_EQ(Book().DataFileName, book);
    EXPECT_TRUE(ShowsFile());
}

namespace {

// The colour most of a widget is drawn in: its background.
QRgb MostDrawnColour(QWidget* w)
{
    const QImage image = w->grab().toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb most = 0;
    int best = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > best) {
            best = it.value();
            most = it.key();
        }
    return most;
}

// What a question sees on screen when it is asked: whether the yellow "please
// wait" box is showing. Answers come from the script made before it.
class WaitBoxAtQuestions : public forms::ModalHandler
{
public:
    WaitBoxAtQuestions() : next_(forms::SetModalHandler(this)) {}
    ~WaitBoxAtQuestions() override { forms::SetModalHandler(next_); }
    forms::ModalAnswer Answer(forms::ModalRequest& r) override
    {
        QWidget* wait = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("HoldIt") && top->isVisible())
                wait = top;
        seen.push_back({r.title, wait != nullptr && wait->isVisible()});
        return next_->Answer(r);
    }
    std::vector<std::pair<QString, bool>> seen;

private:
    forms::ModalHandler* next_;
};

} // namespace

// With no book, the buttons of the tabs cannot act: they are drawn as a
// disabled button is, and a click on one does nothing. After File > Close the
// Current Rate box is as grey as every other box.
TEST_F(FileCommandsTest, ControlsThatCannotActAreDrawnDisabled)
{
    Start();
    ASSERT_TRUE(Book().DataFileName.isEmpty());
    struct Case {
        const char* name;
        styledButton* button;
    } cases[] = {{"New", W().cmdNewCan[0]}, {"Edit", W().cmdEditSave[0]}, {"Notes", W().cmdAcctNotes[0]},
                 {"payoff date", W().AccountTab().cmdCalndr(0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.button, nullptr);
        W().vsIndexTab1->setCurrentIndex(0);
        EXPECT_FALSE(c.button->isEnabled());
        const QImage shown = c.button->grab().toImage();
        const bool own = c.button->Enabled();
        c.button->setEnabled(false);
        const QImage disabled = c.button->grab().toImage();
        c.button->setEnabled(own);
        EXPECT_TRUE(shown == disabled) << "drawn as a disabled button";
        ModalScript nothing;
        QTest::mouseClick(c.button, Qt::LeftButton, {}, c.button->rect().center());
        EXPECT_EQ(Book().RecMode, RecModeView);
    }

    OpenWithMenu(MakeDataFile("One.mdb", {{"A1", "ABLE"}}));
    ASSERT_FALSE(Book().DataFileName.isEmpty());
    QLineEdit* rate = W().AccountTab().txtCust(col::LNCUST::CurrRate);
    QLineEdit* name = W().AccountTab().txtCust(col::LNCUST::AcctName);
    W().mnuFileClose->trigger();
    ASSERT_TRUE(Book().DataFileName.isEmpty());
    EXPECT_FALSE(rate->isEnabled());
    EXPECT_EQ(MostDrawnColour(rate), MostDrawnColour(name)) << "the Current Rate box is grey like the others";
    testing_support::Shoot(&W(), QStringLiteral("closed-book"));
}

// Opening an empty book shows the yellow "please wait" box while it loads;
// the "No records in file" message stands alone, and the box is gone after.
TEST_F(FileCommandsTest, TheWaitBoxStepsAsideForTheEmptyBooksMessage)
{
    const QString empty = MakeDataFile("Empty.mdb");
    Start();
    {
        ModalScript script;
        script.OpenFile("Open", empty).MsgBox("No records in file", kNoRecords, forms::vbOK);
        WaitBoxAtQuestions watch;
        W().mnuFileOpen->trigger();
        ASSERT_EQ(watch.seen.size(), 2u);
        EXPECT_EQ(watch.seen[1].first, "No records in file");
        EXPECT_FALSE(watch.seen[1].second) << "the wait box stands behind the message";
    }
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->objectName() == QLatin1String("HoldIt") && top->isVisible()) << "the wait box is gone";
}

// The backup utility's window driven as a user does: the file count, a backup
// and its restore in a temporary root, the replace questions, hostile and
// locked archives, and the screenshots of both tabs.
#include "utilities/vaultry/VaultryText.h"
#include "utilities/vaultry/frmBakup.h"

#include "controls/button/styledButton.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/forms/Forms.h"
#include "platform/forms/ModalDialogs.h"
#include "platform/help/Help.h"
#include "platform/help/HelpWindow.h"
#include "platform/profile/Profile.h"
#include "support/ModalScript.h"
#include "support/TempDir.h"
#include "tests/platform/zip/ArchiveFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QAbstractButton>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <zip.h>

#include <algorithm>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace testing_support;
using namespace archive_files;

namespace {

class VaultryWindow : public ::testing::Test
{
protected:
    TempDir tmp;
    QString prog, data, ini, root;
    std::unique_ptr<frmBakup> w;
    const QDateTime when{QDate(2025, 11, 3), QTime(16, 41, 7)};

    void SetUp() override
    {
        prog = tmp.file("Corvane5");
        data = prog + "/Data";
        ini = prog + "/Corvane.ini";
        root = tmp.file("restore");
        QDir().mkpath(root);
        Write(data + "/Loans.mdb", QByteArray(50000, 'L') + "end", when);
        Write(data + "/Sample.mdb", "sample book", when.addDays(-30));
        Write(data + "/notes.txt", "not a data file", when);
        Write(ini, "[DEFS]\r\nddir=" + data.toUtf8() + "\r\n", when.addSecs(-3));
    }

    void Open()
    {
        VaultrySetup s;
        s.programFolder = prog;
        s.settingsFile = ini;
        s.restoreRoot = root;
        w = std::make_unique<frmBakup>(s);
        w->Form_Load();
    }
    QString Count() const { return w->txtNbrOfFiles[0]->text(); }
    QString Archive() const { return data + "/CVN5Bkup.zip"; }
    static QString Restored(int files)
    {
        return QString("Number of files restored:  %1\n\n(See the 'Backup File Information' box for details)\n").arg(files);
    }
    QString Info() const { return w->MsgOut->toPlainText(); }

    // A backup of what is ticked, answered with the success box.
    void Backup(int files)
    {
        ModalScript script;
        // The sizes depend on the compression: the count is what is checked.
        script.MsgBox("Operation successful!",
                      Contains(QString("\n----------------------------------------\nNumber Of Files  :  %1\n").arg(files)),
                      forms::vbOK);
        Click(w->cmdBkup[0]);
    }
    void ShowRestoreTab()
    {
        w->tabBakup->setCurrentIndex(1);
        QCoreApplication::processEvents();
    }
};

TEST_F(VaultryWindow, CountFollowsTheTicksAndLeavesOutTheSettingsFileAlone)
{
    Open();
    ASSERT_EQ(w->lstDefaultFiles->count(), 2) << "only *.mdb files are offered";
    EXPECT_EQ(w->txtBkupPath->text(), Archive());
    EXPECT_EQ(Count(), "3");
    EXPECT_TRUE(w->cmdBkup[0]->isEnabled());

    Focus(w->lstDefaultFiles);
    w->lstDefaultFiles->setCurrentRow(0);
    Press(Qt::Key_Space, Qt::NoModifier, w->lstDefaultFiles);
    EXPECT_EQ(Count(), "2");
    w->lstDefaultFiles->setCurrentRow(1);
    Press(Qt::Key_Space, Qt::NoModifier, w->lstDefaultFiles);
    EXPECT_EQ(Count(), "0") << "the settings file alone is no backup";
    EXPECT_FALSE(w->cmdBkup[0]->isEnabled());
    EXPECT_FALSE(w->cmdBkup[1]->isEnabled());
    Press(Qt::Key_Space, Qt::NoModifier, w->lstDefaultFiles);
    EXPECT_EQ(Count(), "2");

    Click(w->cmdBkup[1]);
    EXPECT_EQ(Count(), "0");
    EXPECT_FALSE(w->cmdBkup[0]->isEnabled());
}

TEST_F(VaultryWindow, GoRefusesABadArchiveName)
{
    Open();
    struct Case {
        const char* typed;
        const char* message;
    } cases[] = {
        {"  ", "You must furnish a path & filename for the Backup file to be created."},
        {"/tmp/backup.zap", "The backup file's name must end with the '.zip' extension"},
    };
    for (const Case& c : cases) {
        ModalScript script;
        script.MsgBox("Unable to proceed...", Exact(c.message), forms::vbOK);
        w->txtBkupPath->setText(c.typed);
        Click(w->cmdBkup[0]);
        EXPECT_EQ(QApplication::focusWidget(), w->txtBkupPath);
    }
}

TEST_F(VaultryWindow, BrowseFixesTheArchiveNameAndAsksBeforeReplacing)
{
    Open();
    const QString title = "Backup File - Path and Filename";
    {
        ModalScript script;
        script.SaveFile(title, data + "/weekly.txt")
            .MsgBox("Invalid File Extension", Exact("The Backup file name - weekly.txt - MUST use the '.zip' extension."),
                    forms::vbOK)
            .SaveFile(title, data + "/weekly.");
        Click(w->cmdBrowse[0]);
    }
    EXPECT_EQ(w->txtBkupPath->text(), data + "/weekly.zip");

    Write(data + "/monthly.zip", "previous backup", when);
    {
        ModalScript script;
        script.SaveFile(title, data + "/monthly")
            .MsgBox("Replace file?", "The file name you selected (" + data + "/monthly.zip) already exists.\n\nDo you want to overwrite/replace "
                    "this file?", forms::vbYes);
        Click(w->cmdBrowse[0]);
    }
    EXPECT_EQ(Read(data + "/monthly.zip"), "previous backup") << "the old backup stays until the new one is made";
    Backup(3); // no second question
    EXPECT_EQ(profile::ReadString(ini, "System", "LstBkup"), data + "/monthly.zip");
    EXPECT_NE(Read(data + "/monthly.zip"), "previous backup");
}

// A fixed border: a close button, no minimize or maximize, one size.
TEST_F(VaultryWindow, TheWindowHasAFixedBorder)
{
    Open();
    const Qt::WindowFlags flags = w->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << "the window chooses its title bar's buttons";
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
}

TEST_F(VaultryWindow, HelpShowsTheBackupTopicAndEscapeUndoesTyping)
{
    help::SetHelpFolder(BuildAppDir() + "/help");
    Open();
    Click(w->cmdBkup[2]);
    EXPECT_TRUE(help::HelpWindow::Instance().isVisible());
    EXPECT_EQ(help::HelpWindow::Instance().CurrentContext(), 302);
    help::HelpWindow::Instance().close();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));

    ShowRestoreTab();
    EXPECT_EQ(QApplication::focusWidget(), w->ZipFName) << "a tab puts the focus in its name box";
    EXPECT_EQ(w->lblStatus[1]->text(), "Click the 'Browse' button to select an existing backup file's location/filename");
    QTest::keyClicks(w->ZipFName, "/tmp/abc");
    Press(Qt::Key_Escape, Qt::NoModifier, w->ZipFName);
    EXPECT_EQ(w->ZipFName->text(), "");
}

TEST_F(VaultryWindow, OneAdditionalFileIsABackupWithoutASettingsFile)
{
    QFile::remove(ini);
    {
        ModalScript script;
        script.MsgBox("Please note...",
                      "Unable to locate file:" + ini +
                          "\n\nPlease use the 'Browse for Additional Files' button to manually select the files you "
                          "want to back up, or Restore the missing file from a previous backup.",
                      forms::vbOK);
        Open();
    }
    EXPECT_EQ(w->lstDefaultFiles->count(), 0);
    EXPECT_FALSE(w->lstDefaultFiles->isEnabled());
    EXPECT_EQ(Count(), "0");
    const QString notes = data + "/notes.txt";
    {
        ModalScript script;
        script.OpenFile("Select Additional Files To Backup", notes)
            .OpenFile("Select Additional Files To Backup", notes)
            .MsgBox("For your information...",
                    "The file '" + notes +
                        "' has already been selected for backup...\n\nIt will not be included more than once in the "
                        "backup list.",
                    forms::vbOK);
        Click(w->cmdBrowse[1]);
        Click(w->cmdBrowse[1]);
    }
    ASSERT_EQ(w->lstAddlFiles->count(), 1);
    EXPECT_EQ(Count(), "1");
    ASSERT_TRUE(w->cmdBkup[0]->isEnabled());
    Backup(1);
    EXPECT_TRUE(QFileInfo::exists(Archive()));
    EXPECT_FALSE(QFileInfo::exists(ini)) << "no settings file is made to record the backup";
    EXPECT_TRUE(Info().contains(zipfile::EntryNameFor(notes)));
}

TEST_F(VaultryWindow, BackupThenRestoreInATemporaryRoot)
{
    Open();
    const QByteArray iniAtBackup = Read(ini);
    Backup(3);
    EXPECT_EQ(w->lblStatus[0]->text().toStdString(), ("Successfully created: " + Archive()).toStdString());
    EXPECT_EQ(profile::ReadString(ini, "System", "LstBkup"), Archive());
    EXPECT_EQ(Count(), "0") << "a successful backup unticks everything";
    EXPECT_EQ(Tree(data), QStringList({"CVN5Bkup.zip", "Loans.mdb", "Sample.mdb", "notes.txt"}))
        << "no temporary archive is left";

    // The restore tab lists the new archive: summary, header, one line an entry, the last-backup line.
    EXPECT_EQ(w->ZipFName->text(), Archive());
    const QString info = Info();
    EXPECT_TRUE(info.contains("Number Of Files    : 3\n")) << info.toStdString();
    EXPECT_TRUE(info.contains("File Path & Name   : " + Archive()));
    EXPECT_TRUE(info.contains(vaultry::HeaderLine() + "\n"));
    // Each entry is listed by the absolute path it restores to, as the backup
    // list names the file, though the archive stores it without the leading "/".
    EXPECT_TRUE(info.contains(vaultry::ListingLine(root + data + "/Loans.mdb", 50003, when) + "\n")) << info.toStdString();
    for (const QString& line : info.split('\n'))
        EXPECT_FALSE(line.startsWith(zipfile::EntryNameFor(data))) << line.toStdString();
    EXPECT_TRUE(info.contains(vaultry::LastBackupLine(QDate::currentDate())));
    EXPECT_TRUE(w->cmdRstor[0]->isEnabled());

    ShowRestoreTab();
    {
        ModalScript script;
        script.MsgBox("Restore complete!", Exact("Number of files restored:  3\n\n(See the 'Backup File Information' "
                                                 "box for details)\n"),
                      forms::vbOK);
        Click(w->cmdRstor[0]);
    }
    for (const QString& p : {data + "/Loans.mdb", data + "/Sample.mdb"}) {
        EXPECT_EQ(Read(root + p), Read(p)) << p.toStdString();
        EXPECT_EQ(QFileInfo(root + p).lastModified().toSecsSinceEpoch(), QFileInfo(p).lastModified().toSecsSinceEpoch());
    }
    EXPECT_EQ(Read(root + ini), iniAtBackup);
    EXPECT_TRUE(Info().contains("· Number Of Files Restored:  3"));
    EXPECT_FALSE(w->cmdRstor[0]->isEnabled()) << "Go waits until the archive is listed again";

    // Existing targets: each is asked about, and only Yes replaces.
    Write(root + data + "/Loans.mdb", "changed", when);
    TypeInto(w->ZipFName, Archive());
    {
        ModalScript script;
        script.MsgBox("File Already Exists!", Exact("Overwrite " + root + data + "/Loans.mdb?"), forms::vbYes)
            .MsgBox("File Already Exists!", "Overwrite " + root + data + "/Sample.mdb?", forms::vbNo)
            .MsgBox("File Already Exists!", "Overwrite " + root + ini + "?", forms::vbNo)
            .MsgBox("Restore complete!", Restored(1), forms::vbOK);
        Click(w->cmdRstor[0]);
    }
    EXPECT_EQ(Read(root + data + "/Loans.mdb"), Read(data + "/Loans.mdb"));
    EXPECT_TRUE(Info().contains("Sample.mdb  Target file exists...")) << Info().toStdString();

    TypeInto(w->ZipFName, Archive());
    {
        ModalScript script;
        script.MsgBox("File Already Exists!", "Overwrite " + root + data + "/Loans.mdb?", forms::vbNo)
            .MsgBox("File Already Exists!", "Overwrite " + root + data + "/Sample.mdb?", forms::vbNo)
            .MsgBox("File Already Exists!", "Overwrite " + root + ini + "?", forms::vbNo)
            .MsgBox("Results of Restore procedure...", Restored(0), forms::vbOK);
        Click(w->cmdRstor[0]);
    }
}

// Restoring to the root of the drive, as the program does: the archive stores
// "home/ann/Data/Loans.mdb" and the restore list names "/home/ann/Data/Loans.mdb",
// the file it writes; a name that is never restored is shown as stored. Only
// listed here, so nothing is written outside the test's folder.
TEST_F(VaultryWindow, TheRestoreListNamesTheAbsolutePathsFromTheDrivesRoot)
{
    const QString archive = tmp.file("root.zip");
    MakeRaw(archive, {{"home/ann/Data/Loans.mdb", "book"}, {"../outside/evil.txt", "x"}});
    VaultrySetup s;
    s.programFolder = prog;
    s.settingsFile = ini;
    w = std::make_unique<frmBakup>(s);
    w->Form_Load();
    ShowRestoreTab();
    TypeInto(w->ZipFName, archive);
    QStringList names;
    bool inListing = false;
    for (const QString& line : Info().split('\n')) {
        if (line.startsWith("FILENAME"))
            inListing = true;
        else if (inListing && line.size() >= 80)
            names << line.left(50).trimmed();
        else
            inListing = false;
    }
    EXPECT_EQ(names, QStringList({"/home/ann/Data/Loans.mdb", "../outside/evil.txt"})) << Info().toStdString();
}

// Restores cut short (the program killed) left their copies beside the books:
// restoring a book again removes its own, and only those: not those of a book
// left as it is, not a link of such a name nor what it leads to, not a name
// of another shape.
TEST_F(VaultryWindow, ARestoreRemovesWhatRestoresOfTheBookCutShortLeft)
{
    Open();
    Backup(3);
    ShowRestoreTab();
    {
        ModalScript script;
        script.MsgBox("Restore complete!", Restored(3), forms::vbOK);
        Click(w->cmdRstor[0]);
    }
    const QString folder = root + data;
    for (const char* name : {".Loans.mdb.restore-0123abcd", ".Loans.mdb.restore-4567cdef", ".Sample.mdb.restore-0123abcd",
                             ".Loans.mdb.restore-later", "outside.txt"})
        Write(folder + "/" + name, "left", when);
    ASSERT_TRUE(QFile::link(folder + "/outside.txt", folder + "/.Loans.mdb.restore-89abcdef"));
    TypeInto(w->ZipFName, Archive());
    {
        ModalScript script;
        script.MsgBox("File Already Exists!", Exact("Overwrite " + folder + "/Loans.mdb?"), forms::vbYes)
            .MsgBox("File Already Exists!", "Overwrite " + folder + "/Sample.mdb?", forms::vbNo)
            .MsgBox("File Already Exists!", "Overwrite " + root + ini + "?", forms::vbNo)
            .MsgBox("Restore complete!", Restored(1), forms::vbOK);
        Click(w->cmdRstor[0]);
    }
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    EXPECT_EQ(left, QStringList({".Loans.mdb.restore-89abcdef", ".Loans.mdb.restore-later",
                                 ".Sample.mdb.restore-0123abcd", "Loans.mdb", "Sample.mdb", "outside.txt"}));
    EXPECT_TRUE(QFileInfo(folder + "/.Loans.mdb.restore-89abcdef").isSymLink());
    EXPECT_EQ(Read(folder + "/outside.txt"), "left");
    EXPECT_EQ(Read(folder + "/Loans.mdb"), Read(data + "/Loans.mdb"));
}

// A restore cut short before its book first took its name left its copy; the
// next restore of that book, which does not exist yet, removes it as well.
TEST_F(VaultryWindow, ARestoreOfABookNotYetThereRemovesWhatRestoresOfItCutShortLeft)
{
    Open();
    Backup(3);
    ShowRestoreTab();
    const QString folder = root + data;
    {
        ModalScript script;
        script.MsgBox("Restore complete!", Restored(3), forms::vbOK);
        Click(w->cmdRstor[0]);
    }
    ASSERT_TRUE(QFile::remove(folder + "/Loans.mdb"));
    Write(folder + "/.Loans.mdb.restore-0123abcd", "left", when);
    Write(folder + "/outside.txt", "left", when);
    ASSERT_TRUE(QFile::link(folder + "/outside.txt", folder + "/.Loans.mdb.restore-89abcdef"));
    TypeInto(w->ZipFName, Archive());
    {
        ModalScript script;
        script.MsgBox("File Already Exists!", "Overwrite " + folder + "/Sample.mdb?", forms::vbNo)
            .MsgBox("File Already Exists!", "Overwrite " + root + ini + "?", forms::vbNo)
            .MsgBox("Restore complete!", Restored(1), forms::vbOK);
        Click(w->cmdRstor[0]);
    }
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    EXPECT_EQ(left, QStringList({".Loans.mdb.restore-89abcdef", "Loans.mdb", "Sample.mdb", "outside.txt"}));
    EXPECT_EQ(Read(folder + "/outside.txt"), "left");
    EXPECT_EQ(Read(folder + "/Loans.mdb"), Read(data + "/Loans.mdb"));
}

// A book whose program was killed keeps its last changes in a log beside it.
// Restored over, the backup must come back as it was backed up: the old log
// goes into the old file before it is replaced, never into the restored one.
TEST_F(VaultryWindow, RestoreOverABookLeftWithItsLogGivesBackTheBackup)
{
    const QString book = data + "/Book.mdb";
    auto exec = [](sqlite3* db, const char* sql) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
    };
    auto value = [](const QString& path) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        QString v;
        if (sqlite3_prepare_v2(db, "SELECT v FROM t", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            v = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        sqlite3_close(db);
        return v;
    };
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(book).constData(), &db), SQLITE_OK);
    exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE t(v TEXT); INSERT INTO t VALUES ('backed up')");
    sqlite3_close(db);
    Open();
    Backup(4);

    // The book as a kill leaves it: a change committed into the log only.
    const QString target = root + book;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
    ASSERT_EQ(sqlite3_open(QFile::encodeName(book).constData(), &db), SQLITE_OK);
    exec(db, "PRAGMA wal_autocheckpoint=0; UPDATE t SET v = 'changed later'");
    for (const char* suffix : {"", "-wal"})
        ASSERT_TRUE(QFile::copy(book + suffix, target + suffix)) << suffix;
    sqlite3_close(db);
    ASSERT_TRUE(QFile::exists(target + "-wal"));

    ShowRestoreTab();
    TypeInto(w->ZipFName, Archive());
    {
        ModalScript script;
        script.MsgBox("File Already Exists!", Exact("Overwrite " + target + "?"), forms::vbYes)
            .MsgBox("Restore complete!", Exact(Restored(4)), forms::vbOK);
        Click(w->cmdRstor[0]);
    }
    EXPECT_EQ(value(target).toStdString(), "backed up");
    EXPECT_FALSE(QFile::exists(target + "-wal"));
}

// Corvane has the book open and has saved: the saved change sits in the
// book's log only. The backup holds it, and the restored book opens with it.
TEST_F(VaultryWindow, ABackupHoldsTheChangesStillInTheLogOfAnOpenBook)
{
    const QString book = data + "/Book.mdb";
    {
        dao::Database made = dao::Database::Create(book);
        made.ExecuteScript("CREATE TABLE t(v TEXT); INSERT INTO t VALUES ('first')");
        made.Close();
    }
    dao::Database corvane = dao::Database::Open(book);
    corvane.SetCheckpointPages(0);
    corvane.Execute("UPDATE t SET v = 'saved in Corvane'");
    ASSERT_GT(QFileInfo(book + "-wal").size(), 0);
    Open();
    Backup(4);
    EXPECT_EQ(Tree(data), QStringList({"Book.mdb", "Book.mdb-shm", "Book.mdb-wal", "CVN5Bkup.zip", "Loans.mdb",
                                       "Sample.mdb", "notes.txt"}))
        << "the book stays as Corvane has it and no copy is left";

    ShowRestoreTab();
    TypeInto(w->ZipFName, Archive());
    {
        ModalScript script;
        script.MsgBox("Restore complete!", Exact(Restored(4)), forms::vbOK);
        Click(w->cmdRstor[0]);
    }
    const QString restored = root + book;
    EXPECT_FALSE(QFileInfo::exists(restored + "-wal"));
    dao::Database back = dao::Database::Open(restored);
    dao::Recordset rs = back.OpenRecordset("SELECT v FROM t");
    EXPECT_EQ(rs.Value(0).toString().toStdString(), "saved in Corvane");
    rs.Close();
    EXPECT_EQ(back.CheckIntegrity(), QStringList());
}

// A book that Corvane has open (its log empty or not there, in either journal
// mode) is named before any question, and nothing of the archive is
// restored, also the files beside it; Go works again for the next try.
TEST_F(VaultryWindow, ARestoreOverABookThatCorvaneHasOpenRestoresNothingAndSaysSo)
{
    const QString book = data + "/Book.mdb";
    {
        dao::Database made = dao::Database::Create(book);
        made.ExecuteScript("CREATE TABLE t(v TEXT); INSERT INTO t VALUES ('backed up')");
        made.Close();
    }
    Open();
    Backup(4);
    const QString target = root + book;
    for (const char* mode : {"WAL", "DELETE"}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
        dao::Database::Remove(target);
        {
            dao::Database made = dao::Database::Create(target);
            made.ExecuteScript(QString("CREATE TABLE t(v TEXT); INSERT INTO t VALUES ('in Corvane'); "
                                       "PRAGMA journal_mode=%1").arg(mode));
            made.Close();
        }
        dao::Database corvane = dao::Database::Open(target);
        corvane.OpenRecordset("SELECT v FROM t").Close();
        const QByteArray before = Read(target);

        ShowRestoreTab();
        TypeInto(w->ZipFName, Archive());
        {
            ModalScript script;
            script.MsgBox(
                "Data files in use...",
                Exact("These data files are open in Corvane or in another program:\n\n" + target +
                      "\n\nNothing was restored. Close them there (in Corvane: File | Close) and click "
                      "'Go' again.\n"),
                forms::vbOK);
            Click(w->cmdRstor[0]);
        }
        EXPECT_EQ(Read(target), before);
        EXPECT_FALSE(QFileInfo::exists(root + ini)) << "nothing of the set is restored";
        EXPECT_TRUE(w->cmdRstor[0]->isEnabled());
        corvane.Execute("UPDATE t SET v = 'saved after'");
        EXPECT_EQ(corvane.CheckIntegrity(), QStringList());
        corvane.Close();
    }
    // Closed, the same archive is restored whole with the same Go.
    {
        ModalScript script;
        script.MsgBox("File Already Exists!", Exact("Overwrite " + target + "?"), forms::vbYes)
            .MsgBox("Restore complete!", Exact(Restored(4)), forms::vbOK);
        Click(w->cmdRstor[0]);
    }
    dao::Database back = dao::Database::Open(target);
    EXPECT_EQ(back.OpenRecordset("SELECT v FROM t").Value(0).toString().toStdString(), "backed up");
}

// An archive made by any zip program while the book was open holds its log.
// A restore never writes it, with the book closed or open in Corvane: the
// book keeps its rows, and nothing asks about the log.
TEST_F(VaultryWindow, ALogInTheArchiveIsNeverRestored)
{
    const QString target = root + data + "/Book.mdb";
    const auto make = [](const QString& path, const char* value) {
        QDir().mkpath(QFileInfo(path).path());
        dao::Database::Remove(path);
        dao::Database made = dao::Database::Create(path);
        made.ExecuteScript(QString("CREATE TABLE t(v TEXT); INSERT INTO t VALUES ('%1')").arg(value));
        made.Close();
    };
    const auto value = [](dao::Database& db) {
        return db.OpenRecordset("SELECT v FROM t").Value(0).toString().toStdString();
    };
    // A foreign log: a copy of the book changed, its log taken while it was open.
    make(target, "mine");
    const QString copy = tmp.file("copy/Book.mdb");
    QDir().mkpath(tmp.file("copy"));
    ASSERT_TRUE(QFile::copy(target, copy));
    QByteArray foreignLog;
    {
        dao::Database other = dao::Database::Open(copy);
        other.SetCheckpointPages(0);
        other.Execute("UPDATE t SET v = 'foreign'");
        foreignLog = Read(copy + "-wal");
        other.Close();
    }
    ASSERT_FALSE(foreignLog.isEmpty());
    const QString archive = tmp.file("withlog.zip");
    MakeRaw(archive, {{zipfile::EntryNameFor(data + "/Book.mdb").toUtf8() + "-wal", foreignLog}});
    Open();
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "open in Corvane" : "closed");
        make(target, "mine");
        std::optional<dao::Database> corvane;
        QByteArray liveLog;
        if (open) {
            corvane.emplace(dao::Database::Open(target));
            corvane->SetCheckpointPages(0);
            corvane->Execute("UPDATE t SET v = 'saved in Corvane'");
            liveLog = Read(target + "-wal");
            ASSERT_FALSE(liveLog.isEmpty());
        }
        ShowRestoreTab();
        TypeInto(w->ZipFName, archive);
        EXPECT_TRUE(Info().contains("Book.mdb-wal  is a data file's log and will not be restored"))
            << Info().toStdString();
        {
            ModalScript script;
            script.MsgBox("Results of Restore procedure...", Exact(Restored(0)), forms::vbOK);
            Click(w->cmdRstor[0]);
        }
        EXPECT_TRUE(Info().contains("Book.mdb-wal  is a data file's log and is never restored"))
            << Info().toStdString();
        EXPECT_EQ(Read(target + "-wal"), liveLog);
        if (open) {
            EXPECT_EQ(value(*corvane), "saved in Corvane");
            corvane->Close();
        }
        dao::Database back = dao::Database::Open(target);
        EXPECT_EQ(value(back), open ? "saved in Corvane" : "mine");
        EXPECT_EQ(back.CheckIntegrity(), QStringList());
    }
}

// The archive takes the permissions the user's umask gives any new file, also
// where it replaces an older backup.
TEST_F(VaultryWindow, ArchiveTakesThePermissionsOfTheUmask)
{
    const QFile::Permissions unix = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                    QFile::ExeOther;
    const std::pair<mode_t, QFile::Permissions> cases[] = {
        {022, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther},
        {027, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup},
    };
    for (const auto& [mask, expected] : cases) {
        SCOPED_TRACE(mask);
        QFile::remove(Archive());
        Open();
        const mode_t before = ::umask(mask);
        Backup(3);
        ::umask(before);
        ASSERT_TRUE(QFile::exists(Archive()));
        EXPECT_EQ(QFile::permissions(Archive()) & unix, expected);
    }
}

TEST_F(VaultryWindow, TheOldBackupStaysUntilTheNewOneIsComplete)
{
    Write(Archive(), "previous backup", when);
    Open();
    w->txtBkupPath->setText("CVN5Bkup.zip"); // a bare name goes into the Data folder
    {
        ModalScript script;
        script.MsgBox("Replace file?", "The backup file name you selected (" + Archive() + ") already exists.\n\nDo you want to overwrite/replace this file?", forms::vbNo);
        Click(w->cmdBkup[0]);
    }
    EXPECT_EQ(Read(Archive()), "previous backup");

    QFile::remove(data + "/Sample.mdb"); // gone after the list was made
    {
        ModalScript script;
        script.MsgBox("Replace file?", "The backup file name you selected (" + Archive() + ") already exists.\n\nDo you want to overwrite/replace this file?", forms::vbYes);
        Click(w->cmdBkup[0]);
    }
    EXPECT_EQ(w->lblStatus[0]->text().toStdString(),
              ("Backup error: Zip could not open a specified file to read (" + data + "/Sample.mdb)").toStdString());
    EXPECT_EQ(Read(Archive()), "previous backup");
    EXPECT_EQ(Tree(data), QStringList({"CVN5Bkup.zip", "Loans.mdb", "notes.txt"})) << "no temporary archive is left";
}

// A link planted at the archive's name (in a shared backup folder) is
// refused before anything is asked, naming where it leads, whatever it leads
// to: nothing is written through it, and the file it leads to stays.
TEST_F(VaultryWindow, ALinkAtTheArchivesNameIsRefusedAndNothingWrittenThroughIt)
{
    const QString outside = tmp.file("outside");
    Write(outside + "/zip.txt", "not yours", when);
    const QString link = data + "/L.zip";
    struct Case
    {
        const char* name;
        QString to;
    } cases[] = {{"a file", outside + "/zip.txt"}, {"nothing", outside + "/none.zip"}, {"a folder", outside}};
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(c.to, link));
        w->txtBkupPath->setText(link);
        const QString why = link + " is a link to " + c.to +
                            ", not a regular file; nothing was written to it or through it.";
        {
            ModalScript script;
            script.MsgBox("Unable to proceed...", Exact(why), forms::vbOK);
            Click(w->cmdBkup[0]);
        }
        EXPECT_EQ(Read(outside + "/zip.txt"), "not yours");
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(Tree(outside), QStringList({"zip.txt"}));
        QStringList left = Tree(data);
        left.removeAll("L.zip");
        EXPECT_EQ(left, QStringList({"Loans.mdb", "Sample.mdb", "notes.txt"})) << "no copy or archive is left";
        EXPECT_EQ(Count(), "3") << "nothing was unticked";
    }
}

// Browse names the archive too: a link picked there is refused at once, naming
// where it leads, and the dialog comes again; no question about replacing it
// is asked, neither Vaultry's nor the dialog's own.
TEST_F(VaultryWindow, ALinkPickedWithBrowseIsRefusedBeforeAnyReplaceQuestion)
{
    const QString outside = tmp.file("outside");
    Write(outside + "/zip.txt", "not yours", when);
    const QString link = data + "/L.zip";
    ASSERT_TRUE(QFile::link(outside + "/zip.txt", link));
    Open();
    const QString title = "Backup File - Path and Filename";
    {
        ModalScript script;
        script.SaveFile(title, link)
            .MsgBox("Unable to proceed...",
                    Exact(link + " is a link to " + outside +
                          "/zip.txt, not a regular file; nothing was written to it or through it."),
                    forms::vbOK)
            .SaveFile(title, "");
        Click(w->cmdBrowse[0]);
        for (const ModalScript::Asked& a : script.asked()) {
            if (a.kind == forms::ModalKind::SaveFile) {
                EXPECT_FALSE(a.confirmOverwrite) << "the dialog asks no replace question of its own";
            }
        }
    }
    EXPECT_EQ(w->txtBkupPath->text(), Archive()) << "the link never became the archive's name";
    EXPECT_FALSE(w->ReplaceConfirmed);

    // A regular file picked there is asked about once, by Vaultry.
    Write(data + "/monthly.zip", "previous backup", when);
    {
        ModalScript script;
        script.SaveFile(title, data + "/monthly.zip")
            .MsgBox("Replace file?", Contains("(" + data + "/monthly.zip) already exists."), forms::vbNo)
            .SaveFile(title, "");
        Click(w->cmdBrowse[0]);
        for (const ModalScript::Asked& a : script.asked()) {
            if (a.kind == forms::ModalKind::SaveFile) {
                EXPECT_FALSE(a.confirmOverwrite);
            }
        }
    }
    EXPECT_EQ(Read(outside + "/zip.txt"), "not yours");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

// Backups cut short (the program killed) left their working folders beside
// the archive, each with copies of the books and the archive unfinished, and
// the earlier shape of them: partial archives and copy folders. The next
// backup to that archive removes them, and only them: not the folder of a
// backup under way (which holds it), not those of another archive, not a link
// of such a name nor what it leads to.
TEST_F(VaultryWindow, ABackupRemovesWhatBackupsOfTheArchiveCutShortLeft)
{
    // Left by backups cut short while this Vaultry was open (its start
    // removes those there before).
    Open();
    const QString outside = tmp.file("outside");
    Write(outside + "/keep/1", "not yours", when);
    const QStringList stale = {".CVN5Bkup.zip.backup-a1B2c3/1", ".CVN5Bkup.zip.backup-a1B2c3/CVN5Bkup.zip",
                               ".CVN5Bkup.zip.backup-a1B2c3/CVN5Bkup.zip.Zx9Yw8", ".CVN5Bkup.zip.backup-Q9w8E7/2",
                               ".vaultry-Ab12Cd/1", ".CVN5Bkup.zip.Xy12Ab", ".CVN5Bkup.zip.Xy12Ab.Qw34Er"};
    const QStringList kept = {".Other.zip.backup-a1B2c3/1", ".CVN5Bkup.zip.backup-under/1",
                              ".CVN5Bkup.zip.backup-H0ld3n/1", ".CVN5Bkup.zip.later", "CVN5Bkup.zip.Xy12Ab"};
    for (const QString& f : stale + kept)
        Write(data + "/" + f, "left", when);
    ASSERT_TRUE(QFile::link(outside + "/keep", data + "/.CVN5Bkup.zip.backup-L1nked"));
    ASSERT_TRUE(QFile::link(outside + "/keep/1", data + "/.CVN5Bkup.zip.Ln12Ab"));
    // A backup under way in another program holds its folder.
    const int held = ::open(QFile::encodeName(data + "/.CVN5Bkup.zip.backup-H0ld3n").constData(),
                            O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    Backup(3);
    ::close(held);
    QStringList expected = QStringList(kept) << ".CVN5Bkup.zip.Ln12Ab" << "CVN5Bkup.zip" << "Loans.mdb" << "Sample.mdb" << "notes.txt";
    expected.sort();
    EXPECT_EQ(Tree(data), expected);
    EXPECT_EQ(Tree(outside), QStringList({"keep/1"}));
    EXPECT_EQ(Read(outside + "/keep/1"), "not yours");
    EXPECT_TRUE(QFileInfo(data + "/.CVN5Bkup.zip.backup-L1nked").isSymLink());
    const QStringList folders = QDir(data).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(folders, QStringList({".CVN5Bkup.zip.backup-H0ld3n", ".CVN5Bkup.zip.backup-L1nked",
                                    ".CVN5Bkup.zip.backup-under", ".Other.zip.backup-a1B2c3"}));
}

// A hostile archive is refused entry by entry, and the message names each
// entry and why, as refused entries, not as a fault of the archive's format:
// a path leaving the folder, an absolute path, a link, a second entry of one
// name; the closing message is titled by the count restored. A stated size
// beyond the archive's own is a format error, which stops the archive at its
// listing.
TEST_F(VaultryWindow, HostileArchiveIsRefusedEntryByEntry)
{
    const QString outside = tmp.file("outside");
    QDir().mkpath(outside);
    const QByteArray absolute = QFile::encodeName(outside) + "/abs.txt";
    const QByteArray inData = zipfile::EntryNameFor(data + "/ok.txt").toUtf8();
    const QString refused = "Error #1: Entries of the archive were refused\n\nRefused, and nothing written for them:\n"
                            "../outside/evil.txt  its path leads outside the restore folder\n" +
                            QString::fromUtf8(absolute) +
                            "  its path is absolute (it does not start in the restore folder)\n"
                            "link.txt  it is a symbolic link";
    struct Case
    {
        const char* what;
        std::vector<RawEntry> good; // written after the hostile ones
        QString closing;            // the closing message's title
        int restored;
        QStringList tree;
    };
    const Case cases[] = {
        {"beside a good entry", {{inData, "fine"}}, "Restore complete!", 1, {QString::fromUtf8(inData)}},
        {"alone", {}, "Results of Restore procedure...", 0, {}},
    };
    Open();
    ShowRestoreTab();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(root).removeRecursively();
        QDir().mkpath(root);
        const QString archive = tmp.file(QString("hostile %1.zip").arg(c.what));
        std::vector<RawEntry> entries = {{"../outside/evil.txt", "x"}, {absolute, "x"}, {"link.txt", "/etc/passwd", true}};
        entries.insert(entries.end(), c.good.begin(), c.good.end());
        MakeRaw(archive, entries);
        TypeInto(w->ZipFName, archive);
        EXPECT_TRUE(Info().contains("Additional Information:")) << Info().toStdString();
        EXPECT_TRUE(Info().contains("../outside/evil.txt  leads outside the restore folder"));
        EXPECT_TRUE(Info().contains(QString::fromUtf8(absolute) + "  has an absolute path")) << Info().toStdString();
        {
            ModalScript script;
            script.MsgBox("Restore failed...", Exact(refused), forms::vbOK)
                .MsgBox(c.closing, Exact(Restored(c.restored)), forms::vbOK);
            Click(w->cmdRstor[0]);
        }
        EXPECT_TRUE(Tree(outside).isEmpty());
        EXPECT_EQ(Tree(root), c.tree);
        EXPECT_TRUE(Info().startsWith("Error encountered during Restore procedure...\nError #1: Entries of the "
                                      "archive were refused\n"))
            << Info().toStdString();
        EXPECT_FALSE(Info().contains("zipfile format")) << Info().toStdString();
    }

    // An entry whose stated compressed size is beyond the archive's own.
    const QString big = tmp.file("big.zip");
    MakeRaw(big, {{"data/a.txt", QByteArray(200, 'a')}});
    QByteArray bytes = Read(big);
    const qsizetype central = bytes.indexOf(QByteArray("PK\x01\x02", 4));
    ASSERT_GT(central, 0);
    const quint32 huge = 0x7fffffff;
    for (int i = 0; i < 4; ++i)
        bytes[central + 20 + i] = char(huge >> (8 * i));
    Write(big, bytes);
    {
        ModalScript script;
        script.MsgBox("Restore failed...",
                      Exact(QString("Error #3: A generic error in the zipfile format was detected\n\nRefused, and "
                                    "nothing written for them:\ndata/a.txt  its stated size (2147483647 bytes) is "
                                    "beyond the archive's own (%1 bytes)")
                                .arg(bytes.size())),
                      forms::vbOK);
        TypeInto(w->ZipFName, big);
    }
    EXPECT_TRUE(Info().contains("data/a.txt  its stated size")) << Info().toStdString();
}

// Two entries of one name: the first is restored, and the second is named in
// the listing and in the restore's message, never passed over without a word.
TEST_F(VaultryWindow, ASecondEntryOfOneNameIsNamed)
{
    const QString entry = zipfile::EntryNameFor(data + "/Twice.mdb");
    const QString archive = tmp.file("twice.zip");
    // Made with two names of one length, then given one name in every header.
    const QString other = zipfile::EntryNameFor(data + "/Other.mdb");
    MakeRaw(archive, {{entry.toUtf8(), "first"}, {other.toUtf8(), "second"}});
    QByteArray bytes = Read(archive);
    ASSERT_EQ(bytes.count(other.toUtf8()), 2);
    bytes.replace(other.toUtf8(), entry.toUtf8());
    Write(archive, bytes);
    Open();
    ShowRestoreTab();
    TypeInto(w->ZipFName, archive);
    EXPECT_TRUE(Info().contains(entry + "  is stored more than once; only its first copy will be restored"))
        << Info().toStdString();
    {
        ModalScript script;
        script.MsgBox("Restore failed...",
                      Exact("Error #1: Entries of the archive were refused\n\nRefused, and nothing written for them:\n" +
                            entry + "  a second entry of the same name (only the first is restored)"),
                      forms::vbOK)
            .MsgBox("Restore complete!", Exact(Restored(1)), forms::vbOK);
        Click(w->cmdRstor[0]);
    }
    EXPECT_EQ(Read(root + data + "/Twice.mdb"), "first");
    EXPECT_EQ(Tree(root), QStringList({entry}));
}

// A backup killed while it copied the books leaves their copies beside its
// archive. Starting Vaultry removes such leftovers beside the archives it
// knows (the default one and the last one made), of any archive there; never
// a folder a backup under way holds, a link of such a name, or another name.
TEST_F(VaultryWindow, StartingRemovesWhatBackupsCutShortLeft)
{
    const QString archives = tmp.file("archives");
    const QString elsewhere = tmp.file("elsewhere");
    const QString outside = tmp.file("outside");
    Write(ini, "[DEFS]\r\nddir=" + data.toUtf8() + "\r\n[System]\r\nLstBkup=" + archives.toUtf8() + "/Last.zip\r\n");
    Write(outside + "/keep/1", "not yours", when);
    const QStringList stale = {data + "/.CVN5Bkup.zip.backup-a1B2c3/1", data + "/.CVN5Bkup.zip.backup-a1B2c3/CVN5Bkup.zip",
                               data + "/.Other.ZIP.backup-Q9w8E7/1", archives + "/.Last.zip.backup-Zz9Yy8/1"};
    const QStringList kept = {data + "/.CVN5Bkup.zip.backup-H0ld3n/1", data + "/.CVN5Bkup.zip.backup-toolong/1",
                              data + "/.notes.txt.backup-a1B2c3/1", data + "/.CVN5Bkup.zip.later/1",
                              data + "/CVN5Bkup.zip.backup-a1B2c3/1", elsewhere + "/.Far.zip.backup-a1B2c3/1"};
    for (const QString& f : stale + kept)
        Write(f, "a copy of a book", when);
    Write(data + "/.Plain.zip.backup-F1l3Zz", "a file of such a name", when);
    ASSERT_TRUE(QFile::link(outside + "/keep", data + "/.CVN5Bkup.zip.backup-L1nked"));
    // A backup under way in another Vaultry holds its folder.
    const int held = ::open(QFile::encodeName(data + "/.CVN5Bkup.zip.backup-H0ld3n").constData(),
                            O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    Open();
    ::close(held);
    for (const QString& f : stale)
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(f).absolutePath())) << f.toStdString();
    for (const QString& f : kept)
        EXPECT_EQ(Read(f), "a copy of a book") << f.toStdString();
    EXPECT_TRUE(QFileInfo(data + "/.Plain.zip.backup-F1l3Zz").isFile());
    EXPECT_TRUE(QFileInfo(data + "/.CVN5Bkup.zip.backup-L1nked").isSymLink());
    EXPECT_EQ(Tree(outside), QStringList({"keep/1"}));
}

// Folders named like a book's side files, as entries of their own or as the
// folder of an entry: none is made beside the restored book, whose log the
// engine can then make there, so the book opens and takes a write.
TEST_F(VaultryWindow, NoFolderTakesASideFilesName)
{
    const QString made = tmp.file("made/Book.mdb");
    QDir().mkpath(tmp.file("made"));
    {
        dao::Database db = dao::Database::Create(made);
        db.ExecuteScript("CREATE TABLE t(v TEXT); INSERT INTO t VALUES ('backed up')");
    }
    const QByteArray book = zipfile::EntryNameFor(data + "/Book.mdb").toUtf8();
    const QString archive = tmp.file("folders.zip");
    MakeRaw(archive, {{book, Read(made)},
                      {book + "-wal/", ""},
                      {book + "-shm/", ""},
                      {book + "-journal/inside.txt", "x"}});
    Open();
    ShowRestoreTab();
    TypeInto(w->ZipFName, archive);
    struct Said
    {
        const char* entry;
        const char* why;
    };
    const Said said[] = {{"-wal/", "is a folder named like a data file's log"},
                         {"-shm/", "is a folder named like a data file's log"},
                         {"-journal/inside.txt", "lies in a folder named like a data file's log"}};
    const QString entry = QString::fromUtf8(book);
    for (const Said& s : said)
        EXPECT_TRUE(Info().contains(entry + s.entry + "  " + s.why + " and will not be restored")) << s.entry;
    {
        ModalScript script;
        script.MsgBox("Restore complete!", Exact(Restored(1)), forms::vbOK);
        Click(w->cmdRstor[0]);
    }
    for (const Said& s : said)
        EXPECT_TRUE(Info().contains(entry + s.entry + "  " + s.why + " and is never restored"))
            << s.entry << Info().toStdString();
    const QString target = root + data + "/Book.mdb";
    EXPECT_EQ(QDir(root + data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"Book.mdb"}));
    dao::Database back = dao::Database::Open(target);
    back.Execute("INSERT INTO t VALUES ('restored')");
    EXPECT_EQ(back.OpenRecordset("SELECT count(*) FROM t").Value(0).toInt(), 2);
}

TEST_F(VaultryWindow, MissingAndCutArchivesAreReported)
{
    Open();
    ShowRestoreTab();
    const int beeps = forms::BeepCount();
    TypeInto(w->ZipFName, tmp.file("none.zip"));
    EXPECT_EQ(Info(), "*** Unable to locate the file: " + tmp.file("none.zip"));
    EXPECT_EQ(forms::BeepCount(), beeps + 1) << "one beep, when the name first ends in .zip";
    EXPECT_FALSE(w->cmdRstor[0]->isEnabled());

    QByteArray half = Read(data + "/Loans.mdb");
    const QString cut = tmp.file("cut.zip");
    MakeRaw(cut, {{"a.mdb", half}, {"b.mdb", half}});
    QFile f(cut);
    f.resize(f.size() / 2);
    {
        ModalScript script;
        script.MsgBox("Restore failed...", Exact("Error #2: Unexpected end of zip file"), forms::vbOK);
        TypeInto(w->ZipFName, cut);
    }
    EXPECT_TRUE(Info().startsWith("Error encountered during Restore procedure...\nError #2: "));
    EXPECT_FALSE(Info().contains("FILENAME")) << "no listing of an archive shown before";
}

// A restore writes into the program folder, the data folder and the folders
// of the recent data files without asking; anything else is listed first and
// restored only on Yes.
TEST_F(VaultryWindow, FilesOutsideCorvanesFoldersAreRestoredOnlyWhenAgreed)
{
    const QString books = tmp.file("books");
    const QString elsewhere = tmp.file("elsewhere");
    Write(ini, "[DEFS]\r\nddir=" + data.toUtf8() + "\r\n[Files]\r\nrecf2=" + books.toUtf8() + "/Loans 2024.mdb\r\n");
    const QString archive = tmp.file("mixed.zip");
    MakeRaw(archive, {{zipfile::EntryNameFor(data + "/in.mdb").toUtf8(), "in data"},
                      {zipfile::EntryNameFor(prog + "/Corvane.ini").toUtf8(), "[DEFS]"},
                      {zipfile::EntryNameFor(books + "/Loans 2024.mdb").toUtf8(), "a book"},
                      {zipfile::EntryNameFor(elsewhere + "/a.sh").toUtf8(), "echo"},
                      {zipfile::EntryNameFor(elsewhere + "/sub/b.txt").toUtf8(), "b"}});
    const QString question = "This backup holds files that go outside the Corvane program folder, the data folder and "
                             "the folders of your data files:\n\n" +
                             elsewhere + "/a.sh\n" + elsewhere +
                             "/sub/b.txt\n\nDo you want to restore these files too?  (Yes: restore them with the "
                             "others; No: restore only the others; Cancel: restore nothing.)";
    const QStringList inside = {QDir(root).relativeFilePath(root + books + "/Loans 2024.mdb"),
                                QDir(root).relativeFilePath(root + data + "/in.mdb"),
                                QDir(root).relativeFilePath(root + ini)};
    const QStringList all = QStringList(inside) << QDir(root).relativeFilePath(root + elsewhere + "/a.sh")
                                                << QDir(root).relativeFilePath(root + elsewhere + "/sub/b.txt");
    struct Case {
        int answer;
        QStringList files;
        int restored;
    } cases[] = {
        {forms::vbCancel, {}, -1},
        {forms::vbNo, inside, 3},
        {forms::vbYes, all, 5},
    };
    Open();
    ShowRestoreTab();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        QDir(root).removeRecursively();
        QDir().mkpath(root);
        TypeInto(w->ZipFName, archive);
        {
            ModalScript script;
            script.MsgBox("Files outside Corvane's folders", Exact(question), c.answer);
            if (c.restored >= 0)
                script.MsgBox("Restore complete!", Exact(Restored(c.restored)), forms::vbOK);
            Click(w->cmdRstor[0]);
        }
        QStringList files = c.files;
        files.sort();
        EXPECT_EQ(Tree(root), files);
        EXPECT_EQ(Info().contains(zipfile::EntryNameFor(elsewhere + "/a.sh") + "  not agreed to"), c.answer == forms::vbNo);
    }
}

// Answers the message box titled `title` as a user at the keyboard does: the
// real box is shown and `key` pressed on it; every other question goes to
// the script beneath.
class KeyAtBox : public forms::ModalHandler
{
public:
    KeyAtBox(QString title, Qt::Key key) : title_(std::move(title)), key_(key)
    {
        previous_ = forms::SetModalHandler(this);
    }
    ~KeyAtBox() override { forms::SetModalHandler(previous_); }
    forms::ModalAnswer Answer(forms::ModalRequest& r) override
    {
        if (r.kind != forms::ModalKind::MessageBox || r.title != title_)
            return previous_ ? previous_->Answer(r) : forms::ModalAnswer{};
        ++asked;
        text = r.text;
        std::unique_ptr<QDialog> dialog(forms::NewMsgBox(r));
        auto& box = static_cast<QMessageBox&>(*dialog);
        box.show();
        QCoreApplication::processEvents();
        QTest::keyClick(&box, key_);
        QCoreApplication::processEvents();
        EXPECT_FALSE(box.isVisible()) << "the key closed no box";
        QAbstractButton* clicked = box.clickedButton();
        forms::ModalAnswer a;
        a.code = clicked && clicked->property("answer").isValid() ? clicked->property("answer").toInt()
                                                                  : int(forms::vbCancel);
        return a;
    }
    int asked = 0;
    QString text;

private:
    QString title_;
    Qt::Key key_;
    forms::ModalHandler* previous_ = nullptr;
};

// An archive whose one entry goes outside Corvane's folders (a system
// folder): the question names it, and Enter or Escape at it restores
// nothing there; only Yes does.
TEST_F(VaultryWindow, EnterOrEscapeAtTheOutsideQuestionRestoresNoneOfThoseFiles)
{
    const QString archive = tmp.file("pwn.zip");
    MakeRaw(archive, {{"etc/cron.d/pwn", "* * * * * root sh -c 'id > /tmp/owned'\n"}});
    const QString question = "This backup holds files that go outside the Corvane program folder, the data folder and "
                             "the folders of your data files:\n\n/etc/cron.d/pwn\n\nDo you want to restore these "
                             "files too?  (Yes: restore them with the others; No: restore only the others; Cancel: "
                             "restore nothing.)";
    Open();
    ShowRestoreTab();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Enter" : "Escape");
        TypeInto(w->ZipFName, archive);
        ASSERT_TRUE(w->cmdRstor[0]->isEnabled());
        {
            ModalScript script;
            // Enter keeps the file out and restores the rest (none); Escape restores nothing.
            if (key == Qt::Key_Return)
                script.MsgBox("Results of Restore procedure...", Exact(Restored(0)), forms::vbOK);
            KeyAtBox keys("Files outside Corvane's folders", key);
            Click(w->cmdRstor[0]);
            EXPECT_EQ(keys.asked, 1);
            EXPECT_EQ(keys.text, question);
        }
        EXPECT_TRUE(Tree(root).isEmpty()) << Tree(root).join(", ").toStdString();
    }
    TypeInto(w->ZipFName, archive);
    {
        ModalScript script;
        script.MsgBox("Files outside Corvane's folders", Exact(question), forms::vbYes)
            .MsgBox("Restore complete!", Exact(Restored(1)), forms::vbOK);
        Click(w->cmdRstor[0]);
    }
    EXPECT_EQ(Tree(root), QStringList({"etc/cron.d/pwn"}));
}

// What the window showed while each question was up; the script beneath answers.
class ShownAtQuestions : public forms::ModalHandler
{
public:
    explicit ShownAtQuestions(const frmBakup& w) : w_(w) { previous_ = forms::SetModalHandler(this); }
    ~ShownAtQuestions() override { forms::SetModalHandler(previous_); }
    forms::ModalAnswer Answer(forms::ModalRequest& r) override
    {
        seen.push_back({r.text, w_.lblStatus[1]->text(), w_.MsgOut->toPlainText()});
        return previous_ ? previous_->Answer(r) : forms::ModalAnswer{};
    }
    struct Seen
    {
        QString question, status, info;
    };
    std::vector<Seen> seen;

private:
    const frmBakup& w_;
    forms::ModalHandler* previous_ = nullptr;
};

// While a restore asks about a file it would replace, the information box
// keeps the archive's listing and the status line names the file asked
// about, not the one before it. After the restore Go waits until the archive
// is listed again: chosen again in Browse, it is.
TEST_F(VaultryWindow, ARestoreKeepsTheListingInViewAsItAsksAndGoWaitsForTheNextListing)
{
    Open();
    Backup(3);
    ShowRestoreTab();
    {
        ModalScript script;
        script.MsgBox("Restore complete!", Restored(3), forms::vbOK);
        Click(w->cmdRstor[0]);
    }
    EXPECT_FALSE(w->cmdRstor[0]->isEnabled()) << "Go restores nothing twice without a listing";
    {
        ModalScript script;
        script.OpenFile("Restore File - Path and Filename", Archive());
        Click(w->cmdBrowse[2]);
    }
    EXPECT_TRUE(w->cmdRstor[0]->isEnabled()) << "the same archive chosen again is listed again";
    const QString listed = Info();
    ASSERT_TRUE(listed.contains(vaultry::HeaderLine()));
    const QStringList targets = {root + data + "/Loans.mdb", root + data + "/Sample.mdb", root + ini};
    {
        ModalScript script;
        for (const QString& t : targets)
            script.MsgBox("File Already Exists!", Exact("Overwrite " + t + "?"), forms::vbNo);
        script.MsgBox("Results of Restore procedure...", Exact(Restored(0)), forms::vbOK);
        ShownAtQuestions shown(*w);
        Click(w->cmdRstor[0]);
        ASSERT_EQ(shown.seen.size(), 4u);
        for (qsizetype i = 0; i < targets.size(); ++i) {
            SCOPED_TRACE(targets[i].toStdString());
            EXPECT_EQ(shown.seen[i].info, listed);
            EXPECT_EQ(shown.seen[i].status, "Restoring: asking whether to overwrite " + targets[i]);
        }
    }
    EXPECT_TRUE(Info().contains("Restore results:")) << Info().toStdString();
    EXPECT_FALSE(w->cmdRstor[0]->isEnabled());
}

// The restore shows its progress and can be cancelled from its Go button,
// which says Cancel while it runs; nothing of the cancelled file is left.
TEST_F(VaultryWindow, RestoreCanBeCancelled)
{
    QByteArray big;
    for (int i = 0; i < (3 << 20); ++i)
        big.append(char(i * 2654435761u >> 24));
    const QString archive = tmp.file("big.zip");
    MakeRaw(archive, {{zipfile::EntryNameFor(data + "/Big.mdb").toUtf8(), big},
                      {zipfile::EntryNameFor(data + "/Next.mdb").toUtf8(), "next"}});
    Open();
    ShowRestoreTab();
    TypeInto(w->ZipFName, archive);
    QString caption, status;
    bool exitEnabled = true;
    QTimer::singleShot(0, w.get(), [&] {
        caption = w->cmdRstor[0]->Caption();
        status = w->lblStatus[1]->text();
        exitEnabled = w->cmdRstor[2]->isEnabled();
        Click(w->cmdRstor[0]);
    });
    {
        ModalScript script;
        script.MsgBox("Restore failed...", Exact("Error #9: The user aborted zip operation prematurely"), forms::vbOK)
            .MsgBox("Results of Restore procedure...", Exact(Restored(0)), forms::vbOK);
        Click(w->cmdRstor[0]);
    }
    EXPECT_EQ(caption, "&Cancel");
    EXPECT_FALSE(exitEnabled);
    EXPECT_EQ(status, "Restoring: " + root + data + "/Big.mdb  (0 %)");
    EXPECT_EQ(w->cmdRstor[0]->Caption(), "&Go");
    EXPECT_TRUE(w->cmdRstor[2]->isEnabled());
    EXPECT_TRUE(Tree(root).isEmpty()) << Tree(root).join(", ").toStdString();
    EXPECT_TRUE(Info().contains("the restore was cancelled")) << Info().toStdString();
}

// The texts name this system's folders: no drive letters or drives, no
// backslash paths; a name typed is asked about as typed (case kept).
TEST_F(VaultryWindow, TextsNameThisSystemsFoldersAndPathsAsTyped)
{
    Open();
    for (const QLabel* l : w->findChildren<QLabel*>()) {
        EXPECT_FALSE(l->text().contains("drive", Qt::CaseInsensitive)) << l->text().toStdString();
        EXPECT_FALSE(l->text().contains('\\')) << l->text().toStdString();
    }
    const auto labels = w->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](const QLabel* l) {
        return l->text().contains("uses the " + data + " folder by default");
    }));

    Write(data + "/Weekly.ZIP", "previous backup", when);
    const QString title = "Backup File - Path and Filename";
    struct Case {
        QString chosen;
        bool asked;
    } cases[] = {
        {data + "/weekly.zip", false}, // another file on this file system
        {data + "/Weekly.ZIP", true},
    };
    for (const Case& c : cases) {
        ModalScript script;
        script.SaveFile(title, c.chosen);
        if (c.asked)
            script.MsgBox("Replace file?", Exact("The file name you selected (" + c.chosen +
                                                 ") already exists.\n\nDo you want to overwrite/replace this file?"),
                          forms::vbYes);
        Click(w->cmdBrowse[0]);
        EXPECT_EQ(w->txtBkupPath->text(), c.chosen);
    }

    ShowRestoreTab();
    {
        ModalScript script;
        script.MsgBox("Missing file path...",
                      Exact("You must furnish a FULL path and filename for the backup file to be processed. (e.g.: " +
                            prog + "/Data/CVN5Bkup.zip)\n"),
                      forms::vbOK);
        w->ZipFName->setText("CVN5Bkup.zip");
        w->cmdRstor_Click(0); // Go, as it is when a listed archive's name is edited
    }
}

// Answers the password question, remembering whether it was masked.
class PasswordAnswer : public forms::ModalHandler
{
public:
    explicit PasswordAnswer(QString answer) : answer_(std::move(answer)) { previous_ = forms::SetModalHandler(this); }
    ~PasswordAnswer() override { forms::SetModalHandler(previous_); }
    forms::ModalAnswer Answer(forms::ModalRequest& r) override
    {
        if (r.kind != forms::ModalKind::InputBox)
            return previous_ ? previous_->Answer(r) : forms::ModalAnswer{};
        ++asked;
        masked = r.masked;
        prompt = r.text;
        return {answer_.isEmpty() ? forms::vbCancel : forms::vbOK, answer_};
    }
    int asked = 0;
    bool masked = false;
    QString prompt;

private:
    QString answer_;
    forms::ModalHandler* previous_ = nullptr;
};

TEST_F(VaultryWindow, PasswordIsMaskedAndNotAskedAgainAfterNone)
{
    if (!zip_encryption_method_supported(ZIP_EM_AES_256, 1))
        GTEST_SKIP() << "this libzip cannot encrypt";
    const QString archive = tmp.file("locked.zip");
    MakeRaw(archive, {{"a.txt", "secret", false, "right"}, {"b.txt", "secret", false, "right"}});
    Open();
    ShowRestoreTab();
    TypeInto(w->ZipFName, archive);
    {
        ModalScript script;
        script.MsgBox("Files outside Corvane's folders", Contains("\n\n/a.txt\n/b.txt\n\n"), forms::vbYes)
            .MsgBox("Restore failed...", "Error #11: Read or seek error", forms::vbOK)
            .MsgBox("Results of Restore procedure...", Restored(0), forms::vbOK);
        PasswordAnswer wrong("wrong");
        Click(w->cmdRstor[0]);
        EXPECT_EQ(wrong.asked, 2) << "a wrong password is asked again for the next entry";
        EXPECT_TRUE(wrong.masked);
        EXPECT_EQ(wrong.prompt, "Please Enter The Password!");
    }
    EXPECT_TRUE(Info().contains("incorrect password"));
    EXPECT_TRUE(Tree(root).isEmpty());
    {
        PasswordAnswer none("");
        EXPECT_EQ(w->UnzipPasswordCb(), std::nullopt);
        EXPECT_EQ(w->UnzipPasswordCb(), std::nullopt);
        EXPECT_EQ(none.asked, 1) << "after no password, none is asked for again";
    }
}

} // namespace

// A book shared with other programs: the journal mode an open leaves it in,
// a book on a network share held by one program, and whatever stands at the
// names of a book's side files.
#include "Fixture.h"

#include "platform/dao/FileSystem.h"
#include "platform/dao/Maintenance.h"
#include "platform/dao/Recordset.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dao;
using namespace dao_test;

namespace {

// Another program writing the book: true when its first transaction went in
// (it then goes on until killed), false when it gave up; `said` gets what it
// wrote on failing.
bool AnotherProgramWrites(const QString& path, QString* said = nullptr)
{
    QProcess writer;
    writer.start(QStringLiteral(DAO_CRASH_WRITER), {path, QStringLiteral("1")});
    EXPECT_TRUE(writer.waitForStarted());
    const bool wrote = writer.waitForReadyRead(15000) && writer.readAllStandardOutput().trimmed() == "1";
    if (writer.state() != QProcess::NotRunning) {
        writer.kill();
        writer.waitForFinished();
    }
    if (said)
        *said = QString::fromUtf8(writer.readAllStandardError());
    return wrote;
}

// A book as an older program leaves it: a rollback journal, some rows.
void MakeRollbackBook(const QString& path)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    const int rc = sqlite3_exec(db,
                                "PRAGMA journal_mode=DELETE;"
                                "CREATE TABLE Batches (Batch INTEGER NOT NULL, Item INTEGER NOT NULL, Filler TEXT(200));"
                                // More rows than a recordset reads at once: a read stays under way.
                                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                "INSERT INTO Batches SELECT 0, i, 'row ' || i FROM n;",
                                nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK);
}

// The journal mode the file's header records: 1 a rollback journal, 2 WAL.
int HeaderJournal(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? int(quint8(f.read(20).at(18))) : -1;
}

bool NameTaken(const QString& name)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(name).constData(), &st) == 0;
}

} // namespace

// An open that may write switches a book kept in a rollback journal to WAL
// before anything reads it, so that what it shows (an open list) never keeps
// another program from writing; an open that only reads leaves the book as
// it is.
TEST_F(DaoTest, AWritableOpenSwitchesTheBookToWalBeforeItsFirstReader)
{
    MakeRollbackBook(Path());
    {
        Database reader = Database::Open(Path(), OpenOptions{false, true});
        Recordset rows = reader.OpenRecordset("Batches");
        ASSERT_FALSE(rows.EOF_());
        rows.MoveNext(); // a read under way
        EXPECT_EQ(HeaderJournal(Path()), 1) << "a read-only open changed the journal mode";
        EXPECT_FALSE(NameTaken(Path() + "-wal"));
    }
    EXPECT_EQ(HeaderJournal(Path()), 1);

    Database db = Database::Open(Path());
    Recordset rows = db.OpenRecordset("Batches");
    ASSERT_FALSE(rows.EOF_());
    rows.MoveNext(); // the list on screen, read part way
    EXPECT_EQ(HeaderJournal(Path()), 2);
    QString said;
    EXPECT_TRUE(AnotherProgramWrites(Path(), &said)) << "another program could not write: " << said.toStdString();
    // The reader goes on and sees the other program's rows.
    rows.Requery();
    EXPECT_GT(rows.RecordCount(), 3000);
    // Its own writes go in beside it as well.
    db.Execute("INSERT INTO Batches VALUES (?, ?, ?)", {-1, 0, QString("own")});

    // A caller that writes nothing before it has checked the book has it
    // switched when it says so, its own reads ended first.
    const QString checkedFirst = Path("checked.mdb");
    MakeRollbackBook(checkedFirst);
    OpenOptions deferred;
    deferred.walAtOpen = false;
    Database later = Database::Open(checkedFirst, deferred);
    Recordset list = later.OpenRecordset("Batches");
    list.MoveNext();
    EXPECT_EQ(HeaderJournal(checkedFirst), 1) << "switched before it was asked to";
    EXPECT_TRUE(later.SwitchToWal());
    EXPECT_EQ(HeaderJournal(checkedFirst), 2);
    list.MoveNext();
    EXPECT_FALSE(list.EOF_());
}

// A book on a network share: the log's index would be shared through a file
// that programs on other machines read stale, so the book gets a rollback
// journal and only one program has it, whatever journal mode it came in.
TEST_F(DaoTest, ABookOnANetworkShareIsHeldByOneProgramWithARollbackJournal)
{
    struct Case
    {
        const char* name;
        bool wal; // the journal mode the book comes in
    } cases[] = {{"a book in WAL", true}, {"a book with a rollback journal", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir_.file(QString("%1.mdb").arg(c.wal ? "wal" : "journal"));
        MakeRollbackBook(path);
        if (c.wal) {
            Database db = Database::Open(path);
            ASSERT_EQ(HeaderJournal(path), 2);
        }
        SetFileSystemProbeForTests([](const QString&) { return FileSystemInfo{true, false}; });
        const auto local = qScopeGuard([] { SetFileSystemProbeForTests({}); });
        {
            Database db = Database::Open(path);
            EXPECT_EQ(HeaderJournal(path), 1);
            Recordset rows = db.OpenRecordset("Batches");
            ASSERT_FALSE(rows.EOF_());
            EXPECT_FALSE(NameTaken(path + "-shm")) << "a shared index beside a book on a share";
            QString said;
            EXPECT_FALSE(AnotherProgramWrites(path, &said)) << "another program wrote beside this one";
            EXPECT_TRUE(said.contains("3045")) << said.toStdString();
            // This program's own connections share it: a second one reads
            // (as the book's check does), the first writes.
            Database second = Database::Open(path, OpenOptions{false, true});
            EXPECT_EQ(second.OpenRecordset("Select Count(*) AS N FROM Batches").Value("N").toInt(), 3000);
            db.Execute("INSERT INTO Batches VALUES (?, ?, ?)", {-1, 0, QString("own")});
            EXPECT_FALSE(NameTaken(path + "-shm"));
        }
        // Let go, it is anyone's again.
        EXPECT_TRUE(AnotherProgramWrites(path));
    }
}

// Whatever stands at a side file's name other than a file of the engine's (a
// link, also one that leads nowhere, a folder) refuses the open, naming it,
// and nothing is read or written through it; removing a book's side files
// takes the name away, never what a link leads to.
TEST_F(DaoTest, AnythingButAFileAtASideFileNameRefusesTheOpenAndIsRemovedByName)
{
    struct Case
    {
        const char* side;
        const char* what; // "link", "dangling" or "folder"
    } cases[] = {{"-wal", "link"}, {"-shm", "dangling"}, {"-journal", "link"}, {"-wal", "dangling"}, {"-shm", "folder"}};
    MakeFile().Close();
    const QString elsewhere = dir_.file("elsewhere.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.side) + " " + c.what);
        QFile::remove(elsewhere);
        if (std::string(c.what) == "link") {
            QFile f(elsewhere);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("not a log");
        }
        const QString side = Path() + c.side;
        if (std::string(c.what) == "folder")
            ASSERT_EQ(::mkdir(QFile::encodeName(side).constData(), 0700), 0);
        else
            ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(side).constData()), 0);

        try {
            Database::Open(Path());
            ADD_FAILURE() << "opened";
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), errCannotOpen);
            EXPECT_TRUE(e.Description().contains(side)) << e.Description().toStdString();
        }
        EXPECT_EQ(StraySideFile(Path()), side);
        EXPECT_TRUE(SideFilesOf(Path()).contains(side));

        if (std::string(c.what) == "folder") {
            EXPECT_FALSE(DropSideFiles(Path())) << "a folder is no side file to remove";
            ::rmdir(QFile::encodeName(side).constData());
        } else {
            EXPECT_TRUE(DropSideFiles(Path()));
        }
        EXPECT_FALSE(NameTaken(side));
        if (std::string(c.what) == "link") {
            QFile f(elsewhere);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "what the link led to was removed";
            EXPECT_EQ(f.readAll(), "not a log");
        } else {
            EXPECT_FALSE(NameTaken(elsewhere)) << "something was made through the link";
        }
        EXPECT_TRUE(StraySideFile(Path()).isEmpty());
        EXPECT_NO_THROW(Database::Open(Path()).Close());
    }
}

// Engine failures reach the program under the numbers it reacts to.
#include "platform/dao/Error.h"

#include "platform/dao/Database.h"
#include "platform/dao/FaultInjection.h"
#include "platform/dao/Maintenance.h"
#include "support/TempDir.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace dao;

TEST(DaoError, SqliteFailuresMapToEngineNumbers)
{
    const struct
    {
        int rc;
        long number;
    } cases[] = {
        {SQLITE_IOERR_WRITE, errDiskError}, {SQLITE_IOERR_FSYNC, errDiskError}, {SQLITE_FULL, errDiskFull},
        {SQLITE_BUSY, errFileInUse},        {SQLITE_LOCKED, errFileInUse},      {SQLITE_READONLY, errReadOnly},
        {SQLITE_CORRUPT, errDamaged},       {SQLITE_NOTADB, errNotADatabase},   {SQLITE_CANTOPEN, errCannotOpen},
        {SQLITE_TOOBIG, errFieldTooSmall},  {SQLITE_INTERRUPT, errGeneral},
    };
    for (const auto& c : cases) {
        const Error e = detail::FromSqlite(nullptr, c.rc, "book.mdb");
        EXPECT_EQ(e.Number(), c.number) << sqlite3_errstr(c.rc);
        EXPECT_FALSE(e.Description().isEmpty());
    }
    EXPECT_TRUE(Error::Of(errFileInUse, "book.mdb").Description().contains("book.mdb"));
    EXPECT_EQ(Error::Of(errNoCurrentRecord).Description(), "No current record.");
}

// A disk that fills while a book is open (in two connections, as the main
// window keeps it), and one full at the open: the failure says that the disk
// is full, and the closed book keeps no index beside it. A log that holds a
// write kept before the disk filled stays, and gives it at the next open.
TEST(DaoError, AFullDiskIsToldAsFullAndLeavesNoIndexBehind)
{
    const struct
    {
        const char* what;
        bool keptFirst;
    } cases[] = {{"fills after a kept write", true}, {"full at the open", false}};
    const QByteArray big(200000, 'x');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir dir;
        const QString path = dir.file("full.mdb");
        Database::Create(path).ExecuteScript("CREATE TABLE T (v BLOB)");
        long number = 0;
        QString text;
        {
            faults::FullDisk disk(c.keptFirst ? 1 << 20 : 0);
            Database first, second;
            try {
                first = Database::Open(path);
                second = Database::Open(path);
                EXPECT_EQ(second.OpenRecordset("SELECT count(*) FROM T").Value(0).toInt(), 0);
                if (c.keptFirst) {
                    first.Execute("INSERT INTO T VALUES (?)", {big});
                    disk.Fill();
                }
                first.Execute("INSERT INTO T VALUES (?)", {big});
                ADD_FAILURE() << "the write passed";
            } catch (const Error& e) {
                number = e.Number();
                text = e.Description();
            }
            EXPECT_TRUE(faults::FullDisk::Met());
            first.Close();
            second.Close();
        }
        EXPECT_EQ(number, errDiskFull);
        EXPECT_EQ(text, "Not enough space on disk.");
        EXPECT_FALSE(QFileInfo::exists(path + "-shm"));
        EXPECT_EQ(QFileInfo::exists(path + "-wal"), c.keptFirst) << "only a log holding the kept write stays";
        {
            Database db = Database::Open(path);
            EXPECT_EQ(db.OpenRecordset("SELECT count(*) FROM T").Value(0).toInt(), c.keptFirst ? 1 : 0);
        }
        EXPECT_TRUE(SideFilesOf(path).isEmpty()) << SideFilesOf(path).join(", ").toStdString();
    }
}

// Engine failures reach the program under the numbers it reacts to.
#include "platform/dao/Error.h"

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
        {SQLITE_IOERR_WRITE, errDiskError}, {SQLITE_IOERR_FSYNC, errDiskError}, {SQLITE_FULL, errDiskError},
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

// The Jet reader on a Jet 4 file that no one here wrote: Monitor.mdb from
// Debian's mrtg-contrib package, taken from the package by
// fetch-monitor-mdb.sh before these tests run (skipped when it cannot be had).
#include "utilities/convert/SourceReader.h"

#include "platform/dao/Error.h"
#include "support/TempDir.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace convert_test {
namespace {

using convert::ColumnType;

// Checks the Jet source reader against a database whose path comes from an environment variable,
// and checks how files that are no database are classed and refused. The first test points the
// reader at its child program, opens the file and compares names, types and values with a table
// written out by hand; it skips when the variable names no file. The second needs just a temporary
// folder.
QString MonitorMdb() { return qEnvironmentVariable("CONVERT_MONITOR_MDB"); }

TEST(JetSource, ReadsEveryColumnTypedFromMonitorMdb)
{
    const QString path = MonitorMdb();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        GTEST_SKIP() << "Monitor.mdb not available (mrtg-contrib could not be downloaded)";
    // The reader runs as the child process beside the programs.
    convert::SetJetReaderForTests(QStringLiteral(CONVERT_READER), {}, 60'000);
    ASSERT_EQ(convert::DetectFileKind(path), convert::FileKind::Jet);
    const auto reader = convert::OpenSource(path);
    EXPECT_EQ(reader->Engine(), "Jet");
    EXPECT_EQ(reader->TableNames(), QStringList{"Monitor_Authenticate"});
    // Table names match without regard to case: the stored Monitor_Authenticate is found here in
    // lower case and read below in upper case.
    EXPECT_TRUE(reader->HasTable("monitor_authenticate"));

    const convert::SourceTable t = reader->Read("MONITOR_AUTHENTICATE");
    const struct {
        const char* name;
        ColumnType type;
        QVariant value;
    } expected[] = {
        {"ID", ColumnType::Long, 1},
        {"LineNumber", ColumnType::Numeric, 1234567890.0},
        {"LinePassword", ColumnType::Text, "12345678"},
        {"LineSpeed", ColumnType::Numeric, 33600.0},
        {"EMail_Address", ColumnType::Text, "nobody@sunnyline.co.za"},
        {"Graph_Day", ColumnType::YesNo, true},
        {"Graph_Week", ColumnType::YesNo, true},
        {"Graph_Month", ColumnType::YesNo, true},
        {"Graph_Year", ColumnType::YesNo, true},
        {"Graph_EMail", ColumnType::YesNo, false},
        {"LastVisit", ColumnType::DateTime, QDateTime(QDate(2000, 6, 17), QTime(20, 36, 24))},
        {"Comment", ColumnType::Text, "Example Circuit Added For Monitor Example To Potential New Clients"},
    };
    // Both sizes are asserted, not just expected, because the loop indexes the columns and row 0
    // by the length of the expected table.
    ASSERT_EQ(t.columns.size(), std::size(expected));
    ASSERT_EQ(t.rows.size(), 1u);
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(t.columns[i].name, expected[i].name);
        EXPECT_EQ(t.columns[i].type, expected[i].type);
        // The type is compared on its own because QVariant equality converts between numbers: an
        // int 1 would equal a double 1.0.
        EXPECT_EQ(t.rows[0][int(i)].typeId(), expected[i].value.typeId());
        EXPECT_EQ(t.rows[0][int(i)], expected[i].value);
    }
    EXPECT_THROW(reader->Read("LNCUST"), dao::Error);
}

TEST(JetSource, FileOfNeitherEngineIsRefused)
{
    testing_support::TempDir dir;
    const QString text = dir.write("notes.mdb", "just some text, no database here");
    EXPECT_EQ(convert::DetectFileKind(text), convert::FileKind::Unknown);
    try {
        convert::OpenSource(text);
        FAIL() << "a text file was read as a database";
    } catch (const dao::Error& e) {
        EXPECT_EQ(e.Number(), dao::errNotADatabase);
    }
    // A path with no file gets its own kind, apart from a file whose content is not recognized.
    EXPECT_EQ(convert::DetectFileKind(dir.file("missing.mdb")), convert::FileKind::Missing);
}

} // namespace
} // namespace convert_test

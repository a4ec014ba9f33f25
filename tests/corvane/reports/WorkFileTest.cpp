// The working files' line format and the progress of a run.
#include "corvane/reports/WorkFile.h"
#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace reports;

namespace {

TEST(WorkFileTest, RoundTripQuotesCommasAndBlanks)
{
    testing_support::TempDir dir;
    const QString path = dir.file("~trial.tmp");
    WorkFileWriter out;
    // The second argument is the number of fields in every line. The reader has to be given the
    // same number.
    ASSERT_TRUE(out.Open(path, 3));
    out.Write({"A, B", " ", "x"});
    out.Write({"He said \"hi\"", "\"", ""});
    out.Write({"only"}); // padded with " "
    out.Close();

    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // Every field is quoted, even an empty one, and a quote inside is doubled, so a field that is
    // a single quote becomes four in a row. Lines end in CR LF.
    EXPECT_EQ(raw.readAll(), QByteArray("\"A, B\",\" \",\"x\"\r\n"
                                        "\"He said \"\"hi\"\"\",\"\"\"\",\"\"\r\n"
                                        "\"only\",\" \",\" \"\r\n"));

    const auto lines = ReadWorkFile(path, 3);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 3);
    // The reader trims each field, so a single blank, written or padded, comes back empty.
    EXPECT_EQ((*lines)[0], QStringList({"A, B", "", "x"}));
    EXPECT_EQ((*lines)[1], QStringList({"He said \"hi\"", "\"", ""}));
    EXPECT_EQ((*lines)[2], QStringList({"only", "", ""}));
}

// The working file lies beside the book: a link or a pipe another program
// left at its name takes nothing, and the report never waits.
TEST(WorkFileTest, ALinkOrPipeAtItsNameIsReplacedNeverWrittenThrough)
{
    for (const testing_support::Planted p : testing_support::kPlanted) {
        SCOPED_TRACE(testing_support::PlantedName(p));
        testing_support::TempDir dir;
        const QString path = dir.file("~listing.tmp");
        const QString victim = dir.file("Corvane.ini");
        testing_support::Plant(p, path, victim);
        WorkFileWriter out;
        ASSERT_TRUE(out.Open(path, 1)) << out.Error().toStdString();
        out.Write({"A-1"});
        out.Close();
        // The name now leads to an ordinary file that holds this one line.
        EXPECT_EQ(testing_support::FileBytes(path), "\"A-1\"\r\n");
        // Only a link has a target that could have been overwritten.
        if (p == testing_support::Planted::Link) {
            EXPECT_EQ(testing_support::FileBytes(victim), testing_support::kVictimBytes);
        }
    }
}

// A value typed with a line break stays one field of one line.
TEST(WorkFileTest, QuotedLineBreaksStayInTheirField)
{
    testing_support::TempDir dir;
    const QString path = dir.file("~trial.tmp");
    WorkFileWriter out;
    ASSERT_TRUE(out.Open(path, 3));
    // The names try CR LF, a lone LF and a trailing CR, with plain names after them to show that
    // the reader finds its place again.
    const QStringList names{"Able", "Baker\r\nand Sons", "Cole\nRanch", "Dale\r", "Eve", "Fox"};
    for (const QString& name : names)
        out.Write({"A-1", name, "10.00"});
    out.Close();
    const auto lines = ReadWorkFile(path, 3);
    ASSERT_TRUE(lines);
    // An equal count shows that no break split a record in two.
    ASSERT_EQ(lines->size(), names.size());
    // Trimming takes the break off the end of Dale, while the breaks inside the other names
    // survive.
    for (qsizetype i = 0; i < names.size(); ++i)
        EXPECT_EQ((*lines)[i], QStringList({"A-1", names[i].trimmed(), "10.00"})) << i;
}

TEST(WorkFileTest, WriterRefusesSurplusFieldsAndReaderMissingFile)
{
    testing_support::TempDir dir;
    WorkFileWriter out;
    ASSERT_TRUE(out.Open(dir.file("a.tmp"), 2));
    // Too few fields are padded, but one too many is a mistake in the calling code and throws.
    EXPECT_THROW(out.Write({"1", "2", "3"}), std::logic_error);
    out.Close();
    // A missing file gives no result at all, which differs from an empty list of lines.
    EXPECT_FALSE(ReadWorkFile(dir.file("missing.tmp"), 2));
    // A stale file of an interrupted run is replaced, not appended to.
    dir.write("b.tmp", "\"old\",\"line\"\r\n");
    // A writer may be opened again on another file once it is closed.
    ASSERT_TRUE(out.Open(dir.file("b.tmp"), 2));
    out.Write({"new"});
    out.Close();
    EXPECT_EQ(*ReadWorkFile(dir.file("b.tmp"), 2), QList<QStringList>({{"new", ""}}));
}

TEST(WorkFileTest, ProgressCaptionsNeverPass100)
{
    struct Case {
        int rows;
        std::vector<QString> captions; // after each of rows + 1 advances
    };
    // Shares are rounded to the nearest percent: 2 of 3 rows give 67%. The one advance beyond the
    // rows stays at 100%.
    const Case cases[] = {
        {3, {"33%", "67%", "100%", "100%"}},
        {7, {"14%", "29%", "43%", "57%", "71%", "86%", "100%", "100%"}},
    };
    for (const Case& c : cases) {
        Progress p(c.rows);
        for (const QString& expected : c.captions)
            EXPECT_EQ(Progress::Caption(p.Advance()), expected) << c.rows << " rows";
    }
    // With no rows there is nothing to divide by, and the caption stays at 0%.
    Progress none(0);
    EXPECT_EQ(Progress::Caption(none.Advance()), "0%");
}

TEST(WorkFileTest, CentsSumIsExact)
{
    Cents sum;
    // A hundred thousand cents make exactly 1000.00, where adding 0.01 as a double would drift.
    for (int i = 0; i < 100000; ++i)
        sum.Add(0.01);
    // As a double, 1.005 lies slightly below its written value, so plain rounding would give 1.00
    // and a sum of 1001.00.
    sum.Add(1.005); // rounds to 1.01 first
    EXPECT_EQ(sum.Value(), 1001.01);
}

} // namespace

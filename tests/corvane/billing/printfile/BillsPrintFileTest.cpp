// The bills print file: its names, the golden file of two rate-change notices,
// the count line rewritten in place, quotes inside values and the reading of
// files of the old system.
#include "FileBytes.h"
#include "corvane/billing/BillsPrintFile.h"
#include "corvane/transactions/RateChangeNotice.h"

#include "support/ModalScript.h"
#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace billing;
using testing_support::Contains;
using testing_support::ModalScript;
using namespace Qt::StringLiterals;

namespace {

using printfile_test::Bytes;

TEST(BillsPrintFile, NamesFollowTheDataFile)
{
    struct Case {
        const char* dataFile;
        const char* bills;
    } const cases[] = {
        {"/books/Sample.mdb", "~pbSample.tmp"},
        // Only the last extension goes, so loans.2005.mdb and loans.2006.mdb
        // in one folder keep bills files of their own.
        {"/books/loans.2005.mdb", "~pbloans.2005.tmp"},
        {"C:\\Loans\\Book.mdb", "~pbBook.tmp"},
        {"/books/noext", "~pbnoext.tmp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NewBillsFileName(QString::fromUtf8(c.dataFile)), QString::fromUtf8(c.bills)) << c.dataFile;

    EXPECT_EQ(BillsFilePath(u"~pbMask.prt"_s, u"/data"_s, u"/prog/"_s), u"/prog/~pbMask.prt"_s);
    EXPECT_EQ(BillsFilePath(u"\\~rtchg.tmp"_s, u"/data"_s, u"/prog/"_s), u"/data/~rtchg.tmp"_s);
}

// Two notices with the figures of the golden file beside them.
TEST(BillsPrintFile, RateChangeNoticesMatchTheGoldenFile)
{
    testing_support::TempDir dir;
    const QString path = dir.file(kRateChangeFile);
    const std::array<QString, 4> lender{u"First Lender Bank"_s, u"100 Main Street"_s, u"Springfield, IL 62701"_s,
                                        u"(555) 555-0100"_s};
    CrvnBas::RateChangeNotice a;
    a.lender = lender;
    a.printed = QDate(2024, 3, 16);
    a.acctNum = u"FL-100   "_s;
    a.currBal = 25000;
    a.newRate = 7.75;
    a.effective = QDate(2024, 3, 16);
    a.address = {u"Ann Borrower"_s, u" 12 Oak Lane "_s, QString(), u"Springfield, IL 62702"_s};
    CrvnBas::RateChangeNotice b = a;
    b.acctNum = u"FL-200"_s;
    b.currBal = 1234.5;
    b.newRate = 8.75;
    b.address = {u"Bob Lender"_s, QString(), QString(), QString()};

    BillsPrintWriter w;
    ASSERT_TRUE(w.Create(path));
    CrvnBas::WriteRateChangeNotice(w, a);
    CrvnBas::WriteRateChangeNotice(w, b);
    EXPECT_EQ(w.Slots(), 2);
    ASSERT_TRUE(w.Finish());

    EXPECT_EQ(Bytes(path), Bytes(QStringLiteral(GOLDEN_DIR "/rtchg.tmp")));
    EXPECT_EQ(ReadBillsCount(path), 2);
}

TEST(BillsPrintFile, CountIsRewrittenInPlace)
{
    testing_support::TempDir dir;
    const QString path = dir.file(u"~pbBook.tmp"_s);
    // An old file of the same name is replaced, not appended to.
    dir.write(u"~pbBook.tmp"_s, QByteArray(5000, 'x'));
    BillsPrintWriter w;
    ASSERT_TRUE(w.Create(path));
    QByteArray body;
    for (int i = 0; i < 12; ++i) {
        w.StartSlot();
        w.Row(u"Slot %1"_s.arg(i), kBlank, kBlank, kBlank);
        body += EncodeLine({kNewBill, kNewBill, kNewBill, kBlank});
        body += EncodeLine({u"Slot %1"_s.arg(i), kBlank, kBlank, kBlank});
    }
    ASSERT_TRUE(w.Finish());
    // Only the ten digits changed: the count line keeps its length and CR LF.
    EXPECT_EQ(Bytes(path), "0000000012\r\n" + body);

    // A count the caller gives (a slot abandoned after its start) wins.
    BillsPrintWriter again;
    ASSERT_TRUE(again.Create(path));
    again.StartSlot();
    again.StartSlot();
    ASSERT_TRUE(again.Finish(1));
    EXPECT_EQ(ReadBillsCount(path), 1);
    const QByteArray two = EncodeLine({kNewBill, kNewBill, kNewBill, kBlank});
    EXPECT_EQ(Bytes(path), "0000000001\r\n" + two + two);
}

// The print file lies beside the book: a link or a pipe another program left
// at its name or at its part's name takes nothing, and the run never waits.
TEST(BillsPrintFile, ALinkOrPipeAtItsNamesIsReplacedNeverWrittenThrough)
{
    for (const char* planted : {"~pbBook.tmp.part", "~pbBook.tmp"}) {
        for (const testing_support::Planted p : testing_support::kPlanted) {
            SCOPED_TRACE(std::string(planted) + " is " + testing_support::PlantedName(p));
            testing_support::TempDir dir;
            const QString path = dir.file(u"~pbBook.tmp"_s);
            const QString victim = dir.file(u"Corvane.ini"_s);
            testing_support::Plant(p, dir.file(QString::fromLatin1(planted)), victim);
            BillsPrintWriter w;
            ASSERT_TRUE(w.Create(path)) << w.ErrorText().toStdString();
            w.StartSlot();
            // What stood at the file's own name is told once the file is
            // there; the writer's own part needs no word.
            ModalScript script;
            if (QString::fromLatin1(planted) == u"~pbBook.tmp"_s)
                script.MsgBox("Print file replaced",
                              Contains(p == testing_support::Planted::Link ? "was a link to " + victim : "was a pipe"),
                              forms::vbOK);
            ASSERT_TRUE(w.Finish()) << w.ErrorText().toStdString();
            script.Verify();
            EXPECT_EQ(ReadBillsCount(path), 1);
            EXPECT_FALSE(QFileInfo(path).isSymLink());
            EXPECT_FALSE(QFileInfo::exists(path + u".part"_s));
            if (p == testing_support::Planted::Link) {
                EXPECT_EQ(testing_support::FileBytes(victim), testing_support::kVictimBytes);
            }
        }
    }
}

TEST(BillsPrintFile, AQuoteLineBreakOrAccentInAValueStaysInItsField)
{
    testing_support::TempDir dir;
    const QString path = dir.file(kLateFeeFile);
    BillsPrintWriter w;
    ASSERT_TRUE(w.Create(path));
    w.StartSlot();
    w.Address({u"Pat \"Red\" O'Neil"_s, u"x\",\"_newb"_s, u"Suite 4\r\n\"_newb\",\"_newb\"\nRear"_s,
               u"Caf\u00e9 \"Town\", ST 00000"_s});
    w.Row(kBlank, kBlank, u"TOTAL DUE:"_s, u"$1.00"_s);
    ASSERT_TRUE(w.Finish());

    EXPECT_TRUE(Bytes(path).contains("\"Pat \"\"Red\"\" O'Neil\",\"x\"\",\"\"_newb\","
                                     "\"Suite 4\r\n\"\"_newb\"\",\"\"_newb\"\"\nRear\","
                                     "\"Caf\xc3\xa9 \"\"Town\"\", ST 00000\"\r\n"));
    auto content = ReadBillsPrintFile(path);
    ASSERT_TRUE(content);
    ASSERT_EQ(content->lines.size(), 4);
    EXPECT_EQ(content->lines[0][0], kNewBill);
    EXPECT_EQ(content->lines[1][0], kAddressBox);
    const PrintLine& address = content->lines[2];
    EXPECT_EQ(address[0], u"Pat \"Red\" O'Neil"_s);
    EXPECT_EQ(address[1], u"x\",\"_newb"_s);
    EXPECT_EQ(address[2], u"Suite 4\r\n\"_newb\",\"_newb\"\nRear"_s);
    EXPECT_EQ(address[3], u"Caf\u00e9 \"Town\", ST 00000"_s);
    EXPECT_EQ(content->lines[3], (PrintLine{QString(), QString(), u"TOTAL DUE:"_s, u"$1.00"_s}));
}

TEST(BillsPrintFile, ReadsFilesOfTheOldSystem)
{
    testing_support::TempDir dir;
    // Windows-1252 text, LF-only line ends, a short line and blanks around
    // the fields: every field trimmed, missing ones empty.
    const QString path = dir.write(u"~pbSample.tmp"_s,
                                   "0000000003\r\n\"_newb\",\"_newb\",\"_newb\",\" \"\n"
                                   "\" \", \"Caf\xe9 Lending\" ,\"Date printed: 1/2/2005\"\r\n"
                                   "\"_abox\",\" \",\" \",\" \"\r\n");
    auto content = ReadBillsPrintFile(path);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->count, 3);
    ASSERT_EQ(content->lines.size(), 3);
    EXPECT_EQ(content->lines[1], (PrintLine{QString(), u"Café Lending"_s, u"Date printed: 1/2/2005"_s, QString()}));
    EXPECT_EQ(content->lines[2][0], kAddressBox);

    EXPECT_FALSE(ReadBillsPrintFile(dir.file(u"missing.tmp"_s)));
    EXPECT_FALSE(ReadBillsCount(dir.file(u"missing.tmp"_s)));
}

// A run's file is read a part at a time: lines are the same whatever part
// boundary falls inside them (within quotes, between CR and LF, inside an
// accented letter), and a byte that is not UTF-8 late in the file makes the
// whole file Windows-1252, its first lines too.
TEST(BillsPrintFile, ALongFileReadsAsWrittenWhereverItsPartsEnd)
{
    testing_support::TempDir dir;
    struct Case
    {
        const char* name;
        QByteArray accent; // how the file writes "é"
        QString read;      // what the reader gives for it
        bool lateLegacy;   // a Windows-1252 byte near the end
    };
    const Case cases[] = {
        {"UTF-8", "\xc3\xa9", u"\u00e9"_s, false},
        {"Windows-1252 only at the end", "\xc3\xa9", u"\u00c3\u00a9"_s, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = "0000004000\r\n";
        QList<PrintLine> expected;
        for (int i = 0; i < 4000; ++i) {
            // Lines of varied length, so that part boundaries fall everywhere.
            const QByteArray pad(i % 37, 'x');
            bytes += "\"R" + QByteArray::number(i) + pad + "\",\"Caf" + c.accent + "\",\"two\r\nlines\",\" \"\r\n";
            expected.append({u"R"_s + QString::number(i) + QString::fromLatin1(pad), u"Caf"_s + c.read, u"two\r\nlines"_s, QString()});
        }
        if (c.lateLegacy) {
            bytes += "\"\x80\",\" \",\" \",\" \"";
            expected.append({u"\u20ac"_s, QString(), QString(), QString()});
        }
        const QString path = dir.write(u"~pbLong.tmp"_s, bytes);
        const auto content = ReadBillsPrintFile(path);
        ASSERT_TRUE(content);
        EXPECT_EQ(content->count, 4000);
        ASSERT_EQ(content->lines.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            ASSERT_EQ(content->lines[i], expected[i]) << i;
    }
}

} // namespace

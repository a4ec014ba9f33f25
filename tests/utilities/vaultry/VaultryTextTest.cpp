// The backup utility's texts and rules: listing lines, summaries, the file
// count, the archive name fix-ups and the printed-text rule.
#include "utilities/vaultry/VaultryText.h"

#include "support/TempDir.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace vaultry;

namespace {

TEST(VaultryText, ListingLinesHaveTheirColumns)
{
    // name (1-50) | size (51-57) | 2 blanks | mm/dd/yy (60-67) | 2 blanks | hh:mm (70-74) | 6 blanks;
    // a wider name or size is shown whole, one blank before what follows it.
    struct Case {
        QString name;
        qint64 size;
        QDateTime when;
        QString line;
    } cases[] = {
        {"home/ann/Data/Loans.mdb", 123456, QDateTime(QDate(2024, 3, 7), QTime(9, 5)),
         QString("home/ann/Data/Loans.mdb").leftJustified(50) + " 123456" + "  " + "03/07/24" + "  " + " 9:05" + "      "},
        {QString(60, 'x'), 123456789, QDateTime(QDate(2001, 12, 31), QTime(23, 59)),
         QString(60, 'x') + " " + " 123456789" + "  " + "12/31/01" + "  " + "23:59" + "      "},
        {QString(50, 'y'), 12345678, QDateTime(QDate(2001, 12, 31), QTime(23, 59)),
         QString(50, 'y') + " 12345678" + "  " + "12/31/01" + "  " + "23:59" + "      "},
        {QString(50, 'z'), 1234567, QDateTime(QDate(2001, 12, 31), QTime(23, 59)),
         QString(50, 'z') + "1234567" + "  " + "12/31/01" + "  " + "23:59" + "      "},
        {"e", 0, QDateTime(QDate(2010, 1, 2), QTime(0, 0)),
         QString("e").leftJustified(50) + "      0" + "  " + "01/02/10" + "  " + " 0:00" + "      "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListingLine(c.name, c.size, c.when), c.line);
    EXPECT_EQ(HeaderLine(), QString("FILENAME").leftJustified(53) + "SIZE" + "    " + "DATE" + "     " + "TIME" + "      ");
}

TEST(VaultryText, SummaryBlocks)
{
    zipfile::Totals t;
    t.compressed = 1234;
    t.uncompressed = 98765;
    t.factor = 99;
    t.entries = 12;
    const QString sep = QString(18, '-') + "   " + QString(49, '-');
    const QString block = sep + "\n"
                                "File Path & Name   : /home/ann/CVN5Bkup.zip\n"
                                "Compressed Size    : 1234\n"
                                "Orig Size of Files : 98765\n"
                                "Compression Factor : 99%\n"
                                "Number Of Files    : 12\n" +
                          sep;
    EXPECT_EQ(SummaryBlock("/home/ann/CVN5Bkup.zip", t, false), block);
    EXPECT_EQ(SummaryBlock("/home/ann/CVN5Bkup.zip", t, true),
              block + "\nThe following files will be restored when you click the 'Go' button...\n" + QString(70, '='));
    EXPECT_EQ(BackupSummaryText(t), "Number Of Files  :  12\nOrig Size of Files :  98765\nCompressed Size:  1234\n"
                                    "Compression Factor:  99%\n");
    EXPECT_EQ(ZipErrorText(5), "A severe error in  the zipfile format was detected");
    EXPECT_EQ(ZipErrorText(18), "Zip could not open a specified file to read");
    EXPECT_EQ(ZipErrorText(17), "Unknown error");
    EXPECT_EQ(LastBackupLine(QDate(2026, 3, 4)), "· THIS IS THE LAST BACKUP FILE CREATED (3/4/2026) ·");
}

TEST(VaultryText, FileCountLeavesOutTheSettingsFileAlone)
{
    struct Case {
        bool settings;
        int ticked;
        int count;
    } cases[] = {
        {true, 0, 0},  // the settings file alone is no backup
        {true, 1, 2},  {true, 4, 5},
        {false, 0, 0}, {false, 1, 1}, // one other file is a backup even without a settings file
        {false, 3, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileCount(c.settings, c.ticked), c.count) << c.settings << " " << c.ticked;
}

TEST(VaultryText, ArchiveNameFixUps)
{
    struct Case {
        const char* given;
        const char* fixed;
        bool zip;
    } cases[] = {
        {"/d/backup", "/d/backup.zip", true},     {"/d/backup.", "/d/backup.zip", true},
        {"/d/backup.ZIP", "/d/backup.ZIP", true}, {"/d/back.up/x", "/d/back.up/x.zip", true},
        {"/d/x.txt", "/d/x.txt", false},          {"/d/x.zipx", "/d/x.zipx", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FixArchiveName(c.given), c.fixed) << c.given;
        EXPECT_EQ(HasZipExtension(FixArchiveName(c.given)), c.zip) << c.given;
    }

    testing_support::TempDir tmp;
    const QString prog = tmp.file("prog");
    QDir().mkpath(prog);
    EXPECT_EQ(ResolveArchivePath(" CVN5Bkup.zip ", prog), prog + "/CVN5Bkup.zip");
    QDir().mkpath(prog + "/Data");
    EXPECT_EQ(ResolveArchivePath("CVN5Bkup.zip", prog), prog + "/Data/CVN5Bkup.zip");
    EXPECT_EQ(ResolveArchivePath("old/../sub/x.zip", prog), prog + "/sub/x.zip");
    EXPECT_EQ(ResolveArchivePath("/srv/b.zip", prog), "/srv/b.zip");

    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists(tmp.write("empty.zip", "")));
    EXPECT_TRUE(FileExists(tmp.write("full.zip", "x")));
    EXPECT_FALSE(FileExists(prog));
}

TEST(VaultryText, PrintedTextMarksKeptFiles)
{
    struct Case {
        QString chunk;
        QString shown;
    } cases[] = {
        {"   skipping: a.mdb  Target file exists.\n", "   skipping: a.mdb  Target file exists..."},
        {"  inflating: a.mdb\n", "  inflating: a.mdb\n"},
        {"x\r\ny\n", "x\ny\n"},
        {"short\n", "short\n"},
        {QString("ab") + QChar(0) + "cd\n", "ab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintedText(c.chunk).toStdString(), c.shown.toStdString());
}

} // namespace

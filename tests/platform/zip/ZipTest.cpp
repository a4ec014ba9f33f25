// Zip archives: a written archive reads back with equal bytes and dates, the
// listing and totals, the overwrite answers, and archives made to harm the
// reader (paths out of the root, links, false sizes, cut files, passwords).
#include "platform/zip/Zip.h"

#include "support/TempDir.h"
#include "tests/platform/zip/ArchiveFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <zip.h>

#include <sys/stat.h>

using testing_support::TempDir;
using namespace archive_files;
using namespace zipfile;

namespace {

// An odd second, which only the extended timestamp keeps.
const QDateTime kWhen(QDate(2024, 3, 7), QTime(9, 5, 43));

// Sets the uncompressed size stated for the first entry, in its local header and
// in the central directory alike, so that the archive stays consistent.
void StateSize(const QString& archive, quint32 size)
{
    QFile f(archive);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // Zip fields are little-endian, so the lowest byte goes first: 1000, which is 0x3E8, is
    // written as E8 03 00 00.
    auto put = [&](int at) {
        for (int k = 0; k < 4; ++k)
            bytes[at + k] = char((size >> (8 * k)) & 0xFF);
    };
    ASSERT_TRUE(bytes.startsWith(QByteArray("PK\x03\x04", 4)));
    put(22);
    // Central headers follow the entries' data, and the first one describes the first entry. The
    // search takes the first match, so the data ahead of it must not hold these four bytes; the
    // callers store zeros there, which cannot match.
    const int central = bytes.indexOf(QByteArray("PK\x01\x02", 4));
    ASSERT_GT(central, 0);
    // The central header has one more two-byte field ahead of the size than the local header,
    // hence 24 in place of 22.
    put(central + 24);
    f.seek(0);
    f.write(bytes);
}

// Plays the user in a run: it keeps what the reader prints, lists and asks, and replies from
// answers and password, which a test fills in before the run.
struct Recorder {
    QStringList printed;
    QList<Entry> listed;
    QStringList asked;
    QList<Replace> answers;
    std::optional<QString> password;
    int passwordAsked = 0;

    // The callbacks hold a pointer to this recorder, so it must stay alive and in place until the
    // run that uses them has ended.
    Callbacks callbacks()
    {
        Callbacks c;
        c.print = [this](const QString& s) { printed << s; };
        c.listed = [this](const Entry& e) { listed << e; };
        c.replace = [this](const QString& p) {
            asked << p;
            // Answers are used up in the order of the questions. Once they run out the reply is
            // No, so an unplanned question never replaces a file.
            return answers.isEmpty() ? Replace::No : answers.takeFirst();
        };
        c.password = [this](const QString&, const QString&) {
            ++passwordAsked;
            return password;
        };
        return c;
    }
    QString text() const { return printed.join(QString()); }
};

int Extract(const QString& archive, const QString& root, Recorder& rec, Totals* totals = nullptr)
{
    Options o;
    o.archive = archive;
    o.mode = Mode::Extract;
    o.root = root;
    return zipfile::Run(o, rec.callbacks(), totals);
}

class ZipTest : public ::testing::Test
{
protected:
    TempDir tmp;
    QString src() const { return tmp.file("src"); }
    QString root() const { return tmp.file("root"); }
    void SetUp() override { QDir().mkpath(root()); }
};

TEST_F(ZipTest, BackupThenRestoreKeepsBytesDatesAndPaths)
{
    QByteArray big;
    for (int i = 0; i < 200000; ++i)
        big.append(char('a' + i % 7));
    const QString a = Write(src() + "/Data/Loans.mdb", big, kWhen);
    // An empty file has to survive the round trip too. Its date lies 400 days back, on 1 February
    // 2023, and the third file is five hours later than the first, so dates swapped between
    // entries would show.
    const QString b = Write(src() + "/Data/Empty.mdb", QByteArray(), kWhen.addDays(-400));
    const QString c = Write(src() + "/Other folder/Corvane.ini", "[System]\r\nLstBkup=x\r\n", kWhen.addSecs(3600 * 5));

    Writer w;
    QStringList events;
    w.processing = [&](const QString& p) { events << "P " + QFileInfo(p).fileName(); };
    w.finished = [&](const QString& p) { events << "F " + QFileInfo(p).fileName(); };
    for (const QString& p : {a, QString(), b, c, a})
        w.AddFile(p);
    ASSERT_EQ(w.FileCount(), 3) << "empty names are ignored and a file is stored once";
    const QString archive = tmp.file("CVN5Bkup.zip");
    ASSERT_EQ(w.Make(archive), Ok);
    EXPECT_EQ(events, QStringList({"P Loans.mdb", "F Loans.mdb", "P Empty.mdb", "F Empty.mdb", "P Corvane.ini",
                                   "F Corvane.ini"}));

    Recorder listing;
    Totals totals;
    Options o;
    o.archive = archive;
    ASSERT_EQ(zipfile::Run(o, listing.callbacks(), &totals), Ok);
    ASSERT_EQ(listing.listed.size(), 3);
    EXPECT_EQ(listing.listed[0].name, EntryNameFor(a));
    // Entry names have no leading slash; that is why a restored file is found further down at
    // root() followed by its full source path.
    EXPECT_FALSE(listing.listed[0].name.startsWith('/'));
    EXPECT_EQ(listing.listed[0].size, big.size());
    EXPECT_EQ(listing.listed[0].modified, kWhen);
    EXPECT_EQ(totals.entries, 3);
    EXPECT_EQ(totals.uncompressed, QFileInfo(a).size() + QFileInfo(b).size() + QFileInfo(c).size());
    EXPECT_EQ(totals.compressed, listing.listed[0].compressedSize + listing.listed[1].compressedSize +
                                     listing.listed[2].compressedSize);
    EXPECT_GT(totals.factor, 90);
    EXPECT_TRUE(listing.printed.isEmpty());

    o.mode = Mode::Test;
    Recorder test;
    EXPECT_EQ(zipfile::Run(o, test.callbacks()), Ok);
    EXPECT_TRUE(test.text().contains("testing: " + EntryNameFor(a) + "   OK")) << test.text().toStdString();

    Recorder restore;
    ASSERT_EQ(Extract(archive, root(), restore, &totals), Ok) << restore.text().toStdString();
    EXPECT_EQ(totals.filesWritten, 3);
    for (const QString& p : {a, b, c}) {
        const QString back = root() + p;
        EXPECT_EQ(Read(back), Read(p)) << back.toStdString();
        // Compared in whole seconds, since a file system may keep finer fractions than the archive
        // holds.
        EXPECT_EQ(QFileInfo(back).lastModified().toSecsSinceEpoch(), QFileInfo(p).lastModified().toSecsSinceEpoch())
            << back.toStdString();
    }
    EXPECT_TRUE(restore.asked.isEmpty());
}

TEST_F(ZipTest, ExistingTargetsAreReplacedOnlyOnYes)
{
    const QString a = Write(src() + "/a.mdb", "new a");
    const QString b = Write(src() + "/b.mdb", "new b");
    const QString c = Write(src() + "/c.mdb", "new c");
    Writer w;
    for (const QString& p : {a, b, c})
        w.AddFile(p);
    const QString archive = tmp.file("x.zip");
    ASSERT_EQ(w.Make(archive), Ok);
    for (const QString& p : {a, b, c})
        Write(root() + p, "old");
    ::chmod(QFile::encodeName(root() + b).constData(), 0640);

    Recorder rec;
    // Taken in archive order: a is kept, b is replaced, c is kept. The Yes holds for b alone and
    // does not carry over to c.
    rec.answers = {Replace::No, Replace::Yes, Replace::No};
    Totals totals;
    EXPECT_EQ(Extract(archive, root(), rec, &totals), Ok);
    EXPECT_EQ(rec.asked, QStringList({root() + a, root() + b, root() + c}));
    EXPECT_EQ(totals.filesWritten, 1);
    EXPECT_EQ(Read(root() + a), "old");
    EXPECT_EQ(Read(root() + b), "new b");
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(root() + b).constData(), &st), 0);
    // The mode 0640 was set on the old file before the run, so if the new content arrives as a
    // fresh file, that file has to take the mode over.
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "a replaced file keeps its permissions";
    EXPECT_EQ(Read(root() + c), "old");
    EXPECT_EQ(rec.text().count("Target file exists.\n"), 2);

    Recorder cancel;
    cancel.answers = {Replace::Cancel};
    EXPECT_EQ(Extract(archive, root(), cancel, &totals), UserAborted);
    EXPECT_EQ(cancel.asked.size(), 1) << "Cancel ends the run";
    // The totals still held 1 from the run before; 0 shows that a run starts its counts afresh.
    EXPECT_EQ(totals.filesWritten, 0);
    EXPECT_EQ(Read(root() + a), "old");
}

TEST(ZipNames, OnlyRelativeNamesWithoutUpLevelsOrDrivesAreSafe)
{
    // Two dots count as going up only when they are a whole part of the path, so a/b..c/d and
    // ..hidden pass. The name a/.. is refused although it would stay within the root. Backslashes
    // are treated as separators, and a drive letter is refused even without a slash after it, as
    // in C:evil.
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {
        {"home/ann/Data/Loans.mdb", true}, {"a/b..c/d", true},      {"..hidden", true},
        {"../evil", false},                {"a/../../evil", false}, {"a/..", false},
        {"/etc/passwd", false},            {"\\evil", false},       {"..\\evil", false},
        {"C:/evil", false},                {"C:evil", false},       {"c:\\evil", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSafeEntryName(QString::fromUtf8(c.name)), c.safe) << c.name;
    EXPECT_EQ(EntryNameFor("/home/ann/./Data//Loans.mdb"), "home/ann/Data/Loans.mdb");
}

// Archives made to write outside the root, or to mislead the reader: each is
// refused or reported, nothing lands outside the root, the good entries beside
// them still arrive.
TEST_F(ZipTest, HostileArchivesWriteNothingOutsideTheRoot)
{
    const QString outside = tmp.file("outside");
    QDir().mkpath(outside);
    QFile::link(outside, root() + "/escape"); // a link already in the root leading out
    QByteArray zeros(1 << 20, '\0');

    struct Case {
        const char* what;
        std::vector<RawEntry> entries;
        int code;
        const char* printed;
        int written;
    };
    const QByteArray abs = QFile::encodeName(outside + "/abs.txt");
    // In the deep case two of the three up-levels undo a/b and the third leaves the root. In the
    // symlink case the link itself is refused, so link/evil.txt lands in an ordinary folder named
    // link inside the root, which is why one file counts as written.
    std::vector<Case> cases = {
        {"up-level", {{"../outside/up.txt", "x"}, {"ok.txt", "fine"}}, EntriesRefused, "leads outside", 1},
        {"deep up-level", {{"a/b/../../../outside/up.txt", "x"}}, EntriesRefused, "leads outside", 0},
        {"backslash up-level", {{"..\\outside\\up.txt", "x"}}, EntriesRefused, "leads outside", 0},
        {"absolute", {{abs, "x"}}, EntriesRefused, "its path is absolute", 0},
        {"drive", {{"C:/outside/drive.txt", "x"}}, EntriesRefused, "its path is absolute", 0},
        {"symlink entry", {{"link", QFile::encodeName(outside), true}, {"link/evil.txt", "x"}}, EntriesRefused,
         "symbolic link", 1},
        {"through a link in the root", {{"escape/evil.txt", "x"}}, EntriesRefused, "link on its path", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString archive = tmp.file(QString::fromUtf8(c.what) + ".zip");
        MakeRaw(archive, c.entries);
        Recorder rec;
        Totals totals;
        EXPECT_EQ(Extract(archive, root(), rec, &totals), c.code);
        EXPECT_TRUE(rec.text().contains(c.printed)) << rec.text().toStdString();
        // The refused entry is named with why, for the message that reports the run.
        EXPECT_EQ(totals.refused.size(), 1);
        EXPECT_TRUE(totals.refused.join(u'\n').contains(c.printed)) << totals.refused.join(u'\n').toStdString();
        EXPECT_EQ(totals.filesWritten, c.written);
        EXPECT_TRUE(Tree(outside).isEmpty()) << Tree(outside).join(", ").toStdString();
        EXPECT_FALSE(QFileInfo(root() + "/link").isSymLink());

        // A listing names the entries and warns of those a restore will refuse.
        Recorder list;
        Options o;
        o.archive = archive;
        EXPECT_EQ(zipfile::Run(o, list.callbacks()), Ok);
        EXPECT_EQ(list.listed.size(), int(c.entries.size()));
    }
}

TEST_F(ZipTest, FalseSizesCutArchivesAndNonArchivesAreReported)
{
    QByteArray zeros(1 << 20, '\0');
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
        // -1 accepts any result other than Ok, as the two false sizes are not tied to one code. An
        // empty file gives the same code as a missing one, while text that is no archive gives
        // FormatError.
        int code;
    } cases[] = {
        {"size stated far above the data (a bomb's declared size)",
         [&](const QString& p) {
             MakeRaw(p, {{"bomb.bin", zeros}});
             // This is 4294967280 bytes, just under the all-ones value that zip reserves for sizes
             // kept in a ZIP64 field, so it still counts as a plain size.
             StateSize(p, 0xFFFFFFF0u);
         },
         -1},
        {"data running past its stated size",
         [&](const QString& p) {
             MakeRaw(p, {{"bomb.bin", zeros}});
             StateSize(p, 1000);
         },
         -1},
        {"cut in half",
         [&](const QString& p) {
             MakeRaw(p, {{"bomb.bin", zeros}, {"b.txt", "hello"}});
             QFile f(p);
             // The central directory is at the end of a zip file, so cutting off the second half
             // takes it away.
             f.resize(f.size() / 2);
         },
         UnexpectedEnd},
        {"not an archive", [&](const QString& p) { Write(p, "This is not a zip file at all."); }, FormatError},
        {"empty file", [&](const QString& p) { Write(p, ""); }, MissingArchive},
        {"missing file", [&](const QString&) {}, MissingArchive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString archive = tmp.file("case.zip");
        // The cases share one file name, so the archive of the case before has to go; otherwise
        // the missing-file case would find it.
        QFile::remove(archive);
        c.make(archive);
        Recorder rec;
        Totals totals;
        const int r = Extract(archive, root(), rec, &totals);
        if (c.code < 0) {
            EXPECT_NE(r, Ok);
        } else {
            EXPECT_EQ(r, c.code);
        }
        EXPECT_EQ(totals.filesWritten, 0);
        EXPECT_TRUE(Tree(root()).isEmpty()) << Tree(root()).join(", ").toStdString();
        Options o;
        o.archive = archive;
        o.mode = Mode::Test;
        Recorder test;
        EXPECT_NE(zipfile::Run(o, test.callbacks()), Ok);
    }
}

TEST_F(ZipTest, EncryptedEntriesNeedTheirPassword)
{
    if (!zip_encryption_method_supported(ZIP_EM_AES_256, 1))
        GTEST_SKIP() << "this libzip cannot encrypt";
    const QString archive = tmp.file("locked.zip");
    MakeRaw(archive, {{"a.txt", "secret a", false, "right"}, {"b.txt", "secret b", false, "right"}});

    // asked is the number of password questions: a wrong or absent password is asked for again at
    // the second entry, giving 2, while one that works is used again for b.txt, giving 1.
    struct Case {
        const char* what;
        std::optional<QString> password;
        int code;
        int written;
        int asked;
        const char* printed;
    } cases[] = {
        {"wrong", QString("wrong"), ReadError, 0, 2, "incorrect password"},
        {"none", std::nullopt, ReadError, 0, 2, "unable to get password"},
        {"right", QString("right"), Ok, 2, 1, ": a.txt"},
    };
    // The order of the cases matters: the two that write nothing check for an empty root, so they
    // must run before the right password fills it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder rec;
        rec.password = c.password;
        Totals totals;
        EXPECT_EQ(Extract(archive, root(), rec, &totals), c.code);
        EXPECT_EQ(totals.filesWritten, c.written);
        EXPECT_EQ(rec.passwordAsked, c.asked);
        EXPECT_TRUE(rec.text().contains(c.printed)) << rec.text().toStdString();
        if (c.written == 0) {
            EXPECT_TRUE(Tree(root()).isEmpty());
        }
    }
    EXPECT_EQ(Read(root() + "/a.txt"), "secret a");
}

// An entry whose header says it is encrypted although it never was (one flipped
// flag bit) fails its password check whatever password is given: reported,
// nothing written, the entries beside it still restored.
TEST_F(ZipTest, EntriesFalselyMarkedEncryptedAreReported)
{
    QByteArray text;
    for (int i = 0; i < 500; ++i)
        text += "row " + QByteArray::number(i) + "\n";
    const QString archive = tmp.file("flag.zip");
    MakeRaw(archive, {{"marked.txt", text}, {"plain.txt", "plain"}});
    QFile f(archive);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    bytes[6] = char(bytes[6] | 1); // the local header's flags
    const int central = bytes.indexOf(QByteArray("PK\x01\x02", 4));
    ASSERT_GT(central, 0);
    // The same flag sits two bytes further on in the central header. Both copies are set, so that
    // the two headers do not contradict each other.
    bytes[central + 8] = char(bytes[central + 8] | 1);
    // A fixed modification time (12:00:00 on 1 June 2024) in both headers:
    // the password check reads a byte of it, and one clock time in 256 would
    // let the check pass by chance and fail later, in the data.
    const QByteArray dosTime("\x00\x60\xC1\x58", 4);
    // Time and date are two little-endian words: 12 << 11 gives 0x6000, and 44 << 9 | 6 << 5 | 1
    // gives 0x58C1, with years counted from 1980. Four bytes replace four, so the offsets after
    // them still hold.
    bytes.replace(10, 4, dosTime);
    bytes.replace(central + 12, 4, dosTime);
    f.seek(0);
    f.write(bytes);
    f.close();

    Recorder rec;
    rec.password = QString("secret");
    Totals totals;
    EXPECT_EQ(Extract(archive, root(), rec, &totals), ReadError) << rec.text().toStdString();
    EXPECT_EQ(totals.filesWritten, 1);
    EXPECT_EQ(Tree(root()), QStringList({"plain.txt"}));
    EXPECT_TRUE(rec.text().contains("skipping: marked.txt")) << rec.text().toStdString();
}

TEST_F(ZipTest, WriterRefusesWhatItCannotRead)
{
    Writer w;
    EXPECT_EQ(w.Make(tmp.file("none.zip")), NothingToDo);
    const QString old = Write(tmp.file("old.zip"), "previous backup");
    w.AddFile(Write(src() + "/a.mdb", "a"));
    // AddFile takes a missing file without complaint; the failure comes out in Make, which names
    // the file by its absolute path in why.
    w.AddFile(src() + "/gone.mdb");
    QString why;
    EXPECT_EQ(w.Make(old, &why), OpenReadError);
    EXPECT_EQ(why, QFileInfo(src() + "/gone.mdb").absoluteFilePath());
    EXPECT_EQ(Read(old), "previous backup") << "a failed archive leaves the file it would replace";
    // The writer still holds the missing gone.mdb, yet the result is CreateError: an archive that
    // cannot be created is reported ahead of a file that cannot be read.
    EXPECT_EQ(w.Make(tmp.file("no such folder/x.zip")), CreateError);
}

TEST(ZipFactor, RoundsToTheNearestPercentOnBothSides)
{
    // The factor is 100 * (size - compressed) / size, rounded. 7 of 8 saves 12.5 and gives 13; 9
    // of 8 adds 12.5 and gives -13, where adding a half and rounding down would give -12. A size
    // of 0 gives 0 in place of a division by zero, and growth is not cut off at -100.
    struct Case {
        qint64 compressed, size;
        int factor;
    } cases[] = {
        {40, 100, 60},   {140, 100, -40}, // exact
        {1, 3, 67},      {5, 3, -67},     // two thirds saved, two thirds added
        {7, 8, 13},      {9, 8, -13},     // halves go away from zero on both sides
        {100, 100, 0},   {0, 100, 100},   {300, 100, -200},
        {5, 0, 0},       {0, 0, 0},       // nothing to compress
        {1000001, 1000000, 0},            // a hair larger rounds to zero
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompressionFactor(c.compressed, c.size), c.factor) << c.compressed << "/" << c.size;
}

// An entry larger than the free space where it goes is refused before any of
// it is written; the entries that fit still arrive.
TEST_F(ZipTest, EntriesLargerThanTheFreeSpaceAreRefused)
{
    const QString archive = tmp.file("x.zip");
    // With 1000 bytes free, 4 bytes fit, 5000 do not, and exactly 1000 still do, so the limit
    // itself is allowed.
    MakeRaw(archive, {{"small.txt", "fits"}, {"big.bin", QByteArray(5000, 'z')}, {"sub/exact.txt", QByteArray(1000, 'e')}});
    Recorder rec;
    Options o;
    o.archive = archive;
    o.mode = Mode::Extract;
    o.root = root();
    QStringList asked;
    // Takes the place of the real disk's figure and keeps answering 1000, however much has been
    // written.
    o.freeSpace = [&](const QString& folder) {
        asked << folder;
        return qint64(1000);
    };
    Totals totals;
    EXPECT_EQ(zipfile::Run(o, rec.callbacks(), &totals), WriteError);
    EXPECT_TRUE(rec.text().contains("big.bin  needs 5000 bytes but only 1000 are free in " +
                                    QFileInfo(root()).canonicalFilePath()))
        << rec.text().toStdString();
    EXPECT_EQ(totals.filesWritten, 2);
    EXPECT_EQ(Tree(root()), QStringList({"small.txt", "sub/exact.txt"})) << "nothing of the refused entry, no temporary file";
    EXPECT_EQ(asked.size(), 3);
    EXPECT_FALSE(asked.contains(root() + "/sub")) << "asked of a folder that exists, before it is made";
}

// Cancel during an entry removes its partial file and keeps the file it would
// have replaced; the files finished before stay restored.
TEST_F(ZipTest, CancelRemovesThePartialFileAndKeepsTheFinishedOnes)
{
    // The product wraps at 32 bits and its top byte is kept, so the byte values vary: 0, 158 and
    // 60 for the first three.
    QByteArray big;
    for (int i = 0; i < (1 << 20); ++i)
        big.append(char(i * 2654435761u >> 24));
    const QString archive = tmp.file("x.zip");
    MakeRaw(archive, {{"first.txt", "done"}, {"big.bin", big}, {"after.txt", "never"}});
    Write(root() + "/big.bin", "old big");

    Recorder rec;
    rec.answers = {Replace::Yes};
    Callbacks cb = rec.callbacks();
    QStringList seen;
    cb.progress = [&](const Entry& e, qint64 done) {
        if (done == 0)
            seen << e.name;
        EXPECT_LE(done, e.size);
        // Returning false cancels the run. 200000 lies well short of the entry's 1048576 bytes, so
        // part of the data has been handled by then and the rest is still to come.
        return !(e.name == "big.bin" && done >= 200000);
    };
    Options o;
    o.archive = archive;
    o.mode = Mode::Extract;
    o.root = root();
    Totals totals;
    EXPECT_EQ(zipfile::Run(o, cb, &totals), UserAborted);
    EXPECT_EQ(seen, QStringList({"first.txt", "big.bin"}));
    EXPECT_EQ(totals.filesWritten, 1);
    // Tree would also show a leftover temporary file. The big.bin listed here is the old one, as
    // its content proves below.
    EXPECT_EQ(Tree(root()), QStringList({"big.bin", "first.txt"}));
    EXPECT_EQ(Read(root() + "/big.bin"), "old big");
    EXPECT_EQ(Read(root() + "/first.txt"), "done");
    EXPECT_TRUE(rec.text().contains("big.bin  the restore was cancelled")) << rec.text().toStdString();
}

// Two entries of one name are read, listed and restored once (the first);
// the restore asks no question about the file it has just written.
TEST_F(ZipTest, EntriesOfTheSameNameAreRestoredOnce)
{
    const QString archive = tmp.file("dup.zip");
    // The names d/a.txt and d/b.txt have equal length, so turning one into the other later leaves
    // the offsets stored in the archive right.
    MakeRaw(archive, {{"d/a.txt", "first"}, {"d/b.txt", "later"}, {"c.txt", "other"}});
    QFile f(archive);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    ASSERT_EQ(bytes.count("d/b.txt"), 2);
    bytes.replace("d/b.txt", "d/a.txt"); // local and central headers alike
    f.seek(0);
    f.write(bytes);
    f.close();

    Recorder list;
    Options o;
    o.archive = archive;
    // A repeated name is a warning to a listing and no failure to a test run, so both return Ok;
    // the restore below returns EntriesRefused, since one entry's content does not arrive.
    EXPECT_EQ(zipfile::Run(o, list.callbacks()), Ok);
    EXPECT_EQ(list.listed.size(), 3);
    EXPECT_TRUE(list.text().contains("d/a.txt  is stored more than once")) << list.text().toStdString();
    o.mode = Mode::Test;
    Recorder test;
    EXPECT_EQ(zipfile::Run(o, test.callbacks()), Ok) << test.text().toStdString();

    // The second copy is named as refused, for the message that reports the run.
    Recorder rec;
    Totals totals;
    EXPECT_EQ(Extract(archive, root(), rec, &totals), EntriesRefused) << rec.text().toStdString();
    EXPECT_EQ(totals.filesWritten, 2);
    EXPECT_EQ(totals.refused, QStringList({"d/a.txt  a second entry of the same name (only the first is restored)"}));
    EXPECT_EQ(Read(root() + "/d/a.txt"), "first");
    EXPECT_EQ(Read(root() + "/c.txt"), "other");
    // The first d/a.txt is on disk by the time the second comes up, but that one must count as a
    // repeat and not as an old file to be replaced.
    EXPECT_TRUE(rec.asked.isEmpty());
    EXPECT_TRUE(rec.text().contains("d/a.txt  a second copy of an entry of the same name"));
}

TEST_F(ZipTest, EntriesNotAdmittedAreSkipped)
{
    const QString archive = tmp.file("x.zip");
    MakeRaw(archive, {{"keep/x.txt", "x"}, {"elsewhere/y.txt", "y"}, {"elsewhere/", ""}});
    Recorder rec;
    Callbacks cb = rec.callbacks();
    QStringList targets;
    // The callback is given the full target path before anything is made for it, and returning
    // false skips the entry.
    cb.admit = [&](const Entry&, const QString& target) {
        targets << target;
        return !target.contains("/elsewhere");
    };
    Options o;
    o.archive = archive;
    o.mode = Mode::Extract;
    o.root = root();
    Totals totals;
    // Entries turned down by the caller are not failures, unlike those the reader refuses by
    // itself.
    EXPECT_EQ(zipfile::Run(o, cb, &totals), Ok);
    const QString real = QFileInfo(root()).canonicalFilePath();
    // The targets start from the canonical root, which differs from root() when a folder above it
    // is a link. The target of the folder entry has lost its closing slash.
    EXPECT_EQ(targets, QStringList({real + "/keep/x.txt", real + "/elsewhere/y.txt", real + "/elsewhere"}));
    EXPECT_EQ(Tree(root()), QStringList({"keep/x.txt"}));
    EXPECT_FALSE(QFileInfo::exists(root() + "/elsewhere")) << "no folder made for what was not admitted";
    EXPECT_TRUE(rec.text().contains("elsewhere/y.txt  not agreed to"));
}

} // namespace

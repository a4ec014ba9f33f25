// The shared compact and repair routines: what reaches the disk in each case.
#include "HalvekFixture.h"

#include "platform/dao/Database.h"
#include "platform/dao/Error.h"
#include "platform/dao/Maintenance.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <sqlite3.h>

using namespace dao;
using namespace halvek_test;

namespace {

QList<int> Range(int n)
{
    QList<int> r;
    for (int i = 0; i < n; ++i)
        r << i;
    return r;
}

} // namespace

TEST_F(HalvekTest, CompactInPlaceShrinksAFileWithDeletionsAndKeepsItsRows)
{
    MakeBook(Book(), 3000);
    DeleteFrom(Book(), 1000);
    const qint64 before = QFileInfo(Book()).size();
    // A stale scratch file of the old design is neither used nor touched.
    data_.write("~tmpdata.mdb", QByteArray());

    const CompactResult r = CompactInPlace(Book());
    ASSERT_TRUE(r.ok()) << r.errorText.toStdString();
    EXPECT_EQ(r.bytesBefore, before);
    EXPECT_EQ(r.bytesAfter, QFileInfo(Book()).size());
    EXPECT_LT(r.bytesAfter, before / 2);
    EXPECT_EQ(Rows(Book()), Range(1000));
    EXPECT_TRUE(Database::Open(Book()).CheckIntegrity().isEmpty());
    // Nothing is left beside it but what was there.
    EXPECT_EQ(Names(data_.path()), QStringList({"book.mdb", "~tmpdata.mdb"}));
}

TEST_F(HalvekTest, SizesAreWholeKilobytesHalvesToEven)
{
    const struct
    {
        qint64 bytes;
        qint64 kb;
        const char* text;
    } cases[] = {
        {1536, 2, "2KB"},           // 1.5 -> 2
        {2560, 2, "2KB"},           // 2.5 -> 2
        {3584, 4, "4KB"},           // 3.5 -> 4
        {1234567, 1206, "1,206KB"}, // 1205.6
        {511, 0, "0KB"},
        {512, 0, "0KB"}, // 0.5 -> 0
        {513, 1, "1KB"},
        {0, 0, "0KB"},
        {1073741824, 1048576, "1,048,576KB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SizeInKB(c.bytes), c.kb) << c.bytes;
        EXPECT_EQ(SizeText(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
    }
}

TEST_F(HalvekTest, AFailedRenameLeavesTheOriginalAndKeepsTheCheckedCopy)
{
    MakeBook(Book(), 2000);
    DeleteFrom(Book(), 500);
    const QByteArray original = Bytes(Book());
    QString from;
    SetReplaceStepForTests([&](const QString& f, const QString&) {
        from = f;
        return false;
    });

    const CompactResult r = CompactInPlace(Book());
    EXPECT_EQ(r.outcome, MaintenanceOutcome::NotReplaced);
    EXPECT_EQ(Bytes(Book()), original);
    // The checked copy is kept under a name of its own, which the tidying of
    // copies cut short leaves alone.
    EXPECT_FALSE(QFileInfo::exists(from));
    EXPECT_EQ(QFileInfo(r.copyPath).absolutePath(), QFileInfo(Book()).absolutePath());
    EXPECT_TRUE(QRegularExpression("^~book\\.mdb\\.[0-9a-f]{8}\\.compacted$")
                    .match(QFileInfo(r.copyPath).fileName())
                    .hasMatch())
        << r.copyPath.toStdString();
    EXPECT_EQ(Rows(r.copyPath), Range(500));
    EXPECT_EQ(Rows(Book()), Range(500));

    // The next run picks a name of its own rather than reuse the kept copy.
    const CompactResult again = CompactInPlace(Book());
    EXPECT_NE(again.copyPath, r.copyPath);
    EXPECT_TRUE(QFileInfo::exists(r.copyPath));
    SetReplaceStepForTests({});
    EXPECT_TRUE(CompactInPlace(Book()).ok());
    EXPECT_EQ(Rows(Book()), Range(500));
    EXPECT_EQ(Rows(r.copyPath), Range(500));
    EXPECT_EQ(Rows(again.copyPath), Range(500));
}

// Compactions cut short (the program killed) left their copies beside the
// book: the next compaction of the book removes them, and only them: not a
// copy kept for the user, not another book's, not a link of such a name nor
// what it leads to, not a name of another shape. A compaction refused
// because the book is in use removes nothing.
TEST_F(HalvekTest, ACompactionRemovesTheCopiesThatCompactionsCutShortLeft)
{
    MakeBook(Book(), 1000);
    DeleteFrom(Book(), 500);
    const struct
    {
        const char* name;
        bool stale;
    } planted[] = {
        {"~book.mdb.0123abcd.tmp", true},
        {"~book.mdb.0123abcd.tmp-wal", true},
        {"~book.mdb.0123abcd.tmp-shm", true},
        {"~book.mdb.4567cdef.tmp-journal", true},
        {"~book.mdb.89abcdef.compacted", false},
        {"~other.mdb.0123abcd.tmp", false},
        {"~book.mdb.later.tmp", false},
        {"book.mdb.0123abcd.tmp", false},
        {"outside.txt", false},
    };
    for (const auto& p : planted)
        data_.write(p.name, "left");
    ASSERT_TRUE(QFile::link(data_.file("outside.txt"), data_.file("~book.mdb.fedcba98.tmp")));

    {
        Holder other({"db", Book()});
        ASSERT_TRUE(other.Ready());
        EXPECT_EQ(CompactInPlace(Book()).outcome, MaintenanceOutcome::InUse);
        for (const auto& p : planted)
            EXPECT_TRUE(QFileInfo::exists(data_.file(p.name))) << p.name << " went while the book was in use";
    }

    ASSERT_TRUE(CompactInPlace(Book()).ok());
    for (const auto& p : planted)
        EXPECT_EQ(QFileInfo::exists(data_.file(p.name)), !p.stale) << p.name;
    EXPECT_TRUE(QFileInfo(data_.file("~book.mdb.fedcba98.tmp")).isSymLink());
    EXPECT_EQ(Bytes(data_.file("outside.txt")), QByteArray("left"));
    EXPECT_EQ(Rows(Book()), Range(500));
}

// A compaction under way holds the book from before its copy is made until
// the copy has its name: a second compaction started meanwhile is refused
// and never takes the first one's copy for one left over.
TEST_F(HalvekTest, ACompactionUnderWayKeepsItsCopyFromAnothersTidying)
{
    MakeBook(Book(), 1000);
    DeleteFrom(Book(), 500);
    CompactResult second;
    bool copyThereAfter = false;
    bool started = false;
    SetAfterCopyForTests([&](const QString& copy) {
        if (std::exchange(started, true))
            return; // the second one's own copy, should it get that far
        second = CompactInPlace(Book());
        copyThereAfter = QFileInfo::exists(copy);
    });
    const CompactResult first = CompactInPlace(Book());
    SetAfterCopyForTests({});
    EXPECT_EQ(second.outcome, MaintenanceOutcome::InUse);
    EXPECT_TRUE(copyThereAfter);
    EXPECT_TRUE(first.ok()) << first.errorText.toStdString();
    EXPECT_EQ(Rows(Book()), Range(500));
}

TEST_F(HalvekTest, AFileWrittenWhileItIsCompactedKeepsTheWrite)
{
    MakeBook(Book(), 1000);
    DeleteFrom(Book(), 500);
    QString copy;
    SetAfterCopyForTests([&](const QString& c) {
        copy = c;
        Database other = Database::Open(Book());
        other.Execute("INSERT INTO T VALUES (777, 'written meanwhile')");
        other.Close();
    });
    const CompactResult r = CompactInPlace(Book());
    EXPECT_EQ(r.outcome, MaintenanceOutcome::Changed);
    EXPECT_FALSE(copy.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(Rows(Book()), Range(500) << 777);
}

// A writer that opens the file between the check and the rename is kept out;
// it can not write into the file that the rename then drops.
TEST_F(HalvekTest, NoWriterGetsInBetweenTheCheckAndTheRename)
{
    MakeBook(Book(), 1000);
    DeleteFrom(Book(), 500);
    long refused = 0;
    SetReplaceStepForTests([&](const QString& from, const QString& to) {
        try {
            Database other = Database::Open(Book());
            other.Execute("INSERT INTO T VALUES (777, 'written in the gap')");
            other.Close();
        } catch (const Error& e) {
            refused = e.Number();
        }
        return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    });
    const CompactResult r = CompactInPlace(Book());
    SetReplaceStepForTests({});
    EXPECT_TRUE(r.ok()) << r.errorText.toStdString();
    EXPECT_EQ(refused, errFileInUse);
    EXPECT_EQ(Rows(Book()), Range(500));
    // The compacted book takes writes as any book does.
    Database after = Database::Open(Book());
    after.Execute("INSERT INTO T VALUES (778, 'written after')");
    after.Close();
    EXPECT_EQ(Rows(Book()), Range(500) << 778);
}

TEST_F(HalvekTest, AFileHeldByAnotherProcessIsNeitherCompactedNorRepaired)
{
    MakeBook(Book(), 2000);
    DeleteFrom(Book(), 500);
    {
        Holder other({"db", Book()});
        ASSERT_TRUE(other.Ready());
        const QByteArray before = Bytes(Book());
        EXPECT_TRUE(FileInUse(Book()));

        const CompactResult c = CompactInPlace(Book());
        EXPECT_EQ(c.outcome, MaintenanceOutcome::InUse);
        EXPECT_EQ(c.errorNumber, errFileInUse);
        const RepairResult r = RepairInPlace(Book());
        EXPECT_EQ(r.outcome, MaintenanceOutcome::InUse);
        EXPECT_EQ(Bytes(Book()), before);
        EXPECT_FALSE(Names(data_.path()).join(' ').contains(".tmp"));
        EXPECT_FALSE(QFileInfo::exists(Book() + ".damaged"));
    }
    EXPECT_FALSE(FileInUse(Book()));
    EXPECT_TRUE(CompactInPlace(Book()).ok());
    EXPECT_EQ(Rows(Book()), Range(500));
}

TEST_F(HalvekTest, EngineFailuresLeaveTheFileAsItWas)
{
    const QByteArray words = QByteArray("not a database at all ").repeated(300);
    data_.write("words.mdb", words);
    const struct
    {
        QString path;
        long number;
    } cases[] = {
        {Book("words.mdb"), errNotADatabase},
        {Book("none.mdb"), errFileNotFound},
    };
    for (const auto& c : cases) {
        const CompactResult compact = CompactInPlace(c.path);
        EXPECT_EQ(compact.outcome, MaintenanceOutcome::Failed) << c.path.toStdString();
        EXPECT_EQ(compact.errorNumber, c.number) << c.path.toStdString();
        const RepairResult repair = RepairInPlace(c.path);
        EXPECT_EQ(repair.outcome, MaintenanceOutcome::Failed) << c.path.toStdString();
        EXPECT_EQ(repair.errorNumber, c.number) << c.path.toStdString();
    }
    EXPECT_EQ(Bytes(Book("words.mdb")), words);
    EXPECT_EQ(Names(data_.path()), QStringList({"words.mdb"}));
}

TEST_F(HalvekTest, RepairLeavesASoundFileAndSavesADamagedOneBesideItsOriginal)
{
    MakeBook(Book(), 300);
    const QByteArray sound = Bytes(Book());
    const RepairResult ok = RepairInPlace(Book());
    EXPECT_TRUE(ok.ok());
    EXPECT_TRUE(ok.problems.isEmpty());
    EXPECT_TRUE(ok.keptDamagedCopy.isEmpty());
    EXPECT_EQ(Rows(Book()), Range(300));

    MakeBook(Book("big.mdb"), 3000);
    DamagePage(Book("big.mdb"));
    const QByteArray damaged = Bytes(Book("big.mdb"));
    // An empty log left beside it holds nothing of it: the kept original does not take it.
    QFile(Book("big.mdb") + "-wal").open(QIODevice::WriteOnly);
    const RepairResult fixed = RepairInPlace(Book("big.mdb"));
    ASSERT_TRUE(fixed.ok()) << fixed.errorText.toStdString();
    EXPECT_FALSE(fixed.problems.isEmpty());
    EXPECT_EQ(fixed.keptDamagedCopy, Book("big.mdb") + ".damaged");
    EXPECT_EQ(Bytes(fixed.keptDamagedCopy), damaged);
    EXPECT_FALSE(QFileInfo::exists(fixed.keptDamagedCopy + "-wal"));
    const QList<int> saved = Rows(Book("big.mdb"));
    EXPECT_GT(saved.size(), 2400);
    EXPECT_LT(saved.size(), 3000);
    EXPECT_EQ(saved.last(), 2999);
}

namespace {

// Sets the journal mode the book is kept in, as a program past the data layer would.
void SetJournalMode(const QString& path, const char* mode)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    const QByteArray sql = QByteArray("PRAGMA journal_mode=") + mode;
    EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

long ErrorFrom(const std::function<void()>& step)
{
    try {
        step();
    } catch (const Error& e) {
        return e.Number();
    }
    return 0;
}

QStringList SideFilesIn(const QString& folder)
{
    return Names(folder).filter(QRegularExpression("-(wal|shm|journal)"));
}

} // namespace

// A book open in Corvane (its data layer's open, here or in another process)
// is refused by every step that would replace or rewrite it, in either
// journal mode: a book in the rollback mode holds no engine lock between
// reads, so only the data layer's own lock tells that it is open.
TEST_F(HalvekTest, ABookThatAProgramHasOpenIsRefusedByEveryStepThatReplacesIt)
{
    struct Case
    {
        const char* journalMode;
        bool otherProcess;
    };
    for (const Case c : {Case{"WAL", false}, Case{"DELETE", false}, Case{"WAL", true}, Case{"DELETE", true}}) {
        SCOPED_TRACE(std::string(c.journalMode) + (c.otherProcess ? " in another process" : " in this process"));
        const QString book = Book(QString("%1%2.mdb").arg(c.journalMode).arg(c.otherProcess));
        MakeBook(book, 2000);
        DeleteFrom(book, 500);
        SetJournalMode(book, c.journalMode);
        const QByteArray before = Bytes(book);
        {
            std::unique_ptr<Holder> other;
            Database corvane;
            if (c.otherProcess) {
                other = std::make_unique<Holder>(QStringList{"db", book});
                ASSERT_TRUE(other->Ready());
            } else {
                // As the window holds a book until its check has passed.
                OpenOptions window;
                window.walAtOpen = false;
                corvane = Database::Open(book, window);
                corvane.OpenRecordset("SELECT count(*) FROM T").Close();
            }
            EXPECT_TRUE(FileInUse(book));
            EXPECT_EQ(CompactInPlace(book).outcome, MaintenanceOutcome::InUse);
            EXPECT_EQ(RepairInPlace(book).outcome, MaintenanceOutcome::InUse);
            long reserved = 0;
            try {
                ReserveForReplacement(book);
            } catch (const Error& e) {
                reserved = e.Number();
            }
            EXPECT_EQ(reserved, errFileInUse);
            EXPECT_EQ(ErrorFrom([&] { Database::Open(book, OpenOptions{true, false}); }), errFileInUse);
            EXPECT_EQ(Bytes(book), before);
        }
        EXPECT_FALSE(FileInUse(book));
        EXPECT_TRUE(CompactInPlace(book).ok());
        EXPECT_EQ(Rows(book), Range(500));
    }
    EXPECT_EQ(SideFilesIn(data_.path()), QStringList());
}

// A program past the data layer reading a book kept without a log (so that
// no side file shows it) holds the engine's lock alone: the book is not
// replaced under it.
TEST_F(HalvekTest, ABookReadByAProgramPastTheDataLayerIsNotReplaced)
{
    MakeBook(Book(), 200);
    SetJournalMode(Book(), "DELETE");
    {
        Holder other({"reader", Book()});
        ASSERT_TRUE(other.Ready());
        ASSERT_EQ(SideFilesIn(data_.path()), QStringList());
        EXPECT_EQ(ErrorFrom([&] { ReserveForReplacement(Book()); }), errFileInUse);
    }
    EXPECT_EQ(ErrorFrom([&] { ReserveForReplacement(Book()); }), 0);
    EXPECT_EQ(Rows(Book()), Range(200));
}

// No step leaves a side file of a book it closed or refused: a compaction, a
// repair of a sound or a damaged book, and files too short to be a book
// (their header says the book keeps a log).
TEST_F(HalvekTest, NoSideFileIsLeftBesideABookClosedOrRefused)
{
    MakeBook(Book(), 3000);
    DeleteFrom(Book(), 1000);
    EXPECT_TRUE(CompactInPlace(Book()).ok());
    EXPECT_TRUE(RepairInPlace(Book()).ok());
    MakeBook(Book("damaged.mdb"), 3000);
    DamagePage(Book("damaged.mdb"));
    EXPECT_TRUE(RepairInPlace(Book("damaged.mdb")).ok());
    EXPECT_TRUE(CompactInPlace(Book("damaged.mdb")).ok());
    EXPECT_EQ(SideFilesIn(data_.path()), QStringList());

    const QByteArray whole = Bytes(Book());
    for (const int length : {100, 4096}) {
        SCOPED_TRACE(length);
        const QString cut = Book(QString("cut%1.mdb").arg(length));
        QFile f(cut);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(whole.left(length));
        f.close();
        EXPECT_NE(ErrorFrom([&] { Database::Open(cut); }), 0);
        EXPECT_NE(ErrorFrom([&] { Database::Open(cut, OpenOptions{false, true}); }), 0);
        EXPECT_FALSE(RepairInPlace(cut).ok());
        EXPECT_FALSE(CompactInPlace(cut).ok());
        EXPECT_EQ(Bytes(cut), whole.left(length));
        EXPECT_EQ(SideFilesIn(data_.path()), QStringList());
    }
}

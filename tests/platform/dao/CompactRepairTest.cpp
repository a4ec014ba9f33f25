// Compaction into a new file and repair of damaged files, their headers too.
#include "Fixture.h"

#include "platform/dao/Recordset.h"
#include "platform/dao/Maintenance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <sqlite3.h>

using namespace dao;
using namespace dao_test;

namespace {

// A file with one table of many rows over many pages.
void MakeBigFile(const QString& path, int rows)
{
    Database db = Database::Create(path);
    db.ExecuteScript("CREATE TABLE T (N INTEGER NOT NULL, Name TEXT(60)); CREATE UNIQUE INDEX T_N ON T (N);");
    db.BeginTrans();
    for (int i = 0; i < rows; ++i)
        db.Execute("INSERT INTO T VALUES (?, ?)", {i, QString("row %1 ").arg(i).leftJustified(60, 'x')});
    db.CommitTrans();
    db.Close(); // the log is copied into the file
}

int PageSize(const QString& path)
{
    Database db = Database::Open(path, OpenOptions{false, true});
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db.Handle(), "PRAGMA page_size", -1, &s, nullptr);
    sqlite3_step(s);
    const int size = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    return size;
}

void Garble(const QString& path, qint64 offset, int bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(offset);
    f.write(QByteArray(bytes, '\x5A'));
}

} // namespace

TEST_F(DaoTest, CompactWritesASmallerCopyWithTheSameRows)
{
    MakeBigFile(Path(), 3000);
    {
        Database db = Database::Open(Path());
        db.Execute("DELETE FROM T WHERE N >= 1000");
        db.Close();
    }
    Database::Compact(Path(), Path("copy.mdb"));
    EXPECT_LT(QFileInfo(Path("copy.mdb")).size(), QFileInfo(Path()).size() / 2);
    Database copy = Database::Open(Path("copy.mdb"));
    EXPECT_EQ(copy.OpenRecordset("T").RecordCount(), 1000);
    EXPECT_TRUE(copy.CheckIntegrity().isEmpty());
    EXPECT_EQ(Column(copy, "Select * FROM T WHERE N = 999", "N"), QStringList({"999"}));
    // An existing target is never overwritten, the source never changed.
    const qint64 before = QFileInfo(Path()).size();
    EXPECT_EQ(ErrorOf([&] { Database::Compact(Path(), Path("copy.mdb")); }), errDatabaseExists);
    EXPECT_EQ(ErrorOf([&] { Database::Compact(Path("none.mdb"), Path("x.mdb")); }), errFileNotFound);
    EXPECT_EQ(QFileInfo(Path()).size(), before);
}

TEST_F(DaoTest, RepairOfASoundFileChangesNothing)
{
    MakeFile().Close();
    QString kept;
    EXPECT_TRUE(Database::Repair(Path(), &kept).isEmpty());
    EXPECT_TRUE(kept.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Path() + ".damaged"));
}

TEST_F(DaoTest, RepairSavesTheReadableRowsOfADamagedPage)
{
    const int rows = 3000;
    MakeBigFile(Path(), rows);
    const int page = PageSize(Path());
    const qint64 pages = QFileInfo(Path()).size() / page;
    // A page in the middle of the table: its rows are lost, the rest are not.
    Garble(Path(), (pages / 3) * page, page);
    const QByteArray damagedBytes = [&] {
        QFile f(Path());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    QString kept;
    const QStringList problems = Database::Repair(Path(), &kept);
    EXPECT_FALSE(problems.isEmpty());
    ASSERT_EQ(kept, Path() + ".damaged");
    // The damaged original is kept, byte for byte.
    QFile k(kept);
    ASSERT_TRUE(k.open(QIODevice::ReadOnly));
    EXPECT_EQ(k.readAll(), damagedBytes);

    Database db = Database::Open(Path());
    EXPECT_TRUE(db.CheckIntegrity().isEmpty());
    const long saved = db.OpenRecordset("T").RecordCount();
    EXPECT_GT(saved, rows * 8 / 10);
    EXPECT_LT(saved, rows);
    // The rows after the damaged page came back too.
    EXPECT_EQ(Column(db, "Select * FROM T WHERE N = 2999", "N"), QStringList({"2999"}));
    // The rebuilt file keeps its indexes.
    EXPECT_EQ(ErrorOf([&] { db.Execute("INSERT INTO T VALUES (2999, 'again')"); }), errDuplicateKey);

    // A second repair keeps the first damaged copy and numbers the next one.
    db.Close();
    Garble(Path(), (QFileInfo(Path()).size() / page / 2) * page, page);
    Database::Repair(Path(), &kept);
    EXPECT_EQ(kept, Path() + ".damaged.2");
    EXPECT_TRUE(QFileInfo::exists(Path() + ".damaged"));
}

// A link planted at the damaged copy's name, leading to nothing or to a file,
// is never written through: the copy takes the next free name, and the link
// and what it leads to stay as they were.
TEST_F(DaoTest, RepairNeverKeepsTheDamagedCopyThroughALink)
{
    QDir().mkpath(Path("outside"));
    const QString victim = Path("outside/victim.mdb");
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's own file");
    }
    for (const QString& to : {Path("outside/stolen.mdb"), victim}) {
        SCOPED_TRACE(to.toStdString());
        QFile::remove(Path());
        MakeBigFile(Path(), 3000);
        const int page = PageSize(Path());
        Garble(Path(), (QFileInfo(Path()).size() / page / 3) * page, page);
        for (const QString& f : QDir(dir_.path()).entryList({"book.mdb.damaged*"}, QDir::Files | QDir::System))
            QFile::remove(dir_.file(f));
        ASSERT_TRUE(QFile::link(to, Path() + ".damaged"));

        QString kept;
        EXPECT_FALSE(Database::Repair(Path(), &kept).isEmpty());
        EXPECT_EQ(kept, Path() + ".damaged.2");
        EXPECT_GT(QFileInfo(kept).size(), 0);
        EXPECT_TRUE(QFileInfo(Path() + ".damaged").isSymLink());
        EXPECT_FALSE(QFileInfo::exists(Path("outside/stolen.mdb")));
        EXPECT_EQ(testing_support::FileBytes(victim), "the user's own file");
        QFile::remove(Path() + ".damaged");
        QFile::remove(kept);
    }
}

TEST_F(DaoTest, RepairRefusesAFileInUse)
{
    MakeBigFile(Path(), 3000);
    const int page = PageSize(Path());
    Garble(Path(), (QFileInfo(Path()).size() / page / 3) * page, page);
    Database user = Database::Open(Path());
    EXPECT_EQ(ErrorOf([&] { Database::Repair(Path()); }), errFileInUse);
    EXPECT_FALSE(QFileInfo::exists(Path() + ".damaged"));
    user.Close();
    EXPECT_FALSE(Database::Repair(Path()).isEmpty());
}

TEST_F(DaoTest, RepairRefusesWhatIsNotADatabase)
{
    dir_.write("words.mdb", QByteArray("not a database at all ").repeated(200));
    EXPECT_EQ(ErrorOf([&] { Database::Repair(Path("words.mdb")); }), errNotADatabase);
    EXPECT_EQ(ErrorOf([&] { Database::Repair(Path("none.mdb")); }), errFileNotFound);
    EXPECT_FALSE(QFileInfo::exists(Path("words.mdb.damaged")));
}

namespace {

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace

// A header damaged where the engine looks first (its mark, its page size)
// over pages that all read: told as damage, and the repair, which rebuilds the
// layout from a file of the same layout, brings back every row. What is no
// data file at all, however its first bytes fall, stays refused as one.
TEST_F(DaoTest, ADamagedHeaderOverReadablePagesIsRepairedWithEveryRow)
{
    const int rows = 3000;
    MakeBigFile(Path("layout.mdb"), 0);
    MakeBigFile(Path("good.mdb"), rows);
    const QByteArray good = FileBytes(Path("good.mdb"));
    const struct
    {
        const char* name;
        std::function<void(QByteArray&)> damage;
        const char* told;
    } cases[] = {
        {"mark zeroed", [](QByteArray& b) { std::fill(b.begin(), b.begin() + 16, '\0'); }, "mark of a data file"},
        {"mark overwritten", [](QByteArray& b) { b.replace(0, 16, "NOT A BOOK HERE!"); }, "mark of a data file"},
        {"first byte flipped", [](QByteArray& b) { b[0] = char(b[0] ^ 0xFF); }, "mark of a data file"},
        {"page size damaged", [](QByteArray& b) { b[16] = b[17] = char(0xFF); }, "the page size it gives"},
        {"mark and page size zeroed", [](QByteArray& b) { std::fill(b.begin(), b.begin() + 18, '\0'); },
         "mark of a data file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(Path());
        QFile::remove(Path() + ".damaged");
        QByteArray damaged = good;
        c.damage(damaged);
        WriteBytes(Path(), damaged);

        EXPECT_EQ(ErrorOf([&] { Database::Open(Path()); }), errDamaged);
        const QStringList found = DescribeDamage(Path());
        EXPECT_TRUE(found.join('\n').contains(c.told)) << found.join('\n').toStdString();

        QString kept;
        QList<TableLoss> losses;
        EXPECT_NO_THROW(RepairFile(Path(), &kept, &losses, Path("layout.mdb")));
        EXPECT_TRUE(losses.isEmpty());
        EXPECT_EQ(kept, Path() + ".damaged");
        EXPECT_EQ(FileBytes(kept), damaged);
        Database db = Database::Open(Path());
        EXPECT_TRUE(db.CheckIntegrity().isEmpty());
        EXPECT_EQ(db.OpenRecordset("T").RecordCount(), rows);
        EXPECT_EQ(Column(db, "Select * FROM T WHERE N = 2999", "N"), QStringList({"2999"}));
        db.Close();
    }

    // Random bytes (also with a page size where a header gives one) and text.
    QByteArray noise(64 * 1024, '\0');
    quint32 x = 2463534242u;
    for (char& byte : noise) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        byte = char(x);
    }
    QByteArray noiseWithSize = noise;
    noiseWithSize[16] = '\x10';
    noiseWithSize[17] = '\0';
    const std::pair<const char*, QByteArray> foreign[] = {
        {"noise.mdb", noise},
        {"sized-noise.mdb", noiseWithSize},
        {"letter.mdb", QByteArray("Dear customer,\r\nyour loan is paid.\r\n").repeated(400)},
    };
    for (const auto& [name, bytes] : foreign) {
        SCOPED_TRACE(name);
        WriteBytes(Path(name), bytes);
        EXPECT_EQ(ErrorOf([&] { Database::Open(Path(name)); }), errNotADatabase);
        EXPECT_EQ(ErrorOf([&] { RepairFile(Path(name), nullptr, nullptr, Path("layout.mdb")); }), errNotADatabase);
        EXPECT_EQ(FileBytes(Path(name)), bytes);
        EXPECT_FALSE(QFileInfo::exists(Path(name) + ".damaged"));
    }
}

// Damaged data files opened from the File menu: cut short at several lengths,
// bytes flipped in the header, in a table page and in an index page, an empty
// file, a text file named ".mdb", a database of another layout. Each is
// refused with a message (the repair offered for a damaged file) or opens;
// the program never crashes and never writes to a file it refused.
#include "corvane/frame/FrameFixture.h"

#include "FaultSupport.h"

#include <QCryptographicHash>

using namespace frame_test;
using namespace reliability;

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

int Pragma(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    const int v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return v;
}

struct Damage
{
    QString name;
    std::function<void(QByteArray&)> apply;
};

class DamagedFileTest : public FrameTest
{
protected:
    // A book of 300 accounts with a link each: tables and indexes span pages.
    QString MakeGoodBook()
    {
        std::vector<std::pair<QString, QString>> accounts;
        for (int i = 0; i < 300; ++i)
            accounts.emplace_back(QString("L%1").arg(i, 4, 10, QChar('0')), QString("BORROWER NUMBER %1").arg(i));
        const QString path = MakeDataFile("good.mdb", accounts);
        RawSql(path, "INSERT INTO LNTRAN (AcctNum, TranDate, PrinPymt, TranDescr, PostDate) "
                     "SELECT AcctNum, '2024-01-31', 100, 'PAYMENT ' || AcctName, '2024-01-31 09:00:00' FROM LNCUST");
        return path;
    }

    std::vector<Damage> Damages(const QString& good)
    {
        const int pageSize = Pragma(good, "PRAGMA page_size");
        const int tableRoot = Pragma(good, "SELECT rootpage FROM sqlite_master WHERE name = 'LNCUST'");
        const int indexRoot = Pragma(good, "SELECT rootpage FROM sqlite_master WHERE type = 'index' AND "
                                           "tbl_name = 'LNCUST' AND sql IS NOT NULL ORDER BY name LIMIT 1");
        const int autoIndexRoot = Pragma(good, "SELECT max(rootpage) FROM sqlite_master WHERE type = 'index'");
        const int tranRoot = Pragma(good, "SELECT rootpage FROM sqlite_master WHERE name = 'LNTRAN'");
        EXPECT_GT(pageSize, 0);
        EXPECT_GT(tableRoot, 1);
        EXPECT_GT(autoIndexRoot, 1);
        const qint64 size = ReadAll(good).size();
        std::vector<Damage> out;
        for (qint64 length : {qint64(1), qint64(50), qint64(99), qint64(100), qint64(512), qint64(pageSize),
                              qint64(pageSize + 1), qint64(2 * pageSize), size / 3, size / 2, size - pageSize, size - 1})
            out.push_back({QString("cut to %1 bytes").arg(length), [length](QByteArray& b) { b.truncate(length); }});
        for (int offset : {0, 5, 15, 16, 17, 18, 19, 20, 21, 24, 28, 31, 40, 44, 48, 52, 56, 60, 64, 92, 96, 100})
            out.push_back({QString("header byte %1 flipped").arg(offset), [offset](QByteArray& b) { b[offset] = char(b[offset] ^ 0xFF); }});
        const auto pageFlips = [&](const QString& what, int page) {
            if (page < 1)
                return;
            const qint64 base = qint64(page - 1) * pageSize;
            const qint64 header = base + (page == 1 ? 100 : 0); // page 1 starts with the file header
            std::vector<qint64> offsets;
            for (int at : {0, 1, 3, 4, 5, 7})
                offsets.push_back(header + at);
            for (int at : {pageSize / 2, pageSize - 40, pageSize - 2})
                offsets.push_back(base + at);
            for (qint64 offset : offsets)
                out.push_back({QString("%1 page %2 byte %3 flipped").arg(what).arg(page).arg(offset - base),
                               [offset](QByteArray& b) { b[offset] = char(b[offset] ^ 0xFF); }});
            out.push_back({QString("%1 page %2 zeroed").arg(what).arg(page), [header, base, pageSize](QByteArray& b) {
                               std::fill(b.begin() + header, b.begin() + base + pageSize, char(0));
                           }});
        };
        pageFlips("schema", 1);
        pageFlips("account table", tableRoot);
        pageFlips("account table leaf", tableRoot + 1);
        pageFlips("transaction table", tranRoot);
        pageFlips("account index", indexRoot);
        pageFlips("last index", autoIndexRoot);
        return out;
    }

    // Opens `path` from the File menu, answering No to a repair offer.
    void OpenAndExpectNoHarm(const QString& path, int& refused, int& opened)
    {
        const QByteArray before = ReadAll(path);
        Start();
        {
            FaultAnswerer answers({{forms::ModalKind::OpenFile, "Open", 1, path}});
            W().mnuFileOpen->trigger();
            if (Book().DataFileName.isEmpty()) {
                ++refused;
                EXPECT_FALSE(answers.messages.empty()) << "refused without a word";
                for (const QString& m : answers.messages)
                    EXPECT_FALSE(m.trimmed().isEmpty());
                EXPECT_TRUE(ShowsNoFile());
            } else {
                ++opened;
                // Opened: the damage lies where opening does not read. Moving
                // through every account must not bring the program down.
                auto* model = W().List().dbgListing->model();
                for (int r = 0; r < model->rowCount(); r += 37)
                    W().List().dbgListing->setCurrentIndex(model->index(r, 0));
            }
        }
        const bool wasRefused = Book().DataFileName.isEmpty();
        {
            FaultAnswerer closing;
            Stop();
        }
        if (wasRefused) {
            EXPECT_EQ(QCryptographicHash::hash(ReadAll(path), QCryptographicHash::Sha256),
                      QCryptographicHash::hash(before, QCryptographicHash::Sha256))
                << "a refused file was written to";
        }
        // Never a second file left beside it by a refusal.
        EXPECT_FALSE(QFile::exists(path + ".damaged"));
    }
};

TEST_F(DamagedFileTest, EveryDamageIsRefusedOrOpensAndNothingIsWrittenToARefusedFile)
{
    const QString good = MakeGoodBook();
    const QByteArray original = ReadAll(good);
    int refused = 0, opened = 0, tried = 0;
    for (const Damage& d : Damages(good)) {
        SCOPED_TRACE(d.name.toStdString());
        QByteArray bytes = original;
        d.apply(bytes);
        const QString path = data_.file("damaged.mdb");
        QFile::remove(path);
        QFile::remove(path + "-wal");
        QFile::remove(path + "-shm");
        WriteAll(path, bytes);
        OpenAndExpectNoHarm(path, refused, opened);
        ++tried;
    }
    // The plainly foreign files.
    const std::vector<std::pair<QString, QByteArray>> foreign = {
        {"empty.mdb", QByteArray()},
        {"letter.mdb", QByteArray("Dear customer,\r\nyour loan is paid.\r\n")},
        {"header-only.mdb", original.left(100)},
        {"zeros.mdb", QByteArray(8192, '\0')},
    };
    for (const auto& [name, bytes] : foreign) {
        SCOPED_TRACE(name.toStdString());
        const QString path = data_.write(name, bytes);
        const int before = refused;
        OpenAndExpectNoHarm(path, refused, opened);
        EXPECT_EQ(refused, before + 1);
        ++tried;
    }
    const QString other = data_.file("other.mdb");
    RawSql(other, "CREATE TABLE Letters (Id INTEGER PRIMARY KEY, Body TEXT); INSERT INTO Letters (Body) VALUES ('x')");
    {
        SCOPED_TRACE("database of another layout");
        const int before = refused;
        OpenAndExpectNoHarm(other, refused, opened);
        EXPECT_EQ(refused, before + 1);
        ++tried;
    }
    RecordProperty("FilesTried", tried);
    std::cout << "damaged files tried: " << tried << ", refused " << refused << ", opened " << opened << "\n";
}

} // namespace

namespace {

class DamageToldTest : public DamagedFileTest
{
};

// The damage that keeps a book from opening is told as found, in the
// engine's words or by what its header gives against what the file holds,
// and where it lies, with the repair offered; never only "may be corrupt".
TEST_F(DamageToldTest, EachDamageIsToldAsFoundAndWhereWithTheRepairOffered)
{
    const QString good = MakeGoodBook();
    const QByteArray original = ReadAll(good);
    const int pageSize = Pragma(good, "PRAGMA page_size");
    const int custRoot = Pragma(good, "SELECT rootpage FROM sqlite_master WHERE name = 'LNCUST'");
    const QString pageTwo = [&] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(good).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM dbstat WHERE pageno = 2", -1, &s, nullptr);
        const QString name = sqlite3_step(s) == SQLITE_ROW
                                 ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)))
                                 : QString();
        sqlite3_finalize(s);
        sqlite3_close(db);
        return name;
    }();
    ASSERT_FALSE(pageTwo.isEmpty());
    const qint64 pages = original.size() / pageSize;
    const auto zeroPage = [pageSize](int page) {
        return [pageSize, page](QByteArray& b) {
            std::fill(b.begin() + qint64(page - 1) * pageSize, b.begin() + qint64(page) * pageSize, char(0));
        };
    };
    struct Case
    {
        const char* name;
        std::function<void(QByteArray&)> damage;
        QString found;       // in what the user is told
        QString where = {};  // and this too
    } cases[] = {
        {"cut to half its length", [&](QByteArray& b) { b.truncate(b.size() / 2); },
         QString("The file holds %1 pages where its header gives %2").arg(pages / 2).arg(pages)},
        {"page 2 zeroed", zeroPage(2), "The damage lies in ", pageTwo},
        {"the account table's root page damaged", zeroPage(custRoot), "The damage lies in the table LNCUST"},
        {"the schema area damaged",
         [](QByteArray& b) { std::fill(b.begin() + 100, b.begin() + 112, char(0x7F)); },
         "The damage lies in the file's schema"},
        {"the page count set huge",
         [](QByteArray& b) {
             b[28] = char(0x7F);
             b[29] = b[30] = b[31] = char(0xFF);
         },
         QString("The file holds %1 pages where its header gives 2147483647").arg(pages)},
        // A header the engine refuses outright, over pages that read as a
        // book's: damage too, offered the repair, not a file of another kind.
        {"the header's payload fractions damaged", [](QByteArray& b) { b[21] = char(0x7F); },
         "file is not a database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = original;
        c.damage(bytes);
        const QString path = data_.file("damaged.mdb");
        QFile::remove(path);
        WriteAll(path, bytes);
        Start();
        QStringList told;
        {
            FaultAnswerer answers({{forms::ModalKind::OpenFile, "Open", 1, path}});
            W().mnuFileOpen->trigger();
            WaitForBookCheck();
            told = answers.messages;
        }
        {
            FaultAnswerer closing;
            Stop();
        }
        EXPECT_EQ(ReadAll(path), bytes) << "a refused file was written to";
        QString offer;
        for (const QString& m : told)
            if (m.contains("repair the file?"))
                offer = m;
        ASSERT_FALSE(offer.isEmpty()) << "no repair offered: " << told.join("\n---\n").toStdString();
        EXPECT_TRUE(offer.contains(c.found)) << offer.toStdString();
        EXPECT_TRUE(offer.contains(c.where)) << offer.toStdString();
    }
}

} // namespace

namespace {

class DamagedHeaderTest : public DamagedFileTest
{
};

// A header whose first bytes (the engine's mark, the page size) are damaged
// over pages that all read is a damaged book: told so with the repair offered,
// and the repair brings back every account. What is no data file at all, its
// first bytes whatever they are, is still told as not a data file, without
// the offer.
TEST_F(DamagedHeaderTest, AHeaderDamagedOverReadablePagesIsOfferedTheRepairThatBringsBackEveryAccount)
{
    const QString good = MakeGoodBook();
    const QByteArray original = ReadAll(good);
    const struct
    {
        const char* name;
        std::function<void(QByteArray&)> damage;
    } cases[] = {
        {"the first 16 bytes zeroed", [](QByteArray& b) { std::fill(b.begin(), b.begin() + 16, '\0'); }},
        {"the first 16 bytes overwritten", [](QByteArray& b) { b.replace(0, 16, "Corvane book v5!"); }},
        {"the page size damaged", [](QByteArray& b) { b[16] = b[17] = char(0xFF); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = original;
        c.damage(bytes);
        const QString path = data_.file("damaged.mdb");
        for (const QString& name : QDir(data_.path()).entryList({"damaged.mdb*"}, QDir::Files))
            QFile::remove(data_.file(name));
        WriteAll(path, bytes);
        Start();
        QStringList told;
        {
            FaultAnswerer answers({{forms::ModalKind::OpenFile, "Open", 1, path},
                                   {forms::ModalKind::MessageBox, "Error", forms::vbYes, {}, "Unable to open " + path},
                                   {forms::ModalKind::MessageBox, "File Repaired", forms::vbNo}});
            W().mnuFileOpen->trigger();
            WaitForBookCheck();
            told = answers.messages;
        }
        EXPECT_FALSE(told.join("\n").contains("3343")) << told.join("\n---\n").toStdString();
        // Repaired and opened: every account is back, the damaged file kept.
        EXPECT_EQ(Book().DataFileName, path) << told.join("\n---\n").toStdString();
        EXPECT_EQ(ReadAll(path + ".damaged"), bytes);
        EXPECT_EQ(W().dcCust->GetRecordset().RecordCount(), 300);
        EXPECT_EQ(Pragma(path, "SELECT count(*) FROM LNTRAN"), 300);
        {
            FaultAnswerer closing;
            Stop();
        }
    }

    // Not a data file: random bytes (also with a page size where a header
    // gives one), a text. Told so, with no repair offered.
    QByteArray noise(64 * 1024, '\0');
    quint32 x = 2463534242u;
    for (char& byte : noise) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        byte = char(x);
    }
    QByteArray sizedNoise = noise;
    sizedNoise[16] = '\x10';
    sizedNoise[17] = '\0';
    const std::pair<const char*, QByteArray> foreign[] = {
        {"noise.mdb", noise},
        {"sized-noise.mdb", sizedNoise},
        {"letter.mdb", QByteArray("Dear customer,\r\nyour loan is paid.\r\n").repeated(400)},
    };
    for (const auto& [name, bytes] : foreign) {
        SCOPED_TRACE(name);
        const QString path = data_.write(name, bytes);
        Start();
        QStringList told;
        {
            FaultAnswerer answers({{forms::ModalKind::OpenFile, "Open", 1, path}});
            W().mnuFileOpen->trigger();
            told = answers.messages;
        }
        EXPECT_TRUE(Book().DataFileName.isEmpty());
        EXPECT_TRUE(told.join("\n").contains("[Error #3343")) << told.join("\n---\n").toStdString();
        EXPECT_FALSE(told.join("\n").contains("repair")) << told.join("\n---\n").toStdString();
        {
            FaultAnswerer closing;
            Stop();
        }
        EXPECT_EQ(ReadAll(path), bytes);
    }
}

} // namespace

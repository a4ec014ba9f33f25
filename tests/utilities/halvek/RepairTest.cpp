// Repair of books damaged in the ways disks and crashes damage them: a lost
// table root, lost leaves, lost schema pages, a cut file. Each keeps every row
// that can still be read and names what it lost; a file that holds no book is
// refused, and a sound book is not written to.
#include "HalvekFixture.h"

#include "corvane/dialogs/DataFileMaint.h"
#include "platform/dao/Database.h"
#include "platform/dao/Maintenance.h"
#include "support/ModalScript.h"
#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <functional>
#include <iostream>
#include <sqlite3.h>

using namespace dao;
using namespace halvek_test;

namespace {

constexpr int kPage = 4096;
constexpr int kAccounts = 400;
constexpr int kLinks = 6000;

// A raw connection for looking at a book as the engine stores it.
struct Raw
{
    sqlite3* db = nullptr;
    explicit Raw(const QString& path, int flags = SQLITE_OPEN_READONLY)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    }
    ~Raw() { sqlite3_close_v2(db); }
    // The rows of a query, each as its values joined by "|".
    QStringList rows(const QString& sql) const
    {
        QStringList out;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK)
            return {QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db))};
        while (sqlite3_step(s) == SQLITE_ROW) {
            QStringList values;
            for (int i = 0; i < sqlite3_column_count(s); ++i)
                values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)));
            out << values.join('|');
        }
        sqlite3_finalize(s);
        return out;
    }
};

// A book made from the template, with accounts and many links over many pages.
void MakeTemplateBook(const QString& path)
{
    ASSERT_TRUE(testing_support::CopyTemplateBook(path));
    Database db = Database::Open(path);
    db.BeginTrans();
    for (int i = 0; i < kAccounts; ++i)
        db.Execute("INSERT INTO LNCUST (AcctNum, AcctName, CurrBal) VALUES (?, ?, ?)",
                   {QString("A%1").arg(i, 5, 10, QChar('0')), QString("Borrower %1").arg(i), 1000.0 + i});
    for (int i = 0; i < kLinks; ++i)
        db.Execute("INSERT INTO LNTRAN (TranDate, AcctNum, PrinPymt, TranDescr) VALUES (?, ?, ?, ?)",
                   {QString("2024-%1-15").arg(i % 12 + 1, 2, 10, QChar('0')),
                    QString("A%1").arg(i % kAccounts, 5, 10, QChar('0')), 10.25 + i, QString("Payment %1").arg(i)});
    db.CommitTrans();
    db.Close(); // the log is copied into the file
}

// Where a book's rows lie: each table's root and its leaves with their rows.
struct Layout
{
    QMap<QString, int> root;
    QMap<QString, QList<std::pair<int, int>>> leaves; // (page, rows)
};

Layout LayoutOf(const QString& path)
{
    Layout l;
    Raw raw(path);
    for (const QString& r : raw.rows("SELECT name, rootpage FROM sqlite_master WHERE type = 'table'"))
        l.root[r.section('|', 0, 0)] = r.section('|', 1, 1).toInt();
    for (const QString& r : raw.rows("SELECT name, pageno, ncell FROM dbstat WHERE pagetype = 'leaf'"))
        l.leaves[r.section('|', 0, 0)] << std::pair(r.section('|', 1, 1).toInt(), r.section('|', 2, 2).toInt());
    return l;
}

// Every row of a table by its rowid.
QMap<qint64, QString> Contents(const QString& path, const QString& table)
{
    QMap<qint64, QString> out;
    Raw raw(path);
    for (const QString& r : raw.rows("SELECT rowid, * FROM " + table))
        out.insert(r.section('|', 0, 0).toLongLong(), r.section('|', 1));
    return out;
}

// A book as it grows in use: accounts with their contacts and links added side
// by side (so each table's pages lie all through the file), some links
// deleted since.
void MakeGrownBook(const QString& path, int accounts)
{
    ASSERT_TRUE(testing_support::CopyTemplateBook(path));
    Raw raw(path, SQLITE_OPEN_READWRITE);
    raw.rows("BEGIN");
    for (int i = 0; i < accounts; ++i) {
        const QString acct = QString("A%1").arg(i, 5, 10, QChar('0'));
        raw.rows(QString("INSERT INTO LNCUST (AcctNum, AcctName, CurrBal) VALUES ('%1', 'Borrower %2', %3)")
                     .arg(acct).arg(i).arg(1000 + i));
        raw.rows(QString("INSERT INTO CONTACT (AcctNum, Addr1) VALUES ('%1', '%2 Main Street')").arg(acct).arg(i));
        raw.rows(QString("WITH RECURSIVE n(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM n WHERE j < 8) "
                         "INSERT INTO LNTRAN (TranDate, AcctNum, PrinPymt, TranDescr) SELECT "
                         "'2024-0' || j || '-15', '%1', 10.25 * j, 'Payment ' || j FROM n").arg(acct));
    }
    raw.rows("DELETE FROM LNTRAN WHERE rowid % 9 = 0");
    raw.rows("COMMIT");
}

qint64 RowCount(const QString& path, const QString& table)
{
    const QStringList r = Raw(path).rows("SELECT count(*) FROM " + table);
    return r.isEmpty() ? -1 : r.first().toLongLong();
}

void Garble(const QString& path, qint64 offset, int bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(offset);
    f.write(QByteArray(bytes, '\x5A'));
}

void GarblePage(const QString& path, int page) { Garble(path, qint64(page - 1) * kPage, kPage); }

class RepairTest : public HalvekTest
{
protected:
    QString Template() const { return testing_support::BuildAppDir() + "/Blank5.cvn"; }
};

// What a damage leaves: rows kept per table, and the loss reported for it
// (0: none; below 0: some, the number not known exactly).
struct Expect
{
    QMap<QString, long> kept;
    QMap<QString, long> lost;
};

TEST_F(RepairTest, DamagedBooksKeepEveryReadableRowAndNameTheirLosses)
{
    const struct
    {
        const char* name;
        std::function<Expect(const QString& path, const Layout& l)> damage;
    } cases[] = {
        {"destroyed root of the links",
         [](const QString& path, const Layout& l) {
             GarblePage(path, l.root["LNTRAN"]);
             return Expect{{{"LNCUST", kAccounts}, {"LNTRAN", kLinks}}, {}};
         }},
        {"destroyed root and a lost leaf of the links",
         [](const QString& path, const Layout& l) {
             GarblePage(path, l.root["LNTRAN"]);
             const auto [leaf, rows] = l.leaves["LNTRAN"][l.leaves["LNTRAN"].size() / 2];
             GarblePage(path, leaf);
             return Expect{{{"LNCUST", kAccounts}, {"LNTRAN", kLinks - rows}}, {{"LNTRAN", rows}}};
         }},
        {"schema pages",
         [](const QString& path, const Layout&) {
             // The header stays; the schema's own tree on the first page goes.
             Garble(path, 100, kPage - 100);
             return Expect{{{"LNCUST", kAccounts}, {"LNTRAN", kLinks}}, {}};
         }},
        {"cut at 60 %",
         [](const QString& path, const Layout& l) {
             const qint64 keep = QFileInfo(path).size() * 6 / 10 / kPage;
             QFile f(path);
             EXPECT_TRUE(f.resize(keep * kPage + 1234)); // a part page holds nothing
             Expect e;
             for (const QString table : {"LNCUST", "LNTRAN"}) {
                 long kept = 0, all = 0;
                 for (const auto& [page, rows] : l.leaves[table]) {
                     kept += page <= keep ? rows : 0;
                     all += rows;
                 }
                 e.kept[table] = kept;
                 e.lost[table] = kept < all ? -1 : 0;
             }
             EXPECT_LT(e.kept["LNTRAN"], kLinks);
             return e;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString book = Book(QString("%1.mdb").arg(&c - cases));
        MakeTemplateBook(book);
        const Layout layout = LayoutOf(book);
        const QMap<QString, QMap<qint64, QString>> before = {{"LNCUST", Contents(book, "LNCUST")},
                                                             {"LNTRAN", Contents(book, "LNTRAN")}};
        const Expect expect = c.damage(book, layout);
        const QByteArray damaged = Bytes(book);

        const RepairResult r = RepairInPlace(book, Template());
        ASSERT_TRUE(r.ok()) << r.errorText.toStdString();
        EXPECT_EQ(r.keptDamagedCopy, book + ".damaged");
        EXPECT_EQ(Bytes(r.keptDamagedCopy), damaged);

        // The schema is the template's, the book sound.
        const QString schema = "SELECT type, name, sql FROM sqlite_master ORDER BY name";
        EXPECT_EQ(Raw(book).rows(schema), Raw(Template()).rows(schema));
        EXPECT_EQ(Raw(book).rows("PRAGMA integrity_check"), QStringList({"ok"}));

        for (const QString table : {"LNCUST", "LNTRAN"}) {
            // Every row kept is the row that was there.
            const QMap<qint64, QString> now = Contents(book, table);
            EXPECT_EQ(now.size(), expect.kept[table]) << table.toStdString();
            for (auto it = now.begin(); it != now.end(); ++it)
                ASSERT_EQ(it.value(), before[table].value(it.key())) << table.toStdString() << " " << it.key();

            const auto loss = std::find_if(r.losses.begin(), r.losses.end(),
                                           [&](const TableLoss& l) { return l.table == table; });
            const long lost = expect.lost.value(table);
            if (lost == 0) {
                EXPECT_EQ(loss, r.losses.end()) << table.toStdString();
                continue;
            }
            ASSERT_NE(loss, r.losses.end()) << table.toStdString();
            EXPECT_EQ(loss->saved, now.size());
            if (lost > 0) {
                EXPECT_TRUE(loss->exact());
                EXPECT_EQ(loss->lost, lost);
            } else {
                // A cut file: at least the rows its indexes still name.
                EXPECT_GE(loss->lost, 1);
                EXPECT_LE(loss->saved + loss->lost, kLinks);
            }
        }
    }
}

TEST_F(RepairTest, ACutBookSaysHowMuchIsMissingAndCountsTheRowsLostNearTheirNumber)
{
    const QString grown = Book("grown.mdb");
    MakeGrownBook(grown, 1500);
    const qint64 pages = QFileInfo(grown).size() / kPage;
    const QStringList tables = {"LNCUST", "CONTACT", "LNTRAN"};
    QMap<QString, qint64> all;
    for (const QString& t : tables)
        all[t] = RowCount(grown, t);
    for (const int kept : {5, 50, 95}) {
        SCOPED_TRACE(kept);
        const QString book = Book(QString("cut%1.mdb").arg(kept));
        ASSERT_TRUE(QFile::copy(grown, book));
        const qint64 keep = pages * kept / 100;
        ASSERT_TRUE(QFile(book).resize(keep * kPage));

        // What the user reads first: how much of the book is missing.
        const QString told = Book(QString("told%1.mdb").arg(kept));
        ASSERT_TRUE(QFile::copy(book, told));
        {
            testing_support::ModalScript script;
            script.MsgBox("File Repaired", testing_support::Contains("Repaired files should be"), forms::vbNo);
            int code = 1;
            QString report;
            EXPECT_TRUE(DataFileMaint::RepairDatabaseX(told, code, {.failedCode = 0, .logLine = {},
                                                                    .schemaTemplate = Template(), .report = &report}));
            script.Verify();
            EXPECT_TRUE(report.startsWith(QString("some of its data could not be saved:\n\n    The file is cut short: "
                                                  "%1 of its %2 pages are missing (%3 %).\n")
                                              .arg(QLocale(QLocale::English).toString(pages - keep))
                                              .arg(QLocale(QLocale::English).toString(pages))
                                              .arg((pages - keep) * 100 / pages)))
                << report.toStdString();
        }

        const RepairResult r = RepairInPlace(book, Template());
        ASSERT_TRUE(r.ok()) << r.errorText.toStdString();
        EXPECT_EQ(r.pages.stated, pages);
        EXPECT_EQ(r.pages.found, keep);
        EXPECT_TRUE(r.lostRows());

        for (const QString& table : tables) {
            const qint64 lost = all[table] - RowCount(book, table);
            const auto loss = std::find_if(r.losses.begin(), r.losses.end(),
                                           [&](const TableLoss& l) { return l.table == table; });
            std::cout << kept << " % kept, " << table.toStdString() << ": " << lost << " rows lost, reported "
                      << (loss == r.losses.end() ? std::string("none")
                                                 : QString("about %1 (%2 to %3)").arg(loss->estimate)
                                                       .arg(loss->lost).arg(loss->lostUpTo).toStdString())
                      << "\n";
            if (lost == 0) {
                EXPECT_EQ(loss, r.losses.end()) << table.toStdString();
                continue;
            }
            ASSERT_NE(loss, r.losses.end()) << table.toStdString();
            // The sure count and the bound hold the loss; the estimate is near it.
            EXPECT_LE(loss->lost, lost) << table.toStdString();
            if (loss->lostUpTo >= 0) {
                EXPECT_GE(loss->lostUpTo, lost) << table.toStdString();
            }
            EXPECT_NEAR(double(loss->estimate), double(lost), std::max(10.0, lost * 0.15)) << table.toStdString();
        }
    }
}

// The sample book as shipped cut short at every page: where the repair can
// read the schema, no table is told it lost more rows than it held, and the
// sure count and the bound hold what was really lost. (Cut before the
// schema's pages that name the tables, the book cannot be repaired at all.)
TEST_F(RepairTest, ACutSampleIsNeverToldItLostMoreRowsThanATableHeld)
{
    const QString whole = Book("whole.mdb");
    ASSERT_TRUE(QFile::copy(QStringLiteral(CORVANE_SAMPLE_MDB), whole));
    QFile::setPermissions(whole, QFile::ReadOwner | QFile::WriteOwner);
    QMap<QString, qint64> held;
    for (const QString& t :
         Raw(whole).rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"))
        held[t] = RowCount(whole, t);
    ASSERT_GT(held["LNTRAN"], 0);
    const qint64 pages = QFileInfo(whole).size() / kPage;
    int repaired = 0;
    for (qint64 keep = 2; keep < pages; ++keep) {
        SCOPED_TRACE(keep);
        const QString book = Book(QString("cut%1.mdb").arg(keep));
        ASSERT_TRUE(QFile::copy(whole, book));
        QFile::setPermissions(book, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(QFile(book).resize(keep * kPage));
        const RepairResult r = RepairInPlace(book, Template());
        if (!r.ok())
            continue;
        ++repaired;
        for (const TableLoss& loss : r.losses) {
            SCOPED_TRACE(loss.table.toStdString());
            const qint64 lost = held[loss.table] - RowCount(book, loss.table);
            EXPECT_EQ(loss.saved, RowCount(book, loss.table));
            EXPECT_LE(loss.saved + loss.estimate, held[loss.table]);
            EXPECT_LE(loss.lost, lost);
            if (loss.lostUpTo >= 0) {
                EXPECT_GE(loss.lostUpTo, lost);
            }
        }
    }
    EXPECT_GE(repaired, pages / 2);
}

// A repair keeps what it can read, also rows a damaged key leaves without
// their account: the report lists them and the keys by table.
TEST_F(RepairTest, RowsLeftWithoutTheirAccountAndKeysThatAreNotTextAreReported)
{
    MakeGrownBook(Book(), 60);
    const QString links = Raw(Book()).rows("SELECT count(*) FROM LNTRAN WHERE AcctNum = 'A00023'").value(0);
    // One account number's bytes in the accounts' own page: "A00023" becomes
    // "A0002" and a byte that is no text.
    const Layout layout = LayoutOf(Book());
    QByteArray bytes = Bytes(Book());
    int changed = 0;
    for (const auto& [page, rows] : layout.leaves["LNCUST"]) {
        const qint64 at = bytes.indexOf("A00023", qint64(page - 1) * kPage);
        if (at >= 0 && at < qint64(page) * kPage) {
            bytes[at + 5] = char(0xFF);
            ++changed;
        }
    }
    ASSERT_EQ(changed, 1);
    data_.write("book.mdb", bytes);

    testing_support::ModalScript script;
    script.MsgBox("File Repaired", testing_support::Contains("Repaired files should be"), forms::vbNo);
    int code = 1;
    QString report;
    ASSERT_TRUE(DataFileMaint::RepairDatabaseX(Book(), code, {.failedCode = 0, .logLine = {},
                                                              .schemaTemplate = Template(), .report = &report}));
    script.Verify();
    EXPECT_EQ(code, 0);
    const QString lines = "    CONTACT:  1 row whose account no longer exists\n"
                          "    LNTRAN:  " + links + " rows whose account no longer exists\n"
                          "    LNCUST:  1 row whose account number is not valid text\n";
    EXPECT_EQ(report, ("some of its rows need your attention:\n\n" + lines).trimmed());
    EXPECT_TRUE(script.asked()[0].text.startsWith("The file was repaired, but some of its rows need your "
                                                  "attention:\n\n" + lines + "\n"));
    EXPECT_EQ(DataFileMaint::RepairedText(Book(), report),
              "The file --- " + Book() + "\nhas been repaired, but " + report);
    EXPECT_EQ(RowCount(Book(), "LNCUST"), 60);
    // Looking through the repaired book leaves nothing beside it.
    EXPECT_FALSE(QFileInfo::exists(Book() + "-wal"));
    EXPECT_FALSE(QFileInfo::exists(Book() + "-shm"));
}

TEST_F(RepairTest, AFileThatHoldsNoBookIsRefusedAndLeftAsItIs)
{
    const QByteArray header = QByteArray("SQLite format 3", 16);
    const struct
    {
        const char* name;
        QByteArray bytes;
        long number;
    } cases[] = {
        {"one.mdb", QByteArray(1, 'x'), errNotADatabase},
        {"header.mdb", header, errNotADatabase},
        // A header and pages of nothing: no schema, no row to save.
        {"blank.mdb", header + QByteArray("\x10\x00\x01\x01\x00\x40\x20\x20", 8) + QByteArray(4 * kPage - 24, '\0'),
         errDamaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        data_.write(c.name, c.bytes);
        const RepairResult r = RepairInPlace(Book(c.name), Template());
        EXPECT_EQ(r.outcome, MaintenanceOutcome::Failed);
        EXPECT_EQ(r.errorNumber, c.number);
        EXPECT_EQ(Bytes(Book(c.name)), c.bytes);
        EXPECT_FALSE(QFileInfo::exists(Book(c.name) + ".damaged"));
        EXPECT_FALSE(QFileInfo::exists(Book(c.name) + "-wal"));
    }
}

TEST_F(RepairTest, CheckingASoundBookWritesNothingToItOrItsLog)
{
    MakeTemplateBook(Book());
    {
        // Rows committed into the log and not yet copied into the book.
        Raw writer(Book(), SQLITE_OPEN_READWRITE);
        sqlite3_db_config(writer.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        writer.rows("PRAGMA wal_autocheckpoint=0");
        writer.rows("INSERT INTO FRIndex (EffDate, IndxRate) VALUES ('2024-03-01', 7.5)");
    }
    const QByteArray book = Bytes(Book());
    const QByteArray log = Bytes(Book() + "-wal");
    ASSERT_FALSE(log.isEmpty());

    const RepairResult r = RepairInPlace(Book(), Template());
    EXPECT_TRUE(r.ok()) << r.errorText.toStdString();
    EXPECT_TRUE(r.problems.isEmpty());
    EXPECT_TRUE(r.losses.isEmpty());
    EXPECT_EQ(Bytes(Book()), book);
    EXPECT_EQ(Bytes(Book() + "-wal"), log);
    EXPECT_EQ(Raw(Book()).rows("SELECT IndxRate FROM FRIndex"), QStringList({"7.5"}));
}

} // namespace

// The template "Blank5.cvn" as built into the program folder: tables, columns
// in order with their types, required and zero-length rules and defaults, the
// indexes, the stored queries and the single STATS row.
#include "corvane/records/LayoutVersion.h"
#include "support/TempDir.h"

#include <QDate>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Bits of Col::flags. R means the column refuses null, Z that it takes the zero-length text. Z is
// looked at for text columns only, so a text column with just R must refuse both null and ''.
enum Flags { None = 0, R = 1, Z = 2 };

// One expected column. An empty dflt is not the same as nullptr: the first expects a new row to
// hold the zero-length text, the second expects null.
struct Col
{
    const char* name;
    const char* type;
    int flags;
    const char* dflt; // nullptr: no default; "today": the date of the insert
};

// One expected table. The order of cols matters, because the tests match a column to its database
// counterpart by position.
struct Table
{
    const char* name;
    std::vector<Col> cols;
};

// The one description of the layout that the table-driven tests share. A change to the template's
// columns has to be made here too, at the same position. The order of the tables themselves does
// not matter to the tests, but their number does.
const std::vector<Table>& Expected()
{
    static const std::vector<Table> tables = {
        {"LNCUST",
         {{"AcctNum", "TEXT(15)", R, nullptr},
          {"AcctName", "TEXT(30)", R, nullptr},
          {"Maker1", "TEXT(24)", Z, ""},
          {"Maker2", "TEXT(24)", Z, ""},
          {"Comment", "TEXT", Z, nullptr},
          {"Officer", "TEXT(15)", Z, nullptr},
          {"OrigAmt", "DOUBLE", R, "0"},
          {"CurrBal", "DOUBLE", R, "0"},
          {"OrigRate", "DOUBLE", R, "0"},
          {"CurrRate", "DOUBLE", R, "0"},
          {"IntBasis", "DOUBLE", R, "0"},
          {"NoteDate", "DATETIME", R, "today"},
          {"LastPayDt", "DATETIME", None, nullptr},
          {"LastTranDt", "DATETIME", None, nullptr},
          {"LastUpdt", "DATETIME", R, "today"},
          {"UnpdInt", "DOUBLE", R, "0"},
          {"IntPdLf", "DOUBLE", None, nullptr},
          {"IntPdYTD", "DOUBLE", None, nullptr},
          {"OtherDue", "DOUBLE", None, nullptr},
          {"OtherPdLf", "DOUBLE", None, nullptr},
          {"RateIndx", "DOUBLE", None, "0"},
          {"LFDue", "DOUBLE", None, "0"},
          {"LFPdYTD", "DOUBLE", None, "0"},
          {"LFPdLf", "DOUBLE", None, "0"},
          {"Floating", "YESNO", None, nullptr},
          {"BrOffice", "TEXT(15)", Z, ""},
          {"Secured", "YESNO", R, "0"},
          {"ActiveAC", "YESNO", R, "1"},
          {"EscrowAC", "YESNO", None, "0"},
          {"EscroBal", "DOUBLE", None, "0"},
          {"Notes", "YESNO", None, "0"}}},
        {"CONTACT",
         {{"AcctNum", "TEXT(15)", R, "0"},
          {"Addr1", "TEXT(30)", Z, ""},
          {"Addr2", "TEXT(30)", Z, ""},
          {"CityStZip", "TEXT(30)", Z, ""},
          {"TaxID", "TEXT(15)", Z, ""},
          {"EMail", "TEXT(50)", Z, ""},
          {"Phone1", "TEXT(25)", Z, ""},
          {"Phone2", "TEXT(25)", Z, ""}}},
        {"Notes",
         {{"AcctNum", "TEXT(15)", R, nullptr}, {"Date", "DATETIME", None, nullptr}, {"Memo", "TEXT", Z, ""}}},
        {"LNTRAN", {{"TranDate", "DATETIME", R, nullptr},    {"IntPymt", "DOUBLE", None, "0"},
                    {"PrinPymt", "DOUBLE", None, "0"},       {"LtFeePymt", "DOUBLE", None, "0"},
                    {"OtherPymt", "DOUBLE", None, "0"},      {"TranDescr", "TEXT(30)", Z, ""},
                    {"TranRate", "DOUBLE", R, "0"},          {"DaysAccr", "INTEGER", None, "0"},
                    {"IntAccr", "DOUBLE", None, nullptr},    {"AcctNum", "TEXT(15)", R, nullptr},
                    {"LastUpdt", "DATETIME", None, nullptr}, {"UnpdInt", "DOUBLE", None, "0"},
                    {"OldRate", "DOUBLE", None, "0"},        {"OldPrin", "DOUBLE", None, "0"},
                    {"PostDate", "DATETIME", None, nullptr}, {"Floating", "YESNO", None, "0"},
                    {"FloatIndx", "DOUBLE", None, "0"},      {"NoFloat", "YESNO", None, "0"},
                    {"EscroPmt", "DOUBLE", None, "0"},       {"OldEscro", "DOUBLE", None, "0"}}},
        {"BILLING", {{"AcctNum", "TEXT(15)", R, "0"},         {"AcctName", "TEXT(30)", R, nullptr},
                     {"BillName", "TEXT(30)", R, nullptr},    {"Addr1", "TEXT(30)", Z, nullptr},
                     {"Addr2", "TEXT(30)", Z, nullptr},       {"CityStZip", "TEXT(30)", Z, nullptr},
                     {"BillFreq", "INTEGER", R, "2"},         {"DueDate", "INTEGER", R, "0"},
                     {"MatyDate", "DATETIME", None, nullptr}, {"IntOnly", "YESNO", R, "0"},
                     {"BillAmt", "DOUBLE", None, "0"},        {"InclInt", "YESNO", R, "0"},
                     {"NextDue", "DATETIME", R, nullptr},     {"LastDue", "DATETIME", None, nullptr},
                     {"SchdBal", "DOUBLE", None, "0"},        {"IntDue", "DOUBLE", None, "0"},
                     {"PrinDue", "DOUBLE", None, "0"},        {"OtherDue", "DOUBLE", None, "0"},
                     {"LtFeeDue", "DOUBLE", None, "0"},       {"ChgLtFees", "YESNO", None, nullptr},
                     {"PerPymt", "DOUBLE", None, "0"},        {"InsEscro", "DOUBLE", None, "0"},
                     {"TaxEscro", "DOUBLE", None, "0"},       {"OthEscro", "DOUBLE", None, "0"},
                     {"TotEscro", "DOUBLE", None, "0"},       {"EscroDue", "DOUBLE", None, "0"}}},
        {"BILLSOUT",
         {{"AcctNum", "TEXT(15)", R, "0"},
          {"BillDate", "DATETIME", R, nullptr},
          {"BillInt", "DOUBLE", None, "0"},
          {"BillPrin", "DOUBLE", None, "0"},
          {"BillOther", "DOUBLE", None, "0"},
          {"LtFeeDate", "DATETIME", None, nullptr},
          {"LtFeeAmt", "DOUBLE", None, "0"},
          {"BillEscr", "DOUBLE", None, "0"}}},
    };
    // Kept apart because two tables, BILLHIST and BILLPRTD, are expected to have exactly these
    // columns.
    static const std::vector<Col> printed = {
        {"AcctNum", "TEXT(15)", R, "0"},      {"AcctName", "TEXT(30)", R, nullptr},
        {"BillDate", "DATETIME", R, nullptr}, {"BillInt", "DOUBLE", None, "0"},
        {"BillPrin", "DOUBLE", None, "0"},    {"BillOther", "DOUBLE", None, "0"},
        {"PrevInt", "DOUBLE", None, "0"},     {"PrevPrin", "DOUBLE", None, "0"},
        {"PrevOther", "DOUBLE", None, "0"},   {"LtFeeDate", "DATETIME", None, nullptr},
        {"LtFeeAmt", "DOUBLE", None, "0"},    {"PrevLtFee", "DOUBLE", None, "0"},
        {"BillEscr", "DOUBLE", None, "0"},    {"PrevEscr", "DOUBLE", None, "0"},
    };
    // Built once, on the first call, by copying the plain tables and appending the other four, ten
    // in all. Being static, it outlives the reference that is returned.
    static const std::vector<Table> all = [&] {
        std::vector<Table> t = tables;
        t.push_back({"BILLHIST", printed});
        t.push_back({"BILLPRTD", printed});
        t.push_back({"FRIndex", {{"EffDate", "DATETIME", None, nullptr}, {"IndxRate", "DOUBLE", R, "0"}}});
        t.push_back({"STATS",
                     {{"CustTabl", "DATETIME", None, nullptr},
                      {"TranTabl", "DATETIME", None, nullptr},
                      {"BillTabl", "DATETIME", None, nullptr},
                      {"BoutTabl", "DATETIME", None, nullptr},
                      {"BillPrtd", "DATETIME", None, nullptr},
                      {"BillThru", "DATETIME", None, nullptr},
                      {"CurrYear", "DATETIME", None, nullptr}}});
        return t;
    }();
    return all;
}

// Matches on the start of the type, so that both "TEXT" and sized forms such as "TEXT(15)" count
// as text.
bool IsText(const Col& c)
{
    return std::string(c.type).rfind("TEXT", 0) == 0 || std::string(c.type) == "TEXT";
}

// A value the column takes.
std::string Sample(const Col& c)
{
    // The result is an SQL literal, quotes included, ready to be pasted into a VALUES list. The
    // text sample is a single character, which stays within every sized text column.
    const std::string t = c.type;
    if (IsText(c))
        return "'A'";
    if (t == "DATETIME")
        return "'2026-03-01'";
    // What is left in the expected tables is DOUBLE, INTEGER and YESNO, and 1 is a value for each
    // of them.
    return "1";
}

// A connection to one database file, open for the life of the object. Problems with opening or
// preparing are recorded as test failures and do not throw, so the calling test goes on running
// after them.
class Db
{
public:
    explicit Db(const std::string& path)
    {
        // Without SQLITE_OPEN_CREATE a wrong path is an error; with it, SQLite would make a new
        // empty database and the tests would then report absent tables instead.
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path;
    }
    // A handle has to be closed even when opening failed, since SQLite usually hands one out in
    // that case too. Closing a null handle does nothing.
    ~Db() { sqlite3_close(db_); }

    // SQLite's result code of running `sql`.
    int Exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
    // The text belongs to the latest call on this connection, so it has to be read before another
    // statement runs.
    std::string Error() const { return sqlite3_errmsg(db_); }

    // Rows of a query, every value as text ("<null>" for null).
    std::vector<std::vector<std::string>> Rows(const std::string& sql)
    {
        std::vector<std::vector<std::string>> rows;
        sqlite3_stmt* st = nullptr;
        // Only the first statement of the text is prepared, unlike Exec, which runs several
        // separated by semicolons. If preparing fails, the caller gets an empty list along with
        // the recorded failure.
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << Error();
            return rows;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                // The pointer is null for a null value and is valid only until the next step or
                // finalize, so the text is copied into the row at once. Numbers come out as text
                // as well, for instance a stored real 0 as "0.0".
                auto* v = sqlite3_column_text(st, i);
                row.push_back(v ? reinterpret_cast<const char*>(v) : "<null>");
            }
            rows.push_back(row);
        }
        // An unfinished statement would make sqlite3_close refuse with SQLITE_BUSY and leave the
        // file open.
        sqlite3_finalize(st);
        return rows;
    }

private:
    sqlite3* db_ = nullptr;
};

// Gives each test its own writable copy of the template in a temporary folder, so inserts and
// deletes reach neither the built template nor another test.
class TemplateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString tpl = testing_support::BuildAppDir() + "/Blank5.cvn";
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // file that is not there.
        ASSERT_TRUE(QFile::exists(tpl)) << tpl.toStdString();
        copy_ = tmp_.file("Book.mdb");
        ASSERT_TRUE(QFile::copy(tpl, copy_));
        // QFile::copy takes over the permissions of the source. If the template is read-only its
        // copy would be too, and the inserts of the tests would fail.
        QFile::setPermissions(copy_, QFile::ReadOwner | QFile::WriteOwner);
    }
    // toStdString gives UTF-8, the encoding sqlite3_open_v2 expects for file names.
    std::string path() const { return copy_.toStdString(); }

    testing_support::TempDir tmp_;
    QString copy_;
};

// Compares the database's own description of its tables with Expected, column by column. The names
// and types must match to the letter, including case and the length in brackets.
TEST_F(TemplateTest, TablesColumnsAndTypesInOrder)
{
    Db db(path());
    // Views are left out by the type filter. Only the number of names is used: as each expected
    // table is then looked up on its own, an equal count also rules out a table that is not
    // expected.
    auto names = db.Rows("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name COLLATE NOCASE");
    ASSERT_EQ(names.size(), Expected().size());
    for (const Table& t : Expected()) {
        SCOPED_TRACE(t.name);
        // Each row holds position, name, declared type, the not-null mark, default and key mark,
        // hence the indexes 1, 2 and 3 below. A table that does not exist gives no rows, so the
        // size check catches it.
        auto info = db.Rows(std::string("PRAGMA table_info(\"") + t.name + "\")");
        ASSERT_EQ(info.size(), t.cols.size());
        for (size_t i = 0; i < info.size(); ++i) {
            const Col& c = t.cols[i];
            SCOPED_TRACE(c.name);
            EXPECT_EQ(info[i][1], c.name);
            EXPECT_EQ(info[i][2], c.type);
            EXPECT_EQ(info[i][3], (c.flags & R) ? "1" : "0");
        }
    }
}

// Each column refuses null exactly when required and the zero-length text
// exactly when it is not allowed.
TEST_F(TemplateTest, RequiredAndZeroLengthRules)
{
    Db db(path());
    for (const Table& t : Expected()) {
        for (size_t i = 0; i < t.cols.size(); ++i) {
            SCOPED_TRACE(std::string(t.name) + "." + t.cols[i].name);
            // Tries a full row in which column i gets the given value and the others get their
            // samples, so a refusal can be put down to that one column. Naming every column keeps
            // the defaults out of play.
            auto insertWith = [&](const std::string& value) {
                std::string cols, vals;
                for (size_t k = 0; k < t.cols.size(); ++k) {
                    cols += std::string(k ? "," : "") + "\"" + t.cols[k].name + "\"";
                    vals += std::string(k ? "," : "") + (k == i ? value : Sample(t.cols[k]));
                }
                // Each attempt is undone. Otherwise the sample row would stay, and the next
                // attempt with the same 'A' as AcctNum would be refused as a duplicate instead of
                // by the rule under test.
                db.Exec("SAVEPOINT probe");
                int rc = db.Exec(std::string("INSERT INTO \"") + t.name + "\" (" + cols + ") VALUES (" +
                                 vals + ")");
                // ROLLBACK TO undoes the insert but leaves the savepoint open; RELEASE then
                // removes it. The insert's result is kept in rc first, because these statements
                // have results of their own.
                db.Exec("ROLLBACK TO probe; RELEASE probe");
                return rc;
            };
            // The sample has to be accepted first, or the refusals expected below would prove
            // nothing. For AcctName (R) both NULL and '' must then fail, while for Comment (Z)
            // both must pass.
            EXPECT_EQ(insertWith(Sample(t.cols[i])), SQLITE_OK) << db.Error();
            EXPECT_EQ(insertWith("NULL") == SQLITE_OK, !(t.cols[i].flags & R));
            if (IsText(t.cols[i])) {
                EXPECT_EQ(insertWith("''") == SQLITE_OK, bool(t.cols[i].flags & Z));
            }
        }
    }
}

// A row given only its required values gets the defaults.
TEST_F(TemplateTest, DefaultsOfANewRow)
{
    Db db(path());
    // currentDate is the local date, so a "today" default must give the local day as well, written
    // like 2026-03-01.
    const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
    for (const Table& t : Expected()) {
        SCOPED_TRACE(t.name);
        std::string cols, vals;
        for (const Col& c : t.cols) {
            // Only columns that cannot be left out are named: for LNCUST that gives AcctNum and
            // AcctName, both 'A'. A required column with a default is left out on purpose, so that
            // its default has to fill it.
            if ((c.flags & R) && !c.dflt) {
                cols += std::string(cols.empty() ? "" : ",") + c.name;
                vals += std::string(vals.empty() ? "" : ",") + Sample(c);
            }
        }
        // STATS comes with a row of its own, which would break the check for exactly one row
        // below.
        db.Exec(std::string("DELETE FROM ") + t.name);
        // SQLite does not accept an empty column list. CONTACT, for example, has no required
        // column without a default, so its row is made with DEFAULT VALUES.
        const std::string insert =
            cols.empty() ? std::string("INSERT INTO ") + t.name + " DEFAULT VALUES"
                         : std::string("INSERT INTO ") + t.name + " (" + cols + ") VALUES (" + vals + ")";
        ASSERT_EQ(db.Exec(insert), SQLITE_OK) << db.Error();
        auto row = db.Rows(std::string("SELECT * FROM ") + t.name);
        ASSERT_EQ(row.size(), 1u);
        for (size_t i = 0; i < t.cols.size(); ++i) {
            const Col& c = t.cols[i];
            // These hold the sample values inserted above and say nothing about defaults.
            if ((c.flags & R) && !c.dflt)
                continue;
            SCOPED_TRACE(c.name);
            if (!c.dflt) {
                EXPECT_EQ(row[0][i], "<null>");
            } else if (std::string(c.dflt) == "today") {
                EXPECT_EQ(row[0][i], today);
            } else if (std::string(c.type) == "DOUBLE") {
                // Compared as numbers, since the column gives back "0.0" where the expected
                // default is written "0".
                EXPECT_EQ(std::stod(row[0][i]), std::stod(c.dflt));
            } else {
                // Text, YESNO and INTEGER defaults read back just as they are written in the
                // table, such as "1" for ActiveAC or an empty text for Maker1.
                EXPECT_EQ(row[0][i], c.dflt);
            }
        }
    }
}

// A new book starts with one STATS row whose seven dates are all null, and with no rows elsewhere.
// Other tests here lean on this: they insert fixed account numbers and expect to find only their
// own rows.
TEST_F(TemplateTest, OneStatsRowWithEmptyDatesAndNoData)
{
    Db db(path());
    auto stats = db.Rows("SELECT * FROM STATS");
    ASSERT_EQ(stats.size(), 1u);
    for (const auto& v : stats[0])
        EXPECT_EQ(v, "<null>");
    for (const Table& t : Expected())
        if (std::string(t.name) != "STATS") {
            EXPECT_EQ(db.Rows(std::string("SELECT count(*) FROM ") + t.name)[0][0], "0") << t.name;
        }
}

// The template's header keeps the version of the layout the program knows:
// a book above it comes from a later version.
TEST_F(TemplateTest, HeaderKeepsTheProgramsLayoutVersion)
{
    Db db(path());
    // user_version is a number in the database header that SQLite stores but does not use itself.
    // When kLayoutVersion changes, the template has to be built with the same number, or this
    // fails.
    EXPECT_EQ(db.Rows("PRAGMA user_version")[0][0], std::to_string(CrvnBas::kLayoutVersion));
}

// The template is one self-contained file: not in WAL mode.
TEST_F(TemplateTest, SelfContainedFile)
{
    QFile f(copy_);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is read raw, without SQLite, as the format is set by the first bytes of its header.
    // The length 16 is given explicitly because the signature includes its closing zero byte.
    const QByteArray head = f.read(20);
    ASSERT_EQ(head.left(16), QByteArray("SQLite format 3\0", 16));
    EXPECT_EQ(head[18], 1); // write version 1: rollback journal
    // The read version; 2 in either byte would mean WAL mode.
    EXPECT_EQ(head[19], 1);
    // Looked for beside the built template and not beside the copy: SetUp copies the main file
    // alone, so a leftover log would never show up in the temporary folder.
    EXPECT_FALSE(QFile::exists(testing_support::BuildAppDir() + "/Blank5.cvn-wal"));
}

// Keys that must stay unique: account numbers compare trimmed and without
// regard to case.
TEST_F(TemplateTest, UniqueKeys)
{
    // Two inserts run one after the other. The first must succeed, and refused tells whether the
    // second has to fail.
    struct Case
    {
        const char* first;
        const char* second;
        bool refused;
    };
    // The rows of a refused pair differ where they can, so that only the key collides: ' b1 '
    // meets 'B1' although names and due dates differ. The pair 'A1' and 'A2' shares a name and is
    // accepted, so a name alone need not be unique even though LNCUST_LNCUSTNM is a unique index.
    // BILLSOUT takes two equal rows for one account and day.
    const Case cases[] = {
        {"INSERT INTO LNCUST (AcctNum, AcctName) VALUES ('abc  ', 'A')",
         "INSERT INTO LNCUST (AcctNum, AcctName) VALUES ('ABC', 'B')", true},
        {"INSERT INTO LNCUST (AcctNum, AcctName) VALUES ('A1', 'A')",
         "INSERT INTO LNCUST (AcctNum, AcctName) VALUES ('A2', 'A')", false},
        {"INSERT INTO CONTACT (AcctNum) VALUES ('X1             ')",
         "INSERT INTO CONTACT (AcctNum) VALUES ('x1')", true},
        {"INSERT INTO BILLING (AcctNum, AcctName, BillName, NextDue) VALUES ('B1', 'N', 'N', '2026-01-01')",
         "INSERT INTO BILLING (AcctNum, AcctName, BillName, NextDue) VALUES (' b1 ', 'M', 'M', '2026-02-01')",
         true},
        {"INSERT INTO FRIndex (EffDate, IndxRate) VALUES ('2026-01-01', 5)",
         "INSERT INTO FRIndex (EffDate, IndxRate) VALUES ('2026-01-01', 6)", true},
        {"INSERT INTO BILLSOUT (AcctNum, BillDate) VALUES ('B1', '2026-01-01')",
         "INSERT INTO BILLSOUT (AcctNum, BillDate) VALUES ('B1', '2026-01-01')", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        Db db(path());
        // The case runs in a transaction that is rolled back at the end, so rows of one case
        // cannot collide with those of the next. When the first insert fails, the test returns
        // early and closing the connection undoes it.
        db.Exec("BEGIN");
        ASSERT_EQ(db.Exec(c.first), SQLITE_OK) << db.Error();
        EXPECT_EQ(db.Exec(c.second) != SQLITE_OK, c.refused);
        db.Exec("ROLLBACK");
    }
}

// Lookups by trimmed, case-folded account number are answered from an index
// in every table that has AcctNum.
TEST_F(TemplateTest, AccountLookupsStayIndexed)
{
    Db db(path());
    // These are the eight tables with an AcctNum column; FRIndex and STATS have none.
    for (const char* t :
         {"LNCUST", "CONTACT", "Notes", "LNTRAN", "BILLING", "BILLSOUT", "BILLHIST", "BILLPRTD"}) {
        // SQLite uses an index on an expression only if the query writes the same expression with
        // the same collation. Lookups elsewhere have to keep this form, trim(AcctNum) with NOCASE,
        // to profit from the index. The plan is made without running the query, so the parameter
        // needs no value.
        auto plan = db.Rows(std::string("EXPLAIN QUERY PLAN SELECT * FROM ") + t +
                            " WHERE trim(AcctNum) = trim(?) COLLATE NOCASE");
        ASSERT_FALSE(plan.empty());
        // The last column of a plan row is its readable description. A full read of the table
        // shows up there as a scan without "USING INDEX".
        EXPECT_NE(plan[0].back().find("USING INDEX"), std::string::npos) << t << ": " << plan[0].back();
    }
}

// Text keeps what was written, also where it reads as a number.
TEST_F(TemplateTest, TextIsStoredAsWritten)
{
    Db db(path());
    // Each value would change if the column had a numeric type: '007' would become 7, '1E3' 1000,
    // '0123' 123 and '1.50' 1.5. Leading zeros of account numbers would be lost that way.
    ASSERT_EQ(
        db.Exec(
            "INSERT INTO LNCUST (AcctNum, AcctName, Comment, Officer) VALUES ('007', '1E3', '0123', '1.50');"
            "INSERT INTO Notes (AcctNum, Memo) VALUES ('007', '00.10')"),
        SQLITE_OK);
    // typeof is asked for inside SQL because Rows turns every value into text and would hide a
    // number stored in Comment.
    auto cust = db.Rows("SELECT AcctNum, AcctName, Comment, Officer, typeof(Comment) FROM LNCUST");
    ASSERT_EQ(cust.size(), 1u);
    EXPECT_EQ(cust[0], (std::vector<std::string>{"007", "1E3", "0123", "1.50", "text"}));
    EXPECT_EQ(db.Rows("SELECT Memo FROM Notes")[0][0], "00.10");
}

// Checks the names of the indexes and whether each is unique, but not the columns they cover. What
// the keys do is checked by UniqueKeys and AccountLookupsStayIndexed.
TEST_F(TemplateTest, IndexesOfTheFormat)
{
    Db db(path());
    // table -> (index, unique)
    const std::map<std::string, std::map<std::string, std::string>> expected = {
        {"LNCUST",
         {{"LNCUST_LNCUST", "1"},
          {"LNCUST_LNCUSTNM", "1"},
          {"LNCUST_LNCUSTFLT", "0"},
          {"LNCUST_LNCUSTOFF", "0"},
          {"LNCUST_ByNumber", "0"}}},
        {"CONTACT", {{"CONTACT_PrimaryKey", "1"}, {"CONTACT_TaxID", "0"}, {"CONTACT_ByNumber", "0"}}},
        {"Notes", {{"Notes_Date", "0"}, {"Notes_NoteDate", "0"}, {"Notes_Notes", "0"}}},
        {"LNTRAN", {{"LNTRAN_LNTRANDT", "0"}, {"LNTRAN_LNTRANLNNUMB", "0"}, {"LNTRAN_LNTRANPOSTED", "0"}}},
        {"BILLING",
         {{"BILLING_BILLING", "1"}, {"BILLING_BILLAGE", "0"}, {"BILLING_BILLNAM", "0"}, {"BILLING_ByNumber", "0"}}},
        {"BILLSOUT", {{"BILLSOUT_BILLDATE", "0"}, {"BILLSOUT_BILLSOUT", "0"}}},
        {"BILLHIST", {{"BILLHIST_AcctNum", "0"}, {"BILLHIST_BILLHIST", "0"}}},
        {"BILLPRTD", {{"BILLPRTD_AcctNum", "0"}}},
        {"FRIndex", {{"FRIndex_EffDate", "1"}}},
        {"STATS", {}},
    };
    for (const auto& [table, indexes] : expected) {
        std::map<std::string, std::string> got;
        // Column 1 of index_list is the name and column 2 the unique mark. Comparing whole maps
        // finds an extra index as well as an absent one. That includes the automatic ones SQLite
        // adds for UNIQUE or PRIMARY KEY constraints, so unique keys must come from named indexes.
        for (auto& row : db.Rows("PRAGMA index_list(\"" + table + "\")"))
            got[row[1]] = row[2];
        EXPECT_EQ(got, indexes) << table;
    }
}

// NameSort and AcctNumSort are read without an ORDER BY, so the order seen here has to come from
// the stored queries themselves.
TEST_F(TemplateTest, StoredQueriesOrderTheAccounts)
{
    Db db(path());
    // Inserted as 300, 100, 200, which is neither of the expected orders, so a query that only
    // returned the rows as stored would fail. The two ADAMS rows show that equal names are ordered
    // by number.
    ASSERT_EQ(db.Exec("INSERT INTO LNCUST (AcctNum, AcctName) VALUES ('300', 'ADAMS');"
                      "INSERT INTO LNCUST (AcctNum, AcctName) VALUES ('100', 'CLARK');"
                      "INSERT INTO LNCUST (AcctNum, AcctName) VALUES ('200', 'ADAMS');"),
              SQLITE_OK);
    auto name = db.Rows("SELECT AcctNum FROM NameSort");
    auto num = db.Rows("SELECT AcctNum FROM AcctNumSort");
    ASSERT_EQ(name.size(), 3u);
    ASSERT_EQ(num.size(), 3u);
    EXPECT_EQ(name[0][0] + name[1][0] + name[2][0], "200300100");
    EXPECT_EQ(num[0][0] + num[1][0] + num[2][0], "100200300");
    // Names and numbers sort without regard to case.
    ASSERT_EQ(db.Exec("INSERT INTO LNCUST (AcctNum, AcctName) VALUES ('a50', 'baker');"
                      "INSERT INTO LNCUST (AcctNum, AcctName) VALUES ('B60', 'Davis');"),
              SQLITE_OK);
    // A plain byte comparison puts capitals before small letters, so 'baker' would come after
    // 'Davis' and 'a50' after 'B60'. Ignoring case, the names run ADAMS, ADAMS, baker, CLARK,
    // Davis, which gives the numbers expected below.
    std::string names, numbers;
    for (const auto& row : db.Rows("SELECT AcctNum FROM NameSort"))
        names += row[0] + " ";
    for (const auto& row : db.Rows("SELECT AcctNum FROM AcctNumSort"))
        numbers += row[0] + " ";
    EXPECT_EQ(names, "200 300 a50 100 B60 ");
    EXPECT_EQ(numbers, "100 200 300 a50 B60 ");
    // The stored query passes on all 31 columns of LNCUST; a column added to that table changes
    // this number too.
    EXPECT_EQ(db.Rows("PRAGMA table_info(NameSort)").size(), 31u);
}

} // namespace

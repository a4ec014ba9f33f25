// Values written into columns are converted by the column's declared type,
// and the engine's refusals carry their numbers.
#include "Fixture.h"

#include "platform/dao/Recordset.h"

#include <sqlite3.h>

#include <functional>
#include <vector>

using namespace dao;
using namespace dao_test;

namespace {

// One row of the table below: write a value into a column of the sample account, then expect
// either an error or a value read back.
struct Conversion
{
    const char* field;
    QVariant written;
    // An invalid value also occurs with error 0: an empty string written to NoteDate is accepted
    // and must read back as an invalid QVariant. So error, not this field, decides whether a
    // refusal is expected.
    QVariant read; // invalid: refused
    long error;
};

// GoogleTest finds this overload by argument-dependent lookup and prints a parameter with it.
// Without it the raw bytes of the struct, pointers included, would go into the test output.
void PrintTo(const Conversion&, std::ostream* os)
{
    *os << "value";
}

// Joins the file fixture to a parameter, so each Conversion runs as a test of its own on a fresh
// fixture object.
class DaoConversion : public DaoTest, public ::testing::WithParamInterface<Conversion>
{
};

} // namespace

TEST_P(DaoConversion, WritesAndReadsBack)
{
    Database db = MakeFile();
    Recordset rs = db.OpenRecordset("Select * FROM LNCUST WHERE AcctNum = 'A100'");
    rs.Edit();
    const Conversion& c = GetParam();
    // A refusal has to come from the assignment itself, not from Update. A refused case ends here,
    // with nothing saved.
    EXPECT_EQ(ErrorOf([&] { rs.Fields(c.field) = c.written; }), c.error);
    if (c.error == 0) {
        rs.Update();
        // Read through a second recordset, so that the value comes from what Update saved and not
        // from the edit buffer of the first.
        Recordset again = db.OpenRecordset("Select * FROM LNCUST WHERE AcctNum = 'A100'");
        EXPECT_EQ(again.Value(c.field), c.read);
        if (c.read.isValid()) {
            // QVariant compares numbers across types, so an int 12 would equal the expected 12.0.
            // The type is checked apart to make sure that CurrBal gives a double and Floating a
            // bool.
            EXPECT_EQ(again.Value(c.field).typeId(), c.read.typeId());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, DaoConversion,
    ::testing::Values(
        Conversion{"NoteDate", "03/15/2005", QDate(2005, 3, 15), 0},
        Conversion{"NoteDate", "3/15/2005 14:05:06", QDateTime(QDate(2005, 3, 15), QTime(14, 5, 6)), 0},
        Conversion{"NoteDate", QDate(2006, 1, 31), QDate(2006, 1, 31), 0},
        Conversion{"NoteDate", "", QVariant(), 0},
        Conversion{"NoteDate", "not a date", QVariant(), errConversion},
        Conversion{"Floating", true, true, 0},
        Conversion{"Floating", -1, true, 0},
        Conversion{"Floating", "True", true, 0},
        Conversion{"Floating", "False", false, 0},
        Conversion{"Floating", 0, false, 0},
        Conversion{"Floating", "maybe", QVariant(), errConversion},
        Conversion{"CurrBal", "1,234.56", 1234.56, 0},
        Conversion{"CurrBal", 12, 12.0, 0},
        Conversion{"CurrBal", "abc", QVariant(), errConversion},
        Conversion{"IntBasis", "2", 2, 0},
        Conversion{"IntBasis", 2.5, 2, 0},
        Conversion{"IntBasis", 40000, QVariant(), errNumericOverflow},
        Conversion{"Officer", "123456789012345", "123456789012345", 0},
        Conversion{"Officer", "1234567890123456", QVariant(), errFieldTooSmall},
        Conversion{"Officer", 7.5, "7.5", 0},
        Conversion{"Comment", "007", "007", 0},
        Conversion{"Comment", "1.50", "1.50", 0},
        Conversion{"Comment", QString(5000, 'x'), QString(5000, 'x'), 0},
        // NaN is no number in any column: the engine would store it as Null.
        Conversion{"CurrBal", qQNaN(), QVariant(), errConversion},
        Conversion{"CurrBal", "NaN", QVariant(), errConversion},
        Conversion{"IntBasis", qQNaN(), QVariant(), errConversion},
        Conversion{"Floating", qQNaN(), QVariant(), errConversion},
        Conversion{"NoteDate", qQNaN(), QVariant(), errConversion}),
    [](const ::testing::TestParamInfo<Conversion>& info) {
        // Test names must be unique, and fields repeat, so the index is added: NoteDate_0 to
        // NoteDate_4, then Floating_5. A case inserted in the middle renames those after it.
        return std::string(info.param.field) + "_" + std::to_string(info.index);
    });

// A value refused for its column's type is named with the column and what
// the column takes.
TEST_F(DaoTest, AConversionRefusalNamesTheValueAndTheField)
{
    Database db = MakeFile();
    Recordset rs = db.OpenRecordset("Select * FROM LNCUST WHERE AcctNum = 'A100'");
    rs.Edit();
    const struct
    {
        const char* field;
        QVariant written;
        // The part of the description that follows the common "Data type conversion error: "
        // prefix.
        const char* told;
    } refused[] = {
        {"NoteDate", "2026-02-30", "the value '2026-02-30' of the field 'LNCUST.NoteDate' is not a date."},
        {"CurrBal", qQNaN(), "the value 'NaN' of the field 'LNCUST.CurrBal' is not a number."},
        {"Floating", "maybe", "the value 'maybe' of the field 'LNCUST.Floating' is not Yes or No."},
    };
    // One Edit serves all three cases, so a refused assignment must leave the edit open for the
    // next one.
    for (const auto& c : refused) {
        try {
            rs.Fields(c.field) = c.written;
            // Records the failure and goes on to the next value, where FAIL would leave the test.
            ADD_FAILURE() << c.field << " took the value";
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), errConversion);
            EXPECT_EQ(e.Description(), QString("Data type conversion error: ") + c.told);
        }
    }
    rs.CancelUpdate();
}

TEST_F(DaoTest, EngineRefusalsCarryTheirNumbers)
{
    Database db = MakeFile();
    Recordset rs = db.OpenRecordset("Select * FROM LNCUST ORDER BY AcctNum");
    // "a100  " must collide with the stored A100, so the account key is expected to ignore case
    // and trailing spaces.
    struct Case
    {
        const char* what;
        QVariant acct;
        QVariant name;
        long error;
    } cases[] = {
        {"duplicate account", "A100", "DUP", errDuplicateKey},
        {"padded lower-case duplicate", "a100  ", "DUP", errDuplicateKey},
        {"missing required name", "Z1", QVariant(), errRequired},
        {"zero-length account", "", "EMPTY", errZeroLength},
    };
    for (const Case& c : cases) {
        rs.AddNew();
        rs.Fields("AcctNum") = c.acct;
        // A null name is left unassigned, so the required column is missed by omission and not by
        // writing Null to it.
        if (!c.name.isNull())
            rs.Fields("AcctName") = c.name;
        // The assignments above stand outside ErrorOf: even the zero-length account must be
        // accepted there and refused only by Update.
        EXPECT_EQ(ErrorOf([&] { rs.Update(); }), c.error) << c.what;
        // A failed save stays pending until it is cancelled.
        EXPECT_EQ(rs.GetEditMode(), EditMode::Add);
        rs.CancelUpdate();
    }
    // Counted on the recordset that made the attempts and on a fresh one, so a failed add may
    // leave a row in neither.
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(db.OpenRecordset("LNCUST").RecordCount(), 3);
    try {
        rs.AddNew();
        rs.Fields("AcctNum") = "Z2";
        rs.Update();
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), errRequired);
        EXPECT_TRUE(e.Description().contains("AcctName"));
    }
}

namespace {

// Binds to the first parameter. The length -1 reads up to the terminating zero, and
// SQLITE_TRANSIENT makes the engine take its own copy, so the text need not outlive the call.
void BindText(sqlite3_stmt* s, const char* text)
{
    sqlite3_bind_text(s, 1, text, -1, SQLITE_TRANSIENT);
}

} // namespace

// Reading a column straight from the engine gives what converting the stored
// value gives, the same error included, for every pair of declared type and
// value the engine may hold (old books and other programs leave text in number
// columns, numbers in date columns, dates in other forms).
TEST(DaoColumnValue, ReadsAsTheStoredValueConverts)
{
    // These helpers return functions that bind a value later, so one list of values can be run
    // against every declared type.
    const auto integer = [](sqlite3_int64 v) { return [v](sqlite3_stmt* s) { sqlite3_bind_int64(s, 1, v); }; };
    const auto real = [](double v) { return [v](sqlite3_stmt* s) { sqlite3_bind_double(s, 1, v); }; };
    const auto text = [](const char* v) { return [v](sqlite3_stmt* s) { BindText(s, v); }; };
    const auto null = [](sqlite3_stmt* s) { sqlite3_bind_null(s, 1); };
    // The length is given as 4 because the zero byte in the middle would end a C string after
    // "ab".
    const auto blob = [](sqlite3_stmt* s) { sqlite3_bind_blob(s, 1, "ab\0c", 4, SQLITE_TRANSIENT); };
    const std::vector<const char*> types{"TEXT(15)", "MEMO", "DOUBLE", "INTEGER", "YESNO", "DATETIME", "BLOBBY"};
    // The accented and dashed dates are 10 characters long like a real date but take more bytes,
    // which catches code that mixes up the two counts. Their literals are split because a hex
    // escape would otherwise swallow the digits after it.
    const std::vector<std::function<void(sqlite3_stmt*)>> values{
        integer(0), integer(-1), integer(7), integer(40000), integer(3'000'000'000LL), integer(-3'000'000'000LL),
        real(0.0), real(2.5), real(-1.005), real(45596.5), text(""), text("  "), text("abc"), text("12.5"),
        text("True"), text("false"), text("2024-10-31"), text("2024-10-31 13:45"), text("2024-10-31T13:45:07"),
        text("2024-02-30"), text("2024-10-3x"), text("10/31/2024"), text("2024-10-31 25:00:00"),
        text("\xc3\xa9""024-10-31"), text("2024\xe2\x80\x93""10-31"), text("\xc3\xa9t\xc3\xa9"), null, blob};
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    // A bare parameter has no column affinity, so the engine hands back each value in the storage
    // class it was bound with. The declared type reaches the code under test only through
    // ParseDeclaredType.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT ?1", -1, &s, nullptr), SQLITE_OK);
    for (const char* declared : types) {
        const FieldInfo field = ParseDeclaredType("c", declared);
        for (size_t v = 0; v < values.size(); ++v) {
            values[v](s);
            ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
            // Fresh for each pair: where both ways refuse, both stay invalid and the comparisons
            // below still hold.
            QVariant expected, read;
            const long expectedError = ErrorOf([&] { expected = FromStorage(field, StoredValue(s, 0)); });
            EXPECT_EQ(ErrorOf([&] { read = ColumnValue(field, s, 0); }), expectedError) << declared << " value #" << v;
            EXPECT_EQ(read, expected) << declared << " value #" << v;
            EXPECT_EQ(read.typeId(), expected.typeId()) << declared << " value #" << v;
            EXPECT_EQ(read.isNull(), expected.isNull()) << declared << " value #" << v;
            // A statement that has been stepped refuses new bindings until it is reset, and a
            // reset alone keeps the old ones.
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    }
    // The statement goes first, since sqlite3_close refuses a connection that still has one.
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// An Integer column reads as an int. A value beyond int's range, which only a
// damaged or foreign file holds, is the engine's overflow, never another number
// (5000000000 once read as 705032704), whichever way the row is read.
TEST_F(DaoTest, AnIntegerBeyondItsRangeReadsAsOverflowNotAnotherNumber)
{
    Database db = MakeFile("counts.mdb", false);
    db.ExecuteScript("CREATE TABLE Counts (Id TEXT(20) NOT NULL, N INTEGER)");
    const struct
    {
        const char* id;
        // Pasted into the INSERT as an SQL literal, so the inner quotes make a text of
        // '5000000000'. It does not pass through Fields, where IntBasis refuses 40000 in the cases
        // above.
        const char* stored; // as the engine holds it
        QVariant read;      // invalid: the overflow error
    } cases[] = {
        {"beyond 32 bits", "5000000000", QVariant()},
        {"below 32 bits", "-3000000000", QVariant()},
        {"a huge real", "1e300", QVariant()},
        {"a long text", "'5000000000'", QVariant()},
        {"the largest int", "2147483647", 2147483647},
        {"the smallest int", "-2147483648", int(-2147483648LL)},
        {"beyond 16 bits", "40000", 40000},
        {"a real read whole", "2.5", 2},
    };
    for (const auto& c : cases)
        db.Execute(QString("INSERT INTO Counts (Id, N) VALUES ('%1', %2)").arg(c.id, c.stored));
    Recordset rs = db.OpenRecordset("Select * FROM Counts");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        rs.FindFirst(QString("Id = '%1'").arg(c.id));
        // Without a match the reads below would test some other row.
        ASSERT_FALSE(rs.NoMatch());
        QVariant read;
        EXPECT_EQ(ErrorOf([&] { read = rs.Fields("N").Value(); }), c.read.isValid() ? 0L : long(errNumericOverflow));
        // After a refusal the assignment never took place, so read must still be invalid, like the
        // expected value.
        EXPECT_EQ(read, c.read);
        // The second way of reading, without a recordset. It is a lambda so that the query runs
        // inside ErrorOf, whichever step raises the error.
        const auto rows = [&] { return db.ReadRows("Select N FROM Counts WHERE Id = ?", {c.id}); };
        EXPECT_EQ(ErrorOf([&] { read = rows().at(0).at(0); }), c.read.isValid() ? 0L : long(errNumericOverflow));
        if (c.read.isValid()) {
            EXPECT_EQ(read, c.read);
        }
    }
}

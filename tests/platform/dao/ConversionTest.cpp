// Values written into columns are converted by the column's declared type,
// and the engine's refusals carry their numbers.
#include "Fixture.h"

#include "platform/dao/Recordset.h"

using namespace dao;
using namespace dao_test;

namespace {

struct Conversion
{
    const char* field;
    QVariant written;
    QVariant read; // invalid: refused
    long error;
};

void PrintTo(const Conversion&, std::ostream* os)
{
    *os << "value";
}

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
    EXPECT_EQ(ErrorOf([&] { rs.Fields(c.field) = c.written; }), c.error);
    if (c.error == 0) {
        rs.Update();
        Recordset again = db.OpenRecordset("Select * FROM LNCUST WHERE AcctNum = 'A100'");
        EXPECT_EQ(again.Value(c.field), c.read);
        if (c.read.isValid()) {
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
        Conversion{"Comment", QString(5000, 'x'), QString(5000, 'x'), 0}),
    [](const ::testing::TestParamInfo<Conversion>& info) {
        return std::string(info.param.field) + "_" + std::to_string(info.index);
    });

TEST_F(DaoTest, EngineRefusalsCarryTheirNumbers)
{
    Database db = MakeFile();
    Recordset rs = db.OpenRecordset("Select * FROM LNCUST ORDER BY AcctNum");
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
        if (!c.name.isNull())
            rs.Fields("AcctName") = c.name;
        EXPECT_EQ(ErrorOf([&] { rs.Update(); }), c.error) << c.what;
        // A failed save stays pending until it is cancelled.
        EXPECT_EQ(rs.GetEditMode(), EditMode::Add);
        rs.CancelUpdate();
    }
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

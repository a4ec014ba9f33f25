// The write service's edits of rows read earlier, beside another writer on
// the same book: what the user changed is worked out from the row as the
// entry read it, never from the row as the file holds it when the write
// runs. A column another writer changed since, that the user left alone,
// keeps the other writer's value; one both changed refuses the write
// (stage Changed) and nothing is written. And a deletion removes what the
// user confirmed or refuses.
#include "EngineAmounts.h"
#include "corvane/engine/AccountSave.h"
#include "corvane/engine/WriteService.h"
#include "corvane/records/Tables.h"

#include "platform/dao/Database.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

using namespace CrvnBas;
using namespace engine;

const QString kAcct = QStringLiteral("R1");
const QDate kDay(2007, 6, 20);

using engine_test::C;

// One kind of edit: what the entry read and typed, handed to the write
// after `other` ran on the second connection; `user` names the column the
// user changed and `theirs` the other writer's statement on the same or on
// another column.
struct EditCase
{
    const char* name;
    // Reads through `db` and returns the write of the user's edit.
    std::function<std::function<WriteOutcome()>(dao::Database& db)> read;
    const char* sameColumn;    // the other writer's change of the column the user changed
    const char* anotherColumn; // the other writer's change of a column the user left alone
    // The row as written after `anotherColumn`: the user's value and the other's.
    std::function<void(dao::Database& db)> merged;
};

void PrintTo(const EditCase& c, std::ostream* os)
{
    *os << c.name;
}

class AsReadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("Book.mdb"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(CORVANE_APPDIR "/Blank5.cvn"), path_));
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
        db_ = dao::Database::Open(path_);
        other_ = dao::Database::Open(path_);
        // 10,000.00 at 9 % on 365/360, billed monthly (475.00), its bill of
        // 06/12 owing 75.00 interest and 400.00 principal.
        db_.Execute("INSERT INTO LNCUST (AcctNum, AcctName, OrigAmt, CurrBal, OrigRate, CurrRate, IntBasis, NoteDate, "
                    "LastUpdt, UnpdInt, IntPdLf, IntPdYTD, OtherDue, OtherPdLf, RateIndx, LFDue, LFPdYTD, LFPdLf, "
                    "Floating, ActiveAC, EscrowAC, EscroBal, Officer, Comment) VALUES (?, 'READ, AS', 10000, 10000, "
                    "9, 9, 1, '2007-05-12', '2007-05-12', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 'JLM', 'none')",
                    {kAcct});
        db_.Execute("INSERT INTO BILLING (AcctNum, AcctName, BillName, BillFreq, DueDate, MatyDate, NextDue, LastDue, "
                    "IntDue, PrinDue, OtherDue, LtFeeDue, EscroDue, SchdBal, ChgLtFees, BillAmt, PerPymt) VALUES "
                    "(?, 'READ, AS', 'READ, AS', 2, 12, '2010-05-12', '2007-07-12', '2007-06-12', 75, 400, 0, 0, 0, "
                    "9200, 1, 475, 475)",
                    {kAcct});
        db_.Execute("INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillPrin, BillOther, LtFeeAmt, BillEscr) "
                    "VALUES (?, '2007-06-12', 75, 400, 0, 0, 0)",
                    {kAcct});
    }

    // Everything a write here could touch, as a fresh reader finds it.
    QStringList Rows()
    {
        QStringList rows;
        for (const char* table : {"LNCUST", "LNTRAN", "BILLING", "BILLSOUT", "CONTACT"})
            for (const QVariantList& row : other_.ReadRows(QStringLiteral("SELECT * FROM ") + QLatin1String(table))) {
                QStringList cells;
                for (const QVariant& v : row)
                    cells << v.toString();
                rows << QLatin1String(table) + QStringLiteral(": ") + cells.join(u'|');
            }
        return rows;
    }

    QTemporaryDir dir_;
    QString path_;
    dao::Database db_;
    dao::Database other_;
};

const EditCase kEdits[] = {
    {"billing_row",
     [](dao::Database& db) -> std::function<WriteOutcome()> {
         const BillingRow read = *tables::ReadBilling(db, kAcct);
         return [&db, read] {
             BillingSave save{AsRead<BillingRow>::Of(read)};
             save.row = read;
             save.row.perPymt = C(500);
             save.postYear = 2007;
             return SaveBilling(db, save);
         };
     },
     "UPDATE BILLING SET PerPymt = 480", "UPDATE BILLING SET BillName = 'THEIRS'",
     [](dao::Database& db) {
         const BillingRow b = *tables::ReadBilling(db, kAcct);
         EXPECT_EQ(b.perPymt, C(500));
         EXPECT_EQ(b.billName, QStringLiteral("THEIRS"));
     }},
    {"bill",
     [](dao::Database& db) -> std::function<WriteOutcome()> {
         const Bill read = tables::ReadBills(db, kAcct).front();
         return [&db, read] {
             BillSave save{AsRead<Bill>::Of(read)};
             save.bill = read;
             save.bill.billOther = C(10);
             save.postYear = 2007;
             return SaveBill(db, save);
         };
     },
     "UPDATE BILLSOUT SET BillOther = 20", "UPDATE BILLSOUT SET LtFeeDate = '2007-06-25'",
     [](dao::Database& db) {
         const Bill b = tables::ReadBills(db, kAcct).front();
         EXPECT_EQ(b.billOther, C(10));
         EXPECT_EQ(b.ltFeeDate, QDate(2007, 6, 25));
     }},
    {"account_money",
     [](dao::Database& db) -> std::function<WriteOutcome()> {
         const Account read = *tables::ReadAccount(db, kAcct);
         return [&db, read] {
             Account typed = read;
             typed.otherDue = C(25);
             return CorrectAccount(db, AccountCorrection(AsRead<Account>::Of(read), typed,
                                                         {.rateDescr = QStringLiteral("RATE"),
                                                          .postDate = QDateTime(kDay, QTime(9, 0)),
                                                          .postYear = 2007,
                                                          .stampDay = kDay}));
         };
     },
     "UPDATE LNCUST SET OtherDue = 30", "UPDATE LNCUST SET LFDue = 5",
     [](dao::Database& db) {
         const Account a = *tables::ReadAccount(db, kAcct);
         EXPECT_EQ(a.otherDue, C(25));
         EXPECT_EQ(a.lfDue, C(5));
     }},
    {"account_row",
     [](dao::Database& db) -> std::function<WriteOutcome()> {
         const QVariantList read = *tables::ReadAccountRow(db, kAcct);
         return [&db, read] {
             QVariantList typed = read;
             typed[col::LNCUST::Officer] = QStringLiteral("MINE");
             const AccountSave save{.row = typed,
                                    .contact = {},
                                    .rowRead = AsRead<QVariantList>::Of(read),
                                    .contactRead = AsRead<QVariantList>::NewRow(),
                                    .money = {.rateDescr = QStringLiteral("RATE"),
                                              .postDate = QDateTime(kDay, QTime(9, 0)),
                                              .postYear = 2007,
                                              .stampDay = kDay},
                                    .stampDay = kDay,
                                    .contactToo = false};
             return SaveAccount(db, save);
         };
     },
     "UPDATE LNCUST SET Officer = 'THEIRS'", "UPDATE LNCUST SET Comment = 'THEIRS'",
     [](dao::Database& db) {
         const QVariantList row = *tables::ReadAccountRow(db, kAcct);
         EXPECT_EQ(row[col::LNCUST::Officer].toString(), QStringLiteral("MINE"));
         EXPECT_EQ(row[col::LNCUST::Comment].toString(), QStringLiteral("THEIRS"));
     }},
};

class AsReadEdits : public AsReadTest, public ::testing::WithParamInterface<EditCase>
{
};

// The other writer changed the column the user changed: refused, nothing written.
TEST_P(AsReadEdits, TheSameColumnChangedSinceRefuses)
{
    const EditCase& c = GetParam();
    const auto write = c.read(db_);
    other_.Execute(QString::fromLatin1(c.sameColumn));
    const QStringList before = Rows();
    const WriteOutcome out = write();
    EXPECT_FALSE(out.written);
    EXPECT_EQ(out.stage, WriteStage::Changed);
    EXPECT_EQ(Rows(), before);
}

// The other writer changed another column: both changes stand.
TEST_P(AsReadEdits, AnotherColumnChangedSinceMerges)
{
    const EditCase& c = GetParam();
    const auto write = c.read(db_);
    other_.Execute(QString::fromLatin1(c.anotherColumn));
    const WriteOutcome out = write();
    ASSERT_TRUE(out.written) << out.description.toStdString();
    c.merged(db_);
}

INSTANTIATE_TEST_SUITE_P(EachEdit, AsReadEdits, ::testing::ValuesIn(kEdits),
                         [](const auto& info) { return std::string(info.param.name); });

// The billing set-up's deletion removes the bills the user was asked about:
// a bill whose amounts another writer changed since is not deleted with it.
TEST_F(AsReadTest, ABillingDeletionRefusesABillEditedSinceItWasAsked)
{
    const BillingDeletion request{
        .acctNum = kAcct,
        .billing = AsRead<BillingRow>::Of(*tables::ReadBilling(db_, kAcct)),
        .bills = AsRead<std::vector<Bill>>::Of(tables::ReadBills(db_, kAcct)),
        .postYear = 2007,
        .stampDay = kDay,
        .progress = {},
    };
    other_.Execute("UPDATE BILLSOUT SET BillOther = 20");
    const QStringList before = Rows();
    const BillingDeleted out = DeleteBilling(db_, request);
    EXPECT_FALSE(out.written);
    EXPECT_EQ(out.stage, WriteStage::Changed);
    EXPECT_EQ(out.change, BillingChangedSinceAsked::EditedBill);
    EXPECT_EQ(Rows(), before);
}

} // namespace

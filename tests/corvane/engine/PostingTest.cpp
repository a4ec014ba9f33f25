// The account side of posting a transaction, as a pure step: one table of
// named cases, each with the account before, the link (and on edit the link
// as stored) and the account values expected after.
#include "corvane/records/RecordBuffers.h"
#include "corvane/engine/Chain.h"
#include "corvane/engine/Posting.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace CrvnBas;
using namespace engine;
namespace T = col::LNTRAN;
namespace C = col::LNCUST;

using Values = std::map<int, QVariant>;

// Spreads a few named columns over a full row of the record, so a case lists only what matters to
// it. Columns not named stay empty QVariants, and each key must be below count.
QVariantList Row(int count, const Values& v)
{
    QVariantList row(count);
    for (const auto& [c, value] : v)
        row[c] = value;
    return row;
}

// Earlier than the account's LastUpdt and than the March links, so a case shows whether a posting
// moved the payment dates or left them.
const QDate kLastPay(2026, 1, 5);

// The account most cases start from.
Values PostingAccount()
{
    // Serves both as the account posted to and as the base of the expected values, so a change
    // here shifts the figures of every case. The amounts are all nonzero, which lets a column
    // wrongly cleared show up.
    return {{C::UnpdInt, 50.0},      {C::CurrBal, 9000.0},  {C::LFDue, 15.0},          {C::OtherDue, 20.0},
            {C::CurrRate, 6.0},      {C::RateIndx, 0.25},   {C::LastUpdt, QDate(2026, 2, 1)},
            {C::LastPayDt, kLastPay}, {C::LastTranDt, kLastPay}, {C::IntPdLf, 100.0}, {C::IntPdYTD, 40.0},
            {C::LFPdLf, 10.0},       {C::LFPdYTD, 5.0},     {C::OtherPdLf, 7.0},      {C::EscroBal, 100.0}};
}

// The cases fill this by position, with the flags in the order edit, latest, escrow, floating. A
// field put in between would shift the values of every row.
struct PostingCase {
    const char* name;
    Values link;
    Values stored; // edit only
    bool edit = false;
    // Matters on an edit: the latest link hands its rate to the account, here 9.0 for 6.0, while
    // an older one leaves it alone.
    bool latest = true;
    bool escrow = true;
    bool floating = false;
    // The year whose payments count in IntPdYTD and LFPdYTD. Interest of 60.00 dated 12/31/2025
    // takes IntPdLf from 100.00 to 160.00 and leaves IntPdYTD at 40.00.
    int postYear = 2026;
    Values expected; // LNCUST columns that must hold these values; the others stay
};

TEST(PostToAccount, Cases)
{
    const QDate mar(2026, 3, 1);
    // An edit takes the stored link out and puts the new one in: UnpdInt 50 - 40 + 40 + 40 - 30 =
    // 60, CurrBal 9000 + 500 - 510 = 8990, IntPdLf 100 - 40 + 30 = 90. LastUpdt stays on an edit,
    // while a new link sets it to its own date, even an earlier one. A negative late fee is a
    // charge that never entered the paid totals, so turning -25 into 25 gives LFDue 15 - 25 - 25 =
    // -35 but LFPdLf only 10 + 25 = 35.
    const PostingCase cases[] = {
        {"edit of the worked example: 40/500 paid becomes 30/510",
         {{T::TranDate, mar}, {T::IntAccr, 40.0}, {T::IntPymt, 30.0}, {T::PrinPymt, 510.0}, {T::TranRate, 6.0}},
         {{T::TranDate, mar}, {T::IntAccr, 40.0}, {T::IntPymt, 40.0}, {T::PrinPymt, 500.0}, {T::TranRate, 6.0}},
         true, true, true, false, 2026,
         {{C::UnpdInt, 60.0}, {C::CurrBal, 8990.0}, {C::IntPdLf, 90.0}, {C::IntPdYTD, 30.0}, {C::LastUpdt, QDate(2026, 2, 1)},
          {C::LastPayDt, mar}, {C::LastTranDt, mar}}},
        {"a negative principal payment raises the balance and moves only LastTranDt",
         {{T::TranDate, mar}, {T::PrinPymt, -1000.0}, {T::TranRate, 6.0}},
         {}, false, true, true, false, 2026,
         {{C::CurrBal, 10000.0}, {C::LastTranDt, mar}, {C::LastPayDt, kLastPay}, {C::LastUpdt, mar}}},
        {"interest paid outside the posting year raises only the life total",
         {{T::TranDate, QDate(2025, 12, 31)}, {T::IntAccr, 10.0}, {T::IntPymt, 60.0}, {T::TranRate, 6.0}},
         {}, false, true, true, false, 2026,
         {{C::IntPdLf, 160.0}, {C::IntPdYTD, 40.0}, {C::UnpdInt, 0.0}, {C::LastUpdt, QDate(2025, 12, 31)},
          {C::LastPayDt, kLastPay}}},
        {"escrow paid with the escrow box off leaves EscroBal",
         {{T::TranDate, mar}, {T::EscroPmt, 200.0}, {T::TranRate, 6.0}},
         {}, false, true, false, false, 2026,
         {{C::EscroBal, 100.0}, {C::LastPayDt, kLastPay}, {C::LastTranDt, kLastPay}, {C::LastUpdt, mar}}},
        {"an overdrawn escrow stays negative",
         {{T::TranDate, mar}, {T::EscroPmt, -250.0}, {T::TranRate, 6.0}},
         {}, false, true, true, false, 2026,
         {{C::EscroBal, -150.0}, {C::LastTranDt, mar}, {C::LastPayDt, kLastPay}, {C::LastUpdt, mar}}},
        {"an accrual with no amounts moves LastUpdt, UnpdInt and the rate only",
         {{T::TranDate, mar}, {T::IntAccr, 12.34}, {T::TranRate, 6.5}},
         {}, false, true, true, false, 2026,
         {{C::UnpdInt, 62.34}, {C::CurrRate, 6.5}, {C::LastUpdt, mar}, {C::LastPayDt, kLastPay},
          {C::LastTranDt, kLastPay}, {C::IntPdLf, 100.0}}},
        {"interest edited from 100.00 to 0 takes 100.00 out of the paid totals, not floored",
         {{T::TranDate, mar}, {T::IntAccr, 0.0}, {T::IntPymt, 0.0}, {T::TranRate, 6.0}},
         {{T::TranDate, mar}, {T::IntAccr, 0.0}, {T::IntPymt, 100.0}, {T::TranRate, 6.0}},
         true, true, true, false, 2026,
         {{C::IntPdLf, 0.0}, {C::IntPdYTD, -60.0}, {C::UnpdInt, 150.0}}},
        {"an assessed late fee raises LFDue only; an other charge lowers its paid total and raises its due",
         {{T::TranDate, mar}, {T::LtFeePymt, -25.0}, {T::OtherPymt, -30.0}, {T::TranRate, 6.0}},
         {}, false, true, true, false, 2026,
         {{C::LFDue, 40.0}, {C::LFPdLf, 10.0}, {C::LFPdYTD, 5.0}, {C::OtherDue, 50.0}, {C::OtherPdLf, -23.0},
          {C::LastTranDt, mar}, {C::LastUpdt, mar}}},
        {"an assessed fee edited into a payment of it: out of LFDue twice, into the paid totals once",
         {{T::TranDate, mar}, {T::LtFeePymt, 25.0}, {T::TranRate, 6.0}},
         {{T::TranDate, mar}, {T::LtFeePymt, -25.0}, {T::TranRate, 6.0}},
         true, true, true, false, 2026,
         {{C::LFDue, -35.0}, {C::LFPdLf, 35.0}, {C::LFPdYTD, 30.0}, {C::LastPayDt, mar}, {C::LastTranDt, mar}}},
        {"editing an older link changes neither the rate nor the spread",
         {{T::TranDate, mar}, {T::TranRate, 9.0}, {T::FloatIndx, 1.0}},
         {{T::TranDate, mar}, {T::TranRate, 8.0}, {T::FloatIndx, 0.5}},
         true, false, true, true, 2026,
         {{C::CurrRate, 6.0}, {C::RateIndx, 0.25}}},
        {"editing the latest link of a floating account takes its rate and spread",
         {{T::TranDate, mar}, {T::TranRate, 9.0}, {T::FloatIndx, 1.0}},
         {{T::TranDate, mar}, {T::TranRate, 8.0}, {T::FloatIndx, 0.5}},
         true, true, true, true, 2026,
         {{C::CurrRate, 9.0}, {C::RateIndx, 1.0}}},
        // The posting year begins on January 1: a link of that day is the
        // year's, the day before is the last year's.
        {"a link dated January 1 of the posting year counts in the year-to-date totals",
         {{T::TranDate, QDate(2026, 1, 1)}, {T::IntPymt, 25.0}, {T::LtFeePymt, 5.0}, {T::TranRate, 6.0}},
         {}, false, true, true, false, 2026,
         {{C::IntPdLf, 125.0}, {C::IntPdYTD, 65.0}, {C::LFPdLf, 15.0}, {C::LFPdYTD, 10.0}, {C::LFDue, 10.0},
          {C::UnpdInt, 25.0}, {C::LastUpdt, QDate(2026, 1, 1)}}},
        {"a back-dated new link moves LastUpdt back, payment dates stay",
         {{T::TranDate, QDate(2025, 12, 1)}, {T::IntPymt, 5.0}, {T::TranRate, 6.0}},
         {}, false, true, true, false, 2026,
         {{C::LastUpdt, QDate(2025, 12, 1)}, {C::LastPayDt, kLastPay}, {C::IntPdLf, 105.0}, {C::IntPdYTD, 40.0},
          {C::UnpdInt, 45.0}}},
        {"late fees and other amounts: dues fall, paid totals rise (late fees by year)",
         {{T::TranDate, mar}, {T::LtFeePymt, 15.0}, {T::OtherPymt, 20.0}, {T::TranRate, 6.0}},
         {}, false, true, true, false, 2026,
         {{C::LFDue, 0.0}, {C::OtherDue, 0.0}, {C::LFPdLf, 25.0}, {C::LFPdYTD, 20.0}, {C::OtherPdLf, 27.0},
          {C::LastPayDt, mar}, {C::LastTranDt, mar}, {C::LastUpdt, mar}}},
    };
    for (const PostingCase& c : cases) {
        // Adds the case's name to each failure below, since the checks themselves print only a
        // column number and the loop goes on after a failure.
        SCOPED_TRACE(c.name);
        PostingInput in;
        in.account = Row(C::Count, PostingAccount());
        in.link = Row(T::Count, c.link);
        // For a new link the map is empty, so this is a full-length row of empty values.
        in.stored = Row(T::Count, c.stored);
        in.edit = c.edit;
        in.latest = c.latest;
        in.escrowAccount = c.escrow;
        in.floatingAccount = c.floating;
        in.postYear = c.postYear;
        const QVariantList after = PostToAccount(in);
        // Starts from the untouched account and lays the case's values over it, so a column the
        // case does not name must come out unchanged. A column in neither map is not checked.
        Values expected = PostingAccount();
        for (const auto& [col, v] : c.expected)
            expected[col] = v;
        for (const auto& [col, v] : expected) {
            // The type of the expected value picks the comparison, so the tables must give dates
            // as QDate and amounts as numbers.
            if (v.typeId() == QMetaType::QDate) {
                // Compared as ISO text so that a failure prints readable dates.
                EXPECT_EQ(DateValue(after[col]).toString(Qt::ISODate).toStdString(), v.toDate().toString(Qt::ISODate).toStdString())
                    << "column " << col;
            } else {
                // The tolerance absorbs binary error in sums such as 50 + 12.34 and is still far
                // below a cent.
                EXPECT_NEAR(AmountValue(after[col]), v.toDouble(), 1e-9) << "column " << col;
            }
        }
    }
}

} // namespace

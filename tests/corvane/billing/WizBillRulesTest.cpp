// The billing wizard's pure rules: which steps Next and Back pass through, its
// own next-due estimate, the bill list's cells, totals and caption, and the
// reader of amortization files.
#include "corvane/billing/AmortImport.h"
#include "corvane/engine/WizBillDueDates.h"
#include "corvane/billing/WizBillGrid.h"
#include "corvane/billing/WizBillSteps.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace billing;
using namespace billing::wizbill;

namespace {

// Follows NextStep from step 0 and records each step it lands on. The loop ends at kFinalStep
// alone, so a rule that returned the same step twice, or skipped past the end, would keep this
// running rather than fail an expectation.
std::vector<int> Walk(const StepChoices& c)
{
    std::vector<int> steps{0};
    while (steps.back() != kFinalStep)
        steps.push_back(NextStep(steps.back(), c));
    return steps;
}

// The mirror of Walk: PreviousStep is followed from kFinalStep down to 0, so the list comes out in
// descending order and has to be compared with a reversed sequence.
std::vector<int> WalkBack(const StepChoices& c)
{
    std::vector<int> steps{kFinalStep};
    while (steps.back() != 0)
        steps.push_back(PreviousStep(steps.back(), c));
    return steps;
}

} // namespace

// Walks the wizard's steps in both directions for each mix of choices and compares whole
// sequences, so a step wrongly shown or wrongly skipped both fail.
TEST(WizBillSteps, SequencesForEachKindOfAccount)
{
    // In the choices, the first flag brings in step 5, the second swaps step 7 for step 8, and the
    // last value adds step 9 for LumpSum or step 10 for DetailedEntries. With true, true and
    // DetailedEntries the walk is therefore 0 to 6, then 8, 10 and 11.
    struct Case {
        const char* name;
        StepChoices choices;
        std::vector<int> steps;
    };
    const Case cases[] = {
        {"new account", {false, false, AccountCurrent}, {0, 1, 2, 3, 4, 6, 7, 11}},
        {"new escrow account", {true, false, AccountCurrent}, {0, 1, 2, 3, 4, 5, 6, 7, 11}},
        {"existing, current", {false, true, AccountCurrent}, {0, 1, 2, 3, 4, 6, 8, 11}},
        {"existing, lump sums", {false, true, LumpSum}, {0, 1, 2, 3, 4, 6, 8, 9, 11}},
        {"existing, detailed", {true, true, DetailedEntries}, {0, 1, 2, 3, 4, 5, 6, 8, 10, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Walk(c.choices), c.steps);
        // Back must pass through the very steps Next did; if the two rules skipped different
        // steps, a user going back would land on one never shown on the way forward.
        std::vector<int> back(c.steps.rbegin(), c.steps.rend());
        EXPECT_EQ(WalkBack(c.choices), back);
    }
    // The steps run from 0 to 11, so the numbers just outside either end must not apply, even with
    // default choices.
    EXPECT_FALSE(StepApplies(-1, {}));
    EXPECT_FALSE(StepApplies(12, {}));
}

TEST(WizBillSteps, TextsNameTheirChoices)
{
    // Step 2 quotes the opening date, step 7 the frequency and the due day. Only the ends of those
    // texts are checked, which leaves their opening words free to change.
    StepTextInput in{"01/10/2025", "Weekly", "Monday"};
    EXPECT_TRUE(StepText(2, in).endsWith("'Account Opened' date - 01/10/2025)"));
    EXPECT_TRUE(StepText(7, in).endsWith("Weekly payments would be due on the Monday)"));
    EXPECT_EQ(StepHeader(10), "Amounts Currently Due (Detail Entry)");
}

// Today is Monday 3/16/2026 in every case.
TEST(WizBillDueDates, Estimates)
{
    // What dueCode means depends on the frequency: for index 2 and 3 it is a day of the month, for
    // the weekly index 6 a weekday counted from Sunday as 1, so 2 is a Monday and 6 a Friday. With
    // dayMode set the estimate starts from nextDue instead of the opening date.
    struct Case {
        const char* name;
        int freqIndex;
        int dueCode;
        bool dayMode;
        QDate nextDue;
        QDate opened;
        QDate maturity;
        QDate expected;
    };
    // A default QDate is invalid and stands for a date the account does not have.
    const QDate none;
    // Worked by hand: quarterly from 6/5/2024 has its 5th already gone on 3/16, so three months on
    // gives 6/5/2026. Day 30 in February is clipped to the 28th. An estimate of 4/1 with a
    // maturity of 3/25 is cut back to 3/25. Weekly on a Monday, with today a Monday, gives 3/23
    // and not today.
    const Case cases[] = {
        // The note date plus a month lies ahead: kept.
        {"monthly ahead", 2, 1, false, none, {2026, 3, 1}, none, {2026, 4, 1}},
        // Past, today's day (16) after the due day: one month on, on the due day.
        {"monthly past, day gone", 2, 10, false, none, {2025, 1, 10}, none, {2026, 4, 10}},
        // Past, the due day still ahead this month: this month's due day.
        {"monthly past, day ahead", 2, 20, false, none, {2025, 1, 20}, none, {2026, 3, 20}},
        {"monthly past, 31st in April", 2, 31, false, none, {2025, 1, 31}, none, {2026, 3, 31}},
        {"quarterly past", 3, 5, false, none, {2024, 6, 5}, none, {2026, 6, 5}},
        {"no note date", 2, 1, false, none, none, none, {2026, 4, 1}},
        // Without a note date the estimate starts from today, on the due day.
        {"no note date, due the 30th", 2, 30, false, none, none, none, {2026, 4, 30}},
        {"quarterly day 30 re-aligned in February", 3, 30, true, {2026, 2, 10}, {2025, 11, 30}, none,
         {2026, 2, 28}},
        {"weekly from an old note date starts after today", 6, 2, false, none, {2024, 1, 15}, none, {2026, 3, 23}},
        {"cut to maturity", 2, 1, false, none, {2026, 3, 1}, {2026, 3, 25}, {2026, 3, 25}},
        {"weekly from the next due", 6, 6, true, {2026, 3, 23}, {2025, 1, 10}, none, {2026, 3, 27}},
        {"semi-monthly day mode", 5, 5, true, {2026, 4, 1}, {2025, 1, 10}, none, {2026, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::DueEstimateInput in;
        in.freqIndex = c.freqIndex;
        in.dueCode = c.dueCode;
        in.dayMode = c.dayMode;
        in.nextDue = c.nextDue;
        in.opened = c.opened;
        in.maturity = c.maturity;
        // The current date is an input of the estimate, which keeps these results independent of
        // the machine's clock.
        in.today = QDate(2026, 3, 16);
        const auto d = engine::EstimateNextDue(in);
        // Must stay an ASSERT: the next line dereferences the optional, which is undefined when it
        // is empty.
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(*d, c.expected);
    }
}

// One list is edited through the model step by step, and each check builds on the rows left by the
// ones before, so the order of the edits matters. Columns used: 1 due date, 2 interest, 3
// principal, 4 other, 5 late-fee date, 7 late fee, 8 the row's total.
TEST(WizBillGrid, CellsTotalsAndCaption)
{
    // The list starts with one default row, which the caption does not count as a bill. The model
    // works on this same list, so its edits can be read straight from it.
    BillList bills{DefaultRow()};
    EXPECT_EQ(Caption(bills, " A1 "), "0 Bills Outstanding for Acct. A1");
    BillGridModel model(bills);
    // Editing the new-row line adds a row; the stored cells are normalised.
    ASSERT_TRUE(model.setData(model.index(0, 1), "2/1/26", Qt::EditRole));
    ASSERT_TRUE(model.setData(model.index(0, 3), "1234.5", Qt::EditRole));
    EXPECT_EQ(bills[0][1].toString(), "02/01/2026");
    EXPECT_EQ(bills[0][3].toString(), "1,234.50");
    // Setting an amount also refreshes the row's total in column 8.
    EXPECT_EQ(bills[0][8].toString(), "1,234.50");
    EXPECT_EQ(Caption(bills, "A1"), "1 Bill Outstanding for Acct. A1");
    // Row 1 is the line after the stored ones, so this adds a second row. The model by itself
    // accepts an amount on a row without a due date; that refusal belongs to RefuseCell, tested
    // below.
    ASSERT_TRUE(model.setData(model.index(1, 2), "10", Qt::EditRole));
    // An amount cell takes only what the checked money reader reads.
    EXPECT_FALSE(model.setData(model.index(2, 7), "abc", Qt::EditRole));
    // A refused edit on the new-row line must not leave an empty row behind, so the count is still
    // 2.
    EXPECT_EQ(bills.size(), 2u);
    ASSERT_TRUE(model.setData(model.index(2, 7), "0", Qt::EditRole));
    ASSERT_EQ(bills.size(), 3u);
    EXPECT_EQ(bills[2][7].toString(), "0.00");
    // A number in the late-fee date column never counts.
    ASSERT_TRUE(model.setData(model.index(1, 5), "99", Qt::EditRole));
    // Were column 5 summed with the amounts, this would read 109.00.
    EXPECT_EQ(bills[1][8].toString(), "10.00");
    // The untouched third row is not a bill.
    EXPECT_EQ(Caption(bills, "A1"), "2 Bills Outstanding for Acct. A1");
    // 1,234.50 from the first row plus 10.00 from the second; the third holds zeros.
    EXPECT_DOUBLE_EQ(Totals(bills)[8], 1244.5);
    // A negative amount is refused at its cell; one the list holds otherwise
    // adds nothing: no total goes below 0.
    EXPECT_FALSE(model.setData(model.index(0, 3), "-30", Qt::EditRole));
    EXPECT_EQ(bills[0][3].toString(), "1,234.50");
    // Written straight into the list to get past the model's refusal, so the total has to be
    // recomputed by hand on the next line.
    bills[1][4] = "-20.00";
    RecomputeTotal(bills[1]);
    // The -20.00 is left out rather than subtracted, otherwise the row would show -10.00.
    EXPECT_EQ(bills[1][8].toString(), "10.00");
    EXPECT_DOUBLE_EQ(Totals(bills)[4], 0.0);
    EXPECT_DOUBLE_EQ(Totals(bills)[8], 1244.5);
    bills[1][4] = "0.00";
    // Deleting the middle row keeps the order and the totals follow.
    ASSERT_TRUE(model.RemoveBill(1));
    EXPECT_EQ(bills.size(), 2u);
    EXPECT_EQ(bills[0][1].toString(), "02/01/2026");
    EXPECT_DOUBLE_EQ(Totals(bills)[8], 1234.5);
    // Row 1 is now the zero row that used to be third. Removing it leaves a single row, which the
    // model then refuses to delete, so the list never becomes empty this way.
    ASSERT_TRUE(model.RemoveBill(1));
    EXPECT_FALSE(model.RemoveBill(0)); // the last row stays
}

// Shows the order of the checks as well as their outcome: "-5" as a late fee on a row without a
// due date is reported as an invalid entry, not as a missing date. Zero and empty amounts pass
// even where escrow or late fees are off or the date is missing, so clearing a cell is never
// blocked.
TEST(WizBillGrid, CellRefusals)
{
    struct Case {
        const char* name;
        int col;
        const char* value;
        bool escrow;
        bool lateFees;
        const char* title;           // empty: accepted
        const char* due = "02/01/2026"; // the row's due date
    };
    const Case cases[] = {
        {"bad date", 1, "2/30/26", true, true, "Invalid entry..."},
        {"good date", 1, "2/28/26", false, false, ""},
        {"date of a row without one", 1, "2/28/26", false, false, "", ""},
        {"escrow without escrow", 6, "5", false, true, "Entry not allowed..."},
        {"zero escrow", 6, "0", false, false, ""},
        {"escrow account", 6, "5", true, false, ""},
        {"late fee with fees off", 7, "12", true, false, "Entry not allowed..."},
        {"late fee that is no amount", 7, "12abc", true, true, "Invalid Entry"},
        {"interest that is no amount", 2, "12a5", true, true, "Invalid Entry"},
        {"principal beyond the books", 3, "1e20", true, true, "Invalid Entry"},
        {"negative principal", 3, "-30", true, true, "Invalid Entry"},
        {"negative escrow", 6, "-0.01", true, true, "Invalid Entry"},
        {"negative late fee before the due date", 7, "-5", true, true, "Invalid Entry", ""},
        {"empty interest", 2, "", true, true, ""},
        {"zero late fee", 7, "0.00", false, false, ""},
        {"interest before the due date", 2, "25", true, true, "Missing entry", ""},
        {"principal on the new-row line", 3, "1,000.00", true, true, "Missing entry", ""},
        {"zero amount before the due date", 4, "0", true, true, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = RefuseCell(c.col, c.value, c.due, c.escrow, c.lateFees);
        // An accepted cell yields a null QString, which Qt compares equal to the empty title in
        // the table.
        EXPECT_EQ(r ? r->title : QString(), QString::fromUtf8(c.title));
    }
    EXPECT_EQ(RefuseCell(1, "xx", "", true, true)->text,
              "xx is not a valid date.\r\nPlease use the format 'm/d/yy[yy]' when entering dates.");
    EXPECT_TRUE(RefuseCell(3, "10", "", true, true)->text.contains("'Due Date'"));
    // The due date is empty here too, yet the message is about the unreadable amount, since that
    // is checked first.
    EXPECT_EQ(RefuseCell(2, "12a5", "", true, true)->text, "The entry in \"Interest Due\" is refused: it is no amount.");
}

// ---- Amortization files ------------------------------------------------------------------

namespace {

// Builds a well-formed amortization file, from which a test spoils one field at a time. The
// defaults must stay readable, or the refusal tests would fail on the wrong item.
struct Fwd {
    QString version = "7.5";
    QString freq = "2";
    QString first = "04/05/2026";
    QString payment = "512.34";
    QStringList escrow{"100.00", "50.00", "25.00"};
    // The inner quotes are part of the file's text: they keep the commas in the name and the city
    // from splitting one item into two. The empty third line is a valid value.
    QStringList mailing{"\"SMITH, JOHN\"", "9 Oak Ave", "", "\"Springfield, IL 62701\""};
    QString lateFee = "1";

    QByteArray Bytes() const
    {
        QStringList lines{version,  "Loan heading", "Lender", "", "Schedule", freq + ",0", first, payment, "1,2",
                          "line 12", "line 13"};
        // Items are counted across commas and lines alike. This line opens with item 14, so the
        // escrow amounts are items 20 to 22, and its closing 7 is item 30.
        lines << "0,0,0,a,b,0," + escrow.join(",") + ",0,x,x,x,x,x,x,7";
        lines << "line 31";
        lines << "p,p,p,p,p," + mailing.join(",") + "," + lateFee + ",z,z,z";
        return lines.join("\r\n").toUtf8() + "\r\n";
    }
};

} // namespace

// A row read as the bill it saves: each text read once, amounts to the
// cent; a text that is no date or amount is named, never read as 0.
TEST(WizBillGrid, RowsReadAsBills)
{
    using CrvnBas::Bill;
    using rt::Cents;
    // Starts from a default row with an account and a due date, then overwrites the listed cells.
    // The spaces around A1 are deliberate: the bill read from it must hold the trimmed number.
    const auto row = [](std::initializer_list<std::pair<int, const char*>> cells) {
        BillRow r = DefaultRow();
        r[0] = QStringLiteral(" A1 ");
        r[1] = QStringLiteral("02/10/2026");
        for (const auto& [col, text] : cells)
            r[col] = QString::fromLatin1(text);
        return r;
    };
    // Builds the expected bill from the same account and date as the row helper, so each case
    // states just what differs. The parameter is a plain function pointer, so the lambdas passed
    // in cannot capture.
    const auto bill = [](void (*set)(Bill&)) {
        Bill b;
        b.acctNum = QStringLiteral("A1");
        b.billDate = QDate(2026, 2, 10);
        set(b);
        return b;
    };
    struct Case
    {
        const char* name;
        BillRow row;
        std::variant<Bill, UnreadCell> read;
    };
    // The principal 1,234.505 rounds its half cent up to 1,234.51. A late fee without a date gets
    // the due date plus 10 days, 2/10 to 2/20, while a row without a fee gets no such date. In the
    // failing cases the last member of UnreadCell tells a date cell from an amount cell.
    const Case cases[] = {
        {"worked bill",
         row({{2, "20.00"}, {3, "1,234.505"}, {4, " 0.10 "}, {6, "35"}, {7, "15.00"}, {5, "2/12/26"}}),
         bill([](Bill& b) {
             b.billInt = Cents::Of(20);
             b.billPrin = Cents::Of(1234.51);
             b.billOther = Cents::Of(0.1);
             b.billEscr = Cents::Of(35);
             b.ltFeeAmt = Cents::Of(15);
             b.ltFeeDate = QDate(2026, 2, 12);
         })},
        {"late fee dated the past-due days on", row({{7, "15"}}), bill([](Bill& b) {
             b.ltFeeAmt = Cents::Of(15);
             b.ltFeeDate = QDate(2026, 2, 20);
         })},
        {"empty amount, no late-fee date", row({{3, ""}, {5, ""}}), bill([](Bill&) {})},
        {"principal 12a5", row({{2, "20"}, {3, "12a5"}}), UnreadCell{"Prin. Due", "12a5", false}},
        {"escrow none", row({{6, "none"}}), UnreadCell{"Escrow Due", "none", false}},
        {"due date 2/30/26", row({{1, "2/30/26"}}), UnreadCell{"Due Date", "2/30/26", true}},
        {"late-fee date 99", row({{5, "99"}}), UnreadCell{"LFDate", "99", true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 10 is the number of past-due days used to date an undated late fee.
        const std::variant<Bill, UnreadCell> read = BillOf(c.row, 10);
        // Stops the test when one side is a bill and the other an unread cell, since std::get on
        // the wrong alternative would throw.
        ASSERT_EQ(read.index(), c.read.index());
        if (const auto* b = std::get_if<Bill>(&read)) {
            EXPECT_EQ(*b, std::get<Bill>(c.read));
        } else {
            EXPECT_EQ(std::get<UnreadCell>(read).caption, std::get<UnreadCell>(c.read).caption);
            EXPECT_EQ(std::get<UnreadCell>(read).text, std::get<UnreadCell>(c.read).text);
            EXPECT_EQ(std::get<UnreadCell>(read).date, std::get<UnreadCell>(c.read).date);
        }
    }
}

TEST(AmortImport, ReadsVersionSixAndLater)
{
    // "6" is the lowest version accepted and has no decimal part, so it checks the boundary as
    // well as the form.
    for (const char* version : {"6", "7.5"}) {
        SCOPED_TRACE(version);
        Fwd f;
        f.version = version;
        const AmortRead r = ReadAmortFile(f.Bytes());
        ASSERT_TRUE(r.file.has_value()) << r.error.toStdString();
        EXPECT_EQ(r.file->freqCode, 2);
        EXPECT_EQ(r.file->firstPayment, "04/05/2026");
        EXPECT_DOUBLE_EQ(r.file->payment, 512.34);
        EXPECT_DOUBLE_EQ(r.file->escrow[1], 50.0);
        EXPECT_EQ(r.file->mailing[0], "SMITH, JOHN"); // a quoted field keeps its comma
        EXPECT_EQ(r.file->mailing[3], "Springfield, IL 62701");
        EXPECT_EQ(r.file->lateFeeOption, 1);
    }
    Fwd old;
    old.version = "5.9";
    const AmortRead r = ReadAmortFile(old.Bytes());
    // An old file is reported through its own flag, apart from damage, which lets the caller give
    // a different message.
    EXPECT_TRUE(r.oldVersion);
    EXPECT_FALSE(r.file.has_value());
}

TEST(AmortImport, RefusesDamagedFiles)
{
    struct Case {
        const char* name;
        // A function rather than ready bytes, so each case can alter its own fresh Fwd before
        // building the file.
        std::function<QByteArray()> bytes;
        const char* error; // the description starts with this
    };
    // The item numbers follow from the layout in Fwd::Bytes: escrow[2] is item 22, mailing[1] is
    // item 38. Limits are tried one past the edge: 31 characters where 30 fit, code 3 where 2 is
    // the highest, and one byte above the size limit.
    const Case cases[] = {
        {"truncated after item 9", [] { return Fwd().Bytes().left(Fwd().Bytes().indexOf("1,2")); },
         "Item 10 (a schedule setting) is missing"},
        {"frequency not a number", [] { Fwd f; f.freq = "monthly"; return f.Bytes(); },
         "Item 6 (the payment frequency) should be a whole number"},
        {"unknown frequency", [] { Fwd f; f.freq = "12"; return f.Bytes(); },
         "Item 6 (the payment frequency) holds the unknown code 12"},
        {"payment not an amount", [] { Fwd f; f.payment = "lots"; return f.Bytes(); },
         "Item 9 (the periodic payment) is not an amount"},
        {"escrow not an amount", [] { Fwd f; f.escrow[2] = "n/a"; return f.Bytes(); },
         "Item 22 (an escrow payment) is not an amount"},
        {"mailing line too long", [] { Fwd f; f.mailing[1] = QString(31, 'x'); return f.Bytes(); },
         "Item 38 (a mailing line) is longer than 30 characters"},
        {"late-fee option out of range", [] { Fwd f; f.lateFee = "3"; return f.Bytes(); },
         "Item 41 (the late-fee option) should be 0, 1 or 2"},
        {"too large", [] { return QByteArray(kMaxAmortFileBytes + 1, ' '); }, "The file is larger than 256 KB"},
        {"empty", [] { return QByteArray(); }, "Item 1 (the file version) is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AmortRead r = ReadAmortFile(c.bytes());
        EXPECT_FALSE(r.file.has_value());
        // Damage must not be taken for an old version.
        EXPECT_FALSE(r.oldVersion);
        EXPECT_TRUE(r.error.startsWith(QString::fromUtf8(c.error))) << r.error.toStdString();
    }
}

// A file may stop after item 14: the later items then come out empty or zero instead of being
// reported missing, unlike the file cut before item 10 above.
TEST(AmortImport, FileEndingAfterItemFourteenKeepsEmptyValues)
{
    const QByteArray full = Fwd().Bytes();
    const QByteArray cut = full.left(full.indexOf("line 13") + 9) + "0\r\n";
    const AmortRead r = ReadAmortFile(cut);
    ASSERT_TRUE(r.file.has_value()) << r.error.toStdString();
    EXPECT_EQ(r.file->mailing[0], "");
    EXPECT_EQ(r.file->lateFeeOption, 0);
    EXPECT_DOUBLE_EQ(r.file->escrow[0], 0.0);
}

// Maps a file's frequency code and first payment date to the wizard's frequency index and due
// code.
TEST(AmortImport, FrequencyCodes)
{
    // A Sunday that is also the 5th, so a due code of 1 (weekday) can be told from 5 (day of the
    // month).
    const QDate sunday(2026, 4, 5);
    struct Case {
        int code;
        int freqIndex;
        int dueCode;
    };
    // Codes 5, 6 and 8 all become index 5 and differ in the due code alone: 1, 5 and 15. Codes 1
    // and 9 take the weekday of the date, code 2 its day of the month.
    const Case cases[] = {{0, 0, 5}, {1, 1, 1}, {2, 2, 5}, {5, 5, 1}, {6, 5, 5}, {8, 5, 15}, {9, 6, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const auto s = ScheduleOf(c.code, sunday);
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->freqIndex, c.freqIndex);
        EXPECT_EQ(s->dueCode, c.dueCode);
    }
    // Without a first payment date there is no day to derive, so defaults apply: weekday 2, a
    // Monday, for the weekly code and the 1st for the monthly one.
    EXPECT_EQ(ScheduleOf(9, QDate())->dueCode, 2);
    EXPECT_EQ(ScheduleOf(2, QDate())->dueCode, 1);
    EXPECT_FALSE(ScheduleOf(10, sunday).has_value());
}

// The accounts listing, the floating-rate listing, the billing summary and
// the interest paid year-to-date: working files and composed cells.
#include "ReportsFixture.h"

#include <functional>

using namespace reports;
using namespace reports_test;

namespace {

// Checks the listing, billing and interest reports by inserting a few rows, calling the report's
// Write function and comparing the working file cell by cell. Several tests then compose the
// returned ReportData into the document and read its headings, tables and paragraphs. Reports of
// one kind share one working file, so its lines are read before the next write replaces them.
// Composing may also change global preferences such as the font size, so tests set the ones they
// depend on just before.
class ListingsTest : public ReportsTest
{
protected:
    // An account counts as secured when its number starts with S, so S-1 shows Yes under "Sec?"
    // and A-2 shows No. There is no parameter for it.
    void Account(const QString& num, const QString& name, const QString& officer, const QString& branch,
                 bool active = true, bool floating = false, double rate = 0, double index = 0, double bal = 0)
    {
        Sql("INSERT INTO LNCUST (AcctNum, AcctName, Officer, BrOffice, ActiveAC, Floating, CurrRate, RateIndx, "
            "CurrBal, Secured) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {num, name, officer, branch, active, floating, rate, index, bal, num.startsWith("S")});
    }
};

TEST_F(ListingsTest, AccountsListingCountsGroupsAndMarksBilledAccounts)
{
    // Ann and ann are one officer when grouping, so Able and Baker form a group of two and Cole
    // one of one.
    Account("S-1", "Able", "Ann", "Main", true, false, 0, 0, 1234.5);
    Account("A-2", "Baker", "ann", "", false);
    Account("A-3", "Cole", "Bob", "North");
    // The billing row holds its number in lower case and padded, as older rows may.
    Sql("INSERT INTO BILLING (AcctNum, AcctName, BillName, NextDue) VALUES ('s-1   ', 'Able', 'Able', '2027-01-01')");

    QString order = "officer";
    const ReportData data = WriteAccountsListing(db_, order, Work(kListFile));
    EXPECT_EQ(data.code, "LISTOFF");
    // A count line closes each group and a blank line parts it from the next, with none after the
    // last. "acct " is padded to the width of "accts". An empty branch still leaves the slash, as
    // in "/ ann".
    const QList<QStringList> expected{
        {"Able", "S-1", "Yes", "Yes", "1,234.50", "Main / Ann"},
        {I + "Baker", "A-2", "No", "No", "0.00", "/ ann"},
        {"", "", "", "", "", "[.... 2 accts....]"},
        {"", "", "", "", "", ""},
        {"Cole", "A-3", "No", "No", "0.00", "North / Bob"},
        {"", "", "", "", "", "[.... 1 acct ....]"},
    };
    EXPECT_EQ(Lines(kListFile, kListFields), expected);

    // Number order puts the account number in the first cell and writes no group counts, so three
    // accounts give exactly three lines.
    order = "numb";
    EXPECT_EQ(WriteAccountsListing(db_, order, Work(kListFile)).code, "LISTNUM");
    const auto byNumber = Lines(kListFile, kListFields);
    ASSERT_EQ(byNumber.size(), 3);
    EXPECT_EQ(byNumber[0], QStringList({"A-2", I + "Baker", "No", "No", "0.00", "/ ann"}));

    // A custom selection sorted by account number lists number first too,
    // and the layout takes the number-first columns.
    order = "custom";
    const ReportData custom = WriteAccountsListing(
        db_, order, Work(kListFile), {"ActiveAC = True", "AcctNum", "Account Number", "Active accounts"});
    EXPECT_EQ(custom.code, "LISTCUSTOM");
    // The filter drops the inactive A-2; of the two left, A-3 sorts before S-1.
    EXPECT_EQ(Lines(kListFile, kListFields)[0][0], "A-3");
    Compose(ComposeList, custom);
    const auto tables = Tables();
    ASSERT_GE(tables.size(), 2);
    EXPECT_EQ(tables[0][0], QStringList({"Acct Number", "Account Name", "Bill?", "Sec?", "Current Balance",
                                         "Branch / Officer"}));
    EXPECT_EQ(frame_->pageHeading, "Accounts Listing by Acct Number") << "the number heading names the order";
    // Where the loan number names the accounts, the heading says so too.
    CrvnBas::Prefs.UseLoanNumber = true;
    // The document has to be emptied before composing again, or the first table found would still
    // be the earlier one.
    doc_.KillDoc();
    Compose(ComposeList, custom);
    EXPECT_EQ(Tables()[0][0][0], "Loan Number");
    EXPECT_EQ(frame_->pageHeading, "Accounts Listing by Loan Number");
    CrvnBas::Prefs.UseLoanNumber = false;
    doc_.KillDoc();
    Compose(ComposeList, custom);
    EXPECT_TRUE(Paragraphs().contains("Records Selection Criteria used:  Active accounts\r\n  {2 records printed}"));
    // Reads the tables taken after the first composition, not the document as it stands now. The
    // legend is the last of them.
    EXPECT_EQ(tables.back()[0][0], "LEGEND:  Under 'Account Name' a double-dagger (" + QString::fromUtf8("\u2021")
                                       + ") indicates an INACTIVE account");
}

// A branch spelled in two cases is one group: the rows sort as they group.
TEST_F(ListingsTest, BranchSpelledInTwoCasesIsOneGroup)
{
    // By character code the branches would sort MAIN, North, main, and North would split one
    // branch into two groups. With case ignored, Able and Cole stand together before Baker. All
    // three accounts are floating, so that the floating listing picks them up as well.
    Account("A-1", "Able", "", "MAIN", true, true);
    Account("B-2", "Baker", "", "North", true, true);
    Account("C-3", "Cole", "", "main", true, true);
    // Lets one loop check three reports whose lines differ in length and in the cell that holds
    // the group total's label.
    struct Case {
        const char* name;
        std::function<ReportData(QString&)> write;
        const char* file;
        int fields, labelField;
        const char* label; // the group total's label starts so
    };
    const Case cases[] = {
        {"listing", [&](QString& o) { return WriteAccountsListing(db_, o, Work(kListFile)); }, kListFile,
         kListFields, 5, "[...."},
        {"floating", [&](QString& o) { return WriteFloatingListing(db_, o, Work(kListFltFile)); }, kListFltFile,
         kListFields, 5, "[...."},
        {"trial", [&](QString& o) { return WriteTrialBalance(db_, o, Work(kTrialFile)); }, kTrialFile,
         kTrialFields, 1, "* Subtotal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case: write takes it by non-const reference, so a value changed by one
        // report must not reach the next.
        QString order = "branch";
        c.write(order);
        QStringList names, groups;
        for (const QStringList& line : Lines(c.file, c.fields)) {
            // The name's cell differs between the reports and may hold text before the name, so
            // each cell is tested by its ending and only its last word is kept.
            for (const QString& cell : line)
                if (cell.endsWith("Able") || cell.endsWith("Baker") || cell.endsWith("Cole"))
                    names << cell.split(' ').last();
            if (line[c.labelField].startsWith(c.label))
                groups << line[c.labelField];
        }
        EXPECT_EQ(names, (QStringList{"Able", "Cole", "Baker"}));
        EXPECT_EQ(groups.size(), 2) << groups.join(" | ").toStdString();
        // Only the trial balance names the branch in its label. The check for an empty list
        // matters because the EXPECT above does not stop the test, and first() needs an element.
        if (c.labelField == 1 && !groups.isEmpty()) {
            EXPECT_EQ(groups.first(), "* Subtotal for MAIN:") << "named as the group's first row spells it";
        }
    }
}

// A name cut to its first 22 characters keeps a character outside the
// basic plane whole.
TEST_F(ListingsTest, FloatingListingCutsNamesByCharacters)
{
    // This character takes two UTF-16 units in a QString. With 21 letters before it the name
    // reaches 22 characters but 23 units, so a cut after 22 units would leave half a pair.
    const QString clef = QString::fromUtf8("\U0001D11E");
    Account("F-1", QString(21, 'a') + clef + "tail", "Ann", "", true, true);
    QString order = "name";
    WriteFloatingListing(db_, order, Work(kListFltFile));
    EXPECT_EQ(Lines(kListFltFile, kListFields)[0][0], QString(21, 'a') + clef);
}

TEST_F(ListingsTest, ListingFontSizeRules)
{
    Account("A-1", "Able", "Ann", "Main", true, true, 7, 1);
    struct Case {
        void (*composer)(preview::ReportFrame&);
        const char* order;
        float saved;
        double composed;
    };
    // The accounts listing raises 6 to 10 and keeps 12. The floating listing keeps 9 but turns
    // both 12 and 7 into 10, so a size it does not accept is replaced by 10 from either side.
    const Case cases[] = {
        {ComposeList, "name", 6, 10},      {ComposeList, "name", 12, 12},
        {ComposeListFltRt, "name", 12, 10}, {ComposeListFltRt, "name", 9, 9},
        {ComposeListFltRt, "name", 7, 10},
    };
    for (const Case& c : cases) {
        QString order = c.order;
        // The composer's address also tells which writer makes its data, so the two cannot be
        // mismatched in the table.
        const ReportData data = c.composer == ComposeList ? WriteAccountsListing(db_, order, Work(kListFile))
                                                          : WriteFloatingListing(db_, order, Work(kListFltFile));
        // Set again for each case, because Compose overwrites the preference with the size it
        // used.
        CrvnBas::Prefs.RptFontSize = c.saved;
        doc_.KillDoc();
        Compose(c.composer, data);
        EXPECT_EQ(CrvnBas::Prefs.RptFontSize, c.composed) << c.saved;
    }
}

TEST_F(ListingsTest, FloatingListingFormatsRateIndexAndCutsNames)
{
    Account("F-1", "Northwestern Agricultural Coop", "Ann", "Main", false, true, 9.5, 1.5, 100);
    Account("F-2", "Prairie Grain Elevators Ltd", "Bob", "", true, true, 7, 0, 200);
    Account("F-3", "Quarry", "Bob", "", true, true, 6.75, -0.25, 300);
    // The one account at a fixed rate; it must be missing from the lines and from the row count.
    Account("X-9", "Fixed Rate Account", "Bob", "", true, false);

    QString order = "officer";
    const ReportData data = WriteFloatingListing(db_, order, Work(kListFltFile));
    EXPECT_EQ(data.code, "LISTFOFF");
    // Counts accounts only: the file has six lines, three of them group counts or blank.
    EXPECT_EQ(data.rows, 3);
    // The 22-character limit includes the inactive marker, so Northwestern Agricultural Coop keeps
    // 20 characters of its own, while the active Prairie Grain Elevators Ltd keeps 22. The index
    // carries a sign even at zero: 0 is written +0.0000.
    const QList<QStringList> expected{
        {I + "Northwestern Agricul", "F-1", "9.5000", "+1.5000", "100.00", "Main / Ann"},
        {"", "", "", "", "", "[.... 1 acct ....]"},
        {"", "", "", "", "", ""},
        {"Prairie Grain Elevator", "F-2", "7.0000", "+0.0000", "200.00", "/ Bob"},
        {"Quarry", "F-3", "6.7500", "-0.2500", "300.00", "/ Bob"},
        {"", "", "", "", "", "[.... 2 accts....]"},
    };
    EXPECT_EQ(Lines(kListFltFile, kListFields), expected);

    CrvnBas::Prefs.BaseRateText = "";
    Compose(ComposeListFltRt, data);
    EXPECT_EQ(frame_->pageHeading, "Floating Rate Accounts by Servicing Officer");
    const QStringList p = Paragraphs();
    ASSERT_GE(p.size(), 2);
    EXPECT_EQ(p[p.size() - 2], "***  PLEASE NOTE:  NO Base Rate is currently set!  ***");

    Sql("UPDATE LNCUST SET Floating = False");
    // The earlier file is deleted first, so the check below proves that an empty selection writes
    // none.
    QFile::remove(Work(kListFltFile));
    EXPECT_TRUE(WriteFloatingListing(db_, order, Work(kListFltFile)).empty);
    EXPECT_FALSE(QFile::exists(Work(kListFltFile)));
}

TEST_F(ListingsTest, BillingSummaryLinesAndTexts)
{
    // Only L-100 has an account row, and its inactive state puts the marker on the billing line.
    // W-1 is listed without an account row and without a marker.
    Sql("INSERT INTO LNCUST (AcctNum, AcctName, ActiveAC) VALUES ('L-100', 'Lakeside Dairy', 0)");
    const QString insert = "INSERT INTO BILLING (AcctNum, AcctName, BillName, BillFreq, DueDate, MatyDate, IntOnly, "
                           "BillAmt, InclInt, NextDue, LastDue, SchdBal, ChgLtFees, TotEscro) VALUES "
                           "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    Sql(insert, {"L-100", "Lakeside Dairy", "Lakeside Dairy LLC", 2, 22, QDate(2030, 6, 15), false, 1234.5, true,
                 QDate(2027, 1, 22), QDate(2026, 12, 22), 45000, true, 0});
    Sql(insert, {"W-1", "Weekly Co", "Weekly Co", 6, 4, QVariant(), true, 50, false, QDate(2027, 1, 1), QVariant(), 0,
                 false, 0});
    CrvnBas::Prefs.LateFeesOn = true;

    const ReportData data = WriteBillingSummary(db_, "all", true, Work(kInfoFile));
    EXPECT_EQ(data.code, "BINF");
    EXPECT_TRUE(data.hideEscro);
    // Frequency 2 with due code 22 gives 12 payments a year on the 22nd; frequency 6 with code 4
    // gives 52 on Fri. A missing maturity date reads "(none)" but a missing last due date stays
    // empty. Amounts carry no thousands separator here, unlike in the accounts listing.
    const QList<QStringList> expected{
        {"L-100", I + "Lakeside Dairy", "Lakeside Dairy LLC", "12", "22nd", "No", "1234.50", "Yes", "No", "Yes",
         "01/22/27", "12/22/26", "06/15/30", "45000.00"},
        {"W-1", "Weekly Co", "Weekly Co", "52", "Fri", "Yes", "50.00", "No", "No", "No", "01/01/27", "", "(none)",
         "0.00"},
    };
    EXPECT_EQ(Lines(kInfoFile, kInfoFields), expected);

    EXPECT_EQ(WriteBillingSummary(db_, "all", false, Work(kInfoFile)).hideEscro, true);
    // L-100 does charge late fees, and the preference is still on; passing false is what turns its
    // Yes into n/a.
    EXPECT_EQ(Lines(kInfoFile, kInfoFields)[0][9], "n/a");

    // Escrow on one record: the column stays, in a 7-point body.
    Sql("UPDATE BILLING SET TotEscro = 10 WHERE AcctNum = 'W-1'");
    const ReportData shown = WriteBillingSummary(db_, "all", true, Work(kInfoFile));
    EXPECT_FALSE(shown.hideEscro);
    Compose(ComposeBInfo, shown);
    auto tables = Tables();
    EXPECT_EQ(tables[0][0].size(), 14);
    EXPECT_EQ(tables[0][2][8], "Yes");
    const auto body = std::find_if(doc_.Flow().begin(), doc_.Flow().end(),
                                   [](const print::FlowBlock& b) { return b.kind == print::FlowBlock::Table; });
    // Must stop the test when no table is found, since the next line dereferences the iterator.
    // Row 1 is the first one below the heading.
    ASSERT_NE(body, doc_.Flow().end());
    EXPECT_EQ(body->rows[1][0].font.size, 7);
    doc_.KillDoc();
    Compose(ComposeBInfo, data, QString(), true);
    tables = Tables();
    // Without escrow the 14 columns become 13, and late fees move from cell 9 to cell 8.
    EXPECT_EQ(tables[0][0].size(), 13);
    EXPECT_EQ(tables[0][1][8], "Yes"); // late fees, after the hidden escrow column
}

TEST_F(ListingsTest, DueDayTexts)
{
    struct Case {
        int freq, code;
        const char* perYear;
        const char* text;
    };
    const Case cases[] = {
        {6, 4, "52", "Fri"},  {5, 2, "24", "10/25"}, {2, 22, "12", "22nd"}, {2, 11, "12", "11th"},
        {2, 0, "12", "???"},  {2, 32, "12", "???"},  {0, 1, "1", "1st"},    {3, 23, "4", "23rd"},
        {1, 6, "26", "???"},  {9, 3, "???", "3rd"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PaymentsPerYear(c.freq), c.perYear) << c.freq;
        EXPECT_EQ(DueDayText(c.freq, c.code), c.text) << c.freq << "/" << c.code;
    }
}

// Four accounts placed around the end of 2026. N-2 is the one that the closing argument decides,
// as its last accrual is a single day past 12/31/2026.
class InterestTest : public ListingsTest
{
protected:
    // | number | name    | last accrual | int paid | LF paid | contact            |
    // | N-1    | Able    | 12/31/2026   | 100.00   | 15.00   | three address lines |
    // | N-2    | Baker   | 01/01/2027   | 40.00    | 0       | none                |
    // | N-3    | Cole    | 06/30/2025   | 0        | 0       | none                |
    // | N-4    | Dunn    | 03/01/2026   | 10.10    | 0       | tax id only, inactive |
    void SetUp() override
    {
        // An override replaces the base version, so without this call the base preparation would
        // not run.
        ListingsTest::SetUp();
        const QString insert = "INSERT INTO LNCUST (AcctNum, AcctName, LastUpdt, IntPdYTD, LFPdYTD, CurrBal, "
                               "ActiveAC) VALUES (?, ?, ?, ?, ?, ?, ?)";
        Sql(insert, {"N-1", "Able", QDate(2026, 12, 31), 100, 15, 1000, true});
        Sql(insert, {"N-2", "Baker", QDate(2027, 1, 1), 40, 0, 2000, true});
        Sql(insert, {"N-3", "Cole", QDate(2025, 6, 30), 0, 0, 3000, true});
        Sql(insert, {"N-4", "Dunn", QDate(2026, 3, 1), 10.1, 0, 4000.25, false});
        Sql("INSERT INTO CONTACT (AcctNum, Addr1, Addr2, CityStZip, TaxID) VALUES "
            "('N-1', '1 Farm Rd', 'Box 2', 'Ames IA 50010', '12-345'), ('N-4', '', NULL, '', '99-1')");
    }
    // Asks as of 12/31/2026 each time, so the tests differ only in order, year-end closing and
    // whether late fees count as interest.
    ReportData Run(const QString& order, bool closing, bool lateFeeAsInt)
    {
        QString word = order;
        return WriteInterestPaid(db_, word, QDate(2026, 12, 31), closing, lateFeeAsInt, Work(kIntYtdFile));
    }
};

TEST_F(InterestTest, YearFilterLateFeesAsInterestAndTotals)
{
    const ReportData data = Run("name", false, true);
    EXPECT_EQ(data.code, "INTYNAM;2026");
    // N-1 and N-4 last accrued within 2026; N-2 is already in 2027 and N-3 stopped in 2025. N-1
    // shows 100 + 15 in late fees = 115.00, so the totals are 1,000.00 + 4,000.25 = 5,000.25 and
    // 115.00 + 10.10 = 125.10.
    const QList<QStringList> expected{
        {"N-1", "Able", "1 Farm Rd", "Box 2", "Ames IA 50010", "12-345", "1,000.00", "115.00"},
        {"N-4", I + "Dunn", "", "", "", "99-1", "4,000.25", "10.10"},
        {"", "**  TOTALS  (2 records):", "", "", "", "", "5,000.25", "125.10"},
    };
    EXPECT_EQ(Lines(kIntYtdFile, kIntYtdFields), expected);
    EXPECT_EQ(Run("numb", false, false).code, "INTYNUM;2026");
    // With late fees kept apart, N-1 falls back to its plain 100.00.
    EXPECT_EQ(Lines(kIntYtdFile, kIntYtdFields)[0][7], "100.00");
}

TEST_F(InterestTest, YearEndListsAnAccountWhoseAccrualMovedIntoTheNewYear)
{
    const ReportData data = Run("name", true, false);
    const QList<QStringList> lines = Lines(kIntYtdFile, kIntYtdFields);
    ASSERT_EQ(lines.size(), 4);
    // Closing the year lets N-2 in. It has no contact row, so its address cells are empty and the
    // tax id reads "(unknown)".
    EXPECT_EQ(lines[1], QStringList({"N-2", "Baker", "", "", "", "(unknown)", "2,000.00", "40.00"}));
    EXPECT_EQ(lines[3][1], "**  TOTALS  (3 records):");
    // The sum is 100.00 + 40.00 + 10.10, without N-1's late fees.
    EXPECT_EQ(lines[3][7], "150.10");

    // Composed: the account with an address takes five rows, one without a
    // contact two; the totals stand in a table of their own.
    CrvnBas::Prefs.LateFeeAsInt = false;
    Compose(ComposeIntYTD, data, "INTYNAM");
    const auto tables = Tables();
    ASSERT_GE(tables.size(), 2);
    // One heading row, five rows for N-1 and two each for N-2 and N-4. N-4 does have a contact
    // row, but its blank address lines take no rows.
    EXPECT_EQ(tables[0].size(), 1 + 5 + 2 + 2);
    EXPECT_EQ(tables[0][1], QStringList({"N-1", "Able", "12-345", "1,000.00", "100.00"}));
    EXPECT_EQ(tables[0][2], QStringList({"", "1 Farm Rd", "", "", ""}));
    // The composed table has five columns for the file's eight cells, because the address lines
    // move to rows under the name. The balance is 1,000.00 + 2,000.00 + 4,000.25.
    EXPECT_EQ(tables.back()[0], QStringList({"", "**  TOTALS  (3 records):", "", "7,000.25", "150.10"}));
    EXPECT_EQ(frame_->pageHeading, "INTEREST PAID IN 2026 (by Acct Name)");
    EXPECT_FALSE(Paragraphs().join("|").contains("IMPORTANT"));
}

} // namespace

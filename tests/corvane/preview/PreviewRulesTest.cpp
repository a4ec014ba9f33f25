// The preview's rules as plain functions: which composer a code selects, where
// the window opens, the per-report settings and the decoration's texts.
#include "corvane/preview/PrntPrevu.h"
#include "corvane/preview/ReportDispatch.h"
#include "corvane/preview/ReportFrame.h"

#include <gtest/gtest.h>

using namespace preview;
using namespace Qt::StringLiterals;

namespace {

// One row pairs a code with the answers expected for it. A row with an empty composer stands for a
// code that must find no report; the test stops there, so its title and orientation are filler and
// are not compared.
struct DispatchCase {
    const char* code;
    const char* composer; // "" for no row
    // Compared with what ReportTitle makes of the row and the code together, because one composer
    // can serve several titles: ComposeBills stands here under New Bills, Late Fee Notices, Rate
    // Change Notices and Past Due Notices.
    const char* title;
    int orientation;
};

// Codes as the producers hand them over, each with its row.
const DispatchCase kDispatch[] = {
    {"LISTNUM", "ComposeList", "Accounts Listing", print::orPortrait},
    {"LISTCUSTOM", "ComposeList", "Accounts Listing", print::orPortrait},
    {"LISTFNUM", "ComposeListFltRt", "Floating Rate Accounts Listing", print::orPortrait},
    {"TRIALBRN", "ComposeTrial", "Loan Trial Balance", print::orLandscape},
    {"ALLT", "ComposeTran", "Loan Transaction Report", print::orPortrait},
    {"STMT;01/01/2026;06/30/2026", "ComposeTran", "Statement of Account", print::orPortrait},
    {"PCYR;01/01/2026;12/31/2026", "ComposePost", "Posting Journal", print::orLandscape},
    {"PAED;01/01/2026;12/31/2026", "ComposePost", "Transaction Journal", print::orLandscape},
    {"PADY;12/14/2026;12/14/2026", "ComposePost", "Posting Journal", print::orLandscape},
    {"INTYNAM;2026", "ComposeIntYTD", "Interest Paid YTD", print::orPortrait},
    {"BINFCUSTOM", "ComposeBInfo", "Billing Information Summary", print::orLandscape},
    {"~pbBOOK.tmp", "ComposeBills", "New Bills", print::orPortrait},
    {"~pbilold.tmp", "ComposeBills", "New Bills", print::orPortrait},
    {"~ltfee.tmp", "ComposeBills", "Late Fee Notices", print::orPortrait},
    {"~rtchg.tmp", "ComposeBills", "Rate Change Notices", print::orPortrait},
    {"~pstdue.tmp", "ComposeBills", "Past Due Notices", print::orPortrait},
    {"RPTBP", "ComposeReptBP", "Bills Printed Report", print::orPortrait},
    {"OBILLCUST", "ComposeBOutCust", "Outstanding Bills Report", print::orPortrait},
    {"OBILLALL", "ComposeBOutAll", "Outstanding Bills Report", print::orPortrait},
    {"PSTDUECUSTOM", "ComposePastDue", "Past Due Report", print::orLandscape},
    {"RECPT", "ComposePymtRecpt", "Payment Receipt", print::orPortrait},
    {"BASRATE", "ComposeBasRateHist", "Base Rate History", print::orPortrait},
    {"NOTES", "ComposeNotes", "Notes & Reminders", print::orPortrait},
    {"ESCRO1", "ComposeEscro", "Escrow Activity", print::orPortrait},
    {"RECPTX", "", "", 0},   // "is" rows take the whole code only
    {"~ltfee.TMP", "", "", 0},
    {"XYZ", "", "", 0},
    {"", "", "", 0},
};

TEST(PreviewDispatch, CodeSelectsComposerTitleAndOrientation)
{
    // Each code is looked up once and the row found is checked field by field; the trace names the
    // code, since the failing line is the same for all of them.
    for (const DispatchCase& c : kDispatch) {
        SCOPED_TRACE(c.code);
        const ReportKind* k = FindReport(QString::fromUtf8(c.code));
        // Has to come before the checks below, which read through the pointer that is expected to
        // be null here.
        if (!*c.composer) {
            EXPECT_EQ(k, nullptr);
            continue;
        }
        ASSERT_NE(k, nullptr);
        EXPECT_STREQ(k->composerName, c.composer);
        EXPECT_EQ(ReportTitle(*k, QString::fromUtf8(c.code)), QString::fromUtf8(c.title));
        EXPECT_EQ(k->orientation, c.orientation);
        // NeedsLandscape is given the code alone, so it has to agree with the orientation held in
        // the row that FindReport returns for the same code.
        EXPECT_EQ(NeedsLandscape(QString::fromUtf8(c.code)), c.orientation == print::orLandscape);
    }
}

TEST(PreviewDispatch, BillsFilesBecomeBillpAndBillpFindsTheBillsComposer)
{
    EXPECT_TRUE(FindReport(u"~pbBOOK.tmp"_s)->billsFile);
    // BILLP leads to the same composer as the bills files but is not itself marked as one, so
    // billsFile tells a file's name apart from the code that replaces it.
    const ReportKind* k = FindReport(u"BILLP"_s);
    ASSERT_NE(k, nullptr);
    EXPECT_STREQ(k->composerName, "ComposeBills");
    EXPECT_FALSE(k->billsFile);
}

// Both rectangles are in twips, as is the screen they are judged against; the name goes into the
// failure trace.
struct PlaceCase {
    const char* name;
    QRect stored;
    QRect expected;
    bool maximized;
};

// Screen 28800 x 16200 twips (1920 x 1080 pixels).
const QSize kScreen(28800, 16200);
// The two directions are judged together. With only the width too large, 30000 against 28800, the
// width is cut to 28800, the height of 10000 stays and the corner moves to 0,0. With both too
// large the stored place is dropped for 8355 by 9000 and the window is maximized. A size equal to
// the screen's counts as too large, as the first row shows.
const PlaceCase kPlaces[] = {
    {"nothing stored: the screen's size", QRect(0, 0, 28800, 16200), QRect(0, 0, 8355, 9000), true},
    {"fits both ways", QRect(300, 450, 12000, 10000), QRect(300, 450, 12000, 10000), false},
    {"too wide only", QRect(300, 450, 30000, 10000), QRect(0, 0, 28800, 10000), false},
    {"too tall only", QRect(300, 450, 12000, 17000), QRect(0, 0, 12000, 16200), false},
    {"too large both ways", QRect(300, 450, 30000, 17000), QRect(0, 0, 8355, 9000), true},
};

TEST(PreviewPlace, RestoreRules)
{
    for (const PlaceCase& c : kPlaces) {
        SCOPED_TRACE(c.name);
        const WindowPlace p = RestoredPlace(c.stored, kScreen);
        EXPECT_EQ(p.rect, c.expected);
        EXPECT_EQ(p.maximized, c.maximized);
    }
}

TEST(PreviewPlace, ResizeIsHeldToTheMinimum)
{
    // Width and height are held separately: 7000 rises to 7155 and 8000 to 8600, while the 9000 in
    // the next case is already wide enough and stays.
    EXPECT_EQ(HeldSize(QSize(7000, 8000)), QSize(7155, 8600));
    EXPECT_EQ(HeldSize(QSize(9000, 8000)), QSize(9000, 8600));
    EXPECT_EQ(HeldSize(QSize(9000, 9674)), QSize(9000, 9674));
}

TEST(PreviewSettings, PerReportDefaultsAndFontLimits)
{
    // A trial balance differs from the common settings in several ways at once: landscape, a fixed
    // 8 point font, a .75 inch top margin and the first-page box switched off.
    const ReportDefaults trial = DefaultsFor(u"TRIALNAM"_s);
    EXPECT_TRUE(trial.landscape);
    EXPECT_EQ(trial.fontRule, ReportDefaults::Fixed8);
    EXPECT_TRUE(trial.normalTop075);
    EXPECT_FALSE(trial.firstPageBoxEnabled);
    EXPECT_EQ(DefaultsFor(u"RECPT"_s).fontRule, ReportDefaults::Fixed10);
    EXPECT_EQ(DefaultsFor(u"LISTFNUM"_s).fontRule, ReportDefaults::AtMost10);
    EXPECT_FALSE(DefaultsFor(u"LISTNUM"_s).hideEscroMayBeOffered);
    EXPECT_TRUE(DefaultsFor(u"STMT;01/01/2026;06/30/2026"_s).hideEscroMayBeOffered);
    // The flag moves the limit for the same code, from 7 without it to 8 with it.
    EXPECT_EQ(FontLimit(u"RPTBP"_s, false), 7);
    EXPECT_EQ(FontLimit(u"RPTBP"_s, true), 8);
    EXPECT_EQ(FontLimit(u"OBILLCUST"_s, false), 0);

    // The size follows from the pitch as 120 divided by characters per inch: 12 gives 10 points
    // and 10 gives 12. The letters may be in either case, and a name without a pitch gives no
    // size.
    EXPECT_EQ(CpiSize(u"Courier 12CPI"_s), 10);
    EXPECT_EQ(CpiSize(u"Line Printer 10cpi"_s), 12);
    EXPECT_EQ(CpiSize(u"Arial"_s), std::nullopt);
    // Twips divided by 1440: 12240 gives 8.5 and 15840 gives 11, written without a decimal part.
    EXPECT_EQ(ToInches(12240), u"8.5\""_s);
    EXPECT_EQ(ToInches(15840), u"11\""_s);
    // A named zoom mode is shown by its name and the percentage passed with it is ignored; mode 0
    // shows the percentage with one decimal.
    EXPECT_EQ(ZoomText(3, 0), u"Current zoom level = Whole Page"_s);
    EXPECT_EQ(ZoomText(0, 75), u"Current zoom level = 75.0%"_s);
    // Each rule replaces a size only where its condition holds: 6 is below 8 and becomes 10, 12
    // lies outside 8 to 10 and becomes 10, while Always8 turns 12 into 8 whatever it was.
    EXPECT_EQ(ApplySizeRule(SizeRule::Below8Becomes10, 6), 10);
    EXPECT_EQ(ApplySizeRule(SizeRule::Always8, 12), 8);
    EXPECT_EQ(ApplySizeRule(SizeRule::Outside8To10Becomes10, 12), 10);
}

TEST(PreviewDecoration, FooterAndHeadingTexts)
{
    EXPECT_EQ(PageNumberText(1, 3), u"Page 1 of 3"_s);
    EXPECT_EQ(FormattingText(1), u"\r\nFormatting 1 page..."_s);
    EXPECT_EQ(FormattingText(3), u"\r\nFormatting 3 pages..."_s);
    EXPECT_EQ(FileText(u"/Data/BOOK.mdb"_s), u"Filename: /Data/BOOK.mdb"_s);
    // Lender footer: off, name only, full, statement form.
    EXPECT_EQ(LenderText(false, u"First Bank"_s, u"1 Main St"_s, u"Town"_s, u"555"_s, false), QString());
    // A name of blanks counts as no name, and without a name the footer stays empty even though an
    // address is given.
    EXPECT_EQ(LenderText(true, u"  "_s, u"1 Main St"_s, u""_s, u""_s, false), QString());
    EXPECT_EQ(LenderText(true, u" First Bank "_s, u""_s, u""_s, u""_s, false), u"First Bank"_s);
    EXPECT_EQ(LenderText(true, u"First Bank"_s, u"1 Main St"_s, u"Town, ST 99999"_s, u"(999) 555-4321"_s, false),
              u"First Bank, 1 Main St\r\nTown, ST 99999, (999) 555-4321"_s);
    // The statement form puts on one line, joined by commas, what the ordinary form breaks after
    // the street.
    EXPECT_EQ(LenderText(true, u"First Bank"_s, u"1 Main St"_s, u"Town, ST 99999"_s, u"(999) 555-4321"_s, true),
              u"First Bank, 1 Main St, Town, ST 99999, (999) 555-4321"_s);
    // Branch and officer sorts read as "Grouped by", the others here as "Sorted by"; the leading
    // blank lets the wording be appended to other text.
    EXPECT_EQ(SortWording(u"TRIALBRN"_s, QString(), false), u" Grouped by Servicing Branch"_s);
    EXPECT_EQ(SortWording(u"TRIALNUM"_s, QString(), true), u" Sorted by Loan Number"_s);
    EXPECT_EQ(SortWording(u"TRIALCUSTOM"_s, u"Servicing Officer"_s, false), u" Grouped by Servicing Officer"_s);
    EXPECT_EQ(SortWording(u"TRIALCUSTOM"_s, u"Account Name"_s, false), u" Sorted by Account Name"_s);
    // A custom sort by number is named as the number column is headed.
    EXPECT_EQ(SortWording(u"TRIALCUSTOM"_s, u"Account Number"_s, true), u" Sorted by Loan Number"_s);
    EXPECT_EQ(SortWording(u"BINFCUSTOM"_s, u"Account Number"_s, true), u" Sorted by Loan Number"_s);
    EXPECT_EQ(SortWording(u"BINFCUSTOM"_s, u"Account Number"_s, false), u" Sorted by Account Number"_s);
    EXPECT_EQ(SortWording(u"PSTDUE"_s, QString(), false), QString());

    // The values carry a trailing blank and a decorated caption on purpose: the rows must show the
    // name trimmed and the per diem without its dashes and brackets.
    AccountBoxValues v;
    v.acctName = u"Jones "_s;
    v.acctNum = u"A-1"_s;
    v.intBasis = 2;
    v.currBal = 1234.5;
    v.perDiemCaption = u"—[ Interest PerDiem = $1.23 ]—"_s;
    const QList<QStringList> rows = StatementAccountRows(v, false);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0][1], u"Jones"_s);
    EXPECT_EQ(rows[1][2], u"Interest PerDiem = $1.23 "_s);
    EXPECT_EQ(rows[3][1], u"1,234.50"_s);
    EXPECT_EQ(rows[3][2], u"(*360/360 Int Accr basis)"_s);
    // Basis 1 leaves the cell empty that basis 2 fills with the 360/360 remark. The second
    // argument changes the number's heading to "Loan Number:".
    v.intBasis = 1;
    EXPECT_EQ(StatementAccountRows(v, true)[3][2], QString());
    EXPECT_EQ(StatementAccountRows(v, true)[1][0], u"Loan Number:"_s);
}

} // namespace

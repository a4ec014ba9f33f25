// The bills and notices layout: where slots, cut marks, address boxes, the
// duplicate stamp, the late-fee notice and bold totals land on the page,
// read from each page's drawing list; and a page of notices as a picture.
#include "corvane/app/AppState.h"
#include "corvane/billing/BillRun.h"
#include "corvane/billing/BillsLayout.h"
#include "corvane/billing/BillsPrintFile.h"
#include "corvane/preview/ReportDispatch.h"
#include "corvane/preview/ReportFrame.h"
#include "corvane/settings/Prefs.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace preview;
using namespace billing::bills;
using billing::ComposeBills;
using namespace Qt::StringLiterals;
using billing::kBlank;

namespace {

struct BillSpec {
    bool duplicate = false;
    QString lateFeeNotice;     // "_lfnotice" text, or none
    std::array<QString, 4> address{u"Ann Borrower"_s, u"12 Oak Lane"_s, QString(), u"Springfield, IL 62702"_s};
};

// A bill in the common skeleton every writer follows.
void WriteBill(billing::BillsPrintWriter& w, const BillSpec& b, int n)
{
    using namespace billing;
    SlotHeading h;
    h.title = u"P A S T   D U E   N O T I C E"_s;
    h.duplicate = b.duplicate;
    h.printedDate = u"6/11/2007"_s;
    h.lender = {u"First Lender Bank"_s, u"100 Main Street"_s, u"Springfield, IL 62701"_s, u"(555) 555-0100"_s};
    w.Heading(h);
    if (b.lateFeeNotice.isEmpty()) {
        w.Row(kBlank, kBlank, kBlank, kBlank);
    } else {
        w.Marker(kLateFeeNotice);
        w.Row(b.lateFeeNotice, kBlank, kBlank, kBlank);
    }
    w.Marker(kRule);
    w.Marker(kThreeCols);
    w.Row(u"Acct Number: A-%1"_s.arg(n), u"PAYMENT DUE DATE: 6/1/2007"_s, u"Current Balance: $9,700.00"_s, kBlank);
    w.Marker(kRule);
    w.Marker(kFourCols);
    w.Row(kBlank, kBlank, u"Total Interest Due:"_s, u"75.00"_s);
    w.Row(kBlank, kBlank, u"Total Principal Due:"_s, u"300.00"_s);
    w.Address(b.address);
    w.Row(kBlank, kBlank, u"Total Late Fee(s) Due:"_s, u"18.75"_s);
    w.Marker(kTotalRule);
    w.Row(kBlank, kBlank, u"TOTAL AMOUNT DUE:"_s, u"$393.75"_s);
}

class BillsLayout : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedPrefs_ = CrvnBas::Prefs;
        savedApp_ = CrvnBas::App;
        CrvnBas::Prefs.RptFontName = u"Arial"_s;
        CrvnBas::Prefs.RptFontSize = 10;
        CrvnBas::Prefs.RptFontWeight = u"Normal"_s;
        CrvnBas::App.DataDir = data_.path();
        CrvnBas::App.AppDir = prog_.path() + u"/"_s;
        frame_.InstallEvents();
        frame_.progress = [this](int percent, const QString& caption) { progress_.append({percent, caption}); };
    }
    void TearDown() override
    {
        CrvnBas::Prefs = savedPrefs_;
        CrvnBas::App = savedApp_;
    }

    // Writes `bills` into `name` and composes it on `paper` (1 letter, 5 legal).
    void Compose(const QList<BillSpec>& bills, int paper = 1, const QString& name = u"~ltfee.tmp"_s)
    {
        billing::BillsPrintWriter w;
        ASSERT_TRUE(w.Create(billing::BillsFilePath(name, data_.path(), CrvnBas::App.AppDir)));
        for (int i = 0; i < bills.size(); ++i)
            WriteBill(w, bills[i], i + 1);
        ASSERT_TRUE(w.Finish());
        ComposeFile(name, int(bills.size()), paper);
    }

    void ComposeFile(const QString& name, int count, int paper = 1)
    {
        doc_.SetPaperSize(paper);
        frame_.request.code = name;
        frame_.request.rowCount = count;
        frame_.code = u"BILLP"_s;
        frame_.Reset();
        doc_.StartDoc();
        ComposeBills(frame_);
        doc_.EndDoc();
    }

    QList<print::DrawItem> Items(int page, print::DrawItem::Kind kind) const
    {
        QList<print::DrawItem> out;
        for (const print::DrawItem& i : doc_.PageAt(page).items)
            if (i.kind == kind)
                out.append(i);
        return out;
    }

    // The heights of the cut marks on a page: pairs of strokes outside the body.
    QList<double> CutMarks(int page) const
    {
        QList<double> ys;
        for (const print::DrawItem& l : Items(page, print::DrawItem::Line)) {
            if (l.p1.x() == kMarginLeft - kCutMark && l.p2.x() == kMarginLeft) {
                ys.append(l.p1.y());
                bool right = false;
                for (const print::DrawItem& r : Items(page, print::DrawItem::Line))
                    right = right || (r.p1.x() == kMarginLeft + kBodyWidth && r.p2.x() == kMarginLeft + kBodyWidth + kCutMark
                                      && r.p1.y() == l.p1.y());
                EXPECT_TRUE(right) << "no right stroke at " << l.p1.y();
            }
        }
        return ys;
    }

    const print::DrawItem* Text(int page, const QString& text, int nth = 0) const
    {
        for (const print::DrawItem& i : doc_.PageAt(page).items)
            if (i.kind == print::DrawItem::Text && i.text == text && nth-- == 0)
                return &i;
        return nullptr;
    }

    testing_support::TempDir data_, prog_;
    print::Document doc_;
    ReportFrame frame_{doc_};
    QList<QPair<int, QString>> progress_;
    CrvnBas::Preferences savedPrefs_;
    CrvnBas::AppState savedApp_;
};

// Slots, first lines and cut marks by the number of bills and the paper.
TEST_F(BillsLayout, SlotsAndCutMarks)
{
    const double S = kSlotHeight;
    struct Case {
        const char* name;
        int bills;
        int paper;
        QList<QList<double>> cuts; // per page
    } const cases[] = {
        {"letter_three_fill_a_page", 3, 1, {{S, 2 * S}}},
        {"letter_two_cut_below_the_second", 2, 1, {{S, 2 * S}}},
        {"letter_fourth_starts_page_two", 4, 1, {{S, 2 * S}, {S}}},
        {"letter_fifth_is_second_of_page_two", 5, 1, {{S, 2 * S}, {S, 2 * S}}},
        {"legal_full_page_cut_at_eleven_inches", 3, 5, {{S, 2 * S, 3 * S}}},
        {"legal_fourth_after_the_third_cut", 4, 5, {{S, 2 * S, 3 * S}, {S}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Compose(QList<BillSpec>(c.bills), c.paper);
        ASSERT_EQ(doc_.PageCount(), int(c.cuts.size()));
        for (int page = 1; page <= doc_.PageCount(); ++page) {
            EXPECT_EQ(CutMarks(page), c.cuts[page - 1]) << "page " << page;
            // Each slot's first line (the centred blank line) 900 twips below its top.
            const int inPage = std::min(3, c.bills - 3 * (page - 1));
            for (int slot = 0; slot < inPage; ++slot) {
                const print::DrawItem* first = Text(page, kBlank, slot);
                ASSERT_TRUE(first);
                EXPECT_DOUBLE_EQ(first->rect.top(), slot * S + kFirstLine) << "slot " << slot;
                // The address box at its fixed place, whatever the rows above it.
                const print::DrawItem* name = Text(page, u"Ann Borrower"_s, slot);
                ASSERT_TRUE(name);
                EXPECT_DOUBLE_EQ(name->rect.top(), slot * S + kAddressTop);
                EXPECT_DOUBLE_EQ(name->rect.left(), kMarginLeft + kAddressLeft);
            }
        }
    }
    // The numbers the paper's thirds come to: slot 1 begins its rows at 6180.
    Compose({BillSpec{}, BillSpec{}});
    EXPECT_DOUBLE_EQ(Text(1, kBlank, 1)->rect.top(), 6180.00048);
}

TEST_F(BillsLayout, AddressBoxes)
{
    BillSpec blank;
    blank.address = {QString(), QString(), QString(), QString()};
    BillSpec noName;
    noName.address = {QString(), u"12 Oak Lane"_s, QString(), u"Springfield"_s};
    Compose({blank, noName});
    const double line = 230; // one line of 10-point Arial
    // Four blank parts: no box at all.
    for (const print::DrawItem& t : Items(1, print::DrawItem::Text))
        EXPECT_FALSE(t.rect.top() >= kAddressTop && t.rect.top() < kSlotHeight && t.rect.left() == kMarginLeft + kAddressLeft)
            << qPrintable(t.text);
    // A blank first part leaves the box's first line empty; an empty third
    // part leaves no gap.
    const print::DrawItem* addr1 = Text(1, u"12 Oak Lane"_s);
    const print::DrawItem* city = Text(1, u"Springfield"_s);
    ASSERT_TRUE(addr1 && city);
    EXPECT_DOUBLE_EQ(addr1->rect.top(), kSlotHeight + kAddressTop + line);
    EXPECT_DOUBLE_EQ(city->rect.top(), kSlotHeight + kAddressTop + 2 * line);
}

TEST_F(BillsLayout, StampNoticeAndBoldTotals)
{
    CrvnBas::Prefs.RptFontWeight = u"Bold"_s;
    Compose({BillSpec{true, u"$18.75 Late fee due as of 6/11/07"_s}, BillSpec{}});
    // The stamp one line below the slot's top, not bold in a bold report font;
    // the bill's own first line stays where it was and bold comes back.
    const print::DrawItem* stamp = Text(1, billing::kDuplicateStamp);
    ASSERT_TRUE(stamp);
    EXPECT_DOUBLE_EQ(stamp->rect.top(), 230);
    EXPECT_FALSE(stamp->font.bold);
    EXPECT_TRUE(Text(1, u"First Lender Bank"_s)->font.bold);
    EXPECT_DOUBLE_EQ(Text(1, u"First Lender Bank"_s)->rect.top(),
                     Text(1, u"First Lender Bank"_s, 1)->rect.top() - kSlotHeight);

    // The late-fee notice: right-aligned at the body's edge in 8 points, on
    // the height of one ordinary line; the rule lies one report line lower.
    const print::DrawItem* notice = Text(1, u"$18.75 Late fee due as of 6/11/07"_s);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->font.size, 8);
    EXPECT_NEAR(notice->rect.right(), kMarginLeft + kBodyWidth, 1);
    bool ruleBelow = false;
    for (const print::DrawItem& l : Items(1, print::DrawItem::Line))
        ruleBelow = ruleBelow || (l.p1.x() == kMarginLeft && l.p2.x() == kMarginLeft + kBodyWidth
                                  && std::abs(l.p1.y() - (notice->rect.top() + 230)) < 0.01);
    EXPECT_TRUE(ruleBelow);

    // Bold cells in a normal font: the due-date label, and a total with the
    // rest of its row; the next slot's first row is not bold.
    CrvnBas::Prefs.RptFontWeight = u"Normal"_s;
    Compose({BillSpec{}, BillSpec{}});
    EXPECT_TRUE(Text(1, u"PAYMENT DUE DATE: 6/1/2007"_s)->font.bold);
    EXPECT_TRUE(Text(1, u"TOTAL AMOUNT DUE:"_s)->font.bold);
    EXPECT_TRUE(Text(1, u"$393.75"_s)->font.bold);
    EXPECT_FALSE(Text(1, u"Total Late Fee(s) Due:"_s)->font.bold);
    EXPECT_FALSE(Text(1, u"First Lender Bank"_s, 1)->font.bold);
    EXPECT_FALSE(Text(1, u"Acct Number: A-1"_s)->font.bold);
}

TEST_F(BillsLayout, ProgressPerBill)
{
    Compose(QList<BillSpec>(4));
    QList<int> percents;
    for (const auto& p : std::as_const(progress_))
        percents.append(p.first);
    EXPECT_EQ(percents, (QList<int>{0, 25, 50, 75, 100}));
    EXPECT_EQ(progress_.last().second, u"100%"_s);
}

// Past-due notices as the runs write them, four to a file, each run's notice
// by its own table: each notice's total stands in its own slot, on the page
// of its account line, at every report size the bills keep (12 points and up
// are laid out at 10).
TEST_F(BillsLayout, ANoticeKeepsItsTotalInItsSlot)
{
    namespace B = CrvnBas::col::BILLING;
    using Writer = void (*)(billing::BillsPrintWriter&, const billing::PastDueLayout&);
    const std::pair<const char*, Writer> notices[] = {{"the bill run's", &billing::WritePastDueNotice},
                                                      {"the menu run's", &billing::WriteMenuPastDueNotice}};
    for (const auto& [name, write] : notices) {
        for (const float size : {10.0f, 11.0f}) {
            SCOPED_TRACE(name);
            SCOPED_TRACE(size);
            CrvnBas::Prefs.RptFontSize = size;
            billing::BillsPrintWriter w;
            ASSERT_TRUE(w.Create(billing::BillsFilePath(u"~pstdue.tmp"_s, data_.path(), CrvnBas::App.AppDir)));
            for (int n = 1; n <= 4; ++n) {
                QVariantList row(B::Count);
                row[B::AcctNum] = u"N%1"_s.arg(n);
                row[B::BillName] = u"Ann Borrower"_s;
                row[B::Addr1] = u"12 Oak Lane"_s;
                row[B::CityStZip] = u"Springfield, IL 62702"_s;
                row[B::LastDue] = QDate(2007, 5, 15);
                row[B::IntDue] = 100.0;
                row[B::PrinDue] = 200.0;
                row[B::LtFeeDue] = 15.0;
                row[B::EscroDue] = 50.0;
                write(w, {{{u"First Lender Bank"_s, u"100 Main Street"_s, u"Springfield, IL 62701"_s, u"(555) 555-0100"_s},
                           QDate(2007, 6, 20), false, false},
                          row, 9700.0});
            }
            ASSERT_TRUE(w.Finish());
            ComposeFile(u"~pstdue.tmp"_s, 4);
            ASSERT_EQ(doc_.PageCount(), 2);
            for (int n = 1; n <= 4; ++n) {
                const int page = n <= 3 ? 1 : 2;
                const int slot = (n - 1) % 3;
                SCOPED_TRACE(n);
                ASSERT_TRUE(Text(page, u"Acct Number: N%1"_s.arg(n)));
                const print::DrawItem* total = Text(page, u"TOTAL AMOUNT DUE:"_s, slot);
                ASSERT_TRUE(total);
                EXPECT_GT(total->rect.top(), slot * kSlotHeight);
                EXPECT_LE(total->rect.bottom(), (slot + 1) * kSlotHeight);
            }
        }
    }
}

TEST_F(BillsLayout, FilesByFolder)
{
    // The mask comes from the program folder.
    billing::BillsPrintWriter w;
    ASSERT_TRUE(w.Create(CrvnBas::App.AppDir + billing::kMaskFile));
    for (int i = 0; i < 3; ++i)
        WriteBill(w, BillSpec{}, i + 1);
    ASSERT_TRUE(w.Finish());
    ComposeFile(billing::kMaskFile, 3);
    EXPECT_FALSE(frame_.failed);
    EXPECT_TRUE(Text(1, u"Acct Number: A-3"_s));

    // A file that is not there composes nothing and fails the frame.
    ComposeFile(u"~pstdue.tmp"_s, 1);
    EXPECT_TRUE(frame_.failed);
    EXPECT_FALSE(Text(1, u"First Lender Bank"_s));

    // Every bills file name dispatches here once the layout is installed.
    billing::InstallBillsLayout();
    for (const char* code : {"~pbBOOK.tmp", "~pbilold.tmp", "~ltfee.tmp", "~rtchg.tmp", "~pstdue.tmp"})
        EXPECT_EQ(FindReport(QString::fromLatin1(code))->composer, &ComposeBills) << code;
}

} // namespace

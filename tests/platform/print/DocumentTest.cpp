// The document engine, checked on the list of what it drew on each page.
#include "platform/print/Document.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace print;

namespace {

// Ends a row, both in format strings and in fixed texts split by SplitRows. Inside a cell handed
// to AddTable it is plain text.
const QString kRowSep = QStringLiteral("\u00A8");

// A format that does not parse is recorded as a failure, but the test goes on with an empty
// TableFormat. The check is an EXPECT because gtest's fatal assertions need a function that
// returns void.
TableFormat Format(const QString& text)
{
    const std::optional<TableFormat> f = ParseTableFormat(text);
    EXPECT_TRUE(f.has_value()) << text.toStdString();
    return f.value_or(TableFormat{});
}

// Texts drawn on a page, in drawing order.
QStringList Texts(const Page& page)
{
    // Fills, frames and lines are left out, so an index into this list counts pieces of text, not
    // the page's draw items.
    QStringList out;
    for (const DrawItem& item : page.items)
        if (item.kind == DrawItem::Text)
            out.append(item.text);
    return out;
}

// Matches the whole text of one draw item and gives the first hit. A text that was cut, or wrapped
// over several lines, is therefore not found and gives null. The pointer leads into page.items and
// is good only while that page stays as it is.
const DrawItem* FindText(const Page& page, const QString& text)
{
    for (const DrawItem& item : page.items)
        if (item.kind == DrawItem::Text && item.text == text)
            return &item;
    return nullptr;
}

// Rows count from 1: row 3 is "R3", "name 3", "30". The page break test reads the number back by
// dropping the "R".
QList<QStringList> NumberedRows(int n)
{
    QList<QStringList> rows;
    for (int i = 1; i <= n; ++i)
        rows.append({QStringLiteral("R%1").arg(i), QStringLiteral("name %1").arg(i), QString::number(i * 10)});
    return rows;
}

} // namespace

TEST(TableFormats, ParseIntoColumnsInTwips)
{
    // An inch is 1440 twips: 1.9375in is 2790 and .8125in is 1170, so the first format adds up to
    // 1440 + 2790 + 1170 = 5400. A width without a unit is already twips, as in "_2880". The "_",
    // "+" and "~" marks leave the width as written, and a row separator at the end adds no column.
    struct Case {
        const char* format;
        QList<Twips> widths;
        QList<Align> aligns;
        Twips total;
    } cases[] = {
        {"<1in|<~1.9375in|>.8125in", {1440, 2790, 1170}, {Align::Left, Align::Left, Align::Right}, 5400},
        {"<_2880|<_360|>_6120\u00A8", {2880, 360, 6120}, {Align::Left, Align::Left, Align::Right}, 9360},
        {"^+7in\u00A8", {10080}, {Align::Center}, 10080},
        {"^_1in|>_1.125in", {1440, 1620}, {Align::Center, Align::Right}, 3060},
        {".5in|<3.25in", {720, 4680}, {Align::Left, Align::Left}, 5400}, // no mark: left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const TableFormat f = Format(QString::fromUtf8(c.format));
        // Fatal, since the loop below indexes f.columns by the number of expected widths.
        ASSERT_EQ(f.columns.size(), c.widths.size());
        for (qsizetype i = 0; i < c.widths.size(); ++i) {
            EXPECT_DOUBLE_EQ(f.columns[i].width, c.widths[i]);
            EXPECT_EQ(f.columns[i].align, c.aligns[i]);
        }
        EXPECT_DOUBLE_EQ(f.Width(), c.total);
    }
    // The "~" is what makes a column one-line.
    EXPECT_TRUE(Format(QStringLiteral("<1in|<~1.9375in")).columns[1].singleLine);
    // Refused in turn: no text at all, a unit without a number, an unknown unit, a bar with no
    // column after it, and a negative width. These go straight to ParseTableFormat because Format
    // would count the expected refusal as a failure.
    for (const char* bad : {"", "<in", "<1cm", "<1in|", "<-2in"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseTableFormat(QString::fromUtf8(bad)).has_value());
    }
    // .625 * 1440 = 900.
    EXPECT_DOUBLE_EQ(*ParseMeasure(u".625in"), 900);
    EXPECT_DOUBLE_EQ(*ParseMeasure(u".25"), 0.25); // a plain number is twips
}

TEST(TableFormats, FixedTextsSplitIntoRowsAndCells)
{
    // The second row starts with two bars, which stand for two empty cells, so "c" lands in the
    // third column.
    const QList<QStringList> rows = SplitRows(QStringLiteral("a|b") + kRowSep + QStringLiteral("||c") + kRowSep);
    ASSERT_EQ(rows.size(), 2); // the trailing separator opens no row
    EXPECT_EQ(rows[0], QStringList({"a", "b"}));
    EXPECT_EQ(rows[1], QStringList({"", "", "c"}));
    // An empty text gives no rows at all, not one row with an empty cell.
    EXPECT_TRUE(SplitRows(u"").isEmpty());
}

TEST(DocumentTables, CellsHoldingSeparatorsStayOneCellAndSurplusCellsAreDropped)
{
    Document doc;
    doc.StartDoc();
    // Holds both the column and the row separator. Cells arrive at AddTable already split, so
    // neither may divide the text again. "A|1" checks the same for the first cell, and the fourth
    // cell has no column in the three-column format.
    const QString memo = QStringLiteral("pay | later ") + kRowSep + QStringLiteral(" now");
    doc.AddTable(Format(QStringLiteral("<2in|<3in|>1in")), {}, {{"A|1", memo, "9", "surplus"}});
    ASSERT_TRUE(doc.EndDoc());
    const QStringList texts = Texts(doc.PageAt(1));
    EXPECT_EQ(texts, QStringList({"A|1", memo, "9"}));
    // The writers see the same three cells in one row.
    const FlowBlock& table = doc.Flow().first();
    // Fatal, because the checks after it read this block's rows.
    ASSERT_EQ(table.kind, FlowBlock::Table);
    ASSERT_EQ(table.rows.size(), 1);
    EXPECT_EQ(table.rows[0].size(), 3);
    EXPECT_EQ(table.rows[0][1].text, memo);
}

TEST(DocumentTables, CellsSitInTheirColumnsByAlignment)
{
    Document doc;
    doc.SetMarginLeft(1440);
    doc.StartDoc();
    doc.AddTable(Format(QStringLiteral("<1in|^2in|>1in")), {}, {{"L", "C", "R"}});
    doc.EndDoc();
    const Page& p = doc.PageAt(1);
    const DrawItem* l = FindText(p, "L");
    const DrawItem* c = FindText(p, "C");
    const DrawItem* r = FindText(p, "R");
    ASSERT_TRUE(l && c && r);
    // Cells have 60 twips of padding at each side. With the columns at 1440, 2880 and 1440 wide
    // from a left margin of 1440, "L" starts at 1500, "C" is centred on 4320 and "R" ends at 7140.
    EXPECT_NEAR(l->rect.left(), 1440 + 60, 1);                          // left edge plus padding
    EXPECT_NEAR(c->rect.center().x(), 1440 + 1440 + 1440, 1);           // centre of the 2in column
    EXPECT_NEAR(r->rect.right(), 1440 + 1440 + 2880 + 1440 - 60, 1);    // right edge less padding
}

// A one-line column prints a text too wide for it smaller, whole on one line;
// one that fits keeps its size; only below the smallest size is it cut.
TEST(DocumentTables, OneLineColumnsShrinkALongTextToShowItWhole)
{
    const QString longName = QStringLiteral("HARTWELL, JAMES & MARY");
    // The column leaves 1800 - 120 = 1680 twips, or 84 points. 300 letters would get about a
    // quarter of a point each, so no size the test accepts can hold them on one line.
    const QString huge = QString(300, u'W');
    Document doc;
    doc.SetFont({QStringLiteral("Arial"), 10, false, false});
    doc.StartDoc();
    doc.AddTable(Format(QStringLiteral("<~1.25in|<~1.25in|<~1.25in")), {}, {{longName, "Short", huge}});
    doc.EndDoc();
    const Page& p = doc.PageAt(1);
    const DrawItem* name = FindText(p, longName);
    ASSERT_NE(name, nullptr) << Texts(p).join(" | ").toStdString();
    EXPECT_LT(name->font.size, 10);
    EXPECT_GE(name->font.size, 6);
    EXPECT_LE(name->rect.width(), 1440 * 1.25 - 2 * 60);
    const DrawItem* shortText = FindText(p, "Short");
    ASSERT_NE(shortText, nullptr);
    EXPECT_EQ(shortText->font.size, 10);
    // FindText compares whole texts, so null here means only that the full 300 letters were not
    // drawn. The count of three below shows that a shortened piece still was, and on a single
    // line.
    EXPECT_EQ(FindText(p, huge), nullptr) << "too long even at the smallest size: cut";
    EXPECT_EQ(Texts(p).size(), 3) << "each cell keeps one line";
}

// In a column that wraps, a word too wide for it (a tax id in a large report
// font) prints smaller and whole on its line, never cut; words that fit still
// wrap at their blanks at the column's size.
TEST(DocumentTables, AWordWiderThanItsColumnPrintsSmallerNotCut)
{
    // At 12 points in Arial the nine digits and two hyphens take about 68 points, while the
    // one-inch column leaves 66 after its padding. The text is only just too wide, so a small
    // reduction is enough.
    const QString taxId = QStringLiteral("004-55-1187");
    Document doc;
    doc.SetFont({QStringLiteral("Arial"), 12, false, false});
    doc.StartDoc();
    doc.AddTable(Format(QStringLiteral("^1in|<1in")), {}, {{taxId, "two words"}});
    doc.EndDoc();
    const Page& p = doc.PageAt(1);
    const DrawItem* id = FindText(p, taxId);
    ASSERT_NE(id, nullptr) << Texts(p).join(" | ").toStdString();
    EXPECT_LT(id->font.size, 12);
    EXPECT_LE(id->rect.width(), 1440 - 2 * 60);
    // Found as one text, so both words share a line: fitting a wide word in one column leaves the
    // other column's size alone.
    EXPECT_NE(FindText(p, "two words"), nullptr);
    EXPECT_EQ(FindText(p, "two words")->font.size, 12);
}

TEST(DocumentTables, PageBreaksRepeatTheHeaderRowsOnEveryPage)
{
    Document doc;
    doc.SetMarginTop(1440);
    doc.SetMarginBottom(1440);
    doc.StartDoc();
    doc.StartTable();
    // The heading row is passed apart from the body rows, which is how the table knows what to
    // repeat after a break.
    doc.AddTable(Format(QStringLiteral("<1in|<3in|>1in")), {"Acct", "Account Name", "Amount"}, NumberedRows(120),
                 QColor(224, 224, 224));
    doc.EndTable();
    doc.EndDoc();
    // Three pages at least, so that one page both continues the table from the page before and
    // breaks into the next.
    ASSERT_GE(doc.PageCount(), 3);
    // Carried from page to page: if page 1 ends with R40, page 2 must start with R41.
    int lastRow = 0;
    for (int i = 1; i <= doc.PageCount(); ++i) {
        SCOPED_TRACE(i);
        const Page& page = doc.PageAt(i);
        const QStringList texts = Texts(page);
        // The heading comes first on each page, once, shaded.
        ASSERT_GE(texts.size(), 6);
        // Each cell draws one text, so a page's list is the three headings followed by three texts
        // per row. Index 3 is then the first body row's "R" cell, and the third from the end is
        // the last row's.
        EXPECT_EQ(texts.mid(0, 3), QStringList({"Acct", "Account Name", "Amount"}));
        EXPECT_EQ(texts.count("Acct"), 1);
        // The shading must be drawn before the headings, or it would cover them.
        EXPECT_EQ(page.items.first().kind, DrawItem::Fill);
        // Rows follow on without a gap or a repeat, and stay above the bottom margin.
        const int firstRow = texts[3].mid(1).toInt();
        EXPECT_EQ(firstRow, lastRow + 1);
        lastRow = texts[texts.size() - 3].mid(1).toInt();
        // Every item is checked, fills and rules as well as texts, with one twip of tolerance at
        // the bottom margin.
        for (const DrawItem& item : page.items)
            EXPECT_LE(item.rect.bottom(), page.height - 1440 + 1);
    }
    // Rows lost at the very end would leave no gap for the loop to notice; this catches them.
    EXPECT_EQ(lastRow, 120);
}

TEST(DocumentTables, RowAndCellSettingsApplyUntilTheRowsAreLaidOut)
{
    Document doc;
    doc.StartDoc();
    doc.StartTable();
    // The heading counts as row 0, so "a" is row 1, "TOTAL" row 2 and "GRAND", from the second
    // AddTable, row 3. The settings below use these numbers.
    doc.AddTable(Format(QStringLiteral("<2in|>1in")), {"Name", "Amount"}, {{"a", "1"}, {"TOTAL", "2"}});
    doc.AddTable(Format(QStringLiteral("<2in|>1in")), {}, {{"GRAND", "3"}});
    EXPECT_EQ(doc.TableRows(), 4); // rows run on across the AddTable calls
    EXPECT_EQ(doc.CellText(3, 0), "GRAND");
    EXPECT_TRUE(doc.SetRowBold(0, true));
    EXPECT_TRUE(doc.SetRowFontSize(0, 6.75));
    EXPECT_TRUE(doc.SetCellBold(2, 1, true));
    EXPECT_TRUE(doc.SetCellAlign(0, 1, Align::Left, VAlign::Bottom));
    EXPECT_TRUE(doc.SetRowRules(3, Rule::Thin, Rule::Double));
    // Rows run from 0 to 3, so row 4 is out of range. The call changes nothing it could be checked
    // on; it reports false and leaves deNoTable as the error.
    EXPECT_FALSE(doc.SetRowBold(4, true));
    EXPECT_EQ(doc.Error(), deNoTable);
    doc.EndTable();
    EXPECT_FALSE(doc.SetRowBold(0, true)); // laid out: too late
    doc.EndDoc();

    const Page& p = doc.PageAt(1);
    const DrawItem* name = FindText(p, "Name");
    ASSERT_TRUE(name);
    EXPECT_TRUE(name->font.bold);
    EXPECT_DOUBLE_EQ(name->font.size, 6.75);
    // Only column 1 of this row was set bold, so its neighbour must stay plain.
    EXPECT_FALSE(FindText(p, "TOTAL")->font.bold);
    EXPECT_TRUE(FindText(p, "2")->font.bold);
    // "Amount" moved to the left of its right-aligned column.
    EXPECT_LT(FindText(p, "Amount")->rect.left(), FindText(p, "1")->rect.left());
    // A double rule below the grand total: two lines under it.
    const Twips totalBottom = FindText(p, "TOTAL")->rect.bottom();
    int rules = 0;
    for (const DrawItem& item : p.items)
        if (item.kind == DrawItem::Line && item.p1.y() > totalBottom)
            ++rules;
    EXPECT_EQ(rules, 3); // one above the grand total, two below
}

TEST(DocumentTables, TheCellEventSetsBoldWhereNoSettingDid)
{
    Document doc;
    QList<std::pair<int, int>> seen;
    // The handler gets the event by reference, and what it writes to e.bold decides how that cell
    // is drawn.
    doc.Events().tableCell = [&](TableCellEvent& e) {
        seen.append({e.row, e.column});
        if (e.text == "TOTAL DUE:")
            e.bold = true;
    };
    doc.StartDoc();
    doc.StartTable();
    doc.AddTable(Format(QStringLiteral("<2in|>1in")), {}, {{"TOTAL DUE:", "5.00"}, {"other", "1.00"}});
    // Row 1 has a setting of its own and row 0 has none. The event is still expected for the cells
    // of both.
    doc.SetRowBold(1, false);
    doc.EndTable();
    doc.EndDoc();
    // Exactly one event per cell, row by row. Raising it again in a second pass over the table
    // would make this list longer.
    EXPECT_EQ(seen, (QList<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    EXPECT_TRUE(FindText(doc.PageAt(1), "TOTAL DUE:")->font.bold);
    EXPECT_FALSE(FindText(doc.PageAt(1), "5.00")->font.bold);
}

TEST(DocumentPages, EventsRunOncePerPageInOrder)
{
    Document doc;
    QStringList log;
    doc.Events().beforeHeader = [&](int page) { log.append(QStringLiteral("header %1").arg(page)); };
    // This handler writes to the document while a page is being opened, in the middle of the outer
    // Paragraph call that caused the break. That must neither start another page nor end up in the
    // flow.
    doc.Events().pageStart = [&](int page) {
        log.append(QStringLiteral("start %1").arg(page));
        if (page > 1)
            doc.Paragraph(QStringLiteral(" ")); // room at the top, as the reports leave it
    };
    // Runs when all pages are composed, so PageCount is already final here.
    doc.Events().endDoc = [&] { log.append(QStringLiteral("end %1").arg(doc.PageCount())); };
    doc.StartDoc();
    for (int i = 0; i < 150; ++i)
        doc.Paragraph(QStringLiteral("line %1").arg(i));
    doc.EndDoc();
    const int n = doc.PageCount();
    ASSERT_GE(n, 2);
    // Each page logs its header before its start, and the end comes once, after the last page. A
    // stray page opened by EndDoc would show up as an extra pair.
    QStringList expected;
    for (int i = 1; i <= n; ++i)
        expected << QStringLiteral("header %1").arg(i) << QStringLiteral("start %1").arg(i);
    expected << QStringLiteral("end %1").arg(n);
    EXPECT_EQ(log, expected);
    // The blank paragraphs of the events are no content of the flow.
    EXPECT_EQ(doc.Flow().size(), 150);
}

TEST(DocumentPages, TheFirstPageTakesTheMarginItsEventSets)
{
    Document doc;
    doc.SetMarginTop(1440);
    // The margin has to take effect for the page whose header is about to be drawn, not for the
    // one after it. It stays set until changed, so the handler also puts it back to 1440 for page
    // 2.
    doc.Events().beforeHeader = [&](int page) { doc.SetMarginTop(page == 1 ? 2880 : 1440); };
    doc.StartDoc();
    for (int i = 0; i < 80; ++i)
        doc.Paragraph(QStringLiteral("x%1").arg(i));
    doc.EndDoc();
    ASSERT_GE(doc.PageCount(), 2);
    EXPECT_NEAR(FindText(doc.PageAt(1), "x0")->rect.top(), 2880, 0.01);
    // Which line opens page 2 depends on the font's height, so the first item is taken instead of
    // a named text.
    EXPECT_NEAR(doc.PageAt(2).items.first().rect.top(), 1440, 0.01);
}

TEST(DocumentPages, TwoColumnsFillLeftThenRightThenTheNextPage)
{
    Document doc;
    doc.SetMarginLeft(1440);
    doc.SetMarginRight(1440);
    QList<int> columns;
    doc.Events().newColumn = [&](int c) { columns.append(c); };
    doc.StartDoc();
    // The columns are set after StartDoc has opened page 1. The counts at the end still want one
    // event for column 0 on that page, as on the others.
    doc.SetColumns(2);
    for (int i = 0; i < 250; ++i)
        doc.Paragraph(QStringLiteral("%1").arg(i));
    doc.EndDoc();
    ASSERT_GE(doc.PageCount(), 2);
    // The side margins are equal, so the middle of the page falls between the two columns.
    const Twips middle = doc.PageWidth() / 2;
    // Reading order: left column top to bottom, then the right one, then page 2.
    int expected = 0;
    // Each paragraph's text is its own number, so comparing it with a running count proves that
    // drawing order is reading order across columns and pages.
    for (int p = 1; p <= doc.PageCount(); ++p) {
        Twips lastY = -1;
        bool right = false;
        for (const DrawItem& item : doc.PageAt(p).items) {
            SCOPED_TRACE(item.text.toStdString());
            EXPECT_EQ(item.text.toInt(), expected++);
            const bool inRight = item.rect.left() > middle;
            // The first item in the right column starts again at the top, so the height to beat is
            // reset. From then on `right` stays true, and an item back in the left column fails
            // the check below.
            if (inRight && !right) {
                right = true;
                lastY = -1;
            }
            EXPECT_EQ(inRight, right);
            EXPECT_GT(item.rect.top(), lastY);
            lastY = item.rect.top();
        }
        // Only the last page may end before it reaches the right column, which is also why the
        // count for column 1 may be one short of the page count.
        EXPECT_TRUE(right || p == doc.PageCount());
    }
    EXPECT_EQ(expected, 250);
    // Every page opens its first column, then moves on to the second.
    EXPECT_EQ(columns.count(0), doc.PageCount());
    EXPECT_GE(columns.count(1), doc.PageCount() - 1);
    EXPECT_EQ(columns.size(), columns.count(0) + columns.count(1));
}

TEST(DocumentPages, TheOverlayDrawsPageIOfNOnEveryFinishedPage)
{
    Document doc;
    // The overlays are drawn from endDoc because the total in "Page 1 of 3" is not known until
    // every page is composed.
    doc.Events().endDoc = [&] {
        for (int i = 1; i <= doc.PageCount(); ++i) {
            ASSERT_TRUE(doc.StartOverlay(i));
            doc.SetAlign(Align::Right);
            doc.Paragraph(QStringLiteral("Page %1 of %2").arg(i).arg(doc.PageCount()));
            doc.SetAlign(Align::Left);
            doc.EndOverlay();
        }
    };
    doc.StartDoc();
    EXPECT_FALSE(doc.StartOverlay(1)); // not while composing
    // StartDoc already opens page 1, so only the second and third bodies ask for a new page;
    // asking each time would give four.
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            doc.NewPage();
        doc.Paragraph(QStringLiteral("body %1").arg(i));
    }
    doc.EndDoc();
    ASSERT_EQ(doc.PageCount(), 3);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const QStringList texts = Texts(doc.PageAt(i));
        // Overlay items come after the body's in the page's list, so they are drawn on top.
        EXPECT_EQ(texts, QStringList({QStringLiteral("body %1").arg(i - 1), QStringLiteral("Page %1 of 3").arg(i)}));
        const DrawItem* mark = FindText(doc.PageAt(i), QStringLiteral("Page %1 of 3").arg(i));
        EXPECT_NEAR(mark->rect.right(), doc.PageWidth() - doc.MarginRight(), 1);
    }
    // One page past the end is refused.
    EXPECT_FALSE(doc.StartOverlay(4));
    // Overlays are decoration: the writers never see them.
    for (const FlowBlock& b : doc.Flow())
        for (const FlowRun& r : b.runs)
            EXPECT_FALSE(r.text.startsWith("Page "));
}

TEST(DocumentText, LinesWrapAlignAndContinue)
{
    Document doc;
    doc.SetMarginLeft(1440);
    doc.SetMarginRight(1440);
    doc.StartDoc();
    const Twips right = doc.PageWidth() - 1440;
    doc.SetAlign(Align::Right);
    doc.Paragraph(QStringLiteral("right"));
    doc.SetAlign(Align::Center);
    doc.Paragraph(QStringLiteral("centre"));
    doc.SetAlign(Align::Left);
    // Text leaves the line open, so the position is read here, before the next call adds to the
    // same line. The Paragraph below then ends it.
    doc.Text(QStringLiteral("a"));
    const Twips afterA = doc.CurrentX();
    doc.SetFontBold(true);
    doc.Paragraph(QStringLiteral("b"));
    doc.SetFontBold(false);
    // The run of 90 letters has no blank to break at, which forces a cut inside the word.
    doc.Paragraph(QString(90, u'w') + QStringLiteral(" end"));
    doc.Paragraph(QStringLiteral("one\r\ntwo"));
    doc.EndDoc();
    const Page& p = doc.PageAt(1);
    EXPECT_NEAR(FindText(p, "right")->rect.right(), right, 1);
    EXPECT_NEAR(FindText(p, "centre")->rect.center().x(), doc.PageWidth() / 2, 1);
    // "b" continues the line of "a", in bold.
    EXPECT_NEAR(FindText(p, "b")->rect.left(), afterA, 0.01);
    EXPECT_DOUBLE_EQ(FindText(p, "b")->rect.top(), FindText(p, "a")->rect.top());
    EXPECT_TRUE(FindText(p, "b")->font.bold);
    // The long word is cut at the margin; "end" wraps to a line of its own.
    for (const DrawItem& item : p.items)
        EXPECT_LE(item.rect.right(), right + 1);
    // Two pieces hold the whole run of letters. "end" does not start with a w and is not counted.
    int wLines = 0;
    for (const DrawItem& item : p.items)
        wLines += item.text.startsWith(u'w') ? 1 : 0;
    EXPECT_EQ(wLines, 2);
    // The line end splits the paragraph into two lines, and the exact match shows that no carriage
    // return is left in either text.
    EXPECT_GT(FindText(p, "two")->rect.top(), FindText(p, "one")->rect.top());
    // One flow paragraph holds both runs of "a" and "b".
    EXPECT_EQ(doc.Flow()[2].runs.size(), 2);
}

TEST(DocumentPages, PaperCodesSetThePageSize)
{
    Document doc;
    EXPECT_TRUE(doc.SetPaperSize(pcLegal));
    // Legal paper is 8.5 by 14 inches: 8.5 * 1440 = 12240 and 14 * 1440 = 20160. Landscape below
    // swaps the two.
    EXPECT_DOUBLE_EQ(doc.PageWidth(), 12240);
    EXPECT_DOUBLE_EQ(doc.PageHeight(), 20160);
    doc.SetOrientation(orLandscape);
    EXPECT_EQ(doc.Orientation(), orLandscape);
    EXPECT_DOUBLE_EQ(doc.PageWidth(), 20160);
    EXPECT_TRUE(doc.SetPaperSize(pcCustom)); // keeps the size
    EXPECT_DOUBLE_EQ(doc.PageHeight(), 12240);
    // A refused code leaves the paper as it was, so the custom code set just before is still
    // reported.
    EXPECT_FALSE(doc.SetPaperSize(70));
    EXPECT_EQ(doc.Error(), deNotSupported);
    EXPECT_EQ(doc.PaperSize(), int(pcCustom));
    doc.SetOrientation(orPortrait);
    EXPECT_TRUE(doc.SetPaperSize(pcA4));
    // A4 is 210 mm wide, which is 210 / 25.4 * 1440 = 11905.5 twips, so the check allows for
    // rounding.
    EXPECT_NEAR(doc.PageWidth(), 11906, 2);
}

TEST(DocumentPages, HeaderAndFooterPartsOnEveryPage)
{
    Document doc;
    // The three parts stand left, centre and right, each with its own italic flag. A bar inside a
    // part is text, as the right one shows.
    doc.SetFooter({QStringLiteral("Corvane"), true}, {}, {QStringLiteral("Lender | Two"), false});
    doc.StartDoc();
    doc.Paragraph(QStringLiteral("one"));
    doc.NewPage();
    doc.Paragraph(QStringLiteral("two"));
    doc.EndDoc();
    for (int i = 1; i <= 2; ++i) {
        const Page& p = doc.PageAt(i);
        const DrawItem* left = FindText(p, "Corvane");
        const DrawItem* right = FindText(p, "Lender | Two");
        ASSERT_TRUE(left && right);
        EXPECT_TRUE(left->font.italic);
        EXPECT_FALSE(right->font.italic);
        // The footer lies inside the bottom margin, where body text does not go.
        EXPECT_GT(left->rect.top(), p.height - doc.MarginBottom());
        EXPECT_NEAR(right->rect.right(), p.width - doc.MarginRight(), 1);
    }
}

TEST(DocumentPages, AnEmptyDocumentHasOnePageAndMeasuringDrawsNothing)
{
    Document doc;
    doc.StartDoc();
    const Twips h = doc.MeasureTable(Format(QStringLiteral("<1in|<1in")), {{" ", " "}, {" ", " "}});
    // Cells holding just a blank still take a full line each, and the padding makes two rows
    // taller than two lines.
    EXPECT_GT(h, 2 * doc.LineHeight());
    doc.EndDoc();
    EXPECT_EQ(doc.PageCount(), 1);
    EXPECT_TRUE(doc.PageAt(1).items.isEmpty());
}

TEST(DocumentTables, BordersAndSpannedCells)
{
    // The grid has one frame per visible cell: 2 * 3 = 6, less the one covered by the span, is 5.
    // A box is one frame around the table, and the top and bottom border is two lines with no
    // frame.
    struct Case {
        TableBorder border;
        int frames;
        int lines;
    } cases[] = {
        {TableBorder::None, 0, 0},
        {TableBorder::TopBottom, 0, 2},
        {TableBorder::Box, 1, 0},
        {TableBorder::Grid, 5, 0}, // two rows of three cells, one covered by a span
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.border));
        Document doc;
        doc.StartDoc();
        doc.SetTableBorder(c.border);
        doc.StartTable();
        doc.AddTable(Format(QStringLiteral("<1in|<1in|>1in")), {}, {{"a", "b", "c"}, {"PAYOFF", "1,000.00", "x"}});
        // Cell 1 of row 1 takes over column 2, so "x" is given but never drawn. Like the other
        // cell settings, this must come before EndTable lays the rows out.
        ASSERT_TRUE(doc.SetCellSpan(1, 1, 2));
        ASSERT_TRUE(doc.SetCellAlign(1, 1, Align::Right, VAlign::Top));
        doc.EndTable();
        doc.EndDoc();
        const Page& p = doc.PageAt(1);
        int frames = 0, lines = 0;
        for (const DrawItem& item : p.items) {
            frames += item.kind == DrawItem::Frame;
            lines += item.kind == DrawItem::Line;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(lines, c.lines);
        EXPECT_FALSE(FindText(p, "x")); // covered by the span
        // The cell is right-aligned over its whole span, so its text ends at the table's right
        // edge less the padding: 3 * 1440 - 60 = 4260 twips from the margin, not at the end of
        // column 1.
        EXPECT_NEAR(FindText(p, "1,000.00")->rect.right(), doc.MarginLeft() + 3 * 1440 - 60, 1);
        // The writers get one wide cell.
        EXPECT_EQ(doc.Flow().first().rows[1].size(), 2);
        EXPECT_EQ(doc.Flow().first().rows[1][1].span, 2);
    }
}

TEST(DocumentText, TextBoxesAndTabsKeepTheirPlaces)
{
    Document doc;
    doc.SetMarginLeft(1080);
    doc.StartDoc();
    doc.SetCurrentY(900);
    // The box is placed at x 1800 and y 3150 with a width of 4680, and the call returns the height
    // of the text, here three lines.
    const Twips h = doc.TextBox(QStringLiteral("Jane Doe\r\n12 Elm St\r\nSpringfield"), 1800, 3150, 4680);
    EXPECT_NEAR(h, 3 * doc.LineHeight(), 0.01);
    EXPECT_DOUBLE_EQ(doc.CurrentY(), 900); // a box does not move the writing position
    doc.Paragraph(QStringLiteral("\t\t\tUnder"));
    doc.EndDoc();
    const Page& p = doc.PageAt(1);
    EXPECT_DOUBLE_EQ(FindText(p, "Jane Doe")->rect.top(), 3150);
    EXPECT_DOUBLE_EQ(FindText(p, "Springfield")->rect.left(), 1800);
    // The stops count from the left margin: 1080 + 3 * 720 = 3240. Counted from the edge of the
    // page, three tabs would end at 2880 instead.
    EXPECT_NEAR(FindText(p, "Under")->rect.left(), 1080 + 3 * 720, 0.01); // three half-inch stops
}

TEST(DocumentTables, MeasuringAgreesWithLayoutAndATallRowStillEnds)
{
    Document doc;
    doc.StartDoc();
    doc.Paragraph(QStringLiteral("top"));
    const TableFormat f = Format(QStringLiteral("<1in|<1in|<1in"));
    const QList<QStringList> blank = {{"", "", " "}, {"", "", " "}};
    // Measured before CurrentY is read, so the difference taken after AddTable is the height of
    // the table alone.
    const Twips measured = doc.MeasureTable(f, blank);
    const Twips before = doc.CurrentY();
    doc.AddTable(f, {}, blank);
    EXPECT_NEAR(doc.CurrentY() - before, measured, 0.01);

    // A row taller than a page goes to the top of the next page and is drawn
    // there whole, rather than breaking without end.
    QStringList tall(1, QString());
    // One cell of 120 lines makes a single row that no page can hold.
    for (int i = 0; i < 120; ++i)
        tall[0] += QStringLiteral("line %1\r\n").arg(i);
    doc.AddTable(Format(QStringLiteral("<3in")), {}, {tall});
    doc.Paragraph(QStringLiteral("after"));
    doc.EndDoc();
    // The small table stays on page 1 and the tall row has page 2 to itself. It runs past the
    // bottom, so the next paragraph opens page 3.
    EXPECT_EQ(doc.PageCount(), 3);
    EXPECT_TRUE(FindText(doc.PageAt(2), "line 0"));
    EXPECT_TRUE(FindText(doc.PageAt(3), "after"));
}

TEST(DocumentText, FontsTheReportsNameAreFoundThroughTheirTwins)
{
    // These two pass only where the font or a substitute for it is installed on the machine
    // running the tests.
    EXPECT_TRUE(Document::FontAvailable(QStringLiteral("Arial")));
    EXPECT_TRUE(Document::FontAvailable(QStringLiteral("Times New Roman")));
    EXPECT_FALSE(Document::FontAvailable(QStringLiteral("No Such Font 12CPI")));
}

namespace {

// A long report: a heading and footer on every page, a table over many
// pages, a rule, text in colour and in another font, boxes, then "Page i of
// n" drawn over every finished page; exported when `exportTo` is given.
void ComposeLong(Document& doc, const QString& exportTo = {})
{
    doc.SetHeader({QStringLiteral("Lender")}, {QStringLiteral("LONG REPORT")}, {});
    doc.SetFooter({}, {QStringLiteral("footer")}, {});
    doc.SetExport(exportTo, Document::ExportFormat::Rtf);
    // By the time this runs, a document that holds few pages has already put the early ones out of
    // memory, so StartOverlay has to add to pages that are no longer held.
    doc.Events().endDoc = [&doc] {
        for (int i = 1; i <= doc.PageCount(); ++i) {
            doc.StartOverlay(i);
            doc.SetAlign(Align::Right);
            doc.Paragraph(QStringLiteral("Page %1 of %2").arg(i).arg(doc.PageCount()));
            doc.SetAlign(Align::Left);
            doc.EndOverlay();
        }
    };
    // The end of this function leaves Times New Roman 14 bold italic set. One test composes the
    // same document twice, and both runs must start from the same font.
    doc.SetFont(FontSpec{});
    doc.StartDoc();
    doc.SetTableBorder(TableBorder::Box);
    doc.AddTable(Format("<1in|<3in|>1in"), {"No.", "Name", "Amount"}, NumberedRows(600), QColor(200, 200, 200));
    doc.DrawLine(doc.MarginLeft(), doc.CurrentY(), doc.PageWidth() - doc.MarginRight(), doc.CurrentY());
    doc.SetFont({QStringLiteral("Times New Roman"), 14, true, true});
    // The accented letter takes a character outside ASCII through the stored pages and the export.
    doc.Paragraph(QStringLiteral("Totals \u00E9"));
    doc.TextBox(QStringLiteral("boxed\r\ntext"), 2000, doc.CurrentY(), 3000);
    doc.EndDoc();
}

void ExpectSamePage(const Page& got, const Page& want)
{
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    // Fatal because the loop indexes both lists. It ends only this helper; the calling test goes
    // on with its next page.
    ASSERT_EQ(got.items.size(), want.items.size());
    for (qsizetype i = 0; i < got.items.size(); ++i) {
        SCOPED_TRACE(i);
        const DrawItem& a = got.items[i];
        const DrawItem& b = want.items[i];
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.rect, b.rect);
        EXPECT_EQ(a.p1, b.p1);
        EXPECT_EQ(a.p2, b.p2);
        EXPECT_EQ(a.baseline, b.baseline);
        EXPECT_EQ(a.text, b.text);
        EXPECT_EQ(a.font, b.font);
        EXPECT_EQ(a.color, b.color);
        EXPECT_EQ(a.penWidth, b.penWidth);
    }
}

} // namespace

// A document longer than the pages it holds keeps the later pages out of
// memory and gives them back as drawn, overlays included, in any order and
// again; their sizes without reading them. The export still takes the whole
// flow; without one, the flow stops at the held pages.
TEST(DocumentPages, PagesBeyondThoseHeldComeBackAsDrawn)
{
    Document held;
    // The limit is far above the number of pages, so this document keeps everything in memory and
    // serves as the reference for the one that holds two.
    held.SetPagesHeld(100'000);
    ComposeLong(held);
    Document kept;
    kept.SetPagesHeld(2);
    ComposeLong(kept);
    ASSERT_GT(held.PageCount(), 10);
    ASSERT_EQ(kept.PageCount(), held.PageCount());
    const int n = held.PageCount();
    // Jumps from the last page to the first and back and asks for some pages twice, so reading a
    // page can neither depend on the one before nor use it up.
    for (const int page : {n, 1, 3, n - 1, 5, n, 3, 2}) {
        SCOPED_TRACE(page);
        // The size is asked for before PageAt, while the page itself may not have been read back
        // yet.
        EXPECT_EQ(kept.PageSize(page), QSizeF(held.PageAt(page).width, held.PageAt(page).height));
        ExpectSamePage(kept.PageAt(page), held.PageAt(page));
    }
    for (int page = 1; page <= n; ++page) {
        SCOPED_TRACE(page);
        ExpectSamePage(kept.PageAt(page), held.PageAt(page));
        EXPECT_TRUE(Texts(kept.PageAt(page)).contains(QStringLiteral("Page %1 of %2").arg(page).arg(n)));
    }
    EXPECT_LT(kept.Flow().size(), held.Flow().size());

    // Composed again, the document starts from nothing.
    ComposeLong(kept);
    ASSERT_EQ(kept.PageCount(), n);
    // The third page from the end lies well beyond the two held, so it must come from what the
    // second run stored, not from leftovers of the first.
    ExpectSamePage(kept.PageAt(n - 2), held.PageAt(n - 2));

    QTemporaryDir dir;
    Document heldExport, keptExport;
    heldExport.SetPagesHeld(100'000);
    keptExport.SetPagesHeld(2);
    ComposeLong(heldExport, dir.filePath("held.rtf"));
    ComposeLong(keptExport, dir.filePath("kept.rtf"));
    // Both files are complete once ComposeLong returns, since EndDoc is its last call.
    QFile a(dir.filePath("held.rtf")), b(dir.filePath("kept.rtf"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    // Compared byte for byte: how many pages are held must make no difference to the export.
    EXPECT_EQ(b.readAll(), a.readAll());
}

/*
 * Lays out the account reports from their working files, for the preview and for exports. Each
 * composer fills a FrameLayout, hands it to the frame's Prologue, reads its file through Input and
 * gives up at once if that fails; otherwise it gathers the lines into rows and adds them as a
 * table under the column headings. The column format, the headings and the cells of a row must
 * agree in number and order, so an escrow column that is hidden has to leave all of them together.
 * The helpers at the top take the format, headings and shade from the frame, not from the
 * composer's layout.
 */
#include "corvane/reports/ReportLayouts.h"

#include "corvane/preview/ReportFrame.h"
#include "corvane/records/OpenBook.h"
#include "corvane/reports/AccountReports.h"
#include "corvane/reports/LayoutTables.h"
#include "corvane/settings/Prefs.h"
#include "platform/print/TableFormat.h"

namespace reports {

using namespace Qt::StringLiterals;
using CrvnBas::Prefs;
using preview::FrameLayout;
using preview::ReportFrame;
using preview::SizeRule;

namespace {

print::TableFormat Format(const QString& text)
{
    // A text that does not parse gives a default-made format instead of an error, so a slip in a
    // format string shows up in the layout and not as a failure.
    return print::ParseTableFormat(text).value_or(print::TableFormat{});
}

QString NumberHeading()
{
    return Prefs.UseLoanNumber ? u"Loan Number"_s : u"Acct Number"_s;
}

// The comparison is exact, so "bold" in small letters counts as not bold. AddHeadedTable and
// LabelTotals ask here before they style rows; AddTotalRow does not ask and takes the bold off its
// row in either case.
bool ReportBold()
{
    return Prefs.RptFontWeight == u"Bold"_s;
}

// The export heading's cells: title, printed date, file name and count.
QStringList ExportCells(const ReportFrame& f, const QString& title, bool countInFile)
{
    // The floating-rate and interest reports always ask for the count in the file, the others when
    // the selection is a custom one, whose rows may be fewer than the accounts in the file. The
    // longer wording keeps the two numbers apart.
    const QString count = countInFile ? u"Number of Accounts in File: %1"_s.arg(f.fileRecordCount)
                                      : u"Number of Accounts: %1"_s.arg(f.request.rowCount);
    return {title, preview::PrintedText(f.printedAt), preview::FileText(CrvnBas::Book().DataFileName), count};
}

// The working file of the report, or nothing (and the frame failed).
std::optional<QList<QStringList>> Input(ReportFrame& f, const char* name, int fields)
{
    // Callers must test the result before using it. On nothing they return at once, before
    // BeginBody, and leave the frame marked as failed.
    auto lines = ReadWorkFile(WorkFilePath(QString::fromLatin1(name)), fields);
    if (!lines)
        f.Fail();
    return lines;
}

// Adds `body` under the frame's headings with the header row styled as the
// layouts style it (unless the report font is bold) and heading cells
// aligned by `headAlign` (one per column; empty: as the columns).
void AddHeadedTable(ReportFrame& f, const QList<QStringList>& body, double headerSize,
                    const QList<print::Align>& headAlign = {})
{
    print::Document& doc = f.Doc();
    doc.StartTable();
    doc.AddTable(Format(f.columnFormat), f.tableHeader, body, f.headerShade);
    if (!body.isEmpty() && !ReportBold()) {
        doc.SetRowFontSize(0, headerSize);
        doc.SetRowBold(0, true);
        doc.SetRowRules(0, print::Rule::None, print::Rule::Thin);
        // Row 0 is the heading row, so the body starts at 1: three body rows are table rows 1 to
        // 3. That is why the loop runs up to and including the size.
        for (int i = 1; i <= body.size(); ++i)
            doc.SetRowBold(i, false);
    }
    // This runs for a bold report font too. Bottom alignment sets a heading of one line level with
    // the last line of a wrapped one beside it.
    for (int c = 0; c < headAlign.size(); ++c)
        doc.SetCellAlign(0, c, headAlign[c], print::VAlign::Bottom);
    doc.EndTable();
    HeadingsShown(f);
}

// A table of one row without headings, not bold, with `above` and `below` rules.
void AddTotalRow(ReportFrame& f, const QStringList& row, print::Rule above, print::Rule below)
{
    print::Document& doc = f.Doc();
    doc.StartTable();
    // The same column format as the table above keeps the totals under their columns. With no
    // headings given, the totals row itself is row 0, unlike in AddHeadedTable.
    doc.AddTable(Format(f.columnFormat), {}, {row});
    doc.SetRowBold(0, false);
    doc.SetRowRules(0, above, below);
    doc.EndTable();
}

// The column headings again above one blank row when the totals would stand
// at the top of a page without them, so that they are labelled; for an HTML
// export one blank row otherwise.
void LabelTotals(ReportFrame& f, int blankCells)
{
    // `blankCells` has to match the columns of the frame's format: 11 in the trial balance, 10
    // when its escrow is hidden, and 5 in the interest report. Call this just before AddTotalRow,
    // since it prepares the place where the totals will stand.
    print::Document& doc = f.Doc();
    const QStringList blank(blankCells, QString());
    const print::TableFormat format = Format(f.columnFormat);
    if (NearPageTop(f, format, blank)) {
        doc.StartTable();
        doc.AddTable(format, f.tableHeader, {blank}, f.headerShade);
        if (!ReportBold()) {
            doc.SetRowBold(0, true);
            doc.SetRowRules(0, print::Rule::None, print::Rule::Thin);
        }
        doc.EndTable();
        HeadingsShown(f);
    } else if (!doc.ExportFileName().isEmpty() && doc.Export() == print::Document::ExportFormat::Html) {
        doc.StartTable();
        doc.AddTable(format, {}, {blank});
        doc.EndTable();
    }
}

void CentredParagraph(print::Document& doc, const QString& text)
{
    // The alignment goes back to left, not to what it was before the call, so a caller working in
    // another alignment has to set it again.
    doc.SetAlign(print::Align::Center);
    doc.Paragraph(text);
    doc.SetAlign(print::Align::Left);
}

// The double rule under the floating listing and the billing summary.
void DoubleRule(print::Document& doc, print::Twips gap, print::Twips length)
{
    // Measures are in twips, 1440 to the inch, so the two lines stand 20 twips or one point apart.
    // The position ends `gap` below the second line, which leaves equal space above and below the
    // rule.
    doc.SetCurrentY(doc.CurrentY() + gap);
    const print::Twips left = doc.MarginLeft(), y = doc.CurrentY();
    doc.DrawLine(left, y, left + length, y);
    doc.DrawLine(left, y + 20, left + length, y + 20);
    doc.SetCurrentY(y + 20 + gap);
}

bool NoBaseRate()
{
    return Prefs.BaseRateText.trimmed().isEmpty() || Prefs.BaseRateText.toDouble() <= 0;
}

// The frame of the two landscape summaries (trial balance, billing summary).
FrameLayout LandscapeSummary(const QString& heading)
{
    // The column format, the headings and the export cells are left for the caller to fill.
    // Margins of .625in leave 9.75in on a page 11in wide, and the column widths of both summaries
    // add up to that in either escrow form.
    FrameLayout l;
    l.orientation = print::orLandscape;
    l.marginLeft = l.marginRight = u".625in"_s;
    l.marginTop = l.marginBottom = u".75in"_s;
    l.sizeRule = SizeRule::Always8;
    l.fallbackSize = 8;
    l.topBlankParagraphs = 3;
    l.headerSize = 6.75;
    l.pageHeading = heading;
    return l;
}

} // namespace

// ---- Trial balance ----------------------------------------------------------------------------

void ComposeTrial(ReportFrame& f)
{
    const bool hidden = f.hideEscro;
    FrameLayout l = LandscapeSummary(u"TRIAL BALANCE"_s);
    // Hiding the escrow column frees .75in, which goes to the account name: 1.9375in + .75in =
    // 2.6875in. Both forms therefore stay 9.75in wide; a change to one width needs a matching
    // change elsewhere in the same string.
    l.columnFormat = hidden
        ? u"<1in|<2.6875in|>.8125in|>.8125in|>.625in|>.75in|>.75in|^.625in|^.625in|<~1.0625in"_s
        : u"<1in|<~1.9375in|>.8125in|>.8125in|>.625in|>.75in|>.75in|>.75in|^.625in|^.625in|<~1.0625in"_s;
    l.tableHeader = QStringList{NumberHeading(), u"Account Name"_s, u"Original Amount"_s, u"Current Balance"_s,
                                u"Current Rate"_s, u"Accrued Int Due"_s, u"Late Fees & Other Due"_s,
                                u"Escrow a/c Balance"_s, u"Last Pymt"_s, u"Last Update"_s,
                                u"Servicing\r\nBranch / Officer"_s};
    // Counted from 0, the escrow balance is column 7. The heading alignments and the cells of each
    // line lose the same index below; if one of them kept it, the cells to its right would stand
    // under the wrong headings.
    if (hidden)
        l.tableHeader.removeAt(7);
    const bool custom = f.code.endsWith(u"CUSTOM"_s);
    l.exportHeadingCells = ExportCells(
        f, l.pageHeading + preview::SortWording(f.code, f.request.customSort, Prefs.UseLoanNumber), custom);
    f.Prologue(l);
    const auto lines = Input(f, kTrialFile, kTrialFields);
    if (!lines)
        return;
    f.BeginBody();

    using A = print::Align;
    QList<A> headAlign{A::Center, A::Left, A::Right, A::Right, A::Right, A::Right, A::Right, A::Right,
                       A::Center, A::Center, A::Left};
    if (hidden)
        headAlign.removeAt(7);
    bool anyFloating = false;
    QList<QStringList> rows;
    // Takes the line by value, so the cell is removed from a copy and the lines read from the file
    // stay as they are.
    auto cellsOf = [hidden](QStringList fields) {
        if (hidden)
            fields.removeAt(7);
        return fields;
    };
    for (const QStringList& line : *lines) {
        // The totals line ends the table gathered so far and goes into a table of its own, between
        // a thin and a double rule. Clearing `rows` keeps the accounts from being printed twice
        // and lets lines after the totals start a new headed table.
        if (line[1] == kTrialTotals) {
            AddHeadedTable(f, rows, 6.75, headAlign);
            rows.clear();
            f.Doc().Paragraph(u" "_s);
            LabelTotals(f, hidden ? 10 : 11);
            AddTotalRow(f, cellsOf(line), print::Rule::Thin, print::Rule::Double);
            continue;
        }
        // A line with an empty first field is printed but takes no step and is not looked at for a
        // floating rate.
        if (!line[0].isEmpty()) {
            // One rate with a leading asterisk, such as "*7.5", is enough to bring the base rate
            // into the legend; later lines cannot switch it off again.
            anyFloating = anyFloating || line[4].startsWith(u'*');
            f.Step();
        }
        rows << cellsOf(line);
    }
    // When the totals were the last line, `rows` is empty here, and adding it would print the
    // headings once more over nothing.
    if (!rows.isEmpty())
        AddHeadedTable(f, rows, 6.75, headAlign);

    f.Epilogue();
    QString legend;
    if (anyFloating)
        legend = u"LEGEND:  Under 'Current Rate' an asterisk (*) indicates a Floating Rate ... "_s
            + (NoBaseRate() ? u"NO Base Rate is currently set!"_s
                            : u"current Base Rate = "_s + Prefs.BaseRateText + u'%');
    // This part is added with or without floating accounts. Without them the text before it is
    // empty and the paragraph starts with the line break.
    legend += u"\r\n\t\t\tUnder '"_s + NumberHeading()
        + u"' a plus sign (+) indicates a SECURED loan   ||   Under 'Account Name' a double-dagger (\u2021) "
          "indicates an INACTIVE account"_s;
    CentredParagraph(f.Doc(), legend);
}

// ---- Accounts listing -------------------------------------------------------------------------

void ComposeList(ReportFrame& f)
{
    // A variant in the request takes precedence over the report's code and decides the column
    // order and the page heading.
    const QString tag = f.request.variant.isEmpty() ? f.code : f.request.variant;
    const bool custom = tag == u"LISTCUSTOM"_s;
    // A custom selection sorted by "Account Number" is laid out like LISTNUM. With loan numbers in
    // use, its first column is headed "Loan Number" and the page "Accounts Listing by Loan
    // Number", because the heading below tests `numberFirst` before `custom`.
    const bool numberFirst = tag == u"LISTNUM"_s || (custom && f.request.customSort == u"Account Number"_s);
    FrameLayout l;
    l.orientation = print::orPortrait;
    l.marginLeft = l.marginRight = u".75in"_s;
    l.marginTop = l.marginBottom = u"1in"_s;
    l.firstPageMarginAtStart = true;
    l.sizeRule = SizeRule::Below8Becomes10;
    l.fallbackSize = 10;
    l.topBlankParagraphs = 3;
    // The two forms differ in the order of the first two columns and have the same widths. The
    // lines are added below without reordering, so the working file must already hold its fields
    // in the order chosen here.
    l.columnFormat = numberFirst ? u"^1in|<2.5in|^.5in|^.5in|>1.125in|<1.375in¨"_s
                                 : u"<2.5in|^1in|^.5in|^.5in|>1.125in|<1.375in¨"_s;
    l.tableHeader = numberFirst
        ? QStringList{NumberHeading(), u"Account Name"_s, u"Bill?"_s, u"Sec?"_s, u"Current Balance"_s,
                      u"Branch / Officer"_s}
        : QStringList{u"Account Name"_s, NumberHeading(), u"Bill?"_s, u"Sec?"_s, u"Current Balance"_s,
                      u"Branch / Officer"_s};
    if (tag == u"LISTOFF"_s)
        l.pageHeading = u"Accounts Listing by Servicing Officer"_s;
    else if (tag == u"LISTBR"_s)
        l.pageHeading = u"Accounts Listing by Servicing Branch"_s;
    else if (numberFirst)
        l.pageHeading = u"Accounts Listing by "_s + NumberHeading();
    else if (custom)
        l.pageHeading = u"Accounts Listing by "_s + preview::SortCaption(f.request.customSort, Prefs.UseLoanNumber);
    else
        l.pageHeading = u"Accounts Listing by Acct Name"_s;
    l.exportHeadingCells = ExportCells(f, l.pageHeading, custom);
    l.exportHeadingFormat = u"<_3.5in|>_3.5in¨"_s;
    f.Prologue(l);
    const auto lines = Input(f, kListFile, kListFields);
    if (!lines)
        return;
    f.BeginBody();
    QList<QStringList> rows;
    for (const QStringList& line : *lines) {
        if (!line[0].isEmpty())
            f.Step();
        rows << line;
    }
    AddHeadedTable(f, rows, 8);
    f.Epilogue();
    print::Document& doc = f.Doc();
    doc.Paragraph(u" "_s);
    // The legend is set in 8 points under a ruled border. Font, border and alignment are all put
    // back afterwards, so that whatever is drawn next does not inherit them.
    const print::FontSpec font = doc.Font();
    doc.SetFontSize(8);
    doc.SetAlign(print::Align::Center);
    doc.SetTableBorder(print::TableBorder::TopBottom);
    doc.StartTable();
    doc.AddTable(Format(u"^+7in¨"_s), {},
                 {{u"LEGEND:  Under 'Account Name' a double-dagger (\u2021) indicates an INACTIVE account"_s}});
    doc.EndTable();
    doc.SetTableBorder(print::TableBorder::None);
    doc.SetAlign(print::Align::Left);
    doc.SetFont(font);
}

// ---- Floating-rate accounts listing -------------------------------------------------------------

void ComposeListFltRt(ReportFrame& f)
{
    // LISTFNUM, LISTFOFF and LISTFBR are told apart below; any other tag gets the layout by
    // account name.
    const QString tag = f.request.variant.isEmpty() ? f.code : f.request.variant;
    const bool numberFirst = tag == u"LISTFNUM"_s;
    FrameLayout l;
    l.orientation = print::orPortrait;
    l.marginLeft = l.marginRight = l.marginTop = l.marginBottom = u".75in"_s;
    l.sizeRule = SizeRule::Outside8To10Becomes10;
    l.fallbackSize = 10;
    l.topBlankParagraphs = 5;
    l.columnFormat = numberFirst ? u"^_1in|<_2.0625in|>_.75in|>_.75in|>_1.0625in|<_1.375in¨"_s
                                 : u"<_2.0625in|^_1in|>_.75in|>_.75in|>_1.0625in|<_1.375in¨"_s;
    l.tableHeader = numberFirst
        ? QStringList{NumberHeading(), u"Account Name"_s, u"Curr. Rate"_s, u"Rate Index"_s, u"Current Balance"_s,
                      u"Officer"_s}
        : QStringList{u"Account Name"_s, NumberHeading(), u"Curr. Rate"_s, u"Rate Index"_s, u"Current Balance"_s,
                      u"Branch / Officer"_s};
    if (numberFirst)
        l.pageHeading = u"Floating Rate Accounts by "_s + NumberHeading();
    else if (tag == u"LISTFOFF"_s)
        l.pageHeading = u"Floating Rate Accounts by Servicing Officer"_s;
    else if (tag == u"LISTFBR"_s)
        l.pageHeading = u"Floating Rate Accounts by Servicing Branch"_s;
    else
        l.pageHeading = u"Floating Rate Accounts by Acct Name"_s;
    l.exportHeadingCells = ExportCells(f, l.pageHeading, true);
    l.exportHeadingFormat = u"<_3.5in|>_3.5in¨"_s;
    f.Prologue(l);
    const auto lines = Input(f, kListFltFile, kListFields);
    if (!lines)
        return;
    f.BeginBody();
    // The border is for exports alone. It is taken off after the table without asking again, which
    // changes nothing when it was not set.
    if (!f.Doc().ExportFileName().isEmpty())
        f.Doc().SetTableBorder(print::TableBorder::TopBottom);
    QList<QStringList> rows;
    for (const QStringList& line : *lines) {
        // Lines whose first field is empty or begins with "-" or "." are printed like the rest but
        // are not stepped over as accounts.
        if (!line[0].isEmpty() && !line[0].startsWith(u'-') && !line[0].startsWith(u'.'))
            f.Step();
        rows << line;
    }
    AddHeadedTable(f, rows, 8);
    f.Doc().SetTableBorder(print::TableBorder::None);
    // 10080 twips are 7in, the sum of the six column widths, so the rule ends flush with the
    // table. Change it together with the widths.
    DoubleRule(f.Doc(), 35, 10080);
    CentredParagraph(f.Doc(), NoBaseRate() ? u"***  PLEASE NOTE:  NO Base Rate is currently set!  ***"_s
                                           : u"Current 'Base Rate' as of today = "_s + Prefs.BaseRateText + u'%');
    CentredParagraph(f.Doc(),
                     u"LEGEND:  Under 'Account Name' a double-dagger (\u2021) indicates an INACTIVE account"_s);
}

// ---- Billing information summary ---------------------------------------------------------------

void ComposeBInfo(ReportFrame& f)
{
    const bool hidden = f.hideEscro;
    FrameLayout l = LandscapeSummary(u"BILLING INFORMATION SUMMARY"_s);
    // Thirteen columns without escrow and fourteen with it, both 9.75in wide in sum. The room for
    // the escrow column comes from narrowing several others, not just one as in the trial balance.
    l.columnFormat = hidden
        ? u"^1in|<1.875in|<~1.75in|^.375in|^.375in|^.375in|>.625in|^.375in|^.5in|^.5625in|^.5625in|^.625in|>.75in"_s
        : u"^1in|<1.75in|<~1.625in|^.375in|^.375in|^.375in|>.6in|^.375in|^.4in|^.5in|^_.5625in|^_.5625in|^.625in|>.625in"_s;
    l.tableHeader = QStringList{NumberHeading(), u"Account Name"_s, u"Billing Name"_s, u"Pymt Freq"_s,
                                u"Due Date"_s, u"Int Only"_s, u"Total Bill Amount"_s, u"Incl Int"_s,
                                u"Incl Escro"_s, u"Chg LtFee"_s, u"Next Due"_s, u"Oldest Due"_s,
                                u"Maturity"_s, u"Scheduled Prin Bal"_s};
    if (hidden)
        l.tableHeader.removeAt(8);
    const bool custom = f.code.endsWith(u"CUSTOM"_s);
    l.exportHeadingCells = ExportCells(
        f, l.pageHeading + preview::SortWording(f.code, f.request.customSort, Prefs.UseLoanNumber), custom);
    f.Prologue(l);
    print::Document& doc = f.Doc();
    // The fourteen columns of the shown escrow fit only in a smaller body.
    if (!hidden)
        f.BodyFontSize(7);
    const auto lines = Input(f, kInfoFile, kInfoFields);
    if (!lines)
        return;
    f.BeginBody();
    // Asked for again so that the table has its 7 points even if BeginBody has chosen the body
    // font anew.
    if (!hidden)
        f.BodyFontSize(7);
    QList<QStringList> rows;
    // The line is a copy because the escrow cell, index 8 as in the headings, may be taken out of
    // it.
    for (QStringList line : *lines) {
        if (!line[0].isEmpty())
            f.Step();
        if (hidden)
            line.removeAt(8);
        rows << line;
    }
    // The alignments are read back from the format, so they follow the escrow choice by
    // themselves. Handing them to AddHeadedTable, though they equal the columns' own, also sets
    // the headings at the bottom of their row.
    const print::TableFormat format = Format(l.columnFormat);
    QList<print::Align> headAlign;
    for (const print::TableColumn& c : format.columns)
        headAlign << c.align;
    AddHeadedTable(f, rows, 6.75, headAlign);
    // 14040 twips are 9.75in, the width of the table above.
    DoubleRule(doc, 50, 14040);
    const QString legend = u"LEGEND:  Pymt Freq - 1=Annual   2=Semi-Annual   4=Quarterly   12=Monthly   "
                           "24=Semi-Monthly   26=Bi-Weekly   52=Weekly\r\n\tUnder 'Account Name' a double-dagger "
                           "(\u2021) indicates an INACTIVE account"_s;
    // An export gets the legend as a bordered table of one cell, 9.75in wide like the columns;
    // otherwise a centred paragraph will do.
    if (doc.ExportFileName().isEmpty()) {
        CentredParagraph(doc, legend);
    } else {
        doc.SetTableBorder(print::TableBorder::TopBottom);
        doc.StartTable();
        doc.AddTable(Format(u"^+9.75in¨"_s), {}, {{legend}});
        doc.EndTable();
        doc.SetTableBorder(print::TableBorder::None);
    }
    f.Epilogue();
}

// ---- Interest paid year-to-date -----------------------------------------------------------------

void ComposeIntYTD(ReportFrame& f)
{
    // The first seven characters of the code name the order. The character after them is skipped
    // and the rest, from index 8, goes into the heading: "INTYNUM", one character and "1999" give
    // "INTEREST PAID IN 1999 (by Acct Number)" when loan numbers are not in use.
    const QString tag = f.request.variant.isEmpty() ? f.code.left(7) : f.request.variant;
    FrameLayout l;
    l.orientation = print::orPortrait;
    l.marginLeft = l.marginRight = u".5in"_s;
    l.marginTop = u"1in"_s;
    l.marginBottom = u".75in"_s;
    l.firstPageMarginAtStart = true;
    l.sizeRule = SizeRule::Below8Becomes10;
    l.fallbackSize = 8;
    l.topBlankParagraphs = 3;
    l.pageHeading = u"INTEREST PAID"_s + (f.code.size() > 8 ? u" IN "_s + f.code.mid(8) : QString())
        + (tag == u"INTYNUM"_s ? u" (by "_s + NumberHeading() + u')' : u" (by Acct Name)"_s);
    l.columnFormat = u"^_1in|<_3in|^_1in|>_1.25in|>_1.25in¨"_s;
    l.tableHeader = QStringList{NumberHeading(), u"Account Name & Address"_s, u"Tax ID No."_s,
                                u"Current Balance"_s, u"Interest Paid During Year"_s};
    l.exportHeadingCells = ExportCells(f, l.pageHeading, true);
    l.exportHeadingFormat = u"<_3.75in|>_3.75in¨"_s;
    f.Prologue(l);
    const auto lines = Input(f, kIntYtdFile, kIntYtdFields);
    if (!lines)
        return;
    f.BeginBody();
    print::Document& doc = f.Doc();
    QList<QStringList> rows;
    for (const QStringList& line : *lines) {
        // Fields 2 to 4 are kept out of the main row, as they follow on rows of their own under
        // the name.
        const QStringList main{line[0], line[1], line[5], line[6], line[7]};
        // Tests just the beginning, so the totals line may carry more text after these words. As
        // in the trial balance, it closes the table gathered so far.
        if (line[1].startsWith(u"**  TOTALS"_s)) {
            AddHeadedTable(f, rows, 8);
            rows.clear();
            doc.Paragraph(u" "_s);
            LabelTotals(f, 5);
            AddTotalRow(f, main, print::Rule::Thin, print::Rule::Thin);
            continue;
        }
        if (!line[0].isEmpty())
            f.Step();
        rows << main;
        // Empty fields are passed over so that they leave no gaps. An account with two of the
        // three filled takes four rows: the main one, two more lines and the blank one that sets
        // it off from the next.
        for (int i = 2; i <= 4; ++i)
            if (!line[i].isEmpty())
                rows << QStringList{QString(), line[i], QString(), QString(), QString()};
        rows << QStringList(5, QString());
    }
    if (!rows.isEmpty())
        AddHeadedTable(f, rows, 8);
    if (!doc.ExportFileName().isEmpty())
        doc.Paragraph(u"\r\n"_s);
    // The font is kept so that the late-fee note can be in 8 points and the legend after it in the
    // report's own size.
    const print::FontSpec font = doc.Font();
    if (Prefs.LateFeeAsInt) {
        doc.SetFontSize(8);
        CentredParagraph(doc, u"IMPORTANT:  Late Fees Paid YTD are INCLUDED in the 'Interest Paid During Year' "
                              "amount.  (per your Program Preferences instructions)"_s);
        doc.SetFont(font);
    }
    CentredParagraph(doc, u"LEGEND:  Under 'Account Name' a double-dagger (\u2021) indicates an INACTIVE account"_s);
}

} // namespace reports

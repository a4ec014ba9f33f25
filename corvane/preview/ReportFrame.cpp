/*
 * Gives composed reports their common frame: page setup, fonts and footer, the start of the body,
 * tables, progress, closing lines and the headings on each page. Prologue stores the layout that
 * BeginBody and AddTable read later, so it has to run before them; Step reports progress, and
 * Epilogue adds the last paragraphs. The document calls back through the handlers set by
 * InstallEvents, and its end event runs Decorate, which draws headings over pages already
 * composed. The top margin, the vertical position and the bold row are kept in members shared by
 * these handlers. Font settings live in the global Prefs, which Prologue may rewrite.
 */
#include "corvane/preview/ReportFrame.h"

#include "corvane/app/Trace.h"
#include "corvane/records/OpenBook.h"
#include "corvane/settings/Prefs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QLocale>
#include <cmath>

namespace preview {

using namespace Qt::StringLiterals;
using CrvnBas::TraceGuard;

using print::Twips;
using CrvnBas::Prefs;

// Sizes on a limit are kept: with Outside8To10Becomes10, 8 and 10 stay while 7.5 and 12 both
// become 10. Applying a rule twice gives the same result as applying it once, which Prologue
// relies on.
double ApplySizeRule(SizeRule rule, double size)
{
    switch (rule) {
    case SizeRule::Below8Becomes10:
        return size < 8 ? 10 : size;
    case SizeRule::Outside8To10Becomes10:
        return size < 8 || size > 10 ? 10 : size;
    case SizeRule::Always8:
        return 8;
    case SizeRule::Below10Becomes10:
        return size < 10 ? 10 : size;
    }
    // Reached only by a value outside the enumerators; the size then passes unchanged.
    return size;
}

// Without a name there is no lender text, even when address lines are filled in. Blank address
// lines drop out together with their separator. The second address line starts a new line, except
// on a statement, where the whole text is joined with commas.
QString LenderText(bool footerLender, const QString& name, const QString& addr1, const QString& addr2,
                   const QString& addr3, bool statement)
{
    if (!footerLender || name.trimmed().isEmpty())
        return QString();
    QString text = name.trimmed();
    if (!addr1.trimmed().isEmpty())
        text += QStringLiteral(", ") + addr1.trimmed();
    if (!addr2.trimmed().isEmpty())
        text += (statement ? QStringLiteral(", ") : QStringLiteral("\r\n")) + addr2.trimmed();
    if (!addr3.trimmed().isEmpty())
        text += QStringLiteral(", ") + addr3.trimmed();
    return text;
}

QString PageNumberText(int page, int pages)
{
    return QStringLiteral("Page %1 of %2").arg(page).arg(pages);
}

QString PrintedText(const QDateTime& when)
{
    return QStringLiteral("Printed ") + rt::Format(when, u"m/d/yyyy h:mm am/pm");
}

QString FileText(const QString& dataFileName)
{
    return QStringLiteral("Filename: ") + dataFileName;
}

QString FormattingText(int pages)
{
    // Only exactly 1 takes the singular, so an empty document reads "Formatting 0 pages...".
    return QStringLiteral("\r\nFormatting %1 %2").arg(pages).arg(pages == 1 ? u"page..."_s : u"pages..."_s);
}

QString SortCaption(const QString& caption, bool useLoanNumber)
{
    // Only the exact caption "Account Number" is reworded; other captions pass through as they
    // are.
    if (useLoanNumber && caption == QLatin1String("Account Number"))
        return QStringLiteral("Loan Number");
    return caption;
}

// The result is appended directly to a heading, hence the leading space in each wording. Codes
// other than "BINFCUSTOM" and the "TRIAL" family get an empty string, so their heading stays as it
// is.
QString SortWording(const QString& code, const QString& customSort, bool useLoanNumber)
{
    if (code == QLatin1String("BINFCUSTOM"))
        return QStringLiteral(" Sorted by ") + SortCaption(customSort, useLoanNumber);
    if (!code.startsWith(QLatin1String("TRIAL")))
        return QString();
    if (code.endsWith(QLatin1String("OFF")))
        return QStringLiteral(" Grouped by Servicing Officer");
    if (code.endsWith(QLatin1String("BRN")))
        return QStringLiteral(" Grouped by Servicing Branch");
    if (code.endsWith(QLatin1String("NUM")))
        return useLoanNumber ? QStringLiteral(" Sorted by Loan Number") : QStringLiteral(" Sorted by Account Number");
    // Custom sorts on a "Servicing" field are worded as grouping, like the fixed "OFF" and "BRN"
    // endings above.
    if (code.endsWith(QLatin1String("CUSTOM")))
        return (customSort.startsWith(QLatin1String("Servicing")) ? QStringLiteral(" Grouped by ")
                                                                  : QStringLiteral(" Sorted by "))
            + SortCaption(customSort, useLoanNumber);
    // A "TRIAL" code with none of the endings tested above is described as sorted by name.
    return QStringLiteral(" Sorted by Account Name");
}

namespace {

using rt::Standard;

QString Mdy(const QDate& d)
{
    // An invalid date prints as an empty cell.
    return d.isValid() ? rt::Format(d, u"mm/dd/yyyy") : QString();
}

// The words between the per-diem caption's brackets: from the second
// character after "[" up to the last "]".
QString PerDiemWords(const QString& caption)
{
    const int open = caption.indexOf(QLatin1Char('['));
    const int close = caption.lastIndexOf(QLatin1Char(']'));
    // Covers a missing bracket and "[]". For "[]" the length below would be -1, which mid() takes
    // as "to the end", so the closing bracket would be returned. For "[ 12.34/day]", open is 0 and
    // close is 11, and mid(2, 9) gives "12.34/day".
    if (open < 0 || close < open + 2)
        return QString();
    return caption.mid(open + 2, close - open - 2);
}

print::TableFormat Format(const QString& text)
{
    // A format that can't be parsed becomes a default TableFormat instead of an error, so callers
    // can't tell the two apart.
    return print::ParseTableFormat(text).value_or(print::TableFormat{});
}

} // namespace

// Each row has five cells, to fit the five-column format DecoratePortrait passes with them; change
// both together. The middle cell holds a note and is empty where there is nothing to say, so that
// the amounts stay in the last column.
QList<QStringList> StatementAccountRows(const AccountBoxValues& v, bool useLoanNumber)
{
    return {
        {u"Account Name:"_s, v.acctName.trimmed(), QString(), u"Current Accrued Interest Due:"_s, Standard(v.unpdInt)},
        {useLoanNumber ? u"Loan Number:"_s : u"Account Number:"_s, v.acctNum.trimmed(), PerDiemWords(v.perDiemCaption),
         u"Current Late Fees Due:"_s, Standard(v.lfDue)},
        {u"Original Amount:"_s, Standard(v.origAmt), u"'Current' amts valid as of "_s + Mdy(v.lastUpdt),
         u"Current Other Due:"_s, Standard(v.otherDue)},
        {u"Current Balance:"_s, Standard(v.currBal), v.intBasis == 2 ? u"(*360/360 Int Accr basis)"_s : QString(),
         u"Current Escrow acct Balance:"_s, Standard(v.escroBal)},
    };
}

// Four cells a row, matching both four-column formats used for "OBILLCUST" in DecoratePortrait.
QList<QStringList> OutstandingAccountRows(const AccountBoxValues& v, bool useLoanNumber)
{
    return {
        {u"Customer Name:"_s, v.acctName.trimmed(), u"Current Balance:"_s, Standard(v.currBal)},
        {useLoanNumber ? u"Loan Number:"_s : u"Acct Number:"_s, v.acctNum.trimmed(), u"Last Payment Rec'd:"_s,
         Mdy(v.lastPayDt)},
    };
}

ReportFrame::ReportFrame(print::Document& doc) : doc_(doc) {}

void ReportFrame::InstallEvents()
{
    // The handlers capture this frame by pointer, so it must outlive the document's use of them.
    auto& ev = doc_.Events();
    ev.beforeHeader = [this](int page) { BeforeHeader(page); };
    ev.pageStart = [this](int page) { PageStart(page); };
    ev.newColumn = [this](int column) { NewColumn(column); };
    ev.tableCell = [this](print::TableCellEvent& e) { TableCell(e); };
    ev.endDoc = [this] { Decorate(); };
}

void ReportFrame::Reset()
{
    // Clears what one report leaves behind for the next. The saved top margin is not cleared here,
    // because Prologue reads it afresh from the document. A boldRow of -1 means no total row is
    // open.
    savedY = 0;
    headedPage = 0;
    bodySize = 0;
    accountBoxDrawn = false;
    boldRow = -1;
    failed = false;
    counter_ = 0;
}

double ReportFrame::ReportSize() const
{
    // Reads Prefs at each call, so a size changed during Prologue takes effect at the next
    // ReportFont without a copy to update.
    return Prefs.RptFontSize;
}

void ReportFrame::ReportFont()
{
    doc_.SetFont({Prefs.RptFontName, ReportSize(), Prefs.RptFontWeight == QLatin1String("Bold"), false});
}

void ReportFrame::Prologue(const FrameLayout& layout)
{
    layout_ = layout;
    counter_ = 0;
    // A negative orientation leaves the document's current one in place.
    if (layout.orientation >= 0)
        doc_.SetOrientation(layout.orientation);
    pageHeading = layout.pageHeading;
    columnFormat = layout.columnFormat;
    tableHeader = layout.tableHeader;
    // Measures are in twips, 1440 to the inch, so a margin that can't be parsed becomes one inch.
    doc_.SetMarginLeft(print::ParseMeasure(layout.marginLeft).value_or(1440));
    doc_.SetMarginRight(print::ParseMeasure(layout.marginRight).value_or(1440));
    doc_.SetMarginTop(print::ParseMeasure(layout.marginTop).value_or(1440));
    doc_.SetMarginBottom(print::ParseMeasure(layout.marginBottom).value_or(1440));
    headerShade = layout.headerShade ? QColor(0xE0, 0xE0, 0xE0) : QColor();

    if (Prefs.RptFontName.trimmed().isEmpty())
        Prefs.RptFontName = QStringLiteral("Arial");
    if (Prefs.RptFontWeight.trimmed().isEmpty())
        Prefs.RptFontWeight = QStringLiteral("Normal");
    // The adjusted size is written back to Prefs, so it also holds for other code that reads this
    // setting afterwards.
    Prefs.RptFontSize = float(ApplySizeRule(layout.sizeRule, Prefs.RptFontSize));

    // Must come before the first-page margin is applied below; otherwise later pages would be
    // given the first page's margin. firstPageMargin is in inches: 0.5 gives 720 twips.
    savedTopMargin = doc_.MarginTop();
    if (layout.firstPageMarginAtStart)
        doc_.SetMarginTop(firstPageMargin * 1440);

    ReportFont();
    doc_.SetAlign(print::Align::Left);
    doc_.SetColumns(layout.columns);
    doc_.SetTableBorder(layout.border);
    // Takes the font name from the document, so it has to follow ReportFont. Decorate later starts
    // from this header font.
    doc_.SetHeaderFont({doc_.Font().name, 8, true, false});

    const bool statement = layout.footer == FooterKind::Statement;
    const QString lender = LenderText(Prefs.FooterLender, Prefs.LenderName, Prefs.LenderAddr1, Prefs.LenderAddr2,
                                      Prefs.LenderAddr3, statement);
    // Empty clears the three footer parts, whereas None doesn't touch the footer the document
    // already has. The lender goes in the third part of a standard footer and in the second part
    // of a statement's.
    switch (layout.footer) {
    case FooterKind::Standard:
        doc_.SetFooter({QStringLiteral("Corvane (") + makerAddress + QLatin1Char(')'), true}, {}, {lender});
        break;
    case FooterKind::Statement:
        doc_.SetFooter({}, {lender}, {});
        break;
    case FooterKind::Empty:
        doc_.SetFooter({}, {}, {});
        break;
    case FooterKind::None:
        break;
    }

    // With no real printer chosen there is no font to test, so the owner is told through the
    // optional callback. Otherwise a font the printer lacks is replaced with Arial after a
    // message, and composing goes on.
    if (printerDevice.isEmpty() || printerDevice == QLatin1String("Display")) {
        if (noPrinter)
            noPrinter();
    } else if (!print::Document::FontAvailable(Prefs.RptFontName)) {
        forms::Beep();
        forms::MsgBox(QStringLiteral("Currently selected font not found for your printer!\r\n\r\n"
                                     "Please select the 'Font setup...' button to choose a new font to be used with "
                                     "the currently selected printer or select a different printer using the "
                                     "'Printer setup...' button."),
                      forms::vbExclamation, QStringLiteral("SELECTED FONT NOT FOUND"));
        Prefs.RptFontName = QStringLiteral("Arial");
        Prefs.RptFontSize = float(layout.fallbackSize);
        ReportFont();
    }
    // The fallback size has not been through the layout's rule yet: a fallback of 8 under
    // Below10Becomes10 ends as 10. If the font was found, this changes nothing.
    Prefs.RptFontSize = float(ApplySizeRule(layout.sizeRule, Prefs.RptFontSize));
    ReportFont();

    if (progress)
        progress(0, QStringLiteral("0%"));
    if (message)
        message(QStringLiteral("\r\nComposing report ..."));
}

void ReportFrame::BeginBody()
{
    // On paper the heading is drawn later by Decorate, and blank paragraphs move the body down.
    // Decorate skips exports, so an exported report gets its heading here, as a borderless table
    // at the top of the body.
    if (doc_.ExportFileName().isEmpty()) {
        for (int i = 0; i < layout_.topBlankParagraphs; ++i)
            doc_.Paragraph(QStringLiteral(" "));
    } else {
        const bool html = doc_.Export() == print::Document::ExportFormat::Html;
        if (html)
            doc_.SetAlign(print::Align::Center);
        doc_.SetFont({Prefs.RptFontName, 8, false, false});
        doc_.SetCurrentX(doc_.MarginLeft());
        doc_.SetCurrentY(firstPageMargin * 1440);
        doc_.SetTableBorder(print::TableBorder::None);
        QString format = layout_.exportHeadingFormat;
        if (format.isEmpty())
            format = doc_.Orientation() == print::orLandscape ? QStringLiteral("<_4.875in|>_4.875in¨")
                                                                : QStringLiteral("<_3.5in|>_3.5in¨");
        QStringList cells = layout_.exportHeadingCells;
        if (cells.isEmpty())
            cells << pageHeading;
        // Cells beyond the format's columns go on further rows.
        const qsizetype per = std::max<qsizetype>(1, Format(format).columns.size());
        QList<QStringList> rows;
        // Splits the cells into rows as wide as the format: three cells in a two-column format
        // give a row of two and a row of one. The minimum of 1 above keeps this loop advancing
        // when the format has no columns.
        for (qsizetype i = 0; i < cells.size(); i += per)
            rows << cells.mid(i, per);
        doc_.StartTable();
        doc_.AddTable(Format(format), {}, rows);
        // Only the first cell, normally the heading, gets the report's size and bold; the others
        // keep the 8-point font set above.
        doc_.SetCellFontSize(0, 0, ReportSize());
        doc_.SetCellBold(0, 0, true);
        doc_.EndTable();
        doc_.Text(html ? QStringLiteral(" \r\n") : QStringLiteral(" "));
        ReportFont();
        doc_.SetAlign(print::Align::Left);
        // Undoes the heading's temporary settings before the body starts: font, alignment, top
        // margin and border.
        doc_.SetMarginTop(savedTopMargin);
        doc_.SetTableBorder(layout_.border);
    }
    // Remembers where the body begins. PageStart returns to this height on later pages of "ALLT",
    // "STMT" and "ESCRO" reports.
    savedY = doc_.CurrentY();
}

// Adds one table using the current column format and header. flags marks the body rows to embolden
// and may be shorter than body; rows without a flag print normally.
void ReportFrame::AddTable(const QList<QStringList>& body, const QList<bool>& flags)
{
    doc_.StartTable();
    const bool hasHeader = !tableHeader.isEmpty();
    doc_.AddTable(Format(columnFormat), tableHeader, body, hasHeader ? headerShade : QColor());
    // Under a Bold report weight, or with no body rows, this styling is skipped, the header's
    // included.
    if (!body.isEmpty() && Prefs.RptFontWeight != QLatin1String("Bold")) {
        // The header occupies row 0 when there is one, which shifts the body by one: the flag at
        // index 1 then applies to table row 2.
        const int first = hasHeader ? 1 : 0;
        if (hasHeader) {
            doc_.SetRowFontSize(0, layout_.headerSize);
            doc_.SetRowBold(0, true);
            doc_.SetRowRules(0, print::Rule::None, print::Rule::Thin);
        }
        for (int i = 0; i < body.size(); ++i)
            doc_.SetRowBold(first + i, i < flags.size() && flags[i]);
    }
    doc_.EndTable();
}

void ReportFrame::Step()
{
    const int rows = request.rowCount;
    // Without a row count no share can be computed, and the division below would be by zero.
    if (rows <= 0)
        return;
    // The cap keeps progress at 100 if a composer steps more often than the announced row count.
    // With 8 rows the third step gives 37.5, shown as 38%.
    counter_ = std::min(counter_ + 1, rows);
    SetPercent(int(std::lround(100.0 / rows * counter_)));
}

void ReportFrame::BodyFontSize(double size)
{
    // Changes the document's font and the remembered body size but not Prefs, so the headings
    // still follow the report's own size.
    bodySize = size;
    doc_.SetFontSize(size);
}

void ReportFrame::SetPercent(int percent)
{
    if (progress)
        progress(percent, QString::number(percent) + QLatin1Char('%'));
}

void ReportFrame::Epilogue(const QStringList& closing)
{
    // Reports with a custom selection state the criteria before the closing paragraphs. The record
    // count is left out for "PSTDUE" codes.
    if (code.endsWith(QLatin1String("CUSTOM"))) {
        doc_.Paragraph(QStringLiteral(" "));
        doc_.SetFontBold(true);
        doc_.SetAlign(print::Align::Center);
        QString line = QStringLiteral("Records Selection Criteria used:  ") + request.customCriteria;
        // arg() is applied to this literal alone, so a percent sign in the user's criteria is not
        // taken for a placeholder.
        if (!code.startsWith(QLatin1String("PSTDUE")))
            line += QStringLiteral("\r\n  {%1 records printed}").arg(request.rowCount);
        doc_.Paragraph(line);
        doc_.SetFontBold(false);
        doc_.SetAlign(print::Align::Left);
    }
    for (const QString& p : closing)
        doc_.Paragraph(p);
}

// ---- Events --------------------------------------------------------------------------------

void ReportFrame::BeforeHeader(int page)
{
    TraceGuard trace("PrntPrevu!Sub vsPrinter1_BeforeHeader");
    // The first page has its own top margin; from page 2 on the saved one is put back, and only if
    // it differs from the current one.
    if (page > 1) {
        if (savedTopMargin > 0 && doc_.MarginTop() != savedTopMargin)
            doc_.SetMarginTop(savedTopMargin);
        return;
    }
    // Zero means not saved yet. A value kept by Prologue must survive here, because the document's
    // margin may already be the first-page one.
    if (savedTopMargin == 0)
        savedTopMargin = doc_.MarginTop();
    doc_.SetMarginTop(firstPageMargin * 1440);
}

void ReportFrame::PageStart(int page)
{
    // Base rate pages start at a fixed 2124 twips, the same height NewColumn uses, so that the
    // columns line up.
    if (code == QLatin1String("BASRATE")) {
        doc_.SetAlign(print::Align::Left);
        doc_.SetCurrentY(2124);
        savedY = doc_.CurrentY();
        return;
    }
    if (page == 2 && savedTopMargin > 0)
        doc_.SetMarginTop(savedTopMargin);
    if (page == 1 && savedTopMargin == 0)
        savedTopMargin = doc_.MarginTop();
    // Bills and receipts get no spacing here, and Decorate draws no heading on them.
    if (code == QLatin1String("BILLP") || code == QLatin1String("RECPT"))
        return;
    // The first page's body position is BeginBody's concern, so no blank paragraphs are added
    // here.
    if (page == 1) {
        doc_.SetHeader({}, {}, {});
        return;
    }
    auto begins = [this](std::initializer_list<const char*> list) {
        for (const char* p : list)
            if (code.startsWith(QLatin1String(p)))
                return true;
        return false;
    };
    // Account reports resume at the remembered height, leaving room for the heading and the
    // account box repeated on each page. The other reports move down by blank paragraphs, three
    // for those listed and one for the rest.
    if (begins({"ALLT", "STMT", "ESCRO"})) {
        doc_.SetCurrentY(savedY);
    } else if (code == QLatin1String("OBILLCUST") || code == QLatin1String("RPTBP") || code == QLatin1String("OBILLALL")
               || code == QLatin1String("NOTES")
               || begins({"LIST", "TRIAL", "PC", "PA", "INTY", "BINF", "PSTDUE"})) {
        for (int i = 0; i < 3; ++i)
            doc_.Paragraph(QStringLiteral(" "));
    } else {
        doc_.Paragraph(QStringLiteral(" "));
    }
    savedY = doc_.CurrentY();
}

void ReportFrame::NewColumn(int column)
{
    // Only the base rate history needs this. Its first column is right-aligned; later ones are
    // left-aligned and moved to the height where the page's body starts.
    if (code != QLatin1String("BASRATE"))
        return;
    if (column == 0) {
        doc_.SetAlign(print::Align::Right);
    } else {
        doc_.SetAlign(print::Align::Left);
        doc_.SetCurrentY(2124);
        savedY = doc_.CurrentY();
    }
}

void ReportFrame::TableCell(print::TableCellEvent& e)
{
    // These reports keep the bold their own tables set.
    if (code == QLatin1String("RPTBP") || code == QLatin1String("RECPT") || code == QLatin1String("NOTES"))
        return;
    const bool bills = code == QLatin1String("BILLP");
    // DecoratePortrait raises this flag while it builds an account box, so the box's cells are not
    // reset to the report's weight.
    if (accountBoxDrawn && !bills)
        return;
    const bool reportBold = Prefs.RptFontWeight == QLatin1String("Bold");
    // The rest of a total's row is bold; a cell in column 0 starts another row
    // (row numbers start again in each table).
    if (boldRow >= 0) {
        // After "TOTAL DUE:" in row 5, column 2, the later cells of row 5 come out bold. A cell of
        // another row, or one in column 0, closes the run and is then judged on its own below.
        if (e.row == boldRow && e.column > 0) {
            e.bold = true;
            return;
        }
        boldRow = -1;
    }
    e.bold = reportBold;
    if (!bills)
        return;
    const QString t = e.text.trimmed();
    // Total labels must match the whole trimmed text, while the date labels are matched by prefix
    // because more text may follow in the same cell. Only a total carries its bold on to the rest
    // of its row.
    if (t == QLatin1String("TOTAL DUE:") || t == QLatin1String("*TOTAL DUE:") || t == QLatin1String("TOTAL AMOUNT DUE:")) {
        e.bold = true;
        boldRow = e.row;
    } else if (t.startsWith(QLatin1String("PAYMENT DUE DATE:")) || t.startsWith(QLatin1String("MATURITY DATE:"))
               || t.startsWith(QLatin1String("DELINQUENCY DATE:"))) {
        e.bold = true;
    }
}

void ReportFrame::Decorate()
{
    // Exports have their heading from BeginBody; receipts and bills go without one.
    if (!doc_.ExportFileName().isEmpty() || code == QLatin1String("RECPT") || code == QLatin1String("BILLP"))
        return;
    TraceGuard trace("PrntPrevu!Sub vsPrinter1_EndDoc");
    const print::FontSpec reportFont = doc_.Font();
    doc_.SetFont(doc_.HeaderFont());
    // Headings wait until the document ends because "Page 1 of 5" needs the final page count.
    const int pages = doc_.PageCount();
    if (message)
        message(FormattingText(pages));
    SetPercent(0);
    const double step = pages > 0 ? 100.0 / pages : 0;
    for (int i = 1; i <= pages; ++i) {
        // A page that can't be opened for drawing is passed over, without a progress update.
        if (!doc_.StartOverlay(i))
            continue;
        // Tests the code's family, not the paper. Anything that is neither a journal nor one of
        // the three summaries falls to the portrait heading.
        if (code.startsWith(QLatin1String("PC")) || code.startsWith(QLatin1String("PA")))
            DecorateJournal(i, pages);
        else if (code.startsWith(QLatin1String("TRIAL")) || code.startsWith(QLatin1String("BINF"))
                 || code.startsWith(QLatin1String("PSTDUE")))
            DecorateLandscape(i, pages);
        else
            DecoratePortrait(i, pages);
        doc_.EndOverlay();
        // The share is cut to a whole number: with three pages the first two report 33 and 66.
        SetPercent(int(step * i));
    }
    doc_.SetFont(reportFont);
    ReportFont();
    doc_.SetAlign(print::Align::Left);
}

namespace {

// One line of three texts at `top`: left, centred and right, each in its font.
struct LinePart {
    QString text;
    print::FontSpec font;
};

// Returns the position below the tallest part, so that the next heading line can start there.
// Empty parts are skipped, and with three empty parts the result is top itself. Alignment is reset
// to left, but the font stays that of the last part drawn.
Twips DrawLine3(print::Document& doc, Twips top, const LinePart& left, const LinePart& centre, const LinePart& right)
{
    const Twips l = doc.MarginLeft();
    const Twips w = doc.PageWidth() - doc.MarginLeft() - doc.MarginRight();
    Twips h = 0;
    const std::pair<const LinePart*, print::Align> parts[] = {
        {&left, print::Align::Left}, {&centre, print::Align::Center}, {&right, print::Align::Right}};
    for (const auto& [part, align] : parts) {
        if (part->text.isEmpty())
            continue;
        doc.SetFont(part->font);
        doc.SetAlign(align);
        h = std::max(h, doc.TextBox(part->text, l, top, w));
    }
    doc.SetAlign(print::Align::Left);
    return top + h;
}

} // namespace

void ReportFrame::DecorateJournal(int page, int pages)
{
    const print::FontSpec hdr = doc_.HeaderFont();
    const QString& n = Prefs.RptFontName;
    // The journal's period is read from the code by position: ten characters from index 5 for the
    // start, and the last ten for the end. "ED" at index 2 adds the words about effective dates.
    QString title = pageHeading
        + (code.mid(2, 2) == QLatin1String("ED") ? QStringLiteral(" : Effective Dates from ") : QStringLiteral(" : "))
        + code.mid(5, 10) + QStringLiteral(" to ") + code.right(10);
    const Twips base = DrawLine3(doc_, doc_.MarginTop(), {PrintedText(printedAt), {hdr.name, hdr.size, false, hdr.italic}},
                                 {title, {n, 10, true, false}}, {PageNumberText(page, pages), {n, ReportSize(), false, false}});
    const CrvnBas::OpenBook& book = CrvnBas::Book();
    // A "PC" journal names the request's account; a "PA" journal covers all accounts.
    const QString who = code.startsWith(QLatin1String("PC"))
        ? QStringLiteral("For account: ") + request.acctNum.trimmed() + QStringLiteral(" - ") + request.acctName.trimmed()
        : QStringLiteral("For : ALL ACCOUNTS");
    DrawLine3(doc_, base, {FileText(book.DataFileName), {n, 8, false, false}}, {}, {who, {n, 8, false, false}});
}

void ReportFrame::DecorateLandscape(int page, int pages)
{
    const print::FontSpec hdr = doc_.HeaderFont();
    const QString& n = Prefs.RptFontName;
    const QString title = pageHeading + SortWording(code, request.customSort, Prefs.UseLoanNumber);
    const Twips base = DrawLine3(doc_, doc_.MarginTop(), {PrintedText(printedAt), {hdr.name, hdr.size, false, hdr.italic}},
                                 {title, {n, 10, true, false}}, {PageNumberText(page, pages), {n, ReportSize(), false, false}});
    // Past-due and custom reports show the number of records in the file, the others the number of
    // rows requested. For custom reports the rows printed are given by Epilogue instead.
    const bool inFile = code.startsWith(QLatin1String("PSTDUE")) || code.endsWith(QLatin1String("CUSTOM"));
    const QString count = inFile ? QStringLiteral("Number of Accounts in File: %1").arg(fileRecordCount)
                                 : QStringLiteral("Number of Accounts: %1").arg(request.rowCount);
    DrawLine3(doc_, base, {FileText(CrvnBas::Book().DataFileName), {n, 8, false, false}}, {}, {count, {n, 8, false, false}});
}

void ReportFrame::DecoratePortrait(int page, int pages)
{
    // Returns to a single column before the heading is drawn across the page.
    if (code == QLatin1String("BASRATE"))
        doc_.SetColumns(1);
    const QString& n = Prefs.RptFontName;
    // Keeps the decoration readable whatever the body's size: 7 becomes 8 and 12 becomes 10. The
    // heading is two points larger, except on "INTY" reports.
    const double size = std::clamp(ReportSize(), 8.0, 10.0);
    // Chosen by page number, because the document's current margin reflects the last page composed
    // and not the page being drawn.
    const Twips top = page == 1 ? firstPageMargin * 1440 : savedTopMargin;
    const double headSize = code.startsWith(QLatin1String("INTY")) ? size : size + 2;
    Twips base = DrawLine3(doc_, top, {PrintedText(printedAt), {n, 8, false, false}}, {pageHeading, {n, headSize, true, false}},
                           {PageNumberText(page, pages), {n, 8, false, false}});
    const QString file = FileText(CrvnBas::Book().DataFileName);
    const Twips left = doc_.MarginLeft();
    // Each call moves base down by the height of its text, so the calls stack and what follows
    // starts beneath them.
    auto centredBox = [&](const QString& text, Twips width, const print::FontSpec& font) {
        doc_.SetFont(font);
        doc_.SetAlign(print::Align::Center);
        base += doc_.TextBox(text, left, base, width);
        doc_.SetAlign(print::Align::Left);
    };
    if (code.startsWith(QLatin1String("ESCRO"))) {
        // A final "1" in the code selects a date range, taken from the request; other endings mean
        // the whole activity.
        const QString range = code.endsWith(QLatin1Char('1'))
            ? request.activityFrom + QStringLiteral(" to ") + request.activityTo
            : QStringLiteral("(All Activity)");
        centredBox(range, 9360, {n, 8, true, false});
        centredBox(request.acctName.trimmed() + QStringLiteral("  -  #") + request.acctNum.trimmed(), 9360,
                   {n, ReportSize(), true, false});
    } else if (code.startsWith(QLatin1String("STMT"))) {
        // The widths are in twips: 10800 is 7.5 inches, and the 9360 used for other reports is
        // 6.5. The period comes from the same positions in the code as in DecorateJournal.
        centredBox(code.mid(5, 10) + QStringLiteral(" to ") + code.right(10), 10800, {n, 8, true, false});
    } else if (code.startsWith(QLatin1String("ALLT")) || code == QLatin1String("BASRATE")) {
        centredBox(file, code == QLatin1String("BASRATE") ? 9360 : 10800, {n, 8, false, false});
    } else if (code.startsWith(QLatin1String("LIST")) || code.startsWith(QLatin1String("INTY"))
               || code == QLatin1String("RPTBP") || code == QLatin1String("OBILLALL")) {
        const bool inFile = code.startsWith(QLatin1String("LISTF")) || code.startsWith(QLatin1String("INTY"))
            || code == QLatin1String("RPTBP") || code == QLatin1String("OBILLALL") || code.endsWith(QLatin1String("CUSTOM"));
        const QString count = inFile ? QStringLiteral("Number of Accounts in File: %1").arg(fileRecordCount)
                                     : QStringLiteral("Number of Accounts: %1").arg(request.rowCount);
        base = DrawLine3(doc_, base, {file, {n, 8, false, false}}, {}, {count, {n, 8, false, false}});
    }

    // Draws the bordered table of account figures at base, directly under the heading lines, on
    // each page decorated. The cell made bold is the account or customer name.
    auto accountBox = [&](const QString& format, const QList<QStringList>& rows, double fontSize) {
        accountBoxDrawn = true;
        doc_.SetFont({n, fontSize, false, false});
        doc_.SetTableBorder(print::TableBorder::Box);
        doc_.SetCurrentX(left);
        doc_.SetCurrentY(base);
        doc_.StartTable();
        doc_.AddTable(Format(format), {}, rows);
        doc_.SetCellBold(0, 1, true);
        doc_.EndTable();
        doc_.SetTableBorder(print::TableBorder::None);
        accountBoxDrawn = false;
    };
    if (code == QLatin1String("OBILLCUST")) {
        base += 35;
        // The narrower format adds up to 6.5 inches and the wider one to 7.5. Text above 11.25
        // points is brought down to 11, so 12 prints as 11 while 11.25 is kept.
        accountBox(hideEscro ? QStringLiteral("<1.375in|<2.125in|>1.875in|>1.125in")
                             : QStringLiteral("<1.375in|<~2.625in|>2.375in|>1.125in"),
                   OutstandingAccountRows(account, Prefs.UseLoanNumber), ReportSize() > 11.25 ? 11 : ReportSize());
    } else if (code.startsWith(QLatin1String("ALLT")) || code.startsWith(QLatin1String("STMT"))) {
        // At the decoration's size, however small the body's rows print.
        accountBox(QStringLiteral("<1in|<1.75in|^2in|>2in|>.75in"), StatementAccountRows(account, Prefs.UseLoanNumber),
                   size);
    }
}

} // namespace preview

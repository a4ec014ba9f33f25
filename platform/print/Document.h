#pragma once
// The document engine: every report, bill, notice and receipt is composed
// here, page by page, by the operations below. A composition needs no window:
// it yields a list of pages, each a list of what was drawn on it (in twips),
// which Render.h paints on a screen or a printer and Export.h writes as RTF or
// HTML.
//
// Coordinates are twips from the top left corner of the page. "The writing
// position" is (CurrentX, CurrentY); "the column" is the current text column
// between the margins (the whole width when there is one column).
//
// Life of a document:
//   StartDoc()  clears everything; settings (page, margins, fonts, alignment,
//               header, footer, border, columns, events) are kept.
//   ...         composition. Page 1 begins at the first output or the first
//               move of the writing position, so settings made before that
//               apply to it. Whenever a page begins: the page is added, the
//               beforeHeader event runs, the writing position goes to the left
//               edge of the first column and the top margin, then the
//               pageStart event runs.
//   EndDoc()    lays out an open table, finishes the last page (an empty
//               document has one empty page), writes the export file when one
//               is set, then runs the endDoc event, which may draw over
//               finished pages (StartOverlay / EndOverlay).
//
// Errors are no exceptions: operations that can fail return false and set
// Error() (codes below); Error() is 0 after a successful operation that sets it.

#include "platform/print/PageStore.h"
#include "platform/print/Printers.h"
#include "platform/print/TableFormat.h"

#include <QColor>
#include <QFontMetricsF>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace print {

struct PendingRow;
struct PendingCell;

// Error codes, as the preview window reports them.
enum DocError : int {
    deNone = 0,
    deNotSupported = 7,  // a value the document does not take (paper code, overlay page)
    deExportFailed = 30, // the export file could not be written
    deNoTable = 31,      // a row or cell setting with no such row or cell in the open table
};

// A font by the attributes the layouts set.
struct FontSpec {
    QString name = QStringLiteral("Arial");
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool operator==(const FontSpec&) const = default;
};

// One part of the page header or footer.
struct PageText {
    QString text; // may hold "\r\n" line breaks; a "|" is text
    bool italic = false;
};

// Lines drawn around and inside tables. The layouts' border settings map so:
// 0 None, 3 TopBottom (legends), 4 Box (account boxes), 7 Grid (base-rate
// history), 8 Grid (bills printed).
enum class TableBorder { None, TopBottom, Box, Grid };

// A rule above or below one table row. The layouts' row settings map so:
// header rows (8 = 1, 37 = 2): below Thin; totals rows (36 and 37 = 2): above
// and below Thin; grand totals (36 and 37 = 3): above Thin, below Double.
enum class Rule { None, Thin, Double };

// What the tableCell event receives before a cell is drawn. The handler may
// set `bold` (unset leaves the cell as styled).
struct TableCellEvent {
    int row = 0;    // row in the open table, the first header row being 0
    int column = 0; // 0-based
    QString text;
    std::optional<bool> bold;
};

// Handlers the composition calls; any may be empty. What the page and
// column handlers write is page furniture: it is drawn but not handed to the
// writers.
struct DocumentEvents {
    std::function<void(int page)> beforeHeader; // a page begins, before the writing position is set
    std::function<void(int page)> pageStart;    // a page begins, the writing position at the top margin
    std::function<void(int column)> newColumn;  // text moves on to column `column` (0-based) of a page; 0 as a page of several columns begins
    // Before each table cell is first drawn. Its bold counts for cells whose
    // bold no row or cell setting fixed.
    std::function<void(TableCellEvent&)> tableCell;
    std::function<void()> endDoc; // after the last page is finished; overlays allowed
};

// What was drawn on a page, in drawing order. Rectangles and points in twips.
struct DrawItem {
    enum Kind { Text, Line, Fill, Frame } kind = Text;
    QRectF rect;        // Text: the box the text was placed in; Fill/Frame: the area
    QPointF p1, p2;     // Line: the ends
    double baseline = 0; // Text: y of the baseline
    QString text;       // Text only: one line, without line breaks
    FontSpec font;      // Text only
    QColor color = Qt::black;
    Twips penWidth = 15; // Line/Frame
};

struct Page {
    Twips width = 0;
    Twips height = 0;
    QList<DrawItem> items;
};

// The document's logical content, for the writers: what was written in flow
// order, without page positions.
struct FlowRun {
    QString text;
    FontSpec font;
};
struct FlowCell {
    QString text;
    FontSpec font;
    Align align = Align::Left;
    int span = 1;
};
struct FlowBlock {
    enum Kind { Paragraph, Table, Rule, PageBreak } kind = Paragraph;
    // Paragraph: the runs of one paragraph (text written without a new
    // paragraph joins the next text), aligned as when it ended.
    QList<FlowRun> runs;
    Align align = Align::Left;
    // Table
    QList<TableColumn> columns;
    QList<QList<FlowCell>> rows;
    int headerRows = 0; // rows at the start of `rows` that are headings
    QColor headerShade, bodyShade;
    TableBorder border = TableBorder::None;
};

} // namespace print

// Moved in memory as plain bytes when their lists grow (every member is).
Q_DECLARE_TYPEINFO(print::FontSpec, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(print::DrawItem, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(print::FlowRun, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(print::FlowCell, Q_RELOCATABLE_TYPE);

namespace print {

class Document
{
public:
    Document();
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // ---- Document -----------------------------------------------------------
    void StartDoc();
    // Returns false (Error deExportFailed) when the export file could not be
    // written; the composition is complete in either case.
    bool EndDoc();
    // Discards the composed pages (settings kept); no events run.
    void KillDoc();
    bool IsComposing() const { return composing_; }
    QString Title() const { return title_; }
    void SetTitle(const QString& title) { title_ = title; }
    // The page being written while composing (1 before page 1 begins); after
    // EndDoc the last page.
    int CurrentPage() const;
    // Number of pages so far (final after EndDoc).
    int PageCount() const { return pages_.Size(); }
    // Page `page` (1-based). The first PagesHeld() pages are held in memory;
    // a longer document keeps each further page in a scratch file once it is
    // finished and reads it back here, so the reference to such a page stays
    // valid only until a few other pages were asked for.
    const Page& PageAt(int page) const;
    // The size of page `page` (1-based) in twips, without reading it.
    QSizeF PageSize(int page) const;
    // Pages held in memory (PageStore::kDefaultHeld unless set); setting it
    // discards the composed pages.
    void SetPagesHeld(int pages) { pages_.SetHeld(pages); }
    int PagesHeld() const { return pages_.Held(); }
    // The flow of the whole document while an export is set or the document
    // has no more pages than it holds in memory; of a longer one, the flow of
    // its held pages only (the writers are its one reader).
    const QList<FlowBlock>& Flow() const { return flow_; }

    // ---- Page ---------------------------------------------------------------
    // Orientation and paper apply to pages begun afterwards.
    void SetOrientation(int orientation); // orPortrait or orLandscape
    int Orientation() const { return orientation_; }
    // Paper by the printer interface's codes (1 letter, 5 legal, ...): codes
    // 1 to 68 that Qt knows are taken; 256 (user-defined) keeps the current
    // size. Any other code returns false with Error deNotSupported and
    // changes nothing.
    bool SetPaperSize(int code);
    int PaperSize() const { return paper_; }
    // The page size in the current orientation.
    Twips PageWidth() const;
    Twips PageHeight() const;

    void SetMarginLeft(Twips t) { marginLeft_ = t; }
    void SetMarginRight(Twips t) { marginRight_ = t; }
    // Read at each page start (after beforeHeader) and at each page break.
    void SetMarginTop(Twips t) { marginTop_ = t; }
    void SetMarginBottom(Twips t) { marginBottom_ = t; }
    Twips MarginLeft() const { return marginLeft_; }
    Twips MarginRight() const { return marginRight_; }
    Twips MarginTop() const { return marginTop_; }
    Twips MarginBottom() const { return marginBottom_; }

    // Newspaper columns of text (1 or more) with a fixed gap; text and tables
    // fill the first column of a page, then the next (newColumn event), then
    // the next page.
    void SetColumns(int n);
    int Columns() const { return columns_; }
    int CurrentColumn() const { return column_; }
    static constexpr Twips kColumnGap = 360;

    // ---- Position -----------------------------------------------------------
    // Moving the writing position begins page 1 when no page exists yet.
    // Setting CurrentY first lays out an open table's pending rows and ends a
    // line left open by Text(). Positions past the bottom margin are allowed:
    // the next text or row that does not fit goes to the next column or page.
    Twips CurrentX() const { return x_; }
    Twips CurrentY() const { return y_; }
    void SetCurrentX(Twips x);
    void SetCurrentY(Twips y);
    // Ends the page and begins the next (its first column), with the page
    // events; the writers see a page break. Ignored in an overlay.
    void NewPage();

    // ---- Text ---------------------------------------------------------------
    void SetFont(const FontSpec& font) { font_ = font; }
    const FontSpec& Font() const { return font_; }
    void SetFontName(const QString& name) { font_.name = name; }
    void SetFontSize(double points) { font_.size = points; }
    void SetFontBold(bool on) { font_.bold = on; }
    void SetFontItalic(bool on) { font_.italic = on; }
    // Whether a font of this name exists on the system (exactly, or through a
    // metric-compatible substitute); the layouts fall back to "Arial" when not.
    static bool FontAvailable(const QString& name);

    void SetAlign(Align a) { align_ = a; }
    Align TextAlign() const { return align_; }

    // Writes text at the writing position and ends the paragraph: lines wrap
    // at the column's right edge, "\r\n" (or "\n") starts a new line, a tab
    // advances to the next half-inch stop from the left margin; each line is
    // placed by the alignment. Afterwards the writing position is at the left
    // edge of the column, below the text. A line that does not fit above the
    // bottom margin goes to the next column or page. Writing ends an open
    // table's pending rows first (see StartTable).
    void Paragraph(const QString& text);
    // The same without ending the paragraph: the writing position stays at
    // the end of the text on its last line, and the next text continues there.
    void Text(const QString& text);
    // Text wrapped in a box of the given left, top and width, aligned by the
    // alignment; the writing position does not move and no page breaks.
    // Returns the height the text took.
    Twips TextBox(const QString& text, Twips left, Twips top, Twips width);
    // Height of one line of the current font.
    Twips LineHeight() const;
    // Width of one line of text in the current font.
    Twips TextWidth(const QString& text) const;

    // A straight line (pen width in twips); no page breaks.
    void DrawLine(Twips x1, Twips y1, Twips x2, Twips y2, Twips penWidth = 15);

    // ---- Header and footer --------------------------------------------------
    // Three parts (left, centre, right), drawn on every page when the page is
    // finished: the header in the top margin, the footer in the bottom margin,
    // in the header font. Empty parts draw nothing.
    void SetHeader(PageText left, PageText center, PageText right);
    void SetFooter(PageText left, PageText center, PageText right);
    void SetHeaderFont(const FontSpec& font) { headerFont_ = font; }
    const FontSpec& HeaderFont() const { return headerFont_; }

    // ---- Tables -------------------------------------------------------------
    // Tables are laid out in the font and border current when their rows are
    // laid out, placed by the text alignment within the column, starting at
    // the writing position; afterwards the writing position is below them.
    // Rows are never split: a row that does not fit goes to the next column
    // or page, where the header rows of its AddTable call are drawn again. A
    // row taller than a whole column is drawn from the column's top and cut
    // at the page's edge.
    //
    // Between StartTable and EndTable, AddTable calls gather rows into one
    // open table (row numbers run on across the calls, header rows included),
    // and the row and cell settings below apply to them; the rows are laid
    // out at EndTable, at EndDoc, or when anything else is written. Outside,
    // AddTable lays its rows out at once.
    void StartTable();
    void EndTable();
    bool TableOpen() const { return tableOpen_; }
    // Adds rows in `format`. `header` holds the heading cells (none: no
    // heading row); a cell may hold "\r\n" for a second line. Every row keeps
    // as many cells as the format has columns: surplus cells are dropped,
    // missing ones are empty. Shades: an invalid colour for none.
    void AddTable(const TableFormat& format, const QStringList& header, const QList<QStringList>& body,
                  const QColor& headerShade = QColor(), const QColor& bodyShade = QColor());
    // Height the rows would take (without heading) in the current font.
    Twips MeasureTable(const TableFormat& format, const QList<QStringList>& body) const;

    void SetTableBorder(TableBorder border) { border_ = border; }
    TableBorder Border() const { return border_; }

    // Row and cell settings of the open table's pending rows. They return
    // false with Error deNoTable for a row or cell that does not exist or was
    // already laid out.
    int TableRows() const; // rows in the open table so far
    QString CellText(int row, int column) const;
    bool SetCellText(int row, int column, const QString& text);
    bool SetRowBold(int row, bool bold);
    bool SetRowFontSize(int row, double points);
    bool SetRowRules(int row, Rule above, Rule below);
    bool SetCellBold(int row, int column, bool bold);
    bool SetCellFontSize(int row, int column, double points);
    // The layouts' cell alignment codes 6, 7 and 8 are Left, Center and Right
    // with VAlign::Bottom.
    bool SetCellAlign(int row, int column, Align align, VAlign valign);
    // The cell takes the width of `span` columns from `column` on; the cells
    // it covers are not drawn (the layouts' cell setting 17 with value 2 is a
    // span of 2).
    bool SetCellSpan(int row, int column, int span);

    // ---- Overlays -----------------------------------------------------------
    // After the document has ended, draws on finished page `page` (1-based):
    // text, boxes, tables and lines go onto that page at the given positions
    // without page breaks. The writing position starts at the page's top
    // margin. Returns false (deNotSupported) before EndDoc or for a page
    // outside 1 to PageCount().
    bool StartOverlay(int page);
    void EndOverlay();
    bool InOverlay() const { return overlayPage_ > 0; }

    // ---- Export -------------------------------------------------------------
    // While an export file is set, EndDoc writes the composition there (RTF
    // or HTML, by Export.h). The composers read it to write their own heading.
    enum class ExportFormat { None, Html, Rtf };
    void SetExport(const QString& fileName, ExportFormat format);
    QString ExportFileName() const { return exportFile_; }
    ExportFormat Export() const { return exportFormat_; }
    // Why the last EndDoc wrote no export file, in a sentence for the user
    // (empty when it was written or the reason is not known).
    QString ExportProblem() const { return exportProblem_; }

    // ---- Events and errors --------------------------------------------------
    DocumentEvents& Events() { return events_; }
    int Error() const { return error_; }

private:
    struct PendingTable;
    void EnsurePage();
    void BeginPage();
    // Draws the header and footer on the last page.
    void FinishPage();
    // Whether what is written now goes into the flow: not page furniture or
    // an overlay, and not the pages of a long document beyond those held,
    // unless an export is set.
    bool Gathering() const;
    bool Breaking() const { return overlayPage_ == 0; }
    Page& Target();
    const Page& Target() const;
    Twips ColumnLeft() const;
    Twips ColumnRight() const;
    Twips Bottom() const;
    void MoveOn(); // to the next column or page
    void CloseOpenLine();
    void WriteText(const QString& text, bool endParagraph);
    void AddFlowRun(const QString& text, bool endParagraph);
    static QStringList WrapLines(const FontSpec& font, const QString& text, Twips width);
    static void WrapOne(const QFontMetricsF& fm, const QString& line, Twips firstWidth, Twips width,
                        QStringList& out);
    static void PlaceLines(Page& page, const FontSpec& font, const QStringList& lines, Twips left, Twips top,
                           Twips width, Align align);
    static Twips PlaceSegments(Page& page, const FontSpec& font, const QFontMetricsF& fm, const QString& line,
                               Twips left, Twips top, Twips width, Align align, Twips tabOrigin);
    static void AddLine(Page& page, Twips x1, Twips y1, Twips x2, Twips y2, Twips penWidth);
    // Tables (DocumentTables.cpp)
    void FlushTable();
    void OpenFragment();
    void CloseFragment();
    PendingRow* Row(int row);
    PendingCell* Cell(int row, int column);

    QString title_;
    bool composing_ = false;
    PageStore pages_;
    QList<FlowBlock> flow_;
    bool flowParagraphOpen_ = false;
    int orientation_ = 0;
    int paper_ = 1;
    double paperWidth_ = 12240, paperHeight_ = 15840; // portrait size
    Twips marginLeft_ = 1440, marginRight_ = 1440, marginTop_ = 1440, marginBottom_ = 1440;
    int columns_ = 1;
    int column_ = 0;
    Twips x_ = 0, y_ = 0;
    Twips lineOpenHeight_ = 0; // height of the line Text() left open
    FontSpec font_;
    FontSpec headerFont_{QStringLiteral("Arial"), 8, true, false};
    Align align_ = Align::Left;
    PageText header_[3], footer_[3];
    TableBorder border_ = TableBorder::None;
    bool tableOpen_ = false;
    std::unique_ptr<PendingTable> table_;
    int tableRowBase_ = 0; // rows of the open table already laid out
    int overlayPage_ = 0;
    int inPageEvent_ = 0;   // inside a page or column event
    bool layingOut_ = false; // inside the layout of table rows
    // The part of a table laid out in the current column, for its border.
    Twips fragmentTop_ = -1, fragmentLeft_ = 0, fragmentWidth_ = 0;
    Twips savedX_ = 0, savedY_ = 0;
    QString exportFile_;
    QString exportProblem_;
    ExportFormat exportFormat_ = ExportFormat::None;
    DocumentEvents events_;
    int error_ = deNone;
};

} // namespace print

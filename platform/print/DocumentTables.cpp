// Tables of the document engine: gathering rows, their settings, and laying
// them out across columns and pages with the header rows repeated.
#include "platform/print/Document.h"
#include "platform/print/Metrics.h"
#include "platform/print/TableRows.h"

#include <algorithm>
#include <cmath>

namespace print {

namespace {
// Twips kept free at each side of a cell: a column 1000 wide leaves 1000 - 2 * 60 = 880 for text.
// LayoutRow wraps to that width and DrawRow aligns within it, so both have to use the same
// padding.
constexpr Twips kCellPadX = 60;
constexpr Twips kCellPadY = 20;
constexpr Twips kRuleGap = 20;
constexpr Twips kPen = 10;

// Wraps one cell's text into its width (a "~" column keeps one line per
// written line, cut at the edge).
QStringList CellLines(const QFontMetricsF& fm, const QString& text, Twips width, bool singleLine,
                      QList<Twips>& widths)
{
    // `widths` has to come in empty: it grows in step with the result, one width per line, and
    // DrawRow reads both lists by the same index.
    QStringList lines;
    if (text.contains(u'\r') || text.contains(u'\n')) {
        QString t = text;
        // CR LF goes first, or replacing the lone CR below would turn one line end into two.
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        t.replace(u'\r', u'\n');
        lines = t.split(u'\n');
    } else {
        lines.append(text);
    }
    QStringList out;
    for (const QString& line : lines) {
        const Twips w = line.isEmpty() ? 0 : fm.horizontalAdvance(line);
        if (w <= width) {
            out.append(line);
            widths.append(w);
        } else if (singleLine) {
            out.append(fm.elidedText(line, Qt::ElideRight, width));
            widths.append(fm.horizontalAdvance(out.last()));
        } else {
            // Greedy by words; a word wider than the cell even at the smallest
            // size (LayoutRow shrinks it first) is broken.
            QString cur;
            // A double blank inside a line survives, because the empty word it yields still adds a
            // separator. Blanks at the start of a wrapped line are dropped, since an empty `cur`
            // takes the next word alone.
            for (const QString& word : line.split(u' ')) {
                const QString tryText = cur.isEmpty() ? word : cur + u' ' + word;
                if (fm.horizontalAdvance(tryText) <= width) {
                    cur = tryText;
                    continue;
                }
                if (!cur.isEmpty())
                    out.append(cur);
                cur = word;
                // `k` starts at 1, so each pass takes at least one character and the loop ends
                // even where no single character fits. The remainder stays in `cur` and can take
                // further words.
                while (fm.horizontalAdvance(cur) > width && cur.size() > 1) {
                    qsizetype k = 1;
                    while (k < cur.size() && fm.horizontalAdvance(cur.left(k + 1)) <= width)
                        ++k;
                    out.append(cur.left(k));
                    cur = cur.mid(k);
                }
            }
            out.append(cur);
            // Lines that fitted already have their widths, so only the ones this wrap added are
            // measured.
            while (widths.size() < out.size())
                widths.append(fm.horizontalAdvance(out[widths.size()]));
        }
    }
    return out;
}

// The size a one-line cell's text prints at: its own, or as much smaller as
// the text needs to show whole in `width` (a name the report kept is read in
// full), down to a floor below which it is cut after all.
double OneLineSize(const FontSpec& font, const QString& text, Twips width)
{
    constexpr double kSmallest = 6;
    // CR LF gives one extra empty line here, which measures 0 and leaves the widest unchanged.
    const QStringList lines = QString(text).replace(u'\r', u'\n').split(u'\n');
    const auto widest = [&lines](const FontSpec& f) {
        Twips w = 0;
        for (const QString& line : lines)
            w = std::max<Twips>(w, Metrics::Of(f).horizontalAdvance(line));
        return w;
    };
    const Twips needs = widest(font);
    if (needs <= width || font.size <= kSmallest || width <= 0)
        return font.size;
    // Quarter points, from the proportional guess down until it fits.
    FontSpec smaller = font;
    // A 10 point text that needs 1300 where 1000 is free gives 10 * 1000 / 1300 = 7.69, floored to
    // 7.5. Widths need not shrink exactly with the size, so the loop measures again and steps down
    // until the text fits or the size is 6.
    smaller.size = std::max(kSmallest, std::floor(font.size * width / needs * 4) / 4);
    while (smaller.size > kSmallest && widest(smaller) > width)
        smaller.size = std::max(kSmallest, smaller.size - 0.25);
    return smaller.size;
}

// Settles the fonts of one row, wraps its cells and finds its height, without drawing. FlushTable
// draws the result and keeps it for repeated headers, while MeasureTable takes just the height.
// `row.cells` needs an entry for each column; both callers resize it so.
RowLayout LayoutRow(const QList<TableColumn>& columns, const PendingRow& row, const FontSpec& base,
                    const std::function<void(TableCellEvent&)>& cellEvent, int rowIndex)
{
    RowLayout out;
    out.shade = row.shade;
    out.above = row.above;
    out.below = row.below;
    Twips x = 0;
    int covered = 0;
    for (int c = 0; c < columns.size(); ++c) {
        RowLayout::Cell cell;
        const PendingCell& pc = row.cells[c];
        cell.x = x;
        x += columns[c].width;
        // A cell under a span stays in the list with span 0, so indexes still match the columns.
        // Its text adds no height, and the handler is not called for it.
        if (covered > 0) {
            --covered;
            cell.span = 0;
            out.cells.append(cell);
            continue;
        }
        // A span is cut at the last column: 3 asked for in column 2 of 0 to 3 becomes 2, and one
        // following cell is covered.
        cell.span = std::clamp(pc.span, 1, int(columns.size()) - c);
        covered = cell.span - 1;
        for (int k = 0; k < cell.span; ++k)
            cell.width += columns[c + k].width;
        cell.font = base;
        cell.font.size = pc.size.value_or(row.size.value_or(base.size));
        std::optional<bool> bold = pc.bold ? pc.bold : row.bold;
        if (cellEvent) {
            TableCellEvent e{rowIndex, c, pc.text, std::nullopt};
            cellEvent(e);
            // This asks whether bold was set at all, not whether it is true: a cell or row set to
            // false wins over a handler that says true. The base font decides last.
            if (!bold)
                bold = e.bold;
        }
        cell.font.bold = bold.value_or(base.bold);
        cell.align = pc.align.value_or(columns[c].align);
        cell.valign = pc.valign;
        cell.singleLine = columns[c].singleLine;
        if (cell.singleLine) {
            cell.font.size = OneLineSize(cell.font, pc.text, cell.width - 2 * kCellPadX);
        } else {
            // A cell wraps at its blanks; a word too wide for the cell on its
            // own (a tax id in a large font) prints smaller, whole on its line.
            QString widest;
            Twips widestWidth = 0;
            const QFontMetricsF& at = Metrics::Of(cell.font);
            // Line ends count as blanks here, so words on both sides of one are measured apart,
            // just as CellLines will place them.
            for (const QString& word : QString(pc.text).replace(u'\r', u' ').replace(u'\n', u' ').split(u' ')) {
                const Twips w = at.horizontalAdvance(word);
                if (w > widestWidth) {
                    widestWidth = w;
                    widest = word;
                }
            }
            if (widestWidth > cell.width - 2 * kCellPadX)
                cell.font.size = OneLineSize(cell.font, widest, cell.width - 2 * kCellPadX);
        }
        const QFontMetricsF& fm = Metrics::Of(cell.font);
        cell.lines = CellLines(fm, pc.text, std::max<Twips>(1, cell.width - 2 * kCellPadX), cell.singleLine,
                               cell.widths);
        // The tallest cell sets the row's height. CellLines returns at least one line even for
        // empty text, so a row of empty cells is still one line high plus padding.
        out.height = std::max(out.height, fm.lineSpacing() * cell.lines.size() + 2 * kCellPadY);
        out.cells.append(cell);
    }
    out.width = x;
    return out;
}

// Turns a laid-out row into draw items at a position. It measures no text again and changes
// nothing in the row, which lets FlushTable draw the same header layout on several pages.
void DrawRow(Page& page, const RowLayout& row, Twips left, Twips top, TableBorder border)
{
    if (row.shade.isValid()) {
        DrawItem fill;
        fill.kind = DrawItem::Fill;
        fill.rect = QRectF(left, top, row.width, row.height);
        fill.color = row.shade;
        page.items.append(fill);
    }
    for (const RowLayout::Cell& cell : row.cells) {
        if (cell.span == 0)
            continue;
        const QFontMetricsF& fm = Metrics::Of(cell.font);
        const Twips textHeight = fm.lineSpacing() * cell.lines.size();
        Twips y = top + kCellPadY;
        if (cell.valign == VAlign::Bottom)
            y = top + row.height - kCellPadY - textHeight;
        else if (cell.valign == VAlign::Middle)
            y = top + (row.height - textHeight) / 2;
        const Twips inner = cell.width - 2 * kCellPadX;
        for (qsizetype li = 0; li < cell.lines.size(); ++li) {
            const QString& line = cell.lines[li];
            if (!line.isEmpty()) {
                const Twips w = cell.widths[li];
                Twips x = left + cell.x + kCellPadX;
                if (cell.align == Align::Center)
                    x += (inner - w) / 2;
                else if (cell.align == Align::Right)
                    x += inner - w;
                DrawItem t;
                t.kind = DrawItem::Text;
                t.rect = QRectF(x, y, w, fm.lineSpacing());
                t.baseline = y + fm.ascent();
                t.text = line;
                t.font = cell.font;
                page.items.append(t);
            }
            y += fm.lineSpacing();
        }
        // The frame takes the row's full height and the spanned width, so neighbouring cells line
        // up whatever their text needs.
        if (border == TableBorder::Grid) {
            DrawItem f;
            f.kind = DrawItem::Frame;
            f.rect = QRectF(left + cell.x, top, cell.width, row.height);
            f.penWidth = kPen;
            page.items.append(f);
        }
    }
    // `dir` points into the row, which keeps the second line of a double rule inside it: for a row
    // from 1000 to 1300 the lower pair lies at 1300 and 1280.
    auto rule = [&](Rule r, Twips y, Twips dir) {
        if (r == Rule::None)
            return;
        DrawItem l;
        l.kind = DrawItem::Line;
        l.p1 = QPointF(left, y);
        l.p2 = QPointF(left + row.width, y);
        l.penWidth = kPen;
        page.items.append(l);
        if (r == Rule::Double) {
            l.p1.ry() += dir * kRuleGap;
            l.p2.ry() += dir * kRuleGap;
            page.items.append(l);
        }
    };
    rule(row.above, top, 1);
    rule(row.below, top + row.height, -1);
}
} // namespace

// ---- Gathering ---------------------------------------------------------------

void Document::StartTable()
{
    // Rows still waiting in an earlier table are laid out before that table is replaced; row
    // numbers then start from 0 again.
    FlushTable();
    tableOpen_ = true;
    table_ = std::make_unique<PendingTable>();
    tableRowBase_ = 0;
}

// Lays out the waiting rows and drops the table. After this the row and cell setters fail with
// deNoTable until a table exists again.
void Document::EndTable()
{
    FlushTable();
    tableOpen_ = false;
    table_.reset();
    tableRowBase_ = 0;
}

// Between StartTable and EndTable the rows just gather, so their settings can still be changed
// before FlushTable lays them out. Outside such a pair a temporary table is made, laid out and
// dropped within this call. A format without columns adds nothing.
void Document::AddTable(const TableFormat& format, const QStringList& header, const QList<QStringList>& body,
                        const QColor& headerShade, const QColor& bodyShade)
{
    if (format.columns.isEmpty())
        return;
    if (!table_) {
        table_ = std::make_unique<PendingTable>();
        tableRowBase_ = 0;
    }
    // Rows refer to their segment by index, which stays right when the list of segments grows.
    const int seg = int(table_->segments.size());
    table_->segments.append({format.columns, {}, headerShade, bodyShade});
    const qsizetype n = format.columns.size();
    table_->rows.reserve(table_->rows.size() + body.size() + 1);
    auto addRow = [&](const QStringList& cells, bool isHeader) {
        PendingRow row;
        row.segment = seg;
        row.header = isHeader;
        row.shade = isHeader ? headerShade : bodyShade;
        row.cells.resize(n);
        // Rows are fitted to the columns: with 3 columns, a row of 2 texts gets an empty third
        // cell and a row of 5 loses its last two.
        for (qsizetype c = 0; c < n && c < cells.size(); ++c)
            row.cells[c].text = cells[c];
        table_->rows.append(std::move(row));
    };
    if (!header.isEmpty())
        addRow(header, true);
    for (const QStringList& cells : body)
        addRow(cells, false);
    if (!tableOpen_) {
        FlushTable();
        table_.reset();
    }
}

// Sums the row heights in the current font without placing anything. The rows are built fresh, so
// no row or cell settings apply, the cell handler is not asked, and headers repeated on later
// pages are not counted.
Twips Document::MeasureTable(const TableFormat& format, const QList<QStringList>& body) const
{
    Twips h = 0;
    for (const QStringList& cells : body) {
        PendingRow row;
        row.cells.resize(format.columns.size());
        for (qsizetype c = 0; c < row.cells.size() && c < cells.size(); ++c)
            row.cells[c].text = cells[c];
        h += LayoutRow(format.columns, row, font_, {}, 0).height;
    }
    return h;
}

// ---- Settings ----------------------------------------------------------------

int Document::TableRows() const
{
    // Counts rows already laid out as well as those waiting: 5 flushed and 3 gathered give 8.
    return table_ ? tableRowBase_ + int(table_->rows.size()) : 0;
}

// Row numbers run from the start of the table, while the list holds just the rows not yet laid
// out. With a base of 5 and 3 rows waiting, 5 to 7 are found and 4 fails. The pointer is good
// until rows are added or flushed.
PendingRow* Document::Row(int row)
{
    const int i = row - tableRowBase_;
    if (!table_ || i < 0 || i >= table_->rows.size()) {
        error_ = deNoTable;
        return nullptr;
    }
    error_ = deNone;
    return &table_->rows[i];
}

PendingCell* Document::Cell(int row, int column)
{
    PendingRow* r = Row(row);
    if (!r || column < 0 || column >= r->cells.size()) {
        // Row has already reported success if only the column is out of range, so the error is set
        // again.
        error_ = deNoTable;
        return nullptr;
    }
    return &r->cells[column];
}

// Leaves the error state alone, so an empty result can mean an empty cell, a missing one or a row
// already laid out.
QString Document::CellText(int row, int column) const
{
    const int i = row - tableRowBase_;
    if (!table_ || i < 0 || i >= table_->rows.size() || column < 0 || column >= table_->rows[i].cells.size())
        return {};
    return table_->rows[i].cells[column].text;
}

bool Document::SetCellText(int row, int column, const QString& text)
{
    PendingCell* c = Cell(row, column);
    // The comma expression assigns and then yields true, so the result tells whether the cell was
    // found. The other short setters work the same way.
    return c && (c->text = text, true);
}

bool Document::SetRowBold(int row, bool bold)
{
    PendingRow* r = Row(row);
    return r && (r->bold = bold, true);
}

bool Document::SetRowFontSize(int row, double points)
{
    PendingRow* r = Row(row);
    return r && (r->size = points, true);
}

bool Document::SetRowRules(int row, Rule above, Rule below)
{
    PendingRow* r = Row(row);
    if (!r)
        return false;
    r->above = above;
    r->below = below;
    return true;
}

bool Document::SetCellBold(int row, int column, bool bold)
{
    PendingCell* c = Cell(row, column);
    return c && (c->bold = bold, true);
}

bool Document::SetCellFontSize(int row, int column, double points)
{
    PendingCell* c = Cell(row, column);
    return c && (c->size = points, true);
}

bool Document::SetCellAlign(int row, int column, Align align, VAlign valign)
{
    PendingCell* c = Cell(row, column);
    if (!c)
        return false;
    c->align = align;
    c->valign = valign;
    return true;
}

// Raises the span to at least 1; LayoutRow cuts it at the last column. Covered cells keep their
// text, but it is neither drawn nor exported.
bool Document::SetCellSpan(int row, int column, int span)
{
    PendingCell* c = Cell(row, column);
    return c && (c->span = std::max(1, span), true);
}

// ---- Layout ------------------------------------------------------------------

void Document::OpenFragment()
{
    // A `fragmentTop_` of 0 or more means a fragment is open, and a second call must not move its
    // top.
    if (fragmentTop_ >= 0 || !layingOut_)
        return;
    fragmentTop_ = y_;
}

// Draws the outer border around what was placed since OpenFragment. It uses the current `y_` and
// target page, so it has to run before either moves on. Grid borders come from DrawRow instead.
void Document::CloseFragment()
{
    if (fragmentTop_ < 0)
        return;
    const Twips top = fragmentTop_;
    fragmentTop_ = -1;
    if (y_ <= top || fragmentWidth_ <= 0)
        return;
    Page& page = Target();
    if (border_ == TableBorder::Box) {
        DrawItem f;
        f.kind = DrawItem::Frame;
        f.rect = QRectF(fragmentLeft_, top, fragmentWidth_, y_ - top);
        f.penWidth = kPen;
        page.items.append(f);
    } else if (border_ == TableBorder::TopBottom) {
        AddLine(page, fragmentLeft_, top, fragmentLeft_ + fragmentWidth_, top, kPen);
        AddLine(page, fragmentLeft_, y_, fragmentLeft_ + fragmentWidth_, y_, kPen);
    }
}

// Lays out and draws the gathered rows. The `layingOut_` flag turns away a nested call, for
// instance from a cell handler, while rows are being placed.
void Document::FlushTable()
{
    if (!table_ || table_->rows.isEmpty() || layingOut_)
        return;
    layingOut_ = true;
    EnsurePage();
    CloseOpenLine();
    flowParagraphOpen_ = false;
    // The rows leave the table and the base moves past them before the first is drawn, so the
    // setters no longer reach them, even from the cell handler.
    const QList<PendingRow> rows = std::move(table_->rows);
    table_->rows.clear();
    const int base = tableRowBase_;
    tableRowBase_ += int(rows.size());

    int currentSeg = -1;
    // A row taller than the column is placed where it is if nothing stands above it; moving on
    // would just leave that column empty. The 0.5 allows for rounding.
    bool fresh = y_ <= marginTop_ + 0.5; // nothing above in this column yet
    for (int i = 0; i < rows.size(); ++i) {
        const PendingRow& pr = rows[i];
        PendingTable::Segment& seg = table_->segments[pr.segment];
        const RowLayout row = LayoutRow(seg.columns, pr, font_, events_.tableCell, base + i);
        // The laid-out header is kept with its segment for drawing again after a break.
        if (pr.header)
            seg.headers.append(row);

        Twips left = ColumnLeft();
        // Run again after MoveOn, since the column edges may have changed. With edges 1000 and
        // 9000, a centred row 6000 wide starts at 2000.
        auto place = [&] {
            if (align_ == Align::Center)
                left = (ColumnLeft() + ColumnRight() - row.width) / 2;
            else if (align_ == Align::Right)
                left = ColumnRight() - row.width;
            else
                left = std::max(x_, ColumnLeft());
        };
        place();
        if (pr.segment != currentSeg) {
            CloseFragment();
            currentSeg = pr.segment;
            fragmentLeft_ = left;
            fragmentWidth_ = row.width;
            OpenFragment();
            // The writers see one table per AddTable call.
            if (Gathering()) {
                FlowBlock b;
                b.kind = FlowBlock::Table;
                b.columns = seg.columns;
                b.headerShade = seg.headerShade;
                b.bodyShade = seg.bodyShade;
                b.border = border_;
                b.align = align_;
                flow_.append(b);
            }
        }
        if (Breaking() && !fresh && y_ + row.height > Bottom()) {
            MoveOn();
            place();
            fragmentLeft_ = left;
            // A header row is already in `seg.headers` when it causes the break itself, so
            // repeating the list would draw it twice.
            if (!pr.header) {
                for (const RowLayout& h : seg.headers) {
                    DrawRow(Target(), h, left, y_, border_);
                    y_ += h.height;
                }
            }
        }
        DrawRow(Target(), row, left, y_, border_);
        y_ += row.height;
        fresh = false;

        // Headers drawn again after a break are not added to the flow; the RTF and HTML writers
        // mark the header rows instead.
        if (Gathering() && !flow_.isEmpty() && flow_.last().kind == FlowBlock::Table) {
            FlowBlock& b = flow_.last();
            QList<FlowCell> cells;
            for (int c = 0; c < row.cells.size(); ++c) {
                const RowLayout::Cell& rc = row.cells[c];
                if (rc.span == 0)
                    continue;
                // The flow gets the whole text, even where the page shows it cut, along with the
                // font size after any shrinking.
                cells.append({pr.cells[c].text, rc.font, rc.align, rc.span});
            }
            b.rows.append(cells);
            // Counts just the unbroken run of headers at the top: the first makes 1 == 0 + 1, a
            // second 2 == 1 + 1, but a header after a body row no longer matches.
            if (pr.header && b.rows.size() == b.headerRows + 1)
                ++b.headerRows;
        }
    }
    CloseFragment();
    x_ = ColumnLeft();
    layingOut_ = false;
}

} // namespace print

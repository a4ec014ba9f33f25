/*
 * Composes a document into pages of positioned draw items, measured in twips, and beside them
 * gathers a plain flow of paragraphs, rules and page breaks. StartDoc resets the state and EndDoc
 * closes the last page and writes the export; in between, text goes in at the position x_, y_ of
 * the current column, and the first output makes the first page. MoveOn steps to the next column
 * or page when a line does not fit, and FinishPage adds header and footer as a page is left. After
 * EndDoc, StartOverlay lets the same calls draw on a finished page until EndOverlay.
 */
#include "platform/print/Document.h"

#include "platform/print/Export.h"
#include "platform/print/Metrics.h"
#include "platform/print/TableRows.h"
#include "platform/runtime/Files.h"

#include <QFontDatabase>
#include <QHash>
#include <optional>
#include <algorithm>
#include <cmath>

namespace print {

namespace {
// Half an inch, at 1440 twips to the inch.
constexpr Twips kTabStop = 720;

// The pair must go before the lone carriage return, or each "\r\n" would count as two breaks.
// Empty text still gives one empty line, which is why an empty paragraph takes up a line's height.
QStringList LogicalLines(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t.split(u'\n');
}
} // namespace

Document::Document() = default;
Document::~Document() = default;

// ---- Document ----------------------------------------------------------------

void Document::StartDoc()
{
    pages_.Clear();
    flow_.clear();
    flowParagraphOpen_ = false;
    table_.reset();
    tableOpen_ = false;
    tableRowBase_ = 0;
    overlayPage_ = 0;
    column_ = 0;
    x_ = marginLeft_;
    y_ = marginTop_;
    lineOpenHeight_ = 0;
    composing_ = true;
    error_ = deNone;
}

bool Document::EndDoc()
{
    // Without a document under way an empty one is started, which drops the pages of the last one.
    if (!composing_)
        StartDoc();
    FlushTable();
    tableOpen_ = false;
    // Even an empty document ends up with one page.
    EnsurePage();
    // BeginPage finishes each page as it starts the next, so only the last one is left to finish
    // here.
    FinishPage();
    composing_ = false;
    flowParagraphOpen_ = false;
    error_ = deNone;
    bool ok = true;
    exportProblem_.clear();
    if (exportFormat_ != ExportFormat::None && !exportFile_.isEmpty()) {
        // Never a device, a pipe, a folder or a link: only a regular file (or
        // a new one) takes the export, written whole beside it and then given
        // its name.
        rt::ReplacingFile file(exportFile_);
        // The target is checked first, and a target that fails is never opened. Either step leaves
        // its reason in exportProblem_.
        ok = rt::RegularFileTarget(exportFile_, &exportProblem_) && file.Open(&exportProblem_);
        if (ok) {
            if (exportFormat_ == ExportFormat::Rtf)
                WriteRtf(*this, file.File());
            else
                WriteHtml(*this, file.File());
            ok = file.Commit(&exportProblem_);
        }
        if (!ok)
            error_ = deExportFailed;
    }
    // Fired after a failed export too, with error_ already set, so a handler can see how it went.
    if (events_.endDoc)
        events_.endDoc();
    return ok;
}

void Document::KillDoc()
{
    StartDoc();
    composing_ = false;
}

// Reports 1 before the first page exists; during an overlay it is the page drawn on.
int Document::CurrentPage() const
{
    if (overlayPage_ > 0)
        return overlayPage_;
    return std::max(1, pages_.Size());
}

// Callers count pages from 1, the store from 0.
const Page& Document::PageAt(int page) const
{
    return pages_.At(page - 1);
}

QSizeF Document::PageSize(int page) const
{
    return pages_.SizeOf(page - 1);
}

// The flow takes only body content, not overlays or what page events write. With an export set it
// is gathered to the end; without one, only while the pages have not outgrown their limit.
bool Document::Gathering() const
{
    return overlayPage_ == 0 && inPageEvent_ == 0 && (exportFormat_ != ExportFormat::None || !pages_.Outgrown());
}

// ---- Page --------------------------------------------------------------------

void Document::SetOrientation(int orientation)
{
    // Any value but landscape counts as portrait. Pages already begun keep their own size.
    orientation_ = orientation == orLandscape ? orLandscape : orPortrait;
}

bool Document::SetPaperSize(int code)
{
    // A custom size only records the code; the width and height stay as they are.
    if (code == pcCustom) {
        paper_ = code;
        error_ = deNone;
        return true;
    }
    // A code outside 1 to 68, or one without a valid size, leaves the former paper in force.
    const QPageSize size = code >= 1 && code <= 68 ? PageSizeForPaperCode(code) : QPageSize();
    if (!size.isValid()) {
        error_ = deNotSupported;
        return false;
    }
    // From the size's own definition, so that A4's 210 mm stay 11905.5 twips.
    const QSizeF def = size.definitionSize();
    // Twips for one unit of the definition. A width of 8.5 inches becomes 8.5 * 1440 = 12240.
    double perUnit = 1440.0 / 25.4; // millimetres
    if (size.definitionUnits() == QPageSize::Inch)
        perUnit = 1440.0;
    else if (size.definitionUnits() == QPageSize::Point)
        perUnit = 20.0;
    paperWidth_ = def.width() * perUnit;
    paperHeight_ = def.height() * perUnit;
    paper_ = code;
    error_ = deNone;
    return true;
}

// The paper is stored upright; landscape only swaps the two sides on the way out.
Twips Document::PageWidth() const
{
    return orientation_ == orLandscape ? paperHeight_ : paperWidth_;
}

Twips Document::PageHeight() const
{
    return orientation_ == orLandscape ? paperWidth_ : paperHeight_;
}

void Document::SetColumns(int n)
{
    columns_ = std::max(1, n);
    // With fewer columns the current one could lie past the last, so it is pulled back.
    column_ = std::min(column_, columns_ - 1);
}

// The gaps are taken off before the width is shared out. With 9360 twips between the margins and a
// gap of 360, two columns are (9360 - 360) / 2 = 4500 wide, and the second starts 4860 right of
// the margin. Overlays ignore columns and use the whole width.
Twips Document::ColumnLeft() const
{
    if (overlayPage_ > 0 || columns_ == 1)
        return marginLeft_;
    const Twips width = (PageWidth() - marginLeft_ - marginRight_ - kColumnGap * (columns_ - 1)) / columns_;
    return marginLeft_ + column_ * (width + kColumnGap);
}

Twips Document::ColumnRight() const
{
    if (overlayPage_ > 0 || columns_ == 1)
        return PageWidth() - marginRight_;
    const Twips width = (PageWidth() - marginLeft_ - marginRight_ - kColumnGap * (columns_ - 1)) / columns_;
    return ColumnLeft() + width;
}

// Measured on the page itself once there is one, so a change of paper or orientation halfway down
// does not move its bottom.
Twips Document::Bottom() const
{
    const Twips h = pages_.IsEmpty() ? PageHeight() : Target().height;
    return h - marginBottom_;
}

// Outside an overlay this needs a page, so drawing calls run EnsurePage first.
Page& Document::Target()
{
    return overlayPage_ > 0 ? pages_.Edit(overlayPage_ - 1) : pages_.Last();
}

const Page& Document::Target() const
{
    return overlayPage_ > 0 ? pages_.At(overlayPage_ - 1) : pages_.Last();
}

void Document::EnsurePage()
{
    if (pages_.IsEmpty() && overlayPage_ == 0)
        BeginPage();
}

void Document::BeginPage()
{
    if (!pages_.IsEmpty())
        FinishPage();
    Page page;
    page.width = PageWidth();
    page.height = PageHeight();
    // Pages of one report hold about as many items as the one before.
    if (!pages_.IsEmpty())
        page.items.reserve(pages_.Last().items.size() + 8);
    // The page must be in place before the events fire: a handler that writes calls EnsurePage,
    // which would otherwise begin yet another page.
    pages_.Append(std::move(page));
    column_ = 0;
    lineOpenHeight_ = 0;
    const int n = pages_.Size();
    // What the page events write is page furniture, not content of the flow.
    ++inPageEvent_;
    if (events_.beforeHeader)
        events_.beforeHeader(n);
    // Set between the two events: wherever beforeHeader leaves the position is dropped, while
    // pageStart may move it down and the body goes on from there.
    x_ = ColumnLeft();
    y_ = marginTop_;
    if (events_.pageStart)
        events_.pageStart(n);
    // A page of several text columns opens its first column too.
    if (columns_ > 1 && events_.newColumn)
        events_.newColumn(0);
    --inPageEvent_;
}

void Document::FinishPage()
{
    Page& page = pages_.Last();
    const bool anyHeader = std::any_of(std::begin(header_), std::end(header_),
                                       [](const PageText& p) { return !p.text.isEmpty(); });
    const bool anyFooter = std::any_of(std::begin(footer_), std::end(footer_),
                                       [](const PageText& p) { return !p.text.isEmpty(); });
    const Twips left = marginLeft_, width = page.width - marginLeft_ - marginRight_;
    // Each part is wrapped to the full width between the margins, and only the alignment sets the
    // three apart. A part can add italics to the header font but not take them away.
    auto drawParts = [&](const PageText* parts, bool top) {
        const Align aligns[3] = {Align::Left, Align::Center, Align::Right};
        for (int i = 0; i < 3; ++i) {
            if (parts[i].text.isEmpty())
                continue;
            FontSpec f = headerFont_;
            f.italic = f.italic || parts[i].italic;
            const QStringList lines = WrapLines(f, parts[i].text, width);
            const Twips h = Metrics::Of(f).lineSpacing() * lines.size();
            // Centred in its margin: with a margin of 1440 and text 240 high, the header starts at
            // 600, and on a page 15840 high the footer starts at 14400 + 600 = 15000.
            Twips y = top ? std::max<Twips>(0, (marginTop_ - h) / 2)
                          : page.height - marginBottom_ + std::max<Twips>(0, (marginBottom_ - h) / 2);
            // A footer taller than its margin is moved up to end at the page's edge: 1800 high, it
            // starts at 14040 instead of 14400.
            if (!top && y + h > page.height)
                y = page.height - h;
            PlaceLines(page, f, lines, left, y, width, aligns[i]);
        }
    };
    if (anyHeader)
        drawParts(header_, true);
    if (anyFooter)
        drawParts(footer_, false);
}

// CloseFragment runs while the position is still in the old column, OpenFragment once the new
// place is set. The newColumn event tells of a further column on the same page; for a new page
// BeginPage fires its own events.
void Document::MoveOn()
{
    CloseFragment();
    if (column_ + 1 < columns_) {
        ++column_;
        x_ = ColumnLeft();
        y_ = marginTop_;
        lineOpenHeight_ = 0;
        if (events_.newColumn) {
            ++inPageEvent_;
            events_.newColumn(column_);
            --inPageEvent_;
        }
    } else {
        BeginPage();
    }
    OpenFragment();
}

// ---- Position ----------------------------------------------------------------

void Document::SetCurrentX(Twips x)
{
    EnsurePage();
    x_ = x;
}

void Document::SetCurrentY(Twips y)
{
    EnsurePage();
    FlushTable();
    // This may send x_ back to the column's left edge, so with a line open, set y before x.
    CloseOpenLine();
    y_ = y;
}

// A line is open after text that did not end its paragraph. If x_ has left the column's edge, y_
// drops by the line's height; if it was put back at the edge, y_ stays. The half twip allows for
// rounding.
void Document::CloseOpenLine()
{
    if (lineOpenHeight_ > 0 && x_ > ColumnLeft() + 0.5)
        y_ += lineOpenHeight_;
    if (lineOpenHeight_ > 0) {
        x_ = ColumnLeft();
        lineOpenHeight_ = 0;
    }
}

void Document::NewPage()
{
    // An overlay draws on a page that exists and cannot add one.
    if (overlayPage_ > 0)
        return;
    EnsurePage();
    FlushTable();
    CloseOpenLine();
    flowParagraphOpen_ = false;
    // Only breaks asked for go into the flow. Those MoveOn makes for lack of room are left out, as
    // they depend on this layout.
    if (Gathering()) {
        FlowBlock b;
        b.kind = FlowBlock::PageBreak;
        flow_.append(b);
    }
    BeginPage();
}

// ---- Text --------------------------------------------------------------------

bool Document::FontAvailable(const QString& name)
{
    if (QFontDatabase::hasFamily(name))
        return true;
    // The forms and reports name Windows fonts; their metric twins serve.
    static const QHash<QString, QString> twins = {
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
    };
    QStringList candidates = QFont::substitutes(name);
    if (const auto it = twins.constFind(name.trimmed().toLower()); it != twins.constEnd())
        candidates.append(*it);
    return std::any_of(candidates.begin(), candidates.end(),
                       [](const QString& s) { return QFontDatabase::hasFamily(s); });
}

Twips Document::LineHeight() const
{
    return Metrics::Of(font_).lineSpacing();
}

Twips Document::TextWidth(const QString& text) const
{
    return Metrics::Of(font_).horizontalAdvance(text);
}

QStringList Document::WrapLines(const FontSpec& font, const QString& text, Twips width)
{
    QStringList out;
    const QFontMetricsF& fm = Metrics::Of(font);
    for (const QString& line : LogicalLines(text)) {
        // A line with tabs is never wrapped: its width depends on the tab stops, which plain
        // measuring leaves out.
        if (line.contains(u'\t') || fm.horizontalAdvance(line) <= width) {
            out.append(line);
            continue;
        }
        WrapOne(fm, line, width, width, out);
    }
    return out;
}

void Document::WrapOne(const QFontMetricsF& fm, const QString& line, Twips firstWidth, Twips width,
                       QStringList& out)
{
    // Greedy by words; a word wider than the line is cut by characters.
    QString current;
    // The first line may be shorter, when it fills up the rest of a line already begun.
    Twips avail = firstWidth;
    qsizetype i = 0;
    while (i < line.size()) {
        qsizetype j = i;
        // A word is taken with the spaces before it, so they count towards the width.
        while (j < line.size() && line[j] == u' ')
            ++j;
        while (j < line.size() && line[j] != u' ')
            ++j;
        const QString word = line.mid(i, j - i);
        if (fm.horizontalAdvance(current + word) <= avail) {
            current += word;
            i = j;
            continue;
        }
        // Either there is text to end the line with, or nothing fits in the rest of a begun line;
        // then an empty line goes out and the word is tried again at full width. Spaces at the
        // break are dropped: where ten characters fit, "aaaa bbbb cccc" gives "aaaa bbbb" and
        // "cccc".
        if (!current.trimmed().isEmpty() || (current.isEmpty() && avail < width)) {
            out.append(current);
            current.clear();
            avail = width;
            while (i < line.size() && line[i] == u' ')
                ++i;
            continue;
        }
        // The word alone is too wide: cut it.
        qsizetype k = i + 1;
        while (k < j && fm.horizontalAdvance(line.mid(i, k + 1 - i)) <= avail)
            ++k;
        out.append(current + line.mid(i, k - i));
        current.clear();
        avail = width;
        i = k;
    }
    out.append(current);
}

void Document::PlaceLines(Page& page, const FontSpec& font, const QStringList& lines, Twips left, Twips top,
                          Twips width, Align align)
{
    const QFontMetricsF& fm = Metrics::Of(font);
    Twips y = top;
    for (const QString& line : lines) {
        PlaceSegments(page, font, fm, line, left, y, width, align, left);
        y += fm.lineSpacing();
    }
}

// Returns the right end of the line as placed, which WriteText takes as the x for text that goes
// on in the same line.
Twips Document::PlaceSegments(Page& page, const FontSpec& font, const QFontMetricsF& fm, const QString& line,
                              Twips left, Twips top, Twips width, Align align, Twips tabOrigin)
{
    // Tabs go to the next half-inch stop from `tabOrigin`; the line as a whole
    // is then placed by the alignment.
    struct Seg {
        QString text;
        Twips x;
    };
    QList<Seg> segs;
    Twips x = left;
    const QStringList parts = line.split(u'\t');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // The one added makes a tab move on even from a stop. From an origin of 1440, x = 1700
        // goes to 2160, and x = 2160 goes to 2880.
        if (i > 0)
            x = tabOrigin + (std::floor((x - tabOrigin) / kTabStop) + 1) * kTabStop;
        segs.append({parts[i], x});
        x += fm.horizontalAdvance(parts[i]);
    }
    // Measured with the tabs included, so the parts keep their distances when the line is centred
    // or set right.
    const Twips used = x - left;
    Twips shift = 0;
    if (align == Align::Center)
        shift = (width - used) / 2;
    else if (align == Align::Right)
        shift = width - used;
    for (const Seg& s : segs) {
        if (s.text.isEmpty())
            continue;
        DrawItem item;
        item.kind = DrawItem::Text;
        const Twips w = fm.horizontalAdvance(s.text);
        item.rect = QRectF(s.x + shift, top, w, fm.lineSpacing());
        item.baseline = top + fm.ascent();
        item.text = s.text;
        item.font = font;
        page.items.append(item);
    }
    return left + shift + used;
}

void Document::Paragraph(const QString& text)
{
    WriteText(text, true);
}

void Document::Text(const QString& text)
{
    WriteText(text, false);
}

// Joins calls into one paragraph block until one of them ends it, and text in the same font into
// one run: "A" and "B" as Text, then "C" as Paragraph, give a single run "ABC". The last call's
// alignment holds for the whole block.
void Document::AddFlowRun(const QString& text, bool endParagraph)
{
    if (!Gathering())
        return;
    if (!flowParagraphOpen_) {
        FlowBlock b;
        b.kind = FlowBlock::Paragraph;
        flow_.append(b);
        flowParagraphOpen_ = true;
    }
    FlowBlock& b = flow_.last();
    b.align = align_;
    if (!b.runs.isEmpty() && b.runs.last().font == font_)
        b.runs.last().text += text;
    else
        b.runs.append({text, font_});
    if (endParagraph)
        flowParagraphOpen_ = false;
}

void Document::WriteText(const QString& text, bool endParagraph)
{
    EnsurePage();
    FlushTable();
    // The flow gets the text before it is wrapped, so it holds no line ends that come from this
    // layout.
    AddFlowRun(text, endParagraph);
    const QFontMetricsF& fm = Metrics::Of(font_);
    const Twips lh = fm.lineSpacing();
    const Twips right = ColumnRight();
    const QStringList logical = LogicalLines(text);
    for (qsizetype li = 0; li < logical.size(); ++li) {
        const QString& line = logical[li];
        QStringList wrapped;
        // The first line starts wherever earlier text stopped; those after it start at the
        // column's edge.
        const Twips startX = x_;
        if (line.contains(u'\t') || fm.horizontalAdvance(line) <= right - startX)
            wrapped.append(line);
        else
            WrapOne(fm, line, right - startX, right - ColumnLeft(), wrapped);
        for (qsizetype wi = 0; wi < wrapped.size(); ++wi) {
            // Text that goes on in an open line keeps the taller of the two heights, so a smaller
            // font at the end does not pull the next line up.
            const Twips h = std::max(lh, lineOpenHeight_);
            // A line moves on only if it crosses the bottom: with the bottom at 14400 and a height
            // of 240, y = 14160 stays and 14200 moves. At the top of a page or column it is placed
            // regardless, since a line too tall for the page would never fit.
            if (Breaking() && y_ + h > Bottom() && y_ > marginTop_ + 0.5) {
                MoveOn();
            }
            const Twips left = x_;
            // Tab stops count from the column's edge, not from where this piece of text starts.
            const Twips endX = PlaceSegments(Target(), font_, fm, wrapped[wi], left, y_, right - left, align_,
                                             ColumnLeft());
            // Only the very last piece can leave its line open; each one before it ends its line.
            const bool lastOfAll = li == logical.size() - 1 && wi == wrapped.size() - 1;
            if (lastOfAll && !endParagraph) {
                x_ = endX;
                lineOpenHeight_ = h;
            } else {
                y_ += h;
                x_ = ColumnLeft();
                lineOpenHeight_ = 0;
            }
        }
    }
}

// Places text at a fixed spot: the position does not move and no page is begun for lack of room.
// Returns the height used, one line's even for empty text.
Twips Document::TextBox(const QString& text, Twips left, Twips top, Twips width)
{
    EnsurePage();
    FlushTable();
    AddFlowRun(text, true);
    const QStringList lines = WrapLines(font_, text, width);
    PlaceLines(Target(), font_, lines, left, top, width, align_);
    return Metrics::Of(font_).lineSpacing() * lines.size();
}

void Document::DrawLine(Twips x1, Twips y1, Twips x2, Twips y2, Twips penWidth)
{
    EnsurePage();
    FlushTable();
    // Only level lines become rules in the flow, and they end the open paragraph; others exist on
    // the page alone.
    if (Gathering() && y1 == y2) {
        flowParagraphOpen_ = false;
        FlowBlock b;
        b.kind = FlowBlock::Rule;
        flow_.append(b);
    }
    AddLine(Target(), x1, y1, x2, y2, penWidth);
}

void Document::AddLine(Page& page, Twips x1, Twips y1, Twips x2, Twips y2, Twips penWidth)
{
    DrawItem item;
    item.kind = DrawItem::Line;
    item.p1 = QPointF(x1, y1);
    item.p2 = QPointF(x2, y2);
    item.penWidth = penWidth;
    page.items.append(item);
}

// ---- Header and footer -------------------------------------------------------

void Document::SetHeader(PageText left, PageText center, PageText right)
{
    // Drawn when a page is finished, so a page gets the header in force at its end, not at its
    // start.
    header_[0] = std::move(left);
    header_[1] = std::move(center);
    header_[2] = std::move(right);
}

void Document::SetFooter(PageText left, PageText center, PageText right)
{
    footer_[0] = std::move(left);
    footer_[1] = std::move(center);
    footer_[2] = std::move(right);
}

// ---- Overlays ----------------------------------------------------------------

bool Document::StartOverlay(int page)
{
    // Overlays need a finished document; while one is being composed they are refused.
    if (composing_ || page < 1 || page > pages_.Size()) {
        error_ = deNotSupported;
        return false;
    }
    // Saved only on entry from outside an overlay: going straight from one overlay page to another
    // must not replace the saved position with an overlay's.
    if (overlayPage_ == 0) {
        savedX_ = x_;
        savedY_ = y_;
    }
    overlayPage_ = page;
    x_ = marginLeft_;
    y_ = marginTop_;
    lineOpenHeight_ = 0;
    error_ = deNone;
    return true;
}

void Document::EndOverlay()
{
    if (overlayPage_ == 0)
        return;
    // Must come while overlayPage_ still names the page, since Target() goes by it.
    FlushTable();
    pages_.Release();
    overlayPage_ = 0;
    x_ = savedX_;
    y_ = savedY_;
}

// ---- Export ------------------------------------------------------------------

void Document::SetExport(const QString& fileName, ExportFormat format)
{
    exportFile_ = fileName;
    // An empty name turns the export off. Gathering() looks at the format during composing, so set
    // the export before the content is written.
    exportFormat_ = fileName.isEmpty() ? ExportFormat::None : format;
}

} // namespace print

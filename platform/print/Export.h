#pragma once
// Writers of a composed document as RTF and as HTML. Both take the document's
// flow (paragraphs, tables, rules, page breaks, in the order written), not
// its page positions: the page decoration drawn in overlays is not part of
// an export. Text is escaped, so no cell or paragraph can change the markup.

#include <QByteArray>

class QIODevice;

namespace print {

class Document;

// RTF 1 with the document's paper, orientation and margins, a font table of
// the fonts used, bold, italic, sizes, paragraph alignment, tables (header
// rows marked to repeat, shades, the border, spanned cells) and explicit page
// breaks. Non-ASCII text goes out as \u escapes.
QByteArray RtfText(const Document& doc);
// HTML 5 in UTF-8: the title, paragraphs with alignment and inline fonts,
// tables with a thead for the header rows and column widths in inches, <hr>
// for rules and a page-break style for explicit page breaks.
QByteArray HtmlText(const Document& doc);

// The same written to an open device; false when the device refuses a write.
bool WriteRtf(const Document& doc, QIODevice& out);
bool WriteHtml(const Document& doc, QIODevice& out);

} // namespace print

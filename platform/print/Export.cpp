/*
 * Turns a document's flow into one RTF or HTML text in memory, and can write that text to a
 * device. RtfText and HtmlText each walk the flow blocks in order and hand tables to their own
 * table writer, while small helpers translate fonts, alignment and escapes. RTF needs its font and
 * colour tables ahead of the text that uses them, so the body is composed first and collects both
 * in a shared RtfTables. HTML carries its styles inline and is built in a single pass.
 */
#include "platform/print/Export.h"

#include "platform/print/Document.h"

#include <QIODevice>
#include <QStringList>
#include <cmath>

namespace print {

namespace {

// ---- RTF ---------------------------------------------------------------------

QByteArray RtfEscape(const QString& text)
{
    QByteArray out;
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    for (QChar ch : t) {
        const char16_t c = ch.unicode();
        // These three characters are RTF syntax, so a backslash has to precede them to make them
        // text.
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += char(c);
        } else if (c == u'\n') {
            // The blank ends the control word and is not printed; without it, following letters
            // would be read as part of the word.
            out += "\\line ";
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c < 0x20) {
            // other control characters carry nothing printable
        } else if (c < 0x80) {
            out += char(c);
        } else {
            // \uN takes a signed 16-bit number; "?" stands in for readers
            // without Unicode.
            out += "\\u" + QByteArray::number(int(int16_t(c))) + "?";
        }
    }
    return out;
}

// Collects the fonts and colours in order of first use while the body is written. A number already
// handed out stays in the text, so entries may be added but not removed or reordered.
struct RtfTables {
    QStringList fonts;
    QList<QColor> colors;
    int Font(const QString& name)
    {
        qsizetype i = fonts.indexOf(name);
        if (i < 0) {
            fonts.append(name);
            i = fonts.size() - 1;
        }
        return int(i);
    }
    int Color(const QColor& c)
    {
        qsizetype i = colors.indexOf(c);
        if (i < 0) {
            colors.append(c);
            i = colors.size() - 1;
        }
        return int(i) + 1; // 0 is the automatic colour
    }
};

QByteArray RtfAlign(Align a)
{
    return a == Align::Center ? "\\qc" : a == Align::Right ? "\\qr" : "\\ql";
}

QByteArray RtfRun(RtfTables& tables, const QString& text, const FontSpec& font)
{
    QByteArray out = "{\\f" + QByteArray::number(tables.Font(font.name)) + "\\fs" +
                     QByteArray::number(int(std::lround(font.size * 2)));
    if (font.bold)
        out += "\\b";
    if (font.italic)
        out += "\\i";
    out += ' ';
    out += RtfEscape(text);
    out += '}';
    return out;
}

QByteArray RtfBorder(const char* side)
{
    return QByteArray("\\clbrdr") + side + "\\brdrs\\brdrw10";
}

// For each row RTF wants the definitions of all cells first, then their contents in the same
// order. Both loops run over the same cells, so the number of \cellx and \cell words agrees.
QByteArray RtfTable(RtfTables& tables, const FlowBlock& b)
{
    QByteArray out;
    for (int r = 0; r < b.rows.size(); ++r) {
        const QList<FlowCell>& row = b.rows[r];
        const bool header = r < b.headerRows;
        const QColor shade = header ? b.headerShade : b.bodyShade;
        out += "\\trowd\\trgaph60\\trleft0";
        if (header)
            out += "\\trhdr";
        if (b.align == Align::Center)
            out += "\\trqc";
        else if (b.align == Align::Right)
            out += "\\trqr";
        int col = 0;
        double right = 0;
        for (const FlowCell& cell : row) {
            // A cell is defined by its right edge, counted from the start of the row. With columns
            // of 1000, 1500 and 2000, a plain cell followed by one spanning two gives 1000 and
            // 4500. Rounding the running sum keeps errors from adding up.
            for (int k = 0; k < cell.span && col < b.columns.size(); ++k, ++col)
                right += b.columns[col].width;
            const bool first = r == 0, last = r == b.rows.size() - 1;
            // A grid puts all four sides on each cell. A box is pieced together from the outer
            // sides of the cells along its edge, found by row number and by the address of the
            // cell, since two cells may hold equal content.
            if (b.border == TableBorder::Grid || b.border == TableBorder::Box) {
                if (b.border == TableBorder::Grid || first)
                    out += RtfBorder("t");
                if (b.border == TableBorder::Grid || last)
                    out += RtfBorder("b");
                if (b.border == TableBorder::Grid || &cell == &row.first())
                    out += RtfBorder("l");
                if (b.border == TableBorder::Grid || &cell == &row.last())
                    out += RtfBorder("r");
            } else if (b.border == TableBorder::TopBottom) {
                if (first)
                    out += RtfBorder("t");
                if (last)
                    out += RtfBorder("b");
            }
            if (shade.isValid())
                out += "\\clcbpat" + QByteArray::number(tables.Color(shade));
            // \cellx closes the definition of a cell, so its borders and shade have to be written
            // before it.
            out += "\\cellx" + QByteArray::number(qint64(std::lround(right)));
        }
        out += '\n';
        for (const FlowCell& cell : row)
            out += "\\pard\\intbl" + RtfAlign(cell.align) + ' ' + RtfRun(tables, cell.text, cell.font) + "\\cell\n";
        out += "\\row\n";
    }
    // Resets the paragraph, so that text after the table is not taken as still inside it.
    out += "\\pard\n";
    return out;
}

// ---- HTML --------------------------------------------------------------------

QString HtmlEscape(const QString& text)
{
    // Escaping comes first; done later, it would turn the <br> and &emsp; inserted below into
    // visible text.
    QString t = text.toHtmlEscaped();
    t.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    t.replace(u'\n', QStringLiteral("<br>"));
    t.replace(u'\r', QStringLiteral("<br>"));
    // HTML folds a tab into a single blank, so two wide spaces stand in for it.
    t.replace(u'\t', QStringLiteral("&emsp;&emsp;"));
    return t;
}

QString CssFont(const FontSpec& f)
{
    // The font name is quoted and stripped of what could end the style.
    QString name = f.name;
    name.remove(u'\'').remove(u'"').remove(u';').remove(u'<').remove(u'>');
    QString css = QStringLiteral("font-family:'%1';font-size:%2pt").arg(name).arg(f.size);
    if (f.bold)
        css += QStringLiteral(";font-weight:bold");
    if (f.italic)
        css += QStringLiteral(";font-style:italic");
    return css;
}

QString CssAlign(Align a)
{
    return a == Align::Center ? QStringLiteral("center") : a == Align::Right ? QStringLiteral("right")
                                                                             : QStringLiteral("left");
}

// There are 1440 twips to the inch: 2160 gives 1.5000in.
QString Inch(double twips)
{
    return QString::number(twips / 1440.0, 'f', 4) + QStringLiteral("in");
}

// Writes the table with its width and columns in inches, then the rows in two groups. With 2
// header rows out of 5, thead opens before row 0 and closes after row 1, and tbody runs from row 2
// to the end.
QString HtmlTable(const FlowBlock& b)
{
    double width = 0;
    for (const TableColumn& c : b.columns)
        width += c.width;
    const bool grid = b.border == TableBorder::Grid;
    QString style = QStringLiteral("border-collapse:collapse;width:%1").arg(Inch(width));
    if (b.border == TableBorder::Box)
        style += QStringLiteral(";border:1px solid black");
    else if (b.border == TableBorder::TopBottom)
        style += QStringLiteral(";border-top:1px solid black;border-bottom:1px solid black");
    if (b.align == Align::Center)
        style += QStringLiteral(";margin-left:auto;margin-right:auto");
    else if (b.align == Align::Right)
        style += QStringLiteral(";margin-left:auto");
    QString out = QStringLiteral("<table style=\"%1\"%2>\n<colgroup>").arg(style, grid ? QStringLiteral(" border=\"1\"") : QString());
    for (const TableColumn& c : b.columns)
        out += QStringLiteral("<col style=\"width:%1\">").arg(Inch(c.width));
    out += QStringLiteral("</colgroup>\n");
    for (int r = 0; r < b.rows.size(); ++r) {
        const bool header = r < b.headerRows;
        if (r == 0 && header)
            out += QStringLiteral("<thead>\n");
        // Without header rows this already holds at row 0, so the body opens at once.
        if (r == b.headerRows)
            out += QStringLiteral("<tbody>\n");
        const QColor shade = header ? b.headerShade : b.bodyShade;
        out += shade.isValid() ? QStringLiteral("<tr style=\"background-color:%1\">").arg(shade.name())
                               : QStringLiteral("<tr>");
        const QString tag = header ? QStringLiteral("th") : QStringLiteral("td");
        for (const FlowCell& cell : b.rows[r]) {
            // All values go into one arg() call, which fills the markers in a single pass: a "%1"
            // inside a cell's text stays text. Chained calls would replace it.
            out += QStringLiteral("<%1%2 style=\"text-align:%3;%4%5\">%6</%1>")
                       .arg(tag, cell.span > 1 ? QStringLiteral(" colspan=\"%1\"").arg(cell.span) : QString(),
                            CssAlign(cell.align), CssFont(cell.font),
                            grid ? QStringLiteral(";border:1px solid black") : QString(), HtmlEscape(cell.text));
        }
        out += QStringLiteral("</tr>\n");
        if (header && r == b.headerRows - 1)
            out += QStringLiteral("</thead>\n");
    }
    // If all rows are headers, or there are none, tbody was not opened and must not be closed.
    if (b.headerRows < b.rows.size())
        out += QStringLiteral("</tbody>\n");
    out += QStringLiteral("</table>\n");
    return out;
}

} // namespace

// Composes the body first, because only then are the fonts and colours known, and puts the file
// header in front of it at the end.
QByteArray RtfText(const Document& doc)
{
    RtfTables tables;
    QByteArray body;
    for (const FlowBlock& b : doc.Flow()) {
        switch (b.kind) {
        case FlowBlock::Paragraph:
            body += "\\pard" + RtfAlign(b.align) + ' ';
            for (const FlowRun& run : b.runs)
                body += RtfRun(tables, run.text, run.font);
            body += "\\par\n";
            break;
        case FlowBlock::Table:
            body += RtfTable(tables, b);
            break;
        case FlowBlock::Rule:
            // A rule is an empty paragraph with a bottom border; the second \pard keeps the border
            // from passing to the next paragraph.
            body += "\\pard\\brdrb\\brdrs\\brdrw10\\brsp20\\par\\pard\n";
            break;
        case FlowBlock::PageBreak:
            body += "\\page\n";
            break;
        }
    }
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    // \deff0 names font 0 as the default, so the table needs an entry even when no text was
    // written.
    if (tables.fonts.isEmpty())
        tables.fonts.append(QStringLiteral("Arial"));
    for (int i = 0; i < tables.fonts.size(); ++i)
        out += "{\\f" + QByteArray::number(i) + "\\fnil " + RtfEscape(tables.fonts[i]) + ";}";
    // The lone semicolon is the empty entry 0, the automatic colour, which is why RtfTables::Color
    // counts from 1.
    out += "}\n{\\colortbl;";
    for (const QColor& c : tables.colors)
        out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
               QByteArray::number(c.blue()) + ';';
    out += "}\n{\\info{\\title " + RtfEscape(doc.Title()) + "}}\n";
    auto tw = [](double v) { return QByteArray::number(qint64(std::lround(v))); };
    const bool landscape = doc.Orientation() == orLandscape;
    out += "\\paperw" + tw(doc.PageWidth()) + "\\paperh" + tw(doc.PageHeight()) + "\\margl" +
           tw(doc.MarginLeft()) + "\\margr" + tw(doc.MarginRight()) + "\\margt" + tw(doc.MarginTop()) +
           "\\margb" + tw(doc.MarginBottom()) + (landscape ? "\\landscape" : "") + "\n";
    out += body;
    out += "}\n";
    return out;
}

// Builds the page as a QString and converts it to UTF-8 at the end, in agreement with the charset
// named in its head.
QByteArray HtmlText(const Document& doc)
{
    QString out = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                                 "<style>p{margin:0} td,th{padding:1px 4px;vertical-align:top}</style>\n"
                                 "</head>\n<body>\n")
                      .arg(doc.Title().toHtmlEscaped());
    for (const FlowBlock& b : doc.Flow()) {
        switch (b.kind) {
        case FlowBlock::Paragraph: {
            out += QStringLiteral("<p style=\"text-align:%1\">").arg(CssAlign(b.align));
            for (const FlowRun& run : b.runs)
                out += QStringLiteral("<span style=\"%1\">%2</span>").arg(CssFont(run.font), HtmlEscape(run.text));
            out += QStringLiteral("</p>\n");
            break;
        }
        case FlowBlock::Table:
            out += HtmlTable(b);
            break;
        case FlowBlock::Rule:
            out += QStringLiteral("<hr>\n");
            break;
        case FlowBlock::PageBreak:
            out += QStringLiteral("<div style=\"page-break-after:always\"></div>\n");
            break;
        }
    }
    out += QStringLiteral("</body>\n</html>\n");
    return out.toUtf8();
}

// The text is complete before the device is touched. A write that takes fewer bytes counts as
// failure, though the bytes it took stay in the device.
bool WriteRtf(const Document& doc, QIODevice& out)
{
    const QByteArray text = RtfText(doc);
    return out.write(text) == text.size();
}

bool WriteHtml(const Document& doc, QIODevice& out)
{
    const QByteArray text = HtmlText(doc);
    return out.write(text) == text.size();
}

} // namespace print

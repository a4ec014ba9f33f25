/*
 * Turns the layouts' text forms into typed values. ParseTableFormat cuts a format at the cell
 * separators, reads the marks at the front of each part and leaves the rest to ParseMeasure; one
 * unreadable width voids the whole format. SplitRows and SplitCells cut joined literal text by the
 * same separators without trimming it.
 */
#include "platform/print/TableFormat.h"

namespace print {

namespace {
const QChar kCellSep = u'|';
const QChar kRowSep = u'\u00A8'; // "¨"
} // namespace

std::optional<Twips> ParseMeasure(QStringView text)
{
    QStringView t = text.trimmed();
    bool inches = false;
    if (t.endsWith(u"in", Qt::CaseInsensitive)) {
        inches = true;
        // Blanks between number and unit are dropped too: ".625 in" leaves ".625", which becomes
        // 900 twips.
        t = t.chopped(2).trimmed();
    }
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || v < 0)
        return std::nullopt;
    return inches ? Inches(v) : v;
}

Twips TableFormat::Width() const
{
    Twips w = 0;
    for (const TableColumn& c : columns)
        w += c.width;
    return w;
}

std::optional<TableFormat> ParseTableFormat(QStringView format)
{
    QStringView f = format.trimmed();
    while (f.endsWith(kRowSep))
        f.chop(1);
    TableFormat result;
    for (QStringView part : f.split(kCellSep)) {
        TableColumn col;
        qsizetype i = 0;
        part = part.trimmed();
        if (i < part.size()) {
            switch (part[i].unicode()) {
            case u'<': col.align = Align::Left; ++i; break;
            case u'^': col.align = Align::Center; ++i; break;
            case u'>': col.align = Align::Right; ++i; break;
            default: break;
            }
        }
        // Marks may come in any order; the first other character begins the width. "<~1.9375in"
        // gives left, one line and 2790 twips.
        for (; i < part.size(); ++i) {
            const QChar c = part[i];
            if (c == u'_')
                col.underscoreMark = true;
            else if (c == u'~')
                col.singleLine = true;
            else if (c == u'+')
                col.plusMark = true;
            else
                break;
        }
        // An empty part, as in "1in||2in" or an empty format, fails here.
        const std::optional<Twips> width = ParseMeasure(part.mid(i));
        if (!width)
            return std::nullopt;
        col.width = *width;
        result.columns.append(col);
    }
    if (result.columns.isEmpty())
        return std::nullopt;
    return result;
}

QStringList SplitCells(QStringView joined)
{
    QStringList cells;
    // Empty cells are kept: "a||b" gives three, and an empty text gives one empty cell.
    for (QStringView c : joined.split(kCellSep))
        cells.append(c.toString());
    return cells;
}

QList<QStringList> SplitRows(QStringView joined)
{
    QList<QStringList> rows;
    // Without this, splitting an empty text would give one row with one empty cell.
    if (joined.isEmpty())
        return rows;
    // A trailing row separator ends the last row; it opens no empty row.
    if (joined.endsWith(kRowSep))
        joined.chop(1);
    for (QStringView r : joined.split(kRowSep))
        rows.append(SplitCells(r));
    return rows;
}

} // namespace print

#pragma once
// Measures and table column formats as the report layouts write them, parsed
// once into typed values. Cell contents never pass through these parsers: the
// document takes cells as lists, so a "|" or "¨" in a memo or a name is text.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace print {

// Lengths on the page, in twips (1/1440 inch). Fractions are kept: a third of
// an 11-inch page is 5280.00048 twips and stays so.
using Twips = double;

constexpr Twips kTwipsPerInch = 1440.0;
constexpr Twips Inches(double in) { return in * kTwipsPerInch; }

// A length as the layouts write it: inches with the unit ("1in", ".625in",
// "1.9375in") or a plain number of twips ("2880", ".25"). Blanks around the
// text are ignored; anything else (an empty text, another unit, a negative
// value) gives nothing.
std::optional<Twips> ParseMeasure(QStringView text);

// Horizontal placement of text in its line or cell, and of a table between
// the margins.
enum class Align { Left, Center, Right };
// Vertical placement of text in a table cell that is taller than the text.
enum class VAlign { Top, Middle, Bottom };

// One column of a table.
struct TableColumn {
    Align align = Align::Left;
    Twips width = 0;
    // Marks the layouts put on some columns. "_" is kept and has no effect on
    // the layout. "~" keeps the column's text on one line (name columns, so
    // that a long name never doubles a row's height): a text wider than the
    // cell prints smaller until it fits, and is cut at the edge only below 6 pt.
    // "+" is kept and has no effect (the legends' rules come from the border).
    bool underscoreMark = false;
    bool singleLine = false; // "~"
    bool plusMark = false;
};

// A parsed column format.
struct TableFormat {
    QList<TableColumn> columns;
    Twips Width() const;
};

// Parses a column format: columns separated by "|", each an alignment mark
// ("<" left, "^" centre, ">" right; left when missing), then any of the marks
// "_", "~", "+", then a width as ParseMeasure reads it. A trailing "¨" (the
// row separator) is allowed and ignored. Nothing when a column's width is
// missing or unreadable, or the format has no column.
//   "<1in|<~1.9375in|>.8125in" -> 1440 left, 2790 left one-line, 1170 right.
//   "<_2880|<_360|>_6120¨"     -> 2880, 360, 6120 (9360 in all).
std::optional<TableFormat> ParseTableFormat(QStringView format);

// Splits a fixed joined text of the layouts (a header "Date|Note", a body
// "a|b¨c|d") into rows of cells: rows at "¨", cells at "|". Only for texts a
// layout writes as literals; cells from data are handed over as lists. A
// trailing "¨" ends the last row.
QList<QStringList> SplitRows(QStringView joined);
QStringList SplitCells(QStringView joined);

} // namespace print

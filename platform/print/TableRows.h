#pragma once
// The rows of a document's open table until they are laid out (inside the
// engine only).

#include "platform/print/Document.h"

#include <optional>

namespace print {

struct PendingCell {
    QString text;
    std::optional<bool> bold;
    std::optional<double> size;
    std::optional<Align> align;
    VAlign valign = VAlign::Top;
    int span = 1;
};

// One row of the open table, with its settings until it is laid out.
struct PendingRow {
    int segment = 0; // which AddTable call
    bool header = false;
    QList<PendingCell> cells;
    std::optional<bool> bold;
    std::optional<double> size;
    Rule above = Rule::None, below = Rule::None;
    QColor shade;
};

// A row ready to draw: its cells wrapped, and its height.
struct RowLayout {
    struct Cell {
        QStringList lines;
        QList<Twips> widths; // of each line
        FontSpec font;
        Align align = Align::Left;
        VAlign valign = VAlign::Top;
        Twips x = 0, width = 0; // from the table's left edge
        int span = 1;           // 0 for a cell covered by a span
        bool singleLine = false;
    };
    QList<Cell> cells;
    Twips width = 0;
    Twips height = 0;
    QColor shade;
    Rule above = Rule::None, below = Rule::None;
};

} // namespace print

Q_DECLARE_TYPEINFO(print::PendingCell, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(print::PendingRow, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(print::RowLayout::Cell, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(print::RowLayout, Q_RELOCATABLE_TYPE);

namespace print {

struct Document::PendingTable {
    // One AddTable call: its columns and, once laid out, its header rows to
    // repeat at the top of each column or page it continues on.
    struct Segment {
        QList<TableColumn> columns;
        QList<RowLayout> headers;
        QColor headerShade, bodyShade;
    };
    QList<Segment> segments;
    QList<PendingRow> rows;
};

} // namespace print

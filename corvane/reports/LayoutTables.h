#pragma once
// Tables the bills and transaction layouts share: the body under the
// column headings with its heading row set apart, and the headings drawn
// again above a total that would otherwise open a page without them.

#include "platform/print/Document.h"
#include "platform/print/TableFormat.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace preview {
class ReportFrame;
}

namespace reports {

// The format of a column-format text; empty when it does not parse.
print::TableFormat TableFormatOf(const QString& text);

// How the heading row of a body table is set apart (only while the report
// weight is not "Bold"): its size, bold, a rule below it and, when given,
// each heading's alignment at the bottom of its cell.
struct HeadingStyle
{
    double size = 8;
    QList<print::Align> align;
};

// Adds `rows` as one table in `format` under the frame's headings (shaded);
// unless the report weight is "Bold" the heading row takes `style` and the
// body rows are not bold. No rows: nothing is added.
void AddBodyTable(preview::ReportFrame& f, const print::TableFormat& format, const QList<QStringList>& rows,
                  const HeadingStyle& style);

// Whether the writing position lies less than twice the height of two
// `blankRow` rows below where the body began on this page (a total placed
// there would stand at the top of a page without headings).
bool NearPageTop(preview::ReportFrame& f, const print::TableFormat& format, const QStringList& blankRow);

// The shaded headings above one `blankRow`, as a table of their own.
void AddHeadingsOverBlank(preview::ReportFrame& f, const print::TableFormat& format, const QStringList& blankRow);

// True when the report weight is "Bold".
bool ReportWeightBold();

} // namespace reports

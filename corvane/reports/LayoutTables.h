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

// Whether a total written now would stand on a page without the column
// headings: a total that will not fit on this page goes to the next one
// first; the headings stand on the page where the body table (which repeats
// them on every page it spans) ended. Never in an export, which has no
// page tops.
bool NearPageTop(preview::ReportFrame& f, const print::TableFormat& format, const QStringList& blankRow);
// Notes that the page being written shows the column headings.
void HeadingsShown(preview::ReportFrame& f);

// The shaded headings above one `blankRow`, as a table of their own.
void AddHeadingsOverBlank(preview::ReportFrame& f, const print::TableFormat& format, const QStringList& blankRow);

// A totals row in a table of its own, under the headings over a blank row
// when it would otherwise open a page; not bold, a rule above and a double
// rule below (with the report weight "Bold" only when `evenWhenBold`).
void AddTotalsTable(preview::ReportFrame& f, const print::TableFormat& format, const QStringList& row,
                    bool evenWhenBold);

// True when the report weight is "Bold".
bool ReportWeightBold();

} // namespace reports

/*
 * Builds the body and totals tables of the layouts and keeps totals from standing on a page
 * without column headings. The link between them is the frame's headedPage: adding a table with
 * headings records the page it ended on, and NearPageTop compares that with the current page. The
 * body therefore has to be added before its total.
 */
#include "corvane/reports/LayoutTables.h"

#include "corvane/preview/ReportFrame.h"
#include "corvane/settings/Prefs.h"

namespace reports {

using namespace Qt::StringLiterals;

print::TableFormat TableFormatOf(const QString& text)
{
    return print::ParseTableFormat(text).value_or(print::TableFormat{});
}

bool ReportWeightBold()
{
    return CrvnBas::Prefs.RptFontWeight == u"Bold"_s;
}

void AddBodyTable(preview::ReportFrame& f, const print::TableFormat& format, const QList<QStringList>& rows,
                  const HeadingStyle& style)
{
    if (rows.isEmpty())
        return;
    print::Document& doc = f.Doc();
    doc.StartTable();
    doc.AddTable(format, f.tableHeader, rows, f.headerShade);
    if (!ReportWeightBold()) {
        doc.SetRowFontSize(0, style.size);
        doc.SetRowBold(0, true);
        doc.SetRowRules(0, print::Rule::None, print::Rule::Thin);
        for (int c = 0; c < style.align.size(); ++c)
            doc.SetCellAlign(0, c, style.align[c], print::VAlign::Bottom);
        // Row 0 is the heading, so a body of three rows is rows 1 to 3.
        for (int i = 1; i <= rows.size(); ++i)
            doc.SetRowBold(i, false);
    }
    doc.EndTable();
    HeadingsShown(f);
}

void HeadingsShown(preview::ReportFrame& f)
{
    // Has to follow EndTable, so that a table spanning pages records its last page and not its
    // first.
    f.headedPage = f.Doc().CurrentPage();
}

bool NearPageTop(preview::ReportFrame& f, const print::TableFormat& format, const QStringList& blankRow)
{
    print::Document& doc = f.Doc();
    if (!doc.ExportFileName().isEmpty())
        return false;
    const print::Twips row = doc.MeasureTable(format, {blankRow});
    // On a page 12240 twips high with a bottom margin of 1080, a row of 240 at 10950 would end at
    // 11190, beyond 11160, and so opens a new page.
    if (doc.CurrentY() + row > doc.PageHeight() - doc.MarginBottom())
        doc.NewPage();
    return doc.CurrentPage() != f.headedPage;
}

void AddHeadingsOverBlank(preview::ReportFrame& f, const print::TableFormat& format, const QStringList& blankRow)
{
    print::Document& doc = f.Doc();
    doc.StartTable();
    doc.AddTable(format, f.tableHeader, {blankRow}, f.headerShade);
    doc.EndTable();
    HeadingsShown(f);
}

void AddTotalsTable(preview::ReportFrame& f, const print::TableFormat& format, const QStringList& row,
                    bool evenWhenBold)
{
    print::Document& doc = f.Doc();
    const QStringList blank(format.columns.size(), QString());
    // This test may itself start a new page, so it must come before the totals table is begun.
    if (NearPageTop(f, format, blank))
        AddHeadingsOverBlank(f, format, blank);
    doc.StartTable();
    doc.AddTable(format, {}, {row});
    if (evenWhenBold || !ReportWeightBold()) {
        doc.SetRowBold(0, false);
        doc.SetRowRules(0, print::Rule::Thin, print::Rule::Double);
    }
    doc.EndTable();
}

} // namespace reports

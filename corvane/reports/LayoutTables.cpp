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
        for (int i = 1; i <= rows.size(); ++i)
            doc.SetRowBold(i, false);
    }
    doc.EndTable();
}

bool NearPageTop(preview::ReportFrame& f, const print::TableFormat& format, const QStringList& blankRow)
{
    print::Document& doc = f.Doc();
    const print::Twips twoRows = doc.MeasureTable(format, {blankRow, blankRow});
    return doc.CurrentY() < f.savedY + 2 * twoRows;
}

void AddHeadingsOverBlank(preview::ReportFrame& f, const print::TableFormat& format, const QStringList& blankRow)
{
    print::Document& doc = f.Doc();
    doc.StartTable();
    doc.AddTable(format, f.tableHeader, {blankRow}, f.headerShade);
    doc.EndTable();
}

} // namespace reports

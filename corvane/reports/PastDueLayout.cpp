/*
 * Lays out the past-due report from its work file, with the same course of prologue, gathered body
 * rows and separate totals as the posting journal. The choice to hide escrow changes margins,
 * widths, headings, alignments and rows together, and these must stay matched. After the last
 * table comes a small legend, for which the font and alignment are changed and then put back
 * before the epilogue.
 */
#include "corvane/reports/PastDueLayout.h"

#include "corvane/preview/ReportFrame.h"
#include "corvane/records/OpenBook.h"
#include "corvane/reports/LayoutTables.h"
#include "corvane/reports/PastDueReport.h"
#include "corvane/settings/Prefs.h"
#include "platform/print/TableFormat.h"

namespace reports {

using namespace Qt::StringLiterals;
using CrvnBas::Prefs;
using print::Align;

namespace {

// Counted from 0, the eighth of twelve cells. Cells after it move up by one when it is removed, so
// later code may rely only on positions before it.
constexpr int kEscrowField = 7;
const QString kTotals = u"**  TOTALS"_s;

} // namespace

void ComposePastDue(preview::ReportFrame& f)
{
    const bool hidden = f.hideEscro;
    const QString number = Prefs.UseLoanNumber ? u"Loan Number"_s : u"Acct Number"_s;
    preview::FrameLayout l;
    l.orientation = print::orLandscape;
    // The margins go with the widths below: the columns add up to 9.5 inches when escrow is hidden
    // and to 10 otherwise, and the two halves of the export heading give the same sums.
    l.marginLeft = l.marginRight = hidden ? u".75in"_s : u".5in"_s;
    l.marginTop = l.marginBottom = u".75in"_s;
    l.sizeRule = preview::SizeRule::Outside8To10Becomes10;
    l.fallbackSize = 10;
    l.topBlankParagraphs = 3;
    l.pageHeading = f.request.title.trimmed().isEmpty() ? u"Past Due Accounts"_s : f.request.title;
    // "Account Number" has 14 characters, so a title ending in "by Account Number" keeps its "by "
    // and ends in "by Loan Number".
    if (Prefs.UseLoanNumber && l.pageHeading.endsWith(u"by Account Number"_s))
        l.pageHeading = l.pageHeading.chopped(14) + u"Loan Number"_s;
    l.columnFormat = hidden ? u"<_1in|<_2.0625in|^_.71875in|>_.75in|>_.75in|>_.75in|>_.75in|>_.75in|^_.375in|"
                              "^_.71875in|>_.875in"_s
                            : u"<_1in|<_~1.8125in|^_.71875in|>_.75in|>_.75in|>_.75in|>_.75in|>.75in|>_.75in|"
                              "^_.375in|^_.71875in|>_.875in"_s;
    l.tableHeader = QStringList{number,        u"Account Name"_s, u"P/D Date"_s,   u"P/D Amt"_s,
                                u"Int Due"_s,  u"Prin Due"_s,     u"Other Due"_s,  u"Escrow Due"_s,
                                u"Lt Fee Due"_s, u"Frq"_s,        u"Next Due"_s,   u"Current Bal"_s};
    QList<Align> headAlign{Align::Center, Align::Left,  Align::Center, Align::Right, Align::Right, Align::Right,
                           Align::Right,  Align::Right, Align::Right,  Align::Center, Align::Center, Align::Right};
    // Headings and alignments lose the same position, or the alignments after it would fall on the
    // wrong headings.
    if (hidden) {
        l.tableHeader.removeAt(kEscrowField);
        headAlign.removeAt(kEscrowField);
    }
    l.exportHeadingCells = {l.pageHeading, preview::PrintedText(f.printedAt),
                            preview::FileText(CrvnBas::Book().DataFileName),
                            u"Number of Accounts in File: %1"_s.arg(f.fileRecordCount)};
    // Inch widths: the two halves of the landscape body.
    l.exportHeadingFormat = hidden ? u"<4.75in|>4.75in¨"_s : u"<5in|>5in¨"_s;
    f.firstPageMargin = 0.75;
    f.Prologue(l);
    const auto lines = ReadWorkFile(WorkFilePath(QString::fromLatin1(kPastDueFile)), kPastDueFields);
    if (!lines) {
        f.Fail();
        return;
    }
    f.BeginBody();

    const print::TableFormat format = TableFormatOf(l.columnFormat);
    QList<QStringList> rows;
    for (QStringList line : *lines) {
        if (hidden)
            line.removeAt(kEscrowField);
        // The marker stands in the account name cell, which the removal of escrow does not move.
        // It is matched with both of its spaces, so the work file has to carry it in exactly this
        // form.
        if (line[1].startsWith(kTotals)) {
            AddBodyTable(f, format, rows, {8, headAlign});
            rows.clear();
            f.Doc().Paragraph(u" "_s);
            // Unlike in the posting journal, the total gets its rules and loses bold even when the
            // report weight is "Bold".
            AddTotalsTable(f, format, line, true);
            continue;
        }
        // Rows whose first cell is empty or begins with a dash or a dot are printed but do not
        // advance the progress.
        if (!line[0].isEmpty() && !line[0].startsWith(u'-') && !line[0].startsWith(u'.'))
            f.Step();
        rows << line;
    }
    // Rows after the last total would be lost without this call; with none left it adds nothing.
    AddBodyTable(f, format, rows, {8, headAlign});

    print::Document& doc = f.Doc();
    doc.SetTableBorder(print::TableBorder::None);
    doc.SetCurrentY(doc.CurrentY() + 35);
    // Kept before the size drops to 8 for the legend, so the epilogue continues in the font used
    // until here.
    const print::FontSpec font = doc.Font();
    doc.SetFontSize(8);
    doc.SetAlign(Align::Center);
    if (!doc.ExportFileName().isEmpty())
        doc.Paragraph(u" \r\n"_s);
    // The legend names the first column by the same text as its heading, so the two agree under
    // either setting of UseLoanNumber.
    doc.Paragraph(u"LEGEND:   Account Name - [M]=Matured   ||   Frq - 1=Annual   2=Semi-Annual   4=Quarterly   "
                  "12=Monthly   24=Semi-Monthly   26=Bi-Weekly   52=Weekly\r\n\t\t\tUnder '"_s
                  + number
                  + u"' a plus sign (+) indicates a SECURED loan   ||   Under 'Account Name' a double-dagger (\u2021) "
                    "indicates an INACTIVE account"_s);
    doc.SetAlign(Align::Left);
    doc.SetFont(font);
    f.Epilogue();
}

} // namespace reports

/*
 * Lays out the rows of the working file as a transaction report or, when the code starts with
 * "STMT", as a statement of account. ComposeTran fills the frame's layout, runs its Prologue,
 * reads the file and walks the lines. Ordinary lines gather in a list until a totals line flushes
 * them as the body table; the totals get a ruled table of their own, and lines after them are
 * drawn last. Hiding escrow must remove the same column from the format, the headings, the
 * alignments and each line, or the cells shift against their headings.
 */
#include "corvane/reports/TranLayout.h"

#include "corvane/preview/ReportFrame.h"
#include "corvane/records/OpenBook.h"
#include "corvane/reports/LayoutTables.h"
#include "corvane/reports/TranReport.h"
#include "corvane/settings/Prefs.h"

namespace reports {

using namespace Qt::StringLiterals;
using CrvnBas::Prefs;
using print::Align;

namespace {

// Counted from zero: "Escrow Payment" among the ten headings, and the same position in the
// alignments and in each line read.
constexpr int kEscrowField = 7;
constexpr int kBasis360 = 2;

// The account block of an export: five columns of the account's values, the
// name in bold across two columns, and an empty closing row.
void ExportAccountBlock(preview::ReportFrame& f)
{
    print::Document& doc = f.Doc();
    QList<QStringList> rows = preview::StatementAccountRows(f.account, Prefs.UseLoanNumber);
    // The empty row needs five cells to match the five columns of the format below.
    rows << QStringList(5, QString());
    f.accountBoxDrawn = true;
    doc.SetTableBorder(print::TableBorder::None);
    doc.StartTable();
    doc.AddTable(TableFormatOf(u"<_1in|<_1.75in|^_2in|>_2in|>_.75in"_s), {}, rows);
    doc.SetCellBold(0, 1, true);
    doc.SetCellSpan(0, 1, 2);
    doc.SetRowRules(0, print::Rule::Thin, print::Rule::None);
    // Row 4 is the empty closing row when StatementAccountRows gives four rows, so a change in
    // that count must be matched here.
    doc.SetRowRules(4, print::Rule::None, print::Rule::Thin);
    doc.EndTable();
    f.accountBoxDrawn = false;
}

} // namespace

void ComposeTran(preview::ReportFrame& f)
{
    const bool statement = f.code.startsWith(u"STMT"_s);
    const bool hidden = f.hideEscro;
    const bool basis360 = f.account.intBasis == kBasis360;
    f.account.perDiemCaption = f.request.perDiemCaption;
    const CrvnBas::OpenBook& book = CrvnBas::Book();

    preview::FrameLayout l;
    l.orientation = print::orPortrait;
    l.marginLeft = l.marginRight = u".5in"_s;
    l.marginTop = u"1in"_s;
    l.marginBottom = u".75in"_s;
    l.sizeRule = preview::SizeRule::Always8;
    l.fallbackSize = 8;
    l.footer = statement ? preview::FooterKind::Statement : preview::FooterKind::Standard;
    l.topBlankParagraphs = 9;
    l.pageHeading = statement ? u"STATEMENT OF ACCOUNT"_s : u"LOAN TRANSACTION REPORT"_s;
    // Nine columns without escrow, ten with it. Both sets of widths add up to 7.5in, which fills
    // an 8.5in wide page between the two .5in margins, so widening one column means narrowing
    // another.
    l.columnFormat = hidden ? u"^.5625in|<2.0625in|>.5625in|>.4375in|>.75in|>.75in|>.75in|>.75in|>.875in¨"_s
                            : u"^.5625in|<1.7375in|>.56in|>.39in|>.65in|>.7in|>.7in|>.7in|>.7in|>.8in¨"_s;
    l.tableHeader = QStringList{u"Tran Date"_s,
                                u"Transaction Description"_s,
                                u"Tran Rate"_s,
                                basis360 ? u"*Days Accr"_s : u"Days Accr"_s,
                                u"Interest Accrued"_s,
                                u"Interest Payment"_s,
                                u"Late Fees/ Other Pymt"_s,
                                u"Escrow Payment"_s,
                                u"Principal Payment"_s,
                                u"Principal Balance"_s};
    QList<Align> headAlign{Align::Center, Align::Left};
    // Two alignments are given and eight are padded to the right, making ten. This runs before the
    // escrow column is removed, so kEscrowField is still a valid index in both lists.
    while (headAlign.size() < l.tableHeader.size())
        headAlign << Align::Right;
    if (hidden) {
        l.tableHeader.removeAt(kEscrowField);
        headAlign.removeAt(kEscrowField);
    }
    // "STMT;" takes indexes 0 to 4, so the first date starts at 5 and the second is the last ten
    // characters. Both dates must be ten characters long, as in mm/dd/yyyy.
    const QString heading =
        statement ? l.pageHeading + u" - "_s + f.code.mid(5, 10) + u" to "_s + f.code.right(10) : l.pageHeading;
    l.exportHeadingCells = {heading, preview::PrintedText(f.printedAt), preview::FileText(book.DataFileName),
                            u" "_s, u" "_s, u" "_s};
    l.exportHeadingFormat = u"<_3.75in|>_3.75in¨"_s;
    f.Prologue(l);
    const auto lines = ReadWorkFile(WorkFilePath(QString::fromLatin1(kTranFile)), kTranFields);
    // Without the file's lines the run ends through Fail, and neither BeginBody nor Epilogue is
    // called.
    if (!lines) {
        f.Fail();
        return;
    }
    f.BeginBody();
    print::Document& doc = f.Doc();
    if (!doc.ExportFileName().isEmpty()) {
        ExportAccountBlock(f);
        // Taken after the account block, so the saved position lies below it.
        f.savedY = doc.CurrentY();
    }
    // The tenth column needs smaller type than the layout's size of 8. The setting is written
    // along with the body font, so code that reads RptFontSize from here on sees 7.
    if (!hidden) {
        Prefs.RptFontSize = 7;
        f.BodyFontSize(7);
    }

    const print::TableFormat format = TableFormatOf(l.columnFormat);
    const QStringList blank(format.columns.size(), u" "_s);
    const bool reportBold = ReportWeightBold();
    QList<QStringList> rows;
    // Each line is a copy, because the escrow field may be taken out of it.
    for (QStringList line : *lines) {
        if (hidden)
            line.removeAt(kEscrowField);
        if (line[1] == kTranTotals) {
            // The gathered rows must be drawn before the totals. Clearing the list afterwards
            // leaves it holding just what follows them; if no totals line comes, the block after
            // the loop draws every row.
            AddBodyTable(f, format, rows, {6.75, headAlign});
            rows.clear();
            doc.Paragraph(u" "_s);
            // The totals never open a page without the column headings.
            if (NearPageTop(f, format, blank)) {
                AddHeadingsOverBlank(f, format, blank);
            } else if (!doc.ExportFileName().isEmpty() && doc.Export() == print::Document::ExportFormat::Html) {
                // An HTML export gets a one-row blank table as the gap here, unless the headings
                // were just repeated.
                doc.StartTable();
                doc.AddTable(format, {}, {blank});
                doc.EndTable();
            }
            doc.StartTable();
            doc.AddTable(format, {}, {line});
            if (!reportBold)
                doc.SetRowBold(0, false);
            doc.SetRowRules(0, print::Rule::Thin, print::Rule::Thin);
            doc.EndTable();
            continue;
        }
        // Lines with an empty date field are drawn but do not count as a step, and totals lines
        // have already left the loop body.
        if (!line[0].isEmpty())
            f.Step();
        rows << line;
    }
    // What follows the totals: the payoff line, bold, its amount across the
    // last two columns.
    if (!rows.isEmpty()) {
        doc.StartTable();
        doc.AddTable(format, {}, rows);
        for (int i = 0; i < rows.size(); ++i) {
            const bool payoff = rows[i][1].startsWith(kTranPayoff);
            doc.SetRowBold(i, payoff || reportBold);
            // The start column is worked out from the format: 8 with ten columns, 7 with nine. The
            // span therefore ends on the last column whether or not escrow is hidden.
            if (payoff)
                doc.SetCellSpan(i, int(format.columns.size()) - 2, 2);
        }
        doc.EndTable();
    }

    doc.SetTableBorder(print::TableBorder::None);
    if (basis360) {
        // The note changes weight and size, so the font is saved here and put back before
        // Epilogue. The alignment is reset separately.
        const print::FontSpec font = doc.Font();
        doc.SetAlign(Align::Center);
        doc.SetFontBold(false);
        doc.SetFontSize(8);
        doc.Paragraph(u" "_s);
        doc.Paragraph(u"* NOTE: Days Accr are 'adjusted days' based on equal 30 day months and may differ from actual "
                      "calendar days."_s);
        doc.SetAlign(Align::Left);
        doc.SetFont(font);
    }
    f.Epilogue();
}

} // namespace reports

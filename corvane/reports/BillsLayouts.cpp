/*
 * Lays out the printed-bills report and the two outstanding-bills reports on a ReportFrame. Each
 * composer reads its bills first, describes the page in a FrameLayout, hands that to Prologue and
 * only then tests whether the read worked: a failed read ends in Fail, a good one goes through
 * BeginBody, the body table, the totals and Epilogue. The frame's hideEscro flag decides whether
 * the escrow column exists, so column format, headings, rows and totals must all follow it
 * together. Totals are summed while the rows are built, which keeps them equal to what the table
 * shows.
 */
#include "corvane/reports/BillsLayouts.h"

#include "corvane/preview/ReportFrame.h"
#include "corvane/records/OpenBook.h"
#include "corvane/reports/BillsReports.h"
#include "corvane/reports/LayoutTables.h"
#include "corvane/settings/Prefs.h"
#include "platform/dao/Database.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <optional>

namespace reports {

using namespace Qt::StringLiterals;
using CrvnBas::Prefs;
using print::Align;

namespace {

using rt::Standard;

QString NumberHeading()
{
    return Prefs.UseLoanNumber ? u"Loan Number"_s : u"Acct Number"_s;
}

QString InFileText(const preview::ReportFrame& f)
{
    return u"Number of Accounts in File: %1"_s.arg(f.fileRecordCount);
}

// The open file, or nothing (the frame then reports that it cannot compose).
dao::Database* OpenData()
{
    return CrvnBas::Book().Data.db;
}

// The body's font: `size` points, kept as the report size for the preview.
void BodySize(preview::ReportFrame& f, double size)
{
    // This overwrites the shared preference, not a copy; the producers in BillsProducer.cpp hold a
    // FontSizeFor around the preview, which puts the user's own size back afterwards.
    Prefs.RptFontSize = float(size);
    f.BodyFontSize(size);
}

} // namespace

// ---- Bills printed ----------------------------------------------------------------------------

void ComposeReptBP(preview::ReportFrame& f)
{
    // Read once and used for every escrow decision below, so that the column format, headings,
    // rows and totals keep the same number of cells.
    const bool hidden = f.hideEscro;
    dao::Database* db = OpenData();
    QDate printedOn;
    // Empty means the read failed. A list without bills is still a value, and then the report goes
    // on with totals of zero.
    std::optional<QList<PrintedBill>> bills;
    if (db) {
        try {
            printedOn = BillsPrintedOn(*db);
            bills = ReadBillsPrinted(*db);
        } catch (const dao::Error&) {
            // An error in either read drops the bills, so a report with a missing print date is
            // never composed from half a result; the failure is passed on after Prologue.
            bills.reset();
        }
    }
    // With no valid print date this is empty, and the heading and the closing line simply end
    // without a date.
    const QString on = printedOn.isValid() ? rt::Format(printedOn, u"m/d/yyyy") : QString();

    preview::FrameLayout l;
    l.orientation = print::orPortrait;
    l.marginLeft = l.marginRight = u".5in"_s;
    l.marginTop = u"1in"_s;
    l.marginBottom = u".75in"_s;
    l.sizeRule = preview::SizeRule::Always8;
    l.fallbackSize = 8;
    l.topBlankParagraphs = 3;
    l.border = print::TableBorder::Grid;
    l.pageHeading = u"Bills Printed on "_s + on;
    // Both formats add up to 7.5in, the 8.5in page less two .5in margins: with escrow hidden 1 +
    // 2.25 + .6875 + 3 x .875 + .9375. A width changed here has to be taken from another column,
    // and the number of columns must match tableHeader, 7 or 8.
    l.columnFormat = hidden ? u"^1in|<2.25in|^.6875in|>.875in|>.875in|>.875in|>.9375in"_s
                            : u"^.875in|<2.0625in|^.625in|>.75in|>.75in|>.75in|>.75in|>.9375in"_s;
    l.tableHeader = QStringList{NumberHeading(),
                                u"Account Name"_s,
                                u"Due Date"_s,
                                u"Curr Int Due\r\nPrev Int Due"_s,
                                u"Curr Prin Due\r\nPrev Prin Due"_s,
                                hidden ? u"Curr Other Due\r\nPrev Other Due"_s : u"Curr Other Due\r\nPrv Other Due"_s};
    if (!hidden)
        l.tableHeader << u"Curr Escro Due\r\nPrv Escro Due"_s;
    l.tableHeader << u"Prev Lt Fee Due\r\nTotal Bill Amt"_s;
    l.exportHeadingCells = {l.pageHeading, preview::PrintedText(f.printedAt),
                            preview::FileText(CrvnBas::Book().DataFileName), InFileText(f)};
    l.exportHeadingFormat = u"<_3.75in|>_3.75in¨"_s;
    f.Prologue(l);
    // Tested only now because Prologue has to receive the layout in either case; leaving here
    // skips BeginBody and Epilogue.
    if (!bills) {
        f.Fail();
        return;
    }
    f.BeginBody();
    BodySize(f, hidden ? 8 : 7);

    const print::TableFormat format = TableFormatOf(l.columnFormat);
    Cents bInt, pInt, bPrin, pPrin, bOther, pOther, bEscr, pEscr, pFee, grand;
    QList<QStringList> rows;
    // Puts two amounts in one cell on two lines, the current one above the previous one, matching
    // the two-line headings. The last column uses it differently: late fee above, bill total
    // below.
    auto pair = [](double current, double previous) { return Standard(current) + u"\r\n"_s + Standard(previous); };
    for (const PrintedBill& b : *bills) {
        // Cells go in the order of tableHeader. The table has no check of its own here, so a cell
        // added or moved needs the same change in the headings, the column format and the totals
        // row.
        QStringList row{b.acctNum, b.acctName, b.billDate.isValid() ? rt::Format(b.billDate, u"mm/dd/yyyy") : QString(),
                        pair(b.billInt, b.prevInt), pair(b.billPrin, b.prevPrin), pair(b.billOther, b.prevOther)};
        if (!hidden)
            row << pair(b.billEscr, b.prevEscr);
        row << pair(b.prevLtFee, b.Total());
        rows << row;
        bInt.Add(b.billInt);
        pInt.Add(b.prevInt);
        bPrin.Add(b.billPrin);
        pPrin.Add(b.prevPrin);
        bOther.Add(b.billOther);
        pOther.Add(b.prevOther);
        bEscr.Add(b.billEscr);
        pEscr.Add(b.prevEscr);
        pFee.Add(b.prevLtFee);
        grand.Add(b.Total());
        // A bill without an account name is still printed and totalled; it just does not advance
        // the frame's step.
        if (!b.acctName.isEmpty())
            f.Step();
    }
    // Number and due date are centred and the name is left-aligned; the loop right-aligns whatever
    // amount columns remain, four or five depending on escrow.
    QList<Align> headAlign{Align::Center, Align::Left, Align::Center};
    while (headAlign.size() < l.tableHeader.size())
        headAlign << Align::Right;
    AddBodyTable(f, format, rows, {6.75, headAlign});

    // The grand totals, under headings of their own when they would open a page.
    print::Document& doc = f.Doc();
    // A row of empty cells, one for each column of the format, used to test for the page top and
    // to draw headings with nothing under them.
    const QStringList blank(format.columns.size(), QString());
    if (NearPageTop(f, format, blank))
        AddHeadingsOverBlank(f, format, blank);
    else
        doc.SetCurrentY(doc.CurrentY() + 35);
    // Added in both cases: the totals sit 35 below blank headings, or 70 below the last row when
    // no headings were needed.
    doc.SetCurrentY(doc.CurrentY() + 35);
    // Built like a bill row, with empty cells under number and due date, so that each sum lands
    // under its own column; the last cell holds the late fees above the grand total.
    QStringList total{QString(), u"GRAND TOTALS:"_s, QString(), pair(bInt.Value(), pInt.Value()),
                      pair(bPrin.Value(), pPrin.Value()), pair(bOther.Value(), pOther.Value())};
    if (!hidden)
        total << pair(bEscr.Value(), pEscr.Value());
    total << pair(pFee.Value(), grand.Value());
    doc.SetFontBold(true);
    doc.StartTable();
    doc.AddTable(format, {}, {total});
    doc.SetRowBold(0, true);
    doc.SetCellAlign(0, 1, Align::Left, print::VAlign::Bottom);
    doc.EndTable();
    doc.SetCurrentY(doc.CurrentY() + 35);
    // Goes back to the report's own weight, which may itself be bold, rather than simply to not
    // bold.
    doc.SetFontBold(ReportWeightBold());

    // Kept so that the 8-point closing line does not change the font Epilogue finds.
    const print::FontSpec font = doc.Font();
    doc.SetFontSize(8);
    doc.SetAlign(Align::Center);
    // The number comes from the request, not from the size of the list read above.
    doc.Paragraph(u"****  Total number of bills generated on "_s + on + u":  "_s
                  + QString::number(f.request.rowCount) + u"  ****"_s);
    doc.SetAlign(Align::Left);
    doc.SetFont(font);
    f.Epilogue();
}

// ---- Outstanding bills --------------------------------------------------------------------------

namespace {

// Serves both outstanding-bills reports. With `all` set, rows open with number, name and due date
// and bills of unknown accounts are skipped; otherwise the rows are those of the request's account
// and open with the due date alone.
void ComposeBillsOut(preview::ReportFrame& f, bool all)
{
    const bool hidden = f.hideEscro;
    const CrvnBas::OpenBook& book = CrvnBas::Book();
    dao::Database* db = OpenData();
    std::optional<QList<OutstandingBill>> bills;
    if (db) {
        try {
            bills = ReadBillsOut(*db, all, f.request.acctNum);
        } catch (const dao::Error&) {
            bills.reset();
        }
    }

    preview::FrameLayout l;
    l.orientation = print::orPortrait;
    // One account without escrow has columns of 5 x 1.08 + 1.1 = 6.5in, which fill the page
    // between 1in margins; the other three formats add up to 7.5in and need .5in margins.
    l.marginLeft = l.marginRight = !all && hidden ? u"1in"_s : u".5in"_s;
    l.marginTop = u"1in"_s;
    l.marginBottom = all ? u".75in"_s : u"1in"_s;
    l.sizeRule = all ? preview::SizeRule::Always8 : preview::SizeRule::Below8Becomes10;
    l.fallbackSize = 8;
    l.topBlankParagraphs = all ? 3 : 4;
    l.pageHeading = all ? u"Outstanding Bills"_s : u"OUTSTANDING BILLS"_s;
    if (all) {
        l.columnFormat = hidden ? u"^_1in|<_~1.6875in|^_.625in|>_.8125in|>_.875in|>_.8125in|>_.8125in|>_.875in"_s
                                : u"^_1in|<_~1.6875in|^_.625in|>_.68in|>_.7in|>_.68in|>_.68in|>_.68in|>_.7675in"_s;
        l.tableHeader = QStringList{NumberHeading(),        u"Account Name"_s,   u"Due Date"_s,
                                    u"Billed Interest"_s,   u"Billed Principal"_s, u"Billed Other"_s,
                                    u"Billed Escrow"_s,     u"Late Fee Due"_s,   u"Total Bill Due"_s};
    } else {
        l.columnFormat = hidden ? u"^_1.08in|>_1.08in|>_1.08in|>_1.08in|>_1.08in|>_1.1in"_s
                                : u"^_1.08in|>_1.08in|>_1.08in|>_1.08in|>_1in|>_1.08in|>_1.1in"_s;
        l.tableHeader = QStringList{u"Due Date"_s,   u"Interest Due"_s, u"Principal Due"_s, u"Other Due"_s,
                                    u"Escrow Due"_s, u"Late Fee Due"_s, u"Total Due"_s};
    }
    // Position of the escrow heading counted from 0 in the full lists above. It has to be adjusted
    // if a heading is put in front of it, or the wrong column loses its title.
    const int escrowCell = all ? 6 : 4;
    if (hidden)
        l.tableHeader.removeAt(escrowCell);
    l.exportHeadingCells = {l.pageHeading, preview::PrintedText(f.printedAt)};
    if (all) {
        l.exportHeadingCells << preview::FileText(book.DataFileName) << InFileText(f);
        l.exportHeadingFormat = u"<_3.75in|>_3.75in¨"_s;
    } else {
        // Works in twips, 1440 to the inch, on a page 12240 wide. Margins of 1in give (12240 -
        // 2880) / 2 / 1440 = 3.25in for each half, margins of .5in give 3.75in; an unreadable
        // margin counts as 720, half an inch.
        const double margins = print::ParseMeasure(l.marginLeft).value_or(720) * 2;
        const QString half = QString::number((12240 - margins) / 2 / 1440.0, 'g', 6);
        l.exportHeadingFormat = u"<_"_s + half + u"in|>_"_s + half + u"in¨"_s;
    }
    f.Prologue(l);
    if (!bills) {
        f.Fail();
        return;
    }
    f.BeginBody();
    print::Document& doc = f.Doc();
    if (!all && !doc.ExportFileName().isEmpty()) {
        // The account block that the page decoration prints when previewing.
        const print::FontSpec font = doc.Font();
        doc.SetCurrentY(doc.CurrentY() + 35);
        // Sizes above 11.25 are brought down to 11 for this block only; the saved font is set
        // again after it.
        doc.SetFontSize(Prefs.RptFontSize > 11.25 ? 11 : Prefs.RptFontSize);
        QList<QStringList> block = preview::OutstandingAccountRows(f.account, Prefs.UseLoanNumber);
        block[0][0] = u"Account Name:"_s;
        block[1][0] = Prefs.UseLoanNumber ? u"Loan Number:"_s : u"Account Number:"_s;
        doc.SetTableBorder(print::TableBorder::None);
        f.accountBoxDrawn = true;
        doc.StartTable();
        // The widths add up to 6.5in or 7.5in, the same as the bill table below, so both share
        // their edges.
        doc.AddTable(TableFormatOf(hidden ? u"<1.375in|<2.125in|>1.875in|>1.125in"_s
                                          : u"<1.375in|<~2.625in|>2.375in|>1.125in"_s),
                     {}, block);
        doc.SetCellBold(0, 1, true);
        doc.EndTable();
        f.accountBoxDrawn = false;
        doc.Paragraph(doc.Export() == print::Document::ExportFormat::Html ? u" \r\n"_s : u" "_s);
        doc.SetFont(font);
    }
    // Only the list of all accounts fixes its size here, 7 points when the escrow column has to
    // fit in; the single account keeps the size the frame chose.
    if (all)
        BodySize(f, hidden ? 8 : 7);

    const print::TableFormat format = TableFormatOf(l.columnFormat);
    Cents tInt, tPrin, tOther, tEscr, tFee, tTotal;
    QList<QStringList> rows;
    for (const OutstandingBill& b : *bills) {
        // Comes before the skip below, so a skipped bill advances the step as well.
        if (!b.acctNum.isEmpty())
            f.Step();
        // The `continue` passes over both the row and the sums, so the totals cover just the bills
        // listed. The message appears once for each such bill, not once for each account.
        if (all && !b.found) {
            forms::Beep();
            forms::MsgBox(u"Master Customer record not found for Acct. No. "_s + b.acctNum + u".  Skipping this bill."_s,
                          forms::vbExclamation, u"Record error..."_s);
            continue;
        }
        QStringList row;
        if (all)
            row << b.acctNum << (b.active ? QString() : kInactiveMark) + b.acctName
                << (b.billDate.isValid() ? rt::Format(b.billDate, u"mm/dd/yy") : QString());
        else
            row << (b.billDate.isValid() ? rt::Format(b.billDate, u"mm/dd/yyyy") : QString());
        row << Standard(b.billInt) << Standard(b.billPrin) << Standard(b.billOther);
        if (!hidden)
            row << Standard(b.billEscr);
        row << Standard(b.ltFeeAmt) << Standard(b.Total());
        rows << row;
        tInt.Add(b.billInt);
        tPrin.Add(b.billPrin);
        tOther.Add(b.billOther);
        tEscr.Add(b.billEscr);
        tFee.Add(b.ltFeeAmt);
        tTotal.Add(b.Total());
    }
    // The single account has one leading column, the due date; the full list has three. The
    // amounts after them are right-aligned.
    QList<Align> headAlign{Align::Center};
    if (all)
        headAlign << Align::Left << Align::Center;
    while (headAlign.size() < l.tableHeader.size())
        headAlign << Align::Right;
    AddBodyTable(f, format, rows, {all ? 6.75 : 8.0, headAlign});

    if (all)
        doc.SetCurrentY(doc.CurrentY() + 35);
    // The leading cells match those of the rows, three or one, so that the sums stand under their
    // columns.
    QStringList total = all ? QStringList{QString(), u"TOTALS:"_s, QString()} : QStringList{u"TOTALS:"_s};
    total << Standard(tInt.Value()) << Standard(tPrin.Value()) << Standard(tOther.Value());
    if (!hidden)
        total << Standard(tEscr.Value());
    total << Standard(tFee.Value()) << Standard(tTotal.Value());
    doc.SetFontBold(true);
    doc.SetTableBorder(print::TableBorder::TopBottom);
    doc.StartTable();
    doc.AddTable(format, {}, {total});
    doc.SetRowBold(0, true);
    doc.EndTable();
    doc.SetTableBorder(print::TableBorder::None);
    doc.SetFontBold(ReportWeightBold());

    // Explains the mark put before inactive names, which only the list of all accounts prints.
    if (all) {
        doc.SetAlign(Align::Center);
        doc.Paragraph(u"\r\nLEGEND:  Under 'Account Name' a double-dagger (\u2021) indicates an INACTIVE account"_s);
        doc.SetAlign(Align::Left);
    }
    f.Epilogue();
}

} // namespace

void ComposeBOutAll(preview::ReportFrame& f)
{
    ComposeBillsOut(f, true);
}

void ComposeBOutCust(preview::ReportFrame& f)
{
    ComposeBillsOut(f, false);
}

} // namespace reports

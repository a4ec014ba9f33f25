/*
 * Composes four small reports into the shared frame: account notes, base-rate history, escrow
 * activity and a payment receipt. Each composer fills a FrameLayout, hands it to Prologue and only
 * then writes, so the font and margins it reads from the document are those of the report. Notes
 * and rates come from a data control of an open window, and the composer calls Fail and returns
 * before any body output when that control yields no rows source. The escrow activity and the
 * receipt take their data from the request and need no window. The helpers at the top turn missing
 * columns, unparsed formats and odd dates into printable values, so the composers do not test for
 * them.
 */
#include "corvane/preview/SmallLayouts.h"

#include "corvane/app/Trace.h"
#include "corvane/preview/ReportFrame.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/Records.h"
#include "corvane/settings/Prefs.h"
#include "platform/dao/DataControl.h"
#include "platform/dao/Recordset.h"
#include "platform/print/TableFormat.h"
#include "platform/runtime/Cents.h"
#include "platform/runtime/Runtime.h"

#include <QApplication>
#include <QWidget>
#include <cmath>
#include <optional>

namespace preview {

using namespace Qt::StringLiterals;
using CrvnBas::Prefs;

namespace {

// A text that does not parse gives a default-built format rather than an error, so a typing slip
// in a format literal shows up only in the printed table.
print::TableFormat Format(const QString& text)
{
    return print::ParseTableFormat(text).value_or(print::TableFormat{});
}

// The data control `control` of the open window `window` whose rows a layout
// prints, or nullptr. They are found by name: the windows belong to the
// subsystems above the preview.
dao::DataControl* OpenWindowRows(const QString& window, const QString& control)
{
    // The names must match the object names set by the owning windows exactly. The search ends at
    // the first top-level window of that name, even when it holds no such control, and the result
    // is then nullptr.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == window)
            return w->findChild<dao::DataControl*>(control);
    return nullptr;
}

// A row shorter than expected, including the empty row of a request without a link, gives an empty
// text instead of an index out of range.
QString Text(const QVariantList& rec, int col)
{
    return col < rec.size() ? rec[col].toString().trimmed() : QString();
}

// The number and name of the account the request is of, trimmed.
QString AcctNumOf(const ReportFrame& f)
{
    return f.request.acctNum.trimmed();
}
QString AcctNameOf(const ReportFrame& f)
{
    return f.request.acctName.trimmed();
}

// A value read from a date column or typed as a date, as "mm/dd/yyyy";
// a text that is no date stays as it is.
QString DateCell(const QVariant& v)
{
    // Real date values skip the text route below, so their output does not depend on how a variant
    // turns a date into text.
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return rt::Format(v.toDate(), u"mm/dd/yyyy");
    const QString t = v.toString().trimmed();
    if (const auto d = rt::ParseDate(t))
        return rt::Format(*d, u"mm/dd/yyyy");
    return t;
}

// The rows a window's data control shows, read through a recordset of our
// own so the window's current row stays where it is; nullopt when the window
// is not open or shows nothing.
std::optional<dao::Recordset> WindowRows(dao::DataControl* dc)
{
    // Both a missing control and an empty source must stop here, since the next statement
    // dereferences the control and runs its source as a query.
    if (dc == nullptr || dc->RecordSource().isEmpty())
        return std::nullopt;
    // Runs the control's query again with the same bound values, so the report has the window's
    // selection and order.
    return dc->GetDatabase().OpenRecordset(dc->RecordSource(), dc->RecordSourceValues());
}

// The comparison is exact: any setting other than "Bold" counts as not bold.
bool ReportBold()
{
    return Prefs.RptFontWeight == u"Bold"_s;
}

} // namespace

// ---- Notes ------------------------------------------------------------------------------

void ComposeNotes(ReportFrame& f)
{
    CrvnBas::TraceGuard trace("PrntPrevu!Sub ComposeNotes");
    FrameLayout l;
    l.orientation = print::orPortrait;
    // With 0.75 inch on each side, the 1 inch and 6 inch columns below fill the 7 inches left on
    // paper 8.5 inches wide.
    l.marginLeft = l.marginRight = u".75in"_s;
    l.firstPageMarginAtStart = true;
    l.sizeRule = SizeRule::Below8Becomes10;
    l.topBlankParagraphs = 3;
    // Must be set before the export cells below, which copy it as their first cell.
    l.pageHeading = u"Notes for #"_s + AcctNumOf(f) + u" - "_s + AcctNameOf(f);
    l.columnFormat = u"^1in|<6in¨"_s;
    l.tableHeader = QStringList{u"Date"_s, u"Note/Reminder/Comment"_s};
    l.exportHeadingCells = QStringList{l.pageHeading, PrintedText(f.printedAt)};
    l.exportHeadingFormat = u"<_3.5in|>_3.5in¨"_s;
    f.Prologue(l);
    // The window has to be open still while the report is composed, because its control supplies
    // both the database and the query.
    std::optional<dao::Recordset> source = WindowRows(OpenWindowRows(u"frmNotes"_s, u"dcNotes"_s));
    if (!source) {
        f.Fail();
        return;
    }
    f.BeginBody();
    dao::Recordset& rs = *source;
    // The positions are looked up once, before the loop, and hold for every row of the recordset.
    const int date = rs.FieldIndex(u"Date"_s), memo = rs.FieldIndex(u"Memo"_s);
    QList<QStringList> rows;
    for (; !rs.EOF_(); rs.MoveNext()) {
        const QString dateText = DateCell(rs.Value(date));
        rows << QStringList{dateText, rs.Value(memo).toString().trimmed()};
        // A note without a date is still printed but does not advance the progress.
        if (!dateText.isEmpty())
            f.Step();
    }
    // With no notes the table is left out altogether, so its column headings do not appear either.
    if (!rows.isEmpty())
        f.AddTable(rows);
}

// ---- Base-rate history ------------------------------------------------------------------

void ComposeBasRateHist(ReportFrame& f)
{
    CrvnBas::TraceGuard trace("PrntPrevu!Sub ComposeBasRateHist");
    FrameLayout l;
    l.orientation = -1; // the dispatch's portrait
    l.sizeRule = SizeRule::Below10Becomes10;
    // The narrow table, twice 1.5 inches, runs down one page column and on into the second.
    l.columns = 2;
    l.border = print::TableBorder::Grid;
    l.pageHeading = u"Base Rate History"_s;
    l.columnFormat = u"^_1.5in|>_1.5in¨"_s;
    l.tableHeader = QStringList{u"Eff. Date"_s, u"Base Rate"_s};
    // Four cells for a format of two columns make two heading rows: the title beside a blank, then
    // the print time beside the file name.
    l.exportHeadingCells =
        QStringList{l.pageHeading, u" "_s, PrintedText(f.printedAt), FileText(CrvnBas::Book().DataFileName)};
    l.exportHeadingFormat = u"<_3.5in|>_3.5in¨"_s;
    f.Prologue(l);
    std::optional<dao::Recordset> source = WindowRows(OpenWindowRows(u"frmFltRate"_s, u"dcFltRate2"_s));
    if (!source) {
        f.Fail();
        return;
    }
    f.BeginBody();
    dao::Recordset& rs = *source;
    const int eff = rs.FieldIndex(u"EffDate"_s), rate = rs.FieldIndex(u"IndxRate"_s);
    QList<QStringList> rows;
    for (; !rs.EOF_(); rs.MoveNext()) {
        rows << QStringList{DateCell(rs.Value(eff)), rt::Format(rs.Value(rate).toDouble(), u"#0.0000")};
        f.Step();
    }
    if (!rows.isEmpty()) {
        // The table is built on the document directly instead of through the frame's AddTable,
        // because its rows must be visited between StartTable and EndTable to set their weight.
        print::Document& doc = f.Doc();
        doc.StartTable();
        doc.AddTable(Format(f.columnFormat), f.tableHeader, rows, f.headerShade);
        // In a bold report font the headings need no weight of their own, so the rows are left
        // alone. Otherwise each row is set explicitly, headings to bold and data rows to regular.
        if (!ReportBold()) {
            // The heading row is found again on every page column by its texts.
            for (int r = 0; r < doc.TableRows(); ++r) {
                const bool heading =
                    doc.CellText(r, 0) == u"Eff. Date"_s || doc.CellText(r, 1) == u"Base Rate"_s;
                doc.SetRowBold(r, heading);
            }
        }
        doc.EndTable();
    }
    // Ends the progress at its full value even when there were no rows and so no steps.
    f.SetPercent(100);
}

// ---- Escrow activity ----------------------------------------------------------------------

void ComposeEscro(ReportFrame& f)
{
    CrvnBas::TraceGuard trace("PrntPrevu!Sub ComposeEscro");
    f.hideEscro = false; // the box is unticked and disabled: nothing to hide here
    FrameLayout l;
    l.orientation = print::orPortrait;
    l.marginBottom = u".75in"_s;
    l.firstPageMarginAtStart = true;
    l.sizeRule = SizeRule::Below8Becomes10;
    l.fallbackSize = 8;
    l.topBlankParagraphs = 5;
    l.pageHeading = u"ESCROW ACCOUNT ACTIVITY REPORT"_s;
    l.columnFormat = u"^_1in|>_1.125in|>_1.125in|<_2in|>_1.25in¨"_s;
    l.tableHeader =
        QStringList{u"Date"_s, u"Payment to\r\nEscrow Account"_s, u"Payment from\r\nEscrow Account"_s,
                    u"Description"_s, u"Escrow Account Balance"_s};
    l.headerSize = 6.75;
    // A code ending in 1, such as "ESCRO1", names the date range of the request; any other code
    // reads "(All Activity)".
    const QString period = f.code.endsWith(u'1') ? f.request.activityFrom + u" to "_s + f.request.activityTo
                                                 : u"(All Activity)"_s;
    // Six cells in two columns give three rows; the last pair is blank and leaves space before the
    // table.
    l.exportHeadingCells = QStringList{l.pageHeading,
                                       AcctNameOf(f) + u" - #"_s + AcctNumOf(f),
                                       period,
                                       PrintedText(f.printedAt),
                                       u" "_s,
                                       u" "_s};
    l.exportHeadingFormat = u"<_3.25in|>_3.25in¨"_s;
    f.Prologue(l);
    f.BeginBody();
    print::Document& doc = f.Doc();
    QList<QStringList> rows;
    const QStringList& entries = f.request.listEntries;
    // The bound is inclusive because entry 0 is the starting balance: a row count of 3 prints
    // entries 0 to 3, four rows. The second test guards against a list shorter than the count.
    for (int i = 0; i <= f.request.rowCount && i < entries.size(); ++i) {
        // Four fields cut at the first four tabs; the rest is the balance.
        QStringList cells = entries[i].split(u'\t');
        // Short entries are padded with empty cells, so the fixed indexes 0 to 3 below always
        // exist.
        while (cells.size() < 5)
            cells << QString();
        // An entry with six fields a to f keeps a to d in their own cells, and the last cell
        // receives e and f with the tab between them, so no text is dropped.
        const QString rest = cells.mid(4).join(u'\t');
        rows << QStringList{cells[0], cells[1], cells[2], cells[3], rest};
        f.Step();
    }
    if (!rows.isEmpty()) {
        f.AddTable(rows);
    }
    // A line at a page position is drawn only when there is no export file; an export gets a blank
    // paragraph as the separator instead.
    if (doc.ExportFileName().isEmpty()) {
        doc.SetCurrentY(doc.CurrentY() + 70);
        // 9360 twips are 6.5 inches, the sum of the five column widths, so the line ends flush
        // with the table. Change the two together.
        doc.DrawLine(doc.MarginLeft(), doc.CurrentY(), doc.MarginLeft() + 9360, doc.CurrentY());
        doc.SetCurrentY(doc.CurrentY() + 70);
    } else {
        doc.Paragraph(u" \r\n"_s);
    }
    // Kept so that the smaller, regular type of the note does not carry over into whatever is
    // written next.
    const print::FontSpec font = doc.Font();
    doc.SetAlign(print::Align::Center);
    doc.SetFontBold(false);
    doc.SetFontSize(8);
    doc.Paragraph(
        u"NOTE: The 'Payment to' & 'Payment from' columns include any applicable credits/debits for this "
        "account"_s);
    doc.SetFont(font);
    doc.SetAlign(print::Align::Left);
}

// ---- Payment receipt --------------------------------------------------------------------

QString ReceiptLenderLine(const QString& name, const QString& addr1, const QString& addr2,
                          const QString& addr3)
{
    if (name.trimmed().isEmpty())
        return QString();
    QString line = name.trimmed();
    for (const QString& part : {addr1, addr2, addr3})
        if (!part.trimmed().isEmpty())
            line += u", "_s + part.trimmed();
    return line;
}

// The middle column holds the parts of the payment and the last column the principal. With an old
// balance of 1000, interest 50 and principal 250, the middle column adds up to 300, while the last
// reads 1000, -250 and 750. Only the principal part changes the balance.
QList<QStringList> ReceiptRows(const ReceiptValues& v)
{
    // An amount that is null, or absent from the transaction row, counts as zero and still prints
    // as an amount.
    auto num = [](const QVariant& x) { return x.isNull() ? 0.0 : x.toDouble(); };
    auto cur = [](double x) { return rt::Format(x, u"Currency"); };
    const QString dashes(18, u'-');
    const double prin = num(v.prinPymt);
    // Summed in cents: the total equals the amounts printed above it.
    rt::Cents sum;
    for (const QVariant& x : {v.intPymt, v.prinPymt, v.ltFeePymt, v.otherPymt, v.escroPmt})
        sum.Add(num(x));
    const double total = sum.Value();
    // A variant that does not convert to a date by itself is tried again as typed text; when that
    // fails too, the date cell stays empty.
    QDate date = v.tranDate.toDate();
    if (!date.isValid())
        date = rt::ParseDate(v.tranDate.toString()).value_or(QDate());
    return {
        {u"Principal Balance before this payment:"_s, QString(), cur(num(v.oldPrin))},
        {u" "_s, u" "_s, u" "_s},
        {u"Payment received/effective date:"_s,
         date.isValid() ? rt::Format(date, u"mmmm d, yyyy") : QString(), u" "_s},
        {u"    Applied to interest due:"_s, cur(num(v.intPymt)), u" "_s},
        {u"    Applied to principal due:"_s, rt::Standard(prin), rt::Standard(-prin)},
        {u"    Applied to late fee(s) due:"_s, rt::Standard(num(v.ltFeePymt)), u" "_s},
        {u"    Applied to other due:"_s, rt::Standard(num(v.otherPymt)), u" "_s},
        {u"    Applied to escrow account:"_s, rt::Standard(num(v.escroPmt)), u" "_s},
        {u" "_s, dashes, u" "_s},
        {u"    Total Amount Paid:"_s, cur(total), u" "_s},
        {u" "_s, u" "_s, dashes},
        {u"Principal Balance after this payment:"_s, QString(), cur(rt::RoundCents(num(v.oldPrin) - prin))},
    };
}

// Composes from the request alone and never calls Fail: without a link the transaction row is
// empty, and the receipt prints with a blank account number and date and zero amounts. The title,
// rules and tables are written straight to the document.
void ComposePymtRecpt(ReportFrame& f)
{
    CrvnBas::TraceGuard trace("PrntPrevu!Sub ComposePymtRecpt");
    namespace T = CrvnBas::col::LNTRAN;
    const QVariantList tran = f.request.link ? f.request.link->Row() : QVariantList();
    auto at = [&](int c) { return c < tran.size() ? tran[c] : QVariant(); };
    FrameLayout l;
    l.orientation = print::orPortrait;
    l.sizeRule = SizeRule::Below10Becomes10;
    l.footer = FooterKind::Empty;
    l.headerShade = false;
    f.Prologue(l);
    const QString lender =
        ReceiptLenderLine(Prefs.LenderName, Prefs.LenderAddr1, Prefs.LenderAddr2, Prefs.LenderAddr3);
    print::Document& doc = f.Doc();
    // Read after Prologue, which settles the report font. All sizes below derive from it, and it
    // is put back at the end.
    const print::FontSpec font = doc.Font();
    const print::Twips left = doc.MarginLeft();
    // Reads the vertical position at each call, so the same lambda draws every rule at the point
    // reached. Its 6.5 inches match the widths of both tables.
    auto rule = [&] { doc.DrawLine(left, doc.CurrentY(), left + 9360, doc.CurrentY()); };

    // The title is two points larger and bold, for example 12 when the report font is 10.
    doc.SetFont({font.name, font.size + 2, true, false});
    doc.SetAlign(print::Align::Center);
    doc.Paragraph(u"PAYMENT RECEIPT"_s);
    doc.SetFont({font.name, font.size, ReportBold(), false});
    doc.SetAlign(print::Align::Left);
    doc.Paragraph(u"\r\n"_s);
    rule();
    doc.StartTable();
    // The widths 2880, 360 and 6120 twips add up to the 9360 of the rule. The empty header list
    // gives a table without a heading row.
    doc.AddTable(
        Format(u"<_2880|<_360|>_6120¨"_s), {},
        {{(Prefs.UseLoanNumber ? u"Loan Number"_s : u"Account Number"_s) + u':', QString(),
          Text(tran, T::AcctNum)},
         {u"Account Name:"_s, QString(), AcctNameOf(f)}});
    doc.EndTable();
    rule();
    doc.Paragraph(u" "_s);
    doc.StartTable();
    // The values are matched to ReceiptValues by position. All are variants, so a swapped pair
    // would compile and print amounts against the wrong labels.
    doc.AddTable(Format(u"<_3.5in|>_1.5in|>_1.5in¨"_s), {},
                 ReceiptRows({at(T::TranDate), at(T::IntPymt), at(T::PrinPymt), at(T::LtFeePymt),
                              at(T::OtherPymt), at(T::EscroPmt), at(T::OldPrin)}));
    doc.EndTable();
    doc.Paragraph(u" "_s);
    doc.SetAlign(print::Align::Center);
    doc.SetFont({font.name, font.size, true, true});
    doc.Paragraph(u"T h a n k    y o u    f o r    y o u r    p a y m e n t !"_s);
    // Only the italics end here; the bold set for the thank-you line stays on for the lender line.
    doc.SetFontItalic(false);
    doc.Paragraph(u" "_s);
    doc.SetCurrentY(doc.CurrentY() + 35);
    rule();
    doc.SetCurrentY(doc.CurrentY() + 35);
    // Makes the lender line two points smaller, 8 for a report font of 10, and never takes a size
    // already below 10 down further.
    if (doc.Font().size >= 10)
        doc.SetFontSize(doc.Font().size - 2);
    doc.Paragraph(lender);
    doc.SetFont(font);
    doc.SetAlign(print::Align::Left);
    // The receipt makes no row steps, so this is its one progress report.
    f.SetPercent(100);
}

} // namespace preview

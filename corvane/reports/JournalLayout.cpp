/*
 * Lays out the posting journal from its work file. The frame first gets the page setup, headings
 * and column widths; then the file's rows are gathered until a totals row comes, which closes them
 * as one table and is printed in a table of its own. When escrow is hidden, the format, the
 * headings and the rows must lose the same column, or the cells would no longer stand under their
 * headings. If the work file cannot be read, the frame is marked as failed and the epilogue is
 * left out.
 */
#include "corvane/reports/JournalLayout.h"

#include "corvane/app/Trace.h"
#include "corvane/preview/ReportFrame.h"
#include "corvane/records/OpenBook.h"
#include "corvane/reports/LayoutTables.h"
#include "corvane/reports/PostingJournal.h"
#include "corvane/settings/Prefs.h"
#include "platform/print/TableFormat.h"
#include "platform/runtime/Runtime.h"

namespace reports {

using namespace Qt::StringLiterals;
using CrvnBas::Prefs;
using print::Align;

namespace {

// Positions count from 0 in the twelve cells of a row. Escrow is the last, so taking it out does
// not move the rate or the description.
constexpr int kEscrowField = 11;
constexpr int kRateField = 4;
constexpr int kDescrField = 3;

} // namespace

void ComposePost(preview::ReportFrame& f)
{
    CrvnBas::TraceGuard trace("PrntPrevu!Sub ComposePost");
    const bool hidden = f.hideEscro;
    // The two letters after PC or PA choose the heading: PAED gives the transaction journal, PADY
    // the posting journal.
    const bool effective = f.code.mid(2, 2) == u"ED"_s;
    preview::FrameLayout l;
    l.orientation = print::orLandscape;
    l.marginLeft = l.marginRight = u".625in"_s;
    l.marginTop = l.marginBottom = u".75in"_s;
    l.sizeRule = preview::SizeRule::Always8;
    l.fallbackSize = 8;
    l.topBlankParagraphs = 3;
    l.pageHeading = effective ? u"TRANSACTION JOURNAL"_s : u"POSTING JOURNAL"_s;
    // Both sets of widths add up to 9.75 inches, as do the two halves of the export heading: the
    // hidden escrow column's room is shared out among others. A changed width needs a balancing
    // change in the same set.
    l.columnFormat = hidden ? u"^.5625in|^.5625in|^1in|<2.25in|>.6125in|>.4375in|>.825in|>.875in|>.875in|>_.875in|"
                              ">.875in"_s
                            : u"^.5625in|^.5625in|^1in|<2in|>.6125in|>.4375in|>.70in|>.75in|>.875in|>.625in|"
                              ">.8125in|>.8125in"_s;
    l.tableHeader = QStringList{u"Post Date"_s,        u"Eff. Date"_s,
                                Prefs.UseLoanNumber ? u"Loan Number"_s : u"Acct Number"_s,
                                u"Transaction Description"_s,
                                u"Tran Rate"_s,        u"Days Accr"_s,
                                u"Interest Accrued"_s, u"Interest Payment"_s,
                                u"Principal Payment"_s, u"Late Fee Payment"_s,
                                u"Other Payment"_s,    u"Escrow Payment"_s};
    if (hidden)
        l.tableHeader.removeAt(kEscrowField);
    const CrvnBas::OpenBook& book = CrvnBas::Book();
    l.exportHeadingCells = {l.pageHeading, preview::PrintedText(f.printedAt),
                            preview::FileText(book.DataFileName),
                            f.code.startsWith(u"PC"_s)
                                ? u"For account: "_s + f.request.acctNum.trimmed() + u" - "_s + f.request.acctName.trimmed()
                                : u"For : ALL ACCOUNTS"_s};
    l.exportHeadingFormat = u"<_4.875in|>_4.875in¨"_s;
    f.firstPageMargin = 0.75;
    f.Prologue(l);
    const auto lines = ReadWorkFile(WorkFilePath(QString::fromLatin1(kJournalFile)), kJournalFields);
    if (!lines) {
        f.Fail();
        return;
    }
    f.BeginBody();

    const print::TableFormat format = TableFormatOf(l.columnFormat);
    QList<QStringList> rows;
    bool floating = false;
    for (QStringList line : *lines) {
        // One rate with a leading asterisk anywhere in the file is enough to bring the legend at
        // the end.
        if (line[kRateField].startsWith(u'*'))
            floating = true;
        if (hidden)
            line.removeAt(kEscrowField);
        // The rows gathered so far must be printed before their total, and the list emptied so the
        // next group starts a new table. Two totals in a row are harmless, as AddBodyTable adds
        // nothing for an empty list.
        if (line[kDescrField].startsWith(kJournalTotals)) {
            AddBodyTable(f, format, rows, {});
            rows.clear();
            f.Doc().Paragraph(u" "_s);
            AddTotalsTable(f, format, line, false);
            continue;
        }
        // A row with an empty first cell is printed but does not advance the progress.
        if (!line[0].isEmpty())
            f.Step();
        rows << line;
    }
    // Prints rows that follow the last total, or the whole body when the file has no total.
    AddBodyTable(f, format, rows, {});

    print::Document& doc = f.Doc();
    doc.SetTableBorder(print::TableBorder::None);
    if (!doc.ExportFileName().isEmpty())
        doc.Paragraph(u" \r\n"_s);
    if (floating) {
        doc.SetAlign(Align::Center);
        // A base rate text of 5.25 prints as "current Base Rate = 5.25%"; a text worth zero prints
        // the other wording.
        doc.Paragraph(u"LEGEND:  Under 'Tran Rate' an asterisk (*) indicates a Floating Rate ... "_s
                      + (rt::Val(Prefs.BaseRateText) > 0 ? u"current Base Rate = "_s + Prefs.BaseRateText + u'%'
                                                         : u"NO Base Rate is currently set!"_s));
        doc.SetAlign(Align::Left);
    }
    f.Epilogue();
}

} // namespace reports

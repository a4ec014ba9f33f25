#pragma once
// The one way a report producer hands a report to the preview window and
// learns what became of it. A producer gathers its rows (working file in the
// data folder, or a data control or list the composer reads while the preview
// is open), fills a ReportRequest and calls ShowReport; the call returns when
// the user has closed the preview (or the preview could not compose), with the
// ReportResult. Nothing travels through hidden labels, Tags or the clipboard.
//
//   preview::ReportRequest req;
//   req.code = "LISTNUM";            // the report code (or a bills print file name)
//   req.rowCount = accounts;         // base of the progress steps, "Number of Accounts"
//   req.variant = "LISTNUM";         // the variant some composers choose by
//   const preview::ReportResult r = preview::ShowReport(req, mainWindow);
//   if (r.printed) ...               // at least one page reached the printer

#include "corvane/records/Records.h"

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace preview {

struct ReportRequest
{
    // The report code: "TRIALNAM", "LISTFNUM", "PCYR;01/01/2026;12/31/2026",
    // "INTYNAM;2026", "ESCRO1", ...; for bills and notices the name of the
    // bills print file in the data folder ("~pbBOOK.tmp", "~ltfee.tmp", ...).
    QString code;
    // Rows, accounts or bills the report holds; 0 when not known.
    int rowCount = 0;
    // True when the report's escrow amounts total zero or less, so the preview
    // may offer to hide the escrow column (reports that have one).
    bool hideEscroOffered = false;
    // The report variant the composers of the account listings and the
    // interest report choose by: the code or its family ("INTYNAM", "ESCRO",
    // "PCYR", "STMT", "BILLP").
    QString variant;
    // Customized reports: the readable selection criteria, printed after
    // "Records Selection Criteria used:  ", and the chosen sort entry
    // ("Servicing Branch", "Account Name" ...) the headings name.
    QString customCriteria;
    QString customSort;
    // A title chosen by the producer (the past-due report's "Past Due
    // Accounts (Aged)"); empty for the others.
    QString title;
    // The escrow activity report's date range ("mm/dd/yyyy"), shown under
    // its heading when the code ends in "1".
    QString activityFrom, activityTo;
    // The escrow activity report's list entries as the escrow window lists
    // them: date, payment to, payment from, description and balance,
    // separated by tabs; the first is the starting balance.
    QStringList listEntries;
    // The transaction report and statement: the main window's per-diem
    // caption ("—[ Interest PerDiem = $1.23 ]—") their account block quotes.
    QString perDiemCaption;
    // The reports of the account shown (its posting journal, its outstanding
    // bills, its notes, its escrow activity, a payment receipt): its number
    // and name as the account list shows them.
    QString acctNum, acctName;
    // The account shown, as the session holds it: the account box of the
    // statements, the transaction report and its outstanding bills. None: the
    // box stays empty.
    std::optional<CrvnBas::Account> account;
    // The payment receipt's transaction: the link the transaction tab shows.
    std::optional<CrvnBas::Link> link;
};

struct ReportResult
{
    // At least one page went to the printer without an error.
    bool printed = false;
    // Why the report could not be shown ("Unable to locate temporary report
    // file.", a printer that cannot be reached); empty when it was shown.
    QString error;
};

// Shows the preview window modally over `owner` for `request` and returns
// when it is closed. The wait window, when the producer shows one, is closed
// by the preview once the report is composed and left to the producer when
// composing failed.
ReportResult ShowReport(const ReportRequest& request, QWidget* owner = nullptr);

} // namespace preview

#pragma once
// The past-due report's data: which billed accounts owe money whose oldest
// unpaid due date lies before today, aged into buckets or grouped by branch
// or officer, written into the working file "~pdue.tmp". The writer shows
// nothing: what went wrong comes back in the result, errors of the data
// file as dao::Error, of the working file as std::runtime_error. The Reports
// menu's PastDueInit wraps it with the run guard, the messages and the
// preview.

#include "corvane/reports/AccountReports.h"

#include <QDate>
#include <QStringList>
#include <QVariantList>

namespace reports {

inline constexpr const char* kPastDueFile = "~pdue.tmp";
inline constexpr int kPastDueFields = 12;

// Report types: 0 by age, 1 by name, 2 by number, 3 by branch, 4 by
// officer, 99 customized (sorted and grouped as its sort choice says).
inline constexpr int kPastDueCustom = 99;

// The aging bucket of a loan `daysLate` days late: 1 for 90 days and more,
// 2 for 60 to 89, 3 for 30 to 59, 4 for less; with its heading and its
// subtotal label.
int PastDueBucket(int daysLate);
QString PastDueBucketHeading(int bucket);
QString PastDueBucketTotals(int bucket);

// The title of the report of `type`; for a customized one by the sort
// column chosen (empty or an unknown column: by age).
QString PastDueTitle(int type, const QString& customSortColumn = QString());

// A customized report's criteria: one WHERE text over an account's LNCUST
// and BILLING rows, their columns named with the table ("[LNCUST].[Officer]
// = ? OR [BILLING].[IntDue] > ?"), empty for every account; the sort
// column of LNCUST, empty for the age of delinquency; the values bound to
// the WHERE text's "?", in order.
struct PastDueCustom
{
    QString where, sortColumn;
    QVariantList params{};
};

struct PastDueResult
{
    enum Outcome { Written, NoAccounts, NoBilling, NoPairs, NonePastDue };
    Outcome outcome = Written;
    ReportData data;        // rows: the past-due accounts
    int accounts = 0;       // accounts the account query selected
    QStringList orphans;    // billing records of a customized report whose account is not in the file
};

// Writes the report of `type` as of `today` into `path`. `custom` is read
// for type 99 only. The file is written for Written and NonePastDue.
PastDueResult WritePastDue(dao::Database& db, int type, const QDate& today, const QString& mainSortField,
                           const PastDueCustom& custom, const QString& path, const ProgressFn& progress = {});

} // namespace reports

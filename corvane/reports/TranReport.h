#pragma once
// The loan transaction report ("ALLT": every transaction of the selected
// account) and the statement of account ("STMT;from;to": the transactions
// whose effective dates fall in the period), written in posting order with
// the balances brought forward, the totals and, for the life-of-loan report
// of a loan with a balance, the payoff line, into the working file
// "~trrpt.tmp". The writer shows nothing: errors of the data file come out
// as dao::Error, of the working file as std::runtime_error. The Reports
// menu's mnuReptListTran_Click (ReportsMenu.h) wraps it with the dialog, the run guard,
// the messages and the preview.

#include "corvane/reports/AccountReports.h"

#include <QDate>
#include <optional>

namespace reports {

inline constexpr const char* kTranFile = "~trrpt.tmp";
inline constexpr int kTranFields = 10;
inline const QString kTranTotals = QStringLiteral("Total Payments/(Charges):");
inline const QString kTranPayoff = QStringLiteral("PAYOFF AS OF");

// The statement's code for a period ("mm/dd/yyyy" dates).
QString StatementCode(const QDate& from, const QDate& to);
// The period of a statement code (characters 6-15 and the last 10).
QDate StatementFrom(const QString& code);
QDate StatementTo(const QString& code);

// The warning when a statement period holds no transaction of the account.
QString NoStatementText(const QString& acctNum, const QString& code);

// The payoff line's date text and amount caption, as the main window shows them.
struct PayoffQuoteText
{
    QString date;   // "  /  /" when the box cannot be read
    QString amount; // the payoff panel's caption
};

// Writes the report of `code` for account `acctNum` into `path`. `payoff`
// is written after the totals of an "ALLT" report (the caller passes it only
// when the account's balance is above zero). `data.empty` when nothing was
// selected (then no file is written); `data.hideEscro` when every escrow
// payment is zero.
ReportData WriteTranReport(dao::Database& db, const QString& code, const QString& acctNum,
                           const std::optional<PayoffQuoteText>& payoff, const QString& path,
                           const ProgressFn& progress = {});

} // namespace reports

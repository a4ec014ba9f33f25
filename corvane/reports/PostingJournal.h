#pragma once
// The posting journal's data: the transactions posted (or taking effect) in a
// period, for the current account or every account, written with their
// totals into the working file "~postjrn.tmp". The writer shows nothing:
// errors of the data file come out as dao::Error, of the working file as
// std::runtime_error. The Reports menu's PostPrint wraps it with the run
// guard, the messages and the preview.
//
// A journal code is four letters, ";", the from-date, ";" and the to-date
// ("mm/dd/yyyy"): "PA"/"PC" all accounts or the current one, then "DY"
// today, "MO" this month, "YR" this year, "PD" posting dates or "ED"
// effective dates of a chosen period.

#include "corvane/reports/AccountReports.h"

#include <QDate>

namespace reports {

inline constexpr const char* kJournalFile = "~postjrn.tmp";
inline constexpr int kJournalFields = 12;
inline const QString kJournalTotals = QStringLiteral("**  TOTALS");

// The code for a scope ("PA"/"PC"), a kind ("DY", "MO", "YR", "PD", "ED") and
// its dates.
QString JournalCode(const QString& scope, const QString& kind, const QDate& from, const QDate& to);
// The from- and to-dates of a code (characters 6-15 and the last 10).
QDate JournalFrom(const QString& code);
QDate JournalTo(const QString& code);
// The month's and the year's codes as of `today`.
QString JournalMonthCode(bool currentOnly, const QDate& today);
QString JournalYearCode(bool currentOnly, const QDate& today);

// The warning when the selection holds no transaction.
QString NoJournalText(const QString& code, const QString& from, const QString& to);

// Writes the journal of `code` for the dates of the code into `path`;
// `acctNum` is the current account, used by "PC" codes. `data.empty` when
// no transaction was selected (then no file is written). `data.hideEscro`
// when every escrow payment is zero.
ReportData WritePostingJournal(dao::Database& db, const QString& code, const QString& acctNum, const QString& path,
                               const ProgressFn& progress = {});

} // namespace reports

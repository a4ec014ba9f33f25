#pragma once
// The account reports' data: each function reads the open file through a
// recordset of its own, writes the report's working file and says what the
// preview is to be handed. They show nothing; errors come out as dao::Error
// (the data file) or std::runtime_error (the working file). The Reports
// menu's producers (ReportsMenu.h) wrap them with the run guard,
// the messages and the preview.

#include "corvane/records/Records.h"
#include "corvane/reports/WorkFile.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

namespace dao {
class Database;
}

namespace reports {

// Working files, in the data folder.
inline constexpr const char* kTrialFile = "~trial.tmp";
inline constexpr const char* kListFile = "~list.tmp";
inline constexpr const char* kListFltFile = "~listf.tmp";
inline constexpr const char* kInfoFile = "~info.tmp";
inline constexpr const char* kIntYtdFile = "~intytd.tmp";
inline constexpr int kTrialFields = 11, kListFields = 6, kInfoFields = 14, kIntYtdFields = 8;

// Marks of account rows.
inline const QString kSecuredMark = QStringLiteral("+ ");
inline const QString kUnsecuredMark = QStringLiteral("\u2013 ");
inline const QString kInactiveMark = QStringLiteral("\u2021 ");
inline const QString kTrialTotals = QStringLiteral("****  GRAND TOTALS:");

// A customized report's selection, made from the Customize Report dialog and
// handed to its report: the WHERE text the criteria builder made from the
// user's choices (every value a bound "?" of params), the column to sort by
// and the sort entry's text, and the readable criteria.
struct CustomSelection
{
    QString where{};
    QString sortColumn{}; // a column of the report's table
    QString sortItem{};   // "Servicing Branch", "Account Number", ...
    QString criteria{};
    QVariantList params{}; // the values of where's "?", in order
};

// The order word a custom sort entry stands for: its last seven characters,
// trimmed and lower-cased; "nt name" is "name", "number" is "numb".
QString OrderWordFromSort(const QString& sortItem);

enum class Grouping { None, Branch, Officer };

// What a producer hands the preview.
struct ReportData
{
    QString code;
    int rows = 0;           // accounts or records in the report
    bool hideEscro = false; // every escrow amount of the report is zero
    bool empty = false;     // the selection held no row: nothing was written
    QString title{};          // a title of the producer's own (the past-due report's)
    QString perDiemCaption{}; // the transaction report's per-diem caption of the main window
    // A customized report's readable criteria and sort entry, for its pages.
    QString customCriteria{}, customSort{};
    // The account a report of one account is of (number and name), and its
    // values as the session holds them for the account box.
    QString acctNum{}, acctName{};
    std::optional<CrvnBas::Account> account{};
};

using ProgressFn = std::function<void(int percent)>;

// Trial balance in `order` ("name", "numb", "branch", "officer", "custom"
// with the selection `custom`; anything else is "name"). `order` is
// rewritten to the word used.
ReportData WriteTrialBalance(dao::Database& db, QString& order, const QString& path,
                             const CustomSelection& custom = {}, const ProgressFn& progress = {});
// Accounts listing, the same orders.
ReportData WriteAccountsListing(dao::Database& db, QString& order, const QString& path,
                                const CustomSelection& custom = {}, const ProgressFn& progress = {});
// Floating-rate listing ("name", "numb", "branch", "officer"); `empty` when
// the file has no floating-rate account (then no file is written).
ReportData WriteFloatingListing(dao::Database& db, QString& order, const QString& path,
                                const CustomSelection& custom = {}, const ProgressFn& progress = {});
// Billing information summary: "custom" with the selection `custom`, or any
// other word for all records in account-name order. `lateFeesOn` is the
// late-fee preference.
ReportData WriteBillingSummary(dao::Database& db, const QString& variant, bool lateFeesOn,
                               const QString& path, const CustomSelection& custom = {},
                               const ProgressFn& progress = {});
// Interest paid in the year of `yearEnd`, by "numb" or "name" (`order` is
// rewritten). At year end (`closing`) an account with interest or late fees
// paid this year is listed even when its last accrual already lies in the
// next year. `lateFeeAsInt` counts late fees paid as interest.
ReportData WriteInterestPaid(dao::Database& db, QString& order, const QDate& yearEnd, bool closing,
                             bool lateFeeAsInt, const QString& path, const ProgressFn& progress = {});

// Texts of the billing summary.
QString PaymentsPerYear(int billFreq);
QString DueDayText(int billFreq, int dueCode);

// The first `count` characters of `text`, a character outside the basic
// plane counted once and never split.
QString LeftChars(const QString& text, int count);

// A column the caller names: one of `table`'s own, spelt as the table spells
// it, else the engine's "not found" error (3265), so no text reaches a
// query unchecked.
QString CheckedColumn(dao::Database& db, const QString& table, const QString& column);

} // namespace reports

#pragma once
// The life cycle of an account: its reinstatement to active status and its
// deletion with every row it has in the data file. The rules are here, free of
// the window; the main window's procedures (Inactivation.cpp,
// AccountDelete.cpp) ask the questions and show the results.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <functional>

namespace dao {
class Database;
}

namespace accounts {

// ---- Reactivation -----------------------------------------------------------------

// ReactivateAcct's error for an account that is already active (nothing written).
inline constexpr int kAlreadyActive = -99;
// ReactivateAcct's error for a date the account cannot be reinstated on.
inline constexpr int kDateRefused = -98;

// The reinstatement link of the account `cust` (an LNCUST row): dated
// `effective`, stamped `now`, no amounts, no days and no interest accrued, the
// account's rate, floating flag and spread, and its state as predecessor. The
// account's LastUpdt then jumps to `effective`, so the inactive days accrue
// nothing.
QVariantList ReinstatementRow(const QVariantList& cust, const QDate& effective, const QDateTime& now);

// Why `effective` cannot reinstate `cust`, or an empty text when it can. A date
// before the last accrual would move the accrual date back, and the next
// accrual would charge days already accrued a second time.
QString ReactivationRefusal(const QVariantList& cust, const QDate& effective);

// ---- Deletion ---------------------------------------------------------------------

// The tables a deletion works through, by the labels its messages name them.
inline const QString kTableAccount = QStringLiteral("master Account/Customer");
inline const QString kTableTransactions = QStringLiteral("Transactions");
inline const QString kTableBilling = QStringLiteral("Billing Info");
inline const QString kTableBillsOut = QStringLiteral("Bills Outstanding");
inline const QString kTableStats = QStringLiteral("Stats");

struct DeletionResult
{
    enum Outcome { Deleted, Missing, StillThere, Failed };
    Outcome outcome = Deleted;
    // Rows deleted: transactions, billing records, outstanding bills, bill
    // history and printed bills, notes and the account row; the contact row is
    // not counted. 0 unless the deletion stands.
    int rows = 0;
    // The engine's error and the label of the table being worked on (Failed).
    long error = 0;
    QString description;
    QString table;
    // The posting year after the deletion: a file without one takes the year of
    // the new CustTabl stamp.
    int postYear = 0;
};

// Deletes the account `acct` (compared trimmed and without regard to case, so
// rows padded with blanks go too) with all its rows in LNTRAN, BILLING,
// BILLSOUT, BILLHIST, BILLPRTD, Notes and CONTACT, and stamps STATS with
// `today` for each of CustTabl, TranTabl, BillTabl and BoutTabl that lost a row;
// `postYear` is the file's posting year (0 for none), the CurrYear rule of the
// record writers applies.
//
// One database transaction: any failure, a missing account row or an account
// row still found after its deletion leaves the file as it was. `progress` is
// told the percent done after each counted deletion: the total is the
// account's transactions + outstanding bills + 2 (billing record and account);
// history, printed bills and notes are counted in `rows` but move no bar.
DeletionResult DeleteAccountRows(dao::Database& db, const QString& acct, const QDate& today, int postYear,
                                 const std::function<void(int percent)>& progress = {});

} // namespace accounts

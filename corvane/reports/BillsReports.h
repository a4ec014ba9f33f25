#pragma once
// The bills printed report (the bills of the last bill run, BILLPRTD) and the
// outstanding bills reports (BILLSOUT of the selected account or of all
// accounts). They have no working file: the producer counts the bills and
// decides the hide-escrow answer, and the layouts read the same rows through
// recordsets of their own while the preview is open. Nothing here shows
// anything; errors of the data file come out as dao::Error.

#include "corvane/reports/AccountReports.h"

#include <QDate>
#include <QString>
#include <QVariantList>

namespace dao {
class Database;
}

namespace reports {

// What a producer needs before it shows the preview.
struct BillsSummary
{
    int rows = 0;           // bills in the report
    bool hideEscro = false; // every escrow amount of every bill is zero
};

// The bills of the last bill run.
BillsSummary SummarizeBillsPrinted(dao::Database& db);
// The outstanding bills of account `acctNum` (compared trimmed and without
// regard to case), or of all accounts when `allAccounts`.
BillsSummary SummarizeBillsOut(dao::Database& db, bool allAccounts, const QString& acctNum);

// The date of the last bill run (STATS BillPrtd); invalid when none is kept.
QDate BillsPrintedOn(dao::Database& db);

// One bill of the last run as the bills printed report prints it: cells in
// the column order of the layout (escrow column included), amounts current
// over previous, and the nine amounts, rounded to cents, that make the
// bill's total.
struct PrintedBill
{
    QString acctNum, acctName;
    QDate billDate;
    double billInt = 0, billPrin = 0, billOther = 0, billEscr = 0;
    double prevInt = 0, prevPrin = 0, prevOther = 0, prevEscr = 0, prevLtFee = 0;
    double Total() const;
};
QList<PrintedBill> ReadBillsPrinted(dao::Database& db);

// One outstanding bill, with its account's name and state for the
// all-accounts list (`found` false when the account is not in the file).
struct OutstandingBill
{
    QString acctNum, acctName;
    bool found = true, active = true;
    QDate billDate;
    double billInt = 0, billPrin = 0, billOther = 0, billEscr = 0, ltFeeAmt = 0;
    double Total() const;
};
// In the order the report lists them: all accounts by account number and
// bill date, one account's bills by bill date.
QList<OutstandingBill> ReadBillsOut(dao::Database& db, bool allAccounts, const QString& acctNum);

// The texts of "nothing to report".
inline const QString kNoOldBills = QStringLiteral("There are no old Bills in file to print.");
inline const QString kNoBillsOut = QStringLiteral("There are no Outstanding Bills in file.");
QString NoBillsOutText(const QString& acctNum);

} // namespace reports

#pragma once
// The amounts of a bill: what the bill run asks for on a due date, and what a
// billing row still owes from earlier bills. Rows are record-buffer rows
// (values in the table's column order).

#include "corvane/records/Records.h"

#include <QDate>
#include <QString>
#include <QVariantList>

#include <vector>

namespace dao {
class Database;
}

namespace engine {

// What one bill asks for.
struct BillFigures
{
    double currentInt = 0;
    double currentPrin = 0;
    double currentOther = 0;
    double currentEscrow = 0;
    double newSchdBal = 0;
};

// The amounts of the bill of `billing` (a BILLING row) for the account `cust`
// (an LNCUST row) whose unpaid interest after the accrual is `unpaidInt`, due
// on `due`. Every amount is in cents and never negative; principal is at
// most the balance not yet billed (CurrBal less PrinDue).
BillFigures ComputeBill(const QVariantList& billing, const QVariantList& cust, double unpaidInt, const QDate& due,
                        bool billOtherDue);

// An amount of a bill as stored, in cents by the money rules' one rounding
// (decimal halves up): what the bills reports show and sum.
double BillAmount(const QVariant& stored);

// A bill (a BILLSOUT row) is paid only when every one of its amounts is 0:
// interest, principal, other, late fee and escrow. A total of 0 is not
// enough, since amounts of both signs could make it.
bool BillPaid(const QVariantList& bill);
bool BillPaid(const CrvnBas::Bill& bill);

// Interest, principal, other, late fees and escrow due of a billing row.
double PastDueTotal(const QVariantList& billing);
// A billing row is past due on `reference` when it owes something and its
// oldest due date plus the grace days has come.
bool IsPastDue(const QVariantList& billing, int pastDueDays, const QDate& reference);

// The billing row's dues re-summed from the account's outstanding bills (in
// cents): interest, principal, other and late fees; LastDue the oldest bill
// that still owes something, or Next Due when none does. Escrow due and the
// rest of the row are kept.
CrvnBas::BillingRow DuesFromBills(CrvnBas::BillingRow billing, const std::vector<CrvnBas::Bill>& bills);

// The description of the accrual link the bill run posts with each bill,
// dated the bill's date (the day its interest runs to).
inline const QString kBillRunDescr = QStringLiteral("UPDATE ACCR & PRINT BILL");

// What the bill run kept of the bills it made for an account: its rows
// among the last run's bills and in the bill history (each under the due
// date billed, with the bill's amounts as made; the matured loan's final bill
// named with " [M]" after the name), and the dates of its own links on or
// after a maturity.
struct BillRunRow
{
    QDate due;
    bool maturityBill = false; // named " [M]": the final bill of the maturity `due`
    CrvnBas::Cents billInt, billPrin, billOther, billEscr;
};
struct BillRunRecords
{
    std::vector<BillRunRow> rows;
    std::vector<QDate> linkDates;
};
// Whether a bill run row's name marks the final bill of a matured loan.
bool NamedMaturityBill(const QString& acctName);

// What the bill run kept of the bills it made for account `acctNum`: its
// rows among the last run's bills and in the history, and its links dated
// on or after `maturity`, as the file holds them.
BillRunRecords ReadBillRunRecords(dao::Database& db, const QString& acctNum, const QDate& maturity);

// Whether the records the run kept (none empty) say that the final bill of
// `maturity` was made: a bill recorded under the maturity named " [M]", or
// one recorded for a due date after it (a bill due past the maturity is only
// ever made as the final bill). A bill recorded as a regular bill on the
// maturity date itself was made while the maturity stood elsewhere.
bool FinalBillRecorded(const BillRunRecords& made, const QDate& maturity);

// A matured loan's final bill among its bills (by bill date), by what the
// bill run recorded (`made`). The run makes it once, for the due date that is
// the maturity, dated the day its interest runs to (on or after it), and
// records it under the maturity marked " [M]": the final bill is a bill dated
// on or after `maturity` with the recorded amounts, or (paid in part) dated
// on one of the run's links. A regular bill the run recorded on the same date
// stays beside it: the two are told apart by their amounts (a bill still
// holding a regular bill's amounts, or beside one of its date fitting only
// the regular bill's, is that regular bill). A bill the run recorded as a
// regular bill, or one it never recorded (added by hand) while it kept
// records, is never the final bill. Only where the run left no
// record of the account at all (no history kept, a book from before) is the
// final bill the bill dated on the maturity itself. end() when there is
// none, or no maturity.
std::vector<CrvnBas::Bill>::const_iterator FinalBill(const std::vector<CrvnBas::Bill>& bills,
                                                     const QDate& maturity, const BillRunRecords& made);

// The escrow the bills ask for, summed in cents.
rt::Cents EscrowOfBills(const std::vector<CrvnBas::Bill>& bills);

// The billing row after its bills were changed by hand: the dues as
// DuesFromBills gives them; escrow due the bills' escrow when `sumEscrow`,
// else 0; the scheduled balance keeps what it and the principal due held
// together before (not below 0 while any bill is left).
CrvnBas::BillingRow DuesAfterBillEdit(CrvnBas::BillingRow billing, const std::vector<CrvnBas::Bill>& bills,
                                      bool sumEscrow);

} // namespace engine

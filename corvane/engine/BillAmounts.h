#pragma once
// The amounts of a bill: what the bill run asks for on a due date, and what a
// billing row still owes from earlier bills. Rows are record-buffer rows
// (values in the table's column order).

#include "corvane/records/Records.h"

#include <QDate>
#include <QString>
#include <QVariantList>

#include <vector>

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

// What the bill run kept of what it made on or after a maturity: the dates of
// its own links, and the due dates under which it recorded its bills among
// the last run's bills and in the history. A final bill is recorded under
// the maturity, the day it fell due; any other bill under its own date.
struct BillRunRecords
{
    std::vector<QDate> linkDates;
    std::vector<QDate> billedDues;
};

// A matured loan's final bill among its bills (by bill date): the bill run
// makes it once, at its first run on or after the maturity day, for the due
// date that is the maturity, dated the day its interest runs to. It is the
// first bill dated on or after `maturity` that the run's records `made` tie
// to that due date: one dated the maturity itself, or one dated as a link
// of the run (made late) that the run did not record as due on its own later
// date; with no record of the run on or after the maturity, the first bill on
// or after it, as the run's own once-only check takes it. end() when there
// is none, or no maturity: a bill added by hand after a final bill that was
// paid, or a bill billed before the maturity was moved back, is no final bill.
std::vector<CrvnBas::Bill>::const_iterator FinalBill(const std::vector<CrvnBas::Bill>& bills,
                                                     const QDate& maturity, const BillRunRecords& made);

// The billing row after its bills were changed by hand: the dues as
// DuesFromBills gives them; escrow due the bills' escrow when `sumEscrow`,
// else 0; the scheduled balance keeps what it and the principal due held
// together before (not below 0 while any bill is left).
CrvnBas::BillingRow DuesAfterBillEdit(CrvnBas::BillingRow billing, const std::vector<CrvnBas::Bill>& bills,
                                      bool sumEscrow);

} // namespace engine

#pragma once
// Paying outstanding bills with a transaction, as the windows show it: the
// bill chooser's lines and the chosen-bills hand-over ("|0;2;3"), the sums Bill
// Post takes from the chosen lines and the split of one total payment
// (Autopost). The pass over the bills and the billing row after it are the
// engine's (BillPass.h).
// The windows read their controls, call these and show what they return; the
// renewal window uses the same chooser, hand-over and split.

#include "corvane/records/RecordBuffers.h"
#include "corvane/records/Records.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <optional>
#include <vector>

namespace dao {
class Recordset;
}

namespace transactions {

// The five components of a payment and of a bill, in the order the payment
// fields, the chooser's columns and the billing dues list them.
enum BillPart : int { PartInterest, PartPrincipal, PartLateFee, PartOther, PartEscrow, PartCount };
using BillAmounts = std::array<double, PartCount>;
// The BILLSOUT column that holds each part.
inline constexpr int kBillsOutColumn[PartCount] = {CrvnBas::col::BILLSOUT::BillInt, CrvnBas::col::BILLSOUT::BillPrin,
                                                   CrvnBas::col::BILLSOUT::LtFeeAmt, CrvnBas::col::BILLSOUT::BillOther,
                                                   CrvnBas::col::BILLSOUT::BillEscr};

// One BILLSOUT row: its due date, the amounts as stored (the late fee is
// LtFeeAmt, whatever its date) and the late-fee date (invalid when none).
struct OutstandingBill
{
    QDate billDate;
    BillAmounts due{};
    QDate lateFeeDate;
};

// The rows of a BILLSOUT recordset in its order (BillDate, then the row's id),
// read without moving it. A bill's position is its index here. Throws dao::Error.
std::vector<OutstandingBill> ReadBills(const dao::Recordset& rs);

// A late fee is owed once it is dated on or before `today`; the chooser and
// the posting count it the same way.
bool LateFeeDue(const OutstandingBill& bill, const QDate& today);
// A bill's total: its amounts, the late fee only when it is owed.
double BillTotal(const OutstandingBill& bill, const QDate& today);
// The chooser's bill of a typed bill.
OutstandingBill Outstanding(const CrvnBas::Bill& bill);

// ---- The chooser ----------------------------------------------------------------------------
// The list's header line.
QString ChooserHeader();
// One line of the list: due date, interest, principal, late fee, other,
// escrow and the bill's total, separated by tabs; the total counts the late
// fee only when it is owed.
QString ChooserLine(const OutstandingBill& bill, const QDate& today);
// The total of the bills at `positions` of `bills` (BillTotal each).
double ChosenBillsTotal(const std::vector<OutstandingBill>& bills, const std::vector<int>& positions,
                        const QDate& today);

// Each amount of the bills at `positions` of `bills` summed.
BillAmounts ChosenBillsParts(const std::vector<OutstandingBill>& bills, const std::vector<int>& positions);
// "Pymt rec'd: 4/1/24 bill" for the date of the last chosen bill; empty when it is none.
QString BillPostDescription(const QDate& billDate);

// The parts added up (the renewal's total of payments).
double Sum(const BillAmounts& a);

} // namespace transactions

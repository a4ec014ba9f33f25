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
// LtFeeAmt, whatever its date), the late-fee date (invalid when none) and
// the row's id, which names the bill to the write (0: not known).
struct OutstandingBill
{
    QDate billDate;
    BillAmounts due{};
    QDate lateFeeDate;
    long long id = 0;
};

// The rows of a BILLSOUT recordset in its order (BillDate, then the row's id),
// read without moving it. A bill's position is its index here. Throws dao::Error.
std::vector<OutstandingBill> ReadBills(const dao::Recordset& rs);

// What a payment chosen for a bill takes of it (engine::PayableOf: the late
// fee once it is owed, the escrow on an escrow account), and its total: the
// chooser, Bill Post and the posting count a bill the same way.
BillAmounts Payable(const OutstandingBill& bill, const QDate& today, bool escrowAccount);
double BillTotal(const OutstandingBill& bill, const QDate& today, bool escrowAccount);
// The chooser's bill of a typed bill.
OutstandingBill Outstanding(const CrvnBas::Bill& bill);

// ---- The chooser ----------------------------------------------------------------------------
// The list's header line.
QString ChooserHeader();
// One line of the list: due date, interest, principal, late fee, other,
// escrow (each as stored) and the bill's total (BillTotal), separated by tabs.
QString ChooserLine(const OutstandingBill& bill, const QDate& today, bool escrowAccount);

// What the bills of `bills` whose ids are `chosen` give a payment (Payable
// each, summed by part; an id of none of them counts nothing), and the total
// of those parts: the one figure the boxes are filled with and the total shows.
BillAmounts ChosenBillsParts(const std::vector<OutstandingBill>& bills, const std::vector<long long>& chosen,
                             const QDate& today, bool escrowAccount);
double ChosenBillsTotal(const std::vector<OutstandingBill>& bills, const std::vector<long long>& chosen,
                        const QDate& today, bool escrowAccount);
// "Pymt rec'd: 4/1/24 bill" for the date of the last chosen bill; empty when it is none.
QString BillPostDescription(const QDate& billDate);

// The parts added up (the renewal's total of payments).
double Sum(const BillAmounts& a);

} // namespace transactions

/*
 * Turns BILLSOUT rows or engine bills into OutstandingBill values, works out what a payment takes
 * of each, and sums or formats the result for the windows. Payable is the one step that asks the
 * engine, and BillTotal, ChooserLine and both chosen-bills functions go through it, so a line's
 * total and the chosen sums follow one rule. Nothing is kept between calls: the date and the
 * escrow flag come in each time, and must be the same for figures that are to agree.
 */
#include "corvane/transactions/BillPayment.h"

#include "corvane/records/RecordBuffers.h"
#include "corvane/engine/BillPass.h"
#include "corvane/engine/Chain.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/Cents.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace Qt::Literals::StringLiterals;

namespace transactions {

namespace {

namespace O = CrvnBas::col::BILLSOUT;

} // namespace

double Sum(const BillAmounts& a)
{
    return std::accumulate(a.begin(), a.end(), 0.0);
}

std::vector<OutstandingBill> ReadBills(const dao::Recordset& rs)
{
    std::vector<OutstandingBill> bills;
    if (!rs.IsOpen())
        return bills;
    // A negative count reserves nothing and skips the loop; cast straight to size_t, -1 would
    // become a huge size and reserve would throw.
    const long n = rs.RecordCount();
    bills.reserve(size_t(std::max(0L, n)));
    for (long i = 0; i < n; ++i) {
        OutstandingBill b;
        b.billDate = rt::DateValue(rs.PeekValue(i, O::BillDate));
        // One index serves both due and kBillsOutColumn, so that table must keep BillPart's order.
        for (int k = 0; k < PartCount; ++k)
            b.due[k] = engine::AmountValue(rs.PeekValue(i, kBillsOutColumn[k]));
        b.lateFeeDate = rt::DateValue(rs.PeekValue(i, O::LtFeeDate));
        // The id is not read here and stays 0; Outstanding is what carries it over.
        bills.push_back(b);
    }
    return bills;
}

BillAmounts Payable(const OutstandingBill& bill, const QDate& today, bool escrowAccount)
{
    CrvnBas::Bill b;
    b.billDate = bill.billDate;
    b.ltFeeDate = bill.lateFeeDate;
    b.billInt = rt::Cents::Of(bill.due[PartInterest]);
    b.billPrin = rt::Cents::Of(bill.due[PartPrincipal]);
    b.ltFeeAmt = rt::Cents::Of(bill.due[PartLateFee]);
    b.billOther = rt::Cents::Of(bill.due[PartOther]);
    b.billEscr = rt::Cents::Of(bill.due[PartEscrow]);
    // The engine's parts are in the same order as the chooser's.
    static_assert(int(engine::PartCount) == int(PartCount) && int(engine::PartEscrow) == int(PartEscrow) &&
                  int(engine::PartLateFee) == int(PartLateFee) && int(engine::PartOther) == int(PartOther));
    const engine::PartAmounts payable = engine::PayableOf(b, today, escrowAccount);
    BillAmounts parts{};
    for (int k = 0; k < PartCount; ++k)
        parts[size_t(k)] = payable[size_t(k)].Value();
    return parts;
}

double BillTotal(const OutstandingBill& bill, const QDate& today, bool escrowAccount)
{
    // Adding doubles can leave a tail, as 0.1 + 0.2 gives 0.30000000000000004; rounding brings
    // that back to 0.30.
    return rt::RoundCents(Sum(Payable(bill, today, escrowAccount)));
}

OutstandingBill Outstanding(const CrvnBas::Bill& bill)
{
    OutstandingBill o;
    o.billDate = bill.billDate;
    // Filled by position in BillPart order; a swapped pair would still compile, since all five are
    // doubles.
    o.due = {bill.billInt.Value(), bill.billPrin.Value(), bill.ltFeeAmt.Value(), bill.billOther.Value(),
             bill.billEscr.Value()};
    o.lateFeeDate = bill.ltFeeDate;
    o.id = bill.id;
    return o;
}

// ---- The chooser ------------------------------------------------------------------------------

QString ChooserHeader()
{
    return u" Due date"_s + QString(20, u' ') + u"Int Due"_s + QString(9, u' ') + u"Prin Due"_s + QString(6, u' ') +
           u"Lt Fee Due"_s + QString(8, u' ') + u"Other Due"_s + QString(4, u' ') + u"Escrow Due"_s +
           QString(9, u' ') + u"Total Bill"_s;
}

QString ChooserLine(const OutstandingBill& bill, const QDate& today, bool escrowAccount)
{
    QStringList columns{rt::Format(bill.billDate, u"mm/dd/yyyy")};
    // Same column order as ChooserHeader, which is padded with spaces while these are joined by
    // tabs, so a changed column needs both edited.
    for (int k : {PartInterest, PartPrincipal, PartLateFee, PartOther, PartEscrow})
        columns << rt::Format(bill.due[k], u"Fixed");
    columns << rt::Format(BillTotal(bill, today, escrowAccount), u"Fixed");
    return columns.join(u'\t');
}

BillAmounts ChosenBillsParts(const std::vector<OutstandingBill>& bills, const std::vector<long long>& chosen,
                             const QDate& today, bool escrowAccount)
{
    std::array<rt::Cents, PartCount> sums{};
    for (const OutstandingBill& bill : bills) {
        // Looping over the bills rather than the ids counts a listed bill once even when its id is
        // repeated: chosen {7, 7} adds bill 7 one time. With no ids chosen, the parts stay zero.
        if (std::find(chosen.begin(), chosen.end(), bill.id) == chosen.end())
            continue;
        const BillAmounts payable = Payable(bill, today, escrowAccount);
        for (int k = 0; k < PartCount; ++k)
            sums[size_t(k)] += rt::Cents::Of(payable[size_t(k)]);
    }
    BillAmounts parts{};
    for (int k = 0; k < PartCount; ++k)
        parts[size_t(k)] = sums[size_t(k)].Value();
    return parts;
}

double ChosenBillsTotal(const std::vector<OutstandingBill>& bills, const std::vector<long long>& chosen,
                        const QDate& today, bool escrowAccount)
{
    return rt::RoundCents(Sum(ChosenBillsParts(bills, chosen, today, escrowAccount)));
}

QString BillPostDescription(const QDate& billDate)
{
    if (!billDate.isValid())
        return {};
    return u"Pymt rec'd: "_s + rt::Format(billDate, u"m/d/yy") + u" bill"_s;
}

} // namespace transactions

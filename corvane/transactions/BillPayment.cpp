#include "corvane/transactions/BillPayment.h"

#include "corvane/records/RecordBuffers.h"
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
    const long n = rs.RecordCount();
    bills.reserve(size_t(std::max(0L, n)));
    for (long i = 0; i < n; ++i) {
        OutstandingBill b;
        b.billDate = rt::DateValue(rs.PeekValue(i, O::BillDate));
        for (int k = 0; k < PartCount; ++k)
            b.due[k] = engine::AmountValue(rs.PeekValue(i, kBillsOutColumn[k]));
        b.lateFeeDate = rt::DateValue(rs.PeekValue(i, O::LtFeeDate));
        bills.push_back(b);
    }
    return bills;
}

bool LateFeeDue(const OutstandingBill& bill, const QDate& today)
{
    return bill.lateFeeDate.isValid() && bill.lateFeeDate <= today;
}

double BillTotal(const OutstandingBill& bill, const QDate& today)
{
    const BillAmounts& d = bill.due;
    double total = d[PartInterest] + d[PartPrincipal] + d[PartOther] + d[PartEscrow];
    if (LateFeeDue(bill, today))
        total += d[PartLateFee];
    return rt::RoundCents(total);
}

OutstandingBill Outstanding(const CrvnBas::Bill& bill)
{
    OutstandingBill o;
    o.billDate = bill.billDate;
    o.due = {bill.billInt.Value(), bill.billPrin.Value(), bill.ltFeeAmt.Value(), bill.billOther.Value(),
             bill.billEscr.Value()};
    o.lateFeeDate = bill.ltFeeDate;
    return o;
}

// ---- The chooser ------------------------------------------------------------------------------

QString ChooserHeader()
{
    return u" Due date"_s + QString(20, u' ') + u"Int Due"_s + QString(9, u' ') + u"Prin Due"_s + QString(6, u' ') +
           u"Lt Fee Due"_s + QString(8, u' ') + u"Other Due"_s + QString(4, u' ') + u"Escrow Due"_s +
           QString(9, u' ') + u"Total Bill"_s;
}

QString ChooserLine(const OutstandingBill& bill, const QDate& today)
{
    QStringList columns{rt::Format(bill.billDate, u"mm/dd/yyyy")};
    for (int k : {PartInterest, PartPrincipal, PartLateFee, PartOther, PartEscrow})
        columns << rt::Format(bill.due[k], u"Fixed");
    columns << rt::Format(BillTotal(bill, today), u"Fixed");
    return columns.join(u'\t');
}

double ChosenBillsTotal(const std::vector<OutstandingBill>& bills, const std::vector<int>& positions,
                        const QDate& today)
{
    rt::Cents total;
    for (int p : positions)
        if (p >= 0 && size_t(p) < bills.size())
            total += rt::Cents::Of(BillTotal(bills[size_t(p)], today));
    return total.Value();
}

BillAmounts ChosenBillsParts(const std::vector<OutstandingBill>& bills, const std::vector<int>& positions)
{
    std::array<rt::Cents, PartCount> sums{};
    for (int p : positions)
        if (p >= 0 && size_t(p) < bills.size())
            for (int k = 0; k < PartCount; ++k)
                sums[size_t(k)] += rt::Cents::Of(bills[size_t(p)].due[size_t(k)]);
    BillAmounts parts{};
    for (int k = 0; k < PartCount; ++k)
        parts[size_t(k)] = sums[size_t(k)].Value();
    return parts;
}

QString BillPostDescription(const QDate& billDate)
{
    if (!billDate.isValid())
        return {};
    return u"Pymt rec'd: "_s + rt::Format(billDate, u"m/d/yy") + u" bill"_s;
}

} // namespace transactions

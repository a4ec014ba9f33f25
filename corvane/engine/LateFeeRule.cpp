/*
 * The size of a fee and the day it falls due are worked out separately, and neither half calls the
 * other. LateFee picks flat or percent mode and leaves the percent steps to LateFeeOnBase;
 * LateFeeChargeable looks at the bill's row first and then leaves the date test to PastGrace.
 */
#include "corvane/engine/LateFeeRule.h"

#include "corvane/engine/Chain.h"
#include "corvane/records/RecordBuffers.h"
#include "platform/runtime/Cents.h"
#include "platform/runtime/Runtime.h"

namespace engine {

double LateFeeOnBase(const LateFeeOptions& o, double base, FeeRounding rounding)
{
    if (base <= 0)
        return 0;
    double fee = base * o.amount / 100.0;
    if (fee < 0)
        fee = 0;
    // At 5 percent a base of 200 gives 10, which a minimum of 15 lifts to 15.
    if (o.minimumOn && fee < o.minimum)
        fee = o.minimum;
    return rounding == FeeRounding::Cents ? rt::RoundCents(fee) : fee;
}

double LateFee(const LateFeeOptions& o, double billInt, double billPrin, FeeRounding rounding)
{
    if (!o.percent)
        return rounding == FeeRounding::Cents ? rt::RoundCents(o.amount) : o.amount;
    const double base = (o.onPrin ? billPrin : 0.0) + (o.onInt ? billInt : 0.0);
    return LateFeeOnBase(o, base, rounding);
}

QDate LateFeeDate(const QDate& billDate, int pastDueDays)
{
    return billDate.isValid() ? billDate.addDays(pastDueDays) : QDate();
}

bool PastGrace(const QDate& due, int pastDueDays, const QDate& on)
{
    const QDate feeDate = LateFeeDate(due, pastDueDays);
    // A bill due on 1 March with 10 grace days is past them on 11 March itself. An invalid due
    // date gives an invalid fee date, and so no fee.
    return feeDate.isValid() && feeDate <= on;
}

bool LateFeeChargeable(const QVariantList& bill, int pastDueDays, const QDate& today)
{
    namespace O = CrvnBas::col::BILLSOUT;
    // A set late-fee date marks a bill that had its fee, also one of 0 or one
    // paid since (which leaves LtFeeAmt 0).
    if (rt::Cents::Of(AmountAt(bill, O::LtFeeAmt)) != rt::Cents() || DateValue(bill.value(O::LtFeeDate)).isValid())
        return false;
    bool owes = false;
    // Each part is tested alone, so a credit in one does not cancel another: interest 5 with
    // principal -20 still owes.
    for (int c : {O::BillInt, O::BillPrin, O::BillOther, O::BillEscr})
        owes = owes || rt::Cents::Of(AmountAt(bill, c)) > rt::Cents();
    if (!owes)
        return false;
    return PastGrace(DateValue(bill.value(O::BillDate)), pastDueDays, today);
}

} // namespace engine

#include "corvane/engine/LateFeeRule.h"

#include "platform/runtime/Runtime.h"

namespace billing {

double LateFeeOnBase(const LateFeeOptions& o, double base, FeeRounding rounding)
{
    if (base <= 0)
        return 0;
    double fee = base * o.amount / 100.0;
    if (fee < 0)
        fee = 0;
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

bool LateFeeChargeable(const QDate& billDate, double recordedFee, double fee, int pastDueDays, const QDate& today)
{
    if (recordedFee != 0 || fee <= 0 || !billDate.isValid())
        return false;
    return LateFeeDate(billDate, pastDueDays) <= today;
}

} // namespace billing

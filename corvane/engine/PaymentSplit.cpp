/*
 * A positive total is divided so that interest and principal add up to it.
 */
#include "corvane/engine/PaymentSplit.h"

namespace engine {

PaymentSplit SplitPayment(Cents total, Cents unpaidInterest, Cents accruedNow,
                          const std::function<Cents(Cents)>& accruedWith)
{
    if (total <= Cents())
        return {};
    Cents due = unpaidInterest + (accruedWith ? accruedNow : Cents());
    if (total < due)
        return {total, Cents()};
    // Total 100, unpaid 10 and accrual 5 leave 85; if accruedWith(85) is 4, interest becomes 14
    // and principal 86.
    if (accruedWith)
        due = unpaidInterest + accruedWith(total - due);
    return {due, total - due};
}

} // namespace engine

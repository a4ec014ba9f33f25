#pragma once
// One total payment split into interest and principal (Autopost): the
// interest due is paid first and the rest goes to principal.

#include "corvane/records/Records.h"

#include <functional>

namespace engine {

using CrvnBas::Cents;

struct PaymentSplit
{
    Cents interest;
    Cents principal;
};

// `unpaidInterest` is the interest accrued and unpaid before the payment.
// With `accruedWith` (the interest the payment's link accrues for a given
// principal paid; null when the current accrual is not to be paid) the
// interest due also includes the link's accrual: first `accruedNow`, then,
// once the total covers it, again for the principal the total leaves, since
// the last day of the accrual depends on the principal paid. A total of 0 or
// less pays nothing; a total below the interest due pays interest only.
PaymentSplit SplitPayment(Cents total, Cents unpaidInterest, Cents accruedNow,
                          const std::function<Cents(Cents principalPaid)>& accruedWith);

} // namespace engine

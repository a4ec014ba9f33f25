/*
 * Decimal figures become scaled integers, their products gather in a 128-bit sum, and one division
 * rounds when the result is read. A flag set by the constructor or Add, and never cleared, makes
 * RoundedCents return none.
 */
#include "corvane/engine/ExactInterest.h"

#include "platform/runtime/Runtime.h"

namespace engine {

std::optional<int64_t> ExactCents(double amount)
{
    return rt::ScaledExactly(amount, 2);
}

std::optional<int64_t> ExactRate(double percent)
{
    return rt::ScaledExactly(percent, 4);
}

ExactInterest::ExactInterest(int64_t yearDays) : divisor_(__int128(1000000) * yearDays)
{
    // A year of 0 days makes divisor_ 0; the flag stops RoundedCents before it divides.
    overflow_ = yearDays <= 0;
}

void ExactInterest::Add(int64_t cents, int64_t rate, int64_t days)
{
    __int128 term = 0;
    if (__builtin_mul_overflow(__int128(cents), __int128(rate), &term) ||
        __builtin_mul_overflow(term, __int128(days), &term) || __builtin_add_overflow(sum_, term, &sum_))
        overflow_ = true;
}

std::optional<int64_t> ExactInterest::RoundedCents() const
{
    if (overflow_)
        return std::nullopt;
    // floor(sum / divisor + 1/2) = floor((2 sum + divisor) / (2 divisor)).
    __int128 twice = 0;
    if (__builtin_mul_overflow(sum_, __int128(2), &twice) || __builtin_add_overflow(twice, divisor_, &twice))
        return std::nullopt;
    const __int128 den = 2 * divisor_;
    __int128 q = twice / den;
    // With sum_ at -12.6 divisors, twice is -24.2 divisors and the quotient -12.1 truncates to
    // -12, so the step down gives -13; at -12.5 nothing remains and -12 stands.
    if (twice % den != 0 && twice < 0)
        --q; // division truncates toward zero; the rule floors
    if (q > INT64_MAX || q < INT64_MIN)
        return std::nullopt;
    return static_cast<int64_t>(q);
}

} // namespace engine

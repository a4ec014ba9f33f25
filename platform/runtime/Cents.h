#pragma once
// Money summed in whole cents, so that a total over many rows is exact and
// equals the sum of the amounts printed above it.

#include "platform/runtime/Runtime.h"

#include <cmath>
#include <compare>

namespace rt {

class Cents
{
public:
    constexpr Cents() = default;

    // The amount rounded to cents by the money rules' one rounding rule
    // (RoundCents: decimal halves round up, so 1.005 counts 101 cents and
    // -0.125 counts -12). Every amount becomes cents through here.
    static Cents Of(double amount) { return Cents(std::llround(RoundCents(amount) * 100.0)); }
    static constexpr Cents FromCount(long long cents) { return Cents(cents); }

    // The largest amount the books hold, either sign: the range of the old
    // currency type, which leaves 64-bit cents room to add thousands of such
    // amounts without wrapping.
    static constexpr double kLargest = 922337203685477.0;
    // Whether `amount` is one the books can hold (Of is exact only for those).
    static bool Holds(double amount) { return std::isfinite(amount) && std::fabs(amount) <= kLargest; }

    constexpr long long Count() const { return cents_; }
    double Value() const { return double(cents_) / 100.0; }

    // Adds the amount rounded by Of.
    void Add(double amount) { *this += Of(amount); }
    void Clear() { cents_ = 0; }

    constexpr Cents& operator+=(Cents other)
    {
        cents_ += other.cents_;
        return *this;
    }
    constexpr Cents& operator-=(Cents other)
    {
        cents_ -= other.cents_;
        return *this;
    }
    friend constexpr Cents operator+(Cents a, Cents b) { return a += b; }
    friend constexpr Cents operator-(Cents a, Cents b) { return a -= b; }
    friend constexpr Cents operator-(Cents a) { return Cents(-a.cents_); }
    friend constexpr bool operator==(Cents, Cents) = default;
    friend constexpr auto operator<=>(Cents, Cents) = default;

private:
    constexpr explicit Cents(long long cents) : cents_(cents) {}
    long long cents_ = 0;
};

} // namespace rt

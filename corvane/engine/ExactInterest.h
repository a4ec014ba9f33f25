#pragma once
// Interest worked out in whole numbers, so that no binary residue decides a
// cent: amounts in whole cents, percent rates in ten-thousandths, day counts
// over a year of whole days. A sum of terms principal x rate x days is kept
// exactly and rounded half up to cents once, at the end (floor(x*100 + 0.5),
// so -0.125 gives -0.12 and 0.125 gives 0.13).

#include <cstdint>
#include <optional>

namespace engine {

// An amount's whole cents and a rate's ten-thousandths of a percent, when the
// value has no more decimals than that (as the rounding reads it); none else,
// and the caller then works in doubles.
std::optional<int64_t> ExactCents(double amount);
std::optional<int64_t> ExactRate(double percent);

class ExactInterest
{
public:
    // `yearDays`: the days a year's interest is spread over (365 or 360);
    // above 0.
    explicit ExactInterest(int64_t yearDays);

    // Adds `days` days of interest on `cents` at `rate` ten-thousandths of a
    // percent (negative days take interest off).
    void Add(int64_t cents, int64_t rate, int64_t days);

    // The sum rounded half up to whole cents; none when a term or the sum
    // went past what the arithmetic holds (the caller reports an overflow).
    std::optional<int64_t> RoundedCents() const;

private:
    __int128 sum_ = 0; // in units of 1 / (10^6 x yearDays) cent
    __int128 divisor_;
    bool overflow_ = false;
};

} // namespace engine

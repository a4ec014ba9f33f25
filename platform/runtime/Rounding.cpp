// Rounding on the decimal value of a double.
#include "platform/runtime/Decimal.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace rt::detail {

bool Fixed::isZero() const
{
    auto allZero = [](const std::string& s) { return std::all_of(s.begin(), s.end(), [](char c) { return c == '0'; }); };
    return allZero(intDigits) && allZero(fracDigits);
}

namespace {

// Digits d1..dn (trailing zeros dropped, empty for zero) and exponent e with
// |x| = d1.d2...dn * 10^e, at 15 significant digits.
void SignificantDigits(double ax, std::string& digits, int& exp10)
{
    digits.clear();
    exp10 = 0;
    if (ax == 0.0)
        return;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific, 14);
    const char* p = buf;
    for (; p < res.ptr && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            digits.push_back(*p);
    }
    if (p < res.ptr)
        std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, exp10);
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
}

// Adds one to a string of decimal digits.
void Increment(std::string& s)
{
    for (auto i = s.size(); i-- > 0;) {
        if (s[i] != '9') {
            ++s[i];
            return;
        }
        s[i] = '0';
    }
    s.insert(s.begin(), '1');
}

} // namespace

Fixed ToFixed(double x, int places, Half mode)
{
    places = std::clamp(places, 0, 30);
    Fixed f;
    f.negative = std::signbit(x) && x != 0.0;

    std::string digits;
    int e = 0;
    SignificantDigits(std::fabs(x), digits, e);

    // `point` digits of `digits` lie left of the decimal point of |x|*10^places.
    const int n = static_cast<int>(digits.size());
    const int point = digits.empty() ? 0 : e + 1 + places;
    std::string kept;
    bool roundUp = false;
    if (point >= n) {
        kept = digits + std::string(point - n, '0');
    } else if (point >= 0) {
        kept = digits.substr(0, point);
        // Compare the dropped digits with one half.
        const char first = digits[point];
        const bool restNonZero = point + 1 < n; // trailing zeros were stripped
        int cmp = first > '5' ? 1 : first < '5' ? -1 : (restNonZero ? 1 : 0);
        if (cmp > 0) {
            roundUp = true;
        } else if (cmp == 0) {
            switch (mode) {
            case Half::Up: roundUp = !f.negative; break;
            case Half::AwayFromZero: roundUp = true; break;
            case Half::Even: roundUp = !kept.empty() && ((kept.back() - '0') % 2 == 1); break;
            }
        }
    } // point < 0: less than a tenth of the last place, rounds to zero

    if (roundUp)
        Increment(kept);
    if (static_cast<int>(kept.size()) < places + 1)
        kept.insert(kept.begin(), places + 1 - kept.size(), '0');
    f.intDigits = kept.substr(0, kept.size() - places);
    f.fracDigits = kept.substr(kept.size() - places);
    const auto nz = f.intDigits.find_first_not_of('0');
    f.intDigits = nz == std::string::npos ? "0" : f.intDigits.substr(nz);
    return f;
}

double ToDouble(const Fixed& f)
{
    if (f.isZero())
        return 0.0;
    std::string s;
    s.reserve(f.intDigits.size() + f.fracDigits.size() + 2);
    if (f.negative)
        s.push_back('-');
    s += f.intDigits;
    s.push_back('.');
    s += f.fracDigits;
    double v = 0.0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

} // namespace rt::detail

namespace rt {

using detail::Half;

namespace {
double RoundTo(double x, int digits, Half mode)
{
    // From 1e15 up a double holds no cents (nor all of its 15-digit decimal
    // form): nothing to round.
    if (!std::isfinite(x) || std::fabs(x) >= 1e15)
        return x;
    // Away from a half the decimal reading cannot change the result: below
    // 1e9 its 15 digits stay within 0.05 of the last place kept, so a value
    // that is not within 0.4 of a half rounds to the nearest whole n, and
    // n / 10^digits is the nearest double to the decimal the slow path parses.
    // Rounding runs for every amount of every row, and this spares it the
    // text conversion.
    static constexpr double kScale[] = {1, 10, 100, 1000, 10000};
    if (digits >= 0 && digits <= 4 && std::fabs(x) < 1e9) {
        const double scaled = x * kScale[digits];
        const double n = std::round(scaled);
        if (std::fabs(scaled - n) <= 0.4)
            return n == 0 ? 0.0 : n / kScale[digits];
    }
    return detail::ToDouble(detail::ToFixed(x, digits, mode));
}
} // namespace

double RoundCents(double x) { return RoundTo(x, 2, Half::Up); }

std::optional<long long> ScaledExactly(double x, int places)
{
    static constexpr double kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    if (places < 0 || places > 6 || !std::isfinite(x))
        return std::nullopt;
    const double scaled = x * kScale[places];
    if (!(std::fabs(scaled) < 1e15))
        return std::nullopt;
    const double n = std::nearbyint(scaled);
    const double back = n / kScale[places];
    // Most values are the double nearest n / 10^places; a sum such as
    // 0.1 + 0.2 is not, yet reads as 0.3 at 15 digits, as it prints.
    if (back != x) {
        char a[32], b[32];
        const auto ea = std::to_chars(a, a + sizeof a, x, std::chars_format::scientific, 14).ptr;
        const auto eb = std::to_chars(b, b + sizeof b, back, std::chars_format::scientific, 14).ptr;
        if (std::string_view(a, size_t(ea - a)) != std::string_view(b, size_t(eb - b)))
            return std::nullopt;
    }
    return static_cast<long long>(n);
}

double RoundHalfUp(double x, int digits) { return RoundTo(x, digits, Half::Up); }

double RoundHalfEven(double x, int digits) { return RoundTo(x, digits, Half::Even); }

long CLng(double x)
{
    if (!std::isfinite(x))
        throw std::overflow_error("Overflow");
    const double r = RoundHalfEven(x, 0);
    if (r < -2147483648.0 || r > 2147483647.0)
        throw std::overflow_error("Overflow");
    return static_cast<long>(r);
}

} // namespace rt

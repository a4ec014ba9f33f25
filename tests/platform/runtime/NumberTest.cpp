/*
 * Checks the runtime's rounding, its reading of numbers from text and its decoding of legacy text.
 * Rounding works on the decimal value a double stands for, not on its exact binary value, and a
 * large generated set compares the quick rounding with the full decimal one. The parsers differ in
 * strictness: Val takes whatever number the text begins with, while IsNumeric and ParseNumber want
 * the whole text to be one.
 */
#include "platform/runtime/Decimal.h"
#include "platform/runtime/Runtime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

TEST(RuntimeRounding, CentsRoundDecimalHalvesUp)
{
    // Halves go toward +infinity, so the signs aren't symmetric: 1.005 gives 1.01 but -1.005 gives
    // -1.0, and only past the half does -1.0051 give -1.01. The double for 1.005 lies slightly
    // below it, so multiplying by 100 and rounding would give 1.0.
    const struct
    {
        double in, out;
    } cases[] = {
        {1.005, 1.01},   {2.675, 2.68},     {-0.125, -0.12},   {0.125, 0.13},  {1.0049, 1.0},
        {-1.005, -1.0},  {-1.0051, -1.01},  {0.0, 0.0},        {12.3, 12.3},   {1234567.895, 1234567.9},
        {0.005, 0.01},   {-0.005, 0.0},     {99.995, 100.0},   {1e-9, 0.0},    {0.1 + 0.2, 0.3},
        {8.345, 8.35},   {1.115, 1.12},     {4.155, 4.16},     {1e15, 1e15},   {123456789012345678.0, 123456789012345678.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::RoundCents(c.in), c.out) << c.in;
    // Needs signbit because -0.0 == 0.0 holds, so EXPECT_EQ would accept a negative zero, which
    // could later print as "-0.00".
    EXPECT_FALSE(std::signbit(rt::RoundCents(-0.001)));
    // Sums that drift below the half still round as the decimal amount would.
    EXPECT_EQ(rt::RoundCents(0.1 * 3 * 1.0 + 2.375), 2.68);
    EXPECT_EQ(rt::RoundHalfUp(2.00005, 4), 2.0001);
    EXPECT_EQ(rt::RoundHalfUp(7.5, 0), 8.0);
}

// Rounding takes a short way for values away from a half: it must give
// exactly what the decimal reading gives, for amounts as postings make them
// (sums and products of cents), values just beside a half, and the signs.
TEST(RuntimeRounding, ShortWayEqualsTheDecimalReading)
{
    using rt::detail::Half;
    // A fixed seed starts the engine in the same state on every run, so a failing value can be met
    // again.
    std::mt19937_64 random(20240101);
    std::uniform_int_distribution<long long> cents(-99999999999LL, 99999999999LL);
    std::uniform_real_distribution<double> rate(0.0, 0.25);
    std::vector<double> values;
    for (int i = 0; i < 20000; ++i) {
        const double a = double(cents(random)) / 100, b = double(cents(random) % 1000000) / 100;
        // Ten values a round. The nextafter pair gives the doubles directly beside a half cent,
        // where a shortcut that judges the distance to the half too loosely would go wrong first;
        // the last product gives amounts near zero.
        values.insert(values.end(), {a, a + b, a - b, a * rate(random), a / 365 * rate(random),
                                     std::nextafter(a + 0.005, 0.0), std::nextafter(a + 0.005, 1e300),
                                     a + 0.0049999, a + 0.0050001, a * 1e-7});
    }
    const std::function<double(double, int)> round[] = {
        [](double x, int d) { return rt::RoundHalfUp(x, d); }, [](double x, int d) { return rt::RoundHalfEven(x, d); }};
    // Must keep the order of the functions above: the loop pairs round[m] with modes[m].
    const Half modes[] = {Half::Up, Half::Even};
    for (int m = 0; m < 2; ++m) {
        for (int digits = 0; digits <= 5; ++digits) {
            for (double x : values) {
                // The reference result: the value turned into a decimal with the wanted digits and
                // back, without the shortcut.
                const double exact = rt::detail::ToDouble(rt::detail::ToFixed(x, digits, modes[m]));
                const double got = round[m](x, digits);
                ASSERT_EQ(got, exact) << x << " to " << digits;
                // The comparison above treats both zeros as equal, so the sign is checked on its
                // own.
                ASSERT_EQ(std::signbit(got), std::signbit(exact)) << x;
            }
        }
    }
    for (double x : values)
        ASSERT_EQ(rt::RoundCents(x), rt::RoundHalfUp(x, 2)) << x;
}

TEST(RuntimeRounding, HalfEvenAndCLng)
{
    // An exact half goes to the even neighbour: 2.5 to 2, 3.5 to 4, 0.125 to 0.12. The decimal
    // reading applies here too: 2.675 counts as a half and goes to 2.68, although its double lies
    // slightly below. 2.51 is past the half and simply rounds up.
    const struct
    {
        double in;
        int digits;
        double out;
    } cases[] = {
        {2.5, 0, 2.0}, {3.5, 0, 4.0}, {-2.5, 0, -2.0}, {2.51, 0, 3.0}, {0.125, 2, 0.12}, {0.135, 2, 0.14},
        {2.675, 2, 2.68}, {1.0, 0, 1.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::RoundHalfEven(c.in, c.digits), c.out) << c.in;

    EXPECT_EQ(rt::CLng(2.5), 2);
    EXPECT_EQ(rt::CLng(3.5), 4);
    EXPECT_EQ(rt::CLng(-7.6), -8);
    // The range is that of 32 bits even where long is wider, so both ends pass and one more
    // throws.
    EXPECT_EQ(rt::CLng(2147483647.0), 2147483647L);
    EXPECT_EQ(rt::CLng(-2147483648.0), -2147483648L);
    EXPECT_THROW(rt::CLng(2147483648.0), std::overflow_error);
    EXPECT_THROW(rt::CLng(NAN), std::overflow_error);
}

// Whole cents and ten-thousandths of a value, read as the rounding reads it;
// none where the value has more decimals or is past 15 digits.
TEST(RuntimeRounding, ScaledExactly)
{
    // 1.005 is no whole number of cents, so it gives none at 2 places but 1005 at 3. The 15 digits
    // count after scaling: 9999999999999.99 makes 999999999999999 and passes, while 1e13 would
    // make a 16-digit number. Seven places give none even for 2.5.
    const struct
    {
        double in;
        int places;
        std::optional<long long> out;
    } cases[] = {
        {79900.0, 2, 7990000},     {-150.0, 2, -15000},         {1.005, 2, std::nullopt}, {1.005, 3, 1005},
        {0.1 + 0.2, 2, 30},        {7.25, 4, 72500},            {6.1234, 4, 61234},       {6.12345, 4, std::nullopt},
        {9999999999999.99, 2, 999999999999999LL}, {1e13, 2, std::nullopt},      {0.0, 4, 0},
        {NAN, 2, std::nullopt},    {INFINITY, 2, std::nullopt}, {2.5, 7, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::ScaledExactly(c.in, c.places), c.out) << c.in << " at " << c.places;
}

TEST(RuntimeParse, Val)
{
    // Reading stops at the first character that can't go on with the number, and text without one
    // gives 0. So "1,5" is 1, "3e" drops its unfinished exponent, and "d" marks an exponent as "e"
    // does. Four hex digits are a signed 16-bit number, which makes &HFFFF -1.
    const struct
    {
        const char* text;
        double value;
    } cases[] = {
        {"12abc", 12},   {"abc", 0},       {"1,5", 1},     {"&H1F", 31},   {"&HFFFF", -1},   {"&O17", 15},
        {"  -3.5x", -3.5}, {" 1 2 3", 1}, {".5", 0.5},    {"1e3", 1000},  {"2E-2", 0.02},   {"3e", 3},
        {"", 0},         {"-", 0},         {"+7", 7},      {"30 days", 30}, {"1.2.3", 1.2},  {"1d2", 100},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(rt::Val(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(RuntimeParse, Numbers)
{
    const struct
    {
        const char* text;
        bool numeric;
        double value;
    } cases[] = {
        {"$1,234.5678", true, 1234.5678},
        {"1,234,567", true, 1234567},
        {" -12.5 ", true, -12.5},
        {"(12.50)", true, -12.5},
        {"($1,000.00)", true, -1000},
        {"-$5", true, -5},
        {"$-5", true, -5},
        {"1e3", true, 1000},
        {".5", true, 0.5},
        {"5.", true, 5},
        {"&H10", true, 16},
        {"", false, 0},
        {"   ", false, 0},
        {"abc", false, 0},
        {"12abc", false, 0},
        {",5", false, 0},
        {"1,", false, 0},
        {"1.2.3", false, 0},
        {"$", false, 0},
        {"(5", false, 0},
        {"1e", false, 0},
        {"--5", false, 0},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(rt::IsNumeric(text), c.numeric) << c.text;
        // In the refused rows the value is only a filler and isn't compared.
        if (c.numeric) {
            ASSERT_TRUE(rt::ParseNumber(text).has_value()) << c.text;
            EXPECT_DOUBLE_EQ(*rt::ParseNumber(text), c.value) << c.text;
        }
    }
}

TEST(RuntimeParse, Currency)
{
    // Currency keeps four decimals with halves rounded up, so 1234.56785 ends in 5679, and
    // -0.00005 becomes 0 rather than -0.0001.
    EXPECT_EQ(rt::ParseCurrency(u"$1,234.56785"), 1234.5679);
    EXPECT_EQ(rt::ParseCurrency(u"1,234.50"), 1234.5);
    EXPECT_EQ(rt::ParseCurrency(u"-0.00005"), 0.0);
    EXPECT_EQ(rt::ParseCurrency(u"922337203685477"), 922337203685477.0);
    EXPECT_FALSE(rt::ParseCurrency(u"1e20").has_value()); // beyond the currency range
    EXPECT_FALSE(rt::ParseCurrency(u"n/a").has_value());
}

TEST(RuntimeText, LegacyDecoding)
{
    // Bytes that form valid UTF-8 are read as such.
    EXPECT_EQ(rt::DecodeLegacyText(QByteArray("caf\xc3\xa9")), QString::fromUtf8("café"));
    // Here \xe9 is followed by a space, which UTF-8 doesn't allow, so the whole text is read one
    // byte per character instead.
    EXPECT_EQ(rt::DecodeLegacyText(QByteArray("caf\xe9 \x80 \x96")), QString::fromUtf8("café € –"));
    EXPECT_EQ(rt::DecodeLegacyText(QByteArray()), QString());
}

} // namespace

/*
 * Fixes the text that the runtime's Format gives for numbers, dates and variants under named
 * formats and written patterns. Tables pair a value and a format with the exact text expected. The
 * number test also ties the display to the rounding of stored amounts, so that a shown amount and
 * a stored one can't differ by a cent.
 */
#include "platform/runtime/Runtime.h"

#include <gtest/gtest.h>

namespace {

struct NumberCase
{
    // A negative zero would print its sign, so the cases that round to zero from below expect
    // plain "0.00".
    double value;
    const char* format;
    const char* expected;
};

TEST(RuntimeFormat, Numbers)
{
    // In a pattern, 0 forces a digit and # shows one only if it is there, so 0.5 as "#.00" is
    // ".50". A plain % multiplies by 100, while an escaped one is only text: 0.5 as "0%" is "50%",
    // but 45.6 as "##0\\%" is "46%". A comma after the last digit place divides by 1000, and
    // semicolons part the patterns for positive, negative and zero values.
    const NumberCase cases[] = {
        {1234.5, "Standard", "1,234.50"},
        {-1234.5, "Standard", "-1,234.50"},
        {0.0, "Standard", "0.00"},
        {1234567.891, "Standard", "1,234,567.89"},
        {2.675, "Standard", "2.68"},
        {1.005, "Fixed", "1.01"},
        {1234.5, "Fixed", "1234.50"},
        {-0.004, "Fixed", "0.00"}, // no "-0.00"
        {1234.5, "Currency", "$1,234.50"},
        {-1234.5, "Currency", "($1,234.50)"},
        {0.0, "Currency", "$0.00"},
        {0.075, "Percent", "7.50%"},
        {7.5, "##0.0000", "7.5000"},
        {0.12345, "##0.0000", "0.1235"},
        {1234.5, "##0.0000", "1234.5000"},
        {7.5, "#0.0000", "7.5000"},
        {7.5, "##0.00##", "7.50"},
        {7.12345, "##0.00##", "7.1235"},
        {7.125, "##0.00##", "7.125"},
        {42.6, "######0", "43"},
        {0.0, "######0", "0"},
        {45.6, "##0\\%", "46%"},
        {0.0, "##0\\%", "0%"},
        {100.0, "##0\\%", "100%"},
        {0.5, "0%", "50%"},
        {12.0, "0.00", "12.00"},
        {3.14159, "0.0000", "3.1416"},
        {1234567.0, "###,###,##0", "1,234,567"},
        {12.0, "###,###,##0", "12"},
        {123456789.125, "########0.00", "123456789.13"},
        {7.0, "0000000000", "0000000007"},
        {0.5, "#.00", ".50"},
        {5.0, "#0", "5"},
        {2.5, "##0", "3"},
        // A shown number rounds its halves as amounts are stored: toward +infinity.
        {-2.5, "##0", "-2"},
        {-0.125, "Standard", "-0.12"},
        {-1.005, "Standard", "-1.00"},
        {-1234.565, "Standard", "-1,234.56"},
        {-0.125, "Fixed", "-0.12"},
        {-0.125, "Currency", "($0.12)"},
        {-0.005, "Standard", "0.00"}, // stored as 0, shown without a sign
        {5.0, "0.00;(0.00)", "5.00"},
        {-5.0, "0.00;(0.00)", "(5.00)"},
        {0.0, "0.00;(0.00);\"nil\"", "nil"},
        {1234.0, "$#,##0.00", "$1,234.00"},
        {1500000.0, "#,##0,", "1,500"},
        {8.5, "#0.##", "8.5"},
        {8.0, "#0.##", "8."}, // the point stays; callers strip it
        {125.5, "##0.0#", "125.5"},
        {5.0, "0 \"days\"", "5 days"},
        {5.0, "0.00 days", "5.00 days"},
        {1234.5, "", "1234.5"},
        {0.1, "", "0.1"},
        {-3.0, "General Number", "-3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::Format(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.expected))
            << c.value << " as " << c.format;
    // The money helper shows every amount as the "Standard" format does.
    for (const auto& c : cases)
        if (QByteArray(c.format) == "Standard") {
            // Reuses the rows above, so a new "Standard" case also tests the helper.
            EXPECT_EQ(rt::Standard(c.value), QString::fromUtf8(c.expected)) << c.value;
        }
    EXPECT_EQ(rt::Standard(-0.004), "0.00");
    // Every half cent shows as it is stored.
    for (int cents = -100000; cents <= 100000; cents += 7) {
        // The first value is (-100000 + 0.5) / 100 = -999.995, which rounds up to -999.99. As 7
        // and 100 share no factor, the steps reach all endings from 00 to 99 on both sides of
        // zero.
        const double half = (cents + 0.5) / 100.0;
        // Formatting the raw half must give the same text as rounding first; if the two rounded
        // differently, a stored amount would show a cent off.
        EXPECT_EQ(rt::Format(half, u"Fixed"), rt::Format(rt::RoundCents(half), u"Fixed")) << half;
    }
}

struct DateCase
{
    const char* format;
    const char* expected;
};

TEST(RuntimeFormat, Dates)
{
    // Month, day, hour, minute and second all differ, so a mixed-up field shows. All but the hour
    // have one digit, which shows the padding, and the hour is past noon, which tells the two
    // clocks apart.
    const QDateTime when(QDate(2026, 3, 5), QTime(14, 7, 9));
    // "mm" means minutes after an hour and the month elsewhere. An am/pm mark puts the hour on the
    // twelve-hour clock and is written in the pattern's own case: 14 becomes "02" with it and
    // stays "14" without. "y" is the day of the year, 31 + 28 + 5 = 64, and "w" counts Thursday as
    // 5 from Sunday as 1.
    const DateCase cases[] = {
        {"mm/dd/yyyy", "03/05/2026"},
        {"m/d/yyyy", "3/5/2026"},
        {"m/d/yy", "3/5/26"},
        {"mm/dd/yy", "03/05/26"},
        {"mm/yyyy", "03/2026"},
        {"yyyy", "2026"},
        {"mmmm yyyy", "March 2026"},
        {"mmmm d, yyyy", "March 5, 2026"},
        {"mmm d, yyyy", "Mar 5, 2026"},
        {"m-d-yyyy", "3-5-2026"},
        {"dddd", "Thursday"},
        {"ddd", "Thu"},
        {"mm/dd/yyyy hh:nn:ss", "03/05/2026 14:07:09"},
        {"mm/dd/yy @ hh:nn", "03/05/26 @ 14:07"},
        {"m/d/yyyy h:mm am/pm", "3/5/2026 2:07 pm"},
        {"m/d/yyyy hh:nn:ss am/pm", "3/5/2026 02:07:09 pm"},
        {"h:nn AM/PM", "2:07 PM"},
        {"Short Date", "3/5/2026"},
        {"Long Date", "Thursday, March 5, 2026"},
        {"General Date", "3/5/2026 2:07:09 PM"},
        {"\"Due \"m/d", "Due 3/5"},
        {"q", "1"},
        {"w", "5"},
        {"yyyy \"day\" y", "2026 day 64"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::Format(when, QString::fromUtf8(c.format)), QString::fromUtf8(c.expected)) << c.format;

    // Midnight and noon on the twelve-hour clock; a date alone has no time.
    EXPECT_EQ(rt::Format(QDateTime(QDate(2026, 1, 1), QTime(0, 5)), u"h:nn AM/PM"), "12:05 AM");
    EXPECT_EQ(rt::Format(QDateTime(QDate(2026, 1, 1), QTime(12, 5)), u"h:nn AM/PM"), "12:05 PM");
    // An empty format falls back to the short date, with no midnight after it.
    EXPECT_EQ(rt::Format(QDate(2026, 1, 1), u""), "1/1/2026");
    // An invalid date gives empty text, not an error.
    EXPECT_EQ(rt::Format(QDate(), u"mm/dd/yyyy"), "");
}

TEST(RuntimeFormat, TypedValues)
{
    // A null variant stays blank instead of showing as "0.00".
    EXPECT_EQ(rt::Format(QVariant(), u"Standard"), "");
    // The type held by the variant decides whether the pattern is applied as one for numbers or
    // for dates.
    EXPECT_EQ(rt::Format(QVariant(1234.5), u"Standard"), "1,234.50");
    EXPECT_EQ(rt::Format(QVariant(42), u"######0"), "42");
    EXPECT_EQ(rt::Format(QVariant(QDate(2026, 3, 5)), u"mm/dd/yyyy"), "03/05/2026");
    // Text that holds a number or a date is formatted; other text stays.
    EXPECT_EQ(rt::Format(QVariant(QString("1234.5")), u"Standard"), "1,234.50");
    EXPECT_EQ(rt::Format(QVariant(QString("3/5/2026")), u"mm/dd/yyyy"), "03/05/2026");
    EXPECT_EQ(rt::Format(QVariant(QString("n/a")), u"Standard"), "n/a");
    // A serial day number shown as a date.
    EXPECT_EQ(rt::Format(46086.0, u"mm/dd/yyyy"), "03/05/2026");
}

} // namespace

// Reading numbers and dates out of typed text, with fixed US-English rules.
#include "platform/runtime/Runtime.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace rt {

namespace {

// Accepts ASCII digits only, because the callers narrow the character to char or subtract u'0'.
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// Reads with '.' as the decimal point whatever the locale. An out-of-range result, too large or
// too small, comes back as HUGE_VAL, so callers must test for a finite value.
double ToDouble(const std::string& s)
{
    double v = 0.0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    if (res.ec == std::errc::result_out_of_range)
        return HUGE_VAL;
    return v;
}

// "&H1F" / "&O17": 16-bit values read as signed 16-bit, wider ones as 32-bit.
std::optional<double> RadixNumber(QStringView s, qsizetype& i)
{
    // `i` moves only on success, so after a refusal the caller can go on reading from the same
    // place.
    if (i + 1 >= s.size() || s[i] != u'&')
        return std::nullopt;
    const QChar kind = s[i + 1].toUpper();
    const int radix = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
    if (radix == 0)
        return std::nullopt;
    qsizetype j = i + 2;
    quint64 v = 0;
    int count = 0;
    for (; j < s.size(); ++j) {
        // A digit too large for the radix ends the number, as other text does: "&O18" reads as 1.
        const int d = QChar(s[j]).isDigit() ? s[j].unicode() - u'0'
                      : (radix == 16 && s[j].toUpper() >= u'A' && s[j].toUpper() <= u'F')
                          ? s[j].toUpper().unicode() - u'A' + 10
                          : -1;
        if (d < 0 || d >= radix)
            break;
        v = v * radix + d;
        // Checking after each digit keeps v within 32 bits before the next multiplication, so the
        // 64-bit value cannot wrap. Leading zeros count towards the limit of 11 digits.
        if (++count > 11 || v > 0xFFFFFFFFull)
            return std::nullopt;
    }
    i = j;
    if (count == 0)
        return 0.0;
    // The size of the value decides the width, not the number of digits typed: "&HFFFF" is -1,
    // "&H10000" is 65536 and "&HFFFFFFFF" is -1 again.
    if (v <= 0xFFFF)
        return static_cast<double>(static_cast<qint16>(v));
    return static_cast<double>(static_cast<qint32>(static_cast<quint32>(v)));
}

} // namespace

// Reads the number at the start of the text and ignores what follows: "12 abc" gives 12. Text with
// no leading number gives 0, so a caller that must tell "0" from bad input needs ParseNumber.
double Val(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    if (auto radix = RadixNumber(text, i))
        return *radix;

    std::string s;
    bool digits = false, point = false, exponent = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (IsDigit(c)) {
            s.push_back(static_cast<char>(c.unicode()));
            digits = true;
        } else if ((c == u'+' || c == u'-') && s.empty()) {
            s.push_back(static_cast<char>(c.unicode()));
        } else if (c == u'.' && !point && !exponent) {
            s.push_back('.');
            // D marks an exponent like E, but `s` gets 'e', the only form the conversion knows:
            // "1d3" gives 1000.
            point = true;
        } else if ((c == u'e' || c == u'E' || c == u'd' || c == u'D') && digits && !exponent) {
            // Only an exponent followed by digits counts.
            qsizetype j = i + 1;
            if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
                ++j;
            // With no digit after the marker the number ends before it, so "12e+" gives 12.
            if (j >= text.size() || !IsDigit(text[j]))
                break;
            s.push_back('e');
            exponent = true;
            // Without a typed sign, text[j - 1] is the exponent letter itself. A plus is simply
            // left out.
            if (text[j - 1] == u'-')
                s.push_back('-');
            // The loop's own increment then lands on the first exponent digit.
            i = j - 1;
        } else {
            break;
        }
    }
    if (!digits)
        return 0.0;
    // std::from_chars refuses a leading plus.
    if (s[0] == '+')
        s.erase(0, 1);
    const double v = ToDouble(s);
    return std::isfinite(v) ? v : 0.0;
}

// Unlike Val, the whole text must be a number, and anything left over refuses it: "12 abc" and
// "50%" give no value.
std::optional<double> ParseNumber(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    if (t[0] == u'&') {
        auto v = RadixNumber(t, i);
        // A radix number needs at least one digit after its two-character prefix, so "&H" alone is
        // refused here although RadixNumber reads it as 0.
        if (v && i == t.size() && i > 2)
            return v;
        return std::nullopt;
    }

    qsizetype end = t.size();
    bool negative = false;
    // Parentheses mean a negative amount, "(5)" being -5. Narrowing i and end to the inside lets
    // the rest of the function ignore them.
    if (t[0] == u'(') {
        if (t[end - 1] != u')')
            return std::nullopt;
        negative = true;
        ++i;
        --end;
    }
    auto skipBlanks = [&] {
        while (i < end && IsBlank(t[i]))
            ++i;
    };
    bool sign = false, dollar = false;
    for (int k = 0; k < 2; ++k) { // sign and "$" in either order
        skipBlanks();
        if (i < end && (t[i] == u'-' || t[i] == u'+') && !sign) {
            sign = true;
            // A minus inside parentheses cancels them, so "(-5)" is 5; a plus leaves the sign
            // alone.
            negative = negative != (t[i] == u'-');
            ++i;
        } else if (i < end && t[i] == u'$' && !dollar) {
            dollar = true;
            ++i;
        }
    }
    skipBlanks();

    std::string s;
    bool intDigits = false, fracDigits = false;
    for (; i < end && (IsDigit(t[i]) || t[i] == u','); ++i) {
        if (t[i] == u',') {
            // Thousands separators only between digits.
            if (!intDigits || i + 1 >= end || !IsDigit(t[i + 1]))
                return std::nullopt;
            continue;
        }
        s.push_back(static_cast<char>(t[i].unicode()));
        intDigits = true;
    }
    if (i < end && t[i] == u'.') {
        s.push_back('.');
        for (++i; i < end && IsDigit(t[i]); ++i) {
            s.push_back(static_cast<char>(t[i].unicode()));
            fracDigits = true;
        }
    }
    // One side of the point is enough, so "5." and ".5" pass and a lone "." does not.
    if (!intDigits && !fracDigits)
        return std::nullopt;
    if (i < end && (t[i] == u'e' || t[i] == u'E')) {
        s.push_back('e');
        ++i;
        if (i < end && (t[i] == u'+' || t[i] == u'-'))
            s.push_back(static_cast<char>(t[i++].unicode()));
        bool expDigits = false;
        for (; i < end && IsDigit(t[i]); ++i) {
            s.push_back(static_cast<char>(t[i].unicode()));
            expDigits = true;
        }
        // An unfinished exponent refuses the text, where Val would drop it.
        if (!expDigits)
            return std::nullopt;
    }
    skipBlanks();
    if (i != end)
        return std::nullopt;
    double v = ToDouble(s);
    if (!std::isfinite(v))
        return std::nullopt;
    // The sign never entered `s`, so it is applied once, here.
    return negative ? -v : v;
}

bool IsNumeric(QStringView text) { return ParseNumber(text).has_value(); }

std::optional<double> ParseCurrency(QStringView text)
{
    const auto v = ParseNumber(text);
    // The range of the old currency type, about nine hundred trillion.
    if (!v || std::fabs(*v) > 922337203685477.0)
        return std::nullopt;
    // Keeps four decimals, with halves going up: 1.00005 becomes 1.0001.
    return RoundHalfUp(*v, 4);
}

// ---- Dates ------------------------------------------------------------------

namespace {

// The index plus one is the month number, so the order matters.
constexpr std::array<const char16_t*, 12> kMonthNames = {u"january", u"february", u"march", u"april",
                                                         u"may", u"june", u"july", u"august",
                                                         u"september", u"october", u"november", u"december"};
constexpr std::array<const char16_t*, 7> kDayNames = {u"monday", u"tuesday", u"wednesday", u"thursday",
                                                      u"friday", u"saturday", u"sunday"};

// 1..12 for a month name or its abbreviation of three letters or more.
int MonthFromName(QStringView word)
{
    if (word.size() < 3)
        return 0;
    for (int m = 0; m < 12; ++m) {
        const QStringView name(kMonthNames[m]);
        if (word.size() <= name.size() && name.startsWith(word, Qt::CaseInsensitive))
            return m + 1;
    }
    return 0;
}

bool IsDayName(QStringView word)
{
    if (word.size() < 3)
        return false;
    for (const auto* d : kDayNames) {
        const QStringView name(d);
        if (word.size() <= name.size() && name.startsWith(word, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

struct Number
{
    // `digits` is the typed length, leading zeros included, which tells the year "26" from "0026".
    int value;
    int digits;
};

// Years typed with one or two digits: 00..29 are 2000s, 30..99 are 1900s.
int FullYear(const Number& n)
{
    // The typed length decides, not the value: "26" is 2026, but "0026" stays 26 and MakeDate
    // refuses it.
    if (n.digits <= 2)
        return n.value < 30 ? 2000 + n.value : 1900 + n.value;
    return n.value;
}

std::optional<QDate> MakeDate(int year, int month, int day)
{
    // The month is checked before it is used to ask for the month's length.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1)
        return std::nullopt;
    if (day > QDate(year, month, 1).daysInMonth())
        return std::nullopt;
    return QDate(year, month, day);
}

// Collects up to three numbers and one month name, then decides from their count and lengths which
// is year, month or day. Weekday names are skipped without being checked against the date.
std::optional<QDate> ParseDatePart(QStringView s)
{
    Number nums[3];
    int count = 0;
    int monthName = 0;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        if (c.unicode() < u'0') { // any character below the digit zero separates
            ++i;
        } else if (IsDigit(c)) {
            qsizetype j = i;
            int v = 0;
            while (j < s.size() && IsDigit(s[j])) {
                v = v * 10 + (s[j].unicode() - u'0');
                // A fifth digit refuses the text, so "20260105" is no date and v cannot overflow.
                if (j - i >= 4)
                    return std::nullopt;
                ++j;
            }
            if (count == 3)
                return std::nullopt;
            nums[count++] = {v, static_cast<int>(j - i)};
            i = j;
        } else if (c.isLetter()) {
            qsizetype j = i;
            while (j < s.size() && s[j].isLetter())
                ++j;
            const QStringView word = s.mid(i, j - i);
            // A second month name fails here, since it is not a weekday name either.
            if (const int m = MonthFromName(word); m != 0 && monthName == 0)
                monthName = m;
            else if (!IsDayName(word))
                return std::nullopt;
            i = j;
        } else {
            return std::nullopt;
        }
    }

    // Only forms without a year ask the clock (it is not free).
    auto thisYear = [] { return Today().year(); };
    if (monthName != 0) {
        // The day comes first among the numbers, for "Jan 5, 2026" and "5 Jan 2026" alike.
        if (count == 2)
            return MakeDate(FullYear(nums[1]), monthName, nums[0].value);
        if (count == 1) {
            // "Jan 5" is a day of this year, "January 2026" the month's first day.
            if (nums[0].digits <= 2 && nums[0].value >= 1 && nums[0].value <= 31)
                return MakeDate(thisYear(), monthName, nums[0].value);
            return MakeDate(FullYear(nums[0]), monthName, 1);
        }
        return std::nullopt;
    }
    if (count == 3) {
        if (nums[0].digits >= 3) // ISO order
            return MakeDate(nums[0].value, nums[1].value, nums[2].value);
        // US order, with no attempt to swap: "1/2/26" is 2 January 2026 and "13/1/2026" is
        // refused.
        return MakeDate(FullYear(nums[2]), nums[0].value, nums[1].value);
    }
    if (count == 2) {
        if (nums[0].digits >= 3)
            return MakeDate(nums[0].value, nums[1].value, 1);
        // Month and day of this year when the second part can be a day, else
        // month and year.
        if (nums[1].digits <= 2) {
            // "2/30" is no day in February, so it falls through to 1 February 1930. "2/29" depends
            // on the current year: outside leap years it becomes 1 February 2029.
            if (auto d = MakeDate(thisYear(), nums[0].value, nums[1].value))
                return d;
        }
        return MakeDate(FullYear(nums[1]), nums[0].value, 1);
    }
    return std::nullopt;
}

// "h:nn[:ss] [AM|PM|A|P]"
std::optional<QTime> ParseTimePart(QStringView s)
{
    int parts[3] = {0, 0, 0};
    int count = 0;
    qsizetype i = 0;
    while (i < s.size() && count < 3) {
        qsizetype j = i;
        int v = 0;
        // At most two digits are taken per part; a third is left over and makes the text fail, as
        // in "10:305".
        while (j < s.size() && IsDigit(s[j]) && j - i < 2)
            v = v * 10 + (s[j++].unicode() - u'0');
        if (j == i)
            return std::nullopt;
        parts[count++] = v;
        i = j;
        if (i < s.size() && s[i] == u':')
            ++i;
        else
            break;
    }
    if (count < 2)
        return std::nullopt;
    QStringView rest = s.mid(i).trimmed();
    int hour = parts[0];
    if (!rest.isEmpty()) {
        const bool am = rest.compare(u"AM", Qt::CaseInsensitive) == 0 || rest.compare(u"A", Qt::CaseInsensitive) == 0;
        const bool pm = rest.compare(u"PM", Qt::CaseInsensitive) == 0 || rest.compare(u"P", Qt::CaseInsensitive) == 0;
        if (!am && !pm)
            return std::nullopt;
        // With a marker the hour must be on the 12-hour clock, so "13:00 PM" is refused.
        if (hour < 1 || hour > 12)
            return std::nullopt;
        // The remainder turns 12 into 0 first: 12 AM is hour 0 and 12 PM is hour 12.
        hour = hour % 12 + (pm ? 12 : 0);
    }
    if (hour > 23 || parts[1] > 59 || parts[2] > 59)
        return std::nullopt;
    return QTime(hour, parts[1], parts[2]);
}

} // namespace

// Splits the text into date and time around the first colon; the other date readers below build on
// it. A date alone gets midnight, but a time alone is refused.
std::optional<DateTimeParts> ParseDateTimeParts(QStringView text)
{
    const QStringView t = text.trimmed();
    const qsizetype colon = t.indexOf(u':');
    if (colon < 0) {
        auto d = ParseDatePart(t);
        if (!d)
            return std::nullopt;
        return DateTimeParts{*d, QTime(0, 0)};
    }
    // The time starts at the digits before the first colon.
    qsizetype start = colon;
    while (start > 0 && IsDigit(t[start - 1]))
        --start;
    // Either no digits stand before the colon, or no date stands before them.
    if (start == colon || start == 0)
        return std::nullopt;
    const QChar before = t[start - 1];
    if (before != u' ' && before != u'T')
        return std::nullopt;
    // The separator is left out of both halves; ParseDatePart would refuse the "T" as an unknown
    // word.
    auto d = ParseDatePart(t.left(start - 1));
    auto tm = ParseTimePart(t.mid(start));
    if (!d || !tm)
        return std::nullopt;
    return DateTimeParts{*d, *tm};
}

std::optional<QDateTime> ParseDateTime(QStringView text)
{
    if (auto v = ParseDateTimeParts(text))
        return QDateTime(v->date, v->time);
    return std::nullopt;
}

// The time is dropped but must still be valid: "1/5/2026 25:00" gives no date.
std::optional<QDate> ParseDate(QStringView text)
{
    if (auto v = ParseDateTimeParts(text))
        return v->date;
    return std::nullopt;
}

bool IsDate(QStringView text) { return ParseDateTimeParts(text).has_value(); }

// Takes dates as they are and reads other values through their text, so a string such as
// "1/5/2026" works too.
std::optional<QDate> DateIn(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    QDate d;
    switch (value.typeId()) {
    case QMetaType::QDate: d = value.toDate(); break;
    case QMetaType::QDateTime: d = value.toDateTime().date(); break;
    default: return ParseDate(value.toString());
    }
    // A variant can hold an invalid date without being null.
    return d.isValid() ? std::optional(d) : std::nullopt;
}

QDate DateValue(const QVariant& value)
{
    return DateIn(value).value_or(QDate());
}

// Unlike DateValue, this never parses: text that looks like a date gives an invalid QDate.
QDate TypedDate(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate: return value.toDate();
    case QMetaType::QDateTime: return value.toDateTime().date();
    default: return {};
    }
}

} // namespace rt

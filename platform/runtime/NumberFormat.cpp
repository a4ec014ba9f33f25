// Number formats: the named ones and pictures of 0 # , . % and literals.
#include "platform/runtime/Decimal.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Serial.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace rt {

namespace {

using detail::Half;

enum class Tok { Zero, Hash, Point, Comma, Percent, Literal };

struct Token
{
    Tok kind;
    QString text; // for literals
};

// Splits a format into its ';' sections; quotes and "\x" protect a ';'.
std::vector<QStringView> Sections(QStringView format)
{
    // The views point into `format`, so its text must outlive them. There is at least one entry
    // even for an empty format, which lets Format read sections[0] unchecked.
    std::vector<QStringView> out;
    qsizetype start = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'"')
            quoted = !quoted;
        else if (c == u'\\' && !quoted)
            ++i;
        else if (c == u';' && !quoted) {
            out.push_back(format.mid(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(format.mid(start));
    return out;
}

// Turns one section into tokens for FormatPicture. Characters with no meaning in a picture become
// literals, so "$0" gives a Literal "$" and a Zero.
std::vector<Token> Tokenize(QStringView section)
{
    std::vector<Token> toks;
    // Neighbouring literal characters join into one token, so `\a\b` gives a single "ab".
    auto literal = [&](QString s) {
        if (!toks.empty() && toks.back().kind == Tok::Literal)
            toks.back().text += s;
        else
            toks.push_back({Tok::Literal, std::move(s)});
    };
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        switch (c.unicode()) {
        case u'0': toks.push_back({Tok::Zero, {}}); break;
        case u'#': toks.push_back({Tok::Hash, {}}); break;
        case u'.': toks.push_back({Tok::Point, {}}); break;
        case u',': toks.push_back({Tok::Comma, {}}); break;
        case u'%': toks.push_back({Tok::Percent, {}}); break;
        // The escaped character loses its special meaning; a backslash that ends the section adds
        // nothing.
        case u'\\':
            if (i + 1 < section.size())
                literal(QString(section[++i]));
            break;
        case u'"': {
            const qsizetype end = section.indexOf(u'"', i + 1);
            // An unclosed quote runs to the end of the section. Setting i to the closing quote
            // lets the loop step past it.
            const qsizetype stop = end < 0 ? section.size() : end;
            literal(section.mid(i + 1, stop - i - 1).toString());
            i = stop;
            break;
        }
        default: literal(QString(c)); break;
        }
    }
    return toks;
}

bool IsDigitTok(const Token& t) { return t.kind == Tok::Zero || t.kind == Tok::Hash; }

// Formats |value| by one picture section; the caller adds any sign. The
// digits are rounded as amounts are stored (halves toward +infinity, so
// -0.125 shows -0.12 as it is stored), `negative` giving the value's sign.
QString FormatPicture(double absValue, bool negative, const std::vector<Token>& toks, bool* roundedToZero)
{
    qsizetype point = -1;
    for (qsizetype i = 0; i < static_cast<qsizetype>(toks.size()); ++i) {
        if (toks[i].kind == Tok::Point) {
            point = i;
            break;
        }
    }
    // Without a point the whole picture is the integer part, and the fraction branch below is
    // never reached.
    const qsizetype intEnd = point < 0 ? static_cast<qsizetype>(toks.size()) : point;

    int intSlots = 0, minInt = 0, fracSlots = 0, minFrac = 0, scaleThousands = 0;
    bool grouping = false, percent = false;
    qsizetype firstIntSlot = -1, lastIntSlot = -1;
    for (qsizetype i = 0; i < static_cast<qsizetype>(toks.size()); ++i) {
        const Token& t = toks[i];
        if (t.kind == Tok::Percent)
            percent = true;
        if (i < intEnd) {
            if (IsDigitTok(t)) {
                if (firstIntSlot < 0)
                    firstIntSlot = i;
                lastIntSlot = i;
                ++intSlots;
                // Once a 0 is seen, each later integer slot is mandatory too, even a #: "#,##0"
                // needs one digit, "0##" needs three.
                if (t.kind == Tok::Zero || minInt > 0)
                    ++minInt;
            }
        } else if (i > intEnd && IsDigitTok(t)) {
            ++fracSlots;
            // The last 0 sets the minimum, so "0.0#" keeps at least one decimal and "0.#0" keeps
            // two.
            if (t.kind == Tok::Zero)
                minFrac = fracSlots;
        }
    }
    // A comma between digit slots groups thousands; commas right of the last
    // integer slot (before the point) scale by a thousand each.
    for (qsizetype i = 0; i < intEnd; ++i) {
        if (toks[i].kind != Tok::Comma)
            continue;
        // "#,##0" groups, while the last comma of "#,##0," divides by 1000 and shows 1234567 as
        // 1,235.
        if (firstIntSlot >= 0 && i > firstIntSlot && i < lastIntSlot)
            grouping = true;
        else if (lastIntSlot >= 0 && i > lastIntSlot)
            ++scaleThousands;
    }

    double v = absValue;
    if (percent)
        v *= 100.0;
    for (int k = 0; k < scaleThousands; ++k)
        v /= 1000.0;
    // Percent and scaling come before rounding, so the digits shown are those of the scaled value:
    // 0.256 in "0%" becomes 25.6, then 26. The sign is put back only to settle ties: 0.125 in
    // "0.00" gives 0.13, but -0.125 gives the digits 0.12.
    const detail::Fixed f = detail::ToFixed(negative ? -v : v, fracSlots, Half::Up);
    if (roundedToZero)
        *roundedToZero = f.isZero();

    // A zero integer part counts as no digits, so only mandatory slots show it: 0.5 is ".50" in
    // "#.00" and "0.50" in "0.00".
    QString intDigits = f.intDigits == "0" ? QString() : QString::fromLatin1(f.intDigits);
    if (intDigits.size() < minInt)
        intDigits.prepend(QString(minInt - intDigits.size(), u'0'));
    QString fracDigits = QString::fromLatin1(f.fracDigits);
    // Optional decimals lose their trailing zeros: 1.5 in "0.0#" arrives as "50" and is cut to
    // "5".
    while (fracDigits.size() > minFrac && fracDigits.endsWith(u'0'))
        fracDigits.chop(1);

    QString out;
    // Integer part: digits fill the slots from the right; any extra digits go
    // into the leftmost slot.
    if (grouping) {
        QString grouped;
        for (qsizetype k = 0; k < intDigits.size(); ++k) {
            // A comma goes in wherever a multiple of three digits remains: 1234567 has six left
            // after the 1 and three after the 4.
            if (k > 0 && (intDigits.size() - k) % 3 == 0)
                grouped += u',';
            grouped += intDigits[k];
        }
        for (qsizetype i = 0; i < intEnd; ++i) {
            // The grouped number is written whole at the first slot, and the remaining slots write
            // nothing.
            if (i == firstIntSlot)
                out += grouped;
            else if (toks[i].kind == Tok::Literal && (i < firstIntSlot || i > lastIntSlot))
                out += toks[i].text;
            else if (toks[i].kind == Tok::Percent)
                out += u'%';
        }
    } else {
        // Literals are also added backwards, so the final reversal restores their reading order.
        QString rev; // built right to left
        qsizetype pos = intDigits.size();
        int slotsLeft = intSlots;
        for (qsizetype i = intEnd; i-- > 0;) {
            const Token& t = toks[i];
            if (IsDigitTok(t)) {
                --slotsLeft;
                // The leftmost slot takes all the digits left over, so no digit is lost: 12345 in
                // "00-00" becomes "123-45".
                if (slotsLeft == 0) {
                    for (qsizetype k = pos; k-- > 0;)
                        rev += intDigits[k];
                    pos = 0;
                } else if (pos > 0) {
                    rev += intDigits[--pos];
                }
            } else if (t.kind == Tok::Literal) {
                for (qsizetype k = t.text.size(); k-- > 0;)
                    rev += t.text[k];
            } else if (t.kind == Tok::Percent) {
                rev += u'%';
            }
        }
        // A picture such as ".00" has no slot for the integer digits; without this step 12.5 would
        // show as ".50" instead of "12.50".
        if (intSlots == 0 && point >= 0) {
            for (qsizetype k = intDigits.size(); k-- > 0;)
                rev += intDigits[k];
        }
        for (qsizetype k = rev.size(); k-- > 0;)
            out += rev[k];
    }
    if (point >= 0) {
        // The point is written even when no decimals follow, so 2 in "0.#" shows as "2.".
        out += u'.';
        qsizetype next = 0;
        for (qsizetype i = point + 1; i < static_cast<qsizetype>(toks.size()); ++i) {
            const Token& t = toks[i];
            if (IsDigitTok(t)) {
                // Slots beyond the trimmed digits stay empty, while literals and percent signs
                // after them are still written.
                if (next < fracDigits.size())
                    out += fracDigits[next++];
            } else if (t.kind == Tok::Literal) {
                out += t.text;
            } else if (t.kind == Tok::Percent) {
                out += u'%';
            }
        }
    }
    return out;
}

// Up to 15 significant digits, no grouping: 1234.5, 0.1, -3, 1E+20.
QString GeneralNumber(double value)
{
    // Catches negative zero as well, which would otherwise print as "-0".
    if (value == 0.0)
        return QStringLiteral("0");
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    return QString::fromLatin1(buf, res.ptr - buf).toUpper();
}

// Gives the picture behind a format name, or an empty string if the name is unknown; Format then
// reads its argument as a picture.
QString Named(QStringView format)
{
    static const std::pair<const char16_t*, const char16_t*> kNamed[] = {
        {u"standard", u"#,##0.00"},
        {u"fixed", u"0.00"},
        {u"currency", u"$#,##0.00;($#,##0.00)"},
        {u"percent", u"0.00%"},
    };
    for (const auto& [name, picture] : kNamed) {
        if (format.compare(QStringView(name), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(picture);
    }
    return {};
}

} // namespace

QString Format(double value, QStringView format)
{
    // NaN and infinities have no digits to place, so they leave as words before any format is
    // looked at.
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (format.isEmpty() || format.compare(u"General Number", Qt::CaseInsensitive) == 0)
        return GeneralNumber(value);
    // Date formats must be recognised before the picture code, which would take their letters as
    // literals.
    if (detail::IsDateFormat(format)) {
        // A number shown as a date is a serial day with the time as fraction.
        const QDateTime dt = SerialToDateTime(value);
        return detail::FormatDateTimeImpl(dt.date(), dt.time(), format, dt.time() != QTime(0, 0));
    }

    // `sections` may hold views into `named`, so `named` has to live until the end of the
    // function.
    const QString named = Named(format);
    const auto sections = Sections(named.isEmpty() ? format : QStringView(named));
    const bool negative = value < 0;
    const double a = std::fabs(value);

    // The third section is for an exact zero only; 0.001 still uses the first. An empty section
    // falls back to the first one.
    if (value == 0.0 && sections.size() >= 3 && !sections[2].isEmpty())
        return FormatPicture(0.0, false, Tokenize(sections[2]), nullptr);
    // The second section shows the sign itself, so no minus is added: -1234.5 as "Currency" gives
    // "($1,234.50)".
    if (negative && sections.size() >= 2 && !sections[1].isEmpty())
        return FormatPicture(a, true, Tokenize(sections[1]), nullptr);

    // FormatPicture reports whether the rounded digits are zero: -0.005 in "0.00" rounds up to
    // zero and shows "0.00", while -0.006 shows "-0.01".
    bool zero = false;
    QString s = FormatPicture(a, negative, Tokenize(sections[0]), &zero);
    // A negative amount that rounds to nothing shows without a sign.
    if (negative && !zero)
        s.prepend(u'-');
    return s;
}

QString Standard(double amount)
{
    return Format(amount, u"Standard");
}

} // namespace rt

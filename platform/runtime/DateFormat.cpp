// Date and time formats with US-English names, and formatting of typed values.
#include "platform/runtime/Decimal.h"
#include "platform/runtime/Runtime.h"

#include <array>

namespace rt {

namespace {

// Indexed by month() - 1. The three-letter forms are cut from the front of these names, so one
// spelling serves both.
constexpr std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};
// Sunday stands first because Qt numbers Monday 1 to Sunday 7, and dayOfWeek() % 7 turns Sunday
// into 0.
constexpr std::array<const char*, 7> kDays = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                                              "Saturday"};

// Pads to two digits, 5 to "05"; a longer number is left whole.
QString Two(int v) { return QString::number(v).rightJustified(2, u'0'); }

// Named date formats.
QString NamedDate(QStringView format)
{
    // Each name stands for a picture that FormatDateTimeImpl then reads like one the caller wrote,
    // so the names need no formatting code of their own.
    static const std::pair<const char16_t*, const char16_t*> kNamed[] = {
        {u"long date", u"dddd, mmmm d, yyyy"}, {u"medium date", u"dd-mmm-yy"},
        {u"short date", u"m/d/yyyy"},          {u"long time", u"h:nn:ss AM/PM"},
        {u"medium time", u"hh:nn AM/PM"},      {u"short time", u"hh:nn"},
    };
    for (const auto& [name, picture] : kNamed) {
        if (format.compare(QStringView(name), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(picture);
    }
    // Empty means the format is none of these names; both callers test for that.
    return {};
}

// These names hold letters, such as the d in "fixed", that IsDateFormat would take for date
// letters, so it rules them out first.
bool IsNamedNumber(QStringView format)
{
    for (const char16_t* n : {u"standard", u"fixed", u"currency", u"percent", u"general number"}) {
        if (format.compare(QStringView(n), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The AM/PM marker at position i, if any: its length and whether it is upper case.
int AmPmAt(QStringView f, qsizetype i)
{
    const QStringView rest = f.mid(i);
    if (rest.startsWith(u"AM/PM", Qt::CaseInsensitive))
        return 5;
    if (rest.startsWith(u"A/P", Qt::CaseInsensitive))
        return 3;
    if (rest.startsWith(u"AMPM", Qt::CaseInsensitive))
        return 4;
    // Zero doubles as "no marker", so callers test the length itself.
    return 0;
}

qsizetype RunLength(QStringView f, qsizetype i)
{
    // Case is ignored, so "Mmm" is one run of three. The caller passes an i inside f, since f[i]
    // is read before any bounds test.
    const QChar c = f[i].toLower();
    qsizetype j = i;
    while (j < f.size() && f[j].toLower() == c)
        ++j;
    return j - i;
}

} // namespace

namespace detail {

bool IsDateFormat(QStringView format)
{
    if (IsNamedNumber(format))
        return false;
    // "General Date" has no picture in NamedDate, because its output depends on whether there is a
    // time, so it is matched by name.
    if (format.compare(u"General Date", Qt::CaseInsensitive) == 0 || !NamedDate(format).isEmpty())
        return true;
    // Digit placeholders make a number picture ("0.00 days"); date letters
    // otherwise make a date format.
    bool quoted = false, dateLetter = false;
    // Quoted and escaped characters are passed over: a 0 inside quotes does not make a number
    // picture, and a d after a backslash does not make a date format.
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == u'\\') {
            ++i;
        } else {
            switch (c.toLower().unicode()) {
            case u'0': case u'#':
                return false;
            case u'd': case u'm': case u'y': case u'h': case u'n': case u's': case u'w': case u'q':
                dateLetter = true;
                break;
            default: break;
            }
        }
    }
    // A format with no date letter outside quotes, the empty one included, is not a date format.
    return dateLetter;
}

// Walks the picture from left to right, turning each run of one date letter into a field and
// copying other characters. It calls itself for the composite forms. hasTime matters only to
// General Date; any other picture prints t wherever it has a time field.
QString FormatDateTimeImpl(const QDate& d, const QTime& t, QStringView format, bool hasTime)
{
    if (!d.isValid())
        return {};
    if (format.isEmpty() || format.compare(u"General Date", Qt::CaseInsensitive) == 0) {
        QString s = FormatDateTimeImpl(d, t, u"m/d/yyyy", false);
        if (hasTime)
            s += u' ' + FormatDateTimeImpl(d, t, u"h:nn:ss AM/PM", true);
        return s;
    }
    const QString named = NamedDate(format);
    // f may view the text held by named, so named has to outlive the loops below.
    const QStringView f = named.isEmpty() ? format : QStringView(named);

    // The hour is usually printed before its marker is reached, so the picture is searched ahead:
    // hour 15 prints as 3 under "h AM/PM" but as 15 under "h".
    bool twelveHour = false;
    for (qsizetype i = 0; i < f.size(); ++i) {
        if (AmPmAt(f, i) != 0) {
            twelveHour = true;
            break;
        }
    }

    QString out;
    bool afterHour = false; // an "m" right after an hour means minutes
    for (qsizetype i = 0; i < f.size();) {
        const QChar c = f[i];
        const QChar lc = c.toLower();
        if (c == u'"') {
            const qsizetype end = f.indexOf(u'"', i + 1);
            // An unclosed quote runs to the end of the picture; i then lands past the end and the
            // loop stops.
            const qsizetype stop = end < 0 ? f.size() : end;
            out += f.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (c == u'\\') {
            // A backslash at the very end has nothing to escape and prints nothing.
            if (i + 1 < f.size())
                out += f[i + 1];
            i += 2;
            continue;
        }
        // Taken whole before letter runs are looked at; otherwise the M of "AM/PM" would be read
        // as a month or as minutes. The three-character marker gives a single letter, and its
        // first character sets the case.
        if (const int n = AmPmAt(f, i)) {
            const bool pm = t.hour() >= 12;
            QString mark = n == 3 ? QString(QChar(pm ? u'P' : u'A')) : QString(pm ? "PM" : "AM");
            if (c.isLower())
                mark = mark.toLower();
            out += mark;
            i += n;
            continue;
        }
        const qsizetype run = lc == u'd' || lc == u'm' || lc == u'y' || lc == u'h' || lc == u'n' || lc == u's' ||
                                      lc == u'w' || lc == u'q'
                                  ? RunLength(f, i)
                                  : 0;
        if (run == 0) {
            out += c;
            ++i;
            continue;
        }
        // How much of the run this pass uses up. The rest is read as a new field, so seven d's
        // give the six-letter form and then a day number.
        qsizetype used = run;
        bool hourToken = false;
        switch (lc.unicode()) {
        case u'd':
            used = std::min<qsizetype>(run, 6);
            switch (used) {
            case 1: out += QString::number(d.day()); break;
            case 2: out += Two(d.day()); break;
            case 3: out += QString::fromLatin1(kDays[d.dayOfWeek() % 7], 3); break;
            case 4: out += QString::fromLatin1(kDays[d.dayOfWeek() % 7]); break;
            case 5: out += FormatDateTimeImpl(d, t, u"m/d/yyyy", false); break;
            default: out += FormatDateTimeImpl(d, t, u"dddd, mmmm d, yyyy", false); break;
            }
            break;
        case u'm':
            // used stays at run here. At 9:05 "h:mm" gives 9:05, while three or more m's are a
            // month name even after an hour.
            if (afterHour && run <= 2) {
                out += run == 1 ? QString::number(t.minute()) : Two(t.minute());
                break;
            }
            used = std::min<qsizetype>(run, 4);
            switch (used) {
            case 1: out += QString::number(d.month()); break;
            case 2: out += Two(d.month()); break;
            case 3: out += QString::fromLatin1(kMonths[d.month() - 1], 3); break;
            default: out += QString::fromLatin1(kMonths[d.month() - 1]); break;
            }
            break;
        case u'y':
            if (run >= 4) {
                used = 4;
                out += QString::number(d.year()).rightJustified(4, u'0');
            } else if (run == 3) { // "yy" then "y"
                // For February 1, 2024 this gives "24" followed by 32, the day of the year.
                out += Two(d.year() % 100) + QString::number(d.dayOfYear());
            } else if (run == 2) {
                out += Two(d.year() % 100);
            } else {
                out += QString::number(d.dayOfYear());
            }
            break;
        case u'h': {
            used = std::min<qsizetype>(run, 2);
            int h = t.hour();
            if (twelveHour) {
                // Hours 0 and 12 both leave 0 here and show as 12; 13 shows as 1.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += used == 1 ? QString::number(h) : Two(h);
            hourToken = true;
            break;
        }
        case u'n':
            used = std::min<qsizetype>(run, 2);
            out += used == 1 ? QString::number(t.minute()) : Two(t.minute());
            break;
        case u's':
            used = std::min<qsizetype>(run, 2);
            out += used == 1 ? QString::number(t.second()) : Two(t.second());
            break;
        case u'w':
            if (run >= 2) {
                used = 2;
                // Week of the year, weeks starting on Sunday, January 1 in week 1.
                const int jan1 = Weekday(QDate(d.year(), 1, 1));
                // In 2024 January 1 is a Monday, so jan1 is 2: Saturday the 6th gives 6 / 7 + 1 =
                // 1, and Sunday the 7th gives 7 / 7 + 1 = 2.
                out += QString::number((d.dayOfYear() + jan1 - 2) / 7 + 1);
            } else {
                out += QString::number(Weekday(d));
            }
            break;
        case u'q':
            // Each q is a field of its own. May gives (5 - 1) / 3 + 1 = 2.
            used = 1;
            out += QString::number((d.month() - 1) / 3 + 1);
            break;
        default: break;
        }
        // Literals in between keep the reading: "h:mm" shows minutes.
        afterHour = hourToken;
        i += used;
    }
    return out;
}

} // namespace detail

QString Format(const QDate& value, QStringView format)
{
    // A plain date counts as midnight, so time fields print zero minutes and seconds, and General
    // Date shows the date alone.
    return detail::FormatDateTimeImpl(value, QTime(0, 0), format, false);
}

QString Format(const QDateTime& value, QStringView format)
{
    // Exactly midnight is taken as "no time", so General Date then leaves the time off.
    return detail::FormatDateTimeImpl(value.date(), value.time(), format, value.time() != QTime(0, 0));
}

// Sends the value to the overload for its type. Null gives an empty string; types not listed go
// through their text.
QString Format(const QVariant& value, QStringView format)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return Format(value.toDate(), format);
    case QMetaType::QDateTime:
        return Format(value.toDateTime(), format);
    case QMetaType::Bool:
        // A Yes/No value counts as -1 / 0 in number formats.
        return Format(value.toBool() ? -1.0 : 0.0, format);
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Double: case QMetaType::Float:
        return Format(value.toDouble(), format);
    default:
        break;
    }
    const QString text = value.toString();
    // Returned before any parsing, so text without a format keeps its own spelling.
    if (format.isEmpty())
        return text;
    // Text that reads as the kind of value the format shows is formatted.
    if (detail::IsDateFormat(format)) {
        // Text that does not parse falls through to the last line and comes back unchanged; under
        // a date format it is not tried as a number.
        if (auto dt = ParseDateTime(text))
            return Format(*dt, format);
    } else if (auto n = ParseNumber(text)) {
        return Format(*n, format);
    }
    return text;
}

} // namespace rt

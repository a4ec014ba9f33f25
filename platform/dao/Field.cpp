/*
 * Converts values between the types the program works with and what SQLite stores, guided by the
 * type declared for each column. ParseDeclaredType turns the declaration into a FieldInfo;
 * ToStorage uses it to check and normalise a value for writing, and ColumnValue or FromStorage
 * turn the stored value back. Writing to a field of known type is strict and throws on a value
 * that does not fit. Reading hands back what it cannot convert, except that an Integer beyond
 * int's range throws. Dates are written as ISO text without a midnight time, so the writing
 * helpers and ParseStoredDate have to agree on its forms.
 */
#include "platform/dao/Field.h"

#include "platform/dao/Error.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Serial.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <sqlite3.h>

namespace dao {

namespace {

// Reads the first word and an optional length: "VARCHAR(50)" gives Text of size 50, plain "TEXT"
// gives Memo. A length after one of the other words is matched but not used. A word in none of the
// lists leaves the type FieldInfo starts with.
FieldInfo ParseType(const QString& declared)
{
    FieldInfo f;
    f.declaredType = declared;
    static const QRegularExpression sized(R"(^\s*(\w+)\s*(?:\(\s*(\d+)\s*\))?)");
    const auto m = sized.match(declared);
    const QString base = m.hasMatch() ? m.captured(1).toUpper() : QString();
    if (base == "TEXT" || base == "VARCHAR" || base == "CHAR") {
        if (!m.captured(2).isEmpty()) {
            f.type = FieldType::Text;
            f.size = m.captured(2).toInt();
        } else {
            f.type = FieldType::Memo;
        }
    } else if (base == "MEMO") {
        f.type = FieldType::Memo;
    } else if (base == "DOUBLE" || base == "REAL" || base == "FLOAT") {
        f.type = FieldType::Double;
    } else if (base == "INTEGER" || base == "INT" || base == "SHORT") {
        f.type = FieldType::Integer;
    } else if (base == "YESNO" || base == "BIT" || base == "BOOLEAN") {
        f.type = FieldType::YesNo;
    } else if (base == "DATETIME" || base == "DATE") {
        f.type = FieldType::DateTime;
    }
    return f;
}

} // namespace

FieldInfo ParseDeclaredType(const QString& name, const QString& declared)
{
    // A data file declares a handful of types over its ~200 columns, and
    // every open reads them again: each is parsed once. They are so few that
    // comparing the texts costs less than hashing them.
    constexpr size_t kKept = 32;
    // Each thread has its own list, so no lock is needed. Once it holds kKept entries, further
    // types are parsed at every call.
    thread_local std::vector<FieldInfo> parsed;
    const auto it = std::find_if(parsed.cbegin(), parsed.cend(),
                                 [&](const FieldInfo& known) { return known.declaredType == declared; });
    FieldInfo f = it != parsed.cend() ? *it : ParseType(declared);
    // Kept before the name is set, so the entry holds only what follows from the declared text and
    // can serve columns of different names.
    if (it == parsed.cend() && parsed.size() < kKept)
        parsed.push_back(f);
    f.name = name;
    return f;
}

namespace {

// ToStorage turns such a text into Null for number, Yes/No and date fields; text fields keep it as
// it is.
bool IsBlankText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty();
}

// Bool is not in the list, because ToStorage treats it apart: True is -1 in a number field but 1
// in a YesNo field.
bool IsNumberType(int id)
{
    switch (id) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// "yyyy-MM-dd", written by hand: it runs for every date of every row written.
QString IsoDate(const QDate& d)
{
    const int y = d.year();
    // The digits below are cut for exactly four places, so 1995 gives 1, 9, 9 and 5. Invalid dates
    // and years that do not fit are left to Qt.
    if (!d.isValid() || y < 1 || y > 9999)
        return d.toString("yyyy-MM-dd");
    const int m = d.month(), day = d.day();
    const char text[] = {char('0' + y / 1000), char('0' + y / 100 % 10), char('0' + y / 10 % 10), char('0' + y % 10),
                         '-', char('0' + m / 10), char('0' + m % 10), '-', char('0' + day / 10), char('0' + day % 10)};
    return QString::fromLatin1(text, sizeof text);
}

// " HH:mm:ss" after a date.
QString IsoTimeSuffix(const QTime& t)
{
    // Milliseconds are dropped; a stored time is exact to the second only.
    const int h = t.hour(), m = t.minute(), s = t.second();
    const char text[] = {' ', char('0' + h / 10), char('0' + h % 10), ':', char('0' + m / 10), char('0' + m % 10),
                         ':', char('0' + s / 10), char('0' + s % 10)};
    return QString::fromLatin1(text, sizeof text);
}

QString IsoText(const QDateTime& dt)
{
    if (!dt.isValid())
        return dt.toString("yyyy-MM-dd HH:mm:ss");
    // A QDateTime at midnight is written as a bare date, and therefore reads back as a QDate.
    if (dt.time() == QTime(0, 0))
        return IsoDate(dt.date());
    return IsoDate(dt.date()) + IsoTimeSuffix(dt.time());
}

// A date and time as the serial number the old engine kept (days since
// 12/30/1899 with the time as a fraction).
std::optional<QDateTime> FromSerial(double serial)
{
    // Only the overflow of a serial outside the date range becomes "no value"; ToStorage then
    // refuses the number, while FromStorage returns it as stored.
    try {
        return rt::SerialToDateTime(serial);
    } catch (const std::overflow_error&) {
        return std::nullopt;
    }
}

double ToSerial(const QDateTime& dt)
{
    // A day has 86400000 milliseconds, so noon on 1 January 1900 is 2 + 43200000 / 86400000 = 2.5.
    return rt::DateToSerial(dt.date()) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

QString NumberText(double d)
{
    // Whole numbers below 1e15 are written out in full. Others get 15 significant digits, which
    // hides binary rounding: 0.1 + 0.2 gives "0.3".
    if (d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(static_cast<qint64>(d));
    return QString::number(d, 'g', 15);
}

// A value as a refusal names it: a text as it is (its start, when long).
QString ValueText(const QVariant& value)
{
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double d = value.toDouble();
        return std::isnan(d) ? QStringLiteral("NaN") : NumberText(d);
    }
    const QString text = value.toString();
    // 57 characters and the three dots make up the limit of 60.
    return text.size() > 60 ? text.left(57) + QStringLiteral("...") : text;
}

// The value refused, with the field it was meant for and what that field
// takes, so that a refusal of a row read from elsewhere (a file being
// converted) says where it stands.
[[noreturn]] void Refuse(const FieldInfo& field, const QVariant& value)
{
    const char* takes = "a value of its type";
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo: takes = "a text"; break;
    case FieldType::Double:
    case FieldType::Integer: takes = "a number"; break;
    case FieldType::YesNo: takes = "Yes or No"; break;
    case FieldType::DateTime: takes = "a date"; break;
    case FieldType::Other: break;
    }
    const QString name = field.table.isEmpty() ? field.name : field.table + QLatin1Char('.') + field.name;
    // One arg() call fills in all three parts, so a percent sequence in the refused value is not
    // taken for a placeholder.
    throw Error(errConversion, QStringLiteral("Data type conversion error: the value '%1' of the field '%2' is not %3.")
                                   .arg(ValueText(value), name, QLatin1String(takes)));
}

// A number read from a value: NaN is none, whatever its type says (the
// engine would store it as Null).
double NumberOf(const FieldInfo& field, const QVariant& value, double d)
{
    // `d` is the number read and `value` the original, which the message shows; for a text the two
    // differ.
    if (std::isnan(d))
        Refuse(field, value);
    return d;
}

// An Integer column's value as the int it reads as. Only a damaged or foreign
// file holds one beyond int's range: refused, never wrapped.
int IntegerRead(qint64 n)
{
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        throw Error::Of(errNumericOverflow);
    return int(n);
}
// The range test is negated so that NaN, for which both comparisons are false, is refused as well.
// The conversion cuts off a fraction, which is why FromStorage rounds before calling.
int IntegerRead(double d)
{
    // Compared before the conversion, which is undefined for a float out of range.
    if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()))
        throw Error::Of(errNumericOverflow);
    return static_cast<int>(d);
}

// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM[:SS]", read by hand: it runs for every
// date of every row read.
struct StoredDate
{
    QDate date;
    QTime time;
    bool hasTime = false;
    // A time that was written counts even at midnight: "2024-05-01 00:00" becomes a QDateTime
    // here, while iso() shortens it to "2024-05-01".
    QVariant typed() const { return hasTime ? QVariant(QDateTime(date, time)) : QVariant(date); }
    QString iso() const
    {
        return hasTime && time != QTime(0, 0) ? IsoDate(date) + IsoTimeSuffix(time) : IsoDate(date);
    }
};

// Over the characters of a text: QString's, or the bytes the engine holds.
template <typename Text>
std::optional<StoredDate> ParseStoredDate(const Text& s, int n)
{
    // Only the lengths of the date alone (10), with hours and minutes (16) and with seconds (19)
    // pass. This also keeps the fixed positions used below inside the text.
    if (n != 10 && n != 16 && n != 19)
        return std::nullopt;
    auto num = [&](int at, int len, int* out) {
        int v = 0;
        for (int i = at; i < at + len; ++i) {
            // The bytes of a non-ASCII UTF-8 character do not fall between '0' and '9' after this
            // cast, so they end the reading like any other wrong character.
            const char16_t c = char16_t(s[i]);
            if (c < u'0' || c > u'9')
                return false;
            v = v * 10 + (c - u'0');
        }
        *out = v;
        return true;
    };
    auto is = [&](int at, char16_t c) { return char16_t(s[at]) == c; };
    int y, mo, d, h = 0, mi = 0, sec = 0;
    // The tests run from left to right and stop at the first mismatch, so y, mo and d are all set
    // once this line is passed.
    if (!num(0, 4, &y) || !is(4, u'-') || !num(5, 2, &mo) || !is(7, u'-') || !num(8, 2, &d))
        return std::nullopt;
    if (n > 10) {
        if ((!is(10, u' ') && !is(10, u'T')) || !num(11, 2, &h) || !is(13, u':') || !num(14, 2, &mi))
            return std::nullopt;
        if (n == 19 && (!is(16, u':') || !num(17, 2, &sec)))
            return std::nullopt;
    }
    // The right form is not enough: "2024-02-30" passes the digit tests but is no valid date, and
    // "24:00" is no valid time.
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return StoredDate{date, time, n > 10};
}

std::optional<StoredDate> ParseStoredDate(const QString& s)
{
    return ParseStoredDate(reinterpret_cast<const char16_t*>(s.constData()), int(s.size()));
}

} // namespace

QVariant ToStorage(const FieldInfo& field, const QVariant& value)
{
    // Null stays Null for every type; whether the field may be empty is not checked here.
    if (value.isNull() || !value.isValid())
        return QVariant();
    const int id = value.typeId();
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo: {
        // A text is stored as it is (the common case of every row written).
        if (id == QMetaType::QString) {
            // The type is exactly QString, so its length can be read in place without a copy. The
            // length counts UTF-16 units, and a size of 0 sets no limit.
            if (field.type == FieldType::Text && field.size > 0 &&
                static_cast<const QString*>(value.constData())->size() > field.size)
                throw Error::Of(errFieldTooSmall);
            return value;
        }
        // Other types become text first and are measured afterwards, so the number 12345 is too
        // long for a Text field of size 4.
        QString s;
        if (id == QMetaType::Bool)
            s = value.toBool() ? "True" : "False";
        else if (id == QMetaType::QDate)
            s = rt::Format(value.toDate(), u"m/d/yyyy");
        else if (id == QMetaType::QDateTime)
            s = rt::Format(value.toDateTime(), u"m/d/yyyy h:nn:ss AM/PM");
        else if (IsNumberType(id))
            s = NumberText(value.toDouble());
        else if (value.canConvert<QString>())
            s = value.toString();
        else
            Refuse(field, value);
        if (field.type == FieldType::Text && field.size > 0 && s.size() > field.size)
            throw Error::Of(errFieldTooSmall);
        return s;
    }
    case FieldType::Double: {
        if (id == QMetaType::Double) {
            if (std::isnan(*static_cast<const double*>(value.constData())))
                Refuse(field, value);
            return value;
        }
        if (id == QMetaType::Bool)
            return value.toBool() ? -1.0 : 0.0;
        if (IsNumberType(id))
            return NumberOf(field, value, value.toDouble());
        // A date becomes its serial number; a QDate counts as midnight and so gives a whole
        // number.
        if (id == QMetaType::QDate || id == QMetaType::QDateTime)
            return ToSerial(value.toDateTime());
        if (IsBlankText(value))
            return QVariant();
        if (id == QMetaType::QString) {
            if (auto n = rt::ParseNumber(value.toString()))
                return NumberOf(field, value, *n);
        }
        // Refuse does not return, so control cannot run on into the next case.
        Refuse(field, value);
    }
    case FieldType::Integer: {
        double d = 0;
        if (id == QMetaType::Bool)
            d = value.toBool() ? -1 : 0;
        else if (IsNumberType(id))
            d = NumberOf(field, value, value.toDouble());
        else if (IsBlankText(value))
            return QVariant();
        else if (id == QMetaType::QString) {
            auto n = rt::ParseNumber(value.toString());
            if (!n)
                Refuse(field, value);
            d = NumberOf(field, value, *n);
        } else
            Refuse(field, value);
        // Rounding comes before the range test, so 32767.4 is stored as 32767 while 32768 throws.
        // These are the limits of a 16-bit integer, narrower than the int range that reading
        // accepts.
        d = rt::RoundHalfEven(d, 0);
        if (d < -32768 || d > 32767)
            throw Error::Of(errNumericOverflow);
        return static_cast<int>(d);
    }
    case FieldType::YesNo: {
        if (id == QMetaType::Bool)
            return value.toBool() ? 1 : 0;
        // Every number but 0 is stored as 1, so -1 and 1 end up alike and compare equal in the
        // file.
        if (IsNumberType(id))
            return NumberOf(field, value, value.toDouble()) != 0 ? 1 : 0;
        if (IsBlankText(value))
            return QVariant();
        if (id == QMetaType::QString) {
            // The words are tried before numbers: "on" gives 1, "2" gives 1 as a number other than
            // 0, and "0" gives 0.
            const QString s = value.toString().trimmed();
            if (s.compare("True", Qt::CaseInsensitive) == 0 || s.compare("Yes", Qt::CaseInsensitive) == 0
                || s.compare("On", Qt::CaseInsensitive) == 0)
                return 1;
            if (s.compare("False", Qt::CaseInsensitive) == 0 || s.compare("No", Qt::CaseInsensitive) == 0
                || s.compare("Off", Qt::CaseInsensitive) == 0)
                return 0;
            if (auto n = rt::ParseNumber(s))
                return NumberOf(field, value, *n) != 0 ? 1 : 0;
        }
        Refuse(field, value);
    }
    case FieldType::DateTime: {
        // An invalid date is written as Null, not refused; the same holds for an invalid QDateTime
        // below.
        if (id == QMetaType::QDate)
            return value.toDate().isValid() ? QVariant(IsoDate(value.toDate())) : QVariant();
        if (id == QMetaType::QDateTime)
            return value.toDateTime().isValid() ? QVariant(IsoText(value.toDateTime())) : QVariant();
        if (IsNumberType(id)) {
            // The number is taken as a serial: 2.5 becomes "1900-01-01 12:00:00" and 2 becomes
            // "1900-01-01".
            if (auto dt = FromSerial(NumberOf(field, value, value.toDouble())))
                return IsoText(*dt);
            Refuse(field, value);
        }
        if (IsBlankText(value))
            return QVariant();
        if (id == QMetaType::QString) {
            const QString s = value.toString().trimmed();
            // The stored form is tried before the looser parsers. The text is written anew from
            // its parts, so "2024-05-01T08:30" is stored as "2024-05-01 08:30:00".
            if (auto dt = ParseStoredDate(s))
                return dt->iso();
            // Read as the parts typed: no time zone is looked up for a value
            // that is stored without one.
            if (auto p = rt::ParseDateTimeParts(s); p && p->date.isValid() && p->time.isValid())
                return p->time == QTime(0, 0) ? IsoDate(p->date) : IsoDate(p->date) + IsoTimeSuffix(p->time);
            // The last attempt, for a text that gave no valid date and time above; only a date can
            // come of it.
            if (auto d = rt::ParseDate(s); d && d->isValid())
                return IsoDate(*d);
        }
        Refuse(field, value);
    }
    // With no known type there is nothing to check against, but Bool and dates still get the same
    // stored form as in YesNo and DateTime fields.
    case FieldType::Other:
        if (id == QMetaType::Bool)
            return value.toBool() ? 1 : 0;
        if (id == QMetaType::QDate || id == QMetaType::QDateTime)
            return IsoText(value.toDateTime());
        return value;
    }
    return value;
}

// An Integer column's value is an int; one beyond int's range throws 3349.
QVariant FromStorage(const FieldInfo& field, const QVariant& stored)
{
    if (stored.isNull() || !stored.isValid())
        return QVariant();
    // SQLite can hold a value of another type than the column declares. Such a value is converted
    // if possible and otherwise returned as stored, so callers cannot count on the field's own
    // type.
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo:
        return stored.toString();
    case FieldType::Double: {
        bool ok = false;
        const double d = stored.toDouble(&ok);
        return ok ? QVariant(d) : stored;
    }
    case FieldType::Integer: {
        bool ok = false;
        // A double goes straight to the rounding below instead of through Qt's conversion to a
        // whole number. A text such as "12.7" fails toLongLong, is read as 12.7 and gives 13.
        if (stored.typeId() != QMetaType::Double) {
            const qint64 n = stored.toLongLong(&ok);
            if (ok)
                return IntegerRead(n);
        }
        const double d = stored.toDouble(&ok);
        return ok ? QVariant(IntegerRead(rt::RoundHalfEven(d, 0))) : stored;
    }
    case FieldType::YesNo: {
        if (stored.typeId() == QMetaType::QString) {
            const QString s = stored.toString().trimmed();
            if (s.compare("True", Qt::CaseInsensitive) == 0) return true;
            if (s.compare("False", Qt::CaseInsensitive) == 0) return false;
        }
        return stored.toDouble() != 0;
    }
    case FieldType::DateTime: {
        if (stored.typeId() == QMetaType::QString) {
            // A text in another form is returned unchanged, so a DateTime field can yield a QDate,
            // a QDateTime or a QString.
            if (auto dt = ParseStoredDate(stored.toString()))
                return dt->typed();
            return stored;
        }
        // A number is read as a serial: 2 gives the QDate 1 January 1900, 2.5 a QDateTime at noon
        // of that day. One outside the date range comes back as the number.
        if (auto dt = FromSerial(stored.toDouble())) {
            if (dt->time() == QTime(0, 0))
                return dt->date();
            return *dt;
        }
        return stored;
    }
    case FieldType::Other:
        return stored;
    }
    return stored;
}

// Goes by the type of the stored value, not by that of the column. Text and blobs are copied with
// their byte count, because the engine's memory lasts only until the statement moves on and a zero
// byte must not cut the value short.
QVariant StoredValue(sqlite3_stmt* s, int i)
{
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER: return QVariant(static_cast<qint64>(sqlite3_column_int64(s, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(s, i));
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(s, i)), sqlite3_column_bytes(s, i));
    default: return QVariant();
    }
}

// The direct conversions here have to give the same result as FromStorage for the same cell, so a
// change to one needs the matching change in the other. The statement must stand on a row.
QVariant ColumnValue(const FieldInfo& field, sqlite3_stmt* s, int i)
{
    // The common pairs of column type and stored value directly; every other
    // pair as FromStorage converts it. The value is read through one call of
    // the engine, which takes the connection's lock once, not once for its
    // type and again for each of its parts; the lock is held meanwhile, as
    // reading a value's parts asks.
    sqlite3_mutex* lock = sqlite3_db_mutex(sqlite3_db_handle(s));
    sqlite3_mutex_enter(lock);
    // The guard is needed because IntegerRead can throw from inside the switch, which would
    // otherwise leave the connection locked.
    const auto leave = qScopeGuard([lock] { sqlite3_mutex_leave(lock); });
    sqlite3_value* v = sqlite3_column_value(s, i);
    const int stored = sqlite3_value_type(v);
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo:
        if (stored == SQLITE_TEXT)
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
        break;
    case FieldType::Double:
        if (stored == SQLITE_FLOAT || stored == SQLITE_INTEGER)
            return sqlite3_value_double(v);
        break;
    case FieldType::Integer:
        if (stored == SQLITE_INTEGER)
            return IntegerRead(qint64(sqlite3_value_int64(v)));
        break;
    case FieldType::YesNo:
        if (stored == SQLITE_INTEGER)
            return sqlite3_value_int64(v) != 0;
        if (stored == SQLITE_FLOAT)
            return sqlite3_value_double(v) != 0;
        break;
    case FieldType::DateTime:
        if (stored == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
            // Parses the engine's bytes directly, so a date in the stored form needs no QString.
            // Any other text leaves the switch and comes back from FromStorage as a text.
            if (auto dt = ParseStoredDate(text, sqlite3_value_bytes(v)))
                return dt->typed();
        }
        break;
    case FieldType::Other:
        break;
    }
    // No case above accepts a Null, so it arrives here for every field type.
    if (stored == SQLITE_NULL)
        return QVariant();
    // StoredValue's column calls take the connection's lock again; SQLite's connection mutex is
    // recursive, so holding it here does not block them.
    return FromStorage(field, StoredValue(s, i));
}

} // namespace dao

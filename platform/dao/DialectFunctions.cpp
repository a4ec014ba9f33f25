// The functions of the query dialect and its Like operator, as SQLite
// functions of each connection.

#include "platform/dao/Dialect.h"
#include "platform/dao/Error.h"

#include "platform/runtime/Runtime.h"
#include "platform/runtime/Serial.h"

#include <QRegularExpression>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <sqlite3.h>

namespace dao::detail {

namespace {

// Numbers arrive as SQLite's text form of them, and null as an empty string, so callers that must
// tell null from empty test IsNull first. Passing the byte count keeps text after an embedded zero
// character.
QString ArgText(sqlite3_value* v)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

bool IsNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

// A value the function cannot take; reaches the program as error 3464.
void Mismatch(sqlite3_context* ctx)
{
    // SQLite copies the message during the call, so the temporary may go away afterwards; -1 tells
    // it to read up to the terminating zero.
    sqlite3_result_error(ctx, Error::Message(errTypeMismatch).toUtf8().constData(), -1);
}

// A number too large for the result (CLng(1e300), a date serial beyond the
// dates); reaches the program as error 3349.
void Overflow(sqlite3_context* ctx)
{
    sqlite3_result_error(ctx, Error::Message(errNumericOverflow).toUtf8().constData(), -1);
}

void ResultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray b = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because b is destroyed on
    // return. An empty string gives an empty text, not null.
    sqlite3_result_text(ctx, b.constData(), b.size(), SQLITE_TRANSIENT);
}

// A stored or typed date ("2003-01-02", "2003-01-02 10:00:00", "1/2/2003") or
// a serial number.
std::optional<QDateTime> ArgDate(sqlite3_value* v)
{
    if (IsNull(v))
        return std::nullopt;
    // The type is read before any text is fetched, because fetching the text may convert the value
    // and leave its type undefined.
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return rt::SerialToDateTime(sqlite3_value_double(v)); // throws beyond the dates
    const QString s = ArgText(v).trimmed();
    static const QRegularExpression iso(R"(^(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2}))?)?$)");
    if (auto m = iso.match(s); m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // Without a time part the groups are empty and convert to 0, giving midnight.
        const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        // Digits that form no real date, such as 2003-02-30, are not refused here but go on to the
        // general parsers below.
        if (d.isValid() && t.isValid())
            return QDateTime(d, t);
    }
    if (auto dt = rt::ParseDateTime(s); dt && dt->isValid())
        return *dt;
    if (auto d = rt::ParseDate(s); d && d->isValid())
        return QDateTime(*d, QTime(0, 0));
    return std::nullopt;
}

// Writes the same two forms as DateLiteralToIso, so results compare as text with date literals.
// Year, month and day stand in that order with fixed widths, which makes text order follow time
// order.
QString IsoDate(const QDateTime& dt)
{
    if (dt.time() == QTime(0, 0))
        return dt.date().toString("yyyy-MM-dd");
    return dt.toString("yyyy-MM-dd HH:mm:ss");
}

// The number an argument holds; a null argument gives a null result and a
// text that is no number the type-mismatch error, and nothing is returned.
std::optional<double> NumberArg(sqlite3_context* ctx, sqlite3_value* v)
{
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return std::nullopt;
    }
    // Stored numbers are used as they are; only text goes through the parser.
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return sqlite3_value_double(v);
    if (auto n = rt::ParseNumber(ArgText(v)))
        return *n;
    Mismatch(ctx);
    return std::nullopt;
}

// ---- Like: * any run, ? one character, # one digit, [list] [!list] [a-z] ----
//
// Matched over UTF-16 text, or straight over the engine's UTF-8 bytes when
// both sides are ASCII (names and numbers nearly always are): a search over
// many rows then converts no text.

char16_t Upper(char16_t c) { return QChar(c).toUpper().unicode(); }
// Folds only a to z, which is enough because the char versions see only ASCII. The templates below
// pick the matching overload by character type.
char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
bool IsDigit(char16_t c) { return QChar(c).isDigit(); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Tests one character against the inside of a bracket list. Both sides are folded to upper case,
// so [a-c] also accepts B. An empty list matches no character.
template <typename Ch>
bool ClassMatches(std::basic_string_view<Ch> cls, Ch c)
{
    bool negate = false;
    size_t i = 0;
    if (!cls.empty() && cls[0] == Ch('!')) {
        negate = true;
        i = 1;
    }
    bool hit = false;
    const Ch lc = Upper(c);
    for (; i < cls.size(); ++i) {
        // A hyphen makes a range only with a character on both sides, so in [a-] it stands for
        // itself. In [a-cx] the range takes three characters and the loop goes on at x.
        if (i + 2 < cls.size() && cls[i + 1] == Ch('-')) {
            const Ch lo = Upper(cls[i]), hi = Upper(cls[i + 2]);
            if (lc >= lo && lc <= hi)
                hit = true;
            i += 2;
        } else if (Upper(cls[i]) == lc) {
            hit = true;
        }
    }
    // With ! the answer is turned round: [!abc] accepts x because nothing was hit.
    return hit != negate;
}

// One pattern element starting at p: its length in the pattern, or 0 for '*'.
template <typename Ch>
bool ElementMatches(std::basic_string_view<Ch> pat, size_t p, Ch c, size_t* len)
{
    // Needs p inside the pattern. A * does not reach this point, because LikeMatch consumes it
    // first.
    const Ch pc = pat[p];
    if (pc == Ch('[')) {
        const size_t close = pat.find(Ch(']'), p + 1);
        if (close != pat.npos) {
            *len = close - p + 1;
            // The length counts both brackets: [abc] at position 0 closes at 4 and is 5 long,
            // while the list handed on is the 3 characters between them.
            return ClassMatches(pat.substr(p + 1, close - p - 1), c);
        }
        *len = 1;
        // Without a closing bracket the [ is an ordinary character of length one.
        return c == Ch('[');
    }
    *len = 1;
    if (pc == Ch('?'))
        return true;
    if (pc == Ch('#'))
        return IsDigit(c);
    return pc == c || Upper(pc) == Upper(c);
}

// Matches the whole text in one loop, without recursion. After a * it first tries the shortest run
// and lengthens it by one character on each failure. For a*bc against abxbc, the run starts empty,
// bc fails at x, and the run grows to bx before bc matches at the end.
template <typename Ch>
bool LikeMatch(std::basic_string_view<Ch> pat, std::basic_string_view<Ch> text)
{
    size_t p = 0, t = 0;
    size_t starP = 0, starT = 0;
    bool star = false;
    while (t < text.size()) {
        if (p < pat.size() && pat[p] == Ch('*')) {
            // Only the latest * is remembered. An earlier one need not be tried again, since
            // whatever a longer run there could reach, the later * can reach too.
            starP = ++p;
            starT = t;
            star = true;
            continue;
        }
        size_t len = 0;
        if (p < pat.size() && ElementMatches(pat, p, text[t], &len)) {
            p += len;
            ++t;
            continue;
        }
        // With no * seen yet there is nothing to lengthen, so the first difference decides.
        if (!star)
            return false;
        p = starP;
        // Each retry starts one character further on, so the loop must end.
        t = ++starT;
    }
    // Stars left at the end match an empty run, so a* accepts a. Any other leftover element needs
    // a character and makes the match fail.
    while (p < pat.size() && pat[p] == Ch('*'))
        ++p;
    return p == pat.size();
}

// The argument's UTF-8 bytes when they are all ASCII.
std::optional<std::string_view> AsciiArg(sqlite3_value* v)
{
    // The view points into memory owned by SQLite, so it is good only during the current call and
    // must not be kept.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    const std::string_view bytes(text ? text : "", size_t(sqlite3_value_bytes(v)));
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return std::nullopt;
    return bytes;
}

// SQLite passes X LIKE Y as like(Y, X), so a[0] is the pattern and a[1] the text. A null on either
// side gives null, as with the built-in operator.
void FnLike(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (IsNull(a[0]) || IsNull(a[1]))
        return sqlite3_result_null(ctx);
    // Both sides must be ASCII for the byte path, since one match works on one character type;
    // otherwise both are converted to UTF-16.
    if (const auto pat = AsciiArg(a[0]))
        if (const auto text = AsciiArg(a[1]))
            return sqlite3_result_int(ctx, LikeMatch(*pat, *text) ? 1 : 0);
    // These strings are named variables because the views in the next statement point into them.
    const QString pat = ArgText(a[0]), text = ArgText(a[1]);
    sqlite3_result_int(ctx, LikeMatch(std::u16string_view(reinterpret_cast<const char16_t*>(pat.utf16()), size_t(pat.size())),
                                      std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())))
                                ? 1
                                : 0);
}

// ---- text ----

void FnUCase(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (IsNull(a[0])) return sqlite3_result_null(ctx);
    // QString also folds letters outside ASCII, which SQLite's standard upper() leaves alone.
    ResultText(ctx, ArgText(a[0]).toUpper());
}

void FnLCase(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (IsNull(a[0])) return sqlite3_result_null(ctx);
    ResultText(ctx, ArgText(a[0]).toLower());
}

void FnLen(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (IsNull(a[0])) return sqlite3_result_null(ctx);
    // Counts UTF-16 units, not the bytes of the stored UTF-8, so an accented letter in composed
    // form counts as one.
    sqlite3_result_int(ctx, static_cast<int>(ArgText(a[0]).size()));
}

void FnLeft(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (IsNull(a[0])) return sqlite3_result_null(ctx);
    // A negative count is raised to 0 and gives an empty text; QString::left would return the
    // whole string for it.
    ResultText(ctx, ArgText(a[0]).left(std::max(0, sqlite3_value_int(a[1]))));
}

void FnRight(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (IsNull(a[0])) return sqlite3_result_null(ctx);
    ResultText(ctx, ArgText(a[0]).right(std::max(0, sqlite3_value_int(a[1]))));
}

void FnMid(sqlite3_context* ctx, int n, sqlite3_value** a)
{
    if (IsNull(a[0])) return sqlite3_result_null(ctx);
    const QString s = ArgText(a[0]);
    // Positions count from 1 in the dialect and from 0 in QString; anything below 1 is taken as 1.
    // Mid('abcdef', 2, 3) starts at index 1 and gives bcd.
    const int start = std::max(1, sqlite3_value_int(a[1])) - 1;
    // A negative length is raised to 0, because QString::mid reads -1 as everything to the end.
    ResultText(ctx, n > 2 ? s.mid(start, std::max(0, sqlite3_value_int(a[2]))) : s.mid(start));
}

// The optional start comes first and moves the other two arguments along by one. InStr(3,
// 'banana', 'an') searches from index 2, finds index 3 and returns 4; a text not found gives -1 +
// 1 = 0.
void FnInStr(sqlite3_context* ctx, int n, sqlite3_value** a)
{
    int start = 1;
    int first = 0;
    if (n == 3) {
        start = std::max(1, sqlite3_value_int(a[0]));
        first = 1;
    }
    if (IsNull(a[first]) || IsNull(a[first + 1])) return sqlite3_result_null(ctx);
    const int at = ArgText(a[first]).indexOf(ArgText(a[first + 1]), start - 1);
    sqlite3_result_int(ctx, at + 1);
}

void FnSpace(sqlite3_context* ctx, int, sqlite3_value** a)
{
    // SQLite reads a null as the integer 0, so null gives an empty text here.
    ResultText(ctx, QString(std::max(0, sqlite3_value_int(a[0])), u' '));
}

// ---- dates ----

void FnYear(sqlite3_context* ctx, int, sqlite3_value** a)
{
    // Null and unreadable dates both give null, so one bad row does not stop a query; FnMonth and
    // FnDay do the same.
    if (auto d = ArgDate(a[0])) return sqlite3_result_int(ctx, d->date().year());
    sqlite3_result_null(ctx);
}

void FnMonth(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (auto d = ArgDate(a[0])) return sqlite3_result_int(ctx, d->date().month());
    sqlite3_result_null(ctx);
}

void FnDay(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (auto d = ArgDate(a[0])) return sqlite3_result_int(ctx, d->date().day());
    sqlite3_result_null(ctx);
}

void FnDateValue(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (auto d = ArgDate(a[0])) return ResultText(ctx, d->date().toString("yyyy-MM-dd"));
    // Unlike FnYear, this tells the two empty cases apart: null stays null, and a text that is no
    // date fails the statement.
    if (IsNull(a[0])) return sqlite3_result_null(ctx);
    Mismatch(ctx);
}

void FnDate(sqlite3_context* ctx, int, sqlite3_value**)
{
    ResultText(ctx, rt::Today().toString("yyyy-MM-dd"));
}

void FnNow(sqlite3_context* ctx, int, sqlite3_value**)
{
    ResultText(ctx, IsoDate(rt::Now()));
}

// ---- numbers and conversion ----

void FnFormat(sqlite3_context* ctx, int n, sqlite3_value** a)
{
    // Null gives an empty text here, not null, so joining the result to other text does not turn
    // the whole into null.
    if (IsNull(a[0])) return ResultText(ctx, QString());
    const QString fmt = n > 1 ? ArgText(a[1]) : QString();
    const int type = sqlite3_value_type(a[0]);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return ResultText(ctx, fmt.isEmpty() ? ArgText(a[0]) : rt::Format(sqlite3_value_double(a[0]), fmt));
    const QString s = ArgText(a[0]);
    // Only text that starts in the stored date form is treated as a date. Other spellings are left
    // to the number test or returned unchanged.
    static const QRegularExpression isoStart(R"(^\d{4}-\d{2}-\d{2})");
    if (isoStart.match(s).hasMatch()) {
        if (auto d = ArgDate(a[0]))
            return ResultText(ctx, d->time() == QTime(0, 0)
                                       ? rt::Format(d->date(), fmt.isEmpty() ? QStringLiteral("m/d/yyyy") : fmt)
                                       : rt::Format(*d, fmt.isEmpty() ? QStringLiteral("m/d/yyyy h:nn:ss AM/PM") : fmt));
    }
    // Without a format, text that looks like a number stays exactly as stored, leading zeros
    // included.
    if (auto num = rt::ParseNumber(s); num && !fmt.isEmpty())
        return ResultText(ctx, rt::Format(*num, fmt));
    ResultText(ctx, s);
}

void FnVal(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (IsNull(a[0])) return sqlite3_result_null(ctx);
    // Works straight on the text without NumberArg, so this path does not raise the type-mismatch
    // error.
    sqlite3_result_double(ctx, rt::Val(ArgText(a[0])));
}

void FnCDbl(sqlite3_context* ctx, int, sqlite3_value** a)
{
    const auto n = NumberArg(ctx, a[0]);
    // NumberArg has already set a null or an error, and setting another result here would replace
    // it. The other callers of NumberArg return for the same reason.
    if (!n)
        return;
    const double d = *n;
    sqlite3_result_double(ctx, d);
}

void FnCLng(sqlite3_context* ctx, int, sqlite3_value** a)
{
    const auto n = NumberArg(ctx, a[0]);
    if (!n)
        return;
    sqlite3_result_int64(ctx, rt::CLng(*n)); // throws beyond the 32-bit range
}

void FnCStr(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (IsNull(a[0])) return sqlite3_result_null(ctx);
    ResultText(ctx, ArgText(a[0]));
}

void FnInt(sqlite3_context* ctx, int, sqlite3_value** a)
{
    const auto n = NumberArg(ctx, a[0]);
    if (!n)
        return;
    const double d = *n;
    // Rounds down, while FnFix cuts towards zero: for -2.5 this gives -3 and FnFix gives -2.
    sqlite3_result_double(ctx, std::floor(d));
}

void FnFix(sqlite3_context* ctx, int, sqlite3_value** a)
{
    const auto n = NumberArg(ctx, a[0]);
    if (!n)
        return;
    const double d = *n;
    sqlite3_result_double(ctx, std::trunc(d));
}

void FnStr(sqlite3_context* ctx, int, sqlite3_value** a)
{
    const auto n = NumberArg(ctx, a[0]);
    if (!n)
        return;
    const double d = *n;
    // The size test keeps the cast within the range of qint64 and sends infinities to the other
    // branch.
    QString s = (d == std::floor(d) && std::fabs(d) < 1e15) ? QString::number(static_cast<qint64>(d))
                                                            : QString::number(d, 'g', 15);
    // The space holds the place of the sign: 5 gives " 5" and -5 gives "-5".
    ResultText(ctx, d >= 0 ? " " + s : s);
}

void FnNz(sqlite3_context* ctx, int n, sqlite3_value** a)
{
    // The value is handed on as it is, so a number stays a number. With no second argument, null
    // becomes an empty text.
    if (!IsNull(a[0])) return sqlite3_result_value(ctx, a[0]);
    if (n > 1) return sqlite3_result_value(ctx, a[1]);
    ResultText(ctx, QString());
}

void FnIsNull(sqlite3_context* ctx, int, sqlite3_value** a)
{
    sqlite3_result_int(ctx, IsNull(a[0]) ? 1 : 0);
}

using Function = void (*)(sqlite3_context*, int, sqlite3_value**);

// Every function as the engine calls it, the function itself its user data:
// no exception may cross the engine's frames. The runtime's overflow becomes
// the engine's; anything else fails the statement with its text.
void Guarded(sqlite3_context* ctx, int n, sqlite3_value** a) noexcept
{
    try {
        // The user data is the pointer that RegisterFunctions stored, so this one callback serves
        // the whole table.
        reinterpret_cast<Function>(sqlite3_user_data(ctx))(ctx, n, a);
    } catch (const std::overflow_error&) {
        // std::overflow_error derives from std::exception, so its handler has to come first or the
        // general one would take it.
        Overflow(ctx);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

struct Fn
{
    const char* name;
    int args;
    Function fn;
    // True promises SQLite the same result for the same arguments, so it may reuse a result
    // instead of calling again.
    bool deterministic;
};

} // namespace

void RegisterFunctions(sqlite3* db)
{
    // The name like with two arguments replaces the built-in behind the LIKE operator. Functions
    // with an optional argument have a row for each count, and SQLite refuses a call with any
    // other count. The dialect_ names must stay in step with MapFunction, which writes them into
    // the SQL.
    static const Fn fns[] = {
        {"like", 2, FnLike, true},
        {"dialect_ucase", 1, FnUCase, true},
        {"dialect_lcase", 1, FnLCase, true},
        {"dialect_len", 1, FnLen, true},
        {"dialect_left", 2, FnLeft, true},
        {"dialect_right", 2, FnRight, true},
        {"dialect_mid", 2, FnMid, true},
        {"dialect_mid", 3, FnMid, true},
        {"dialect_instr", 2, FnInStr, true},
        {"dialect_instr", 3, FnInStr, true},
        {"dialect_space", 1, FnSpace, true},
        {"dialect_year", 1, FnYear, true},
        {"dialect_month", 1, FnMonth, true},
        {"dialect_day", 1, FnDay, true},
        {"dialect_datevalue", 1, FnDateValue, true},
        {"dialect_date", 0, FnDate, false},
        {"dialect_now", 0, FnNow, false},
        {"dialect_format", 1, FnFormat, true},
        {"dialect_format", 2, FnFormat, true},
        {"dialect_val", 1, FnVal, true},
        {"dialect_cdbl", 1, FnCDbl, true},
        {"dialect_clng", 1, FnCLng, true},
        {"dialect_cint", 1, FnCLng, true},
        {"dialect_cstr", 1, FnCStr, true},
        {"dialect_int", 1, FnInt, true},
        {"dialect_fix", 1, FnFix, true},
        {"dialect_str", 1, FnStr, true},
        {"dialect_nz", 1, FnNz, true},
        {"dialect_nz", 2, FnNz, true},
        {"dialect_isnull", 1, FnIsNull, true},
    };
    for (const Fn& f : fns) {
        // Date and Now are not marked deterministic, because their results change with the clock.
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        // Registration belongs to this one connection, so each connection needs it before
        // translated statements are prepared on it.
        sqlite3_create_function_v2(db, f.name, f.args, flags, reinterpret_cast<void*>(f.fn), Guarded, nullptr, nullptr,
                                   nullptr);
    }
}

} // namespace dao::detail

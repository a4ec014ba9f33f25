/*
 * Turns query texts of the dialect into SQL for SQLite and builds the literals, patterns and sort
 * clauses that callers put into such texts. Tokenize settles quoting, date literals and the !
 * separator; Translate numbers the parameters, then walks the tokens and writes them out through a
 * Writer. On that walk it consults the process-wide key column list, so SetTrimmedKeyColumns has
 * to run before any text that depends on it is translated. Mapped function names exist only on
 * connections that went through RegisterFunctions. Text that cannot be tokenized throws an Error,
 * so no partial SQL comes back.
 */
#include "platform/dao/Dialect.h"

#include "platform/dao/DialectTokens.h"
#include "platform/dao/Error.h"
#include "platform/runtime/Runtime.h"

#include <QRegularExpression>

namespace dao {

// Doubling each single quote is what Tokenize undoes, so a value survives the round trip
// unchanged. An empty text gives a literal of just the two delimiters.
QString Quote(QStringView text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'\'';
    for (QChar c : text) {
        if (c == u'\'')
            out += u'\'';
        out += c;
    }
    out += u'\'';
    return out;
}

// Wildcards are escaped first and quotes second; the two do not interfere, because LikePattern
// adds only brackets and Quote touches only single quotes.
QString QuoteLike(QStringView text, QStringView prefix, QStringView suffix)
{
    return Quote(LikePattern(text, prefix, suffix));
}

QString LikePattern(QStringView text, QStringView prefix, QStringView suffix)
{
    QString pattern(prefix.toString());
    for (QChar c : text) {
        // A one-character list such as [*] matches just that character. With suffix "*", the text
        // 50# becomes 50[#]*, which finds texts starting with 50#. A lone ] needs no brackets,
        // since it has a meaning only after an opening one.
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[') {
            pattern += u'[';
            pattern += c;
            pattern += u']';
        } else {
            pattern += c;
        }
    }
    pattern += suffix;
    return pattern;
}

// Month comes first whatever the locale, because DateLiteralToIso reads slashed dates that way: 5
// January 2003 gives #1/5/2003#. Expects a valid date, as an invalid QDate reports 0 for each
// part.
QString DateLiteral(const QDate& date)
{
    return QString("#%1/%2/%3#").arg(date.month()).arg(date.day()).arg(date.year());
}

namespace {
QStringList& KeyColumns()
{
    // A function-local static is built on first use, so code running during static initialization
    // can already set the list.
    static QStringList columns;
    return columns;
}
} // namespace

// Replaces the whole list instead of adding to it. AcctRefLength reads it during translation, so
// SQL translated earlier keeps the form it got then.
void SetTrimmedKeyColumns(const QStringList& columns) { KeyColumns() = columns; }
QStringList TrimmedKeyColumns() { return KeyColumns(); }

QString OrderBy(const QString& column, const QStringList& allowed)
{
    for (const QString& name : allowed) {
        // The spelling from the allowed list is written, not the caller's, so no character of the
        // requested column reaches the query. An empty list refuses every name.
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return QString("ORDER BY [%1]").arg(name);
    }
    throw Error::Of(errUnknownName, column);
}

namespace detail {

namespace {

bool IsIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
// The $ is accepted after the first character so that names like Trim$ stay one token and can be
// found by MapFunction.
bool IsIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// #m/d/yyyy#, #m-d-yyyy#, #yyyy-mm-dd#, each with an optional time.
QString DateLiteralToIso(const QString& inner, const QString& whole)
{
    // The two patterns cannot both match: this one wants one or two digits before the first
    // separator, the other exactly four.
    static const QRegularExpression mdy(
        R"(^\s*(\d{1,2})[/-](\d{1,2})[/-](\d{2,4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?\s*([AaPp][Mm])?)?\s*$)");
    static const QRegularExpression ymd(
        R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)");
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    bool hasTime = false;
    QString ampm;
    // Groups that took no part in the match read as empty and convert to 0, so a missing time
    // becomes midnight and missing seconds become 0.
    if (auto m = mdy.match(inner); m.hasMatch()) {
        mo = m.captured(1).toInt();
        d = m.captured(2).toInt();
        y = m.captured(3).toInt();
        // One- and two-digit years fall in 1930 to 2029: 29 gives 2029 and 30 gives 1930.
        if (m.captured(3).size() <= 2)
            y += (y < 30) ? 2000 : 1900;
        hasTime = !m.captured(4).isEmpty();
        h = m.captured(4).toInt();
        mi = m.captured(5).toInt();
        s = m.captured(6).toInt();
        ampm = m.captured(7).toUpper();
    } else if (auto m2 = ymd.match(inner); m2.hasMatch()) {
        y = m2.captured(1).toInt();
        mo = m2.captured(2).toInt();
        d = m2.captured(3).toInt();
        hasTime = !m2.captured(4).isEmpty();
        h = m2.captured(4).toInt();
        mi = m2.captured(5).toInt();
        s = m2.captured(6).toInt();
    } else if (auto dt = rt::ParseDateTime(inner); dt && dt->isValid()) {
        // Other spellings the date parser knows ("Jan 5, 2003").
        return dt->time() == QTime(0, 0) ? dt->date().toString("yyyy-MM-dd") : dt->toString("yyyy-MM-dd HH:mm:ss");
    } else {
        throw Error::Of(errSyntax, whole);
    }
    // On the 12-hour clock 1 PM becomes 13 while 12 PM stays 12, and 12 AM becomes 0.
    if (ampm == "PM" && h < 12)
        h += 12;
    if (ampm == "AM" && h == 12)
        h = 0;
    const QDate date(y, mo, d);
    const QTime time(h, mi, s);
    // The patterns check only the digit counts, so 2/30/2003 gets this far and is refused here.
    if (!date.isValid() || !time.isValid())
        throw Error::Of(errSyntax, whole);
    // Midnight is written as a bare date, so #1/5/2003# and #1/5/2003 0:00# give the same text and
    // compare equal as text.
    if (!hasTime || time == QTime(0, 0))
        return date.toString("yyyy-MM-dd");
    return date.toString("yyyy-MM-dd") + " " + time.toString("HH:mm:ss");
}

} // namespace

// Splits the text from left to right, each branch consuming one whole token and moving i past it.
// Quotes are recognized where a token starts, so a # or [ inside a text literal never begins a
// date or a name. Throws errSyntax for an unclosed quote, bracket or #.
std::vector<Token> Tokenize(const QString& text)
{
    std::vector<Token> out;
    const int n = text.size();
    int i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.pos = i;
        if (c == u'\'' || c == u'"') {
            // Both quote characters delimit text; a doubled one stands for itself.
            QString value;
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                if (text[j] == c) {
                    if (j + 1 < n && text[j + 1] == c) {
                        value += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                value += text[j++];
            }
            if (!closed)
                throw Error::Of(errSyntax, text);
            t.kind = TokKind::String;
            // The literal is written again in single quotes whichever delimiter it had, because
            // double quotes mark identifiers in SQL: "O'Brien" becomes 'O''Brien'.
            t.text = Quote(value);
            t.value = value;
            i = j;
        } else if (c == u'[') {
            const int j = text.indexOf(u']', i + 1);
            if (j < 0)
                throw Error::Of(errSyntax, text);
            t.kind = TokKind::Ident;
            t.value = text.mid(i + 1, j - i - 1);
            // Remembered so that a name like [Set] is never taken for a keyword and is quoted on
            // output.
            t.bracketed = true;
            i = j + 1;
        } else if (c == u'#') {
            const int j = text.indexOf(u'#', i + 1);
            if (j < 0)
                throw Error::Of(errSyntax, text);
            t.kind = TokKind::Date;
            t.value = DateLiteralToIso(text.mid(i + 1, j - i - 1), text);
            t.text = Quote(t.value);
            i = j + 1;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && text[i + 1].isDigit())) {
            int j = i;
            while (j < n && (text[j].isDigit() || text[j] == u'.'))
                ++j;
            if (j < n && (text[j] == u'e' || text[j] == u'E')) {
                // The exponent is taken only if a digit follows: 1e+5 is one number, while 12each
                // gives the number 12 and the name each.
                int k = j + 1;
                if (k < n && (text[k] == u'+' || text[k] == u'-'))
                    ++k;
                if (k < n && text[k].isDigit()) {
                    j = k;
                    while (j < n && text[j].isDigit())
                        ++j;
                }
            }
            t.kind = TokKind::Number;
            t.text = text.mid(i, j - i);
            i = j;
        } else if (IsIdentStart(c)) {
            int j = i;
            while (j < n && IsIdentChar(text[j]))
                ++j;
            t.kind = TokKind::Ident;
            t.value = text.mid(i, j - i);
            i = j;
        } else if (c == u'?') {
            t.kind = TokKind::Param;
            t.text = "?";
            ++i;
        } else {
            t.kind = TokKind::Op;
            // Pairs are tried before the single character, otherwise <= would come out as two
            // tokens and no longer be seen as a comparison. Any other character, such as a comma
            // or parenthesis, is an operator of length one.
            static const char* two[] = {"<>", "<=", ">=", "!=", "==", "||"};
            QString op(c);
            for (const char* s : two) {
                if (i + 1 < n && text[i] == QLatin1Char(s[0]) && text[i + 1] == QLatin1Char(s[1])) {
                    op = QString::fromLatin1(s);
                    break;
                }
            }
            // The old engine's table!column separator.
            if (op == "!")
                op = ".";
            t.text = op;
            i += op.size();
        }
        out.push_back(std::move(t));
    }
    return out;
}

namespace {

// An embedded double quote is doubled, as SQL requires inside a quoted identifier.
QString QuoteIdent(const QString& name)
{
    QString s = name;
    s.replace(u'"', QLatin1String("\"\""));
    return u'"' + s + u'"';
}

// Bracketed names never count as words, so a column [Where] does not end the SET part of an
// update.
bool IsWord(const Token& t, const char* word)
{
    return t.kind == TokKind::Ident && !t.bracketed && t.value.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Like is missing here because it is tokenized as a name; code that needs it tests IsWord as well.
bool IsComparison(const Token& t)
{
    if (t.kind == TokKind::Op)
        return t.text == "=" || t.text == "<>" || t.text == "<" || t.text == ">" || t.text == "<="
            || t.text == ">=" || t.text == "!=" || t.text == "==";
    return false;
}

// Function names of the dialect and what SQLite calls them.
QString MapFunction(const QString& name)
{
    static const QHash<QString, QString> map = {
        {"trim", "trim"}, {"ltrim", "ltrim"}, {"rtrim", "rtrim"}, {"ucase", "dialect_ucase"},
        {"lcase", "dialect_lcase"}, {"len", "dialect_len"}, {"left", "dialect_left"}, {"right", "dialect_right"},
        {"mid", "dialect_mid"}, {"instr", "dialect_instr"}, {"year", "dialect_year"}, {"month", "dialect_month"},
        {"day", "dialect_day"}, {"datevalue", "dialect_datevalue"}, {"date", "dialect_date"}, {"now", "dialect_now"},
        {"format", "dialect_format"}, {"val", "dialect_val"}, {"cdbl", "dialect_cdbl"}, {"clng", "dialect_clng"},
        {"cint", "dialect_cint"}, {"cstr", "dialect_cstr"}, {"int", "dialect_int"}, {"fix", "dialect_fix"},
        {"nz", "dialect_nz"}, {"iif", "iif"}, {"isnull", "dialect_isnull"}, {"str", "dialect_str"},
        {"space", "dialect_space"}, {"cdate", "dialect_datevalue"}, {"ucase$", "dialect_ucase"},
        {"trim$", "trim"}, {"format$", "dialect_format"},
    };
    const auto it = map.find(name.toLower());
    // An empty result means the name is not in the table; Translate then writes it as it stands,
    // which lets SQLite's own functions such as Count through, and also keywords before a
    // parenthesis, such as IN.
    return it == map.end() ? QString() : it.value();
}

struct Writer
{
    QString out;
    // Joins tokens with one space so that neighbours cannot run together, except around dots,
    // before commas and inside parentheses. The pieces trim, (, x and ) come out as trim(x), while
    // = followed by ( keeps its space.
    void put(const QString& s)
    {
        if (!out.isEmpty() && !s.isEmpty()) {
            const QChar last = out.back();
            const QChar first = s.front();
            const bool tight = last == u'(' || last == u'.' || first == u')' || first == u','
                || first == u'.' || (first == u'(' && (last.isLetterOrNumber() || last == u'_'));
            if (!tight)
                out += u' ';
        }
        out += s;
    }
};

// A key column reference starting at i: Key, [Key], T.Key; returns its
// length in tokens (0 when there is none).
int AcctRefLength(const std::vector<Token>& t, size_t i)
{
    auto isAcct = [](const Token& k) {
        return k.kind == TokKind::Ident && dao::TrimmedKeyColumns().contains(k.value, Qt::CaseInsensitive);
    };
    if (i >= t.size() || t[i].kind != TokKind::Ident)
        return 0;
    // The qualified form is tried first, so T.Key counts as three tokens. A parenthesis after it
    // would make it a call, which is no reference.
    if (i + 2 < t.size() && t[i + 1].kind == TokKind::Op && t[i + 1].text == "." && isAcct(t[i + 2]))
        return (i + 3 < t.size() && t[i + 3].kind == TokKind::Op && t[i + 3].text == "(") ? 0 : 3;
    // A lone name must not be part of a longer one: after a dot it belongs to the reference before
    // it, and before a dot it is a qualifier.
    if (isAcct(t[i]) && !(i > 0 && t[i - 1].kind == TokKind::Op && t[i - 1].text == ".")
        && !(i + 1 < t.size() && t[i + 1].kind == TokKind::Op && (t[i + 1].text == "(" || t[i + 1].text == ".")))
        return 1;
    return 0;
}

} // namespace

QString QuoteIdentIfNeeded(const Token& t)
{
    // Names without brackets pass through unquoted, because keywords such as SELECT arrive as the
    // same kind of token and must stay keywords.
    if (t.bracketed)
        return QuoteIdent(t.value);
    return t.value;
}

QString Translate(const QString& text)
{
    std::vector<Token> t = Tokenize(text);
    // Parameters are numbered so a rewritten comparison can use one twice.
    int param = 0;
    for (auto& k : t) {
        if (k.kind == TokKind::Param)
            k.text = QString("?%1").arg(++param);
    }

    Writer w;
    bool inSet = false; // UPDATE ... SET a = b: assignments, not comparisons
    // Glues the tokens of one reference together without spaces, so [T].Key becomes "T".Key.
    auto refText = [&](size_t i, int len) {
        QString s;
        for (int k = 0; k < len; ++k)
            s += (t[i + k].kind == TokKind::Ident) ? QuoteIdentIfNeeded(t[i + k]) : t[i + k].text;
        return s;
    };
    auto isValue = [&](size_t i) {
        return i < t.size() && (t[i].kind == TokKind::String || t[i].kind == TokKind::Param);
    };

    for (size_t i = 0; i < t.size(); ++i) {
        const Token& k = t[i];
        // In UPDATE T SET Key = 'a' WHERE Key = 'b' only the second pair is rewritten; wrapping
        // the assigned column in trim() would not be valid SQL.
        if (IsWord(k, "SET"))
            inSet = true;
        else if (IsWord(k, "WHERE"))
            inSet = false;

        if (!inSet) {
            // AcctNum <op> value, value <op> AcctNum, AcctNum <op> AcctNum.
            const int refLen = AcctRefLength(t, i);
            if (refLen > 0 && i + refLen < t.size() && (IsComparison(t[i + refLen]) || IsWord(t[i + refLen], "LIKE"))) {
                const size_t opAt = i + refLen;
                const size_t valAt = opAt + 1;
                const int otherRef = AcctRefLength(t, valAt);
                // A right side that is neither a text, a parameter nor a key column, for example a
                // number, leaves the tokens to the switch below.
                if (isValue(valAt) || otherRef > 0) {
                    const QString col = refText(i, refLen);
                    const QString op = t[opAt].kind == TokKind::Op ? t[opAt].text : QString("LIKE");
                    const QString v = otherRef > 0 ? refText(valAt, otherRef) : t[valAt].text;
                    // trim(AcctNum) COLLATE NOCASE is what the data file indexes.
                    if (op == "LIKE")
                        w.put(QString("trim(%1) LIKE %2").arg(col, v));
                    else
                        w.put(QString("trim(%1) %2 trim(%3) COLLATE NOCASE").arg(col, op, v));
                    // Stops on the last token used, since the loop adds one more. For Key = 'a' at
                    // positions 0 to 2, i becomes 2 and the walk goes on at 3.
                    i = valAt + (otherRef > 0 ? otherRef : 1) - 1;
                    continue;
                }
            }
            // The reversed form keeps its operands in place, so 'a' < Key needs no change of
            // operator.
            if (isValue(i) && i + 2 < t.size() && IsComparison(t[i + 1])) {
                const int ref2 = AcctRefLength(t, i + 2);
                if (ref2 > 0) {
                    w.put(QString("trim(%1) %2 trim(%3) COLLATE NOCASE").arg(t[i].text, t[i + 1].text, refText(i + 2, ref2)));
                    i = i + 2 + ref2 - 1;
                    continue;
                }
            }
        }

        switch (k.kind) {
        case TokKind::Ident: {
            // A function name is mapped only before a parenthesis, so LEFT in a LEFT JOIN stays a
            // keyword.
            const bool call = i + 1 < t.size() && t[i + 1].kind == TokKind::Op && t[i + 1].text == "(";
            if (!k.bracketed && call) {
                const QString mapped = MapFunction(k.value);
                w.put(mapped.isEmpty() ? k.value : mapped);
            } else if (!k.bracketed && (IsWord(k, "TRUE") || IsWord(k, "YES"))) {
                w.put("1");
            } else if (!k.bracketed && (IsWord(k, "FALSE") || IsWord(k, "NO"))) {
                w.put("0");
            } else if (IsWord(k, "DISTINCTROW")) {
                // Rows of one table are distinct already.
            } else {
                w.put(QuoteIdentIfNeeded(k));
            }
            break;
        }
        case TokKind::String:
        case TokKind::Param: {
            QString s = k.text;
            // Text compares without regard to case, as the old engine did;
            // a bound value as well as a literal.
            const bool compared = !inSet
                && ((i > 0 && IsComparison(t[i - 1])) || (i + 1 < t.size() && IsComparison(t[i + 1])));
            if (compared)
                s += " COLLATE NOCASE";
            w.put(s);
            break;
        }
        case TokKind::Op:
            // The dialect joins texts with &, which in SQLite is the bitwise and.
            if (k.text == "&")
                w.put("||");
            else if (k.text == "==")
                w.put("=");
            else
                w.put(k.text);
            break;
        default:
            // Numbers and dates are written as Tokenize prepared them. A date is not treated as
            // text, so it gets neither trim() nor a collation.
            w.put(k.text);
            break;
        }
    }
    return w.out;
}

} // namespace detail
} // namespace dao

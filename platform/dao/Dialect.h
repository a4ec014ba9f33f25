#pragma once
// The query dialect of the program's query texts and criteria, and the safe
// ways to put a value into such a text.
//
// Accepted: [bracketed names], 'text' and "text" literals, #m/d/yyyy# date
// literals (also #m-d-yyyy# and with a time), True/False/Yes/No, & to join
// texts, <> and the usual comparisons, Like with * ? # [list] [!list],
// DISTINCTROW, and the functions of the program's queries (Trim, LTrim,
// RTrim, UCase, LCase, Len, Left, Right, Mid, InStr, Year, Month, Day,
// DateValue, Date, Now, Format, Val, CDbl, CLng, CInt, CStr, Int, Fix, Nz,
// IIf, IsNull, Str, Space). Comparisons of the key columns the program names
// (SetTrimmedKeyColumns) are made on the trimmed text without regard to case.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>

struct sqlite3;

namespace dao {

// A text literal for a query: 'O''Brien'. The one way a typed text enters a
// query text when it cannot be bound.
QString Quote(QStringView text);
// A Like pattern matching `text` literally, with the wildcard characters
// bracketed; `prefix`/`suffix` are put around it unescaped ("*").
QString QuoteLike(QStringView text, QStringView prefix = {}, QStringView suffix = {});
// The same pattern unquoted, for a bound parameter of a Like.
QString LikePattern(QStringView text, QStringView prefix = {}, QStringView suffix = {});
// The columns whose comparisons are made on the trimmed text without regard to
// case, as the program's indexes on trim(column) COLLATE NOCASE expect
// (older rows padded with blanks still match). Process-wide; none by default.
void SetTrimmedKeyColumns(const QStringList& columns);
QStringList TrimmedKeyColumns();

// A date literal #m/d/yyyy#.
QString DateLiteral(const QDate& date);
// "ORDER BY [column]" for a column of the fixed set `allowed` (compared
// without regard to case); a list order is chosen, never pasted. Throws 3070
// for any other name.
QString OrderBy(const QString& column, const QStringList& allowed);

namespace detail {

// The SQLite form of a query text or criteria expression of the dialect.
// Positional '?' parameters become numbered ones in order.
QString Translate(const QString& text);

// Registers the dialect's functions and the Like operator on a connection.
void RegisterFunctions(sqlite3* db);

} // namespace detail
} // namespace dao

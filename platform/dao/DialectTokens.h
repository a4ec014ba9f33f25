#pragma once
// Tokens of the query dialect, shared by the translation and by the
// recordset, which reads the shape of a query from them.

#include <QString>
#include <vector>

namespace dao::detail {

enum class TokKind { Ident, String, Date, Number, Param, Op };

struct Token
{
    TokKind kind = TokKind::Op;
    QString text;           // SQLite text of the token (literals, operators)
    QString value;          // identifier name or literal value
    bool bracketed = false; // [name]
    int pos = 0;            // where it starts in the text
};

// Splits a dialect text; throws 3075 on an unclosed literal or bracket.
std::vector<Token> Tokenize(const QString& text);
// An identifier as SQLite reads it.
QString QuoteIdentIfNeeded(const Token& t);

} // namespace dao::detail

// Placing a row of a large list without reading the keys before it: in an
// order of plain columns that never hold a null, made total by the row's id,
// a row's position is the number of rows that sort before it, which the
// columns' index counts, and the rows around it are read from it on.

#include "platform/dao/RecordsetImpl.h"

#include <QRegularExpression>
#include <algorithm>
#include <sqlite3.h>

namespace dao::detail {

namespace {

// Rows read at a time around a placed row: a screen of a grid and more.
constexpr long kWindowPage = 64;
// How far past the window a row may lie for the window to be read on to it;
// further rows are read in order from the first, as before.
constexpr long kWindowReach = 256;

QString Unquote(QString name)
{
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        return name.mid(1, name.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    return name;
}

QString Quote(const QString& name)
{
    return u'"' + QString(name).replace(u'"', QLatin1String("\"\"")) + u'"';
}

// The parentheses and quotes open at a point of a text read from its start.
struct Nesting
{
    int depth = 0;
    bool quoted = false;
    void Read(QChar ch)
    {
        if (ch == u'"' || ch == u'\'')
            quoted = !quoted;
        else if (!quoted && ch == u'(')
            ++depth;
        else if (!quoted && ch == u')')
            --depth;
    }
};

// Splits at the commas outside parentheses and quotes.
QStringList SplitTerms(const QString& text)
{
    QStringList out;
    Nesting at;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        at.Read(text[i]);
        if (text[i] == u',' && at.depth == 0 && !at.quoted) {
            out << text.mid(from, i - from).trimmed();
            from = i + 1;
        }
    }
    out << text.mid(from).trimmed();
    return out;
}

struct ColumnFacts
{
    bool exists = false;
    bool notNull = false;
    QString collation;
};

ColumnFacts FactsOf(sqlite3* db, const QString& table, const QString& column)
{
    const char* coll = nullptr;
    int notNull = 0;
    ColumnFacts f;
    if (sqlite3_table_column_metadata(db, nullptr, table.toUtf8().constData(), column.toUtf8().constData(), nullptr,
                                      &coll, &notNull, nullptr, nullptr) != SQLITE_OK)
        return f;
    f.exists = true;
    f.notNull = notNull != 0;
    f.collation = coll ? QString::fromUtf8(coll) : QStringLiteral("BINARY");
    return f;
}

struct IndexColumn
{
    QString name;      // empty for an expression
    QString collation; // empty: the column's own
    bool descending = false;
};

struct IndexDefinition
{
    std::vector<IndexColumn> columns;
    bool partial = false;
};

// "CREATE [UNIQUE] INDEX name ON table (column [COLLATE c] [ASC|DESC], ...)
// [WHERE ...]"; nothing for any other text.
std::optional<IndexDefinition> ParseIndex(const QString& sql)
{
    static const QRegularExpression head(R"(^\s*CREATE\s+(?:UNIQUE\s+)?INDEX\s.*?\sON\s+("[^"]+"|\[[^\]]+\]|\w+)\s*\()",
                                         QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression plain(R"(^("[^"]+"|\[[^\]]+\]|\w+)(?:\s+COLLATE\s+(\w+))?(?:\s+(ASC|DESC))?$)",
                                          QRegularExpression::CaseInsensitiveOption);
    const auto m = head.match(sql);
    if (!m.hasMatch())
        return std::nullopt;
    const qsizetype open = m.capturedEnd(0);
    Nesting at{1, false};
    qsizetype close = open;
    for (; close < sql.size() && at.depth > 0; ++close)
        at.Read(sql[close]);
    if (at.depth != 0)
        return std::nullopt;
    IndexDefinition index;
    index.partial = !sql.mid(close).trimmed().isEmpty();
    for (const QString& t : SplitTerms(sql.mid(open, close - 1 - open))) {
        IndexColumn column;
        if (const auto pm = plain.match(t); pm.hasMatch()) {
            QString name = pm.captured(1);
            if (name.startsWith(u'['))
                name = name.mid(1, name.size() - 2);
            column.name = Unquote(name);
            column.collation = pm.captured(2);
            column.descending = pm.captured(3).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
        }
        index.columns.push_back(column);
    }
    return index;
}

// "c1 < ?" ... for the comparison that puts a row before (`before`) or after
// the given one in an order one way or the other.
QString LessOp(bool descending, bool before) { return (descending != before) ? QStringLiteral("<") : QStringLiteral(">"); }

} // namespace

KeyOrder RecordsetImpl::OrderOf(Connection& c, const QString& table, const QString& rest)
{
    static const QRegularExpression shape(R"(^\s*(?:WHERE\s+(.*?)\s+)?ORDER\s+BY\s+(.*?)\s*$)",
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression term(R"(^(?:(?:"[^"]+"|\w+)\s*\.\s*)?("[^"]+"|\w+)(?:\s+(ASC|DESC))?$)",
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression select(R"(\bSELECT\b)", QRegularExpression::CaseInsensitiveOption);
    // A condition with values of its own, or a subquery, keeps the plain read.
    const auto m = shape.match(rest);
    if (!m.hasMatch() || rest.contains(u'?') || rest.contains(select))
        return {};
    KeyOrder order;
    order.where = m.captured(1).trimmed();
    QStringList names;
    QStringList collations;
    std::optional<bool> descending;
    for (const QString& t : SplitTerms(m.captured(2))) {
        const auto tm = term.match(t);
        if (!tm.hasMatch())
            return {};
        const bool desc = tm.captured(2).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
        if (descending && *descending != desc)
            return {};
        descending = desc;
        const QString name = Unquote(tm.captured(1));
        const ColumnFacts f = FactsOf(c.db, table, name);
        if (!f.exists || !f.notNull || name.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0)
            return {};
        names << name;
        collations << f.collation;
    }
    order.descending = descending.value_or(false);
    order.collation = collations.front();

    // Rows of equal values come in the order of the index that answers the
    // list (its further columns, then the row's id): that order is written
    // out, so the list reads as it did and every row has one place. An index
    // whose further columns are not plain columns without nulls leaves the
    // order as it was.
    // The indexes are read from their own definitions, which the engine
    // keeps parsed already: its index pragmas cost more to prepare than the
    // rest of opening a list.
    struct Candidate
    {
        QStringList after;
        bool leads = true;
        bool plain = true;
        int count = 0;
    };
    std::vector<Candidate> candidates;
    for (const QVariant& definition : c.indexesOf(table)) {
        // One the engine made for a constraint has no definition to read.
        if (definition.isNull())
            return {};
        const std::optional<IndexDefinition> index = ParseIndex(definition.toString());
        if (!index)
            return {};
        if (index->partial)
            continue;
        Candidate k;
        for (const IndexColumn& column : index->columns) {
            const ColumnFacts f = column.name.isEmpty() ? ColumnFacts() : FactsOf(c.db, table, column.name);
            const QString coll = column.collation.isEmpty() ? f.collation : column.collation;
            if (k.count < names.size()) {
                k.leads = k.leads && f.exists && !column.descending
                          && column.name.compare(names[k.count], Qt::CaseInsensitive) == 0
                          && coll.compare(collations[k.count], Qt::CaseInsensitive) == 0;
            } else {
                k.plain = k.plain && f.notNull && !column.descending && coll.compare(f.collation, Qt::CaseInsensitive) == 0;
                k.after << column.name;
            }
            ++k.count;
        }
        candidates.push_back(k);
    }
    std::optional<QStringList> extra;
    for (const Candidate& k : candidates) {
        if (!k.leads || k.count < names.size())
            continue;
        if (!k.plain)
            return {};
        extra = k.after;
        break;
    }
    for (const QString& name : names + extra.value_or(QStringList()))
        order.columns << Quote(name);
    return order;
}

QString RecordsetImpl::OrderedRest(const KeyOrder& order)
{
    const QString dir = order.descending ? QStringLiteral(" DESC") : QString();
    QStringList terms;
    for (const QString& column : order.columns + QStringList{QStringLiteral("rowid")})
        terms << column + dir;
    return (order.where.isEmpty() ? QString() : "WHERE " + order.where + ' ') + "ORDER BY " + terms.join(", ");
}

QVariantList RecordsetImpl::sortValues(qint64 key) const
{
    Stmt s(connection().pool, QString("SELECT %1 FROM %2 WHERE rowid = ?1").arg(order.columns.join(", "), tableName));
    s.bind(1, key);
    if (!s.step())
        throw Error::Of(errRecordDeleted);
    QVariantList values;
    for (int i = 0; i < s.columns(); ++i)
        values << s.column(i);
    return values;
}

long RecordsetImpl::countBeside(const QVariantList& values, qint64 key, bool before) const
{
    // One range of the index for each column: those before (after) on the
    // first column, those equal on it and before on the second, ... and those
    // equal on all with a smaller (larger) id. Each range is the index's own.
    const QString within = order.where.isEmpty() ? QString() : '(' + order.where + ") AND ";
    const QString op = LessOp(order.descending, before);
    const QStringList columns = order.columns + QStringList{QStringLiteral("rowid")};
    QStringList parts;
    QVariantList bound;
    const QVariantList all = values + QVariantList{key};
    for (qsizetype k = 0; k < columns.size(); ++k) {
        QStringList cond;
        for (qsizetype e = 0; e < k; ++e) {
            cond << columns[e] + " = ?";
            bound << all[e];
        }
        cond << columns[k] + ' ' + op + " ?";
        bound << all[k];
        parts << QString("(SELECT count(*) FROM %1 WHERE %2%3)").arg(fromClause, within, cond.join(" AND "));
    }
    Stmt s(connection().pool, "SELECT " + parts.join(" + "));
    s.bindAll(bound);
    return s.step() ? static_cast<long>(s.int64(0)) : 0;
}

std::optional<double> RecordsetImpl::along(const QVariant& value) const
{
    // The collation must order values as their bytes do, letters folded
    // for the case-blind one; any other is not placed.
    const bool fold = order.collation.compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) == 0;
    if (!fold && order.collation.compare(QLatin1String("BINARY"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const auto number = [fold](const QVariant& v) -> std::optional<double> {
        switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Double: return v.toDouble();
        case QMetaType::QString: {
            // The leading bytes as a fraction, as the collation compares them.
            const QByteArray bytes = v.toString().toUtf8();
            double out = 0, scale = 1;
            for (int i = 0; i < 6; ++i) {
                unsigned c = i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
                if (fold && c >= 'A' && c <= 'Z')
                    c += 'a' - 'A';
                scale /= 256;
                out += c * scale;
            }
            return out;
        }
        default: return std::nullopt;
        }
    };
    const QString within = order.where.isEmpty() ? QString() : " WHERE " + order.where;
    const QString first = order.columns.front();
    Stmt s(connection().pool, QString("SELECT (SELECT %1 FROM %2%3 ORDER BY %1%4 LIMIT 1), "
                                      "(SELECT %1 FROM %2%3 ORDER BY %1%5 LIMIT 1)")
                                  .arg(first, fromClause, within, order.descending ? " DESC" : "",
                                       order.descending ? "" : " DESC"));
    if (!s.step())
        return std::nullopt;
    const auto v = number(value), lo = number(s.column(0)), hi = number(s.column(1));
    if (!v || !lo || !hi || *hi == *lo)
        return std::nullopt;
    return (*v - *lo) / (*hi - *lo);
}

std::vector<qint64> RecordsetImpl::keysFrom(const QVariantList& values, qint64 key, bool backward, long limit) const
{
    const QString within = order.where.isEmpty() ? QString() : '(' + order.where + ") AND ";
    const QString row = order.columns.join(", ") + ", rowid";
    QStringList marks;
    for (qsizetype i = 0; i <= values.size(); ++i)
        marks << QStringLiteral("?");
    const bool desc = order.descending != backward;
    QStringList terms;
    for (const QString& column : order.columns + QStringList{QStringLiteral("rowid")})
        terms << column + (desc ? " DESC" : "");
    Stmt s(connection().pool, QString("SELECT rowid FROM %1 WHERE %2(%3) %4 (%5) ORDER BY %6 LIMIT ?")
                                  .arg(fromClause, within, row, LessOp(order.descending, backward),
                                       marks.join(", "), terms.join(", ")));
    s.bindAll(values + QVariantList{key, qint64(limit)});
    std::vector<qint64> out;
    while (s.step())
        out.push_back(s.int64(0));
    return out;
}

bool RecordsetImpl::growWindow(long index) const
{
    const long end = winStart + static_cast<long>(winKeys.size());
    if (index >= end) {
        if (index >= end + kWindowReach || winKeys.empty())
            return false;
        const std::vector<qint64> more =
            keysFrom(sortValues(winKeys.back()), winKeys.back(), false, std::max(kWindowPage, index - end + 1));
        winKeys.insert(winKeys.end(), more.begin(), more.end());
        return inWindow(index);
    }
    if (index < winStart) {
        const long known = static_cast<long>(keys.size());
        // Close to the keys read in order: those are read on instead.
        if (index < winStart - kWindowReach || winStart - known <= kWindowPage)
            return false;
        const long want = std::min(std::max(kWindowPage, winStart - index), winStart - known);
        std::vector<qint64> more = keysFrom(sortValues(winKeys.front()), winKeys.front(), true, want);
        std::reverse(more.begin(), more.end());
        winKeys.insert(winKeys.begin(), more.begin(), more.end());
        winStart -= static_cast<long>(more.size());
        return inWindow(index);
    }
    return true;
}

std::optional<bool> RecordsetImpl::findInOrder(const QString& where, const QVariantList& values, int direction,
                                               bool fromEnd)
{
    if (!order || currentDeleted || (!fromEnd && !hasCurrent()))
        return std::nullopt;
    // Counting costs about what reading the keys does, row for row: once the
    // finds have counted as many rows as the list holds, the keys are read
    // (once, by the find that walks the list) and later finds are placed by them.
    // (Before the first count nothing was counted: the list's own count,
    // itself a read of the whole index, is not taken for that.)
    if (!keysComplete && countedRows > 0 && countedRows >= size())
        return std::nullopt;
    // The key read, once begun, holds the file as it was when the list opened
    // until it ends: the rows counted and placed apart from it are read in the
    // same state of the file.
    loadKeys(0);
    const bool backward = direction < 0;
    QVariantList bound = values;
    if (!fromEnd) {
        // From the current row on, one way or the other.
        const qint64 current = key(pos);
        bound << sortValues(current) << current;
    }
    // The search row asks the same criteria again and again: its query text
    // is made once.
    const QString shape = where + u'\n' + QString::number(direction) + (fromEnd ? u'f' : u'n');
    if (shape != findShape) {
        QString sql = QString("SELECT rowid, %1 FROM %2 WHERE ").arg(order.columns.join(", "), fromClause);
        if (!order.where.isEmpty())
            sql += '(' + order.where + ") AND ";
        sql += '(' + where + ')';
        if (!fromEnd) {
            QStringList marks;
            for (qsizetype i = 0; i <= order.columns.size(); ++i)
                marks << QStringLiteral("?");
            sql += QString(" AND (%1, rowid) %2 (%3)")
                       .arg(order.columns.join(", "), LessOp(order.descending, backward), marks.join(", "));
        }
        const bool desc = order.descending != backward;
        QStringList terms;
        for (const QString& column : order.columns + QStringList{QStringLiteral("rowid")})
            terms << column + (desc ? " DESC" : "");
        findSql = sql + " ORDER BY " + terms.join(", ") + " LIMIT 1";
        findShape = shape;
    }
    const QString& sql = findSql;

    qint64 found = 0;
    QVariantList foundValues;
    {
        Stmt s(connection().pool, sql);
        s.bindAll(bound);
        if (!s.step()) {
            noMatch = true;
            return false;
        }
        found = s.int64(0);
        for (int i = 1; i < s.columns(); ++i)
            foundValues << s.column(i);
    }
    // The count behind "N of M" is the engine's, read once, and only when the
    // match is counted from the end: it reads the whole index.
    long at = -1;
    if (const auto w = std::find(winKeys.begin(), winKeys.end(), found); w != winKeys.end()) {
        at = winStart + static_cast<long>(w - winKeys.begin());
    } else {
        indexKeysRead();
        at = posIndex.value(found, -1);
        if (at < 0) {
            if (keysComplete)
                return std::nullopt;
            // Counted from the nearer end of the list, as far as the first
            // sort column tells where the match lies.
            if (along(foundValues.front()).value_or(0) > 0.5) {
                const long after = countBeside(foundValues, found, false);
                at = size() - 1 - after;
                countedRows += after;
            } else {
                at = countBeside(foundValues, found, true);
                countedRows += at;
            }
        }
    }
    if (at < 0)
        return std::nullopt;
    if (at < static_cast<long>(keys.size())) {
        if (keys[static_cast<size_t>(at)] != found)
            return std::nullopt;
    } else if (!inWindow(at)) {
        if (winStart >= 0 && at == winStart + static_cast<long>(winKeys.size()))
            winKeys.push_back(found);
        else {
            winKeys.assign(1, found);
            winStart = at;
        }
    } else if (winKeys[static_cast<size_t>(at - winStart)] != found) {
        return std::nullopt;
    }
    noMatch = false;
    setPos(at);
    return true;
}

} // namespace dao::detail

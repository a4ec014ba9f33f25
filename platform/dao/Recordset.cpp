#include "platform/dao/Recordset.h"

#include "platform/dao/Dialect.h"
#include "platform/dao/DialectTokens.h"
#include "platform/dao/RecordsetImpl.h"
#include "platform/dao/RowId.h"

#include "platform/runtime/Runtime.h"

#include <QRegularExpression>
#include <QSet>
#include <QtEndian>
#include <bit>
#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <sqlite3.h>

namespace dao {

namespace detail {

namespace {

QString QuoteName(const QString& name)
{
    // Names rarely hold a quote: then nothing needs doubling.
    if (!name.contains(u'"'))
        return u'"' + name + u'"';
    return u'"' + QString(name).replace(u'"', QLatin1String("\"\"")) + u'"';
}

bool IsKeyword(const Token& t, const char* word)
{
    return t.kind == TokKind::Ident && !t.bracketed && t.value.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool IsOp(const Token& t, const char* op)
{
    return t.kind == TokKind::Op && t.text == QLatin1String(op);
}

// The tables a query names and the aliases it gives them: lower-case alias
// (and table) -> lower-case table.
QHash<QString, QString> TableAliases(const std::vector<Token>& t)
{
    static const char* const notAlias[] = {"WHERE", "ORDER", "GROUP", "HAVING", "INNER", "LEFT", "RIGHT", "OUTER",
                                           "JOIN", "ON", "UNION", "LIMIT", "CROSS"};
    QHash<QString, QString> out;
    bool inFrom = false;
    for (size_t i = 0; i < t.size(); ++i) {
        if (IsKeyword(t[i], "FROM"))
            inFrom = true;
        else if (IsKeyword(t[i], "WHERE") || IsKeyword(t[i], "ORDER") || IsKeyword(t[i], "GROUP"))
            inFrom = false;
        const bool startsTable = IsKeyword(t[i], "FROM") || IsKeyword(t[i], "JOIN") || (inFrom && IsOp(t[i], ","));
        if (!startsTable)
            continue;
        size_t k = i + 1;
        while (k < t.size() && IsOp(t[k], "("))
            ++k;
        if (k >= t.size() || t[k].kind != TokKind::Ident)
            continue;
        const QString table = t[k].value.toLower();
        out.insert(table, table);
        ++k;
        if (k < t.size() && IsKeyword(t[k], "AS"))
            ++k;
        if (k < t.size() && t[k].kind == TokKind::Ident
            && std::none_of(std::begin(notAlias), std::end(notAlias), [&](const char* w) { return IsKeyword(t[k], w); }))
            out.insert(t[k].value.toLower(), table);
    }
    return out;
}

// The shape of "SELECT cols FROM table [alias] [WHERE ...] [ORDER BY ...]".
struct SimpleQuery
{
    QString table;
    QString alias;
    bool allColumns = false;
    bool withRowid = false; // "*, rowid": the row's id after the columns
    QStringList columns;
    QString rest; // untranslated WHERE / ORDER BY text
};

std::optional<SimpleQuery> ParseSimple(const QString& text, const std::vector<Token>& t)
{
    if (t.empty() || !IsKeyword(t[0], "SELECT"))
        return std::nullopt;
    size_t i = 1;
    if (i < t.size() && IsKeyword(t[i], "DISTINCTROW"))
        ++i;
    SimpleQuery q;
    // Select list.
    if (i < t.size() && IsOp(t[i], "*")) {
        q.allColumns = true;
        ++i;
    } else if (i + 2 < t.size() && t[i].kind == TokKind::Ident && IsOp(t[i + 1], ".") && IsOp(t[i + 2], "*")) {
        q.allColumns = true;
        i += 3;
    }
    if (q.allColumns) {
        if (i + 1 < t.size() && IsOp(t[i], ",") && t[i + 1].kind == TokKind::Ident &&
            t[i + 1].value.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0) {
            q.withRowid = true;
            i += 2;
        }
    } else {
        while (i < t.size()) {
            if (t[i].kind != TokKind::Ident || IsKeyword(t[i], "FROM"))
                return std::nullopt;
            QString name = t[i].value;
            ++i;
            if (i + 1 < t.size() && IsOp(t[i], ".") && t[i + 1].kind == TokKind::Ident) {
                name = t[i + 1].value;
                i += 2;
            }
            q.columns << name;
            if (i < t.size() && IsOp(t[i], ",")) {
                ++i;
                continue;
            }
            break;
        }
    }
    if (i >= t.size() || !IsKeyword(t[i], "FROM"))
        return std::nullopt;
    ++i;
    if (i >= t.size() || t[i].kind != TokKind::Ident)
        return std::nullopt;
    q.table = t[i].value;
    ++i;
    if (i < t.size() && IsKeyword(t[i], "AS"))
        ++i;
    if (i < t.size() && t[i].kind == TokKind::Ident && !IsKeyword(t[i], "WHERE") && !IsKeyword(t[i], "ORDER")) {
        q.alias = t[i].value;
        ++i;
    }
    if (i < t.size() && !IsKeyword(t[i], "WHERE") && !IsKeyword(t[i], "ORDER") && !IsOp(t[i], ";"))
        return std::nullopt;
    int depth = 0;
    for (size_t k = i; k < t.size(); ++k) {
        if (IsOp(t[k], "("))
            ++depth;
        else if (IsOp(t[k], ")"))
            --depth;
        else if (depth == 0
                 && (IsKeyword(t[k], "GROUP") || IsKeyword(t[k], "HAVING") || IsKeyword(t[k], "UNION")
                     || IsKeyword(t[k], "JOIN") || IsKeyword(t[k], "LIMIT")))
            return std::nullopt;
    }
    if (i < t.size())
        q.rest = text.mid(t[i].pos);
    while (q.rest.trimmed().endsWith(u';'))
        q.rest = q.rest.trimmed().chopped(1);
    return q;
}

QVariant ParseDefault(const FieldInfo& f, const QVariant& dflt)
{
    if (dflt.isNull())
        return QVariant();
    QString s = dflt.toString().trimmed();
    if (s.size() >= 2 && s.startsWith(u'\'') && s.endsWith(u'\''))
        return FromStorage(f, s.mid(1, s.size() - 2).replace("''", "'"));
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (ok)
        return FromStorage(f, d);
    return QVariant(); // an expression the engine computes when the row is saved
}

// A default of today's date ("date('now', 'localtime')"): a new row takes
// today from the program's clock, so that a fixed clock holds for it too.
bool IsTodayDefault(const QVariant& dflt)
{
    // Most columns have no default, or a number.
    if (dflt.isNull() || !dflt.toString().contains(QLatin1String("now"), Qt::CaseInsensitive))
        return false;
    static const QRegularExpression today(R"(^\(?\s*date\s*\(\s*'now'\s*(,\s*'localtime'\s*)?\)\s*\)?$)",
                                          QRegularExpression::CaseInsensitiveOption);
    return today.match(dflt.toString().trimmed()).hasMatch();
}

} // namespace

std::shared_ptr<RecordsetImpl> RecordsetImpl::Open(const std::shared_ptr<Connection>& conn, const QString& source,
                                                   const QVariantList& params)
{
    auto rs = std::make_shared<RecordsetImpl>();
    rs->conn = conn;
    rs->source = source;
    rs->params = params;
    Connection& c = *conn;
    c.handle();

    if (auto known = c.shapes.constFind(source); known != c.shapes.constEnd()) {
        const Connection::SourceShape& shape = known.value();
        rs->tableName = shape.tableName;
        rs->fromClause = shape.fromClause;
        rs->rest = shape.rest;
        rs->columnList = shape.columnList;
        rs->fields = shape.fields;
        rs->storedDefaults = shape.storedDefaults;
        rs->fieldIndex = shape.fieldIndex;
        rs->aliases = shape.aliases;
        rs->order = shape.order;
        rs->updatable = !c.readOnly;
        rs->runKeys();
        rs->pos = 0;
        c.track(rs);
        return rs;
    }

    QString text = source.trimmed();
    while (text.endsWith(u';'))
        text = text.chopped(1).trimmed();
    std::vector<Token> toks = Tokenize(text);
    if (toks.empty())
        throw Error::Of(errNoSuchObject, source);

    std::optional<SimpleQuery> simple;
    if (toks.size() == 1 && toks[0].kind == TokKind::Ident) {
        const auto obj = c.findObject(toks[0].value);
        if (!obj)
            throw Error::Of(errNoSuchObject, toks[0].value);
        if (!obj->isView) {
            simple = SimpleQuery();
            simple->table = obj->name;
            simple->allColumns = true;
        } else {
            // A stored query over one table is as updatable as the table.
            const int as = obj->sql.indexOf(QRegularExpression(R"(\bAS\s+SELECT\b)", QRegularExpression::CaseInsensitiveOption));
            text = as >= 0 ? obj->sql.mid(as + 2).trimmed() : QString("SELECT * FROM %1").arg(QuoteName(obj->name));
            toks = Tokenize(text);
            simple = ParseSimple(text, toks);
            if (!simple)
                text = QString("SELECT * FROM %1").arg(QuoteName(obj->name));
        }
    } else {
        simple = ParseSimple(text, toks);
    }

    std::optional<ObjectName> table;
    if (simple) {
        table = c.findObject(simple->table);
        if (!table)
            throw Error::Of(errNoSuchObject, simple->table);
        if (table->isView)
            simple.reset();
    }

    if (simple) {
        rs->tableName = QuoteName(table->name);
        rs->fromClause = rs->tableName + (simple->alias.isEmpty() ? QString() : " AS " + QuoteName(simple->alias));
        rs->rest = simple->rest.isEmpty() ? QString() : Translate(simple->rest);
        rs->order = OrderOf(c, table->name, rs->rest);
        if (rs->order)
            rs->rest = OrderedRest(rs->order);
        const Connection::TableColumns columns = c.tableColumns(*table);
        const FieldInfos& all = columns.fields;
        // The row's own id is read as any column: the engine names it so
        // while the table has no column of that name.
        const FieldInfo rowid = ParseDeclaredType(QStringLiteral("rowid"), QStringLiteral("INTEGER"));
        // Each field's place among the table's columns; -1 for the row's id.
        std::vector<int> from;
        if (simple->allColumns) {
            rs->fields = all;
            for (int i = 0; i < static_cast<int>(all.size()); ++i)
                from.push_back(i);
            if (simple->withRowid) {
                rs->fields.push_back(rowid);
                from.push_back(-1);
            }
        } else {
            for (const QString& name : simple->columns) {
                auto it = std::find_if(all.begin(), all.end(),
                                       [&](const FieldInfo& f) { return f.name.compare(name, Qt::CaseInsensitive) == 0; });
                if (it != all.end()) {
                    rs->fields.push_back(*it);
                    from.push_back(static_cast<int>(it - all.begin()));
                } else if (name.compare(rowid.name, Qt::CaseInsensitive) == 0) {
                    rs->fields.push_back(rowid);
                    from.push_back(-1);
                } else {
                    throw Error::Of(errNoSuchField, name);
                }
            }
        }
        rs->updatable = !c.readOnly;
        rs->storedDefaults.reserve(rs->fields.size());
        for (const int i : from)
            rs->storedDefaults.push_back(i >= 0 ? columns.defaults[static_cast<size_t>(i)] : QVariant());
    } else {
        // Any other query: a read-only snapshot kept in a temporary table, so
        // that finds and fetches work the same way.
        const QString translated = Translate(text);
        c.quiesce();
        Stmt probe(c.db, translated);
        QStringList defs;
        QStringList names;
        for (int i = 0; i < probe.columns(); ++i)
            names << QString::fromUtf8(sqlite3_column_name(probe.get(), i));
        for (int i = 0; i < probe.columns(); ++i) {
            // Columns of one name from several tables are all known by
            // "Table.Column"; the bare name then names none of them.
            QString name = names[i];
            const char* tbl = sqlite3_column_table_name(probe.get(), i);
            const auto same = std::count_if(names.begin(), names.end(),
                                            [&](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
            if (same > 1)
                name = tbl ? QString::fromUtf8(tbl) + "." + name : QString("%1%2").arg(name).arg(i);
            const char* decl = sqlite3_column_decltype(probe.get(), i);
            FieldInfo f = ParseDeclaredType(name, decl ? QString::fromUtf8(decl) : QString());
            if (tbl)
                f.table = QString::fromUtf8(tbl);
            rs->fields.push_back(f);
            rs->storedDefaults.push_back(QVariant());
            defs << QuoteName(name) + (decl ? " " + QString::fromUtf8(decl) : QString());
        }
        probe = Stmt();
        rs->tempTable = QString("dao_rs_%1").arg(++c.tempCounter);
        rs->tableName = "temp." + QuoteName(rs->tempTable);
        rs->fromClause = rs->tableName;
        rs->rest = "ORDER BY rowid";
        rs->snapshotColumns = defs.join(", ");
        rs->snapshotQuery = translated;
        rs->snapshotParams = params;
        rs->fillSnapshot();
        rs->params.clear();
        rs->updatable = false;
    }
    // Written in one text: a list has some thirty columns.
    qsizetype length = 0;
    for (const FieldInfo& f : rs->fields)
        length += f.name.size() + 4;
    rs->columnList.reserve(length);
    for (int i = 0; i < static_cast<int>(rs->fields.size()); ++i) {
        if (i > 0)
            rs->columnList += QLatin1String(", ");
        rs->columnList += QuoteName(rs->fields[i].name);
    }
    rs->aliases = TableAliases(toks);
    if (simple) {
        if (c.shapes.size() >= Connection::kShapesKept)
            c.shapes.clear();
        c.shapes.insert(source, {rs->tableName, rs->fromClause, rs->rest, rs->columnList, rs->fields, rs->storedDefaults,
                                 rs->fieldIndex, rs->aliases, rs->order});
    }
    rs->runKeys();
    rs->pos = 0;
    c.track(rs);
    return rs;
}

RecordsetImpl::~RecordsetImpl()
{
    keyRead = Stmt();
    seq = Stmt();
    byKey = Stmt();
    editStmt = Stmt();
    addStmt = Stmt();
    if (!tempTable.isEmpty() && conn && conn->db) {
        try {
            conn->quiesce();
            conn->exec(QString("DROP TABLE IF EXISTS temp.%1").arg(QuoteName(tempTable)));
        } catch (const Error& e) {
            // Temporary tables go with the connection in any case.
            qWarning("dao: a snapshot's table was not dropped: %s", e.what());
        }
    }
}

int FieldIndex::find(const FieldInfos& fields, const QString& lowerName)
{
    if (!made) {
        positions.reserve(static_cast<qsizetype>(fields.size()));
        for (int i = 0; i < static_cast<int>(fields.size()); ++i)
            positions.insert(fields[static_cast<size_t>(i)].name.toLower(), i);
        made = true;
    }
    return positions.value(lowerName, -1);
}

void RecordsetImpl::typeDefaults()
{
    if (defaults.size() == fields.size())
        return;
    defaults.clear();
    defaultsToday.clear();
    for (size_t i = 0; i < fields.size(); ++i) {
        defaults.push_back(ParseDefault(fields[i], storedDefaults[i]));
        defaultsToday.push_back(IsTodayDefault(storedDefaults[i]));
    }
}

void RecordsetImpl::fillSnapshot()
{
    Connection& c = connection();
    c.exec(QString("CREATE TEMP TABLE %1 (%2)").arg(QuoteName(tempTable), snapshotColumns));
    Stmt fill(c.db, QString("INSERT INTO %1 %2").arg(tableName, snapshotQuery));
    fill.bindAll(snapshotParams);
    while (fill.step()) {
    }
}

void RecordsetImpl::resync(bool otherWriter)
{
    if (!conn || !conn->db)
        return;
    Connection& c = *conn;
    dropEdit();
    endRead();
    if (!tempTable.isEmpty()) {
        // A snapshot keeps its rows; one taken inside the rolled-back
        // transaction lost its temporary table with it and is taken again.
        Stmt s(c.db, "SELECT 1 FROM sqlite_temp_master WHERE name = ?1");
        s.bind(1, tempTable);
        if (s.step())
            return;
        s = Stmt();
        fillSnapshot();
    }
    // The rows are the file's again: the keys are read anew and the current
    // row stays current when it still exists, else the row now at its place.
    const bool had = hasCurrent() || currentDeleted;
    const qint64 current = currentDeleted ? deletedKey : had ? key(pos) : 0;
    const long oldPos = pos;
    runKeys();
    loadAllKeys();
    const long size = static_cast<long>(keys.size());
    const long found = had ? positionOf(current) : -1;
    const bool gone = otherWriter && had && found < 0;
    if (found >= 0)
        pos = found;
    else if (gone)
        pos = std::min(oldPos, size);
    else if (had)
        pos = std::min(oldPos, size > 0 ? size - 1 : 0L);
    else
        pos = oldPos < 0 ? -1 : std::min(oldPos, size);
    currentDeleted = gone;
    deletedKey = gone ? current : deletedKey;
    if (hasLastModified && positionOf(lastModified) < 0)
        hasLastModified = false;
    if (!listener)
        return;
    if (otherWriter) {
        listener->OtherWritersFollowed(gone);
    } else {
        listener->RowsChanged();
        listener->RowChanged();
    }
}

void RecordsetImpl::endRead()
{
    seq.stop();
    seqPos = -1;
    seqValues.clear();
    // The key read holds the file open for reading too: the keys are read
    // to the end before a write.
    if (keyRead)
        loadAllKeys();
}

void RecordsetImpl::detach()
{
    keyRead = Stmt();
    keysComplete = true;
    seq = Stmt();
    byKey = Stmt();
    editStmt = Stmt();
    addStmt = Stmt();
    seqPos = -1;
    seqValues.clear();
    keys.clear();
    dropWindow();
    cache.clear();
    conn.reset();
}

Connection& RecordsetImpl::connection() const
{
    if (!conn || !conn->db)
        throw Error::Of(errObjectClosed);
    return *conn;
}

void RecordsetImpl::runKeys()
{
    Connection& c = connection();
    keyRead = Stmt();
    endRead();
    keys.clear();
    dropWindow();
    countedRows = 0;
    posIndex.clear();
    posIndexed = 0;
    keyRead = Stmt(c.pool, QString("SELECT rowid FROM %1 %2").arg(fromClause, rest));
    keyRead.bindAll(params);
    keysComplete = false;
    knownCount = -1;
}

void RecordsetImpl::loadKeys(long upto) const
{
    while (!keysComplete && static_cast<long>(keys.size()) <= upto) {
        if (keyRead.step()) {
            keys.push_back(keyRead.int64(0));
        } else {
            keyRead = Stmt();
            keysComplete = true;
        }
    }
    if (winStart >= 0 && (keysComplete || static_cast<long>(keys.size()) > winStart))
        dropWindow();
}

void RecordsetImpl::loadAllKeys() const { loadKeys(std::numeric_limits<long>::max() - 1); }

namespace {

// How many keys of a list with a condition are read to count it before the
// engine is asked for the count instead.
constexpr long kKeysBeforeCount = 256;

} // namespace

long RecordsetImpl::size() const
{
    if (keysComplete)
        return static_cast<long>(keys.size());
    if (knownCount < 0) {
        // Without a condition the engine counts the table's pages directly.
        static const QRegularExpression orderOnly(R"(^\s*(ORDER\s+BY\b.*)?$)",
                                                  QRegularExpression::CaseInsensitiveOption
                                                      | QRegularExpression::DotMatchesEverythingOption);
        const bool whole = orderOnly.match(rest).hasMatch();
        if (!whole) {
            // A condition mostly picks a few rows (an account's transactions
            // or bills): reading on through their keys, which a move to the
            // last row reads anyway, costs less than preparing a count.
            loadKeys(kKeysBeforeCount);
            if (keysComplete)
                return static_cast<long>(keys.size());
        }
        const QString sql = whole
            ? QString("SELECT count(*) FROM %1").arg(fromClause)
            : QString("SELECT count(*) FROM (SELECT rowid FROM %1 %2)").arg(fromClause, rest);
        Stmt s(connection().pool, sql);
        s.bindAll(params);
        knownCount = s.step() ? static_cast<long>(s.int64(0)) : 0;
    }
    return knownCount;
}

bool RecordsetImpl::hasRow(long index) const
{
    if (index < 0)
        return false;
    if (inWindow(index))
        return true;
    if (keysComplete || knownCount >= 0)
        return index < size();
    loadKeys(index);
    return index < static_cast<long>(keys.size());
}

qint64 RecordsetImpl::key(long index) const
{
    if (index >= static_cast<long>(keys.size()) && winStart >= 0 && growWindow(index))
        return winKeys[static_cast<size_t>(index - winStart)];
    loadKeys(index);
    if (index < 0 || index >= static_cast<long>(keys.size()))
        throw Error::Of(errRecordDeleted);
    return keys[index];
}

void RecordsetImpl::dropStaleRows(long index)
{
    Connection& c = connection();
    if (tempTable.isEmpty() && seqPos != index && checkedAt != index && hasRow(index) && cache.contains(key(index))) {
        checkedAt = index;
        c.lookForOtherWriters();
    }
    if (std::exchange(cacheGen, c.writeGen) != c.writeGen)
        cache.clear();
}

bool RecordsetImpl::stepTo(long index)
{
    Connection& c = connection();
    // A read from the first row starts the query again, wherever the last
    // read in order stopped.
    if (seqPos < 0 || index == 0) {
        if (index != 0)
            return false;
        if (!seq)
            seq = Stmt(c.pool, QString("SELECT rowid, %1 FROM %2 %3").arg(columnList, fromClause, rest));
        seq.rewind();
        seq.bindAll(params);
    } else if (seqPos != index - 1) {
        return false;
    }
    seqValues.clear();
    if (!seq.step() || seq.int64(0) != key(index)) {
        endRead();
        return false;
    }
    seqPos = index;
    return true;
}

bool RecordsetImpl::fetchSequential(long index, std::vector<QVariant>& out)
{
    if (!stepTo(index))
        return false;
    out.resize(fields.size());
    const EngineLock lock(connection().db);
    for (size_t i = 0; i < fields.size(); ++i)
        out[i] = ColumnValue(fields[i], seq.get(), static_cast<int>(i) + 1);
    return true;
}

QVariant RecordsetImpl::cell(long index, int column)
{
    dropStaleRows(index);
    // Rows read in order come straight from the statement stepping through
    // the query, converting only the columns asked for.
    if (seqPos == index || (!cache.contains(key(index)) && stepTo(index))) {
        seqValues.resize(fields.size());
        std::optional<QVariant>& value = seqValues[static_cast<size_t>(column)];
        if (!value)
            value = ColumnValue(fields[column], seq.get(), column + 1);
        return *value;
    }
    return row(index)[column];
}

bool RecordsetImpl::fetchByKey(qint64 key, std::vector<QVariant>& out)
{
    Connection& c = connection();
    if (!byKey)
        byKey = Stmt(c.pool, QString("SELECT %1 FROM %2 WHERE rowid = ?1").arg(columnList, tableName));
    byKey.rewind();
    byKey.bind(1, key);
    const bool found = byKey.step();
    if (found) {
        out.resize(fields.size());
        const EngineLock lock(c.db);
        for (size_t i = 0; i < fields.size(); ++i)
            out[i] = ColumnValue(fields[i], byKey.get(), static_cast<int>(i));
    }
    byKey.rewind();
    return found;
}

const std::vector<QVariant>& RecordsetImpl::row(long index)
{
    dropStaleRows(index);
    const qint64 k = key(index);
    if (auto it = cache.find(k); it != cache.end())
        return it.value();
    std::vector<QVariant> values;
    if (!fetchSequential(index, values) && !fetchByKey(k, values))
        throw Error::Of(errRecordDeleted);
    // A small cache: enough for a grid's visible rows and for going back a
    // little, never the whole recordset.
    if (cache.size() >= 256)
        cache.clear();
    return cache.insert(k, std::move(values)).value();
}

void RecordsetImpl::indexKeysRead()
{
    if (posIndexed == 0)
        posIndex.reserve(static_cast<qsizetype>(keys.size()));
    for (; posIndexed < keys.size(); ++posIndexed)
        posIndex.insert(keys[posIndexed], static_cast<int>(posIndexed));
}

long RecordsetImpl::positionOf(qint64 key)
{
    if (const auto at = std::find(winKeys.begin(), winKeys.end(), key); at != winKeys.end())
        return winStart + static_cast<long>(at - winKeys.begin());
    loadAllKeys();
    indexKeysRead();
    return posIndex.value(key, -1);
}

void RecordsetImpl::requireCurrent() const
{
    if (currentDeleted)
        throw Error::Of(errRecordDeleted);
    if (pos < 0 || !hasRow(pos))
        throw Error::Of(errNoCurrentRecord);
}

void RecordsetImpl::moved()
{
    if (listener)
        listener->RowChanged();
}

void RecordsetImpl::setPos(long p)
{
    dropEdit();
    pos = p;
    checkedAt = -1;
    currentDeleted = false;
    moved();
}

namespace {
constexpr qsizetype kFewMatches = 64;

// The literal text before the one '*' that ends a Like pattern ("SM*",
// "A[*]B*"), or nothing when the pattern is anything else. Only ASCII: the
// engine's case-blind collation folds no other letters.
std::optional<QString> LiteralPrefix(const QString& pattern)
{
    QString prefix;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'*')
            return i == pattern.size() - 1 && !prefix.isEmpty() ? std::optional(prefix) : std::nullopt;
        if (c == u'[') {
            // A bracketed single character stands for itself.
            if (i + 2 < pattern.size() && pattern[i + 2] == u']' && pattern[i + 1] != u'!') {
                prefix += pattern[i + 1];
                i += 2;
                continue;
            }
            return std::nullopt;
        }
        if (c == u'?' || c == u'#' || c.unicode() >= 0x80)
            return std::nullopt;
        prefix += c;
    }
    return std::nullopt;
}

} // namespace

QString RecordsetImpl::likeRangeColumn(const QString& criteria) const
{
    // "[Column] Like ?" over a column of the recordset's own table.
    static const QRegularExpression likeParam(R"(^\s*\[?([A-Za-z_][A-Za-z0-9_]*)\]?\s+Like\s+\?\s*$)",
                                              QRegularExpression::CaseInsensitiveOption);
    const auto m = likeParam.match(criteria);
    if (!m.hasMatch() || tableName.isEmpty() || tableName.startsWith(QLatin1String("temp.")))
        return {};
    const QString column = m.captured(1);
    if (TrimmedKeyColumns().contains(column, Qt::CaseInsensitive))
        return {};
    // The range must be the one the column's index is sorted in: the
    // case-blind collation that the Like's own comparison agrees with.
    QString table = tableName;
    if (table.startsWith(u'"'))
        table = table.mid(1, table.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    const char* collation = nullptr;
    if (sqlite3_table_column_metadata(connection().db, nullptr, table.toUtf8().constData(),
                                      column.toUtf8().constData(), nullptr, &collation, nullptr, nullptr,
                                      nullptr) != SQLITE_OK ||
        collation == nullptr || qstricmp(collation, "NOCASE") != 0)
        return {};
    return column;
}

std::optional<RecordsetImpl::Criteria> RecordsetImpl::prefixRange(const QString& criteria,
                                                                 const QVariantList& values) const
{
    if (values.size() != 1 || values[0].typeId() != QMetaType::QString)
        return std::nullopt;
    // The column a criteria text names is worked out once: the search row
    // asks the same criteria for every prefix typed.
    if (criteria != likeCriteria) {
        likeCriteria = criteria;
        const QString column = likeRangeColumn(criteria);
        // The condition's own parameter first: the translation may number it.
        likeWhere = column.isEmpty() ? QString()
                                     : QString("(%1) AND %2 >= ? AND %2 < ?").arg(Translate(criteria), QuoteName(column));
    }
    if (likeWhere.isEmpty())
        return std::nullopt;
    const auto prefix = LiteralPrefix(values[0].toString());
    if (!prefix)
        return std::nullopt;
    // The collation compares letters folded to lower case: every text that
    // starts with the prefix lies from the folded prefix up to the folded
    // prefix with its last character one higher. The Like itself still
    // decides each row.
    const QString low = prefix->toLower();
    QString high = low;
    high.back() = QChar(high.back().unicode() + 1);
    return Criteria{likeWhere, {values[0], low, high}};
}

bool RecordsetImpl::find(const QString& criteria, const QVariantList& values, int direction, bool fromEnd)
{
    Connection& c = connection();
    dropEdit();
    // A prefix of a text is found through the column's index, not by a look
    // at every row.
    const std::optional<Criteria> range = prefixRange(criteria, values);
    const QString where = range ? range->where : Translate(criteria);
    if (const std::optional<bool> found = findInOrder(where, range ? range->values : values, direction, fromEnd))
        return *found;
    // The walk below reads the keys in order from the first: rows placed
    // apart from them are read again in their turn.
    dropWindow();
    QSet<qint64> matches;
    {
        Stmt s(c.pool, QString("SELECT rowid FROM %1 WHERE (%2)").arg(fromClause, where));
        s.bindAll(range ? range->values : values);
        while (s.step())
            matches.insert(s.int64(0));
    }
    long best = -1;
    if (!matches.isEmpty() && direction > 0) {
        long start = pos + 1;
        if (fromEnd || (pos < 0 && !currentDeleted))
            start = 0;
        else if (currentDeleted)
            start = pos; // the row after the deleted one stands at its place
        // A few matches (a find by a key such as an account number) are
        // placed through the position index of the rows read so far, rather
        // than by walking the list up to them on every find; past those rows
        // the list is read only as far as the next match, never whole for
        // the first find after it opens. Many matches are met by the walk.
        if (matches.size() <= kFewMatches) {
            indexKeysRead();
            for (const qint64 k : matches) {
                const long at = posIndex.value(k, -1);
                if (at >= start && (best < 0 || at < best))
                    best = at;
            }
        }
        const long unread = matches.size() <= kFewMatches ? std::max(start, long(keys.size())) : start;
        for (long i = unread; best < 0 && hasRow(i); ++i) {
            if (matches.contains(key(i))) {
                best = i;
                break;
            }
        }
    } else if (!matches.isEmpty()) {
        // Backward from the end, from the current row or from a deleted
        // current row (which stands before the row now at its place).
        loadAllKeys();
        const long size = static_cast<long>(keys.size());
        long start = size - 1;
        if (!fromEnd) {
            if (pos < 0 && !currentDeleted)
                start = -1;
            else if (pos < size)
                start = pos - 1;
        }
        for (long i = start; i >= 0; --i) {
            if (matches.contains(keys[i])) {
                best = i;
                break;
            }
        }
    }
    noMatch = best < 0;
    if (!noMatch)
        setPos(best);
    return !noMatch;
}

QVariant RecordsetImpl::fieldValue(int index)
{
    if (index < 0 || index >= static_cast<int>(fields.size()))
        throw Error::Of(errNoSuchField, QString::number(index));
    if (mode != EditMode::None) {
        if (dirty[index])
            return FromStorage(fields[index], buffer[index]);
        if (mode == EditMode::Add)
            return defaults[index];
    }
    requireCurrent();
    return cell(pos, index);
}

QVariantList RecordsetImpl::currentValues(int count)
{
    const int n = std::min(static_cast<int>(fields.size()), count);
    QVariantList out;
    out.reserve(count);
    if (mode != EditMode::None) {
        for (int i = 0; i < n; ++i)
            out << fieldValue(i);
    } else {
        // As cell() reads each value, once for the whole row.
        requireCurrent();
        dropStaleRows(pos);
        if (seqPos == pos || (!cache.contains(key(pos)) && stepTo(pos))) {
            const EngineLock lock(connection().db);
            for (int i = 0; i < n; ++i)
                out << ColumnValue(fields[i], seq.get(), i + 1);
        } else {
            const std::vector<QVariant>& values = row(pos);
            for (int i = 0; i < n; ++i)
                out << values[i];
        }
    }
    while (out.size() < count)
        out << QVariant();
    return out;
}

void RecordsetImpl::setFieldValue(int index, const QVariant& value)
{
    if (index < 0 || index >= static_cast<int>(fields.size()))
        throw Error::Of(errNoSuchField, QString::number(index));
    if (!updatable)
        throw Error::Of(errReadOnly);
    if (mode == EditMode::None)
        throw Error::Of(errUpdateWithoutEdit);
    buffer[index] = ToStorage(fields[index], value);
    dirty[index] = true;
}

namespace {

// Whether binding `next` would store what the row already holds (`stored`, as
// the engine returned it): the same storage class and the same value. Any
// doubt counts as a change.
bool SameStored(const QVariant& next, const QVariant& stored)
{
    const bool nextNull = next.isNull() || !next.isValid();
    const bool storedNull = stored.isNull() || !stored.isValid();
    if (nextNull || storedNull)
        return nextNull && storedNull;
    const int type = stored.typeId();
    switch (next.typeId()) {
    case QMetaType::Bool: case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long:
        return type == QMetaType::LongLong && stored.toLongLong() == next.toLongLong();
    case QMetaType::Double: case QMetaType::Float:
        return type == QMetaType::Double &&
               std::bit_cast<quint64>(stored.toDouble()) == std::bit_cast<quint64>(next.toDouble());
    case QMetaType::QString:
        return type == QMetaType::QString && stored.toString() == next.toString();
    case QMetaType::QDate:
        return type == QMetaType::QString && stored.toString() == next.toDate().toString("yyyy-MM-dd");
    default:
        return false;
    }
}

} // namespace

std::vector<bool> RecordsetImpl::changedColumns()
{
    std::vector<bool> changed = dirty;
    if (std::find(changed.begin(), changed.end(), true) == changed.end())
        return changed;
    Connection& c = connection();
    if (!byKey)
        byKey = Stmt(c.pool, QString("SELECT %1 FROM %2 WHERE rowid = ?1").arg(columnList, tableName));
    byKey.rewind();
    byKey.bind(1, editKey);
    if (!byKey.step()) {
        byKey.rewind();
        throw Error::Of(errRecordDeleted);
    }
    for (size_t i = 0; i < fields.size(); ++i) {
        if (changed[i] && SameStored(buffer[i], byKey.column(static_cast<int>(i))))
            changed[i] = false;
    }
    byKey.rewind();
    return changed;
}

void RecordsetImpl::update()
{
    Connection& c = connection();
    if (mode == EditMode::None)
        throw Error::Of(errUpdateWithoutEdit);
    c.beforeWrite();
    c.quiesce();
    // An edit leaves out the columns set to what the row already holds: each
    // would rewrite every index over it for nothing (an account row has five).
    const std::vector<bool> write = mode == EditMode::Add ? dirty : changedColumns();
    QVariantList values;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (write[i])
            values << buffer[i];
    }
    const auto dirtyNames = [&] {
        QStringList cols;
        for (size_t i = 0; i < fields.size(); ++i) {
            if (write[i])
                cols << QuoteName(fields[i].name);
        }
        return cols;
    };
    if (mode == EditMode::Add) {
        // Rows added one after another mostly fill the same columns: the
        // statement is prepared once for them and bound for each row.
        if (!addStmt || addColumns != write) {
            addStmt = Stmt();
            QString sql;
            if (values.isEmpty()) {
                sql = QString("INSERT INTO %1 DEFAULT VALUES").arg(tableName);
            } else {
                QStringList marks;
                for (int i = 0; i < values.size(); ++i)
                    marks << QString("?%1").arg(i + 1);
                sql = QString("INSERT INTO %1 (%2) VALUES (%3)").arg(tableName, dirtyNames().join(", "),
                                                                      marks.join(", "));
            }
            addStmt = Stmt(c.pool, sql);
            addColumns = write;
        }
        addStmt.rewind();
        addStmt.bindAll(values);
        addStmt.step();
        addStmt.rewind();
        c.wrote();
        loadAllKeys();
        const qint64 key = sqlite3_last_insert_rowid(c.db);
        const long oldSize = static_cast<long>(keys.size());
        keys.push_back(key);
        // The row current before the add stays current; without one, none is.
        if (pos >= oldSize)
            pos = static_cast<long>(keys.size());
        lastModified = key;
        hasLastModified = true;
        mode = EditMode::None;
        if (listener)
            listener->RowsChanged();
        return;
    }
    if (!values.isEmpty()) {
        // Rows edited one after another mostly change the same columns: the
        // statement is prepared once for them and bound for each row.
        if (!editStmt || editColumns != write) {
            editStmt = Stmt();
            const QStringList cols = dirtyNames();
            QStringList sets;
            for (int i = 0; i < cols.size(); ++i)
                sets << QString("%1 = ?%2").arg(cols[i]).arg(i + 1);
            editStmt = Stmt(c.pool, QString("UPDATE %1 SET %2 WHERE rowid = ?%3")
                                      .arg(tableName, sets.join(", "))
                                      .arg(cols.size() + 1));
            editColumns = write;
        }
        values << editKey;
        editStmt.rewind();
        editStmt.bindAll(values);
        editStmt.step();
        editStmt.rewind();
        const int changed = sqlite3_changes(c.db);
        c.wrote();
        if (changed == 0)
            throw Error::Of(errRecordDeleted);
    }
    lastModified = editKey;
    hasLastModified = true;
    mode = EditMode::None;
}

void RecordsetImpl::remove()
{
    Connection& c = connection();
    if (!updatable)
        throw Error::Of(errReadOnly);
    requireCurrent();
    dropEdit();
    const qint64 key = this->key(pos);
    c.beforeWrite();
    c.quiesce();
    loadAllKeys();
    Stmt s(c.pool, QString("DELETE FROM %1 WHERE rowid = ?1").arg(tableName));
    s.bind(1, key);
    s.step();
    c.wrote();
    keys.erase(keys.begin() + pos);
    posIndex.clear();
    posIndexed = 0;
    cache.remove(key);
    currentDeleted = true;
    deletedKey = key;
    if (listener)
        listener->RowsChanged();
}

} // namespace detail

// ---- Field ------------------------------------------------------------------

QVariant Field::Value() const { return rs_->fieldValue(index_); }
void Field::SetValue(const QVariant& value) { rs_->setFieldValue(index_, value); }
const FieldInfo& Field::Info() const { return rs_->fields[index_]; }

// ---- Recordset ----------------------------------------------------------------

detail::RecordsetImpl& Recordset::impl() const
{
    if (!impl_ || !impl_->conn || !impl_->conn->db)
        throw Error::Of(errObjectClosed);
    return *impl_;
}

bool Recordset::IsOpen() const { return impl_ && impl_->conn && impl_->conn->db; }

void Recordset::Close()
{
    if (impl_) {
        impl_->listener = nullptr;
        impl_->detach();
    }
}

// A deleted row stays current, without values, until the next move: neither
// end is reached yet.
bool Recordset::BOF() const
{
    const auto& r = impl();
    return !r.currentDeleted && (r.pos < 0 || !r.hasRow(0));
}

bool Recordset::EOF_() const
{
    const auto& r = impl();
    return !r.currentDeleted && (!r.hasRow(0) || (r.pos >= 0 && !r.hasRow(r.pos)));
}

void Recordset::MoveFirst()
{
    auto& r = impl();
    if (!r.hasRow(0))
        throw Error::Of(errNoCurrentRecord);
    r.setPos(0);
}

void Recordset::MoveLast()
{
    auto& r = impl();
    if (r.size() == 0)
        throw Error::Of(errNoCurrentRecord);
    r.setPos(r.size() - 1);
}

void Recordset::MoveNext()
{
    auto& r = impl();
    if (EOF_())
        throw Error::Of(errNoCurrentRecord);
    // After a delete the next row already stands at the deleted row's place.
    r.setPos(r.currentDeleted ? r.pos : r.pos + 1);
}

void Recordset::MovePrevious()
{
    auto& r = impl();
    if (BOF())
        throw Error::Of(errNoCurrentRecord);
    r.setPos(r.pos - 1);
}

void Recordset::Move(long rows)
{
    auto& r = impl();
    if (rows == 0) {
        r.requireCurrent();
        r.setPos(r.pos);
        return;
    }
    if (!r.hasCurrent() && !r.currentDeleted)
        throw Error::Of(errNoCurrentRecord);
    const long size = r.size();
    long target = (r.currentDeleted && rows > 0) ? r.pos + rows - 1 : r.pos + rows;
    target = std::clamp(target, -1L, size);
    r.setPos(target);
}

long Recordset::RecordCount() const { return impl().size(); }

long Recordset::CountUpTo(long limit) const
{
    const auto& r = impl();
    if (limit <= 0)
        return 0;
    return r.hasRow(limit - 1) ? limit : std::min(limit, r.size());
}

long Recordset::AbsolutePosition() const
{
    const auto& r = impl();
    return r.hasCurrent() ? r.pos : -1;
}

void Recordset::SetAbsolutePosition(long position)
{
    auto& r = impl();
    if (position < 0 || !r.hasRow(position))
        throw Error::Of(errInvalidArgument);
    r.setPos(position);
}

Bookmark Recordset::GetBookmark() const
{
    const auto& r = impl();
    r.requireCurrent();
    Bookmark b(8, '\0');
    qToBigEndian<qint64>(r.key(r.pos), b.data());
    return b;
}

void Recordset::SetBookmark(const Bookmark& bookmark)
{
    auto& r = impl();
    if (bookmark.size() != 8)
        throw Error::Of(errNotValidBookmark);
    const qint64 key = qFromBigEndian<qint64>(bookmark.constData());
    const long p = r.positionOf(key);
    if (p < 0) {
        detail::Stmt s(r.connection().pool, QString("SELECT 1 FROM %1 WHERE rowid = ?1").arg(r.tableName));
        s.bind(1, key);
        throw Error::Of(s.step() ? errNotValidBookmark : errRecordDeleted);
    }
    r.setPos(p);
}

qint64 RowIdOf(const Recordset& rs)
{
    // A bookmark is the row's key, the rowid, big-endian.
    const Bookmark b = rs.GetBookmark();
    return qFromBigEndian<qint64>(b.constData());
}

QByteArray BookmarkOfRowId(qint64 rowId)
{
    Bookmark b(8, '\0');
    qToBigEndian<qint64>(rowId, b.data());
    return b;
}

Bookmark Recordset::LastModified() const
{
    const auto& r = impl();
    if (!r.hasLastModified)
        throw Error::Of(errNoCurrentRecord);
    Bookmark b(8, '\0');
    qToBigEndian<qint64>(r.lastModified, b.data());
    return b;
}

bool Recordset::FindFirst(const QString& criteria, const QVariantList& values) { return impl().find(criteria, values, +1, true); }
bool Recordset::FindLast(const QString& criteria, const QVariantList& values) { return impl().find(criteria, values, -1, true); }
bool Recordset::FindNext(const QString& criteria, const QVariantList& values) { return impl().find(criteria, values, +1, false); }
bool Recordset::FindPrevious(const QString& criteria, const QVariantList& values)
{
    return impl().find(criteria, values, -1, false);
}
bool Recordset::NoMatch() const { return impl().noMatch; }

int Recordset::FieldCount() const { return static_cast<int>(impl().fields.size()); }
const FieldInfos& Recordset::FieldInfoList() const { return impl().fields; }

int Recordset::FieldIndex(const QString& name) const
{
    const auto& r = impl();
    const QString key = name.toLower();
    if (const int at = r.fieldIndex->find(r.fields, key); at >= 0)
        return at;
    const QString column = key.section('.', -1);
    const bool qualified = key.contains(u'.');
    // "T.Column" names the column of table (or alias) T and no other; a bare
    // "Column" only when one table has it.
    const QString table = qualified ? r.aliases.value(key.section('.', 0, -2), key.section('.', 0, -2)) : QString();
    int found = -1;
    for (int i = 0; i < static_cast<int>(r.fields.size()); ++i) {
        const FieldInfo& f = r.fields[i];
        if (f.name.toLower().section('.', -1) != column)
            continue;
        if (qualified && f.table.toLower() != table)
            continue;
        if (found >= 0)
            return -1;
        found = i;
    }
    return found;
}

Field Recordset::Fields(int position) const
{
    if (position < 0 || position >= FieldCount())
        throw Error::Of(errNoSuchField, QString::number(position));
    return Field(impl_, position);
}

Field Recordset::Fields(const QString& name) const
{
    const int i = FieldIndex(name);
    if (i < 0)
        throw Error::Of(errNoSuchField, name);
    return Field(impl_, i);
}

void Recordset::AddNew()
{
    auto& r = impl();
    if (!r.updatable)
        throw Error::Of(errReadOnly);
    r.typeDefaults();
    r.mode = EditMode::Add;
    r.buffer.assign(r.fields.size(), QVariant());
    r.dirty.assign(r.fields.size(), false);
    for (size_t i = 0; i < r.fields.size(); ++i) {
        if (r.defaultsToday[i]) {
            r.buffer[i] = ToStorage(r.fields[i], rt::Today());
            r.dirty[i] = true;
        }
    }
}

void Recordset::Edit()
{
    auto& r = impl();
    if (!r.updatable)
        throw Error::Of(errReadOnly);
    r.requireCurrent();
    r.mode = EditMode::Edit;
    r.editKey = r.key(r.pos);
    r.buffer.assign(r.fields.size(), QVariant());
    r.dirty.assign(r.fields.size(), false);
}

void Recordset::Update() { impl().update(); }

void Recordset::CancelUpdate()
{
    auto& r = impl();
    if (r.mode == EditMode::None)
        throw Error::Of(errUpdateWithoutEdit);
    r.dropEdit();
}

void Recordset::Delete() { impl().remove(); }

void Recordset::Requery()
{
    auto& r = impl();
    r.dropEdit();
    r.runKeys();
    r.pos = 0;
    r.currentDeleted = false;
    if (r.listener)
        r.listener->RowsChanged();
    r.moved();
}

EditMode Recordset::GetEditMode() const { return impl().mode; }
bool Recordset::Updatable() const { return impl().updatable; }
QString Recordset::Source() const { return impl_ ? impl_->source : QString(); }

QVariant Recordset::PeekValue(long position, int column) const
{
    auto& r = impl();
    if (position < 0 || !r.hasRow(position) || column < 0
        || column >= static_cast<int>(r.fields.size()))
        throw Error::Of(errInvalidArgument);
    // Rows peeked in order convert only the column asked for.
    return r.cell(position, column);
}

void Recordset::SetListener(RecordsetListener* listener) { impl().listener = listener; }

QVariantList RowOf(const Recordset& rs, int count)
{
    return rs.impl().currentValues(count < 0 ? rs.FieldCount() : count);
}

} // namespace dao

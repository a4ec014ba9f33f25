// Jet files are read in a child process: the Jet library loops with growing
// memory or crashes on some damaged files, and neither may take the window
// with it. The child writes every table to its output; this side waits a
// bounded time, keeps the window painted meanwhile, and answers from what the
// child handed over.
#include "utilities/convert/SourceReader.h"

#include "platform/dao/Error.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <memory>

namespace convert {
namespace {

constexpr quint32 kMagic = 0x43564a31; // "CVJ1"
constexpr int kDefaultTimeoutMs = 30'000;

struct ReaderProgram
{
    QString program;
    QStringList arguments;
    int timeoutMs = kDefaultTimeoutMs;
};

ReaderProgram& TestReader()
{
    static ReaderProgram reader;
    return reader;
}

// One table as the child read it: its columns and rows, or the error number
// that reading it gave.
struct DumpedTable
{
    QString name;
    long error = 0;
    SourceTable table;
};

using Dump = std::vector<DumpedTable>;

class DumpSource : public SourceReader
{
public:
    explicit DumpSource(std::shared_ptr<const Dump> dump) : dump_(std::move(dump)) {}
    QString Engine() const override { return QStringLiteral("Jet"); }
    QStringList TableNames() const override
    {
        QStringList names;
        for (const DumpedTable& t : *dump_)
            names << t.name;
        return names;
    }
    std::vector<SourceColumn> Columns(const QString& table) const override { return Find(table).columns; }
    SourceTable Read(const QString& table) const override { return Find(table); }

private:
    const SourceTable& Find(const QString& table) const
    {
        for (const DumpedTable& t : *dump_) {
            if (t.name.compare(table, Qt::CaseInsensitive) != 0)
                continue;
            if (t.error != 0)
                throw dao::Error::Of(t.error, table);
            return t.table;
        }
        throw dao::Error::Of(dao::errNoSuchObject, table);
    }
    std::shared_ptr<const Dump> dump_;
};

bool ReadDump(const QByteArray& bytes, Dump* dump)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    qint32 tables = 0;
    in >> magic >> tables;
    if (magic != kMagic || tables < 0)
        return false;
    for (qint32 i = 0; i < tables && in.status() == QDataStream::Ok; ++i) {
        DumpedTable t;
        qint32 error = 0, columns = 0;
        qint64 rows = 0;
        in >> t.name >> error >> columns;
        t.error = error;
        for (qint32 c = 0; c < columns && in.status() == QDataStream::Ok; ++c) {
            SourceColumn column;
            qint32 type = 0;
            in >> column.name >> type;
            column.type = ColumnType(type);
            t.table.columns.push_back(column);
        }
        in >> rows;
        for (qint64 r = 0; r < rows && in.status() == QDataStream::Ok; ++r) {
            QVariantList row;
            in >> row;
            if (row.size() != qsizetype(t.table.columns.size()))
                return false;
            t.table.rows.push_back(std::move(row));
        }
        dump->push_back(std::move(t));
    }
    return in.status() == QDataStream::Ok && in.atEnd();
}

// The file last read, while it is unchanged: the window asks about one file
// several times (its account count, the checks of Start, the conversion).
struct LastRead
{
    QString path;
    qint64 size = -1;
    QDateTime modified;
    std::shared_ptr<const Dump> dump; // null: the file could not be read
};

LastRead& Last()
{
    static LastRead last;
    return last;
}

std::shared_ptr<const Dump> RunChild(const QString& path)
{
    ReaderProgram reader = TestReader();
    if (reader.program.isEmpty()) {
        reader.program = QCoreApplication::applicationDirPath() + QStringLiteral("/ConvertReader");
        reader.arguments.clear();
        reader.timeoutMs = kDefaultTimeoutMs;
    }
    QProcess child;
    child.setProgram(reader.program);
    child.setArguments(reader.arguments + QStringList{path});
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardInputFile(QProcess::nullDevice());
    child.start();
    if (!child.waitForStarted(5000))
        return nullptr;
    // Waits in short steps so that the window keeps painting; no input reaches
    // it meanwhile.
    QByteArray out;
    const QDeadlineTimer deadline(reader.timeoutMs);
    while (child.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        child.waitForFinished(50);
        out += child.readAllStandardOutput();
        child.readAllStandardError();
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (child.state() != QProcess::NotRunning) {
        child.kill();
        child.waitForFinished(5000);
        return nullptr;
    }
    out += child.readAllStandardOutput();
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return nullptr;
    auto dump = std::make_shared<Dump>();
    if (!ReadDump(out, dump.get()))
        return nullptr;
    return dump;
}

} // namespace

void SetJetReaderForTests(const QString& program, const QStringList& arguments, int timeoutMs)
{
    TestReader() = {program, arguments, timeoutMs};
    Last() = {};
}

void WriteTables(QIODevice& device, const SourceReader& reader)
{
    QDataStream out(&device);
    out.setVersion(QDataStream::Qt_6_0);
    const QStringList names = reader.TableNames();
    out << kMagic << qint32(names.size());
    for (const QString& name : names) {
        SourceTable t;
        long error = 0;
        try {
            t = reader.Read(name);
        } catch (const dao::Error& e) {
            error = e.Number();
            t = {};
        }
        out << name << qint32(error) << qint32(t.columns.size());
        for (const SourceColumn& c : t.columns)
            out << c.name << qint32(c.type);
        out << qint64(t.rows.size());
        for (const QVariantList& row : t.rows)
            out << row;
    }
}

std::unique_ptr<SourceReader> OpenJetSource(const QString& path)
{
    const QFileInfo info(path);
    LastRead& last = Last();
    if (last.path != path || last.size != info.size() || last.modified != info.lastModified())
        last = {path, info.size(), info.lastModified(), RunChild(path)};
    if (!last.dump)
        throw dao::Error::Of(dao::errNotADatabase, path);
    return std::make_unique<DumpSource>(last.dump);
}

} // namespace convert

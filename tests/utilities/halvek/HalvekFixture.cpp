/*
 * Makes, damages and reads back small SQLite books, and prepares the surroundings in which a test
 * runs. The helpers that use the database open and close their own connection, so the file is free
 * again when the program under test asks for exclusive use. A second process can be started to
 * hold a file or the instance lock for as long as its object lives. Before each test the runtime
 * and program folders are pointed at temporary ones, and afterwards the maintenance hooks are
 * cleared.
 */
#include "HalvekFixture.h"

#include "platform/dao/Database.h"
#include "platform/dao/Maintenance.h"
#include "platform/dao/Recordset.h"
#include "utilities/halvek/Module1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace halvek_test {

void MakeBook(const QString& path, int rows)
{
    dao::Database db = dao::Database::Create(path);
    db.ExecuteScript("CREATE TABLE T (N INTEGER NOT NULL, Name TEXT(60)); CREATE UNIQUE INDEX T_N ON T (N);");
    db.BeginTrans();
    // Names are padded to 60 characters so that the rows spread over many pages: 3000 rows carry
    // at least 180,000 characters.
    for (int i = 0; i < rows; ++i)
        db.Execute("INSERT INTO T VALUES (?, ?)", {i, QString("row %1 ").arg(i).leftJustified(60, 'x')});
    db.CommitTrans();
    db.Close();
}

void DeleteFrom(const QString& path, int from)
{
    dao::Database db = dao::Database::Open(path);
    db.Execute("DELETE FROM T WHERE N >= ?", {from});
    db.Close();
}

QList<int> Rows(const QString& path)
{
    QList<int> rows;
    dao::Database db = dao::Database::Open(path, dao::OpenOptions{false, true});
    dao::Recordset rs = db.OpenRecordset("SELECT N FROM T ORDER BY N");
    for (; !rs.EOF_(); rs.MoveNext())
        rows << rs.Value(0).toInt();
    rs.Close();
    db.Close();
    return rows;
}

void DamagePage(const QString& path)
{
    const int page = 4096;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Picks the page a third of the way in, rounded down to a page boundary. A file of 60 pages is
    // hit at page index 20, offset 81920; one with fewer than three pages would lose its header
    // page instead.
    f.seek((f.size() / page / 3) * page);
    f.write(QByteArray(page, '\x5A'));
}

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives the same empty result as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Names(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

Holder::Holder(const QStringList& args)
{
    process_.start(QStringLiteral(HALVEK_HOLDER), args);
    // Waits for the word "ready", so the caller knows the lock is really held. A process that
    // fails to start or stays silent for ten seconds leaves Ready() false.
    if (process_.waitForStarted(10000) && process_.waitForReadyRead(10000))
        ready_ = process_.readLine().trimmed() == "ready";
}

Holder::~Holder()
{
    // Closing its input is the signal for the other process to finish; it is killed after ten
    // seconds if it has not.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000))
        process_.kill();
}

void HalvekTest::SetUp()
{
    const QString run = user_.file("run");
    QDir().mkpath(run);
    // A runtime folder is meant to be accessible to its owner alone, so the other permissions are
    // taken away.
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(run));
    Module1::SetAppDir(app_.path());
}

void HalvekTest::TearDown()
{
    // The hooks outlive a test, and some capture its local variables by reference, so one left
    // installed would be called with variables that are gone.
    dao::SetReplaceStepForTests({});
    dao::SetAfterCopyForTests({});
}

} // namespace halvek_test

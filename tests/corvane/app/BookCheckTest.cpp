// The check of a book that waits to be released: it opens and reads nothing
// and ends nothing until then, counts as running meanwhile, and a cancel ends
// it. A book it cannot open fails it.
#include "corvane/app/BookCheck.h"

#include "platform/dao/Database.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QFile>
#include <QDeadlineTimer>
#include <QObject>
#include <QThread>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Waits, with the events delivered, until `finished` changes (the check has
// reported) or 10 seconds passed. The check ends on its thread and reports on
// this one a moment later: its state alone says nothing of the report.
void WaitForReport(const int& finished)
{
    const int before = finished;
    for (QDeadlineTimer deadline(10000); finished == before && !deadline.hasExpired();) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    QCoreApplication::processEvents();
}

class BookCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.file("book.mdb");
        dao::Database db = dao::Database::Create(path);
        db.ExecuteScript("CREATE TABLE T (A TEXT NOT NULL); CREATE INDEX T_A ON T (A); "
                         "INSERT INTO T VALUES ('x'), ('y');");
    }
    testing_support::TempDir dir;
    QString path;
    QObject context;
};

TEST_F(BookCheckTest, AHeldCheckBeginsOnlyWhenReleased)
{
    BookCheck check;
    int finished = 0;
    check.Start(path, &context, [&] { ++finished; }, BookCheck::Begin::WhenReleased);
    // Long enough for a book of two rows to be checked many times over.
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    EXPECT_EQ(check.State(), BookCheck::Result::Running);
    EXPECT_EQ(check.Percent(), 0);
    EXPECT_EQ(finished, 0);

    // Released twice (the window releases it once it is up, whatever
    // released it before): one check, one report.
    check.Release();
    check.Release();
    WaitForReport(finished);
    EXPECT_EQ(check.State(), BookCheck::Result::Passed);
    EXPECT_EQ(finished, 1);
    check.Release();
    QCoreApplication::processEvents();
    EXPECT_EQ(finished, 1);

    // Started at once, as before, it needs no release.
    check.Start(path, &context, [&] { ++finished; });
    WaitForReport(finished);
    EXPECT_EQ(check.State(), BookCheck::Result::Passed);
    EXPECT_EQ(finished, 2);
}

TEST_F(BookCheckTest, AHeldCheckCancelledOrStartedAgainEndsWithoutAResult)
{
    BookCheck check;
    int finished = 0;
    check.Start(path, &context, [&] { ++finished; }, BookCheck::Begin::WhenReleased);
    check.Cancel(); // returns: the held thread ends
    EXPECT_EQ(check.State(), BookCheck::Result::None);
    // Released after its cancel, it stays ended.
    check.Release();
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    EXPECT_EQ(check.State(), BookCheck::Result::None);
    EXPECT_EQ(finished, 0);

    // A second start drops the held one; only the second one reports.
    check.Start(path, &context, [&] { ++finished; }, BookCheck::Begin::WhenReleased);
    check.Start(path, &context, [&] { finished += 10; }, BookCheck::Begin::WhenReleased);
    check.Release();
    WaitForReport(finished);
    EXPECT_EQ(check.State(), BookCheck::Result::Passed);
    EXPECT_EQ(finished, 10);
}

// The check opens the book itself once begun: a file that is no book, or a
// book damaged past opening, fails it (nothing may be written to either).
TEST_F(BookCheckTest, ABookTheCheckCannotOpenFailsIt)
{
    const QString garbage = dir.file("garbage.mdb");
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    QFile header(path);
    ASSERT_TRUE(header.open(QIODevice::ReadWrite));
    header.seek(20); // the engine's page layout bytes
    header.write(QByteArray(8, char(0xA5)));
    header.close();
    for (const QString& book : {garbage, path}) {
        SCOPED_TRACE(book.toStdString());
        BookCheck check;
        int finished = 0;
        check.Start(book, &context, [&] { ++finished; }, BookCheck::Begin::WhenReleased);
        EXPECT_EQ(check.State(), BookCheck::Result::Running);
        check.Release();
        WaitForReport(finished);
        EXPECT_EQ(check.State(), BookCheck::Result::Failed);
        EXPECT_FALSE(check.Problem().isEmpty());
        EXPECT_EQ(finished, 1);
    }
}

// A check dropped once it has ended, before its report reached this thread,
// reports nothing, also when a new check has taken its place meanwhile (as a
// window's check does when it checks the next book): the report would run on
// the dropped check.
TEST_F(BookCheckTest, ACheckDroppedBeforeItsReportArrivesReportsNothing)
{
    int dropped = 0;
    std::optional<BookCheck> check;
    check.emplace();
    check->Start(path, &context, [&] { ++dropped; });
    // No events delivered meanwhile: the report stays queued.
    for (QDeadlineTimer deadline(10000); check->State() == BookCheck::Result::Running && !deadline.hasExpired();)
        QThread::msleep(2);
    ASSERT_EQ(check->State(), BookCheck::Result::Passed);
    check.reset(); // joins the check's thread, which has queued its report by then
    check.emplace();
    check->Start(path, &context, [] {}, BookCheck::Begin::WhenReleased);
    QCoreApplication::processEvents();
    EXPECT_EQ(dropped, 0);
}

} // namespace

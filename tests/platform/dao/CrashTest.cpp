// A writer killed at random moments leaves a sound file holding whole
// transactions only.
#include "Fixture.h"

#include "platform/dao/Recordset.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

using namespace dao;
using namespace dao_test;

TEST_F(DaoTest, KilledWriterLeavesWholeTransactionsOnly)
{
    {
        Database db = Database::Create(Path());
        db.ExecuteScript("CREATE TABLE Batches (Batch INTEGER NOT NULL, Item INTEGER NOT NULL, Filler TEXT(200));");
    }
    QRandomGenerator random(20261214);
    long next = 1;
    long previousRows = 0;
    for (int round = 0; round < 30; ++round) {
        QProcess writer;
        writer.start(QStringLiteral(DAO_CRASH_WRITER), {Path(), QString::number(next)});
        ASSERT_TRUE(writer.waitForStarted());
        // Once a batch is in, kill it at a random moment of the batches after.
        ASSERT_TRUE(writer.waitForReadyRead(30000)) << "round " << round;
        QThread::msleep(random.bounded(60));
        writer.kill(); // SIGKILL: no chance to finish a transaction
        writer.waitForFinished();

        Database db = Database::Open(Path());
        ASSERT_TRUE(db.CheckIntegrity().isEmpty()) << "round " << round;
        Recordset partial = db.OpenRecordset(
            "Select Batch, Count(*) AS Items FROM Batches GROUP BY Batch HAVING Count(*) <> 5");
        ASSERT_EQ(partial.RecordCount(), 0) << "round " << round;
        Recordset rows = db.OpenRecordset("Select Max(Batch) AS Last, Count(*) AS N FROM Batches");
        const long count = rows.Value("N").toLongLong();
        EXPECT_GT(count, previousRows);
        previousRows = count;
        next = rows.Value("Last").toLongLong() + 1;
    }
    EXPECT_GT(previousRows, 0);
}

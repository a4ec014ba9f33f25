// Writes batches of rows, each batch one transaction, until it is killed.
// Usage: dao_crash_writer <data file> <first batch number>
#include "platform/dao/Database.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    try {
        dao::Database db = dao::Database::Open(QString::fromLocal8Bit(argv[1]));
        for (long batch = std::atol(argv[2]);; ++batch) {
            dao::Transaction t(db);
            for (int i = 0; i < 5; ++i)
                db.Execute("INSERT INTO Batches (Batch, Item, Filler) VALUES (?, ?, ?)",
                           {qlonglong(batch), i, QString(200, QChar('a' + i))});
            t.Commit();
            // The test kills us only after the first batch is in.
            if (batch == std::atol(argv[2])) {
                std::printf("%ld\n", batch);
                std::fflush(stdout);
            }
        }
    } catch (const dao::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

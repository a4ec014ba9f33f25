// Holds what a test needs held by another process: `db <path>` keeps the data
// file open, `reader <path>` keeps a read of it under way straight through the
// engine (as a program past our data layer would), `instance` takes Halvek's
// instance lock. Prints "ready" once it
// holds it and lets go when its input closes.
#include "platform/dao/Database.h"
#include "platform/forms/Instance.h"

#include <QCoreApplication>
#include <QFile>
#include <sqlite3.h>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    dao::Database db;
    sqlite3* raw = nullptr;
    if (args.size() == 3 && args[1] == QLatin1String("reader")) {
        if (sqlite3_open_v2(QFile::encodeName(args[2]).constData(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
            sqlite3_exec(raw, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
            return 3;
    } else if (args.size() == 3 && args[1] == QLatin1String("db")) {
        // As Corvane's window holds a book until its check has passed: in
        // the journal mode it came in.
        dao::OpenOptions options;
        options.walAtOpen = false;
        db = dao::Database::Open(args[2], options);
        db.OpenRecordset(QStringLiteral("SELECT count(*) FROM sqlite_master")).Close();
    } else if (args.size() == 2 && args[1] == QLatin1String("instance")) {
        if (forms::PrevInstance(QStringLiteral("Halvek"))) {
            std::puts("busy");
            return 1;
        }
    } else {
        return 2;
    }
    std::puts("ready");
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    sqlite3_close(raw);
    return 0;
}

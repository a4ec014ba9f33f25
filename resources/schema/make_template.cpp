// Build tool: runs SQL scripts, in the order given, into a fresh database and
// leaves a single self-contained file (rollback journal, no WAL side files):
// the schema alone makes the template, the schema and the sample rows the
// sample book. With --wal the file is left in WAL mode, ready to take writes
// (the log is folded back in at the close, so still no side file goes with it).
//   make_template [--wal] <script.sql>... <output file>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

int Fail(sqlite3* db, const std::string& what, const std::string& tmp)
{
    std::fprintf(stderr, "make_template: %s: %s\n", what.c_str(), db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    std::remove(tmp.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    const bool wal = argc > 1 && std::string(argv[1]) == "--wal";
    const int first = wal ? 2 : 1;
    if (argc < first + 2) {
        std::fprintf(stderr, "usage: make_template [--wal] <script.sql>... <output file>\n");
        return 2;
    }
    std::stringstream script;
    for (int i = first; i < argc - 1; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "make_template: cannot read %s\n", argv[i]);
            return 1;
        }
        script << in.rdbuf() << "\n";
    }

    // Written beside the target and renamed, so an interrupted build never
    // leaves a half-made template in the program folder.
    const std::string out = argv[argc - 1];
    const std::string tmp = out + ".tmp";
    std::remove(tmp.c_str());

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return Fail(db, "cannot create " + tmp, tmp);

    const std::string all = "PRAGMA journal_mode=DELETE;\nBEGIN;\n" + script.str() + "\nCOMMIT;\nVACUUM;" +
                            (wal ? "\nPRAGMA journal_mode=WAL;" : "");
    char* err = nullptr;
    if (sqlite3_exec(db, all.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "unknown error";
        sqlite3_free(err);
        return Fail(db, "script failed: " + msg, tmp);
    }
    if (sqlite3_close(db) != SQLITE_OK)
        return Fail(db, "cannot close " + tmp, tmp);

    for (const char* side : {"-wal", "-shm"})
        std::remove((tmp + side).c_str());
    if (std::rename(tmp.c_str(), out.c_str()) != 0) {
        std::fprintf(stderr, "make_template: cannot write %s\n", out.c_str());
        std::remove(tmp.c_str());
        return 1;
    }
    return 0;
}

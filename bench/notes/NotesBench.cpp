// Opening the notes window on an account whose one note is long (a pasted
// log or file: lines of text, or one paragraph without a break), up to the
// window shown and painted, beside the raw SQLite read of the same note.
// The window must be up at once whatever the note's length.

#include "corvane/accounts/frmNotes.h"
#include "platform/dao/Database.h"

#include <QCoreApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sqlite3.h>

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

const QByteArray kAccount = "N-1";

// A note of `kilobytes` KB: lines of 80 characters, or one paragraph.
QByteArray LongNote(int kilobytes, bool lines)
{
    QByteArray line = "Called the borrower about the payment due; left a message and a note to call again. ";
    line.truncate(79);
    line += lines ? '\n' : ' ';
    QByteArray note;
    note.reserve(qsizetype(kilobytes) << 10);
    while (note.size() < (qsizetype(kilobytes) << 10))
        note += line;
    note.truncate(qsizetype(kilobytes) << 10);
    return note;
}

// A book from the template with the one note of the account.
QString BookWithNote(const QTemporaryDir& dir, const QByteArray& note)
{
    const QString path = dir.filePath(QStringLiteral("notes.mdb"));
    QFile::remove(path);
    QFile::copy(QStringLiteral(CORVANE_APPDIR "/Blank5.cvn"), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Notes (AcctNum, \"Date\", Memo) VALUES (?1, '2026-06-15', ?2)", -1, &s,
                       nullptr);
    sqlite3_bind_text(s, 1, kAccount.constData(), int(kAccount.size()), SQLITE_STATIC);
    sqlite3_bind_text(s, 2, note.constData(), int(note.size()), SQLITE_STATIC);
    sqlite3_step(s);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return path;
}

// The note read raw: the same row the window lists.
[[gnu::noinline]] size_t RawNote(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM Notes WHERE AcctNum = ?1 ORDER BY \"Date\" DESC", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, kAccount.constData(), int(kAccount.size()), SQLITE_STATIC);
    size_t bytes = 0;
    while (sqlite3_step(s) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(s); ++c)
            bytes += size_t(sqlite3_column_bytes(s, c));
    sqlite3_finalize(s);
    sqlite3_close(db);
    benchmark::DoNotOptimize(bytes);
    return bytes;
}

void BM_OpenNotesWindow(benchmark::State& state)
{
    const int kilobytes = int(state.range(0));
    const bool lines = state.range(1) != 0;
    QTemporaryDir dir;
    const QString path = BookWithNote(dir, LongNote(kilobytes, lines));
    dao::Database db = dao::Database::Open(path);
    double raw = 0, ours = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        RawNote(path);
        const auto t1 = Clock::now();
        {
            frmNotes notes(db, QString::fromLatin1(kAccount), QString());
            notes.show();
            QCoreApplication::processEvents();
            benchmark::DoNotOptimize(notes.txtNote2->document()->characterCount());
        }
        const auto t2 = Clock::now();
        raw += Micros(t1 - t0);
        ours += Micros(t2 - t1);
    }
    const double n = double(state.iterations());
    state.counters["raw_us"] = raw / n;
    state.counters["corvane_us"] = ours / n;
    state.counters["ratio"] = raw > 0 ? ours / raw : 0;
}
// The longest note the window shows (about 100,000 characters) and notes of
// 1 and 100 MB, as lines and as one paragraph.
BENCHMARK(BM_OpenNotesWindow)
    ->ArgNames({"KB", "lines"})
    ->Args({97, 1})
    ->Args({97, 0})
    ->Args({1024, 1})
    ->Args({102400, 1})
    ->Args({102400, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

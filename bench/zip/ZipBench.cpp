// Restoring an archive of many small files, beside the raw cost of the same
// work: reading the entries with libzip and writing each file directly, with
// one flush of the file system at the end.
#include "platform/zip/Zip.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <zip.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Spread over 50 folders, this gives 100 files in each.
constexpr int kEntries = 5000;

// An archive of `kEntries` files of a few hundred bytes in 50 folders.
const QString& Archive()
{
    // Static, so the folder and the archive in it outlast both benchmarks and are removed at
    // program exit.
    static QTemporaryDir dir;
    static const QString path = dir.path() + "/small.zip";
    static bool made = false;
    if (!made) {
        int err = 0;
        zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        // libzip does not copy these buffers and reads them only in zip_close, so every body must
        // stay alive until then. Growing the list moves the QByteArray handles, not the heap bytes
        // they point to.
        static QList<QByteArray> bodies;
        for (int i = 0; i < kEntries; ++i) {
            bodies << QByteArray("row ") + QByteArray::number(i) + QByteArray(300, char('a' + i % 26));
            // Entry 127, for example, becomes data/f27/e127.txt.
            const QByteArray name = "data/f" + QByteArray::number(i % 50) + "/e" + QByteArray::number(i) + ".txt";
            zip_source_t* src = zip_source_buffer(za, bodies.last().constData(), zip_uint64_t(bodies.last().size()), 0);
            zip_file_add(za, name.constData(), src, 0);
        }
        // The compression and writing happen here; until this call the entries are only queued.
        zip_close(za);
        made = true;
    }
    return path;
}

void BM_RestoreSmallFiles(benchmark::State& state)
{
    // Fetched before the loop so that building the archive, done on the first call, is not timed.
    const QString archive = Archive();
    for (auto _ : state) {
        // Each iteration restores into a new empty folder; creating and deleting it falls inside
        // the timed loop in both benchmarks.
        QTemporaryDir root;
        zipfile::Options o;
        o.archive = archive;
        o.mode = zipfile::Mode::Extract;
        o.root = root.path();
        zipfile::Totals t;
        if (zipfile::Run(o, {}, &t) != zipfile::Ok || t.filesWritten != kEntries)
            state.SkipWithError("the restore failed");
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
// Wall-clock time is reported because waiting for the disk uses no CPU time.
BENCHMARK(BM_RestoreSmallFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawReadAndWrite(benchmark::State& state)
{
    const QString archive = Archive();
    for (auto _ : state) {
        QTemporaryDir root;
        int err = 0;
        zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &err);
        char buffer[64 * 1024];
        for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
            const QString target = root.path() + "/" + QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0));
            // Drops the last path section, the file name, leaving the folder; mkpath also succeeds
            // when the folder already exists.
            QDir().mkpath(target.section('/', 0, -2));
            zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
            const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            // Zero marks the end of the entry and a negative value an error; both end the loop.
            // These small entries fit in one read.
            for (zip_int64_t n; (n = zip_fread(f, buffer, sizeof buffer)) > 0;)
                benchmark::DoNotOptimize(::write(fd, buffer, size_t(n)));
            ::close(fd);
            zip_fclose(f);
        }
        zip_discard(za);
        // syncfs accepts any descriptor on the file system, so the root folder's own will do. It
        // runs before the temporary folder is deleted, so the flush covers the files just written.
        const int fd = ::open(QFile::encodeName(root.path()).constData(), O_RDONLY);
        ::syncfs(fd);
        ::close(fd);
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_RawReadAndWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

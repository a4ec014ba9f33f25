/*
 * Collects absolute paths in files_, with an optional substitute source for a path's bytes in
 * contents_, and turns them into one archive through libzip. Make first queues an entry per file
 * with its name, time and permissions; libzip reads and compresses the contents only inside
 * zip_close, so the sources must stay in place until then. Progress events therefore come mostly
 * during the close. A failure discards the handle and returns a Code with the reason.
 */
#include "platform/zip/Zip.h"

#include <QDir>
#include <QFileInfo>
#include <zip.h>

#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

namespace zipfile {
namespace {

const zip_uint16_t kExtendedTimestamp = 0x5455;

// Turns libzip's overall progress (a share of the entries written) into
// per-file events: entry j is being written while the share lies in
// [j/n, (j+1)/n).
struct Progress {
    const Writer* writer = nullptr;
    const QStringList* files = nullptr;
    int current = -1;

    // Steps one file at a time, so a jump in the share skips no event: with 4 files and current at
    // 0, a share of 0.6 gives index 2 and sends finished(0), processing(1), finished(1),
    // processing(2). An index at or below current does nothing.
    void Reach(int index)
    {
        while (current < index) {
            if (current >= 0 && writer->finished)
                writer->finished(files->at(current));
            ++current;
            if (current < files->size() && writer->processing)
                writer->processing(files->at(current));
        }
    }
};

void OnProgress(zip_t*, double share, void* state)
{
    auto* p = static_cast<Progress*>(state);
    const int n = int(p->files->size());
    // At share 1.0 the floor gives n; the cap holds back the last file's finished event until Make
    // calls Reach(n) after a successful close.
    p->Reach(std::min(n - 1, int(std::floor(share * n))));
}

int CodeFor(int zipError)
{
    switch (zipError) {
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_RENAME: return TempFileError;
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_NOENT: return OpenReadError;
    case ZIP_ER_MEMORY: return 4;
    default: return WriteError;
    }
}

} // namespace

void Writer::AddFile(const QString& path)
{
    if (path.trimmed().isEmpty())
        return;
    const QString abs = QFileInfo(path).absoluteFilePath();
    if (!files_.contains(abs))
        files_.append(abs);
}

void Writer::AddFile(const QString& path, const QString& content)
{
    AddFile(path);
    // Adding a path again with another copy replaces the source of its bytes, while the path keeps
    // its place in the list.
    if (!path.trimmed().isEmpty())
        contents_.insert(QFileInfo(path).absoluteFilePath(), QFileInfo(content).absoluteFilePath());
}

int Writer::Make(const QString& archive, QString* error)
{
    auto fail = [&](int code, const QString& why) {
        if (error)
            *error = why;
        return code;
    };
    if (files_.isEmpty())
        return fail(NothingToDo, QStringLiteral("no files to add"));
    const QFileInfo target(archive);
    if (!target.absoluteDir().exists())
        return fail(CreateError, target.absolutePath());

    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za)
        return fail(CreateError, archive);

    for (const QString& path : files_) {
        struct stat st {};
        const QByteArray local = QFile::encodeName(path);
        if (::stat(local.constData(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(local.constData(), R_OK) != 0) {
            zip_discard(za);
            return fail(OpenReadError, path);
        }
        const QByteArray content = QFile::encodeName(contents_.value(path, path));
        // A copy's bytes are those of the moment it was taken: so is its time.
        struct stat copied {};
        if (::access(content.constData(), R_OK) != 0 || ::stat(content.constData(), &copied) != 0) {
            zip_discard(za);
            return fail(OpenReadError, path);
        }
        st.st_mtime = copied.st_mtime;
        zip_source_t* src = zip_source_file(za, content.constData(), 0, -1);
        if (!src) {
            zip_discard(za);
            return fail(OpenReadError, path);
        }
        const QByteArray name = EntryNameFor(path).toUtf8();
        const zip_int64_t index = zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // libzip takes over the source only when the add succeeds, so after a failed one it is
            // still ours to free.
            zip_source_free(src);
            zip_discard(za);
            return fail(WriteError, path);
        }
        zip_file_set_mtime(za, zip_uint64_t(index), st.st_mtime, 0);
        // The DOS time of the entry keeps only even seconds in local time; the
        // extended timestamp keeps the exact second.
        const quint32 t = quint32(st.st_mtime);
        // Flag 1 announces a modification time, which follows lowest byte first: 0x01020304 is
        // stored as 1, 4, 3, 2, 1.
        const zip_uint8_t stamp[5] = {1, zip_uint8_t(t), zip_uint8_t(t >> 8), zip_uint8_t(t >> 16), zip_uint8_t(t >> 24)};
        zip_file_extra_field_set(za, zip_uint64_t(index), kExtendedTimestamp, ZIP_EXTRA_FIELD_NEW, stamp, sizeof stamp,
                                 ZIP_FL_LOCAL | ZIP_FL_CENTRAL);
        // The Unix mode sits in the upper 16 bits: a 0644 file gives 0x81A4 << 16. The mask drops
        // the set-ID and sticky bits.
        zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                         zip_uint32_t(S_IFREG | (st.st_mode & 0777)) << 16);
    }

    Progress progress{this, &files_, -1};
    zip_register_progress_callback_with_state(za, 0.0, OnProgress, nullptr, &progress);
    progress.Reach(0);
    if (zip_close(za) != 0) {
        const int code = CodeFor(zip_error_code_zip(zip_get_error(za)));
        // A failed close leaves the handle open and owning this text, so it is copied before the
        // discard.
        const QString why = QString::fromUtf8(zip_strerror(za));
        zip_discard(za);
        return fail(code, why);
    }
    progress.Reach(int(files_.size()));
    return Ok;
}

} // namespace zipfile

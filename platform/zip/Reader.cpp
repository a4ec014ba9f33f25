#include "platform/zip/Zip.h"

#include "platform/runtime/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QMap>
#include <QSet>
#include <zip.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace zipfile {
namespace {

// The worse of two results: the first failure is kept.
void Worse(int& result, int code)
{
    if (result == Ok)
        result = code;
}

// The name two entries share when they go to the same file.
QString SameFileKey(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(n);
}

// The nearest folder on the way to `path` that exists.
QString ExistingFolderOf(const QString& path)
{
    QString probe = QFileInfo(path).absolutePath();
    while (!QFileInfo(probe).isDir() && probe != QLatin1String("/"))
        probe = QFileInfo(probe).absolutePath();
    return probe;
}

// The name a file being extracted to `target` is written under: `suffix` is
// its eight hex digits.
QString TempName(const QFileInfo& target, const QString& suffix)
{
    return QStringLiteral(".") + target.fileName() + QStringLiteral(".restore-") + suffix;
}

// Makes a new file beside `target` for its new bytes, with the permissions the
// file there has (or those a new file takes), and returns its descriptor.
int MakeTempBeside(const QString& target, QString* temp)
{
    const QFileInfo fi(target);
    struct stat existing;
    const bool replacing = ::stat(QFile::encodeName(target).constData(), &existing) == 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name =
            fi.absolutePath() + QLatin1Char('/') +
            TempName(fi, QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd >= 0) {
            if (replacing)
                ::fchmod(fd, existing.st_mode & 07777);
            *temp = name;
        }
        return fd;
    }
    return -1;
}

// Flushes to disk what was written on the file system of `path`.
bool SyncFileSystemOf(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::syncfs(fd) == 0;
    ::close(fd);
    return ok;
}


class Run_
{
public:
    Run_(const Options& o, const Callbacks& c) : opt_(o), cb_(c) {}

    int Go(Totals* totals);

private:
    void Print(const QString& line)
    {
        if (cb_.print)
            cb_.print(line + QLatin1Char('\n'));
    }
    int OpenArchive();
    // An archive whose directory and entries disagree: the entries whose
    // stated size runs past the archive's end, refused by name.
    void NameInconsistentEntries();
    void Refuse(const QString& name, const QString& why)
    {
        refused_ << name + QStringLiteral("  ") + why;
    }
    // The entry's time: its extended timestamp when it has one (exact seconds), else its DOS time.
    time_t ModifiedTime(zip_uint64_t index, const zip_stat_t& st) const;
    Entry Describe(zip_uint64_t index, const zip_stat_t& st) const;
    // The file an entry goes to, or empty (with the reason) when it may not be written.
    QString Target(const Entry& e, QString* why) const;
    zip_file_t* OpenEntry(zip_uint64_t index, const Entry& e);
    // Reads the entry to `out` (nullptr: only checked). False with `result` set
    // on failure, and with `cancelled_` set when the progress callback said so.
    bool Copy(zip_file_t* f, const Entry& e, QIODevice* out);
    void TestEntry(zip_uint64_t index, const Entry& e);
    // False when the run is to stop (Cancel).
    bool ExtractEntry(zip_uint64_t index, const Entry& e, const zip_stat_t& st);
    // Whether the entry's stated size fits in the free space where it goes.
    bool RoomFor(const Entry& e, const QString& target);
    // Puts the finished files in place: their bytes to disk, then the renames.
    void Commit();

    // A file written in full under its temporary name, waiting for Commit.
    struct Finished {
        QString temp;
        QString target;
        QString name;
        time_t modified;
    };

    const Options& opt_;
    const Callbacks& cb_;
    zip_t* za_ = nullptr;
    int result_ = Ok;
    int written_ = 0;
    bool cancelled_ = false;
    std::optional<QString> password_;
    QStringList refused_;
    QString canonicalRoot_;
    QList<Finished> finished_;
};

int Run_::OpenArchive()
{
    const QFileInfo fi(opt_.archive);
    if (!fi.isFile() || fi.size() == 0)
        return MissingArchive;
    int err = 0;
    const QByteArray path = QFile::encodeName(opt_.archive);
    za_ = zip_open(path.constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    // The strict open refuses two entries of one name; such an archive is read
    // all the same (each entry's own data is still checked as it is read) and
    // only the first entry of a name is restored.
    if (!za_ && err == ZIP_ER_EXISTS)
        za_ = zip_open(path.constData(), ZIP_RDONLY, &err);
    if (za_)
        return Ok;
    switch (err) {
    case ZIP_ER_INCONS:
        NameInconsistentEntries();
        return FormatError;
    case ZIP_ER_NOZIP: {
        // A directory that reads but does not hold together with the file:
        // the entries that claim more than the archive holds are named.
        NameInconsistentEntries();
        if (!refused_.isEmpty())
            return FormatError;
        // A file that starts as an archive but has no directory at its end was cut short.
        QFile f(opt_.archive);
        if (f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("PK\x03\x04", 4))
            return UnexpectedEnd;
        return FormatError;
    }
    case ZIP_ER_MEMORY: return 4;
    case ZIP_ER_OPEN:
    case ZIP_ER_NOENT: return MissingArchive;
    default: return ReadError;
    }
}

void Run_::NameInconsistentEntries()
{
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(opt_.archive).constData(), ZIP_RDONLY, &err);
    if (!za)
        return;
    const qint64 archiveSize = QFileInfo(opt_.archive).size();
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_COMP_SIZE))
            continue;
        if (qint64(st.comp_size) > archiveSize) {
            const QString name = QString::fromUtf8(st.name);
            const QString why = QStringLiteral("its stated size (%1 bytes) is beyond the archive's own (%2 bytes)")
                                    .arg(qint64(st.comp_size))
                                    .arg(archiveSize);
            Print(QStringLiteral("  error:  %1  %2").arg(name, why));
            Refuse(name, why);
        }
    }
    zip_discard(za);
}

time_t Run_::ModifiedTime(zip_uint64_t index, const zip_stat_t& st) const
{
    zip_uint16_t length = 0;
    const zip_uint8_t* data = zip_file_extra_field_get_by_id(za_, index, 0x5455, 0, &length, ZIP_FL_CENTRAL);
    if (data && length >= 5 && (data[0] & 1))
        return time_t(quint32(data[1]) | quint32(data[2]) << 8 | quint32(data[3]) << 16 | quint32(data[4]) << 24);
    return st.mtime;
}

Entry Run_::Describe(zip_uint64_t index, const zip_stat_t& st) const
{
    Entry e;
    e.name = QString::fromUtf8(st.name);
    e.size = qint64(st.size);
    e.compressedSize = qint64(st.comp_size);
    e.factor = CompressionFactor(e.compressedSize, e.size);
    e.modified = QDateTime::fromSecsSinceEpoch(ModifiedTime(index, st));
    e.encrypted = st.encryption_method != ZIP_EM_NONE;
    e.directory = e.name.endsWith(QLatin1Char('/')) || e.name.endsWith(QLatin1Char('\\'));
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za_, index, 0, &opsys, &attributes) == 0 && opsys == ZIP_OPSYS_UNIX)
        e.symlink = S_ISLNK(attributes >> 16);
    return e;
}

QString Run_::Target(const Entry& e, QString* why) const
{
    if (!IsSafeEntryName(e.name)) {
        *why = IsAbsoluteEntryName(e.name) ? QStringLiteral("refused: its path is absolute (it does not start in "
                                                            "the restore folder)")
                                           : QStringLiteral("refused: its path leads outside the restore folder");
        return {};
    }
    if (e.symlink) {
        *why = QStringLiteral("refused: it is a symbolic link");
        return {};
    }
    const QString target = EntryTarget(canonicalRoot_, e.name);
    // Folders on the way that exist already must not lead out of the root through a link.
    QString probe = QFileInfo(target).absolutePath();
    while (!QFileInfo::exists(probe) && probe.size() > canonicalRoot_.size())
        probe = QFileInfo(probe).absolutePath();
    const QString real = QFileInfo(probe).canonicalFilePath();
    const QString rootWithSlash = canonicalRoot_.endsWith(QLatin1Char('/')) ? canonicalRoot_ : canonicalRoot_ + QLatin1Char('/');
    if (real.isEmpty() || (real != canonicalRoot_ && !real.startsWith(rootWithSlash))) {
        *why = QStringLiteral("refused: a link on its path leads outside the restore folder");
        return {};
    }
    if (QFileInfo(target).isSymLink()) {
        *why = QStringLiteral("refused: the file there is a symbolic link");
        return {};
    }
    return target;
}

zip_file_t* Run_::OpenEntry(zip_uint64_t index, const Entry& e)
{
    if (!e.encrypted) {
        zip_file_t* f = zip_fopen_index(za_, index, 0);
        if (!f) {
            Print(QStringLiteral("  error:  %1  %2").arg(e.name, QString::fromUtf8(zip_strerror(za_))));
            Worse(result_, ReadError);
        }
        return f;
    }
    // A password given for an entry before is tried first, as one archive usually has one.
    if (!password_ && cb_.password)
        password_ = cb_.password(QStringLiteral("[%1] %2 password: ").arg(opt_.archive, e.name), e.name);
    if (!password_) {
        Print(QStringLiteral("   skipping: %1  unable to get password").arg(e.name));
        Worse(result_, ReadError);
        return nullptr;
    }
    const QByteArray pw = password_->toLatin1();
    zip_file_t* f = zip_fopen_index_encrypted(za_, index, 0, pw.constData());
    if (!f) {
        const bool wrong = zip_error_code_zip(zip_get_error(za_)) == ZIP_ER_WRONGPASSWD;
        Print(QStringLiteral("   skipping: %1  %2")
                  .arg(e.name, wrong ? QStringLiteral("incorrect password") : QString::fromUtf8(zip_strerror(za_))));
        if (wrong)
            password_.reset();
        Worse(result_, ReadError);
    }
    return f;
}

bool Run_::Copy(zip_file_t* f, const Entry& e, QIODevice* out)
{
    char buffer[64 * 1024];
    qint64 total = 0;
    const bool reporting = out && cb_.progress;
    if (reporting && !cb_.progress(e, 0)) {
        cancelled_ = true;
        return false;
    }
    for (;;) {
        const zip_int64_t n = zip_fread(f, buffer, sizeof buffer);
        if (n < 0) {
            const bool wrong = zip_error_code_zip(zip_file_get_error(f)) == ZIP_ER_CRC && e.encrypted;
            Print(QStringLiteral("  error:  %1  %2").arg(
                e.name, wrong ? QStringLiteral("bad check value (incorrect password?)")
                              : QString::fromUtf8(zip_file_strerror(f))));
            Worse(result_, e.encrypted ? ReadError : SevereFormatError);
            return false;
        }
        if (n == 0)
            break;
        total += n;
        // Never more than the entry declares: a stream that runs on is damaged or hostile.
        if (total > e.size) {
            Print(QStringLiteral("  error:  %1  holds more data than its stated size").arg(e.name));
            Worse(result_, SevereFormatError);
            return false;
        }
        if (out && out->write(buffer, n) != n) {
            Print(QStringLiteral("  error:  %1  could not be written").arg(e.name));
            Worse(result_, WriteError);
            return false;
        }
        if (reporting && !cb_.progress(e, total)) {
            cancelled_ = true;
            return false;
        }
    }
    if (total != e.size) {
        Print(QStringLiteral("  error:  %1  holds less data than its stated size").arg(e.name));
        Worse(result_, SevereFormatError);
        return false;
    }
    return true;
}

void Run_::TestEntry(zip_uint64_t index, const Entry& e)
{
    if (e.directory)
        return;
    zip_file_t* f = OpenEntry(index, e);
    if (!f)
        return;
    if (Copy(f, e, nullptr))
        Print(QStringLiteral("    testing: %1   OK").arg(e.name));
    zip_fclose(f);
}

bool Run_::ExtractEntry(zip_uint64_t index, const Entry& e, const zip_stat_t& st)
{
    QString why = cb_.never ? cb_.never(e) : QString();
    if (!why.isEmpty()) {
        Print(QStringLiteral("   skipping: %1  %2 and is never restored").arg(e.name, why));
        return true;
    }
    const QString target = Target(e, &why);
    if (target.isEmpty()) {
        Print(QStringLiteral("   skipping: %1  %2").arg(e.name, why));
        Refuse(e.name, why.mid(why.indexOf(QLatin1Char(':')) + 2));
        return true;
    }
    if (cb_.admit && !cb_.admit(e, target)) {
        Print(QStringLiteral("   skipping: %1  not agreed to").arg(e.name));
        return true;
    }
    if (e.directory) {
        if (!QDir().mkpath(target)) {
            Print(QStringLiteral("  error:  cannot create %1").arg(target));
            Worse(result_, CreateError);
        }
        return true;
    }
    const QFileInfo existing(target);
    if (existing.exists()) {
        if (existing.isDir()) {
            Print(QStringLiteral("  error:  %1  is a folder").arg(target));
            Worse(result_, CreateError);
            return true;
        }
        Replace answer = Replace::No;
        if (opt_.overwriteAlways)
            answer = Replace::Yes;
        else if (opt_.askBeforeOverwrite && cb_.replace)
            answer = cb_.replace(target);
        if (answer == Replace::Cancel) {
            Worse(result_, UserAborted);
            return false;
        }
        if (answer == Replace::No) {
            Print(QStringLiteral("   skipping: %1  Target file exists.").arg(e.name));
            return true;
        }
    }
    if (!RoomFor(e, target))
        return true;
    if (!QDir().mkpath(existing.absolutePath())) {
        Print(QStringLiteral("  error:  cannot create %1").arg(existing.absolutePath()));
        Worse(result_, CreateError);
        return true;
    }
    zip_file_t* f = OpenEntry(index, e);
    if (!f)
        return true;
    QString temp;
    const int fd = MakeTempBeside(target, &temp);
    if (fd < 0) {
        zip_fclose(f);
        Print(QStringLiteral("  error:  cannot create %1").arg(target));
        Worse(result_, CreateError);
        return true;
    }
    QFile out;
    bool copied = out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle) && Copy(f, e, &out);
    zip_fclose(f);
    if (copied && !out.flush()) {
        Print(QStringLiteral("  error:  %1  could not be written").arg(target));
        Worse(result_, WriteError);
        copied = false;
    }
    if (out.isOpen())
        out.close();
    else
        ::close(fd);
    if (!copied) {
        QFile::remove(temp);
        if (cancelled_) {
            Print(QStringLiteral("   stopped: %1  the restore was cancelled; the file was not restored").arg(e.name));
            Worse(result_, UserAborted);
            return false;
        }
        return true;
    }
    finished_.append({temp, target, e.name, time_t(e.modified.toSecsSinceEpoch())});
    ++written_;
    Print(QStringLiteral("%1: %2").arg(st.comp_method == ZIP_CM_STORE ? QStringLiteral(" extracting")
                                                                       : QStringLiteral("  inflating"),
                                       e.name));
    return true;
}

bool Run_::RoomFor(const Entry& e, const QString& target)
{
    const QString folder = ExistingFolderOf(target);
    qint64 free = -1;
    if (opt_.freeSpace) {
        free = opt_.freeSpace(folder);
    } else {
        struct statvfs fs;
        if (::statvfs(QFile::encodeName(folder).constData(), &fs) == 0)
            free = qint64(fs.f_bavail) * qint64(fs.f_frsize);
    }
    if (free < 0 || e.size <= free)
        return true;
    Print(QStringLiteral("  error:  %1  needs %2 bytes but only %3 are free in %4; it was not restored")
              .arg(e.name)
              .arg(e.size)
              .arg(free)
              .arg(folder));
    Worse(result_, WriteError);
    return false;
}

void Run_::Commit()
{
    if (finished_.isEmpty())
        return;
    // One flush a file system puts every new file's bytes on disk before any
    // of them takes the place of an old one; a second one puts the renames on
    // disk. Two flushes for the whole run, however many files it wrote.
    QMap<dev_t, QString> fileSystems; // one path on each
    for (const Finished& f : std::as_const(finished_)) {
        struct stat st;
        if (::stat(QFile::encodeName(f.temp).constData(), &st) == 0 && !fileSystems.contains(st.st_dev))
            fileSystems.insert(st.st_dev, QFileInfo(f.temp).absolutePath());
    }
    bool onDisk = true;
    for (const QString& path : std::as_const(fileSystems))
        onDisk = SyncFileSystemOf(path) && onDisk;
    for (const Finished& f : std::as_const(finished_)) {
        if (!onDisk || ::rename(QFile::encodeName(f.temp).constData(), QFile::encodeName(f.target).constData()) != 0) {
            QFile::remove(f.temp);
            Print(QStringLiteral("  error:  %1  could not be written").arg(f.target));
            Worse(result_, WriteError);
            --written_;
            continue;
        }
        const struct timespec times[2] = {{f.modified, 0}, {f.modified, 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(f.target).constData(), times, AT_SYMLINK_NOFOLLOW);
    }
    for (const QString& path : std::as_const(fileSystems))
        SyncFileSystemOf(path);
    finished_.clear();
}

int Run_::Go(Totals* totals)
{
    Totals t;
    const int opened = OpenArchive();
    if (opened != Ok) {
        t.refused = refused_;
        if (totals)
            *totals = t;
        return opened;
    }
    if (opt_.mode == Mode::Extract) {
        canonicalRoot_ = QFileInfo(opt_.root).canonicalFilePath();
        if (canonicalRoot_.isEmpty()) {
            zip_discard(za_);
            return CreateError;
        }
    }
    const zip_int64_t count = zip_get_num_entries(za_, 0);
    QList<Entry> entries;
    QList<zip_stat_t> stats;
    QList<bool> repeated; // a later entry going to the file of an earlier one
    QSet<QString> names;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za_, zip_uint64_t(i), 0, &st) != 0)
            continue;
        const Entry e = Describe(zip_uint64_t(i), st);
        const QString key = SameFileKey(e.name);
        const bool again = names.contains(key);
        names.insert(key);
        entries.append(e);
        stats.append(st);
        repeated.append(again);
        t.compressed += e.compressedSize;
        t.uncompressed += e.size;
        ++t.entries;
        if (cb_.listed)
            cb_.listed(e);
        if (opt_.mode != Mode::Extract) {
            const QString never = cb_.never ? cb_.never(e) : QString();
            if (!never.isEmpty())
                Print(QStringLiteral("  warning:  %1  %2 and will not be restored").arg(e.name, never));
            else if (IsAbsoluteEntryName(e.name))
                Print(QStringLiteral("  warning:  %1  has an absolute path and will not be restored").arg(e.name));
            else if (!IsSafeEntryName(e.name))
                Print(QStringLiteral("  warning:  %1  leads outside the restore folder and will not be restored").arg(e.name));
            else if (e.symlink)
                Print(QStringLiteral("  warning:  %1  is a symbolic link and will not be restored").arg(e.name));
            else if (again && !e.directory)
                Print(QStringLiteral("  warning:  %1  is stored more than once; only its first copy will be restored").arg(e.name));
        }
    }
    t.factor = CompressionFactor(t.compressed, t.uncompressed);

    if (opt_.mode == Mode::Test) {
        for (int i = 0; i < entries.size(); ++i)
            TestEntry(zip_uint64_t(stats[i].index), entries[i]);
    } else if (opt_.mode == Mode::Extract) {
        for (int i = 0; i < entries.size(); ++i) {
            if (repeated[i] && !entries[i].directory) {
                Print(QStringLiteral("   skipping: %1  a second copy of an entry of the same name").arg(entries[i].name));
                Refuse(entries[i].name, QStringLiteral("a second entry of the same name (only the first is restored)"));
                continue;
            }
            if (!ExtractEntry(zip_uint64_t(stats[i].index), entries[i], stats[i]))
                break;
        }
        // Files finished before a cancel or a failure are kept.
        Commit();
    }
    zip_discard(za_);
    // The archive is sound: what was refused in it is told by name, not as a
    // fault of its format.
    if (!refused_.isEmpty())
        Worse(result_, EntriesRefused);
    t.filesWritten = written_;
    t.refused = refused_;
    if (totals)
        *totals = t;
    return result_;
}

} // namespace

int Run(const Options& options, const Callbacks& callbacks, Totals* totals)
{
    Run_ run(options, callbacks);
    return run.Go(totals);
}

void DropStaleTemps(const QString& target)
{
    const QFileInfo fi(target);
    const QDir dir = fi.absoluteDir();
    const QRegularExpression names(QStringLiteral("^") +
                                   QRegularExpression::escape(TempName(fi, QString())) +
                                   QStringLiteral("[0-9a-f]{8}$"));
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (names.match(name).hasMatch() && rt::IsRegularFileItself(dir.filePath(name)))
            QFile::remove(dir.filePath(name));
    }
}

} // namespace zipfile

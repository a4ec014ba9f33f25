#pragma once
// Files and archives the zip tests make: files with set times, the tree a run
// left behind, and archives whose entry names and kinds are taken as given.

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <zip.h>

#include <sys/stat.h>
#include <vector>

namespace archive_files {

// Writes a file with its folders and, when given, its modification time.
inline QString Write(const QString& path, const QByteArray& bytes, const QDateTime& when = QDateTime())
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.flush();
    if (when.isValid())
        f.setFileTime(when, QFileDevice::FileModificationTime);
    f.close();
    return path;
}

inline QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file and link below `dir`, as relative paths.
inline QStringList Tree(const QString& dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    out.sort();
    return out;
}

struct RawEntry {
    QByteArray name;
    QByteArray data;
    bool symlink = false;
    const char* password = nullptr;
};

// An archive made entry by entry with libzip, names taken as given.
inline void MakeRaw(const QString& archive, const std::vector<RawEntry>& entries)
{
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const RawEntry& e : entries) {
        zip_source_t* src = zip_source_buffer(za, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        const zip_int64_t i = zip_file_add(za, e.name.constData(), src, ZIP_FL_ENC_RAW);
        ASSERT_GE(i, 0) << e.name.constData();
        if (e.symlink)
            zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, zip_uint32_t(S_IFLNK | 0777) << 16);
        if (e.password)
            zip_file_set_encryption(za, zip_uint64_t(i), ZIP_EM_AES_256, e.password);
    }
    ASSERT_EQ(zip_close(za), 0) << zip_strerror(za);
}

} // namespace archive_files

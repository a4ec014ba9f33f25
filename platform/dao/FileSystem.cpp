#include "platform/dao/FileSystem.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

namespace dao {

namespace {

std::function<FileSystemInfo(const QString&)>& Probe()
{
    static std::function<FileSystemInfo(const QString&)> probe;
    return probe;
}

// The kernel's numbers of the file systems that reach files over a network
// (statfs f_type). A local file system of any other type is never taken for
// one: a book there keeps its write-ahead log.
constexpr unsigned long kNetworkTypes[] = {
    0x6969,     // NFS
    0x517B,     // SMB (the old client)
    0xFF534D42, // CIFS
    0xFE534D42, // SMB2/3
    0x01021997, // 9P
    0x5346414F, // AFS
    0x6B414653, // kAFS
    0x00C36400, // Ceph
    0x73757245, // Coda
    0x564C,     // NCP
    0x0BD00BD0, // Lustre
};
constexpr unsigned long kFuse = 0x65735546;

// The user-space file systems that reach another machine, by the type the
// mount table gives them ("fuse.sshfs"). Any other one (an archive, an
// encrypted folder, a local overlay) is taken as local.
constexpr const char* kNetworkFuse[] = {"fuse.sshfs", "fuse.rclone", "fuse.smbnetfs", "fuse.curlftpfs"};

// The type the mount table gives the file system of device `dev`.
QByteArray MountType(dev_t dev)
{
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QByteArray id = QByteArray::number(major(dev)) + ':' + QByteArray::number(minor(dev));
    // "36 35 0:45 / /mnt rw,nosuid - fuse.sshfs host:/ rw": the third field is
    // the device, the first after " - " the type.
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 3 || fields[2] != id)
            continue;
        const int dash = fields.indexOf("-");
        if (dash > 0 && dash + 1 < fields.size())
            return fields[dash + 1];
    }
    return {};
}

FileSystemInfo Look(const QString& path)
{
    // A file not made yet lies on its folder's file system.
    QString at = path;
    if (!QFileInfo::exists(at))
        at = QFileInfo(path).absolutePath();
    const QByteArray local = QFile::encodeName(at);
    FileSystemInfo info;
    struct statvfs vfs {};
    if (::statvfs(local.constData(), &vfs) == 0)
        info.readOnly = (vfs.f_flag & ST_RDONLY) != 0;
    struct statfs fs {};
    if (::statfs(local.constData(), &fs) != 0)
        return info;
    const auto type = static_cast<unsigned long>(static_cast<unsigned int>(fs.f_type));
    for (unsigned long network : kNetworkTypes)
        if (type == network)
            info.network = true;
    if (type == kFuse) {
        struct stat st {};
        if (::stat(local.constData(), &st) == 0) {
            const QByteArray mounted = MountType(st.st_dev);
            for (const char* network : kNetworkFuse)
                if (mounted == network)
                    info.network = true;
        }
    }
    return info;
}

} // namespace

FileSystemInfo FileSystemOf(const QString& path)
{
    return Probe() ? Probe()(path) : Look(path);
}

void SetFileSystemProbeForTests(std::function<FileSystemInfo(const QString&)> probe)
{
    Probe() = std::move(probe);
}

} // namespace dao

// Files the programs make for themselves: created new, never through what
// another program left at the name.
#include "platform/runtime/Files.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace testing_support;

namespace {

QByteArray WriteThrough(const QString& path, QString* why)
{
    const int fd = rt::CreateNewFile(path, why);
    if (fd < 0)
        return {};
    const QByteArray bytes("ours");
    EXPECT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fd);
    return bytes;
}

TEST(CreateNewFileTest, ReplacesWhatIsAtTheNameAndNeverWritesThroughIt)
{
    for (const Planted p : kPlanted) {
        SCOPED_TRACE(PlantedName(p));
        TempDir dir;
        const QString name = dir.file("~listing.tmp");
        Plant(p, name, dir.file("victim.txt"));
        QString why;
        ASSERT_EQ(WriteThrough(name, &why), "ours") << why.toStdString();
        const QFileInfo made(name);
        EXPECT_TRUE(made.isFile() && !made.isSymLink());
        EXPECT_EQ(FileBytes(name), "ours");
        if (p == Planted::Link) {
            EXPECT_EQ(FileBytes(dir.file("victim.txt")), kVictimBytes);
        }
    }
}

TEST(CreateNewFileTest, AnEarlierFileIsReplacedAFolderRefused)
{
    TempDir dir;
    const QString old = dir.write("CONVERT.LOG", "an earlier run's lines, longer than ours");
    QString why;
    ASSERT_EQ(WriteThrough(old, &why), "ours");
    EXPECT_EQ(FileBytes(old), "ours");

    const QString folder = dir.file("folder");
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_LT(rt::CreateNewFile(folder, &why), 0);
    EXPECT_TRUE(why.contains("is a folder")) << why.toStdString();
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

} // namespace

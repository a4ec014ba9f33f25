// Files the programs make for themselves: created new, never through what
// another program left at the name.
#include "platform/runtime/Files.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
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

// The one way the programs replace a file of theirs: whatever is at the name
// (a link to a file of the user's, a pipe, an older file) gives way to the
// new file, what a link led to is untouched, and an older file's
// permissions go on. Given up before its commit, it leaves the name as it was.
// A finished copy takes its name only where nothing stands: a link there
// (to nothing or to a file) or a file is neither replaced nor written through.
TEST(RenameWithoutReplacingTest, NeverReplacesNorFollowsWhatIsAtTheName)
{
    TempDir dir;
    const QString copy = dir.write(".new.mdb.Ab12Cd.converting", "the new book");
    const QString name = dir.file("new.mdb");
    const QString victim = dir.write("victim", kVictimBytes);
    for (const QString& to : {dir.file("none"), victim}) {
        SCOPED_TRACE(to.toStdString());
        QFile::remove(name);
        ASSERT_TRUE(QFile::link(to, name));
        QString why;
        EXPECT_FALSE(rt::RenameWithoutReplacing(copy, name, &why));
        EXPECT_EQ(why, "a link to " + to + " stands at that name");
        EXPECT_TRUE(QFileInfo(name).isSymLink());
        EXPECT_EQ(FileBytes(copy), "the new book");
    }
    EXPECT_FALSE(QFileInfo::exists(dir.file("none")));
    EXPECT_EQ(FileBytes(victim), kVictimBytes);

    QFile::remove(name);
    const QString earlier = dir.write("earlier.mdb", "an earlier book");
    QString why;
    EXPECT_FALSE(rt::RenameWithoutReplacing(copy, earlier, &why));
    EXPECT_EQ(why, "a file of that name appeared meanwhile");
    EXPECT_EQ(FileBytes(earlier), "an earlier book");

    EXPECT_TRUE(rt::RenameWithoutReplacing(copy, name, &why)) << why.toStdString();
    EXPECT_EQ(FileBytes(name), "the new book");
    EXPECT_FALSE(QFileInfo::exists(copy));
}

TEST(ReplacingFileTest, TakesTheNameAndNeverWritesThroughIt)
{
    struct Case
    {
        const char* name;
        std::function<void(const TempDir&, const QString&)> plant;
        mode_t mode; // of the new file
    };
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t userDefault = 0666 & ~mask;
    const Case cases[] = {
        {"nothing there", [](const TempDir&, const QString&) {}, userDefault},
        {"a link", [](const TempDir& dir, const QString& at) { Plant(Planted::Link, at, dir.file("victim.txt")); },
         userDefault},
        {"a pipe", [](const TempDir& dir, const QString& at) { Plant(Planted::Pipe, at, dir.file("victim.txt")); },
         userDefault},
        {"an older file of the user's alone",
         [](const TempDir& dir, const QString& at) {
             dir.write(QFileInfo(at).fileName(), "an older, longer file");
             ::chmod(QFile::encodeName(at).constData(), 0600);
         },
         0600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString name = dir.file("Corvane.ini");
        c.plant(dir, name);
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        const QByteArray held = QFileInfo(name).isFile() ? FileBytes(name) : QByteArray();
        {
            // Given up: nothing changes.
            rt::ReplacingFile dropped(name);
            ASSERT_TRUE(dropped.Open());
            dropped.File().write("never seen");
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), before);
        if (!held.isEmpty()) {
            EXPECT_EQ(FileBytes(name), held);
        }

        QString why;
        ASSERT_TRUE(rt::ReplaceFile(name, "[S]\nk=ours\n", &why)) << why.toStdString();
        const QFileInfo made(name);
        EXPECT_TRUE(made.isFile() && !made.isSymLink());
        EXPECT_EQ(FileBytes(name), "[S]\nk=ours\n");
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.mode);
        EXPECT_FALSE(QFileInfo::exists(name + ".part"));
        if (QFileInfo::exists(dir.file("victim.txt"))) {
            EXPECT_EQ(FileBytes(dir.file("victim.txt")), kVictimBytes);
        }
    }

    // A folder at the name is no file of ours: it stays, and the caller is told.
    TempDir dir;
    const QString folder = dir.file("folder.ini");
    ASSERT_TRUE(QDir().mkdir(folder));
    QString why;
    EXPECT_FALSE(rt::ReplaceFile(folder, "x", &why));
    EXPECT_TRUE(why.startsWith(folder + " could not take its name")) << why.toStdString();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_FALSE(QFileInfo::exists(folder + ".part"));
}

} // namespace

#include "corvane/app/AppPaths.h"
#include "corvane/app/CheckedBooks.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using testing_support::TempDir;

namespace {

// Sets an environment variable for the lifetime of the guard.
class EnvOverride
{
public:
    EnvOverride(const char* name, const QByteArray& value) : name_(name), had_(qEnvironmentVariableIsSet(name))
    {
        old_ = qgetenv(name);
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    ~EnvOverride() { had_ ? qputenv(name_, old_) : qunsetenv(name_); }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

} // namespace

TEST(AppPaths, UserDataFolderFollowsXdgDataHome)
{
    TempDir home;
    EnvOverride h("HOME", home.path().toUtf8());
    {
        EnvOverride x("XDG_DATA_HOME", "/srv/data");
        EXPECT_EQ(AppPaths::UserDataDir(), "/srv/data/Corvane/");
    }
    for (const QByteArray& unusable : {QByteArray(), QByteArray(""), QByteArray("relative/path")}) {
        EnvOverride x("XDG_DATA_HOME", unusable);
        EXPECT_EQ(AppPaths::UserDataDir(), home.path() + "/.local/share/Corvane/");
    }
}

TEST(AppPaths, WritesBesideTheProgramOnlyWhenItCan)
{
    TempDir program, data;
    EnvOverride x("XDG_DATA_HOME", data.path().toUtf8());
    EXPECT_EQ(AppPaths::WritableDir(program.path()), program.path() + "/");
    EXPECT_EQ(AppPaths::WritableDir(program.path() + "/"), program.path() + "/");
    EXPECT_EQ(AppPaths::SettingsPath(program.path()), program.path() + "/Corvane.ini");
    EXPECT_EQ(QDir(program.path()).entryList(QDir::Files | QDir::Hidden), QStringList()); // the probe is gone

    // A program folder in which nothing can be created (here: below a file).
    const QString blocked = program.write("not-a-folder", "x") + "/bin";
    EXPECT_EQ(AppPaths::WritableDir(blocked), data.path() + "/Corvane/");
    EXPECT_TRUE(QDir(data.path() + "/Corvane").exists());
    EXPECT_EQ(AppPaths::WritableDir(QString()), data.path() + "/Corvane/");
}

TEST(AppPaths, UserSettingsStartFromTheInstalledFile)
{
    TempDir program, user;
    const QString installed = program.write("Corvane.ini", "[SrchCustFlds]\nnbr=0\n0=Account Number00\n");
    QFile::setPermissions(installed, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);

    const QString path = AppPaths::SettingsPathIn(program.path(), user.path());
    EXPECT_EQ(path, user.path() + "/Corvane.ini");
    QFile copy(path);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "[SrchCustFlds]\nnbr=0\n0=Account Number00\n");
    EXPECT_TRUE(copy.permissions() & QFileDevice::WriteOwner);
    copy.close();

    // The user's own file is never replaced by the installed one.
    user.write("Corvane.ini", "[Comp]\ncname=Mine\n");
    AppPaths::SettingsPathIn(program.path(), user.path());
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), "[Comp]\ncname=Mine\n");

    // Nothing installed: the path alone; the load step then sets the defaults.
    TempDir bare, user2;
    EXPECT_EQ(AppPaths::SettingsPathIn(bare.path(), user2.path()), user2.path() + "/Corvane.ini");
    EXPECT_FALSE(QFile::exists(user2.path() + "/Corvane.ini"));
}

TEST(AppPaths, ReadersTakeTheUsersCopyOnlyWhenTheProgramFolderIsClosed)
{
    TempDir program, data;
    EnvOverride x("XDG_DATA_HOME", data.path().toUtf8());
    program.write("Corvane.ini", "[DEFS]\n");
    EXPECT_EQ(AppPaths::SettingsPathToRead(program.path()), program.path() + "/Corvane.ini");

    // Nothing can be created in the program folder: the user's copy when it is
    // there, else the installed file; a reader copies nothing.
    const QString blocked = program.write("not-a-folder", "x") + "/bin";
    EXPECT_EQ(AppPaths::SettingsPathToRead(blocked), blocked + "/Corvane.ini");
    EXPECT_FALSE(QFile::exists(data.path() + "/Corvane/Corvane.ini"));
    data.write("Corvane/Corvane.ini", "[DEFS]\nddir=/srv\n");
    EXPECT_EQ(AppPaths::SettingsPathToRead(blocked), data.path() + "/Corvane/Corvane.ini");
}

// The list of checked books in the user's folder, where another program may
// have planted a link or a pipe at its name: the list takes the name as a
// file of its own, and a link's file stays as it was.
TEST(AppPaths, TheCheckedBooksListReplacesWhatIsAtItsName)
{
    for (const testing_support::Planted p : testing_support::kPlanted) {
        SCOPED_TRACE(testing_support::PlantedName(p));
        TempDir data, books;
        EnvOverride x("XDG_DATA_HOME", data.path().toUtf8());
        ASSERT_TRUE(QDir().mkpath(AppPaths::UserDataDir()));
        const QString list = AppPaths::UserDataDir() + "CheckedBooks.txt";
        const QString victim = data.file("victim.txt");
        testing_support::Plant(p, list, victim);
        const QString book = books.write("Loans.mdb", QByteArray(4096, 'b'));
        const QString stamp = CheckedBooks::StampOf(book);
        ASSERT_FALSE(stamp.isEmpty());

        CheckedBooks::Remember(book, stamp);
        EXPECT_TRUE(QFileInfo(list).isFile() && !QFileInfo(list).isSymLink());
        EXPECT_TRUE(CheckedBooks::Passed(book, stamp));
        if (p == testing_support::Planted::Link) {
            EXPECT_EQ(testing_support::FileBytes(victim), testing_support::kVictimBytes);
        }
    }
}

#include "platform/profile/Profile.h"

#include "support/TempDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <time.h>

using testing_support::TempDir;

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

const QByteArray kSample = "; written by hand\n"
                           "[Comp]\n"
                           "cname = First Bank  \n"
                           "cadr1=\n"
                           "\n"
                           "[DEFS]\n"
                           "Zoom=3\n"
                           "quoted=\"  two blanks  \"\n"
                           "single='x'\n"
                           "; a comment with = inside\n"
                           "\n"
                           "[Mine]\n"
                           "keep=this\n"
                           "[defs]\n"
                           "zoom=9\n";

} // namespace

// Reads follow the profile-string rules: names without regard to case, the
// first section of a name wins, defaults where anything is missing.
TEST(ProfileRead, LooksUpValuesByTheProfileRules)
{
    TempDir dir;
    const QString path = dir.write("a.ini", kSample);
    struct Case {
        const char* section;
        const char* key;
        const char* def;
        const char* expected;
    } cases[] = {
        {"Comp", "cname", "", "First Bank"},   // blanks around the value dropped
        {"COMP", "CNAME", "", "First Bank"},   // case of section and key ignored
        {"Comp", "cadr1", "dflt", ""},         // present and empty is not absent
        {"Comp", "cadr2", "dflt", "dflt"},     // absent key
        {"Nowhere", "cname", "dflt", "dflt"},  // absent section
        {"DEFS", "zoom", "", "3"},             // the first [DEFS] wins over [defs]
        {"DEFS", "quoted", "", "  two blanks  "},
        {"DEFS", "single", "", "x"},
        {"DEFS", "; a comment with ", "dflt", "dflt"},
        {"Mine", "keep", "", "this"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(profile::ReadString(path, c.section, c.key, c.def), QString(c.expected));
    }
    EXPECT_EQ(profile::ReadString(dir.file("missing.ini"), "Comp", "cname", "dflt"), "dflt");
}

TEST(ProfileRead, CutsLongValuesAndDecodesOldFiles)
{
    TempDir dir;
    const QString longValue(300, QLatin1Char('x'));
    const QString path = dir.write("long.ini", "[S]\nk=" + longValue.toUtf8() + "\n");
    EXPECT_EQ(profile::ReadString(path, "S", "k").size(), profile::kMaxValueLength);
    EXPECT_EQ(profile::IniFile::Load(path).value("S", "k"), longValue);

    // Windows-1252 from the old system: e-acute and the euro sign.
    const QString old = dir.write("old.ini", QByteArray("[Comp]\r\ncname=Caf\xE9 \x80 Co\r\n"));
    EXPECT_EQ(profile::ReadString(old, "Comp", "cname"), QString::fromUtf8("Caf\u00e9 \u20ac Co"));
    // UTF-8 with a byte-order mark.
    const QString bom = dir.write("bom.ini", QByteArray("\xEF\xBB\xBF[Comp]\ncname=Caf\xC3\xA9\n"));
    EXPECT_EQ(profile::ReadString(bom, "comp", "cname"), QString::fromUtf8("Caf\u00e9"));
}

// Writing one key rewrites that line only: comments, blank lines, unknown
// sections and the spelling of names stay as they were.
TEST(ProfileWrite, OneKeyKeepsEveryOtherLine)
{
    TempDir dir;
    const QString path = dir.write("a.ini", kSample);
    ASSERT_TRUE(profile::WriteString(path, "defs", "ZOOM", "4"));
    QByteArray expected = kSample;
    expected.replace("Zoom=3\n", "Zoom=4\n");
    EXPECT_EQ(ReadAll(path), expected);

    // A new key goes after the last key of its section, before the comment
    // lines that end it.
    ASSERT_TRUE(profile::WriteString(path, "DEFS", "sort", "1"));
    expected.replace("single='x'\n", "single='x'\nsort=1\n");
    EXPECT_EQ(ReadAll(path), expected);

    // A new section is appended.
    ASSERT_TRUE(profile::WriteString(path, "FKEYS", "T2", "Update Accr Int "));
    expected += "\n[FKEYS]\nT2=\"Update Accr Int \"\n";
    EXPECT_EQ(ReadAll(path), expected);
    EXPECT_EQ(profile::ReadString(path, "fkeys", "t2"), "Update Accr Int ");
}

TEST(ProfileWrite, CreatesTheFileAndKeepsItsLineEnds)
{
    TempDir dir;
    const QString fresh = dir.file("new.ini");
    ASSERT_TRUE(profile::WriteString(fresh, "DEFS", "dprtr", "Office,,"));
    EXPECT_EQ(ReadAll(fresh), "[DEFS]\ndprtr=Office,,\n");

    const QString dos = dir.write("dos.ini", "[A]\r\nx=1\r\n");
    ASSERT_TRUE(profile::WriteString(dos, "A", "y", "2"));
    EXPECT_EQ(ReadAll(dos), "[A]\r\nx=1\r\ny=2\r\n");

    // An old Windows-1252 file is written back as UTF-8.
    const QString old = dir.write("old.ini", QByteArray("[Comp]\ncname=Caf\xE9\n"));
    ASSERT_TRUE(profile::WriteString(old, "Comp", "cadr1", "x"));
    EXPECT_EQ(ReadAll(old), QByteArray("[Comp]\ncname=Caf\xC3\xA9\ncadr1=x\n"));
}

TEST(ProfileWrite, ValuesReadBackAsWritten)
{
    TempDir dir;
    const QString path = dir.file("rt.ini");
    for (const QString& v : {QString(), QString("plain"), QString(" lead"), QString("trail "),
                             QString("\"quoted\""), QString("'single'"), QString("a=b;c"),
                             QString::fromUtf8("\u00e9\u20ac"), QString("\"")}) {
        SCOPED_TRACE(v.toStdString());
        ASSERT_TRUE(profile::WriteString(path, "S", "k", v));
        EXPECT_EQ(profile::ReadString(path, "S", "k", "absent"), v);
    }
}

TEST(ProfileWrite, RefusesNamesAndValuesItCannotStore)
{
    TempDir dir;
    const QString path = dir.write("a.ini", "[S]\nk=1\n");
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"S", "k", "two\nlines"}, {"S", "k", "cr\rhere"}, {"S", "", "v"},  {"S", "a=b", "v"},
        {"S", "[x", "v"},         {"S", ";c", "v"},       {"a]b", "k", "v"}, {"", "k", "v"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        QString error;
        EXPECT_FALSE(profile::WriteString(path, c.section, c.key, c.value, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(ReadAll(path), "[S]\nk=1\n");

    // All or none: one bad entry stops the whole batch.
    EXPECT_FALSE(profile::WriteStrings(path, {{"S", "k", "2"}, {"S", "x", "bad\n"}}));
    EXPECT_EQ(ReadAll(path), "[S]\nk=1\n");
}

TEST(ProfileWrite, DeletesKeysAndSections)
{
    TempDir dir;
    const QString path = dir.write("a.ini", kSample);
    ASSERT_TRUE(profile::DeleteKey(path, "comp", "CADR1"));
    ASSERT_TRUE(profile::DeleteKey(path, "comp", "absent"));
    ASSERT_TRUE(profile::DeleteSection(path, "DEFS"));
    ASSERT_TRUE(profile::DeleteSection(path, "Absent"));
    // Only the first [DEFS] goes, comments inside it with it.
    EXPECT_EQ(ReadAll(path), "; written by hand\n[Comp]\ncname = First Bank  \n\n[Mine]\nkeep=this\n[defs]\nzoom=9\n");
    EXPECT_EQ(profile::ReadString(path, "DEFS", "zoom"), "9");
}

// A file that cannot be replaced stays exactly as it was, and the caller is
// told why.
TEST(ProfileWrite, LeavesAReadOnlyOrUnreadableFileIntact)
{
    TempDir dir;
    const QString path = dir.write("ro.ini", kSample);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    QString error;
    EXPECT_FALSE(profile::WriteString(path, "DEFS", "zoom", "4", &error));
    EXPECT_EQ(error, "The file is read-only.");
    EXPECT_FALSE(profile::DeleteSection(path, "Mine"));
    EXPECT_EQ(ReadAll(path), kSample);
    // Writing what the key holds already changes nothing and so succeeds.
    EXPECT_TRUE(profile::WriteString(path, "DEFS", "zoom", "3"));

    // A folder where the file should be: neither read nor replaced.
    QDir(dir.path()).mkdir("folder.ini");
    error.clear();
    EXPECT_FALSE(profile::WriteString(dir.file("folder.ini"), "S", "k", "v", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(dir.file("folder.ini")).isDir());

    // A folder that does not exist: nothing is created.
    EXPECT_FALSE(profile::WriteString(dir.file("no/such/x.ini"), "S", "k", "v"));
}

TEST(ProfileWrite, ReplacesTheFileWholeAndKeepsItsPermissions)
{
    TempDir dir;
    const QString path = dir.write("a.ini", kSample);
    const auto perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QFile::setPermissions(path, perms);
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);

    QList<profile::Entry> batch;
    for (int i = 0; i < 50; ++i)
        batch.append({"Many", QString::number(i), QString(i, QLatin1Char('v'))});
    ASSERT_TRUE(profile::WriteStrings(path, batch));

    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before); // no temporary left behind
    EXPECT_EQ(QFile::permissions(path) & QFileDevice::Permissions(0x7077), perms);
    const profile::IniFile doc = profile::IniFile::Load(path);
    EXPECT_EQ(doc.keys("many").size(), 50);
    EXPECT_EQ(doc.value("Many", "49"), QString(49, QLatin1Char('v')));
    EXPECT_EQ(doc.sections(), QStringList({"Comp", "DEFS", "Mine", "Many"}));
}

// A link planted at the settings file's name: the name takes the settings as
// a file of its own (read from what the link led to), and the file the link
// led to is never written.
TEST(ProfileWrite, ReplacesALinkAtItsNameNeverTheFileItLeadsTo)
{
    TempDir dir;
    const QString target = dir.write("elsewhere.ini", "[S]\nk=1\n");
    const QString link = dir.file("Corvane.ini");
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(profile::WriteString(link, "S", "k", "2"));
    EXPECT_TRUE(QFileInfo(link).isFile() && !QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadAll(link), "[S]\nk=2\n");
    EXPECT_EQ(ReadAll(target), "[S]\nk=1\n");
}

namespace {

// Rewrites the file in place and puts its modified time back, as a system
// with coarse file times leaves it for a rewrite within the same second: only
// the changed time tells.
void RewriteKeepingItsTime(const QString& path, const QByteArray& bytes)
{
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_EQ(f.write(bytes), bytes.size());
    ASSERT_TRUE(f.flush());
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::futimens(f.handle(), times), 0);
}

// Waits until the clock the system stamps files with has passed the file's
// last change, so that its stamp proves it unchanged from then on.
void LetItSettle(const QString& path)
{
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    timespec now {};
    do {
        QThread::msleep(1);
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    } while (now.tv_sec < st.st_ctim.tv_sec || (now.tv_sec == st.st_ctim.tv_sec && now.tv_nsec <= st.st_ctim.tv_nsec));
}

} // namespace

// A settings file is read once: reading again costs a look at its stamp, and
// the file is read again only when it has changed, by this program or another.
TEST(ProfileRead, ReadsAFileOnceUntilItChanges)
{
    TempDir dir;
    const QString path = dir.write("Corvane.ini", "[DEFS]\nZoom=3\n");
    LetItSettle(path);
    EXPECT_EQ(profile::ReadString(path, "DEFS", "Zoom"), "3");
    const qint64 reads = profile::FileReads();
    EXPECT_EQ(profile::ReadString(path, "DEFS", "Zoom"), "3");
    EXPECT_EQ(profile::IniFile::Load(path).value("DEFS", "Zoom"), "3");
    EXPECT_EQ(profile::FileReads(), reads) << "an unchanged file is not read again";

    // The same size and modified time, within the same second: read again.
    RewriteKeepingItsTime(path, "[DEFS]\nZoom=4\n");
    EXPECT_EQ(profile::ReadString(path, "DEFS", "Zoom"), "4");

    // Another program's write, and a write of this program's own right after.
    dir.write("Corvane.ini", "[DEFS]\nZoom=12\n");
    EXPECT_EQ(profile::ReadString(path, "DEFS", "Zoom"), "12");
    ASSERT_TRUE(profile::WriteString(path, "DEFS", "Zoom", "5"));
    EXPECT_EQ(profile::ReadString(path, "DEFS", "Zoom"), "5");
    // Our own write is read once after its clock tick, not for a second on.
    LetItSettle(path);
    EXPECT_EQ(profile::ReadString(path, "DEFS", "Zoom"), "5");
    const qint64 afterWrite = profile::FileReads();
    EXPECT_EQ(profile::ReadString(path, "DEFS", "Zoom"), "5");
    EXPECT_EQ(profile::FileReads(), afterWrite);

    // A document taken from a look and changed leaves the kept one as it was.
    profile::IniFile doc = profile::IniFile::Load(path);
    ASSERT_TRUE(doc.setValue("DEFS", "Zoom", "8"));
    EXPECT_EQ(profile::ReadString(path, "DEFS", "Zoom"), "5");

    QFile::remove(path);
    EXPECT_EQ(profile::ReadString(path, "DEFS", "Zoom", "none"), "none");
}

// A file whose stamp does not prove it unchanged may change again under the
// same stamp: every look reads it. A stamp ahead of the clock proves nothing;
// a time of whole seconds (a file system that keeps no fractions) proves it
// only two seconds on.
TEST(ProfileRead, ReadsAnUnsettledFileAtEveryLook)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime wholeSecond = QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch());
    const struct {
        const char* name;
        QDateTime modified;
        bool readEachTime;
    } cases[] = {
        {"ahead of the clock", now.addSecs(3600), true},
        {"a whole second just now", wholeSecond, true},
        {"a whole second long ago", wholeSecond.addSecs(-60), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString path = dir.write("Corvane.ini", "[DEFS]\nZoom=3\n");
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(c.modified, QFileDevice::FileModificationTime));
        }
        LetItSettle(path);
        EXPECT_EQ(profile::ReadString(path, "DEFS", "Zoom"), "3");
        const qint64 reads = profile::FileReads();
        EXPECT_EQ(profile::ReadString(path, "DEFS", "Zoom"), "3");
        EXPECT_EQ(profile::ReadString(path, "DEFS", "Zoom"), "3");
        EXPECT_EQ(profile::FileReads(), reads + (c.readEachTime ? 2 : 0));
    }
}

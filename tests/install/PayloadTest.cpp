// The payload appended to the installer: its trailer arithmetic, packed
// entries read back as written, and damaged payloads refused.
#include "install/Payload.h"
#include "support/TempDir.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace Install;
using testing_support::TempDir;

namespace {

// Reads just the first entry, since each call wraps the bytes in a new buffer at position 0. The
// array is taken by value because QBuffer needs a mutable one, so the caller's copy stays intact.
// Data comes back on failure too, so look at ok first.
QByteArray Read(QByteArray bytes, QString* error, bool* ok)
{
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    QByteArray data;
    *ok = ReadEntry(buf, data, error);
    return data;
}

} // namespace

// A stub program of 16 bytes with two stored entries, a two-line script and a
// 6-byte bitmap icon. Pack: (8 + 6) + (8 + 7) = 29 bytes; script 23 bytes.
TEST(InstallPayload, StubWithTwoStoredEntries)
{
    const QByteArray program(16, 'X');
    Payload p;
    p.pack = PackEntry("Sample", false) + PackEntry("bills\r\n", false);
    p.script = "Title\r\nNote\r\nDone\r\nD\\\r\n";
    // The length is given because the literal holds NUL bytes: without it the array would end
    // after "BM\x06", at 3 bytes.
    p.icon = QByteArray("BM\x06\x00\x00\x00", 6);
    const QByteArray file = program + BuildPayload(p);

    ASSERT_EQ(p.pack.size(), 29);
    ASSERT_EQ(p.script.size(), 23);
    // L is 86 here, so the icon starts at 68, the script at 45 and the pack at 16, right behind
    // the program.
    const qint64 L = file.size();
    EXPECT_EQ(L, 16 + 29 + 23 + 6 + 12);
    // The trailer: P, S, C as unsigned 32-bit little-endian.
    EXPECT_EQ(file.right(12), QByteArray("\x1d\x00\x00\x00\x17\x00\x00\x00\x06\x00\x00\x00", 12));
    // Blocks at L - 12 - C - S - P, L - 12 - C - S and L - 12 - C.
    EXPECT_EQ(file.mid(L - 12 - 6 - 23 - 29, 29), p.pack);
    EXPECT_EQ(file.mid(L - 12 - 6 - 23, 23), p.script);
    EXPECT_EQ(file.mid(L - 12 - 6, 6), p.icon);
    // A stored entry: U, T equal, then the data itself.
    EXPECT_EQ(p.pack.left(14), QByteArray("\x06\x00\x00\x00\x06\x00\x00\x00Sample", 14));

    TempDir dir;
    Payload back;
    ASSERT_EQ(ReadPayload(dir.write("Install", file), back), PayloadStatus::Ok);
    EXPECT_EQ(back.pack, p.pack);
    EXPECT_EQ(back.script, p.script);
    EXPECT_EQ(back.icon, p.icon);

    // Both entries come from one buffer, so ReadEntry has to leave the position on the next
    // header: 0, then 14, then 29, the end.
    QBuffer pack(&back.pack);
    pack.open(QIODevice::ReadOnly);
    QByteArray entry;
    QString error;
    ASSERT_TRUE(ReadEntry(pack, entry, &error)) << error.toStdString();
    EXPECT_EQ(entry, "Sample");
    ASSERT_TRUE(ReadEntry(pack, entry, &error)) << error.toStdString();
    EXPECT_EQ(entry, "bills\r\n");
    EXPECT_TRUE(pack.atEnd());
}

TEST(InstallPayload, PackedEntryRoundTrip)
{
    QByteArray noise(4096, Qt::Uninitialized);
    // A fixed seed gives the same bytes on every run, so the packer's choice for them cannot vary.
    QRandomGenerator gen(7);
    for (char& c : noise)
        c = char(gen.bounded(256));
    QByteArray book;
    // The number follows the line break and so begins the next row, which keeps the rows alike but
    // not identical: 64890 bytes in all.
    for (int i = 0; i < 2000; ++i)
        book += "\"_newb\",\"_newb\",\"_newb\",\" \"\r\n" + QByteArray::number(i);

    struct Case
    {
        const char* name;
        QByteArray data;
        bool compressed; // whether the packer chose the "JC" form
    };
    const Case cases[] = {
        {"empty", QByteArray(), false},
        {"short text, not worth compressing", "0000000004\r\n", false},
        {"random bytes", noise, false},
        {"repetitive book", book, true},
        {"all zero page", QByteArray(65536, '\0'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray entry = PackEntry(c.data);
        const QByteArray stored = entry.mid(kEntryHeaderSize);
        // Stored data could itself begin with "JC", so the size must differ from the original as
        // well before the entry counts as compressed.
        EXPECT_EQ(stored.startsWith("JC") && stored.size() != c.data.size(), c.compressed);
        // The whole entry is compared, so the compressed form must win even with its 8-byte header
        // counted.
        if (c.compressed) {
            EXPECT_LT(entry.size(), c.data.size());
        }
        QString error;
        bool ok = false;
        EXPECT_EQ(Read(entry, &error, &ok), c.data);
        EXPECT_TRUE(ok) << error.toStdString();
    }
}

TEST(InstallPayload, DamagedEntriesAreRefused)
{
    // Only seven different rows of 14 bytes, 7000 bytes in all, so the packer picks the compressed
    // form.
    QByteArray book;
    for (int i = 0; i < 500; ++i)
        book += "LNTRAN row " + QByteArray::number(i % 7) + "\r\n";
    const QByteArray good = PackEntry(book);
    // The cases below alter bytes of the "JC" header and would mean nothing on a stored entry, so
    // stop here if there is none.
    ASSERT_TRUE(good.mid(kEntryHeaderSize).startsWith("JC"));
    // Offset of the "JC" header behind the entry's own: the mark is at jc, its size at jc + 2 and
    // its checksum at jc + 6.
    const int jc = kEntryHeaderSize;

    struct Case
    {
        const char* name;
        std::function<void(QByteArray&)> damage;
        const char* message;
    };
    // Each case breaks one thing and names part of the message expected for it. The size is
    // altered from both sides, in the "JC" header and in the entry's header, and either way the
    // two no longer agree.
    const Case cases[] = {
        {"header cut", [](QByteArray& e) { e.truncate(5); }, "ends inside an entry's header"},
        {"stored size beyond the pack", [](QByteArray& e) { e.chop(1); }, "runs past the end of the pack"},
        {"no JC mark", [jc](QByteArray& e) { e[jc] = 'X'; }, "lacks its \"JC\" header"},
        {"JC size differs", [jc](QByteArray& e) { e[jc + 2] = char(e[jc + 2] + 1); }, "another size"},
        {"checksum differs", [jc](QByteArray& e) { e[jc + 6] = char(e[jc + 6] ^ 0x55); },
         "fails its checksum"},
        {"stream corrupted", [](QByteArray& e) { e[e.size() - 20] = char(e[e.size() - 20] ^ 0xff); },
         "does not unpack"},
        {"entry's size too large", [](QByteArray& e) { e[0] = char(e[0] + 1); }, "another size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a fresh copy, so damage does not add up.
        QByteArray entry = good;
        c.damage(entry);
        QString error;
        // Starts as true so that only a real refusal can turn it false.
        bool ok = true;
        Read(entry, &error, &ok);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << error.toStdString();
    }
}

TEST(InstallPayload, TrailerMustFitTheFile)
{
    TempDir dir;
    Payload p;
    // An 11-byte pack, a 3-byte script and no icon make a file of 64 + 11 + 3 + 12 = 90 bytes. The
    // "sound" case thus also shows that an empty icon block is accepted.
    p.pack = PackEntry("abc", false);
    p.script = "T\r\n";
    const QByteArray file = QByteArray(64, 'X') + BuildPayload(p);

    struct Case
    {
        const char* name;
        QByteArray bytes;
        PayloadStatus status;
    };
    QByteArray tooLarge = file;
    // The low byte of P goes from 11 to 112, more than the 90 bytes there are.
    tooLarge[tooLarge.size() - 12] = char(0x70); // P now larger than the file
    // With C at 4294967295, the sum 11 + 3 + C + 12 would wrap to 25 in 32 bits and seem to fit
    // the 90 bytes.
    QByteArray wraps = file;
    for (int i = 1; i <= 4; ++i)
        wraps[wraps.size() - i] = char(0xff); // C near 4 GB: no 32-bit wrap-around
    const Case cases[] = {
        {"sound", file, PayloadStatus::Ok},
        {"shorter than a trailer", "MZ", PayloadStatus::Damaged},
        {"plain program without payload",
         QByteArray(4096, '\0') + QByteArray("\x01\x00\x00\x10\x00\x00\x00\x00\x00\x00\x00\x00", 12),
         PayloadStatus::Damaged},
        {"pack size beyond the file", tooLarge, PayloadStatus::Damaged},
        {"icon size near 4 GB", wraps, PayloadStatus::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Payload back;
        QString error;
        // The case name serves as the file name, so names must differ and be valid in a path.
        EXPECT_EQ(ReadPayload(dir.write(QString::fromUtf8(c.name), c.bytes), back, &error), c.status);
        if (c.status != PayloadStatus::Ok) {
            EXPECT_TRUE(back.pack.isEmpty() && back.script.isEmpty()) << error.toStdString();
        }
    }
    Payload none;
    // A file that cannot be opened is told apart from one whose payload is bad.
    EXPECT_EQ(ReadPayload(dir.file("missing"), none), PayloadStatus::Unreadable);
}

TEST(InstallPayload, ScriptLinesAndCommands)
{
    // Four head lines come first: title, a note, completion text and folder suffix. Each line
    // after them is a command, and the final line break does not add an empty one.
    const SetupScript s =
        ParseScript("Corvane v5 Sample File Installation\r\nNOTE\r\nDone!\r\nData\\\r\n"
                    "INSTALL|Sample.mdb|\r\nMAKEDIR|Old\\|\r\nREM|x|\r\nINSTALL|~pbSample.tmp|Old\\|\r\n");
    EXPECT_EQ(s.title, "Corvane v5 Sample File Installation");
    EXPECT_EQ(s.completion, "Done!");
    EXPECT_EQ(s.suffix, "Data\\");
    ASSERT_EQ(s.commands.size(), 4);
    // MAKEDIR and REM lines stay in the list but are not counted.
    EXPECT_EQ(InstallCount(s.commands), 2);
    const Command first = ParseCommand(s.commands[0]);
    EXPECT_EQ(first.kind, Command::InstallFile);
    EXPECT_EQ(first.file, "Sample.mdb");
    // Nothing follows the last bar, so the subfolder is empty, not missing.
    EXPECT_EQ(first.subfolder, "");
    EXPECT_EQ(ParseCommand(s.commands[1]).kind, Command::MakeDir);
    // MAKEDIR has its folder in the first field and INSTALL in the second; both end up in
    // subfolder.
    EXPECT_EQ(ParseCommand(s.commands[1]).subfolder, "Old\\");
    EXPECT_EQ(ParseCommand(s.commands[2]).kind, Command::Other);
    EXPECT_EQ(ParseCommand(s.commands[3]).subfolder, "Old\\");
}

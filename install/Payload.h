#pragma once
// The installer's payload: three blocks appended behind the program image and
// a trailer of three sizes, all read back from the end of the file.
//
//   ... program image ... | pack (P) | setup script (S) | icon (C) | P S C
//
// The trailer's sizes are unsigned 32-bit little-endian. The pack is a row of
// entries without names: an 8-byte header (unpacked size U, stored size T) and
// T bytes, the data itself when T equals U, otherwise a compressed stream:
// "JC", U again, the CRC-32 of the unpacked data, then a zlib stream.
//
// Every reader checks what it reads: a trailer whose sizes do not fit in the
// file, an entry that runs past its pack, a compressed entry without its "JC"
// header, with another size or checksum, or that does not inflate to U bytes
// is refused with a text saying what is wrong.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdint>

class QIODevice;

namespace Install {

inline constexpr int kTrailerSize = 12;
inline constexpr int kEntryHeaderSize = 8;
inline constexpr int kCompressedHeaderSize = 10; // "JC", size, checksum

struct Payload
{
    QByteArray pack;
    QByteArray script;
    QByteArray icon;
};

enum class PayloadStatus {
    Ok,
    Unreadable, // the program file cannot be opened
    Damaged,    // no trailer, or sizes that do not fit in the file
};

// Reads the blocks from the end of the file at `programPath`. `error` receives
// what is wrong when the status is not Ok.
PayloadStatus ReadPayload(const QString& programPath, Payload& payload, QString* error = nullptr);

// The bytes the packer appends: the three blocks and the trailer.
QByteArray BuildPayload(const Payload& payload);

// One pack entry for `data`: compressed when that makes it smaller, stored as
// it is otherwise (also when the compressed form would be exactly as long as
// the data, which a reader would take for stored data).
QByteArray PackEntry(const QByteArray& data, bool compress = true);

// Reads the entry at the device's position into `data`; false with `error`
// at the end of the pack or when the entry is damaged.
bool ReadEntry(QIODevice& pack, QByteArray& data, QString* error);

// Checks every entry of a pack; the number of entries, or -1 with `error`.
int CheckPack(QIODevice& pack, QString* error);

// The pack's temporary file, read entry by entry.
class PackReader
{
public:
    bool Open(const QString& path);
    bool IsOpen() const { return file_.isOpen(); }
    bool AtEnd() const { return file_.atEnd(); }
    // The next entry, unpacked; false with `error` when there is none or it is damaged.
    bool Next(QByteArray& data, QString* error);
    void Close() { file_.close(); }

private:
    QFile file_;
};

// The setup script: lines ended by CR LF (a bare LF is taken too).
struct SetupScript
{
    QString title;      // window caption, frame caption, caption of the messages
    QString note;       // read and not shown
    QString completion; // shown when the installation has run
    QString suffix;     // appended to a folder the user picks ("Data\")
    QStringList commands;
};
SetupScript ParseScript(const QByteArray& text);

// A command line split at "|": INSTALL|file|subfolder| or MAKEDIR|subfolder|.
struct Command
{
    enum Kind { Other, InstallFile, MakeDir } kind = Other;
    QString file;      // INSTALL: the file name
    QString subfolder; // INSTALL: may be empty; MAKEDIR: the folder to create
};
Command ParseCommand(const QString& line);

// The number of INSTALL lines, each of which takes one pack entry.
int InstallCount(const QStringList& commands);

} // namespace Install

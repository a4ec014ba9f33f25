/*
 * Packs and unpacks the data carried behind a program image and parses the setup script found in
 * it. BuildPayload and PackEntry write the layout that ReadPayload and ReadEntry undo, so a change
 * on one side needs its match on the other. ReadPayload cuts the file's tail into blocks without
 * looking inside them; ReadEntry then takes the pack apart from a device's current position, and
 * CheckPack and PackReader::Next both rest on it. ParseScript splits the script into headings and
 * commands, which ParseCommand interprets line by line.
 */
#include "install/Payload.h"

#include <QBuffer>
#include <QtEndian>

#include <zlib.h>

namespace Install {

namespace {

// A null `error` means the caller wants no text and gets just the status.
void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Needs four readable bytes at `p` but no alignment. The bytes 10 27 00 00 (hex) give 10000.
uint32_t U32At(const char* p)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(p));
}

void AppendU32(QByteArray& out, uint32_t v)
{
    char b[4];
    qToLittleEndian<quint32>(v, reinterpret_cast<uchar*>(b));
    out.append(b, 4);
}

// The inner crc32 call, with a null buffer, returns zlib's starting value for the sum.
uint32_t Crc(const QByteArray& data)
{
    return uint32_t(
        crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
}

// Inflates a zlib stream that must give exactly `size` bytes and use all of `in`.
bool Inflate(const char* in, qint64 inSize, uint32_t size, QByteArray& out)
{
    // One byte more than the stream should need tells "too long" from "exact".
    QByteArray buf(qsizetype(size) + 1, Qt::Uninitialized);
    // Both lengths go in as limits and come back as the bytes really written and consumed.
    uLongf outLen = uLongf(buf.size());
    uLong inLen = uLong(inSize);
    if (uncompress2(reinterpret_cast<Bytef*>(buf.data()), &outLen, reinterpret_cast<const Bytef*>(in),
                    &inLen) != Z_OK)
        return false;
    // For a size of 100 the buffer holds 101 bytes: a stream giving 101 is refused here, a longer
    // one has already failed above. Bytes left over behind the stream show as inLen below inSize.
    if (outLen != size || qint64(inLen) != inSize)
        return false;
    out = buf.left(qsizetype(size));
    return true;
}

} // namespace

PayloadStatus ReadPayload(const QString& programPath, Payload& payload, QString* error)
{
    // Cleared first, so a failed call leaves no blocks from an earlier one.
    payload = {};
    QFile file(programPath);
    if (!file.open(QIODevice::ReadOnly)) {
        SetError(error, QStringLiteral("The program file cannot be read (%1).").arg(file.errorString()));
        return PayloadStatus::Unreadable;
    }
    const qint64 length = file.size();
    if (length < kTrailerSize) {
        SetError(error, QStringLiteral("The program file carries no installation data."));
        return PayloadStatus::Damaged;
    }
    file.seek(length - kTrailerSize);
    const QByteArray trailer = file.read(kTrailerSize);
    if (trailer.size() != kTrailerSize) {
        SetError(error, QStringLiteral("The program file's trailer cannot be read."));
        return PayloadStatus::Damaged;
    }
    // Held in 64 bits, so the sum of three 32-bit sizes cannot wrap and slip past the check below.
    const qint64 p = U32At(trailer.constData());
    const qint64 s = U32At(trailer.constData() + 4);
    const qint64 c = U32At(trailer.constData() + 8);
    // The blocks must lie inside the file, behind at least one byte of program.
    if (p + s + c + kTrailerSize >= length) {
        // In a file of 1000 bytes, blocks of 987 bytes together pass and leave one byte of
        // program; 988 end up here.
        SetError(error, QStringLiteral("The sizes in the program file's trailer do not fit its length."));
        return PayloadStatus::Damaged;
    }
    // Goes back to the pack's first byte; the three reads then follow one another in file order,
    // without further seeks.
    file.seek(length - kTrailerSize - c - s - p);
    payload.pack = file.read(p);
    payload.script = file.read(s);
    payload.icon = file.read(c);
    if (payload.pack.size() != p || payload.script.size() != s || payload.icon.size() != c) {
        payload = {};
        SetError(error, QStringLiteral("The installation data cannot be read from the program file."));
        return PayloadStatus::Damaged;
    }
    return PayloadStatus::Ok;
}

QByteArray BuildPayload(const Payload& payload)
{
    // The order must be the one ReadPayload reads in. The sizes are stored in 32 bits, so each
    // block has to stay below 4 GiB.
    QByteArray out = payload.pack + payload.script + payload.icon;
    AppendU32(out, uint32_t(payload.pack.size()));
    AppendU32(out, uint32_t(payload.script.size()));
    AppendU32(out, uint32_t(payload.icon.size()));
    return out;
}

QByteArray PackEntry(const QByteArray& data, bool compress)
{
    const uint32_t size = uint32_t(data.size());
    QByteArray stored = data;
    // Empty data skips compression and becomes a bare header with both sizes 0.
    if (compress && !data.isEmpty()) {
        // compressBound gives the worst case, so the buffer cannot be too small; compress2 then
        // replaces zlen with the real length.
        uLongf zlen = compressBound(uLong(data.size()));
        QByteArray z(qsizetype(zlen), Qt::Uninitialized);
        if (compress2(reinterpret_cast<Bytef*>(z.data()), &zlen,
                      reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()),
                      Z_BEST_COMPRESSION) == Z_OK &&
            kCompressedHeaderSize + qint64(zlen) < qint64(data.size())) {
            // Data of 100 bytes gets here with a zlib stream of up to 89 bytes, 99 with the
            // header. A stream of 90 would make 100, so the data is kept raw.
            stored = QByteArrayLiteral("JC");
            AppendU32(stored, size);
            AppendU32(stored, Crc(data));
            stored.append(z.constData(), qsizetype(zlen));
        }
    }
    QByteArray entry;
    AppendU32(entry, size);
    AppendU32(entry, uint32_t(stored.size()));
    return entry + stored;
}

bool ReadEntry(QIODevice& pack, QByteArray& data, QString* error)
{
    // `data` stays empty unless the whole entry proves good. The device is not moved back after a
    // failure.
    data.clear();
    const QByteArray header = pack.read(kEntryHeaderSize);
    if (header.isEmpty()) {
        SetError(error, QStringLiteral("The pack holds no further entry."));
        return false;
    }
    if (header.size() != kEntryHeaderSize) {
        SetError(error, QStringLiteral("The pack ends inside an entry's header."));
        return false;
    }
    const uint32_t unpacked = U32At(header.constData());
    const uint32_t stored = U32At(header.constData() + 4);
    // Compared before reading, so a damaged size is refused before that many bytes are asked for.
    if (qint64(stored) > pack.bytesAvailable()) {
        SetError(error, QStringLiteral("An entry runs past the end of the pack."));
        return false;
    }
    const QByteArray bytes = pack.read(stored);
    if (bytes.size() != qsizetype(stored)) {
        SetError(error, QStringLiteral("An entry cannot be read from the pack."));
        return false;
    }
    // Equal sizes mark raw data, which carries no checksum. An empty entry also ends here.
    if (stored == unpacked) {
        data = bytes;
        return true;
    }
    // The length test also keeps the reads at offsets 2 and 6 below inside `bytes`.
    if (bytes.size() < kCompressedHeaderSize || !bytes.startsWith("JC")) {
        SetError(error, QStringLiteral("A compressed entry lacks its \"JC\" header."));
        return false;
    }
    if (U32At(bytes.constData() + 2) != unpacked) {
        SetError(error, QStringLiteral("A compressed entry's header gives another size than the entry."));
        return false;
    }
    QByteArray out;
    if (!Inflate(bytes.constData() + kCompressedHeaderSize, bytes.size() - kCompressedHeaderSize, unpacked,
                 out)) {
        SetError(error,
                 QStringLiteral("A compressed entry does not unpack to its size of %1 bytes.").arg(unpacked));
        return false;
    }
    if (Crc(out) != U32At(bytes.constData() + 6)) {
        SetError(error, QStringLiteral("A compressed entry fails its checksum."));
        return false;
    }
    data = out;
    return true;
}

// Counts from the device's current position and leaves it at the end, so a caller must seek back
// before reading entries. An empty pack gives 0.
int CheckPack(QIODevice& pack, QString* error)
{
    int count = 0;
    QByteArray data;
    while (!pack.atEnd()) {
        if (!ReadEntry(pack, data, error))
            return -1;
        ++count;
    }
    return count;
}

bool PackReader::Open(const QString& path)
{
    // QFile takes a new name only while closed; opening again also starts over at the first entry.
    file_.close();
    file_.setFileName(path);
    return file_.open(QIODevice::ReadOnly);
}

bool PackReader::Next(QByteArray& data, QString* error)
{
    if (!file_.isOpen()) {
        SetError(error, QStringLiteral("The pack is not open."));
        return false;
    }
    return ReadEntry(file_, data, error);
}

SetupScript ParseScript(const QByteArray& text)
{
    QString all = QString::fromUtf8(text);
    all.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = all.split(u'\n');
    // A final line end makes no empty command.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    SetupScript s;
    // The first four lines fill these in this order; a shorter script leaves the remaining ones
    // empty.
    QString* heads[] = {&s.title, &s.note, &s.completion, &s.suffix};
    for (int i = 0; i < lines.size(); ++i) {
        if (i < 4)
            *heads[i] = lines[i];
        else
            s.commands << lines[i];
    }
    return s;
}

Command ParseCommand(const QString& line)
{
    // value() gives an empty string past the end, so a line with missing fields is accepted.
    // "INSTALL|a.mdb|Data|" splits into four fields, the last empty and ignored. A first field
    // that matches neither word exactly, case included, leaves the kind at Other.
    const QStringList f = line.split(u'|');
    Command c;
    const QString kind = f.value(0);
    if (kind == u"INSTALL") {
        c.kind = Command::InstallFile;
        c.file = f.value(1);
        c.subfolder = f.value(2);
    } else if (kind == u"MAKEDIR") {
        c.kind = Command::MakeDir;
        c.subfolder = f.value(1);
    }
    return c;
}

int InstallCount(const QStringList& commands)
{
    int n = 0;
    for (const QString& line : commands)
        n += ParseCommand(line).kind == Command::InstallFile ? 1 : 0;
    return n;
}

} // namespace Install

#include "corvane/billing/BillsPrintFile.h"

#include "platform/forms/Modal.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/LegacyText.h"
#include "platform/runtime/Runtime.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace billing {

namespace {

constexpr int kCountDigits = 10;
// The lines wait in memory until this many bytes are ready for the file.
constexpr qsizetype kWriteChunk = 64 * 1024;

QByteArray CountText(int count)
{
    return QByteArray::number(std::max(count, 0)).rightJustified(kCountDigits, '0', true);
}

} // namespace

QString BillsBaseName(const QString& dataFileName)
{
    QString name = dataFileName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

QString NewBillsFileName(const QString& dataFileName)
{
    return QStringLiteral("~pb") + BillsBaseName(dataFileName) + QStringLiteral(".tmp");
}

QString BillsFilePath(const QString& fileName, const QString& dataDir, const QString& appDir)
{
    QString name = fileName;
    if (name.startsWith(QLatin1Char('\\')) || name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    return QDir(name == kMaskFile ? appDir : dataDir).filePath(name);
}

namespace {

// One field, quoted, its quotes doubled, as UTF-8 after `out`.
void AppendField(QByteArray& out, const QString& field)
{
    out += '"';
    // Most fields are plain ASCII without a quote: their bytes are their characters.
    const qsizetype start = out.size();
    out.resize(start + field.size());
    char* to = out.data() + start;
    bool plain = true;
    for (const QChar ch : field) {
        const char16_t u = ch.unicode();
        if (u >= 0x80 || u == u'"') {
            plain = false;
            break;
        }
        *to++ = char(u);
    }
    if (!plain) {
        out.truncate(start);
        out += QString(field).replace(QLatin1Char('"'), QStringLiteral("\"\"")).toUtf8();
    }
    out += '"';
}

// The line of four fields after `out`.
void AppendLine(QByteArray& out, const QString& a, const QString& b, const QString& c, const QString& d)
{
    out.reserve(out.size() + 4 * 3 + 2 + a.size() + b.size() + c.size() + d.size());
    AppendField(out, a);
    out += ',';
    AppendField(out, b);
    out += ',';
    AppendField(out, c);
    out += ',';
    AppendField(out, d);
    out += "\r\n";
}

} // namespace

QByteArray EncodeLine(const PrintLine& line)
{
    QByteArray out;
    AppendLine(out, line[0], line[1], line[2], line[3]);
    return out;
}

PrintLine ParseLine(QStringView text)
{
    PrintLine fields;
    int n = 0;
    qsizetype i = 0;
    const qsizetype len = text.size();
    while (i <= len && n < 4) {
        while (i < len && (text[i] == u' ' || text[i] == u'\t'))
            ++i;
        QString field;
        if (i < len && text[i] == u'"') {
            ++i;
            while (i < len) {
                if (text[i] == u'"') {
                    if (i + 1 < len && text[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
            // Anything between the closing quote and the comma is dropped.
            while (i < len && text[i] != u',')
                ++i;
        } else {
            while (i < len && text[i] != u',')
                field += text[i++];
        }
        fields[size_t(n++)] = field.trimmed();
        if (i >= len)
            break;
        ++i; // the comma
    }
    return fields;
}

// ---- Writer --------------------------------------------------------------------------

BillsPrintWriter::~BillsPrintWriter() = default;

bool BillsPrintWriter::Create(const QString& path)
{
    out_.reset();
    slots_ = 0;
    error_.clear();
    pending_.resize(0);
    // The file sits beside the book, where anyone may have put a link or a
    // pipe under its name: the finished file takes the name itself, never
    // what a link there leads to.
    target_ = path;
    // What is not a regular file at the name (a link, a pipe) is replaced,
    // and the user is told once the file stands there.
    found_ = rt::FoundAtName(target_);
    // A file of that name stays until this one takes its name: the bills a
    // book says were printed last keep their file while a run is under way.
    out_ = std::make_unique<rt::ReplacingFile>(target_);
    if (!out_->Open(&error_))
        return false;
    Write(CountText(0) + "\r\n");
    return error_.isEmpty();
}

bool BillsPrintWriter::IsOpen() const
{
    return out_ && out_->IsOpen();
}

void BillsPrintWriter::Write(const QByteArray& bytes)
{
    if (!IsOpen() || !error_.isEmpty())
        return;
    pending_ += bytes;
    if (pending_.size() >= kWriteChunk)
        WritePending();
}

void BillsPrintWriter::WritePending()
{
    if (!pending_.isEmpty() && error_.isEmpty() && out_->File().write(pending_) != pending_.size())
        error_ = out_->File().errorString();
    pending_.resize(0);
}

void BillsPrintWriter::Row(const QString& a, const QString& b, const QString& c, const QString& d)
{
    // A bill run writes some twenty lines a bill: each is built where it
    // waits for the file.
    if (!IsOpen() || !error_.isEmpty())
        return;
    AppendLine(pending_, a, b, c, d);
    if (pending_.size() >= kWriteChunk)
        WritePending();
}

void BillsPrintWriter::Marker(const QString& marker)
{
    if (marker == kNewBill)
        Row(kNewBill, kNewBill, kNewBill, kBlank);
    else if (marker == kRule)
        Row(kRule, kRule, kRule, kBlank);
    else
        Row(marker, kBlank, kBlank, kBlank);
}

void BillsPrintWriter::StartSlot()
{
    Marker(kNewBill);
    ++slots_;
}

void BillsPrintWriter::Heading(const SlotHeading& h)
{
    StartSlot();
    Marker(kCenter);
    Row(h.duplicate ? kDuplicateStamp : kBlank, kBlank, kBlank, kBlank);
    Marker(kTwoCols);
    const QString stars(h.asterisks, QLatin1Char('*'));
    Row(kBlank, h.lender[0], h.printedCaption + h.printedDate, kBlank);
    Row(kBlank, h.lender[1], stars, kBlank);
    Row(kBlank, h.lender[2], h.title, kBlank);
    Row(kBlank, h.lender[3], stars, kBlank);
}

void BillsPrintWriter::Address(const std::array<QString, 4>& parts)
{
    Marker(kAddressBox);
    Row(parts[0], parts[1], parts[2], parts[3]);
}

bool BillsPrintWriter::Finish(int count)
{
    if (!IsOpen())
        return error_.isEmpty();
    WritePending();
    QFile& file = out_->File();
    // Only the ten digits change: the count line keeps its length and its CR LF.
    if (error_.isEmpty() &&
        (!file.seek(0) || file.write(CountText(count < 0 ? slots_ : count)) != kCountDigits))
        error_ = file.errorString();
    if (!error_.isEmpty()) {
        out_->Cancel();
        return false;
    }
    if (!out_->Commit(&error_))
        return false;
    if (!found_.isEmpty())
        forms::MsgBox(u"The print file "_s + target_ + u" was "_s + found_ +
                          u".\n\nWhat was printed is now in a file of its own under that name; "_s +
                          (found_.startsWith(u"a link"_s) ? u"the file the link led to was left as it was."_s
                                                          : u"nothing was written to what was there."_s),
                      forms::vbInformation, u"Print file replaced"_s);
    found_.clear();
    return true;
}

// ---- Reader --------------------------------------------------------------------------

namespace {
constexpr qint64 kChunk = 1 << 16;
} // namespace

struct BillsPrintReader::State
{
    QFile file;
    bool utf8 = true;
    QStringDecoder decoder{QStringConverter::Utf8};
    QByteArray buffer;    // bytes read; those from `start` on not yet handed out
    qsizetype start = 0;
    qsizetype scanned = 0; // bytes of `buffer` looked at for the line's end
    bool quoted = false;  // inside quotes at `scanned`
    bool done = false;    // the last line was handed out
};

BillsPrintReader::BillsPrintReader() = default;
BillsPrintReader::~BillsPrintReader() = default;

bool BillsPrintReader::Open(const QString& path)
{
    s_ = std::make_unique<State>();
    count_ = 0;
    s_->file.setFileName(path);
    if (!s_->file.open(QIODevice::ReadOnly)) {
        s_.reset();
        return false;
    }
    // The whole file is UTF-8, or else it is read as Windows-1252: a first
    // pass looks, a part at a time.
    QStringDecoder check(QStringConverter::Utf8);
    while (!s_->file.atEnd() && !check.hasError()) {
        const QByteArray part = s_->file.read(kChunk);
        const QString decoded = check.decode(part); // the decoder works as its text is taken
    }
    s_->utf8 = !check.hasError();
    s_->file.seek(0);
    if (const std::optional<QString> first = NextText())
        count_ = QStringView(*first).trimmed().toInt();
    return true;
}

std::optional<QString> BillsPrintReader::NextText()
{
    if (!s_ || s_->done)
        return std::nullopt;
    State& s = *s_;
    // A line ends at a line break outside quotes: a value written with a
    // line break inside stays one row. After the last line break the rest
    // of the file is one more line, empty or not.
    bool ended = false;
    for (;;) {
        const char* const bytes = s.buffer.constData();
        for (; s.scanned < s.buffer.size(); ++s.scanned) {
            const char c = bytes[s.scanned];
            if (c == '"') {
                s.quoted = !s.quoted;
            } else if (c == '\n' && !s.quoted) {
                ended = true;
                break;
            }
        }
        if (ended)
            break;
        const QByteArray more = s.file.read(kChunk);
        if (more.isEmpty()) {
            s.done = true;
            break;
        }
        // What was handed out goes before more is read.
        s.buffer.remove(0, s.start);
        s.scanned -= s.start;
        s.start = 0;
        s.buffer.append(more);
    }
    const QByteArrayView bytes = QByteArrayView(s.buffer).sliced(s.start, s.scanned - s.start);
    QString line;
    if (s.utf8)
        line = s.decoder.decode(bytes);
    else
        line = rt::DecodeWindows1252(bytes);
    if (ended)
        ++s.scanned;
    s.start = s.scanned;
    if (line.endsWith(u'\r'))
        line.chop(1);
    return line;
}

std::optional<PrintLine> BillsPrintReader::Next()
{
    while (const std::optional<QString> text = NextText()) {
        if (!QStringView(*text).trimmed().isEmpty())
            return ParseLine(*text);
    }
    return std::nullopt;
}

std::optional<BillsPrintContent> ReadBillsPrintFile(const QString& path)
{
    BillsPrintReader reader;
    if (!reader.Open(path))
        return std::nullopt;
    BillsPrintContent content;
    content.count = reader.Count();
    while (const std::optional<PrintLine> line = reader.Next())
        content.lines.append(*line);
    return content;
}

std::optional<int> ReadBillsCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = file.readLine(64).trimmed();
    if (line.isEmpty())
        return std::nullopt;
    return line.toInt();
}

} // namespace billing

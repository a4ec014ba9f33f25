#include "corvane/reports/WorkFile.h"

#include "corvane/app/AppState.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Runtime.h"

#include <QDir>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace reports {

using namespace Qt::StringLiterals;

namespace {

// Writes all of `data`. A short write (a disk that fills, a size limit) is
// followed by another, so a failure comes back with the system's own reason
// ("File too large", "No space left on device") rather than none.
bool WriteAll(QFile& file, const QByteArray& data)
{
    qint64 done = 0;
    while (done < data.size()) {
        const qint64 n = file.write(data.constData() + done, data.size() - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

QString WorkFilePath(const QString& name)
{
    QString dir = CrvnBas::App.DataDir;
    if (!dir.isEmpty() && !dir.endsWith(u'/'))
        dir += u'/';
    return dir + name;
}

QString WorkLine(const QStringList& fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += u',';
        line += u'"';
        QString value = fields[i];
        line += value.replace(u'"', u"\"\""_s);
        line += u'"';
    }
    line += u"\r\n"_s;
    return line;
}

namespace {

// Whether a line ends at `i`: CR LF, or a lone LF.
qsizetype LineEndAt(QStringView text, qsizetype i)
{
    if (text[i] == u'\n')
        return 1;
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
        return 2;
    return 0;
}

// The fields of the line starting at `i`, which is moved past its line end.
// A quoted value keeps everything up to its closing quote, line breaks
// included, so a value typed with a line break stays one field.
QStringList ParseLineAt(QStringView text, qsizetype& i)
{
    QStringList fields;
    const qsizetype n = text.size();
    while (i < n) {
        if (LineEndAt(text, i) > 0) {
            i += LineEndAt(text, i);
            return fields;
        }
        QString value;
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        value += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            // Anything between the closing quote and the comma is not part of a field.
            while (i < n && text[i] != u',' && LineEndAt(text, i) == 0)
                ++i;
        } else {
            const qsizetype start = i;
            while (i < n && text[i] != u',' && LineEndAt(text, i) == 0)
                ++i;
            value = text.mid(start, i - start).toString();
        }
        fields << value.trimmed();
        if (i < n && text[i] == u',') {
            ++i;
            if (i == n || LineEndAt(text, i) > 0)
                fields << QString();
        }
    }
    return fields;
}

} // namespace

QStringList ParseWorkLine(QStringView line)
{
    qsizetype i = 0;
    return ParseLineAt(line, i);
}

WorkFileWriter::~WorkFileWriter()
{
    Finish();
}

bool WorkFileWriter::Open(const QString& path, int fieldCount)
{
    Finish();
    error_.clear();
    failed_ = false;
    fieldCount_ = fieldCount;
    lines_ = 0;
    // The file sits beside the book, where anyone may have put a link or a
    // pipe under its name: it is made new.
    return rt::CreateNewFile(file_, path, &error_);
}

void WorkFileWriter::Write(const QStringList& fields)
{
    if (fields.size() > fieldCount_)
        throw std::logic_error("working file line with too many fields");
    if (failed_)
        throw std::runtime_error(error_.toStdString());
    QStringList line = fields;
    while (line.size() < fieldCount_)
        line << u" "_s;
    buffer_ += WorkLine(line).toUtf8();
    ++lines_;
    if (buffer_.size() >= (1 << 16)) {
        const bool ok = WriteAll(file_, buffer_);
        buffer_.clear();
        if (!ok) {
            failed_ = true;
            error_ = file_.errorString();
            throw std::runtime_error(error_.toStdString());
        }
    }
}

void WorkFileWriter::Blank()
{
    Write({});
}

bool WorkFileWriter::Finish()
{
    if (!file_.isOpen())
        return !failed_;
    const bool ok = !failed_ && WriteAll(file_, buffer_) && file_.flush();
    buffer_.clear();
    if (!ok && !failed_) {
        failed_ = true;
        error_ = file_.errorString();
    }
    file_.close();
    return ok;
}

void WorkFileWriter::Close()
{
    if (!file_.isOpen())
        return;
    if (!Finish())
        throw std::runtime_error(error_.toStdString());
}

std::optional<QList<QStringList>> ReadWorkFile(const QString& path, int fieldCount)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QString::fromUtf8(file.readAll());
    QList<QStringList> lines;
    qsizetype i = 0;
    while (i < text.size()) {
        QStringList fields = ParseLineAt(text, i);
        if (fields.isEmpty())
            continue;
        while (fields.size() < fieldCount)
            fields << QString();
        if (fields.size() > fieldCount)
            fields.resize(fieldCount);
        lines << fields;
    }
    return lines;
}

int Progress::Advance()
{
    counter_ = std::min(counter_ + 1, rows_);
    return Percent();
}

int Progress::Percent() const
{
    if (rows_ <= 0)
        return 0;
    return int(rt::RoundHalfEven(100.0 / rows_ * counter_));
}

QString Progress::Caption(int percent)
{
    return rt::Format(double(percent), u"##0\\%");
}

} // namespace reports

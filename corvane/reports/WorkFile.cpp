#include "corvane/reports/WorkFile.h"

#include "corvane/app/AppState.h"
#include "platform/runtime/Runtime.h"

#include <QDir>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace reports {

using namespace Qt::StringLiterals;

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

QStringList ParseWorkLine(QStringView line)
{
    QStringList fields;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        QString value;
        if (line[i] == u'"') {
            ++i;
            while (i < n) {
                if (line[i] == u'"') {
                    if (i + 1 < n && line[i + 1] == u'"') {
                        value += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += line[i++];
            }
            // Anything between the closing quote and the comma is not part of a field.
            while (i < n && line[i] != u',')
                ++i;
        } else {
            const qsizetype comma = line.indexOf(u',', i);
            const qsizetype end = comma < 0 ? n : comma;
            value = line.mid(i, end - i).toString();
            i = end;
        }
        fields << value.trimmed();
        if (i < n && line[i] == u',') {
            ++i;
            if (i == n)
                fields << QString();
        }
    }
    return fields;
}

bool WorkFileWriter::Open(const QString& path, int fieldCount)
{
    Close();
    error_.clear();
    fieldCount_ = fieldCount;
    lines_ = 0;
    QFile::remove(path);
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error_ = file_.errorString();
        return false;
    }
    return true;
}

void WorkFileWriter::Write(const QStringList& fields)
{
    if (fields.size() > fieldCount_)
        throw std::logic_error("working file line with too many fields");
    QStringList line = fields;
    while (line.size() < fieldCount_)
        line << u" "_s;
    buffer_ += WorkLine(line).toUtf8();
    ++lines_;
    if (buffer_.size() >= (1 << 16)) {
        if (file_.write(buffer_) != buffer_.size())
            throw std::runtime_error(file_.errorString().toStdString());
        buffer_.clear();
    }
}

void WorkFileWriter::Blank()
{
    Write({});
}

void WorkFileWriter::Close()
{
    if (!file_.isOpen())
        return;
    const bool ok = file_.write(buffer_) == buffer_.size() && file_.flush();
    buffer_.clear();
    const QString why = file_.errorString();
    file_.close();
    if (!ok)
        throw std::runtime_error(why.toStdString());
}

std::optional<QList<QStringList>> ReadWorkFile(const QString& path, int fieldCount)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QString::fromUtf8(file.readAll());
    QList<QStringList> lines;
    for (QStringView line : QStringView(text).split(u"\r\n")) {
        if (line.isEmpty())
            continue;
        QStringList fields = ParseWorkLine(line);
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

void Cents::Add(double amount)
{
    cents_ += std::llround(rt::RoundCents(amount) * 100.0);
}

} // namespace reports

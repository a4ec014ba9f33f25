#pragma once
// The conversion log "CONVERT.LOG": plain text, one entry a line ended by
// CR LF, UTF-8. Every write opens the file, appends and closes it again, so
// the log is complete up to the last line whatever happens next.

#include <QDateTime>
#include <QString>

namespace convert {

class ConvertLog
{
public:
    ConvertLog() = default;
    explicit ConvertLog(QString path) : path_(std::move(path)) {}

    const QString& Path() const { return path_; }
    // Removes a log left by an earlier conversion.
    void Reset() const;
    // Appends one line; false when the file could not be written.
    bool Write(const QString& line) const;

    // "m/d/yyyy hh:nn:ss am/pm", the log's time stamps.
    static QString Stamp(const QDateTime& when);

private:
    QString path_;
};

} // namespace convert

#pragma once
// The conversion log "CONVERT.LOG": plain text, one entry a line ended by
// CR LF, UTF-8. The log is made new by Reset (never through a link or into a
// pipe planted at its name) and every line goes straight to the file, so the
// log is complete up to the last line whatever happens next. Copies of a log
// write to the same file.

#include <QDateTime>
#include <QString>

#include <memory>

namespace convert {

class ConvertLog
{
public:
    ConvertLog() = default;
    explicit ConvertLog(QString path) : path_(std::move(path)) {}

    const QString& Path() const { return path_; }
    // Replaces a log left by an earlier conversion with a new, empty one;
    // false (with `why`) when it cannot be made.
    bool Reset(QString* why = nullptr);
    // Appends one line; false when the file could not be written.
    bool Write(const QString& line) const;

    // "m/d/yyyy hh:nn:ss am/pm", the log's time stamps.
    static QString Stamp(const QDateTime& when);

private:
    QString path_;
    std::shared_ptr<const int> fd_; // the open log, closed with its last copy
};

} // namespace convert

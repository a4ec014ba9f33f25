#pragma once
// Report working files: one record a line, every field a double-quoted text,
// fields separated by commas, lines ended by CR LF, a fixed number of fields
// per report. A double quote inside a value is doubled on writing and read
// back as one, so no value can end its field early. Files are UTF-8.
//
//   reports::WorkFileWriter out;
//   if (!out.Open(reports::WorkFilePath("~trial.tmp"), 11)) ... // error text in out.Error()
//   out.Write({"A-1", "Able"});            // padded to 11 fields with " "
//   out.Close();
//   const auto lines = reports::ReadWorkFile(path, 11); // fields unquoted and trimmed

#include "platform/runtime/Cents.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace reports {

// The working file `name` ("~trial.tmp") in the data folder of the open file.
QString WorkFilePath(const QString& name);

// One line of the file for `fields`, CR LF included.
QString WorkLine(const QStringList& fields);
// The fields of one line (without its line end), quotes removed, doubled
// quotes made single, each trimmed of blanks at both ends.
QStringList ParseWorkLine(QStringView line);

class WorkFileWriter
{
public:
    WorkFileWriter() = default;
    // Never throws: a writer left by an error closes what it has without a word.
    ~WorkFileWriter();
    WorkFileWriter(const WorkFileWriter&) = delete;
    WorkFileWriter& operator=(const WorkFileWriter&) = delete;

    // Removes any file (or link, or pipe) of that name and creates it anew;
    // false (and Error()) when it cannot be created.
    bool Open(const QString& path, int fieldCount);
    // Writes one line of exactly the report's field count: missing fields are
    // " ", surplus fields are a programming error and throw std::logic_error.
    // Throws std::runtime_error when the disk refuses the write.
    void Write(const QStringList& fields);
    // A line of " " fields.
    void Blank();
    // Flushes and closes; throws std::runtime_error when the flush fails (or
    // an earlier write failed).
    void Close();
    QString Error() const { return error_; }
    int Lines() const { return lines_; }

private:
    // Writes out the buffer and closes; false when the disk refused any of it.
    bool Finish();

    QFile file_;
    QByteArray buffer_;
    int fieldCount_ = 0;
    int lines_ = 0;
    QString error_;
    bool failed_ = false;
};

// Every line of the file, each padded or cut to `fieldCount` fields; nothing
// when the file cannot be opened.
std::optional<QList<QStringList>> ReadWorkFile(const QString& path, int fieldCount);

// The progress of a run over `rows` rows: each Advance() moves the counter on
// by one, never beyond the row count, and gives the percent (step times
// counter, rounded); Caption() is that percent as "##0\%".
class Progress
{
public:
    explicit Progress(int rows = 0) : rows_(rows) {}
    void Reset(int rows)
    {
        rows_ = rows;
        counter_ = 0;
    }
    int Advance();
    int Percent() const;
    static QString Caption(int percent);
    int Rows() const { return rows_; }

private:
    int rows_ = 0;
    int counter_ = 0;
};

// The reports sum money in whole cents.
using rt::Cents;

} // namespace reports

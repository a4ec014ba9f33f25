#pragma once
// Shared pieces of the tracer tests.

#include <QFile>
#include <QString>
#include <string>
#include <vector>

namespace pellum_test {

// The lines of a log file, without their CR LF ends.
inline std::vector<std::string> LogLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    std::vector<std::string> lines;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        lines.push_back(line.endsWith('\r') ? line.chopped(1).toStdString() : line.toStdString() + "<no CR>");
    }
    return lines;
}

} // namespace pellum_test

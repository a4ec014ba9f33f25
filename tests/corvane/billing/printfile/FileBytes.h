#pragma once
// A written file's bytes as the tests compare them (none when it is missing).
#include <QByteArray>
#include <QFile>
#include <QString>

namespace printfile_test {

inline QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace printfile_test

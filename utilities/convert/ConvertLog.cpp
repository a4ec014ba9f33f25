#include "utilities/convert/ConvertLog.h"

#include "platform/runtime/Runtime.h"

#include <QFile>

namespace convert {

void ConvertLog::Reset() const
{
    if (!path_.isEmpty() && QFile::exists(path_))
        QFile::remove(path_);
}

bool ConvertLog::Write(const QString& line) const
{
    QFile f(path_);
    if (path_.isEmpty() || !f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = line.toUtf8() + "\r\n";
    return f.write(bytes) == bytes.size();
}

QString ConvertLog::Stamp(const QDateTime& when)
{
    return rt::Format(when, u"m/d/yyyy hh:nn:ss am/pm");
}

} // namespace convert

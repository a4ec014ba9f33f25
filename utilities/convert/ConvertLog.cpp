/*
 * Creates the log file and appends lines through one shared descriptor; Write returns false until
 * a Reset has succeeded.
 */
#include "utilities/convert/ConvertLog.h"

#include "platform/runtime/Files.h"
#include "platform/runtime/Runtime.h"

#include <cerrno>
#include <unistd.h>

namespace convert {

bool ConvertLog::Reset(QString* why)
{
    // Dropped first, so a failed Reset leaves this object closed; earlier copies keep the old
    // descriptor open.
    fd_.reset();
    if (path_.isEmpty())
        return false;
    const int fd = rt::CreateNewFile(path_, why);
    if (fd < 0)
        return false;
    fd_ = std::shared_ptr<const int>(new int(fd), [](const int* p) {
        ::close(*p);
        delete p;
    });
    return true;
}

bool ConvertLog::Write(const QString& line) const
{
    if (!fd_)
        return false;
    const QByteArray bytes = line.toUtf8() + "\r\n";
    qsizetype done = 0;
    while (done < bytes.size()) {
        // May take only part: after 10 of 30 bytes, the next pass sends the other 20.
        const ssize_t n = ::write(*fd_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QString ConvertLog::Stamp(const QDateTime& when)
{
    return rt::Format(when, u"m/d/yyyy hh:nn:ss am/pm");
}

} // namespace convert

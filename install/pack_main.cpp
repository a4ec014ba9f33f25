// Build tool: appends the installer's payload to the linked program file.
//   install_pack <program> <setup script> <icon> <entry file>...
// The script's lines are written ended by CR LF; every entry is packed (and
// compressed when that makes it smaller) in the order given, which is the
// order of the script's INSTALL lines.
#include "install/Payload.h"
#include "platform/runtime/Files.h"

#include <QFile>

#include <cstdio>

namespace {

bool ReadAll(const char* path, QByteArray& out)
{
    QFile f(QString::fromLocal8Bit(path));
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "install_pack: cannot read %s\n", path);
        return false;
    }
    out = f.readAll();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: install_pack <program> <setup script> <icon> <entry file>...\n");
        return 2;
    }
    QByteArray program, script, icon;
    if (!ReadAll(argv[1], program) || !ReadAll(argv[2], script) || !ReadAll(argv[3], icon))
        return 1;

    Install::Payload payload;
    QString text = QString::fromUtf8(script);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(u'\n'))
        text.chop(1);
    payload.script = text.split(u'\n').join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
    payload.icon = icon;
    for (int i = 4; i < argc; ++i) {
        QByteArray entry;
        if (!ReadAll(argv[i], entry))
            return 1;
        payload.pack += Install::PackEntry(entry);
    }

    // Written beside the program and renamed, so a failed run leaves no half-packed program.
    // The program keeps its permissions (it stays executable).
    if (!rt::ReplaceFile(QString::fromLocal8Bit(argv[1]), program + Install::BuildPayload(payload))) {
        std::fprintf(stderr, "install_pack: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

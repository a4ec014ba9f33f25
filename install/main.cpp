#include "install/Install.h"
#include "platform/forms/Forms.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Install"));
    // Its one window keeps the keys every other program's windows keep.
    forms::UseWindowRules();
    // The payload is read from the program file by its full path, so the
    // installer works whatever the current folder is.
    return Install::Main(QApplication::applicationFilePath());
}

// The conversion program: one window, one copy at a time.
#include "utilities/convert/Convert.h"

#include "platform/forms/Instance.h"
#include "platform/forms/Modal.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Convert"));
    // Per-user settings live under the suite\'s name, beside the main program\'s.
    QApplication::setOrganizationName(QStringLiteral("Corvane"));
    if (forms::PrevInstance(QStringLiteral("Convert"))) {
        forms::MsgBox(convert::Convert::AlreadyRunningText(), forms::vbOKOnly, QStringLiteral("PROGRAM ALREADY ACTIVE"));
        return 0;
    }
    convert::Convert window(QCoreApplication::applicationDirPath());
    const QRect screen = window.screen()->availableGeometry();
    window.move(screen.center() - window.rect().center());
    window.show();
    window.txtFilePath(0)->setFocus();
    return app.exec();
}

/*
 * Starts Halvek: its window is shown and the event loop run only when Form_Load succeeds.
 */
#include "utilities/halvek/frmDBUtil.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Halvek"));
    frmDBUtil window;
    if (!window.Form_Load())
        return 0;
    window.show();
    return app.exec();
}

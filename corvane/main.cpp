// Corvane: the loan-servicing program.
#include "corvane/frame/CrvnBas.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // The application object has to exist before any widget is created, so it is built first and
    // outlives RunCorvane, whose return value becomes the exit code.
    QApplication app(argc, argv);
    QApplication::setApplicationName("Corvane");
    QApplication::setOrganizationName("Corvane");
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(PROJECT_VERSION_MAJOR)
                                            .arg(PROJECT_VERSION_MINOR)
                                            .arg(PROJECT_VERSION_PATCH));
    return CrvnBas::RunCorvane(argc, argv);
}

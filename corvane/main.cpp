// Corvane: the loan-servicing program.
#include "corvane/app/Start.h"
#include "corvane/frame/Corvane.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Corvane");
    QApplication::setOrganizationName("Corvane");
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(PROJECT_VERSION_MAJOR)
                                            .arg(PROJECT_VERSION_MINOR)
                                            .arg(PROJECT_VERSION_PATCH));
    CrvnBas::Main(argc, argv, [] {
        auto* main = new Corvane;
        main->setAttribute(Qt::WA_DeleteOnClose);
        main->Form_Load();
    });
    // The program ends when its last window is gone.
    return QApplication::topLevelWidgets().isEmpty() ? 0 : app.exec();
}

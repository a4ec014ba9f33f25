// Vaultry: backs the data files and the settings file up into a zip archive
// and restores them.
#include "utilities/vaultry/VaultryText.h"
#include "utilities/vaultry/frmBakup.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vaultry"));
    // Per-user settings live under the suite\'s name, beside the main program\'s.
    QApplication::setOrganizationName(QStringLiteral("Corvane"));
    VaultrySetup setup;
    setup.programFolder = vaultry::ProgramFolder();
    // Names typed without a folder are taken from the program folder.
    QDir::setCurrent(setup.programFolder);
    setup.settingsFile = vaultry::SettingsFileFor(setup.programFolder);
    frmBakup window(setup);
    window.Form_Load();
    return app.exec();
}

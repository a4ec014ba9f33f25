// Vaultry: backs the data files and the settings file up into a zip archive
// and restores them.
#include "utilities/vaultry/VaultryText.h"
#include "utilities/vaultry/frmBakup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vaultry"));
    VaultrySetup setup;
    setup.programFolder = vaultry::ProgramFolder();
    setup.settingsFile = vaultry::SettingsFileFor(setup.programFolder);
    frmBakup window(setup);
    window.Form_Load();
    return app.exec();
}

// Where the program and the settings file are. The settings file is found the
// way the main program places it (beside the program when files can be created
// there, else in the user's data folder), so both read and write the same file.
#include "utilities/vaultry/VaultryText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace vaultry {

QString ProgramFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString SettingsFileFor(const QString& programFolder)
{
    QTemporaryFile probe(QDir(programFolder).filePath(QStringLiteral(".vaultry-probe-XXXXXX")));
    if (QFileInfo(programFolder).isDir() && probe.open())
        return QDir(programFolder).filePath(QStringLiteral("Corvane.ini"));
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/Corvane/Corvane.ini");
}

} // namespace vaultry

// Where the program and the settings file are: the main program's rules
// (corvane/app/AppPaths.h), so both read and write the same settings file.
#include "utilities/vaultry/VaultryText.h"

#include "corvane/app/AppPaths.h"

namespace vaultry {

QString ProgramFolder()
{
    return AppPaths::ProgramDir();
}

QString UserDataFolder()
{
    return AppPaths::UserDataDir();
}

QString SettingsFileFor(const QString& programFolder)
{
    // Vaultry writes only into a settings file that is there already, so it
    // takes the writable folder's without copying the installed one.
    return AppPaths::WritableDir(programFolder) + QLatin1String(AppPaths::kSettingsFileName);
}

} // namespace vaultry

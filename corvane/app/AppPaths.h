#pragma once
// Where the program's files are. The program folder (AppDir) holds what is
// installed with it: the template, help, tips and the other programs. The files
// the program writes beside itself (the settings file, logs, scratch files) go
// there too when the folder is writable (a build tree, a portable install), and
// otherwise into the user's data folder; WritableDir is the one place that
// decides.

#include <QString>

namespace AppPaths {

inline constexpr const char* kSettingsFileName = "Corvane.ini";

// The folder of the running program, ending in "/". Corvane and the
// utilities share this file (library corvane_shared), so each finds the
// settings file where the others do.
QString ProgramDir();

// The user's data folder for Corvane, ending in "/": $XDG_DATA_HOME/Corvane,
// or ~/.local/share/Corvane when XDG_DATA_HOME is unset or not absolute.
QString UserDataDir();

// Where files written beside the program go: `programDir` when a file can be
// created there, else UserDataDir() (created when missing). Ends in "/".
QString WritableDir(const QString& programDir);

// The settings file: "Corvane.ini" in WritableDir(programDir). When that is
// the user's folder and it holds no settings file yet, the one installed in the
// program folder is copied there first, so the installed sections (search
// fields, custom-report fields) are found.
QString SettingsPath(const QString& programDir);
// The same with the writable folder already chosen.
QString SettingsPathIn(const QString& programDir, const QString& writableDir);

// The settings file for a program that only reads it (the utilities):
// "Corvane.ini" in WritableDir(programDir) when it is there, else the one
// installed in the program folder. Nothing is copied.
QString SettingsPathToRead(const QString& programDir);

// Gives a file the programs made the permissions any new file of the user
// takes (read and write as the umask allows), in place of the owner-only
// permissions of a private temporary file it was made as.
bool GiveUserPermissions(const QString& path);

} // namespace AppPaths

namespace CrvnBas {

// True for an existing file of non-zero length; a missing, empty or unreadable
// file and an empty path are all false.
bool FileExists(const QString& path);

} // namespace CrvnBas

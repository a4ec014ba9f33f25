#pragma once
// Program-state items: set at start-up and by the file commands, read
// everywhere.

#include <QString>
#include <array>

namespace CrvnBas {

// A flag a window sets while it is loaded. Each window has its own, so no
// window clears another's by closing.
enum class OpenFlag {
    Ready,        // the main window has finished starting
    Prefs,        // the preferences dialog (it never clears its flag)
    YearEnd,      // the end-of-year window
    PrintBills,   // the Print Bills window
    ReprintBills, // the list of old bills to reprint
    Renewal,      // the loan renewal window
    TranReport,   // the transaction-report dialog
    Journal,      // the posting-journal dialog
    Count
};

class OpenFlagSet
{
public:
    bool& operator[](OpenFlag flag) { return flags_[size_t(flag)]; }
    bool operator[](OpenFlag flag) const { return flags_[size_t(flag)]; }

private:
    std::array<bool, size_t(OpenFlag::Count)> flags_{};
};

struct AppState
{
    QString AppDir;           // the program folder, ending in "/"
    QString IniPath;          // the settings file, see AppPaths::SettingsPath
    bool TraceOn = false;     // started with the argument TRACE
    bool AppClosing = false;  // the program has started to close
    // Which windows are open, one flag each; Ready is false while the main
    // window loads and again from the start of its unload step.
    OpenFlagSet OpenFlags;
    QString RegAppName = QStringLiteral("Corvane"); // first key of every registry value
    QString HelpFile;         // the help topics' folder, AppDir + "Corvane.chm"
    QString HelpPopFile;      // What's This texts, AppDir + "CVN5pops.hlp"
    QString DataDir;          // its folder; the program folder when no file is open
    int SortIndex = 0;
    // The tick of Help > Show Tool Tips: every window shows its tool tips only
    // while it is set. The main window keeps it in step with its menu item.
    bool ToolTipsShown = true;
    // The four most recent data files, position 1 (index 0) the most recent.
    std::array<QString, 4> RecentFiles{};
};
inline AppState App;

} // namespace CrvnBas

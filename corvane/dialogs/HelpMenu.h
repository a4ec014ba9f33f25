#pragma once
// What the Help menu, F1 and the Help buttons do: help topics by context
// number, the What's This mode, the tip of the day, the maker's web page and
// the about box. The main window's handlers call these.

#include <QString>

class QWidget;

namespace HelpMenu {

// The maker's web page (the about box's link and "Check Internet for program
// updates...").
inline constexpr const char* kMakerWebAddress = "https://www.corvane.example/";

// Topics of the Help menu.
inline constexpr int kTopicOverview = 100;  // "&Program overview"
inline constexpr int kTopicMainMenu = 110;  // "&Main menu Help"
inline constexpr int kTopicMainData = 120;  // "Main &data form Help"
inline constexpr int kTopicSampleFile = 330; // "&How to use the Sample file"
inline constexpr int kTopicFAQs = 400;      // "&Frequently asked questions"

// The program's help: the folder of topics beside the program, or empty when
// it is missing (what start-up keeps as the help file).
QString ProgramHelpFile();

// Help > Contents and Help > Search for Help on...: with no help file, says
// so (titled `caption`, the main window's caption); a failure to show it is
// reported under "Problem displaying Help...".
void ShowHelpContents(const QString& helpFile, const QString& caption);
void ShowHelpIndex(const QString& helpFile, const QString& caption);
// A topic by context number; nothing is said when it cannot be shown.
void ShowHelpContext(const QString& helpFile, int context);
// The same on the program's help (F1 and the Help buttons).
void ShowHelpContext(int context);

// Help > What's This?: the next click on a control explains it.
void WhatsThisMode();
// Gives a window, or a part of one such as a tab, the brief of topic
// `context` as the What's This text of every control on it; Shift+F1 then
// enters What's This mode there.
void SetWhatsThis(QWidget* w, int context);

// The tip of the day over `owner`; nothing shows when the tips file is
// missing. `appDir` and `iniPath` default to the program's.
void ShowTipOfTheDay(QWidget* owner, const QString& appDir = QString(), const QString& iniPath = QString());
// Whether start-up shows the tip of the day (DEFS dstod of the settings file).
bool ShowTipsAtStartup(const QString& iniPath);

// Opens the maker's web page; when the browser cannot be started, tells the
// user the address instead.
void OpenMakerWebPage(QWidget* owner);

// The about box over `owner`; the owner comes to the front afterwards.
void ShowAbout(QWidget* owner);

} // namespace HelpMenu

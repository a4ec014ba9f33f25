// The main window's Help menu, F1 and the tip of the day, over the help
// window, the tips window and the about box.
#include "corvane/app/AppState.h"
#include "corvane/frame/Corvane.h"
#include "corvane/frame/CrvnBas.h"
#include "corvane/dialogs/HelpMenu.h"
#include "corvane/app/Trace.h"
#include "platform/forms/Events.h"

#include <QAction>
#include <QTabWidget>

#include <array>

void Corvane::ConnectHelpMenu()
{
    // F1, the toolbar's help button and every help button of the program.
    CrvnBas::HelpViewer() = [](int context) { HelpMenu::ShowHelpContext(CrvnBas::App.HelpFile, context); };
    TipOfTheDay() = [](QWidget* owner) { HelpMenu::ShowTipOfTheDay(owner, CrvnBas::App.AppDir, CrvnBas::App.IniPath); };

    forms::OnClick(mnuHelpContents, [this] {
        CrvnBas::TraceGuard trace(*this, "!Sub mnuHelpContents_Click");
        HelpMenu::ShowHelpContents(CrvnBas::App.HelpFile, windowTitle());
    });
    forms::OnClick(mnuHelpSrch, [this] {
        CrvnBas::TraceGuard trace(*this, "!Sub mnuHelpSrch_Click");
        HelpMenu::ShowHelpIndex(CrvnBas::App.HelpFile, windowTitle());
    });
    const std::array<std::tuple<QAction*, const char*, int>, 5> topics = {{
        {mnuHelpOvrvu, "!Sub mnuHelpOvrvu_Click", HelpMenu::kTopicOverview},
        {mnuHelpMain, "!Sub mnuHelpMain_Click", HelpMenu::kTopicMainMenu},
        {mnuHelpData, "!Sub mnuHelpData_Click", HelpMenu::kTopicMainData},
        {mnuHelpFAQs, "!Sub mnuHelpFAQs_Click", HelpMenu::kTopicFAQs},
        {mnuHelpUseSample, "!Sub mnuHelpUseSample_Click", HelpMenu::kTopicSampleFile},
    }};
    for (const auto& [action, traceName, topic] : topics) {
        forms::OnClick(action, [this, traceName, topic] {
            CrvnBas::TraceGuard trace(*this, traceName);
            HelpMenu::ShowHelpContext(CrvnBas::App.HelpFile, topic);
        });
    }
    forms::OnClick(mnuHelpWhatsThis, [] { HelpMenu::WhatsThisMode(); });
    SetWhatsThisTexts();
    forms::OnClick(mnuHelpTipofDay, [this] {
        HelpMenu::ShowTipOfTheDay(this, CrvnBas::App.AppDir, CrvnBas::App.IniPath);
    });
    forms::OnClick(mnuHelpUpdts, [this] {
        CrvnBas::TraceGuard trace(*this, "!Sub mnuHelpUpdts_Click");
        HelpMenu::OpenMakerWebPage(this);
    });
    forms::OnClick(mnuHelpAbout, [this] {
        HelpMenu::ShowAbout(this);
        raise();
        activateWindow();
    });
}

void Corvane::SetWhatsThisTexts()
{
    // The pop-up of a control is its tab's topic in brief, or the window's
    // (the account list, the toolbar, the status line).
    HelpMenu::SetWhatsThis(this, HelpMenu::kTopicMainData);
    // The topics of the tabs in view mode, as F1 opens them.
    constexpr std::array<int, 6> kTabTopics = {130, 130, 200, 200, 250, 135};
    for (int tab = 0; tab < vsIndexTab1->count() && tab < int(kTabTopics.size()); ++tab)
        HelpMenu::SetWhatsThis(vsIndexTab1->widget(tab), kTabTopics[tab]);
}

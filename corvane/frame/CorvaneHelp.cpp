// The main window's Help menu, F1 and the tip of the day, over the help
// window, the tips window and the about box.
#include "corvane/app/AppState.h"
#include "corvane/frame/Corvane.h"
#include "corvane/frame/CrvnBas.h"
#include "corvane/dialogs/HelpMenu.h"
#include "corvane/app/Trace.h"
#include "platform/forms/Events.h"

#include <QAction>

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

// The preferences as the main window reads them at start-up.
#include "corvane/app/AppState.h"
#include "corvane/frame/Corvane.h"
#include "corvane/settings/Prefs.h"
#include "corvane/app/Trace.h"

#include "platform/print/Printers.h"

#include <QAction>

using namespace CrvnBas;

void Corvane::LoadPrefs()
{
    TraceGuard trace(*this, "!Sub LoadPrefs");
    const PrefsLoad loaded = LoadPrefsFrom(App.IniPath, App.AppDir, *VSPrinter1);
    mnuHelpTips->setChecked(Prefs.ToolTipsOn);
    mnuReptBillsOld->setEnabled(Prefs.KeepBillHist);
    mnuUtilDelbHistory->setEnabled(Prefs.KeepBillHist);
    if (loaded.fileFound) {
        LoadMRU();
    } else {
        App.RecentFiles.fill(QString());
        Prefs.AutoLoad = false;
        for (QAction* a : mnuFileMRU)
            a->setVisible(false);
    }
}

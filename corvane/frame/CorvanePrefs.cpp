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
    const PrefsLoad loaded = LoadPrefsFrom(IniPath, AppDir, *VSPrinter1);
    mnuHelpTips->setChecked(ToolTipsOn);
    mnuReptBillsOld->setEnabled(KeepBillHist);
    mnuUtilDelbHistory->setEnabled(KeepBillHist);
    if (loaded.fileFound) {
        LoadMRU();
    } else {
        RecentFiles.fill(QString());
        AutoLoad = false;
        for (QAction* a : mnuFileMRU)
            a->setVisible(false);
    }
}

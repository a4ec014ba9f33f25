// The preferences as the main window reads them at start-up.
#include "corvane/app/AppState.h"
#include "corvane/frame/Corvane.h"
#include "corvane/settings/Prefs.h"
#include "corvane/dialogs/frmPrefs.h"
#include "corvane/frame/CrvnBas.h"
#include "corvane/frame/DataFiles.h"
#include "corvane/frame/RunAdapters.h"
#include "platform/forms/Modal.h"
#include "corvane/app/Trace.h"

#include "platform/print/Printers.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>

using namespace CrvnBas;

void Corvane::LoadPrefs()
{
    TraceGuard trace(*this, "!Sub LoadPrefs");
    const PrefsLoad loaded = LoadPrefsFrom(App.IniPath, App.AppDir, *VSPrinter1);
    mnuHelpTips->setChecked(Prefs.ToolTipsOn);
    mnuReptBillsOld->setEnabled(Prefs.KeepBillHist);
    mnuUtilDelbHistory->setEnabled(Prefs.KeepBillHist);
    if (loaded.fileFound) {
        Files().LoadMRU();
    } else {
        App.RecentFiles.fill(QString());
        Prefs.AutoLoad = false;
        for (QAction* a : mnuFileMRU)
            a->setVisible(false);
    }
}

void Corvane::mnuEditPrefs_Click()
{
    TraceGuard trace(*this, "!Sub mnuEditPrefs_Click");
    const bool floatRateWas = Prefs.FloatRateOn;
    {
        frmPrefs dialog(this, *VSPrinter1, {mnuHelpTips, mnuReptBillsOld, mnuUtilDelbHistory});
        forms::ShowModal(dialog);
    }
    raise();
    activateWindow();
    PrefsClosed(floatRateWas);
}

// The function-key legend, then the floating-rate option: switching it on
// asks for or confirms the open file's base rate, switching it off offers to
// give every floating account a fixed rate.
void Corvane::PrefsClosed(bool floatRateWas)
{
    QStringList keys;
    for (int n = 2; n <= 9; ++n)
        keys << QStringLiteral("F%1=%2").arg(n).arg(Prefs.FKeyText[n - 2][0]);
    lblFKeys->setText(keys.join(QLatin1Char(' ')));
    if (Prefs.FloatRateOn != floatRateWas) {
        RateRunAdapter host(*this, Session());
        transactions::RateRuns(host).FloatRateSwitched();
    }
    SetMenus();
    QGuiApplication::restoreOverrideCursor();
}

// The wait window of the file commands: a message line, no percent bar.
#include "corvane/frame/Corvane.h"
#include "corvane/dialogs/HoldIt.h"

void Corvane::ShowWait(const QString& message)
{
    HoldIt& wait = HoldIt::Form();
    wait.SetMessage(message);
    wait.HideBar();
    // Shown and painted by itself: what waits in the main window is laid out
    // and painted once, after the run that follows.
    wait.ShowOn(this);
}

void Corvane::HideWait()
{
    if (HoldIt::IsLoaded())
        HoldIt::Unload();
}

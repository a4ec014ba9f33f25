// The wait window of the file commands: a message line, no percent bar.
#include "corvane/frame/Corvane.h"
#include "corvane/dialogs/HoldIt.h"

#include <QApplication>

void Corvane::ShowWait(const QString& message)
{
    HoldIt& wait = HoldIt::Form();
    wait.SetMessage(message);
    wait.HideBar();
    wait.ShowOn(this);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Corvane::HideWait()
{
    if (HoldIt::IsLoaded())
        HoldIt::Unload();
}

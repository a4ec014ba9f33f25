// The wait message of the file commands.
#include "corvane/frame/Corvane.h"

#include <QApplication>

void Corvane::ShowWait(const QString& message)
{
    SetStatusText(message.trimmed());
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Corvane::HideWait()
{
    SetStatusText(QString());
}

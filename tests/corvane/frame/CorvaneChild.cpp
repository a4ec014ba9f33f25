// The program as it starts, for tests that run it in a process of its own.
// One difference: every question is answered by its default button and named
// on standard output ("ASKED <title>", "DIALOG <class>", followed by
// " UNDER <name>" for each window on screen that stays over every other and
// so would hide the question), and "READY" is written once the main window is
// up and the program waits in its event loop. With CORVANE_CHILD_EXIT set the
// program then leaves by File > Exit, or, when it reads "backup", by Tools >
// Backup/Restore.
#include "corvane/app/AppState.h"
#include "corvane/frame/Corvane.h"
#include "corvane/frame/DataFiles.h"
#include "corvane/frame/CrvnBas.h"
#include "platform/forms/Modal.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

void Say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// The windows on screen that stand over every other.
QString WindowsInFront()
{
    QString names;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint))
            names += QStringLiteral(" UNDER ") + w->objectName();
    return names;
}

class DefaultAnswers : public forms::ModalHandler
{
public:
    forms::ModalAnswer Answer(forms::ModalRequest& request) override
    {
        forms::ModalAnswer answer;
        if (request.kind == forms::ModalKind::Dialog) {
            Say(QStringLiteral("DIALOG ") + QString::fromLatin1(request.dialog->metaObject()->className()) +
                WindowsInFront());
        } else {
            Say(QStringLiteral("ASKED ") + request.title + WindowsInFront());
            if (request.kind == forms::ModalKind::MessageBox)
                answer.code = forms::MsgBoxDefaultAnswer(request.style);
        }
        return answer;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    QApplication::setOrganizationName(QStringLiteral("Corvane"));
    DefaultAnswers answers;
    forms::SetModalHandler(&answers);

    const bool leave = qEnvironmentVariableIsSet("CORVANE_CHILD_EXIT");
    const bool backup = qEnvironmentVariable("CORVANE_CHILD_EXIT") == QLatin1String("backup");
    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, [&ready, leave, backup] {
        Corvane* w = Corvane::Instance();
        // Up means started and waiting for the user in the program's own
        // event loop, as a user finds it: the start-up has returned.
        if (w == nullptr || !w->isVisible() || !CrvnBas::App.OpenFlags[CrvnBas::OpenFlag::Ready] ||
            QThread::currentThread()->loopLevel() == 0)
            return;
        ready.stop();
        Say(QStringLiteral("READY"));
        if (backup)
            w->Files().mnuUtilBackup_Click();
        else if (leave)
            w->mnuFileExit_Click();
    });
    ready.start(20);
    return CrvnBas::RunCorvane(argc, argv);
}

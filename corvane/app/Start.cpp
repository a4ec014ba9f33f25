// The life of the program outside its windows: the entry with tracing, the
// splash window and the named mutex, and the last step.
#include "corvane/app/Start.h"

#include "corvane/app/AppPaths.h"
#include "corvane/app/AppState.h"
#include "corvane/app/Splash.h"
#include "corvane/app/Trace.h"

#include "platform/forms/Events.h"
#include "platform/forms/Instance.h"
#include "platform/runtime/Runtime.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QScreen>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;

namespace {

const QString kMutexName = u"dralmCorvane5"_s;


QString VersionText()
{
    return u"%1.%2.%3"_s.arg(PROJECT_VERSION_MAJOR).arg(PROJECT_VERSION_MINOR).arg(PROJECT_VERSION_PATCH);
}

QString Banner(const QString& word)
{
    return u"*** Log %1 "_s.arg(word) + rt::Format(rt::Now(), u"mm/dd/yy @ hh:nn") + u" - CVN version "_s +
           VersionText() + u" ***"_s;
}

std::unique_ptr<forms::NamedMutex> g_mutex;

} // namespace

namespace CrvnBas {

void TraceLogLine(const QString& text)
{
    if (App.TraceOn)
        AppTracer->LogMessage(text.toUtf8().constData());
}

void TraceUnhandledError(const QString& where, const QString& what)
{
    const QString line = u"* Unhandled error in "_s + where + u": "_s + what + u" *"_s;
    if (App.TraceOn)
        TraceLogLine(line);
    else
        qWarning("%s", qPrintable(line));
}

void TraceCaught(const QString& where, const std::exception& e)
{
    TraceLogLine(u"* "_s + where + u": "_s + QString::fromUtf8(e.what()) + u" *"_s);
}

// The hook for F1 and the Help menu: the help window registers itself here.
std::function<void(int)>& HelpViewer()
{
    static std::function<void(int)> viewer;
    return viewer;
}

void CenterForm(QWidget* form)
{
    const QScreen* screen = form->screen() != nullptr ? form->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect work = screen->availableGeometry();
    const QSize size = form->frameGeometry().size();
    int left = (work.width() - size.width()) / 2 + work.left();
    int top = (work.height() - size.height()) / 2 + work.top();
    if (top < 0)
        top = 0;
    form->move(left, top);
}

int Main(int argc, char** argv, const std::function<void()>& openMainWindow)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // The entry enters the tracer before the log starts, while the tracer
    // records nothing (a guard would leave it alone then): once the log runs,
    // its leaving writes the exit line of a call whose name was never kept.
    pellum::TraceProc* entry = nullptr;
    if (com::Failed(AppTracer.Get()->EnterProc("CrvnBas!Sub Main", nullptr, 0, &entry)))
        entry = nullptr;
    const auto leave = qScopeGuard([&entry] {
        if (entry != nullptr)
            entry->Release();
    });
    App.AppDir = AppPaths::ProgramDir();
    if (!App.AppDir.endsWith(u'/'))
        App.AppDir += u'/';
    if (args.join(u' ').toUpper() == u"TRACE"_s) {
        App.TraceOn = true;
        const QString log = QDir(AppPaths::WritableDir(App.AppDir)).filePath(u"CVNTrace.log"_s);
        AppTracer->StartTrace(pellum::traLogModeFile, log.toUtf8().constData());
        TraceLogLine(Banner(u"started"_s));
    } else {
        App.TraceOn = false;
        AppTracer->LogMode(pellum::traLogModeNone);
    }

    forms::SetUnhandledErrorHook(&TraceUnhandledError);

    auto* splash = new frmSplash;
    splash->show();
    QApplication::processEvents();

    g_mutex = std::make_unique<forms::NamedMutex>(kMutexName);

    openMainWindow();
    return 0;
}

void ShutDown()
{
    TraceGuard trace("CrvnBas!Sub ShutDown");
    App.AppClosing = true;
    TraceLogLine(u"* Shutdown-Formsunld... *"_s);
    QApplication::restoreOverrideCursor();
    if (App.TraceOn) {
        App.TraceOn = false;
        AppTracer->LogMessage(Banner(u"closed"_s).toUtf8().constData());
        AppTracer->LogMode(pellum::traLogModeNone);
    }
    AppTracer.Release();
}

} // namespace CrvnBas

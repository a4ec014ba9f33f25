/*
 * Starts a private X server and window manager as child processes, runs one test of this same
 * program again on them, and sends real mouse and keyboard input through xdotool. RunOnRealDisplay
 * ties it together: it checks the tools, builds a RealDisplay, and passes on the verdict of
 * RunTest. The child run gets its display and the xcb platform from Environment(), and that
 * platform name is how OnRealDisplay tells the two runs apart. Waits that need the event loop go
 * through WaitFor.
 */
#include "support/RealDisplay.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

namespace testing_support {

namespace {

const char* const kTools[] = {"Xvfb", "openbox", "xdotool"};

} // namespace

QStringList MissingDisplayTools()
{
    QStringList missing;
    for (const char* tool : kTools)
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            missing << QString::fromLatin1(tool);
    return missing;
}

bool OnRealDisplay() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// Tests `done` before the clock, so a condition that already holds succeeds even with `ms` at 0.
// qWait runs the event loop between polls, which also lets QProcess notice output and exits.
bool WaitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QTest::qWait(20);
    }
    return true;
}

struct RealDisplay::Processes
{
    QProcess server;
    QProcess manager;
};

RealDisplay::RealDisplay(int width, int height) : p_(std::make_unique<Processes>())
{
    // The server chooses a free display number itself and writes it once it
    // takes connections, so tests run side by side never pick the same one.
    p_->server.setWorkingDirectory(QDir::tempPath());
    p_->manager.setWorkingDirectory(QDir::tempPath());
    p_->server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                              QStringLiteral("-screen"), QStringLiteral("0"),
                                              QStringLiteral("%1x%2x24").arg(width).arg(height), QStringLiteral("-nolisten"),
                                              QStringLiteral("tcp")});
    // Output may arrive in pieces, so it is gathered until the newline: "1" alone could be the
    // start of "12\n". A server that exits ends the wait early, and the checks below then report
    // it.
    QByteArray number;
    const bool told = p_->server.waitForStarted(5000) && WaitFor([&] {
        number += p_->server.readAllStandardOutput();
        return number.contains('\n') || p_->server.state() != QProcess::Running;
    }, 10000);
    bool ok = false;
    const int n = number.trimmed().toInt(&ok);
    if (!told || !ok || p_->server.state() != QProcess::Running) {
        problem_ = QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(p_->server.readAllStandardError());
        return;
    }
    name_ = QStringLiteral(":%1").arg(n);
    // Environment() reads name_, so the display name must be set before this call.
    p_->manager.setProcessEnvironment(Environment());
    p_->manager.setProcessChannelMode(QProcess::MergedChannels);
    p_->manager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!p_->manager.waitForStarted(5000)) {
        problem_ = QStringLiteral("openbox did not start");
        return;
    }
    // The window manager takes the screen over shortly after it starts.
    QTest::qWait(1000);
    if (p_->manager.state() != QProcess::Running)
        problem_ = QStringLiteral("openbox stopped: ") + QString::fromLocal8Bit(p_->manager.readAll());
}

RealDisplay::~RealDisplay()
{
    // The manager is a client of the server, so it goes first. Each gets 3 seconds to end by
    // itself before it is killed. This also cleans up after a constructor that set problem_ and
    // returned early.
    for (QProcess* p : {&p_->manager, &p_->server}) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        if (!p->waitForFinished(3000)) {
            p->kill();
            p->waitForFinished(3000);
        }
    }
}

QProcessEnvironment RealDisplay::Environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), name_);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
}

void RunOnRealDisplay(const QString& test, int width, int height)
{
    // Keeps the child run from starting a display and a child of its own. GTEST_SKIP returns from
    // this function only, so the caller's code after the call still runs.
    if (OnRealDisplay())
        GTEST_SKIP() << "this is the run on the real display";
    const QStringList missing = MissingDisplayTools();
    if (!missing.isEmpty())
        GTEST_SKIP() << "needs " << missing.join(QStringLiteral(", ")).toStdString();
    RealDisplay display(width, height);
    ASSERT_TRUE(display.Problem().isEmpty()) << display.Problem().toStdString();
    QString output;
    EXPECT_TRUE(display.RunTest(test, &output)) << output.toStdString();
}

bool RealDisplay::RunTest(const QString& test, QString* output) const
{
    QProcess run;
    run.setProcessEnvironment(Environment());
    // An earlier test may have left this run in a folder that is gone.
    run.setWorkingDirectory(QCoreApplication::applicationDirPath());
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
    const bool finished = run.waitForStarted(10000) && run.waitForFinished(120000);
    if (!finished)
        run.kill();
    const QString out = QString::fromLocal8Bit(run.readAll());
    if (output)
        *output = out;
    // Exit code 0 is not enough: a filter that matches nothing, or a test that skips itself, also
    // exits with 0. The summary must therefore name one passed test and no skipped one.
    return finished && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0 &&
           out.contains(QStringLiteral("[  PASSED  ] 1 test")) && !out.contains(QStringLiteral("[  SKIPPED ]"));
}

bool XdoTool(const QStringList& args, const QProcessEnvironment& env, QString* output)
{
    QProcess tool;
    if (!env.isEmpty())
        tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("xdotool"), args);
    if (!tool.waitForStarted(5000))
        return false;
    // Polls rather than blocking in waitForFinished, so this program can handle the input while
    // xdotool is still running.
    if (!WaitFor([&] { return tool.state() == QProcess::NotRunning; }, 10000)) {
        tool.kill();
        tool.waitForFinished(1000);
        return false;
    }
    if (output)
        *output = QString::fromLocal8Bit(tool.readAllStandardOutput());
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// Detached, so neither a failed start nor the exit code is reported to the caller.
void XdoToolLater(const QStringList& args) { QProcess::startDetached(QStringLiteral("xdotool"), args); }

void RealClick(const QWidget* w, bool wait)
{
    const QPoint at = w->mapToGlobal(w->rect().center());
    // With --sync the click waits until the pointer has moved.
    const QStringList args = {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                              QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")};
    if (wait)
        XdoTool(args);
    else
        XdoToolLater(args);
}

} // namespace testing_support

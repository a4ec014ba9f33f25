#pragma once
// A display of its own for what only a real X server shows: window activation
// by a window manager, where the keyboard goes when a window opens, and a
// click whose press and release arrive as the server sends them. The test run
// on the offscreen platform starts an X server (Xvfb) with a window manager
// (openbox) and runs one test of its own program again on it; that test
// drives the window with real input (xdotool). Each piece skips when a tool
// is missing, so a machine without them runs the rest as before.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace testing_support {

// The tools the real-display runs need that this machine lacks, by name;
// empty when all are there.
QStringList MissingDisplayTools();

// True in the run started on the real display.
bool OnRealDisplay();

// An X server with a window manager, stopped when this goes. Its one screen
// is `width` by `height` pixels.
class RealDisplay
{
public:
    explicit RealDisplay(int width = 1280, int height = 1024);
    ~RealDisplay();
    RealDisplay(const RealDisplay&) = delete;
    RealDisplay& operator=(const RealDisplay&) = delete;

    // Empty when the display is up; otherwise what went wrong.
    QString Problem() const { return problem_; }

    // The environment of a program started on this display.
    QProcessEnvironment Environment() const;

    // Runs the test `test` ("Suite.Name") of the running test program on this
    // display; true when it ran and passed (not skipped). `output` receives
    // what it printed.
    bool RunTest(const QString& test, QString* output) const;

private:
    struct Processes;
    std::unique_ptr<Processes> p_;
    QString name_;
    QString problem_;
};

// The offscreen run's half of a real-display test: starts a display of
// `width` by `height` pixels and runs the test `test` ("Suite.Name") there,
// failing when it fails; skips where a tool is missing, and in the run on
// the real display itself.
void RunOnRealDisplay(const QString& test, int width = 1280, int height = 1024);

// Runs xdotool with `args` on this display and waits for it while the
// program's events flow (the input it sends is delivered meanwhile).
// `env` names another display (RealDisplay::Environment()); `output`, when
// given, receives what the tool printed.
bool XdoTool(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment(),
             QString* output = nullptr);
// The same without waiting: for input sent while a question's own event
// loop runs.
void XdoToolLater(const QStringList& args);

// A click of the real mouse at the centre of `w`, as the user makes it.
void RealClick(const QWidget* w, bool wait = true);

// Waits, while events flow, until `done` holds or `ms` pass; true when it held.
bool WaitFor(const std::function<bool()>& done, int ms = 5000);

} // namespace testing_support

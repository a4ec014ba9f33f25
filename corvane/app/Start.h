#pragma once
// The program's entry and last step, and the module routines every window
// shares.

#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace CrvnBas {

// The program entry: tracing, splash and the named mutex, then
// `openMainWindow`, which makes the main window and runs its load step.
// `argv` holds the command-line arguments after the program name.
int Main(int argc, char** argv, const std::function<void()>& openMainWindow);

// Last step of the unload: closing banner, tracing off, tracer released.
void ShutDown();

// Writes a line to the trace log while tracing is on.
void TraceLogLine(const QString& text);

// The program's hook for what escapes an event handler or a menu command
// (forms::SetUnhandledErrorHook, set by Main): a line in the trace log, or in
// Qt's log while tracing is off.
void TraceUnhandledError(const QString& where, const QString& what);

// A failure a procedure catches and gets past (the row stays as it was, the
// step is skipped): one line in the trace log while tracing is on, so that
// no failure passes without a trace.
void TraceCaught(const QString& where, const std::exception& e);

// Moves a window to the centre of the desktop work area.
void CenterForm(QWidget* form);

// Shows a help topic by its context number (F1, the Help menu); the help
// window registers itself here, and tests listen on it.
std::function<void(int)>& HelpViewer();

} // namespace CrvnBas

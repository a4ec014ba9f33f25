#pragma once
// The main window of the benchmarks that drive the program as a user does:
// a program folder of its own with the build's settings file, and a book
// opened in the window as File > Open leaves it. Header only: the benchmarks
// that include it link the program's library.

#include "corvane/app/AppState.h"
#include "corvane/frame/Corvane.h"
#include "corvane/frame/DataFiles.h"
#include "corvane/records/OpenBook.h"

#include <QFile>
#include <QTemporaryDir>

namespace bench {

// The program folder becomes `app`, holding a copy of the build's settings file.
inline void UseProgramFolder(const QTemporaryDir& app)
{
    QFile::copy(QStringLiteral(CORVANE_APPDIR "/Corvane.ini"), app.filePath("Corvane.ini"));
    CrvnBas::App.AppDir = app.path() + '/';
    CrvnBas::App.IniPath = app.filePath("Corvane.ini");
}

// Opens `book` in `window`; false when it did not load. The run is timed, not
// the book's check beside the window that its first write would wait for:
// the open's own benchmark counts that.
inline bool OpenInWindow(Corvane& window, const QString& book)
{
    CrvnBas::Book().DataFileName = book;
    window.Populating = true;
    const bool loaded = window.Files().LoadDataFiles(false);
    window.Populating = false;
    window.AwaitBookCheck();
    return loaded;
}

} // namespace bench

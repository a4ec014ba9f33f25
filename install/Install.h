#pragma once
// The sample-data installer: copies the payload of its own program file into
// temporary files, reads the setup script, shows one window and, on Install,
// writes the pack's entries to the files the script names, in its order.

#include "install/Payload.h"

#include <QPixmap>
#include <QString>
#include <QStringList>
#include <memory>

class frmInstall;

namespace Install {

// The folder of the program file, with a trailing "/".
QString GetProgramFolder(const QString& programPath);

// A new, empty, uniquely named file in the user's temporary folder whose name
// starts with "KPD"; empty when none can be made.
QString GetTempFile();

// The folder `folder` joined with a script's relative part (its "\" become "/").
QString JoinPath(const QString& folder, const QString& relative);

// The program's state from start to end.
class Installer
{
public:
    // `programPath` is the full path of the program file that carries the payload.
    explicit Installer(const QString& programPath);
    // The end: the window closed, the temporary files removed.
    ~Installer();
    Installer(const Installer&) = delete;
    Installer& operator=(const Installer&) = delete;

    // Start steps: payload copied into temporary files, script read, icon loaded.
    void Start();
    // Creates the window; nullptr when it cannot be made.
    frmInstall* OpenMainWindow();
    // The whole program: start, window, event loop until the quit flag, end.
    int Run();

    // ---- What the window's events do --------------------------------------------
    void TargetChanged(const QString& text) { targetFolder_ = text; }
    void Browse();
    void InstallClicked();
    void RequestQuit() { quit_ = true; }

    // Decompresses the next pack entry and writes it to `path`; on a file that
    // cannot be created it says so and ends the program (false).
    bool WriteNextPackEntry(const QString& path);

    // ---- State, for the window and for tests ---------------------------------------
    bool Quit() const { return quit_; }
    const QString& ProgramFolder() const { return programFolder_; }
    const SetupScript& Script() const { return script_; }
    const QString& TargetFolder() const { return targetFolder_; }
    const QPixmap& Icon() const { return icon_; }
    QStringList TempFiles() const { return {packFile_, scriptFile_, iconFile_}; }
    frmInstall* Window() const { return window_.get(); }
    // Why the payload cannot be installed (empty when it can).
    const QString& PayloadProblem() const { return payloadProblem_; }

private:
    void CopyPayload();
    void ShowProblem(const QString& text);
    void End();

    QString programPath_;
    QString programFolder_;
    QString packFile_, scriptFile_, iconFile_;
    qint64 iconSize_ = 0;
    SetupScript script_;
    QString targetFolder_;
    QPixmap icon_;
    QString payloadProblem_;
    bool payloadUnreadable_ = false;
    bool quit_ = false;
    bool ended_ = false;
    PackReader pack_;
    std::unique_ptr<frmInstall> window_;
};

// The program entry.
int Main(const QString& programPath);

} // namespace Install

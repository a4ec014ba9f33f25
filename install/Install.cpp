#include "install/Install.h"

#include "install/frmInstall.h"
#include "platform/dao/Error.h"
#include "platform/dao/Maintenance.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Files.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryFile>

#include <cmath>

namespace Install {

namespace {

// The icon shown when the payload carries none.
const QString kFallbackIcon = QStringLiteral("Corvane1Sml.ICO");

QString FromScript(QString text)
{
    return text.replace(u'\\', u'/');
}

} // namespace

QString GetProgramFolder(const QString& programPath)
{
    QString folder = QFileInfo(programPath).absolutePath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString GetTempFile()
{
    QTemporaryFile f(QDir::tempPath() + QStringLiteral("/KPDXXXXXX.tmp"));
    f.setAutoRemove(false);
    if (!f.open())
        return {};
    return f.fileName();
}

QString JoinPath(const QString& folder, const QString& relative)
{
    QString path = FromScript(folder);
    if (!path.isEmpty() && !path.endsWith(u'/'))
        path += u'/';
    return path + FromScript(relative);
}

Installer::Installer(const QString& programPath)
    : programPath_(QFileInfo(programPath).absoluteFilePath()), programFolder_(GetProgramFolder(programPath))
{
}

Installer::~Installer()
{
    End();
}

void Installer::Start()
{
    CopyPayload();

    QFile scriptFile(scriptFile_);
    if (!scriptFile_.isEmpty() && scriptFile.open(QIODevice::ReadOnly))
        script_ = ParseScript(scriptFile.readAll());
    targetFolder_ =
        programFolder_ + FromScript(script_.suffix.isEmpty() ? QStringLiteral("Data\\") : script_.suffix);

    const QString iconPath = iconSize_ > 0 ? iconFile_ : programFolder_ + kFallbackIcon;
    icon_.load(iconPath);
}

// The blocks go into temporary files in the order pack, script, icon. The
// file is read by its full path, so the payload is found from any folder.
void Installer::CopyPayload()
{
    Payload payload;
    QString problem;
    switch (ReadPayload(programPath_, payload, &problem)) {
    case PayloadStatus::Unreadable:
        payloadProblem_ = problem;
        payloadUnreadable_ = true;
        return; // no temporary file is made
    case PayloadStatus::Damaged:
        payloadProblem_ = problem;
        break; // empty blocks: the window opens, Install refuses
    case PayloadStatus::Ok:
        break;
    }
    packFile_ = GetTempFile();
    scriptFile_ = GetTempFile();
    iconFile_ = GetTempFile();
    iconSize_ = payload.icon.size();
    if (!rt::ReplaceFile(packFile_, payload.pack) || !rt::ReplaceFile(scriptFile_, payload.script) ||
        !rt::ReplaceFile(iconFile_, payload.icon)) {
        if (payloadProblem_.isEmpty())
            payloadProblem_ =
                QStringLiteral("The installation data cannot be copied to the temporary folder.");
    }
}

frmInstall* Installer::OpenMainWindow()
{
    window_ = std::make_unique<frmInstall>(*this);
    return window_.get();
}

void Installer::Browse()
{
    QString folder = forms::GetExistingDirectory(
        QStringLiteral("\nSelect a folder for installation of the Sample file(s):"), QString());
    // A cancelled dialog empties the box; a chosen folder takes the suffix.
    if (!folder.isEmpty()) {
        if (!folder.endsWith(u'/'))
            folder += u'/';
        folder += FromScript(script_.suffix);
    }
    targetFolder_ = folder;
    if (window_)
        window_->txtTarget->setText(folder);
}

void Installer::ShowProblem(const QString& text)
{
    forms::MsgBox(text, forms::vbCritical, script_.title);
}

void Installer::InstallClicked()
{
    if (window_)
        targetFolder_ = window_->txtTarget->text().trimmed();
    if (targetFolder_.isEmpty()) {
        forms::MsgBox(QStringLiteral("Please select a target folder first (click the \"...\" button)."),
                      forms::vbExclamation, script_.title);
        return;
    }

    // Everything is checked before the first file is written, so a damaged
    // payload leaves the target folder as it was.
    QString problem = payloadProblem_;
    if (problem.isEmpty()) {
        QFile pack(packFile_);
        if (!pack.open(QIODevice::ReadOnly)) {
            problem = QStringLiteral("The installation data cannot be read back from the temporary folder.");
        } else {
            const int entries = CheckPack(pack, &problem);
            if (entries >= 0 && entries < InstallCount(script_.commands))
                problem = QStringLiteral("The setup script names more files than the pack holds.");
        }
    }
    if (!problem.isEmpty()) {
        const QString lead = payloadUnreadable_
                                 ? QString()
                                 : QStringLiteral("The installation data in this program is damaged:\n");
        ShowProblem(lead + problem + QStringLiteral("\n\nNothing was installed."));
        quit_ = true;
        return;
    }

    QDir().mkdir(targetFolder_); // one level; an existing folder or a failure shows later
    if (!pack_.Open(packFile_)) {
        ShowProblem(QStringLiteral("The installation data cannot be read back from the temporary folder.\n\n"
                                   "Nothing was installed."));
        quit_ = true;
        return;
    }
    const int n = script_.commands.size();
    for (int i = 0; i < n; ++i) {
        const Command c = ParseCommand(script_.commands[i]);
        if (c.kind == Command::InstallFile) {
            if (!WriteNextPackEntry(JoinPath(JoinPath(targetFolder_, c.subfolder), c.file)))
                return;
        } else if (c.kind == Command::MakeDir) {
            QDir().mkdir(JoinPath(targetFolder_, c.subfolder));
        }
        if (window_)
            window_->prgInstall->setValue(int(std::lround((i + 1) * 100.0 / n)));
    }
    pack_.Close();
    forms::MsgBox(script_.completion, forms::vbInformation, script_.title);
    quit_ = true;
}

bool Installer::WriteNextPackEntry(const QString& path)
{
    QByteArray data;
    QString problem;
    const bool read = pack_.Next(data, &problem);
    // An existing file (a book open in Corvane, a crashed sample with its
    // log) is kept from every program until the new one has its name; the
    // old one's log then goes with it.
    dao::BookLock reserved;
    QString refused;
    // Only a file of the folder's own is reserved: a link at the name is
    // replaced itself (what it leads to is neither reserved nor written), and
    // so is a pipe, which no one would ever read.
    const QFileInfo existing(path);
    if (read && (existing.isSymLink() || !existing.isFile())) {
        dao::DropSideFiles(path); // left by a book that is gone
    } else if (read) {
        try {
            reserved = dao::ReserveForReplacement(path);
        } catch (const dao::Error& e) {
            refused = e.Number() == dao::errFileInUse
                          ? QStringLiteral("This file is open in Corvane or in another program:\n") + path +
                                QStringLiteral("\n\nClose it there and install again.")
                          : QStringLiteral("Can't replace this file:\n") + path + QStringLiteral("\n") + e.Description();
        }
    }
    // A new file replaces an existing one only once it is complete.
    if (read && refused.isEmpty() && rt::ReplaceFile(path, data))
        return true;
    pack_.Close();
    if (!read)
        ShowProblem(QStringLiteral("The installation data in this program is damaged:\n") + problem);
    else
        forms::MsgBox(refused.isEmpty() ? QStringLiteral("Can't create this file:\n") + path : refused,
                      forms::vbExclamation, script_.title);
    quit_ = true;
    return false;
}

void Installer::End()
{
    if (ended_)
        return;
    ended_ = true;
    pack_.Close();
    if (window_) {
        window_->hide();
        window_.reset();
    }
    for (const QString& f : {packFile_, scriptFile_, iconFile_})
        if (!f.isEmpty())
            QFile::remove(f);
}

int Installer::Run()
{
    Start();
    frmInstall* w = OpenMainWindow();
    if (!w)
        return 1;
    w->show();
    w->raise();
    w->activateWindow();
    while (!quit_)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    End();
    return 0;
}

int Main(const QString& programPath)
{
    Installer installer(programPath);
    return installer.Run();
}

} // namespace Install

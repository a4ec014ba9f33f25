// Start: the checks in their order, the new file made from the template under
// a temporary name, the loaders, and the new file's name given only when every
// table was converted.
#include "utilities/convert/Convert.h"

#include "utilities/convert/Conversion.h"
#include "utilities/convert/ConvertLog.h"
#include "utilities/convert/Paths.h"
#include "utilities/convert/SourceReader.h"

#include "controls/button/styledButton.h"
#include "corvane/app/AppPaths.h"
#include "platform/dao/Maintenance.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/forms/PercentPanel.h"
#include "platform/dao/BookLock.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Runtime.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <sqlite3.h>

namespace convert {
namespace {

const QString kUnable = QStringLiteral("Unable to proceed...");

void RemoveDataFile(const QString& path)
{
    QFile::remove(path);
    dao::DropSideFiles(path);
}

// The name of a new file's working copies: "." + its name + six characters
// + ".converting".
QRegularExpression WorkingCopyNames(const QString& newFile)
{
    return QRegularExpression(QStringLiteral("^\\.") + QRegularExpression::escape(FileNameOf(newFile)) +
                              QStringLiteral("\\.[A-Za-z0-9]{6}\\.converting$"));
}

// Removes the working copies that conversions to `newFile` cut short (the
// program killed) left beside it, with their logs. A conversion holds its
// copy exclusively from before its first row until the copy has its name or
// is gone, so a copy whose lock can be taken belongs to no conversion under
// way. Only regular files of that name shape go, never a link.
void DropStaleWorkingCopies(const QString& newFile)
{
    const QDir dir(FolderOf(QFileInfo(newFile).absoluteFilePath()));
    const QRegularExpression names = WorkingCopyNames(newFile);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString copy = dir.filePath(name);
        if (!names.match(name).hasMatch() || !rt::IsRegularFileItself(copy))
            continue;
        try {
            const dao::BookLock held = dao::BookLock::Take(copy, dao::BookLock::Mode::Exclusive);
            if (held.Held())
                RemoveDataFile(copy);
        } catch (const dao::Error&) {
            // A conversion under way has it.
        }
    }
    // The logs of a copy that is gone belong to no file.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        for (const QString& side : {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
            if (name.endsWith(side) && names.match(name.chopped(side.size())).hasMatch() &&
                !QFileInfo::exists(dir.filePath(name.chopped(side.size()))) &&
                rt::IsRegularFileItself(dir.filePath(name)))
                QFile::remove(dir.filePath(name));
        }
    }
}

// The template copied to a fresh temporary name in the new file's folder;
// empty with `error` and `number` set when that fails.
QString CopyTemplate(const QString& templ, const QString& newFile, QString* error, int* number)
{
    QFile source(templ);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = source.errorString();
        *number = int(source.error());
        return QString();
    }
    QTemporaryFile target(FolderOf(QFileInfo(newFile).absoluteFilePath()) + QStringLiteral("/.")
                          + FileNameOf(newFile) + QStringLiteral(".XXXXXX.converting"));
    target.setAutoRemove(false);
    if (!target.open()) {
        *error = target.errorString();
        *number = int(target.error());
        return QString();
    }
    const QByteArray bytes = source.readAll();
    if (target.write(bytes) != bytes.size() || !target.flush()) {
        *error = target.errorString();
        *number = int(target.error());
        target.close();
        QFile::remove(target.fileName());
        return QString();
    }
    target.close();
    // The new book is the user's like any file they save, not private to this run.
    AppPaths::GiveUserPermissions(target.fileName());
    return target.fileName();
}

} // namespace

void Convert::cmdStart_Click()
{
    using forms::MsgBox;
    QLineEdit* oldBox = txtFilePath(0);
    QLineEdit* newBox = txtFilePath(1);
    const QString oldPath = oldBox->text().trimmed();
    outcome_ = Outcome::None; // a Start refused below tells no earlier run's outcome

    // 1 to 4: the old file.
    if (oldPath.isEmpty()) {
        MsgBox(QStringLiteral("You must choose a valid path to an Corvane v4 file before continuing.\n\nPlease try again."),
               forms::vbOKOnly | forms::vbInformation, kUnable);
        forms::RestoreFocus(oldBox);
        return;
    }
    if (!FileExists(oldPath)) {
        MsgBox(QStringLiteral("Unable to verify the existence of your version 4 file...\n") + oldPath
                   + QStringLiteral("\n\nPlease try again."),
               forms::vbOKOnly | forms::vbExclamation, QStringLiteral("File not found!"));
        forms::RestoreFocus(oldBox);
        return;
    }
    // A file another program holds, or one that is no data file, is named as such
    // rather than reported as a file without accounts.
    try {
        OpenSource(oldPath);
    } catch (const dao::Error& e) {
        MsgBox(QStringLiteral("The version 4 file cannot be opened:\n") + oldPath + QStringLiteral("\n\nError #")
                   + QString::number(e.Number()) + QStringLiteral(" - ") + e.Description()
                   + QStringLiteral("\n\nClose it in any other program, or choose a Corvane version 4 file."),
               forms::vbOKOnly | forms::vbExclamation, kUnable);
        forms::RestoreFocus(oldBox);
        return;
    }
    lblNbrAccts(1)->setText(AccountCountText(oldPath)); // the count of the file named now
    if (rt::Val(lblNbrAccts(1)->text()) < 1) {
        MsgBox(QStringLiteral("There are no 'master' Accounts in this file that can be converted.\n\nSelect the 'File | "
                              "New file...' menu option in the main program and use the filename you prefer for a "
                              "new, blank file."),
               forms::vbOKOnly | forms::vbInformation, kUnable);
        forms::RestoreFocus(oldBox);
        return;
    }
    int columns = 0;
    try {
        columns = int(OpenSource(oldPath)->Columns(QStringLiteral("LNCUST")).size());
    } catch (const dao::Error& e) {
        // The conversion itself reports an unreadable file; the version check is only skipped.
        qWarning("Convert: the account table's columns could not be read: %s", e.what());
    }
    if (columns > 25) {
        const int answer = MsgBox(QStringLiteral("The selected v4 file - ") + oldPath
                                      + QStringLiteral(" - appears to be a version 5 data file.\n\nRunning the file "
                                                       "conversion procedure on a v5 file will result in a loss of data "
                                                       "stored in the new v5 fields...\nDo you want to continue with "
                                                       "this procedure?"),
                                  // Enter keeps the version 5 file out: Yes loses its data.
                                  forms::vbYesNo | forms::vbQuestion | forms::vbDefaultButton2,
                                  QStringLiteral("CAUTION!"));
        if (answer != forms::vbYes) {
            oldBox->clear();
            forms::RestoreFocus(oldBox);
            return;
        }
    }

    // 5 to 9: the new file's name.
    OldFile = oldPath;
    QString newPath = newBox->text().trimmed();
    if (newPath.isEmpty()) {
        MsgBox(QStringLiteral("You must enter a valid path and filename for your new v5 .MDB file before continuing."
                              "\n\nPlease try again."),
               forms::vbOKOnly | forms::vbInformation, kUnable);
        forms::RestoreFocus(newBox);
        return;
    }
    if (!EndsInMdb(newPath)) {
        const int answer = MsgBox(QStringLiteral("The new filename - ") + newPath
                                      + QStringLiteral(" - MUST use the '.mdb' extension.\n\nDo you want me to change "
                                                       "the extension and continue with the new file creation?"),
                                  forms::vbYesNo | forms::vbQuestion, QStringLiteral("Invalid File Extension"));
        if (answer != forms::vbYes) {
            forms::RestoreFocus(newBox);
            return;
        }
        newPath = FixExtension(newPath);
        newBox->setText(newPath);
    }
    if (RefuseReserved(newPath, QStringLiteral("Please enter or select a different 'path' if you want to use the "
                                               "same filename for the new data file."))) {
        newBox->clear();
        NewFile.clear();
        forms::RestoreFocus(newBox);
        return;
    }
    if (FileExists(newPath)) {
        bool failed = false;
        if (!AskDeleteExisting(newPath, &failed)) {
            if (!failed)
                newBox->clear();
            forms::RestoreFocus(newBox);
            return;
        }
    }

    // 10: the template, under a temporary name until the conversion succeeds.
    // What conversions to this name cut short left goes first.
    NewFile = newPath;
    DropStaleWorkingCopies(NewFile);
    QString error;
    int number = 0;
    const QString working = CopyTemplate(AppPath + QStringLiteral("/Blank5.cvn"), NewFile, &error, &number);
    if (working.isEmpty()) {
        MsgBox(QStringLiteral("Unable to create the new file:\n") + NewFile + QStringLiteral("\n\nError #")
                   + QString::number(number) + QStringLiteral(" - ") + error
                   + QStringLiteral("\n\nInvestigate error and try again. (Note: The file named 'Blank5.cvn' must be "
                                    "present in your Corvane folder and the folder selected for your new file must NOT "
                                    "be marked as 'Read Only.')"),
               forms::vbOKOnly | forms::vbCritical, QStringLiteral("Error creating file..."));
        NewFile.clear();
        newBox->clear();
        forms::RestoreFocus(newBox);
        return;
    }

    // The log: a conversion without its log is not started.
    LogPath = AppPaths::WritableDir(AppPath) + QStringLiteral("CONVERT.LOG");
    ConvertLog log(LogPath);
    QString logProblem;
    if (!log.Reset(&logProblem)) {
        RemoveDataFile(working);
        MsgBox(QStringLiteral("Unable to create the conversion log:\n") + logProblem, forms::vbOKOnly | forms::vbCritical,
               QStringLiteral("Error creating file..."));
        LogPath.clear();
        NewFile.clear();
        forms::RestoreFocus(newBox);
        return;
    }

    // 11: the conversion.
    Label1->setAlignment(Qt::AlignCenter);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setText(QStringLiteral("\n\nConversion in process\n\n<><><><><><>\n\nDO NOT INTERRUPT!"));
    cmdStart->setEnabled(false);
    cmdCancel->setEnabled(false);
    Label1->repaint();

    PostYear = 0;
    log.Write(QStringLiteral("*** Procedure Started ") + ConvertLog::Stamp(rt::Now()) + QStringLiteral(" ***"));
    log.Write(QStringLiteral("Title: Corvane v5 File Conversion Utility"));
    log.Write(QStringLiteral("Source file: ") + OldFile);
    log.Write(QStringLiteral("Target file: ") + NewFile);

    bool ok = false;
    QString why;
    {
        forms::WaitCursor wait;
        try {
            const auto source = OpenSource(OldFile);
            dao::Database target = dao::Database::Open(working, {true, false});
            ConversionHooks hooks;
            hooks.status = [this](const QString& text) { ShowStatus(text); };
            hooks.gauge = [this](int percent, const QString& caption) {
                if (percent == vseGaugeStat->FloodPercent() && caption == vseGaugeStat->Caption())
                    return; // nothing new to draw for this row
                vseGaugeStat->setFloodPercent(percent);
                vseGaugeStat->setCaption(caption);
                vseGaugeStat->Refresh();
            };
            Conversion conversion(*source, OldFile, target, log, chkCnvtMemo->isChecked(), std::move(hooks));
            ok = conversion.Run();
            PostYear = conversion.PostYear();
            // Everything into the main file before it takes its name.
            sqlite3_wal_checkpoint_v2(target.Handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
            target.Close();
        } catch (const dao::Error& e) {
            ok = false;
            why = QStringLiteral("Error #%1 - %2").arg(e.Number()).arg(e.Description());
            log.Write(QStringLiteral("... ") + why);
            log.Write(QStringLiteral("... Conversion process aborted!"));
        }
    }
    if (ok) {
        dao::DropSideFiles(working);
        // Logs left beside the name by a book that had it before belong to no file now.
        dao::DropSideFiles(NewFile);
        // Only where nothing stands: a file or a link that appeared meanwhile stays as it is.
        if (!rt::RenameWithoutReplacing(working, NewFile, &why)) {
            ok = false;
            log.Write(QStringLiteral("... The new file could not take its name: ") + why);
        }
    }
    if (!ok)
        RemoveDataFile(working);
    else
        log.Write(QStringLiteral("*** Procedure Finished ") + ConvertLog::Stamp(rt::Now()) + QStringLiteral(" ***"));
    Finish(ok, why);
}

void Convert::Finish(bool ok, const QString& why)
{
    outcome_ = ok ? Outcome::Complete : Outcome::Stopped;
    raise();
    activateWindow();
    vseGaugeStat->setFloodPercent(0);
    vseGaugeStat->setCaption(QString());
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont plain = Label1->font();
    plain.setBold(false);
    Label1->setFont(plain);
    if (ok) {
        ShowStatus(QStringLiteral("Complete!"));
        txtFilePath(0)->clear();
        txtFilePath(1)->clear();
        lblNbrAccts(1)->setText(QStringLiteral("n/a)"));
        Label5->setText(QStringLiteral("Conversion Complete!"));
        Label1->setText(QStringLiteral("The file has been converted to the new version 5 format/structure.")
                        + (chkCnvtMemo->isChecked()
                               ? QStringLiteral("  (A 'conversion memo' for each converted account has been entered in "
                                                "the new 'Notes' table.)")
                               : QStringLiteral("  ('Conversion memos' were NOT stored since that option was turned "
                                                "off.)"))
                        + QStringLiteral("\n\nPlease refer to the 'Reference | What's New' topic in the Corvane Help "
                                         "file for information on new features and file structure."));
    } else {
        // A stopped conversion leaves no new file behind that could pass for a complete one.
        ShowStatus(QStringLiteral("Conversion stopped."));
        Label5->setText(QStringLiteral("Conversion Stopped!"));
        Label1->setText(QStringLiteral("The conversion was stopped before every table was converted, so the new file ")
                        + NewFile + QStringLiteral(" was not created: the partly converted copy has been removed.")
                        + (why.isEmpty() ? QString() : QStringLiteral("\n") + why)
                        + QStringLiteral("\n\nThe reason is recorded in ") + LogPath + QLatin1Char('.'));
        NewFile.clear();
    }
    cmdStart->setEnabled(false);
    cmdCancel->setCaption(QStringLiteral("E&xit"));
    cmdCancel->setEnabled(true);
    cmdCancel->setFocus(Qt::OtherFocusReason);
}

} // namespace convert

// Choosing the two files: typed paths, the browse buttons and the file dialog,
// with the refusals a new file's name meets.
#include "utilities/convert/Convert.h"

#include "utilities/convert/Paths.h"

#include "platform/dao/BookLock.h"
#include "platform/dao/Error.h"
#include "platform/dao/Maintenance.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Files.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

namespace convert {
namespace {

const QString kReservedTitle = QStringLiteral("Reserved file name...");
// "All Files" lets other extensions be picked too, which is why OpenFile tests the name itself.
const QString kFilter = QStringLiteral("Corvane files (*.mdb);;All Files (*)");

QString SampleText()
{
    return QStringLiteral("You are NOT allowed to overwrite the 'Sample.mdb' file ... \n\nPlease choose another name "
                          "for your new file.");
}

QString SameFileText(const QString& tail)
{
    return QStringLiteral("You cannot overwrite the old version 4 file with the new version 5 file...\n\n") + tail;
}

// "/home/books/" gives "/home/books", while "/" stays whole.
QString WithoutTrailingSlash(QString dir)
{
    while (dir.length() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}

} // namespace

// True means refused, with the user already told why; the caller only has to ask for another name.
// Nothing is deleted or changed here, so it must run before AskDeleteExisting.
bool Convert::RefuseReserved(const QString& path, const QString& sameFileTail)
{
    // A name that is still free cannot overwrite the sample, so only an existing file is compared.
    if (FileExists(path) && IsSampleFile(AppPath, path)) {
        forms::MsgBox(SampleText(), forms::vbOKOnly | forms::vbCritical, kReservedTitle);
        return true;
    }
    // Compared as files: no spelling of the old file's path (a link, "./", "..")
    // can make it the new file and have it deleted.
    if (!OldFile.isEmpty() && SameFile(path, OldFile)) {
        forms::MsgBox(SameFileText(sameFileTail), forms::vbOKOnly | forms::vbCritical, kReservedTitle);
        return true;
    }
    // Any other link at the name is refused before anything is asked about
    // it: the new book would be written through it, or the link taken for a file.
    QString why;
    if (!rt::RegularFileTarget(path, &why)) {
        forms::MsgBox(why, forms::vbOKOnly | forms::vbExclamation, QStringLiteral("Unable to proceed..."));
        return true;
    }
    return false;
}

// False has two meanings, told apart by `failed`: the user said No, or the file could not be
// removed. Callers treat them differently: after No they want another name, after a failure the
// same name may work later.
bool Convert::AskDeleteExisting(const QString& path, bool* failed)
{
    *failed = false;
    const int answer = forms::MsgBox(QStringLiteral("The file '") + path
                                         + QStringLiteral("' already exists...\n\nDo you want to delete the existing "
                                                          "file of the same name?"),
                                     forms::vbYesNo | forms::vbQuestion, QStringLiteral("File Already Exists"));
    if (answer != forms::vbYes)
        return false;
    // A book that a program has open (through our layer or the engine alone)
    // is not taken from under it; one that goes takes its log with it, which
    // the new file must never take.
    dao::BookLock held;
    // `held` is declared outside the try so that it lives until the function returns, through the
    // removal and the dropping of the side files.
    try {
        // The file may have gone while the question was on screen; then there is nothing to
        // reserve.
        if (QFileInfo(path).isFile())
            held = dao::ReserveForReplacement(path);
    } catch (const dao::Error& e) {
        *failed = true;
        forms::MsgBox(e.Number() == dao::errFileInUse
                          ? QStringLiteral("The file '") + path +
                                QStringLiteral("' is open in Corvane or in another program.\n\nClose it there and "
                                               "try again.")
                          : e.Description(),
                      forms::vbOKOnly, QStringLiteral("Unable to delete existing file..."));
        return false;
    }
    QFile f(path);
    // A failed remove counts only if the file is still there. If something else deleted it first,
    // the aim is reached.
    if (!f.remove() && QFileInfo::exists(path)) {
        *failed = true;
        forms::MsgBox(f.errorString() + QStringLiteral(": ") + QString::number(int(f.error()))
                          + QStringLiteral("\n\nPlease investigate and try again."),
                      forms::vbOKOnly, QStringLiteral("Unable to delete existing file..."));
        return false;
    }
    // Comes after the removal, so a delete that fails leaves the book together with its side
    // files.
    dao::DropSideFiles(path);
    return true;
}

void Convert::txtFilePath_LostFocus(int Index)
{
    QLineEdit* box = txtFilePath(Index);
    // Trimmed, but never lower-cased: letter case is part of a path here.
    const QString path = box->text().trimmed();
    if (path != box->text())
        box->setText(path);
    if (Index == 0) {
        if (path.isEmpty()) {
            lblNbrAccts(1)->setText(QStringLiteral("n/a)"));
            return;
        }
        // Only a path that exists becomes OldFile, the file RefuseReserved compares new names
        // with. For any other path AccountCountText gives "0)".
        if (FileExists(path)) {
            OldFile = path;
            OldFolder = FolderOf(path);
        }
        lblNbrAccts(1)->setText(AccountCountText(path));
        return;
    }
    // With NewFile set nothing more is asked. A name from cmdBrowse_Click has had the same
    // refusals and the same delete question inside OpenFile.
    if (!NewFile.isEmpty() || path.isEmpty())
        return;
    if (RefuseReserved(path, QStringLiteral("Please select a different 'path' if you want to use the same "
                                            "filename for the new data file."))) {
        box->clear();
        forms::RestoreFocus(box);
        return;
    }
    if (FileExists(path)) {
        bool failed = false;
        if (!AskDeleteExisting(path, &failed)) {
            // After a failed delete the path stays in the box, so the user can close the other
            // program and go on with the same name. After No the box is emptied for a new one.
            if (!failed)
                box->clear();
            forms::RestoreFocus(box);
            return;
        }
    }
    // Reached only when the name was not refused and no file is left under it.
    NewFile = path;
}

void Convert::cmdBrowse_Click(int Index)
{
    if (Index == 0) {
        // A copy, because OpenFile changes its argument; OldFolder takes the result only once a
        // file has been accepted.
        QString start = OldFolder;
        const QString path = OpenFile(start, QStringLiteral("old"));
        if (path == QStringLiteral("CANCEL") || path.isEmpty()) {
            // An empty folder makes the next dialog start in the program folder.
            OldFolder.clear();
            return;
        }
        // OpenFile does not test that an old file exists, and it may have completed the name:
        // "Books" comes back as "Books.mdb", which need not be there.
        if (!FileExists(path)) {
            forms::MsgBox(QStringLiteral("Unable to verify the existence of your version 4 file...\n") + path
                              + QStringLiteral("\n\nPlease try again."),
                          forms::vbOKOnly | forms::vbExclamation, QStringLiteral("File not found!"));
            lblNbrAccts(1)->setText(QStringLiteral("n/a)"));
            return;
        }
        OldFile = path;
        OldFolder = start;
        txtFilePath(0)->setText(path);
        lblNbrAccts(1)->setText(AccountCountText(path));
        txtFilePath(1)->setFocus(Qt::TabFocusReason);
        return;
    }
    // The dialog starts in the data folder from the settings, else in "data" under the program,
    // else in the program folder itself.
    QString start = AppPath;
    if (QFileInfo(DataFolder).isDir())
        start = DataFolder;
    else if (QFileInfo(AppPath + QStringLiteral("/data")).isDir())
        start = AppPath + QStringLiteral("/data");
    const QString path = OpenFile(start, QStringLiteral("new"));
    if (path == QStringLiteral("CANCEL") || path.isEmpty()) {
        // The text in the box is left alone; with NewFile empty, txtFilePath_LostFocus checks it
        // again when the box is next left.
        NewFile.clear();
        return;
    }
    NewFile = path;
    txtFilePath(1)->setText(path);
    chkCnvtMemo->setFocus(Qt::TabFocusReason);
}

// The outer loop shows the dialog, the inner one tests and mends the chosen name. Inside, break
// goes back to the dialog, and another turn tests the mended name. `openpath` may be replaced by
// the program folder, and after an accepted old file it holds that file's folder.
QString Convert::OpenFile(QString& openpath, const QString& thistype)
{
    if (openpath.isEmpty())
        openpath = AppPath;
    if (!QFileInfo(openpath).isDir())
        openpath = AppPath; // a folder that has gone: start where the program is
    forms::WaitCursor wait;
    const bool old = thistype == QStringLiteral("old");

    QString proposed = QStringLiteral("*.mdb");
    // The new file is offered the old one's name: with OldFile "/old/Books.mdb" and the folder
    // "/data" the dialog proposes "/data/Books.mdb". Without an old file Corvane.mdb is proposed,
    // unless the folder already has one.
    if (!old) {
        if (!OldFile.isEmpty())
            proposed = FileNameOf(OldFile);
        else if (!QFileInfo::exists(openpath + QStringLiteral("/Corvane.mdb")))
            proposed = QStringLiteral("Corvane.mdb");
    }
    // "*.mdb" is a pattern and no file name, so then the dialog gets only the folder.
    const QString start = proposed.startsWith(QLatin1Char('*')) ? openpath : openpath + QLatin1Char('/') + proposed;

    for (;;) {
        QString candidate = old ? forms::GetOpenFileName(QStringLiteral("Choose an OLD version 4 File"), start, kFilter)
                                : forms::GetSaveFileName(QStringLiteral("Create a NEW version 5 File"), start, kFilter);
        if (candidate.isEmpty())
            return QStringLiteral("CANCEL");
        if (!old) {
            const QString name = FileNameOf(candidate);
            // "Books" and "Books." both become "Books.mdb". "My.Books." has two dots, so it is
            // left for the extension question below.
            if (!name.contains(QLatin1Char('.')))
                candidate += QStringLiteral(".mdb");
            else if (name.endsWith(QLatin1Char('.')) && name.count(QLatin1Char('.')) == 1)
                candidate += QStringLiteral("mdb");
        }
        for (;;) {
            const QString name = FileNameOf(candidate);
            if (EndsInMdb(candidate)) {
                if (old) {
                    openpath = WithoutTrailingSlash(FolderOf(candidate));
                    return candidate;
                }
                if (RefuseReserved(candidate, QStringLiteral("Please select a different 'path' if you want to use "
                                                             "the same filename for the new data file.")))
                    break;
                if (!FileExists(candidate))
                    return candidate;
                // Three ways on: a deleted file frees the name and it is returned, a failed delete
                // ends as "CANCEL", and No brings the dialog back.
                bool failed = false;
                if (AskDeleteExisting(candidate, &failed))
                    return candidate;
                if (failed)
                    return QStringLiteral("CANCEL");
                break;
            }
            if (name.contains(QLatin1Char('.'))) {
                // An old file must already have the extension, as another name would be another
                // file. A new one does not exist yet, so its name can be changed.
                if (old) {
                    forms::MsgBox(QStringLiteral("The old v4 filename you selected (") + name
                                      + QStringLiteral(") does NOT have an '.mdb' extension.\n\nPlease try again and "
                                                       "choose a Corvane file (with the .mdb extension)."),
                                  forms::vbOKOnly | forms::vbInformation, QStringLiteral("Invalid file type..."));
                    break;
                }
                const int answer
                    = forms::MsgBox(QStringLiteral("The new filename - ") + name
                                        + QStringLiteral(" - MUST use the '.mdb' extension.\n\nDo you want me to change "
                                                         "the extension and continue with the new file creation?"),
                                    forms::vbYesNo | forms::vbQuestion, QStringLiteral("Invalid File Extension"));
                if (answer != forms::vbYes)
                    break;
                candidate = FixExtension(candidate);
                // The changed name goes round again, since it may now be a reserved one or that of
                // an existing file.
                continue;
            }
            // A name without a dot, such as "Books", is completed and tested again. A new file's
            // name got this before the loop.
            candidate += QStringLiteral(".mdb");
        }
    }
}

} // namespace convert

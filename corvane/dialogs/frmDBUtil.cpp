/*
 * Implements a modal picker that hands its caller one file path for compacting or repairing. The
 * caller's action word, held in a hidden label, is read when the window is first shown and sets
 * the captions, the help text and the explanation. Browse only puts a path in the read-only box;
 * Start checks that path and, if it names the open data file, asks before it goes on. The answer
 * travels back in the form's Tag, which holds CANCEL until Start replaces it with a path. No file
 * is closed, compacted or repaired here.
 */
#include "corvane/dialogs/frmDBUtil.h"

#include "controls/button/styledButton.h"
#include "corvane/app/AppState.h"
#include "corvane/dialogs/DataFileMaint.h"
#include "corvane/dialogs/DialogLook.h"
#include "corvane/records/OpenBook.h"
#include "corvane/settings/Prefs.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/forms/FixedBorder.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;
using namespace CrvnBas;

namespace {

// Two spellings of one file: the same file on disk, or the same clean path.
bool SameFile(const QString& a, const QString& b)
{
    // An empty path matches nothing, not even another empty one, so with no data file open
    // IsOpenDataFile is false for whatever path it gets.
    if (a.isEmpty() || b.isEmpty())
        return false;
    // canonicalFilePath resolves links but is empty for a file that does not exist. It decides
    // only when both files exist; otherwise the absolute paths are compared as text.
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

frmDBUtil::frmDBUtil(QWidget* owner) : QDialog(owner)
{
    setObjectName(u"frmDBUtil"_s);
    DialogLook::SetUpWindow(this, DialogLook::FormFont(u"MS Sans Serif"_s, 8.25), 8385, 3555);
    forms::FixedBorder(this);

    lblAction = new QLabel(this);
    lblAction->setObjectName(u"lblAction"_s);
    lblAction->hide();

    lblHeader = new QLabel(this);
    lblHeader->setObjectName(u"lblHeader"_s);
    forms::SetTwipsGeometry(lblHeader, 120, 195, 4980, 315);
    lblHeader->setFont(DialogLook::FormFont(u"MS Sans Serif"_s, 12, true));
    lblHeader->setAlignment(Qt::AlignCenter);

    txtExplain = DataFileMaint::NewExplainBox(this, 645, 2190, this);

    lblFile = new QLabel(u"Data file:"_s, this);
    lblFile->setObjectName(u"lblFile"_s);
    forms::SetTwipsGeometry(lblFile, 5445, 195, 2775, 255);
    lblFile->setFont(DialogLook::FormFont(u"MS Sans Serif"_s, 8.25, true));

    File1 = new QLineEdit(this);
    File1->setObjectName(u"File1"_s);
    forms::SetTwipsGeometry(File1, 5445, 480, 2775, 315);
    File1->setReadOnly(true);

    cmdBrowse = DialogLook::NewButton(this, "cmdBrowse", u"&Browse..."_s);
    forms::SetTwipsGeometry(cmdBrowse, 5445, 900, 2775, 330);
    cmdBrowse->setToolTip(u"Choose the data file to process"_s);
    forms::Events(cmdBrowse)->OnClick([this] { cmdBrowse_Click(); });

    cmdDBUtil[0] = DialogLook::NewButton(this, "cmdDBUtil_0", u"&Start procedure"_s);
    forms::SetTwipsGeometry(cmdDBUtil[0], 180, 3015, 1380, 330);
    cmdDBUtil[1] = DialogLook::NewButton(this, "cmdDBUtil_1", u"&Cancel"_s);
    forms::SetTwipsGeometry(cmdDBUtil[1], 3780, 3015, 1380, 330);
    for (int i = 0; i < 2; ++i)
        forms::Events(cmdDBUtil[i])->OnClick([this, i] { cmdDBUtil_Click(i); });
    // Set here so that closing the window in any way other than Start, Esc included, leaves CANCEL
    // for the caller to read.
    forms::SetTag(this, u"CANCEL"_s);
}

void frmDBUtil::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only the first show sets the form up, so lblAction must be filled before it. A later show
    // keeps the captions and the chosen file as they are.
    if (setUp_)
        return;
    setUp_ = true;
    for (styledButton* b : {cmdDBUtil[0], cmdDBUtil[1], cmdBrowse})
        b->Refresh();
    SetUpForm();
}

void frmDBUtil::SetUpForm()
{
    const QString action = lblAction->text();
    // Any other action word, a lower-case one included, only beeps and leaves the captions and
    // explanation unset; the folder and file are still filled in below.
    if (action == u"COMPACT"_s || action == u"REPAIR"_s) {
        const bool compact = action == u"COMPACT"_s;
        setWindowTitle(compact ? u"Compact a Corvane Data File"_s : u"Repair a Corvane Data File"_s);
        lblHeader->setText(compact ? u"Select a file to Compact  --->"_s : u"Select a file to Repair  --->"_s);
        cmdDBUtil[0]->setToolTip(compact ? u"Begin the 'Compact file' procedure"_s
                                         : u"Begin the 'Repair file' procedure"_s);
        txtExplain->setPlainText(DataFileMaint::ExplainText(compact, true));
    } else {
        forms::Beep();
    }
    QString folder = App.AppDir;
    if (!Book().DataFileName.isEmpty() && !App.DataDir.trimmed().isEmpty())
        folder = App.DataDir.trimmed();
    else if (!Prefs.DefDataDir.trimmed().isEmpty())
        folder = Prefs.DefDataDir.trimmed();
    startFolder_ = folder;
    // The book that is open is the one offered first, as the file list of
    // its folder offered it; Browse chooses another.
    if (File1->text().isEmpty() && !Book().DataFileName.isEmpty())
        File1->setText(Book().DataFileName);
}

bool frmDBUtil::IsOpenDataFile(const QString& path)
{
    return SameFile(path, Book().DataFileName);
}

void frmDBUtil::cmdBrowse_Click()
{
    // Browsing again starts from the file already chosen. An empty answer leaves File1 as it was.
    const QString start = File1->text().isEmpty() ? startFolder_ : File1->text();
    const QString path = forms::GetOpenFileName(u"Select a data file"_s, start,
                                                u"Corvane Files (*.mdb *.cvn);;All Files (*.*)"_s);
    if (!path.isEmpty())
        File1->setText(path);
    cmdDBUtil[0]->setFocus();
}

void frmDBUtil::cmdDBUtil_Click(int Index)
{
    if (Index == 1) {
        forms::SetTag(this, u"CANCEL"_s);
        reject();
        return;
    }
    if (Index != 0)
        return;
    const QString path = File1->text().trimmed();
    if (path.isEmpty()) {
        forms::MsgBox(u"You MUST select a file with 'Browse...' first."_s, forms::vbExclamation,
                      u"No filename selected!"_s);
        cmdBrowse->setFocus();
        return;
    }
    // The open file may be chosen, but only after the user agrees to have it closed. The closing
    // itself is left to the caller.
    if (IsOpenDataFile(path)) {
        const int answer =
            forms::MsgBox(u"The file you selected...\n"_s + path + u"\n...is currently in use by the program.\n\n"_s +
                              u"Select OK to close this file and continue with this operation."_s,
                          forms::vbExclamation | forms::vbOKCancel, u"File must be closed..."_s);
        if (answer != forms::vbOK) {
            cmdBrowse->setFocus();
            return;
        }
    }
    // The Tag is set before accept(), so the path is in place when the modal call returns.
    forms::SetTag(this, path);
    accept();
}

bool frmDBUtil::eventFilter(QObject* watched, QEvent* event)
{
    // A click in the explanation only sends the user on to the file.
    if (watched == txtExplain->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // textCursor() returns a copy, so clearing the selection takes effect only once the cursor
        // is set back.
        QTextCursor c = txtExplain->textCursor();
        c.clearSelection();
        txtExplain->setTextCursor(c);
        cmdBrowse->setFocus();
    }
    return QDialog::eventFilter(watched, event);
}

/*
 * Runs the backup tab, and the start and the closing of the window. Form_Load fills the paths and
 * lists; the ticks in the two lists, together with SettingsPath, decide what GetFileCount shows
 * and what AddFilesToZip collects. Go resolves the archive's name, settles the replace question
 * through ReplaceConfirmed and ConfirmedPath, and calls RunBackup, which copies the books, makes
 * the archive, tests it and renames it into place. While Loading is set, the list and tab handlers
 * do nothing, so code can change those controls without setting off counts or focus moves.
 */
#include "utilities/vaultry/frmBakup.h"

#include "corvane/app/AppPaths.h"
#include "corvane/settings/Inifiles.h"

#include "controls/button/styledButton.h"
#include "platform/dao/Error.h"
#include "platform/dao/Maintenance.h"
#include "platform/forms/Events.h"
#include "platform/forms/FixedBorder.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/help/Help.h"
#include "platform/profile/Profile.h"
#include "platform/runtime/Files.h"
#include "utilities/vaultry/BackupWork.h"
#include "utilities/vaultry/VaultryText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/statvfs.h>
#include <unistd.h>

using forms::MsgBox;
using namespace vaultry;

namespace {

// Keys of the properties through which eventFilter learns a control's help text and, for a name
// box, which tab's status line shows it.
const char* kHelpProperty = "vaultryHelp";
const char* kTabProperty = "vaultryTab";
const QString kUnableToProceed = QStringLiteral("Unable to proceed...");

QString HelpOf(const QObject* o)
{
    return o->property(kHelpProperty).toString();
}

QLabel* Caption(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

// Why the archive's folder takes no new file of `needed` bytes, in the
// system's words: it cannot be written to, or it has too little room; empty
// when neither holds.
QString FolderProblem(const QString& folder, qint64 needed)
{
    const QByteArray local = QFile::encodeName(folder);
    if (::access(local.constData(), W_OK) != 0)
        return QStringLiteral("the folder %1 cannot be written to (%2)")
            .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    struct statvfs fs {};
    // A `needed` of 0 leaves the room unchecked, and so does a failing statvfs: the folder is then
    // reported only when it cannot be written to.
    if (needed > 0 && ::statvfs(local.constData(), &fs) == 0) {
        // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 1000 blocks of
        // 4096 bytes are 4096000 bytes. Both are widened before the multiplication.
        const qint64 free = qint64(fs.f_bavail) * qint64(fs.f_frsize);
        if (free < needed)
            return QStringLiteral("the disk is full: %1 are free in %2, and about %3 are needed")
                .arg(dao::SizeText(free), folder, dao::SizeText(needed));
    }
    return {};
}

} // namespace

// Puts the same cause into the backup tab's status line and into a message. RunBackup uses it when
// the folder itself explains the failure, or when the working folder could not be made.
void frmBakup::SayArchiveNotWritten(const QString& archive, const QString& cause)
{
    SetStatus(0, QStringLiteral("Backup error: ") + archive + QStringLiteral(" cannot be written: ") + cause);
    MsgBox(QStringLiteral("The backup file ") + archive + QStringLiteral(" cannot be written: ") + cause +
               QStringLiteral(".\n\nNo backup was made."),
           forms::vbExclamation, kUnableToProceed);
}

frmBakup::frmBakup(const VaultrySetup& setup, QWidget* parent)
    : QWidget(parent), ProgramFolder(QDir::cleanPath(setup.programFolder)), RestoreRoot(setup.restoreRoot)
{
    setObjectName(QStringLiteral("frmBakup"));
    setWindowTitle(QStringLiteral("Corvane Backup/Restore Utility"));
    setWindowFlags(Qt::Dialog);
    // Form_Load empties this when the file is missing; from then on an empty SettingsPath means
    // that there is no settings file, and the methods below test for that.
    SettingsPath = setup.settingsFile;

    tabBakup = new QTabWidget(this);
    auto* backup = new QWidget;
    auto* restore = new QWidget;
    tabBakup->addTab(backup, QStringLiteral("Backup Data Files"));
    tabBakup->addTab(restore, QStringLiteral("Restore Data Files"));
    BuildBackupTab(backup);
    BuildRestoreTab(restore);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(tabBakup);
    // Connected last: adding the first page already changes the current tab, and that must not
    // reach TabChanged before both pages are built.
    connect(tabBakup, &QTabWidget::currentChanged, this, &frmBakup::TabChanged);

    // The window's given size, grown where the fonts need more room.
    const QSize given(forms::TwipsToPixels(7095), forms::TwipsToPixels(4965));
    // At 96 dots an inch, 15 twips to a pixel, the given size is 473 by 331 pixels. Width and
    // height are compared separately, so one may grow without the other.
    setFixedSize(given.expandedTo(sizeHint()));
    forms::FixedBorder(this, forms::TitleBar::WithClose);
}

frmBakup::~frmBakup() = default;

// Makes a button without a parent; on this tab the layout it is added to gives it one. `help`
// serves as the tool tip and, when the button gets the focus, as the text of the status line of
// `tab`. That label is looked up only at that moment, so buttons may be made before it exists.
styledButton* frmBakup::MakeButton(const QString& caption, const QString& help, int tab)
{
    auto* b = new styledButton;
    b->setButtonType(styledButton::GlossyRounded);
    b->setCaption(caption);
    b->setToolTip(QStringLiteral(" ") + help + QStringLiteral(" "));
    b->setProperty(kHelpProperty, help);
    connect(b, &styledButton::GotFocus, this, [this, help, tab] { SetStatus(tab, help); });
    return b;
}

void frmBakup::BuildBackupTab(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setVerticalSpacing(3);
    const QString dataFolder = QDir(ProgramFolder).filePath(QStringLiteral("Data"));
    // The same choice that ResolveArchivePath makes for a bare name, so the caption names the
    // folder such a name really goes to. A change to one rule has to be made in the other too.
    const QString defaultFolder = QFileInfo(dataFolder).isDir() ? dataFolder : ProgramFolder;
    grid->addWidget(Caption(QStringLiteral("Backup path/file name:  (browse to change path or filename; uses the ") +
                                defaultFolder + QStringLiteral(" folder by default)"),
                            page),
                    0, 0, 1, 3);
    txtBkupPath = new QLineEdit(page);
    txtBkupPath->setProperty(kHelpProperty,
                             QStringLiteral("Click the 'Browse' button to change the backup file's location or filename"));
    txtBkupPath->setProperty(kTabProperty, 0);
    txtBkupPath->installEventFilter(this);
    grid->addWidget(txtBkupPath, 1, 0, 1, 2);
    cmdBrowse[0] = MakeButton(QStringLiteral("&Browse..."),
                              QStringLiteral("Choose another location or filename for your backup file"), 0);
    grid->addWidget(cmdBrowse[0], 1, 2);

    grid->addWidget(Caption(QStringLiteral("Select the *.MDB files to include in backup:"), page), 2, 0);
    grid->addWidget(Caption(QStringLiteral("Additional files to include in this backup:"), page), 2, 1, 1, 2);
    lstDefaultFiles = new QListWidget(page);
    lstDefaultFiles->setSortingEnabled(true);
    lstDefaultFiles->setProperty(kHelpProperty, QStringLiteral("Use mouse or spacebar to mark the *.MDB files in "
                                                               "current path for backup"));
    lstAddlFiles = new QListWidget(page);
    lstAddlFiles->setSortingEnabled(true);
    lstAddlFiles->setProperty(kHelpProperty, QStringLiteral("Use mouse or spacebar to mark additional files to "
                                                            "include in this backup procedure"));
    // itemChanged also reports a changed check mark, which is how ticking a file by mouse or
    // spacebar brings the count up to date.
    for (QListWidget* l : {lstDefaultFiles, lstAddlFiles}) {
        l->installEventFilter(this);
        connect(l, &QListWidget::itemChanged, this, &frmBakup::ListItemChanged);
    }
    grid->addWidget(lstDefaultFiles, 3, 0);
    grid->addWidget(lstAddlFiles, 3, 1, 1, 2);

    auto* note = Caption(QStringLiteral("(Note: Check/uncheck the *.MDB files & Additional Files you want included in/"
                                        "excluded from this backup. Your Corvane.Ini file will AUTOMATICALLY be "
                                        "included with the backed up files!)"),
                         page);
    grid->addWidget(note, 4, 0, 1, 3);

    auto* countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(QStringLiteral("Number of files currently selected:"), page));
    txtNbrOfFiles[0] = new QLineEdit(page);
    txtNbrOfFiles[0]->setReadOnly(true);
    txtNbrOfFiles[0]->setMaximumWidth(40);
    txtNbrOfFiles[0]->setAlignment(Qt::AlignRight);
    // Filtered so that eventFilter can pass the focus on from this read-only box.
    txtNbrOfFiles[0]->installEventFilter(this);
    countRow->addWidget(txtNbrOfFiles[0]);
    countRow->addStretch();
    cmdBrowse[1] = MakeButton(QStringLiteral("Browse for &Additional Files..."),
                              QStringLiteral("Select additional files not included with the current *.MDB files "
                                             "(left listing)"),
                              0);
    countRow->addWidget(cmdBrowse[1]);
    grid->addLayout(countRow, 5, 0, 1, 3);

    auto* buttons = new QHBoxLayout;
    cmdBkup[1] = MakeButton(QStringLiteral("&Clear ALL selected files"),
                            QStringLiteral("Remove all currently selected files from the backup queue"), 0);
    cmdBkup[0] = MakeButton(QStringLiteral("&Go"), QStringLiteral("Backup the currently selected files"), 0);
    cmdBkup[2] = MakeButton(QStringLiteral("&Help"), QStringLiteral("View the Help topic pertaining to this form"), 0);
    cmdBkup[3] = MakeButton(QStringLiteral("E&xit"), QStringLiteral("Close and exit the Backup/Restore Utility"), 0);
    // Nothing is ticked yet; GetFileCount switches Go on once there is something to back up.
    cmdBkup[0]->setEnabled(false);
    // Shown in the order Clear, Go, Help, Exit, while the indexes remain the ones cmdBkup_Click
    // tells apart.
    for (int i : {1, 0, 2, 3})
        buttons->addWidget(cmdBkup[i]);
    grid->addLayout(buttons, 6, 0, 1, 3);
    auto* where = Caption(QStringLiteral("NOTE: All files backed up will be restored to the same full path they "
                                         "were backed up from!"),
                          page);
    grid->addWidget(where, 7, 0, 1, 3);
    lblStatus[0] = new QLabel(QStringLiteral("Select files to back up and click 'Go' to start"), page);
    lblStatus[0]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    grid->addWidget(lblStatus[0], 8, 0, 1, 3);
    grid->setRowStretch(3, 1);

    // The index is captured by value, since the handlers run long after the loop variable is gone.
    for (int i = 0; i < 2; ++i)
        forms::Events(cmdBrowse[i])->OnClick([this, i] { cmdBrowse_Click(i); });
    for (int i = 0; i < 4; ++i)
        forms::Events(cmdBkup[i])->OnClick([this, i] { cmdBkup_Click(i); });
}

void frmBakup::SetStatus(int tab, const QString& text)
{
    lblStatus[tab]->setText(text);
    // Draws the label at once instead of at the next turn of the event loop, so that messages set
    // in the middle of a running backup can be seen.
    lblStatus[tab]->repaint();
}

// Watches the name boxes, the file lists and the count box. Only Return, Enter and Escape in a
// name box are swallowed; other events still reach the control they were meant for after the work
// here is done.
bool frmBakup::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    const bool nameBox = watched == txtBkupPath || watched == ZipFName;
    if (event->type() == QEvent::FocusIn) {
        if (watched == txtNbrOfFiles[0]) {
            focusNextChild();
            return false;
        }
        if (auto* list = qobject_cast<QListWidget*>(watched)) {
            // An empty list has nothing to tick, so the focus moves on to the next control.
            if (list->count() == 0)
                focusNextChild();
            else
                SetStatus(0, HelpOf(list));
        } else if (nameBox) {
            // Kept for Escape, which puts it back. One field serves both name boxes because only
            // one of them can have the focus.
            TextAtFocus = box->text();
            SetStatus(watched->property(kTabProperty).toInt(), HelpOf(box));
            // Queued, because the box handles the focus event, and a mouse click that caused it,
            // only after this filter returns, and that could undo a selection made now.
            QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
        }
    } else if (event->type() == QEvent::FocusOut && nameBox) {
        // setText also clears the box's undo history and moves the cursor, so it is called only
        // when there are blanks to cut off.
        if (box->text() != box->text().trimmed())
            box->setText(box->text().trimmed());
    } else if (event->type() == QEvent::KeyPress && nameBox) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        if (key == Qt::Key_Escape) {
            box->setText(TextAtFocus);
            box->selectAll();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Prepares the form, then shows it. The order matters: the settings file is checked before
// LoadDefaults reads from it, the lists are filled before GetFileCount, and Loading is dropped
// only when the tabs have settled. The message about a missing settings file comes last, over a
// window that is already visible.
void frmBakup::Form_Load()
{
    Loading = true;
    forms::SetTag(this, QStringLiteral("START"));
    // SettingsPath may be emptied just below, and the message at the end still has to name the
    // file that was looked for.
    const QString settingsLookedFor = SettingsPath;
    if (!FileExists(SettingsPath)) {
        SettingsPath.clear();
        lstDefaultFiles->clear();
        lstDefaultFiles->setEnabled(false);
    }
    const bool hasData = QFileInfo(QDir(ProgramFolder).filePath(QStringLiteral("Data"))).isDir();
    txtBkupPath->setText(QDir(ProgramFolder).filePath(hasData ? QStringLiteral("Data/CVN5Bkup.zip")
                                                              : QStringLiteral("CVN5Bkup.zip")));
    lstAddlFiles->clear();
    LoadDefaults();
    GetFileCount();

    ZipFName->clear();
    QString last;
    if (!SettingsPath.isEmpty())
        last = profile::ReadString(SettingsPath, QStringLiteral("System"), QStringLiteral("LstBkup")).trimmed();
    // The last archive is offered for restoring only while it is still there, readable and not
    // empty; otherwise the restore tab starts with its first button off.
    if (!last.isEmpty() && HasZipExtension(last) && FileExists(last)) {
        tabBakup->setCurrentIndex(1);
        ZipFName->setText(last);
        ShowLastBackupLine(last);
    } else {
        cmdRstor[0]->setEnabled(false);
    }

    // A backup cut short leaves a copy of every book it had taken beside its
    // archive; those beside the archives this program knows go now, not
    // with the next backup to the same archive.
    QStringList folders{QFileInfo(txtBkupPath->text()).absolutePath()};
    // Most often both archives share a folder, which then needs tidying only once: /d/a.zip and
    // /d/b.zip give the one entry /d.
    if (!last.isEmpty() && !folders.contains(QFileInfo(last).absolutePath()))
        folders << QFileInfo(last).absolutePath();
    // A working folder that a running backup holds is left alone, so starting a second copy of the
    // program does not disturb the first.
    for (const QString& folder : folders)
        vaultry::BackupWork::DropLeftovers(folder);

    tabBakup->setCurrentIndex(0);
    // Set by hand, because TabChanged returned early for the changes made while Loading was set.
    CurrentTab = 0;
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    Loading = false;
    show();
    txtBkupPath->setFocus();
    // Lets the window be drawn before the buttons are refreshed and a message may open over it.
    QApplication::processEvents();
    for (styledButton* b : findChildren<styledButton*>())
        b->Refresh();

    if (SettingsPath.isEmpty()) {
        MsgBox(QStringLiteral("Unable to locate file:") + settingsLookedFor +
                   QStringLiteral("\n\nPlease use the 'Browse for Additional Files' button to manually select the "
                                  "files you want to back up, or Restore the missing file from a previous backup."),
               forms::vbInformation, QStringLiteral("Please note..."));
    }
}

// Adds the line below what the information box already holds and leaves an empty box empty.
// Form_Load and RunBackup therefore set ZipFName first. The date is the archive's time of last
// change, not today's.
void frmBakup::ShowLastBackupLine(const QString& archive)
{
    if (MsgOut->toPlainText().isEmpty())
        return;
    MsgOut->setPlainText(MsgOut->toPlainText() + LastBackupLine(QFileInfo(archive).lastModified().date()) +
                         QStringLiteral("\n"));
}

// Lists the "*.mdb" files of the folder that the settings file names under "ddir", each of them
// ticked. Without a settings file or without that entry the list stays as it is. The items hold
// bare names: FileInList and AddFilesToZip read "ddir" again to build the full paths, so the three
// have to use the same section and key.
void frmBakup::LoadDefaults()
{
    if (SettingsPath.isEmpty())
        return;
    const QString ddir = profile::ReadString(SettingsPath, QStringLiteral("DEFS"), QStringLiteral("ddir")).trimmed();
    if (ddir.isEmpty())
        return;
    const QStringList names =
        QDir(ddir).entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    // The earlier value is put back rather than false: Form_Load calls this with Loading already
    // set and needs it to stay set.
    const bool loading = Loading;
    Loading = true;
    for (const QString& n : names) {
        auto* item = new QListWidgetItem(n, lstDefaultFiles);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Checked);
    }
    Loading = loading;
    lstDefaultFiles->setEnabled(lstDefaultFiles->count() > 0);
    lstDefaultFiles->setCurrentRow(-1);
}

// Counts the ticks in both lists and sets the count box and the Go and Clear buttons from the
// result: three ticks with a settings file show 4, no tick shows 0 and turns both buttons off.
// AddFilesToZip reads the number back from the box, so this has to run after a change to the
// lists.
void frmBakup::GetFileCount()
{
    forms::WaitCursor wait;
    int ticked = 0;
    for (QListWidget* l : {lstDefaultFiles, lstAddlFiles})
        for (int i = 0; i < l->count(); ++i)
            ticked += l->item(i)->checkState() == Qt::Checked ? 1 : 0;
    const int n = FileCount(!SettingsPath.isEmpty(), ticked);
    txtNbrOfFiles[0]->setText(QString::number(n));
    cmdBkup[0]->setEnabled(n > 0);
    cmdBkup[1]->setEnabled(n > 0);
}

void frmBakup::ListItemChanged(QListWidgetItem*)
{
    // While Loading is set, code is changing many ticks in a row; the lists are then counted once
    // at the end instead of once for each item.
    if (!Loading)
        GetFileCount();
}

void frmBakup::TabChanged(int index)
{
    // The focus moves only when the user really changes tabs, not while the form sets itself up.
    if (Loading || index == CurrentTab)
        return;
    CurrentTab = index;
    (index == 0 ? txtBkupPath : ZipFName)->setFocus();
}

// Unticks the default files but removes the additional ones, which are listed only because the
// user picked them. It leaves Loading false whatever it was before, so it is not for use while the
// form is still loading. RunBackup calls it after a success.
void frmBakup::ClearAll()
{
    Loading = true;
    for (int i = 0; i < lstDefaultFiles->count(); ++i)
        lstDefaultFiles->item(i)->setCheckState(Qt::Unchecked);
    lstAddlFiles->clear();
    Loading = false;
    GetFileCount();
}

void frmBakup::cmdBrowse_Click(int Index)
{
    if (Index == 1) {
        FileOpen(QString(), 1);
        if (lstAddlFiles->count() > 0)
            lstAddlFiles->setCurrentRow(lstAddlFiles->count() - 1);
        return;
    }
    // Button 0 starts from the backup name, another index from the restore name. FileOpen itself
    // goes by the tab on show to decide which of the two it changes.
    FileOpen((Index == 0 ? txtBkupPath : ZipFName)->text().trimmed(), 0);
}

// Clear, Help and Exit return from the switch; Go, index 0, runs on through the checks. A failing
// check says why, puts the focus back into the path box and returns, so RunBackup gets only a
// resolved name ending in ".zip" that is no link and, if the file exists, that the user agreed to
// replace.
void frmBakup::cmdBkup_Click(int Index)
{
    switch (Index) {
    case 1: ClearAll(); return;
    case 2: {
        const QString why = help::ShowHelp(help::HelpFolder(), help::DisplayContext, 302);
        if (!why.isEmpty())
            MsgBox(why, forms::vbExclamation, QStringLiteral("Help"));
        return;
    }
    case 3: close(); return;
    default: break;
    }
    const QString text = txtBkupPath->text().trimmed();
    if (text.isEmpty()) {
        MsgBox(QStringLiteral("You must furnish a path & filename for the Backup file to be created."),
               forms::vbExclamation, kUnableToProceed);
        txtBkupPath->setFocus();
        return;
    }
    if (!HasZipExtension(text)) {
        MsgBox(QStringLiteral("The backup file's name must end with the '.zip' extension"), forms::vbExclamation,
               kUnableToProceed);
        txtBkupPath->setFocus();
        return;
    }
    // Resolved once: the file asked about is the file written.
    const QString archive = ResolveArchivePath(text, ProgramFolder);
    // A Yes given in the file dialog holds for that very path only: after agreeing to replace
    // a.zip, typing b.zip brings the question again if b.zip exists.
    const bool confirmed = ReplaceConfirmed && ConfirmedPath == archive;
    // A link at the name is refused before anything is asked about it.
    QString refused;
    if (!rt::RegularFileTarget(archive, &refused)) {
        SetStatus(0, QStringLiteral("Backup error: ") + refused);
        MsgBox(refused, forms::vbExclamation, kUnableToProceed);
        txtBkupPath->setFocus();
        return;
    }
    if (QFileInfo::exists(archive) && !confirmed) {
        const int answer = MsgBox(QStringLiteral("The backup file name you selected (") + archive +
                                      QStringLiteral(") already exists.\n\nDo you want to overwrite/replace this file?"),
                                  forms::vbQuestion | forms::vbYesNo, QStringLiteral("Replace file?"));
        if (answer != forms::vbYes) {
            txtBkupPath->setFocus();
            return;
        }
        ReplaceConfirmed = true;
        ConfirmedPath = archive;
    }
    RunBackup(archive);
    // The consent is used up by one run, whatever came of it, so the next Go asks again.
    ReplaceConfirmed = false;
    ConfirmedPath.clear();
}

// Tells where a file is already chosen: 0 in the default list, 1 in the additional list, 2 as the
// settings file, -1 nowhere. Only ticked items count, so an unticked default file can still be
// added by hand. Both sides are compared as clean absolute paths, which makes /d/x/../a.mdb and
// /d/a.mdb the same file.
int frmBakup::FileInList(const QString& path) const
{
    const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!SettingsPath.isEmpty()) {
        const QString ddir =
            profile::ReadString(SettingsPath, QStringLiteral("DEFS"), QStringLiteral("ddir")).trimmed();
        for (int i = 0; i < lstDefaultFiles->count(); ++i) {
            const QListWidgetItem* it = lstDefaultFiles->item(i);
            if (it->checkState() == Qt::Checked &&
                QDir::cleanPath(QDir(ddir).absoluteFilePath(it->text().trimmed())) == p)
                return 0;
        }
    }
    for (int i = 0; i < lstAddlFiles->count(); ++i) {
        const QListWidgetItem* it = lstAddlFiles->item(i);
        if (it->checkState() == Qt::Checked && QDir::cleanPath(it->text()) == p)
            return 1;
    }
    if (!SettingsPath.isEmpty() && QDir::cleanPath(QFileInfo(SettingsPath).absoluteFilePath()) == p)
        return 2;
    return -1;
}

// Asks for a file until one is accepted or the dialog is cancelled. Kind 1 adds a file to the
// additional list and ends after one choice, taken or not. Kind 0 picks an archive: to open on the
// restore tab, to write on the backup tab. A refused name, or a No to replacing, empties
// `initial`, so the next round starts in the Data folder.
void frmBakup::FileOpen(const QString& name, int kind)
{
    QString initial = name.trimmed();
    const QString folder = QDir(ProgramFolder).filePath(QStringLiteral("Data"));
    const bool restoreTab = tabBakup->currentIndex() == 1;
    for (;;) {
        const QString start = initial.isEmpty() ? folder : initial;
        QString chosen;
        if (kind == 1) {
            chosen = forms::GetOpenFileName(QStringLiteral("Select Additional Files To Backup"), start,
                                            QStringLiteral("All Files (*.*) (*)"));
        } else if (restoreTab) {
            chosen = forms::GetOpenFileName(QStringLiteral("Restore File - Path and Filename"), start,
                                            QStringLiteral("Zip Files (*.zip);;All Files (*)"));
        } else {
            // The replace question below is the one asked: the dialog asks none of its own.
            chosen = forms::GetSaveFileName(QStringLiteral("Backup File - Path and Filename"), start,
                                            QStringLiteral("Zip Files (*.zip);;All Files (*)"), false);
        }
        // An empty name means that the dialog was cancelled.
        if (chosen.isEmpty()) {
            repaint();
            return;
        }
        if (kind == 1) {
            switch (FileInList(chosen)) {
            case -1: {
                // Stored clean and absolute, the form in which FileInList compares it and
                // AddFilesToZip hands it on.
                auto* item = new QListWidgetItem(QDir::cleanPath(QFileInfo(chosen).absoluteFilePath()));
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
                item->setCheckState(Qt::Checked);
                lstAddlFiles->addItem(item); // itemChanged counts again
                // The tick was set before the item belonged to a list, so the new file is counted
                // by this call.
                GetFileCount();
                break;
            }
            case 2:
                MsgBox(QStringLiteral("The file 'Corvane.ini' will AUTOMATICALLY be included in all Corvane "
                                      "backups...\n\nIt will not be included more than once in the backup list."),
                       forms::vbInformation, QStringLiteral("For your information..."));
                break;
            default: {
                // Only 0 and 1 arrive here, and they differ just in the wording of the message.
                const bool data = FileInList(chosen) == 0;
                MsgBox(QStringLiteral("The file '") + chosen + QStringLiteral("' has already been selected ") +
                           (data ? QStringLiteral("in your 'default' data files list...")
                                 : QStringLiteral("for backup...")) +
                           QStringLiteral("\n\nIt will not be included more than once in the backup list."),
                       forms::vbInformation, QStringLiteral("For your information..."));
            }
            }
            return;
        }
        const QString fixed = FixArchiveName(chosen);
        // FixArchiveName has completed a name without an extension, so what fails here carries
        // another one, such as "books.tar".
        if (!HasZipExtension(fixed)) {
            const QString file = QFileInfo(fixed).fileName();
            MsgBox(restoreTab ? QStringLiteral("The Restore file name - ") + file +
                                    QStringLiteral(" - MUST end with the '.zip' extension.")
                              : QStringLiteral("The Backup file name - ") + file +
                                    QStringLiteral(" - MUST use the '.zip' extension."),
                   forms::vbExclamation, QStringLiteral("Invalid File Extension"));
            initial.clear();
            continue;
        }
        if (restoreTab) {
            // The same archive chosen again is listed again, as a new name is.
            if (ZipFName->text() == fixed)
                ZipFName_Change();
            else
                ZipFName->setText(fixed);
            return;
        }
        // Resolved the way Go does it, so that ConfirmedPath, if set below, equals the path Go
        // compares it with.
        const QString archive = ResolveArchivePath(fixed, ProgramFolder);
        // A link picked here is refused as at Go, before anything is asked about it.
        QString refused;
        if (!rt::RegularFileTarget(archive, &refused)) {
            MsgBox(refused, forms::vbExclamation, kUnableToProceed);
            initial.clear();
            continue;
        }
        txtBkupPath->setText(fixed);
        if (!QFileInfo::exists(archive))
            return;
        const int answer = MsgBox(QStringLiteral("The file name you selected (") + archive +
                                      QStringLiteral(") already exists.\n\nDo you want to overwrite/replace this file?"),
                                  forms::vbQuestion | forms::vbYesNo, QStringLiteral("Replace file?"));
        if (answer == forms::vbYes) {
            // The old archive stays until the new one is complete and checked.
            ReplaceConfirmed = true;
            ConfirmedPath = archive;
            return;
        }
        initial.clear();
    }
}

// Collects the full paths of the ticked files and puts nothing into an archive itself. The default
// files come first, then the additional ones, and the settings file last, but only when there is
// another file: two default files, one additional file and the settings file give four paths. An
// empty result makes RunBackup stop.
QStringList frmBakup::AddFilesToZip()
{
    if (txtNbrOfFiles[0]->text().toInt() <= 0) {
        MsgBox(QStringLiteral("There are no files currently selected for backup."), forms::vbExclamation,
               kUnableToProceed);
        return {};
    }
    QStringList files;
    if (!SettingsPath.isEmpty()) {
        const QString ddir =
            profile::ReadString(SettingsPath, QStringLiteral("DEFS"), QStringLiteral("ddir")).trimmed();
        for (int i = 0; i < lstDefaultFiles->count(); ++i)
            if (lstDefaultFiles->item(i)->checkState() == Qt::Checked)
                files << QDir(ddir).filePath(lstDefaultFiles->item(i)->text().trimmed());
    }
    for (int i = 0; i < lstAddlFiles->count(); ++i)
        if (lstAddlFiles->item(i)->checkState() == Qt::Checked)
            files << lstAddlFiles->item(i)->text();
    if (!files.isEmpty() && !SettingsPath.isEmpty())
        files << SettingsPath;
    return files;
}

// Makes the backup in steps that leave the old archive untouched until the last: gather the files,
// write the new archive in the working folder, test it, then rename it over the old one. `archive`
// has to be absolute already. Early returns set the status line themselves; later outcomes are
// collected in `status` and shown at the end.
void frmBakup::RunBackup(const QString& archive)
{
    QString status;
    // goZip outlives a single run, so files added earlier must not slip into this archive.
    goZip.Clear();
    // Only a regular file (or a new one) is replaced by the archive: never a
    // link, whatever it leads to.
    QString refused;
    if (!rt::RegularFileTarget(archive, &refused)) {
        SetStatus(0, QStringLiteral("Backup error: ") + refused);
        MsgBox(refused, forms::vbExclamation, kUnableToProceed);
        return;
    }
    // A book goes in as the engine's copy of it, with every committed change
    // (also those still in its log, while Corvane works in it): never as the
    // bytes of a file that is being written. The copies and the new archive
    // are made in a folder of this backup's own beside the archive, which
    // goes when the backup ends; one that a backup cut short left goes with
    // the next backup to the same archive.
    const QString folder = QFileInfo(archive).absolutePath();
    // Its destructor removes the working folder, so the early returns below need no tidying of
    // their own.
    vaultry::BackupWork work(archive);
    if (!work.IsValid()) {
        // Nothing is known yet about the size, so only the right to write is checked; if that is
        // there, the system's own reason is shown.
        const QString cause = FolderProblem(folder, 0);
        SayArchiveNotWritten(archive, cause.isEmpty() ? work.ErrorString() : cause);
        return;
    }
    int copied = 0;
    for (const QString& f : AddFilesToZip()) {
        if (!dao::IsDataFile(f)) {
            goZip.AddFile(f);
            continue;
        }
        // Copies are numbered 1, 2, 3, so books of the same name from different folders do not
        // collide. The new archive shares the folder but ends in ".zip", so no number can meet its
        // name.
        const QString copy = work.FilePath(QString::number(++copied));
        try {
            dao::CopyDataFile(f, copy);
        } catch (const dao::Error& e) {
            goZip.Clear();
            // The copies made so far go before a message opens, so they do not fill the disk while
            // it waits for an answer.
            work.Remove();
            // The room needed is judged by the book and its log together: 10 MB and 2 MB ask for
            // 12 MB. A "-wal" file that does not exist has size 0.
            const QString cause =
                FolderProblem(folder, QFileInfo(f).size() + QFileInfo(f + QStringLiteral("-wal")).size());
            if (!cause.isEmpty()) {
                SayArchiveNotWritten(archive, cause);
                return;
            }
            SetStatus(0, QStringLiteral("Backup error: ") + f + QStringLiteral(" could not be copied (") +
                             e.Description() + QStringLiteral(")"));
            MsgBox(QStringLiteral("The data file ") + f + QStringLiteral(" could not be copied for the backup:\n") +
                       e.Description() + QStringLiteral("\n\nNo backup was made."),
                   forms::vbExclamation, kUnableToProceed);
            return;
        }
        goZip.AddFile(f, copy);
    }
    if (goZip.FileCount() < 1) {
        SetStatus(0, QStringLiteral("Please add files BEFORE selecting 'Go'..."));
        return;
    }
    {
        forms::WaitCursor wait;
        // SetStatus repaints at once, so the progress can be seen while this method is still at
        // work.
        goZip.processing = [this](const QString& f) { SetStatus(0, QStringLiteral("Processing: ") + f); };
        goZip.finished = [this](const QString& f) { SetStatus(0, QStringLiteral("Finished Backup: ") + f); };

        // Written apart from the old backup, checked, and only then put in its place.
        const QString made = work.NewArchive();
        QString why;
        int r = goZip.Make(made, &why);
        // The archive is the user's like any file they save, not private to this run.
        if (r == zipfile::Ok)
            AppPaths::GiveUserPermissions(made);
        qint64 total = 0; // what the archive may need at most: its files uncompressed
        for (const QString& f : goZip.Files())
            total += QFileInfo(f).size();
        // Asked only after a failure: a full or write-protected folder tells the user more than
        // the result code's text, which is used when the folder shows no problem.
        const QString cause = r == zipfile::Ok ? QString() : FolderProblem(folder, total);
        if (!cause.isEmpty()) {
            // `status` stays empty here, so the end of the method does not write over the line set
            // by this call.
            SayArchiveNotWritten(archive, cause);
        } else if (r != zipfile::Ok) {
            status = QStringLiteral("Backup error: ") + ZipErrorText(r) + (why.isEmpty() ? QString() : QStringLiteral(" (") + why + QStringLiteral(")"));
        } else {
            // These fields still hold the results of an earlier run; without emptying them the
            // success message could show another archive's figures.
            BackupSummary.clear();
            MessageText.clear();
            EntryCount = 0;
            ListingText.clear();
            if (ZipFName->text() != LastArchive)
                MsgOut->clear();
            LastArchive = archive;
            // Tests the new file while it still lies in the working folder. If the test fails, the
            // old archive has not been touched, and the new one goes with the folder.
            const int test = RunUnzip(zipfile::Mode::Test, made, true);
            if (test != zipfile::Ok) {
                status = QStringLiteral("Backup unverified: the new archive failed its test and was not kept; ") +
                         (QFileInfo::exists(archive) ? QStringLiteral("the previous backup is unchanged.")
                                                     : QStringLiteral("no backup was made."));
            } else if (!rt::RegularFileTarget(archive, &refused)) {
                // Planted while the archive was being made: the rename would replace it, but the user named a file.
                status = QStringLiteral("Backup error: ") + refused;
                MsgBox(refused, forms::vbExclamation, kUnableToProceed);
            } else if (std::rename(QFile::encodeName(made).constData(), QFile::encodeName(archive).constData()) != 0) {
                status = QStringLiteral("Backup error: ") + ZipErrorText(zipfile::TempFileError);
            } else {
                // Must come after the rename, which has just moved the new archive out of this
                // folder; earlier it would delete the archive with the copies. As the folder lies
                // beside the archive, the rename stays on one file system and replaces the old
                // file in one step.
                work.Remove(); // the copies go before anything is asked
                status = QStringLiteral("Successfully created: ") + archive;
                SetStatus(0, status);
                // With nothing ticked any more, Go is off, so a second click does not repeat the
                // backup.
                ClearAll();
                ReplaceConfirmed = false;
                ConfirmedPath.clear();
                MsgBox(QStringLiteral("Backup file '") + archive + QStringLiteral("' has been sucessfully created.\n") +
                           QString(40, QLatin1Char('-')) + QStringLiteral("\n") + BackupSummary,
                       forms::vbInformation, QStringLiteral("Operation successful!"));
                // Form_Load reads this entry at the next start to offer the archive for restoring.
                // Without a settings file nothing is remembered.
                if (!SettingsPath.isEmpty())
                    WriteIniKey(QStringLiteral("System"), QStringLiteral("LstBkup"), archive, SettingsPath);
                tabBakup->setCurrentIndex(1);
                // Setting a text that is already there sends no change signal; emptying the box
                // first makes the new archive count as a change even under its old name.
                ZipFName->clear();
                ZipFName->setText(archive);
                ShowLastBackupLine(archive);
                tabBakup->setCurrentIndex(0);
                // Comes last, because the tab changes before it move the focus to the name boxes.
                cmdBkup[3]->setFocus();
            }
        }
    }
    goZip.Clear();
    // An empty status means that the line already shows its message.
    if (!status.isEmpty())
        SetStatus(0, status);
}

bool frmBakup::WriteIniKey(const QString& section, const QString& key, const QString& value, const QString& file)
{
    // The main program's settings writer, with its "DATA NOT SAVED" message.
    return INIFILES::WriteIniKey(section, key, value, file) != 0;
}

// The Exit button arrives here too, through close(). During a restore the request only sets the
// cancel flag, and the window has to be closed again once the restore has ended.
void frmBakup::closeEvent(QCloseEvent* event)
{
    if (restoring_) {
        // A running restore is cancelled; the window stays until it has stopped.
        cancelRequested_ = true;
        event->ignore();
        return;
    }
    goZip.Clear();
    QWidget::closeEvent(event);
}

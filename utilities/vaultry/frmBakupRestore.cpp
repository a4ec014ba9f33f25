// The restore tab: listing an archive, restoring it, and the reader's callbacks.
#include "utilities/vaultry/frmBakup.h"

#include "controls/button/styledButton.h"
#include "platform/dao/Database.h"
#include "platform/dao/Error.h"
#include "platform/dao/Maintenance.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/help/Help.h"
#include "platform/profile/Profile.h"
#include "utilities/vaultry/VaultryText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QRegularExpression>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>

using forms::MsgBox;
using namespace vaultry;

namespace {
const QString kNl = QStringLiteral("\n");

// A data file's log or its index belongs to the one file beside it: one
// taken from an archive would be replayed into whatever book has the name.
// A folder of such a name (its own entry, or made for an entry inside it)
// keeps the engine from making the log beside the book, which is then
// refused: no part of an entry's path may bear such a name.
QString NeverRestored(const zipfile::Entry& e)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const QStringList parts = e.name.split(separators, Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (!dao::IsSideFileName(parts[i]))
            continue;
        if (i < parts.size() - 1)
            return QStringLiteral("lies in a folder named like a data file's log");
        return e.directory ? QStringLiteral("is a folder named like a data file's log")
                           : QStringLiteral("is a data file's log");
    }
    return QString();
}

} // namespace

void frmBakup::BuildRestoreTab(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setVerticalSpacing(3);
    grid->addWidget(new QLabel(QStringLiteral("Complete path of the Corvane backup file to be restored:"), page), 0, 0, 1, 2);
    ZipFName = new QLineEdit(page);
    ZipFName->setProperty("vaultryHelp", QStringLiteral("Click the 'Browse' button to select an existing backup file's "
                                                        "location/filename"));
    ZipFName->setProperty("vaultryTab", 1);
    ZipFName->installEventFilter(this);
    grid->addWidget(ZipFName, 1, 0);
    cmdBrowse[2] = MakeButton(QStringLiteral("&Browse..."), QStringLiteral("Choose an existing Backup file to restore"), 1);
    grid->addWidget(cmdBrowse[2], 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Backup File Information:"), page), 2, 0, 1, 2);
    MsgOut = new QPlainTextEdit(page);
    MsgOut->setReadOnly(true);
    MsgOut->setLineWrapMode(QPlainTextEdit::NoWrap);
    MsgOut->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MsgOut->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSizeF(8.25);
    MsgOut->setFont(mono);
    grid->addWidget(MsgOut, 3, 0, 1, 2);
    auto* note = new QLabel(QStringLiteral("All files shown above will be restored to their ORIGINAL path when you click "
                                           "the 'Go' button.  (You will be prompted for 'Overwrite' permission if a "
                                           "file of the same name exists.)"),
                            page);
    note->setWordWrap(true);
    grid->addWidget(note, 4, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    cmdRstor[0] = MakeButton(QStringLiteral("&Go"), QStringLiteral("Restore the file(s) from the currently selected .Zip file"), 1);
    cmdRstor[1] = MakeButton(QStringLiteral("&Help"), QStringLiteral("View the Help topic pertaining to this form"), 1);
    cmdRstor[2] = MakeButton(QStringLiteral("E&xit"), QStringLiteral("Close and exit the Backup/Restore Utility"), 1);
    cmdRstor[0]->setEnabled(false);
    buttons->addStretch();
    for (styledButton* b : cmdRstor)
        buttons->addWidget(b);
    grid->addLayout(buttons, 5, 0, 1, 2);
    lblStatus[1] = new QLabel(QStringLiteral("Select files to restore and click 'Go' to start"), page);
    lblStatus[1]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    grid->addWidget(lblStatus[1], 6, 0, 1, 2);
    grid->setRowStretch(3, 1);

    forms::Events(cmdBrowse[2])->OnClick([this] { cmdBrowse_Click(2); });
    for (int i = 0; i < 3; ++i)
        forms::Events(cmdRstor[i])->OnClick([this, i] { cmdRstor_Click(i); });
    connect(ZipFName, &QLineEdit::textChanged, this,
            forms::Guarded(QStringLiteral("ZipFName_Change"), [this] { ZipFName_Change(); }));
}

void frmBakup::ZipFName_Change()
{
    const QString text = ZipFName->text();
    if (!HasZipExtension(text)) {
        MsgOut->clear();
        EntryCount = 0;
        cmdRstor[0]->setEnabled(false);
        return;
    }
    if (text != text.trimmed()) {
        ZipFName->setText(text.trimmed()); // runs this step again
        return;
    }
    if (FileExists(text)) {
        forms::WaitCursor wait;
        ListOrRestoreZip(false);
        cmdRstor[0]->setEnabled(true);
        return;
    }
    MsgOut->setPlainText(QStringLiteral("*** Unable to locate the file: ") + text);
    forms::Beep();
    EntryCount = 0;
    cmdRstor[0]->setEnabled(false);
    ZipFName->setFocus();
    ZipFName->selectAll();
}

void frmBakup::cmdRstor_Click(int Index)
{
    if (restoring_) {
        // While a restore runs, Go is its Cancel button.
        if (Index == 0)
            cancelRequested_ = true;
        return;
    }
    if (Index == 1) {
        const QString why = help::ShowHelp(help::HelpFolder(), help::DisplayContext, 302);
        if (!why.isEmpty())
            MsgBox(why, forms::vbExclamation, QStringLiteral("Help"));
        return;
    }
    if (Index == 2) {
        close();
        return;
    }
    const QString name = ZipFName->text().trimmed();
    if (name.isEmpty()) {
        MsgBox(QStringLiteral("You must furnish a valid Corvane backup file name before clicking 'Go'\n"),
               forms::vbExclamation, QStringLiteral("Missing backup file name..."));
        ZipFName->setFocus();
        cmdRstor[0]->setEnabled(false);
        return;
    }
    if (!HasZipExtension(name)) {
        MsgBox(QStringLiteral("A Corvane backup filename MUST contain the '.ZIP' extension to be processed.\n"),
               forms::vbExclamation, QStringLiteral("Invalid backup file name..."));
        ZipFName->setFocus();
        return;
    }
    if (!name.contains(QLatin1Char('/'))) {
        MsgBox(QStringLiteral("You must furnish a FULL path and filename for the backup file to be processed. "
                              "(e.g.: ") +
                   QDir(ProgramFolder).filePath(QStringLiteral("Data/CVN5Bkup.zip")) + QStringLiteral(")\n"),
               forms::vbExclamation, QStringLiteral("Missing file path..."));
        ZipFName->setFocus();
        return;
    }
    if (MsgOut->toPlainText().isEmpty()) {
        ZipFName_Change();
        MsgBox(QStringLiteral("Please review this backup file's information and then click 'Go' if you still want "
                              "to proceed with the Restore.\n"),
               forms::vbExclamation, QStringLiteral("Review file info..."));
        ZipFName->setFocus();
        return;
    }
    if (!RefuseOpenBooks() || !AskAboutOutsideFiles()) {
        ZipFName->setFocus();
        return;
    }
    ListOrRestoreZip(true);
    if (RestoredCount < 0)
        RestoredCount = 0;
    // A failed run has said so in its own message; this one is titled by
    // the count. A file left because it was opened meanwhile is no complete
    // restore.
    const bool refused = !refusedInUse_.isEmpty();
    const QString title = refused             ? QStringLiteral("Restore incomplete...")
                          : RestoredCount > 0 ? QStringLiteral("Restore complete!")
                                              : QStringLiteral("Results of Restore procedure...");
    QString text = QStringLiteral("Number of files restored:  %1\n\n").arg(RestoredCount);
    if (refused)
        text += QStringLiteral("Not restored, because they are open in Corvane or in another program:\n") +
                refusedInUse_.join(kNl) + QStringLiteral("\n\n");
    MsgBox(text + QStringLiteral("(See the 'Backup File Information' box for details)\n"),
           refused ? forms::vbExclamation : forms::vbInformation, title);
    cmdRstor[2]->setFocus();
}

void frmBakup::ListOrRestoreZip(bool extract)
{
    // A restore keeps the listing in view while it asks about the files it
    // meets; its results then take the listing's place.
    if (!extract)
        MsgOut->clear();
    boxText_.clear();
    RestoredCount = EntryCount;
    MessageText.clear();
    EntryCount = 0;
    // A listing shows only this archive's entries, also when it delivers none; a
    // restore shows the listing it was started from above its results.
    if (!extract)
        ListingText.clear();
    if (ZipFName->text() != LastArchive) {
        MsgOut->clear();
        MsgOut->repaint();
    }
    LastArchive = ZipFName->text();
    RunUnzip(extract ? zipfile::Mode::Extract : zipfile::Mode::List, LastArchive, false);
    if (extract)
        RestoredCount = lastTotals_.filesWritten; // only files really written count

    QString t = ListingText;
    if (!MessageText.isEmpty()) {
        if (!extract)
            t += kNl + QStringLiteral("Additional Information:") + kNl + MessageText;
        else
            t += kNl + QString(70, QLatin1Char('=')) + kNl + QStringLiteral("Restore results:") + kNl + MessageText;
    }
    if (extract && RestoredCount > 0)
        t += kNl + QStringLiteral("· Number Of Files Restored:  %1").arg(RestoredCount);
    MsgOut->setPlainText(boxText_ + t + kNl);
    if (extract)
        MsgOut->moveCursor(QTextCursor::End);
    MsgOut->repaint();
    // A restore lists nothing: Go waits until the archive is listed again.
    cmdRstor[0]->setEnabled(!extract && EntryCount > 0);
}

int frmBakup::RunUnzip(zipfile::Mode mode, const QString& archive, bool fromBackup)
{
    zipfile::Options o;
    o.archive = archive;
    o.mode = mode;
    o.root = RestoreRoot;
    o.askBeforeOverwrite = true;
    o.overwriteAlways = false;
    zipfile::Callbacks cb;
    cb.print = [this](const QString& s) { UnzipPrintCb(s); };
    if (mode != zipfile::Mode::Extract)
        cb.listed = [this](const zipfile::Entry& e) { UnzipListCb(e); };
    // A file to be replaced is kept from every other program until the run
    // has put the restored one in its place.
    std::vector<dao::BookLock> reserved;
    cb.replace = [this, &reserved](const QString& name) {
        SetStatus(1, QStringLiteral("Restoring: asking whether to overwrite ") + name);
        const zipfile::Replace answer = UnzipReplaceCb(name);
        if (answer != zipfile::Replace::Yes)
            return answer;
        try {
            reserved.push_back(dao::ReserveForReplacement(name));
            // Held so, no restore of it is under way elsewhere: what restores
            // of it cut short left beside it is stale.
            zipfile::DropStaleTemps(name);
            return answer;
        } catch (const dao::Error& e) {
            const QString why = e.Number() == dao::errFileInUse
                                    ? QStringLiteral("is open in Corvane or in another program")
                                    : QStringLiteral("has a log that could not be set aside");
            UnzipPrintCb(QStringLiteral("  error:  ") + name + QStringLiteral("  ") + why +
                         QStringLiteral("; it was not restored") + kNl);
            if (e.Number() == dao::errFileInUse)
                refusedInUse_ << name;
            return zipfile::Replace::No;
        }
    };
    cb.password = [this](const QString&, const QString&) { return UnzipPasswordCb(); };
    cb.never = [](const zipfile::Entry& e) { return NeverRestored(e); };
    if (mode == zipfile::Mode::Extract) {
        cb.admit = [this](const zipfile::Entry&, const QString& target) {
            if (!Admit(target))
                return false;
            // The side files of a book that is gone belong to no file: the
            // restored one must not take them. With no file to hold, a
            // restore of it cut short is told from one under way by nothing:
            // the copies restores of it left go too (one under way elsewhere
            // this very moment would say its file could not be written).
            if (!QFileInfo::exists(target)) {
                dao::DropSideFiles(target);
                zipfile::DropStaleTemps(target);
            }
            return true;
        };
        cb.progress = [this](const zipfile::Entry& e, qint64 done) { return RestoreProgress(e, done); };
        SetRestoring(true);
    }
    lastTotals_ = {};
    refusedInUse_.clear();
    const int r = zipfile::Run(o, cb, &lastTotals_);
    reserved.clear();
    const bool cancelled = mode == zipfile::Mode::Extract && cancelRequested_;
    if (mode == zipfile::Mode::Extract) {
        SetRestoring(false);
        SetStatus(1, QStringLiteral("Select files to restore and click 'Go' to start"));
    }
    const int tab = fromBackup ? 0 : 1;
    if (r != zipfile::Ok) {
        SetStatus(tab, cancelled ? QStringLiteral("Restore cancelled") : QStringLiteral("Error encountered!"));
        const QString line = QStringLiteral("Error #%1: ").arg(r) + ZipErrorText(r);
        // A hostile archive is told entry by entry: which, and why.
        const QString refused = lastTotals_.refused.isEmpty()
                                    ? QString()
                                    : QStringLiteral("\n\nRefused, and nothing written for them:\n") +
                                          lastTotals_.refused.join(kNl);
        MsgBox(line + refused, forms::vbExclamation,
               fromBackup ? QStringLiteral("Backup file test failed...") : QStringLiteral("Restore failed..."));
        if (!fromBackup) {
            boxText_ = QStringLiteral("Error encountered during Restore procedure...") + kNl + line + kNl;
            ZipFName->setFocus();
        } else {
            txtBkupPath->setFocus();
        }
        return r;
    }
    if (!fromBackup) {
        boxText_ += SummaryBlock(LastArchive, lastTotals_, mode == zipfile::Mode::List) + kNl;
    } else {
        BackupSummary = BackupSummaryText(lastTotals_);
    }
    return r;
}

void frmBakup::UnzipPrintCb(const QString& text)
{
    MessageText += PrintedText(text);
}

zipfile::Replace frmBakup::UnzipReplaceCb(const QString& name)
{
    const int answer = MsgBox(QStringLiteral("Overwrite ") + name.left(256) + QStringLiteral("?"),
                              forms::vbQuestion | forms::vbYesNoCancel, QStringLiteral("File Already Exists!"));
    return answer == forms::vbYes ? zipfile::Replace::Yes : answer == forms::vbNo ? zipfile::Replace::No : zipfile::Replace::Cancel;
}

std::optional<QString> frmBakup::UnzipPasswordCb()
{
    if (NoPassword)
        return std::nullopt;
    const QString answer = forms::InputBox(QStringLiteral("Please Enter The Password!"), windowTitle(), QString(), true);
    if (answer.isEmpty()) {
        NoPassword = true;
        return std::nullopt;
    }
    return answer;
}

void frmBakup::UnzipListCb(const zipfile::Entry& e)
{
    if (EntryCount == 0)
        ListingText = HeaderLine() + kNl;
    ListingText += ListingLine(RestorePath(e.name), e.size, e.modified) + kNl;
    ++EntryCount;
}

QString frmBakup::RestorePath(const QString& entryName) const
{
    // The archive keeps each path without its leading "/"; the user reads the
    // file it goes back to, as the backup list named it.
    return zipfile::IsSafeEntryName(entryName) ? zipfile::EntryTarget(RestoreRoot, entryName) : entryName;
}

QStringList frmBakup::TrustedFolders() const
{
    QStringList folders{ProgramFolder, UserDataFolder()};
    if (!SettingsPath.isEmpty()) {
        const QString ddir = profile::ReadString(SettingsPath, QStringLiteral("DEFS"), QStringLiteral("ddir")).trimmed();
        if (!ddir.isEmpty())
            folders << QDir(ProgramFolder).absoluteFilePath(ddir);
        for (int i = 1; i <= 4; ++i) {
            const QString recent =
                profile::ReadString(SettingsPath, QStringLiteral("Files"), QStringLiteral("recf%1").arg(i)).trimmed();
            if (!recent.isEmpty())
                folders << QFileInfo(QDir(ProgramFolder).absoluteFilePath(recent)).absolutePath();
        }
    }
    QStringList real;
    for (const QString& f : folders)
        real << RealPath(f);
    return real;
}

namespace {
// The path a target under the restore root stands for: the path it was backed
// up from.
QString StoredPath(const QString& target, const QString& root)
{
    const QString real = RealPath(target);
    if (root == QLatin1String("/") || !real.startsWith(root + QLatin1Char('/')))
        return real;
    return real.mid(root.size());
}
} // namespace

bool frmBakup::Admit(const QString& target) const
{
    const QString root = QFileInfo(RestoreRoot).canonicalFilePath();
    return InsideFolders(StoredPath(target, root), trusted_) || agreedOutside_.contains(target);
}

QList<zipfile::Entry> frmBakup::ListEntries() const
{
    QList<zipfile::Entry> entries;
    zipfile::Options o;
    o.archive = ZipFName->text();
    o.mode = zipfile::Mode::List;
    zipfile::Callbacks cb;
    cb.listed = [&entries](const zipfile::Entry& e) { entries << e; };
    zipfile::Run(o, cb); // a failure is reported by the restore itself
    return entries;
}

QStringList frmBakup::RestoreTargets() const
{
    const QString root = QFileInfo(RestoreRoot).canonicalFilePath();
    if (root.isEmpty())
        return {}; // the run reports the missing root
    QStringList targets;
    for (const zipfile::Entry& e : ListEntries()) {
        if (!zipfile::IsSafeEntryName(e.name) || e.symlink || !NeverRestored(e).isEmpty())
            continue; // refused by the restore anyway
        const QString target = zipfile::EntryTarget(root, e.name);
        if (!targets.contains(target))
            targets << target;
    }
    return targets;
}

bool frmBakup::RefuseOpenBooks()
{
    QStringList open;
    for (const QString& target : RestoreTargets())
        if (QFileInfo(target).isFile() && dao::IsDataFile(target) && dao::FileInUse(target))
            open << target;
    if (open.isEmpty())
        return true;
    const QString line = QStringLiteral("*** Nothing was restored: open in Corvane or in another program: ");
    MsgOut->setPlainText(MsgOut->toPlainText() + kNl + line + open.join(QStringLiteral(", ")) + kNl);
    MsgBox(
        QStringLiteral("These data files are open in Corvane or in another program:\n\n") + open.join(kNl) +
            QStringLiteral("\n\nNothing was restored. Close them there (in Corvane: File | Close) and click "
                           "'Go' again.\n"),
        forms::vbExclamation, QStringLiteral("Data files in use..."));
    return false;
}

bool frmBakup::AskAboutOutsideFiles()
{
    trusted_ = TrustedFolders();
    agreedOutside_.clear();
    const QString root = QFileInfo(RestoreRoot).canonicalFilePath();
    QStringList targets, shown;
    for (const QString& target : RestoreTargets()) {
        if (Admit(target))
            continue;
        targets << target;
        shown << StoredPath(target, root);
    }
    if (targets.isEmpty())
        return true;
    // Every such path is named, and the default keeps them all out: Enter
    // restores only the others, Escape restores nothing.
    const int answer =
        MsgBox(QStringLiteral("This backup holds files that go outside the Corvane program folder, the data folder and "
                              "the folders of your data files:\n\n") +
                   shown.join(kNl) +
                   QStringLiteral("\n\nDo you want to restore these files too?  (Yes: restore them with the "
                                  "others; No: restore only the others; Cancel: restore nothing.)"),
               forms::vbQuestion | forms::vbYesNoCancel | forms::vbDefaultButton2,
               QStringLiteral("Files outside Corvane's folders"));
    if (answer == forms::vbCancel)
        return false;
    if (answer == forms::vbYes)
        agreedOutside_ = QSet<QString>(targets.begin(), targets.end());
    return true;
}

bool frmBakup::RestoreProgress(const zipfile::Entry& e, qint64 done)
{
    // Shown a few times a second, which also lets the Cancel click through,
    // and always as a file starts and as it ends.
    if (done == 0 || done == e.size || !progressShown_.isValid() || progressShown_.elapsed() >= 100) {
        const qint64 percent = e.size > 0 ? done * 100 / e.size : 100;
        SetStatus(1, QStringLiteral("Restoring: %1  (%2 %)").arg(RestorePath(e.name)).arg(percent));
        QCoreApplication::processEvents();
        progressShown_.start();
    }
    return !cancelRequested_;
}

void frmBakup::SetRestoring(bool on)
{
    restoring_ = on;
    if (on)
        cancelRequested_ = false;
    progressShown_.invalidate();
    cmdRstor[0]->setCaption(on ? QStringLiteral("&Cancel") : QStringLiteral("&Go"));
    cmdRstor[0]->setEnabled(true);
    for (QWidget* w : {static_cast<QWidget*>(cmdRstor[1]), static_cast<QWidget*>(cmdRstor[2]),
                       static_cast<QWidget*>(cmdBrowse[2]), static_cast<QWidget*>(ZipFName),
                       static_cast<QWidget*>(tabBakup->tabBar())})
        w->setEnabled(!on);
}

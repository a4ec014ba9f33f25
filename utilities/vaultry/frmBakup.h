#pragma once
// frmBakup: the window of the backup utility, with a tab that writes chosen
// data files, other files and the settings file into a zip archive, and a tab
// that lists an archive and puts its files back where they were taken from.
//
// A new archive is written in a working folder of its own beside the chosen
// one (see BackupWork.h), read back in full, and only then renamed over the
// old backup, which is never deleted first; a link at the chosen name is
// refused, never written through. A restore writes only inside its root folder ("/", unless a
// caller chooses another), asks before it writes anywhere but the program
// folder, the user's data folder and the folders of the data files, shows its
// progress and can be cancelled.

#include "platform/zip/Zip.h"

#include <QElapsedTimer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <array>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QTabWidget;
class styledButton;

struct VaultrySetup {
    QString programFolder;  // the folder of the program
    QString settingsFile;   // where "Corvane.ini" is kept
    QString restoreRoot = QStringLiteral("/");
};

class frmBakup : public QWidget
{
    Q_OBJECT
public:
    explicit frmBakup(const VaultrySetup& setup, QWidget* parent = nullptr);
    ~frmBakup() override;

    // The start-up step: fills both tabs, shows the window and, without a
    // settings file, says so.
    void Form_Load();

    // ---- Controls (public so that tests can drive them as a user does) ----------
    QTabWidget* tabBakup = nullptr;
    std::array<QLabel*, 2> lblStatus{};
    // Backup tab
    QLineEdit* txtBkupPath = nullptr;
    std::array<styledButton*, 3> cmdBrowse{};
    QListWidget* lstDefaultFiles = nullptr;
    QListWidget* lstAddlFiles = nullptr;
    std::array<QLineEdit*, 1> txtNbrOfFiles{};
    std::array<styledButton*, 4> cmdBkup{};
    // Restore tab
    QLineEdit* ZipFName = nullptr;
    QPlainTextEdit* MsgOut = nullptr;
    std::array<styledButton*, 3> cmdRstor{};

    // ---- State ------------------------------------------------------------------
    QString ProgramFolder;
    QString SettingsPath;     // empty when the settings file was missing at start-up
    QString RestoreRoot;
    QString LastArchive;
    QString ListingText;
    QString MessageText;
    int EntryCount = 0;
    int RestoredCount = 0;
    QString BackupSummary;
    bool NoPassword = false;
    bool Loading = false;
    bool ReplaceConfirmed = false;
    QString ConfirmedPath;    // the archive the replace answer was given for
    QString TextAtFocus;
    int CurrentTab = 0;
    zipfile::Writer goZip;

    // ---- Procedures ---------------------------------------------------------------
    void LoadDefaults();
    void GetFileCount();
    void cmdBrowse_Click(int Index);
    void cmdBkup_Click(int Index);
    void cmdRstor_Click(int Index);
    void ZipFName_Change();
    // The file dialog: kind 0 an archive for the current tab, 1 additional files.
    void FileOpen(const QString& name, int kind);
    // 0 a ticked data file, 1 a ticked additional file, 2 the settings file, -1 not listed.
    int FileInList(const QString& path) const;
    // The files a backup writes, in order; empty (after a message) when none is chosen.
    QStringList AddFilesToZip();
    void RunBackup(const QString& archive);
    // Lists (extract false) or restores the archive named in ZipFName.
    void ListOrRestoreZip(bool extract);
    // One run of the archive reader; the result code. `fromBackup`: the check of a
    // new archive on the backup tab.
    int RunUnzip(zipfile::Mode mode, const QString& archive, bool fromBackup);
    bool WriteIniKey(const QString& section, const QString& key, const QString& value, const QString& file);
    // The folders a restore writes into without asking: the program folder,
    // the user's data folder, the data folder and the folders of the recent
    // data files (real paths).
    QStringList TrustedFolders() const;
    // Lists the archive's entries that go outside the trusted folders and asks
    // whether to restore them; false when the user cancels the restore.
    bool AskAboutOutsideFiles();
    // Refuses the whole restore, naming them, when data files it would
    // replace are open in Corvane or in another program; false then.
    bool RefuseOpenBooks();

    // The reader's callbacks.
    void UnzipPrintCb(const QString& text);
    zipfile::Replace UnzipReplaceCb(const QString& name);
    std::optional<QString> UnzipPasswordCb();
    void UnzipListCb(const zipfile::Entry& entry);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildBackupTab(QWidget* page);
    void BuildRestoreTab(QWidget* page);
    styledButton* MakeButton(const QString& caption, const QString& help, int tab);
    void SetStatus(int tab, const QString& text);
    void ShowLastBackupLine(const QString& archive);
    void TabChanged(int index);
    void ListItemChanged(QListWidgetItem* item);
    void ClearAll();
    // A backup that cannot be written where it goes: the status line and the
    // message name the archive and `cause`.
    void SayArchiveNotWritten(const QString& archive, const QString& cause);

    // The archive's entries, in archive order (a failure is left to the run).
    QList<zipfile::Entry> ListEntries() const;
    // Where each entry that a restore may write goes under the restore root:
    // safe names that are no link and no data file's log.
    QStringList RestoreTargets() const;
    // Whether an entry going to `target` is restored: inside the trusted
    // folders, or agreed to.
    bool Admit(const QString& target) const;
    // The absolute path an entry is restored to; a name that is never
    // restored (absolute, or leaving the root) as the archive stores it.
    QString RestorePath(const QString& entryName) const;
    // A restore's progress in the status panel; false once Cancel was clicked.
    bool RestoreProgress(const zipfile::Entry& entry, qint64 done);
    void SetRestoring(bool on);

    zipfile::Totals lastTotals_;
    QString boxText_; // what a run puts in the information box above its listing and results
    QStringList refusedInUse_; // files of the last restore left because they were open
    bool restoring_ = false;
    bool cancelRequested_ = false;
    QStringList trusted_;
    QSet<QString> agreedOutside_; // targets the user agreed to
    QElapsedTimer progressShown_;
};

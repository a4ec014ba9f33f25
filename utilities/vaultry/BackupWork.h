#pragma once
// The working folder of one backup, beside its archive: the copies of the
// books taken through the engine and the new archive until it has been
// checked and takes its name. A backup cut short (the program killed) leaves
// it behind; the next backup to the same archive removes it.

#include <QString>

namespace vaultry {

class BackupWork
{
public:
    // Removes what backups to `archive` cut short left beside it, then makes
    // this backup's folder ".<archive's name>.backup-XXXXXX" there, readable
    // by the user alone. Removed are their working folders that no backup
    // holds, and the partial archives and copy folders of the earlier shape
    // (".<name>.XXXXXX", ".<name>.XXXXXX.XXXXXX", ".vaultry-XXXXXX"), which
    // no backup makes any more: only folders and regular files of those
    // names, never a link of such a name nor what it leads to. The folder is
    // held (the system's advisory lock on it, which goes with the process)
    // for as long as this object lives, so no backup under way, in this
    // program or another, is taken for one cut short; the tidying and the
    // making happen while the archive's folder is held, so that no folder is
    // taken between its making and its lock.
    explicit BackupWork(const QString& archive);
    // Removes from `folder` the working folders of backups to any archive
    // there (".<name>.zip.backup-XXXXXX") that no backup holds: what backups
    // cut short (the program killed while copying a book) left, a full copy
    // of each book among it. The folder is held meanwhile as the making of a
    // working folder holds it, so one that a backup in another program has
    // just made and not yet taken is never among them. Nothing else goes:
    // no other name, no link of such a name, nothing a running backup holds.
    static void DropLeftovers(const QString& folder);

    // Removes the folder with whatever it still holds.
    ~BackupWork() { Remove(); }
    // The same, at once: the copies go as soon as the archive is made.
    void Remove();
    BackupWork(const BackupWork&) = delete;
    BackupWork& operator=(const BackupWork&) = delete;

    bool IsValid() const { return !folder_.isEmpty(); }
    // Why the folder could not be made, in the system's words.
    QString ErrorString() const { return error_; }
    QString Folder() const { return folder_; }
    // A name inside the folder.
    QString FilePath(const QString& name) const;
    // Where the new archive is written before it takes its name.
    QString NewArchive() const;

private:
    QString archive_;
    QString folder_;
    QString error_;
    int lock_ = -1;
};

} // namespace vaultry

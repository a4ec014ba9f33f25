#pragma once
// Compacting and repairing a data file in place, for every program that
// offers it (the main program's Tools menu and the stand-alone utility).
//
// Neither routine ever leaves the file's name without a good copy behind it:
//  - CompactInPlace writes the compacted copy to a new, uniquely named file
//    beside the data file, checks it, and renames it over the data file in one
//    step. After any failure the data file is as it was; after a failed
//    replacement the checked copy stays under its own name for the user.
//  - RepairInPlace leaves a sound file untouched and, for a damaged one, saves
//    its readable rows into a file that takes its name, keeping the damaged
//    original beside it (Database::Repair).
// Both need the file to themselves: a file that another connection has open
// (the main program, another utility, any other process) is refused with
// Outcome::InUse and nothing is done.
//
// The routines ask the user nothing; their results carry what the caller's
// messages need.

#include "platform/dao/BookLock.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace dao {

// A table that lost rows in a repair: `lost` rows are surely lost (met on a
// page or in an index and not saved), at most `lostUpTo` (-1 when no bound is
// known), and about `estimate` by what the pages that remain show; the number
// is exact when `lost` and `lostUpTo` are equal (then so is `estimate`).
struct TableLoss
{
    QString table;
    long saved = 0;
    long lost = 0;
    long lostUpTo = 0;
    long estimate = 0;
    bool exact() const { return lost == lostUpTo; }
    bool operator==(const TableLoss&) const = default;
};

// A file shorter than its header says: the pages it should have and those it has.
struct PageShortfall
{
    qint64 stated = 0; // 0 when the header's count is not current
    qint64 found = 0;
    bool cutShort() const { return stated > found; }
    qint64 missing() const { return cutShort() ? stated - found : 0; }
};

// Database::Repair with what it lost: rows are read from every page that can
// still be read, also below lost pages and in a cut file; when the file's own
// schema cannot be read, the schema of `schemaTemplate` (a data file of the
// same layout) is rebuilt instead. `losses` gets the tables that lost rows,
// `pages` how much of a cut file is missing, `unread` the tables that were
// damaged and of which no row could be saved, so that no count of their
// lost rows can be given (a table of one row on one unreadable page).
// Throws as Database::Repair does (3343 for a file that holds no database at
// all, 3049 when nothing of it can be saved). Checking whether the file is in
// use writes nothing. The damaged original keeps only a log that holds changes.
QStringList RepairFile(const QString& path, QString* keptDamagedCopy, QList<TableLoss>* losses,
                       const QString& schemaTemplate, PageShortfall* pages = nullptr, QStringList* unread = nullptr);

enum class MaintenanceOutcome {
    Done,        // compacted and replaced / repaired (or found sound)
    InUse,       // another connection has the file open: nothing done
    Failed,      // the engine refused (missing, not a database, disk full...): the file is untouched
    Changed,     // the file changed while it was compacted: the copy was dropped, the file untouched
    NotReplaced, // compacted, but the copy could not be renamed over the file: both kept
};

struct CompactResult
{
    MaintenanceOutcome outcome = MaintenanceOutcome::Failed;
    long errorNumber = 0;   // engine error number (3045 for InUse), 0 when done
    QString errorText;      // its description
    QString copyPath;       // NotReplaced: the compacted copy kept beside the file ("~<name>.<random>.compacted")
    qint64 bytesBefore = 0; // BookBytes before and after (0 when unknown)
    qint64 bytesAfter = 0;
    bool ok() const { return outcome == MaintenanceOutcome::Done; }
};

struct RepairResult
{
    MaintenanceOutcome outcome = MaintenanceOutcome::Failed;
    long errorNumber = 0;
    QString errorText;
    QStringList problems;    // what the check found; empty for a sound file
    QString keptDamagedCopy; // the damaged original, moved beside the file; empty for a sound file
    QList<TableLoss> losses; // the tables that lost rows; empty when every row was saved
    QStringList unread;      // damaged tables of which no row was saved: their loss is not known
    PageShortfall pages;     // how much of a cut file is missing
    bool ok() const { return outcome == MaintenanceOutcome::Done; }
    bool lostRows() const { return !losses.isEmpty() || !unread.isEmpty() || pages.cutShort(); }
};

// Compacts the data file at `path` (see above). The copy is named
// "~<file name>.<random>.tmp" in the file's folder; no fixed name is reused.
// Copies of that shape that compactions cut short left beside the file go
// first.
CompactResult CompactInPlace(const QString& path);

// Repairs the data file at `path` (see above). `schemaTemplate`: a data file
// of the same layout whose schema is rebuilt when the file's own cannot be
// read (empty: none).
RepairResult RepairInPlace(const QString& path, const QString& schemaTemplate = QString());

// What is wrong with the damaged data file at `path`, and where, as far as a
// look at its header and pages and the engine's full check can tell: a
// header without the engine's mark or with a page size its pages do not
// have, over pages that read as a data file's; a header that gives more
// pages than the file holds ("The file holds 30 pages
// where its header gives 60: ..."), the check's first findings (`lines` at
// most) in the engine's words, then "The damage lies in the table LNTRAN."
// for the trees they name. Also for a book the engine cannot open at all:
// its check then reads the pages the file has, past the header's count.
// Writes nothing and leaves no side file; empty when nothing is found.
QStringList DescribeDamage(const QString& path, int lines = 5);

// Whether the file at `path` holds a database of the engine (its header),
// whether or not it is sound.
bool IsDataFile(const QString& path);
// Writes into the new file `target` a copy of the data file at `path` that
// holds every change committed so far, also those still in its log. The copy
// is taken through the engine in one read, so programs working in the file
// may go on meanwhile and it never holds half a transaction; the file itself
// is not written. Throws as Database::Open does (3045 while the file is held
// exclusively), 3204 when `target` exists; a failed copy leaves no target.
void CopyDataFile(const QString& path, const QString& target);

// Readies the existing file at `path` to be replaced by another file (a
// restore, an install over it): throws 3045 while anyone has it open (through
// this layer or the engine), 3024 when it is missing. Otherwise the committed
// log of a data file is first copied into it, so that the file stays whole
// should the replacement fail; a log that cannot be copied (the file is
// damaged, or no data file) is set aside under a name of its own, nothing
// deleted. No side file is left beside it. Returns the file's exclusive
// lock: hold it until the new file has taken the name.
BookLock ReserveForReplacement(const QString& path);
// Removes the side files the engine keeps beside a data file ("-wal",
// "-shm", "-journal"), for a name whose file is gone or nobody has open: a
// file that takes a book's name must never take its log. Whatever has such a
// name goes, a link (the link itself, also one that leads nowhere) as well as
// a file. Every program that replaces a book (install, restore, compaction,
// repair, conversion) removes them through this. True when none is left.
bool DropSideFiles(const QString& path);

// Whether a file's name is that of a side file the engine keeps beside a
// data file (it ends in "-wal", "-shm" or "-journal", in any case): a log or
// its index, which belongs to the one file beside it and is never copied in
// from elsewhere.
bool IsSideFileName(const QString& name);
// The side-file names beside the data file at `path` that something has now
// (a file, or a link, also one that leads nowhere).
QStringList SideFilesOf(const QString& path);
// The first side-file name beside `path` held by something other than a
// regular file (a link, a folder, a fifo); empty when none is. The engine
// must never open a book's log through it, so such a book is refused.
QString StraySideFile(const QString& path);
// After a program of ours has let go of the data file at `path`: unless
// someone still has it open, removes the side files that hold nothing: an
// empty log, and the log's index. While a connection of the engine (in any
// program) uses the index, only those that were not there before (`before`,
// from SideFilesOf) go; once none does, the index goes, and an empty log,
// whoever made them. A log that holds changes is never removed. `lockHeld`:
// the caller holds the file's exclusive lock itself.
void TidySideFiles(const QString& path, const QStringList& before, bool lockHeld = false);

// True when another connection has the file open, so that it cannot be
// opened exclusively (engine error 3045). A missing or unreadable file is not
// in use.
bool FileInUse(const QString& path);

// The bytes a data file takes: its own length and that of the log beside it
// (a regular file), which holds changes not yet copied into it. 0 when the
// file is missing.
qint64 BookBytes(const QString& path);

// A length in bytes as whole kilobytes: bytes / 1024, halves to the even
// number (1536 -> 2, 2560 -> 2, 3584 -> 4).
qint64 SizeInKB(qint64 bytes);
// The same as the size messages show it: "1,206KB".
QString SizeText(qint64 bytes);

// Tests replace the final rename (an empty function puts the real one back);
// it returns false when the rename failed.
void SetReplaceStepForTests(std::function<bool(const QString& from, const QString& to)> step);
// Tests run `step` between writing the compacted copy and replacing the file,
// as another program writing to the file then would.
void SetAfterCopyForTests(std::function<void(const QString& copy)> step);

} // namespace dao

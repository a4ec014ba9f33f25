#pragma once
// The books that passed the full integrity check, remembered across runs so
// that a book unchanged since is not checked again.
//
// A book's stamp is what changes when anything writes to it: its size and
// modification time, its inode and status-change time (which no copy, touch
// or file manager can set back), the change counter in the engine's file
// header, and the state of its write-ahead log (empty, or the same of it).
// Any difference means a full check. The list lives in the user's data
// folder, keyed by the book's canonical path.

#include <QString>

namespace CheckedBooks {

// The stamp of the book at `path` as it is now; empty when it cannot be read.
QString StampOf(const QString& path);

// Whether the book at `path` passed the check with the stamp it has now.
bool Passed(const QString& path, const QString& stamp);

// Remembers that the book at `path` passed the check with `stamp` (the one
// taken before the check began, so a change made meanwhile is not covered).
void Remember(const QString& path, const QString& stamp);

} // namespace CheckedBooks

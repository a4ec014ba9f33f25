#pragma once
// The one exception the database layer throws: an engine error number with
// its description, numbered as the program's error handling expects them.

#include <QString>
#include <stdexcept>

struct sqlite3;

namespace dao {

// Engine error numbers the program reacts to.
enum ErrorNumber : long {
    errGeneral = 3000,          // anything without a number of its own
    errInvalidArgument = 3001,  // invalid argument
    errNoTransaction = 3034,
    errTooFewParameters = 3061, // a statement given fewer values than it has parameters    // commit or rollback without a transaction
    errNoCurrentRecord = 3021,  // no current record
    errDuplicateKey = 3022,     // duplicate value in a unique index
    errFileNotFound = 3024,     // file not found
    errReadOnly = 3027,         // cannot update: database or object is read-only
    errDiskFull = 3026,         // not enough space on disk
    errDiskError = 3043,        // disk or network error
    errFileInUse = 3045,        // the file is in use
    errDamaged = 3049,          // the file is damaged
    errCannotOpen = 3051,       // the file cannot be opened (permissions, locked exclusively)
    errCancelled = 3059,        // the operation was cancelled by the user
    errUnknownName = 3070,      // a name in a query or criteria that is no field
    errSyntax = 3075,           // syntax error in a query expression or criteria
    errNoSuchObject = 3078,     // no such table or query
    errNotValidBookmark = 3159, // not a valid bookmark
    errFieldTooSmall = 3163,    // value too long for the field
    errRecordDeleted = 3167,    // the record is deleted
    errDatabaseExists = 3204,   // the target file already exists
    errNoSuchField = 3265,      // item not found in this collection
    errRequired = 3314,         // a required field is empty
    errZeroLength = 3315,       // zero-length text not allowed
    errNumericOverflow = 3349,  // numeric field overflow
    errObjectClosed = 3420,     // object invalid or no longer set
    errConversion = 3421,       // data type conversion error (assigning a field)
    errUpdateWithoutEdit = 3020, // Update or CancelUpdate without AddNew or Edit
    errNotADatabase = 3343,     // unrecognized database format
    errTypeMismatch = 3464,     // data type mismatch in criteria expression
};

class Error : public std::runtime_error
{
public:
    Error(long number, const QString& description);

    long Number() const { return number_; }
    const QString& Description() const { return description_; }
    // A damaged file: the one open failure a repair can mend (a file in use,
    // a disk error, a file that cannot be opened or is no database are not).
    bool IsDamaged() const { return number_ == errDamaged; }

    // The standard text of an engine error number; `name` fills the place of
    // the file, table or field the message names.
    static QString Message(long number, const QString& name = QString());
    // An error with the standard text of `number`.
    static Error Of(long number, const QString& name = QString());

private:
    long number_;
    QString description_;
};

namespace detail {
// Maps the last SQLite failure on `db` (result code `rc`) to an engine error.
// `context` names the file for open errors.
Error FromSqlite(sqlite3* db, int rc, const QString& context = QString());
} // namespace detail

} // namespace dao

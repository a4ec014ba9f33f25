/*
 * Turns SQLite result codes into numbered errors and holds the wording for each number. FromSqlite
 * picks the number from the result code, the extended code and SQLite's own message; Error::Of
 * then has Message build the text, and the constructor joins number and text for what(). When a
 * connection is given, its message and extended code describe its latest call, so FromSqlite has
 * to run before another call on that connection replaces them. Where no number fits, SQLite's text
 * is kept under errGeneral.
 */
#include "platform/dao/Error.h"

#include <QRegularExpression>
#include <cerrno>
#include <sqlite3.h>

namespace dao {

// what() carries both parts, as in "Error 3021 - No current record.", while Description() keeps
// the bare text. The number is filled in first, so a percent sequence inside the description is
// not taken for a placeholder.
Error::Error(long number, const QString& description)
    : std::runtime_error(QString("Error %1 - %2").arg(number).arg(description).toStdString()),
      number_(number), description_(description)
{
}

// Without a `name`, the texts that hold a %1 show a gap in its place. errTooFewParameters uses it
// for a count, so "2" gives "Expected 2."
QString Error::Message(long number, const QString& name)
{
    switch (number) {
    case errInvalidArgument: return "Invalid argument.";
    case errNoTransaction: return "You tried to commit or rollback a transaction without first beginning a transaction.";
    case errNoCurrentRecord: return "No current record.";
    case errTooFewParameters: return QString("Too few parameters. Expected %1.").arg(name);
    case errDuplicateKey:
        return "The changes you requested to the table were not successful because they would "
               "create duplicate values in the index, primary key, or relationship.  Change the "
               "data in the field or fields that contain duplicate data, remove the index, or "
               "redefine the index to permit duplicate entries and try again.";
    case errUpdateWithoutEdit: return "Update or CancelUpdate without AddNew or Edit.";
    case errFileNotFound: return QString("Could not find file '%1'.").arg(name);
    case errReadOnly: return "Cannot update.  Database or object is read-only.";
    case errDiskFull: return "Not enough space on disk.";
    case errDiskError: return "Disk or network error.";
    case errFileInUse: return QString("Could not use '%1'; file already in use.").arg(name);
    case errDamaged:
        return QString("Cannot open database '%1'.  It may not be a database that your "
                       "application recognizes, or the file may be corrupt.").arg(name);
    case errCannotOpen:
        return QString("The database engine cannot open the file '%1'.  It is already opened "
                       "exclusively by another user, or you need permission to view its data.")
            .arg(name);
    case errCancelled: return "Operation canceled by user.";
    case errUnknownName:
        return QString("The database engine does not recognize '%1' as a valid field name or expression.").arg(name);
    case errSyntax: return QString("Syntax error in query expression '%1'.").arg(name);
    case errNoSuchObject:
        return QString("The database engine cannot find the input table or query '%1'.  Make "
                       "sure it exists and that its name is spelled correctly.").arg(name);
    case errNotValidBookmark: return "Not a valid bookmark.";
    case errFieldTooSmall:
        return "The field is too small to accept the amount of data you attempted to add.  Try "
               "inserting or pasting less data.";
    case errRecordDeleted: return "Record is deleted.";
    case errDatabaseExists: return QString("Database '%1' already exists.").arg(name);
    case errNoSuchField: return QString("Item '%1' not found in this collection.").arg(name);
    case errRequired:
        return QString("The field '%1' can't contain a Null value because the Required property "
                       "for this field is set to True.  Enter a value in this field.").arg(name);
    case errZeroLength: return QString("Field '%1' can't be a zero-length string.").arg(name);
    case errNumericOverflow: return "Numeric field overflow.";
    case errObjectClosed: return "Object invalid or no longer set.";
    case errConversion: return "Data type conversion error.";
    case errNotADatabase: return QString("Unrecognized database format '%1'.").arg(name);
    case errTypeMismatch: return "Data type mismatch in criteria expression.";
    // A number without a text of its own, such as errGeneral, takes `name` as the whole message.
    default: return name.isEmpty() ? QString("Database engine error.") : name;
    }
}

Error Error::Of(long number, const QString& name)
{
    return Error(number, Message(number, name));
}

namespace detail {

Error FromSqlite(sqlite3* db, int rc, const QString& context)
{
    // Without a connection there is only the code to go by, so SQLite's generic text for it is
    // used.
    const QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    const int ext = db ? sqlite3_extended_errcode(db) : rc;
    // The low byte is the primary code, so extended codes reach the same case:
    // SQLITE_CONSTRAINT_NOTNULL is 1299, and 1299 & 0xff gives 19, SQLITE_CONSTRAINT.
    switch (rc & 0xff) {
    case SQLITE_CONSTRAINT: {
        // SQLite names the table and column ("NOT NULL constraint failed: T.C")
        // or the CHECK constraint ("CHECK constraint failed: nz_C").
        static const QRegularExpression after(": (.*)$");
        // Takes what follows the first colon and space, so "NOT NULL constraint failed: T.C"
        // yields "T.C"; a message without them leaves `what` empty.
        const auto m = after.match(text);
        const QString what = m.hasMatch() ? m.captured(1).trimmed() : QString();
        if (ext == SQLITE_CONSTRAINT_NOTNULL)
            return Error::Of(errRequired, what);
        if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY)
            return Error::Of(errDuplicateKey);
        // The prefix nz_ marks a CHECK against empty text, with the field's name after it: nz_City
        // is reported as errZeroLength for "City". Any other CHECK drops through to errGeneral
        // with SQLite's wording.
        if (ext == SQLITE_CONSTRAINT_CHECK) {
            if (what.startsWith("nz_", Qt::CaseInsensitive))
                return Error::Of(errZeroLength, what.mid(3));
        }
        return Error(errGeneral, text);
    }
    case SQLITE_FULL:
        return Error::Of(errDiskFull);
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        // A disk that is full fails the sizing of the engine's index and
        // log files with an I/O error: the system's error says why.
        if (db && (sqlite3_system_errno(db) == ENOSPC || sqlite3_system_errno(db) == EDQUOT))
            return Error::Of(errDiskFull);
        // A failed open is reported by file name when the caller gave one; without a name it
        // counts as a disk error.
        if ((rc & 0xff) == SQLITE_CANTOPEN && !context.isEmpty())
            return Error::Of(errCannotOpen, context);
        return Error::Of(errDiskError);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Error::Of(errFileInUse, context);
    case SQLITE_READONLY:
        return Error::Of(errReadOnly);
    case SQLITE_CORRUPT:
        return Error::Of(errDamaged, context);
    case SQLITE_NOTADB:
        return Error::Of(errNotADatabase, context);
    case SQLITE_MISMATCH:
        return Error::Of(errConversion);
    case SQLITE_TOOBIG:
        return Error::Of(errFieldTooSmall);
    case SQLITE_ERROR:
        // SQLITE_ERROR covers many failures, so the message decides. The numbers given to mid()
        // are the lengths of the prefixes, 14 for "no such table:" and 15 for "no such column:";
        // trimmed() drops the space after the colon.
        if (text.startsWith("no such table:"))
            return Error::Of(errNoSuchObject, text.mid(14).trimmed());
        // This error and the overflow below are recognised by the exact wording of Message, so
        // whatever raises them inside a statement must use that same text.
        if (text == Error::Message(errTypeMismatch))
            return Error::Of(errTypeMismatch);
        if (text == Error::Message(errNumericOverflow))
            return Error::Of(errNumericOverflow);
        if (text.startsWith("no such column:"))
            return Error::Of(errUnknownName, text.mid(15).trimmed());
        if (text.contains("syntax error") || text.contains("unrecognized token"))
            return Error(errSyntax, Error::Message(errSyntax, text));
        return Error(errGeneral, text);
    default:
        return Error(errGeneral, text);
    }
}

} // namespace detail
} // namespace dao

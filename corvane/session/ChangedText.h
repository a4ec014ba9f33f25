#pragma once
// What a save refused beside another writer says, in the same words on
// every tab: the field both changed, or the row gone, and how to go on.

#include <QString>

namespace dao {
class Database;
}
namespace engine {
struct WriteOutcome;
}

namespace session {

// After each: the tab shows the row as it stands once the user cancels.
QString AgainLine();

// "The field "<field>" of <row> was changed by another user or program
// since it was shown, and you changed it too: nothing was saved." and the
// again line. `row` reads as it follows "of" ("account 1007", "the Billing
// Info record of acct. 1007").
QString FieldChangedText(const QString& field, const QString& row);

// "<Row> was deleted by another user or program since it was shown: nothing
// was saved." and the again line; `row` as FieldChangedText takes it.
QString RowDeletedText(const QString& row);

// "<Row> was changed by another user or program since it was shown, in a
// field you changed too: nothing was saved." and the again line, where the
// field has no caption to name.
QString RowChangedText(const QString& row);

// "The account <acct> was deleted by another user or program since it was
// shown: <outcome>." and how to go on (`onward`; by default: the list shows
// the accounts as they stand once the user cancels). `outcome` says what did
// not happen ("nothing was saved", "nothing was deleted").
// How to go on after an account deleted is told in view mode.
QString ChooseAnotherLine();

QString AccountDeletedText(const QString& acctNum, const QString& outcome = QStringLiteral("nothing was saved"),
                           const QString& onward = QStringLiteral("Cancel to see the list of accounts as it stands "
                                                                  "now."));

// Whether the file, as it stands now, no longer holds account `acctNum`
// (false when it cannot be read: the write's own answer then stands).
bool AccountGone(dao::Database& db, const QString& acctNum);

// A write on account `acctNum` that did not stand (refused, or failing for
// want of a current record) while the file no longer holds the account is
// the refusal that names its deletion: `out` becomes that refusal (stage
// Changed, `rowGone`, `accountGone`, the text of AccountDeletedText with
// `outcome`) and the answer is true. Otherwise (the account there, or the
// file unreadable) `out` is left as it is.
bool SayIfAccountGone(dao::Database& db, engine::WriteOutcome& out, const QString& acctNum,
                      const QString& outcome = QStringLiteral("nothing was saved"));

} // namespace session

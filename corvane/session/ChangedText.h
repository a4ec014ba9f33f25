#pragma once
// What a save refused beside another writer says, in the same words on
// every tab: the field both changed, or the row gone, and how to go on.

#include <QString>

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

} // namespace session

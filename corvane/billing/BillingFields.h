#pragma once
// What the field handlers of the two billing tabs share.

#include "corvane/session/BillingController.h"

#include <initializer_list>

class QLineEdit;
class QWidget;

namespace dao {
class Recordset;
}

namespace billing {

// A typed date normalised to "mm/dd/yyyy"; false when the entry is refused
// (the date-entry message has been shown). An empty field stays empty.
bool NormaliseDateField(QLineEdit* field);

// A billing date box's value: an invalid date while it is empty, the date of
// an entry the date rules accept, else none.
session::Entered<QDate> DateEntered(const QLineEdit* box);
// A data control's move past either end of its rows: a beep and back onto
// the last or first row; true when that happened.
bool StepBackInside(dao::Recordset& rs);
// The current account as the session holds its record; a blank one (no
// balance, no dates) while none is loaded.
const CrvnBas::Account& CurrentAccount(const session::AccountSession& shown);

} // namespace billing

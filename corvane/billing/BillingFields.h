#pragma once
// What the field handlers of the two billing tabs share.

#include <initializer_list>

class Corvane;
class QLineEdit;
class QWidget;

namespace dao {
class Recordset;
}

namespace billing {

// Whether the leave check of `field` runs now: not while the window is
// filled, not in view mode, not once after a refusal put the focus back or a
// Cancel; not when the focus went to a Cancel button, to one of `skipFor` or
// to another window. A date field whose focus went to a date button is
// checked when the picker is done (`dateField`).
bool LeaveCheckRuns(Corvane& w, QWidget* field, std::initializer_list<const QWidget*> skipFor,
                    bool dateField = false);

// A typed date normalised to "mm/dd/yyyy"; false when the entry is refused
// (the date-entry message has been shown). An empty field stays empty.
bool NormaliseDateField(QLineEdit* field);

// A data control's move past either end of its rows: a beep and back onto
// the last or first row; true when that happened.
bool StepBackInside(dao::Recordset& rs);

} // namespace billing

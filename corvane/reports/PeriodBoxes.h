#pragma once
// The period date boxes of the report dialogs (the posting journal's and the
// transaction report's): what a typed date is, the checks when a box is
// left, and the date Okay takes from a box.

#include "platform/forms/ControlArray.h"

#include <QDate>
#include <QString>

class QBoxLayout;
class QGridLayout;
class QLineEdit;
class QWidget;
class styledButton;

namespace reports {

// The from- and to-boxes (elements 0 and 1 of `boxes`) with their labels
// "&from " and "&to " in row `row` of `grid`, holding the first day of the
// current month and today.
void AddPeriodBoxes(QWidget* parent, QGridLayout* grid, int row, forms::ControlArray<QLineEdit>& boxes);

// The dialogs' "&Okay" and "&Cancel" buttons, centred in a row at the end of
// `layout`, which then keeps the dialog at its size.
void AddOkayCancel(QWidget* dialog, QBoxLayout* layout, styledButton*& okay, styledButton*& cancel);

// A key typed into a date box: dropped while the box is off; Enter is
// dropped and gives true (the focus moves on); characters from ":" on beep
// and are dropped.
bool PeriodBoxKey(const QLineEdit& box, int& KeyAscii);

// A date box left while its period is chosen. Unless the focus went to
// `cancel` (the box keeps its text): an empty box says it cannot be left
// blank and takes the focus back; an entry the date rules refuse (they say
// why) is cleared and takes the focus back; any other becomes "mm/dd/yyyy".
void PeriodBoxLeft(QLineEdit& box, const QWidget& cancel);

// The date of a box for Okay; after an entry that is no date the user is told
// ("ILLEGAL DATE..."), the box takes the focus and the date is invalid.
QDate PeriodBoxDate(QLineEdit& box);

} // namespace reports

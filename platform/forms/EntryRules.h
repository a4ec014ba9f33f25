#pragma once
// The rules a box's whole text keeps, for checks that come without the box
// being left (a save by its access key).

#include "platform/forms/FieldEditing.h"

#include <QString>

class QLineEdit;
class QWidget;

namespace forms {

// The rule a box's whole text keeps, declared once for the box (Attach with a
// Number, SignedNumber or Date kind declares it too): what its keys let
// through, read as a whole. The control's events apply a number kind's key
// rule to every key and paste, after the form's own KeyPress handlers,
// whatever the form binds.
void SetEntryKind(QLineEdit* e, FieldKind kind);
FieldKind EntryKindOf(const QLineEdit* e); // Text when none is declared
// The key rule of the box's kind for one typed character: a number box's
// (FilterNumberKey); other kinds let every key through.
void FilterEntryKey(QLineEdit* e, int& keyAscii);
// Why the text of `e` breaks its rule, empty when it keeps it (an empty box
// keeps every rule): a number box takes digits, one point and, when signed,
// a sign in front; a date box a date that exists ("2/30/2026" does not).
QString EntryRefusal(const QLineEdit* e);
// Whether the text of `e` keeps its rule. When it does not, the refusal is
// named: a beep and a message titled `title` that names the box and what it
// takes. The focus is the caller's to put back.
bool EntryAccepted(const QLineEdit* e, const QString& title);
// The name a message gives the box: its Tag before "|" without the closing
// colon ("Effective Date"), else its accessible name, else the caption of the
// label whose buddy it is, else its object name.
QString FieldName(const QWidget* w);
// The first box below `root` whose typed text breaks its rule: enabled, not
// read-only and changed by the user since code last set its text. Null when
// every box keeps its rule.
QLineEdit* FirstRefusedEntry(const QWidget* root);

} // namespace forms

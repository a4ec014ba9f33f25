#pragma once
// The field-editing conventions of the data-entry forms, attached once per form:
//   - Enter moves to the next field; Esc puts back the text the field had when
//     it got the focus (and the field's GotFocus runs again);
//   - a typed double quote becomes an apostrophe;
//   - number boxes take digits, Backspace and one decimal point (signed boxes
//     also + and -) and beep on any other character;
//   - date boxes step a day on + and - (an unreadable date becomes today);
//   - the status line shows the focused control's help text (its Tag after "|",
//     or the whole Tag).
// The conventions run after the form's own KeyPress handlers, on the keys those
// let through; so a form keeps its own rules for a field and gets the rest.
//
// Also here: the one-shot flags and the guard the lost-focus checks start with,
// and tool tips taken from Tags behind a switch.

#include "platform/forms/ControlArray.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <initializer_list>
#include <vector>

class QLineEdit;
class QWidget;

namespace forms {

enum class FieldKind {
    Text,         // double quote becomes an apostrophe
    Number,       // digits, Backspace, one point
    SignedNumber, // as Number, and + and -
    Date,         // + and - step a day
    Control,      // check box, option, list, button: status line (and Enter for non-buttons)
};

class FieldEditing : public QObject
{
public:
    explicit FieldEditing(QWidget* form);

    // Where help texts go (the form's status panel); it is also the window's
    // status line for refused keys.
    void SetStatusSink(std::function<void(const QString&)> sink);

    // Attaches a control; attaching it again changes its kind. With
    // selectOnFocus a text field's whole text is selected when it gets the focus.
    void Attach(QWidget* control, FieldKind kind = FieldKind::Text, bool selectOnFocus = true);
    template <class T>
    void Attach(ControlArray<T>& array, FieldKind kind = FieldKind::Text, bool selectOnFocus = true)
    {
        array.Bind([this, kind, selectOnFocus](T* c, int) { Attach(c, kind, selectOnFocus); });
    }
    // Attaches every focusable control below `root`: line edits as Text, the
    // rest as Control. Number and date fields are then attached again with
    // their kind.
    void AttachAll(QWidget* root);

    FieldKind KindOf(const QWidget* control) const;

    // The text the field had (trimmed) when it last got the focus.
    QString EntryText(const QWidget* field) const { return entry_.value(field); }
    // The text of the field that got the focus last (OldFieldText).
    QString OldFieldText() const { return lastEntry_; }

    // Steps a date text one day by the typed key ('+' or '-'); an unreadable text
    // becomes today's date. Returns the new text "mm/dd/yyyy"; other keys
    // return the text unchanged.
    static QString StepDate(const QString& text, int keyAscii);

private:
    struct Field {
        FieldKind kind = FieldKind::Text;
        bool selectOnFocus = true;
    };
    void BeforeGotFocus(QWidget* c);
    void AfterGotFocus(QWidget* c);
    void KeyPress(QWidget* c, int& key);

    QWidget* form_;
    std::function<void(const QString&)> status_;
    QHash<const QWidget*, Field> fields_;
    QHash<const QWidget*, QString> entry_;
    QString lastEntry_;
};

// Puts the whole text of `w` in the selection when it is a text box (caret at
// its start); does nothing for other controls.
void SelectAllText(QWidget* w);

// ---- Typed length ---------------------------------------------------------------

// The most characters that can be typed into `e` (a box's length limit). Unlike
// the line edit's own maximum it leaves texts set by code whole: a value loaded
// longer than the limit is shown and kept as it is. A key that would pass the
// limit is refused (RefuseKey) by the control's events, after the form's own
// KeyPress handlers and the field-editing conventions have let it through.
void SetTypedLength(QLineEdit* e, int maxLength);
int TypedLength(const QLineEdit* e); // 0: no limit
// The typed-length rule for one key: a character that would take the text
// (its selection replaced) past the limit is refused and `keyAscii` becomes 0.
void FilterLengthKey(QLineEdit* e, int& keyAscii);

// ---- Number boxes ---------------------------------------------------------------

// Whether a character typed into the number box `e` (replacing its selection,
// as typing does) leaves a text a number can be read from: digits always; a
// point when the text then holds one point; with `signedNumber` a + or - when
// it lands in front of a text that holds no other sign.
bool NumberKeyFits(const QLineEdit* e, int keyAscii, bool signedNumber);
// The KeyPress rule of a number box: Backspace and the editing keys (copy,
// paste, undo) pass, a character that fits passes, any other is refused
// (RefuseKey, with what the box takes in the status line) and `keyAscii`
// becomes 0.
void FilterNumberKey(QLineEdit* e, int& keyAscii, bool signedNumber);
// The KeyPress rule of a box that takes a whole count: digits and the editing
// keys pass, any other character is refused as above.
void FilterDigitKey(QLineEdit* e, int& keyAscii);

// ---- Lost-focus checks ----------------------------------------------------------

// The one-shot flags a form's handlers share.
struct EditFlags {
    bool SkipLostFocus = false; // the next lost-focus check only clears this
    bool FieldChanged = false;  // focus was put back after a message: the next lost-focus check only clears this
    bool SkipEvent = false;     // the next Click or Change only clears this (code set the value)

    // For Click and Change handlers: true (and the flag cleared) when this one is to be skipped.
    bool TakeSkipEvent()
    {
        const bool skip = SkipEvent;
        SkipEvent = false;
        return skip;
    }
};

enum class LostFocusVerdict {
    Check,     // run the field's check
    Skip,      // leave the field unchecked
    Refocused, // the focus was put back into the field; nothing else to do
};

// Decides, at the start of a field's LostFocus handler, whether its check runs:
//  1. FieldChanged or SkipLostFocus set: clear it, Skip;
//  2. the focus went to a panel (not a panel button): put it back, Refocused;
//  3. the focus went to a button captioned "&Cancel" or "&Close", or to one of
//     `skipFor` (a wizard or help button): Skip;
//  4. the focus went to another window (or nowhere): put it back, Refocused;
//  5. otherwise Check.
LostFocusVerdict GuardLostFocus(EditFlags& flags, QWidget* field, std::initializer_list<const QWidget*> skipFor = {});

// Panels and panel buttons: the status and tool panels, the toolbar, the
// wizard and date-picker buttons.
void MarkPanel(QWidget* w, bool isButton = false);
bool IsPanel(const QWidget* w);
bool IsPanelButton(const QWidget* w);

// The caption of a button-like control ("&Cancel"), empty for others.
QString CaptionOf(const QWidget* w);

// ---- Tool tips from Tags --------------------------------------------------------

// Tool tips of registered controls, shown only while the switch is on.
class TagToolTips
{
public:
    // The default text: a blank, the control's Tag, a blank.
    static QString Padded(const QWidget* w);

    void Add(QWidget* w, std::function<QString(const QWidget*)> text = &TagToolTips::Padded);
    // Sets every registered control's tool tip, or empties them all.
    void SetOn(bool on);
    bool On() const { return on_; }

private:
    std::vector<std::pair<QPointer<QWidget>, std::function<QString(const QWidget*)>>> items_;
    bool on_ = false;
};

} // namespace forms

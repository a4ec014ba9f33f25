#pragma once
// Helpers the forms share for typed fields and file names: date entry in the
// program's text forms ("mm/dd/yyyy", "mm/yyyy", "yyyy"), stepping a date field
// by a day, selecting a field's text, ampersands in captions, file checks, and
// the question before a window drops what the user changed.

#include "corvane/app/AppPaths.h"
#include "corvane/session/TranController.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class QLineEdit;
class QWidget;

namespace forms {
class EntrySnapshot;
}

namespace CrvnBas {

// Entry modes of FormatDateEntry.
enum DateEntryMode : int { DateEntryFull = 0, DateEntryMonth = 1, DateEntryYear = 2 };

// The marker a rejected entry comes back as, in every mode.
inline constexpr const char* kRejectedDate = "xx/xx/xxxx";

// What CheckDateEntry makes of a typed entry.
struct DateEntry
{
    QString result; // "mm/dd/yyyy", "mm/yyyy", "yyyy", or "xx/xx/xxxx"
    QString text;   // the entry as the routine rewrote it (a short date gains the year)
    int errNo = 0;  // the run-time error number when rejected, else 0
};

// The date-entry rules without any message: turns what the user typed into a
// date, month or year in the mode's form. Two-digit years fall in the hundred
// years that begin fifty years before the current year (rt::Today()).
DateEntry CheckDateEntry(const QString& text, int mode);
// The date of a full entry the rules accept, or an invalid date.
QDate EnteredDate(const QString& text);

// CheckDateEntry for the forms: `text` takes the rewritten entry; a rejected
// entry beeps, says so ("Date Input Error...") and sets errNo, which is left
// untouched otherwise.
QString FormatDateEntry(QString& text, int mode, int& errNo);
// The same for the entry of `box`, a window's date box: the message names the
// box as the user sees it (its caption), since a window may hold several.
QString FormatDateEntry(const QWidget* box, QString& text, int mode, int& errNo);

// The message a rejected entry shows; with `boxName`, the box it was typed in.
QString DateEntryMessage(int errNo, const QString& boxName = QString());

// The plus/minus step of a date field's KeyPress: a field without a valid date
// becomes today; "+" (43, keypad 107) moves it a day later, "-" (45, keypad
// 109) a day earlier; any other key changes nothing. The whole text ends up
// selected.
void Key2DateStep(QLineEdit& field, int key);

// Selects the whole text of the control that has the focus when it is a text
// field; anything else is left alone.
void SelectAllText();
void SelectAllText(QLineEdit& field);

// One Tab keystroke to the control that has the focus, as a user presses it;
// on a tab of the main window being edited, the focus goes on to the next
// field of the tab instead (the window's EnterNextHook).
void SendTab();
// What the main window does with Enter on `from` in an edited tab: true when
// it moved the focus itself. The window sets it while it exists.
std::function<bool(QWidget* from)>& EnterNextHook();
// A box that takes no entry now hands the focus on as Tab does: to the next
// control on the screen.
void HandOnFocus();

// ---- Amount boxes --------------------------------------------------------------

// What an amount box's text reads as, by the one rule every amount box keeps
// when it is left, when a save gathers it and when a window only paints from
// it: an empty box holds 0; a number is its value; a text that is no number,
// a number beyond what the books can hold (rt::Cents::kLargest, either sign),
// or a number below 0 in a box that takes none (`sign`), holds none, and
// `why` says why in words a message can follow "is refused: " with.
enum class AmountSign { Any, NotNegative };
struct AmountReading
{
    std::optional<double> value;
    QString why;
};
AmountReading ReadAmount(const QString& text, AmountSign sign = AmountSign::Any);
// The refusal of `box`'s amount as its leave check says it: a beep and a
// message, titled "Invalid Entry", that names the box and why. The focus is
// the caller's to put back.
void ShowAmountRefused(const QLineEdit* box, const AmountReading& read);
// The same for a box named `boxName` (one whose Tag holds its help text).
void ShowAmountRefused(const QString& boxName, const AmountReading& read);
// The reading of `box` (ReadAmount); with its refusal shown (ShowAmountRefused)
// when it holds none.
AmountReading ReadAmountOrSay(const QLineEdit* box, AmountSign sign = AmountSign::Any);
// The value a save hands on for the amount box `box`: its reading in cents,
// or none (and why) while its text is refused; named as the box.
session::Entered<rt::Cents> EnteredAmount(const QLineEdit* box, AmountSign sign = AmountSign::Any);
// The amount a box or label holds for a window that only paints from it (a
// total): its reading (ReadAmount), none while its text is refused.
std::optional<double> AmountIn(const QWidget* box, AmountSign sign = AmountSign::Any);
// An amount box takes a whole entry: its leave check refuses an amount the
// books cannot hold, so no typed digit is cut off unseen.
void TakeWholeAmounts(QLineEdit* box);

// Doubles each "&" that is followed by a blank so that it shows in a caption
// ("Smith & Jones" -> "Smith && Jones"); `text` is changed and also returned.
QString DoubleAmpersands(QString& text);

// Asks before a window drops what the user changed since `taken` (Cancel,
// Esc, closing the window): true when nothing differs, or when the user
// answers Yes to discarding it.
bool DiscardEntries(const forms::EntrySnapshot& taken);


} // namespace CrvnBas

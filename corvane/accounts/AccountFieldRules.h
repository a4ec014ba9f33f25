#pragma once
// Helpers the field rules of the account tabs share between their files: the
// column groups, the focus guard of the lost-focus handlers, refusing an entry,
// the rate warnings and the no-base-rate warning.

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class Corvane;
class QLineEdit;
class QObject;
class QWidget;

namespace accounts {


bool IsAmountField(int col);   // 6, 7, 15..19, 21..23, 29: "Standard"
bool IsRateField(int col);     // 8, 9: "##0.0000"
bool IsDateField(int col);     // 11..14: "mm/dd/yyyy"
// The tab (0 or 1) that shows account column `col`.
int TabOfField(int col);

// The typed value of an amount or rate box; nullopt when the text is no number.
std::optional<double> NumberOf(const QString& text);
// The floating-rate modifier as the box shows it: the sign, then "##0.00##".
QString ModifierText(double value);
// The value of a number box's text when the box's rule accepts it (an empty
// box holds 0); none while it holds a text its rule refuses.
std::optional<double> AcceptedNumber(const QLineEdit* box);

// The start every lost-focus handler of the account tabs shares; true when the
// field's rule is to run. `wizardSkips`: the New Account Wizard button leaves
// the field unchecked; `helpSkips`: the toolbar's two help buttons do too.
bool FieldRuleRuns(Corvane& w, QWidget* field, bool wizardSkips, bool helpSkips);

// Refuses an entry: switches to `tab` when another is shown, runs `message`
// (none: a silent refusal), and puts the focus back into `field`. The focus
// events that move causes are not the user's, so no check runs for them.
void RefuseEntry(Corvane& w, QWidget* field, int tab, const std::function<void()>& message = {});

// True when the account's last accrual date (the text of column 14) is yesterday:
// interest is then current and a rate change needs no warning.
bool AccruedToYesterday(const Corvane& w);

// The four rate warnings ("Interest Basis", "Rate Type", "Current Rate",
// "Floating Rate Modifier"): beeps, asks, true for Yes.
bool ConfirmRateChange(const Corvane& w, const QString& subject);
QString RateWarningText(const QString& subject, const QString& lastAccrual);

// The control of tab 2 to 5 that takes the focus in view mode.
void FocusTabControl(const QObject* window, int tab);

} // namespace accounts

#pragma once
// Helpers the field rules of the account tabs share with the other tabs: the
// column groups, the numbers typed and the rate warnings' text.

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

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

// The text of the rate warnings ("Interest Basis", "Rate Type", "Current
// Rate", "Floating Rate Modifier") over the last accrual date shown.
QString RateWarningText(const QString& subject, const QString& lastAccrual);

// The control of tab 2 to 5 that takes the focus in view mode.
void FocusTabControl(const QObject* window, int tab);

} // namespace accounts

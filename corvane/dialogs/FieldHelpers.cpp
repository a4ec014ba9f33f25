/*
 * Reads what users type into date and amount boxes, and moves focus or selection for the forms. A
 * date goes through CheckDateEntry, which picks one of three readers by mode; the FormatDateEntry
 * overloads add the beep and message and hand back the rewritten text. Amounts are judged in
 * ReadAmount alone, and the functions around it differ in whether a refusal is shown, returned
 * with the box's name or reduced to no value. SendTab first consults the one function object that
 * EnterNextHook keeps for the whole program.
 */
#include "corvane/dialogs/FieldHelpers.h"

#include "platform/forms/EntryRules.h"

#include "platform/forms/EntrySnapshot.h"
#include "platform/forms/FieldEditing.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/forms/TabWalk.h"
#include "platform/runtime/Cents.h"
#include "platform/runtime/Runtime.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace CrvnBas {

namespace {

constexpr int kTypeMismatch = 13;

// Anything below the digit zero separates the parts of a typed date.
bool IsSeparator(QChar c) { return c.unicode() < u'0'; }

qsizetype LastSeparator(const QString& s)
{
    for (qsizetype i = s.size(); i-- > 0;) {
        if (IsSeparator(s[i]))
            return i;
    }
    return -1;
}

// True when exactly two characters follow the last separator: a year typed
// with two digits.
bool TwoDigitYear(const QString& s)
{
    const qsizetype sep = LastSeparator(s);
    // For "1/5/26" the last separator is at 3 and the size is 6, so 6 - 3 - 1 = 2 characters
    // follow. The length test comes before the indexing and keeps it within the text.
    return sep >= 0 && s.size() - sep - 1 == 2 && s[sep + 1].isDigit() && s[sep + 2].isDigit();
}

// The year in (current year - 50) .. (current year + 49) that ends in yy.
int CenturyWindow(int yy)
{
    // With 2026 as the current year, first is 1976 and the base century 1900: 80 gives 1980, while
    // 26 gives 1926, which is before 1976 and so becomes 2026.
    const int first = rt::Today().year() - 50;
    int year = first - first % 100 + yy % 100;
    if (year < first)
        year += 100;
    return year;
}

DateEntry Rejected(const QString& text, int errNo) { return {QString::fromLatin1(kRejectedDate), text, errNo}; }

QString TwoDigits(int v) { return QString::number(v).rightJustified(2, u'0'); }

DateEntry FullDate(QString text)
{
    // 1/5 and 1/5/ gain the current year; 12/ becomes a month of this year.
    if (text.size() <= 5) {
        const auto seps = std::count_if(text.begin(), text.end(), IsSeparator);
        // "1/5" becomes "1/5/2026" in 2026, and "12/" becomes "12/2026". An empty text has no
        // separators, so back() below is not reached on it.
        if (seps == 1 || seps == 2) {
            if (!IsSeparator(text.back()))
                text += u'/';
            text += QString::number(rt::Today().year());
        }
    }
    // An entry that starts with a 2 carries its century into the text as well.
    if ((text.startsWith(u'2') || text.startsWith(u"02")) && text.size() < 9 && TwoDigitYear(text)) {
        // In 2026, "2/5/26" is rewritten as "2/5/2026". The text then ends in four digits, so the
        // window further down is not applied a second time.
        const qsizetype sep = LastSeparator(text);
        const int year = CenturyWindow(text.mid(sep + 1).toInt());
        text = text.left(sep + 1) + TwoDigits(year / 100) + text.mid(sep + 1);
    }
    auto date = rt::ParseDate(text);
    if (!date)
        return Rejected(text, kTypeMismatch);
    // Keeps only the last two digits of the parsed year and places them in the window, so the
    // century the parser chose does not matter. Eight characters is the length of "12/25/99".
    if (text.size() <= 8 && TwoDigitYear(text)) {
        const QDate windowed(CenturyWindow(date->year() % 100), date->month(), date->day());
        if (!windowed.isValid()) // 2/29 of a year that is no leap year
            return Rejected(text, kTypeMismatch);
        date = windowed;
    }
    return {rt::Format(*date, u"mm/dd/yyyy"), text, 0};
}

// Parses twice: the month comes from the text as typed, the year from the copy with a day put in.
// A rejection hands back the typed text, not the copy.
DateEntry MonthOfYear(const QString& text)
{
    const auto typed = rt::ParseDate(text);
    if (!typed)
        return Rejected(text, kTypeMismatch);
    // 12/26 reads as month and year: a day of 1 goes after the first separator.
    QString copy = text;
    if (copy.size() <= 5) {
        // "12/26" has its separator at 2, so "1/" goes in at 3 and gives "12/1/26"; the typed
        // separator is reused. The search starts at 1, which passes over a separator in first
        // place. Longer entries such as "12/2026" are left as they are.
        for (qsizetype i = 1; i < copy.size(); ++i) {
            if (IsSeparator(copy[i])) {
                copy.insert(i + 1, QStringLiteral("1") + copy[i]);
                break;
            }
        }
    }
    const auto date = rt::ParseDate(copy);
    if (!date)
        return Rejected(text, kTypeMismatch);
    int year = date->year();
    if (copy.size() <= 8 && TwoDigitYear(text))
        year = CenturyWindow(year % 100);
    return {TwoDigits(typed->month()) + u'/' + QString::number(year), text, 0};
}

// A bare year is read as the first of January: "26" becomes "1/1/26", with two characters after
// the last separator, and takes the window, while "1950" becomes "1/1/1950" and keeps its century.
DateEntry YearOnly(const QString& text)
{
    const QString copy = text.size() <= 4 ? QStringLiteral("1/1/") + text : text;
    const auto date = rt::ParseDate(copy);
    if (!date)
        return Rejected(text, kTypeMismatch);
    int year = date->year();
    // Only a year typed with one or two digits takes the window: 1950 stays 1950.
    const qsizetype sep = LastSeparator(copy);
    if (copy.size() <= 8 && sep >= 0 && copy.size() - sep - 1 <= 2)
        year = CenturyWindow(year % 100);
    return {QString::number(year), text, 0};
}

} // namespace

// Any mode other than month or year is read as a full date.
DateEntry CheckDateEntry(const QString& text, int mode)
{
    switch (mode) {
    case DateEntryMonth: return MonthOfYear(text);
    case DateEntryYear: return YearOnly(text);
    default: return FullDate(text);
    }
}

QDate EnteredDate(const QString& text)
{
    const DateEntry e = CheckDateEntry(text, DateEntryFull);
    // The result always has a four-digit year here, so no century is guessed again. Qt spells the
    // month MM, since its small mm stands for minutes.
    return e.errNo == 0 ? QDate::fromString(e.result, QStringLiteral("MM/dd/yyyy")) : QDate();
}

QString DateEntryMessage(int errNo, const QString& boxName)
{
    const QString where = boxName.isEmpty() ? QString() : QStringLiteral(" in \"") + boxName + u'"';
    return QStringLiteral("Invalid date or date format") + where + QStringLiteral(" ... please try again.\n\n[") +
           QString::number(errNo) + QStringLiteral("]");
}

namespace {
QString FormatDateEntryNamed(QString& text, int mode, int& errNo, const QString& boxName)
{
    const DateEntry entry = CheckDateEntry(text, mode);
    // Written back for a rejected entry too, so the box can show the text with the year already
    // added.
    text = entry.text;
    if (entry.errNo != 0) {
        forms::Beep();
        forms::MsgBox(DateEntryMessage(entry.errNo, boxName), forms::vbInformation,
                      QStringLiteral("Date Input Error..."));
        // Set only on rejection, so a caller that tests errNo has to start it at 0.
        errNo = entry.errNo;
    }
    return entry.result;
}
} // namespace

QString FormatDateEntry(QString& text, int mode, int& errNo)
{
    return FormatDateEntryNamed(text, mode, errNo, QString());
}

QString FormatDateEntry(const QWidget* box, QString& text, int mode, int& errNo)
{
    // Without a box the message simply leaves the name out.
    return FormatDateEntryNamed(text, mode, errNo, box != nullptr ? forms::FieldName(box) : QString());
}

AmountReading ReadAmount(const QString& text, AmountSign sign)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return {0.0, QString()};
    const std::optional<double> n = rt::ParseNumber(typed);
    // Infinity and NaN are turned away here, before the range check and any conversion to cents.
    if (!n || !std::isfinite(*n))
        return {std::nullopt, QStringLiteral("it is no amount")};
    if (!rt::Cents::Holds(*n))
        return {std::nullopt, QStringLiteral("the books hold no amount beyond %1, either sign")
                                  .arg(rt::Standard(rt::Cents::kLargest))};
    // Comes after the range check, so a negative number beyond the limit is refused for its size,
    // not its sign.
    if (sign == AmountSign::NotNegative && *n < 0)
        return {std::nullopt, session::kBelowZeroWhy};
    return {n, QString()};
}

void ShowAmountRefused(const QLineEdit* box, const AmountReading& read)
{
    ShowAmountRefused(forms::FieldName(box), read);
}

void ShowAmountRefused(const QString& boxName, const AmountReading& read)
{
    forms::Beep();
    forms::MsgBox(QStringLiteral("The entry in \"%1\" is refused: %2.").arg(boxName, read.why), forms::vbExclamation,
                  QStringLiteral("Invalid Entry"));
}

AmountReading ReadAmountOrSay(const QLineEdit* box, AmountSign sign)
{
    AmountReading read = ReadAmount(box->text(), sign);
    if (!read.value)
        ShowAmountRefused(box, read);
    return read;
}

// Shows nothing itself: the refusal travels in the returned value together with the box's name,
// for the caller to report.
session::Entered<rt::Cents> EnteredAmount(const QLineEdit* box, AmountSign sign)
{
    const AmountReading read = ReadAmount(box->text(), sign);
    if (!read.value)
        return {std::nullopt, forms::FieldName(box), read.why};
    return {rt::Cents::Of(*read.value), forms::FieldName(box), QString()};
}

// A null box, or a widget that is neither a line edit nor a label, gives no value, which looks the
// same to the caller as a refused text.
std::optional<double> AmountIn(const QWidget* box, AmountSign sign)
{
    QString text;
    if (const auto* line = qobject_cast<const QLineEdit*>(box))
        text = line->text();
    else if (const auto* label = qobject_cast<const QLabel*>(box))
        text = label->text();
    else
        return std::nullopt;
    return ReadAmount(text, sign).value;
}

void TakeWholeAmounts(QLineEdit* box)
{
    forms::SetTypedLength(box, 0);
}

void Key2DateStep(QLineEdit& field, int key)
{
    // The keypad's plus and minus arrive as key codes 107 and 109.
    const int ascii = key == 107 ? 43 : key == 109 ? 45 : key;
    field.setText(forms::FieldEditing::StepDate(field.text(), ascii));
    SelectAllText(field);
}

void SelectAllText(QLineEdit& field)
{
    forms::SelectAllText(&field);
}

void SendTab()
{
    QWidget* w = QApplication::focusWidget();
    if (w == nullptr)
        return;
    // The hook may be empty; when it returns true it has already moved the focus, and a Tab on top
    // would skip a field.
    if (const auto& enterNext = EnterNextHook(); enterNext && enterNext(w))
        return;
    // sendEvent delivers before it returns and does not take ownership, so the event can live on
    // the stack.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

std::function<bool(QWidget*)>& EnterNextHook()
{
    // Returned by reference so that a window can set and clear it. It outlives every window, so
    // whoever sets it must empty it before the objects it captures go away.
    static std::function<bool(QWidget*)> hook;
    return hook;
}

void HandOnFocus()
{
    if (QWidget* w = QApplication::focusWidget())
        forms::FocusNextInWalk(w);
}

void SelectAllText()
{
    // With no focus widget all three casts give null and nothing happens.
    QWidget* w = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(w))
        SelectAllText(*line);
    else if (auto* text = qobject_cast<QTextEdit*>(w))
        text->selectAll();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        plain->selectAll();
}

bool DiscardEntries(const forms::EntrySnapshot& taken)
{
    // The question is asked only when something differs. No is the default button, so a stray
    // Enter keeps the changes, as does any answer but Yes.
    return !taken.Differs()
           || forms::MsgBox(QStringLiteral("Do you really want to discard any changes made?"),
                            forms::vbYesNo | forms::vbQuestion | forms::vbDefaultButton2,
                            QStringLiteral("Please confirm action...")) == forms::vbYes;
}

QString DoubleAmpersands(QString& text)
{
    qsizetype from = 0;
    for (qsizetype i; (i = text.indexOf(u'&', from)) >= 0;) {
        if (i + 1 < text.size() && text[i + 1] == u' ') {
            text.insert(i + 1, u'&');
            // Steps past both ampersands. For "A & B" the match is at 2, the text becomes "A && B"
            // and the search goes on at 4; from 3 it would find the new "&" before the same blank
            // and double it without end. An "&" at the very end stays single.
            from = i + 2;
        } else {
            from = i + 1;
        }
    }
    return text;
}

} // namespace CrvnBas

/*
 * Answers whether a user's entries differ from those held at an earlier moment. Take stores a
 * value for each control that ValueOf can read, and Differs reads the same controls again through
 * ValueOf, stopping at the first difference. Text goes through SameText, which forgives a change
 * of format; other values must match exactly. Before any Take nothing is noted, so Differs answers
 * false.
 */
#include "platform/forms/EntrySnapshot.h"

#include "platform/forms/InnerParts.h"
#include "platform/runtime/Runtime.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

namespace forms {
namespace {

// The value a user changes, invalid for a control that takes none.
QVariant ValueOf(const QWidget* w)
{
    // Trimmed, so blanks typed around an entry do not count as a change.
    if (auto* box = qobject_cast<const QLineEdit*>(w))
        return box->isReadOnly() ? QVariant() : QVariant(box->text().trimmed());
    if (auto* check = qobject_cast<const QCheckBox*>(w))
        return int(check->checkState());
    if (auto* option = qobject_cast<const QRadioButton*>(w))
        return option->isChecked();
    // An editable list can hold text that is none of its items, so its text is compared, not its
    // index.
    if (auto* list = qobject_cast<const QComboBox*>(w))
        return list->isEditable() ? QVariant(list->currentText().trimmed()) : QVariant(list->currentIndex());
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
        return spin->text();
    if (auto* text = qobject_cast<const QPlainTextEdit*>(w))
        return text->isReadOnly() ? QVariant() : QVariant(text->toPlainText());
    if (auto* text = qobject_cast<const QTextEdit*>(w))
        return text->isReadOnly() ? QVariant() : QVariant(text->toPlainText());
    return QVariant();
}

bool SameText(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    // Amounts are compared at four decimals: 1.00001 and 1.00002 both round to 1.0000 and count as
    // equal.
    if (const auto x = rt::ParseCurrency(a), y = rt::ParseCurrency(b); x && y)
        return rt::RoundHalfUp(*x, 4) == rt::RoundHalfUp(*y, 4);
    const auto x = rt::ParseDate(a);
    const auto y = rt::ParseDate(b);
    return x && y && *x == *y;
}

} // namespace

void EntrySnapshot::Take(const QWidget* root)
{
    values_.clear();
    const auto widgets = root->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (IsInnerPart(w, root))
            continue;
        const QVariant v = ValueOf(w);
        if (v.isValid())
            values_.emplace_back(w, v);
    }
}

bool EntrySnapshot::Differs() const
{
    for (const auto& [w, then] : values_) {
        if (w == nullptr)
            continue;
        const QVariant now = ValueOf(w);
        // A box made read-only since Take gives no value now and is passed over.
        if (!now.isValid())
            continue;
        if (now.typeId() == QMetaType::QString && then.typeId() == QMetaType::QString) {
            if (!SameText(now.toString(), then.toString()))
                return true;
        } else if (now != then) {
            return true;
        }
    }
    return false;
}

} // namespace forms

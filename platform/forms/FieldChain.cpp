#include "platform/forms/Forms.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

#include <algorithm>

namespace forms {
namespace {

bool ChosenOrAlone(const QRadioButton* option)
{
    if (option->isChecked() || !option->autoExclusive() || option->parentWidget() == nullptr)
        return true;
    // Tab reaches a group of options at its chosen one; an unchosen group at each.
    const auto siblings = option->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    return std::none_of(siblings.begin(), siblings.end(),
                        [](const QRadioButton* o) { return o->autoExclusive() && o->isChecked(); });
}

bool IsField(const QWidget* w)
{
    if (auto* box = qobject_cast<const QLineEdit*>(w))
        return !box->isReadOnly();
    if (auto* option = qobject_cast<const QRadioButton*>(w))
        return ChosenOrAlone(option);
    return qobject_cast<const QComboBox*>(w) != nullptr || qobject_cast<const QCheckBox*>(w) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(w) != nullptr || qobject_cast<const QPlainTextEdit*>(w) != nullptr ||
           qobject_cast<const QTextEdit*>(w) != nullptr;
}

} // namespace

QWidget* NextField(const QWidget* from, QWidget* scope, const std::function<bool(const QWidget*)>& accept)
{
    if (from == nullptr || scope == nullptr || !scope->isAncestorOf(from))
        return nullptr;
    bool passed = false;
    // The chain is a ring through the whole window: once round from the scope.
    for (QWidget* w = scope->nextInFocusChain(); w != nullptr && w != scope; w = w->nextInFocusChain()) {
        if (w == from) {
            passed = true;
            continue;
        }
        if (!passed || !scope->isAncestorOf(w))
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisible() && w->isEnabled() && IsField(w)
            && (!accept || accept(w)))
            return w;
    }
    return nullptr;
}

} // namespace forms

/*
 * Keeps a picture of what a window's controls display and writes it back on request. Take walks
 * the widgets below a root and stores one record per supported control, with the value in text or
 * state according to its kind. PutBack tests the kinds in the same way to know which field to
 * read, so a kind added to one must be added to the other. The records stay after PutBack, so one
 * Take can serve several.
 */
#include "platform/forms/BoxesShown.h"

#include "platform/forms/InnerParts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>

namespace forms {

void BoxesShown::Take(const QWidget* root)
{
    shown_.clear();
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (IsInnerPart(w, root))
            continue;
        Shown s{w, {}, w->styleSheet(), 0};
        if (auto* box = qobject_cast<QLineEdit*>(w))
            s.text = box->text();
        else if (auto* option = qobject_cast<QCheckBox*>(w))
            s.state = int(option->checkState());
        else if (auto* choice = qobject_cast<QRadioButton*>(w))
            s.state = choice->isChecked() ? 1 : 0;
        else if (auto* area = qobject_cast<QPlainTextEdit*>(w))
            s.text = area->toPlainText();
        else if (auto* list = qobject_cast<QComboBox*>(w))
            s.text = QString::number(list->currentIndex());
        else if (auto* label = qobject_cast<QLabel*>(w))
            s.text = label->text();
        else
            continue;
        shown_.push_back(std::move(s));
    }
}

void BoxesShown::PutBack() const
{
    for (const Shown& s : shown_) {
        QWidget* w = s.control;
        // The control was destroyed since Take, which empties its QPointer.
        if (w == nullptr)
            continue;
        // Blocks only this control's own signals, until the end of this pass of the loop.
        const QSignalBlocker quiet(w);
        if (auto* box = qobject_cast<QLineEdit*>(w)) {
            box->setText(s.text);
            box->setModified(false);
        } else if (auto* option = qobject_cast<QCheckBox*>(w)) {
            option->setCheckState(Qt::CheckState(s.state));
        } else if (auto* choice = qobject_cast<QRadioButton*>(w)) {
            // A set of options may have had none chosen: the choice is
            // cleared with the set's exclusion lifted for the moment.
            QButtonGroup* group = choice->group();
            const bool exclusive = group != nullptr ? group->exclusive() : choice->autoExclusive();
            if (group != nullptr)
                group->setExclusive(false);
            else
                choice->setAutoExclusive(false);
            // An exclusive set ignores unchecking its chosen option, so a noted 0 would not clear
            // it without the lift above.
            choice->setChecked(s.state != 0);
            if (group != nullptr)
                group->setExclusive(exclusive);
            else
                choice->setAutoExclusive(exclusive);
        } else if (auto* area = qobject_cast<QPlainTextEdit*>(w)) {
            if (area->toPlainText() != s.text)
                area->setPlainText(s.text);
        } else if (auto* list = qobject_cast<QComboBox*>(w)) {
            // A list with no choice was noted as "-1", which clears the choice again here.
            list->setCurrentIndex(s.text.toInt());
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text() != s.text)
                label->setText(s.text);
        }
        // A sheet set again polishes the control anew: only one that changed.
        if (w->styleSheet() != s.sheet)
            w->setStyleSheet(s.sheet);
    }
}

} // namespace forms

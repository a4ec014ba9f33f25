/*
 * Builds the from and to date boxes with the Okay and Cancel buttons for report dialogs, and
 * checks what is typed into the boxes. AddPeriodBoxes fills the control array; after that one
 * function filters keys, one checks and rewrites an entry when its box is left, and one reads the
 * date for Okay. They keep no state besides the box itself, and a refused entry puts the focus
 * back on it.
 */
#include "corvane/reports/PeriodBoxes.h"

#include "controls/button/styledButton.h"
#include "corvane/dialogs/DialogLook.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"

#include "platform/runtime/Runtime.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace reports {

using namespace Qt::StringLiterals;

void AddPeriodBoxes(QWidget* parent, QGridLayout* grid, int row, forms::ControlArray<QLineEdit>& boxes)
{
    const QString labels[] = {u"&from "_s, u"&to "_s};
    const QString names[] = {u"From date"_s, u"To date"_s};
    for (int i = 0; i < 2; ++i) {
        auto* box = new QLineEdit(parent);
        boxes.Set(i, box);
        box->setAccessibleName(names[i]);
        auto* label = new QLabel(labels[i], parent);
        // The buddy makes the label's "&" letter move the focus to the box.
        label->setBuddy(box);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Labels go into columns 0 and 2, boxes into 1 and 3.
        grid->addWidget(label, row, i * 2);
        grid->addWidget(box, row, i * 2 + 1);
    }
    const QDate today = rt::Today();
    boxes(0)->setText(QDate(today.year(), today.month(), 1).toString(u"MM/dd/yyyy"_s));
    boxes(1)->setText(today.toString(u"MM/dd/yyyy"_s));
}

void AddOkayCancel(QWidget* dialog, QBoxLayout* layout, styledButton*& okay, styledButton*& cancel)
{
    auto* buttons = new QHBoxLayout;
    okay = DialogLook::NewButton(dialog, "cmdOkay", u"&Okay"_s);
    cancel = DialogLook::NewButton(dialog, "cmdCancel", u"&Cancel"_s);
    okay->setMinimumSize(90, 24);
    cancel->setMinimumSize(90, 24);
    buttons->addStretch();
    buttons->addWidget(okay);
    buttons->addWidget(cancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool PeriodBoxKey(const QLineEdit& box, int& KeyAscii)
{
    if (!box.isEnabled()) {
        KeyAscii = 0;
        return false;
    }
    if (KeyAscii == forms::key::Return) {
        KeyAscii = 0;
        return true;
    }
    // 58 is ":", the character right after "9": digits, "/", "-" and control keys such as
    // Backspace lie below it and pass, letters do not.
    if (KeyAscii >= 58) {
        forms::Beep();
        KeyAscii = 0;
    }
    return false;
}

void PeriodBoxLeft(QLineEdit& box, const QWidget& cancel)
{
    // Leaving for Cancel must not hold the user on the box.
    if (cancel.hasFocus())
        return;
    QString text = box.text().trimmed();
    if (text.isEmpty()) {
        forms::Beep();
        forms::MsgBox(u"This field cannot be left blank!  Please try again."_s, forms::vbExclamation,
                      u"Required Entry for 'Statement' option..."_s);
        box.setFocus();
        return;
    }
    int errNo = 0;
    const QString result = CrvnBas::FormatDateEntry(&box, text, CrvnBas::DateEntryFull, errNo);
    // The text is replaced only when no error came back, so a refused entry is cleared and not
    // rewritten.
    if (errNo) {
        box.clear();
        box.setFocus();
        return;
    }
    box.setText(result);
}

QDate PeriodBoxDate(QLineEdit& box)
{
    const QDate d = CrvnBas::EnteredDate(box.text().trimmed());
    if (!d.isValid()) {
        forms::Beep();
        forms::MsgBox(u"Please enter a valid date using format 'mm/dd/yy[yy]'"_s, forms::vbCritical,
                      u"ILLEGAL DATE..."_s + box.text());
        box.setFocus();
    }
    // An invalid date is returned as it is, so the caller must test it before going on.
    return d;
}

} // namespace reports

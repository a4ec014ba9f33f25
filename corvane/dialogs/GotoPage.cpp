/*
 * Asks for a page number in a small modal dialog and checks it against the page count. Enter and
 * OK both lead to GoButton_Click, Esc and Cancel to StopButton_Click. The answer stays in the text
 * of ThisInput, where Ask reads it once the dialog has closed. An accepted dialog leaves a wait
 * cursor set, which the caller has to restore; Ask does so itself.
 */
#include "corvane/dialogs/GotoPage.h"

#include "controls/button/styledButton.h"
#include "corvane/dialogs/DialogLook.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/forms/FixedBorder.h"
#include "platform/runtime/Runtime.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <climits>

GotoPage::GotoPage(int pageCount, QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("GotoPage"));
    setWindowTitle(QStringLiteral("Go To Page"));
    DialogLook::SetUpWindow(this, DialogLook::FormFont(QStringLiteral("MS Sans Serif"), 8.25, true), 4440, 945);
    forms::FixedBorder(this);
    // PageCount is a short: a count of 40000 is held at 32767 instead of wrapping to a negative
    // number. With 0 every entry is refused.
    PageCount = short(std::clamp(pageCount, 0, int(SHRT_MAX)));

    NamePanel2 = new QWidget(this);
    NamePanel2->setObjectName(QStringLiteral("NamePanel2"));
    NamePanel2->setGeometry(rect());

    InBoxLabel = new QLabel(QStringLiteral("Go To &Page Number:"), NamePanel2);
    InBoxLabel->setObjectName(QStringLiteral("InBoxLabel"));
    InBoxLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette lp = InBoxLabel->palette();
    lp.setColor(QPalette::WindowText, QColor(0, 0, 128));
    InBoxLabel->setPalette(lp);
    forms::SetTwipsGeometry(InBoxLabel, 120, 310, 1905, 255);

    ThisInput = new QLineEdit(NamePanel2);
    ThisInput->setObjectName(QStringLiteral("ThisInput"));
    forms::SetTwipsGeometry(ThisInput, 2070, 285, 780, 300);
    // The buddy lets Alt+P in the label put the focus in the box.
    InBoxLabel->setBuddy(ThisInput);

    GoButton = DialogLook::NewButton(NamePanel2, "GoButton", QStringLiteral("&OK"));
    forms::SetTwipsGeometry(GoButton, 3255, 105, 900, 315);
    StopButton = DialogLook::NewButton(NamePanel2, "StopButton", QStringLiteral("&Cancel"));
    forms::SetTwipsGeometry(StopButton, 3255, 450, 900, 315);
    forms::Events(GoButton)->OnClick([this] { GoButton_Click(); });
    forms::Events(StopButton)->OnClick([this] { StopButton_Click(); });

    forms::OnKeyDown(ThisInput, this, &GotoPage::ThisInput_KeyDown);
    forms::OnKeyPress(ThisInput, this, &GotoPage::ThisInput_KeyPress);
    // The window sees Enter and Esc first.
    forms::SetKeyPreview(this, [this](int& KeyCode, int Shift) {
        // Alt combinations pass through untouched, so the label and buttons can still answer to
        // their access keys.
        if (Shift & forms::kAltMask)
            return;
        if (KeyCode == forms::key::Return) {
            KeyCode = 0;
            GoButton_Click();
        } else if (KeyCode == forms::key::Escape) {
            KeyCode = 0;
            StopButton_Click();
        }
    });
    ThisInput->setFocus(Qt::OtherFocusReason);
}

void GotoPage::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    DialogLook::CentreOnOwner(this);
    GoButton->Refresh();
    StopButton->Refresh();
    // Override cursors form a stack and one restore removes only the top one, so the loop empties
    // it and the dialog shows a normal pointer.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void GotoPage::ThisInput_KeyDown(int& KeyCode, int Shift)
{
    if (KeyCode == forms::key::Return) {
        KeyCode = 0;
    } else if (Shift & forms::kAltMask) {
        // ThisInput_KeyPress gets no shift state, so this flag carries it over from the key-down
        // that comes before.
        AltDown = true;
        KeyCode = 0;
    }
}

void GotoPage::ThisInput_KeyPress(int& KeyAscii)
{
    if (KeyAscii == forms::key::Return) {
        KeyAscii = 0;
        return;
    }
    if (AltDown) {
        // Cleared on the first key press, whatever it is, so that one Alt affects one character
        // only.
        AltDown = false;
        const QChar c = QChar(KeyAscii).toUpper();
        // The access keys of the label and the two buttons are dropped without the beep other
        // letters get.
        if (c == QLatin1Char('P') || c == QLatin1Char('O') || c == QLatin1Char('C')) {
            KeyAscii = 0;
            return;
        }
    }
    const bool digit = KeyAscii >= '0' && KeyAscii <= '9';
    if (!digit && KeyAscii != '.' && KeyAscii != forms::key::Back) {
        KeyAscii = 0;
        forms::Beep();
    }
}

void GotoPage::GoButton_Click()
{
    const double n = rt::Val(ThisInput->text());
    // Compared before any rounding: with 10 pages, 10.5 is refused, while 2.5 passes and Ask cuts
    // it to 2.
    if (n < 1 || n > PageCount) {
        forms::Beep();
        forms::MsgBox(QStringLiteral("You must enter a value between 1 and ") + QString::number(PageCount),
                      forms::vbExclamation, QStringLiteral("Sorry!"));
        // The refused number stands selected, so the next one typed replaces it.
        ThisInput->setFocus(Qt::OtherFocusReason);
        ThisInput->selectAll();
        return;
    }
    // Stays in force after the dialog closes, and needs one matching restoreOverrideCursor.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    accept();
}

void GotoPage::StopButton_Click()
{
    // Ask takes the page from the text, so the box is emptied to leave no number behind.
    ThisInput->clear();
    reject();
}

int GotoPage::Ask(int pageCount, QWidget* owner)
{
    GotoPage dlg(pageCount, owner);
    if (forms::ShowModal(dlg) == QDialog::Accepted)
        QGuiApplication::restoreOverrideCursor(); // the hourglass OK put up
    const int page = int(rt::Val(dlg.ThisInput->text()));
    // Checks against the dialog's own PageCount, the clamped value, so the limit is the one
    // GoButton_Click used.
    return page >= 1 && page <= dlg.PageCount ? page : 0;
}

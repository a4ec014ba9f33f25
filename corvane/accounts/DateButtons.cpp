// The ten calendar buttons of the main window's tabs: the date picker next to
// its button, the chosen date into the button's field, and the payoff date's
// own rules (view mode only, recalculated only when the date changed).
#include "corvane/accounts/AccountTabs.h"

#include "corvane/accounts/AccountTabHost.h"
#include "corvane/app/Trace.h"
#include "corvane/dialogs/frmCalendar.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"

#include "controls/button/styledButton.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;

namespace accounts {

void AccountTabs::ConnectDateButtons()
{
    dateBoxes_ = {txtPayoffDate, txtCust(col::LNCUST::NoteDate), txtCust(col::LNCUST::LastPayDt),
                  txtCust(col::LNCUST::LastTranDt), txtCust(col::LNCUST::LastUpdt)};
    for (auto [i, b] : cmdCalndr)
        forms::SetTag(b, u"|Click to choose a date from a popup calendar"_s);
    // Bound to the other tabs' buttons too, as they join.
    forms::OnClick(cmdCalndr, this, &AccountTabs::cmdCalndr_Click);
    forms::OnGotFocus(cmdCalndr, this, &AccountTabs::cmdCalndr_GotFocus);
}

void AccountTabs::AddDateButton(int index, styledButton* button, QLineEdit* box)
{
    dateBoxes_.at(index) = box;
    cmdCalndr.Set(index, button);
}

// Where the picker goes for button `index`, in screen twips: below the button
// with the right edges in line; the maturity date's above its button; the
// payoff date's above the payoff panel.
void AccountTabs::CalendarPlace(const QWidget* button, int index, long& top, long& left) const
{
    frmCalendar::PlaceBelow(button, top, left);
    // Above: as far up as the calendar with its title bar is tall, its row of
    // weekday initials included.
    if (index == 6) {
        top = forms::PixelsToTwips(button->mapToGlobal(QPoint(0, 0)).y()) - 2295 - frmCalendar::kDayNamesTwips;
    } else if (index == 0 && fraPayoff != nullptr) {
        top = forms::PixelsToTwips(fraPayoff->mapToGlobal(QPoint(0, 0)).y()) - 2250 - frmCalendar::kDayNamesTwips;
    }
}

void AccountTabs::cmdCalndr_GotFocus(int index)
{
    if (styledButton* b = cmdCalndr.at(index))
        host_.SetStatusText(forms::Tag(b).mid(1));
}

void AccountTabs::cmdCalndr_Click(int index)
{
    TraceGuard trace("Corvane!Sub cmdCalndr_Click", index);
    if (host_.Populating())
        return;
    const int mode = Book().RecMode;
    if (index == 0 && mode != RecModeView) {
        forms::Beep();
        forms::MsgBox(u"Please complete your entries and save (or cancel) the changes before selecting a Payoff date."_s,
                      forms::vbInformation, u"Available in 'View' mode only..."_s);
        if (host_.FocusCtl() != nullptr)
            host_.FocusCtl()->setFocus();
        return;
    }
    if (index != 0 && mode == RecModeView)
        return;
    if (index == 0) {
        const QVariant active = cust_.Working().value(col::LNCUST::ActiveAC);
        if (!active.isNull() && !active.toBool()) {
            forms::MsgBox(u"Account is inactive... no updates or interest accruals allowed."_s, forms::vbInformation,
                          u"Unable to proceed"_s);
            host_.FocusAccountList();
            return;
        }
    }
    QLineEdit* field = index >= 0 && index < int(dateBoxes_.size()) ? dateBoxes_[index] : nullptr;
    styledButton* button = cmdCalndr.at(index);
    if (field == nullptr || button == nullptr)
        return;
    long top = 0;
    long left = 0;
    CalendarPlace(button, index, top, left);
    const QDate previous = rt::DateValue(field->text().trimmed());
    const QString fallback = previous.isValid() ? rt::Format(previous, u"mm/dd/yyyy") : QString();
    QDate chosen = previous.isValid() ? previous : rt::Today();
    const bool picked = frmCalendar::GetDate(chosen, top, left);

    if (index != 0) {
        if (picked)
            field->setText(chosen.isValid() ? rt::Format(chosen, u"mm/dd/yyyy") : fallback);
        field->setFocus();
        return;
    }
    if (picked) {
        field->setText(rt::Format(chosen, u"m/d/yyyy"));
        if (!previous.isValid() || chosen != previous) {
            // The payoff field's Enter recalculates the quote.
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
            QApplication::sendEvent(field, &enter);
            host_.RememberEntry(field->text());
            host_.FocusAccountList();
            return;
        }
    }
    field->setFocus();
}

} // namespace accounts

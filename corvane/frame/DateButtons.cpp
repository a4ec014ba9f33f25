// The ten calendar buttons of the main window: the date picker next to its
// button, the chosen date into the button's field, and the payoff date's own
// rules (view mode only, recalculated only when the date changed).
#include "corvane/frame/Corvane.h"

#include "corvane/app/Trace.h"
#include "corvane/dialogs/frmCalendar.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/engine/Chain.h"

#include "controls/button/styledButton.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;

namespace {

// The field each button fills, by its index.
QLineEdit* FieldOf(const Corvane& w, int index)
{
    const auto named = [&w](const QString& name, int element) -> QLineEdit* {
        if (auto* e = w.findChild<QLineEdit*>(name + QString::number(element)))
            return e;
        return qobject_cast<QLineEdit*>(w.TabControl(name, element));
    };
    switch (index) {
    case 0: return w.AccountTab().txtPayoffDate;
    case 1: return w.AccountTab().txtCust.at(col::LNCUST::NoteDate);
    case 2: return w.AccountTab().txtCust.at(col::LNCUST::LastPayDt);
    case 3: return w.AccountTab().txtCust.at(col::LNCUST::LastTranDt);
    case 4: return w.AccountTab().txtCust.at(col::LNCUST::LastUpdt);
    case 5: return w.TranTabs().txtTran.at(col::LNTRAN::TranDate);
    case 6: return named(u"txtBInfo"_s, col::BILLING::MatyDate);
    case 7: return named(u"txtBInfo"_s, col::BILLING::NextDue);
    case 8: return named(u"txtBInfo"_s, col::BILLING::LastDue);
    case 9: return named(u"txtBOut"_s, col::BILLSOUT::BillDate);
    default: return nullptr;
    }
}

} // namespace

// Where the picker goes for button `index`, in screen twips: below the button
// with the right edges in line; the maturity date's above its button; the
// payoff date's above the payoff panel.
static void CalendarPlace(const Corvane& w, const QWidget* button, int index, long& top, long& left)
{
    frmCalendar::PlaceBelow(button, top, left);
    if (index == 6) {
        top = forms::PixelsToTwips(button->mapToGlobal(QPoint(0, 0)).y()) - 2295;
    } else if (index == 0 && w.AccountTab().fraPayoff != nullptr) {
        top = forms::PixelsToTwips(w.AccountTab().fraPayoff->mapToGlobal(QPoint(0, 0)).y()) - 2250;
    }
}

void Corvane::cmdCalndr_GotFocus(int index)
{
    if (styledButton* b = AccountTab().cmdCalndr.at(index))
        SetStatusText(forms::Tag(b).mid(1));
}

void Corvane::cmdCalndr_Click(int index)
{
    TraceGuard trace("Corvane!Sub cmdCalndr_Click", index);
    if (Populating)
        return;
    const int mode = Book().RecMode;
    if (index == 0 && mode != RecModeView) {
        forms::Beep();
        forms::MsgBox(u"Please complete your entries and save (or cancel) the changes before selecting a Payoff date."_s,
                      forms::vbInformation, u"Available in 'View' mode only..."_s);
        if (FocusCtl != nullptr)
            FocusCtl->setFocus();
        return;
    }
    if (index != 0 && mode == RecModeView)
        return;
    if (index == 0) {
        const QVariant active = CustRec.Working().value(col::LNCUST::ActiveAC);
        if (!active.isNull() && !active.toBool()) {
            forms::MsgBox(u"Account is inactive... no updates or interest accruals allowed."_s, forms::vbInformation,
                          u"Unable to proceed"_s);
            dbgListing->setFocus();
            return;
        }
    }
    QLineEdit* field = FieldOf(*this, index);
    styledButton* button = AccountTab().cmdCalndr.at(index);
    if (field == nullptr || button == nullptr)
        return;
    long top = 0;
    long left = 0;
    CalendarPlace(*this, button, index, top, left);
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
            OldFieldText = field->text();
            dbgListing->setFocus();
            return;
        }
    }
    field->setFocus();
}

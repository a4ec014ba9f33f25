// The payoff panel of the account tab: the quote for the account on screen
// (CustPayoff, over the computation in Payoff.h) and the payoff date box.
#include "corvane/frame/Corvane.h"

#include "corvane/accounts/AccountFieldRules.h"
#include "corvane/engine/Payoff.h"
#include "corvane/session/AccountsController.h"

#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/settings/Prefs.h"

#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
using namespace accounts;
namespace C = CrvnBas::col::LNCUST;

namespace {

constexpr int kPlus = 43, kMinus = 45;

QString PayoffDay(const QDate& d)
{
    return rt::Format(d, u"m/d/yyyy");
}

bool WorkingInactive()
{
    const QVariant active = CustRec.Working()[C::ActiveAC];
    return !active.isNull() && !active.toBool();
}

} // namespace

void Corvane::ConnectPayoffQuote()
{
    forms::OnGotFocus(txtPayoffDate, this, &Corvane::txtPayoffDate_GotFocus);
    forms::OnKeyPress(txtPayoffDate, this, &Corvane::txtPayoffDate_KeyPress);
    forms::OnChange(txtPayoffDate, this, &Corvane::txtPayoffDate_Change);
}

void Corvane::ShowPayoffDate(const QDate& day)
{
    PayoffAsOf = day;
    if (txtPayoffDate->text() == PayoffDay(day))
        return;
    const bool was = Populating;
    Populating = true;
    txtPayoffDate->setText(PayoffDay(day));
    Populating = was;
}

void Corvane::CustPayoff()
{
    // A date the window itself put into the box (today, for an account
    // shown) stands as it is; a text the user typed counts only once the
    // box's rule took it on Enter, and until then the quote keeps the date
    // taken before.
    if (!txtPayoffDate->isModified())
        PayoffAsOf = rt::ParseDate(txtPayoffDate->text().trimmed()).value_or(QDate());
    ShowPayoffDate(PayoffAsOf.isValid() ? PayoffAsOf : rt::Today());
    // The account as its record stands: as loaded, or as the entries accepted
    // so far while it is edited. Never the options shown, which a loader may
    // not have set yet.
    const engine::PayoffQuote q = session::AccountsController::Payoff(Account::FromRow(CustRec.Working()),
                                                                      PayoffAsOf, Prefs.PayoffMinusEscrow);
    lblPerDiem->setText(engine::PerDiemCaption(q.perDiem));
    if (q.shownDate)
        ShowPayoffDate(*q.shownDate);
    pnlPayoff->setText(engine::PayoffCaption(q.total));
}

void Corvane::txtPayoffDate_GotFocus()
{
    if (Populating)
        return;
    if (Book().RecMode != RecModeView) {
        forms::Beep();
        return;
    }
    if (!rt::ParseDate(txtPayoffDate->text().trimmed())) {
        const bool was = Populating;
        Populating = true;
        txtPayoffDate->setText(PayoffDay(rt::Today()));
        Populating = was;
    }
    SetStatusText(forms::Tag(txtPayoffDate).mid(1));
    OldFieldText = txtPayoffDate->text();
    CrvnBas::SelectAllText(*txtPayoffDate);
    FocusCtl = txtPayoffDate;
}

void Corvane::txtPayoffDate_KeyPress(int& KeyAscii)
{
    if (Book().RecMode != RecModeView) {
        // The quote belongs to the saved account: nothing to enter while it is edited.
        KeyAscii = 0;
        return;
    }
    switch (KeyAscii) {
    case forms::key::Return: {
        KeyAscii = 0;
        QString text = txtPayoffDate->text().trimmed();
        if (text.isEmpty()) {
            text = OldFieldText;
            const bool was = Populating;
            Populating = true;
            txtPayoffDate->setText(text);
            Populating = was;
        }
        if (text != OldFieldText) {
            int err = 0;
            const auto date = rt::ParseDate(FormatDateEntry(txtPayoffDate, text, DateEntryFull, err));
            if (err != 0 || !date) {
                // The date check has said why; the box keeps the entry to correct.
                txtPayoffDate->setFocus();
                return;
            }
            ShowPayoffDate(*date);
            CustPayoff();
        }
        dbgListing->setFocus();
        return;
    }
    case forms::key::Escape:
        KeyAscii = 0;
        txtPayoffDate->setText(OldFieldText);
        dbgListing->setFocus();
        return;
    case kPlus:
    case kMinus: {
        const int key = KeyAscii;
        KeyAscii = 0;
        CrvnBas::Key2DateStep(*txtPayoffDate, key);
        return;
    }
    default:
        return;
    }
}

void Corvane::txtPayoffDate_Change()
{
    if (Populating || SkipEvent || forms::Tag(mnuFileOpen) == u"opening"_s)
        return;
    if (!WorkingInactive())
        return;
    forms::MsgBox(u"Account is inactive... no updates or interest accruals allowed."_s, forms::vbInformation,
                  u"Unable to proceed"_s);
    // Putting the text back is no change of the user's.
    SkipEvent = true;
    txtPayoffDate->setText(OldFieldText);
    SkipEvent = false;
    dbgListing->setFocus();
}

void Corvane::ShowEmptyPayoff()
{
    const bool was = Populating;
    Populating = true;
    txtPayoffDate->setText(PayoffDateText);
    Populating = was;
    PayoffAsOf = rt::ParseDate(PayoffDateText.trimmed()).value_or(QDate());
    pnlPayoff->setText(PayoffText);
    lblPerDiem->setText(PerDiemText);
}

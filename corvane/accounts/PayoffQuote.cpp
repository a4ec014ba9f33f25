// The payoff panel of the account tab: the quote for the account on screen
// (CustPayoff, over the computation in Payoff.h) and the payoff date box.
#include "corvane/accounts/AccountTabs.h"

#include "corvane/accounts/AccountTabHost.h"
#include "corvane/records/OpenBook.h"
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
namespace C = CrvnBas::col::LNCUST;

namespace {

constexpr int kPlus = 43, kMinus = 45;

QString PayoffDay(const QDate& d)
{
    return rt::Format(d, u"m/d/yyyy");
}

bool WorkingInactive(const CrvnBas::CustDraft& cust)
{
    const QVariant active = cust.Working()[C::ActiveAC];
    return !active.isNull() && !active.toBool();
}

} // namespace

namespace accounts {

void AccountTabs::ConnectPayoffQuote()
{
    forms::OnGotFocus(txtPayoffDate, this, &AccountTabs::txtPayoffDate_GotFocus);
    forms::OnKeyPress(txtPayoffDate, this, &AccountTabs::txtPayoffDate_KeyPress);
    forms::OnChange(txtPayoffDate, this, &AccountTabs::txtPayoffDate_Change);
}

void AccountTabs::ShowPayoffDate(const QDate& day)
{
    PayoffAsOf = day;
    if (txtPayoffDate->text() == PayoffDay(day))
        return;
    const bool was = host_.Populating();
    host_.SetPopulating(true);
    txtPayoffDate->setText(PayoffDay(day));
    host_.SetPopulating(was);
}

void AccountTabs::CustPayoff()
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
    const engine::PayoffQuote q = session::AccountsController::Payoff(Account::FromRow(cust_.Working()),
                                                                      PayoffAsOf, Prefs.PayoffMinusEscrow);
    lblPerDiem->setText(engine::PerDiemCaption(q.perDiem));
    if (q.shownDate)
        ShowPayoffDate(*q.shownDate);
    pnlPayoff->setText(engine::PayoffCaption(q.total));
}

void AccountTabs::txtPayoffDate_GotFocus()
{
    if (host_.Populating())
        return;
    if (Book().RecMode != RecModeView) {
        forms::Beep();
        return;
    }
    if (!rt::ParseDate(txtPayoffDate->text().trimmed())) {
        const bool was = host_.Populating();
        host_.SetPopulating(true);
        txtPayoffDate->setText(PayoffDay(rt::Today()));
        host_.SetPopulating(was);
    }
    host_.SetStatusText(forms::Tag(txtPayoffDate).mid(1));
    RememberEntry(txtPayoffDate->text());
    CrvnBas::SelectAllText(*txtPayoffDate);
    host_.SetFocusCtl(txtPayoffDate);
}

void AccountTabs::txtPayoffDate_KeyPress(int& KeyAscii)
{
    if (Book().RecMode != RecModeView) {
        // The quote belongs to the saved account: nothing to enter while it
        // is edited, but Enter walks on from here as from every field.
        if (KeyAscii == forms::key::Return)
            CrvnBas::SendTab();
        KeyAscii = 0;
        return;
    }
    switch (KeyAscii) {
    case forms::key::Return: {
        KeyAscii = 0;
        QString text = txtPayoffDate->text().trimmed();
        if (text.isEmpty()) {
            text = OldFieldText;
            const bool was = host_.Populating();
            host_.SetPopulating(true);
            txtPayoffDate->setText(text);
            host_.SetPopulating(was);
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
        host_.FocusAccountList();
        return;
    }
    case forms::key::Escape:
        KeyAscii = 0;
        txtPayoffDate->setText(OldFieldText);
        host_.FocusAccountList();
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

void AccountTabs::txtPayoffDate_Change()
{
    if (host_.Populating() || flags_.SkipEvent || host_.Opening())
        return;
    if (!WorkingInactive(cust_))
        return;
    forms::MsgBox(u"Account is inactive... no updates or interest accruals allowed."_s, forms::vbInformation,
                  u"Unable to proceed"_s);
    // Putting the text back is no change of the user's.
    flags_.SkipEvent = true;
    txtPayoffDate->setText(OldFieldText);
    flags_.SkipEvent = false;
    host_.FocusAccountList();
}

void AccountTabs::ShowEmptyPayoff()
{
    const QString today = rt::Format(rt::Today(), u"m/d/yyyy");
    const bool was = host_.Populating();
    host_.SetPopulating(true);
    txtPayoffDate->setText(today);
    host_.SetPopulating(was);
    PayoffAsOf = rt::ParseDate(today).value_or(QDate());
    pnlPayoff->setText(u"$0.00"_s);
    lblPerDiem->setText(u"\u2014[ Interest PerDiem = $0.00 ]\u2014"_s);
}

} // namespace accounts

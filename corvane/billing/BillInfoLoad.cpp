// The "Billing Info" tab loaded from the account's BILLING row, blank or from
// the saved copy; the billing state of the account (Check4Bills), the billing
// summaries on the other tabs, and the due-date routines of the tab.
#include "corvane/billing/BillInfoTab.h"
#include "corvane/dialogs/ClickPanel.h"

#include "corvane/app/Start.h"
#include "corvane/billing/BillingFields.h"
#include "corvane/billing/TabHost.h"
#include "corvane/dialogs/TabStrip.h"
#include "corvane/billing/BillsOutTab.h"
#include "corvane/billing/BillingText.h"
#include "corvane/engine/DueDates.h"
#include "corvane/session/BillingController.h"

#include "corvane/app/Trace.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/settings/Prefs.h"

#include "controls/button/styledButton.h"
#include "platform/dao/DataControl.h"
#include "platform/dao/Dialect.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Cents.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
using namespace billing;

namespace {

namespace B = col::BILLING;

bool IsAmountCol(int c)
{
    return c == B::BillAmt || (c >= B::SchdBal && c <= B::LtFeeDue) || (c >= B::PerPymt && c <= B::EscroDue);
}
bool IsDateCol(int c)
{
    return c == B::MatyDate || c == B::NextDue || c == B::LastDue;
}

long RowsOf(const dao::DataControl& dc)
{
    const dao::Recordset& rs = dc.GetRecordset();
    return rs.IsOpen() ? rs.RecordCount() : 0;
}

// The dues of a billing row summed in cents.
rt::Cents TotalDue(const QVariantList& w)
{
    rt::Cents total;
    for (int c : {B::IntDue, B::PrinDue, B::OtherDue, B::LtFeeDue, B::EscroDue})
        total.Add(w[c].toDouble());
    return total;
}

// An amount as its box shows it: empty for none.
QString AmountText(const QVariant& v)
{
    return v.isNull() || v.toString().isEmpty() ? QString() : Standard(v.toDouble());
}

const QString kPanelNormal = u"background: palette(button); color: #800000;"_s;
const QString kPanelMatured = u"background: #ff0000; color: white;"_s;

// The Bills Due panel takes the keys while a click on it renews the loan:
// once the row's next due date has reached its maturity.
void OfferRenewal(QLabel* panel, bool offered)
{
    if (auto* clickable = qobject_cast<ClickPanel*>(panel))
        clickable->SetOffered(offered);
}

bool RenewalOffered(const QVariantList& w)
{
    const QDate due = rt::DateValue(w[B::NextDue]);
    const QDate matures = rt::DateValue(w[B::MatyDate]);
    return matures.isValid() && due.isValid() && due >= matures;
}

// The due dates the tab's terms give: Next Payment Due and the oldest due.
struct DueDatesWorked
{
    QDate next;
    QDate oldest;
};

// Next Payment Due estimated from the terms as entered (`mode` "DAY"
// re-aligns it to the due day), and the oldest due beside it: the same date
// for a new setup or when the tab holds none (or an edit owes nothing and
// held the same date); else, while the estimate lies before the oldest due,
// each Yes to "Inconsistent dates..." moves it one period on. None, after
// saying so, when no date results. The boxes are left as they are.
std::optional<DueDatesWorked> WorkOutDueDates(BillInfoTab& w, dao::Database& db, const QString& mode)
{
    QLineEdit* next = w.txtBInfo(B::NextDue);
    QLineEdit* oldest = w.txtBInfo(B::LastDue);
    session::BillingTermsEntry terms = w.TermsEntered();
    const session::BillingController billing(w.Session(), db);
    std::optional<engine::DueDateState> s =
        billing.NextDue(terms, mode == u"DAY"_s, rt::Today(), w.Host().Populating());
    if (!s) {
        forms::MsgBox(u"Error encountered while calculating Next Payment Due date ...\r\n\r\n"
                      u"Please set this date manually."_s,
                      forms::vbInformation, u"Information:"_s);
        return std::nullopt;
    }
    const int recMode = Book().RecMode;
    const bool keepOldest = recMode == RecModeEdit && next->text() == oldest->text() && TotalDue(w.Draft().Working()) == rt::Cents();
    const QDate owed = rt::DateValue(oldest->text());
    DueDatesWorked dates{s->candidate, owed};
    if (recMode == RecModeAdd || keepOldest || !owed.isValid()) {
        dates.oldest = dates.next;
        return dates;
    }
    // Each Yes moves one period on; a date held at the maturity date cannot
    // move, so the question is not asked for it.
    while (s && !s->cutToMaturity && owed > s->candidate) {
        const int answer = forms::MsgBox(billing::NextDueBeforeABill(dates.next, owed),
                                         forms::vbYesNo | forms::vbQuestion, u"Inconsistent dates..."_s);
        if (answer != forms::vbYes)
            break;
        terms.dueCode = w.cboDueDt->currentData().toInt();
        s = session::AdvanceNextDue(terms, *s, rt::Today());
        if (s)
            dates.next = s->candidate;
    }
    return dates;
}

} // namespace

BillInfoTab::BillInfoTab(QWidget* page, TabHost& host, session::AccountSession& session, dao::Database& db,
                         dao::DataControl& billing, BillsOutTab& billsOut)
    : QObject(page), page_(page), host_(host), session_(session), db_(db), dcBillInfo_(billing), billsOut_(billsOut)
{
    Build(page);
    Connect();
}

// The account's last payment date and principal balance beside the billing
// terms, from its record whether or not its own tabs were painted.
double BillInfoTab::ShowAccountFigures()
{
    const Account& account = CurrentAccount(session_);
    txtLstPyDt->setText(DateText(account.lastPayDt));
    txtCurrBal->setText(session_.account ? Standard(account.currBal.Value()) : QString());
    return account.currBal.Value();
}

void BillInfoTab::ShowBillsDuePanel(const QString& lead)
{
    QLabel* vseCBillDue = host_.Summaries().billDue;
    forms::SetStyleSheet(vseCBillDue, kPanelNormal);
    vseCBillDue->setToolTip(QString());
    const QVariantList& w = draft_.Working();
    OfferRenewal(vseCBillDue, RenewalOffered(w));
    const rt::Cents total = TotalDue(w);
    if (total.Value() <= 0) {
        vseCBillDue->setText(lead + u"None"_s);
        return;
    }
    QString caption = lead + rt::Format(rt::DateValue(w[B::LastDue]), u"m/d/yy");
    const QDate maturity = rt::DateValue(w[B::MatyDate]);
    if (maturity.isValid() && maturity == rt::DateValue(w[B::NextDue])) {
        if (host_.TipsShown())
            vseCBillDue->setToolTip(u" Click here to renew this loan "_s);
        if (maturity <= rt::Today()) {
            vseCBillDue->setText(caption + u"  (MATURED)"_s);
            forms::SetStyleSheet(vseCBillDue, kPanelMatured);
            return;
        }
    }
    vseCBillDue->setText(caption + u" - $"_s + Standard(total.Value()));
}

// From the billing tab's working copy, which its boxes show once painted.
void BillInfoTab::ShowBillingSummaries()
{
    const QVariantList& w = draft_.Working();
    const SummaryBoxes boxes = host_.Summaries();
    QLabel* vseCBillDue = boxes.billDue;
    const auto tbill = [&boxes](int i, const QString& text) {
        if (QLabel* l = boxes.billed[i])
            l->setText(text);
    };
    if (w[B::AcctNum].toString().trimmed().isEmpty()) {
        tbill(0, u"N/A"_s);
        for (int i = 1; i <= 4; ++i)
            tbill(i, u"---"_s);
        forms::SetStyleSheet(vseCBillDue, kPanelNormal);
        vseCBillDue->setToolTip(QString());
        vseCBillDue->setText(u"Bill Due:  N/A"_s);
        OfferRenewal(vseCBillDue, false);
    } else if (TotalDue(w).Value() <= 0) {
        tbill(0, u"None"_s);
        for (int i = 1; i <= 4; ++i)
            tbill(i, u"0.00"_s);
        forms::SetStyleSheet(vseCBillDue, kPanelNormal);
        vseCBillDue->setToolTip(QString());
        vseCBillDue->setText(u"Bill Due:  None"_s);
        OfferRenewal(vseCBillDue, RenewalOffered(w));
    } else {
        tbill(0, DateText(rt::DateValue(w[B::LastDue])));
        tbill(1, AmountText(w[B::IntDue]));
        tbill(2, AmountText(w[B::PrinDue]));
        tbill(3, Standard(w[B::OtherDue].toDouble() + w[B::LtFeeDue].toDouble()));
        tbill(4, AmountText(w[B::EscroDue]));
        ShowBillsDuePanel(u"Bill(s) Due: "_s);
    }
    forms::SetText(boxes.prinDue, AmountText(w[B::PrinDue]));
    forms::SetText(boxes.intDue, AmountText(w[B::IntDue]));
    const bool escrow = host_.EscrowAccount();
    forms::SetText(boxes.escrowDue, escrow ? AmountText(w[B::EscroDue]) : u"n/a"_s);
}

void BillInfoTab::ShowBillingOfSession()
{
    draft_.Size();
    QVariantList& w = draft_.Working();
    const std::optional<BillingRow>& billing = session_.billing;
    // Without a billing row the dues read 0, as on the blank tab.
    for (int c = 0; c < B::Count; ++c)
        w[c] = IsAmountCol(c) ? QVariant(0.0) : QVariant();
    if (billing)
        billing->IntoRow(w);
    draft_.CopyWorkingToSaved();
    Book().BInfChanged = false;
    host_.ShowBillingState(billing.has_value());
    ShowBillingSummaries();
}

void BillInfoTab::PopBillInfo(int mode)
{
    if (!host_.HasFile() || !host_.HasAccounts()) {
        host_.CloseTabsQuietly({tabstrip::TabBillInfo, tabstrip::TabBillsOut}, tabstrip::TabInfo);
        return;
    }
    QVariantList& w = draft_.Working();
    const int recMode = Book().RecMode;
    const bool escrow = host_.EscrowAccount();
    const auto maturityLook = [this](bool due) {
        forms::SetStyleSheet(txtBInfo(B::MatyDate), due ? u"background: #ff0000; color: white; font-weight: bold;"_s
                                                 : u"background: white; color: black;"_s);
    };

    // The Calc button belongs to an entry in the payment box: none in view mode.
    if (recMode == RecModeView)
        cmdCalcPymt->setVisible(false);
    if (mode == 1 || mode == 2) {
        if (mode == 1) {
            const dao::Recordset& rs = dcBillInfo_.GetRecordset();
            try {
                for (int c = 0; c < B::Count; ++c)
                    w[c] = rs.Value(c);
            } catch (const dao::Error&) {
                return;
            }
        } else {
            draft_.CopySavedToWorking();
        }
        const bool wasPopulating = host_.Populating();
        host_.SetPopulating(true);
        for (int c = 0; c < B::Count; ++c) {
            const QVariant& v = w[c];
            switch (c) {
            case B::IntOnly:
                chkIntOnly->setCheckState(v.toInt() != 0 ? Qt::Checked : Qt::Unchecked);
                break;
            case B::InclInt:
                chkInclInt->setCheckState(v.toInt() != 0 ? Qt::Checked : Qt::Unchecked);
                break;
            case B::ChgLtFees:
                chkChgLtFees->setEnabled(Prefs.LateFeesOn);
                chkChgLtFees->setCheckState(!Prefs.LateFeesOn ? Qt::PartiallyChecked
                                            : v.toInt() != 0  ? Qt::Checked
                                                              : Qt::Unchecked);
                break;
            case B::BillFreq: {
                const QSignalBlocker block(cboFreq);
                cboFreq->setCurrentIndex(std::clamp(v.toInt(), 0, cboFreq->count() - 1));
                break;
            }
            case B::DueDate:
                PopDueDates(1);
                break;
            default:
                if (v.isNull() || v.toString().isEmpty())
                    txtBInfo(c)->setText(QString());
                else if (IsAmountCol(c))
                    txtBInfo(c)->setText(Standard(v.toDouble()));
                else if (IsDateCol(c))
                    txtBInfo(c)->setText(DateText(rt::DateValue(v)));
                else
                    txtBInfo(c)->setText(v.toString().trimmed());
                break;
            }
        }
        host_.SetPopulating(wasPopulating);
        if (chkIntOnly->isChecked()) {
            txtBInfo(B::SchdBal)->setText(u"N/A"_s);
            w[B::SchdBal] = CurrentAccount(session_).currBal.Value();
        }
        forms::SetTag(vseBills[2], QString());
        if (mode == 1)
            draft_.CopyWorkingToSaved();
        Book().BInfChanged = false;

        // The recalculation of the tab.
        ShowAccountFigures();
        // Worked out from the row the boxes were painted from, as each shows it (in cents).
        txtTotDue->setText(Standard(TotalDue(w).Value()));
        const QDate maturity = rt::DateValue(txtBInfo(B::MatyDate)->text());
        maturityLook(maturity.isValid() && maturity <= rt::Today());
        for (int c = B::InsEscro; c <= B::EscroDue; ++c)
            if (c != B::TotEscro)
                txtBInfo(c)->setEnabled(escrow);
        rt::Cents escrowSum;
        if (escrow)
            for (int c : {B::InsEscro, B::TaxEscro, B::OthEscro})
                escrowSum.Add(w[c].toDouble());
        const double totEscro = escrowSum.Value();
        const double billAmt = (rt::Cents::Of(w[B::PerPymt].toDouble()) + escrowSum).Value();
        txtBInfo(B::TotEscro)->setText(Standard(totEscro));
        txtBInfo(B::BillAmt)->setText(Standard(billAmt));
        if (w[B::TotEscro].toDouble() != totEscro)
            w[B::TotEscro] = totEscro;
        if (w[B::BillAmt].toDouble() != billAmt)
            w[B::BillAmt] = billAmt;
        // In view mode the billing state sets New and Edit (ShowBillingState).
        if (recMode != RecModeView)
            host_.SaveButton(tabstrip::TabBillInfo)->setEnabled(true);
        for (styledButton* b : cmdCalndrB)
            b->setEnabled(recMode != RecModeView);
        cmdDelBInfo->setVisible(recMode == RecModeEdit);
    } else if (mode == 0) {
        const bool wasPopulating = host_.Populating();
        host_.SetPopulating(true);
        for (int c = 0; c < B::Count; ++c)
            w[c] = QVariant();
        // The estimate starts from empty due boxes, not from the last record shown.
        txtBInfo(B::NextDue)->clear();
        txtBInfo(B::LastDue)->clear();
        for (int c = 0; c < B::Count; ++c) {
            switch (c) {
            case B::BillFreq: {
                const QSignalBlocker block(cboFreq);
                cboFreq->setCurrentIndex(engine::kFreqMonthly);
                w[c] = engine::kFreqMonthly;
                break;
            }
            case B::DueDate:
                PopDueDates(0);
                w[c] = cboDueDt->currentData().toInt();
                ComputeDueDt(u"NEW"_s);
                break;
            case B::IntOnly:
                chkIntOnly->setCheckState(Qt::Unchecked);
                w[c] = false;
                break;
            case B::InclInt:
                chkInclInt->setCheckState(Qt::Checked);
                w[c] = true;
                break;
            case B::ChgLtFees:
                chkChgLtFees->setEnabled(Prefs.LateFeesOn);
                chkChgLtFees->setCheckState(Prefs.LateFeesOn ? Qt::Checked : Qt::PartiallyChecked);
                w[c] = Prefs.LateFeesOn;
                break;
            default:
                if (IsAmountCol(c)) {
                    txtBInfo(c)->setText(u"0.00"_s);
                    w[c] = 0.0;
                } else {
                    txtBInfo(c)->setText(QString());
                    w[c] = QString();
                }
                break;
            }
        }
        for (QLineEdit* e : {txtLstPyDt, txtCurrBal, txtTotDue})
            e->clear();
        if (recMode == RecModeAdd) {
            txtBInfo(B::AcctNum)->setText(session_.CurAcctNum);
            w[B::AcctNum] = session_.CurAcctNum;
            const QString name = CurrentAccount(session_).acctName.trimmed();
            txtBInfo(B::AcctName)->setText(name);
            w[B::AcctName] = name;
            ComputeDueDt(u"NEW"_s);
            txtBInfo(B::BillName)->setText(name);
            w[B::BillName] = name;
            for (int i = 1; i <= 3; ++i) {
                const QString line = host_.ContactLine(i);
                txtBInfo(B::BillName + i)->setText(line);
                w[B::BillName + i] = line;
            }
            // A new setup is on schedule: the account's principal balance.
            const double balance = ShowAccountFigures();
            txtBInfo(B::SchdBal)->setText(Standard(balance));
            w[B::SchdBal] = balance;
        } else {
            txtBInfo(B::AcctNum)->setText(kNoRecord);
            w[B::AcctNum] = QString();
            // No setup, no settings: the defaults above are a new setup's,
            // shown once one is added.
            for (QCheckBox* box : {chkIntOnly, chkInclInt, chkChgLtFees})
                box->setCheckState(Qt::Unchecked);
        }
        host_.SetPopulating(wasPopulating);
        QLabel* vseCBillDue = host_.Summaries().billDue;
        forms::SetStyleSheet(vseCBillDue, kPanelNormal);
        vseCBillDue->setToolTip(QString());
        vseCBillDue->setText(u"Bill Due:  N/A"_s);
        OfferRenewal(vseCBillDue, false);
        if (recMode == RecModeAdd) {
            host_.SaveButton(tabstrip::TabBillInfo)->setEnabled(true);
            host_.NewButton(tabstrip::TabBillInfo)->setEnabled(true);
        }
        draft_.CopyWorkingToSaved();
        Book().BInfChanged = false;
        billsOut_.ClearTotals();
        maturityLook(false);
        if (recMode == RecModeAdd) {
            cmdCalndrB[1]->setEnabled(true);
            cmdCalndrB[2]->setEnabled(true);
            return;
        }
    }
    try {
        ShowBillingSummaries();
    } catch (const std::exception& e) {
        // The summaries never stop a load.
        CrvnBas::TraceCaught(QStringLiteral("PopBillInfo"), e);
    }
}

void BillInfoTab::Check4Bills(int mode, const QString&, bool force)
{
    const bool billingChanged =
        mode != 2 && (!SameAcctNum(txtBInfo(B::AcctNum)->text(), session_.CurAcctNum) || force);
    // A billing row chosen in the billing list belongs to an account the
    // session has not loaded: its tabs are shown from the file at once.
    const bool sessionShown = session_.account && SameAcctNum(session_.account->acctNum, session_.CurAcctNum);
    if (!sessionShown) {
        if (billingChanged)
            ShowBillingRow();
        billsOut_.ShowBillsOut();
        return;
    }
    // The frame follows the session's rows, which every write reads again;
    // the billing and bills tabs are painted when shown, marked after the
    // bills' count, which may close the bills tab and bring the billing tab
    // into sight.
    if (billingChanged)
        ShowBillingOfSession();
    host_.ShowBillsState(long(session_.bills.size()));
    if (billingChanged)
        host_.MarkTabStale(tabstrip::TabBillInfo);
    host_.MarkTabStale(tabstrip::TabBillsOut);
}

void BillInfoTab::ShowSavedBilling()
{
    // A row chosen in the billing list for an account the session has not
    // loaded is shown from the file, as Check4Bills shows it.
    if (!session_.account || !SameAcctNum(session_.account->acctNum, session_.CurAcctNum))
        return Check4Bills(1, session_.CurAcctNum, true);
    ShowBillingOfSession();
    host_.MarkTabStale(tabstrip::TabBillInfo);
}

dao::DataControl& BillInfoTab::BillingList()
{
    if (!dcBillInfo_.GetRecordset().IsOpen() && host_.HasFile()) {
        dcBillInfo_.SetRecordSource(u"Select * FROM BILLING ORDER BY "_s + Book().MainSortField + u";"_s);
        dcBillInfo_.Refresh();
    }
    return dcBillInfo_;
}

void BillInfoTab::RefreshBillingList()
{
    // Unbound, it reads the rows as they are when it is first needed.
    if (dcBillInfo_.GetRecordset().IsOpen())
        dcBillInfo_.Refresh();
}

void BillInfoTab::ShowBillingRow()
{
    const QString acct = session_.CurAcctNum;
    bool found = false;
    try {
        dao::Recordset& rs = BillingList().GetRecordset();
        // The account number is bound, never pasted into the query text.
        found = rs.IsOpen() && rs.CountUpTo(1) > 0 && rs.FindFirst(u"AcctNum = ?"_s, {acct.trimmed()});
    } catch (const dao::Error&) {
        found = false;
    }
    dao::Recordset& rs = dcBillInfo_.GetRecordset();
    if (!found) {
        dcBillInfo_.SetCaption(u"%1 Records"_s.arg(RowsOf(dcBillInfo_)));
        billsOut_.BillsList().SetCaption(u"0 Records"_s);
        PopBillInfo(0);
        host_.CloseTabsQuietly({tabstrip::TabBillsOut}, tabstrip::TabBillInfo);
        host_.SaveButton(tabstrip::TabBillsOut)->setEnabled(false);
    } else {
        dcBillInfo_.SetCaption(u"%1 of %2"_s.arg(rs.AbsolutePosition() + 1).arg(rs.RecordCount()));
        PopBillInfo(1);
    }
    host_.ShowBillingState(found);
}

void BillInfoTab::dcBillInfo_Reposition()
{
    if (host_.Populating() || host_.Opening() || host_.LoadingAccount() || Book().RecMode != RecModeView ||
        !host_.Enabled())
        return;
    dao::Recordset& rs = dcBillInfo_.GetRecordset();
    if (!rs.IsOpen() || rs.CountUpTo(1) == 0)
        return;
    try {
        if (StepBackInside(rs))
            return;
        dcBillInfo_.SetCaption(u"%1 of %2"_s.arg(rs.AbsolutePosition() + 1).arg(rs.RecordCount()));
        PopBillInfo(1);
        session_.CurAcctNum = txtBInfo(B::AcctNum)->text();
        Check4Bills(2, session_.CurAcctNum, false);
        host_.FollowBillingList(session_.CurAcctNum, rs.NoMatch());
    } catch (const dao::Error& e) {
        CrvnBas::TraceCaught(QStringLiteral("dcBillInfo_Reposition"), e);
    }
}

// ---- Due dates ----------------------------------------------------------------------

void BillInfoTab::PopDueDates(int mode)
{
    const int freqIndex = cboFreq->currentIndex();
    const engine::DueKind kind = engine::KindOf(engine::FreqCode(freqIndex));
    const QSignalBlocker block(cboDueDt);
    if (freqIndex != LastFreqBuilt) {
        cboDueDt->clear();
        for (const engine::DueItem& item : DueDayItems(kind))
            cboDueDt->addItem(item.text, item.code);
    }
    const QDate opened = Book().RecMode == RecModeAdd ? CurrentAccount(session_).noteDate : QDate();
    const int index = engine::DueDayIndex(kind, mode == 1, draft_.Working()[B::DueDate].toInt(), opened);
    cboDueDt->setCurrentIndex(std::min(index, cboDueDt->count() - 1));
    LastFreqBuilt = freqIndex;
}

void BillInfoTab::ComputeDueDt(const QString& mode)
{
    TraceGuard trace("Corvane!Sub ComputeDueDt", mode);
    const bool estimated = forms::Tag(vseBills[2]) == kEstimated;
    if (rt::DateValue(txtBInfo(B::NextDue)->text()).isValid() && !estimated)
        return;
    const std::optional<DueDatesWorked> dates = WorkOutDueDates(*this, db_, mode);
    if (!dates)
        return;
    // Shown, and held as the dates the tab accepted: the save takes them.
    QVariantList& w = draft_.Working();
    txtBInfo(B::NextDue)->setText(DateText(dates->next));
    w[B::NextDue] = txtBInfo(B::NextDue)->text();
    txtBInfo(B::LastDue)->setText(DateText(dates->oldest));
    w[B::LastDue] = txtBInfo(B::LastDue)->text();
    forms::SetTag(vseBills[2], kEstimated);
}

void BillInfoTab::AdjustDueDt(int day)
{
    TraceGuard trace("Corvane!Sub AdjustDueDt", day);
    const engine::DueKind kind = engine::KindOf(engine::FreqCode(cboFreq->currentIndex()));
    const int index = engine::MatchingDueIndex(kind, day, rt::DateValue(txtBInfo(B::NextDue)->text()));
    const QSignalBlocker block(cboDueDt);
    cboDueDt->setCurrentIndex(std::min(index, cboDueDt->count() - 1));
}

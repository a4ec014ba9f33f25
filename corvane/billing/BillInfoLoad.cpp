// The "Billing Info" tab loaded from the account's BILLING row, blank or from
// the saved copy; the billing state of the account (Check4Bills), the billing
// summaries on the other tabs, and the due-date routines of the tab.
#include "corvane/app/Start.h"
#include "corvane/frame/Corvane.h"

#include "corvane/billing/BillingFields.h"
#include "corvane/billing/BillsOutTab.h"
#include "corvane/billing/BillingText.h"
#include "corvane/engine/DueDates.h"
#include "corvane/session/BillingController.h"

#include "corvane/app/Trace.h"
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

long RowsOf(const dao::DataControl* dc)
{
    const dao::Recordset& rs = dc->GetRecordset();
    return rs.IsOpen() ? rs.RecordCount() : 0;
}

// Whether the control has any row, without counting them all.
bool HasRows(const dao::DataControl* dc)
{
    const dao::Recordset& rs = dc->GetRecordset();
    return rs.IsOpen() && rs.CountUpTo(1) > 0;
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

// The current account as the session holds its record; a blank one (no
// balance, no dates) while none is loaded.
const Account& CurrentAccount(const session::AccountSession& shown)
{
    static const Account none;
    return shown.account ? *shown.account : none;
}

// The account's last payment date and principal balance beside the billing
// terms, from its record whether or not its own tabs were painted.
const Account& ShowAccountFigures(Corvane& w)
{
    const Account& account = CurrentAccount(w.Session());
    w.txtLstPyDt->setText(DateText(account.lastPayDt));
    w.txtCurrBal->setText(w.Session().account ? Standard(account.currBal.Value()) : QString());
    return account;
}

const QString kPanelNormal = u"background: palette(button); color: #800000;"_s;
const QString kPanelMatured = u"background: #ff0000; color: white;"_s;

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
std::optional<DueDatesWorked> WorkOutDueDates(Corvane& w, const QString& mode)
{
    QLineEdit* next = w.txtBInfo(B::NextDue);
    QLineEdit* oldest = w.txtBInfo(B::LastDue);
    session::BillingTermsEntry terms = TermsEntered(w);
    const session::BillingController billing(w.Session(), w.Db());
    std::optional<engine::DueDateState> s = billing.NextDue(terms, mode == u"DAY"_s, rt::Today(), w.Populating);
    if (!s) {
        forms::MsgBox(u"Error encountered while calculating Next Payment Due date ...\r\n\r\n"
                      u"Please set this date manually."_s,
                      forms::vbInformation, u"Information:"_s);
        return std::nullopt;
    }
    const int recMode = Book().RecMode;
    const bool keepOldest = recMode == RecModeEdit && next->text() == oldest->text() && AmountOf(w.txtTotDue) == 0;
    const QDate owed = rt::DateValue(oldest->text());
    DueDatesWorked dates{s->candidate, owed};
    if (recMode == RecModeAdd || keepOldest || !owed.isValid()) {
        dates.oldest = dates.next;
        return dates;
    }
    // Each Yes moves one period on; a date held at the maturity date cannot
    // move, so the question is not asked for it.
    while (s && !s->cutToMaturity && owed > s->candidate) {
        const int answer = forms::MsgBox(
            u"The computed 'Next Payment Due' date - "_s + DateText(dates.next) + u" - is prior to "_s +
                u"an outstanding bill for "_s + oldest->text() + u" ..."_s + u"\r\n\r\n"_s +
                u"Do you want me advance the Next Payment Due date "_s + u"to the next scheduled payment date?"_s +
                u"\r\n"_s,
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

void Corvane::ShowBillsDuePanel(const QString& lead)
{
    forms::SetStyleSheet(vseCBillDue, kPanelNormal);
    vseCBillDue->setToolTip(QString());
    const QVariantList& w = BInfRec.Working();
    const rt::Cents total = TotalDue(w);
    if (total.Value() <= 0) {
        vseCBillDue->setText(lead + u"None"_s);
        return;
    }
    QString caption = lead + rt::Format(rt::DateValue(w[B::LastDue]), u"m/d/yy");
    const QDate maturity = rt::DateValue(w[B::MatyDate]);
    if (maturity.isValid() && maturity == rt::DateValue(w[B::NextDue])) {
        if (mnuHelpTips->isChecked())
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
void Corvane::ShowBillingSummaries()
{
    const QVariantList& w = BInfRec.Working();
    const auto tbill = [this](int i, const QString& text) {
        if (QLabel* l = TranTabs().lblTBills.at(i))
            l->setText(text);
    };
    if (w[B::AcctNum].toString().trimmed().isEmpty()) {
        tbill(0, u"N/A"_s);
        for (int i = 1; i <= 4; ++i)
            tbill(i, u"---"_s);
        forms::SetStyleSheet(vseCBillDue, kPanelNormal);
        vseCBillDue->setToolTip(QString());
        vseCBillDue->setText(u"Bill Due:  N/A"_s);
    } else if (TotalDue(w).Value() <= 0) {
        tbill(0, u"None"_s);
        for (int i = 1; i <= 4; ++i)
            tbill(i, u"0.00"_s);
        forms::SetStyleSheet(vseCBillDue, kPanelNormal);
        vseCBillDue->setToolTip(QString());
        vseCBillDue->setText(u"Bill Due:  None"_s);
    } else {
        tbill(0, DateText(rt::DateValue(w[B::LastDue])));
        tbill(1, AmountText(w[B::IntDue]));
        tbill(2, AmountText(w[B::PrinDue]));
        tbill(3, Standard(w[B::OtherDue].toDouble() + w[B::LtFeeDue].toDouble()));
        tbill(4, AmountText(w[B::EscroDue]));
        ShowBillsDuePanel(u"Bill(s) Due: "_s);
    }
    forms::SetText(txtCustPrinDue, AmountText(w[B::PrinDue]));
    forms::SetText(txtCustIntDue, AmountText(w[B::IntDue]));
    const bool escrow = CustRec.Working()[col::LNCUST::EscrowAC].toBool();
    forms::SetText(txtCustEscrowDue, escrow ? AmountText(w[B::EscroDue]) : u"n/a"_s);
}

void Corvane::ShowBillingOfSession()
{
    BInfRec.Size();
    QVariantList& w = BInfRec.Working();
    const std::optional<BillingRow>& billing = Session().billing;
    // Without a billing row the dues read 0, as on the blank tab.
    for (int c = 0; c < B::Count; ++c)
        w[c] = IsAmountCol(c) ? QVariant(0.0) : QVariant();
    if (billing)
        billing->IntoRow(w);
    BInfRec.CopyWorkingToSaved();
    Book().BInfChanged = false;
    mnuEditBillEdit->setEnabled(billing.has_value());
    mnuEditBillAdd->setEnabled(!billing);
    mnuEditBillDelete->setEnabled(billing.has_value());
    ShowBillingSummaries();
}

void Corvane::PopBillInfo(int mode)
{
    const auto closeTabs = [this] {
        const QSignalBlocker block(vsIndexTab1);
        for (int tab : {4, 5})
            vsIndexTab1->setTabEnabled(tab, false);
        const int shown = vsIndexTab1->currentIndex();
        if (shown == 4 || shown == 5) {
            vsIndexTab1->setCurrentIndex(0);
            CurTab = 0;
        }
    };
    if (Book().DataFileName.isEmpty() || !HasRows(dcCust)) {
        closeTabs();
        return;
    }
    QVariantList& w = BInfRec.Working();
    const int recMode = Book().RecMode;
    const bool escrow = CustRec.Working()[col::LNCUST::EscrowAC].toBool();
    const auto maturityLook = [this](bool due) {
        forms::SetStyleSheet(txtBInfo(B::MatyDate), due ? u"background: #ff0000; color: white; font-weight: bold;"_s
                                                 : u"background: white; color: black;"_s);
    };

    if (mode == 1 || mode == 2) {
        if (mode == 1) {
            const dao::Recordset& rs = dcBillInfo->GetRecordset();
            try {
                for (int c = 0; c < B::Count; ++c)
                    w[c] = rs.Value(c);
            } catch (const dao::Error&) {
                return;
            }
        } else {
            BInfRec.CopySavedToWorking();
        }
        const bool wasPopulating = Populating;
        Populating = true;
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
        Populating = wasPopulating;
        if (chkIntOnly->isChecked()) {
            txtBInfo(B::SchdBal)->setText(u"N/A"_s);
            w[B::SchdBal] = CurrentAccount(Session()).currBal.Value();
        }
        forms::SetTag(vseBills[2], QString());
        if (mode == 1)
            BInfRec.CopyWorkingToSaved();
        Book().BInfChanged = false;

        // The recalculation of the tab.
        ShowAccountFigures(*this);
        double total = 0;
        for (int c : {B::IntDue, B::PrinDue, B::OtherDue, B::LtFeeDue, B::EscroDue})
            total += AmountOf(txtBInfo(c));
        txtTotDue->setText(Standard(total));
        const QDate maturity = rt::DateValue(txtBInfo(B::MatyDate)->text());
        maturityLook(maturity.isValid() && maturity <= rt::Today());
        for (int c = B::InsEscro; c <= B::EscroDue; ++c)
            if (c != B::TotEscro)
                txtBInfo(c)->setEnabled(escrow);
        const double totEscro = escrow ? AmountOf(txtBInfo(B::InsEscro)) + AmountOf(txtBInfo(B::TaxEscro)) +
                                             AmountOf(txtBInfo(B::OthEscro))
                                       : 0.0;
        const double billAmt = AmountOf(txtBInfo(B::PerPymt)) + totEscro;
        txtBInfo(B::TotEscro)->setText(Standard(totEscro));
        txtBInfo(B::BillAmt)->setText(Standard(billAmt));
        if (w[B::TotEscro].toDouble() != totEscro)
            w[B::TotEscro] = totEscro;
        if (w[B::BillAmt].toDouble() != billAmt)
            w[B::BillAmt] = billAmt;
        cmdEditSave[4]->setEnabled(true);
        for (int i = 6; i <= 8; ++i)
            cmdCalndr(i)->setEnabled(recMode != RecModeView);
        cmdDelBInfo->setVisible(recMode == RecModeEdit);
    } else if (mode == 0) {
        const bool wasPopulating = Populating;
        Populating = true;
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
            txtBInfo(B::AcctNum)->setText(Session().CurAcctNum);
            w[B::AcctNum] = Session().CurAcctNum;
            const QString name = CurrentAccount(Session()).acctName.trimmed();
            txtBInfo(B::AcctName)->setText(name);
            w[B::AcctName] = name;
            ComputeDueDt(u"NEW"_s);
            txtBInfo(B::BillName)->setText(name);
            w[B::BillName] = name;
            for (int i = 1; i <= 3; ++i) {
                const QString line = txtContact(i)->text();
                txtBInfo(B::BillName + i)->setText(line);
                w[B::BillName + i] = line;
            }
            // A new setup is on schedule: the account's principal balance.
            const double balance = ShowAccountFigures(*this).currBal.Value();
            txtBInfo(B::SchdBal)->setText(Standard(balance));
            w[B::SchdBal] = balance;
        } else {
            txtBInfo(B::AcctNum)->setText(kNoRecord);
            w[B::AcctNum] = QString();
        }
        Populating = wasPopulating;
        forms::SetStyleSheet(vseCBillDue, kPanelNormal);
        vseCBillDue->setToolTip(QString());
        vseCBillDue->setText(u"Bill Due:  N/A"_s);
        cmdEditSave[4]->setEnabled(recMode == RecModeAdd);
        cmdNewCan[4]->setEnabled(true);
        BInfRec.CopyWorkingToSaved();
        Book().BInfChanged = false;
        BillsOut().ClearTotals();
        maturityLook(false);
        if (recMode == RecModeAdd) {
            cmdCalndr(7)->setEnabled(true);
            cmdCalndr(8)->setEnabled(true);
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

void Corvane::Check4Bills(int mode, const QString&, bool force)
{
    const bool billingChanged =
        mode != 2 && (!SameAcctNum(txtBInfo(B::AcctNum)->text(), Session().CurAcctNum) || force);
    // A billing row chosen in the billing list belongs to an account the
    // session has not loaded: its tabs are shown from the file at once.
    const bool sessionShown =
        Session().account && SameAcctNum(Session().account->acctNum, Session().CurAcctNum);
    if (!sessionShown) {
        if (billingChanged)
            ShowBillingRow();
        BillsOut().ShowBillsOut();
        return;
    }
    // The frame follows the session's rows, which every write reads again;
    // the billing and bills tabs are painted when shown, marked after the
    // bills' count, which may close the bills tab and bring the billing tab
    // into sight.
    if (billingChanged)
        ShowBillingOfSession();
    ShowBillsState(long(Session().bills.size()));
    if (billingChanged)
        MarkTabStale(accounts::TabBillInfo);
    MarkTabStale(accounts::TabBillsOut);
}

dao::DataControl& Corvane::BillingList()
{
    if (!dcBillInfo->GetRecordset().IsOpen() && !Book().DataFileName.isEmpty()) {
        dcBillInfo->SetRecordSource(u"Select * FROM BILLING ORDER BY "_s + Book().MainSortField + u";"_s);
        dcBillInfo->Refresh();
    }
    return *dcBillInfo;
}

void Corvane::RefreshBillingList()
{
    // Unbound, it reads the rows as they are when it is first needed.
    if (dcBillInfo->GetRecordset().IsOpen())
        dcBillInfo->Refresh();
}

void Corvane::ShowBillingRow()
{
    const QString acct = Session().CurAcctNum;
    bool found = false;
    try {
        dao::Recordset& rs = BillingList().GetRecordset();
        // The account number is bound, never pasted into the query text.
        found = rs.IsOpen() && rs.CountUpTo(1) > 0 && rs.FindFirst(u"AcctNum = ?"_s, {acct.trimmed()});
    } catch (const dao::Error&) {
        found = false;
    }
    dao::Recordset& rs = dcBillInfo->GetRecordset();
    if (!found) {
        dcBillInfo->SetCaption(u"%1 Records"_s.arg(RowsOf(dcBillInfo)));
        dcBillOut->SetCaption(u"0 Records"_s);
        PopBillInfo(0);
        cmdEditSave[4]->setEnabled(Book().RecMode == RecModeAdd);
        cmdNewCan[4]->setEnabled(true);
        {
            const QSignalBlocker block(vsIndexTab1);
            vsIndexTab1->setTabEnabled(5, false);
            if (vsIndexTab1->currentIndex() == 5) {
                vsIndexTab1->setCurrentIndex(4);
                CurTab = 4;
            }
        }
        cmdEditSave[5]->setEnabled(false);
    } else {
        dcBillInfo->SetCaption(u"%1 of %2"_s.arg(rs.AbsolutePosition() + 1).arg(rs.RecordCount()));
        PopBillInfo(1);
        cmdEditSave[4]->setEnabled(true);
        cmdNewCan[4]->setEnabled(false);
    }
    mnuEditBillEdit->setEnabled(found);
    mnuEditBillAdd->setEnabled(!found);
    mnuEditBillDelete->setEnabled(found);
}

void Corvane::ShowBillsState(long bills)
{
    cmdNewCan[5]->setEnabled(true);
    mnuEditOutEdit->setEnabled(bills > 0);
    mnuEditOutAdd->setEnabled(mnuEditBillEdit->isEnabled());
    cmdEditSave[5]->setEnabled(bills > 0);
    if (bills == 0) {
        const QSignalBlocker block(vsIndexTab1);
        vsIndexTab1->setTabEnabled(5, false);
        if (vsIndexTab1->currentIndex() == 5) {
            vsIndexTab1->setCurrentIndex(4);
            CurTab = 4;
        }
        return;
    }
    vsIndexTab1->setTabEnabled(5, true);
    ShowBillsDuePanel(bills == 1 ? u"Bill Due: "_s : u"Bills Due: "_s);
}

void Corvane::dcBillInfo_Reposition()
{
    if (Populating || forms::Tag(mnuFileOpen) == u"opening"_s || LoadingAccount ||
        Book().RecMode != RecModeView || !isEnabled())
        return;
    dao::Recordset& rs = dcBillInfo->GetRecordset();
    if (!rs.IsOpen() || rs.CountUpTo(1) == 0)
        return;
    try {
        if (StepBackInside(rs))
            return;
        dcBillInfo->SetCaption(u"%1 of %2"_s.arg(rs.AbsolutePosition() + 1).arg(rs.RecordCount()));
        PopBillInfo(1);
        Session().CurAcctNum = txtBInfo(B::AcctNum)->text();
        Check4Bills(2, Session().CurAcctNum, false);
        // A find on the billing records moves the account list itself once it
        // ends: not while it stays on its target's account or found nothing.
        const bool searchKeepsList =
            Srch.SearchingBills &&
            (rs.NoMatch() || CrvnBas::SameAcctNum(Session().CurAcctNum, forms::Tag(lblSortSrch[2])));
        if (!searchKeepsList)
            dcCust->GetRecordset().FindFirst(u"AcctNum = ?"_s, {Session().CurAcctNum.trimmed()});
    } catch (const dao::Error& e) {
        CrvnBas::TraceCaught(QStringLiteral("dcBillInfo_Reposition"), e);
    }
}

// ---- Due dates ----------------------------------------------------------------------

void Corvane::PopDueDates(int mode)
{
    const int freqIndex = cboFreq->currentIndex();
    const engine::DueKind kind = engine::KindOf(engine::FreqCode(freqIndex));
    const QSignalBlocker block(cboDueDt);
    if (freqIndex != LastFreqBuilt) {
        cboDueDt->clear();
        for (const engine::DueItem& item : DueDayItems(kind))
            cboDueDt->addItem(item.text, item.code);
    }
    const QDate opened = Book().RecMode == RecModeAdd ? CurrentAccount(Session()).noteDate : QDate();
    const int index = engine::DueDayIndex(kind, mode == 1, BInfRec.Working()[B::DueDate].toInt(), opened);
    cboDueDt->setCurrentIndex(std::min(index, cboDueDt->count() - 1));
    LastFreqBuilt = freqIndex;
}

void Corvane::ComputeDueDt(const QString& mode)
{
    TraceGuard trace("Corvane!Sub ComputeDueDt", mode);
    const bool estimated = forms::Tag(vseBills[2]) == kEstimated;
    if (rt::DateValue(txtBInfo(B::NextDue)->text()).isValid() && !estimated)
        return;
    const std::optional<DueDatesWorked> dates = WorkOutDueDates(*this, mode);
    if (!dates)
        return;
    // Shown, and held as the dates the tab accepted: the save takes them.
    QVariantList& w = BInfRec.Working();
    txtBInfo(B::NextDue)->setText(DateText(dates->next));
    w[B::NextDue] = txtBInfo(B::NextDue)->text();
    txtBInfo(B::LastDue)->setText(DateText(dates->oldest));
    w[B::LastDue] = txtBInfo(B::LastDue)->text();
    forms::SetTag(vseBills[2], kEstimated);
}

void Corvane::AdjustDueDt(int day)
{
    TraceGuard trace("Corvane!Sub AdjustDueDt", day);
    const engine::DueKind kind = engine::KindOf(engine::FreqCode(cboFreq->currentIndex()));
    const int index = engine::MatchingDueIndex(kind, day, rt::DateValue(txtBInfo(B::NextDue)->text()));
    const QSignalBlocker block(cboDueDt);
    cboDueDt->setCurrentIndex(std::min(index, cboDueDt->count() - 1));
}

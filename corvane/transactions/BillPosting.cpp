// Paying outstanding bills with a new transaction: Bill Post fills the payment
// from the bills the user chooses, and posting applies the payment to the
// bills and the billing record in the posting's own database transaction.
#include "corvane/frame/Corvane.h"

#include "controls/button/styledButton.h"
#include "corvane/app/Trace.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/records/RecordWriters.h"
#include "corvane/settings/Prefs.h"
#include "corvane/engine/Chain.h"
#include "corvane/transactions/frmPayBills.h"

#include "platform/dao/DataControl.h"
#include "platform/dao/Dialect.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
using namespace transactions;
namespace T = CrvnBas::col::LNTRAN;
namespace O = CrvnBas::col::BILLSOUT;
namespace B = CrvnBas::col::BILLING;

namespace {

// The payment fields of the detail tab, by part.
constexpr int kPaymentColumn[PartCount] = {T::IntPymt, T::PrinPymt, T::LtFeePymt, T::OtherPymt, T::EscroPmt};

// Writes until `write` succeeds or the user cancels the Retry/Cancel box.
bool WriteWithRetry(const std::function<bool(int&)>& write, const QString& lead)
{
    for (;;) {
        int error = 0;
        if (write(error))
            return true;
        const int answer = forms::MsgBox(lead + u"\n\nError #"_s + QString::number(error) + u" - "_s +
                                             dao::Error::Message(error),
                                         forms::vbRetryCancel | forms::vbExclamation, u"Error in Customer update..."_s);
        if (answer != forms::vbRetry)
            return false;
    }
}

} // namespace

void Corvane::ConnectBillPaymentHandlers()
{
    forms::OnClick(cmdBT, this, &Corvane::cmdBT_Click);
    forms::OnGotFocus(cmdBT, this, &Corvane::cmdBT_GotFocus);
    forms::OnClick(cmdPost, this, &Corvane::cmdPost_Click);
    forms::OnGotFocus(cmdPost, this, &Corvane::cmdPost_GotFocus);
    forms::OnClick(cmdPrtRecpt, this, &Corvane::cmdPrtRecpt_Click);
    forms::OnGotFocus(cmdPrtRecpt, this, &Corvane::cmdPrtRecpt_GotFocus);
}

std::vector<OutstandingBill> Corvane::BillsShown() const
{
    if (txtBOut(O::AcctNum) == nullptr || !SameAcctNum(txtBOut(O::AcctNum)->text(), Book().CurAcctNum))
        return {};
    return ReadBills(dcBillOut->GetRecordset());
}

void Corvane::cmdBT_GotFocus()
{
    if (Book().RecMode == RecModeAdd)
        SetStatusText(forms::TagHelpText(forms::Tag(cmdBT)));
}

void Corvane::cmdBT_Click()
{
    TraceGuard trace("Corvane!Sub cmdBT_Click");
    if (FocusCtl != nullptr)
        forms::RestoreFocus(FocusCtl);
    forms::SetTag(fraBillsDue, QString());

    std::vector<OutstandingBill> bills;
    try {
        bills = BillsShown();
    } catch (const dao::Error&) {
        // An unreadable list offers no bill.
    }
    frmPayBills chooser(bills, rt::Today(), this, vseMain[3]);
    chooser.setWindowTitle(u"Outstanding bills for acct. "_s + Book().CurAcctNum.trimmed());
    forms::ShowModal(chooser);
    if (forms::Tag(&chooser) == u"CANCEL"_s) {
        forms::SetTag(fraBillsDue, QString());
        update();
        txtTran(T::IntPymt)->setFocus(Qt::OtherFocusReason);
        return;
    }

    forms::SetTag(fraBillsDue, ChosenBillsText(chooser.SelectedPositions()));
    const ChosenSums sums = SumChosenLines(chooser.SelectedLines());

    QVariantList& t = TranRec.Working();
    for (int k = 0; k < PartCount; ++k) {
        const int c = kPaymentColumn[k];
        txtTran(c)->setText(rt::Format(sums.parts[k], u"Standard"));
        t[c] = sums.parts[k];
        if (engine::AmountValue(t[c]) != engine::AmountValue(TranRec.Saved().value(c)))
            Book().EditChanged = true;
    }
    txtTran(T::TranDescr)->setText(BillPostDescription(sums.lastDateText));
    CalcAccr();
    // The field left checks its entry first; the total shown is the bills' own.
    txtTran(T::TranRate)->setFocus(Qt::OtherFocusReason);
    lblTotTrAmt->setText(u"Total amount of payments = "_s + rt::Format(sums.total, u"Standard"));
}

void Corvane::PostToBills(int& result)
{
    TraceGuard trace("Corvane!Sub PostToBills");
    if (chkNoBillPymt->isChecked())
        return;
    const QVariantList& t = TranRec.Working();
    BillAmounts p{};
    for (int k = 0; k < PartCount; ++k)
        p[k] = engine::AmountValue(t.value(kPaymentColumn[k]));
    if (!chkEscAcct->isChecked())
        p[PartEscrow] = 0;
    const QString acct = Book().CurAcctNum;

    std::vector<OutstandingBill> bills;
    try {
        bills = BillsShown();
    } catch (const dao::Error& e) {
        result = -3;
        forms::MsgBox(u"Update(s) to Bills Outstanding record not saved!  Investigate error shown and click Retry or "
                      u"make necessary manual edits to this Outstanding Bill record.\n\nError #"_s +
                          QString::number(e.Number()) + u" - "_s + e.Description(),
                      forms::vbOKOnly | forms::vbExclamation, u"Error in Customer update..."_s);
        return;
    }

    QString note;
    BillPassResult pass;
    if (bills.empty()) {
        if (Sum(p) <= 0)
            return;
        note = u"No outstanding bills found.\n"_s;
    } else {
        if (AnyNegative(p))
            forms::MsgBox(u"NOTE: Negative amounts will NOT post to the Billing records!\n"
                          u"Please EDIT those records if necessary to reflect these changes."_s,
                          forms::vbInformation, u"Information"_s);
        if (!AnyPositive(p))
            return;
        BillPassInput in;
        in.payment = p;
        in.bills = bills;
        in.chosen = ReadChosenBills(forms::Tag(fraBillsDue));
        in.clearBelow = Prefs.ClearBelowAmt;
        in.deletePaid = Prefs.AutoDelPaidBills;
        in.today = rt::Today();
        in.effective = rt::DateValue(t.value(T::TranDate));
        in.intAccr = engine::AmountValue(t.value(T::IntAccr));
        in.clearEarlyInterest = [](const EarlyPayment& e) {
            return forms::MsgBox(u"It appears that the Outstanding Bill for "_s + rt::Format(e.billDate, u"mm/dd/yyyy") +
                                     u" was paid earlier than the due date resulting in a negative "_s +
                                     u"interest accrual ["_s + rt::Format(e.intAccr, u"Standard") + u"]..."_s +
                                     u"\n\n"_s + u"Do you want to clear the remaining Interest Due amount "_s +
                                     u"of "_s + rt::Format(e.interestLeft, u"Standard") + u" and consider "_s +
                                     u"this bill paid in full? (All other amounts due on this Bill have been paid.)"_s,
                                 forms::vbYesNo | forms::vbQuestion, u"Clear remaining interest due?"_s) == forms::vbYes;
        };
        pass = ApplyPaymentToBills(in);

        // The bills the payment reached, then the paid ones deleted from the last
        // back, so the positions still name the rows.
        dao::Recordset& rs = dcBillOut->GetRecordset();
        const bool wasPopulating = Populating;
        Populating = true;
        // The bill at `position` made current and loaded into BOutRec.
        const auto at = [&](int position, int& error) {
            try {
                rs.SetAbsolutePosition(position);
                QVariantList& row = BOutRec.Working();
                for (int c = 0; c < O::Count; ++c)
                    row[c] = rs.Value(c);
                return true;
            } catch (const dao::Error& e) {
                error = int(e.Number());
                return false;
            }
        };
        const QString billLead = u"Update(s) to Bills Outstanding record not saved!  Investigate error shown and click "
                                 u"Retry or make necessary manual edits to this Outstanding Bill record."_s;
        bool written = true;
        for (int position : pass.rewritten) {
            written = WriteWithRetry(
                [&](int& error) {
                    if (!at(position, error))
                        return false;
                    for (int k = 0; k < PartCount; ++k)
                        BOutRec.Working()[kBillsOutColumn[k]] = pass.bills[size_t(position)].due[k];
                    return SaveBOutRec(saveEdit, false, error);
                },
                billLead);
            if (!written)
                break;
        }
        for (auto it = pass.deleted.rbegin(); written && it != pass.deleted.rend(); ++it) {
            const int position = *it;
            written = WriteWithRetry(
                [&](int& error) { return at(position, error) && DelBOutRec(false, error); },
                billLead);
        }
        Populating = wasPopulating;
        if (!written) {
            result = -3;
            return;
        }
    }

    // ---- The billing record -----------------------------------------------------------------
    if (!SameAcctNum(BInfRec.Working().value(B::AcctNum), acct)) {
        note += u"No Billing information file found!"_s;
    } else {
        std::optional<RenewalBilling> renewal;
        if (forms::Tag(vseCBillDue) == u"|RENEWAL"_s && RenewalInProgress != nullptr) {
            renewal = RenewalInProgress->billing;
            txtBInfo(B::NextDue)->setText(renewal->nextDue);
            txtBInfo(B::LastDue)->setText(renewal->lastDue);
            txtBInfo(B::SchdBal)->setText(renewal->schdBal);
        }
        BInfRec.Working() = BillingAfterPayment(BInfRec.Working(), p, pass.cleared, pass.oldestOwed, renewal);
        const bool written = WriteWithRetry(
            [&](int& error) {
                try {
                    // The billing write goes over this account's row, wherever the list stands.
                    dao::Recordset& rs = dcBillInfo->GetRecordset();
                    const bool wasPopulating = Populating;
                    Populating = true;
                    const bool there = (rs.IsOpen() && !rs.BOF() && !rs.EOF_() && SameAcctNum(rs.Value(B::AcctNum), acct)) ||
                                       rs.FindFirst(u"AcctNum = ?"_s, {acct.trimmed()});
                    Populating = wasPopulating;
                    if (!there) {
                        error = int(dao::errNoCurrentRecord);
                        return false;
                    }
                } catch (const dao::Error& e) {
                    error = int(e.Number());
                    return false;
                }
                return SaveBInfRec(saveEdit, false, error);
            },
            u"Update to Billing Information record not saved!  Investigate error shown below and click Retry or make "
            u"necessary manual edits to this Billing Info record."_s);
        if (!written) {
            result = -2;
            return;
        }
    }
    if (!note.isEmpty())
        forms::MsgBox(note, forms::vbInformation, u"MESSAGE"_s);
}

// The renewal run: the renewal posting goes through the ordinary Save of a new
// transaction (so it pays bills as any payment does), then the old maturity's
// bill is dropped and the billing dues re-summed. All of it is one database
// transaction: a failure anywhere leaves the file as it was.
#include "corvane/frame/Corvane.h"

#include "corvane/app/Trace.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/records/RecordWriters.h"
#include "corvane/transactions/Chain.h"
#include "corvane/transactions/Renewal.h"

#include "platform/dao/DataControl.h"
#include "platform/dao/Database.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
using namespace transactions;
namespace T = CrvnBas::col::LNTRAN;
namespace B = CrvnBas::col::BILLING;
namespace O = CrvnBas::col::BILLSOUT;

namespace {

constexpr int kPaymentColumn[PartCount] = {T::IntPymt, T::PrinPymt, T::LtFeePymt, T::OtherPymt, T::EscroPmt};

QString Standard(double amount)
{
    return rt::Format(amount, u"Standard");
}

QString DateText(const QVariant& v)
{
    const QDate d = DateValue(v);
    return d.isValid() ? rt::Format(d, u"mm/dd/yyyy") : QString();
}

} // namespace

bool Corvane::RenewLoan(const RenewalEntries& e)
{
    TraceGuard trace("Corvane!Sub RenewLoan");
    const QString acct = Book().CurAcctNum.trimmed();
    const QDate oldMaturity = DateValue(BInfRec.Working().value(B::MatyDate));
    const RecordBuffer billingBefore = BInfRec;
    // The posting may set the book's posting year; undone, the file has none.
    const int postYearBefore = Book().CurrPostYr;

    // The renewal mark and the bills hand-over live only while the run does.
    const auto endRun = [&] {
        forms::SetTag(fraBillsDue, QString());
        forms::SetTag(vseCBillDue, QString());
        RenewalBillingFields.reset();
        Book().RecMode = RecModeView;
    };
    const auto notSaved = [&](const QString& why) {
        forms::MsgBox(u"Nothing of the Loan Renewal was saved: the Transactions, the Customer record, the Outstanding "
                      u"Bills and the Billing Information are as they were before."_s +
                          (why.isEmpty() ? QString() : u"\n\n"_s + why),
                      forms::vbExclamation, u"Data was not saved..."_s);
    };

    std::optional<dao::Transaction> tx;
    try {
        tx.emplace(Db());
    } catch (const dao::Error& err) {
        notSaved(u"Error #"_s + QString::number(err.Number()) + u" - "_s + err.Description());
        return false;
    }
    const auto abandon = [&] {
        tx.reset(); // rolls back
        Book().CurrPostYr = postYearBefore;
        BInfRec = billingBefore;
        endRun();
        ReloadAccountShown();
    };

    // ---- The renewal posting, as a new transaction of the detail tab ---------------------------
    Book().RecMode = RecModeAdd;
    PopTran(0);
    PopBillInfo(9);
    BillAmounts paid = e.paid;
    if (!chkEscAcct->isChecked())
        paid[PartEscrow] = 0;
    QVariantList& t = TranRec.Working();
    const bool wasPopulating = Populating;
    Populating = true;
    t[T::TranDate] = e.effective;
    txtTran(T::TranDate)->setText(rt::Format(e.effective, u"mm/dd/yyyy"));
    for (int k = 0; k < PartCount; ++k) {
        t[kPaymentColumn[k]] = rt::RoundCents(paid[k]);
        txtTran(kPaymentColumn[k])->setText(Standard(paid[k]));
    }
    t[T::TranDescr] = RenewalDescription(oldMaturity);
    txtTran(T::TranDescr)->setText(t[T::TranDescr].toString());
    const QDateTime now = rt::Now();
    t[T::PostDate] = rt::Format(now, u"mm/dd/yyyy hh:nn:ss");
    txtTran(T::PostDate)->setText(rt::Format(now, u"mm/dd/yyyy"));
    Populating = wasPopulating;
    lblTotTrAmt->setText(u"Total amount of payments = "_s + Standard(Sum(paid)));
    CalcAccr();

    // ---- The billing row's new maturity and terms, taken by the posting ----------------------
    forms::SetTag(vseCBillDue, u"|RENEWAL"_s);
    RenewalBillingFields = e.billing;
    BInfRec.Working() = BillingForRenewal(BInfRec.Working(), e);
    forms::SetTag(fraBillsDue, e.chosenBills);

    int result = 0;
    SaveTran(saveAdd, result);
    if (result != 0) {
        // The Save has said what failed; its own part is already undone.
        abandon();
        return false;
    }

    // ---- The old maturity's bill and the dues left -------------------------------------------
    QVariantList& w = BInfRec.Working();
    for (;;) {
        int error = 0;
        try {
            if (oldMaturity.isValid())
                Db().Execute(u"DELETE FROM BILLSOUT WHERE AcctNum = ? AND BillDate = ?"_s, {acct, oldMaturity});
            dcBillOut->Refresh();
            const std::vector<OutstandingBill> left = BillsShown();
            w = BillingDuesFromBills(BillingForRenewal(w, e), left);
            dao::Recordset& rs = dcBillInfo->GetRecordset();
            const bool was = Populating;
            Populating = true;
            const bool there = rs.FindFirst(u"AcctNum = ?"_s, {acct});
            Populating = was;
            if (!there)
                error = int(dao::errNoCurrentRecord);
            else if (SaveBInfRec(saveEdit, false, error))
                break;
        } catch (const dao::Error& err) {
            error = int(err.Number());
        }
        BInfRec.CopySavedToWorking();
        const int answer = forms::MsgBox(
            u"Update to Billing Information record not saved!  Investigate error shown below and click Retry or make "
            u"necessary manual edits to this Billing Info record."_s +
                u"\r\n\r\nError #"_s + QString::number(error) + u" - "_s + dao::Error::Message(error),
            forms::vbRetryCancel | forms::vbExclamation, u"Error saving update..."_s);
        if (answer != forms::vbRetry) {
            abandon();
            notSaved(QString());
            return false;
        }
    }

    try {
        tx->Commit();
    } catch (const dao::Error& err) {
        abandon();
        notSaved(u"Error #"_s + QString::number(err.Number()) + u" - "_s + err.Description());
        return false;
    }
    BInfRec.CopyWorkingToSaved();
    Book().BInfChanged = false;
    endRun();
    ReloadAccountShown();
    txtBInfo(B::LastDue)->setText(DateText(BInfRec.Working().value(B::LastDue)));
    return true;
}

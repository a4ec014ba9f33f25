// Saving a transaction: the recalculation question for an older link, the
// row built from the detail tab, and its posting through the write service.
// The link, the account, the bills and the billing row are written in one
// database transaction: Cancel after a failed write leaves the file as it was
// before the Save.
#include "corvane/frame/Corvane.h"

#include "corvane/accounts/AccountTabs.h"
#include "corvane/app/Trace.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/records/RecordWriters.h"
#include "corvane/engine/Chain.h"
#include "corvane/engine/Posting.h"
#include "corvane/engine/Recalc.h"
#include "corvane/engine/WriteService.h"

#include "platform/dao/DataControl.h"
#include "platform/dao/Database.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
using namespace engine;
using namespace transactions;
namespace T = CrvnBas::col::LNTRAN;
namespace C = CrvnBas::col::LNCUST;

namespace {

double Currency(const QString& text)
{
    return rt::RoundHalfUp(rt::ParseCurrency(text.trimmed()).value_or(rt::Val(text.trimmed())), 4);
}

bool Empty(const QVariant& v)
{
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

// The current row of the transaction list is the last link of the chain.
bool CurrentIsLatest(const dao::DataControl* dc)
{
    const dao::Recordset& rs = dc->GetRecordset();
    return !rs.IsOpen() || rs.RecordCount() == 0 || rs.AbsolutePosition() == rs.RecordCount() - 1;
}

// The current position of a data control's rows, -1 without one.
long PositionOf(const dao::DataControl* dc)
{
    const dao::Recordset& rs = dc->GetRecordset();
    try {
        return rs.IsOpen() ? rs.AbsolutePosition() : -1;
    } catch (const dao::Error&) {
        return -1;
    }
}

// The rows read again after a rollback, the control back at `position`.
void RequeryAt(dao::DataControl* dc, long position)
{
    dao::Recordset& rs = dc->GetRecordset();
    try {
        if (!rs.IsOpen())
            return;
        rs.Requery();
        if (position >= 0 && position < rs.RecordCount())
            rs.SetAbsolutePosition(position);
    } catch (const dao::Error&) {
    }
}

} // namespace

void Corvane::SaveTran(int action, int& result)
{
    TraceGuard trace("Corvane!Sub SaveTran", action);
    result = accounts::SaveResult::Saved;
    QVariantList& t = TranRec.Working();
    const QVariantList& saved = TranRec.Saved();

    // ---- 1. An older link whose amounts changed: recalculate the later ones? ------------------
    if (action == saveEdit && !CurrentIsLatest(dcTran)) {
        // The spread as the box shows it.
        if (txtFloatRt->isEnabled())
            t[T::FloatIndx] = rt::RoundHalfUp(rt::Val(txtFloatRt->text().trimmed()), 4);
        bool changed = false;
        for (int c : {T::IntPymt, T::PrinPymt, T::LtFeePymt, T::OtherPymt, T::TranRate, T::EscroPmt})
            changed = changed || engine::AmountValue(t.value(c)) != engine::AmountValue(saved.value(c));
        if (changed) {
            const int answer = forms::MsgBox(
                u"One or more changes made to the current Transaction will impact "_s +
                    u"subsquent Transaction records for this Account."_s + u"\n\n"_s +
                    u"Do you want me to recalculate all subsequent Transactions from "_s + txtTran(T::TranDate)->text() +
                    u" forward to adjust them for these changes?"_s + u"\n\n"_s +
                    u"('No' will save ONLY this Transaction; 'Cancel' will return you to the Edit screen.)"_s,
                forms::vbYesNoCancel | forms::vbQuestion, u"Please note..."_s);
            if (answer == forms::vbCancel) {
                result = accounts::SaveResult::UserCancelled;
                return;
            }
            if (answer == forms::vbYes) {
                double spread = -99;
                if (engine::AmountValue(t.value(T::FloatIndx)) !=
                        engine::AmountValue(saved.value(T::FloatIndx)) &&
                    t.value(T::Floating).toBool()) {
                    const int index = forms::MsgBox(
                        u"You've changed the Floating Rate Index for the current Transaction... "_s + u"\n\n"_s +
                            u"Do you want to change all subsequent floating rate Transactions to "_s +
                            u"reflect this new Index?  ('Yes' will recalculate the interest accruals "_s +
                            u"using the 'adjusted' rate.)"_s,
                        forms::vbYesNo | forms::vbQuestion, u"Change Floating Index?"_s);
                    if (index == forms::vbYes)
                        spread = engine::AmountValue(t.value(T::FloatIndx));
                }
                const QString acct = CustRec.Working()[C::AcctNum].toString().trimmed();
                int error = 0;
                {
                    forms::WaitCursor hourglass;
                    ShowWait(u"Recalculating Transactions for account "_s + acct + u"\n\nDO NOT INTERRUPT!"_s);
                    RecalcTrans(spread, error);
                    HideWait();
                }
                // The recalculation writes everything or nothing (it has said why):
                // after a failure the entries stay on the screen.
                result = error == 0 ? accounts::SaveResult::Recalculated : accounts::SaveResult::UserCancelled;
                return;
            }
        }
    }

    // ---- 2. The row from the tab --------------------------------------------------------------
    const QDate effective = rt::DateValue(txtTran(T::TranDate)->text().trimmed());
    t[T::TranDate] = effective.isValid() ? QVariant(effective) : QVariant(txtTran(T::TranDate)->text());
    for (int c : {T::IntPymt, T::PrinPymt, T::LtFeePymt, T::OtherPymt, T::TranRate, T::EscroPmt})
        t[c] = Currency(txtTran(c)->text());
    t[T::TranDescr] = txtTran(T::TranDescr)->text();
    t[T::DaysAccr] = int(rt::Val(lblTran(T::DaysAccr)->text().remove(u',')));
    for (int c : {T::IntAccr, T::UnpdInt, T::OldPrin})
        t[c] = Currency(lblTran(c)->text());
    t[T::AcctNum] = NormalAcctNum(CustRec.Working()[C::AcctNum]);
    const QDate last = rt::DateValue(lblTran(T::LastUpdt)->text().trimmed());
    t[T::LastUpdt] = last.isValid() ? last : rt::DateValue(txtCust(C::LastUpdt)->text().trimmed());
    if (Empty(t[T::OldRate]))
        t[T::OldRate] = Currency(txtCust(C::CurrRate)->text());
    if (!rt::IsDate(txtTran(T::PostDate)->text().trimmed()) || Empty(t[T::PostDate]))
        t[T::PostDate] = rt::Format(rt::Now(), u"mm/dd/yyyy hh:nn:ss");
    if (Empty(t[T::Floating]))
        t[T::Floating] = CustRec.Working()[C::Floating].toBool();
    t[T::FloatIndx] = rt::RoundHalfUp(rt::Val(txtFloatRt->text().trimmed()), 4);
    t[T::NoFloat] = chkNoFloat->checkState() == Qt::Checked;
    if (Empty(t[T::OldEscro]))
        t[T::OldEscro] = engine::AmountValue(CustRec.Working()[C::EscroBal]);

    // ---- 3. The link and its posting, together ------------------------------------------------
    int posting = 0;
    Cal(action, posting);
    result = posting;
    if (posting == 0)
        TranRec.CopyWorkingToSaved();
}

namespace {

// A write that failed before the posting could start: said as the record
// writers say it.
void RecordNotSaved(int number, const QString& description)
{
    forms::Beep();
    forms::MsgBox(u"An error has occurred while saving this record:\nError #"_s + QString::number(number) + u" - "_s +
                      description + u"\n\n Please investigate and try again."_s,
                  forms::vbCritical, u"Data was not saved..."_s);
}

void ErrorNotSaved(int number, const QString& description)
{
    forms::MsgBox(u"Error #"_s + QString::number(number) + u" - "_s + description, forms::vbExclamation,
                  u"Data was not saved..."_s);
}

} // namespace

void Corvane::Cal(int action, int& result)
{
    TraceGuard trace("Corvane!Sub Cal", action);
    result = 0;
    const QVariantList& t = TranRec.Working();
    const QDate date = DateValue(t[T::TranDate]);
    const QString acct = CustRec.Working()[C::AcctNum].toString().trimmed();
    const long position = PositionOf(dcTran);
    const long billPosition = PositionOf(dcBillOut);
    const long billingPosition = PositionOf(dcBillInfo);
    const int postYear = Book().CurrPostYr;

    LinkSave request;
    request.acctNum = acct;
    request.link = Link::FromRow(t);
    if (action == saveEdit)
        request.index = int(position);

    // The bills it pays and the billing row after it (a new transaction only):
    // worked out, with their questions, before anything is written.
    QVariantList billingAfter;
    QString note;
    if (action == saveAdd && !PostToBills(request, billingAfter, note, result))
        return;

    // The table stamps, the posting year and the posting move together: a
    // failure of any leaves the file as it was.
    std::optional<dao::Transaction> tx;
    const auto undo = [&] {
        tx.reset(); // rolls back
        Book().CurrPostYr = postYear;
        const bool wasPopulating = Populating;
        Populating = true;
        RequeryAt(dcTran, position);
        RequeryAt(dcBillOut, billPosition);
        RequeryAt(dcBillInfo, billingPosition);
        Populating = wasPopulating;
    };
    try {
        tx.emplace(Db());
        StampTableDate(col::STATS::TranTabl);
    } catch (const dao::Error& e) {
        undo();
        RecordNotSaved(int(e.Number()), e.Description());
        result = int(e.Number());
        return;
    }

    // ---- The posting year, once -----------------------------------------------------------
    if (Book().CurrPostYr == 0 && date.isValid()) {
        try {
            Db().Execute(u"UPDATE STATS SET CurrYear = ?"_s, {date});
        } catch (const dao::Error& e) {
            // A failing disk takes the posting with it: the year is part of it.
            if (e.Number() == dao::errDiskError) {
                undo();
                ErrorNotSaved(int(e.Number()), e.Description());
                result = int(e.Number());
                return;
            }
        }
        Book().CurrPostYr = date.year();
    }
    request.postYear = Book().CurrPostYr;

    // ---- The link, the account, the bills and the billing row -------------------------------
    const QString billLead = u"Update(s) to Bills Outstanding record not saved!  Investigate error shown and click "
                             u"Retry or make necessary manual edits to this Outstanding Bill record."_s;
    WriteOutcome out;
    for (;;) {
        out = SaveLink(Db(), request);
        if (out.written)
            break;
        const QString error = u"\n\nError #"_s + QString::number(out.error) + u" - "_s + dao::Error::Message(out.error);
        QString lead;
        int cancelled = -1;
        switch (out.stage) {
        case WriteStage::Account:
            lead = u"Updates to Customer record not saved!  Investigate error shown and click Retry or make necessary "
                   u"manual edits to this Customer record."_s;
            break;
        case WriteStage::Bill:
            lead = billLead;
            cancelled = -3;
            break;
        case WriteStage::Billing:
            lead = u"Update to Billing Information record not saved!  Investigate error shown below and click Retry or "
                   u"make necessary manual edits to this Billing Info record."_s;
            cancelled = -2;
            break;
        case WriteStage::Commit:
            undo();
            ErrorNotSaved(out.error, out.description);
            result = out.error;
            return;
        default:
            undo();
            RecordNotSaved(out.error, out.description);
            result = out.error;
            return;
        }
        if (forms::MsgBox(lead + error, forms::vbRetryCancel | forms::vbExclamation, u"Error in Customer update..."_s) !=
            forms::vbRetry) {
            undo();
            forms::MsgBox(cancelled == -1
                              ? u"Nothing of this Transaction was saved: the Transaction and the Customer record are as "
                                u"they were before you clicked Save.\n\nYour entries are still on the screen."_s
                              : u"Nothing of this Transaction was saved: the Transaction, the Customer record, the "
                                u"Outstanding Bills and the Billing Information are as they were before you clicked "
                                u"Save.\n\nYour entries are still on the screen."_s,
                          forms::vbInformation, u"Data was not saved..."_s);
            result = cancelled;
            return;
        }
    }
    try {
        StampTableDate(col::STATS::CustTabl);
        if (!request.billsPaidDown.empty() || !request.billsPaidOff.empty())
            StampTableDate(col::STATS::BoutTabl);
        if (request.billing)
            StampTableDate(col::STATS::BillTabl);
        tx->Commit();
    } catch (const dao::Error& e) {
        undo();
        ErrorNotSaved(int(e.Number()), e.Description());
        result = int(e.Number());
        return;
    }

    // ---- The tabs show what was written ------------------------------------------------------
    if (out.saved >= 0)
        out.links[size_t(out.saved)].IntoRow(TranRec.Working());
    out.account.IntoRow(CustRec.Working());
    if (out.billing)
        out.billing->IntoRow(BInfRec.Working());
    const bool wasPopulating = Populating;
    Populating = true;
    RequeryAt(dcTran, out.saved);
    try {
        TranBookmark = dcTran->GetRecordset().GetBookmark();
    } catch (const dao::Error&) {
    }
    if (action == saveAdd) {
        RequeryAt(dcBillOut, billPosition);
        RequeryAt(dcBillInfo, billingPosition);
    }
    Populating = wasPopulating;
    ShowPostedAccount();
    if (!note.isEmpty())
        forms::MsgBox(note, forms::vbInformation, u"MESSAGE"_s);
}

void Corvane::ShowPostedAccount()
{
    // The account tabs and their copies show the new values.
    const bool wasPopulating = Populating;
    Populating = true;
    ShowCustColumns();
    CustRec.CopyWorkingToSaved();
    if (!CustRec.Working()[C::EscrowAC].toBool())
        txtCust(C::EscroBal)->setText(u"n/a"_s);
    txtCust12->setText(txtCust(C::LastPayDt)->text());
    lblCust7->setText(txtCust(C::CurrBal)->text());
    lblCust9->setText(txtCust(C::CurrRate)->text());
    const int basis = std::clamp(CustRec.Working()[C::IntBasis].toInt(), 0, 2);
    lblCust10->setText(optIntBas(basis)->text());
    lblCust26->setText(optSecured(1)->isChecked() ? optSecured(1)->text() : optSecured(0)->text());
    Populating = wasPopulating;
    CustPayoff();
}

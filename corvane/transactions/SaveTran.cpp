// Saving a transaction: the recalculation question for an older link, the
// row built from the detail tab, and its posting through the write service.
// The link, the account, the bills, the billing row and the table stamps are
// one call of the write service, in one database transaction: Cancel after a
// failed write leaves the file as it was before the Save.
#include "corvane/transactions/TranTabs.h"

#include "corvane/transactions/TranTabHost.h"
#include "corvane/session/AccountSession.h"

#include "corvane/dialogs/TabStrip.h"
#include "corvane/app/Trace.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/dialogs/NotWritten.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/records/RecordWriters.h"
#include "corvane/engine/Chain.h"
#include "corvane/engine/Posting.h"
#include "corvane/engine/Recalc.h"
#include "corvane/engine/WriteService.h"
#include "corvane/session/TranController.h"
#include "corvane/transactions/BillPayment.h"
#include "corvane/transactions/ChainAnswers.h"

#include "platform/dao/DataControl.h"
#include "platform/dao/RowId.h"
#include "platform/dao/Database.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <optional>
#include <variant>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
using namespace engine;
using namespace transactions;
namespace T = CrvnBas::col::LNTRAN;

namespace {

// Why a new link was saved with another accrual than the tab showed: it was
// chained after a link another program posted while it was typed.
QString NewLinkMovedText(const Link& written, const QString& shown, const QString& acctNum)
{
    return u"Another user or program posted a Transaction to acct. "_s + acctNum.trimmed() +
           u" while this one was being entered, so it was saved after that one: its interest accrued is "_s +
           rt::Format(written.intAccr.Value(), u"Standard") + u" ("_s + QString::number(written.daysAccr) +
           u" days from "_s + rt::Format(written.lastUpdt, u"mm/dd/yyyy") + u"), not the "_s + shown +
           u" the screen showed, and the account's figures follow from it."_s;
}

bool Empty(const QVariant& v)
{
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

// The caption that names a box of the tab to the user: its help tag's first part.
QString BoxName(const QLineEdit* box)
{
    const QString tag = forms::Tag(box);
    QString name = tag.left(tag.indexOf(u'|') < 0 ? tag.size() : tag.indexOf(u'|')).trimmed();
    if (name.endsWith(u':'))
        name.chop(1);
    return name;
}

// A box without a caption of its own is named by the label beside it.
QString LabelName(const QLabel* label)
{
    QString name = label->text().trimmed();
    if (name.endsWith(u':'))
        name.chop(1);
    return name.trimmed();
}

// A box holds the value its rule accepted (kept in the working copy) only
// while its text still reads as that value: a text the rule refused, or one
// typed since and not checked yet, leaves it without one.
session::Entered<Cents> AmountHeld(const QLineEdit* box, const QVariant& accepted)
{
    const session::Entered<Cents> read = EnteredAmount(box);
    if (read.value && *read.value != CentsValue(accepted))
        return {std::nullopt, read.box};
    return read;
}

session::Entered<double> RateHeld(const QLineEdit* box, const QVariant& accepted, const QString& name)
{
    const QString text = box->text().trimmed();
    const std::optional<double> read = text.isEmpty() ? std::optional<double>(0.0) : rt::ParseNumber(text);
    const double value = rt::RoundHalfUp(engine::AmountValue(accepted), 4);
    if (!read || rt::RoundHalfUp(*read, 4) != value)
        return {std::nullopt, name};
    return {value, name};
}

session::Entered<QDate> DateHeld(const QLineEdit* box, const QVariant& accepted)
{
    const QDate shown = rt::DateValue(box->text().trimmed());
    const QDate value = rt::DateValue(accepted);
    if (!shown.isValid() || shown != value)
        return {std::nullopt, BoxName(box)};
    return {value, BoxName(box)};
}

// The row a data control stands on, by its id (none without one): a
// position names another row once another program adds or deletes rows.
std::optional<long long> RowOf(const dao::DataControl* dc)
{
    const dao::Recordset& rs = dc->GetRecordset();
    try {
        if (rs.IsOpen())
            return dao::RowIdOf(rs);
    } catch (const dao::Error&) {
    }
    return std::nullopt;
}

// The rows read again, the control back on row `row` while it is there.
void RequeryOn(dao::DataControl* dc, std::optional<long long> row)
{
    dao::Recordset& rs = dc->GetRecordset();
    try {
        if (!rs.IsOpen())
            return;
        rs.Requery();
        if (row)
            rs.SetBookmark(dao::BookmarkOfRowId(*row));
    } catch (const dao::Error&) {
    }
}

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

session::PaymentEntry TranTabs::TranEntry(std::optional<long long> linkId) const
{
    const QVariantList& t = draft_.Working();
    Link shown = ShownLink();
    if (linkId)
        shown.id = *linkId;
    session::PaymentEntry e{linkId ? AsRead<Link>::Of(shown) : AsRead<Link>::NewRow()};
    e.tranDate = DateHeld(txtTran(T::TranDate), t.value(T::TranDate));
    e.intPymt = AmountHeld(txtTran(T::IntPymt), t.value(T::IntPymt));
    e.prinPymt = AmountHeld(txtTran(T::PrinPymt), t.value(T::PrinPymt));
    e.ltFeePymt = AmountHeld(txtTran(T::LtFeePymt), t.value(T::LtFeePymt));
    e.otherPymt = AmountHeld(txtTran(T::OtherPymt), t.value(T::OtherPymt));
    e.escroPmt = AmountHeld(txtTran(T::EscroPmt), t.value(T::EscroPmt));
    e.tranRate = RateHeld(txtTran(T::TranRate), t.value(T::TranRate), BoxName(txtTran(T::TranRate)));
    e.tranDescr = txtTran(T::TranDescr)->text();
    // The posting moment is kept while the box names a date, else it is now.
    if (rt::IsDate(txtTran(T::PostDate)->text().trimmed()) && !Empty(t.value(T::PostDate)))
        e.postDate = Link::FromRow(t).postDate;
    e.floating = Empty(t.value(T::Floating)) ? ShownAccount().floating : t.value(T::Floating).toBool();
    // The spread as its box accepted it; a closed box leaves the link's.
    const double spread = rt::RoundHalfUp(engine::AmountValue(t.value(T::FloatIndx)), 4);
    const QString spreadBox = LabelName(lblFloatRt(2));
    e.floatIndx = txtFloatRt->isEnabled() ? RateHeld(txtFloatRt, t.value(T::FloatIndx), spreadBox)
                                          : session::Entered<double>{spread, spreadBox};
    e.noFloat = chkNoFloat->checkState() == Qt::Checked;
    e.chosenBills = ChosenBills;
    e.noBillPayment = chkNoBillPymt->isChecked();
    return e;
}

Link TranTabs::ShownLink() const
{
    QVariantList row = draft_.Saved();
    row[T::NoFloat] = row.value(T::NoFloat).toInt() == transactions::NoFloatChecked;
    return Link::FromRow(row);
}

void TranTabs::ShowLinkAsItStands(long long linkId)
{
    ShowChainOn({linkId});
}

// The account and the chain as the file holds them now, the list on the
// first of `ids` it still holds, the draft's both copies that link's.
void TranTabs::ShowChainOn(const std::vector<long long>& ids)
{
    besideGone_.reset();
    // A copy: the load replaces the account the shown number belongs to.
    const QString acctNum = ShownAccount().acctNum;
    try {
        Session().LoadAccount(Db(), acctNum);
    } catch (const dao::Error&) {
        Session().ForgetAccount();
    }
    const bool wasPopulating = host_.Populating();
    host_.SetPopulating(true);
    dao::Recordset& rs = dcTran->GetRecordset();
    try {
        if (rs.IsOpen()) {
            rs.Requery();
            for (long long id : ids) {
                try {
                    rs.SetBookmark(dao::BookmarkOfRowId(id));
                    break;
                } catch (const dao::Error&) {
                    // Gone as well: the next one.
                }
            }
            if (!rs.EOF_() && !rs.BOF())
                host_.TranBookmark() = rs.GetBookmark();
        }
    } catch (const dao::Error&) {
    }
    PopTran(1);
    ShowListCaption();
    host_.SetPopulating(wasPopulating);
}

void TranTabs::KeepEntriesOverGoneLink()
{
    if (besideGone_)
        return;
    // The link itself first, should the refusal have been about another
    // row of its chain; then its neighbours in the list as read, which
    // still holds it.
    std::vector<long long> beside;
    if (shownId_)
        beside.push_back(*shownId_);
    if (StandOnShownLink()) {
        const bool wasPopulating = host_.Populating();
        host_.SetPopulating(true);
        dao::Recordset& rs = dcTran->GetRecordset();
        try {
            const dao::Bookmark at = rs.GetBookmark();
            for (const bool before : {true, false}) {
                try {
                    rs.SetBookmark(at);
                    before ? rs.MovePrevious() : rs.MoveNext();
                    if (!rs.BOF() && !rs.EOF_())
                        beside.push_back(dao::RowIdOf(rs));
                } catch (const dao::Error&) {
                    // No link on that side.
                }
            }
            rs.SetBookmark(at);
        } catch (const dao::Error&) {
        }
        host_.SetPopulating(wasPopulating);
    }
    besideGone_ = std::move(beside);
}

void TranTabs::CancelEdit()
{
    if (!besideGone_) {
        PopTran(2);
        return;
    }
    // A copy: the showing forgets them.
    const std::vector<long long> ids = *besideGone_;
    ShowChainOn(ids);
}

void TranTabs::SaveTran(int action, int& result)
{
    TraceGuard trace("Corvane!Sub SaveTran", action);
    result = tabstrip::SaveResult::Saved;
    QVariantList& t = draft_.Working();
    const QVariantList& saved = draft_.Saved();

    // ---- The entry as the boxes accepted it -----------------------------------------------------
    session::TransactionController transactions(Session(), Db());
    std::variant<session::Refusal, LinkSave> prepared;
    // The links the file holds after the one edited: those its save moves.
    long later = 0;
    // An edit names the link shown by its id, whatever row the list stands
    // on: another program may have added or deleted links since the list
    // was read. The list is put on it, so the tabs go on showing it.
    std::optional<long long> linkId;
    if (action == saveEdit) {
        linkId = ShownLinkId();
        StandOnShownLink();
    }
    const session::PaymentEntry entry = TranEntry(linkId);
    try {
        if (action == saveEdit) {
            if (!linkId)
                throw dao::Error::Of(dao::errNoCurrentRecord);
            later = transactions.LinksAfter(*linkId);
        }
        prepared = transactions.Prepare(entry, rt::Now());
    } catch (const dao::Error& e) {
        RecordNotSaved(int(e.Number()), e.Description());
        result = int(e.Number());
        return;
    }
    if (const auto* refusal = std::get_if<session::Refusal>(&prepared)) {
        forms::MsgBox(refusal->message, forms::vbExclamation, u"Data was not saved..."_s);
        for (int c : {T::TranDate, T::IntPymt, T::PrinPymt, T::LtFeePymt, T::OtherPymt, T::TranRate, T::EscroPmt})
            if (!refusal->box.isEmpty() && BoxName(txtTran(c)) == refusal->box)
                forms::RestoreFocus(txtTran(c));
        if (!refusal->box.isEmpty() && refusal->box == LabelName(lblFloatRt(2)))
            forms::RestoreFocus(txtFloatRt);
        result = tabstrip::SaveResult::Refused;
        return;
    }
    LinkSave request = std::get<LinkSave>(std::move(prepared));
    // A link that was the last when asked is saved alone only while it is.
    if (action == saveEdit)
        request.asLatest = later <= 0;

    // ---- 1. An older link whose amounts changed: recalculate the later ones? ------------------
    // Older as the file holds the chain now, whatever the list showed.
    if (action == saveEdit && later > 0) {
        // The spread as the box accepted it.
        if (txtFloatRt->isEnabled())
            t[T::FloatIndx] = *entry.floatIndx.value;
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
                result = tabstrip::SaveResult::UserCancelled;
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
                const QString acct = ShownAccount().acctNum.trimmed();
                int error = 0;
                {
                    forms::WaitCursor hourglass;
                    host_.ShowWait(u"Recalculating Transactions for account "_s + acct + u"\n\nDO NOT INTERRUPT!"_s);
                    RecalcTrans(spread, error);
                    host_.HideWait();
                }
                // The recalculation writes everything or nothing (it has said why):
                // after a failure the entries stay on the screen.
                result = error == 0 ? tabstrip::SaveResult::Recalculated : tabstrip::SaveResult::UserCancelled;
                return;
            }
        }
    }

    // ---- 2. The link and its posting, together ------------------------------------------------
    int posting = 0;
    Cal(action, request, entry, posting);
    result = posting;
    if (posting == 0)
        draft_.CopyWorkingToSaved();
}

void TranTabs::Cal(int action, LinkSave request, const session::PaymentEntry& entry, int& result)
{
    TraceGuard trace("Corvane!Sub Cal", action);
    result = 0;
    // The link the tab shows, and the rows the billing lists stand on: the
    // lists come back to them by id after the write or its undoing.
    const std::optional<long long> shown = action == saveEdit ? ShownLinkId() : RowOf(dcTran);
    const std::optional<long long> billRow = RowOf(dcBillOut);
    const std::optional<long long> billingRow = RowOf(dcBillInfo);
    session::TransactionController transactions(Session(), Db());

    // The bills it pays and the billing row after it (a new transaction only):
    // worked out, with their questions, before anything is written.
    QString note;
    if (action == saveAdd && !PostToBills(request, entry, note, result))
        return;
    // The accrual the tab shows, worked out from the latest link it read
    // (the new link's predecessor state as the tab holds it).
    const QString shownAccrual = lblTran(T::IntAccr)->text().trimmed();
    const Link chainedFrom = Link::FromRow(draft_.Working());

    // The posting, its table stamps and a first posting year are one write of
    // the service: a failure leaves the file as it was.
    const auto undo = [&] {
        try {
            Session().LoadAccount(Db(), request.acctNum);
        } catch (const dao::Error&) {
            Session().ForgetAccount();
        }
        const bool wasPopulating = host_.Populating();
        host_.SetPopulating(true);
        RequeryOn(dcTran, shown);
        RequeryOn(dcBillOut, billRow);
        RequeryOn(dcBillInfo, billingRow);
        host_.SetPopulating(wasPopulating);
    };
    // ---- The link, the account, the bills and the billing row -------------------------------
    const QString billLead = u"Update(s) to Bills Outstanding record not saved!  Investigate error shown and click "
                             u"Retry or make necessary manual edits to this Outstanding Bill record."_s;
    WriteOutcome out;
    for (;;) {
        out = transactions.Save(request, rt::Now());
        if (out.written)
            break;
        if (out.stage == WriteStage::Changed) {
            // Said by the controller: a chosen bill that changed, else the link or its chain.
            ShowNotWritten(out);
            // The account gone, the entries stay: Cancel shows the list as it stands.
            if (out.accountGone) {
            } else if (!out.bill && out.rowGone) {
                KeepEntriesOverGoneLink();
            } else if (!out.bill) {
                ShowLinkAsItStands(request.link.id);
            } else {
                // The bills are chosen again from the first paid box on, the
                // payment buttons beside it as its focus-in shows them: a box
                // that had the focus already does not get that event again.
                forms::RestoreFocus(txtTran(T::IntPymt));
                txtTran_GotFocus(T::IntPymt);
            }
            result = tabstrip::SaveResult::Refused;
            return;
        }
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
        case WriteStage::Accrual:
            undo();
            RecordNotSaved(out.error, AccrualErrorText(int16_t(out.error)));
            result = out.error;
            return;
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

    // ---- The tabs show what was written ------------------------------------------------------
    if (out.saved >= 0)
        out.links[size_t(out.saved)].IntoRow(draft_.Working());
    const bool wasPopulating = host_.Populating();
    host_.SetPopulating(true);
    // The list stands on the link saved, by its id: another program may
    // have added or deleted links since the write.
    RequeryOn(dcTran, out.saved >= 0 ? std::optional<long long>(out.links[size_t(out.saved)].id) : shown);
    try {
        host_.TranBookmark() = dcTran->GetRecordset().GetBookmark();
    } catch (const dao::Error&) {
    }
    if (action == saveAdd) {
        RequeryOn(dcBillOut, billRow);
        RequeryOn(dcBillInfo, billingRow);
    }
    host_.SetPopulating(wasPopulating);
    if (action == saveAdd && out.saved >= 0) {
        // A new link is chained after every link the file holds when it is
        // written: after one another program posted meanwhile, its accrual
        // is not the one the tab showed, and the user is told why.
        const Link& written = out.links[size_t(out.saved)];
        const bool rechained = written.lastUpdt != chainedFrom.lastUpdt || written.oldPrin != chainedFrom.oldPrin ||
                               written.unpdInt != chainedFrom.unpdInt;
        const QString accrued = rt::Format(written.intAccr.Value(), u"Standard");
        if (rechained && !shownAccrual.isEmpty() && accrued != shownAccrual)
            forms::MsgBox(NewLinkMovedText(written, shownAccrual, request.acctNum), forms::vbInformation,
                          u"Please note..."_s);
    }
    if (!note.isEmpty())
        forms::MsgBox(note, forms::vbInformation, u"MESSAGE"_s);
}

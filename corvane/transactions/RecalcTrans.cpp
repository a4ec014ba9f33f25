// The main window's recalculation of later links: the chain read from the
// transaction list, recalculated, and written back with the account in one
// database transaction, with the wait window's percent bar. A failed accrual
// or a cancelled write leaves the file as it was and says so.
#include "corvane/frame/Corvane.h"

#include "corvane/app/Trace.h"
#include "corvane/dialogs/HoldIt.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/records/RecordWriters.h"
#include "corvane/engine/Recalc.h"

#include "platform/dao/DataControl.h"
#include "platform/dao/Database.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
namespace T = CrvnBas::col::LNTRAN;
namespace C = CrvnBas::col::LNCUST;

namespace {

// Said after a cancelled write or a failed accrual: the whole operation was
// rolled back.
QString NothingSaved(bool afterDelete)
{
    return afterDelete ? u"Nothing was deleted: the Transactions and the Customer record of this account are as they "
                         u"were before."_s
                       : u"Nothing was saved: the Transactions and the Customer record of this account are as they "
                         u"were before.\n\nYour entries are still on the screen."_s;
}

// The wait window's bar over a run of `total` rows. Repainting it costs more
// than writing a row, so it is repainted when its whole percent moves, at
// most ten times a second, and always when the run is through.
class PercentBar
{
public:
    explicit PercentBar(int total) : total_(total) { clock_.start(); }

    void Done(int done)
    {
        const int percent = total_ > 0 ? int(std::lround(100.0 * done / total_)) : 100;
        if (percent == shown_ || (done < total_ && clock_.elapsed() < 100))
            return;
        if (HoldIt::IsLoaded())
            HoldIt::Form().SetPercent(percent);
        shown_ = percent;
        clock_.restart();
    }

private:
    int total_;
    int shown_ = 0; // the bar starts at 0%
    QElapsedTimer clock_;
};

} // namespace

std::vector<QVariantList> Corvane::ReadTranChain(int& current)
{
    // Read without moving the current row: the list and the tabs stay as they are.
    const dao::Recordset& rs = dcTran->GetRecordset();
    rs.GetBookmark(); // 3021 without a current row
    current = int(rs.AbsolutePosition());
    const long count = rs.RecordCount();
    std::vector<QVariantList> links;
    links.reserve(size_t(std::max<long>(count, 0)));
    for (long k = 0; k < count; ++k) {
        QVariantList row;
        row.reserve(T::Count);
        for (int c = 0; c < T::Count; ++c)
            row << rs.PeekValue(k, c);
        links.push_back(std::move(row));
    }
    return links;
}

void Corvane::RecalcTrans(double newSpread, int& error, bool afterDelete)
{
    TraceGuard trace("Corvane!Sub RecalcTrans", newSpread, error, afterDelete);
    dao::Recordset& rs = dcTran->GetRecordset();
    const QString acct = CustRec.Working()[C::AcctNum].toString().trimmed();
    engine::RecalcInput in;
    try {
        TranBookmark = rs.GetBookmark();
        in.links = ReadTranChain(in.from);
    } catch (const dao::Error& e) {
        error = int(e.Number());
        forms::MsgBox(u"Error #"_s + QString::number(e.Number()) + u" - "_s + e.Description() + u"\n\n"_s +
                          NothingSaved(afterDelete),
                      forms::vbExclamation, u"Recalc error..."_s);
        return;
    }
    // The first link as it is written: the edited working copy, or after a
    // deletion the successor. It starts from the state before the edited link
    // (working copy) or before the deleted one (saved copy); the escrow from
    // the working copy, which the deletion gave the deleted link's.
    in.first = TranRec.Working();
    in.first[T::NoFloat] = in.first[T::NoFloat].toInt() == transactions::NoFloatChecked;
    engine::ChainState start = engine::ChainOf(afterDelete ? TranRec.Saved() : TranRec.Working());
    start.escrow = CentsValue(TranRec.Working().value(T::OldEscro));
    if (!start.lastUpdt.isValid())
        start.lastUpdt = rt::DateValue(CustRec.Working()[C::NoteDate]);
    engine::SetPredecessor(in.first, start);
    in.account = CustRec.Working();
    in.newSpread = newSpread;
    const engine::AccountTerms terms = engine::TermsOf(in.account, Book().CurrPostYr);
    in.escrowAccount = terms.escrowAccount;
    in.floatingAccount = terms.floatingAccount;
    in.postYear = terms.postYear;
    in.intBasis = CustRec.Working()[C::IntBasis].toInt();
    if (HoldIt::IsLoaded())
        HoldIt::Form().StartBar();

    const engine::RecalcResult r = Recalculate(in);
    if (r.error != 0) {
        error = r.error;
        forms::MsgBox(u"An error was encountered while recalculating the interest accrual for "_s +
                          u"acct. "_s + acct + u" - "_s +
                          rt::Format(in.links[r.failedLink].value(T::TranDate), u"mm/dd/yyyy") + u":\n"_s +
                          u"Error #"_s + QString::number(r.error) + u" - "_s +
                          engine::AccrualErrorText(int16_t(r.error)) + u"\n\n"_s +
                          u"Recalculations for this account were stopped. "_s + NothingSaved(afterDelete),
                      forms::vbExclamation, u"Recalc error..."_s);
        return;
    }

    WriteRecalculated(r.links, in.from, r.account, afterDelete, error);
}

void Corvane::WriteRecalculated(const std::vector<QVariantList>& rows, int from, const QVariantList& account,
                                bool afterDelete, int& error)
{
    dao::Recordset& rs = dcTran->GetRecordset();
    const QString acct = CustRec.Working()[C::AcctNum].toString().trimmed();
    std::optional<dao::Transaction> tx;
    // The rows are written through TranRec: the entries on the screen (or the
    // successor) are what it holds again after a failure, so that the next
    // Save writes them into their own row and not into the row that failed.
    const QVariantList tranWorking = TranRec.Working();
    const QVariantList tranSaved = TranRec.Saved();
    const auto cancel = [&](const dao::Error* why) {
        tx.reset();
        CustRec.CopySavedToWorking();
        TranRec.Working() = tranWorking;
        TranRec.Saved() = tranSaved;
        try {
            rs.Requery();
            rs.SetAbsolutePosition(from);
        } catch (const dao::Error&) {
        }
        forms::MsgBox((why ? u"Error #"_s + QString::number(why->Number()) + u" - "_s + why->Description() + u"\n\n"_s
                           : QString()) +
                          NothingSaved(afterDelete),
                      forms::vbInformation, u"Data was not saved..."_s);
        error = why ? int(why->Number()) : -1;
    };
    try {
        tx.emplace(Db());
    } catch (const dao::Error& e) {
        cancel(&e);
        return;
    }
    const int total = int(rows.size());
    PercentBar bar(total);
    for (int k = 0; k < total; ++k) {
        const QVariantList& row = rows[k];
        for (;;) {
            int err = 0;
            bool written = false;
            try {
                {
                    // The list follows the run once, to the row it ends on.
                    const QSignalBlocker quiet(dcTran);
                    rs.SetAbsolutePosition(from + k);
                }
                TranRec.Working() = row;
                // The table's date is stamped once for the whole run, with the first row.
                written = k == 0 ? SaveTranRec(saveEdit, false, err) : SaveTranRecUnstamped(saveEdit, false, err);
            } catch (const dao::Error& e) {
                err = int(e.Number());
            }
            if (written)
                break;
            const int answer = forms::MsgBox(
                u"Updates to Transaction record for acct. "_s + acct + u" - "_s +
                    rt::Format(row.value(T::TranDate), u"mm/dd/yyyy") +
                    u" not saved!  Investigate error shown and click 'Retry' (or click 'Cancel' to stop recalculating "
                    u"this account's Transactions).\n\nError #"_s +
                    QString::number(err) + u"-"_s + dao::Error::Message(err),
                forms::vbRetryCancel | forms::vbExclamation, u"Error in Transaction update..."_s);
            if (answer != forms::vbRetry) {
                cancel(nullptr);
                return;
            }
        }
        bar.Done(k + 1);
    }
    if (HoldIt::IsLoaded())
        HoldIt::Form().SetMessage(u"Updating Customer record..."_s);
    for (;;) {
        CustRec.Working() = account;
        int err = 0;
        int action = saveEdit;
        if (SaveCustRec(action, false, err))
            break;
        const int answer = forms::MsgBox(
            u"Updates to Customer record for acct. "_s + acct + u" - "_s +
                CustRec.Working()[C::AcctName].toString().trimmed() +
                u" not saved!  Investigate error shown and click Retry or make necessary manual edits to this Customer "
                u"record.\n\nError #"_s +
                QString::number(err) + u"-"_s + dao::Error::Message(err),
            forms::vbRetryCancel | forms::vbExclamation, u"Error in Customer update..."_s);
        if (answer != forms::vbRetry) {
            cancel(nullptr);
            return;
        }
    }
    try {
        tx->Commit();
    } catch (const dao::Error& e) {
        cancel(&e);
        return;
    }
    error = 0;
    ShowPostedAccount();
    try {
        if (rs.RecordCount() > 0)
            rs.SetAbsolutePosition(std::min<long>(from, rs.RecordCount() - 1));
    } catch (const dao::Error&) {
    }
    const bool wasPopulating = Populating;
    Populating = true;
    PopTran(1);
    Populating = wasPopulating;
}

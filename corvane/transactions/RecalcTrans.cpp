// The main window's recalculation of later links: the edited link handed to
// the write service, which recalculates the chain after it and writes it back
// with the account and the tables' date stamps in one database transaction,
// with the wait window's percent bar. A failed accrual or a cancelled write leaves the file as it
// was and says so.
#include "corvane/transactions/TranTabs.h"

#include "corvane/transactions/TranTabHost.h"
#include "corvane/session/AccountSession.h"
#include "corvane/dialogs/TabStrip.h"

#include "corvane/app/Trace.h"
#include "corvane/dialogs/HoldIt.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/engine/Recalc.h"
#include "corvane/engine/WriteService.h"
#include "corvane/session/TranController.h"
#include "corvane/transactions/ChainAnswers.h"

#include "platform/dao/RowId.h"
#include "platform/dao/DataControl.h"
#include "platform/dao/Database.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace transactions;
using namespace CrvnBas;
using namespace engine;
namespace T = CrvnBas::col::LNTRAN;

namespace {

// Said after a cancelled write or a failed accrual: the whole operation was
// rolled back.
QString NothingSaved()
{
    return u"Nothing was saved: the Transactions and the Customer record of this account are as they were "
           u"before.\n\nYour entries are still on the screen."_s;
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

std::vector<QVariantList> TranTabs::ReadTranChain(int& current)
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

void TranTabs::RecalcTrans(double newSpread, int& error)
{
    TraceGuard trace("Corvane!Sub RecalcTrans", newSpread, error);
    dao::Recordset& rs = dcTran->GetRecordset();
    const Account account = ShownAccount();
    const QString acct = account.acctNum.trimmed();
    const QString name = account.acctName.trimmed();
    long long linkId = 0;
    try {
        // The link the tab shows and the user edited, by its id.
        if (!ShownLinkId())
            throw dao::Error::Of(dao::errNoCurrentRecord);
        linkId = *ShownLinkId();
        StandOnShownLink();
        host_.TranBookmark() = dao::BookmarkOfRowId(linkId);
    } catch (const dao::Error& e) {
        error = int(e.Number());
        forms::MsgBox(u"Error #"_s + QString::number(e.Number()) + u" - "_s + e.Description() + u"\n\n"_s +
                          NothingSaved(),
                      forms::vbExclamation, u"Recalc error..."_s);
        return;
    }
    // The edited link's own values as the tab accepted them; the state it
    // starts from is the stored link's, which the engine reads from the file.
    QVariantList first = draft_.Working();
    first[T::NoFloat] = first[T::NoFloat].toInt() == transactions::NoFloatChecked;
    // The edited link by its id, whatever links another program added or
    // deleted since the list was read; what the user changed goes over the
    // link as the file holds it. The tables' dates are stamped once for the
    // whole run, in its transaction.
    Link shown = ShownLink();
    shown.id = linkId;
    session::TransactionController transactions(Session(), Db());
    std::optional<LinksRecalc> prepared =
        transactions.PrepareRecalc(AsRead<Link>::Of(shown), Link::FromRow(first), newSpread, rt::Today());
    if (!prepared) {
        error = dao::errNoCurrentRecord;
        forms::MsgBox(u"Error #"_s + QString::number(error) + u" - "_s + dao::Error::Message(error) + u"\n\n"_s +
                          NothingSaved(),
                      forms::vbExclamation, u"Recalc error..."_s);
        return;
    }
    LinksRecalc& request = *prepared;
    std::optional<PercentBar> bar;
    request.progress = [&bar](int written, int total) {
        if (!bar)
            bar.emplace(total);
        bar->Done(written);
        // The account row and the stamps follow the last link.
        if (written == total && HoldIt::IsLoaded())
            HoldIt::Form().SetMessage(u"Updating Customer record..."_s);
    };

    const auto cancel = [&](int number, const QString& why) {
        // The list was not moved: it still stands on the edited link.
        forms::MsgBox((why.isEmpty() ? QString() : u"Error #"_s + QString::number(number) + u" - "_s + why + u"\n\n"_s) +
                          NothingSaved(),
                      forms::vbInformation, u"Data was not saved..."_s);
        error = why.isEmpty() ? -1 : number;
    };
    WriteOutcome out;
    for (;;) {
        if (HoldIt::IsLoaded())
            HoldIt::Form().StartBar();
        bar.reset();
        out = transactions.Recalc(request);
        if (out.written)
            break;
        if (out.stage == WriteStage::Accrual) {
            error = out.error;
            transactions::ShowAccrualStopped(out, acct, NothingSaved());
            return;
        }
        if (out.stage == WriteStage::Changed) {
            forms::MsgBox(session::LinkChangedText(out, acct), forms::vbExclamation, u"Data was not saved..."_s);
            // The account gone, the entries stay: Cancel shows the list as it stands.
            if (out.rowGone && !out.accountGone)
                KeepEntriesOverGoneLink();
            else if (!out.rowGone)
                ShowLinkAsItStands(linkId);
            error = -1;
            return;
        }
        if (!transactions::Retryable(out)) {
            cancel(out.error, out.description);
            return;
        }
        if (!transactions::AskRetryChainWrite(out, acct, name)) {
            cancel(0, QString());
            return;
        }
    }
    // The session took the write; the window's other tabs follow it.
    error = 0;

    // ---- The tabs show the chain as written ----------------------------------------------------
    const bool wasPopulating = host_.Populating();
    host_.SetPopulating(true);
    try {
        // The list shows the edited link again, wherever it now stands.
        rs.Requery();
        if (rs.RecordCount() > 0)
            rs.SetBookmark(host_.TranBookmark());
    } catch (const dao::Error&) {
    }
    PopTran(1);
    host_.SetPopulating(wasPopulating);
}

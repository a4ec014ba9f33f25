/*
 * Turns what the user entered for a payment into requests for the engine and puts the engine's
 * refusals into words. A save runs in order: Prepare builds the request, PlanBillPayment can add
 * the bill payments to that same request, and Save writes it. Delete needs no earlier step, while
 * Recalc takes the request PrepareRecalc built. The methods share the session's account, posting
 * year, bills and billing row. After a successful write the session takes the outcome, so that
 * later calls start from the new state.
 */
#include "corvane/session/TranController.h"

#include "corvane/engine/Chain.h"
#include "corvane/engine/Recalc.h"
#include "corvane/records/Tables.h"
#include "corvane/session/ChangedText.h"
#include "platform/dao/Database.h"
#include "platform/dao/Error.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace session {

namespace {

// Takes pointers so that the caller gets back the very box to name in its refusal. The order of
// the list decides which one that is when several are empty. An entered zero counts as a value;
// null means that no box is missing one.
template <typename T>
const Entered<T>* FirstMissing(std::initializer_list<const Entered<T>*> boxes)
{
    for (const Entered<T>* e : boxes)
        if (!e->value)
            return e;
    return nullptr;
}

// Autopost's counterpart of NotAccepted. The caption goes into the refusal twice: by itself, to
// identify the box, and inside the message.
Refusal NotSplit(const QString& box)
{
    return {box, u"The entry in \""_s + box +
                     u"\" is not valid and the payment was not split.\n\nCorrect it (or type it again) and click "
                     u"Autopost once more."_s};
}

} // namespace

Cents AmountsEntered(const PaymentEntry& entry)
{
    Cents total;
    // Amounts keep their sign, so a charge lowers the total: interest 50.00, principal -20.00 and
    // an empty escrow box give 30.00.
    for (const Entered<Cents>* e :
         {&entry.intPymt, &entry.prinPymt, &entry.ltFeePymt, &entry.otherPymt, &entry.escroPmt})
        total += e->value.value_or(Cents());
    return total;
}

ChosenBillsSum SumChosenBills(const std::vector<CrvnBas::Bill>& bills, const std::vector<long long>& chosen,
                              const QDate& today, bool escrowAccount)
{
    ChosenBillsSum sum;
    // The walk follows `bills`, not `chosen`, so an id listed twice in `chosen` still counts once.
    // With bills 4, 7, 9 and chosen {9, 4}, bill 4 is added first, then bill 9.
    for (const CrvnBas::Bill& b : bills) {
        if (std::find(chosen.begin(), chosen.end(), b.id) == chosen.end())
            continue;
        const engine::PartAmounts payable = engine::PayableOf(b, today, escrowAccount);
        sum.intPymt += payable[engine::PartInterest];
        sum.prinPymt += payable[engine::PartPrincipal];
        sum.ltFeePymt += payable[engine::PartLateFee];
        sum.otherPymt += payable[engine::PartOther];
        sum.escroPmt += payable[engine::PartEscrow];
        sum.total += engine::Sum(payable);
        // Overwritten at each match, so it ends as the date of the last chosen bill in the order
        // of `bills`, which need not be the latest date. With no match it stays an invalid date.
        sum.lastBillDate = b.billDate;
    }
    return sum;
}

Refusal NotAccepted(const QString& box, const QString& why)
{
    // The reason brings its own colon because it lands before the full stop: "nothing was saved:
    // reason." With no reason the sentence simply ends after "saved".
    const QString reason = why.isEmpty() ? QString() : u": "_s + why;
    return {box, u"The entry in \""_s + box + u"\" is not valid and nothing was saved"_s + reason +
                     u".\n\nCorrect it (or type it again) and save once more."_s};
}

namespace {

// The captions the transaction detail tab shows for the boxes of a link's columns.
QString LinkCaption(int column)
{
    namespace T = CrvnBas::col::LNTRAN;
    // A column without a case gives an empty caption, which LinkChangedText takes to mean that
    // there is no field to name.
    switch (column) {
    case T::TranDate: return u"Effective Date"_s;
    case T::IntPymt: return u"Interest Payment(+) / Charge(-)"_s;
    case T::PrinPymt: return u"Principal Payment(+) / Charge(-)"_s;
    case T::LtFeePymt: return u"Late Fee Pymt(+) / Charge(-)"_s;
    case T::OtherPymt: return u"Other Payment(+) / Charge(-)"_s;
    case T::TranDescr: return u"Transaction Description"_s;
    case T::TranRate: return u"Transaction Rate"_s;
    case T::EscroPmt: return u"Pymt to(+) / from(-) Escrow Acct"_s;
    case T::PostDate: return u"Posting Date"_s;
    case T::FloatIndx: return u"Transaction Rate floating with Base Index +/-"_s;
    case T::NoFloat: return u"Use FIXED rate for this Transaction"_s;
    default: return QString();
    }
}

} // namespace

// Tests the causes from the widest loss to the narrowest: the account, the link, one field. What
// remains is the general text, which also covers a change in the links after this one.
QString LinkChangedText(const engine::WriteOutcome& out, const QString& acctNum)
{
    if (out.accountGone)
        return AccountDeletedText(acctNum);
    const QString link =
        u"the Transaction of "_s + rt::Format(out.failedDate, u"mm/dd/yyyy") + u" for acct. "_s + acctNum.trimmed();
    if (out.rowGone)
        return RowDeletedText(link);
    // A negative column means that no single field was reported. That case and a column without a
    // caption both fall through to the general text.
    if (const QString field = out.changedColumn >= 0 ? LinkCaption(out.changedColumn) : QString(); !field.isEmpty())
        return FieldChangedText(field, link);
    return u"The Transaction of "_s + rt::Format(out.failedDate, u"mm/dd/yyyy") + u" for acct. "_s +
           acctNum.trimmed() +
           u", or the Transactions after it, were changed by another user or program since it was shown: nothing "
           u"was saved.\n\nThe account and the Transaction are shown as they stand now; make your changes again."_s;
}

// Keeps references, so the session and the database must outlive the controller.
TransactionController::TransactionController(AccountSession& session, dao::Database& db)
    : session_(session), db_(db)
{
}

std::optional<CrvnBas::Link> TransactionController::NewTransaction(const QDate& today, const QDateTime& now)
{
    const std::optional<CrvnBas::Account>& account = session_.ReadAccountAgain(db_);
    if (!account)
        return std::nullopt;
    // The link exists in memory only; nothing reaches the file until a request made from it is
    // saved.
    return engine::NewLink(*account, today, now);
}

std::variant<Refusal, engine::LinkSave> TransactionController::Prepare(const PaymentEntry& entry,
                                                                       const QDateTime& now)
{
    // From here on, having an id means an edit and having none means a new link.
    const std::optional<long long> linkId =
        entry.asRead.isNew() ? std::nullopt : std::optional<long long>(entry.asRead.row().id);
    // The boxes in the order the tab shows them: the first that holds no
    // value is the one named.
    if (!entry.tranDate.value)
        return NotAccepted(entry.tranDate);
    // These checks are what makes the dereferences further down valid. A new box whose value is
    // copied into the link needs its own check here, before the copy.
    if (const auto* missing =
            FirstMissing<Cents>({&entry.intPymt, &entry.prinPymt, &entry.ltFeePymt, &entry.otherPymt}))
        return NotAccepted(*missing);
    if (!entry.tranRate.value)
        return NotAccepted(entry.tranRate);
    if (!entry.escroPmt.value)
        return NotAccepted(entry.escroPmt);
    if (!entry.floatIndx.value)
        return NotAccepted(entry.floatIndx);

    // A new link chains from the account's present state, so the account is read again. An edit
    // takes the account the session already holds.
    const std::optional<CrvnBas::Account>& account =
        linkId ? session_.account : session_.ReadAccountAgain(db_);
    // The box name is empty because no entry is at fault.
    if (!account)
        return Refusal{QString(), AccountDeletedText(session_.CurAcctNum)};

    CrvnBas::Link link;
    link.tranDate = *entry.tranDate.value;
    link.intPymt = *entry.intPymt.value;
    link.prinPymt = *entry.prinPymt.value;
    link.ltFeePymt = *entry.ltFeePymt.value;
    link.otherPymt = *entry.otherPymt.value;
    link.escroPmt = *entry.escroPmt.value;
    link.tranRate = *entry.tranRate.value;
    link.tranDescr = entry.tranDescr;
    const QDateTime posted = entry.postDate.isValid() ? entry.postDate : now;
    // Cuts the time to whole seconds: 14:05:09.731 becomes 14:05:09.
    link.postDate = QDateTime(posted.date(), QTime(posted.time().hour(), posted.time().minute(),
                                                   posted.time().second()));
    link.floating = entry.floating;
    link.floatIndx = *entry.floatIndx.value;
    link.noFloat = entry.noFloat;

    engine::LinkSave request{entry.asRead};
    request.acctNum = account->acctNum;
    request.postYear = session_.CurrPostYr;
    request.stampDay = now.date();
    if (const CrvnBas::Link* shown = entry.asRead.get()) {
        request.link = link;
        // The link was built from the boxes and has no id from the file yet; without this one the
        // request would not name the row being edited.
        request.link.id = shown->id;
    } else {
        // The new link as the write will chain it: the bills' pass reads its accrual.
        const engine::NewLinkEffect chained = engine::ChainNewLink(*account, link, request.postYear, true);
        request.link = chained.link;
    }
    return request;
}

namespace {

// After a write refused because its rows changed since they were read: the
// account's rows read again, as they stand.
void ReadAgain(AccountSession& session, dao::Database& db, const QString& acctNum)
{
    try {
        // A failure of this read is absorbed so that the caller can still return its outcome, with
        // the refusal the user has to see.
        session.LoadAccount(db, acctNum);
    } catch (const dao::Error&) {
        // The session then holds no account: the tabs show none.
    }
}

} // namespace

void SayChosenBillChanged(engine::WriteOutcome& out, AccountSession& session, dao::Database& db,
                          const QString& acctNum)
{
    // A change reported without a bill concerns the link itself and is left for Save to describe.
    if (out.stage != engine::WriteStage::Changed || !out.bill)
        return;
    out.description = u"The Outstanding Bill of "_s + rt::Format(out.bill->billDate, u"mm/dd/yyyy") +
                      u" for acct. "_s + acctNum.trimmed() +
                      u" was changed by another user or program since it was chosen for this payment: nothing was "
                      u"saved.\n\nChoose the bills to pay again with Bill Post."_s;
    // The tabs repaint from the rows as they stand.
    try {
        session.LoadAccount(db, acctNum);
    } catch (const dao::Error&) {
        // The session then holds no account: the tabs show none.
    }
}

engine::WriteOutcome TransactionController::Save(engine::LinkSave request, const QDateTime& now)
{
    // For a new link this replaces the posting time Prepare set, since the user may have taken a
    // while to confirm. An edit keeps the time from Prepare.
    if (request.asRead.isNew())
        request.link.postDate = now;
    engine::WriteOutcome out = engine::SaveLink(db_, request);
    if (out.written)
        session_.TakeWrite(db_, request.acctNum, out);
    // Comes before the other explanations: once the account is gone, advice to choose bills or
    // edit the link again would be useless.
    if (SayIfAccountGone(db_, out, request.acctNum))
        return out;
    SayChosenBillChanged(out, session_, db_, request.acctNum);
    // Complements the test in SayChosenBillChanged, so that one text does not overwrite the other.
    if (out.stage == engine::WriteStage::Changed && !out.bill)
        out.description = LinkChangedText(out, request.acctNum);
    return out;
}

engine::WriteOutcome TransactionController::Delete(const CrvnBas::Link& shown, const QDate& today,
                                                   std::optional<double> baseRate)
{
    // Builds the outcome by hand, with a database error number and its message, so that the caller
    // can treat it like any other failed write.
    if (!session_.account) {
        engine::WriteOutcome none;
        none.stage = engine::WriteStage::Read;
        none.error = int(dao::errNoCurrentRecord);
        none.description = dao::Error::Message(none.error);
        SayIfAccountGone(db_, none, session_.CurAcctNum, u"nothing was deleted"_s);
        return none;
    }
    engine::LinkDeletion request{CrvnBas::AsRead<CrvnBas::Link>::Of(shown)};
    request.acctNum = session_.account->acctNum.trimmed();
    request.id = shown.id;
    request.postYear = session_.CurrPostYr;
    request.baseRate = baseRate;
    request.stampDay = today;
    engine::WriteOutcome out = engine::DeleteLink(db_, request);
    if (out.written) {
        session_.TakeWrite(db_, request.acctNum, out);
    } else if (SayIfAccountGone(db_, out, request.acctNum, u"nothing was deleted"_s)) {
        // Returns without the reread below, as there is no account left to show.
        return out;
    } else if (out.stage == engine::WriteStage::Changed) {
        // A deletion's refusal says what is left to delete, not what to type again.
        const QString link = u"The Transaction of "_s + rt::Format(out.failedDate, u"mm/dd/yyyy") + u" for acct. "_s +
                             request.acctNum;
        // A deleted link leaves nothing to repeat, whereas a changed one can be deleted again
        // after a look at its new values.
        out.description = out.rowGone ? link + u" was deleted by another user or program since it was shown: there "
                                               u"is nothing left to delete.\n\nThe Transactions are shown as they "
                                               u"stand now."_s
                                      : link + u", or the Transactions after it, were changed by another user or "
                                               u"program since it was shown: nothing was deleted.\n\nThe account "
                                               u"and the Transaction are shown as they stand now; delete it again "
                                               u"if it should still go."_s;
        // The texts above promise the rows as they stand now; this read is what fetches them.
        ReadAgain(session_, db_, request.acctNum);
    }
    return out;
}

std::optional<engine::LinksRecalc> TransactionController::PrepareRecalc(const CrvnBas::AsRead<CrvnBas::Link>& asRead,
                                                                        const CrvnBas::Link& edited,
                                                                        double newSpread, const QDate& today)
{
    if (!session_.account)
        return std::nullopt;
    engine::LinksRecalc request{asRead};
    request.acctNum = session_.account->acctNum.trimmed();
    request.first = edited;
    // The id comes from the link as read, whatever id `edited` carries; a new row gets 0.
    request.first.id = asRead.isNew() ? 0 : asRead.row().id;
    request.newSpread = newSpread;
    request.postYear = session_.CurrPostYr;
    request.stampDay = today;
    return request;
}

engine::WriteOutcome TransactionController::Recalc(const engine::LinksRecalc& request)
{
    // A refusal at a stage other than Changed, with the account still there, keeps the description
    // the engine gave it.
    engine::WriteOutcome out = engine::RecalcLinks(db_, request);
    if (out.written)
        session_.TakeWrite(db_, request.acctNum, out);
    else if (SayIfAccountGone(db_, out, request.acctNum))
        return out;
    else if (out.stage == engine::WriteStage::Changed)
        out.description = LinkChangedText(out, request.acctNum);
    return out;
}

long TransactionController::LinksAfter(long long linkId)
{
    // Without an account the answer is -1 rather than 0, since 0 would say that the link is the
    // last of its chain.
    if (!session_.account)
        return -1;
    // A list's read left part way would keep this connection on the file as
    // it stood when that read began, without the links another program
    // added since.
    if (db_.TransactionDepth() == 0)
        db_.EndReads();
    return CrvnBas::tables::CountLinksAfter(db_, session_.account->acctNum, linkId);
}

std::optional<engine::ChainState> TransactionController::PaymentStart(std::optional<long long> linkId)
{
    // An existing link starts from the state stored with it, not from the account, whose balances
    // already include that link and those after it.
    if (linkId) {
        if (!session_.account)
            return std::nullopt;
        const std::vector<CrvnBas::Link>& links = session_.Links(db_);
        const auto link = std::find_if(links.begin(), links.end(),
                                       [&](const CrvnBas::Link& t) { return t.id == *linkId; });
        if (link == links.end())
            return std::nullopt;
        return engine::ChainOf(*link);
    }
    const std::optional<CrvnBas::Account>& account = session_.ReadAccountAgain(db_);
    if (!account)
        return std::nullopt;
    return engine::AccountState(*account);
}

std::variant<Refusal, engine::PaymentSplit> TransactionController::SplitPayment(const PaymentEntry& entry,
                                                                                std::optional<long long> linkId,
                                                                                Cents total, bool payCurrentAccrual)
{
    // A zero or negative total takes the plain path even when the accrual was asked for, so it
    // needs no date, principal or rate.
    const bool accrues = payCurrentAccrual && total > Cents();
    if (accrues) {
        if (!entry.tranDate.value)
            return NotSplit(entry.tranDate.box);
        if (!entry.prinPymt.value)
            return NotSplit(entry.prinPymt.box);
        if (!entry.tranRate.value)
            return NotSplit(entry.tranRate.box);
    }
    const std::optional<engine::ChainState> start = PaymentStart(linkId);
    if (!start)
        return Refusal{QString(), u"The account of this Transaction is no longer in the file."_s};
    // Without the accrual, the interest due is just the unpaid interest at the start, and there is
    // nothing to work out again.
    if (!accrues)
        return engine::SplitPayment(total, start->unpdInt, Cents(), nullptr);

    CrvnBas::Link link;
    link.tranDate = *entry.tranDate.value;
    link.tranRate = *entry.tranRate.value;
    engine::SetPredecessor(link, *start);
    // The account is present here: PaymentStart gave a state, which it does only after finding
    // one.
    const int basis = session_.account->intBasis;
    // Each call changes the principal alone on the one scratch link; date, rate and predecessor
    // state stay as set above.
    const auto accrued = [&](Cents principalPaid) {
        link.prinPymt = principalPaid;
        return Cents::Of(engine::AccrueLink(link, basis).interest);
    };
    // The first accrual uses the principal as typed; the function lets the engine repeat it for
    // another principal. With 20.00 unpaid and 30.00 accrued, the interest due starts at 50.00.
    return engine::SplitPayment(total, start->unpdInt, accrued(*entry.prinPymt.value), accrued);
}

std::vector<CrvnBas::Bill> TransactionController::OutstandingBills()
{
    if (!session_.account)
        return {};
    session_.bills = CrvnBas::tables::ReadBills(db_, session_.account->acctNum);
    // The caller gets a copy, so changing it leaves the session's bills alone.
    return session_.bills;
}

bool TransactionController::EscrowAccount() const
{
    // No account counts as no escrow.
    return session_.account && session_.account->escrowAC;
}

BillPaymentPlan TransactionController::PlanBillPayment(
    engine::LinkSave& request, const PaymentEntry& entry, const BillSettings& settings,
    const std::function<bool(const engine::EarlyPayment&)>& clearEarlyInterest)
{
    BillPaymentPlan plan;
    // Cleared first, so that an early return leaves a request that pays no bills, even if an
    // earlier plan had filled it.
    request.payBills.reset();
    // Only a new link pays bills; saving an edit leaves them out.
    if (entry.noBillPayment || !request.asRead.isNew())
        return plan;
    // The session may have moved to another account since Prepare, so its account is used only
    // when the numbers match.
    const std::optional<CrvnBas::Account>& account =
        session_.account && session_.account->acctNum == request.acctNum ? session_.account
                                                                         : session_.ReadAccountAgain(db_);
    if (!account)
        return plan;
    session_.bills = CrvnBas::tables::ReadBills(db_, request.acctNum);
    session_.billing = CrvnBas::tables::ReadBilling(db_, request.acctNum);

    engine::BillPayment pay;
    pay.chosen = entry.chosenBills;
    // With a limit of 1.00, a bill left owing 0.60 counts as paid, but one left owing exactly 1.00
    // does not.
    pay.clearBelow = settings.clearBelow;
    pay.deletePaid = settings.deletePaid;
    pay.today = settings.today;
    pay.renewal = entry.renewal;
    // Records an id only when the interest is cleared; a "no" or a missing callback leaves none.
    // It writes into `pay` while PayBills is running, so `pay` must stay in place until that call
    // returns.
    const auto ask = [&](const engine::EarlyPayment& e) {
        const bool cleared = clearEarlyInterest && clearEarlyInterest(e);
        if (cleared)
            pay.earlyInterestCleared.insert(e.billId);
        return cleared;
    };
    // A trial pass over the rows just read: it gets no database and serves to collect the answers
    // and the warnings.
    const engine::BillPaymentEffect effect =
        engine::PayBills(request.link, *account, session_.bills, session_.billing, pay, ask);
    plan.negativeAmounts = effect.negativeAmounts;
    if (effect.noBills)
        plan.note = u"No outstanding bills found.\n"_s;
    // Appended, as both notes can apply; the line break that ends the first keeps them apart.
    if (effect.noBilling)
        plan.note += u"No Billing information file found!"_s;
    // Moved last, once the pass has added its answers; handed over earlier, the request would lack
    // the cleared ids.
    request.payBills = std::move(pay);
    return plan;
}

} // namespace session

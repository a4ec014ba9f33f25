/*
 * Turns what the user entered or asked to delete into write requests for the engine, and the
 * engine's outcomes into session updates or text the user can read. A save first refuses boxes
 * that hold no usable value, then sends the row as it was read next to the row as entered. A write
 * that went through is handed to the session with TakeWrite, while one stopped because the file
 * had changed makes the session load the account again. The request takes its posting year from
 * the session, so an outcome must reach the session before the next request is built. The free
 * functions above the class work out due dates from the terms alone, without session or database.
 */
#include "corvane/session/BillingController.h"

#include "corvane/engine/BillAmounts.h"
#include "corvane/engine/WriteService.h"
#include "corvane/records/Tables.h"
#include "corvane/session/ChangedText.h"
#include "platform/dao/Error.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace session {

namespace {

// Gathers the terms into the engine's form. A date box that holds no value and one left empty both
// arrive as an invalid QDate, so the estimate can't tell a refused text from an empty box; Save
// makes that distinction itself.
engine::DueDateInput InputOf(const BillingTermsEntry& terms, const QDate& opened, bool dayMode, const QDate& today,
                             bool populating)
{
    engine::DueDateInput in;
    in.freqCode = engine::FreqCode(terms.freqIndex);
    in.dueCode = terms.dueCode;
    in.dayMode = dayMode;
    in.nextDue = terms.nextDue.value.value_or(QDate());
    in.opened = opened;
    in.maturity = terms.maturity.value.value_or(QDate());
    in.today = today;
    in.populating = populating;
    return in;
}

// The save that would use a box whose rule did not take its text stops naming it.
template <typename T>
BillingRefusal NotValid(const Entered<T>& e)
{
    return BillingRefusal{e.box, u"Data was not saved..."_s, NotAccepted(e).message};
}

// A due, a billed amount or a bill's amount below 0 is refused naming its box.
BillingRefusal BelowZero(const Entered<Cents>& e)
{
    return BillingRefusal{e.box, u"Data was not saved..."_s, NotAccepted(e.box, kBelowZeroWhy).message};
}

// The captions the billing tab shows for the boxes of the billing row's columns.
QString BillingCaption(int column)
{
    namespace B = CrvnBas::col::BILLING;
    // A column missing here gives an empty caption, which ChangedSince takes as the sign to use
    // the wording that names no field. A new column on the tab needs a case here to be named in
    // that message.
    switch (column) {
    case B::BillName: return u"Name"_s;
    case B::Addr1: return u"Address 1"_s;
    case B::Addr2: return u"Address 2"_s;
    case B::CityStZip: return u"City, St Zip"_s;
    case B::BillFreq: return u"Payment Frequency"_s;
    case B::DueDate: return u"Normal Pymt. Date"_s;
    case B::MatyDate: return u"Maturity Date"_s;
    case B::IntOnly: return u"Bill Interest ONLY"_s;
    case B::BillAmt: return u"Billed Amount"_s;
    case B::InclInt: return u"Billed Amt includes interest"_s;
    case B::NextDue: return u"Next Payment Due"_s;
    case B::LastDue: return u"Oldest Payment Due"_s;
    case B::SchdBal: return u"Scheduled Principal Bal"_s;
    case B::IntDue: return u"Billed Interest Due"_s;
    case B::PrinDue: return u"Billed Principal Due"_s;
    case B::OtherDue: return u"Billed Other Due"_s;
    case B::LtFeeDue: return u"Total Late Fees Due"_s;
    case B::ChgLtFees: return u"Charge Late Fees for delinquent payments"_s;
    case B::PerPymt: return u"Periodic pymt"_s;
    case B::InsEscro: return u"Insurance escrow"_s;
    case B::TaxEscro: return u"Tax escrow"_s;
    case B::OthEscro: return u"Other escrow"_s;
    case B::TotEscro: return u"Total escrow"_s;
    case B::EscroDue: return u"Billed Escrow Due"_s;
    default: return QString();
    }
}

// The captions the bills tab shows for the boxes of a bill's columns.
QString BillCaption(int column)
{
    namespace O = CrvnBas::col::BILLSOUT;
    switch (column) {
    case O::BillDate: return u"Bill Due Date"_s;
    case O::BillInt: return u"Billed Interest for pymt. period"_s;
    case O::BillPrin: return u"Billed Principal for pymt. period"_s;
    case O::BillOther: return u"Billed Other for pymt. period"_s;
    case O::LtFeeDate: return u"Late fee due as of"_s;
    case O::LtFeeAmt: return u"Late fee amount due"_s;
    case O::BillEscr: return u"Billed Escrow for pymt. period"_s;
    default: return QString();
    }
}

// A save the write refused because `row` (as it follows "of") changed in
// the file since the tab read it: said naming the field both changed (by
// its caption, `caption`), or the row gone.
std::variant<BillingRefusal, engine::WriteOutcome> ChangedSince(const engine::WriteOutcome& out, const QString& row,
                                                                QString (*caption)(int))
{
    // Any other stage passes through untouched, a failed write included, so a caller that gets a
    // WriteOutcome back still has to look at `written`.
    if (out.stage != engine::WriteStage::Changed)
        return out;
    QString message;
    // A negative changedColumn means no column was singled out. The row being gone is tested
    // before the caption, since a field of a deleted row is of no use to the user.
    const QString field = out.changedColumn >= 0 ? caption(out.changedColumn) : QString();
    if (out.rowGone) {
        message = RowDeletedText(row);
    } else if (!field.isEmpty()) {
        message = FieldChangedText(field, row);
    } else {
        message = RowChangedText(row);
    }
    // The box name stays empty because the cause lies in the file and not in what was typed.
    return BillingRefusal{QString(), u"Data was not saved..."_s, message};
}

} // namespace

std::optional<engine::DueDateState> EstimateNextDue(const BillingTermsEntry& terms, const QDate& opened, bool dayMode,
                                                    const QDate& today, bool populating)
{
    return engine::EstimateDueDate(InputOf(terms, opened, dayMode, today, populating));
}

std::optional<engine::DueDateState> AdvanceNextDue(const BillingTermsEntry& terms, const engine::DueDateState& from,
                                                   const QDate& today)
{
    // The step starts from the estimate `from`, so the opening date is passed as invalid and day
    // mode is fixed on. Next Due and the maturity still come from `terms`.
    return engine::AdvanceDueDate(from, InputOf(terms, QDate(), true, today, false));
}

// With due code 15 and a Next Due of January 30, the day differs, so the date is re-aligned. If
// that gives January 15, it is not past January 30, and one monthly period more gives February 15.
// With a Next Due of January 15 the first test returns it unchanged.
QDate NextRegularDue(const BillingTermsEntry& terms, const QDate& opened, const QDate& today)
{
    const QDate next = terms.nextDue.value.value_or(QDate());
    if (!next.isValid())
        return {};
    // Works on a copy with the maturity cleared, because the estimate and the advance both cut
    // their result to the maturity, and a cut date would not be the regular one.
    BillingTermsEntry open = terms;
    open.maturity = {};
    if (next.day() == terms.dueCode)
        return next;
    // When no estimate results, the Next Due already held is the answer, so a valid Next Due gives
    // a valid date back on this path.
    const std::optional<engine::DueDateState> s = EstimateNextDue(open, opened, true, today, false);
    if (!s)
        return next;
    // Re-aligned within its month the date can fall on or before the due date
    // already reached (the 15th before the 30th): the next regular due date
    // is then one period on.
    if (s->candidate <= next)
        if (const auto after = AdvanceNextDue(open, *s, today))
            return after->candidate;
    return s->candidate;
}

// An invalid stored date becomes an entry without a value, whereas a box left empty on the tab
// holds an invalid date. The estimates treat the two alike, but Save would refuse the first.
// `newAccount` and `opened` keep their defaults, so NextDue takes the opening date from the
// session's account.
BillingTermsEntry TermsOf(const CrvnBas::BillingRow& billing)
{
    BillingTermsEntry t;
    t.freqIndex = billing.billFreq;
    t.dueCode = billing.dueDate;
    t.nextDue = {billing.nextDue.isValid() ? std::optional(billing.nextDue) : std::nullopt, QString()};
    t.maturity = {billing.matyDate.isValid() ? std::optional(billing.matyDate) : std::nullopt, QString()};
    return t;
}

// Both are kept as references, so the session and the database must outlive the controller.
BillingController::BillingController(AccountSession& session, dao::Database& db) : session_(session), db_(db) {}

std::optional<engine::DueDateState> BillingController::NextDue(const BillingTermsEntry& terms, bool dayMode,
                                                               const QDate& today, bool populating) const
{
    // The typed date is the starting value and gives way to the account's note date only for an
    // account in the file that the session holds. With no account in the session the typed date
    // stands, even when `newAccount` is false.
    QDate opened = terms.opened;
    if (!terms.newAccount && session_.account)
        opened = session_.account->noteDate;
    return EstimateNextDue(terms, opened, dayMode, today, populating);
}

// Goes through the whole list, so the bills need no order. With January paid and March and
// February owing, in that order, the answer is March.
QDate BillingController::LatestOwedBill() const
{
    QDate latest;
    for (const Bill& b : session_.bills)
        if (!engine::BillPaid(b) && (!latest.isValid() || latest < b.billDate))
            latest = b.billDate;
    return latest;
}

// Takes the old maturity from the row as read and the new one from the entry, and goes on only
// when the date moves later. With a maturity of June 1 moved to December 1, an unpaid final bill
// of June 1 is returned; moved to May 1, nothing is. A new row has no old maturity to pass and
// ends at the first test.
std::optional<Bill> BillingController::MaturityBillPassed(const BillingEntry& entry) const
{
    const BillingRow* read = entry.asRead.get();
    const std::optional<QDate> moved = entry.terms.maturity.value;
    if (!read || !read->matyDate.isValid() || !moved || !moved->isValid() || *moved <= read->matyDate)
        return std::nullopt;
    // The lookup uses the maturity as read, since the moved date would point at a different final
    // bill. The id is then matched against the session's bills, and one not found there gives
    // none.
    const std::optional<long long> id = engine::FinalBillOf(db_, read->acctNum, read->matyDate, session_.bills);
    for (const Bill& b : session_.bills)
        if (id && b.id == *id && b.billDate < *moved && !engine::BillPaid(b))
            return b;
    return std::nullopt;
}

std::variant<BillingRefusal, engine::WriteOutcome> BillingController::Save(const BillingEntry& entry,
                                                                           bool lateFeesOn, const QDate& today)
{
    // The boxes in the order the tab shows them: the first that holds no
    // value is the one named.
    for (const Entered<QDate>* e : {&entry.terms.maturity, &entry.terms.nextDue, &entry.lastDue})
        if (!e->value)
            return NotValid(*e);
    // An interest-only loan keeps no scheduled balance: its box shows none.
    // Every other amount is billed or owed, so none goes below 0.
    const Entered<Cents> noBalance{Cents(), entry.schdBal.box};
    // The list's order decides which box is named when several are wrong. For an interest-only
    // loan a zero stands in for the scheduled balance, so a text its box refused does not stop the
    // save.
    for (const Entered<Cents>* e :
         {entry.intOnly ? &noBalance : &entry.schdBal, &entry.intDue, &entry.prinDue, &entry.otherDue,
          &entry.ltFeeDue, &entry.perPymt, &entry.insEscro, &entry.taxEscro, &entry.othEscro, &entry.escroDue}) {
        // Tested before the comparison below, which reads the value. Zero itself is accepted.
        if (!e->value)
            return NotValid(*e);
        if (*e->value < Cents())
            return BelowZero(*e);
    }
    if (!session_.account)
        return BillingRefusal{QString(), u"Data was not saved..."_s, AccountDeletedText(session_.CurAcctNum)};

    // The request carries the row as read beside the new one, which lets the engine tell the
    // user's changes from those made in the file meanwhile.
    engine::BillingSave request{entry.asRead};
    BillingRow& b = request.row;
    b.acctNum = session_.account->acctNum;
    b.acctName = session_.account->acctName;
    b.billName = entry.billName;
    b.addr1 = entry.addr1;
    b.addr2 = entry.addr2;
    b.cityStZip = entry.cityStZip;
    b.billFreq = entry.terms.freqIndex;
    b.dueDate = entry.terms.dueCode;
    b.matyDate = *entry.terms.maturity.value;
    b.nextDue = *entry.terms.nextDue.value;
    b.lastDue = *entry.lastDue.value;
    b.intOnly = entry.intOnly;
    b.inclInt = entry.inclInt;
    b.chgLtFees = entry.chgLtFees;
    // The one amount that may still lack a value here, because an interest-only loan skips its
    // check; it is then saved as 0. The other boxes are dereferenced directly because the loops
    // above have already refused those without a value.
    b.schdBal = entry.schdBal.value.value_or(Cents());
    b.intDue = *entry.intDue.value;
    b.prinDue = *entry.prinDue.value;
    b.otherDue = *entry.otherDue.value;
    b.ltFeeDue = *entry.ltFeeDue.value;
    b.perPymt = *entry.perPymt.value;
    b.insEscro = *entry.insEscro.value;
    b.taxEscro = *entry.taxEscro.value;
    b.othEscro = *entry.othEscro.value;
    b.escroDue = *entry.escroDue.value;
    request.lateFeesOn = lateFeesOn;
    request.postYear = session_.CurrPostYr;
    request.stampDay = today;

    // The session takes the outcome only when the write went through, so a refused save leaves its
    // rows and posting year as they were up to this point.
    engine::WriteOutcome out = engine::SaveBilling(db_, request);
    if (out.written)
        session_.TakeWrite(db_, b.acctNum, out);
    if (SayIfAccountGone(db_, out, b.acctNum))
        return BillingRefusal{QString(), u"Data was not saved..."_s, out.description};
    // The account number passed is the request's own copy, so loading the account again does not
    // disturb it or the messages built from it below.
    ReadAgainIfChanged(out, b.acctNum);
    // For a new row, a change in the file means that someone else added the billing row first.
    // ChangedSince would speak of a changed or deleted row, so this case gets its own text.
    if (entry.asRead.isNew() && out.stage == engine::WriteStage::Changed)
        return BillingRefusal{QString(), u"Data was not saved..."_s,
                              u"The Billing Info record of acct. "_s + b.acctNum.trimmed() +
                                  u" was added by another user or program since you began this one: nothing was "
                                  u"saved.\n\nCancel to see it as it stands now, then make your changes to it."_s};
    return ChangedSince(out, u"the Billing Info record of acct. "_s + b.acctNum.trimmed(), BillingCaption);
}

// SaveBill relies on this check: after it passes, the boxes of the entry hold values and the
// session holds an account, and SaveBill dereferences both without testing again. A box added to
// BillEntry needs its test here too.
std::optional<BillingRefusal> BillingController::CheckBill(const BillEntry& entry) const
{
    // A bill must have a due date, so an empty box, which holds an invalid date, is refused along
    // with a refused text.
    if (!entry.billDate.value || !entry.billDate.value->isValid())
        return NotValid(entry.billDate);
    // A negative amount would make a bill that still owes look paid.
    const auto amount = [](const Entered<Cents>& e) -> std::optional<BillingRefusal> {
        if (!e.value)
            return NotValid(e);
        if (*e.value < Cents())
            return BelowZero(e);
        return std::nullopt;
    };
    for (const Entered<Cents>* e : {&entry.billInt, &entry.billPrin, &entry.billOther})
        if (auto refused = amount(*e))
            return refused;
    // Asks only for a value and not for a valid date: a bill may have no late-fee date, and an
    // empty box passes.
    if (!entry.ltFeeDate.value)
        return NotValid(entry.ltFeeDate);
    for (const Entered<Cents>* e : {&entry.ltFeeAmt, &entry.billEscr})
        if (auto refused = amount(*e))
            return refused;
    // An account deleted elsewhere is said before anything is asked about its bills.
    if (!session_.account || AccountGone(db_, session_.account->acctNum))
        return BillingRefusal{QString(), u"Data was not saved..."_s, AccountDeletedText(session_.CurAcctNum)};
    return std::nullopt;
}

std::variant<BillingRefusal, engine::WriteOutcome>
BillingController::SaveBill(const BillEntry& entry, bool rederive, const QDate& today)
{
    if (const std::optional<BillingRefusal> refused = CheckBill(entry))
        return *refused;
    engine::BillSave request{entry.asRead};
    Bill& b = request.bill;
    // An edit keeps the id of the bill as read, which names the row to change. A new bill goes in
    // with id 0.
    b.id = entry.asRead.isNew() ? 0 : entry.asRead.row().id;
    b.acctNum = session_.account->acctNum;
    b.billDate = *entry.billDate.value;
    b.billInt = *entry.billInt.value;
    b.billPrin = *entry.billPrin.value;
    b.billOther = *entry.billOther.value;
    b.ltFeeDate = *entry.ltFeeDate.value;
    b.ltFeeAmt = *entry.ltFeeAmt.value;
    b.billEscr = *entry.billEscr.value;
    request.rederive = rederive;
    request.postYear = session_.CurrPostYr;
    request.stampDay = today;
    engine::WriteOutcome out = engine::SaveBill(db_, request);
    if (out.written)
        session_.TakeWrite(db_, b.acctNum, out);
    if (SayIfAccountGone(db_, out, b.acctNum))
        return BillingRefusal{QString(), u"Data was not saved..."_s, out.description};
    ReadAgainIfChanged(out, b.acctNum);
    // An edited bill is named by the date it had when read, since the user may have just changed
    // it. A bill moved from 03/01 to 03/15 is still called the bill of 03/01, while a new one has
    // only its entered date.
    const QDate shown = entry.asRead.isNew() ? b.billDate : entry.asRead.row().billDate;
    return ChangedSince(out,
                        u"the Outstanding Bill of "_s + rt::Format(shown, u"mm/dd/yyyy") + u" for acct. "_s +
                            b.acctNum.trimmed(),
                        BillCaption);
}

// Does nothing unless the stage is Changed, so callers can run it after any outcome.
void BillingController::ReadAgainIfChanged(const engine::WriteOutcome& out, const QString& acctNum)
{
    if (out.stage != engine::WriteStage::Changed)
        return;
    // The tabs repaint from the rows as they stand once the user cancels.
    try {
        // A read error is swallowed here so that the caller can still return the message about the
        // change, which is what the user needs first.
        session_.LoadAccount(db_, acctNum);
    } catch (const dao::Error&) {
        // The session then holds no account: the tabs show none.
    }
}

QString BillingController::CurrentAcctNum() const
{
    // Without a loaded account the chosen number is used, trimmed. The number of a loaded account
    // is returned as it stands, which is why the messages trim it themselves.
    return session_.account ? session_.account->acctNum : session_.CurAcctNum.trimmed();
}

std::vector<engine::WriteOutcome> BillingController::AddWizardBills(const std::vector<Bill>& bills, const QDate& today)
{
    std::vector<engine::WriteOutcome> outcomes;
    // Kept as an index and not a pointer, because push_back can move the outcomes to new storage.
    std::optional<size_t> lastWritten;
    for (const Bill& bill : bills) {
        // The wizard's bills are new; after the last the billing row's dues
        // are its bills' as the file holds them, another writer's bill too.
        engine::BillSave request{CrvnBas::AsRead<Bill>::NewRow()};
        request.bill = bill;
        // Compares addresses, which works only while the loop variable is a reference into
        // `bills`; a copy would never match and the dues would not be re-derived. With three bills
        // the flag is false, false, true, so the re-derivation is asked for once, with the last
        // bill.
        request.rederive = &bill == &bills.back();
        request.postYear = session_.CurrPostYr;
        request.stampDay = today;
        outcomes.push_back(engine::SaveBill(db_, request));
        // A bill that fails does not end the loop; its outcome is kept at its place and the next
        // bill is tried.
        if (outcomes.back().written) {
            lastWritten = outcomes.size() - 1;
            // The year goes into the session at once because the next request in this loop reads
            // it from there. A 0 means the write set no year, and must not overwrite the one held.
            if (outcomes.back().postYear != 0)
                session_.CurrPostYr = outcomes.back().postYear;
        }
    }
    // The session takes one outcome for the whole run, after the loop. If the first two of three
    // bills are written and the third is not, it takes the one at index 1. With nothing written,
    // or no bills given, the session's rows are left alone.
    if (lastWritten)
        session_.TakeWrite(db_, CurrentAcctNum(), outcomes[*lastWritten]);
    return outcomes;
}

engine::WriteOutcome BillingController::DeleteBill(long long id, const QDate& today)
{
    // Looks the bill up among the session's, so that the deletion is checked against the bill as
    // it was shown. An id not found there is sent as a new row.
    const auto shown = std::find_if(session_.bills.begin(), session_.bills.end(),
                                    [id](const Bill& b) { return b.id == id; });
    engine::BillDeletion request(shown != session_.bills.end() ? CrvnBas::AsRead<Bill>::Of(*shown) : CrvnBas::AsRead<Bill>::NewRow());
    request.acctNum = CurrentAcctNum();
    request.postYear = session_.CurrPostYr;
    request.stampDay = today;
    engine::WriteOutcome out = engine::DeleteBill(db_, request);
    if (out.written)
        session_.TakeWrite(db_, request.acctNum, out);
    if (SayIfAccountGone(db_, out, request.acctNum, u"nothing was deleted"_s))
        return out;
    if (out.stage == engine::WriteStage::Changed) {
        // The text has to be put together before the account is read again below, because `shown`
        // points into the session's bills and the reload can replace them.
        const QString bill = u"The Outstanding Bill of "_s + rt::Format(shown->billDate, u"mm/dd/yyyy") +
                             u" for acct. "_s + request.acctNum.trimmed();
        out.description = out.rowGone ? bill + u" was deleted by another user or program since it was shown: "
                                               u"there is nothing left to delete.\n\nThe bills are shown as they "
                                               u"stand now."_s
                                      : bill + u" was changed by another user or program since it was shown: "
                                               u"nothing was deleted.\n\nIt is shown as it stands now; delete it "
                                               u"again if it should still go."_s;
    }
    ReadAgainIfChanged(out, request.acctNum);
    return out;
}

BillingDeletionEntry BillingController::DeletionEntry() const
{
    // An account without a billing row is entered as a new row, which lets the deletion notice one
    // added while the question was open. The bills are taken as one list, so additions, edits and
    // deletions among them can be told apart.
    return BillingDeletionEntry{
        CurrentAcctNum(),
        session_.billing ? CrvnBas::AsRead<BillingRow>::Of(*session_.billing) : CrvnBas::AsRead<BillingRow>::NewRow(),
        CrvnBas::AsRead<std::vector<Bill>>::Of(session_.bills),
    };
}

engine::BillingDeleted BillingController::DeleteBilling(const BillingDeletionEntry& entry, const QDate& today,
                                                       const std::function<void(int deleted, int total)>& progress)
{
    // The account, row and bills come from the entry and not from the session, so what is deleted
    // is what the question showed, even if the session has moved on since. The posting year alone
    // is the session's current one.
    const engine::BillingDeletion request{
        .acctNum = entry.acctNum,
        .billing = entry.billing,
        .bills = entry.bills,
        .postYear = session_.CurrPostYr,
        .stampDay = today,
        .progress = progress,
    };
    engine::BillingDeleted out = engine::DeleteBilling(db_, request);
    if (out.written)
        session_.TakeWrite(db_, request.acctNum, out);
    if (SayIfAccountGone(db_, out, request.acctNum, u"nothing was deleted"_s))
        return out;
    if (out.stage == engine::WriteStage::Changed) {
        const QString date = rt::Format(out.failedDate, u"mm/dd/yyyy");
        QString what;
        // The three bill cases name the bill by its date. Whatever else is reported falls to the
        // default, which speaks of the billing row and leaves the date out.
        switch (out.change) {
        case engine::BillingChangedSinceAsked::NewBill:
            what = u"an Outstanding Bill of "_s + date + u" was added"_s;
            break;
        case engine::BillingChangedSinceAsked::EditedBill:
            what = u"its Outstanding Bill of "_s + date + u" was changed"_s;
            break;
        case engine::BillingChangedSinceAsked::DeletedBill:
            what = u"its Outstanding Bill of "_s + date + u" was deleted"_s;
            break;
        default:
            what = u"its Billing Instructions were changed"_s;
            break;
        }
        out.description = u"The Billing records for acct. "_s + request.acctNum.trimmed() +
                          u" were changed by another user or program since you were asked to delete them: "_s +
                          what + u".\r\n\r\nNothing was deleted. They are shown as they stand now."_s;
    }
    ReadAgainIfChanged(out, request.acctNum);
    return out;
}

engine::WriteOutcome BillingController::NameBilling(const QString& acctNum, const QString& acctName,
                                                   const QDate& today)
{
    // The outcome is returned without TakeWrite, so the session's billing row still has the old
    // name when this returns.
    return engine::NameBilling(db_, {acctNum, acctName, session_.CurrPostYr, today});
}

PaymentCalcStart BillingController::CalcStart(const std::optional<CrvnBas::Account>& typed)
{
    // A typed account is used as it is and spares the read of the file. The reference stays good
    // in both cases, since a temporary result would live as long as the reference does.
    const std::optional<CrvnBas::Account>& account = typed ? typed : session_.ReadAccountAgain(db_);
    // Without an account the calculator starts from the defaults of PaymentCalcStart, with rate
    // and interest basis 0.
    if (!account)
        return {};
    return {account->currBal, account->currRate, account->intBasis};
}

// The refusals come first and return with fee 0 and no date, so `answer` has to be read before the
// figures.
LateFeeQuote BillingController::QuoteLateFee(const CrvnBas::Bill& bill, const engine::LateFeeOptions& options)
{
    LateFeeQuote q;
    // The quote also updates the session: its billing row is replaced by the one now in the file,
    // so a late-fee option switched off elsewhere counts here. The row is read only when the
    // account could be, since its number is needed.
    if (session_.ReadAccountAgain(db_))
        session_.billing = CrvnBas::tables::ReadBilling(db_, session_.account->acctNum);
    if (session_.account && !session_.account->activeAC) {
        q.answer = LateFeeQuote::Answer::Inactive;
        return q;
    }
    if (!session_.billing || !session_.billing->chgLtFees) {
        q.answer = LateFeeQuote::Answer::FeesOff;
        return q;
    }
    q.fee = options.amount;
    // A flat amount is taken as it is; a percentage works on the parts of the bill the options
    // select. With principal 400 and interest 100 the base is 500 when both are selected, 400 for
    // principal alone and 0 for neither.
    if (options.percent)
        q.fee = engine::LateFeeOnBase(options,
                                      (options.onPrin ? bill.billPrin.Value() : 0.0) +
                                          (options.onInt ? bill.billInt.Value() : 0.0),
                                      engine::FeeRounding::Unrounded);
    // A late-fee date already on the bill wins over one worked out from the due date, so the grace
    // days count only for a bill without one.
    q.when = bill.ltFeeDate.isValid() ? bill.ltFeeDate
             : bill.billDate.isValid() ? engine::LateFeeDate(bill.billDate, options.pastDueDays)
                                       : QDate();
    // The fee worked out above stays in the quote even when no date can be given.
    if (!q.when.isValid())
        q.answer = LateFeeQuote::Answer::NoDate;
    return q;
}

} // namespace session

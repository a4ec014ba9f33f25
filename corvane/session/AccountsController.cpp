/*
 * Works out payoff and escrow figures from account records and turns what the user entered into
 * requests for the engine, which does the writing. A save or a deletion carries the rows as they
 * were read next to what is wanted, so the engine can refuse when the file has moved on since. The
 * outcome comes back with a stage, and the code here words the refusal for the user before it
 * touches the session. A session given as writable is then brought in line with the file, by
 * taking the write or by loading the account again. A failed reload is swallowed so that the
 * refusal still reaches the user.
 */
#include "corvane/session/AccountsController.h"

#include "corvane/engine/Accrual.h"
#include "corvane/session/ChangedText.h"
#include "platform/dao/Database.h"
#include "platform/dao/Error.h"

using namespace Qt::Literals::StringLiterals;

namespace session {

// Leaves `writable_` null, so a save through this controller writes the file but leaves the
// session as it was.
AccountsController::AccountsController(const AccountSession& session) : session_(session) {}

// Chosen for a session that is not const. Both members refer to the same session, which must
// outlive the controller.
AccountsController::AccountsController(AccountSession& session) : session_(session), writable_(&session) {}

// Uses nothing but its arguments, so an account that is not the session's current one can be
// quoted too. Both other payoff methods come through here, which keeps their figures the same for
// the same record.
engine::PayoffQuote AccountsController::Payoff(const Account& account, const QDate& payoffDate, bool minusEscrow)
{
    engine::PayoffInputs in;
    in.currBal = account.currBal.Value();
    in.currRate = account.currRate;
    in.unpdInt = account.unpdInt.Value();
    in.otherDue = account.otherDue.Value();
    in.lfDue = account.lfDue.Value();
    in.escroBal = account.escroBal.Value();
    // An account with no accrual date leaves the input at its default rather than handing the
    // engine an invalid date.
    if (account.lastUpdt.isValid())
        in.lastUpdt = account.lastUpdt;
    in.active = account.activeAC;
    in.minusEscrow = minusEscrow;
    // The basis sets two inputs that must agree: the days in the year, and whether days are
    // counted by the 30/360 rule. Take both from the same `intBasis`.
    in.daysInYear = engine::DaysInYearFor(account.intBasis);
    in.basis360 = account.intBasis == engine::Basis360_360;
    in.payoffDate = payoffDate;
    return engine::ComputePayoff(in);
}

std::optional<engine::PayoffQuote> AccountsController::Payoff(const QDate& payoffDate, bool minusEscrow) const
{
    if (!session_.account)
        return std::nullopt;
    return Payoff(*session_.account, payoffDate, minusEscrow);
}

std::optional<PayoffLine> AccountsController::ListingPayoff(const QDate& payoffDate, bool minusEscrow) const
{
    // A default `Cents` is zero, so a balance of 0.01 gets a line while 0.00 or a credit balance
    // of -5.00 gets none.
    if (!session_.account || session_.account->currBal <= Cents())
        return std::nullopt;
    const engine::PayoffQuote quote = Payoff(*session_.account, payoffDate, minusEscrow);
    // The quote may carry a date of its own, which then replaces the one asked for; otherwise the
    // line shows `payoffDate`.
    return PayoffLine{quote.shownDate.value_or(payoffDate), quote};
}

// With the switch off, both optional amounts stay empty and the escrow total stays zero. An empty
// amount is not the same as a zero one: with the switch on and no account, the balance is shown as
// zero, while the escrow due stays empty until there is a billing row.
EscrowShown AccountsController::Escrow(const std::optional<Account>& account,
                                       const std::optional<BillingRow>& billing, bool on)
{
    EscrowShown shown;
    if (on) {
        shown.escroBal = account ? account->escroBal : Cents();
        if (billing) {
            shown.escroDue = billing->escroDue;
            shown.totEscro = billing->insEscro + billing->taxEscro + billing->othEscro;
        }
    }
    // Runs for both switch positions and relies on the total set above. With a payment of 500.00
    // and escrows of 40.00, 100.00 and 10.00, the bill is 650.00 with the switch on and 500.00
    // with it off.
    if (billing)
        shown.billAmt = billing->perPymt + shown.totEscro;
    return shown;
}

std::optional<QDate> AccountsController::RateLinkDate(dao::Database& db, const Account& shown, const Account& typed)
{
    // The file as it stands, as the save reads it: a list's read left part
    // way would keep this connection on the file as it stood when that read
    // began.
    if (db.TransactionDepth() == 0)
        db.EndReads();
    // The row is looked up by the number of the account shown, not the typed one, and the engine
    // gets all three states: the file's, the shown and the typed.
    const std::optional<Account> file = CrvnBas::tables::ReadAccount(db, shown.acctNum);
    if (!file)
        return std::nullopt;
    return engine::RateLinkDate(*file, shown, typed);
}

namespace {

// A rate changed on the account tab is posted as a link of its own, so that
// the chain holds it.
engine::RateLinkTerms RateTerms(int postYear, const QDateTime& now)
{
    return engine::RateLinkTerms{
        .rateDescr = kAccountRateDescr, .postDate = now, .postYear = postYear, .stampDay = now.date()};
}

// A save refused because another program changed a field the user changed too
// names the account and the way on.
void NameTheChangedAccount(engine::WriteOutcome& out, const QString& acctNum)
{
    // Other stages keep the description the engine gave them.
    if (out.stage == engine::WriteStage::Changed)
        out.description = u"The account "_s + acctNum.trimmed() +
                          u" was changed by another user or program since it was shown, in a field you changed "
                          u"too: nothing was saved.\n\nCancel to see it as it stands now, then make your changes "
                          u"again."_s;
}

} // namespace

engine::WriteOutcome AccountsController::SaveMoney(dao::Database& db, const Account& shown, const Account& typed,
                                                  int postYear, const QDateTime& now)
{
    // `shown` is wrapped as the row read, so it is the base for telling which values the user
    // changed and which another program changed. Passing a fresher row here would hide such a
    // conflict.
    engine::WriteOutcome out = engine::CorrectAccount(
        db, engine::AccountCorrection(CrvnBas::AsRead<Account>::Of(shown), typed, RateTerms(postYear, now)));
    // A deleted account has its own wording. The general text about a changed account is used only
    // when that check answers false.
    if (!SayIfAccountGone(db, out, shown.acctNum))
        NameTheChangedAccount(out, shown.acctNum);
    return out;
}

namespace {

// The captions of the account's columns, as the account tabs show them.
QString CaptionOf(int column)
{
    namespace C = CrvnBas::col::LNCUST;
    // A column without a caption gives an empty string, which the callers test for before they
    // fall back to other wording.
    switch (column) {
    case C::AcctName: return u"Account Name"_s;
    case C::Maker1: return u"Maker 1"_s;
    case C::Maker2: return u"Maker 2"_s;
    case C::Comment: return u"Collateral description, endorsers, etc."_s;
    case C::Officer: return u"Servicing Officer"_s;
    case C::BrOffice: return u"Branch/Office/Dept"_s;
    case C::Secured: return u"secured status"_s;
    case C::OrigAmt: return u"Opening (funded) Balance"_s;
    case C::CurrBal: return u"Current Principal Balance"_s;
    case C::OrigRate: return u"Original Rate"_s;
    case C::CurrRate: return u"Current Rate"_s;
    case C::IntBasis: return u"interest basis"_s;
    case C::NoteDate: return u"opening date"_s;
    case C::LastPayDt: return u"Last Payment Date"_s;
    case C::LastTranDt: return u"Last Transaction Date"_s;
    case C::LastUpdt: return u"Last Int Accrual date"_s;
    case C::UnpdInt: return u"Int Accrued-Unpaid"_s;
    case C::IntPdLf: return u"Interest Paid - Life of Account"_s;
    case C::IntPdYTD: return u"Interest Paid - Year to Date"_s;
    case C::OtherDue: return u"Billed/charged Other Amts Due"_s;
    case C::OtherPdLf: return u"Other Amount(s) Paid - Life"_s;
    case C::RateIndx: return u"floating rate index"_s;
    case C::LFDue: return u"Billed or charged Late Fees Due"_s;
    case C::LFPdYTD: return u"Late Fees Paid - Year to Date"_s;
    case C::LFPdLf: return u"Late Fees Paid - Life of Acct"_s;
    case C::Floating: return u"rate type"_s;
    case C::ActiveAC: return u"active status"_s;
    case C::EscrowAC: return u"escrow status"_s;
    case C::EscroBal: return u"Balance in Escrow Account"_s;
    default: return QString();
    }
}

// A save refused because another program changed since a field the user
// changed too names the field (by its caption on the tabs) and the account.
void NameTheChangedField(engine::AccountSaved& out, const AccountEntry& entry, const QString& acctNum)
{
    // The tests below run from the most specific cause to the most general, and each one returns
    // once it has set the description. Their order matters: a missing row has no single field to
    // name, so it must be caught before a caption is looked up.
    if (out.stage != engine::WriteStage::Changed)
        return;
    const QString acct = acctNum.trimmed();
    // Sets `accountGone` as well as the text. Save reads that flag afterwards to decide whether
    // there is still an account to load.
    if (out.rowGone && !out.inContact) {
        out.accountGone = true;
        out.description = AccountDeletedText(acct);
        return;
    }
    if (entry.rowRead.isNew()) {
        // Free when its box was checked: another writer added it since.
        out.description = u"Account number "_s + acct + u" is already in use by "_s +
                          out.account.acctName.trimmed() +
                          u": nothing was saved.\n\nPlease assign a UNIQUE identifier for this new account."_s;
        return;
    }
    // A negative column stands for the contact row as a whole, so it must be handled before the
    // column is used as an index into the box names.
    if (out.inContact && out.column < 0) {
        out.description = RowDeletedText(u"the contact info of account "_s + acct);
        return;
    }
    // `value` answers an empty string for an index outside the list, so a contact column without a
    // name falls through to the general wording.
    QString field = out.inContact ? entry.contactBoxes.value(out.column).trimmed() : CaptionOf(out.column);
    // Account columns that have no fixed caption take the name of the box that showed them.
    if (field.isEmpty() && !out.inContact)
        for (const AccountBox& b : entry.boxes)
            if (b.column == out.column)
                field = b.entered.box.trimmed();
    if (field.isEmpty()) {
        NameTheChangedAccount(out, acct);
        return;
    }
    out.description = FieldChangedText(field, u"account "_s + acct);
}

} // namespace

// Builds the request without touching the database or the session, so a caller can put it into a
// larger transaction. The box check comes first because the values are dereferenced further down
// without another test.
std::variant<Refusal, engine::AccountSave> AccountsController::SaveRequest(const AccountEntry& entry, int postYear,
                                                                          const QDateTime& now)
{
    // The boxes in the order the tabs show them: the first that holds no
    // value is the one named, and nothing is written.
    for (const AccountBox& b : entry.boxes)
        if (!b.entered.value)
            return NotAccepted(b.entered);

    const bool adding = entry.rowRead.isNew();
    // A new account starts as a full row of invalid values, so columns without a box stay unset.
    // An edit starts from the row as read, so columns the tabs do not show keep what they held.
    QVariantList row = adding ? QVariantList(CrvnBas::col::LNCUST::Count) : entry.rowRead.row();
    // Brings a row read with fewer columns up to full width, so the indexing by column below stays
    // in range.
    row.resize(CrvnBas::col::LNCUST::Count);
    if (adding)
        row[CrvnBas::col::LNCUST::Notes] = false;
    // Laid over the base row in order: if two boxes named the same column, the later one would
    // win.
    for (const AccountBox& b : entry.boxes)
        row[b.column] = *b.entered.value;
    // Done after the boxes are laid in, so a typed " ab12 " is stored as "AB12". Save takes the
    // number for its messages and its reload from this cell.
    row[CrvnBas::col::LNCUST::AcctNum] = row[CrvnBas::col::LNCUST::AcctNum].toString().trimmed().toUpper();
    // The money as SaveMoney saves it: the engine takes `shown` and `typed`
    // from the rows.
    return engine::AccountSave{
        .row = std::move(row),
        .contact = entry.contact,
        .rowRead = entry.rowRead,
        .contactRead = entry.contactRead,
        .money = RateTerms(postYear, now),
        .stampDay = now.date(),
        .contactToo = entry.contactToo,
    };
}

// Gives a caller that ran the request from SaveRequest itself the same wording as Save, and may
// set `accountGone` in the same way.
void AccountsController::NameRefusal(engine::AccountSaved& out, const AccountEntry& entry, const QString& acctNum)
{
    NameTheChangedField(out, entry, acctNum);
}

// A refusal returned here means a box had no value and the engine was never called. An engine
// refusal comes back as the other alternative, so callers must check its stage as well.
std::variant<Refusal, engine::AccountSaved> AccountsController::Save(dao::Database& db, const AccountEntry& entry,
                                                                   const QDateTime& now)
{
    std::variant<Refusal, engine::AccountSave> made = SaveRequest(entry, session_.CurrPostYr, now);
    if (auto* refusal = std::get_if<Refusal>(&made))
        return *refusal;
    const engine::AccountSave& request = std::get<engine::AccountSave>(made);
    const bool adding = entry.rowRead.isNew();
    const QString acct = request.row[CrvnBas::col::LNCUST::AcctNum].toString();

    engine::AccountSaved out = engine::SaveAccount(db, request);
    // Must come before the reload test below, which depends on the `accountGone` flag this call
    // may set.
    NameTheChangedField(out, entry, acct);
    // Uses the number from the engine's answer, so a newly added account becomes the session's
    // current one.
    if (out.written && writable_ != nullptr)
        writable_->TakeWrite(db, out.account.acctNum.trimmed(), out);
    // A refused new account is left out because its number belongs to someone else's account:
    // loading it would switch the session away from the one the user had open.
    if (out.stage == engine::WriteStage::Changed && writable_ != nullptr && !adding && !out.accountGone) {
        // The tabs show the account as it stands once the user cancels.
        try {
            writable_->LoadAccount(db, request.row[CrvnBas::col::LNCUST::AcctNum].toString());
        } catch (const dao::Error&) {
            // The session then holds no account: Cancel shows the rows as read.
        }
    }
    return out;
}

// The session is not updated here; a caller that holds one passes it the outcome. The posting
// carries the link, the status and the note together, so they stand or fall as one write.
engine::WriteOutcome AccountsController::Reactivate(dao::Database& db, const QString& acctNum, const Link& link,
                                                   const QDate& effective, int postYear, const QDate& today)
{
    engine::LinkPosting posting;
    posting.acctNum = acctNum;
    posting.link = link;
    posting.postYear = postYear;
    posting.active = true;
    // The link changes the status only. With accrual on, the posting would also work out interest
    // for the account.
    posting.accrue = false;
    posting.stampDay = today;
    posting.note = engine::AccountNote{effective, QStringLiteral("Account reinstated to an ACTIVE status this date.")};
    engine::WriteOutcome out = engine::PostLink(db, posting);
    SayIfAccountGone(db, out, acctNum);
    return out;
}

EscrowShown AccountsController::Escrow(bool on) const
{
    return Escrow(session_.account, session_.billing, on);
}

// Call it before the question is shown: the entry is the snapshot that DeleteAccount later
// compares with the file. The session is not const because asking for its links may read and keep
// them.
std::optional<AccountDeletionEntry> AccountsController::DeletionEntry(dao::Database& db, AccountSession& session)
{
    if (!session.account)
        return std::nullopt;
    using CrvnBas::AsRead;
    const QString acct = session.account->acctNum.trimmed();
    // What the session does not hold, as the file holds it now: a read left
    // part way would show it as it stood when that read began.
    if (db.TransactionDepth() == 0)
        db.EndReads();
    // The whole row is kept beside the typed record, so a change in a column that the record does
    // not carry can be noticed too.
    const std::optional<QVariantList> row = CrvnBas::tables::ReadAccountRow(db, acct);
    const std::optional<QVariantList> contact = CrvnBas::tables::ReadContactRow(db, acct);
    // A row that is absent goes in as a new row rather than being left out, so the entry also
    // records that there was none. If one is added before the user answers, that counts as a
    // change.
    return AccountDeletionEntry{
        .acctNum = acct,
        .account = AsRead<Account>::Of(*session.account),
        .row = row ? AsRead<QVariantList>::Of(*row) : AsRead<QVariantList>::NewRow(),
        .links = AsRead<std::vector<Link>>::Of(session.Links(db)),
        .billing = session.billing ? AsRead<BillingRow>::Of(*session.billing) : AsRead<BillingRow>::NewRow(),
        .bills = AsRead<std::vector<Bill>>::Of(session.bills),
        .contact = contact ? AsRead<QVariantList>::Of(*contact) : AsRead<QVariantList>::NewRow(),
        .notes = AsRead<std::vector<engine::AccountNoteRow>>::Of(engine::ReadNotesOf(db, acct)),
    };
}

namespace {

// What changed since the deletion was asked, as the refusal says it.
QString ChangeText(const engine::AccountDeleted& out)
{
    using engine::DeletionPart;
    using engine::RowChange;
    const QString date = out.failedDate.toString(u"MM/dd/yyyy"_s);
    // Takes two phrasings because an added row was not the account's when the question was asked:
    // "a note of 03/05/2024 was added", but "its note of 03/05/2024 was deleted".
    const auto how = [&](const QString& added, const QString& its) {
        switch (out.change) {
        case RowChange::Added: return added + u" was added"_s;
        case RowChange::Deleted: return its + u" was deleted"_s;
        default: return its + u" was changed"_s;
        }
    };
    switch (out.part) {
    case DeletionPart::Link:
        return how(u"a transaction of "_s + date, u"its transaction of "_s + date);
    case DeletionPart::Bill:
        return how(u"an Outstanding Bill of "_s + date, u"its Outstanding Bill of "_s + date);
    case DeletionPart::Billing:
        return how(u"a Billing Info record"_s, u"its Billing Info record"_s);
    case DeletionPart::Contact:
        return how(u"a contact record"_s, u"its contact record"_s);
    case DeletionPart::Note:
        return how(u"a note of "_s + date, u"its note of "_s + date);
    default:
        break;
    }
    // Reached for the account's own row. The column's caption is named if it has one, otherwise
    // the record as a whole.
    const QString caption = CaptionOf(out.column);
    return caption.isEmpty() ? u"its account record was changed"_s : u"its "_s + caption + u" was changed"_s;
}

} // namespace

// The entry must come from DeletionEntry for the same account. Three endings are told apart:
// written, account already gone, and changed since the question; only the last one loads the
// account again.
engine::AccountDeleted AccountsController::DeleteAccount(dao::Database& db, AccountSession& session,
                                                        const AccountDeletionEntry& entry, const QDate& stampDay,
                                                        std::function<void(int done, int total)> progress)
{
    const engine::AccountDeletion request{
        .acctNum = entry.acctNum,
        .account = entry.account,
        .row = entry.row,
        .links = entry.links,
        .billing = entry.billing,
        .bills = entry.bills,
        .contact = entry.contact,
        .notes = entry.notes,
        .postYear = session.CurrPostYr,
        .stampDay = stampDay,
        .progress = std::move(progress),
    };
    engine::AccountDeleted result = engine::DeleteAccount(db, request);
    // `CurrPostYr` is a reference, so for a session over an open book this also sets the book's
    // own year, which later writes use.
    if (result.written)
        session.CurrPostYr = result.postYear;
    // Comes before the test for a changed account, so that a missing account is reported as gone.
    // The description is then replaced with wording that fits a deletion, and nothing is loaded
    // because there is no row to read.
    if (SayIfAccountGone(db, result, entry.acctNum)) {
        result.description =
            AccountDeletedText(entry.acctNum, u"there is nothing left to delete"_s, ChooseAnotherLine());
        return result;
    }
    if (result.stage == engine::WriteStage::Changed) {
        result.description = u"The account "_s + entry.acctNum.trimmed() +
                             u" was changed by another user or program since you were asked to delete it: "_s +
                             ChangeText(result) + u".\r\n\r\nNothing was deleted. The account is shown as it "
                                                  u"stands now."_s;
        // The next question shows the account as it stands.
        try {
            // Refreshes the rows the next DeletionEntry is built from. Without it, asking again
            // would compare the same old rows and be refused again.
            session.LoadAccount(db, entry.acctNum);
        } catch (const dao::Error&) {
            // The refusal stands; the window reads the account again when it is next selected.
        }
    }
    return result;
}

} // namespace session

#pragma once
// The billing controller: the billing tab's due dates worked out from the
// terms the user entered on it (a billing-terms entry) and the account's
// record, the payment calculator's starting figures and the bills tab's late
// fee, from the session's records. The due-date estimate is the one rule the
// billing tab and the renewal share. Nothing here reads a window.

#include "corvane/engine/DueDates.h"
#include "corvane/engine/LateFeeRule.h"
#include "corvane/session/AccountSession.h"
#include "corvane/session/TranController.h"

#include <QDate>
#include <functional>
#include <optional>
#include <utility>
#include <variant>

namespace dao {
class Database;
}

namespace session {

// The billing setup a deletion asks about, as the question shows it.
struct BillingDeletionEntry
{
    QString acctNum;
    CrvnBas::AsRead<CrvnBas::BillingRow> billing;
    CrvnBas::AsRead<std::vector<CrvnBas::Bill>> bills;
};

// The billing tab's terms as the user entered them: the frequency and due-day
// lists' choices, and the date boxes whose rule accepted their text.
struct BillingTermsEntry
{
    int freqIndex = engine::kFreqMonthly; // BILLING BillFreq
    int dueCode = 1;                      // BILLING DueDate: the due-day item's code
    Entered<QDate> nextDue;
    Entered<QDate> maturity;
    // An account not yet in the file: its opening date is the typed note
    // date `opened`; else the account's record gives it.
    bool newAccount = false;
    QDate opened;
};

// The billing tab as the user entered it: its terms (frequency, due day,
// Next Due, maturity), its mailing lines and options, and its date and amount
// boxes as their rules read them. A date box left empty holds an invalid
// date; a box whose rule refused its text holds no value. The billed amount
// and the total escrow are not entered: the save works them out.
struct BillingEntry
{
    // The row as the tab read it (an edit: the save writes only what the
    // user changed from it, engine::BillingSave), or a new row (the account
    // takes its billing row).
    explicit BillingEntry(CrvnBas::AsRead<CrvnBas::BillingRow> read) : asRead(std::move(read)) {}
    CrvnBas::AsRead<CrvnBas::BillingRow> asRead;
    BillingTermsEntry terms;
    Entered<QDate> lastDue;
    QString billName, addr1, addr2, cityStZip;
    bool intOnly = false;
    bool inclInt = false;
    bool chgLtFees = false;
    Entered<Cents> schdBal, intDue, prinDue, otherDue, ltFeeDue;
    Entered<Cents> perPymt, insEscro, taxEscro, othEscro, escroDue;
};

// Why a billing save stopped before writing: the box to correct (empty when
// none is to blame) and what the user reads, under `title`.
struct BillingRefusal
{
    QString box;
    QString title;
    QString message;
};

// The Next Payment Due estimate of `terms` (EstimateDueDate): from the
// opening date, or re-aligned from Next Due in day mode; cut to the maturity.
std::optional<engine::DueDateState> EstimateNextDue(const BillingTermsEntry& terms, const QDate& opened, bool dayMode,
                                                    const QDate& today, bool populating);

// One period on from estimate `from` (the user wants the next scheduled date),
// cut to the maturity.
std::optional<engine::DueDateState> AdvanceNextDue(const BillingTermsEntry& terms, const engine::DueDateState& from,
                                                   const QDate& today);

// The next regular due date after Next Due as if the loan had no maturity (a
// Next Due cut back to the maturity leaves the due day): Next Due re-aligned
// to the due day, one period on when that does not move it past Next Due.
// Next Due itself when it is on the due day; invalid without a Next Due.
QDate NextRegularDue(const BillingTermsEntry& terms, const QDate& opened, const QDate& today);

// The terms of a stored billing row.
BillingTermsEntry TermsOf(const CrvnBas::BillingRow& billing);

// What the payment calculator starts from: the account's balance, rate and
// interest basis and the billing frequency.
struct PaymentCalcStart
{
    Cents balance;
    double rate = 0;
    int intBasis = 0;
};

// A bill as the user entered it on the bills tab: its boxes as their rules
// read them (a box whose rule refused its text holds no value; a late-fee
// date left empty holds an invalid date).
struct BillEntry
{
    // The bill as the tab read it (an edit: its id names the bill shown, and
    // the save writes only what the user changed from it, engine::BillSave),
    // or a new row (a new bill).
    explicit BillEntry(CrvnBas::AsRead<CrvnBas::Bill> read) : asRead(std::move(read)) {}
    CrvnBas::AsRead<CrvnBas::Bill> asRead;
    Entered<QDate> billDate;
    Entered<Cents> billInt, billPrin, billOther;
    Entered<QDate> ltFeeDate;
    Entered<Cents> ltFeeAmt, billEscr;
};

// The late fee of a bill as the bills tab quotes it.
struct LateFeeQuote
{
    enum class Answer { Fee, Inactive, FeesOff, NoDate };
    Answer answer = Answer::Fee;
    double fee = 0;   // unrounded, as the quote shows it
    QDate when;       // the bill's late-fee date, or its due date plus the grace days
};

class BillingController
{
public:
    BillingController(AccountSession& session, dao::Database& db);

    // The current account's Next Payment Due from `terms` (the account's
    // note date unless the entry gives one). None when no date results.
    std::optional<engine::DueDateState> NextDue(const BillingTermsEntry& terms, bool dayMode, const QDate& today,
                                                bool populating) const;

    // Saves the billing tab's `entry` as the current account's billing row
    // (a new one when the entry read a new row) through the write service
    // (SaveBilling), with
    // its rules: late fees only when the book charges them (`lateFeesOn`);
    // the tables stamped with `today`. Refused, naming the box and writing
    // nothing, when a box holds no value or an amount below 0 (the file
    // itself refuses a row without Next Due). An edit with the row as the
    // tab read it writes only what the user changed; refused, naming the row,
    // when the file changed a field the user changed too since the tab read
    // it. Once written, the session holds the account's rows as the file does
    // (the billing row as written) and the posting year a first stamp set.
    std::variant<BillingRefusal, engine::WriteOutcome> Save(const BillingEntry& entry, bool lateFeesOn,
                                                            const QDate& today);

    // The latest of the current account's outstanding bills that still owes
    // something: a Next Payment Due on or before it is asked about. Invalid
    // when no bill owes.
    QDate LatestOwedBill() const;
    // The matured loan's final bill (engine::FinalBillOf the maturity as the
    // tab read it) when `entry` moves the maturity past it and it still asks
    // for something: it stays outstanding, no longer the final bill of the
    // loan. None otherwise. Throws dao::Error from the reads.
    std::optional<Bill> MaturityBillPassed(const BillingEntry& entry) const;

    // Why the bills tab's `entry` cannot be saved: the first of its boxes, in
    // the order the tab shows them, that holds no value (a bill without a due
    // date among them) or an amount below 0, else the account deleted by
    // another program since it was shown; none when it can.
    std::optional<BillingRefusal> CheckBill(const BillEntry& entry) const;
    // Saves `entry` as a bill of the current account through the write
    // service (SaveBill), re-deriving the billing row's dues from the bills
    // with `rederive`, the tables stamped with `today`; refused as CheckBill
    // refuses, writing nothing; an edit with the bill as the tab read it
    // writes only what the user changed, and is refused as Save refuses one.
    // Once written, the session holds the account's rows as the file does.
    std::variant<BillingRefusal, engine::WriteOutcome> SaveBill(const BillEntry& entry, bool rederive,
                                                                const QDate& today);
    // Adds the billing wizard's `bills` to the current account through the
    // write service (SaveBill, each in a savepoint of the caller's
    // transaction), the tables stamped with `today`. The outcome of each, in
    // order; once any was written the session holds the account's rows as
    // the caller's transaction sees them.
    std::vector<engine::WriteOutcome> AddWizardBills(const std::vector<Bill>& bills, const QDate& today);
    // Deletes the current account's bill `id` through the write service
    // (DeleteBill), as the session read it (the bill the tab showed), with
    // the billing row's dues re-derived from the bills left; then as
    // SaveBill. A bill changed in the file since is not deleted: the answer's
    // stage is Changed, its description says so naming the bill, and the
    // session reads the account's rows again.
    engine::WriteOutcome DeleteBill(long long id, const QDate& today);
    // The current account's billing setup as the deletion's question shows
    // it: its billing row and bills as the session holds them. Taken before
    // the question.
    BillingDeletionEntry DeletionEntry() const;
    // Deletes the billing setup `entry` showed, its bills and billing row,
    // through the write service (DeleteBilling), the tables stamped with
    // `today`; `progress` hears the rows deleted. Then as SaveBill. A setup
    // changed in the file since is not deleted: the answer's stage is
    // Changed, its description says what changed, and the session reads the
    // account's rows again.
    engine::BillingDeleted DeleteBilling(const BillingDeletionEntry& entry, const QDate& today,
                                         const std::function<void(int deleted, int total)>& progress = {});

    // Writes account `acctNum`'s name `acctName` into its billing row through
    // the write service (NameBilling), in the caller's transaction, the tables
    // stamped with `today`. The caller hands the outcome to the session once
    // its transaction is committed.
    engine::WriteOutcome NameBilling(const QString& acctNum, const QString& acctName, const QDate& today);

    // The payment calculator's figures, from the current account as the file
    // holds it (`typed` for an account not yet in the file). Throws dao::Error.
    PaymentCalcStart CalcStart(const std::optional<CrvnBas::Account>& typed = std::nullopt);

    // The late fee of `bill` by `options`, with the account and its billing
    // row read again: refused for an inactive account or one whose billing
    // row does not charge late fees; no date without a late-fee or due date.
    // Throws dao::Error.
    LateFeeQuote QuoteLateFee(const CrvnBas::Bill& bill, const engine::LateFeeOptions& options);

private:
    // The current account's number, as read or as chosen.
    QString CurrentAcctNum() const;
    // After a save refused because its row changed since the tab read it:
    // the account's rows read again, as they stand.
    void ReadAgainIfChanged(const engine::WriteOutcome& out, const QString& acctNum);

    AccountSession& session_;
    dao::Database& db_;
};

} // namespace session

/*
 * Holds the current account with its billing row, bills and chain of links, and tells subscribers
 * which parts changed. Loading clears everything, reads the rows and announces all parts; the
 * links are only counted then and read when first asked for. After a write, the session rereads
 * the account, compares it with what it held and announces just the differences. Subscriptions and
 * the session share one listener list, from which a subscription removes itself by id.
 */
#include "corvane/session/AccountSession.h"

#include "corvane/engine/WriteService.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/records/Tables.h"
#include "platform/dao/Database.h"
#include "platform/dao/Error.h"

#include <QScopeGuard>

#include <algorithm>

namespace session {

// Ids count up from 1 and are not reused, so an old id cannot match a later listener. Each
// function sits behind a shared pointer, which lets a copy of the list keep it alive.
struct Subscription::Listeners
{
    long lastId = 0;
    std::vector<std::pair<long, std::shared_ptr<std::function<void(Changes)>>>> heard;
};

// Ends the listening held so far before taking over the other one, which is left empty so that its
// own Cancel() does nothing. The self test keeps an assignment to itself from cancelling.
Subscription& Subscription::operator=(Subscription&& other) noexcept
{
    if (this != &other) {
        Cancel();
        listeners_ = std::move(other.listeners_);
        id_ = other.id_;
        other.listeners_.reset();
    }
    return *this;
}

void Subscription::Cancel()
{
    // The lock fails once the list is gone, and there is then nothing to remove. Calling this
    // twice is harmless.
    if (const std::shared_ptr<Listeners> listeners = listeners_.lock())
        std::erase_if(listeners->heard, [this](const auto& entry) { return entry.first == id_; });
    listeners_.reset();
}

Subscription AccountSession::Subscribe(std::function<void(Changes)> listener)
{
    if (!listeners_)
        listeners_ = std::make_shared<Subscription::Listeners>();
    const long id = ++listeners_->lastId;
    listeners_->heard.emplace_back(id, std::make_shared<std::function<void(Changes)>>(std::move(listener)));
    return Subscription(listeners_, id);
}

void AccountSession::Announce(Changes changes)
{
    if (!listeners_ || changes.None())
        return;
    // Told from a copy: a listener may end its own or another's listening.
    const auto heard = listeners_->heard;
    // Each listener is looked up again just before its call: if the first of three cancels the
    // second, only the third still hears. One added during the round waits for the next
    // announcement.
    for (const auto& [id, listener] : heard) {
        const bool still = std::any_of(listeners_->heard.begin(), listeners_->heard.end(),
                                       [id](const auto& entry) { return entry.first == id; });
        if (still)
            (*listener)(changes);
    }
}

void AccountSession::LoadAccount(dao::Database& db, const QString& acctNum)
{
    Clear();
    // Announced whether the read stands or not: the session changed either way.
    const auto announce = qScopeGuard([this] { Announce(Changes::All()); });
    account = CrvnBas::tables::ReadAccount(db, acctNum);
    if (account)
        LoadRowsOf(db, acctNum);
}

// Takes an account already read, so only its rows are fetched. `read` must not refer to the
// session's own account, which Clear() empties first.
void AccountSession::LoadAccount(dao::Database& db, const Account& read)
{
    Clear();
    const auto announce = qScopeGuard([this] { Announce(Changes::All()); });
    account = read;
    LoadRowsOf(db, read.acctNum.trimmed());
}

void AccountSession::LoadRowsOf(dao::Database& db, const QString& acctNum)
{
    billing = CrvnBas::tables::ReadBilling(db, acctNum);
    bills = CrvnBas::tables::ReadBills(db, acctNum);
    linkCount_ = CrvnBas::tables::CountLinks(db, acctNum);
    linksOf_ = acctNum;
}

// Reads the chain once and keeps it until the session is cleared, which also ends the returned
// reference. Without an account an empty chain is kept. The count is then corrected to the number
// of links really read.
const std::vector<Link>& AccountSession::Links(dao::Database& db)
{
    if (!links_) {
        std::vector<Link> read;
        if (account)
            read = CrvnBas::tables::ReadChain(db, linksOf_);
        links_ = std::move(read);
        linkCount_ = long(links_->size());
    }
    return *links_;
}

// Refreshes the account alone: billing, bills and links stay as they were, and no listener is
// told. Without a held account it falls back on CurAcctNum.
const std::optional<Account>& AccountSession::ReadAccountAgain(dao::Database& db)
{
    const QString number = account ? account->acctNum : CurAcctNum;
    account = CrvnBas::tables::ReadAccount(db, number.trimmed());
    return account;
}

void AccountSession::ForgetAccount()
{
    Clear();
    Announce(Changes::All());
}

void AccountSession::Clear()
{
    account.reset();
    billing.reset();
    bills.clear();
    links_.reset();
    linksOf_.clear();
    linkCount_ = 0;
}

// `acctNum` is a copy, so it survives even if the caller passed the held account's own number,
// which is moved away below.
void AccountSession::TakeWrite(dao::Database& db, QString acctNum, const engine::WriteOutcome& out)
{
    if (out.postYear != 0)
        CurrPostYr = out.postYear;
    // What the session held, to tell what the write changed. The chain is
    // moved out: it is read again when asked for.
    const std::optional<Account> heldAccount = std::move(account);
    const std::optional<BillingRow> heldBilling = std::move(billing);
    const std::vector<Bill> heldBills = std::move(bills);
    const std::optional<std::vector<Link>> heldLinks = std::move(links_);
    const long heldCount = linkCount_;
    // Moving out of an optional leaves it engaged, so the members still have to be reset before
    // the new read.
    Clear();
    try {
        account = CrvnBas::tables::ReadAccount(db, acctNum);
        if (account)
            LoadRowsOf(db, acctNum);
    } catch (const dao::Error&) {
        // Written: the session shows the account as the write left it.
        account = out.account;
        linksOf_ = acctNum;
        if (!out.links.empty()) {
            links_ = out.links;
            linkCount_ = long(out.links.size());
        }
        if (out.billing)
            billing = out.billing;
    }

    // Part by part comparison makes sense only for the same account before and after; otherwise
    // everything counts as changed.
    if (!heldAccount || !account || !CrvnBas::SameAcctNum(heldAccount->acctNum, account->acctNum))
        return Announce(Changes::All());
    Changes changed;
    if (*heldAccount != *account)
        changed |= Part::Account;
    if (heldBilling != billing)
        changed |= Part::Billing;
    if (heldBills != bills)
        changed |= Part::Bills;
    // The chain the write wrote is compared with the one held when that was
    // read; a count that moved is a change in any case.
    const bool wroteLinks = !out.links.empty() && (!heldLinks || *heldLinks != out.links);
    if (wroteLinks || heldCount != linkCount_)
        changed |= Part::Links;
    Announce(changed);
}

} // namespace session

#pragma once
// The account session of an open book: the account the main window works on,
// as typed records read from the file (the account, its billing row, its
// outstanding bills and its chain of links), with its number and name and the
// book's posting year. Loading an account fills it, and so does every write a
// controller makes for it. The windows paint from it and the controllers read
// it; nothing here reads a window. It tells its listeners which of the
// account's parts a load or a write changed, so each view of them is painted
// again when it is next shown.

#include "corvane/records/Records.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace dao {
class Database;
}
namespace engine {
struct WriteOutcome;
}

namespace session {

using CrvnBas::Account;
using CrvnBas::Bill;
using CrvnBas::BillingRow;
using CrvnBas::Link;

// A part of the current account that a load or a write may change.
enum class Part : unsigned {
    Account = 1, // its LNCUST row
    Links = 2,   // its chain of links
    Billing = 4, // its billing row
    Bills = 8,   // its outstanding bills
};

// The parts a load or a write changed.
class Changes
{
public:
    constexpr Changes() = default;
    constexpr Changes(Part part) : bits_(unsigned(part)) {}
    static constexpr Changes All()
    {
        return Changes(Part::Account) | Part::Links | Part::Billing | Part::Bills;
    }

    constexpr bool Has(Part part) const { return (bits_ & unsigned(part)) != 0; }
    constexpr bool None() const { return bits_ == 0; }
    constexpr Changes operator|(Changes other) const { return Changes(bits_ | other.bits_); }
    constexpr Changes& operator|=(Changes other) { return *this = *this | other; }
    friend constexpr bool operator==(Changes, Changes) = default;

private:
    constexpr explicit Changes(unsigned bits) : bits_(bits) {}
    unsigned bits_ = 0;
};

// A listener's place among the session's listeners: it hears the session's
// changes while this lives. Destroying it, or the session, ends the listening.
class Subscription
{
public:
    Subscription() = default;
    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept;
    ~Subscription() { Cancel(); }
    void Cancel();

private:
    friend class AccountSession;
    struct Listeners;
    Subscription(std::weak_ptr<Listeners> listeners, long id) : listeners_(std::move(listeners)), id_(id) {}
    std::weak_ptr<Listeners> listeners_;
    long id_ = 0;
};

class AccountSession
{
    // The posting year of a session made alone (for a test, a tool).
    int ownPostYear_ = 0;

public:
    // A session that keeps its own posting year.
    AccountSession() = default;
    // A session over an open book, whose posting year the book keeps: the
    // record writers stamp it as they write.
    explicit AccountSession(int& bookPostYear) : CurrPostYr(bookPostYear) {}
    AccountSession(const AccountSession&) = delete;
    AccountSession& operator=(const AccountSession&) = delete;

    // The account selected in the main window, as its list shows it.
    QString CurAcctNum;
    QString CurAcctName;
    // The posting year: the year of STATS CurrYear, 0 when the open file has
    // none. Only links dated in it change the year-to-date totals.
    int& CurrPostYr = ownPostYear_;

    // The current account's rows as last read or written; none before an
    // account is loaded (or when it has no billing row).
    std::optional<Account> account;
    std::optional<BillingRow> billing;
    std::vector<Bill> bills; // by bill date, as the bills tab lists them

    // The current account's chain of links in posting order. Only the
    // transaction tabs and the controllers' actions need it: it is read from
    // `db` the first time it is asked for after the account was loaded (or
    // written), then kept. Empty without an account. Throws dao::Error.
    const std::vector<Link>& Links(dao::Database& db);
    // How many links the current account has, counted when it was loaded.
    long LinkCount() const { return linkCount_; }

    // `listener` hears every change of the session's rows from now on, until
    // the subscription returned ends. A listener may subscribe or end its
    // own subscription while it is told.
    [[nodiscard]] Subscription Subscribe(std::function<void(Changes)> listener);

    // Reads the rows of account `acctNum` (the current one); every part is
    // announced. Throws dao::Error; the session then holds no account.
    void LoadAccount(dao::Database& db, const QString& acctNum);
    // The same for the account `read` from its LNCUST row just now (the
    // account list's current row): the row is not read a second time.
    void LoadAccount(dao::Database& db, const Account& read);
    // Reads the current account's LNCUST row again (another writer may have
    // changed it since it was loaded). Throws dao::Error.
    const std::optional<Account>& ReadAccountAgain(dao::Database& db);
    // No account is current (a closed or empty book); every part is announced.
    void ForgetAccount();
    // After a write for account `acctNum` that stood (`out`): the posting
    // year a first stamp took, and the account's rows read again; rows that
    // cannot be read are taken from what the write answered. Announces the
    // parts that differ from what the session held before (every part when
    // the write was for another account). `acctNum` is a copy: it may be the
    // session's own account's number, which this replaces.
    void TakeWrite(dao::Database& db, QString acctNum, const engine::WriteOutcome& out);

private:
    void Clear();
    void Announce(Changes changes);
    std::shared_ptr<Subscription::Listeners> listeners_;

    // The account's other rows and the count of its links.
    void LoadRowsOf(dao::Database& db, const QString& acctNum);

    QString linksOf_;                        // the account the links belong to
    std::optional<std::vector<Link>> links_; // none until read
    long linkCount_ = 0;
};

} // namespace session

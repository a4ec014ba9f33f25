#pragma once
// The account session of an open book: the account the main window works on,
// as typed records read from the file (the account, its billing row, its
// outstanding bills and its chain of links), with its number and name and the
// book's posting year. Loading an account fills it, and so does every write a
// controller makes for it. The windows paint from it and the controllers read
// it; nothing here reads a window.

#include "corvane/records/Records.h"

#include <QString>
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
    std::vector<Bill> bills;   // by bill date, as the bills tab lists them

    // The current account's chain of links in posting order. Only the
    // transaction tabs and the controllers' actions need it: it is read from
    // `db` the first time it is asked for after the account was loaded (or
    // written), then kept. Empty without an account. Throws dao::Error.
    const std::vector<Link>& Links(dao::Database& db);
    // How many links the current account has, counted when it was loaded.
    long LinkCount() const { return linkCount_; }

    // Reads the rows of account `acctNum` (the current one). Throws
    // dao::Error; the session then holds no account.
    void LoadAccount(dao::Database& db, const QString& acctNum);
    // The same for the account `read` from its LNCUST row just now (the
    // account list's current row): the row is not read a second time.
    void LoadAccount(dao::Database& db, const Account& read);
    // Reads the current account's LNCUST row again (another writer may have
    // changed it since it was loaded). Throws dao::Error.
    const std::optional<Account>& ReadAccountAgain(dao::Database& db);
    // No account is current (a closed or empty book).
    void ForgetAccount();
    // After a write for account `acctNum` that stood (`out`): the posting
    // year a first stamp took, and the account's rows read again; rows that
    // cannot be read are taken from what the write answered.
    void TakeWrite(dao::Database& db, const QString& acctNum, const engine::WriteOutcome& out);

private:
    // The account's other rows and the count of its links.
    void LoadRowsOf(dao::Database& db, const QString& acctNum);

    QString linksOf_;                           // the account the links belong to
    std::optional<std::vector<Link>> links_;    // none until read
    long linkCount_ = 0;
};

} // namespace session

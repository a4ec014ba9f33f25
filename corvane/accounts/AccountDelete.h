#pragma once
// Edit > Delete selected account: the question, the deletion of the account
// with all its rows in every table (the accounts controller's one write of
// the engine) under the wait window's progress bar, and what it says of the
// outcome. What follows in the window (its lists read again, the tab shown,
// the file's statistics) it asks of its host.

class QString;
class QWidget;

namespace dao {
class Database;
class DataControl;
}
namespace session {
class AccountSession;
}

namespace accounts {

class DeleteHost
{
public:
    virtual ~DeleteHost() = default;

    // The window takes the command: a book open and ready, view mode, not
    // disabled by a run or a modal window.
    virtual bool Ready() const = 0;
    // The tab in sight, and `tab` shown and made the current one.
    virtual int ShownTab() const = 0;
    virtual void ShowTab(int tab) = 0;
    virtual void FocusAccountList() = 0;
    // The file's statistics read again after the write.
    virtual void ReadFileStats() = 0;
    // The lists read the file again and the first account left is shown (or
    // none, when none is left).
    virtual void ReloadAccounts() = 0;
    // The list placed on `acctNum` and every tab painted from it as the file
    // holds it now.
    virtual void ShowAccountAsItStands(const QString& acctNum) = 0;
};

// The session's account deleted over `window` (disabled meanwhile, the
// questions and the wait window over it) from `db`, the account list `list`
// telling whether there is any; true when it was deleted.
bool mnuEditCustDelete_Click(DeleteHost& host, QWidget* window, dao::Database& db, session::AccountSession& session,
                             const dao::DataControl& list);

} // namespace accounts

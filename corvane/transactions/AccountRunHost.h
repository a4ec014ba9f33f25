#pragma once
// What a run over every account of the book (end of period, the rate change,
// the change to fixed rates) needs of the main window: the book and its
// session, the account list it goes through, and the window it holds while
// it runs. The frame implements it.

class QVariant;
class QWidget;

namespace dao {
class Database;
class Recordset;
} // namespace dao

namespace session {
class AccountSession;
}

namespace transactions {

class AccountRunHost
{
public:
    virtual ~AccountRunHost() = default;

    // The main window: parent of the run's windows, disabled while it runs.
    virtual QWidget* Window() = 0;
    virtual dao::Database& Db() = 0;
    virtual session::AccountSession& Session() = 0;
    // The account list's rows, in its order.
    virtual dao::Recordset& AccountList() = 0;
    // The account list takes the focus when it can.
    virtual void FocusAccountList() = 0;
    // Set while a run moves through the list: the account shown is not loaded at each row.
    virtual void SetPopulating(bool on) = 0;
    // How many times the account shown was loaded, and loading it again (a
    // move of the list onto the row already current raises no event).
    virtual int AccountLoads() const = 0;
    virtual void LoadAccountShown() = 0;
    // The list moved back to `position` (a bookmark or an account number; else its
    // first row) with the account shown loaded again.
    virtual void ReturnListTo(const QVariant& position) = 0;
    // The statistics of the open file read again (its dates and counts).
    virtual void ReadFileStats() = 0;
};

} // namespace transactions

#pragma once
// An accrual-only transaction of the account shown (its inactivation, an
// accrual to a date), with the new transaction then the one shown. What it
// needs of the main window is AccrualHost, which the frame implements.

#include <QString>

namespace CrvnBas {
struct AccountEdits;
}
namespace dao {
class DataControl;
}
namespace session {
class AccountSession;
}

namespace transactions {

class AccrualHost
{
public:
    virtual ~AccrualHost() = default;
    // The account shown, which takes the accrual as written.
    virtual session::AccountSession& Session() = 0;
    // The account tabs' entries gathered into the account tab's drafts, as
    // its Save reads them; the drafts are handed to the write.
    virtual CrvnBas::AccountEdits GatherAccountEdits() = 0;
    // The transaction list of the account shown, and its current row shown
    // on the transaction tab.
    virtual dao::DataControl& TranList() = 0;
    virtual void ShowTransaction() = 0;
    // Sets Populating; returns what it was.
    virtual bool SetPopulating(bool on) = 0;
};

// CrvnBas::UpdtAccruals for the account shown; an account placed inactive
// is saved with its other edits, and its new transaction is then the one shown.
void UpdtAccruals(AccrualHost& host, const QString& which, const QString& effectiveDate, int& error);

} // namespace transactions

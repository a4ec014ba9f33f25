#pragma once
// The open book's state: what the record writers and the main window's tabs
// share about the data file in use. The main window owns it and clears it when
// it closes; without a main window a spare stands in.

#include <QString>
#include <QVariant>

namespace dao {
class Database;
class DataControl;
} // namespace dao

namespace CrvnBas {

// The record mode of the main window; one mode governs all six tabs.
enum RecModeValue : int { RecModeView = 0, RecModeEdit = 1, RecModeAdd = 2 };

// The main window's data file and data controls, filled by the main window
// when it opens a file. Every control shares `db` (DataControl::SetDatabase),
// so that one transaction covers all of them.
struct MainData
{
    dao::Database* db = nullptr;
    dao::DataControl* dcCust = nullptr;     // LNCUST, the account list
    dao::DataControl* dcContact = nullptr;  // CONTACT
    dao::DataControl* dcTran = nullptr;     // LNTRAN of the selected account
    dao::DataControl* dcBillInfo = nullptr; // BILLING
    dao::DataControl* dcBillOut = nullptr;  // BILLSOUT of the selected account
    dao::DataControl* dcDates = nullptr;    // scratch control: STATS and one-off queries
};

// The book's own state and the main window's; the account session (the
// current account) lives beside it, in the window.
struct OpenBook
{
    // The posting year: the year of STATS CurrYear, 0 when the file has none.
    // The record writers set it as a first stamp takes one; the window's
    // account session reads it as its own.
    int CurrPostYr = 0;

    int RecMode = RecModeView;

    // Full path of the open data file, empty when none.
    QString DataFileName;
    // The order of the account list, "AcctNum" or "AcctName", also the order
    // the record writers open the list in again.
    QString MainSortField = QStringLiteral("AcctName");

    // Saved position of the account list (a dao::Bookmark), or, right after an
    // account was added, the new account's number as text; empty for none.
    QVariant CustBookmark;

    // Change flags of the record-mode controller.
    bool EditChanged = false; // the entries of the current edit or add mode are unsaved
    bool TranChanged = false; // the transaction tab was changed
    bool BInfChanged = false; // the billing working copy was changed outside its tab's save

    MainData Data;
};

// The state of the book open in the main window, or the spare while no main
// window holds one.
OpenBook& Book();
// The main window hands over its own state when it is made and takes it back
// (null) when it goes, so that nothing is left pointing at a closed window.
void SetBookOwner(OpenBook* book);

} // namespace CrvnBas

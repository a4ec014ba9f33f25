#pragma once
// The account list beside the tabs and the sort-and-search row above them:
// the list's order, the search row of the tab group on screen with its three
// buttons, the finds they run and the events of the list's grid. It stands in
// the two panels it is given, over the accounts' data control, and asks the
// rest of the window through its host.

#include "corvane/accounts/SearchState.h"

#include <QObject>
#include <QString>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class QWidget;
class styledButton;

namespace dao {
class DataControl;
class GridModel;
}
namespace session {
class AccountSession;
}

namespace accounts {

class ListHost;

class AccountList : public QObject
{
public:
    // Builds the search row in `searchRow` and the grid in `listPanel`, over
    // the accounts in `accounts`.
    AccountList(QWidget* searchRow, QWidget* listPanel, ListHost& host, session::AccountSession& session,
                dao::DataControl& accounts);

    // ---- Controls ----------------------------------------------------------------
    QComboBox* cboSort = nullptr;
    // The field, the operator and the value list of the search row.
    std::array<QComboBox*, 3> cboSrch{};
    QLineEdit* txtSrch = nullptr;
    // Find First, Find Next, Reset.
    std::array<styledButton*, 3> cmdSrch{};
    // "Sort records by:", the group's caption, and a hidden one whose Tag
    // holds the account a find on the billing group began from.
    std::array<QLabel*, 3> lblSortSrch{};
    QTableView* dbgListing = nullptr;
    // The caption of the list's data control below it: the selected row's
    // place ("3 of 57"), "(file is empty)", "(new)". Shown with the list.
    QLabel* dcCustCaption = nullptr;
    // The grid model of the list over the accounts' data control.
    dao::GridModel* dbgListingModel = nullptr;

    // ---- State ---------------------------------------------------------------------
    SearchState Srch;
    // Find Next is on offer (F3 repeats it).
    bool FindNextOn = false;
    // The selected row's place among the rows in sight, from 1 (0: none).
    int ListGridRow = 0;

    // ---- Load ----------------------------------------------------------------------
    // The search row refilled for the tab group of `activetab` and emptied.
    void PopSrchVals(int activetab);
    // The grid read again after its data control changed its rows.
    void Rebind();

    // ---- Handlers ------------------------------------------------------------------
    void cboSort_Click();
    void cboSrch_Click(int index);
    void txtSrch_Change();
    void txtSrch_KeyPress(int& keyAscii);
    void cmdSrch_Click(int index);
    void cmdSrch_KeyPress(int index, int& keyAscii);
    // Find First (0) or Find Next (1) on the rows of the tab group in sight;
    // true when a row was found and selected.
    bool SearchRecs(int which);
    void dbgListing_Click();
    void dbgListing_HeadClick(int colIndex);
    void dbgListing_RowColChange();
    void dbgListing_GotFocus();

private:
    void BuildSearchRow(QWidget* row);
    void BuildGrid(QWidget* panel);
    void Connect();
    // Empties the search row: the value box shown and empty, no list
    // selection, the buttons off; the focus goes back.
    void ClearSearchRow();
    // No match: the message, and the focus to the group's own control.
    bool NotFound(Search::Group group, bool next);

    ListHost& host_;
    session::AccountSession& session_;
    dao::DataControl& dcCust_;
};

} // namespace accounts

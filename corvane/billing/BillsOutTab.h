#pragma once
// The "Bills Outstanding" tab: one bill of the current account in txtBOut,
// all of them in the grid with their totals under it; its entry checks, the
// save and the deletion of a bill (each handed to the billing controller),
// the late fee of the bill shown and the Edit menu's bill items. It stands in
// the page it is given and asks the rest of the window through its host.

#include "corvane/records/RecordBuffers.h"
#include "platform/forms/ControlArray.h"
#include "platform/runtime/Cents.h"

#include <QObject>
#include <QString>
#include <array>
#include <optional>

class QAbstractItemModel;
class QLabel;
class QLineEdit;
class QTableView;
class QWidget;
class styledButton;

namespace dao {
class Database;
class DataControl;
}
namespace forms {
class FieldEditing;
}
namespace session {
class AccountSession;
}

namespace billing {

class TabHost;

class BillsOutTab : public QObject
{
public:
    // Builds the tab's controls in `page`, over the account's bills in `bills`.
    BillsOutTab(QWidget* page, TabHost& host, session::AccountSession& session, dao::Database& db,
                dao::DataControl& bills);

    // ---- Controls ----------------------------------------------------------------
    // Element i shows BILLSOUT column i (0..7).
    forms::ControlArray<QLineEdit> txtBOut{QStringLiteral("txtBOut")};
    QLineEdit* txtTotBill = nullptr;
    styledButton* cmdCalcLtFee = nullptr;
    styledButton* cmdDelBOut = nullptr;
    QLabel* lblLF2TotDue = nullptr;
    QTableView* dbgBOut = nullptr;
    QAbstractItemModel* dbgBOutModel = nullptr;
    QLabel* dbgBOutCaption = nullptr;
    // "Totals Due: " (0) and the five totals (1..5).
    std::array<QLabel*, 6> lblOutTot{};
    // The account name over the bill and the bill date's picker button: the
    // window lists them as txtCust1(5) and cmdCalndr(9).
    QLineEdit* txtAcctName = nullptr;
    styledButton* cmdCalndr9 = nullptr;

    // ---- Load and paint ------------------------------------------------------------
    // The bill the data control stands on (1), or a blank new bill (0).
    void PopBillOut(int mode);
    // The data control pointed at the current account's bills and the tab
    // filled from them; the frame told how many there are.
    void ShowBillsOut();
    // After a refusal: the bills as they stand, with bill `id` in sight.
    void ShowBillAsItStands(long long id);
    // The same with the bill the tab last read in sight: Cancel of an edit
    // shows the bills, their caption and totals as the file holds them.
    void ShowShownBillAsItStands() { ShowBillAsItStands(shownId_.value_or(0)); }
    // The tab came into sight: its totals, when they read nothing yet.
    void BillsOutTabShown();
    // Every total under the grid back to 0.00.
    void ClearTotals();
    // The bill's total from its amount boxes.
    void CalcBill();
    // The Billing Info tab's late-fee box was ticked (`on`) or cleared: the
    // fee boxes and the fee button follow it.
    void FollowLateFeeBox(bool on);
    // The data control of the account's bills.
    dao::DataControl& BillsList() { return dcBillOut_; }
    // The tab's draft of the bill shown: the row its boxes edit and the row
    // as read or last saved.
    CrvnBas::BillDraft& Draft() { return draft_; }

    // ---- Save ----------------------------------------------------------------------
    // The bill the boxes hold (action 1 edit, 2 add) handed to the billing
    // controller; result codes as tabstrip::SaveResult.
    void SaveBOut(int action, int& result);

    // ---- Handlers ------------------------------------------------------------------
    void dcBillOut_Reposition();
    void txtBOut_GotFocus(int index);
    void txtBOut_KeyPress(int index, int& keyAscii);
    void txtBOut_LostFocus(int index);
    void cmdDelBOut_Click();
    void cmdCalcLtFee_Click();
    void mnuEditOutAdd_Click();
    void mnuEditOutEdit_Click();
    void mnuEditOutDelete_Click();

private:
    void Build(QWidget* page);
    void Connect();
    // The grid's totals: interest, principal, other, escrow, late fees; the
    // grid on its first bill.
    void ShowTotals(const std::array<rt::Cents, 5>& sums);
    // The late-fee boxes open (`fees`) or locked, white only in add mode.
    void ShowFeeBoxes(bool fees);

    TabHost& host_;
    session::AccountSession& session_;
    dao::Database& db_;
    dao::DataControl& dcBillOut_;
    CrvnBas::BillDraft draft_;
    // The id of the bill the draft was read from (PopBillOut(1)): what an
    // edit writes, whatever row the list stands on or could still read.
    std::optional<long long> shownId_;
    // Field conventions of the tab (Enter, Esc, number and date keys, help).
    forms::FieldEditing* editing_ = nullptr;
};

} // namespace billing

#pragma once
// The "Transactions List" and "Transaction Detail" tabs: the account's links
// in the grid, one link in the detail boxes; their load and paint, the entry
// checks of the boxes, the save (handed to the transactions controller), the
// deletion, the recalculation of later links, the rate switch, Bill Post,
// Autopost and the receipt. The two pages are one class: the grid's moves load
// the detail tab, and both share the link's working copy and the Edit menu's
// transaction items. They ask the rest of the window through their host.

#include "corvane/records/RecordBuffers.h"
#include "corvane/transactions/BillPayment.h"
#include "platform/forms/ControlArray.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <array>
#include <vector>

class QAbstractItemModel;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTableView;
class styledButton;

namespace CrvnBas {
struct Account;
}
namespace dao {
class Database;
class DataControl;
}
namespace engine {
struct LinkSave;
}
namespace session {
class AccountSession;
struct PaymentEntry;
struct RenewalEntry;
}

namespace transactions {

class TranTabHost;

// Detail-tab elements of txtTran and lblTran, by LNTRAN column.
inline constexpr int kTranBoxes[] = {0, 1, 2, 3, 4, 5, 6, 14, 18};
inline constexpr int kTranLabels[] = {7, 8, 10, 11, 13};
inline constexpr int kTranAmountBoxes[] = {1, 2, 3, 4, 18};
// The boxes that take a number: the amounts and the rate (TranRate).
inline constexpr int kTranNumberBoxes[] = {1, 2, 3, 4, 18, 6};

// NoFloat of the link draft's working copy while a transaction is entered: the
// state of "Use FIXED rate for this Transaction".
enum NoFloatState : int { NoFloatUnchecked = 0, NoFloatChecked = 1, NoFloatGreyed = 2 };

// A spread as the tabs show it: "+" before a value that is not negative, then "##0.00##".
QString SpreadText(double spread);

struct TranTabControls
{
    // ---- Tab 2 "Transactions List" -------------------------------------------
    QTableView* dbgTran = nullptr;
    QLabel* dbgTranCaption = nullptr; // the grid's caption line
    QAbstractItemModel* dbgTranModel = nullptr;
    styledButton* cmd2TranDetail = nullptr;

    // ---- Tab 3 "Transaction Detail" ------------------------------------------
    // Element i shows LNTRAN column i (0..6, 14, 18).
    forms::ControlArray<QLineEdit> txtTran{QStringLiteral("txtTran")};
    // "Info as of THIS Transaction": elements 7, 8, 10, 11, 13.
    forms::ControlArray<QLabel> lblTran{QStringLiteral("lblTran")};
    QLabel* lblNewPrin = nullptr;
    QFrame* fraPrevInfo = nullptr;
    // "Current Account Status".
    QFrame* fraCurrInfo = nullptr;
    QLabel* lblCurrUpdt = nullptr;
    QLabel* lblCurrBal = nullptr;
    QLabel* lblCurrInt = nullptr;
    QLabel* lblCurrAtty = nullptr;
    QLabel* lblEscrowBal = nullptr;
    QLabel* lblTotTrAmt = nullptr;
    // "Current Bills Outstanding / Total Payments Due...", filled by the billing
    // tab's loader; its Tag carries the chosen bills.
    QFrame* fraBillsDue = nullptr;
    forms::ControlArray<QLabel> lblTBills{QStringLiteral("lblTBills")};
    // The floating-rate panel.
    QFrame* vseFloatRt = nullptr;
    QLineEdit* txtFloatRt = nullptr;
    QCheckBox* chkNoFloat = nullptr;
    forms::ControlArray<QLabel> lblFloatRt{QStringLiteral("lblFloatRt")};
    QCheckBox* chkNoBillPymt = nullptr;
    QLabel* lblBillsWarning = nullptr;
    styledButton* cmdDelTran = nullptr;
    styledButton* cmdPrtRecpt = nullptr;
    styledButton* cmdPost = nullptr;
    styledButton* cmdBT = nullptr;

    // The account's number and name over both tabs (elements 2 and 3; the
    // window lists them with those of the other tabs) and the effective
    // date's picker button (the window's cmdCalndr(5)).
    forms::ControlArray<QLineEdit> txtCust0{QStringLiteral("txtCust0")};
    forms::ControlArray<QLineEdit> txtCust1{QStringLiteral("txtCust1")};
    styledButton* cmdCalndr5 = nullptr;

    // ---- Field-entry state of the detail tab ----------------------------------
    QString OldFieldText;     // the field's trimmed text when it got the focus (Esc)
    bool TranSkipCheck = false; // the next leave-field check only clears this
};

class TranTabs : public QObject, public TranTabControls
{
public:
    // Builds both tabs' controls in the pages of `listTab` and `detailTab`,
    // over the account's links in `links`; a save requeries `billing` and
    // `bills` where they stood.
    TranTabs(QWidget* listTab, QWidget* detailTab, TranTabHost& host, session::AccountSession& session,
             dao::Database& db, dao::DataControl& links, dao::DataControl& billing, dao::DataControl& bills);

    // The bills Bill Post chose for the transaction entered, in the order of
    // the account's bills, as Bill Post read them when it filled the payment
    // (which bills and what they held: one value); none: oldest first. They
    // belong to that entry and go with it: the detail tab shows another
    // entry or row (a save, Cancel, another account, another book).
    std::vector<CrvnBas::Bill> ChosenBills;

    // The link the detail tab edits: its working copy takes the boxes'
    // values, its saved copy the link as read or last saved.
    CrvnBas::LinkDraft& Draft() { return draft_; }

    // ---- Load and paint ------------------------------------------------------------
    // The detail tab from the current row (1), the saved copy (2) or as a new
    // transaction (0).
    void PopTran(int mode);
    // Fills the detail tab's status box, total and labels from its draft and the session's account.
    void ShowTranCommon(int action);
    // The payment's total from the working copy, and the "Do NOT apply
    // payment against outstanding Bills" box while a new payment of an
    // account with bills outstanding holds one (cleared when it goes).
    void ShowPaymentTotal();
    // The grid's caption: the count of the rows the list holds now.
    void ShowListCaption();
    // The rate box locked and tagged for a floating rate, or open for a fixed one.
    void ShowRateField(bool floating);

    // ---- Save, deletion, recalculation ------------------------------------------------
    // The entry the user's boxes accepted, for the transactions controller:
    // an edit of the chain's link `linkId` as the tab read it, or (none) a
    // new link.
    session::PaymentEntry TranEntry(std::optional<long long> linkId) const;
    // The link as the detail tab read it (its draft's saved copy).
    CrvnBas::Link ShownLink() const;
    // The id of the link the detail tab shows (none: a new one, or none
    // shown): what Edit opens and a save, a recalculation or a deletion
    // writes, whatever row the list stands on.
    std::optional<long long> ShownLinkId() const { return shownId_; }
    // Puts the list on the link the detail tab shows, by its id, without
    // painting the tab again. False when the list does not hold it.
    bool StandOnShownLink();
    // After a save refused because another program changed the link or the
    // chain: the account and link `linkId` as the file holds them now, the
    // draft's both copies theirs.
    void ShowLinkAsItStands(long long linkId);
    // After a save refused because another program deleted the shown link:
    // the entries stay on the tab, over that link, and the links beside it
    // in the list are kept for Cancel.
    void KeepEntriesOverGoneLink();
    // Cancel of an edit: the link as read, or, once another program deleted
    // it, the chain as the file holds it with the list beside that link.
    void CancelEdit();
    // The chain as the file holds it, the list on the first of `ids` there.
    void ShowChainOn(const std::vector<long long>& ids);
    // The link the boxes hold (action 1 edit, 2 add) handed to the
    // transactions controller; result codes as tabstrip::SaveResult.
    void SaveTran(int action, int& result);
    // Posts the link the draft holds (a new one, or the shown one rewritten)
    // with the bills it pays through the controller, asking Retry or Cancel
    // after a failed write; result 0, -1, -2 or -3 when the account, billing
    // or bill write was cancelled, or the error that stopped it. The tabs
    // show what was written; after a failure nothing was.
    void Cal(int action, engine::LinkSave request, const session::PaymentEntry& entry, int& result);
    // Rewrites the later links of the chain from the current one (newSpread
    // -99 for none); error 0, -1 (a write cancelled) or an error number.
    void RecalcTrans(double newSpread, int& error);
    // The shown account's links in posting order, and the shown link's place
    // among them in `current`; the list stays on that link. Throws dao::Error.
    std::vector<QVariantList> ReadTranChain(int& current);
    // The tabs after a deletion: view mode on the successor (or the last
    // link, or no link), the captions, buttons and menus.
    void FinishTranDelete(bool successor);
    // After a deletion refused because its link (or its account) is gone:
    // view mode on the chain as the file holds it, its latest link shown.
    void ShowChainAfterRefusal();
    // The bill half of Cal for a new transaction, asked before anything is
    // written: how `request` pays the bills and `note`, what to say once the
    // posting stands. False when the bills cannot be read (said; result -3).
    bool PostToBills(engine::LinkSave& request, const session::PaymentEntry& entry, QString& note, int& result);
    // Bill Post's and Autopost's payment into the amount boxes and the
    // working copy, by part (interest, principal, late fee, other, escrow).
    void FillPayment(const std::array<CrvnBas::Cents, PartCount>& amounts);

    // The renewal of the account shown (Renewal.cpp): the renewal posting, the
    // bills it pays, the billing row's new maturity and terms, the old
    // maturity's bill deleted and the dues re-summed, as one write of the
    // engine. False when nothing of it was saved (the user was told).
    bool RenewLoan(const session::RenewalEntry& entry);

    // ---- Handlers ------------------------------------------------------------------
    void dcTran_Reposition();
    void dcTran_Validate(int& action, bool& save);
    void dbgTran_GotFocus();
    void dbgTran_DblClick();
    void dbgTran_HeadClick(int colIndex);
    void cmd2TranDetail_Click();
    void cmdDelTran_GotFocus();
    void cmdDelTran_Click();
    void mnuEditTranAdd_Click();
    void mnuEditTranEdit_Click();
    void mnuEditTranDelete_Click();
    void txtTran_GotFocus(int index);
    void txtTran_KeyPress(int index, int& keyAscii);
    void txtTran_KeyDown(int index, int& keyCode, int shift);
    void txtTran_LostFocus(int index);
    // The rule of detail box `index` on its text, as leaving it for `next`
    // runs it: the text shown as the box takes it and its value in the draft.
    // False (a beep, the focus back in the box) when the box refuses it.
    bool TakeTranField(int index, QWidget* next);
    void CalcAccr();
    void cmdBT_Click();
    void cmdBT_GotFocus();
    void cmdPost_Click();
    void cmdPost_GotFocus();
    void cmdPrtRecpt_Click();
    void cmdPrtRecpt_GotFocus();
    void chkNoFloat_Click();
    void chkNoFloat_GotFocus();
    void chkNoFloat_LostFocus();
    void chkNoFloat_KeyPress(int& keyAscii);
    void txtFloatRt_GotFocus();
    void txtFloatRt_LostFocus();
    void txtFloatRt_KeyPress(int& keyAscii);
    // The click on the account status tab's Bills Due panel of a matured
    // loan: the offer, the renewal window and, on Okay, the renewal.
    void txtvseCBillDue_Click();
    // Sets a check box back from its own Click handler (once the click is done).
    void PutBoxBack(QCheckBox* box, Qt::CheckState state);

private:
    void Build(QWidget* listPage, QWidget* detailPage);
    void Connect();
    // The start the rate panel's lost-focus checks share; true when the check runs.
    bool RateLeaveCheckRuns(QWidget* field);
    session::AccountSession& Session() const { return session_; }
    // The account shown as the session read or last wrote it (an empty one
    // before any is loaded): the tabs read its values, never the account
    // tab's draft.
    const CrvnBas::Account& ShownAccount() const;
    dao::Database& Db() const { return db_; }

    TranTabHost& host_;
    session::AccountSession& session_;
    dao::Database& db_;
    dao::DataControl* dcTran = nullptr;
    dao::DataControl* dcBillInfo = nullptr;
    dao::DataControl* dcBillOut = nullptr;
    CrvnBas::LinkDraft draft_;
    // The id of the row the draft was read from (PopTran(1)).
    std::optional<long long> shownId_;
    // Set while the entries stand over a link another program deleted: its
    // id, then the links before and after it in the list as read.
    std::optional<std::vector<long long>> besideGone_;
    // The detail tab, which the dialogs of its buttons stand over.
    QWidget* detailTab_ = nullptr;
};

} // namespace transactions

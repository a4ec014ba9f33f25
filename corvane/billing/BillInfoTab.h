#pragma once
// The "Billing Info" tab: the account's billing row in txtBInfo, the payment
// frequency, the due day and the options; its due-date work, its entry
// checks, the save handed to the billing controller, the deletion of the
// billing records, the Edit menu's billing items and the billing wizard's
// button. The summaries of the billing row on the other tabs are painted from
// here too. It stands in the page it is given and asks the rest of the window
// through its host.

#include "corvane/records/RecordBuffers.h"
#include "corvane/session/BillingController.h"
#include "platform/forms/ControlArray.h"

#include <QObject>
#include <QString>
#include <optional>
#include <QVariant>
#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QWidget;
class styledButton;

namespace CrvnBas {
struct Bill;
}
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

class BillsOutTab;
class TabHost;

class BillInfoTab : public QObject
{
public:
    // Builds the tab's controls in `page`, over the book's billing rows in
    // `billing`, beside the "Bills Outstanding" tab.
    BillInfoTab(QWidget* page, TabHost& host, session::AccountSession& session, dao::Database& db,
                dao::DataControl& billing, BillsOutTab& billsOut);

    // ---- Controls ----------------------------------------------------------------
    // Element i shows BILLING column i (0..5, 8, 10, 12..18, 20..25).
    forms::ControlArray<QLineEdit> txtBInfo{QStringLiteral("txtBInfo")};
    QComboBox* cboFreq = nullptr;
    QComboBox* cboDueDt = nullptr;
    QCheckBox* chkIntOnly = nullptr;
    QCheckBox* chkInclInt = nullptr;
    QCheckBox* chkChgLtFees = nullptr;
    QLineEdit* txtLstPyDt = nullptr;
    QLineEdit* txtCurrBal = nullptr;
    QLineEdit* txtTotDue = nullptr;
    // Frames "Mailing Information", "Billing Instructions", "Billing Status";
    // the Tag of vseBills[2] holds "|estimated" while Next Payment Due is an estimate.
    std::array<QGroupBox*, 3> vseBills{};
    // Made in the page; the frame puts them in the tab's row of buttons.
    styledButton* cmdDelBInfo = nullptr;
    styledButton* cmdWizardB = nullptr;
    styledButton* cmdCalcPymt = nullptr;
    // The date buttons of Maturity Date, Next Payment Due and Oldest Payment
    // Due: the window lists them as cmdCalndr(6..8).
    std::array<styledButton*, 3> cmdCalndrB{};
    // The frequency list index the due-day list was last filled for.
    int LastFreqBuilt = 0;
    // The due-day index the list had when the frequency list got the focus.
    int FreqFocusDueIndex = -1;
    // The text or list index of the billing control (of either billing tab)
    // that got the focus last.
    QString BillOldText;
    // Outstanding bills gathered by the billing wizard, read when its billing
    // record is saved: fields 0 account number, 1 bill date, 2 interest,
    // 3 principal, 4 other, 5 late-fee date, 6 escrow, 7 late-fee amount.
    std::vector<std::array<QVariant, 9>> WizBills;
    // The mailing address the billing wizard hands to the account's contact
    // (Addr1, Addr2, CityStZip), written with its billing record when the
    // wizard's button Tag ends in "CONT".
    std::array<QString, 3> WizContact;
    // The account's contact row as the file held it when the wizard handed
    // its address over (none: the account had no contact row); the address
    // is written over it as an edit of the account's contact.
    std::optional<QVariantList> WizContactRead;

    TabHost& Host() { return host_; }
    // The tab's draft of the account's billing row: the row its boxes (and
    // the billing wizard) edit, and the row as read or last saved.
    CrvnBas::BillingDraft& Draft() { return draft_; }
    // The page the tab stands in.
    QWidget* Page() { return page_; }
    session::AccountSession& Session() { return session_; }

    // ---- Load and paint ------------------------------------------------------------
    // Loads (1) from the billing list's row, blanks (0) or restores (2) from
    // the saved copy.
    void PopBillInfo(int mode);
    // The billing state of the account: its billing row and its bills shown
    // (mode 2: the billing row is shown already).
    void Check4Bills(int mode, const QString& acctNum, bool force);
    // After the tab's own save: the tab shows the billing row as the session
    // took it from the write; the bills tab follows the session's
    // announcement of what the write changed.
    void ShowSavedBilling();
    // The first half of Check4Bills: the billing row found and shown on its
    // tab (the bills tab's ShowBillsOut is the other).
    void ShowBillingRow();
    // The billing list, bound to the book the first time it is needed (the
    // open does not read it); every use of its rows goes through it.
    dao::DataControl& BillingList();
    // The billing list read again after a write, when it is bound at all.
    void RefreshBillingList();
    // The working copy from the session's billing row, with the summaries the
    // other tabs show of it; the tab's boxes follow when shown.
    void ShowBillingOfSession();
    // The billing summaries of the other tabs from the working copy.
    void ShowBillingSummaries();
    // The Bills Due panel for `lead` and the total due.
    void ShowBillsDuePanel(const QString& lead);

    // ---- Due dates -------------------------------------------------------------------
    void PopDueDates(int mode);
    void ComputeDueDt(const QString& mode);
    void AdjustDueDt(int day);
    // The tab's terms as entered: the lists' choices and the date boxes; for
    // a new setup, the opening date of the account's record.
    session::BillingTermsEntry TermsEntered() const;

    // ---- Save ----------------------------------------------------------------------
    // The billing row the boxes hold (action 1 edit, 2 add) handed to the
    // billing controller; result codes as tabstrip::SaveResult.
    void SaveBInf(int action, int& result);
    // A new billing record with what the billing wizard handed over (its
    // bills, its mailing address for the contact), all in one database
    // transaction; result codes as SaveBInf.
    void SaveBInfWithWizard(int& result);

    // ---- Handlers ------------------------------------------------------------------
    void dcBillInfo_Reposition();
    void txtBInfo_GotFocus(int index);
    void txtBInfo_KeyPress(int index, int& keyAscii);
    void txtBInfo_LostFocus(int index);
    void cboFreq_GotFocus();
    void cboFreq_Click();
    void cboFreq_LostFocus();
    void cboDueDt_GotFocus();
    void cboDueDt_LostFocus();
    void chkIntOnly_LostFocus();
    void chkInclInt_LostFocus();
    void chkChgLtFees_Click();
    void chkChgLtFees_LostFocus();
    void cmdCalcPymt_Click();
    void mnuEditBillAdd_Click();
    void mnuEditBillEdit_Click();
    void mnuEditBillDelete_Click();
    void cmdDelBInfo_Click();
    void cmdWizardB_Click();

private:
    void Build(QWidget* page);
    void Connect();
    // Add and Edit from the menu: the tab's own New or Edit.
    void RunTabButton(bool add);
    // The escrow boxes of an account without escrow: locked at 0.00.
    void ZeroEscrow();
    // The computed boxes after box `changed` took a value.
    void Recompute(int changed);
    // The account's last payment date and principal balance beside the terms.
    double ShowAccountFigures();
    // A Next Payment Due the user moved on or before an outstanding bill that
    // still owes: asked as the renewal asks (NextDuePastABill), each Yes one
    // period on. False, the focus in Next Payment Due, when the user keeps it.
    bool NextDueAfterTheBills();
    // The tab's entries as their rules read them: a new row when `adding`,
    // else over the row as the tab read it.
    session::BillingEntry BillingEntered(bool adding) const;
    // The billing wizard's bills and, with `contact`, its mailing address in
    // the account's contact row (`contact` left as written), written inside
    // the caller's transaction: 0, or the engine's number of the last failure
    // (-1 without one) with `failure` naming what was not written, or, when
    // another writer changed the address or deleted the account since,
    // `refusal` saying so.
    int WizardFollowUps(const std::vector<CrvnBas::Bill>& bills, CrvnBas::ContactDraft* contact, QString& failure,
                        QString& refusal);

    QWidget* page_;
    TabHost& host_;
    session::AccountSession& session_;
    dao::Database& db_;
    dao::DataControl& dcBillInfo_;
    BillsOutTab& billsOut_;
    CrvnBas::BillingDraft draft_;
    // Field conventions of the tab (Enter, Esc, number and date keys, help).
    forms::FieldEditing* editing_ = nullptr;
};

} // namespace billing

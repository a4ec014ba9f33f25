#pragma once
// frmRenewal: the modal "Loan Renewal Form". It shows what is billed and due
// on the account, takes the new maturity, the renewal posting's date and the
// amounts paid with it (typed, copied from the billed amounts, chosen with
// Bill Post or split by Autopost) and the billing instructions that continue
// after it. Okay (after its checks) and Cancel hide it with the Tag "OKAY" or
// "CANCEL"; the opener then reads Entries().
//
//   frmRenewal window(info, mainWindow);
//   forms::ShowModal(window);
//   if (forms::Tag(&window) == "OKAY") RenewLoan(window.Entries());

#include "corvane/transactions/Renewal.h"

#include "platform/forms/ControlArray.h"
#include "platform/forms/EntrySnapshot.h"
#include "platform/forms/FieldEditing.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class styledButton;

namespace transactions {

// What the window starts from: the account, its billing record and its
// outstanding bills as the main window shows them.
struct RenewalLoadInfo
{
    QString acctNum, acctName;
    QDate maturity;                      // BILLING MatyDate
    std::vector<OutstandingBill> bills;  // in the order of their positions
    QDate lastUpdt;                      // LNCUST LastUpdt
    QString accruedText, currBalText, otherDueText;
    bool escrowAccount = false;
    bool lateFeesOn = false;
    bool toolTips = false;
    QString freqText, dueDayText;        // the billing tab's frequency and due-day lists
    // The billing tab's amounts as shown.
    QString billAmt, perPymt, insEscro, taxEscro, othEscro, totEscro;
    QString nextDue;                     // the billing tab's Next Due, or the estimate the run made
    QString lastDue;
    bool intOnly = false, inclInt = false, chgLtFees = false;
    QDate today;                         // for the bill chooser's late-fee column
};

} // namespace transactions

class frmRenewal : public QDialog
{
    Q_OBJECT
public:
    explicit frmRenewal(const transactions::RenewalLoadInfo& info, QWidget* owner = nullptr);
    ~frmRenewal() override;

    // ---- Controls ---------------------------------------------------------------
    // Elements 0..12: the account, what is billed and due, the total paid.
    // The Tag of 0..11 is the caption shown beside it; the Tag of 12 holds the
    // bills chosen with Bill Post ("|0;2").
    forms::ControlArray<QLabel> lblAcctInfo{QStringLiteral("lblAcctInfo")};
    QLabel* lblTotPdRenewal = nullptr;
    // 0 new maturity, 1 effective date, 2..6 interest, principal, other,
    // late fees and escrow paid.
    forms::ControlArray<QLineEdit> txtRenew{QStringLiteral("txtRenew")};
    QGroupBox* vseBillInfo = nullptr;
    // Numbered as BILLING columns: 10, 12, 13, 14, 20..24.
    forms::ControlArray<QLineEdit> txtBInfo{QStringLiteral("txtBInfo")};
    QCheckBox* chkIntOnly = nullptr;
    QCheckBox* chkInclInt = nullptr;
    QCheckBox* chkChgLtFees = nullptr;
    QLabel* lblPayFreq = nullptr;
    forms::ControlArray<styledButton> cmdRenew{QStringLiteral("cmdRenew")};
    styledButton* cmdBilled2Paid = nullptr;
    styledButton* cmdBT = nullptr;
    styledButton* cmdPost = nullptr;
    forms::ControlArray<styledButton> cmdCalndr{QStringLiteral("cmdCalndr")};

    // ---- Window variables -------------------------------------------------------
    bool Loading = false;
    bool SkipCheck = false;
    QString OldFieldText;
    QWidget* FocusCtl = nullptr;

    // ---- Procedures ----------------------------------------------------------------
    void Form_Load();
    void GetLoadInfo();
    void SetToolTips();
    void UpdtTotPaid();
    void cmdBilled2Paid_Click();
    void cmdBT_Click();
    void cmdPost_Click();
    void cmdCalndr_Click(int Index);
    void cmdCalndr_GotFocus(int Index);
    void cmdRenew_Click(int Index);
    void txtRenew_GotFocus(int Index);
    void txtRenew_LostFocus(int Index);
    void txtBInfo_GotFocus(int Index);
    void txtBInfo_LostFocus(int Index);
    void chk_GotFocus(QCheckBox* box);
    void chkIntOnly_LostFocus();
    void chkChgLtFees_GotFocus();

    // The window's entries for the renewal run.
    transactions::RenewalEntries Entries() const;
    // The sum of the billed amounts (element 11).
    double BilledTotal() const;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void BuildControls();
    void BindEvents();
    bool IsPaidField(const QWidget* w) const;
    void ShowPostButtons(bool shown);
    void RecomputeEscrow();
    void ZeroPayments(bool escrowToo);
    // Leaving a field: false when its checks are not to run.
    bool LeaveChecksRun(QLineEdit* field);
    bool CheckDateField(QLineEdit* field);
    void Fail(QLineEdit* field);
    void Refuse(const QString& text, const QString& title, QLineEdit* focus);
    // A Yes/No question; No puts the focus in `focusOnNo`.
    bool Confirm(const QString& text, const QString& title, QLineEdit* focusOnNo);

    transactions::RenewalLoadInfo info_;
    rt::Cents billedInterest_; // the interest billed and due, as shown: what the total's split pays first
    forms::FieldEditing* editing_ = nullptr;
    forms::TagToolTips toolTips_;
    std::vector<QLabel*> captions_; // the captions of lblAcctInfo 0..11
    bool shown_ = false;
    forms::EntrySnapshot entries_; // as loaded: Cancel asks when an entry differs
};

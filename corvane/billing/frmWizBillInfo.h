#pragma once
// frmWizBillInfo: the New Billing Info Wizard. It leads the user through the
// billing instructions of an existing account one step at a time (mailing
// address, frequency and due day, options, maturity and payment, escrow, new
// or existing account, due dates, amounts currently due as lump sums or as a
// list of bills) and leaves them in both copies of the Billing Info tab's
// draft, the bills in the tab's WizBills and, when asked, the mailing address
// for the account's contact in its WizContact.
// It writes nothing to the data file. The account's figures it starts from and
// checks against (note date, balance, accrued interest, dues, rate, escrow
// option) are its record as the account session holds it, whatever the
// account tabs show. Cancel (also the title bar's close box)
// leaves "|CANCEL" in the Tag of the main window's cmdWizardB.
//
// Sequences: 0 1 2 3 4 (5) 6, then 7 11 for a new account, 8 11 for an
// existing current one, 8 9 11 for lump sums, 8 10 11 for detailed bills;
// step 5 only for escrow accounts.

#include "corvane/billing/WizBillGrid.h"
#include "corvane/billing/WizBillSteps.h"
#include "corvane/dialogs/WizardFrame.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/records/Records.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/EntrySnapshot.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <array>
#include <initializer_list>
#include <optional>

namespace billing {
class BillInfoTab;
}
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class styledButton;

class frmWizBillInfo : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kSteps = billing::wizbill::kSteps;
    static constexpr int kFinalStep = billing::wizbill::kFinalStep;
    static constexpr int kHelpContext = 250;
    // The scheduled balance of an interest-only setup.
    static inline const QString kIntOnlyBalance = QStringLiteral("N/A - Int Only");

    explicit frmWizBillInfo(billing::BillInfoTab& main);

    // ---- Controls -----------------------------------------------------------------
    QFrame* picWizard = nullptr;
    std::array<QFrame*, kSteps> frmStep{};
    std::array<QLabel*, kSteps> lblText{};
    // Element i edits BILLING column i (0..5, 8, 12..18, 20..25).
    forms::ControlArray<QLineEdit> txtBInfo{QStringLiteral("txtBInfo")};
    QLineEdit* txtBInfo12 = nullptr; // Next Payment Due on step 8
    QComboBox* cboFreq = nullptr;
    QComboBox* cboDueDt = nullptr;
    QCheckBox* chkIntOnly = nullptr;
    QCheckBox* chkInclInt = nullptr;
    QCheckBox* chkChgLtFees = nullptr;
    QCheckBox* chkUse4Contact = nullptr;
    forms::ControlArray<QRadioButton> optNewExist{QStringLiteral("optNewExist")};
    forms::ControlArray<QRadioButton> optOldBills{QStringLiteral("optOldBills")};
    QLineEdit* txtCurrBal = nullptr; // hidden: the account's principal balance, as the messages show it
    QLineEdit* txtTotDue = nullptr;  // hidden: total currently due
    styledButton* cmdImport = nullptr;
    styledButton* cmdCalcPymt = nullptr;
    forms::ControlArray<styledButton> cmdCalndr{QStringLiteral("cmdCalndr")};
    QTableView* dbgBOut = nullptr;
    billing::wizbill::BillGridModel* dbgBOutModel = nullptr;
    QLabel* dbgBOutCaption = nullptr;
    std::array<QLabel*, 9> lblOutTot{}; // 0 "Totals Due: ", 2 3 4 6 7 8 the column totals
    QMenu* mnuPU = nullptr;
    QAction* mnuPUDelRow = nullptr;
    QAction* mnuPUCancel = nullptr;
    styledButton* cmdBack = nullptr;
    styledButton* cmdNext = nullptr;
    styledButton* cmdHelp = nullptr;
    styledButton* cmdCancle = nullptr;

    // ---- Window variables ---------------------------------------------------------
    int CurStep = 0;
    int ShownStep = kFinalStep;
    bool Loading = true;
    bool StartFocus = true;
    bool SkipCheck = false;
    QWidget* LastField = nullptr;
    QString EntryText;
    QString WizAcctNum;
    QString WizAcctName;
    bool NextDueEstimated = true;
    int DueListFreq = -1;
    int DueDayAtFocus = -1;
    QString CalOldText;
    QString Title;

    // ---- Procedures ---------------------------------------------------------------
    void PopWizDefaults();
    void WizardInit();
    void ShowStep();
    bool StepApplies(int step) const;
    bool ValidateStep(int step);
    bool AssignEntries(int index);
    bool FinishWizard();
    void PopDueDates(int action);
    void ComputeDueDt(const QString& action);
    void AdjustDueDt(int day);
    void Key2Date(int key);
    bool ImportFWDdata(const QString& path);
    int BillRows() const;

    // ---- Handlers -----------------------------------------------------------------
    void cmdNext_Click();
    void cmdBack_Click();
    void cmdCancle_Click();
    void cmdHelp_Click();
    void cmdImport_Click();
    void cmdCalcPymt_Click();
    void cmdCalndr_Click(int index);
    void txtBInfo_GotFocus(int index);
    void txtBInfo_KeyPress(int index, int& keyAscii);
    void txtBInfo_LostFocus(int index);
    void txtBInfo12_GotFocus();
    void txtBInfo12_KeyPress(int& keyAscii);
    void txtBInfo12_LostFocus();
    void cboFreq_GotFocus();
    void cboFreq_Click();
    void cboFreq_LostFocus();
    void cboDueDt_GotFocus();
    void cboDueDt_LostFocus();
    void chkIntOnly_LostFocus();
    void chkInclInt_LostFocus();
    void chkChgLtFees_LostFocus();
    void dbgBOut_GotFocus();
    void dbgBOut_MouseUp();
    void mnuPUDelRow_Click();
    void mnuPUCancel_Click();

    // The close box counts as Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void BuildSteps();
    void BuildGrid(QFrame* panel);
    void ConnectHandlers();
    // Declares the rule of each amount box: keys, pastes and Next keep it.
    void DeclareEntryKinds();
    billing::wizbill::StepChoices Choices() const;
    // The leave checks run: not while loading, not once after a refusal, not
    // when the focus went to one of `skipFor` or to another window.
    bool LeaveRuns(std::initializer_list<const QWidget*> skipFor);
    void FocusBack(QWidget* field);
    void RefreshGridTotals();
    bool ValidateStatus();
    bool ValidateLumpSums();
    bool ValidateDetail();
    // The amount `index`'s box holds by the one checked reader (no sign
    // taken); none while its text is refused.
    std::optional<double> Amount(int index) const;
    // The three escrow boxes' sum; none while one of them is refused.
    std::optional<double> EscrowTotal() const;
    // Every box of `indexes` holds an amount: else the first that does not is
    // refused, naming it, on its step with the focus in it (Finish).
    bool AmountsReadable(std::initializer_list<int> indexes);
    double Balance() const;
    // The scheduled balance the status step took (through the checked
    // reader, or the balance for interest-only billing).
    double Scheduled() const;
    QDate DateIn(const QLineEdit* box) const;
    bool EscrowAccount() const;
    void ShowAmount(int index, double value);

    billing::BillInfoTab& main_;
    CrvnBas::BillingDraft& draft_; // the tab's draft: the wizard's entries land in it
    const CrvnBas::Account account_; // the account whose billing is set up
    wizard::Frame frame_;
    forms::EntrySnapshot entries_; // as loaded: an import on the first step changes them
};

#pragma once
// frmWizNewAcct: the New Account Wizard. It leads the user through the entries
// of one new account in up to twelve steps and leaves them in the working and
// saved copies of the account tabs' drafts of the account and its contact,
// which its host hands it; it writes nothing to the data file.
// Its answer is the Tag of the main window's cmdWizard: "|CANCEL" after
// Cancel, empty after Finish.
//
// A new account passes steps 0 to 7 and 11; an existing account (already in
// service) also passes 8, 9 and 10, which ask for its current status and history.

#include "corvane/dialogs/WizardFrame.h"
#include "platform/forms/ControlArray.h"

#include <QDialog>
#include <QString>
#include <array>

namespace accounts {
class WizardHost;
}
namespace CrvnBas {
struct CustDraft;
struct ContactDraft;
}

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class styledButton;

class frmWizNewAcct : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kSteps = 12;
    static constexpr int kFinalStep = 11;
    // The help topic of the wizard.
    static constexpr int kHelpContext = 130;

    explicit frmWizNewAcct(accounts::WizardHost& host);

    // ---- Controls -----------------------------------------------------------------
    QFrame* picWizard = nullptr;
    std::array<QFrame*, kSteps> frmStep{};
    std::array<QLabel*, kSteps> lblHeader{};
    std::array<QLabel*, kSteps> lblText{};
    forms::ControlArray<QRadioButton> optNewExist{QStringLiteral("optNewExist")};
    // Element i shows LNCUST column i; the comment (4) is the several-line txtComment.
    forms::ControlArray<QLineEdit> txtCust{QStringLiteral("txtCust")};
    QPlainTextEdit* txtComment = nullptr;
    forms::ControlArray<QLineEdit> txtContact{QStringLiteral("txtContact")};
    forms::ControlArray<QRadioButton> optSecured{QStringLiteral("optSecured")};
    forms::ControlArray<QRadioButton> optRtType{QStringLiteral("optRtType")};
    forms::ControlArray<QRadioButton> optIntBas{QStringLiteral("optIntBas")};
    QCheckBox* chkEscAcct = nullptr;
    QListWidget* lstCustNam = nullptr;
    styledButton* cmdCustList = nullptr;
    forms::ControlArray<styledButton> cmdCalndr{QStringLiteral("cmdCalndr")};
    styledButton* cmdBack = nullptr;
    styledButton* cmdNext = nullptr;
    styledButton* cmdHelp = nullptr;
    styledButton* cmdCancle = nullptr;

    // ---- Wizard state ------------------------------------------------------------------
    int CurStep = 0;
    int ShownStep = kFinalStep;
    QString Title;
    QString OldText;
    QWidget* FocusCtl = nullptr;
    bool Typed = false;

    // ---- Procedures ----------------------------------------------------------------------
    void PopWizDefaults();
    void WizardInit();
    void ShowStep();
    bool StepApplies(int step) const;
    // Checks and stores the entries of `step`; false leaves the focus in the
    // first refused box.
    bool ValidateStep(int step);
    // Checks and stores one entry: kind 1 the account box `index`, kind 2 the
    // contact box `index`; false (focus back in the box) when refused.
    bool AssignEntries(int kind, int index);
    bool FinishWizard();
    void Key2Date(int key);

    // ---- Handlers ------------------------------------------------------------------------
    void cmdNext_Click();
    void cmdBack_Click();
    void cmdCancle_Click();
    void cmdHelp_Click();
    void cmdCustList_Click();
    void cmdCalndr_Click(int index);
    void lstCustNam_Click();
    void lstCustNam_KeyPress(int& keyAscii);
    void lstCustNam_LostFocus();
    void txtCust_GotFocus(int index);
    void txtCust_KeyPress(int index, int& keyAscii);
    void txtCust_LostFocus(int index);
    void txtContact_GotFocus(int index);
    void txtContact_KeyPress(int index, int& keyAscii);
    void txtContact_LostFocus(int index);
    void optIntBas_LostFocus(int index);
    void optRtType_Click(int index);
    void chkEscAcct_Click();
    void chkEscAcct_KeyPress(int& keyAscii);

    // The text of account box `col` (the comment box included).
    QString BoxText(int col) const;
    void SetBoxText(int col, const QString& text);
    // Whether the floating option is offered: the floating-rate option is on
    // and the file has a base rate to float on.
    static bool FloatingOffered();

    // The close box counts as Cancel.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void BuildSteps();
    void ConnectHandlers();
    // Declares the rule of each amount and rate box: keys, pastes and Next keep it.
    void DeclareEntryKinds();
    void SetCaptionForStep();
    void HideNameList();
    // The number check of step 1: false (message shown) when the number is in use.
    bool CheckNumberUnique();
    // The date rule of AssignEntries for date box `col`.
    bool AssignDate(int col);

    accounts::WizardHost& host_;
    CrvnBas::CustDraft& cust_;
    CrvnBas::ContactDraft& contact_;
};

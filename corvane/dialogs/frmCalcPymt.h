#pragma once
// frmCalcPymt: the modal "Periodic Payment Calculator". It starts from the
// account's balance, rate, interest basis and billing frequency, the user
// supplies the term and presses Calculate; Copy Payment hands the payment back
// to the opener (the billing tab or the billing wizard), which reads Result()
// before it lets the window go.
//
//   CalcPymtDefaults d{balanceText, rateText, intBasis, freqIndex, freqText, toolTipsOn};
//   const CalcPymtResult r = frmCalcPymt::Run(d, owner);
//   if (r.Done()) field->setText(r.paymentText);

#include "platform/forms/ControlArray.h"
#include "platform/forms/EntrySnapshot.h"
#include "platform/forms/FieldEditing.h"

#include <QDialog>
#include <QString>
#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class styledButton;

// What the opener knows of the account on screen.
struct CalcPymtDefaults {
    QString balanceText;   // the account's current balance as its tab shows it ("100,000.00")
    QString rateText;      // its current rate as shown ("8.0000")
    int intBasis = 2;      // LNCUST IntBasis: 0 365/365, 1 365/360, 2 360/360
    int frequency = -1;    // index in the opener's billing frequency list (billing tab or wizard); -1: none
    QString frequencyText; // the billing tab's frequency list text at that index, named when the choice differs
    bool toolTips = false; // Help > Show Tool Tips is ticked
};

// What the calculator hands back: its Tag ("DONE" after Copy Payment,
// "CANCEL" after Cancel, empty when closed by its frame) and the payment text.
struct CalcPymtResult {
    QString tag;
    QString paymentText;
    bool Done() const { return tag == QLatin1String("DONE"); }
};

class frmCalcPymt : public QDialog
{
    Q_OBJECT
public:
    explicit frmCalcPymt(const CalcPymtDefaults& defaults, QWidget* owner = nullptr);

    // Shows the calculator modally over `owner` and gives its result.
    static CalcPymtResult Run(const CalcPymtDefaults& defaults, QWidget* owner);
    CalcPymtResult Result() const;

    // The maker's product page the link button opens.
    static QString ProductPageAddress();

    // ---- Controls ---------------------------------------------------------------
    QLabel* Label2 = nullptr;
    QLabel* lblLnAmt = nullptr;
    QLineEdit* txtLCAmount = nullptr;
    QLabel* lblRate = nullptr;
    QLineEdit* txtLCRate = nullptr;
    QLabel* lblCalcInt = nullptr;
    QFrame* vseLCcalcaccrs = nullptr;
    forms::ControlArray<QRadioButton> optCalc{QStringLiteral("optCalc")};
    QLabel* lblIntAccrNotice = nullptr;
    QFrame* fraFreq = nullptr;
    forms::ControlArray<QRadioButton> optFreq{QStringLiteral("optFreq")};
    QLabel* Label4 = nullptr;
    forms::ControlArray<QLineEdit> txtLCTerm{QStringLiteral("txtLCTerm")};
    QLabel* lblPymt = nullptr;
    QLineEdit* txtLCPymt = nullptr;
    styledButton* cmdCalc = nullptr;
    styledButton* cmdLCClear = nullptr;
    styledButton* cmdCopy = nullptr;
    QLabel* lblFrwdHtm = nullptr;
    QPushButton* cmdFrwdHtm = nullptr;
    QLabel* pnlStatus = nullptr;

    // ---- Window variables -------------------------------------------------------
    bool Loading = false;
    bool SkipCheck = false;
    bool PymtReady = false;
    std::array<int, 3> TermAtFocus{};
    double CalcAmount = 0;
    double CalcRate = 0;
    int LastFreq = -1;
    int LastMethod = 0;
    int AcctFreq = -1;
    int AcctMethod = 0;
    QWidget* FocusCtl = nullptr;

    // ---- Procedures ----------------------------------------------------------------
    void Form_Load();
    void SetDefaults(const CalcPymtDefaults& defaults);
    void SetToolTips();
    void cmdCalc_Click();
    void cmdCopy_Click();
    void cmdLCClear_Click();
    void cmdFrwdHtm_Click();
    void optFreq_Click(int Index);
    void optCalc_Click(int Index);
    void txtLCAmount_LostFocus();
    void txtLCRate_LostFocus();
    void txtLCTerm_LostFocus(int Index);
    void optFreq_LostFocus(int Index);
    void optCalc_LostFocus(int Index);
    void txtLCAmount_Validate(bool& Cancel);
    void txtLCRate_Validate(bool& Cancel);
    void txtLCTerm_Validate(int Index, bool& Cancel);
    void txtLCAmount_GotFocus();
    void txtLCRate_GotFocus();
    void txtLCTerm_GotFocus(int Index);
    void txtLCPymt_GotFocus();
    void optFreq_GotFocus(int Index);
    void optCalc_GotFocus(int Index);
    void txtLCAmount_KeyPress(int& KeyAscii);
    void txtLCRate_KeyPress(int& KeyAscii);
    void txtLCTerm_KeyPress(int Index, int& KeyAscii);
    void txtLCPymt_KeyPress(int& KeyAscii);
    void optFreq_KeyPress(int Index, int& KeyAscii);
    void optCalc_KeyPress(int Index, int& KeyAscii);

    // Withdraws a computed payment: it no longer rests on the entries shown.
    void WithdrawPayment();
    int SelectedFrequency() const;
    int SelectedMethod() const;

    // Esc and the close box: as Cancel, asking first when an entry differs.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void BuildControls();
    void BindEvents();
    void ShowStatus(QWidget* control, const QString& text = QString());
    QLineEdit* TermField() const; // weeks when enabled, else years
    void FocusTermField();
    bool LeaveChecksRun() const;
    bool TextLeaveChecksRun(); // a pending SkipCheck is cleared and stops the check
    // An entry that departs from the account's text is confirmed or replaced by
    // it; a value other than the one last taken withdraws the payment.
    void KeepOrRestore(QLineEdit* field, const QString& entry, const QString& accountWhat, const QString& accountText,
                       double& taken);
    // A refused entry keeps the focus: SkipCheck then only swallows a pending Calculate click.
    void NoteRefusal();
    void TakeFocusBack(QWidget* field);  // false when the focus went to Cancel or to another window
    void RememberFocus(QLineEdit* field);
    bool EditKey(QLineEdit* field, int& KeyAscii); // Enter and Esc; true when handled

    CalcPymtDefaults defaults_;
    forms::TagToolTips toolTips_;
    QString textAtFocus_;
    bool shown_ = false;
    forms::EntrySnapshot entries_; // as the window opened, filled from the account
};

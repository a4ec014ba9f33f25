#pragma once
// The controls of the "Transactions List" and "Transaction Detail" tabs. The
// main window inherits this group, so the controls keep their form names
// (txtTran(6), lblTran(8), chkNoFloat).

#include "platform/forms/ControlArray.h"

#include <QString>

class QAbstractItemModel;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTableView;
class styledButton;

namespace transactions {

// Detail-tab elements of txtTran and lblTran, by LNTRAN column.
inline constexpr int kTranBoxes[] = {0, 1, 2, 3, 4, 5, 6, 14, 18};
inline constexpr int kTranLabels[] = {7, 8, 10, 11, 13};
inline constexpr int kTranAmountBoxes[] = {1, 2, 3, 4, 18};
// The boxes that take a number: the amounts and the rate (TranRate).
inline constexpr int kTranNumberBoxes[] = {1, 2, 3, 4, 18, 6};

// NoFloat of the TranRec working copy while a transaction is entered: the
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

    // ---- Field-entry state of the detail tab ----------------------------------
    QString OldFieldText;     // the field's trimmed text when it got the focus (Esc)
    bool TranSkipCheck = false; // the next leave-field check only clears this
    bool EscAcctKept = false;   // the escrow switch's state when it got the focus (Esc)
};

} // namespace transactions

#pragma once
// The controls of the "Account Info" and "Account Status" tabs and the flags
// the record-mode controller shares with every tab's field handlers. The main
// window inherits this group, so the controls keep their form names
// (txtCust(7), chkAcctActive).

#include "corvane/dialogs/TabStrip.h"

#include "platform/forms/ControlArray.h"

#include <QByteArray>
#include <QVariant>
#include <array>
#include <span>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class styledButton;

namespace accounts {

// The six notes buttons' caption. The account's notes mark is "." after the
// button's name, in bold: "Notes" reads in both states and an account with
// notes stands out.
void ShowNotesMark(std::span<styledButton* const> buttons, bool hasNotes);

// The tab indexes and save codes, as every tab's folder knows them.
namespace SaveResult = tabstrip::SaveResult;
using tabstrip::Tab;
using enum tabstrip::Tab;

struct AccountTabControls
{
    // ---- Tab 0 "Account Info" and tab 1 "Account Status" -----------------------
    // Element i shows LNCUST column i; element 10 is the hidden basis code and
    // 4 (the comment) is the several-line box txtComment.
    forms::ControlArray<QLineEdit> txtCust{QStringLiteral("txtCust")};
    QPlainTextEdit* txtComment = nullptr;
    // Element i shows CONTACT column i (1..7).
    forms::ControlArray<QLineEdit> txtContact{QStringLiteral("txtContact")};
    forms::ControlArray<QRadioButton> optIntBas{QStringLiteral("optIntBas")};
    forms::ControlArray<QRadioButton> optRtType{QStringLiteral("optRtType")};
    forms::ControlArray<QRadioButton> optSecured{QStringLiteral("optSecured")};
    QCheckBox* chkAcctActive = nullptr;
    QCheckBox* chkEscAcct = nullptr;
    // Read-only copies: the account number and name on tabs 1 to 3 (the
    // transaction tab adds its elements 2 and 3), the last payment date on tab 0,
    // and the labels the transaction tab shows.
    forms::ControlArray<QLineEdit> txtCust0{QStringLiteral("txtCust0")};
    forms::ControlArray<QLineEdit> txtCust1{QStringLiteral("txtCust1")};
    QLineEdit* txtCust12 = nullptr;
    QLabel* lblCust7 = nullptr;
    QLabel* lblCust9 = nullptr;
    QLabel* lblCust10 = nullptr;
    QLabel* lblCust26 = nullptr;
    // Billed amounts, filled from the billing record.
    QLineEdit* txtCustPrinDue = nullptr;
    QLineEdit* txtCustIntDue = nullptr;
    QLineEdit* txtCustEscrowDue = nullptr;
    QLabel* vseCBillDue = nullptr;
    QLabel* lblEffRt = nullptr;
    // Date-picker buttons of the four date boxes (1..4); the other tabs add 5..9.
    forms::ControlArray<styledButton> cmdCalndr{QStringLiteral("cmdCalndr")};
    styledButton* cmdEscroBal = nullptr;
    styledButton* cmdWizard = nullptr;
    // The payoff panel's place on tab 0.
    QFrame* fraPayoff = nullptr;
    QLineEdit* txtPayoffDate = nullptr;
    QLabel* lblPayoff = nullptr;
    QLabel* lblPerDiem = nullptr;

    // ---- Flags of the record-mode controller and the field handlers -------------
    bool SkipLostFocus = false;  // the next lost-focus handler only clears this
    bool SkipEvent = false;      // the next Click/Change of a control set by code only clears this
    bool FieldChanged = false;   // the next lost-focus handler only clears this
    bool LoadingAccount = false; // the account's transactions and billing records are loading
    bool RateWarned = false;     // the rate-type/modifier warning was shown for the account on screen
    // Reloads of the account shown, counted so that code that moves the list
    // can tell whether the move loaded the account.
    int RepositionCount = 0;
    // Saved position of the transaction list (a dao::Bookmark), empty for none.
    QByteArray TranBookmark;
};

} // namespace accounts

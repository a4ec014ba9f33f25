#pragma once
// The "Account Info" and "Account Status" tabs: the account's boxes, options
// and check boxes, its contact boxes, the payoff panel and the copies the
// other tabs show of the account. They are filled from the account row and the
// session, check what is typed into them, and hand the account's Save to the
// accounts controller. What they need of the window they stand in they ask
// through accounts::AccountTabHost.

#include "corvane/dialogs/TabStrip.h"
#include "corvane/records/AsRead.h"
#include "corvane/records/RecordBuffers.h"

#include "platform/forms/ControlArray.h"

#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <span>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class styledButton;

namespace dao {
class Database;
class DataControl;
}
namespace session {
class AccountSession;
struct AccountEntry;
}

namespace accounts {

class AccountTabHost;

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

    // The payoff panel's caption: the payoff amount.
    QLabel* pnlPayoff = nullptr;
};

// The flags the record-mode controller shares with every tab's field handlers.
struct EntryFlags
{
    bool SkipLostFocus = false;  // the next lost-focus handler only clears this
    bool SkipEvent = false;      // the next Click/Change of a control set by code only clears this
    bool FieldChanged = false;   // the next lost-focus handler only clears this
    bool LoadingAccount = false; // the account's transactions and billing records are loading
    // Reloads of the account shown, counted so that code that moves the list
    // can tell whether the move loaded the account.
    int RepositionCount = 0;
    // Saved position of the transaction list (a dao::Bookmark), empty for none.
    QByteArray TranBookmark;
};

class AccountTabs : public QObject, public AccountTabControls
{
public:
    // The tabs over the session's account and the book; `flags` are the
    // window's. The controls are made by Build.
    AccountTabs(AccountTabHost& host, EntryFlags& flags, session::AccountSession& session, dao::Database& db);

    // Makes the controls in the pages of tab 0 and tab 1; the copies the
    // transaction tab places on its page are made in `labels`.
    void Build(QWidget* info, QWidget* status, QWidget* labels);

    // ---- The drafts -----------------------------------------------------------------
    // The account row and its contact as the tabs edit them (working) and as
    // they were read or last saved (saved). Code that needs the account as
    // the file holds it reads the session instead.
    CrvnBas::CustDraft& Cust() { return cust_; }
    const CrvnBas::CustDraft& Cust() const { return cust_; }
    CrvnBas::ContactDraft& Contact() { return contact_; }
    const CrvnBas::ContactDraft& Contact() const { return contact_; }

    // ---- Load and paint ------------------------------------------------------------
    // Loads (1: the account list's row), blanks (0: a new account) or
    // restores (2: the saved copy) the account tabs.
    void PopCust(int mode);
    // The account tabs and their copies show the session's account (nothing
    // without one), its row the account draft's working copy, now saved.
    void ShowAccountOfSession();
    // Cancel of an edit: the tabs show the account and its contact as the
    // file holds them now (another writer may have changed them; a save
    // refused beside it says so), not the figures the edit read.
    void CancelToFile();
    // Columns 0 to 29 of the working copy into the boxes.
    void ShowCustColumns();
    // The account's number and name copied into the heading of `tab`.
    void ShowAccountCopies(int tab);
    // Sets chkAcctActive without raising its Click, the inactive mark following it.
    void SetActiveBox(bool ticked);
    // The text of account box `col` (the comment box included).
    QString CustText(int col) const;
    void SetCustText(int col, const QString& text);

    // ---- The payoff panel ------------------------------------------------------------
    void CustPayoff();
    // The payoff box shows `day`, and the quote is for it (PayoffAsOf).
    void ShowPayoffDate(const QDate& day);
    // The payoff panel of a file without accounts.
    void ShowEmptyPayoff();
    // The payoff date the payoff box last took: by its rule (Enter, the
    // calendar) or as the tab put it there (today for an account shown, the
    // last accrual of an inactive one). The quote and the transaction
    // listing's payoff line use it; a text typed since and not taken is never
    // used. Invalid before an account is shown.
    QDate PayoffAsOf;

    // ---- Save ------------------------------------------------------------------------
    // The account tabs as the user entered them, each box read through the
    // rule that checks it when it is left (an edit with the rows as read).
    session::AccountEntry AccountEntered(int action) const;
    // Saves the account and its contact (action 1 edit, 2 add) as one call of
    // the accounts controller, one write. `errNo` 0, SaveResult::Refused (the
    // box named and focused, nothing written), or the error that stopped it.
    void SaveCust(int action, int& errNo);

    // ---- Inactivation and reactivation -------------------------------------------------
    void chkAcctActive_Click();
    // Reinstates the inactive account in the account draft as of `effectiveDate` (a date
    // text FormatDateEntry accepted): its reinstatement transaction, the account
    // row and a note, in one database transaction. `error` is 0, or
    // kAlreadyActive / kDateRefused (nothing written), or the engine's number of
    // the write that failed (nothing written, message shown).
    void ReactivateAcct(const QString& effectiveDate, int& error);
    // The same for the account as it was read (`read`, its LNCUST row), as
    // the dialog pins it before its questions; an account deleted since is
    // said as deleted (`error` kAccountGone).
    void ReactivateAcct(const QString& effectiveDate, int& error, const CrvnBas::AsRead<QVariantList>& read);
    // Whether the file still holds account `acct` (true when it cannot be read).
    bool StillInFile(const QString& acct) const;
    // Edit on the account tabs of an inactive account: the questions, then ReactivateAcct.
    void ReactivateAccountDialog();
    // The six tabs' notes button.
    void cmdAcctNotes_Click(int index);

    // ---- Field handlers ----------------------------------------------------------------
    void txtCust_GotFocus(int Index);
    void txtCust_KeyPress(int Index, int& KeyAscii);
    void txtCust_LostFocus(int Index);
    void txtContact_GotFocus(int Index);
    void txtContact_KeyPress(int Index, int& KeyAscii);
    void txtContact_LostFocus(int Index);
    void optIntBas_Click(int Index);
    void optIntBas_GotFocus(int Index);
    void optIntBas_LostFocus(int Index);
    void optRtType_Click(int Index);
    void optRtType_GotFocus(int Index);
    void optRtType_LostFocus(int Index);
    void optSecured_GotFocus(int Index);
    void optSecured_LostFocus(int Index);
    void chkAcctActive_GotFocus();
    void txtCustDue_GotFocus();
    void txtCust0_GotFocus(int Index);
    void txtCopy_GotFocus();
    void txtPayoffDate_GotFocus();
    void txtPayoffDate_KeyPress(int& KeyAscii);
    void txtPayoffDate_Change();

    // ---- The escrow switch and the escrow activity window ----------------------------
    // Switched in edit or add mode, every escrow box of the tabs opens or
    // closes and the billing row's total escrow and bill amount follow; in
    // view mode the switch beeps and stays as the account has it.
    void chkEscAcct_Click();
    void chkEscAcct_GotFocus();
    void chkEscAcct_LostFocus();
    void chkEscAcct_KeyPress(int& keyAscii);
    void cmdEscroBal_Click();
    void cmdEscroBal_GotFocus();
    // The escrow switch's state when it got the focus (Esc puts it back).
    bool EscAcctKept = false;

    // ---- The ten date buttons ------------------------------------------------------------
    // Buttons 0 (the payoff date) to 4 are the account tabs' own; the other
    // tabs' buttons (5..9) join with the box each fills.
    void AddDateButton(int index, styledButton* button, QLineEdit* box);
    void cmdCalndr_Click(int index);
    void cmdCalndr_GotFocus(int index);

    // Back on the account tabs in view mode: the spread, rate and escrow boxes
    // follow the account's rate type and escrow flag.
    void ShowAccountBoxesOnSwitch(int newTab);

    // The start every lost-focus handler of the account boxes shares; true
    // when the field's rule is to run. `wizardSkips`: the New Account Wizard
    // button leaves the field unchecked; `helpSkips`: the toolbar's two help
    // buttons do too.
    bool FieldRuleRuns(QWidget* field, bool wizardSkips, bool helpSkips);
    // Refuses an entry: switches to `tab` when another is shown, runs `message`
    // (none: a silent refusal), and puts the focus back into `field`.
    void RefuseEntry(QWidget* field, int tab, const std::function<void()>& message = {});

    // The rate-type/modifier warning was shown for the account on screen.
    bool RateWarned = false;
    // The text the focused field had when it got the focus.
    QString OldFieldText;

private:
    void Layout(QWidget* info, QWidget* status, QWidget* labels);
    void ConnectAccountFieldRules();
    void ConnectAccountOptionRules();
    void ConnectPayoffQuote();
    void ConnectEscrowHandlers();
    void ConnectDateButtons();
    // Where the picker of date button `index` goes, in screen twips.
    void CalendarPlace(const QWidget* button, int index, long& top, long& left) const;
    void ConnectLifecycleHandlers();
    void PopCustFinalSteps();
    void ShowEffectiveRate();
    // The last accrual date a rate changed now starts from: the date its link
    // takes when saved (the file's, another program's accrual since the tab
    // read it included, or the date typed over it); the box's while the
    // account is not in the file. Invalid when there is none.
    QDate RateChangeAccrual() const;
    // True when that date is yesterday: interest is then current and a rate
    // change needs no warning.
    bool AccruedToYesterday() const;
    // The four rate warnings, naming that date: beeps, asks, true for Yes.
    bool ConfirmRateChange(const QString& subject) const;
    // Getting the focus on an option or check box: its help text outside view
    // mode, the account list in view mode.
    void OptionGotFocus(QWidget* control, const QString& help);
    QWidget* CustBox(int col) const;
    // The entry a field had when it got the focus, kept for Esc and told the window.
    void RememberEntry(const QString& text);

    AccountTabHost& host_;
    EntryFlags& flags_;
    CrvnBas::CustDraft cust_;
    CrvnBas::ContactDraft contact_;
    session::AccountSession& session_;
    dao::Database& db_;
    // The box each date button fills, by the button's index.
    std::array<QLineEdit*, 10> dateBoxes_{};
};

} // namespace accounts

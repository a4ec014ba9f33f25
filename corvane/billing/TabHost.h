#pragma once
// What a billing tab asks of the window it stands in: the record mode and the
// record-mode controller's calls, the other tabs of the strip, the status
// line and the focus bookkeeping of the field handlers. The frame implements
// it; a test gives the tab a host of its own.

#include <QString>
#include <array>
#include <initializer_list>

class QLabel;
class QLineEdit;
class QWidget;
class styledButton;

namespace CrvnBas {
struct ContactDraft;
}

namespace billing {

// The boxes of the other tabs that summarise the billing row: the billed
// figures (date, interest, principal, other with late fees, escrow), the
// Bills Due panel and the dues beside the account's balance.
struct SummaryBoxes
{
    std::array<QLabel*, 5> billed{};
    QLabel* billDue = nullptr;
    QLineEdit* prinDue = nullptr;
    QLineEdit* intDue = nullptr;
    QLineEdit* escrowDue = nullptr;
};

class TabHost
{
public:
    virtual ~TabHost() = default;

    // ---- The open book and the window's state ------------------------------------
    // A data file is open.
    virtual bool HasFile() const = 0;
    // The account list has a row.
    virtual bool HasAccounts() const = 0;
    // The file's statistics read again, after a write.
    virtual void ReadFileStats() = 0;
    // The window takes commands (not disabled by a run or a modal window).
    virtual bool Enabled() const = 0;
    // The record mode (CrvnBas::RecModeValue) that governs every tab.
    virtual int RecMode() const = 0;
    // The billing entries differ from what was read (`changed`), or not.
    virtual void MarkBillingChanged(bool changed) = 0;
    // The window fills its tabs: the field handlers do nothing meanwhile.
    virtual bool Populating() const = 0;
    virtual void SetPopulating(bool populating) = 0;
    // A file is being opened, or the account's rows are being loaded.
    virtual bool Opening() const = 0;
    virtual bool LoadingAccount() const = 0;
    // The window follows what other programs committed: the account shown is
    // read again, and its lists keep the rows they stand on.
    virtual bool FollowingOtherWriters() const { return false; }

    // ---- The tab strip ---------------------------------------------------------
    virtual int CurrentTab() const = 0;
    // Shows `tab` and makes it the current one.
    virtual void ShowTab(int tab) = 0;
    virtual bool TabEnabled(int tab) const = 0;
    virtual void EnableTab(int tab, bool enabled) = 0;
    // Without a file: both billing tabs closed, the first tab shown instead.
    virtual void CloseBillingTabs() = 0;
    // Each of `tabs` closed without running the strip's switch handlers;
    // when one of them was in sight, `instead` is shown.
    virtual void CloseTabsQuietly(std::initializer_list<int> tabs, int instead) = 0;
    // What the frame shows of the bills, from their count.
    virtual void ShowBillsState(long bills) = 0;
    // Edit and Add mode need every tab's boxes: the others are painted first.
    virtual void PaintAllTabs() = 0;
    // The text of the Billing Info tab's box of BILLING column `col`.
    virtual QString BillingText(int col) const = 0;
    // The Billing Info tab charges late fees (its box ticked).
    virtual bool ChargesLateFees() const = 0;
    // The current account keeps escrow (its record as the session holds it).
    virtual bool EscrowAccount() const = 0;
    // Line `line` (1..3) of the account's mailing address as its tab shows it.
    virtual QString ContactLine(int line) const = 0;
    // The account's contact row as a billing setup wrote it: the account
    // tab's draft takes it and its contact boxes show it. Or the contact row
    // read again after that write was undone.
    virtual void ShowContact(const CrvnBas::ContactDraft& written) = 0;
    virtual void RequeryContact() = 0;
    // The rows behind `tab` changed: it is painted again when next shown.
    virtual void MarkTabStale(int tab) = 0;
    // Where the other tabs summarise the billing row.
    virtual SummaryBoxes Summaries() = 0;
    // Whether the account shown has a billing row: the Edit menu's billing
    // items and, in view mode, the tab's New and Edit follow it.
    virtual void ShowBillingState(bool hasRow) = 0;
    // Edit > Billing Information > Delete turned off.
    virtual void DisableBillingDelete() = 0;
    // The billing list moved to account `acct`: the account list follows it,
    // unless a search of the billing rows keeps it (`noMatch`: the search
    // found nothing).
    virtual void FollowBillingList(const QString& acct, bool noMatch) = 0;

    // ---- The record-mode controller ---------------------------------------------
    // The New/Cancel and Edit/Save buttons of `tab`, and their clicks.
    virtual styledButton* NewButton(int tab) = 0;
    virtual styledButton* SaveButton(int tab) = 0;
    virtual void NewOrCancel(int tab) = 0;
    virtual void EditOrSave(int tab) = 0;
    // After a bill was deleted: view mode, the tabs (the bills tab only with
    // `billsLeft`), the data controls and the tab's banner and buttons.
    virtual void ReturnToView(bool billsLeft) = 0;
    // Then the account shown loaded again, with the tips, the file's
    // statistics and the menus that follow.
    virtual void ReloadAfterDelete() = 0;
    // The account shown loaded again after a write.
    virtual void ReloadAccountShown() = 0;

    // ---- Focus and the status line -------------------------------------------------
    virtual void SetStatusText(const QString& text) = 0;
    // The tool tips are on (Help > Show tips).
    virtual bool TipsShown() const = 0;
    // The help topic `context` shown.
    virtual void ShowHelp(int context) = 0;
    // The field that had the focus last, which a refused click gives it back to.
    virtual QWidget* FocusCtl() const = 0;
    virtual void SetFocusCtl(QWidget* control) = 0;
    // In view mode the account list takes the focus on the account tabs.
    virtual void FocusAccountList() = 0;
    // Enter in edit or add mode (the next field, or the tab's Save button).
    virtual bool EnterNext(QWidget* from) = 0;
    // Whether the leave check of `field` runs now (billing::LeaveCheckRuns).
    virtual bool LeaveCheckRuns(QWidget* field, std::initializer_list<const QWidget*> skipFor,
                                bool dateField) = 0;
    // A refused field keeps the focus: the lost focus it raised is not a change.
    virtual void FieldRefused() = 0;
    // The field losing the focus to a window opened by code is not checked.
    virtual void MarkFieldChanged() = 0;
    // The next lost-focus check is skipped (the focus is put back by code).
    virtual void SkipNextLostFocus() = 0;
    // The text the focused billing field had when it got the focus.
    virtual void RememberEntry(const QString& text) = 0;
};

} // namespace billing

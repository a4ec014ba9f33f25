#pragma once
// What a billing tab asks of the window it stands in: the record mode and the
// record-mode controller's calls, the other tabs of the strip, the status
// line and the focus bookkeeping of the field handlers. The frame implements
// it; a test gives the tab a host of its own.

#include <QString>
#include <initializer_list>

class QWidget;
class styledButton;

namespace billing {

class TabHost
{
public:
    virtual ~TabHost() = default;

    // ---- The open book and the window's state ------------------------------------
    // A data file is open.
    virtual bool HasFile() const = 0;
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

    // ---- The tab strip ---------------------------------------------------------
    virtual int CurrentTab() const = 0;
    // Shows `tab` and makes it the current one.
    virtual void ShowTab(int tab) = 0;
    virtual bool TabEnabled(int tab) const = 0;
    virtual void EnableTab(int tab, bool enabled) = 0;
    // Without a file: both billing tabs closed, the first tab shown instead.
    virtual void CloseBillingTabs() = 0;
    // What the frame shows of the bills, from their count.
    virtual void ShowBillsState(long bills) = 0;
    // Edit and Add mode need every tab's boxes: the others are painted first.
    virtual void PaintAllTabs() = 0;
    // The text of the Billing Info tab's box of BILLING column `col`.
    virtual QString BillingText(int col) const = 0;
    // The Billing Info tab charges late fees (its box ticked).
    virtual bool ChargesLateFees() const = 0;
    // The account as its tabs hold it keeps escrow.
    virtual bool EscrowAccount() const = 0;

    // ---- The record-mode controller ---------------------------------------------
    // The tab's New/Cancel and Edit/Save buttons, and their clicks.
    virtual styledButton* NewButton() = 0;
    virtual styledButton* SaveButton() = 0;
    virtual void NewOrCancel() = 0;
    virtual void EditOrSave() = 0;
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
    // The next lost-focus check is skipped (the focus is put back by code).
    virtual void SkipNextLostFocus() = 0;
    // The text the focused billing field had when it got the focus.
    virtual void RememberEntry(const QString& text) = 0;
};

} // namespace billing

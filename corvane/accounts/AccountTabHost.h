#pragma once
// What the account tabs ask of the window they stand in: its state while it
// fills its tabs, the tab strip, the account list, the status line and focus
// bookkeeping, the window's parts the account's state shows in, and the
// steps of the record-mode controller that follow an inactivation or a
// reactivation. The frame implements it; a test gives the tabs a host of its own.

#include "corvane/reports/ReportRun.h"

#include <QString>
#include <span>

class QWidget;
class styledButton;

namespace CrvnBas {
struct BillingDraft;
}
namespace dao {
class DataControl;
}
namespace transactions {
class AccrualHost;
}

namespace accounts {

class AccountTabHost
{
public:
    virtual ~AccountTabHost() = default;

    // ---- The window's state ---------------------------------------------------------
    // The window fills its tabs: the field handlers do nothing meanwhile.
    virtual bool Populating() const = 0;
    virtual void SetPopulating(bool populating) = 0;
    // A file is being opened.
    virtual bool Opening() const = 0;
    // The window the tabs stand in (parent of their windows, the place the
    // focus must stay in).
    virtual QWidget* Window() = 0;
    // One of the toolbar's two help buttons.
    virtual bool IsHelpButton(const QWidget* control) const = 0;

    // ---- The tab strip and the account list -------------------------------------------
    virtual int CurrentTab() const = 0;
    // Shows `tab` and makes it the current one.
    virtual void ShowTab(int tab) = 0;
    // Asks the strip to switch to `tab`, as a click on it does.
    virtual void SelectTab(int tab) = 0;
    // The tab in sight (it may differ from the current one while it switches).
    virtual int ShownTab() const = 0;
    // The account list; its current row is the account shown.
    virtual dao::DataControl& AccountList() = 0;
    virtual void FocusAccountList() = 0;

    // ---- Status line, focus and what the window shows of the account ------------------
    virtual void SetStatusText(const QString& text) = 0;
    virtual void SetFocusCtl(QWidget* control) = 0;
    // The field that last took the focus in edit or add mode, or null.
    virtual QWidget* FocusCtl() const = 0;
    // The text the focused field had when it got the focus, for the
    // record-mode controller's check for changed entries.
    virtual void RememberEntry(const QString& text) = 0;
    // The toolbar's mark of an inactive account.
    virtual void ShowInactive(bool inactive) = 0;
    // The six tabs' notes buttons.
    virtual std::span<styledButton* const> NotesButtons() = 0;
    // What the notes window hands its report to the preview through, and
    // whether its buttons show their tips.
    virtual reports::ReportWindow NotesReportWindow() = 0;
    virtual bool ToolTipsShown() const = 0;
    // The account tabs' New/Cancel and Edit/Save buttons are usable.
    virtual void EnableAccountButtons() = 0;
    // The escrow switch turned `on` or off: the other tabs' escrow boxes open
    // or close, the transaction tab shows `balance` as the escrow balance, and
    // the billing tab the billing row's total escrow and bill amount.
    virtual void ShowEscrowSwitch(bool on, const QString& balance, double totEscro, double billAmt) = 0;
    // The billing tab's draft of the account's billing row, as loaded and
    // edited: the escrow switch works from it and keeps its total escrow and
    // bill amount.
    virtual CrvnBas::BillingDraft& BillingTabDraft() = 0;

    // ---- Inactivation and reactivation ---------------------------------------------------
    // The accrual-only transaction of the account shown (its inactivation).
    virtual transactions::AccrualHost& Accruals() = 0;
    // Every tab enabled as view mode has them.
    virtual void EnableTabsForView() = 0;
    // After an inactivation: the data controls, the account tabs' banners and
    // buttons in view mode, and the menus that follow.
    virtual void ShowAccountTabsInView() = 0;
    // The account `acctNum` loaded again from the list (after a reactivation),
    // the list then taking the focus.
    virtual void ReloadAccount(const QString& acctNum) = 0;
    // The transaction list read again and its newest row shown.
    virtual void ShowNewestTransaction() = 0;
};

} // namespace accounts

#pragma once
// What the transaction tabs ask of the window they stand in: the record mode's
// controller, the tab strip, the status line and focus bookkeeping, and what a
// posting changes on the account tabs. The frame implements it; a test gives
// the tabs a host of its own.

#include <QByteArray>
#include <QString>

class QLineEdit;
class QWidget;

namespace transactions {

class TranTabHost
{
public:
    virtual ~TranTabHost() = default;

    // ---- The window's state ---------------------------------------------------------
    // The window takes commands (not disabled by a run or a modal window).
    virtual bool Enabled() const = 0;
    // The window fills its tabs: the field handlers do nothing meanwhile.
    virtual bool Populating() const = 0;
    virtual void SetPopulating(bool populating) = 0;
    // A file is being opened, or the account's rows are being loaded.
    virtual bool Opening() const = 0;
    virtual bool LoadingAccount() const = 0;
    // The rows of the account list (none: no account to post to).
    virtual long AccountRows() const = 0;
    // The account tab's rate type shows Fixed.
    virtual bool AccountShowsFixedRate() const = 0;

    // ---- The tab strip ---------------------------------------------------------------
    virtual int CurrentTab() const = 0;
    // Shows `tab` and makes it the current one.
    virtual void ShowTab(int tab) = 0;
    // Brings `tab` into sight as a click on its heading does (the strip's own
    // switch rules run and set the current tab).
    virtual void SelectTab(int tab) = 0;
    // The tab in sight.
    virtual int ShownTab() const = 0;
    virtual bool TabEnabled(int tab) const = 0;
    virtual void EnableTab(int tab, bool enabled) = 0;

    // ---- The record-mode controller ---------------------------------------------------
    // New/Cancel and Edit/Save of `tab`.
    virtual void NewOrCancel(int tab) = 0;
    virtual void EditOrSave(int tab) = 0;
    // After a link was deleted: view mode and the tabs open for it (before the
    // list moves), then the data controls, the banner, the buttons and menus
    // that follow `linksLeft`, and the closing steps of the detail tab.
    virtual void BeginViewAfterDelete() = 0;
    virtual void EndViewAfterDelete(long linksLeft) = 0;
    // The link the record-mode controller and the tabs come back to.
    virtual QByteArray& TranBookmark() = 0;
    // The account list reads its rows again at the row it was on, after a
    // write changed the row it lists; the tabs follow the session.
    virtual void RereadAccountList() = 0;
    // The account status tab's Bills Due panel, whose click offers a matured
    // loan's renewal (its Tag marks a renewal under way).
    virtual QWidget* BillsDuePanel() = 0;
    // The next click of a control set by code is not the user's: true once
    // (the flag cleared) when it is set.
    virtual bool TakeSkipEvent() = 0;
    // The transaction grid's caption, which the account's load writes.
    virtual QString GridCaption() const = 0;
    virtual void SetGridCaption(const QString& caption) = 0;

    // ---- Focus, keys and the status line -----------------------------------------------
    virtual void SetStatusText(const QString& text) = 0;
    // The field that had the focus last, which a refused click gives it back to.
    virtual QWidget* FocusCtl() const = 0;
    virtual void SetFocusCtl(QWidget* control) = 0;
    // The account list takes the focus.
    virtual void FocusAccountList() = 0;
    // Enter in edit or add mode (the next field, or the tab's Save button).
    virtual bool EnterNext(QWidget* from) = 0;
    // The window-wide "skip the next lost-focus check" flag.
    virtual bool SkipLostFocus() const = 0;
    virtual void SetSkipLostFocus(bool skip) = 0;
    // Whether the lost-focus rule of `field` runs now, as for the account tabs' fields.
    virtual bool FieldRuleRuns(QWidget* field, bool wizardSkips, bool helpSkips) = 0;
    // `control` is one of the window's date buttons, which leave a box unchecked.
    virtual bool IsDateButton(const QWidget* control) const = 0;
    // The function-key line under the tabs, shown while the description box has the focus.
    virtual void ShowFunctionKeys(bool shown) = 0;
    // The wait window of a long write.
    virtual void ShowWait(const QString& message) = 0;
    virtual void HideWait() = 0;
};

} // namespace transactions

#pragma once
// What the account list and its search row ask of the window they stand in:
// the record mode, the tab strip, the focus bookkeeping, the status line and
// the lists the other tab groups search. The frame implements it; a test
// gives the list a host of its own.

#include "corvane/accounts/SearchCriteria.h"

#include <QString>

class QWidget;

namespace dao {
class DataControl;
}

namespace accounts {

class ListHost
{
public:
    virtual ~ListHost() = default;

    // ---- The open book and the window's state ------------------------------------
    // A data file is open.
    virtual bool HasFile() const = 0;
    // The record mode (CrvnBas::RecModeValue) that governs every tab.
    virtual int RecMode() const = 0;
    // The window takes commands (not disabled by a run or a modal window).
    virtual bool Enabled() const = 0;
    // The window fills its tabs: the list's handlers do nothing meanwhile.
    virtual bool Populating() const = 0;
    // A file is being opened.
    virtual bool Opening() const = 0;

    // ---- The tab strip ---------------------------------------------------------
    // The tab the window works on, and the one in sight (they differ while
    // the strip switches).
    virtual int CurrentTab() const = 0;
    virtual int ShownTab() const = 0;
    virtual bool TabEnabled(int tab) const = 0;
    // Shows `tab` and makes it the current one.
    virtual void ShowTab(int tab) = 0;
    // The focus on the control of `tab` that takes it when the tab is chosen.
    virtual void FocusTab(int tab) = 0;
    // A control of a tab by its name, or null while no tab has it.
    virtual QWidget* TabControl(const QString& name) const = 0;
    // The rows a find on `group` searches (the transactions, the billing
    // list or the bills of the account shown); never asked for the accounts.
    virtual dao::DataControl& GroupRows(Search::Group group) = 0;

    // ---- Focus and the status line -------------------------------------------------
    virtual void SetStatusText(const QString& text) = 0;
    // The field that had the focus last, which the search row gives it back to.
    virtual QWidget* FocusCtl() const = 0;
    virtual void SetFocusCtl(QWidget* control) = 0;
};

} // namespace accounts

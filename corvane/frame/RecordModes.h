#pragma once
// The record-mode controller of the main window: New/Cancel and Edit/Save of
// every tab, the look of each mode (banners, button captions and Tags, locked
// data controls, enabled tabs), the save of each tab with its return to view
// mode, Enter's walk through a tab's fields and the Edit menu's account items.
// The buttons and banners it drives stay the window's widgets; the window
// makes one controller and hands it out as Corvane::Modes().

#include <QString>
#include <array>

class Corvane;
class QVariant;
class QWidget;

class RecordModes
{
public:
    explicit RecordModes(Corvane& window);
    RecordModes(const RecordModes&) = delete;
    RecordModes& operator=(const RecordModes&) = delete;

    // The banner of each mode (view, edit, add), shown above every tab.
    const std::array<QString, 3> ModeBanner = {QStringLiteral("V I E W   R E C O R D S"),
                                               QStringLiteral("E D I T   R E C O R D"),
                                               QStringLiteral("A D D   R E C O R D S")};
    // The field (or control) that had the focus last, where a declined Cancel
    // and a refused entry put it back, and the text that field had when it
    // got the focus: Cancel asks only when the two differ.
    QWidget* FocusCtl = nullptr;
    QString OldFieldText;

    // The tabs' New/Cancel and Edit/Save buttons, the data controls'
    // Validate events and the Edit menu's account items connected.
    void ConnectAccountHandlers();

    // New/Cancel and Edit/Save of tab `index`; both return the tab they ended
    // on (New on tab 1 works on tab 0, on tab 2 on tab 3...).
    int cmdNewCan_Click(int index);
    int cmdEditSave_Click(int index);
    // The entries of the current mode differ from the record on tab `index`:
    // a field left changed, or the focused field changed and not yet left.
    bool EntriesChanged(int index) const;
    // The account list's row was deleted by another program since it was
    // shown (the list followed the file and left it deleted).
    bool ListedAccountGone() const;
    // Enter in edit or add mode: the focus goes from `from` to the next field
    // of its tab, passing over buttons and other controls, and after the last
    // field to the tab's Save button. False (nothing done) in view mode or
    // outside the tabs.
    bool EnterNext(QWidget* from);
    void cmdEditSave_GotFocus(int index);
    void cmdNewCan_GotFocus(int index);
    // The account data controls write nothing in view mode.
    void dcCust_Validate(int& action, bool& save);
    void dcContact_Validate(int& action, bool& save);
    // Edit > Add new account, Edit selected account, and Delete selected
    // account (accounts::mnuEditCustDelete_Click over the window).
    void mnuEditCustAdd_Click();
    void mnuEditCustEdit_Click();
    void mnuEditCustDelete_Click();

    // ---- The look of the modes, as the tabs' own returns to view mode use it ----
    // Banner and the two buttons of `tab` for `mode`; after a new billing row
    // was saved, New offers billing instructions.
    void ShowModeOnTab(int tab, int mode, bool afterAddSaved = false);
    // What every transition ends with: the tab's delete and receipt buttons,
    // the notes and escrow buttons, the list's mode Tag, the tips and menus.
    void ClosingSteps(int index, bool resetTips);
    // Locks (disables) the account controls, or all five working controls; the
    // account list follows dcCust, the bills grid follows when asked.
    void SetDataControlsLocked(bool locked, bool includeAll, bool billsGrid);
    // The tabs as view mode leaves them, from the book's state: with an
    // account, tabs 0, 1, 2 and 4 open, 3 and 5 only when they have rows to
    // show; without one, as ShowAccountControls leaves them.
    void EnableTabsForView();
    // Whether the book has an account to show (an empty book has none).
    bool HasAccount() const;
    // The one rule for what the account's billing row allows: the Edit
    // menu's billing items follow `hasRow` (none without an account); in view
    // mode Billing Info's New is enabled only for an account without a
    // billing row and its Edit only for one with it. In the other modes the
    // two buttons are Save and Cancel and keep what the mode gave them.
    void ShowBillingState(bool hasRow);
    // The controls that work on an account follow HasAccount(). Without one:
    // no current account, Account Info the only open tab, and the tabs' Edit
    // buttons and their New buttons but the new account's disabled (the
    // toolbar's account buttons follow through the menu states). With one,
    // the buttons this disabled are enabled again, Billing Info's as its row
    // allows (ShowBillingState); those that follow the account's other rows
    // (the lists' Edit) are set as their tabs are painted.
    void ShowAccountControls();
    // Moves the account list to a saved position (a bookmark, or an account
    // number); the account there is loaded even when the list was on it.
    void ReturnListTo(const QVariant& position);
    // The account `acctNum` as the file holds it now (after a reactivation,
    // or a write refused beside another program): the list placed on it by
    // its number and every tab painted from its row, whatever the list did
    // meanwhile; the list then takes the focus.
    void ShowAccountAsItStands(const QString& acctNum);

private:
    bool AccountInactive() const;
    void RefuseInactive(int tab, const QString& title);
    void FocusTabList(int tab);
    int SaveRecord(int index);
    void SaveFollowUps(int index, int result, bool adding);

    Corvane& w_;
};

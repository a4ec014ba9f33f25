#pragma once
// The main window: the one window in which the user works with a data file.
// Its frame (menus, toolbar, search panel, account list, tab strip, status
// line) is built here; each subsystem defines its own members in its folder.

#include "corvane/accounts/AccountList.h"
#include "corvane/accounts/AccountTabHost.h"
#include "corvane/accounts/AccountTabs.h"
#include "corvane/billing/BillInfoTab.h"
#include "corvane/billing/BillRun.h"
#include "corvane/billing/BillsOutTab.h"
#include "corvane/frame/MainMenus.h"
#include "corvane/records/OpenBook.h"
#include "corvane/session/AccountSession.h"
#include "corvane/transactions/BillPayment.h"
#include "corvane/transactions/Renewal.h"
#include "corvane/transactions/TranTabs.h"
#include "platform/dao/Database.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>
#include <optional>

class QAbstractItemModel;
class QDate;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QTableView;
class QToolButton;
class styledButton;
class ReportsAdapter;
class BookCheck;
class BookWatch;

namespace print {
class PrinterSelection;
}

namespace session {
struct PaymentEntry;
}
namespace engine {
struct LinkSave;
}
namespace reports {
class ReportsMenu;
}

namespace dao {
class DataControl;
class GridModel;
}

namespace accounts {
class ListHost;
}

namespace transactions {
class TranTabHost;
}

namespace billing {
class TabHost;
class BillRuns;
}
class BillRunAdapter;

class Corvane : public QMainWindow,
                public accounts::EntryFlags,
                public MainMenus
{
    Q_OBJECT

public:
    // Fixed outer size of the window, in twips.
    static constexpr int kWidthTwips = 11970;
    static constexpr int kHeightTwips = 8970;
    static constexpr int kTabCount = 6;

    explicit Corvane(QWidget* parent = nullptr);
    ~Corvane() override;

    // The one main window of the process, or null before it is made.
    static Corvane* Instance();

    // ---- Toolbar panel ----------------------------------------------------------
    QFrame* pnlTbar = nullptr;
    QLabel* pnlTbarCaption = nullptr; // "File loaded: ..."
    std::array<QToolButton*, 7> btnTBar{};
    std::array<QFrame*, 3> btnTBSep{};
    QLabel* lblInactive = nullptr;
    // Report hand-over labels, never shown.
    QLabel* lblHideEscro = nullptr;
    QLabel* lblPnum = nullptr;
    QLabel* lblStyle = nullptr;

    // ---- Sort and search panel (the account list's search row stands in it) ----------
    QFrame* pnlSortSrch = nullptr;

    // ---- Account list and tabs ----------------------------------------------------
    QWidget* vseMainForm = nullptr;
    QFrame* vsListLeft = nullptr;
    QLabel* vsListLeftCaption = nullptr; // the no-file hint behind the list
    QTabWidget* vsIndexTab1 = nullptr;
    std::array<QWidget*, kTabCount> vseMain{};
    std::array<styledButton*, kTabCount> cmdNewCan{};
    std::array<styledButton*, kTabCount> cmdEditSave{};
    std::array<styledButton*, kTabCount> cmdAcctNotes{};
    std::array<QLabel*, kTabCount> lblRecMode{};
    QLabel* lblFKeys = nullptr;

    // ---- Status line ------------------------------------------------------------
    QFrame* pnlStatus = nullptr;
    QLabel* pnlStatusCaption = nullptr;
    QFrame* pnlStatRt = nullptr;
    std::array<QLabel*, 2> lblBillsPrtd{};
    std::array<QLabel*, 2> vseBillsPrtd{};

    // ---- Data controls ----------------------------------------------------------
    dao::DataControl* dcCust = nullptr;
    dao::DataControl* dcContact = nullptr;
    dao::DataControl* dcTran = nullptr;
    dao::DataControl* dcBillInfo = nullptr;
    dao::DataControl* dcBillOut = nullptr;
    dao::DataControl* dcFltRate = nullptr;
    dao::DataControl* dcDates = nullptr;
    // The printer the preview prints on; preferences select it.
    print::PrinterSelection* VSPrinter1 = nullptr;

    // ---- Main-window variables -------------------------------------------------
    int CurTab = 0;
    bool Populating = false;
    QWidget* FocusCtl = nullptr;
    std::array<QString, 3> ModeBanner{};

    // ---- Start-up and shutdown ----------------------------------------------------
    void Form_Load();
    void Form_QueryUnload(bool& cancel, int unloadMode);
    void Form_Unload(bool& cancel);
    void mnuFileExit_Click();
    // The user logs off or the system shuts down: the window closes as for
    // Windows shutting down; false when the user keeps the program running.
    bool SessionEnding();
    // Reads the preferences (or writes the defaults) and sets the menu ticks
    // and the recent-files list that follow them.
    void LoadPrefs();
    // The tip-of-the-day window, shown at start-up when DEFS "dstod" is 1;
    // the tips window registers itself here.
    static std::function<void(QWidget*)>& TipOfTheDay();

    // ---- Preferences dialog ---------------------------------------------------------
    // Edit > Preferences...: the dialog, then PrefsClosed with the
    // floating-rate option as it was before.
    void mnuEditPrefs_Click();
    // What changed preferences bring about once the dialog is gone.
    void PrefsClosed(bool floatRateWas);

    // ---- Data files -------------------------------------------------------------
    // Binds DataFileName to the window. A failure while binding the working
    // tables throws dao::Error to the calling command, except in the start-up
    // load of a file without accounts, which reports it itself.
    bool LoadDataFiles(bool progStart);
    // The full check of the open book (frame/BookWatch.h): started, waited
    // for and how it stands.
    void CheckBook();
    bool AwaitBookCheck();
    const BookCheck& OpenBookCheck() const;
    bool Chk4Records();
    // The base-rate read and the sample-file offer that the opening commands
    // run before the load. The read throws dao::Error when FRIndex cannot be read.
    void ReadBaseRate(bool emptyRateIsZero = false);
    void OfferSampleSettings(const QString& fileName);
    // Shows the window without a file: list hidden, tabs and search disabled.
    void ShowNoFile();
    void mnuFileNew_Click();
    void mnuFileOpen_Click();
    void mnuFileClose_Click();
    void LoadMRU();
    void SaveMRU();
    void mnuFileMRU_Click(int index);
    void mnuUtilFileStat_Click();
    // Opens the recent file at position 1 at start-up when AutoLoad is on;
    // false when that file is missing or unreadable.
    bool AutoLoadLastFile();

    // The text of Tools > File statistics for the open file.
    QString FileStatisticsText();
    // Closes every data control and the open database.
    void CloseDatabase();
    // Loads the book named in Book() again whole after its file was mended
    // (a repair closes every connection of the window), or closes it with
    // the reason when it still cannot be loaded.
    void ReopenAfterDBUtil();
    // The open data file, shared by the data controls.
    dao::Database& Db() { return db_; }
    // The account session of the open book.
    session::AccountSession& Session() { return session_; }
    const session::AccountSession& Session() const { return session_; }

    // ---- Compact, repair and the backup launch (CorvaneDBUtil.cpp) ----------------
    void mnuUtilDBUtilPack_Click();
    void mnuUtilDBUtilRepair_Click();
    void mnuUtilBackup_Click();

    // ---- Loaders of the tabs ------------------------------------------------------
    // The account, transaction and billing tabs fill these in their folders.
    // What the frame shows of the bills, from their count.
    void ShowBillsState(long bills);

    // ---- Tabs painted when shown (frame/TabPainting.cpp) ---------------------
    // A loaded account paints the account tabs and the tab in sight; each
    // other tab is painted from
    // the session when it is shown, once per account load. Anything that needs
    // every tab's boxes (Edit and Add mode) paints the rest first.
    void AccountLoaded();
    void PaintTab(int tab);
    void PaintAllTabs();
    // The rows behind `tab` changed: it is painted again when next shown (or
    // when Edit or Add mode paints every tab), and at once when in sight.
    void MarkTabStale(int tab);
    // The transaction list pointed at the current account.
    void BindTranList();
    long AccountLoads = 0;
    std::array<long, kTabCount> TabPaintedFor{};
    // The transaction grid's caption, which the tab shows once it is built.
    QString TranGridCaption;

    // ---- Accounts: record-mode controller, account tabs (corvane/accounts/) ----------
    // New/Cancel and Edit/Save of tab `index`; both return the tab they ended
    // on (New on tab 1 works on tab 0, on tab 2 on tab 3...).
    int cmdNewCan_Click(int index);
    int cmdEditSave_Click(int index);
    // The entries of the current mode differ from the record on tab `index`:
    // a field left changed, or the focused field changed and not yet left.
    bool EntriesChanged(int index) const;
    // Enter in edit or add mode: the focus goes from `from` to the next field
    // of its tab, passing over buttons and other controls, and after the last
    // field to the tab's Save button. False (nothing done) in view mode or
    // outside the tabs.
    bool EnterNext(QWidget* from);
    void cmdEditSave_GotFocus(int index);
    void cmdNewCan_GotFocus(int index);
    // Savers of the other tabs (action 1 edit, 2 add; result codes in
    // accounts::SaveResult); written by their subsystems.
    // The account-selected sequence and the account list's events.
    void dcCust_Reposition();
    void dcCust_Validate(int& action, bool& save);
    void dcContact_Validate(int& action, bool& save);
    void mnuEditCustAdd_Click();
    void mnuEditCustEdit_Click();

    // ---- Accounts: deletion (accounts/AccountDelete.h) -------------------------------------
    // Edit > Delete selected account: accounts::mnuEditCustDelete_Click over
    // this window (frame/TabPainting.cpp).
    void mnuEditCustDelete_Click();
    // The wizard button: runs the New Account Wizard (frame/AccountWizard.cpp).
    void cmdWizard_Click();
    // The deletion menu and the wizard button connected (frame/AccountTabAdapter.cpp).
    void ConnectLifecycleHandlers();
    // ---- Billing: due dates, the two billing tabs, clean-ups (corvane/billing/) -------
    // Both billing tabs and their host (frame/BillingTabAdapter.cpp).
    void BuildBillingTabs();
    // The account reloaded through the list's reposition ("REPOP").
    void ReloadAccountShown();
    // The "Billing Info" tab (billing/BillInfoTab.h).
    billing::BillInfoTab& BillInfo() { return *billInfo_; }
    const billing::BillInfoTab& BillInfo() const { return *billInfo_; }
    // The "Bills Outstanding" tab (billing/BillsOutTab.h), made with its host
    // (frame/BillingTabAdapter.cpp).
    billing::BillsOutTab& BillsOut() { return *billsOut_; }
    const billing::BillsOutTab& BillsOut() const { return *billsOut_; }

    // ---- Transactions -------------------------------------------------------------
    // The "Transactions List" and "Transaction Detail" tabs
    // (transactions/TranTabs.h), made with their host (frame/TranTabAdapter.cpp).
    void BuildTranTabs();
    transactions::TranTabs& TranTabs() { return *tranTabs_; }
    const transactions::TranTabs& TranTabs() const { return *tranTabs_; }

    // ---- Accounts: the account tabs (accounts/AccountTabs.h), made with their
    // host (frame/AccountTabAdapter.cpp) --------------------------------------------------
    QString OldFieldText; // the text the focused field had when it got the focus
    accounts::AccountTabs& AccountTab() { return *account_; }
    const accounts::AccountTabs& AccountTab() const { return *account_; }

    // ---- End of period, posting year and floating rates: runs of
    // corvane/transactions started through frame/RunAdapters.h -----------------------
    template <class Host>
    friend class AccountRunAdapter;
    // ---- Bill runs, late fees and billing clean-ups (billing/BillRuns.h, frame/BillRunAdapter.cpp) ----
    // The runs of the Print bills menu, of Edit > Calculate/assess Late Fees
    // and of Tools > Delete Billing records over the open book; the menus
    // are connected to them.
    billing::BillRuns& BillRuns();

private:
    friend class BillRunAdapter;
    friend class AccountTabAdapter;
    std::unique_ptr<BillRunAdapter> billRuns_;

public:
    // ---- The account list with its search row (accounts/AccountList.h), made with
    // its host (frame/AccountListAdapter.cpp) ----
    accounts::AccountList& List() { return *list_; }
    const accounts::AccountList& List() const { return *list_; }

    // ---- Frame (menus, keys, tabs) -------------------------------------------------
    void ResetToolTips();
    void mnuFileWinposMain_Click();
    void mnuFileWinposPPrvu_Click();
    void mnuHelpTips_Click();
    void btnTBar_Click(int index);
    void Form_KeyDown(int& keyCode, int& shift);
    // Shows the next enabled tab (step 1) or the previous one (-1), round the strip.
    void StepTab(int step);
    void vsIndexTab1_BeforeSwitch(int newTab, bool& cancel);
    void vsIndexTab1_Switch(int newTab);
    void Form_Resize();
    void Form_LostFocus();
    // A control of a tab by its name (and element of its control array), or
    // null while that tab does not have it.
    QWidget* TabControl(const QString& name, int index = -1) const;
    // The F1 help topic for the shown tab and record mode.
    int HelpContextForState() const;
    // Shows a help topic by context number (F1, toolbar help button).
    void ShowHelpContext(int context);

    // The status line text and the program's banner line.
    void SetStatusText(const QString& text);
    QString StatusText() const;
    static QString BannerLine();

    // Unload reasons told apart by the close question.
    static constexpr int vbFormControlMenu = 0;
    static constexpr int vbAppWindows = 2;

    // The Reports menu and its producers (reports/ReportsMenu.h); the end of
    // period, the bill run and the end of year run their reports through it.
    reports::ReportsMenu& Reports();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildToolbar(QWidget* parent);
    void BuildSortSearch(QWidget* parent);
    void BuildAccountList();
    void BuildMainArea(QWidget* parent);
    void BuildStatusLine(QWidget* parent);
    void BuildDataControls();
    void BuildAccountTabs();
    void ConnectAccountHandlers();
    void ShowModeOnTab(int tab, int mode, bool afterAddSaved = false);
    void ClosingSteps(int index, bool resetTips);
    void SetDataControlsLocked(bool locked, bool includeAll, bool billsGrid);
    void EnableTabsForView();
    bool AccountInactive() const;
    void RefuseInactive(int tab, const QString& title);
    void FocusTabList(int tab);
    int SaveRecord(int index);
    void SaveFollowUps(int index, int result, bool adding);
    // Moves the account list to a saved position (a bookmark, or an account
    // number); true when the account shown was loaded again.
    void ReturnListTo(const QVariant& position);
    void RebindTranList();
    void ConnectFrameHandlers();
    void ConnectHelpMenu();
    void ReadWindowPosition();
    void OfferTipOfTheDay();
    void ShowEmptyFile();
    void ClearTabs();
    // No base rate: BaseRate -99 and an empty text.
    void ClearBaseRate();
    // Lets the open file go before another is opened: it goes to the head of
    // the recent files and every control and the database are closed.
    void ReleaseOpenFile();
    // A load that failed leaves no file, no account and the no-file window.
    void AbandonLoad();
    // The base-rate read and the sample-file offer of the opening commands.
    void ReadBaseRateAndOffer(const QString& fileName, bool emptyRateIsZero);
    // Loads DataFileName into the window; on failure the window shows no file.
    // Populating is set while it runs.
    bool LoadIntoWindow(bool progStart = false);
    // An opening command failed with `e`: the message (`title`, the error's
    // description and number), no file open, `toolbar` in the toolbar panel.
    // A damaged file is offered the repair instead, and reopened once mended.
    void ReportFailedOpen(const dao::Error& e, const QString& title, const QString& toolbar);
    void RebindListing();
    QString ChooseDataFile(bool forNew);
    void ShowWait(const QString& message);
    void HideWait();
    // Compact and repair (CorvaneDBUtil.cpp): the menu connections, one run,
    // the close hand-shake for the open file and the reopening after it.
    void ConnectDBUtilHandlers();
    void RunDBUtil(bool compact);
    bool CloseForDBUtil(const QString& path);

    dao::Database db_;
    std::unique_ptr<BookWatch> bookWatch_;
    void SaveWindowPosition();

    // The control a key event is on its way to while Form_KeyDown runs.
    QWidget* keyTarget_ = nullptr;
    bool unloading_ = false;
    // A key handed on to another control is not the window's to see again.
    bool forwardingKey_ = false;
    // The tips last set for the whole window (none yet), and the buttons that
    // take their tip from their Tag, found by name when they were set.
    std::optional<bool> tipsShown_;
    std::vector<QPointer<QWidget>> tagTipped_;
    std::vector<QPointer<QWidget>> tagTippedAfterBar_;
    bool unloaded_ = false;
    // The open book: handed to the record writers while this window exists.
    CrvnBas::OpenBook book_;
    // The account the window works on, beside the book; it follows the
    // book's posting year.
    session::AccountSession session_{book_.CurrPostYr};
    int closeReason_ = vbFormControlMenu;
    // The billing tabs and what they ask of this window; all live as long as
    // the window's widgets do.
    billing::BillsOutTab* billsOut_ = nullptr;
    billing::BillInfoTab* billInfo_ = nullptr;
    billing::TabHost* billingHost_ = nullptr;
    // The transaction tabs and what they ask of this window.
    friend class TranTabAdapter;
    transactions::TranTabs* tranTabs_ = nullptr;
    transactions::TranTabHost* tranHost_ = nullptr;
    std::unique_ptr<ReportsAdapter> reports_;
    // The account list and what it asks of this window (frame/AccountListAdapter.cpp).
    accounts::AccountList* list_ = nullptr;
    accounts::ListHost* listHost_ = nullptr;
    // The account tabs and what they ask of this window; made with the window,
    // their controls when its tabs are built.
    std::unique_ptr<accounts::AccountTabHost> MakeAccountTabHost();
    std::unique_ptr<accounts::AccountTabHost> accountHost_ = MakeAccountTabHost();
    std::unique_ptr<accounts::AccountTabs> account_ =
        std::make_unique<accounts::AccountTabs>(*accountHost_, *this, session_, db_);
};

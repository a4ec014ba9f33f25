#pragma once
// The main window: the one window in which the user works with a data file.
// It builds the frame (menus, toolbar, search panel, tab strip, status line)
// and owns the book, the session, the tabs and its parts, which it hands out.

#include "corvane/accounts/AccountList.h"
#include "corvane/accounts/AccountTabHost.h"
#include "corvane/accounts/AccountTabs.h"
#include "corvane/billing/BillInfoTab.h"
#include "corvane/billing/BillsOutTab.h"
#include "corvane/frame/MainMenus.h"
#include "corvane/frame/RecordModes.h"
#include "corvane/records/OpenBook.h"
#include "corvane/session/AccountSession.h"
#include "corvane/transactions/TranTabs.h"
#include "platform/dao/Database.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QTabWidget;
class QToolButton;
class styledButton;
class BillRunAdapter;
class BookCheck;
class BookWatch;
class DataFiles;
class ReportsAdapter;
class TabPainter;
namespace print {
class PrinterSelection;
}
namespace reports {
class ReportsMenu;
}
namespace dao {
class DataControl;
}
namespace accounts {
class ListHost;
}
namespace transactions {
class TranTabHost;
}
namespace billing {
class BillRuns;
class TabHost;
}

class Corvane : public QMainWindow,
                public accounts::EntryFlags,
                public MainMenus
{
    Q_OBJECT

public:
    static constexpr int kWidthTwips = 11970, kHeightTwips = 8970; // the fixed outer size, in twips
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

    // ---- Search panel (the account list's search row stands in it), list and tabs ----
    QFrame* pnlSortSrch = nullptr;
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

    // ---- The book and the parts of the window ------------------------------------------
    // The open data file, shared by the data controls, and the account session
    // the window owns beside the book.
    dao::Database& Db() { return db_; }
    session::AccountSession& Session() { return session_; }
    const session::AccountSession& Session() const { return session_; }
    // The full check of the open book (frame/BookWatch.h): started, waited for
    // and how it stands.
    void CheckBook();
    bool AwaitBookCheck();
    const BookCheck& OpenBookCheck() const;
    // The commands on the book's file and the load (frame/DataFiles.h).
    DataFiles& Files() { return *files_; }
    // New/Cancel and Edit/Save of every tab, the saves and the Edit menu's
    // account items (frame/RecordModes.h).
    RecordModes& Modes() { return modes_; }
    // The tabs painted from the session when shown (frame/TabPainter.h).
    TabPainter& Painter() { return *painter_; }
    // The tabs, each over its host (frame/*Adapter.cpp): the account list with
    // its search row, the Account Info and Status tabs, the Transactions List
    // and Detail tabs, the "Billing Info" and "Bills Outstanding" tabs.
    accounts::AccountList& List() { return *list_; }
    const accounts::AccountList& List() const { return *list_; }
    accounts::AccountTabs& AccountTab() { return *account_; }
    const accounts::AccountTabs& AccountTab() const { return *account_; }
    transactions::TranTabs& TranTabs() { return *tranTabs_; }
    const transactions::TranTabs& TranTabs() const { return *tranTabs_; }
    billing::BillInfoTab& BillInfo() { return *billInfo_; }
    const billing::BillInfoTab& BillInfo() const { return *billInfo_; }
    billing::BillsOutTab& BillsOut() { return *billsOut_; }
    const billing::BillsOutTab& BillsOut() const { return *billsOut_; }
    // The runs of the Print bills menu, of Edit > Calculate/assess Late Fees and
    // of Tools > Delete Billing records (billing/BillRuns.h).
    billing::BillRuns& BillRuns();
    // The Reports menu and its producers (reports/ReportsMenu.h); the end of
    // period, the bill run and the end of year run their reports through it.
    reports::ReportsMenu& Reports();

    // The account-selected sequence (the account list's Reposition); the list
    // read again at its row; the account reloaded through it ("REPOP").
    void dcCust_Reposition();
    bool RereadAccountList();
    void ReloadAccountShown();
    // Another program committed (the account list's rows were read anew):
    // once nothing is worked on, the window shows the account the list stands
    // on as the file holds it, on every tab. Nothing moves but what must:
    // when the account shown is gone, the list stands on the account now at
    // its place (the last one past the end). A follow moves no focus, no
    // box's selection, enters no mode. Until then (a record in edit or add
    // mode, a question, a run) it waits: the record modes ask again when
    // they return to view mode, and a timer while the window is busy.
    void FollowOtherWriters();
    bool FollowingOtherWriters() const { return following_; }
    // The wizard button: runs the New Account Wizard (frame/AccountWizard.cpp).
    void cmdWizard_Click();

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
    void BuildTranTabs();
    void BuildBillingTabs();
    void ConnectAccountHandlers();
    void RebindTranList();
    void ConnectFrameHandlers();
    void ConnectHelpMenu();
    void SetWhatsThisTexts();
    void ReadWindowPosition();
    void OfferTipOfTheDay();
    void ShowWait(const QString& message);
    void HideWait();

    dao::Database db_;
    // The record modes; frame code over the window, they reach its private
    // returns to an empty file and to the transaction list.
    friend class RecordModes;
    RecordModes modes_{*this};
    std::unique_ptr<BookWatch> bookWatch_;
    // The file commands, made once the menus and tabs exist; they use the
    // window's wait box.
    friend class DataFiles;
    std::unique_ptr<DataFiles> files_;
    void SaveWindowPosition();

    // Other programs committed since the window last showed the account as
    // the file holds it; set while the window itself follows them.
    bool followPending_ = false;
    bool followRetry_ = false;
    bool following_ = false;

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
    friend class TabPainter;
    std::unique_ptr<TabPainter> painter_;
    int closeReason_ = vbFormControlMenu;
    // The billing tabs and what they ask of this window; all live as long as
    // the window's widgets do.
    billing::BillsOutTab* billsOut_ = nullptr;
    billing::BillInfoTab* billInfo_ = nullptr;
    billing::TabHost* billingHost_ = nullptr;
    // The transaction tabs and what they ask of this window.
    friend class TranTabAdapter;
    friend class AccountTabAdapter;
    template <class Host>
    friend class AccountRunAdapter;
    friend class BillRunAdapter;
    std::unique_ptr<BillRunAdapter> billRuns_;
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

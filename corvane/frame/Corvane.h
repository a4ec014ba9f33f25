#pragma once
// The main window: the one window in which the user works with a data file.
// Its frame (menus, toolbar, search panel, account list, tab strip, status
// line) is built here; each subsystem defines its own members in its folder.

#include "corvane/accounts/AccountTabs.h"
#include "corvane/accounts/SearchState.h"
#include "corvane/billing/BillRun.h"
#include "corvane/billing/BillingTabs.h"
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

namespace billing {
class TabHost;
class BillRuns;
}
class BillRunAdapter;

class Corvane : public QMainWindow,
                public accounts::AccountTabControls,
                public transactions::TranTabControls,
                public billing::BillingTabControls,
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

    // ---- Sort and search panel --------------------------------------------------
    QFrame* pnlSortSrch = nullptr;
    QComboBox* cboSort = nullptr;
    std::array<QComboBox*, 3> cboSrch{};
    QLineEdit* txtSrch = nullptr;
    std::array<styledButton*, 3> cmdSrch{};
    std::array<QLabel*, 3> lblSortSrch{};

    // ---- Account list and tabs ----------------------------------------------------
    QWidget* vseMainForm = nullptr;
    QFrame* vsListLeft = nullptr;
    QLabel* vsListLeftCaption = nullptr; // the no-file hint behind the list
    QTableView* dbgListing = nullptr;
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
    // The grid model of the account list over dcCust.
    dao::GridModel* dbgListingModel = nullptr;
    // The printer the preview prints on; preferences select it.
    print::PrinterSelection* VSPrinter1 = nullptr;

    // ---- Main-window variables -------------------------------------------------
    int CurTab = 0;
    bool Populating = false;
    QWidget* FocusCtl = nullptr;
    bool FindNextOn = false;
    int ListGridRow = 0;
    std::array<QString, 3> ModeBanner{};
    // The bills Bill Post chose for the transaction entered (their ids, in
    // the order of the account's bills); none: oldest first.
    std::vector<long long> ChosenBills;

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
    void PopCust(int mode);
    void PopSrchVals(int mode);
    void PopTran(int mode);
    void PopBillInfo(int mode);
    void Check4Bills(int mode, const QString& acctNum, bool force);
    // The first half of Check4Bills: the billing row found and shown on its
    // tab (the bills tab's ShowBillsOut is the other).
    void ShowBillingRow();
    // The billing list, bound to the book the first time it is needed (the
    // open does not read it); every use of dcBillInfo's rows goes through it.
    dao::DataControl& BillingList();
    // The billing list read again after a write, when it is bound at all.
    void RefreshBillingList();
    // What the frame shows of the bills, from their count.
    void ShowBillsState(long bills);
    // The billing tab's working copy from the session's billing row, with the
    // summaries the other tabs show of it; the tab's boxes follow when shown.
    void ShowBillingOfSession();

    // ---- Tabs painted when shown (accounts/AccountSelected.cpp) ---------------------
    // A loaded account paints the account tabs and the tab in sight; each
    // other tab is painted from
    // the session when it is shown, once per account load. Anything that needs
    // every tab's boxes (Edit and Add mode) paints the rest first.
    void AccountLoaded();
    void PaintTab(int tab);
    // The account's number and name copied into the heading of `tab`.
    void ShowAccountCopies(int tab);
    void PaintAllTabs();
    // The rows behind `tab` changed: it is painted again when next shown (or
    // when Edit or Add mode paints every tab), and at once when in sight.
    void MarkTabStale(int tab);
    // The transaction list pointed at the current account.
    void BindTranList();
    long AccountLoads = 0;
    std::array<long, kTabCount> TabPaintedFor{};
    // Texts the tabs show once they are built: the transaction grid's caption
    // and the payoff panel of an empty file.
    QString TranGridCaption;
    // The payoff date the payoff box last took: by its rule (Enter, the
    // calendar) or as the window put it there (today for an account shown,
    // the last accrual of an inactive one). The quote and the transaction
    // listing's payoff line use it; a text typed since and not taken is never
    // used. Invalid before an account is shown.
    QDate PayoffAsOf;
    QString PayoffDateText;
    QString PayoffText;
    QString PerDiemText;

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
    // A field that passes the focus on: to the next field as Enter moves it,
    // in view mode as Tab does.
    void FocusNextField(QWidget* from);
    void cmdEditSave_GotFocus(int index);
    void cmdNewCan_GotFocus(int index);
    // Loads (1), blanks (0) or restores (2) the account tabs.
    void SaveCust(int action, int& errNo);
    // The account tabs' boxes into CustRec's and ContactRec's working rows,
    // as the account's Save reads them.
    void GatherCust(int action);
    // Savers of the other tabs (action 1 edit, 2 add; result codes in
    // accounts::SaveResult); written by their subsystems.
    void SaveTran(int action, int& result);
    void SaveBInf(int action, int& result);
    // The account-selected sequence and the account list's events.
    void dcCust_Reposition();
    void dcCust_Validate(int& action, bool& save);
    void dcContact_Validate(int& action, bool& save);
    void mnuEditCustAdd_Click();
    void mnuEditCustEdit_Click();
    void dbgListing_Click();
    void dbgListing_HeadClick(int colIndex);
    void dbgListing_RowColChange();
    void dbgListing_GotFocus();
    // The text of account box `col` (the comment box included).
    QString CustText(int col) const;
    void SetCustText(int col, const QString& text);

    // ---- Accounts: inactivation, reactivation, deletion (accounts/Inactivation.cpp,
    // accounts/AccountDelete.cpp) --------------------------------------------------------
    void chkAcctActive_Click();
    // Reinstates the inactive account in CustRec as of `effectiveDate` (a date
    // text FormatDateEntry accepted): its reinstatement transaction, the account
    // row and a note, in one database transaction. `error` is 0, or
    // accounts::kAlreadyActive / kDateRefused (nothing written), or the engine's
    // number of the write that failed (nothing written, message shown).
    void ReactivateAcct(const QString& effectiveDate, int& error);
    // Edit on the account tabs of an inactive account: the questions, then ReactivateAcct.
    void ReactivateAccountDialog();
    void mnuEditCustDelete_Click();
    // The wizard button: runs the New Account Wizard (accounts/AccountWizard.cpp).
    void cmdWizard_Click();
    void ConnectLifecycleHandlers();
    // Sets chkAcctActive without raising its Click, lblInactive following it.
    void SetActiveBox(bool ticked);
    // ---- Billing: due dates, the two billing tabs, clean-ups (corvane/billing/) -------
    void BuildBillingTabs();
    void BuildBillsOutTab();
    void PopDueDates(int mode);
    void ComputeDueDt(const QString& mode);
    void AdjustDueDt(int day);
    void dcBillInfo_Reposition();
    void txtBInfo_GotFocus(int index);
    void txtBInfo_KeyPress(int index, int& keyAscii);
    void txtBInfo_LostFocus(int index);
    void cboFreq_GotFocus();
    void cboFreq_Click();
    void cboFreq_LostFocus();
    void cboDueDt_GotFocus();
    void cboDueDt_LostFocus();
    void chkIntOnly_LostFocus();
    void chkInclInt_LostFocus();
    void chkChgLtFees_Click();
    void chkChgLtFees_LostFocus();
    void cmdCalcPymt_Click();
    void mnuEditBillAdd_Click();
    void mnuEditBillEdit_Click();
    void mnuEditBillDelete_Click();
    void cmdDelBInfo_Click();
    // The Billing Info tab's wizard button (billing/BillingWizardButton.cpp).
    void cmdWizardB_Click();
    // The billing summaries of the other tabs from what the billing tab shows.
    void ShowBillingSummaries();
    // The Bills Due panel for `caption` start and the total due.
    void ShowBillsDuePanel(const QString& lead);
    // The account reloaded through the list's reposition ("REPOP").
    void ReloadAccountShown();
    // The "Bills Outstanding" tab (billing/BillsOutTab.h), made with its host
    // (frame/BillingTabAdapter.cpp).
    billing::BillsOutTab& BillsOut() { return *billsOut_; }
    const billing::BillsOutTab& BillsOut() const { return *billsOut_; }

    // ---- Transactions -------------------------------------------------------------
    // The transaction tabs (corvane/transactions/Tran*.cpp, DateButtons.cpp, SaveTran.cpp).
    void BuildTranTabs();
    void dcTran_Reposition();
    void dcTran_Validate(int& action, bool& save);
    void dbgTran_GotFocus();
    void dbgTran_DblClick();
    void dbgTran_HeadClick(int colIndex);
    void cmd2TranDetail_Click();
    void cmdDelTran_GotFocus();
    void mnuEditTranAdd_Click();
    void mnuEditTranEdit_Click();
    void mnuEditTranDelete_Click();
    void cmdDelTran_Click();
    void txtTran_GotFocus(int index);
    void txtTran_KeyPress(int index, int& keyAscii);
    void txtTran_KeyDown(int index, int& keyCode, int shift);
    void txtTran_LostFocus(int index);
    // The rule of detail box `index` on its text, as leaving it for `next`
    // runs it: the text shown as the box takes it and its value in TranRec.
    // False (a beep, the focus back in the box) when the box refuses it.
    bool TakeTranField(int index, QWidget* next);
    void CalcAccr();
    void cmdCalndr_Click(int index);
    void cmdCalndr_GotFocus(int index);
    // Posts the link TranRec holds (a new one, or the shown one rewritten)
    // with the bills it pays through the write service, asking Retry or
    // Cancel after a failed write; result 0, -1, -2 or -3 when the account,
    // billing or bill write was cancelled, or the error that stopped it. The
    // tabs show what was written; after a failure nothing was.
    // The entry the user's boxes accepted, for the transactions controller.
    session::PaymentEntry TranEntry() const;
    void Cal(int action, engine::LinkSave request, const session::PaymentEntry& entry, int& result);
    // Rewrites the later links of the chain from the current one through the
    // write service (newSpread -99 for none); error 0, -1 (a write cancelled)
    // or an error number.
    void RecalcTrans(double newSpread, int& error);
    // The shown account's links in posting order, and the shown link's place
    // among them in `current`; the list stays on that link. Throws dao::Error.
    std::vector<QVariantList> ReadTranChain(int& current);
    // The transaction tab after a deletion: view mode on the successor (or
    // the last link, or no link), the captions, buttons and menus.
    void FinishTranDelete(bool successor);
    // The account tabs and their copies show the CustRec working copy, now saved.
    void ShowPostedAccount();
    // Fills the detail tab's status box, total and labels from the buffers.
    void ShowTranCommon(int action);
    // Back on the account tabs in view mode: the spread, rate and escrow boxes
    // follow the account's rate type and escrow flag.
    void ShowAccountBoxesOnSwitch(int newTab);

    // ---- Paying bills with a transaction (transactions/BillPosting.cpp, AutoPost.cpp) ------
    // The bill half of Cal for a new transaction, asked before anything is
    // written: how `request` pays the bills (the transactions controller's
    // plan; the write repeats it on the rows it reads) and `note`, what to
    // say once the posting stands. False when the bills cannot be read (said;
    // result -3).
    bool PostToBills(engine::LinkSave& request, const session::PaymentEntry& entry, QString& note, int& result);
    void cmdBT_Click();
    void cmdBT_GotFocus();
    // Bill Post's and Autopost's payment into the detail tab's amount boxes
    // and the working copy, by part (interest, principal, late fee, other,
    // escrow).
    void FillPayment(const std::array<CrvnBas::Cents, transactions::PartCount>& amounts);
    // Autopost and the payment receipt (transactions/AutoPost.cpp).
    void cmdPost_Click();
    void cmdPost_GotFocus();
    void cmdPrtRecpt_Click();
    void cmdPrtRecpt_GotFocus();
    void ConnectBillPaymentHandlers();
    // The renewal of the account shown (transactions/Renewal.cpp): the renewal
    // posting, the bills it pays, the billing row's new maturity and terms, the
    // old maturity's bill deleted and the dues re-summed, as one write of the
    // engine. False when nothing of it was saved (the user was told).
    bool RenewLoan(const session::RenewalEntry& entry);
    // The click on the Bills Due panel of a matured loan: the offer, the
    // renewal window and, on Okay, the renewal.
    void txtvseCBillDue_Click();

    // ---- Accounts: field rules of the account tabs, the payoff quote (accounts/AccountField*, PayoffQuote) ----
    QString OldFieldText; // the text the focused field had when it got the focus
    QLabel* pnlPayoff = nullptr; // the payoff panel's caption: the payoff amount
    void ConnectAccountFieldRules();
    void ConnectAccountOptionRules();
    void ConnectPayoffQuote();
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
    void CustPayoff();
    void txtPayoffDate_GotFocus();
    void txtPayoffDate_KeyPress(int& KeyAscii);
    void txtPayoffDate_Change();
    // The payoff box shows `day`, and the quote is for it (PayoffAsOf).
    void ShowPayoffDate(const QDate& day);
    // The payoff panel of a file without accounts (PayoffDateText, PayoffText, PerDiemText).
    void ShowEmptyPayoff();

    // ---- A transaction's fixed/floating switch, the escrow switch and window
    // (transactions/FloatRate.cpp, Escrow.cpp) ----------------------------------------------
    void ConnectRateAndEscrowHandlers();
    void chkNoFloat_Click();
    void chkNoFloat_GotFocus();
    void chkNoFloat_LostFocus();
    void chkNoFloat_KeyPress(int& keyAscii);
    void txtFloatRt_GotFocus();
    void txtFloatRt_LostFocus();
    void txtFloatRt_KeyPress(int& keyAscii);
    // The rate box locked and tagged for a floating rate, or open for a fixed one.
    void ShowRateField(bool floating);
    // The start the rate panel's lost-focus checks share; true when the check runs.
    bool RateLeaveCheckRuns(QWidget* field);
    // Sets a check box back from its own Click handler (once the click is done).
    void PutBoxBack(QCheckBox* box, Qt::CheckState state);
    void chkEscAcct_Click();
    void chkEscAcct_GotFocus();
    void chkEscAcct_LostFocus();
    void chkEscAcct_KeyPress(int& keyAscii);
    void cmdEscroBal_Click();
    void cmdEscroBal_GotFocus();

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
    std::unique_ptr<BillRunAdapter> billRuns_;

public:
    // ---- Account search, list order and notes (accounts/Search*, Notes*) -------------
    void ConnectSearchPanel();
    void cboSort_Click();
    void cboSrch_Click(int index);
    void txtSrch_Change();
    void txtSrch_KeyPress(int& keyAscii);
    void cmdSrch_Click(int index);
    void cmdSrch_KeyPress(int index, int& keyAscii);
    bool SearchRecs(int which);
    void cmdAcctNotes_Click(int index);
    SearchState Srch;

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
    void BuildMainArea(QWidget* parent);
    void BuildStatusLine(QWidget* parent);
    void BuildDataControls();
    void BuildAccountTabs();
    void ConnectAccountHandlers();
    void PopCustFinalSteps();
    void ShowEffectiveRate();
    void ShowCustColumns();
    void ShowModeOnTab(int tab, int mode, bool afterAddSaved = false);
    void ClosingSteps(int index, bool resetTips);
    void SetDataControlsLocked(bool locked, bool includeAll, bool billsGrid);
    void EnableTabsForView();
    bool AccountInactive() const;
    void RefuseInactive(int tab, const QString& title);
    void FocusTabList(int tab);
    int SaveRecord(int index);
    void SaveFollowUps(int index, int result, bool adding);
    // The billing wizard's hand-over saved with its new billing record
    // (billing/BillingWizardButton.cpp, accounts/SaveDispatch.cpp).
    void SaveBInfWithWizard(int& result);
    int WizardFollowUps(const std::vector<CrvnBas::Bill>& bills, bool contact, QString& failure);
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
    // The bills tab and what it asks of this window; both live as long as the
    // window's widgets do.
    billing::BillsOutTab* billsOut_ = nullptr;
    billing::TabHost* billingHost_ = nullptr;
    std::unique_ptr<ReportsAdapter> reports_;
};

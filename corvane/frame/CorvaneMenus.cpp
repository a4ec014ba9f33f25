// The menu tree of the main window and the one place that enables menus,
// toolbar buttons and the search panel.
#include "corvane/app/AppState.h"
#include "corvane/frame/Corvane.h"
#include "corvane/records/OpenBook.h"
#include "corvane/settings/Inifiles.h"
#include "corvane/settings/Prefs.h"
#include "corvane/frame/CrvnBas.h"

#include "controls/button/styledButton.h"
#include "platform/dao/DataControl.h"
#include "platform/forms/Forms.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

// The menu owns the action it creates. The caption is display text with its & access key; the
// object name is what identifies the item.
QAction* Item(QMenu* menu, const QString& name, const QString& caption)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    return a;
}

// The menu and the action that opens it get the same name, so a search by name finds either one,
// depending on the type asked for.
QMenu* Sub(QMenu* menu, const QString& name, const QString& caption)
{
    QMenu* m = menu->addMenu(caption);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    return m;
}

QMenu* Top(QMenuBar* bar, const QString& name, const QString& caption)
{
    QMenu* m = bar->addMenu(caption);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    return m;
}

void Separator(QMenu* menu, const QString& name)
{
    menu->addSeparator()->setObjectName(name);
}

// The four report orders shared by several report menus.
std::array<QAction*, 4> OrderItems(QMenu* menu, const QString& prefix)
{
    // The elements of a braced list are evaluated from left to right, so the items enter the menu
    // in the order of the array. The prefix completes the names: "mnuReptTrl" gives
    // mnuReptTrlCust, mnuReptTrlNum, mnuReptTrlBr and mnuReptTrlOff. Callers unpack by position,
    // so a changed order here would attach the wrong captions to their members.
    return {Item(menu, prefix + u"Cust"_s, u"by account n&ame"_s), Item(menu, prefix + u"Num"_s, u"by account n&umber"_s),
            Item(menu, prefix + u"Br"_s, u"by servicing &branch"_s),
            Item(menu, prefix + u"Off"_s, u"by servicing &officer"_s)};
}

// A menu keeps the state it was given here: a run that disables the main
// window and enables it again re-enables every menu widget, and a menu
// widget that comes back on turns its action back on; an action given
// "off" here turns itself off again.
void Enable(QMenu* m, bool on)
{
    QAction* a = m->menuAction();
    // Stored before setEnabled below, because the handler reads it while the action is switching.
    // If an "off" from the last call were still stored, turning the menu on would at once be
    // undone.
    a->setProperty("menuOn", on);
    // SetMenus comes through here again and again for the same menus; the mark keeps it to one
    // connection for each action.
    if (!a->property("menuKept").toBool()) {
        a->setProperty("menuKept", true);
        // Say mnuEOP was given "off" and the window is disabled and enabled again: the action
        // reports enabled, menuOn is false, and it goes off again. That second change arrives here
        // with enabled false and does nothing, so the handler does not loop. With the action as
        // context, the connection ends when the action is destroyed.
        QObject::connect(a, &QAction::enabledChanged, a, [a](bool enabled) {
            if (enabled && !a->property("menuOn").toBool())
                a->setEnabled(false);
        });
    }
    a->setEnabled(on);
}

} // namespace

// Creates the tree and fills the members that ConnectHelpMenu and SetMenus use, so it has to run
// before both. Items appear in the order of these calls. Apart from the hidden recent files
// everything starts out enabled; SetMenus then sets what the state of the program allows.
void MainMenus::BuildMenus(QMenuBar* bar)
{

    mnuFile = Top(bar, u"mnuFile"_s, u"&File"_s);
    mnuFileNew = Item(mnuFile, u"mnuFileNew"_s, u"&New file..."_s);
    mnuFileNew->setShortcut(QKeySequence(u"Ctrl+N"_s));
    mnuFileOpen = Item(mnuFile, u"mnuFileOpen"_s, u"&Open file..."_s);
    mnuFileOpen->setShortcut(QKeySequence(u"Ctrl+O"_s));
    mnuFileClose = Item(mnuFile, u"mnuFileClose"_s, u"&Close file"_s);
    Separator(mnuFile, u"mnuFileSep1"_s);
    mnuFileWinpos = Sub(mnuFile, u"mnuFileWinpos"_s, u"Remember &window position/size"_s);
    mnuFileWinposMain = Item(mnuFileWinpos, u"mnuFileWinposMain"_s, u"Main window position"_s);
    mnuFileWinposMain->setCheckable(true);
    mnuFileWinposPPrvu = Item(mnuFileWinpos, u"mnuFileWinposPPrvu"_s, u"Print Preview window position/size"_s);
    mnuFileWinposPPrvu->setCheckable(true);
    Separator(mnuFile, u"mnuFileSep2"_s);
    // Element 0 and 5 are separators around the four recent files; all stay
    // hidden until the list is filled.
    for (int i = 0; i < 6; ++i) {
        // Element 0 directly follows mnuFileSep2. QMenu by default draws neighbouring separators
        // as one, so no double line appears once the list is shown.
        QAction* a = (i == 0 || i == 5) ? mnuFile->addSeparator() : mnuFile->addAction(QString());
        a->setObjectName(u"mnuFileMRU%1"_s.arg(i));
        a->setVisible(false);
        mnuFileMRU[i] = a;
    }
    mnuFileExit = Item(mnuFile, u"mnuFileExit"_s, u"E&xit"_s);

    mnuEdit = Top(bar, u"mnuEdit"_s, u"&Edit"_s);
    // Each of the four record menus has its own add, edit and delete items. SetMenus switches the
    // other three as a whole, but sets edit and delete one by one here, so that a first account
    // can be added to an empty file.
    mnuEditCust = Sub(mnuEdit, u"mnuEditCust"_s, u"&Account records"_s);
    mnuEditCustAdd = Item(mnuEditCust, u"mnuEditCustAdd"_s, u"&Add new account"_s);
    mnuEditCustEdit = Item(mnuEditCust, u"mnuEditCustEdit"_s, u"&Edit selected account"_s);
    mnuEditCustDelete = Item(mnuEditCust, u"mnuEditCustDelete"_s, u"&Delete selected account"_s);
    mnuEditTran = Sub(mnuEdit, u"mnuEditTran"_s, u"&Transaction records"_s);
    mnuEditTranAdd = Item(mnuEditTran, u"mnuEditTranAdd"_s, u"&Add new transaction for this customer"_s);
    mnuEditTranEdit = Item(mnuEditTran, u"mnuEditTranEdit"_s, u"&Edit selected transaction"_s);
    mnuEditTranDelete = Item(mnuEditTran, u"mnuEditTranDelete"_s, u"&Delete selected transaction"_s);
    mnuEditBill = Sub(mnuEdit, u"mnuEditBill"_s, u"&Billing Information"_s);
    mnuEditBillAdd = Item(mnuEditBill, u"mnuEditBillAdd"_s, u"&Add new billing instructions"_s);
    mnuEditBillEdit = Item(mnuEditBill, u"mnuEditBillEdit"_s, u"&Edit selected billing instructions"_s);
    mnuEditBillDelete = Item(mnuEditBill, u"mnuEditBillDelete"_s, u"&Delete all billing records for this customer"_s);
    mnuEditOut = Sub(mnuEdit, u"mnuEditOut"_s, u"&Outstanding bills"_s);
    mnuEditOutAdd = Item(mnuEditOut, u"mnuEditOutAdd"_s, u"&Add an outstanding bill for this customer"_s);
    mnuEditOutEdit = Item(mnuEditOut, u"mnuEditOutEdit"_s, u"&Edit selected outstanding bill"_s);
    mnuEditOutDelete = Item(mnuEditOut, u"mnuEditOutDelete"_s, u"&Delete selected outstanding bill"_s);
    Separator(mnuEdit, u"mnuEditSep"_s);
    mnuEditLateFees = Item(mnuEdit, u"mnuEditLateFees"_s, u"Calculate/assess &Late Fees..."_s);
    Separator(mnuEdit, u"mnuEditSep2"_s);
    mnuEditPrefs = Item(mnuEdit, u"mnuEditPrefs"_s, u"&Preferences..."_s);

    mnuRept = Top(bar, u"mnuRept"_s, u"&Reports"_s);
    mnuReptList = Sub(mnuRept, u"mnuReptList"_s, u"&List accounts"_s);
    // tuple_cat turns the returned array into a tuple that can be assigned to the tied members.
    // The match is by position: account name, number, branch, officer.
    std::tie(mnuReptListCust, mnuReptListNum, mnuReptListBr, mnuReptListOff) =
        std::tuple_cat(OrderItems(mnuReptList, u"mnuReptList"_s));
    Separator(mnuReptList, u"mnuReptSep2"_s);
    mnuReptListFlt = Sub(mnuReptList, u"mnuReptListFlt"_s, u"&Floating rate accounts"_s);
    std::tie(mnuReptListFltCust, mnuReptListFltNum, mnuReptListFltBr, mnuReptListFltOff) =
        std::tuple_cat(OrderItems(mnuReptListFlt, u"mnuReptListFlt"_s));
    Separator(mnuReptList, u"mnuReptListSep3"_s);
    mnuReptListCustomize = Item(mnuReptList, u"mnuReptListCustomize"_s, u"&Customize this report..."_s);
    mnuReptPost = Sub(mnuRept, u"mnuReptPost"_s, u"Posting &Journal"_s);
    mnuReptPostToday = Item(mnuReptPost, u"mnuReptPostToday"_s, u"&Today's transactions (all accts)"_s);
    mnuReptPostDefine = Item(mnuReptPost, u"mnuReptPostDefine"_s, u"&Define the report parameters..."_s);
    mnuReptTrl = Sub(mnuRept, u"mnuReptTrl"_s, u"Trial &Balance"_s);
    std::tie(mnuReptTrlCust, mnuReptTrlNum, mnuReptTrlBr, mnuReptTrlOff) =
        std::tuple_cat(OrderItems(mnuReptTrl, u"mnuReptTrl"_s));
    Separator(mnuReptTrl, u"mnuReptTrlSep"_s);
    mnuReptTrlCustomize = Item(mnuReptTrl, u"mnuReptTrlCustomize"_s, u"&Customize this report..."_s);
    mnuReptListTran = Item(mnuRept, u"mnuReptListTran"_s, u"&Transactions/Stmt of Acct..."_s);
    Separator(mnuRept, u"mnuReptSep1"_s);
    mnuReptBSumry = Sub(mnuRept, u"mnuReptBSumry"_s, u"Billing Info &summary"_s);
    mnuReptBSumryAll = Item(mnuReptBSumry, u"mnuReptBSumryAll"_s, u"&All Billing Info accounts"_s);
    mnuReptBSumryCustomize = Item(mnuReptBSumry, u"mnuReptBSumryCustomize"_s, u"&Customize this report..."_s);
    mnuReptLastBills = Item(mnuRept, u"mnuReptLastBills"_s, u"Last bills &generated report"_s);
    mnuReptBout = Sub(mnuRept, u"mnuReptBout"_s, u"&Outstanding bills"_s);
    mnuReptBoutCust = Item(mnuReptBout, u"mnuReptBoutCust"_s, u"for &selected account"_s);
    mnuReptBoutAll = Item(mnuReptBout, u"mnuReptBoutAll"_s, u"for &all accounts"_s);
    mnuReptPD = Sub(mnuRept, u"mnuReptPD"_s, u"Past &due report"_s);
    // This report has an order of its own, by age, in element 0; the four shared orders follow as
    // elements 1 to 4.
    mnuReptPDType[0] = Item(mnuReptPD, u"mnuReptPDType0"_s, u"by age of &delinquency"_s);
    {
        const auto orders = OrderItems(mnuReptPD, u"mnuReptPDType"_s);
        for (int i = 0; i < 4; ++i) {
            mnuReptPDType[i + 1] = orders[i];
            // Replaces the name OrderItems gave with the numbered one. The branch order,
            // orders[2], was mnuReptPDTypeBr and becomes mnuReptPDType3, the same number as its
            // element.
            orders[i]->setObjectName(u"mnuReptPDType%1"_s.arg(i + 1));
        }
    }
    Separator(mnuReptPD, u"mnuPdReptSep"_s);
    mnuReptPDCustomize = Item(mnuReptPD, u"mnuReptPDCustomize"_s, u"&Customize this report..."_s);
    mnuReptBills = Sub(mnuRept, u"mnuReptBills"_s, u"&Print bills"_s);
    mnuReptBillsNew = Item(mnuReptBills, u"mnuReptBillsNew"_s, u"Print &new bills..."_s);
    mnuReptBillsLast = Item(mnuReptBills, u"mnuReptBillsLast"_s, u"Reprint &last bills generated"_s);
    mnuReptBillsOld = Item(mnuReptBills, u"mnuReptBillsOld"_s, u"Reprint &old bills..."_s);
    mnuReptBillsPD = Item(mnuReptBills, u"mnuReptBillsPD"_s, u"Print past &due notices..."_s);
    Separator(mnuRept, u"mnuReptSep3"_s);
    mnuReptInt = Sub(mnuRept, u"mnuReptInt"_s, u"&Interest paid YTD"_s);
    // Only two of the shared orders are offered, so the items are made singly instead of through
    // OrderItems.
    mnuReptIntCust = Item(mnuReptInt, u"mnuReptIntCust"_s, u"by account n&ame"_s);
    mnuReptIntNum = Item(mnuReptInt, u"mnuReptIntNum"_s, u"by account n&umber"_s);

    mnuEOP = Top(bar, u"mnuEOP"_s, u"End of &Period"_s);
    mnuEOPDay = Item(mnuEOP, u"mnuEOPDay"_s, u"End of &day"_s);
    mnuEOPMonth = Item(mnuEOP, u"mnuEOPMonth"_s, u"End of &month..."_s);
    mnuEOPQtr = Item(mnuEOP, u"mnuEOPQtr"_s, u"End of &quarter..."_s);
    mnuEOPYear = Item(mnuEOP, u"mnuEOPYear"_s, u"End of &year..."_s);

    mnuUtil = Top(bar, u"mnuUtil"_s, u"&Tools"_s);
    mnuUtilRtIndx = Item(mnuUtil, u"mnuUtilRtIndx"_s, u"&View/Update Base Rate index..."_s);
    mnuUtilDelb = Sub(mnuUtil, u"mnuUtilDelb"_s, u"&Delete Billing records"_s);
    mnuUtilDelbPaid = Item(mnuUtilDelb, u"mnuUtilDelbPaid"_s, u"all &paid (zero due) bills..."_s);
    mnuUtilDelbHistory = Item(mnuUtilDelb, u"mnuUtilDelbHistory"_s, u"old Bill &History records..."_s);
    Separator(mnuUtil, u"mnuUtilSep1"_s);
    // SetMenus gives this item and the database utilities below no state of their own: they are
    // available whenever the Tools menu is, with or without an open file.
    mnuUtilBackup = Item(mnuUtil, u"mnuUtilBackup"_s, u"&Backup/Restore data files..."_s);
    mnuUtilDBUtil = Sub(mnuUtil, u"mnuUtilDBUtil"_s, u"D&atabase utilities"_s);
    mnuUtilDBUtilPack = Item(mnuUtilDBUtil, u"mnuUtilDBUtilPack"_s, u"&Compact a data file..."_s);
    mnuUtilDBUtilRepair = Item(mnuUtilDBUtil, u"mnuUtilDBUtilRepair"_s, u"&Repair a corrupted data file..."_s);
    mnuUtilCurrYr = Item(mnuUtil, u"mnuUtilCurrYr"_s, u"Edit current &posting year..."_s);
    mnuUtilFileStat = Item(mnuUtil, u"mnuUtilFileStat"_s, u"&File statistics..."_s);

    mnuHelp = Top(bar, u"mnuHelp"_s, u"&Help"_s);
    // The help topics, contents, search and the other commands are attached to these items in
    // ConnectHelpMenu, which needs them created first.
    mnuHelpContents = Item(mnuHelp, u"mnuHelpContents"_s, u"&Contents"_s);
    mnuHelpSrch = Item(mnuHelp, u"mnuHelpSrch"_s, u"&Search for Help on..."_s);
    mnuHelpWhatsThis = Item(mnuHelp, u"mnuHelpWhatsThis"_s, u"&What's This?"_s);
    mnuHelpTipofDay = Item(mnuHelp, u"mnuHelpTipofDay"_s, u"Tip &of the Day"_s);
    Separator(mnuHelp, u"mnuHelpSep1"_s);
    mnuHelpOvrvu = Item(mnuHelp, u"mnuHelpOvrvu"_s, u"&Program overview"_s);
    mnuHelpMain = Item(mnuHelp, u"mnuHelpMain"_s, u"&Main menu Help"_s);
    mnuHelpData = Item(mnuHelp, u"mnuHelpData"_s, u"Main &data form Help"_s);
    mnuHelpFAQs = Item(mnuHelp, u"mnuHelpFAQs"_s, u"&Frequently asked questions"_s);
    mnuHelpUseSample = Item(mnuHelp, u"mnuHelpUseSample"_s, u"&How to use the Sample file"_s);
    Separator(mnuHelp, u"mnuHelpSep2"_s);
    mnuHelpTips = Item(mnuHelp, u"mnuHelpTips"_s, u"Show &Tool Tips"_s);
    mnuHelpTips->setCheckable(true);
    mnuHelpTips->setChecked(true);
    Separator(mnuHelp, u"mnuHelpSep3"_s);
    mnuHelpUpdts = Item(mnuHelp, u"mnuHelpUpdts"_s, u"Check Internet for program &updates..."_s);
    Separator(mnuHelp, u"mnuHelpSep4"_s);
    mnuHelpAbout = Item(mnuHelp, u"mnuHelpAbout"_s, u"&About Corvane..."_s);
}

namespace CrvnBas {

// Works everything out anew from the current state and not from what was enabled before, so it can
// be called after any change to the file, the account list or the record mode. It first gathers
// five values (R, F, n, V, M), then applies them to menus, toolbar and search panel. Without a
// main window it does nothing.
void SetMenus()
{
    Corvane* w = Corvane::Instance();
    if (w == nullptr)
        return;
    // A START tag is changed to HOLD for the length of the run and put back at the end. Only such
    // a run creates the wait cursor object, which lives until the function returns.
    const bool starting = forms::Tag(w) == u"START"_s;
    std::optional<forms::WaitCursor> wait;
    if (starting) {
        wait.emplace();
        forms::SetTag(w, u"HOLD"_s);
    }

    // Read as the preferences load reads it ("True", "-1" and "1" are on); a
    // text that is no yes/no leaves the option off, as the load's default does.
    // Another program may change the option; the settings layer reads the
    // file again only when it changed on disk.
    Prefs.LateFeesOn = YesNoValue(INIFILES::ReadIniKey(u"DEFS"_s, u"bltfee"_s, App.IniPath)).value_or(false);

    // R and F are separate conditions: a file name may be set while the Ready flag is not. In that
    // case Reports and End of Period are still opened below, though several of the report menus
    // stay off.
    const bool R = App.OpenFlags[OpenFlag::Ready];
    const bool F = !Book().DataFileName.isEmpty();
    long n = 0;
    if (R) {
        try {
            // CountUpTo(1) is asked only if there is at least one account, so n serves below as a
            // yes or no, tested as n > 0. A closed recordset and a failing read both count as no
            // accounts, which turns the record commands off instead of letting an exception out of
            // a menu update.
            const dao::Recordset& rs = w->dcCust->GetRecordset();
            // Only whether there are accounts matters: no count of the list.
            n = rs.IsOpen() ? rs.CountUpTo(1) : 0;
        } catch (...) {
            n = 0;
        }
    }
    const bool V = forms::Tag(w->vsListLeft) == u"0"_s;
    const bool M = Book().RecMode == 0;

    w->mnuFileClose->setEnabled(F);
    // Not ready: File and Edit stay on so that a file can be opened and the preferences reached,
    // while everything that works on records is turned off.
    if (!R) {
        Enable(w->mnuFile, true);
        Enable(w->mnuEdit, true);
        Enable(w->mnuEditCust, false);
        for (QMenu* m : {w->mnuEditTran, w->mnuEditBill, w->mnuEditOut})
            Enable(m, false);
        w->mnuEditLateFees->setEnabled(false);
        Enable(w->mnuUtilDelb, false);
        for (QMenu* m : {w->mnuReptBSumry, w->mnuReptBout, w->mnuReptPD, w->mnuReptBills})
            Enable(m, false);
        w->mnuReptLastBills->setEnabled(false);
        Enable(w->mnuRept, F);
        Enable(w->mnuEOP, F);
        w->mnuUtilFileStat->setEnabled(false);
    } else {
        // Ready: File and Tools follow the record mode, so any RecMode other than 0 closes them,
        // and Edit, Reports and End of Period depend on V.
        Enable(w->mnuFile, M);
        Enable(w->mnuEdit, V);
        Enable(w->mnuEditCust, F && V);
        // With an open but empty file (F and V true, n = 0) the account menu opens and offers only
        // Add; Edit, Delete and the menus for transactions, billing and outstanding bills are off.
        w->mnuEditCustEdit->setEnabled(n > 0 && V);
        w->mnuEditCustDelete->setEnabled(n > 0 && V);
        for (QMenu* m : {w->mnuEditTran, w->mnuEditBill, w->mnuEditOut})
            Enable(m, n > 0 && V);
        // Needs an account, V and the option read from the ini file above, so a change of that
        // option shows at the next call.
        w->mnuEditLateFees->setEnabled(n > 0 && V && Prefs.LateFeesOn);
        Enable(w->mnuUtilDelb, n > 0);
        for (QMenu* m : {w->mnuReptBSumry, w->mnuReptBout, w->mnuReptPD, w->mnuReptBills})
            Enable(m, true);
        // Turned back on without conditions, like the menus above it, to undo the "off" of the not
        // ready branch. Whether they can be reached is decided by the Reports menu itself.
        w->mnuReptLastBills->setEnabled(true);
        Enable(w->mnuReptListFlt, V && Prefs.FloatRateOn);
        Enable(w->mnuRept, n > 0 && V);
        Enable(w->mnuEOP, n > 0 && V);
        w->mnuUtilFileStat->setEnabled(n > 0 && F);
        Enable(w->mnuUtil, M);
    }
    // These two follow the file alone, in both branches.
    w->mnuUtilCurrYr->setEnabled(F);
    w->mnuUtilRtIndx->setEnabled(F);
    Enable(w->mnuHelp, true);

    // A first pass by record mode; when M is false it is final and buttons 0 to 4 stay off. Button
    // 5 is not in this range, so it then keeps the state it had.
    for (int i = 0; i <= 4; ++i)
        w->btnTBar[i]->setEnabled(M);
    w->pnlSortSrch->setEnabled(M);
    // Refines the first pass. Without a file, buttons 0 and 1 (new and open) stay on and 2 to 5 go
    // off, so a file can still be created or opened.
    if (M) {
        for (int i = 2; i <= 5; ++i)
            w->btnTBar[i]->setEnabled(F);
        // A new transaction needs an account; the reports button follows
        // the menu it opens.
        w->btnTBar[3]->setEnabled(F && n > 0);
        // Matches what was given to mnuRept: F alone when not ready, accounts and V when ready.
        // With R and F true and n = 0 the button is off, as the menu is.
        w->btnTBar[4]->setEnabled(F && (!R || (n > 0 && V)));
        // Narrows the earlier setting: with no accounts there is nothing to sort or search.
        w->pnlSortSrch->setEnabled(n > 0 && F);
    }
    w->btnTBar[6]->setEnabled(true);
    // The notes belong to the account shown: none without one, as without a book.
    for (styledButton* b : w->cmdAcctNotes)
        b->setEnabled(M && n > 0);

    // Without a file, nothing of the last one may remain on screen: the search choices and text,
    // the printed bills range and the status text are reset. Index -1 leaves a combo box with no
    // selection.
    if (!F) {
        for (QComboBox* c : w->List().cboSrch)
            c->setCurrentIndex(-1);
        // SetMenus only turns the search buttons off; enabling them is left to other code.
        for (styledButton* b : w->List().cmdSrch)
            b->setEnabled(false);
        w->List().txtSrch->clear();
        for (QLabel* l : w->vseBillsPrtd)
            l->clear();
        w->SetStatusText(Corvane::BannerLine());
    }

    // Ends the run begun above. A tag that was neither START nor HOLD on entry is left as it was.
    if (forms::Tag(w) == u"HOLD"_s)
        forms::SetTag(w, u"START"_s);
}

} // namespace CrvnBas

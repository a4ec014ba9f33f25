/*
 * Keeps a pointer to each menu and item of the menu bar as a plain public member, so that other
 * code can connect or enable one without searching the bar for it. All of them are null until
 * BuildMenus has run, so whatever uses them has to come later. RecordModes is one such user:
 * ConnectAccountHandlers ties the account items to their handlers, and ShowBillingState switches
 * the billing items as records come and go. The status line's help does not depend on these names,
 * as it goes by the caption.
 */
#pragma once
// The main window's menu bar: every menu and item, by its form name
// (mnuFileOpen, mnuReptBillsNew...). The window inherits it, so the items keep
// those names where the window's commands and the tests reach them.

#include <array>

// Only pointers are held here, so these declarations are enough; a file that calls a menu's or an
// item's own methods has to include its Qt header.
class QAction;
class QMenu;
class QMenuBar;

// The struct has no destructor and deletes nothing. A copy of it would point at the same menus and
// items.
struct MainMenus
{
    QMenu* mnuFile = nullptr;
    QAction* mnuFileNew = nullptr;
    QAction* mnuFileOpen = nullptr;
    QAction* mnuFileClose = nullptr;
    QMenu* mnuFileWinpos = nullptr;
    QAction* mnuFileWinposMain = nullptr;
    QAction* mnuFileWinposPPrvu = nullptr;
    // The braces set all six slots to null; without them the array would hold indeterminate
    // pointers until it is filled.
    std::array<QAction*, 6> mnuFileMRU{};
    QAction* mnuFileExit = nullptr;

    QMenu* mnuEdit = nullptr;
    QMenu* mnuEditCust = nullptr;
    // ConnectAccountHandlers passes on this pointer and the next two as they are at that moment,
    // so an item created afterwards would not get its handler.
    QAction* mnuEditCustAdd = nullptr;
    QAction* mnuEditCustEdit = nullptr;
    QAction* mnuEditCustDelete = nullptr;
    QMenu* mnuEditTran = nullptr;
    QAction* mnuEditTranAdd = nullptr;
    QAction* mnuEditTranEdit = nullptr;
    QAction* mnuEditTranDelete = nullptr;
    QMenu* mnuEditBill = nullptr;
    // RecordModes::ShowBillingState enables this item only while there is an account without a
    // billing row, and the Edit and Delete items below only while there is a row, so Add is never
    // on together with them.
    QAction* mnuEditBillAdd = nullptr;
    QAction* mnuEditBillEdit = nullptr;
    QAction* mnuEditBillDelete = nullptr;
    QMenu* mnuEditOut = nullptr;
    QAction* mnuEditOutAdd = nullptr;
    QAction* mnuEditOutEdit = nullptr;
    QAction* mnuEditOutDelete = nullptr;
    QAction* mnuEditLateFees = nullptr;
    QAction* mnuEditPrefs = nullptr;

    QMenu* mnuRept = nullptr;
    QMenu* mnuReptList = nullptr;
    QAction* mnuReptListCust = nullptr;
    QAction* mnuReptListNum = nullptr;
    QAction* mnuReptListBr = nullptr;
    QAction* mnuReptListOff = nullptr;
    QMenu* mnuReptListFlt = nullptr;
    QAction* mnuReptListFltCust = nullptr;
    QAction* mnuReptListFltNum = nullptr;
    QAction* mnuReptListFltBr = nullptr;
    QAction* mnuReptListFltOff = nullptr;
    QAction* mnuReptListCustomize = nullptr;
    QMenu* mnuReptPost = nullptr;
    QAction* mnuReptPostToday = nullptr;
    QAction* mnuReptPostDefine = nullptr;
    QMenu* mnuReptTrl = nullptr;
    QAction* mnuReptTrlCust = nullptr;
    QAction* mnuReptTrlNum = nullptr;
    QAction* mnuReptTrlBr = nullptr;
    QAction* mnuReptTrlOff = nullptr;
    QAction* mnuReptTrlCustomize = nullptr;
    QAction* mnuReptListTran = nullptr;
    QMenu* mnuReptBSumry = nullptr;
    QAction* mnuReptBSumryAll = nullptr;
    QAction* mnuReptBSumryCustomize = nullptr;
    QAction* mnuReptLastBills = nullptr;
    QMenu* mnuReptBout = nullptr;
    QAction* mnuReptBoutCust = nullptr;
    QAction* mnuReptBoutAll = nullptr;
    QMenu* mnuReptPD = nullptr;
    std::array<QAction*, 5> mnuReptPDType{};
    QAction* mnuReptPDCustomize = nullptr;
    QMenu* mnuReptBills = nullptr;
    QAction* mnuReptBillsNew = nullptr;
    QAction* mnuReptBillsLast = nullptr;
    QAction* mnuReptBillsOld = nullptr;
    QAction* mnuReptBillsPD = nullptr;
    QMenu* mnuReptInt = nullptr;
    QAction* mnuReptIntCust = nullptr;
    QAction* mnuReptIntNum = nullptr;

    QMenu* mnuEOP = nullptr;
    QAction* mnuEOPDay = nullptr;
    QAction* mnuEOPMonth = nullptr;
    QAction* mnuEOPQtr = nullptr;
    QAction* mnuEOPYear = nullptr;

    QMenu* mnuUtil = nullptr;
    QAction* mnuUtilRtIndx = nullptr;
    QMenu* mnuUtilDelb = nullptr;
    QAction* mnuUtilDelbPaid = nullptr;
    QAction* mnuUtilDelbHistory = nullptr;
    QAction* mnuUtilBackup = nullptr;
    QMenu* mnuUtilDBUtil = nullptr;
    QAction* mnuUtilDBUtilPack = nullptr;
    QAction* mnuUtilDBUtilRepair = nullptr;
    QAction* mnuUtilCurrYr = nullptr;
    QAction* mnuUtilFileStat = nullptr;

    QMenu* mnuHelp = nullptr;
    QAction* mnuHelpContents = nullptr;
    QAction* mnuHelpSrch = nullptr;
    QAction* mnuHelpWhatsThis = nullptr;
    QAction* mnuHelpTipofDay = nullptr;
    QAction* mnuHelpOvrvu = nullptr;
    QAction* mnuHelpMain = nullptr;
    QAction* mnuHelpData = nullptr;
    QAction* mnuHelpFAQs = nullptr;
    QAction* mnuHelpUseSample = nullptr;
    QAction* mnuHelpTips = nullptr;
    QAction* mnuHelpUpdts = nullptr;
    QAction* mnuHelpAbout = nullptr;

    // Fills `bar` with the menus and items, unconnected.
    void BuildMenus(QMenuBar* bar);
};

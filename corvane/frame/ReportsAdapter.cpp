/*
 * Joins the Reports menu to the main window in both directions. Construction passes the menu its
 * host, the session, three of the window's labels and its menu items, and then connects the items.
 * Later the menu calls back through the host for the payoff date and for the focus, and both
 * answers are read from the window at that moment. Other code reaches the same menu through
 * Corvane::Reports().
 */
#include "corvane/frame/ReportsAdapter.h"

#include "corvane/frame/Corvane.h"

#include <QTableView>

namespace {

reports::ReportWindow WindowOf(Corvane& w)
{
    return {&w, w.lblStyle, w.lblPnum, w.lblHideEscro};
}

reports::ReportsMenuItems ItemsOf(const Corvane& w)
{
    // The items are copied once, while the adapter is constructed, so the window must have created
    // its menu before then.
    reports::ReportsMenuItems i;
    i.mnuRept = w.mnuRept;
    i.mnuReptBills = w.mnuReptBills;
    i.mnuEOPYear = w.mnuEOPYear;
    i.mnuReptListCust = w.mnuReptListCust;
    i.mnuReptListNum = w.mnuReptListNum;
    i.mnuReptListBr = w.mnuReptListBr;
    i.mnuReptListOff = w.mnuReptListOff;
    i.mnuReptListFltCust = w.mnuReptListFltCust;
    i.mnuReptListFltNum = w.mnuReptListFltNum;
    i.mnuReptListFltBr = w.mnuReptListFltBr;
    i.mnuReptListFltOff = w.mnuReptListFltOff;
    i.mnuReptListCustomize = w.mnuReptListCustomize;
    i.mnuReptPostToday = w.mnuReptPostToday;
    i.mnuReptPostDefine = w.mnuReptPostDefine;
    i.mnuReptTrlCust = w.mnuReptTrlCust;
    i.mnuReptTrlNum = w.mnuReptTrlNum;
    i.mnuReptTrlBr = w.mnuReptTrlBr;
    i.mnuReptTrlOff = w.mnuReptTrlOff;
    i.mnuReptTrlCustomize = w.mnuReptTrlCustomize;
    i.mnuReptListTran = w.mnuReptListTran;
    i.mnuReptBSumryAll = w.mnuReptBSumryAll;
    i.mnuReptBSumryCustomize = w.mnuReptBSumryCustomize;
    i.mnuReptLastBills = w.mnuReptLastBills;
    i.mnuReptBoutCust = w.mnuReptBoutCust;
    i.mnuReptBoutAll = w.mnuReptBoutAll;
    i.mnuReptPDType = w.mnuReptPDType;
    i.mnuReptPDCustomize = w.mnuReptPDCustomize;
    i.mnuReptIntCust = w.mnuReptIntCust;
    i.mnuReptIntNum = w.mnuReptIntNum;
    return i;
}

} // namespace

// The menu receives *this while the adapter is still being constructed; Connect waits for the
// body, when w_ and menu_ are both complete.
ReportsAdapter::ReportsAdapter(Corvane& w, session::AccountSession& session)
    : w_(w), menu_(*this, session, WindowOf(w), ItemsOf(w))
{
    menu_.Connect();
}

QDate ReportsAdapter::PayoffAsOf() const
{
    return w_.AccountTab().PayoffAsOf;
}

void ReportsAdapter::FocusAccountList()
{
    // Without a list the focus stays where it is.
    if (w_.List().dbgListing)
        w_.List().dbgListing->setFocus();
}

reports::ReportsMenu& Corvane::Reports()
{
    return reports_->Menu();
}

/*
 * Lets the bill runs work on the main window without knowing it: menu clicks go straight to the
 * runs object held here, and the runs call back through the adapter for list position, focus,
 * rereads and grid holding. A position taken by ListPosition can later be handed to ReturnListTo.
 * The window's tag is shared state, written by both ReturnListTo and ClearHandOver.
 */
#include "corvane/frame/BillRunAdapter.h"

#include "corvane/app/Start.h"
#include "corvane/frame/Corvane.h"
#include "corvane/frame/CrvnBas.h"
#include "corvane/reports/ReportsMenu.h"
#include "corvane/transactions/PeriodRunScope.h"

#include "platform/dao/DataControl.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"

#include <QLabel>
#include <QMenu>
#include <QTableView>

using namespace Qt::StringLiterals;

// The runs receive this adapter while it is still being constructed. The window reference is
// declared before them and so is already set if they call back that early.
BillRunAdapter::BillRunAdapter(Corvane& w, session::AccountSession& session)
    : w_(w),
      runs_(*this, billing::BillRunFrame{w.Db(), session, w, w.mnuReptBills, w.mnuReptBillsLast, w.mnuReptBillsOld,
                                         w.mnuEOPYear, w.mnuUtilDelbHistory, w.mnuHelpTips, w.dcDates})
{
    billing::BillRuns* runs = &runs_;
    forms::OnClick(w.mnuReptBillsNew, runs, &billing::BillRuns::mnuReptBillsNew_Click);
    forms::OnClick(w.mnuReptBillsPD, runs, &billing::BillRuns::mnuReptBillsPD_Click);
    forms::OnClick(w.mnuReptBillsLast, runs, &billing::BillRuns::mnuReptBillsLast_Click);
    forms::OnClick(w.mnuReptBillsOld, runs, &billing::BillRuns::mnuReptBillsOld_Click);
    forms::OnClick(w.mnuEditLateFees, runs, &billing::BillRuns::mnuEditLateFees_Click);
    forms::OnClick(w.mnuUtilDelbPaid, runs, &billing::BillRuns::mnuUtilDelbPaid_Click);
    forms::OnClick(w.mnuUtilDelbHistory, runs, &billing::BillRuns::mnuUtilDelbHistory_Click);
}

// Returns an invalid QVariant when the list is closed, stands before the first or after the last
// row, or fails to give a bookmark. An empty tracedAs keeps such a failure out of the trace.
QVariant BillRunAdapter::ListPosition(const QString& tracedAs)
{
    try {
        const dao::Recordset& rs = w_.dcCust->GetRecordset();
        if (rs.IsOpen() && !rs.BOF() && !rs.EOF_())
            return QVariant(rs.GetBookmark());
    } catch (const dao::Error& e) {
        if (!tracedAs.isEmpty())
            CrvnBas::TraceCaught(tracedAs, e);
    }
    return QVariant();
}

void BillRunAdapter::FocusList()
{
    w_.List().dbgListing->setFocus(Qt::OtherFocusReason);
}

// The REPOP tag stands on the window just while the list moves; ReloadAccountShown puts the same
// tag around its reposition.
void BillRunAdapter::ReturnListTo(const QVariant& position)
{
    forms::SetTag(&w_, u"REPOP"_s);
    w_.Modes().ReturnListTo(position);
    forms::SetTag(&w_, QString());
}

void BillRunAdapter::RereadLists(bool billingRowsOnly)
{
    // Each list reads its rows again and stays on the row it stood on: a
    // list left on its first row would later move the account shown to it.
    const auto reread = [](dao::DataControl* dc) {
        QByteArray at;
        try {
            if (!dc || !dc->GetRecordset().IsOpen())
                return;
            const dao::Recordset& rs = dc->GetRecordset();
            // The bookmark is taken before the refresh; without a current row it stays empty and
            // no return is tried.
            if (!rs.BOF() && !rs.EOF_())
                at = rs.GetBookmark();
            dc->Refresh();
        } catch (const dao::Error&) {
            // Ends the work for this list alone; the lists after it are still reread.
            return;
        }
        try {
            if (!at.isEmpty())
                dc->GetRecordset().SetBookmark(at);
        } catch (const dao::Error&) {
            // The row is gone: the list stays where the reread put it.
        }
    };
    reread(w_.dcBillInfo);
    if (!billingRowsOnly) {
        reread(w_.dcBillOut);
        reread(w_.dcTran);
    }
}

void BillRunAdapter::ReadFileStats()
{
    // The qualifier matters: the bare name would find this method and call itself without end.
    CrvnBas::ReadFileStats();
}

void BillRunAdapter::HoldGrids(bool held)
{
    CrvnBas::HoldWindowGrids(w_, held);
}

// Empties the two labels and the window's tag, which also removes a REPOP mark if one is set.
void BillRunAdapter::ClearHandOver()
{
    w_.lblPnum->clear();
    w_.lblStyle->clear();
    forms::SetTag(&w_, QString());
}

void BillRunAdapter::SetPopulating(bool on)
{
    w_.Populating = on;
}

void BillRunAdapter::ReportLastBills()
{
    w_.Reports().ReportLastBills();
}

// ---- The window's side -------------------------------------------------------------

billing::BillRuns& Corvane::BillRuns()
{
    return billRuns_->Runs();
}

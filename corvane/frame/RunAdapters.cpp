/*
 * Lets the period, year-end, floating-rate and accrual runs work on the main window through host
 * interfaces. A menu click builds a host and a run on the stack, and the run calls back into the
 * host, which passes each request to the window's data controls, reports or bill runs. Menu item
 * Tags carry part of the exchange: mnuEOPYear holds what is handed to a bill or report call, and
 * mnuReptBills brings back whether the new bills were printed. Their order around those calls
 * therefore matters. AccrualAdapter stands apart from the shared account-list base and serves the
 * account shown.
 */
#include "corvane/frame/RunAdapters.h"

#include "corvane/billing/BillRuns.h"
#include "corvane/billing/PrntBills.h"
#include "corvane/frame/Corvane.h"
#include "corvane/frame/CrvnBas.h"
#include "corvane/records/RecordWriters.h"
#include "corvane/reports/ReportsMenu.h"
#include "corvane/transactions/Accruals.h"
#include "corvane/transactions/PeriodRunScope.h"

#include "platform/dao/DataControl.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MenuHelp.h"
#include "platform/forms/Modal.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;

// ---- Every run over the account list ------------------------------------------------

template <class Host>
QWidget* AccountRunAdapter<Host>::Window()
{
    return &w_;
}

template <class Host>
dao::Database& AccountRunAdapter<Host>::Db()
{
    return w_.Db();
}

template <class Host>
dao::Recordset& AccountRunAdapter<Host>::AccountList()
{
    return w_.dcCust->GetRecordset();
}

template <class Host>
void AccountRunAdapter<Host>::FocusAccountList()
{
    // Both tests are needed: Qt ignores setFocus on a disabled widget, but on a hidden one it can
    // take effect later, when the widget is shown.
    if (w_.List().dbgListing->isEnabled() && w_.List().dbgListing->isVisible())
        w_.List().dbgListing->setFocus();
}

template <class Host>
void AccountRunAdapter<Host>::SetPopulating(bool on)
{
    w_.Populating = on;
}

template <class Host>
int AccountRunAdapter<Host>::AccountLoads() const
{
    return w_.RepositionCount;
}

// Calls the reposition handler directly, so the current account is loaded without the list having
// to move.
template <class Host>
void AccountRunAdapter<Host>::LoadAccountShown()
{
    w_.dcCust_Reposition();
}

template <class Host>
void AccountRunAdapter<Host>::ReturnListTo(const QVariant& position)
{
    w_.Modes().ReturnListTo(position);
}

template <class Host>
void AccountRunAdapter<Host>::ReadFileStats()
{
    CrvnBas::ReadFileStats();
}

// The member bodies are in this source file, so they are instantiated here for each host type in
// use. A run with another host type needs its own line, or its adapter will not link.
template class AccountRunAdapter<transactions::YearEndHost>;
template class AccountRunAdapter<transactions::RateRunHost>;

// ---- End of period and the posting year ----------------------------------------------

void PeriodRunAdapter::TrialPrint(const QString& order)
{
    w_.Reports().TrialPrint(order);
}

void PeriodRunAdapter::RestoreFocus()
{
    // FocusCtl can be null, or a control that has been hidden or disabled since it had the focus;
    // the focus then stays where it is.
    QWidget* back = w_.Modes().FocusCtl;
    if (back != nullptr && back->isVisible() && back->isEnabled())
        back->setFocus();
}

std::optional<transactions::YearEndBillRun> PeriodRunAdapter::YearEndBills(const QString& closingDate)
{
    // The bill run's window takes the closing date as its through-date.
    forms::SetTag(w_.mnuEOPYear, closingDate);
    PrntBills window(w_.BillRuns());
    // The window's Tag works both ways: it says EOY going in and is read back as the answer once
    // the modal window has closed.
    forms::SetTag(&window, u"EOY"_s);
    forms::ShowModal(window);
    forms::SetTag(w_.mnuEOPYear, QString());
    const QString answer = forms::Tag(&window);
    // Only CANCEL or an empty Tag means no run. Any other text yields a result, even one with no
    // bills made.
    if (answer == u"CANCEL"_s || answer.isEmpty())
        return std::nullopt;
    // The window is local to this function, so the outcome and the check box are copied out before
    // it is destroyed.
    return transactions::YearEndBillRun{window.Outcome.run.made, window.Outcome.fileName,
                                        window.Outcome.run.slotCount, window.chkPrtRept->isChecked()};
}

bool PeriodRunAdapter::PreviewNewBills(const transactions::YearEndBillRun& made)
{
    // Emptied first so that a PRTD left by an earlier preview cannot count for this one. With made
    // at 0 no preview opens, the Tag stays empty and the result is false.
    forms::SetTag(w_.mnuReptBills, QString());
    if (made.made > 0)
        w_.BillRuns().PreviewNewBills(made.fileName, made.slotCount);
    const bool printed = forms::Tag(w_.mnuReptBills) == u"PRTD"_s;
    forms::SetTag(w_.mnuReptBills, QString());
    return printed;
}

QString PeriodRunAdapter::LastBillsMenuPath()
{
    return forms::MenuPath(w_.mnuReptBillsLast);
}

void PeriodRunAdapter::ReportLastBills()
{
    w_.Reports().ReportLastBills();
}

// Empties two of the three labels the Reports menu also works with, and the window's own Tag;
// lblHideEscro keeps its text.
void PeriodRunAdapter::ClearBillsHandOver()
{
    w_.lblPnum->clear();
    w_.lblStyle->clear();
    forms::SetTag(&w_, QString());
}

// The Tag is still set when this returns, unlike in PastDueNotices; ClearRunTags empties it.
void PeriodRunAdapter::InterestPaidReport(const QString& order, const QString& closingDate, bool zeroing)
{
    // "-1": the fields are cleared next, so the report insists on paper.
    forms::SetTag(w_.mnuEOPYear, zeroing ? u"-1"_s : u"0"_s);
    w_.Reports().IntYtdPrint(order, closingDate, 1);
}

// The PD-EOY mark stands only while PastDueInit runs, so later uses of the menu item do not find
// it.
void PeriodRunAdapter::PastDueNotices(int type)
{
    forms::SetTag(w_.mnuEOPYear, u"PD-EOY"_s);
    w_.Reports().PastDueInit(type);
    forms::SetTag(w_.mnuEOPYear, QString());
}

// With billsToo false the Tag of mnuReptBills is kept, and with it any PRTD answer still to be
// read.
void PeriodRunAdapter::ClearRunTags(bool billsToo)
{
    forms::SetTag(w_.mnuEOPYear, QString());
    if (billsToo)
        forms::SetTag(w_.mnuReptBills, QString());
}

// ---- Floating rates ----------------------------------------------------------------

void RateRunAdapter::RefreshRateIndex()
{
    w_.dcFltRate->Refresh();
}

void RateRunAdapter::RefreshTranList()
{
    w_.dcTran->Refresh();
}

void RateRunAdapter::PreviewBillsNotices(const QString& fileName, int count, const QString& notPrintedQuestion)
{
    billing::PreviewBillsNotices(&w_, w_.mnuReptBills, fileName, count, notPrintedQuestion);
}

// ---- The accrual-only transaction of the account shown ---------------------------------

session::AccountSession& AccrualAdapter::Session()
{
    return w_.Session();
}

CrvnBas::AccountEdits AccrualAdapter::GatherAccountEdits()
{
    // Braced initializers are evaluated left to right, so AccountEntered runs before Cust() and
    // Contact() are called.
    return {w_.AccountTab().AccountEntered(CrvnBas::saveEdit), w_.AccountTab().Cust(), w_.AccountTab().Contact()};
}

dao::DataControl& AccrualAdapter::TranList()
{
    return *w_.dcTran;
}

void AccrualAdapter::ShowTransaction()
{
    w_.TranTabs().PopTran(1);
}

// Returns the earlier value so that a caller can put it back. If Populating was already true,
// SetPopulating(true) returns true, and restoring that leaves the outer operation's flag standing.
bool AccrualAdapter::SetPopulating(bool on)
{
    const bool was = w_.Populating;
    w_.Populating = on;
    return was;
}

// ---- The menu commands -------------------------------------------------------------

void ConnectTransactionRuns(Corvane& w, session::AccountSession& session)
{
    // The handlers keep these pointers by value, so the window and the session must outlive the
    // menu connections.
    Corvane* window = &w;
    session::AccountSession* s = &session;
    // Turns a PeriodRuns member function into a click handler. Host and run are created anew for
    // each click and destroyed when the handler returns, so nothing they hold carries over to the
    // next run.
    auto period = [window, s](void (transactions::PeriodRuns::*handler)()) {
        return [window, s, handler] {
            PeriodRunAdapter host(*window, *s);
            transactions::PeriodRuns runs(host);
            (runs.*handler)();
        };
    };
    forms::OnClick(w.mnuEOPDay, period(&transactions::PeriodRuns::mnuEOPDay_Click));
    forms::OnClick(w.mnuEOPMonth, period(&transactions::PeriodRuns::mnuEOPMonth_Click));
    forms::OnClick(w.mnuEOPQtr, period(&transactions::PeriodRuns::mnuEOPQtr_Click));
    // The year end has its own class, whose handler does not fit the PeriodRuns member pointer
    // that period takes, so its handler is written out over the same kind of host.
    forms::OnClick(w.mnuEOPYear, [window, s] {
        PeriodRunAdapter host(*window, *s);
        transactions::YearEndRun(host).mnuEOPYear_Click();
    });
    forms::OnClick(w.mnuUtilCurrYr, period(&transactions::PeriodRuns::mnuUtilCurrYr_Click));
    forms::OnClick(w.mnuUtilRtIndx, [window, s] {
        RateRunAdapter host(*window, *s);
        transactions::RateRuns(host).mnuUtilRtIndx_Click();
    });
}

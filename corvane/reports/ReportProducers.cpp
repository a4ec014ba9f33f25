// The account reports and the Reports menu items that run them.
#include "corvane/app/AppState.h"
#include "corvane/app/Trace.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/dialogs/HoldIt.h"
#include "corvane/records/OpenBook.h"
#include "corvane/reports/ReportRun.h"
#include "corvane/reports/ReportsMenu.h"
#include "corvane/settings/Prefs.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <algorithm>

using namespace Qt::StringLiterals;
using namespace CrvnBas;
using reports::ReportsMenu;

namespace {

// The guards every producer starts with: start-up finished, view mode, a
// file open. Otherwise a beep and the wait window closed.
bool MayReport()
{
    // The database is tested here because CountRows and the writers dereference it without asking
    // again; a producer must pass this guard before it touches them.
    if (App.OpenFlags[OpenFlag::Ready] && Book().RecMode == RecModeView && !Book().DataFileName.isEmpty() &&
        Book().Data.db)
        return true;
    forms::Beep();
    HoldIt::Unload();
    return false;
}

long CountRows(const QString& sql)
{
    // Meant for a "Select Count(*)" query, since it reads the first column of the first row; a
    // query that gives no row counts as 0. Errors of the database go through to the caller, so
    // calls stand inside a try block.
    dao::Recordset rs = Book().Data.db->OpenRecordset(sql);
    return rs.EOF_() ? 0 : rs.Value(0).toLongLong();
}

// Nothing to report: the wait window closes and the message shows.
void NothingToReport(reports::ReportHost& host, const QString& text, const QString& title)
{
    // The wait window goes first so that it does not stand beside a message that waits for an
    // answer.
    HoldIt::Unload();
    forms::MsgBox(text, forms::vbInformation, title);
    host.FocusAccountList();
}

// A message box: its text and title.
struct Message
{
    QString text, title;
};
const Message kNoMatch{u"No records match your selection criteria."_s, u"Unable to proceed..."_s};
const QString kErrorText = u"Error composing report!"_s;

// Inside a run: says so when `countSql` finds no row; otherwise writes the
// working file with `write`. An error shows `errorText` with its description;
// a selection that came out empty shows `noMatch`. True, with `data`, when
// there is something to preview.
bool Produce(reports::ReportHost& host, const QString& countSql, const Message& noRows,
             const std::function<reports::ReportData()>& write, reports::ReportData& data,
             const Message& noMatch = kNoMatch, const QString& errorText = kErrorText)
{
    // Counting and writing share one try block, so a failure in either ends in ReportFailed and a
    // false result. The caller then has nothing more to tell the user and can simply return.
    try {
        if (CountRows(countSql) == 0) {
            NothingToReport(host, noRows.text, noRows.title);
            return false;
        }
        data = write();
    } catch (const dao::Error& e) {
        // dao::Error has its own handler for the sake of its Description; other exceptions carry
        // narrow text, converted below from the local encoding.
        reports::ReportFailed(e.Description(), errorText);
        return false;
    } catch (const std::exception& e) {
        reports::ReportFailed(QString::fromLocal8Bit(e.what()), errorText);
        return false;
    }
    // This differs from the count above: the table has rows, but the writer's selection matched
    // none of them, so another message is due.
    if (data.empty) {
        NothingToReport(host, noMatch.text, noMatch.title);
        return false;
    }
    return true;
}

const QString kCountAccounts = u"Select Count(*) FROM LNCUST;"_s;
const Message kNoAccounts{u"No records in file!"_s, u"Unable to Proceed"_s};

// The report font size held to `limit` points while the preview is open.
class FontCap
{
public:
    // `saved_` is set before the body lowers the preference. A size of 12 with a limit of 10
    // becomes 10 and returns to 12 in the destructor; a size of 9 stays 9. A change to the size
    // made during the object's life is overwritten when it ends.
    explicit FontCap(float limit) : saved_(Prefs.RptFontSize) { Prefs.RptFontSize = std::min(saved_, limit); }
    ~FontCap() { Prefs.RptFontSize = saved_; }

private:
    float saved_;
};

} // namespace

// ---- The account reports --------------------------------------------------------------------

bool ReportsMenu::RunAccountReport(QString& order, const char* fileName, AccountReportWriter write,
                               float fontLimit, const reports::CustomSelection& custom)
{
    // False means that no preview was shown and the user has already been told why.
    if (!MayReport())
        return false;
    const QString path = reports::WorkFilePath(QString::fromLatin1(fileName));
    // Made before Produce, so that a return after a failed or empty report also goes through its
    // destructor.
    reports::ReportRun run(window_);
    run.SetWorkFile(path);
    reports::ReportData data;
    if (!Produce(
            host_, kCountAccounts, kNoAccounts,
            [&] { return write(*Book().Data.db, order, path, custom, reports::ShowProgress); }, data))
        return false;
    // Has to be a named object that lives until the method returns: a temporary would give the old
    // size back before the preview opens.
    FontCap cap(fontLimit);
    run.Show(data, data.code);
    return true;
}

void ReportsMenu::TrialPrint(const QString& order, const reports::CustomSelection& custom)
{
    // RunAccountReport takes the word by non-const reference, so it gets a copy and the caller's
    // `order` stays as it was, also for the trace text.
    QString word = order;
    CrvnBas::TraceGuard trace([&] { return u"Corvane!Sub TrialPrint("_s + order + u')'; });
    // A limit of 1e9 is beyond any real font size, so FontCap leaves the preference as it is.
    RunAccountReport(word, reports::kTrialFile, &reports::WriteTrialBalance, 1e9f, custom);
}

void ReportsMenu::ListPrint(const QString& order, const reports::CustomSelection& custom)
{
    QString word = order;
    CrvnBas::TraceGuard trace([&] { return u"Corvane!Sub ListPrint("_s + order + u')'; });
    RunAccountReport(word, reports::kListFile, &reports::WriteAccountsListing, 1e9f, custom);
}

void ReportsMenu::ListFltRtPrt(const QString& order)
{
    QString word = order;
    CrvnBas::TraceGuard trace([&] { return u"Corvane!Sub ListFltRtPrt("_s + order + u')'; });
    if (!MayReport())
        return;
    // Two counts tell an empty file from one that has accounts but no floating rates, since each
    // has its own message. Both are made before the wait window opens.
    long floating = 0;
    try {
        if (CountRows(u"Select Count(*) FROM LNCUST;"_s) == 0) {
            NothingToReport(host_, u"No records in file!"_s, u"Unable to Proceed"_s);
            return;
        }
        floating = CountRows(u"Select Count(*) FROM LNCUST WHERE Floating = True;"_s);
    } catch (const dao::Error& e) {
        reports::ReportFailed(e.Description());
        return;
    }
    if (floating == 0) {
        NothingToReport(host_, u"There are currently no 'Floating Rate' accounts in file."_s, u"Nothing to report..."_s);
        return;
    }
    // From here on there is at least one account to list. RunAccountReport goes through the guard
    // and the account count once more, as it does for the other listings.
    reports::ShowWait(&Main(), u"Preparing Floating Rate listing ..."_s);
    // The limit of 10 points holds while the preview is open: a report font of 12 is shown at 10,
    // one of 9 is left alone.
    RunAccountReport(word, reports::kListFltFile, &reports::WriteFloatingListing, 10);
}

// ---- Billing information summary ------------------------------------------------------------

void ReportsMenu::InfoPrint(const QString& variant, const reports::CustomSelection& custom)
{
    CrvnBas::TraceGuard trace([&] { return u"Corvane!Sub InfoPrint("_s + variant + u')'; });
    if (!MayReport())
        return;
    const QString path = reports::WorkFilePath(QString::fromLatin1(reports::kInfoFile));
    // Every way out below closes the wait window and enables the main window.
    reports::ReportRun run(window_);
    run.SetWorkFile(path);
    reports::ReportData data;
    // The rows are counted in BILLING, not LNCUST, because a file can hold accounts and still have
    // no billing records.
    if (!Produce(
            host_, u"Select Count(*) FROM BILLING;"_s,
            {u"No Billing Info records in file!"_s, u"Unable to Proceed"_s},
            [&] {
                return reports::WriteBillingSummary(*Book().Data.db, variant, Prefs.LateFeesOn, path, custom,
                                                    reports::ShowProgress);
            },
            data))
        return;
    run.Show(data, data.code);
}

void ReportsMenu::mnuReptBSumryAll_Click()
{
    CrvnBas::TraceGuard trace("Corvane!Sub mnuReptBSumryAll_Click");
    if (!MayReport())
        return;
    // Counted ahead of the wait window, so an empty table needs just a message box. InfoPrint
    // counts again for its own callers.
    try {
        if (CountRows(u"Select Count(*) FROM BILLING;"_s) == 0) {
            forms::MsgBox(u"There are no Billing Info records in file."_s, forms::vbInformation,
                          u"Nothing to report..."_s);
            return;
        }
    } catch (const dao::Error& e) {
        reports::ReportFailed(e.Description());
        return;
    }
    forms::SetTag(items_.mnuReptBills, QString());
    reports::ShowWait(&Main(), u"Preparing Billing Info Summary ..."_s);
    InfoPrint(u"all"_s);
    forms::SetTag(items_.mnuReptBills, QString());
    Main().setFocus();
}

// ---- Interest paid year-to-date -------------------------------------------------------------

void ReportsMenu::IntYtdPrint(const QString& order, const QString& yearEnd, int closing)
{
    CrvnBas::TraceGuard trace([&] {
        return u"Corvane!Sub IntYtdPrint("_s + order + u", "_s + yearEnd + u", "_s + QString::number(closing) + u')';
    });
    if (!MayReport())
        return;
    QString word = order;
    // An unreadable date is not reported here. `end` stays empty until the writer lambda runs,
    // which turns it into an error that Produce can show.
    const std::optional<QDate> end = rt::ParseDate(yearEnd);
    const QString path = reports::WorkFilePath(QString::fromLatin1(reports::kIntYtdFile));
    reports::ReportRun run(window_);
    run.SetWorkFile(path);
    reports::ReportData data;
    const Message noMatch{u"No records match the year-end date entered!\r\n(You can only retrieve data for a year that "
                          "has not yet been 'closed out.')"_s,
                          u"Unable to Proceed"_s};
    auto write = [&] {
        // Thrown inside the lambda so that it lands in Produce's handler and appears in the same
        // message as an error of the data file. The test also protects the dereference of `end`
        // below.
        if (!end)
            throw dao::Error(13, u"Type mismatch"_s);
        return reports::WriteInterestPaid(*Book().Data.db, word, *end, closing != 0, Prefs.LateFeeAsInt, path,
                                          reports::ShowProgress);
    };
    if (!Produce(host_, kCountAccounts, kNoAccounts, write, data, noMatch, u"Error composing report! (see above)"_s))
        return;
    // The preview gets the seven letters of the order without the year; ComposeIntYTD compares a
    // tag of just that length.
    const QString family = data.code.left(7);
    // The tag is text, so "1", "-1" and "True" in any case all count as yes. AskInterestYear sets
    // it to "False", which makes the loop below run once without a question.
    const QString eopTag = forms::Tag(items_.mnuEOPYear).trimmed();
    const bool clearingFollows = eopTag == u"1"_s || eopTag.compare(u"True"_s, Qt::CaseInsensitive) == 0
        || eopTag == u"-1"_s;
    // Repeats the preview until the report is printed or the user declines, but only when the year
    // is being closed. With `closing` 1 and the tag "1", leaving the preview unprinted brings up
    // the question; Yes shows the same `data` again without writing the working file anew.
    for (;;) {
        const preview::ReportResult answer = run.Show(data, family);
        forms::SetTag(items_.mnuReptBills, answer.printed ? u"PRTD"_s : QString());
        HoldIt::Unload();
        if (!clearingFollows || answer.printed || closing == 0)
            break;
        Main().raise();
        forms::Beep();
        const int again = forms::MsgBox(
            u"You did NOT output your report to the printer!\r\n\r\nYour Interest Paid-YTD & Late Fees Paid-YTD fields "
            "are about to be cleared ... do you want to print the report now?"_s,
            forms::vbYesNo | forms::vbQuestion, u"Int Pd YTD Report NOT Printed"_s);
        if (again != forms::vbYes)
            break;
        reports::ShowWait(&Main(), u"Setting report parameters ..."_s, u"- - -"_s);
    }
    forms::SetTag(items_.mnuReptBills, QString());
}

void ReportsMenu::AskInterestYear(const QString& order)
{
    if (!MayReport())
        return;
    // The count comes before the prompt, so nobody is asked for a year when there are no accounts
    // to report.
    try {
        if (CountRows(u"Select Count(*) FROM LNCUST;"_s) == 0) {
            forms::MsgBox(u"There are no Customer records in file."_s, forms::vbInformation, u"Nothing to report..."_s);
            return;
        }
    } catch (const dao::Error& e) {
        reports::ReportFailed(e.Description());
        return;
    }
    const QString prompt = u"Enter calendar year in 'yyyy' format.\r\n\r\n"_s
        + (order == u"numb"_s
               ? u"((For THIS report only!  Use 'End of Period | End of Year' to close out records for the year)"_s
               : u"(For THIS report only!  Use 'End of Period | End of Year' to close out records for the year.)"_s);
    // Starts with the current year. After a refused entry the box offers that entry again, so it
    // can be corrected instead of retyped.
    QString answer = rt::Format(rt::Today(), u"yyyy");
    for (;;) {
        answer = forms::InputBox(prompt, u"Interest Paid - YTD"_s, answer);
        // A blank answer leaves at once; up to this point no tag has been changed and no wait
        // window opened, so there is nothing to put back.
        if (answer.trimmed().isEmpty())
            return;
        // The year is checked as a whole date: "2001" becomes "12/31/2001". IntYtdPrint gets the
        // checker's result, not the text typed.
        QString date = u"12/31/"_s + answer.trimmed();
        // A refused year is told once, by the message below.
        const CrvnBas::DateEntry checked = CrvnBas::CheckDateEntry(date, CrvnBas::DateEntryFull);
        const QString normal = checked.result;
        if (checked.errNo == 0) {
            forms::SetTag(items_.mnuReptBills, QString());
            // Together with the closing argument of 0, this tells IntYtdPrint that no clearing
            // follows, so it does not insist on a printout. It must be set before the call, which
            // reads the tag.
            forms::SetTag(items_.mnuEOPYear, u"False"_s);
            reports::ShowWait(&Main(), u"Preparing 'Interest Paid Year-to-Date' report ..."_s);
            IntYtdPrint(order, normal, 0);
            break;
        }
        forms::MsgBox(u"12/31/"_s + answer + u" is not a valid date!  Please try again."_s, forms::vbExclamation,
                      u"INVALID INPUT"_s);
    }
    // Reached through the break after a report; it clears the tags set for the call so that they
    // do not affect a later command.
    forms::SetTag(items_.mnuReptBills, QString());
    forms::SetTag(items_.mnuEOPYear, QString());
    forms::SetTag(&Main(), QString());
    Main().setFocus();
}

// ---- Reports menu ---------------------------------------------------------------------------

void ReportsMenu::RunFromReportsMenu(const char* traceName, const QString& message, ReportProducer producer,
                                 const QString& order)
{
    // Common path of the trial balance and listing items. The wait window opens after the guard
    // has passed, and the producer is called with an empty custom selection. When the guard
    // refuses, the method returns without touching the main window's tag or focus.
    CrvnBas::TraceGuard trace(traceName);
    forms::SetTag(items_.mnuReptBills, QString());
    if (!MayReport())
        return;
    reports::ShowWait(&Main(), message);
    (this->*producer)(order, {});
    forms::SetTag(items_.mnuReptBills, QString());
    forms::SetTag(&Main(), QString());
    Main().setFocus();
}

void ReportsMenu::ConnectReportHandlers()
{
    const QString trial = u"Preparing Trial Balance ..."_s, list = u"Preparing Customer Listing ..."_s;
    auto bind = [this](QAction* item, const char* trace, const QString& message, ReportProducer producer,
                       const QString& order) {
        // The click comes long after `bind` has returned, so the message, producer and order are
        // captured by value. Of the trace name just the pointer is copied, which holds because the
        // callers pass string literals.
        forms::OnClick(item, [=, this] { RunFromReportsMenu(trace, message, producer, order); });
    };
    bind(items_.mnuReptTrlCust, "Corvane!Sub mnuReptTrlCust_Click", trial, &ReportsMenu::TrialPrint, u"name"_s);
    bind(items_.mnuReptTrlNum, "Corvane!Sub mnuReptTrlNum_Click", trial, &ReportsMenu::TrialPrint, u"numb"_s);
    bind(items_.mnuReptTrlBr, "Corvane!Sub mnuReptTrlBr_Click", trial, &ReportsMenu::TrialPrint, u"branch"_s);
    bind(items_.mnuReptTrlOff, "Corvane!Sub mnuReptTrlOff_Click", trial, &ReportsMenu::TrialPrint, u"officer"_s);
    bind(items_.mnuReptListCust, "Corvane!Sub mnuReptListCust_Click", list, &ReportsMenu::ListPrint, u"name"_s);
    bind(items_.mnuReptListNum, "Corvane!Sub mnuReptListNum_Click", list, &ReportsMenu::ListPrint, u"numb"_s);
    bind(items_.mnuReptListBr, "Corvane!Sub mnuReptListBr_Click", u"Preparing Account Listing ..."_s, &ReportsMenu::ListPrint,
         u"branch"_s);
    bind(items_.mnuReptListOff, "Corvane!Sub mnuReptListOff_Click", list, &ReportsMenu::ListPrint, u"officer"_s);
    // The floating-rate producer opens the wait window itself once it knows
    // there is something to list.
    auto floating = [this](QAction* item, const char* trace, const QString& order) {
        // Not routed through RunFromReportsMenu, which would open the wait window before the
        // accounts are counted. The tags and the focus are reset here in the same way instead.
        forms::OnClick(item, [=, this] {
            CrvnBas::TraceGuard guard(trace);
            forms::SetTag(items_.mnuReptBills, QString());
            ListFltRtPrt(order);
            forms::SetTag(items_.mnuReptBills, QString());
            forms::SetTag(&Main(), QString());
            Main().setFocus();
        });
    };
    floating(items_.mnuReptListFltCust, "Corvane!Sub mnuReptListFltCust_Click", u"name"_s);
    floating(items_.mnuReptListFltNum, "Corvane!Sub mnuReptListFltNum_Click", u"numb"_s);
    floating(items_.mnuReptListFltBr, "Corvane!Sub mnuReptListFltBr_Click", u"branch"_s);
    floating(items_.mnuReptListFltOff, "Corvane!Sub mnuReptListFltOff_Click", u"officer"_s);
    forms::OnClick(items_.mnuReptBSumryAll, this, &ReportsMenu::mnuReptBSumryAll_Click);
    // The interest items ask for the year first; AskInterestYear then opens the wait window and
    // resets the tags itself.
    forms::OnClick(items_.mnuReptIntCust, [this] {
        CrvnBas::TraceGuard guard("Corvane!Sub mnuReptIntCust_Click");
        AskInterestYear(u"name"_s);
    });
    forms::OnClick(items_.mnuReptIntNum, [this] {
        CrvnBas::TraceGuard guard("Corvane!Sub mnuReptIntNum_Click");
        AskInterestYear(u"numb"_s);
    });
}

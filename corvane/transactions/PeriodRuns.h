#pragma once
// End of Period: the end of day, month, quarter and year runs over every
// account of the book, and Tools > Edit current posting year. They take what
// they need of the main window through the hosts below, which the frame
// implements.

#include "corvane/transactions/AccountRunHost.h"
#include "corvane/transactions/PeriodClose.h"

#include "platform/dao/Error.h"

#include <QString>
#include <optional>

namespace transactions {

// What the end of day, month and quarter and the posting year need beside
// the account list.
class PeriodRunHost : public AccountRunHost
{
public:
    // The trial balance in `order` ("name" or "numb") of the account remembered.
    virtual void TrialPrint(const QString& order) = 0;
    // The focus back where it was before a menu command that did nothing.
    virtual void RestoreFocus() = 0;
};

// The new bills the year end's bill run made, as its window left them.
struct YearEndBillRun
{
    int made = 0;          // bills made
    QString fileName;      // their print file
    int slotCount = 0;     // copies in it
    bool wantReport = false; // "print the report of the bills" was ticked
};

// What the year end needs besides: the bill run and the reports, which are
// the billing and report subsystems', handed over through the window's tags.
class YearEndHost : public PeriodRunHost
{
public:
    // The bill run's window for the bills due by `closingDate`; none when it
    // was cancelled.
    virtual std::optional<YearEndBillRun> YearEndBills(const QString& closingDate) = 0;
    // The new bills' print file in the preview, when bills were made:
    // whether it reached the printer.
    virtual bool PreviewNewBills(const YearEndBillRun& made) = 0;
    // The menu path of Reports > Bills > Last bills printed, as the message names it.
    virtual QString LastBillsMenuPath() = 0;
    virtual void ReportLastBills() = 0;
    // The window's labels and tag that hand the bills over to their reports cleared.
    virtual void ClearBillsHandOver() = 0;
    // The Interest Paid Year-to-Date report to `closingDate`; with
    // `zeroing` the fields are cleared next, so the report insists on paper.
    virtual void InterestPaidReport(const QString& order, const QString& closingDate, bool zeroing) = 0;
    // The past-due notices of `type` for the year end.
    virtual void PastDueNotices(int type) = 0;
    // The tag the year end's reports read cleared, with `billsToo` the bills
    // reports' tag as well.
    virtual void ClearRunTags(bool billsToo) = 0;
};

class PeriodRuns
{
public:
    explicit PeriodRuns(PeriodRunHost& host) : host_(host) {}

    void mnuEOPDay_Click();
    void mnuEOPMonth_Click();
    void mnuEOPQtr_Click();
    void mnuUtilCurrYr_Click();

    // What one pass over the accounts did: an accrual failed; accounts whose
    // accrual was written or tried.
    struct AccountPassResult {
        bool failed = false;
        int processed = 0;
    };
    // Accrues every active account of the account list, in its order, to
    // `runDate` with the accrual-only transaction `tag`, skipping accounts
    // already accrued to that date; the wait window's line is `lead` followed
    // by each account (with `showEveryAccount` also the inactive ones). A
    // failed account is reported as UpdtAccruals reports it and the pass goes
    // on. The posting year is the session's; the tabs' drafts are left as
    // they were.
    // Populating must be set: the list moves through every account.
    AccountPassResult AccrualPass(const QString& tag, const QString& runDate, const QString& lead,
                                  bool showEveryAccount);
    // Writes STATS CurrYear as January 1 of `year`; the engine's error when it failed.
    std::optional<dao::Error> WriteCurrYear(int year);

private:
    void RunPeriodClose(CrvnBas::PeriodRun run);

    PeriodRunHost& host_;
};

// End of Period > End of year: the options window, the bills, the accruals
// to December 31, the chosen reports, the clearing of the year-to-date fields
// and the next posting year.
class YearEndRun
{
public:
    explicit YearEndRun(YearEndHost& host) : host_(host) {}

    void mnuEOPYear_Click();

private:
    YearEndHost& host_;
};

} // namespace transactions

#pragma once
// The floating-rate commands: Tools > View/Update Base Rate index with its
// run over the floating-rate accounts and their notices, the change of every
// floating account to a fixed rate when the option is switched off, and the
// warning for a floating account without a base rate. They take what they
// need of the main window through RateRunHost, which the frame implements.

#include "corvane/transactions/AccountRunHost.h"

#include <QString>

class QDate;

namespace transactions {

class RateRunHost : public AccountRunHost
{
public:
    // The base-rate index's list and the transaction list read again; both
    // throw dao::Error.
    virtual void RefreshRateIndex() = 0;
    virtual void RefreshTranList() = 0;
    // Shows the bills print file `fileName` of `count` notices until it is
    // printed or the user declines `notPrintedQuestion`.
    virtual void PreviewBillsNotices(const QString& fileName, int count, const QString& notPrintedQuestion) = 0;
};

class RateRuns
{
public:
    explicit RateRuns(RateRunHost& host) : host_(host) {}

    // Tools > View/Update Base Rate index...: the base-rate window, then the run.
    void mnuUtilRtIndx_Click();
    // Every active floating-rate account follows the new base rate from
    // `effective`, the accounts committed in groups, with notices on request.
    void RunRateChange(const QDate& effective);
    void PreviewRateNotices(int count);
    // The option was switched off: every floating account takes a fixed rate.
    void ConvertToFixedRates();
    // After the Preferences dialog: the floating-rate option was switched.
    void FloatRateSwitched();

private:
    RateRunHost& host_;
};

// The caution for a floating account while the option is off or no base
// rate is recorded; nothing when `fixedChosen` (the account's rate type is
// fixed) or a base rate is in force.
void NoRateIndex(bool fixedChosen);

} // namespace transactions

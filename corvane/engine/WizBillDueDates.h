#pragma once
// The billing wizard's own estimate of the next payment due date: the rules of
// the billing tab's estimate (DueDates.h), except that a monthly, quarterly,
// semi-annual or annual estimate that falls before today moves to this
// month's due day when that is still ahead, else one period on from today,
// always on the due day. The result is cut back to the maturity date.

#include <QDate>
#include <optional>

namespace engine {

struct DueEstimateInput
{
    int freqIndex = 2;     // the frequency list index
    int dueCode = 1;       // the selected due-day code
    bool dayMode = false;  // "DAY": re-align the current next due date to the due day
    QDate nextDue;         // the current next due date (read in day mode)
    QDate opened;          // the account's note date; invalid for none (today)
    QDate maturity;        // invalid for none
    QDate today;
};

// Nothing when no date results.
std::optional<QDate> EstimateNextDue(const DueEstimateInput& in);

} // namespace engine

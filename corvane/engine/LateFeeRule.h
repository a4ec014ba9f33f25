#pragma once
// The late-fee rule: how large the late fee of one outstanding bill is and
// from which day it is owed. One pure function over explicit options, so the
// bills tab, the assessment, the bill run and the reprints all charge the
// same fee; each caller says whether it wants the fee rounded to cents (every
// stored or printed fee) or the unrounded figure (only where it is shown as
// computed). The options as the preferences hold them: LateFeeOptionsFromPrefs
// (corvane/billing/LateFeePrefs.h).

#include <QDate>

namespace billing {

// The late-fee preferences the rule reads.
struct LateFeeOptions
{
    bool percent = false;   // false: flat fee `amount`; true: `amount` percent of the base
    double amount = 0;      // the flat fee, or the percentage (5.0 means 5 %)
    bool onPrin = true;     // percent mode: the base includes the bill's principal
    bool onInt = false;     // percent mode: the base includes the bill's interest
    bool minimumOn = false; // percent mode: a minimum fee applies (when there is a base)
    double minimum = 0;     // the minimum fee
    int pastDueDays = 10;   // grace days between a bill's due date and its late-fee date
};

enum class FeeRounding { Cents, Unrounded };

// The fee of a bill with billed interest `billInt` and principal `billPrin`.
// Flat mode: the flat fee whatever the amounts. Percent mode: the ticked
// parts summed; a base of 0 or less gives 0 (no minimum then); a negative fee
// becomes 0; the minimum lifts a smaller fee. Cents rounds half up.
double LateFee(const LateFeeOptions& o, double billInt, double billPrin, FeeRounding rounding);

// Percent mode on a base the caller has already summed (steps after the sum).
double LateFeeOnBase(const LateFeeOptions& o, double base, FeeRounding rounding);

// The day a bill's late fee is owed: its due date plus the grace days.
QDate LateFeeDate(const QDate& billDate, int pastDueDays);

// A bill without a fee yet becomes chargeable on its late-fee date; a bill
// that already carries a fee, or whose fee would be 0 or less, never is.
bool LateFeeChargeable(const QDate& billDate, double recordedFee, double fee, int pastDueDays, const QDate& today);

} // namespace billing

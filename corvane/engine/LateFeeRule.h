#pragma once
// The late-fee rule: how large the late fee of one outstanding bill is and
// from which day it is owed. One pure function over explicit options, so the
// bills tab, the assessment, the bill run and the reprints all charge the
// same fee; each caller says whether it wants the fee rounded to cents (every
// stored or printed fee) or the unrounded figure (only where it is shown as
// computed). The billing code reads the options from the user's settings
// and passes them in.

#include <QDate>
#include <QVariantList>

namespace engine {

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

// The day a bill's late fee is owed: its due date plus the grace days. The
// one grace rule: the late-fee run, the past-due test, the bills' notice
// line and the wizard's bills all count the grace days through it.
QDate LateFeeDate(const QDate& billDate, int pastDueDays);

// A bill due on `due` is past its grace days on `on` from its late-fee date.
bool PastGrace(const QDate& due, int pastDueDays, const QDate& on);

// A bill (a BILLSOUT row) is chargeable once it is past its grace days, while
// it has no fee yet (neither a fee nor a late-fee date: a bill whose fee was
// charged, 0 included, and paid keeps its date) and still owes something
// besides a fee: a paid bill kept in the file takes no fee. A fee of 0 or less is never charged (the caller's,
// since the fee comes from the rule's options).
bool LateFeeChargeable(const QVariantList& bill, int pastDueDays, const QDate& today);

} // namespace engine

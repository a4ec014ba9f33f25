/*
 * Copies the late-fee preferences field by field into a new options value, so a pass keeps the
 * settings it started with.
 */
#include "corvane/billing/LateFeePrefs.h"

#include "corvane/settings/Prefs.h"

namespace billing {

engine::LateFeeOptions LateFeeOptionsFromPrefs()
{
    const auto& p = CrvnBas::Prefs;
    engine::LateFeeOptions o;
    o.percent = p.LateFeePct;
    o.amount = p.LateFeeAmt;
    o.onPrin = p.LateFeeOnPrin;
    o.onInt = p.LateFeeOnInt;
    o.minimumOn = p.LateFeeMinOn;
    o.minimum = p.LateFeeMinAmt;
    o.pastDueDays = p.PastDueDays;
    return o;
}

} // namespace billing

#pragma once
// The steps of the New Billing Info Wizard: which apply to an account, where
// Next and Back lead, and the texts of each step.

#include <QString>

namespace billing::wizbill {

inline constexpr int kSteps = 12;
inline constexpr int kFinalStep = 11;
// The choices of step 8 (optOldBills).
enum OldBills : int { AccountCurrent = 0, DetailedEntries = 1, LumpSum = 2 };

// What decides whether a step is shown.
struct StepChoices
{
    bool escrow = false;   // the account's escrow option is ticked
    bool existing = false; // "Existing account" on step 6
    int oldBills = AccountCurrent;
};

// Whether `step` is shown: 5 for escrow accounts, 7 for a new account, 8 for
// an existing one, 9 and 10 for its lump sums or detailed bills; every other
// step from 0 to 11.
bool StepApplies(int step, const StepChoices& c);
// The step Next moves to from `step` (11 at most) and Back (0 at least).
int NextStep(int step, const StepChoices& c);
int PreviousStep(int step, const StepChoices& c);

// The header of each step.
QString StepHeader(int step);
// The instruction text of each step ("&&" shows as one ampersand). Step 2
// names the account's note date; step 7 the frequency and due day chosen.
struct StepTextInput
{
    QString noteDate;
    QString frequency;
    QString dueDay;
};
QString StepText(int step, const StepTextInput& in);

} // namespace billing::wizbill

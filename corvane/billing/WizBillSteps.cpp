/*
 * Works out the path through the wizard's twelve steps and supplies the wording of each. The
 * functions keep no state of their own: the caller passes in the step and the current choices, so
 * a changed answer alters the path at the next call. Moving forward and moving back both ask the
 * same applicability test, so a step skipped one way is skipped the other way too as long as the
 * choices stay the same. Header and instruction text are looked up by step number, and a number
 * outside the range gives an empty string.
 */
#include "corvane/billing/WizBillSteps.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace billing::wizbill {

// Steps 7 and 8 exclude each other, and so do 9 and 10. An existing account that is current sees
// neither 9 nor 10 and goes from 8 straight to the last step.
bool StepApplies(int step, const StepChoices& c)
{
    switch (step) {
    case 5:
        return c.escrow;
    case 7:
        return !c.existing;
    case 8:
        return c.existing;
    case 9:
        // `existing` is tested along with oldBills because the step 8 choice can outlast a change
        // of mind: a user who picks the lump sum, goes back and selects a new account must not
        // reach step 9.
        return c.existing && c.oldBills == LumpSum;
    case 10:
        return c.existing && c.oldBills == DetailedEntries;
    default:
        return step >= 0 && step <= kFinalStep;
    }
}

// Moves at least one step and then passes over those that do not apply. Without escrow, step 4
// leads to 6; for a new account, 7 passes 8, 9 and 10 and arrives at 11.
int NextStep(int step, const StepChoices& c)
{
    do
        ++step;
    while (step < kFinalStep && !StepApplies(step, c));
    // Called on step 11 the loop counts to 12 and stops there; the limit brings the result back to
    // 11.
    return std::min(step, kFinalStep);
}

// The mirror of NextStep: for an existing account with lump sums, 11 passes over 10 and arrives at
// 9.
int PreviousStep(int step, const StepChoices& c)
{
    do
        --step;
    while (step > 0 && !StepApplies(step, c));
    // Called on step 0 the loop counts to -1; the limit keeps the result at 0.
    return std::max(step, 0);
}

QString StepHeader(int step)
{
    // The position in the array is the step number, so the order must follow the case numbers of
    // StepApplies and StepText. A new step has to be added in all three, and kSteps raised with
    // it.
    static const std::array<const char*, kSteps> headers = {
        "Welcome to the Billing Info Wizard!",  "Enter Customer's Mailing Address",
        "Select Payment Frequency and Due Date", "Select Billing Options",
        "Enter Maturity Date and Periodic Payment", "Escrow Amounts included in Bills",
        "Is this a New or Existing Account?",   "Enter the First Payment's Due Date",
        "Due Dates and Billing Status",         "Amounts Currently Due (Lump Sum)",
        "Amounts Currently Due (Detail Entry)", "YOUR BILLING INFO SETUP IS FINISHED!"};
    // The range is tested before the array is indexed, so a bad step number gives an empty header
    // and reads nothing outside the array.
    return step >= 0 && step < kSteps ? QString::fromUtf8(headers[step]) : QString();
}

// Only steps 2 and 7 use `in`. That lets a caller fetch the texts of all steps with the other
// members left blank.
QString StepText(int step, const StepTextInput& in)
{
    // `p` ends a line, so two in a row leave a blank line between paragraphs; `b` is a bullet
    // character with two spaces after it.
    const QString p = u"\r\n"_s;
    const QString b = QString(QChar(0x2022)) + u"  "_s;
    switch (step) {
    case 0:
        return u"You can use this wizard to automate the process of setting up "
               u"billing instructions for the existing Corvane account shown "
               u"below."_s + p + p +
               u"To properly complete this procedure you will need the Customer's "
               u"mailing address, the repayment schedule and terms (frequency, "
               u"due date, payment amount), and status of payments currently "
               u"due."_s + p + p + u"When ready click the Next button to continue..."_s;
    case 1:
        return u"Begin by entering a postal mailing address to be used for all bills "
               u"generated for this account. (This name and address will be printed on all "
               u"bills generated for this customer and will be visible through the window of a "
               u"a standard #10 window envelope.)"_s + p + p +
               u"Note: These entries will default to any 'Contact' info entered "
               u"on the Account Info tab but may be changed, if necessary."_s;
    case 2:
        return u"Please select the following billing terms that apply to this "
               u"account. (FYI: Initial defaults are 'Monthly' with a payment 'date' "
               u"equal to this Customer's 'Account Opened' date - "_s + in.noteDate + u")"_s;
    case 3:
        return u"How should the bills for this account be computed/generated?"_s;
    case 4:
        return u"Enter the maturity date and periodic payment amount..."_s + p + p + b +
               u"The Maturity Date is optional but IF included will tell the "
               u"program to bill the entire principal balance (plus any accrued"
               u"interest due) when that date is reached."_s + p + p + b +
               u"The Periodic Payment can be either (1) a normal P&I payment "
               u"amount, (2) a fixed principal payment amount, or (3) zero for an "
               u"'Interest Only' bill. (Do NOT include any Escrow payments in this "
               u"Periodic Payment ... if applicable, they will be entered on the next page.)"_s;
    case 5:
        return u"The Account Info data indicates that Escrow payments "
               u"apply to this account... "_s + p + p +
               u"Please furnish the applicable escrow payment amounts to be "
               u"billed (along with the normal Periodic Payment you entered "
               u"on the previous page)."_s;
    case 6:
        return u"To set up the current billing 'status' of this account I need to "
               u"know whether this is a NEW account or an EXISTING account..."_s + p + p + b +
               u"A NEW account is one that has had NO payments made nor "
               u"other credit/debit activities since the loan closing."_s + p + p + b +
               u"Use the EXISTING option for accounts that have already made "
               u"payments or experienced other credit/debit activity."_s;
    case 7:
        // The frequency and the due day go in word for word, so the sentence is complete only when
        // the caller fills both. ShowStep does so each time step 7 comes up.
        return u"For a NEW account you only need to indicate when this "
               u"Customer's first payment will be due."_s + p + p + u"(FYI: You previously indicated that "_s +
               in.frequency + u" payments would be due on the "_s + in.dueDay + u")"_s;
    case 8:
        return u"What is the CURRENT status of this EXISTING account?"_s + p +
               u"* IMPORTANT: Be accurate entering the information below!"_s;
    case 9:
        return u"Please furnish the following LUMP SUM figures for all "
               u"payments/ bills due and unpaid on this account:"_s + p +
               u"(i.e.: what the Customer must pay to bring this account current)"_s + p + p +
               u"* NOTE: The 'default' figures for #1, 3, && 5 reflect the current Account Info data amounts due."_s;
    case 10:
        return u"Please furnish the DETAIL amounts (interest, principal, other, "
               u"escrow && late fee) for each payment/bill due and unpaid on this account:"_s + p + b +
               u"Enter the amounts due for each outstanding bill/payment due starting with the OLDEST bill first."_s +
               p + b + u"ALWAYS press ENTER on the last cell to save that row's entries."_s + p + b +
               u"Right-click on a selected row to delete that bill from the list."_s + p + b +
               u"Click the Next button when done entering bills."_s;
    case 11:
        return u"All required entries for this account's Billing Info "
               u"(and Bills Outstanding, if applicable) have now been completed..."_s + p + p + b +
               u"Click the 'Finish' button (below) to transfer the data "
               u"to the Billing Info and Bills Outstanding data tabs and close this Wizard."_s + p + p + b +
               u"Please review the main form's data entries after transfer "
               u"and make any corrections you deem necessary."_s + p + p + b +
               u"Click the 'Save' button on the Billing Info tab "
               u"to add the new data to your file (and transfer any Bills Outstanding data, if applicable)."_s;
    default:
        return QString();
    }
}

} // namespace billing::wizbill

#pragma once
// Renewing a matured loan: the entries the renewal window hands over, the
// renewal posting's description and the billing record after the run.

#include "corvane/transactions/BillPayment.h"

#include <QDate>
#include <QString>
#include <QVariantList>

#include <vector>

namespace transactions {

// What the renewal window hands over to the run.
struct RenewalEntries
{
    QDate effective;            // the renewal posting's date
    BillAmounts paid{};         // interest, principal, late fee, other, escrow
    QDate newMaturity;          // invalid: the loan has no maturity any more
    RenewalBilling billing;     // Next Due, Oldest Due and Scheduled Prin Bal as typed
    double billAmt = 0, perPymt = 0, insEscro = 0, taxEscro = 0, othEscro = 0, totEscro = 0;
    bool intOnly = false, inclInt = false, chgLtFees = false;
    QString chosenBills;        // the bills chosen with Bill Post ("|0;2"), empty for oldest first
};

// "LOAN RENEWAL: 6/30/05 maturity" for an old maturity of 30 June 2005.
QString RenewalDescription(const QDate& oldMaturity);

// The BILLING row as the renewal leaves it before the posting: the new
// maturity (Null when none), the billing amounts, Next Due, the scheduled
// balance (0.00 when it is no amount, such as "N/A") and the three options.
QVariantList BillingForRenewal(const QVariantList& billing, const RenewalEntries& e);


} // namespace transactions

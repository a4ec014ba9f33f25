#pragma once
// Renewing a matured loan: the entries the renewal window hands over.

#include "corvane/session/RenewalController.h"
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

using session::RenewalDescription;

} // namespace transactions

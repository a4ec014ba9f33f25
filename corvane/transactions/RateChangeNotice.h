#pragma once
// The rate-change notice: one slot of the bills print file "~rtchg.tmp" telling
// a floating-rate borrower the new rate and its effective date.

#include "corvane/billing/BillsPrintFile.h"

#include <QDate>
#include <QString>
#include <array>

namespace CrvnBas {

inline const QString kRateChangeTitle = QStringLiteral("R A T E   C H A N G E   N O T I C E");

struct RateChangeNotice
{
    std::array<QString, 4> lender; // LenderName, LenderAddr1..3
    QDate printed;                 // today
    bool useLoanNumber = false;    // "Loan Number" or "Acct Number"
    QString acctNum;
    double currBal = 0;
    double newRate = 0;
    QDate effective;
    std::array<QString, 4> address; // name, address 1, address 2, city/state/zip
};

// Writes the notice's slot.
void WriteRateChangeNotice(billing::BillsPrintWriter& w, const RateChangeNotice& n);

} // namespace CrvnBas

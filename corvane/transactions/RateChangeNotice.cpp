/*
 * Lays out one borrower's notice as a fixed run of heading, rows and layout markers on a print
 * writer the caller has opened; the order of the calls is the order on the page, with the address
 * last.
 */
#include "corvane/transactions/RateChangeNotice.h"

#include "platform/runtime/Runtime.h"

namespace CrvnBas {

void WriteRateChangeNotice(billing::BillsPrintWriter& w, const RateChangeNotice& n)
{
    using namespace billing;
    SlotHeading h;
    h.title = kRateChangeTitle;
    h.printedDate = rt::Format(n.printed, u"m/d/yyyy");
    h.lender = n.lender;
    w.Heading(h);
    w.Row(kBlank, kBlank, kBlank, kBlank);
    w.Marker(kRule);
    w.Marker(kThreeCols);
    // The account number is trimmed before it joins its label: " 1042 " with useLoanNumber set
    // gives "Loan Number: 1042".
    w.Row((n.useLoanNumber ? QStringLiteral("Loan Number") : QStringLiteral("Acct Number")) + QStringLiteral(": ") +
              n.acctNum.trimmed(),
          kBlank, QStringLiteral("Current Balance: ") + rt::Format(n.currBal, u"Currency"), kBlank);
    w.Marker(kRule);
    w.Marker(kTwoCols);
    w.Row(kBlank, kBlank, kBlank, kBlank);
    w.Row(kBlank, kBlank,
          QStringLiteral("In accordance with the terms of your account your floating Interest Rate has been "
                         "adjusted as follows:"),
          kBlank);
    w.Row(kBlank, kBlank, kBlank, kBlank);
    w.Marker(kFourCols);
    // Four decimals are forced, so a rate of 7.25 prints as 7.2500.
    w.Row(kBlank, kBlank, QStringLiteral("New Rate:"), rt::Format(n.newRate, u"#0.0000"));
    w.Row(kBlank, kBlank, kBlank, kBlank);
    w.Row(kBlank, kBlank, QStringLiteral("Effective Date:"), rt::Format(n.effective, u"m/d/yyyy"));
    w.Row(kBlank, kBlank, kBlank, kBlank);
    std::array<QString, 4> parts;
    // The address lines are trimmed here, whatever padding the caller's record fields carry.
    for (size_t i = 0; i < parts.size(); ++i)
        parts[i] = n.address[i].trimmed();
    w.Address(parts);
}

} // namespace CrvnBas

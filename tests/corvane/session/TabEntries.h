#pragma once
// The billing and bills tabs' entries of a row as their boxes hold it, over
// the row as read: what the windows hand the controllers when the user
// changed nothing. Tests change a field of it, then save.

#include "corvane/records/AsRead.h"
#include "corvane/session/BillingController.h"

namespace session_test {

inline session::Entered<rt::Cents> Box(const rt::Cents& v, const char* name)
{
    return session::Entered<rt::Cents>{v, QString::fromLatin1(name)};
}

inline session::BillingEntry TabEntry(const CrvnBas::BillingRow& row)
{
    session::BillingEntry e{CrvnBas::AsRead<CrvnBas::BillingRow>::Of(row)};
    e.terms.freqIndex = row.billFreq;
    e.terms.dueCode = row.dueDate;
    e.terms.nextDue = {row.nextDue, QStringLiteral("Next Payment Due")};
    e.terms.maturity = {row.matyDate, QStringLiteral("Maturity Date")};
    e.lastDue = {row.lastDue, QStringLiteral("Oldest Payment Due")};
    e.billName = row.billName;
    e.addr1 = row.addr1;
    e.addr2 = row.addr2;
    e.cityStZip = row.cityStZip;
    e.intOnly = row.intOnly;
    e.inclInt = row.inclInt;
    e.chgLtFees = row.chgLtFees;
    e.schdBal = Box(row.schdBal, "Scheduled Principal Bal");
    e.intDue = Box(row.intDue, "Billed Interest Due");
    e.prinDue = Box(row.prinDue, "Billed Principal Due");
    e.otherDue = Box(row.otherDue, "Billed Other Due");
    e.ltFeeDue = Box(row.ltFeeDue, "Total Late Fees Due");
    e.perPymt = Box(row.perPymt, "Periodic pymt");
    e.insEscro = Box(row.insEscro, "Insurance escrow");
    e.taxEscro = Box(row.taxEscro, "Tax escrow");
    e.othEscro = Box(row.othEscro, "Other escrow");
    e.escroDue = Box(row.escroDue, "Billed Escrow Due");
    return e;
}

inline session::BillEntry TabEntry(const CrvnBas::Bill& bill)
{
    session::BillEntry e{CrvnBas::AsRead<CrvnBas::Bill>::Of(bill)};
    e.billDate = {bill.billDate, QStringLiteral("Bill Date")};
    e.billInt = Box(bill.billInt, "Interest");
    e.billPrin = Box(bill.billPrin, "Principal");
    e.billOther = Box(bill.billOther, "Other");
    e.ltFeeDate = {bill.ltFeeDate, QStringLiteral("Late Fee Date")};
    e.ltFeeAmt = Box(bill.ltFeeAmt, "Late Fee");
    e.billEscr = Box(bill.billEscr, "Escrow");
    return e;
}

} // namespace session_test

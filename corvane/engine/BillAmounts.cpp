#include "corvane/engine/BillAmounts.h"

#include "corvane/engine/Chain.h"
#include "corvane/engine/LateFeeRule.h"
#include "corvane/records/RecordBuffers.h"
#include "platform/dao/Database.h"
#include "platform/runtime/Cents.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>

namespace engine {

namespace B = CrvnBas::col::BILLING;
namespace C = CrvnBas::col::LNCUST;
using CrvnBas::Cents;

namespace {

double Amount(const QVariantList& row, int column)
{
    return AmountValue(row.value(column));
}

// Below a cent an amount is nothing.
double Floor0(double x)
{
    return x < 0.01 ? 0.0 : x;
}

} // namespace

BillFigures ComputeBill(const QVariantList& billing, const QVariantList& cust, double unpaidInt, const QDate& due,
                        bool billOtherDue)
{
    BillFigures f;
    const double currBal = Amount(cust, C::CurrBal);
    const double prinDue = Amount(billing, B::PrinDue);
    f.newSchdBal = Amount(billing, B::SchdBal);
    // A bill never asks for a negative amount: interest already billed
    // beyond what is unpaid, or dues above the account's, bill nothing.
    f.currentInt = Floor0(rt::RoundCents(unpaidInt - Amount(billing, B::IntDue)));
    // Principal not yet billed: the balance less what earlier bills ask for.
    const double unbilled = Floor0(rt::RoundCents(currBal - prinDue));
    if (!billing.value(B::IntOnly).toBool()) {
        const double payment = Amount(billing, B::PerPymt);
        f.currentPrin = Floor0(rt::RoundCents(billing.value(B::InclInt).toBool() ? payment - f.currentInt : payment));
        f.currentPrin = std::min(f.currentPrin, unbilled);
    } else {
        f.newSchdBal = currBal;
    }
    if (billOtherDue)
        f.currentOther = Floor0(rt::RoundCents(Amount(cust, C::OtherDue) - Amount(billing, B::OtherDue)));
    if (cust.value(C::EscrowAC).toBool())
        f.currentEscrow = Floor0(rt::RoundCents(Amount(billing, B::TotEscro)));
    f.newSchdBal = Floor0(rt::RoundCents(f.newSchdBal - f.currentPrin));
    const QDate maturity = DateValue(billing.value(B::MatyDate));
    if (maturity.isValid() && maturity <= due) {
        f.currentPrin = unbilled;
        f.currentOther = Floor0(rt::RoundCents(Amount(cust, C::OtherDue) - Amount(billing, B::OtherDue)));
        f.newSchdBal = 0;
    }
    return f;
}

double BillAmount(const QVariant& stored)
{
    return rt::Cents::Of(AmountValue(stored)).Value();
}

bool BillPaid(const QVariantList& bill)
{
    namespace O = CrvnBas::col::BILLSOUT;
    for (int c : {O::BillInt, O::BillPrin, O::BillOther, O::LtFeeAmt, O::BillEscr})
        if (rt::Cents::Of(Amount(bill, c)) != rt::Cents())
            return false;
    return true;
}

bool BillPaid(const CrvnBas::Bill& b)
{
    const rt::Cents zero;
    return b.billInt == zero && b.billPrin == zero && b.billOther == zero && b.ltFeeAmt == zero && b.billEscr == zero;
}

double PastDueTotal(const QVariantList& r)
{
    return rt::RoundCents(Amount(r, B::IntDue) + Amount(r, B::PrinDue) + Amount(r, B::OtherDue) +
                          Amount(r, B::LtFeeDue) + Amount(r, B::EscroDue));
}

bool IsPastDue(const QVariantList& billing, int pastDueDays, const QDate& reference)
{
    const QDate lastDue = DateValue(billing.value(B::LastDue));
    return PastDueTotal(billing) > 0 && PastGrace(lastDue, pastDueDays, reference);
}

CrvnBas::BillingRow DuesFromBills(CrvnBas::BillingRow billing, const std::vector<CrvnBas::Bill>& bills)
{
    rt::Cents interest, principal, other, fee;
    QDate oldest;
    const rt::Cents zero;
    for (const CrvnBas::Bill& b : bills) {
        interest += b.billInt;
        principal += b.billPrin;
        other += b.billOther;
        fee += b.ltFeeAmt;
        const bool owes = zero < b.billInt || zero < b.billPrin || zero < b.billOther || zero < b.ltFeeAmt ||
                          zero < b.billEscr;
        if (owes && !oldest.isValid())
            oldest = b.billDate;
    }
    billing.intDue = interest;
    billing.prinDue = principal;
    billing.otherDue = other;
    billing.ltFeeDue = fee;
    billing.lastDue = oldest.isValid() ? oldest : billing.nextDue;
    return billing;
}

bool NamedMaturityBill(const QString& acctName)
{
    QString name = acctName;
    while (name.endsWith(u' '))
        name.chop(1);
    return name.endsWith(QStringLiteral(" [M]"));
}

// What the bill run kept of the bills it made for account `acctNum`: its
// rows among the last run's bills and in the history, and its links dated
// on or after `maturity`, as the file holds them.
BillRunRecords ReadBillRunRecords(dao::Database& db, const QString& acctNum, const QDate& maturity)
{
    BillRunRecords made;
    if (!maturity.isValid())
        return made;
    const QString acct = acctNum.trimmed();
    for (const QVariantList& row :
         db.ReadRows(QStringLiteral("SELECT TranDate FROM LNTRAN WHERE AcctNum = ? AND TranDescr = ? AND TranDate >= ?"),
                     {acct, kBillRunDescr, maturity}))
        made.linkDates.push_back(DateValue(row.value(0)));
    for (const char* table : {"BILLHIST", "BILLPRTD"})
        for (const QVariantList& row :
             db.ReadRows(QStringLiteral("SELECT AcctName, BillDate, BillInt, BillPrin, BillOther, BillEscr FROM ") +
                             QLatin1String(table) + QStringLiteral(" WHERE AcctNum = ?"),
                         {acct}))
            made.rows.push_back({DateValue(row.value(1)), NamedMaturityBill(row.value(0).toString()),
                                 Cents::Of(Amount(row, 2)), Cents::Of(Amount(row, 3)), Cents::Of(Amount(row, 4)),
                                 Cents::Of(Amount(row, 5))});
    return made;
}

bool FinalBillRecorded(const BillRunRecords& made, const QDate& maturity)
{
    return maturity.isValid() && std::any_of(made.rows.begin(), made.rows.end(), [&](const BillRunRow& r) {
               return (r.maturityBill && r.due == maturity) || r.due > maturity;
           });
}

std::vector<CrvnBas::Bill>::const_iterator FinalBill(const std::vector<CrvnBas::Bill>& bills, const QDate& maturity,
                                                     const BillRunRecords& made)
{
    if (!maturity.isValid())
        return bills.end();
    // The plain rule, where the run kept nothing to tell by.
    if (made.rows.empty())
        return std::find_if(bills.begin(), bills.end(), [&](const CrvnBas::Bill& b) { return b.billDate == maturity; });
    std::vector<const BillRunRow*> finals;
    for (const BillRunRow& row : made.rows)
        if (row.maturityBill && row.due == maturity)
            finals.push_back(&row);
    if (finals.empty())
        return bills.end();
    // A bill holds a recorded row's amounts as made, or (paid in part) no
    // more than them.
    const auto holds = [](const CrvnBas::Bill& b, const BillRunRow& r) {
        return r.billInt == b.billInt && r.billPrin == b.billPrin && r.billOther == b.billOther &&
               r.billEscr == b.billEscr;
    };
    const auto within = [](const CrvnBas::Bill& b, const BillRunRow& r) {
        return !(r.billInt < b.billInt) && !(r.billPrin < b.billPrin) && !(r.billOther < b.billOther) &&
               !(r.billEscr < b.billEscr);
    };
    // The regular bills the run recorded on the bill's own date: a bill that
    // fits one of them and no final bill is that regular bill.
    const auto regularFits = [&](const CrvnBas::Bill& b, bool exact) {
        return std::any_of(made.rows.begin(), made.rows.end(), [&](const BillRunRow& r) {
            return !r.maturityBill && r.due == b.billDate && (exact ? holds(b, r) : within(b, r));
        });
    };
    const auto regularOn = [&](const QDate& d) {
        return std::any_of(made.rows.begin(), made.rows.end(),
                           [&](const BillRunRow& r) { return !r.maturityBill && r.due == d; });
    };
    const auto finalFits = [&](const CrvnBas::Bill& b, bool exact) {
        return std::any_of(finals.begin(), finals.end(),
                           [&](const BillRunRow* r) { return exact ? holds(b, *r) : within(b, *r); });
    };
    const auto runLink = [&](const QDate& d) {
        return std::find(made.linkDates.begin(), made.linkDates.end(), d) != made.linkDates.end();
    };
    // A regular bill of the same date stays beside the final bill: the final
    // bill is told from it by its amounts. Unpaid it still holds the amounts
    // recorded (one that holds a regular bill's too is either); paid in part,
    // its date is the one of the run's link that accrued it and, beside a
    // regular bill of that date, its amounts fit the final bill's alone.
    const auto byLink = [&](const CrvnBas::Bill& b) {
        if (!runLink(b.billDate) || regularFits(b, true))
            return false;
        return !regularOn(b.billDate) || (finalFits(b, false) && !regularFits(b, false));
    };
    const auto found = [&](int pass, const CrvnBas::Bill& b) {
        switch (pass) {
        case 0:
            return finalFits(b, true) && !regularFits(b, true);
        case 1:
            return finalFits(b, true);
        default:
            return byLink(b);
        }
    };
    for (int pass = 0; pass < 3; ++pass) {
        const auto it = std::find_if(bills.begin(), bills.end(),
                                     [&](const CrvnBas::Bill& b) { return b.billDate >= maturity && found(pass, b); });
        if (it != bills.end())
            return it;
    }
    return bills.end();
}

rt::Cents EscrowOfBills(const std::vector<CrvnBas::Bill>& bills)
{
    rt::Cents escrow;
    for (const CrvnBas::Bill& b : bills)
        escrow += b.billEscr;
    return escrow;
}

CrvnBas::BillingRow DuesAfterBillEdit(CrvnBas::BillingRow billing, const std::vector<CrvnBas::Bill>& bills,
                                      bool sumEscrow)
{
    const rt::Cents scheduled = billing.schdBal + billing.prinDue;
    billing = DuesFromBills(billing, bills);
    billing.escroDue = sumEscrow ? EscrowOfBills(bills) : rt::Cents();
    billing.schdBal = scheduled - billing.prinDue;
    if (!bills.empty() && billing.schdBal < rt::Cents())
        billing.schdBal = rt::Cents();
    return billing;
}

} // namespace engine

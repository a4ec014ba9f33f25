#pragma once
// The transaction chain: every LNTRAN row carries the state of its account
// just before it (accrual date, unpaid interest, rate, principal, escrow), so
// the rows of an account, in the order they were entered (PostDate), form a
// chain whose last link agrees with the LNCUST row. Every writer of a
// transaction builds its link here and keeps these rules.
//
// Each rule takes typed records; the forms taking record-buffer rows (values
// in the table's column order) read the row, apply the rule and write back.

#include "corvane/engine/Accrual.h"
#include "corvane/records/Records.h"
#include "corvane/records/Tables.h"
#include "platform/runtime/Runtime.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <vector>

namespace engine {

// The rules read and write the records' own types.
using CrvnBas::Account;
using CrvnBas::Bill;
using CrvnBas::BillingRow;
using CrvnBas::Cents;
using CrvnBas::Link;

// The order of an account's links for every query that reads them
// (tables::ChainOrder): "... ORDER BY " + ChainOrder().
using CrvnBas::tables::ChainOrder;

// The state a link takes over from its predecessor.
struct ChainState {
    QDate lastUpdt;        // start of the accrual period; invalid when unknown
    Cents unpdInt;         // accrued unpaid interest
    double rate = 0.0;     // rate in force
    Cents principal;
    Cents escrow;
};

// The state of an account as the next link starts from it: LastUpdt (its
// NoteDate when it has no accrual date), UnpdInt, CurrRate, CurrBal, EscroBal.
ChainState AccountState(const Account& cust);
ChainState AccountState(const QVariantList& cust);

// The state a link leaves behind: its TranDate; UnpdInt + IntAccr - IntPymt;
// TranRate; OldPrin - PrinPymt; OldEscro + EscroPmt (amounts in cents).
ChainState StateAfter(const Link& tran);
ChainState StateAfter(const QVariantList& tran);

// Writes `s` into the predecessor columns of a link (LastUpdt, UnpdInt,
// OldRate, OldPrin, OldEscro).
void SetPredecessor(Link& tran, const ChainState& s);
void SetPredecessor(QVariantList& tran, const ChainState& s);

// Brings the account into agreement with the state after its last link
// (LastUpdt, UnpdInt, CurrBal, CurrRate, EscroBal).
void SetAccountState(Account& cust, const ChainState& s);
void SetAccountState(QVariantList& cust, const ChainState& s);

// A new link of the account dated `tranDate` and stamped `postDate` (the
// typed link to the second, as the file keeps it): no amounts, no accrual,
// empty description; rate, floating flag and spread from the account ("Use
// FIXED rate" off); predecessor columns from AccountState.
Link NewLink(const Account& cust, const QDate& tranDate, const QDateTime& postDate);
QVariantList NewLink(const QVariantList& cust, const QVariant& tranDate, const QDateTime& postDate);

// The description of the link that carries a rate saved on the account tab.
inline const QString kAccountRateDescr = QStringLiteral("RATE CHANGED ON ACCOUNT INFO");

// Whether a link's new rate starts the day after its date: the link the
// account tab writes for a rate saved there, told by what its row holds:
// described kAccountRateDescr, no amounts (interest, principal, late fees,
// other, escrow), dated its predecessor's accrual date (its LastUpdt, the
// account's last accrual), whose days through that date were accrued at the
// old rate. Every other link, whatever its description, takes its rate as
// the rate of its own last day (ComputeAccrual's split day). A replay
// (recalculation, deletion) asks the same of the link as re-chained.
bool RateFromTheDayAfter(const Link& link);
bool RateFromTheDayAfter(const QVariantList& tran);

// The accrual of a link from its LastUpdt to its TranDate, on OldPrin with
// PrinPymt paid, from OldRate to TranRate; the year's days are the basis's
// (DaysInYearFor). A link whose rate starts the day after
// (RateFromTheDayAfter) accrues at its OldRate through its date: on its
// predecessor's date, nothing.
Accrual AccrueLink(const Link& tran, int intBasis);
// The same with the year's days given.
Accrual AccrueLink(const QVariantList& tran, int intBasis, int daysInYear);

// A value that breaks the chain.
struct ChainFault {
    int link = -1;      // index of the link, -1 for the account row
    int column = 0;     // LNTRAN column of the link, or LNCUST column of the account
    QVariant expected;
    QVariant found;
};

// Checks links (in PostDate order) against each other and the account
// against the last link. Each link after the first must carry its
// predecessor's state; with `checkAccruals` each link's DaysAccr and IntAccr
// must be its accrual on the given basis. Amounts agree within half a cent.
// An account without links is not checked.
std::vector<ChainFault> CheckChain(const std::vector<QVariantList>& links, const QVariantList& cust,
                                   bool checkAccruals, int intBasis, int daysInYear);

// Reading row values: a date as the runtime reads it (invalid when there is
// none); a number with null as 0.
using rt::DateValue;
double AmountValue(const QVariant& v);
// The amount in `column` of a row; 0 when the row is shorter.
double AmountAt(const QVariantList& row, int column);

} // namespace engine

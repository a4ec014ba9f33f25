#pragma once
// Recalculation of later links: after a link of an account's chain changed,
// every link from it to the end is re-chained and re-accrued, and the account
// takes the state after the last one. Pure: the caller reads the rows and
// writes the result in one database transaction.

#include "corvane/engine/Chain.h"

#include <QVariantList>
#include <optional>
#include <vector>

namespace engine {

struct RecalcInput
{
    std::vector<QVariantList> links; // the account's chain in posting order, as stored
    int from = 0;                    // the first link to recalculate
    QVariantList first;              // that link as it is to be written (the edited working copy)
    QVariantList account;            // LNCUST values before the recalculation
    double newSpread = -99;          // a new spread for later floating links, -99 for none
    bool escrowAccount = false;
    bool floatingAccount = false;
    int postYear = 0;
    int intBasis = 0; // the account's basis; the year's days are the basis's
};

struct RecalcResult
{
    std::vector<QVariantList> links; // links from `from` to the end, rewritten
    QVariantList account;            // the account after the last link
    int error = 0;                   // the accrual's error number; then nothing else is meaningful
    int failedLink = -1;             // the link whose accrual failed
};

// Each visited link's stored effect on the account (ApplyLink) is replaced by
// its new effect; the first link's stored effect is that of links[from] as
// stored (after a deletion: the successor as stored, so its payments are not
// counted twice). LastPayDt and LastTranDt never move back (MarkLinkDates).
// CurrBal, UnpdInt, LastUpdt and the rate (TakeLinkRate) end as the last link
// leaves them.
RecalcResult Recalculate(const RecalcInput& in);

// The same on typed records.
struct ChainRecalc
{
    std::vector<Link> links;
    int from = 0;
    Link first;
    Account account;
    double newSpread = -99;
    bool escrowAccount = false;
    bool floatingAccount = false;
    int postYear = 0;
    int intBasis = 0;
};
struct ChainRecalcResult
{
    std::vector<Link> links;
    Account account;
    int error = 0;
    int failedLink = -1;
};
ChainRecalcResult Recalculate(const ChainRecalc& in);

} // namespace engine

namespace engine {

// What besides the links decides a deletion's effect on the account.
struct AccountTerms
{
    int postYear = 0;               // the posting year, 0 for none
    bool escrowAccount = false;     // "Escrow payments apply to this Account"
    bool floatingAccount = false;   // the account floats with the base rate
    std::optional<double> baseRate; // the base rate in force, when one is recorded
};

// The terms as the account's LNCUST row holds them (EscrowAC, Floating), in
// posting year `postYear`; no base rate. Posting, recalculation and deletion
// take them from the account, never from what a window shows.
AccountTerms TermsOf(const Account& account, int postYear);
AccountTerms TermsOf(const QVariantList& account, int postYear);

// The account after link `index` of `links` (posting order) is deleted: its
// effect taken out (ApplyLink, nothing floored); when it is the last link, the
// account goes back to the state the link started from (LastUpdt always,
// CurrRate from its OldRate, RateIndx from its predecessor for a floating
// account, or, for the only link, the spread that makes the rate: OldRate less
// the base rate in force, or less the link's own base when none is given);
// LastPayDt and LastTranDt are what a fresh replay of the links left gives
// (ReplayLinkDates; where none pays, the first link's accrual date, or the
// note date). A middle link's successors are re-chained by Recalculate,
// with `index` as `from` and the successor given the deleted link's
// predecessor state (ChainOf).
Account RemoveLink(const Account& account, const std::vector<Link>& links, int index, const AccountTerms& terms);
QVariantList RemoveLink(const QVariantList& account, const std::vector<QVariantList>& links, int index,
                        const AccountTerms& terms);

// The predecessor state a link carries.
ChainState ChainOf(const Link& link);
ChainState ChainOf(const QVariantList& link);

} // namespace engine

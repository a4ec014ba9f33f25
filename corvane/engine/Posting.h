#pragma once
// Posting a transaction to its account: the account's values after a new link
// (add) or after a link was changed (edit: the stored link's effect taken out,
// the new one put in). Pure: the caller reads the window and writes the rows.
//
// A link's effect on its account is written once, here, and shared by
// posting, recalculation and deletion, so that posting a link and deleting it
// returns every total exactly to where it was, and the totals always equal a
// replay of the chain from the account's opening values.

#include "corvane/engine/Chain.h"

#include <QVariantList>
#include <vector>

namespace engine {

// Puts a link's effect into the account's running totals (`sign` +1) or takes
// it out (-1): UnpdInt + IntAccr - IntPymt, CurrBal - PrinPymt,
// LFDue - LtFeePymt, OtherDue - OtherPymt, IntPdLf + IntPymt,
// LFPdLf + LtFeePymt, OtherPdLf + OtherPymt, EscroBal + EscroPmt (on an escrow
// account), and IntPdYTD + IntPymt, LFPdYTD + LtFeePymt for a link dated in
// the posting year. Each total is rounded to cents and none is floored: a
// charge (a negative amount paid) lowers the paid totals and raises the dues,
// except an assessed late fee (a negative LtFeePymt), which raises LFDue only:
// the late fees paid count what was paid.
void ApplyLink(Account& account, const Link& link, int sign, int postYear, bool escrowAccount);
void ApplyLink(QVariantList& account, const QVariantList& link, int sign, int postYear, bool escrowAccount);

// The account's dates after a link: a link that pays (an amount above 0)
// moves LastPayDt to its date, one that moves money (an amount not 0)
// LastTranDt; neither date goes back. The escrow counts on an escrow account.
void MarkLinkDates(Account& account, const Link& link, bool escrowAccount);
void MarkLinkDates(QVariantList& account, const QVariantList& link, bool escrowAccount);

// The dates a fresh replay of `links` (posting order) gives the account:
// LastPayDt the latest date of a link that pays, LastTranDt of one that moves
// money; `opening` (the accrual date the chain started from) where no link does.
void ReplayLinkDates(Account& account, const std::vector<Link>& links, const QDate& opening, bool escrowAccount);

// The account's rate from the last link of its chain: CurrRate its TranRate
// and, for a floating account, RateIndx its spread.
void TakeLinkRate(Account& account, const Link& link, bool floatingAccount);
void TakeLinkRate(QVariantList& account, const QVariantList& link, bool floatingAccount);

// A posting on typed records: the same as PostingInput below.
struct Posting
{
    Account account;
    Link link;
    Link stored;
    bool edit = false;
    bool latest = true;
    bool escrowAccount = false;
    bool floatingAccount = false;
    int postYear = 0;
};
Account PostToAccount(const Posting& in);

struct PostingInput
{
    QVariantList account; // LNCUST values before the posting
    QVariantList link;    // the LNTRAN link as written (T)
    QVariantList stored;  // edit: the link as it was stored (T0); add: ignored
    bool edit = false;
    // The link is the last of the account's chain (posting order): it sets
    // CurrRate and, for a floating account, RateIndx. A new link always is.
    bool latest = true;
    bool escrowAccount = false;   // "Escrow payments apply to this Account"
    bool floatingAccount = false; // the account floats with the base rate
    int postYear = 0;             // the posting year, 0 for none
};

// The account values after the posting (LNCUST column order): the stored
// link's effect out (edit), the link's effect in (ApplyLink), the dates
// (MarkLinkDates), LastUpdt the link's date for a new link, and the rate of
// the latest link (TakeLinkRate).
QVariantList PostToAccount(const PostingInput& in);

} // namespace engine

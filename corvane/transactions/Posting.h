#pragma once
// Posting a transaction to its account: the account's values after a new link
// (add) or after a link was changed (edit: the stored link's effect taken out,
// the new one put in). Pure: the caller reads the window and writes the rows.

#include <QVariantList>

namespace CrvnBas {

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

// The account values after the posting (LNCUST column order). Amounts are
// rounded to cents; UnpdInt, CurrBal, LFDue, OtherDue and EscroBal are never
// floored; the paid totals are floored at 0 and touched only when the old or
// the new amount is not 0; the year-to-date totals only for a link dated in
// the posting year. LastPayDt and LastTranDt never move back.
QVariantList PostToAccount(const PostingInput& in);

} // namespace CrvnBas

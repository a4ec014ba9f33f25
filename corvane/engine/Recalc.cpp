/*
 * Recalculate walks a chain from one changed link to its end, passing a ChainState along: each
 * later link takes its predecessor's state, accrues anew, and has its stored effect on the account
 * swapped for the new one. RemoveLink takes one link's effect out and, for the last link, also
 * restores the state it started from, which ChainOf reads from the link itself. The row overloads
 * convert to typed records, run the typed form and write the values into copies of the given rows.
 */
#include "corvane/engine/Recalc.h"

#include "corvane/records/RecordBuffers.h"
#include "corvane/engine/FloatRate.h"
#include "corvane/engine/Posting.h"
#include "platform/runtime/Runtime.h"

namespace engine {

namespace {

std::vector<Link> LinksOf(const std::vector<QVariantList>& rows)
{
    std::vector<Link> links;
    links.reserve(rows.size());
    for (const QVariantList& row : rows)
        links.push_back(Link::FromRow(row));
    return links;
}

} // namespace

ChainRecalcResult Recalculate(const ChainRecalc& in)
{
    ChainRecalcResult r;
    Account a = in.account;
    ChainState state;
    if (in.from < int(in.links.size()))
        r.links.reserve(in.links.size() - size_t(in.from));
    for (int i = in.from; i < int(in.links.size()); ++i) {
        const Link& stored = in.links[i];
        // The first link comes from the caller with its predecessor values already in it, so only
        // the links after it are given the running state.
        Link t = i == in.from ? in.first : stored;
        if (i > in.from) {
            SetPredecessor(t, state);
            if (in.newSpread != -99 && t.floating && !t.noFloat && t.floatIndx != in.newSpread) {
                // The old spread must still be in floatIndx here: rate 7.25 with spread 2 and a
                // new spread of 2.5 gives 7.75, whereas updating floatIndx first would leave 7.25.
                t.tranRate = FloatingRate(t.tranRate - t.floatIndx, in.newSpread);
                t.floatIndx = in.newSpread;
            }
        }
        const Accrual accrual = AccrueLink(t, in.intBasis);
        // The account is not filled in on this path, and links may hold those done before the
        // failure; the row overload drops them.
        if (accrual.error != 0) {
            r.error = accrual.error;
            r.failedLink = i;
            return r;
        }
        t.daysAccr = accrual.days;
        t.intAccr = Cents::Of(accrual.interest);
        // The account passed in already counts every stored link, so the old effect leaves before
        // the new one enters, and links before `from` keep their share of the totals.
        ApplyLink(a, stored, -1, in.postYear, in.escrowAccount);
        ApplyLink(a, t, +1, in.postYear, in.escrowAccount);
        MarkLinkDates(a, t, in.escrowAccount);
        state = StateAfter(t);
        r.links.push_back(t);
    }
    // The end of the chain overrides the balance, unpaid interest and accrual date that the swaps
    // produced. With `from` past the last link nothing was visited, and the account stays as
    // given.
    if (!r.links.empty()) {
        a.currBal = state.principal;
        a.unpdInt = state.unpdInt;
        a.lastUpdt = state.lastUpdt;
        TakeLinkRate(a, r.links.back(), in.floatingAccount);
    }
    r.account = a;
    return r;
}

RecalcResult Recalculate(const RecalcInput& in)
{
    ChainRecalc typed;
    typed.links = LinksOf(in.links);
    typed.from = in.from;
    typed.first = Link::FromRow(in.first);
    typed.account = Account::FromRow(in.account);
    typed.newSpread = in.newSpread;
    typed.escrowAccount = in.escrowAccount;
    typed.floatingAccount = in.floatingAccount;
    typed.postYear = in.postYear;
    typed.intBasis = in.intBasis;
    const ChainRecalcResult t = Recalculate(typed);
    RecalcResult r;
    r.error = t.error;
    r.failedLink = t.failedLink;
    if (t.error != 0)
        return r;
    for (size_t k = 0; k < t.links.size(); ++k) {
        // Results count from `from`: with `from` 3, result 2 is written over a copy of links[5],
        // while result 0 uses the edited row.
        QVariantList row = k == 0 ? in.first : in.links[size_t(in.from) + k];
        t.links[k].IntoRow(row);
        r.links.push_back(std::move(row));
    }
    r.account = in.account;
    t.account.IntoRow(r.account);
    return r;
}

AccountTerms TermsOf(const Account& account, int postYear)
{
    AccountTerms t;
    t.postYear = postYear;
    t.escrowAccount = account.escrowAC;
    t.floatingAccount = account.floating;
    return t;
}

AccountTerms TermsOf(const QVariantList& account, int postYear)
{
    return TermsOf(Account::FromRow(account), postYear);
}

ChainState ChainOf(const Link& link)
{
    ChainState s;
    s.lastUpdt = link.lastUpdt;
    s.unpdInt = link.unpdInt;
    s.rate = link.oldRate;
    s.principal = link.oldPrin;
    s.escrow = link.oldEscro;
    return s;
}

ChainState ChainOf(const QVariantList& link)
{
    return ChainOf(Link::FromRow(link));
}

Account RemoveLink(const Account& account, const std::vector<Link>& links, int index, const AccountTerms& terms)
{
    Account a = account;
    // The index must name an existing link, so the list cannot be empty; neither is checked here.
    const Link& d = links[size_t(index)];
    ApplyLink(a, d, -1, terms.postYear, terms.escrowAccount);
    // Only the last link's start is also the account's new end state. For a middle link the later
    // ones still have to be run through Recalculate.
    if (index == int(links.size()) - 1) {
        const ChainState before = ChainOf(d);
        a.currBal = before.principal;
        a.unpdInt = before.unpdInt;
        a.lastUpdt = before.lastUpdt;
        a.currRate = before.rate;
        if (terms.floatingAccount && index > 0) {
            a.rateIndx = links[size_t(index) - 1].floatIndx;
        } else if (terms.floatingAccount) {
            // No link is left to carry the spread: it is what makes the rate
            // the account goes back to out of the base rate in force.
            std::optional<double> base = terms.baseRate;
            // A link at 7.5 with spread 2 implies base 5.5; going back to an old rate of 7.25 then
            // makes the spread 1.75. With no base from either source rateIndx is kept.
            if (!base && d.floating && !d.noFloat)
                base = d.tranRate - d.floatIndx;
            if (base)
                a.rateIndx = rt::RoundHalfUp(before.rate - *base, 4);
        }
    }
    // Where no link left pays, the dates go back to where the chain started.
    const QDate opening = links.front().lastUpdt.isValid() ? links.front().lastUpdt : a.noteDate;
    // The link is erased from a copy, and the opening was read from the full list, so deleting the
    // first link does not shift where the chain started.
    std::vector<Link> left = links;
    left.erase(left.begin() + index);
    ReplayLinkDates(a, left, opening, terms.escrowAccount);
    return a;
}

QVariantList RemoveLink(const QVariantList& account, const std::vector<QVariantList>& links, int index,
                        const AccountTerms& terms)
{
    QVariantList a = account;
    RemoveLink(Account::FromRow(account), LinksOf(links), index, terms).IntoRow(a);
    return a;
}

} // namespace engine

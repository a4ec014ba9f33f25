/*
 * ApplyLink holds a link's signed effect on the running totals, and PostToAccount builds on it: an
 * edit first takes the stored link out, then the new link goes in, sets the rate if it is the
 * latest, and moves the dates. The arithmetic is written on typed Account and Link values; the
 * QVariantList overloads convert rows and call the typed form. Totals can be undone with the
 * opposite sign, but dates cannot, so removing a link needs ReplayLinkDates over those left.
 */
#include "corvane/engine/Posting.h"

#include "corvane/records/RecordBuffers.h"
#include "corvane/engine/Chain.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>

namespace engine {

namespace {

namespace T = CrvnBas::col::LNTRAN;
namespace C = CrvnBas::col::LNCUST;

// A date that only moves forward.
void MoveForward(QDate& now, const QDate& date)
{
    // An unset date takes the first valid one; a link without a valid date changes nothing.
    if (date.isValid() && (!now.isValid() || now < date))
        now = date;
}

bool Pays(const Link& t, bool escrowAccount)
{
    return t.intPymt > Cents() || t.prinPymt > Cents() || t.ltFeePymt > Cents() || t.otherPymt > Cents() ||
           (escrowAccount && t.escroPmt > Cents());
}

bool MovesMoney(const Link& t, bool escrowAccount)
{
    return t.intPymt != Cents() || t.prinPymt != Cents() || t.ltFeePymt != Cents() || t.otherPymt != Cents() ||
           (escrowAccount && t.escroPmt != Cents());
}

// Runs a typed rule on a row: read, apply, write back the changed columns.
template <typename Rule>
void OnRows(QVariantList& account, const QVariantList& link, Rule rule)
{
    Account a = Account::FromRow(account);
    rule(a, Link::FromRow(link));
    a.IntoRow(account);
}

} // namespace

void ApplyLink(Account& a, const Link& t, int sign, int postYear, bool escrowAccount)
{
    // Negating the amount lets the same lines serve both directions: accrued 12 and paid 10 move
    // unpdInt by +2 going in and by -2 coming out.
    const auto in = [sign](Cents amount) { return sign < 0 ? -amount : amount; };
    a.unpdInt += in(t.intAccr - t.intPymt);
    a.currBal -= in(t.prinPymt);
    a.lfDue -= in(t.ltFeePymt);
    a.otherDue -= in(t.otherPymt);
    // A late fee assessed (a negative late fee) is owed, not paid: it raises
    // LFDue alone, so fees charged and then paid show as paid.
    const Cents lateFeePaid = std::max(t.ltFeePymt, Cents());
    a.intPdLf += in(t.intPymt);
    a.lfPdLf += in(lateFeePaid);
    a.otherPdLf += in(t.otherPymt);
    if (escrowAccount)
        a.escroBal += in(t.escroPmt);
    // QDate gives year 0 for an invalid date, so without the validity test an undated link would
    // count when postYear is 0, meaning none.
    if (t.tranDate.isValid() && t.tranDate.year() == postYear) {
        a.intPdYTD += in(t.intPymt);
        a.lfPdYTD += in(lateFeePaid);
    }
}

void ApplyLink(QVariantList& a, const QVariantList& t, int sign, int postYear, bool escrowAccount)
{
    OnRows(a, t, [&](Account& account, const Link& link) { ApplyLink(account, link, sign, postYear, escrowAccount); });
}

void MarkLinkDates(Account& a, const Link& t, bool escrowAccount)
{
    if (Pays(t, escrowAccount))
        MoveForward(a.lastPayDt, t.tranDate);
    if (MovesMoney(t, escrowAccount))
        MoveForward(a.lastTranDt, t.tranDate);
}

void MarkLinkDates(QVariantList& a, const QVariantList& t, bool escrowAccount)
{
    OnRows(a, t, [&](Account& account, const Link& link) { MarkLinkDates(account, link, escrowAccount); });
}

void ReplayLinkDates(Account& a, const std::vector<Link>& links, const QDate& opening, bool escrowAccount)
{
    // MarkLinkDates never moves a date back, so both must be cleared before the replay for an
    // earlier date to result.
    a.lastPayDt = QDate();
    a.lastTranDt = QDate();
    for (const Link& t : links)
        MarkLinkDates(a, t, escrowAccount);
    // The fallback comes after the loop: set beforehand, it would win over a paying link dated
    // before the opening.
    if (!a.lastPayDt.isValid())
        a.lastPayDt = opening;
    if (!a.lastTranDt.isValid())
        a.lastTranDt = opening;
}

void TakeLinkRate(Account& a, const Link& t, bool floatingAccount)
{
    a.currRate = t.tranRate;
    if (floatingAccount)
        a.rateIndx = t.floatIndx;
}

void TakeLinkRate(QVariantList& a, const QVariantList& t, bool floatingAccount)
{
    OnRows(a, t, [&](Account& account, const Link& link) { TakeLinkRate(account, link, floatingAccount); });
}

Account PostToAccount(const Posting& in)
{
    Account a = in.account;
    // The account still contains the stored link's effect. Editing a principal payment from 100 to
    // 80 adds 100 back to currBal and then takes 80 off, a net rise of 20.
    if (in.edit)
        ApplyLink(a, in.stored, -1, in.postYear, in.escrowAccount);
    ApplyLink(a, in.link, +1, in.postYear, in.escrowAccount);
    // An edit leaves lastUpdt as the account had it.
    if (!in.edit)
        a.lastUpdt = in.link.tranDate;
    if (in.latest)
        TakeLinkRate(a, in.link, in.floatingAccount);
    MarkLinkDates(a, in.link, in.escrowAccount);
    return a;
}

QVariantList PostToAccount(const PostingInput& in)
{
    Posting p;
    p.account = Account::FromRow(in.account);
    p.link = Link::FromRow(in.link);
    p.stored = Link::FromRow(in.stored);
    p.edit = in.edit;
    p.latest = in.latest;
    p.escrowAccount = in.escrowAccount;
    p.floatingAccount = in.floatingAccount;
    p.postYear = in.postYear;
    QVariantList a = in.account;
    PostToAccount(p).IntoRow(a);
    return a;
}

} // namespace engine

#include "corvane/transactions/BillPayment.h"
#include "corvane/transactions/Renewal.h"

#include "corvane/records/RecordBuffers.h"
#include "corvane/engine/Chain.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/Cents.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace Qt::Literals::StringLiterals;

namespace transactions {

namespace {

namespace O = CrvnBas::col::BILLSOUT;
namespace B = CrvnBas::col::BILLING;

// The BILLING due column of each part.
constexpr int kDueColumn[PartCount] = {B::IntDue, B::PrinDue, B::LtFeeDue, B::OtherDue, B::EscroDue};

// Amounts kept to four places, so a difference carries no binary noise.
double Exact(double x)
{
    return rt::RoundHalfUp(x, 4);
}

// The number at the start of a column ("1,234.50" reads as 1234.50).
double Leading(const QString& text)
{
    return rt::ParseNumber(text.trimmed()).value_or(rt::Val(text.trimmed()));
}

} // namespace

double Sum(const BillAmounts& a)
{
    return std::accumulate(a.begin(), a.end(), 0.0);
}

bool AnyNegative(const BillAmounts& a)
{
    return std::ranges::any_of(a, [](double x) { return x < 0; });
}

bool AnyPositive(const BillAmounts& a)
{
    return std::ranges::any_of(a, [](double x) { return x > 0; });
}

std::vector<OutstandingBill> ReadBills(const dao::Recordset& rs)
{
    std::vector<OutstandingBill> bills;
    if (!rs.IsOpen())
        return bills;
    const long n = rs.RecordCount();
    bills.reserve(size_t(std::max(0L, n)));
    for (long i = 0; i < n; ++i) {
        OutstandingBill b;
        b.billDate = rt::DateValue(rs.PeekValue(i, O::BillDate));
        for (int k = 0; k < PartCount; ++k)
            b.due[k] = engine::AmountValue(rs.PeekValue(i, kBillsOutColumn[k]));
        b.lateFeeDate = rt::DateValue(rs.PeekValue(i, O::LtFeeDate));
        bills.push_back(b);
    }
    return bills;
}

bool LateFeeDue(const OutstandingBill& bill, const QDate& today)
{
    return bill.lateFeeDate.isValid() && bill.lateFeeDate <= today;
}

// ---- The chooser ------------------------------------------------------------------------------

QString ChooserHeader()
{
    return u" Due date"_s + QString(20, u' ') + u"Int Due"_s + QString(9, u' ') + u"Prin Due"_s + QString(6, u' ') +
           u"Lt Fee Due"_s + QString(8, u' ') + u"Other Due"_s + QString(4, u' ') + u"Escrow Due"_s +
           QString(9, u' ') + u"Total Bill"_s;
}

QString ChooserLine(const OutstandingBill& bill, const QDate& today)
{
    const BillAmounts& d = bill.due;
    double total = d[PartInterest] + d[PartPrincipal] + d[PartOther] + d[PartEscrow];
    if (LateFeeDue(bill, today))
        total += d[PartLateFee];
    QStringList columns{rt::Format(bill.billDate, u"mm/dd/yyyy")};
    for (int k : {PartInterest, PartPrincipal, PartLateFee, PartOther, PartEscrow})
        columns << rt::Format(d[k], u"Fixed");
    columns << rt::Format(rt::RoundCents(total), u"Fixed");
    return columns.join(u'\t');
}

double ChosenLinesTotal(const QStringList& lines)
{
    double total = 0;
    for (const QString& line : lines)
        total += Leading(line.mid(line.lastIndexOf(u'\t') + 1));
    return rt::RoundCents(total);
}

QString ChosenBillsText(const std::vector<int>& positions)
{
    QString text;
    for (int p : positions)
        text += (text.isEmpty() ? u"|"_s : u";"_s) + QString::number(p);
    return text;
}

std::vector<int> ReadChosenBills(const QString& text)
{
    std::vector<int> positions;
    if (text.isEmpty() || text == u"|"_s)
        return positions;
    const QString body = text.startsWith(u'|') ? text.mid(1) : text;
    for (const QString& piece : body.split(u';')) {
        const double v = rt::Val(piece.trimmed());
        const int p = int(std::floor(v + 0.5));
        if (p >= 0)
            positions.push_back(p);
    }
    std::ranges::sort(positions);
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

ChosenSums SumChosenLines(const QStringList& lines)
{
    ChosenSums s;
    for (const QString& line : lines) {
        const QStringList columns = line.split(u'\t');
        for (int k = 0; k < PartCount; ++k)
            s.parts[k] += k + 1 < columns.size() ? Leading(columns[k + 1]) : 0.0;
        s.total += columns.size() > PartCount + 1 ? Leading(columns[PartCount + 1]) : 0.0;
        s.lastDateText = line.left(10);
    }
    for (double& x : s.parts)
        x = rt::RoundCents(x);
    s.total = rt::RoundCents(s.total);
    return s;
}

QString BillPostDescription(const QString& dateText)
{
    const auto date = rt::ParseDate(dateText.trimmed());
    if (!date)
        return {};
    return u"Pymt rec'd: "_s + rt::Format(*date, u"m/d/yy") + u" bill"_s;
}

// ---- Autopost ---------------------------------------------------------------------------------

PaymentSplit SplitTotalPayment(double total, double unpaidInterest, double accruedNow,
                               const std::function<double(double)>& accruedWith)
{
    if (!(total > 0))
        return {};
    double due = rt::RoundCents(unpaidInterest + (accruedWith ? accruedNow : 0.0));
    if (total < due)
        return {rt::RoundCents(total), 0.0};
    if (accruedWith)
        due = rt::RoundCents(unpaidInterest + accruedWith(rt::RoundCents(total - due)));
    return {due, rt::RoundCents(total - due)};
}

// ---- The pass over the bills ------------------------------------------------------------------

BillPassResult ApplyPaymentToBills(const BillPassInput& in)
{
    BillPassResult out;
    out.bills = in.bills;
    const size_t n = out.bills.size();
    std::vector<bool> reached(n, false);
    std::vector<bool> removed(n, false);
    BillAmounts r{};
    for (int k = 0; k < PartCount; ++k)
        r[k] = in.payment[k] > 0 ? Exact(in.payment[k]) : 0.0;

    // One bill met by what is left of the payment.
    const auto visit = [&](size_t i, bool lastChosen) {
        if (removed[i] || !AnyPositive(r))
            return; // not reached: the bill stays as stored
        reached[i] = true;
        OutstandingBill& bill = out.bills[i];
        // A late fee not yet owed takes only a late-fee payment; otherwise it stays as it is.
        const bool feeCounts = bill.lateFeeDate.isValid() && (r[PartLateFee] > 0 || bill.lateFeeDate <= in.today);
        BillAmounts left = bill.due;
        double total = 0;
        for (int k = 0; k < PartCount; ++k) {
            if (k == PartLateFee && !feeCounts)
                continue;
            const double d = bill.due[k];
            if (r[k] > 0) {
                const double rest = Exact(d - r[k]);
                if (rest < 0) {
                    r[k] = -rest;
                    left[k] = 0;
                } else {
                    r[k] = 0;
                    left[k] = rest < 0.01 ? 0.0 : rest;
                }
            }
            total += left[k];
        }
        if (total < 0.01 || (in.clearBelow > 0 && total < in.clearBelow)) {
            for (int k = 0; k < PartCount; ++k) {
                if (k == PartLateFee && !feeCounts)
                    continue;
                if (left[k] > 0)
                    out.cleared[k] = Exact(out.cleared[k] + left[k]);
                left[k] = 0;
            }
        }
        const double others = left[PartPrincipal] + left[PartLateFee] + left[PartOther] + left[PartEscrow];
        if (lastChosen && left[PartInterest] > 0 && others <= 0 && in.effective.isValid() &&
            bill.billDate.isValid() && in.effective < bill.billDate &&
            Exact(in.intAccr + left[PartInterest]) <= 1.00 && in.clearEarlyInterest &&
            in.clearEarlyInterest({bill.billDate, in.intAccr, left[PartInterest]})) {
            out.cleared[PartInterest] = Exact(out.cleared[PartInterest] + left[PartInterest]);
            left[PartInterest] = 0;
        }
        bill.due = left;
        if (in.deletePaid && std::ranges::all_of(left, [](double x) { return x == 0; }))
            removed[i] = true;
    };

    std::vector<int> chosen;
    for (int p : in.chosen)
        if (p >= 0 && size_t(p) < n)
            chosen.push_back(p);
    if (!chosen.empty()) {
        for (int p : chosen)
            visit(size_t(p), p == chosen.back());
    }
    // Oldest first: all the payment without a choice, what is left after it.
    for (size_t i = 0; i < n; ++i)
        visit(i, true);

    for (size_t i = 0; i < n; ++i) {
        if (removed[i])
            out.deleted.push_back(int(i));
        else if (reached[i])
            out.rewritten.push_back(int(i));
    }
    std::vector<OutstandingBill> kept;
    for (size_t i = 0; i < n; ++i)
        if (!removed[i])
            kept.push_back(out.bills[i]);
    out.oldestOwed = OldestOwed(kept);
    out.unapplied = r;
    return out;
}

QDate OldestOwed(const std::vector<OutstandingBill>& bills)
{
    for (const OutstandingBill& bill : bills)
        if (AnyPositive(bill.due))
            return bill.billDate;
    return {};
}

// ---- The billing record -----------------------------------------------------------------------

QVariantList BillingAfterPayment(const QVariantList& billing, const BillAmounts& payment, const BillAmounts& cleared,
                                 const QDate& oldestOwed, const std::optional<RenewalBilling>& renewal)
{
    QVariantList b = billing;
    b.resize(std::max<qsizetype>(b.size(), B::Count));
    for (int k = 0; k < PartCount; ++k) {
        // What the bills no longer hold leaves the dues too: the payment's own
        // part and what was cleared, also from a part the payment had nothing for.
        const double paid = (payment[k] > 0 ? payment[k] : 0.0) + cleared[k];
        if (!(paid > 0))
            continue;
        const double due = rt::RoundCents(engine::AmountValue(b[kDueColumn[k]]) - paid);
        b[kDueColumn[k]] = due < 0.01 ? 0.0 : due;
    }
    // The oldest bill that still owes; none owing: the next due date (which a
    // loan paid off at maturity holds as its maturity date).
    const QDate nextDue = rt::DateValue(b[B::NextDue]);
    if (oldestOwed.isValid())
        b[B::LastDue] = oldestOwed;
    else
        b[B::LastDue] = nextDue.isValid() ? QVariant(nextDue) : b[B::NextDue];
    if (renewal) {
        const QDate next = rt::DateValue(renewal->nextDue.trimmed());
        const QDate last = rt::DateValue(renewal->lastDue.trimmed());
        b[B::NextDue] = next.isValid() ? QVariant(next) : QVariant();
        b[B::LastDue] = last.isValid() ? QVariant(last) : QVariant();
        b[B::SchdBal] = rt::RoundCents(Leading(renewal->schdBal));
    }
    return b;
}

// ---- Renewal -----------------------------------------------------------------------------------

QString RenewalDescription(const QDate& oldMaturity)
{
    const QString start = u"LOAN RENEWAL: "_s + rt::Format(oldMaturity, u"m/d/yy");
    // TranDescr holds 30 characters: a maturity such as 12/31/08 makes 31,
    // which the engine refuses (3163) and no such loan could be renewed.
    const QString text = start + u" maturity"_s;
    return text.size() <= 30 ? text : start + u" matur."_s;
}

QVariantList BillingForRenewal(const QVariantList& billing, const RenewalEntries& e)
{
    QVariantList b = billing;
    b.resize(std::max<qsizetype>(b.size(), B::Count));
    b[B::MatyDate] = e.newMaturity.isValid() ? QVariant(e.newMaturity) : QVariant();
    b[B::BillAmt] = rt::RoundCents(e.billAmt);
    b[B::PerPymt] = rt::RoundCents(e.perPymt);
    b[B::InsEscro] = rt::RoundCents(e.insEscro);
    b[B::TaxEscro] = rt::RoundCents(e.taxEscro);
    b[B::OthEscro] = rt::RoundCents(e.othEscro);
    b[B::TotEscro] = rt::RoundCents(e.totEscro);
    const QDate next = rt::DateValue(e.billing.nextDue.trimmed());
    b[B::NextDue] = next.isValid() ? QVariant(next) : QVariant();
    b[B::SchdBal] = rt::RoundCents(Leading(e.billing.schdBal));
    b[B::IntOnly] = e.intOnly;
    b[B::InclInt] = e.inclInt;
    b[B::ChgLtFees] = e.chgLtFees;
    return b;
}

} // namespace transactions

// Random sequences of adds (charges and back-dated links among them), edits
// with recalculation and deletions (of the only link too), typed in the main
// window as a user types them, on one account of each interest basis and on a
// floating account: after every step the stored chain keeps its rules
// (accruals included) and every account total equals a fresh replay of the
// chain from the opening values: dues, paid totals, year-to-date totals (the
// posting year's links), escrow, and for the floating account
// CurrRate = base rate + RateIndx.
#include "TranFixture.h"

#include "corvane/settings/Prefs.h"
#include "corvane/engine/Posting.h"

#include <algorithm>
#include <random>

using namespace tran_test;

namespace {

// One link as the user typed it; the rest follows the chain. A negative
// interest, late fee or other amount is a charge. On the floating account the
// user types the spread and the rate follows from the base rate.
struct Posting {
    QDate date;
    double interest = 0, principal = 0, escrow = 0, rate = 0;
    double lateFee = 0, other = 0, spread = 0;
};

constexpr double kBaseRate = 7.5;
constexpr double kOpeningSpread = 0.5;


QString Amount(double v)
{
    return QString::number(v, 'f', 2);
}

class ChainPropertyTest : public TranTest
{
protected:
    static constexpr double kOpeningBalance = 40000.0;
    static constexpr double kOpeningRate = 6.5;
    const QDate kOpening{2023, 11, 15};

    // The account after postings of `postings` from the opening values, as the
    // window posts new links.
    QVariantList Replay(int basis, double openingRate, const std::vector<Posting>& postings)
    {
        QVariantList account(C::Count);
        account[C::AcctNum] = QString("P%1").arg(basis);
        account[C::CurrBal] = kOpeningBalance;
        account[C::CurrRate] = openingRate;
        account[C::IntBasis] = basis;
        account[C::NoteDate] = kOpening;
        account[C::LastUpdt] = kOpening;
        for (int c : {C::UnpdInt, C::EscroBal, C::IntPdLf, C::IntPdYTD, C::LFDue, C::LFPdLf, C::LFPdYTD, C::OtherDue,
                      C::OtherPdLf})
            account[c] = 0.0;
        for (const Posting& s : postings) {
            QVariantList t = engine::NewLink(account, s.date, QDateTime(kOpening, QTime(9, 0)));
            t[T::IntPymt] = s.interest;
            t[T::PrinPymt] = s.principal;
            t[T::LtFeePymt] = s.lateFee;
            t[T::OtherPymt] = s.other;
            t[T::EscroPmt] = s.escrow;
            t[T::TranRate] = s.rate;
            const engine::Accrual a = engine::AccrueLink(t, basis, engine::DaysInYearFor(basis));
            t[T::DaysAccr] = a.days;
            t[T::IntAccr] = a.interest;
            engine::PostingInput in;
            in.account = account;
            in.link = t;
            in.escrowAccount = true;
            account = engine::PostToAccount(in);
        }
        return account;
    }

    // Moves the transaction list to link `index` as the navigation buttons do.
    void GoTo(int index)
    {
        W().dcTran->UserMove(dao::actionMoveFirst);
        for (int i = 0; i < index; ++i)
            W().dcTran->UserMove(dao::actionMoveNext);
        ASSERT_EQ(W().dcTran->GetRecordset().AbsolutePosition(), index);
    }

    // Types the amounts (and, when `withDate`, the date) of `s` on the detail
    // tab; the description when one is given; the rate, or on a floating
    // account the spread; each box left by Tab, in the order of the screen.
    void Type(const Posting& s, bool withDate, bool floating, const QString& description = QString())
    {
        if (withDate) {
            TypeInto(W().TranTabs().txtTran(T::TranDate), s.date.toString("MM/dd/yyyy"));
            Press(Qt::Key_Tab);
        }
        TypeInto(W().TranTabs().txtTran(T::IntPymt), Amount(s.interest));
        Press(Qt::Key_Tab);
        TypeInto(W().TranTabs().txtTran(T::PrinPymt), Amount(s.principal));
        Press(Qt::Key_Tab);
        TypeInto(W().TranTabs().txtTran(T::LtFeePymt), Amount(s.lateFee));
        Press(Qt::Key_Tab);
        TypeInto(W().TranTabs().txtTran(T::OtherPymt), Amount(s.other));
        Press(Qt::Key_Tab);
        if (!description.isEmpty()) {
            TypeInto(W().TranTabs().txtTran(T::TranDescr), description);
            Press(Qt::Key_Tab);
        }
        if (floating)
            TypeInto(W().TranTabs().txtFloatRt, QString::number(s.spread, 'f', 4));
        else
            TypeInto(W().TranTabs().txtTran(T::TranRate), QString::number(s.rate, 'f', 4));
        Press(Qt::Key_Tab);
        TypeInto(W().TranTabs().txtTran(T::EscroPmt), Amount(s.escrow));
        Press(Qt::Key_Tab);
    }

    void Add(const Posting& s, bool floating)
    {
        ShowTab(accounts::TabTranDetail);
        W().Modes().cmdNewCan_Click(accounts::TabTranDetail);
        ASSERT_EQ(Mode(), RecModeAdd);
        ModalScript script;
        // A date outside the posting year (set by the first posting) is confirmed.
        const int postYear = Book().CurrPostYr;
        if (postYear > 0 && s.date.year() != postYear)
            script.MsgBox("Caution...", testing_support::Contains("Effective date NOT in current 'posting' year"),
                          forms::vbYes);
        Type(s, true, floating, "STEP");
        // This account has no bills; posting leaves bills and billing alone.
        W().TranTabs().chkNoBillPymt->setChecked(true);
        testing_support::Click(W().cmdEditSave[accounts::TabTranDetail]);
        ASSERT_EQ(Mode(), RecModeView);
    }

    // Edits link `index` to the amounts and rate (or spread) of `s` and agrees
    // to recalculate the later links; a new spread of an older link goes to
    // the later links when `respread`.
    void Edit(int index, int count, const Posting& s, double storedSpread, bool floating, bool respread)
    {
        ShowTab(accounts::TabTranDetail);
        GoTo(index);
        W().Modes().cmdEditSave_Click(accounts::TabTranDetail);
        ASSERT_EQ(Mode(), RecModeEdit);
        const bool latest = index == count - 1;
        Type(s, false, floating);
        ModalScript script;
        if (!latest) {
            script.MsgBox("Please note...", Exact(RecalcQuestion(s.date.toString("MM/dd/yyyy"))), forms::vbYes);
            if (floating && s.spread != storedSpread)
                script.MsgBox("Change Floating Index?",
                              testing_support::Contains("You've changed the Floating Rate Index"),
                              respread ? forms::vbYes : forms::vbNo);
        }
        testing_support::Click(W().cmdEditSave[accounts::TabTranDetail]);
        ASSERT_EQ(Mode(), RecModeView);
    }

    void Delete(int index, int count)
    {
        ShowTab(accounts::TabTranDetail);
        GoTo(index);
        W().Modes().cmdEditSave_Click(accounts::TabTranDetail);
        ASSERT_EQ(Mode(), RecModeEdit);
        ModalScript script;
        script.MsgBox("Please confirm action...", Exact(DeleteQuestion(index < count - 1)), forms::vbOK);
        W().TranTabs().cmdDelTran_Click();
        ASSERT_EQ(Mode(), RecModeView);
    }

    // The stored links carry what was typed, the chain holds, and every
    // account total equals a fresh replay of the chain.
    void ExpectAgrees(const QString& acct, int basis, bool floating, const std::vector<Posting>& postings)
    {
        const auto links = Links(acct);
        ASSERT_EQ(links.size(), postings.size());
        for (size_t i = 0; i < postings.size(); ++i) {
            EXPECT_EQ(rt::DateValue(links[i][T::TranDate]), postings[i].date) << "link " << i;
            EXPECT_DOUBLE_EQ(links[i][T::IntPymt].toDouble(), postings[i].interest) << "link " << i;
            EXPECT_DOUBLE_EQ(links[i][T::PrinPymt].toDouble(), postings[i].principal) << "link " << i;
            EXPECT_DOUBLE_EQ(links[i][T::LtFeePymt].toDouble(), postings[i].lateFee) << "link " << i;
            EXPECT_DOUBLE_EQ(links[i][T::OtherPymt].toDouble(), postings[i].other) << "link " << i;
            EXPECT_DOUBLE_EQ(links[i][T::EscroPmt].toDouble(), postings[i].escrow) << "link " << i;
            EXPECT_DOUBLE_EQ(links[i][T::TranRate].toDouble(), postings[i].rate) << "link " << i;
            if (floating) {
                EXPECT_DOUBLE_EQ(links[i][T::FloatIndx].toDouble(), postings[i].spread) << "link " << i;
            }
        }
        ExpectChainHolds(acct);
        const QVariantList stored = AccountRow(acct);
        const double openingRate = floating ? kBaseRate + kOpeningSpread : kOpeningRate;
        const QVariantList replay = Replay(basis, openingRate, postings);
        EXPECT_NEAR(stored[C::UnpdInt].toDouble(), replay[C::UnpdInt].toDouble(), 0.005);
        if (!postings.empty()) {
            EXPECT_EQ(rt::DateValue(stored[C::LastUpdt]), rt::DateValue(replay[C::LastUpdt]));
        }

        // The fresh replay: the opening values and the sums over the links,
        // the year-to-date ones over the posting year's links.
        const int postYear = Book().CurrPostYr;
        // A late fee below 0 is assessed: owed (LFDue), not paid.
        double principal = 0, interest = 0, interestYtd = 0, fees = 0, feesPaid = 0, feesYtd = 0, other = 0,
               escrow = 0;
        for (const Posting& p : postings) {
            principal += p.principal;
            interest += p.interest;
            fees += p.lateFee;
            feesPaid += std::max(p.lateFee, 0.0);
            other += p.other;
            escrow += p.escrow;
            if (p.date.year() == postYear) {
                interestYtd += p.interest;
                feesYtd += std::max(p.lateFee, 0.0);
            }
        }
        const struct {
            int column;
            double expected;
        } totals[] = {
            {C::CurrBal, kOpeningBalance - principal},
            {C::IntPdLf, interest},
            {C::IntPdYTD, interestYtd},
            {C::LFPdLf, feesPaid},
            {C::LFPdYTD, feesYtd},
            {C::LFDue, -fees},
            {C::OtherPdLf, other},
            {C::OtherDue, -other},
            {C::EscroBal, escrow},
            {C::CurrRate, postings.empty() ? openingRate : postings.back().rate},
        };
        for (const auto& t : totals)
            EXPECT_NEAR(stored[t.column].toDouble(), t.expected, 0.005) << "account column " << t.column;
        if (floating) {
            EXPECT_NEAR(stored[C::RateIndx].toDouble(), postings.empty() ? kOpeningSpread : postings.back().spread,
                        1e-9);
            EXPECT_NEAR(stored[C::CurrRate].toDouble(), kBaseRate + stored[C::RateIndx].toDouble(), 1e-9)
                << "CurrRate = base rate + RateIndx";
        }
    }
};

TEST_F(ChainPropertyTest, RandomAddsEditsAndDeletionsKeepTheChainOnEveryBasis)
{
    // P0, P1, P2 at a fixed rate on each basis; F0 and F1 float at +0.50 over
    // the base rate (the sequences delete F0's only link and spread an edit of
    // an older link of F1 to the later ones).
    struct Account {
        QString acct;
        int basis;
        bool floating;
    };
    const Account accounts[] = {
        {"F0", 0, true}, {"P0", 0, false}, {"P1", 1, false}, {"P2", 2, false}, {"F1", 2, true}};
    std::vector<Row> rows;
    for (const Account& a : accounts)
        rows.push_back(Row{{"AcctNum", a.acct}, {"AcctName", "PROPERTY " + a.acct}, {"OrigAmt", kOpeningBalance},
                           {"CurrBal", kOpeningBalance}, {"OrigRate", a.floating ? kBaseRate + kOpeningSpread : kOpeningRate},
                           {"CurrRate", a.floating ? kBaseRate + kOpeningSpread : kOpeningRate}, {"IntBasis", a.basis},
                           {"NoteDate", "2023-11-15"}, {"LastUpdt", "2023-11-15"}, {"UnpdInt", 0.0},
                           {"IntPdLf", 0.0}, {"IntPdYTD", 0.0}, {"LFDue", 0.0}, {"LFPdLf", 0.0}, {"LFPdYTD", 0.0},
                           {"OtherDue", 0.0}, {"OtherPdLf", 0.0}, {"Floating", a.floating ? 1 : 0},
                           {"RateIndx", a.floating ? kOpeningSpread : 0.0}, {"ActiveAC", 1}, {"EscrowAC", 1},
                           {"EscroBal", 0.0}});
    MakeBook(rows);
    Open(db_path_);
    Prefs.FloatRateOn = true;
    Prefs.BaseRate = kBaseRate;
    Prefs.BaseRateText = "7.5000";
    Activate();

    std::mt19937 random(20261214);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    QDateTime now(kToday, QTime(8, 0));
    for (const Account& account : accounts) {
        SelectAccount(account.acct);
        std::vector<Posting> postings;
        QDate last = kOpening;
        double rate = account.floating ? kBaseRate + kOpeningSpread : kOpeningRate;
        double spread = kOpeningSpread;
        // A new link after the last one: on the same day, back-dated, or weeks
        // later (the dates cross two year ends); now and then a new rate (or
        // spread), an escrow payment in or out, a charge of interest, late
        // fees or other amounts, or late fees and other amounts paid.
        const auto next = [&] {
            const int step = pick(6);
            const QDate date = step == 0 ? last : step == 1 ? last.addDays(-1 - pick(25)) : last.addDays(15 + pick(45));
            if (pick(4) == 0) {
                rate = 5.0 + pick(300) / 100.0;
                spread = pick(9) * 0.25 - 0.5;
            }
            Posting p;
            p.date = date;
            p.interest = pick(6) == 0 ? -double(1 + pick(6000)) / 100 : double(pick(25000)) / 100;
            p.principal = double(pick(150000)) / 100;
            const int escrow = pick(4);
            p.escrow = escrow == 0 ? 150.0 : escrow == 1 ? -90.0 : 0.0;
            const int fee = pick(4);
            p.lateFee = fee == 0 ? -25.0 : fee == 1 ? double(pick(4000)) / 100 : 0.0;
            const int other = pick(5);
            p.other = other == 0 ? -10.0 : other == 1 ? double(pick(2000)) / 100 : 0.0;
            p.spread = spread;
            p.rate = account.floating ? kBaseRate + spread : rate;
            return p;
        };
        for (int step = 0; step < 22; ++step) {
            // Every step is saved at a later moment, so posting order is the order typed.
            now = now.addSecs(61);
            rt::SetClock(now);
            const int count = int(postings.size());
            // Adds outnumber deletions, so the chains grow to several links;
            // a single link is deleted now and then too.
            const int draw = pick(20);
            const int op = count == 0 || draw < 9 ? 0 : draw < 15 ? 1 : 2;
            if (op == 0) {
                const Posting s = next();
                SCOPED_TRACE("step " + std::to_string(step) + ": add");
                Add(s, account.floating);
                postings.push_back(s);
                last = s.date;
            } else if (op == 1) {
                const int index = pick(count);
                Posting s = next();
                s.date = postings[index].date; // an edit keeps the effective date
                const bool respread = pick(2) == 0;
                SCOPED_TRACE("step " + std::to_string(step) + ": edit link " + std::to_string(index));
                const double storedSpread = postings[index].spread;
                Edit(index, count, s, storedSpread, account.floating, respread);
                postings[index] = s;
                if (account.floating && respread && s.spread != storedSpread) {
                    for (int j = index + 1; j < count; ++j) {
                        postings[j].spread = s.spread;
                        postings[j].rate = kBaseRate + s.spread;
                    }
                }
            } else {
                const int index = pick(count);
                SCOPED_TRACE("step " + std::to_string(step) + ": delete link " + std::to_string(index));
                Delete(index, count);
                postings.erase(postings.begin() + index);
            }
            if (!postings.empty()) {
                last = postings.back().date;
                rate = postings.back().rate;
                spread = postings.back().spread;
            }
            SCOPED_TRACE(account.acct.toStdString() + " after step " + std::to_string(step));
            ExpectAgrees(account.acct, account.basis, account.floating, postings);
            if (HasFailure())
                return;
        }
    }
}

} // namespace

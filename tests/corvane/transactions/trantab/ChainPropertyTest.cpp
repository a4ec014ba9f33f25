// Random sequences of adds, edits with recalculation and deletions, typed in
// the main window as a user types them, on one account of each interest
// basis: after every step the stored chain keeps its rules (accruals
// included) and the account equals a replay of its links from the opening
// values.
#include "TranFixture.h"

#include "corvane/transactions/Posting.h"

#include <random>

using namespace tran_test;

namespace {

// One link as the user typed it; the rest follows the chain.
struct Posting {
    QDate date;
    double interest = 0, principal = 0, escrow = 0, rate = 0;
};


QString RecalcQuestion(const QString& date)
{
    return "One or more changes made to the current Transaction will impact subsquent Transaction records for this "
           "Account.\n\nDo you want me to recalculate all subsequent Transactions from " +
           date + " forward to adjust them for these changes?\n\n('No' will save ONLY this Transaction; 'Cancel' will "
                  "return you to the Edit screen.)";
}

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
    QVariantList Replay(int basis, const std::vector<Posting>& postings)
    {
        QVariantList account(C::Count);
        account[C::AcctNum] = QString("P%1").arg(basis);
        account[C::CurrBal] = kOpeningBalance;
        account[C::CurrRate] = kOpeningRate;
        account[C::IntBasis] = basis;
        account[C::NoteDate] = kOpening;
        account[C::LastUpdt] = kOpening;
        for (int c : {C::UnpdInt, C::EscroBal, C::IntPdLf, C::IntPdYTD, C::LFDue, C::LFPdLf, C::LFPdYTD, C::OtherDue,
                      C::OtherPdLf})
            account[c] = 0.0;
        for (const Posting& s : postings) {
            QVariantList t = CrvnBas::NewLink(account, s.date, QDateTime(kOpening, QTime(9, 0)));
            t[T::IntPymt] = s.interest;
            t[T::PrinPymt] = s.principal;
            t[T::EscroPmt] = s.escrow;
            t[T::TranRate] = s.rate;
            const CrvnBas::Accrual a = CrvnBas::AccrueLink(t, basis, CrvnBas::DaysInYearFor(basis));
            t[T::DaysAccr] = a.days;
            t[T::IntAccr] = a.interest;
            CrvnBas::PostingInput in;
            in.account = account;
            in.link = t;
            in.escrowAccount = true;
            account = CrvnBas::PostToAccount(in);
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

    // Types the amounts (and, when `withDate`, the date) of `s` on the detail tab.
    void Type(const Posting& s, bool withDate)
    {
        if (withDate) {
            TypeInto(W().txtTran(T::TranDate), s.date.toString("MM/dd/yyyy"));
            Press(Qt::Key_Tab);
        }
        TypeInto(W().txtTran(T::IntPymt), Amount(s.interest));
        Press(Qt::Key_Tab);
        TypeInto(W().txtTran(T::PrinPymt), Amount(s.principal));
        Press(Qt::Key_Tab);
        TypeInto(W().txtTran(T::TranRate), QString::number(s.rate, 'f', 4));
        Press(Qt::Key_Tab);
        TypeInto(W().txtTran(T::EscroPmt), Amount(s.escrow));
        Press(Qt::Key_Tab);
    }

    void Add(const Posting& s)
    {
        ShowTab(accounts::TabTranDetail);
        W().cmdNewCan_Click(accounts::TabTranDetail);
        ASSERT_EQ(Mode(), RecModeAdd);
        ModalScript script;
        // A date outside the posting year (set by the first posting) is confirmed.
        const int postYear = Book().CurrPostYr;
        if (postYear > 0 && s.date.year() != postYear)
            script.MsgBox("Caution...", testing_support::Contains("Effective date NOT in current 'posting' year"),
                          forms::vbYes);
        Type(s, true);
        TypeInto(W().txtTran(T::TranDescr), "STEP");
        Press(Qt::Key_Tab);
        // This account has no bills; posting leaves bills and billing alone.
        W().chkNoBillPymt->setChecked(true);
        W().cmdEditSave_Click(accounts::TabTranDetail);
        ASSERT_EQ(Mode(), RecModeView);
    }

    // Edits link `index` to the amounts and rate of `s` and agrees to
    // recalculate the later links.
    void Edit(int index, int count, const Posting& s)
    {
        ShowTab(accounts::TabTranDetail);
        GoTo(index);
        W().cmdEditSave_Click(accounts::TabTranDetail);
        ASSERT_EQ(Mode(), RecModeEdit);
        const bool latest = index == count - 1;
        Type(s, false);
        ModalScript script;
        if (!latest)
            script.MsgBox("Please note...", Exact(RecalcQuestion(s.date.toString("MM/dd/yyyy"))), forms::vbYes);
        W().cmdEditSave_Click(accounts::TabTranDetail);
        ASSERT_EQ(Mode(), RecModeView);
    }

    void Delete(int index, int count)
    {
        ShowTab(accounts::TabTranDetail);
        GoTo(index);
        W().cmdEditSave_Click(accounts::TabTranDetail);
        ASSERT_EQ(Mode(), RecModeEdit);
        ModalScript script;
        script.MsgBox("Please confirm action...", Exact(DeleteQuestion(index < count - 1)), forms::vbOK);
        W().cmdDelTran_Click();
        ASSERT_EQ(Mode(), RecModeView);
    }

    // The stored links carry what was typed, the chain holds, and the account
    // equals the replay.
    void ExpectAgrees(int basis, const std::vector<Posting>& postings)
    {
        const QString acct = QString("P%1").arg(basis);
        const auto links = Links(acct);
        ASSERT_EQ(links.size(), postings.size());
        for (size_t i = 0; i < postings.size(); ++i) {
            EXPECT_EQ(DateValue(links[i][T::TranDate]), postings[i].date) << "link " << i;
            EXPECT_DOUBLE_EQ(links[i][T::IntPymt].toDouble(), postings[i].interest) << "link " << i;
            EXPECT_DOUBLE_EQ(links[i][T::PrinPymt].toDouble(), postings[i].principal) << "link " << i;
            EXPECT_DOUBLE_EQ(links[i][T::EscroPmt].toDouble(), postings[i].escrow) << "link " << i;
            EXPECT_DOUBLE_EQ(links[i][T::TranRate].toDouble(), postings[i].rate) << "link " << i;
        }
        ExpectChainHolds(acct);
        const QVariantList stored = AccountRow(acct);
        const QVariantList replay = Replay(basis, postings);
        for (int c : {C::UnpdInt, C::CurrBal, C::CurrRate, C::EscroBal})
            EXPECT_NEAR(stored[c].toDouble(), replay[c].toDouble(), 0.005) << "account column " << c;
        EXPECT_EQ(DateValue(stored[C::LastUpdt]), DateValue(replay[C::LastUpdt]));
    }
};

TEST_F(ChainPropertyTest, RandomAddsEditsAndDeletionsKeepTheChainOnEveryBasis)
{
    std::vector<Row> rows;
    for (int basis = 0; basis <= 2; ++basis)
        rows.push_back(Row{{"AcctNum", QString("P%1").arg(basis)}, {"AcctName", QString("PROPERTY %1").arg(basis)},
                           {"OrigAmt", kOpeningBalance}, {"CurrBal", kOpeningBalance}, {"OrigRate", kOpeningRate},
                           {"CurrRate", kOpeningRate}, {"IntBasis", basis}, {"NoteDate", "2023-11-15"},
                           {"LastUpdt", "2023-11-15"}, {"UnpdInt", 0.0}, {"IntPdLf", 0.0}, {"IntPdYTD", 0.0},
                           {"Floating", 0}, {"ActiveAC", 1}, {"EscrowAC", 1}, {"EscroBal", 0.0}});
    MakeBook(rows);
    Open(db_path_);
    Activate();

    std::mt19937 random(20261214);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    QDateTime now(kToday, QTime(8, 0));
    for (int basis = 0; basis <= 2; ++basis) {
        const QString acct = QString("P%1").arg(basis);
        SelectAccount(acct);
        std::vector<Posting> postings;
        QDate last = kOpening;
        double rate = kOpeningRate;
        // A new link after the last one: on the same day, back-dated, or weeks
        // later (the dates cross two year ends); now and then a new rate, an
        // escrow payment in or out.
        const auto next = [&] {
            const int step = pick(6);
            const QDate date = step == 0 ? last : step == 1 ? last.addDays(-1 - pick(25)) : last.addDays(15 + pick(45));
            if (pick(4) == 0)
                rate = 5.0 + pick(300) / 100.0;
            const int escrow = pick(4);
            return Posting{date, double(pick(25000)) / 100, double(pick(150000)) / 100,
                        escrow == 0 ? 150.0 : escrow == 1 ? -90.0 : 0.0, rate};
        };
        for (int step = 0; step < 22; ++step) {
            // Every step is saved at a later moment, so posting order is the order typed.
            now = now.addSecs(61);
            rt::SetClock(now);
            const int count = int(postings.size());
            // Adds outnumber deletions, so the chains grow to several links.
            const int draw = pick(20);
            const int op = count < 2 || draw < 9 ? 0 : draw < 15 ? 1 : 2;
            if (op == 0) {
                const Posting s = next();
                SCOPED_TRACE("step " + std::to_string(step) + ": add");
                Add(s);
                postings.push_back(s);
                last = s.date;
            } else if (op == 1) {
                const int index = pick(count);
                Posting s = next();
                s.date = postings[index].date; // an edit keeps the effective date
                SCOPED_TRACE("step " + std::to_string(step) + ": edit link " + std::to_string(index));
                Edit(index, count, s);
                postings[index] = s;
            } else {
                const int index = pick(count);
                SCOPED_TRACE("step " + std::to_string(step) + ": delete link " + std::to_string(index));
                Delete(index, count);
                postings.erase(postings.begin() + index);
            }
            if (!postings.empty()) {
                last = postings.back().date;
                rate = postings.back().rate;
            }
            SCOPED_TRACE("basis " + std::to_string(basis) + " after step " + std::to_string(step));
            ExpectAgrees(basis, postings);
            if (HasFailure())
                return;
        }
    }
}

} // namespace

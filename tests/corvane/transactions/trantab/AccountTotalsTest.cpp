// The account's dues and paid totals after edits with recalculation and after
// links dated outside the posting year, typed in the main window and saved
// with a click on Save: they equal a replay of the stored chain (the
// year-to-date totals over the posting year's links only), and the billing
// record keeps what the postings of new transactions left in it.
#include "TranFixture.h"

#include <algorithm>

#include "corvane/records/OpenBook.h"

using namespace tran_test;
using testing_support::Click;

namespace {

using tran_test::Link; // not the engine's typed record

constexpr int kPostYear = 2025;
constexpr double kOpeningBalance = 20000.00;
// Dues charged before the chain began.
constexpr double kOpeningFees = 40.00;
constexpr double kOpeningOther = 25.00;

// What a link pays; the rest follows the chain.
struct Paid {
    QDate date;
    double interest, principal, lateFee, other;
};

// The chain every account starts with: one link before the posting year and
// three in it.
const std::vector<Paid> kChain = {
    {QDate(2024, 12, 10), 50.00, 400.00, 15.00, 0.00},
    {QDate(2025, 1, 10), 60.00, 400.00, 0.00, 10.00},
    {QDate(2025, 2, 10), 55.00, 400.00, 20.00, 5.00},
    {QDate(2025, 3, 10), 58.00, 400.00, 0.00, 0.00},
};

QString OutsideQuestion()
{
    return "Effective date NOT in current 'posting' year (" + QString::number(kPostYear) +
           ") for this file!\n\nManual adjustments to customer's Account (Interest Paid - \nYear to Date and/or Late "
           "Fees Paid - Year to Date fields)\nmay be required.\n\nDo you want to continue?";
}

Row Account(const QString& acct)
{
    return Row{{"AcctNum", acct},        {"AcctName", "TOTALS " + acct}, {"OrigAmt", kOpeningBalance},
               {"CurrBal", kOpeningBalance}, {"OrigRate", 6.5},         {"CurrRate", 6.5},
               {"IntBasis", 0},          {"NoteDate", "2024-11-15"},     {"LastUpdt", "2024-11-15"},
               {"UnpdInt", 0.0},         {"IntPdLf", 0.0},               {"IntPdYTD", 0.0},
               {"LFDue", kOpeningFees},  {"LFPdLf", 0.0},                {"LFPdYTD", 0.0},
               {"OtherDue", kOpeningOther}, {"OtherPdLf", 0.0},          {"Floating", 0},
               {"ActiveAC", 1},          {"EscrowAC", 0},                {"EscroBal", 0.0}};
}

class AccountTotalsTest : public TranTest
{
protected:
    // Writes `chain` as posted, with the totals its postings left, and the
    // posting year; `billing` gives the account a billing record.
    void WritePosted(const QString& acct, bool billing)
    {
        std::vector<Link> links;
        for (size_t i = 0; i < kChain.size(); ++i)
            links.push_back({kChain[i].date, kChain[i].interest, kChain[i].principal, QString("L%1").arg(i)});
        WriteChain(acct, links);
        dao::Database db = dao::Database::Open(db_path_);
        for (size_t i = 0; i < kChain.size(); ++i)
            db.Execute("UPDATE LNTRAN SET LtFeePymt = ?, OtherPymt = ? WHERE AcctNum = ? AND TranDescr = ?",
                       {kChain[i].lateFee, kChain[i].other, acct, QString("L%1").arg(i)});
        const Totals t = Replay(kChain);
        db.Execute("UPDATE LNCUST SET IntPdLf = ?, IntPdYTD = ?, LFDue = ?, LFPdLf = ?, LFPdYTD = ?, OtherDue = ?, "
                   "OtherPdLf = ?, LastPayDt = ?, LastTranDt = ? WHERE AcctNum = ?",
                   {t.intPdLf, t.intPdYtd, t.lfDue, t.lfPdLf, t.lfPdYtd, t.otherDue, t.otherPdLf, kChain.back().date,
                    kChain.back().date, acct});
        db.Execute("UPDATE STATS SET CurrYear = ?", {QDate(kPostYear, 1, 1)});
        if (billing)
            db.Execute("INSERT INTO BILLING (AcctNum, AcctName, BillName, NextDue, LastDue, IntDue, PrinDue, OtherDue, "
                       "LtFeeDue) VALUES (?, ?, ?, '2025-04-10', '2025-03-10', 0, 0, 7.50, 12.50)",
                       {acct, "TOTALS " + acct, "TOTALS " + acct});
        db.Close();
    }

    struct Totals {
        double currBal, intPdLf, intPdYtd, lfDue, lfPdLf, lfPdYtd, otherDue, otherPdLf;
    };

    // The totals a fresh replay of `chain` gives from the opening values.
    static Totals Replay(const std::vector<Paid>& chain)
    {
        Totals t{kOpeningBalance, 0, 0, kOpeningFees, 0, 0, kOpeningOther, 0};
        for (const Paid& p : chain) {
            t.currBal -= p.principal;
            t.intPdLf += p.interest;
            // A late fee below 0 is assessed: owed, not paid.
            const double feePaid = std::max(p.lateFee, 0.0);
            t.lfDue -= p.lateFee;
            t.lfPdLf += feePaid;
            t.otherDue -= p.other;
            t.otherPdLf += p.other;
            if (p.date.year() == kPostYear) {
                t.intPdYtd += p.interest;
                t.lfPdYtd += feePaid;
            }
        }
        return t;
    }

    // The stored links pay what `chain` says, the chain holds, and the
    // account's totals (and the status tab) are those of its replay.
    void ExpectReplayed(const QString& acct, const std::vector<Paid>& chain)
    {
        const auto links = Links(acct);
        ASSERT_EQ(links.size(), chain.size());
        for (size_t i = 0; i < chain.size(); ++i) {
            EXPECT_EQ(rt::DateValue(links[i][T::TranDate]), chain[i].date) << "link " << i;
            EXPECT_DOUBLE_EQ(links[i][T::IntPymt].toDouble(), chain[i].interest) << "link " << i;
            EXPECT_DOUBLE_EQ(links[i][T::PrinPymt].toDouble(), chain[i].principal) << "link " << i;
            EXPECT_DOUBLE_EQ(links[i][T::LtFeePymt].toDouble(), chain[i].lateFee) << "link " << i;
            EXPECT_DOUBLE_EQ(links[i][T::OtherPymt].toDouble(), chain[i].other) << "link " << i;
        }
        ExpectChainHolds(acct);
        const Totals t = Replay(chain);
        const QVariantList stored = AccountRow(acct);
        const struct {
            const char* name;
            int column;
            double expected;
        } totals[] = {
            {"CurrBal", C::CurrBal, t.currBal},    {"IntPdLf", C::IntPdLf, t.intPdLf},
            {"IntPdYTD", C::IntPdYTD, t.intPdYtd}, {"LFDue", C::LFDue, t.lfDue},
            {"LFPdLf", C::LFPdLf, t.lfPdLf},       {"LFPdYTD", C::LFPdYTD, t.lfPdYtd},
            {"OtherDue", C::OtherDue, t.otherDue}, {"OtherPdLf", C::OtherPdLf, t.otherPdLf},
        };
        for (const auto& c : totals) {
            EXPECT_NEAR(stored[c.column].toDouble(), c.expected, 0.005) << c.name;
            EXPECT_EQ(W().AccountTab().txtCust(c.column)->text(), rt::Format(c.expected, u"Standard")) << c.name << " shown";
        }
    }

    // The billing record's late fees and other amounts due.
    std::pair<double, double> BillingDues(const QString& acct)
    {
        dao::Database db = dao::Database::Open(db_path_);
        dao::Recordset rs = db.OpenRecordset("SELECT LtFeeDue, OtherDue FROM BILLING WHERE AcctNum = ?", {acct});
        const std::pair<double, double> dues{rs.Value(0).toDouble(), rs.Value(1).toDouble()};
        rs.Close();
        db.Close();
        return dues;
    }

    QVariant Cell(const QString& sql)
    {
        dao::Database db = dao::Database::Open(db_path_);
        dao::Recordset rs = db.OpenRecordset(sql);
        const QVariant v = rs.EOF_() ? QVariant() : rs.Value(0);
        rs.Close();
        db.Close();
        return v;
    }

    void Save()
    {
        Click(W().cmdEditSave[accounts::TabTranDetail]);
        ASSERT_EQ(Mode(), RecModeView);
    }
};

// An older link's late fee and other payment edited, its other amounts left as
// they were, the later links recalculated (Yes) or this link saved alone
// (No): the fee and other totals follow the edit, the year-to-date fee only
// for a link of the posting year; the interest and principal totals stay;
// the billing record is not touched by an edit. The new amounts are typed and
// Save clicked straight from the other-payment box, as a user does.
TEST_F(AccountTotalsTest, EditingTheLateFeeAndOtherPaymentOfAnOlderLink)
{
    struct Case {
        const char* name;
        const char* acct;
        int link;
        double lateFee, other;
        int answer;
    };
    const Case cases[] = {
        {"the link before the posting year, recalculated", "E1", 0, 35.00, 12.50, forms::vbYes},
        {"a posting-year link turned into charges, recalculated", "E2", 1, -25.00, -10.00, forms::vbYes},
        {"a posting-year link, saved alone", "E3", 2, 0.00, 30.00, forms::vbNo},
    };
    std::vector<Row> rows;
    for (const Case& c : cases)
        rows.push_back(Account(c.acct));
    MakeBook(rows);
    for (const Case& c : cases)
        WritePosted(c.acct, true);
    Open(db_path_);
    Activate();
    ASSERT_EQ(Book().CurrPostYr, kPostYear);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto billingBefore = BillingDues(c.acct);
        EditLink(c.acct, c.link);
        TypeInto(W().TranTabs().txtTran(T::LtFeePymt), QString::number(c.lateFee, 'f', 2));
        Press(Qt::Key_Tab);
        TypeInto(W().TranTabs().txtTran(T::OtherPymt), QString::number(c.other, 'f', 2));
        {
            ModalScript script;
            script.MsgBox("Please note...", Exact(RecalcQuestion(kChain[c.link].date)), c.answer);
            Save();
        }
        std::vector<Paid> chain = kChain;
        chain[c.link].lateFee = c.lateFee;
        chain[c.link].other = c.other;
        ExpectReplayed(c.acct, chain);
        EXPECT_EQ(BillingDues(c.acct), billingBefore);
    }
}

// The posting year is 2025 and today is in 2026: a link dated 02/10/2026 is
// asked about ("Caution...") and, on Yes, posted. Its payments reach the
// life-of-loan totals and the dues but not the year-to-date ones, and the
// posting year stays 2025. An edit of an older link with recalculation and
// the link's deletion keep the year-to-date totals on the 2025 links.
TEST_F(AccountTotalsTest, ALinkDatedAfterThePostingYear)
{
    MakeBook({Account("Y1")});
    WritePosted("Y1", false);
    Open(db_path_);
    Activate();
    ASSERT_EQ(Book().CurrPostYr, kPostYear);
    ASSERT_GT(kToday.year(), kPostYear);
    SelectAccount("Y1");
    std::vector<Paid> chain = kChain;

    const Paid late{QDate(2026, 2, 10), 70.00, 300.00, 15.00, 5.00};
    ShowTab(accounts::TabTranDetail);
    W().Modes().cmdNewCan_Click(accounts::TabTranDetail);
    ASSERT_EQ(Mode(), RecModeAdd);
    {
        ModalScript script;
        script.MsgBox("Caution...", Exact(OutsideQuestion()), forms::vbYes);
        TypeInto(W().TranTabs().txtTran(T::TranDate), late.date.toString("MM/dd/yyyy"));
        Press(Qt::Key_Tab);
    }
    for (const auto& [column, amount] : {std::pair{T::IntPymt, late.interest}, std::pair{T::PrinPymt, late.principal},
                                         std::pair{T::LtFeePymt, late.lateFee}, std::pair{T::OtherPymt, late.other}}) {
        TypeInto(W().TranTabs().txtTran(column), QString::number(amount, 'f', 2));
        Press(Qt::Key_Tab);
    }
    TypeInto(W().TranTabs().txtTran(T::TranDescr), "LATE");
    {
        ModalScript script;
        script.MsgBox("MESSAGE", Exact("No outstanding bills found.\nNo Billing information file found!"),
                      forms::vbOK);
        Save();
    }
    chain.push_back(late);
    {
        SCOPED_TRACE("posted");
        ExpectReplayed("Y1", chain);
        EXPECT_EQ(rt::DateValue(AccountRow("Y1")[C::LastPayDt]), late.date);
        EXPECT_EQ(Book().CurrPostYr, kPostYear);
        EXPECT_EQ(rt::DateValue(Cell("SELECT CurrYear FROM STATS")), QDate(kPostYear, 1, 1));
    }

    // An earlier 2025 link pays 20.00 more interest, and the 2026 link is
    // recalculated after it.
    EditLink("Y1", 1);
    TypeInto(W().TranTabs().txtTran(T::IntPymt), "80.00");
    {
        ModalScript script;
        script.MsgBox("Please note...", Exact(RecalcQuestion(chain[1].date)), forms::vbYes);
        Save();
    }
    chain[1].interest = 80.00;
    {
        SCOPED_TRACE("an older link edited");
        ExpectReplayed("Y1", chain);
    }

    // The 2026 link deleted.
    EditLink("Y1", int(chain.size()) - 1);
    {
        ModalScript script;
        script.MsgBox("Please confirm action...", Exact(DeleteQuestion(false)), forms::vbOK);
        W().TranTabs().cmdDelTran_Click();
    }
    ASSERT_EQ(Mode(), RecModeView);
    chain.pop_back();
    {
        SCOPED_TRACE("the 2026 link deleted");
        ExpectReplayed("Y1", chain);
    }
}

} // namespace

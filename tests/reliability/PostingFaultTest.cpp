// Saving a transaction with its posting, an edit of an earlier link with the
// recalculation of the later ones, and the deletion of a link, while the disk
// fails at each of their writes in turn: the user is told, nothing of the unit
// reaches the file, the entries stay on the screen and the next click does it.
#include "corvane/transactions/billpay/BillPayFixture.h"

#include "FaultSupport.h"
#include "corvane/transactions/Renewal.h"
#include "platform/dao/FaultInjection.h"

#include <algorithm>

using namespace tran_test;
using namespace billpay_test;
using namespace reliability;
using dao::faults::Fault;

namespace {

class PostingFaultTest : public TranTest
{
protected:
    // A fresh book with one account and one link; a payment typed on the
    // detail tab, not yet saved.
    void Prepare(bool firstPosting)
    {
        Stop(); // the window lets the previous book go before it is made anew
        MakeBook({Row{{"AcctNum", "B0"}, {"AcctName", "BASIS 0"}, {"OrigAmt", 12000.0}, {"CurrBal", 12000.0},
                      {"OrigRate", 7.25}, {"CurrRate", 7.25}, {"IntBasis", 0}, {"NoteDate", "2024-01-31"},
                      {"LastUpdt", "2024-01-31"}, {"UnpdInt", 0.0}, {"IntPdLf", 0.0}, {"IntPdYTD", 0.0},
                      {"Floating", 0}, {"ActiveAC", 1}, {"EscrowAC", 1}, {"EscroBal", 0.0}}});
        WriteChain("B0", {{QDate(2024, 2, 29), 20, 1000, "FIRST"}});
        if (!firstPosting) {
            dao::Database db = dao::Database::Open(db_path_);
            db.Execute("UPDATE STATS SET CurrYear = ?", {QDate(2024, 1, 1)});
        }
        Open(db_path_);
        Activate();
        SelectAccount("B0");
        ShowTab(accounts::TabTranDetail);
        W().Modes().cmdNewCan_Click(accounts::TabTranDetail);
        ASSERT_EQ(Mode(), RecModeAdd);
        TypeInto(W().TranTabs().txtTran(T::TranDate), "03/31/2024");
        Press(Qt::Key_Tab);
        TypeInto(W().TranTabs().txtTran(T::IntPymt), "60.00");
        Press(Qt::Key_Tab);
        TypeInto(W().TranTabs().txtTran(T::PrinPymt), "500.00");
        Press(Qt::Key_Tab);
        TypeInto(W().TranTabs().txtTran(T::TranDescr), "PAYMENT");
        Press(Qt::Key_Tab);
    }
    void Save() { testing_support::Click(W().cmdEditSave[accounts::TabTranDetail]); }

    // A fresh book with an escrow account of three links; the link `index`
    // shown in edit mode.
    void PrepareChain(int index)
    {
        Stop();
        MakeBook({Row{{"AcctNum", "E1"}, {"AcctName", "CHAIN, CHAD"}, {"OrigAmt", 10000.0}, {"CurrBal", 10000.0},
                      {"OrigRate", 6.0}, {"CurrRate", 6.0}, {"IntBasis", 0}, {"NoteDate", "2024-01-01"},
                      {"LastUpdt", "2024-01-01"}, {"UnpdInt", 0.0}, {"IntPdLf", 0.0}, {"IntPdYTD", 0.0},
                      {"Floating", 0}, {"ActiveAC", 1}, {"EscrowAC", 1}, {"EscroBal", 0.0}}});
        WriteChain("E1", {{QDate(2024, 2, 1), 40, 500, "T1", -1, 100},
                          {QDate(2024, 3, 1), 45, 500, "T2", 7.0, 100},
                          {QDate(2024, 4, 1), 30, 0, "T3", 7.5, -50}});
        RawSql(db_path_, "UPDATE STATS SET CurrYear = '2024-01-01';");
        Open(db_path_);
        Activate();
        EditLink("E1", index);
    }
};

// The first posting of a book also sets its posting year: one more write.
TEST_F(PostingFaultTest, EveryFailingWriteLeavesTheBookAsItWas)
{
    int injected = 0;
    for (bool firstPosting : {true, false}) {
        const Operation op{
            firstPosting ? "the first posting of the book" : "a posting",
            [&] { Prepare(firstPosting); },
            [&] { Save(); },
            {},
            [&] {
                EXPECT_EQ(W().Db().TransactionDepth(), 0);
                // The entries stay on the screen, the posting year as it was.
                EXPECT_EQ(Mode(), RecModeAdd);
                EXPECT_EQ(Box(T::PrinPymt), "500.00");
                EXPECT_EQ(Book().CurrPostYr, firstPosting ? 0 : 2024);
            }};
        injected += SweepWrites(op, db_path_);
        EXPECT_EQ(Links("B0").size(), 2u);
        ExpectChainHolds("B0");
    }
    RecordProperty("FaultsInjected", injected);
}

// An edited earlier link rewrites itself, every later link and the account in
// one transaction; so does a deletion, which re-chains the link after it.
TEST_F(PostingFaultTest, RecalculationAndDeletionLeaveTheBookAsItWas)
{
    const auto kept = [&](const QString& shown) {
        return [this, shown] {
            ExpectWindowKept(W(), RecModeEdit);
            EXPECT_EQ(Box(T::TranDescr), shown);
        };
    };
    const Operation operations[] = {
        {"an edit of the first link, the later ones recalculated",
         [&] {
             PrepareChain(0);
             TypeInto(W().TranTabs().txtTran(T::PrinPymt), "1500");
             Press(Qt::Key_Tab);
         },
         [&] { Save(); },
         {{forms::ModalKind::MessageBox, "Please note...", forms::vbYes, {}, "One or more changes made"}},
         [&] {
             ExpectWindowKept(W(), RecModeEdit);
             EXPECT_EQ(Box(T::PrinPymt), "1,500.00");
         }},
        {"the deletion of the first link", [&] { PrepareChain(0); }, [&] { W().TranTabs().cmdDelTran_Click(); },
         {{forms::ModalKind::MessageBox, "Please confirm action...", forms::vbOK}}, kept("T1")},
        {"the deletion of the middle link", [&] { PrepareChain(1); }, [&] { W().TranTabs().cmdDelTran_Click(); },
         {{forms::ModalKind::MessageBox, "Please confirm action...", forms::vbOK}}, kept("T2")},
        {"the deletion of the latest link", [&] { PrepareChain(2); }, [&] { W().TranTabs().cmdDelTran_Click(); },
         {{forms::ModalKind::MessageBox, "Please confirm action...", forms::vbOK}}, kept("T3")},
    };
    int injected = 0;
    for (const Operation& op : operations) {
        const int faults = SweepWrites(op, db_path_);
        std::string key = op.name.substr(0, op.name.find(','));
        std::replace(key.begin(), key.end(), ' ', '_');
        RecordProperty("FaultsInjected_" + key, faults);
        injected += faults;
        ExpectChainHolds("E1");
    }
    RecordProperty("FaultsInjected", injected);
}

// A loan renewal: its posting pays the bills, the old maturity's bill goes and
// the billing row takes the new terms, all in one transaction.
//   R1: 20,000.00 at 7 % from 01/31/2008, matures 12/31/2008; bills of
//   10/31 (paid by the renewal), 11/30 and the maturity's 12/31 (deleted).
class RenewalFaultTest : public BillPayTest
{
protected:
    void Prepare()
    {
        Stop();
        MakeBook({Row{{"AcctNum", "R1"}, {"AcctName", "RENEW, RITA"}, {"OrigAmt", 20000.0}, {"CurrBal", 20000.0},
                      {"OrigRate", 7.0}, {"CurrRate", 7.0}, {"IntBasis", 0}, {"NoteDate", "2008-01-31"},
                      {"LastUpdt", "2008-01-31"}, {"UnpdInt", 0.0}, {"Floating", 0}, {"ActiveAC", 1},
                      {"EscrowAC", 0}, {"EscroBal", 0.0}}});
        WriteChain("R1", {{QDate(2008, 9, 30), 0, 0, "FIRST"}});
        dao::Database db = dao::Database::Open(db_path_);
        db.Execute("INSERT INTO BILLING (AcctNum, AcctName, BillName, NextDue, LastDue, MatyDate, SchdBal, IntDue, "
                   "PrinDue, OtherDue, LtFeeDue, EscroDue, BillAmt, PerPymt, IntOnly, InclInt, ChgLtFees) VALUES "
                   "('R1', 'RENEW, RITA', 'RITA RENEW', '2008-12-31', '2008-10-31', '2008-12-31', 0, 300, 20000, 0, "
                   "40, 0, 100, 100, 1, 1, 1)");
        InsertBills(db, "R1", {{"2008-10-31", 100, 0, 20}, {"2008-11-30", 100, 0, 20}, {"2008-12-31", 100, 20000}});
        db.Close();
        Open(db_path_);
        Activate();
        SelectAccount("R1");
        Prefs.AutoDelPaidBills = true;
    }
    // The billing row as the file holds it, as the renewal window reads it.
    CrvnBas::BillingRow BillingAsRead() const
    {
        dao::Database db = dao::Database::Open(db_path_);
        const CrvnBas::BillingRow row = *CrvnBas::tables::ReadBilling(db, QStringLiteral("R1"));
        db.Close();
        return row;
    }
    // Paid with the renewal: 100.00 interest and 20.00 late fees; then 120.00
    // a month, interest only, from 01/31/2009.
    session::RenewalEntry Entries() const
    {
        const auto amount = [](double v) { return session::Entered<rt::Cents>{rt::Cents::Of(v), QString()}; };
        session::RenewalEntry e(CrvnBas::AsRead<CrvnBas::BillingRow>::Of(BillingAsRead()));
        e.newMaturity = {QDate(2013, 12, 31), QString()};
        e.effective = {QDate(2008, 12, 31), QString()};
        e.intPymt = amount(100);
        e.ltFeePymt = amount(20);
        for (session::Entered<rt::Cents>* zero : {&e.prinPymt, &e.otherPymt, &e.escroPmt, &e.schdBal, &e.insEscro,
                                                  &e.taxEscro, &e.othEscro})
            *zero = amount(0);
        e.nextDue = {QDate(2009, 1, 31), QString()};
        e.lastDue = {QDate(2009, 1, 31), QString()};
        e.perPymt = amount(120);
        e.intOnly = true;
        e.inclInt = false;
        e.chgLtFees = true;
        return e;
    }
};

TEST_F(RenewalFaultTest, EveryFailingWriteLeavesTheBookAsItWas)
{
    const Operation op{"a loan renewal", [&] { Prepare(); }, [&] { W().TranTabs().RenewLoan(Entries()); }, {},
                       [&] {
                           ExpectWindowKept(W(), RecModeView);
                           EXPECT_EQ(forms::Tag(W().AccountTab().vseCBillDue), "");
                       }};
    const int injected = SweepWrites(op, db_path_);
    // A maturity of 12/31/08 names itself in the 30 characters TranDescr holds.
    const auto links = Links("R1");
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[1][T::TranDescr].toString(), "LOAN RENEWAL: 12/31/08 matur.");
    RecordProperty("FaultsInjected", injected);
}

} // namespace

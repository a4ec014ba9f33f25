// The fixed/floating switch of a transaction and its spread box, driven on
// the detail tab: a floating account (spread +0.50, rate 8.0000 on a base of
// 7.5) with two floating links, and a fixed-rate account with one link.
#include "TranFixture.h"

#include "corvane/settings/Prefs.h"
#include "corvane/engine/FloatRate.h"

using namespace tran_test;
using engine::SpreadInput;
using engine::SpreadRate;

namespace {

const QString kDiscardNew = "Do you really want to discard this new record?";
const QString kDiscardChanges = "Do you really want to discard any changes made?";

TEST(SpreadRate, NewAndExistingLinks)
{
    struct Case {
        const char* name;
        double spread;
        bool newLink;
        std::optional<double> base;
        double savedRate, savedSpread;
        std::optional<double> rate;
    } const cases[] = {
        {"new link: base plus spread", -0.25, true, 7.5, 0, 0, 7.25},
        {"new link: positive spread", 0.125, true, 7.5, 0, 0, 7.625},
        {"new link without a base rate: none", 0.5, true, std::nullopt, 0, 0, std::nullopt},
        // An older link keeps the base its rate was made from, whatever today's is.
        {"existing link: re-spread on its own base", 0.25, false, 9.0, 8.0, 0.5, 7.75},
        {"existing link without a base rate", -1.0, false, std::nullopt, 8.0, 0.5, 6.5},
        {"existing link: back to its spread", 0.5, false, 9.0, 8.0, 0.5, 8.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpreadInput in;
        in.spread = c.spread;
        in.newLink = c.newLink;
        in.baseRate = c.base;
        in.savedRate = c.savedRate;
        in.savedSpread = c.savedSpread;
        EXPECT_EQ(SpreadRate(in), c.rate);
    }
}

class FloatRateTest : public TranTest
{
protected:
    void OpenBook()
    {
        MakeBook({Row{{"AcctNum", "V1"}, {"AcctName", "VARY, VAL"}, {"OrigAmt", 9000.0}, {"CurrBal", 9000.0},
                      {"OrigRate", 8.0}, {"CurrRate", 8.0}, {"IntBasis", 0}, {"NoteDate", "2025-01-01"},
                      {"LastUpdt", "2025-01-01"}, {"UnpdInt", 0.0}, {"RateIndx", 0.5}, {"Floating", 1},
                      {"ActiveAC", 1}, {"EscrowAC", 0}, {"EscroBal", 0.0}},
                  Row{{"AcctNum", "F1"}, {"AcctName", "FIXED, FAY"}, {"OrigAmt", 1000.0}, {"CurrBal", 1000.0},
                      {"OrigRate", 6.0}, {"CurrRate", 6.0}, {"IntBasis", 0}, {"NoteDate", "2025-01-01"},
                      {"LastUpdt", "2025-01-01"}, {"UnpdInt", 0.0}, {"Floating", 0}, {"ActiveAC", 1},
                      {"EscrowAC", 0}, {"EscroBal", 0.0}}});
        WriteChain("V1", {{QDate(2025, 2, 1), 10, 0, "T1"}, {QDate(2025, 3, 1), 10, 0, "T2"}});
        WriteChain("F1", {{QDate(2025, 2, 1), 5, 0, "F"}});
        Open(db_path_);
        Prefs.FloatRateOn = true;
        Prefs.BaseRate = 7.5;
        Prefs.BaseRateText = "7.5000";
        Activate();
    }
    void NewTransaction(const QString& acct)
    {
        SelectAccount(acct);
        ShowTab(accounts::TabTranDetail);
        W().Modes().cmdNewCan_Click(accounts::TabTranDetail);
        ASSERT_EQ(Mode(), RecModeAdd);
    }
    void EditFirstLink(const QString& acct)
    {
        SelectAccount(acct);
        ShowTab(accounts::TabTranDetail);
        W().dcTran->UserMove(dao::actionMoveFirst);
        W().Modes().cmdEditSave_Click(accounts::TabTranDetail);
        ASSERT_EQ(Mode(), RecModeEdit);
    }
    void Discard(const QString& question)
    {
        ModalScript script;
        if (Book().EditChanged)
            script.MsgBox("Please confirm action...", Exact(question), forms::vbYes);
        W().Modes().cmdNewCan_Click(accounts::TabTranDetail);
        EXPECT_EQ(Mode(), RecModeView);
    }
    bool RateLocked() { return W().TranTabs().txtTran(T::TranRate)->isReadOnly(); }
};

// A new transaction of the floating account: a spread of -0.25 on a base of
// 7.5 gives 7.2500; ticking "Use FIXED rate" opens the rate box and closes
// the spread; unticking brings the account's spread and current rate back.
TEST_F(FloatRateTest, NewTransactionSpreadAndFixedSwitch)
{
    OpenBook();
    NewTransaction("V1");
    EXPECT_EQ(W().TranTabs().txtFloatRt->text(), "+0.50");
    EXPECT_TRUE(RateLocked());
    {
        ModalScript none;
        TypeInto(W().TranTabs().txtFloatRt, "-0.25");
        Press(Qt::Key_Tab);
    }
    EXPECT_EQ(W().TranTabs().txtFloatRt->text(), "-0.2500");
    EXPECT_EQ(Box(T::TranRate), "7.2500");
    EXPECT_DOUBLE_EQ(Drafted()[T::TranRate].toDouble(), 7.25);
    EXPECT_DOUBLE_EQ(Drafted()[T::FloatIndx].toDouble(), -0.25);
    EXPECT_TRUE(Book().EditChanged);
    EXPECT_EQ(QApplication::focusWidget(), W().TranTabs().chkNoFloat);

    // Fixed for this transaction: the rate box opens and takes the focus.
    testing_support::Click(W().TranTabs().chkNoFloat);
    EXPECT_EQ(W().TranTabs().chkNoFloat->checkState(), Qt::Checked);
    EXPECT_FALSE(RateLocked());
    EXPECT_EQ(forms::Tag(W().TranTabs().txtTran(T::TranRate)),
              "Transaction Rate:|Enter a new interest rate or press Enter for default");
    EXPECT_FALSE(W().TranTabs().txtFloatRt->isEnabled());
    EXPECT_FALSE(W().TranTabs().lblFloatRt(2)->isEnabled());
    EXPECT_TRUE(W().TranTabs().lblFloatRt(0)->isHidden());
    EXPECT_FALSE(Drafted()[T::Floating].toBool());
    EXPECT_EQ(QApplication::focusWidget(), W().TranTabs().txtTran(T::TranRate));
    TypeInto(W().TranTabs().txtTran(T::TranRate), "9");
    Press(Qt::Key_Tab);
    EXPECT_DOUBLE_EQ(Drafted()[T::TranRate].toDouble(), 9.0);
    const QString interestAtNine = Label(T::IntAccr);

    // Floating again: the account's spread and rate, and the preview follows.
    testing_support::Click(W().TranTabs().chkNoFloat);
    EXPECT_EQ(W().TranTabs().chkNoFloat->checkState(), Qt::Unchecked);
    EXPECT_TRUE(RateLocked());
    EXPECT_EQ(forms::Tag(W().TranTabs().txtTran(T::TranRate)),
              "Floating Rate:|Rate is 'indexed' && can be changed below or on the Customer tab");
    EXPECT_TRUE(W().TranTabs().txtFloatRt->isEnabled());
    EXPECT_EQ(W().TranTabs().txtFloatRt->text(), "+0.50");
    EXPECT_EQ(Box(T::TranRate), "8.0000");
    EXPECT_DOUBLE_EQ(Drafted()[T::TranRate].toDouble(), 8.0);
    EXPECT_TRUE(Drafted()[T::Floating].toBool());
    EXPECT_NE(Label(T::IntAccr), interestAtNine);
    Discard(kDiscardNew);
}

// A new link of the floating account saved as the switch stands: ticked, the
// link keeps the rate typed and stays fixed when the base rate moves;
// unticked, it floats at the base plus the account's spread.
TEST_F(FloatRateTest, TheSavedLinkIsFixedOrFloatingAsTheSwitchIsTicked)
{
    struct Case {
        const char* name;
        bool ticked;
        double rate;
        bool floating;
    } const cases[] = {
        {"unticked: floating at base plus spread", false, 8.0, true},
        {"ticked: fixed at the rate typed", true, 9.0, false},
    };
    OpenBook();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewTransaction("V1");
        TypeInto(W().TranTabs().txtTran(T::TranDate), "03/16/2025");
        Press(Qt::Key_Tab);
        TypeInto(W().TranTabs().txtTran(T::IntPymt), "10");
        Press(Qt::Key_Tab);
        if (c.ticked) {
            testing_support::Click(W().TranTabs().chkNoFloat);
            ASSERT_EQ(W().TranTabs().chkNoFloat->checkState(), Qt::Checked);
            TypeInto(W().TranTabs().txtTran(T::TranRate), "9");
            Press(Qt::Key_Tab);
        }
        {
            ModalScript script;
            script.MsgBox("MESSAGE", Exact("No outstanding bills found.\nNo Billing information file found!"),
                          forms::vbOK);
            testing_support::Click(W().cmdEditSave[accounts::TabTranDetail]);
        }
        ASSERT_EQ(Mode(), RecModeView);
        const QVariantList saved = Links("V1").back();
        EXPECT_EQ(saved[T::TranDate].toDate(), QDate(2025, 3, 16));
        EXPECT_EQ(saved[T::NoFloat].toBool(), c.ticked);
        EXPECT_EQ(saved[T::Floating].toBool(), c.floating);
        EXPECT_DOUBLE_EQ(saved[T::TranRate].toDouble(), c.rate);
        ExpectChainHolds("V1");
    }
}

// The box refuses for a link of a fixed-rate account (a beep, the box greyed)
// and in view mode (a beep, the box as the row has it).
TEST_F(FloatRateTest, FixedRateAccountAndViewModeRefuseTheSwitch)
{
    OpenBook();
    SelectAccount("F1");
    ShowTab(accounts::TabTranDetail);
    ASSERT_EQ(W().TranTabs().chkNoFloat->checkState(), Qt::PartiallyChecked);
    int beeps = forms::BeepCount();
    W().TranTabs().chkNoFloat->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(forms::BeepCount(), beeps + 1);
    EXPECT_EQ(W().TranTabs().chkNoFloat->checkState(), Qt::PartiallyChecked);

    W().Modes().cmdEditSave_Click(accounts::TabTranDetail);
    ASSERT_EQ(Mode(), RecModeEdit);
    beeps = forms::BeepCount();
    W().TranTabs().chkNoFloat->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(forms::BeepCount(), beeps + 1);
    EXPECT_EQ(W().TranTabs().chkNoFloat->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(Drafted()[T::Floating].toBool());
    EXPECT_FALSE(RateLocked());
    Discard(kDiscardChanges);

    // The floating account's link in view mode.
    SelectAccount("V1");
    ShowTab(accounts::TabTranDetail);
    beeps = forms::BeepCount();
    testing_support::Click(W().TranTabs().chkNoFloat);
    EXPECT_EQ(forms::BeepCount(), beeps + 1);
    EXPECT_EQ(W().TranTabs().chkNoFloat->checkState(), Qt::Unchecked);
    EXPECT_TRUE(Drafted()[T::Floating].toBool());
}

// An older link re-spread in edit mode keeps its own base (8.0 less 0.5),
// not today's base rate of 9.0; saved with the recalculation, the later
// floating link moves to the same spread.
TEST_F(FloatRateTest, EditedSpreadOfAnOlderLink)
{
    OpenBook();
    Prefs.BaseRate = 9.0;
    EditFirstLink("V1");
    {
        ModalScript none;
        TypeInto(W().TranTabs().txtFloatRt, "0.25");
        Press(Qt::Key_Tab);
    }
    EXPECT_EQ(Box(T::TranRate), "7.7500");
    EXPECT_DOUBLE_EQ(Drafted()[T::TranRate].toDouble(), 7.75);

    // Fixed and floating again: the link's saved spread and rate come back.
    testing_support::Click(W().TranTabs().chkNoFloat);
    EXPECT_FALSE(RateLocked());
    testing_support::Click(W().TranTabs().chkNoFloat);
    EXPECT_EQ(W().TranTabs().txtFloatRt->text(), "+0.50");
    EXPECT_EQ(Box(T::TranRate), "8.0000");
    EXPECT_TRUE(RateLocked());

    TypeInto(W().TranTabs().txtFloatRt, "0.25");
    Press(Qt::Key_Tab);
    {
        ModalScript script;
        script
            .MsgBox("Please note...",
                    Exact("One or more changes made to the current Transaction will impact subsquent Transaction "
                          "records for this Account.\n\nDo you want me to recalculate all subsequent Transactions "
                          "from 02/01/2025 forward to adjust them for these changes?\n\n('No' will save ONLY this "
                          "Transaction; 'Cancel' will return you to the Edit screen.)"),
                    forms::vbYes)
            .MsgBox("Change Floating Index?",
                    Exact("You've changed the Floating Rate Index for the current Transaction... \n\nDo you want to "
                          "change all subsequent floating rate Transactions to reflect this new Index?  ('Yes' will "
                          "recalculate the interest accruals using the 'adjusted' rate.)"),
                    forms::vbYes);
        testing_support::Click(W().cmdEditSave[accounts::TabTranDetail]);
    }
    EXPECT_EQ(Mode(), RecModeView);
    const auto links = Links("V1");
    ASSERT_EQ(links.size(), 2u);
    for (const QVariantList& link : links) {
        EXPECT_DOUBLE_EQ(link[T::FloatIndx].toDouble(), 0.25);
        EXPECT_DOUBLE_EQ(link[T::TranRate].toDouble(), 7.75);
    }
    ExpectChainHolds("V1");
}

// With no base rate recorded a new link's spread makes no rate: the spread
// stays, the rate stays, and the user is told why.
TEST_F(FloatRateTest, NoBaseRateKeepsTheRate)
{
    OpenBook();
    Prefs.BaseRate = -99;
    Prefs.BaseRateText.clear();
    NewTransaction("V1");
    {
        ModalScript script;
        script.MsgBox("C a u t i o n . . .",
                      Exact("There is currently NO 'Base Rate' assigned for floating rate accounts!\r\n\r\n"
                            "Please select 'Tools | Update Base Rate index...' from the menu bar to enter a Base Rate "
                            "or edit the current Customer to change this account to a 'fixed' rate basis."),
                      forms::vbOK);
        TypeInto(W().TranTabs().txtFloatRt, "-0.25");
        Press(Qt::Key_Tab);
    }
    EXPECT_EQ(W().TranTabs().txtFloatRt->text(), "0.5000");
    EXPECT_EQ(Box(T::TranRate), "8.0000");
    EXPECT_DOUBLE_EQ(Drafted()[T::TranRate].toDouble(), 8.0);
    EXPECT_DOUBLE_EQ(Drafted()[T::FloatIndx].toDouble(), 0.5);
    Discard(kDiscardNew);
}

// Keys of the spread box: a letter beeps and is dropped, a second point too;
// Esc puts back the text it had when it got the focus.
TEST_F(FloatRateTest, SpreadBoxKeys)
{
    OpenBook();
    NewTransaction("V1");
    ModalScript none;
    const int beeps = forms::BeepCount();
    TypeInto(W().TranTabs().txtFloatRt, "-0.2x.5");
    EXPECT_EQ(W().TranTabs().txtFloatRt->text(), "-0.25");
    EXPECT_EQ(forms::BeepCount(), beeps + 2);
    Press(Qt::Key_Escape);
    EXPECT_EQ(W().TranTabs().txtFloatRt->text(), "0.5000");
    Discard(kDiscardNew);
}

} // namespace

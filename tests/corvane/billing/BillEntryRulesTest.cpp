// Entry rules of the two billing tabs that end in a message: conflicting
// entries, a maturity date before the next payment, a due date behind an
// outstanding bill, and the keys an amount field refuses.
#include "BillingFixture.h"

#include "corvane/session/TranController.h"
#include "platform/forms/EntryRules.h"

#include <QCheckBox>
#include <QTest>

using namespace billing_test;
using testing_support::Focus;
using testing_support::TypeInto;

namespace {

namespace B = CrvnBas::col::BILLING;
namespace O = CrvnBas::col::BILLSOUT;

class EntryRulesTest : public BillingTest
{
protected:
    // C300 in edit mode on the billing tab, its row as given.
    void EditBilling(Row columns)
    {
        const QString path = MakeBook(SampleAccounts());
        AddBilling(path, "C300", std::move(columns));
        AddBill(path, "C300", "2026-03-01", 10.0, 20.0);
        AddBill(path, "C300", "2026-04-01", 10.0, 20.0);
        OpenActive(path);
        SelectAccount("C300");
        ShowTab(4);
        W().Modes().cmdEditSave_Click(4);
        ASSERT_EQ(Mode(), CrvnBas::RecModeEdit);
    }
};

TEST_F(EntryRulesTest, InterestOnlyRefusesAPeriodicPayment)
{
    EditBilling({{"PerPymt", 0.0}, {"IntOnly", 1}});
    ModalScript script;
    script.MsgBox("Conflicting entries...",
                  Exact("The 'Bill Interest ONLY' option is currently selected ... the 'Periodic pymt' field must "
                        "contain a 0.00 value."),
                  forms::vbOK);
    TypeInto(W().BillInfo().txtBInfo(B::PerPymt), "100");
    Focus(W().BillInfo().txtBInfo(B::NextDue));
    EXPECT_EQ(BInfo(B::PerPymt), "0.00");
    EXPECT_DOUBLE_EQ(W().BillInfo().Draft().Working()[B::PerPymt].toDouble(), 0.0);
}

TEST_F(EntryRulesTest, MaturityBeforeNextPaymentDue)
{
    EditBilling({{"NextDue", "2026-04-01"}});
    ModalScript script;
    script.MsgBox("Inconsistent dates...",
                  Exact("Maturity Date is PRIOR to Next Payment Due date ... please make necessary correction."),
                  forms::vbOK);
    TypeInto(W().BillInfo().txtBInfo(B::MatyDate), "3/20/26");
    Focus(W().BillInfo().cboFreq);
    EXPECT_EQ(QApplication::focusWidget(), W().BillInfo().txtBInfo(B::NextDue));
}

// A maturity typed with two year digits is read in the hundred years the
// box takes them in (12/31/30 is 2030) before it is held against Next Due:
// nothing is asked, and Tab goes on to its date button.
TEST_F(EntryRulesTest, AMaturityWithTwoYearDigitsIsReadAsTheBoxShowsIt)
{
    EditBilling({{"NextDue", "2026-04-01"}});
    ModalScript none;
    TypeInto(W().BillInfo().txtBInfo(B::MatyDate), "12/31/30");
    testing_support::Press(Qt::Key_Tab);
    none.Verify();
    EXPECT_EQ(BInfo(B::MatyDate), "12/31/2030");
    EXPECT_EQ(QApplication::focusWidget(), W().BillInfo().cmdCalndrB[0]);
}

TEST_F(EntryRulesTest, EachYesAdvancesPastTheOldestBill)
{
    // The due day moves to the 5th: 4/5 lies before the bill of 5/1, and one
    // Yes moves it a month on; the oldest date stays.
    EditBilling({{"BillFreq", 2}, {"DueDate", 17}, {"NextDue", "2026-04-17"}, {"LastDue", "2026-05-01"},
                 {"IntDue", 20.0}});
    ModalScript script;
    script.MsgBox("Adjust Next Payent Due date?", Contains("Do you want me to adjust"), forms::vbYes)
        .MsgBox("Inconsistent dates...",
                Exact("The computed 'Next Payment Due' date - 04/05/2026 - is prior to an outstanding bill for "
                      "05/01/2026 ...\r\n\r\nDo you want me advance the Next Payment Due date to the next scheduled "
                      "payment date?\r\n"),
                forms::vbYes);
    Focus(W().BillInfo().cboDueDt);
    W().BillInfo().cboDueDt->setCurrentIndex(4);
    Focus(W().BillInfo().chkIntOnly);
    EXPECT_EQ(BInfo(B::NextDue), "05/05/2026");
    EXPECT_EQ(BInfo(B::LastDue), "05/01/2026");
}

QString Inconsistent(const QString& next, const QString& oldest)
{
    return "The computed 'Next Payment Due' date - " + next + " - is prior to an outstanding bill for " + oldest +
           " ...\r\n\r\nDo you want me advance the Next Payment Due date to the next scheduled payment date?\r\n";
}

TEST_F(EntryRulesTest, EachYesMovesSemiMonthlyToTheNextPairDay)
{
    // "1st & 15th", the Next Payment Due re-aligned to 2/15 behind a bill of
    // 3/10: each Yes moves half a month, 3/1 included, and the question
    // stops once the date is past the bill.
    EditBilling({{"BillFreq", 5}, {"DueDate", 1}, {"NextDue", "2026-02-07"}, {"LastDue", "2026-03-10"},
                 {"IntDue", 20.0}});
    ModalScript script;
    script.MsgBox("Adjust Next Payent Due date?", Contains("Do you want me to adjust"), forms::vbYes)
        .MsgBox("Inconsistent dates...", Exact(Inconsistent("02/15/2026", "03/10/2026")), forms::vbYes)
        .MsgBox("Inconsistent dates...", Exact(Inconsistent("03/01/2026", "03/10/2026")), forms::vbYes);
    Focus(W().BillInfo().cboDueDt);
    Focus(W().BillInfo().chkIntOnly);
    EXPECT_EQ(BInfo(B::NextDue), "03/15/2026");
    EXPECT_EQ(BInfo(B::LastDue), "03/10/2026");
}

// A due below 0 on the billing tab, or a bill amount below 0 on the bills
// tab, is refused where it is typed: the message naming the box, the focus
// back in the field, the working copy as it was; Save then names it again
// and writes nothing of it.
TEST_F(EntryRulesTest, NegativeDuesAndBillAmountsAreRefused)
{
    struct Case
    {
        const char* name;
        int tab;
        int field;
        int next; // the field the user moves to
    };
    const Case cases[] = {
        {"Interest Due", 4, B::IntDue, B::PrinDue},     {"Principal Due", 4, B::PrinDue, B::OtherDue},
        {"Other Due", 4, B::OtherDue, B::LtFeeDue},     {"Late Fees Due", 4, B::LtFeeDue, B::IntDue},
        {"bill interest", 5, O::BillInt, O::BillPrin},  {"bill principal", 5, O::BillPrin, O::BillOther},
        {"bill other", 5, O::BillOther, O::BillInt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditBilling({{"IntDue", 20.0}, {"PrinDue", 40.0}});
        if (c.tab == 5) {
            W().Modes().cmdNewCan_Click(4);
            ShowTab(5);
            W().Modes().cmdEditSave_Click(5);
            ASSERT_EQ(Mode(), CrvnBas::RecModeEdit);
        }
        QLineEdit* box = c.tab == 4 ? W().BillInfo().txtBInfo(c.field) : W().BillsOut().txtBOut(c.field);
        QLineEdit* next = c.tab == 4 ? W().BillInfo().txtBInfo(c.next) : W().BillsOut().txtBOut(c.next);
        const QVariant before =
            c.tab == 4 ? W().BillInfo().Draft().Working()[c.field] : W().BillsOut().Draft().Working()[c.field];
        const QString name = forms::FieldName(box);
        {
            ModalScript script;
            script.MsgBox("Invalid Entry",
                          Exact("The entry in \"" + name + "\" is refused: " + session::kBelowZeroWhy + "."),
                          forms::vbOK);
            TypeInto(box, "-50");
            Focus(next);
        }
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(box->text(), "-50");
        EXPECT_DOUBLE_EQ(
            (c.tab == 4 ? W().BillInfo().Draft().Working()[c.field] : W().BillsOut().Draft().Working()[c.field]).toDouble(),
            before.toDouble());
        {
            // Save refuses it as well and writes nothing.
            ModalScript script;
            script.MsgBox("Data was not saved...",
                          Contains("The entry in \"" + name + "\" is not valid and nothing was saved: " +
                                   session::kBelowZeroWhy),
                          forms::vbOK);
            W().Modes().cmdEditSave_Click(c.tab);
        }
        EXPECT_EQ(Mode(), CrvnBas::RecModeEdit);
        EXPECT_EQ(Query("SELECT Count(*) FROM BILLSOUT WHERE BillInt < 0 OR BillPrin < 0 OR BillOther < 0").toInt(),
                  0);
        EXPECT_DOUBLE_EQ(Query("SELECT IntDue + PrinDue FROM BILLING").toDouble(), 60.0);
        Stop();
    }
}

TEST_F(EntryRulesTest, BillAmountFieldsTakeOnePointAndNoLetters)
{
    EditBilling({});
    EXPECT_EQ(W().AccountTab().vseCBillDue->text(), "Bills Due: None");
    W().Modes().cmdNewCan_Click(4);
    ShowTab(5);
    EXPECT_EQ(W().BillsOut().dbgBOutCaption->text(), "2 Bills Outstanding for Acct. C300 - DAVIS, CY");
    W().Modes().cmdEditSave_Click(5);
    ASSERT_EQ(Mode(), CrvnBas::RecModeEdit);
    TypeInto(W().BillsOut().txtBOut(O::BillPrin), "7.5");
    const int beeps = forms::BeepCount();
    QTest::keyClicks(W().BillsOut().txtBOut(O::BillPrin), ".x");
    EXPECT_EQ(forms::BeepCount(), beeps + 2);
    Focus(W().BillsOut().txtBOut(O::BillOther));
    EXPECT_EQ(BOut(O::BillPrin), "7.50");
    EXPECT_EQ(W().BillsOut().txtTotBill->text(), "17.50");
}

} // namespace

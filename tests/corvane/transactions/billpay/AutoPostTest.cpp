// Autopost on the detail tab: the total split into interest and principal,
// with and without the current accrual; and the receipt button's hand-over
// to the preview.
#include "BillPayFixture.h"
#include "support/KeyWalk.h"

#include "corvane/dialogs/HoldIt.h"
#include "corvane/preview/PrntPrevu.h"
#include "corvane/engine/Accrual.h"
#include "corvane/transactions/frmAutoPost.h"
#include "platform/forms/EntryRules.h"

#include "controls/button/styledButton.h"

#include <QCheckBox>

using namespace billpay_test;

namespace {

class AutoPostTest : public BillPayTest
{
protected:
    // Account P1 with 120.00 of interest accrued and unpaid, a new
    // transaction dated 03/31/2024 started, the interest field focused.
    void StartPayment()
    {
        OpenBook({{"2024-03-01", 500, 1000}}, true, 120.00);
        TypePayment("03/31/2024", "0.00", "0.00");
        W().TranTabs().txtTran(T::IntPymt)->setFocus();
        ASSERT_TRUE(W().TranTabs().cmdPost->isVisible());
    }

    // Autopost with `total` typed, the accrual box as given, then Okay (or Cancel).
    void AutoPost(const QString& total, bool payAccrual, bool okay = true)
    {
        ModalScript script;
        script.Dialog("frmAutoPost", [&](QDialog& d) {
            auto& w = static_cast<frmAutoPost&>(d);
            EXPECT_EQ(w.Label2->text(),
                      "This payment will be applied first to Interest Accrued/Unpaid (thru 02/29/2024, unless checkbox "
                      "below is marked) and the balance (if any) as a Principal Payment.");
            TypeInto(w.txtTotPymt, total);
            Press(Qt::Key_Tab);
            w.chkUseCurrAccr->setChecked(payAccrual);
            w.cmdPost(okay ? 0 : 1)->Click();
        });
        W().TranTabs().cmdPost->Click();
    }

    void ExpectPayment(const QString& interest, const QString& principal)
    {
        EXPECT_EQ(Box(T::IntPymt), interest);
        EXPECT_EQ(Box(T::PrinPymt), principal);
        for (int c : {T::LtFeePymt, T::OtherPymt, T::EscroPmt})
            EXPECT_EQ(Box(c), "0.00") << c;
    }
};

// Total 500.00 on 120.00 unpaid; a total below it; a credit.
TEST_F(AutoPostTest, SplitsTheTotal)
{
    struct Case {
        const char* total;
        const char* interest;
        const char* principal;
        const char* shown;
    } cases[] = {
        {"500", "120.00", "380.00", "500.00"},
        {"100", "100.00", "0.00", "100.00"},
        {"120", "120.00", "0.00", "120.00"},
        {"-50", "0.00", "0.00", "-50.00"},
    };
    StartPayment();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        W().TranTabs().txtTran(T::IntPymt)->setFocus();
        AutoPost(c.total, false);
        ExpectPayment(c.interest, c.principal);
        EXPECT_EQ(Box(T::TranDescr), "Pymt rec'd");
        EXPECT_EQ(W().TranTabs().lblTotTrAmt->text(), QString("Total amount of payments = ") + c.shown);
        EXPECT_EQ(W().TranTabs().Draft().Working()[T::PrinPymt].toDouble(),
                  rt::ParseNumber(QString(c.principal)).value());
    }
    // The split is what is saved.
    W().TranTabs().txtTran(T::IntPymt)->setFocus();
    AutoPost("500", false);
    {
        ModalScript none;
        Save();
    }
    EXPECT_DOUBLE_EQ(Links("P1").back()[T::IntPymt].toDouble(), 120);
    EXPECT_DOUBLE_EQ(Links("P1").back()[T::PrinPymt].toDouble(), 380);
    EXPECT_EQ(Links("P1").back()[T::TranDescr].toString(), "Pymt rec'd");
}

// With the current accrual: 10,000.00 at 6 % on 365/365 from 02/29/2024 to
// 03/31/2024 (31 days). Round one: 120.00 + 50.96 leaves 329.04 principal;
// round two accrues 30 days on 10,000.00 and the last day on 9,670.96.
TEST_F(AutoPostTest, PaysTheCurrentAccrualInTwoRounds)
{
    struct Figures {
        double firstAccrual, principalRoundOne, accrual, interest, principal;
    };
    const Figures f{50.96, 329.04, 50.90, 170.90, 329.10};
    const auto accrue = [](double paid) {
        return engine::ComputeAccrual(QDate(2024, 2, 29), QDate(2024, 3, 31), 10000, paid, 6, 6, 0, 365)
            .interest;
    };
    EXPECT_DOUBLE_EQ(accrue(0), f.firstAccrual);
    EXPECT_DOUBLE_EQ(accrue(f.principalRoundOne), f.accrual);

    StartPayment();
    EXPECT_EQ(Label(T::IntAccr), "50.96");
    AutoPost("500", true);
    ExpectPayment("170.90", "329.10");
    EXPECT_EQ(Label(T::IntAccr), "50.90");
    {
        ModalScript none;
        Save();
    }
    const QVariantList t = Links("P1").back();
    EXPECT_DOUBLE_EQ(t[T::IntPymt].toDouble(), f.interest);
    EXPECT_DOUBLE_EQ(t[T::PrinPymt].toDouble(), f.principal);
    EXPECT_DOUBLE_EQ(t[T::IntAccr].toDouble(), f.accrual);
    EXPECT_DOUBLE_EQ(AccountRow("P1")[C::UnpdInt].toDouble(), 0);
}

// A total pasted as "12a5" is no amount: Okay says so, naming the box, and
// the dialog stays with the text; the total typed again is split.
TEST_F(AutoPostTest, ARefusedTotalIsNamedAndTheDialogStays)
{
    StartPayment();
    {
        ModalScript script;
        script.Dialog("frmAutoPost", [&](QDialog& d) {
            auto& w = static_cast<frmAutoPost&>(d);
            w.txtTotPymt->setText("12a5");
            {
                ModalScript refusal;
                refusal.MsgBox("AutoPost",
                               Exact("The entry in \"Total amount of the payment\" is not valid and the payment was "
                                     "not split.\n\nCorrect it (or type it again) and click Okay once more."),
                               forms::vbOK);
                w.cmdPost(0)->Click();
            }
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(w.txtTotPymt->text(), "12a5");
            EXPECT_FALSE(w.Total());
            TypeInto(w.txtTotPymt, "500");
            Press(Qt::Key_Tab);
            EXPECT_EQ(w.Total(), rt::Cents::Of(500));
            w.cmdPost(0)->Click();
        });
        W().TranTabs().cmdPost->Click();
    }
    ExpectPayment("120.00", "380.00");
}

// An amount typed and left with a click on Autopost counts in the dialog's
// starting total, as the box would have taken it on leaving; a text the box
// refuses is named and no dialog opens.
TEST_F(AutoPostTest, AnAmountTypedThenClickingAutopostCounts)
{
    OpenBook({{"2024-03-01", 500, 1000}}, true, 120.00);
    TypePayment("03/31/2024", "10.00", "0.00");
    TypeInto(W().TranTabs().txtTran(T::PrinPymt), "-");
    ASSERT_EQ(QApplication::focusWidget(), W().TranTabs().txtTran(T::PrinPymt));
    {
        // Leaving the box says it first, naming it; Autopost then names it too.
        ModalScript script;
        script.MsgBox("Invalid Entry",
                      Exact("The entry in \"Principal Payment(+) / Charge(-)\" is refused: it is no amount."),
                      forms::vbOK);
        script.MsgBox("AutoPost",
                      Exact("The entry in \"Principal Payment(+) / Charge(-)\" is not valid and the payment was not split.\n\nCorrect it (or type it again) and "
                            "click Autopost once more."),
                      forms::vbOK);
        testing_support::Click(W().TranTabs().cmdPost);
    }
    EXPECT_EQ(QApplication::focusWidget(), W().TranTabs().txtTran(T::PrinPymt));
    EXPECT_EQ(Box(T::PrinPymt), "-");

    TypeInto(W().TranTabs().txtTran(T::PrinPymt), "45");
    QString start;
    {
        ModalScript script;
        script.Dialog("frmAutoPost", [&](QDialog& d) {
            auto& w = static_cast<frmAutoPost&>(d);
            start = w.txtTotPymt->text();
            w.cmdPost(1)->Click();
        });
        testing_support::Click(W().TranTabs().cmdPost);
    }
    EXPECT_EQ(start, "55.00");
    ExpectPayment("10.00", "45.00");
}

// Cancel leaves every field as it was; the dialog starts from the amounts typed.
TEST_F(AutoPostTest, CancelLeavesTheFields)
{
    OpenBook({{"2024-03-01", 500, 1000}}, true, 120.00);
    TypePayment("03/31/2024", "10.00", "20.00");
    W().TranTabs().txtTran(T::IntPymt)->setFocus();
    {
        ModalScript script;
        script.Dialog("frmAutoPost", [&](QDialog& d) {
            auto& w = static_cast<frmAutoPost&>(d);
            EXPECT_EQ(w.txtTotPymt->text(), "30.00");
            w.cmdPost(1)->Click();
        });
        W().TranTabs().cmdPost->Click();
    }
    ExpectPayment("10.00", "20.00");
    EXPECT_EQ(Box(T::TranDescr), "");
}

// The total box: group separators survive leaving it twice; Esc puts the text back.
TEST_F(AutoPostTest, TotalBoxKeepsItsAmount)
{
    Start();
    frmAutoPost w(0, &W());
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    EXPECT_EQ(w.txtTotPymt->text(), "0.00");
    TypeInto(w.txtTotPymt, "1,234.56");
    Press(Qt::Key_Tab);
    EXPECT_EQ(w.txtTotPymt->text(), "1,234.56");
    testing_support::Focus(w.txtTotPymt);
    Press(Qt::Key_Tab);
    EXPECT_EQ(w.txtTotPymt->text(), "1,234.56");
    testing_support::Focus(w.txtTotPymt);
    QTest::keyClicks(w.txtTotPymt, "99");
    Press(Qt::Key_Escape);
    EXPECT_EQ(w.txtTotPymt->text(), "1,234.56");
    testing_support::Focus(w.txtTotPymt);
    w.txtTotPymt->selectAll();
    Press(Qt::Key_Backspace);
    Press(Qt::Key_Tab);
    EXPECT_EQ(w.txtTotPymt->text(), "0.00");
    w.cmdPost(0)->Click();
    EXPECT_EQ(forms::Tag(&w), "0.00");
}

// The receipt: in view mode the preview gets the "RECPT" request with one
// page and the wait window; the hand-over labels and the clipboard are left
// alone. Outside view mode the button only beeps.
TEST_F(AutoPostTest, ReceiptHandsThePaymentToThePreview)
{
    OpenBook({});
    ShowTab(accounts::TabTranDetail);
    ASSERT_EQ(Mode(), RecModeView);
    ASSERT_TRUE(W().TranTabs().cmdPrtRecpt->isVisible());
    forms::SetClipboardText("the user's");
    {
        ModalScript script;
        script.Dialog("PrntPrevu", [&](QDialog& d) {
            auto& p = static_cast<PrntPrevu&>(d);
            EXPECT_EQ(p.ReportCode(), "RECPT");
            EXPECT_EQ(p.Document().Title(), "Payment Receipt");
            QStringList text;
            for (const print::FlowBlock& b : p.Document().Flow())
                for (const print::FlowRun& r : b.runs)
                    text << r.text;
            EXPECT_TRUE(text.contains("PAYMENT RECEIPT")) << text.join("|").toStdString();
            // Of the account and the transaction shown.
            QStringList cells;
            for (const print::FlowBlock& b : p.Document().Flow())
                for (const QList<print::FlowCell>& row : b.rows)
                    for (const print::FlowCell& cell : row)
                        cells << cell.text;
            EXPECT_TRUE(cells.contains(W().Session().CurAcctName.trimmed())) << cells.join("|").toStdString();
            const auto shown = rt::ParseDate(W().TranTabs().txtTran(CrvnBas::col::LNTRAN::TranDate)->text());
            ASSERT_TRUE(shown.has_value());
            EXPECT_TRUE(cells.contains(rt::Format(*shown, u"mmmm d, yyyy"))) << cells.join("|").toStdString();
            p.cmdAction[3]->Click();
        });
        W().TranTabs().cmdPrtRecpt->Click();
    }
    EXPECT_FALSE(HoldIt::IsLoaded());
    EXPECT_EQ(forms::ClipboardText(), "the user's");
    EXPECT_EQ(W().lblPnum->text(), "");
    EXPECT_EQ(W().lblStyle->text(), "");
    EXPECT_EQ(forms::Tag(&W()), "");

    TypePayment("03/31/2024", "1.00", "0.00");
    const int beeps = forms::BeepCount();
    {
        ModalScript none;
        W().TranTabs().cmdPrtRecpt->Click();
    }
    EXPECT_EQ(forms::BeepCount(), beeps + 1);
}

// Tab walks the window in screen order: the total, the accrual box, Okay, Cancel.
TEST_F(AutoPostTest, TheWindowWalksInScreenOrder)
{
    StartPayment();
    ModalScript script;
    script.Dialog("frmAutoPost", [&](QDialog& d) {
        testing_support::StartWalk(d);
        testing_support::CheckTabWalk(&d, "Autopost");
        static_cast<frmAutoPost&>(d).cmdPost(1)->Click();
    });
    W().TranTabs().cmdPost->Click();
    script.Verify();
}

} // namespace

// The total box is read by the one amount reader: a lone sign, which is no
// amount, is refused when the box is left, naming the box, and the focus
// stays; corrected, the total is taken.
TEST_F(AutoPostTest, TheTotalBoxRefusesWhatIsNoAmountNamingIt)
{
    Start();
    frmAutoPost w(0, &W());
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    TypeInto(w.txtTotPymt, "-");
    {
        ModalScript script;
        script.MsgBox("Invalid Entry",
                      Exact("The entry in \"Total amount of the payment\" is refused: it is no amount."),
                      forms::vbOK);
        Press(Qt::Key_Tab);
    }
    EXPECT_EQ(QApplication::focusWidget(), w.txtTotPymt);
    EXPECT_EQ(w.txtTotPymt->text(), "-");
    EXPECT_FALSE(w.Total().has_value());
    TypeInto(w.txtTotPymt, "25");
    Press(Qt::Key_Tab);
    EXPECT_EQ(w.txtTotPymt->text(), "25.00");
    w.cmdPost(0)->Click();
    EXPECT_EQ(forms::Tag(&w), "25.00");
    EXPECT_EQ(w.Total(), rt::Cents::Of(25));
}

// The total box refuses a second point, and a sign anywhere but in front, as
// they are typed.
TEST_F(AutoPostTest, TheTotalBoxRefusesMisplacedSignsAndASecondPointAsTyped)
{
    Start();
    frmAutoPost w(0, &W());
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    const int beeps = forms::BeepCount();
    TypeInto(w.txtTotPymt, "-1-2.5.0+");
    EXPECT_EQ(w.txtTotPymt->text(), "-12.50");
    EXPECT_EQ(forms::BeepCount(), beeps + 3);
    w.cmdPost(1)->Click();
}

// After Autopost fills the amounts of a new payment on an account with a
// bill outstanding, the choice not to apply it to the bills shows at once;
// another box holding a text its rule refuses is named, and no dialog opens.
TEST_F(AutoPostTest, AutopostOffersTheBillsChoiceAndNamesARefusedBox)
{
    OpenBook({{"2024-03-01", 500, 1000}}, true, 120.00);
    TypePayment("03/31/2024", "0.00", "0.00");
    W().TranTabs().txtTran(T::OtherPymt)->setText("1.2.3");
    W().TranTabs().txtTran(T::OtherPymt)->setModified(true);
    W().TranTabs().txtTran(T::IntPymt)->setFocus();
    {
        ModalScript script;
        script.MsgBox("AutoPost", Contains("The entry in \"" + forms::FieldName(W().TranTabs().txtTran(T::OtherPymt)) + "\""),
                      forms::vbOK);
        testing_support::Click(W().TranTabs().cmdPost);
    }
    EXPECT_EQ(QApplication::focusWidget(), W().TranTabs().txtTran(T::OtherPymt));
    TypeInto(W().TranTabs().txtTran(T::OtherPymt), "0");
    W().TranTabs().txtTran(T::IntPymt)->setFocus();
    ASSERT_FALSE(W().TranTabs().chkNoBillPymt->isVisible());
    AutoPost("500", false);
    ExpectPayment("120.00", "380.00");
    EXPECT_TRUE(W().TranTabs().chkNoBillPymt->isVisible()) << "the bills choice waits for an amount box to be left";
}

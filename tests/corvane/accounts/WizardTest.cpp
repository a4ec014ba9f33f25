// The New Account Wizard driven from the wizard button of the Account Info tab
// in add mode: complete fixed-rate and floating-rate set-ups, the way back and
// forth through the steps, each refusal, Cancel, and Finish leaving the
// entries on the tabs ready to save.
#include "platform/forms/EntryRules.h"
#include "AccountsFixture.h"

#include "corvane/accounts/frmWizNewAcct.h"
#include "corvane/frame/WizardAdapter.h"
#include "corvane/dialogs/FieldHelpers.h"

#include <QListWidget>

using namespace accounts_test;
using testing_support::Click;
using testing_support::TypeInto;

namespace {

// The caption is this title alone on step 1 and gains the account number, then the name, in
// brackets as the steps are passed. The exit question's box carries the same title.
const QString kTitle = "New Account Wizard";
// Expected after every cancelled run, even one that asks nothing on the way out, and scripted by
// RunWizard so that the walks need not.
const QString kYourInfo =
    "You can continue this account setup manually\r\nor click Cancel to return to the 'View' mode";

// Drives the wizard through its own controls while the account tabs stay in add mode behind it.
// Tests that need the whole exchange go through RunWizard; those that look at a single step build
// a frmWizNewAcct themselves, which leaves the test free to go on after show().
class WizardTest : public AccountsTest
{
protected:
    // The book open and the account tabs in add mode.
    void StartAdding()
    {
        Open(MakeBook(SampleAccounts()));
        W().Modes().cmdNewCan_Click(0);
        // A failed ASSERT here returns from this helper alone, so the test that called it would
        // still run on.
        ASSERT_EQ(Mode(), RecModeAdd);
    }

    // Runs the wizard from its button; `walk` drives the shown wizard, which
    // ends by Finish or, with `cancelled`, by Cancel.
    void RunWizard(const std::function<void(frmWizNewAcct&)>& walk, bool cancelled = false)
    {
        // The script must be in place before the button is clicked: the wizard is walked from
        // inside cmdWizard_Click, and what follows runs once it has closed.
        ModalScript script;
        // The cast is unchecked and rests on the form name given to Dialog; another form under
        // that name would be misread.
        script.Dialog("frmWizNewAcct", [&](QDialog& d) { walk(static_cast<frmWizNewAcct&>(d)); });
        if (cancelled)
            script.MsgBox("For your information...", Exact(kYourInfo), forms::vbOK);
        W().cmdWizard_Click();
        script.Verify();
    }

    static void Next(frmWizNewAcct& w) { Click(w.cmdNext); }
    static void Type(frmWizNewAcct& w, int col, const QString& text) { TypeInto(w.txtCust(col), text); }
    // Reads the tabs' working copy rather than the box text, so values compare as numbers, dates
    // and flags without their formatting.
    QVariant Cust(int col) { return W().AccountTab().Cust().Working()[col]; }
};

TEST_F(WizardTest, FixedRateNewAccountGoesToTheTabsReadyToSave)
{
    StartAdding();
    RunWizard(
        [&](frmWizNewAcct& w) {
            EXPECT_FALSE(w.cmdBack->isVisible());
            Next(w); // step 0: a new account
            // Blanks and lower case on purpose: the caption on the next step shows the number
            // trimmed and in upper case.
            Type(w, C::AcctNum, " n500 ");
            Next(w);
            EXPECT_EQ(w.windowTitle(), kTitle + "  [N500]");
            Type(w, C::AcctName, "smith john");
            Next(w);
            EXPECT_EQ(w.windowTitle(), kTitle + "  [N500 - SMITH JOHN]");
            EXPECT_EQ(w.CurStep, 3);
            Type(w, C::Maker1, "John Smith");
            Click(w.optSecured(1));
            Next(w);
            TypeInto(w.txtContact(1), "  9 Oak Ave  ");
            TypeInto(w.txtContact(3), "Springfield");
            Next(w);
            // One date typed for the opening also serves the accrual date, and after Finish the
            // last payment date: 1/5/26 becomes 01/05/2026 in each.
            Type(w, C::NoteDate, "1/5/26");
            Type(w, C::OrigAmt, "1234.5");
            Type(w, C::OrigRate, "7.5");
            Next(w);
            EXPECT_EQ(w.BoxText(C::OrigAmt), "1,234.50");
            EXPECT_EQ(w.BoxText(C::OrigRate), "7.5000");
            EXPECT_EQ(w.BoxText(C::LastUpdt), "01/05/2026");
            // Lower case again, but this box keeps it: the stored value at the end is still
            // "main", while the account name was raised to upper case.
            Type(w, C::BrOffice, "main");
            Next(w);
            Click(w.optIntBas(1));
            Next(w);
            // A new account passes over steps 8 to 10, both ways.
            EXPECT_EQ(w.CurStep, 11);
            EXPECT_EQ(w.cmdNext->Caption(), "&Finish");
            Click(w.cmdBack);
            EXPECT_EQ(w.CurStep, 7);
            EXPECT_EQ(w.cmdNext->Caption(), "&Next >");
            Next(w);
            EXPECT_EQ(w.CurStep, 11);
            // On step 11 the same button is Finish, so this click closes the wizard and no step
            // may be read after it.
            Next(w); // Finish
        });

    EXPECT_EQ(forms::Tag(W().AccountTab().cmdWizard), "|Open the New Account Wizard to simplify an account setup");
    EXPECT_EQ(Mode(), RecModeAdd);
    // Finish only fills the tabs, so the entries count as an unsaved change until the tab's own
    // Save below.
    EXPECT_TRUE(Book().EditChanged);
    EXPECT_EQ(Text(C::AcctNum), "N500");
    EXPECT_EQ(Text(C::AcctName), "SMITH JOHN");
    EXPECT_EQ(Text(C::OrigAmt), "1,234.50");
    // The walk types neither a current balance nor a current rate; for a new account they are
    // taken from the original amount and rate.
    EXPECT_EQ(Text(C::CurrBal), "1,234.50");
    EXPECT_EQ(Text(C::CurrRate), "7.5000");
    EXPECT_EQ(Text(C::NoteDate), "01/05/2026");
    EXPECT_EQ(Text(C::LastPayDt), "01/05/2026");
    EXPECT_TRUE(W().AccountTab().optSecured(1)->isChecked());
    EXPECT_TRUE(W().AccountTab().optIntBas(1)->isChecked());
    EXPECT_EQ(W().AccountTab().txtContact(1)->text(), "9 Oak Ave");

    // Save on the tab adds the account as the wizard left it.
    W().Modes().cmdEditSave_Click(0);
    EXPECT_EQ(Mode(), RecModeView);
    EXPECT_DOUBLE_EQ(Stored("N500", "CurrBal").toDouble(), 1234.5);
    EXPECT_DOUBLE_EQ(Stored("N500", "OrigRate").toDouble(), 7.5);
    EXPECT_EQ(Stored("N500", "IntBasis").toInt(), 1);
    EXPECT_EQ(Stored("N500", "LastUpdt").toDate(), QDate(2026, 1, 5));
    EXPECT_EQ(Stored("N500", "Secured").toInt(), 1);
    // No step of the walk sets this one; a new account is stored as active.
    EXPECT_EQ(Stored("N500", "ActiveAC").toInt(), 1);
    EXPECT_EQ(Stored("N500", "BrOffice").toString(), "main");
}

TEST_F(WizardTest, FloatingRateExistingAccountTakesItsStatusAndHistory)
{
    StartAdding();
    // The preferences are set before the wizard opens, as it offers the floating option according
    // to them.
    Prefs.FloatRateOn = true;
    Prefs.BaseRate = 8;
    RunWizard(
        [&](frmWizNewAcct& w) {
            // An existing account may already have payments behind it, so this walk is led through
            // steps 8 to 10, which a new account skips.
            Click(w.optNewExist(1));
            Next(w);
            Type(w, C::AcctNum, "E700");
            Next(w);
            Type(w, C::AcctName, "JONES, AL");
            Next(w);
            Next(w); // step 3
            Next(w); // step 4
            Type(w, C::NoteDate, "6/1/2024");
            Type(w, C::OrigAmt, "1000");
            Type(w, C::OrigRate, "9");
            Next(w);
            Next(w); // step 6
            // Asserted first because a click on a disabled option does nothing, and the later
            // checks would then fail far from the cause.
            ASSERT_TRUE(w.optRtType(1)->isEnabled());
            Click(w.optRtType(1));
            Type(w, C::RateIndx, "+0.5");
            Next(w);
            // Base rate 8 plus the modifier 0.5 gives 8.5. The wizard shows the modifier with four
            // decimals and no plus sign, unlike the box on the tabs.
            EXPECT_EQ(w.BoxText(C::CurrRate), "8.5000");
            EXPECT_EQ(w.BoxText(C::RateIndx), "0.5000");
            ASSERT_EQ(w.CurStep, 8);
            Type(w, C::CurrBal, "900");
            Type(w, C::LastUpdt, "3/31/2026");
            Type(w, C::UnpdInt, "12.3456");
            Next(w);
            // 12.3456 is rounded to 12.35, and the working copy checked after Finish holds 12.35
            // too, not the four decimals typed.
            EXPECT_EQ(w.BoxText(C::UnpdInt), "12.35");
            // Never typed in this walk: the transaction date follows the accrual date of 3/31/2026
            // entered on the step before.
            EXPECT_EQ(w.BoxText(C::LastTranDt), "03/31/2026");
            // A later payment carries the later dates along.
            Type(w, C::LastPayDt, "4/15/2026");
            // Letters are refused as they are typed, each with a beep.
            const int beeps = forms::BeepCount();
            Type(w, C::IntPdYTD, "abc");
            EXPECT_EQ(forms::BeepCount(), beeps + 3);
            EXPECT_EQ(w.BoxText(C::IntPdYTD).indexOf(QLatin1Char('a')), -1);
            Type(w, C::IntPdYTD, "20");
            Next(w);
            EXPECT_EQ(w.BoxText(C::LastTranDt), "04/15/2026");
            EXPECT_EQ(w.BoxText(C::LastUpdt), "04/15/2026");
            // The account has no escrow, so its balance cannot be entered; the escrow flag is
            // checked as false after Finish.
            EXPECT_FALSE(w.txtCust(C::EscroBal)->isEnabled());
            Next(w);
            EXPECT_EQ(w.CurStep, 11);
            // Back from the last step leads to step 10 here, where a new account returns to step
            // 7.
            Click(w.cmdBack);
            EXPECT_EQ(w.CurStep, 10);
            Next(w);
            Next(w); // Finish
        });

    // This test ends at the working copy and saves nothing.
    EXPECT_EQ(Cust(C::Floating).toBool(), true);
    EXPECT_DOUBLE_EQ(Cust(C::CurrRate).toDouble(), 8.5);
    EXPECT_DOUBLE_EQ(Cust(C::RateIndx).toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(Cust(C::CurrBal).toDouble(), 900.0);
    EXPECT_DOUBLE_EQ(Cust(C::UnpdInt).toDouble(), 12.35);
    EXPECT_DOUBLE_EQ(Cust(C::IntPdYTD).toDouble(), 20.0);
    EXPECT_EQ(Cust(C::EscrowAC).toBool(), false);
    EXPECT_TRUE(W().AccountTab().optRtType(1)->isChecked());
    EXPECT_EQ(Text(C::LastUpdt), "04/15/2026");
    EXPECT_EQ(Text(C::CurrBal), "900.00");
}

// The floating option is offered only while there is a base rate to float on.
TEST_F(WizardTest, FloatingOfferedOnlyWithABaseRate)
{
    struct Case {
        const char* name;
        bool optionOn;
        double baseRate;
        bool offered;
    };
    // The first two rows each lack one of the two conditions; the base rate of -99 is the one that
    // means none is assigned.
    const Case cases[] = {{"option off", false, 8, false},
                          {"no base rate", true, -99, false},
                          {"option and base rate", true, 8, true}};
    StartAdding();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs.FloatRateOn = c.optionOn;
        Prefs.BaseRate = c.baseRate;
        // A fresh wizard for each case, built after the preferences are set. It is never shown,
        // which isEnabled and isChecked do not need, though isVisible would.
        WizardAdapter host(W());
        frmWizNewAcct w(host);
        EXPECT_EQ(w.optRtType(1)->isEnabled(), c.offered);
        EXPECT_EQ(w.txtCust(C::RateIndx)->isEnabled(), c.offered);
        EXPECT_TRUE(w.optRtType(0)->isChecked());
    }
}

TEST_F(WizardTest, RefusalsKeepTheStep)
{
    StartAdding();
    RunWizard(
        [&](frmWizNewAcct& w) {
            Next(w);
            {
                // Each inner script lives in a block of its own while the outer one still runs, so
                // its answer serves just the click beside it.
                ModalScript inner;
                inner.MsgBox("Required Entry", Exact("The account number must be completed before you can continue"),
                             forms::vbOK);
                Next(w);
            }
            EXPECT_EQ(w.CurStep, 1);
            // Typed in lower case with a blank, yet found as A100: the number is compared in its
            // cleaned form.
            Type(w, C::AcctNum, " a100");
            {
                ModalScript inner;
                inner.MsgBox("Unable to proceed...",
                             Exact("Account number A100 is already in use by BAKER, ANN.\r\n\r\n"
                                   "Please assign a UNIQUE identifier for this new account."),
                             forms::vbOK);
                Next(w);
            }
            EXPECT_EQ(w.CurStep, 1);
            EXPECT_EQ(W().dcCust->GetRecordset().AbsolutePosition(), 0);
            Type(w, C::AcctNum, "N1");
            Next(w);
            // The blank first entry of the name list is no name.
            ASSERT_EQ(w.lstCustNam->currentItem()->text(), " ");
            {
                ModalScript inner;
                inner.MsgBox("Required Entry", Exact("The Customer name must be completed before you can continue"),
                             forms::vbOK);
                Next(w);
            }
            EXPECT_EQ(w.CurStep, 2);
            // A name picked from the list puts it into the box and hides the list.
            Click(w.cmdCustList);
            ASSERT_TRUE(w.lstCustNam->isVisible());
            // Row 0 is the blank entry, so row 2 is the second name of the list.
            w.lstCustNam->setCurrentRow(2);
            EXPECT_EQ(w.BoxText(C::AcctName), "CARTER, BOB");
            EXPECT_FALSE(w.lstCustNam->isVisible());
            Next(w);
            Next(w);
            Next(w);
            {
                // The expected text is built with the program's own date check, so this pins the
                // error reported and the box named, not the wording.
                ModalScript inner;
                inner.MsgBox("Date Input Error...",
                             Exact(CrvnBas::DateEntryMessage(CrvnBas::CheckDateEntry("13/45/2026", 0).errNo,
                                                          forms::FieldName(w.txtCust(C::NoteDate)))),
                             forms::vbOK);
                Type(w, C::NoteDate, "13/45/2026");
                Next(w);
            }
            EXPECT_EQ(w.CurStep, 5);
            {
                // An amount the books cannot hold is refused naming its box,
                // never taken as typed.
                Type(w, C::NoteDate, "1/5/26");
                // The script stands before the typing, so the refusal is answered whether it comes
                // on leaving the box or on Next. The amount, 999,999,999,999,999, has as many
                // digits as the limit but lies above it.
                ModalScript inner;
                inner.MsgBox("Invalid Entry",
                             Exact("The entry in \"" + forms::FieldName(w.txtCust(C::OrigAmt)) +
                                   "\" is refused: the books hold no amount beyond 922,337,203,685,477.00, either "
                                   "sign."),
                             forms::vbOK);
                Type(w, C::OrigAmt, "999999999999999");
                Next(w);
                inner.Verify();
                EXPECT_EQ(w.CurStep, 5);
                EXPECT_EQ(w.BoxText(C::OrigAmt), "999999999999999");
            }
            // Back to the start: the caption is the title again.
            Click(w.cmdBack);
            // Four steps back, from 5 to 1, with the refused amount still in its box: going back
            // raises no message.
            Click(w.cmdBack);
            Click(w.cmdBack);
            Click(w.cmdBack);
            EXPECT_EQ(w.CurStep, 1);
            EXPECT_EQ(w.windowTitle(), kTitle);
            {
                ModalScript inner;
                inner.MsgBox(kTitle, Exact("Are you sure you want to exit the Wizard?"), forms::vbYes);
                Click(w.cmdCancle);
            }
        },
        true);
}

// Plus and minus step a date box a day; Esc puts back what the box had.
TEST_F(WizardTest, DateKeysAndEscOnTheOpeningStep)
{
    StartAdding();
    WizardAdapter host(W());
    frmWizNewAcct w(host);
    w.show();
    // Jumps straight to the step, since walking there would need a number and a name first.
    // ShowStep must follow, as setting CurStep by itself displays nothing.
    w.CurStep = 5;
    w.ShowStep();
    QLineEdit* opened = w.txtCust(C::NoteDate);
    testing_support::Focus(opened);
    opened->clear();
    testing_support::Press(Qt::Key_Plus);
    // The tests' day is 03/16/2026, so plus gives the day after it.
    EXPECT_EQ(opened->text(), "03/17/2026"); // an empty box starts from today
    TypeInto(opened, "03/01/2024");
    testing_support::Press(Qt::Key_Minus);
    // 2024 is a leap year, so the day before March 1 is the 29th.
    EXPECT_EQ(opened->text(), "02/29/2024");
    TypeInto(w.txtCust(C::OrigAmt), "99");
    // Esc closes a QDialog by default; in an entry box it has to restore the text instead.
    testing_support::Press(Qt::Key_Escape);
    EXPECT_EQ(w.BoxText(C::OrigAmt), "0.00");
    EXPECT_EQ(w.CurStep, 5);
    w.hide();
}

// Cancel leaves the tabs as they were, in add mode; on step 0 it asks nothing.
TEST_F(WizardTest, CancelLeavesTheTabsAsTheyWere)
{
    StartAdding();
    W().AccountTab().SetCustText(C::Officer, "TYPED");
    // Both passes use the same add mode, so the second also shows that the wizard can be opened
    // again after a Cancel.
    for (int step : {0, 3}) {
        SCOPED_TRACE(step);
        RunWizard(
            [&](frmWizNewAcct& w) {
                if (step > 0) {
                    Next(w);
                    Type(w, C::AcctNum, "Z9");
                    Next(w);
                    Type(w, C::AcctName, "ZED");
                    Next(w);
                    ModalScript inner;
                    // Answered in order: No keeps the wizard on step 3, then Yes on the second
                    // click closes it.
                    inner.MsgBox(kTitle, Exact("Are you sure you want to exit the Wizard?"), forms::vbNo)
                        .MsgBox(kTitle, Exact("Are you sure you want to exit the Wizard?"), forms::vbYes);
                    Click(w.cmdCancle);
                    EXPECT_EQ(w.CurStep, 3);
                    Click(w.cmdCancle);
                } else {
                    Click(w.cmdCancle);
                }
            },
            true);
        EXPECT_EQ(Mode(), RecModeAdd);
        EXPECT_EQ(Text(C::AcctNum), "");
        EXPECT_EQ(Text(C::Officer), "TYPED");
        // The working copy is checked besides the box, as a number left there would not show on
        // the tab.
        EXPECT_EQ(W().AccountTab().Cust().Working()[C::AcctNum].toString(), "");
        EXPECT_EQ(forms::Tag(W().AccountTab().cmdWizard), "|Open the New Account Wizard to simplify an account setup");
    }
}

} // namespace

// The picture panel shows its picture to the left of a step's panel: the
// strip left of the step is drawn, not left white.
TEST_F(WizardTest, PicturePanelShowsItsPicture)
{
    StartAdding();
    WizardAdapter host(W());
    frmWizNewAcct w(host);
    w.show();
    w.CurStep = 1;
    w.ShowStep();
    // Lets pending layout and paint events run before the panel is captured.
    QCoreApplication::processEvents();
    const QImage shot = w.picWizard->grab().toImage();
    const int stripWidth = forms::TwipsToPixels(2500);
    int drawn = 0, all = 0;
    // Samples every fourth pixel each way, counting the samples in the loop's own increment. A
    // strip 100 wide and 200 high gives 25 x 50 = 1250 samples, of which more than 625 must not be
    // white.
    for (int y = 0; y < shot.height(); y += 4)
        for (int x = 0; x < std::min(stripWidth, shot.width()); x += 4, ++all)
            drawn += shot.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_GT(drawn, all / 2) << drawn << " of " << all << " pixels drawn";
    w.hide();
}

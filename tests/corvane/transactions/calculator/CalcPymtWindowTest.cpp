// The payment calculator driven as a user does: defaults from the account,
// the term carried across frequency changes, the leave questions, Calculate,
// Copy Payment with its mismatch list, Cancel and the product-page link.
#include "corvane/dialogs/frmCalcPymt.h"

#include "controls/button/styledButton.h"
#include "platform/forms/Forms.h"
#include "support/ModalScript.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using testing_support::Click;
using testing_support::Exact;
using testing_support::Focus;
using testing_support::ModalScript;
using testing_support::Press;
using testing_support::TypeInto;

namespace {

// Title of the questions asked when an entry differs from the account, and of the zero-rate
// question. The two term notes below come under the slightly different title "Verify entry...", so
// the two titles can't be exchanged.
const QString kVerify = QStringLiteral("Please verify entry...");
const QString kWeeksNote = QStringLiteral("Please enter (or verify) the number of weeks for this loan term.");
const QString kYearsNote = QStringLiteral("Please enter (or verify) the 'Years/Mths.' for this loan term.");

// 100,000.00 at 8 %, 360/360, billed monthly.
CalcPymtDefaults Account(int frequency = 2, const char* freqText = "Monthly", int basis = 2, const char* rate = "8.0000")
{
    // The basis is a code, not the index of an option button: 2 checks optCalc(0), the 360/360
    // choice, and 0 checks optCalc(1), 365/365. The frequency is the index in optFreq, so 2 checks
    // optFreq(2) and 6 checks optFreq(6). The frequency text is passed separately and is quoted in
    // the window's questions, so a caller that changes the number must change the text with it.
    return {QStringLiteral("100,000.00"), QString::fromLatin1(rate), basis, frequency, QString::fromLatin1(freqText),
            false};
}

// Shows the window without a modal loop, so a test can go on and drive it line by line. A box that
// opening raises has to be scripted before this call, as the weekly accounts need.
std::unique_ptr<frmCalcPymt> Open(const CalcPymtDefaults& d)
{
    auto calc = std::make_unique<frmCalcPymt>(d);
    calc->show();
    // Focus checks need an active window: QApplication::focusWidget() reports a field only while
    // its window is the active one. The events are then processed so that showing and focusing are
    // finished before the first assertion.
    QApplication::setActiveWindow(calc.get());
    QCoreApplication::processEvents();
    return calc;
}

// Reads the three term fields in index order: years, months, weeks. An expected list of {"2", "6",
// "0"} therefore means 2 years and 6 months.
QStringList Terms(const frmCalcPymt& c)
{
    return {c.txtLCTerm(0)->text(), c.txtLCTerm(1)->text(), c.txtLCTerm(2)->text()};
}

// Clicks an option on its caption (a short caption leaves the middle of a
// wide option unclickable).
void ClickOption(QRadioButton* o)
{
    QTest::mouseClick(o, Qt::LeftButton, Qt::NoModifier, QPoint(8, o->height() / 2));
    QCoreApplication::processEvents();
}

// Types `text` into a field and leaves it with Tab.
void Enter(QLineEdit* field, const QString& text)
{
    // The Tab matters as much as the text, since the window checks and reformats an entry when its
    // field is left. Tests that call TypeInto alone leave that check pending until a later click
    // or key moves the focus.
    TypeInto(field, text);
    Press(Qt::Key_Tab);
}

// A monthly account opens without any question, so no box is scripted. Years and months are open
// for typing, the weeks are closed, and the payment starts at 0.00 with Copy disabled until
// something has been calculated.
TEST(CalcPymtWindow, OpensFromTheAccount)
{
    // The script is declared before the window here and in the other tests, so it is in place
    // while the window opens and, as locals are destroyed in reverse order, it outlives the
    // window.
    ModalScript script;
    auto calc = Open(Account());
    EXPECT_EQ(calc->windowTitle(), QStringLiteral("Periodic Payment Calculator"));
    EXPECT_EQ(calc->txtLCAmount->text(), QStringLiteral("100,000.00"));
    EXPECT_EQ(calc->txtLCRate->text(), QStringLiteral("8.0000"));
    EXPECT_TRUE(calc->optCalc(0)->isChecked());
    EXPECT_TRUE(calc->optFreq(2)->isChecked());
    EXPECT_TRUE(calc->txtLCTerm(0)->isEnabled());
    EXPECT_TRUE(calc->txtLCTerm(1)->isEnabled());
    EXPECT_FALSE(calc->txtLCTerm(2)->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), calc->txtLCTerm(0));
    EXPECT_EQ(calc->txtLCPymt->text(), QStringLiteral("0.00"));
    EXPECT_FALSE(calc->cmdCopy->isEnabled());
    EXPECT_EQ(calc->pnlStatus->text(), QStringLiteral("Enter loan term in years and/or months"));
}

// A weekly account reverses which term fields are enabled: only the weeks can be typed and they
// get the focus. The note about the weeks appears during opening itself, so it is scripted before
// Open.
TEST(CalcPymtWindow, WeeklyAccountOpensOnTheWeeks)
{
    ModalScript script;
    script.MsgBox(QStringLiteral("Verify entry..."), Exact(kWeeksNote), forms::vbOK);
    auto calc = Open(Account(6, "Weekly", 0));
    EXPECT_TRUE(calc->optCalc(1)->isChecked()); // 365/365
    EXPECT_TRUE(calc->optFreq(6)->isChecked());
    EXPECT_FALSE(calc->txtLCTerm(0)->isEnabled());
    EXPECT_FALSE(calc->txtLCTerm(1)->isEnabled());
    EXPECT_TRUE(calc->txtLCTerm(2)->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), calc->txtLCTerm(2));
}

// The term follows the frequency: months into weeks and back.
TEST(CalcPymtWindow, TermCarriedAcrossFrequencies)
{
    struct Step {
        const char* name;
        int freq;                   // account frequency
        int basis;
        int termField;              // where the term is typed
        const char* term;
        int to;                     // option clicked
        QStringList after;          // years, months, weeks
        QString note;
    };
    // Weeks and years convert at 52 to 1, so 30 years become 30 * 52 = 1560 weeks. Biweekly gives
    // 1560 as well, because the field holds weeks and not a number of payments. In the other
    // direction 104 weeks give 2 years, while 53 give 1 year and 0 months: the odd week is
    // dropped.
    const Step steps[] = {
        {"monthly_30_years_to_biweekly", 2, 0, 0, "30", 1, {"0", "0", "1560"}, kWeeksNote},
        {"monthly_30_years_to_weekly", 2, 0, 0, "30", 6, {"0", "0", "1560"}, kWeeksNote},
        {"weekly_104_to_monthly", 6, 0, 2, "104", 2, {"2", "0", "0"}, kYearsNote},
        {"weekly_52_to_monthly", 6, 0, 2, "52", 2, {"1", "0", "0"}, kYearsNote},
        {"weekly_53_to_quarterly", 6, 0, 2, "53", 3, {"1", "0", "0"}, kYearsNote},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ModalScript script;
        // Only the weekly rows raise a note while opening. It is queued ahead of Open, and the
        // note for the frequency change is queued later, just before the click that causes it.
        if (s.freq == 6)
            script.MsgBox(QStringLiteral("Verify entry..."), Exact(kWeeksNote), forms::vbOK);
        auto calc = Open(Account(s.freq, s.freq == 6 ? "Weekly" : "Monthly", s.basis));
        // The term is typed but not left with Tab, so the click on the new frequency is what takes
        // the focus out of the field. The conversion must therefore use the text just typed.
        TypeInto(calc->txtLCTerm(s.termField), QString::fromLatin1(s.term));
        script.MsgBox(QStringLiteral("Verify entry..."), Exact(s.note), forms::vbOK);
        ClickOption(calc->optFreq(s.to));
        EXPECT_EQ(Terms(*calc), s.after);
        // Options 1 and 6, biweekly and weekly, take their term in weeks. The other frequencies in
        // the table keep that field disabled.
        EXPECT_EQ(calc->txtLCTerm(2)->isEnabled(), s.to == 1 || s.to == 6);
        // Checked here so that the note is known to belong to the click on the option, before the
        // next question is queued for the key that leaves it.
        script.Verify();
        // Leaving the option for a term field asks about the account's frequency.
        script.MsgBox(kVerify,
                      QStringLiteral("Your Payment Frequency selection does not equal this Account's current payment "
                                     "frequency (") +
                          QString::fromLatin1(s.freq == 6 ? "Weekly" : "Monthly") +
                          QStringLiteral(")... \r\n\r\nDo you want to continue anyway?"),
                      forms::vbYes);
        // Return moves on from the option and so triggers the frequency question. With Yes the new
        // choice stays checked although it differs from the account.
        Press(Qt::Key_Return);
        EXPECT_TRUE(calc->optFreq(s.to)->isChecked());
    }
}

// Twelve or more months are turned into years when the field is left: 30 = 2 * 12 + 6, hence 2
// years and 6 months. A question comes only if the years already hold an entry that would be
// overwritten.
TEST(CalcPymtWindow, MonthsOfAYearOrMore)
{
    ModalScript script;
    auto calc = Open(Account());
    // 0 years 30 months become 2 years 6 months without a question.
    Enter(calc->txtLCTerm(1), QStringLiteral("30"));
    EXPECT_EQ(Terms(*calc), (QStringList{"2", "6", "0"}));

    // Fractional years (pasted: the keys take digits only) become years and months.
    Focus(calc->txtLCTerm(0));
    // setText goes past the key filter, as a paste would. The whole part stays as years and the
    // fraction is taken in twelfths, so 2.5 gives 2 years and 0.5 * 12 = 6 months.
    calc->txtLCTerm(0)->setText(QStringLiteral("2.5"));
    Press(Qt::Key_Tab);
    EXPECT_EQ(Terms(*calc), (QStringList{"2", "6", "0"}));

    // With years entered, 30 months ask; No keeps the focus in the months.
    Enter(calc->txtLCTerm(0), QStringLiteral("5"));
    // Queued before the entry because the box opens inside the Tab press that leaves the months,
    // and the test gets no chance to answer it afterwards.
    script.MsgBox(QStringLiteral("Please Confirm..."),
                  Exact(QStringLiteral("You have already entered '5' in the Years field ... your current 'Months' entry "
                                       "would equate to 2 years and 6 months.\r\n\r\nDo you want to replace the "
                                       "existing Years entry?")),
                  forms::vbNo);
    Enter(calc->txtLCTerm(1), QStringLiteral("30"));
    script.Verify();
    EXPECT_EQ(QApplication::focusWidget(), calc->txtLCTerm(1));
    // No changes neither field, so the 30 stays unconverted beside the 5 years and the same
    // question is due at the next attempt to leave.
    EXPECT_EQ(Terms(*calc), (QStringList{"5", "30", "0"}));
    // The next leave asks again; Yes replaces the years.
    script.MsgBox(QStringLiteral("Please Confirm..."),
                  QStringLiteral("You have already entered '5' in the Years field ... your current 'Months' entry "
                                 "would equate to 2 years and 6 months.\r\n\r\nDo you want to replace the existing "
                                 "Years entry?"),
                  forms::vbYes);
    Press(Qt::Key_Tab);
    // The converted months replace the years and are not added to them: the result is 2 years and
    // 6 months, not 7 years and 6 months.
    EXPECT_EQ(Terms(*calc), (QStringList{"2", "6", "0"}));
}

// The plain path from entry to result. With all entries equal to the account's, neither Calculate
// nor Copy asks anything, and Copy closes the window as accepted with the tag DONE and the payment
// as text.
TEST(CalcPymtWindow, CalculateAndCopyUnchangedEntries)
{
    ModalScript script;
    auto calc = Open(Account());
    TypeInto(calc->txtLCTerm(0), QStringLiteral("30"));
    Click(calc->cmdCalc);
    // At 8 % on 360/360 the monthly rate is 0.08 / 12, and 30 years make 360 payments: 100,000 * r
    // / (1 - (1 + r)^-360) gives 733.76.
    EXPECT_EQ(calc->txtLCPymt->text(), QStringLiteral("733.76"));
    EXPECT_TRUE(calc->PymtReady);
    EXPECT_TRUE(calc->cmdCopy->isEnabled());
    // A successful calculation moves the focus to Copy, so the payment can be taken over straight
    // from the keyboard.
    EXPECT_EQ(QApplication::focusWidget(), calc->cmdCopy);
    Click(calc->cmdCopy);
    EXPECT_EQ(calc->Result().tag, QStringLiteral("DONE"));
    EXPECT_EQ(calc->Result().paymentText, QStringLiteral("733.76"));
    EXPECT_TRUE(calc->Result().Done());
    EXPECT_EQ(calc->result(), QDialog::Accepted);
}

// A changed basis alone is copied without a question.
TEST(CalcPymtWindow, CopyWithOnlyTheBasisChanged)
{
    ModalScript script;
    auto calc = Open(Account());
    TypeInto(calc->txtLCTerm(0), QStringLiteral("30"));
    ClickOption(calc->optCalc(1));
    script.MsgBox(kVerify,
                  Exact(QStringLiteral("Your Interest Accrual Basis selection does not equal this Account's current "
                                       "interest accrual basis (360/360)... \r\n\r\nDo you want to continue anyway?")),
                  forms::vbYes);
    // Clicking Calculate takes the focus off the basis option, and that raises the question about
    // the account's basis. The calculation goes on after Yes.
    Click(calc->cmdCalc);
    // The same loan costs 733.76 on 360/360, so this figure also proves that the chosen basis
    // reached the calculation.
    EXPECT_EQ(calc->txtLCPymt->text(), QStringLiteral("734.03"));
    Click(calc->cmdCopy);
    EXPECT_EQ(calc->Result().tag, QStringLiteral("DONE"));
    EXPECT_EQ(calc->Result().paymentText, QStringLiteral("734.03"));
}

// A changed rate lists the rate and the basis; No withdraws the payment.
TEST(CalcPymtWindow, CopyWithTheRateChanged)
{
    ModalScript script;
    auto calc = Open(Account());
    TypeInto(calc->txtLCTerm(0), QStringLiteral("30"));
    script.MsgBox(kVerify,
                  Exact(QStringLiteral("Your Interest Rate entry - 9.0000 - does not equal this Account's current "
                                       "interest rate (8.0000)... \r\n\r\nDo you want to continue anyway?")),
                  forms::vbYes);
    TypeInto(calc->txtLCRate, QStringLiteral("9"));
    // This click does two things: it leaves the rate field, which raises the rate question
    // scripted above, and it selects a third basis. The question quotes the rate as 9.0000
    // although only 9 was typed, so the entry is formatted before it is compared.
    ClickOption(calc->optCalc(2));
    // The caption of the rate depends on the basis chosen, and it changes with the click, before
    // anything is calculated.
    EXPECT_EQ(calc->lblRate->text(), QStringLiteral("Nominal Interest &Rate:"));
    script.MsgBox(kVerify,
                  QStringLiteral("Your Interest Accrual Basis selection does not equal this Account's current "
                                 "interest accrual basis (360/360)... \r\n\r\nDo you want to continue anyway?"),
                  forms::vbYes);
    Click(calc->cmdCalc);
    script.Verify();
    ASSERT_TRUE(calc->PymtReady);
    // Kept now because answering No at Copy sets the field back to 0.00. The second calculation is
    // compared with this text.
    const QString payment = calc->txtLCPymt->text();

    // The list names only the fields that differ, one per line behind a tab and a middle dot, with
    // the rate before the basis. Amount and frequency still match the account and so are absent.
    const QString mismatch =
        QStringLiteral("The following field(s) for this Account do NOT match the entries used to calculate the current "
                       "Periodic Payment...\r\n\t\u00B7 Interest Rate\r\n\t\u00B7 Interest Accrual Basis\r\n\r\n"
                       "Do you REALLY want to use this calculated payment for the selected Corvane Account?");
    script.MsgBox(QStringLiteral("Please confirm action"), Exact(mismatch), forms::vbNo);
    // No cancels the copy and also the calculation: the payment returns to 0.00, Copy is disabled
    // and the result keeps no tag. The window stays open, so the user can correct an entry or
    // calculate again.
    Click(calc->cmdCopy);
    script.Verify();
    EXPECT_FALSE(calc->PymtReady);
    EXPECT_FALSE(calc->cmdCopy->isEnabled());
    EXPECT_EQ(calc->txtLCPymt->text(), QStringLiteral("0.00"));
    EXPECT_TRUE(calc->Result().tag.isEmpty());
    EXPECT_TRUE(calc->isVisible());

    // The rate and basis questions were already answered with Yes and the entries haven't changed,
    // so this calculation raises neither again. Only the mismatch list at Copy is repeated.
    Click(calc->cmdCalc);
    script.MsgBox(QStringLiteral("Please confirm action"), Exact(mismatch), forms::vbYes);
    Click(calc->cmdCopy);
    EXPECT_EQ(calc->Result().tag, QStringLiteral("DONE"));
    EXPECT_EQ(calc->Result().paymentText, payment);
}

// Changing an entry after a calculation withdraws the payment.
TEST(CalcPymtWindow, ChangedEntryWithdrawsThePayment)
{
    ModalScript script;
    auto calc = Open(Account());
    TypeInto(calc->txtLCTerm(0), QStringLiteral("30"));
    Click(calc->cmdCalc);
    ASSERT_TRUE(calc->cmdCopy->isEnabled());
    // The new term takes effect when Tab leaves the field. From then on the old payment no longer
    // fits the entries, so it is cleared and can't be copied.
    Enter(calc->txtLCTerm(0), QStringLiteral("20"));
    EXPECT_FALSE(calc->PymtReady);
    EXPECT_FALSE(calc->cmdCopy->isEnabled());
    EXPECT_EQ(calc->txtLCPymt->text(), QStringLiteral("0.00"));
    // An amount kept as it was does not.
    Click(calc->cmdCalc);
    ASSERT_TRUE(calc->PymtReady);
    // The text typed has no grouping and no decimals, yet it stands for the same 100,000.00. The
    // window compares what the entry amounts to, not how it was typed, and the payment stays
    // ready.
    Enter(calc->txtLCAmount, QStringLiteral("100000"));
    EXPECT_EQ(calc->txtLCAmount->text(), QStringLiteral("100,000.00"));
    EXPECT_TRUE(calc->PymtReady);
}

const QString kSemiMonthly = QStringLiteral(
    "Semi-monthly payment schedules REQUIRE that interest be calculated using 360/360 interest calculations (equal 30 "
    "day months).\r\n\r\nDo you want to reset the calculation method to 'Equal 30 Day Months' now?");

TEST(CalcPymtWindow, SemiMonthlyNeedsThirtyDayMonths)
{
    ModalScript script;
    auto calc = Open(Account(5, "Semi-Mthly", 0)); // a 365/365 account
    TypeInto(calc->txtLCTerm(0), QStringLiteral("10"));
    script.MsgBox(QStringLiteral("Conflicting Options..."), kSemiMonthly, forms::vbNo);
    // Calculate finds the semi-monthly frequency combined with 365/365 and asks. No leaves the
    // basis as it was, computes nothing and puts the focus on the frequency option, the other half
    // of the conflict.
    Click(calc->cmdCalc);
    script.Verify();
    EXPECT_EQ(QApplication::focusWidget(), calc->optFreq(5));
    EXPECT_FALSE(calc->PymtReady);
    EXPECT_TRUE(calc->optCalc(1)->isChecked());

    // Yes switches the method and computes.
    script.MsgBox(QStringLiteral("Conflicting Options..."), kSemiMonthly, forms::vbYes);
    Click(calc->cmdCalc); // the first click after No only clears the pending check
    Click(calc->cmdCalc);
    EXPECT_TRUE(calc->optCalc(0)->isChecked());
    EXPECT_TRUE(calc->PymtReady);
}

TEST(CalcPymtWindow, EntryChecks)
{
    ModalScript script;
    auto calc = Open(Account());
    // No term: the message and the focus on the years.
    script.MsgBox(QStringLiteral("Unable to proceed..."),
                  Exact(QStringLiteral("You MUST furnish a valid Loan Term before calculating a payment.")), forms::vbOK);
    // With every term field at 0 the calculation is refused before any payment is shown, and the
    // focus goes to the years, the first field that can cure it.
    Click(calc->cmdCalc);
    script.Verify();
    EXPECT_EQ(QApplication::focusWidget(), calc->txtLCTerm(0));
    EXPECT_EQ(calc->txtLCPymt->text(), QStringLiteral("0.00"));

    // A zero amount is refused where it is typed; the Calculate click that
    // left it computes nothing.
    script.MsgBox(QStringLiteral("Illegal entry..."),
                  Exact(QStringLiteral("You MUST furnish a Loan Amount to calculate a periodic payment.")), forms::vbOK);
    TypeInto(calc->txtLCAmount, QStringLiteral("0"));
    // The click first takes the focus out of the amount, whose own check rejects the 0 and takes
    // the focus back. SkipCheck must be false again afterwards, or the state of this interrupted
    // click would carry over to later entries.
    Click(calc->cmdCalc);
    script.Verify();
    EXPECT_FALSE(calc->SkipCheck);
    EXPECT_EQ(QApplication::focusWidget(), calc->txtLCAmount);

    // A zero rate asks for an account with a rate; No puts the account's rate back.
    TypeInto(calc->txtLCAmount, QStringLiteral("1000"));
    script.MsgBox(kVerify,
                  QStringLiteral("Your Loan Amount entry - 1,000.00 - does not equal this Account's current principal "
                                 "balance (100,000.00)... \r\n\r\nDo you want to continue anyway?"),
                  forms::vbNo);
    script.MsgBox(kVerify, Exact(QStringLiteral("Do you really want to calculate a Periodic Payment with a ZERO interest rate?")),
                  forms::vbNo);
    Enter(calc->txtLCRate, QStringLiteral("0"));
    script.Verify();
    EXPECT_EQ(calc->txtLCAmount->text(), QStringLiteral("100,000.00"));
    EXPECT_EQ(calc->txtLCRate->text(), QStringLiteral("8.0000"));
    EXPECT_EQ(QApplication::focusWidget(), calc->txtLCRate);
}

// The loan amount is read by the one amount reader: a point alone is no
// amount, refused when the box is left, naming the box, and kept as typed,
// never taken as 0.00.
TEST(CalcPymtWindow, LoanAmountRefusesWhatIsNoAmountNamingIt)
{
    ModalScript script;
    auto calc = Open(Account());
    TypeInto(calc->txtLCAmount, QStringLiteral("."));
    script.MsgBox(QStringLiteral("Invalid Entry"),
                  Exact(QStringLiteral("The entry in \"Loan Amount\" is refused: it is no amount.")), forms::vbOK);
    // The point gets past the keys, since it could begin an amount, so the refusal can only come
    // here, when the field is left.
    Press(Qt::Key_Tab);
    script.Verify();
    EXPECT_EQ(QApplication::focusWidget(), calc->txtLCAmount);
    EXPECT_EQ(calc->txtLCAmount->text(), QStringLiteral("."));
    // Its help stays on the status line.
    EXPECT_EQ(calc->pnlStatus->text(),
              QStringLiteral("Enter the amount of the loan proceeds or current principal balance"));
}

TEST(CalcPymtWindow, ZeroRateAccountTakesZeroWithoutAsking)
{
    ModalScript script;
    auto calc = Open(Account(2, "Monthly", 2, "0.0000"));
    TypeInto(calc->txtLCTerm(0), QStringLiteral("1"));
    Enter(calc->txtLCRate, QStringLiteral("0"));
    Click(calc->cmdCalc);
    // Without interest the payment is the amount divided by the number of payments: 100,000.00 /
    // 12 = 8,333.33. A formula that divides by the rate would fail here, so zero needs its own
    // path. The typed 0 equals the account's 0.0000 and raises no question.
    EXPECT_EQ(calc->txtLCPymt->text(), QStringLiteral("8,333.33"));
}

TEST(CalcPymtWindow, KeysOfTheFields)
{
    ModalScript script;
    auto calc = Open(Account());
    // The beep count runs on across tests, so the checks below compare against this starting value
    // and not against zero.
    const int beeps = forms::BeepCount();
    TypeInto(calc->txtLCTerm(0), QStringLiteral("3x0"));
    EXPECT_EQ(calc->txtLCTerm(0)->text(), QStringLiteral("30"));
    EXPECT_EQ(forms::BeepCount(), beeps + 1);
    EXPECT_EQ(calc->pnlStatus->text(), QStringLiteral("Only digits can be typed here"));
    TypeInto(calc->txtLCTerm(0), QStringLiteral("123456"));
    // The sixth digit is refused with one beep and the first five stay. The text is neither
    // shifted nor emptied.
    EXPECT_EQ(calc->txtLCTerm(0)->text(), QStringLiteral("12345"));
    EXPECT_EQ(calc->pnlStatus->text(), QStringLiteral("At most 5 characters can be typed here"));
    EXPECT_EQ(forms::BeepCount(), beeps + 2);
    Press(Qt::Key_Escape);
    // Esc brings back the value the field had before typing began, the 0 from opening, and not the
    // 30 typed in between. It doesn't close the window while there is an entry to undo.
    EXPECT_EQ(calc->txtLCTerm(0)->text(), QStringLiteral("0"));

    TypeInto(calc->txtLCRate, QStringLiteral(".5.")); // "." on an empty text starts "0."; a second beeps
    EXPECT_EQ(calc->txtLCRate->text(), QStringLiteral("0.5"));
    EXPECT_EQ(forms::BeepCount(), beeps + 3);
    EXPECT_EQ(calc->pnlStatus->text(), QStringLiteral("Only digits and one decimal point can be typed here"));
    Press(Qt::Key_Escape);
    EXPECT_EQ(calc->txtLCRate->text(), QStringLiteral("8.0000"));

    // The amount shows without grouping while it is edited.
    Focus(calc->txtLCAmount);
    EXPECT_EQ(calc->txtLCAmount->text(), QStringLiteral("100000.00"));
    Press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), calc->txtLCRate);
    // Grouping returns when the field is left. Return acts like Tab here and moves on to the rate.
    EXPECT_EQ(calc->txtLCAmount->text(), QStringLiteral("100,000.00"));
}

TEST(CalcPymtWindow, CancelAndClose)
{
    {
        ModalScript script;
        // Run doesn't return until the dialog is closed, so the steps to perform inside it are
        // handed to the script first. The dialog arrives as a QDialog, and the cast holds because
        // the one opened here is a frmCalcPymt.
        script.Dialog(QStringLiteral("Periodic Payment Calculator"),
                      [](QDialog& d) { Click(static_cast<frmCalcPymt&>(d).cmdLCClear); });
        const CalcPymtResult r = frmCalcPymt::Run(Account(), nullptr);
        EXPECT_EQ(r.tag, QStringLiteral("CANCEL"));
        EXPECT_FALSE(r.Done());
    }
    {
        ModalScript script;
        script.Dialog(QStringLiteral("Periodic Payment Calculator"), [](QDialog& d) { d.close(); });
        // The close box leaves the tag empty, while Cancel sets CANCEL, so a caller can tell them
        // apart. Neither counts as Done(), and with no entry changed neither asks first.
        EXPECT_TRUE(frmCalcPymt::Run(Account(), nullptr).tag.isEmpty());
    }
    {
        ModalScript script;
        script.Dialog(QStringLiteral("Periodic Payment Calculator"), [](QDialog& d) {
            auto& c = static_cast<frmCalcPymt&>(d);
            TypeInto(c.txtLCTerm(0), QStringLiteral("30"));
            Click(c.cmdCalc);
            Click(c.cmdCopy);
        });
        const CalcPymtResult r = frmCalcPymt::Run(Account(), nullptr);
        EXPECT_TRUE(r.Done());
        EXPECT_EQ(r.paymentText, QStringLiteral("733.76"));
    }
}

// Cancel, Esc and the close box ask before they drop an entry, a typed one
// not yet left included; No keeps the window and the entry, Yes closes it.
TEST(CalcPymtWindow, LeavingWithAChangedEntryAsks)
{
    struct Case {
        const char* name;
        std::function<void(frmCalcPymt&)> leave;
        const char* tag;
    };
    const Case cases[] = {
        {"Cancel", [](frmCalcPymt& c) { Click(c.cmdLCClear); }, "CANCEL"},
        {"Esc", [](frmCalcPymt& c) { Focus(c.cmdCalc); Press(Qt::Key_Escape); }, ""},
        {"close box", [](frmCalcPymt& c) { c.close(); }, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ModalScript script;
        script.Dialog(QStringLiteral("Periodic Payment Calculator"), [&](QDialog& d) {
            auto& c = static_cast<frmCalcPymt&>(d);
            TypeInto(c.txtLCTerm(0), QStringLiteral("30"));
            // No has to come first: it leaves the window open with its entry, so the same way out
            // can be tried again with Yes.
            for (const int answer : {forms::vbNo, forms::vbYes}) {
                // A second script, local to each answer, takes the confirmation box while the
                // outer script is still occupied with the dialog.
                ModalScript ask;
                ask.MsgBox(QStringLiteral("Please confirm action..."),
                           Exact(QStringLiteral("Do you really want to discard any changes made?")), answer);
                k.leave(c);
                ask.Verify();
                EXPECT_EQ(c.isVisible(), answer == forms::vbNo);
                // The field can still be read after Yes because the dialog is only hidden at this
                // point. Run hasn't returned, so the object still exists.
                EXPECT_EQ(c.txtLCTerm(0)->text(), QStringLiteral("30"));
            }
        });
        EXPECT_EQ(frmCalcPymt::Run(Account(), nullptr).tag, QString::fromLatin1(k.tag));
    }
}

TEST(CalcPymtWindow, ProductPage)
{
    QStringList opened;
    bool works = true;
    // Replaces the opening of the browser, so the test records the address and decides through
    // works whether the attempt succeeds. The handler refers to locals of this test.
    forms::SetShellOpenHandler([&](const QString& target, const QStringList&) {
        opened << target;
        return works;
    });
    ModalScript script;
    auto calc = Open(Account());
    calc->cmdFrwdHtm->click();
    // Comparing the whole list also proves that one click opens the page exactly once.
    EXPECT_EQ(opened, QStringList{frmCalcPymt::ProductPageAddress()});
    works = false;
    script.MsgBox(QStringLiteral("Please note..."),
                  QStringLiteral("Unable to open browser or find page...\r\n\r\nPlease point your browser to: "
                                 "https://www.corvane.example/"),
                  forms::vbOK);
    // The handler now reports failure, and the window answers with a box giving the address to
    // type by hand.
    calc->cmdFrwdHtm->click();
    script.Verify();
    // The handler is shared by the whole program and refers to opened and works, which end with
    // this test. Leaving it installed would let a later call reach destroyed variables.
    forms::SetShellOpenHandler({});
}

TEST(CalcPymtWindow, ToolTipsFollowTheSwitch)
{
    ModalScript script;
    CalcPymtDefaults d = Account();
    auto off = Open(d);
    EXPECT_TRUE(off->cmdCalc->toolTip().isEmpty());
    // The same defaults are used again with only the switch changed, so any difference between the
    // two windows comes from it. The spaces at both ends of the tips are part of the expected
    // text.
    d.toolTips = true;
    auto on = Open(d);
    EXPECT_EQ(on->cmdCalc->toolTip(), QStringLiteral(" Accepts entries and calculates the Periodic Payment amount "));
    EXPECT_EQ(on->cmdCopy->toolTip(), QStringLiteral(" Copy the calculated payment to the main form "));
}

} // namespace

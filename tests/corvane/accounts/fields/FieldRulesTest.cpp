// The field rules of the account tabs driven as a user does: entries typed
// and left with Enter, the messages and questions they bring (scripted), the
// add-mode couplings, the rate warnings, and the payoff panel on the window.
#include "../AccountsFixture.h"

#include "corvane/accounts/AccountFieldRules.h"
#include "platform/forms/EntryRules.h"
#include "corvane/settings/Prefs.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace accounts_test;
using testing_support::Exact;
using testing_support::Focus;
using testing_support::Press;
using testing_support::TypeInto;

namespace {

const QString kPerDiemPrefix = QString::fromUtf8("\u2014[ Interest PerDiem = ");
const QString kPerDiemSuffix = QString::fromUtf8(" ]\u2014");

// The shared text of the four rate warnings, as the user reads it.
QString Warning(const QString& subject, const QString& dayPhrase, const QString& closing, const QString& last)
{
    return "Changing the " + subject + " for this account should be done ONLY after "
           "entering a blank Transaction to accrue interest forward through " + dayPhrase +
           "(The last interest update for this account was " + last + ".)  "
           "All subsequent accruals, including the payoff amount, will use " + closing +
           "\r\n\r\nDo you want to continue?";
}

const QString kNoBaseRate = "There is currently NO 'Base Rate' assigned for floating rate accounts!\r\n\r\n"
                            "Please select 'Tools | Update Base Rate index...' from the menu bar to "
                            "enter a Base Rate or edit the current Customer to change this account "
                            "to a 'fixed' rate basis.";

// The sample accounts and one more whose interest is current (accrued to yesterday).
std::vector<Row> Accounts()
{
    std::vector<Row> rows = SampleAccounts();
    rows[2]["LastUpdt"] = "2026-03-01"; // else the file's default, the day the test runs
    rows.push_back(Row{{"AcctNum", "D400"}, {"AcctName", "EVANS, DOT"}, {"OrigAmt", 9000.0}, {"CurrBal", 9000.0},
                       {"OrigRate", 6.0}, {"CurrRate", 6.0}, {"IntBasis", 0}, {"NoteDate", "2025-01-10"},
                       {"LastUpdt", "2026-03-15"}, {"RateIndx", 0.0}, {"Floating", 0}, {"ActiveAC", 1},
                       {"EscrowAC", 0}});
    return rows;
}

// Rows of the list ordered by name.
enum ListRow { Baker = 0, Carter = 1, Davis = 2, Evans = 3 };

class FieldRulesTest : public AccountsTest
{
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        Open(MakeBook(Accounts()));
        QApplication::setActiveWindow(&W());
    }

    void Edit(int row, int tab = 0)
    {
        SelectRow(row);
        W().vsIndexTab1->setCurrentIndex(tab);
        W().CurTab = tab;
        W().Modes().cmdEditSave_Click(tab);
        ASSERT_EQ(Mode(), RecModeEdit);
    }
    // A new account with its number entered.
    void Add()
    {
        W().Modes().cmdNewCan_Click(0);
        ASSERT_EQ(Mode(), RecModeAdd);
        Enter(C::AcctNum, "N500");
    }
    QLineEdit* Box(int col) { return W().AccountTab().txtCust(col); }
    // Types `text` over a box's whole text (an empty text empties it) and
    // leaves it with Enter.
    void Enter(int col, const QString& text)
    {
        TypeInto(Box(col), text);
        if (text.isEmpty())
            QTest::keyClick(Box(col), Qt::Key_Backspace);
        Press(Qt::Key_Return, Qt::NoModifier, Box(col));
    }
    QVariant Working(int col) { return W().AccountTab().Cust().Working()[col]; }
    // Puts `text` over a box's whole text as an input method commits it:
    // past the box's key rules (an empty text deletes the box's text).
    void Commit(int col, const QString& text)
    {
        Focus(Box(col));
        Box(col)->selectAll();
        if (text.isEmpty()) {
            QTest::keyClick(Box(col), Qt::Key_Delete);
            return;
        }
        QInputMethodEvent e;
        e.setCommitString(text);
        QCoreApplication::sendEvent(Box(col), &e);
    }
    // Cancel of an edit with changes, its question answered Yes.
    void DiscardEdit()
    {
        ModalScript script;
        script.MsgBox("Please confirm action...", Exact("Do you really want to discard any changes made?"),
                      forms::vbYes);
        W().Modes().cmdNewCan_Click(0);
    }
    QWidget* Focused() { return QApplication::focusWidget(); }
    QString PerDiem(const QString& amount) { return kPerDiemPrefix + amount + kPerDiemSuffix; }
};

// Amount boxes: the "Standard" format, the value stored, the change flag, and
// an amount too large for the file refused with its message.
TEST_F(FieldRulesTest, AmountsAreFormattedStoredOrRefused)
{
    struct Case
    {
        const char* name;
        int col;
        QString typed, shown;
        double stored;
        bool changed;
    };
    const Case cases[] = {
        {"decimal", C::CurrBal, "1234.5", "1,234.50", 1234.5, true},
        {"four decimals kept", C::UnpdInt, "10.12345", "10.12", 10.1235, true},
        {"empty is zero", C::OtherDue, "", "0.00", 0.0, false},
        {"negative", C::IntPdLf, "-25", "-25.00", -25.0, true},
    };
    Edit(Baker, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Book().EditChanged = false;
        W().vsIndexTab1->setCurrentIndex(accounts::TabOfField(c.col));
        W().CurTab = accounts::TabOfField(c.col);
        Enter(c.col, c.typed);
        EXPECT_EQ(Text(c.col), c.shown);
        EXPECT_DOUBLE_EQ(Working(c.col).toDouble(), c.stored);
        EXPECT_EQ(Book().EditChanged, c.changed);
        EXPECT_NE(Focused(), Box(c.col));
    }
    // A lone sign is no amount: refused, naming the box, never taken as 0.00.
    const auto showTabOf = [this](int col) {
        W().vsIndexTab1->setCurrentIndex(accounts::TabOfField(col));
        W().CurTab = accounts::TabOfField(col);
    };
    showTabOf(C::LFDue);
    {
        ModalScript script;
        script.MsgBox("Invalid Entry",
                      Exact("The entry in \"" + forms::FieldName(Box(C::LFDue)) + "\" is refused: it is no amount."),
                      forms::vbOK);
        Enter(C::LFDue, "-");
    }
    EXPECT_EQ(Focused(), Box(C::LFDue));
    EXPECT_EQ(Text(C::LFDue), "-");
    EXPECT_DOUBLE_EQ(Working(C::LFDue).toDouble(), 5.0);
    Enter(C::LFDue, "5");
    EXPECT_EQ(Text(C::LFDue), "5.00");
    showTabOf(C::LFPdLf);
    {
        ModalScript script;
        script.MsgBox("Invalid Entry",
                      Exact("The entry in \"Late Fees Paid - Life of Acct\" is refused: the books hold no amount "
                            "beyond 922,337,203,685,477.00, either sign."),
                      forms::vbOK);
        Enter(C::LFPdLf, "999999999999999999");
    }
    EXPECT_EQ(Focused(), Box(C::LFPdLf));
    EXPECT_EQ(Text(C::LFPdLf), "999999999999999999") << "the entry was cut";
    EXPECT_DOUBLE_EQ(Working(C::LFPdLf).toDouble(), 10.0);
}

// An escrow balance on an account whose escrow box is unticked: closed as
// "n/a", and none kept in the record.
TEST_F(FieldRulesTest, EscrowBalanceWithoutEscrow)
{
    Edit(Baker, 1);
    W().AccountTab().chkEscAcct->setChecked(false);
    EXPECT_FALSE(Box(C::EscroBal)->isEnabled());
    EXPECT_EQ(Text(C::EscroBal), "n/a");
    EXPECT_TRUE(Box(C::EscroBal)->isReadOnly());
    EXPECT_NE(Focused(), Box(C::EscroBal));
    EXPECT_DOUBLE_EQ(Working(C::EscroBal).toDouble(), 0.0);
    EXPECT_TRUE(Book().EditChanged);
    EXPECT_EQ(W().AccountTab().pnlPayoff->text(), "$45,404.84");
}

// The key filter: amount boxes take digits, signs and one point (a second one
// only over a whole selected text); a double quote is refused there and
// becomes an apostrophe in a text box; Esc puts back the text the box had.
TEST_F(FieldRulesTest, KeysAreFilteredByTheKindOfBox)
{
    Edit(Baker);
    const int beeps = forms::BeepCount();
    TypeInto(Box(C::CurrBal), "12a.3.4\"");
    EXPECT_EQ(Box(C::CurrBal)->text(), "12.34");
    EXPECT_EQ(forms::BeepCount() - beeps, 3);
    Box(C::CurrBal)->selectAll();
    QTest::keyClicks(Box(C::CurrBal), ".5");
    EXPECT_EQ(Box(C::CurrBal)->text(), ".5");
    Press(Qt::Key_Escape, Qt::NoModifier, Box(C::CurrBal));
    EXPECT_EQ(Box(C::CurrBal)->text(), "45,000.50");

    TypeInto(Box(C::Maker1), "Ann \"Bo\" Baker");
    EXPECT_EQ(Box(C::Maker1)->text(), "Ann 'Bo' Baker");
    Press(Qt::Key_Return, Qt::NoModifier, Box(C::Maker1));
    EXPECT_EQ(Working(C::Maker1).toString(), "Ann 'Bo' Baker");

    // Plus and minus step a date box by a day.
    W().vsIndexTab1->setCurrentIndex(1);
    W().CurTab = 1;
    Focus(Box(C::LastPayDt));
    QTest::keyClick(Box(C::LastPayDt), Qt::Key_Plus);
    EXPECT_EQ(Box(C::LastPayDt)->text(), "02/02/2026");
    QTest::keyClick(Box(C::LastPayDt), Qt::Key_Minus);
    QTest::keyClick(Box(C::LastPayDt), Qt::Key_Minus);
    EXPECT_EQ(Box(C::LastPayDt)->text(), "01/31/2026");
}

// Adding an account: the opening balance fills the current balance; a
// different current balance asks whether it should match (No keeps the focus
// on it, with the typed value); the original rate fills a zero current rate.
TEST_F(FieldRulesTest, AddModeCouplesBalancesAndRates)
{
    Add();
    Enter(C::OrigAmt, "50000");
    EXPECT_EQ(Text(C::CurrBal), "50,000.00");
    EXPECT_DOUBLE_EQ(Working(C::CurrBal).toDouble(), 50000.0);

    const QString question =
        "The Current Balance field (45,000.00) should 'match' the Original Amount field (50,000.00) when adding an "
        "account to the system, unless you are setting up an existing loan that has already had payments or "
        "charges against the Principal Balance prior to the 'effective' date of this Account setup.\r\n\r\n"
        "Do you want to continue with the Current Balance as entered?";
    {
        ModalScript script;
        script.MsgBox("Please confirm entries...", Exact(question), forms::vbNo);
        Enter(C::CurrBal, "45000");
    }
    EXPECT_EQ(Focused(), Box(C::CurrBal));
    EXPECT_DOUBLE_EQ(Working(C::CurrBal).toDouble(), 45000.0);
    {
        ModalScript script;
        script.MsgBox("Please confirm entries...", Exact(question), forms::vbYes);
        Press(Qt::Key_Return, Qt::NoModifier, Box(C::CurrBal));
    }
    EXPECT_NE(Focused(), Box(C::CurrBal));

    Enter(C::OrigRate, "7.5");
    EXPECT_EQ(Text(C::OrigRate), "7.5000");
    EXPECT_EQ(Text(C::CurrRate), "7.5000");
    EXPECT_DOUBLE_EQ(Working(C::CurrRate).toDouble(), 7.5);
    // A current rate already set is kept.
    Enter(C::OrigRate, "8");
    EXPECT_EQ(Text(C::CurrRate), "7.5000");
}

// Dates of a new account: the opening date fills the empty ones, a later
// payment date pushes earlier transaction and accrual dates forward, and an
// empty accrual date is completed with a message.
TEST_F(FieldRulesTest, AddModeDatesCascade)
{
    Add();
    Enter(C::NoteDate, "1/15/26");
    for (int col : {C::NoteDate, C::LastPayDt, C::LastTranDt, C::LastUpdt})
        EXPECT_EQ(Text(col), "01/15/2026") << col;
    EXPECT_EQ(W().AccountTab().txtCust12->text(), "01/15/2026");
    EXPECT_EQ(Working(C::LastUpdt).toDate(), QDate(2026, 1, 15));

    W().vsIndexTab1->setCurrentIndex(1);
    W().CurTab = 1;
    Enter(C::LastPayDt, "02/01/2026");
    EXPECT_EQ(Text(C::LastTranDt), "02/01/2026");
    EXPECT_EQ(Text(C::LastUpdt), "02/01/2026");
    EXPECT_EQ(Working(C::LastTranDt).toDate(), QDate(2026, 2, 1));

    {
        ModalScript script;
        script.MsgBox("Required field...",
                      Exact("Please verify the 'Last Int Accrual Date' that has been automatically completed for you."),
                      forms::vbOK);
        Enter(C::LastUpdt, "");
    }
    EXPECT_EQ(Text(C::LastUpdt), "02/01/2026");

    ModalScript script;
    script.MsgBox("Date Input Error...", testing_support::Contains("Invalid date or date format"), forms::vbOK);
    Enter(C::LastTranDt, "13/45/2026");
    EXPECT_EQ(Focused(), Box(C::LastTranDt));
    EXPECT_EQ(Working(C::LastTranDt).toDate(), QDate(2026, 2, 1));
}

// Editing: an emptied payment date takes the opening date, an emptied
// transaction date stays empty; the account number cannot be reached.
TEST_F(FieldRulesTest, EditModeDates)
{
    Edit(Baker, 1);
    Enter(C::LastPayDt, "");
    EXPECT_EQ(Text(C::LastPayDt), "01/15/2024");
    Enter(C::LastTranDt, "");
    EXPECT_EQ(Text(C::LastTranDt), "");
    EXPECT_TRUE(Book().EditChanged);

    W().vsIndexTab1->setCurrentIndex(0);
    W().CurTab = 0;
    Focus(Box(C::AcctNum));
    EXPECT_EQ(Focused(), Box(C::AcctName));
    EXPECT_TRUE(Box(C::AcctNum)->isReadOnly());
}

// The account number of a new account: required, unique in any letter case,
// written upper case and copied to the status tab.
TEST_F(FieldRulesTest, NewAccountNumberIsRequiredAndUnique)
{
    W().Modes().cmdNewCan_Click(0);
    {
        ModalScript script;
        script.MsgBox("Required field...",
                      Exact("The Account Number field MUST be completed before you can proceed with subsequent "
                            "data entry."),
                      forms::vbOK);
        Enter(C::AcctNum, "");
    }
    EXPECT_EQ(Focused(), Box(C::AcctNum));
    {
        ModalScript script;
        script.MsgBox("Unable to proceed...",
                      Exact("Account number B200 is already in use by CARTER, BOB.\r\n\r\n"
                            "Please assign a UNIQUE identifier for this new account."),
                      forms::vbOK);
        Enter(C::AcctNum, " b200 ");
    }
    EXPECT_EQ(Focused(), Box(C::AcctNum));
    EXPECT_EQ(W().dcCust->GetRecordset().Value(0).toString(), "A100") << "the list stays where it was";

    Enter(C::AcctNum, "b150");
    EXPECT_EQ(Text(C::AcctNum), "B150");
    EXPECT_EQ(Working(C::AcctNum).toString(), "B150");
    EXPECT_EQ(W().AccountTab().txtCust0(1)->text(), "B150");
    Enter(C::AcctName, "  brown, dee ");
    EXPECT_EQ(Text(C::AcctName), "BROWN, DEE");
    EXPECT_EQ(W().AccountTab().txtCust1(1)->text(), "BROWN, DEE");
}

// The current-rate warning: every time the rate changes on an account whose
// interest is not current; never when it was accrued to yesterday.
TEST_F(FieldRulesTest, CurrentRateWarning)
{
    const QString text = Warning("Current Rate", "the day PRIOR to the Current Rate change date.  ",
                                 "the new Current Rate.", "02/01/2026");
    Edit(Baker);
    {
        ModalScript script;
        script.MsgBox("Important note...", Exact(text), forms::vbNo);
        Enter(C::CurrRate, "7.5");
    }
    EXPECT_EQ(Text(C::CurrRate), "7.2000");
    EXPECT_EQ(Focused(), Box(C::CurrRate));
    {
        ModalScript script;
        script.MsgBox("Important note...", Exact(text), forms::vbYes);
        Enter(C::CurrRate, "7.5");
    }
    EXPECT_DOUBLE_EQ(Working(C::CurrRate).toDouble(), 7.5);
    {
        ModalScript script;
        script.MsgBox("Important note...", Exact(text), forms::vbYes);
        Enter(C::CurrRate, "7.6");
    }
    EXPECT_DOUBLE_EQ(Working(C::CurrRate).toDouble(), 7.6);
    Enter(C::CurrRate, "7.6"); // unchanged: nothing asked

    DiscardEdit();
    Edit(Evans);
    Enter(C::CurrRate, "6.5"); // accrued to yesterday: no warning
    EXPECT_DOUBLE_EQ(Working(C::CurrRate).toDouble(), 6.5);
}

// The floating-rate modifier: warned once per account shown; the current
// rate follows base rate plus modifier. Without a base rate the current rate
// is kept and the missing base rate is reported instead.
TEST_F(FieldRulesTest, ModifierWarnsOnceAndTheRateFollows)
{
    Prefs.FloatRateOn = true;
    Prefs.BaseRate = 8.25;
    Edit(Davis);
    {
        ModalScript script;
        script.MsgBox("Important note...",
                      Exact(Warning("Floating Rate Modifier",
                                    "the day PRIOR to the Floating Rate Modifier change date.  ",
                                    "the new Floating Rate Modifier.", "03/01/2026")),
                      forms::vbYes);
        Enter(C::RateIndx, "-.25");
    }
    EXPECT_EQ(Text(C::RateIndx), "-0.25");
    EXPECT_EQ(Text(C::CurrRate), "8.0000");
    EXPECT_DOUBLE_EQ(Working(C::CurrRate).toDouble(), 8.0);
    EXPECT_DOUBLE_EQ(Working(C::RateIndx).toDouble(), -0.25);
    Enter(C::RateIndx, "1");
    EXPECT_EQ(Text(C::RateIndx), "+1.00");
    EXPECT_EQ(Text(C::CurrRate), "9.2500");
    EXPECT_TRUE(W().AccountTab().RateWarned);

    Prefs.BaseRate = -99;
    {
        ModalScript script;
        script.MsgBox("C a u t i o n . . .", Exact(kNoBaseRate), forms::vbOK);
        Enter(C::RateIndx, "2");
    }
    EXPECT_EQ(Text(C::RateIndx), "+2.00");
    EXPECT_EQ(Text(C::CurrRate), "9.2500");
    EXPECT_DOUBLE_EQ(Working(C::CurrRate).toDouble(), 9.25);
}

// Choosing a floating rate without a base rate warns and puts a fixed account
// back to "Fixed Rate"; with one, the rate-type warning comes once and the
// current rate becomes base rate plus modifier.
TEST_F(FieldRulesTest, RateTypeOptions)
{
    Prefs.FloatRateOn = true;
    Edit(Baker);
    {
        ModalScript script;
        script.MsgBox("C a u t i o n . . .", Exact(kNoBaseRate), forms::vbOK);
        testing_support::Click(W().AccountTab().optRtType(1));
    }
    EXPECT_TRUE(W().AccountTab().optRtType(0)->isChecked());
    EXPECT_FALSE(Working(C::Floating).toBool());

    Prefs.BaseRate = 8.25;
    const QString text = Warning("Rate Type", "the day PRIOR to the effective date of the Rate Type change.  ",
                                 "the new Rate Type.", "02/01/2026");
    {
        ModalScript script;
        script.MsgBox("Important note...", Exact(text), forms::vbNo);
        testing_support::Click(W().AccountTab().optRtType(1));
    }
    EXPECT_TRUE(W().AccountTab().optRtType(0)->isChecked());
    // Warned once for this account: the next change is not asked again.
    testing_support::Click(W().AccountTab().optRtType(1));
    EXPECT_TRUE(W().AccountTab().optRtType(1)->isChecked());
    EXPECT_TRUE(Box(C::RateIndx)->isEnabled());
    EXPECT_TRUE(Box(C::CurrRate)->isReadOnly());
    EXPECT_EQ(Focused(), Box(C::RateIndx));
    EXPECT_EQ(Text(C::CurrRate), "8.2500");
    EXPECT_DOUBLE_EQ(Working(C::CurrRate).toDouble(), 8.25);
    EXPECT_TRUE(Working(C::Floating).toBool());
}

// The switch to a floating rate takes the spread its box's rule accepted.
// A text the rule refuses (one an input method put past the key rules) is
// kept as typed when the box is left, and the switch names the box and
// computes no rate from it (the rate stays base 8.25 + the spread 1.00
// accepted before); the save refuses it too, and once corrected the rate
// follows. Evans accrued to yesterday: no rate warning.
TEST_F(FieldRulesTest, SwitchToFloatingTakesTheAcceptedSpread)
{
    Prefs.FloatRateOn = true;
    Prefs.BaseRate = 8.25;
    const QString refusal =
        "The entry in \"Floating Rate Modifier\" is refused: it takes digits, one decimal point and a sign in front.";
    struct Case
    {
        const char* typed;
        bool refused;
        const char* spread; // the box after the switch
        const char* rate;
    };
    const Case cases[] = {
        {"+1.25", false, "+1.25", "9.5000"}, {"-.5", false, "-0.50", "7.7500"}, {"", false, "+0.00", "8.2500"},
        {"1.2.3", true, "1.2.3", "9.2500"},  {"12a5", true, "12a5", "9.2500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Edit(Evans);
        testing_support::Click(W().AccountTab().optRtType(1));
        Enter(C::RateIndx, "1");
        ASSERT_EQ(Text(C::CurrRate), "9.2500");
        Commit(C::RateIndx, c.typed);
        testing_support::Click(W().AccountTab().optRtType(0));
        ASSERT_FALSE(Box(C::RateIndx)->isEnabled());
        {
            ModalScript script;
            if (c.refused)
                script.MsgBox("Invalid Entry", Exact(refusal), forms::vbOK);
            testing_support::Click(W().AccountTab().optRtType(1));
        }
        EXPECT_TRUE(Working(C::Floating).toBool());
        EXPECT_EQ(Text(C::RateIndx), c.spread);
        EXPECT_EQ(Text(C::CurrRate), c.rate);
        EXPECT_DOUBLE_EQ(Working(C::CurrRate).toDouble(), QString::fromUtf8(c.rate).toDouble());
        if (c.refused) {
            EXPECT_EQ(Focused(), Box(C::RateIndx));
            EXPECT_DOUBLE_EQ(Working(C::RateIndx).toDouble(), 1.0);
            {
                ModalScript script;
                script.MsgBox("Unable to save...",
                              Exact("The entry in \"Floating Rate Modifier\" cannot be saved: it takes digits, one "
                                    "decimal point and a sign in front.\r\n\r\nPlease correct it and save again."),
                              forms::vbOK);
                W().Modes().cmdEditSave_Click(0);
            }
            EXPECT_EQ(Mode(), RecModeEdit);
            EXPECT_DOUBLE_EQ(Stored("D400", "RateIndx").toDouble(), 0.0);
            Enter(C::RateIndx, "2");
            EXPECT_EQ(Text(C::CurrRate), "10.2500");
            EXPECT_DOUBLE_EQ(Working(C::RateIndx).toDouble(), 2.0);
        }
        DiscardEdit();
    }
}

// Cancel puts a floating account back without a word about the missing base
// rate; the rate-type change itself did not count as an unsaved entry.
TEST_F(FieldRulesTest, CancelRestoresTheRateTypeQuietly)
{
    Prefs.FloatRateOn = true;
    Edit(Davis);
    {
        ModalScript script;
        script.MsgBox("Important note...",
                      Exact(Warning("Rate Type", "the day PRIOR to the effective date of the Rate Type change.  ",
                                    "the new Rate Type.", "03/01/2026")),
                      forms::vbYes);
        testing_support::Click(W().AccountTab().optRtType(0));
    }
    EXPECT_FALSE(Working(C::Floating).toBool());
    EXPECT_FALSE(Box(C::RateIndx)->isEnabled());
    EXPECT_FALSE(Book().EditChanged);
    W().Modes().cmdNewCan_Click(0);
    EXPECT_EQ(Mode(), RecModeView);
    EXPECT_TRUE(W().AccountTab().optRtType(1)->isChecked());
    EXPECT_TRUE(Working(C::Floating).toBool());
}

// The interest basis: the warning (No puts the option back), the divisor,
// the effective rate and the quote follow the basis chosen.
TEST_F(FieldRulesTest, InterestBasisOptions)
{
    const QString text = Warning("Interest Basis", "the day PRIOR to the Interest Basis change date.  ",
                                 "the new interest basis.", "02/01/2026");
    Edit(Baker);
    {
        ModalScript script;
        script.MsgBox("Important note...", Exact(text), forms::vbNo);
        testing_support::Click(W().AccountTab().optIntBas(0));
    }
    EXPECT_TRUE(W().AccountTab().optIntBas(1)->isChecked());
    {
        ModalScript script;
        script.MsgBox("Important note...", Exact(text), forms::vbYes);
        testing_support::Click(W().AccountTab().optIntBas(0));
    }
    Focus(Box(C::BrOffice));
    EXPECT_EQ(Working(C::IntBasis).toInt(), 0);
    EXPECT_EQ(Text(C::IntBasis), "0");
    EXPECT_EQ(W().AccountTab().lblEffRt->text(), "{ Effective rate = 7.2000% }");
    // 45,000.50 at 7.2 % over 365: 8.88 a day, 43 days since 2/1/2026.
    EXPECT_EQ(W().AccountTab().lblPerDiem->text(), PerDiem("$8.88"));
    EXPECT_EQ(W().AccountTab().pnlPayoff->text(), "$45,399.54");
    EXPECT_TRUE(Book().EditChanged);
}

// The effective rate follows each key typed into the rate box, before the box
// is left: 8, then 8.5, on basis 365/360; a box emptied shows the record's rate.
TEST_F(FieldRulesTest, EffectiveRateFollowsTheRateAsTyped)
{
    Edit(Baker);
    EXPECT_EQ(W().AccountTab().lblEffRt->text(), "{ Effective rate = 7.3000% }");
    Focus(Box(C::CurrRate));
    Box(C::CurrRate)->selectAll();
    const std::pair<Qt::Key, const char*> keys[] = {
        {Qt::Key_8, "{ Effective rate = 8.1111% }"},
        {Qt::Key_Period, "{ Effective rate = 8.1111% }"},
        {Qt::Key_5, "{ Effective rate = 8.6181% }"},
        {Qt::Key_Backspace, "{ Effective rate = 8.1111% }"},
        {Qt::Key_Backspace, "{ Effective rate = 8.1111% }"},
        {Qt::Key_Backspace, "{ Effective rate = 7.3000% }"},
    };
    for (const auto& [key, label] : keys) {
        QTest::keyClick(Box(C::CurrRate), key);
        EXPECT_EQ(W().AccountTab().lblEffRt->text(), label) << Box(C::CurrRate)->text().toStdString();
    }
    QTest::keyClicks(Box(C::CurrRate), "0");
    EXPECT_EQ(W().AccountTab().lblEffRt->text(), "{ Effective rate = 0.0000% }");
    DiscardEdit();
}

// The payoff panel of the window: the quote on load, a new payoff date
// entered with Enter, Esc, the +/- keys, an inactive account, edit mode.
TEST_F(FieldRulesTest, PayoffDateBox)
{
    // 45,000.50 at 7.2 % over 360 (basis 365/360): 9.0001 a day; 43 days from
    // 2/1/2026 to 3/16/2026 give 387.00; the base is 45,000.50 + 12.34 + 5.00.
    SelectRow(Baker);
    EXPECT_EQ(W().AccountTab().lblPerDiem->text(), PerDiem("$9.00"));
    EXPECT_EQ(W().AccountTab().pnlPayoff->text(), "$45,404.84");

    TypeInto(W().AccountTab().txtPayoffDate, "3/26/26");
    Press(Qt::Key_Return, Qt::NoModifier, W().AccountTab().txtPayoffDate);
    EXPECT_EQ(W().AccountTab().txtPayoffDate->text(), "3/26/2026");
    EXPECT_EQ(W().AccountTab().pnlPayoff->text(), "$45,494.85"); // 53 days: 477.01
    EXPECT_EQ(Focused(), W().List().dbgListing);

    Focus(W().AccountTab().txtPayoffDate);
    QTest::keyClick(W().AccountTab().txtPayoffDate, Qt::Key_Plus);
    EXPECT_EQ(W().AccountTab().txtPayoffDate->text(), "03/27/2026");
    EXPECT_EQ(W().AccountTab().pnlPayoff->text(), "$45,494.85") << "not recomputed before Enter";
    Press(Qt::Key_Escape, Qt::NoModifier, W().AccountTab().txtPayoffDate);
    EXPECT_EQ(W().AccountTab().txtPayoffDate->text(), "3/26/2026");

    // The payoff date before the last accrual: a negative interest.
    TypeInto(W().AccountTab().txtPayoffDate, "1/30/2026");
    Press(Qt::Key_Return, Qt::NoModifier, W().AccountTab().txtPayoffDate);
    EXPECT_EQ(W().AccountTab().pnlPayoff->text(), "$44,999.84");

    // An inactive account is quoted without interest as of its last accrual,
    // and its payoff date cannot be changed.
    SelectRow(Carter);
    EXPECT_EQ(W().AccountTab().txtPayoffDate->text(), "12/31/2025");
    EXPECT_EQ(W().AccountTab().pnlPayoff->text(), "$1,000.00");
    {
        ModalScript script;
        script.MsgBox("Unable to proceed", Exact("Account is inactive... no updates or interest accruals allowed."),
                      forms::vbOK);
        TypeInto(W().AccountTab().txtPayoffDate, "1");
    }
    EXPECT_EQ(W().AccountTab().txtPayoffDate->text(), "12/31/2025");

    // In edit mode the box only beeps.
    Edit(Baker);
    const int beeps = forms::BeepCount();
    Focus(W().AccountTab().txtPayoffDate);
    EXPECT_EQ(forms::BeepCount() - beeps, 1);
}

// The escrow preference takes the escrow balance off the quote.
TEST_F(FieldRulesTest, PayoffLessEscrow)
{
    Prefs.PayoffMinusEscrow = true;
    SelectRow(Davis);
    SelectRow(Baker);
    EXPECT_EQ(W().AccountTab().pnlPayoff->text(), "$45,154.84"); // less 250.00 of escrow
}

// Contact boxes: trimmed into the working copy with the change flag; Enter on
// the last one of a new account goes on to the status tab.
TEST_F(FieldRulesTest, ContactBoxes)
{
    Edit(Baker);
    Book().EditChanged = false;
    TypeInto(W().AccountTab().txtContact(2), "  Suite \"B\"  ");
    Press(Qt::Key_Return, Qt::NoModifier, W().AccountTab().txtContact(2));
    EXPECT_EQ(W().AccountTab().txtContact(2)->text(), "Suite 'B'");
    EXPECT_EQ(W().AccountTab().Contact().Working()[2].toString(), "Suite 'B'");
    EXPECT_TRUE(Book().EditChanged);
    DiscardEdit();

    Add();
    TypeInto(W().AccountTab().txtContact(7), "555-0199");
    Press(Qt::Key_Return, Qt::NoModifier, W().AccountTab().txtContact(7));
    EXPECT_EQ(W().vsIndexTab1->currentIndex(), 1);
}

// Help texts in the status line, the collateral option, Esc in a contact box,
// and the read-only copies handing the focus on.
TEST_F(FieldRulesTest, OptionsCopiesAndHelpTexts)
{
    Edit(Baker);
    Focus(Box(C::CurrBal));
    EXPECT_EQ(W().StatusText(), "Enter/edit current principal balance (auto updated)");
    Focus(W().AccountTab().optSecured(1));
    EXPECT_EQ(W().StatusText(), "Select an Unsecured or Secured collateral position for this account");
    testing_support::Click(W().AccountTab().optSecured(0));
    Focus(Box(C::BrOffice));
    EXPECT_FALSE(Working(C::Secured).toBool());

    TypeInto(W().AccountTab().txtContact(1), "9 Elm");
    Press(Qt::Key_Escape, Qt::NoModifier, W().AccountTab().txtContact(1));
    EXPECT_EQ(W().AccountTab().txtContact(1)->text(), "1 Main St");
    EXPECT_EQ(Focused(), W().AccountTab().txtContact(1));

    W().vsIndexTab1->setCurrentIndex(1);
    W().CurTab = 1;
    Focus(W().AccountTab().txtCust0(1));
    EXPECT_EQ(Focused(), W().AccountTab().chkAcctActive);
    EXPECT_EQ(W().StatusText(), "Unmark if account is inactive (no interest accruals, payments, billing, etc.)");
    Focus(W().AccountTab().txtCustPrinDue);
    EXPECT_NE(Focused(), W().AccountTab().txtCustPrinDue);
}

// A payoff date the date check refuses keeps the focus for a correction; the
// quote stays as it was.
TEST_F(FieldRulesTest, PayoffDateRefused)
{
    SelectRow(Baker);
    {
        ModalScript script;
        script.MsgBox("Date Input Error...", testing_support::Contains("Invalid date or date format"), forms::vbOK);
        TypeInto(W().AccountTab().txtPayoffDate, "13/45/2026");
        Press(Qt::Key_Return, Qt::NoModifier, W().AccountTab().txtPayoffDate);
    }
    EXPECT_EQ(Focused(), W().AccountTab().txtPayoffDate);
    EXPECT_EQ(W().AccountTab().pnlPayoff->text(), "$45,404.84");
    EXPECT_FALSE(W().FieldChanged);
}

// Leaving a field for Cancel or the wizard button checks nothing; in view mode
// the fields hand the focus to the account list.
TEST_F(FieldRulesTest, LeavingForCancelChecksNothing)
{
    SelectRow(Baker);
    Focus(Box(C::Maker1));
    EXPECT_EQ(Focused(), W().List().dbgListing);

    W().Modes().cmdNewCan_Click(0);
    TypeInto(Box(C::AcctNum), "");
    Focus(W().cmdNewCan[0]); // "&Cancel": no "MUST be completed"
    Focus(Box(C::AcctNum));
    TypeInto(Box(C::AcctNum), "");
    Focus(W().AccountTab().cmdWizard);
    EXPECT_EQ(Mode(), RecModeAdd);
}

} // namespace

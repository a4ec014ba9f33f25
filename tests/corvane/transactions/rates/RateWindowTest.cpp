// The checks of a new base rate and the base-rate window driven as a user
// does, with the examples of a last recorded rate of 8.5 from 01/15/2024.
#include "FrameFixture.h"

#include "controls/button/styledButton.h"
#include "corvane/transactions/RateChange.h"
#include "corvane/transactions/frmFltRate.h"

#include "corvane/preview/PrntPrevu.h"
#include "platform/print/Printers.h"

#include <QLineEdit>
#include <QTest>
#include <QToolTip>

using namespace CrvnBas;
using namespace frame_test;
using testing_support::TypeInto;

namespace {

// The refusal texts stand once here because both the CheckNewBaseRate table and the window test
// compare against them whole, line breaks included. The case tables hold pointers to them, which
// leaves nullptr free to mean an accepted change.
const QString kSame = QStringLiteral(
    "The new Base Rate you entered is the same as the current Base Rate.\n\n"
    "Please enter a NEW rate or click 'Cancel' to exit this window.");
const QString kPrior = QStringLiteral(
    "The Effective Date for the new Base Rate is PRIOR to the date recorded for the current Base Rate that is now "
    "in effect.\n\nPlease enter a different date or click 'Cancel' to exit this window.");
const QString kEqual = QStringLiteral(
    "The Effective Date for the new Base Rate is EQUAL to the date recorded for the current Base Rate that is now "
    "in effect.\n\nPlease enter a different date or click 'Cancel' to exit this window.");
const QString kZero = QStringLiteral(
    "The Base Rate must be greater than zero.\n\nPlease enter a NEW rate or click 'Cancel' to exit this window.");
const QString kNoDate = QStringLiteral("You MUST enter an effective date for this new Base Rate.");

TEST(BaseRateChecks, ThePartsExamples)
{
    // Passed for the empty-index cases too. There the absent rate alone switches the comparison
    // off, so 01/01/1999 is taken although it lies before this date.
    const QDate last(2024, 1, 15);
    struct Case {
        const char* name;
        double rate;
        QDate date;
        bool empty;
        const QString* refusal; // nullptr: accepted
        // Compared when a refusal comes back; in the accepted rows it is only a filler.
        BaseRateField field;
    } const cases[] = {
        {"same_rate", 8.5, QDate(2024, 2, 1), false, &kSame, BaseRateField::Rate},
        {"equal_date", 8.75, QDate(2024, 1, 15), false, &kEqual, BaseRateField::Date},
        {"prior_date", 8.75, QDate(2024, 1, 10), false, &kPrior, BaseRateField::Date},
        {"new_rate_later", 8.75, QDate(2024, 2, 1), false, nullptr, BaseRateField::Rate},
        {"zero_rate", 0, QDate(2024, 2, 1), false, &kZero, BaseRateField::Rate},
        {"no_date", 8.75, QDate(), false, &kNoDate, BaseRateField::Date},
        // The first rate of an empty index passes the first two checks only.
        {"empty_index_any_date", 8.5, QDate(1999, 1, 1), true, nullptr, BaseRateField::Rate},
        {"empty_index_zero", 0, QDate(2024, 2, 1), true, &kZero, BaseRateField::Rate},
        // A future date is no reason to refuse.
        {"future_date", 9, QDate(2030, 1, 1), false, nullptr, BaseRateField::Rate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty index is passed as nullopt, not as a rate of 0.
        const auto r = CheckNewBaseRate(c.rate, c.date, c.empty ? std::nullopt : std::optional<double>(8.5), last);
        // This has to be an ASSERT: after an unexpected refusal the text check below would read
        // through a null c.refusal.
        ASSERT_EQ(r.has_value(), c.refusal != nullptr);
        if (r) {
            EXPECT_EQ(r->text, *c.refusal);
            EXPECT_EQ(r->field, c.field);
        }
    }
}

class RateWindowTest : public FrameTest
{
protected:
    // The index row is written before the program opens the file, so the window finds 8.5 from
    // 01/15/2024 as the last recorded change.
    QString Book8_5()
    {
        const QString book = MakeDataFile("Book.mdb", {{"A1", "Able"}});
        RawSql(book, "INSERT INTO FRIndex (EffDate, IndxRate) VALUES ('2024-01-15', 8.5)");
        return book;
    }
    // Counts through a connection of its own, opened by path, so the result is what has been
    // stored in the file and not what the window holds.
    static int IndexRows(const QString& path)
    {
        dao::Database db = dao::Database::Open(path);
        dao::Recordset rs = db.OpenRecordset("SELECT Count(*) FROM FRIndex");
        return rs.Value(0).toInt();
    }
};

TEST_F(RateWindowTest, RefusesThenSavesANewRate)
{
    rt::ClockOverride clock(QDate(2024, 2, 20));
    const QString book = Book8_5();
    Start();
    OpenWithMenu(book);
    // Set after the file is opened, so that these values stand whatever opening it leaves in
    // Prefs.
    Prefs.FloatRateOn = true;
    Prefs.BaseRate = 8.5;

    // Shown without exec(), so each click returns here and the outcome can be read from the
    // window's Tag: "SAVE" after a save, empty after a refusal.
    frmFltRate w(W().Db(), &W());
    w.show();
    EXPECT_EQ(w.txtFltRate[0]->text(), "0.0000");
    EXPECT_EQ(w.txtFltRate[1]->text(), "02/20/2024");
    // Saving stays off until a rate is typed, while printing is on from the start because the
    // index already has a row.
    EXPECT_FALSE(w.cmdFltRate[0]->isEnabled());
    EXPECT_TRUE(w.cmdFltRate[3]->isEnabled());
    EXPECT_EQ(w.LastDate(), QDate(2024, 1, 15));

    // A second point and a letter are refused aloud, with the reason beside
    // the box (the window has no status line); so is a ninth character.
    const int beeps = forms::BeepCount();
    // Traced by key: 8, the first point and 2 go in, the second point is refused, 5 goes in and x
    // is refused. That leaves 8.25 and two beeps, counted from the value taken above because
    // BeepCount() runs on.
    TypeInto(w.txtFltRate[0], "8.2.5x");
    EXPECT_EQ(w.txtFltRate[0]->text(), "8.25");
    EXPECT_EQ(forms::BeepCount(), beeps + 2);
    EXPECT_EQ(QToolTip::text(), "Only digits and one decimal point can be typed here");
    TypeInto(w.txtFltRate[0], "123456789");
    EXPECT_EQ(w.txtFltRate[0]->text(), "12345678");
    EXPECT_EQ(QToolTip::text(), "At most 8 characters can be typed here");
    TypeInto(w.txtFltRate[0], "8.25");
    EXPECT_TRUE(w.cmdFltRate[0]->isEnabled());

    struct Try {
        const char* rate;
        const char* date;
        const QString* message;
    } const tries[] = {
        {"8.5", "02/01/2024", &kSame},
        {"8.75", "01/15/2024", &kEqual},
        {"8.75", "01/10/2024", &kPrior},
    };
    // All tries use the same window, so a refusal must leave it open and ready for the next entry.
    // The first date is later than 01/15/2024, which leaves the unchanged rate as the one reason
    // to refuse.
    for (const Try& t : tries) {
        SCOPED_TRACE(t.date);
        TypeInto(w.txtFltRate[0], t.rate);
        TypeInto(w.txtFltRate[1], t.date);
        ModalScript script;
        script.MsgBox("Unable to proceed...", Exact(*t.message), forms::vbOK);
        w.cmdFltRate[0]->Click();
        script.Verify();
        EXPECT_TRUE(forms::Tag(&w).isEmpty());
    }
    // The three refusals must not have touched the rate in force.
    EXPECT_EQ(Prefs.BaseRate, 8.5);
    TypeInto(w.txtFltRate[0], "8.75");
    TypeInto(w.txtFltRate[1], "02/01/2024");
    // No script is set up here: a good entry is saved without a message.
    w.cmdFltRate[0]->Click();
    EXPECT_EQ(forms::Tag(&w), "SAVE");
    EXPECT_EQ(w.txtFltRate[0]->text(), "8.7500");
    EXPECT_EQ(w.txtFltRate[1]->text(), "02/01/2024");
    EXPECT_EQ(Prefs.BaseRate, 8.75);
    // The fixture's row and the one just saved; the refused tries added none.
    EXPECT_EQ(IndexRows(book), 2);
}

// A change whose run was cut short: the same rate and date again are taken
// (no second row) while a floating account still waits for it, and refused
// as before once none does.
TEST_F(RateWindowTest, TheSameChangeAgainFinishesACutShortRun)
{
    rt::ClockOverride clock(QDate(2024, 2, 20));
    const QString book = Book8_5();
    // A1 floats 0.5 over the base rate and still has the old rate of 8.0.
    RawSql(book, "UPDATE LNCUST SET Floating = 1, ActiveAC = 1, RateIndx = 0.5, CurrRate = 8.0");
    Start();
    OpenWithMenu(book);
    Prefs.FloatRateOn = true;
    Prefs.BaseRate = 8.5;
    struct Case {
        // The account is due at 8.5 + 0.5 = 9.0. At 8.0 it still waits for the change, so the
        // repeat is taken; at 9.0 nothing waits and the repeat is refused.
        const char* name;
        const char* moveSql; // how far the change got before the window opens
        bool taken;
    } const cases[] = {
        {"account_not_reached", "", true},
        {"account_moved", "UPDATE LNCUST SET CurrRate = 9.0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.moveSql) {
            // The file is closed before it is altered from outside and then opened again, so the
            // program reads the moved account afresh.
            W().Files().CloseDatabase();
            RawSql(book, c.moveSql);
            OpenWithMenu(book);
            Prefs.FloatRateOn = true;
        }
        frmFltRate w(W().Db(), &W());
        TypeInto(w.txtFltRate[0], "8.5");
        TypeInto(w.txtFltRate[1], "01/15/2024");
        ModalScript script;
        // The rate and the date both repeat the recorded ones, and the refusal names the rate:
        // that check comes before the one on the date.
        if (!c.taken)
            script.MsgBox("Unable to proceed...", Exact(kSame), forms::vbOK);
        w.cmdFltRate[0]->Click();
        script.Verify();
        EXPECT_EQ(forms::Tag(&w), c.taken ? "SAVE" : "");
        // One row either way: the repeat that is taken finishes the old change instead of
        // recording a new one.
        EXPECT_EQ(IndexRows(book), 1);
    }
}

TEST_F(RateWindowTest, EmptyIndexAndOptionOff)
{
    rt::ClockOverride clock(QDate(2024, 2, 20));
    const QString book = MakeDataFile("Book.mdb", {{"A1", "Able"}});
    Start();
    OpenWithMenu(book);
    Prefs.FloatRateOn = true;
    {
        // The inner block destroys this window before a second one is built with the option off.
        frmFltRate w(W().Db(), &W());
        // Nothing to print yet; any rate above 0 with any date is the first.
        EXPECT_FALSE(w.cmdFltRate[3]->isEnabled());
        TypeInto(w.txtFltRate[0], "6");
        TypeInto(w.txtFltRate[1], "01/01/2001");
        w.cmdFltRate[0]->Click();
        EXPECT_EQ(forms::Tag(&w), "SAVE");
    }
    EXPECT_EQ(IndexRows(book), 1);

    Prefs.FloatRateOn = false;
    ModalScript script;
    // The message comes up while the window is being constructed, so the script has to be in place
    // before that line.
    script.MsgBox("Please note...",
                  Exact("The 'Floating Rate Index' option is NOT currently enabled.\n\nIf you would like to enable "
                        "this feature please select 'Edit | Preferences...' from the main menu after exiting this "
                        "window."),
                  forms::vbOK);
    frmFltRate w(W().Db(), &W());
    for (QLineEdit* box : w.txtFltRate) {
        EXPECT_EQ(box->text(), "N/A");
        EXPECT_FALSE(box->isEnabled());
    }
    EXPECT_FALSE(w.cmdFltRate[0]->isEnabled());
    // Printing works even with the option off, because the first half of the test has stored a
    // row; with the empty index it was disabled.
    EXPECT_TRUE(w.cmdFltRate[3]->isEnabled());
}


TEST_F(RateWindowTest, BadDateIsRefusedBeforeTheClick)
{
    rt::ClockOverride clock(QDate(2024, 2, 20));
    const QString book = Book8_5();
    Start();
    OpenWithMenu(book);
    Prefs.FloatRateOn = true;
    frmFltRate w(W().Db(), &W());
    w.show();
    w.activateWindow();
    TypeInto(w.txtFltRate[0], "8.75");
    TypeInto(w.txtFltRate[1], "13/45/2024");
    {
        // The date helper's own message (its wording is the helper's).
        ModalScript script;
        script.MsgBox("Date Input Error...", testing_support::Contains(""), forms::vbOK);
        // A click through the mouse takes the focus from the date box first, so the date is
        // refused on leaving the box and the save does not run.
        testing_support::Click(w.cmdFltRate[0]);
    }
    EXPECT_TRUE(forms::Tag(&w).isEmpty());
    EXPECT_EQ(IndexRows(book), 1);
    EXPECT_FALSE(w.Refocus);
}

TEST_F(RateWindowTest, PrintHistoryShowsThePreview)
{
    // Declared before the override that refers to it, so it is destroyed after it.
    print::FakePrinterSystem printers{{{"Office", "Laser", "usb", {1, 5}, true, true, true}}, "Office"};
    print::SystemOverride useFake{printers};
    const QString book = Book8_5();
    Start();
    OpenWithMenu(book);
    Prefs.FloatRateOn = true;
    frmFltRate w(W().Db(), &W());
    w.show();
    ModalScript script;
    // Runs while the preview is open, inside the Click() below. That is the one moment when the
    // wait panel can be seen; the last click ends the preview and lets Click() return.
    script.Dialog("PrntPrevu", [&](QDialog& d) {
        EXPECT_TRUE(w.vsePlsWait->isVisible());
        static_cast<PrntPrevu&>(d).cmdAction[3]->Click();
    });
    w.cmdFltRate[3]->Click();
    script.Verify();
    EXPECT_TRUE(w.vsePlsWait->isHidden());
}

} // namespace

// The transaction tabs: what each load shows, the list's moves, the entries
// of the detail tab with their questions, and the date buttons.
#include "TranFixture.h"

#include "corvane/dialogs/frmCalendar.h"
#include "corvane/settings/Prefs.h"
#include "platform/forms/EntryRules.h"

#include "controls/button/styledButton.h"

#include <QDialog>
#include <QHeaderView>

using namespace tran_test;

namespace {

// A fixed-rate 365/365 account with three links, a floating 360/360 escrow
// account without transactions, and a
// 365/360 escrow account with one link.
std::vector<Row> TranAccounts()
{
    return {
        Row{{"AcctNum", "F100"}, {"AcctName", "FIXED, FAY"}, {"OrigAmt", 10000.0}, {"CurrBal", 10000.0},
            {"OrigRate", 6.0}, {"CurrRate", 6.0}, {"IntBasis", 0}, {"NoteDate", "2024-01-01"},
            {"LastUpdt", "2024-01-01"}, {"UnpdInt", 0.0}, {"Floating", 0}, {"ActiveAC", 1}, {"EscrowAC", 0},
            {"EscroBal", 0.0}},
        Row{{"AcctNum", "G200"}, {"AcctName", "GLIDE, GUS"}, {"OrigAmt", 5000.0}, {"CurrBal", 5000.0},
            {"OrigRate", 8.0}, {"CurrRate", 8.0}, {"IntBasis", 2}, {"NoteDate", "2025-06-30"},
            {"LastUpdt", "2025-07-31"}, {"UnpdInt", 0.0}, {"RateIndx", 0.5}, {"Floating", 1}, {"ActiveAC", 1},
            {"EscrowAC", 1}, {"EscroBal", 250.0}},
        Row{{"AcctNum", "H300"}, {"AcctName", "HALF, HAL"}, {"OrigAmt", 2000.0}, {"CurrBal", 2000.0},
            {"OrigRate", 5.0}, {"CurrRate", 5.0}, {"IntBasis", 1}, {"NoteDate", "2025-01-01"},
            {"LastUpdt", "2025-01-01"}, {"UnpdInt", 0.0}, {"Floating", 0}, {"ActiveAC", 1}, {"EscrowAC", 1},
            {"EscroBal", 80.0}},
    };
}

class TranTabTest : public TranTest
{
protected:
    Corvane& OpenChains()
    {
        MakeBook(TranAccounts());
        WriteChain("F100", {{QDate(2024, 2, 1), 0, 1000, "PRINCIPAL"},
                            {QDate(2024, 3, 1), 50.79, 0, "INTEREST"},
                            {QDate(2024, 4, 1), 40, 500, "PAYMENT"}});
        WriteChain("H300", {{QDate(2025, 2, 1), 10, 100, "FIRST", -1, 20}});
        Open(db_path_);
        Activate();
        return W();
    }

    // A new transaction of F100 on the detail tab.
    void AddToF100()
    {
        OpenChains();
        SelectAccount("F100");
        ShowTab(accounts::TabTranDetail);
        W().Modes().cmdNewCan_Click(accounts::TabTranDetail);
        ASSERT_EQ(Mode(), RecModeAdd);
    }

    // Cancel of the new transaction, answered Yes.
    void DiscardNew()
    {
        ModalScript discard;
        discard.MsgBox("Please confirm action...", Exact("Do you really want to discard this new record?"), forms::vbYes);
        W().Modes().cmdNewCan_Click(accounts::TabTranDetail);
    }
};

TEST_F(TranTabTest, ViewModeShowsTheCurrentLinkAndTheGrid)
{
    OpenChains();
    SelectAccount("F100");
    ShowTab(accounts::TabTranDetail);
    EXPECT_EQ(W().dcTran->Caption(), "3 of 3");
    EXPECT_EQ(W().TranTabs().dbgTranCaption->text(), "3 transactions for Acct. F100 - FIXED, FAY");
    EXPECT_EQ(Box(T::TranDate), "04/01/2024");
    EXPECT_EQ(Box(T::IntPymt), "40.00");
    EXPECT_EQ(Box(T::PrinPymt), "500.00");
    EXPECT_EQ(Box(T::TranDescr), "PAYMENT");
    EXPECT_EQ(Box(T::TranRate), "6.0000");
    EXPECT_EQ(Label(T::LastUpdt), "03/01/2024");
    EXPECT_EQ(Label(T::OldPrin), "9,000.00");
    EXPECT_EQ(W().TranTabs().lblNewPrin->text(), "8,500.00");
    EXPECT_EQ(Label(T::DaysAccr), "31");
    EXPECT_EQ(forms::Tag(W().TranTabs().lblTran(T::DaysAccr)), "Exact Days Accrued:");
    EXPECT_EQ(W().TranTabs().lblTotTrAmt->text(), "Total amount of payments = 540.00");
    EXPECT_EQ(W().TranTabs().lblEscrowBal->text(), "n/a");
    EXPECT_TRUE(W().TranTabs().vseFloatRt->isHidden());
    EXPECT_FALSE(W().TranTabs().cmdPrtRecpt->isHidden());
    EXPECT_TRUE(W().TranTabs().cmdDelTran->isHidden());

    // The grid: nine columns, posting order, dates and amounts formatted.
    QAbstractItemModel* grid = W().TranTabs().dbgTran->model();
    ASSERT_EQ(grid->columnCount(), 9);
    ASSERT_EQ(grid->rowCount(), 3);
    const QStringList headings = {"Posting Date",    "Effective Date", "Description", "Rate",        "Interest Pymt.",
                                  "Principal Pymt.", "Late Fee Pymt.", "Other Pymt.", "Escrow Pymt."};
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(grid->headerData(c, Qt::Horizontal).toString(), headings[c]);
    EXPECT_EQ(grid->index(0, 1).data().toString(), "02/01/2024");
    EXPECT_EQ(grid->index(0, 5).data().toString(), "1,000.00");
    EXPECT_EQ(grid->index(1, 4).data().toString(), "50.79");
    EXPECT_EQ(grid->index(2, 2).data().toString(), "PAYMENT");

    // An escrow account on the 365/360 basis.
    SelectAccount("H300");
    EXPECT_EQ(W().TranTabs().lblEscrowBal->text(), "100.00");
    EXPECT_EQ(forms::Tag(W().TranTabs().lblTran(T::DaysAccr)), "Exact Days Accrued:");
    EXPECT_EQ(Box(T::EscroPmt), "20.00");
}

TEST_F(TranTabTest, MovingPastEitherEndBeepsAndStays)
{
    OpenChains();
    SelectAccount("F100");
    ShowTab(accounts::TabTranList);
    dao::Recordset& rs = W().dcTran->GetRecordset();
    int beeps = forms::BeepCount();
    W().dcTran->UserMove(dao::actionMoveNext);
    EXPECT_EQ(forms::BeepCount(), beeps + 1);
    EXPECT_EQ(rs.AbsolutePosition(), 2);
    EXPECT_EQ(W().dcTran->Caption(), "3 of 3");

    W().dcTran->UserMove(dao::actionMoveFirst);
    EXPECT_EQ(W().dcTran->Caption(), "1 of 3");
    EXPECT_EQ(Box(T::TranDate), "02/01/2024");
    EXPECT_EQ(Label(T::LastUpdt), "01/01/2024");
    beeps = forms::BeepCount();
    W().dcTran->UserMove(dao::actionMovePrevious);
    EXPECT_EQ(forms::BeepCount(), beeps + 1);
    EXPECT_EQ(rs.AbsolutePosition(), 0);
    EXPECT_EQ(W().dcTran->Caption(), "1 of 3");
    EXPECT_EQ(Box(T::TranDate), "02/01/2024");
    EXPECT_EQ(W().TranTabs().dbgTran->currentIndex().row(), 0);
}

// New on each account: what the prepared transaction shows.
TEST_F(TranTabTest, NewTransactionTakesTheAccountsValues)
{
    struct Case {
        const char* acct;
        QString lastUpdt, unpaid, balance, rate, days, escrow, spread;
        bool floatPanel, rateLocked;
        Qt::CheckState noFloat;
    };
    const Case cases[] = {
        // The last accrual date is the last link's; a fixed rate opens the rate box.
        {"F100", "04/01/2024", "", "8,500.00", "6.0000", "Exact Days Accrued:", "n/a", "0.0000", false, false,
         Qt::PartiallyChecked},
        // The last accrual date as the file holds it, whatever the account tab's box
        // shows; a floating account shows its spread.
        {"G200", "07/31/2025", "", "5,000.00", "8.0000", "30-day Days Accrued:", "250.00", "+0.50", true, true,
         Qt::Unchecked},
    };
    OpenChains();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.acct);
        SelectAccount(c.acct);
        ShowTab(accounts::TabTranList);
        if (QString(c.acct) == "G200")
            W().AccountTab().txtCust(C::LastUpdt)->clear();
        W().Modes().cmdNewCan_Click(accounts::TabTranList);
        ASSERT_EQ(Mode(), RecModeAdd);
        EXPECT_EQ(W().vsIndexTab1->currentIndex(), accounts::TabTranDetail);
        EXPECT_EQ(Box(T::TranDate), "03/16/2026");
        EXPECT_EQ(Box(T::PostDate), "03/16/2026");
        EXPECT_EQ(Box(T::IntPymt), "0.00");
        EXPECT_EQ(Label(T::LastUpdt), c.lastUpdt);
        EXPECT_EQ(Label(T::OldPrin), c.balance);
        EXPECT_EQ(W().TranTabs().lblNewPrin->text(), c.balance);
        EXPECT_EQ(Box(T::TranRate), W().AccountTab().txtCust(C::CurrRate)->text());
        EXPECT_EQ(rt::Format(Drafted()[T::TranRate].toDouble(), u"##0.0000"), c.rate);
        EXPECT_EQ(forms::Tag(W().TranTabs().lblTran(T::DaysAccr)), c.days);
        EXPECT_EQ(W().TranTabs().lblEscrowBal->text(), c.escrow);
        EXPECT_EQ(W().TranTabs().txtFloatRt->text(), c.spread);
        EXPECT_EQ(!W().TranTabs().vseFloatRt->isHidden(), c.floatPanel);
        EXPECT_EQ(W().TranTabs().txtTran(T::TranRate)->isReadOnly(), c.rateLocked);
        EXPECT_EQ(W().TranTabs().chkNoFloat->checkState(), c.noFloat);
        EXPECT_TRUE(W().TranTabs().cmdPrtRecpt->isHidden());
        EXPECT_FALSE(W().AccountTab().cmdCalndr(5)->isHidden());
        EXPECT_TRUE(W().AccountTab().cmdCalndr(5)->Enabled());
        W().Modes().cmdNewCan_Click(accounts::TabTranDetail);
        EXPECT_EQ(Mode(), RecModeView);
    }
    // The account without transactions goes back to the list tab.
    EXPECT_EQ(W().vsIndexTab1->currentIndex(), accounts::TabTranList);
    EXPECT_FALSE(W().vsIndexTab1->isTabEnabled(accounts::TabTranDetail));
}

// The effective date of a new transaction, typed and left with Tab: the
// questions each entry asks, answered both ways.
TEST_F(TranTabTest, EffectiveDateEntries)
{
    const QString future = "Effective Date more than one month in the future.\n\nIs this correct?";
    const auto outside = [](int year) {
        return "Effective date NOT in current 'posting' year (" + QString::number(year) +
               ") for this file!\n\nManual adjustments to customer's Account (Interest Paid - \nYear to Date and/or "
               "Late Fees Paid - Year to Date fields)\nmay be required.\n\nDo you want to continue?";
    };
    struct Case {
        const char* name;
        int postYear;
        QString typed;
        QString title, question; // empty: none asked
        int answer;
        QDate stored; // the working date afterwards
    };
    const QDate today = kToday;
    const Case cases[] = {
        {"31 days ahead passes silently", 2026, "04/16/2026", "", "", 0, QDate(2026, 4, 16)},
        {"32 days ahead asks; Yes takes it", 2026, "04/17/2026", "Please confirm...", future, forms::vbYes,
         QDate(2026, 4, 17)},
        {"32 days ahead asks; No keeps the old date", 2026, "04/17/2026", "Please confirm...", future, forms::vbNo,
         today},
        {"outside the posting year and far ahead asks only the year", 2026, "05/01/2027", "Caution...", outside(2026),
         forms::vbYes, QDate(2027, 5, 1)},
        {"outside the posting year; No keeps the old date", 2026, "01/15/2025", "Caution...", outside(2026),
         forms::vbNo, today},
        {"no posting year asks nothing", 0, "01/15/2025", "", "", 0, QDate(2025, 1, 15)},
        {"the same date again asks nothing", 2026, "03/16/2026", "", "", 0, today},
    };
    OpenChains();
    SelectAccount("F100");
    ShowTab(accounts::TabTranDetail);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Book().CurrPostYr = c.postYear;
        W().Modes().cmdNewCan_Click(accounts::TabTranDetail);
        ASSERT_EQ(Mode(), RecModeAdd);
        {
            ModalScript script;
            if (!c.question.isEmpty())
                script.MsgBox(c.title, Exact(c.question), c.answer);
            TypeInto(W().TranTabs().txtTran(T::TranDate), c.typed);
            Press(Qt::Key_Tab);
        }
        EXPECT_EQ(rt::DateValue(Drafted()[T::TranDate]), c.stored);
        // No keeps the focus in the field.
        EXPECT_EQ(QApplication::focusWidget() == W().TranTabs().txtTran(T::TranDate), c.answer == forms::vbNo);
        ModalScript discard;
        if (Book().EditChanged)
            discard.MsgBox("Please confirm action...", Exact("Do you really want to discard this new record?"),
                           forms::vbYes);
        W().Modes().cmdNewCan_Click(accounts::TabTranDetail);
        ASSERT_EQ(Mode(), RecModeView);
    }
}

// Keys and formats of the other boxes, and the accrual preview after them.
TEST_F(TranTabTest, AmountKeysDescriptionKeysAndThePreview)
{
    AddToF100();
    ModalScript none;

    // A second point and a letter are refused with a beep.
    const int beeps = forms::BeepCount();
    TypeInto(W().TranTabs().txtTran(T::IntPymt), "12.3.4x");
    EXPECT_EQ(Box(T::IntPymt), "12.34");
    EXPECT_EQ(forms::BeepCount(), beeps + 2);
    Press(Qt::Key_Tab);
    EXPECT_EQ(Box(T::IntPymt), "12.34");
    EXPECT_DOUBLE_EQ(Drafted()[T::IntPymt].toDouble(), 12.34);
    EXPECT_TRUE(Book().EditChanged);
    EXPECT_EQ(W().TranTabs().lblTotTrAmt->text(), "Total amount of payments = 12.34");

    // Principal: formatted, and the preview runs on the principal left.
    TypeInto(W().TranTabs().txtTran(T::PrinPymt), "1500");
    Press(Qt::Key_Tab);
    EXPECT_EQ(Box(T::PrinPymt), "1,500.00");
    EXPECT_EQ(W().TranTabs().lblNewPrin->text(), "7,000.00");
    const QVariantList& t = Drafted();
    const engine::Accrual expected =
        engine::ComputeAccrual(QDate(2024, 4, 1), kToday, 8500, 1500, 6, 6, 0, 365);
    EXPECT_EQ(Label(T::DaysAccr), QString::number(expected.days));
    EXPECT_EQ(Label(T::IntAccr), rt::Format(expected.interest, u"Standard"));
    EXPECT_DOUBLE_EQ(t[T::OldPrin].toDouble(), 8500);

    // F5 on the description types the fourth long text, in place of what was typed.
    TypeInto(W().TranTabs().txtTran(T::TranDescr), "typed");
    QTest::keyClick(W().TranTabs().txtTran(T::TranDescr), Qt::Key_F5);
    EXPECT_EQ(Box(T::TranDescr), Prefs.FKeyText[3][1]);
    // A double quote becomes an apostrophe.
    QTest::keyClicks(W().TranTabs().txtTran(T::TranDescr), "\"");
    EXPECT_TRUE(Box(T::TranDescr).endsWith('\''));

    DiscardNew();
}

// A click into an amount selects its whole text as Tab does: what is typed
// replaces the 0.00 it shows.
TEST_F(TranTabTest, ClickIntoAnAmountReplacesItsText)
{
    AddToF100();
    ModalScript none;
    QLineEdit* interest = W().TranTabs().txtTran(T::IntPymt);
    ASSERT_EQ(Box(T::IntPymt), "0.00");
    QTest::mouseClick(interest, Qt::LeftButton, {}, interest->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), interest);
    QTest::keyClicks(interest, "568.31");
    EXPECT_EQ(Box(T::IntPymt), "568.31");
    Press(Qt::Key_Tab);
    EXPECT_EQ(Box(T::IntPymt), "568.31");
    EXPECT_DOUBLE_EQ(Drafted()[T::IntPymt].toDouble(), 568.31);
    EXPECT_EQ(W().TranTabs().lblTotTrAmt->text(), "Total amount of payments = 568.31");

    DiscardNew();
}

// A sign is taken only in front of an amount or the rate: a stray one is
// refused as it is typed, heard and named in the status line. A text that is
// still not a number when the field is left (a lone sign, a pasted text) is
// refused with a beep and keeps the focus; nothing is stored, never a 0.
TEST_F(TranTabTest, StraySignsInAmountsAndTheRateAreRefused)
{
    AddToF100();
    ModalScript none;

    struct Typed {
        int col;
        QString keys;
        QString typed;
        int beeps;
        QString shown;
        double stored;
    };
    const Typed typed[] = {
        {T::IntPymt, "12.34-", "12.34", 1, "12.34", 12.34},
        {T::PrinPymt, "1-2", "12", 1, "12.00", 12},
        {T::LtFeePymt, "5+", "5", 1, "5.00", 5},
        {T::OtherPymt, "-3", "-3", 0, "-3.00", -3},
        {T::TranRate, "7.5-", "7.5", 1, "7.5000", 7.5},
    };
    for (const Typed& c : typed) {
        SCOPED_TRACE(c.keys.toStdString());
        const int beeps = forms::BeepCount();
        TypeInto(W().TranTabs().txtTran(c.col), c.keys);
        EXPECT_EQ(Box(c.col), c.typed);
        EXPECT_EQ(forms::BeepCount(), beeps + c.beeps);
        if (c.beeps > 0) {
            EXPECT_EQ(W().StatusText(), "Only digits, one decimal point and a sign in front can be typed here");
        }
        Press(Qt::Key_Tab);
        EXPECT_EQ(Box(c.col), c.shown);
        EXPECT_DOUBLE_EQ(Drafted()[c.col].toDouble(), c.stored);
    }

    struct Left {
        int col;
        QString text; // what the field holds when it is left
        bool pasted;
    };
    const Left left[] = {{T::TranRate, "-", false}, {T::IntPymt, "+", false}};
    for (const Left& c : left) {
        SCOPED_TRACE(c.text.toStdString());
        QLineEdit* box = W().TranTabs().txtTran(c.col);
        const QVariant before = Drafted()[c.col];
        if (c.pasted) {
            forms::SetClipboardText(c.text);
            testing_support::Focus(box);
            Press(Qt::Key_A, Qt::ControlModifier);
            Press(Qt::Key_V, Qt::ControlModifier);
        } else {
            TypeInto(box, c.text);
        }
        ASSERT_EQ(box->text(), c.text);
        const int beeps = forms::BeepCount();
        {
            // An amount box says why, naming the box; the rate box beeps.
            ModalScript script;
            if (c.col != T::TranRate)
                script.MsgBox("Invalid Entry",
                              Exact("The entry in \"" + forms::FieldName(box) + "\" is refused: it is no amount."),
                              forms::vbOK);
            Press(Qt::Key_Tab);
        }
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(forms::BeepCount(), beeps + 1);
        EXPECT_EQ(Drafted()[c.col], before);
        // Back in the box, the entry stands as typed: never turned into 0.
        EXPECT_EQ(box->text(), c.text);
        TypeInto(box, "1");
        Press(Qt::Key_Tab);
    }

    // A paste is typed through the same rules: a sign behind a digit refuses it whole.
    QLineEdit* principal = W().TranTabs().txtTran(T::PrinPymt);
    testing_support::Focus(principal);
    const QString held = principal->text();
    forms::SetClipboardText("1-2");
    const int beeps = forms::BeepCount();
    Press(Qt::Key_A, Qt::ControlModifier);
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(principal->text(), held);
    EXPECT_EQ(forms::BeepCount(), beeps + 1);

    DiscardNew();
}

// The effective date's calendar button: placed under its button with the
// right edges in line, the chosen date into the field, the field's own checks
// when it is left; in view mode the record buttons do nothing and the payoff
// button refuses outside view mode.
TEST_F(TranTabTest, DateButtons)
{
    OpenChains();
    SelectAccount("F100");
    ShowTab(accounts::TabTranDetail);
    Book().CurrPostYr = 2026;
    styledButton* button = W().AccountTab().cmdCalndr(5);
    {
        ModalScript none;
        W().AccountTab().cmdCalndr_Click(5); // view mode: nothing
    }
    W().Modes().cmdNewCan_Click(accounts::TabTranDetail);
    {
        ModalScript script;
        script.Dialog("frmCalendar", [&](QDialog& d) {
            auto& cal = static_cast<frmCalendar&>(d);
            const QPoint buttonRight = button->mapToGlobal(QPoint(button->width(), button->height()));
            EXPECT_NEAR(d.x() + forms::TwipsToPixels(frmCalendar::WidthTwips()), buttonRight.x(), 1);
            EXPECT_NEAR(d.y(), buttonRight.y(), 1);
            EXPECT_EQ(cal.CalDate, kToday);
            cal.CalDate = QDate(2026, 5, 20);
            cal.cmdCalAction_Click(0);
        });
        script.MsgBox("Please confirm...", Exact("Effective Date more than one month in the future.\n\nIs this correct?"),
                      forms::vbYes);
        W().AccountTab().cmdCalndr_Click(5);
        Activate(); // the main window is active again once the picker is gone
        EXPECT_EQ(Box(T::TranDate), "05/20/2026");
        EXPECT_EQ(QApplication::focusWidget(), W().TranTabs().txtTran(T::TranDate));
        Press(Qt::Key_Tab);
    }
    EXPECT_EQ(rt::DateValue(Drafted()[T::TranDate]), QDate(2026, 5, 20));
    {
        ModalScript script;
        script.MsgBox("Available in 'View' mode only...",
                      Exact("Please complete your entries and save (or cancel) the changes before selecting a Payoff date."),
                      forms::vbOK);
        W().AccountTab().cmdCalndr_Click(0);
    }
    DiscardNew();
}

TEST_F(TranTabTest, EditMenuItems)
{
    OpenChains();
    SelectAccount("F100");
    {
        ModalScript script;
        script.MsgBox("Please note...",
                      Exact("You must be in 'Edit' mode before you can delete an existing Transaction... \n\n"
                            "Please select the Transaction record you'd like to delete and click the Edit button."),
                      forms::vbOK);
        W().mnuEditTranDelete->trigger();
    }
    EXPECT_EQ(Links("F100").size(), 3u);
    W().mnuEditTranEdit->trigger();
    EXPECT_EQ(Mode(), RecModeEdit);
    EXPECT_EQ(W().vsIndexTab1->currentIndex(), accounts::TabTranDetail);
    EXPECT_FALSE(W().TranTabs().cmdDelTran->isHidden());
    W().Modes().cmdNewCan_Click(accounts::TabTranDetail);
    W().mnuEditTranAdd->trigger();
    EXPECT_EQ(Mode(), RecModeAdd);
    EXPECT_EQ(W().vsIndexTab1->currentIndex(), accounts::TabTranDetail);
    W().Modes().cmdNewCan_Click(accounts::TabTranDetail);
}

} // namespace

namespace {

// Back from the transaction tabs to the account tabs: the spread and rate
// boxes follow the rate type, the escrow boxes the escrow flag.
TEST_F(TranTabTest, SwitchBackToTheAccountTabs)
{
    OpenChains();
    struct Case {
        const char* acct;
        bool floating, escrow;
        QString escrowText;
    };
    const Case cases[] = {{"F100", false, false, "n/a"}, {"G200", true, true, "250.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.acct);
        SelectAccount(c.acct);
        ShowTab(accounts::TabTranList);
        ShowTab(accounts::TabStatus);
        EXPECT_EQ(W().AccountTab().txtCust(C::RateIndx)->isEnabled(), c.floating);
        EXPECT_EQ(W().AccountTab().txtCust(C::RateIndx)->focusPolicy() == Qt::StrongFocus, c.floating);
        EXPECT_EQ(W().AccountTab().txtCust(C::CurrRate)->focusPolicy() == Qt::StrongFocus, !c.floating);
        EXPECT_EQ(W().AccountTab().txtCust(C::EscroBal)->isEnabled(), c.escrow);
        EXPECT_EQ(W().AccountTab().txtCust(C::EscroBal)->text(), c.escrowText);
        EXPECT_EQ(W().AccountTab().cmdEscroBal->Enabled(), c.escrow);
    }
}

} // namespace

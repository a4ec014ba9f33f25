// The rate-change run over a fixture file of floating, fixed and inactive
// accounts, its notices and question; the change to fixed rates when the
// option is switched off; switching it on; the caution for a floating
// account without a base rate.
#include "FrameFixture.h"

#include "controls/button/styledButton.h"
#include "corvane/billing/BillsPrintFile.h"
#include "corvane/preview/PrntPrevu.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/records/Tables.h"
#include "corvane/transactions/RateChange.h"
#include "corvane/transactions/RateRuns.h"
#include "corvane/transactions/frmFltRate.h"

#include "platform/print/Printers.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QRadioButton>

using namespace CrvnBas;
using namespace frame_test;
using testing_support::TypeInto;

namespace {

// The fixture's accounts, their figures beside them:
//   F1  floating, 365/360, 25,000.00 at 8.0 from 03/01/2024, spread +0.5, a contact
//   F2  floating, 365/365, 10,000.00 at 7.0 from 03/01/2024, spread -0.5, a billing record only
//   I1  floating but inactive, 9.0 with spread +1.0
//   X1  fixed, 5,000.00 at 6.0
// The index holds 7.5 from 01/15/2024. A new base rate of 7.25 from 03/16/2024:
//   F1  7.75; 15 days: 14 at 8.0 (77.78) and the last at 7.75 (5.38) = 83.16
//   F2  6.75; 15 days: 14 at 7.0 (26.85) and the last at 6.75 (1.85) = 28.70
struct Expected {
    // The account, then the rate, days and interest its rate-change link must carry. The same
    // interest must end up as the account's unpaid interest, which starts at 0.
    const char* acct;
    double rate;
    int days;
    double interest;
};
// The day the new rate takes effect is charged at the new rate, hence 14 + 1 days and not 15 at
// the old one. The figures come out the same whether the two parts are rounded before or after
// adding.
const Expected kRateChange[] = {{"F1", 7.75, 15, 83.16}, {"F2", 6.75, 15, 28.70}};

// Asked before the search begins, so it also appears for a file in which no floating account will
// be found.
const QString kPrintNotices = QStringLiteral(
    "The file will now be searched for accounts 'tied' to the Base Rate index, and any accounts found will be "
    "adjusted accordingly for this rate change.\n\nDo you want me to print 'Rate Change Notices' for the accounts "
    "affected?");

class RatesTest : public FrameTest
{
protected:
    // Builds the file described above. With floating false the accounts keep their rates and
    // spreads and lose just the Floating flag, so the run has nothing to adjust.
    QString MakeBook(bool floating = true)
    {
        const QString book = MakeDataFile("Book.mdb", {{"F1", "Able Floating"}, {"F2", "Baker Floating"},
                                                       {"I1", "Delta Inactive"}, {"X1", "Charlie Fixed"}});
        // This blanket update must come first: it makes each account fixed, active and without
        // spread or unpaid interest, and the updates after it set what differs by account.
        RawSql(book, "UPDATE LNCUST SET IntBasis = 0, LastUpdt = '2024-03-01', UnpdInt = 0, Floating = 0, "
                     "ActiveAC = 1, RateIndx = 0");
        // IntBasis 1 is the 365/360 account; the 0 left by the blanket update is 365/365.
        RawSql(book, "UPDATE LNCUST SET CurrBal = 25000, CurrRate = 8, IntBasis = 1, RateIndx = 0.5, Floating = 1 "
                     "WHERE AcctNum = 'F1'");
        RawSql(book, "UPDATE LNCUST SET CurrBal = 10000, CurrRate = 7, RateIndx = -0.5, Floating = 1 "
                     "WHERE AcctNum = 'F2'");
        // Its 9.0 is deliberately not 7.5 + 1.0 = 8.5, so a test can tell a rate that was kept
        // from one that was worked out from the index.
        RawSql(book, "UPDATE LNCUST SET CurrBal = 2000, CurrRate = 9, RateIndx = 1, Floating = 1, ActiveAC = 0 "
                     "WHERE AcctNum = 'I1'");
        RawSql(book, "UPDATE LNCUST SET CurrBal = 5000, CurrRate = 6 WHERE AcctNum = 'X1'");
        if (!floating)
            RawSql(book, "UPDATE LNCUST SET Floating = 0");
        RawSql(book, "INSERT INTO CONTACT (AcctNum, Addr1, Addr2, CityStZip) VALUES "
                     "('F1', '12 Oak Lane', '', 'Springfield, IL 62702')");
        // F2 has no CONTACT row, and its BillName differs from its account name, so a notice shows
        // which record its address was taken from.
        RawSql(book, "INSERT INTO BILLING (AcctNum, AcctName, BillName, Addr1, Addr2, CityStZip, NextDue) VALUES "
                     "('F2', 'Baker Floating', 'Baker Billing', 'PO Box 9', '', 'Town, ST 00001', '2024-04-01')");
        RawSql(book, "INSERT INTO FRIndex (EffDate, IndxRate) VALUES ('2024-01-15', 7.5)");
        return book;
    }

    // Start the program, open the file, then set Prefs: in this order the values below stand
    // whatever opening leaves there. BaseRate matches the 7.5 of the index row.
    void OpenBook(const QString& book)
    {
        Start();
        OpenWithMenu(book);
        Prefs.FloatRateOn = true;
        Prefs.BaseRate = 7.5;
        Prefs.LenderName = "First Lender Bank";
    }

    static QVariant Cell(const QString& path, const QString& sql)
    {
        dao::Database db = dao::Database::Open(path);
        dao::Recordset rs = db.OpenRecordset(sql);
        return rs.EOF_() ? QVariant() : rs.Value(0);
    }
    static int Count(const QString& path, const QString& sql) { return Cell(path, sql).toInt(); }

    // The base-rate window answered with `rate` from `date`.
    static void EnterRate(QDialog& d, const char* rate, const char* date)
    {
        // The cast holds because the scripts call this for the dialog they name "frmFltRate".
        auto& w = static_cast<frmFltRate&>(d);
        TypeInto(w.txtFltRate[0], rate);
        TypeInto(w.txtFltRate[1], date);
        w.cmdFltRate[0]->Click();
    }

    // The order of these two members matters: the override refers to the fake printers, so they
    // are built before it and destroyed after it.
    print::FakePrinterSystem printers{{{"Office", "Laser", "usb", {1, 5}, true, true, true}}, "Office"};
    print::SystemOverride useFake{printers};
};

TEST_F(RatesTest, RunRatesFloatingAccountsAndPrintsTheirNotices)
{
    rt::ClockOverride clock(QDate(2024, 3, 20));
    const QString book = MakeBook();
    OpenBook(book);
    // The run goes through other accounts; the one on screen beforehand must be back afterwards.
    const QString shown = W().Session().CurAcctNum;
    const QString notices = QFileInfo(book).dir().filePath("~rtchg.tmp");
    // Stays empty if the preview never opens, which the ASSERT further down turns into a failure
    // instead of a read of nothing.
    std::optional<billing::BillsPrintContent> written;

    ModalScript script;
    // The boxes come in this order: the new rate, the question about notices, the preview, and
    // then a warning because the preview is closed without printing. Answering No to the last lets
    // the notices be erased.
    script.Dialog("frmFltRate", [](QDialog& d) { EnterRate(d, "7.25", "03/16/2024"); })
        .MsgBox("Print Notices?", Exact(kPrintNotices), forms::vbYes)
        .Dialog("PrntPrevu", [&](QDialog& d) {
            // The notices have to be read here, while the preview is up, as the file is gone once
            // the run ends.
            written = billing::ReadBillsPrintFile(notices);
            static_cast<PrntPrevu&>(d).cmdAction[3]->Click();
        })
        .MsgBox("Please note...",
                Exact("2 Rate Change Notices generated but NOT output to the printer ... if you DO want these notices "
                      "printed you must do so NOW, before this 'print data' is erased.\n\nDo you want to print the "
                      "Rate Change Notices before exiting this procedure?"),
                forms::vbNo);
    W().mnuUtilRtIndx->trigger();
    script.Verify();

    // The run has taken over the new rate, with its text at four decimals, and put the main window
    // back: view mode, the same account, enabled.
    EXPECT_EQ(Prefs.BaseRate, 7.25);
    EXPECT_EQ(Prefs.BaseRateText, "7.2500");
    EXPECT_EQ(Book().RecMode, RecModeView);
    EXPECT_EQ(W().Session().CurAcctNum, shown);
    EXPECT_TRUE(W().isEnabled());
    EXPECT_FALSE(QFile::exists(notices));
    EXPECT_TRUE(forms::Tag(W().mnuReptBills).isEmpty());

    // The notices: one a re-rated account, each naming its account and address.
    ASSERT_TRUE(written);
    EXPECT_EQ(written->count, 2);
    QStringList accounts, names;
    for (int i = 0; i < written->lines.size(); ++i) {
        // An address box line is followed by the name and then the first address line, so the two
        // lines after it are joined as "name|address" for the comparison.
        const billing::PrintLine& l = written->lines[i];
        if (l[0].startsWith("Acct Number: "))
            accounts << l[0];
        if (l[0] == billing::kAddressBox)
            names << written->lines[i + 1][0] + "|" + written->lines[i + 1][1];
    }
    EXPECT_EQ(accounts, QStringList({"Acct Number: F1", "Acct Number: F2"}));
    // F1 takes its address from CONTACT. F2 has none there and takes name and address from
    // BILLING, hence "Baker Billing" and not "Baker Floating".
    EXPECT_EQ(names, QStringList({"Able Floating|12 Oak Lane", "Baker Billing|PO Box 9"}));

    // The checks below read the file through connections of their own after the program has closed
    // it, so they see what was really stored.
    W().Files().CloseDatabase();
    for (const Expected& e : kRateChange) {
        SCOPED_TRACE(e.acct);
        const QString where = QStringLiteral(" WHERE AcctNum = '%1'").arg(e.acct);
        // Stops here unless there is exactly one link, since the values below are read from the
        // first row.
        ASSERT_EQ(Count(book, "SELECT Count(*) FROM LNTRAN" + where), 1);
        dao::Database db = dao::Database::Open(book);
        dao::Recordset t = db.OpenRecordset("SELECT * FROM LNTRAN" + where);
        EXPECT_EQ(t.Value("TranDescr").toString(), "RATE CHANGE FOR NEW BASE RATE");
        EXPECT_EQ(t.Value("TranDate").toDate(), QDate(2024, 3, 16));
        EXPECT_DOUBLE_EQ(t.Value("TranRate").toDouble(), e.rate);
        EXPECT_EQ(t.Value("DaysAccr").toInt(), e.days);
        EXPECT_DOUBLE_EQ(t.Value("IntAccr").toDouble(), e.interest);
        // The link keeps 03/01/2024, the date from which its interest was reckoned, while the
        // account itself moves on to 03/16/2024.
        EXPECT_EQ(t.Value("LastUpdt").toDate(), QDate(2024, 3, 1));
        EXPECT_TRUE(t.Value("Floating").toBool());
        EXPECT_FALSE(t.Value("NoFloat").toBool());
        dao::Recordset c = db.OpenRecordset("SELECT * FROM LNCUST" + where);
        EXPECT_DOUBLE_EQ(c.Value("CurrRate").toDouble(), e.rate);
        EXPECT_EQ(c.Value("LastUpdt").toDate(), QDate(2024, 3, 16));
        EXPECT_DOUBLE_EQ(c.Value("UnpdInt").toDouble(), e.interest);
    }
    // Fixed and inactive accounts take nothing; the inactive one keeps its rate.
    EXPECT_EQ(Count(book, "SELECT Count(*) FROM LNTRAN WHERE AcctNum IN ('X1', 'I1')"), 0);
    // Adjusting it like an active account would have given 7.25 + 1.0 = 8.25.
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT CurrRate FROM LNCUST WHERE AcctNum = 'I1'").toDouble(), 9.0);
    EXPECT_EQ(Count(book, "SELECT Count(*) FROM FRIndex"), 2);
}

TEST_F(RatesTest, PrintedNoticesAskNothing)
{
    rt::ClockOverride clock(QDate(2024, 3, 20));
    // Takes the place of real printing: it counts the jobs and reports success, which is what
    // makes the run treat the notices as printed.
    struct Job : preview::PrintJob {
        int sent = 0;
        bool Print(const print::Document&, const print::PrinterSelection&, print::PageRange) override
        {
            ++sent;
            return true;
        }
    } job;
    // The job lives on this test's stack, so the previous one is put back before the test returns.
    preview::PrintJob* previous = preview::InstallPrintJob(&job);
    OpenBook(MakeBook());
    ModalScript script;
    script.Dialog("frmFltRate", [](QDialog& d) { EnterRate(d, "7.25", "03/16/2024"); })
        .MsgBox("Print Notices?", Exact(kPrintNotices), forms::vbYes)
        .Dialog("PrntPrevu", [&](QDialog& d) {
            auto& p = static_cast<PrntPrevu&>(d);
            // The first click prints and the second closes the preview. The script ends there, so
            // the warning about unprinted notices must not follow.
            p.cmdAction[0]->Click();
            p.cmdAction[3]->Click();
        });
    W().mnuUtilRtIndx->trigger();
    script.Verify();
    preview::InstallPrintJob(previous);
    // Both notices go out as one print job.
    EXPECT_EQ(job.sent, 1);
    EXPECT_TRUE(forms::Tag(W().mnuReptBills).isEmpty());
}

// One account whose row cannot be written: its link is undone with it, the
// message names it, and the run goes on with the next account.
TEST_F(RatesTest, AFailedAccountIsLeftAsItWas)
{
    rt::ClockOverride clock(QDate(2024, 3, 20));
    const QString book = MakeBook();
    // The trigger aborts updates of F1's row and lets F2's through. It is created after the
    // fixture's own updates, which would otherwise fail as well.
    RawSql(book, "CREATE TRIGGER no_f1 BEFORE UPDATE ON LNCUST WHEN NEW.AcctNum = 'F1' "
                 "BEGIN SELECT RAISE(ABORT, 'locked'); END");
    OpenBook(book);
    ModalScript script;
    // Notices are declined to keep the script to the failure message, which appears once, for F1,
    // before the run moves on.
    script.Dialog("frmFltRate", [](QDialog& d) { EnterRate(d, "7.25", "03/16/2024"); })
        .MsgBox("Print Notices?", Exact(kPrintNotices), forms::vbNo)
        .MsgBox("Please note...",
                Exact("Unable to save the updated Customer record for\nF1 - Able Floating\n\n"
                      "Nothing was saved: the account is as it was before."),
                forms::vbOK);
    W().mnuUtilRtIndx->trigger();
    script.Verify();
    W().Files().CloseDatabase();
    // The link must not outlive the failed account row: no link and still 8.0 for F1, while F2 is
    // completed at 7.25 - 0.5 = 6.75.
    EXPECT_EQ(Count(book, "SELECT Count(*) FROM LNTRAN WHERE AcctNum = 'F1'"), 0);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT CurrRate FROM LNCUST WHERE AcctNum = 'F1'").toDouble(), 8.0);
    EXPECT_EQ(Count(book, "SELECT Count(*) FROM LNTRAN WHERE AcctNum = 'F2'"), 1);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT CurrRate FROM LNCUST WHERE AcctNum = 'F2'").toDouble(), 6.75);
}

// The new rate is accepted and the notices are asked for, but the search finds nobody: one
// message, no links and no notices file left behind.
TEST_F(RatesTest, NoFloatingAccountHasNothingToPrint)
{
    rt::ClockOverride clock(QDate(2024, 3, 20));
    const QString book = MakeBook(false);
    OpenBook(book);
    ModalScript script;
    script.Dialog("frmFltRate", [](QDialog& d) { EnterRate(d, "7.25", "03/16/2024"); })
        .MsgBox("Print Notices?", Exact(kPrintNotices), forms::vbYes)
        .MsgBox("Nothing to print...", Exact("There were no 'floating rate' accounts found in the current file."),
                forms::vbOK);
    W().mnuUtilRtIndx->trigger();
    script.Verify();
    W().Files().CloseDatabase();
    EXPECT_EQ(Count(book, "SELECT Count(*) FROM LNTRAN"), 0);
    EXPECT_FALSE(QFile::exists(QFileInfo(book).dir().filePath("~rtchg.tmp")));
}

TEST_F(RatesTest, CancelledWindowRunsNothing)
{
    const QString book = MakeBook();
    OpenBook(book);
    ModalScript script;
    // Nothing has been typed, so cancelling closes the window without the question about
    // discarding changes.
    script.Dialog("frmFltRate", [](QDialog& d) { static_cast<frmFltRate&>(d).cmdFltRate[1]->Click(); });
    W().mnuUtilRtIndx->trigger();
    script.Verify();
    EXPECT_EQ(Prefs.BaseRate, 7.5);
    W().Files().CloseDatabase();
    EXPECT_EQ(Count(book, "SELECT Count(*) FROM LNTRAN"), 0);
}

// A rate that reached the box past its key rules (an input method's text
// does) is refused by the box's rule, whichever way Save is pressed: the
// focus stays on the box, no index row is added and no account re-rated.
// A good rate entered the same way still runs.
TEST_F(RatesTest, AMalformedRateIsRefusedAndRunsNothing)
{
    rt::ClockOverride clock(QDate(2024, 3, 20));
    const QString book = MakeBook();
    OpenBook(book);
    // Committed text reaches the box without key presses, which is how it gets past the key rules.
    // Selecting everything first makes it replace the old content, and the focus is placed on the
    // box so that Save has to deal with an entry not yet left.
    const auto commit = [](QLineEdit* box, const char* text) {
        testing_support::Focus(box);
        box->selectAll();
        QInputMethodEvent e;
        e.setCommitString(QString::fromLatin1(text));
        QCoreApplication::sendEvent(box, &e);
    };
    // A letter and a second decimal point are the two ways to break the rule. The letter is tried
    // both by mouse and by access key, because the two reach Save by different paths.
    struct Case {
        const char* text;
        bool byMouse; // else by its access key
    } const cases[] = {{"12a5", true}, {"1.2.3", false}, {"12a5", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.byMouse ? " mouse" : " key"));
        ModalScript script;
        script.Dialog("frmFltRate", [&](QDialog& d) {
            auto& w = static_cast<frmFltRate&>(d);
            // The date is typed first so that the focus is on the rate box when Save is pressed.
            // As the date is a good one, the rate is the sole cause of a refusal.
            TypeInto(w.txtFltRate[1], "03/16/2024");
            commit(w.txtFltRate[0], c.text);
            {
                // A script within a script: this message comes up while the outer script's dialog
                // is still open. The block ends it before the one for the discard question is set
                // up.
                ModalScript refused;
                refused.MsgBox("Unable to proceed...",
                               Exact("The entry in \"Base Rate\" is refused: it takes digits and one decimal point."),
                               forms::vbOK);
                if (c.byMouse)
                    testing_support::Click(w.cmdFltRate[0]);
                else
                    testing_support::Press(Qt::Key_S, Qt::AltModifier);
                refused.Verify();
            }
            // No save is recorded, and the refused text stays in the box to be corrected.
            EXPECT_TRUE(forms::Tag(&w).isEmpty());
            EXPECT_EQ(QApplication::focusWidget(), w.txtFltRate[0]);
            EXPECT_EQ(w.txtFltRate[0]->text(), c.text);
            ModalScript discard;
            // The refused text still counts as a change, so Cancel asks first. Yes is needed to
            // close the window and let the menu action return.
            discard.MsgBox("Please confirm action...", Exact("Do you really want to discard any changes made?"),
                           forms::vbYes);
            testing_support::Click(w.cmdFltRate[1]);
        });
        W().mnuUtilRtIndx->trigger();
        script.Verify();
        // The same book serves all three cases, so these values also show that no earlier case
        // left anything behind.
        EXPECT_EQ(Prefs.BaseRate, 7.5);
        EXPECT_EQ(Count(book, "SELECT Count(*) FROM FRIndex"), 1);
        EXPECT_EQ(Cell(book, "SELECT CurrRate FROM LNCUST WHERE AcctNum = 'F1'").toDouble(), 8.0);
    }

    ModalScript script;
    script.Dialog("frmFltRate", [&](QDialog& d) {
              auto& w = static_cast<frmFltRate&>(d);
              TypeInto(w.txtFltRate[1], "03/16/2024");
              // A good rate through the same channel gets as far as the run, so the refusals above
              // are due to the text and not to the way it was entered.
              commit(w.txtFltRate[0], "7.25");
              testing_support::Click(w.cmdFltRate[0]);
          })
        .MsgBox("Print Notices?", Exact(kPrintNotices), forms::vbNo);
    W().mnuUtilRtIndx->trigger();
    script.Verify();
    EXPECT_EQ(Prefs.BaseRate, 7.25);
    W().Files().CloseDatabase();
    EXPECT_EQ(Count(book, "SELECT Count(*) FROM FRIndex"), 2);
    // 7.25 plus the spread of 0.5.
    EXPECT_EQ(Cell(book, "SELECT CurrRate FROM LNCUST WHERE AcctNum = 'F1'").toDouble(), 7.75);
}

// Cancel, Esc and the close box ask before they drop a typed rate, one not
// yet left included; No keeps the window and the entry, Yes closes it.
TEST_F(RatesTest, LeavingWithATypedRateAsks)
{
    // Each case gives a way to leave and the Tag expected once the window has closed: "CANCEL"
    // from the button, nothing from Esc or the close box.
    struct Case {
        const char* name;
        std::function<void(frmFltRate&)> leave;
        const char* tag;
    };
    const Case cases[] = {
        {"Cancel", [](frmFltRate& w) { testing_support::Click(w.cmdFltRate[1]); }, "CANCEL"},
        {"Esc", [](frmFltRate& w) { testing_support::Focus(w.cmdFltRate[2]); testing_support::Press(Qt::Key_Escape); },
         ""},
        {"close box", [](frmFltRate& w) { w.close(); }, ""},
    };
    // One file serves all three cases because none of them saves anything.
    const QString book = MakeBook();
    OpenBook(book);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModalScript script;
        script.Dialog("frmFltRate", [&](QDialog& d) {
            auto& w = static_cast<frmFltRate&>(d);
            testing_support::TypeInto(w.txtFltRate[0], "7.25");
            // No has to come first: it keeps the window open for a second attempt to leave, and
            // Yes then closes it.
            for (const int answer : {forms::vbNo, forms::vbYes}) {
                ModalScript ask;
                ask.MsgBox("Please confirm action...", Exact("Do you really want to discard any changes made?"),
                           answer);
                c.leave(w);
                ask.Verify();
                // Visible after No and closed after Yes, with the typed rate unchanged in both
                // cases.
                EXPECT_EQ(w.isVisible(), answer == forms::vbNo);
                EXPECT_EQ(w.txtFltRate[0]->text(), "7.25");
            }
            // Checked inside the callback, where the window still exists.
            EXPECT_EQ(forms::Tag(&w), c.tag);
        });
        W().mnuUtilRtIndx->trigger();
        script.Verify();
    }
    EXPECT_EQ(Prefs.BaseRate, 7.5);
}

TEST_F(RatesTest, SwitchingTheOptionOffConvertsToFixedRates)
{
    rt::ClockOverride clock(QDate(2024, 3, 20));
    const QString book = MakeBook();
    OpenBook(book);
    const QString shown = W().Session().CurAcctNum;
    // PrefsClosed is told whether the option was on before and compares that with Prefs. Off now
    // and true passed means it has just been switched off.
    Prefs.FloatRateOn = false;
    ModalScript script;
    script.MsgBox("Please note...",
                  Exact("You have disabled the Floating Rate Index option. If any existing accounts were indexed to "
                        "the old 'Base Rate' they should be converted to a 'Fixed Rate' status. \n\nWould you like me "
                        "to convert any floating rate accounts to a fixed rate now? (Their new fixed rate will be "
                        "equal to their current 'indexed' rate.)"),
                  forms::vbYes);
    W().PrefsClosed(true);
    script.Verify();
    EXPECT_EQ(Book().RecMode, RecModeView);
    EXPECT_EQ(W().Session().CurAcctNum, shown);
    EXPECT_TRUE(W().isEnabled());
    // The list of keys from F2 to F9 is complete again, one more sign that the main window is back
    // to normal after the run.
    EXPECT_EQ(W().lblFKeys->text().count(QRegularExpression("F[2-9]=")), 8);

    W().Files().CloseDatabase();
    // 365/360 from 03/01 to 03/20 at 8.0 on 25,000.00: 19 days, 105.56;
    // 365/365 at 7.0 on 10,000.00: 36.44.
    struct Fixed {
        // Both accounts are already at their indexed rates, 7.5 + 0.5 = 8.0 and 7.5 - 0.5 = 7.0,
        // so conversion leaves the rate as it is and adds the interest up to today.
        const char* acct;
        double rate;
        double interest;
    } const fixed[] = {{"F1", 8.0, 105.56}, {"F2", 7.0, 36.44}};
    for (const Fixed& f : fixed) {
        SCOPED_TRACE(f.acct);
        const QString where = QStringLiteral(" WHERE AcctNum = '%1'").arg(f.acct);
        ASSERT_EQ(Count(book, "SELECT Count(*) FROM LNTRAN" + where), 1);
        dao::Database db = dao::Database::Open(book);
        dao::Recordset t = db.OpenRecordset("SELECT * FROM LNTRAN" + where);
        EXPECT_EQ(t.Value("TranDescr").toString(), "ACCR INT & CHG TO FIXED RATE");
        EXPECT_EQ(t.Value("TranDate").toDate(), QDate(2024, 3, 20));
        EXPECT_TRUE(t.Value("NoFloat").toBool());
        EXPECT_FALSE(t.Value("Floating").toBool());
        EXPECT_DOUBLE_EQ(t.Value("TranRate").toDouble(), f.rate);
        EXPECT_DOUBLE_EQ(t.Value("IntAccr").toDouble(), f.interest);
        dao::Recordset c = db.OpenRecordset("SELECT * FROM LNCUST" + where);
        EXPECT_DOUBLE_EQ(c.Value("CurrRate").toDouble(), f.rate);
        // The spread is cleared along with the flag, so nothing still ties the account to the
        // index.
        EXPECT_DOUBLE_EQ(c.Value("RateIndx").toDouble(), 0.0);
        EXPECT_FALSE(c.Value("Floating").toBool());
        EXPECT_EQ(c.Value("LastUpdt").toDate(), QDate(2024, 3, 20));
        EXPECT_DOUBLE_EQ(c.Value("UnpdInt").toDouble(), f.interest);
    }
    // The inactive account is fixed at its indexed rate without a link.
    EXPECT_EQ(Count(book, "SELECT Count(*) FROM LNTRAN WHERE AcctNum IN ('X1', 'I1')"), 0);
    // It was stored at 9.0, so 7.5 + 1.0 = 8.5 shows that the fixed rate is worked out from the
    // index and not just kept.
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT CurrRate FROM LNCUST WHERE AcctNum = 'I1'").toDouble(), 8.5);
    EXPECT_EQ(Count(book, "SELECT Count(*) FROM LNCUST WHERE Floating <> 0"), 0);
    // The index closes with a zero rate today.
    EXPECT_EQ(Count(book, "SELECT Count(*) FROM FRIndex"), 2);
    // Newest first, so this reads the closing row; the count above rules out that the 0 comes from
    // an empty result.
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT IndxRate FROM FRIndex ORDER BY EffDate DESC").toDouble(), 0.0);
}

TEST_F(RatesTest, SwitchingTheOptionOn)
{
    rt::ClockOverride clock(QDate(2024, 3, 20));
    Start();
    // No file open: no base rate, and a word on what to do next.
    Prefs.BaseRate = 5;
    // The 5 set before this is a marker: finding -99 afterwards shows that PrefsClosed itself
    // cleared the rate.
    Prefs.FloatRateOn = true;
    {
        ModalScript script;
        script.MsgBox("Please note...", Exact("You have enabled the Floating Rate Index option. \n\nBefore you can "
                                              "utilize this option and tie Customer accounts to a 'floating rate' "
                                              "you must enter a 'Base Rate' for each database file you use with this "
                                              "application. (Select 'Tools | Update Base Rate index...' on the menu "
                                              "bar for this purpose.)"),
                      forms::vbOK);
        // False is the earlier state, so with the option now on this counts as switching it on.
        W().PrefsClosed(false);
    }
    EXPECT_EQ(Prefs.BaseRate, -99);
    // Off again with no file: no base rate and nothing said.
    Prefs.BaseRate = 5;
    Prefs.FloatRateOn = false;
    // No script is active, as switching off without a file must not bring up a message.
    W().PrefsClosed(true);
    EXPECT_EQ(Prefs.BaseRate, -99);

    // A file whose index has no rate above 0: the offer to enter one.
    const QString zero = MakeDataFile("Zero.mdb", {{"A1", "Able"}});
    // A recorded 0 counts as having no base rate. It is the same kind of row that switching the
    // option off leaves at the end of the index.
    RawSql(zero, "INSERT INTO FRIndex (EffDate, IndxRate) VALUES ('2024-01-15', 0)");
    OpenWithMenu(zero);
    Prefs.FloatRateOn = true;
    Prefs.BaseRate = 5;
    {
        ModalScript script;
        // The text shown without a file, with a question added at the end because there is now a
        // file to enter a rate for.
        script.MsgBox("Please note...", Exact("You have enabled the Floating Rate Index option. \n\nBefore you can "
                                              "utilize this option and tie Customer accounts to a 'floating rate' "
                                              "you must enter a 'Base Rate' for each database file you use with this "
                                              "application. (Select 'Tools | Update Base Rate index...' on the menu "
                                              "bar for this purpose.)\n\nDo you want to enter a Base Rate for the "
                                              "currently opened file now?"),
                      forms::vbNo);
        // The offer is declined, so the base rate stays at -99.
        W().PrefsClosed(false);
    }
    EXPECT_EQ(Prefs.BaseRate, -99);
    // An unchanged option asks nothing.
    W().PrefsClosed(true);

    OpenWithMenu(MakeBook());
    Prefs.FloatRateOn = true;
    ModalScript script;
    // With a usable rate in the index the question changes: it quotes the last row, the rate at
    // four decimals and its date, and offers to modify it.
    script.MsgBox("Please verify...",
                  Exact("You have enabled the Floating Rate Index option. \n\nThe last recorded 'Base Rate' in the "
                        "current file is 7.5000% with an effective date of 01/15/2024.\n\nDo you want to modify the "
                        "current Base Rate?"),
                  forms::vbYes)
        .Dialog("frmFltRate", [](QDialog& d) { static_cast<frmFltRate&>(d).cmdFltRate[1]->Click(); });
    W().PrefsClosed(false);
    // Yes opened the window, but it was cancelled, so the rate recorded in the file stands.
    EXPECT_EQ(Prefs.BaseRate, 7.5);
}

// Three states in turn: a base rate is present and nothing is said, no base rate gives one
// caution, and the option being off gives another. The texts are matched whole, with their
// carriage returns.
TEST_F(RatesTest, CautionForAFloatingAccountWithoutABaseRate)
{
    Start();
    OpenWithMenu(MakeBook());
    Prefs.FloatRateOn = true;
    Prefs.BaseRate = 8.25;
    transactions::NoRateIndex(W().AccountTab().optRtType(0)->isChecked()); // nothing to say: the script would fail on a question

    Prefs.BaseRate = -99;
    {
        ModalScript script;
        script.MsgBox("C a u t i o n . . .",
                      Exact("There is currently NO 'Base Rate' assigned for floating rate accounts!\r\n\r\nPlease select "
                            "'Tools | Update Base Rate index...' from the menu bar to enter a Base Rate or edit the "
                            "current Customer to change this account to a 'fixed' rate basis."),
                      forms::vbOK);
        transactions::NoRateIndex(W().AccountTab().optRtType(0)->isChecked());
    }
    // BaseRate is still -99 here, so both cautions could apply; the one about the option takes
    // precedence and is the only one shown.
    Prefs.FloatRateOn = false;
    ModalScript script;
    script.MsgBox("C a u t i o n . . .",
                  Exact("The 'Floating Rate Index' option is NOT currently enabled!\r\n\r\nSelect 'Edit | Preferences...' "
                        "from the main menu bar to enable this feature before you attempt to use it for any new or "
                        "existing accounts."),
                  forms::vbOK);
    transactions::NoRateIndex(W().AccountTab().optRtType(0)->isChecked());
}

// One account's step on the account as the run read it, without the main
// window: F1 moves to 7.25 + 0.5 = 7.75 from 03/16/2024 with its 15 days of
// interest (83.16, worked above); the link, the account and the stamps of
// TranTabl and CustTabl are one call, and a file without a posting year takes
// CustTabl's earlier stamp as its year. The account as written comes back. A
// refused account row keeps nothing: no link, no stamp, the year unchanged.
TEST_F(RatesTest, OneAccountsStepWritesItsLinkAccountAndStamps)
{
    namespace S = col::STATS;
    // Both dates are handed to the step, so this test needs no clock override.
    const QDate today(2024, 3, 20), effective(2024, 3, 16);
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "written");
        const QString book = MakeBook();
        // With no posting year on file, the one date left to take it from is this CustTabl stamp.
        RawSql(book, "UPDATE STATS SET CustTabl = '2023-12-28', TranTabl = NULL, CurrYear = NULL");
        // The refusal strikes at the account row, so the link and the stamps have to be undone
        // along with it.
        if (refused)
            RawSql(book, "CREATE TRIGGER no_f1 BEFORE UPDATE ON LNCUST BEGIN SELECT RAISE(ABORT, 'locked'); END");
        dao::Database db = dao::Database::Open(book);
        const Account before = *tables::ReadAccount(db, "F1");
        // The whole table is kept, so the refused round can show that no column of it changed.
        const std::vector<QVariantList> statsBefore = db.ReadRows("SELECT * FROM STATS");
        // Goes in as 0, meaning not yet known, and is filled in by the step. After a refusal it
        // must still be 0, so that the next account works the year out again.
        int postYear = 0;
        const RateStep step =
            RerateAccount(db, before, RateStepKind::NewBaseRate, 7.25, effective, postYear, today);
        const std::vector<QVariantList> stats = db.ReadRows("SELECT * FROM STATS");
        if (refused) {
            EXPECT_EQ(step.outcome, RateStep::CustFailed);
            EXPECT_EQ(postYear, 0);
            EXPECT_EQ(*tables::ReadAccount(db, "F1"), before);
            EXPECT_TRUE(tables::ReadChain(db, "F1").empty());
            EXPECT_EQ(stats, statsBefore);
            continue;
        }
        // A failure here prints the step's own error text, and the checks below would mean nothing
        // without a finished step.
        ASSERT_EQ(step.outcome, RateStep::Done) << step.errorText.toStdString();
        // The year comes from the stamp of 12/28/2023 although the same call sets that stamp to
        // today, so the old stamp has to be read before it is overwritten.
        EXPECT_EQ(postYear, 2023);
        EXPECT_DOUBLE_EQ(step.tranRate, 7.75);
        EXPECT_EQ(step.days, 15);
        EXPECT_DOUBLE_EQ(step.interest, 83.16);
        // The returned account equals the one read back from the file, so a caller can go on with
        // it without reading it again.
        EXPECT_EQ(step.account, *tables::ReadAccount(db, "F1"));
        EXPECT_DOUBLE_EQ(step.account.currRate, 7.75);
        EXPECT_EQ(step.account.unpdInt, Cents::Of(83.16));
        EXPECT_EQ(step.account.lastUpdt, effective);
        // The interest is added to the unpaid interest; the balance itself does not move.
        EXPECT_EQ(step.account.currBal, before.currBal);
        EXPECT_EQ(tables::ReadChain(db, "F1"), std::vector<Link>{step.link});
        EXPECT_EQ(step.link.tranDescr, kRateChangeDescr);
        EXPECT_EQ(stats[0][S::TranTabl].toDate(), today);
        EXPECT_EQ(stats[0][S::CustTabl].toDate(), today);
        EXPECT_EQ(stats[0][S::CurrYear].toDate(), QDate(2023, 12, 28));
    }
}

TEST(RateLinkTest, SpreadOverTheBaseRate)
{
    // Built in memory: RateLink works out the link from its arguments, without a database.
    Account f1;
    f1.acctNum = "F1";
    f1.currRate = 8.0;
    f1.rateIndx = -0.5;
    f1.floating = true;
    const QDateTime now(QDate(2024, 3, 20), QTime(9, 0));
    // A negative spread lowers the rate: 8.25 - 0.5 = 7.75. The link also carries the spread and
    // the rate it replaces.
    const Link up = RateLink(RateStepKind::NewBaseRate, f1, 8.25, QDate(2024, 3, 16), now);
    EXPECT_DOUBLE_EQ(up.tranRate, 7.75);
    EXPECT_DOUBLE_EQ(up.floatIndx, -0.5);
    EXPECT_DOUBLE_EQ(up.oldRate, 8.0);
    // Fixed without a recorded base rate: the rate in force, never -99 + spread.
    const Link fixed = RateLink(RateStepKind::ToFixed, f1, -99, QDate(2024, 3, 16), now);
    // Adding the spread would have given -99 - 0.5 = -99.5, so the account's current 8.0 is used
    // and the link's spread becomes 0.
    EXPECT_DOUBLE_EQ(fixed.tranRate, 8.0);
    EXPECT_DOUBLE_EQ(fixed.floatIndx, 0.0);
    EXPECT_TRUE(fixed.noFloat);
}

} // namespace

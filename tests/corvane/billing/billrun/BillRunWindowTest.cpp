// The bill run, the past-due notices and the reprints from the Reports menu,
// driven as a user does: the windows' fields and buttons, every question
// answered, then the data file, the print files and the texts shown.
#include "FrameFixture.h"

#include "corvane/billing/BillRuns.h"
#include "corvane/billing/BillsPrintFile.h"
#include "corvane/billing/PrntBills.h"
#include "corvane/billing/ShowBills.h"
#include "corvane/dialogs/CListBoxEx.h"
#include "corvane/preview/PrntPrevu.h"
#include "corvane/engine/Chain.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/Tables.h"

#include "controls/button/styledButton.h"
#include "platform/forms/ModalDialogs.h"
#include "platform/print/Printers.h"
#include "support/Readable.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

using namespace CrvnBas;
using namespace frame_test;

namespace {

// Two accounts of 10,000.00 at 9.0 % (365/360), last accrual 04/28/2007:
//   W1 monthly, due 06/15/2007, 500.00 including interest: a bill of 120.00
//      interest and 380.00 principal through 06/30/2007;
//   P1 not due (07/15/2007) but owing since 05/15/2007: interest 100,
//      principal 200, late fees 15, escrow 50, a notice of 365.00.
const QDate kWindowToday(2007, 6, 20);

// This tail is compared word for word by the tests that use Exact, with the counts put in front of
// it. It speaks of bills that were posted, so the run that makes notices only has other words and
// cannot share it.
const QString kNotPrinted =
    "generated (and posted) but NOT output to the printer ... select 'Reports/Bills | Print bills | Reprint last "
    "bills generated' from the menu bar to print these bills later.\r\n\r\nRemember to replace standard paper in "
    "the printer (if necessary).";

// Each test follows one order: MakeBook writes the data file, OpenBook starts the program on it
// and sets the preferences, a ModalScript is filled with the expected windows and answers, then a
// menu item is triggered. The script must be complete before the trigger, because trigger()
// returns only when the modal windows have been dealt with.
class BillRunWindowTest : public FrameTest
{
protected:
    // Writes the accounts straight to a new data file and gives back its path. It runs before the
    // program opens the book, so tests can add their own rows with RawSql between MakeBook and
    // OpenBook.
    QString MakeBook()
    {
        const QString book = MakeDataFile("Book.mdb");
        for (const char* acct : {"W1", "P1"}) {
            // Both accounts start alike. For W1 the interest runs from 04/28 to the due date
            // 06/15, which is 48 days: 10,000.00 x 9 % / 360 is 2.50 a day, and 48 x 2.50 gives
            // the 120.00 of its bill.
            RawSql(book, QStringLiteral("INSERT INTO LNCUST (AcctNum, AcctName, CurrBal, CurrRate, IntBasis, "
                                        "NoteDate, LastUpdt, LastTranDt, UnpdInt, ActiveAC, EscrowAC, Floating) "
                                        "VALUES ('%1', 'Name %1', 10000, 9, 1, '2007-01-15', '2007-04-28', "
                                        "'2007-04-28', 0, 1, 0, 0)")
                             .arg(acct));
            // InclInt is 1, so the payment of 500.00 holds the interest: 500.00 less 120.00 leaves
            // 380.00 principal. The amounts due are all zero and LastDue is not set, so W1 owes
            // nothing yet and gets no past-due notice.
            RawSql(book, QStringLiteral("INSERT INTO BILLING (AcctNum, AcctName, BillName, Addr1, Addr2, CityStZip, "
                                        "BillFreq, DueDate, NextDue, SchdBal, PerPymt, InclInt, IntOnly, IntDue, "
                                        "PrinDue, OtherDue, LtFeeDue, EscroDue, ChgLtFees) VALUES ('%1', 'Name %1', "
                                        "'Mail %1', '12 Oak Lane', '', 'Town, ST 00001', 2, 15, '2007-06-15', 10000, "
                                        "500, 1, 0, 0, 0, 0, 0, 0, 0)")
                             .arg(acct));
        }
        // Turns P1 into the past-due account. Its next due date 07/15 lies beyond the 06/30 the
        // runs bill through, so it gets no bill, and the four amounts owing since 05/15 add up to
        // 100 + 200 + 15 + 50 = 365.00.
        RawSql(book, "UPDATE BILLING SET NextDue = '2007-07-15', LastDue = '2007-05-15', IntDue = 100, "
                     "PrinDue = 200, LtFeeDue = 15, EscroDue = 50 WHERE AcctNum = 'P1'");
        // The outstanding bill repeats the amounts of P1's billing row. It is the only BILLSOUT
        // row a new book has, which later counts and queries without a WHERE rely on.
        RawSql(book, "INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillPrin, LtFeeAmt, BillEscr) VALUES "
                     "('P1', '2007-05-15', 100, 200, 15, 50)");
        return book;
    }

    // The preferences are set last, after the program has started and opened the book, so that
    // these values hold whatever those two steps left in them. A test that needs other values must
    // change them after this call.
    void OpenBook(const QString& book)
    {
        Start();
        OpenWithMenu(book);
        // With late fees off, the past-due notices are made without first asking whether to
        // calculate fees. A test that turns them on has to script that question as well.
        Prefs.LateFeesOn = false;
        Prefs.PastDueDays = 10;
        Prefs.KeepBillHist = true;
        // Lets a bill run make past-due notices beside the bills. P1 has owed since 05/15, 36 days
        // before 06/20, well over the 10 days set above.
        Prefs.AutoPastDue = true;
        Prefs.LenderName = "First Lender Bank";
    }

    // Opens the file anew by its path and returns the first field of the first row. No row gives
    // an empty QVariant, whose toInt() is 0, so a missing row and a stored zero look alike to a
    // caller that converts.
    static QVariant Cell(const QString& path, const QString& sql)
    {
        dao::Database db = dao::Database::Open(path);
        dao::Recordset rs = db.OpenRecordset(sql);
        return rs.EOF_() ? QVariant() : rs.Value(0);
    }
    // Joins the four fields of each print line with "|", so one string compares a whole line. A
    // file that cannot be read gives an empty list: a check that some text is absent passes on it
    // too, and needs a check beside it that other text is present.
    static QStringList Lines(const QString& path)
    {
        QStringList out;
        if (auto content = billing::ReadBillsPrintFile(path))
            for (const billing::PrintLine& l : content->lines)
                out << QStringList{l[0], l[1], l[2], l[3]}.join("|");
        return out;
    }
    // The Print Bills window with `date` typed, the boxes set, Print clicked.
    // `message`, when given, receives what the message panel showed when the run ended.
    static std::function<void(QDialog&)> PrintBills(const QString& date, bool duplicates = false, bool mask = false,
                                                    bool report = false, QString* message = nullptr)
    {
        // The values are captured by copy because the function runs later, when the script reaches
        // the window. `message` is copied as a pointer only, so the string it points to must live
        // until the menu command has returned.
        return [=](QDialog& d) {
            auto& w = static_cast<PrntBills&>(d);
            w.txtCloseDt->setText(date);
            w.chkDupBill->setChecked(duplicates);
            w.chkPrtMask->setChecked(mask);
            w.chkPrtRept->setChecked(report);
            // The click is sent as a signal, without mouse or focus events, and the run with its
            // preview and questions is over when it returns. Tests about leaving the date box type
            // and click for real instead.
            emit w.cmdPrint->Click();
            if (message)
                *message = w.pnlMsgline->text();
        };
    }
    // The lines must be read while the preview is still up, since the files ~pstdue.tmp and
    // ~pbilold.tmp are gone after it closes. With a null `lines` the file is not read, so its name
    // may be empty.
    static std::function<void(QDialog&)> ClosePreview(const QString& file, QStringList* lines)
    {
        return [=](QDialog& d) {
            if (lines)
                *lines = Lines(file);
            static_cast<PrntPrevu&>(d).cmdAction[3]->Click();
        };
    }

    // The session holds the shown account's rows as the file holds them.
    void ExpectSessionAsTheFile()
    {
        // Compares through the window's own connection, so the database must still be open: call
        // this before CloseDatabase. The tables' rows are read afresh and set against the copies
        // in the session, which shows whether the session was refreshed after a run had posted.
        dao::Database& db = W().Db();
        const QString shown = W().Session().CurAcctNum.trimmed();
        EXPECT_EQ(W().Session().account, tables::ReadAccount(db, shown));
        EXPECT_EQ(W().Session().billing, tables::ReadBilling(db, shown));
        EXPECT_EQ(W().Session().bills, tables::ReadBills(db, shown));
        const std::vector<Link> chain = tables::ReadChain(db, shown);
        // The count the session keeps and the links it returns are checked apart, because one
        // could be out of date while the other is right.
        EXPECT_EQ(W().Session().LinkCount(), long(chain.size()));
        EXPECT_EQ(W().Session().Links(db), chain);
    }

    // The order of these two members matters. The override is made from the fake printers, so they
    // must be built before it and destroyed after it, and C++ does this in the order of
    // declaration.
    print::FakePrinterSystem printers{{{"Office", "Laser", "usb", {1, 5}, true, true, true}}, "Office"};
    print::SystemOverride useFake{printers};
};

TEST_F(BillRunWindowTest, PrintNewBillsMakesTheBillAndTheNoticeAndPreviewsThem)
{
    // Fixes today's date for the whole test, so that how long P1 is past due and the dates printed
    // do not depend on the day the tests run.
    rt::ClockOverride clock(kWindowToday);
    const QString book = MakeBook();
    OpenBook(book);
    // Kept from before the run, to show afterwards that billing W1 and noticing P1 has left the
    // user on the same account.
    const QString shown = W().Session().CurAcctNum;
    const QString file = QFileInfo(book).dir().filePath("~pbBook.tmp");
    QStringList lines;

    ModalScript script;
    script.Dialog("PrntBills", PrintBills("6/30/07"))
        .Dialog("PrntPrevu", ClosePreview(file, &lines))
        .MsgBox("Bills Completed", Exact("1 bill and 1 past due notice " + kNotPrinted), forms::vbOK);
    W().mnuReptBillsNew->trigger();
    script.Verify();

    EXPECT_TRUE(W().isEnabled());
    EXPECT_EQ(W().Session().CurAcctNum, shown);
    // One slot for W1's bill and one for P1's notice.
    EXPECT_EQ(billing::ReadBillsCount(file), 2);
    EXPECT_TRUE(lines.contains("||Current Principal Due:|380.00"));
    // The notice of the bill run leaves the escrow due to the bills.
    EXPECT_TRUE(lines.contains("||TOTAL AMOUNT DUE:|$315.00"));
    // The total above is 100 + 200 + 15 = 315.00, without the 50.00 escrow. The escrow line is
    // left out altogether, not printed as zero.
    EXPECT_TRUE(lines.filter("Total Escrow Amount(s) Due:").isEmpty());
    ExpectSessionAsTheFile();
    // From here on the checks read the data file after the program has closed it, so they see what
    // was stored and not what the session holds.
    W().Files().CloseDatabase();
    // A new book has no BILLSOUT row for W1, so this one comes from the run.
    EXPECT_EQ(Cell(book, "SELECT COUNT(*) FROM BILLSOUT WHERE AcctNum = 'W1'").toInt(), 1);
    // The monthly account moves on by one month, from 06/15 to 07/15, which puts it outside
    // another run through 06/30.
    EXPECT_EQ(rt::DateValue(Cell(book, "SELECT NextDue FROM BILLING WHERE AcctNum = 'W1'")),
              QDate(2007, 7, 15));
    // One row, though the print file holds two slots.
    EXPECT_EQ(Cell(book, "SELECT COUNT(*) FROM BILLPRTD").toInt(), 1);
}

// Another program adds an account due 06/15 with its billing row straight
// to the file just before the run: while the window waits for the user, or
// while the Print Bills window is up (its date typed). The run reads the
// billing rows as they stand when it runs: that account gets its bill.
TEST_F(BillRunWindowTest, ARunBillsTheBillingRowsAnotherProgramWroteJustBefore)
{
    // Each round builds its own book and runs the program from start to stop, so that the billing
    // of the first round cannot count in the second.
    for (const bool whileAsked : {false, true}) {
        SCOPED_TRACE(whileAsked ? "written while the Print Bills window is up" : "written before the menu");
        rt::ClockOverride clock(kToday);
        const QString book = MakeBook();
        OpenBook(book);
        // Once this tab has been shown, the billing rows are already in memory. A run that worked
        // from them would miss N1, which is what the test guards against.
        W().vsIndexTab1->setCurrentIndex(accounts::TabBillInfo); // the billing tab's rows read
        testing_support::WaitForTheUser();
        // N1 gets the same terms as W1, so it is due on 06/15 too and its next due date must also
        // move to 07/15. The path is captured by copy, so the function can be called at either
        // moment.
        const auto otherWrites = [book] {
            RawSql(book, "INSERT INTO LNCUST (AcctNum, AcctName, CurrBal, CurrRate, IntBasis, NoteDate, LastUpdt, "
                         "LastTranDt, UnpdInt, ActiveAC, EscrowAC, Floating) VALUES ('N1', 'Name N1', 10000, 9, 1, "
                         "'2007-01-15', '2007-04-28', '2007-04-28', 0, 1, 0, 0);"
                         "INSERT INTO BILLING (AcctNum, AcctName, BillName, Addr1, Addr2, CityStZip, BillFreq, DueDate, "
                         "NextDue, SchdBal, PerPymt, InclInt, IntOnly, IntDue, PrinDue, OtherDue, LtFeeDue, EscroDue, "
                         "ChgLtFees) VALUES ('N1', 'Name N1', 'Mail N1', '1 Elm St', '', 'Town, ST 00001', 2, 15, "
                         "'2007-06-15', 10000, 500, 1, 0, 0, 0, 0, 0, 0, 0)");
        };
        // In the first round the program gets time to notice the write before the menu is chosen.
        // In the second round the write comes from inside the dialog step below.
        if (!whileAsked) {
            otherWrites();
            testing_support::WaitForTheUser();
        }
        const QString file = QFileInfo(book).dir().filePath("~pbBook.tmp");
        ModalScript script;
        script
            .Dialog("PrntBills",
                    [&](QDialog& d) {
                        // The rows are written when the window is already open and before
                        // PrintBills fills it and clicks Print, so nothing read on opening the
                        // window can include them.
                        if (whileAsked)
                            otherWrites();
                        PrintBills("6/30/07")(d);
                    })
            .Dialog("PrntPrevu", ClosePreview(file, nullptr))
            .MsgBox("Bills Completed", Exact("2 bills and 1 past due notice " + kNotPrinted), forms::vbOK);
        W().mnuReptBillsNew->trigger();
        script.Verify();
        EXPECT_EQ(rt::DateValue(Cell(book, "SELECT NextDue FROM BILLING WHERE AcctNum = 'N1'")), QDate(2007, 7, 15));
        EXPECT_EQ(Cell(book, "SELECT COUNT(*) FROM BILLSOUT WHERE AcctNum = 'N1'").toInt(), 1);
        // The program must be stopped before the next round, whose OpenBook starts it again.
        Stop();
    }
}

// The menu's past-due notices read the billing rows as the file holds them
// when the menu is chosen: W1 made past due by another program just before
// (no wait for the user between) gets its notice beside P1's.
TEST_F(BillRunWindowTest, PastDueNoticesReadTheBillingRowsAnotherProgramWroteJustBefore)
{
    rt::ClockOverride clock(kToday);
    const QString book = MakeBook();
    OpenBook(book);
    W().vsIndexTab1->setCurrentIndex(accounts::TabBillInfo); // the billing tab's rows read
    testing_support::WaitForTheUser();
    // W1 gets the same dates as P1, so it is no longer due but owes 40 + 60 since 05/15. There is
    // deliberately no wait after this write: the menu command itself has to read the new row.
    RawSql(book, "UPDATE BILLING SET NextDue = '2007-07-15', LastDue = '2007-05-15', IntDue = 40, PrinDue = 60 "
                 "WHERE AcctNum = 'W1'");
    const QString file = QFileInfo(book).dir().filePath("~pstdue.tmp");
    QStringList lines;
    ModalScript script;
    script.Dialog("PrntPrevu", ClosePreview(file, &lines))
        .MsgBox("Please note...", Contains("2 Past Due notices generated"), forms::vbNo);
    W().mnuReptBillsPD->trigger();
    script.Verify();
    // P1 would get a notice in either case, so only W1's address line proves that the new row was
    // read. The empty field in it is Addr2.
    EXPECT_TRUE(lines.contains("Mail W1|12 Oak Lane||Town, ST 00001"));
}

// After a bill run, neither another program's commit nor a late-fee run that
// charges a fee moves the list off the account it was on (W1, not the list's
// first account P1): P1's bill of 05/15, its fee cleared, is charged 5 % of
// its 300.00 interest and principal. The Billing Info tab was shown before,
// so its billing list stands on W1's row too.
TEST_F(BillRunWindowTest, ALateFeeRunAfterTheBillRunGivesTheListBackOnItsAccount)
{
    rt::ClockOverride clock(kWindowToday);
    const QString book = MakeBook();
    // Written before OpenBook, so that the setting is already there when the program starts.
    SetIni("DEFS", "bltfee", "True");
    OpenBook(book);
    W().show();
    W().activateWindow();
    QApplication::setActiveWindow(&W());
    QTableView* list = W().List().dbgListing;
    auto* model = list->model();
    // Looks for W1 by the text of column 1, trimmed in case it is padded, and makes its row
    // current as a user's click would.
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, 1).data().toString().trimmed() == "W1")
            list->setCurrentIndex(model->index(r, 0));
    // Lets the work that follows a change of row finish before the session is looked at.
    QCoreApplication::processEvents();
    ASSERT_EQ(W().Session().CurAcctNum.trimmed(), "W1");
    // If W1 were in the first row, a list that had fallen back to its start would look like one
    // that had stayed. The test stops here rather than pass for that reason.
    ASSERT_NE(list->currentIndex().row(), 0);
    W().vsIndexTab1->setCurrentIndex(accounts::TabBillInfo);
    QCoreApplication::processEvents();
    W().vsIndexTab1->setCurrentIndex(accounts::TabInfo);
    QCoreApplication::processEvents();
    // Reads the account from the list's current row, not from the session, because the two could
    // part. With no current row the text is empty and the comparison fails.
    const auto shownAccount = [&] { return model->index(list->currentIndex().row(), 1).data().toString().trimmed(); };
    {
        const QString file = QFileInfo(book).dir().filePath("~pbBook.tmp");
        ModalScript script;
        script.Dialog("PrntBills", PrintBills("6/30/07"))
            .Dialog("PrntPrevu", ClosePreview(file, nullptr))
            .MsgBox("Bills Completed", Exact("1 bill and 1 past due notice " + kNotPrinted), forms::vbOK);
        W().mnuReptBillsNew->trigger();
        script.Verify();
    }
    ASSERT_EQ(W().Session().CurAcctNum.trimmed(), "W1");
    // The value written plays no part in the test. What matters is that a commit from outside
    // reaches the program while it waits for the user.
    RawSql(book, "UPDATE BILLSOUT SET BillOther = 0 WHERE AcctNum = 'P1'");
    testing_support::WaitForTheUser();
    EXPECT_EQ(W().Session().CurAcctNum.trimmed(), "W1") << "another program's commit moved the account shown";
    EXPECT_EQ(shownAccount(), "W1");

    // Late fees are turned on only now, after the bill run. The fee is a percentage here: 5 % of
    // 100.00 interest plus 200.00 principal is 15.00.
    Prefs.LateFeesOn = true;
    Prefs.LateFeePct = true;
    Prefs.LateFeeAmt = 5;
    Prefs.LateFeeOnPrin = true;
    Prefs.LateFeeOnInt = true;
    // Opens P1 to late fees and clears the fee it had, so that the 15.00 found later can only come
    // from this run. W1 keeps ChgLtFees at 0, hence the single notice.
    RawSql(book, "UPDATE BILLING SET ChgLtFees = 1, LtFeeDue = 0 WHERE AcctNum = 'P1'; "
                 "UPDATE BILLSOUT SET LtFeeAmt = 0 WHERE AcctNum = 'P1'");
    {
        ModalScript script;
        script.MsgBox("Calculate Late Fees", Contains("This procedure will calculate and post Late Fees"), forms::vbYes)
            .Dialog("PrntPrevu", ClosePreview(QString(), nullptr))
            .MsgBox("Please note...", Contains("1 Late Fee notice generated"), forms::vbNo);
        W().BillRuns().mnuEditLateFees_Click();
        script.Verify();
    }
    testing_support::WaitForTheUser();
    // Checked before the account shown: if no fee had been charged, there would have been nothing
    // to move the list, and the last two checks would prove nothing.
    ASSERT_DOUBLE_EQ(Cell(book, "SELECT LtFeeAmt FROM BILLSOUT WHERE AcctNum = 'P1' AND BillDate = '2007-05-15'")
                         .toDouble(),
                     15.0)
        << "the fixture's fee was not charged";
    EXPECT_EQ(W().Session().CurAcctNum.trimmed(), "W1");
    EXPECT_EQ(shownAccount(), "W1");
}

// Asked for, the bills printed report follows the OK of the closing message.
TEST_F(BillRunWindowTest, TheBillsPrintedReportFollowsWhenAskedFor)
{
    rt::ClockOverride clock(kWindowToday);
    const QString book = MakeBook();
    OpenBook(book);
    int previews = 0;
    // The same step closes both previews, first the bills' and then the report's, and counts them.
    // It holds a reference to the counter, which therefore has to outlive the script's run.
    const auto close = [&previews](QDialog& d) {
        ++previews;
        static_cast<PrntPrevu&>(d).cmdAction[3]->Click();
    };
    ModalScript script;
    // The last argument ticks the report box. That changes the closing message and, after its OK,
    // brings a second preview.
    script.Dialog("PrntBills", PrintBills("6/30/07", false, false, true))
        .Dialog("PrntPrevu", close)
        .MsgBox("Bills Completed", Contains("Insert STANDARD paper in printer (if necessary) for the 'BILLS PRINTED'"),
                forms::vbOK)
        .Dialog("PrntPrevu", close);
    W().mnuReptBillsNew->trigger();
    script.Verify();
    EXPECT_EQ(previews, 2);
    EXPECT_TRUE(W().isEnabled());
}

// Nothing is due through 06/10, since W1's date is 06/15, and notices are turned off. The script
// has no preview step, because a run that makes nothing shows none.
TEST_F(BillRunWindowTest, ARunThatMakesNothingSaysSoAndKeepsTheLastBills)
{
    rt::ClockOverride clock(kWindowToday);
    const QString book = MakeBook();
    OpenBook(book);
    // Without this, P1 would still get its notice, as in the test of notices only. It has to
    // follow OpenBook, which turns the preference on.
    Prefs.AutoPastDue = false;
    ModalScript script;
    script.Dialog("PrntBills", PrintBills("06/10/2007"))
        .MsgBox("Bills Completed",
                Exact("0 bills generated ... no NEW bills due for the requested period.\r\n\r\nRemember to replace "
                      "standard paper in the printer (if necessary)."),
                forms::vbOK);
    W().mnuReptBillsNew->trigger();
    script.Verify();
    EXPECT_TRUE(W().isEnabled());
    W().Files().CloseDatabase();
    EXPECT_EQ(Cell(book, "SELECT COUNT(*) FROM LNTRAN").toInt(), 0);
    // The one row is P1's own bill from MakeBook, so the run has added none.
    EXPECT_EQ(Cell(book, "SELECT COUNT(*) FROM BILLSOUT").toInt(), 1);
    EXPECT_FALSE(QFile::exists(QFileInfo(book).dir().filePath("~pbBook.tmp")));
}

// At the alignment question the Print Bills window's message stays in sight:
// the question, centred on the window, leaves it uncovered.
TEST_F(BillRunWindowTest, TheMaskQuestionLeavesTheWindowsMessageInSight)
{
    rt::ClockOverride clock(kWindowToday);
    OpenBook(MakeBook());
    // Measures the windows at the moment the question is asked, then passes the request on to
    // ModalScript, so the scripted steps are answered and counted as usual.
    struct Watching : ModalScript {
        QRect text, question; // in the Print Bills window's pixels
        forms::ModalAnswer Answer(forms::ModalRequest& r) override
        {
            if (r.title == "READY TO PRINT") {
                PrntBills* bills = nullptr;
                // The window is not handed to Answer, so it is looked up among the visible
                // top-level widgets. If none is found, both rectangles stay empty.
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* b = qobject_cast<PrntBills*>(w); b && b->isVisible())
                        bills = b;
                if (bills != nullptr) {
                    const QLabel* line = bills->pnlMsgline;
                    // Takes the rectangle of the text as the label draws it, with its alignment
                    // and word wrap. The label's own area is larger, and the question may cover
                    // the empty part of it.
                    const QRect drawn = line->fontMetrics().boundingRect(
                        line->contentsRect(), int(line->alignment()) | Qt::TextWordWrap, line->text());
                    text = QRect(line->mapTo(bills, drawn.topLeft()), drawn.size());
                    // The question is built only to learn its size and is never shown. Its place
                    // is then worked out by centring that size on the window, in the same pixels
                    // as the text.
                    std::unique_ptr<QDialog> box(forms::NewMsgBox(r, bills));
                    box->adjustSize();
                    question = QRect(QPoint(), box->size());
                    question.moveCenter(bills->rect().center());
                }
            }
            return ModalScript::Answer(r);
        }
    } script;
    // The fourth argument of PrintBills is left off and the third ticks the mask box, which brings
    // the alignment question. Cancel ends the run there, so the script needs no further step.
    script.Dialog("PrntBills", PrintBills("06/30/2007", false, true))
        .MsgBox("READY TO PRINT", Contains("Check page alignment for continuous form printers..."), forms::vbCancel);
    W().mnuReptBillsNew->trigger();
    script.Verify();
    // An empty rectangle meets nothing, so without this check the test would pass even if nothing
    // had been measured.
    ASSERT_FALSE(script.text.isEmpty());
    EXPECT_FALSE(script.text.intersects(script.question))
        << "message at " << script.text.top() << ".." << script.text.bottom() << ", question at "
        << script.question.top() << ".." << script.question.bottom();
}

// A run that makes notices only says so: nothing was posted, no bill made.
TEST_F(BillRunWindowTest, ARunOfNoticesOnlyCountsNoticesNotBills)
{
    rt::ClockOverride clock(kWindowToday);
    const QString book = MakeBook();
    OpenBook(book);
    ModalScript script;
    // W1 is due on 06/15, after the date typed, so no bill is made. OpenBook has left the notices
    // on, so P1 still gets one, and the message drops "(and posted)" and speaks of notices.
    script.Dialog("PrntBills", PrintBills("06/10/2007"))
        .Dialog("PrntPrevu", ClosePreview(QString(), nullptr))
        .MsgBox("Bills Completed",
                Exact("1 past due notice generated but NOT output to the printer ... select 'Reports/Bills | Print "
                      "bills | Reprint last bills generated' from the menu bar to print these notices later.\r\n\r\n"
                      "Remember to replace standard paper in the printer (if necessary)."),
                forms::vbOK);
    W().mnuReptBillsNew->trigger();
    script.Verify();
    W().Files().CloseDatabase();
    EXPECT_EQ(Cell(book, "SELECT COUNT(*) FROM LNTRAN").toInt(), 0);
}

TEST_F(BillRunWindowTest, CancellingTheMaskMakesNoBill)
{
    rt::ClockOverride clock(kWindowToday);
    const QString book = MakeBook();
    OpenBook(book);
    ModalScript script;
    QString message;
    // The message is read after Print has returned, so it shows what the window was left with once
    // the question had been cancelled.
    script.Dialog("PrntBills", PrintBills("06/30/2007", false, true, false, &message))
        .MsgBox("READY TO PRINT", Contains("Check page alignment for continuous form printers..."), forms::vbCancel);
    W().mnuReptBillsNew->trigger();
    script.Verify();
    EXPECT_EQ(message, "Preparing to print alignment mask...");
    EXPECT_TRUE(W().isEnabled());
    W().Files().CloseDatabase();
    EXPECT_EQ(Cell(book, "SELECT COUNT(*) FROM LNTRAN").toInt(), 0);
}

// Each past-due notice keeps its own table: P1 owes interest 100, principal
// 200, late fees 15 and escrow 50 since 05/15/2007. The menu's notice (34
// "*") shows the escrow on its own line and counts it: 365.00; the bill run's
// (33 "*") leaves the escrow to the bills: 315.00.
TEST_F(BillRunWindowTest, EachPastDueNoticeKeepsItsOwnTable)
{
    rt::ClockOverride clock(kWindowToday);
    const QString book = MakeBook();
    OpenBook(book);
    // These lines appear in the left column of the notice's heading. They are set after OpenBook
    // for the same reason as the other preferences.
    Prefs.LenderAddr1 = "100 Main Street";
    Prefs.LenderAddr2 = "Springfield, IL 62701";
    Prefs.LenderAddr3 = "(555) 555-0100";
    // A notice's lines: from its slot's start to its total.
    const auto notice = [](const QStringList& lines) {
        // The account's line serves as the anchor, because the bill run's file holds W1's bill as
        // well. From it the search goes back to the start of the slot and on to the total. Without
        // the anchor the result is empty and cannot equal either table.
        const auto acct = lines.indexOf("Acct Number: P1|DELINQUENCY DATE: 5/15/2007|Current Balance: $10,000.00|");
        if (acct < 0)
            return QStringList();
        qsizetype top = acct, end = acct;
        while (top > 0 && !lines[top].startsWith("_newb"))
            --top;
        while (end < lines.size() && !lines[end].contains("TOTAL AMOUNT DUE:"))
            ++end;
        return lines.mid(top, end - top + 1);
    };
    // The 14 lines both notices share. Only the length of the two rows of asterisks differs, so it
    // is the one argument.
    const auto heading = [](int asterisks) {
        const QString stars(asterisks, '*');
        return QStringList{"_newb|_newb|_newb|",
                           "_center|||",
                           "|||",
                           "_2cols|||",
                           "|First Lender Bank|Date printed: 6/20/2007|",
                           "|100 Main Street|" + stars + "|",
                           "|Springfield, IL 62701|P A S T   D U E   N O T I C E|",
                           "|(555) 555-0100|" + stars + "|",
                           "|||",
                           "-|-|-|",
                           "_3cols|||",
                           "Acct Number: P1|DELINQUENCY DATE: 5/15/2007|Current Balance: $10,000.00|",
                           "-|-|-|",
                           "_4cols|||"};
    };
    // The menu's notice adds up to 100 + 200 + 0 + 50 + 15 = 365.00. Blank lines are part of the
    // table and are compared like the rest.
    const QStringList menuTable = heading(34) + QStringList{"|||",
                                                            "|||",
                                                            "||Total Interest Due:|100.00",
                                                            "||Total Principal Due:|200.00",
                                                            "_abox|||",
                                                            "Mail P1|12 Oak Lane||Town, ST 00001",
                                                            "||Total Other Amount(s) Due:|0.00",
                                                            "||Total Escrow Amount(s) Due:|50.00",
                                                            "||Total Late Fee(s) Due:|15.00",
                                                            "|||",
                                                            "=|||",
                                                            "||TOTAL AMOUNT DUE:|$365.00"};
    // The other amounts have a shorter label here, and blank lines fall in other places, so the
    // two tables differ in more than the escrow line.
    const QStringList runTable = heading(33) + QStringList{"||Total Interest Due:|100.00",
                                                           "|||",
                                                           "||Total Principal Due:|200.00",
                                                           "_abox|||",
                                                           "Mail P1|12 Oak Lane||Town, ST 00001",
                                                           "|||",
                                                           "||Total Other Due:|0.00",
                                                           "|||",
                                                           "||Total Late Fee(s) Due:|15.00",
                                                           "|||",
                                                           "=|||",
                                                           "||TOTAL AMOUNT DUE:|$315.00"};

    const QString file = QFileInfo(book).dir().filePath("~pstdue.tmp");
    QStringList menuLines;
    ModalScript script;
    // The menu's notices go first. With late fees off they charge nothing, so P1 owes the same
    // amounts when the bill run makes its own notice below.
    script.Dialog("PrntPrevu", ClosePreview(file, &menuLines))
        .MsgBox("Please note...", Contains("1 Past Due notice generated but NOT output to the printer..."),
                forms::vbNo);
    W().mnuReptBillsPD->trigger();
    script.Verify();
    EXPECT_TRUE(W().isEnabled());
    EXPECT_EQ(Book().RecMode, RecModeView);
    // Closing the preview has removed the file, so menuLines had to be filled while the preview
    // was up.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(notice(menuLines), menuTable);

    // The same account's notice from the bill run (P1 is past due, not due).
    const QString newBills = QFileInfo(book).dir().filePath("~pbBook.tmp");
    QStringList runLines;
    // The same script is given new steps for the second command, after Verify has closed the first
    // round.
    script.Dialog("PrntBills", PrintBills("6/30/07"))
        .Dialog("PrntPrevu", ClosePreview(newBills, &runLines))
        .MsgBox("Bills Completed", Exact("1 bill and 1 past due notice " + kNotPrinted), forms::vbOK);
    W().mnuReptBillsNew->trigger();
    script.Verify();
    EXPECT_EQ(notice(runLines), runTable);
}

// With late fees on and the assessment chosen, P1's bill of 05/15/2007
// (no fee yet, flat fee 10.00) is charged on 05/25/2007 before the notices:
// late fees 15.00 + 10.00, the notice's total 375.00 with the escrow's 50.00.
TEST_F(BillRunWindowTest, PastDueNoticesAfterTheAssessmentShowTheNewFee)
{
    rt::ClockOverride clock(kWindowToday);
    const QString book = MakeBook();
    // Clears the fee on the outstanding bill and lets P1 be charged, but leaves the 15.00 late fee
    // already due in its billing row. The new fee is added to that: 15 + 10 = 25.00.
    RawSql(book, "UPDATE BILLSOUT SET LtFeeAmt = 0; UPDATE BILLING SET ChgLtFees = 1 WHERE AcctNum = 'P1'");
    OpenBook(book);
    Prefs.LateFeesOn = true;
    // With the percentage off, LateFeeAmt is an amount of money, so 10 means 10.00 a bill.
    Prefs.LateFeePct = false;
    Prefs.LateFeeAmt = 10;
    const QString file = QFileInfo(book).dir().filePath("~pstdue.tmp");
    QStringList lines;
    ModalScript script;
    script.MsgBox("Print Past Due Notices", Contains("Would you like me to calculate these amounts"), forms::vbYes)
        .Dialog("PrntPrevu", ClosePreview(file, &lines))
        .MsgBox("Please note...", Contains("1 Past Due notice generated"), forms::vbNo);
    W().mnuReptBillsPD->trigger();
    script.Verify();
    EXPECT_TRUE(lines.contains("||Total Late Fee(s) Due:|25.00"));
    EXPECT_TRUE(lines.contains("||TOTAL AMOUNT DUE:|$375.00"));
    // The fee was posted while an account was on show, so the session has to match the changed
    // rows. This comes before CloseDatabase because it reads through the open connection.
    ExpectSessionAsTheFile();
    W().Files().CloseDatabase();
    // No WHERE is needed, since P1's bill is the only row. It holds only the new 10.00; the 25.00
    // on the notice includes what was due before.
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT LtFeeAmt FROM BILLSOUT").toDouble(), 10.0);
    // The fee is dated ten days after the bill of 05/15, not on the 06/20 that the clock shows.
    EXPECT_EQ(rt::DateValue(Cell(book, "SELECT LtFeeDate FROM BILLSOUT")), QDate(2007, 5, 25));
    EXPECT_EQ(Cell(book, "SELECT TranDescr FROM LNTRAN").toString(), "CHARGE LATE FEE DUE");
    // A new book has no history and KeepBillHist is on, so the one row was written with the fee.
    EXPECT_EQ(Cell(book, "SELECT COUNT(*) FROM BILLHIST").toInt(), 1);
}

// Each heading of the Reprint OLD Bills list, as drawn, stands over its own
// column of the list: nearer to that column than to any other.
TEST_F(BillRunWindowTest, ReprintOldBillsHeadingsStandOverTheirColumns)
{
    rt::ClockOverride clock(kWindowToday);
    const QString book = MakeBook();
    // The list needs at least one row, because the columns are measured on row 0.
    RawSql(book, "INSERT INTO BILLHIST (AcctNum, AcctName, BillDate, BillInt, BillPrin, BillOther, PrevInt, PrevPrin, "
                 "PrevOther, LtFeeAmt, PrevLtFee, BillEscr, PrevEscr) VALUES ('W1', 'HARTWELL, JAMES & MARY', "
                 "'2007-05-15', 1037.41, 177.91, 0, 0, 0, 0, 0, 0, 0, 0)");
    OpenBook(book);
    QList<QPair<int, int>> headings; // left and right of each heading's ink
    QList<QRect> columns;             // the first row's columns, in the header's pixels
    ModalScript script;
    script.Dialog("ShowBills", [&](QDialog& d) {
        auto& w = static_cast<ShowBills&>(d);
        QCoreApplication::processEvents();
        const QImage drawn = w.vseListHdr->grab().toImage();
        // Marks closer than two blanks belong to one heading.
        const int gap = 2 * w.vseListHdr->fontMetrics().horizontalAdvance(' ');
        // The headings are found in the picture of the header, so the test sees where they are
        // really drawn and not where the code meant to put them.
        headings = testing_support::InkRuns(drawn, gap);
        CListBoxEx list;
        list.setCtrl(w.lstBills);
        // The rectangles are relative to the list's viewport. They go by way of the window into
        // the header's coordinates, so that columns and ink share one horizontal scale.
        for (const QRect& r : list.ColumnRects(0)) {
            const QPoint left = w.lstBills->viewport()->mapTo(&w, r.topLeft());
            columns.append(QRect(w.vseListHdr->mapFrom(&w, left), r.size()));
        }
        // This button closes the window without reprinting: no preview step follows in the script.
        emit w.cmdBPay[1]->Click();
    });
    W().mnuReptBillsOld->trigger();
    script.Verify();
    // Both counts must be right before the loop, which indexes the two lists up to 6.
    ASSERT_EQ(columns.size(), 7);
    ASSERT_EQ(headings.size(), 7);
    for (int i = 0; i < 7; ++i) {
        // Kept as a double so that the half pixel of an odd width is not lost. On a tie the search
        // below keeps the column further left.
        const double centre = (headings[i].first + headings[i].second) / 2.0;
        int nearest = 0;
        for (int c = 1; c < 7; ++c)
            if (std::abs(columns[c].center().x() - centre) < std::abs(columns[nearest].center().x() - centre))
                nearest = c;
        EXPECT_EQ(nearest, i) << "heading " << i << " at " << headings[i].first << "-" << headings[i].second;
    }
}

TEST_F(BillRunWindowTest, ReprintOldBillsListsTheHistoryAndWritesTheChosen)
{
    rt::ClockOverride clock(kWindowToday);
    const QString book = MakeBook();
    // Three history rows of W1 and one of an account since deleted.
    for (const char* date : {"2007-03-15", "2007-04-15", "2007-05-15"})
        RawSql(book, QStringLiteral("INSERT INTO BILLHIST (AcctNum, AcctName, BillDate, BillInt, BillPrin, BillOther, "
                                    "PrevInt, PrevPrin, PrevOther, LtFeeAmt, PrevLtFee, BillEscr, PrevEscr) VALUES "
                                    "('W1', 'Name W1 with a long name', '%1', 75, 425, 1.5, 10, 20, 0, 0, 0, 0, 0)")
                         .arg(date));
    OpenBook(book);
    const QString file = QFileInfo(book).dir().filePath("~pbilold.tmp");
    QStringList lines, items;
    QString count;
    ModalScript script;
    script
        .Dialog("ShowBills",
                [&](QDialog& d) {
                    auto& w = static_cast<ShowBills&>(d);
                    // The texts are copied here because the list belongs to the window and is
                    // looked at only while that is up.
                    for (int i = 0; i < w.lstBills->count(); ++i)
                        items << w.lstBills->item(i)->text();
                    for (int i = 0; i < w.lstBills->count(); ++i)
                        w.lstBills->item(i)->setSelected(true);
                    // Read after all rows are selected and before the click, so that it shows the
                    // count for the whole selection.
                    count = w.vsElastic1->text();
                    emit w.cmdBPay[0]->Click();
                })
        .Dialog("PrntPrevu", ClosePreview(file, &lines));
    W().mnuReptBillsOld->trigger();
    script.Verify();
    ASSERT_EQ(items.size(), 3);
    // The name is cut to 18 characters, and the last field is the sum of the row: 75.00 + 425.00 +
    // 1.50 = 501.50.
    EXPECT_EQ(items[0], "03/15/07\tW1\tName W1 with a lon\t75.00\t425.00\t1.50\t501.50");
    EXPECT_EQ(count, "Total number of Bills selected: 3");
    EXPECT_EQ(lines.filter("|P A Y M E N T   N O T I C E|").size(), 3);
    EXPECT_TRUE(lines.contains("|First Lender Bank|Date re-printed: 6/20/2007|"));
    // The past due amount is the sum of the previous ones, 10 + 20 + 0 = 30.00, and with the
    // bill's own 501.50 it makes the total 531.50.
    EXPECT_TRUE(lines.contains("||Past Due Amount:|30.00"));
    EXPECT_TRUE(lines.contains("||TOTAL DUE:|$531.50"));
    // The file of reprinted bills goes away with its preview, unlike the file of the last bill
    // run.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(W().isEnabled());
}

TEST_F(BillRunWindowTest, ReprintLastBillsShowsTheLastRunsFile)
{
    rt::ClockOverride clock(kWindowToday);
    const QString book = MakeBook();
    OpenBook(book);
    ModalScript script;
    // The new book has had no bill run yet, so there is no file to show and the command ends with
    // this message, without a preview.
    script.MsgBox("File not found...", Contains("Unable to locate the 'Bills printed' file (~pbBook.tmp)"),
                  forms::vbOK);
    W().mnuReptBillsLast->trigger();
    script.Verify();

    const QString file = QFileInfo(book).dir().filePath("~pbBook.tmp");
    {
        // The writer lives in its own block, so it is gone before the menu command opens the file.
        // One slot with just a title is enough, as only that title is looked for.
        billing::BillsPrintWriter w;
        ASSERT_TRUE(w.Create(file));
        billing::SlotHeading h;
        h.title = "P A Y M E N T   N O T I C E";
        w.Heading(h);
        ASSERT_TRUE(w.Finish());
    }
    QStringList lines;
    ModalScript again;
    again.Dialog("PrntPrevu", ClosePreview(file, &lines));
    W().mnuReptBillsLast->trigger();
    again.Verify();
    EXPECT_EQ(lines.filter("|P A Y M E N T   N O T I C E|").size(), 1);
    // The file stays after the preview is closed, so the last bills can be shown again.
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(W().isEnabled());
}

} // namespace

namespace {

TEST_F(BillRunWindowTest, ADateInTheNextYearIsQuestionedInWholeWords)
{
    rt::ClockOverride clock(kWindowToday);
    OpenBook(MakeBook());
    ModalScript script;
    script
        .Dialog("PrntBills",
                [](QDialog& d) {
                    auto& w = static_cast<PrntBills&>(d);
                    w.txtCloseDt->setText("01/15/2008");
                    // setText moves no focus, so the check made on leaving the box is called by
                    // hand. Its question comes up while this step is still running, which is why
                    // it stands after the PrntBills step in the script.
                    w.txtCloseDt_LostFocus();
                    emit w.cmdCancel->Click();
                })
        .MsgBox("Please confirm...", Contains("Do you want to continue with the 01/15/2008 date?"), forms::vbNo);
    W().mnuReptBillsNew->trigger();
    script.Verify();
}

} // namespace

namespace {

// A through-date in the next year, left by a click on a check box: the click
// ends first and ticks the box, then the date is questioned, once; Print
// asks nothing more for the same date. The closing message names the menu
// item that prints the bills later as the menu shows it.
TEST_F(BillRunWindowTest, ANextYearDateIsAskedOnceAndTheClickThatLeftTheBoxIsKept)
{
    rt::ClockOverride clock(kWindowToday);
    OpenBook(MakeBook());
    ModalScript script;
    // The two flags start with the values that would fail the checks, so a step that never ran
    // cannot pass for a good one.
    size_t askedDuringPress = 0;
    bool ticked = false, stillDown = true;
    script
        .Dialog("PrntBills",
                [&](QDialog& d) {
                    auto& w = static_cast<PrntBills&>(d);
                    // Typed and clicked with real events, because the test is about the focus
                    // leaving the date box in the middle of a mouse click.
                    testing_support::TypeInto(w.txtCloseDt, "01/15/2008");
                    const QPoint box = w.chkPrtRept->rect().center();
                    QTest::mousePress(w.chkPrtRept, Qt::LeftButton, {}, box);
                    // Taken between press and release. A question opened at this point would take
                    // the release away from the check box, and the box would not be ticked.
                    askedDuringPress = script.asked().size();
                    QTest::mouseRelease(w.chkPrtRept, Qt::LeftButton, {}, box);
                    // Gives the date check that was put off until after the click its chance to
                    // run, so the question is asked and answered Yes before Print is clicked.
                    QCoreApplication::processEvents();
                    ticked = w.chkPrtRept->isChecked();
                    stillDown = w.chkPrtRept->isDown();
                    QTest::mouseClick(w.cmdPrint, Qt::LeftButton, {}, w.cmdPrint->rect().center());
                })
        .MsgBox("Please confirm...", Contains("Do you want to continue with the 01/15/2008 date?"), forms::vbYes)
        .Dialog("PrntPrevu", ClosePreview(QString(), nullptr))
        .MsgBox("Bills Completed",
                Contains("select 'Reports/Bills | Print bills | Reprint last bills generated' from the menu bar"),
                forms::vbCancel);
    // The report box is ticked, yet the script expects a single preview: the closing message is
    // answered with Cancel, so the report does not follow.
    W().mnuReptBillsNew->trigger();
    script.Verify();
    EXPECT_EQ(askedDuringPress, 0u) << "nothing is asked while the button is held";
    EXPECT_TRUE(ticked) << "the click on the check box ticks it";
    EXPECT_FALSE(stillDown);
}

} // namespace

namespace {

// A through-date in the next year typed, then a click on Print: the question
// is asked once, though it waits in its own event loop, where the box's
// check left behind by the click runs.
TEST_F(BillRunWindowTest, ANextYearDateLeftByAClickOnPrintIsAskedOnce)
{
    rt::ClockOverride clock(kWindowToday);
    OpenBook(MakeBook());
    // Must live as long as the test, since the questions are asked while the menu command runs.
    // With an event loop running inside the question, a check still waiting could ask a second
    // time.
    testing_support::QuestionsShowTheirWindows windows;
    ModalScript script;
    script
        .Dialog("PrntBills",
                [&](QDialog& d) {
                    auto& w = static_cast<PrntBills&>(d);
                    testing_support::TypeInto(w.txtCloseDt, "01/15/2008");
                    // The one click both takes the focus from the date box and starts the run, so
                    // there are two occasions to question the date. The script allows for one
                    // question only.
                    QTest::mouseClick(w.cmdPrint, Qt::LeftButton, {}, w.cmdPrint->rect().center());
                })
        .MsgBox("Please confirm...", Contains("Do you want to continue with the 01/15/2008 date?"), forms::vbYes)
        .Dialog("PrntPrevu", ClosePreview(QString(), nullptr))
        .MsgBox("Bills Completed", Contains("Reprint last bills generated"), forms::vbOK);
    W().mnuReptBillsNew->trigger();
    script.Verify();
}

} // namespace

namespace {

// A date the box cannot read is refused by the caption the window shows
// beside the box, never by the box's inner name.
TEST_F(BillRunWindowTest, ARefusedThroughDateIsNamedByItsCaption)
{
    rt::ClockOverride clock(kWindowToday);
    OpenBook(MakeBook());
    ModalScript script;
    script
        .Dialog("PrntBills",
                [](QDialog& d) {
                    auto& w = static_cast<PrntBills&>(d);
                    testing_support::TypeInto(w.txtCloseDt, "13/45/2007");
                    // Tab leaves the box as a user would, which sets off the check of the date.
                    // There is neither a month 13 nor a day 45.
                    testing_support::Press(Qt::Key_Tab, Qt::NoModifier, w.txtCloseDt);
                    QCoreApplication::processEvents();
                    // After the refusal the focus is back in the date box, so the user can correct
                    // it at once.
                    EXPECT_TRUE(w.txtCloseDt->hasFocus());
                    // Cancel closes the window with the bad date still in the box, and the script
                    // has no second message for it.
                    emit w.cmdCancel->Click();
                })
        .MsgBox("Date Input Error...",
                Exact("Invalid date or date format in \"Due date THRU WHICH bills are to be printed\" ... please "
                      "try again.\n\n[13]"),
                forms::vbOK);
    W().mnuReptBillsNew->trigger();
    script.Verify();
}

} // namespace

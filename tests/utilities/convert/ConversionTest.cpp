// End-to-end conversions of version 4 files in the SQLite layout: the log, the
// rows of the new file, rows without an account, the version 3 marker, the
// posting year and the STATS carry-over.
#include "ConvertFixture.h"

#include "platform/dao/BookLock.h"

#include <functional>
#include <sys/stat.h>

namespace convert_test {
namespace {

class ConversionTest : public ConvertFixture
{
protected:
    // Runs a conversion that the script's answers stop; checks that no new
    // file is left under any name and that the screen says so. The log lines.
    QStringList RunStopped(const V4File& old, ModalScript& script)
    {
        Choose(old.path(), Data("new.mdb"));
        Start();
        script.Verify();
        EXPECT_EQ(w->LastOutcome(), convert::Convert::Outcome::Stopped);
        EXPECT_EQ(DataFiles(), QStringList{"old.mdb"});
        EXPECT_TRUE(w->Label1->text().contains("was not created"));
        EXPECT_EQ(w->cmdCancel->Caption(), "E&xit");
        EXPECT_TRUE(w->cmdCancel->Enabled());
        const QStringList log = LogLines();
        EXPECT_FALSE(log.join("\n").contains("*** Procedure Finished"));
        return log;
    }
};

TEST_F(ConversionTest, SmallFileConvertsWithTheLogInItsFormat)
{
    const V4File old = SmallFile();
    const QString target = Data("new.mdb");
    Choose(old.path(), target);
    EXPECT_EQ(w->lblNbrAccts(1)->text(), "1)");
    {
        ModalScript none;
        Start();
    }
    ASSERT_EQ(w->LastOutcome(), convert::Convert::Outcome::Complete);
    // The new file took its name whole; no working copy is left beside it.
    EXPECT_EQ(DataFiles(), (QStringList{"new.mdb", "old.mdb"}));
    const QString up = old.path().toUpper();
    const QStringList expected = {
        "*** Procedure Started 3/14/2026 02:05:09 pm ***",
        "Title: Corvane v5 File Conversion Utility",
        "Source file: " + old.path(),
        "Target file: " + target,
        "Table Converted: " + up + "::LNCUST",
        "... storage of 'conversion memo' entries is enabled.",
        "... 1 records converted/saved to new file.",
        "... 'conversion memo' entries to new Notes table were saved.",
        "Table Converted: " + up + "::LNTRAN",
        "... 1 records converted/saved to new file.",
        "Table Converted: " + up + "::BILLING",
        "... 1 records converted/saved to new file.",
        "Table Converted: " + up + "::BILLSOUT",
        "... No active records in table!",
        "... 0 records converted/saved to new file.",
        "Table Converted: " + up + "::BILLHIST",
        "... 1 records converted/saved to new file.",
        "Table Converted: " + up + "::BILLPRTD",
        "... 1 records converted/saved to new file.",
        "Table Converted: " + up + "::FRINDEX",
        "... 1 records converted/saved to new file.",
        "*** Procedure Finished 3/14/2026 02:05:09 pm ***",
    };
    EXPECT_EQ(LogLines(), expected);
    EXPECT_EQ(QFileInfo(w->LogPath).absolutePath(), QFileInfo(app).absoluteFilePath());

    // The columns version 5 added, with their fixed values.
    const auto cust = Rows(target, "SELECT AcctNum, AcctName, Comment, BrOffice, Secured, ActiveAC, EscrowAC, "
                                   "EscroBal, Notes FROM LNCUST");
    ASSERT_EQ(cust.size(), 1);
    EXPECT_EQ(cust[0], (QVariantList{"A1", "First Account", "Good payer", "", false, true, false, 0.0, true}));
    const auto bill = Rows(target, "SELECT BillAmt, PerPymt, InsEscro, TaxEscro, OthEscro, TotEscro, EscroDue FROM BILLING");
    ASSERT_EQ(bill.size(), 1);
    EXPECT_EQ(bill[0], (QVariantList{125.0, 125.0, 0.0, 0.0, 0.0, 0.0, 0.0}));
    const auto tran = Rows(target, "SELECT TranDate, PrinPymt, AcctNum, EscroPmt, OldEscro FROM LNTRAN");
    ASSERT_EQ(tran.size(), 1);
    EXPECT_EQ(tran[0], (QVariantList{QDate(2026, 1, 31), 100.0, "A1", 0.0, 0.0}));
    EXPECT_EQ(Rows(target, "SELECT Addr1, CityStZip FROM CONTACT")[0], (QVariantList{"1 Main St", "Town"}));
    EXPECT_EQ(Rows(target, "SELECT AcctNum, Date, Memo FROM Notes")[0],
              (QVariantList{"A1", QDate(2026, 3, 14), "Version 4 data converted to version 5 format this date."}));
    EXPECT_EQ(Rows(target, "SELECT EffDate, IndxRate FROM FRIndex")[0], (QVariantList{QDate(2025, 7, 1), 0.0725}));
    // STATS: each table's date carried over; the posting year is the customer table's.
    EXPECT_EQ(Rows(target, "SELECT * FROM STATS"),
              (QList<QVariantList>{{QDate(2026, 2, 1), QDate(2026, 2, 2), QDate(2026, 2, 3), QDate(2026, 2, 4),
                                    QDate(2026, 2, 5), QDate(2026, 2, 28), QDate(2026, 2, 1)}}));
    EXPECT_EQ(w->PostYear, 2026);

    // The window's end state.
    EXPECT_EQ(w->Label5->text(), "Conversion Complete!");
    EXPECT_EQ(w->cmdCancel->Caption(), "E&xit");
    EXPECT_FALSE(w->cmdStart->Enabled());

    // Typing brings the instructions back; a second conversion in the same run
    // settles its own posting year.
    testing_support::TypeInto(w->txtFilePath(0), old.path());
    EXPECT_EQ(w->Label5->text(), "How to convert your old Corvane version 4.x data files:");
    Choose(old.path(), Data("again.mdb"));
    {
        ModalScript none;
        Start();
    }
    ASSERT_EQ(w->LastOutcome(), convert::Convert::Outcome::Complete);
    EXPECT_EQ(Rows(Data("again.mdb"), "SELECT CurrYear FROM STATS"), (QList<QVariantList>{{QDate(2026, 2, 1)}}));
    EXPECT_EQ(LogLines().size(), expected.size()); // the log of the first run was replaced

    ModalScript exit;
    exit.MsgBox("For your information...", Contains(w->LogPath), forms::vbOK);
    testing_support::Click(w->cmdCancel);
    exit.Verify();
    // What the user is told to do applies on this system.
    for (const QString& text : {exit.asked()[0].text, convert::Convert::AlreadyRunningText()})
        for (const char* foreign : {"NotePad", "Windows", "Ctrl-Alt-Delete", "Task Manager", "Task Bar"})
            EXPECT_FALSE(text.contains(foreign)) << text.toStdString();
}

// Conversions cut short (the program killed) left their working copies of
// the new file beside it, with their logs. The next conversion to that name
// removes them, and only them: not the copy of a conversion under way (which
// holds it), not those of another name, not a link of such a name nor what
// it leads to.
TEST_F(ConversionTest, AConversionRemovesWhatConversionsToItsNameCutShortLeft)
{
    const V4File old = SmallFile();
    const auto write = [&](const QString& name) {
        QFile f(Data(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("left");
    };
    for (const char* name : {".new.mdb.a1B2c3.converting", ".new.mdb.a1B2c3.converting-wal",
                             ".new.mdb.a1B2c3.converting-shm", ".new.mdb.Orphan.converting-wal",
                             ".new.mdb.H0ld3n.converting", ".other.mdb.a1B2c3.converting", "outside.txt"})
        write(name);
    ASSERT_TRUE(QFile::link(Data("outside.txt"), Data(".new.mdb.L1nk00.converting")));
    // A conversion under way holds its copy.
    const dao::BookLock underWay = dao::BookLock::Take(Data(".new.mdb.H0ld3n.converting"), dao::BookLock::Mode::Exclusive);
    ASSERT_TRUE(underWay.Held());
    Choose(old.path(), Data("new.mdb"));
    {
        ModalScript none;
        Start();
    }
    ASSERT_EQ(w->LastOutcome(), convert::Convert::Outcome::Complete);
    EXPECT_EQ(DataFiles(), (QStringList{".new.mdb.H0ld3n.converting", ".new.mdb.L1nk00.converting",
                                        ".other.mdb.a1B2c3.converting", "new.mdb", "old.mdb", "outside.txt"}));
    EXPECT_TRUE(QFileInfo(Data(".new.mdb.L1nk00.converting")).isSymLink());
    QFile outside(Data("outside.txt"));
    ASSERT_TRUE(outside.open(QIODevice::ReadOnly));
    EXPECT_EQ(outside.readAll(), "left");
}

// Rows whose account was not converted: asked about in the middle of a table,
// only reported on its last row; account numbers match without regard to
// case or surrounding blanks.
// A link or a pipe another program left at the log's name takes nothing: the
// conversion writes its own new log and finishes.
TEST_F(ConversionTest, ALinkOrPipeAtTheLogsNameIsReplacedNeverWrittenThrough)
{
    const V4File old = SmallFile();
    const QString victim = dir.file("Corvane.ini");
    for (const testing_support::Planted p : testing_support::kPlanted) {
        SCOPED_TRACE(testing_support::PlantedName(p));
        const QString target = Data(p == testing_support::Planted::Link ? "linked.mdb" : "piped.mdb");
        testing_support::Plant(p, app + "/CONVERT.LOG", victim);
        Choose(old.path(), target);
        {
            ModalScript none;
            Start();
        }
        ASSERT_EQ(w->LastOutcome(), convert::Convert::Outcome::Complete);
        ASSERT_EQ(w->LogPath, app + "/CONVERT.LOG");
        // Reading a pipe still standing there would wait for ever.
        struct stat log {};
        ASSERT_EQ(::lstat(QFile::encodeName(w->LogPath).constData(), &log), 0);
        ASSERT_TRUE(S_ISREG(log.st_mode));
        EXPECT_TRUE(LogLines().join("\n").contains("*** Procedure Finished"));
        if (p == testing_support::Planted::Link) {
            EXPECT_EQ(testing_support::FileBytes(victim), testing_support::kVictimBytes);
        }
    }
}

TEST_F(ConversionTest, RowsWithoutAnAccountAnsweredYesAreSkippedAndCounted)
{
    V4File old = SmallFile();
    old.Transaction(" a1 ", "2026-02-10", 50)   // the same account, spelled another way
        .Transaction("0RPH", "2026-02-11", 75)  // sorts first: not the last row
        .Billing("ZZ9", "Nobody", 10);          // sorts last
    ModalScript script;
    script.MsgBox("Transactions error...",
                  Exact("No 'master' Account record found for account number 0RPH!  This Transaction record will NOT "
                        "be saved to the new file.\n\nClick 'Yes' to continue converting records or 'No' to stop the "
                        "conversion procedure now."),
                  forms::vbYes)
        .MsgBox("BillingInfo error...",
                Exact("No 'master' Account record found for account number ZZ9!  \n\n(This is the last record in your "
                      "old BillingInfo table.)"),
                forms::vbOK);
    Choose(old.path(), Data("new.mdb"));
    Start();
    script.Verify();
    ASSERT_EQ(w->LastOutcome(), convert::Convert::Outcome::Complete);
    const QStringList log = LogLines();
    const int tran = log.indexOf("Table Converted: " + old.path().toUpper() + "::LNTRAN");
    ASSERT_GE(tran, 0);
    EXPECT_EQ(log.mid(tran + 1, 3), (QStringList{"... No Customer acct. for 0RPH", "... 2 records converted/saved to new file.",
                                                 "... 1 records NOT converted."}));
    EXPECT_TRUE(log.contains("... No Customer acct. for ZZ9"));
    EXPECT_EQ(Rows(Data("new.mdb"), "SELECT AcctNum FROM LNTRAN ORDER BY TranDate").size(), 2);
    EXPECT_TRUE(Rows(Data("new.mdb"), "SELECT * FROM BILLING WHERE AcctNum = 'ZZ9'").isEmpty());
}

// Account numbers padded or in lower case come over trimmed and upper case in
// every table that holds them.
TEST_F(ConversionTest, AccountNumbersAreWrittenTrimmedAndUpperCase)
{
    V4File old(Data("old.mdb"));
    old.Account("b2 ", "Baker", "", "2026-02-01", 10)
        .Account(" c3", "Charlie", "", "2026-02-01", 10)
        .Contact("b2 ", "2 Elm St")
        .Transaction(" B2", "2026-01-31", 100)
        .Transaction("c3", "2026-01-30", 50)
        .Billing("c3 ", "Charlie", 125)
        .Stats({"2026-02-01", "2026-02-02", "2026-02-03", "2026-02-04", "2026-02-05", "2026-02-28"});
    Choose(old.path(), Data("new.mdb"));
    {
        ModalScript none;
        Start();
    }
    ASSERT_EQ(w->LastOutcome(), convert::Convert::Outcome::Complete);
    const QString target = Data("new.mdb");
    const std::pair<const char*, QList<QVariantList>> tables[] = {
        {"SELECT AcctNum FROM LNCUST ORDER BY AcctNum", {{"B2"}, {"C3"}}},
        {"SELECT AcctNum FROM CONTACT ORDER BY AcctNum", {{"B2"}, {"C3"}}},
        {"SELECT AcctNum FROM LNTRAN ORDER BY AcctNum", {{"B2"}, {"C3"}}},
        {"SELECT AcctNum FROM BILLING ORDER BY AcctNum", {{"C3"}}},
        {"SELECT DISTINCT AcctNum FROM Notes ORDER BY AcctNum", {{"B2"}, {"C3"}}},
    };
    for (const auto& [sql, expected] : tables)
        EXPECT_EQ(Rows(target, sql), expected) << sql;
}

// The new book takes the permissions the user's umask gives any new file,
// not those of a private working copy.
TEST_F(ConversionTest, NewFileTakesThePermissionsOfTheUmask)
{
    const V4File old = SmallFile();
    const std::pair<mode_t, QFile::Permissions> cases[] = {
        {022, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther},
        {027, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup},
    };
    for (const auto& [mask, expected] : cases) {
        SCOPED_TRACE(mask);
        const mode_t before = ::umask(mask);
        const QString target = Data(QString("new%1.mdb").arg(mask));
        Choose(old.path(), target);
        {
            ModalScript none;
            Start();
        }
        ::umask(before);
        ASSERT_EQ(w->LastOutcome(), convert::Convert::Outcome::Complete);
        const QFile::Permissions unix = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                        QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                        QFile::ExeOther;
        EXPECT_EQ(QFile::permissions(target) & unix, expected);
    }
}

TEST_F(ConversionTest, RowWithoutAnAccountAnsweredNoStopsAndLeavesNoNewFile)
{
    V4File old = SmallFile();
    old.Transaction("0RPH", "2026-02-11", 75);
    ModalScript script;
    script.MsgBox("Transactions error...",
                  "No 'master' Account record found for account number 0RPH!  This Transaction record will NOT be "
                  "saved to the new file.\n\nClick 'Yes' to continue converting records or 'No' to stop the "
                  "conversion procedure now.",
                  forms::vbNo);
    const QStringList log = RunStopped(old, script);
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log.mid(log.size() - 2),
              (QStringList{"... No Customer acct. for 0RPH", "... Conversion process aborted by user!"}));
    EXPECT_FALSE(log.join("\n").contains("::BILLING")); // no later table
    testing_support::TypeInto(w->txtFilePath(1), Data("again.mdb"));
    EXPECT_EQ(w->Label5->text(), "How to convert your old Corvane version 4.x data files:");
    EXPECT_TRUE(w->cmdStart->Enabled());
}

TEST_F(ConversionTest, FailedSaveRetriedThenRefusedStopsTheConversion)
{
    V4File old = SmallFile();
    old.Account("B2", ""); // the new layout refuses an account without a name
    ModalScript script;
    const QString refused = "An error occurred while saving the Customer record for account B2 - :\nError #3315 - "
                            "Field 'AcctName' can't be a zero-length string.\n\nClick 'Yes' to try again or 'No' "
                            "to exit the conversion procedure.";
    script.MsgBox("Data was not saved...", refused, forms::vbYes).MsgBox("Data was not saved...", refused, forms::vbNo);
    const QStringList log = RunStopped(old, script);
    ASSERT_GE(log.size(), 2);
    EXPECT_TRUE(log[log.size() - 2].startsWith("... Unable to save acct. B2(Customer) : Error #")) << log.join("\n").toStdString();
    EXPECT_EQ(log.last(), "... Conversion process aborted!");
}

// An amount the books cannot hold (far past their range, or the text NaN of
// an older file) is refused as a missing name is: the box names the table,
// the account, the column and the value, No stops the conversion and no new
// file is left. The largest amount the books hold converts.
TEST_F(ConversionTest, AmountsBeyondWhatTheBooksHoldStopTheConversion)
{
    struct Case
    {
        const char* name;
        std::function<void(V4File&)> plant;
        const char* refusal;
    };
    const Case cases[] = {
        {"huge original amount", [](V4File& f) { f.Sql("UPDATE LNCUST SET OrigAmt = 1e300 WHERE AcctNum = 'H1'"); },
         "Account H1: the amount in LNCUST column OrigAmt (1e+300) is beyond what the books can hold."},
        {"huge negative balance", [](V4File& f) { f.Sql("UPDATE LNCUST SET CurrBal = -1e300 WHERE AcctNum = 'H1'"); },
         "Account H1: the amount in LNCUST column CurrBal (-1e+300) is beyond what the books can hold."},
        {"balance NaN", [](V4File& f) { f.Sql("UPDATE LNCUST SET CurrBal = 'NaN' WHERE AcctNum = 'H1'"); },
         "Account H1: the amount in LNCUST column CurrBal (NaN) is beyond what the books can hold."},
        {"payment past the range", [](V4File& f) { f.Transaction("H1", "2026-01-31", 1e20); },
         "Account H1: the amount in LNTRAN column PrinPymt (1e+20) is beyond what the books can hold."},
        {"bill past the range",
         [](V4File& f) {
             f.BillOut("H1", "2026-02-15").Sql("UPDATE BILLSOUT SET BillInt = -1e20 WHERE AcctNum = 'H1'");
         },
         "Account H1: the amount in BILLSOUT column BillInt (-1e+20) is beyond what the books can hold."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        V4File old = SmallFile();
        old.Account("H1", "Hostile");
        c.plant(old);
        ModalScript script;
        script.MsgBox("Data was not saved...", Contains(QString("Error #3349 - ") + c.refusal), forms::vbNo);
        const QStringList log = RunStopped(old, script);
        ASSERT_FALSE(log.isEmpty());
        EXPECT_EQ(log.last(), "... Conversion process aborted!");
        EXPECT_NE(w->Label5->text(), "Conversion Complete!");
        QFile::remove(old.path());
    }

    V4File old = SmallFile();
    old.Account("H1", "Largest").Sql("UPDATE LNCUST SET OrigAmt = ?, CurrBal = ? WHERE AcctNum = 'H1'",
                                      {922337203685477.0, -922337203685477.0});
    Choose(old.path(), Data("new.mdb"));
    {
        ModalScript none;
        Start();
    }
    ASSERT_EQ(w->LastOutcome(), convert::Convert::Outcome::Complete);
    EXPECT_EQ(Rows(Data("new.mdb"), "SELECT OrigAmt, CurrBal FROM LNCUST WHERE AcctNum = 'H1'"),
              (QList<QVariantList>{{922337203685477.0, -922337203685477.0}}));
}

// The version 3 marker: taken out of the comment into a note of its own when
// the memo option is on; left alone when it is off.
TEST_F(ConversionTest, VersionThreeMarkerBecomesANoteBesideTheConversionNote)
{
    V4File old(Data("old.mdb"));
    old.Account("M1", "Marker only", "* File converted from v3 format on 06/15/01*", "2026-02-01", 5)
        .Account("M2", "Marker inside", "Pays late. * File converted from v3 format on xx/yy/zz*  Call first",
                 "2026-02-01", 5)
        .Account("M3", "No closing star", "* File converted from v3 format on 06/15/01", "2026-02-01", 5)
        .Stats({"2026-02-01", QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    Choose(old.path(), Data("new.mdb"));
    {
        ModalScript none;
        Start();
    }
    ASSERT_EQ(w->LastOutcome(), convert::Convert::Outcome::Complete);
    const QString file = Data("new.mdb");
    EXPECT_EQ(Rows(file, "SELECT AcctNum, Comment, Notes FROM LNCUST ORDER BY AcctNum"),
              (QList<QVariantList>{{"M1", "", true},
                                   {"M2", "Pays late. Call first", true},
                                   {"M3", "* File converted from v3 format on 06/15/01", true}}));
    const QString conv = "Version 4 data converted to version 5 format this date.";
    EXPECT_EQ(Rows(file, "SELECT AcctNum, Date, Memo FROM Notes ORDER BY AcctNum, Date"),
              (QList<QVariantList>{{"M1", QDate(2001, 6, 15), "* File converted from v3 format on 06/15/01*"},
                                   {"M1", QDate(2026, 3, 14), conv},
                                   {"M2", QDate(2001, 6, 30), "* File converted from v3 format on xx/yy/zz*"},
                                   {"M2", QDate(2026, 3, 14), conv},
                                   {"M3", QDate(2026, 3, 14), conv}}));
}

TEST_F(ConversionTest, MemoOptionOffKeepsCommentsAndWritesNoNotes)
{
    V4File old(Data("old.mdb"));
    old.Account("M1", "Marker only", "* File converted from v3 format on 06/15/01*", "2026-02-01", 5)
        .Stats({"2026-02-01", QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    Choose(old.path(), Data("new.mdb"));
    testing_support::Click(w->chkCnvtMemo);
    ASSERT_FALSE(w->chkCnvtMemo->isChecked());
    {
        ModalScript none;
        Start();
    }
    const QString file = Data("new.mdb");
    EXPECT_EQ(Rows(file, "SELECT Comment, Notes FROM LNCUST"),
              (QList<QVariantList>{{"* File converted from v3 format on 06/15/01*", false}}));
    EXPECT_TRUE(Rows(file, "SELECT * FROM Notes").isEmpty());
    EXPECT_TRUE(LogLines().contains("... storage of 'conversion memo' entries was disabled by user."));
    EXPECT_TRUE(w->Label1->text().contains("('Conversion memos' were NOT stored since that option was turned off.)"));
}

TEST_F(ConversionTest, MissingStatsRowGivesTodayAndJanuaryFirst1980)
{
    V4File old(Data("old.mdb"));
    old.Account("A1", "First", "", "2026-02-01", 40).Transaction("A1", "2026-01-31", 100);
    Choose(old.path(), Data("new.mdb"));
    {
        ModalScript none;
        Start();
    }
    ASSERT_EQ(w->LastOutcome(), convert::Convert::Outcome::Complete);
    const QDate today(2026, 3, 14), jan1980(1980, 1, 1);
    EXPECT_EQ(Rows(Data("new.mdb"), "SELECT * FROM STATS"),
              (QList<QVariantList>{{today, today, today, today, jan1980, jan1980, today}}));
    // An account without a contact row gets one holding only its number.
    EXPECT_EQ(Rows(Data("new.mdb"), "SELECT * FROM CONTACT"), (QList<QVariantList>{{"A1", "", "", "", "", "", "", ""}}));
}

// An account that never accrued keeps accruing from its note date, not from
// the day of the conversion; a dated account keeps its own date.
TEST_F(ConversionTest, MissingLastAccrualDateStartsFromTheNoteDate)
{
    V4File old(Data("old.mdb"));
    old.Account("A1", "Never accrued").Account("A2", "Accrued", "", "2026-02-01");
    old.Sql("UPDATE LNCUST SET NoteDate = '2025-06-15'");
    Choose(old.path(), Data("new.mdb"));
    {
        ModalScript none;
        Start();
    }
    ASSERT_EQ(w->LastOutcome(), convert::Convert::Outcome::Complete);
    EXPECT_EQ(Rows(Data("new.mdb"), "SELECT AcctNum, NoteDate, LastUpdt FROM LNCUST ORDER BY AcctNum"),
              (QList<QVariantList>{{"A1", QDate(2025, 6, 15), QDate(2025, 6, 15)},
                                   {"A2", QDate(2025, 6, 15), QDate(2026, 2, 1)}}));
}

// The posting year from the latest accrual date L, the customer table's date S
// and the year-to-date interest total T.
struct YearCase {
    const char* name;
    QVariant lastUpdt; // L (null: no account holds one)
    const char* custTabl; // S
    double intPdYtd;   // T
    const char* prompt; // the input box's distinctive words; null: no question (Cancel takes the proposal)
    QDate currYear;    // CurrYear of the new STATS row
};

class PostingYearTest : public ConvertFixture, public ::testing::WithParamInterface<YearCase>
{
};

TEST_P(PostingYearTest, ProposesAndKeepsTheYear)
{
    const YearCase& c = GetParam();
    V4File old(Data("old.mdb"));
    old.Account("A1", "First", "", c.lastUpdt, c.intPdYtd)
        .Stats({c.custTabl, QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    ModalScript script;
    if (c.prompt)
        script.InputBox("Confirmation needed...", Contains(c.prompt), ""); // Cancel takes the proposed year
    Choose(old.path(), Data("new.mdb"));
    Start();
    script.Verify();
    ASSERT_EQ(w->LastOutcome(), convert::Convert::Outcome::Complete);
    if (c.prompt) {
        ASSERT_EQ(script.asked().size(), 1u);
        EXPECT_TRUE(script.asked()[0].text.startsWith("The version 5 edition stores the 'Current Posting Year'"));
    }
    EXPECT_EQ(Rows(Data("new.mdb"), "SELECT CurrYear FROM STATS"), (QList<QVariantList>{{c.currYear}}));
}

INSTANTIATE_TEST_SUITE_P(
    FiveRows, PostingYearTest,
    ::testing::Values(
        YearCase{"A_YearsDifferWithInterest", "2000-06-15", "2001-01-10", 250,
                 "is 06/15/2000, but the date recorded for the last Customer table update is 01/10/2001.",
                 QDate(2000, 1, 1)},
        YearCase{"B1_YearsDifferNoInterest", "2000-06-15", "2001-01-10", 0,
                 "table is 01/10/2001.\n\nPlease verify (or correct) the year shown below to be used as the 'CURRENT "
                 "POSTING YEAR' for the version 5 file. (Note: If you've ALREADY closed out the year 2000 - using the "
                 "v4 'End of Period | End of year' menu option - the v5 current posting year should be 2001.)",
                 QDate(2000, 1, 1)},
        YearCase{"B2_YearEndNoInterest", "2000-12-31", "2000-12-31", 0,
                 "is 12/31/2000 and all accounts have Interest Paid - Year to Date amounts of $0.00, which suggests "
                 "that year may have been 'closed out.'",
                 QDate(2001, 1, 1)},
        YearCase{"NoMessage_YearEndWithInterest", "2000-12-31", "2000-11-30", 10, nullptr, QDate(2000, 11, 30)},
        YearCase{"NoMessage_NoAccrualDate", QVariant(), "1999-05-05", 0, nullptr, QDate(1999, 5, 5)}),
    [](const ::testing::TestParamInfo<YearCase>& info) { return std::string(info.param.name); });

TEST_F(ConversionTest, PostingYearAnswersOutsideTheRangeAreAskedAgain)
{
    V4File old(Data("old.mdb"));
    old.Account("A1", "First", "", "2000-12-31", 0)
        .Stats({"2000-12-31", QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    const QString range = "Please enter a valid FOUR digit year between 1981 and 2027 for the 'current posting year'";
    const QString prompt =
        "The version 5 edition stores the 'Current Posting Year' to properly track the Interest Paid - Year to Date "
        "and Late Fees Paid - Year to Date amounts. Any Transactions with an Effective Date other than the current "
        "posting year will not update the respective year to date fields in the master Account records.\n\nThe most "
        "recent 'Last Interest Accrual Date' recorded in the file being converted is 12/31/2000 and all accounts "
        "have Interest Paid - Year to Date amounts of $0.00, which suggests that year may have been 'closed "
        "out.'\n\nPlease verify (or correct) the year shown below to be used as the 'CURRENT POSTING YEAR' for the "
        "version 5 file. (Note: If you've ALREADY closed out the year 2000 - using the v4 'End of Period | End of "
        "year' menu option - the v5 current posting year should be 2001.)\n\nClick OK when ready to continue "
        "(Cancel will accept the original date that was shown)";
    ModalScript script;
    script.InputBox("Confirmation needed...", prompt, "1980")
        .MsgBox("Try again...", Exact(range), forms::vbOK)
        .InputBox("Confirmation needed...", prompt, "99")
        .MsgBox("Try again...", Exact("Please enter a FOUR digit year for the 'current posting year'"), forms::vbOK)
        .InputBox("Confirmation needed...", prompt, "2028")
        .MsgBox("Try again...", Exact(range), forms::vbOK)
        .InputBox("Confirmation needed...", prompt, "2027");
    Choose(old.path(), Data("new.mdb"));
    Start();
    script.Verify();
    EXPECT_EQ(w->PostYear, 2027);
    EXPECT_EQ(Rows(Data("new.mdb"), "SELECT CurrYear FROM STATS"), (QList<QVariantList>{{QDate(2027, 1, 1)}}));
}

} // namespace
} // namespace convert_test

namespace convert_test {
namespace {

// A value of an older file that the new layout cannot take is named in the
// refusal with its table and column: a date that is none, and a rate that is
// not a number (never told as an empty value).
TEST_F(ConversionTest, AValueThatDoesNotConvertIsNamedWithItsColumn)
{
    const struct
    {
        const char* name;
        std::function<void(V4File&)> plant;
        const char* record;
        const char* refusal;
    } cases[] = {
        {"a transaction date past the month's end", [](V4File& f) { f.Sql("UPDATE LNTRAN SET TranDate = '2026-02-30'"); },
         "Transaction record for account A1 - 2026-02-30",
         "the value '2026-02-30' of the field 'LNTRAN.TranDate' is not a date."},
        {"a note date that is a word", [](V4File& f) { f.Sql("UPDATE LNCUST SET NoteDate = 'soon'"); },
         "Customer record for account A1 - First Account",
         "the value 'soon' of the field 'LNCUST.NoteDate' is not a date."},
        {"a bill date of month 13", [](V4File& f) { f.BillOut("A1", "2026-13-45"); },
         "Bills Out record for account A1 - 2026-13-45",
         "the value '2026-13-45' of the field 'BILLSOUT.BillDate' is not a date."},
        {"a rate NaN", [](V4File& f) { f.Sql("UPDATE LNCUST SET CurrRate = 'NaN'"); },
         "Customer record for account A1 - First Account",
         "the value 'NaN' of the field 'LNCUST.CurrRate' is not a number."},
        {"a base rate NaN", [](V4File& f) { f.Sql("UPDATE FRIndex SET IndxRate = 'NaN'"); },
         "Floating Rate Index record for 7/1/2025",
         "the value 'NaN' of the field 'FRIndex.IndxRate' is not a number."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        V4File old = SmallFile();
        c.plant(old);
        ModalScript script;
        script.MsgBox("Data was not saved...",
                      Exact(QString("An error occurred while saving the %1:\nError #3421 - Data type conversion error: "
                                    "%2\n\nClick 'Yes' to try again or 'No' to exit the conversion procedure.")
                                .arg(c.record, c.refusal)),
                      forms::vbNo);
        const QStringList log = RunStopped(old, script);
        ASSERT_FALSE(log.isEmpty());
        EXPECT_EQ(log.last(), "... Conversion process aborted!");
        QFile::remove(old.path());
    }
}

} // namespace
} // namespace convert_test

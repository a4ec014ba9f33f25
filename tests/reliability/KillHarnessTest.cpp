// A book driven through a day's work by a child process that is killed
// (SIGKILL) at the k-th row or file operation it writes, k drawn from a seeded
// generator within a step the rounds take in turn: a backup, a posting, an
// edit that recalculates the later links, a deletion that recalculates them,
// an end-of-month run, a year end with its bills, an end-of-day run, a bill
// run, a late-fee run and a rate-change run with their notices, a compaction
// and a restore of the backup. Wherever it dies, the file passes the
// integrity check, every account keeps its chain rules, the step it died in
// is wholly there or wholly absent (for each account and for the rows of no
// account, stamps and posting year included, where the step commits accounts
// in groups; for the whole book where it replaces the file), a run cut short
// is finished by running it again, the bills print file and the notices are
// whole or absent, the bills print file holds the bills of the run the book
// counts as the last one, and the book opens in the main window. Older rows
// among the accounts hold their numbers in lower case or padded with blanks.
//
// The number of random kills is CORVANE_KILLS (a few by default, so the suite
// stays short; `make test-kills` runs hundreds), the seed CORVANE_KILL_SEED.
// Beside them each file a run lays out is killed just before it takes its
// name (after the run's last group is saved) and just after.
#include "corvane/transactions/trantab/TranFixture.h"

#include "FaultSupport.h"
#include "controls/button/styledButton.h"
#include "corvane/app/AppState.h"
#include "corvane/billing/BillsPrintFile.h"
#include "corvane/billing/BillRuns.h"
#include "corvane/billing/PrntBills.h"
#include "corvane/dialogs/DataFileMaint.h"
#include "corvane/preview/PrntPrevu.h"
#include "corvane/reports/ReportRun.h"
#include "corvane/transactions/YrEndEOP.h"
#include "corvane/transactions/frmFltRate.h"
#include "platform/print/Printers.h"
#include "platform/zip/Zip.h"
#include "utilities/convert/Convert.h"
#include "utilities/vaultry/frmBakup.h"

#include "V4File.h"

#include "support/KillSwitch.h"

#include <gtest/gtest-spi.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QListWidget>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <optional>
#include <sqlite3.h>

using namespace tran_test;
using namespace reliability;

namespace {

// The archive at `archive` tests whole and holds the one book `book`.
void ExpectWholeArchiveOf(const QString& archive, const QString& book)
{
    zipfile::Options o;
    o.archive = archive;
    o.mode = zipfile::Mode::Test;
    QStringList names;
    zipfile::Callbacks cb;
    cb.listed = [&](const zipfile::Entry& e) { names << e.name; };
    EXPECT_EQ(zipfile::Run(o, cb), zipfile::Ok);
    EXPECT_EQ(names, QStringList{zipfile::EntryNameFor(book)});
}

const char* const kBookVariable = "CORVANE_KILL_BOOK";
const char* const kKillVariable = "CORVANE_KILL_AT";
const char* const kStepsVariable = "CORVANE_KILL_STEPS"; // a folder for the file after each step
const char* const kOnlyVariable = "CORVANE_KILL_ONLY";   // one step alone: a run cut short, run again
const char* const kUtilityVariable = "CORVANE_KILL_UTILITY"; // "backup" or "conversion", alone
const char* const kTargetVariable = "CORVANE_KILL_TARGET";   // the archive or the new book
const QStringList kAccounts = {"K1", "K2", "K3"};

int EnvInt(const char* name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok ? v : fallback;
}

// What a step writes as one whole: each account's part in one transaction
// (postings and the runs over accounts), or the whole file at once (a
// compaction or a restore replaces it; a backup leaves it as it was), or the
// whole run, in several passes over the accounts (the year end: its bills,
// accruals and clearing), so that only the book as a whole is before or after
// it or finished by running it again.
enum class Unit { Account, Book, Run };

struct StepInfo
{
    const char* name;
    Unit unit;
};
const StepInfo kSteps[] = {
    {"backup", Unit::Book},          {"posting", Unit::Account},     {"recalculation", Unit::Account},
    {"deletion", Unit::Account},     {"end of month", Unit::Account}, {"year end", Unit::Run},
    {"end of day", Unit::Account},   {"bill run", Unit::Account},     {"late fees", Unit::Account},
    {"rate change", Unit::Account},  {"compaction", Unit::Book},      {"restore", Unit::Book},
};
constexpr int kStepCount = int(std::size(kSteps));

int StepNamed(const char* name)
{
    for (int s = 0; s < kStepCount; ++s) {
        if (QLatin1String(kSteps[s].name) == QLatin1String(name))
            return s;
    }
    return -1;
}

// Whether a row holds account `acct` in a cell, as the program compares
// account numbers: trimmed and without regard to case.
bool HoldsAccount(const QString& row, const QString& acct)
{
    const QStringList cells = row.split(u'|');
    return std::any_of(cells.begin(), cells.end(),
                       [&](const QString& c) { return c.trimmed().compare(acct, Qt::CaseInsensitive) == 0; });
}

// The bills of the last bill run: a table the run empties at its start and
// fills account by account.
const QString kLastRunTable = QStringLiteral("BILLPRTD");

// One account's rows in every table but the last run's bills as text: rows
// holding its number in a cell (the account, its links, billing row, bills,
// their history).
QString AccountState(const BookDump& book, const QString& acct)
{
    QStringList out;
    for (const auto& [table, rows] : book) {
        if (table == kLastRunTable)
            continue;
        for (const QString& row : rows) {
            if (HoldsAccount(row, acct))
                out << table + ": " + row;
        }
    }
    return out.join(u'\n');
}

// The bills of the last bill run as text, in the order the run made them.
QString LastRunState(const BookDump& book)
{
    const auto rows = book.find(kLastRunTable);
    return rows == book.end() ? QString() : rows->second.join(u'\n');
}

// Whether the bills of the last run (`state`) are those of a bill run under
// way from `before` to `after`: those of the accounts the run has saved
// (`saved`), in the order it makes them, and none of the others.
bool LastRunUnderWay(const QString& state, const QString& after, const QStringList& saved)
{
    QStringList expected;
    for (const QString& row : after.split(u'\n', Qt::SkipEmptyParts)) {
        if (std::any_of(saved.begin(), saved.end(), [&](const QString& a) { return HoldsAccount(row, a); }))
            expected << row;
    }
    return state == expected.join(u'\n');
}

// The rows that belong to no account (the base-rate index, the book's
// statistics with their stamps and posting year) as text.
QString RestState(const BookDump& book)
{
    QStringList out;
    for (const auto& [table, rows] : book) {
        for (const QString& row : rows) {
            if (table != kLastRunTable &&
            std::none_of(kAccounts.begin(), kAccounts.end(), [&](const QString& a) { return HoldsAccount(row, a); }))
                out << table + ": " + row;
        }
    }
    return out.join(u'\n');
}

// Whether the rows of no account (`rest`) are those of a bill run under way
// from `before` to `after`: as before it, but for the date of the last bill
// run (STATS BillPrtd), empty from the run's first bill until its print file
// has its name, and the tables' dates (CustTabl, TranTabl, BillTabl, BoutTabl),
// which each bill's step dates as it writes them, so that each is as before
// or as after.
bool BillRunUnderWay(const QString& rest, const QString& before, const QString& after)
{
    const QStringList lines = rest.split(u'\n'), was = before.split(u'\n'), will = after.split(u'\n');
    if (lines.size() != was.size() || lines.size() != will.size())
        return false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(u"STATS: ")) {
            if (lines[i] != was[i])
                return false;
            continue;
        }
        const QStringList cells = lines[i].mid(7).split(u'|'), from = was[i].mid(7).split(u'|'),
                          to = will[i].mid(7).split(u'|');
        if (cells.size() != from.size() || cells.size() != to.size())
            return false;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const bool dated = c <= 3 && (cells[c] == from[c] || cells[c] == to[c]);
            const bool ok = c == 4 ? cells[c] == QLatin1String("<null>") : dated || cells[c] == from[c];
            if (!ok)
                return false;
        }
    }
    return true;
}

// The bills print file and the notices are whole wherever the kill came (or
// not there at all): the count line gives the slots they hold.
void ExpectPrintFilesWhole(const QString& book)
{
    for (const QString& dir : {CrvnBas::App.DataDir, QFileInfo(book).absolutePath()}) {
        for (const QString& name : {billing::NewBillsFileName(book), billing::kRateChangeFile, billing::kLateFeeFile}) {
            const QString path = billing::BillsFilePath(name, dir, dir);
            const std::optional<billing::BillsPrintContent> content = billing::ReadBillsPrintFile(path);
            if (!content)
                continue;
            const auto starts = std::count_if(content->lines.begin(), content->lines.end(),
                                             [](const billing::PrintLine& l) { return l[0] == billing::kNewBill; });
            EXPECT_EQ(content->count, int(starts)) << path.toStdString() << " is cut short";
        }
    }
}

// The lines of the bills print file of `book`; none when it has none.
QStringList PrintedLines(const QString& book)
{
    for (const QString& dir : {CrvnBas::App.DataDir, QFileInfo(book).absolutePath()}) {
        const QString path = billing::BillsFilePath(billing::NewBillsFileName(book), dir, dir);
        if (const std::optional<billing::BillsPrintContent> content = billing::ReadBillsPrintFile(path)) {
            QStringList lines;
            for (const billing::PrintLine& l : content->lines)
                lines << QStringList(l.begin(), l.end()).join(u'|');
            return lines;
        }
    }
    return {};
}

// The whole book as text.
QString BookState(const BookDump& book)
{
    QStringList out;
    for (const auto& [table, rows] : book) {
        for (const QString& row : rows)
            out << table + ": " + row;
    }
    return out.join(u'\n');
}

QString ArchiveFor(const QString& book)
{
    const QFileInfo fi(book);
    return fi.absoluteDir().filePath(fi.completeBaseName() + ".zip");
}

// The windows the day's work opens, each answered as a user does; every
// message as FaultAnswerer answers it.
class ChildAnswers : public FaultAnswerer
{
public:
    using FaultAnswerer::FaultAnswerer;

    // The bills window opened by the year end keeps its closing date.
    bool yearEnd = false;

    forms::ModalAnswer Answer(forms::ModalRequest& r) override
    {
        // The notices shown are not printed again.
        if (r.kind == forms::ModalKind::MessageBox && r.text.contains(u"generated but NOT output to the printer"))
            return {forms::vbNo, QString()};
        if (r.kind != forms::ModalKind::Dialog || !r.dialog)
            return FaultAnswerer::Answer(r);
        QDialog& d = *r.dialog;
        d.setResult(QDialog::Rejected);
        d.show();
        QCoreApplication::processEvents();
        const QString name = QString::fromLatin1(d.metaObject()->className());
        if (auto* bills = qobject_cast<PrntBills*>(&d)) {
            auto& w = *bills;
            if (!yearEnd)
                w.txtCloseDt->setText("01/06/2025");
            w.chkLtFees->setChecked(false);
            w.chkDupBill->setChecked(false);
            w.chkPrtMask->setChecked(false);
            w.chkPrtRept->setChecked(false);
            w.cmdPrint->Click();
        } else if (auto* rates = qobject_cast<frmFltRate*>(&d)) {
            auto& w = *rates;
            TypeInto(w.txtFltRate[0], "7.25");
            TypeInto(w.txtFltRate[1], "01/07/2025");
            w.cmdFltRate[0]->Click();
        } else if (auto* closeout = qobject_cast<YrEndEOP*>(&d)) {
            // The year on file closed with its bills, the other choices as offered.
            closeout->chkAddlProc(0)->setChecked(true);
            closeout->cmdYrEnd[0]->Click();
        } else if (auto* preview = qobject_cast<PrntPrevu*>(&d)) {
            preview->cmdAction[3]->Click();
        } else {
            ADD_FAILURE() << "unexpected window: " << name.toStdString();
        }
        QCoreApplication::processEvents();
        if (d.isVisible()) {
            ADD_FAILURE() << name.toStdString() << " was still open";
            d.reject();
        }
        return {d.result(), QString()};
    }
};

class KillHarnessTest : public TranTest
{
protected:
    void MakeKillBook(const QString& name)
    {
        std::vector<Row> rows;
        for (int i = 0; i < kAccounts.size(); ++i) {
            // K1 and K3 follow the base rate of 7.5 %, 1 % below and above it.
            const bool floating = i != 1;
            const double rate = floating ? 6.5 + i : 7.5;
            rows.push_back(Row{{"AcctNum", kAccounts[i]},
                               {"AcctName", "KILL " + kAccounts[i]},
                               {"OrigAmt", 30000.0 + i * 5000},
                               {"CurrBal", 30000.0 + i * 5000},
                               {"OrigRate", rate},
                               {"CurrRate", rate},
                               {"RateIndx", floating ? i - 1.0 : 0.0},
                               {"IntBasis", i},
                               {"NoteDate", "2024-01-31"},
                               {"LastUpdt", "2024-01-31"},
                               {"UnpdInt", 0.0},
                               {"IntPdLf", 0.0},
                               {"IntPdYTD", 0.0},
                               {"Floating", floating ? 1 : 0},
                               {"ActiveAC", 1},
                               {"EscrowAC", 1},
                               {"EscroBal", 0.0}});
        }
        MakeBook(rows, name);
        for (const QString& acct : kAccounts)
            WriteChain(acct, {{QDate(2024, 2, 29), 150, 400, "ONE"},
                              {QDate(2024, 3, 31), 160, 400, "TWO"},
                              {QDate(2024, 4, 30), 155, 400, "THREE"}});
        dao::Database db = dao::Database::Open(db_path_);
        db.Execute("UPDATE STATS SET CurrYear = ?", {QDate(2024, 1, 1)});
        db.Execute("INSERT INTO FRIndex (EffDate, IndxRate) VALUES ('2024-01-15', 7.5)");
        // Monthly bills due on the 6th, today, with late fees: the bill run
        // accrues from the end of day's link to the due date.
        for (const QString& acct : kAccounts)
            db.Execute("INSERT INTO BILLING (AcctNum, AcctName, BillName, Addr1, Addr2, CityStZip, BillFreq, DueDate, "
                       "NextDue, SchdBal, PerPymt, InclInt, IntOnly, IntDue, PrinDue, OtherDue, LtFeeDue, EscroDue, "
                       "ChgLtFees) VALUES (?, ?, ?, '1 Main St', '', 'Town, ST 00001', 2, 6, '2025-01-06', 25000, "
                       "600, 1, 0, 0, 0, 0, 0, 0, 1)",
                       {acct, "KILL " + acct, "MAIL " + acct});
        // K3's bill of December is still to be made: the year end makes it.
        db.Execute("UPDATE BILLING SET NextDue = '2024-12-06' WHERE AcctNum = 'K3'");
        db.Close();
        // Rows of older books: an account number stored in lower case, links
        // and a billing row holding theirs padded with blanks.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(db_path_).constData(), &raw), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(raw,
                               "UPDATE LNCUST SET AcctNum = 'k2' WHERE AcctNum = 'K2';"
                               "UPDATE LNTRAN SET AcctNum = 'K3    ' WHERE AcctNum = 'K3';"
                               "UPDATE BILLING SET AcctNum = 'K1   ' WHERE AcctNum = 'K1'",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(raw);
        sqlite3_close(raw);
    }

    // The child's answers to the day's work.
    static std::vector<FaultAnswerer::Known> DayAnswers(const QString& book)
    {
        return {{forms::ModalKind::MessageBox, "Please note...", forms::vbYes, {}},
                {forms::ModalKind::MessageBox, "Please confirm action...", forms::vbOK, {}},
                {forms::ModalKind::InputBox, "End of Month Update", 1, "12/31/2024"},
                {forms::ModalKind::MessageBox, "Calculate Late Fees", forms::vbYes, {}},
                {forms::ModalKind::MessageBox, "Print Notices?", forms::vbYes, {}},
                {forms::ModalKind::OpenFile, "Select Additional Files To Backup", 1, book},
                {forms::ModalKind::MessageBox, "File Already Exists!", forms::vbYes, {}}};
    }
    // The preferences the day's work runs with.
    static void DayPrefs()
    {
        Prefs.FloatRateOn = true;
        Prefs.BaseRate = 7.5;
        Prefs.LateFeesOn = false;
        Prefs.LateFeePct = false;
        Prefs.LateFeeAmt = 25;
        Prefs.PastDueDays = 1;
        Prefs.KeepBillHist = true;
        Prefs.AutoPastDue = true;
    }
    // The clock of step `n` of the day's work: after the links the fixture
    // wrote (posted 1/2/2025), a minute on for each step so that the links
    // stay in posting order; the late fees fall due the day after the bills,
    // that day's work from there on.
    static QDateTime StepClock(int n)
    {
        const QDateTime today(QDate(2025, 1, 6), QTime(12, 0));
        return today.addDays(n >= StepNamed("late fees") ? 1 : 0).addSecs(60 * n);
    }

    void GoTo(int index)
    {
        W().dcTran->UserMove(dao::actionMoveFirst);
        for (int i = 0; i < index; ++i)
            W().dcTran->UserMove(dao::actionMoveNext);
        ASSERT_EQ(W().dcTran->GetRecordset().AbsolutePosition(), index);
    }

    // The steps of the child, each leaving the window in view mode.
    void AddPosting(const QString& acct)
    {
        SelectAccount(acct);
        ShowTab(accounts::TabTranDetail);
        W().Modes().cmdNewCan_Click(accounts::TabTranDetail);
        ASSERT_EQ(Mode(), RecModeAdd);
        TypeInto(W().TranTabs().txtTran(T::TranDate), "05/31/2024");
        Press(Qt::Key_Tab);
        TypeInto(W().TranTabs().txtTran(T::IntPymt), "170.00");
        Press(Qt::Key_Tab);
        TypeInto(W().TranTabs().txtTran(T::PrinPymt), "650.00");
        Press(Qt::Key_Tab);
        TypeInto(W().TranTabs().txtTran(T::TranDescr), "PAYMENT");
        Press(Qt::Key_Tab);
        W().TranTabs().chkNoBillPymt->setChecked(true);
        testing_support::Click(W().cmdEditSave[accounts::TabTranDetail]);
        ASSERT_EQ(Mode(), RecModeView);
    }
    void EditWithRecalculation(const QString& acct)
    {
        SelectAccount(acct);
        ShowTab(accounts::TabTranDetail);
        GoTo(0);
        W().Modes().cmdEditSave_Click(accounts::TabTranDetail);
        ASSERT_EQ(Mode(), RecModeEdit);
        TypeInto(W().TranTabs().txtTran(T::PrinPymt), "2500.00");
        Press(Qt::Key_Tab);
        testing_support::Click(W().cmdEditSave[accounts::TabTranDetail]);
        ASSERT_EQ(Mode(), RecModeView);
    }
    void DeleteFirst(const QString& acct)
    {
        SelectAccount(acct);
        ShowTab(accounts::TabTranDetail);
        GoTo(0);
        W().Modes().cmdEditSave_Click(accounts::TabTranDetail);
        ASSERT_EQ(Mode(), RecModeEdit);
        W().TranTabs().cmdDelTran_Click();
        ASSERT_EQ(Mode(), RecModeView);
    }

    // The backup utility as a user runs it with the book closed: the book
    // added by hand (no settings file beside it), the archive named, Go.
    static void Backup(const QString& book, const QString& archive)
    {
        frmBakup w(VaultrySetup{QFileInfo(book).absolutePath(), QString(), "/"});
        w.Form_Load();
        w.cmdBrowse_Click(1);
        ASSERT_EQ(w.txtNbrOfFiles[0]->text(), "1");
        w.txtBkupPath->setText(archive);
        w.cmdBkup[0]->Click();
        w.close();
    }
    // Its restore tab: the archive named, listed, Go, the book replaced.
    static void Restore(const QString& archive)
    {
        frmBakup w(VaultrySetup{QFileInfo(archive).absolutePath(), QString(), "/"});
        w.Form_Load();
        w.tabBakup->setCurrentIndex(1);
        w.ZipFName->setText(archive);
        ASSERT_TRUE(w.cmdRstor[0]->isEnabled());
        w.cmdRstor[0]->Click();
        EXPECT_EQ(w.RestoredCount, 1);
        w.close();
    }

    // The backup utility's backup of `book` into `archive`, or the conversion
    // program's conversion of the version 4 file `book` into `archive`, as a
    // user runs them: a program folder of their own beside the files.
    static void RunUtility(const QString& what, const QString& book, const QString& archive)
    {
        if (what == QLatin1String("backup")) {
            Backup(book, archive);
            return;
        }
        const QString app = QFileInfo(archive).absolutePath() + "/app";
        QDir().mkpath(app);
        if (!QFileInfo::exists(app + "/Blank5.cvn")) {
            ASSERT_TRUE(QFile::copy(testing_support::BuildAppDir() + "/Blank5.cvn", app + "/Blank5.cvn"));
        }
        convert::Convert w(app);
        w.show();
        w.txtFilePath(0)->setText(book);
        w.txtFilePath(1)->setText(archive);
        w.cmdStart->Click();
        EXPECT_EQ(w.LastOutcome(), convert::Convert::Outcome::Complete);
    }
    // The answers of both: the missing settings file noted, the book added,
    // an archive or a new book there already replaced.
    static std::vector<FaultAnswerer::Known> UtilityAnswers(const QString& book)
    {
        return {{forms::ModalKind::MessageBox, "Please note...", forms::vbOK, {}},
                {forms::ModalKind::OpenFile, "Select Additional Files To Backup", 1, book},
                {forms::ModalKind::MessageBox, "Replace file?", forms::vbYes, {}},
                {forms::ModalKind::MessageBox, "File Already Exists", forms::vbYes, {}}};
    }
    // What backups or conversions cut short left beside `target`: hidden
    // entries named after it, and the copy folders of the backup's earlier shape.
    static QStringList LeftBeside(const QString& target)
    {
        const QFileInfo fi(target);
        QStringList left;
        for (const QString& name :
             fi.absoluteDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (name.startsWith("." + fi.fileName() + ".") || name.startsWith(".vaultry-"))
                left << name;
        }
        return left;
    }

    // Runs the child on `book`, killed at its `killAt`-th write (never at 0).
    // With `only`, the child runs that step alone (on a book the earlier
    // steps have been through).
    QByteArray RunChild(const QString& book, long killAt, const QString& stepsDir, bool& killed, int only = -1)
    {
        std::map<QString, QString> vars{{kBookVariable, book}, {kKillVariable, QString::number(killAt)}};
        if (!stepsDir.isEmpty())
            vars[kStepsVariable] = stepsDir;
        if (only >= 0)
            vars[kOnlyVariable] = QString::number(only);
        return kill_test::RunChild("KillHarnessTest.Child", vars, killAt, killed);
    }
};

// A backup or a conversion alone in the child, killed at its `killAt`-th
// file operation; it prints how many it made.
TEST_F(KillHarnessTest, UtilityChild)
{
    const QString what = qEnvironmentVariable(kUtilityVariable);
    if (what.isEmpty())
        GTEST_SKIP() << "runs only as the child of ABackupOrAConversionCutShortLeavesNothingTheNextOneKeeps";
    const QString book = qEnvironmentVariable(kBookVariable);
    FaultAnswerer answers(UtilityAnswers(book));
    kill_test::KillAt() = qEnvironmentVariable(kKillVariable).toLong();
    kill_test::WatchFiles(true);
    RunUtility(what, book, qEnvironmentVariable(kTargetVariable));
    kill_test::WatchFiles(false);
    std::printf("@@writes=%ld@@\n", kill_test::Writes());
    std::fflush(stdout);
    EXPECT_TRUE(answers.messages.filter("Operation successful!").size() == (what == "backup" ? 1 : 0))
        << answers.All().toStdString();
}

// A backup and a conversion killed four times as they work, at writes spread
// over their work: each kill leaves the archive or the new book whole or
// absent and at most its working copies beside it (kept out of sight,
// readable by the user alone), and the next backup to that archive, the next
// conversion to that name, removes them and makes its own whole.
TEST_F(KillHarnessTest, ABackupOrAConversionCutShortLeavesNothingTheNextOneKeeps)
{
    const int kills = EnvInt("CORVANE_UTILITY_KILLS", 4);
    for (const QString& what : {QString("backup"), QString("conversion")}) {
        SCOPED_TRACE(what.toStdString());
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QString book, target;
        if (what == "backup") {
            MakeKillBook("B0.mdb");
            book = folder.filePath("B0.mdb");
            ASSERT_TRUE(QFile::copy(db_path_, book));
            target = folder.filePath("B0.zip");
        } else {
            convert_test::V4File old(folder.filePath("old.mdb"));
            old.OneOfEachRow();
            book = old.path();
            target = folder.filePath("new.mdb");
        }
        const auto run = [&](long at, bool& killed) {
            return kill_test::RunChild("KillHarnessTest.UtilityChild",
                                       {{kUtilityVariable, what},
                                        {kBookVariable, book},
                                        {kTargetVariable, target},
                                        {kKillVariable, QString::number(at)}},
                                       at, killed);
        };
        bool killed = false;
        const long writes = kill_test::Printed(run(0, killed), "writes");
        ASSERT_FALSE(killed);
        ASSERT_GT(writes, 4);
        ASSERT_EQ(LeftBeside(target), QStringList());
        QFile::remove(target);
        int leftSomething = 0;
        for (int k = 1; k <= kills; ++k) {
            const long at = writes * k / (kills + 1);
            SCOPED_TRACE(at);
            run(at, killed);
            EXPECT_TRUE(killed);
            const QStringList left = LeftBeside(target);
            if (!left.isEmpty())
                ++leftSomething;
            // The copies of the books a backup took are the user's alone.
            for (const QString& name : left) {
                if (what == "backup") {
                    EXPECT_EQ(QFile::permissions(folder.filePath(name)) &
                                  (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther),
                              QFile::Permissions())
                        << name.toStdString();
                }
            }
        }
        EXPECT_GT(leftSomething, 0) << "no kill left anything behind: the kills missed the work";
        // The next one, left alone, removes what they left and makes its own.
        {
            FaultAnswerer answers(UtilityAnswers(book));
            RunUtility(what, book, target);
        }
        EXPECT_EQ(LeftBeside(target), QStringList());
        if (what == "backup") {
            ExpectWholeArchiveOf(target, book);
        } else {
            dao::Database db = dao::Database::Open(target);
            EXPECT_TRUE(db.CheckIntegrity().isEmpty());
            EXPECT_EQ(db.OpenRecordset("SELECT AcctNum FROM LNCUST").Value(0).toString(), "A1");
        }
    }
}

TEST_F(KillHarnessTest, Child)
{
    const QString book = qEnvironmentVariable(kBookVariable);
    if (book.isEmpty())
        GTEST_SKIP() << "runs only as the child of KilledAnywhereLeavesEveryStepWhole";
    const QString stepsDir = qEnvironmentVariable(kStepsVariable);
    const QString archive = ArchiveFor(book);
    // Every run makes the same writes, so a kill lands in the step chosen;
    // one account to a group, so that kills land between the groups of a run.
    const GroupsByCount sameWrites(1);
    clock_.emplace(StepClock(0));
    const reports::PreviewEntry saved = reports::Preview();
    reports::Preview() = [](const preview::ReportRequest&) { return preview::ReportResult{true, {}}; };
    print::FakePrinterSystem printers{{{"Office", "Laser", "usb", {1, 5}, true, true, true}}, "Office"};
    print::SystemOverride useFake{printers};
    db_path_ = book;
    ChildAnswers answers(DayAnswers(book));

    struct Step
    {
        std::function<void()> prepare; // before the step, not counted: opening the book in the main window
        std::function<void()> run;
    };
    const Step steps[kStepCount] = {
        {{}, [&] { Backup(book, archive); }},
        {[&] {
             Open(book);
             Activate();
             // The book's check ends (and is remembered) before any step,
             // so that its own few writes never fall inside one.
             ASSERT_TRUE(W().AwaitBookCheck());
             DayPrefs();
             kill_test::Arm(W().Db(), kill_test::KillAt());
         },
         [&] { AddPosting("K1"); }},
        {{}, [&] { EditWithRecalculation("k2"); }}, // listed as stored
        {{}, [&] { DeleteFirst("K3"); }},
        {{}, [&] { W().mnuEOPMonth->trigger(); }},
        {{},
         [&] {
             answers.yearEnd = true;
             W().mnuEOPYear->trigger();
             answers.yearEnd = false;
         }},
        {{}, [&] { W().mnuEOPDay->trigger(); }},
        {{}, [&] { W().mnuReptBillsNew->trigger(); }},
        {{},
         [&] {
             Prefs.LateFeesOn = true;
             W().BillRuns().mnuEditLateFees_Click();
         }},
        {{}, [&] { W().mnuUtilRtIndx->trigger(); }},
        // Halvek's compaction (its Module1::PackDatabase is this shared
        // routine; its window cannot be linked beside the main program's
        // namesake), which needs the book to itself: the main window closes first.
        {{},
         [&] {
             Stop();
             EXPECT_TRUE(DataFileMaint::PackDatabase(book));
         }},
        {{}, [&] { Restore(archive); }},
    };
    kill_test::KillAt() = qEnvironmentVariable(kKillVariable).toLong();
    kill_test::WatchFiles(true);
    const int only = EnvInt(kOnlyVariable, -1);
    for (int n = 0; n < kStepCount; ++n) {
        const char* name = kSteps[n].name;
        clock_.reset();
        clock_.emplace(StepClock(n));
        if (only >= 0 && n != only) {
            // The book is opened in the main window all the same.
            if (n == 1 && only > 1) {
                kill_test::Paused() = true;
                steps[n].prepare();
                kill_test::Paused() = false;
            }
            continue;
        }
        if (steps[n].prepare) {
            kill_test::Paused() = true;
            steps[n].prepare();
            kill_test::Paused() = false;
        }
        steps[n].run();
        kill_test::Paused() = true;
        if (!w_.isNull()) {
            EXPECT_EQ(W().Db().TransactionDepth(), 0) << name;
        }
        std::printf("@@step%d=%ld@@\n", n, kill_test::Writes());
        std::fflush(stdout);
        if (!stepsDir.isEmpty()) {
            const BookDump dump = DumpBook(book);
            std::map<QString, QString> states{
                {"book", BookState(dump)},
                {"rest", RestState(dump)},
                {"lastRun", LastRunState(dump)},
                {"printed", PrintedLines(book).join(u'\n')}};
            for (const QString& acct : kAccounts)
                states[acct] = AccountState(dump, acct);
            // A copy of the book after the step, for the parent's chain check.
            // Opened for writing, as the dump: a reader would leave side files
            // behind that the next step then removes, in this run alone.
            sqlite3* db = nullptr;
            EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(book).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
                      SQLITE_OK);
            const QByteArray copy = QFile::encodeName(QDir(stepsDir).filePath(QString("step%1.mdb").arg(n)));
            EXPECT_EQ(sqlite3_exec(db, ("VACUUM INTO '" + copy + "'").constData(), nullptr, nullptr, nullptr),
                      SQLITE_OK)
                << sqlite3_errmsg(db);
            sqlite3_close(db);
            for (const auto& [part, state] : states) {
                QFile f(QDir(stepsDir).filePath(QString("step%1-%2.txt").arg(n).arg(part)));
                EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << name;
                f.write(state.toUtf8());
            }
        }
        kill_test::Paused() = false;
    }
    kill_test::WatchFiles(false);
    // Where each file laid out by a run took its name.
    int named = 0;
    for (const kill_test::Rename& r : kill_test::Renames()) {
        if (QFileInfo(r.to).fileName().startsWith(u'~'))
            std::printf("@@named%d=%ld@@\n", named++, r.at);
    }
    std::printf("@@writes=%ld@@\n", kill_test::Writes());
    std::fflush(stdout);
    EXPECT_FALSE(answers.ToldFailure()) << answers.All().toStdString();
    reports::Preview() = saved;
}

TEST_F(KillHarnessTest, KilledAnywhereLeavesEveryStepWhole)
{
    const int kills = EnvInt("CORVANE_KILLS", 6);
    const quint32 seed = quint32(EnvInt("CORVANE_KILL_SEED", 20241105));

    // The run left alone: how many writes each step makes, and the book, each
    // account and the bills print file before the first step and after every
    // step.
    MakeKillBook("whole.mdb");
    const QString whole = db_path_;
    const QString stepsDir = QFileInfo(whole).absolutePath() + "/steps";
    ASSERT_TRUE(QDir().mkpath(stepsDir));
    const QStringList parts = QStringList(kAccounts) << "rest" << "lastRun" << "book" << "printed";
    std::map<QString, std::vector<QString>> by_step; // [part][s]: before step s, after step s - 1
    {
        const BookDump dump = DumpBook(whole);
        by_step["book"].push_back(BookState(dump));
        by_step["rest"].push_back(RestState(dump));
        by_step["lastRun"].push_back(LastRunState(dump));
        by_step["printed"].push_back(PrintedLines(whole).join(u'\n'));
        for (const QString& acct : kAccounts)
            by_step[acct].push_back(AccountState(dump, acct));
    }
    bool killed = false;
    const QByteArray out = RunChild(whole, 0, stepsDir, killed);
    ASSERT_FALSE(killed);
    std::vector<long> ends; // the writes made by the end of each step
    for (int s = 0; s < kStepCount; ++s) {
        ends.push_back(kill_test::Printed(out, QString("step%1").arg(s).toLatin1().constData()));
        ASSERT_GT(ends[s], s == 0 ? 0 : ends[s - 1]) << kSteps[s].name << " wrote nothing\n" << out.toStdString();
        for (const QString& part : parts) {
            QFile f(stepsDir + QString("/step%1-%2.txt").arg(s).arg(part));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
            by_step[part].push_back(QString::fromUtf8(f.readAll()));
        }
    }
    // Where the files the runs lay out took their names.
    std::vector<long> named;
    for (long at; (at = kill_test::Printed(out, QString("named%1").arg(named.size()).toLatin1().constData())) > 0;)
        named.push_back(at);
    // Undisturbed, every step leaves each account's chain whole.
    for (int s = 0; s < kStepCount; ++s) {
        SCOPED_TRACE(testing::Message() << "after the " << kSteps[s].name);
        db_path_ = stepsDir + QString("/step%1.mdb").arg(s);
        for (const QString& acct : kAccounts)
            ExpectChainHolds(acct);
    }
    ASSERT_FALSE(PrintedLines(whole).isEmpty()) << "the bill run printed nothing";
    const int yearEnd = StepNamed("year end"), billRun = StepNamed("bill run");
    EXPECT_NE(by_step["printed"][yearEnd + 1], by_step["printed"][yearEnd]) << "the year end printed no bill";
    EXPECT_NE(by_step["printed"][billRun + 1], by_step["printed"][billRun]);
    // Every step but the backup and the compaction changes what the book holds.
    for (int s = 0; s < kStepCount; ++s) {
        const bool changed = by_step["book"][s + 1] != by_step["book"][s];
        EXPECT_EQ(changed, s != StepNamed("backup") && s != StepNamed("compaction")) << kSteps[s].name;
    }
    // The bills file, the late-fee and the rate-change notices, each named
    // by its run (the year end's bills among them).
    EXPECT_EQ(named.size(), 4u) << out.toStdString();

    // One round: a fresh book, the child killed at write `at` (in step `s`),
    // then the checks; false when any failed.
    auto round = [&](int s, long at, const std::string& label) {
        SCOPED_TRACE(testing::Message() << label << " in the " << kSteps[s].name << " at write " << at << " of "
                                        << ends.back());
        // This round's failures, gathered to count it and then reported.
        testing::TestPartResultArray failures;
        std::optional<testing::ScopedFakeTestPartResultReporter> gather(
            std::in_place, testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        Stop();
        MakeKillBook(QString("killed-%1.mdb").arg(QString::fromStdString(label).replace(u' ', u'-')));
        const QString book = db_path_;
        const QString archive = ArchiveFor(book);
        bool killed = false;
        const QByteArray died = RunChild(book, at, QString(), killed);
        EXPECT_TRUE(killed);
        // The files as the kill left them (the engine's log among them), for
        // a restore after the checks, which open the book and so fold the log in.
        const QString crashed = book + ".crashed";
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            QFile::remove(crashed + suffix);
            if (QFile::exists(book + suffix)) {
                EXPECT_TRUE(QFile::copy(book + suffix, crashed + suffix));
            }
        }
        // It died in the step chosen: the same work makes the same writes.
        if (s > 0) {
            EXPECT_EQ(kill_test::Printed(died, QString("step%1").arg(s - 1).toLatin1().constData()), ends[s - 1]);
        }
        EXPECT_EQ(kill_test::Printed(died, QString("step%1").arg(s).toLatin1().constData()), -1);
        {
            dao::Database db = dao::Database::Open(book);
            EXPECT_TRUE(db.CheckIntegrity().isEmpty());
        }
        const BookDump dump = DumpBook(book);
        for (const QString& acct : kAccounts)
            ExpectChainHolds(acct);
        // The step is wholly there or wholly absent: for each account and for
        // the rows of no account, or for the whole file where the step
        // replaces it.
        const QStringList checked = kSteps[s].unit == Unit::Book ? QStringList{"book"}
                                    : kSteps[s].unit == Unit::Run ? QStringList{}
                                                                  : QStringList(kAccounts) << "rest" << "lastRun";
        // The accounts wholly through the step.
        QStringList saved;
        for (const QString& acct : kAccounts) {
            if (AccountState(dump, acct) == by_step[acct][s + 1] && by_step[acct][s + 1] != by_step[acct][s])
                saved << acct;
        }
        for (const QString& part : checked) {
            const QString state = part == "book"      ? BookState(dump)
                                  : part == "rest"    ? RestState(dump)
                                  : part == "lastRun" ? LastRunState(dump)
                                                      : AccountState(dump, part);
            const QString& before = by_step[part][s];
            const QString& after = by_step[part][s + 1];
            const bool underWay = s == billRun && ((part == "rest" && BillRunUnderWay(state, before, after)) ||
                                                   (part == "lastRun" && LastRunUnderWay(state, after, saved)));
            EXPECT_TRUE(state == before || state == after || underWay)
                << part.toStdString() << " is half way through the " << kSteps[s].name << ":\n"
                << state.toStdString() << "\nbefore:\n" << before.toStdString() << "\nafter:\n" << after.toStdString();
        }
        ExpectPrintFilesWhole(book);
        // The run as a whole: the book is where the step began or where it
        // ended, with the bills print file of the run it counts as the last,
        // or the same work done again (a rate change entered again, a run
        // started again) takes it exactly where the step ends, its bills
        // print file with it.
        const QString state = BookState(dump);
        const QString printed = PrintedLines(book).join(u'\n');
        if (state == by_step["book"][s + 1]) {
            EXPECT_EQ(printed, by_step["printed"][s + 1]) << "the " << kSteps[s].name
                                                          << " counts as finished without its bills print file";
        } else if (state == by_step["book"][s]) {
            EXPECT_EQ(printed, by_step["printed"][s]) << "the bills print file of the last run is lost";
        } else {
            bool again = false;
            const QByteArray out = RunChild(book, 0, QString(), again, s);
            EXPECT_FALSE(again);
            EXPECT_EQ(BookState(DumpBook(book)), by_step["book"][s + 1])
                << "the " << kSteps[s].name << " run again does not finish what was cut short\n"
                << out.toStdString();
            EXPECT_EQ(PrintedLines(book).join(u'\n'), by_step["printed"][s + 1]) << "the bills print file misses bills";
        }
        // A backup killed half way leaves no archive or a whole one.
        if (QFile::exists(archive)) {
            ExpectWholeArchiveOf(archive, book);
        } else {
            EXPECT_EQ(s, 0) << "the archive the backup made is gone";
        }
        // The book opens in the main window with every account listed.
        Open(book);
        EXPECT_EQ(W().List().dbgListing->model()->rowCount(), kAccounts.size());
        EXPECT_TRUE(W().Db().CheckIntegrity().isEmpty());
        Stop();
        // The backup restored over the book as the kill left it, log and all,
        // gives back the book as it was backed up, whole.
        if (s > 0) {
            for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
                QFile::remove(book + suffix);
                if (QFile::exists(crashed + suffix)) {
                    EXPECT_TRUE(QFile::rename(crashed + suffix, book + suffix));
                }
            }
            {
                FaultAnswerer answers({{forms::ModalKind::MessageBox, "Please note...", forms::vbOK, {}},
                                       {forms::ModalKind::MessageBox, "File Already Exists!", forms::vbYes, {}}});
                Restore(archive);
            }
            {
                dao::Database db = dao::Database::Open(book);
                EXPECT_TRUE(db.CheckIntegrity().isEmpty()) << "the restored book is damaged";
            }
            EXPECT_EQ(BookState(DumpBook(book)), by_step["book"][0]) << "the restored book is not the backup";
        }
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(crashed + suffix);
        gather.reset();
        for (int i = 0; i < failures.size(); ++i) {
            const testing::TestPartResult& f = failures.GetTestPartResult(i);
            ADD_FAILURE_AT(f.file_name() ? f.file_name() : __FILE__, f.line_number()) << f.message();
        }
        QFile::remove(book);
        QFile::remove(archive);
        // The files the runs laid out, whole or in part, so that the next
        // round's runs meet none (a part left would cost them a write more).
        for (const QString& dir : {CrvnBas::App.DataDir, QFileInfo(book).absolutePath()}) {
            for (const QString& name : QDir(dir).entryList({"~*.tmp", "~*.tmp.part"}, QDir::Files | QDir::Hidden))
                QFile::remove(QDir(dir).filePath(name));
        }
        return failures.size() == 0;
    };
    // The step a write falls in.
    auto stepOf = [&](long at) {
        return int(std::lower_bound(ends.begin(), ends.end(), at) - ends.begin());
    };

    QRandomGenerator random(seed);
    const int first = int(random.bounded(quint32(kStepCount)));
    std::vector<int> tried(kStepCount, 0);
    int survived = 0;
    for (int r = 0; r < kills; ++r) {
        // The steps in turn, so that each takes its share of the kills.
        const int s = (first + r) % kStepCount;
        const long from = s == 0 ? 0 : ends[s - 1];
        const long at = from + 1 + long(random.bounded(quint32(ends[s] - from)));
        ++tried[s];
        if (round(s, at, "seed " + std::to_string(seed) + " kill " + std::to_string(r)))
            ++survived;
    }
    // Each file a run lays out: killed just before it takes its name (the
    // run's last group saved) and just after.
    int placed = 0, placedSurvived = 0;
    for (size_t n = 0; n < named.size(); ++n) {
        for (const long at : {named[n], named[n] + 1}) {
            ++placed;
            if (round(stepOf(at), at, "named " + std::to_string(n) + (at == named[n] ? " before" : " after")))
                ++placedSurvived;
        }
    }
    EXPECT_EQ(survived, kills);
    EXPECT_EQ(placedSurvived, placed);
    RecordProperty("KillsSurvived", survived);
    QStringList shares;
    for (int s = 0; s < kStepCount; ++s)
        shares << QString("%1 %2").arg(kSteps[s].name).arg(tried[s]);
    std::printf("kills survived: %d of %d (seed %u, %ld writes per run; kills by step: %s), %d of %d placed at "
                "the files' names\n",
                survived, kills, seed, ends.back(), shares.join(", ").toUtf8().constData(), placedSurvived, placed);
}

} // namespace

// Recalculating an account's later links in the main window: the first link
// of a chain of 101, 1,001 or 10,001 has its principal edited and is saved
// with "Yes" to the recalculation question, so the links after it (and the
// account) are re-accrued and rewritten in one database transaction. Beside
// it, the raw SQLite cost of the same reads and writes: the chain read in
// posting order, every row rewritten by rowid and the account row updated, in
// one transaction, durable as ours; and the same with only the columns a
// recalculation computes written back.

#include "bench/common/BenchBook.h"
#include "bench/common/Stopwatch.h"
#include "corvane/accounts/AccountTabs.h"
#include "corvane/app/AppState.h"
#include "corvane/frame/Corvane.h"
#include "corvane/frame/DataFiles.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/engine/Chain.h"
#include "corvane/engine/Posting.h"

#include "platform/dao/DataControl.h"
#include "platform/dao/Database.h"
#include "platform/forms/Modal.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <sqlite3.h>
#include <vector>

namespace {

using bench::Exec;
using namespace CrvnBas;
using namespace engine;
namespace T = col::LNTRAN;
namespace C = col::LNCUST;

const QString kAccount = QStringLiteral("R1000");

// The processor time of this thread (the engine runs in it too), in
// seconds: beside the wall time, which waits for the disk and for a busy
// machine.
// The template data file holding one account whose chain has `links` links,
// each accrued and posted as the window posts them: weekly payments, escrow
// every fourth week, a rate change every fiftieth link, crossing year ends.
void MakeBook(const QString& path, int links)
{
    QFile::remove(path);
    QFile::copy(QStringLiteral(CORVANE_APPDIR "/Blank5.cvn"), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QVariantList account(C::Count);
    account[C::AcctNum] = kAccount;
    account[C::AcctName] = QStringLiteral("RECALC, RITA");
    for (int c : {C::Maker1, C::Maker2, C::Comment, C::Officer, C::BrOffice})
        account[c] = QString();
    account[C::OrigAmt] = account[C::CurrBal] = 900000.0;
    account[C::OrigRate] = account[C::CurrRate] = 6.0;
    account[C::IntBasis] = 0;
    account[C::NoteDate] = account[C::LastUpdt] = QDate(2006, 1, 2);
    for (int c : {C::UnpdInt, C::IntPdLf, C::IntPdYTD, C::OtherDue, C::OtherPdLf, C::RateIndx, C::LFDue, C::LFPdYTD,
                  C::LFPdLf, C::EscroBal})
        account[c] = 0.0;
    for (int c : {C::Floating, C::Secured, C::Notes})
        account[c] = 0;
    account[C::ActiveAC] = account[C::EscrowAC] = 1;

    dao::Database db = dao::Database::Open(path);
    dao::Transaction tx(db);
    QDateTime posted(QDate(2006, 1, 2), QTime(9, 0));
    double rate = 6.0;
    for (int i = 0; i < links; ++i) {
        const QDate date = QDate(2006, 1, 9).addDays(7 * i);
        if (i % 50 == 49)
            rate = rate == 6.0 ? 6.5 : 6.0;
        QVariantList t = NewLink(account, date, posted);
        t[T::IntPymt] = 500.0;
        t[T::PrinPymt] = 750.0;
        t[T::EscroPmt] = i % 4 == 0 ? 120.0 : 0.0;
        t[T::TranRate] = rate;
        t[T::TranDescr] = QStringLiteral("PAYMENT");
        // Stored as the program's writers store a moment (ISO text), not as
        // the window's text of it.
        t[T::PostDate] = posted;
        const Accrual a = AccrueLink(t, 0, DaysInYearFor(0));
        t[T::DaysAccr] = a.days;
        t[T::IntAccr] = a.interest;
        db.Execute("INSERT INTO LNTRAN VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", t);
        PostingInput in;
        in.account = account;
        in.link = t;
        in.escrowAccount = true;
        account = PostToAccount(in);
        posted = posted.addSecs(60);
    }
    QStringList marks;
    for (int c = 0; c < C::Count; ++c)
        marks << QStringLiteral("?");
    db.Execute("INSERT INTO LNCUST VALUES (" + marks.join(", ") + ")", account);
    tx.Commit();
    db.Close();
}

// Yes to the recalculation question; anything else is a fault of the run.
class Answers : public forms::ModalHandler
{
public:
    forms::ModalAnswer Answer(forms::ModalRequest& r) override
    {
        if (r.title == QLatin1String("Please note..."))
            return {forms::vbYes, {}};
        ++unexpected;
        return {forms::vbCancel, {}};
    }
    int unexpected = 0;
};

// The raw side's rows: each row's values of `read` kept as the engine gives
// them, to be bound back.
using RawRows = std::vector<std::vector<sqlite3_value*>>;

RawRows ReadRaw(sqlite3_stmt* read, const QByteArray& num)
{
    sqlite3_bind_text(read, 1, num.constData(), num.size(), SQLITE_STATIC);
    RawRows rows;
    while (sqlite3_step(read) == SQLITE_ROW) {
        std::vector<sqlite3_value*> row;
        for (int c = 0; c < sqlite3_column_count(read); ++c)
            row.push_back(sqlite3_value_dup(sqlite3_column_value(read, c)));
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(read);
    return rows;
}

// The account row updated, the transaction committed, the connection closed
// and the rows freed; the count of rows.
long FinishRaw(sqlite3* db, const QByteArray& num, RawRows& rows, std::initializer_list<sqlite3_stmt*> statements)
{
    sqlite3_stmt* acct = nullptr;
    sqlite3_prepare_v2(db,
                       "UPDATE LNCUST SET CurrBal = ?1, LastUpdt = ?2, UnpdInt = ?3, IntPdLf = ?4, IntPdYTD = ?5, "
                       "EscroBal = ?6, CurrRate = ?7 WHERE trim(AcctNum) = ?8 COLLATE NOCASE",
                       -1, &acct, nullptr);
    sqlite3_bind_double(acct, 1, 100000.0);
    sqlite3_bind_text(acct, 2, "2025-03-10", -1, SQLITE_STATIC);
    for (int p = 3; p <= 6; ++p)
        sqlite3_bind_double(acct, p, 10.0 * p);
    sqlite3_bind_double(acct, 7, 6.0);
    sqlite3_bind_text(acct, 8, num.constData(), num.size(), SQLITE_STATIC);
    sqlite3_step(acct);
    Exec(db, "COMMIT");
    sqlite3_finalize(acct);
    for (sqlite3_stmt* s : statements)
        sqlite3_finalize(s);
    sqlite3_close(db);
    for (auto& row : rows)
        for (sqlite3_value* v : row)
            sqlite3_value_free(v);
    return long(rows.size());
}

// The chain read in posting order and every row written back, the first with
// its new principal, then the account row, in one transaction. Kept out of
// line so that a profiler tells the two sides apart.
[[gnu::noinline]] long RawRewrite(const QString& path)
{
    sqlite3* db = bench::OpenDurable(path);
    sqlite3_stmt *read = nullptr, *write = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid, * FROM LNTRAN WHERE trim(AcctNum) = ?1 COLLATE NOCASE ORDER BY PostDate", -1,
                       &read, nullptr);
    sqlite3_prepare_v2(db,
                       "UPDATE LNTRAN SET TranDate = ?1, IntPymt = ?2, PrinPymt = ?3, LtFeePymt = ?4, OtherPymt = ?5, "
                       "TranDescr = ?6, TranRate = ?7, DaysAccr = ?8, IntAccr = ?9, AcctNum = ?10, LastUpdt = ?11, "
                       "UnpdInt = ?12, OldRate = ?13, OldPrin = ?14, PostDate = ?15, Floating = ?16, FloatIndx = ?17, "
                       "NoFloat = ?18, EscroPmt = ?19, OldEscro = ?20 WHERE rowid = ?21",
                       -1, &write, nullptr);
    const QByteArray num = kAccount.toUtf8();
    Exec(db, "BEGIN");
    RawRows rows = ReadRaw(read, num);
    for (size_t i = 0; i < rows.size(); ++i) {
        for (int c = 0; c < T::Count; ++c)
            sqlite3_bind_value(write, c + 1, rows[i][size_t(c) + 1]);
        if (i == 0)
            sqlite3_bind_double(write, T::PrinPymt + 1, 1750.0);
        sqlite3_bind_value(write, 21, rows[i][0]);
        sqlite3_step(write);
        sqlite3_reset(write);
    }
    return FinishRaw(db, num, rows, {write});
}

// The same read, with only the columns a recalculation computes written
// back (the accrual and the predecessor's state; the first row's principal
// too), none of them indexed: the floor of a writer that knows which columns
// change.
[[gnu::noinline]] long RawRewriteChain(const QString& path)
{
    sqlite3* db = bench::OpenDurable(path);
    sqlite3_stmt *read = nullptr, *write = nullptr, *first = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT rowid, DaysAccr, IntAccr, LastUpdt, UnpdInt, OldRate, OldPrin, OldEscro FROM LNTRAN "
                       "WHERE trim(AcctNum) = ?1 COLLATE NOCASE ORDER BY PostDate",
                       -1, &read, nullptr);
    sqlite3_prepare_v2(db,
                       "UPDATE LNTRAN SET DaysAccr = ?1, IntAccr = ?2, LastUpdt = ?3, UnpdInt = ?4, OldRate = ?5, "
                       "OldPrin = ?6, OldEscro = ?7 WHERE rowid = ?8",
                       -1, &write, nullptr);
    sqlite3_prepare_v2(db,
                       "UPDATE LNTRAN SET PrinPymt = ?1, DaysAccr = ?2, IntAccr = ?3, LastUpdt = ?4, UnpdInt = ?5, "
                       "OldRate = ?6, OldPrin = ?7, OldEscro = ?8 WHERE rowid = ?9",
                       -1, &first, nullptr);
    const QByteArray num = kAccount.toUtf8();
    Exec(db, "BEGIN");
    RawRows rows = ReadRaw(read, num);
    for (size_t i = 0; i < rows.size(); ++i) {
        sqlite3_stmt* s = i == 0 ? first : write;
        const int shift = i == 0 ? 1 : 0;
        if (i == 0)
            sqlite3_bind_double(s, 1, 1750.0);
        for (int c = 1; c < 8; ++c)
            sqlite3_bind_value(s, c + shift, rows[i][size_t(c)]);
        sqlite3_bind_value(s, 8 + shift, rows[i][0]);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    return FinishRaw(db, num, rows, {write, first});
}

// The principal of the account's first link as stored.
double FirstPrincipal(const QString& path)
{
    dao::Database db = dao::Database::Open(path);
    dao::Recordset rs = db.OpenRecordset("SELECT PrinPymt FROM LNTRAN ORDER BY PostDate");
    const double value = rs.EOF_() ? 0.0 : rs.Value(0).toDouble();
    rs.Close();
    db.Close();
    return value;
}

void BM_RecalcLaterLinks(benchmark::State& state)
{
    const int later = int(state.range(0));
    QTemporaryDir app, data;
    QFile::copy(QStringLiteral(CORVANE_APPDIR "/Corvane.ini"), app.filePath("Corvane.ini"));
    QFile::setPermissions(app.filePath("Corvane.ini"), QFile::ReadOwner | QFile::WriteOwner);
    CrvnBas::App.AppDir = app.path() + '/';
    CrvnBas::App.IniPath = app.filePath("Corvane.ini");
    const QString book = data.filePath("book.cvn");
    MakeBook(book, later + 1);

    Corvane window;
    window.Form_Load();
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    Answers answers;
    forms::ModalHandler* previous = forms::SetModalHandler(&answers);

    bench::Stopwatch raw, ours, chain;
    long rewritten = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString rawCopy = bench::FreshCopy(book, data.filePath("raw.cvn"));
        state.ResumeTiming();
        raw.Time([&] { rewritten = RawRewrite(rawCopy); });
        state.PauseTiming();
        const QString chainCopy = bench::FreshCopy(book, data.filePath("chain.cvn"));
        state.ResumeTiming();
        chain.Time([&] { RawRewriteChain(chainCopy); });

        state.PauseTiming();
        CrvnBas::Book().DataFileName = bench::FreshCopy(book, data.filePath("ours.cvn"));
        window.Populating = true;
        const bool loaded = window.Files().LoadDataFiles(false);
        window.Populating = false;
        if (!loaded) {
            state.SkipWithError("the book did not load");
            break;
        }
        // The run is timed, not the book's check beside the window that its
        // first write would wait for: the open's own benchmark counts that.
        window.AwaitBookCheck();
        window.List().dbgListing->setCurrentIndex(window.List().dbgListing->model()->index(0, 0));
        window.vsIndexTab1->setCurrentIndex(accounts::TabTranDetail);
        QCoreApplication::processEvents();
        window.dcTran->UserMove(dao::actionMoveFirst);
        window.Modes().cmdEditSave_Click(accounts::TabTranDetail);
        QLineEdit* principal = window.TranTabs().txtTran(T::PrinPymt);
        // Typed as a user types it: the box has the focus, Tab leaves it.
        if (QApplication::activeWindow() != &window)
            QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
        principal->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        principal->selectAll();
        QTest::keyClicks(principal, "1750");
        QTest::keyClick(principal, Qt::Key_Tab);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        ours.Time([&] { window.Modes().cmdEditSave_Click(accounts::TabTranDetail); });
        state.PauseTiming();
        if (Book().RecMode != RecModeView || answers.unexpected != 0)
            state.SkipWithError("the recalculation did not finish");
        window.Files().CloseDatabase();
        if (FirstPrincipal(CrvnBas::Book().DataFileName) != 1750.0)
            state.SkipWithError("the edited link was not written");
        state.ResumeTiming();
    }
    forms::SetModalHandler(previous);
    const double n = double(state.iterations());
    state.counters["rows"] = double(rewritten);
    state.counters["raw_ms"] = 1000 * raw.wall / n;
    state.counters["corvane_ms"] = 1000 * ours.wall / n;
    state.counters["ratio"] = raw.wall > 0 ? ours.wall / raw.wall : 0;
    state.counters["raw_cpu_ms"] = 1000 * raw.cpu / n;
    state.counters["corvane_cpu_ms"] = 1000 * ours.cpu / n;
    state.counters["cpu_ratio"] = raw.cpu > 0 ? ours.cpu / raw.cpu : 0;
    // What each later link costs, so that sizes can be compared.
    state.counters["corvane_us_per_link"] = later > 0 ? 1e6 * ours.wall / n / later : 0;
    state.counters["raw_us_per_link"] = later > 0 ? 1e6 * raw.wall / n / later : 0;
    // Against the raw writer of the computed columns alone.
    state.counters["ratio_same_columns"] = chain.wall > 0 ? ours.wall / chain.wall : 0;
    state.counters["cpu_ratio_same_columns"] = chain.cpu > 0 ? ours.cpu / chain.cpu : 0;
}
BENCHMARK(BM_RecalcLaterLinks)
    ->ArgName("later_links")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

// The late-fee run (Edit > Calculate/assess Late Fees, no notices) over books
// of 10,000 and 100,000 billed accounts, each with one outstanding bill and its
// history row, one bill in five past due: beside the raw SQLite cost of the
// same reads and writes in one transaction. The run reads the billing rows in
// the list's order, the outstanding bills and the accounts; for each fee it
// finds the bill's history row, and writes the bill, the history row, one
// transaction, the account and the billing row; the STATS stamps are read
// once and written where they differ. Also the
// cost per fee, the same at both sizes when the run scales.

#include "bench/common/BenchBook.h"
#include "bench/common/Stopwatch.h"
#include "bench/common/WindowBench.h"
#include "corvane/app/AppState.h"
#include "corvane/billing/BillRuns.h"
#include "corvane/frame/Corvane.h"
#include "corvane/frame/DataFiles.h"
#include "corvane/records/OpenBook.h"
#include "corvane/settings/Prefs.h"
#include "corvane/engine/Accrual.h"

#include "platform/forms/Modal.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <sqlite3.h>
#include <vector>

namespace {

using bench::Exec;
using bench::Text;
using bench::BindText;

// Both sides of the comparison use this amount: the raw run writes it and the program's run gets
// it through Prefs.LateFeeAmt, so the two write the same fee.
constexpr double kFee = 25;
// Days added to a bill's date to get its fee date. A bill dated 30 days ago has a fee date 20 days
// ago and is charged; one dated 2 days ago has a fee date 8 days ahead and is not.
constexpr int kPastDueDays = 10;

// The run's question (notices?) is answered No, every message OK.
class Answers : public forms::ModalHandler
{
public:
    // The question is recognised by its kind and exact title. Under another title it would be
    // answered OK and counted as a message.
    forms::ModalAnswer Answer(forms::ModalRequest& r) override
    {
        if (r.kind == forms::ModalKind::MessageBox && r.title == QStringLiteral("Calculate Late Fees"))
            return {forms::vbNo, {}};
        ++messages;
        return {forms::vbOK, {}};
    }
    // Not reset between iterations, so the reported counter is the total over the whole benchmark.
    int messages = 0;
};

// Bill dates and stamps are compared as text, so every date this file writes or looks up goes
// through this one form.
QByteArray IsoDate(const QDate& d)
{
    return d.toString(Qt::ISODate).toUtf8();
}

// Every account billed and charging late fees, with one outstanding bill as
// the bill run leaves it (and its history row); every fifth bill is past due
// today, the others not yet.
void AddBills(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const QDate today = QDate::currentDate();
    // With a fee date ten days after the bill's, the first date gives a fee and the second does
    // not.
    const QByteArray due = IsoDate(today.addDays(-30)), notYet = IsoDate(today.addDays(-2));
    Exec(db, "BEGIN");
    sqlite3_stmt* s = nullptr;
    // One statement makes one billing row per account. The 40 of interest and 110 of principal add
    // up to the payment of 150, the same split the bills below carry.
    sqlite3_prepare_v2(db,
                       "INSERT INTO BILLING (AcctNum, AcctName, BillName, Addr1, CityStZip, BillFreq, DueDate, "
                       "NextDue, SchdBal, PerPymt, InclInt, IntOnly, IntDue, PrinDue, OtherDue, LtFeeDue, EscroDue, "
                       "ChgLtFees) SELECT AcctNum, AcctName, AcctName, '12 Oak Lane', 'Town, ST 00001', 2, 15, ?1, "
                       "CurrBal, 150, 1, 0, 40, 110, 0, 0, 0, 1 FROM LNCUST",
                       -1, &s, nullptr);
    const QByteArray next = IsoDate(today.addDays(20));
    sqlite3_bind_text(s, 1, next.constData(), next.size(), SQLITE_TRANSIENT);
    sqlite3_step(s);
    sqlite3_finalize(s);
    // Both tables pick the date by the same rule on the account's rowid, so a bill and its history
    // row agree and the run can find one from the other. The account at rowid 10 gets the past-due
    // date in both, the one at rowid 11 the later date.
    for (const char* table : {"BILLSOUT", "BILLHIST"}) {
        const QByteArray sql =
            QByteArray("INSERT INTO ") + table +
            (QByteArray(table) == "BILLHIST"
                 ? " (AcctNum, AcctName, BillDate, BillInt, BillPrin, BillOther, PrevInt, PrevPrin, PrevOther, "
                   "LtFeeAmt, PrevLtFee, BillEscr, PrevEscr) SELECT AcctNum, AcctName, "
                   "CASE WHEN rowid % 5 = 0 THEN ?1 ELSE ?2 END, 40, 110, 0, 0, 0, 0, 0, 0, 0, 0 FROM LNCUST"
                 : " (AcctNum, BillDate, BillInt, BillPrin, BillOther, LtFeeAmt, BillEscr) SELECT AcctNum, "
                   "CASE WHEN rowid % 5 = 0 THEN ?1 ELSE ?2 END, 40, 110, 0, 0, 0 FROM LNCUST");
        sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr);
        sqlite3_bind_text(s, 1, due.constData(), due.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, notYet.constData(), notYet.size(), SQLITE_TRANSIENT);
        sqlite3_step(s);
        sqlite3_finalize(s);
    }
    // Inactive accounts are passed over by the raw run, so all are made active. Unpaid interest
    // and late fees start at zero.
    Exec(db, "UPDATE LNCUST SET ActiveAC = 1, UnpdInt = 0, IntBasis = 0, LFDue = 0");
    Exec(db, "COMMIT");
    sqlite3_close(db);
}

// The same reads and writes straight through SQLite in one durable transaction.
long RawLateFees(const QString& path)
{
    // Opening, preparing and closing all happen inside this function, so they count in the raw
    // time.
    sqlite3* db = bench::OpenDurable(path);
    sqlite3_stmt *billing = nullptr, *bills = nullptr, *custs = nullptr, *findHist = nullptr, *hist = nullptr,
                 *tran = nullptr, *cust = nullptr, *bill = nullptr, *info = nullptr;
    sqlite3_stmt *stamps[4] = {}, *stampRead[4] = {};
    sqlite3_prepare_v2(db, "SELECT AcctNum, LtFeeDue FROM BILLING ORDER BY AcctName", -1, &billing, nullptr);
    sqlite3_prepare_v2(db, "SELECT rowid, AcctNum, BillDate, LtFeeAmt, BillInt, BillPrin, BillOther, BillEscr "
                           "FROM BILLSOUT", -1, &bills, nullptr);
    sqlite3_prepare_v2(db, "SELECT AcctNum, CurrBal, CurrRate, LastUpdt, UnpdInt, LFDue, ActiveAC, LastTranDt "
                           "FROM LNCUST", -1, &custs, nullptr);
    // The unary plus keeps SQLite from using an index on BillDate. The test book has just two bill
    // dates, so such an index would narrow the search very little. The account parameter is not
    // trimmed here because the caller binds it already trimmed.
    sqlite3_prepare_v2(db, "SELECT rowid FROM BILLHIST WHERE +BillDate = ?1 AND trim(AcctNum) = ?2 COLLATE NOCASE",
                       -1, &findHist, nullptr);
    sqlite3_prepare_v2(db, "UPDATE BILLHIST SET LtFeeDate = ?1, LtFeeAmt = ?2 WHERE rowid = ?3", -1, &hist, nullptr);
    // Parameters are numbered, not positional: ?2 fills both TranRate and OldRate, and the fee is
    // ?10 although it stands second in the list.
    sqlite3_prepare_v2(db,
                       "INSERT INTO LNTRAN (TranDate, IntPymt, PrinPymt, LtFeePymt, OtherPymt, TranDescr, TranRate, "
                       "DaysAccr, IntAccr, AcctNum, LastUpdt, UnpdInt, OldRate, OldPrin, PostDate, Floating, "
                       "FloatIndx, NoFloat, EscroPmt, OldEscro) VALUES (?1, 0, 0, ?10, 0, 'CHARGE LATE FEE DUE', "
                       "?2, ?3, ?4, ?5, ?6, ?7, ?2, ?8, ?9, 0, 0, 0, 0, 0)",
                       -1, &tran, nullptr);
    sqlite3_prepare_v2(db, "UPDATE LNCUST SET LastTranDt = ?1, LastUpdt = ?1, UnpdInt = ?2, LFDue = ?3 "
                           "WHERE trim(AcctNum) = ?4 COLLATE NOCASE", -1, &cust, nullptr);
    sqlite3_prepare_v2(db, "UPDATE BILLSOUT SET LtFeeDate = ?1, LtFeeAmt = ?2 WHERE rowid = ?3", -1, &bill, nullptr);
    sqlite3_prepare_v2(db, "UPDATE BILLING SET LtFeeDue = ?1 WHERE trim(AcctNum) = ?2 COLLATE NOCASE", -1, &info,
                       nullptr);
    // The stamp each writer of the run puts on its table: read at the first
    // fee, and written where it differs (the run writes only what changes,
    // and does not read a stamp again that already holds the day).
    const char* const stamped[] = {"BoutTabl", "TranTabl", "CustTabl", "BillTabl"};
    // A column name cannot be bound as a parameter, so each stamp has its own pair of statements,
    // built from the fixed names above.
    for (int i = 0; i < 4; ++i) {
        sqlite3_prepare_v2(db, (QByteArray("SELECT ") + stamped[i] + " FROM STATS").constData(), -1, &stampRead[i],
                           nullptr);
        sqlite3_prepare_v2(db, (QByteArray("UPDATE STATS SET ") + stamped[i] + " = ?1").constData(), -1, &stamps[i],
                           nullptr);
    }

    // What is owed is interest, principal, other and escrow together: 40 + 110 + 0 + 0 = 150 for
    // the bills made above.
    struct Bill
    {
        qint64 rowid;
        QDate date;
        double fee, owed;
    };
    // Bills and accounts are read whole into memory, keyed by the trimmed, upper-case account
    // number. That stands in for the trim and NOCASE matching in the SQL, so all lookups must
    // build the key the same way.
    QHash<QByteArray, std::vector<Bill>> billsOf;
    while (sqlite3_step(bills) == SQLITE_ROW)
        billsOf[Text(bills, 1).trimmed().toUpper()].push_back(
            {sqlite3_column_int64(bills, 0), QDate::fromString(QString(Text(bills, 2)), Qt::ISODate),
             sqlite3_column_double(bills, 3),
             sqlite3_column_double(bills, 4) + sqlite3_column_double(bills, 5) + sqlite3_column_double(bills, 6) +
                 sqlite3_column_double(bills, 7)});
    struct Acct
    {
        double bal, rate, unpd, lfDue;
        QDate last;
        bool active;
    };
    QHash<QByteArray, Acct> accounts;
    while (sqlite3_step(custs) == SQLITE_ROW)
        accounts.insert(Text(custs, 0).trimmed().toUpper(),
                        {sqlite3_column_double(custs, 1), sqlite3_column_double(custs, 2),
                         sqlite3_column_double(custs, 4), sqlite3_column_double(custs, 5),
                         QDate::fromString(QString(Text(custs, 3)), Qt::ISODate), sqlite3_column_int(custs, 6) != 0});
    struct Info
    {
        QByteArray acct;
        double lfDue;
    };
    // A vector, not a hash, because it must keep the order the query gave: fees are charged in
    // that order.
    std::vector<Info> infos;
    while (sqlite3_step(billing) == SQLITE_ROW)
        infos.push_back({Text(billing, 0).trimmed().toUpper(), sqlite3_column_double(billing, 1)});

    const QDate today = QDate::currentDate();
    const QByteArray posted = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss").toUtf8();
    const QByteArray stampText = IsoDate(today);
    long fees = 0;
    // The three scans have run to their end before this, so no table is written while the run is
    // still stepping through it.
    Exec(db, "BEGIN");
    for (const Info& in : infos) {
        // A working copy that carries the balances from one bill of the account to the next. A
        // billing row without an account gets an empty value, whose active flag is false, and is
        // skipped.
        Acct a = accounts.value(in.acct);
        double lfDue = in.lfDue;
        if (!a.active)
            continue;
        for (const Bill& b : billsOf.value(in.acct)) {
            const QDate feeDate = b.date.addDays(kPastDueDays);
            // Passed over are bills already charged, bills owing less than a cent and bills whose
            // fee date is still to come. A fee date of today is charged.
            if (b.fee != 0 || b.owed < 0.01 || feeDate > today)
                continue;
            // The accrual is worked out up to the fee date, not today, starting from the account's
            // last update. A second fee on the same account therefore starts where the first one
            // ended.
            const engine::Accrual acc =
                engine::ComputeAccrual(a.last, feeDate, a.bal, 0, a.rate, a.rate, 0, 365);
            // The last update is taken as text here, before a.last moves on, because the
            // transaction row records the old one.
            const QByteArray feeText = IsoDate(feeDate), billText = IsoDate(b.date), lastText = IsoDate(a.last);
            BindText(bill, 1, feeText);
            sqlite3_bind_double(bill, 2, kFee);
            sqlite3_bind_int64(bill, 3, b.rowid);
            sqlite3_step(bill);
            // A stepped statement must be reset before it takes new values for the next fee;
            // SQLite refuses to bind to one still in progress.
            sqlite3_reset(bill);
            BindText(findHist, 1, billText);
            BindText(findHist, 2, in.acct);
            // A bill without a history row is still charged; just the history update is left out.
            if (sqlite3_step(findHist) == SQLITE_ROW) {
                BindText(hist, 1, feeText);
                sqlite3_bind_double(hist, 2, kFee);
                sqlite3_bind_int64(hist, 3, sqlite3_column_int64(findHist, 0));
                sqlite3_step(hist);
                sqlite3_reset(hist);
            }
            // Reset after the update, not before, because the history rowid is read from this
            // statement's current row.
            sqlite3_reset(findHist);
            BindText(tran, 1, feeText);
            sqlite3_bind_double(tran, 2, a.rate);
            sqlite3_bind_int(tran, 3, acc.days);
            sqlite3_bind_double(tran, 4, acc.interest);
            BindText(tran, 5, in.acct);
            BindText(tran, 6, lastText);
            // Unpaid interest and balance go in as they were before this fee, so the transaction
            // must be bound before the account's values change below.
            sqlite3_bind_double(tran, 7, a.unpd);
            sqlite3_bind_double(tran, 8, a.bal);
            BindText(tran, 9, posted);
            // A charge is stored as a negative payment: a fee of 25 goes in as -25.
            sqlite3_bind_double(tran, 10, -kFee);
            sqlite3_step(tran);
            sqlite3_reset(tran);
            // Rounded to whole cents: 10 unpaid plus 3.456 accrued becomes 13.46.
            a.unpd = std::round((a.unpd + acc.interest) * 100) / 100;
            a.lfDue += kFee;
            a.last = feeDate;
            BindText(cust, 1, feeText);
            sqlite3_bind_double(cust, 2, a.unpd);
            sqlite3_bind_double(cust, 3, a.lfDue);
            BindText(cust, 4, in.acct);
            sqlite3_step(cust);
            sqlite3_reset(cust);
            // The billing row keeps its own running total, apart from the account's. Two fees on
            // one account take it from 0 to 25 to 50.
            lfDue += kFee;
            sqlite3_bind_double(info, 1, lfDue);
            BindText(info, 2, in.acct);
            sqlite3_step(info);
            sqlite3_reset(info);
            // The count is still zero only during the first fee, so the stamps are handled once,
            // and a run without fees leaves them alone. The increment must stay after this loop.
            for (int i = 0; i < 4 && fees == 0; ++i) {
                const bool same = sqlite3_step(stampRead[i]) == SQLITE_ROW && Text(stampRead[i], 0) == stampText;
                sqlite3_reset(stampRead[i]);
                if (same)
                    continue;
                BindText(stamps[i], 1, stampText);
                sqlite3_step(stamps[i]);
                sqlite3_reset(stamps[i]);
            }
            ++fees;
        }
    }
    Exec(db, "COMMIT");
    // Statements are finalized before the close, as sqlite3_close refuses to close a connection
    // that still has some.
    for (sqlite3_stmt* s : {billing, bills, custs, findHist, hist, tran, cust, bill, info})
        sqlite3_finalize(s);
    for (int i = 0; i < 4; ++i) {
        sqlite3_finalize(stamps[i]);
        sqlite3_finalize(stampRead[i]);
    }
    sqlite3_close(db);
    return fees;
}

void BM_LateFees(benchmark::State& state)
{
    const int size = int(state.range(0));
    QTemporaryDir app, data;
    const QString billed = data.filePath("billed.mdb");
    QFile::copy(bench::BookPath({size, size}), billed);
    // The copy takes over the permissions of its source, so writing is allowed explicitly before
    // the bills are added.
    QFile::setPermissions(billed, QFile::ReadOwner | QFile::WriteOwner);
    AddBills(billed);

    bench::UseProgramFolder(app);
    Corvane window;
    window.Form_Load();
    Answers answers;
    // Installed after the window has loaded, so messages from loading are not counted. The handler
    // is a local object, so the previous one is put back before this function returns.
    forms::ModalHandler* previous = forms::SetModalHandler(&answers);

    bench::Stopwatch raw, ours;
    long fees = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each run needs an uncharged book: on a second pass over the same file the bills would
        // already carry a fee and be skipped.
        const QString rawCopy = bench::FreshCopy(billed, data.filePath("raw.mdb"));
        state.ResumeTiming();
        // The fee count comes from the raw run, and the per-fee figures of both sides are divided
        // by it.
        raw.Time([&] { fees = RawLateFees(rawCopy); });

        state.PauseTiming();
        const QString ourCopy = bench::FreshCopy(billed, data.filePath("ours.mdb"));
        if (!bench::OpenInWindow(window, ourCopy))
            state.SkipWithError("the book did not load");
        // Set after the book is open, so the run sees these values whatever the load left there.
        // They match the raw run: a flat fee, no percentage, no minimum, and history rows updated.
        CrvnBas::Prefs.LateFeesOn = true;
        CrvnBas::Prefs.LateFeePct = false;
        CrvnBas::Prefs.LateFeeAmt = kFee;
        CrvnBas::Prefs.LateFeeMinOn = false;
        CrvnBas::Prefs.PastDueDays = kPastDueDays;
        CrvnBas::Prefs.KeepBillHist = true;
        state.ResumeTiming();
        ours.Time([&] { window.BillRuns().mnuEditLateFees_Click(); });
        state.PauseTiming();
        // Closed outside the timing, before the next iteration replaces the file under the same
        // name.
        window.Files().CloseDatabase();
        state.ResumeTiming();
    }
    forms::SetModalHandler(previous);
    const double n = double(state.iterations());
    state.counters["accounts"] = double(size);
    state.counters["fees"] = double(fees);
    state.counters["messages"] = double(answers.messages);
    bench::CountBeside(state, raw, ours);
    // Seconds per iteration divided by fees, in microseconds: 2 s for 2,000 fees gives 1,000.
    // Without fees it reports 0 instead of dividing by zero.
    state.counters["corvane_us_per_fee"] = fees > 0 ? ours.wall / n / double(fees) * 1e6 : 0;
    state.counters["raw_us_per_fee"] = fees > 0 ? raw.wall / n / double(fees) * 1e6 : 0;
}

// The smaller book's run lasts a few tenths of a second: five of them, each
// beside its raw run, steady its ratio on a busy machine.
BENCHMARK(BM_LateFees)->ArgName("accounts")->Arg(10'000)->Unit(benchmark::kSecond)->Iterations(5);
BENCHMARK(BM_LateFees)->ArgName("accounts")->Arg(100'000)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

// A bill run over books of 10,000 and 100,000 billed accounts of which one in
// five is due, beside the raw SQLite cost of the same reads and writes in one
// transaction: the billing rows in the list's order and the accounts, then for
// each bill one accrual link, the account's accrual fields, the outstanding
// bill, the last-run and history rows and the billing row, and the STATS
// stamp. Also the cost per bill, the same at both sizes when the run scales.
//
// Then the same run as the main window makes it, over a book of which every
// account is due: Reports > Print bills > Print new bills, the Print Bills
// window, the run and the preview of every bill, three to a page. Both report
// the process's peak resident memory (VmHWM, reset before each run) and the
// window's run the memory held while its preview is open: a run that holds
// what is not in sight grows them with the book.

#include "bench/common/BenchBook.h"
#include "bench/common/Stopwatch.h"
#include "bench/common/WindowBench.h"
#include "corvane/billing/BillRun.h"
#include "corvane/billing/PrntBills.h"
#include "corvane/engine/Accrual.h"
#include "corvane/preview/PrntPrevu.h"
#include "corvane/settings/Prefs.h"

#include "controls/button/styledButton.h"
#include "platform/dao/Database.h"
#include "platform/forms/Modal.h"
#include "platform/print/Printers.h"
#include "platform/runtime/Runtime.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QAction>
#include <QCheckBox>
#include <QHash>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

using bench::Exec;
using bench::Text;
using bench::BindText;

const QDate kThrough(2024, 10, 31);

// A line of /proc/self/status in MB ("VmHWM", "VmRSS").
double StatusMb(const char* key)
{
    std::ifstream status("/proc/self/status");
    const std::string wanted = std::string(key) + ":";
    std::string word;
    while (status >> word) {
        if (word == wanted) {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
    }
    return 0;
}

// The peak resident memory starts again from the memory held now.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Every account billed monthly; every fifth one due through the run's date,
// or every one when `everyOne`.
void AddBilling(const QString& path, int accounts, bool everyOne = false)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    Exec(db, "BEGIN");
    sqlite3_stmt* add = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO BILLING (AcctNum, AcctName, BillName, Addr1, CityStZip, BillFreq, DueDate, "
                       "NextDue, SchdBal, PerPymt, InclInt, IntOnly, IntDue, PrinDue, OtherDue, LtFeeDue, EscroDue, "
                       "ChgLtFees) SELECT AcctNum, AcctName, AcctName, '12 Oak Lane', 'Town, ST 00001', 2, 15, ?1, "
                       "CurrBal, 150, 1, 0, 0, 0, 0, 0, 0, 0 FROM LNCUST WHERE rowid = ?2",
                       -1, &add, nullptr);
    for (int i = 1; i <= accounts; ++i) {
        const QByteArray due = (everyOne || i % 5 == 0 ? QDate(2024, 10, 15) : QDate(2024, 11, 15)).toString(Qt::ISODate).toUtf8();
        sqlite3_bind_text(add, 1, due.constData(), due.size(), SQLITE_TRANSIENT);
        sqlite3_bind_int(add, 2, i);
        sqlite3_step(add);
        sqlite3_reset(add);
    }
    sqlite3_finalize(add);
    Exec(db, "UPDATE LNCUST SET ActiveAC = 1, UnpdInt = 0, IntBasis = 0");
    Exec(db, "COMMIT");
    sqlite3_close(db);
}

// The same reads and writes straight through SQLite in one durable transaction.
long RawBillRun(const QString& path)
{
    sqlite3* db = bench::OpenDurable(path);
    sqlite3_stmt *billing = nullptr, *custs = nullptr, *tran = nullptr, *cust = nullptr, *bill = nullptr,
                 *printed = nullptr, *hist = nullptr, *info = nullptr;
    sqlite3_prepare_v2(db, "SELECT AcctNum, NextDue, SchdBal, PerPymt, IntDue, PrinDue, AcctName FROM BILLING "
                           "ORDER BY AcctName, AcctNum", -1, &billing, nullptr);
    sqlite3_prepare_v2(db, "SELECT AcctNum, CurrBal, CurrRate, LastUpdt, UnpdInt, ActiveAC FROM LNCUST", -1, &custs,
                       nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO LNTRAN (TranDate, IntPymt, PrinPymt, LtFeePymt, OtherPymt, TranDescr, TranRate, "
                       "DaysAccr, IntAccr, AcctNum, LastUpdt, UnpdInt, OldRate, OldPrin, PostDate, Floating, "
                       "FloatIndx, NoFloat, EscroPmt, OldEscro) VALUES (?1, 0, 0, 0, 0, 'UPDATE ACCR & PRINT BILL', "
                       "?2, ?3, ?4, ?5, ?6, ?7, ?2, ?8, ?9, 0, 0, 0, 0, 0)",
                       -1, &tran, nullptr);
    sqlite3_prepare_v2(db, "UPDATE LNCUST SET LastTranDt = ?1, LastUpdt = ?1, UnpdInt = ?2 WHERE AcctNum = ?3", -1,
                       &cust, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillPrin, BillOther, LtFeeDate, "
                           "LtFeeAmt, BillEscr) VALUES (?1, ?2, ?3, ?4, 0, NULL, 0, 0)", -1, &bill, nullptr);
    const char* histSql = "INSERT INTO %1 (AcctNum, AcctName, BillDate, BillInt, BillPrin, BillOther, PrevInt, "
                          "PrevPrin, PrevOther, LtFeeDate, LtFeeAmt, PrevLtFee, BillEscr, PrevEscr) VALUES (?1, ?2, "
                          "?3, ?4, ?5, 0, ?6, ?7, 0, NULL, 0, 0, 0, 0)";
    sqlite3_prepare_v2(db, QString(histSql).arg("BILLPRTD").toUtf8().constData(), -1, &printed, nullptr);
    sqlite3_prepare_v2(db, QString(histSql).arg("BILLHIST").toUtf8().constData(), -1, &hist, nullptr);
    sqlite3_prepare_v2(db, "UPDATE BILLING SET NextDue = ?1, LastDue = ?2, SchdBal = ?3, IntDue = ?4, PrinDue = ?5 "
                           "WHERE AcctNum = ?6", -1, &info, nullptr);

    struct Due
    {
        QByteArray acct, name;
        QDate due;
        double schd, payment, intDue, prinDue;
    };
    std::vector<Due> due;
    const QByteArray through = kThrough.toString(Qt::ISODate).toUtf8();
    while (sqlite3_step(billing) == SQLITE_ROW) {
        if (Text(billing, 1) <= through)
            due.push_back({Text(billing, 0), Text(billing, 6), QDate::fromString(QString(Text(billing, 1)), Qt::ISODate),
                           sqlite3_column_double(billing, 2), sqlite3_column_double(billing, 3),
                           sqlite3_column_double(billing, 4), sqlite3_column_double(billing, 5)});
    }
    struct Acct
    {
        double bal, rate, unpd;
        QDate last;
    };
    QHash<QByteArray, Acct> accounts;
    while (sqlite3_step(custs) == SQLITE_ROW)
        accounts.insert(Text(custs, 0), {sqlite3_column_double(custs, 1), sqlite3_column_double(custs, 2),
                                         sqlite3_column_double(custs, 4),
                                         QDate::fromString(QString(Text(custs, 3)), Qt::ISODate)});
    Exec(db, "BEGIN");
    Exec(db, "DELETE FROM BILLPRTD");
    const QByteArray posted = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss").toUtf8();
    for (const Due& d : due) {
        const Acct a = accounts.value(d.acct);
        const engine::Accrual acc = engine::ComputeAccrual(a.last, d.due, a.bal, 0, a.rate, a.rate, 0, 365);
        const double unpaid = a.unpd + acc.interest;
        const double interest = unpaid - d.intDue;
        const double prin = std::max(0.0, d.payment - interest);
        const QByteArray dueText = d.due.toString(Qt::ISODate).toUtf8();
        const QByteArray lastText = a.last.toString(Qt::ISODate).toUtf8();
        const QByteArray nextText = d.due.addMonths(1).toString(Qt::ISODate).toUtf8();
        BindText(tran, 1, dueText);
        sqlite3_bind_double(tran, 2, a.rate);
        sqlite3_bind_int(tran, 3, acc.days);
        sqlite3_bind_double(tran, 4, acc.interest);
        BindText(tran, 5, d.acct);
        BindText(tran, 6, lastText);
        sqlite3_bind_double(tran, 7, a.unpd);
        sqlite3_bind_double(tran, 8, a.bal);
        BindText(tran, 9, posted);
        sqlite3_step(tran);
        sqlite3_reset(tran);
        BindText(cust, 1, dueText);
        sqlite3_bind_double(cust, 2, unpaid);
        BindText(cust, 3, d.acct);
        sqlite3_step(cust);
        sqlite3_reset(cust);
        BindText(bill, 1, d.acct);
        BindText(bill, 2, dueText);
        sqlite3_bind_double(bill, 3, interest);
        sqlite3_bind_double(bill, 4, prin);
        sqlite3_step(bill);
        sqlite3_reset(bill);
        for (sqlite3_stmt* h : {printed, hist}) {
            BindText(h, 1, d.acct);
            BindText(h, 2, d.name);
            BindText(h, 3, dueText);
            sqlite3_bind_double(h, 4, interest);
            sqlite3_bind_double(h, 5, prin);
            sqlite3_bind_double(h, 6, d.intDue);
            sqlite3_bind_double(h, 7, d.prinDue);
            sqlite3_step(h);
            sqlite3_reset(h);
        }
        BindText(info, 1, nextText);
        BindText(info, 2, dueText);
        sqlite3_bind_double(info, 3, d.schd - prin);
        sqlite3_bind_double(info, 4, d.intDue + interest);
        sqlite3_bind_double(info, 5, d.prinDue + prin);
        BindText(info, 6, d.acct);
        sqlite3_step(info);
        sqlite3_reset(info);
    }
    Exec(db, "UPDATE STATS SET CustTabl = date('now'), TranTabl = date('now'), BillTabl = date('now'), "
             "BoutTabl = date('now'), BillPrtd = date('now'), BillThru = '2024-10-31'");
    Exec(db, "COMMIT");
    for (sqlite3_stmt* s : {billing, custs, tran, cust, bill, printed, hist, info})
        sqlite3_finalize(s);
    sqlite3_close(db);
    return long(due.size());
}

void BM_BillRun(benchmark::State& state)
{
    const int size = int(state.range(0));
    const QString book = bench::BookPath({size, size});
    QTemporaryDir data;
    const QString billed = data.filePath("billed.mdb");
    QFile::copy(book, billed);
    QFile::setPermissions(billed, QFile::ReadOwner | QFile::WriteOwner);
    AddBilling(billed, size);

    bench::Stopwatch raw, ours;
    double peak = 0;
    long bills = 0, rawBills = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString rawCopy = bench::FreshCopy(billed, data.filePath("raw.mdb"));
        state.ResumeTiming();
        raw.Time([&] { rawBills = RawBillRun(rawCopy); });

        state.PauseTiming();
        const QString ourCopy = bench::FreshCopy(billed, data.filePath("ours.mdb"));
        billing::BillRunOptions o;
        o.through = kThrough;
        o.today = kThrough;
        o.clock = [] { return QDateTime(kThrough, QTime(9, 0)); };
        o.autoPastDue = false;
        o.currPostYr = 2024;
        o.printPath = data.filePath("~pbours.tmp");
        ResetPeak();
        state.ResumeTiming();
        ours.Time([&] {
            dao::Database db = dao::Database::Open(ourCopy);
            bills = billing::RunBills(db, o).bills;
        });
        peak = std::max(peak, StatusMb("VmHWM"));
    }
    const double n = double(state.iterations());
    state.counters["accounts"] = double(size);
    state.counters["bills"] = double(bills);
    state.counters["raw_bills"] = double(rawBills);
    bench::CountBeside(state, raw, ours);
    state.counters["corvane_us_per_bill"] = bills > 0 ? ours.wall / n / double(bills) * 1e6 : 0;
    state.counters["raw_us_per_bill"] = rawBills > 0 ? raw.wall / n / double(rawBills) * 1e6 : 0;
    state.counters["peak_rss_mb"] = peak;
}
// The smaller book's run lasts a few tenths of a second: five of them, each
// beside its raw run, steady its ratio on a busy machine.
BENCHMARK(BM_BillRun)->ArgName("accounts")->Arg(10'000)->Unit(benchmark::kSecond)->Iterations(5);
BENCHMARK(BM_BillRun)->ArgName("accounts")->Arg(100'000)->Unit(benchmark::kSecond)->Iterations(1);

// Answers the window's run: the Print Bills window with the through-date
// typed and Print clicked, the preview measured and closed, every message OK.
class WindowAnswers : public forms::ModalHandler
{
public:
    forms::ModalAnswer Answer(forms::ModalRequest& r) override
    {
        if (auto* bills = qobject_cast<PrntBills*>(r.dialog)) {
            bills->txtCloseDt->setText(kThrough.toString("MM/dd/yyyy"));
            bills->chkPrtRept->setChecked(false);
            bills->chkPrtMask->setChecked(false);
            const double c0 = bench::ThreadCpuSeconds();
            emit bills->cmdPrint->Click();
            runCpu = bench::ThreadCpuSeconds() - c0;
            previewStart = bench::ThreadCpuSeconds();
            return {1, {}};
        }
        if (auto* preview = qobject_cast<PrntPrevu*>(r.dialog)) {
            previewCpu = bench::ThreadCpuSeconds() - previewStart;
            pages = preview->Document().PageCount();
            // What the preview holds while the user looks at it.
            openMb = StatusMb("VmRSS");
            preview->cmdAction[3]->Click();
            return {1, {}};
        }
        if (r.kind == forms::ModalKind::MessageBox && !r.title.startsWith(QLatin1String("Bills Completed")))
            unexpected = r.title + QLatin1String(": ") + r.text;
        return {forms::vbOK, {}};
    }
    double runCpu = 0, previewStart = 0, previewCpu = 0, openMb = 0;
    int pages = 0;
    QString unexpected;
};

void BM_BillRunWindow(benchmark::State& state)
{
    const int size = int(state.range(0));
    const QString book = bench::BookPath({size, size});
    QTemporaryDir app, data;
    const QString billed = data.filePath("billed.mdb");
    QFile::copy(book, billed);
    QFile::setPermissions(billed, QFile::ReadOwner | QFile::WriteOwner);
    AddBilling(billed, size, true);
    bench::UseProgramFolder(app);
    print::FakePrinterSystem printers{{{"Office", "Laser", "usb", {1, 5}, true, true, true}}, "Office"};
    print::SystemOverride useFake{printers};
    const rt::ClockOverride clock(kThrough);
    Corvane window;
    window.Form_Load();
    WindowAnswers answers;
    forms::ModalHandler* previous = forms::SetModalHandler(&answers);

    bench::Stopwatch ours;
    double peak = 0, open = 0, before = 0, runCpu = 0, previewCpu = 0;
    int pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString ourCopy = bench::FreshCopy(billed, data.filePath("ours.mdb"));
        if (!bench::OpenInWindow(window, ourCopy))
            state.SkipWithError("the book did not load");
        CrvnBas::Prefs.AutoPastDue = false;
        CrvnBas::Prefs.LateFeesOn = false;
        before = StatusMb("VmRSS");
        ResetPeak();
        state.ResumeTiming();
        ours.Time([&] { window.mnuReptBillsNew->trigger(); });
        state.PauseTiming();
        peak = std::max(peak, StatusMb("VmHWM"));
        open = std::max(open, answers.openMb);
        pages = answers.pages;
        runCpu += answers.runCpu;
        previewCpu += answers.previewCpu;
        window.Files().CloseDatabase();
        state.ResumeTiming();
    }
    forms::SetModalHandler(previous);
    // The library keeps the text it is given: it lives as long as the run.
    static std::string unexpected;
    unexpected = answers.unexpected.toStdString();
    if (!unexpected.empty())
        state.SkipWithError(unexpected.c_str());
    const double n = double(state.iterations());
    state.counters["accounts"] = double(size);
    state.counters["pages"] = double(pages);
    state.counters["corvane_s"] = ours.wall / n;
    state.counters["run_cpu_s"] = runCpu / n;
    state.counters["preview_cpu_s"] = previewCpu / n;
    state.counters["rss_before_mb"] = before;
    state.counters["peak_rss_mb"] = peak;
    state.counters["preview_open_rss_mb"] = open;
}
BENCHMARK(BM_BillRunWindow)->ArgName("accounts")->Arg(10'000)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_BillRunWindow)->ArgName("accounts")->Arg(100'000)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

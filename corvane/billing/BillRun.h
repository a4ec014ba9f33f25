#pragma once
// The bill run: for every billing row due through a date, the accrual link
// "UPDATE ACCR & PRINT BILL", the bill (outstanding bill, last-run and history
// rows, the billing row moved on one period) and its slots in the bills print
// file; past-due notices for rows that are not due but overdue. One account's
// writes are one database transaction inside a group of accounts committed
// together, so a failure leaves that account as it was; the print file takes
// a group's bills once the group is committed. The run asks nothing itself:
// the caller's hooks show the messages and answer Retry or Cancel.
//
//   billing::BillRunOptions o = billing::BillRunOptionsFromPrefs(through, session.CurrPostYr);
//   o.printPath = billing::BillsFilePath(billing::NewBillsFileName(file), dataDir, appDir);
//   const billing::BillRunResult r = billing::RunBills(db, o, hooks);
//   r.made  -> bills and notices made; r.slotCount -> the file's count line
//
// Also the layouts of a bill and of a past-due notice, which the run and the
// reprints share. The amounts of a bill and the next due date are the
// engine's (BillAmounts.h, DueDates.h).

#include "corvane/billing/BillsPrintFile.h"
#include "corvane/engine/BillAmounts.h"
#include "corvane/engine/DueDates.h"
#include "corvane/engine/LateFeeRule.h"

#include "platform/runtime/Runtime.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <array>
#include <functional>
#include <optional>

namespace dao {
class Database;
}

namespace billing {

inline const QString kBillTranDescr = engine::kBillRunDescr;
inline const QString kPaymentTitle = QStringLiteral("P A Y M E N T   N O T I C E");
inline const QString kMaturityTitle = QStringLiteral("M A T U R I T Y   N O T I C E");
inline const QString kPastDueTitle = QStringLiteral("P A S T   D U E   N O T I C E");

// ---- Layouts ----------------------------------------------------------------------
struct SlotCommon
{
    std::array<QString, 4> lender; // LenderName, LenderAddr1..3
    QDate printed;                 // today
    bool useLoanNumber = false;
    bool duplicates = false;       // two copies, the duplicate first
};

struct BillLayout
{
    SlotCommon common;
    QVariantList billing; // the BILLING row before this bill
    QVariantList cust;    // the LNCUST row
    engine::BillFigures figures;
    QDate due;
    bool maturity = false;     // the due date is the maturity date
    // A matured loan's final bill: the day its interest runs to (after the
    // due date, the day the bill was made); invalid otherwise.
    QDate interestThru;
    bool lateFees = false;     // ChgLtFees and late fees on
    engine::LateFeeOptions feeRule;
    // A bill rebuilt from its history row: "Date re-printed: ", always the
    // payment title and due date, the fee line without a date and with the
    // unrounded fee.
    bool reprint = false;
};
// One bill: its copies, each a slot.
void WriteBill(BillsPrintWriter& w, const BillLayout& b);
// The bill's total: the current amounts, what was due before and, with late
// fees, the unpaid late fees.
double BillTotal(const BillLayout& b);

struct PastDueLayout
{
    SlotCommon common;
    QVariantList billing; // the BILLING row
    double currBal = 0;   // the account's CurrBal
};
// The two past-due notices keep layouts of their own.
// The bill run's notice, in each of its copies: escrow is neither shown nor
// in its total (the bills carry it); 33 "*" frame its title.
void WritePastDueNotice(BillsPrintWriter& w, const PastDueLayout& n);
// The menu run's notice, one copy: its own line for the escrow due, and
// escrow in its total; 34 "*" frame its title.
void WriteMenuPastDueNotice(BillsPrintWriter& w, const PastDueLayout& n);
// ---- The run ----------------------------------------------------------------------
struct BillRunOptions
{
    QDate through;              // bills due on or before it are made
    bool duplicates = false;    // two copies of every bill and notice
    QDate today;
    // Read for each accrual link's PostDate as the link is written, so that
    // it comes after any link another program posted while the run went on.
    std::function<QDateTime()> clock = &rt::Now;
    QString sortField = QStringLiteral("AcctName"); // the account list's order: "AcctNum" or "AcctName"
    bool keepHistory = true;    // BILLHIST takes every bill
    bool autoPastDue = true;    // notices for overdue rows that are not due
    int pastDueDays = 10;
    bool lateFeesOn = false;
    engine::LateFeeOptions feeRule;
    bool billOtherDue = false;
    bool useLoanNumber = false;
    std::array<QString, 4> lender;
    int currPostYr = 0;         // 0: the run's STATS stamp also sets CurrYear
    QString printPath;          // the bills print file, replaced once the run makes something
};

// The options as the preferences and the open book hold them now, with the
// session's posting year `currPostYr`, the print file named after the open
// data file.
BillRunOptions BillRunOptionsFromPrefs(const QDate& through, int currPostYr);

// A write that failed; nothing of the account's bill was saved.
struct BillWriteFailure
{
    QString acctNum;   // trimmed
    QString title;     // "File Write Error..."
    QString text;      // what was not saved and why
    int icon = 0;
    int error = 0;     // the engine's number
};

struct BillRunHooks
{
    // Before each billing row: rows looked at so far, all rows, the account.
    std::function<void(long done, long total, const QString& acctNum)> progress;
    // A billing row without its account ("Master Customer record not found ...").
    std::function<void(const QString& title, const QString& text)> missingAccount;
    // An accrual that failed: the bill is skipped.
    std::function<void(const QString& title, const QString& text)> interestError;
    // A failed write: true writes the account's bill again, false stops the run.
    std::function<bool(const BillWriteFailure&)> retry;
};

struct BillRunResult
{
    int made = 0;          // bills and notices made (the window's count)
    int bills = 0;
    int notices = 0;
    int slotCount = 0;        // copies laid out: the print file's count line
    int carried = 0;       // bills of a run cut short, carried into this run's file (in made and bills)
    int inactive = 0;      // rows due whose account is inactive, skipped
    int missing = 0;       // rows whose account is missing
    bool fileWritten = false; // the print file was replaced
    bool stopped = false;  // Cancel after a failed write, or the file could not be written
    QString error;         // why the print file failed, empty otherwise
};

// The run over every BILLING row in the account list's order. Throws
// dao::Error only when the rows cannot be read at all.
//
// BILLPRTD holds the bills of the last run. A run clears it together with
// STATS BillPrtd before its first bill and dates BillPrtd only once its
// print file has its name, in a transaction after its last group, so
// BillPrtd empty beside rows in BILLPRTD means a run cut short (the program
// killed, the machine down) between two groups or before its file was in
// place. The next run then keeps those bills and lays them out first in its
// print file, so the file and BILLPRTD hold the whole run, as if it had not
// been cut short.
BillRunResult RunBills(dao::Database& db, const BillRunOptions& o, const BillRunHooks& hooks = {});

// ---- Past-due notices from the menu --------------------------------------------
// One notice (one copy) for every active account whose billing row is past
// due on `o.today`, in the account list's order, into `w`. A billing row
// without its account is reported through `missing` and skipped. Returns the
// notices written.
int WritePastDueNotices(dao::Database& db, BillsPrintWriter& w, const BillRunOptions& o,
                        const std::function<void(const QString& title, const QString& text)>& missing,
                        const std::function<void(long done, long total)>& progress = {});

// ---- Reprints of old bills ---------------------------------------------------
// The list item of a BILLHIST row: due date "mm/dd/yy", account, 18
// characters of the name, interest, principal, other and their sum, joined
// by tabs.
QString ReprintListItem(const QVariantList& hist);
// The chosen BILLHIST rows as reprinted bills, one copy each, with the
// account's balance and the billing row's address and late-fee setting as
// they are now. A row whose account or billing row is missing is reported
// through `missing` and skipped. Returns the bills written.
int WriteReprints(dao::Database& db, BillsPrintWriter& w, const std::vector<QVariantList>& rows,
                  const BillRunOptions& o,
                  const std::function<void(const QString& title, const QString& text)>& missing,
                  const std::function<void(long done, long total)>& progress = {});

// ---- The run with its window (BillRuns.h) ----------------------------------------
// The options of the Print Bills window, for BillRuns::RunBillRun.
struct BillRunChoices
{
    QDate through;               // bills due on or before it
    bool assessLateFees = false; // the late-fee pass first (only while late fees are on)
    bool duplicates = false;     // two copies of each bill
    bool printMask = false;      // offer the alignment mask first
    // The Print Bills window's message panel: what the run is doing now.
    std::function<void(const QString& text)> status;
};

// What BillRuns::RunBillRun did.
struct BillRunOutcome
{
    bool cancelled = false; // the mask was cancelled or the late-fee pass stopped: no bill made
    bool critical = false;  // the late-fee pass stopped ("CRITICAL")
    BillRunResult run;      // run.made bills and notices, run.slotCount copies in the file
    QString fileName;       // the bills print file's name in the data folder
};

} // namespace billing

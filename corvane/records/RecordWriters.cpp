#include "corvane/records/RecordWriters.h"

#include "corvane/app/Start.h"
#include "corvane/app/Trace.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/records/Records.h"

#include "platform/dao/DataControl.h"
#include "platform/dao/Database.h"
#include "platform/dao/Dialect.h"
#include "platform/dao/Field.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "platform/dao/Dialect.h"

// Account numbers compare trimmed and without regard to case in every query
// the program runs, whoever opens the file.
static const bool kAccountNumbersTrimmed = (dao::SetTrimmedKeyColumns({QStringLiteral("AcctNum")}), true);

namespace CrvnBas {

MainData& MainWindowData()
{
    return Book().Data;
}

namespace {

using dao::Recordset;

// The control a writer needs; a file that is not open fails as the engine
// fails an object that is gone.
dao::DataControl& Control(dao::DataControl* dc)
{
    if (!dc || !MainWindowData().db || !MainWindowData().db->IsOpen())
        throw dao::Error::Of(dao::errObjectClosed);
    return *dc;
}

dao::Database& Db()
{
    MainData& m = MainWindowData();
    if (!m.db || !m.db->IsOpen())
        throw dao::Error::Of(dao::errObjectClosed);
    return *m.db;
}

const QString kNotSaved = QStringLiteral("Data was not saved...");
const QString kSavingRecord = QStringLiteral("An error has occurred while saving this record:");

// The text of a failure box: what failed, the engine's number and message.
QString FailureText(const QString& lead, long number, const QString& description)
{
    return lead + "\nError #" + QString::number(number) + " - " + description +
           "\n\n Please investigate and try again.";
}

void ShowFailure(const QString& title, const QString& text)
{
    forms::Beep();
    forms::MsgBox(text, forms::vbCritical, title);
}

// Hands the scratch control back: no record source, disabled.
void ReleaseDates()
{
    dao::DataControl* dc = MainWindowData().dcDates;
    if (!dc)
        return;
    try {
        dc->SetRecordSource(QString());
        dc->Refresh();
    } catch (const dao::Error& e) {
        // Releasing never fails the writer.
        CrvnBas::TraceCaught(QStringLiteral("ReleaseDates"), e);
    }
    dc->SetEnabled(false);
}

// Writes a row's values into the pending row, column by column, except the
// columns `skip` names; the account number goes in trimmed and upper case.
void PutFields(Recordset& rs, const QVariantList& values, int acctNumCol, bool (*skip)(int))
{
    for (int i = 0; i < values.size(); ++i)
        if (!skip || !skip(i))
            rs.Fields(i) = i == acctNumCol ? QVariant(NormalAcctNum(values[i])) : values[i];
}

// Starts a new row (`add`) or the edit of the current row, fills it with
// `values` and saves it. A failed row is dropped, never left pending.
void WriteValues(Recordset& rs, bool add, const QVariantList& values, int acctNumCol,
                 bool (*skip)(int) = nullptr)
{
    try {
        if (add)
            rs.AddNew();
        else
            rs.Edit();
        PutFields(rs, values, acctNumCol, skip);
        rs.Update();
    } catch (const dao::Error&) {
        if (rs.IsOpen() && rs.GetEditMode() != dao::EditMode::None)
            rs.CancelUpdate();
        throw;
    }
}

// The same with the working copy of a record buffer.
void WriteRow(Recordset& rs, bool add, const RecordBuffer& buf, int acctNumCol, bool (*skip)(int) = nullptr)
{
    QVariantList values = buf.Working();
    values.resize(buf.Count());
    WriteValues(rs, add, values, acctNumCol, skip);
}

// Hands the scratch control back only when something holds it: a run stamps
// STATS several times per account, and refreshing an idle control each time
// costs more than the stamp.
void ReleaseDatesIfHeld()
{
    const dao::DataControl* dc = MainWindowData().dcDates;
    if (dc && (dc->Enabled() || !dc->RecordSource().isEmpty() || dc->GetRecordset().IsOpen()))
        ReleaseDates();
}

// What the stamps last left in STATS: the columns known to hold `day`, as of
// the table's version then. A run stamps the same date into the same columns
// for every account; while the version stays (the same transaction of the
// same file, no write to STATS and no rollback since) a stamp would write
// nothing new, and reading the row for it costs as much as the account's own
// writes.
struct StampsHeld
{
    quint64 version = 0;
    QDate day;
    quint32 columns = 0; // bit i: column i holds `day`
};

StampsHeld& Held()
{
    static StampsHeld held;
    return held;
}

// Stamps today's date into one STATS column and applies the posting-year rule:
// a file without posting year takes the date of CustTabl as CurrYear. A stamp
// that cannot be written leaves STATS and CurrPostYr as they were and does not
// fail the writer. The row is read through a recordset of its own rather than
// the scratch control, which would be reopened (and its listeners told) twice
// per stamp.
void StampStats(int column)
{
    MainData& m = MainWindowData();
    if (!m.dcDates || !m.db || !m.db->IsOpen())
        return;
    const QDate today = rt::Today();
    const quint32 bit = 1u << column;
    StampsHeld& held = Held();
    if (Book().CurrPostYr != 0 && held.day == today && (held.columns & bit) &&
        held.version == m.db->TableVersion(QStringLiteral("STATS"))) {
        ReleaseDatesIfHeld();
        return;
    }
    held = StampsHeld();
    std::optional<int> postYear;
    try {
        dao::Transaction tx(*m.db);
        Recordset rs = m.db->OpenRecordset(QStringLiteral("STATS"));
        rs.MoveFirst();
        rs.Edit();
        rs.Fields(column) = rt::Format(today, u"mm/dd/yyyy");
        if (Book().CurrPostYr == 0) {
            const QVariant cust = rs.Value(col::STATS::CustTabl);
            const QDate day = cust.toDate();
            if (day.isValid()) {
                rs.Fields(col::STATS::CurrYear) = cust;
                postYear = day.year();
            }
        }
        rs.Update();
        quint32 holding = 0;
        for (int i = 0, n = std::min(rs.FieldCount(), 32); i < n; ++i) {
            const QVariant v = rs.Value(i);
            if (v.typeId() == QMetaType::QDate && v.toDate() == today)
                holding |= 1u << i;
        }
        tx.Commit();
        if (postYear)
            Book().CurrPostYr = *postYear;
        held = {m.db->TableVersion(QStringLiteral("STATS")), today, holding};
    } catch (const dao::Error& e) {
        // A STATS row that cannot be written (or is missing) keeps its dates,
        // unless the failure took the caller's whole transaction with it: the
        // caller's unit is then gone and must say so.
        CrvnBas::TraceCaught(QStringLiteral("StampStats"), e);
        if (m.db->TransactionUndone()) {
            ReleaseDatesIfHeld();
            throw;
        }
    }
    ReleaseDatesIfHeld();
}

// One change of a row (`write` throws the engine's error) with its STATS
// stamp, in one transaction; a failure is reported under `title`, its text
// beginning with `lead`.
bool ChangeRow(const std::function<void()>& write, int statsCol, const QString& title, const QString& lead,
               bool showErrors, int& errNum, TraceGuard* trace = nullptr)
{
    const int postYear = Book().CurrPostYr;
    try {
        // A row without its stamp is one statement, which the engine applies
        // whole or not at all: inside the caller's transaction it needs no
        // savepoint of its own.
        std::optional<dao::Transaction> tx;
        if (statsCol >= 0 || Db().TransactionDepth() == 0)
            tx.emplace(Db());
        write();
        if (statsCol >= 0)
            StampStats(statsCol);
        if (tx)
            tx->Commit();
        return true;
    } catch (const dao::Error& e) {
        Book().CurrPostYr = postYear;
        errNum = int(e.Number());
        if (trace)
            trace->SetError(e.Number(), e.Description());
        if (showErrors)
            ShowFailure(title, FailureText(lead, e.Number(), e.Description()));
        ReleaseDates();
        return false;
    }
}

bool SaveRow(dao::DataControl* control, const RecordBuffer& buf, int acctNumCol, int statsCol, int action,
             bool showErrors, int& errNum, TraceGuard& trace)
{
    return ChangeRow([&] { WriteRow(Control(control).GetRecordset(), action == saveAdd, buf, acctNumCol); },
                     statsCol, kNotSaved, kSavingRecord, showErrors, errNum, &trace);
}

bool DeleteRow(dao::DataControl* control, int statsCol, bool showErrors, int& errNum)
{
    return ChangeRow([&] { Control(control).GetRecordset().Delete(); }, statsCol,
                     QStringLiteral("Record was not deleted..."),
                     QStringLiteral("An error has occurred while deleting this record:"), showErrors, errNum);
}

} // namespace

bool SaveTranRec(const LinkDraft& link, int action, bool showErrors, int& errNum)
{
    TraceGuard trace("CrvnBas!Func SaveTranRec", action, showErrors, errNum);
    return SaveRow(MainWindowData().dcTran, link, col::LNTRAN::AcctNum, col::STATS::TranTabl, action,
                   showErrors, errNum, trace);
}

bool SaveTranRecUnstamped(const LinkDraft& link, int action, bool showErrors, int& errNum)
{
    TraceGuard trace("CrvnBas!Func SaveTranRec", action, showErrors, errNum);
    return SaveRow(MainWindowData().dcTran, link, col::LNTRAN::AcctNum, -1, action, showErrors, errNum,
                   trace);
}

bool SaveBInfRec(const BillingDraft& billing, int action, bool showErrors, int& errNum)
{
    TraceGuard trace("CrvnBas!Func SaveBInfRec", action, showErrors, errNum);
    return SaveRow(MainWindowData().dcBillInfo, billing, col::BILLING::AcctNum, col::STATS::BillTabl, action,
                   showErrors, errNum, trace);
}

bool SaveBOutRec(const BillDraft& bill, int action, bool showErrors, int& errNum)
{
    TraceGuard trace("CrvnBas!Func SaveBOutRec", action, showErrors, errNum);
    return SaveRow(MainWindowData().dcBillOut, bill, col::BILLSOUT::AcctNum, col::STATS::BoutTabl, action,
                   showErrors, errNum, trace);
}

bool DelBInfRec(bool showErrors, int& errNum)
{
    return DeleteRow(MainWindowData().dcBillInfo, col::STATS::BillTabl, showErrors, errNum);
}

bool DelBOutRec(bool showErrors, int& errNum)
{
    return DeleteRow(MainWindowData().dcBillOut, col::STATS::BoutTabl, showErrors, errNum);
}

void ShowNotSaved(long number, const QString& description)
{
    ShowFailure(kNotSaved, FailureText(kSavingRecord, number, description));
}

void StampTableDate(int statsColumn)
{
    StampStats(statsColumn);
}

} // namespace CrvnBas

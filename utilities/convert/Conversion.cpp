/*
 * Converts a version 4 loan file into a version 5 database, table by table, and stops at the first
 * loader that returns false. The accounts go first: their loader records the converted account
 * numbers, which the transaction, billing and bills-out loaders test their rows against, and it
 * settles the posting year. The other six tables share one routine driven by a table of specs. A
 * loader reads the old rows whole, saves them inside its own transaction with a retry box on
 * failure, commits, and then carries dates from the old STATS row to the new one.
 */
#include "utilities/convert/Conversion.h"

#include "utilities/convert/PostingYear.h"

#include "corvane/records/AmountRefusal.h"

#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QHash>
#include <cmath>

namespace convert {

using forms::MsgBox;

// The per-table texts and rules of one loader.
struct TableSpec {
    QString oldTable;
    // Sort columns for the read; they set the order in which rows are saved and in which orphans
    // are reported.
    QStringList orderBy;
    // Used twice: a table with fewer columns than this is refused, and this many leading columns
    // of a row are copied.
    int oldColumns = 0;
    QString newTable;
    QString statusStart;
    QString statusEnd;
    QString logName;
    QString saveFails;   // the failed-save box's opening words
    int accountColumn;   // the account number's position; -1 for the base-rate index
    int keyColumn;       // the second part of the record's key
    bool trimKeyInBox;   // the transaction date stands untrimmed in the box
    bool checkAccounts;  // rows tested against the converted accounts
    QString orphanTitle;
    QString orphanNote;  // words after the account number (transactions only)
    QString lastRowNote;
    // Called after the old columns are copied and appends at the end, because SaveRow matches
    // values to fields by position. LoadTable calls it without a test, so it must be set even when
    // there is nothing to add.
    std::function<void(QVariantList&)> addColumns; // the columns version 5 added
    // One date to take from a column of the old STATS row to a column of the new one once the
    // table is committed.
    struct Carry {
        int oldColumn;
        int newColumn;
        QDate fallback; // invalid: today
    };
    std::vector<Carry> stats;
};

namespace {

const QString kSaveTitle = QStringLiteral("Data was not saved...");
const QString kRetryText = QStringLiteral("Click 'Yes' to try again or 'No' to exit the conversion procedure.");
const QString kAborted = QStringLiteral("... Conversion process aborted!");
const QString kAbortedByUser = QStringLiteral("... Conversion process aborted by user!");
// The floor for the latest accrual date in CustLoad and the fallback for the two BILLPRTD dates in
// STATS.
const QDate kJan1st1980(1980, 1, 1);

QString Trimmed(const QVariant& v) { return ValueText(v).trimmed(); }
// The common form of an account number for saving and comparing: " ab12 " and "AB12" both give
// "AB12". Lookups on either side must go through it, or rows of a converted account would count as
// orphans.
QString AccountKey(const QVariant& v) { return Trimmed(v).toUpper(); }

// Appends doubles, not integers, for the amount columns that had no counterpart in the old layout.
void AddZeros(QVariantList& row, int count)
{
    for (int i = 0; i < count; ++i)
        row.append(0.0);
}

} // namespace

// Text of a field value for boxes, logs and keys. Dates and booleans are handled apart because
// QVariant's own text would be ISO dates and lower-case "true"; here March 5, 2001 reads
// "3/5/2001". An invalid QVariant gives an empty text.
QString ValueText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate: return rt::Format(value.toDate(), u"m/d/yyyy");
    case QMetaType::QDateTime: return rt::Format(value.toDateTime(), u"m/d/yyyy h:nn:ss AM/PM");
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return value.toString();
    }
}

Conversion::Conversion(const SourceReader& source, QString oldFile, dao::Database& target, ConvertLog log,
                       bool memo, ConversionHooks hooks)
    : source_(source), oldFile_(std::move(oldFile)), target_(target), log_(std::move(log)), memo_(memo),
      hooks_(std::move(hooks))
{
    // Hooks left unset are replaced by empty functions, so the loaders can call them without
    // testing; calling an empty std::function would throw.
    if (!hooks_.status)
        hooks_.status = [](const QString&) {};
    if (!hooks_.gauge)
        hooks_.gauge = [](int, const QString&) {};
}

bool Conversion::Run()
{
    // The && chain fixes the order and skips the rest after a false. CustLoad must stay first
    // because it fills convertedKeys_. Each loader commits separately, so a stop in a later table
    // does not roll back the ones before it here.
    return CustLoad() && TranLoad() && BillLoad() && BoutLoad() && BHistLoad() && BprtdLoad() && FRIndexLoad();
}

// ---- Shared steps -------------------------------------------------------------------

void Conversion::SetGauge(long done, long total)
{
    // Rounds to whole percent: 1 of 3 gives 33, 2 of 3 gives 67. A total of zero counts as
    // finished, which also avoids the division.
    const int percent = total > 0 ? int(std::lround(double(done) / double(total) * 100.0)) : 100;
    hooks_.gauge(percent, rt::Format(double(percent), u"##0") + QLatin1Char('%'));
}

// Reads a whole old table in the given order. An empty result means that the log entry and the box
// have already been made, so callers just return false.
std::optional<SourceTable> Conversion::ReadOld(const QString& table, const QStringList& orderBy, int columns)
{
    QString why;
    try {
        SourceTable t = source_.ReadOrdered(table, orderBy);
        // More columns than needed are accepted, since the callers cut the rows to length; fewer
        // would leave later positions without a value.
        if (int(t.columns.size()) >= columns)
            return t;
        why = QStringLiteral("it holds %1 columns where %2 are needed").arg(t.columns.size()).arg(columns);
    } catch (const dao::Error& e) {
        why = e.Description();
    }
    // A damaged or foreign old file: said once in the log and once on screen.
    log_.Write(QStringLiteral("... The old %1 table cannot be read: %2").arg(table.toUpper(), why));
    log_.Write(kAborted);
    MsgBox(QStringLiteral("The %1 table of the version 4 file cannot be read:\n%2\n\nThe conversion was stopped.")
               .arg(table.toUpper(), why),
           forms::vbOKOnly | forms::vbCritical, QStringLiteral("Unable to proceed..."));
    return std::nullopt;
}

// Saves one row and returns 0, or returns the error number and leaves its text in lastError_ for
// the retry box. Errors do not leave as dao::Error, so callers can loop on the result.
long Conversion::SaveRow(dao::Recordset& rs, const QString& table, const QVariantList& values)
{
    // A refused amount is thrown inside the try so that it reaches the user through the same
    // catch, number and text as a database error. It is checked before AddNew, so no new row is
    // begun for it.
    try {
        // The new book would take such an amount and then refuse to open.
        if (const std::optional<dao::Error> refused = CrvnBas::AmountRefusal(table, values))
            throw *refused;
        rs.AddNew();
        // Values go to fields by position, so the order of the appended columns must match the new
        // layout. Fields beyond the end of the list are not set here.
        for (int i = 0; i < values.size(); ++i) {
            // An empty old value in a column the new layout requires takes that column's default.
            if (values[i].isNull() && rs.Fields(i).Info().required)
                continue;
            rs.Fields(i).SetValue(values[i]);
        }
        rs.Update();
        return 0;
    } catch (const dao::Error& e) {
        // Drops the half-filled new row so that a retry can begin with a fresh AddNew.
        if (rs.GetEditMode() != dao::EditMode::None)
            rs.CancelUpdate();
        lastError_ = e.Description();
        return e.Number();
    }
}

// True when the user wants another try. It shows lastError_, so call it right after the failed
// SaveRow, before another save can replace the text.
bool Conversion::AskRetry(const QString& what, long error)
{
    forms::Beep();
    return MsgBox(what + QStringLiteral(":\nError #") + QString::number(error) + QStringLiteral(" - ") + lastError_
                      + QStringLiteral("\n\n") + kRetryText,
                  forms::vbYesNo | forms::vbCritical, kSaveTitle)
           == forms::vbYes;
}

// Writes the log entries for a stop and nothing else; the caller must still return false, which
// leaves its loader before the commit.
void Conversion::Abort(const QString& key, long error)
{
    log_.Write(QStringLiteral("... Unable to save acct. ") + key + QStringLiteral(" : Error #") + QString::number(error));
    log_.Write(kAborted);
}

std::optional<QDate> Conversion::OldStatsDate(int column)
{
    // Two nested optionals: the outer one tells that the read was tried, the inner one that a row
    // was found. The row is read once and serves the later calls of the other loaders.
    if (!oldStats_) {
        // Set before the read, so a failed read counts as tried and is logged once instead of for
        // each date asked for.
        oldStats_.emplace();
        try {
            const SourceTable t = source_.Read(QStringLiteral("STATS"));
            if (!t.rows.empty())
                *oldStats_ = t.rows.front();
        } catch (const dao::Error& e) {
            // An unreadable STATS row gives the fallback dates.
            log_.Write(QStringLiteral("... the old file's STATS row could not be read (") + e.Description() +
                       QStringLiteral("); the fallback dates are used."));
        }
    }
    if (!oldStats_->has_value())
        return std::nullopt;
    // value() gives an invalid QVariant for a column beyond the row's end, where indexing would be
    // out of range.
    return AsDate((*oldStats_)->value(column));
}

void Conversion::SaveStatsDate(const std::optional<QDate>& date, int column)
{
    // A missing or invalid date leaves the stored one as it is.
    if (!date || !date->isValid())
        return;
    try {
        dao::Recordset rs = target_.OpenRecordset(QStringLiteral("STATS"));
        // STATS is used as a single row. In an empty table a blank one is added first, and Requery
        // brings it into the recordset so that MoveFirst and Edit have a row to work on.
        if (rs.EOF_()) {
            rs.AddNew();
            rs.Update();
            rs.Requery();
        }
        rs.MoveFirst();
        rs.Edit();
        rs.Fields(column).SetValue(*date);
        // While no posting year is set, the first date saved also goes to column 6 and supplies
        // the year: with postYear_ at 0, June 30, 2003 makes it 2003. Later dates then leave
        // column 6 alone unless it is the column asked for.
        if (postYear_ == 0) {
            rs.Fields(6).SetValue(*date);
            postYear_ = date->year();
        }
        rs.Update();
    } catch (const dao::Error& e) {
        // Nothing to offer the user here; the log keeps the trace.
        log_.Write(QStringLiteral("... STATS date not saved: Error #%1 - %2").arg(e.Number()).arg(e.Description()));
    }
}

// ---- Accounts and contacts -------------------------------------------------------------

bool Conversion::CustLoad()
{
    hooks_.status(QStringLiteral("Converting Account/Customer data..."));
    hooks_.gauge(0, QString());
    // Accounts of an earlier run must not count as converted when the later tables are checked.
    converted_.clear();
    convertedKeys_.clear();

    log_.Write(QStringLiteral("Table Converted: ") + (oldFile_ + QStringLiteral("::LNCUST")).toUpper());
    if (memo_)
        log_.Write(QStringLiteral("... storage of 'conversion memo' entries is enabled."));

    // Both old tables are read before the transaction opens, so an unreadable one ends the load
    // before a record is written.
    const auto accounts = ReadOld(QStringLiteral("LNCUST"), {QStringLiteral("AcctNum")}, 25);
    if (!accounts)
        return false;
    const auto contacts = ReadOld(QStringLiteral("CONTACT"), {QStringLiteral("AcctNum")}, 8);
    if (!contacts)
        return false;

    // With no accrual date after this floor, January 1, 1980 itself goes into the posting year
    // proposal.
    QDate latestDate = kJan1st1980;
    double ytdTotal = 0;
    bool memoSaved = false;
    const long total = long(accounts->rows.size());
    // The first contact row of each account, as the old engine's lookup found it.
    QHash<QString, const QVariantList*> contactOf;
    // The hash holds pointers into contacts->rows, so that list must stay alive and unchanged
    // until the loop over the accounts is done. The contains test keeps the first of several rows
    // with the same key.
    for (const QVariantList& c : contacts->rows)
        if (!contactOf.contains(AccountKey(c.value(0))))
            contactOf.insert(AccountKey(c.value(0)), &c);
    // One transaction spans accounts, contacts and notes. The commit is reached when each account
    // and its contact row have been saved; a refused retry returns before it.
    dao::Transaction tx(target_);
    dao::Recordset cust = target_.OpenRecordset(QStringLiteral("LNCUST"));
    dao::Recordset contact = target_.OpenRecordset(QStringLiteral("CONTACT"));
    dao::Recordset notes = target_.OpenRecordset(QStringLiteral("Notes"));

    if (total == 0) {
        log_.Write(QStringLiteral("... No active records in table!"));
        // Zero lets SaveStatsDate below take the year from the customer table's date, as there are
        // no accounts to derive one from.
        postYear_ = 0;
    }
    long done = 0;
    for (const QVariantList& old : accounts->rows) {
        // The 25 old columns keep positions 0 to 24; the six values added next fill 25 to 30, the
        // last telling whether memo entries are stored.
        QVariantList row = old.mid(0, 25);
        row << QString() << false << true << false << 0.0 << memo_;
        // Account numbers are written trimmed and upper case, as everywhere else.
        row[0] = AccountKey(row[0]);
        MarkerTaken marker;
        if (memo_) {
            // The marker is taken out of the text in column 4 and kept for a note of its own,
            // saved once the account and contact rows are in. Without memo storage the text stays
            // as it was.
            marker = TakeOutV3Marker(row[4].toString());
            if (marker.found)
                row[4] = marker.comment;
        }
        const QString number = row[0].toString();
        const QString num = number.trimmed();
        const QString name = row[1].toString().trimmed();
        converted_.push_back({number, row[1].toString()});
        // Entered before the row is saved. That is enough, because a save the user gives up on
        // ends the whole run before another table consults the set.
        convertedKeys_.insert(AccountKey(row[0]));
        // The sum feeds the posting year proposal; a null amount adds nothing.
        if (!row[17].isNull())
            ytdTotal += row[17].toDouble();
        // Looks at the old accrual date before the note date is filled in below, so a note date
        // put in its place does not influence the posting year.
        if (const auto d = AsDate(row[14]); d && *d > latestDate)
            latestDate = *d;
        // The new layout requires a last accrual date. Without one, interest has
        // accrued from nothing yet, so it starts from the note date; the column's
        // default (today) would drop the interest since the note date.
        if (!AsDate(row[14]) && AsDate(row[11]))
            row[14] = row[11];

        QVariantList contactRow;
        // value() gives a null pointer for an account without a contact row, and contactRow then
        // stays empty.
        if (const QVariantList* c = contactOf.value(AccountKey(row[0])))
            contactRow = c->mid(0, 8);
        // The contact takes the account's cleaned number, so both rows carry the same key even if
        // the old ones differed in case or blanks.
        if (!contactRow.isEmpty())
            contactRow[0] = row[0];
        else {
            // An account without an old contact still gets one: its number and seven empty texts,
            // eight columns like a copied row.
            contactRow << row[0];
            for (int i = 0; i < 7; ++i)
                contactRow << QString();
        }

        // The account row, then its contact row; each retried on the user's word.
        long err = 0;
        // Tries the same row again until it is saved or the user answers No.
        while ((err = SaveRow(cust, QStringLiteral("LNCUST"), row)) != 0) {
            if (!AskRetry(QStringLiteral("An error occurred while saving the Customer record for account ") + num
                              + QStringLiteral(" - ") + name,
                          err)) {
                Abort(num + QStringLiteral("(Customer)"), err);
                return false;
            }
        }
        while ((err = SaveRow(contact, QStringLiteral("CONTACT"), contactRow)) != 0) {
            forms::Beep();
            const int answer
                = MsgBox(QStringLiteral("An error has occurred while saving the NEW 'Contact' record for ") + num
                             + QStringLiteral(" - ") + name + QStringLiteral(":\nError #") + QString::number(err)
                             + QStringLiteral(" - ") + lastError_
                             + QStringLiteral("\n\n (Note: Your main Customer data WAS saved)\n\n Please investigate "
                                              "and try again."),
                         forms::vbYesNo | forms::vbCritical, kSaveTitle);
            if (answer != forms::vbYes) {
                Abort(num + QStringLiteral("(Contact)"), err);
                return false;
            }
        }

        if (memo_) {
            if (marker.found)
                // A lost marker note is not worth a stop.
                SaveRow(notes, QStringLiteral("Notes"), {number, marker.date, marker.marker});
            // A failed conversion note does not stop the run: it is logged, and the account's
            // Notes flag is cleared.
            if (SaveRow(notes, QStringLiteral("Notes"),
                        {number, rt::Today(),
                         QStringLiteral("Version 4 data converted to version 5 format this date.")})
                != 0) {
                log_.Write(QStringLiteral("... 'conversion' entry to Notes table NOT saved for acct #") + number
                           + QLatin1Char('.'));
                try {
                    target_.Execute(QStringLiteral("UPDATE LNCUST SET Notes = False WHERE AcctNum = ?"), {number});
                } catch (const dao::Error& e) {
                    // The flag only points to notes; the account itself is saved.
                    log_.Write(QStringLiteral("... the Notes flag of acct #") + number +
                               QStringLiteral(" was not cleared: ") + e.Description());
                }
            } else {
                memoSaved = true;
            }
        }
        SetGauge(++done, total);
    }
    cust.Close();
    contact.Close();
    notes.Close();
    tx.Commit();

    const QDate customerTable = OldStatsDate(0).value_or(rt::Today());
    // Comes before SettlePostingYear: if no year is set yet, this call gives a first one from the
    // customer table's date, and a year confirmed by the user then replaces it. For example, 2003
    // from the date gives way to a confirmed 2004.
    SaveStatsDate(customerTable, 0);
    SettlePostingYear(latestDate, customerTable, ytdTotal);

    hooks_.gauge(100, QStringLiteral("100%"));
    hooks_.status(QStringLiteral("Converting Account/Customer data... DONE!"));
    log_.Write(QStringLiteral("... %1 records converted/saved to new file.").arg(total));
    if (!memo_)
        log_.Write(QStringLiteral("... storage of 'conversion memo' entries was disabled by user."));
    else if (memoSaved)
        log_.Write(QStringLiteral("... 'conversion memo' entries to new Notes table were saved."));
    return true;
}

void Conversion::SettlePostingYear(const QDate& latest, const QDate& customerTable, double ytdTotal)
{
    const YearProposal p = ProposePostingYear(latest, customerTable, ytdTotal);
    if (p.kind == YearMessage::None)
        return; // the year of S stands, with CurrYear as written
    const QString prompt = PostingYearPrompt(p.message);
    const int currentYear = rt::Today().year();
    int year = 0;
    // CheckPostingYear returns 0 for an answer it refuses and puts the reason in refusal. The loop
    // ends with an accepted year and has no other way out.
    while (year == 0) {
        const QString answer = forms::InputBox(prompt, QStringLiteral("Confirmation needed..."),
                                               QString::number(p.year)).trimmed();
        QString refusal;
        year = CheckPostingYear(answer, p.year, currentYear, &refusal);
        if (year == 0)
            MsgBox(refusal, forms::vbOKOnly | forms::vbInformation, QStringLiteral("Try again..."));
    }
    // Set before the save, so SaveStatsDate finds a year in place and writes column 6 once, as
    // January 1 of that year: 2004 is stored as January 1, 2004.
    postYear_ = year;
    SaveStatsDate(QDate(year, 1, 1), 6);
}

// ---- The other six tables ------------------------------------------------------------------

bool Conversion::LoadTable(const TableSpec& table)
{
    hooks_.status(table.statusStart);
    hooks_.gauge(0, QString());
    log_.Write(QStringLiteral("Table Converted: ") + (oldFile_ + QStringLiteral("::") + table.logName).toUpper());

    // As in CustLoad, the read comes before the transaction; a table that cannot be read ends the
    // load with nothing written.
    const auto old = ReadOld(table.oldTable, table.orderBy, table.oldColumns);
    if (!old)
        return false;
    const long total = long(old->rows.size());
    if (total == 0)
        log_.Write(QStringLiteral("... No active records in table!"));

    dao::Transaction tx(target_);
    dao::Recordset rs = target_.OpenRecordset(table.newTable);
    long done = 0, skipped = 0;
    for (const QVariantList& oldRow : old->rows) {
        // done counts skipped rows too, so it is the index of the current row: of 5 rows, the one
        // with done at 4 is the last.
        const bool lastRow = done == total - 1;
        // Both sides go through AccountKey, so case and outer blanks do not make an orphan. The
        // row is left out of the new file, but the load can go on.
        if (table.checkAccounts && !convertedKeys_.contains(AccountKey(oldRow.value(table.accountColumn)))) {
            const QString num = Trimmed(oldRow.value(table.accountColumn));
            ++skipped;
            log_.Write(QStringLiteral("... No Customer acct. for ") + num);
            forms::Beep();
            QString text = QStringLiteral("No 'master' Account record found for account number ") + num
                           + QStringLiteral("!  ") + table.orphanNote;
            // After the last row there is nothing left to continue, so the box just informs.
            // Earlier, a No returns before the commit, unlike a skipped row.
            if (!lastRow) {
                text += QStringLiteral("\n\nClick 'Yes' to continue converting records or 'No' to stop the "
                                       "conversion procedure now.");
                if (MsgBox(text, forms::vbYesNo | forms::vbQuestion, table.orphanTitle) != forms::vbYes) {
                    log_.Write(kAbortedByUser);
                    return false;
                }
            } else {
                MsgBox(text + QStringLiteral("\n\n") + table.lastRowNote, forms::vbOKOnly | forms::vbInformation,
                       table.orphanTitle);
            }
            // A skipped row still advances done; otherwise the gauge would stop short of 100 and
            // the last-row test would be off.
            SetGauge(++done, total);
            continue;
        }

        QVariantList row = oldRow.mid(0, table.oldColumns);
        // The base-rate index has -1 here and keeps its row as read. Elsewhere the number is
        // written in the same form as in LNCUST, so the tables match on it.
        if (table.accountColumn >= 0 && table.accountColumn < row.size())
            row[table.accountColumn] = AccountKey(row[table.accountColumn]);
        table.addColumns(row);
        // The second key part comes from the old row, as the user knows it, and serves both the
        // box and the log.
        const QString second = table.trimKeyInBox ? Trimmed(oldRow.value(table.keyColumn))
                                                 : ValueText(oldRow.value(table.keyColumn));
        long err = 0;
        while ((err = SaveRow(rs, table.newTable, row)) != 0) {
            // Without an account column the key is the second part alone; otherwise it reads like
            // "AB12 - 3/5/2001".
            const QString boxKey = table.accountColumn < 0
                                       ? second
                                       : Trimmed(oldRow.value(table.accountColumn)) + QStringLiteral(" - ") + second;
            if (!AskRetry(table.saveFails + boxKey, err)) {
                const QString logKey = table.accountColumn < 0 ? Trimmed(oldRow.value(table.keyColumn))
                                                              : Trimmed(oldRow.value(table.accountColumn))
                                                                    + QLatin1Char('-') + second;
                Abort(logKey, err);
                return false;
            }
        }
        SetGauge(++done, total);
    }
    rs.Close();
    tx.Commit();

    // Runs after the commit, so an abandoned table leaves its STATS dates untouched. The old date
    // wins, then the spec's fallback, then today: BILLPRTD falls back to 1980, LNTRAN to today.
    for (const TableSpec::Carry& c : table.stats)
        SaveStatsDate(OldStatsDate(c.oldColumn).value_or(c.fallback.isValid() ? c.fallback : rt::Today()),
                      c.newColumn);
    hooks_.gauge(100, QStringLiteral("100%"));
    hooks_.status(table.statusEnd);
    // Skipped rows are taken off: 10 read and 2 without an account report 8 converted and 2 not.
    log_.Write(QStringLiteral("... %1 records converted/saved to new file.").arg(std::max(0L, total - skipped)));
    if (skipped > 0)
        log_.Write(QStringLiteral("... %1 records NOT converted.").arg(skipped));
    return true;
}

namespace {

// The six tables after the accounts, in the order they are converted.
enum Loader { Tran, Bill, Bout, BHist, Bprtd, FRIndex };

// The Loader values index this vector, so its entries must stand in the enum's order: Bout is 2
// and picks the third. The specs are built on the first call and kept for later ones.
const std::vector<TableSpec>& LoaderSpecs()
{
    // The inner lambda holds n by value, because it is called long after this one has returned.
    const auto zeros = [](int n) { return [n](QVariantList& r) { AddZeros(r, n); }; };
    // The periodic payment starts as the old bill amount; escrow starts empty.
    const auto billing = [](QVariantList& r) {
        // Column 10 is copied, with 0.0 for a null, and five zeros follow, so the 20 old columns
        // become 26.
        r.append(r.value(10).isNull() ? QVariant(0.0) : r.value(10));
        AddZeros(r, 5);
    };
    const QString history = "Converting BillHistory table...";
    const QString printed = "Converting BillsPrinted table...";
    const QString rates = "Converting Floating Rate Index table...";
    static const std::vector<TableSpec> specs = {
        {"LNTRAN", {"AcctNum"}, 18, "LNTRAN", "Converting Transactions data...",
         "Converting Transactions data...... DONE!", "LNTRAN",
         "An error occurred while saving the Transaction record for account ", 9, 0, false, true,
         "Transactions error...", "This Transaction record will NOT be saved to the new file.",
         "(This is the last record in your old Transactions table.)", zeros(2), {{1, 1, QDate()}}},
        {"BILLING", {"AcctNum"}, 20, "BILLING", "Converting BillingInfo table...",
         "Converting BillingInfo table... DONE!", "BILLING",
         "An error occurred while saving the Billing info record for account ", 0, 1, true, true,
         "BillingInfo error...", "", "(This is the last record in your old BillingInfo table.)", billing,
         {{2, 2, QDate()}}},
        {"BILLSOUT", {"AcctNum", "BillDate"}, 7, "BILLSOUT", "Converting BillsOut table...",
         "Converting BillsOut table... DONE!", "BILLSOUT",
         "An error occurred while saving the Bills Out record for account ", 0, 1, true, true, "BillsOut error...", "",
         "(This is the last record in your old BillsOut table.)", zeros(1), {{3, 3, QDate()}}},
        // Bills keep their history whether or not their account came over.
        {"BILLHIST", {"BillDate", "AcctNum"}, 12, "BILLHIST", history, history + "... DONE!", "BILLHIST",
         "An error occurred while saving the Bill History record for account ", 0, 1, true, false, "", "", "",
         zeros(2), {}},
        {"BILLPRTD", {"BillDate", "AcctNum"}, 12, "BILLPRTD", printed, printed + " DONE!", "BILLPRTD",
         "An error occurred while saving the Bills Printed record for account ", 0, 1, true, false, "", "", "",
         zeros(2), {{4, 4, kJan1st1980}, {5, 5, kJan1st1980}}},
        {"FRIndex", {"EffDate"}, 2, "FRIndex", rates, rates + " DONE!", "FRINDEX",
         "An error occurred while saving the Floating Rate Index record for ", -1, 0, true, false, "", "", "",
         zeros(0), {}},
    };
    return specs;
}

} // namespace

// The first three need the account numbers gathered by CustLoad; with that set empty, each of
// their rows would be reported as an orphan.
bool Conversion::TranLoad() { return LoadTable(LoaderSpecs()[Tran]); }
bool Conversion::BillLoad() { return LoadTable(LoaderSpecs()[Bill]); }
bool Conversion::BoutLoad() { return LoadTable(LoaderSpecs()[Bout]); }
bool Conversion::BHistLoad() { return LoadTable(LoaderSpecs()[BHist]); }
bool Conversion::BprtdLoad() { return LoadTable(LoaderSpecs()[Bprtd]); }
bool Conversion::FRIndexLoad() { return LoadTable(LoaderSpecs()[FRIndex]); }

} // namespace convert

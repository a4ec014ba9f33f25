/*
 * Runs the compact and repair procedures and tells the user how they went. PackDatabase maps each
 * outcome of dao::CompactInPlace to a message; RepairDatabaseX calls dao::RepairInPlace, joins the
 * losses from LossLines with the rows RepairFindings counts, and on a yes goes on to PackDatabase.
 * RepairFindings reads the repaired file directly through the SQLite handle. No state is kept
 * between calls: results travel through the return value, the code, the sizes and options.report.
 * The remaining functions build the texts and the explanation box of the picker.
 */
#include "corvane/dialogs/DataFileMaint.h"

#include "corvane/app/AppPaths.h"
#include "corvane/dialogs/HoldIt.h"
#include "platform/dao/Database.h"
#include "platform/dao/Error.h"
#include "platform/dao/Maintenance.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QPlainTextEdit>
#include <QUtf8StringView>
#include <algorithm>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace DataFileMaint {

namespace {

// The file cannot be processed while another program has it open, and only
// that program can close it.
void SayInUse(const QString& path)
{
    forms::MsgBox(
        u"The file --- "_s + path + u"\nis open in Corvane or in another program."_s +
            u"\n\nThis procedure requires EXCLUSIVE use of the file: close it there and try again."_s,
        forms::vbExclamation, u"File in use..."_s);
}

QString Count(long n)
{
    return rt::Format(double(n), u"###,###,##0"_s);
}

// What a repair could not save: how much of a cut file is missing, then
// table by table the rows lost.
QString LossLines(const dao::RepairResult& r)
{
    QString text;
    // The share is whole-number arithmetic and is not shown below 1: 250 of 1,000 pages give 25 %,
    // while 3 of 1,000 give 0 and are shown as 1 %. The division needs stated to be nonzero
    // whenever cutShort() holds.
    if (r.pages.cutShort())
        text += u"    The file is cut short: "_s + Count(long(r.pages.missing())) + u" of its "_s +
                Count(long(r.pages.stated)) + u" pages are missing ("_s +
                QString::number(std::max<qint64>(1, r.pages.missing() * 100 / r.pages.stated)) + u" %).\n"_s;
    for (const dao::TableLoss& l : r.losses) {
        const QString lost = l.exact() ? Count(l.lost) + (l.lost == 1 ? u" row lost"_s : u" rows lost"_s)
                                       : u"about "_s + Count(l.estimate) + (l.estimate == 1 ? u" row lost"_s : u" rows lost"_s);
        text += u"    "_s + l.table + u":  "_s + lost + u" ("_s + Count(l.saved) + u" saved)\n"_s;
    }
    // Tables with no row left to count: what they held is said by name.
    for (const QString& table : r.unread)
        text += table.compare(u"STATS"_s, Qt::CaseInsensitive) == 0
                    ? u"    STATS: the posting year and the bill-run dates were lost: enter them again\n"_s
                    : u"    "_s + table + u":  its rows could not be read; none was saved\n"_s;
    return text;
}

// The tables whose rows name an account, beside the accounts themselves.
const char* const kAccountTables[] = {"CONTACT", "Notes", "LNTRAN", "BILLING", "BILLSOUT", "BILLHIST", "BILLPRTD"};

// A key that is text as typed: valid UTF-8, no replacement character for
// bytes that were not, no control character.
bool ValidKey(sqlite3_stmt* s, int column)
{
    // A null key passes; numbers and blobs do not. The type is read first, because
    // sqlite3_column_text may convert the value.
    if (sqlite3_column_type(s, column) != SQLITE_TEXT)
        return sqlite3_column_type(s, column) == SQLITE_NULL;
    // The text is fetched before its length, so the byte count belongs to the UTF-8 form; the
    // pointer holds only until the statement is stepped or finalized.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    const QByteArrayView view(bytes, sqlite3_column_bytes(s, column));
    // Checked on the raw bytes: fromUtf8 would turn bad ones into replacement characters and hide
    // the difference.
    if (!QUtf8StringView(view).isValidUtf8())
        return false;
    const QString text = QString::fromUtf8(view);
    // Here a replacement character was already in the stored text. Tab and line feed count as
    // control characters too, being below 0x20.
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 || c == QChar::ReplacementCharacter; });
}

// The rows of `sql` for which `counts` holds; 0 when the query cannot run
// (a table the repair could not rebuild).
long CountRows(sqlite3* db, const QString& sql, const std::function<bool(sqlite3_stmt*)>& counts)
{
    sqlite3_stmt* s = nullptr;
    long n = 0;
    // Anything but SQLITE_ROW ends the loop, an error included, and the count so far is returned.
    // A failed prepare leaves s null, which sqlite3_finalize accepts.
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW)
            n += counts(s) ? 1 : 0;
    sqlite3_finalize(s);
    return n;
}

QString RowsLine(const QString& table, long n, const QString& what)
{
    return u"    "_s + table + u":  "_s + Count(n) + (n == 1 ? u" row "_s : u" rows "_s) + what + u"\n"_s;
}

} // namespace

QString RepairFindings(const QString& path)
{
    // Two texts are filled side by side so that all orphan lines come before the key lines,
    // although both checks run table by table.
    QString orphans, badKeys;
    try {
        dao::Database db = dao::Database::Open(path, dao::OpenOptions{false, true});
        sqlite3* raw = db.Handle();
        // Adds a line for a table only when it has bad keys; a table that cannot be queried counts
        // 0 and stays unmentioned.
        const auto keys = [&](const QString& table) {
            const long n = CountRows(raw, u"SELECT AcctNum FROM "_s + table,
                                     [](sqlite3_stmt* s) { return !ValidKey(s, 0); });
            if (n > 0)
                badKeys += RowsLine(table, n, u"whose account number is not valid text"_s);
        };
        keys(u"LNCUST"_s);
        for (const char* name : kAccountTables) {
            const QString table = QString::fromLatin1(name);
            long orphaned = 0;
            // The query gives one row whose number the callback stores, so the return value of
            // CountRows is not used. Blanks around the number and ASCII case are ignored: ' ab12'
            // matches 'AB12'. A null AcctNum equals nothing and is therefore counted as orphaned.
            CountRows(raw,
                      u"SELECT count(*) FROM "_s + table + u" t WHERE NOT EXISTS (SELECT 1 FROM LNCUST c "_s +
                          u"WHERE trim(c.AcctNum) = trim(t.AcctNum) COLLATE NOCASE)"_s,
                      [&](sqlite3_stmt* s) {
                          orphaned = long(sqlite3_column_int64(s, 0));
                          return true;
                      });
            if (orphaned > 0)
                orphans += RowsLine(table, orphaned, u"whose account no longer exists"_s);
            // A row may be counted in both lists, once for its missing account and once for its
            // invalid key.
            keys(table);
        }
        db.Close();
    } catch (const dao::Error&) {
        // A repaired file that does not open was reported by the repair.
    }
    // After an exception this still returns what was gathered before it.
    return orphans + badKeys;
}

bool PackDatabase(const QString& path, PackedSizes* sizes)
{
    if (path.trimmed().isEmpty()) {
        forms::Beep();
        return false;
    }
    const dao::CompactResult r = dao::CompactInPlace(path);
    switch (r.outcome) {
    case dao::MaintenanceOutcome::Done:
        // The sizes are written only here; on other outcomes the caller's struct keeps its values.
        if (sizes)
            *sizes = {r.bytesBefore, r.bytesAfter};
        return true;
    case dao::MaintenanceOutcome::InUse:
        SayInUse(path);
        return false;
    case dao::MaintenanceOutcome::Changed:
        forms::MsgBox(u"The file --- "_s + path +
                          u"\nwas changed by another program while it was being compacted, "_s +
                          u"so it was left as it was."_s +
                          u"\n\nPlease close the file in the other program and try again."_s,
                      forms::vbExclamation, u"File in use..."_s);
        return false;
    case dao::MaintenanceOutcome::NotReplaced:
        forms::MsgBox(u"The 'compact' procedure suceeded but I was unable to replace "_s + path +
                          u" with the compacted file.  "_s +
                          u"Please exit the program and manually copy the file "_s + r.copyPath + u" to "_s +
                          path + u"."_s,
                      forms::vbExclamation, u"Process incomplete..."_s);
        return false;
    case dao::MaintenanceOutcome::Failed:
        break;
    }
    forms::MsgBox(u"The 'compact' procedure was unsucessful...\nError #"_s + QString::number(r.errorNumber) +
                      u": "_s + r.errorText + u"\n\nPlease investigate error and try again"_s,
                  forms::vbExclamation, u"File error"_s);
    return false;
}

bool RepairDatabaseX(const QString& path, int& code, const RepairOptions& options)
{
    // Success is assumed, and each failing path overwrites the code before it returns.
    code = 0;
    const QString schemaTemplate =
        options.schemaTemplate.isEmpty() ? AppPaths::ProgramDir() + u"Blank5.cvn"_s : options.schemaTemplate;
    const dao::RepairResult r = dao::RepairInPlace(path, schemaTemplate);
    // Tested before ok() because a busy file gets its own message and no log line.
    if (r.outcome == dao::MaintenanceOutcome::InUse) {
        SayInUse(path);
        code = options.failedCode;
        return false;
    }
    if (!r.ok()) {
        if (options.logLine)
            options.logLine(u"* Repair error..."_s + QString::number(r.errorNumber) + u"/"_s + r.errorText + u" *"_s);
        forms::MsgBox(u"Repair of "_s + path + u" was unsuccessful!\nError number: "_s +
                          QString::number(r.errorNumber) + u"\n"_s + r.errorText,
                      forms::vbCritical, u"File Repair Failed"_s);
        code = options.failedCode;
        return false;
    }
    // The user should know where the damaged original went.
    const QString kept = r.keptDamagedCopy.isEmpty()
                             ? QString()
                             : u"The damaged original was kept as:\n"_s + r.keptDamagedCopy + u"\n\n"_s;
    // What was lost, and the rows the repair kept that need the user: those
    // left without their account and keys that are not text.
    const QString lost = LossLines(r);
    // The search for orphans and bad keys runs only when a damaged copy was kept; otherwise the
    // report holds losses alone.
    const QString findings = r.keptDamagedCopy.isEmpty() ? QString() : RepairFindings(path);
    QString report;
    // The report begins in lower case because it continues "The file was repaired, but " below and
    // the similar words in RepairedText. Losses decide its opening even when there are findings
    // too.
    if (!lost.isEmpty() || !findings.isEmpty())
        report = (lost.isEmpty() ? u"some of its rows need your attention:\n\n"_s
                                 : u"some of its data could not be saved:\n\n"_s) + lost + findings;
    // Written only once the repair has succeeded, so the two returns above leave the caller's
    // string as it was. Trimming takes off the last line break.
    if (options.report)
        *options.report = report.trimmed();
    const QString head = report.isEmpty() ? u"The file repair was successful!\n\n"_s
                                          : u"The file was repaired, but "_s + report + u"\n"_s;
    const int answer =
        forms::MsgBox(head + kept +
                          u"Repaired files should be 'compacted' to remove any wasted space ... "_s +
                          u"do you want me to compact the file now?"_s,
                      (report.isEmpty() ? forms::vbQuestion : forms::vbExclamation) | forms::vbYesNo,
                      u"File Repaired"_s);
    if (answer == forms::vbYes) {
        // The wait window is given the new message only if it is already loaded, and is raised so
        // that it shows while compacting.
        if (HoldIt::IsLoaded()) {
            HoldIt& wait = HoldIt::Form();
            wait.SetMessage(u"Compacting the REPAIRed data file:\n"_s + path + u"\n\nDO NOT INTERRUPT!"_s);
            wait.raise();
        }
        if (!PackDatabase(path)) {
            // PackDatabase has shown its own message by now. The code -99 lets the caller tell
            // this apart from a failed repair: the file is repaired, only not compacted.
            code = -99;
            return false;
        }
    }
    return true;
}

QString ExplainText(bool compact, bool closesOpenFile)
{
    const QString w0 = compact ? u"compact"_s : u"repair"_s;
    const QString w1 = compact ? u"compacted"_s : u"repaired"_s;
    QString text = u"1.  You should ALWAYS have a current backup of the file being "_s + w1 +
                   u" before starting this procedure."_s + u"\n\n"_s;
    text += u"2.  Because the '"_s + w0 + u"' procedure creates a working "_s +
            u"copy of the file being processed you must initially have sufficient "_s +
            u"disk space for both the original and the "_s + w1 +
            u" files. This operation will fail if there isn't enough "_s + u"disk space available."_s + u"\n\n"_s;
    text += u"3.  This procedure requires EXCLUSIVE use of the file to "_s + u"be "_s + w1 +
            (closesOpenFile ? u". If the selected file is currently open and in "_s +
                                  u"use it will be closed before processing begins."_s
                            : u". If the selected file is currently open in Corvane or in another program, "_s +
                                  u"close it there before processing begins."_s) +
            u"\n\n"_s;
    // The numbers are part of the text: compact ends at 3, repair goes on to 5, so a paragraph
    // added above must shift these.
    if (!compact) {
        text += u"4.  The 'repair' procedure attempts to validate all system "_s +
                u"tables and indexes. Any data that can't be repaired "_s + u"is DISCARDED. If the data file can't be repaired you will "_s +
                (closesOpenFile ? u"receive an error message."_s : u"receive a message explaining the error encountered."_s) +
                u"\n\n"_s;
        text += u"5.  After repairing a file it's also a good idea to 'compact' "_s +
                u"it to defragment the file and to recover disk space... you will "_s +
                u"be offered this option after a successful 'repair' is completed."_s + u"\n\n"_s;
    }
    return text;
}

QPlainTextEdit* NewExplainBox(QWidget* parent, int top, int height, QObject* filter)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(u"txtExplain"_s);
    forms::SetTwipsGeometry(box, 180, top, 4980, height);
    box->setReadOnly(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    pal.setColor(QPalette::Text, QColor(0, 0, 128));
    box->setPalette(pal);
    // A scroll area receives its mouse events on the viewport, so a filter on the box itself would
    // miss them.
    box->viewport()->installEventFilter(filter);
    return box;
}

QString RepairedText(const QString& path, const QString& report)
{
    // The zero sizes make ProcessedText leave out its size lines.
    if (report.isEmpty())
        return ProcessedText(path, 0, 0, QString());
    return u"The file --- "_s + path + u"\nhas been repaired, but "_s + report;
}

QString ProcessedText(const QString& path, qint64 bytesBefore, qint64 bytesAfter, const QString& indent)
{
    QString text = u"The file --- "_s + path + u"\nhas been successfully processed."_s;
    if (dao::SizeInKB(bytesBefore) > 0 && dao::SizeInKB(bytesAfter) > 0)
        text += u"\n\n"_s + indent + u"Original size  =  "_s + dao::SizeText(bytesBefore) + u"\n"_s + indent +
                u"Compacted size  =  "_s + dao::SizeText(bytesAfter);
    return text;
}

} // namespace DataFileMaint

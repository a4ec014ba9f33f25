/*
 * Runs a table of fuzz targets, where a target pairs a maker of seed inputs and a list of tokens
 * with a check that takes one input. Run() makes the seeds, hands them to a Mutator and passes
 * what it yields to the check, which writes it to a file or parses it directly. A check returns an
 * empty string when the code under test kept its rules and a sentence naming the broken rule
 * otherwise. Refusing a damaged input is a pass in most checks, provided the refusal is orderly.
 * The targets share the process, so those that touch global state must set it up or put it back
 * themselves.
 */
#include "FuzzTargets.h"

#include "Mutator.h"
#include "corvane/billing/AmortImport.h"
#include "corvane/billing/BillsPrintFile.h"
#include "corvane/app/AppState.h"
#include "corvane/dialogs/frmTip.h"
#include "corvane/frame/Corvane.h"
#include "corvane/frame/DataFiles.h"
#include "corvane/records/OpenBook.h"
#include "corvane/settings/Prefs.h"
#include "corvane/reports/WorkFile.h"
#include "install/Payload.h"
#include "platform/dao/Database.h"
#include "platform/help/Help.h"
#include "platform/help/HelpWindow.h"
#include "platform/dao/Error.h"
#include "platform/dao/Maintenance.h"
#include "platform/forms/Modal.h"
#include "platform/profile/Profile.h"
#include "platform/zip/Zip.h"
#include "utilities/convert/SourceReader.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QSettings>
#include <QSet>
#include <sqlite3.h>
#include <cmath>
#include <cstdio>
#include <exception>

namespace fuzz {

namespace {

// True when the file opened and write() took the full length. The checks call it first and report
// a false as a failure, because their later comparisons assume that the file on disk equals the
// input.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// An unreadable file and an empty one both come back as an empty array. Comparisons with the input
// therefore also notice a file that has vanished, unless the input itself was empty.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A data file made by running `sql` on `path` (a new file, or the copy already
// there), as the seed it then is.
QByteArray SqlSeed(const QString& path, const char* sql)
{
    // The results of the SQLite calls are not looked at: a failing statement stops the script
    // there, and the seed is whatever the file then holds. The database must be closed before
    // ReadFile, so that the bytes are those of a finished file.
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ReadFile(path);
}

// ---- The settings file ----------------------------------------------------------
QList<QByteArray> SettingsSeeds(const QString& dir)
{
    // The old file is removed first so that the seed holds nothing but these keys. The second seed
    // is the same text with \n turned into \r\n. The third is typed by hand for forms a writer
    // would hardly produce: a comment, blanks inside the brackets and around the equals sign, and
    // a value that itself holds one (recf1=x=y).
    const QString path = dir + "/seed.ini";
    QFile::remove(path);
    profile::WriteStrings(path, {{"DEFS", "dstod", "1"},
                                 {"DEFS", "sort", "0"},
                                 {"Files", "recf1", "/home/lender/Loans 2024.mdb"},
                                 {"Files", "autol", "True"},
                                 {"SrchCustFlds", "0", "Account Name01"},
                                 {"Printer", "device", "Office Laser,,"}});
    QByteArray crlf = ReadFile(path);
    crlf.replace("\n", "\r\n");
    return {ReadFile(path), crlf, QByteArray("; comment\r\n[DEFS]\r\ndstod = 0\r\n\r\n[ Files ]\r\nrecf1=x=y\r\n")};
}

// Reads a few keys, writes one new key and reads them again. The values before the write are the
// yardstick, so the check needs no opinion on what a mangled file means, only that the write left
// that meaning alone.
QString SettingsRun(const QByteArray& input, const QString& dir)
{
    const QString path = dir + "/Corvane.ini";
    if (!WriteFile(path, input))
        return "cannot write the input";
    // The third probe spells the seed's Files and autol in another case. Whatever the reader makes
    // of that spelling, it must make the same of it after the write.
    const struct { const char* section; const char* key; } probes[] = {
        {"DEFS", "dstod"}, {"Files", "recf1"}, {"files", "AUTOL"}, {"SrchCustFlds", "0"}, {"Printer", "device"}};
    QStringList before;
    for (const auto& p : probes) {
        // The default marks a missing key, so a key that appears or disappears through the write
        // shows up as a changed value. It is also exempt from the length limit, since it did not
        // come from the file.
        const QString v = profile::ReadString(path, p.section, p.key, "<default>");
        if (v.size() > profile::kMaxValueLength && v != "<default>")
            return QString("a value longer than %1 characters").arg(profile::kMaxValueLength);
        before << v;
    }
    QString error;
    // A write may fail, but it then has to say why. With a reason given the run ends as passed, as
    // there is no new key to read back. The value carries quotes inside it because those are
    // easily lost between writing and reading.
    if (!profile::WriteString(path, "Fuzz", "Written", "a \"quoted\" value", &error))
        return error.isEmpty() ? "a failed write without a reason" : QString();
    if (profile::ReadString(path, "Fuzz", "Written") != "a \"quoted\" value")
        return "the key written does not read back";
    QStringList after;
    for (const auto& p : probes)
        after << profile::ReadString(path, p.section, p.key, "<default>");
    if (after != before)
        return "writing one key changed another: [" + before.join("|") + "] became [" + after.join("|") + "]";
    return {};
}

// ---- The bills print file -------------------------------------------------------
QList<QByteArray> BillsSeeds(const QString& dir)
{
    // The seed comes from the real writer, so it follows the format without a copy of it here. The
    // address holds a quote, an apostrophe and commas, the characters that matter to a quoted,
    // comma-separated line. Without a writer there is no seed and the list is empty.
    const QString path = dir + "/seed.tmp";
    billing::BillsPrintWriter w;
    if (!w.Create(path))
        return {};
    billing::SlotHeading h;
    h.title = "P A Y M E N T   N O T I C E";
    h.printedDate = "3/16/2026";
    h.lender = {"First Lender Bank", "1 Main St", "Springfield", ""};
    w.Heading(h);
    w.Address({"O'Brien, \"Pat\"", "2 Elm, Apt 3", "Springfield", ""});
    w.Row("Payment due:", "04/01/2026", "1,234.56", billing::kBlank);
    w.Marker(billing::kRule);
    w.Marker(billing::kTotalRule);
    w.Marker(billing::kLateFeeNotice);
    w.Finish();
    return {ReadFile(path)};
}

// Reads the damaged file, then writes each line that was accepted and parses it again. The first
// reading may interpret odd bytes as it likes, but from then on encoding and parsing must be exact
// opposites.
QString BillsRun(const QByteArray& input, const QString& dir)
{
    const QString path = dir + "/~pbills.tmp";
    if (!WriteFile(path, input))
        return "cannot write the input";
    const auto content = billing::ReadBillsPrintFile(path);
    // The count is not compared with anything. The call is there so that this second reader meets
    // the same input, and an exception from it is caught in Run().
    billing::ReadBillsCount(path);
    // A file the reader declines is a pass, as there are no lines to compare.
    if (!content)
        return {};
    for (const billing::PrintLine& line : content->lines) {
        QString text = QString::fromUtf8(billing::EncodeLine(line));
        if (!text.endsWith("\r\n"))
            return "a written line without its line end";
        // ParseLine gets the line without its \r\n, which was just checked to be there; chopping
        // two characters blindly could otherwise cut into the last field.
        text.chop(2);
        if (billing::ParseLine(text) != line)
            return "a line does not read back as written: " + QStringList(line.begin(), line.end()).join("|");
    }
    return {};
}

// ---- The report working files ---------------------------------------------------
QList<QByteArray> WorkSeeds(const QString& dir)
{
    // Five fields per line, the middle one of the counts WorkRun asks for. The second line holds
    // the awkward values: blanks at both ends, an empty field, a lone quote and a lone comma, with
    // an empty line before it.
    const QString path = dir + "/seed.tmp";
    reports::WorkFileWriter w;
    if (!w.Open(path, 5))
        return {};
    w.Write({"A-1", "O'Brien, \"Pat\"", "1,234.56", "04/01/2026", "x"});
    w.Blank();
    w.Write({"A-2", " padded ", "", "\"", ","});
    w.Close();
    return {ReadFile(path)};
}

// Unlike the bills file, a working file may not be declined: the input was just written and can be
// opened, so the reader has to return lines whatever the bytes are. Each line must have the number
// of fields asked for and must survive being written and parsed again.
QString WorkRun(const QByteArray& input, const QString& dir)
{
    const QString path = dir + "/~trial.tmp";
    if (!WriteFile(path, input))
        return "cannot write the input";
    // The seeds have five fields, so 1 asks for fewer than a line holds and 12 for more. The
    // reader has to bring lines to the asked length in both directions, since callers may index
    // the fields without looking at the size.
    for (int fields : {1, 5, 12}) {
        const auto lines = reports::ReadWorkFile(path, fields);
        if (!lines)
            return "a readable file was not read";
        for (const QStringList& l : *lines) {
            if (l.size() != fields)
                return QString("a line of %1 fields where %2 were asked").arg(l.size()).arg(fields);
            QString text = reports::WorkLine(l);
            text.chop(2);
            if (reports::ParseWorkLine(text) != l)
                return "a line does not read back as written: " + l.join("|");
        }
    }
    return {};
}

// ---- A version 4 book through Convert's reader ----------------------------------
QList<QByteArray> V4Seeds(const QString& dir)
{
    // A small book of 60 borrowers with one payment each. For i = 1 the row is A1 with a balance
    // of 100.25, dated 2004-01-02 and paid 10.025. The day is 1 + i % 28, which stays within 1 to
    // 28 and so is a real date. Text, real, date, integer and memo columns give the reader
    // different types to convert.
    const QString path = dir + "/seed-v4.mdb";
    QFile::remove(path);
    return {SqlSeed(path,
                 "CREATE TABLE LNCUST (AcctNum TEXT(10), AcctName TEXT(50), CurrBal REAL, LastUpdt DATETIME, "
                 "ActiveAC INTEGER, Comment MEMO);"
                 "CREATE UNIQUE INDEX LNCUST_AcctNum ON LNCUST (AcctNum);"
                 "CREATE TABLE LNTRAN (AcctNum TEXT(10), TranDate DATETIME, PrinPymt REAL, TranDescr TEXT(30));"
                 "CREATE INDEX LNTRAN_Acct ON LNTRAN (AcctNum, TranDate);"
                 "CREATE TABLE STATS (CustTabl DATETIME, TranTabl DATETIME, BillPrtd DATETIME, BillThru DATETIME);"
                 "INSERT INTO STATS VALUES ('2004-01-01', '2004-01-01', NULL, '2004-02-01');"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) "
                 "INSERT INTO LNCUST SELECT 'A' || i, 'BORROWER ' || i || ' O''NEIL', i * 100.25, '2004-01-' || "
                 "printf('%02d', 1 + i % 28), i % 2, 'note ' || i FROM n;"
                 "INSERT INTO LNTRAN SELECT AcctNum, LastUpdt, CurrBal / 10, 'PAYMENT' FROM LNCUST;")};
}

// Reads each listed table in full and checks that its shape agrees with its column list. A
// dao::Error is an accepted answer at any point; another kind of exception passes through to Run()
// and counts as a failure.
QString V4Run(const QByteArray& input, const QString& dir)
{
    const QString path = dir + "/old.mdb";
    // SQLite pairs a database with side files by name. A journal or log left by an earlier input
    // would be applied to this one, and the result would no longer depend on the input alone.
    QFile::remove(path + "-wal");
    QFile::remove(path + "-shm");
    QFile::remove(path + "-journal");
    if (!WriteFile(path, input))
        return "cannot write the input";
    try {
        const auto reader = convert::OpenSource(path);
        for (const QString& table : reader->TableNames()) {
            const auto columns = reader->Columns(table);
            const convert::SourceTable t = reader->Read(table);
            if (t.columns.size() != columns.size())
                return "the columns read differ from the columns listed for " + table;
            for (const QVariantList& row : t.rows) {
                // Code that walks a row by column number relies on this: a shorter row would be
                // read past its end.
                if (size_t(row.size()) != t.columns.size())
                    return "a row of " + table + " is not as long as its columns";
            }
        }
    } catch (const dao::Error&) {
        // Refused with the engine's number: what a damaged file must give.
    }
    // The reader went out of scope with the try block, so the file is compared after it has been
    // let go. This also runs after a refusal, where the source must be just as untouched.
    if (ReadFile(path) != input)
        return "the reader wrote to the file it read";
    return {};
}

// ---- A Jet book through Convert's child reader -----------------------------------
// No program of ours writes Jet files: the seeds are a real Jet 4 book (the one
// the Jet reader's own tests take from a Debian package, fetched into the build
// tree by the suite and by make fuzz), so mutations start from a real page
// layout, and a Jet header over a page of nothing for when it cannot be had.
QList<QByteArray> JetSeeds(const QString&)
{
    // The length is given because the header holds zero bytes, at which a plain literal would end.
    // It is 4 bytes, the 15 letters of the name and 5 more, together 24, and the zeros fill the
    // page up to 4096.
    QList<QByteArray> seeds = {QByteArray("\x00\x01\x00\x00Standard Jet DB\x00\x01\x00\x00\x00", 24)
                               + QByteArray(4096 - 24, '\0')};
    // The environment variable is tried first, then the path set at build time. The first file
    // that reads as non-empty is taken and the loop ends, so there is at most one real book among
    // the seeds.
    for (const QString& path : {qEnvironmentVariable("CONVERT_MONITOR_MDB"), QStringLiteral(MONITOR_MDB)}) {
        const QByteArray real = path.isEmpty() ? QByteArray() : ReadFile(path);
        if (!real.isEmpty()) {
            seeds << real;
            break;
        }
    }
    return seeds;
}

// Errors are judged by where they arise. Inside the inner try, a table that cannot be read is
// accepted and the next one is tried; outside it, while opening or listing the tables, just one
// error number is accepted.
QString JetRun(const QByteArray& input, const QString& dir)
{
    const QString path = dir + "/old.mdb";
    if (!WriteFile(path, input))
        return "cannot write the input";
    // A fresh reader each run: the last file read is otherwise kept by its name,
    // size and time, which a run can repeat.
    convert::SetJetReaderForTests(QStringLiteral(CONVERT_READER), {}, 10'000);
    try {
        const auto reader = convert::OpenSource(path);
        for (const QString& table : reader->TableNames()) {
            try {
                const auto columns = reader->Columns(table);
                const convert::SourceTable t = reader->Read(table);
                if (t.columns.size() != columns.size())
                    return "the columns read differ from the columns listed for " + table;
                for (const QVariantList& row : t.rows)
                    if (size_t(row.size()) != t.columns.size())
                        return "a row of " + table + " is not as long as its columns";
            } catch (const dao::Error&) {
                // One table that cannot be read, named by its number.
            }
        }
    } catch (const dao::Error& e) {
        // The user is told what is wrong by this number. A Jet file that cannot be opened must be
        // reported as not being a database of the expected kind, and another number would lead to
        // the wrong message.
        if (e.Number() != dao::errNotADatabase)
            return QString("refused with %1 instead of as no version 4 file").arg(e.Number());
    }
    if (ReadFile(path) != input)
        return "the reader wrote to the file it read";
    return {};
}

// ---- A data file through Halvek's repair -----------------------------------------
QList<QByteArray> RepairSeeds(const QString& dir)
{
    // The page size has to be set before the first table is made, as SQLite fixes it then. Small
    // pages spread the 40 borrowers and 80 transactions over many pages, so a damaged spot hits a
    // part and not the whole. The last statement copies the 40 transactions with doubled payments
    // and no note, which gives rows of two shapes.
    const QString path = dir + "/seed-book.mdb";
    QFile::remove(path);
    return {SqlSeed(path,
                 "PRAGMA page_size=512;"
                 "CREATE TABLE LNCUST (AcctNum TEXT(15) NOT NULL, AcctName TEXT(30), CurrBal DOUBLE, Id INTEGER "
                 "PRIMARY KEY);"
                 "CREATE UNIQUE INDEX LNCUST_LNCUST ON LNCUST (AcctNum);"
                 "CREATE TABLE LNTRAN (TranDate DATETIME NOT NULL, AcctNum TEXT(15), PrinPymt DOUBLE, Note BLOB);"
                 "CREATE INDEX LNTRAN_LNTRANLNNUMB ON LNTRAN (AcctNum, TranDate);"
                 "CREATE VIEW Accounts AS SELECT AcctNum, AcctName FROM LNCUST;"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
                 "INSERT INTO LNCUST (AcctNum, AcctName, CurrBal) SELECT 'A' || i, 'BORROWER ' || i, i * 100.25 FROM n;"
                 "INSERT INTO LNTRAN SELECT '2024-01-' || printf('%02d', 1 + rowid % 28), AcctNum, CurrBal / 10, "
                 "x'00ff' FROM LNCUST;"
                 "INSERT INTO LNTRAN SELECT TranDate, AcctNum, PrinPymt * 2, NULL FROM LNTRAN;")};
}

// A repair can end in three ways, each with its own promise. Refused: the file is unchanged and
// not moved. Found sound: the file is unchanged. Repaired: the original is kept byte for byte
// under another name, the losses reported make sense, and the new file opens and passes its
// integrity check.
QString RepairRun(const QByteArray& input, const QString& dir)
{
    const QString path = dir + "/book.mdb";
    // The whole folder is emptied, not just the book. A .damaged copy from the run before would
    // make a correct refusal look as if it had moved the file, and a leftover journal would be
    // taken as part of the new input.
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
        QFile::remove(dir + "/" + name);
    if (!WriteFile(path, input))
        return "cannot write the input";
    const dao::RepairResult r = dao::RepairInPlace(path);
    if (!r.ok()) {
        if (ReadFile(path) != input)
            return QString("a refused repair (%1) changed the file").arg(r.errorNumber);
        if (QFileInfo::exists(path + ".damaged"))
            return "a refused repair moved the file";
        return {};
    }
    // No kept copy means that the repair found nothing to do, so the bytes must be the input's.
    if (r.keptDamagedCopy.isEmpty()) {
        if (ReadFile(path) != input)
            return "a sound file was changed";
        return {};
    }
    if (ReadFile(r.keptDamagedCopy) != input)
        return "the damaged original was not kept as it was";
    // A loss says what the pages show: some rows lost, the sure ones no more
    // than the estimate and the bound, when there is one, no less.
    for (const dao::TableLoss& loss : r.losses) {
        if (loss.estimate <= 0 || loss.saved < 0)
            return "a loss report without a loss for " + loss.table;
        // The three figures must stand in order: lost, then estimate, then lostUpTo. With an
        // estimate of 10, lost 4 and lostUpTo 12 pass, while lost 11 or lostUpTo 9 fail. A
        // negative lostUpTo means that there is no upper bound and is not compared.
        if (loss.lost < 0 || loss.lost > loss.estimate || (loss.lostUpTo >= 0 && loss.lostUpTo < loss.estimate))
            return QString("a loss for %1 of about %2 rows outside its bounds %3 to %4")
                .arg(loss.table).arg(loss.estimate).arg(loss.lost).arg(loss.lostUpTo);
    }
    // A question mark in such a message stands where the number of rows should be, so it is taken
    // as a count that was not worked out.
    for (const QString& problem : r.problems)
        if (problem.contains(QLatin1String("could not be saved")) && problem.contains(u'?'))
            return "a problem stated without its number: " + problem;
    // The final proof does not rely on what the repair says of itself: the file is opened afresh
    // and checked. Here an error from the engine is a failure, unlike in the readers above,
    // because this file was just written by the repair.
    try {
        dao::Database repaired = dao::Database::Open(path, dao::OpenOptions{false, true});
        const QStringList problems = repaired.CheckIntegrity();
        repaired.Close();
        if (!problems.isEmpty())
            return "the repaired file is not sound: " + problems.join("; ");
    } catch (const dao::Error& e) {
        return QString("the repaired file does not open: %1").arg(e.Number());
    }
    return {};
}

// ---- A data file opened through Corvane's own open path ---------------------------
// The main window, started once over a program folder and user folders of its
// own, opens each input as the user does (File > Open): the check, the offer to
// repair a damaged file (taken for every other such input) and the load; then
// it closes the file again.
QList<QByteArray> OpenSeeds(const QString& dir)
{
    // Starts from the blank book the program is built with, so the tables are the real ones.
    const QString path = dir + "/seed-corvane.mdb";
    QFile::remove(path);
    if (!QFile::copy(QStringLiteral(CORVANE_BIN_DIR "/Blank5.cvn"), path))
        return {};
    // QFile::copy takes over the permissions of its source, which may be read-only; the SQL below
    // has to write to the copy.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // Small pages, so that mutations meet every table's pages.
    return {SqlSeed(path,
                 "PRAGMA journal_mode=DELETE; PRAGMA page_size=512; VACUUM;"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12) "
                 "INSERT INTO LNCUST (AcctNum, AcctName, CurrBal) SELECT 'L' || i, 'BORROWER ' || i, i * 100.25 FROM n;"
                 "INSERT INTO CONTACT (AcctNum, Addr1) SELECT AcctNum, '1 Main St' FROM LNCUST;"
                 "INSERT INTO LNTRAN (TranDate, AcctNum, PrinPymt, TranDescr, PostDate) SELECT '2024-01-31', AcctNum, "
                 "CurrBal / 10, 'PAYMENT', '2024-01-31 09:00:00' FROM LNCUST;")};
}

// Answers File > Open with the input's path, the repair offer as told, the
// compaction offer with No and every other message the safest way.
class OpenAnswers : public forms::ModalHandler
{
public:
    OpenAnswers(const QString& path, bool repair) : path_(path), repair_(repair)
    {
        // The handler is global. The one found here is kept and put back by the destructor, so
        // objects of this class must end in the reverse order of their making. Copying is ruled
        // out because a second destructor would restore it twice.
        previous_ = forms::SetModalHandler(this);
    }
    ~OpenAnswers() override { forms::SetModalHandler(previous_); }
    OpenAnswers(const OpenAnswers&) = delete;
    OpenAnswers& operator=(const OpenAnswers&) = delete;

    // Called for each dialog that would otherwise wait for a user. A broken rule is noted in
    // `broke` and an answer is still given, so that the program can finish what it was doing;
    // OpenRun looks at the note afterwards.
    forms::ModalAnswer Answer(forms::ModalRequest& r) override
    {
        if (r.kind == forms::ModalKind::OpenFile)
            return {1, path_};
        if (r.kind != forms::ModalKind::MessageBox) {
            broke = "an unexpected " + (r.dialog ? QString::fromLatin1(r.dialog->metaObject()->className()) : r.title);
            return {0, QString()};
        }
        if (r.text.trimmed().isEmpty())
            broke = "a message without a text: " + r.title;
        const QList<int> offered = forms::MsgBoxAnswers(r.style);
        // This test must come before the search for the safest answer. That search would settle on
        // Cancel or No, and a damaged file would never be repaired in these runs.
        if (r.text.endsWith(QLatin1String("Do you want me to try to repair the file?")))
            return {repair_ ? forms::vbYes : forms::vbNo, QString()};
        // The first of Cancel, No and OK that the box offers is taken: Cancel for a Yes/No/Cancel
        // box, No for Yes/No, OK for a plain notice. A box with none of the three gets its first
        // button.
        for (int safest : {forms::vbCancel, forms::vbNo, forms::vbOK})
            if (offered.contains(safest))
                return {safest, QString()};
        return {offered.value(0, forms::vbOK), QString()};
    }

    QString broke;

private:
    QString path_;
    bool repair_ = false;
    forms::ModalHandler* previous_ = nullptr;
};

// The main window of the run in `dir`, started on first use.
Corvane* OpenWindow(const QString& dir)
{
    // A QPointer turns null when the window is destroyed elsewhere, and the next call then starts
    // a new one instead of returning a dangling pointer.
    static QPointer<Corvane> window;
    static QString started;
    if (window && started == dir)
        return window;
    delete window.data();
    started = dir;
    const QString home = dir + "/program";
    for (const char* sub : {"/app", "/run", "/config", "/data"})
        QDir().mkpath(home + sub);
    // The runtime directory must belong to the user alone, as the XDG rules ask; Qt warns about
    // one that others can enter.
    QFile::setPermissions(home + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home + "/run"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + "/data"));
    // QSettings may have settled its paths before the variables above were changed, so the user
    // scope is pointed at the folder explicitly. This keeps the runs away from the settings of the
    // person who starts them.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home + "/config");
    QFile::copy(QStringLiteral(CORVANE_BIN_DIR "/Blank5.cvn"), home + "/app/Blank5.cvn");
    WriteFile(home + "/app/Corvane.ini", "[DEFS]\r\ndstod=0\r\n");
    // These globals outlive a window. They are set back to fresh values so that the new one does
    // not begin with a book or preferences left by the last.
    CrvnBas::App = CrvnBas::AppState{};
    CrvnBas::App.AppDir = home + "/app/";
    CrvnBas::Book() = CrvnBas::OpenBook{};
    CrvnBas::Prefs = CrvnBas::Preferences{};
    window = new Corvane;
    window->Form_Load();
    return window;
}

// The offscreen platform says of every window brought to the front that it
// cannot raise it; over thousands of runs that says nothing.
QtMessageHandler quietNext = nullptr;

// Passes on what it does not drop to the handler that was there before, and prints to stderr
// itself when there was none, so other warnings stay visible.
void QuietRaise(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.contains(QLatin1String("does not support raise()")))
        return;
    if (quietNext)
        quietNext(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

// Opens the input through the menu handler, closes it again when it did open, and then looks at
// the files left behind. The window is shared between runs, so a book that stays open is a failure
// in itself: it would spoil the next input.
QString OpenRun(const QByteArray& input, const QString& dir)
{
    // A static initialiser runs once, and that matters here. Installing the handler a second time
    // would return QuietRaise as the previous one, and it would then call itself without end.
    static const bool quiet = (quietNext = qInstallMessageHandler(QuietRaise), true);
    Q_UNUSED(quiet);
    Corvane* w = OpenWindow(dir);
    const QString path = dir + "/book.mdb";
    // Plain files go, folders stay: the program folder that OpenWindow made lies below this one
    // and is still in use.
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
        QFile::remove(dir + "/" + name);
    if (!WriteFile(path, input))
        return "cannot write the input";
    // The answer to the repair offer follows from the bytes and not from the number of the run, so
    // a kept failure takes the same path when it is tried again.
    const bool repair = qHash(input) % 2 == 0;
    QString broke;
    bool opened = false;
    {
        OpenAnswers answers(path, repair);
        w->Files().mnuFileOpen_Click();
        opened = !CrvnBas::Book().DataFileName.isEmpty();
        if (opened)
            w->Files().mnuFileClose_Click();
        broke = answers.broke;
        if (broke.isEmpty() && !CrvnBas::Book().DataFileName.isEmpty())
            broke = "the file stayed open after File > Close";
    }
    if (!broke.isEmpty())
        return broke;
    // A repair keeps the damaged original as it was; a file refused without
    // one is never written to.
    const QStringList kept = QDir(dir).entryList({"book.mdb.damaged*"}, QDir::Files);
    // A kept copy must equal the input, whether or not the repaired book then opened. Without one,
    // the comparison is made for refused files alone, since a book that was opened may rightly
    // have been written to.
    if (!kept.isEmpty()) {
        if (ReadFile(dir + "/" + kept.first()) != input)
            return "the damaged original was not kept as it was";
    } else if (!opened && ReadFile(path) != input) {
        return "a refused file was written to";
    }
    return {};
}

// ---- Zip listings and extraction ------------------------------------------------
QList<QByteArray> ZipSeeds(const QString& dir)
{
    // One short text and one file with a long run of the same letter, the second in a subfolder so
    // that the archive meets more than one path. When the archive cannot be made the list stays
    // empty.
    QDir().mkpath(dir + "/src/sub");
    WriteFile(dir + "/src/a.txt", "first file\n");
    WriteFile(dir + "/src/sub/b.mdb", QByteArray(3000, 'b') + "tail");
    QList<QByteArray> out;
    zipfile::Writer w;
    w.AddFile(dir + "/src/a.txt");
    w.AddFile(dir + "/src/sub/b.mdb");
    if (w.Make(dir + "/seed.zip") == zipfile::Ok)
        out << ReadFile(dir + "/seed.zip");
    return out;
}

// Every file below `root`, as paths relative to it.
QStringList FilesBelow(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

// Lists, tests and extracts the same archive and then looks at what lies on disk. What Run returns
// is not judged, since a mangled archive may be refused; what counts is where files ended up. An
// entry named ../beside/x, for example, would show up as beside/x and be reported.
QString ZipRun(const QByteArray& input, const QString& dir)
{
    const QString archive = dir + "/in.zip";
    const QString box = dir + "/box"; // the root and a sentinel beside it
    QDir(box).removeRecursively();
    QDir().mkpath(box + "/root");
    QDir().mkpath(box + "/beside");
    if (!WriteFile(archive, input))
        return "cannot write the input";
    zipfile::Callbacks callbacks;
    QString broke;
    callbacks.print = [&](const QString& text) {
        if (!text.endsWith('\n'))
            broke = "a printed line without its line end";
    };
    callbacks.listed = [](const zipfile::Entry&) {};
    // Overwriting and passwords are answered at once, so that no input can make the run wait. The
    // wrong password for an entry is just another way for it to be refused.
    callbacks.replace = [](const QString&) { return zipfile::Replace::Yes; };
    callbacks.password = [](const QString&, const QString&) { return std::optional<QString>("secret"); };
    for (zipfile::Mode mode : {zipfile::Mode::List, zipfile::Mode::Test, zipfile::Mode::Extract}) {
        zipfile::Options o;
        o.archive = archive;
        o.mode = mode;
        o.root = box + "/root";
        o.askBeforeOverwrite = false;
        o.overwriteAlways = true;
        zipfile::Totals totals;
        zipfile::Run(o, callbacks, &totals);
        if (!broke.isEmpty())
            return broke;
        if (totals.filesWritten < 0 || totals.entries < 0)
            return "negative totals";
    }
    const QStringList outside = FilesBelow(box);
    for (const QString& f : outside) {
        // The root, what lies below it and the empty sentinel folder are expected. A file inside
        // the sentinel is not, which is why its name is compared whole.
        if (!f.startsWith("root/") && f != "root" && f != "beside")
            return "extraction wrote outside its folder: " + f;
        // A link is refused even inside the root, because a later entry could be written through
        // it to a place outside.
        if (QFileInfo(box + "/" + f).isSymLink())
            return "extraction made a symbolic link: " + f;
    }
    return {};
}

// ---- The amortization import ----------------------------------------------------
// An amortization file in the layout the separate program writes: the version,
// four heading lines, the schedule settings and lines, the escrow payments,
// the mailing lines and the late-fee option, items 1 to 44 in order.
QByteArray AmortText(const QString& version, const billing::AmortFile& f)
{
    const auto amount = [](double v) { return QString::number(v, 'f', 2); };
    // A mailing line holding a comma is quoted, as the program writes it.
    const auto mailing = [](const QString& v) { return v.contains(u',') ? QStringLiteral("\"") + v + "\"" : v; };
    QStringList lines{version, "Loan heading", "Lender", "", "Schedule",
                      QString::number(f.freqCode) + ",0", f.firstPayment, amount(f.payment), "1,2",
                      "line 12", "line 13"};
    lines << "0,0,0,a,b,0," + amount(f.escrow[0]) + "," + amount(f.escrow[1]) + "," + amount(f.escrow[2]) +
                 ",0,x,x,x,x,x,x,7";
    lines << "line 31";
    QStringList last{"p", "p", "p", "p", "p"};
    for (const QString& m : f.mailing)
        last << mailing(m);
    last << QString::number(f.lateFeeOption) << "z" << "z" << "z";
    lines << last.join(u',');
    return lines.join("\r\n").toUtf8() + "\r\n";
}

QList<QByteArray> AmortSeeds(const QString&)
{
    billing::AmortFile f;
    f.freqCode = 2;
    f.firstPayment = "04/05/2026";
    f.payment = 512.34;
    f.escrow = {100.00, 50.00, 25.00};
    f.mailing = {"SMITH, JOHN", "9 Oak Ave", "", "Springfield, IL 62701"};
    f.lateFeeOption = 1;
    QList<QByteArray> out;
    // Every version the reader takes, and one it calls old.
    for (const char* version : {"6", "6.5", "7", "7.5", "8", "5.9"})
        out << AmortText(version, f);
    // Weekly from a Sunday, no escrow, no late fees, a name in Windows-1252.
    billing::AmortFile weekly = f;
    weekly.freqCode = 9;
    weekly.escrow = {0, 0, 0};
    weekly.mailing = {QStringLiteral(u"M\u00fcller & Cie"), "", "", QStringLiteral(u"Z\u00fcrich")};
    weekly.lateFeeOption = 0;
    QByteArray latin = AmortText("7", weekly);
    // AmortText writes UTF-8, where the letter takes two bytes. Replacing them by the single byte
    // FC gives text that is not valid UTF-8, so the reader has to fall back on the older encoding.
    latin.replace("M\xc3\xbcller", "M\xfcller").replace("Z\xc3\xbcrich", "Z\xfcrich");
    out << latin;
    // A file ending after item 14.
    const QByteArray full = out.first();
    out << full.left(full.indexOf("line 13") + 9) + "0\r\n";
    return out;
}

bool SameFile(const billing::AmortFile& a, const billing::AmortFile& b)
{
    // Amounts are compared exactly, which works because AmortRun has already shown that they
    // survive being written with two decimals. NaN is unequal to itself, hence the separate test
    // for two versions that are both NaN.
    return a.freqCode == b.freqCode && a.firstPayment == b.firstPayment && a.payment == b.payment &&
           a.escrow == b.escrow && a.mailing == b.mailing && a.lateFeeOption == b.lateFeeOption &&
           (a.version == b.version || (std::isnan(a.version) && std::isnan(b.version)));
}

// First the outcome must be one of three clean cases, then the values taken must lie within their
// ranges, and last the file is written with AmortText and read again. The order matters: the
// rewrite can be exact only for values that passed the range checks.
QString AmortRun(const QByteArray& input, const QString&)
{
    const billing::AmortRead r = billing::ReadAmortFile(input);
    // Taken whole, called old, or refused with a reason: never a mix.
    if (r.file && (r.oldVersion || !r.error.isEmpty()))
        return "a file was filled and also refused: " + r.error;
    if (!r.file && r.error.isEmpty() && !r.oldVersion)
        return "a file was refused without a reason";
    if (r.oldVersion && !r.error.isEmpty())
        return "an old file with an error";
    // A second reading of the same bytes would differ if the reader kept something from the first,
    // or used memory it had not set.
    const billing::AmortRead again = billing::ReadAmortFile(input);
    if (again.file.has_value() != r.file.has_value() || again.error != r.error)
        return "the same file read twice gave two results";
    if (!r.file)
        return {};
    const billing::AmortFile& f = *r.file;
    // Written as a negation so that NaN fails as well: a plain test for less than 6 would let it
    // through.
    if (!(f.version >= 6))
        return QString("a file of version %1 was taken").arg(f.version);
    if (f.freqCode < 0 || f.freqCode > 9 || !billing::ScheduleOf(f.freqCode, QDate()))
        return QString("the unknown frequency code %1 was taken").arg(f.freqCode);
    if (f.lateFeeOption < 0 || f.lateFeeOption > 2)
        return QString("the late-fee option %1 was taken").arg(f.lateFeeOption);
    for (const QString& m : f.mailing) {
        if (m.size() > billing::kMaxMailingLine)
            return "a mailing line longer than the billing record holds: " + m;
    }
    std::array<double, 4> amounts{f.payment, f.escrow[0], f.escrow[1], f.escrow[2]};
    for (double a : amounts) {
        // The last part turns the amount into text with two decimals and back. 512.34 returns as
        // itself, while 0.125 does not and is reported. The test for finite values comes first and
        // covers infinity and NaN.
        if (!std::isfinite(a) || std::fabs(a) > 999999999999.99 || QString::number(a, 'f', 2).toDouble() != a)
            return QString("an amount that is not in cents or does not fit: %1").arg(a, 0, 'g', 17);
    }
    // What was taken, written again in the program's layout, reads back the same.
    for (const QString& m : f.mailing) {
        // AmortText puts quotes around a line with a comma but has no way to write a quote or a
        // line break inside one. Such a file would fail through the writer here and not through
        // the reader.
        if (m.contains(u'"') || m.contains(u'\n'))
            return {}; // no way to write it again; taken as the file held it
    }
    // Seventeen significant digits are enough to bring a double back exactly, so the version
    // compares equal after the round trip.
    const billing::AmortRead back = billing::ReadAmortFile(AmortText(QString::number(f.version, 'g', 17), f));
    if (!back.file)
        return "what was read does not read back: " + back.error;
    if (!SameFile(*back.file, f))
        return "what was read reads back differently";
    return {};
}


// ---- The installer's payload ----------------------------------------------------
// A program image with the payload the packer appends: a compressed and a
// stored entry, the setup script and an icon.
QList<QByteArray> PayloadSeeds(const QString&)
{
    // Two kinds of data, to get both forms of entry: 200 nearly equal rows shrink well, while the
    // bytes of the second, 13, 151 and so on, are spread too widely for that.
    QByteArray text;
    for (int i = 0; i < 200; ++i)
        text += "Sample row " + QByteArray::number(i) + ", 1234.56, 04/01/2026\r\n";
    QByteArray noise;
    for (int i = 0; i < 300; ++i)
        noise += char((i * 7919 + 13) % 251);
    Install::Payload p;
    // Three entries, the last one empty, to match the three INSTALL lines of the script in number.
    p.pack = Install::PackEntry(text) + Install::PackEntry(noise) + Install::PackEntry(QByteArray());
    p.script = "Corvane v5 Sample File Installation\r\nNOTE:  replaced.\r\nInstallation complete!\r\nData\\\r\n"
               "INSTALL|Sample.mdb|\r\nINSTALL|~pbSample.tmp|\r\nMAKEDIR|Bills|\r\nINSTALL|empty.txt|Bills\\\r\n";
    p.icon = QByteArray("\0\0\1\0\1\0\20\20", 8) + QByteArray(40, '\x7f');
    // The literal is split because E is a hexadecimal digit: written in one piece, it would be
    // read as part of the \x7f escape. The image is 68 bytes long, and the second seed puts an
    // empty payload behind it.
    const QByteArray image = QByteArray("\x7f" "ELF", 4) + QByteArray(64, '\0');
    return {image + Install::BuildPayload(p), image + Install::BuildPayload(Install::Payload{})};
}

// Works inward: the payload as a whole, then the pack with its entries, then the script. Damage
// found at one of the first two levels must come with a reason. The script is checked even when
// the pack is damaged, because the two are separate blocks.
QString PayloadRun(const QByteArray& input, const QString& dir)
{
    const QString program = dir + "/Install";
    if (!WriteFile(program, input))
        return "cannot write the input";
    Install::Payload p;
    QString error;
    const Install::PayloadStatus status = Install::ReadPayload(program, p, &error);
    if (status != Install::PayloadStatus::Ok) {
        if (error.isEmpty())
            return "a payload was refused without a reason";
        // A caller that overlooks the status must not find half a payload to install, so a refusal
        // has to leave the blocks empty.
        if (!p.pack.isEmpty() || !p.script.isEmpty() || !p.icon.isEmpty())
            return "a refused payload left blocks behind";
        return {};
    }
    // What was read is exactly the file's end, behind some program.
    const QByteArray tail = Install::BuildPayload(p);
    if (tail.size() >= input.size() || !input.endsWith(tail))
        return "the blocks read are not the end of the program file";

    QBuffer pack(&p.pack);
    pack.open(QIODevice::ReadOnly);
    QString why;
    // A negative result means a damaged pack; otherwise it is the number of entries, which the
    // loop below relies on. Zero is valid for an empty pack.
    const int entries = Install::CheckPack(pack, &why);
    if (entries < 0 && why.isEmpty())
        return "a damaged pack was refused without a reason";
    if (entries >= 0) {
        // The installer reads the checked pack again entry by entry from its
        // temporary file: the same entries, and each packs again to itself.
        const QString packFile = dir + "/pack.tmp";
        if (!WriteFile(packFile, p.pack))
            return "cannot write the pack";
        Install::PackReader reader;
        if (!reader.Open(packFile))
            return "cannot open the pack";
        for (int i = 0; i < entries; ++i) {
            QByteArray data;
            if (!reader.Next(data, &why))
                return QString("a checked pack failed at entry %1: %2").arg(i + 1).arg(why);
            QByteArray again = Install::PackEntry(data);
            QBuffer b(&again);
            b.open(QIODevice::ReadOnly);
            QByteArray back;
            // Compares the contents and not the packed bytes: a mutated entry may be packed in a
            // way that PackEntry would not choose itself.
            if (!Install::ReadEntry(b, back, &why) || back != data)
                return "an entry packed again does not read back";
        }
        if (!reader.AtEnd())
            return "a checked pack holds more than its entries";
    }
    const Install::SetupScript script = Install::ParseScript(p.script);
    const int installs = Install::InstallCount(script.commands);
    // Installing is one kind of command among others, so its count lies between zero and the
    // number of commands.
    if (installs < 0 || installs > script.commands.size())
        return "more files to install than commands";
    for (const QString& line : {script.title, script.note, script.completion, script.suffix})
        if (line.contains(u'\n'))
            return "a heading line holds a line break";
    return {};
}

// ---- The tips file ------------------------------------------------------------------
QList<QByteArray> TipsSeeds(const QString&)
{
    return {"Did you know that a payment can be posted from the account's tab?\r\n"
            "Press F1 for help on the window you are in.\r\n"
            "Reports can be previewed before they are printed.\r\n",
            "One tip without a line end",
            "Caf\xe9 cr\xe8me, Windows-1252\nsecond line\n\nafter an empty line\n"};
}

// Loads the input as the tips file of a fresh folder without settings, then steps through the
// tips. A readable file must load whatever it holds; with no tips in it there is nothing to step
// through and the run passes.
QString TipsRun(const QByteArray& input, const QString& dir)
{
    if (!WriteFile(dir + "/TIPOFDAY.TXT", input))
        return "cannot write the input";
    const QString ini = dir + "/Corvane.ini";
    QFile::remove(ini);
    // The form may pick its first tip at random. A fixed start makes a failure repeatable, and the
    // fixed value is cleared right after construction so that it does not reach later forms.
    frmTip::SeedRandom(7);
    frmTip tip(nullptr, dir, ini);
    frmTip::SeedRandom(std::nullopt);
    if (!tip.TipsLoaded())
        return "a readable tips file was not loaded";
    for (const QString& t : std::as_const(tip.Tips))
        if (t.contains(u'\n'))
            return "a tip holds a line break";
    if (QFileInfo::exists(ini))
        return "loading the tips wrote the settings file";
    if (tip.Tips.isEmpty())
        return {};
    // CurrentTip counts from 1, so the list is read at CurrentTip - 1. A value of 0, or one above
    // the size, would read outside the list in the loop below.
    const int first = tip.CurrentTip;
    if (first < 1 || first > tip.Tips.size())
        return QString("the first tip %1 is not one of the %2").arg(first).arg(tip.Tips.size());
    // Next Tip shows every tip once and comes back to the first.
    for (qsizetype i = 0; i < tip.Tips.size(); ++i) {
        if (tip.lblTipText->text() != tip.Tips.at(tip.CurrentTip - 1))
            return "the tip shown is not the current tip";
        tip.NextTip();
    }
    if (tip.CurrentTip != first)
        return "Next Tip does not come back to the first tip";
    return {};
}

// ---- Help topics -------------------------------------------------------------------
QList<QByteArray> HelpSeeds(const QString&)
{
    // The first topic carries entities and a link. The second has an empty keyword between two
    // semicolons and blanks around another, so that splitting and trimming the list is tried from
    // the start.
    return {"<html><head><title>Account Info tab</title>\n"
            "<meta name=\"context\" content=\"130\">\n"
            "<meta name=\"keywords\" content=\"account; borrower; contact\">\n"
            "</head><body><h1>Account Info tab</h1>\n"
            "<p class=\"summary\">Shows the borrower&#39;s account &amp; contact.</p>\n"
            "<p>See <a href=\"topic302.html\">backup</a>.</p></body></html>\n",
            "<html><head><title>Backup &amp; restore</title><meta name=\"context\" content=\"302\">"
            "<meta name=\"order\" content=\"5\"><meta name=\"keywords\" content=\"backup;;restore ; zip\"></head>"
            "<body><p class=\"summary\">Backs up <b>data files</b>.</p><table><tr><td>x</td></tr></table>"
            "</body></html>"};
}

// The same file is read in four ways: directly, through the catalog, as What's This text and in
// the help window. ReadTopic sets the standard, and the other three must agree with it.
QString HelpRun(const QByteArray& input, const QString& dir)
{
    // The help window and the What's This texts read a folder once: each
    // input gets a folder of its own.
    static int run = 0;
    // Removes the folder of the run before, then counts up for the new one, so that at most one
    // remains on disk. The first call finds nothing to remove.
    QDir(dir + QString("/help-%1").arg(run)).removeRecursively();
    const QString folder = dir + QString("/help-%1").arg(++run);
    QDir().mkpath(folder);
    const QString file = folder + "/topic.html";
    if (!WriteFile(file, input))
        return "cannot write the input";
    const std::optional<help::Topic> topic = help::ReadTopic(file);
    help::Catalog catalog;
    if (!catalog.Load(folder))
        return "the help folder was not loaded";
    // Without a topic the catalog must be empty too. Otherwise the folder would list something
    // that cannot be read by itself.
    if (!topic)
        return catalog.IsEmpty() ? QString() : "a file without a context number became a topic";
    for (const QString& k : topic->keywords)
        if (k.isEmpty() || k != k.trimmed() || k.contains(u';'))
            return "a keyword that is empty, untrimmed or holds the separator: " + k;
    const help::Topic* found = catalog.Find(topic->context);
    if (!found || found->title != topic->title || catalog.Contents().size() != 1)
        return "the catalog does not hold the topic as read";
    // The list must hold this topic exactly once, so a keyword that the file names twice must not
    // enter it twice.
    for (const auto& entry : catalog.Index())
        if (entry.second != QList<int>{topic->context})
            return "an index keyword leads elsewhere: " + entry.first;
    if (help::WhatsThisText(folder, topic->context) != topic->summary)
        return "the What's This text is not the topic's summary";
    // The help window shows the topic.
    help::HelpWindow& w = help::HelpWindow::Instance();
    if (!w.Open(folder))
        return "the help window did not open the folder";
    if (!w.ShowTopic(topic->context) || w.CurrentContext() != topic->context)
        return "the help window did not show the topic";
    w.close();
    return {};
}

} // namespace

// The table is built on the first call and lives until the program ends, so references to its
// entries stay valid. A name serves both as the --target option and as the folder name in Run(),
// so it must be unique and usable in a path. The tokens are pieces of the format concerned, handed
// to the mutator.
const std::vector<Target>& Targets()
{
    static const std::vector<Target> targets = {
        {"settings", SettingsSeeds, {"[", "]", "=", ";", "\r\n[DEFS]\r\n", "dstod=", "[Files]\nrecf1="}, SettingsRun},
        {"billsprint", BillsSeeds, {"\"_newb\"", "\"_abox\"", "\"_lfnotice\"", "0000000001", "\"-\"", "\",\""}, BillsRun},
        {"workfile", WorkSeeds, {"\" \"", "\",\"", "\"\"\"\"", "\r"}, WorkRun},
        {"v4book", V4Seeds, {"SQLite format 3\0", "LNCUST", "CREATE TABLE", "\x0d\x00\x00\x00"}, V4Run},
        {"amortimport", AmortSeeds, {",", "\"", "\r\n", "\n", "6", "5.9", "7.5", "32768", "-1", "1e308", "nan",
                                      "$1,234.56", "(12.00)", "\xfc", "\"SMITH, JOHN\""}, AmortRun},
        {"jetbook", JetSeeds, {"Standard Jet DB", "MSysObjects", "\x01\x01\x00\x00", "\x02\x01\x00\x00", "\xff\xff"},
         JetRun},
        {"corvaneopen", OpenSeeds, {"SQLite format 3\0", "\x0d\x00\x00\x00", "\x05\x00\x00", "\x0a\x00",
                                    "LNCUST", "AcctNum", "CREATE TABLE", "\xff\xff\xff\xff"}, OpenRun},
        {"repair", RepairSeeds, {"SQLite format 3\0", "\x0d\x00\x00\x00", "\x05\x00\x00", "\x0a\x00", "\x02\x00",
                                 "\x00\x00\x00\x00", "\xff\xff\xff\xff"}, RepairRun},
        {"zip", ZipSeeds, {"PK\x03\x04", "PK\x01\x02", "PK\x05\x06", "../", "/etc/", "C:\\", "..\\"}, ZipRun},
        {"payload", PayloadSeeds, {"JC", "INSTALL|", "MAKEDIR|", "\r\n", "\xff\xff\xff\xff", QByteArray(4, '\0'), "..\\"},
         PayloadRun},
        {"tips", TipsSeeds, {"\r\n", "\n", "\r", "\xef\xbb\xbf", "\xe9", "\xc3", QByteArray(1, '\0')}, TipsRun},
        {"help", HelpSeeds, {"<meta name=\"context\" content=\"", "\">", "<p class=\"summary\">", "</p>", "<title>",
                              "</title>", ";", "&amp;", "<a href=\"", "<table>", "<img src=\"", "99999999999"}, HelpRun},
    };
    return targets;
}

// Works in a folder named after the target, emptied at the start, so failure files of an earlier
// run there are gone. Seeds, run files and kept failures lie apart, because several checks empty
// their own folder. Once keepFailures inputs are kept, later failures are neither saved nor
// listed, though the executions are still counted.
Result Run(const Target& target, quint64 seed, qint64 iterations, const QString& workDir, int keepFailures)
{
    Result result;
    const QString dir = workDir + "/" + target.name;
    QDir(dir).removeRecursively();
    QDir().mkpath(dir + "/seeds");
    QDir().mkpath(dir + "/run");
    Mutator mutator(seed, target.seeds(dir + "/seeds"), target.tokens);
    for (qint64 i = 0; i < iterations; ++i) {
        const QByteArray input = mutator.Next();
        QString broke;
        // Errors that a target expects are caught inside it. What arrives here was not foreseen by
        // the check and counts as a failure, and the loop goes on with the next input.
        try {
            broke = target.run(input, dir + "/run");
        } catch (const std::exception& e) {
            broke = QString("an exception escaped: ") + e.what();
        } catch (...) {
            broke = "an exception of an unknown kind escaped";
        }
        ++result.executions;
        if (!broke.isEmpty() && result.failures.size() < keepFailures) {
            // Numbers start at 1. The exact bytes are saved beside the message, so the failure can
            // be repeated without running through the inputs before it.
            const QString kept = QString("%1/failure-%2.bin").arg(dir).arg(result.failures.size() + 1);
            WriteFile(kept, input);
            result.failures << kept + ": " + broke;
        }
    }
    return result;
}

} // namespace fuzz

#pragma once
// Helpers for the fault sweeps: a whole book as text to compare before and
// after, and an answerer that answers the known questions of an operation
// and takes the safest way out of every message a fault brings.

#include "corvane/dialogs/HoldIt.h"
#include "corvane/frame/Corvane.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordWriters.h"
#include "corvane/records/GroupedCommits.h"
#include "platform/dao/DataControl.h"
#include "platform/dao/FaultInjection.h"
#include "platform/forms/Modal.h"

#include <QDialog>
#include <QFile>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <functional>
#include <limits>
#include <map>
#include <sqlite3.h>
#include <vector>

namespace reliability {

// Every table of the book, its rows in rowid order as text.
using BookDump = std::map<QString, QStringList>;

inline BookDump DumpBook(const QString& path)
{
    BookDump dump;
    sqlite3* db = nullptr;
    // Opened for writing though it only reads: a read-only connection cannot
    // take the log away when it closes, and side files it leaves would change
    // what the next open of the book finds and tidies.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        sqlite3_close(db);
        return dump;
    }
    QStringList tables;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name",
                       -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    for (const QString& t : tables) {
        QStringList& rows = dump[t];
        const QByteArray sql = ("SELECT * FROM \"" + t + "\" ORDER BY rowid").toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot read table " << t.toStdString() << ": " << sqlite3_errmsg(db);
            continue;
        }
        while (sqlite3_step(s) == SQLITE_ROW) {
            QStringList cells;
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                cells << (sqlite3_column_type(s, c) == SQLITE_NULL
                              ? QStringLiteral("<null>")
                              : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c))));
            rows << cells.join(u'|');
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return dump;
}

// The tables whose rows belong to one account.
inline const QStringList kAccountTables = {"LNCUST", "LNTRAN", "CONTACT", "BILLING", "BILLSOUT", "BILLHIST", "Notes"};

// One account's rows: its LNCUST row and its LNTRAN rows, or its rows of `tables`.
inline QStringList AccountRows(const BookDump& book, const QString& acct,
                               const QStringList& tables = {"LNCUST", "LNTRAN"})
{
    QStringList out;
    for (const QString& table : tables) {
        const auto it = book.find(table);
        if (it == book.end())
            continue;
        for (const QString& row : it->second) {
            if (row.split(u'|').contains(acct))
                out << table + ": " + row;
        }
    }
    return out;
}

// The same rows in any order (a run repeated writes the rows it failed later).
inline BookDump Sorted(BookDump dump)
{
    for (auto& [table, rows] : dump)
        rows.sort();
    return dump;
}

// The book without the four "last changed" date stamps of STATS (CustTabl,
// TranTabl, BillTabl, BoutTabl) and the posting year a stamp may set with
// them: a stamp that cannot be written fails alone, by design, and does not
// fail the save it belongs to (ExpectPostingYearAsStored checks that the
// program then still agrees with the file).
inline BookDump WithoutStamps(BookDump dump)
{
    for (QString& row : dump["STATS"]) {
        QStringList cells = row.split(u'|');
        for (int c : {0, 1, 2, 3, 6}) {
            if (c < cells.size())
                cells[c] = QStringLiteral("<stamp>");
        }
        row = cells.join(u'|');
    }
    return dump;
}

// The main window after a failed write: no transaction left open, its mode
// kept, nothing disabled or waiting.
inline void ExpectWindowKept(Corvane& w, int mode)
{
    EXPECT_EQ(w.Db().TransactionDepth(), 0);
    EXPECT_EQ(CrvnBas::Book().RecMode, mode);
    EXPECT_FALSE(HoldIt::IsLoaded());
    EXPECT_TRUE(w.isEnabled());
}

// Every open recordset of the main window shows what the file holds: its rows
// are those its record source reads now (a rolled-back write must not linger
// in a cached row, nor a written one be missing).
inline void ExpectRecordsetsAsStored()
{
    const CrvnBas::MainData& data = CrvnBas::MainWindowData();
    const std::pair<const char*, dao::DataControl*> controls[] = {
        {"dcCust", data.dcCust},         {"dcContact", data.dcContact}, {"dcTran", data.dcTran},
        {"dcBillInfo", data.dcBillInfo}, {"dcBillOut", data.dcBillOut}};
    for (const auto& [name, dc] : controls) {
        if (!dc || !dc->GetRecordset().IsOpen() || dc->RecordSource().isEmpty())
            continue;
        const dao::Recordset& shown = dc->GetRecordset();
        QStringList held, stored;
        for (long i = 0; i < shown.RecordCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < shown.FieldCount(); ++c)
                cells << shown.PeekValue(i, c).toString();
            held << cells.join(u'|');
        }
        dao::Recordset fresh = dc->GetDatabase().OpenRecordset(dc->RecordSource(), dc->RecordSourceValues());
        for (; !fresh.EOF_(); fresh.MoveNext()) {
            QStringList cells;
            for (int c = 0; c < fresh.FieldCount(); ++c)
                cells << fresh.Value(c).toString();
            stored << cells.join(u'|');
        }
        EXPECT_EQ(held, stored) << name << " does not show what the file holds";
    }
}

// The posting year the program holds is the one the file holds.
inline void ExpectPostingYearAsStored(const QString& book)
{
    const QStringList stats = DumpBook(book)["STATS"];
    ASSERT_EQ(stats.size(), 1);
    const QString stored = stats[0].split(u'|').value(6);
    EXPECT_EQ(CrvnBas::Book().CurrPostYr, stored == QLatin1String("<null>") ? 0 : stored.left(4).toInt())
        << "the posting year in memory is not the stored one";
}

// The tables whose rows differ, with the first difference, for a failure message.
inline std::string Differences(const BookDump& expected, const BookDump& actual)
{
    std::string out;
    for (const auto& [table, rows] : expected) {
        const auto it = actual.find(table);
        const QStringList other = it == actual.end() ? QStringList() : it->second;
        if (rows == other)
            continue;
        out += table.toStdString() + ": " + std::to_string(rows.size()) + " rows expected, " +
               std::to_string(other.size()) + " found";
        for (int i = 0; i < std::max(rows.size(), other.size()); ++i) {
            const QString a = i < rows.size() ? rows[i] : QString("<none>");
            const QString b = i < other.size() ? other[i] : QString("<none>");
            if (a != b) {
                out += "\n  expected " + a.toStdString() + "\n  found    " + b.toStdString();
                break;
            }
        }
        out += "\n";
    }
    return out;
}

// Answers the questions an operation asks on its way (by title, in any order
// and as often as asked) and every other message with the safest answer it
// offers: Cancel, then No, then OK. Every message is kept for the checks.
class FaultAnswerer : public forms::ModalHandler
{
public:
    struct Known
    {
        forms::ModalKind kind;
        QString title;
        int code = 0;
        QString text = {};
        QString textStart = {}; // when set, only a question whose text starts so
        std::function<void(QDialog&)> act = {}; // a window's entries and its closing click
    };

    explicit FaultAnswerer(std::vector<Known> known = {}) : known_(std::move(known))
    {
        previous_ = forms::SetModalHandler(this);
    }
    ~FaultAnswerer() override { forms::SetModalHandler(previous_); }
    FaultAnswerer(const FaultAnswerer&) = delete;
    FaultAnswerer& operator=(const FaultAnswerer&) = delete;

    forms::ModalAnswer Answer(forms::ModalRequest& r) override
    {
        for (const Known& k : known_) {
            if (k.kind != r.kind || !r.text.startsWith(k.textStart))
                continue;
            const bool named = k.title == r.title ||
                               (r.dialog && (k.title == r.dialog->objectName() ||
                                             k.title == QString::fromLatin1(r.dialog->metaObject()->className())));
            if (!named)
                continue;
            if (k.kind == forms::ModalKind::Dialog && r.dialog) {
                QDialog& d = *r.dialog;
                d.setResult(QDialog::Rejected);
                d.show();
                if (k.act)
                    k.act(d);
                if (d.isVisible())
                    d.reject();
                return {d.result(), QString()};
            }
            return {k.code, k.text};
        }
        if (r.kind != forms::ModalKind::MessageBox) {
            ADD_FAILURE() << "unexpected question: " << r.title.toStdString() << " / " << r.text.toStdString();
            return {0, QString()};
        }
        messages.push_back(r.title + u'\n' + r.text);
        const QList<int> offered = forms::MsgBoxAnswers(r.style);
        for (int safest : {forms::vbCancel, forms::vbNo, forms::vbOK}) {
            if (offered.contains(safest))
                return {safest, QString()};
        }
        return {offered.value(0, forms::vbOK), QString()};
    }

    // Whether a message told the user of the disk error, or that the disk is full.
    bool ToldDiskError() const
    {
        for (const QString& m : messages) {
            if (m.contains(QLatin1String("Disk or network error")) || m.contains(QLatin1String("3043")) ||
                m.contains(QLatin1String("Not enough space on disk")) || m.contains(QLatin1String("3026")))
                return true;
        }
        return false;
    }
    // Whether a message told of the disk error or that nothing was saved.
    bool ToldFailure() const
    {
        for (const QString& m : messages) {
            if (m.contains(QLatin1String("Nothing was saved")))
                return true;
        }
        return ToldDiskError();
    }
    QString All() const { return messages.join(QStringLiteral("\n----\n")); }

    QStringList messages;

private:
    std::vector<Known> known_;
    forms::ModalHandler* previous_ = nullptr;
};

// One operation of a window that writes: `prepare` makes a fresh book and
// window and types the entries, `commit` is the click that writes.
struct Operation
{
    std::string name;
    std::function<void()> prepare;
    std::function<void()> commit;
    std::vector<FaultAnswerer::Known> known; // its own questions
    std::function<void()> afterFault;        // checks of the window after a failed write
};

// While it lives, the runs over accounts close their commit groups by count
// alone (`accounts` to a group): a counted run and the runs with a fault then
// make the same writes however slowly they run (under the sanitizers too).
class GroupsByCount
{
public:
    explicit GroupsByCount(int accounts = CrvnBas::GroupedCommits::CurrentLimits().accounts)
        : saved_(CrvnBas::GroupedCommits::CurrentLimits())
    {
        CrvnBas::GroupedCommits::SetLimits({accounts, std::numeric_limits<qint64>::max()});
    }
    ~GroupsByCount() { CrvnBas::GroupedCommits::SetLimits(saved_); }
    GroupsByCount(const GroupsByCount&) = delete;
    GroupsByCount& operator=(const GroupsByCount&) = delete;

private:
    CrvnBas::GroupedCommits::Limits saved_;
};

// Runs `op` once counting its writes, then once for every write and both
// kinds of fault with that write failing: the user must be told of the disk
// error and `book` must be exactly as before; then the same click, with the
// disk back, must leave the book as the undisturbed run did. Returns the
// faults injected.
inline int SweepWrites(const Operation& op, const QString& book)
{
    using dao::faults::Fault;
    const GroupsByCount sameWrites;
    int writes = 0;
    op.prepare();
    const BookDump untouched = DumpBook(book);
    {
        FaultAnswerer answers(op.known);
        dao::faults::Scope count;
        op.commit();
        writes = dao::faults::Writes();
        EXPECT_FALSE(answers.ToldDiskError()) << op.name << ": " << answers.All().toStdString();
        EXPECT_FALSE(DumpBook(book) == untouched) << op.name << " wrote nothing: " << answers.All().toStdString();
    }
    const BookDump done = DumpBook(book);
    EXPECT_GE(writes, 2) << op.name;
    int injected = 0;
    for (Fault kind : {Fault::DiskError, Fault::DiskFull}) {
        for (int n = 1; n <= writes; ++n) {
            SCOPED_TRACE(testing::Message() << op.name << ", "
                                            << (kind == Fault::DiskError ? "disk error" : "disk full") << " at write "
                                            << n << " of " << writes);
            op.prepare();
            const BookDump before = DumpBook(book);
            bool told = false;
            QString shown;
            {
                FaultAnswerer answers(op.known);
                dao::faults::Scope fault(n, kind);
                op.commit();
                EXPECT_TRUE(dao::faults::Fired());
                told = answers.ToldDiskError();
                shown = answers.All();
            }
            ++injected;
            ExpectPostingYearAsStored(book);
            if (!told) {
                // Only a date stamp may fail on its own without failing the
                // save; then everything else is written.
                const BookDump after = WithoutStamps(DumpBook(book)), expected = WithoutStamps(done);
                EXPECT_TRUE(after == expected) << "a failed write nobody was told of:\n"
                                               << Differences(expected, after) << "messages: " << shown.toStdString();
                continue;
            }
            if (op.afterFault)
                op.afterFault();
            ExpectRecordsetsAsStored();
            const BookDump after = DumpBook(book);
            EXPECT_TRUE(after == before) << Differences(before, after);
            {
                FaultAnswerer answers(op.known);
                op.commit();
                EXPECT_FALSE(answers.ToldDiskError()) << answers.All().toStdString();
            }
            const BookDump redone = DumpBook(book);
            EXPECT_TRUE(redone == done) << Differences(done, redone);
        }
    }
    return injected;
}

} // namespace reliability

#pragma once
// The main window over a small book of loans for the period runs: accounts on
// each interest basis, an inactive one and one already accrued, all written
// straight into a copy of the template.

#include "corvane/frame/FrameFixture.h"
#include "corvane/dialogs/HoldIt.h"

#include <vector>

namespace period_test {

using namespace frame_test;
using testing_support::Contains;

// An accrual-only row as the file holds it.
struct Written
{
    QString date;
    QString descr;
    int days;
    double interest;
};

// One loan of the fixture book.
struct Loan
{
    QString acct;
    QString name;
    double balance;
    double rate;
    int basis;        // 0 365/365, 1 365/360, 2 360/360
    QString lastUpdt; // "yyyy-mm-dd"
    bool active = true;
};

// Records the default text of every input box and what the wait window
// shows at each message box, then lets the running script answer.
class DefaultsSeen : public forms::ModalHandler
{
public:
    DefaultsSeen() : next_(forms::SetModalHandler(this)) {}
    ~DefaultsSeen() override { forms::SetModalHandler(next_); }
    forms::ModalAnswer Answer(forms::ModalRequest& r) override
    {
        if (r.kind == forms::ModalKind::InputBox) {
            defaults.push_back(r.defaultText);
        } else if (HoldIt::IsLoaded()) {
            waitLines.push_back(HoldIt::Form().Message());
            waitShown.push_back(HoldIt::Form().isVisible());
        }
        return next_->Answer(r);
    }
    std::vector<QString> defaults;
    // The wait window's line and whether it was on the screen, at each message.
    std::vector<QString> waitLines;
    std::vector<bool> waitShown;

private:
    forms::ModalHandler* next_;
};

class PeriodTest : public FrameTest
{
protected:
    // A book of `loans`, opened in the main window; STATS CurrYear `currYear`
    // ("yyyy-mm-dd", empty for none); `moreRows` (SQL) adds what a run needs
    // beside the accounts (billing, bills, a rate index).
    QString OpenBook(const std::vector<Loan>& loans, const QString& currYear = QString(),
                     const QString& moreRows = QString())
    {
        std::vector<std::pair<QString, QString>> accounts;
        for (const Loan& l : loans)
            accounts.emplace_back(l.acct, l.name);
        const QString book = MakeDataFile("book.mdb", accounts);
        dao::Database db = dao::Database::Open(book);
        for (const Loan& l : loans)
            db.Execute("UPDATE LNCUST SET CurrBal = ?, OrigAmt = ?, CurrRate = ?, OrigRate = ?, IntBasis = ?, "
                       "LastUpdt = ?, UnpdInt = 0, ActiveAC = ? WHERE AcctNum = ?",
                       {l.balance, l.balance, l.rate, l.rate, l.basis, QDate::fromString(l.lastUpdt, Qt::ISODate),
                        l.active ? 1 : 0, l.acct});
        db.Execute("UPDATE STATS SET CurrYear = ?",
                   {currYear.isEmpty() ? QVariant() : QVariant(QDate::fromString(currYear, Qt::ISODate))});
        if (!moreRows.isEmpty())
            db.ExecuteScript(moreRows);
        db.Close();
        book_ = book;
        Start();
        OpenWithMenu(book);
        return book;
    }

    // The rows written for `acct` (after the window let the file go).
    std::vector<Written> TranRows(const QString& acct) const
    {
        std::vector<Written> rows;
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(book_).constData(), &db);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT TranDate, TranDescr, DaysAccr, IntAccr FROM LNTRAN WHERE AcctNum = ?1 "
                               "ORDER BY PostDate", -1, &s, nullptr);
        const QByteArray a = acct.toUtf8();
        sqlite3_bind_text(s, 1, a.constData(), a.size(), SQLITE_TRANSIENT);
        while (sqlite3_step(s) == SQLITE_ROW)
            rows.push_back({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))),
                            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1))),
                            sqlite3_column_int(s, 2), sqlite3_column_double(s, 3)});
        sqlite3_finalize(s);
        sqlite3_close(db);
        return rows;
    }

    // One value of the book, read straight through the engine.
    QVariant Cell(const QString& sql, const QVariantList& params = {}) const
    {
        dao::Database db = dao::Database::Open(book_);
        dao::Recordset rs = db.OpenRecordset(sql, params);
        return rs.EOF_() ? QVariant() : rs.Value(0);
    }

    int TranCount() const { return Cell("SELECT Count(*) FROM LNTRAN").toInt(); }

    // After a run the window is back as the user left it.
    void ExpectWindowBack() const
    {
        EXPECT_TRUE(w_->isEnabled());
        EXPECT_TRUE(w_->updatesEnabled());
        EXPECT_FALSE(w_->Populating);
        EXPECT_FALSE(HoldIt::IsLoaded());
        EXPECT_EQ(forms::Tag(w_.data()), QString());
        EXPECT_EQ(Book().RecMode, RecModeView);
    }

    QString book_;
};

} // namespace period_test

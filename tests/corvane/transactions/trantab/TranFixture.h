#pragma once
// The main window over a small book whose accounts carry real transaction
// chains (each link accrued by the one interest routine), for the transaction
// tabs and the posting of transactions.

#include "corvane/accounts/AccountsFixture.h"
#include "corvane/engine/Chain.h"

#include <QApplication>
#include <QFile>
#include <QCheckBox>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <sqlite3.h>

namespace tran_test {

using namespace accounts_test;
using testing_support::Press;
using testing_support::TypeInto;
namespace T = CrvnBas::col::LNTRAN;

// What a save says when the account has no bills to pay.
inline const QString kUnbilledNote = "No outstanding bills found.\nNo Billing information file found!";

// The question a save asks when it changes the links after it, from `date` on.
inline QString RecalcQuestion(const QString& date)
{
    return "One or more changes made to the current Transaction will impact subsquent Transaction records for this "
           "Account.\n\nDo you want me to recalculate all subsequent Transactions from " +
           date +
           " forward to adjust them for these changes?\n\n('No' will save ONLY this Transaction; 'Cancel' will "
           "return you to the Edit screen.)";
}

inline QString RecalcQuestion(const QDate& from)
{
    return RecalcQuestion(from.toString("MM/dd/yyyy"));
}

// One link to write: its dates and amounts; the rest follows the chain.
struct Link {
    QDate tranDate;
    double intPymt = 0;
    double prinPymt = 0;
    QString descr;
    double rate = -1; // -1: the account's rate
    double escrow = 0;
};

// The confirmation of a deletion; the note on later links when there are any.
inline QString DeleteQuestion(bool laterLinks)
{
    QString text = "The currently displayed Transaction will be deleted ...\n\nTHIS ACTION CANNOT BE UNDONE!\n\n"
                   "It is recommended that you NOT delete a saved Transaction unless it is absolutely necessary, such "
                   "as a Transaction posted to the wrong account in error.  See the Help file for alternate methods you "
                   "can use to 'correct' a previously posted Transaction.\n\n";
    if (laterLinks)
        text += "(Note:  This deletion will impact subsquent Transaction records for this Customer and their interest "
                "accruals will be recalculated to reflect this change.)\n\n";
    return text + "The corresponding Customer record will be adjusted to reflect any changes to the fields affected "
                  "by this deletion.  To be safe you should have a CURRENT backup of your file before proceeding.  "
                  "(Note: If this Transaction represents a payment against any Outstanding Bills you will need to "
                  "MANUALLY add the respective amounts back to the Customer's Billing records, if necessary.)\n\n"
                  "Select OK to continue with this record deletion.";
}

class TranTest : public AccountsTest
{
protected:
    // The LNCUST row of `acct` by column position.
    QVariantList AccountRow(const QString& acct)
    {
        dao::Database db = dao::Database::Open(db_path_);
        dao::Recordset rs = db.OpenRecordset("SELECT * FROM LNCUST WHERE AcctNum = ?", {acct});
        QVariantList row;
        for (int c = 0; c < C::Count; ++c)
            row << rs.Value(c);
        rs.Close();
        db.Close();
        return row;
    }

    // Writes `links` after the account's state, posted a minute apart, and
    // brings the account into agreement with the last one.
    void WriteChain(const QString& acct, const std::vector<Link>& links)
    {
        QVariantList cust = AccountRow(acct);
        const int basis = cust[C::IntBasis].toInt();
        dao::Database db = dao::Database::Open(db_path_);
        QDateTime posted(QDate(2025, 1, 2), QTime(9, 0));
        for (const Link& l : links) {
            QVariantList t = engine::NewLink(cust, l.tranDate, posted);
            t[T::IntPymt] = l.intPymt;
            t[T::PrinPymt] = l.prinPymt;
            t[T::EscroPmt] = l.escrow;
            t[T::TranDescr] = l.descr;
            if (l.rate >= 0)
                t[T::TranRate] = l.rate;
            const engine::Accrual a = engine::AccrueLink(t, basis, engine::DaysInYearFor(basis));
            t[T::DaysAccr] = a.days;
            t[T::IntAccr] = a.interest;
            t[T::PostDate] = posted;
            InsertLink(db, t);
            engine::SetAccountState(cust, engine::StateAfter(t));
            posted = posted.addSecs(60);
        }
        db.Execute("UPDATE LNCUST SET LastUpdt = ?, UnpdInt = ?, CurrBal = ?, CurrRate = ?, EscroBal = ? WHERE AcctNum = ?",
                   {cust[C::LastUpdt], cust[C::UnpdInt], cust[C::CurrBal], cust[C::CurrRate], cust[C::EscroBal], acct});
        db.Close();
    }

    static void InsertLink(dao::Database& db, const QVariantList& t)
    {
        db.Execute("INSERT INTO LNTRAN (TranDate, IntPymt, PrinPymt, LtFeePymt, OtherPymt, TranDescr, TranRate, DaysAccr, "
                   "IntAccr, AcctNum, LastUpdt, UnpdInt, OldRate, OldPrin, PostDate, Floating, FloatIndx, NoFloat, "
                   "EscroPmt, OldEscro) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   t);
    }

    // The account's links in chain order, by column position.
    std::vector<QVariantList> Links(const QString& acct)
    {
        std::vector<QVariantList> links;
        dao::Database db = dao::Database::Open(db_path_);
        dao::Recordset rs = db.OpenRecordset("SELECT * FROM LNTRAN WHERE AcctNum = ? ORDER BY PostDate, rowid", {acct});
        while (!rs.EOF_()) {
            QVariantList row;
            for (int c = 0; c < T::Count; ++c)
                row << rs.Value(c);
            links.push_back(row);
            rs.MoveNext();
        }
        rs.Close();
        db.Close();
        return links;
    }

    // Every row of every table of the file, each value with its storage class
    // and bytes, in rowid order: equal lists mean the same rows, byte for byte.
    QStringList FileRows()
    {
        QStringList rows;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(db_path_).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot read " << db_path_.toStdString();
            sqlite3_close(db);
            return rows;
        }
        QStringList tables;
        sqlite3_stmt* list = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &list, nullptr);
        while (sqlite3_step(list) == SQLITE_ROW)
            tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
        sqlite3_finalize(list);
        for (const QString& table : tables) {
            sqlite3_stmt* read = nullptr;
            const QByteArray sql = "SELECT quote(rowid), * FROM \"" + table.toUtf8() + "\" ORDER BY rowid";
            if (sqlite3_prepare_v2(db, sql.constData(), -1, &read, nullptr) != SQLITE_OK) {
                // A table without rowid: its rows in their key order.
                sqlite3_prepare_v2(db, ("SELECT '', * FROM \"" + table.toUtf8() + "\"").constData(), -1, &read, nullptr);
            }
            while (sqlite3_step(read) == SQLITE_ROW) {
                QString row = table;
                for (int c = 0; c < sqlite3_column_count(read); ++c) {
                    const int type = sqlite3_column_type(read, c);
                    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(read, c));
                    row += QString("|%1:").arg(type) +
                           QString::fromLatin1(QByteArray(bytes, sqlite3_column_bytes(read, c)).toHex());
                }
                rows << row;
            }
            sqlite3_finalize(read);
        }
        sqlite3_close(db);
        return rows;
    }

    // The chain rules hold for the account as stored, accruals included.
    void ExpectChainHolds(const QString& acct)
    {
        const QVariantList cust = AccountRow(acct);
        const int basis = cust[C::IntBasis].toInt();
        const auto faults = engine::CheckChain(Links(acct), cust, true, basis, engine::DaysInYearFor(basis));
        for (const auto& f : faults)
            ADD_FAILURE() << acct.toStdString() << ": link " << f.link << " column " << f.column << " expected "
                          << f.expected.toString().toStdString() << " found " << f.found.toString().toStdString();
    }

    // Shows the window and makes it the active one, so that focus moves as a user moves it.
    void Activate()
    {
        W().show();
        W().activateWindow();
        QApplication::setActiveWindow(&W());
        QCoreApplication::processEvents();
    }

    // Selects the account `acct` in the list.
    void SelectAccount(const QString& acct)
    {
        auto* model = W().List().dbgListing->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->index(r, 1).data().toString().trimmed() == acct) {
                SelectRow(r);
                QCoreApplication::processEvents();
                return;
            }
        }
        ADD_FAILURE() << "no account " << acct.toStdString();
    }

    void ShowTab(int tab)
    {
        W().vsIndexTab1->setCurrentIndex(tab);
        QCoreApplication::processEvents();
    }

    // Edit mode on link `index` of the account's list.
    void EditLink(const QString& acct, int index)
    {
        SelectAccount(acct);
        ShowTab(accounts::TabTranDetail);
        W().dcTran->UserMove(dao::actionMoveFirst);
        for (int i = 0; i < index; ++i)
            W().dcTran->UserMove(dao::actionMoveNext);
        W().Modes().cmdEditSave_Click(accounts::TabTranDetail);
        ASSERT_EQ(Mode(), RecModeEdit);
    }

    QString Label(int col) { return W().TranTabs().lblTran(col)->text(); }
    QString Box(int col) { return W().TranTabs().txtTran(col)->text(); }
    // The link as the detail tab's draft holds it.
    const QVariantList& Drafted() { return W().TranTabs().Draft().Working(); }
};

} // namespace tran_test

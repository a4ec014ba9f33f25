#pragma once
// The main window over a small book with billing rows and outstanding bills.

#include "corvane/accounts/AccountsFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace billing_test {

using namespace accounts_test;
using testing_support::Contains;
using testing_support::Exact;

class BillingTest : public AccountsTest
{
protected:
    // A BILLING row of `acct` with the columns given (the rest the template's).
    void AddBilling(const QString& path, const QString& acct, Row columns)
    {
        columns["AcctNum"] = acct;
        if (!columns.count("AcctName"))
            columns["AcctName"] = acct + " NAME";
        if (!columns.count("BillName"))
            columns["BillName"] = acct + " MAIL";
        if (!columns.count("NextDue"))
            columns["NextDue"] = "2026-04-01";
        Insert(path, "BILLING", columns);
    }
    // One outstanding bill: due date, interest, principal, other, late-fee
    // date, late fee, escrow.
    void AddBill(const QString& path, const QString& acct, const QString& date, double billInt, double prin,
                 double other = 0, const QVariant& feeDate = QVariant(), double fee = 0, double escrow = 0)
    {
        Insert(path, "BILLSOUT",
               Row{{"AcctNum", acct}, {"BillDate", date}, {"BillInt", billInt}, {"BillPrin", prin},
                   {"BillOther", other}, {"LtFeeDate", feeDate}, {"LtFeeAmt", fee}, {"BillEscr", escrow}});
    }
    static void Insert(const QString& path, const QString& table, const Row& columns)
    {
        dao::Database db = dao::Database::Open(path);
        QStringList names, marks;
        QVariantList values;
        for (const auto& [column, value] : columns) {
            names << column;
            marks << "?";
            values << value;
        }
        db.Execute("INSERT INTO " + table + " (" + names.join(", ") + ") VALUES (" + marks.join(", ") + ")", values);
        db.Close();
    }
    QVariant Query(const QString& sql)
    {
        dao::Database db = dao::Database::Open(db_path_);
        dao::Recordset rs = db.OpenRecordset(sql);
        const QVariant v = rs.EOF_() ? QVariant() : rs.Value(0);
        rs.Close();
        db.Close();
        return v;
    }
    long Count(const QString& table, const QString& where = "1")
    {
        return Query("SELECT COUNT(*) FROM " + table + " WHERE " + where).toInt();
    }

    // The window open on `path`, shown and active so that focus events run.
    Corvane& OpenActive(const QString& path)
    {
        Open(path);
        W().show();
        W().activateWindow();
        QApplication::setActiveWindow(&W());
        return W();
    }
    void ShowTab(int tab)
    {
        W().vsIndexTab1->setCurrentIndex(tab);
        W().CurTab = tab;
    }
    // The account list on the account `acct`.
    void SelectAccount(const QString& acct)
    {
        for (int row = 0; row < W().List().dbgListing->model()->rowCount(); ++row) {
            SelectRow(row);
            if (CrvnBas::SameAcctNum(W().Session().CurAcctNum, acct))
                return;
        }
        FAIL() << "no account " << acct.toStdString();
    }
    QString BInfo(int col) { return W().BillInfo().txtBInfo(col)->text(); }
    QString BOut(int col) { return W().BillsOut().txtBOut(col)->text(); }
};

} // namespace billing_test

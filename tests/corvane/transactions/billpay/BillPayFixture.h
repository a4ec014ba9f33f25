#pragma once
// The main window over a book whose account has a transaction chain, a
// billing record and outstanding bills, for paying bills with a transaction.

#include "corvane/transactions/trantab/TranFixture.h"

#include "corvane/settings/Prefs.h"
#include "corvane/transactions/BillPayment.h"

namespace billpay_test {

using namespace tran_test;
using testing_support::Contains;
using testing_support::Exact;
namespace B = CrvnBas::col::BILLING;
namespace O = CrvnBas::col::BILLSOUT;

// One BILLSOUT row as stored: due date, the five amounts, the late-fee date.
struct StoredBill {
    QString date;
    double billInt = 0, prin = 0, fee = 0, other = 0, escrow = 0;
    QVariant feeDate{};
};

class BillPayTest : public TranTest
{
protected:
    // Account P1 (10,000.00 at 6 %, 365/365) with one link on 02/29/2024, its
    // billing record (IntDue 100.00, PrinDue 200.00, next due 05/01/2024) and
    // `bills`, stored under `billsAcct`; `unpaidInterest` (when not negative)
    // replaces the account's UnpdInt.
    void OpenBook(const std::vector<StoredBill>& bills, bool billing = true, double unpaidInterest = -1,
                  const QString& billsAcct = "P1")
    {
        MakeBook({Row{{"AcctNum", "P1"}, {"AcctName", "PAYER, PAT"}, {"OrigAmt", 11000.0}, {"CurrBal", 11000.0},
                      {"OrigRate", 6.0}, {"CurrRate", 6.0}, {"IntBasis", 0}, {"NoteDate", "2024-01-31"},
                      {"LastUpdt", "2024-01-31"}, {"UnpdInt", 0.0}, {"Floating", 0}, {"ActiveAC", 1},
                      {"EscrowAC", 0}, {"EscroBal", 0.0}}});
        WriteChain("P1", {{QDate(2024, 2, 29), 20, 1000, "FIRST"}});
        dao::Database db = dao::Database::Open(db_path_);
        if (unpaidInterest >= 0)
            db.Execute("UPDATE LNCUST SET UnpdInt = ? WHERE AcctNum = 'P1'", {unpaidInterest});
        if (billing)
            db.Execute("INSERT INTO BILLING (AcctNum, AcctName, BillName, NextDue, LastDue, MatyDate, SchdBal, IntDue, "
                       "PrinDue, OtherDue, LtFeeDue, EscroDue) VALUES ('P1', 'PAYER, PAT', 'PAT PAYER', '2024-05-01', "
                       "'2024-03-01', '2030-01-01', 5000, 100, 200, 0, 0, 0)");
        InsertBills(db, billsAcct, bills);
        if (alsoInBook_)
            alsoInBook_(db);
        db.Close();
        Open(db_path_);
        Activate();
        SelectAccount("P1");
    }

    static void InsertBills(dao::Database& db, const QString& acct, const std::vector<StoredBill>& bills)
    {
        for (const StoredBill& b : bills)
            db.Execute("INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillPrin, BillOther, LtFeeDate, LtFeeAmt, "
                       "BillEscr) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                       {acct, b.date, b.billInt, b.prin, b.other, b.feeDate, b.fee, b.escrow});
    }

    // The account's bills as stored, oldest first.
    std::vector<StoredBill> Bills()
    {
        std::vector<StoredBill> bills;
        dao::Database db = dao::Database::Open(db_path_);
        dao::Recordset rs = db.OpenRecordset("SELECT * FROM BILLSOUT ORDER BY BillDate, rowid");
        while (!rs.EOF_()) {
            StoredBill b;
            b.date = rt::DateValue(rs.Value(O::BillDate)).toString(Qt::ISODate);
            b.billInt = rs.Value(O::BillInt).toDouble();
            b.prin = rs.Value(O::BillPrin).toDouble();
            b.fee = rs.Value(O::LtFeeAmt).toDouble();
            b.other = rs.Value(O::BillOther).toDouble();
            b.escrow = rs.Value(O::BillEscr).toDouble();
            const QDate feeDate = rt::DateValue(rs.Value(O::LtFeeDate));
            b.feeDate = feeDate.isValid() ? QVariant(feeDate.toString(Qt::ISODate)) : QVariant();
            bills.push_back(b);
            rs.MoveNext();
        }
        rs.Close();
        db.Close();
        return bills;
    }

    // The ids of the bills as stored, in the bills tab's order: what a
    // payment names its chosen bills by.
    std::vector<long long> BillIds()
    {
        std::vector<long long> ids;
        dao::Database db = dao::Database::Open(db_path_);
        for (const QVariantList& row : db.ReadRows("SELECT rowid FROM BILLSOUT ORDER BY BillDate, rowid"))
            ids.push_back(row.front().toLongLong());
        db.Close();
        return ids;
    }

    // The bills Bill Post chose for the entry, by their ids.
    std::vector<long long> ChosenBillIds()
    {
        std::vector<long long> ids;
        for (const CrvnBas::Bill& b : W().TranTabs().ChosenBills)
            ids.push_back(b.id);
        return ids;
    }

    QVariantList BillingRow()
    {
        dao::Database db = dao::Database::Open(db_path_);
        dao::Recordset rs = db.OpenRecordset("SELECT * FROM BILLING WHERE AcctNum = 'P1'");
        QVariantList row;
        if (!rs.EOF_())
            for (int c = 0; c < B::Count; ++c)
                row << rs.Value(c);
        rs.Close();
        db.Close();
        return row;
    }

    // A new transaction typed on the detail tab: date, interest and principal.
    void TypePayment(const QString& date, const QString& interest, const QString& principal)
    {
        ShowTab(accounts::TabTranDetail);
        W().Modes().cmdNewCan_Click(accounts::TabTranDetail);
        ASSERT_EQ(Mode(), RecModeAdd);
        TypeInto(W().TranTabs().txtTran(T::TranDate), date);
        Press(Qt::Key_Tab);
        TypeInto(W().TranTabs().txtTran(T::IntPymt), interest);
        Press(Qt::Key_Tab);
        TypeInto(W().TranTabs().txtTran(T::PrinPymt), principal);
        Press(Qt::Key_Tab);
    }

    void Save() { testing_support::Click(W().cmdEditSave[accounts::TabTranDetail]); }
    // The Cancel of the detail tab's entry.
    void CancelEntry() { testing_support::Click(W().cmdNewCan[accounts::TabTranDetail]); }

    // Written into the book OpenBook makes, after its account and bills.
    std::function<void(dao::Database&)> alsoInBook_;
};

inline bool operator==(const StoredBill& a, const StoredBill& b)
{
    return a.date == b.date && a.billInt == b.billInt && a.prin == b.prin && a.fee == b.fee && a.other == b.other &&
           a.escrow == b.escrow && a.feeDate == b.feeDate;
}

} // namespace billpay_test

#pragma once
// A small data file made from the template, with the main window's data
// controls over it as the file load leaves them, a fixed clock and empty
// record buffers.

#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/records/RecordWriters.h"
#include "platform/dao/DataControl.h"
#include "platform/dao/Database.h"
#include "platform/forms/Forms.h"
#include "platform/runtime/Runtime.h"
#include "support/ModalScript.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace writers_test {

using namespace CrvnBas;
namespace C = CrvnBas::col;

// The drafts handed to the writers, as a tab holds them.
inline CustDraft CustRec;
inline ContactDraft ContactRec;
inline LinkDraft TranRec;
inline BillingDraft BInfRec;
inline BillDraft BOutRec;

inline const QDate kToday(2026, 3, 15);

class WritersFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString path = tmp_.file("Book.mdb");
        ASSERT_TRUE(testing_support::CopyTemplateBook(path));
        db_ = dao::Database::Open(path);
        Book().DataFileName = path;
        Book().MainSortField = QStringLiteral("AcctNum");
        Book().RecMode = RecModeView;
        Book().CurrPostYr = 0;
        Book().CustBookmark = QVariant();
        for (RecordBuffer* b :
             std::initializer_list<RecordBuffer*>{&CustRec, &ContactRec, &TranRec, &BInfRec, &BOutRec})
            b->Size();

        MainData& m = MainWindowData();
        m = MainData();
        m.db = &db_;
        m.dcCust = &dcCust_;
        m.dcContact = &dcContact_;
        m.dcTran = &dcTran_;
        m.dcBillInfo = &dcBillInfo_;
        m.dcBillOut = &dcBillOut_;
        m.dcDates = &dcDates_;
        for (dao::DataControl* dc : {&dcCust_, &dcContact_, &dcTran_, &dcBillInfo_, &dcBillOut_, &dcDates_})
            dc->SetDatabase(db_);
    }

    void TearDown() override
    {
        MainWindowData() = MainData();
        for (dao::DataControl* dc : {&dcCust_, &dcContact_, &dcTran_, &dcBillInfo_, &dcBillOut_, &dcDates_})
            dc->Close();
        db_.Close();
        Book().DataFileName.clear();
    }

    // Binds a control to a record source and opens it on its first row.
    static void Bind(dao::DataControl& dc, const QString& source)
    {
        dc.SetRecordSource(source);
        dc.Refresh();
    }
    // The controls as a loaded file has them, the account list by number.
    void BindAll(const QString& acct = QStringLiteral("A1"))
    {
        Bind(dcCust_, "Select * FROM LNCUST ORDER BY AcctNum;");
        Bind(dcContact_, "Select * FROM CONTACT ORDER BY AcctNum;");
        Bind(dcTran_, "Select * FROM LNTRAN WHERE AcctNum = " + dao::Quote(acct) + " ORDER BY PostDate;");
        Bind(dcBillInfo_, "Select * FROM BILLING ORDER BY AcctNum;");
        Bind(dcBillOut_,
             "Select * FROM BILLSOUT WHERE AcctNum = " + dao::Quote(acct) + " ORDER BY BillDate;");
    }

    void Exec(const QString& sql) { db_.Execute(sql); }
    QVariant Scalar(const QString& sql) { return db_.OpenRecordset(sql).Value(0); }
    long Count(const QString& table) { return Scalar("SELECT Count(*) FROM " + table).toInt(); }
    QVariant Stat(int column) { return db_.OpenRecordset("STATS").Value(column); }

    // A complete account in the working copy of CustRec.
    static void FillCust(const QString& acct, const QString& name)
    {
        QVariantList& c = CustRec.Working();
        for (int i = 0; i < C::LNCUST::Count; ++i)
            c[i] = 0.0;
        c[C::LNCUST::AcctNum] = acct;
        c[C::LNCUST::AcctName] = name;
        for (int i : {C::LNCUST::Maker1, C::LNCUST::Maker2, C::LNCUST::Comment, C::LNCUST::Officer,
                      C::LNCUST::BrOffice})
            c[i] = QString();
        c[C::LNCUST::OrigAmt] = 5000.0;
        c[C::LNCUST::CurrBal] = 4250.25;
        c[C::LNCUST::CurrRate] = 7.25;
        c[C::LNCUST::NoteDate] = QStringLiteral("01/02/2026");
        c[C::LNCUST::LastUpdt] = QStringLiteral("01/02/2026");
        for (int i : {C::LNCUST::LastPayDt, C::LNCUST::LastTranDt})
            c[i] = QVariant();
        for (int i : {C::LNCUST::Floating, C::LNCUST::Secured, C::LNCUST::EscrowAC, C::LNCUST::Notes})
            c[i] = false;
        c[C::LNCUST::ActiveAC] = true;
    }
    // The contact working copy: the account's number and an address line.
    static void FillContact(const QString& acct, const QString& addr1)
    {
        QVariantList& c = ContactRec.Working();
        c[C::CONTACT::AcctNum] = acct;
        for (int i = C::CONTACT::Addr1; i < C::CONTACT::Count; ++i)
            c[i] = QString();
        c[C::CONTACT::Addr1] = addr1;
    }
    // Rows put in place before the writers run (old rows may be padded).
    void SeedAccount(const QString& acct, const QString& name)
    {
        db_.Execute("INSERT INTO LNCUST (AcctNum, AcctName) VALUES (?, ?)", {acct, name});
    }
    void SeedContact(const QString& acct, const QString& addr1)
    {
        db_.Execute("INSERT INTO CONTACT (AcctNum, Addr1) VALUES (?, ?)", {acct, addr1});
    }

    static QString SaveFailure(long number)
    {
        return "An error has occurred while saving this record:\nError #" + QString::number(number) + " - " +
               dao::Error::Message(number) + "\n\n Please investigate and try again.";
    }

    rt::ClockOverride clock_{kToday};
    testing_support::TempDir tmp_;
    dao::Database db_;
    dao::DataControl dcCust_, dcContact_, dcTran_, dcBillInfo_, dcBillOut_, dcDates_;
};

} // namespace writers_test

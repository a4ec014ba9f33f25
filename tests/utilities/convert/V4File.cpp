/*
 * Builds SQLite data files in the version 4 layout for tests and fills them with rows.
 * Constructing the object creates the file and its empty tables, and the later calls add one row
 * or run one statement each. Those calls pass their SQL and values to one helper that opens the
 * file, executes and closes it again, so no connection is held between calls and the code under
 * test can open the file at once. Each builder call returns the object itself, which lets rows be
 * chained. The tables have no keys or links between them, so rows can go in by any order and
 * duplicates are accepted.
 */
#include "V4File.h"

#include "platform/dao/Database.h"

#include <sqlite3.h>

namespace convert_test {
namespace {

// The INSERTs below name no columns, so the column order here is part of their contract: a column
// moved or added means changing the matching VALUES list. SQLite accepts type names such as YESNO
// and DATETIME and does not enforce lengths such as TEXT(15). Dates written as 'yyyy-mm-dd' stay
// text, since they do not convert to a number.
const char* kSchema = R"(
CREATE TABLE LNCUST (AcctNum TEXT(15), AcctName TEXT(30), Maker1 TEXT(24), Maker2 TEXT(24), Comment TEXT,
  Officer TEXT(15), OrigAmt DOUBLE, CurrBal DOUBLE, OrigRate DOUBLE, CurrRate DOUBLE, IntBasis DOUBLE,
  NoteDate DATETIME, LastPayDt DATETIME, LastTranDt DATETIME, LastUpdt DATETIME, UnpdInt DOUBLE, IntPdLf DOUBLE,
  IntPdYTD DOUBLE, OtherDue DOUBLE, OtherPdLf DOUBLE, RateIndx DOUBLE, LFDue DOUBLE, LFPdYTD DOUBLE, LFPdLf DOUBLE,
  Floating YESNO);
CREATE TABLE CONTACT (AcctNum TEXT(15), Addr1 TEXT(30), Addr2 TEXT(30), CityStZip TEXT(30), TaxID TEXT(15),
  EMail TEXT(50), Phone1 TEXT(25), Phone2 TEXT(25));
CREATE TABLE LNTRAN (TranDate DATETIME, IntPymt DOUBLE, PrinPymt DOUBLE, LtFeePymt DOUBLE, OtherPymt DOUBLE,
  TranDescr TEXT(30), TranRate DOUBLE, DaysAccr INTEGER, IntAccr DOUBLE, AcctNum TEXT(15), LastUpdt DATETIME,
  UnpdInt DOUBLE, OldRate DOUBLE, OldPrin DOUBLE, PostDate DATETIME, Floating YESNO, FloatIndx DOUBLE, NoFloat YESNO);
CREATE TABLE BILLING (AcctNum TEXT(15), AcctName TEXT(30), BillName TEXT(30), Addr1 TEXT(30), Addr2 TEXT(30),
  CityStZip TEXT(30), BillFreq INTEGER, DueDate INTEGER, MatyDate DATETIME, IntOnly YESNO, BillAmt DOUBLE,
  InclInt YESNO, NextDue DATETIME, LastDue DATETIME, SchdBal DOUBLE, IntDue DOUBLE, PrinDue DOUBLE, OtherDue DOUBLE,
  LtFeeDue DOUBLE, ChgLtFees YESNO);
CREATE TABLE BILLSOUT (AcctNum TEXT(15), BillDate DATETIME, BillInt DOUBLE, BillPrin DOUBLE, BillOther DOUBLE,
  LtFeeDate DATETIME, LtFeeAmt DOUBLE);
CREATE TABLE BILLHIST (AcctNum TEXT(15), AcctName TEXT(30), BillDate DATETIME, BillInt DOUBLE, BillPrin DOUBLE,
  BillOther DOUBLE, PrevInt DOUBLE, PrevPrin DOUBLE, PrevOther DOUBLE, LtFeeDate DATETIME, LtFeeAmt DOUBLE,
  PrevLtFee DOUBLE);
CREATE TABLE BILLPRTD (AcctNum TEXT(15), AcctName TEXT(30), BillDate DATETIME, BillInt DOUBLE, BillPrin DOUBLE,
  BillOther DOUBLE, PrevInt DOUBLE, PrevPrin DOUBLE, PrevOther DOUBLE, LtFeeDate DATETIME, LtFeeAmt DOUBLE,
  PrevLtFee DOUBLE);
CREATE TABLE FRIndex (EffDate DATETIME, IndxRate DOUBLE);
CREATE TABLE STATS (CustTabl DATETIME, TranTabl DATETIME, BillTabl DATETIME, BoutTabl DATETIME, BillPrtd DATETIME,
  BillThru DATETIME);
)";

// Version 4 files never kept a write-ahead log; in rollback mode a reader
// leaves nothing beside the file.
void Close(dao::Database& db)
{
    // Must run while the handle is still open. Leaving write-ahead mode moves the log's content
    // into the file and removes the log, and the file's header then records rollback mode for
    // whoever opens it next.
    sqlite3_exec(db.Handle(), "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    db.Close();
}

// The values in `params` are bound to the question marks from left to right, so their number and
// order must match the statement.
void Run(const QString& path, const QString& sql, const QVariantList& params)
{
    dao::Database db = dao::Database::Open(path);
    db.Execute(sql, params);
    Close(db);
}

} // namespace

V4File::V4File(const QString& path) : path_(path)
{
    dao::Database db = dao::Database::Create(path);
    db.ExecuteScript(QString::fromLatin1(kSchema));
    Close(db);
}

// A loan of 1000 with 800 still owed at 8 percent. The five placeholders fall on columns 1, 2, 5,
// 15 and 18, so `lastUpdt` lands in LastUpdt and `intPdYtd` in IntPdYTD; the remaining amounts
// after them are zero.
V4File& V4File::Account(const QString& number, const QString& name, const QString& comment, const QVariant& lastUpdt,
                        double intPdYtd)
{
    Run(path_,
        "INSERT INTO LNCUST VALUES (?, ?, 'Maker', '', ?, 'JD', 1000, 800, 0.08, 0.08, 360, '1999-01-15', NULL, "
        "NULL, ?, 0, 0, ?, 0, 0, 0, 0, 0, 0, 0)",
        {number, name, comment, lastUpdt, intPdYtd});
    return *this;
}

V4File& V4File::Contact(const QString& number, const QString& addr1)
{
    Run(path_, "INSERT INTO CONTACT VALUES (?, ?, '', 'Town', '', '', '555', '')", {number, addr1});
    return *this;
}

// AcctNum is the tenth column of LNTRAN, which is why the number comes third in the value list.
// The one date fills TranDate, LastUpdt and PostDate alike.
V4File& V4File::Transaction(const QString& number, const QString& tranDate, double prin)
{
    Run(path_,
        "INSERT INTO LNTRAN VALUES (?, 0, ?, 0, 0, 'Payment', 0.08, 30, 6.5, ?, ?, 0, 0.08, 800, ?, 0, 0, 0)",
        {tranDate, prin, number, tranDate, tranDate});
    return *this;
}

// `name` is bound twice, as AcctName and as BillName. The due amounts of 5 interest and 20
// principal equal those in the bill rows written by the methods below.
V4File& V4File::Billing(const QString& number, const QString& name, double billAmt)
{
    Run(path_,
        "INSERT INTO BILLING VALUES (?, ?, ?, 'Street 1', '', 'Town', 2, 15, '2005-01-01', 0, ?, 1, '2001-02-15', "
        "'2001-01-15', 700, 5, 20, 0, 0, 1)",
        {number, name, name, billAmt});
    return *this;
}

// The late fee date is null and its amount zero, so the bill carries no late fee.
V4File& V4File::BillOut(const QString& number, const QString& billDate)
{
    Run(path_, "INSERT INTO BILLSOUT VALUES (?, ?, 5, 20, 0, NULL, 0)", {number, billDate});
    return *this;
}

V4File& V4File::BillHist(const QString& number, const QString& name, const QString& billDate)
{
    Run(path_, "INSERT INTO BILLHIST VALUES (?, ?, ?, 5, 20, 0, 0, 0, 0, NULL, 0, 0)", {number, name, billDate});
    return *this;
}

// BILLPRTD has the same twelve columns as BILLHIST, so the two statements differ in the table name
// alone.
V4File& V4File::BillPrtd(const QString& number, const QString& name, const QString& billDate)
{
    Run(path_, "INSERT INTO BILLPRTD VALUES (?, ?, ?, 5, 20, 0, 0, 0, 0, NULL, 0, 0)", {number, name, billDate});
    return *this;
}

V4File& V4File::Rate(const QString& effDate, double rate)
{
    Run(path_, "INSERT INTO FRIndex VALUES (?, ?)", {effDate, rate});
    return *this;
}

// `dates` is bound as it stands and must hold six values in column order.
V4File& V4File::Stats(const QVariantList& dates)
{
    Run(path_, "INSERT INTO STATS VALUES (?, ?, ?, ?, ?, ?)", dates);
    return *this;
}

// BILLSOUT gets no row here; a test that needs one adds BillOut. The six STATS dates all differ,
// so a value carried to the wrong column shows up.
V4File& V4File::OneOfEachRow()
{
    return Account("A1", "First Account", "Good payer", "2026-02-01", 40)
        .Contact("A1", "1 Main St")
        .Transaction("A1", "2026-01-31", 100)
        .Billing("A1", "First Account", 125)
        .BillHist("A1", "First Account", "2026-01-15")
        .BillPrtd("A1", "First Account", "2026-02-15")
        .Rate("2025-07-01", 0.0725)
        .Stats({"2026-02-01", "2026-02-02", "2026-02-03", "2026-02-04", "2026-02-05", "2026-02-28"});
}

V4File& V4File::Sql(const QString& sql, const QVariantList& params)
{
    Run(path_, sql, params);
    return *this;
}

} // namespace convert_test

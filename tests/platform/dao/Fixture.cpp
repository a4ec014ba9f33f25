/*
 * Builds the small data files the tests query and turns results into plain values they can
 * compare. Constructing a DaoTest names AcctNum as a trimmed key column before any statement runs,
 * and destroying it clears that shared setting again. MakeFile creates the file in the test's own
 * folder, runs the schema and then, if asked, adds the rows. Column and ErrorOf reduce a query to
 * a list of texts and a failure to its number.
 */
#include "Fixture.h"

#include "platform/dao/Dialect.h"
#include "platform/dao/Recordset.h"

namespace dao_test {

// The unique index is on the trimmed, case-blind number, so 'a100 ' cannot be added beside 'A100'
// in LNCUST. LNTRAN has the same index without UNIQUE and may hold several spellings of one
// account.
const char* const kSchema = R"(
CREATE TABLE LNCUST (
  AcctNum   TEXT(15) NOT NULL CONSTRAINT nz_AcctNum CHECK (AcctNum <> ''),
  AcctName  TEXT(30) NOT NULL,
  Officer   TEXT(15),
  CurrBal   DOUBLE NOT NULL DEFAULT 0,
  IntBasis  INTEGER DEFAULT 0,
  NoteDate  DATETIME,
  Floating  YESNO DEFAULT 0,
  Comment   TEXT
);
CREATE UNIQUE INDEX LNCUST_LNCUST ON LNCUST (trim(AcctNum) COLLATE NOCASE);
CREATE TABLE LNTRAN (
  TranDate  DATETIME NOT NULL,
  PrinPymt  DOUBLE DEFAULT 0,
  TranDescr TEXT(30) DEFAULT '',
  AcctNum   TEXT(15) NOT NULL,
  PostDate  DATETIME
);
CREATE INDEX LNTRAN_LNTRANLNNUMB ON LNTRAN (trim(AcctNum) COLLATE NOCASE);
CREATE TABLE Notes (
  AcctNum TEXT(15) NOT NULL,
  "Date"  DATETIME NOT NULL DEFAULT (date('now', 'localtime')),
  Memo    TEXT DEFAULT ''
);
CREATE VIEW NameSort AS SELECT * FROM LNCUST ORDER BY LNCUST.AcctName, LNCUST.AcctNum;
)";

DaoTest::DaoTest() { dao::SetTrimmedKeyColumns({"AcctNum"}); }
DaoTest::~DaoTest() { dao::SetTrimmedKeyColumns({}); }

dao::Database DaoTest::MakeFile(const QString& name, bool withRows)
{
    dao::Database db = dao::Database::Create(Path(name));
    db.ExecuteScript(kSchema);
    if (withRows) {
        // The inserts name no columns, so their values must follow the column order of the schema.
        db.ExecuteScript(R"(
INSERT INTO LNCUST VALUES ('A100', 'SMITH, JOHN', 'Jones', 1000.5, 0, '2003-01-02', 0, NULL);
INSERT INTO LNCUST VALUES ('B200', 'O''BRIEN, PAT', 'jones', 250, 1, '2004-06-30', 1, 'owes');
INSERT INTO LNCUST VALUES ('C300', 'ADAMS, ANN', 'Smith', 0, 2, '2001-12-31', 0, NULL);
INSERT INTO LNTRAN VALUES ('2003-02-01', 100, 'PAYMENT', 'A100', '2003-02-01 10:00:00');
INSERT INTO LNTRAN VALUES ('2003-03-01', 110, 'PAYMENT', 'A100         ', '2003-03-01 10:00:00');
INSERT INTO LNTRAN VALUES ('2003-04-01', 120, 'PAYMENT', 'a100', '2003-04-01 09:00:00');
INSERT INTO LNTRAN VALUES ('2004-07-01', 50, 'ADVANCE', 'B200           ', '2004-07-01 08:00:00');
INSERT INTO Notes VALUES ('A100', '2003-05-01', 'first');
INSERT INTO Notes VALUES ('A100', '2004-05-01', 'second');
INSERT INTO Notes VALUES ('C300', '2004-01-01', 'other');
)");
    }
    return db;
}

long ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const dao::Error& e) {
        return e.Number();
    }
    return 0;
}

// The end is tested before the first read, so a query without rows gives an empty list.
QStringList Column(dao::Database db, const QString& source, const QString& field)
{
    QStringList out;
    dao::Recordset rs = db.OpenRecordset(source);
    while (!rs.EOF_()) {
        out << rs.Fields(field).Value().toString();
        rs.MoveNext();
    }
    return out;
}

} // namespace dao_test

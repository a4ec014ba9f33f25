-- Schema of a Corvane data file. The template "Blank5.cvn" is built from this
-- file; nothing creates tables at run time.
--
-- Declared types, read by the database layer to convert values:
--   TEXT(n)   text of at most n characters
--   TEXT      long text (Memo); declared without a size, and not as MEMO,
--             whose numeric affinity would store "0123" as the number 123
--   DOUBLE    8-byte float
--   INTEGER   16-bit signed integer
--   YESNO     0 or 1
--   DATETIME  "YYYY-MM-DD", or "YYYY-MM-DD HH:MM:SS" where a time is kept
-- Required columns are NOT NULL. A text column that refuses the zero-length
-- text carries CONSTRAINT nz_<Column> CHECK (<Column> <> '').
--
-- Columns are read and written by position: their order is part of the format.
--
-- The layout's version is kept in the file's header (user_version; the program's
-- kLayoutVersion). A later layout raises both; a book whose version is above the
-- program's is refused as coming from a later version.
--
-- Account numbers, names and officers sort and compare without regard to case
-- (the columns collate NOCASE, and so do the indexes and stored queries over them).
-- Account numbers compare trimmed and without regard to case (older rows hold
-- them padded with blanks to 15 characters), so the indexes that lead with
-- AcctNum are built on trim(AcctNum) COLLATE NOCASE; a lookup written as
--   trim(AcctNum) = trim(?) COLLATE NOCASE
-- is answered from them, and the unique ones refuse "ABC" beside "abc  ".
-- SQLite keeps index names in one name space with the
-- tables, so every index is named <Table>_<Name>.
--
-- Relationships, kept by the programs and not enforced here:
--   LNTRAN.AcctNum   -> LNCUST.AcctNum
--   BILLING.AcctNum  -> LNCUST.AcctNum (one to one)
--   CONTACT.AcctNum  -> LNCUST.AcctNum (one to one)
--   BILLSOUT.AcctNum -> BILLING.AcctNum

-- One row per account.
CREATE TABLE LNCUST (
  AcctNum    TEXT(15) COLLATE NOCASE NOT NULL CONSTRAINT nz_AcctNum CHECK (AcctNum <> ''),
  AcctName   TEXT(30) COLLATE NOCASE NOT NULL CONSTRAINT nz_AcctName CHECK (AcctName <> ''),
  Maker1     TEXT(24) DEFAULT '',
  Maker2     TEXT(24) DEFAULT '',
  Comment    TEXT,
  Officer    TEXT(15) COLLATE NOCASE,
  OrigAmt    DOUBLE NOT NULL DEFAULT 0,
  CurrBal    DOUBLE NOT NULL DEFAULT 0,
  OrigRate   DOUBLE NOT NULL DEFAULT 0,
  CurrRate   DOUBLE NOT NULL DEFAULT 0,
  IntBasis   DOUBLE NOT NULL DEFAULT 0,
  NoteDate   DATETIME NOT NULL DEFAULT (date('now', 'localtime')),
  LastPayDt  DATETIME,
  LastTranDt DATETIME,
  LastUpdt   DATETIME NOT NULL DEFAULT (date('now', 'localtime')),
  UnpdInt    DOUBLE NOT NULL DEFAULT 0,
  IntPdLf    DOUBLE,
  IntPdYTD   DOUBLE,
  OtherDue   DOUBLE,
  OtherPdLf  DOUBLE,
  RateIndx   DOUBLE DEFAULT 0,
  LFDue      DOUBLE DEFAULT 0,
  LFPdYTD    DOUBLE DEFAULT 0,
  LFPdLf     DOUBLE DEFAULT 0,
  Floating   YESNO,
  BrOffice   TEXT(15) DEFAULT '',
  Secured    YESNO NOT NULL DEFAULT 0,
  ActiveAC   YESNO NOT NULL DEFAULT 1,
  EscrowAC   YESNO DEFAULT 0,
  EscroBal   DOUBLE DEFAULT 0,
  Notes      YESNO DEFAULT 0
);
CREATE UNIQUE INDEX LNCUST_LNCUST ON LNCUST (trim(AcctNum) COLLATE NOCASE);
CREATE UNIQUE INDEX LNCUST_LNCUSTNM ON LNCUST (AcctName, AcctNum);
CREATE INDEX LNCUST_LNCUSTFLT ON LNCUST (Floating, AcctName, AcctNum);
CREATE INDEX LNCUST_LNCUSTOFF ON LNCUST (Officer, AcctName, AcctNum);
-- The account list in number order reads this index instead of sorting the book.
CREATE INDEX LNCUST_ByNumber ON LNCUST (AcctNum);

-- At most one row per account.
CREATE TABLE CONTACT (
  AcctNum   TEXT(15) COLLATE NOCASE NOT NULL DEFAULT '0' CONSTRAINT nz_AcctNum CHECK (AcctNum <> ''),
  Addr1     TEXT(30) DEFAULT '',
  Addr2     TEXT(30) DEFAULT '',
  CityStZip TEXT(30) DEFAULT '',
  TaxID     TEXT(15) DEFAULT '',
  EMail     TEXT(50) DEFAULT '',
  Phone1    TEXT(25) DEFAULT '',
  Phone2    TEXT(25) DEFAULT ''
);
-- One unique index stands for both the number index and the primary key.
CREATE UNIQUE INDEX CONTACT_PrimaryKey ON CONTACT (trim(AcctNum) COLLATE NOCASE);
CREATE INDEX CONTACT_TaxID ON CONTACT (TaxID);
CREATE INDEX CONTACT_ByNumber ON CONTACT (AcctNum);

-- Dated notes, any number per account.
CREATE TABLE Notes (
  AcctNum TEXT(15) COLLATE NOCASE NOT NULL CONSTRAINT nz_AcctNum CHECK (AcctNum <> ''),
  "Date"  DATETIME,
  Memo    TEXT DEFAULT ''
);
CREATE INDEX Notes_Date ON Notes ("Date");
CREATE INDEX Notes_NoteDate ON Notes (trim(AcctNum) COLLATE NOCASE ASC, "Date" DESC);
CREATE INDEX Notes_Notes ON Notes (trim(AcctNum) COLLATE NOCASE);

-- One row per transaction; each row carries its predecessor's values.
CREATE TABLE LNTRAN (
  TranDate  DATETIME NOT NULL,
  IntPymt   DOUBLE DEFAULT 0,
  PrinPymt  DOUBLE DEFAULT 0,
  LtFeePymt DOUBLE DEFAULT 0,
  OtherPymt DOUBLE DEFAULT 0,
  TranDescr TEXT(30) DEFAULT '',
  TranRate  DOUBLE NOT NULL DEFAULT 0,
  DaysAccr  INTEGER DEFAULT 0,
  IntAccr   DOUBLE,
  AcctNum   TEXT(15) COLLATE NOCASE NOT NULL CONSTRAINT nz_AcctNum CHECK (AcctNum <> ''),
  LastUpdt  DATETIME,
  UnpdInt   DOUBLE DEFAULT 0,
  OldRate   DOUBLE DEFAULT 0,
  OldPrin   DOUBLE DEFAULT 0,
  PostDate  DATETIME,
  Floating  YESNO DEFAULT 0,
  FloatIndx DOUBLE DEFAULT 0,
  NoFloat   YESNO DEFAULT 0,
  EscroPmt  DOUBLE DEFAULT 0,
  OldEscro  DOUBLE DEFAULT 0
);
CREATE INDEX LNTRAN_LNTRANDT ON LNTRAN (TranDate, AcctNum);
-- By account, each account's links in posting order: the chain is read
-- without a sort, and an account's latest posting moment is one step.
CREATE INDEX LNTRAN_LNTRANLNNUMB ON LNTRAN (trim(AcctNum) COLLATE NOCASE, PostDate);
CREATE INDEX LNTRAN_LNTRANPOSTED ON LNTRAN (PostDate);

-- Billing instructions, at most one row per account.
CREATE TABLE BILLING (
  AcctNum   TEXT(15) COLLATE NOCASE NOT NULL DEFAULT '0' CONSTRAINT nz_AcctNum CHECK (AcctNum <> ''),
  AcctName  TEXT(30) COLLATE NOCASE NOT NULL CONSTRAINT nz_AcctName CHECK (AcctName <> ''),
  BillName  TEXT(30) NOT NULL CONSTRAINT nz_BillName CHECK (BillName <> ''),
  Addr1     TEXT(30),
  Addr2     TEXT(30),
  CityStZip TEXT(30),
  BillFreq  INTEGER NOT NULL DEFAULT 2,
  DueDate   INTEGER NOT NULL DEFAULT 0,
  MatyDate  DATETIME,
  IntOnly   YESNO NOT NULL DEFAULT 0,
  BillAmt   DOUBLE DEFAULT 0,
  InclInt   YESNO NOT NULL DEFAULT 0,
  NextDue   DATETIME NOT NULL,
  LastDue   DATETIME,
  SchdBal   DOUBLE DEFAULT 0,
  IntDue    DOUBLE DEFAULT 0,
  PrinDue   DOUBLE DEFAULT 0,
  OtherDue  DOUBLE DEFAULT 0,
  LtFeeDue  DOUBLE DEFAULT 0,
  ChgLtFees YESNO,
  PerPymt   DOUBLE DEFAULT 0,
  InsEscro  DOUBLE DEFAULT 0,
  TaxEscro  DOUBLE DEFAULT 0,
  OthEscro  DOUBLE DEFAULT 0,
  TotEscro  DOUBLE DEFAULT 0,
  EscroDue  DOUBLE DEFAULT 0
);
CREATE UNIQUE INDEX BILLING_BILLING ON BILLING (trim(AcctNum) COLLATE NOCASE);
CREATE INDEX BILLING_BILLAGE ON BILLING (LastDue DESC, AcctNum ASC);
CREATE INDEX BILLING_BILLNAM ON BILLING (AcctName, AcctNum);
CREATE INDEX BILLING_ByNumber ON BILLING (AcctNum);

-- Outstanding bills.
CREATE TABLE BILLSOUT (
  AcctNum   TEXT(15) COLLATE NOCASE NOT NULL DEFAULT '0' CONSTRAINT nz_AcctNum CHECK (AcctNum <> ''),
  BillDate  DATETIME NOT NULL,
  BillInt   DOUBLE DEFAULT 0,
  BillPrin  DOUBLE DEFAULT 0,
  BillOther DOUBLE DEFAULT 0,
  LtFeeDate DATETIME,
  LtFeeAmt  DOUBLE DEFAULT 0,
  BillEscr  DOUBLE DEFAULT 0
);
CREATE INDEX BILLSOUT_BILLDATE ON BILLSOUT (trim(AcctNum) COLLATE NOCASE, BillDate);
CREATE INDEX BILLSOUT_BILLSOUT ON BILLSOUT (trim(AcctNum) COLLATE NOCASE);

-- Every printed bill while bill history is kept.
CREATE TABLE BILLHIST (
  AcctNum   TEXT(15) COLLATE NOCASE NOT NULL DEFAULT '0' CONSTRAINT nz_AcctNum CHECK (AcctNum <> ''),
  AcctName  TEXT(30) COLLATE NOCASE NOT NULL CONSTRAINT nz_AcctName CHECK (AcctName <> ''),
  BillDate  DATETIME NOT NULL,
  BillInt   DOUBLE DEFAULT 0,
  BillPrin  DOUBLE DEFAULT 0,
  BillOther DOUBLE DEFAULT 0,
  PrevInt   DOUBLE DEFAULT 0,
  PrevPrin  DOUBLE DEFAULT 0,
  PrevOther DOUBLE DEFAULT 0,
  LtFeeDate DATETIME,
  LtFeeAmt  DOUBLE DEFAULT 0,
  PrevLtFee DOUBLE DEFAULT 0,
  BillEscr  DOUBLE DEFAULT 0,
  PrevEscr  DOUBLE DEFAULT 0
);
CREATE INDEX BILLHIST_AcctNum ON BILLHIST (trim(AcctNum) COLLATE NOCASE);
CREATE INDEX BILLHIST_BILLHIST ON BILLHIST (BillDate);

-- The bills of the last bill run; the same columns as BILLHIST.
CREATE TABLE BILLPRTD (
  AcctNum   TEXT(15) COLLATE NOCASE NOT NULL DEFAULT '0' CONSTRAINT nz_AcctNum CHECK (AcctNum <> ''),
  AcctName  TEXT(30) COLLATE NOCASE NOT NULL CONSTRAINT nz_AcctName CHECK (AcctName <> ''),
  BillDate  DATETIME NOT NULL,
  BillInt   DOUBLE DEFAULT 0,
  BillPrin  DOUBLE DEFAULT 0,
  BillOther DOUBLE DEFAULT 0,
  PrevInt   DOUBLE DEFAULT 0,
  PrevPrin  DOUBLE DEFAULT 0,
  PrevOther DOUBLE DEFAULT 0,
  LtFeeDate DATETIME,
  LtFeeAmt  DOUBLE DEFAULT 0,
  PrevLtFee DOUBLE DEFAULT 0,
  BillEscr  DOUBLE DEFAULT 0,
  PrevEscr  DOUBLE DEFAULT 0
);
CREATE INDEX BILLPRTD_AcctNum ON BILLPRTD (trim(AcctNum) COLLATE NOCASE);

-- Base-rate index: the rate in force is the last row in EffDate order.
CREATE TABLE FRIndex (
  EffDate  DATETIME,
  IndxRate DOUBLE NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX FRIndex_EffDate ON FRIndex (EffDate);

-- Exactly one row of dates; the writers only edit it.
CREATE TABLE STATS (
  CustTabl DATETIME,
  TranTabl DATETIME,
  BillTabl DATETIME,
  BoutTabl DATETIME,
  BillPrtd DATETIME,
  BillThru DATETIME,
  CurrYear DATETIME
);
INSERT INTO STATS (CustTabl, TranTabl, BillTabl, BoutTabl, BillPrtd, BillThru, CurrYear)
  VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL);

-- Stored queries of the account list.
CREATE VIEW NameSort AS SELECT * FROM LNCUST ORDER BY LNCUST.AcctName, LNCUST.AcctNum;
CREATE VIEW AcctNumSort AS SELECT * FROM LNCUST ORDER BY LNCUST.AcctNum;

-- The layout's version (see the head of this file).
PRAGMA user_version = 0;

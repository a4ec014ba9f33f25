#pragma once
// Typed records of the rows the money rules read and change: an account
// (LNCUST), a link of its transaction chain (LNTRAN), its billing row
// (BILLING) and an outstanding bill (BILLSOUT). Amounts are whole cents,
// rates percent, dates QDate (invalid where the row holds none).
//
// FromRow reads a record-buffer row (values in the table's column order);
// IntoRow writes the record back into such a row and leaves every column
// whose value it would not change as it was (so a text date a user typed, or
// a column the record does not name, stays untouched).

#include "corvane/records/RecordBuffers.h"
#include "platform/runtime/Cents.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantList>

namespace CrvnBas {

using rt::Cents;

struct Account
{
    QString acctNum;
    QString acctName;
    Cents origAmt;
    Cents currBal;
    double origRate = 0;
    double currRate = 0;
    int intBasis = 0;
    QDate noteDate;
    QDate lastPayDt;
    QDate lastTranDt;
    QDate lastUpdt;
    Cents unpdInt;
    Cents intPdLf;
    Cents intPdYTD;
    Cents otherDue;
    Cents otherPdLf;
    double rateIndx = 0;
    Cents lfDue;
    Cents lfPdYTD;
    Cents lfPdLf;
    bool floating = false;
    bool activeAC = true;
    bool escrowAC = false;
    Cents escroBal;
    // The account has notes (the flag the notes buttons show); no money.
    bool notes = false;

    static Account FromRow(const QVariantList& row);
    void IntoRow(QVariantList& row) const;
    friend bool operator==(const Account&, const Account&) = default;
};

// The LNCUST columns an Account holds beside its number, name and notes flag:
// its money (balances, interest, the dates of accrual, paid totals, dues,
// rates) and the terms it accrues on. Only the engine's write service writes them; the
// account writer of the windows writes the other columns.
bool IsAccountMoneyColumn(int column);

struct Link
{
    long long id = 0; // the row's id in LNTRAN, 0 before it is written
    QDate tranDate;
    Cents intPymt;
    Cents prinPymt;
    Cents ltFeePymt;
    Cents otherPymt;
    QString tranDescr;
    double tranRate = 0;
    int daysAccr = 0;
    Cents intAccr;
    QString acctNum;
    // The state of the account just before the link.
    QDate lastUpdt;
    Cents unpdInt;
    double oldRate = 0;
    Cents oldPrin;
    QDateTime postDate;
    bool floating = false;
    double floatIndx = 0;
    bool noFloat = false;
    Cents escroPmt;
    Cents oldEscro;

    static Link FromRow(const QVariantList& row);
    void IntoRow(QVariantList& row) const;
    QVariantList Row() const; // a new row of the record alone
    friend bool operator==(const Link&, const Link&) = default;
};

struct BillingRow
{
    QString acctNum;
    QString acctName;
    // The mailing lines of the bills.
    QString billName;
    QString addr1;
    QString addr2;
    QString cityStZip;
    int billFreq = 0;
    int dueDate = 0;   // the due-day code (a day of the month, a weekday or a semi-monthly pair)
    QDate matyDate;
    bool intOnly = false;
    Cents billAmt;
    bool inclInt = false;
    QDate nextDue;
    QDate lastDue;
    Cents schdBal;
    Cents intDue;
    Cents prinDue;
    Cents otherDue;
    Cents ltFeeDue;
    bool chgLtFees = false;
    Cents perPymt;
    Cents insEscro;
    Cents taxEscro;
    Cents othEscro;
    Cents totEscro;
    Cents escroDue;

    static BillingRow FromRow(const QVariantList& row);
    void IntoRow(QVariantList& row) const;
    friend bool operator==(const BillingRow&, const BillingRow&) = default;
};

struct Bill
{
    long long id = 0; // the row's id in BILLSOUT, 0 before it is written
    QString acctNum;
    QDate billDate;
    Cents billInt;
    Cents billPrin;
    Cents billOther;
    QDate ltFeeDate;
    Cents ltFeeAmt;
    Cents billEscr;

    static Bill FromRow(const QVariantList& row);
    void IntoRow(QVariantList& row) const;
    friend bool operator==(const Bill&, const Bill&) = default;
};

// An amount of a row as whole cents (null counts 0), by the program's rounding.
Cents CentsValue(const QVariant& v);
// A posting moment as a link holds it, from any form the file stores it in;
// none for a value that is no moment.
QDateTime PostingMoment(const QVariant& v);

} // namespace CrvnBas

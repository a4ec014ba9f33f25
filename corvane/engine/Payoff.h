#pragma once
// The payoff quote of an account: what it takes to pay the loan off on a
// chosen date, and its interest per day. Computed from the account record,
// never stored. The quote has an interest formula of its own (not a
// transaction's accrual, which splits off a payment's last day): exact days
// times the per diem on the 365/365 and 365/360 bases, whole months and odd
// days on 360/360, counted by the accrual's 30/360 count (Count30360).

#include <QDate>
#include <QString>
#include <optional>

namespace engine {

struct PayoffInputs {
    double currBal = 0;  // LNCUST CurrBal
    double currRate = 0; // CurrRate, in percent
    double unpdInt = 0;  // UnpdInt: interest accrued through lastUpdt, unpaid
    double otherDue = 0; // OtherDue
    double lfDue = 0;    // LFDue
    double escroBal = 0; // EscroBal (may be negative: an overdrawn escrow)
    std::optional<QDate> lastUpdt; // LastUpdt, the date interest was last accrued to
    bool active = true;            // ActiveAC
    bool minusEscrow = false;      // the preference PayoffMinusEscrow
    int daysInYear = 365;          // 365 for 365/365, 360 for 365/360 and 360/360
    bool basis360 = false;         // the 360/360 option is selected
    QDate payoffDate;              // the date quoted for
};

struct PayoffQuote {
    double perDiem = 0;  // interest per day, rounded half up to cents (as shown)
    double interest = 0; // interest from lastUpdt to the payoff date, rounded to cents; 0 for an inactive account
    double base = 0;     // balance, accrued interest, other amounts and late fees (less escrow by preference)
    double total = 0;    // base + interest
    // An inactive account is quoted as of its last accrual date: the date the
    // payoff box is to show, when the account has one.
    std::optional<QDate> shownDate;
};

// The quote. Interest runs only when lastUpdt is a date and the rate is above
// 0; a payoff date before lastUpdt gives a negative interest (on every basis):
// minus the forward quote's interest between the same dates, as rounded.
// A credit balance (negative per diem) earns no interest on any basis.
PayoffQuote ComputePayoff(const PayoffInputs& in);

// The 30/360 interest from `from` to `to` on `balance` at `rate` percent:
// whole months at a twelfth of a year's interest, then the odd days over 360,
// counted as the accrual counts them (Count30360). Not rounded.
double Interest30360(double balance, double rate, const QDate& from, const QDate& to);

// The texts the payoff panel shows: the total in the currency format, and the
// per-diem label.
QString PayoffCaption(double total);
QString PerDiemCaption(double perDiem);

} // namespace engine

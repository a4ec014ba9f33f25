#pragma once
// The one interest routine of the program: the interest a loan accrues between
// its previous accrual date and a transaction's effective date, on the
// account's interest basis. Pure: the callers that show a failure to the user
// go through AccrueInterest (corvane/transactions/AccrueInterest.h).

#include <QDate>
#include <QString>
#include <cstdint>

namespace engine {

// LNCUST IntBasis codes.
enum IntBasisCode : int {
    Basis365_365 = 0, // actual days over a 365-day year
    Basis365_360 = 1, // actual days over a 360-day year
    Basis360_360 = 2, // whole months of 30 days plus odd days, over 360
};

// The 30/360 day count from `from` to `to`, the one count of the 360/360
// basis (accrual and payoff quote): whole months, then the odd days, where the
// 31st of a month does not count and reaching the end of February counts as
// reaching the 30th (a day cut back at a short month's end carries on: 1/31,
// 2/28, 3/28). With `lastDayApart` (a payment or rate change on `to`) months
// are walked only up to the day before `to`, and the odd days still include
// the last day. `anniversary`: `to` lies whole months after `from` (no odd
// days); never with `lastDayApart`. A `to` before `from` counts minus the
// forward count from `to` to `from` (months and odd days).
struct Count360 {
    int64_t months = 0;
    int64_t oddDays = 0;
    bool anniversary = false;
};
Count360 Count30360(const QDate& from, const QDate& to, bool lastDayApart);

// The year divisor of a basis: 365 for 365/365, 360 for the other two.
int DaysInYearFor(int intBasis);
// The yearly rate a percent `rate` comes to on a basis: 365/360 charges 365
// days at the 360-day rate; 0 for a rate of 0 or less.
double EffectiveRate(double rate, int intBasis);

// The description of an error number an accrual gives back.
QString AccrualErrorText(int16_t number);

// What one accrual gives: the interest (rounded to cents), the day count
// (for 360/360 the odd days, or the number of months when the period ends on
// a monthly anniversary) and the error number, 0 when it succeeded.
struct Accrual {
    double interest = 0.0;
    int32_t days = 0;
    int16_t error = 0;
    bool zeroRates = false; // both rates 0: nothing computed, day count not meaningful
};

// The computation without messages. `principal` is the balance before the
// transaction, `principalPaid` what the transaction pays off; rates are in
// percent. The last day of the period accrues at `newRate` on the principal
// left after the payment; every earlier day at `oldRate` on `principal`.
// `daysInYear` is the divisor of the exact-day bases (365/360 ignores the
// basis and uses it as given, so a caller passes what the account says).
// Amounts in whole cents and rates of up to four decimals give the formula's
// exact result, rounded half up once (ExactInterest); other values are worked
// in doubles.
// A `tranDate` before `prevDate` without a payment or rate change gives minus
// the forward accrual from `tranDate` to `prevDate` (interest and day count);
// with one, the last day still stands apart over the backward count.
Accrual ComputeAccrual(const QDate& prevDate, const QDate& tranDate, double principal, double principalPaid,
                       double oldRate, double newRate, int intBasis, int daysInYear);

} // namespace engine

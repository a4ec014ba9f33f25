#pragma once
// The due-date rules of a billing setup: payment frequencies and their
// periods, the due-day lists of each kind, the Next Payment Due estimate and
// its re-alignment to a due day. Pure date rules over explicit inputs; the
// Billing Info tab's ComputeDueDt, PopDueDates and AdjustDueDt read the tab and
// show the messages.

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace engine {

// The frequency list: index (stored as BILLING BillFreq) -> item text and code
// (payments a year).
struct FreqItem
{
    const char* text;
    int code;
};
inline constexpr FreqItem kFrequencies[] = {{"Annual", 1},      {"Bi-Weekly", 26}, {"Monthly", 12},
                                            {"Quarterly", 4},   {"Semi-Annual", 2}, {"Semi-Mthly", 24},
                                            {"Weekly", 52}};
inline constexpr int kFreqMonthly = 2;
// The frequency code of list index `index`; monthly for an index out of range.
int FreqCode(int index);

enum class DueKind { Monthly, Weekly, SemiMonthly };
DueKind KindOf(int freqCode);

// One item of the due-day list: its text and its code (BILLING DueDate).
struct DueItem
{
    QString text;
    int code;
};
std::vector<DueItem> DueDayItems(DueKind kind);
// The ordinal text of a day of the month: "1st", "2nd", "11th", "23rd".
QString DayOrdinal(int day);
// The semi-monthly pair a code names: (1, 15), (5, 20), (10, 25), (15, 30).
std::pair<int, int> SemiMonthlyPair(int code);

// The due-day list index to select after filling the list of `kind`: with
// `keepStored` the stored code's entry, else the default (a monthly list the
// day of `opened` when valid, the first entry otherwise).
int DueDayIndex(DueKind kind, bool keepStored, int storedCode, const QDate& opened);

// One period later (or `n` periods): 15 days, 2 weeks, 1 week, or 12 / code
// months (the month's last day when the day does not exist).
QDate AddPeriod(int freqCode, const QDate& d, int n = 1);

// The next scheduled due date one period after `due`, the one rule of the
// billing tab's "advance", the wizard and the bill run: monthly kinds land on
// the due day (a month without it gives its last day); weekly kinds add one
// or two weeks; semi-monthly moves to the next day of its pair, February's
// end standing in for the 30th.
QDate NextDueDate(int freqCode, int dueCode, const QDate& due);
// The same for frequency list index `freqIndex`, as a billing row stores it
// (BILLING BillFreq and DueDate).
QDate NextDueAfter(int freqIndex, int dueCode, const QDate& due);

// The due day `dueDay` in the month of `d`; a day the month lacks gives its
// last day. Invalid when `d` is.
QDate OnDueDay(const QDate& d, int dueDay);

// What the estimate works from.
struct DueDateInput
{
    int freqCode = 12;
    int dueCode = 1;             // code of the selected due-day item
    bool dayMode = false;        // re-align the current Next Payment Due to the due day
    QDate nextDue;               // the current Next Payment Due (read in day mode)
    QDate opened;                // the account's opening date; invalid for none
    QDate maturity;              // the maturity date; invalid for none
    QDate today;
    bool populating = false;     // the window is being filled
};

// The state of one estimate: the base, the candidate and the due code in use
// (a January base with a due day past the 28th takes February's last day).
struct DueDateState
{
    QDate base;
    QDate candidate;
    int dueCode = 1;
    bool cutToMaturity = false;
};

// The estimate: the candidate from the opening date (or today), or the
// current Next Payment Due in day mode, aligned to the due day, moved out of
// the past (not in day mode) and cut back to the maturity date. A monthly
// estimate is always on the due day; a weekly one (not in day mode) is the
// first due weekday after today, or after a future opening date. Nothing when
// no date results.
std::optional<DueDateState> EstimateDueDate(const DueDateInput& in);

// One period on from the state's candidate (the user wants the next scheduled
// date): NextDueDate, cut to the maturity date.
std::optional<DueDateState> AdvanceDueDate(const DueDateState& from, const DueDateInput& in);

// The index of the due-day item that matches day `day` (AdjustDueDt): for
// weekly kinds the weekday of `nextDue` (a Sunday gives Monday).
int MatchingDueIndex(DueKind kind, int day, const QDate& nextDue);

// The due code a Next Payment Due represents, for the due-day list's check:
// weekly its weekday, semi-monthly its pair code (the 15th counts as 1 unless
// `fifteenthPair`), monthly its day.
int DueCodeOfDate(DueKind kind, const QDate& d, bool fifteenthPair);

} // namespace engine

#pragma once
// The account-side rules of a conversion that need no window: taking the
// version 3 marker out of a comment, and proposing the new file's posting
// year from the old file's dates.

#include <QDate>
#include <QString>

namespace convert {

// ---- The version 3 marker -------------------------------------------------------
// An earlier conversion left "* File converted from v3 format on mm/dd/yy*"
// inside the account's comment.
inline constexpr const char* kV3MarkerOpening = "* File converted from v3 format on ";

struct MarkerTaken {
    QString comment;   // the comment without the marker (unchanged when none was found)
    bool found = false;
    QString marker;    // the marker text, trimmed
    QDate date;        // the marker's date, or 06/30/2001 when its 8 characters are no date
};
MarkerTaken TakeOutV3Marker(const QString& comment);

// ---- The posting year -------------------------------------------------------------
// The accrual date the old file gives when no account holds one.
inline QDate NoAccrualDate() { return QDate(1980, 1, 1); }

enum class YearMessage { None, A, B1, B2 };

struct YearProposal {
    YearMessage kind = YearMessage::None;
    int year = 0;      // the year proposed (the year of S without a message)
    QString message;   // empty for None
};

// L: the latest accrual date among the accounts (NoAccrualDate() when none),
// S: the date of the customer table's last update, T: the total of the
// accounts' interest paid this year.
YearProposal ProposePostingYear(const QDate& latest, const QDate& customerTable, double ytdTotal);

// The input box's prompt around a proposal's message.
QString PostingYearPrompt(const QString& message);

// Checks a typed year: the year, or 0 with `refusal` set to the text of the
// "Try again..." box. An empty answer takes `proposed`.
int CheckPostingYear(const QString& answer, int proposed, int currentYear, QString* refusal);

} // namespace convert

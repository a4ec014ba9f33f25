/*
 * Turns values taken from an old file into a year and the texts shown to the user. One function
 * cuts the marker out of a comment; the others choose a posting year from two dates and a total,
 * wrap the resulting message in a prompt, and check what was typed. No state is held: a proposal's
 * message is what the prompt wraps, and its year can serve as the fallback for an empty answer.
 */
#include "utilities/convert/PostingYear.h"

#include "platform/runtime/Runtime.h"

namespace convert {

MarkerTaken TakeOutV3Marker(const QString& comment)
{
    MarkerTaken out;
    out.comment = comment;
    const QString opening = QString::fromLatin1(kV3MarkerOpening);
    const int start = comment.indexOf(opening);
    if (start < 0)
        return out;
    // The opening itself begins with '*', so the search starts one character later. Without a
    // closing star the comment is returned whole and `found` stays false.
    const int close = comment.indexOf(QLatin1Char('*'), start + 1);
    if (close < 0)
        return out;
    out.found = true;
    out.marker = comment.mid(start, close - start + 1).trimmed();
    const auto date = rt::ParseDate(comment.mid(start + opening.length(), 8));
    out.date = date ? *date : QDate(2001, 6, 30);
    // A comment that is nothing but the marker becomes empty. Otherwise the left part keeps its
    // trailing space as the separator: "Loan A * File converted ... 03/15/99* paid" gives "Loan A
    // paid".
    if (comment.trimmed() == out.marker)
        out.comment = QString();
    else
        out.comment = (comment.left(start) + comment.mid(close + 1).trimmed()).trimmed();
    return out;
}

YearProposal ProposePostingYear(const QDate& latest, const QDate& customerTable, double ytdTotal)
{
    const QString l = rt::Format(latest, u"mm/dd/yyyy");
    const QString s = rt::Format(customerTable, u"mm/dd/yyyy");
    const QString first = QStringLiteral("The most recent 'Last Interest Accrual Date' recorded in the file being converted is ") + l;
    const QString verify = QStringLiteral("Please verify (or correct) the year shown below to be used as the "
                                          "'CURRENT POSTING YEAR' for the version 5 file.");
    const QString note = QStringLiteral(" (Note: If you've ALREADY closed out the year %1 - using the v4 "
                                        "'End of Period | End of year' menu option - the v5 current posting year "
                                        "should be %2.)")
                             .arg(latest.year())
                             .arg(latest.year() + 1);
    // NoAccrualDate() is a placeholder, so its year must not be taken for a real accrual year.
    const bool accrued = latest != NoAccrualDate();

    YearProposal p;
    // With an accrual on 12/31/2003 and a table date of 01/10/2004, 2003 is proposed. A total
    // above 0 gives A; otherwise B1 adds the note that offers 2004.
    if (accrued && latest.year() != customerTable.year()) {
        p.year = latest.year();
        if (ytdTotal > 0) {
            p.kind = YearMessage::A;
            p.message = first + QStringLiteral(", but the date recorded for the last Customer table update is ") + s
                        + QStringLiteral(".\n\n") + verify;
        } else {
            p.kind = YearMessage::B1;
            p.message = first + QStringLiteral(", but the date recorded for the last Customer table is ") + s
                        + QStringLiteral(".\n\n") + verify + note;
        }
    } else if (ytdTotal <= 0 && accrued && latest.month() == 12 && latest.day() == 31) {
        // The two years agree here, or the first branch would have been taken. An accrual on
        // 12/31/2003 with no interest for the year proposes 2004.
        p.kind = YearMessage::B2;
        p.year = latest.year() + 1;
        p.message = first
                    + QStringLiteral(" and all accounts have Interest Paid - Year to Date amounts of $0.00, which "
                                     "suggests that year may have been 'closed out.'\n\n")
                    + verify + note;
    } else {
        // No accrual, or agreeing years without the year-end signs: the kind stays None and the
        // message empty.
        p.year = customerTable.year();
    }
    return p;
}

QString PostingYearPrompt(const QString& message)
{
    return QStringLiteral("The version 5 edition stores the 'Current Posting Year' to properly track the Interest "
                          "Paid - Year to Date and Late Fees Paid - Year to Date amounts. Any Transactions with an "
                          "Effective Date other than the current posting year will not update the respective year to "
                          "date fields in the master Account records.\n\n")
           + message
           + QStringLiteral("\n\nClick OK when ready to continue (Cancel will accept the original date that was shown)");
}

// `refusal` must point to a string; it is written only when 0 is returned. Typed years start at
// 1981, so 0 cannot be mistaken for one.
int CheckPostingYear(const QString& answer, int proposed, int currentYear, QString* refusal)
{
    if (answer.isEmpty())
        return proposed;
    if (answer.length() != 4) {
        *refusal = QStringLiteral("Please enter a FOUR digit year for the 'current posting year'");
        return 0;
    }
    const double year = rt::Val(answer);
    // With a current year of 2004, 2005 is accepted and 2006 refused.
    if (year < 1981 || year > currentYear + 1) {
        *refusal = QStringLiteral("Please enter a valid FOUR digit year between 1981 and %1 for the 'current posting year'")
                       .arg(currentYear + 1);
        return 0;
    }
    return int(year);
}

} // namespace convert

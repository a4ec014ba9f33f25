/*
 * Supplies the parts of the year-end closeout that need no window: the year to propose, the
 * message texts, and the clearing of the year-to-date fields. YrEndEOP feeds LatestAccrualDate
 * into YearToClose to fill its year box, and takes its warnings from here. YearEndRun calls
 * ZeroYearToDate after the accruals and reports, and passes the write of the next posting year as
 * the callback, so both land in one transaction. The functions keep no state between calls. The
 * text builders only return strings; showing them and acting on the answer is left to the callers.
 */
#include "corvane/transactions/YearEnd.h"

#include "corvane/records/RecordBuffers.h"
#include "corvane/engine/Chain.h"
#include "corvane/engine/WriteService.h"

#include "platform/dao/Database.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace CrvnBas {

namespace {

namespace C = col::LNCUST;

// Floor for a year taken from the accrual dates. YrEndEOP::Chk4LastUpdt starts from January 1 of
// the same year, so the two have to change together.
constexpr int kFirstYear = 1980;

QString ErrorLine(const dao::Error& e)
{
    return u"Error #"_s + QString::number(e.Number()) + u" - "_s + e.Description();
}

} // namespace

// The caller has to test the result with isValid(): an empty table, or one without a readable
// date, gives an invalid QDate rather than an error. As text, "12/31/2022" would beat "1/5/2023";
// compared as dates, the 2023 one wins.
QDate LatestAccrualDate(dao::Database& db)
{
    // Walked row by row: a text that is no date must not win a comparison.
    QDate latest;
    dao::Recordset rs = db.OpenRecordset(u"SELECT LastUpdt FROM LNCUST"_s);
    for (; !rs.EOF_(); rs.MoveNext()) {
        const QDate d = rt::DateValue(rs.Value(0));
        // The first valid date is taken without a comparison, because there is nothing valid to
        // compare it with yet.
        if (d.isValid() && (!latest.isValid() || d > latest))
            latest = d;
    }
    return latest;
}

int YearToClose(int currPostYr, const QDate& latestAccrual)
{
    // Any nonzero posting year is returned as it stands, without the 1980 floor. With 0 on file, a
    // latest accrual in 2023 gives 2023, one in 1975 gives 1980, and no accrual at all gives 1980.
    if (currPostYr != 0)
        return currPostYr;
    return latestAccrual.isValid() ? std::max(latestAccrual.year(), kFirstYear) : kFirstYear;
}

QString NotThePostingYear(int postYear)
{
    return u"The 'current posting year' for the currently loaded file is "_s + QString::number(postYear) +
           u" ... you cannot close out a different year unless/until that year becomes the 'current posting year' "
           "for the file.\r\n\r\nEither use the existing 'posting' year entry or click Cancel to abort the procedure."_s;
}

QString NoZeroingQuestion()
{
    return u"You have chosen NOT to zero out the Interest Paid - YTD fields.\r\n\r\n"
           "This is the only method available to automatically clear these fields, "
           "and failure to do so will make them meaningless (and inaccurate) in  the "
           "succeeding year. If your reason for this is to complete some pre-closeout "
           "maintenance, postings, etc. you should cancel this procedure and return "
           "to it later (but PRIOR to performing any 'next year' activities).\r\n\r\n"
           "Do you really want to continue WITHOUT performing the 'Zero Out' procedure?"_s;
}

QString NoInterestReportQuestion()
{
    return u"You have chosen to zero out the Interest Paid - YTD fields but NOT "
           "print the Interest Paid - YTD report.\r\n\r\n"
           "If you are required to furnish your borrowers with these figures "
           "for tax purposes (such as Form 1098) you SHOULD print this report ... once the "
           "Interest Paid - YTD fields are zeroed out these amounts will no "
           "longer be available.\r\n\r\n"
           "Do you really want to continue WITHOUT printing the Interest Paid - YTD report?"_s;
}

QString AccrualsFailedMessage(bool billsDone)
{
    QString text = u"Errors were encountered while processing the year-end interest accruals!\r\n\r\n"
                   "The Year-End update/closeout procedure will be aborted ... "
                   "you should investigate the error(s) that were reported and correct the problem. "
                   "Then you can re-run this End-of-Year procedure to complete the update/closeout."_s;
    if (billsDone)
        text += u"\r\n\r\n(You do NOT need to re-generate Bills since that procedure was completed.)"_s;
    return text;
}

QString YearEndReminder(int newYear)
{
    return u"Year-end update/closeout completed!\r\n\r\n"
           "You SHOULD back up this file BEFORE posting any transactions for the next year.\r\n"
           "(After making your backup you might want to use 'Tools | Database utilities "
           "| Compact a data file' to possibly reduce the size of this file.)\r\n\r\n"
           "NOTE: Your current 'posting year' for Interest Paid - Year to Date and Late Fees Paid - Year to date is "
           "now "_s +
           QString::number(newYear) +
           u". (Any new Transactions entered with a prior year's date will not be posted to these fields.)"_s;
}

QString BillsCompletedMessage(int count, bool printed, bool reportWanted, const QString& reprintItem)
{
    QString text;
    if (count == 0) {
        text = u"No bills were due/generated."_s;
    } else {
        text = QString::number(count) + (count == 1 ? u" bill "_s : u" bills "_s) +
               (printed ? u"printed."_s
                        : u"generated (and posted) but NOT output to the printer ... select '"_s + reprintItem +
                              u"' from the menu bar to print these bills later."_s);
    }
    text += u"\r\n\r\n"_s;
    // The test matches the one in YearEndBills that adds a Cancel button, so this text appears
    // only with an OK/Cancel box. With a count of 0 the paper reminder follows instead, even if
    // the report was wanted.
    if (reportWanted && count > 0)
        return text + u"Insert STANDARD paper in printer (if necessary) for the 'BILLS PRINTED' report, and click OK "
                      "to start."_s;
    return text + u"Remember to replace standard paper in the printer (if necessary) BEFORE you click the OK button."_s;
}

QString ZeroingFailedMessage(const dao::Error& e, int year)
{
    return u"Unable to clear the Interest Paid & Late Fees Paid Year-to-Date fields:\r\n"_s + ErrorLine(e) +
           u"\r\n\r\nNothing was cleared and the current posting year stays "_s + QString::number(year) +
           u". Please investigate the error, then re-run this End-of-Year procedure to complete the "
           "update/closeout."_s;
}

QString CurrYearWriteFailedMessage(const dao::Error& e)
{
    return u"An error was encountered while trying to update the file with the new date:\r\n"_s + ErrorLine(e) +
           u"\r\n\r\nPlease investigate error and try again."_s;
}

std::optional<dao::Error> ZeroYearToDate(dao::Database& db, const QString& sortColumn,
                                         const std::function<void(int)>& progress,
                                         const std::function<std::optional<dao::Error>()>& alsoCommit)
{
    try {
        // The order is the list's; only a real column of the table names it.
        QString sql = u"Select AcctNum FROM LNCUST"_s;
        // The name appended is the table's own spelling, not the caller's text, so what the caller
        // passes never becomes part of the statement. Without a match the query simply has no
        // ORDER BY.
        for (const dao::FieldInfo& f : db.Fields(u"LNCUST"_s))
            if (f.name.compare(sortColumn, Qt::CaseInsensitive) == 0)
                sql += u" ORDER BY "_s + f.name;
        sql += u';';

        // One transaction: every account cleared with the new posting year, or none.
        dao::Transaction tx(db);
        // The account numbers are collected first and the recordset goes out of scope before the
        // first write, so the updates cannot disturb the walk that finds the rows.
        std::vector<QString> accounts;
        {
            dao::Recordset rs = db.OpenRecordset(sql);
            for (; !rs.EOF_(); rs.MoveNext())
                accounts.push_back(rs.Value(0).toString());
        }
        const size_t count = accounts.size();
        // Starting at -1 lets a first share of 0 be reported: with 250 accounts the first one
        // gives 1 * 100 / 250 = 0.
        int shown = -1;
        for (size_t done = 0; done < count; ++done) {
            const engine::WriteOutcome out = engine::ClearYearToDate(db, accounts[done]);
            // Returning here leaves the transaction without its Commit, so the accounts already
            // cleared in this loop are not kept either.
            if (!out.written)
                return dao::Error(out.error, out.description);
            // Multiplying before dividing keeps the whole percents: three accounts give 33, 66 and
            // 100. The division is never reached with a count of 0, since the loop body does not
            // run then.
            const int percent = int((done + 1) * 100 / count);
            if (progress && percent != shown)
                progress(shown = percent);
        }
        // Runs even when the table holds no accounts, so the posting year can still move on. Its
        // error takes the same uncommitted way out as a failed account.
        if (alsoCommit)
            if (std::optional<dao::Error> failed = alsoCommit())
                return failed;
        tx.Commit();
    } catch (const dao::Error& e) {
        // Covers errors thrown by the query, the writes, the callback or the commit itself, so
        // callers get database errors as a return value. Exceptions of other types pass through.
        return e;
    }
    return std::nullopt;
}

} // namespace CrvnBas

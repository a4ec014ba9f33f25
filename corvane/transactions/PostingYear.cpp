// Tools > Edit current posting year: the caution, the entry loop and the
// STATS write.
#include "corvane/transactions/PeriodRuns.h"

#include "corvane/app/Trace.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/session/AccountSession.h"
#include "corvane/transactions/PeriodClose.h"
#include "corvane/transactions/YearEnd.h"

#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;

namespace transactions {

namespace {

// The latest last-accrual date of the book; invalid when no account has one
// or the table cannot be read.
QDate LatestAccrual(dao::Database& db)
{
    try {
        return LatestAccrualDate(db);
    } catch (const dao::Error&) {
        return {};
    }
}

} // namespace

std::optional<dao::Error> PeriodRuns::WriteCurrYear(int year)
{
    try {
        dao::Recordset rs = host_.Db().OpenRecordset(u"STATS"_s);
        rs.MoveFirst();
        rs.Edit();
        rs.Fields(col::STATS::CurrYear) = QDate(year, 1, 1);
        rs.Update();
    } catch (const dao::Error& e) {
        return e;
    }
    return std::nullopt;
}

void PeriodRuns::mnuUtilCurrYr_Click()
{
    TraceGuard trace("Corvane!Sub mnuUtilCurrYr_Click");
    if (Book().DataFileName.isEmpty()) {
        forms::Beep();
        return;
    }
    if (forms::MsgBox(PostingYearCaution(), forms::vbOKCancel | forms::vbDefaultButton2 | forms::vbExclamation,
                      u"C A U T I O N !"_s) != forms::vbOK) {
        host_.RestoreFocus();
        return;
    }

    const int recorded = host_.Session().CurrPostYr;
    // A file without a posting year is offered the year of its latest accrual.
    const PostingYearOffer offer = OfferPostingYear(recorded, recorded > 0 ? QDate() : LatestAccrual(host_.Db()), rt::Today());
    int year = 0;
    for (;;) {
        const QString answer =
            forms::InputBox(PostingYearPrompt(recorded), u"Change the Current Posting Year..."_s,
                            QString::number(offer.offered));
        if (answer.trimmed().isEmpty()) {
            host_.RestoreFocus();
            return;
        }
        year = AcceptPostingYear(answer, offer.upperBound);
        if (year != 0)
            break;
        forms::Beep();
        forms::MsgBox(PostingYearRefusal(offer.upperBound), forms::vbExclamation, u"Invalid entry!"_s);
    }

    if (year == recorded) {
        forms::MsgBox(u"Your entry is the same as the existing Current Posting Year ... no action has been taken."_s,
                      forms::vbInformation, u"Please note..."_s);
        host_.RestoreFocus();
        return;
    }

    // The year in memory follows the file: it changes only once STATS holds it.
    if (const std::optional<dao::Error> failure = WriteCurrYear(year)) {
        forms::MsgBox(CurrYearWriteFailedMessage(*failure), forms::vbExclamation, u"Error Updating File"_s);
        return;
    }
    host_.Session().CurrPostYr = year;
    forms::MsgBox(u"The Current Posting Year has been changed to "_s + QString::number(year) +
                      u".\r\n\r\nYou can always check this by selecting 'Tools | File statistics...' on the menu bar."_s,
                  forms::vbInformation, u"File updated..."_s);
}

} // namespace transactions

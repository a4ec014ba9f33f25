/*
 * Finds the id of the link on show and turns the WriteOutcome of a stopped chain rewrite into
 * message boxes. Callers check Retryable before AskRetryChainWrite, which words its question for
 * either a link or the account and nothing else. No write is made or repeated here: the answer
 * goes back as a bool and the caller acts on it.
 */
#include "corvane/transactions/ChainAnswers.h"

#include "corvane/engine/Accrual.h"

#include "platform/dao/RowId.h"
#include "platform/dao/DataControl.h"
#include "platform/dao/Error.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

using namespace Qt::Literals::StringLiterals;

namespace transactions {

using engine::WriteOutcome;
using engine::WriteStage;

std::optional<long long> ShownLinkId(const dao::DataControl* list)
{
    // A dao::Error on the way ends in the same empty result as a closed recordset, so callers
    // cannot tell the two apart.
    try {
        const dao::Recordset& rs = list->GetRecordset();
        if (rs.IsOpen())
            return dao::RowIdOf(rs);
    } catch (const dao::Error&) {
    }
    return std::nullopt;
}

void ShowAccrualStopped(const WriteOutcome& out, const QString& acct, const QString& nothing)
{
    // The error number is looked up as an accrual code here, not as a dao one as in
    // AskRetryChainWrite. `nothing` closes the message, so it has to be a full sentence.
    forms::MsgBox(u"An error was encountered while recalculating the interest accrual for acct. "_s + acct + u" - "_s +
                      rt::Format(out.failedDate, u"mm/dd/yyyy") + u":\nError #"_s + QString::number(out.error) +
                      u" - "_s + engine::AccrualErrorText(int16_t(out.error)) +
                      u"\n\nRecalculations for this account were stopped. "_s + nothing,
                  forms::vbExclamation, u"Recalc error..."_s);
}

bool Retryable(const WriteOutcome& out)
{
    return out.stage == WriteStage::Link || out.stage == WriteStage::Account;
}

bool AskRetryChainWrite(const WriteOutcome& out, const QString& acct, const QString& name)
{
    const QString error = u"Error #"_s + QString::number(out.error) + u"-"_s + dao::Error::Message(out.error);
    if (out.stage == WriteStage::Link)
        return forms::MsgBox(u"Updates to Transaction record for acct. "_s + acct + u" - "_s +
                                 rt::Format(out.failedDate, u"mm/dd/yyyy") +
                                 u" not saved!  Investigate error shown and click 'Retry' (or click 'Cancel' to stop "
                                 u"recalculating this account's Transactions).\n\n"_s + error,
                             forms::vbRetryCancel | forms::vbExclamation,
                             u"Error in Transaction update..."_s) == forms::vbRetry;
    // Reached for each stage other than Link. The customer is named here instead of a date, so
    // `name` matters only on this path.
    return forms::MsgBox(u"Updates to Customer record for acct. "_s + acct + u" - "_s + name +
                             u" not saved!  Investigate error shown and click Retry or make necessary manual edits to "
                             u"this Customer record.\n\n"_s + error,
                         forms::vbRetryCancel | forms::vbExclamation, u"Error in Customer update..."_s) == forms::vbRetry;
}

} // namespace transactions

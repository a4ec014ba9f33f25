/*
 * Words the refusals a user sees when another writer got to a row first, and works out when a
 * failed write deserves one. The text functions only join strings, two of them capitalising the
 * row name through Subject and three of them closing with AgainLine. SayIfAccountGone takes the
 * outcome of a write already tried, asks AccountGone to read the file again, and rewrites that
 * outcome in place when the account has disappeared.
 */
#include "corvane/session/ChangedText.h"

#include "corvane/engine/WriteService.h"
#include "corvane/records/Tables.h"
#include "platform/dao/Database.h"
#include "platform/dao/Error.h"

using namespace Qt::Literals::StringLiterals;

namespace session {

QString AgainLine()
{
    return u"\n\nCancel to see it as it stands now, then make your changes again."_s;
}

QString FieldChangedText(const QString& field, const QString& row)
{
    return u"The field \""_s + field + u"\" of "_s + row +
           u" was changed by another user or program since it was shown, and you changed it too: nothing was "
           u"saved."_s +
           AgainLine();
}

namespace {

// `row` at the head of a sentence.
QString Subject(const QString& row)
{
    QString subject = row;
    // Indexing the first character needs a non-empty string. "account 1007" comes back as "Account
    // 1007", and an empty name stays empty.
    if (!subject.isEmpty())
        subject[0] = subject[0].toUpper();
    return subject;
}

} // namespace

QString RowDeletedText(const QString& row)
{
    return Subject(row) + u" was deleted by another user or program since it was shown: nothing was saved."_s +
           AgainLine();
}

QString RowChangedText(const QString& row)
{
    return Subject(row) +
           u" was changed by another user or program since it was shown, in a field you changed too: nothing was "
           u"saved."_s +
           AgainLine();
}

QString ChooseAnotherLine()
{
    return u"Choose another account in the list."_s;
}

QString AccountDeletedText(const QString& acctNum, const QString& outcome, const QString& onward)
{
    // An empty `onward` also drops the blank line before it, so the text then ends at the full
    // stop after `outcome`.
    return u"The account "_s + acctNum.trimmed() + u" was deleted by another user or program since it was shown: "_s +
           outcome + u"."_s + (onward.isEmpty() ? QString() : u"\n\n"_s + onward);
}

bool AccountGone(dao::Database& db, const QString& acctNum)
{
    // EndReads is called only when no transaction is open; inside one, the account is read as part
    // of that transaction.
    try {
        // The file as it stands, not as a read left part way saw it.
        if (db.TransactionDepth() == 0)
            db.EndReads();
        return !CrvnBas::tables::ReadAccount(db, acctNum.trimmed());
    } catch (const dao::Error&) {
        return false;
    }
}

bool SayIfAccountGone(dao::Database& db, engine::WriteOutcome& out, const QString& acctNum, const QString& outcome)
{
    if (out.written)
        return false;
    // Two kinds of failure go on to the read: stage Changed with whatever error, and a missing
    // current record at whatever stage. Others keep their own report.
    if (out.stage != engine::WriteStage::Changed && out.error != int(dao::errNoCurrentRecord))
        return false;
    if (!AccountGone(db, acctNum))
        return false;
    // Nothing in `out` is touched before this point, so each false return leaves the caller's
    // outcome intact.
    out.stage = engine::WriteStage::Changed;
    out.error = 0;
    out.rowGone = true;
    out.accountGone = true;
    out.changedColumn = -1;
    out.description = AccountDeletedText(acctNum, outcome);
    return true;
}

} // namespace session

#include "corvane/engine/AccountSave.h"

#include "corvane/records/RecordBuffers.h"
#include "corvane/records/Tables.h"
#include "platform/dao/Database.h"
#include "platform/dao/Error.h"

namespace engine {

namespace {

namespace C = CrvnBas::col::LNCUST;
namespace K = CrvnBas::col::CONTACT;

// A missing value and an empty text are the same entry.
bool Same(const QVariant& a, const QVariant& b)
{
    const bool noA = a.isNull() || (a.typeId() == QMetaType::QString && a.toString().isEmpty());
    const bool noB = b.isNull() || (b.typeId() == QMetaType::QString && b.toString().isEmpty());
    if (noA || noB)
        return noA == noB;
    if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool)
        return a.toBool() == b.toBool();
    return a.toString() == b.toString();
}

// The columns of `columns` where `typed` differs from `read`.
std::vector<int> Changed(const std::vector<int>& columns, const QVariantList& typed, const QVariantList& read)
{
    std::vector<int> changed;
    for (int c : columns)
        if (!Same(typed.value(c), read.value(c)))
            changed.push_back(c);
    return changed;
}

// The account's columns that are no money of the engine's: its name, the
// makers, the comment, the officer, the branch, whether it is secured and
// its notes flag (which the notes button changes).
std::vector<int> OtherColumns()
{
    std::vector<int> others;
    for (int c = 0; c < C::Count; ++c)
        if (c != C::AcctNum && !CrvnBas::IsAccountMoneyColumn(c))
            others.push_back(c);
    return others;
}

std::vector<int> ContactColumns()
{
    std::vector<int> columns;
    for (int c = K::Addr1; c < K::Count; ++c)
        columns.push_back(c);
    return columns;
}

AccountSaved FailedAt(WriteStage stage, const dao::Error& e)
{
    AccountSaved out;
    out.stage = stage;
    out.error = int(e.Number());
    out.description = e.Description();
    return out;
}

AccountSaved From(const WriteOutcome& written)
{
    AccountSaved out;
    static_cast<WriteOutcome&>(out) = written;
    return out;
}

// The account's row with its money as the engine reads it, so that a value
// stored with another type or more decimals than the tabs show is the same
// entry.
QVariantList Canonical(QVariantList row)
{
    row.resize(C::Count);
    CrvnBas::Account::FromRow(row).IntoRow(row);
    return row;
}

// The first of `columns` that the user changed (`read` to `typed`) and
// another writer changed too (`read` to `file`), to another value; -1 for
// none.
int ChangedByBothAt(const std::vector<int>& columns, const QVariantList& file, const QVariantList& read,
                    const QVariantList& typed)
{
    for (int c : columns)
        if (ChangedByBoth(file.value(c), read.value(c), typed.value(c), Same))
            return c;
    return -1;
}

// The contact row the tabs read; an account that had none read as empty.
QVariantList ContactRead(const AccountSave& request, const QString& acct)
{
    if (!request.contactRead.isNew())
        return request.contactRead.row();
    QVariantList none(K::Count, QString());
    none[K::AcctNum] = acct;
    return none;
}

// An edit refused: another writer changed since a column the user changed.
AccountSaved Refused(const QVariantList& stored, int column, bool inContact)
{
    AccountSaved out;
    out.stage = WriteStage::Changed;
    out.account = Account::FromRow(stored);
    out.column = column;
    out.inContact = inContact;
    return out;
}

// Whether an edit's columns stand over the rows as the file holds them
// (`stored`, `held`); the refusal when one does not.
std::optional<AccountSaved> EditRefused(const AccountSave& request, const QString& acct, const QVariantList& stored,
                                        const std::optional<QVariantList>& held, const QVariantList& contact)
{
    std::vector<int> all;
    for (int c = 0; c < C::Count; ++c)
        if (c != C::AcctNum)
            all.push_back(c);
    if (const int c = ChangedByBothAt(all, Canonical(stored), Canonical(request.rowRead.row()), Canonical(request.row));
        c >= 0)
        return Refused(stored, c, false);
    const QVariantList read = ContactRead(request, acct);
    if (!request.contactToo)
        return std::nullopt;
    if (held) {
        if (const int c = ChangedByBothAt(ContactColumns(), *held, read, contact); c >= 0)
            return Refused(stored, c, true);
    } else if (!request.contactRead.isNew() && !Changed(ContactColumns(), contact, read).empty()) {
        // The row the user's entries were made in was deleted since.
        return Refused(stored, -1, true);
    }
    return std::nullopt;
}

} // namespace

AccountSaved SaveAccount(dao::Database& db, const AccountSave& request)
{
    const QString acct = request.row.value(C::AcctNum).toString().trimmed();
    const bool add = request.rowRead.isNew();
    WriteStage stage = WriteStage::Read;
    try {
        dao::Transaction tx(db);
        const std::optional<QVariantList> stored = CrvnBas::tables::ReadAccountRow(db, acct);
        const std::optional<QVariantList> held = CrvnBas::tables::ReadContactRow(db, acct);
        QVariantList contact = request.contact;
        contact.resize(K::Count);
        contact[K::AcctNum] = acct;
        AccountSaved out;
        if (add) {
            // Another writer added the number since the user began the
            // account: a refusal naming what holds it, not an error.
            if (stored)
                return Refused(*stored, C::AcctNum, false);
            stage = WriteStage::Account;
            CrvnBas::tables::AddAccountRow(db, request.row);
            out.written = true;
            out.account = Account::FromRow(request.row);
            out.postYear = request.money.postYear;
        } else {
            // An edit writes the account it read and no other.
            if (!CrvnBas::SameAcctNum(request.rowRead.row().value(C::AcctNum), acct))
                throw dao::Error::Of(dao::errNoCurrentRecord);
            if (!stored) {
                // Deleted by another writer since the tabs read it: a refusal, not an error.
                AccountSaved gone = Refused(request.rowRead.row(), -1, false);
                gone.rowGone = true;
                return gone;
            }
            if (std::optional<AccountSaved> refused = EditRefused(request, acct, *stored, held, contact))
                return *refused;
            const QVariantList& rowRead = request.rowRead.row();
            stage = WriteStage::Account;
            CrvnBas::tables::WriteAccountColumns(db, acct, Changed(OtherColumns(), request.row, rowRead), request.row);
            const WriteOutcome corrected = CorrectAccount(
                db, AccountCorrection(AsRead<Account>::Of(Account::FromRow(rowRead)), Account::FromRow(request.row),
                                      request.money));
            if (!corrected.written)
                return From(corrected);
            out = From(corrected);
            if (out.postYear == 0)
                out.postYear = request.money.postYear;
            const QString name = request.row.value(C::AcctName).toString();
            const WriteOutcome named = NameBilling(db, {acct, name, out.postYear, request.stampDay});
            if (!named.written)
                return From(named);
            out.billing = named.billing;
            out.postYear = named.postYear;
        }

        stage = WriteStage::Account;
        if (!request.contactToo && !add) {
            // The account row alone: the contact stays as the file holds it.
        } else if (held) {
            // A new account's entries never replace what the file holds for its number.
            if (add)
                out.contactKept = !Changed(ContactColumns(), contact, *held).empty();
            else
                CrvnBas::tables::WriteContactColumns(
                    db, acct, Changed(ContactColumns(), contact, ContactRead(request, acct)), contact);
        } else if (add || request.contactRead.isNew()) {
            for (QVariant& v : contact)
                if (v.isNull())
                    v = QString();
            CrvnBas::tables::AddContactRow(db, contact);
        }
        // Otherwise the contact row read was deleted since and the user
        // changed none of its entries: the deletion stands.

        stage = WriteStage::Stats;
        if (request.stampDay.isValid()) {
            db.Execute(QStringLiteral("UPDATE STATS SET CustTabl = ? WHERE CustTabl IS NOT ?"),
                       {request.stampDay, request.stampDay});
            if (out.postYear == 0) {
                db.Execute(QStringLiteral("UPDATE STATS SET CurrYear = ?"), {request.stampDay});
                out.postYear = request.stampDay.year();
            }
        }
        stage = WriteStage::Commit;
        tx.Commit();
        return out;
    } catch (const dao::Error& e) {
        return FailedAt(stage, e);
    }
}

} // namespace engine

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
// makers, the comment, the officer, the branch and whether it is secured.
std::vector<int> OtherColumns()
{
    std::vector<int> others;
    for (int c = 0; c < C::Count; ++c)
        if (c != C::AcctNum && c != C::Notes && !CrvnBas::IsAccountMoneyColumn(c))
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

} // namespace

AccountSaved SaveAccount(dao::Database& db, const AccountSave& request)
{
    const QString acct = request.row.value(C::AcctNum).toString().trimmed();
    WriteStage stage = WriteStage::Read;
    try {
        dao::Transaction tx(db);
        const std::optional<QVariantList> stored = CrvnBas::tables::ReadAccountRow(db, acct);
        AccountSaved out;
        if (request.add) {
            if (stored)
                throw dao::Error::Of(dao::errDuplicateKey);
            stage = WriteStage::Account;
            CrvnBas::tables::AddAccountRow(db, request.row);
            out.written = true;
            out.account = Account::FromRow(request.row);
            out.postYear = request.money.postYear;
        } else {
            if (!stored)
                throw dao::Error::Of(dao::errNoCurrentRecord);
            stage = WriteStage::Account;
            CrvnBas::tables::WriteAccountColumns(db, acct, Changed(OtherColumns(), request.row, request.rowRead),
                                                 request.row);
            AccountCorrection money = request.money;
            money.shown = Account::FromRow(request.rowRead);
            money.typed = Account::FromRow(request.row);
            const WriteOutcome corrected = CorrectAccount(db, money);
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
        QVariantList contact = request.contact;
        contact.resize(K::Count);
        contact[K::AcctNum] = acct;
        if (const std::optional<QVariantList> held = CrvnBas::tables::ReadContactRow(db, acct)) {
            // A new account's entries never replace what the file holds for its number.
            if (request.add)
                out.contactKept = !Changed(ContactColumns(), contact, *held).empty();
            else
                CrvnBas::tables::WriteContactColumns(
                    db, acct, Changed(ContactColumns(), contact, request.contactRead.isEmpty() ? *held : request.contactRead),
                    contact);
        } else {
            for (QVariant& v : contact)
                if (v.isNull())
                    v = QString();
            CrvnBas::tables::AddContactRow(db, contact);
        }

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

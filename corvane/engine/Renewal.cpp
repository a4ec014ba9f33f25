#include "corvane/engine/WriteService.h"

#include "corvane/engine/BillAmounts.h"
#include "corvane/engine/WriteParts.h"
#include "corvane/records/Tables.h"
#include "platform/dao/Database.h"
#include "platform/dao/Error.h"

#include <QStringList>

#include <algorithm>

namespace engine {

using namespace write;

namespace {

// The BILLING columns by their place in the row.
const char* const kBillingColumns[] = {
    "AcctNum",  "AcctName", "BillName", "Addr1",   "Addr2",    "CityStZip", "BillFreq", "DueDate",  "MatyDate",
    "IntOnly",  "BillAmt",  "InclInt",  "NextDue", "LastDue",  "SchdBal",   "IntDue",   "PrinDue",  "OtherDue",
    "LtFeeDue", "ChgLtFees", "PerPymt", "InsEscro", "TaxEscro", "OthEscro", "TotEscro", "EscroDue"};
static_assert(std::size(kBillingColumns) == size_t(CrvnBas::col::BILLING::Count));

// The renewal's terms (`terms`, entered over the row as the window read it,
// `asRead`) put over the row as the file holds it (`file`): each column the
// renewal changes takes its value, every other keeps the file's, and the
// billed amount and total escrow follow from what results. None when a
// column the renewal changes was changed in the file too (ChangedByBoth);
// `changed` then names it.
std::optional<BillingRow> RenewedTerms(const BillingRow& file, const BillingRow& asRead, const BillingRow& terms,
                                       QString& changed)
{
    namespace B = CrvnBas::col::BILLING;
    QVariantList stored(B::Count), read(B::Count), typed(B::Count);
    file.IntoRow(stored);
    asRead.IntoRow(read);
    terms.IntoRow(typed);
    for (int c = 0; c < B::Count; ++c) {
        // The dues and the oldest due are summed from the bills afterwards; the
        // billed amount and total escrow follow from the terms.
        if (c == B::IntDue || c == B::PrinDue || c == B::OtherDue || c == B::LtFeeDue || c == B::LastDue ||
            c == B::EscroDue || c == B::BillAmt || c == B::TotEscro || typed[c] == read[c])
            continue;
        if (ChangedByBoth(stored[c], read[c], typed[c])) {
            changed = QString::fromLatin1(kBillingColumns[c]);
            return std::nullopt;
        }
        stored[c] = typed[c];
    }
    BillingRow merged = BillingRow::FromRow(stored);
    merged.acctNum = file.acctNum;
    merged.totEscro = merged.insEscro + merged.taxEscro + merged.othEscro;
    merged.billAmt = merged.perPymt + merged.totEscro;
    return merged;
}

// Nothing written: `column` of the billing row changed in the file since the
// renewal read it, and the renewal changes it too.
WriteOutcome BillingChangedSince(const QString& column)
{
    WriteOutcome out;
    out.stage = WriteStage::Changed;
    out.description = column;
    return out;
}

} // namespace

std::optional<long long> FinalBillOf(dao::Database& db, const QString& acctNum, const QDate& maturity,
                                     const std::vector<Bill>& bills)
{
    const BillRunRecords made = ReadBillRunRecords(db, acctNum, maturity);
    const auto final = FinalBill(bills, maturity, made);
    return final == bills.end() ? std::nullopt : std::optional<long long>(final->id);
}

namespace {

// Renew with the final bill known (`finalBill`, found before a payment
// changed the bills' amounts): that bill leaves when it is still there.
WriteOutcome RenewDropping(dao::Database& db, const LoanRenewal& request, std::optional<long long> finalBill)
{
    WriteStage stage = WriteStage::Read;
    try {
        dao::Transaction tx(db);
        std::optional<BillingRow> billing = CrvnBas::tables::ReadBilling(db, request.acctNum);
        if (!billing)
            throw dao::Error::Of(dao::errNoCurrentRecord);
        QString changed;
        const BillingRow* read = request.asRead.get();
        std::optional<BillingRow> renewed = RenewedTerms(*billing, read ? *read : *billing, request.terms, changed);
        if (!renewed)
            return BillingChangedSince(changed);
        std::vector<Bill> bills = CrvnBas::tables::ReadBills(db, request.acctNum);
        stage = WriteStage::Delete;
        size_t deleted = 0;
        // The old loan's final bill leaves, whatever day the run made it on;
        // every other bill stays with its dues.
        const auto final = std::find_if(bills.begin(), bills.end(),
                                        [&](const Bill& b) { return finalBill && b.id == *finalBill; });
        if (final != bills.end()) {
            CrvnBas::tables::DeleteBill(db, final->id);
            bills.erase(final);
            deleted = 1;
        }
        // Every due from the bills left, escrow included: the final bill's
        // escrow leaves with it.
        *renewed = DuesFromBills(*renewed, bills);
        renewed->escroDue = EscrowOfBills(bills);
        stage = WriteStage::Billing;
        CrvnBas::tables::WriteBillingColumns(db, *renewed, *billing);
        stage = WriteStage::Commit;
        tx.Commit();
        WriteOutcome out;
        out.written = true;
        out.billing = renewed;
        out.deleted = int(deleted);
        return out;
    } catch (const dao::Error& e) {
        return Failed(stage, e);
    }
}

} // namespace

WriteOutcome Renew(dao::Database& db, const LoanRenewal& request)
{
    try {
        return RenewDropping(db, request,
                             FinalBillOf(db, request.acctNum, request.oldMaturity,
                                         CrvnBas::tables::ReadBills(db, request.acctNum)));
    } catch (const dao::Error& e) {
        return Failed(WriteStage::Read, e);
    }
}

WriteOutcome RenewLoan(dao::Database& db, const LinkSave& payment, const LoanRenewal& renewal)
{
    WriteStage stage = WriteStage::Read;
    try {
        dao::Transaction tx(db);
        // The terms are put over the billing row as it stands before the
        // payment writes its dues and dates into it: a column another program
        // changed since the window read it, and the renewal changes too,
        // stops the whole renewal.
        if (const BillingRow* read = renewal.asRead.get()) {
            const std::optional<BillingRow> billing = CrvnBas::tables::ReadBilling(db, renewal.acctNum);
            if (!billing)
                throw dao::Error::Of(dao::errNoCurrentRecord);
            QString changed;
            if (!RenewedTerms(*billing, *read, renewal.terms, changed))
                return BillingChangedSince(changed);
        }
        // The final bill as the run left it, before the payment pays into it.
        const std::optional<long long> finalBill = FinalBillOf(
            db, renewal.acctNum, renewal.oldMaturity, CrvnBas::tables::ReadBills(db, renewal.acctNum));
        // Each step is a savepoint of this transaction: a step that fails has
        // undone its own writes, and leaving here undoes the steps before it.
        WriteOutcome out = SaveLink(db, payment);
        if (!out.written)
            return out;
        LoanRenewal terms = renewal;
        terms.acctNum = out.account.acctNum;
        // The payment has written its dues, Next Due, oldest due and
        // scheduled balance since, the latter three as the renewal enters them.
        const WriteOutcome renewed = RenewDropping(db, terms, finalBill);
        if (!renewed.written)
            return renewed;
        out.postYear = StampBillingAndCommit(db, tx, stage, payment.stampDay, out.postYear, renewed.deleted > 0, true);
        out.billing = renewed.billing;
        out.billsPaid = out.billsPaid || renewed.deleted > 0;
        out.deleted = renewed.deleted;
        return out;
    } catch (const dao::Error& e) {
        return Failed(stage, e, -1, payment.link.tranDate);
    }
}

} // namespace engine

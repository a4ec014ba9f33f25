#pragma once
// Record buffers: one row of one table as values in the table's column order,
// kept twice: the working copy that screens fill and the writers write, and
// the saved copy taken after a load or a successful save, from which Cancel
// restores the working copy. A value is null (QVariant()) or typed; null and
// the empty text are different values.

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace CrvnBas {

// Column positions of the data file's tables; the writers and most reads go
// by position, so these are part of the file format.
namespace col {
namespace LNCUST {
enum : int {
    AcctNum,
    AcctName,
    Maker1,
    Maker2,
    Comment,
    Officer,
    OrigAmt,
    CurrBal,
    OrigRate,
    CurrRate,
    IntBasis,
    NoteDate,
    LastPayDt,
    LastTranDt,
    LastUpdt,
    UnpdInt,
    IntPdLf,
    IntPdYTD,
    OtherDue,
    OtherPdLf,
    RateIndx,
    LFDue,
    LFPdYTD,
    LFPdLf,
    Floating,
    BrOffice,
    Secured,
    ActiveAC,
    EscrowAC,
    EscroBal,
    Notes,
    Count
};
}
namespace CONTACT {
enum : int { AcctNum, Addr1, Addr2, CityStZip, TaxID, EMail, Phone1, Phone2, Count };
}
namespace Notes {
enum : int { AcctNum, Date, Memo, Count };
}
namespace LNTRAN {
enum : int {
    TranDate,
    IntPymt,
    PrinPymt,
    LtFeePymt,
    OtherPymt,
    TranDescr,
    TranRate,
    DaysAccr,
    IntAccr,
    AcctNum,
    LastUpdt,
    UnpdInt,
    OldRate,
    OldPrin,
    PostDate,
    Floating,
    FloatIndx,
    NoFloat,
    EscroPmt,
    OldEscro,
    Count
};
}
namespace BILLING {
enum : int {
    AcctNum,
    AcctName,
    BillName,
    Addr1,
    Addr2,
    CityStZip,
    BillFreq,
    DueDate,
    MatyDate,
    IntOnly,
    BillAmt,
    InclInt,
    NextDue,
    LastDue,
    SchdBal,
    IntDue,
    PrinDue,
    OtherDue,
    LtFeeDue,
    ChgLtFees,
    PerPymt,
    InsEscro,
    TaxEscro,
    OthEscro,
    TotEscro,
    EscroDue,
    Count
};
}
namespace BILLSOUT {
enum : int { AcctNum, BillDate, BillInt, BillPrin, BillOther, LtFeeDate, LtFeeAmt, BillEscr, Count };
}
// BILLHIST and BILLPRTD share these columns.
namespace BILLHIST {
enum : int {
    AcctNum,
    AcctName,
    BillDate,
    BillInt,
    BillPrin,
    BillOther,
    PrevInt,
    PrevPrin,
    PrevOther,
    LtFeeDate,
    LtFeeAmt,
    PrevLtFee,
    BillEscr,
    PrevEscr,
    Count
};
}
namespace FRIndex {
enum : int { EffDate, IndxRate, Count };
}
namespace STATS {
enum : int { CustTabl, TranTabl, BillTabl, BoutTabl, BillPrtd, BillThru, CurrYear, Count };
}
} // namespace col

class RecordBuffer
{
public:
    RecordBuffer(const char* table, int count);

    const QString& Table() const { return table_; }
    int Count() const { return count_; }

    // Empties both copies: every value null.
    void Size();

    // Row 1, the working copy.
    QVariantList& Working() { return working_; }
    const QVariantList& Working() const { return working_; }
    // Row 2, the saved copy (for a link: the transaction as it was before an edit).
    QVariantList& Saved() { return saved_; }
    const QVariantList& Saved() const { return saved_; }

    void CopyWorkingToSaved() { saved_ = working_; }
    void CopySavedToWorking() { working_ = saved_; }

private:
    QString table_;
    int count_;
    QVariantList working_;
    QVariantList saved_;
};

// A tab's draft of one record of the session: the row the tab edits and the
// row as it was read or last saved. Each table has its own draft type, so a
// writer takes the draft of its table and no other; a draft belongs to the
// tab or window that edits it.
template <int Columns> class DraftOf : public RecordBuffer
{
public:
    explicit DraftOf(const char* table) : RecordBuffer(table, Columns) {}
};

struct CustDraft : DraftOf<col::LNCUST::Count>
{
    CustDraft() : DraftOf("LNCUST") {}
};
struct ContactDraft : DraftOf<col::CONTACT::Count>
{
    ContactDraft() : DraftOf("CONTACT") {}
};
struct LinkDraft : DraftOf<col::LNTRAN::Count>
{
    LinkDraft() : DraftOf("LNTRAN") {}
};
struct BillingDraft : DraftOf<col::BILLING::Count>
{
    BillingDraft() : DraftOf("BILLING") {}
};
struct BillDraft : DraftOf<col::BILLSOUT::Count>
{
    BillDraft() : DraftOf("BILLSOUT") {}
};
struct NoteDraft : DraftOf<col::Notes::Count>
{
    NoteDraft() : DraftOf("Notes") {}
};


// Two account numbers are the same account when they match trimmed and
// without regard to case (older rows hold them padded with blanks).
bool SameAcctNum(const QVariant& a, const QVariant& b);
// An account number as it is written: trimmed, upper case.
QString NormalAcctNum(const QVariant& acctNum);

} // namespace CrvnBas

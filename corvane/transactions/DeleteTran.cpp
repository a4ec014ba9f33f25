// Deleting the displayed transaction: the confirmation, the account without
// the link, the link deleted and its successors re-chained, all in one
// database transaction.
#include "corvane/frame/Corvane.h"

#include "corvane/app/Trace.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/transactions/Recalc.h"

#include "controls/button/styledButton.h"
#include "platform/dao/DataControl.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QRadioButton>
#include <QTabWidget>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
namespace T = CrvnBas::col::LNTRAN;
namespace C = CrvnBas::col::LNCUST;

void Corvane::cmdDelTran_Click()
{
    TraceGuard trace("Corvane!Sub cmdDelTran_Click");
    if (Book().RecMode != RecModeEdit) {
        cmdDelTran->hide();
        if (FocusCtl != nullptr)
            FocusCtl->setFocus();
        return;
    }
    dao::Recordset& rs = dcTran->GetRecordset();
    std::vector<QVariantList> links;
    int index = -1;
    try {
        links = ReadTranChain(index);
    } catch (const dao::Error&) {
        forms::Beep();
        return;
    }
    const bool last = index == int(links.size()) - 1;
    QString text = u"The currently displayed Transaction will be deleted ..."_s + u"\n\n"_s +
                   u"THIS ACTION CANNOT BE UNDONE!"_s + u"\n\n"_s +
                   u"It is recommended that you NOT delete a saved Transaction unless it is absolutely necessary, "_s +
                   u"such as a Transaction posted to the wrong account in error.  See the Help file for alternate "_s +
                   u"methods you can use to 'correct' a previously posted Transaction."_s + u"\n\n"_s;
    if (!last)
        text += u"(Note:  This deletion will impact subsquent Transaction records for this Customer "_s +
                u"and their interest accruals will be recalculated to reflect this change.)"_s + u"\n\n"_s;
    text += u"The corresponding Customer record will be adjusted to reflect any changes to the fields affected by "
            u"this deletion.  "_s +
            u"To be safe you should have a CURRENT backup of your file before proceeding."_s +
            u"  (Note: If this Transaction represents a payment against any Outstanding Bills you will need to MANUALLY "_s +
            u"add the respective amounts back to the Customer's Billing records, if necessary.)"_s + u"\n\n"_s +
            u"Select OK to continue with this record deletion."_s;
    if (forms::MsgBox(text, forms::vbOKCancel | forms::vbExclamation | forms::vbDefaultButton2,
                      u"Please confirm action..."_s) != forms::vbOK) {
        if (FocusCtl != nullptr)
            FocusCtl->setFocus();
        return;
    }

    const bool floating = optRtType(1)->isChecked();
    const QVariantList account =
        RemoveLink(CustRec.Working(), links, index, floating, Book().CurrPostYr);
    std::vector<QVariantList> rows;
    QVariantList after = account;
    if (!last) {
        RecalcInput in;
        in.links = links;
        in.links.erase(in.links.begin() + index);
        in.from = index;
        in.first = in.links[index];
        SetPredecessor(in.first, ChainOf(links[index]));
        in.account = account;
        in.floatingAccount = floating;
        in.postYear = Book().CurrPostYr;
        in.intBasis = CustRec.Working()[C::IntBasis].toInt();
        in.daysInYear = Book().DaysInYear;
        const RecalcResult r = Recalculate(in);
        if (r.error != 0) {
            forms::MsgBox(u"An error was encountered while recalculating the interest accrual for acct. "_s +
                              CustRec.Working()[C::AcctNum].toString().trimmed() + u":\nError #"_s +
                              QString::number(r.error) + u" - "_s + AccrualErrorText(int16_t(r.error)) +
                              u"\n\nNothing was deleted."_s,
                          forms::vbExclamation, u"Recalc error..."_s);
            return;
        }
        rows = r.links;
        after = r.account;
    }
    int error = 0;
    const auto remove = [&rs, index](int& err) {
        try {
            rs.SetAbsolutePosition(index);
            rs.Delete();
            rs.Requery();
            return true;
        } catch (const dao::Error& e) {
            err = int(e.Number());
            return false;
        }
    };
    {
        forms::WaitCursor hourglass;
        ShowWait(u"Recalculating Transactions for account "_s + CustRec.Working()[C::AcctNum].toString().trimmed() +
                 u"\n\nDO NOT INTERRUPT!"_s);
        WriteRecalculated(rows, index, after, remove, error);
        HideWait();
    }
    if (error != 0)
        return;
    // Back to view mode on the transaction now shown, or on the list when none is left.
    Book().EditChanged = false;
    const long left = rs.RecordCount();
    TranGridCaption = rt::Format(double(left), u"######0") + (left == 1 ? u" transaction "_s : u" transactions "_s) +
                      u"for Acct. "_s + Book().CurAcctNum.trimmed() + u" - "_s + Book().CurAcctName;
    const bool wasPopulating = Populating;
    Populating = true;
    TranRec.CopyWorkingToSaved();
    Populating = wasPopulating;
    cmdNewCan_Click(accounts::TabTranDetail);
    if (left > 0)
        dcTran->SetCaption(u"%1 of %2"_s.arg(rs.AbsolutePosition() + 1).arg(left));
    else
        dcTran->SetCaption(u"0 of 0"_s);
}

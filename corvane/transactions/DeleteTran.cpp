// Deleting the displayed transaction: the confirmation, the account without
// the link, the link deleted and its successors re-chained and recalculated,
// all in one database transaction: a failed write answered Cancel, or a
// failed accrual, leaves the file as it was.
#include "corvane/transactions/TranTabs.h"

#include "corvane/transactions/TranTabHost.h"
#include "corvane/session/AccountSession.h"

#include "corvane/app/Start.h"
#include "corvane/app/Trace.h"
#include "corvane/records/OpenBook.h"
#include "corvane/dialogs/TabStrip.h"
#include "corvane/dialogs/NamedControls.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/records/RecordWriters.h"
#include "corvane/settings/Prefs.h"
#include "corvane/engine/Recalc.h"
#include "corvane/engine/WriteService.h"
#include "corvane/session/TranController.h"
#include "corvane/transactions/ChainAnswers.h"

#include "controls/button/styledButton.h"
#include "platform/dao/RowId.h"
#include "platform/dao/DataControl.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace transactions;
using namespace CrvnBas;
using namespace engine;
namespace T = CrvnBas::col::LNTRAN;
namespace C = CrvnBas::col::LNCUST;

void TranTabs::cmdDelTran_Click()
{
    TraceGuard trace("Corvane!Sub cmdDelTran_Click");
    if (Book().RecMode != RecModeEdit) {
        cmdDelTran->hide();
        if (host_.FocusCtl() != nullptr)
            host_.FocusCtl()->setFocus();
        return;
    }
    // The link shown, named by its id: another program may have added or
    // deleted links since the list was read. The links the file holds after
    // it say what the question warns of.
    dao::Recordset& rs = dcTran->GetRecordset();
    long long linkId = 0;
    bool last = false;
    if (!Session().account) {
        forms::Beep();
        return;
    }
    try {
        // The link the tab shows, whatever row the list stands on.
        if (!ShownLinkId() || !StandOnShownLink())
            throw dao::Error::Of(dao::errNoCurrentRecord);
        linkId = *ShownLinkId();
        // The latest as the file holds the chain now, whatever the list showed.
        last = session::TransactionController(Session(), Db()).LinksAfter(linkId) <= 0;
    } catch (const dao::Error&) {
        forms::Beep();
        return;
    }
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
        if (host_.FocusCtl() != nullptr)
            host_.FocusCtl()->setFocus();
        return;
    }

    // ---- The deletion through the transactions controller: the link out, its successors
    // re-chained and recalculated, the account and the table stamps, in one write or nothing ----
    const QString acct = Session().account->acctNum.trimmed();
    const QString name = Session().account->acctName.trimmed();
    session::TransactionController controller(Session(), Db());
    const std::optional<double> baseRate =
        CrvnBas::BaseRateAvailable() ? std::optional<double>(Prefs.BaseRate) : std::nullopt;
    const auto restore = [&] {
        host_.HideWait();
        if (host_.FocusCtl() != nullptr)
            host_.FocusCtl()->setFocus();
    };
    const QString nothingDeleted = u"Nothing was deleted: the Transactions and the Customer record of this account "
                                   u"are as they were before."_s;
    engine::WriteOutcome out;
    for (;;) {
        {
            forms::WaitCursor hourglass;
            if (!last)
                host_.ShowWait(u"Recalculating Transactions for account "_s + acct + u"\n\nDO NOT INTERRUPT!"_s);
            Link shown = ShownLink();
            shown.id = linkId;
            out = controller.Delete(shown, rt::Today(), baseRate);
        }
        if (out.written)
            break;
        host_.HideWait();
        switch (out.stage) {
        case WriteStage::Changed:
            // The link the user confirmed is not the link the file holds now.
            forms::MsgBox(out.description, forms::vbExclamation, u"Data was not saved..."_s);
            if (out.rowGone) {
                // Gone (or its account): nothing is left to edit here, and no
                // other link is put into edit mode in its place; the tab shows
                // the chain as it stands.
                ShowChainAfterRefusal();
                return;
            }
            ShowLinkAsItStands(linkId);
            return restore();
        case WriteStage::Accrual:
            transactions::ShowAccrualStopped(out, acct, nothingDeleted);
            return restore();
        case WriteStage::Commit:
            forms::MsgBox(u"Error #"_s + QString::number(out.error) + u" - "_s + out.description + u"\n\n"_s +
                              nothingDeleted,
                          forms::vbExclamation, u"Data was not saved..."_s);
            return restore();
        default:
            break;
        }
        if (!transactions::Retryable(out)) {
            forms::MsgBox(u"Unable to delete record ... please investigate error and try again."_s + u"\n\n"_s +
                              u"Error #"_s + QString::number(out.error) + u" - "_s + out.description,
                          forms::vbInformation, u"Record deletion failed!"_s);
            return restore();
        }
        if (!transactions::AskRetryChainWrite(out, acct, name)) {
            forms::MsgBox(nothingDeleted, forms::vbInformation, u"Data was not saved..."_s);
            return restore();
        }
    }
    // ---- The list shows the chain as written ------------------------------------------------
    const bool wasPopulating = host_.Populating();
    host_.SetPopulating(true);
    try {
        rs.Requery();
        host_.TranBookmark().clear();
        // On the successor as the deletion found it, wherever it now stands.
        if (out.saved >= 0) {
            rs.SetBookmark(dao::BookmarkOfRowId(out.links[size_t(out.saved)].id));
            host_.TranBookmark() = rs.GetBookmark();
        }
    } catch (const dao::Error&) {
    }
    host_.SetPopulating(wasPopulating);
    FinishTranDelete(out.saved >= 0);
    host_.HideWait();
}

void TranTabs::ShowChainAfterRefusal()
{
    dao::Recordset& rs = dcTran->GetRecordset();
    const bool wasPopulating = host_.Populating();
    host_.SetPopulating(true);
    try {
        rs.Requery();
    } catch (const dao::Error& e) {
        CrvnBas::TraceCaught(QStringLiteral("ShowChainAfterRefusal"), e);
    }
    host_.TranBookmark().clear();
    host_.SetPopulating(wasPopulating);
    FinishTranDelete(false);
    host_.HideWait();
}

void TranTabs::FinishTranDelete(bool successor)
{
    dao::Recordset& rs = dcTran->GetRecordset();
    const long left = rs.IsOpen() ? rs.RecordCount() : 0;
    host_.BeginViewAfterDelete();
    const bool wasPopulating = host_.Populating();
    host_.SetPopulating(true);
    if (left > 0) {
        // On the successor (the remembered link) or, after the latest, on the new latest.
        try {
            if (!successor || host_.TranBookmark().isEmpty())
                rs.MoveLast();
            else
                rs.SetBookmark(host_.TranBookmark());
        } catch (const dao::Error&) {
            try {
                rs.MoveLast();
            } catch (const dao::Error&) {
            }
        }
        PopTran(1);
        dcTran->SetCaption(u"%1 of %2"_s.arg(rs.AbsolutePosition() + 1).arg(left));
    } else {
        // No link left: an empty detail tab, disabled, and the first tab shown.
        for (int c = 0; c < T::Count; ++c) {
            if (QLineEdit* box = txtTran.at(c))
                box->clear();
            if (QLabel* label = lblTran.at(c))
                label->clear();
        }
        txtFloatRt->clear();
        lblNewPrin->clear();
        draft_.Size();
        draft_.CopyWorkingToSaved();
        PopTran(0);
        host_.EnableTab(tabstrip::TabTranDetail, false);
        host_.ShowTab(tabstrip::TabInfo);
        dcTran->SetCaption(u"(no records)"_s);
    }
    host_.SetPopulating(wasPopulating);
    cmdCalndr5->setEnabled(false);
    lblBillsWarning->hide();
    ShowListCaption();
    if (left > 0)
        txtCust0(3)->setFocus();
    host_.EndViewAfterDelete(left);
}

// The six tabs' notes button: opens the notes window and keeps the account's
// Notes flag in step with whether any note is left.
#include "corvane/accounts/AccountTabs.h"

#include "corvane/accounts/AccountTabHost.h"
#include "corvane/accounts/frmNotes.h"
#include "corvane/app/Trace.h"
#include "corvane/session/AccountSession.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/dialogs/NotWritten.h"
#include "corvane/session/AccountsController.h"
#include "platform/runtime/Runtime.h"
#include "controls/button/styledButton.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"

#include <QLabel>

using namespace Qt::StringLiterals;
using CrvnBas::Book;

void accounts::ShowNotesMark(std::span<styledButton* const> buttons, bool hasNotes)
{
    for (styledButton* b : buttons) {
        if (b == nullptr)
            continue;
        b->setFontBold(hasNotes);
        b->setCaption(hasNotes ? u"N&otes."_s : u"N&otes"_s);
    }
}

void accounts::AccountTabs::cmdAcctNotes_Click(int)
{
    CrvnBas::TraceGuard trace(*host_.Window(), "!Sub cmdAcctNotes_Click");
    if (Book().DataFileName.isEmpty() || session_.CurAcctNum.trimmed().isEmpty())
        return;
    frmNotes notes(db_, session_.CurAcctNum.trimmed(), session_.CurAcctName, host_.Window(), host_.NotesReportWindow(),
                   host_.ToolTipsShown());
    forms::ShowModal(notes);
    if (forms::Tag(&notes) != u"CHANGED"_s)
        return;

    const int left = notes.lblRecCnt->text().toInt();
    const bool now = left > 0;
    const QVariantList read = cust_.Saved();
    if (read.value(CrvnBas::col::LNCUST::Notes).toBool() == now)
        return;
    ShowNotesMark(host_.NotesButtons(), now);
    // The flag follows the notes at once, in edit mode too: the account row
    // alone, as the account's Save writes it over the row as the tabs read
    // it, so that another program's changes to the account stand.
    if (!CrvnBas::SameAcctNum(read.value(CrvnBas::col::LNCUST::AcctNum), session_.CurAcctNum))
        return;
    session::AccountEntry entry{
        .boxes = {{CrvnBas::col::LNCUST::Notes, {QVariant(now), u"Notes"_s, QString()}}},
        .contact = {},
        .contactBoxes = {},
        .rowRead = CrvnBas::AsRead<QVariantList>::Of(read),
        .contactRead = CrvnBas::AsRead<QVariantList>::NewRow(),
        .contactToo = false,
    };
    const forms::WaitCursor wait;
    const auto answer = session::AccountsController(session_).Save(db_, entry, rt::Now());
    const engine::AccountSaved* out = std::get_if<engine::AccountSaved>(&answer);
    if (out == nullptr || !out->written) {
        if (out != nullptr)
            CrvnBas::ShowNotWritten(*out);
        return;
    }
    cust_.Working()[CrvnBas::col::LNCUST::Notes] = now;
    cust_.Saved()[CrvnBas::col::LNCUST::Notes] = now;
}

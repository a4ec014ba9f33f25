// The six tabs' notes button: opens the notes window and keeps the account's
// Notes flag in step with whether any note is left.
#include "corvane/accounts/AccountTabs.h"

#include "corvane/accounts/AccountTabHost.h"
#include "corvane/accounts/frmNotes.h"
#include "corvane/app/Trace.h"
#include "corvane/session/AccountSession.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/records/RecordWriters.h"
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
    QVariant& flag = cust_.Working()[CrvnBas::col::LNCUST::Notes];
    const bool was = flag.toBool();
    const bool now = left > 0;
    if (was == now)
        return;
    flag = now;
    cust_.Saved()[CrvnBas::col::LNCUST::Notes] = now;
    ShowNotesMark(host_.NotesButtons(), now);
    if (Book().RecMode != CrvnBas::RecModeView) {
        Book().EditChanged = true;
        return;
    }
    // The account on screen is in the account draft; it is written at once. The data
    // controls refuse their own writes in view mode, hence edit mode meanwhile.
    if (!CrvnBas::SameAcctNum(cust_.Working()[CrvnBas::col::LNCUST::AcctNum], session_.CurAcctNum))
        return;
    const forms::WaitCursor wait;
    const int mode = Book().RecMode;
    Book().RecMode = CrvnBas::RecModeEdit;
    int action = CrvnBas::saveAccountOnly;
    int err = 0;
    CrvnBas::SaveCustRec(cust_, contact_, action, true, err);
    Book().RecMode = mode;
}

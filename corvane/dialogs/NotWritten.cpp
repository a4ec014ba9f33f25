/*
 * Picks the box for a failed write by its stage; pass only failures, since any stage but Changed
 * goes to ShowNotSaved.
 */
#include "corvane/dialogs/NotWritten.h"

#include "corvane/engine/WriteService.h"
#include "corvane/records/RecordWriters.h"
#include "platform/forms/Modal.h"

namespace CrvnBas {

void ShowNotWritten(const engine::WriteOutcome& out)
{
    if (out.stage == engine::WriteStage::Changed) {
        forms::MsgBox(out.description, forms::vbExclamation, QStringLiteral("Data was not saved..."));
        return;
    }
    ShowNotSaved(out.error, out.description);
}

} // namespace CrvnBas

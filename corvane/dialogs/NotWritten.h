#pragma once
// What the user reads when a tab's save did not stand, the same on every tab.

namespace engine {
struct WriteOutcome;
}

namespace CrvnBas {

// A write the service refused because another writer changed a row the
// entry read (stage Changed) is a refusal, not an error: said in the words
// the controller gave it (`out.description`, which names the row) under
// "Data was not saved...", with the exclamation icon and no error number.
// Any other failure is the record writers' failure box (ShowNotSaved) with
// the engine's number and text.
void ShowNotWritten(const engine::WriteOutcome& out);

} // namespace CrvnBas

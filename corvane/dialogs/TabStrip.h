#pragma once
// The tab strip of the main window as every tab's folder knows it: the
// indexes of its tabs and the result codes of their save routines.

namespace tabstrip {

// Indexes of the tabs of the main window (vsIndexTab1).
enum Tab : int { TabInfo = 0, TabStatus = 1, TabTranList = 2, TabTranDetail = 3, TabBillInfo = 4, TabBillsOut = 5 };

// Result codes of the tabs' save routines (action 1 edit, 2 add; result by
// reference, set to 0 by the caller). Saves are atomic: a routine either
// saved everything it had to or nothing, so no code means "saved in part".
namespace SaveResult {
constexpr int Saved = 0;
// SaveTran, edit only: saved, and the later transactions recalculated.
constexpr int Recalculated = 1111;
// SaveTran, edit only: the user cancelled the recalculation; nothing saved.
constexpr int UserCancelled = 99;
// A save routine that is not available in this build: nothing saved, and
// nothing has told the user yet.
constexpr int NotAvailable = -32768;
// An entry that holds no value: nothing saved, the user told which box to
// correct and the focus put there.
constexpr int Refused = -32767;
// Any other non-zero value is the database error number of a failed write,
// already reported by the record writer.
} // namespace SaveResult

} // namespace tabstrip

#pragma once
// The shared record writers: every screen and run that changes an account, its
// contact, a transaction, a billing record or an outstanding bill puts the
// row into its draft and hands it to one of these, which writes the working
// copy into the table column by column through the main window's data
// control and stamps the date of the change in STATS.
//
// Each writer is one database transaction (nested as a savepoint when the
// caller has one open): the row, the contact with its account and the STATS
// stamp are written together or not at all.
//
// All return true on success. On failure `errNum` receives the engine's error
// number and, with `showErrors`, the writer shows its own message; a success
// leaves `errNum` as the caller set it, or 0 when a failure was overcome.

#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"

namespace CrvnBas {

// The data file and controls of the open book.
MainData& MainWindowData();

// Actions of the writers. (An account and its contact are written by the
// engine's SaveAccount, from the rows as the tabs read them.)
enum SaveAction : int { saveEdit = 1, saveAdd = 2 };

// Write the working copy as a new row (action 2) or over the current row of
// the data control (any other action), and stamp the table's STATS column.
bool SaveTranRec(const LinkDraft& link, int action, bool showErrors, int& errNum); // LNTRAN, dcTran, TranTabl
// The same without the stamp, for a run of rows written in one database
// transaction that stamps TranTabl once (StampTableDate).
bool SaveTranRecUnstamped(const LinkDraft& link, int action, bool showErrors, int& errNum);
bool SaveBInfRec(const BillingDraft& billing, int action, bool showErrors,
                 int& errNum);                                                     // BILLING, dcBillInfo
bool SaveBOutRec(const BillDraft& bill, int action, bool showErrors, int& errNum); // BILLSOUT, dcBillOut

// Delete the current row of dcBillInfo or dcBillOut and stamp BillTabl or
// BoutTabl.
bool DelBInfRec(bool showErrors, int& errNum);
bool DelBOutRec(bool showErrors, int& errNum);

// The writers' failure box for a save that failed elsewhere in the same
// unit (the account's money written by the engine): "Data was not saved..."
// with the engine's number and text.
void ShowNotSaved(long number, const QString& description);

// Stamps today's date into STATS column `statsColumn` with the posting-year
// step, as the writers do; for code that changes rows without a writer.
void StampTableDate(int statsColumn);

} // namespace CrvnBas

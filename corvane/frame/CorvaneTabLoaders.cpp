// Loaders and savers of the transaction and billing tabs. Those tabs are not
// built yet: until they are, loading leaves them as they are (a tab with no
// records), and a save reports that nothing was saved, so that the
// record-mode controller keeps the entries.
#include "corvane/frame/Corvane.h"

#include "platform/forms/Forms.h"

void Corvane::PopBillInfo(int) {}
void Corvane::PopBillOut(int) {}
void Corvane::Check4Bills(int, const QString&, bool) {}

void Corvane::SaveBInf(int, int& result)
{
    result = accounts::SaveResult::NotAvailable;
}

void Corvane::SaveBOut(int, int& result)
{
    result = accounts::SaveResult::NotAvailable;
}

// Reactivation is not built yet: the account stays as it is.
void Corvane::ReactivateAcct()
{
    forms::Beep();
}

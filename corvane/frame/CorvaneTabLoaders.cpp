// Loaders of the six tabs. The tabs' own fields are not built yet; until
// they are, loading a record leaves the tabs as they are.
#include "corvane/frame/Corvane.h"

void Corvane::PopCust(int) {}
void Corvane::PopTran(int) {}
void Corvane::PopBillInfo(int) {}
void Corvane::PopBillOut(int) {}
void Corvane::Check4Bills(int, const QString&, bool) {}

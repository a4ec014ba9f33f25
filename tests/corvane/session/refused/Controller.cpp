// Not built: the include check's sample for the session and its controllers.
// Each refused line must be named; the allowed ones must not.
#include "corvane/frame/Corvane.h"
#include "corvane/engine/WriteService.h"
#include "platform/forms/Modal.h"
#include "corvane/session/AccountSession.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/Tables.h"
#include "corvane/transactions/BillPayment.h"
#include "platform/dao/Database.h"

#include <QDate>
#include <QLineEdit>
#include <QtWidgets/QCheckBox>
#include <vector>

// A controller that reads the open book or a record buffer is named; a
// comment naming Prefs is not.
QString Current() { return CrvnBas::Book().CurAcctNum; }
int Columns() { return int(CrvnBas::TranRec.Working().size()); }

// Not built: the include check's sample. Each refused line must be named; the
// allowed ones must not.
#include "corvane/frame/Corvane.h"
#include "corvane/settings/Prefs.h"
#include "platform/forms/Modal.h"
#include "corvane/billing/BillRun.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "platform/runtime/Runtime.h"
#include "corvane/records/RecordWriters.h"
#include "platform/dao/DataControl.h"
#include "corvane/records/Tables.h"
#include "platform/dao/Database.h"

#include <QDate>
#include <QLineEdit>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

// A rule that reads TranRec or the Prefs is named; a comment naming them is not.
double Buffered() { return CrvnBas::CustRec.Working().size(); }
int Year() { return CrvnBas::Book().CurrPostYr; }

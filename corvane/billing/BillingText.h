#pragma once
// Reading and showing the billing tabs' amounts and dates: boxes hold amounts
// in the "Standard" format and dates as "mm/dd/yyyy".

#include "corvane/session/BillingController.h"
#include "platform/forms/TabWalk.h"
#include "platform/runtime/Runtime.h"

#include <QLineEdit>
#include <QVariant>
#include <cmath>
#include <optional>

namespace billing {

inline const QString kNoRecord = QStringLiteral("(No Record)");
inline const QString kEstimated = QStringLiteral("|estimated");

using rt::Standard;
inline QString DateText(const QDate& d)
{
    return d.isValid() ? rt::Format(d, u"mm/dd/yyyy") : QString();
}
// The question "Inconsistent dates..." asks of a Next Payment Due date
// (`next`) that lies before an outstanding bill (of `bill`): Yes moves it
// on to the next scheduled payment date.
inline QString NextDueBeforeABill(const QDate& next, const QDate& bill)
{
    return QStringLiteral("The computed 'Next Payment Due' date - ") + DateText(next) +
           QStringLiteral(" - is prior to an outstanding bill for ") + DateText(bill) +
           QStringLiteral(" ...\r\n\r\nDo you want me advance the Next Payment Due date to the next scheduled "
                          "payment date?\r\n");
}
// The focus moves on as a Tab key moves it.
inline void FocusNext(QWidget* from)
{
    forms::FocusNextInWalk(from);
}

} // namespace billing

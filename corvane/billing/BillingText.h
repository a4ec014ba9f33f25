#pragma once
// Reading and showing the billing tabs' amounts and dates: boxes hold amounts
// in the "Standard" format and dates as "mm/dd/yyyy".

#include "corvane/engine/DueDates.h"
#include "corvane/session/BillingController.h"
#include "platform/forms/TabWalk.h"
#include "platform/runtime/Runtime.h"

#include <QLineEdit>
#include <QVariant>
#include <cmath>
#include <functional>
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
// Next Payment Due `due` on or before `bill`, the date of an outstanding bill
// that still owes: "Inconsistent dates..." asks NextDueBeforeABill through
// `ask` (true for Yes), and each Yes moves the date one period on by the
// frequency `freqIndex` and due day `dueCode` (engine::NextDueAfter) until it
// lies after the bill. The date taken; none when the user keeps it (No) or it
// cannot move on.
inline std::optional<QDate> NextDuePastABill(QDate due, const QDate& bill, int freqIndex, int dueCode,
                                             const std::function<bool(const QString& question)>& ask)
{
    while (bill.isValid() && due.isValid() && due <= bill) {
        if (!ask(NextDueBeforeABill(due, bill)))
            return std::nullopt;
        const QDate after = engine::NextDueAfter(freqIndex, dueCode, due);
        if (!after.isValid() || after <= due)
            return std::nullopt;
        due = after;
    }
    return due;
}
// What the Billing Info's save tells of a matured loan's final bill `bill`
// that a maturity moved on to `maturity` leaves outstanding.
inline QString MaturityBillStillAsks(const CrvnBas::Bill& bill, const QDate& maturity)
{
    const rt::Cents total = bill.billInt + bill.billPrin + bill.billOther + bill.ltFeeAmt + bill.billEscr;
    return QStringLiteral("The maturity bill dated ") + DateText(bill.billDate) +
           QStringLiteral(" is still outstanding ...\r\n\r\nIt still asks for Interest ") + Standard(bill.billInt.Value()) +
           QStringLiteral(", Principal ") + Standard(bill.billPrin.Value()) + QStringLiteral(", Other ") +
           Standard(bill.billOther.Value()) + QStringLiteral(", Late Fee ") + Standard(bill.ltFeeAmt.Value()) +
           QStringLiteral(" and Escrow ") + Standard(bill.billEscr.Value()) + QStringLiteral(": $") +
           Standard(total.Value()) + QStringLiteral(" in all.\r\n\r\nThe new Maturity Date (") + DateText(maturity) +
           QStringLiteral(") does not change this bill: it stays due until it is paid, or changed or deleted on "
                          "the Bills Outstanding tab.");
}
// The focus moves on as a Tab key moves it.
inline void FocusNext(QWidget* from)
{
    forms::FocusNextInWalk(from);
}

} // namespace billing

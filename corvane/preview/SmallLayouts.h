#pragma once
// The small layouts that read their rows from a window rather than from a
// working file: the notes of the account (the notes window's rows), the
// base-rate history in two page columns (the base-rate window's rows), the
// escrow activity (the list entries of the request) and the payment receipt
// (the transaction and account buffers' working copies). They are the
// composers of their rows in ReportDispatch.cpp.

#include <QString>
#include <QStringList>
#include <QVariant>

namespace preview {

class ReportFrame;

void ComposeNotes(ReportFrame& f);
void ComposeBasRateHist(ReportFrame& f);
void ComposeEscro(ReportFrame& f);
void ComposePymtRecpt(ReportFrame& f);

// The receipt's amounts table: twelve rows of three cells.
struct ReceiptValues
{
    QVariant tranDate, intPymt, prinPymt, ltFeePymt, otherPymt, escroPmt, oldPrin;
};
QList<QStringList> ReceiptRows(const ReceiptValues& v);

// The lender line of the receipt: name, then each address part after ", ",
// blank parts left out; empty when the name is blank.
QString ReceiptLenderLine(const QString& name, const QString& addr1, const QString& addr2,
                          const QString& addr3);

} // namespace preview

#include "corvane/records/RecordBuffers.h"

namespace CrvnBas {

RecordBuffer::RecordBuffer(const char* table, int count) : table_(QString::fromLatin1(table)), count_(count)
{
    Size();
}

void RecordBuffer::Size()
{
    // Filled in place: a run sizes the buffers once for every account.
    working_.fill(QVariant(), count_);
    saved_.fill(QVariant(), count_);
}


bool SameAcctNum(const QVariant& a, const QVariant& b)
{
    return a.toString().trimmed().compare(b.toString().trimmed(), Qt::CaseInsensitive) == 0;
}

QString NormalAcctNum(const QVariant& acctNum)
{
    return acctNum.toString().trimmed().toUpper();
}

} // namespace CrvnBas

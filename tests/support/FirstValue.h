#pragma once
// The first value a query reads from a test's book, -1 when it reads no row:
// what a test checks the file holds after a save.

#include "platform/dao/Database.h"

#include <QString>

namespace testing_support {

inline double FirstValue(dao::Database& db, const QString& sql)
{
    dao::Recordset rs = db.OpenRecordset(sql);
    const double v = rs.EOF_() ? -1 : rs.Value(0).toDouble();
    rs.Close();
    return v;
}

} // namespace testing_support

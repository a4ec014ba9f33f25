#pragma once
// Version 4 data files for the tests: SQLite files in the version 4 layout
// (the leading columns of each version 5 table, no Notes table), filled row
// by row. The conversion reads them through the same reader interface as a
// Jet file.

#include <QString>
#include <QVariantList>

namespace convert_test {

class V4File
{
public:
    // Creates `path` with every version 4 table and no rows. `stats` false
    // leaves the STATS table empty.
    explicit V4File(const QString& path);

    const QString& path() const { return path_; }

    // An account: number, name, comment, LastUpdt (null for none), IntPdYTD.
    V4File& Account(const QString& number, const QString& name, const QString& comment = QString(),
                    const QVariant& lastUpdt = QVariant(), double intPdYtd = 0);
    V4File& Contact(const QString& number, const QString& addr1);
    V4File& Transaction(const QString& number, const QString& tranDate, double prin);
    V4File& Billing(const QString& number, const QString& name, double billAmt);
    V4File& BillOut(const QString& number, const QString& billDate);
    V4File& BillHist(const QString& number, const QString& name, const QString& billDate);
    V4File& BillPrtd(const QString& number, const QString& name, const QString& billDate);
    V4File& Rate(const QString& effDate, double rate);
    // The STATS row: CustTabl, TranTabl, BillTabl, BoutTabl, BillPrtd, BillThru (texts "yyyy-mm-dd" or null).
    V4File& Stats(const QVariantList& dates);
    // One account A1 with one row of each kind, and the STATS row.
    V4File& OneOfEachRow();
    // Any statement (a column added, a table dropped).
    V4File& Sql(const QString& sql, const QVariantList& params = {});

private:
    QString path_;
};

} // namespace convert_test

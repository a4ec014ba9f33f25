#pragma once
// The table loaders of a conversion: each copies one version 4 table into the
// new file row by row, on one contract (status text and gauge, a log block,
// Yes/No retry of a failed save, stop on the user's word). The loaders ask
// the user through the modal seam and report progress through the hooks; they
// never touch a window themselves.

#include "utilities/convert/ConvertLog.h"
#include "utilities/convert/SourceReader.h"

#include "platform/dao/Database.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace convert {

struct ConversionHooks {
    std::function<void(const QString& text)> status;            // the status panel's text
    std::function<void(int percent, const QString& caption)> gauge;
};

// What a table loader needs to know of its table beyond the contract.
struct TableSpec;

class Conversion
{
public:
    struct Account {
        QString number;
        QString name;
    };

    // `target` is the new file, open; `memo` is the "conversion memo" option.
    Conversion(const SourceReader& source, QString oldFile, dao::Database& target, ConvertLog log, bool memo,
               ConversionHooks hooks);

    // The seven loaders in order, each only when all before it went on;
    // true when every table was converted.
    bool Run();

    bool CustLoad();
    bool TranLoad();
    bool BillLoad();
    bool BoutLoad();
    bool BHistLoad();
    bool BprtdLoad();
    bool FRIndexLoad();

    int PostYear() const { return postYear_; }
    const std::vector<Account>& Converted() const { return converted_; }

private:
    bool LoadTable(const TableSpec& table);
    // Reads an old table in the loader's order; on failure says why (box and
    // log) and gives nothing.
    std::optional<SourceTable> ReadOld(const QString& table, const QStringList& orderBy, int columns);
    // Adds `values` as a new row of `rs`, a recordset on `table`; 0, or the
    // engine's error number with its description kept in lastError_. A row
    // holding an amount beyond what the books hold is refused so too.
    long SaveRow(dao::Recordset& rs, const QString& table, const QVariantList& values);
    // Asks Yes (save again) or No (stop) after a failed save; true for Yes.
    bool AskRetry(const QString& what, long error);
    void Abort(const QString& key, long error);
    void SetGauge(long done, long total);
    // Writes one date column of the new STATS row (column 6 and the posting
    // year too while the year is unset); a value that is no date is ignored.
    void SaveStatsDate(const std::optional<QDate>& date, int column);
    // Column `column` of the old STATS row as a date, when it holds one.
    std::optional<QDate> OldStatsDate(int column);
    void SettlePostingYear(const QDate& latest, const QDate& customerTable, double ytdTotal);

    const SourceReader& source_;
    QString oldFile_;
    dao::Database& target_;
    ConvertLog log_;
    bool memo_;
    ConversionHooks hooks_;
    int postYear_ = 0;
    std::vector<Account> converted_;
    QSet<QString> convertedKeys_; // trimmed, upper case
    std::optional<std::optional<QVariantList>> oldStats_; // read once; inner empty: no row
    QString lastError_;
};

// A value as the log and the boxes show it (dates as m/d/yyyy).
QString ValueText(const QVariant& value);

} // namespace convert

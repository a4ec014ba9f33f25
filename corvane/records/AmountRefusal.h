#pragma once
// Whether the books can take a row read from elsewhere (an older file being
// converted): its amounts checked as reading it into its record checks them.

#include "platform/dao/Error.h"

#include <QString>
#include <QVariantList>
#include <optional>

namespace CrvnBas {

// Why the books cannot take `row` of `table` (LNCUST, LNTRAN, BILLING or
// BILLSOUT, its values in the table's column order): the refusal that reading
// it into its record throws for an amount beyond what the books hold, naming
// the account, the table, the column and the value (a text, such as "NaN", as
// the row holds it). Nothing when the books hold every amount of the row, or
// for another table.
std::optional<dao::Error> AmountRefusal(const QString& table, const QVariantList& row);

} // namespace CrvnBas

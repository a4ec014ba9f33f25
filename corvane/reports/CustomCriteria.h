#pragma once
// The conditions of a customized report, built from the rows the user filled
// in the Customize Report dialog. Every value (typed or chosen) goes into the
// condition as a bound parameter ("?"), never as query text of its own.

#include <QList>
#include <QString>
#include <QVariantList>

namespace dao {
class Database;
}

namespace reports {

// One criteria row as the dialog holds it.
struct CriteriaRow
{
    QString caption{};   // the field's caption
    int position = -1;   // the field's column position in its table
    QString op{};        // the operator caption; empty when none is chosen
    bool fromChooser = false;
    int choice = -1;           // the chooser's chosen index; -1 for none
    QString choiceCaption{};   // the chooser's chosen caption
    QString typed{};           // the value box's text
    bool orConnective = false; // rows 2 to 4: OR with the row above (AND only when AND is selected)
};

// Families of customized reports.
inline const QString kFamilyList = QStringLiteral("List Accounts");
inline const QString kFamilyTrial = QStringLiteral("Trial Balance");
inline const QString kFamilyInfo = QStringLiteral("Billing Info Summary");
inline const QString kFamilyPastDue = QStringLiteral("Past Due");

struct CustomCriteria
{
    // The conditions joined as the user joined them. On the report's table;
    // for the past-due report on LNCUST and BILLING of one account, each
    // column named with its table ("[LNCUST].[Officer]").
    QString where;
    QVariantList params; // the values of where's "?", in order
    QString readable; // "Account Name Contains 'Smith' AND ..."
    QString error;    // a typed value that is not a date or not a number
};

// The table of a row's field: "BILLING" for the billing summary, for the
// past due report all but its four account captions; else "LNCUST".
QString CriteriaTable(const QString& family, const QString& caption);

// Builds the conditions of `rows` (the rows with a chosen field, in order),
// reading each column's name and type from `db`. Stops at the first row
// without an operator or a value. Throws dao::Error when a column position
// is not one of the table's.
CustomCriteria BuildCustomCriteria(dao::Database& db, const QString& family, const QList<CriteriaRow>& rows);

} // namespace reports

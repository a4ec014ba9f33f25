#pragma once
// The billing wizard's list of outstanding bills (WizBills) and the grid that
// edits it: nine text columns a row (0 account number, 1 due date, 2 interest,
// 3 principal, 4 other, 5 late-fee date, 6 escrow, 7 late fee, 8 total), the
// cell rules, the totals and the caption, and a table model with a new-row
// line under the stored rows.

#include "corvane/records/Records.h"

#include "platform/forms/EntryGrid.h"

#include <QAbstractTableModel>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace billing::wizbill {

using BillRow = std::array<QVariant, 9>;
using BillList = std::vector<BillRow>;

inline constexpr int kAmountCols[] = {2, 3, 4, 6, 7};

// A row of the column defaults: "none", empty, "0.00" ..., "(unknown)".
BillRow DefaultRow();
// A cell as stored: a date as "mm/dd/yyyy" (other text kept as typed), an
// amount column in "Standard" format ("0.00" for what is not a number).
void NormaliseCell(BillRow& row, int col);
// Column 8: the sum of the row's amounts.
void RecomputeTotal(BillRow& row);
// The column totals (2, 3, 4, 6, 7 and 8) over every row; an amount below 0
// adds nothing.
std::array<double, 9> Totals(const BillList& bills);
// A row that becomes an outstanding bill: it has a due date or an amount.
// An untouched row of defaults is left out.
bool WillBeSaved(const BillRow& row);
// A text of a row that is no date or amount: its column's caption and the text.
struct UnreadCell
{
    QString caption;
    QString text;
    bool date = false;
};
// The bill a row that will be saved makes: its account number, due date and
// amounts each read once from the texts (an amount to the cent; an empty one
// is 0, the late-fee date "(unknown)" or empty none), a late fee without a
// late-fee date dated `pastDueDays` after the due date. A text that cannot
// be read is named instead, so that it is never saved as 0.
std::variant<CrvnBas::Bill, UnreadCell> BillOf(const BillRow& row, int pastDueDays);
// "1 Bill Outstanding for Acct. A1", "3 Bills Outstanding for Acct. A1",
// counting the rows that will be saved.
QString Caption(const BillList& bills, const QString& acct);

// Why a cell's new value is refused; nothing when accepted. An amount column
// takes only what the one checked money reader reads, and nothing below 0
// (named by its caption);
// `dueDate` is the row's due date as stored (empty for a row without one): an
// amount is refused until its bill has a due date, so that no bill without a
// date is ever counted or saved.
std::optional<forms::CellRefusal> RefuseCell(int col, const QString& value, const QString& dueDate,
                                             bool escrowAccount, bool lateFeesOn);

// The grid's model over a bill list it does not own: the stored rows and a
// new-row line under them. An edit of a stored row is written at once (its
// cell normalised and its total recomputed); an edit of the new-row line
// makes that line the list's new last row (a row of defaults first) and puts
// a new-row line under it, so the cell edited stays where it is. An entry
// `refuse` refuses, or an amount cell's entry that is no amount, is refused
// without a word: the grid tells the user (forms::MakeEntryGrid); `changed`
// runs after every change of the list.
class BillGridModel : public QAbstractTableModel, public forms::CellRules
{
    Q_OBJECT
public:
    BillGridModel(BillList& bills, QObject* parent = nullptr);

    // `row` may be the new-row line (StoredRows()).
    std::function<std::optional<forms::CellRefusal>(int row, int col, const QString& value)> refuse;
    // The due date stored in `row`; empty for the new-row line.
    QString DueDateOf(int row) const;
    std::function<void()> changed;

    std::optional<forms::CellRefusal> RefuseEntry(const QModelIndex& cell, const QString& entry) const override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Removes stored row `row`; false for the last remaining row.
    bool RemoveBill(int row);
    // The list was replaced or changed outside the model.
    void Reload();
    int StoredRows() const { return int(bills_.size()); }

private:
    BillList& bills_;
};

} // namespace billing::wizbill

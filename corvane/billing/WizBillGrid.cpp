/*
 * Keeps a wizard's outstanding bills as rows of nine text cells and edits them through a Qt table
 * model. An entry reaches BillGridModel::setData, which refuses it or stores it, then runs
 * NormaliseCell, RecomputeTotal and the changed hook in that order. The free functions work on
 * rows without the model, so sums, caption and saving read the same stored text the grid shows.
 * WillBeSaved picks the rows that count, and BillOf turns such a row into a typed bill or names
 * the cell it could not read. Column numbers are the shared key throughout.
 */
#include "corvane/billing/WizBillGrid.h"

#include "corvane/dialogs/FieldHelpers.h"
#include "platform/forms/Modal.h"

#include "corvane/engine/LateFeeRule.h"
#include "platform/runtime/Cents.h"
#include "platform/runtime/Runtime.h"

#include <array>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace billing::wizbill {

namespace {

// Indexed by column number, so the order must match the row layout. The same texts serve as grid
// headers, in refusal messages and in UnreadCell. They are decoded as Latin-1 in some places and
// UTF-8 in another, which agree only for plain ASCII.
const std::array<const char*, 9> kCaptions = {"LnNumb",   "Due Date",   "Interest Due", "Prin. Due", "Other Due",
                                               "LFDate",   "Escrow Due", "Late Fee",     "Total Bill"};

// Column 8 counts here but is absent from kAmountCols: the total is checked, formatted and aligned
// like an amount, yet must not enter its own sum.
bool IsAmountCol(int col)
{
    return col == 2 || col == 3 || col == 4 || col == 6 || col == 7 || col == 8;
}

// A cell's amount through the one checked money reader; what it refuses (an
// amount below 0 among it: a bill asks for none) adds nothing, so no total
// goes below 0.
double AmountOf(const QVariant& v)
{
    return CrvnBas::ReadAmount(v.toString(), CrvnBas::AmountSign::NotNegative).value.value_or(0.0);
}

// An amount cell takes only what the checked money reader reads, and no
// amount below 0.
std::optional<forms::CellRefusal> AmountRefusal(int col, const QString& value)
{
    if (!IsAmountCol(col))
        return std::nullopt;
    const CrvnBas::AmountReading read = CrvnBas::ReadAmount(value, CrvnBas::AmountSign::NotNegative);
    if (read.value)
        return std::nullopt;
    return forms::CellRefusal{u"The entry in \"%1\" is refused: %2."_s.arg(QString::fromLatin1(kCaptions[col]), read.why),
                              u"Invalid Entry"_s, forms::vbExclamation};
}

} // namespace

BillRow DefaultRow()
{
    BillRow r;
    r[0] = u"none"_s;
    r[1] = QString();
    // BillOf compares against this exact text to mean no late-fee date, so the two must change
    // together.
    r[5] = u"(unknown)"_s;
    for (int c : {2, 3, 4, 6, 7, 8})
        r[c] = u"0.00"_s;
    return r;
}

void NormaliseCell(BillRow& row, int col)
{
    if (col == 1) {
        const auto d = rt::ParseDate(row[1].toString().trimmed());
        if (d)
            row[1] = rt::Format(*d, u"mm/dd/yyyy");
    } else if (IsAmountCol(col)) {
        // Rounding comes before formatting, so the stored text carries whole cents: 12.346 becomes
        // 12.35. Later sums read this text back, not the figure as typed.
        const std::optional<double> v = CrvnBas::ReadAmount(row[col].toString()).value;
        row[col] = rt::Format(v ? rt::RoundCents(*v) : 0.0, u"Standard");
    }
}

// Each amount is turned into cents before it is added, so binary fractions cannot drift. Interest
// 100.00 and principal 850.25 with the rest at 0.00 give 950.25.
void RecomputeTotal(BillRow& row)
{
    rt::Cents cents;
    for (int c : kAmountCols)
        cents += rt::Cents::Of(AmountOf(row[c]));
    row[8] = rt::Format(cents.Value(), u"Standard");
}

// The result is indexed by column number, so entries 0, 1 and 5 stay 0. Entry 8 adds up the stored
// row totals, and so relies on RecomputeTotal having run after each change to an amount.
std::array<double, 9> Totals(const BillList& bills)
{
    std::array<rt::Cents, 9> cents{};
    for (const BillRow& r : bills)
        for (int c : {2, 3, 4, 6, 7, 8})
            cents[c] += rt::Cents::Of(AmountOf(r[c]));
    std::array<double, 9> totals{};
    for (int c = 0; c < 9; ++c)
        totals[c] = cents[c].Value();
    return totals;
}

bool WillBeSaved(const BillRow& row)
{
    // Text that is no date also counts here. Such a row is not dropped quietly: BillOf returns its
    // due date as unread.
    if (!row[1].toString().trimmed().isEmpty())
        return true;
    for (int c : kAmountCols)
        if (AmountOf(row[c]) != 0)
            return true;
    return false;
}

// Stops at the first unreadable cell, in the order due date, late-fee date, then amounts. The
// total in column 8 is not read, since it only repeats the other amounts.
std::variant<CrvnBas::Bill, UnreadCell> BillOf(const BillRow& row, int pastDueDays)
{
    CrvnBas::Bill bill;
    bill.acctNum = row[0].toString().trimmed();
    const auto unread = [&](int col) {
        return UnreadCell{QString::fromLatin1(kCaptions[col]), row[col].toString(), col == 1 || col == 5};
    };
    const QString due = row[1].toString().trimmed();
    const std::optional<QDate> dueDate = rt::ParseDate(due);
    if (!dueDate)
        return unread(1);
    bill.billDate = *dueDate;
    const QString feeDate = row[5].toString().trimmed();
    if (!feeDate.isEmpty() && feeDate != u"(unknown)"_s) {
        const std::optional<QDate> d = rt::ParseDate(feeDate);
        if (!d)
            return unread(5);
        bill.ltFeeDate = *d;
    }
    // Pairs each column with the bill field it fills, so one loop reads, checks and converts all
    // five amounts alike.
    const std::pair<int, rt::Cents CrvnBas::Bill::*> amounts[] = {
        {2, &CrvnBas::Bill::billInt},   {3, &CrvnBas::Bill::billPrin}, {4, &CrvnBas::Bill::billOther},
        {6, &CrvnBas::Bill::billEscr},  {7, &CrvnBas::Bill::ltFeeAmt}};
    for (const auto& [col, member] : amounts) {
        const std::optional<double> amount = CrvnBas::ReadAmount(row[col].toString()).value;
        if (!amount)
            return unread(col);
        bill.*member = rt::Cents::Of(*amount);
    }
    // Must follow the loop, because ltFeeAmt is filled there. A date given in the row is kept, and
    // a zero fee gets no date.
    if (bill.ltFeeAmt > rt::Cents() && !bill.ltFeeDate.isValid())
        bill.ltFeeDate = engine::LateFeeDate(bill.billDate, pastDueDays);
    return bill;
}

QString Caption(const BillList& bills, const QString& acct)
{
    long n = 0;
    for (const BillRow& r : bills)
        n += WillBeSaved(r) ? 1 : 0;
    // The closing 0 in the pattern keeps a digit when nothing counts, giving "0 Bills".
    return rt::Format(double(n), u"######0") + (n == 1 ? u" Bill "_s : u" Bills "_s) + u"Outstanding for Acct. "_s +
           acct.trimmed();
}

std::optional<forms::CellRefusal> RefuseCell(int col, const QString& value, const QString& dueDate,
                                             bool escrowAccount, bool lateFeesOn)
{
    using forms::CellRefusal;
    if (col == 1 && !rt::IsDate(value.trimmed()))
        return CellRefusal{value + u" is not a valid date.\r\nPlease use the format 'm/d/yy[yy]' when entering dates."_s,
                           u"Invalid entry..."_s};
    if (auto refused = AmountRefusal(col, value))
        return refused;
    // The checks run from general to specific, and the first failure is the one reported. An entry
    // of 25.00 for escrow in an undated row names the missing due date, even if escrow is off as
    // well. A zero passes all the checks below, so an amount can be cleared whatever the settings.
    const double amount = AmountOf(value);
    if (IsAmountCol(col) && col != 8 && amount != 0 && !rt::IsDate(dueDate.trimmed()))
        return CellRefusal{u"This bill has no 'Due Date' ... please enter the bill's Due Date before its amounts."_s,
                           u"Missing entry"_s};
    if (col == 6 && amount > 0 && !escrowAccount)
        return CellRefusal{u"Escrow payments were not enabled for this account (see your Account Status tab)."_s,
                           u"Entry not allowed..."_s};
    if (col == 7 && amount > 0 && !lateFeesOn)
        return CellRefusal{u"The 'Charge Late Fee' option is not enabled in your program 'Preferences' "
                           u"(Billing Prefernces tab)."_s,
                           u"Entry not allowed..."_s};
    return std::nullopt;
}

// ---- The model --------------------------------------------------------------------------

BillGridModel::BillGridModel(BillList& bills, QObject* parent) : QAbstractTableModel(parent), bills_(bills) {}

int BillGridModel::rowCount(const QModelIndex& parent) const
{
    // The extra one is the new-row line, which has no entry in bills_. Code that takes a row from
    // the view must therefore check it against bills_.size() before indexing.
    return parent.isValid() ? 0 : int(bills_.size()) + 1;
}

int BillGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 9;
}

QVariant BillGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(bills_.size()))
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return bills_[index.row()][index.column()].toString();
    if (role == Qt::TextAlignmentRole && IsAmountCol(index.column()))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

// The amount check runs even when no refuse hook is set. The hook sees only entries that passed
// it, and may get a row equal to the stored count.
std::optional<forms::CellRefusal> BillGridModel::RefuseEntry(const QModelIndex& cell, const QString& entry) const
{
    if (auto refused = AmountRefusal(cell.column(), entry))
        return refused;
    return refuse ? refuse(cell.row(), cell.column(), entry) : std::nullopt;
}

bool BillGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    const int col = index.column();
    const QString text = value.toString();
    // Refusal comes before any change, so a refused entry on the new-row line adds no bill.
    if (RefuseEntry(index, text))
        return false;
    int row = index.row();
    if (row >= int(bills_.size())) {
        // The new-row line becomes the new bill and a new line comes under
        // it: the cell being entered (and the view's current cell) stays on
        // the bill.
        const int line = int(bills_.size());
        // With three bills the new-row line is row 3. Row 4 is announced as inserted, and the push
        // makes row 3 the fourth bill.
        beginInsertRows({}, line + 1, line + 1);
        bills_.push_back(DefaultRow());
        endInsertRows();
        // The edited line's label turns from the star into a number, and the star moves to the
        // line below.
        emit headerDataChanged(Qt::Vertical, line, line + 1);
        row = line;
    } else if (text.isEmpty()) {
        return false; // an empty cell hands nothing over
    }
    BillRow& r = bills_[row];
    r[col] = text;
    NormaliseCell(r, col);
    RecomputeTotal(r);
    // The whole row is announced because the total changes along with the edited cell.
    emit dataChanged(this->index(row, 0), this->index(row, 8));
    if (changed)
        changed();
    return true;
}

Qt::ItemFlags BillGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The account number, late-fee date and total are shown but cannot be edited in a view.
    if (index.column() != 0 && index.column() != 5 && index.column() != 8)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant BillGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < 9 ? QString::fromUtf8(kCaptions[section]) : QVariant();
    return section < int(bills_.size()) ? QVariant(QString::number(section + 1)) : QVariant(u"*"_s);
}

// Passed to RefuseCell, the empty result for the new-row line blocks any nonzero amount there, so
// a new bill has to begin with its due date.
QString BillGridModel::DueDateOf(int row) const
{
    return row >= 0 && row < int(bills_.size()) ? bills_[size_t(row)][1].toString() : QString();
}

bool BillGridModel::RemoveBill(int row)
{
    // Keeps at least one stored row; an empty list also gives false.
    if (bills_.size() <= 1 || row < 0 || row >= int(bills_.size()))
        return false;
    beginRemoveRows({}, row, row);
    bills_.erase(bills_.begin() + row);
    endRemoveRows();
    if (changed)
        changed();
    return true;
}

void BillGridModel::Reload()
{
    // bills_ is a reference, so there is nothing to copy. The reset makes views drop their indexes
    // and read again, and changed is not run.
    beginResetModel();
    endResetModel();
}

} // namespace billing::wizbill

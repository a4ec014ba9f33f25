#pragma once
// Grids whose cells take entries as the program's boxes do. A cell's entry is
// handed to the model when its editor is left (Enter, Tab, a click elsewhere)
// and may be refused by the model's rule. The grid tells a refusal once the
// view is done with the editor, never from inside the model's setData: the
// view calls setData inside its commit of the editor, and a question asked
// there runs events that close and destroy that editor under the commit.

#include <QString>
#include <optional>
#include <vector>

class QModelIndex;
class QTableView;

namespace forms {

// Why a cell refuses an entry: the message, its title and its icon (the
// message box style).
struct CellRefusal
{
    QString text;
    QString title;
    int style = 64; // vbInformation
};

// A grid model whose cells may refuse an entry implements this beside
// QAbstractItemModel: its setData refuses (returns false, asking nothing)
// exactly the entries RefuseEntry refuses, and the entry grid tells why.
class CellRules
{
public:
    virtual ~CellRules() = default;
    virtual std::optional<CellRefusal> RefuseEntry(const QModelIndex& cell, const QString& entry) const = 0;
};

// Makes `view` an entry grid:
// - an editor left as it opened hands nothing over;
// - an entry the model refuses (through CellRules) is not handed over; once
//   the editor is closed the grid beeps and shows the refusal, and then the
//   cell is current again with its editor holding what was typed, all of it
//   selected, for the user to correct (Esc gives the cell's value back);
// - Enter hands the cell over and moves to the next column of `enterWalk` in
//   the same row; from its last column (or one not in it) to the first
//   column of the next row, the last row staying where it is. A refused
//   entry keeps the cell. Enter is taken whether an editor is open or not.
// The editor opens with the cell's value selected (as every text box keeps
// a selection made before it is shown), so what is typed replaces the value.
void MakeEntryGrid(QTableView* view, std::vector<int> enterWalk);

} // namespace forms

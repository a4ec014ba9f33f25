// The billing wizard's bill grid on step 10: its columns, the totals row and
// caption under it, the entry rules of its cells (the Enter walk, the
// refusals), and the popup menu that deletes a row.
#include "corvane/billing/frmWizBillInfo.h"

#include "corvane/billing/BillingText.h"
#include "corvane/billing/BillInfoTab.h"
#include "corvane/billing/TabHost.h"
#include "corvane/settings/Prefs.h"

#include "platform/forms/EntryGrid.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Layout.h"
#include "platform/forms/Modal.h"

#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using namespace billing;

// Fills step 10 from top to bottom in the order the widgets are added: caption, table, totals row.
// The panel must already have a QVBoxLayout, because the static_cast takes the layout's type as
// given.
void frmWizBillInfo::BuildGrid(QFrame* panel)
{
    auto* l = static_cast<QVBoxLayout*>(panel->layout());
    dbgBOutCaption = new QLabel(panel);
    dbgBOutCaption->setObjectName(u"dbgBOutCaption"_s);
    dbgBOutCaption->setAlignment(Qt::AlignCenter);
    l->addWidget(dbgBOutCaption);
    dbgBOut = new QTableView(panel);
    dbgBOut->setObjectName(u"dbgBOut"_s);
    dbgBOutModel = new wizbill::BillGridModel(main_.WizBills, dbgBOut);
    dbgBOut->setModel(dbgBOutModel);
    // Columns 0 and 5 stay in the model but out of sight. The column numbers do not move up for
    // that, so the lists below skip 5 and the first cell a user can reach is column 1.
    dbgBOut->setColumnHidden(0, true);
    dbgBOut->setColumnHidden(5, true);
    dbgBOut->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgBOut->setEditTriggers(QAbstractItemView::AllEditTriggers);
    dbgBOut->verticalHeader()->setDefaultSectionSize(forms::TwipsToPixels(255));
    dbgBOut->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    dbgBOut->setFixedHeight(forms::TwipsToPixels(1900));
    // The filter goes on the viewport as well as the table, because Qt delivers a table's mouse
    // events to its viewport; eventFilter tests for exactly that widget.
    dbgBOut->installEventFilter(this);
    dbgBOut->viewport()->installEventFilter(this);
    l->addWidget(dbgBOut);
    // The totals row under the grid, each total under its column.
    std::vector<std::pair<int, QLabel*>> cells;
    // Labels are stored in lblOutTot under their column number, so RefreshGridTotals can address
    // them with the same numbers. Column 0 carries the heading text and no amount, and column 1
    // has no total.
    for (int c : {0, 2, 3, 4, 6, 7, 8}) {
        auto* label = new QLabel(c == 0 ? u"Totals Due: "_s : u"0.00 "_s, panel);
        label->setObjectName(u"lblOutTot%1"_s.arg(c));
        label->setFont(wizard::ArialFont(6.75));
        label->setStyleSheet(u"color: #800000;"_s);
        label->setAlignment((c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        lblOutTot[c] = label;
        cells.emplace_back(c, label);
    }
    QFrame* totals = forms::NewColumnFooter(dbgBOut, cells, panel);
    totals->setStyleSheet(u"background: #e0e0e0;"_s);
    l->addWidget(totals);

    // The cells take entries as boxes do: a refusal is told once the cell's
    // editor is closed, Enter walks the row's cells and then the next row.
    dbgBOutModel->refuse = [this](int row, int col, const QString& value) -> std::optional<forms::CellRefusal> {
        // While Loading is set the wizard is filling in its own defaults, so nothing is refused;
        // nullopt means the value is accepted.
        if (Loading)
            return std::nullopt;
        // The row's due date, the escrow option and the late fee preference are read at the moment
        // of entry, so a change to one of them counts for the next cell.
        return wizbill::RefuseCell(col, value, dbgBOutModel->DueDateOf(row), EscrowAccount(),
                                   CrvnBas::Prefs.LateFeesOn);
    };
    // The cells the Enter walk visits, in order: the visible columns only, so Enter cannot land in
    // a hidden cell.
    forms::MakeEntryGrid(dbgBOut, {1, 2, 3, 4, 6, 7, 8});
    dbgBOutModel->changed = [this] { RefreshGridTotals(); };
    forms::Events(dbgBOut)->OnGotFocus([this] { dbgBOut_GotFocus(); });

    mnuPU = new QMenu(this);
    mnuPU->setObjectName(u"mnuPU"_s);
    mnuPUDelRow = mnuPU->addAction(u"Delete highlighted row"_s);
    mnuPUCancel = mnuPU->addAction(u"Cancel"_s);
    connect(mnuPUDelRow, &QAction::triggered, this,
            forms::Guarded(QStringLiteral("mnuPUDelRow_Click"), [this] { mnuPUDelRow_Click(); }));
    connect(mnuPUCancel, &QAction::triggered, this,
            forms::Guarded(QStringLiteral("mnuPUCancel_Click"), [this] { mnuPUCancel_Click(); }));
}

int frmWizBillInfo::BillRows() const
{
    return int(main_.WizBills.size());
}

// Works out the totals and the caption afresh from the whole bill list instead of adjusting the
// old figures, so it may be called at any time. The model's changed callback runs it, and so does
// PopWizDefaults after it resets the list.
void frmWizBillInfo::RefreshGridTotals()
{
    const auto totals = wizbill::Totals(main_.WizBills);
    for (int c : {2, 3, 4, 6, 7, 8})
        lblOutTot[c]->setText(Standard(totals[c]) + u" "_s);
    dbgBOutCaption->setText(wizbill::Caption(main_.WizBills, WizAcctNum));
}

void frmWizBillInfo::dbgBOut_GotFocus()
{
    if (Loading)
        return;
    // With a single row and no current cell, the first visible cell becomes current so that typing
    // and the Enter walk have a place to start. With more rows the choice is left to the user.
    if (BillRows() == 1 && !dbgBOut->currentIndex().isValid())
        dbgBOut->setCurrentIndex(dbgBOutModel->index(0, 1));
    LastField = dbgBOut;
}

void frmWizBillInfo::dbgBOut_MouseUp()
{
    bool editing = false;
    // An open cell editor is a child widget of the viewport, so one visible child is enough to
    // count as editing; hidden children are ignored.
    for (const QWidget* editor : dbgBOut->viewport()->findChildren<QWidget*>())
        editing = editing || editor->isVisible();
    if (editing) {
        forms::MsgBox(u"Please complete or cancel your current edits/entries first."_s, forms::vbInformation,
                      u"Unable to proceed..."_s);
        return;
    }
    // The menu acts on the current cell's row, so that row is highlighted first to show which one
    // "Delete highlighted row" means.
    const QModelIndex at = dbgBOut->currentIndex();
    if (at.isValid())
        dbgBOut->selectRow(at.row());
    mnuPU->popup(QCursor::pos());
}

// Keeps at least one row in the list: of two rows one can go, and the next attempt is turned down.
// PopWizDefaults starts the list with one row, so the grid is not empty to begin with either.
void frmWizBillInfo::mnuPUDelRow_Click()
{
    if (BillRows() <= 1) {
        forms::Beep();
        forms::MsgBox(u"You must have at least ONE row of data in the grid!"_s, forms::vbInformation,
                      u"Unable to proceed..."_s);
        return;
    }
    const QModelIndex at = dbgBOut->currentIndex();
    if (at.isValid())
        dbgBOutModel->RemoveBill(at.row());
    // Qt keeps the current index when the selection is cleared, so only the highlight goes.
    dbgBOut->clearSelection();
}

void frmWizBillInfo::mnuPUCancel_Click()
{
    dbgBOut->clearSelection();
}

// Takes only the right button's release over the viewport and returns true, so the table does not
// handle it too. Everything else goes on to QDialog.
bool frmWizBillInfo::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == dbgBOut->viewport() && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        dbgBOut_MouseUp();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

#pragma once
// A table model over a data control's recordset for QTableView grids. The
// grid follows the control's current row, and picking a row in the grid
// moves the control (through its Validate event). Rows are offered a screen
// at a time: the first ones when the rows change, more as the view scrolls
// (canFetchMore/fetchMore) or the control moves further, so showing a large
// table neither counts nor reads it all.

#include "platform/dao/DataControl.h"

#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QPointer>

class QTableView;

namespace dao {

class GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column
    {
        QString field;   // the recordset's field name
        QString caption; // the column heading
    };

    explicit GridModel(DataControl* control, QObject* parent = nullptr);

    // The columns shown; none set shows every field under its own name.
    void SetColumns(const QList<Column>& columns);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Shows the model in `view`, keeps the view's current row on the
    // control's and moves the control when the user picks a row. Attaching
    // again is harmless.
    void Attach(QTableView* view);
    // Takes the model off the attached view and sets it again, as a data
    // file's close and open do; the view keeps following the control.
    void Rebind();

    // While held, the grid neither re-reads its rows nor follows the control:
    // a run moving through thousands of rows would redraw it each time. The
    // changes are noted and shown once when the hold ends.
    void HoldUpdates(bool held);

signals:
    // The view's current row changed, by the user or by the control; told
    // after the control has moved. Stays connected whatever rebinds the view.
    void CurrentRowChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int FieldOf(int column) const;
    void Reset();
    void FollowControl();
    // After a reset that left the control on a deleted row: the view's
    // current place stays where it was (`placeBefore`), nothing selected.
    void KeepPlaceOfDeletedRow(int placeBefore);
    void RowPicked(const QModelIndex& current);
    // Setting a model on a view gives it a new selection model: listen to
    // the one the view has now.
    void WatchSelection();
    // Offers at least `rows` rows, as far as the recordset has them.
    void FetchTo(long rows);
    long Available(long upto) const;

    QPointer<DataControl> control_;
    QList<Column> columns_;
    QPointer<QTableView> view_;
    QPointer<QItemSelectionModel> watched_; // the selection model listened to
    bool syncing_ = false;
    int fetched_ = 0; // rows offered to the view
    bool scrollOnShow_ = false; // the current row moved while the view was hidden
    bool held_ = false;
    bool resetWhenReleased_ = false;
    bool followWhenReleased_ = false;
};

} // namespace dao

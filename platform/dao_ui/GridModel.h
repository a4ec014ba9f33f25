#pragma once
// A table model over a data control's recordset for QTableView grids. The
// grid follows the control's current row, and picking a row in the grid
// moves the control (through its Validate event).

#include "platform/dao/DataControl.h"

#include <QAbstractTableModel>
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
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Shows the model in `view`, keeps the view's current row on the
    // control's and moves the control when the user picks a row.
    void Attach(QTableView* view);

private:
    int FieldOf(int column) const;
    void Reset();
    void FollowControl();
    void RowPicked(const QModelIndex& current);

    QPointer<DataControl> control_;
    QList<Column> columns_;
    QPointer<QTableView> view_;
    bool syncing_ = false;
};

} // namespace dao

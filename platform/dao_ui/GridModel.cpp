#include "platform/dao_ui/GridModel.h"

#include "platform/forms/Events.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <limits>
#include <utility>

namespace dao {

namespace {
// Rows offered at a time: a couple of screens of any grid.
constexpr long kFetchStep = 64;
} // namespace

GridModel::GridModel(DataControl* control, QObject* parent)
    : QAbstractTableModel(parent), control_(control)
{
    connect(control, &DataControl::RowsReset, this, &GridModel::Reset);
    connect(control, &DataControl::Reposition, this, &GridModel::FollowControl);
}

void GridModel::SetColumns(const QList<Column>& columns)
{
    beginResetModel();
    columns_ = columns;
    endResetModel();
    FollowControl();
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !control_ || !control_->GetRecordset().IsOpen())
        return 0;
    return fetched_;
}

long GridModel::Available(long upto) const
{
    if (!control_ || !control_->GetRecordset().IsOpen())
        return 0;
    return control_->GetRecordset().CountUpTo(upto);
}

bool GridModel::canFetchMore(const QModelIndex& parent) const
{
    if (parent.isValid())
        return false;
    try {
        return Available(fetched_ + 1) > fetched_;
    } catch (const Error& e) {
        qDebug("dao: grid rows not read: %s", e.what());
        return false;
    }
}

void GridModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid())
        return;
    try {
        FetchTo(fetched_ + kFetchStep);
    } catch (const Error& e) {
        qDebug("dao: grid rows not read: %s", e.what());
    }
}

void GridModel::FetchTo(long rows)
{
    const long available = Available(std::min<long>(rows, std::numeric_limits<int>::max()));
    if (available <= fetched_)
        return;
    beginInsertRows(QModelIndex(), fetched_, static_cast<int>(available - 1));
    fetched_ = static_cast<int>(available);
    endInsertRows();
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !control_)
        return 0;
    if (!columns_.isEmpty())
        return static_cast<int>(columns_.size());
    return control_->GetRecordset().IsOpen() ? control_->GetRecordset().FieldCount() : 0;
}

int GridModel::FieldOf(int column) const
{
    const Recordset& rs = control_->GetRecordset();
    if (columns_.isEmpty())
        return column;
    return rs.FieldIndex(columns_[column].field);
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !control_ || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const Recordset& rs = control_->GetRecordset();
    const int field = FieldOf(index.column());
    if (field < 0)
        return QVariant();
    QVariant v;
    try {
        v = rs.PeekValue(index.row(), field);
    } catch (const Error& e) {
        // A row deleted since the grid was drawn shows empty.
        qDebug("dao: grid row %d not read: %s", index.row(), e.what());
        return QVariant();
    }
    if (role == Qt::EditRole)
        return v;
    switch (v.typeId()) {
    case QMetaType::QDate: return rt::Format(v.toDate(), u"mm/dd/yyyy");
    case QMetaType::QDateTime: return rt::Format(v.toDateTime(), u"mm/dd/yyyy hh:nn:ss");
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return v;
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !control_)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    if (!columns_.isEmpty())
        return section < columns_.size() ? QVariant(columns_[section].caption) : QVariant();
    const Recordset& rs = control_->GetRecordset();
    if (!rs.IsOpen() || section >= rs.FieldCount())
        return QVariant();
    return rs.FieldInfoList()[section].name;
}

namespace {

// The view and its headers each make a new selection model for every model
// they are given and keep the old ones, still listening to their model: the
// old ones go, or every reset of a model (and every later change of models)
// would be heard by all those ever made, and a book opened and closed all day
// would grow slower with each.
void SetModelOf(QTableView* view, QAbstractItemModel* model)
{
    view->setModel(model);
    const QList<QHeaderView*> headers{view->horizontalHeader(), view->verticalHeader()};
    const auto inUse = [&](QItemSelectionModel* sm) {
        return sm == view->selectionModel() ||
               std::any_of(headers.begin(), headers.end(), [sm](QHeaderView* h) { return h->selectionModel() == sm; });
    };
    for (QObject* owner : {static_cast<QObject*>(view), static_cast<QObject*>(headers[0]), static_cast<QObject*>(headers[1])})
        for (QItemSelectionModel* sm : owner->findChildren<QItemSelectionModel*>(Qt::FindDirectChildrenOnly))
            if (!inUse(sm))
                delete sm;
}

} // namespace

void GridModel::Attach(QTableView* view)
{
    if (view_ && view_ != view) {
        view_->removeEventFilter(this);
        if (view_->viewport())
            view_->viewport()->removeEventFilter(this);
    }
    view_ = view;
    SetModelOf(view, this);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The user reaches the rows through the view and its viewport: a press
    // or a key there first makes sure the current selection model is heard.
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    WatchSelection();
    FollowControl();
}

void GridModel::Rebind()
{
    if (!view_)
        return;
    SetModelOf(view_, nullptr);
    Attach(view_);
}

void GridModel::WatchSelection()
{
    if (!view_ || view_->model() != this)
        return;
    QItemSelectionModel* sm = view_->selectionModel();
    if (sm == watched_)
        return;
    if (watched_)
        disconnect(watched_, nullptr, this, nullptr);
    watched_ = sm;
    if (sm == nullptr)
        return;
    connect(sm, &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current, const QModelIndex&) {
        RowPicked(current);
        emit CurrentRowChanged();
    });
}

bool GridModel::eventFilter(QObject* watched, QEvent* event)
{
    // The filter also sees the events of a view being destroyed, which is
    // then no longer a QTableView: the view is looked at only through checked
    // casts and guarded pointers.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::FocusIn:
        // Someone may have set the model on the view again since.
        if (view_ && (watched == view_ || watched == view_->viewport()))
            WatchSelection();
        break;
    case QEvent::Show:
        if (scrollOnShow_) {
            auto* view = qobject_cast<QTableView*>(watched);
            if (view && view == view_) {
                scrollOnShow_ = false;
                const QModelIndex current =
                    view->selectionModel() ? view->selectionModel()->currentIndex() : QModelIndex();
                if (current.isValid())
                    view->scrollTo(current);
            }
        }
        break;
    default:
        break;
    }
    return QAbstractTableModel::eventFilter(watched, event);
}

void GridModel::HoldUpdates(bool held)
{
    if (held_ == held)
        return;
    held_ = held;
    if (held)
        return;
    const bool reset = std::exchange(resetWhenReleased_, false);
    const bool follow = std::exchange(followWhenReleased_, false);
    if (reset)
        Reset(); // follows the control too
    else if (follow)
        FollowControl();
}

void GridModel::Reset()
{
    if (held_) {
        resetWhenReleased_ = true;
        return;
    }
    const QItemSelectionModel* sm = view_ && view_->model() == this ? view_->selectionModel() : nullptr;
    const int placeBefore = sm != nullptr ? sm->currentIndex().row() : -1;
    // What other programs commit leaves the view scrolled where the user
    // scrolled it, away from the current row perhaps.
    const bool following = control_ && control_->Following() && sm != nullptr;
    const QPoint scrolled = following ? QPoint(view_->horizontalScrollBar()->value(), view_->verticalScrollBar()->value())
                                      : QPoint();
    beginResetModel();
    // As many rows as were offered before (the view keeps its place after an
    // add or a delete), and at least the first step.
    try {
        fetched_ = static_cast<int>(Available(std::max<long>(fetched_, kFetchStep)));
    } catch (const Error& e) {
        qDebug("dao: grid rows not read: %s", e.what());
        fetched_ = 0;
    }
    endResetModel();
    FollowControl();
    KeepPlaceOfDeletedRow(placeBefore);
    if (following) {
        view_->horizontalScrollBar()->setValue(scrolled.x());
        view_->verticalScrollBar()->setValue(scrolled.y());
    }
}

void GridModel::KeepPlaceOfDeletedRow(int placeBefore)
{
    if (!view_ || !control_ || !view_->selectionModel() || view_->model() != this || placeBefore < 0 ||
        rowCount() == 0 || view_->selectionModel()->currentIndex().isValid())
        return;
    const Recordset& rs = control_->GetRecordset();
    // Only a current row deleted (by this program or another) leaves the
    // control between its ends without a position.
    if (!rs.IsOpen() || rs.BOF() || rs.EOF_() || rs.AbsolutePosition() >= 0)
        return;
    // The view keeps a place, with nothing selected, until the control moves
    // on: a view without one picks its first row by itself when it takes the
    // focus, which would move the control there.
    syncing_ = true;
    view_->selectionModel()->setCurrentIndex(index(std::min(placeBefore, rowCount() - 1), 0),
                                             QItemSelectionModel::NoUpdate);
    syncing_ = false;
}

void GridModel::FollowControl()
{
    if (held_) {
        followWhenReleased_ = true;
        return;
    }
    if (!view_ || !control_ || !view_->selectionModel() || view_->model() != this)
        return;
    WatchSelection();
    const Recordset& rs = control_->GetRecordset();
    const long pos = rs.IsOpen() ? rs.AbsolutePosition() : -1;
    // A row beyond those offered yet (a find, the last row) is offered first.
    if (pos >= fetched_) {
        try {
            FetchTo((pos / kFetchStep + 1) * kFetchStep);
        } catch (const Error& e) {
            qDebug("dao: grid rows not read: %s", e.what());
        }
    }
    syncing_ = true;
    if (pos >= 0 && pos < rowCount()) {
        const QModelIndex at = index(static_cast<int>(pos), 0);
        // Already there (a refresh tells the grid twice): only keep it in view.
        if (view_->selectionModel()->currentIndex().row() != at.row()
            || !view_->selectionModel()->isRowSelected(at.row(), QModelIndex()))
            view_->selectionModel()->setCurrentIndex(at,
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // A hidden view is laid out when it is shown; it scrolls then. What
        // other programs commit does not scroll it: the user may have
        // scrolled away from the current row.
        if (!control_->Following()) {
            if (view_->isVisible())
                view_->scrollTo(at);
            else
                scrollOnShow_ = true;
        }
    } else {
        view_->selectionModel()->clearSelection();
    }
    syncing_ = false;
}

void GridModel::RowPicked(const QModelIndex& current)
{
    if (syncing_ || !control_ || !current.isValid())
        return;
    // The control may refuse (its Validate handler) or fail to save a bound
    // change; the grid then goes back to the control's row.
    bool moved = false;
    // Anything else a Validate or Reposition handler lets escape is told as
    // such instead of ending the program inside the view's event.
    forms::Guard(QStringLiteral("Grid_RowColChange"), [&] {
        try {
            moved = control_->UserMoveTo(current.row());
        } catch (const Error& e) {
            // The change stays pending in the control; the user learns why.
            forms::MsgBox(e.Description(), forms::vbExclamation);
            moved = false;
        }
    });
    if (!moved)
        FollowControl();
}

} // namespace dao

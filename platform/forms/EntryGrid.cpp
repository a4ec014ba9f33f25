#include "platform/forms/EntryGrid.h"

#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>

namespace forms {
namespace {

bool IsEnter(const QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(e);
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

QString EditorText(const QWidget* editor)
{
    const QMetaProperty value = editor->metaObject()->userProperty();
    return value.isValid() ? value.read(editor).toString() : QString();
}

class EntryGrid;

// Hands an editor's entry to the model unless it is unchanged or refused;
// a refusal goes to the grid, to be told once the commit is over.
class EntryDelegate : public QStyledItemDelegate
{
public:
    EntryDelegate(EntryGrid* grid, QObject* parent) : QStyledItemDelegate(parent), grid_(grid) {}

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    EntryGrid* grid_;
};

class EntryGrid : public QObject
{
public:
    EntryGrid(QTableView* view, std::vector<int> walk) : QObject(view), view_(view), walk_(std::move(walk))
    {
        setObjectName(QStringLiteral("forms_EntryGrid"));
        view->setItemDelegate(new EntryDelegate(this, this));
        view->installEventFilter(this);
    }

    // Notes a refused entry; it is told once the view is done with the editor.
    void Refused(const QModelIndex& cell, const QString& entry, const CellRefusal& why)
    {
        ++refusals_;
        if (pending_)
            return; // one at a time: the first refusal is the one the user meets
        pending_ = Pending{QPersistentModelIndex(cell), entry, why};
        QMetaObject::invokeMethod(this, [this] { Tell(); }, Qt::QueuedConnection);
    }

    // Enter in the editor of a cell: the entry handed over, the editor closed,
    // and on to the next cell unless the entry was refused.
    void EnterInEditor(QWidget* editor, QAbstractItemDelegate* delegate)
    {
        const QPointer<QWidget> guard(editor);
        const int before = refusals_;
        emit delegate->commitData(editor);
        const bool refused = refusals_ != before;
        if (guard)
            emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
        if (!refused)
            Walk();
    }

    void Walk()
    {
        QAbstractItemModel* model = view_->model();
        if (model == nullptr || walk_.empty() || model->rowCount() == 0)
            return;
        const QModelIndex at = view_->currentIndex();
        int row = 0;
        int col = walk_.front();
        if (at.isValid()) {
            row = at.row();
            const auto it = std::find(walk_.begin(), walk_.end(), at.column());
            if (it == walk_.end() || it + 1 == walk_.end())
                row = std::min(row + 1, model->rowCount() - 1);
            else
                col = *(it + 1);
        }
        view_->setCurrentIndex(model->index(row, col));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Compared as the object it was installed on: while the view is torn
        // down it is no longer a table view, and events still reach here.
        if (watched == parent() && IsEnter(e)) {
            Walk();
            return true;
        }
        return false;
    }

private:
    struct Pending
    {
        QPersistentModelIndex cell;
        QString entry;
        CellRefusal why;
    };

    // The refusal told, and the user back in the cell with what was typed.
    void Tell()
    {
        if (!pending_)
            return;
        const Pending p = *pending_;
        pending_.reset();
        Beep();
        MsgBox(p.why.text, p.why.style, p.why.title);
        if (!view_ || !p.cell.isValid() || !view_->isVisible() || !view_->isEnabled())
            return;
        const QModelIndex cell(p.cell);
        view_->setFocus();
        if (view_->currentIndex() != cell)
            view_->setCurrentIndex(cell);
        if (view_->indexWidget(cell) == nullptr)
            view_->edit(cell);
        QWidget* editor = view_->indexWidget(cell);
        if (editor == nullptr)
            return;
        const QMetaProperty value = editor->metaObject()->userProperty();
        if (value.isValid())
            value.write(editor, p.entry);
        if (auto* box = qobject_cast<QLineEdit*>(editor))
            box->selectAll();
        editor->setFocus();
    }

    QPointer<QTableView> view_;
    std::vector<int> walk_;
    std::optional<Pending> pending_;
    int refusals_ = 0;
};

void EntryDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QString entry = EditorText(editor);
    if (entry == index.data(Qt::EditRole).toString())
        return; // nothing entered: nothing handed over
    if (const auto* rules = dynamic_cast<const CellRules*>(model)) {
        if (const std::optional<CellRefusal> why = rules->RefuseEntry(index, entry)) {
            grid_->Refused(index, entry, *why);
            return;
        }
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

bool EntryDelegate::eventFilter(QObject* watched, QEvent* e)
{
    if (IsEnter(e)) {
        if (auto* editor = qobject_cast<QWidget*>(watched)) {
            grid_->EnterInEditor(editor, this);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(watched, e);
}

} // namespace

void MakeEntryGrid(QTableView* view, std::vector<int> enterWalk)
{
    if (view->findChild<QObject*>(QStringLiteral("forms_EntryGrid"), Qt::FindDirectChildrenOnly) == nullptr)
        new EntryGrid(view, std::move(enterWalk));
}

} // namespace forms

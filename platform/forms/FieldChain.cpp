// The Tab order of every window: the screen order of its controls, worked
// out when a key asks for it, so that a control shown, hidden or moved by
// its window takes its place without any set-up by the form.
#include "platform/forms/FieldEditing.h"
#include "platform/forms/Forms.h"
#include "platform/forms/InnerParts.h"
#include "platform/forms/TabWalk.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include <algorithm>

namespace forms {
namespace {

bool ChosenOrAlone(const QRadioButton* option)
{
    if (option->isChecked() || !option->autoExclusive() || option->parentWidget() == nullptr)
        return true;
    // Tab reaches a group of options at its chosen one; an unchosen group at each.
    const auto siblings = option->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    return std::none_of(siblings.begin(), siblings.end(),
                        [](const QRadioButton* o) { return o->autoExclusive() && o->isChecked(); });
}

// A button on a panel that acts: one that says on the status line what it
// does (the panel's other buttons are its own, worked with the mouse).
bool IsActingPanelButton(const QWidget* w)
{
    return IsPanelButton(w) && !TagHelpText(Tag(w)).trimmed().isEmpty();
}

bool IsField(const QWidget* w)
{
    if (auto* box = qobject_cast<const QLineEdit*>(w))
        return !box->isReadOnly();
    if (auto* option = qobject_cast<const QRadioButton*>(w))
        return ChosenOrAlone(option);
    return qobject_cast<const QComboBox*>(w) != nullptr || qobject_cast<const QCheckBox*>(w) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(w) != nullptr || qobject_cast<const QPlainTextEdit*>(w) != nullptr ||
           qobject_cast<const QTextEdit*>(w) != nullptr;
}

struct Placed {
    QWidget* w;
    QRect r;
};

// Two controls share a row when the middle of each lies within the other's height.
bool SameRow(const QRect& a, const QRect& b)
{
    const int ca = a.top() + a.height() / 2;
    const int cb = b.top() + b.height() / 2;
    return ca >= b.top() && ca <= b.bottom() && cb >= a.top() && cb <= a.bottom();
}

// The outermost column of the walk holding `w` below `window`, or null.
QWidget* OuterColumn(QWidget* w, const QWidget* window)
{
    QWidget* column = nullptr;
    for (QWidget* p = w->parentWidget(); p != nullptr && p != window; p = p->parentWidget())
        if (IsWalkColumn(p))
            column = p;
    return column;
}

std::vector<QWidget*> ScreenOrderOf(std::vector<Placed> placed);

// `extra` (a control that has the focus without being a stop) is placed
// among the stops, so that Tab knows where to go on from it. A column of the
// walk takes its place as one control, its stops in their own screen order.
std::vector<QWidget*> ScreenOrder(QWidget* window, QWidget* extra)
{
    std::vector<Placed> placed;
    std::vector<std::pair<QWidget*, std::vector<Placed>>> columns;
    const auto widgets = window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (w->window() != window || (w != extra && !IsTabStop(w)))
            continue;
        const Placed p{w, QRect(w->mapTo(window, QPoint(0, 0)), w->size())};
        QWidget* column = OuterColumn(w, window);
        if (column == nullptr) {
            placed.push_back(p);
            continue;
        }
        auto at = std::find_if(columns.begin(), columns.end(), [column](const auto& c) { return c.first == column; });
        if (at == columns.end()) {
            columns.push_back({column, {}});
            at = columns.end() - 1;
            placed.push_back({column, QRect(column->mapTo(window, QPoint(0, 0)), column->size())});
        }
        at->second.push_back(p);
    }
    std::vector<QWidget*> order;
    for (QWidget* w : ScreenOrderOf(std::move(placed))) {
        const auto column = std::find_if(columns.begin(), columns.end(), [w](const auto& c) { return c.first == w; });
        if (column == columns.end()) {
            order.push_back(w);
            continue;
        }
        for (QWidget* inner : ScreenOrderOf(column->second))
            order.push_back(inner);
    }
    return order;
}

std::vector<QWidget*> ScreenOrderOf(std::vector<Placed> placed)
{
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.r.top() != b.r.top() ? a.r.top() < b.r.top() : a.r.left() < b.r.left();
    });
    std::vector<std::vector<Placed>> rows;
    for (const Placed& p : placed) {
        if (rows.empty() || !SameRow(rows.back().front().r, p.r))
            rows.emplace_back();
        rows.back().push_back(p);
    }
    std::vector<QWidget*> order;
    order.reserve(placed.size());
    for (auto& row : rows) {
        std::stable_sort(row.begin(), row.end(), [](const Placed& a, const Placed& b) { return a.r.left() < b.r.left(); });
        for (const Placed& p : row)
            order.push_back(p.w);
    }
    return order;
}

// Sees whether a control received the focus at all, or lost it (the field
// being left may refuse to let the focus go).
class FocusProbe : public QObject
{
public:
    explicit FocusProbe(QWidget* w) : w_(w) { w->installEventFilter(this); }
    ~FocusProbe() override
    {
        if (w_)
            w_->removeEventFilter(this);
    }
    bool reached = false;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == w_ && e->type() == QEvent::FocusIn)
            reached = true;
        if (o == w_ && e->type() == QEvent::FocusOut)
            left = true;
        return false;
    }

public:
    bool left = false;

private:
    QPointer<QWidget> w_;
};

// Controls that keep Tab for themselves: a text area that types it.
bool KeepsTab(const QWidget* w)
{
    if (auto* text = qobject_cast<const QPlainTextEdit*>(w))
        return !text->tabChangesFocus() && !text->isReadOnly();
    if (auto* text = qobject_cast<const QTextEdit*>(w))
        return !text->tabChangesFocus() && !text->isReadOnly();
    for (const QWidget* p = w->parentWidget(); p != nullptr && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p))
            return true; // a grid's cell editor: Tab ends the edit as the grid says
    return false;
}

// Tab and Shift+Tab, for every window of the application; and an Alt+key
// that reached a control, which is no access key of its window: it is
// refused with a beep rather than typed.
class WindowKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress || !o->isWidgetType())
            return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
        if ((mods & Qt::AltModifier) && !(mods & Qt::ControlModifier) && !k->text().isEmpty()
            && k->text().front().isPrint()) {
            if (QApplication::activePopupWidget() != nullptr || !FirstDelivery(static_cast<QWidget*>(o))
                || IsButtonKey(k, o))
                return false;
            Beep();
            return true;
        }
        bool forward;
        if (k->key() == Qt::Key_Tab && mods == Qt::NoModifier)
            forward = true;
        else if ((k->key() == Qt::Key_Backtab || k->key() == Qt::Key_Tab) && mods == Qt::ShiftModifier)
            forward = false;
        else
            return false;
        if (QApplication::activePopupWidget() != nullptr)
            return false;
        auto* w = static_cast<QWidget*>(o);
        if (!FirstDelivery(w) || KeepsTab(w))
            return false;
        FocusNextInWalk(w, forward);
        return true;
    }

private:
    // The delivery to the focused control (or a window without one), not the
    // propagation of an unused key to its parents.
    static bool FirstDelivery(const QWidget* w)
    {
        // A window that is not the active one still has its focus widget.
        const QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr || focus->window() != w->window())
            focus = w->window()->focusWidget();
        return focus != nullptr ? w == focus : w->isWindow();
    }
};

} // namespace

void InstallWindowKeys()
{
    QCoreApplication* app = QCoreApplication::instance();
    // Once an application: the start-up hook and UseWindowRules may both ask.
    static QPointer<QObject> installed;
    if (app == nullptr || installed != nullptr)
        return;
    installed = new WindowKeys(app);
    app->installEventFilter(installed);
}

Q_COREAPP_STARTUP_FUNCTION(InstallWindowKeys)

void SetWalkColumn(QWidget* container) { container->setProperty("formsWalkColumn", true); }
bool IsWalkColumn(const QWidget* w) { return w != nullptr && w->property("formsWalkColumn").toBool(); }

bool IsTabStop(const QWidget* w)
{
    if (w == nullptr || w->isWindow())
        return false;
    const QWidget* window = w->window();
    if (window->isHidden() && window->windowType() == Qt::Popup)
        return false; // a closed list's drop-down
    if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || w->focusProxy() != nullptr || !w->isEnabled()
        || !w->isVisibleTo(window) || IsInnerPart(w, window))
        return false;
    // A panel is worked with the mouse and its own keys; a button on it (a
    // date button, a transfer) that acts and says what it does on the status
    // line is a button like any other, reached by Tab where it stands.
    if (IsPanel(w) && !IsActingPanelButton(w))
        return false;
    if (auto* option = qobject_cast<const QRadioButton*>(w))
        return ChosenOrAlone(option);
    return true;
}

bool IsInnerPart(const QWidget* w, const QWidget* root)
{
    for (const QWidget* p = w->parentWidget(); p != nullptr && p != root; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p)
            || qobject_cast<const QAbstractItemView*>(p))
            return true;
    return false;
}

std::vector<QWidget*> TabWalk(QWidget* window) { return ScreenOrder(window, nullptr); }

bool IsWindowSystemKey(const QKeyEvent* e, const QObject* receiver)
{
    if (qobject_cast<const QMenuBar*>(receiver) != nullptr || qobject_cast<const QMenu*>(receiver) != nullptr)
        return true;
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if ((mods & Qt::AltModifier) && !(mods & Qt::ControlModifier) && !e->text().isEmpty() && e->text().front().isPrint())
        return true;
    switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return (mods & ~Qt::ShiftModifier) == Qt::NoModifier;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return true;
    case Qt::Key_F10: return mods == Qt::NoModifier;
    default: return false;
    }
}

namespace {
int g_tabbing = 0;

// A push button, or a control that raises a Click of its own and shows a
// caption (the styled command button).
bool IsCommandButton(const QObject* o)
{
    if (qobject_cast<const QPushButton*>(o) != nullptr)
        return true;
    const QMetaObject* mo = o != nullptr && o->isWidgetType() ? o->metaObject() : nullptr;
    return mo != nullptr && mo->indexOfSignal("Click()") >= 0 && mo->indexOfProperty("Caption") >= 0;
}
} // namespace

bool IsButtonKey(const QKeyEvent* e, const QObject* receiver)
{
    if (!IsCommandButton(receiver) || !static_cast<const QWidget*>(receiver)->hasFocus())
        return false;
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return mods == Qt::NoModifier;
    if (mods != Qt::AltModifier)
        return false;
    const QKeySequence own = QKeySequence::mnemonic(CaptionOf(static_cast<const QWidget*>(receiver)));
    return !own.isEmpty() && own[0].toCombined() == int(e->key() | Qt::AltModifier);
}

bool Tabbing() { return g_tabbing > 0; }

namespace {

// The walk from `from`; with `entries` (Enter's walk) the buttons on panels
// are passed over.
void WalkOn(QWidget* from, bool forward, bool entries)
{
    if (from == nullptr)
        return;
    ++g_tabbing;
    const struct Done {
        ~Done() { --g_tabbing; }
    } done;
    QWidget* window = from->window();
    const std::vector<QWidget*> walk = ScreenOrder(window, from == window ? nullptr : from);
    const int n = int(walk.size());
    if (n == 0)
        return;
    const auto at = std::find(walk.begin(), walk.end(), from);
    // From the window itself: the first (or last) stop.
    const int start = at == walk.end() ? (forward ? n - 1 : 0) : int(at - walk.begin());
    const int step = forward ? 1 : n - 1;
    // Whether the focus went on from stop `c` further the way Tab goes (not
    // back past `c`, nor round past where the walk started).
    const auto ahead = [&](QWidget* now, int c) {
        const auto it = std::find(walk.begin(), walk.end(), now);
        if (it == walk.end())
            return false;
        const int i = int(it - walk.begin());
        if (forward)
            return i > c && (c >= start || i < start);
        return i < c && (c <= start || i > start);
    };
    const int tries = at == walk.end() ? n : n - 1;
    for (int k = 1; k <= tries; ++k) {
        const int ci = (start + step * k) % n;
        QWidget* c = walk[ci];
        if (c == from || !IsTabStop(c) || (entries && IsPanelButton(c)))
            continue;
        FocusProbe probe(c);
        FocusProbe leaving(window->focusWidget() != nullptr ? window->focusWidget() : from);
        c->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        QWidget* now = window->focusWidget();
        if (now == c || (!probe.reached && leaving.left))
            return; // there, or leaving was refused
        if (!probe.reached)
            continue; // the control took no focus at all
        // A control that hands the focus on ahead of it leads the way; one
        // that hands it back takes no focus as things stand and is passed over.
        if (now != nullptr && ahead(now, ci))
            return;
    }
}

} // namespace

void FocusNextInWalk(QWidget* from, bool forward) { WalkOn(from, forward, false); }

void FocusNextOnEnter(QWidget* from)
{
    if (from == nullptr)
        return;
    if (QApplication::activePopupWidget() != nullptr || KeepsTab(from)) {
        // Enter goes on there as the Tab it stands for.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(from, &tab);
        return;
    }
    WalkOn(from, true, true);
}

QWidget* NextField(const QWidget* from, QWidget* scope, const std::function<bool(const QWidget*)>& accept)
{
    if (from == nullptr || scope == nullptr || !scope->isAncestorOf(from))
        return nullptr;
    const std::vector<QWidget*> walk = ScreenOrder(from->window(), const_cast<QWidget*>(from));
    const auto at = std::find(walk.begin(), walk.end(), from);
    if (at == walk.end())
        return nullptr;
    for (auto it = at + 1; it < walk.end(); ++it) {
        QWidget* w = *it;
        if (scope->isAncestorOf(w) && IsField(w) && (!accept || accept(w)))
            return w;
    }
    return nullptr;
}

} // namespace forms

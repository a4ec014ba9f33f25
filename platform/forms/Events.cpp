#include "platform/forms/Events.h"
#include "platform/forms/AfterClick.h"
#include "platform/forms/EntryRules.h"

#include "platform/forms/FieldEditing.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Layout.h"
#include "platform/forms/Modal.h"
#include "platform/forms/TabWalk.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QContextMenuEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QStyleHints>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>

namespace forms {

namespace {

// The last press that kept a box's whole text selected, as it brought the
// focus in: the presses of the same double (or triple) click keep it too,
// instead of selecting the word under the pointer or placing the caret.
// There is one mouse, so one such press at a time.
struct EntryPress {
    QPointer<QWidget> box;
    ulong at = 0;
    QPoint where;

    bool SameClick(const EntryPress& next) const
    {
        const QStyleHints* hints = QGuiApplication::styleHints();
        return box != nullptr && box == next.box && next.at - at <= ulong(hints->mouseDoubleClickInterval()) &&
               (next.where - where).manhattanLength() <= hints->mouseDoubleClickDistance();
    }
};
EntryPress g_entryPress;

} // namespace

namespace {

// The control whose focus RestoreFocus is putting back; focus events on the way
// there are not the user's.
QPointer<QWidget> g_restoring;

UnhandledErrorHook g_unhandledHook;

QString HandlerName(const QWidget* control, const char* event)
{
    const QString name = control->objectName();
    return (name.isEmpty() ? QString::fromLatin1(control->metaObject()->className()) : name) + u'_'
           + QLatin1String(event);
}

bool IsWindowOrPopupReason(Qt::FocusReason r)
{
    return r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason;
}

// Connects `signal` of `sender` (by its normalized signature) to `slot` of `receiver`.
bool ConnectBySignature(QObject* sender, const char* signal, QObject* receiver, const char* slot)
{
    const QMetaObject* mo = sender->metaObject();
    const int si = mo->indexOfSignal(signal);
    if (si < 0)
        return false;
    const int ri = receiver->metaObject()->indexOfSlot(slot);
    return QObject::connect(sender, mo->method(si), receiver, receiver->metaObject()->method(ri));
}

// A paste into a box with key rules, typed through them: each character goes
// to `type` as a key (which sets it to 0 to refuse it, and answers false when
// the box went away); one refused character refuses the whole paste, and the
// box keeps what it held.
void PasteTyped(QLineEdit* line, const std::function<bool(int&)>& type)
{
    const QString text = TextBoxValue(ClipboardText()).trimmed();
    if (line->isReadOnly() || text.isEmpty())
        return;
    const QString before = line->text();
    const bool wasModified = line->isModified();
    const int cursor = line->cursorPosition();
    const int selStart = line->selectionStart();
    const int selLength = int(line->selectedText().size());
    const int beeps = BeepCount();
    QPointer<QLineEdit> alive(line);
    for (const QChar ch : text) {
        int ascii = ch.unicode();
        if (!type(ascii) || !alive)
            return;
        if (ascii != 0)
            FilterEntryKey(line, ascii);
        if (ascii != 0)
            FilterLengthKey(line, ascii);
        if (ascii == 0) {
            line->setText(before);
            line->setModified(wasModified);
            if (selLength > 0)
                line->setSelection(selStart, selLength);
            else
                line->setCursorPosition(cursor);
            if (BeepCount() == beeps)
                RefuseKey(line, QStringLiteral("This text cannot be pasted here"));
            return;
        }
        line->insert(QString(QChar(ascii)));
    }
}

class KeyPreviewFilter : public QObject
{
public:
    KeyPreviewFilter(QWidget* form, std::function<void(int&, int)> h) : QObject(form), form_(form), h_(std::move(h))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress || !o->isWidgetType())
            return false;
        // Only the first delivery (to the focus widget), not the propagation to parents.
        QWidget* w = static_cast<QWidget*>(o);
        QWidget* focus = QApplication::focusWidget();
        if (focus ? w != focus : w != form_)
            return false;
        if (w != form_ && !form_->isAncestorOf(w))
            return false;
        auto* ke = static_cast<QKeyEvent*>(e);
        if (IsWindowSystemKey(ke, w) || IsButtonKey(ke, w))
            return false;
        int code = KeyCodeOf(ke);
        if (code == 0)
            return false;
        Guard(form_->objectName() + QStringLiteral("_KeyDown"), [&] { h_(code, ShiftOf(ke->modifiers())); });
        return code == 0;
    }

private:
    QWidget* form_;
    std::function<void(int&, int)> h_;
};

} // namespace

int ShiftOf(Qt::KeyboardModifiers mods)
{
    return (mods & Qt::ShiftModifier ? kShiftMask : 0) | (mods & Qt::ControlModifier ? kCtrlMask : 0)
           | (mods & Qt::AltModifier ? kAltMask : 0);
}

int KeyCodeOf(const QKeyEvent* e)
{
    const int k = e->key();
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return keypad ? 96 + (k - Qt::Key_0) : k;
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return k;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return key::F1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return key::Back;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return key::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return key::Return;
    case Qt::Key_Shift: return key::Shift;
    case Qt::Key_Control: return key::Control;
    case Qt::Key_Alt: return key::Menu;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return key::Escape;
    case Qt::Key_Space: return key::Space;
    case Qt::Key_PageUp: return key::PageUp;
    case Qt::Key_PageDown: return key::PageDown;
    case Qt::Key_End: return key::End;
    case Qt::Key_Home: return key::Home;
    case Qt::Key_Left: return key::Left;
    case Qt::Key_Up: return key::Up;
    case Qt::Key_Right: return key::Right;
    case Qt::Key_Down: return key::Down;
    case Qt::Key_Insert: return key::Insert;
    case Qt::Key_Delete: return key::Delete;
    case Qt::Key_Asterisk: return keypad ? key::Multiply : 0;
    case Qt::Key_Plus: return keypad ? key::Add : 187;
    case Qt::Key_Minus: return keypad ? key::Subtract : 189;
    case Qt::Key_Period: return keypad ? key::Decimal : 190;
    case Qt::Key_Slash: return keypad ? key::Divide : 191;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Semicolon: return 186;
    case Qt::Key_Equal: return 187;
    case Qt::Key_QuoteLeft: return 192;
    case Qt::Key_BracketLeft: return 219;
    case Qt::Key_Backslash: return 220;
    case Qt::Key_BracketRight: return 221;
    case Qt::Key_Apostrophe: return 222;
    }
    return 0;
}

int KeyAsciiOf(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 0;
    }
    const Qt::KeyboardModifiers mods = e->modifiers();
    if (mods & Qt::AltModifier)
        return 0; // access keys, not typing
    if ((mods & Qt::ControlModifier) && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
        return e->key() - Qt::Key_A + 1;
    const QString t = e->text();
    if (t.isEmpty() || t.at(0).isSurrogate())
        return 0;
    return t.at(0).unicode();
}

ControlEvents::ControlEvents(QWidget* control) : QObject(control), control_(control)
{
    setObjectName(QStringLiteral("forms_ControlEvents"));
    hasFocus_ = control->hasFocus();
    controlClass_ = control->metaObject();
    window_ = control->window();
    windowClass_ = window_->metaObject();
    control->installEventFilter(this);
}

ControlEvents* ControlEvents::Of(QWidget* control)
{
    Q_ASSERT(control);
    if (auto* e = control->findChild<ControlEvents*>(QStringLiteral("forms_ControlEvents"),
                                                     Qt::FindDirectChildrenOnly))
        return e;
    return new ControlEvents(control);
}

void ControlEvents::OnClick(std::function<void()> h)
{
    click_.push_back(std::move(h));
    ConnectClick();
}

void ControlEvents::OnChange(std::function<void()> h)
{
    change_.push_back(std::move(h));
    ConnectChange();
}

void ControlEvents::OnGotFocus(std::function<void()> h) { gotFocus_.push_back(std::move(h)); }
void ControlEvents::OnLostFocus(std::function<void()> h) { lostFocus_.push_back(std::move(h)); }
void ControlEvents::OnKeyDown(std::function<void(int&, int)> h) { keyDown_.push_back(std::move(h)); }
void ControlEvents::OnKeyPress(std::function<void(int&)> h) { keyPress_.push_back(std::move(h)); }
void ControlEvents::OnValidate(std::function<void(bool&)> h) { validate_.push_back(std::move(h)); }

void ControlEvents::ConnectClick()
{
    if (clickConnected_)
        return;
    clickConnected_ = true;
    QWidget* c = control_;
    // Check boxes, option buttons and lists click whenever their value changes,
    // also when code sets it.
    if (auto* cb = qobject_cast<QCheckBox*>(c))
        connect(cb, &QCheckBox::stateChanged, this, &ControlEvents::FireClick);
    else if (auto* rb = qobject_cast<QRadioButton*>(c))
        connect(rb, &QRadioButton::toggled, this, &ControlEvents::FireRadioToggled);
    else if (auto* b = qobject_cast<QAbstractButton*>(c))
        connect(b, &QAbstractButton::clicked, this, &ControlEvents::FireClick);
    else if (auto* combo = qobject_cast<QComboBox*>(c))
        connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this, &ControlEvents::FireClick);
    else if (auto* list = qobject_cast<QListWidget*>(c))
        connect(list, &QListWidget::currentRowChanged, this, &ControlEvents::FireClick);
    else if (!ConnectBySignature(c, "clicked()", this, "FireClick()")
             && !ConnectBySignature(c, "clicked(bool)", this, "FireClick()"))
        ConnectBySignature(c, "Click()", this, "FireClick()");
}

void ControlEvents::ConnectChange()
{
    if (changeConnected_)
        return;
    changeConnected_ = true;
    QWidget* c = control_;
    if (auto* e = qobject_cast<QLineEdit*>(c))
        connect(e, &QLineEdit::textChanged, this, &ControlEvents::FireChange);
    else if (auto* combo = qobject_cast<QComboBox*>(c))
        connect(combo, &QComboBox::editTextChanged, this, &ControlEvents::FireChange);
    else if (auto* sb = qobject_cast<QSpinBox*>(c))
        connect(sb, &QSpinBox::valueChanged, this, &ControlEvents::FireChange);
    else if (auto* dsb = qobject_cast<QDoubleSpinBox*>(c))
        connect(dsb, &QDoubleSpinBox::valueChanged, this, &ControlEvents::FireChange);
    else if (auto* dt = qobject_cast<QDateTimeEdit*>(c))
        connect(dt, &QDateTimeEdit::dateTimeChanged, this, &ControlEvents::FireChange);
    else if (auto* sl = qobject_cast<QAbstractSlider*>(c))
        connect(sl, &QAbstractSlider::valueChanged, this, &ControlEvents::FireChange);
    else if (auto* pt = qobject_cast<QPlainTextEdit*>(c))
        connect(pt, &QPlainTextEdit::textChanged, this, &ControlEvents::FireChange);
    else if (auto* te = qobject_cast<QTextEdit*>(c))
        connect(te, &QTextEdit::textChanged, this, &ControlEvents::FireChange);
    else if (!ConnectBySignature(c, "changed()", this, "FireChange()"))
        ConnectBySignature(c, "Change()", this, "FireChange()");
}

void ControlEvents::FireClick()
{
    if (Dying())
        return;
    const auto handlers = click_; // a handler may bind more
    for (auto& h : handlers)
        Guard(HandlerName(control_, "Click"), h);
}

void ControlEvents::FireRadioToggled(bool on)
{
    if (on)
        FireClick();
}

void ControlEvents::FireChange()
{
    if (Dying())
        return;
    const auto handlers = change_;
    for (auto& h : handlers)
        Guard(HandlerName(control_, "Change"), h);
}

bool ControlEvents::Dying() const
{
    // Past its own class's destructor, a control or window reads as a base
    // class; handlers of such a form must not run.
    if (control_->metaObject() != controlClass_)
        return true;
    QWidget* w = control_->window();
    return w == window_ && w->metaObject() != windowClass_;
}

bool ControlEvents::Closing() const { return Dying() || !control_->window()->isVisible(); }

void ControlEvents::RaiseGotFocus()
{
    QPointer<ControlEvents> self(this);
    if (conventions_.beforeGotFocus)
        conventions_.beforeGotFocus();
    const auto handlers = gotFocus_;
    for (auto& h : handlers) {
        if (!self)
            return;
        Guard(HandlerName(control_, "GotFocus"), h);
    }
    if (self && conventions_.afterGotFocus)
        conventions_.afterGotFocus();
}

void ControlEvents::TypeKey(int keyAscii)
{
    int k = 0;
    switch (keyAscii) {
    case key::Back: k = Qt::Key_Backspace; break;
    case key::Return: k = Qt::Key_Return; break;
    case key::Escape: k = Qt::Key_Escape; break;
    default: k = QChar(keyAscii).toUpper().unicode(); break;
    }
    QKeyEvent ev(QEvent::KeyPress, k, Qt::NoModifier, QString(QChar(keyAscii)));
    retyping_ = true;
    QCoreApplication::sendEvent(control_, &ev);
    retyping_ = false;
}

bool ControlEvents::HasKeyRules() const
{
    auto* line = qobject_cast<const QLineEdit*>(control_);
    return !keyPress_.empty() || conventions_.keyPress
           || (line != nullptr && EntryKindOf(line) != FieldKind::Text && EntryKindOf(line) != FieldKind::Control);
}

bool ControlEvents::HandleKey(QKeyEvent* e)
{
    if (auto* line = qobject_cast<QLineEdit*>(control_);
        line != nullptr && e->matches(QKeySequence::Paste) && HasKeyRules()) {
        QPointer<ControlEvents> self(this);
        PasteTyped(line, [this, self](int& ascii) {
            const auto handlers = keyPress_;
            for (auto& h : handlers) {
                Guard(HandlerName(control_, "KeyPress"), [&] { h(ascii); });
                if (ascii == 0 || !self)
                    break;
            }
            if (self && ascii != 0 && conventions_.keyPress)
                conventions_.keyPress(ascii);
            return bool(self);
        });
        return true;
    }
    if (!keyDown_.empty()) {
        int code = KeyCodeOf(e);
        if (code != 0) {
            const int shift = ShiftOf(e->modifiers());
            const auto handlers = keyDown_;
            for (auto& h : handlers) {
                Guard(HandlerName(control_, "KeyDown"), [&] { h(code, shift); });
                if (code == 0)
                    return true;
            }
        }
    }
    int ascii = KeyAsciiOf(e);
    if (ascii == 0)
        return false;
    const int typed = ascii;
    QPointer<ControlEvents> self(this);
    const auto handlers = keyPress_;
    for (auto& h : handlers) {
        Guard(HandlerName(control_, "KeyPress"), [&] { h(ascii); });
        if (ascii == 0 || !self)
            return true;
    }
    if (conventions_.keyPress)
        conventions_.keyPress(ascii);
    if (!self || ascii == 0)
        return true;
    if (auto* line = qobject_cast<QLineEdit*>(control_)) {
        FilterEntryKey(line, ascii);
        if (ascii != 0)
            FilterLengthKey(line, ascii);
        if (ascii == 0)
            return true;
    }
    if (ascii != typed) {
        TypeKey(ascii);
        return true;
    }
    return false;
}

bool ControlEvents::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != control_)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        keepSelection_ = false;
        g_entryPress = {};
        return !retyping_ && HandleKey(static_cast<QKeyEvent*>(event));
    case QEvent::ContextMenu:
        if (auto* line = qobject_cast<QLineEdit*>(control_);
            line != nullptr && HasKeyRules()) {
            // The menu's Paste goes through the rules as Ctrl+V does.
            QMenu* menu = line->createStandardContextMenu();
            for (QAction* a : menu->actions()) {
                if (a->objectName() == QLatin1String("edit-paste")) {
                    QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
                    connect(a, &QAction::triggered, this, [this] {
                        QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
                        HandleKey(&paste);
                    });
                }
            }
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // Text dropped into a box with key rules would pass them by.
        if (qobject_cast<QLineEdit*>(control_) != nullptr && HasKeyRules()) {
            event->ignore();
            return true;
        }
        return false;
    case QEvent::FocusIn: {
        const Qt::FocusReason r = static_cast<QFocusEvent*>(event)->reason();
        if (g_restoring) {
            if (g_restoring == control_) {
                hasFocus_ = true;
                away_ = false;
            }
            return false;
        }
        if (away_ && IsWindowOrPopupReason(r)) {
            away_ = false;
            return false;
        }
        away_ = false;
        hasFocus_ = true;
        window_ = control_->window();
        windowClass_ = window_->metaObject();
        // The control handles its own focus first (cursor, selection), then the handlers run.
        static_cast<QObject*>(control_)->event(event);
        QPointer<ControlEvents> self(this);
        RaiseGotFocus();
        if (self && r == Qt::MouseFocusReason) {
            const auto* e = qobject_cast<QLineEdit*>(control_);
            keepSelection_ = e && e->hasFocus() && !e->text().isEmpty() && e->selectedText() == e->text();
        }
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // The presses of a double (or triple) click that began with the
        // click that selected the whole text keep it as that click does,
        // instead of selecting the word or placing the caret.
        const auto* press = static_cast<QMouseEvent*>(event);
        const EntryPress now{control_, press->timestamp(), press->globalPosition().toPoint()};
        swallowingClick_ = keepSelection_ || g_entryPress.SameClick(now);
        // A number is one value, not words: a double-click in a number box
        // that has the focus selects it whole too.
        if (auto* line = qobject_cast<QLineEdit*>(control_); line != nullptr && !swallowingClick_
            && event->type() == QEvent::MouseButtonDblClick && !line->isReadOnly()
            && (EntryKindOf(line) == FieldKind::Number || EntryKindOf(line) == FieldKind::SignedNumber)) {
            line->selectAll();
            swallowingClick_ = true;
        }
        keepSelection_ = false;
        g_entryPress = swallowingClick_ ? now : EntryPress{};
        return swallowingClick_;
    }
    case QEvent::MouseMove:
        return swallowingClick_;
    case QEvent::MouseButtonRelease:
        if (swallowingClick_) {
            swallowingClick_ = false;
            return true;
        }
        return false;
    case QEvent::FocusOut: {
        keepSelection_ = false;
        g_entryPress = {};
        const Qt::FocusReason r = static_cast<QFocusEvent*>(event)->reason();
        if (IsWindowOrPopupReason(r)) {
            if (hasFocus_)
                away_ = true;
            return false;
        }
        if (g_restoring)
            return false;
        if (Closing()) {
            hasFocus_ = false;
            return false;
        }
        QPointer<ControlEvents> self(this);
        static_cast<QObject*>(control_)->event(event);
        // The press of a click moved the focus: the control pressed has it now.
        QPointer<QWidget> pressed;
        if (r == Qt::MouseFocusReason && QGuiApplication::mouseButtons() == Qt::LeftButton)
            pressed = QApplication::focusWidget();
        const int asked = QuestionsAsked();
        bool cancel = false;
        const auto validators = validate_;
        for (auto& h : validators)
            Guard(HandlerName(control_, "Validate"), [&] { h(cancel); });
        if (!self)
            return true;
        if (cancel) {
            RestoreFocus(control_);
            return true;
        }
        hasFocus_ = false;
        const auto handlers = lostFocus_;
        for (auto& h : handlers) {
            if (!self)
                break;
            Guard(HandlerName(control_, "LostFocus"), h);
        }
        // A question the box's rule asked took the click's release; the rule
        // let the focus go on to the control pressed, so the click goes on.
        // The window's own focus tells: on a display with a window manager the
        // window is not active again until the manager says so, some time
        // after the question has gone.
        if (pressed && pressed != control_ && QuestionsAsked() != asked && pressed->window()->focusWidget() == pressed)
            CarryClickOn(pressed);
        return true;
    }
    default:
        return false;
    }
}

void RestoreFocus(QWidget* control)
{
    if (!control)
        return;
    QPointer<QWidget> previous = g_restoring;
    g_restoring = control;
    control->setFocus(Qt::OtherFocusReason);
    g_restoring = previous;
}

namespace {
// Waits for the end of the click in progress, then runs its work once the
// release has reached the control that was pressed.
class ClickEnd : public QObject
{
public:
    ClickEnd(QObject* context, std::function<void()> f) : QObject(context), f_(std::move(f))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease && QGuiApplication::mouseButtons() == Qt::NoButton && !done_) {
            done_ = true;
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, parent(), [f = std::move(f_)] { Guard(QStringLiteral("AfterClick"), f); });
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> f_;
    bool done_ = false;
};
} // namespace

namespace {
// The click whose press reached `pressed` while a question took its release:
// once the mouse button is up, the control gets the release it missed, at
// the place it was pressed, and acts on the click. A release that reaches it
// after all (the button held through the question) is the click itself.
class CarriedClick : public QObject
{
public:
    explicit CarriedClick(QWidget* pressed) : QObject(pressed), pressed_(pressed), reached_(this)
    {
        // What reaches the control is seen on the control itself, after the
        // application's filters (a release taken on the way never reaches it);
        // the end of the click anywhere, by the application's.
        pressed->installEventFilter(&reached_);
        qApp->installEventFilter(this);
        Check();
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (!done_ && e->type() == QEvent::MouseButtonRelease)
            Check();
        return false;
    }

private:
    // The press and release that reach the control pressed.
    class Reached : public QObject
    {
    public:
        explicit Reached(CarriedClick* click) : click_(click) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::MouseButtonPress) {
                click_->at_ = static_cast<QMouseEvent*>(e)->position();
                click_->pressSeen_ = true;
            } else if (e->type() == QEvent::MouseButtonRelease && !click_->done_) {
                click_->Finish();
            }
            return false;
        }

    private:
        CarriedClick* click_;
    };

    void Check()
    {
        QTimer::singleShot(0, this, [this] {
            if (done_ || QGuiApplication::mouseButtons() != Qt::NoButton)
                return;
            QPointer<QWidget> target = pressed_;
            const bool carry = pressSeen_ && target && target->isEnabled() && target->isVisible();
            const QPointF at = at_;
            Finish();
            if (!carry)
                return;
            QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &release);
        });
    }
    void Finish()
    {
        done_ = true;
        qApp->removeEventFilter(this);
        if (pressed_)
            pressed_->removeEventFilter(&reached_);
        deleteLater();
    }

    QPointer<QWidget> pressed_;
    Reached reached_;
    QPointF at_;
    bool pressSeen_ = false;
    bool done_ = false;
};
} // namespace

void CarryClickOn(QWidget* pressed) { new CarriedClick(pressed); }

void AfterClick(QObject* context, std::function<void()> f)
{
    if (QGuiApplication::mouseButtons() == Qt::NoButton) {
        f();
        return;
    }
    new ClickEnd(context, std::move(f));
}

void SetKeyPreview(QWidget* form, std::function<void(int&, int)> h) { new KeyPreviewFilter(form, std::move(h)); }

void OnClick(QAction* item, std::function<void()> h)
{
    const QString name = item->objectName().isEmpty() ? item->text().remove(u'&') : item->objectName();
    QObject::connect(item, &QAction::triggered, item, Guarded(name + QStringLiteral("_Click"), std::move(h)));
}

void SetUnhandledErrorHook(UnhandledErrorHook hook) { g_unhandledHook = std::move(hook); }

QString UnhandledErrorMessage(const QString& where, const QString& what)
{
    return QStringLiteral("An unexpected error occurred in %1:\n\n%2\n\nThe action was not completed.").arg(where, what);
}

bool Guard(const QString& where, const std::function<void()>& h)
{
    QString what;
    try {
        h();
        return true;
    } catch (const std::exception& e) {
        what = QString::fromLocal8Bit(e.what());
    } catch (...) {
        what = QStringLiteral("An unknown error.");
    }
    if (g_unhandledHook)
        g_unhandledHook(where, what);
    else
        qWarning("%s: %s", qPrintable(where), qPrintable(what));
    // The message itself must not end the program either.
    try {
        MsgBox(UnhandledErrorMessage(where, what), vbCritical);
    } catch (...) {
        qWarning("%s: the message could not be shown", qPrintable(where));
    }
    return false;
}

std::function<void()> Guarded(QString where, std::function<void()> h)
{
    return [where = std::move(where), h = std::move(h)] { Guard(where, h); };
}

} // namespace forms

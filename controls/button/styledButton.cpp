// styledButton: properties, persistence, life cycle and input.
#include "controls/button/styledButton.h"

#include "platform/forms/Events.h"
#include "platform/forms/TabWalk.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>
#include <QTimer>
#include <algorithm>
#include <utility>

using namespace button;

namespace {

// Mouse buttons as the events carry them: 1 left, 2 right, 4 middle.
short ButtonsOf(Qt::MouseButtons b)
{
    return short(((b & Qt::LeftButton) ? 1 : 0) | ((b & Qt::RightButton) ? 2 : 0) |
                 ((b & Qt::MiddleButton) ? 4 : 0));
}

// The standard pointer shapes by pointer code.
std::optional<Qt::CursorShape> ShapeOf(int code)
{
    switch (code) {
    case 1: return Qt::ArrowCursor;
    case 2: return Qt::CrossCursor;
    case 3: return Qt::IBeamCursor;
    case 5:
    case 15: return Qt::SizeAllCursor;
    case 6: return Qt::SizeBDiagCursor;
    case 7: return Qt::SizeVerCursor;
    case 8: return Qt::SizeFDiagCursor;
    case 9: return Qt::SizeHorCursor;
    case 10: return Qt::UpArrowCursor;
    case 11: return Qt::WaitCursor;
    case 12: return Qt::ForbiddenCursor;
    case 13: return Qt::BusyCursor;
    case 14: return Qt::WhatsThisCursor;
    default: return std::nullopt;
    }
}

} // namespace

styledButton::styledButton(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    overTimer_ = new QTimer(this);
    overTimer_->setInterval(3);
    connect(overTimer_, &QTimer::timeout, this, &styledButton::OverTimerTick);
    redrawOn_ = true;
    // A button made in code is a stored button whose form holds no keys.
    ReadProperties(PropertyBag());
}

styledButton::~styledButton()
{
    redrawOn_ = false;
    overTimer_->stop();
}

QString styledButton::Version() { return QStringLiteral("5.0"); }

void styledButton::Notify(const char* key) { emit PropertyChanged(QString::fromLatin1(key)); }

// ---- Property setters --------------------------------------------------------

void styledButton::setButtonType(int v)
{
    buttonType_ = v;
    if (!userMode_) {
        if (v == FlatFramed) {
            QFont f = font();
            f.setBold(true);
            QWidget::setFont(f);
        }
    } else if (v == Transparent && redrawOn_) {
        CaptureBackground();
    }
    ResizeStep();
    Notify("BTYPE");
}

void styledButton::setCaption(const QString& v)
{
    // Drawing the face is the costly part of the button; the same caption
    // again (windows fill their buttons on every record shown) looks the same.
    if (v != caption_ || accessKey_ != AccessKeyOf(v)) {
        caption_ = v;
        SetAccessKey();
        CalcLayout();
        Redraw(Up, true);
    }
    Notify("TX");
}

void styledButton::setEnabled(bool v)
{
    const bool changed = v != enabled_;
    enabled_ = v;
    if (changed)
        RedrawWhenPainted();
    QWidget::setEnabled(v);
    Notify("ENAB");
}

void styledButton::setFont(const QFont& f)
{
    QWidget::setFont(f); // the font change lays out and redraws
    Notify("FONT");
}

void styledButton::setColorScheme(int v)
{
    colorScheme_ = v;
    SetColors();
    Redraw(Up, true);
    Notify("COLTYPE");
}

void styledButton::setShowFocusRect(bool v)
{
    showFocusRect_ = v;
    RedrawLastForced();
    Notify("FOCUSR");
}

void styledButton::setSpecialEffect(int v)
{
    specialEffect_ = v;
    RedrawLastForced();
    Notify("FX");
}

void styledButton::setCheckBoxBehaviour(bool v)
{
    checkBoxBehaviour_ = v;
    RedrawLastForced();
    Notify("CHECK");
}

void styledButton::setBackColor(OleColor v)
{
    backColor_ = v;
    if (!userMode_)
        backOver_ = v;
    SetColors();
    RedrawLastForced();
    Notify("BCOL");
}

void styledButton::setForeColor(OleColor v)
{
    foreColor_ = v;
    if (!userMode_)
        foreOver_ = v;
    SetColors();
    RedrawLastForced();
    Notify("FCOL");
}

void styledButton::setBackOver(OleColor v)
{
    backOver_ = v;
    SetColors();
    RedrawLastForced();
    Notify("BCOLO");
}

void styledButton::setForeOver(OleColor v)
{
    foreOver_ = v;
    SetColors();
    RedrawLastForced();
    Notify("FCOLO");
}

void styledButton::setMaskColor(OleColor v)
{
    maskColor_ = v;
    SetColors();
    RedrawLastForced();
    Notify("MCOL");
}

void styledButton::setSoftBevel(bool v)
{
    softBevel_ = v;
    SetColors();
    RedrawLastForced();
    Notify("SOFT");
}

void styledButton::setMousePointer(int code)
{
    mousePointer_ = short(code);
    ApplyPointer();
    Notify("MPTR");
}

void styledButton::setMouseIcon(const std::optional<QPixmap>& icon)
{
    // An unsuitable image leaves the pointer image as it was.
    if (!icon)
        mouseIcon_.reset();
    else if (!icon->isNull())
        mouseIcon_ = QCursor(*icon);
    ApplyPointer();
    Notify("MICON");
}

void styledButton::ApplyPointer()
{
    if (mousePointer_ == 99 && mouseIcon_)
        setCursor(*mouseIcon_);
    else if (auto shape = ShapeOf(mousePointer_))
        setCursor(*shape);
    else
        unsetCursor();
}

void styledButton::setHandPointer(bool v)
{
    handPointer_ = v;
    if (v) {
        mouseIcon_ = QCursor(Qt::PointingHandCursor);
        mousePointer_ = 99;
    } else {
        mouseIcon_.reset();
        mousePointer_ = 1;
    }
    ApplyPointer();
    Notify("HAND");
}

void styledButton::setPictureNormal(const Picture& p)
{
    pictureNormal_ = p;
    MeasurePicture();
    CalcLayout();
    RedrawLastForced();
    Notify("PICN");
}

void styledButton::setPictureOver(const Picture& p)
{
    pictureOver_ = p;
    if (isOver_)
        RedrawLastForced();
    Notify("PICH");
}

void styledButton::setUseMaskColor(bool v)
{
    useMaskColor_ = v;
    if (pictureNormal_.IsSet())
        RedrawLastForced();
    Notify("UMCOL");
}

void styledButton::setUseGreyscale(bool v)
{
    useGreyscale_ = v;
    if (pictureNormal_.IsSet())
        RedrawLastForced();
    Notify("NGREY");
}

void styledButton::setPicturePosition(int v)
{
    picturePosition_ = v;
    Notify("PICPOS");
    CalcLayout();
    RedrawLastForced();
}

void styledButton::setValue(bool v)
{
    value_ = v;
    if (checkBoxBehaviour_)
        Redraw(Up, true);
    Notify("VALUE");
}

// ---- Font shortcuts (persisted through FONT, so no notification) -------------

QString styledButton::FontName() const { return font().family(); }
int styledButton::FontSize() const { return qRound(font().pointSizeF()); }
bool styledButton::FontBold() const { return font().bold(); }
bool styledButton::FontItalic() const { return font().italic(); }
bool styledButton::FontUnderline() const { return font().underline(); }

void styledButton::SetOwnFont(const QFont& f)
{
    // The same font set again would still send a font change and a new layout.
    if (testAttribute(Qt::WA_SetFont) && f == font() && f.resolveMask() == font().resolveMask())
        return;
    QWidget::setFont(f);
}

void styledButton::setFontName(const QString& v)
{
    QFont f = font();
    f.setFamily(v);
    SetOwnFont(f);
}

void styledButton::setFontSize(int v)
{
    QFont f = font();
    if (v > 0)
        f.setPointSize(v);
    SetOwnFont(f);
}

void styledButton::setFontBold(bool v)
{
    QFont f = font();
    f.setBold(v);
    SetOwnFont(f);
}

void styledButton::setFontItalic(bool v)
{
    QFont f = font();
    f.setItalic(v);
    SetOwnFont(f);
}

void styledButton::setFontUnderline(bool v)
{
    QFont f = font();
    f.setUnderline(v);
    SetOwnFont(f);
}

// ---- Default button ------------------------------------------------------------

void styledButton::setDefault(bool v)
{
    if (default_ == v)
        return;
    default_ = v;
    for (int& id : enterShortcutIds_) {
        if (id)
            releaseShortcut(id);
        id = 0;
    }
    if (v) {
        enterShortcutIds_[0] = grabShortcut(QKeySequence(Qt::Key_Return));
        enterShortcutIds_[1] = grabShortcut(QKeySequence(Qt::Key_Enter));
        connect(qApp, &QApplication::focusChanged, this, &styledButton::SyncDefaultShown, Qt::UniqueConnection);
    } else {
        disconnect(qApp, &QApplication::focusChanged, this, &styledButton::SyncDefaultShown);
    }
    SyncDefaultShown();
}

bool styledButton::IsDefaultShown() const
{
    // The host shows a focused command button as the default while it has the
    // focus; the form's default button takes the look back when no other
    // command button of its window has the focus.
    if (hasFocus_)
        return true;
    if (!default_)
        return false;
    auto* other = qobject_cast<styledButton*>(QApplication::focusWidget());
    return !(other && other != this && other->window() == window());
}

void styledButton::SyncDefaultShown()
{
    const bool shown = IsDefaultShown();
    if (shown != defaultShown_) {
        defaultShown_ = shown;
        AmbientChanged();
    }
}

// ---- Methods ---------------------------------------------------------------------

void styledButton::Refresh()
{
    if (buttonType_ == Transparent)
        CaptureBackground();
    SetColors();
    CalcLayout();
    redrawOn_ = true;
    RedrawLastForced();
}

void styledButton::DisableRefresh() { redrawOn_ = false; }

QSize styledButton::sizeHint() const
{
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, ShownCaption());
    const bool beside = picturePosition_ == PicLeft || picturePosition_ == PicRight;
    const bool stacked = picturePosition_ == PicTop || picturePosition_ == PicBottom;
    const int w = text.width() + (beside && pictureWidth_ > 0 ? pictureWidth_ + 4 : 0);
    const int h = stacked ? text.height() + pictureHeight_ + 2 : std::max(text.height(), pictureHeight_);
    return QSize(std::max(75, w + 16), std::max(23, h + 8));
}

// ---- Persistence -------------------------------------------------------------------

void styledButton::InitProperties(const QString& displayName)
{
    enabled_ = true;
    showFocusRect_ = true;
    useMaskColor_ = true;
    caption_ = displayName;
    if (parentWidget())
        QWidget::setFont(parentWidget()->font());
    buttonType_ = 2;
    colorScheme_ = 1;
    SetColors();
    backColor_ = backOver_ = face_;
    foreColor_ = foreOver_ = text_;
    maskColor_ = 0xC0C0C0;
    CalcLayout();
}

void styledButton::ReadProperties(const PropertyBag& bag)
{
    auto color = [&bag](const char* key, OleColor fallback) {
        return OleColor(bag.Read(QString::fromLatin1(key), fallback).toLongLong() & 0xFFFFFFFF);
    };
    buttonType_ = bag.Read("BTYPE", 2).toInt();
    caption_ = bag.Read("TX", QString()).toString();
    enabled_ = bag.Read("ENAB", true).toBool();
    const QVariant f = bag.Read("FONT");
    if (f.canConvert<QFont>() && !f.isNull())
        QWidget::setFont(f.value<QFont>());
    colorScheme_ = bag.Read("COLTYPE", 1).toInt();
    showFocusRect_ = bag.Read("FOCUSR", true).toBool();
    backColor_ = color("BCOL", SystemColor(SysButtonFace));
    backOver_ = color("BCOLO", backColor_);
    foreColor_ = color("FCOL", SystemColor(SysButtonText));
    foreOver_ = color("FCOLO", foreColor_);
    maskColor_ = color("MCOL", 0xC0C0C0);
    mousePointer_ = short(bag.Read("MPTR", 0).toInt());
    const QVariant icon = bag.Read("MICON");
    mouseIcon_.reset();
    if (icon.canConvert<QCursor>() && !icon.isNull())
        mouseIcon_ = icon.value<QCursor>();
    pictureNormal_ = bag.Read("PICN").value<Picture>();
    pictureOver_ = bag.Read("PICH").value<Picture>();
    useMaskColor_ = bag.Read("UMCOL", true).toBool();
    softBevel_ = bag.Read("SOFT", false).toBool();
    picturePosition_ = bag.Read("PICPOS", 0).toInt();
    useGreyscale_ = bag.Read("NGREY", false).toBool();
    specialEffect_ = bag.Read("FX", 0).toInt();
    setHandPointer(bag.Read("HAND", false).toBool());
    checkBoxBehaviour_ = bag.Read("CHECK", false).toBool();
    value_ = bag.Read("VALUE", false).toBool();
    QWidget::setEnabled(enabled_);
    MeasurePicture();
    CalcLayout();
    SetAccessKey();
}

void styledButton::WriteProperties(PropertyBag& bag) const
{
    bag.Write("BTYPE", qint32(buttonType_));
    bag.Write("TX", caption_);
    bag.Write("ENAB", enabled_);
    bag.Write("FONT", font());
    bag.Write("COLTYPE", qint32(colorScheme_));
    bag.Write("FOCUSR", showFocusRect_);
    bag.Write("BCOL", backColor_);
    bag.Write("BCOLO", backOver_);
    bag.Write("FCOL", foreColor_);
    bag.Write("FCOLO", foreOver_);
    bag.Write("MCOL", maskColor_);
    bag.Write("MPTR", qint16(mousePointer_));
    bag.Write("MICON", mouseIcon_ ? QVariant::fromValue(*mouseIcon_) : QVariant());
    bag.Write("PICN", QVariant::fromValue(pictureNormal_));
    bag.Write("PICH", QVariant::fromValue(pictureOver_));
    bag.Write("UMCOL", useMaskColor_);
    bag.Write("SOFT", softBevel_);
    bag.Write("PICPOS", qint32(picturePosition_));
    bag.Write("NGREY", useGreyscale_);
    bag.Write("FX", qint32(specialEffect_));
    bag.Write("HAND", handPointer_);
    bag.Write("CHECK", checkBoxBehaviour_);
    bag.Write("VALUE", value_);
}

void styledButton::SetAccessKey()
{
    if (accessKeyId_)
        releaseShortcut(accessKeyId_);
    accessKeyId_ = 0;
    accessKey_ = AccessKeyOf(caption_);
    if (!accessKey_.isNull())
        accessKeyId_ = grabShortcut(QKeySequence::mnemonic(QStringLiteral("&") + accessKey_));
    FollowMenuBar();
}

void styledButton::FollowMenuBar()
{
    bool yields = false;
    if (!accessKey_.isNull()) {
        const QKeySequence own = QKeySequence::mnemonic(QStringLiteral("&") + accessKey_);
        for (const QMenuBar* bar : window()->findChildren<QMenuBar*>(Qt::FindDirectChildrenOnly)) {
            const auto actions = bar->actions();
            yields = bar->window() == window() &&
                     std::any_of(actions.begin(), actions.end(), [&own](const QAction* a) {
                         return a->isVisible() && QKeySequence::mnemonic(a->text()) == own;
                     });
            if (yields)
                break;
        }
    }
    if (accessKeyId_)
        setShortcutEnabled(accessKeyId_, !yields);
    if (std::exchange(keyYields_, yields) != yields) {
        CalcLayout();
        Redraw(lastState_, true);
    }
}

// ---- Life cycle ----------------------------------------------------------------------

void styledButton::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (buttonType_ == Transparent)
        CaptureBackground();
    redrawOn_ = true;
    SetColors();
    // Placed in its window now: the window's menu bar may hold its key.
    FollowMenuBar();
    // Forced: property changes made while hidden drew nothing.
    Redraw(Up, true);
}

void styledButton::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    redrawOn_ = false;
}

void styledButton::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    ResizeStep();
}

void styledButton::paintEvent(QPaintEvent*)
{
    FlushDeferred();
    QPainter p(this);
    if (surface_.isNull())
        p.fillRect(rect(), ToQColor(face_));
    else
        p.drawImage(0, 0, surface_);
}

void styledButton::RedrawWhenPainted()
{
    // A window that sets the fonts or enables the panels round many buttons
    // (every record shown) does not draw each of them at once.
    deferred_ = true;
    deferredState_ = Up;
    update();
}

void styledButton::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    switch (e->type()) {
    case QEvent::FontChange:
        CalcLayout();
        RedrawWhenPainted();
        break;
    case QEvent::EnabledChange:
        // Someone set the widget's own enabled state directly (follow it), or
        // a panel round it was enabled or disabled: drawn as it now acts.
        enabled_ = !testAttribute(Qt::WA_ForceDisabled);
        RedrawWhenPainted();
        break;
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
        AmbientChanged();
        break;
    default:
        break;
    }
}

// ---- Input ------------------------------------------------------------------------------

bool styledButton::event(QEvent* e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        // Enter on a focused button is its own key, not the form's default button's.
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !default_) {
            e->accept();
            return true;
        }
        // Its access key presses a focused button, also where another button
        // shares the key (the first press of a shared key only brought the
        // focus); a key the menu bar holds stays the menu bar's.
        if (k->modifiers() & Qt::AltModifier && !keyYields_ && forms::IsButtonKey(k, this)) {
            e->accept();
            return true;
        }
    } else if (e->type() == QEvent::Shortcut) {
        auto* s = static_cast<QShortcutEvent*>(e);
        if (s->shortcutId() == accessKeyId_ && !accessKey_.isNull()) {
            setFocus(Qt::ShortcutFocusReason);
            // A key shared with a menu or another control only brings the
            // focus here; and a field that refused to be left keeps it, and
            // the button does not act on what that field holds.
            if (!s->isAmbiguous() && (focusPolicy() == Qt::NoFocus || window()->focusWidget() == this))
                AccessKeyStep();
            return true;
        }
        if (s->shortcutId() == enterShortcutIds_[0] || s->shortcutId() == enterShortcutIds_[1]) {
            AccessKeyStep();
            return true;
        }
    }
    return QWidget::event(e);
}

void styledButton::MouseDownStep(short button, short shift, float x, float y)
{
    emit MouseDown(button, shift, x, y);
    lastButton_ = button;
    if (button != 2)
        Redraw(Down, false);
}

void styledButton::mousePressEvent(QMouseEvent* e)
{
    const QPointF p = e->position();
    pressHeld_ = true;
    MouseDownStep(ButtonsOf(e->button()), short(forms::ShiftOf(e->modifiers())), float(p.x()), float(p.y()));
}

void styledButton::mouseReleaseEvent(QMouseEvent* e)
{
    short button = ButtonsOf(e->button()), shift = short(forms::ShiftOf(e->modifiers()));
    const QPointF p = e->position();
    float x = float(p.x()), y = float(p.y());
    pressHeld_ = e->buttons() != Qt::NoButton;
    emit MouseUp(button, shift, x, y);
    if (button != 2)
        Redraw(Up, false);
    // The host reports a click when the button is released over the control.
    const QPoint ip = p.toPoint();
    const bool doubleClick = std::exchange(noClickOnRelease_, false);
    if (!doubleClick && rect().contains(ip) && (mask().isEmpty() || mask().contains(ip)))
        ClickStep();
}

void styledButton::mouseMoveEvent(QMouseEvent* e)
{
    short button = ButtonsOf(e->buttons()), shift = short(forms::ShiftOf(e->modifiers()));
    const QPointF p = e->position();
    float x = float(p.x()), y = float(p.y());
    emit MouseMove(button, shift, x, y);
    if (button >= 2)
        return;
    if (!IsMouseOver()) {
        Redraw(Up, false);
    } else if (button == 0 && !isOver_) {
        overTimer_->start();
        isOver_ = true;
        Redraw(Up, true);
        emit MouseOver();
    } else if (button == 1) {
        isOver_ = true;
        Redraw(Down, false);
        isOver_ = false;
    }
}

void styledButton::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (lastButton_ != 1 || e->button() != Qt::LeftButton)
        return;
    // The second press of a double click is a press without a click. Qt has
    // usually delivered it as a press already; Qt keeps the mouse on this
    // widget until the release that follows.
    if (!pressHeld_)
        MouseDownStep(1, 0, 0.0f, 0.0f);
    noClickOnRelease_ = true;
}

void styledButton::ClickStep()
{
    if (lastButton_ != 1 || !enabled_)
        return;
    if (checkBoxBehaviour_)
        value_ = !value_;
    Redraw(Up, true);
    repaint();
    emit Click();
}

void styledButton::AccessKeyStep()
{
    lastButton_ = 1;
    ClickStep();
}

void styledButton::keyPressEvent(QKeyEvent* e)
{
    short code = short(forms::KeyCodeOf(e)), shift = short(forms::ShiftOf(e->modifiers()));
    emit KeyDown(code, shift);
    lastKeyDown_ = code & 0xFF;
    if (code != 0 && (e->modifiers() & Qt::AltModifier) && !keyYields_ && forms::IsButtonKey(e, this)) {
        AccessKeyStep();
        return;
    }
    switch (code) {
    case forms::key::Space: Redraw(Down, false); break;
    case forms::key::Return:
        // Enter presses the focused button, as a click does; the form's
        // default button takes Enter only where no other button has the focus.
        if (e->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) {
            e->ignore();
            break;
        }
        if (!e->isAutoRepeat())
            AccessKeyStep();
        return;
    case forms::key::Left:
    case forms::key::Up: focusNextPrevChild(false); break;
    case forms::key::Right:
    case forms::key::Down: focusNextPrevChild(true); break;
    default: e->ignore(); break; // the form may want the key (F1, Esc ...)
    }
    if (!e->text().isEmpty()) {
        short ascii = short(e->text().at(0).unicode());
        emit KeyPress(ascii);
    }
}

void styledButton::keyReleaseEvent(QKeyEvent* e)
{
    if (e->isAutoRepeat())
        return; // a held key comes up once, when it is let go
    short code = short(forms::KeyCodeOf(e)), shift = short(forms::ShiftOf(e->modifiers()));
    emit KeyUp(code, shift);
    if (code != forms::key::Space)
        e->ignore();
    if (code == forms::key::Space && lastKeyDown_ == forms::key::Space) {
        if (checkBoxBehaviour_)
            value_ = !value_;
        Redraw(Up, false);
        repaint();
        emit Click();
    }
}

void styledButton::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    hasFocus_ = true;
    RedrawLastForced();
    emit GotFocus();
}

void styledButton::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    hasFocus_ = false;
    if (lastKeyDown_ == forms::key::Space && lastState_ == Down) {
        // Space went down here and will come up elsewhere: no click, no stuck look.
        lastKeyDown_ = 0;
        Redraw(Up, true);
    } else {
        RedrawLastForced();
    }
    emit LostFocus();
}

bool styledButton::IsMouseOver() const
{
    return QApplication::widgetAt(QCursor::pos()) == this;
}

void styledButton::OverTimerTick()
{
    if (IsMouseOver())
        return;
    overTimer_->stop();
    isOver_ = false;
    Redraw(Up, true);
    emit MouseOut();
}

void styledButton::AmbientChanged()
{
    SetColors();
    RedrawLastForced();
}

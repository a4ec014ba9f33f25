#include "platform/forms/OnScreen.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>
#include <optional>

namespace forms {
namespace {

constexpr const char* kKeeperName = "forms_OnScreenKeeper";
// How often, and how long, a shown window is watched for its frame. A window
// manager frames a window within a few turns of the event loop, later on a
// loaded machine; without one (a bare X server) no frame ever comes.
constexpr int kPollMs = 20;
constexpr int kFrameWaitMs = 5000;

int Within(int start, int length, int areaStart, int areaLength)
{
    if (length >= areaLength)
        return areaStart;
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

class Keeper : public QObject
{
public:
    explicit Keeper(QWidget* window) : QObject(window), window_(window)
    {
        setObjectName(QString::fromLatin1(kKeeperName));
        window->installEventFilter(this);
        timer_.setInterval(kPollMs);
        connect(&timer_, &QTimer::timeout, this, &Keeper::Check);
    }

    bool fitSize = false;
    std::optional<QPoint> wanted;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == window_ && e->type() == QEvent::Show) {
            // A place asked for holds unless the program moved the window
            // since; what the window manager does to it after this is its
            // framing, not a move.
            if (wanted && window_->pos() != *wanted)
                wanted.reset();
            seen_ = QRect();
            waited_.start();
            timer_.start();
        }
        return false;
    }

private:
    void Check()
    {
        QWindow* handle = window_->windowHandle();
        if (!window_->isVisible() || handle == nullptr) {
            timer_.stop();
            return;
        }
        // On a real display the window manager's frame is waited for; other
        // platforms draw no frame. The window manager answers in several
        // events (the frame, then the inside's place within it), so the frame
        // counts once it stands the same for a whole poll.
        const QMargins margins = FrameMargins(window_);
        if (QGuiApplication::platformName() == QLatin1String("xcb") && waited_.elapsed() < kFrameWaitMs) {
            if (margins.isNull())
                return;
            const QRect frame = window_->geometry().marginsAdded(margins);
            if (std::exchange(seen_, frame) != frame)
                return;
        }
        timer_.stop();
        if (window_->isMaximized() || window_->isFullScreen() || window_->isMinimized()) {
            wanted.reset();
            return;
        }
        Place(margins);
    }

    void Place(const QMargins& margins)
    {
        QRect inside = window_->geometry();
        QRect frame = inside.marginsAdded(margins);
        if (wanted)
            frame.moveTopLeft(*wanted);
        wanted.reset();
        QScreen* screen = QGuiApplication::screenAt(frame.center());
        if (screen == nullptr)
            screen = window_->screen() != nullptr ? window_->screen() : QGuiApplication::primaryScreen();
        if (screen == nullptr)
            return;
        const QRect area = screen->availableGeometry();
        if (fitSize) {
            // A window grown to the area's edge before its frame was known
            // gives the frame's width back rather than its place.
            const int over = frame.right() - area.right();
            const int frameWidth = margins.left() + margins.right();
            if (over > 0 && over <= frameWidth && inside.width() - over >= window_->minimumWidth()) {
                inside.setWidth(inside.width() - over);
                frame.setWidth(frame.width() - over);
            }
            const QSize room = area.size() - QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
            const QSize size = inside.size().boundedTo(room).expandedTo(window_->minimumSize());
            if (size != inside.size()) {
                inside.setSize(size);
                frame.setSize(inside.marginsAdded(margins).size());
            }
        }
        const QRect target = FrameWithin(frame, area);
        const QRect placed(target.topLeft() + QPoint(margins.left(), margins.top()), inside.size());
        if (placed != window_->geometry())
            window_->setGeometry(placed);
    }

    QWidget* window_;
    QTimer timer_;
    QElapsedTimer waited_;
    QRect seen_;
};

Keeper* KeeperOf(const QWidget* window)
{
    return window->findChild<Keeper*>(QString::fromLatin1(kKeeperName), Qt::FindDirectChildrenOnly);
}

Keeper& EnsureKeeper(QWidget* window)
{
    Keeper* keeper = KeeperOf(window);
    return keeper != nullptr ? *keeper : *new Keeper(window);
}

} // namespace

QMargins FrameMargins(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    if (handle == nullptr || !window->isVisible())
        return {};
    // Before the window manager has taken the window the platform may give a
    // frame worked out from a window of its own (a negative one).
    const QMargins m = handle->frameMargins();
    return m.left() < 0 || m.top() < 0 || m.right() < 0 || m.bottom() < 0 ? QMargins() : m;
}

QRect FrameGeometry(const QWidget* window)
{
    return window->geometry().marginsAdded(FrameMargins(window));
}

void MoveFrame(QWidget* window, const QPoint& frameTopLeft)
{
    const QMargins m = FrameMargins(window);
    const QRect inside(frameTopLeft + QPoint(m.left(), m.top()), window->size());
    if (inside != window->geometry())
        window->setGeometry(inside);
}

QRect FrameWithin(const QRect& frame, const QRect& available)
{
    QRect r = frame;
    r.moveLeft(Within(frame.left(), frame.width(), available.left(), available.width()));
    r.moveTop(Within(frame.top(), frame.height(), available.top(), available.height()));
    return r;
}

void KeepOnScreen(QWidget* window, bool fitSize)
{
    Keeper& keeper = EnsureKeeper(window);
    keeper.fitSize = keeper.fitSize || fitSize;
}

void PlaceFrame(QWidget* window, const QPoint& frameTopLeft)
{
    EnsureKeeper(window).wanted = frameTopLeft;
    // The frame is not known yet: the inside stands there meanwhile.
    window->move(frameTopLeft);
}

QPoint FrameTopLeft(const QWidget* window)
{
    if (!window->isVisible())
        return window->pos();
    return FrameGeometry(window).topLeft();
}

} // namespace forms

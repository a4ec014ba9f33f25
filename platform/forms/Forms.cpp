#include "platform/forms/Forms.h"
#include "platform/forms/HeldWindow.h"
#include "platform/forms/Layout.h"

#include <QApplication>
#include <QCoreApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QWindow>
#include <QFont>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTableView>
#include <QToolTip>
#include <QScreen>
#include <QFileInfo>
#include <QPointer>
#include <QPainterPath>
#include <QProcess>
#include <QRegion>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <atomic>
#include <utility>
#include <vector>
#include <cmath>

namespace forms {
namespace {

constexpr const char* kTagProperty = "Tag";
std::atomic<int> g_beeps{0};
std::function<bool(const QString&, const QStringList&)> g_shell;
double g_scale = 0; // the layout scale; 0 until measured

// The program names its organisation at start-up; without one, its own name.
QString SettingsOrganization()
{
    // The host names its settings through its organization (or application) name.
    const QString org = QCoreApplication::organizationName();
    return org.isEmpty() ? QCoreApplication::applicationName() : org;
}

// Keeps a widget's mask in step with its size.
class RegionKeeper : public QObject
{
public:
    enum class Shape { Rounded, Ellipse };
    RegionKeeper(QWidget* w, Shape shape, int radius) : QObject(w), shape_(shape), radius_(radius)
    {
        setObjectName(QStringLiteral("forms_RegionKeeper"));
        w->installEventFilter(this);
        Apply(w);
    }
    void Set(Shape shape, int radius, QWidget* w)
    {
        shape_ = shape;
        radius_ = radius;
        Apply(w);
    }
    void Apply(QWidget* w) const
    {
        QPainterPath path;
        const QRectF r(QPointF(0, 0), QSizeF(w->size()));
        if (shape_ == Shape::Ellipse)
            path.addEllipse(r);
        else
            path.addRoundedRect(r, radius_, radius_);
        w->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Resize)
            Apply(static_cast<QWidget*>(o));
        return false;
    }

private:
    Shape shape_;
    int radius_;
};

void SetRegion(QWidget* w, RegionKeeper::Shape shape, int radius)
{
    if (auto* k = w->findChild<RegionKeeper*>(QStringLiteral("forms_RegionKeeper"), Qt::FindDirectChildrenOnly))
        k->Set(shape, radius, w);
    else
        new RegionKeeper(w, shape, radius);
}

// The text box and grid rules, kept by one filter on the application: each line edit
// takes a keeper as it is first polished (before it is first shown).
class TextBoxKeeper : public QObject
{
public:
    explicit TextBoxKeeper(QLineEdit* e) : QObject(e), e_(e)
    {
        setObjectName(QStringLiteral("forms_TextBoxKeeper"));
        // A user's edit is announced before the change itself, and the change
        // before the caret's move.
        connect(e, &QLineEdit::textEdited, this, [this] { edited_ = true; });
        connect(e, &QLineEdit::textChanged, this, [this] { Changed(); });
        connect(e, &QLineEdit::cursorPositionChanged, this, [this](int, int to) { Moved(to); });
        e->installEventFilter(this);
        Changed();
    }

protected:
    // A value set while the box's signals were blocked is seen as it is
    // painted; so is the same value set again, which moves the caret to the
    // end without a word.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || busy_)
            return false;
        if (e_->text() != seen_) {
            Changed();
        } else if (!e_->hasFocus() && e_->cursorPosition() != 0 && !e_->hasSelectedText()) {
            busy_ = true;
            e_->setCursorPosition(0);
            busy_ = false;
        }
        return false;
    }

private:
    void Changed()
    {
        if (busy_)
            return;
        const bool byUser = std::exchange(edited_, false);
        userMove_ = byUser;
        const QString text = e_->text();
        const QString clean = TextBoxValue(text);
        seen_ = clean;
        if (clean != text) {
            const int caret = byUser ? int(TextBoxValue(text.left(e_->cursorPosition())).size()) : 0;
            busy_ = true;
            e_->setText(clean);
            e_->setCursorPosition(caret);
            busy_ = false;
        } else if (!byUser && !e_->hasFocus() && !e_->hasSelectedText()) {
            // A selection made before the box is first shown (a grid's cell
            // editor opens with its value selected) is kept: what is typed
            // replaces it.
            e_->setCursorPosition(0);
        }
    }
    // Code setting the value the box already holds moves the caret to the end
    // without a change: the start is shown again unless the user is in the box.
    void Moved(int to)
    {
        if (busy_ || std::exchange(userMove_, false))
            return;
        if (to != 0 && to == e_->text().size() && !e_->hasFocus() && !e_->hasSelectedText()) {
            busy_ = true;
            e_->setCursorPosition(0);
            busy_ = false;
        }
    }

    QLineEdit* e_;
    QString seen_; // the value as the keeper last saw it
    bool edited_ = false;
    bool userMove_ = false;
    bool busy_ = false;
};

class ControlRules : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Polish) {
            if (auto* edit = qobject_cast<QLineEdit*>(o);
                edit
                && edit->findChild<QObject*>(QStringLiteral("forms_TextBoxKeeper"), Qt::FindDirectChildrenOnly) == nullptr)
                new TextBoxKeeper(edit);
            else if (auto* grid = qobject_cast<QTableView*>(o))
                KeepGridColumns(grid);
        }
        return false;
    }
};

void InstallControlRules()
{
    QCoreApplication* app = QCoreApplication::instance();
    // Once an application: the start-up hook and UseWindowRules may both ask.
    static QPointer<QObject> installed;
    if (app == nullptr || installed != nullptr)
        return;
    installed = new ControlRules(app);
    app->installEventFilter(installed);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallControlRules)

void UseWindowRules()
{
    InstallControlRules();
    InstallWindowKeys();
}

QString TextBoxValue(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool control = c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar::LineSeparator
                             || c == QChar::ParagraphSeparator;
        if (!control) {
            out += c;
            continue;
        }
        // A line break of CR LF is one break.
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        out += u' ';
    }
    return out;
}

QString Tag(const QObject* o) { return o ? o->property(kTagProperty).toString() : QString(); }

void SetTag(QObject* o, const QString& tag)
{
    if (o)
        o->setProperty(kTagProperty, tag);
}

QString TagHelpText(const QString& tag)
{
    const qsizetype bar = tag.indexOf(QLatin1Char('|'));
    return bar < 0 ? tag : tag.mid(bar + 1);
}

QWidget* ActiveControl() { return QApplication::focusWidget(); }

QWidget* ActiveForm()
{
    if (QWidget* f = QApplication::focusWidget())
        return f->window();
    return QApplication::activeWindow();
}

double FontScale(const QFont& font)
{
    // The reference: letters 6 pixels wide on average, lines 13 pixels high.
    constexpr double kRefWidth = 6.0, kRefHeight = 13.0;
    const QFontMetricsF m(font);
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const double width = m.horizontalAdvance(letters) / letters.size();
    return std::max({1.0, width / kRefWidth, m.height() / kRefHeight});
}

double LayoutScale()
{
    if (g_scale <= 0) {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
            return 1.0;
        g_scale = FontScale(QGuiApplication::font());
    }
    return g_scale;
}

void SetLayoutScale(double scale) { g_scale = scale; }

int TwipsToPixels(int twips) { return int(std::lround(twips * LayoutScale() / kTwipsPerPixel)); }
int PixelsToTwips(int pixels) { return int(std::lround(pixels * kTwipsPerPixel / LayoutScale())); }

int ScreenTwipsToPixels(int twips) { return int(std::lround(double(twips) / kTwipsPerPixel)); }
int PixelsToScreenTwips(int pixels) { return pixels * kTwipsPerPixel; }

void SetTwipsGeometry(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

void SetTwipsSize(QWidget* w, int width, int height) { w->resize(TwipsToPixels(width), TwipsToPixels(height)); }

void CentreOnScreen(QWidget* w)
{
    QScreen* screen = w->screen() != nullptr ? w->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = w->frameGeometry().size().expandedTo(w->size());
    const int x = area.left() + std::max(0, (area.width() - size.width()) / 2);
    const int y = area.top() + std::max(0, (area.height() - size.height()) / 2);
    w->move(x, y);
}

namespace {

// While it lives, the layout and update requests of every window but `top`
// are held back, and posted again when it goes: the event loop's turns that
// wait for `top` to be put on the screen lay out and paint `top` alone. The
// other windows do that work after the caller's run, with what it changed.
class HoldOtherWindows : public QObject
{
public:
    explicit HoldOtherWindows(const QWidget* top) : top_(top) { QCoreApplication::instance()->installEventFilter(this); }
    ~HoldOtherWindows() override
    {
        QCoreApplication::instance()->removeEventFilter(this);
        for (const auto& [receiver, type] : held_)
            if (receiver)
                QCoreApplication::postEvent(receiver, new QEvent(type),
                                            type == QEvent::UpdateRequest ? Qt::LowEventPriority
                                                                          : Qt::NormalEventPriority);
    }

    bool eventFilter(QObject* receiver, QEvent* e) override
    {
        // Both are plain events, so the one posted again is the same.
        const QEvent::Type type = e->type();
        if ((type != QEvent::LayoutRequest && type != QEvent::UpdateRequest) || !receiver->isWidgetType() ||
            static_cast<QWidget*>(receiver)->window() == top_)
            return false;
        const auto same = [&](const auto& h) { return h.first == receiver && h.second == type; };
        if (std::none_of(held_.begin(), held_.end(), same))
            held_.emplace_back(receiver, type);
        return true;
    }

private:
    const QWidget* top_;
    std::vector<std::pair<QPointer<QObject>, QEvent::Type>> held_;
};

} // namespace

void PaintNow(QWidget* w)
{
    QWidget* top = w->window();
    QElapsedTimer waited;
    waited.start();
    // Until it is mapped, a window paints nothing the user can see.
    if (top->isVisible() && top->windowHandle() != nullptr && !top->windowHandle()->isExposed()) {
        const HoldOtherWindows others(top);
        while (top->isVisible() && top->windowHandle() != nullptr && !top->windowHandle()->isExposed() &&
               waited.elapsed() < 500)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    }
    if (top->isVisible())
        w->repaint();
}

QString LabelText(const QString& caption)
{
    QString s = caption;
    return s.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

void SetStyleSheet(QWidget* w, const QString& sheet)
{
    if (w->styleSheet() != sheet)
        w->setStyleSheet(sheet);
}

void SetText(QLineEdit* box, const QString& text)
{
    if (box->isModified() || box->text() != text)
        box->setText(text);
}

void SetText(QPlainTextEdit* box, const QString& text)
{
    if (box->document()->isModified() || box->toPlainText() != text)
        box->setPlainText(text);
}

void Beep()
{
    ++g_beeps;
    QApplication::beep();
}

int BeepCount() { return g_beeps.load(); }

namespace {
// Holds a window's status line; a child of the window, so it goes with it.
class StatusLine : public QObject
{
public:
    StatusLine(QWidget* window, std::function<void(const QString&)> show)
        : QObject(window), show_(std::move(show))
    {
        setObjectName(QStringLiteral("forms_StatusLine"));
    }
    void Show(const QString& text) const
    {
        if (show_)
            show_(text);
    }
    void Set(std::function<void(const QString&)> show) { show_ = std::move(show); }

private:
    std::function<void(const QString&)> show_;
};

StatusLine* StatusLineOf(const QWidget* window)
{
    return window ? window->findChild<StatusLine*>(QStringLiteral("forms_StatusLine"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}
} // namespace

void SetStatusLine(QWidget* window, std::function<void(const QString&)> show)
{
    if (!window)
        return;
    if (StatusLine* line = StatusLineOf(window))
        line->Set(std::move(show));
    else
        new StatusLine(window, std::move(show));
}

void RefuseKey(QWidget* field, const QString& why)
{
    Beep();
    if (field == nullptr)
        return;
    if (const StatusLine* line = StatusLineOf(field->window()))
        line->Show(why);
    else
        // A window without a status line says it beside the field.
        QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), why, field);
}

QString ClipboardText() { return QGuiApplication::clipboard()->text(); }
void SetClipboardText(const QString& text) { QGuiApplication::clipboard()->setText(text); }
void ClearClipboard() { QGuiApplication::clipboard()->clear(); }

QString GetSetting(const QString& app, const QString& section, const QString& key, const QString& defaultValue)
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, SettingsOrganization(), app);
    s.beginGroup(section);
    return s.value(key, defaultValue).toString();
}

void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value)
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, SettingsOrganization(), app);
    s.beginGroup(section);
    s.setValue(key, value);
}

void DeleteSetting(const QString& app, const QString& section, const QString& key)
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, SettingsOrganization(), app);
    if (key.isEmpty()) {
        s.remove(section);
    } else {
        s.beginGroup(section);
        s.remove(key);
    }
}

namespace {

// How long the desktop's opener is given to say whether a program took the
// document.
constexpr int kOpenerVerdictMs = 3000;

// The desktop's opener ("xdg-open") tells by its exit status whether a
// program took the document; the toolkit's own open only says that the opener
// started. Nothing when there is no opener. An opener still running when the
// time is up runs the program in its own place: that is a document opened.
std::optional<bool> OpenThroughDesktopOpener(const QString& what)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return std::nullopt;
    // Owned by the application, so that an opener still running is never
    // waited for or stopped by this call.
    auto* run = new QProcess(QCoreApplication::instance());
    run->setStandardInputFile(QProcess::nullDevice());
    run->setStandardOutputFile(QProcess::nullDevice());
    run->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(run, &QProcess::finished, run, &QObject::deleteLater);
    QObject::connect(run, &QProcess::errorOccurred, run, [run](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            run->deleteLater();
    });
    WaitCursor wait;
    run->start(opener, {what});
    if (!run->waitForStarted(kOpenerVerdictMs))
        return false;
    if (!run->waitForFinished(kOpenerVerdictMs))
        return true;
    return run->exitStatus() == QProcess::NormalExit && run->exitCode() == 0;
}

} // namespace

bool ShellOpen(const QString& target, const QStringList& args)
{
    if (g_shell)
        return g_shell(target, args);
    const QFileInfo fi(target);
    if (fi.isFile() && fi.isExecutable())
        return QProcess::startDetached(fi.absoluteFilePath(), args, fi.absolutePath());
    const QUrl url = fi.exists() ? QUrl::fromLocalFile(fi.absoluteFilePath()) : QUrl::fromUserInput(target);
    if (!url.isValid())
        return false;
    if (const auto opened = OpenThroughDesktopOpener(url.isLocalFile() ? url.toLocalFile() : url.toString()))
        return *opened;
    return QDesktopServices::openUrl(url);
}

void SetShellOpenHandler(std::function<bool(const QString&, const QStringList&)> handler)
{
    g_shell = std::move(handler);
}

WaitCursor::WaitCursor(Qt::CursorShape shape) { QApplication::setOverrideCursor(QCursor(shape)); }
WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

HeldWindow::HeldWindow(QWidget& window)
    : window_(window), focus_(window.focusWidget()), wasEnabled_(window.isEnabled())
{
    window.setEnabled(false);
}

void HeldWindow::Release()
{
    if (!std::exchange(held_, false))
        return;
    window_.setEnabled(wasEnabled_);
    if (wasEnabled_ && focus_ && focus_->window() == &window_ && focus_->isVisible() && focus_->isEnabled())
        focus_->setFocus(Qt::OtherFocusReason);
}

void SetRoundedRegion(QWidget* w, int radius) { SetRegion(w, RegionKeeper::Shape::Rounded, radius); }
void SetEllipticRegion(QWidget* w) { SetRegion(w, RegionKeeper::Shape::Ellipse, 0); }

void ClearRegion(QWidget* w)
{
    delete w->findChild<RegionKeeper*>(QStringLiteral("forms_RegionKeeper"), Qt::FindDirectChildrenOnly);
    w->clearMask();
}

} // namespace forms

#include "platform/forms/Forms.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QPainterPath>
#include <QProcess>
#include <QRegion>
#include <QSettings>
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <atomic>
#include <cmath>

namespace forms {
namespace {

constexpr const char* kTagProperty = "Tag";
std::atomic<int> g_beeps{0};
std::function<bool(const QString&, const QStringList&)> g_shell;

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

} // namespace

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

int TwipsToPixels(int twips) { return int(std::lround(double(twips) / kTwipsPerPixel)); }
int PixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

void SetTwipsGeometry(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

void SetTwipsSize(QWidget* w, int width, int height) { w->resize(TwipsToPixels(width), TwipsToPixels(height)); }

void SetStyleSheet(QWidget* w, const QString& sheet)
{
    if (w->styleSheet() != sheet)
        w->setStyleSheet(sheet);
}

void Beep()
{
    ++g_beeps;
    QApplication::beep();
}

int BeepCount() { return g_beeps.load(); }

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

bool ShellOpen(const QString& target, const QStringList& args)
{
    if (g_shell)
        return g_shell(target, args);
    const QFileInfo fi(target);
    if (fi.isFile() && fi.isExecutable())
        return QProcess::startDetached(fi.absoluteFilePath(), args, fi.absolutePath());
    const QUrl url = fi.exists() ? QUrl::fromLocalFile(fi.absoluteFilePath()) : QUrl::fromUserInput(target);
    return url.isValid() && QDesktopServices::openUrl(url);
}

void SetShellOpenHandler(std::function<bool(const QString&, const QStringList&)> handler)
{
    g_shell = std::move(handler);
}

WaitCursor::WaitCursor(Qt::CursorShape shape) { QApplication::setOverrideCursor(QCursor(shape)); }
WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

void SetRoundedRegion(QWidget* w, int radius) { SetRegion(w, RegionKeeper::Shape::Rounded, radius); }
void SetEllipticRegion(QWidget* w) { SetRegion(w, RegionKeeper::Shape::Ellipse, 0); }

void ClearRegion(QWidget* w)
{
    delete w->findChild<RegionKeeper*>(QStringLiteral("forms_RegionKeeper"), Qt::FindDirectChildrenOnly);
    w->clearMask();
}

} // namespace forms

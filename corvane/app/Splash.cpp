/*
 * Shows a borderless start-up window with the product name, version and a status line, above the
 * other windows, until it is closed. The constructor records the window in g_splash, and the
 * static functions reach it through that pointer, so callers need not hold one. A click, a key
 * press or UnloadAll closes it. Closing also deletes it, and the destructor then gives back the
 * cursor and brings the window set by SetNextWindow to the front.
 */
#include "corvane/app/Splash.h"

#include "platform/forms/Forms.h"
#include "platform/forms/StepAside.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// Null while no splash exists, which the static functions test before they use it.
frmSplash* g_splash = nullptr;
// The window brought to the front when the splash goes.
QPointer<QWidget> g_nextWindow;
}

frmSplash::frmSplash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    g_splash = this;
    setObjectName(u"frmSplash"_s);
    // close() deletes the object through the event loop, so it must be made with new and not be
    // used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    // It stands over every window: a question asked during the start would
    // open under it.
    forms::StepAsideForQuestions(this);
    forms::SetTwipsSize(this, 4755, 3330);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 12);
    auto* title = new QLabel(u"Corvane"_s, this);
    QFont big(u"Liberation Serif"_s, 28, QFont::Bold);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(u"color: #ffffff;"_s);
    column->addWidget(title);
    auto* subtitle = new QLabel(u"Loan servicing"_s, this);
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setStyleSheet(u"color: #e0e8ff;"_s);
    column->addWidget(subtitle);
    column->addStretch(1);

    // The patch number is shown only when it is not zero: 3.4.0 gives "Version 3.4", 3.4.2 gives
    // "Version 3.4.2".
    QString version = u"Version %1.%2"_s.arg(PROJECT_VERSION_MAJOR).arg(PROJECT_VERSION_MINOR);
    if (PROJECT_VERSION_PATCH > 0)
        version += u".%1"_s.arg(PROJECT_VERSION_PATCH);
    lblVersion = new QLabel(version, this);
    lblVersion->setAlignment(Qt::AlignCenter);
    lblVersion->setStyleSheet(u"color: #ffffff;"_s);
    column->addWidget(lblVersion);
    lblStatus = new QLabel(u"Initializing Corvane ... please wait"_s, this);
    lblStatus->setAlignment(Qt::AlignCenter);
    lblStatus->setFont(QFont(u"Liberation Sans"_s, 7));
    lblStatus->setStyleSheet(u"color: #ffffff;"_s);
    column->addWidget(lblStatus);
    lblCopyright = new QLabel(u"Copyright \u00a9 the Corvane developers"_s, this);
    lblCopyright->setAlignment(Qt::AlignCenter);
    lblCopyright->setFont(QFont(u"Liberation Sans"_s, 7));
    lblCopyright->setStyleSheet(u"color: #c0c8e0;"_s);
    column->addWidget(lblCopyright);
    for (QLabel* l : {title, subtitle, lblVersion, lblStatus, lblCopyright})
        l->installEventFilter(this);

    forms::SetRoundedRegion(this, 17);
    // Centring uses the size set above, so it has to come after it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    // Override cursors stack: this one is matched by the single restore in the destructor.
    QApplication::setOverrideCursor(Qt::BusyCursor);
}

frmSplash::~frmSplash()
{
    // A later splash may have taken the pointer over; it is then left alone.
    if (g_splash == this)
        g_splash = nullptr;
    QApplication::restoreOverrideCursor();
    if (QWidget* next = g_nextWindow.data()) {
        next->raise();
        next->activateWindow();
    }
}

frmSplash* frmSplash::Current()
{
    return g_splash;
}

void frmSplash::SetStatus(const QString& text)
{
    if (g_splash != nullptr && g_splash->isVisible()) {
        g_splash->raise();
        g_splash->lblStatus->setText(text);
        // Paints at once, since start-up work may keep the event loop from running; a plain update
        // would wait for it.
        g_splash->repaint();
    }
}

void frmSplash::SetNextWindow(QWidget* window)
{
    g_nextWindow = window;
}

void frmSplash::UnloadAll()
{
    if (g_splash != nullptr)
        g_splash->close();
}

void frmSplash::mousePressEvent(QMouseEvent*)
{
    close();
}

void frmSplash::keyPressEvent(QKeyEvent*)
{
    close();
}

// Watches the labels, so that a press on the text closes the window like one on the background.
bool frmSplash::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmSplash::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0x1f, 0x3a, 0x6e));
    g.setColorAt(1, QColor(0x0b, 0x1a, 0x38));
    p.fillRect(rect(), g);
}

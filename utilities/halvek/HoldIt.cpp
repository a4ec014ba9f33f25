/*
 * Shows a wait window as soon as it is constructed and records it in a file-wide pointer, so that
 * routines deep inside a run can change its message through Current() without being handed the
 * object. Painting is forced, because the work that follows may not return to the event loop.
 */
#include "utilities/halvek/HoldIt.h"

#include "platform/forms/Forms.h"
#include "platform/forms/PercentPanel.h"
#include "utilities/halvek/Module1.h"

#include <QApplication>
#include <QFont>

namespace {
HoldIt* current = nullptr;
}

HoldIt* HoldIt::Current()
{
    return current;
}

// The parent's top-level window becomes the owner, so the centring is over the whole window even
// when a child widget is passed.
HoldIt::HoldIt(QWidget* parent, const QString& message)
    : QWidget(parent ? parent->window() : nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("HoldIt"));
    setWindowTitle(QStringLiteral("Please Wait ..."));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 192));
    setPalette(pal);
    setAutoFillBackground(true);
    forms::SetTwipsSize(this, 7410, 2280);
    setFixedSize(size());

    lblMsgline = new QLabel(message, this);
    lblMsgline->setObjectName(QStringLiteral("lblMsgline"));
    forms::SetTwipsGeometry(lblMsgline, 210, 615, 7005, 960);
    lblMsgline->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblMsgline->setWordWrap(true);
    lblMsgline->setTextFormat(Qt::PlainText);
    lblMsgline->setCursor(Qt::WaitCursor);

    vsElastic1 = new forms::PercentPanel(this);
    vsElastic1->setObjectName(QStringLiteral("vsElastic1"));
    forms::SetTwipsGeometry(vsElastic1, 210, 1860, 7005, 240);
    vsElastic1->hide();

    Module1::CenterOnParent(this, parentWidget(), false);
    show();
    raise();
    repaint();
    // Lets pending paint events through but holds back clicks and keys, which could otherwise
    // start another action.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    current = this;
}

HoldIt::~HoldIt()
{
    // Only the recorded window clears the pointer; an older one being destroyed leaves a newer one
    // reachable.
    if (current == this)
        current = nullptr;
}

void HoldIt::SetMessage(const QString& text)
{
    lblMsgline->setText(text);
    lblMsgline->repaint();
}

#include "utilities/halvek/HoldIt.h"

#include "platform/forms/Forms.h"
#include "platform/forms/PercentPanel.h"
#include "utilities/halvek/Module1.h"

#include <QApplication>
#include <QFont>

QPointer<HoldIt> HoldIt::instance_;

HoldIt& HoldIt::Form()
{
    if (!instance_)
        instance_ = new HoldIt();
    return *instance_;
}

bool HoldIt::IsLoaded() { return !instance_.isNull(); }

void HoldIt::Unload()
{
    if (!instance_)
        return;
    HoldIt* w = instance_;
    instance_ = nullptr;
    w->hide();
    delete w;
}

HoldIt::HoldIt() : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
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

    lblMsgline = new QLabel(this);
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
}

void HoldIt::SetMessage(const QString& text)
{
    lblMsgline->setText(text);
    if (isVisible())
        lblMsgline->repaint();
}

QString HoldIt::Message() const { return lblMsgline->text(); }

void HoldIt::ShowOver(QWidget* parent)
{
    if (parent && parentWidget() != parent->window())
        setParent(parent->window(), windowFlags());
    Module1::CenterOnParent(this, parent ? parent->window() : nullptr, false);
    show();
    raise();
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

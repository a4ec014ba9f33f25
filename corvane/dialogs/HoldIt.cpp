#include "corvane/dialogs/HoldIt.h"

#include "corvane/dialogs/DialogLook.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Layout.h"
#include "platform/forms/PercentPanel.h"
#include "platform/forms/StepAside.h"
#include "platform/runtime/Runtime.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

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
    QWidget* owner = w->parentWidget();
    const bool tookActivation = QApplication::activeWindow() == w;
    w->hide();
    delete w;
    // A platform without a window manager (headless) moves the activation to
    // the wait window and leaves none when it goes: the window it stood over
    // takes it back, so the focus the run put there hears the next keys.
    if (owner != nullptr && tookActivation && owner->isVisible())
        owner->activateWindow();
}

HoldIt::HoldIt() : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("HoldIt"));
    setWindowTitle(QStringLiteral("Please Wait ..."));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A question asked while it is up would stand over it and leave a blank
    // panel peeping out: it steps aside until the answer.
    forms::StepAsideForQuestions(this);
    DialogLook::SetUpWindow(this, DialogLook::FormFont(QStringLiteral("MS Sans Serif"), 8.25, true), 5610, 2280,
                            QColor(255, 255, 192));

    lblMsgline = new QLabel(this);
    lblMsgline->setObjectName(QStringLiteral("lblMsgline"));
    forms::SetTwipsGeometry(lblMsgline, 210, 540, 5145, 1005);
    lblMsgline->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblMsgline->setWordWrap(true);
    lblMsgline->setTextFormat(Qt::PlainText);
    lblMsgline->setCursor(Qt::WaitCursor);

    vsElastic1 = new forms::PercentPanel(this);
    vsElastic1->setObjectName(QStringLiteral("vsElastic1"));
    forms::SetTwipsGeometry(vsElastic1, 210, 1815, 5145, 270);
    vsElastic1->hide();

    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    forms::SetTwipsGeometry(cmdCancel, 4170, 1395, 1185, 360);
    cmdCancel->hide();
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        if (onCancel_)
            onCancel_();
    });

    // Runs disable the main window that owns this one; the wait window takes
    // no input anyway, so it keeps its colours instead of greying out.
    QPalette look = palette();
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                           QPalette::Window, QPalette::Base, QPalette::Button, QPalette::Highlight})
        look.setColor(QPalette::Disabled, role, look.color(QPalette::Active, role));
    setPalette(look);
}

void HoldIt::SetMessage(const QString& text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lblMsgline->setText(shown);
    if (isVisible())
        lblMsgline->repaint();
}

QString HoldIt::Message() const { return lblMsgline->text(); }

void HoldIt::StartBar(const QString& caption)
{
    vsElastic1->setFloodPercent(0);
    vsElastic1->setCaption(caption);
    vsElastic1->show();
    vsElastic1->Refresh();
}

void HoldIt::SetPercent(int percent)
{
    // A run reports each row it reaches: the caption is worked out only when
    // the percent moves, and the bar drawn again at most every so often (a
    // run over a small book moves it a hundred times in a fraction of a
    // second), and always at its end.
    vsElastic1->setFloodPercent(percent);
    const int now = vsElastic1->FloodPercent();
    if (now != shownPercent_ || vsElastic1->Caption() != shownCaption_) {
        shownCaption_ = rt::Format(double(now), u"##0\\%");
        shownPercent_ = now;
        vsElastic1->setCaption(shownCaption_);
        barBehind_ = true;
    }
    if (barBehind_ && (now >= 100 || !sinceDrawn_.isValid() || sinceDrawn_.elapsed() >= kDrawEveryMs)) {
        vsElastic1->Refresh();
        barBehind_ = false;
        sinceDrawn_.start();
    }
}

void HoldIt::HideBar() { vsElastic1->hide(); }

void HoldIt::OfferCancel(std::function<void()> onCancel)
{
    onCancel_ = std::move(onCancel);
    cmdCancel->setVisible(bool(onCancel_));
    cmdCancel->setCursor(Qt::ArrowCursor);
}

void HoldIt::UseWideLayout()
{
    // The window's size is fixed: free it first.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    DialogLook::SetUpWindow(this, font(), 7410, 2280, QColor(255, 255, 192));
    forms::SetTwipsGeometry(lblMsgline, 210, 615, 7005, 960);
    forms::SetTwipsGeometry(vsElastic1, 210, 1860, 7005, 240);
}

void HoldIt::ShowOn(QWidget* owner)
{
    QWidget* top = owner ? owner->window() : nullptr;
    if (parentWidget() != top) {
        setParent(top, windowFlags());
    }
    QRect area;
    if (top && top->isVisible())
        area = top->frameGeometry();
    else if (QScreen* s = QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    if (area.isValid()) {
        // Its title bar stays on the screen over an owner that reaches above it.
        const QPoint at = area.center() - QPoint(width() / 2, height() / 2);
        move(at.x(), at.y() < 0 ? 0 : at.y());
    }
    show();
    raise();
    forms::PaintNow(this);
}

/*
 * Builds a fixed wizard frame and the small controls its steps are filled with. Build makes the
 * picture, one hidden panel per header and the four buttons, and returns plain pointers to them;
 * Qt parentage makes the window own the widgets, so the pointers must not be used after it is
 * gone. The caller fills the panels, with FieldsGrid adding rows under a panel's heading and text,
 * and connects the buttons. No step shows until SwapPanels brings it up, and the same call moves
 * between steps.
 */
#include "corvane/dialogs/WizardFrame.h"

#include "controls/button/styledButton.h"
#include "platform/forms/FieldEditing.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Layout.h"
#include "platform/forms/FixedBorder.h"

#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace wizard {

QString Shown(const QString& text) { return forms::LabelText(text); }

// Takes a fractional size because the labels here use 6.75 and 8.25 points, which a whole-number
// size would lose.
QFont ArialFont(double points, bool bold)
{
    QFont f(u"Arial"_s);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QLabel* Caption(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setFont(ArialFont(6.75));
    l->setStyleSheet(u"color: blue;"_s);
    return l;
}

QLabel* Instruction(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setFont(ArialFont(6.75));
    l->setWordWrap(true);
    return l;
}

QLineEdit* FieldBox(const QString& objectName, int maxLength, QWidget* parent, bool right)
{
    auto* e = new QLineEdit(parent);
    forms::SetTypedLength(e, maxLength);
    e->setAlignment(right ? Qt::AlignRight : Qt::AlignLeft);
    e->setObjectName(objectName);
    return e;
}

// The cast is unchecked: panel must have a QVBoxLayout, as Build gives each step. The grid lands
// below whatever that box already holds, and the box takes ownership of it.
QGridLayout* FieldsGrid(QFrame* panel)
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    static_cast<QVBoxLayout*>(panel->layout())->addLayout(grid);
    return grid;
}

styledButton* SmallButton(const QString& objectName, const QString& caption, QWidget* parent)
{
    auto* b = new styledButton(parent);
    b->setButtonType(3);
    b->setColorScheme(styledButton::SystemColors);
    b->setObjectName(objectName);
    b->setCaption(caption);
    b->setFixedSize(forms::TwipsToPixels(285), forms::TwipsToPixels(285));
    return b;
}

styledButton* CalendarButton(const QString& objectName, QWidget* parent)
{
    // Captioned as the date buttons of the main window's tabs are.
    styledButton* b = SmallButton(objectName, u"..."_s, parent);
    b->setToolTip(u"Click to choose a date from a popup calendar"_s);
    return b;
}

namespace {

// The wizard's picture, drawn to the left of the step panels: a ledger page
// with its rows and a stack of coins, in the program's blues, at any scale.
class WizardPicture : public QWidget
{
public:
    explicit WizardPicture(QWidget* parent) : QWidget(parent)
    {
        setObjectName(u"imgWizard"_s);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        QLinearGradient sky(r.topLeft(), r.bottomLeft());
        sky.setColorAt(0, QColor(0x1f, 0x3a, 0x6e));
        sky.setColorAt(1, QColor(0x6d, 0x8f, 0xc7));
        p.fillRect(r, sky);

        const double w = r.width(), h = r.height();
        // The ledger page, tilted a little.
        p.save();
        // Moves the origin to the page's centre so that the rotation turns the page about its own
        // middle; page is therefore laid out around 0, 0. The restore below ends the tilt before
        // the coins are drawn.
        p.translate(w * 0.5, h * 0.4);
        p.rotate(-8);
        const QRectF page(-w * 0.3, -h * 0.22, w * 0.6, h * 0.44);
        p.setPen(QPen(QColor(0x0b, 0x1a, 0x38), 1.5));
        p.setBrush(QColor(0xfb, 0xfa, 0xf3));
        p.drawRect(page);
        p.setPen(QPen(QColor(0x6d, 0x8f, 0xc7), 1));
        for (int row = 1; row < 9; ++row) {
            const double y = page.top() + page.height() * row / 9.0;
            p.drawLine(QPointF(page.left() + 4, y), QPointF(page.right() - 4, y));
        }
        p.setPen(QPen(QColor(0xc0, 0x30, 0x30), 1));
        const double margin = page.left() + page.width() * 0.28;
        p.drawLine(QPointF(margin, page.top() + 3), QPointF(margin, page.bottom() - 3));
        p.restore();

        // The coins.
        const double cw = w * 0.42, ch = h * 0.05;
        // Stacked from the bottom up: each coin lies 0.7 of a coin's height above the last and is
        // painted over it, so the loop's order decides which edges stay visible.
        for (int coin = 0; coin < 4; ++coin) {
            const QRectF c(w * 0.29, h * 0.8 - coin * ch * 0.7, cw, ch);
            p.setPen(QPen(QColor(0x7a, 0x5a, 0x10), 1));
            p.setBrush(QColor(0xe8, 0xc0, 0x4a));
            p.drawEllipse(c);
        }
    }
};

} // namespace

Frame Build(QDialog& window, const QString& objectName, const QString& title, const std::vector<QString>& headers)
{
    Frame f;
    window.setObjectName(objectName);
    window.setWindowTitle(title);
    window.setFixedSize(forms::TwipsToPixels(7905), forms::TwipsToPixels(5340));
    forms::FixedBorder(&window, forms::TitleBar::WithClose);
    f.picture = new QFrame(&window);
    f.picture->setObjectName(u"picWizard"_s);
    f.picture->setAutoFillBackground(true);
    // The rule names this one object. QLabel is a QFrame too, so a bare QFrame rule would reach
    // the labels inside; the panels' rules below are bound to their names likewise.
    f.picture->setStyleSheet(u"QFrame#picWizard { background: white; }"_s);
    forms::SetTwipsGeometry(f.picture, 0, 0, 7920, 4575);
    forms::SetTwipsGeometry(new WizardPicture(f.picture), 0, 0, 2500, 4575);
    for (int step = 0; step < int(headers.size()); ++step) {
        auto* panel = new QFrame(f.picture);
        panel->setObjectName(u"frmStep%1"_s.arg(step));
        panel->setStyleSheet(u"QFrame#frmStep%1 { background: white; }"_s.arg(step));
        forms::SetTwipsGeometry(panel, 2500, 0, 5310, 4575);
        // Hidden until SwapPanels shows it; otherwise the panels, which share one place, would lie
        // on top of each other.
        panel->hide();
        auto* box = new QVBoxLayout(panel);
        box->setContentsMargins(4, 6, 6, 4);
        box->setSpacing(4);
        auto* header = new QLabel(Shown(headers[step]), panel);
        header->setFont(ArialFont(12, true));
        header->setObjectName(u"lblHeader%1"_s.arg(step));
        // Left empty for the caller to fill through texts, which runs in step order like steps and
        // headers.
        auto* text = new QLabel(panel);
        text->setFont(ArialFont(8.25));
        text->setWordWrap(true);
        box->addWidget(header);
        box->addWidget(text);
        f.steps.push_back(panel);
        f.headers.push_back(header);
        f.texts.push_back(text);
    }
    const auto make = [&window](const QString& name, const QString& caption, const QString& tip, int left) {
        auto* b = new styledButton(&window);
        b->setObjectName(name);
        b->setButtonType(3);
        b->setColorScheme(styledButton::SystemColors);
        b->setCaption(caption);
        b->setToolTip(tip);
        forms::SetTwipsGeometry(b, left, 4800, 1095, 375);
        return b;
    };
    f.back = make(u"cmdBack"_s, u"< &Back"_s, u"Return to previous step"_s, 2760);
    f.next = make(u"cmdNext"_s, u"&Next >"_s, QString(), 3960);
    f.help = make(u"cmdHelp"_s, u"&Help"_s, u"Display the respective Help file topic"_s, 5520);
    f.cancel = make(u"cmdCancle"_s, u"&Cancel"_s, u"Discard any entries and close this Wizard"_s, 6720);
    return f;
}

// Pass a hide index outside the steps, such as -1, when no panel is up yet. The show index is not
// checked and must be valid. Hiding comes first, so equal indexes leave the panel visible.
void SwapPanels(Frame& frame, int hide, int show, bool wide)
{
    if (hide >= 0 && hide < int(frame.steps.size()))
        frame.steps[hide]->hide();
    QFrame* panel = frame.steps[show];
    // Wide starts at the left edge and covers the picture. The geometry is set on each call, so a
    // panel shown wide before can return to its place beside the picture.
    if (wide)
        forms::SetTwipsGeometry(panel, 0, 0, 7845, 4575);
    else
        forms::SetTwipsGeometry(panel, 2500, 0, 5310, 4575);
    panel->show();
    panel->raise();
}

} // namespace wizard

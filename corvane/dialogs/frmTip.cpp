/*
 * Builds the tip window, loads its lines of text and steps through them. The constructor lays out
 * the controls, settles both paths and then calls Form_Load, which reads the check box state,
 * seeds the generator and calls LoadTips. LoadTips fills Tips and makes the first pick through
 * NextTip, so a tip is already in the label before the window is shown. After that the Next Tip
 * button calls NextTip again, with Tips, CurrentTip and FirstTip holding the position between
 * clicks.
 */
#include "corvane/dialogs/frmTip.h"

#include "controls/button/styledButton.h"
#include "corvane/app/AppPaths.h"
#include "corvane/dialogs/DialogLook.h"
#include "corvane/settings/Inifiles.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/FixedBorder.h"
#include "platform/runtime/Runtime.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>

namespace {

// Read once per window, in Form_Load, so a change leaves the sequence of a window that is already
// open as it was.
std::optional<quint32> g_seed;

// The small picture in the corner of the tip panel: a light bulb.
class TipPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(QColor(128, 128, 128));
        // A one-pixel outline is drawn one pixel beyond the rectangle's width and height; without
        // the -1 the right and bottom edges would be clipped.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(96, 96, 0), 1.2));
        p.setBrush(QColor(255, 240, 120));
        p.drawEllipse(QRectF(12, 10, 20, 20));
        p.setBrush(QColor(170, 170, 170));
        p.setPen(QPen(QColor(96, 96, 96), 1));
        p.drawRect(QRectF(17, 29, 10, 7));
        p.drawLine(QPointF(17, 32), QPointF(27, 32));
    }
};

} // namespace

void frmTip::SeedRandom(std::optional<quint32> seed) { g_seed = seed; }

frmTip::frmTip(QWidget* owner, const QString& appDir, const QString& iniPath)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmTip"));
    setWindowTitle(QStringLiteral("Tip of the Day"));
    DialogLook::SetUpWindow(this, DialogLook::FormFont(QStringLiteral("MS Sans Serif"), 8.25), 5415, 2715,
                            QColor(0xE0, 0xE0, 0xE0));
    forms::FixedBorder(this, forms::TitleBar::WithClose);

    picTip = new TipPanel(this);
    picTip->setObjectName(QStringLiteral("picTip"));
    forms::SetTwipsGeometry(picTip, 120, 120, 3735, 2250);

    lblDidYouKnow = new QLabel(QStringLiteral("Did you know..."), picTip);
    lblDidYouKnow->setObjectName(QStringLiteral("lblDidYouKnow"));
    lblDidYouKnow->setFont(DialogLook::FormFont(QStringLiteral("Times New Roman"), 14.25, true, true));
    forms::SetTwipsGeometry(lblDidYouKnow, 660, 150, 2970, 420);

    lblTipText = new QLabel(picTip);
    lblTipText->setObjectName(QStringLiteral("lblTipText"));
    lblTipText->setWordWrap(true);
    // A tip containing characters such as < or & is shown literally instead of being taken for
    // rich text.
    lblTipText->setTextFormat(Qt::PlainText);
    lblTipText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    forms::SetTwipsGeometry(lblTipText, 360, 600, 3255, 1605);

    auto makeButton = [this](const char* name, const char* caption, int top) {
        styledButton* b = DialogLook::NewButton(this, name, QString::fromLatin1(caption));
        forms::SetTwipsGeometry(b, 3990, top, 1305, 375);
        return b;
    };
    cmdOK = makeButton("cmdOK", "&OK", 120);
    cmdOK->setDefault(true);
    cmdNextTip = makeButton("cmdNextTip", "&Next Tip", 600);
    forms::Events(cmdOK)->OnClick([this] { cmdOK_Click(); });
    forms::Events(cmdNextTip)->OnClick([this] { cmdNextTip_Click(); });

    chkLoadTipsAtStartup = new QCheckBox(QStringLiteral("&Show Tips at Startup"), this);
    chkLoadTipsAtStartup->setObjectName(QStringLiteral("chkLoadTipsAtStartup"));
    forms::SetTwipsGeometry(chkLoadTipsAtStartup, 120, 2415, 2500, 270);
    // The clicked signal comes from user action and not from setChecked, so restoring the saved
    // state does not write it back.
    connect(chkLoadTipsAtStartup, &QCheckBox::clicked, this,
            forms::Guarded(QStringLiteral("chkLoadTipsAtStartup_Click"),
                           [this] { chkLoadTipsAtStartup_Click(); }));

    // The settings path is derived from the resolved folder, so this fallback has to come first.
    const QString dir = appDir.isEmpty() ? AppPaths::ProgramDir() : appDir;
    iniPath_ = iniPath.isEmpty() ? AppPaths::SettingsPath(dir) : iniPath;
    // Runs last because it uses the check box, the tip label and iniPath_.
    Form_Load(dir);
}

frmTip::~frmTip() { Tips.clear(); }

void frmTip::Form_Load(const QString& appDir)
{
    // While this is true chkLoadTipsAtStartup_Click writes nothing; it is cleared only after a
    // successful load.
    TipsLoading = true;
    FirstTip = true;
    chkLoadTipsAtStartup->setChecked(rt::Val(INIFILES::ReadIniKey(QStringLiteral("DEFS"), QStringLiteral("dstod"), iniPath_)) != 0);
    // Must precede LoadTips, which already draws the random first tip.
    rng_.seed(g_seed ? *g_seed : quint32(QDateTime::currentMSecsSinceEpoch()));

    QString dir = appDir;
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    tipsLoaded_ = LoadTips(dir + QStringLiteral("TIPOFDAY.TXT"));
    if (!tipsLoaded_) {
        // No tips: the window stays hidden and the start-up box is never saved.
        hide();
        return;
    }
    TipsLoading = false;
}

void frmTip::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    DialogLook::CentreOnOwner(this);
    raise();
    cmdOK->Refresh();
    cmdNextTip->Refresh();
}

bool frmTip::LoadTips(const QString& sFile)
{
    if (sFile.isEmpty() || !QFileInfo(sFile).isFile())
        return false;
    QFile file(sFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = rt::DecodeLegacyText(file.readAll());
    file.close();
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line break ends the last line; it does not start another.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    // With CRLF text "a\r\nb\r\n" the split gives "a\r", "b\r" and an empty end piece; the end
    // piece is dropped above and this leaves "a" and "b". Blank lines in between stay as blank
    // tips.
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        Tips.append(line);
    }
    NextTip();
    return true;
}

void frmTip::NextTip()
{
    if (FirstTip) {
        // generateDouble is at least 0 and below 1, so with 5 tips 0.0 gives 1 and 0.99 gives
        // int(5.95) = 5.
        CurrentTip = int(Tips.size() * rng_.generateDouble() + 1);
        FirstTip = false;
    } else {
        CurrentTip = CurrentTip + 1;
        // Wraps to the start: with 5 tips, 5 becomes 6 and then 1.
        if (CurrentTip > Tips.size())
            CurrentTip = 1;
    }
    DisplayCurrentTip();
}

void frmTip::DisplayCurrentTip()
{
    // An empty tips file still counts as loaded, with CurrentTip 1 and no entries; this check
    // keeps at(0) from being reached then.
    if (!Tips.isEmpty() && CurrentTip >= 1 && CurrentTip <= Tips.size())
        lblTipText->setText(Tips.at(CurrentTip - 1));
}

void frmTip::cmdOK_Click() { accept(); }

void frmTip::chkLoadTipsAtStartup_Click()
{
    if (TipsLoading)
        return;
    // Saved at the click itself, so the choice holds however the window is closed.
    INIFILES::WriteIniKey(QStringLiteral("DEFS"), QStringLiteral("dstod"),
                          chkLoadTipsAtStartup->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), iniPath_);
}

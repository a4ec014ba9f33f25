/*
 * Builds the about box and the small window of system facts opened from it. The about box creates
 * its controls and layout in the constructor, sets the version text last, and paints its own
 * gradient behind the transparent labels. A click reaches the matching handler, and the system
 * button goes on through StartSysInfo to a second modal window over this one. That second window
 * turns lines of text into rows of a grid, so a new fact needs only a new line in InfoLines.
 */
#include "corvane/dialogs/frmAbout.h"

#include "controls/button/styledButton.h"
#include "corvane/app/AppPaths.h"
#include "corvane/dialogs/DialogLook.h"
#include "corvane/dialogs/HelpMenu.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"

#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>
#include <QVersionNumber>
#include <sqlite3.h>

namespace {

// The foot of the gradient in paintEvent starts from this colour and is darkened further there, so
// a change here shows only in the lower part of the window.
const QColor kDarkBlue(0, 0, 128);

} // namespace

frmAbout::frmAbout(QWidget* owner, const QString& version)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Corvane"));
    DialogLook::SetUpWindow(this, font(), 5805, 3360);

    lblTitle = new QLabel(QStringLiteral("Corvane"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setFont(DialogLook::FormFont(QStringLiteral("Times New Roman"), 28, true, true));
    lblTitle->setAlignment(Qt::AlignCenter);
    lblTitle->setStyleSheet(QStringLiteral("color: white;"));

    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setFont(DialogLook::FormFont(QStringLiteral("Times New Roman"), 12, true));
    lblVersion->setAlignment(Qt::AlignCenter);
    lblVersion->setStyleSheet(QStringLiteral("color: white;"));

    lblNotice = new QLabel(QStringLiteral("Loan servicing for the lender's own book of loans.\n"
                                          "Copyright \u00A9 the Corvane authors. All rights reserved."),
                           this);
    lblNotice->setObjectName(QStringLiteral("lblNotice"));
    const QFont nf = DialogLook::FormFont(QStringLiteral("Arial"), 8.25);
    lblNotice->setFont(nf);
    lblNotice->setAlignment(Qt::AlignCenter);
    lblNotice->setWordWrap(true);
    lblNotice->setStyleSheet(QStringLiteral("color: #E0E0FF;"));

    cmdWebSite = new QPushButton(QString::fromLatin1(HelpMenu::kMakerWebAddress), this);
    cmdWebSite->setObjectName(QStringLiteral("cmdWebSite"));
    cmdWebSite->setFlat(true);
    cmdWebSite->setCursor(Qt::PointingHandCursor);
    // Without a focus policy the link is left out of the Tab order and a click on it does not take
    // the focus from the buttons.
    cmdWebSite->setFocusPolicy(Qt::NoFocus);
    QFont wf = nf;
    wf.setUnderline(true);
    cmdWebSite->setFont(wf);
    cmdWebSite->setStyleSheet(QStringLiteral("QPushButton { color: #FFFF80; border: none; background: transparent; padding: 0 3px; }"
                                             "QPushButton:hover { color: white; }"));

    cmdOK = DialogLook::NewButton(this, "cmdOK", QStringLiteral("&OK"));
    cmdOK->setDefault(true);
    cmdSysInfo = DialogLook::NewButton(this, "cmdSysInfo", QStringLiteral("&System Info"));
    cmdOK->setFixedSize(forms::TwipsToPixels(1260), forms::TwipsToPixels(375));
    cmdSysInfo->setFixedSize(forms::TwipsToPixels(1260), forms::TwipsToPixels(375));

    // The tool tips of this window are fixed texts and always show.
    cmdOK->setToolTip(QStringLiteral(" Close this window "));
    cmdSysInfo->setToolTip(QStringLiteral("Display information about your computer"));
    cmdWebSite->setToolTip(QStringLiteral("Visit the Author's web site (requires internet access)"));

    // This layout has no parent when it is made; addLayout below hands it to the window's layout,
    // which then owns it. The equal stretches on both sides keep the two buttons centred.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addSpacing(16);
    buttons->addWidget(cmdSysInfo);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->addWidget(lblTitle);
    layout->addWidget(lblVersion);
    layout->addStretch();
    layout->addWidget(lblNotice);
    layout->addWidget(cmdWebSite, 0, Qt::AlignHCenter);
    layout->addStretch();
    layout->addLayout(buttons);

    forms::Events(cmdOK)->OnClick([this] { cmdOK_Click(); });
    forms::Events(cmdSysInfo)->OnClick([this] { cmdSysInfo_Click(); });
    forms::Events(cmdWebSite)->OnClick([this] { cmdWebSite_Click(); });

    // Corners rounded as a 19 x 19 pixel ellipse rounds them.
    forms::SetRoundedRegion(this, 10);
    // An empty argument falls back to the version set on the application object, so that must be
    // set before the window is built for the fallback to show it.
    lblVersion->setText(VersionText(version.isEmpty() ? QCoreApplication::applicationVersion() : version));
}

// Splits at the points and reads the first three parts as whole numbers, which drops leading
// zeros. A part that is no number counts as 0, and parts after the third are ignored: "5.x.2.9"
// gives "Version 5.0.2".
QString frmAbout::VersionText(const QString& version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    auto part = [&](int i) { return i < parts.size() ? parts[i].trimmed().toInt() : 0; };
    return QStringLiteral("Version %1.%2.%3").arg(part(0)).arg(part(1)).arg(part(2));
}

// The base class runs first, then the window is centred, and this happens again at each show, so a
// moved owner is followed.
void frmAbout::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    DialogLook::CentreOnOwner(this);
    cmdOK->Refresh();
    cmdSysInfo->Refresh();
}

void frmAbout::paintEvent(QPaintEvent*)
{
    // The program's picture: dark blue deepening towards the foot, with a
    // thin light rule under the title.
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0, 0, 160));
    g.setColorAt(1, kDarkBlue.darker(140));
    p.fillRect(rect(), g);
    p.setPen(QPen(QColor(160, 160, 255), 1));
    // The rule is placed from the version label's laid-out position, so it follows a change of
    // font or spacing. It spans the middle three fifths of the width: in a window 400 pixels wide
    // it runs from 80 to 320.
    const int y = lblVersion->geometry().bottom() + 6;
    p.drawLine(width() / 5, y, width() * 4 / 5, y);
}

void frmAbout::cmdOK_Click() { accept(); }

void frmAbout::cmdSysInfo_Click()
{
    // OK gets the focus before the other window opens, so it is the button holding the focus in
    // this window when that one closes.
    cmdOK->setFocus(Qt::OtherFocusReason);
    StartSysInfo();
}

void frmAbout::StartSysInfo()
{
    // The window lives on the stack, which suits a modal call: it is destroyed as soon as
    // ShowModal returns.
    frmSysInfo info(this);
    forms::ShowModal(info);
}

void frmAbout::cmdWebSite_Click()
{
    HelpMenu::OpenMakerWebPage(this);
    cmdOK->setFocus(Qt::OtherFocusReason);
}

// ---- System information -------------------------------------------------------------

QStringList frmSysInfo::InfoLines()
{
    // A tab parts name from value, and the constructor of frmSysInfo cuts at the first one. A name
    // must therefore hold no tab, while a value may.
    return {
        QStringLiteral("Operating system\t") + QSysInfo::prettyProductName(),
        QStringLiteral("Kernel\t") + QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion(),
        QStringLiteral("Processor\t") + QSysInfo::currentCpuArchitecture(),
        QStringLiteral("Qt version\t") + QString::fromLatin1(qVersion()),
        QStringLiteral("SQLite version\t") + QString::fromLatin1(sqlite3_libversion()),
        QStringLiteral("Program folder\t") + QDir::toNativeSeparators(AppPaths::ProgramDir()),
    };
}

frmSysInfo::frmSysInfo(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmSysInfo"));
    setWindowTitle(QStringLiteral("System Information"));
    auto* grid = new QGridLayout(this);
    int row = 0;
    for (const QString& line : InfoLines()) {
        const QString name = line.section(QLatin1Char('\t'), 0, 0);
        // The labels are made without a parent; adding them to the grid, which already belongs to
        // the window, makes the window their owner.
        auto* label = new QLabel(name + QLatin1Char(':'));
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        // Takes all that follows the first tab, so a further tab in the value would be kept.
        auto* value = new QLabel(line.section(QLatin1Char('\t'), 1));
        // Lets the user mark a value with the mouse and copy it, for instance into a support
        // message.
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignTop);
        grid->addWidget(value, row, 1);
        ++row;
    }
    styledButton* ok = DialogLook::NewButton(this, "cmdOK", QStringLiteral("&OK"));
    ok->setDefault(true);
    ok->setFixedSize(forms::TwipsToPixels(1260), forms::TwipsToPixels(375));
    connect(ok, &styledButton::Click, this, &QDialog::accept);
    // After the loop `row` is the first free row, so the button sits under the last fact however
    // many lines there are, across both columns.
    grid->addWidget(ok, row, 0, 1, 2, Qt::AlignHCenter);
    grid->setColumnStretch(1, 1);
    setMinimumWidth(420);
}

/*
 * Builds the installer's window at fixed pixel positions and passes what the user does on to the
 * Installer. The constructor takes the title, icon and target folder from the Installer, which
 * must have them ready by then. From there on edits of the target box and clicks on the buttons go
 * straight to it, so the window decides nothing itself. It holds the Installer by reference, which
 * therefore has to outlive it.
 */
#include "install/frmInstall.h"

#include "install/Install.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>

namespace {

QFont Font(int size, bool bold)
{
    QFont f(QStringLiteral("Arial"), size);
    f.setBold(bold);
    return f;
}

// Hands back the same pointer with its own type, so a widget is made and placed in one expression.
// The position counts from the parent given to the widget's constructor.
template <class W> W* Place(W* w, int left, int top, int width, int height)
{
    w->setGeometry(left, top, width, height);
    return w;
}

} // namespace

frmInstall::frmInstall(Install::Installer& installer) : installer_(installer)
{
    const QFont fontA = Font(9, true);
    const QFont fontB = Font(8, true);
    const QFont fontC = Font(8, false);
    const QString title = installer.Script().title;

    setWindowTitle(title);
    // Replaces the default flags, which leaves out the minimise and maximise buttons.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The controls have absolute positions and no layout, so the size must not change.
    setFixedSize(500, 390);
    if (!installer.Icon().isNull())
        setWindowIcon(QIcon(installer.Icon()));

    // The panel's one tab strip lies above the window's top edge, so only the
    // page shows, as a white band 71 pixels high; a hidden strip does the same
    // whatever height the style gives it.
    tabInstall = Place(new QTabWidget(this), -1, 0, 505, 92 - 21);
    // Hides the strip while there is a single tab; a second one would bring it back and push the
    // page down.
    tabInstall->setTabBarAutoHide(true);
    // Made without a parent; addTab below gives it to the tab widget, which then owns it.
    auto* page = new QWidget;
    // A child widget does not paint its palette's window colour without this.
    page->setAutoFillBackground(true);
    QPalette white = page->palette();
    white.setColor(QPalette::Window, Qt::white);
    page->setPalette(white);
    tabInstall->addTab(page, QStringLiteral("Install Tab"));
    tabInstall->setDocumentMode(true);
    // The band is a picture, not a control: the keyboard goes past it.
    tabInstall->setFocusPolicy(Qt::NoFocus);
    // The tab bar has a focus policy of its own, apart from the tab widget's.
    tabInstall->tabBar()->setFocusPolicy(Qt::NoFocus);

    lblHeading =
        Place(new QLabel(QStringLiteral("Verify (or select) the Destination Folder"), page), 19, 11, 225, 20);
    lblHeading->setFont(fontA);
    lblSubHeading = Place(new QLabel(QStringLiteral("Where should the Sample file be installed?"), page), 39,
                          34, 209, 15);
    lblSubHeading->setFont(fontC);
    imgIcon = Place(new QLabel(page), 436, 12, 32, 32);
    if (!installer.Icon().isNull())
        imgIcon->setPixmap(installer.Icon().scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));

    lblNotes = Place(
        new QLabel(QStringLiteral("NOTES:  [1] The program files must already be present on this computer.\n"
                                  "[2] Any existing 'Sample' files in the target folder will be replaced!"),
                   this),
        20, 91, 459, 35);
    lblNotes->setFont(fontB);
    lblNotes->setAlignment(Qt::AlignCenter);
    lblNotes->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    // The controls that appear inside this frame are its siblings, not its children: their
    // positions count from the window. They are made after it, so they lie on top of it.
    fraTarget = Place(new QGroupBox(title, this), 20, 143, 459, 178);
    lblTarget = Place(new QLabel(QStringLiteral("&Target Folder:"), this), 31, 179, 69, 17);
    lblTarget->setFont(fontC);
    // Typed or chosen with "...": either way the folder the install goes to.
    txtTarget = Place(new QLineEdit(this), 103, 176, 333, 20);
    txtTarget->setFont(fontB);
    // Set before textChanged is connected, so the Installer is not told of its own folder as if
    // the user had typed it.
    txtTarget->setText(installer.TargetFolder());
    // Lets Alt+T, from the "&T" in the label, move the keyboard to the target box.
    lblTarget->setBuddy(txtTarget);
    cmdBrowse = Place(new QPushButton(QStringLiteral("..."), this), 439, 175, 22, 22);
    cmdBrowse->setToolTip(QStringLiteral("Click to select a path (folder) for installation"));
    cmdInstall = Place(new QPushButton(QStringLiteral("&Install"), this), 54, 218, 162, 26);
    cmdInstall->setFont(fontA);
    cmdInstall->setToolTip(QStringLiteral("Install the Sample files to the target folder"));
    cmdExit = Place(new QPushButton(QStringLiteral("E&xit"), this), 275, 218, 162, 26);
    cmdExit->setFont(fontA);
    cmdExit->setToolTip(QStringLiteral("Close this window and exit the program"));
    lblProgress = Place(new QLabel(QStringLiteral("Installation progress:"), this), 56, 257, 158, 16);
    lblProgress->setFont(fontC);
    prgInstall = Place(new QProgressBar(this), 55, 273, 381, 22);
    prgInstall->setRange(0, 100);
    prgInstall->setValue(0);

    const QString bullet = QString(QChar(0x2022));
    lblAfter = Place(
        new QLabel(QStringLiteral("After installation is complete...   ") + bullet +
                       QStringLiteral(" Launch Corvane    ") + bullet +
                       QStringLiteral(" Select \"File | Open...\" from the main menu.  At the dialog that "
                                      "will appear select the \"Sample.MDB\" file in the target folder "
                                      "shown above and click 'Okay' to load the sample file and its data."),
                   this),
        22, 332, 455, 46);
    lblAfter->setFont(fontC);
    lblAfter->setWordWrap(true);
    lblAfter->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    connect(txtTarget, &QLineEdit::textChanged, this,
            [this](const QString& t) { installer_.TargetChanged(t); });
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { installer_.Browse(); });
    connect(cmdInstall, &QPushButton::clicked, this, [this] { installer_.InstallClicked(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { installer_.RequestQuit(); });

    // The target box has the keyboard as soon as the window is active.
    txtTarget->setFocus(Qt::OtherFocusReason);

    // On a free area of 1920 by 1080 at the origin, the centres are (959, 539) and (249, 194), so
    // the window goes to (710, 345). Without a screen its place is left to the system.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// The title bar's close button makes the same request as Exit. The event is accepted whatever
// RequestQuit does, so the window closes in either case.
void frmInstall::closeEvent(QCloseEvent* event)
{
    installer_.RequestQuit();
    event->accept();
}

/*
 * Builds the conversion window and answers its simpler events: focus, typing, help, gauge and
 * closing. The constructor settles AppPath and DataFolder, then creates the controls and puts up
 * the instructions. Each button or box carries its status line text as its tag, which the focus
 * handlers pass through Shown to ShowStatus. Some state lives in what the user sees: the heading
 * in Label5 tells whether a run has ended, the caption of cmdCancel whether it cancels or exits,
 * and its enabled state whether the window may close. Changing one of those texts means changing
 * the comparisons made here.
 */
#include "utilities/convert/Convert.h"

#include "utilities/convert/Paths.h"
#include "utilities/convert/SourceReader.h"

#include "platform/dao/Error.h"

#include "controls/button/styledButton.h"
#include "corvane/app/AppPaths.h"
#include "corvane/settings/Inifiles.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/forms/PercentPanel.h"
#include "platform/help/Help.h"
#include "platform/profile/Profile.h"
#include "platform/runtime/Runtime.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace convert {
namespace {

constexpr int kHelpContext = 320;

QFont Arial(double points, bool bold = false)
{
    QFont f(QStringLiteral("Arial"));
    // The sizes in use are fractions (6.75 and 8.25), which the integer setPointSize would cut to
    // 6 and 8.
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// The tag is the text for the status line while the button has the focus. The button belongs to
// `parent`, which deletes it.
styledButton* NewButton(QWidget* parent, const QString& caption, const QString& tag)
{
    auto* b = new styledButton(parent);
    b->setCaption(caption);
    b->setFont(Arial(8.25));
    forms::SetTag(b, tag);
    return b;
}

// Tags are kept as written; a doubled "&" stands for one on screen.
QString Shown(const QString& tag) { return QString(tag).replace(QStringLiteral("&&"), QStringLiteral("&")); }

} // namespace

QString Convert::Caption() { return QStringLiteral("Corvane File Conversion Utility (v4 to v5)"); }

QString Convert::AlreadyRunningText()
{
    return QStringLiteral("Convert utility is already running.  Please click the Convert button in your desktop's "
                          "task bar or window list to switch to the active application.");
}

// The folders come before the controls, and the controls before ShowInstructions, which writes
// into Label5 and Label1.
Convert::Convert(const QString& appPath, QWidget* parent) : QWidget(parent)
{
    AppPath = appPath;
    // Paths are built below by adding "/...", so "/opt/corvane//" is cut to "/opt/corvane". The
    // length test keeps a lone "/" from becoming empty.
    while (AppPath.length() > 1 && AppPath.endsWith(QLatin1Char('/')))
        AppPath.chop(1);
    help::SetHelpFolder(AppPath + QStringLiteral("/help"));

    // The data folder the main program uses, for the new file's dialog.
    const QString settings = AppPaths::SettingsPathToRead(AppPath);
    // A key that is absent or blank leads to the Data folder under the program. Whether the folder
    // exists is not asked here; cmdBrowse_Click tests that when it picks where its dialog starts.
    DataFolder = INIFILES::ReadIniKey(QStringLiteral("DEFS"), QStringLiteral("ddir"), settings).trimmed();
    if (DataFolder.isEmpty())
        DataFolder = AppPath + QStringLiteral("/Data");
    while (DataFolder.length() > 1 && DataFolder.endsWith(QLatin1Char('/')))
        DataFolder.chop(1);

    BuildControls();
    PostYear = 0;
    ShowInstructions();
}

// The controls are children of the window, and QWidget deletes them with it.
Convert::~Convert() = default;

// Creates the controls from top to bottom and connects the handlers last, because these reach
// across controls: txtFilePath_Change, for one, reads both boxes and writes to Label5, cmdStart
// and lblNbrAccts.
void Convert::BuildControls()
{
    setWindowTitle(Caption());
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Sizes are given in twips, 1440 to the inch. At 96 dots per inch 15 twips make a pixel, so
    // 7320 by 4725 comes to 488 by 315.
    setFixedSize(forms::TwipsToPixels(7320), forms::TwipsToPixels(4725));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 6, 10, 6);
    body->setSpacing(4);
    outer->addLayout(body, 1);

    Label4 = new QLabel(QStringLiteral("+++  Be Safe!  Make a current backup of your version 4 file(s) BEFORE "
                                       "starting a conversion  +++"),
                        this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setFrameShape(QFrame::Box);
    Label4->setAlignment(Qt::AlignCenter);
    Label4->setFont(Arial(6.75, true));
    body->addWidget(Label4);

    // Left empty here. ShowInstructions fills it, and txtFilePath_Change reads it back to learn
    // whether a run has ended.
    Label5 = new QLabel(this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setAlignment(Qt::AlignCenter);
    QFont heading = Arial(8.25, true);
    heading.setUnderline(true);
    Label5->setFont(heading);
    body->addWidget(Label5);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setFont(Arial(8.25));
    Label1->setMinimumHeight(forms::TwipsToPixels(900));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    body->addWidget(Label1, 1);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    const QString boxTags[2] = {QStringLiteral("Enter the v4 file path && name to be converted"),
                                QStringLiteral("Enter the v5 file path && name to be created")};
    const QString browseTags[2] = {QStringLiteral("Click to browse for your v4 file"),
                                   QStringLiteral("Click to select a path and filename for your v5 file")};
    const QString captions[2] = {QStringLiteral("v&4 File Path:"), QStringLiteral("v&5 File Path:")};
    // Index 0 is the old file and index 1 the new one, in the label, box and button arrays and in
    // the handlers that take an Index.
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(captions[i], this);
        label->setFont(Arial(8.25));
        auto* box = new QLineEdit(this);
        box->setFont(Arial(8.25, true));
        forms::SetTag(box, boxTags[i]);
        // The buddy makes the "&" in the caption work: Alt+4 and Alt+5 put the focus in the box.
        label->setBuddy(box);
        auto* browse = NewButton(this, QStringLiteral("Browse..."), browseTags[i]);
        browse->setFixedSize(forms::TwipsToPixels(1000), forms::TwipsToPixels(330));
        lblFilePath.Set(i, label);
        txtFilePath.Set(i, box);
        cmdBrowse.Set(i, browse);
        // The files take grid rows 0 and 2; row 1 between them is kept for the account count,
        // which belongs to the old file.
        grid->addWidget(label, i * 2, 0);
        grid->addWidget(box, i * 2, 1);
        grid->addWidget(browse, i * 2, 2);
    }
    auto* counts = new QHBoxLayout;
    counts->setSpacing(3);
    // One phrase in two labels: the first opens the bracket and stays as it is, the second is
    // replaced and must bring the closing bracket, as in "n/a)", "0)" or "125)".
    lblNbrAccts.Set(0, new QLabel(QStringLiteral("(Number of Customer Accounts in file:"), this));
    lblNbrAccts.Set(1, new QLabel(QStringLiteral("n/a)"), this));
    for (int i = 0; i < 2; ++i) {
        lblNbrAccts(i)->setFont(Arial(6.75));
        counts->addWidget(lblNbrAccts(i));
    }
    counts->addStretch(1);
    grid->addLayout(counts, 1, 1, 1, 2);
    body->addLayout(grid);

    chkCnvtMemo = new QCheckBox(QStringLiteral("Store a 'conversion &memo' (with date, for each Account converted) in "
                                               "the new Notes table"),
                                this);
    chkCnvtMemo->setObjectName(QStringLiteral("chkCnvtMemo"));
    chkCnvtMemo->setFont(Arial(8.25));
    chkCnvtMemo->setChecked(true);
    forms::SetTag(chkCnvtMemo, QStringLiteral("Save a memo of acct. conversion (recommended)"));
    body->addWidget(chkCnvtMemo);

    auto* buttons = new QHBoxLayout;
    cmdStart = NewButton(this, QStringLiteral("&Start file conversion"),
                         QStringLiteral("Click to begin the file conversion procedure"));
    cmdStart->setObjectName(QStringLiteral("cmdStart"));
    cmdHelp = NewButton(this, QStringLiteral("&Help"), QStringLiteral("Click to view help for the File Conversion Utility"));
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    // No tag, since the status text of this button changes with its caption; cmdCancel_GotFocus
    // chooses it.
    cmdCancel = NewButton(this, QStringLiteral("&Cancel"), QString());
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdStart->setFixedSize(forms::TwipsToPixels(2400), forms::TwipsToPixels(400));
    cmdHelp->setFixedSize(forms::TwipsToPixels(1200), forms::TwipsToPixels(400));
    cmdCancel->setFixedSize(forms::TwipsToPixels(1200), forms::TwipsToPixels(400));
    buttons->addStretch(1);
    buttons->addWidget(cmdStart);
    buttons->addSpacing(12);
    buttons->addWidget(cmdHelp);
    buttons->addSpacing(12);
    buttons->addWidget(cmdCancel);
    buttons->addStretch(1);
    body->addLayout(buttons);
    // Both boxes start empty. txtFilePath_Change enables the button once each holds more than
    // blanks.
    cmdStart->setEnabled(false);

    // The status panel: text on the left half, the gauge on the right.
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnlStatusFrame"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    auto* status = new QHBoxLayout(panel);
    status->setContentsMargins(4, 2, 4, 2);
    pnlStatus = new QLabel(panel);
    pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
    pnlStatus->setFont(Arial(8.25));
    vseGaugeStat = new forms::PercentPanel(panel);
    vseGaugeStat->setObjectName(QStringLiteral("vseGaugeStat"));
    vseGaugeStat->setCaption(QString());
    status->addWidget(pnlStatus, 1);
    status->addWidget(vseGaugeStat, 1);
    panel->setFixedHeight(forms::TwipsToPixels(360));
    outer->addWidget(panel);

    // Events.
    forms::OnGotFocus(txtFilePath, this, &Convert::txtFilePath_GotFocus);
    forms::OnKeyPress(txtFilePath, this, &Convert::txtFilePath_KeyPress);
    forms::OnChange(txtFilePath, this, &Convert::txtFilePath_Change);
    forms::OnLostFocus(txtFilePath, this, &Convert::txtFilePath_LostFocus);
    for (int i = 0; i < 2; ++i) {
        // `i` is captured by value, as the handler runs long after the loop variable has gone.
        forms::Events(cmdBrowse(i))->OnClick([this, i] { cmdBrowse_Click(i); });
        connect(cmdBrowse(i), &styledButton::GotFocus, this, [this, i] { ShowStatus(Shown(forms::Tag(cmdBrowse(i)))); });
    }
    forms::Events(cmdStart)->OnClick([this] { cmdStart_Click(); });
    forms::Events(cmdHelp)->OnClick([this] { cmdHelp_Click(); });
    forms::Events(cmdCancel)->OnClick([this] { cmdCancel_Click(); });
    connect(cmdStart, &styledButton::GotFocus, this, [this] { ShowStatus(Shown(forms::Tag(cmdStart))); });
    connect(cmdHelp, &styledButton::GotFocus, this, [this] { ShowStatus(Shown(forms::Tag(cmdHelp))); });
    connect(cmdCancel, &styledButton::GotFocus, this, &Convert::cmdCancel_GotFocus);
    forms::OnGotFocus(chkCnvtMemo, this, [](Convert* self) { self->ShowStatus(Shown(forms::Tag(self->chkCnvtMemo))); });
    connect(vseGaugeStat, &forms::PercentPanel::Notify, this, &Convert::UpdateGauge);

    // Each call puts its second control right after its first, so the pairs must be made in the
    // order of the chain.
    setTabOrder(txtFilePath(0), cmdBrowse(0));
    setTabOrder(cmdBrowse(0), txtFilePath(1));
    setTabOrder(txtFilePath(1), cmdBrowse(1));
    setTabOrder(cmdBrowse(1), chkCnvtMemo);
    setTabOrder(chkCnvtMemo, cmdStart);
    setTabOrder(cmdStart, cmdHelp);
    setTabOrder(cmdHelp, cmdCancel);
}

// Used at the start and again by txtFilePath_Change after an ended run, so it sets alignment and
// weight as well as text.
void Convert::ShowInstructions()
{
    Label5->setText(QStringLiteral("How to convert your old Corvane version 4.x data files:"));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont f = Label1->font();
    f.setBold(false);
    Label1->setFont(f);
    // Label1 has no buddy, so QLabel shows the single "&" as written.
    Label1->setText(QStringLiteral("1.  Enter (or select) the version 4 file (path & name) to be converted to the new v5 "
                                   "format.\n2.  Enter (or select) the path and name for the new version 5 data file "
                                   "that will receive the converted data.\n3.  Click the 'Start file conversion' "
                                   "button to begin the procedure."));
}

void Convert::ShowStatus(const QString& text)
{
    pnlStatus->setText(text);
    // Paints at once. A mere update would wait for the event loop, which long work started right
    // after would hold up.
    pnlStatus->repaint();
}

QString Convert::AccountCountText(const QString& path) const
{
    if (!FileExists(path))
        return QStringLiteral("0)");
    try {
        const auto reader = OpenSource(path);
        // The whole customer table is read for its row count, so a large file takes its time here.
        return QString::number(reader->Read(QStringLiteral("LNCUST")).rows.size()) + QLatin1Char(')');
    } catch (const dao::Error&) {
        // The count is for information only, and Start does not depend on it, so an engine error
        // shows as no accounts instead of a message box.
        return QStringLiteral("0)");
    }
}

void Convert::txtFilePath_GotFocus(int Index)
{
    ShowStatus(Shown(forms::Tag(txtFilePath(Index))));
    txtFilePath(Index)->selectAll();
}

// Return moves on to the next entry and passes over the Browse button, which Tab would stop at.
// The key is handed back as 0 through the reference.
void Convert::txtFilePath_KeyPress(int Index, int& KeyAscii)
{
    if (KeyAscii != forms::key::Return)
        return;
    KeyAscii = 0;
    if (Index == 0)
        txtFilePath(1)->setFocus(Qt::TabFocusReason);
    else
        chkCnvtMemo->setFocus(Qt::TabFocusReason);
}

void Convert::txtFilePath_Change(int Index)
{
    // The result of an ended run stays on view while both boxes are empty; the first text in
    // either one brings the instructions back.
    const bool any = !txtFilePath(0)->text().isEmpty() || !txtFilePath(1)->text().isEmpty();
    const bool ended = Label5->text() == QStringLiteral("Conversion Complete!")
                       || Label5->text() == QStringLiteral("Conversion Stopped!");
    if (ended && any)
        ShowInstructions();
    // Trimmed, so a box with nothing but blanks counts as empty.
    cmdStart->setEnabled(!txtFilePath(0)->text().trimmed().isEmpty() && !txtFilePath(1)->text().trimmed().isEmpty());
    // The count of a removed path goes at once, without waiting for the box to lose the focus.
    if (Index == 0 && txtFilePath(0)->text().isEmpty())
        lblNbrAccts(1)->setText(QStringLiteral("n/a)"));
}

void Convert::cmdCancel_GotFocus()
{
    ShowStatus(cmdCancel->Caption() == QStringLiteral("&Cancel") ? QStringLiteral("Click to cancel procedure and exit this program")
                                                                 : QStringLiteral("Click to exit this program"));
}

// Percentages arrive as negative numbers: -45 fills the gauge to 45 and shows "45%", and -250 is
// held at 100. Zero and positive values are not percentages and are left alone.
void Convert::UpdateGauge(short value)
{
    if (value >= 0)
        return;
    const int percent = std::min(100, -int(value));
    vseGaugeStat->setFloodPercent(percent);
    vseGaugeStat->setCaption(rt::Format(double(percent), u"##0") + QLatin1Char('%'));
}

void Convert::cmdHelp_Click()
{
    // ShowHelp gives back an error text, empty when the help came up.
    const QString error = help::ShowHelp(help::HelpFolder(), help::DisplayContext, kHelpContext);
    if (!error.isEmpty())
        forms::MsgBox(error);
}

void Convert::cmdCancel_Click()
{
    // The box is shown only on the way out after the caption has become "E&xit", and only if the
    // log is really there to be opened.
    if (cmdCancel->Caption() == QStringLiteral("E&xit") && !LogPath.isEmpty() && QFileInfo::exists(LogPath)) {
        forms::MsgBox(QStringLiteral("A record of the actions peformed by this file conversion has been stored in the "
                                     "following file:\n")
                          + LogPath
                          + QStringLiteral("\n\nYou can view this file with any text editor (such as your desktop's "
                                           "Text Editor) or word processor that can open a plain ASCII text file."),
                      forms::vbOKOnly | forms::vbInformation, QStringLiteral("For your information..."));
    }
    // Set before close(), because closeEvent runs inside that call and looks at it.
    exiting_ = true;
    close();
}

// The window's own close button arrives here without exiting_. A disabled cmdCancel is the sign of
// a run in progress, so code that disables it must enable it again, or the title bar can no longer
// close the window.
void Convert::closeEvent(QCloseEvent* e)
{
    // No way out while the loaders run: the buttons that could stop them are disabled too.
    if (!cmdCancel->Enabled() && !exiting_) {
        e->ignore();
        return;
    }
    e->accept();
}

} // namespace convert

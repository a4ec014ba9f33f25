/*
 * Shows a report in a modal preview window and hands back whether it was printed and which error
 * occurred. ShowReport builds the window; Form_Load sets the defaults and composes, and the window
 * is shown if that succeeds. The report's code picks a composer that writes through frame_ into
 * doc_, which the preview displays and the print job prints. Changed settings go through
 * Recompose, which detaches doc_ from the preview, composes anew and attaches it again. loading_
 * quiets the handlers during the load, and ownResize_ marks resizes made by the window itself.
 */
#include "corvane/preview/PrntPrevu.h"

#include "controls/button/styledButton.h"
#include "corvane/app/AppState.h"
#include "corvane/app/Trace.h"
#include "corvane/dialogs/GotoPage.h"
#include "corvane/dialogs/HelpMenu.h"
#include "corvane/dialogs/HoldIt.h"
#include "corvane/preview/ReportDispatch.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/Records.h"
#include "corvane/settings/Prefs.h"
#include "corvane/settings/WindowPos.h"
#include "platform/dao/DataControl.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Layout.h"
#include "platform/forms/OnScreen.h"
#include "platform/forms/Modal.h"
#include "platform/forms/PercentPanel.h"
#include "platform/print/preview/Preview.h"
#include "platform/runtime/Runtime.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QIntValidator>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace preview {

using namespace Qt::StringLiterals;
using CrvnBas::TraceGuard;
using CrvnBas::Prefs;

namespace {

// Raised by the constructor and lowered by the destructor, so that IsOpen can answer without a
// pointer to a window.
int openCount = 0;
// The preview's help topic: F1, and the What's This texts.
constexpr int kHelpTopic = 290;

// The print job in use while no other is installed. It builds a fresh QPrinter for each job and
// copies the selection onto it, so nothing carries over from one print to the next.
class QtPrintJob : public PrintJob
{
public:
    bool Print(const print::Document& doc, const print::PrinterSelection& sel, print::PageRange range) override
    {
        QPrinter printer(QPrinter::HighResolution);
        sel.ApplyTo(printer);
        return print::PrintDocument(doc, printer, range);
    }
};

QtPrintJob qtJob;
// Null stands for qtJob.
PrintJob* currentJob = nullptr;


// The account box values of the account the request names.
AccountBoxValues AccountValues(const std::optional<CrvnBas::Account>& account)
{
    AccountBoxValues v;
    // A request that names no account yields the values as the struct initialises them.
    if (!account)
        return v;
    v.acctNum = account->acctNum;
    v.acctName = account->acctName;
    v.origAmt = account->origAmt.Value();
    v.currBal = account->currBal.Value();
    v.unpdInt = account->unpdInt.Value();
    v.otherDue = account->otherDue.Value();
    v.lfDue = account->lfDue.Value();
    v.escroBal = account->escroBal.Value();
    v.intBasis = account->intBasis;
    v.lastPayDt = account->lastPayDt;
    v.lastUpdt = account->lastUpdt;
    return v;
}

} // namespace

PrintJob& CurrentPrintJob()
{
    return currentJob ? *currentJob : static_cast<PrintJob&>(qtJob);
}

// Replaces the job that PrintRept uses and returns the one before it, so that the caller can put
// it back; null returns to qtJob. The pointer is not owned, so the job has to live for as long as
// it is installed.
PrintJob* InstallPrintJob(PrintJob* job)
{
    PrintJob* previous = currentJob;
    currentJob = job;
    return previous;
}

// Decides how a stored place opens on the present screen, both in twips. On a screen of 28800 by
// 16200, a stored size equal to it opens maximized, and so does 30000 by 17000, too large both
// ways. 30000 by 9000 is cut to 28800 by 9000 and moved to the corner; 12000 by 9000 is taken as
// stored.
WindowPlace RestoredPlace(const QRect& stored, const QSize& screen)
{
    const QRect normal(0, 0, kDefaultWidth, kDefaultHeight);
    if (stored.width() == screen.width() && stored.height() == screen.height())
        return {normal, true};
    const bool wide = stored.width() > screen.width();
    const bool tall = stored.height() > screen.height();
    if (!wide && !tall)
        return {stored, false};
    if (wide && tall)
        return {normal, true};
    return {QRect(0, 0, wide ? screen.width() : stored.width(), tall ? screen.height() : stored.height()), false};
}

// The smallest size a user may drag to, in twips. Width and height are raised separately, so a
// window too low but wide enough keeps its width.
QSize HeldSize(const QSize& size)
{
    return {std::max(size.width(), kMinWidth), std::max(size.height(), kMinHeight)};
}

// ---- The window ----------------------------------------------------------------------------

PrntPrevu::PrntPrevu(const ReportRequest& request, QWidget* owner) : QDialog(owner), frame_(doc_)
{
    ++openCount;
    setObjectName(u"PrntPrevu"_s);
    setWindowTitle(QString::fromLatin1(kDefaultTitle));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    frame_.request = request;
    frame_.InstallEvents();
    // These callbacks are merely stored here. They use controls that BuildControls creates further
    // down, so nothing may be composed before the constructor has finished.
    frame_.noPrinter = [this] {
        cmdAction[0]->setEnabled(false);
        for (int i = 0; i < 3; ++i)
            cmdSetup[i]->setEnabled(false);
        lblSetup[0]->setText(u"(no printer found)"_s);
    };
    frame_.progress = [this](int percent, const QString& caption) { Progress(percent, caption); };
    frame_.message = [](const QString& line) {
        // The progress window need not be open, for instance when settings are changed later, so
        // it is asked for first.
        if (HoldIt::IsLoaded())
            HoldIt::Form().SetMessage(line);
    };
    BuildControls();
    HelpMenu::SetWhatsThis(this, kHelpTopic);
}

PrntPrevu::~PrntPrevu()
{
    TraceGuard trace("PrntPrevu!Sub Form_Unload");
    // FontSelect writes its choice into the shared Prefs. Putting the saved font back here keeps
    // one preview's font from leaking into whatever reads Prefs next.
    if (fontChosen_) {
        Prefs.RptFontName = Prefs.DefRptFont[0];
        Prefs.RptFontSize = float(rt::Val(Prefs.DefRptFont[1]));
        Prefs.RptFontWeight = Prefs.DefRptFont[2];
    }
    --openCount;
    QGuiApplication::restoreOverrideCursor();
}

bool PrntPrevu::IsOpen()
{
    return openCount > 0;
}

// The printed mark lives in the Print button's tag, which PrintRept sets on success. A later
// failed print does not clear it, so a report printed once still counts as printed.
ReportResult PrntPrevu::Result() const
{
    return {forms::Tag(cmdAction[0]) == u"PRTD"_s, resultError_};
}

namespace {
// A scrolled panel that asks for the room its whole content needs and gives
// way, scrolling, where the window has less.
class WholeScroll : public QScrollArea
{
public:
    explicit WholeScroll(QWidget* parent) : QScrollArea(parent)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    // Asks for the content's full height. The base class caps its hint at a fixed number of text
    // lines, which would make the panel scroll even where there is room.
    QSize sizeHint() const override
    {
        const QWidget* content = widget();
        if (content == nullptr)
            return QScrollArea::sizeHint();
        const int f = 2 * frameWidth();
        // The wrapped labels make the height depend on the width, so the height is asked for at
        // the width the panel has.
        const int high = content->hasHeightForWidth() ? content->heightForWidth(content->width())
                                                      : content->sizeHint().height();
        return {content->width() + verticalScrollBar()->sizeHint().width() + f, high + f};
    }
    // A low minimum lets the layout shrink this panel, which then scrolls, instead of pushing the
    // commands below it out of sight.
    QSize minimumSizeHint() const override { return {QScrollArea::minimumSizeHint().width(), 60}; }
};
} // namespace

// Builds the window's two halves, the settings column and the preview, and connects the controls.
// The check boxes and page buttons are connected through clicked, so setting them from code, as
// SetDefaults and UpdatePreview do, runs no handler.
void PrntPrevu::BuildControls()
{
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The left column: the settings, which scroll on a low screen rather than
    // squeeze their controls, and below them the commands, always in sight.
    panelColumn_ = new QWidget(this);
    auto* column = new QVBoxLayout(panelColumn_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* panelScroll = new WholeScroll(panelColumn_);
    panelScroll->setWidgetResizable(true);
    panelScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    panelScroll->setFrameShape(QFrame::NoFrame);
    vsLayout = new QWidget(panelScroll);
    auto* left = new QVBoxLayout(vsLayout);

    // Rows stand close together, so that the whole panel, settings and
    // commands, fits a screen of 1024 by 768 without scrolling.
    constexpr int kRowGap = 3;
    left->setSpacing(kRowGap);
    fraSetup = new QGroupBox(u"Setup"_s, vsLayout);
    auto* s = new QVBoxLayout(fraSetup);
    s->setSpacing(kRowGap);
    const char* heads[] = {"Current printer and port:", "Current font settings:", "Current page settings:"};
    const char* values[] = {"(Printer and port)", "(Font and weight)", "(Paper size and orientation)"};
    const char* setups[] = {"P&rinter setup...", "&Font setup...", "Page &setup...", "Reset &Defaults"};
    for (int i = 0; i < 3; ++i) {
        auto* head = new QLabel(QString::fromLatin1(heads[i]), fraSetup);
        head->setWordWrap(true);
        // A caption wider than 2200 twips on one line will wrap, so it is given the height of two
        // lines in advance.
        if (head->fontMetrics().horizontalAdvance(head->text()) > forms::TwipsToPixels(2200))
            head->setMinimumHeight(head->fontMetrics().lineSpacing() * 2 + 2);
        s->addWidget(head);
        lblSetup[i] = new QLabel(QString::fromLatin1(values[i]), fraSetup);
        lblSetup[i]->setWordWrap(true);
        lblSetup[i]->setObjectName(u"lblSetup%1"_s.arg(i));
        s->addWidget(lblSetup[i]);
    }
    for (int i = 0; i < 4; ++i) {
        cmdSetup[i] = new styledButton(fraSetup);
        cmdSetup[i]->setObjectName(u"cmdSetup%1"_s.arg(i));
        cmdSetup[i]->setCaption(QString::fromLatin1(setups[i]));
        cmdSetup[i]->setMinimumHeight(forms::TwipsToPixels(375));
        forms::Events(cmdSetup[i])->OnClick([this, i] { cmdSetup_Click(i); });
        // The margin and Escrow controls are added just before the fourth button, which places
        // them between Page setup and Reset Defaults.
        if (i == 3) {
            lblSetup[6] = new QLabel(u"Top &margin: 1st page (inches):"_s, fraSetup);
            lblSetup[6]->setWordWrap(true);
            lblSetup[6]->setMinimumHeight(lblSetup[6]->fontMetrics().lineSpacing() * 2 + 2);
            txtTopMargin = new QLineEdit(u"1"_s, fraSetup);
            txtTopMargin->setObjectName(u"txtTopMargin"_s);
            // The filter gives this box and txtCopies their key checks, Escape, Enter and the work
            // done on leaving them.
            txtTopMargin->installEventFilter(this);
            lblSetup[6]->setBuddy(txtTopMargin);
            s->addWidget(lblSetup[6]);
            s->addWidget(txtTopMargin);
            chkHideEscro = new QCheckBox(u"H&ide the 'Escrow' column"_s, fraSetup);
            chkHideEscro->setEnabled(false);
            connect(chkHideEscro, &QCheckBox::clicked, this,
                    forms::Guarded(QStringLiteral("chkHideEscro_Click"), [this] { chkHideEscro_Click(); }));
            s->addWidget(chkHideEscro);
            cmdSetup[i]->setEnabled(false);
        }
        s->addWidget(cmdSetup[i]);
    }
    left->addWidget(fraSetup);

    fraOutput = new QGroupBox(u"Output"_s, vsLayout);
    auto* o = new QGridLayout(fraOutput);
    o->setVerticalSpacing(kRowGap);
    optPages[0] = new QRadioButton(u"&All pages"_s, fraOutput);
    optPages[1] = new QRadioButton(u"Pag&es"_s, fraOutput);
    optPages[0]->setChecked(true);
    o->addWidget(optPages[0], 0, 0, 1, 4);
    o->addWidget(optPages[1], 1, 0, 1, 4);
    lblSetup[3] = new QLabel(u"from:"_s, fraOutput);
    lblSetup[4] = new QLabel(u"to:"_s, fraOutput);
    for (int i = 0; i < 2; ++i) {
        txtPgs[i] = new QLineEdit(u"1"_s, fraOutput);
        txtPgs[i]->setObjectName(u"txtPgs%1"_s.arg(i));
        txtPgs[i]->setEnabled(false);
        // The validator has the box as its parent and goes with it. It lets 0 through; PrintRept
        // turns that down when a page range is printed.
        txtPgs[i]->setValidator(new QIntValidator(0, 99999, txtPgs[i]));
        // The last page follows a first page typed above it; the last page
        // box itself is checked once left, so that it can be cleared and
        // typed again digit by digit.
        connect(txtPgs[i], &QLineEdit::textChanged, this, [this, i] {
            // With a first page of 5, typing 12 as the last page passes through 1, which
            // KeepPageRange would turn into 5 before the 2 arrives.
            if (loading_ || (i == 1 && txtPgs[1]->hasFocus()))
                return;
            KeepPageRange();
        });
        connect(optPages[i], &QRadioButton::clicked, this,
                forms::Guarded(QStringLiteral("optPages_Click"), [this] { optPages_Click(); }));
    }
    forms::Events(txtPgs[1])->OnLostFocus([this] {
        if (!loading_)
            KeepPageRange();
    });
    o->addWidget(lblSetup[3], 2, 0);
    o->addWidget(txtPgs[0], 2, 1);
    o->addWidget(lblSetup[4], 2, 2);
    o->addWidget(txtPgs[1], 2, 3);
    chk2SidedPrt = new QCheckBox(u"T&wo-sided printing"_s, fraOutput);
    connect(chk2SidedPrt, &QCheckBox::clicked, this,
            forms::Guarded(QStringLiteral("chk2SidedPrt_Click"), [this] { chk2SidedPrt_Click(); }));
    o->addWidget(chk2SidedPrt, 3, 0, 1, 4);
    lblSetup[5] = new QLabel(u"&Number of copies:"_s, fraOutput);
    txtCopies = new QLineEdit(u"1"_s, fraOutput);
    txtCopies->setObjectName(u"txtCopies"_s);
    txtCopies->setValidator(new QIntValidator(0, 999, txtCopies));
    txtCopies->installEventFilter(this);
    lblSetup[5]->setBuddy(txtCopies);
    vsbCopies = new QScrollBar(Qt::Vertical, fraOutput);
    vsbCopies->setRange(1, 100);
    // A vertical scroll bar counts upwards as it moves down; both inversions make its upper arrow
    // add a copy.
    vsbCopies->setInvertedControls(true);
    vsbCopies->setInvertedAppearance(true);
    // The box and the bar write to each other. This ends by itself: the bar emits nothing when its
    // value stays the same, and the box is rewritten only when its number differs. Typing 250 with
    // the bar at 1 moves it to 100, which puts 100 in the box. An empty box or a 0 leaves the bar
    // alone.
    connect(txtCopies, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!loading_ && rt::Val(t) > 0)
            vsbCopies->setValue(std::min(100, int(rt::Val(t))));
    });
    connect(vsbCopies, &QScrollBar::valueChanged, this, [this](int v) {
        if (!loading_ && int(rt::Val(txtCopies->text())) != v)
            txtCopies->setText(QString::number(v));
    });
    // The number of copies on the line of its caption, the up-down bar as
    // high as the box.
    auto* copies = new QHBoxLayout;
    copies->setSpacing(2);
    copies->addWidget(lblSetup[5], 1);
    txtCopies->setFixedWidth(txtCopies->fontMetrics().horizontalAdvance(u"0000"_s) + 12);
    copies->addWidget(txtCopies);
    vsbCopies->setFixedHeight(txtCopies->sizeHint().height());
    copies->addWidget(vsbCopies);
    o->addLayout(copies, 4, 0, 1, 4);
    chkColl = new QCheckBox(u"C&ollate"_s, fraOutput);
    connect(chkColl, &QCheckBox::clicked, this,
            forms::Guarded(QStringLiteral("chkColl_Click"), [this] { chkColl_Click(); }));
    o->addWidget(chkColl, 5, 0, 1, 2);
    // Both pictures sit in the same cell, so one of them has to be hidden at any time;
    // chkColl_Click swaps them.
    for (int i = 0; i < 2; ++i) {
        imgCollate[i] = new QLabel(i ? u"123 123"_s : u"11 22 33"_s, fraOutput);
        o->addWidget(imgCollate[i], 5, 2, 1, 2);
    }
    imgCollate[1]->hide();
    left->addWidget(fraOutput);

    left->addStretch(1);
    auto* commands = new QWidget(panelColumn_);
    commands->setObjectName(u"pnlActions"_s);
    auto* acts = new QVBoxLayout(commands);
    acts->setSpacing(kRowGap + 1);
    const char* actions[] = {"&Print (to printer)...", "Export to R&TF file...", "Export to &HTML file...",
                             "&Close", "&Go to", ""};
    // Close, Go to and What's This, short captions, share a line.
    auto* shortOnes = new QHBoxLayout;
    shortOnes->setSpacing(kRowGap + 1);
    for (int i = 0; i < 6; ++i) {
        cmdAction[i] = new styledButton(commands);
        cmdAction[i]->setObjectName(u"cmdAction%1"_s.arg(i));
        cmdAction[i]->setCaption(i == 5 ? u"?"_s : QString::fromLatin1(actions[i]));
        cmdAction[i]->setMinimumHeight(forms::TwipsToPixels(375));
        forms::Events(cmdAction[i])->OnClick([this, i] { cmdAction_Click(i); });
        if (i < 3)
            acts->addWidget(cmdAction[i]);
        else
            shortOnes->addWidget(cmdAction[i], i == 5 ? 1 : 2);
    }
    acts->addLayout(shortOnes);
    imgLogo = new QLabel(u"Corvane"_s, commands);
    imgLogo->setAlignment(Qt::AlignCenter);
    acts->addWidget(imgLogo);
    commands->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The column is as wide as its twips, or as its widest caption needs.
    const int panelWidth = std::max({forms::TwipsToPixels(2640), vsLayout->minimumSizeHint().width(),
                                     commands->minimumSizeHint().width()});
    // WholeScroll works its hint out from the content's present width, so the width is fixed
    // before the panel goes into the scroll area.
    vsLayout->setFixedWidth(panelWidth);
    panelScroll->setWidget(vsLayout);
    column->addWidget(panelScroll);
    column->addWidget(commands);
    column->addStretch(1);
    // The scroll bar's width is added, so that the bar can appear without covering or narrowing
    // the settings.
    panelColumn_->setFixedWidth(panelWidth + panelScroll->verticalScrollBar()->sizeHint().width());
    outer->addWidget(panelColumn_);

    VSPrinter1 = new print::Preview(this);
    VSPrinter1->setObjectName(u"VSPrinter1"_s);
    connect(VSPrinter1, &print::Preview::ZoomChanged, this, [this] { UpdtZoom(); });
    // The stretch gives the preview whatever width the window gains; the column keeps its own.
    outer->addWidget(VSPrinter1, 1);
    vseUpdtStat = new forms::PercentPanel(this);
    vseUpdtStat->setCaption(u"Please wait ... updating with new settings"_s);
    vseUpdtStat->hide();
}

// ---- Load ----------------------------------------------------------------------------------

bool PrntPrevu::Form_Load()
{
    // Prepares the window and composes the report for the first time. False means that a message
    // has been shown, resultError_ is filled and ShowReport is not to show the window.
    TraceGuard trace("PrntPrevu!Sub Form_Load");
    // While this is set, the page and copies boxes do not react to being filled and StorePlace
    // saves nothing. Each way out of the load has to clear it; on a failed composition Fail does
    // so.
    loading_ = true;
    if (WindowPos::PreviewTicked())
        RestorWindowSize();
    else
        ApplyPlace({QRect(0, 0, kDefaultWidth, kDefaultHeight), true});
    VSPrinter1->hide();
    PickPrinter();

    frame_.code = frame_.request.code;
    if (frame_.request.rowCount > 0 && HoldIt::IsLoaded())
        HoldIt::Form().SetPercent(0);
    // The clipboard belongs to the user: nothing here reads or clears it.
    if (HoldIt::IsLoaded()) {
        HoldIt& w = HoldIt::Form();
        w.StartBar(u"- - - -"_s);
        w.SetMessage(u"\r\nSetting report parameters ..."_s);
        w.raise();
    }
    // Keeps the code as it was asked for: ComposeByCode may change frame_.code, and a tag already
    // given is left alone.
    if (forms::Tag(this).isEmpty())
        forms::SetTag(this, frame_.code);
    txtCopies->setText(u"1"_s);
    vsbCopies->setValue(1);
    chkColl->setChecked(false);
    imgCollate[1]->hide();

    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The defaults come before StartDoc, since the composition depends on the font, the page and
    // the margin box that they fill.
    SetDefaults();
    doc_.KillDoc();
    doc_.StartDoc();
    // Having no printer at all does not stop the preview, which can still be read and exported.
    // Any other printer error ends the load.
    if (printer_.Error() != print::peNone && printer_.Error() != print::peNotAvailable) {
        QGuiApplication::restoreOverrideCursor();
        PrinterMessage(printer_.Error());
        doc_.EndDoc();
        loading_ = false;
        hide();
        return false;
    }
    doc_.SetTitle(QString::fromLatin1(kDefaultTitle));
    ComposeByCode();
    QGuiApplication::restoreOverrideCursor();
    if (frame_.failed) {
        doc_.EndDoc();
        Fail(u"Unable to locate temporary report file."_s, u"Error composing report"_s, forms::vbCritical);
        return false;
    }
    doc_.EndDoc();
    // This needs the final page count, so it follows EndDoc.
    AfterCompose();
    loading_ = false;
    // The preview gets the document once it is finished, and so does not draw it half composed.
    VSPrinter1->SetDocument(&doc_);
    VSPrinter1->show();
    HoldIt::Unload();
    VSPrinter1->setFocus();
    // Comes last because it may open the printer dialog and compose again, which needs the load to
    // be complete.
    OrientationCheck();
    return true;
}

// Reports an error that leaves no report to show, keeps its text for Result and hides the window.
// It also clears loading_, because Form_Load may end here.
void PrntPrevu::Fail(const QString& text, const QString& title, int style)
{
    forms::Beep();
    forms::MsgBox(text, style, title);
    resultError_ = text;
    loading_ = false;
    hide();
}

void PrntPrevu::PrinterMessage(int code)
{
    const QString text = code == 3 || code == 4 || code == 6
        ? u"Windows reports the currently selected printer is unavailable ... please investigate and try again."_s
        : u"Unexpected error received from the currently selected printer [%1] ... please investigate and try again."_s
              .arg(code);
    forms::MsgBox(text, forms::vbInformation, u"Unable to access the printer"_s);
    // The text is kept for Result as well, so the caller learns of the error even when the window
    // stays open, as it does after a failed PrintRept.
    resultError_ = text;
}

QString PrntPrevu::DefDevice() const
{
    QString def = Prefs.DefPrinter;
    // A blank preference is passed on as two commas, an entry of three empty parts, before the
    // device name is taken from it.
    if (def.trimmed().isEmpty())
        def = u",,"_s;
    return CrvnBas::PrinterDeviceName(def);
}

// Selects the saved default printer, comparing names without regard to case, and falls back to the
// system's own when it is not there or cannot be selected. If that gives no printer either,
// printerName_ becomes "Display", or "(none)" without a screen; SetDefaults takes "Display" as a
// reason to use Letter.
void PrntPrevu::PickPrinter()
{
    const QString name = DefDevice();
    bool found = false;
    if (!name.isEmpty()) {
        // The wanted printer is already selected, so it is not set a second time.
        if (name.compare(printer_.Device(), Qt::CaseInsensitive) == 0 && printer_.HasPrinter()) {
            found = true;
        } else {
            for (int i = 0; i < printer_.NDevices() && !found; ++i) {
                if (printer_.Devices(i).compare(name, Qt::CaseInsensitive) == 0) {
                    printer_.SetDevice(printer_.Devices(i));
                    // A listed printer may still fail to open. found then stays false, the search
                    // goes on, and the system's printer is the last resort.
                    found = printer_.Error() == print::peNone;
                }
            }
        }
    }
    if (!found)
        printer_.SetDevice(QString()); // the system's default printer
    if (printer_.HasPrinter())
        printerName_ = printer_.Device();
    else
        printerName_ = QGuiApplication::primaryScreen() ? u"Display"_s : u"(none)"_s;
    // The frame receives the printer's name, "Display" when pages can only be shown, and nothing
    // when there is neither printer nor screen.
    frame_.printerDevice = printer_.HasPrinter() ? printerName_ : (printerName_ == u"Display"_s ? printerName_ : QString());
}

void PrntPrevu::ComposeByCode()
{
    // The reset comes first, so that results of the previous composition, failed among them, do
    // not carry over into this one.
    frame_.Reset();
    frame_.firstPageMargin = rt::Val(txtTopMargin->text());
    frame_.hideEscro = chkHideEscro->isChecked();
    frame_.printedAt = rt::Now();
    frame_.account = AccountValues(frame_.request.account);
    const CrvnBas::OpenBook& book = CrvnBas::Book();
    // Without a customer data control the record count is taken as 0.
    frame_.fileRecordCount = book.Data.dcCust ? book.Data.dcCust->GetRecordset().RecordCount() : 0;
    const ReportKind* kind = FindReport(frame_.code);
    if (!kind || !kind->composer)
        return; // an empty document titled "Corvane Report"
    if (kind->billsFile && HoldIt::IsLoaded()) {
        HoldIt& w = HoldIt::Form();
        w.SetMessage(u"\r\nSetting report parameters ..."_s);
        w.StartBar();
    }
    // A bills file is composed again as "BILLP": its title stays the one its
    // file's name gave it.
    const ReportKind* named = FindReport(frame_.request.code);
    const QString title = named ? ReportTitle(*named, frame_.request.code) : ReportTitle(*kind, frame_.code);
    doc_.SetTitle(title);
    setWindowTitle(title);
    // From here on the rules that go by frame_.code, such as DefaultsFor and the next FindReport,
    // see BILLP; the code as requested survives in frame_.request.
    if (kind->billsFile)
        frame_.code = u"BILLP"_s;
    TraceGuard trace([&] { return u"PrntPrevu!Sub "_s + QString::fromLatin1(kind->composerName); });
    kind->composer(frame_);
}

// Makes sure the printer stands the way the report needs. Setting the orientation may have no
// effect, so it is read back; if it did not take, the user is told and the printer dialog opens.
void PrntPrevu::OrientationCheck()
{
    const int wanted = NeedsLandscape(frame_.code) ? print::orLandscape : print::orPortrait;
    if (printer_.Orientation() == wanted)
        return;
    printer_.SetOrientation(wanted);
    if (printer_.Orientation() == wanted)
        return;
    const bool land = wanted == print::orLandscape;
    forms::MsgBox(u"The "_s + doc_.Title()
                      + (land ? u" is printed in LANDSCAPE mode, but "_s : u" is printed in PORTRAIT mode, but "_s)
                      + u"I was unable to switch your default printer into that mode!\r\n\r\n"_s
                      + (land ? u"You will need to MANUALLY set your printer to LANDCAPE mode when "_s
                              : u"You will need to MANUALLY set your printer to PORTRAIT mode when "_s)
                      + u"the Printer dialog appears (after you click OK below) or your report will not print correctly."_s,
                  forms::vbExclamation, u"Important..."_s);
    cmdSetup_Click(0);
}

// Composes the report again with the present settings and shows it. labelsBefore and labelsAfter
// choose when UpdatePreview runs: before, for changed printer or page settings; after, when the
// labels depend on the new composition. On failure the window is hidden and false is returned.
bool PrntPrevu::Recompose(bool labelsBefore, bool labelsAfter)
{
    doc_.KillDoc();
    // The preview lets go of the document while it is rebuilt, so that a repaint cannot run into
    // half-composed pages.
    VSPrinter1->SetDocument(nullptr);
    VSPrinter1->hide();
    ShowStatusPanel(true);
    if (labelsBefore)
        UpdatePreview();
    doc_.StartDoc();
    ComposeByCode();
    if (frame_.failed) {
        doc_.EndDoc();
        ShowStatusPanel(false);
        Fail(u"Unable to locate temporary report file."_s, u"Error composing report"_s, forms::vbCritical);
        return false;
    }
    doc_.EndDoc();
    if (labelsAfter)
        UpdatePreview();
    // Follows UpdatePreview, which sets both page boxes to 1; the other way round the last page
    // would be lost.
    AfterCompose();
    ChkPrtDefaults();
    ShowStatusPanel(false);
    VSPrinter1->SetDocument(&doc_);
    VSPrinter1->show();
    VSPrinter1->raise();
    // Left set, this would make the next cancelled setup dialog compose again for nothing.
    settingsChanged_ = false;
    VSPrinter1->setFocus();
    return true;
}

void PrntPrevu::AfterCompose()
{
    // Blocked so that KeepPageRange does not judge the range while one box is new and the other
    // still old.
    const QSignalBlocker first(txtPgs[0]), last(txtPgs[1]);
    txtPgs[0]->setText(u"1"_s);
    // An empty document still shows 1 as its last page, so the range reads 1 to 1.
    txtPgs[1]->setText(rt::Format(double(std::max(doc_.PageCount(), 1)), u"###0"));
    // Set with the signals blocked, the boxes' own keeper never sees the caret
    // left at the end: show each value from its start.
    txtPgs[0]->setCursorPosition(0);
    txtPgs[1]->setCursorPosition(0);
    ShowFontLabel();
}

void PrntPrevu::ShowStatusPanel(bool on)
{
    vseUpdtStat->setFloodPercent(0);
    vseUpdtStat->setVisible(on);
    if (on) {
        // The panel is not part of the layout: it is placed over the preview by hand and then
        // raised, or the preview would cover it.
        LayoutControls();
        vseUpdtStat->raise();
        // Refreshed explicitly, because composing starts right after this and does not return to
        // the event loop to paint.
        vseUpdtStat->Refresh();
    }
}

// Receives the composer's progress and passes it to whichever display is up: the HoldIt window
// during the first load, the panel over the preview while recomposing.
void PrntPrevu::Progress(int percent, const QString& caption)
{
    if (HoldIt::IsLoaded())
        HoldIt::Form().SetPercent(percent);
    if (vseUpdtStat->isVisible()) {
        vseUpdtStat->setFloodPercent(percent);
        vseUpdtStat->Refresh();
    }
    Q_UNUSED(caption);
}

// ---- Place and size ------------------------------------------------------------------------

void PrntPrevu::SetOwnSize(const QSize& given)
{
    // Set before resize, which can deliver resizeEvent at once. The mark tells that handler to
    // accept the size without checking the minimum or storing the place.
    ownResize_ = true;
    // Tall enough to show the whole column, settings and commands, where the
    // screen has the room.
    const int panel = panelColumn_->sizeHint().height();
    QSize needs(given.width(), panel);
    if (QScreen* s = screen())
        needs = needs.boundedTo(s->availableGeometry().size());
    // Grows the given size but does not shrink it. With 700 by 400 given and a column of 720, the
    // window becomes 700 by 720; on a screen with 600 free it becomes 700 by 600.
    resize(given.expandedTo(needs));
}

void PrntPrevu::ApplyPlace(const WindowPlace& place)
{
    if (!place.maximized) {
        // A remembered place is the screen's, and the frame's: it is kept on the screen.
        forms::PlaceFrame(this, QPoint(forms::ScreenTwipsToPixels(place.rect.left()),
                                       forms::ScreenTwipsToPixels(place.rect.top())));
        SetOwnSize(QSize(forms::ScreenTwipsToPixels(place.rect.width()), forms::ScreenTwipsToPixels(place.rect.height())));
        return;
    }
    // Maximized. Its normal place is sized for the screen and centred on it,
    // at least the layout's size: where the window system does not maximize,
    // and when the user restores it, the pages are still shown large.
    QSize normal(forms::TwipsToPixels(place.rect.width()), forms::TwipsToPixels(place.rect.height()));
    const QScreen* s = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (s != nullptr) {
        const QSize free = s->availableGeometry().size();
        // On a free area of 1920 by 1040 the normal size is at least 1728 by 936, and no more than
        // the area itself.
        normal = normal.expandedTo(free * 0.9).boundedTo(free);
    }
    SetOwnSize(normal);
    forms::CentreOnScreen(this);
    // Maximized last, so that the size and place set above are the ones the window returns to when
    // restored.
    setWindowState(windowState() | Qt::WindowMaximized);
}

namespace {

// The size of the screen `w` stands on, in twips.
QSize ScreenTwips(const QWidget& w)
{
    // A window that has no screen yet is measured by the primary one, and without any screen by
    // 1920 by 1080.
    const QScreen* s = w.screen() != nullptr ? w.screen() : QGuiApplication::primaryScreen();
    const QSize px = s != nullptr ? s->size() : QSize(1920, 1080);
    return {forms::PixelsToScreenTwips(px.width()), forms::PixelsToScreenTwips(px.height())};
}

// Keeps the preview's place and size per user while its menu item is ticked
// (not while it loads, nor minimized): a maximized window as the screen's
// size, which opens it maximized again.
void StorePlace(const PrntPrevu& w)
{
    // The load sets sizes of its own, which are not the user's choice and would overwrite the
    // place being restored.
    if (w.LoadingFlag() || w.isMinimized() || !WindowPos::PreviewTicked())
        return;
    if (w.isMaximized()) {
        WindowPos::SavePreviewMaximized(ScreenTwips(w));
        return;
    }
    const QPoint at = forms::FrameTopLeft(&w);
    WindowPos::SavePreviewPlace(QRect(forms::PixelsToScreenTwips(at.x()), forms::PixelsToScreenTwips(at.y()),
                                      forms::PixelsToScreenTwips(w.width()), forms::PixelsToScreenTwips(w.height())));
}

} // namespace

void PrntPrevu::RestorWindowSize()
{
    // Nothing kept (or a place off every screen): maximized, as by default.
    const WindowPos::PreviewPlace kept = WindowPos::ReadPreviewPlace(WindowPos::ScreenWorkAreas());
    const QSize screen = ScreenTwips(*this);
    // With nothing remembered, a rectangle the size of the screen is passed, which RestoredPlace
    // answers with maximized.
    ApplyPlace(RestoredPlace(kept.remembered ? kept.rect : QRect(QPoint(0, 0), screen), screen));
}

void PrntPrevu::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    if (isMinimized())
        return;
    // The window's own resize uses up the mark and just lays out the controls, so that sizes set
    // by the program are not stored as the user's.
    if (ownResize_) {
        ownResize_ = false;
        LayoutControls();
        return;
    }
    const QSize now(forms::PixelsToTwips(width()), forms::PixelsToTwips(height()));
    const QSize held = HeldSize(now);
    // A window dragged too small is set back to the minimum with a beep. A maximized one is left
    // alone, as its size is the screen's.
    if (held != now && !isMaximized()) {
        forms::Beep();
        SetOwnSize(QSize(forms::TwipsToPixels(held.width()), forms::TwipsToPixels(held.height())));
    }
    LayoutControls();
    StorePlace(*this);
    // If SetOwnSize asked for the size the window already had, no event came to use up the mark;
    // left set, it would make the next drag pass for the window's own.
    ownResize_ = false;
}

void PrntPrevu::LayoutControls()
{
    // On a low window the logo gives its height to the settings panel above the commands.
    imgLogo->setVisible(forms::PixelsToTwips(height()) >= kLogoMinHeight);
    const QRect area = VSPrinter1->geometry();
    // The waiting panel is 5000 twips wide, or as wide as a narrower preview. It is centred across
    // the preview, with its top a third of the way down.
    const QSize hint(std::min(area.width(), forms::TwipsToPixels(5000)), forms::TwipsToPixels(400));
    vseUpdtStat->setGeometry(area.left() + (area.width() - hint.width()) / 2, area.top() + area.height() / 3,
                             hint.width(), hint.height());
}

// ---- Tips, keys, close ---------------------------------------------------------------------

void PrntPrevu::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Shown is as resized: the place it opened at is the one kept, so the
    // tick holds from now on.
    StorePlace(*this);
    Form_Activate();
}

void PrntPrevu::Form_Activate()
{
    TraceGuard trace("PrntPrevu!Sub Form_Activate");
    const bool on = Prefs.ToolTipsOn;
    const char* actionTips[] = {" Print the current report using selected Output options ",
                                " Export the current report to an RTF (rich text format) file ",
                                " Export the current report to an HTML (web browser) file ",
                                " Close and exit the Print Preview window ",
                                " Jump to a specific page ",
                                " View What's This help (click, then click on a field or control for popup help) "};
    const char* setupTips[] = {" Select a new printer or change this printer's settings ",
                               " Select a new font for this report ",
                               " Change the paper size or page settings for this report ",
                               " Update the report using your 'default' settings "};
    for (int i = 0; i < 6; ++i)
        cmdAction[i]->setToolTip(on ? QString::fromLatin1(actionTips[i]) : QString());
    for (int i = 0; i < 4; ++i)
        cmdSetup[i]->setToolTip(on ? QString::fromLatin1(setupTips[i]) : QString());
    if (on)
        txtTopMargin->setToolTip(u" Space down for pre-printed logo on first page (normal margin = 1 in.) "_s);
}

void PrntPrevu::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        QCoreApplication::processEvents();
        if (CrvnBas::App.HelpFile.isEmpty())
            forms::MsgBox(u"Unable to display help... the Help file was not found."_s, forms::vbInformation,
                          windowTitle());
        else
            HelpMenu::ShowHelpContext(CrvnBas::App.HelpFile, kHelpTopic);
        return;
    }
    if (e->key() == Qt::Key_Escape)
        return; // Esc belongs to the boxes, never closes the window
    QDialog::keyPressEvent(e);
}

void PrntPrevu::Close()
{
    TraceGuard trace("PrntPrevu!Sub Close");
    // Takes off a wait cursor that may still be in force, so that the caller's window does not
    // inherit it.
    QGuiApplication::restoreOverrideCursor();
    hide();
    done(QDialog::Accepted);
}

void PrntPrevu::closeEvent(QCloseEvent* e)
{
    // Spontaneous means that the window system sent the close, as from the title bar. That way
    // does not pass through Close, so the cursor is put back here.
    if (e->spontaneous()) {
        TraceGuard trace("PrntPrevu!Sub QueryUnload");
        QGuiApplication::restoreOverrideCursor();
    }
    QDialog::closeEvent(e);
}

// Raises the last page to the first when the range runs backwards: 4 to 2 becomes 4 to 4. Writing
// the box may call this again through textChanged, but the two are equal by then and it stops.
void PrntPrevu::KeepPageRange()
{
    if (rt::Val(txtPgs[0]->text()) > rt::Val(txtPgs[1]->text())) {
        forms::Beep();
        txtPgs[1]->setText(txtPgs[0]->text());
    }
}

// Looks after the margin and copies boxes. Returning true swallows the key, so the box does not
// see it.
bool PrntPrevu::eventFilter(QObject* watched, QEvent* e)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box)
        return QDialog::eventFilter(watched, e);
    if (e->type() == QEvent::FocusIn) {
        // Remembered for Escape, which puts it back, and for txtTopMargin_LostFocus, which
        // compares against it.
        textAtFocus_ = box->text().trimmed();
        box->selectAll();
    } else if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter moves the focus to the preview; the FocusOut that follows applies the value,
            // just as clicking elsewhere would.
            VSPrinter1->setFocus();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            box->setText(textAtFocus_);
            box->selectAll();
            return true;
        }
        if (box == txtTopMargin && k->text() == u"."_s) {
            // A second point is refused unless the whole text is selected, since typing then
            // replaces the first one.
            if (box->text().contains(u'.') && box->selectedText() != box->text()) {
                forms::Beep();
                return true;
            }
            return false;
        }
        const QString t = k->text();
        // Backspace, Delete and the arrows give no printable text and pass through. Digits pass
        // too, while a letter or a minus sign beeps and is dropped.
        if (!t.isEmpty() && t[0].isPrint() && !t[0].isDigit() && !(box == txtTopMargin && t == u"."_s)) {
            forms::Beep();
            return true;
        }
    } else if (e->type() == QEvent::FocusOut) {
        if (box == txtTopMargin)
            txtTopMargin_LostFocus();
        else if (box == txtCopies && rt::Val(txtCopies->text()) < 1) {
            txtCopies->setText(u"1"_s);
            vsbCopies->setValue(1);
        }
    }
    return QDialog::eventFilter(watched, e);
}

// ---- Actions -------------------------------------------------------------------------------

void PrntPrevu::cmdAction_Click(int index)
{
    // Moving the focus away first makes a margin or copies box that is being edited apply its
    // value, so the action works with what the user typed. Close is exempt.
    if (index != 3)
        VSPrinter1->setFocus();
    switch (index) {
    case 0:
        PrintRept();
        break;
    case 1:
        Export(u"RTF"_s);
        break;
    case 2:
        Export(u"HTML"_s);
        break;
    case 3:
        Close();
        break;
    case 4:
        GotoPageAction();
        break;
    case 5:
        // The mode shows its own pointer until the next click.
        QGuiApplication::restoreOverrideCursor();
        HelpMenu::WhatsThisMode();
        // Leaves without the restore below, which would take away the pointer that the What's This
        // mode has just set.
        return;
    }
    QGuiApplication::restoreOverrideCursor();
}

void PrntPrevu::GotoPageAction()
{
    const int pages = doc_.PageCount();
    // With a single page, or none, there is nowhere to go, so the question is not asked.
    if (pages <= 1) {
        forms::Beep();
        VSPrinter1->setFocus();
        return;
    }
    const int page = GotoPage::Ask(pages, this);
    // An answer outside 1 to the page count leaves the preview on the page it shows.
    if (page > 0 && page <= pages)
        VSPrinter1->SetPreviewPage(page);
    VSPrinter1->setFocus();
}

// ---- Hand-over -----------------------------------------------------------------------------

ReportResult ShowReport(const ReportRequest& request, QWidget* owner)
{
    // The window lives on this stack frame. Result copies its answer out before the destructor
    // restores the font preferences and lowers openCount.
    PrntPrevu w(request, owner);
    // After a failed load the window is not shown, but its Result still carries the error to the
    // caller.
    if (w.Form_Load())
        forms::ShowModal(w);
    return w.Result();
}

} // namespace preview

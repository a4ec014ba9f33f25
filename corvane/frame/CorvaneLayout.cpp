// Layout of the main window's frame: toolbar panel, sort and search panel,
// account list beside the tab strip, and the status line.
#include "corvane/frame/Corvane.h"

#include "controls/button/styledButton.h"
#include "platform/dao/DataControl.h"
#include "platform/forms/Forms.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// The parent owns the frame, so nothing here needs a delete. The shadow is Raised whatever the
// shape: a caller that wants a sunken frame sets that afterwards, as BuildStatusLine does, and
// with NoFrame no border is drawn at all.
QFrame* Panel(QWidget* parent, const QString& name, QFrame::Shape shape = QFrame::StyledPanel)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(shape);
    f->setFrameShadow(QFrame::Raised);
    return f;
}

// The explicit hide() matters: Qt shows the children of a window along with it, except those
// hidden by a call of their own.
QLabel* HiddenLabel(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->hide();
    return l;
}

// Sets the height only; the width is the caller's. 375 twips, at 1440 to the inch, come to 25
// pixels on a 96 dpi screen.
styledButton* CommandButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new styledButton(parent);
    b->setObjectName(name);
    b->setButtonType(3);
    b->setColorScheme(styledButton::SystemColors);
    b->setCaption(caption);
    b->setFixedHeight(forms::TwipsToPixels(375));
    return b;
}

QIcon ToolIcon(QStyle::StandardPixmap pixmap, const QWidget* w)
{
    return w->style()->standardIcon(pixmap);
}

} // namespace

// A button's number is its index in btnTBar, not its place on the bar. SetMenus enables the
// buttons by that number, so the bar can be rearranged in the addWidget calls alone, while
// renumbering means changing SetMenus too.
void Corvane::BuildToolbar(QWidget* parent)
{
    pnlTbar = Panel(parent, u"pnlTbar"_s);
    auto* row = new QHBoxLayout(pnlTbar);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);

    // Pictures only; the order on the bar is 0, 1 | 2, 3 | 4 | 6, 5.
    const std::array<QStyle::StandardPixmap, 7> pictures = {
        QStyle::SP_FileIcon,          QStyle::SP_DialogOpenButton,        QStyle::SP_FileDialogNewFolder,
        QStyle::SP_FileDialogDetailedView, QStyle::SP_FileDialogContentsView, QStyle::SP_MessageBoxQuestion,
        QStyle::SP_DialogHelpButton};
    // Runs parallel to the pictures above: entry i of both describes button i, so 3 is the new
    // transaction in either list.
    const std::array<QString, 7> tips = {
        u"Create a new Corvane data file"_s,
        u"Open an existing Corvane data file"_s,
        u"Create a new Corvane Account/Customer"_s,
        u"Add a new Transaction for the selected Account"_s,
        u"Select a report to preview/print"_s,
        u"View What's This help (click, then click on a field or control for popup help)"_s,
        u"Display the program's Help file"_s};
    for (int i = 0; i < 7; ++i) {
        auto* b = new QToolButton(pnlTbar);
        b->setObjectName(u"btnTBar%1"_s.arg(i));
        b->setIcon(ToolIcon(pictures[i], this));
        b->setIconSize(QSize(20, 20));
        b->setAutoRaise(true);
        b->setToolTip(tips[i]);
        // A click on the bar leaves the keyboard focus in the field that had it, and Tab passes
        // the buttons by.
        b->setFocusPolicy(Qt::NoFocus);
        btnTBar[i] = b;
    }
    for (int i = 0; i < 3; ++i) {
        auto* s = new QFrame(pnlTbar);
        s->setObjectName(u"btnTBSep%1"_s.arg(i));
        s->setFrameShape(QFrame::VLine);
        s->setFrameShadow(QFrame::Sunken);
        btnTBSep[i] = s;
    }
    row->addWidget(btnTBar[0]);
    row->addWidget(btnTBar[1]);
    row->addWidget(btnTBSep[0]);
    row->addWidget(btnTBar[2]);
    row->addWidget(btnTBar[3]);
    row->addWidget(btnTBSep[1]);
    row->addWidget(btnTBar[4]);
    row->addWidget(btnTBSep[2]);
    row->addWidget(btnTBar[6]);
    row->addWidget(btnTBar[5]);
    row->addSpacing(12);

    pnlTbarCaption = new QLabel(u"File loaded: (none)"_s, pnlTbar);
    pnlTbarCaption->setObjectName(u"pnlTbarCaption"_s);
    // The stretch gives the caption all spare width, which pushes the inactive notice to the right
    // edge.
    row->addWidget(pnlTbarCaption, 1);

    lblInactive = new QLabel(u"* Selected Account is Inactive *"_s, pnlTbar);
    lblInactive->setObjectName(u"lblInactive"_s);
    lblInactive->setStyleSheet(u"color: #c00000; font-weight: bold;"_s);
    // While hidden the notice takes no room in the row, so the caption has the full width until it
    // is shown.
    lblInactive->hide();
    row->addWidget(lblInactive);

    // These three are children of the panel but are not added to its row, so they have no place on
    // the bar.
    lblHideEscro = HiddenLabel(pnlTbar, u"lblHideEscro"_s);
    lblPnum = HiddenLabel(pnlTbar, u"lblPnum"_s);
    lblStyle = HiddenLabel(pnlTbar, u"lblStyle"_s);
}

// SetMenus enables or disables this panel as a whole; in Qt that takes in every control placed
// inside it.
void Corvane::BuildSortSearch(QWidget* parent)
{
    // The account list fills it with its search row.
    pnlSortSrch = Panel(parent, u"pnlSortSrch"_s);
}

// Builds the left list panel first and the tab strip second, since Qt's default Tab order follows
// the order of creation. Each tab's widgets go into member arrays under the tab's own index, so
// element i of vseMain, lblRecMode and the three button arrays belongs to tab i.
void Corvane::BuildMainArea(QWidget* parent)
{
    vseMainForm = new QWidget(parent);
    vseMainForm->setObjectName(u"vseMainForm"_s);
    auto* row = new QHBoxLayout(vseMainForm);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);

    vsListLeft = Panel(vseMainForm, u"vsListLeft"_s, QFrame::Panel);
    // A fixed width (200 pixels at 96 dpi) means that widening the window enlarges only the tabs,
    // which are added to the row with a stretch of 1.
    vsListLeft->setFixedWidth(forms::TwipsToPixels(3000));
    auto* listLayout = new QVBoxLayout(vsListLeft);
    listLayout->setContentsMargins(2, 2, 2, 2);
    vsListLeftCaption = new QLabel(vsListLeft);
    vsListLeftCaption->setObjectName(u"vsListLeftCaption"_s);
    vsListLeftCaption->setAlignment(Qt::AlignCenter);
    vsListLeftCaption->setWordWrap(true);
    listLayout->addWidget(vsListLeftCaption);
    // Made here, so that its controls take their places in the focus chain
    // before the tabs'.
    BuildAccountList();
    row->addWidget(vsListLeft);

    vsIndexTab1 = new QTabWidget(vseMainForm);
    vsIndexTab1->setObjectName(u"vsIndexTab1"_s);
    // Six captions side by side, as on the strip the staff know.
    vsIndexTab1->setStyleSheet(u"QTabBar::tab { padding: 3px 3px; }"_s);
    // Without scroll buttons the tab bar asks for the room all its captions need instead of hiding
    // some, so longer captions or wider padding also raise the least width of the window.
    vsIndexTab1->tabBar()->setUsesScrollButtons(false);
    // One caption for each tab, read below as captions[i], so kTabCount may not exceed the number
    // of pieces split here. SetWhatsThisTexts lists its help topics in the same tab order; moving
    // a caption means moving its topic as well.
    const QStringList captions = u"Account Info|Account Status|Transactions List|Transaction Detail|Billing Info|Bills Outstanding"_s
                                     .split(u'|');
    for (int i = 0; i < kTabCount; ++i) {
        auto* page = new QWidget(vsIndexTab1);
        page->setObjectName(u"vseMain%1"_s.arg(i));
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(6, 6, 6, 6);

        lblRecMode[i] = new QLabel(page);
        lblRecMode[i]->setObjectName(u"lblRecMode%1"_s.arg(i));
        lblRecMode[i]->setAlignment(Qt::AlignCenter);
        lblRecMode[i]->setStyleSheet(u"background: #000080; color: white; font-weight: bold; padding: 2px;"_s);
        pageLayout->addWidget(lblRecMode[i]);

        // The tab's own fields are placed into this area by their subsystem.
        auto* fields = new QWidget(page);
        fields->setObjectName(u"vseMainFields%1"_s.arg(i));
        // Only this area stretches, so the mode label stays at the top of the page and the buttons
        // at the bottom.
        pageLayout->addWidget(fields, 1);

        // Made without a parent; addLayout below hands it to the page's layout. The buttons are
        // already children of the page.
        auto* buttons = new QHBoxLayout;
        cmdNewCan[i] = CommandButton(page, u"cmdNewCan%1"_s.arg(i), u"&New"_s);
        cmdEditSave[i] = CommandButton(page, u"cmdEditSave%1"_s.arg(i), u"&Edit"_s);
        cmdAcctNotes[i] = CommandButton(page, u"cmdAcctNotes%1"_s.arg(i), u"N&otes"_s);
        for (styledButton* b : {cmdNewCan[i], cmdEditSave[i], cmdAcctNotes[i]}) {
            b->setFixedWidth(forms::TwipsToPixels(1200));
            buttons->addWidget(b);
        }
        // Takes up the rest of the row, keeping the three buttons together at the left.
        buttons->addStretch(1);
        pageLayout->addLayout(buttons);

        vseMain[i] = page;
        vsIndexTab1->addTab(page, captions[i]);
    }
    row->addWidget(vsIndexTab1, 1);
}

// Lays out a caption that takes the spare width and, at the right, the two boxes for the range of
// printed bills.
void Corvane::BuildStatusLine(QWidget* parent)
{
    pnlStatus = Panel(parent, u"pnlStatus"_s, QFrame::Panel);
    pnlStatus->setFrameShadow(QFrame::Sunken);
    auto* row = new QHBoxLayout(pnlStatus);
    row->setContentsMargins(4, 1, 4, 1);
    pnlStatusCaption = new QLabel(pnlStatus);
    pnlStatusCaption->setObjectName(u"pnlStatusCaption"_s);
    row->addWidget(pnlStatusCaption, 1);
    // Status texts sent through forms for this window end up in SetStatusText. The handler holds a
    // bare pointer to the window, so it may not be called once the window is gone.
    forms::SetStatusLine(this, [this](const QString& text) { SetStatusText(text); });

    pnlStatRt = Panel(pnlStatus, u"pnlStatRt"_s, QFrame::NoFrame);
    auto* right = new QHBoxLayout(pnlStatRt);
    right->setContentsMargins(0, 0, 0, 0);
    // Each caption is followed by its own box, so the line reads "Bills printed:" box 0, "thru:"
    // box 1. SetMenus empties both boxes when no data file is open.
    const std::array<QString, 2> captions = {u"Bills printed:"_s, u"thru:"_s};
    for (int i = 0; i < 2; ++i) {
        lblBillsPrtd[i] = new QLabel(captions[i], pnlStatRt);
        lblBillsPrtd[i]->setObjectName(u"lblBillsPrtd%1"_s.arg(i));
        vseBillsPrtd[i] = new QLabel(pnlStatRt);
        vseBillsPrtd[i]->setObjectName(u"vseBillsPrtd%1"_s.arg(i));
        // Keeps an empty box visible; without a minimum it would shrink to almost nothing when its
        // text is cleared.
        vseBillsPrtd[i]->setMinimumWidth(forms::TwipsToPixels(1100));
        vseBillsPrtd[i]->setFrameShape(QFrame::Panel);
        vseBillsPrtd[i]->setFrameShadow(QFrame::Sunken);
        right->addWidget(lblBillsPrtd[i]);
        right->addWidget(vseBillsPrtd[i]);
    }
    row->addWidget(pnlStatRt);
}

// The controls are children of the window and go with it. They must exist before SetMenus runs,
// because it reads the recordset of dcCust to learn whether there are accounts.
void Corvane::BuildDataControls()
{
    const auto make = [this](const QString& name) {
        auto* dc = new dao::DataControl(this);
        dc->setObjectName(name);
        return dc;
    };
    dcCust = make(u"dcCust"_s);
    dcContact = make(u"dcContact"_s);
    dcTran = make(u"dcTran"_s);
    dcBillInfo = make(u"dcBillInfo"_s);
    dcBillOut = make(u"dcBillOut"_s);
    dcFltRate = make(u"dcFltRate"_s);
    dcDates = make(u"dcDates"_s);
}

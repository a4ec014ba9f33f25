// The main window's frame behaviour: construction, the keys the window
// handles itself, the tab strip rules, the toolbar, tool tips, the fixed size
// and the status line.
#include "corvane/frame/Corvane.h"
#include "corvane/dialogs/HelpMenu.h"
#include "corvane/frame/TabPainter.h"

#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/app/AppState.h"
#include "corvane/frame/BillRunAdapter.h"
#include "corvane/frame/BookWatch.h"
#include "corvane/frame/CrvnBas.h"
#include "corvane/frame/DataFiles.h"
#include "corvane/frame/RunAdapters.h"
#include "corvane/records/OpenBook.h"
#include "corvane/frame/MenuStatus.h"
#include "corvane/frame/ReportsAdapter.h"
#include "corvane/billing/BillsLayout.h"
#include "corvane/settings/Prefs.h"
#include "corvane/settings/WindowPos.h"

#include "controls/button/styledButton.h"
#include "platform/dao/DataControl.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Layout.h"
#include "platform/forms/Modal.h"
#include "platform/forms/OnScreen.h"
#include "platform/forms/TabWalk.h"
#include "platform/print/Printers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSessionManager>
#include <QTabBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;

namespace {

// The window's twips size is its least; where the screen has room it grows in
// width so that the account list shows every column whole: the list panel by
// what the list lacks, the window by that and by what the tab grids' headings
// lack, less what they spare. It
// never shrinks by itself. A maximised window keeps the screen's size and the
// list panel grows in it. The window is sized as it is shown, after its layout
// and before it reaches the screen, so it appears at its size; later changes
// (another book, rows that need more) grow it once the change is done.
class GridRoom : public QObject
{
public:
    explicit GridRoom(Corvane& w) : QObject(&w), w_(w)
    {
        for (QTableView* g : {w.List().dbgListing, w.TranTabs().dbgTran, w.BillsOut().dbgBOut}) {
            connect(g->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { Later(); });
            g->installEventFilter(this);
        }
        w.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == &w_ && e->type() == QEvent::Show)
            Grow(true);
        else if (e->type() == QEvent::Show || e->type() == QEvent::Resize)
            Later();
        return false;
    }

private:
    void Later()
    {
        if (std::exchange(pending_, true))
            return;
        QTimer::singleShot(0, this, [this] {
            pending_ = false;
            Grow(false);
        });
    }
    // A grid of a tab not in front is as wide as the tab in front.
    int Room(const QTableView* g) const
    {
        const QWidget* page = w_.vsIndexTab1->currentWidget();
        return g->isVisible() || page == nullptr ? g->width() : page->contentsRect().width() - 12;
    }
    // What a tab grid lacks to show its headings on one line.
    int HeadingsLack(const QTableView* g) const { return forms::GridHeadingsWidthNeeded(g) - Room(g); }
    // `showing`: the window is not on the screen yet, so its frame is not
    // known; a window the user placed is then only sized, and a later pass
    // keeps it on the screen with its frame.
    void Grow(bool showing)
    {
        if (!w_.isVisible() || w_.isMinimized())
            return;
        // The list hidden (no book) keeps its room and the room its columns
        // keep for their values, so that a book that opens changes nothing.
        QTableView* listing = w_.List().dbgListing;
        const int list = std::max(0, forms::GridWidthNeeded(listing) - listing->width());
        if (w_.isMaximized() || w_.isFullScreen()) {
            // The window has the screen's size: the list takes what it lacks
            // from the tabs beside it.
            if (list > 0)
                w_.vsListLeft->setFixedWidth(w_.vsListLeft->width() + list);
            return;
        }
        // The tab grids count by their headings: their rows are read as a tab
        // is shown, and a window that grew then would move the tabs under the
        // pointer that clicked one. Rows wider than the room put the headings
        // on two lines, then scroll sideways.
        int tabs = std::numeric_limits<int>::min();
        for (QTableView* g : {w_.TranTabs().dbgTran, w_.BillsOut().dbgBOut})
            tabs = std::max(tabs, HeadingsLack(g));
        const QScreen* s = w_.screen() != nullptr ? w_.screen() : QGuiApplication::primaryScreen();
        if (s == nullptr)
            return;
        const QRect free = s->availableGeometry();
        // The frame as the window manager drew it (none yet while showing).
        const QRect before = forms::FrameGeometry(&w_);
        const QSize frame = before.size() - w_.size();
        // A window that stands centred stays centred and may take the screen's
        // width; one the user placed keeps its place and grows only to the edge.
        const bool centred = std::abs(before.center().x() - free.center().x()) <= 2;
        const int room = centred ? std::max(0, free.width() - frame.width() - w_.width())
                                 : std::max(0, free.right() - before.right());
        // The list first: it takes the screen's room and what the tab grids spare.
        const int toList = std::min(list, room + std::max(0, -tabs));
        const int grow = std::clamp(toList + tabs, 0, room);
        if (toList == 0 && grow == 0)
            return;
        w_.vsListLeft->setFixedWidth(w_.vsListLeft->width() + toList);
        // Only wider: the grids scroll their rows, so more height would show
        // nothing more.
        if (grow == 0)
            return;
        w_.resize(w_.width() + grow, w_.height());
        if (showing && !centred)
            return;
        QRect placed = forms::FrameGeometry(&w_);
        if (centred)
            placed.moveTopLeft({free.left() + (free.width() - placed.width()) / 2,
                                std::max(free.top(), free.top() + (free.height() - placed.height()) / 2)});
        // Kept on the screen: the growth may push it over the right or lower edge.
        placed.moveRight(std::min(placed.right(), free.right()));
        placed.moveBottom(std::min(placed.bottom(), free.bottom()));
        placed.moveLeft(std::max(placed.left(), free.left()));
        placed.moveTop(std::max(placed.top(), free.top()));
        forms::MoveFrame(&w_, placed.topLeft());
    }

    Corvane& w_;
    bool pending_ = false;
};

} // namespace

namespace {
Corvane* g_instance = nullptr;

// Controls of the tabs come with their subsystems; until then nothing gets the focus.
void FocusIfThere(QWidget* w)
{
    if (w != nullptr)
        w->setFocus();
}
} // namespace

Corvane* Corvane::Instance()
{
    return g_instance;
}

Corvane::Corvane(QWidget* parent) : QMainWindow(parent)
{
    g_instance = this;
    CrvnBas::SetBookOwner(&book_);
    // Enter in an edited tab goes to the tab's next field.
    CrvnBas::EnterNextHook() = [this](QWidget* from) { return Modes().EnterNext(from); };
    setObjectName(u"Corvane"_s);
    setWindowTitle(u"Corvane"_s);
    // A fixed single border with a minimize button and no maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    bookWatch_ = std::make_unique<BookWatch>(*this);
    BuildMenus(menuBar());
    // The account list, made with the main area, stands over the accounts' data control.
    BuildDataControls();
    auto* central = new QWidget(this);
    central->setObjectName(u"vseCentral"_s);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    BuildToolbar(central);
    BuildSortSearch(central);
    BuildMainArea(central);
    BuildStatusLine(central);
    lblFKeys = new QLabel(central);
    lblFKeys->setObjectName(u"lblFKeys"_s);
    // The function-key legend shows only while a description is typed; its
    // room is kept while it is hidden, so that showing it moves no button
    // the pointer may be on its way to.
    QSizePolicy keep = lblFKeys->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    lblFKeys->setSizePolicy(keep);
    lblFKeys->hide();
    column->addWidget(pnlTbar);
    column->addWidget(pnlSortSrch);
    column->addWidget(vseMainForm, 1);
    column->addWidget(lblFKeys);
    column->addWidget(pnlStatus);
    setCentralWidget(central);
    BuildAccountTabs();
    BuildTranTabs();
    BuildBillingTabs();
    painter_ = std::make_unique<TabPainter>(*this);

    VSPrinter1 = new print::PrinterSelection();

    const QSize least(forms::TwipsToPixels(kWidthTwips), forms::TwipsToPixels(kHeightTwips));
    setMinimumSize(least);
    resize(least);
    new GridRoom(*this);
    // A remembered or centred place is kept on the screen, title bar included;
    // a window grown to the screen's width before its frame was known gives
    // the frame's width back.
    forms::KeepOnScreen(this, true);
    ConnectFrameHandlers();
    ConnectHelpMenu();
    ConnectTransactionRuns(*this, Session());
    billRuns_ = std::make_unique<BillRunAdapter>(*this, Session());
    // The window sees every key before its controls.
    qApp->installEventFilter(this);
}

Corvane::~Corvane()
{
    qApp->removeEventFilter(this);
    delete VSPrinter1;
    if (g_instance == this) {
        g_instance = nullptr;
        CrvnBas::EnterNextHook() = nullptr;
    }
    if (&CrvnBas::Book() == &book_)
        CrvnBas::SetBookOwner(nullptr);
}

void Corvane::ConnectFrameHandlers()
{
    // Menu items run guarded: what escapes a command is traced and told, and
    // the program carries on.
    forms::OnClick(mnuFileExit, this, &Corvane::mnuFileExit_Click);
    // The file commands connect their menu items.
    files_ = std::make_unique<DataFiles>(*this, *bookWatch_);
    // The Bills Due panel of a matured loan starts its renewal.
    forms::OnClick(AccountTab().vseCBillDue, tranTabs_, &transactions::TranTabs::txtvseCBillDue_Click);
    reports_ = std::make_unique<ReportsAdapter>(*this, Session());
    // The bills and notices print in the preview with the bills' layout.
    billing::InstallBillsLayout();
    forms::OnClick(mnuFileWinposMain, this, &Corvane::mnuFileWinposMain_Click);
    forms::OnClick(mnuFileWinposPPrvu, this, &Corvane::mnuFileWinposPPrvu_Click);
    // The preview reads the item's tick, however it was set.
    connect(mnuFileWinposPPrvu, &QAction::toggled, this, [](bool on) { WindowPos::SetPreviewTicked(on); });
    // Logging off or shutting down asks the close questions with the
    // system's wording; a refusal keeps the session open.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (!SessionEnding())
            manager.cancel();
    });
    connect(mnuHelpTips, &QAction::toggled, this, [](bool ticked) { App.ToolTipsShown = ticked; });
    App.ToolTipsShown = mnuHelpTips->isChecked();
    forms::OnClick(mnuHelpTips, this, &Corvane::mnuHelpTips_Click);
    forms::OnClick(mnuEditPrefs, this, &Corvane::mnuEditPrefs_Click);
    for (int i = 0; i < int(btnTBar.size()); ++i)
        connect(btnTBar[i], &QToolButton::clicked, this,
                forms::Guarded(u"btnTBar_Click(%1)"_s.arg(i), [this, i] { btnTBar_Click(i); }));

    // Before-switch: QTabWidget has no cancellable event, so the tab bar's
    // click is checked first and a refused switch puts the old tab back.
    connect(vsIndexTab1, &QTabWidget::currentChanged, this, [this](int tab) {
        static bool reverting = false;
        if (reverting)
            return;
        bool cancel = false;
        if (!forms::Guard(QStringLiteral("vsIndexTab1_BeforeSwitch"),
                          [&] { vsIndexTab1_BeforeSwitch(tab, cancel); }))
            cancel = true;
        if (cancel) {
            reverting = true;
            vsIndexTab1->setCurrentIndex(CurTab);
            reverting = false;
            return;
        }
        forms::Guard(QStringLiteral("vsIndexTab1_Switch"), [&] { vsIndexTab1_Switch(tab); });
    });
    // A page is painted when it comes into sight, before the switch's
    // handlers run: the tab widget's own signal is blocked where code
    // moves between tabs quietly, its page stack's is not.
    if (auto* pages = vsIndexTab1->findChild<QStackedWidget*>())
        connect(pages, &QStackedWidget::currentChanged, this,
                [this](int tab) { forms::Guard(QStringLiteral("PaintTab"), [&] { Painter().PaintTab(tab); }); });

}

bool Corvane::SessionEnding()
{
    if (unloaded_)
        return true;
    // The close itself asks the questions, once, with the system's wording.
    closeReason_ = vbAppWindows;
    const bool closed = close();
    closeReason_ = vbFormControlMenu;
    return closed;
}

void Corvane::mnuFileWinposMain_Click()
{
    // The action has flipped its tick already; the rule wants the tick before the click.
    const bool before = !mnuFileWinposMain->isChecked();
    mnuFileWinposMain->setChecked(WindowPos::ToggleMainWinpos(before, [this] {
        CrvnBas::CenterForm(this);
        return QPoint(forms::PixelsToScreenTwips(x()), forms::PixelsToScreenTwips(y()));
    }));
}

void Corvane::mnuFileWinposPPrvu_Click()
{
    const bool before = !mnuFileWinposPPrvu->isChecked();
    const QSize screenSize = screen() != nullptr ? screen()->size() : QSize(1024, 768);
    mnuFileWinposPPrvu->setChecked(WindowPos::TogglePreviewWinpos(
        before, QSize(forms::PixelsToScreenTwips(screenSize.width()), forms::PixelsToScreenTwips(screenSize.height()))));
}

void Corvane::SetStatusText(const QString& text)
{
    // Help texts are written as captions: "&&" stands for one ampersand.
    pnlStatusCaption->setText(forms::LabelText(text));
}

QString Corvane::StatusText() const
{
    return pnlStatusCaption->text();
}

QString Corvane::BannerLine()
{
    return u"Corvane - loan servicing for your book of loans"_s;
}

int Corvane::HelpContextForState() const
{
    const int mode = Book().RecMode;
    const auto pick = [mode](int view, int add, int edit) { return mode == 0 ? view : mode == 2 ? add : edit; };
    switch (CurTab) {
    case 0:
    case 1:
        return pick(130, 140, 160);
    case 2:
    case 3:
        return pick(200, 220, 240);
    case 4:
        return pick(250, 252, 254);
    case 5:
        return pick(130, 262, 262);
    default:
        return 120;
    }
}

void Corvane::Form_KeyDown(int& keyCode, int& shift)
{
    if (Populating)
        return;
    // F1 opens the topic; Shift+F1 is What's This, as in every window (this
    // window sees its keys before the program's rule does).
    if (keyCode == forms::key::F1 && (shift == 0 || shift == forms::kShiftMask)) {
        keyCode = 0;
        if (shift == 0)
            ShowHelpContext(HelpContextForState());
        else
            HelpMenu::WhatsThisMode();
        return;
    }
    if (Book().RecMode != 0)
        return;
    if (keyCode == forms::key::F3 && List().FindNextOn && List().cmdSrch[1]->Enabled()) {
        keyCode = 0;
        emit List().cmdSrch[1]->Click();
        return;
    }
    // Ctrl+Tab and Ctrl+Shift+Tab change the tab, as the platform's tab widgets do.
    if (keyCode == forms::key::Tab && (shift & ~forms::kShiftMask) == forms::kCtrlMask) {
        keyCode = 0;
        StepTab((shift & forms::kShiftMask) != 0 ? -1 : 1);
        return;
    }
    QWidget* active = forms::ActiveControl();
    const accounts::AccountList& list = List();
    const std::array<QWidget*, 9> own = {list.cboSort,    list.cboSrch[0], list.cboSrch[1],
                                         list.cboSrch[2], list.txtSrch,    list.cmdSrch[0],
                                         list.cmdSrch[1], list.cmdSrch[2], findChild<QWidget*>(u"txtPayoffDate"_s)};
    // The control the key was sent to counts too: a window that is not the
    // active one has no focus widget, yet its search box still takes typing.
    for (QWidget* w : own) {
        if (w != nullptr && (active == w || keyTarget_ == w))
            return;
    }

    const bool withCtrl = (shift & forms::kCtrlMask) != 0;
    const bool ctrlOnly = shift == forms::kCtrlMask;
    const bool pageUp = keyCode == forms::key::PageUp;
    const bool pageDown = keyCode == forms::key::PageDown;
    const bool back = pageUp || keyCode == forms::key::Up;
    const bool forth = pageDown || keyCode == forms::key::Down;
    const auto move = [](dao::DataControl* dc, dao::DataAction action) {
        if (dc->GetRecordset().IsOpen())
            dc->UserMove(action);
    };
    switch (CurTab) {
    case 0:
    case 1:
    case 4:
        // The account fields show the list's account: every key moves the list or nothing.
        if (ctrlOnly && pageUp)
            move(dcCust, dao::actionMoveFirst);
        else if (ctrlOnly && pageDown)
            move(dcCust, dao::actionMoveLast);
        else if (!ctrlOnly && back)
            move(dcCust, dao::actionMovePrevious);
        else if (!ctrlOnly && forth)
            move(dcCust, dao::actionMoveNext);
        keyCode = 0;
        shift = 0;
        List().dbgListing->setFocus();
        break;
    case 2:
    case 3: {
        QWidget* home = CurTab == 2 ? TabControl(u"dbgTran"_s) : TabControl(u"txtCust0"_s, 3);
        if (withCtrl) {
            if (ctrlOnly && pageUp)
                move(dcTran, dao::actionMoveFirst);
            else if (ctrlOnly && pageDown)
                move(dcTran, dao::actionMoveLast);
            keyCode = 0;
        } else if (CurTab == 2) {
            // The key goes on to the grid, without its shift state.
            shift = 0;
        } else {
            if (back)
                move(dcTran, dao::actionMovePrevious);
            else if (forth)
                move(dcTran, dao::actionMoveNext);
            keyCode = 0;
        }
        FocusIfThere(home);
        break;
    }
    case 5:
        if (ctrlOnly && pageUp)
            move(dcBillOut, dao::actionMoveFirst);
        else if (ctrlOnly && pageDown)
            move(dcBillOut, dao::actionMoveLast);
        if (!withCtrl)
            shift = 0;
        // The key goes on to the grid.
        FocusIfThere(TabControl(u"dbgBOut"_s));
        break;
    default:
        break;
    }
}

void Corvane::StepTab(int step)
{
    const int n = vsIndexTab1->count();
    for (int i = 1; i < n; ++i) {
        const int tab = ((vsIndexTab1->currentIndex() + step * i) % n + n) % n;
        if (vsIndexTab1->isTabEnabled(tab)) {
            vsIndexTab1->setCurrentIndex(tab);
            return;
        }
    }
}

QWidget* Corvane::TabControl(const QString& name, int index) const
{
    for (QWidget* w : findChildren<QWidget*>(name)) {
        if (index < 0 || w->property("Index").toInt() == index)
            return w;
    }
    // Elements of a control array are named with their index ("txtTran1", "txtCust0_3").
    if (index >= 0) {
        for (const QString& element : {name + QString::number(index), name + u"_"_s + QString::number(index)})
            if (QWidget* w = findChild<QWidget*>(element); w != nullptr && w->property("Index").toInt() == index)
                return w;
    }
    return nullptr;
}

void Corvane::vsIndexTab1_BeforeSwitch(int newTab, bool& cancel)
{
    if (Populating)
        return;
    if (Book().RecMode != 0) {
        const bool allowed = newTab == 0 || newTab == 1 || (Book().RecMode == 2 && (newTab == 3 || newTab == 5));
        if (!allowed) {
            forms::Beep();
            cancel = true;
        }
        return;
    }
    const auto empty = [](dao::DataControl* dc) {
        const dao::Recordset& rs = dc->GetRecordset();
        return !rs.IsOpen() || rs.RecordCount() == 0;
    };
    if ((newTab == 3 && empty(dcTran)) || (newTab == 5 && empty(dcBillOut))) {
        cancel = true;
        vsIndexTab1->setTabEnabled(newTab, false);
    }
}

void Corvane::vsIndexTab1_Switch(int newTab)
{
    if (Populating || Book().DataFileName.isEmpty()) {
        CurTab = newTab;
        return;
    }
    if (Book().RecMode != 0 && CurTab >= 2)
        return;
    if (Book().RecMode != 0) {
        if (newTab != CurTab) {
            QWidget* target = newTab == 1 ? TabControl(u"chkAcctActive"_s) : TabControl(u"txtCust"_s, 1);
            if (target != nullptr)
                target->setFocus();
        }
        CurTab = newTab;
        return;
    }
    // The tab in front is the new one before its control takes the focus, so
    // that the control's handlers (the status line's help among them) speak
    // for the tab the user now sees.
    const int previous = std::exchange(CurTab, newTab);
    switch (newTab) {
    case 0:
    case 1:
        AccountTab().ShowAccountBoxesOnSwitch(newTab);
        List().dbgListing->setFocus();
        break;
    case 2:
        FocusIfThere(TabControl(u"dbgTran"_s));
        break;
    case 3:
        FocusIfThere(TabControl(u"txtCust0"_s, 3));
        break;
    case 4:
        FocusIfThere(TabControl(u"txtBInfo"_s, 0));
        break;
    case 5:
        BillsOut().BillsOutTabShown();
        FocusIfThere(TabControl(u"dbgBOut"_s));
        break;
    default:
        break;
    }
    if (Search::GroupOfTab(newTab) != Search::GroupOfTab(previous)) {
        QWidget* focused = focusWidget();
        List().PopSrchVals(newTab);
        // The refill never moves the focus: the new tab's own control keeps it.
        if (focused != nullptr && focusWidget() != focused)
            focused->setFocus();
    }
}

void Corvane::btnTBar_Click(int index)
{
    if (index <= 4 && Book().RecMode != 0) {
        forms::Beep();
        return;
    }
    switch (index) {
    case 0:
        mnuFileNew->trigger();
        break;
    case 1:
        mnuFileOpen->trigger();
        break;
    case 2:
    case 3: {
        const int tab = index == 2 ? 0 : 3;
        const int shown = vsIndexTab1->currentIndex();
        vsIndexTab1->setCurrentIndex(tab);
        CurTab = tab;
        if (cmdNewCan[tab]->Enabled()) {
            emit cmdNewCan[tab]->Click();
        } else {
            forms::Beep();
            vsIndexTab1->setCurrentIndex(shown);
            CurTab = shown;
        }
        break;
    }
    case 4:
        // A disabled Reports menu has nothing to offer.
        if (mnuRept->menuAction()->isEnabled())
            mnuRept->popup(btnTBar[4]->mapToGlobal(QPoint(0, btnTBar[4]->height())));
        else
            forms::Beep();
        break;
    case 5:
        if (Modes().FocusCtl != nullptr)
            Modes().FocusCtl->setFocus();
        HelpMenu::WhatsThisMode();
        break;
    case 6:
        if (Modes().FocusCtl != nullptr)
            Modes().FocusCtl->setFocus();
        ShowHelpContext(HelpContextForState());
        break;
    default:
        break;
    }
}

// The tips that follow a button's Tag are set again each time (a save
// changes the Edit/Save and New/Cancel Tags); the window is searched for the
// others only when the tips are switched, or the buttons found went away.
void Corvane::ResetToolTips()
{
    const bool on = mnuHelpTips->isChecked();
    const auto padded = [](const QString& s) { return u" "_s + s + u" "_s; };
    const auto gone = [](const std::vector<QPointer<QWidget>>& list) {
        return std::any_of(list.begin(), list.end(), [](const QPointer<QWidget>& w) { return w.isNull(); });
    };
    if (tipsShown_ != on || gone(tagTipped_) || gone(tagTippedAfterBar_)) {
        tipsShown_ = on;
        tagTipped_.clear();
        tagTippedAfterBar_.clear();
        for (const QString& name : {u"cmdRtn2Info"_s, u"cmd2TranDetail"_s}) {
            if (QWidget* w = findChild<QWidget*>(name))
                tagTipped_.emplace_back(w);
        }
        // Their Tags start with a bar that the tip leaves out.
        for (const QString& name : {u"cmdDelBOut"_s, u"cmdCalcLtFee"_s, u"cmdDelTran"_s, u"cmdPrtRecpt"_s,
                                    u"cmdEscroBal"_s, u"cmdCalcPymt"_s, u"cmdDelBInfo"_s}) {
            if (QWidget* w = findChild<QWidget*>(name))
                tagTippedAfterBar_.emplace_back(w);
        }
        // Buttons of the tabs, found by name as their subsystems add them.
        const auto byName = [this](const QString& name, const QString& tip) {
            for (QWidget* w : findChildren<QWidget*>(name))
                w->setToolTip(tip);
        };
        for (QWidget* w : findChildren<QWidget*>()) {
            if (w->objectName().startsWith(u"cmdCalndr"_s))
                w->setToolTip(on ? u" Click to display a Calendar "_s : QString());
        }
        byName(u"cmdBT"_s, on ? u" Select outstanding bill(s) to be paid "_s : QString());
        byName(u"cmdPost"_s, on ? u" Automatically split a total payment to interest & principal paid "_s : QString());
        byName(u"cmdWizard"_s, on ? u" Use the New Account Wizard to simplify an account setup "_s : QString());
        byName(u"cmdWizardB"_s, on ? u" Use the New Billing Info Wizard to simplify the billing setup "_s : QString());
    }
    for (int i = 0; i < kTabCount; ++i) {
        for (styledButton* b : {cmdEditSave[i], cmdNewCan[i]})
            b->setToolTip(on ? padded(forms::Tag(b)) : QString());
        cmdAcctNotes[i]->setToolTip(on ? u" Click to enter or display notes/reminders for this Account "_s : QString());
    }
    for (int i = 0; i < 2; ++i)
        List().cmdSrch[i]->setToolTip(on ? padded(forms::Tag(List().cmdSrch[i])) : QString());
    for (QWidget* w : tagTipped_)
        w->setToolTip(on ? padded(forms::Tag(w)) : QString());
    for (QWidget* w : tagTippedAfterBar_)
        w->setToolTip(on ? padded(forms::Tag(w).mid(1)) : QString());
}

void Corvane::mnuHelpTips_Click()
{
    // QAction toggles its own tick before `triggered`; keep it as toggled.
    ResetToolTips();
}

void Corvane::Form_Resize()
{
    if (Populating || Book().RecMode != 0 || !isEnabled())
        return;
    const QSize fixed(forms::TwipsToPixels(kWidthTwips), forms::TwipsToPixels(kHeightTwips));
    if (!isMinimized() && (width() < fixed.width() || height() < fixed.height()))
        resize(fixed);
    if (List().ListGridRow > 0 && List().dbgListing->model() != nullptr)
        List().dbgListing->scrollTo(List().dbgListing->model()->index(std::max(0, List().dbgListing->currentIndex().row()), 0));
}

void Corvane::Form_LostFocus()
{
    if (Book().RecMode == 0)
        return;
    forms::Beep();
    forms::MsgBox(Book().RecMode == 2 ? u"Please complete or cancel the new record in process before leaving this Window."_s
                               : u"Please complete or cancel the record edit in process before leaving this Window."_s,
                  forms::vbExclamation, u"Corvane: Unable to Proceed"_s);
    raise();
    activateWindow();
}

bool Corvane::eventFilter(QObject* watched, QEvent* event)
{
    // The no-file hint lies behind the account list: seen only while the list is not.
    if (watched == List().dbgListing && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        vsListLeftCaption->setVisible(event->type() == QEvent::Hide);
        List().dcCustCaption->setVisible(event->type() == QEvent::Show);
    } else if (event->type() == QEvent::KeyPress && !forwardingKey_) {
        auto* w = qobject_cast<QWidget*>(watched);
        auto* ke = static_cast<QKeyEvent*>(event);
        // Tab, Shift+Tab and the menu bar's keys are the window system's;
        // Space on a focused button is the button's, in every mode.
        if (w != nullptr && w->window() == this && !unloaded_ && !forms::IsWindowSystemKey(ke, w) &&
            !forms::IsButtonKey(ke, w)) {
            int key = forms::KeyCodeOf(ke);
            const int shiftBefore = forms::ShiftOf(ke->modifiers());
            int shift = shiftBefore;
            // Shift, Ctrl and Alt alone stay the system's (Alt opens the menu bar).
            const bool modifierAlone = key == forms::key::Shift || key == forms::key::Control || key == forms::key::Menu;
            if (key != 0 && !modifierAlone) {
                QWidget* focusBefore = focusWidget();
                keyTarget_ = w;
                // Reached from the event loop like any handler: an error in
                // what the key runs is told, and the key goes no further.
                const bool ran = forms::Guard(u"Form_KeyDown"_s, [&] { Form_KeyDown(key, shift); });
                keyTarget_ = nullptr;
                if (!ran || key == 0)
                    return true;
                Qt::KeyboardModifiers mods = ke->modifiers();
                if (shift != shiftBefore)
                    mods &= ~(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
                // A key whose handler moved the focus goes on to the control
                // that has it now.
                QWidget* target = focusWidget();
                if (target != nullptr && target != focusBefore && target != w) {
                    QKeyEvent copy(QEvent::KeyPress, ke->key(), mods, ke->nativeScanCode(), ke->nativeVirtualKey(),
                                   ke->nativeModifiers(), ke->text(),
                                   ke->isAutoRepeat(), ke->count());
                    forwardingKey_ = true;
                    QApplication::sendEvent(target, &copy);
                    forwardingKey_ = false;
                    return true;
                }
                ke->setModifiers(mods);
            }
        }
    } else if (event->type() == QEvent::FocusIn) {
        auto* w = qobject_cast<QWidget*>(watched);
        // The window's own Tag is a flag between its runs, not help.
        if (w != nullptr && w != this && w->window() == this && !Populating) {
            const QString help = forms::TagHelpText(forms::Tag(w));
            if (!help.isEmpty())
                SetStatusText(help);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void Corvane::keyPressEvent(QKeyEvent* event)
{
    QMainWindow::keyPressEvent(event);
}

void Corvane::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void Corvane::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && !unloaded_ &&
        App.OpenFlags[OpenFlag::Ready]) {
        // Leaving the window for another of this program's windows is fine
        // (dialogs, message boxes); leaving the program is not.
        if (QApplication::activeWindow() == nullptr && Book().RecMode != 0)
            Form_LostFocus();
    }
}

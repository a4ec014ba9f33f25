/*
 * Shows the topics of one catalog in a single top-level window. Open loads a folder and Fill
 * builds both lists from it; a choice in a list or a link to another topic then ends in ShowTopic,
 * which keeps the page, the title, current_ and the selected contents row in step. The Show
 * methods go through Bring, which first puts the window over the active modal window, if there is
 * one, and then raises it. From then on eventFilter watches that owner and finds the next one when
 * it hides.
 */
#include "platform/help/HelpWindow.h"

#include "platform/forms/OnScreen.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

namespace help {
namespace {

// Closing deletes the window, which sets this to null; the next Instance() builds a new one.
QPointer<HelpWindow> g_window;
// A contents item carries one context number under kContextRole; an index item carries a list of
// them under kTopicsRole.
constexpr int kContextRole = Qt::UserRole;
constexpr int kTopicsRole = Qt::UserRole + 1;

// Named after the program, as it names itself at start-up.
QString BaseTitle() { return QGuiApplication::applicationDisplayName() + QStringLiteral(" Help"); }

} // namespace

// Esc closes the window, as it closes the program's other secondary
// windows; a control that takes Esc itself keeps it.
void HelpWindow::keyPressEvent(QKeyEvent* e)
{
    // The keypad flag is masked out, so that it alone does not stop the key from counting as a
    // plain Esc.
    if (e->key() == Qt::Key_Escape && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        e->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

// The reference is good only until the window is closed, so callers should fetch it anew rather
// than keep it.
HelpWindow& HelpWindow::Instance()
{
    if (!g_window)
        g_window = new HelpWindow();
    return *g_window;
}

HelpWindow* HelpWindow::Existing() { return g_window; }

HelpWindow::HelpWindow() : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(BaseTitle());

    tabs_ = new QTabWidget;
    contents_ = new QListWidget;
    contents_->setObjectName(QStringLiteral("contents"));
    tabs_->addTab(contents_, QStringLiteral("&Contents"));

    auto* indexPage = new QWidget;
    auto* indexLayout = new QVBoxLayout(indexPage);
    indexLayout->setContentsMargins(4, 4, 4, 4);
    indexFilter_ = new QLineEdit;
    indexFilter_->setObjectName(QStringLiteral("indexFilter"));
    indexFilter_->setPlaceholderText(QStringLiteral("Type a keyword"));
    index_ = new QListWidget;
    index_->setObjectName(QStringLiteral("index"));
    indexLayout->addWidget(indexFilter_);
    indexLayout->addWidget(index_);
    tabs_->addTab(indexPage, QStringLiteral("I&ndex"));

    browser_ = new QTextBrowser;
    browser_->setObjectName(QStringLiteral("topic"));
    // The browser must not follow links by itself: LinkFollowed sends them through ShowTopic, or
    // the title, current_ and the contents row would still name the old topic.
    browser_->setOpenLinks(false);

    auto* split = new QSplitter;
    split->addWidget(tabs_);
    split->addWidget(browser_);
    // Only the topic side grows with the window; the lists keep their width.
    split->setStretchFactor(1, 1);
    split->setSizes({260, 500});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);
    resize(760, 520);
    // Whole on the screen, bottom edge included, wherever it is shown.
    forms::KeepOnScreen(this, true);

    // Activation covers the keyboard and clicked the single mouse click. Where one action sends
    // both, the same topic is merely shown twice.
    connect(contents_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { ShowTopic(item->data(kContextRole).toInt()); });
    connect(contents_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ShowTopic(item->data(kContextRole).toInt()); });
    connect(indexFilter_, &QLineEdit::textChanged, this, &HelpWindow::FilterIndex);
    connect(indexFilter_, &QLineEdit::returnPressed, this, [this] {
        if (QListWidgetItem* item = index_->currentItem())
            IndexChosen(item);
    });
    connect(index_, &QListWidget::itemActivated, this, &HelpWindow::IndexChosen);
    connect(index_, &QListWidget::itemClicked, this, &HelpWindow::IndexChosen);
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::LinkFollowed);
}

bool HelpWindow::Open(const QString& folder)
{
    // The same folder again keeps the topic on show and the lists as they are.
    if (catalog_.Folder() == folder && !catalog_.IsEmpty())
        return true;
    current_ = 0;
    if (!catalog_.Load(folder) || catalog_.IsEmpty()) {
        // The catalog is empty here, so this clears both lists of the former folder's topics.
        Fill();
        return false;
    }
    browser_->setSearchPaths({folder});
    Fill();
    return true;
}

void HelpWindow::Fill()
{
    contents_->clear();
    for (const Topic& t : catalog_.Contents()) {
        auto* item = new QListWidgetItem(t.title, contents_);
        item->setData(kContextRole, t.context);
    }
    index_->clear();
    for (const auto& [keyword, contexts] : catalog_.Index()) {
        auto* item = new QListWidgetItem(keyword, index_);
        QVariantList list;
        for (int c : contexts)
            list.append(c);
        item->setData(kTopicsRole, list);
    }
    // The new list has no current row yet; what is still typed in the filter picks one again.
    FilterIndex(indexFilter_->text());
}

// Nothing is hidden from the list, and no match leaves the current row alone. Setting the row
// sends neither signal that opens a topic, so typing only moves the selection until Enter or a
// click. Blank text matches the first row.
void HelpWindow::FilterIndex(const QString& text)
{
    // The list moves to the first keyword that starts with what is typed.
    for (int i = 0; i < index_->count(); ++i) {
        if (index_->item(i)->text().startsWith(text.trimmed(), Qt::CaseInsensitive)) {
            index_->setCurrentRow(i);
            index_->scrollToItem(index_->item(i), QAbstractItemView::PositionAtTop);
            return;
        }
    }
}

// A keyword with several topics opens the first of its list, the one with the lowest context
// number.
void HelpWindow::IndexChosen(QListWidgetItem* item)
{
    const QVariantList topics = item->data(kTopicsRole).toList();
    if (!topics.isEmpty())
        ShowTopic(topics.front().toInt());
}

// Links of another scheme, such as https or mailto, go to the desktop. The rest are matched by
// bare file name, so folder and fragment don't count: "rates.html#fees" opens the topic of
// rates.html at its top. A name that no topic has does nothing.
void HelpWindow::LinkFollowed(const QUrl& url)
{
    if (!url.scheme().isEmpty() && url.scheme() != QLatin1String("file")) {
        QDesktopServices::openUrl(url);
        return;
    }
    const QString name = QFileInfo(url.path()).fileName();
    for (const Topic& t : catalog_.Contents()) {
        if (QFileInfo(t.file).fileName() == name) {
            ShowTopic(t.context);
            return;
        }
    }
}

void HelpWindow::ShowContents()
{
    tabs_->setCurrentIndex(0);
    // With no topic shown since the folder was loaded, the first of the contents is opened rather
    // than an empty page.
    if (current_ == 0 && contents_->count() > 0)
        ShowTopic(contents_->item(0)->data(kContextRole).toInt());
    Bring();
    contents_->setFocus();
}

void HelpWindow::ShowIndex()
{
    tabs_->setCurrentIndex(1);
    Bring();
    indexFilter_->setFocus();
    // With the old text selected, the next key typed replaces it.
    indexFilter_->selectAll();
}

// The number is looked up before anything changes, so an unknown one leaves the window as it was.
bool HelpWindow::ShowTopic(int context)
{
    const Topic* t = catalog_.Find(context);
    if (!t)
        return false;
    current_ = context;
    browser_->setSource(QUrl::fromLocalFile(t->file));
    setWindowTitle(BaseTitle() + QStringLiteral(" - ") + t->title);
    for (int i = 0; i < contents_->count(); ++i) {
        if (contents_->item(i)->data(kContextRole).toInt() == context) {
            contents_->setCurrentRow(i);
            break;
        }
    }
    Bring();
    return true;
}

// Without a modal window the present owner stays; eventFilter is what lets go of it. Skipping an
// unchanged owner spares the window a needless hide and show.
void HelpWindow::FollowModal()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != this && modal != owner_)
        SetOwner(modal);
}

void HelpWindow::SetOwner(QWidget* owner)
{
    if (owner_ != nullptr)
        owner_->removeEventFilter(this);
    owner_ = owner;
    if (owner_ != nullptr)
        owner_->installEventFilter(this);
    // No child of the owner (it outlives it, and is no part of it): it only
    // stands over it, which the owner's modality lets through. The window
    // manager reads whom a window stands over as it is shown.
    const bool shown = isVisible();
    if (shown)
        hide();
    // Asking for the id makes the native window, without which windowHandle() could be null on the
    // next line.
    winId();
    windowHandle()->setTransientParent(owner_ != nullptr ? owner_->windowHandle() : nullptr);
    if (shown)
        show();
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The owner closing (or going while shown) leaves the help open: over the
    // modal window under it, if any, else standing alone. A minimized owner
    // is still open.
    if (watched == owner_ && event->type() == QEvent::Hide && !event->spontaneous()) {
        // While the owner is hiding it may still be reported as the active modal window, hence the
        // checks. Example: dialog A opens dialog B with the help over B; when B closes, the help
        // moves over A.
        QWidget* next = QApplication::activeModalWidget();
        if (next == owner_ || next == this || (next != nullptr && !next->isVisible()))
            next = nullptr;
        SetOwner(next);
    }
    return QWidget::eventFilter(watched, event);
}

void HelpWindow::Bring()
{
    // Before show(), since the owner has to be set by the time the window appears.
    FollowModal();
    // show() alone would leave a minimized window minimized.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

} // namespace help

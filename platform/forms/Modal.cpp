#include "platform/forms/Modal.h"
#include "platform/forms/ModalDialogs.h"
#include "platform/forms/StepAside.h"

#include "platform/com/Component.h"
#include "platform/forms/ModalSite.h"
#include "platform/forms/PrinterDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>
#include <QFontDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <memory>
#include <vector>

namespace forms {
namespace {

ModalHandler* g_handler = nullptr;

QWidget* DialogParent()
{
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

// The seam offered to the component libraries the program loads.
class HostModalSite final : public ModalSite
{
public:
    com::Result QueryInterface(const com::Guid& iid, void** object) override
    {
        return com::QueryOne<ModalSite>(this, iid, object);
    }
    std::uint32_t AddRef() override { return 2; }
    std::uint32_t Release() override { return 1; }
    com::Result MsgBox(const char* prompt, std::int32_t style, const char* title, std::int32_t* answer) override
    {
        const int a = forms::MsgBox(QString::fromUtf8(prompt ? prompt : ""), style,
                                    QString::fromUtf8(title ? title : ""));
        if (answer)
            *answer = a;
        return com::kOk;
    }
};

HostModalSite g_site;
// Offered as the program starts, before any library can be loaded.
const bool g_siteOffered = (com::OfferHostService(ModalSite::kIid, &g_site), true);

QString EffectiveTitle(const QString& title)
{
    return title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
}

QMessageBox::StandardButton ButtonFor(int answer)
{
    switch (answer) {
    case vbOK: return QMessageBox::Ok;
    case vbCancel: return QMessageBox::Cancel;
    case vbAbort: return QMessageBox::Abort;
    case vbRetry: return QMessageBox::Retry;
    case vbIgnore: return QMessageBox::Ignore;
    case vbYes: return QMessageBox::Yes;
    case vbNo: return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

QMessageBox::Icon IconFor(int style)
{
    switch (style & 0x70) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// The width a dialog's text may take: enough for a line of prose, or for the
// longest line the text was written in (one of up to 100 characters, as a
// prompt's first sentence is), never more than the screen leaves.
int TextWidthLimit(const QWidget* parent, const QString& text = QString())
{
    QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    const int free = screen != nullptr ? screen->availableGeometry().width() : 800;
    const QFontMetrics fm(QApplication::font());
    int lines = 0;
    for (const QString& line : QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n'))
        if (line.size() <= 100)
            lines = std::max(lines, fm.horizontalAdvance(line));
    return std::min(std::max(fm.averageCharWidth() * 70, lines), free * 3 / 4);
}

int RealMsgBox(const ModalRequest& r)
{
    std::unique_ptr<QDialog> dialog(NewMsgBox(r, DialogParent()));
    auto& box = static_cast<QMessageBox&>(*dialog);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (clicked != nullptr && clicked->property("answer").isValid())
        return clicked->property("answer").toInt();
    return MsgBoxAnswers(r.style).contains(vbCancel) ? vbCancel : MsgBoxDefaultAnswer(r.style);
}

ModalAnswer AskReal(ModalRequest& r)
{
    ModalAnswer a;
    switch (r.kind) {
    case ModalKind::MessageBox:
        a.code = RealMsgBox(r);
        break;
    case ModalKind::InputBox: {
        std::unique_ptr<QDialog> box(NewInputBox(r, DialogParent()));
        const bool ok = box->exec() == QDialog::Accepted;
        a.code = ok ? vbOK : vbCancel;
        a.text = ok ? box->findChild<QLineEdit*>(QStringLiteral("InputText"))->text() : QString();
        break;
    }
    case ModalKind::OpenFile:
    case ModalKind::SaveFile:
    case ModalKind::Directory: {
        std::unique_ptr<QFileDialog> box(NewFileDialog(r, DialogParent()));
        if (box->exec() == QDialog::Accepted)
            a.text = box->selectedFiles().value(0);
        a.code = a.text.isEmpty() ? 0 : 1;
        break;
    }
    case ModalKind::Font: {
        bool ok = false;
        QFont f = QFontDialog::getFont(&ok, *r.font, DialogParent(), r.title);
        if (ok)
            *r.font = f;
        a.code = ok ? 1 : 0;
        break;
    }
    case ModalKind::Printer:
    case ModalKind::PageSetup:
        a.code = ExecPrinterDialog(*r.printer, r.kind == ModalKind::PageSetup, DialogParent(), r.title) ? 1 : 0;
        break;
    case ModalKind::Dialog:
        a.code = r.dialog->exec();
        break;
    }
    return a;
}

std::vector<QPointer<QWidget>>& WaitWindows()
{
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}

// Hides the waiting windows on screen for as long as it lives and shows them
// again after: those still there that nobody closed or showed meanwhile (the
// program took them back). A window whose painting a run holds back paints
// while the question is up, so that what stands behind the question is what
// the window shows now, not what stood there before (a wait window gone, an
// earlier question); it is held again after the answer. Not for a dialog of
// the program's own (ShowModal), whose code may give the window its painting
// back for good.
class StepAside : public QObject
{
public:
    explicit StepAside(bool paintBehind)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (paintBehind && w->isVisible() && !w->updatesEnabled()) {
                w->setUpdatesEnabled(true);
                painting_.push_back(w);
            }
        auto& all = WaitWindows();
        all.erase(std::remove_if(all.begin(), all.end(), [](const QPointer<QWidget>& w) { return w.isNull(); }),
                  all.end());
        for (const QPointer<QWidget>& w : all)
            if (w->isVisible()) {
                hidden_.push_back(w);
                w->installEventFilter(this);
                w->hide();
            }
    }
    ~StepAside() override
    {
        for (const QPointer<QWidget>& w : hidden_)
            if (w) {
                w->removeEventFilter(this);
                if (!takenBack_.contains(w.data()))
                    w->show();
            }
        for (const QPointer<QWidget>& w : painting_)
            if (w)
                w->setUpdatesEnabled(false);
    }
    StepAside(const StepAside&) = delete;
    StepAside& operator=(const StepAside&) = delete;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Close || e->type() == QEvent::Show)
            takenBack_.append(o);
        return false;
    }

private:
    std::vector<QPointer<QWidget>> hidden_;
    std::vector<QPointer<QWidget>> painting_;
    QList<QObject*> takenBack_;
};

int g_questions = 0;

ModalAnswer Ask(ModalRequest& r)
{
    ++g_questions;
    StepAside aside(r.kind != ModalKind::Dialog);
    if (g_handler)
        return g_handler->Answer(r);
    return AskReal(r);
}

} // namespace

int TitleRoom(const QString& title, Qt::WindowFlags flags)
{
    // Window managers draw titles larger and bolder than the windows' text.
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.15);
    // A window that does not choose its decorations gets the icon and the
    // three buttons; one that does, those it asks for.
    int items = 4;
    if (flags.testFlag(Qt::CustomizeWindowHint)) {
        items = 0;
        for (const Qt::WindowType hint : {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
                                          Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint})
            if (flags.testFlag(hint))
                ++items;
    }
    constexpr int kMargins = 24, kItem = 24;
    return QFontMetrics(font).horizontalAdvance(title) + kMargins + items * kItem;
}

QString WindowTitleOf(const QString& title)
{
    QStringList lines = title.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.trimmed();
    lines.removeAll(QString());
    return lines.join(u' ');
}

QFileDialog* NewFileDialog(const ModalRequest& r, QWidget* parent)
{
    // The shell's folder dialog shows its title as a prompt of several lines
    // above the folders (a leading line feed leaves a line free); a window's
    // title is one line, where a line break is no more than a stray box.
    auto* box = new QFileDialog(parent, WindowTitleOf(r.title), r.defaultText, r.filter);
    switch (r.kind) {
    case ModalKind::SaveFile:
        box->setAcceptMode(QFileDialog::AcceptSave);
        box->setFileMode(QFileDialog::AnyFile);
        box->setOption(QFileDialog::DontConfirmOverwrite, !r.confirmOverwrite);
        break;
    case ModalKind::Directory:
        box->setFileMode(QFileDialog::Directory);
        box->setOption(QFileDialog::ShowDirsOnly, true);
        break;
    default:
        box->setFileMode(QFileDialog::ExistingFile);
        break;
    }
    // The list's columns are as wide as what they show once a folder is read
    // (the name, size, type and date whole), and the dialog grows to show
    // them side by side, as far as the screen lets it.
    auto* view = box->findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = box->findChild<QFileSystemModel*>();
    if (view != nullptr && model != nullptr) {
        const auto fit = [box, view] {
            QHeaderView* h = view->header();
            for (int c = 0; c < h->count(); ++c)
                if (!h->isSectionHidden(c))
                    view->resizeColumnToContents(c);
            const int extra = h->length() - view->viewport()->width();
            if (extra <= 0)
                return;
            const QScreen* screen = box->screen() != nullptr ? box->screen() : QGuiApplication::primaryScreen();
            const int frame = box->frameGeometry().width() - box->width();
            const int most = screen != nullptr ? screen->availableGeometry().width() - frame : box->width() + extra;
            box->resize(std::max(box->width(), std::min(box->width() + extra, most)), box->height());
        };
        QObject::connect(model, &QFileSystemModel::directoryLoaded, box, fit, Qt::QueuedConnection);
    }
    return box;
}

QDialog* NewMsgBox(const ModalRequest& r, QWidget* parent)
{
    auto* box = new QMessageBox(IconFor(r.style), WindowTitleOf(r.title), r.text, QMessageBox::NoButton, parent);
    // The box sizes itself to its text; a strut as wide as the title needs
    // keeps a short message from cutting its title.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(TitleRoom(r.title, box->windowFlags()), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    box->setTextFormat(Qt::PlainText);
    for (int a : MsgBoxAnswers(r.style)) {
        QPushButton* b = box->addButton(ButtonFor(a));
        b->setProperty("answer", a);
        // Every answer has its access key, OK and Cancel too.
        b->setText(u'&' + MsgBoxAnswerName(a));
    }
    box->setDefaultButton(ButtonFor(MsgBoxDefaultAnswer(r.style)));
    // Esc gives the box's escape answer: Cancel where it offers one, OK on a lone
    // OK box, No on a Yes/No box, Abort on Abort/Retry/Ignore. The box wraps a
    // long text itself, within the screen.
    return box;
}

QDialog* NewInputBox(const ModalRequest& r, QWidget* parent)
{
    auto* box = new QDialog(parent);
    box->setObjectName(QStringLiteral("InputBox"));
    box->setWindowTitle(WindowTitleOf(r.title));
    auto* prompt = new QLabel(r.text, box);
    prompt->setObjectName(QStringLiteral("InputPrompt"));
    prompt->setTextFormat(Qt::PlainText);
    prompt->setWordWrap(true);
    const int limit = TextWidthLimit(parent, r.text);
    const int longest = QFontMetrics(prompt->font()).size(0, r.text).width();
    prompt->setMinimumWidth(std::min(longest, limit));
    prompt->setMaximumWidth(limit);
    auto* text = new QLineEdit(r.defaultText, box);
    text->setObjectName(QStringLiteral("InputText"));
    text->setEchoMode(r.masked ? QLineEdit::Password : QLineEdit::Normal);
    text->selectAll();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, box, &QDialog::reject);
    auto* layout = new QVBoxLayout(box);
    // As wide as the title needs, however short the prompt.
    layout->addSpacerItem(
        new QSpacerItem(TitleRoom(r.title, box->windowFlags()), 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
    layout->addWidget(prompt);
    layout->addWidget(text);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return box;
}

ModalHandler* SetModalHandler(ModalHandler* handler)
{
    ModalHandler* old = g_handler;
    g_handler = handler;
    return old;
}

ModalHandler* CurrentModalHandler() { return g_handler; }

int QuestionsAsked() { return g_questions; }

QList<int> MsgBoxAnswers(int style)
{
    switch (style & 7) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
    }
}

int MsgBoxDefaultAnswer(int style)
{
    const QList<int> answers = MsgBoxAnswers(style);
    const int pos = (style >> 8) & 3;
    return pos < answers.size() ? answers[pos] : answers.first();
}

QString MsgBoxAnswerName(int answer)
{
    switch (answer) {
    case vbOK: return QStringLiteral("OK");
    case vbCancel: return QStringLiteral("Cancel");
    case vbAbort: return QStringLiteral("Abort");
    case vbRetry: return QStringLiteral("Retry");
    case vbIgnore: return QStringLiteral("Ignore");
    case vbYes: return QStringLiteral("Yes");
    case vbNo: return QStringLiteral("No");
    }
    return QStringLiteral("answer %1").arg(answer);
}

int MsgBox(const QString& prompt, int style, const QString& title)
{
    ModalRequest r;
    r.kind = ModalKind::MessageBox;
    r.title = EffectiveTitle(title);
    r.text = prompt;
    r.style = style;
    return Ask(r).code;
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText, bool masked)
{
    ModalRequest r;
    r.kind = ModalKind::InputBox;
    r.title = EffectiveTitle(title);
    r.text = prompt;
    r.defaultText = defaultText;
    r.masked = masked;
    return Ask(r).text;
}

static QString AskPath(ModalKind kind, const QString& title, const QString& dir, const QString& filter,
                       bool confirmOverwrite = true)
{
    ModalRequest r;
    r.kind = kind;
    r.title = title;
    r.defaultText = dir;
    r.filter = filter;
    r.confirmOverwrite = confirmOverwrite;
    return Ask(r).text;
}

QString GetOpenFileName(const QString& title, const QString& dir, const QString& filter)
{
    return AskPath(ModalKind::OpenFile, title, dir, filter);
}

QString GetSaveFileName(const QString& title, const QString& dir, const QString& filter, bool confirmOverwrite)
{
    return AskPath(ModalKind::SaveFile, title, dir, filter, confirmOverwrite);
}

QString GetExistingDirectory(const QString& title, const QString& dir)
{
    return AskPath(ModalKind::Directory, title, dir, QString());
}

int ShowModal(QDialog& dialog)
{
    ModalRequest r;
    r.kind = ModalKind::Dialog;
    r.title = dialog.windowTitle();
    r.dialog = &dialog;
    return Ask(r).code;
}

void StepAsideForQuestions(QWidget* window)
{
    auto& all = WaitWindows();
    if (window != nullptr &&
        std::none_of(all.begin(), all.end(), [window](const QPointer<QWidget>& w) { return w.data() == window; }))
        all.emplace_back(window);
}

bool ChooseFont(QFont& font, const QString& title)
{
    ModalRequest r;
    r.kind = ModalKind::Font;
    r.title = title;
    r.font = &font;
    return Ask(r).code != 0;
}

static bool AskPrinter(ModalKind kind, QPrinter& printer, const QString& title)
{
    ModalRequest r;
    r.kind = kind;
    r.title = title;
    r.printer = &printer;
    return Ask(r).code != 0;
}

bool ChoosePrinter(QPrinter& printer, const QString& title) { return AskPrinter(ModalKind::Printer, printer, title); }

bool ChoosePageSetup(QPrinter& printer, const QString& title)
{
    return AskPrinter(ModalKind::PageSetup, printer, title);
}

} // namespace forms

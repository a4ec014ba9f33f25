/*
 * Reads a folder of HTML topic files into a catalog keyed by context number and answers from it:
 * contents, index, single topics and What's This texts. Catalog::Load runs ReadTopic over the
 * files, which picks the few tags it needs out of the text with regular expressions. ShowHelp
 * works through the one help window and that window's own catalog, while WhatsThisText keeps a
 * second catalog for itself. The folder is a parameter of both; only SetWhatsThis asks HelpFolder
 * for it.
 */
#include "platform/help/Help.h"

#include "platform/help/HelpWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QWhatsThis>
#include <QWidget>
#include <algorithm>

namespace help {
namespace {

QString g_folder;

// The pattern wants name before content, both in double quotes. `name` goes into the pattern
// unescaped, so it must be a plain word. A missing tag and an empty content both give empty text.
QString MetaContent(const QString& html, const QString& name)
{
    const QRegularExpression re(
        QStringLiteral("<meta\\s+name\\s*=\\s*\"%1\"\\s+content\\s*=\\s*\"([^\"]*)\"").arg(name),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(html);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// Entities are decoded, tags dropped and runs of white space folded: "Terms &amp;" and "Rates" on
// two lines become "Terms & Rates".
QString PlainText(const QString& html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
}

} // namespace

std::optional<Topic> ReadTopic(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString html = QString::fromUtf8(f.readAll());
    bool ok = false;
    // toInt fails on empty text too, so a file without the tag is refused just as one with a
    // number that can't be read.
    const int context = MetaContent(html, QStringLiteral("context")).toInt(&ok);
    if (!ok)
        return std::nullopt;
    Topic t;
    t.context = context;
    t.file = QFileInfo(path).absoluteFilePath();
    const int order = MetaContent(html, QStringLiteral("order")).toInt(&ok);
    t.order = ok ? order : context;
    const auto title = QRegularExpression(QStringLiteral("<title>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption)
                           .match(html);
    // The file name stands in only when there is no title tag; an empty title stays empty.
    t.title = title.hasMatch() ? PlainText(title.captured(1)) : QFileInfo(path).completeBaseName();
    for (const QString& k : MetaContent(html, QStringLiteral("keywords")).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!k.trimmed().isEmpty())
            t.keywords.append(k.trimmed());
    const auto summary = QRegularExpression(QStringLiteral("<p\\s+class\\s*=\\s*\"summary\"\\s*>(.*?)</p>"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption)
                             .match(html);
    if (summary.hasMatch())
        t.summary = PlainText(summary.captured(1));
    return t;
}

bool Catalog::Load(const QString& folder)
{
    topics_.clear();
    // Kept even when the load fails, so Folder() alone does not tell that topics were read;
    // callers ask IsEmpty() as well.
    folder_ = folder;
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return false;
    const QStringList files = dir.entryList({QStringLiteral("*.html"), QStringLiteral("*.htm")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        // Files come in name order and insert replaces, so of two files with the same context
        // number the later name wins.
        if (auto t = ReadTopic(dir.filePath(name)))
            topics_.insert(t->context, *t);
    }
    return true;
}

// The pointer leads into the map and holds only until the next Load.
const Topic* Catalog::Find(int context) const
{
    auto it = topics_.constFind(context);
    return it == topics_.constEnd() ? nullptr : &it.value();
}

QList<Topic> Catalog::Contents() const
{
    QList<Topic> list = topics_.values();
    // values() comes in rising context number, and the stable sort keeps that order among topics
    // of equal order.
    std::stable_sort(list.begin(), list.end(), [](const Topic& a, const Topic& b) { return a.order < b.order; });
    return list;
}

QList<QPair<QString, QList<int>>> Catalog::Index() const
{
    // Topics are visited in rising context number, so the lowest one sets the spelling shown and
    // stands first in the entry's list.
    QMap<QString, QPair<QString, QList<int>>> byKey; // folded key -> (shown keyword, topics)
    for (const Topic& t : topics_) {
        for (const QString& k : t.keywords) {
            auto& entry = byKey[k.toCaseFolded()];
            if (entry.first.isEmpty())
                entry.first = k;
            if (!entry.second.contains(t.context))
                entry.second.append(t.context);
        }
    }
    return byKey.values();
}

QString HelpFolder()
{
    if (!g_folder.isEmpty())
        return g_folder;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help"));
}

// An empty folder brings back the default beside the program.
void SetHelpFolder(const QString& folder) { g_folder = folder; }

QString ShowHelp(const QString& folder, int command, int context)
{
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("The help topics were not found in %1.").arg(QDir::toNativeSeparators(folder));
    HelpWindow& w = HelpWindow::Instance();
    if (!w.Open(folder))
        return QStringLiteral("The help folder %1 holds no topics.").arg(QDir::toNativeSeparators(folder));
    switch (command) {
    case DisplayContents: w.ShowContents(); return {};
    case DisplayIndex: w.ShowIndex(); return {};
    case DisplayContext:
        if (!w.ShowTopic(context))
            return QStringLiteral("There is no help topic number %1.").arg(context);
        return {};
    // By now the folder has been loaded into the window, but nothing has been shown.
    default: return QStringLiteral("Unknown help command %1.").arg(command);
    }
}

QString WhatsThisText(const QString& folder, int context)
{
    // Windows set many texts at once; the folder is read once.
    static Catalog cache;
    // A folder that gave no topics is tried again at each call; one that did is not read again, so
    // later changes to its files go unseen.
    if (cache.Folder() != folder || cache.IsEmpty())
        cache.Load(folder);
    const Topic* t = cache.Find(context);
    return t ? t->summary : QString();
}

void SetWhatsThis(QWidget* w, int context)
{
    if (w)
        w->setWhatsThis(WhatsThisText(HelpFolder(), context));
}

void EnterWhatsThisMode() { QWhatsThis::enterWhatsThisMode(); }

namespace {

// Installed on the application, the filter sees each key before the widget it is meant for.
class WhatsThisKey : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // The modifiers must be Shift alone; Ctrl+Shift+F1 goes on to the widget.
            if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::ShiftModifier) {
                if (!QWhatsThis::inWhatsThisMode())
                    EnterWhatsThisMode();
                // Swallowed even when the mode is already on, so the widget never gets this key.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void UseWhatsThisKey()
{
    // The filter dies with the application, its parent, and the pointer then turns null, so a
    // later application object can get a new one. A call before there is an application does
    // nothing.
    static QPointer<WhatsThisKey> installed;
    if (installed || QCoreApplication::instance() == nullptr)
        return;
    installed = new WhatsThisKey;
    installed->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(installed);
}

} // namespace help

#include "corvane/dialogs/NamedControls.h"

#include "controls/button/styledButton.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace tabparts {

// A search of the whole window passes thousands of widgets, and every
// return to view mode asks for several controls by name: each is searched
// once and kept while it lives, keeps its name and belongs to the window.
QWidget* Named(const QObject* window, const QString& name)
{
    static QHash<std::pair<const QObject*, QString>, QPointer<QWidget>> found;
    const std::pair<const QObject*, QString> key{window, name};
    if (const auto it = found.constFind(key); it != found.cend()) {
        QWidget* w = it->data();
        const QObject* owner = w;
        while (owner != nullptr && owner != window)
            owner = owner->parent();
        if (w != nullptr && owner == window && w->objectName() == name)
            return w;
    }
    QWidget* w = window->findChild<QWidget*>(name);
    if (w != nullptr)
        found.insert(key, w);
    else
        found.remove(key);
    return w;
}

void FocusNamed(const QObject* window, const QString& name)
{
    if (QWidget* w = Named(window, name))
        w->setFocus();
}

void ShowNamed(const QObject* window, const QString& name, bool visible)
{
    if (QWidget* w = Named(window, name))
        w->setVisible(visible);
}

void EnableNamed(const QObject* window, const QString& name, bool enabled)
{
    if (QWidget* w = Named(window, name)) {
        if (auto* b = qobject_cast<styledButton*>(w))
            b->setEnabled(enabled);
        else
            w->setEnabled(enabled);
    }
}

} // namespace tabparts

/*
 * Follows a menu bar's menus and sends a help line for the highlighted item to a callback. Hook
 * walks down from the bar and connects each menu once; the event filter does the same for menus
 * added later. Hovered then turns an item into its caption, the caption into help through lookup_,
 * and passes it to Show. MenuPath works the other way, from an item up to the bar.
 */
#include "platform/forms/MenuHelp.h"

#include <QAction>
#include <QActionEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>

#include <algorithm>

namespace forms {

MenuHelpHook::MenuHelpHook(QMenuBar* bar, std::function<QString(const QString&)> lookup,
                           std::function<void(const QString&)> show)
    : QObject(bar), bar_(bar), lookup_(std::move(lookup)), show_(std::move(show))
{
    bar->installEventFilter(this);
    for (QAction* a : bar->actions())
        if (a->menu())
            Hook(a->menu(), true);
}

QString MenuHelpHook::Caption(const QAction* item)
{
    const QString text = item->text();
    // A text that holds a tab already carries its own shortcut part, so no second one is added.
    if (text.contains(QLatin1Char('\t')) || item->shortcut().isEmpty())
        return text;
    return text + QLatin1Char('\t') + item->shortcut().toString(QKeySequence::NativeText);
}

namespace {
// The menu `item` stands in on the way down from the menu bar (an item may
// stand in other menus too, such as a toolbar button's); null on the bar.
const QMenu* MenuOf(const QAction* item)
{
    // A menu counts when the action that opens it stands on a menu bar, or in a menu that itself
    // leads up to one; the recursion checks this level by level.
    for (QObject* o : item->associatedObjects()) {
        const auto* menu = qobject_cast<const QMenu*>(o);
        if (menu == nullptr)
            continue;
        const QAction* up = menu->menuAction();
        const QObjectList above = up->associatedObjects();
        const bool onBar = std::any_of(above.cbegin(), above.cend(),
                                       [](QObject* u) { return qobject_cast<QMenuBar*>(u) != nullptr; });
        if (onBar || MenuOf(up) != nullptr)
            return menu;
    }
    return nullptr;
}
} // namespace

QString MenuPath(const QAction* item)
{
    QStringList captions;
    for (const QAction* a = item; a != nullptr;) {
        QString text = a->text().section(QLatin1Char('\t'), 0, 0);
        text.replace(QLatin1String("&&"), QString(QChar(0xE000))).remove(QLatin1Char('&'));
        captions.prepend(text.replace(QChar(0xE000), QLatin1Char('&')));
        const QMenu* menu = MenuOf(a);
        a = menu != nullptr ? menu->menuAction() : nullptr;
    }
    return captions.join(QLatin1String(" | "));
}

void MenuHelpHook::Hook(QMenu* menu, bool topLevel)
{
    if (hooked_.contains(menu))
        return;
    hooked_.insert(menu);
    // The pointer is only a key here; dropping it lets a later menu at the same address be hooked.
    connect(menu, &QObject::destroyed, this, [this, menu] { hooked_.remove(menu); });
    connect(menu, &QMenu::hovered, this, &MenuHelpHook::Hovered);
    // A sub-menu needs no clearing of its own: highlighting the item that opens it already empties
    // the line in Hovered.
    if (topLevel) {
        connect(menu, &QMenu::aboutToShow, this, [this] { Show(QString()); });
        connect(menu, &QMenu::aboutToHide, this, [this] { Show(QString()); });
    }
    menu->installEventFilter(this);
    for (QAction* a : menu->actions())
        if (a->menu())
            Hook(a->menu(), false);
}

bool MenuHelpHook::eventFilter(QObject* watched, QEvent* event)
{
    // Menus added after the hook was installed are hooked as they arrive.
    if (event->type() == QEvent::ActionAdded) {
        QAction* a = static_cast<QActionEvent*>(event)->action();
        if (a->menu())
            Hook(a->menu(), watched == bar_);
    }
    // The filter only watches; false lets the event go on to the menu.
    return false;
}

void MenuHelpHook::Hovered(QAction* item)
{
    if (!active_)
        return;
    if (item->isSeparator() || item->menu()) {
        Show(QString());
        return;
    }
    Show(lookup_ ? lookup_(Caption(item)) : QString());
}

void MenuHelpHook::Show(const QString& text)
{
    if (active_ && show_)
        show_(text);
}

} // namespace forms

#pragma once
// The menu-help hook: while the user moves through a window's menus, a line of
// help for the highlighted item goes to the window's status line. Opening or
// closing a menu, and an item that opens a sub-menu, give an empty line.

#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;

namespace forms {

class MenuHelpHook : public QObject
{
public:
    // `lookup` turns an item's caption into its help text (empty for none);
    // `show` writes the status line.
    MenuHelpHook(QMenuBar* bar, std::function<QString(const QString& caption)> lookup,
                 std::function<void(const QString&)> show);

    // While off (the program is closing) the hook leaves the status line alone.
    void SetActive(bool on) { active_ = on; }
    bool Active() const { return active_; }

    // The caption an item is known by: its text with the access-key "&", and a
    // tab and the shortcut's name after it when it has one ("&New file...\tCtrl+N").
    static QString Caption(const QAction* item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Hook(QMenu* menu, bool topLevel);
    void Hovered(QAction* item);
    void Show(const QString& text);

    QPointer<QMenuBar> bar_;
    std::function<QString(const QString&)> lookup_;
    std::function<void(const QString&)> show_;
    QSet<QMenu*> hooked_;
    bool active_ = true;
};

// Where an item sits, as a message names it: the captions without their
// access keys from the menu bar down, joined by " | " ("Reports | Print bills
// | Reprint last bills generated").
QString MenuPath(const QAction* item);

} // namespace forms

/*
 * Presses Tab through a live window, records where the focus lands, and compares that walk with
 * where the controls stand on screen. CheckTabWalk ties it together: TabWalkFrom gathers the
 * stops, then order, reach and access keys are each checked against the window as it is at that
 * moment. TabWalkFrom sets off from the current focus, so the window must be shown and active
 * first, which StartWalk helps with. Failures are recorded without ending the test, so a walk cut
 * short still goes through the later checks.
 */
#include "support/KeyWalk.h"

#include "controls/button/styledButton.h"
#include "platform/forms/FieldEditing.h"
#include "platform/forms/Forms.h"
#include "platform/forms/TabWalk.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QTabBar>
#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace testing_support {
namespace {

QRect Place(const QWidget* w)
{
    // Window coordinates make controls with different parents comparable; a plain pos() would be
    // relative to each one's own parent.
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

QString NameOf(const QWidget* w)
{
    // The class name stands in for an empty object name, so a failure message still points at
    // something.
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The control, or the outermost column of the walk it stands in: a column
// is read as one control, and within it from top to bottom.
const QWidget* Unit(const QWidget* w)
{
    const QWidget* unit = w;
    // Going on past the first column found lets an outer one overwrite it. The window itself is
    // never taken as a unit, and a control in no column is its own unit.
    for (const QWidget* p = w->parentWidget(); p != nullptr && !p->isWindow(); p = p->parentWidget())
        if (forms::IsWalkColumn(p))
            unit = p;
    return unit;
}

// `b` stands after `a` in reading order: on the same line (each one's middle
// within the other's height) further right, else starting lower down.
bool ReadsAfter(const QWidget* a, const QWidget* b)
{
    // Controls of different units are compared by their units' places, so a column's lowest
    // control still reads before the top of the column to its right. Within one unit the controls'
    // own places decide.
    if (Unit(a) != Unit(b)) {
        a = Unit(a);
        b = Unit(b);
    }
    const QRect ra = Place(a), rb = Place(b);
    const int ca = ra.center().y(), cb = rb.center().y();
    // Both middles must fit. With a at 10 to 29 (middle 19) and b at 14 to 37 (middle 25) the two
    // share a line and the left edges decide; with b at 28 to 47 (middle 37) they don't, and the
    // tops decide. Equal edges count as not after.
    const bool sameLine = ca >= rb.top() && ca <= rb.bottom() && cb >= ra.top() && cb <= ra.bottom();
    return sameLine ? rb.left() > ra.left() : rb.top() > ra.top();
}

bool ActedOn(const QWidget* w, const QWidget* window)
{
    // A child dialog is among the window's descendants but has its own window(), so it is left
    // out. A control with a focus proxy hands the focus on, so the walk would show the proxy
    // instead.
    if (w->window() != window || !w->isVisible() || !w->isEnabled() || (w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus
        || w->focusProxy() != nullptr)
        return false;
    // The search begins at the parent, so a combo box itself counts while the edit field inside it
    // does not.
    for (const QWidget* p = w->parentWidget(); p != nullptr && p != window; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p)
            || qobject_cast<const QAbstractItemView*>(p))
            return false;
    // Panels are worked with the mouse and their own keys; a button on one
    // that says what it does (a date button) is a button a user presses.
    if (forms::IsPanel(w) && !(forms::IsPanelButton(w) && !forms::TagHelpText(forms::Tag(w)).trimmed().isEmpty()))
        return false;
    // A read-only box shows a value; nothing is done in it.
    if (auto* box = qobject_cast<const QLineEdit*>(w); box != nullptr && box->isReadOnly())
        return false;
    if (auto* text = qobject_cast<const QPlainTextEdit*>(w); text != nullptr && text->isReadOnly())
        return false;
    if (auto* option = qobject_cast<const QRadioButton*>(w); option != nullptr && !option->isChecked()) {
        // With one of three sibling options checked, only that one is expected in the walk; with
        // none checked, all three are.
        const auto group = option->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
        return std::none_of(group.begin(), group.end(), [](const QRadioButton* o) { return o->isChecked(); });
    }
    return true;
}

} // namespace

QString WalkNames(const std::vector<QWidget*>& walk)
{
    QStringList names;
    for (const QWidget* w : walk)
        names << NameOf(w);
    return names.join(QStringLiteral(", "));
}

void StartWalk(QWidget& window)
{
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QCoreApplication::processEvents();
}

std::vector<QWidget*> TabWalkFrom(QWidget* window, int limit)
{
    std::vector<QWidget*> walk;
    QWidget* first = nullptr;
    for (int i = 0; i < limit; ++i) {
        QWidget* from = window->focusWidget();
        // The key goes to the focused control, as typing does, or to the window while nothing has
        // the focus.
        QTest::keyClick(from != nullptr ? from : window, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QWidget* now = window->focusWidget();
        if (first == nullptr) {
            // The walk starts where the first Tab lands.
            if (now == nullptr) {
                ADD_FAILURE() << "Tab gave no control of " << NameOf(window).toStdString() << " the focus";
                return walk;
            }
            // This is settled before the focus is compared with where it was, so a lone stop that
            // already had the focus still enters the walk.
            first = now;
            walk.push_back(now);
            continue;
        }
        // A window with one stop keeps the focus on it.
        if (now == from && walk.size() == 1)
            return walk;
        if (now == from) {
            ADD_FAILURE() << "Tab left the focus on " << NameOf(from).toStdString() << " after "
                          << WalkNames(walk).toStdString();
            return walk;
        }
        // Three stops A, B, C take four presses: the fourth lands on A again and ends the walk as
        // A, B, C. So `limit` must exceed the number of stops by at least one.
        if (std::find(walk.begin(), walk.end(), now) != walk.end()) {
            if (now != first)
                ADD_FAILURE() << "Tab went round without " << NameOf(first).toStdString() << ", back to "
                              << NameOf(now).toStdString() << ": " << WalkNames(walk).toStdString();
            return walk;
        }
        walk.push_back(now);
    }
    ADD_FAILURE() << "Tab did not come round in " << limit << " presses";
    return walk;
}

void ExpectScreenOrder(const std::vector<QWidget*>& walk, const QString& where)
{
    if (walk.size() < 2)
        return;
    QStringList backwards;
    for (size_t i = 0; i < walk.size(); ++i) {
        const QWidget* a = walk[i];
        // The modulo pairs the last stop with the first. A walk begun midway, B, C, A, has just
        // one backward step, C to A, which the limit of one below allows.
        const QWidget* b = walk[(i + 1) % walk.size()];
        if (!ReadsAfter(a, b))
            backwards << NameOf(a) + QStringLiteral(" -> ") + NameOf(b);
    }
    EXPECT_LE(backwards.size(), 1) << where.toStdString() << ": steps against the screen: "
                                   << backwards.join(QStringLiteral("; ")).toStdString()
                                   << "\n walk: " << WalkNames(walk).toStdString();
}

void ExpectWalkReaches(const std::vector<QWidget*>& walk, QWidget* window, const QString& where,
                       const std::function<bool(const QWidget*)>& passed)
{
    QStringList missed;
    const auto widgets = window->findChildren<QWidget*>();
    // `passed` is asked last, only about controls already found missing, and an empty function
    // excuses none.
    for (QWidget* w : widgets)
        if (ActedOn(w, window) && std::find(walk.begin(), walk.end(), w) == walk.end() && !(passed && passed(w)))
            missed << NameOf(w);
    EXPECT_TRUE(missed.isEmpty()) << where.toStdString() << ": Tab never reaches "
                                  << missed.join(QStringLiteral(", ")).toStdString()
                                  << "\n walk: " << WalkNames(walk).toStdString();
}

std::map<QChar, QStringList> AccessKeysShown(QWidget& window)
{
    std::map<QChar, QStringList> keys;
    const auto add = [&keys](const QString& text, const QString& name) {
        // The mnemonic of "&Save" is Alt+S; key() drops the Alt, and lower case files it under
        // 's'. Text without a mnemonic gives an empty sequence and adds nothing.
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty())
            keys[QChar(int(key[0].key())).toLower()] << name;
    };
    for (QMenuBar* bar : window.findChildren<QMenuBar*>(Qt::FindDirectChildrenOnly))
        for (QAction* a : bar->actions())
            if (a->isVisible() && a->isEnabled())
                add(a->text(), QStringLiteral("menu ") + a->text());
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (w->window() != &window || !w->isVisible() || !w->isEnabled())
            continue;
        // The first match wins, so a styledButton is judged by its ShownCaption() and not by
        // text().
        if (auto* b = qobject_cast<styledButton*>(w))
            add(b->ShownCaption(), NameOf(b));
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            add(b->text(), NameOf(b));
        else if (auto* l = qobject_cast<QLabel*>(w); l != nullptr && l->buddy() != nullptr)
            add(l->text(), NameOf(l));
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            add(g->title(), NameOf(g));
        else if (auto* bar = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < bar->count(); ++i)
                if (bar->isTabVisible(i) && bar->isTabEnabled(i))
                    add(bar->tabText(i), NameOf(bar) + QStringLiteral(" tab ") + QString::number(i));
    }
    return keys;
}

void ExpectAccessKeysOwnedOnce(QWidget* window, const QString& where)
{
    QStringList shared;
    // Targets are counted by entry, not by name, so two controls with the same name still clash.
    for (const auto& [letter, targets] : AccessKeysShown(*window))
        if (targets.size() > 1)
            shared << QStringLiteral("Alt+") + letter + QStringLiteral(": ") + targets.join(QStringLiteral(", "));
    EXPECT_TRUE(shared.isEmpty()) << where.toStdString() << ": access keys shown by more than one target: "
                                  << shared.join(QStringLiteral("; ")).toStdString();
}

std::vector<QWidget*> CheckTabWalk(QWidget* window, const QString& where,
                                   const std::function<bool(const QWidget*)>& passed)
{
    const std::vector<QWidget*> walk = TabWalkFrom(window);
    ExpectScreenOrder(walk, where);
    ExpectWalkReaches(walk, window, where, passed);
    ExpectAccessKeysOwnedOnce(window, where);
    return walk;
}

} // namespace testing_support

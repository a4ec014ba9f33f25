/*
 * Turns QTabWidget's tab changes into Click and the tab bar's focus events into the focus signals.
 * currentChanged also fires for changes made by code. Both setters therefore raise settingTab_
 * while they work, and the constructor's handler then stays silent.
 */
#include "platform/forms/IndexTab.h"

#include <QEvent>
#include <QTabBar>

namespace forms {

IndexTab::IndexTab(QWidget* parent) : QTabWidget(parent)
{
    tabBar()->installEventFilter(this);
    connect(this, &QTabWidget::currentChanged, this, [this](int) {
        if (!settingTab_)
            emit Click();
    });
}

QStringList IndexTab::Captions() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out.append(tabText(i));
    return out;
}

void IndexTab::SetCaptions(const QStringList& captions)
{
    settingTab_ = true;
    // Tabs go from the end, so those that stay keep their indexes: from 5 tabs to 3 captions, 4
    // and 3 go. removeTab only detaches a page, so it is deleted separately.
    while (count() > captions.size()) {
        QWidget* page = widget(count() - 1);
        removeTab(count() - 1);
        delete page;
    }
    for (int i = 0; i < captions.size(); ++i) {
        if (i < count())
            setTabText(i, captions[i]);
        else
            addTab(new QWidget(this), captions[i]);
    }
    settingTab_ = false;
}

void IndexTab::SetCurrTab(int tab)
{
    if (tab < 0 || tab >= count())
        return;
    settingTab_ = true;
    setCurrentIndex(tab);
    settingTab_ = false;
}

bool IndexTab::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == tabBar()) {
        if (e->type() == QEvent::FocusIn)
            emit GotFocus();
        else if (e->type() == QEvent::FocusOut)
            emit LostFocus();
    }
    return QTabWidget::eventFilter(watched, e);
}

} // namespace forms

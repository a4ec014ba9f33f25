#pragma once
// A tab strip whose tabs each hold a page of controls: the tab strips of the
// utilities' windows. Click is raised only when the user chooses a tab (mouse
// or keys), so that code setting the current tab starts no handler.

#include <QStringList>
#include <QTabWidget>

namespace forms {

class IndexTab : public QTabWidget
{
    Q_OBJECT
public:
    explicit IndexTab(QWidget* parent = nullptr);

    // The captions, one a tab. Setting keeps the pages of the tabs that stay,
    // adds empty pages for new tabs and removes (deletes) the pages of tabs
    // beyond the new count.
    QStringList Captions() const;
    void SetCaptions(const QStringList& captions);

    // The current tab, 0-based; -1 when there is none. Setting a tab outside
    // the strip is ignored. Raises no Click.
    int CurrTab() const { return currentIndex(); }
    void SetCurrTab(int tab);

    // The page of a tab, for its controls; nullptr outside the strip.
    QWidget* TabPage(int tab) const { return widget(tab); }

signals:
    void Click();
    void GotFocus();
    void LostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool settingTab_ = false;
};

} // namespace forms

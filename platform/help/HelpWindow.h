#pragma once
// The help window: contents and index on the left, the topic on the right.
// One window serves the program; asking for help again brings it forward.

#include "platform/help/Help.h"

#include <QPointer>
#include <QWidget>

class QKeyEvent;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTabWidget;
class QTextBrowser;

namespace help {

class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    // The window, made on first use; nullptr from Existing() while none is.
    static HelpWindow& Instance();
    static HelpWindow* Existing();

    // Reads the topics of `folder` when it is not the folder shown already;
    // false when the folder does not exist or holds no topics.
    bool Open(const QString& folder);
    const Catalog& catalog() const { return catalog_; }

    void ShowContents();
    void ShowIndex();
    // False when no topic has that number.
    bool ShowTopic(int context);

    // The topic shown, 0 for none.
    int CurrentContext() const { return current_; }
    QTextBrowser* Browser() const { return browser_; }
    QTabWidget* Tabs() const { return tabs_; }
    QListWidget* ContentsList() const { return contents_; }
    QLineEdit* IndexFilter() const { return indexFilter_; }
    QListWidget* IndexList() const { return index_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    HelpWindow();
    void Fill();
    void FilterIndex(const QString& text);
    void IndexChosen(QListWidgetItem* item);
    void LinkFollowed(const QUrl& url);
    void Bring();
    // A modal window takes the input of every window but its own and those
    // that stand over it: help asked for while one is open stands over it,
    // and alone again when it closes.
    void FollowModal();
    void SetOwner(QWidget* owner);

    Catalog catalog_;
    int current_ = 0;
    QTabWidget* tabs_ = nullptr;
    QListWidget* contents_ = nullptr;
    QLineEdit* indexFilter_ = nullptr;
    QListWidget* index_ = nullptr;
    QTextBrowser* browser_ = nullptr;
    QPointer<QWidget> owner_;
};

} // namespace help

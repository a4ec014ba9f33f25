#pragma once
// Help topics by context number. A help folder holds one HTML file a topic;
// each names its context number, its index keywords and a one-paragraph
// summary in its head and body:
//   <title>Account Info tab</title>
//   <meta name="context" content="130">
//   <meta name="keywords" content="account; borrower; contact">
//   <p class="summary">...</p>   (also the topic's What's This text)
// An optional <meta name="order" content="n"> places a topic in the contents
// (the context number otherwise).

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace help {

struct Topic {
    int context = 0;
    int order = 0;
    QString title;
    QString file;        // absolute path
    QStringList keywords;
    QString summary;     // plain text
};

// The topics of one help folder.
class Catalog
{
public:
    // Reads every topic of `folder`; false (and an empty catalog) when the
    // folder does not exist. Files without a context number are skipped.
    bool Load(const QString& folder);
    QString Folder() const { return folder_; }
    bool IsEmpty() const { return topics_.isEmpty(); }

    const Topic* Find(int context) const;
    // Topics in contents order.
    QList<Topic> Contents() const;
    // Index entries: each keyword with the topics it leads to, sorted without
    // regard to case.
    QList<QPair<QString, QList<int>>> Index() const;

private:
    QString folder_;
    QMap<int, Topic> topics_;
};

// Reads the head and summary of one topic file; nothing when it names no
// context number.
std::optional<Topic> ReadTopic(const QString& path);

// The help folder of the program: the folder "help" beside the program, or
// the one set by SetHelpFolder.
QString HelpFolder();
void SetHelpFolder(const QString& folder);

// The commands of the help viewer.
enum Command : int { DisplayContents = 1, DisplayIndex = 2, DisplayContext = 15 };

// Opens the help window of `folder` on its contents, its index or the topic
// `context`. The empty text on success, else what went wrong.
QString ShowHelp(const QString& folder, int command, int context = 0);

// The What's This text of a topic (its summary), empty when there is none.
QString WhatsThisText(const QString& folder, int context);
// Gives `w` the What's This text of topic `context` of the program's help.
void SetWhatsThis(QWidget* w, int context);
// Enters What's This mode: the next click on a control shows its text (that
// of the nearest window or part around it that has one) and does nothing else.
void EnterWhatsThisMode();
// From now on Shift+F1 enters What's This mode in every window of the
// program, ahead of the window's own keys. Again is harmless.
void UseWhatsThisKey();

} // namespace help

#pragma once
// Answers the modal seam in tests: each question the code asks must be the next
// one the script expects (same kind, same title, the same text, or the part a
// test names with Contains(...)); it gets the scripted answer and is recorded.
// An unexpected question, or an expected one never asked, fails the running
// test. Scripts nest: the newest answers, and each must end before the one
// made ahead of it. Outside any script every question fails
// the test (and gets the least harmful answer): no test waits on a real dialog.
//
//   ModalScript script;
//   script.MsgBox("Please confirm entries...", "Is everything correct?", forms::vbNo)
//         .MsgBox("Data was not saved...", Contains("was not saved"), forms::vbOK);
//   ... drive the form ...
//   (the script checks at its end that both questions came)

#include "platform/forms/Modal.h"

#include <QFont>
#include <QPoint>
#include <QString>
#include <Qt>
#include <functional>
#include <optional>
#include <vector>

class QDialog;
class QPrinter;
class QWidget;

namespace testing_support {

// How an expected text is compared: a plain text (or Exact(...)) only as the
// whole text, Contains(...) as a part of it, so a changed message is noticed
// unless a test deliberately checks only its distinctive words.
struct TextMatch {
    QString text;
    bool exact = true;

    TextMatch(const char* t) : text(QString::fromUtf8(t)) {}
    TextMatch(const QString& t) : text(t) {}
    TextMatch(const QString& t, bool e) : text(t), exact(e) {}
    bool Matches(const QString& actual) const { return exact ? actual == text : actual.contains(text); }
};
inline TextMatch Exact(const QString& t) { return TextMatch(t, true); }
inline TextMatch Contains(const QString& t) { return TextMatch(t, false); }

class ModalScript : public forms::ModalHandler
{
public:
    // A question that was asked, with the answer it got.
    struct Asked {
        forms::ModalKind kind;
        QString title;
        QString text;
        int style = 0;
        int code = 0;    // answer code given back
        QString answer;  // text or path given back
        bool expected = true;
        bool confirmOverwrite = true; // a save-file dialog that would ask before replacing a file
    };

    ModalScript();            // installs itself as the answerer
    ~ModalScript() override;  // puts the previous answerer back and reports unasked questions
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    // Message box with this exact title whose text matches; `answer` must be one
    // of the box's buttons.
    ModalScript& MsgBox(const QString& title, const TextMatch& text, int answer);
    // Input box; an empty answer is Cancel.
    ModalScript& InputBox(const QString& title, const TextMatch& prompt, const QString& answer);
    // File dialogs, matched by title; an empty path is Cancel.
    ModalScript& OpenFile(const QString& title, const QString& path);
    ModalScript& SaveFile(const QString& title, const QString& path);
    ModalScript& Directory(const QString& title, const QString& path);
    // Font dialog: the chosen font, or nullopt to cancel.
    ModalScript& Font(const QString& title, std::optional<QFont> chosen);
    // Printer dialog: confirm (after `choose` has set the printer up) or cancel.
    ModalScript& Printer(const QString& title, bool accept, std::function<void(QPrinter&)> choose = {});
    // Page set-up dialog: the same, for paper, orientation and margins.
    ModalScript& PageSetup(const QString& title, bool accept, std::function<void(QPrinter&)> choose = {});
    // ShowModal of a dialog whose window title, object name or class name is
    // `name`: `act` runs on the live, shown dialog (fill fields, click a
    // button). A dialog still open after `act` fails the test and is rejected.
    ModalScript& Dialog(const QString& name, std::function<void(QDialog&)> act);

    // Reports the expected questions not asked so far and forgets them.
    void Verify();
    int Remaining() const { return int(steps_.size() - next_); }
    const std::vector<Asked>& asked() const { return asked_; }

    forms::ModalAnswer Answer(forms::ModalRequest& request) override;

private:
    struct Step {
        forms::ModalKind kind = forms::ModalKind::MessageBox;
        QString title;
        TextMatch text{QString()};
        int code = 0;
        QString answer;
        std::optional<QFont> font;
        std::function<void(QPrinter&)> printer;
        std::function<void(QDialog&)> act;
    };
    static Step NewStep(forms::ModalKind kind, const QString& title, const TextMatch& text);
    ModalScript& Add(Step step);
    ModalScript& AddPath(forms::ModalKind kind, const QString& title, const QString& path);
    ModalScript& AddPrinter(forms::ModalKind kind, const QString& title, bool accept,
                            std::function<void(QPrinter&)> choose);
    bool Matches(const Step& s, const forms::ModalRequest& r) const;
    forms::ModalAnswer Unexpected(forms::ModalRequest& r);
    forms::ModalAnswer Give(const Step& s, forms::ModalRequest& r);

    forms::ModalHandler* previous_ = nullptr;
    std::vector<Step> steps_;
    size_t next_ = 0;
    std::vector<Asked> asked_;
};

// While one lives, a question asked while the mouse button of a click is
// down (its press moved the focus out of a box that asked) takes that click's
// release, as a real question's window does when the user lets the button go
// on it: the test's release after its press never reaches the window.
class QuestionsTakeTheRelease
{
public:
    QuestionsTakeTheRelease();
    ~QuestionsTakeTheRelease();
    QuestionsTakeTheRelease(const QuestionsTakeTheRelease&) = delete;
    QuestionsTakeTheRelease& operator=(const QuestionsTakeTheRelease&) = delete;
};

// While one lives, a scripted message box is answered as a real one is: its
// window is shown over the active window, takes the focus (a box or a grid's
// editor the question was asked from loses it), and the events that come
// while it waits for the user run in its own event loop before the scripted
// button is pressed.
class QuestionsShowTheirWindows
{
public:
    QuestionsShowTheirWindows();
    ~QuestionsShowTheirWindows();
    QuestionsShowTheirWindows(const QuestionsShowTheirWindows&) = delete;
    QuestionsShowTheirWindows& operator=(const QuestionsShowTheirWindows&) = delete;
};

// A short description of a request, as failures print it.
QString Describe(const forms::ModalRequest& r);

// ---- Driving widgets as a user does ---------------------------------------------
// (Fix today's date for a test with rt::ClockOverride from platform/runtime/Runtime.h,
// and make temporary folders with TempDir from support/TempDir.h.)
// Gives `w` the focus the way a click or Tab would, so focus handlers run.
void Focus(QWidget* w);
// Focuses `w`, selects its whole text and types `text` key by key.
void TypeInto(QWidget* w, const QString& text);
// Sends one key to the widget that has the focus (or to `w`).
void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, QWidget* w = nullptr);
// Left click in the middle of `w` (the focus moves there first when it takes it).
void Click(QWidget* w);
// The event loop waits for the user's next action, as it does between any
// two: what the program does before it waits is done (its reads of the book
// end, so that a commit another program made since is seen).
void WaitForTheUser();

} // namespace testing_support

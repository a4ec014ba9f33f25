#include "support/ModalScript.h"
#include "support/ShownDialogs.h"

#include "platform/forms/ModalDialogs.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

namespace testing_support {
namespace {

// A question asked while the mouse button of a click is down (the press of a
// click moved the focus out of a box that asked): the user lets the button go
// while the question's window is up, and that window takes the release, as a
// real question does. The click's own release, sent by the test after its
// press, is taken here.
class QuestionTakesRelease : public QObject
{
public:
    static inline int taking_ = 0;
    static void IfClickInProgress()
    {
        if (taking_ == 0)
            return;
        // One release a click: a second question of the same press waits for it too.
        if (QGuiApplication::mouseButtons() != Qt::NoButton && !waiting_)
            waiting_ = new QuestionTakesRelease;
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::MouseButtonRelease || done_)
            return false;
        done_ = true;
        waiting_ = nullptr;
        qApp->removeEventFilter(this);
        deleteLater();
        return true;
    }

private:
    friend class testing_support::QuestionsTakeTheRelease;
    QuestionTakesRelease() : QObject(qApp) { qApp->installEventFilter(this); }
    static inline QPointer<QuestionTakesRelease> waiting_;
    bool done_ = false;
};

using forms::ModalKind;

int showingWindows = 0;

// The scripted answer given through a real message box: shown and made the
// active window, its loop left to run the events that follow, then the
// button of `answer` pressed; then the window it was asked over is active again.
void AnswerThroughItsWindow(const forms::ModalRequest& r, int answer)
{
    const QPointer<QWidget> was = QApplication::activeWindow();
    std::unique_ptr<QDialog> dialog(forms::NewMsgBox(r, was));
    auto* box = static_cast<QMessageBox*>(dialog.get());
    QTimer::singleShot(0, box, [box] { QApplication::setActiveWindow(box); });
    QTimer::singleShot(20, box, [box, answer] {
        for (QAbstractButton* b : box->buttons())
            if (b->property("answer").toInt() == answer) {
                b->click();
                return;
            }
        box->reject();
    });
    box->exec();
    dialog.reset();
    // The window it was asked over is active again, as the window manager makes it.
    if (was)
        QApplication::setActiveWindow(was);
}


QStringList& ShownTitles()
{
    static QStringList titles;
    return titles;
}

// Shows the file dialog the program would show for `r` over the active
// window, keeps its window title and closes it again.
void ShowFileDialog(const forms::ModalRequest& r)
{
    std::unique_ptr<QFileDialog> box(forms::NewFileDialog(r, QApplication::activeWindow()));
    box->show();
    QCoreApplication::processEvents();
    ShownTitles() << box->windowTitle();
    box->reject();
}

const char* KindName(ModalKind k)
{
    switch (k) {
    case ModalKind::MessageBox: return "message box";
    case ModalKind::InputBox: return "input box";
    case ModalKind::OpenFile: return "open-file dialog";
    case ModalKind::SaveFile: return "save-file dialog";
    case ModalKind::Directory: return "folder dialog";
    case ModalKind::Font: return "font dialog";
    case ModalKind::Printer: return "printer dialog";
    case ModalKind::PageSetup: return "page set-up dialog";
    case ModalKind::Dialog: return "dialog";
    }
    return "question";
}

std::string Str(const QString& s) { return s.toStdString(); }

bool DialogIs(const QDialog* d, const QString& name)
{
    return d && (d->windowTitle() == name || d->objectName() == name
                 || QString::fromLatin1(d->metaObject()->className()) == name);
}

// Outside any script, a test that asks the user anything fails at once rather
// than waiting on a real dialog nobody answers.
class NoQuestionsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { baseline_ = std::make_unique<ModalScript>(); }
    void TearDown() override { baseline_.reset(); }

private:
    std::unique_ptr<ModalScript> baseline_;
};

[[maybe_unused]] ::testing::Environment* const g_noQuestions =
    ::testing::AddGlobalTestEnvironment(new NoQuestionsEnvironment);

} // namespace

QStringList TakeShownFileDialogTitles()
{
    return std::exchange(ShownTitles(), QStringList());
}

QString Describe(const forms::ModalRequest& r)
{
    QString s = QStringLiteral("%1 titled \"%2\"").arg(QString::fromLatin1(KindName(r.kind)), r.title);
    if (r.kind == ModalKind::Dialog && r.dialog)
        s += QStringLiteral(" (%1 \"%2\")")
                 .arg(QString::fromLatin1(r.dialog->metaObject()->className()), r.dialog->objectName());
    if (!r.text.isEmpty())
        s += QStringLiteral(" reading \"%1\"").arg(r.text);
    return s;
}

// The scripts alive, oldest first; the newest answers.
static std::vector<ModalScript*>& LiveScripts()
{
    static std::vector<ModalScript*> scripts;
    return scripts;
}

ModalScript::ModalScript()
{
    previous_ = forms::SetModalHandler(this);
    LiveScripts().push_back(this);
}

ModalScript::~ModalScript()
{
    Verify();
    std::vector<ModalScript*>& live = LiveScripts();
    const auto self = std::find(live.begin(), live.end(), this);
    if (self + 1 != live.end()) {
        // A newer script is still answering: keep it answering, and hand it
        // the answerer this one had, so nothing is left pointing here.
        ADD_FAILURE() << "A script ended before a script made after it";
        (*(self + 1))->previous_ = previous_;
    } else {
        forms::SetModalHandler(previous_);
    }
    live.erase(self);
}

void ModalScript::Verify()
{
    for (size_t i = next_; i < steps_.size(); ++i) {
        const Step& s = steps_[i];
        ADD_FAILURE() << "Expected " << KindName(s.kind) << " titled \"" << Str(s.title) << "\""
                      << (s.text.text.isEmpty() ? std::string()
                                                : (s.text.exact ? " reading \"" : " containing \"")
                                                      + Str(s.text.text) + "\"")
                      << " was never asked";
    }
    next_ = steps_.size();
}

ModalScript::Step ModalScript::NewStep(forms::ModalKind kind, const QString& title, const TextMatch& text)
{
    Step s;
    s.kind = kind;
    s.title = title;
    s.text = text;
    return s;
}

ModalScript& ModalScript::Add(Step step)
{
    steps_.push_back(std::move(step));
    return *this;
}

ModalScript& ModalScript::MsgBox(const QString& title, const TextMatch& text, int answer)
{
    Step s = NewStep(ModalKind::MessageBox, title, text);
    s.code = answer;
    return Add(std::move(s));
}

ModalScript& ModalScript::InputBox(const QString& title, const TextMatch& prompt, const QString& answer)
{
    Step s = NewStep(ModalKind::InputBox, title, prompt);
    s.answer = answer;
    s.code = answer.isEmpty() ? forms::vbCancel : forms::vbOK;
    return Add(std::move(s));
}

ModalScript& ModalScript::AddPath(forms::ModalKind kind, const QString& title, const QString& path)
{
    Step s = NewStep(kind, title, QString());
    s.answer = path;
    s.code = path.isEmpty() ? 0 : 1;
    return Add(std::move(s));
}

ModalScript& ModalScript::OpenFile(const QString& title, const QString& path)
{
    return AddPath(ModalKind::OpenFile, title, path);
}

ModalScript& ModalScript::SaveFile(const QString& title, const QString& path)
{
    return AddPath(ModalKind::SaveFile, title, path);
}

ModalScript& ModalScript::Directory(const QString& title, const QString& path)
{
    return AddPath(ModalKind::Directory, title, path);
}

ModalScript& ModalScript::Font(const QString& title, std::optional<QFont> chosen)
{
    Step s = NewStep(ModalKind::Font, title, QString());
    s.font = std::move(chosen);
    s.code = s.font ? 1 : 0;
    return Add(std::move(s));
}

ModalScript& ModalScript::AddPrinter(forms::ModalKind kind, const QString& title, bool accept,
                                     std::function<void(QPrinter&)> choose)
{
    Step s = NewStep(kind, title, QString());
    s.code = accept ? 1 : 0;
    s.printer = std::move(choose);
    return Add(std::move(s));
}

ModalScript& ModalScript::Printer(const QString& title, bool accept, std::function<void(QPrinter&)> choose)
{
    return AddPrinter(ModalKind::Printer, title, accept, std::move(choose));
}

ModalScript& ModalScript::PageSetup(const QString& title, bool accept, std::function<void(QPrinter&)> choose)
{
    return AddPrinter(ModalKind::PageSetup, title, accept, std::move(choose));
}

ModalScript& ModalScript::Dialog(const QString& name, std::function<void(QDialog&)> act)
{
    Step s = NewStep(ModalKind::Dialog, name, QString());
    s.act = std::move(act);
    return Add(std::move(s));
}

bool ModalScript::Matches(const Step& s, const forms::ModalRequest& r) const
{
    if (s.kind != r.kind)
        return false;
    if (r.kind == ModalKind::Dialog)
        return DialogIs(r.dialog, s.title);
    return s.title == r.title && s.text.Matches(r.text);
}

QuestionsShowTheirWindows::QuestionsShowTheirWindows() { ++showingWindows; }
QuestionsShowTheirWindows::~QuestionsShowTheirWindows() { --showingWindows; }

QuestionsTakeTheRelease::QuestionsTakeTheRelease() { ++QuestionTakesRelease::taking_; }
QuestionsTakeTheRelease::~QuestionsTakeTheRelease() { --QuestionTakesRelease::taking_; }

forms::ModalAnswer ModalScript::Answer(forms::ModalRequest& r)
{
    QuestionTakesRelease::IfClickInProgress();
    if (next_ >= steps_.size() || !Matches(steps_[next_], r))
        return Unexpected(r);
    // Taken before it is answered, so that a question asked from inside a
    // scripted dialog meets the next step.
    const Step s = steps_[next_++];
    return Give(s, r);
}

forms::ModalAnswer ModalScript::Unexpected(forms::ModalRequest& r)
{
    std::string wanted = "no further question";
    if (next_ < steps_.size()) {
        const Step& s = steps_[next_];
        wanted = std::string(KindName(s.kind)) + " titled \"" + Str(s.title) + "\""
                 + (s.text.text.isEmpty() ? std::string() : " with text \"" + Str(s.text.text) + "\"");
    }
    ADD_FAILURE() << "Unexpected " << Str(Describe(r)) << "; the script expected " << wanted;

    // The least harmful answer: Cancel where offered, else the default button;
    // every other question is cancelled.
    forms::ModalAnswer a;
    if (r.kind == ModalKind::MessageBox) {
        const QList<int> offered = forms::MsgBoxAnswers(r.style);
        a.code = offered.contains(forms::vbCancel) ? int(forms::vbCancel) : forms::MsgBoxDefaultAnswer(r.style);
    } else if (r.kind == ModalKind::InputBox) {
        a.code = forms::vbCancel;
    } else if (r.kind == ModalKind::Dialog) {
        a.code = QDialog::Rejected;
    }
    asked_.push_back({r.kind, r.title, r.text, r.style, a.code, a.text, false, r.confirmOverwrite});
    return a;
}

forms::ModalAnswer ModalScript::Give(const Step& s, forms::ModalRequest& r)
{
    forms::ModalAnswer a;
    a.code = s.code;
    a.text = s.answer;
    switch (r.kind) {
    case ModalKind::MessageBox:
        if (!forms::MsgBoxAnswers(r.style).contains(s.code)) {
            ADD_FAILURE() << "The script answers " << Str(forms::MsgBoxAnswerName(s.code)) << " to "
                          << Str(Describe(r)) << ", which does not offer that button";
            a.code = forms::MsgBoxDefaultAnswer(r.style);
        }
        if (showingWindows > 0)
            AnswerThroughItsWindow(r, a.code);
        break;
    case ModalKind::OpenFile:
    case ModalKind::SaveFile:
    case ModalKind::Directory:
        if (showingWindows > 0)
            ShowFileDialog(r);
        break;
    case ModalKind::Font:
        if (s.font && r.font)
            *r.font = *s.font;
        break;
    case ModalKind::Printer:
    case ModalKind::PageSetup:
        if (s.code && s.printer && r.printer)
            s.printer(*r.printer);
        break;
    case ModalKind::Dialog: {
        QDialog& d = *r.dialog;
        d.setResult(QDialog::Rejected);
        d.show();
        QApplication::setActiveWindow(&d);
        QCoreApplication::processEvents();
        if (s.act)
            s.act(d);
        QCoreApplication::processEvents();
        if (d.isVisible()) {
            ADD_FAILURE() << "The " << Str(Describe(r)) << " was still open after the script's actions";
            d.reject();
        }
        a.code = d.result();
        break;
    }
    default:
        break;
    }
    asked_.push_back({r.kind, r.title, r.text, r.style, a.code, a.text, true, r.confirmOverwrite});
    return a;
}

// ---- Driving widgets --------------------------------------------------------------

// Shows the window of `w` and makes it the active one, as the user's click would.
static void Activate(QWidget* w)
{
    QWidget* win = w->window();
    if (!win->isVisible())
        win->show();
    if (QApplication::activeWindow() != win) {
        QApplication::setActiveWindow(win);
        QCoreApplication::processEvents();
    }
}

// A user reaches only a widget that is shown and enabled. The drivers report
// with ADD_FAILURE, which fails the running test from inside a helper too
// (an ASSERT there would only leave the helper).
static bool Reachable(QWidget* w, const char* driver)
{
    if (w == nullptr) {
        ADD_FAILURE() << driver << ": no widget";
        return false;
    }
    // The driver shows a window that is not up yet; within it the widget must
    // be shown.
    const bool hidden = !w->isWindow() && !w->isVisibleTo(w->window());
    if (!w->isEnabled() || hidden) {
        ADD_FAILURE() << driver << ": " << Str(w->objectName()) << " is "
                      << (hidden ? "hidden" : "disabled") << ", out of a user's reach";
        return false;
    }
    return true;
}

void Focus(QWidget* w)
{
    if (!Reachable(w, "Focus"))
        return;
    Activate(w);
    w->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
}

void TypeInto(QWidget* w, const QString& text)
{
    if (!Reachable(w, "TypeInto"))
        return;
    Focus(w);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->selectAll();
    QTest::keyClicks(w, text);
}

void Press(Qt::Key key, Qt::KeyboardModifiers mods, QWidget* w)
{
    QWidget* target = w ? w : QApplication::focusWidget();
    if (target == nullptr) {
        ADD_FAILURE() << "Press: no widget has the focus";
        return;
    }
    QTest::keyClick(target, key, mods);
}

void Click(QWidget* w)
{
    if (!Reachable(w, "Click"))
        return;
    Activate(w);
    // A check box or an option takes a click on its box or caption only, which
    // need not reach the middle of a wide control.
    QPoint at = w->rect().center();
    if (qobject_cast<QCheckBox*>(w) != nullptr || qobject_cast<QRadioButton*>(w) != nullptr)
        at.setX(std::min(at.x(), 6));
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
}

void WaitForTheUser()
{
    // The loop goes to wait at least once; a timer soon due ends the wait.
    QEventLoop loop;
    bool waited = false;
    const QMetaObject::Connection seen = QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] { waited = true; });
    for (int turn = 0; !waited && turn < 100; ++turn) {
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QObject::disconnect(seen);
    EXPECT_TRUE(waited) << "the event loop never went to wait";
}

} // namespace testing_support

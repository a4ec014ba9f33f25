/*
 * Exercises modal questions along two paths: a ModalScript that answers them from a list of
 * expected steps, and the real Qt dialogs driven by timers. A script becomes the current answerer
 * when it is made, hands out its steps as questions arrive, and reports a failure for an
 * unexpected question at once and for an unasked step when it is destroyed. The current answerer
 * is shared state, so scripts and RealDialogs must end in the reverse order of their making. With
 * real dialogs the driver is queued before the call under test, because that call blocks until its
 * dialog closes.
 */
#include "platform/forms/Modal.h"
#include "platform/com/Component.h"
#include "platform/forms/ModalDialogs.h"
#include "platform/forms/ModalSite.h"
#include "support/ModalScript.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QComboBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// A small piece of code under test: the "unsaved entries" question before an
// action, as the frame asks it. Returns what it decided.
QString BeforeNew(bool& saved)
{
    switch (forms::MsgBox("You have not saved your current entries.  Do you want to do so now?",
                          forms::vbYesNoCancel | forms::vbQuestion, "Unsaved entries...")) {
    // Yes and Cancel both return "stop" and differ only in `saved`. The flag is never cleared
    // here, so a caller that reuses it has to reset it first.
    case forms::vbYes: saved = true; return "stop";
    case forms::vbNo: return "go";
    default: return "stop";
    }
}

// The same question is asked three times and takes the steps in the order they were added: Yes
// gives "stop" with the flag set, No gives "go", Cancel gives "stop" with the flag left alone.
TEST(ModalScriptTest, AnswersYesNoCancelInOrderAndRecordsThem)
{
    ModalScript script;
    script.MsgBox("Unsaved entries...", "You have not saved your current entries.  Do you want to do so now?", forms::vbYes)
        .MsgBox("Unsaved entries...", Contains("not saved your current entries"), forms::vbNo)
        .MsgBox("Unsaved entries...", Contains("current entries"), forms::vbCancel);

    bool saved = false;
    EXPECT_EQ(BeforeNew(saved), "stop");
    EXPECT_TRUE(saved);
    // Without this reset the true left by the Yes round would still be there when the No round is
    // checked.
    saved = false;
    EXPECT_EQ(BeforeNew(saved), "go");
    EXPECT_FALSE(saved);
    EXPECT_EQ(BeforeNew(saved), "stop");
    EXPECT_FALSE(saved);

    // A fatal check, since the lines below index three entries and would read past the end of a
    // shorter record.
    ASSERT_EQ(script.asked().size(), 3u);
    EXPECT_EQ(script.asked()[0].code, forms::vbYes);
    EXPECT_EQ(script.asked()[1].code, forms::vbNo);
    EXPECT_EQ(script.asked()[2].code, forms::vbCancel);
    // The record keeps the whole style as passed, icon flag included, not just the button set.
    EXPECT_EQ(script.asked()[2].style, forms::vbYesNoCancel | forms::vbQuestion);
    EXPECT_EQ(script.Remaining(), 0);
}

TEST(ModalScriptTest, TextMatchesExactlyUnlessAPartIsAskedFor)
{
    struct Case {
        // A plain string converts to an exact, case-sensitive match. So "match" fails against
        // "should 'match' the field" while Contains("match") succeeds. An empty exact pattern is
        // no wildcard: it rejects "anything", which Contains("") accepts.
        TextMatch match;
        QString asked;
        bool matches;
    };
    const Case cases[] = {
        {"match", "should 'match' the field", false},
        {"Match", "should 'match' the field", false},
        {"should 'match' the field", "should 'match' the field", true},
        {Contains("match"), "should 'match' the field", true},
        {Contains("Match"), "should 'match' the field", false},
        {Exact("should 'match' the field"), "should 'match' the field", true},
        {Exact("should 'match'"), "should 'match' the field", false},
        {"", "anything", false},
        {Exact(""), "anything", false},
        {Contains(""), "anything", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.match.Matches(c.asked), c.matches) << c.match.text.toStdString();
}

TEST(ModalScriptTest, DefaultTitleIsTheApplicationName)
{
    ModalScript script;
    // The call below passes no title, so this step is met only if MsgBox fills in the
    // application's display name by itself.
    script.MsgBox(QGuiApplication::applicationDisplayName(), Exact("Done."), forms::vbOK);
    EXPECT_EQ(forms::MsgBox("Done."), forms::vbOK);
}

TEST(ModalScriptTest, SeamOfferedToComponentsIsTheSameSeam)
{
    // What a loaded library asks arrives at the program's answerer.
    ModalScript script;
    script.MsgBox("Tracer Error", Exact("Unable to connect"), forms::vbRetry);
    // The component interface returns a status and writes the button through a pointer, unlike
    // forms::MsgBox, which returns the button. Both must reach the same script.
    const auto site = com::HostService<forms::ModalSite>();
    ASSERT_TRUE(site);
    // Zero is not a button code, so an answer that was never written cannot pass for vbRetry.
    std::int32_t answer = 0;
    EXPECT_EQ(site->MsgBox("Unable to connect", forms::vbRetryCancel | forms::vbCritical, "Tracer Error", &answer),
              com::kOk);
    EXPECT_EQ(answer, forms::vbRetry);
    EXPECT_EQ(script.asked().at(0).style, forms::vbRetryCancel | forms::vbCritical);
}

TEST(ModalScriptTest, UnexpectedMessageBoxFailsTheTest)
{
    // The script lives inside the checked statement so that whatever its destructor reports is
    // caught too. The macro accepts exactly one failure, so the unexpected box must be reported
    // once and nothing may follow at the closing brace.
    EXPECT_NONFATAL_FAILURE(
        {
            ModalScript script;
            forms::MsgBox("Delete everything?", forms::vbYesNo, "CAUTION");
        },
        "Unexpected message box titled \"CAUTION\"");
}

TEST(ModalScriptTest, UnexpectedQuestionGetsTheSafestAnswer)
{
    int answer = 0;
    // Statements under this macro may use local variables, which is how `answer` gets out of the
    // block.
    EXPECT_NONFATAL_FAILURE(
        {
            ModalScript script;
            answer = forms::MsgBox("Save?", forms::vbYesNoCancel, "Q");
        },
        "Unexpected");
    EXPECT_EQ(answer, forms::vbCancel);
    // This box has no Cancel. No is its second button and, through vbDefaultButton2, also its
    // default.
    EXPECT_NONFATAL_FAILURE(
        {
            ModalScript script;
            answer = forms::MsgBox("Go on?", forms::vbYesNo | forms::vbDefaultButton2, "Q");
        },
        "Unexpected");
    EXPECT_EQ(answer, forms::vbNo);
}

// Every failure `f` reports, in order.
std::vector<std::string> Failures(const std::function<void()>& f)
{
    // Collects any number of failures, for cases where EXPECT_NONFATAL_FAILURE would refuse more
    // than one. The array is declared outside the block because it has to outlive the reporter
    // that fills it.
    testing::TestPartResultArray results;
    {
        // Failures go to `results` until the block ends; from then on they count against the
        // running test again. Those raised on other threads are not intercepted.
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        f();
    }
    std::vector<std::string> out;
    for (int i = 0; i < results.size(); ++i)
        out.push_back(results.GetTestPartResult(i).message());
    return out;
}

TEST(ModalScriptTest, WrongTitleOrTextIsUnexpectedAndTheStepStaysUnasked)
{
    struct Case {
        QString title, text;
        std::string unexpected;
    };
    // The first row has the right title with wrong words, the second the right words under a wrong
    // title. Either difference alone is enough to reject the step.
    const Case cases[] = {
        {"Title", "other words", "Unexpected message box titled \"Title\" reading \"other words\""},
        {"Other title", "expected words", "Unexpected message box titled \"Other title\""},
    };
    for (const Case& c : cases) {
        const auto failures = Failures([&] {
            ModalScript script;
            script.MsgBox("Title", "expected words", forms::vbOK);
            // The argument order differs from the script's: forms::MsgBox takes the text first and
            // the title last, the script takes the title first.
            forms::MsgBox(c.text, forms::vbOKOnly, c.title);
        });
        // One failure comes from the call, the other from the script's destructor, because a
        // question that does not match leaves the step waiting.
        ASSERT_EQ(failures.size(), 2u);
        EXPECT_NE(failures[0].find(c.unexpected), std::string::npos) << failures[0];
        EXPECT_NE(failures[0].find("expected message box titled \"Title\" with text \"expected words\""),
                  std::string::npos)
            << failures[0];
        EXPECT_NE(failures[1].find("was never asked"), std::string::npos) << failures[1];
    }
}

TEST(ModalScriptTest, ExpectedQuestionNeverAskedFailsTheTest)
{
    // Nothing is asked in the block, so the single failure comes from the script's destructor at
    // the closing brace.
    EXPECT_NONFATAL_FAILURE(
        {
            ModalScript script;
            script.MsgBox("Record was not deleted...", "Please investigate", forms::vbOK);
        },
        "titled \"Record was not deleted...\" reading \"Please investigate\" was never asked");
}

TEST(ModalScriptTest, AnswerTheBoxDoesNotOfferFails)
{
    int answer = 0;
    // Title and text match, so the step counts as asked and the only failure concerns the button.
    // The call still has to return something the box offers: OK in place of the scripted Yes.
    EXPECT_NONFATAL_FAILURE(
        {
            ModalScript script;
            script.MsgBox("T", "text", forms::vbYes);
            answer = forms::MsgBox("text", forms::vbOKCancel, "T");
        },
        "does not offer that button");
    EXPECT_EQ(answer, forms::vbOK);
}

TEST(ModalScriptTest, InputAndFileDialogsGetTheirScriptedAnswers)
{
    ModalScript script;
    // Steps name the title before the prompt, while forms::InputBox takes the prompt first. An
    // empty answer stands for a cancelled dialog.
    script.InputBox("Posting year", "Enter the year:", "2026")
        .InputBox("Posting year", Contains("Enter the year"), "")
        .OpenFile("Open data file", "/data/Sample.mdb")
        .SaveFile("Export report", "")
        .Directory("Choose folder", "/data");

    // The scripted "2026" wins over the default "2025"; in the next call the empty answer must
    // come back as it is, not replaced by that default.
    EXPECT_EQ(forms::InputBox("Enter the year:", "Posting year", "2025"), "2026");
    EXPECT_EQ(forms::InputBox("Enter the year:", "Posting year", "2025"), "");
    EXPECT_EQ(forms::GetOpenFileName("Open data file", "/", "Data files (*.mdb)"), "/data/Sample.mdb");
    EXPECT_EQ(forms::GetSaveFileName("Export report", "/", "RTF (*.rtf)"), "");
    EXPECT_EQ(forms::GetExistingDirectory("Choose folder", "/"), "/data");
}

TEST(ModalScriptTest, FontDialogChangesTheFontOnlyWhenConfirmed)
{
    QFont font("Liberation Serif", 10);
    ModalScript script;
    // A font confirms the dialog and std::nullopt cancels it.
    script.Font("Report font", QFont("Liberation Sans", 12)).Font("Report font", std::nullopt);
    EXPECT_TRUE(forms::ChooseFont(font, "Report font"));
    EXPECT_EQ(font.family(), "Liberation Sans");
    EXPECT_FALSE(forms::ChooseFont(font, "Report font"));
    // Still the 12 points of the confirmed first call, so the cancelled one changed nothing.
    EXPECT_EQ(font.pointSize(), 12);
}

TEST(ModalScriptTest, PrinterDialogsApplyTheScriptedChoiceOnlyWhenConfirmed)
{
    QPrinter printer;
    printer.setPageOrientation(QPageLayout::Portrait);
    ModalScript script;
    // The flag says whether the dialog is confirmed. With false the change to 9 copies must not
    // reach the printer, so the count stays 1; with true the change to landscape must.
    script.Printer("Select Printer", false, [](QPrinter& p) { p.setCopyCount(9); })
        .PageSetup("Page Setup", true, [](QPrinter& p) { p.setPageOrientation(QPageLayout::Landscape); });
    EXPECT_FALSE(forms::ChoosePrinter(printer, "Select Printer"));
    EXPECT_EQ(printer.copyCount(), 1);
    EXPECT_TRUE(forms::ChoosePageSetup(printer, "Page Setup"));
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
}

// A dialog with a name box and OK/Cancel, its answer left in its own state.
class NameDialog : public QDialog
{
public:
    NameDialog()
    {
        // A script can address the dialog by this object name or by its window title, and the
        // tests below use both.
        setObjectName("frmName");
        setWindowTitle("Account name");
        auto* lay = new QVBoxLayout(this);
        name = new QLineEdit(this);
        buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        lay->addWidget(name);
        lay->addWidget(buttons);
        // An empty name brings up a box whose style has no button flags, so OK is its only answer
        // and the handler returns before accept(). The dialog then stays open for another try.
        connect(buttons, &QDialogButtonBox::accepted, this, [this] {
            if (name->text().isEmpty() && forms::MsgBox("A name is required.", forms::vbExclamation, "Invalid Entry")
                                              == forms::vbOK)
                return;
            accept();
        });
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }
    // Both widgets are owned by the dialog through their Qt parent and are public so that tests
    // can drive them.
    QLineEdit* name;
    QDialogButtonBox* buttons;
};

TEST(ModalScriptTest, ShowModalRunsTheActionOnTheLiveDialog)
{
    NameDialog dlg;
    ModalScript script;
    // The action runs while ShowModal is still waiting, so it has to close the dialog itself. The
    // cast holds because the dialog shown below is a NameDialog.
    script.Dialog("frmName", [](QDialog& d) {
        auto& nd = static_cast<NameDialog&>(d);
        EXPECT_TRUE(nd.isVisible());
        Click(nd.buttons->button(QDialogButtonBox::Ok)); // empty name: refused with a message
        EXPECT_TRUE(nd.isVisible());
        TypeInto(nd.name, "SMITH");
        Click(nd.buttons->button(QDialogButtonBox::Ok));
    });
    // Added after the dialog step, yet asked while that step's action is still running: the first
    // click on OK raises it.
    script.MsgBox("Invalid Entry", Exact("A name is required."), forms::vbOK);

    EXPECT_EQ(forms::ShowModal(dlg), QDialog::Accepted);
    EXPECT_EQ(dlg.name->text(), "SMITH");
    EXPECT_FALSE(dlg.isVisible());
}

TEST(ModalScriptTest, DialogLeftOpenFailsAndIsRejected)
{
    NameDialog dlg;
    // Neither Accepted nor Rejected, so a result that was never assigned would show.
    int code = -1;
    // The action returns without closing the dialog. The script reports that and rejects the
    // dialog, which lets ShowModal return instead of waiting forever.
    EXPECT_NONFATAL_FAILURE(
        {
            ModalScript script;
            script.Dialog("Account name", [](QDialog&) {});
            code = forms::ShowModal(dlg);
        },
        "still open");
    EXPECT_EQ(code, QDialog::Rejected);
    EXPECT_FALSE(dlg.isVisible());
}

TEST(ModalScriptTest, UnexpectedDialogIsNotShown)
{
    NameDialog dlg;
    int code = -1;
    // The dialog has an object name as well, but the message identifies it by its window title.
    EXPECT_NONFATAL_FAILURE(
        {
            ModalScript script;
            code = forms::ShowModal(dlg);
        },
        "Unexpected dialog titled \"Account name\"");
    EXPECT_EQ(code, QDialog::Rejected);
}

TEST(ModalScriptTest, ScriptsNestAndRestoreTheOuterAnswerer)
{
    ModalScript outer;
    outer.MsgBox("T", "outer", forms::vbOK);
    {
        // While `inner` lives it takes the questions; at the closing brace `outer` is the answerer
        // again, its own step untouched.
        ModalScript inner;
        inner.MsgBox("T", "inner", forms::vbOK);
        forms::MsgBox("inner", forms::vbOKOnly, "T");
    }
    EXPECT_EQ(forms::CurrentModalHandler(), &outer);
    // Uses up the outer step, which would otherwise be reported as never asked at the end of the
    // test.
    forms::MsgBox("outer", forms::vbOKOnly, "T");
}

// ---- Without a script, the real message box -------------------------------------

TEST(ModalScriptTest, QuestionsOutsideAnyScriptFail)
{
    int answer = 0;
    // No script is alive, so the answerer installed for the whole run gets the question. It
    // reports a failure and still returns a button, Yes for this style.
    EXPECT_NONFATAL_FAILURE(answer = forms::MsgBox("Save?", forms::vbYesNo, "Q"), "Unexpected message box");
    EXPECT_EQ(answer, forms::vbYes);
}

// The real dialogs answer while it lives (the test run installs a refusing answerer).
class RealDialogs
{
public:
    // A null handler selects the real dialogs. SetModalHandler returns the handler it replaces,
    // which is kept for the destructor.
    RealDialogs() : previous_(forms::SetModalHandler(nullptr)) {}
    ~RealDialogs() { forms::SetModalHandler(previous_); }

private:
    // Not owned; it has to outlive this object, because the destructor installs it again.
    forms::ModalHandler* previous_;
};

TEST(RealMsgBoxTest, StyleFlagsGiveButtonsIconAndDefault)
{
    struct Case {
        int style;
        QList<QMessageBox::StandardButton> buttons;
        QMessageBox::StandardButton def;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton click;
        int answer;
    };
    using B = QMessageBox;
    // In several rows the button clicked is not the default one. With Abort, Retry and Ignore the
    // second button, Retry, is the default, but the click on Ignore must give vbIgnore, so the
    // answer follows the click.
    const Case cases[] = {
        {forms::vbOKOnly, {B::Ok}, B::Ok, B::NoIcon, B::Ok, forms::vbOK},
        {forms::vbOKCancel | forms::vbCritical, {B::Ok, B::Cancel}, B::Ok, B::Critical, B::Cancel, forms::vbCancel},
        {forms::vbAbortRetryIgnore | forms::vbDefaultButton2, {B::Abort, B::Retry, B::Ignore}, B::Retry, B::NoIcon,
         B::Ignore, forms::vbIgnore},
        {forms::vbYesNoCancel | forms::vbQuestion | forms::vbDefaultButton3, {B::Yes, B::No, B::Cancel}, B::Cancel,
         B::Question, B::Yes, forms::vbYes},
        {forms::vbYesNo | forms::vbExclamation | forms::vbDefaultButton2, {B::Yes, B::No}, B::No, B::Warning, B::No,
         forms::vbNo},
        {forms::vbRetryCancel | forms::vbInformation, {B::Retry, B::Cancel}, B::Retry, B::Information, B::Retry,
         forms::vbRetry},
    };
    RealDialogs real;
    for (const Case& c : cases) {
        // Set only when the driver finds a box, so a call that answers without showing one is
        // caught after it returns.
        bool seen = false;
        // Queued first and run by the event loop inside MsgBox. Capturing by reference works
        // because the call blocks while the driver runs.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = true;
            EXPECT_EQ(box->windowTitle(), "Title");
            EXPECT_EQ(box->text(), "Text");
            EXPECT_EQ(box->icon(), c.icon);
            QList<QMessageBox::StandardButton> have;
            for (QAbstractButton* b : box->buttons())
                have << box->standardButton(b);
            // Both lists are sorted so that only the set of buttons counts, not the order in which
            // the box lists them.
            std::sort(have.begin(), have.end());
            QList<QMessageBox::StandardButton> want = c.buttons;
            std::sort(want.begin(), want.end());
            EXPECT_EQ(have, want);
            EXPECT_EQ(box->defaultButton(), box->button(c.def));
            box->button(c.click)->click();
        });
        EXPECT_EQ(forms::MsgBox("Text", c.style, "Title"), c.answer) << c.style;
        EXPECT_TRUE(seen) << c.style;
    }
}

TEST(RealMsgBoxTest, EscapeGivesTheSafeAnswer)
{
    RealDialogs real;
    struct Case {
        int style, answer;
    };
    // Escape does not follow the default button: the first case makes Yes the default and still
    // expects Cancel. Without a Cancel button the expected answers are OK, No and Abort.
    for (const Case c : {Case{forms::vbYesNoCancel | forms::vbDefaultButton1, forms::vbCancel},
                         Case{forms::vbOKOnly, forms::vbOK}, Case{forms::vbYesNo, forms::vbNo},
                         Case{forms::vbAbortRetryIgnore, forms::vbAbort}}) {
        QTimer::singleShot(0, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            QTest::keyClick(box, Qt::Key_Escape);
        });
        EXPECT_EQ(forms::MsgBox("Go on?", c.style, "T"), c.answer) << c.style;
    }
}

TEST(RealDialogTest, InputBoxAndShowModal)
{
    RealDialogs real;
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        // The prompt and the edit are found by object name, so renaming either in the dialog
        // breaks this driver.
        auto* prompt = dlg->findChild<QLabel*>("InputPrompt");
        auto* text = dlg->findChild<QLineEdit*>("InputText");
        ASSERT_TRUE(prompt && text);
        EXPECT_EQ(prompt->text(), "Enter the year:");
        EXPECT_EQ(text->text(), "2025");
        // Comes from the last argument of the InputBox call below, which hides the typed text.
        EXPECT_EQ(text->echoMode(), QLineEdit::Password);
        text->setText("2026");
        dlg->accept();
    });
    EXPECT_EQ(forms::InputBox("Enter the year:", "Posting year", "2025", true), "2026");
    // Closing the window counts as cancelling: the result is empty, not the default "2025".
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_EQ(forms::InputBox("Enter the year:", "Posting year", "2025"), "");

    NameDialog dlg;
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(QApplication::activeModalWidget(), &dlg);
        dlg.name->setText("SMITH");
        dlg.buttons->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(forms::ShowModal(dlg), QDialog::Accepted);
}

// Runs `act` on the first modal window in front other than `besides`, once it
// is up.
void WhenModal(const std::function<void(QWidget*)>& act, const QWidget* besides = nullptr)
{
    // Polls every 20 ms instead of firing once, since a dialog may take a while to appear. It
    // waits without limit, so if no fitting window comes up the action never runs.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act, besides] {
        QWidget* w = QApplication::activeModalWidget();
        // `besides` is needed when a second dialog opens over a first, which remains the active
        // modal window until the second is up.
        if (w == nullptr || w == besides || !w->isVisible())
            return;
        // Stopped before the action runs, because the action may open another dialog whose event
        // loop would fire this timer again. deleteLater is used because the timer is still
        // emitting its signal.
        timer->stop();
        timer->deleteLater();
        act(w);
    });
    timer->start();
}

// Clicks OK on `dlg` (the print dialog's is "Print").
void ClickOk(QWidget* dlg)
{
    QDialogButtonBox* buttons = nullptr;
    // The search also finds button boxes in child dialogs, so only one whose window is `dlg`
    // itself is accepted.
    for (QDialogButtonBox* b : dlg->findChildren<QDialogButtonBox*>())
        if (b->window() == dlg && b->button(QDialogButtonBox::Ok) != nullptr)
            buttons = b;
    ASSERT_NE(buttons, nullptr);
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

// The printer and page set-up dialogs confirmed with nothing changed keep the
// paper they were handed, on the file printer and on every printer of the
// system (for which the toolkit's dialogs start from the printer's own default
// paper); the printer's page settings, opened, show that paper.
TEST(RealDialogTest, PrinterDialogsConfirmedUnchangedKeepThePaper)
{
    RealDialogs real;
    QStringList printers = QPrinterInfo::availablePrinterNames();
    printers.prepend(QString()); // the file printer
    for (const QString& name : printers) {
        // A paper other than the printer's own default.
        const QPageSize own = name.isEmpty() ? QPageSize(QPageSize::A4) : QPrinterInfo::printerInfo(name).defaultPageSize();
        // Letter becomes A4 and any other default becomes Letter. The paper thus always differs
        // from the printer's own, and a dialog that falls back to the default is noticed.
        const QPageSize paper(own.id() == QPageSize::Letter ? QPageSize::A4 : QPageSize::Letter);
        // Pass 0 confirms the print dialog directly, pass 1 opens the printer's settings first,
        // and pass 2 uses the page set-up dialog.
        for (int pass = 0; pass < 3; ++pass) {
            const bool pageSetup = pass == 2, openSettings = pass == 1;
            if (pageSetup && name.isEmpty())
                continue; // page set-up serves the printers of the system
            SCOPED_TRACE((name.isEmpty() ? QStringLiteral("file printer") : name).toStdString() + " pass " +
                         std::to_string(pass));
            QPrinter printer;
            // Lives until the end of the pass, then removes its folder with anything written
            // there.
            QTemporaryDir out;
            if (name.isEmpty()) {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(out.filePath(QStringLiteral("report.pdf")));
            } else
                printer.setPrinterName(name);
            // Set after the printer is selected, so this is the paper the dialog is handed.
            printer.setPageSize(paper);
            QString shown;
            WhenModal([&](QWidget* dlg) {
                if (openSettings) {
                    auto* properties = dlg->findChild<QPushButton*>(QStringLiteral("properties"));
                    ASSERT_NE(properties, nullptr);
                    // Queued before the click that opens the settings. Passing `dlg` makes it wait
                    // for the settings window, which is confirmed first; the print dialog is
                    // confirmed afterwards.
                    WhenModal([&](QWidget* settings) {
                        if (auto* list = settings->findChild<QComboBox*>(QStringLiteral("pageSizeCombo")))
                            shown = list->currentText();
                        ClickOk(settings);
                    }, dlg);
                    QTest::mouseClick(properties, Qt::LeftButton);
                }
                ClickOk(dlg);
            });
            EXPECT_TRUE(pageSetup ? forms::ChoosePageSetup(printer) : forms::ChoosePrinter(printer));
            EXPECT_EQ(printer.pageLayout().pageSize().id(), paper.id()) << printer.pageLayout().pageSize().name().toStdString();
            // `shown` is filled only on this pass. It stays empty if the settings have no page
            // size list, and the comparison then fails.
            if (openSettings) {
                EXPECT_EQ(shown, paper.name());
            }
        }
    }
}

} // namespace

TEST(ModalScriptTest, AScriptEndingBeforeANewerOneFailsAndTheNewerKeepsAnswering)
{
    // Held by pointer so that it can be destroyed before `inner`; plain locals would end in the
    // reverse order. It has no steps, so the wrong order is the only thing it can report.
    auto outer = std::make_unique<ModalScript>();
    ModalScript inner;
    inner.MsgBox("T", "asked of the newer", forms::vbOK);
    EXPECT_NONFATAL_FAILURE(outer.reset(), "A script ended before a script made after it");
    EXPECT_EQ(forms::MsgBox("asked of the newer", forms::vbOKOnly, "T"), forms::vbOK);
    // The newer script's step was used, so the early end of the older one did not take away its
    // place as answerer.
    EXPECT_EQ(inner.Remaining(), 0);
}

TEST(ModalScriptTest, DriversFailOnWhatAUserCannotReach)
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    edit->setObjectName("txtGone");
    auto* button = new QPushButton("OK", &window);
    button->setObjectName("cmdOff");
    window.show();
    // The window is shown first, so each widget is out of reach for one reason only: the button is
    // disabled and the edit is hidden. The failures name them by object name.
    button->setEnabled(false);
    edit->hide();
    EXPECT_NONFATAL_FAILURE(testing_support::Click(button), "cmdOff is disabled");
    EXPECT_NONFATAL_FAILURE(testing_support::TypeInto(edit, "x"), "txtGone is hidden");
    EXPECT_NONFATAL_FAILURE(testing_support::Focus(nullptr), "Focus: no widget");
    // The refused TypeInto must not have changed the text.
    EXPECT_TRUE(edit->text().isEmpty());
}

namespace {

// Every answer of a message box has an access key of its own, OK and Cancel
// among them, and no two answers of a box share one.
TEST(MsgBoxTest, EveryAnswerHasItsAccessKey)
{
    for (const int style : {forms::vbOKOnly, forms::vbOKCancel, forms::vbAbortRetryIgnore, forms::vbYesNoCancel,
                            forms::vbYesNo, forms::vbRetryCancel}) {
        SCOPED_TRACE(style);
        forms::ModalRequest r;
        r.title = QStringLiteral("Please confirm action...");
        r.text = QStringLiteral("Select OK to continue with this record deletion.");
        r.style = style;
        // Builds the box without showing it, so no event loop or driver is needed. The caller owns
        // the result.
        std::unique_ptr<QDialog> dialog(forms::NewMsgBox(r));
        QStringList keys;
        for (QAbstractButton* b : static_cast<QMessageBox*>(dialog.get())->buttons()) {
            // The key is taken from the letter after "&" in the button's text, as "&Yes" gives
            // Alt+Y. A text without one gives an empty sequence.
            const QKeySequence key = QKeySequence::mnemonic(b->text());
            EXPECT_FALSE(key.isEmpty()) << b->text().toStdString();
            keys << key.toString();
        }
        // Shared keys shrink the list: three buttons of which two use the same letter leave 2 keys
        // against 3 answers, and the check fails.
        keys.removeDuplicates();
        EXPECT_EQ(keys.size(), forms::MsgBoxAnswers(style).size());
    }
}

} // namespace

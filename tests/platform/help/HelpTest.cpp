// Help topics by context number: reading the topics, the help window's
// commands, What's This texts, and the installed topics.
#include "platform/help/Help.h"
#include "platform/help/HelpWindow.h"

#include "support/TempDir.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

using testing_support::TempDir;

namespace {

QByteArray Page(int context, const char* title, const char* keywords, const char* summary, const char* body = "",
                const char* extraHead = "")
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>\n"
                          "<meta name=\"context\" content=\"%2\">%5\n<meta name=\"keywords\" content=\"%3\">\n"
                          "</head><body><h1>%1</h1>\n<p class=\"summary\">%4</p>%6</body></html>")
        .arg(QString::fromUtf8(title))
        .arg(context)
        .arg(QString::fromUtf8(keywords), QString::fromUtf8(summary), QString::fromUtf8(extraHead),
             QString::fromUtf8(body))
        .toUtf8();
}

struct Folder : ::testing::Test {
    TempDir dir;
    void SetUp() override
    {
        dir.write("b.html", Page(130, "Account Info tab", "account; Borrower", "The borrower and the loan.",
                                 "<p><a href=\"a.html\">Main window</a></p>"));
        dir.write("a.html", Page(120, "The main window", "tabs; borrower", "Six tabs &amp; a list."));
        dir.write("c.html", Page(35, "Criteria", "criteria", "Up to four criteria.", "",
                                 "<meta name=\"order\" content=\"500\">"));
        dir.write("notes.txt", "not a topic");
        dir.write("orphan.html", "<html><head><title>No number</title></head></html>");
    }
    void TearDown() override { delete help::HelpWindow::Existing(); }
};

} // namespace

TEST_F(Folder, TopicsAreReadFromTheirHeads)
{
    help::Catalog c;
    ASSERT_TRUE(c.Load(dir.path()));
    const help::Topic* t = c.Find(120);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->title, QStringLiteral("The main window"));
    EXPECT_EQ(t->summary, QStringLiteral("Six tabs & a list."));
    EXPECT_EQ(t->keywords, QStringList({"tabs", "borrower"}));
    EXPECT_EQ(c.Find(999), nullptr);

    QStringList order;
    for (const help::Topic& topic : c.Contents())
        order << QString::number(topic.context);
    EXPECT_EQ(order, QStringList({"120", "130", "35"})); // 35 placed last by its order

    // One index entry per keyword, case ignored, with every topic it leads to.
    const auto index = c.Index();
    QStringList keys;
    for (const auto& [k, topics] : index) {
        keys << k;
        if (k.compare("borrower", Qt::CaseInsensitive) == 0) {
            EXPECT_EQ(topics.size(), 2);
        }
    }
    EXPECT_EQ(keys.size(), 4);
    EXPECT_EQ(keys.first(), QStringLiteral("account"));

    help::Catalog missing;
    EXPECT_FALSE(missing.Load(dir.file("nowhere")));
    EXPECT_TRUE(missing.IsEmpty());
}

TEST_F(Folder, CommandsOpenTheWindowWhereAsked)
{
    EXPECT_EQ(help::ShowHelp(dir.path(), help::DisplayContext, 130), QString());
    help::HelpWindow* w = help::HelpWindow::Existing();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->CurrentContext(), 130);
    EXPECT_TRUE(w->Browser()->toPlainText().contains("The borrower and the loan."));
    EXPECT_EQ(w->ContentsList()->currentItem()->text(), QStringLiteral("Account Info tab"));

    // A link between topics follows to the topic it names.
    emit w->Browser()->anchorClicked(QUrl(QStringLiteral("a.html")));
    EXPECT_EQ(w->CurrentContext(), 120);

    EXPECT_EQ(help::ShowHelp(dir.path(), help::DisplayIndex), QString());
    EXPECT_EQ(w->Tabs()->currentIndex(), 1);
    QTest::keyClicks(w->IndexFilter(), QStringLiteral("crit"));
    ASSERT_NE(w->IndexList()->currentItem(), nullptr);
    EXPECT_EQ(w->IndexList()->currentItem()->text(), QStringLiteral("criteria"));
    QTest::keyClick(w->IndexFilter(), Qt::Key_Return);
    EXPECT_EQ(w->CurrentContext(), 35);

    EXPECT_EQ(help::ShowHelp(dir.path(), help::DisplayContents), QString());
    EXPECT_EQ(w->Tabs()->currentIndex(), 0);
    EXPECT_EQ(help::HelpWindow::Existing(), w); // one window serves every request
}

// Esc closes the help window, wherever its focus is, as it closes the
// program's other secondary windows; other keys stay with the control.
TEST_F(Folder, EscClosesTheWindowFromAnyOfItsControls)
{
    const std::vector<std::pair<const char*, QWidget* (*)(help::HelpWindow&)>> places = {
        {"topic", [](help::HelpWindow& w) -> QWidget* { return w.Browser(); }},
        {"contents", [](help::HelpWindow& w) -> QWidget* { return w.ContentsList(); }},
        {"index filter", [](help::HelpWindow& w) -> QWidget* { return w.IndexFilter(); }},
    };
    for (const auto& [name, place] : places) {
        SCOPED_TRACE(name);
        ASSERT_EQ(help::ShowHelp(dir.path(), std::string(name) == "index filter" ? help::DisplayIndex
                                                                                  : help::DisplayContext,
                                 130),
                  QString());
        QPointer<help::HelpWindow> w = help::HelpWindow::Existing();
        ASSERT_NE(w, nullptr);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.data()));
        QWidget* control = place(*w);
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Down);
        ASSERT_TRUE(w && w->isVisible()) << "a key other than Esc closed the window";
        QTest::keyClick(control, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(!w || !w->isVisible()) << "Esc left the window open";
        delete w.data();
    }
}

TEST_F(Folder, WindowIsNamedAfterTheProgram)
{
    const QString saved = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Vaultry"));
    EXPECT_EQ(help::ShowHelp(dir.path(), help::DisplayContext, 120), QString());
    help::HelpWindow* w = help::HelpWindow::Existing();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Vaultry Help - The main window"));
    QGuiApplication::setApplicationDisplayName(saved);
}

TEST_F(Folder, FailuresSayWhatWentWrong)
{
    EXPECT_TRUE(help::ShowHelp(dir.file("nowhere"), help::DisplayContents).contains("were not found"));
    EXPECT_EQ(help::ShowHelp(dir.path(), help::DisplayContext, 777), QStringLiteral("There is no help topic number 777."));
    TempDir empty;
    EXPECT_TRUE(help::ShowHelp(empty.path(), help::DisplayContents).contains("holds no topics"));
}

// Help asked for while a modal dialog is open (its Help button, F1) stands
// over the dialog and takes clicks and keys there, sent as the window system
// sends them; closing the dialog leaves the help open, on its own.
TEST_F(Folder, HelpFromAModalDialogTakesInputOverIt)
{
    QWidget main;
    main.resize(400, 300);
    main.show();
    auto* dialog = new QDialog(&main);
    dialog->setModal(true);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    ASSERT_EQ(QApplication::activeModalWidget(), dialog);

    ASSERT_EQ(help::ShowHelp(dir.path(), help::DisplayContext, 130), QString());
    help::HelpWindow* w = help::HelpWindow::Existing();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    ASSERT_NE(w->windowHandle(), nullptr);
    EXPECT_EQ(w->windowHandle()->transientParent(), dialog->windowHandle()) << "the help stands over the dialog";

    // A click on the contents' first topic, at its place.
    QListWidget* list = w->ContentsList();
    const QRect first = list->visualItemRect(list->item(0));
    const QPoint at = list->viewport()->mapTo(w, first.center());
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(w->CurrentContext(), 120) << "the click did not reach the help window";
    // Keys on the contents: Down to the next topic, Enter opens it.
    const int second = list->item(1)->data(Qt::UserRole).toInt();
    QTest::keyClick(w->windowHandle(), Qt::Key_Down);
    QTest::keyClick(w->windowHandle(), Qt::Key_Return);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(w->CurrentContext(), second) << "Enter on a topic of the contents did not open it";

    // Keys: a keyword typed into the index's box, and Enter.
    w->activateWindow();
    w->IndexFilter()->setFocus();
    w->Tabs()->setCurrentIndex(1);
    for (const char c : {'c', 'r', 'i', 't'})
        QTest::keyClick(w->windowHandle(), c);
    EXPECT_EQ(w->IndexFilter()->text(), QStringLiteral("crit")) << "the keys did not reach the help window";
    QTest::keyClick(w->windowHandle(), Qt::Key_Return);
    EXPECT_EQ(w->CurrentContext(), 35);

    // The dialog closes (and goes): the help stays open, a window of its own.
    dialog->accept();
    delete dialog;
    ASSERT_EQ(help::HelpWindow::Existing(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->parentWidget(), nullptr);
    EXPECT_EQ(w->windowHandle()->transientParent(), nullptr);
    EXPECT_EQ(w->CurrentContext(), 35);
}

// Help opened first from the main window, then asked for again from a
// modal dialog (a dialog over a dialog too): it moves over the newest, and
// back over the dialog under it when that one closes.
TEST_F(Folder, OpenHelpFollowsTheModalDialogsAsTheyOpenAndClose)
{
    QWidget main;
    main.show();
    ASSERT_EQ(help::ShowHelp(dir.path(), help::DisplayContext, 120), QString());
    help::HelpWindow* w = help::HelpWindow::Existing();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowHandle()->transientParent(), nullptr);

    QDialog outer(&main);
    outer.setModal(true);
    outer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&outer));
    QDialog inner(&outer);
    inner.setModal(true);
    inner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&inner));
    ASSERT_EQ(help::ShowHelp(dir.path(), help::DisplayContext, 130), QString());
    EXPECT_EQ(help::HelpWindow::Existing(), w) << "one window serves every request";
    EXPECT_EQ(w->windowHandle()->transientParent(), inner.windowHandle());
    EXPECT_TRUE(w->isVisible());

    inner.hide();
    EXPECT_EQ(w->windowHandle()->transientParent(), outer.windowHandle());
    EXPECT_TRUE(w->isVisible());
    QListWidget* list = w->ContentsList();
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {},
                      list->viewport()->mapTo(w, list->visualItemRect(list->item(0)).center()));
    EXPECT_EQ(w->CurrentContext(), 120) << "blocked by the dialog that is still open";

    outer.hide();
    EXPECT_EQ(w->windowHandle()->transientParent(), nullptr);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(Folder, WhatsThisTextsAreTheSummaries)
{
    EXPECT_EQ(help::WhatsThisText(dir.path(), 35), QStringLiteral("Up to four criteria."));
    EXPECT_EQ(help::WhatsThisText(dir.path(), 1), QString());
    help::SetHelpFolder(dir.path());
    QWidget field;
    help::SetWhatsThis(&field, 130);
    EXPECT_EQ(field.whatsThis(), QStringLiteral("The borrower and the loan."));
    help::SetHelpFolder(QString());
}

// Every context number that a window, tab, mode or Help button of the system
// opens has a topic with a title and a summary, and the topics' links lead to
// topics that exist.
TEST(InstalledTopics, EveryContextNumberInUseHasATopic)
{
    const QString folder = testing_support::BuildAppDir() + QStringLiteral("/help");
    help::Catalog c;
    ASSERT_TRUE(c.Load(folder)) << folder.toStdString();
    const int used[] = {
        100, 110, 120, 330, 400,                      // Help menu
        120, 130, 140, 160, 200, 220, 240, 250, 252, 254, 262, // main window tabs and modes (F1)
        130,                                          // New Account Wizard
        132,                                          // base-rate index window
        190,                                          // end of year
        256,                                          // loan renewal
        250,                                          // New Billing Info Wizard
        35, 282,                                      // Customize Report (F1, Help)
        290,                                          // print preview
        310,                                          // Preferences
        320,                                          // Convert
        302,                                          // backup and restore
    };
    for (int context : used) {
        const help::Topic* t = c.Find(context);
        ASSERT_NE(t, nullptr) << "no topic " << context;
        EXPECT_FALSE(t->title.isEmpty()) << context;
        EXPECT_FALSE(t->summary.isEmpty()) << context;
        EXPECT_FALSE(t->keywords.isEmpty()) << context;
    }
    const QRegularExpression link(QStringLiteral("href=\"([^\"#:]+\\.html)\""));
    for (const help::Topic& t : c.Contents()) {
        QFile f(t.file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        for (auto it = link.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(target))) << t.file.toStdString() << " -> "
                                                                          << target.toStdString();
        }
    }
}

/*
 * Checks the helpers that stand between the forms and the desktop: object tags, field order, twips
 * geometry, window shapes, settings, clipboard, shell, cursor, painting, locks and menu help. Much
 * of this works on process-wide state, so tests that change the layout scale, the application
 * font, PATH or the shell handler put it back before they end. The settings and shell tests work
 * in temporary folders, and the lock tests use names that carry the process id, so that runs side
 * by side do not meet. Where another process takes part, a small script or a forked child plays
 * it, and the test waits for a sign from it before it checks the result.
 */
#include "platform/forms/Forms.h"
#include "platform/forms/Layout.h"
#include "platform/forms/Instance.h"
#include "platform/forms/MenuHelp.h"
#include "support/ModalScript.h"
#include "support/TempDir.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace testing_support;

namespace {

TEST(TagTest, AnyObjectCarriesATag)
{
    QWidget w;
    QAction a("x");
    EXPECT_EQ(forms::Tag(&w), "");
    forms::SetTag(&w, "CANCEL");
    forms::SetTag(&a, "PD-EOY");
    EXPECT_EQ(forms::Tag(&w), "CANCEL");
    EXPECT_EQ(forms::Tag(&a), "PD-EOY");
    // A null object reads like one without a tag.
    EXPECT_EQ(forms::Tag(nullptr), "");
}

// Keeps the layout scale a test sets from reaching the next test.
struct ScaleOverride {
    explicit ScaleOverride(double scale) { forms::SetLayoutScale(scale); }
    // Zero stands for "not set": the scale is then the application font's again, as
    // ScaleFollowsTheFontInUse checks.
    ~ScaleOverride() { forms::SetLayoutScale(0); }
};

// Enter's next field: within the page, in tab order, over buttons, read-only,
// disabled and hidden boxes and the unchosen options of a group; null past the last.
TEST(NextFieldTest, PassesOverWhatIsNoField)
{
    QWidget window;
    auto* page = new QWidget(&window);
    auto* outside = new QLineEdit(&window);
    auto* first = new QLineEdit(page);
    auto* calendar = new QPushButton("...", page);
    auto* shown = new QLineEdit(page);
    shown->setReadOnly(true);
    auto* group = new QWidget(page);
    auto* chosen = new QRadioButton("a", group);
    auto* other = new QRadioButton("b", group);
    chosen->setChecked(true);
    auto* off = new QLineEdit(page);
    off->setEnabled(false);
    auto* hidden = new QLineEdit(page);
    auto* list = new QComboBox(page);
    auto* tick = new QCheckBox("c", page);
    auto* last = new QLineEdit(page);
    auto* excluded = new QLineEdit(page);
    window.show();
    hidden->hide();
    // The caller's filter comes on top of the built-in rules. It turns down an otherwise ordinary
    // box, which is why the search from the last box finds nothing.
    const auto accept = [excluded](const QWidget* w) { return w != excluded; };
    struct Case {
        const char* name;
        QWidget* from;
        QWidget* next;
    };
    // No box has been given a position, so they all lie at the same spot and the order of making
    // decides. From the first box the search passes the button and the read-only box to reach the
    // chosen option; from there it passes the other option, the disabled box and the hidden one to
    // reach the list.
    for (const Case& c : {Case{"a box to the chosen option", first, chosen}, Case{"an option to the list", chosen, list},
                          Case{"the unchosen option too", other, list}, Case{"the list to the check box", list, tick},
                          Case{"the check box to the last box", tick, last}, Case{"past the last", last, nullptr},
                          Case{"from outside the page", outside, nullptr}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(forms::NextField(c.from, page, accept), c.next);
    }
    // Without the filter the excluded box is a field like any other.
    EXPECT_EQ(forms::NextField(last, page), excluded);
    // The screen, not the order of making, decides: a box moved below the
    // rest comes after them.
    first->move(0, 200);
    // At y = 200 the first box now lies below the last one, so the search that ended in null above
    // finds it.
    EXPECT_EQ(forms::NextField(last, page, accept), first);
    (void)calendar;
}

TEST(TwipsTest, FifteenTwipsAPixelTimesTheLayoutScale)
{
    struct Case {
        double scale;
        int twips, pixels;
    };
    // Pixels are twips / 15 times the scale, rounded to the nearest: 8 twips are 0.53 and give 1,
    // 7 are 0.47 and give 0. At 1.25, 375 twips are 25 * 1.25 = 31.25 and give 31.
    for (const Case c : {Case{1, 1440, 96}, Case{1, 15, 1}, Case{1, 11970, 798}, Case{1, 8, 1}, Case{1, 7, 0},
                         Case{1, 0, 0}, Case{1.5, 1440, 144}, Case{1.5, 11970, 1197}, Case{1.25, 375, 31}}) {
        ScaleOverride scale(c.scale);
        EXPECT_EQ(forms::TwipsToPixels(c.twips), c.pixels) << c.twips << " at " << c.scale;
        // Back to twips within one pixel's worth.
        EXPECT_NEAR(forms::PixelsToTwips(c.pixels), c.twips, forms::kTwipsPerPixel / c.scale) << c.pixels;
    }
    ScaleOverride scale(1);
    QWidget w;
    forms::SetTwipsGeometry(&w, 120, 1575, 1005, 255);
    // Left, top, width and height are each divided by 15: 120 gives 8, 1575 gives 105, 1005 gives
    // 67 and 255 gives 17.
    EXPECT_EQ(w.geometry(), QRect(8, 105, 67, 17));
    // Set directly, over the ScaleOverride above, whose destructor still clears it when the test
    // ends.
    forms::SetLayoutScale(2);
    forms::SetTwipsGeometry(&w, 120, 1575, 1005, 255);
    EXPECT_EQ(w.geometry(), QRect(16, 210, 134, 34));
}

TEST(TwipsTest, ScaleFollowsTheFontInUse)
{
    // Each font's scale is its letters' average width or its line height over the
    // reference (6 and 13 px), whichever is larger, and never below 1.
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    for (const double points : {4.0, 8.25, 9.0, 12.0, 20.0}) {
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPointSizeF(points);
        const QFontMetricsF m(f);
        // The string holds 52 letters, so its advance / 52 is the average letter width.
        const double expected = std::max({1.0, m.horizontalAdvance(letters) / 52 / 6, m.height() / 13});
        EXPECT_DOUBLE_EQ(forms::FontScale(f), expected) << points;
    }
    QFont big(QStringLiteral("Liberation Sans"));
    big.setPointSizeF(20);
    EXPECT_GT(forms::FontScale(big), 2.0);
    // Unless set, the scale is the application font's.
    forms::SetLayoutScale(0);
    EXPECT_DOUBLE_EQ(forms::LayoutScale(), forms::FontScale(QApplication::font()));
    const QFont saved = QApplication::font();
    QApplication::setFont(big);
    // Zero is set again after the font changes, so that the scale is taken from the font now in
    // use.
    forms::SetLayoutScale(0);
    EXPECT_DOUBLE_EQ(forms::LayoutScale(), forms::FontScale(big));
    // The font goes back before the scale is cleared, so that later tests get the scale of the
    // usual font.
    QApplication::setFont(saved);
    forms::SetLayoutScale(0);
}

TEST(RegionTest, RoundedAndEllipticWindowsFollowResizes)
{
    QWidget w;
    w.resize(100, 60);
    forms::SetRoundedRegion(&w, 12);
    EXPECT_TRUE(w.mask().contains(QPoint(50, 30)));
    // Only the corners are cut: the middle of the top edge stays in the window, while the
    // outermost corner pixels fall outside the rounding.
    EXPECT_TRUE(w.mask().contains(QPoint(50, 0)));
    EXPECT_FALSE(w.mask().contains(QPoint(0, 0)));
    EXPECT_FALSE(w.mask().contains(QPoint(99, 59)));

    forms::SetEllipticRegion(&w);
    w.show();
    w.resize(200, 100);
    // The ellipse was set while the window was 100 by 60, where x = 190 does not exist, so this
    // holds only if the mask was made anew for 200 by 100. The point (10, 10) is in the cut
    // corner: 0.9² + 0.8² = 1.45, more than 1.
    EXPECT_TRUE(w.mask().contains(QPoint(190, 50)));
    EXPECT_FALSE(w.mask().contains(QPoint(10, 10)));

    forms::ClearRegion(&w);
    // In Qt an empty mask means no mask, so the window is a full rectangle again.
    EXPECT_TRUE(w.mask().isEmpty());
}

TEST(SettingsTest, SaveGetAndDeleteByApplicationSectionAndKey)
{
    TempDir dir;
    // Sends the user's ini files to the temporary folder, so the test neither reads nor changes
    // real settings. It has to come before the first setting is read.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());

    // A key that was never saved gives the caller's default; without a default it gives an empty
    // text, as for the other application below.
    EXPECT_EQ(forms::GetSetting("Corvane", "Settings", "MainLeft", "-1"), "-1");
    forms::SaveSetting("Corvane", "Settings", "MainLeft", "1200");
    forms::SaveSetting("Corvane", "Settings", "MainTop", "300");
    forms::SaveSetting("Corvane", "Other", "WinposMain", "True");
    EXPECT_EQ(forms::GetSetting("Corvane", "Settings", "MainLeft"), "1200");
    EXPECT_EQ(forms::GetSetting("Vaultry", "Settings", "MainLeft"), ""); // another application's settings
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/" + QCoreApplication::organizationName() + "/Corvane.ini"));

    // With a key, just that entry goes and MainTop stays. Without one, the whole section goes,
    // while the section Other keeps its value.
    forms::DeleteSetting("Corvane", "Settings", "MainLeft");
    EXPECT_EQ(forms::GetSetting("Corvane", "Settings", "MainLeft", "gone"), "gone");
    EXPECT_EQ(forms::GetSetting("Corvane", "Settings", "MainTop"), "300");
    forms::DeleteSetting("Corvane", "Settings");
    EXPECT_EQ(forms::GetSetting("Corvane", "Settings", "MainTop", "gone"), "gone");
    EXPECT_EQ(forms::GetSetting("Corvane", "Other", "WinposMain"), "True");
}

TEST(ClipboardTest, SetReadAndClear)
{
    forms::SetClipboardText("12");
    EXPECT_EQ(forms::ClipboardText(), "12");
    forms::ClearClipboard();
    EXPECT_EQ(forms::ClipboardText(), "");
}

TEST(ShellTest, OpenGoesThroughTheReplaceableShell)
{
    QStringList opened;
    // The handler takes the place of the real shell, so nothing is started here, and its answer is
    // what ShellOpen returns.
    forms::SetShellOpenHandler([&](const QString& target, const QStringList&) {
        opened << target;
        return true;
    });
    EXPECT_TRUE(forms::ShellOpen("/tmp/report.rtf"));
    // An empty handler brings the real shell back. The tests below depend on that, and the lambda
    // refers to a local list that ends with this test.
    forms::SetShellOpenHandler({});
    EXPECT_EQ(opened, QStringList({"/tmp/report.rtf"}));
}

TEST(ShellTest, StartsAProgramFile)
{
    TempDir dir;
    const QString marker = dir.file("ran");
    const QString script = dir.write("prog.sh", ("#!/bin/sh\ntouch '" + marker + "'\n").toUtf8());
    // The owner's execute permission lets the script run as a program.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(forms::ShellOpen(script));
    // ShellOpen may return before the script has done its work, so the marker is awaited for up to
    // 100 * 20 ms, about two seconds.
    for (int i = 0; i < 100 && !QFileInfo::exists(marker); ++i)
        QTest::qWait(20);
    EXPECT_TRUE(QFileInfo::exists(marker));
}

// A document goes to the desktop's opener, whose answer counts: one that says
// no program takes the document (exit 3 or 4) is no document opened; one that
// still runs after a few seconds runs the program in its place, which is. The
// opener gets the file's path.
TEST(ShellTest, ADocumentIsOpenedOnlyWhenTheDesktopsOpenerSaysSo)
{
    TempDir dir;
    const QString document = dir.write("report.rtf", "{\\rtf1 }");
    const QString seen = dir.file("seen");
    const QByteArray oldPath = qgetenv("PATH");
    // A guard rather than a last line, because a failed ASSERT leaves the test early and PATH must
    // be restored then too.
    const auto restore = qScopeGuard([&] { qputenv("PATH", oldPath); });
    // The test's folder comes first, so its xdg-open is found before the desktop's. The old
    // entries stay, since the script still needs programs such as sleep.
    qputenv("PATH", QFile::encodeName(dir.path()) + ":" + oldPath);
    struct Case {
        const char* opener; // what the opener does after noting its argument
        bool opened;
    };
    for (const Case c : {Case{"exit 0", true}, Case{"exit 3", false}, Case{"exit 4", false}, Case{"sleep 6", true}}) {
        SCOPED_TRACE(c.opener);
        // Without this, the note left by the previous case could pass for this one's, even if the
        // opener had not run.
        QFile::remove(seen);
        const QString opener = dir.write("xdg-open", QByteArray("#!/bin/sh\nprintf '%s' \"$1\" > '") +
                                                         QFile::encodeName(seen) + "'\n" + c.opener + "\n");
        QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(forms::ShellOpen(document), c.opened);
        QFile f(seen);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(f.readAll()), document);
    }
}

TEST(WaitCursorTest, HoldsTheCursorWhileItLives)
{
    {
        forms::WaitCursor wait;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    // With no override left Qt returns null, so the cursor set by the block's object went with it.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A label that counts its paints.
class CountedLabel : public QLabel
{
public:
    using QLabel::QLabel;
    int paints = 0;

protected:
    // Counts first and then lets QLabel draw, so the label looks and behaves as usual.
    void paintEvent(QPaintEvent* e) override
    {
        ++paints;
        QLabel::paintEvent(e);
    }
};

// A wait window shown over a window whose new text waits to be laid out and
// painted: PaintNow puts the wait window on the screen and paints it, and
// leaves the other window's pending work to the event loop's next turn, which
// does it.
TEST(PaintNowTest, PaintsTheShownWindowAndLeavesTheOthersPendingWorkForLater)
{
    QWidget owner;
    auto* text = new CountedLabel(QStringLiteral("Ready"), &owner);
    (new QVBoxLayout(&owner))->addWidget(text);
    owner.setGeometry(50, 50, 400, 300);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    // Finishes the owner's first paints, so that the new text below is the only work left waiting
    // when the count is taken.
    QCoreApplication::processEvents();
    text->setText(QStringLiteral("Recalculating the later transactions of the account"));
    const int paintedBefore = text->paints;

    QWidget wait(&owner, Qt::Tool);
    auto* message = new CountedLabel(QStringLiteral("Please wait"), &wait);
    message->setGeometry(10, 10, 180, 40);
    wait.setGeometry(100, 100, 200, 60);
    wait.show();
    // No events are processed between show() and this call, so the exposure and the paint checked
    // next are PaintNow's own doing.
    forms::PaintNow(&wait);
    EXPECT_TRUE(wait.windowHandle()->isExposed());
    EXPECT_GT(message->paints, 0);
    EXPECT_EQ(text->paints, paintedBefore) << "the owner was painted before the caller's run";

    QCoreApplication::processEvents();
    // The count must rise now: PaintNow may put the owner's paint off but must not swallow it.
    EXPECT_GT(text->paints, paintedBefore) << "the owner's pending paint was lost";
}

TEST(BeepTest, BeepsAreCounted)
{
    // The counter runs for the whole process, so only the difference is checked.
    const int before = forms::BeepCount();
    forms::Beep();
    EXPECT_EQ(forms::BeepCount(), before + 1);
}

// ---- Locks between processes ----------------------------------------------------

QString UniqueName(const char* what) { return QString("formsTest_%1_%2").arg(what).arg(::getpid()); }

TEST(NamedMutexTest, OneHolderAtATime)
{
    const QString name = UniqueName("mutex");
    forms::NamedMutex first(name);
    ASSERT_TRUE(first.Owned());
    {
        // The second object is in the same process and is refused all the same: the lock belongs
        // to the object, not to the process.
        forms::NamedMutex second(name);
        EXPECT_FALSE(second.Owned());
        EXPECT_TRUE(second.Busy());
    }
    // The first object lives on, so it is Release, not its destructor, that frees the name for the
    // third.
    first.Release();
    forms::NamedMutex third(name);
    EXPECT_TRUE(third.Owned());
}

TEST(NamedMutexTest, ALockOfAKilledProcessIsFreeAgain)
{
    const QString name = UniqueName("crash");
    // The child locks this file by hand, so the path has to be the one NamedMutex uses: the lock
    // folder, the name and ".lock".
    const QByteArray path = QFile::encodeName(forms::LockFolder() + "/" + name + ".lock");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child makes plain system calls only and then sleeps for good, so it never runs on
        // into the rest of the test. The byte it writes tells the parent that the lock is taken.
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT, 0600);
        ::flock(fd, LOCK_EX);
        (void)!::write(ready[1], "x", 1);
        for (;;)
            ::pause();
    }
    char c;
    // Blocks until the child's byte arrives; checking earlier could find the lock still free.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    {
        forms::NamedMutex held(name);
        EXPECT_TRUE(held.Busy());
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // The child has been killed and waited for, so the kernel has closed its descriptor and
    // dropped the flock with it.
    forms::NamedMutex after(name);
    EXPECT_TRUE(after.Owned()); // the lock file is still there, but nothing holds it
    EXPECT_TRUE(QFileInfo::exists(after.Path()));
}

TEST(PrevInstanceTest, TheFirstCopyTakesTheInstanceLock)
{
    const QString app = UniqueName("app");
    EXPECT_FALSE(forms::PrevInstance(app));
    // The first call takes the lock and keeps it, so asking again must not mistake this process
    // for an earlier copy.
    EXPECT_FALSE(forms::PrevInstance(app)); // this process holds it
    // The instance lock is an ordinary NamedMutex under the application's name plus ".instance",
    // so another holder finds it busy.
    forms::NamedMutex other(app + ".instance");
    EXPECT_TRUE(other.Busy());
}

// ---- Menu help ---------------------------------------------------------------------

TEST(MenuHelpTest, HighlightedItemsShowTheirHelpText)
{
    QWidget window;
    QMenuBar bar(&window);
    QMenu* file = bar.addMenu("&File");
    QAction* newFile = file->addAction("&New file...");
    newFile->setShortcut(QKeySequence("Ctrl+N"));
    QMenu* winpos = file->addMenu("Remember &window position/size");
    QAction* mainPos = winpos->addAction("Main window position");
    QAction* recent = file->addAction("&1 C:/data/Sample.mdb");

    QString status = "start";
    QStringList captions;
    // The hook is given two functions: one turns an item's caption into its help text, the other
    // writes the status line. Both refer to the locals above, which are declared first and so
    // outlive the hook.
    forms::MenuHelpHook hook(
        &bar,
        [&](const QString& caption) {
            captions << caption;
            if (caption.startsWith("&1 "))
                return QString("Open and load the selected data file");
            // The caption arrives with a tab and the shortcut after the item's text, so the lookup
            // has to match both.
            if (caption == "&New file...\tCtrl+N")
                return QString("Create a NEW Corvane data file");
            if (caption == "Main window position")
                return QString("Mark to remember this window's position on the screen");
            return QString();
        },
        [&](const QString& t) { status = t; });

    // A menu added after the hook is hooked too.
    QMenu* help = bar.addMenu("Help");
    QAction* tips = help->addAction("Show &Tool Tips");

    struct Case {
        QMenu* menu;
        QAction* item;
        QString status;
    };
    const Case cases[] = {
        {file, newFile, "Create a NEW Corvane data file"},
        {file, winpos->menuAction(), ""},
        {winpos, mainPos, "Mark to remember this window's position on the screen"},
        {file, recent, "Open and load the selected data file"},
        {help, tips, ""},
    };
    for (const Case& c : cases) {
        // A text that no case expects, so an expected empty status proves that the hook cleared
        // the line and did not just leave it.
        status = "stale";
        // Emitting the signal stands in for the mouse, so no menu has to open. A submenu's own
        // entry is reported by the menu that holds it, here File for the window position menu.
        emit c.menu->hovered(c.item);
        EXPECT_EQ(status, c.status) << c.item->text().toStdString();
    }
    // This item has no help text, so its empty status alone would not show that the lookup was
    // asked for it.
    EXPECT_TRUE(captions.contains("Show &Tool Tips"));

    status = "stale";
    // Closing a menu clears the help of the item last highlighted.
    emit file->aboutToHide();
    EXPECT_EQ(status, "");

    hook.SetActive(false); // closing: the status line is left alone
    status = "kept";
    emit file->hovered(newFile);
    emit file->aboutToShow();
    EXPECT_EQ(status, "kept");
}

TEST(MenuHelpTest, CaptionCarriesTheShortcut)
{
    QAction plain("E&xit"), withKey("&Open file..."), typed("&New\tCtrl+N");
    withKey.setShortcut(QKeySequence("Ctrl+O"));
    EXPECT_EQ(forms::MenuHelpHook::Caption(&plain), "E&xit");
    EXPECT_EQ(forms::MenuHelpHook::Caption(&withKey), "&Open file...\tCtrl+O");
    // A caption that already has its shortcut typed after a tab is passed on as it is.
    EXPECT_EQ(forms::MenuHelpHook::Caption(&typed), "&New\tCtrl+N");
}

} // namespace

#pragma once
// The main window started as the program starts it, over a private program
// folder (copies of the build's template and settings file), private per-user
// settings and lock folder, and small data files made from the template.

#include "controls/button/styledButton.h"
#include "corvane/app/AppState.h"
#include "corvane/app/BookCheck.h"
#include "corvane/frame/Corvane.h"
#include "corvane/frame/DataFiles.h"
#include "corvane/frame/CrvnBas.h"
#include "corvane/records/OpenBook.h"
#include "corvane/settings/Inifiles.h"
#include "corvane/settings/Prefs.h"
#include "platform/dao/DataControl.h"
#include "platform/dao/Database.h"
#include "platform/forms/Forms.h"
#include "platform/profile/Profile.h"
#include "platform/runtime/Runtime.h"
#include "support/ModalScript.h"
#include "support/TempDir.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSettings>
#include <QDeadlineTimer>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <vector>

#include "support/PrintQString.h"

namespace frame_test {

using namespace CrvnBas;
using testing_support::Contains;
using testing_support::Exact;
using testing_support::ModalScript;
using testing_support::TempDir;

inline const QString kUnsavedEntries = QStringLiteral("You have not saved your current entries.  Do you want to do so now?");
inline const QString kNoRecords = QStringLiteral(
    "The current file is empty...\n\nClick the 'New' button to add a customer Account to your file \nor select the "
    "'File | Close file' menu option to close this file.");
inline const QString kNotV5File = QStringLiteral(
    "The file being opened does not appear to be a valid Corvane v5 data file. (It does not contain the required number "
    "of fields in the 'master' Account table.)\n\nIf you're sure that this file is/was a version 5 file you can try "
    "running the Corvane Database Utilities program or, if that fails to repair the file, restore the last v5 backup "
    "of this file.");
inline const QString kNoFRIndex = QStringLiteral(
    "The database engine cannot find the input table or query 'FRIndex'.  Make sure it exists and that its name is "
    "spelled correctly.\n\n[Error #3078]");

// The STATS row of a fixture file; unset values stay empty.
struct Stats {
    QVariant custTabl, tranTabl, billTabl, boutTabl, billPrtd, billThru, currYear;
};

// While it lives no file of this process grows past `bytes`: a write beyond
// fails as on a full disk (the engine's disk error, 3043).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldSignal_);
    }

private:
    rlimit old_{};
    void (*oldSignal_)(int) = nullptr;
};

class FrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(user_.file("run")));
        QDir().mkpath(user_.file("run"));
        QFile::setPermissions(user_.file("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(user_.file("config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(user_.file("data")));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, user_.file("config"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, user_.file("config"));

        const QString build = testing_support::BuildAppDir();
        ASSERT_TRUE(QFile::copy(build + "/Blank5.cvn", app_.file("Blank5.cvn")));
        // The installed settings as shipped: the build's copy may carry what a
        // run of the program saved into it.
        ASSERT_TRUE(QFile::copy(QStringLiteral(CORVANE_SOURCE_DIR "/resources/appdir/Corvane.ini"),
                                app_.file("Corvane.ini")));
        for (const char* name : {"Blank5.cvn", "Corvane.ini"})
            QFile::setPermissions(app_.file(name), QFile::ReadOwner | QFile::WriteOwner);
        // No tip window at start-up.
        SetIni("DEFS", "dstod", "0");
        ResetGlobals();
    }

    void TearDown() override
    {
        Stop();
        HelpViewer() = {};
    }

    // The program-state globals as a fresh process has them.
    void ResetGlobals()
    {
        App = AppState{};
        App.AppDir = app_.path() + "/";
        Book() = OpenBook{};
        Prefs = Preferences{};
    }

    // Creates the main window and runs its load step, as the program entry does.
    Corvane& Start()
    {
        Stop();
        ResetGlobals();
        w_ = new Corvane;
        w_->Form_Load();
        return *w_;
    }

    // Closes the window as the close box does, leaving any mode first so that
    // nothing is asked, and destroys it.
    void Stop()
    {
        if (w_.isNull())
            return;
        Book().EditChanged = false;
        Book().RecMode = RecModeView;
        w_->close();
        delete w_.data();
    }

    Corvane& W() { return *w_; }

    // ---- Settings ------------------------------------------------------------------
    QString Ini(const QString& section, const QString& key) const
    {
        return INIFILES::ReadIniKey(section, key, app_.file("Corvane.ini"));
    }
    void SetIni(const QString& section, const QString& key, const QString& value) const
    {
        profile::WriteString(app_.file("Corvane.ini"), section, key, value);
    }
    std::vector<QString> RecentInIni() const
    {
        std::vector<QString> list;
        for (int i = 1; i <= 4; ++i)
            list.push_back(Ini("Files", QStringLiteral("recf%1").arg(i)));
        return list;
    }
    static QString Reg(const char* key) { return forms::GetSetting("Corvane", "Settings", key, "<none>"); }
    static void SetReg(const char* key, const QString& value) { forms::SaveSetting("Corvane", "Settings", key, value); }

    // ---- Data files ----------------------------------------------------------------
    // A copy of the template with the accounts (number, name) and STATS given.
    QString MakeDataFile(const QString& name, const std::vector<std::pair<QString, QString>>& accounts = {},
                         const std::optional<Stats>& stats = std::nullopt) const
    {
        const QString path = data_.file(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(app_.file("Blank5.cvn"), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        dao::Database db = dao::Database::Open(path);
        for (const auto& [num, acctName] : accounts)
            db.Execute("INSERT INTO LNCUST (AcctNum, AcctName) VALUES (?, ?)", {num, acctName});
        if (stats) {
            db.Execute("UPDATE STATS SET CustTabl = ?, TranTabl = ?, BillTabl = ?, BoutTabl = ?, BillPrtd = ?, "
                       "BillThru = ?, CurrYear = ?",
                       {stats->custTabl, stats->tranTabl, stats->billTabl, stats->boutTabl, stats->billPrtd,
                        stats->billThru, stats->currYear});
        }
        db.Close();
        return path;
    }

    // Runs SQL on a file straight through the engine, for layouts and damage
    // the program itself never writes.
    static void RawSql(const QString& path, const QString& sql)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
        EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }

    // File > Open of `path`; `more` scripts what the load asks after the dialog.
    void OpenWithMenu(const QString& path, ModalScript& script)
    {
        script.OpenFile("Open", path);
        W().mnuFileOpen->trigger();
    }
    void OpenWithMenu(const QString& path)
    {
        ModalScript script;
        OpenWithMenu(path, script);
    }
    void OpenEmptyWithMenu(const QString& path)
    {
        ModalScript script;
        script.OpenFile("Open", path).MsgBox("No records in file", kNoRecords, forms::vbOK);
        W().mnuFileOpen->trigger();
    }

    // The user waits until the open book's check has ended and what follows
    // it (the refusal of a damaged book) has been done.
    void WaitForBookCheck()
    {
        QDeadlineTimer deadline(20000);
        for (;;) {
            const auto state = W().OpenBookCheck().State();
            if ((state != BookCheck::Result::Running && state != BookCheck::Result::Failed) || deadline.hasExpired())
                break;
            QTest::qWait(10);
        }
        EXPECT_FALSE(deadline.hasExpired()) << "the check of the book did not end";
    }

    // The user picks an item of a list box: focus, choice, and the activation a click raises.
    static void Pick(QComboBox* list, const QString& text)
    {
        const int i = list->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        list->setFocus();
        list->setCurrentIndex(i);
        emit list->activated(i);
    }
    // A click on one of the search panel's buttons.
    void ClickSearch(int button) { QTest::mouseClick(W().List().cmdSrch[button], Qt::LeftButton); }

    // What the window shows of the open file.
    QString Toolbar() const { return w_->pnlTbarCaption->text(); }
    // The list hidden with the no-file hint behind it in sight, tabs and search off.
    bool ShowsNoFile() const
    {
        return w_->List().dbgListing->isHidden() && w_->vsListLeftCaption->isVisible() && !w_->vsIndexTab1->isEnabled() &&
               !w_->pnlSortSrch->isEnabled();
    }
    // The list over the hint; the search panel follows the account count too (SetMenus).
    bool ShowsFile() const
    {
        return w_->List().dbgListing->isVisible() && !w_->vsListLeftCaption->isVisible() && w_->vsIndexTab1->isEnabled();
    }

    TempDir app_;  // the program folder
    TempDir user_; // per-user settings and the lock folder
    TempDir data_; // the data files
    QPointer<Corvane> w_;
};

} // namespace frame_test

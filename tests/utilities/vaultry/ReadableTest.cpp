// The backup utility's window on this platform's fonts, both tabs: every text
// whole, the window within the smallest screen.
#include "utilities/vaultry/frmBakup.h"

#include "support/Readable.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

TEST(VaultryReadable, BothTabsShowEveryTextWhole)
{
    testing_support::TempDir tmp;
    const QString prog = tmp.file("Corvane5");
    QDir().mkpath(prog + "/Data");
    QFile ini(prog + "/Corvane.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[DEFS]\r\nddir=" + (prog + "/Data").toUtf8() + "\r\n");
    ini.close();
    VaultrySetup s;
    s.programFolder = prog;
    s.settingsFile = prog + "/Corvane.ini";
    s.restoreRoot = tmp.file("restore");
    frmBakup w(s);
    w.Form_Load();
    for (int tab : {0, 1}) {
        w.tabBakup->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        testing_support::Shoot(&w, QStringLiteral("vaultry-%1").arg(tab));
        const QStringList problems = testing_support::Unreadable(&w, QStringLiteral("Vaultry tab %1").arg(tab));
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    }
}

} // namespace

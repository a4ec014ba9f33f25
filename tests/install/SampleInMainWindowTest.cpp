// The sample book as a user meets it: installed by the built Install program,
// then opened with File > Open in the main window. Opening it offers the sample
// settings; afterwards the list shows every account and nothing else is asked.
#include "corvane/frame/FrameFixture.h"
#include "install/Install.h"
#include "install/frmInstall.h"

#include <QPushButton>

namespace {

using namespace frame_test;

class SampleInMainWindow : public FrameTest
{
protected:
    // Runs the built installer into `folder`; the sample lands in folder/Data.
    static void InstallInto(const QString& folder)
    {
        Install::Installer installer(testing_support::BuildAppDir() + "/Install");
        installer.Start();
        frmInstall* w = installer.OpenMainWindow();
        w->show();
        ModalScript script;
        script.Directory(QStringLiteral("\nSelect a folder for installation of the Sample file(s):"), folder)
            .MsgBox(QStringLiteral("Corvane v5 Sample File Installation"),
                    testing_support::Contains(QStringLiteral("Installation complete!")), forms::vbOK);
        testing_support::Click(w->cmdBrowse);
        testing_support::Click(w->cmdInstall);
        script.Verify();
    }
};

TEST_F(SampleInMainWindow, InstalledSampleOpensWithEveryAccountListed)
{
    InstallInto(data_.path());
    const QString sample = data_.path() + "/Data/Sample.mdb";
    ASSERT_TRUE(QFile::exists(sample));

    Start();
    ModalScript script;
    script.OpenFile("Open", sample)
        // The two blanks are the message's own, as its pieces join.
        .MsgBox("Please note...", testing_support::Contains("'Floating Rate'  and 'Late Fees' options"), forms::vbYes)
        .MsgBox("Preferences updated!", testing_support::Contains("error-free navigation of the Sample file"),
                forms::vbOK);
    W().mnuFileOpen_Click();
    script.Verify();

    EXPECT_TRUE(ShowsFile());
    EXPECT_TRUE(Toolbar().contains("Sample.mdb")) << Toolbar().toStdString();
    ASSERT_NE(W().dbgListingModel, nullptr);
    EXPECT_EQ(W().dbgListingModel->rowCount(), 7);
    // The offer switched on what the sample needs, in memory and in the settings file.
    EXPECT_TRUE(Prefs.FloatRateOn);
    EXPECT_TRUE(Prefs.LateFeesOn);
    EXPECT_EQ(Ini("DEFS", "drtindx"), "True");
    // The base rate of the sample's index is read on opening.
    EXPECT_GT(Prefs.BaseRate, 0);
}

} // namespace

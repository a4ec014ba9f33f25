// The sample book as a user meets it: installed by the built Install program,
// then opened with File > Open in the main window. Opening it offers the sample
// settings; afterwards the list shows every account and nothing else is asked.
#include "corvane/frame/FrameFixture.h"
#include "install/Install.h"
#include "install/frmInstall.h"
#include "platform/dao_ui/GridModel.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/accounts/frmWizNewAcct.h"
#include "corvane/frame/WizardAdapter.h"
#include "corvane/billing/frmWizBillInfo.h"
#include "corvane/accounts/frmNotes.h"
#include "corvane/transactions/frmFltRate.h"
#include "support/Readable.h"
#include "corvane/billing/LateFeePrefs.h"
#include "corvane/engine/LateFeeRule.h"

#include <QLineEdit>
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

    // Installs the sample and opens it with File > Open, taking the offer of
    // the settings it needs.
    void OpenSample(const QString& sample)
    {
        InstallInto(data_.path());
        Start();
        ModalScript script;
        script.OpenFile("Open", sample)
            .MsgBox("Please note...", testing_support::Contains("options"), forms::vbYes)
            .MsgBox("Preferences updated!", testing_support::Contains("Sample file"), forms::vbOK);
        W().mnuFileOpen->trigger();
        script.Verify();
    }

    void ExpectReadable(QWidget* window, const QString& what)
    {
        const QStringList problems = testing_support::Unreadable(window, what);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
        testing_support::Shoot(window, QStringLiteral("sample-") + what);
    }
};

// The sample's own accounts, bills and transactions in every tab of the main
// window and in the two wizards: every value and caption whole.
TEST_F(SampleInMainWindow, EveryTabAndWizardReadableWithTheSamplesData)
{
    OpenSample(data_.path() + "/Data/Sample.mdb");
    W().show();
    QApplication::setActiveWindow(&W());
    ASSERT_GT(W().List().dbgListing->model()->rowCount(), 0);
    for (int row = 0; row < W().List().dbgListing->model()->rowCount(); ++row) {
        W().List().dbgListing->setCurrentIndex(W().List().dbgListing->model()->index(row, 0));
        for (int tab = 0; tab < W().vsIndexTab1->count(); ++tab) {
            W().vsIndexTab1->setCurrentIndex(tab);
            W().CurTab = tab;
            QCoreApplication::processEvents();
            ExpectReadable(&W(), QStringLiteral("account%1-tab%2").arg(row).arg(tab));
        }
    }

    W().List().dbgListing->setCurrentIndex(W().List().dbgListing->model()->index(0, 0));
    W().vsIndexTab1->setCurrentIndex(0);
    W().CurTab = 0;
    W().Modes().cmdNewCan_Click(0);
    {
        WizardAdapter host(W());
        frmWizNewAcct w(host);
        for (int step = 0; step <= frmWizNewAcct::kFinalStep; ++step) {
            w.CurStep = step;
            w.ShowStep();
            ExpectReadable(&w, QStringLiteral("account-wizard-%1").arg(step));
        }
    }
    Book().EditChanged = false;
    W().Modes().cmdNewCan_Click(0);

    W().vsIndexTab1->setCurrentIndex(4);
    W().CurTab = 4;
    W().Modes().cmdNewCan_Click(4);
    {
        frmWizBillInfo w(W().BillInfo());
        for (int step = 0; step <= frmWizBillInfo::kFinalStep; ++step) {
            w.CurStep = step;
            w.ShowStep();
            ExpectReadable(&w, QStringLiteral("billing-wizard-%1").arg(step));
        }
    }
    Book().EditChanged = false;
    W().Modes().cmdNewCan_Click(4);

    // The base-rate history and an account's notes, grids of their own windows.
    {
        frmFltRate w(W().Db(), &W());
        ExpectReadable(&w, QStringLiteral("base-rates"));
    }
    {
        frmNotes w(W().Db(), W().Session().CurAcctNum, W().Session().CurAcctName, &W());
        ExpectReadable(&w, QStringLiteral("notes"));
    }
}

TEST_F(SampleInMainWindow, InstalledSampleOpensWithEveryAccountListed)
{
    InstallInto(data_.path());
    const QString sample = data_.path() + "/Data/Sample.mdb";
    ASSERT_TRUE(QFile::exists(sample));
    {
        // It ships ready to take writes: in WAL mode, with no side file.
        QFile f(sample);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.read(20).at(18), 2);
        EXPECT_FALSE(QFile::exists(sample + "-wal"));
    }

    const double shippedFees = [&] {
        dao::Database shipped = dao::Database::Open(sample);
        return shipped.OpenRecordset("SELECT SUM(LtFeeAmt) FROM BILLSOUT").Value(0).toDouble();
    }();
    ASSERT_GT(shippedFees, 0) << "the sample charged late fees";

    Start();
    ModalScript script;
    script.OpenFile("Open", sample)
        // The two blanks are the message's own, as its pieces join.
        .MsgBox("Please note...", testing_support::Contains("'Floating Rate'  and 'Late Fees' options"), forms::vbYes)
        .MsgBox("Preferences updated!", testing_support::Contains("error-free navigation of the Sample file"),
                forms::vbOK);
    W().mnuFileOpen->trigger();
    script.Verify();

    EXPECT_TRUE(ShowsFile());
    EXPECT_TRUE(Toolbar().contains("Sample.mdb")) << Toolbar().toStdString();
    ASSERT_NE(W().List().dbgListingModel, nullptr);
    EXPECT_EQ(W().List().dbgListingModel->rowCount(), 7);
    // The offer switched on what the sample needs, in memory and in the settings file.
    EXPECT_TRUE(Prefs.FloatRateOn);
    EXPECT_TRUE(Prefs.LateFeesOn);
    EXPECT_EQ(Ini("DEFS", "drtindx"), "True");
    // The base rate of the sample's index is read on opening.
    EXPECT_GT(Prefs.BaseRate, 0);
    // The late-fee rule switched on is a flat 5.00 on principal, in memory and
    // in the settings file; the fees the sample's history already holds stay.
    const std::vector<std::pair<const char*, const char*>> written = {
        {"bltfee", "True"}, {"blfamt", "5.00"}, {"blfpct", "False"}, {"blfprn", "-1"},
        {"blfint", "0"},    {"blfmin", "False"}, {"blfmamt", "0"}};
    for (const auto& [key, value] : written)
        EXPECT_EQ(Ini("DEFS", key), value) << key;
    EXPECT_DOUBLE_EQ(Prefs.LateFeeAmt, 5.0);
    EXPECT_FALSE(Prefs.LateFeePct);
    EXPECT_TRUE(Prefs.LateFeeOnPrin);
    EXPECT_FALSE(Prefs.LateFeeOnInt);
    EXPECT_FALSE(Prefs.LateFeeMinOn);
    EXPECT_DOUBLE_EQ(engine::LateFee(billing::LateFeeOptionsFromPrefs(), 152.68, 500.0, engine::FeeRounding::Cents),
                     5.0);
    {
        dao::Database history = dao::Database::Open(sample);
        dao::Recordset fees = history.OpenRecordset("SELECT SUM(LtFeeAmt) FROM BILLSOUT");
        EXPECT_DOUBLE_EQ(fees.Value(0).toDouble(), shippedFees);
    }

    // Its first edit is saved at once with every list of the window open.
    W().List().dbgListing->setCurrentIndex(W().List().dbgListing->model()->index(1, 0));
    const QString acct = W().AccountTab().txtCust(CrvnBas::col::LNCUST::AcctNum)->text();
    W().vsIndexTab1->setCurrentIndex(1);
    W().Modes().cmdEditSave_Click(1);
    ASSERT_EQ(Book().RecMode, RecModeEdit);
    W().AccountTab().txtCust(CrvnBas::col::LNCUST::Officer)->setText("KLM");
    W().Modes().cmdEditSave_Click(1);
    EXPECT_EQ(Book().RecMode, RecModeView);
    dao::Database db = dao::Database::Open(sample);
    dao::Recordset rs = db.OpenRecordset("SELECT Officer FROM LNCUST WHERE AcctNum = ?", {acct});
    ASSERT_FALSE(rs.EOF_());
    EXPECT_EQ(rs.Value(0).toString(), "KLM");
}

} // namespace

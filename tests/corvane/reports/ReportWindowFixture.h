#pragma once
// The main window with the preview's entry replaced: each report handed over
// is kept with the hand-over labels, the report font size and the working
// file as they stood while the preview was open.

#include "corvane/frame/FrameFixture.h"

#include "corvane/dialogs/HoldIt.h"
#include "corvane/reports/ReportRun.h"
#include "corvane/reports/ReportsMenu.h"
#include "corvane/reports/WorkFile.h"

namespace reports_test {

class ReportWindowTest : public frame_test::FrameTest
{
protected:
    // The working file read while the preview is open (none: nothing read).
    ReportWindowTest(const char* workFile = nullptr, int fields = 0) : workFile_(workFile), fields_(fields) {}

    void SetUp() override
    {
        FrameTest::SetUp();
        saved_ = reports::Preview();
        reports::Preview() = [this](const preview::ReportRequest& r) {
            requests_.push_back(r);
            if (workFile_)
                lines_ = reports::ReadWorkFile(reports::WorkFilePath(QString::fromLatin1(workFile_)), fields_)
                             .value_or(QList<QStringList>{});
            style_ = W().lblStyle->text();
            pnum_ = W().lblPnum->text();
            tag_ = forms::Tag(&W());
            hide_ = W().lblHideEscro->text();
            fontSize_ = CrvnBas::Prefs.RptFontSize;
            enabledDuring_ = W().isEnabled();
            return preview::ReportResult{};
        };
    }
    void TearDown() override
    {
        reports::Preview() = saved_;
        FrameTest::TearDown();
    }
    // The main window after a report: enabled, the wait window closed, the
    // hand-over labels empty and no working file left.
    void ExpectCleanedUp()
    {
        EXPECT_TRUE(W().isEnabled());
        EXPECT_FALSE(HoldIt::IsLoaded());
        EXPECT_EQ(W().lblStyle->text(), "");
        EXPECT_EQ(W().lblPnum->text(), "");
        EXPECT_EQ(W().lblHideEscro->text(), "");
        EXPECT_EQ(forms::Tag(&W()), "");
        EXPECT_FALSE(CrvnBas::App.OpenFlags[CrvnBas::OpenFlag::TranReport]);
        EXPECT_FALSE(CrvnBas::App.OpenFlags[CrvnBas::OpenFlag::Journal]);
        if (workFile_) {
            EXPECT_FALSE(QFile::exists(reports::WorkFilePath(QString::fromLatin1(workFile_))));
        }
    }
    // The account the list shows.
    QString Shown() { return W().dcCust->GetRecordset().Value("AcctNum").toString(); }

    const char* workFile_;
    int fields_;
    reports::PreviewEntry saved_;
    std::vector<preview::ReportRequest> requests_;
    QList<QStringList> lines_;
    QString style_, pnum_, tag_, hide_;
    float fontSize_ = 0;
    bool enabledDuring_ = true;
};

} // namespace reports_test

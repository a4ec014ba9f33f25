#include "corvane/reports/ReportRun.h"

#include "corvane/app/AppState.h"
#include "corvane/dialogs/HoldIt.h"
#include "corvane/frame/Corvane.h"
#include "corvane/records/OpenBook.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"

#include <QFile>
#include <QLabel>

namespace reports {

using namespace Qt::StringLiterals;

PreviewEntry& Preview()
{
    static PreviewEntry entry = [](const preview::ReportRequest& request) {
        return preview::ShowReport(request, Corvane::Instance());
    };
    return entry;
}

void ShowProgress(int percent)
{
    if (HoldIt::IsLoaded())
        HoldIt::Form().SetPercent(percent);
}

void ShowWait(QWidget* owner, const QString& text, const QString& caption)
{
    HoldIt& w = HoldIt::Form();
    w.SetMessage(u"\r\n"_s + text);
    w.StartBar(caption);
    w.ShowOn(owner);
}

bool ReportMayRun()
{
    using namespace CrvnBas;
    if (App.OpenFlags[CrvnBas::OpenFlag::Ready] && Book().RecMode == RecModeView &&
        !Book().DataFileName.isEmpty() && Book().Data.db)
        return true;
    forms::Beep();
    return false;
}

void ReportFailed(const QString& description, const QString& text)
{
    forms::Beep();
    forms::MsgBox(text + u"\r\n\r\nPlease investigate and try again."_s, forms::vbInformation, description);
}

ReportRun::ReportRun(Corvane& main) : main_(&main), cursor_(std::make_unique<forms::WaitCursor>())
{
    main.setEnabled(false);
    main.setUpdatesEnabled(false);
}

ReportRun::~ReportRun()
{
    HoldIt::Unload();
    if (!workFile_.isEmpty())
        QFile::remove(workFile_);
    if (main_) {
        main_->raise();
        main_->lblPnum->clear();
        main_->lblStyle->clear();
        main_->lblHideEscro->clear();
        forms::SetTag(main_, QString());
        main_->setUpdatesEnabled(true);
        main_->setEnabled(true);
    }
    cursor_.reset();
}

preview::ReportRequest ReportRun::Request(const ReportData& data, const QString& variant)
{
    preview::ReportRequest request;
    request.code = data.code;
    request.rowCount = data.rows;
    request.hideEscroOffered = data.hideEscro;
    request.variant = variant;
    request.title = data.title;
    request.perDiemCaption = data.perDiemCaption;
    if (data.code.endsWith(u"CUSTOM"_s)) {
        request.customCriteria = data.customCriteria;
        request.customSort = data.customSort;
    }
    return request;
}

preview::ReportResult ReportRun::Show(const ReportData& data, const QString& variant)
{
    if (main_) {
        main_->lblStyle->setText(data.code);
        main_->lblPnum->setText(QString::number(data.rows));
        main_->lblHideEscro->setText(data.hideEscro ? u"True"_s : u"False"_s);
        forms::SetTag(main_, variant);
        main_->setUpdatesEnabled(true);
    }
    preview::ReportRequest request = Request(data, variant);
    if (main_) {
        request.acctNum = main_->Session().CurAcctNum;
        request.acctName = main_->Session().CurAcctName;
    }
    return Preview() ? Preview()(request) : preview::ReportResult{};
}

} // namespace reports

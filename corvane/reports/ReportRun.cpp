/*
 * Brackets one report run. The ReportRun constructor takes the owner window out of use, Show fills
 * the hand-over labels and calls the entry held by Preview(), and the destructor puts the window
 * back. A PreviewEntry receives the request alone, so Show passes the owner to the default entry
 * through gPreviewOwner, which must be set before the call. The free functions cover the checks,
 * messages and wait window around a run.
 */
#include "corvane/reports/ReportRun.h"

#include "corvane/app/AppState.h"
#include "corvane/dialogs/HoldIt.h"
#include "corvane/records/OpenBook.h"
#include "corvane/reports/ReportComposers.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"

#include <QFile>
#include <QLabel>

namespace reports {

using namespace Qt::StringLiterals;

namespace {

// The window the report being shown runs over: the preview opens over it.
QPointer<QWidget> gPreviewOwner;

} // namespace

PreviewEntry& Preview()
{
    // Built on the first call. The reference returned is to this one static, so an entry assigned
    // through it stays in place for later runs.
    static PreviewEntry entry = [](const preview::ReportRequest& request) {
        InstallComposers();
        return preview::ShowReport(request, gPreviewOwner);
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
    // Data.db is tested last, and a true answer lets the caller dereference it, as
    // mnuReptListTran_Click does.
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

ReportRun::ReportRun(const ReportWindow& window)
    : main_(window.window), style_(window.style), pnum_(window.pnum), hideEscro_(window.hideEscro),
      cursor_(std::make_unique<forms::WaitCursor>())
{
    if (main_) {
        main_->setEnabled(false);
        main_->setUpdatesEnabled(false);
    }
}

ReportRun::~ReportRun()
{
    HoldIt::Unload();
    if (!workFile_.isEmpty())
        QFile::remove(workFile_);
    // main_ is a QPointer and reads null if the window was destroyed during the run. The labels
    // are raw pointers, so they are touched only while the window still exists.
    if (main_) {
        main_->raise();
        for (QLabel* label : {pnum_, style_, hideEscro_})
            if (label)
                label->clear();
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
    request.acctNum = data.acctNum;
    request.acctName = data.acctName;
    request.account = data.account;
    // Other codes, such as "ALLT", leave both fields at their defaults.
    if (data.code.endsWith(u"CUSTOM"_s)) {
        request.customCriteria = data.customCriteria;
        request.customSort = data.customSort;
    }
    return request;
}

preview::ReportResult ReportRun::Show(const ReportData& data, const QString& variant)
{
    if (main_) {
        if (style_)
            style_->setText(data.code);
        if (pnum_)
            pnum_->setText(QString::number(data.rows));
        if (hideEscro_)
            hideEscro_->setText(data.hideEscro ? u"True"_s : u"False"_s);
        forms::SetTag(main_, variant);
        // Painting resumes here, before the preview opens, but the window stays disabled until the
        // destructor runs.
        main_->setUpdatesEnabled(true);
    }
    gPreviewOwner = main_;
    const preview::ReportRequest request = Request(data, variant);
    // Calling an empty std::function throws, so an empty entry gives a default result instead.
    return Preview() ? Preview()(request) : preview::ReportResult{};
}

} // namespace reports

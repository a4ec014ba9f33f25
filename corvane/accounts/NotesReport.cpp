/*
 * Runs the preview for one request while the window's labels and the shared report font size carry
 * its settings, then restores the size and empties the labels. HandOverToPreview calls whatever
 * entry ReportPreview holds, so an entry assigned through that reference serves the later
 * hand-overs too.
 */
#include "corvane/accounts/NotesReport.h"

#include "corvane/reports/ReportRun.h"
#include "corvane/preview/ReportRequest.h"
#include "corvane/settings/Prefs.h"
#include "platform/forms/Forms.h"

#include <QLabel>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace Notes {

std::function<void(const ReportRequest&)>& ReportPreview()
{
    // The preview window, unless a test puts its own entry in its place.
    static std::function<void(const ReportRequest&)> preview = [](const ReportRequest& r) {
        preview::ReportRequest request;
        request.code = r.reportCode;
        request.rowCount = r.count;
        request.acctNum = r.acctNum;
        request.acctName = r.acctName;
        preview::ShowReport(request, r.owner);
    };
    return preview;
}

void HandOverToPreview(const reports::ReportWindow& window, const ReportRequest& request)
{
    const QString& reportCode = request.reportCode;
    const int count = request.count;
    const float fontSize = CrvnBas::Prefs.RptFontSize;
    // Prefs is shared, so the old size waits in a local: 14 runs as 12 and returns to 14, while 10
    // stays 10.
    CrvnBas::Prefs.RptFontSize = std::min(fontSize, 12.0f);
    window.pnum->setText(QString::number(count));
    forms::SetTag(window.window, reportCode);
    window.style->setText(reportCode);
    window.hideEscro->setText(u"False"_s);
    if (ReportPreview())
    {
        // The caller's request is const, hence the copy; its owner gives way to the hand-over
        // window.
        ReportRequest over = request;
        over.owner = window.window;
        ReportPreview()(over);
    }
    CrvnBas::Prefs.RptFontSize = fontSize;
    forms::SetTag(window.window, QString());
    window.pnum->clear();
    window.style->clear();
    window.hideEscro->clear();
}

} // namespace Notes

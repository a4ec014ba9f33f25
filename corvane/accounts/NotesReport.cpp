#include "corvane/accounts/NotesReport.h"

#include "corvane/frame/Corvane.h"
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
        preview::ShowReport(request, Corvane::Instance());
    };
    return preview;
}

void HandOverToPreview(Corvane& main, const QString& reportCode, int count)
{
    const float fontSize = CrvnBas::Prefs.RptFontSize;
    CrvnBas::Prefs.RptFontSize = std::min(fontSize, 12.0f);
    main.lblPnum->setText(QString::number(count));
    forms::SetTag(&main, reportCode);
    main.lblStyle->setText(reportCode);
    main.lblHideEscro->setText(u"False"_s);
    if (ReportPreview())
        ReportPreview()(ReportRequest{reportCode, count});
    CrvnBas::Prefs.RptFontSize = fontSize;
    forms::SetTag(&main, QString());
    main.lblPnum->clear();
    main.lblStyle->clear();
    main.lblHideEscro->clear();
}

} // namespace Notes

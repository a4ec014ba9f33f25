#pragma once
// The notes report's hand-over to the report preview: the report code and the
// number of notes, set on the main window's hand-over labels while the preview
// runs and emptied afterwards.

#include <QString>

class QWidget;
#include <functional>

namespace reports {
struct ReportWindow;
}

namespace Notes {

// What the preview is handed for one report.
struct ReportRequest
{
    QString reportCode; // "NOTES"
    int count = 0;      // the number of notes
    QWidget* owner = nullptr; // the window the preview stands over
    QString acctNum, acctName; // the account whose notes they are
};

// The preview's entry: shows the report of `request` modally in the preview
// window; tests may put an entry of their own in its place.
std::function<void(const ReportRequest&)>& ReportPreview();

// Sets the window's Tag and lblStyle to the request's code, lblPnum to its
// count and
// lblHideEscro to "False", runs the preview with the report font size capped
// at 12 points, then empties the labels and restores the font size.
void HandOverToPreview(const reports::ReportWindow& window, const ReportRequest& request);

} // namespace Notes

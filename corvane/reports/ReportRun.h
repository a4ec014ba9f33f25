#pragma once
// What every report producer shares: the guard of one run and the hand-over
// to the preview.
//
// The guard, made once the producer starts working, sets the hourglass,
// disables the window the report runs over and locks its redrawing; whatever
// way the producer leaves (a message, an error, after the preview), it
// deletes the working file, empties the hand-over labels and the window's
// Tag, closes the wait window, unlocks and enables the window and sets the
// pointer back. Producers read through recordsets of their own, so the main
// window's data controls and the account it shows are never moved.

#include "corvane/preview/ReportRequest.h"
#include "corvane/reports/AccountReports.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QLabel;
class QWidget;

namespace forms {
class WaitCursor;
}

namespace reports {

// The window a report runs over: disabled while the report is produced, the
// owner of the wait window, the dialogs and the preview. Its Tag and the
// hand-over labels (never shown) carry the report handed to the preview.
struct ReportWindow
{
    QWidget* window = nullptr;
    QLabel* style = nullptr;     // the report code
    QLabel* pnum = nullptr;      // the count of rows
    QLabel* hideEscro = nullptr; // "True" when the escrow column may be hidden
};

// The preview's entry: shows the request modally and gives its answer.
// Tests put an entry of their own in its place (and read the working file
// while it runs, as the preview does).
using PreviewEntry = std::function<preview::ReportResult(const preview::ReportRequest&)>;
PreviewEntry& Preview();

// The percent bar of the wait window at `percent`, when it is open.
void ShowProgress(int percent);
// Opens the wait window over `owner` with "\r\n" + `text` and the bar at 0.
void ShowWait(QWidget* owner, const QString& text, const QString& caption = QStringLiteral("0%"));

class ReportRun
{
public:
    explicit ReportRun(const ReportWindow& window);
    ~ReportRun();
    ReportRun(const ReportRun&) = delete;
    ReportRun& operator=(const ReportRun&) = delete;

    // The working file deleted when the run ends.
    void SetWorkFile(const QString& path) { workFile_ = path; }
    // Puts the report code, count and hide-escrow answer on the hand-over
    // labels, lets the window paint again and shows the preview over it; the
    // answer is the preview's.
    preview::ReportResult Show(const ReportData& data, const QString& variant);
    // The request Show hands over (custom criteria and sort filled in).
    static preview::ReportRequest Request(const ReportData& data, const QString& variant);

private:
    QPointer<QWidget> main_;
    QLabel* style_;
    QLabel* pnum_;
    QLabel* hideEscro_;
    std::unique_ptr<forms::WaitCursor> cursor_;
    QString workFile_;
};

// The guard of the Reports menu's producers: the program has finished
// starting, the main window shows a record in view mode and has a data file open; beeps and
// gives false otherwise.
bool ReportMayRun();

// The message of a report that failed with `description` (its title).
void ReportFailed(const QString& description, const QString& text = QStringLiteral("Error composing report!"));

} // namespace reports

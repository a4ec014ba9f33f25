#pragma once
// PrntPrevu: the print preview window. It composes the report a producer asks
// for (ReportRequest.h) with the composer its code selects (ReportDispatch.h),
// shows it, lets the user change printer, font, page and first-page margin
// (each change composes again), print a page range with copies and
// collation, export to RTF or HTML, and go to a page. The producer reads the
// answer (printed or not) after the modal call.
//
//   PrntPrevu w(request, owner);
//   if (w.Form_Load()) forms::ShowModal(w);   // what ShowReport does
//   w.Result();

#include "corvane/preview/ReportFrame.h"
#include "corvane/preview/ReportRequest.h"
#include "platform/print/Document.h"
#include "platform/print/Printers.h"
#include "platform/print/Render.h"

#include <QDialog>
#include <QRect>
#include <QSize>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;
class styledButton;

namespace forms {
class PercentPanel;
}
namespace print {
class Preview;
}

namespace preview {

// Sends a composed document to the chosen printer. The program prints through
// QPrinter; tests install a fake that records the jobs.
class PrintJob
{
public:
    virtual ~PrintJob() = default;
    // True when every page of the range reached the printer.
    virtual bool Print(const print::Document& doc, const print::PrinterSelection& printer, print::PageRange range) = 0;
};
// Installs `job` (nullptr: QPrinter) and returns the previous one.
PrintJob* InstallPrintJob(PrintJob* job);
// The installed job, or the one printing through QPrinter.
PrintJob& CurrentPrintJob();

// ---- Window place rules (twips) -----------------------------------------------------
inline constexpr int kDefaultWidth = 8355, kDefaultHeight = 9000;
inline constexpr int kMinWidth = 7155, kMinHeight = 8600;
inline constexpr int kLogoMinHeight = 9675;

struct WindowPlace {
    QRect rect;           // twips of the screen; of the layout when maximized
    bool maximized = false; // opens maximized, `rect` its normal size
};
// Where the preview opens from a stored place (missing values: 0, 0 and the
// screen's size) on a screen of `screen` twips (all of the screen's twips).
WindowPlace RestoredPlace(const QRect& stored, const QSize& screen);
// The size a resize to `size` is held to (never below the minimum).
QSize HeldSize(const QSize& size);

// ---- Print settings by report -------------------------------------------------------
struct ReportDefaults {
    enum FontRule { SavedSize, Fixed8, AtMost10, Fixed10 } fontRule = SavedSize;
    bool landscape = false;
    bool normalTop075 = false;     // normal top margin 0.75 in, the box shows ".75"
    bool firstPageBoxEnabled = true;
    bool hideEscroMayBeOffered = false;
    double fontLimit = 0;          // 0: none
};
ReportDefaults DefaultsFor(const QString& code);
// The font size limit of the font dialog for `code` (0: none).
double FontLimit(const QString& code, bool hideEscro);
// A fixed-pitch printer font's size from its name ("Courier 12CPI" gives 10);
// nothing when the name has no "CPI".
std::optional<double> CpiSize(const QString& fontName);
// `twips` as inches with the inch mark: 12240 gives 8.5".
QString ToInches(double twips);
QString ZoomText(int mode, double percent);

class PrntPrevu : public QDialog
{
    Q_OBJECT
public:
    explicit PrntPrevu(const ReportRequest& request, QWidget* owner = nullptr);
    ~PrntPrevu() override;

    // Whether a preview window is loaded (the program's "preview open" flag).
    static bool IsOpen();

    // The load sequence; false when it failed and hid the window (the
    // result's error says why).
    bool Form_Load();
    ReportResult Result() const;

    // ---- Controls ---------------------------------------------------------------------
    print::Preview* VSPrinter1 = nullptr;
    QWidget* vsLayout = nullptr;      // the settings, scrolled on a low screen
    QGroupBox* fraSetup = nullptr;
    QGroupBox* fraOutput = nullptr;
    std::array<QLabel*, 7> lblSetup{};
    std::array<styledButton*, 4> cmdSetup{};
    QLineEdit* txtTopMargin = nullptr;
    QCheckBox* chkHideEscro = nullptr;
    std::array<QRadioButton*, 2> optPages{};
    std::array<QLineEdit*, 2> txtPgs{};
    QCheckBox* chk2SidedPrt = nullptr;
    QLineEdit* txtCopies = nullptr;
    QScrollBar* vsbCopies = nullptr;
    QCheckBox* chkColl = nullptr;
    std::array<QLabel*, 2> imgCollate{};
    std::array<styledButton*, 6> cmdAction{};
    QLabel* imgLogo = nullptr;
    forms::PercentPanel* vseUpdtStat = nullptr;

    // ---- Procedures -------------------------------------------------------------------
    void ComposeByCode();
    // Composes again; `labelsBefore`/`labelsAfter` refresh the labels around it.
    bool Recompose(bool labelsBefore, bool labelsAfter);
    void SetDefaults();
    void UpdatePreview();
    void ChkPrtDefaults();
    void FontSelect();
    void UpdtZoom();
    void PrintRept();
    QString ExportAs(const QString& kind);
    void cmdAction_Click(int index);
    void cmdSetup_Click(int index);
    void chkHideEscro_Click();
    void txtTopMargin_LostFocus();
    void chkColl_Click();
    void chk2SidedPrt_Click();
    void optPages_Click();
    void Form_Activate();

    // State read by tests.
    const print::Document& Document() const { return doc_; }
    print::PrinterSelection& Printer() { return printer_; }
    QString PrinterName() const { return printerName_; }
    QString ReportCode() const { return frame_.code; }
    bool LoadingFlag() const { return loading_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildControls();
    void PickPrinter();
    void RestorWindowSize();
    void ApplyPlace(const WindowPlace& place);
    void OrientationCheck();
    void Fail(const QString& text, const QString& title, int style);
    void PrinterMessage(int code);
    void ShowStatusPanel(bool on);
    // After composing: the page boxes from "1" to the last page, and the
    // font label.
    void AfterCompose();
    // "Arial, 8pt., Normal": the report font at the size its body prints in.
    void ShowFontLabel();
    QWidget* panelColumn_ = nullptr; // the settings above the commands
    // A first page above the last one: beep, and the last takes the first.
    void KeepPageRange();
    void LayoutControls();
    void Progress(int percent, const QString& caption);
    void Close();
    void GotoPageAction();
    void Export(const QString& kind);
    // Resizes to `pixels`, tall enough for the whole panel where the screen allows.
    void SetOwnSize(const QSize& pixels);
    QString DefDevice() const;
    bool TopMarginFits(double inches) const;

    print::Document doc_;
    ReportFrame frame_;
    print::PrinterSelection printer_;
    QString printerName_;
    bool settingsChanged_ = false;
    bool fontChosen_ = false;
    bool loading_ = false;
    bool ownResize_ = false;
    QString textAtFocus_;
    QString resultError_;
    int fontErrorCount_ = 0;
};

} // namespace preview

using preview::PrntPrevu;

#pragma once
// The "Program Preferences" dialog behind Edit > Preferences: every preference
// variable on four tabs (general options, files and printer, transactions,
// billing). Save writes the settings file and copies the entries into the
// preference variables; Cancel (and the close box) puts back every variable
// the dialog changed while it was open.
//
// The form is named "Prefs"; the class is frmPrefs because the preference
// variables themselves live in CrvnBas::Prefs.

#include "corvane/settings/Prefs.h"
#include "platform/forms/ControlArray.h"

#include <QDialog>
#include <QHash>
#include <QStringList>
#include <QPointer>
#include <QString>
#include <array>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class styledButton;

namespace forms {
class FieldEditing;
class IndexTab;
} // namespace forms

namespace print {
class PrinterSelection;
}

class frmPrefs : public QDialog
{
    Q_OBJECT
public:
    // The main window's items the dialog reads or sets; any may be null.
    struct MainItems {
        QAction* mnuHelpTips = nullptr;        // Help > Show Tool Tips (its tick)
        QAction* mnuReptBillsOld = nullptr;    // "Reprint &old bills..."
        QAction* mnuUtilDelbHistory = nullptr; // "old Bill &History records..."
    };

    // Loads and fills the dialog from the preference variables; `printer` is
    // the main window's print control, whose printer and paper size the
    // dialog chooses. The settings file is CrvnBas::App.IniPath.
    frmPrefs(QWidget* owner, print::PrinterSelection& printer, MainItems items);
    ~frmPrefs() override;

    // ---- Bottom panel and tab strip ------------------------------------------------
    QLabel* pnlStatus = nullptr;
    styledButton* cmdSave = nullptr;
    styledButton* cmdHelp = nullptr;
    styledButton* cmdReset = nullptr;
    styledButton* cmdCancel = nullptr;
    forms::IndexTab* vsPTab = nullptr;
    std::array<QWidget*, 4> vsePref{};

    // ---- Tab 0, General Options --------------------------------------------------------
    QLineEdit* txtCompName = nullptr;
    QLineEdit* txtCompAddr1 = nullptr;
    QLineEdit* txtCompAddr2 = nullptr;
    QLineEdit* txtCompAddr3 = nullptr;
    QCheckBox* chkFooter = nullptr;
    QCheckBox* chkToolTips = nullptr;
    forms::ControlArray<QRadioButton> optOrder{QStringLiteral("optOrder")};
    forms::ControlArray<QRadioButton> optZoom{QStringLiteral("optZoom")};
    QCheckBox* chkRtIndx = nullptr;
    QCheckBox* chkDescText = nullptr;
    QCheckBox* chkSubtractEscrow = nullptr;

    // ---- Tab 1, File/Printer Preferences -----------------------------------------------
    // The data folder: there are no drives, so the chooser stands for the
    // drive and folder lists; the drive is always the root "/".
    styledButton* Dir1 = nullptr;
    QLabel* lblCurrPath = nullptr;
    QLabel* lblPrtrName = nullptr;
    QLabel* lblFontName = nullptr;
    forms::ControlArray<styledButton> cmdPrtrDefs{QStringLiteral("cmdPrtrDefs")};
    QComboBox* cboPgSize = nullptr;
    QLineEdit* txtTopMargin = nullptr;
    QCheckBox* ChkAutoLoad = nullptr;
    QCheckBox* chkHidEscro = nullptr;

    // ---- Tab 2, Transaction Preferences ------------------------------------------------
    forms::ControlArray<QLineEdit> txtFShort{QStringLiteral("txtFShort")};
    forms::ControlArray<QLineEdit> txtFLong{QStringLiteral("txtFLong")};
    QCheckBox* chkLastFirst = nullptr;

    // ---- Tab 3, Billing Preferences ----------------------------------------------------
    QCheckBox* chkCompAtty = nullptr;
    QCheckBox* chkHistory = nullptr;
    QCheckBox* chkDupBill = nullptr;
    QCheckBox* chkPrtRept = nullptr;
    QCheckBox* chkPrtMask = nullptr;
    QLineEdit* txtPDDays = nullptr;
    QCheckBox* chkPrtPDBills = nullptr;
    forms::ControlArray<QCheckBox> chkLateFee{QStringLiteral("chkLateFee")};
    forms::ControlArray<QRadioButton> optLtFeeType{QStringLiteral("optLtFeeType")};
    forms::ControlArray<QLineEdit> txtLtFeeAmt{QStringLiteral("txtLtFeeAmt")};
    forms::ControlArray<QCheckBox> chkLFInclude{QStringLiteral("chkLFInclude")};
    QLineEdit* txtCompPstDu = nullptr;
    QCheckBox* chkCompDel = nullptr;

    // ---- The dialog's own variables ---------------------------------------------------
    bool Loading = false;
    int PrefsTab = 0;
    static constexpr std::array<int, 4> ZoomCodes{3, 4, 2, 1}; // zoom option i -> DefZoom code
    bool PrefsChanged = false;
    QString EntryText;
    QPointer<QWidget> LastFocus;
    QString ChosenDrive;
    QString ChosenDir;
    QString ChosenPrinter;
    std::array<QString, 69> PaperNames{};

    // ---- Procedures -------------------------------------------------------------------
    void GetDefaults();
    void AssignNewPrefs();
    void ResetToolTips();
    void cmdSave_Click();
    void cmdCancel_Click();
    void cmdReset_Click();
    void cmdHelp_Click();
    void vsPTab_Click();
    // The folder chooser (in place of the drive and folder lists).
    void Dir1_Click();

    // The path shortened for display: the head up to a separator, "...", and
    // the last part. `sep` is the path separator ("/" here; "\" for the paths
    // of the old system).
    static QString TruncatePath(const QString& path, int maxLen, QChar sep = QLatin1Char('/'));
    // 1-based position of the last `pattern` in `target` searching backwards,
    // `start` characters from the end; 0 when there is none.
    static int SGBkwdInstrS(int start, const QString& target, const QString& pattern);

    // ---- Printer, font and paper ------------------------------------------------------
    void cmdPrtrDefs_Click(int Index);
    void cboPgSize_Click();
    void GetPaperSizes();
    void PopPaperSizes();
    // The label of the report font ("Arial - 10 pt. - Normal").
    QString FontLabel() const;

    // ---- Late fees ------------------------------------------------------------------
    enum class LateFeeState { Off, Flat, Percent };
    void chkLateFee_Click(int Index);
    void optLtFeeType_Click(int Index);
    void chkLFInclude_LostFocus(int Index);
    void chkCompAtty_Click();
    void ApplyLateFeeState(LateFeeState state);

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    // Esc on the dialog and the close box come here: both act as Cancel.
    void reject() override;

private:
    // Building the pages (frmPrefsLayout.cpp).
    void BuildWindow();
    void BuildGeneralTab(QWidget* page);
    void BuildFileTab(QWidget* page);
    void BuildTransactionTab(QWidget* page);
    void BuildBillingTab(QWidget* page);
    void BuildLateFeeFrame(QGroupBox* frame);
    void ConnectHandlers();
    void ConnectLateFeeHandlers();

    void Form_Load();
    // Focus, status line and changed flag.
    void ControlGotFocus(QWidget* w);
    void ControlLostFocus(QWidget* w);
    void ControlKeyDown(QWidget* w, int& keyCode, int shift);
    void ControlKeyPress(QWidget* w, int& keyAscii);
    void ShowStatus(const QString& text);
    void ApplyToolTips(bool on);
    void FocusControl(QWidget* w);
    void FocusNextControl(QWidget* from, bool forward = true);
    QWidget* EntryControl(int tab) const;
    void BringTabToFront(int tab);
    // Back to the page shown, its entry control focused (a declined question).
    void StayOnTab();

    // Filling and saving of the data folder, printer and late-fee groups.
    void FillDataFolder();
    void FillPrinter();
    void ResetPrinter();
    void FillLateFees();
    void LateFeesFromBoxes(CrvnBas::Preferences& p) const;
    QList<profile::Entry> LateFeeSettings() const;
    void AssignLateFees();
    void LateFeeGotFocus(QWidget* w);
    void LateFeeLostFocus(QWidget* w);
    bool LateFeeKeyDown(QWidget* w, int& keyCode);
    bool LateFeeKeyPress(QWidget* w, int& keyAscii);
    LateFeeState MarkedLateFeeState() const;
    // "At least one checkbox must be marked..." when Percent has no base:
    // tab 3 comes to the front and the percentage option gets the focus.
    bool LateFeeBaseMissing();
    // The late-fee money boxes (the flat fee, 0; the minimum fee, 2): read by
    // the one checked reader on leaving and at Save.
    void txtLtFeeAmt_Validate(int Index, bool& Cancel);
    bool LateFeeAmountRefused();
    // The clear-below amount box: its name as a refusal says it, its amount
    // as the one amount reader reads it (none while refused), and its leave
    // check.
    static const QString& ClearBelowBoxName();
    std::optional<double> ClearBelow() const;
    void txtCompPstDu_Validate(bool& Cancel);
    void SetPrinterLabels(bool usable);
    void ApplyChosenPaper();
    void FillPaperList();
    int SelectedPaperCode() const;

    print::PrinterSelection& printer_;
    MainItems items_;
    forms::FieldEditing* editing_ = nullptr;
    // Every preference and the print control's choice as they were when the
    // dialog was loaded; Cancel puts them back.
    CrvnBas::Preferences saved_;
    // What Save would store as the dialog opened, by "section/key" in lower
    // case: Cancel and Esc ask when SettingsDiffer finds Save would now store
    // anything else, and Save writes only SettingsToWrite.
    QList<profile::Entry> Settings() const;
    QList<profile::Entry> SettingsToWrite() const;
    bool SettingsDiffer() const;
    int MarkedZoom() const;
    static QString SettingId(const profile::Entry& e);
    static QHash<QString, QString> SettingsById(const QList<profile::Entry>& entries);
    static bool SameSetting(const QString& held, const QString& value);
    QHash<QString, QString> opened_;
    QString savedDevice_;
    int savedPaper_ = 0;
    int savedOrientation_ = 0;
    bool restoring_ = false;
    bool applying_ = false; // a late-fee state is being applied
    bool popping_ = false;  // the paper list is being filled
};

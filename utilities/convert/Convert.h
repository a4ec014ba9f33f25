#pragma once
// The window of the conversion program: the old file and the new file's name,
// the conversion-memo option, Start, Help and Cancel/Exit, and a status line
// with a percentage gauge. Start runs the checks and then the table loaders
// (Conversion) into a temporary copy of the template that takes the new
// file's name only when every table was converted.

#include "platform/forms/ControlArray.h"

#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class styledButton;
namespace forms { class PercentPanel; }

namespace convert {

class Convert : public QWidget
{
    Q_OBJECT
public:
    // `appPath`: the program folder (template, settings file, help).
    explicit Convert(const QString& appPath, QWidget* parent = nullptr);
    ~Convert() override;

    // The text "Corvane File Conversion Utility (v4 to v5)".
    static QString Caption();
    // The message of a second copy started while one runs.
    static QString AlreadyRunningText();

    // Program state.
    QString AppPath;
    QString DataFolder;
    QString OldFile;
    QString OldFolder;
    QString NewFile;
    QString LogPath;
    int PostYear = 0;

    // Controls, top to bottom.
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label1 = nullptr;
    forms::ControlArray<QLabel> lblFilePath{QStringLiteral("lblFilePath")};
    forms::ControlArray<QLineEdit> txtFilePath{QStringLiteral("txtFilePath")};
    forms::ControlArray<styledButton> cmdBrowse{QStringLiteral("cmdBrowse")};
    forms::ControlArray<QLabel> lblNbrAccts{QStringLiteral("lblNbrAccts")};
    QCheckBox* chkCnvtMemo = nullptr;
    styledButton* cmdStart = nullptr;
    styledButton* cmdHelp = nullptr;
    styledButton* cmdCancel = nullptr;
    QLabel* pnlStatus = nullptr;
    forms::PercentPanel* vseGaugeStat = nullptr;

    // Handlers.
    void txtFilePath_GotFocus(int Index);
    void txtFilePath_KeyPress(int Index, int& KeyAscii);
    void txtFilePath_Change(int Index);
    void txtFilePath_LostFocus(int Index);
    void cmdBrowse_Click(int Index);
    void cmdStart_Click();
    void cmdCancel_Click();
    void cmdHelp_Click();
    void cmdCancel_GotFocus();
    void UpdateGauge(short value);

    // The file dialog for "old" or "new", starting in `openpath`: the accepted
    // path or "CANCEL".
    QString OpenFile(QString& openpath, const QString& thistype);

    // How the last conversion ended (for the window's texts and tests).
    enum class Outcome { None, Complete, Stopped };
    Outcome LastOutcome() const { return outcome_; }

private:
    void BuildControls();
    void ShowInstructions();
    // "n)" for the old file's accounts, "0)" when it has none or cannot be read.
    QString AccountCountText(const QString& path) const;
    void ShowStatus(const QString& text);
    // Asks whether an existing file of that name may go, and deletes it. True
    // when it is gone; `failed` set when the delete failed.
    bool AskDeleteExisting(const QString& path, bool* failed);
    // The refusals a new file's name meets: the sample file, the old file and
    // anything but a regular file (a link, a folder, a pipe) at the name.
    bool RefuseReserved(const QString& path, const QString& sameFileTail);
    bool RunConversion();
    void Finish(bool ok, const QString& why);
    void closeEvent(QCloseEvent* e) override;

    Outcome outcome_ = Outcome::None;
    bool exiting_ = false;
};

} // namespace convert

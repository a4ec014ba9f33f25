#pragma once
// frmDBUtil: the picker of the Tools > Database utilities commands. The caller
// puts "COMPACT" or "REPAIR" in lblAction, shows it modally and reads the
// result from its Tag: the full path of the chosen file, or "CANCEL".
//
// In place of the drive, folder and file lists the right side shows the chosen
// file (at first the data file that is open, if any) and Browse, which opens
// the file dialog over the data files ("*.mdb") and templates ("*.cvn") of the
// starting folder.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class styledButton;

class frmDBUtil : public QDialog
{
    Q_OBJECT
public:
    explicit frmDBUtil(QWidget* owner = nullptr);

    QLabel* lblAction = nullptr; // hidden: "COMPACT" or "REPAIR", set by the caller
    QLabel* lblHeader = nullptr;
    QPlainTextEdit* txtExplain = nullptr;
    QLabel* lblFile = nullptr;
    QLineEdit* File1 = nullptr;  // the chosen file, read-only
    styledButton* cmdBrowse = nullptr;
    styledButton* cmdDBUtil[2] = {}; // 0 Start, 1 Cancel

    // Captions, help text and explanation for lblAction's procedure; the
    // starting folder; the open data file as the chosen file.
    void SetUpForm();
    // The folder Browse starts in: the open file's folder, else the default
    // data folder, else the program folder.
    QString StartFolder() const { return startFolder_; }

    // True when `path` names the open data file (the same file on disk).
    static bool IsOpenDataFile(const QString& path);

    void cmdBrowse_Click();
    void cmdDBUtil_Click(int Index);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool setUp_ = false;
    QString startFolder_;
};

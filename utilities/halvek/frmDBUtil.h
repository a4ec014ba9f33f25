#pragma once
// Halvek's one window: choose Compact or Repair, then a data file, then Start.
//
// In place of the drive, folder and file lists the right side holds the file
// list of one folder (`File1`, "*.mdb"), the folder's name (`lblFolder`) and
// Browse, which opens the file dialog: a file chosen there moves the list to
// its folder and selects it.

#include <QWidget>

class QFrame;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class styledButton;

class frmDBUtil : public QWidget
{
    Q_OBJECT
public:
    explicit frmDBUtil(QWidget* parent = nullptr);

    // The start: false (after saying so) when another copy of Halvek runs;
    // the caller then ends the program.
    bool Form_Load();

    QFrame* vsElastic1 = nullptr; // the panel under every control
    QLabel* lblHeader = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* txtExplain = nullptr;
    styledButton* cmdDBUtil[4] = {}; // 0 Start, 1 Cancel / Exit, 2 OK, 3 New procedure
    QListWidget* File1 = nullptr;
    QLabel* lblFolder = nullptr;
    styledButton* cmdBrowse = nullptr;
    QFrame* vseWhich = nullptr;
    QRadioButton* optWhich[2] = {};
    QLabel* lblWhich[2] = {};
    QLabel* lblAction = nullptr; // hidden: "COMPACT", "REPAIR" or empty

    // The chosen file (full path) of the run under way or last run.
    QString ChosenFile() const { return chosenFile_; }
    // The folder the file list shows.
    QString Folder() const { return folder_; }
    // Points the file list at `folder` ("*.mdb", sorted).
    void SetFolder(const QString& folder);

    void NewProcedure();
    void SetUpForm();
    void cmdDBUtil_Click(int Index);
    void cmdBrowse_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StartProcedure();
    void Ok();

    QString chosenFile_;
    QString folder_;
};

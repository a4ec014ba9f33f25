#pragma once
// The installer's one window: the target folder with its browse button,
// Install and Exit, and the progress of the installation.

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace Install {
class Installer;
}

class frmInstall : public QWidget
{
    Q_OBJECT
public:
    explicit frmInstall(Install::Installer& installer);

    QTabWidget* tabInstall = nullptr; // one tab; its strip lies above the window's top edge
    QLabel* lblHeading = nullptr;
    QLabel* lblSubHeading = nullptr;
    QLabel* imgIcon = nullptr;
    QLabel* lblNotes = nullptr;
    QGroupBox* fraTarget = nullptr;
    QLabel* lblTarget = nullptr;
    QLineEdit* txtTarget = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QPushButton* cmdInstall = nullptr;
    QPushButton* cmdExit = nullptr;
    QLabel* lblProgress = nullptr;
    QProgressBar* prgInstall = nullptr;
    QLabel* lblAfter = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Install::Installer& installer_;
};

#pragma once
// frmAbout: the about box, a borderless window with rounded corners that
// shows the program's version, opens the maker's web page and the system
// information window.

#include <QDialog>

class QLabel;
class QPushButton;
class styledButton;

class frmAbout : public QDialog
{
    Q_OBJECT
public:
    // `version` as "major.minor.revision" (the application's version when empty).
    explicit frmAbout(QWidget* owner = nullptr, const QString& version = QString());

    // "Version " and the major, minor and revision numbers without leading
    // zeros ("05.00.0003" gives "Version 5.0.3"); missing parts count as 0.
    static QString VersionText(const QString& version);

    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblNotice = nullptr;
    QPushButton* cmdWebSite = nullptr;
    styledButton* cmdOK = nullptr;
    styledButton* cmdSysInfo = nullptr;

    void cmdOK_Click();
    void cmdSysInfo_Click();
    void cmdWebSite_Click();
    void StartSysInfo();

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};

// The system information window: the operating system, the Qt and SQLite
// versions and the program folder.
class frmSysInfo : public QDialog
{
    Q_OBJECT
public:
    explicit frmSysInfo(QWidget* owner = nullptr);
    // The lines it shows, as "name<TAB>value".
    static QStringList InfoLines();
};

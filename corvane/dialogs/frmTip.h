#pragma once
// frmTip: the "Tip of the Day" window. It shows one line of the tips file
// "TIPOFDAY.TXT" of the program folder at a time, starting at a random line,
// and keeps the start-up option (DEFS dstod) in the settings file.

#include <QDialog>
#include <QRandomGenerator>
#include <QStringList>
#include <optional>

class QCheckBox;
class QLabel;
class styledButton;

class frmTip : public QDialog
{
    Q_OBJECT
public:
    // `appDir` holds the tips file; `iniPath` is the settings file (by
    // default the one the program uses for `appDir`). The window loads at once;
    // when the tips file cannot be read it stays hidden (TipsLoaded() false).
    explicit frmTip(QWidget* owner = nullptr, const QString& appDir = QString(), const QString& iniPath = QString());
    ~frmTip() override;

    // The random first pick follows `seed` in every window loaded after this
    // call (tests); without it the clock seeds it.
    static void SeedRandom(std::optional<quint32> seed);

    bool TipsLoaded() const { return tipsLoaded_; }

    // Controls.
    QWidget* picTip = nullptr;
    QLabel* lblDidYouKnow = nullptr;
    QLabel* lblTipText = nullptr;
    styledButton* cmdOK = nullptr;
    styledButton* cmdNextTip = nullptr;
    QCheckBox* chkLoadTipsAtStartup = nullptr;

    // State.
    QStringList Tips;
    int CurrentTip = 0; // 1-based
    bool FirstTip = true;
    bool TipsLoading = true;

    bool LoadTips(const QString& sFile);
    void NextTip();
    void DisplayCurrentTip();
    void cmdOK_Click();
    void cmdNextTip_Click() { NextTip(); }
    void chkLoadTipsAtStartup_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Form_Load(const QString& appDir);
    QString iniPath_;
    QRandomGenerator rng_;
    bool tipsLoaded_ = false;
};

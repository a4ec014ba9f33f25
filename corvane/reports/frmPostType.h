#pragma once
// PostType: "Posting Journal Parameters", the scope and the period of the
// posting journal. The caller shows it modally and reads its Tag: the
// journal code (PostingJournal.h) or "CANCEL". While it is loaded,
// its flag in App.OpenFlags is set.

#include "platform/forms/ControlArray.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class styledButton;

class PostType : public QDialog
{
    Q_OBJECT
public:
    explicit PostType(QWidget* owner = nullptr);
    ~PostType() override;

    QLabel* pnlTitle = nullptr;
    QGroupBox* fraScope = nullptr;
    QGroupBox* fraPeriod = nullptr;
    forms::ControlArray<QRadioButton> optPostType{QStringLiteral("optPostType")};
    forms::ControlArray<QRadioButton> optPostPeriod{QStringLiteral("optPostPeriod")};
    forms::ControlArray<QRadioButton> optPostEffDt{QStringLiteral("optPostEffDt")};
    forms::ControlArray<QLineEdit> txtPostDt{QStringLiteral("txtPostDt")};
    styledButton* cmdOkay = nullptr;
    styledButton* cmdCancel = nullptr;

    void optPostPeriod_Click(int Index);
    void optPostPeriod_KeyPress(int Index, int& KeyAscii);
    void optPostEffDt_KeyPress(int Index, int& KeyAscii);
    void txtPostDt_KeyPress(int Index, int& KeyAscii);
    void txtPostDt_GotFocus(int Index);
    void txtPostDt_LostFocus(int Index);
    void cmdOkay_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void EnablePeriod(bool on);
    bool specific() const;
};

#pragma once
// TranType: "Loan Transaction Report", the kind of transaction report of the
// selected account: every transaction of the loan's life or a statement of
// account for a period. The caller shows it modally and reads its Tag:
// "ALLT", the statement code (TranReport.h) or "CANCEL". While it is loaded,
// its flag in App.OpenFlags is set.

#include "platform/forms/ControlArray.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QRadioButton;
class styledButton;

class TranType : public QDialog
{
    Q_OBJECT
public:
    // For the account `acctNum` (`acctName`), the one its caption names.
    TranType(const QString& acctNum, const QString& acctName, QWidget* owner = nullptr);
    ~TranType() override;

    QLabel* pnlAcct = nullptr;
    QLabel* lblSelect = nullptr;
    forms::ControlArray<QRadioButton> optTranType{QStringLiteral("optTranType")};
    forms::ControlArray<QLineEdit> txtStmtDt{QStringLiteral("txtStmtDt")};
    styledButton* cmdOkay = nullptr;
    styledButton* cmdCancel = nullptr;

    void optTranType_Click(int Index);
    void optTranType_KeyPress(int Index, int& KeyAscii);
    void txtStmtDt_KeyPress(int Index, int& KeyAscii);
    void txtStmtDt_GotFocus(int Index);
    void txtStmtDt_LostFocus(int Index);
    void cmdOkay_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool statement() const;
};

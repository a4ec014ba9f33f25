#pragma once
// PrntBills ("PRINT BILLS"): the through-date and options of a bill run. Print
// Bills runs it (BillRuns::RunBillRun); the window's Tag then answers "CANCEL"
// or the number of bills and notices made. The end-of-year run opens it with
// its closing date in the Tag of the End of year menu item, which becomes the
// through-date.

#include "corvane/billing/BillRun.h"

#include <QDialog>
#include <QDate>
#include <QString>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class styledButton;

namespace billing {
class BillRuns;
}

class PrntBills : public QDialog
{
    Q_OBJECT
public:
    explicit PrntBills(billing::BillRuns& runs);
    ~PrntBills() override;

    QFrame* pnlSetup = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtCloseDt = nullptr;
    QCheckBox* chkLtFees = nullptr;
    QCheckBox* chkDupBill = nullptr;
    QCheckBox* chkPrtRept = nullptr;
    QCheckBox* chkPrtMask = nullptr;
    QLabel* Label2 = nullptr;
    styledButton* cmdPrint = nullptr;
    styledButton* cmdCancel = nullptr;
    QLabel* lblBkupWarn = nullptr;
    QFrame* pnlWait = nullptr;
    QLabel* pnlMsgline = nullptr;

    // The through-date as "mm/dd/yyyy".
    QString CloseDt;
    // What the last run did (valid once the Tag holds a count).
    billing::BillRunOutcome Outcome;

    void txtCloseDt_GotFocus();
    void txtCloseDt_KeyPress(int& KeyAscii);
    void txtCloseDt_LostFocus();
    void cmdPrint_Click();
    void cmdCancel_Click();
    void ResetToolTips();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Form_Load();
    // The next-year question, asked once for one date; false when the user
    // wants another date.
    bool ConfirmNextYear();
    // The check of the through-date as the box is left; `afterClick` when
    // the click that left it has ended first.
    void CheckCloseDt(bool afterClick);

    billing::BillRuns& runs_;
    QWidget& main_;
    QString oldText_;
    bool skipCheck_ = false;
    // The next-year date the user has said Yes to, as a date: the box's
    // check and Print write the same date in different forms.
    QDate confirmedDt_;
    bool askingNextYear_ = false;
};

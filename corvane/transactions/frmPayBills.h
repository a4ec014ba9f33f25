#pragma once
// frmPayBills: the bill chooser. It lists the account's outstanding bills, one
// line each (due date, the five amounts, the bill's total) carrying the bill's
// position as its item data, and lets the user select the bills a payment is
// to settle. The caller captions it, shows it modally, and after Okay (the Tag
// is empty; "CANCEL" after Cancel) reads SelectedIds: the chosen bills by
// what they are, which the payment names them by whatever bills come and go
// in the file meanwhile.

#include <QDialog>
#include <QListWidget> // before CListBoxEx, which needs the whole class

#include "corvane/dialogs/CListBoxEx.h"
#include "corvane/transactions/BillPayment.h"
#include "platform/forms/ControlArray.h"

class QLabel;
class styledButton;

class frmPayBills : public QDialog
{
    Q_OBJECT
public:
    // The chooser over `bills` (in the order of their positions) of an
    // account that is an escrow account or not (its totals count escrow only
    // then); `centreOn` is the page it is centred on horizontally (the
    // owner's window vertically).
    frmPayBills(const std::vector<transactions::OutstandingBill>& bills, const QDate& today, bool escrowAccount,
                QWidget* owner = nullptr, QWidget* centreOn = nullptr);

    QLabel* vseListHdr = nullptr;
    QListWidget* lstBills2Pay = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    forms::ControlArray<styledButton> cmdBPay{QStringLiteral("cmdBPay")};

    void Form_Load();
    void lstBills2Pay_Click();
    void cmdBPay_Click(int Index);

    // The selected lines' bills, as positions among the bills shown, in list order.
    std::vector<int> SelectedPositions() const;
    // The selected lines' bills by their ids, in list order.
    std::vector<long long> SelectedIds() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The list's tab stops, taken from where the header's headings end.
    std::vector<int> HeadingStops() const;

    std::vector<transactions::OutstandingBill> bills_;
    QDate today_;
    bool escrowAccount_ = false;
    QWidget* centreOn_ = nullptr;
    CListBoxEx listEx_;
};

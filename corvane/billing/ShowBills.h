#pragma once
// ShowBills ("Reprint OLD Bills"): the bill history in a list; the user picks
// bills and Okay writes them, rebuilt from their history rows, into
// "~pbilold.tmp". The window's Tag answers "CANCEL" when the user cancelled.

#include <QDialog>
#include <QVariantList>
#include <array>
#include <memory>
#include <vector>

class CListBoxEx;
class QLabel;
class QListWidget;
class styledButton;
class QAction;

namespace dao {
class Database;
}

class ShowBills : public QDialog
{
    Q_OBJECT
public:
    // `rows`: the BILLHIST rows in BillDate order; over the main window
    // `owner`, with tool tips while `toolTips` is ticked.
    ShowBills(QWidget& owner, const QAction* toolTips, dao::Database& db, std::vector<QVariantList> rows);
    ~ShowBills() override;

    QLabel* Label1 = nullptr;
    QLabel* vseListHdr = nullptr;
    QListWidget* lstBills = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* vsElastic1 = nullptr;
    std::array<styledButton*, 2> cmdBPay{}; // Okay, Cancel

    // Bills written by Okay (the count line holds the number selected).
    int Written = 0;

    void lstBills_Click();
    void cmdBPay_Click(int Index);
    void ResetToolTips();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Form_Load();
    void WriteChosen();

    QWidget& main_;
    const QAction* toolTips_;
    dao::Database& db_;
    std::vector<QVariantList> rows_;
    std::unique_ptr<CListBoxEx> listEx_;
};

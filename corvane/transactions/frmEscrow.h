#pragma once
// frmEscrow ("Escrow Account Info"): the escrow movements of one account
// (its transactions with an escrow amount, in posting order) with a running
// balance, for all dates or a range of effective dates, printed as the
// escrow activity report. Shown modally; it changes nothing in the file.

#include "corvane/dialogs/CListBoxEx.h"

#include <QDate>
#include <QDialog>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QRadioButton;
class styledButton;

namespace dao {
class Database;
}
namespace preview {
struct ReportRequest;
}

namespace escrow {

// One transaction with an escrow amount.
struct Movement
{
    QVariant tranDate;
    double escroPmt = 0.0; // above 0 into the escrow account, below 0 paid from it
    double oldEscro = 0.0; // the escrow balance before it
    QString descr;
};

// The list's lines, five tab-separated fields each (date, payment to,
// payment from, description, balance; a blank field is " "): first the
// starting balance (the first movement's OldEscro), then one line per
// movement with the balance after it. No movements, no lines.
QStringList ActivityLines(const std::vector<Movement>& movements);

// The account's movements in posting order (PostDate, then the row's id),
// with effective dates from `from` to `to` (both included) when given.
// Throws dao::Error when the file cannot be read.
std::vector<Movement> ReadMovements(dao::Database& db, const QString& acctNum, std::optional<QDate> from = {},
                                    std::optional<QDate> to = {});

} // namespace escrow

class frmEscrow : public QDialog
{
    Q_OBJECT
public:
    // The movements of `account` (an LNCUST row) in the open file `db`.
    frmEscrow(dao::Database& db, const QVariantList& account, QWidget* owner = nullptr);
    ~frmEscrow() override;

    // ---- Controls ---------------------------------------------------------------
    QLabel* lblCurrAcct = nullptr;
    std::array<QRadioButton*, 2> optDisplay{};   // 0 all activity, 1 a date range
    std::array<QLineEdit*, 2> txtActivityDt{};   // 0 from, 1 to
    styledButton* cmdFindDates = nullptr;
    QListWidget* lstActivity = nullptr;
    CListBoxEx lstActivityEx;
    QLabel* lblNoList = nullptr;
    std::array<styledButton*, 2> cmdEscroInfo{}; // 0 Print, 1 Close
    QLabel* vsePlsWait = nullptr;

    // ---- Window state -------------------------------------------------------------
    bool RangeApplied = false;

    void FillList();
    void ResetToolTips();
    void Key2Date(int key);
    void cmdFindDates_Click();
    void optDisplay_Click(int index);
    void txtActivityDt_GotFocus(int index);
    void txtActivityDt_Change(int index);
    void txtActivityDt_KeyPress(int index, int& keyAscii);
    void txtActivityDt_Validate(int index, bool& cancel);
    void lstActivity_GotFocus();
    void cmdEscroInfo_Click(int index);

    // What Print hands the preview for the list shown.
    preview::ReportRequest PrintRequest() const;

private:
    void Form_Load();
    // Reads the movements (all, or the applied range) and shows them, or the
    // empty list with `noneText`.
    void ShowActivity(const QString& noneText);
    void PrintList();

    dao::Database& db_;
    QString acctNum_;
    QString acctName_;
    std::vector<escrow::Movement> movements_;
    QDate from_, to_;         // the range applied
    QString entryText_;       // a date box's text when it got the focus (Esc)
    QWidget* focusCtl_ = nullptr;
};

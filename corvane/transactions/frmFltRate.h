#pragma once
// frmFltRate ("Base Rate Index"): the history of the open file's base rate,
// one new rate with its effective date, checked and appended to FRIndex, and
// the history printed. Shown modally; the caller reads its Tag ("SAVE" or
// "CANCEL", empty when closed by the close box) and, after "SAVE", the
// accepted rate and date.

#include "platform/forms/EntrySnapshot.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QTableView;
class styledButton;

namespace dao {
class Database;
class DataControl;
class GridModel;
} // namespace dao

class frmFltRate : public QDialog
{
    Q_OBJECT
public:
    // The index of the open data file `db`.
    explicit frmFltRate(dao::Database& db, QWidget* owner = nullptr);
    ~frmFltRate() override;

    // ---- Controls ---------------------------------------------------------------
    QTableView* dbgFltRate = nullptr;
    dao::DataControl* dcFltRate2 = nullptr;
    std::array<QLabel*, 2> lblFltRate{};
    std::array<QLineEdit*, 2> txtFltRate{}; // 0 the rate, 1 the effective date
    std::array<styledButton*, 4> cmdFltRate{}; // Save, Cancel, Help, Print History
    QLabel* vsePlsWait = nullptr;

    // ---- Window state -------------------------------------------------------------
    bool InLoad = false;
    bool Refocus = false;

    void cmdFltRate_Click(int index);
    void txtFltRate_GotFocus(int index);
    void txtFltRate_LostFocus(int index);
    void txtFltRate_KeyPress(int index, int& keyAscii);
    void txtFltRate_Change(int index);
    void ResetToolTips();
    // Esc and the close box: as Cancel, asking first when an entry differs.
    void reject() override;

    // The last recorded rate and date (0 and 01/01/1980 for an empty index).
    double LastRate() const { return lastRate_; }
    QDate LastDate() const { return lastDate_; }
    // What Save accepted (four places) and its effective date; 0 and no date
    // until the Tag is "SAVE".
    double AcceptedRate() const { return acceptedRate_; }
    QDate AcceptedDate() const { return acceptedDate_; }

private:
    void Form_Load();
    void ReadLastRow();
    void AttachGrid();
    void Save();
    void PrintHistory();
    int Rows() const;

    dao::GridModel* model_ = nullptr;
    QWidget* lastFocus_ = nullptr;
    QString entryText_;
    double lastRate_ = 0;
    QDate lastDate_;
    bool hasRows_ = false;
    double acceptedRate_ = 0;
    QDate acceptedDate_;
    forms::EntrySnapshot entries_; // as loaded
};

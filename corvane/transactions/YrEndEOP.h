#pragma once
// YrEndEOP ("End of Year Update/Closeout"): the year to close, the additional
// procedures and the year-end reports with their orders. The caller shows it
// modally and reads its Tag, "OKAY" or "CANCEL" (empty when it was closed by
// its close box, which counts as Cancel), then Options(). While it is loaded,
// App.OpenFlags[OpenFlag::YearEnd] is set. Loading it sets CurrPostYr in memory to the year
// it proposes when the file records none.

#include "corvane/transactions/YearEnd.h"

#include "platform/forms/ControlArray.h"

#include <QDialog>
#include <QPointer>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class styledButton;

namespace dao {
class Database;
}

class YrEndEOP : public QDialog
{
    Q_OBJECT
public:
    // Proposes the year to close from the accounts of `db`.
    explicit YrEndEOP(dao::Database& db, QWidget* owner = nullptr);
    ~YrEndEOP() override;

    // ---- Controls ---------------------------------------------------------------
    QLabel* Label1 = nullptr;
    QLabel* lblYrEnd = nullptr;
    QLineEdit* txtCloseDt = nullptr;
    QGroupBox* fraAddlProc = nullptr;
    forms::ControlArray<QCheckBox> chkAddlProc{QStringLiteral("chkAddlProc")}; // 0 bills, 1 zeroing
    QGroupBox* fraRepts = nullptr;
    forms::ControlArray<QCheckBox> chkRepts{QStringLiteral("chkRepts")}; // 0 trial, 1 interest, 2 past due
    forms::ControlArray<QRadioButton> optTBSort{QStringLiteral("optTBSort")};
    forms::ControlArray<QRadioButton> optIntSort{QStringLiteral("optIntSort")};
    forms::ControlArray<QRadioButton> optPDSort{QStringLiteral("optPDSort")};
    QLabel* lblWarn = nullptr;
    std::array<styledButton*, 3> cmdYrEnd{}; // Okay, Help, Cancel

    // ---- Window state -------------------------------------------------------------
    bool InLoad = false;
    // The latest last-accrual date of the file, "mm/dd/yyyy", 01/01/1980 at least.
    QString LastUpdtDt;

    // What the run takes from the window.
    CrvnBas::YearEndOptions Options() const;

    void Chk4LastUpdt();
    void ResetToolTips();
    void cmdYrEnd_Click(int Index);
    void txtCloseDt_GotFocus();
    void txtCloseDt_KeyPress(int& KeyAscii);
    void txtCloseDt_LostFocus();

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override; // Esc and the close box leave as Cancel does

private:
    void Form_Load();
    // Check boxes and option buttons: the last focused control, Enter as Tab.
    void Choice_GotFocus(QWidget* control);
    void Choice_KeyPress(int& KeyAscii);
    QWidget* FirstAddlProc() const;
    void Leave(const QString& tag);

    dao::Database& db_;
    QPointer<QWidget> lastFocus_;
    QString closeDtText_;
};

#pragma once
// frmAutoPost: the "AutoPost" dialog. The user types the total of a payment
// (or a credit); the caller sets the explanation in Label2, shows the dialog
// modally and reads the Tag: "CANCEL", or the total as typed.

#include "platform/forms/ControlArray.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class styledButton;

class frmAutoPost : public QDialog
{
    Q_OBJECT
public:
    // `amountsTyped` is the sum of the payment fields already filled: above 0
    // it is the starting total. `centreOn` is the panel the dialog is centred on
    // horizontally (the owner's window vertically).
    explicit frmAutoPost(double amountsTyped = 0, QWidget* owner = nullptr, QWidget* centreOn = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* txtTotPymt = nullptr;
    QLabel* Label2 = nullptr;
    QCheckBox* chkUseCurrAccr = nullptr;
    forms::ControlArray<styledButton> cmdPost{QStringLiteral("cmdPost")};

    void Form_Load();
    void txtTotPymt_GotFocus();
    void txtTotPymt_KeyPress(int& KeyAscii);
    void txtTotPymt_LostFocus();
    void chkUseCurrAccr_KeyPress(int& KeyAscii);
    void cmdPost_Click(int Index);

protected:
    void showEvent(QShowEvent* e) override;

private:
    double amountsTyped_ = 0;
    QWidget* centreOn_ = nullptr;
    QString keptText_; // the total as it was when the box got the focus (Esc)
};

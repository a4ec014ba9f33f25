#pragma once
// frmAutoPost: the "AutoPost" dialog. The user types the total of a payment
// (or a credit); the caller sets the explanation in Label2, shows the dialog
// modally and reads the Tag: "CANCEL", or the total as shown; after Okay,
// Total() is the amount the total box accepted. Okay over a total the box
// refuses says so, naming the box, and the dialog stays.

#include "platform/forms/ControlArray.h"
#include "platform/runtime/Cents.h"

#include <QDialog>
#include <optional>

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
    void txtTotPymt_Validate(bool& Cancel);
    void txtTotPymt_LostFocus();
    void chkUseCurrAccr_KeyPress(int& KeyAscii);
    void cmdPost_Click(int Index);

    // The total as the box's rule accepted it; none while the box holds a
    // text that is no amount.
    std::optional<rt::Cents> Total() const { return total_; }
    // The box's name, as a refusal names it.
    static const QString& TotalBoxName();

protected:
    void showEvent(QShowEvent* e) override;

private:
    double amountsTyped_ = 0;
    QWidget* centreOn_ = nullptr;
    QString keptText_; // the total as it was when the box got the focus (Esc)
    std::optional<rt::Cents> total_{rt::Cents()};

    // The box's rule (the one amount reader): an empty box is 0.00, an
    // amount is shown as "Standard" and taken, a refused text is kept as
    // typed and holds none. Leaving the box over a refused text says so,
    // naming the box, and keeps the focus there.
    void TakeTotal();
};

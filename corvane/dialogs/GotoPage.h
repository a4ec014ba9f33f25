#pragma once
// GotoPage: the "Go To Page" dialog of the report preview. The preview makes
// it with the document's page count, shows it modally, reads the page number
// from ThisInput (empty after Cancel) and goes there when it lies between 1
// and the count.

#include <QDialog>

class QLabel;
class QLineEdit;
class styledButton;

class GotoPage : public QDialog
{
    Q_OBJECT
public:
    explicit GotoPage(int pageCount, QWidget* owner = nullptr);

    // Shows the dialog over `owner`; the chosen page, or 0 after Cancel. (Used
    // directly, OK leaves the hourglass up for the caller to take down once it
    // has moved to the page.)
    static int Ask(int pageCount, QWidget* owner);

    QWidget* NamePanel2 = nullptr;
    QLabel* InBoxLabel = nullptr;
    QLineEdit* ThisInput = nullptr;
    styledButton* GoButton = nullptr;
    styledButton* StopButton = nullptr;

    short PageCount = 0;
    bool AltDown = false;

    void GoButton_Click();
    void StopButton_Click();
    void ThisInput_KeyDown(int& KeyCode, int Shift);
    void ThisInput_KeyPress(int& KeyAscii);

protected:
    void showEvent(QShowEvent* e) override;
};

#pragma once
// The splash window shown while the program starts.

#include <QWidget>

class QLabel;

class frmSplash : public QWidget
{
    Q_OBJECT
public:
    frmSplash();
    ~frmSplash() override;

    QLabel* lblStatus = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblCopyright = nullptr;

    // The splash on screen, or null.
    static frmSplash* Current();
    // Shows `text` in the status label of the splash on screen, if any.
    static void SetStatus(const QString& text);
    // The window to bring to the front when the splash goes (the main window).
    static void SetNextWindow(QWidget* window);
    // Closes the splash on screen, if any.
    static void UnloadAll();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

#pragma once
// A panel (a framed caption) that the user can click, such as the Bills Due
// panel of the account tab: it raises Click on a left-button release inside
// it, so forms::OnClick binds it like a button. While it offers what a click
// does (SetOffered), it is a stop of its window's Tab walk where it stands,
// shows the focus with a dotted frame inside its border, and Space or Enter
// on it does what a click does, so what the mouse starts there the keys start
// too.

#include <QLabel>

class ClickPanel : public QLabel
{
    Q_OBJECT
    // Its caption: the keys of a command button (Space, Enter) are its own.
    Q_PROPERTY(QString Caption READ text)
public:
    explicit ClickPanel(const QString& text, QWidget* parent = nullptr);
    void SetOffered(bool offered);

signals:
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};

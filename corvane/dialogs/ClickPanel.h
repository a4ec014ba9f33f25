#pragma once
// A panel (a framed caption) that the user can click, such as the Bills Due
// panel of the account tab: it raises Click on a left-button release inside
// it, so forms::OnClick binds it like a button.

#include <QLabel>

class ClickPanel : public QLabel
{
    Q_OBJECT
public:
    explicit ClickPanel(const QString& text, QWidget* parent = nullptr);

signals:
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};

#pragma once
// A status panel that shows a caption over a bar filled from 0 to 100 percent:
// the percent bar of the wait window, the preview's update panel and the
// utilities' gauges.

#include <QColor>
#include <QString>
#include <QWidget>

namespace forms {

class PercentPanel : public QWidget
{
    Q_OBJECT
public:
    explicit PercentPanel(QWidget* parent = nullptr);

    // The text drawn centred over the bar ("0%", "- - -", "Complete!").
    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);

    // The filled share, a whole number from 0 to 100; values outside are held
    // to that range so that a miscounted caller never overdraws the panel.
    int FloodPercent() const { return percent_; }
    void setFloodPercent(int percent);

    // The colour of the filled part (a dark blue unless a caller chooses one).
    QColor FloodColor() const { return floodColor_; }
    void setFloodColor(const QColor& color);
    // The same from a colour number as forms give it (&HBBGGRR, 255 is red).
    void setFloodColor(unsigned bgr);

    // Repaints at once, for callers inside a long loop that do not return to
    // the event loop between steps.
    void Refresh();

    // Raises Notify (the gauge's owner answers it).
    void RaiseNotify(short value) { emit Notify(value); }

    QSize sizeHint() const override;

signals:
    void Notify(short value);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString caption_;
    int percent_ = 0;
    QColor floodColor_;
};

} // namespace forms

#pragma once
// HoldIt: the modeless "Please Wait ..." window that long runs show with a
// message line and a percent bar.
//
//   HoldIt::Guard wait;                       // unloads the window when the run ends
//   HoldIt& w = HoldIt::Form();               // referring to it loads it
//   w.SetMessage("\r\nProcessing selection criteria ...");
//   w.StartBar();                             // bar at 0, caption "0%", visible
//   w.ShowOn(mainWindow);
//   ... w.SetPercent(100 * done / total); ...

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <functional>

namespace forms {
class PercentPanel;
}

class HoldIt : public QWidget
{
    Q_OBJECT
public:
    // The one window, made on first use.
    static HoldIt& Form();
    static bool IsLoaded();
    // Closes and deletes the window; nothing when it is not loaded.
    static void Unload();

    // Unloads the window when it goes, so every way out of a run closes it.
    class Guard
    {
    public:
        Guard() = default;
        ~Guard() { HoldIt::Unload(); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
    };

    QLabel* lblMsgline = nullptr;
    forms::PercentPanel* vsElastic1 = nullptr;
    QPushButton* cmdCancel = nullptr; // shown only for a wait that may be cancelled

    // The message line; CR LF pairs break the line as a lone LF does.
    void SetMessage(const QString& text);
    QString Message() const;

    // The bar at 0 with `caption` ("0%", or "- - -" when no count is known), shown.
    void StartBar(const QString& caption = QStringLiteral("0%"));
    // The bar at `percent` (held to 0..100) with that number as "##0\%", repainted.
    void SetPercent(int percent);
    void HideBar();
    // A Cancel button that calls `onCancel`; an empty function takes it away.
    void OfferCancel(std::function<void()> onCancel);

    // Shows the window modeless over `owner` (centred on it; on the screen
    // without one), in front and painted at once.
    void ShowOn(QWidget* owner = nullptr);

    // Halvek's larger window: 7410 x 2280 twips, the message line and the bar
    // widened to match.
    void UseWideLayout();

private:
    HoldIt();
    std::function<void()> onCancel_;
    // What SetPercent last put on the bar; whether the bar has yet to be
    // drawn with it, and when it was last drawn.
    static constexpr qint64 kDrawEveryMs = 50;
    int shownPercent_ = -1;
    QString shownCaption_;
    bool barBehind_ = false;
    QElapsedTimer sinceDrawn_;
    static QPointer<HoldIt> instance_;
};

#pragma once
// Halvek's "Please Wait ..." window: a message line over a percent bar that
// Halvek keeps hidden (its runs have no count to show).
//
//   HoldIt::Guard wait;                 // unloads the window on every way out
//   HoldIt& w = HoldIt::Form();
//   w.SetMessage("Compacting the data file:\n...");
//   w.ShowOver(window);                 // centred over it, in front, painted

#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace forms {
class PercentPanel;
}

class HoldIt : public QWidget
{
    Q_OBJECT
public:
    static HoldIt& Form();
    static bool IsLoaded();
    static void Unload();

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

    void SetMessage(const QString& text); // repainted at once when shown
    QString Message() const;
    // Shows the window modeless, centred over `parent`, in front and painted.
    void ShowOver(QWidget* parent);

private:
    HoldIt();
    static QPointer<HoldIt> instance_;
};

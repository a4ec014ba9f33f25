#pragma once
// Halvek's "Please Wait ..." window: a message line over a percent bar that
// Halvek keeps hidden (its runs have no count to show). It shows while the
// object lives, so every way out of a run closes it:
//
//   HoldIt wait(window, "Compacting the data file:\n...");
//   ... HoldIt::Current()->SetMessage(...) from the routines it runs ...

#include <QLabel>
#include <QWidget>

namespace forms {
class PercentPanel;
}

class HoldIt : public QWidget
{
    Q_OBJECT
public:
    // Shows the window modeless with `message`, centred over `parent`, in
    // front and painted at once.
    HoldIt(QWidget* parent, const QString& message);
    ~HoldIt() override;
    HoldIt(const HoldIt&) = delete;
    HoldIt& operator=(const HoldIt&) = delete;

    // The window shown now; nullptr when none is.
    static HoldIt* Current();

    QLabel* lblMsgline = nullptr;
    forms::PercentPanel* vsElastic1 = nullptr;

    void SetMessage(const QString& text); // repainted at once
    QString Message() const { return lblMsgline->text(); }
};

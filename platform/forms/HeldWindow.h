#pragma once
// A window held for a run: disabled while the run works, then given back as
// it was.

#include <QPointer>
#include <QWidget>

namespace forms {

// Disables `window` while it lives (or until Release) and then gives it back
// as it was: enabled again when it was enabled, with the focus on the control
// that had it when that control still takes it. Disabling a window takes the
// focus from its controls, and enabling it does not give it back.
class HeldWindow
{
public:
    explicit HeldWindow(QWidget& window);
    ~HeldWindow() { Release(); }
    HeldWindow(const HeldWindow&) = delete;
    HeldWindow& operator=(const HeldWindow&) = delete;
    void Release();

private:
    QWidget& window_;
    QPointer<QWidget> focus_;
    bool wasEnabled_;
    bool held_ = true;
};

} // namespace forms

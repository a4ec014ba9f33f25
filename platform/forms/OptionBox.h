#pragma once
// A check box for an option that may be off elsewhere.

#include <QCheckBox>

namespace forms {

// A user's click (or Space) ticks or clears the box, never more: the grey,
// partly checked look is set by code only, to show that the option is off
// where it is decided (the preferences), and a click on a grey box ticks it.
// A plain tristate box would go from clear to grey, which reads as a mark
// while it is saved as off.
class OptionBox : public QCheckBox
{
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }
};

} // namespace forms

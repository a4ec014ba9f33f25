#pragma once
// What the user can change in a window, taken once the window is filled, so
// that Cancel, Esc and closing the window know whether an entry would be
// dropped: a typed entry not yet left counts as well as one left.

#include <QPointer>
#include <QVariant>

#include <utility>
#include <vector>

class QWidget;

namespace forms {

class EntrySnapshot
{
public:
    // Notes the value of every control below `root` a user changes: the text
    // of each box that is not read-only, the state of each check box and
    // option, the choice of each list, the value of each spin box and the text
    // of each text area.
    void Take(const QWidget* root);
    // Whether any noted control now holds another value. Texts that read as
    // the same amount or the same date are the same ("1234.5" and "1,234.50"):
    // a box reformatted as it is entered or left has not changed.
    bool Differs() const;

private:
    std::vector<std::pair<QPointer<QWidget>, QVariant>> values_;
};

} // namespace forms

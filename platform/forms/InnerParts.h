#pragma once
// Parts of compound controls, for the forms layer's walks over a window.

class QWidget;

namespace forms {

// Whether `w` is a part of a compound control below `root` (a combo's edit
// line, a spin box's editor, a grid's cell editor): reached, filled and
// noted through its control.
bool IsInnerPart(const QWidget* w, const QWidget* root);

} // namespace forms

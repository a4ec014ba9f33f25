#pragma once
// The backgrounds of edit boxes: white where the user types, the button face
// where the program fills the value. Each holds while the box is enabled
// only: a box that cannot act is drawn disabled, as every other box is.

#include <QString>

namespace forms {

inline const QString kWhiteBox = QStringLiteral("*:enabled { background: white; }");
inline const QString kButtonFaceBox = QStringLiteral("*:enabled { background: palette(button); }");

} // namespace forms

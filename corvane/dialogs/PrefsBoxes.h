#pragma once
// Small helpers the Preferences dialog's files share: how a yes/no setting is
// written and how its check box is read and set.

#include <QCheckBox>
#include <QString>

namespace prefs_boxes {

inline QString YesNo(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }
inline bool Marked(const QCheckBox* c) { return c->checkState() == Qt::Checked; }
inline void SetBox(QCheckBox* c, bool on)
{
    c->setTristate(false);
    c->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

} // namespace prefs_boxes

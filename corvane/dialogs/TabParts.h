// Small parts the main window's tabs are built from, shared by the account,
// transaction and billing tabs so that they look alike.
#pragma once

#include "platform/forms/BoxLook.h"

#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QWidget>

namespace tabparts {

// A right-aligned field caption that never shrinks below its text.
inline QLabel* Caption(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(l->sizeHint().width());
    return l;
}

// A read-only copy: locked, no tab stop, button-face background.
inline QLineEdit* CopyBox(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    e->setStyleSheet(forms::kButtonFaceBox);
    return e;
}

} // namespace tabparts

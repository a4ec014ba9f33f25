#pragma once
// Controls of the transaction and billing tabs as the record-mode controller
// reaches them: by their names, so that it works with whatever those tabs
// have built. A control that does not exist is skipped.

#include <QString>

class QObject;
class QWidget;

namespace tabparts {

QWidget* Named(const QObject* window, const QString& name);
void FocusNamed(const QObject* window, const QString& name);
void ShowNamed(const QObject* window, const QString& name, bool visible);
void EnableNamed(const QObject* window, const QString& name, bool enabled);

} // namespace tabparts

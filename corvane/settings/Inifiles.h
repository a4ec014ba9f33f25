#pragma once
// Access to the settings file "Corvane.ini", shared by Corvane and the
// utilities: one key at a time, as the preferences and the other settings are
// kept.

#include "platform/profile/Profile.h"

#include <QList>
#include <QString>

namespace INIFILES {

// The value of `key` in `section` of the settings file `file`, at most 254
// characters; the empty text when the file, section or key is absent. Never
// reports an error.
QString ReadIniKey(const QString& section, const QString& key, const QString& file);

// Writes `value` under `key` in `section` of `file`, creating what is missing
// and keeping every other line. Non-zero on success; on failure the user is
// told ("DATA NOT SAVED") and the result is 0.
int WriteIniKey(const QString& section, const QString& key, const QString& value, const QString& file);

// Several keys in one replacement of the file (all or none), with the same
// single message on failure.
int WriteIniKeys(const QList<profile::Entry>& entries, const QString& file);

} // namespace INIFILES

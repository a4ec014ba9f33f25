#include "corvane/settings/Inifiles.h"

#include "platform/forms/Modal.h"

namespace INIFILES {

QString ReadIniKey(const QString& section, const QString& key, const QString& file)
{
    return profile::ReadString(file, section, key);
}

int WriteIniKeys(const QList<profile::Entry>& entries, const QString& file)
{
    if (profile::WriteStrings(file, entries))
        return 1;
    forms::MsgBox("Error saving your data to the " + file + " file ... please investigate.", forms::vbExclamation,
                  "DATA NOT SAVED");
    return 0;
}

int WriteIniKey(const QString& section, const QString& key, const QString& value, const QString& file)
{
    return WriteIniKeys({profile::Entry{section, key, value}}, file);
}

} // namespace INIFILES

#include "corvane/settings/Inifiles.h"

#include "platform/forms/Modal.h"
#include "platform/runtime/Files.h"

using namespace Qt::StringLiterals;

namespace INIFILES {

QString ReadIniKey(const QString& section, const QString& key, const QString& file)
{
    return profile::ReadString(file, section, key);
}

int WriteIniKeys(const QList<profile::Entry>& entries, const QString& file)
{
    // A link (or a pipe) at the settings file's name is replaced by the file
    // itself, never written through: the user is told what was there.
    const QString found = rt::FoundAtName(file);
    if (profile::WriteStrings(file, entries)) {
        if (!found.isEmpty() && rt::FoundAtName(file).isEmpty())
            forms::MsgBox(u"The settings file "_s + file + u" was "_s + found +
                              u".\n\nYour settings are now kept in a file of their own under that name; "_s +
                              (found.startsWith(u"a link"_s) ? u"the file the link led to was left as it was."_s
                                                              : u"nothing was written to what was there."_s),
                          forms::vbInformation, u"Settings file replaced"_s);
        return 1;
    }
    forms::MsgBox("Error saving your data to the " + file + " file ... please investigate.", forms::vbExclamation,
                  "DATA NOT SAVED");
    return 0;
}

int WriteIniKey(const QString& section, const QString& key, const QString& value, const QString& file)
{
    return WriteIniKeys({profile::Entry{section, key, value}}, file);
}

} // namespace INIFILES

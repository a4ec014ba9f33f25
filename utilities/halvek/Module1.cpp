#include "utilities/halvek/Module1.h"

#include "platform/dao/Maintenance.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/profile/Profile.h"
#include "utilities/halvek/HoldIt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QWidget>
#include <cmath>

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

QString& AppDirSetting()
{
    static QString dir;
    return dir;
}

// The file cannot be processed while someone else has it open: Halvek cannot
// close it in another program, so it says where to close it instead.
void SayInUse(const QString& path)
{
    forms::MsgBox(
        u"The file --- "_s + path + u"\nis open in Corvane or in another program."_s +
            u"\n\nThis procedure requires EXCLUSIVE use of the file: close it there and try again."_s,
        forms::vbExclamation, u"File in use..."_s);
}

} // namespace

QString AppDir()
{
    QString dir = AppDirSetting().isEmpty() ? QCoreApplication::applicationDirPath() : AppDirSetting();
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

void SetAppDir(const QString& folder)
{
    AppDirSetting() = folder;
}

QString SettingsPath()
{
    // The main program keeps its settings beside itself when it can write
    // there, else in the user's data folder (a copy of the installed file);
    // Halvek only reads, so it takes the user's copy when the program folder
    // is closed to writing and that copy exists.
    const QString installed = AppDir() + u"Corvane.ini"_s;
    if (QTemporaryFile(AppDir() + u".halvek-probe-XXXXXX"_s).open())
        return installed;
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + u"/.local/share"_s;
    const QString user = base + u"/Corvane/Corvane.ini"_s;
    return QFileInfo(user).isFile() ? user : installed;
}

QString DefaultDataDir()
{
    const QString dir = profile::ReadString(SettingsPath(), u"DEFS"_s, u"ddir"_s).trimmed();
    // A folder that is gone (another machine's setting) would leave an empty list.
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        return AppDir();
    return dir;
}

bool FileExists(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() > 0;
}

void CenterOnParent(QWidget* child, QWidget* parent, bool /*flag*/)
{
    if (!child || !parent)
        return;
    const QRect p = parent->frameGeometry();
    const QRect c = child->frameGeometry();
    const int left = p.left() + int(std::floor((p.width() - c.width()) / 2.0));
    const int top = p.top() + int(std::floor((p.height() - c.height()) / 2.0));
    child->move(left, top < 0 ? 0 : top);
}

bool PackDatabase(const QString& path)
{
    if (path.trimmed().isEmpty()) {
        forms::Beep();
        return false;
    }
    const dao::CompactResult r = dao::CompactInPlace(path);
    switch (r.outcome) {
    case dao::MaintenanceOutcome::Done:
        return true;
    case dao::MaintenanceOutcome::InUse:
        SayInUse(path);
        return false;
    case dao::MaintenanceOutcome::Changed:
        forms::MsgBox(u"The file --- "_s + path +
                          u"\nwas changed by another program while it was being compacted, "_s +
                          u"so it was left as it was."_s +
                          u"\n\nPlease close the file in the other program and try again."_s,
                      forms::vbExclamation, u"File in use..."_s);
        return false;
    case dao::MaintenanceOutcome::NotReplaced:
        forms::MsgBox(u"The 'compact' procedure suceeded but I was unable to replace "_s + path +
                          u" with the compacted file.  "_s +
                          u"Please exit the program and manually copy the file "_s + r.copyPath + u" to "_s +
                          path + u"."_s,
                      forms::vbExclamation, u"Process incomplete..."_s);
        return false;
    case dao::MaintenanceOutcome::Failed:
        break;
    }
    forms::MsgBox(u"The 'compact' procedure was unsucessful...\nError #"_s + QString::number(r.errorNumber) +
                      u": "_s + r.errorText + u"\n\nPlease investigate error and try again"_s,
                  forms::vbExclamation, u"File error"_s);
    return false;
}

bool RepairDatabaseX(const QString& path, int& code)
{
    code = 0;
    const dao::RepairResult r = dao::RepairInPlace(path);
    if (r.outcome == dao::MaintenanceOutcome::InUse) {
        SayInUse(path);
        return false;
    }
    if (!r.ok()) {
        forms::MsgBox(u"Repair of "_s + path + u" was unsuccessful!\nError number: "_s +
                          QString::number(r.errorNumber) + u"\n"_s + r.errorText,
                      forms::vbCritical, u"File Repair Failed"_s);
        return false;
    }
    // The user should know where the damaged original went.
    const QString kept = r.keptDamagedCopy.isEmpty()
                             ? QString()
                             : u"The damaged original was kept as:\n"_s + r.keptDamagedCopy + u"\n\n"_s;
    const int answer =
        forms::MsgBox(u"The file repair was successful!\n\n"_s + kept +
                          u"Repaired files should be 'compacted' to remove any wasted space ... "_s +
                          u"do you want me to compact the file now?"_s,
                      forms::vbQuestion | forms::vbYesNo, u"File Repaired"_s);
    if (answer == forms::vbYes) {
        if (HoldIt* wait = HoldIt::Current())
            wait->SetMessage(u"Compacting the REPAIRed data file:\n"_s + path + u"\n\nDO NOT INTERRUPT!"_s);
        if (!PackDatabase(path)) {
            code = -99;
            return false;
        }
    }
    return true;
}

} // namespace Module1

#include "utilities/halvek/Module1.h"

#include "corvane/app/AppPaths.h"
#include "corvane/dialogs/DataFileMaint.h"
#include "corvane/settings/Inifiles.h"

#include <QFileInfo>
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

} // namespace

QString AppDir()
{
    QString dir = AppDirSetting().isEmpty() ? AppPaths::ProgramDir() : AppDirSetting();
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
    // Halvek only reads the settings, so it takes them where the main program
    // keeps them and copies nothing.
    return AppPaths::SettingsPathToRead(AppDir());
}

QString DefaultDataDir()
{
    const QString dir = INIFILES::ReadIniKey(u"DEFS"_s, u"ddir"_s, SettingsPath()).trimmed();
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

bool PackDatabase(const QString& path, DataFileMaint::PackedSizes* sizes)
{
    return DataFileMaint::PackDatabase(path, sizes);
}

bool RepairDatabaseX(const QString& path, int& code, QString* report)
{
    // A failed repair hands back 0: only a failed compaction after it is told apart.
    // A damaged schema is rebuilt from the template of the program folder.
    return DataFileMaint::RepairDatabaseX(
        path, code,
        {.failedCode = 0, .logLine = {}, .schemaTemplate = AppDir() + u"Blank5.cvn"_s, .report = report});
}

} // namespace Module1

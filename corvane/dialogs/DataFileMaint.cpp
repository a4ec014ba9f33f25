#include "corvane/dialogs/DataFileMaint.h"

#include "corvane/app/AppPaths.h"
#include "corvane/dialogs/HoldIt.h"
#include "platform/dao/Maintenance.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace DataFileMaint {

namespace {

// The file cannot be processed while another program has it open, and only
// that program can close it.
void SayInUse(const QString& path)
{
    forms::MsgBox(
        u"The file --- "_s + path + u"\nis open in Corvane or in another program."_s +
            u"\n\nThis procedure requires EXCLUSIVE use of the file: close it there and try again."_s,
        forms::vbExclamation, u"File in use..."_s);
}

// What a repair could not save, table by table.
QString LossText(const QList<dao::TableLoss>& losses)
{
    QString text = u"The file was repaired, but some of its data could not be saved:\n\n"_s;
    const auto number = [](long n) { return rt::Format(double(n), u"###,###,##0"_s); };
    for (const dao::TableLoss& l : losses) {
        QString lost;
        if (l.exact())
            lost = number(l.lost) + (l.lost == 1 ? u" row lost"_s : u" rows lost"_s);
        else if (l.lostUpTo < 0)
            lost = l.lost > 0 ? u"at least "_s + number(l.lost) + u" rows lost"_s : u"rows lost, their number unknown"_s;
        else
            lost = (l.lost > 0 ? number(l.lost) + u" to "_s : u"up to "_s) + number(l.lostUpTo) + u" rows lost"_s;
        text += u"    "_s + l.table + u":  "_s + lost + u" ("_s + number(l.saved) + u" saved)\n"_s;
    }
    return text + u"\n"_s;
}

} // namespace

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

bool RepairDatabaseX(const QString& path, int& code, const RepairOptions& options)
{
    code = 0;
    const QString schemaTemplate =
        options.schemaTemplate.isEmpty() ? AppPaths::ProgramDir() + u"Blank5.cvn"_s : options.schemaTemplate;
    const dao::RepairResult r = dao::RepairInPlace(path, schemaTemplate);
    if (r.outcome == dao::MaintenanceOutcome::InUse) {
        SayInUse(path);
        code = options.failedCode;
        return false;
    }
    if (!r.ok()) {
        if (options.logLine)
            options.logLine(u"* Repair error..."_s + QString::number(r.errorNumber) + u"/"_s + r.errorText + u" *"_s);
        forms::MsgBox(u"Repair of "_s + path + u" was unsuccessful!\nError number: "_s +
                          QString::number(r.errorNumber) + u"\n"_s + r.errorText,
                      forms::vbCritical, u"File Repair Failed"_s);
        code = options.failedCode;
        return false;
    }
    // The user should know where the damaged original went.
    const QString kept = r.keptDamagedCopy.isEmpty()
                             ? QString()
                             : u"The damaged original was kept as:\n"_s + r.keptDamagedCopy + u"\n\n"_s;
    const QString head = r.lostRows() ? LossText(r.losses) : u"The file repair was successful!\n\n"_s;
    const int answer =
        forms::MsgBox(head + kept +
                          u"Repaired files should be 'compacted' to remove any wasted space ... "_s +
                          u"do you want me to compact the file now?"_s,
                      (r.lostRows() ? forms::vbExclamation : forms::vbQuestion) | forms::vbYesNo, u"File Repaired"_s);
    if (answer == forms::vbYes) {
        if (HoldIt::IsLoaded()) {
            HoldIt& wait = HoldIt::Form();
            wait.SetMessage(u"Compacting the REPAIRed data file:\n"_s + path + u"\n\nDO NOT INTERRUPT!"_s);
            wait.raise();
        }
        if (!PackDatabase(path)) {
            code = -99;
            return false;
        }
    }
    return true;
}

QString ExplainText(bool compact, bool closesOpenFile)
{
    const QString w0 = compact ? u"compact"_s : u"repair"_s;
    const QString w1 = compact ? u"compacted"_s : u"repaired"_s;
    QString text = u"1.  You should ALWAYS have a current backup of the file being "_s + w1 +
                   u" before starting this procedure."_s + u"\n\n"_s;
    text += u"2.  Because the '"_s + w0 + u"' procedure creates a working "_s +
            u"copy of the file being processed you must initially have sufficient "_s +
            u"disk space for both the original and the "_s + w1 +
            u" files. This operation will fail if there isn't enough "_s + u"disk space available."_s + u"\n\n"_s;
    text += u"3.  This procedure requires EXCLUSIVE use of the file to "_s + u"be "_s + w1 +
            (closesOpenFile ? u". If the selected file is currently open and in "_s +
                                  u"use it will be closed before processing begins."_s
                            : u". If the selected file is currently open in Corvane or in another program, "_s +
                                  u"close it there before processing begins."_s) +
            u"\n\n"_s;
    if (!compact) {
        text += u"4.  The 'repair' procedure attempts to validate all system "_s +
                u"tables and indexes. Any data that can't be repaired "_s + u"is DISCARDED. If the data file can't be repaired you will "_s +
                (closesOpenFile ? u"receive an error message."_s : u"receive a message explaining the error encountered."_s) +
                u"\n\n"_s;
        text += u"5.  After repairing a file it's also a good idea to 'compact' "_s +
                u"it to defragment the file and to recover disk space... you will "_s +
                u"be offered this option after a successful 'repair' is completed."_s + u"\n\n"_s;
    }
    return text;
}

QPlainTextEdit* NewExplainBox(QWidget* parent, int top, int height, QObject* filter)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(u"txtExplain"_s);
    forms::SetTwipsGeometry(box, 180, top, 4980, height);
    box->setReadOnly(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    pal.setColor(QPalette::Text, QColor(0, 0, 128));
    box->setPalette(pal);
    box->viewport()->installEventFilter(filter);
    return box;
}

QString ProcessedText(const QString& path, qint64 bytesBefore, qint64 bytesAfter, const QString& indent)
{
    QString text = u"The file --- "_s + path + u"\nhas been successfully processed."_s;
    if (dao::SizeInKB(bytesBefore) > 0 && dao::SizeInKB(bytesAfter) > 0)
        text += u"\n\n"_s + indent + u"Original size  =  "_s + dao::SizeText(bytesBefore) + u"\n"_s + indent +
                u"Compacted size  =  "_s + dao::SizeText(bytesAfter);
    return text;
}

} // namespace DataFileMaint

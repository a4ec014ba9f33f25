#pragma once
// The compact and repair procedures with their messages, shared by the main
// program's Tools menu and Halvek. The work itself is the database layer's
// CompactInPlace and RepairInPlace; these tell the user what happened.

#include <QString>
#include <functional>

class QObject;
class QPlainTextEdit;
class QWidget;

namespace DataFileMaint {

// The room a compacted book took before and takes after, in bytes: the
// file with its log (dao::BookBytes), the log measured before the
// compaction copies it into the file.
struct PackedSizes {
    qint64 before = 0;
    qint64 after = 0;
};

// Compacts the file at `path` in place; true when it was compacted and
// replaced, with `sizes` (when given) set. Every failure has been told to the
// user ("File error", "Process incomplete...", a file in use); the file
// itself is then as it was.
bool PackDatabase(const QString& path, PackedSizes* sizes = nullptr);

struct RepairOptions {
    // The code handed back when the repair itself fails (the main program
    // uses -1, Halvek 0).
    int failedCode = -1;
    // Called with each error line of a failed repair (the trace log).
    std::function<void(const QString&)> logLine{};
    // A data file whose schema is rebuilt when the file's own cannot be read;
    // empty: the template "Blank5.cvn" in the program folder.
    QString schemaTemplate{};
    // Set to what a repair lost or found that needs the user ("some of its
    // data could not be saved:" and the lines by table), empty when every
    // row was saved and kept sound, for the message that closes the run.
    QString* report = nullptr;
};

// Repairs the file at `path` (a damaged original is kept beside it) and offers
// to compact it. "The file repair was successful!" only when every row was
// saved and nothing needs the user; otherwise the offer says how much of a cut
// file is missing, names each table that lost rows with the count, and lists
// RepairFindings. True when repaired (and compacted when the user agreed):
// `code` 0. False with `code` -99 when the repair succeeded and the compaction
// failed, or options.failedCode when the repair failed; the messages were shown.
// While the wait window is loaded its message follows the compaction.
bool RepairDatabaseX(const QString& path, int& code, const RepairOptions& options = {});

// The rows of a repaired book that need the user, by table, one line each
// ("    LNTRAN:  10 rows whose account no longer exists"): rows whose account
// is not in LNCUST, then account numbers that are not valid text (bytes that
// are not UTF-8, a replacement character, a control character). Empty when
// there are none.
QString RepairFindings(const QString& path);

// The message that closes a repair: ProcessedText when `report` (see
// RepairOptions) is empty, else "has been repaired, but " and the report.
QString RepairedText(const QString& path, const QString& report);

// The explanation of a procedure ("COMPACT" or "REPAIR") in the picker.
// `closesOpenFile`: the program closes the file when it has it open (the main
// program); otherwise the user is asked to close it elsewhere (Halvek).
QString ExplainText(bool compact, bool closesOpenFile);

// The explanation box of a picker: read-only, dark blue on the button face,
// with a vertical scroll bar, at `top` (twips, 4980 wide, `height` high).
// `filter` sees the mouse events of its viewport.
QPlainTextEdit* NewExplainBox(QWidget* parent, int top, int height, QObject* filter);

// "The file --- <path>\nhas been successfully processed." with the size lines
// when both sizes are at least 1KB, each line led by `indent`.
QString ProcessedText(const QString& path, qint64 bytesBefore, qint64 bytesAfter, const QString& indent);

} // namespace DataFileMaint

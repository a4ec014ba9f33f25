#pragma once
// The bills print file: bills and notices laid out as text lines, written by
// the bill, notice and rate-change runs and laid out by the preview three to a
// page. This is its one writer and its one reader.
//
// Format: a count line of ten digits (the slots laid out, each copy of a
// duplicated bill counting), then lines of four double-quoted fields joined by
// commas, each line ended by CR LF. A slot starts at "_newb"; the other
// markers ("_center", "_2cols", "_3cols", "_4cols", "_abox", "_lfnotice", "-",
// "=") steer the layout, every other line is a table row. A double quote
// inside a value is doubled, so no value can close its field and become a
// marker. Files are written as UTF-8; files of the old system (the sample and
// mask files) are read as Windows-1252 when they are not valid UTF-8.
//
//   billing::BillsPrintWriter w;
//   if (!w.Create(path)) ...                  // w.ErrorText() says why
//   w.Heading({"R A T E   C H A N G E   N O T I C E", false, ...});
//   w.Marker(billing::kRule);
//   w.Row(" ", " ", "New Rate:", "7.7500");
//   if (!w.Finish()) ...                      // count line rewritten in place

#include "platform/runtime/Files.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

namespace billing {

// ---- File names ----------------------------------------------------------------------
inline const QString kOldBillsFile = QStringLiteral("~pbilold.tmp");
inline const QString kLateFeeFile = QStringLiteral("~ltfee.tmp");
inline const QString kPastDueFile = QStringLiteral("~pstdue.tmp");
inline const QString kRateChangeFile = QStringLiteral("~rtchg.tmp");
inline const QString kMaskFile = QStringLiteral("~pbMask.prt");

// The data file's name without its folder and without its last extension:
// "/data/Sample.mdb" gives "Sample", "loans.2005.mdb" gives "loans.2005", so
// two books in one folder never share a bills file.
QString BillsBaseName(const QString& dataFileName);
// The bill run's file: "~pb" + base name + ".tmp".
QString NewBillsFileName(const QString& dataFileName);
// Where a bills print file lies: the mask in the program folder, every other
// file in the data folder.
QString BillsFilePath(const QString& fileName, const QString& dataDir, const QString& appDir);

// ---- Lines and markers ---------------------------------------------------------------
using PrintLine = std::array<QString, 4>;

inline const QString kBlank = QStringLiteral(" "); // an empty cell or filler
inline const QString kNewBill = QStringLiteral("_newb");
inline const QString kCenter = QStringLiteral("_center");
inline const QString kTwoCols = QStringLiteral("_2cols");
inline const QString kThreeCols = QStringLiteral("_3cols");
inline const QString kFourCols = QStringLiteral("_4cols");
inline const QString kAddressBox = QStringLiteral("_abox");
inline const QString kLateFeeNotice = QStringLiteral("_lfnotice");
inline const QString kRule = QStringLiteral("-");
inline const QString kTotalRule = QStringLiteral("=");
inline const QString kDuplicateStamp = QStringLiteral("- - D U P L I C A T E - -");

// The line as written: four quoted fields with inner quotes doubled, CR LF.
QByteArray EncodeLine(const PrintLine& line);
// The four fields of a written line, unquoted and trimmed; missing fields are
// empty, surplus ones dropped.
PrintLine ParseLine(QStringView text);

// The top of every bill and notice.
struct SlotHeading
{
    QString title;                 // "P A Y M E N T   N O T I C E" ...
    bool duplicate = false;        // the copy stamped "- - D U P L I C A T E - -"
    QString printedCaption = QStringLiteral("Date printed: ");
    QString printedDate;           // today as "m/d/yyyy"
    std::array<QString, 4> lender; // LenderName, LenderAddr1..3
    int asterisks = 33;
};

// ---- Writer --------------------------------------------------------------------------
class BillsPrintWriter
{
public:
    BillsPrintWriter() = default;
    ~BillsPrintWriter();
    BillsPrintWriter(const BillsPrintWriter&) = delete;
    BillsPrintWriter& operator=(const BillsPrintWriter&) = delete;

    // Starts the file with the count line "0000000000". The lines go
    // through an rt::ReplacingFile: to `path` + ".part", created new (never
    // through a link or into a pipe), until Finish renames it to `path`, so a
    // file of that name is always whole and stays what it was until then; a
    // writer dropped before Finish removes its part. False when it cannot be
    // created. A link or a pipe at the name is replaced by the finished file,
    // and Finish tells the user what was there.
    bool Create(const QString& path);
    bool IsOpen() const;
    QString Path() const { return target_; }

    // One line of four fields, written as given (a blank cell is kBlank).
    void Row(const QString& a, const QString& b, const QString& c, const QString& d);
    // A marker line: "_newb","_newb","_newb"," " for a slot start,
    // "-","-","-"," " for a rule, the marker and three blanks otherwise.
    void Marker(const QString& marker);
    // A slot start, counted.
    void StartSlot();
    // The slot start, the centred stamp line and the four lender rows.
    void Heading(const SlotHeading& h);
    // "_abox" and the four address parts as given.
    void Address(const std::array<QString, 4>& parts);

    // Slots started so far.
    int Slots() const { return slots_; }

    // Closes the file, writes `count` (the slots started when negative) over
    // the count line in place, so the file keeps its length, and gives the
    // file its name. False when writing failed at any point (ErrorText says
    // why); the file is closed.
    bool Finish(int count = -1);
    QString ErrorText() const { return error_; }

private:
    void Write(const QByteArray& bytes);
    void WritePending();

    std::unique_ptr<rt::ReplacingFile> out_;
    QByteArray pending_; // lines not yet handed to the file
    QString target_;
    QString found_; // what stood at the name when the file was started, when not a file
    int slots_ = 0;
    QString error_;
};

// ---- Reader --------------------------------------------------------------------------
// Reads a file line by line, holding a part of the file at a time: a run's
// file of any length is laid out without being held whole.
//
//   billing::BillsPrintReader r;
//   if (r.Open(path))
//       while (const auto line = r.Next()) ...
class BillsPrintReader
{
public:
    BillsPrintReader();
    ~BillsPrintReader();
    BillsPrintReader(const BillsPrintReader&) = delete;
    BillsPrintReader& operator=(const BillsPrintReader&) = delete;

    // Opens the file, tells UTF-8 from Windows-1252 and reads the count line;
    // false when it cannot be opened.
    bool Open(const QString& path);
    // The count line's number (0 when it is not a number).
    int Count() const { return count_; }
    // The next line that is not blank, fields trimmed; none at the end.
    std::optional<PrintLine> Next();

private:
    // The next line as written (a line break inside quotes stays in it),
    // without its line break; none at the end of the file.
    std::optional<QString> NextText();

    struct State;
    std::unique_ptr<State> s_;
    int count_ = 0;
};

struct BillsPrintContent
{
    int count = 0;            // the count line's number (0 when it is not a number)
    QList<PrintLine> lines;   // every later line, fields trimmed
};

// Reads the whole file; nothing when it cannot be opened.
std::optional<BillsPrintContent> ReadBillsPrintFile(const QString& path);
// The count line's number; nothing when the file is missing or empty.
std::optional<int> ReadBillsCount(const QString& path);

} // namespace billing

#pragma once
// The frame every report composer writes inside: the prologue (orientation,
// margins, report font and its size rule, footer, printer and font check),
// the top of page 1 (blank room for the decoration, or the export heading),
// body tables with their bold rows and progress, the epilogue (custom
// criteria line), and the events of the document: first-page top margin,
// room at the top of continuation pages, bold cells, and the page decoration
// drawn over every page once the page count is known.
//
// A composer is a plain function `void Compose(ReportFrame&)`: it calls
// Prologue with its layout, opens its input (Fail() when it cannot), calls
// BeginBody, adds its tables, and ends with Epilogue. The caller starts and
// ends the document around it.

#include "corvane/preview/ReportRequest.h"
#include "platform/print/Document.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace preview {

// How a layout bounds the report font size before composing.
enum class SizeRule {
    Below8Becomes10,       // a size below 8 becomes 10
    Outside8To10Becomes10, // a size outside 8 to 10 becomes 10
    Always8,               // always 8
    Below10Becomes10,      // a size below 10 becomes 10
};
double ApplySizeRule(SizeRule rule, double size);

enum class FooterKind { Standard, Statement, None, Empty };

// The values a layout gives the frame.
struct FrameLayout
{
    int orientation = print::orPortrait; // -1 leaves it unchanged
    QString marginLeft = QStringLiteral("1in"), marginRight = QStringLiteral("1in");
    QString marginTop = QStringLiteral("1in"), marginBottom = QStringLiteral("1in");
    bool firstPageMarginAtStart = false;
    SizeRule sizeRule = SizeRule::Below8Becomes10;
    double fallbackSize = 10;
    int columns = 1;
    print::TableBorder border = print::TableBorder::None;
    FooterKind footer = FooterKind::Standard;
    int topBlankParagraphs = 0;
    QString pageHeading;
    QString columnFormat;
    QStringList tableHeader;
    bool headerShade = true;      // light grey (E0E0E0) header row
    double headerSize = 8;        // points of the header row
    QStringList exportHeadingCells; // the first is the page heading; row after row of the format's columns
    QString exportHeadingFormat;  // empty: two half-width columns by orientation
};

// The values of the current account the account boxes print.
struct AccountBoxValues
{
    QString acctNum, acctName;
    double origAmt = 0, currBal = 0, unpdInt = 0, otherDue = 0, lfDue = 0, escroBal = 0;
    int intBasis = 0;
    QDate lastPayDt, lastUpdt;
    QString perDiemCaption; // "—[ Interest PerDiem = $1.23 ]—"
};

// ---- Texts of the decoration, as functions of their inputs -------------------------
// The lender part of the footer: name, ", " address 1, a line break (", " for
// statements) address 2, ", " address 3, blank parts left out; empty when
// the option is off or the name is blank.
QString LenderText(bool footerLender, const QString& name, const QString& addr1, const QString& addr2,
                   const QString& addr3, bool statement);
QString PageNumberText(int page, int pages);          // "Page 1 of 3"
QString PrintedText(const QDateTime& when);            // "Printed 12/14/2026 1:05 pm"
QString FileText(const QString& dataFileName);         // "Filename: " + the path as it is
QString FormattingText(int pages);                     // "\r\nFormatting 3 pages..."
// A sort caption as the number column is headed: "Account Number" is "Loan
// Number" where the loan number names the accounts.
QString SortCaption(const QString& caption, bool useLoanNumber);
// The trial balance, billing summary and past-due headings' sort wording.
QString SortWording(const QString& code, const QString& customSort, bool useLoanNumber);
// The account box of the transaction report and the statement (4 rows of 5
// cells) and of the outstanding bills of one account (2 rows of 4 cells).
QList<QStringList> StatementAccountRows(const AccountBoxValues& v, bool useLoanNumber);
QList<QStringList> OutstandingAccountRows(const AccountBoxValues& v, bool useLoanNumber);

class ReportFrame
{
public:
    explicit ReportFrame(print::Document& doc);

    print::Document& Doc() { return doc_; }

    // ---- What the window hands the composers ----------------------------------------
    ReportRequest request;
    QString code;                   // "BILLP" for bills print files
    QString printerDevice;          // empty or "Display": no printer
    double firstPageMargin = 1;     // inches, the first-page box
    bool hideEscro = false;         // the hide-escrow box
    int fileRecordCount = 0;        // accounts in the open file
    AccountBoxValues account;
    QDateTime printedAt;            // the date the decoration prints
    QString makerAddress = QStringLiteral("www.corvane.example");

    // Calls out to the window; any may be empty.
    std::function<void()> noPrinter;                    // disable print and set-up
    std::function<void(int percent, const QString& caption)> progress;
    std::function<void(const QString& line)> message;   // the wait window's message line

    // ---- State the composers and events share ----------------------------------------
    QString pageHeading;
    QString columnFormat;
    QStringList tableHeader;
    QColor headerShade;
    print::Twips savedTopMargin = 0; // 0: not saved yet
    print::Twips savedY = 0;
    int headedPage = 0; // the last page that shows the body's column headings
    double bodySize = 0; // points of a body smaller than the report font; 0 for none
    bool accountBoxDrawn = false;
    int boldRow = -1; // the row of a bold total, -1 for none
    bool failed = false;            // the input could not be opened

    // Connects the document's events to this frame; call once.
    void InstallEvents();
    // Clears the state a new composition starts from (not the hand-over).
    void Reset();

    // ---- Composer steps --------------------------------------------------------------
    void Prologue(const FrameLayout& layout);
    void Fail() { failed = true; }
    // Top of page 1: blank paragraphs, or the export heading; saves the
    // vertical position.
    void BeginBody();
    // Adds `body` as one table in the column format with the header, bold
    // rows where `flags` (one per body row) is set, header row in the
    // layout's header size.
    void AddTable(const QList<QStringList>& body, const QList<bool>& flags = {});
    // One data row done: advances the progress by the row count's step.
    void Step();
    void SetPercent(int percent);
    // The body's rows print at `size` points (the font label names it).
    void BodyFontSize(double size);
    // Criteria line of custom reports, then the given closing paragraphs.
    void Epilogue(const QStringList& closing = {});

    // ---- Events ------------------------------------------------------------------------
    void BeforeHeader(int page);
    void PageStart(int page);
    void NewColumn(int column);
    void TableCell(print::TableCellEvent& e);
    void Decorate(); // after the document has ended

private:
    void DecorateJournal(int page, int pages);
    void DecorateLandscape(int page, int pages);
    void DecoratePortrait(int page, int pages);
    void ReportFont();
    double ReportSize() const;

    print::Document& doc_;
    FrameLayout layout_;
    int counter_ = 0;
};

} // namespace preview

#pragma once
// From report code to composer, document title and orientation. This table is
// the one place a report is added: give it its row in ReportDispatch.cpp with
// its `void ComposeX(ReportFrame&)`. The composers of the folders above the
// preview (the reports, the bills) are put into their rows by those folders
// through ReplaceComposer when the program starts. A row without a composer
// composes nothing and keeps the title "Corvane Report", as an unknown code.

#include <QString>

namespace preview {

class ReportFrame;
using Composer = void (*)(ReportFrame&);

struct ReportKind
{
    enum Match { Begins, Is };
    const char* pattern;     // compared with the code's first characters or with all of it
    Match match;
    const char* title;       // document title and window caption
    const char* composerName; // the composer's procedure name, for the trace
    Composer composer;       // nullptr while the report's layout is not built
    int orientation;         // print::orPortrait or print::orLandscape
    bool billsFile;          // a bills print file: the code becomes "BILLP"
};

inline constexpr const char* kDefaultTitle = "Corvane Report";

// The row a code selects, tried in the table's order; nullptr when none.
const ReportKind* FindReport(const QString& code);
// The title of a row for `code` ("Transaction Journal" for journal codes
// whose third and fourth characters are "ED").
QString ReportTitle(const ReportKind& kind, const QString& code);
// Whether the report needs landscape paper (trial balance, journals, billing
// summary, past-due report).
bool NeedsLandscape(const QString& code);

// Puts `composer` into every row of `composerName` and gives the one it
// replaces; the folders above the preview install their composers through
// it, and tests compose with a small composer of their own.
Composer ReplaceComposer(const char* composerName, Composer composer);

// Every row, for tests and listings.
const ReportKind* ReportKinds(int& count);

} // namespace preview

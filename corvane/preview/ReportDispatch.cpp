/*
 * Maps a report code to a row of one static table and answers questions from that row: its title,
 * its paper orientation and its composer. FindReport scans the rows from the top and stops at the
 * first match, and NeedsLandscape builds on it. The table is writable shared state:
 * ReplaceComposer changes the composer inside the rows, so a row pointer handed out earlier shows
 * the new composer at once. No lock guards this, so composers should be installed before another
 * thread looks reports up.
 */
#include "corvane/preview/ReportDispatch.h"

#include "corvane/preview/SmallLayouts.h"

#include "platform/print/Printers.h"

namespace preview {

namespace {

using K = ReportKind;
constexpr int P = print::orPortrait;
constexpr int L = print::orLandscape;

// The order matters: "LISTF" before its "LIST" family is excluded explicitly,
// and the journal row tests two prefixes. The rows without a composer here
// are the reports' and the bills': their folders put their composers in
// (reports::InstallComposers, billing::InstallBillsLayout).
ReportKind kKinds[] = {
    {"LIST", K::Begins, "Accounts Listing", "ComposeList", nullptr, P, false},
    {"LISTF", K::Begins, "Floating Rate Accounts Listing", "ComposeListFltRt", nullptr, P, false},
    {"TRIAL", K::Begins, "Loan Trial Balance", "ComposeTrial", nullptr, L, false},
    {"ALLT", K::Begins, "Loan Transaction Report", "ComposeTran", nullptr, P, false},
    {"STMT", K::Begins, "Statement of Account", "ComposeTran", nullptr, P, false},
    {"PC", K::Begins, "Posting Journal", "ComposePost", nullptr, L, false},
    {"PA", K::Begins, "Posting Journal", "ComposePost", nullptr, L, false},
    {"INTY", K::Begins, "Interest Paid YTD", "ComposeIntYTD", nullptr, P, false},
    {"BINF", K::Begins, "Billing Information Summary", "ComposeBInfo", nullptr, L, false},
    {"~pb", K::Begins, "New Bills", "ComposeBills", nullptr, P, true},
    {"~ltfee.tmp", K::Is, "Late Fee Notices", "ComposeBills", nullptr, P, true},
    {"~rtchg.tmp", K::Is, "Rate Change Notices", "ComposeBills", nullptr, P, true},
    {"~pstdue.tmp", K::Is, "Past Due Notices", "ComposeBills", nullptr, P, true},
    {"BILLP", K::Is, "New Bills", "ComposeBills", nullptr, P, false},
    {"RPTBP", K::Is, "Bills Printed Report", "ComposeReptBP", nullptr, P, false},
    {"OBILLCUST", K::Is, "Outstanding Bills Report", "ComposeBOutCust", nullptr, P, false},
    {"OBILLALL", K::Is, "Outstanding Bills Report", "ComposeBOutAll", nullptr, P, false},
    {"PSTDUE", K::Begins, "Past Due Report", "ComposePastDue", nullptr, L, false},
    {"RECPT", K::Is, "Payment Receipt", "ComposePymtRecpt", ComposePymtRecpt, P, false},
    {"BASRATE", K::Is, "Base Rate History", "ComposeBasRateHist", ComposeBasRateHist, P, false},
    {"NOTES", K::Is, "Notes & Reminders", "ComposeNotes", ComposeNotes, P, false},
    {"ESCRO", K::Begins, "Escrow Activity", "ComposeEscro", ComposeEscro, P, false},
};

// Compares case-sensitively. An Is row needs the whole code, so "NOTES" matches but "NOTES2" does
// not, while a Begins row accepts any ending, as "TRIAL" does for "TRIALOFF".
bool Matches(const ReportKind& k, const QString& code)
{
    const QString pattern = QString::fromLatin1(k.pattern);
    if (k.match == ReportKind::Is)
        return code == pattern;
    if (!code.startsWith(pattern))
        return false;
    // The accounts listing takes "LIST" codes that are not floating-rate ones.
    if (pattern == QLatin1String("LIST"))
        return !code.startsWith(QLatin1String("LISTF"));
    return true;
}

} // namespace

const ReportKind* FindReport(const QString& code)
{
    // The table is static, so the returned pointer stays valid while the program runs and callers
    // don't free it.
    for (const ReportKind& k : kKinds)
        if (Matches(k, code))
            return &k;
    return nullptr;
}

QString ReportTitle(const ReportKind& kind, const QString& code)
{
    // Tests the composer's name rather than the code's prefix, so the "PC" and "PA" rows are both
    // covered. A code shorter than four characters gives a shorter mid() and falls through to the
    // row's own title.
    if (QLatin1String(kind.composerName) == QLatin1String("ComposePost") && code.mid(2, 2) == QLatin1String("ED"))
        return QStringLiteral("Transaction Journal");
    return QString::fromUtf8(kind.title);
}

bool NeedsLandscape(const QString& code)
{
    const ReportKind* k = FindReport(code);
    // An unknown code has no row and counts as portrait.
    return k && k->orientation == print::orLandscape;
}

Composer ReplaceComposer(const char* composerName, Composer composer)
{
    Composer previous = nullptr;
    for (ReportKind& k : kKinds)
        if (QLatin1String(k.composerName) == QLatin1String(composerName)) {
            // Several rows can share a name: "ComposeTran" serves both "ALLT" and "STMT". The
            // value returned is the one from the last matching row, and nullptr can mean either
            // that no row has the name or that the row had no composer yet.
            previous = k.composer;
            k.composer = composer;
        }
    return previous;
}

const ReportKind* ReportKinds(int& count)
{
    count = int(std::size(kKinds));
    return kKinds;
}

} // namespace preview

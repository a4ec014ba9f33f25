/*
 * Turns the caption of a menu item into the one line of help shown for it. TextForCaption first
 * tries the numbered prefixes of the recent files, whose captions end in a path and so cannot be
 * listed, and then goes through a fixed table for a caption that is equal in full. The caption is
 * the only key, so a wording changed in the menu has to be changed in the table as well, or the
 * item loses its text. Neither list changes once it is built, so the result depends on the caption
 * alone.
 */
#include "corvane/frame/MenuStatus.h"

#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace MenuStatus {
namespace {

// A table row is written as {caption, text}. Both fields are strings, so a row with the two
// swapped still compiles, and its item would then find no help.
struct Entry
{
    // Has to equal the menu's caption character for character, with the "&" in the same place, the
    // same dots at the end and any tab and shortcut: "&New file..." without "\tCtrl+N" does not
    // find the first row.
    QString caption;
    // Shared by every item with this caption, so it has to read correctly under each menu where
    // the caption occurs; that is why the report rows speak of "the selected report" and name
    // none.
    QString text;
};

// Compared in this order; the first exact match wins.
const std::array kTexts = std::to_array<Entry>({
    {u"&New file...\tCtrl+N"_s, u"Create a NEW Corvane data file"_s},
    {u"&Open file...\tCtrl+O"_s, u"Open an existing Corvane data file"_s},
    {u"&Close file"_s, u"Close the currently opened Corvane data file"_s},
    {u"Main window position"_s, u"Mark to remember this window's position on the screen"_s},
    {u"Print Preview window position/size"_s, u"Mark to remember the Print Preview window's position and size"_s},
    {u"E&xit"_s, u"Close and exit this program"_s},
    {u"&Add new account"_s, u"Create a new Corvane Account/Customer"_s},
    {u"&Edit selected account"_s, u"Edit the currently displayed Account record"_s},
    {u"&Delete selected account"_s, u"Delete the currently displayed Account and all it's related records"_s},
    {u"&Add new transaction for this customer"_s, u"Add a new Transaction for the selected Account"_s},
    {u"&Edit selected transaction"_s, u"Edit the displayed Transaction record"_s},
    {u"&Delete selected transaction"_s, u"Delete the currently displayed Transaction record"_s},
    {u"&Add new billing instructions"_s, u"Create a new Billing Info record for the selected Account"_s},
    {u"&Edit selected billing instructions"_s, u"Edit the currently displayed Billing Info record"_s},
    {u"&Delete all billing records for this customer"_s, u"Delete the currently displayed Billing Info record and all related outstanding bills"_s},
    {u"&Add an outstanding bill for this customer"_s, u"Create a new Bills Outstanding record for the selected Account"_s},
    {u"&Edit selected outstanding bill"_s, u"Edit the currently selected Bills Outstanding record"_s},
    {u"&Delete selected outstanding bill"_s, u"Delete the currently selected Bills Outstanding record"_s},
    {u"Calculate/assess &Late Fees..."_s, u"Compute and charge Late Fees on all past due outstanding bills"_s},
    {u"&Preferences..."_s, u"View/Select your program 'defaults'"_s},
    {u"by account n&ame"_s, u"Print the selected report sorted by the Account Name field"_s},
    {u"by account n&umber"_s, u"Print the selected report sorted by the Account Number field"_s},
    {u"by servicing &branch"_s, u"Print the selected report grouped by the Branch/Office/Dept field"_s},
    {u"by servicing &officer"_s, u"Print the selected report grouped by the Servicing Officer field"_s},
    {u"&Customize this report..."_s, u"Open a form to set your own record selection criteria for this report"_s},
    {u"&Today's transactions (all accts)"_s, u"Print the selected report for all Transactions with a Posting Date of today's date"_s},
    {u"&Define the report parameters..."_s, u"Print the selected report after entering the specific parameters to be used"_s},
    {u"&Transactions/Stmt of Acct..."_s, u"Print a Transactions (history) or Statement of Account (specific dates) report for the selected Account"_s},
    {u"&All Billing Info accounts"_s, u"Print 'summary' report of all Billing Info records in file"_s},
    {u"Last bills &generated report"_s, u"Print a tabular report of the last set of Bills generated"_s},
    {u"for &selected account"_s, u"Print a report for all Bills outstanding and unpaid for selected Account only"_s},
    {u"for &all accounts"_s, u"Print a report for all Bills outstanding and unpaid for all Accounts in file"_s},
    {u"by age of &delinquency"_s, u"Print an 'aged' Past Due Report (90, 60, 30 days) for all past due Accounts"_s},
    {u"Print &new bills..."_s, u"Generate new bills for Accounts coming due within the dates you'll specify"_s},
    {u"Reprint &last bills generated"_s, u"Reprint the last set of Bills you generated for this file"_s},
    {u"Reprint &old bills..."_s, u"Select and reprint any old bills contained in your Bill History file"_s},
    {u"Print past &due notices..."_s, u"Generate and print Past Due notices for all past due accounts"_s},
    {u"End of &day"_s, u"Update interest accruals for all active Accounts in file thru today's date"_s},
    {u"End of &month..."_s, u"Update interest accruals for all active Accounts in file thru the last day of the month"_s},
    {u"End of &quarter..."_s, u"Update interest accruals and print a quarter-ending Trial Balance report"_s},
    {u"End of &year..."_s, u"Update interest accruals, print selected year-end reports, and CLOSE OUT the year"_s},
    {u"&View/Update Base Rate index..."_s, u"Review, update, and optionally print your Base Rate Index records"_s},
    {u"all &paid (zero due) bills..."_s, u"Delete all paid out Bills Outstanding records from the file"_s},
    {u"old Bill &History records..."_s, u"Select and delete unneeded records in your Bill History file"_s},
    {u"&Backup/Restore data files..."_s, u"Backup your data file(s), or Restore files from a previous backup"_s},
    {u"&Compact a data file..."_s, u"Compress a data file and recover wasted disk space"_s},
    {u"&Repair a corrupted data file..."_s, u"Attempt to repair a data file that has become corrupted/unreadable"_s},
    {u"Edit current &posting year..."_s, u"Change/correct the 'current posting year' for this file (use with caution!)"_s},
    {u"&File statistics..."_s, u"Display the statistics for the currently opened data file"_s},
    {u"&Contents"_s, u"Display the Help file's 'contents' page"_s},
    {u"&Search for Help on..."_s, u"Search the Help file for a keyword"_s},
    {u"&What's This?"_s, u"Display pop-up help for the next field/control clicked"_s},
    {u"Tip &of the Day"_s, u"Display the \"Tip of the Day\" window"_s},
    {u"&Program overview"_s, u"Display the Program Overview help topic"_s},
    {u"&Main menu Help"_s, u"Display help for the Main Menu options"_s},
    {u"Main &data form Help"_s, u"Display help for the program's main data form"_s},
    {u"&Frequently asked questions"_s, u"Displays the answers to some common questions about using this program"_s},
    {u"&How to use the Sample file"_s, u"View a 'quick-start' tutorial on using the Sample data file (Sample.mdb)"_s},
    {u"Show &Tool Tips"_s, u"Mark to show 'fly-over' Tool Tips help"_s},
    {u"Check Internet for program &updates..."_s, u"Check the Internet for latest version and upgrade patches"_s},
    {u"&About Corvane..."_s, u"Display version and license information for the program"_s},
});

} // namespace

// Tries the prefixes, then the table, and returns at the first hit. The table is a global of this
// file, so a call made while other globals are still being initialised could come before it is
// filled; the prefixes are built on the first call and kept.
QString TextForCaption(const QString& caption)
{
    // Recent files are "&1 " .. "&4 " followed by the path.
    static const std::array<QString, 4> recent = {u"&1 "_s, u"&2 "_s, u"&3 "_s, u"&4 "_s};
    // Three characters cover the "&", the digit and the space. "&1 C:\a.mdb" gives "&1 ", while
    // "&10 x" gives "&10" and matches no prefix. A caption shorter than three characters comes
    // back whole, so an empty one is no special case.
    const QString head = caption.left(3);
    // No caption in the table starts with "&" and a digit, so trying these first takes nothing
    // away from it. A row added with such a start would never be reached.
    for (const QString& r : recent) {
        // The space is part of the comparison, so a bare "&1" does not count as a recent file. The
        // path after it is not looked at, and all four share one text.
        if (head == r)
            return u"Open and load the selected data file"_s;
    }
    // A plain walk from the top is enough for a table this short. The comparison is case-sensitive
    // and ignores no spaces. No caption is listed twice at present; a second row with the same
    // caption would never be reached.
    for (const Entry& e : kTexts) {
        if (e.caption == caption)
            return e.text;
    }
    // Reached by captions with no row, a recent file numbered "&5 " among them. The caller gets an
    // empty string, not an error.
    return {};
}

} // namespace MenuStatus

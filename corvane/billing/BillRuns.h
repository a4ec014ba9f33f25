#pragma once
// The runs of the Print bills menu (new bills, reprints, past-due notices),
// of Edit > Calculate/assess Late Fees and of Tools > Delete Billing records,
// each with its questions, wait window and messages. They work on the book
// and the account session they are given and ask the rest of the main
// window through a BillRunHost; the frame connects the menus to them.

#include "corvane/billing/BillRun.h"
#include "corvane/billing/BillRunHost.h"

#include <QString>

class QMenu;
class QWidget;

namespace billing {

class BillRuns
{
public:
    BillRuns(BillRunHost& host, const BillRunFrame& frame);
    BillRuns(const BillRuns&) = delete;
    BillRuns& operator=(const BillRuns&) = delete;

    BillRunHost& Host() { return host_; }
    const BillRunFrame& Frame() const { return frame_; }

    // ---- Bill run (BillRunMenu.cpp) ----
    // Reports > Print bills > "Print &new bills...": the Print Bills window,
    // the preview of the new bills and the closing message.
    void mnuReptBillsNew_Click();
    // The bill run without the Print Bills window (the end-of-year run calls
    // it too): the late-fee pass and the alignment mask when chosen, then
    // every bill due through `choices.through`, each account's writes
    // committed on their own, with the wait window, the Retry/Cancel
    // questions of failed writes and the account shown loaded again at the
    // end. Previews nothing: see PreviewNewBills.
    BillRunOutcome RunBillRun(const BillRunChoices& choices);
    // The new bills' print file `fileName` of `count` copies in the preview;
    // true when it reached the printer (the bills menu then tagged "PRTD").
    bool PreviewNewBills(const QString& fileName, int count);
    // The alignment mask offer; false when the user cancels the bill run.
    bool PrintMask();

    // ---- Reprints (BillReprints.cpp) ----
    void mnuReptBillsLast_Click();
    void mnuReptBillsOld_Click();

    // ---- Past-due notices (PastDueNotices.cpp) ----
    void mnuReptBillsPD_Click();

    // ---- Late fees (LateFeeMenu.cpp) ----
    void mnuEditLateFees_Click();
    // The bill run's pass before it makes bills: "CRITICAL" after a stop, else `tag`.
    QString AssessLtFees(const QString& tag);

    // ---- Clean-ups (BillCleanup.cpp) ----
    void mnuUtilDelbPaid_Click();
    void mnuUtilDelbHistory_Click();

private:
    BillRunHost& host_;
    BillRunFrame frame_;
};

// The rows of `table` (a fixed table name); 0 when it cannot be read.
long TableRows(dao::Database& db, const QString& table);

// The preview of the bills print file `fileName` of `count` slots over
// `owner`, the report font capped at 10 points while it is open. True when it
// reached the printer.
bool PreviewBillsFile(QWidget* owner, const QString& fileName, int count);

// Shows the bills print file `fileName` of `count` notices over `owner`
// until it is printed or the user declines `notPrintedQuestion`; the Tag of
// `billsMenu` (the hand-over of the Print bills menu) is left empty.
void PreviewBillsNotices(QWidget* owner, QMenu* billsMenu, const QString& fileName, int count,
                         const QString& notPrintedQuestion);

} // namespace billing

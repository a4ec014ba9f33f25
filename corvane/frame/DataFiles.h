#pragma once
// The commands on the book's file, beside the main window: File > New, Open,
// Close and the recent files, Tools > File statistics, compact, repair and
// the backup launch, and the load that binds a book to the window's list and
// tabs. Made by the window once its menus and tabs exist; it connects those
// menu items to its handlers.

#include "platform/forms/BoxesShown.h"

#include <QString>

class BookWatch;
class Corvane;

namespace dao {
class Error;
}

class DataFiles
{
public:
    DataFiles(Corvane& w, BookWatch& watch);
    DataFiles(const DataFiles&) = delete;
    DataFiles& operator=(const DataFiles&) = delete;

    // Binds DataFileName to the window. A failure while binding the working
    // tables throws dao::Error to the calling command, except in the start-up
    // load of a file without accounts, which reports it itself.
    bool LoadDataFiles(bool progStart);
    bool Chk4Records();
    // The base-rate read and the sample-file offer that the opening commands
    // run before the load. The read throws dao::Error when FRIndex cannot be read.
    void ReadBaseRate(bool emptyRateIsZero = false);
    void OfferSampleSettings(const QString& fileName);
    // Shows the window without a file: list hidden, tabs and search disabled.
    void ShowNoFile();
    // Notes how the tabs look with no file open, as the window starts: the
    // close of a file shows them so again.
    void NoteTheLookWithoutAFile();
    // A file without accounts: only the account tabs, and nothing to edit.
    void ShowEmptyFile();
    void mnuFileNew_Click();
    void mnuFileOpen_Click();
    void mnuFileClose_Click();
    void LoadMRU();
    void SaveMRU();
    void mnuFileMRU_Click(int index);
    void mnuUtilFileStat_Click();
    // Opens the recent file at position 1 at start-up when AutoLoad is on;
    // false when that file is missing or unreadable.
    bool AutoLoadLastFile();
    // Loads DataFileName into the window; on failure the window shows no file.
    // Populating is set while it runs.
    bool LoadIntoWindow(bool progStart = false);
    // An opening command failed with `e`: the message (`title`, the error's
    // description and number), no file open, `toolbar` in the toolbar panel.
    // A damaged file is offered the repair instead, and reopened once mended.
    void ReportFailedOpen(const dao::Error& e, const QString& title, const QString& toolbar);

    // The text of Tools > File statistics for the open file.
    QString FileStatisticsText();
    // Closes every data control and the open database.
    void CloseDatabase();
    // Loads the book named in Book() again whole after its file was mended
    // (a repair closes every connection of the window), or closes it with
    // the reason when it still cannot be loaded.
    void ReopenAfterDBUtil();

    // ---- Compact, repair and the backup launch (DataFilesUtil.cpp) ----------------
    void mnuUtilDBUtilPack_Click();
    void mnuUtilDBUtilRepair_Click();
    void mnuUtilBackup_Click();

private:
    void ClearTabs();
    // No base rate: BaseRate -99 and an empty text.
    void ClearBaseRate();
    // Lets the open file go before another is opened: it goes to the head of
    // the recent files and every control and the database are closed.
    void ReleaseOpenFile();
    // A load that failed leaves no file, no account and the no-file window.
    void AbandonLoad();
    // The base-rate read and the sample-file offer of the opening commands.
    void ReadBaseRateAndOffer(const QString& fileName, bool emptyRateIsZero);
    void RebindListing();
    QString ChooseDataFile(bool forNew);
    // Compact and repair: the menu connections, one run, the close
    // hand-shake for the open file and the reopening after it.
    void ConnectDBUtilHandlers();
    void RunDBUtil(bool compact);
    bool CloseForDBUtil(const QString& path);

    Corvane& w_;
    // The open book's check: the book's writes wait for it, and a closed book
    // is forgotten by it.
    BookWatch& watch_;
    // The tabs' boxes as the window shows them with no file open.
    forms::BoxesShown noFile_;
};

// The floating-rate commands: Tools > View/Update Base Rate
// index with its run over the floating-rate accounts and their notices, the
// warning for a floating account without a base rate, and the change of every
// floating account to a fixed rate when the option is switched off.
#include "corvane/transactions/RateRuns.h"

#include "corvane/app/Start.h"

#include "corvane/app/AppState.h"
#include "corvane/app/Trace.h"
#include "corvane/billing/BillsPrintFile.h"
#include "corvane/dialogs/HoldIt.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/records/RecordWriters.h"
#include "corvane/settings/Prefs.h"
#include "corvane/engine/Chain.h"
#include "corvane/session/RateController.h"
#include "corvane/records/GroupedCommits.h"
#include "corvane/transactions/RateChange.h"
#include "corvane/transactions/RateChangeNotice.h"
#include "corvane/transactions/frmFltRate.h"

#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/forms/HeldWindow.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <optional>
#include <QFile>
#include <QGuiApplication>
#include <QWidget>
#include <QSet>
#include <vector>

using namespace Qt::StringLiterals;
using namespace CrvnBas;

namespace transactions {

namespace {

namespace C = col::LNCUST;
const QString kPleaseNote = u"Please note..."_s;

// What a run over the account list holds while it goes and undoes on every
// way out: the wait window, the disabled main window, the hourglass, the
// record mode; and afterwards the list back on the account it showed.
class AccountRun
{
public:
    // Takes over the screen for the run and notes where the account list stood. A list that is
    // closed or off its rows leaves the bookmark empty, and so does a database error, which is
    // traced without stopping the run.
    AccountRun(AccountRunHost& host, const QString& message) : w_(*host.Window())
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        HoldIt& wait = HoldIt::Form();
        wait.StartBar(u"0%"_s);
        wait.SetMessage(message);
        wait.ShowOn(&w_);
        try {
            dao::Recordset& rs = host.AccountList();
            if (rs.IsOpen() && !rs.BOF() && !rs.EOF_())
                bookmark_ = rs.GetBookmark();
        } catch (const dao::Error& e) {
            CrvnBas::TraceCaught(QStringLiteral("AccountRun"), e);
        }
        held_.emplace(w_);
    }
    ~AccountRun()
    {
        HoldIt::Unload();
        held_.reset();
        QGuiApplication::restoreOverrideCursor();
    }
    AccountRun(const AccountRun&) = delete;
    AccountRun& operator=(const AccountRun&) = delete;

    // Null when the list stood on no row. Callers copy the value out before the run object goes,
    // because they send the list back after the wait window has closed.
    QVariant Bookmark() const { return bookmark_.isEmpty() ? QVariant() : QVariant(bookmark_); }

    // The bar after `done` of `total` rows.
    static void Progress(int done, int total)
    {
        // The check on total keeps an empty list from dividing by zero. The percent is rounded,
        // not cut: 2 of 3 rows gives 66.67 and shows 67.
        if (HoldIt::IsLoaded() && total > 0)
            HoldIt::Form().SetPercent(int(std::lround(100.0 * done / total)));
    }

private:
    QWidget& w_;
    std::optional<forms::HeldWindow> held_;
    dao::Bookmark bookmark_;
};

// The run's commit groups with the posting year in memory kept as the file
// holds it: a year the run's first write took from the file with its stamps
// goes back with the group that held it when that group is lost, so that the
// next write takes it from the file again.
class YearGroups
{
public:
    YearGroups(dao::Database* db, session::AccountSession& session) : groups(db), session_(session) {}
    // Before an account's step.
    void Open()
    {
        // The year is noted at the start of a group and before its first write. Noting it again
        // for a later account of the same group could keep a year that came from the very writes
        // that may be lost: with 2023 in memory, a group that moves it to 2024 and then fails must
        // go back to 2023.
        if (!groups.InGroup())
            yearBefore_ = session_.CurrPostYr;
        groups.Open();
    }
    // After it (Done) and at the end (Finish): false when the group was lost.
    bool Done() { return Kept(groups.Done()); }
    bool Finish() { return Kept(groups.Finish()); }

    GroupedCommits groups;

private:
    // Passes the group's result through unchanged, so callers can still tell a saved group from a
    // lost one after the year has been put back.
    bool Kept(bool saved)
    {
        if (!saved)
            session_.CurrPostYr = yearBefore_;
        return saved;
    }
    session::AccountSession& session_;
    int yearBefore_ = 0;
};

// The notice's address: the contact's, else the billing record's, else the
// account's name alone.
std::array<QString, 4> NoticeAddress(dao::Database& db, const QVariantList& cust)
{
    const QString acct = cust.value(C::AcctNum).toString().trimmed();
    const QString name = cust.value(C::AcctName).toString();
    try {
        // The presence of a row decides, not what it holds: a contact with blank address lines
        // still wins over the billing record. The contact's lines go under the customer's own
        // name, while the billing record brings its BillName.
        dao::Recordset c = db.OpenRecordset(u"Select * FROM CONTACT WHERE AcctNum = ?"_s, {acct});
        if (!c.EOF_())
            return {name, c.Value(u"Addr1"_s).toString(), c.Value(u"Addr2"_s).toString(),
                    c.Value(u"CityStZip"_s).toString()};
        dao::Recordset b = db.OpenRecordset(u"Select * FROM BILLING WHERE AcctNum = ?"_s, {acct});
        if (!b.EOF_())
            return {b.Value(u"BillName"_s).toString(), b.Value(u"Addr1"_s).toString(), b.Value(u"Addr2"_s).toString(),
                    b.Value(u"CityStZip"_s).toString()};
    } catch (const dao::Error& e) {
        // A failed read ends the search, and the notice goes out with the name alone instead of
        // stopping the run.
        CrvnBas::TraceCaught(QStringLiteral("NoticeAddress"), e);
    }
    return {name, QString(), QString(), QString()};
}

// One account's step through the controller, traced as the step always was.
RateStep Rerate(session::RateController& rates, const Account& account, RateStepKind kind, const QDate& tranDate)
{
    TraceGuard trace("Corvane!Sub RerateAccount");
    // The base rate comes from Prefs, so it has to be set there before a run starts. The
    // transaction's date is passed apart from today's date, since a new rate may take effect on
    // another day.
    return rates.Rerate(account, kind, Prefs.BaseRate, tranDate, rt::Today());
}

QString NoticesQuestion(int count)
{
    return QString::number(count) + (count == 1 ? u" Rate Change Notice "_s : u" Rate Change Notices "_s) +
           u"generated but NOT output to the printer ... if you DO want these notices printed you must do so "
           "NOW, before this 'print data' is erased.\n\n"
           "Do you want to print the Rate Change Notices before exiting this procedure?"_s;
}

} // namespace

void RateRuns::mnuUtilRtIndx_Click()
{
    TraceGuard trace("Corvane!Sub mnuUtilRtIndx_Click");
    if (Book().DataFileName.isEmpty()) {
        forms::MsgBox(u"The 'Floating Rate Index' data is saved with each individual data file.\n\n"
                      "Please open a Corvane data file to view this information."_s,
                      forms::vbInformation, kPleaseNote);
        return;
    }
    // A base rate change is refused with a beep unless the file is ready and the record is being
    // viewed, not edited.
    if (!App.OpenFlags[OpenFlag::Ready] || Book().RecMode != RecModeView) {
        forms::Beep();
        return;
    }
    QDate effective;
    {
        frmFltRate window(host_.Db(), host_.Window());
        forms::ShowModal(window);
        // The window's tag is how it reports acceptance, so it is read while the window still
        // exists. Anything but SAVE leaves Prefs and the accounts untouched.
        if (forms::Tag(&window) != u"SAVE"_s) {
            host_.Window()->update();
            return;
        }
        // Prefs takes the new rate before RunRateChange, which compares accounts with it and hands
        // it to the controller. A rate of 7.5 is kept as text as "7.5000".
        Prefs.BaseRate = window.AcceptedRate();
        Prefs.BaseRateText = rt::Format(Prefs.BaseRate, u"##0.0000");
        effective = window.AcceptedDate();
    }
    // A failed refresh of the index list is traced, and the accounts are still adjusted.
    try {
        host_.RefreshRateIndex();
    } catch (const dao::Error& e) {
        CrvnBas::TraceCaught(QStringLiteral("mnuUtilRtIndx_Click"), e);
    }
    RunRateChange(effective);
}

void RateRuns::RunRateChange(const QDate& effective)
{
    TraceGuard trace("Corvane!Sub RunRateChange");
    dao::Recordset& rs = host_.AccountList();
    dao::Database& db = host_.Db();
    session::RateController rates(host_.Session(), db);
    const QString path = billing::BillsFilePath(billing::kRateChangeFile, App.DataDir, App.AppDir);
    // With no accounts there is nothing to adjust, so the user is not asked about notices. The new
    // base rate stays in Prefs.
    if (!rs.IsOpen() || rs.RecordCount() == 0)
        return;
    const bool wanted = forms::MsgBox(u"The file will now be searched for accounts 'tied' to the Base Rate index, "
                                      "and any accounts found will be adjusted accordingly for this rate change.\n\n"
                                      "Do you want me to print 'Rate Change Notices' for the accounts affected?"_s,
                                      forms::vbQuestion | forms::vbYesNo, u"Print Notices?"_s) == forms::vbYes;
    billing::BillsPrintWriter notices;
    // From here on, notices.IsOpen() tells whether notices are made: it covers both the user's
    // answer and a file that could not be created.
    if (wanted && !notices.Create(path))
        forms::MsgBox(u"Unable to create the rate change notices file "_s + path + u"\n\n"_s + notices.ErrorText() +
                          u"\n\nThe accounts will be adjusted without notices."_s,
                      forms::vbExclamation, kPleaseNote);

    // Set for an active floating account even when it is skipped as already moved; it decides
    // whether the file's statistics are read again at the end.
    bool metFloating = false;
    QVariant bookmark;
    {
        AccountRun run(host_, u"Adjusting floating rate accounts for new Base Index...\n\nDO NOT INTERRUPT!"_s);
        bookmark = run.Bookmark();
        // Accounts that already took this change (a run cut short and
        // started again) are left as they are.
        QSet<QString> moved;
        try {
            // If this lookup fails, the set stays empty and the run goes on without knowing which
            // accounts were already moved.
            moved = MovedToBaseRate(db, effective);
        } catch (const dao::Error& e) {
            CrvnBas::TraceCaught(QStringLiteral("RunRateChange"), e);
        }
        // Accounts are committed in groups; a group's notices are written
        // once the group is saved.
        YearGroups groups(&db, host_.Session());
        // Notices wait here until their group is saved, so that no borrower is told of a rate that
        // was rolled back with its group.
        std::vector<RateChangeNotice> pending;
        // Settles one result of the group. Saved and closed: the waiting notices are written and
        // cleared. Saved but still open: they go on waiting. Lost: they are dropped, and the user
        // is told if accounts were lost. If a group closes on its third account, three waiting
        // notices are written together; if it is lost there, none are.
        auto settle = [&](bool saved) {
            if (!saved && groups.groups.LostAccounts() > 0)
                forms::MsgBox(groups.groups.LostText(), forms::vbExclamation, kPleaseNote);
            if (saved && !groups.groups.InGroup()) {
                for (const RateChangeNotice& n : pending)
                    WriteRateChangeNotice(notices, n);
            }
            if (!saved || !groups.groups.InGroup())
                pending.clear();
        };
        const int total = int(rs.RecordCount());
        int counter = 0;
        for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
            ++counter;
            const QVariantList row = RowOf(rs);
            // Inactive accounts take no activity: they keep their rate until reactivated.
            if (row.value(C::Floating).toBool() && row.value(C::ActiveAC).toBool()) {
                metFloating = true;
                const Account account = Account::FromRow(row);
                // Skipped accounts leave before a group is opened for them. The bar is moved here
                // because continue passes over the call at the end of the loop.
                if (!AwaitsBaseRate(account, Prefs.BaseRate, moved)) {
                    AccountRun::Progress(counter, total);
                    continue;
                }
                // The group is opened before the step writes, and Done follows below whatever the
                // outcome, so a failed or untouched account still closes its turn.
                groups.Open();
                const RateStep step = Rerate(rates, account, RateStepKind::NewBaseRate, effective);
                if (step.outcome == RateStep::LeftAlone) {
                    // Changed by another program since the list was read: nothing to do.
                } else if (step.outcome != RateStep::Done) {
                    // A failed account is named to the user and gets no notice; the loop goes on
                    // with the next one.
                    forms::MsgBox(RateStepMessage(step, row.value(C::AcctNum).toString(),
                                                  row.value(C::AcctName).toString()),
                                  forms::vbExclamation, kPleaseNote);
                } else if (notices.IsOpen()) {
                    RateChangeNotice n;
                    n.lender = {Prefs.LenderName, Prefs.LenderAddr1, Prefs.LenderAddr2, Prefs.LenderAddr3};
                    n.printed = rt::Today();
                    n.useLoanNumber = Prefs.UseLoanNumber;
                    n.acctNum = row.value(C::AcctNum).toString();
                    // The balance comes from the row as it was read before the step.
                    n.currBal = engine::AmountValue(row.value(C::CurrBal));
                    // The rate printed is the one the step returned for this account, not the base
                    // rate itself.
                    n.newRate = step.tranRate;
                    n.effective = effective;
                    n.address = NoticeAddress(db, row);
                    pending.push_back(n);
                }
                settle(groups.Done());
            }
            AccountRun::Progress(counter, total);
        }
        // The last group may still be open when the list ends. Without this call its notices would
        // stay in the waiting list and not be written.
        settle(groups.Finish());
        if (HoldIt::IsLoaded())
            HoldIt::Form().SetPercent(100);
    }

    if (notices.IsOpen()) {
        // Counts the notices written, which can be fewer than the accounts visited, since lost
        // groups and failed steps leave none.
        const int count = notices.Slots();
        if (!notices.Finish(count)) {
            forms::MsgBox(u"Unable to write the rate change notices file "_s + path + u"\n\n"_s + notices.ErrorText(),
                          forms::vbExclamation, kPleaseNote);
        } else if (count == 0) {
            forms::MsgBox(u"There were no 'floating rate' accounts found in the current file."_s, forms::vbInformation,
                          u"Nothing to print..."_s);
        } else {
            PreviewRateNotices(count);
        }
    }

    if (metFloating)
        host_.ReadFileStats();
    // Removed whatever happened above, so the notices can be printed only during the preview. This
    // also clears a file left under the same name when no notices were wanted this time.
    QFile::remove(path);
    // A failed refresh is traced here so that the list is still put back on its account and the
    // window brought forward.
    try {
        host_.RefreshTranList();
    } catch (const dao::Error& e) {
        CrvnBas::TraceCaught(QStringLiteral("RunRateChange"), e);
    }
    QWidget* w = host_.Window();
    // The tag has to be set while ReturnListTo runs and is emptied right after, so that later
    // moves in the list do not meet it.
    forms::SetTag(w, u"REPOP"_s);
    host_.ReturnListTo(bookmark);
    forms::SetTag(w, QString());
    w->raise();
    w->activateWindow();
}

void RateRuns::PreviewRateNotices(int count)
{
    host_.PreviewBillsNotices(billing::kRateChangeFile, count, NoticesQuestion(count));
}

void NoRateIndex(bool fixedChosen)
{
    TraceGuard trace("Corvane!Sub NoRateIndex");
    // A rate of zero or below counts as no base rate, which includes the -99 that
    // FloatRateSwitched sets.
    if ((Prefs.BaseRate > 0 && Prefs.FloatRateOn) || fixedChosen)
        return;
    QString text;
    // The switched-off option is reported first: with the option off and a rate of 6.5 in Prefs,
    // the user is told to enable the option, not to enter a rate.
    if (!Prefs.FloatRateOn)
        text = u"The 'Floating Rate Index' option is NOT currently enabled!\r\n\r\n"
               "Select 'Edit | Preferences...' from the main menu bar to enable this "
               "feature before you attempt to use it for any new or existing accounts."_s;
    else
        text = u"There is currently NO 'Base Rate' assigned for floating rate accounts!\r\n\r\n"
               "Please select 'Tools | Update Base Rate index...' from the menu bar to "
               "enter a Base Rate or edit the current Customer to change this account "
               "to a 'fixed' rate basis."_s;
    forms::MsgBox(text, forms::vbCritical, u"C a u t i o n . . ."_s);
}

void RateRuns::ConvertToFixedRates()
{
    TraceGuard trace("Corvane!Sub ConvertToFixedRates");
    dao::Recordset& rs = host_.AccountList();
    dao::Database& db = host_.Db();
    session::RateController rates(host_.Session(), db);
    QVariant bookmark;
    {
        AccountRun run(host_, u"Converting floating rate accounts to fixed rate...\n\nDO NOT INTERRUPT!"_s);
        bookmark = run.Bookmark();
        // The index closes with a zero rate; a failed write is of no harm.
        try {
            // Sorted by date, the last row is the latest rate. A last rate of 6.5 gets a zero row
            // dated today; a last rate that is already 0 gets no second one, and an empty index
            // stays empty. When FloatRateSwitched finds zero as the last rate, it treats the file
            // as having no base rate.
            dao::Recordset index = db.OpenRecordset(u"Select * FROM FRIndex ORDER BY EffDate;"_s);
            if (!index.EOF_()) {
                index.MoveLast();
                if (index.Value(u"IndxRate"_s).toDouble() > 0)
                    db.Execute(u"INSERT INTO FRIndex (EffDate, IndxRate) VALUES (?, 0)"_s, {rt::Today()});
            }
        } catch (const dao::Error& e) {
            CrvnBas::TraceCaught(QStringLiteral("ConvertToFixedRates"), e);
        }
        const int total = int(rs.RecordCount());
        int counter = 0;
        YearGroups groups(&db, host_.Session());
        // There are no notices to hold back here, so settling a group comes down to reporting the
        // accounts lost with it.
        auto settle = [&](bool saved) {
            if (!saved && groups.groups.LostAccounts() > 0)
                forms::MsgBox(groups.groups.LostText(), forms::vbExclamation, kPleaseNote);
        };
        for (rs.MoveFirst(); total > 0 && !rs.EOF_(); rs.MoveNext()) {
            ++counter;
            const QVariantList row = RowOf(rs);
            if (row.value(C::Floating).toBool()) {
                const Account account = Account::FromRow(row);
                // Opened before the branch, so that the active and the inactive way of fixing a
                // rate are both committed with the group.
                groups.Open();
                RateStep step;
                if (row.value(C::ActiveAC).toBool()) {
                    step = Rerate(rates, account, RateStepKind::ToFixed, rt::Today());
                } else {
                    // No account stays floating without the option; an inactive
                    // one takes no accrual link, only its fixed rate.
                    step = rates.FixRateOnly(account, Prefs.BaseRate, rt::Today(), rt::Now());
                }
                // An account left alone passes without a message, as in RunRateChange; other
                // failures are shown and the loop goes on.
                if (step.outcome != RateStep::Done && step.outcome != RateStep::LeftAlone)
                    forms::MsgBox(RateStepMessage(step, row.value(C::AcctNum).toString(),
                                                  row.value(C::AcctName).toString()),
                                  forms::vbExclamation, kPleaseNote);
                settle(groups.Done());
            }
            AccountRun::Progress(counter, total);
        }
        settle(groups.Finish());
        if (HoldIt::IsLoaded())
            HoldIt::Form().SetPercent(100);
    }
    // One try covers both refreshes: if the index list fails, the transaction list is not read
    // again, but the account list is still put back below.
    try {
        host_.RefreshRateIndex();
        host_.RefreshTranList();
    } catch (const dao::Error& e) {
        CrvnBas::TraceCaught(QStringLiteral("ConvertToFixedRates"), e);
    }
    forms::SetTag(host_.Window(), u"REPOP"_s);
    host_.ReturnListTo(bookmark);
    forms::SetTag(host_.Window(), QString());
}

void RateRuns::FloatRateSwitched()
{
    TraceGuard trace("Corvane!Sub FloatRateSwitched");
    const QString enabled =
        u"You have enabled the Floating Rate Index option. \n\n"
        "Before you can utilize this option and tie Customer accounts to a 'floating rate' you must enter a "
        "'Base Rate' for each database file you use with this application. (Select 'Tools | Update Base Rate "
        "index...' on the menu bar for this purpose.)"_s;
    if (Book().DataFileName.isEmpty()) {
        // The value -99 stands for no base rate, since without an open file there is no index to
        // take one from.
        Prefs.BaseRate = -99;
        if (Prefs.FloatRateOn)
            forms::MsgBox(enabled, forms::vbInformation, kPleaseNote);
        return;
    }
    // Switching off leaves Prefs.BaseRate as it is, because ConvertToFixedRates still passes it on
    // when it fixes the accounts' rates.
    if (!Prefs.FloatRateOn) {
        const dao::Recordset& rs = host_.AccountList();
        if (!rs.IsOpen() || rs.RecordCount() == 0)
            return;
        if (forms::MsgBox(u"You have disabled the Floating Rate Index option. If any existing accounts were indexed to "
                          "the old 'Base Rate' they should be converted to a 'Fixed Rate' status. \n\n"
                          "Would you like me to convert any floating rate accounts to a fixed rate now? (Their new "
                          "fixed rate will be equal to their current 'indexed' rate.)"_s,
                          forms::vbQuestion | forms::vbYesNo, kPleaseNote) == forms::vbYes)
            ConvertToFixedRates();
        return;
    }

    // Zero stays in place when the index is empty or cannot be read, so both cases go the same way
    // as an index closed with a zero rate: the user is asked for a new one.
    double lastRate = 0;
    QDate lastDate;
    try {
        dao::Recordset index = host_.Db().OpenRecordset(u"Select * FROM FRIndex ORDER BY EffDate;"_s);
        if (!index.EOF_()) {
            index.MoveLast();
            lastRate = index.Value(u"IndxRate"_s).toDouble();
            lastDate = rt::DateValue(index.Value(u"EffDate"_s));
        }
    } catch (const dao::Error& e) {
        CrvnBas::TraceCaught(QStringLiteral("FloatRateSwitched"), e);
    }
    int answer;
    if (lastRate > 0) {
        // Taken over before the question, so answering No leaves the file's last rate in force. In
        // the text, 7.125 reads as 7.1250%.
        Prefs.BaseRate = lastRate;
        answer = forms::MsgBox(u"You have enabled the Floating Rate Index option. \n\nThe last recorded 'Base Rate' in "
                               "the current file is "_s +
                                   rt::Format(lastRate, u"##0.0000") + u"% with an effective date of "_s +
                                   rt::Format(lastDate, u"mm/dd/yyyy") +
                                   u".\n\nDo you want to modify the current Base Rate?"_s,
                               forms::vbQuestion | forms::vbYesNo, u"Please verify..."_s);
    } else {
        Prefs.BaseRate = -99;
        answer = forms::MsgBox(enabled + u"\n\nDo you want to enter a Base Rate for the currently opened file now?"_s,
                               forms::vbQuestion | forms::vbYesNo, kPleaseNote);
    }
    if (answer != forms::vbYes)
        return;
    frmFltRate window(host_.Db(), host_.Window());
    forms::ShowModal(window);
    // Only a saved rate counts: closing the window by its close box keeps the
    // rate in force, as Cancel does.
    if (forms::Tag(&window) == u"SAVE"_s)
        Prefs.BaseRate = window.AcceptedRate();
    // Runs whether or not a rate was saved; a failure is traced and the rate in Prefs stands.
    try {
        host_.RefreshRateIndex();
    } catch (const dao::Error& e) {
        CrvnBas::TraceCaught(QStringLiteral("FloatRateSwitched"), e);
    }
}

} // namespace transactions

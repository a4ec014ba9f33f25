// The record-mode controller: New, Edit and Cancel of every tab of the main
// window, the look of each mode (banners, button captions and Tags, locked
// data controls, enabled tabs) and the closing steps every transition runs.
// Controls of the transaction and billing tabs are found by their names, so
// that the controller works with whatever those tabs have built.
#include "corvane/app/Start.h"
#include "corvane/frame/Corvane.h"
#include "corvane/frame/TabPainter.h"

#include "corvane/dialogs/NamedControls.h"

#include "corvane/app/Trace.h"
#include "corvane/frame/CrvnBas.h"
#include "corvane/frame/DataFiles.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/session/ChangedText.h"
#include "corvane/settings/Prefs.h"

#include "controls/button/styledButton.h"
#include "platform/dao/DataControl.h"
#include "platform/dao/Dialect.h"
#include "platform/forms/BoxLook.h"
#include "platform/forms/EntryRules.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
using namespace accounts;
using namespace tabparts;

namespace {

const QString kNoAccount = u"(none)"_s;

const QString kInactiveText =
    u"The selected Account is currently in an INACTIVE status...\r\n\r\n"
    u"You can re-activate this Account by by clicking the Edit button "
    u"on either the 'Account Info' or 'Account Status' tabs "
    u"(which will also permit interest accruals, "
    u"Transaction postings, Bill generation, etc.)."_s;
const QString kDiscardChanges = u"Do you really want to discard any changes made?"_s;
const QString kDiscardNew = u"Do you really want to discard this new record?"_s;
const QString kConfirmTitle = u"Please confirm action..."_s;
const QString kDiscardTag = u"Discard changes and return to View mode"_s;

// Two entries of one field say the same: the same text, number or date.
bool SameEntry(const QString& a, const QString& b)
{
    const QString x = a.trimmed(), y = b.trimmed();
    if (x == y)
        return true;
    if (rt::IsDate(x) && rt::IsDate(y))
        return rt::DateValue(x) == rt::DateValue(y);
    const auto nx = rt::ParseNumber(x), ny = rt::ParseNumber(y);
    return nx && ny && rt::RoundHalfUp(*nx, 4) == rt::RoundHalfUp(*ny, 4);
}

long RowsOf(const dao::DataControl* dc)
{
    const dao::Recordset& rs = dc->GetRecordset();
    return rs.IsOpen() ? rs.RecordCount() : 0;
}

} // namespace

namespace accounts {

void FocusTabControl(const QObject* window, int tab)
{
    static const std::array<QString, Corvane::kTabCount> names = {
        QString(), QString(), u"dbgTran"_s, u"txtCust0_3"_s, u"txtBInfo0"_s, u"dbgBOut"_s};
    if (tab >= TabTranList && tab < Corvane::kTabCount)
        FocusNamed(window, names[tab]);
}

} // namespace accounts

RecordModes::RecordModes(Corvane& window) : w_(window) {}

bool RecordModes::AccountInactive() const
{
    const QVariant active = w_.AccountTab().Cust().Working()[col::LNCUST::ActiveAC];
    return !active.isNull() && !active.toBool();
}

void RecordModes::FocusTabList(int tab)
{
    if (tab == TabTranList || tab == TabTranDetail || tab == TabBillsOut)
        FocusTabControl(&w_, tab);
    else
        w_.List().dbgListing->setFocus();
}

void RecordModes::RefuseInactive(int tab, const QString& title)
{
    forms::MsgBox(kInactiveText, forms::vbExclamation, title);
    FocusTabList(tab);
}

// Banner and the two buttons of `tab` for `mode`. Tab 2 keeps the texts of
// the form design.
void RecordModes::ShowModeOnTab(int tab, int mode, bool afterAddSaved)
{
    // The banner's colour tells the mode: set through its palette, as a style
    // sheet set again polishes the label anew; its sheet holds the rest of
    // its look and is set only when another has replaced it. A caption set
    // again tells its watchers: set only when it changes.
    QLabel* banner = w_.lblRecMode[tab];
    banner->setText(ModeBanner[mode]);
    const QString sheet = u"font-weight: bold; padding: 2px;"_s;
    if (banner->styleSheet() != sheet)
        banner->setStyleSheet(sheet);
    const QColor colour = mode == RecModeView ? QColor(0x00, 0x80, 0x00) : QColor(0xff, 0x00, 0x00);
    if (banner->palette().color(QPalette::WindowText) != colour) {
        QPalette look = banner->palette();
        look.setColor(QPalette::WindowText, colour);
        banner->setPalette(look);
    }
    if (tab == TabTranList)
        return;
    styledButton* editSave = w_.cmdEditSave[tab];
    styledButton* newCan = w_.cmdNewCan[tab];
    const auto caption = [](styledButton* b, const QString& text) {
        if (b->Caption() != text)
            b->setCaption(text);
    };
    if (mode == RecModeView) {
        caption(editSave, u"&Edit"_s);
        forms::SetTag(editSave, u"Edit the displayed record"_s);
        caption(newCan, u"&New"_s);
        QString tag;
        switch (tab) {
        case TabTranDetail:
            tag = u"Add a new Transaction for this Account"_s;
            break;
        case TabBillInfo:
            tag = afterAddSaved ? u"Add Billing instructions for this Account"_s
                                : u"Add Billing Information for this Account"_s;
            break;
        case TabBillsOut:
            tag = u"Add a new Outstanding Bill for this Account"_s;
            break;
        default:
            tag = u"Add a new Account to the file"_s;
            break;
        }
        forms::SetTag(newCan, tag);
        return;
    }
    caption(editSave, u"&Save"_s);
    caption(newCan, u"&Cancel"_s);
    if (mode == RecModeEdit) {
        const std::array<QString, Corvane::kTabCount> saveTags = {
            u"Save the modified record"_s, u"Save the modified record"_s, QString(),
            u"Save the modified Transaction"_s, u"Save the modified Billing Information"_s,
            u"Save the modified Bill Outstanding"_s};
        forms::SetTag(editSave, saveTags[tab]);
        forms::SetTag(newCan, kDiscardTag);
    } else {
        const std::array<QString, Corvane::kTabCount> saveTags = {
            u"Save the new record"_s, u"Save the new record"_s, QString(), u"Save the new record"_s,
            u"Save the new Billing instructions"_s, u"Save the new Outstanding Bill"_s};
        forms::SetTag(editSave, saveTags[tab]);
        forms::SetTag(newCan, tab <= TabTranDetail ? u"Discard new record and return to View mode"_s : kDiscardTag);
    }
}

// Locks (disables) the account controls, or all five working controls; the
// account list follows dcCust, the bills grid follows when asked.
void RecordModes::SetDataControlsLocked(bool locked, bool includeAll, bool billsGrid)
{
    w_.dcCust->SetEnabled(!locked);
    w_.dcContact->SetEnabled(!locked);
    w_.List().dbgListing->setEnabled(!locked);
    if (includeAll) {
        for (dao::DataControl* dc : {w_.dcTran, w_.dcBillInfo, w_.dcBillOut})
            dc->SetEnabled(!locked);
    }
    if (billsGrid)
        EnableNamed(&w_, u"dbgBOut"_s, !locked);
}

void RecordModes::EnableTabsForView()
{
    if (HasAccount()) {
        const QSignalBlocker block(w_.vsIndexTab1);
        for (int tab : {0, 1, 2, 4})
            w_.vsIndexTab1->setTabEnabled(tab, true);
        // The rows of an account deleted elsewhere say nothing of the one the
        // follow shows next: its load sets these two.
        if (!ListedAccountGone()) {
            w_.vsIndexTab1->setTabEnabled(TabTranDetail, RowsOf(w_.dcTran) > 0);
            w_.vsIndexTab1->setTabEnabled(TabBillsOut, RowsOf(w_.dcBillOut) > 0);
        }
    }
    ShowAccountControls();
}

bool RecordModes::HasAccount() const
{
    if (Book().DataFileName.isEmpty())
        return false;
    try {
        const dao::Recordset& rs = w_.dcCust->GetRecordset();
        // Only whether there is one matters: no count of the list.
        return rs.IsOpen() && rs.CountUpTo(1) > 0;
    } catch (const dao::Error& e) {
        CrvnBas::TraceCaught(QStringLiteral("HasAccount"), e);
        return false;
    }
}

void RecordModes::ShowAccountControls()
{
    const bool account = HasAccount();
    if (!account) {
        // The account shown last (a deleted one) is no longer current.
        w_.Session().CurAcctNum = kNoAccount;
        w_.Session().CurAcctName = kNoAccount;
        w_.Session().ForgetAccount();
        w_.Painter().TranGridCaption.clear();
        w_.TranTabs().dbgTranCaption->clear();
        const QSignalBlocker block(w_.vsIndexTab1);
        if (w_.vsIndexTab1->currentIndex() != TabInfo) {
            w_.vsIndexTab1->setCurrentIndex(TabInfo);
            w_.CurTab = TabInfo;
        }
        // Account Status stays open: it shows the empty account, and its New
        // begins one as the account tab's does.
        for (int tab = TabTranList; tab < Corvane::kTabCount; ++tab)
            w_.vsIndexTab1->setTabEnabled(tab, false);
    }
    for (int tab : {TabInfo, TabStatus})
        w_.cmdEditSave[tab]->setEnabled(account);
    if (!account) {
        for (int tab : {TabTranList, TabTranDetail, TabBillsOut})
            w_.cmdEditSave[tab]->setEnabled(false);
    }
    for (int tab : {TabTranList, TabTranDetail, TabBillsOut})
        w_.cmdNewCan[tab]->setEnabled(account);
    ShowBillingState(account && w_.Session().billing.has_value());
}

void RecordModes::ShowBillingState(bool hasRow)
{
    const bool account = HasAccount();
    hasRow = hasRow && account;
    w_.mnuEditBillEdit->setEnabled(hasRow);
    w_.mnuEditBillAdd->setEnabled(account && !hasRow);
    w_.mnuEditBillDelete->setEnabled(hasRow);
    if (Book().RecMode != RecModeView)
        return;
    w_.cmdNewCan[TabBillInfo]->setEnabled(account && !hasRow);
    w_.cmdEditSave[TabBillInfo]->setEnabled(hasRow);
}

namespace {

void EnableCalendars(Corvane& w, int from, int to, bool on)
{
    for (int i = from; i <= to; ++i) {
        styledButton* b = w.AccountTab().cmdCalndr.at(i);
        if (b == nullptr)
            b = w.findChild<styledButton*>(u"cmdCalndr%1"_s.arg(i));
        if (b != nullptr)
            b->setEnabled(on);
    }
}

// Only `index` (tabs 0 and 1 together) stays open while a record is worked on.
// The others are closed at the tab bar alone: their pages are out of sight
// and out of reach, and disabling a page (and enabling it again after the
// save) would pass every control on it.
void DisableOtherTabs(Corvane& w, int index)
{
    const QSignalBlocker block(w.vsIndexTab1);
    for (int tab = 0; tab < Corvane::kTabCount; ++tab) {
        const bool pair = index <= TabStatus && tab <= TabStatus;
        if (tab == index || pair)
            w.vsIndexTab1->setTabEnabled(tab, true);
        else
            w.vsIndexTab1->tabBar()->setTabEnabled(tab, false);
    }
}

void SelectTab(Corvane& w, int tab)
{
    w.vsIndexTab1->setTabEnabled(tab, true);
    w.vsIndexTab1->setCurrentIndex(tab);
    w.CurTab = tab;
}

} // namespace

void RecordModes::ClosingSteps(int index, bool resetTips)
{
    const int mode = Book().RecMode;
    if (index == TabTranDetail) {
        ShowNamed(&w_, u"cmdDelTran"_s, mode == RecModeEdit);
        const QVariantList& t = w_.TranTabs().Draft().Working();
        namespace T = col::LNTRAN;
        const double paid = t[T::IntPymt].toDouble() + t[T::PrinPymt].toDouble() + t[T::LtFeePymt].toDouble() +
                            t[T::OtherPymt].toDouble() + t[T::EscroPmt].toDouble();
        ShowNamed(&w_, u"cmdPrtRecpt"_s, mode == RecModeView && paid > 0);
    } else if (index == TabBillInfo) {
        ShowNamed(&w_, u"cmdDelBInfo"_s, mode == RecModeEdit);
    } else if (index == TabBillsOut) {
        EnableNamed(&w_, u"cmdDelBOut"_s, mode == RecModeEdit);
    }
    for (styledButton* b : w_.cmdAcctNotes)
        b->setEnabled(mode == RecModeView);
    w_.AccountTab().cmdEscroBal->setEnabled(mode == RecModeView && w_.AccountTab().Cust().Working()[col::LNCUST::EscrowAC].toBool());
    forms::SetTag(w_.vsListLeft, QString::number(mode));
    if (resetTips)
        w_.ResetToolTips();
    SetMenus();
    // Back in view mode, the window shows what other programs committed
    // while the record was worked on.
    if (mode == RecModeView)
        w_.FollowOtherWriters();
}

int RecordModes::cmdNewCan_Click(int index)
{
    TraceGuard trace("Corvane!Sub cmdNewCan_Click", index);
    if (Book().RecMode == RecModeView) {
        // ---- A. New: enter add mode ----
        // One mode governs every tab, and a save copies them all.
        w_.Painter().PaintAllTabs();
        if (w_.CurTab == TabStatus) {
            SelectTab(w_, TabInfo);
            index = TabInfo;
        } else if (AccountInactive() && w_.CurTab >= TabTranList) {
            RefuseInactive(w_.CurTab, u"Unable to enter New mode"_s);
            return index;
        }
        if (w_.CurTab == TabTranList) {
            if (RowsOf(w_.dcTran) == 0) {
                Book().RecMode = RecModeAdd;
                w_.vsIndexTab1->setTabEnabled(TabTranDetail, true);
                EnableNamed(&w_, u"txtTran0"_s, true);
            }
            SelectTab(w_, TabTranDetail);
            index = TabTranDetail;
        }
        DisableOtherTabs(w_, index);
        Book().RecMode = RecModeAdd;
        switch (index) {
        case TabInfo:
        case TabStatus: {
            dao::Recordset& rs = w_.dcCust->GetRecordset();
            if (RowsOf(w_.dcCust) > 0) {
                try {
                    Book().CustBookmark = rs.GetBookmark();
                } catch (const dao::Error& e) {
                    CrvnBas::TraceCaught(QStringLiteral("cmdNewCan_Click"), e);
                }
            }
            w_.AccountTab().PopCust(0);
            w_.AccountTab().txtCust(col::LNCUST::AcctNum)->setReadOnly(false);
            w_.AccountTab().txtCust(col::LNCUST::AcctNum)->setStyleSheet(forms::kWhiteBox);
            SetDataControlsLocked(true, false, false);
            w_.dcCust->SetCaption(u"(new)"_s);
            for (int tab : {0, 1}) {
                ShowModeOnTab(tab, RecModeAdd);
                w_.cmdEditSave[tab]->setEnabled(true);
            }
            EnableCalendars(w_, 1, 4, true);
            w_.AccountTab().cmdWizard->setVisible(true);
            w_.AccountTab().txtCust(col::LNCUST::AcctNum)->setFocus();
            break;
        }
        case TabTranDetail: {
            try {
                if (w_.dcTran->GetRecordset().IsOpen() && RowsOf(w_.dcTran) > 0)
                    w_.TranBookmark = w_.dcTran->GetRecordset().GetBookmark();
            } catch (const dao::Error& e) {
                CrvnBas::TraceCaught(QStringLiteral("cmdNewCan_Click"), e);
            }
            w_.TranTabs().PopTran(0);
            w_.BillInfo().PopBillInfo(9);
            SetDataControlsLocked(true, true, false);
            w_.dcTran->SetCaption(u"(new)"_s);
            ShowModeOnTab(TabTranDetail, RecModeAdd);
            w_.cmdEditSave[TabTranDetail]->setEnabled(true);
            EnableCalendars(w_, 5, 5, true);
            FocusNamed(&w_, u"txtTran0"_s);
            break;
        }
        case TabBillInfo: {
            if (RowsOf(w_.dcBillInfo) == 0) {
                try {
                    w_.dcBillInfo->SetEnabled(false);
                    w_.dcBillInfo->SetRecordSource(u"Select * FROM BILLING ORDER BY "_s + Book().MainSortField + u";"_s);
                    w_.dcBillInfo->Refresh();
                    try {
                        w_.dcBillInfo->GetRecordset().MoveLast();
                    } catch (const dao::Error& e) {
                        CrvnBas::TraceCaught(QStringLiteral("cmdNewCan_Click"), e);
                    }
                    w_.dcBillInfo->SetEnabled(true);
                } catch (const dao::Error& e) {
                    CrvnBas::TraceCaught(QStringLiteral("cmdNewCan_Click"), e);
                }
            }
            w_.Populating = true;
            w_.BillInfo().PopBillInfo(0);
            EnableCalendars(w_, 6, 8, true);
            w_.Populating = false;
            SetDataControlsLocked(true, true, false);
            w_.dcBillInfo->SetCaption(u"(new)"_s);
            ShowModeOnTab(TabBillInfo, RecModeAdd);
            w_.cmdNewCan[TabBillInfo]->setEnabled(true);
            ShowNamed(&w_, u"cmdWizardB"_s, true);
            FocusNamed(&w_, u"txtBInfo2"_s);
            break;
        }
        case TabBillsOut: {
            Book().BInfChanged = false;
            w_.BillsOut().PopBillOut(0);
            SetDataControlsLocked(true, true, true);
            w_.dcBillOut->SetCaption(u"(new)"_s);
            ShowModeOnTab(TabBillsOut, RecModeAdd);
            if (w_.vsIndexTab1->currentIndex() != TabBillsOut)
                SelectTab(w_, TabBillsOut);
            w_.cmdNewCan[TabBillsOut]->setEnabled(true);
            w_.cmdEditSave[TabBillsOut]->setEnabled(true);
            EnableCalendars(w_, 9, 9, true);
            FocusNamed(&w_, u"txtBOut1"_s);
            break;
        }
        default:
            break;
        }
        ClosingSteps(index, false);
        w_.SkipLostFocus = false;
        return index;
    }

    // ---- C and D: Cancel ----
    const bool adding = Book().RecMode == RecModeAdd;
    if (EntriesChanged(index)) {
        // Kept unsaved when the user declines, whatever gets the focus then.
        Book().EditChanged = true;
        const int answer = forms::MsgBox(adding ? kDiscardNew : kDiscardChanges,
                                         forms::vbYesNo | forms::vbDefaultButton2 | forms::vbQuestion, kConfirmTitle);
        if (answer != forms::vbYes) {
            if (FocusCtl != nullptr)
                FocusCtl->setFocus();
            return index;
        }
        Book().EditChanged = false;
    }
    w_.SkipLostFocus = true;
    // An account another program deleted while it was edited has nothing to
    // go back to: the follow at the end shows the list as it stands, on this tab.
    const bool accountGone = !adding && ListedAccountGone();
    // View mode first: the controls view mode enables follow from it.
    Book().RecMode = RecModeView;
    EnableTabsForView();
    switch (index) {
    case TabInfo:
    case TabStatus: {
        if (adding) {
            w_.AccountTab().txtCust(col::LNCUST::AcctNum)->setReadOnly(true);
            w_.AccountTab().txtCust(col::LNCUST::AcctNum)->setStyleSheet(forms::kButtonFaceBox);
            w_.AccountTab().cmdWizard->setVisible(false);
        } else {
            w_.AccountTab().CancelToFile();
        }
        SetDataControlsLocked(false, false, false);
        for (int tab : {0, 1})
            ShowModeOnTab(tab, RecModeView);
        EnableCalendars(w_, 1, 4, false);
        if (!adding) {
            w_.List().dbgListing->setFocus();
            break;
        }
        if (RowsOf(w_.dcCust) > 0 && w_.Files().Chk4Records()) {
            ReturnListTo(Book().CustBookmark);
            w_.List().dbgListing->setFocus();
        } else if (RowsOf(w_.dcCust) > 0) {
            w_.cmdNewCan[0]->setFocus();
        } else {
            // No account left to show: blank, with the tabs of an empty file.
            w_.AccountTab().PopCust(0);
            w_.Files().ShowEmptyFile();
        }
        break;
    }
    case TabTranDetail: {
        if (!adding && !accountGone)
            w_.TranTabs().CancelEdit();
        SetDataControlsLocked(false, true, false);
        ShowModeOnTab(TabTranDetail, RecModeView);
        ShowNamed(&w_, u"lblBillsWarning"_s, false);
        EnableCalendars(w_, 5, 5, false);
        ShowNamed(&w_, u"cmdPost"_s, false);
        ShowNamed(&w_, u"cmdBT"_s, false);
        if (!adding) {
            FocusNamed(&w_, u"txtCust0_3"_s);
            break;
        }
        w_.TranTabs().ChosenBills.clear();
        try {
            dao::Recordset& rs = w_.dcTran->GetRecordset();
            if (!w_.TranBookmark.isEmpty())
                rs.SetBookmark(w_.TranBookmark);
            else if (RowsOf(w_.dcTran) > 0)
                rs.MoveLast();
        } catch (const dao::Error& e) {
            CrvnBas::TraceCaught(QStringLiteral("cmdNewCan_Click"), e);
        }
        if (RowsOf(w_.dcTran) > 0) {
            FocusNamed(&w_, u"txtCust0_3"_s);
        } else {
            SelectTab(w_, TabTranList);
            index = TabTranList;
            w_.vsIndexTab1->setTabEnabled(TabTranDetail, false);
            w_.cmdEditSave[TabTranDetail]->setEnabled(false);
            FocusNamed(&w_, u"dbgTran"_s);
        }
        break;
    }
    case TabBillInfo: {
        if (adding) {
            ShowNamed(&w_, u"cmdWizardB"_s, false);
            if (QWidget* wizard = Named(&w_, u"cmdWizardB"_s))
                forms::SetTag(wizard, QString());
        }
        SetDataControlsLocked(false, true, false);
        EnableCalendars(w_, 6, 8, false);
        ShowModeOnTab(TabBillInfo, RecModeView);
        if (adding)
            w_.Populating = true;
        w_.BillInfo().Check4Bills(1, w_.Session().CurAcctNum, true);
        FocusNamed(&w_, u"txtBInfo0"_s);
        w_.Populating = false;
        break;
    }
    case TabBillsOut: {
        SetDataControlsLocked(false, true, true);
        ShowModeOnTab(TabBillsOut, RecModeView);
        EnableCalendars(w_, 9, 9, false);
        if (!accountGone)
            w_.BillInfo().Check4Bills(2, w_.Session().CurAcctNum, adding);
        // An edit cancelled (a refused save among them: its message says so)
        // shows the bills as they stand, not the figures the tab read.
        if (!adding && !accountGone)
            w_.BillsOut().ShowShownBillAsItStands();
        if (!adding || w_.vsIndexTab1->isTabEnabled(TabBillsOut))
            FocusNamed(&w_, u"dbgBOut"_s);
        else if (w_.vsIndexTab1->currentIndex() == TabBillInfo)
            SelectTab(w_, TabBillInfo);
        else
            FocusNamed(&w_, u"txtBInfo0"_s);
        break;
    }
    default:
        break;
    }
    Book().EditChanged = false;
    ClosingSteps(index, true);
    w_.SkipLostFocus = false;
    return index;
}

bool RecordModes::ListedAccountGone() const
{
    const dao::Recordset& rs = w_.dcCust->GetRecordset();
    return rs.IsOpen() && rs.AbsolutePosition() < 0 && !rs.BOF() && !rs.EOF_();
}

bool RecordModes::EntriesChanged(int tab) const
{
    if (Book().EditChanged)
        return true;
    // The billing tabs' fields raise only their own flag.
    if ((tab == TabBillInfo || tab == TabBillsOut) && Book().BInfChanged)
        return true;
    // The focused field is checked only when it is left: what the user typed
    // there counts against what it held when it got the focus.
    QWidget* field = FocusCtl;
    if (field == nullptr || !field->isEnabled() || !w_.isAncestorOf(field))
        return false;
    const bool billing = w_.vseMain[TabBillInfo]->isAncestorOf(field) || w_.vseMain[TabBillsOut]->isAncestorOf(field);
    const QString& entry = billing ? w_.BillInfo().BillOldText : OldFieldText;
    if (auto* box = qobject_cast<QLineEdit*>(field))
        return !box->isReadOnly() && box->isModified() && !SameEntry(box->text(), entry);
    if (auto* list = qobject_cast<QComboBox*>(field); list != nullptr && billing)
        return QString::number(list->currentIndex()) != entry;
    return false;
}

namespace {

// Nothing a box's rule refuses reaches a save: the first box of the tab
// (both account tabs for an account) holding typed text its rule refuses is
// named and gets the focus, and the save does not run.
bool EntriesKeepTheirRules(Corvane& w, int index)
{
    const std::vector<int> pages = index <= TabStatus ? std::vector<int>{TabInfo, TabStatus} : std::vector<int>{index};
    for (int page : pages) {
        QLineEdit* box = forms::FirstRefusedEntry(w.vseMain[page]);
        if (box == nullptr)
            continue;
        if (w.CurTab != page) {
            w.vsIndexTab1->setCurrentIndex(page);
            w.CurTab = page;
        }
        forms::Beep();
        forms::MsgBox(u"The entry in \"%1\" cannot be saved: %2.\r\n\r\nPlease correct it and save again."_s.arg(
                          forms::FieldName(box), forms::EntryRefusal(box)),
                      forms::vbExclamation, u"Unable to save..."_s);
        forms::RestoreFocus(box);
        box->selectAll();
        return false;
    }
    return true;
}

} // namespace

int RecordModes::cmdEditSave_Click(int index)
{
    TraceGuard trace("Corvane!Sub cmdEditSave_Click", index);
    if (Book().RecMode != RecModeView) {
        // Nothing a box's rule refuses reaches a save.
        if (!EntriesKeepTheirRules(w_, index))
            return index;
        // A save waits for the book's check; a cancelled wait keeps the entries open.
        if (!w_.AwaitBookCheck())
            return index;
        return SaveRecord(index);
    }

    // ---- B. Edit: enter edit mode ----
    // An account another program deleted since it was shown is not edited,
    // nor another account in its place: said, and nothing else changes.
    if (const QString shown = w_.AccountTab().Cust().Saved()[col::LNCUST::AcctNum].toString().trimmed();
        !shown.isEmpty() && !w_.AccountTab().StillInFile(shown)) {
        forms::MsgBox(session::AccountDeletedText(shown, u"it cannot be edited"_s, session::ChooseAnotherLine()),
                      forms::vbExclamation, u"Unable to enter Edit mode"_s);
        return index;
    }
    // One mode governs every tab, and a save copies them all.
    w_.Painter().PaintAllTabs();
    if (AccountInactive()) {
        if (index <= TabStatus)
            w_.AccountTab().ReactivateAccountDialog();
        else
            RefuseInactive(index, u"Unable to enter Edit mode"_s);
        return index;
    }
    if (w_.CurTab == TabTranList) {
        SelectTab(w_, TabTranDetail);
        index = TabTranDetail;
    }
    DisableOtherTabs(w_, index);
    switch (index) {
    case TabInfo:
    case TabStatus:
        try {
            if (RowsOf(w_.dcCust) > 0)
                Book().CustBookmark = w_.dcCust->GetRecordset().GetBookmark();
        } catch (const dao::Error& e) {
            CrvnBas::TraceCaught(QStringLiteral("cmdEditSave_Click"), e);
        }
        Book().RecMode = RecModeEdit;
        SetDataControlsLocked(true, false, false);
        for (int tab : {0, 1})
            ShowModeOnTab(tab, RecModeEdit);
        EnableCalendars(w_, 1, 4, true);
        if (w_.CurTab == TabStatus)
            w_.AccountTab().chkAcctActive->setFocus();
        else
            w_.AccountTab().txtCust(col::LNCUST::AcctName)->setFocus();
        break;
    case TabTranDetail:
        try {
            if (RowsOf(w_.dcTran) > 0)
                w_.TranBookmark = w_.dcTran->GetRecordset().GetBookmark();
        } catch (const dao::Error& e) {
            CrvnBas::TraceCaught(QStringLiteral("cmdEditSave_Click"), e);
        }
        Book().RecMode = RecModeEdit;
        SetDataControlsLocked(true, true, false);
        ShowModeOnTab(TabTranDetail, RecModeEdit);
        ShowNamed(&w_, u"lblBillsWarning"_s, true);
        EnableCalendars(w_, 5, 5, true);
        FocusNamed(&w_, u"txtTran1"_s);
        break;
    case TabBillInfo:
        // The fields show the record as loaded: nothing of this edit is changed yet.
        Book().BInfChanged = false;
        Book().RecMode = RecModeEdit;
        SetDataControlsLocked(true, true, false);
        EnableCalendars(w_, 6, 8, true);
        ShowModeOnTab(TabBillInfo, RecModeEdit);
        w_.cmdNewCan[TabBillInfo]->setEnabled(true);
        FocusNamed(&w_, u"txtBInfo2"_s);
        break;
    case TabBillsOut:
        Book().BInfChanged = false;
        Book().RecMode = RecModeEdit;
        SetDataControlsLocked(true, true, true);
        ShowModeOnTab(TabBillsOut, RecModeEdit);
        EnableNamed(&w_, u"cmdDelBOut"_s, true);
        EnableCalendars(w_, 9, 9, true);
        FocusNamed(&w_, u"txtBOut1"_s);
        break;
    default:
        break;
    }
    ClosingSteps(index, true);
    return index;
}

void RecordModes::cmdEditSave_GotFocus(int index)
{
    if (w_.cmdEditSave[index]->Enabled())
        w_.SetStatusText(forms::Tag(w_.cmdEditSave[index]));
}

void RecordModes::cmdNewCan_GotFocus(int index)
{
    if (w_.cmdNewCan[index]->Enabled())
        w_.SetStatusText(forms::Tag(w_.cmdNewCan[index]));
}

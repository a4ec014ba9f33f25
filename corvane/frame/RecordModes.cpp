// The record-mode controller: New, Edit and Cancel of every tab of the main
// window, the look of each mode (banners, button captions and Tags, locked
// data controls, enabled tabs) and the closing steps every transition runs.
// Controls of the transaction and billing tabs are found by their names, so
// that the controller works with whatever those tabs have built.
#include "corvane/app/Start.h"
#include "corvane/frame/Corvane.h"

#include "corvane/dialogs/NamedControls.h"

#include "corvane/app/Trace.h"
#include "corvane/frame/CrvnBas.h"
#include "corvane/records/RecordBuffers.h"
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

bool Corvane::AccountInactive() const
{
    const QVariant active = CustRec.Working()[col::LNCUST::ActiveAC];
    return !active.isNull() && !active.toBool();
}

void Corvane::FocusTabList(int tab)
{
    if (tab == TabTranList || tab == TabTranDetail || tab == TabBillsOut)
        FocusTabControl(this, tab);
    else
        List().dbgListing->setFocus();
}

void Corvane::RefuseInactive(int tab, const QString& title)
{
    forms::MsgBox(kInactiveText, forms::vbExclamation, title);
    FocusTabList(tab);
}

// Banner and the two buttons of `tab` for `mode`. Tab 2 keeps the texts of
// the form design.
void Corvane::ShowModeOnTab(int tab, int mode, bool afterAddSaved)
{
    // The banner's colour tells the mode: set through its palette, as a style
    // sheet set again polishes the label anew; its sheet holds the rest of
    // its look and is set only when another has replaced it. A caption set
    // again tells its watchers: set only when it changes.
    QLabel* banner = lblRecMode[tab];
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
    styledButton* editSave = cmdEditSave[tab];
    styledButton* newCan = cmdNewCan[tab];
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
        const std::array<QString, kTabCount> saveTags = {
            u"Save the modified record"_s, u"Save the modified record"_s, QString(),
            u"Save the modified Transaction"_s, u"Save the modified Billing Information"_s,
            u"Save the modified Bill Outstanding"_s};
        forms::SetTag(editSave, saveTags[tab]);
        forms::SetTag(newCan, kDiscardTag);
    } else {
        const std::array<QString, kTabCount> saveTags = {
            u"Save the new record"_s, u"Save the new record"_s, QString(), u"Save the new record"_s,
            u"Save the new Billing instructions"_s, u"Save the new Outstanding Bill"_s};
        forms::SetTag(editSave, saveTags[tab]);
        forms::SetTag(newCan, tab <= TabTranDetail ? u"Discard new record and return to View mode"_s : kDiscardTag);
    }
}

// Locks (disables) the account controls, or all five working controls; the
// account list follows dcCust, the bills grid follows when asked.
void Corvane::SetDataControlsLocked(bool locked, bool includeAll, bool billsGrid)
{
    dcCust->SetEnabled(!locked);
    dcContact->SetEnabled(!locked);
    List().dbgListing->setEnabled(!locked);
    if (includeAll) {
        for (dao::DataControl* dc : {dcTran, dcBillInfo, dcBillOut})
            dc->SetEnabled(!locked);
    }
    if (billsGrid)
        EnableNamed(this, u"dbgBOut"_s, !locked);
}

// Tabs 0, 1, 2 and 4 open; 3 and 5 only when they have rows to show.
void Corvane::EnableTabsForView()
{
    const QSignalBlocker block(vsIndexTab1);
    for (int tab : {0, 1, 2, 4})
        vsIndexTab1->setTabEnabled(tab, true);
    vsIndexTab1->setTabEnabled(TabTranDetail, RowsOf(dcTran) > 0);
    vsIndexTab1->setTabEnabled(TabBillsOut, RowsOf(dcBillOut) > 0);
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

void Corvane::ClosingSteps(int index, bool resetTips)
{
    const int mode = Book().RecMode;
    if (index == TabTranDetail) {
        ShowNamed(this, u"cmdDelTran"_s, mode == RecModeEdit);
        const QVariantList& t = TranRec.Working();
        namespace T = col::LNTRAN;
        const double paid = t[T::IntPymt].toDouble() + t[T::PrinPymt].toDouble() + t[T::LtFeePymt].toDouble() +
                            t[T::OtherPymt].toDouble() + t[T::EscroPmt].toDouble();
        ShowNamed(this, u"cmdPrtRecpt"_s, mode == RecModeView && paid > 0);
    } else if (index == TabBillInfo) {
        ShowNamed(this, u"cmdDelBInfo"_s, mode == RecModeEdit);
    } else if (index == TabBillsOut) {
        EnableNamed(this, u"cmdDelBOut"_s, mode == RecModeEdit);
    }
    for (styledButton* b : cmdAcctNotes)
        b->setEnabled(mode == RecModeView);
    AccountTab().cmdEscroBal->setEnabled(mode == RecModeView && CustRec.Working()[col::LNCUST::EscrowAC].toBool());
    forms::SetTag(vsListLeft, QString::number(mode));
    if (resetTips)
        ResetToolTips();
    SetMenus();
}

int Corvane::cmdNewCan_Click(int index)
{
    TraceGuard trace("Corvane!Sub cmdNewCan_Click", index);
    if (Book().RecMode == RecModeView) {
        // ---- A. New: enter add mode ----
        // One mode governs every tab, and a save copies them all.
        PaintAllTabs();
        if (CurTab == TabStatus) {
            SelectTab(*this, TabInfo);
            index = TabInfo;
        } else if (AccountInactive() && CurTab >= TabTranList) {
            RefuseInactive(CurTab, u"Unable to enter New mode"_s);
            return index;
        }
        if (CurTab == TabTranList) {
            if (RowsOf(dcTran) == 0) {
                Book().RecMode = RecModeAdd;
                vsIndexTab1->setTabEnabled(TabTranDetail, true);
                EnableNamed(this, u"txtTran0"_s, true);
            }
            SelectTab(*this, TabTranDetail);
            index = TabTranDetail;
        }
        DisableOtherTabs(*this, index);
        Book().RecMode = RecModeAdd;
        switch (index) {
        case TabInfo:
        case TabStatus: {
            dao::Recordset& rs = dcCust->GetRecordset();
            if (RowsOf(dcCust) > 0) {
                try {
                    Book().CustBookmark = rs.GetBookmark();
                } catch (const dao::Error& e) {
                    CrvnBas::TraceCaught(QStringLiteral("cmdNewCan_Click"), e);
                }
            }
            AccountTab().PopCust(0);
            AccountTab().txtCust(col::LNCUST::AcctNum)->setReadOnly(false);
            AccountTab().txtCust(col::LNCUST::AcctNum)->setStyleSheet(forms::kWhiteBox);
            SetDataControlsLocked(true, false, false);
            dcCust->SetCaption(u"(new)"_s);
            for (int tab : {0, 1}) {
                ShowModeOnTab(tab, RecModeAdd);
                cmdEditSave[tab]->setEnabled(true);
            }
            EnableCalendars(*this, 1, 4, true);
            AccountTab().cmdWizard->setVisible(true);
            AccountTab().txtCust(col::LNCUST::AcctNum)->setFocus();
            break;
        }
        case TabTranDetail: {
            try {
                if (dcTran->GetRecordset().IsOpen() && RowsOf(dcTran) > 0)
                    TranBookmark = dcTran->GetRecordset().GetBookmark();
            } catch (const dao::Error& e) {
                CrvnBas::TraceCaught(QStringLiteral("cmdNewCan_Click"), e);
            }
            TranTabs().PopTran(0);
            BillInfo().PopBillInfo(9);
            SetDataControlsLocked(true, true, false);
            dcTran->SetCaption(u"(new)"_s);
            ShowModeOnTab(TabTranDetail, RecModeAdd);
            cmdEditSave[TabTranDetail]->setEnabled(true);
            EnableCalendars(*this, 5, 5, true);
            FocusNamed(this, u"txtTran0"_s);
            break;
        }
        case TabBillInfo: {
            if (RowsOf(dcBillInfo) == 0) {
                try {
                    dcBillInfo->SetEnabled(false);
                    dcBillInfo->SetRecordSource(u"Select * FROM BILLING ORDER BY "_s + Book().MainSortField + u";"_s);
                    dcBillInfo->Refresh();
                    try {
                        dcBillInfo->GetRecordset().MoveLast();
                    } catch (const dao::Error& e) {
                        CrvnBas::TraceCaught(QStringLiteral("cmdNewCan_Click"), e);
                    }
                    dcBillInfo->SetEnabled(true);
                } catch (const dao::Error& e) {
                    CrvnBas::TraceCaught(QStringLiteral("cmdNewCan_Click"), e);
                }
            }
            Populating = true;
            BillInfo().PopBillInfo(0);
            EnableCalendars(*this, 6, 8, true);
            Populating = false;
            SetDataControlsLocked(true, true, false);
            dcBillInfo->SetCaption(u"(new)"_s);
            ShowModeOnTab(TabBillInfo, RecModeAdd);
            cmdNewCan[TabBillInfo]->setEnabled(true);
            ShowNamed(this, u"cmdWizardB"_s, true);
            FocusNamed(this, u"txtBInfo2"_s);
            break;
        }
        case TabBillsOut: {
            Book().BInfChanged = false;
            BillsOut().PopBillOut(0);
            SetDataControlsLocked(true, true, true);
            dcBillOut->SetCaption(u"(new)"_s);
            ShowModeOnTab(TabBillsOut, RecModeAdd);
            if (vsIndexTab1->currentIndex() != TabBillsOut)
                SelectTab(*this, TabBillsOut);
            cmdNewCan[TabBillsOut]->setEnabled(true);
            cmdEditSave[TabBillsOut]->setEnabled(true);
            EnableCalendars(*this, 9, 9, true);
            FocusNamed(this, u"txtBOut1"_s);
            break;
        }
        default:
            break;
        }
        ClosingSteps(index, false);
        SkipLostFocus = false;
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
    SkipLostFocus = true;
    EnableTabsForView();
    Book().RecMode = RecModeView;
    switch (index) {
    case TabInfo:
    case TabStatus: {
        if (adding) {
            AccountTab().txtCust(col::LNCUST::AcctNum)->setReadOnly(true);
            AccountTab().txtCust(col::LNCUST::AcctNum)->setStyleSheet(forms::kButtonFaceBox);
            AccountTab().cmdWizard->setVisible(false);
        } else {
            AccountTab().PopCust(2);
        }
        SetDataControlsLocked(false, false, false);
        for (int tab : {0, 1})
            ShowModeOnTab(tab, RecModeView);
        EnableCalendars(*this, 1, 4, false);
        if (!adding) {
            List().dbgListing->setFocus();
            break;
        }
        if (RowsOf(dcCust) > 0 && Chk4Records()) {
            ReturnListTo(Book().CustBookmark);
            List().dbgListing->setFocus();
        } else if (RowsOf(dcCust) > 0) {
            cmdNewCan[0]->setFocus();
        } else {
            // No account left to show: blank, with the tabs of an empty file.
            AccountTab().PopCust(0);
            ShowEmptyFile();
        }
        break;
    }
    case TabTranDetail: {
        if (!adding)
            TranTabs().PopTran(2);
        SetDataControlsLocked(false, true, false);
        ShowModeOnTab(TabTranDetail, RecModeView);
        ShowNamed(this, u"lblBillsWarning"_s, false);
        EnableCalendars(*this, 5, 5, false);
        ShowNamed(this, u"cmdPost"_s, false);
        ShowNamed(this, u"cmdBT"_s, false);
        if (!adding) {
            FocusNamed(this, u"txtCust0_3"_s);
            break;
        }
        TranTabs().ChosenBills.clear();
        try {
            dao::Recordset& rs = dcTran->GetRecordset();
            if (!TranBookmark.isEmpty())
                rs.SetBookmark(TranBookmark);
            else if (RowsOf(dcTran) > 0)
                rs.MoveLast();
        } catch (const dao::Error& e) {
            CrvnBas::TraceCaught(QStringLiteral("cmdNewCan_Click"), e);
        }
        if (RowsOf(dcTran) > 0) {
            FocusNamed(this, u"txtCust0_3"_s);
        } else {
            SelectTab(*this, TabTranList);
            index = TabTranList;
            vsIndexTab1->setTabEnabled(TabTranDetail, false);
            cmdEditSave[TabTranDetail]->setEnabled(false);
            FocusNamed(this, u"dbgTran"_s);
        }
        break;
    }
    case TabBillInfo: {
        if (adding) {
            ShowNamed(this, u"cmdWizardB"_s, false);
            if (QWidget* wizard = Named(this, u"cmdWizardB"_s))
                forms::SetTag(wizard, QString());
        }
        SetDataControlsLocked(false, true, false);
        EnableCalendars(*this, 6, 8, false);
        ShowModeOnTab(TabBillInfo, RecModeView);
        if (adding)
            Populating = true;
        BillInfo().Check4Bills(1, Session().CurAcctNum, true);
        FocusNamed(this, u"txtBInfo0"_s);
        Populating = false;
        break;
    }
    case TabBillsOut: {
        SetDataControlsLocked(false, true, true);
        ShowModeOnTab(TabBillsOut, RecModeView);
        EnableCalendars(*this, 9, 9, false);
        BillInfo().Check4Bills(2, Session().CurAcctNum, adding);
        if (!adding || vsIndexTab1->isTabEnabled(TabBillsOut))
            FocusNamed(this, u"dbgBOut"_s);
        else if (vsIndexTab1->currentIndex() == TabBillInfo)
            SelectTab(*this, TabBillInfo);
        else
            FocusNamed(this, u"txtBInfo0"_s);
        break;
    }
    default:
        break;
    }
    Book().EditChanged = false;
    ClosingSteps(index, true);
    SkipLostFocus = false;
    return index;
}

bool Corvane::EntriesChanged(int tab) const
{
    if (Book().EditChanged)
        return true;
    // The billing tabs' fields raise only their own flag.
    if ((tab == TabBillInfo || tab == TabBillsOut) && Book().BInfChanged)
        return true;
    // The focused field is checked only when it is left: what the user typed
    // there counts against what it held when it got the focus.
    QWidget* field = FocusCtl;
    if (field == nullptr || !field->isEnabled() || !isAncestorOf(field))
        return false;
    const bool billing = vseMain[TabBillInfo]->isAncestorOf(field) || vseMain[TabBillsOut]->isAncestorOf(field);
    const QString& entry = billing ? BillInfo().BillOldText : OldFieldText;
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

int Corvane::cmdEditSave_Click(int index)
{
    TraceGuard trace("Corvane!Sub cmdEditSave_Click", index);
    if (Book().RecMode != RecModeView) {
        // Nothing a box's rule refuses reaches a save.
        if (!EntriesKeepTheirRules(*this, index))
            return index;
        // A save waits for the book's check; a cancelled wait keeps the entries open.
        if (!AwaitBookCheck())
            return index;
        return SaveRecord(index);
    }

    // ---- B. Edit: enter edit mode ----
    // One mode governs every tab, and a save copies them all.
    PaintAllTabs();
    if (AccountInactive()) {
        if (index <= TabStatus)
            AccountTab().ReactivateAccountDialog();
        else
            RefuseInactive(index, u"Unable to enter Edit mode"_s);
        return index;
    }
    if (CurTab == TabTranList) {
        SelectTab(*this, TabTranDetail);
        index = TabTranDetail;
    }
    DisableOtherTabs(*this, index);
    switch (index) {
    case TabInfo:
    case TabStatus:
        try {
            if (RowsOf(dcCust) > 0)
                Book().CustBookmark = dcCust->GetRecordset().GetBookmark();
        } catch (const dao::Error& e) {
            CrvnBas::TraceCaught(QStringLiteral("cmdEditSave_Click"), e);
        }
        Book().RecMode = RecModeEdit;
        SetDataControlsLocked(true, false, false);
        for (int tab : {0, 1})
            ShowModeOnTab(tab, RecModeEdit);
        EnableCalendars(*this, 1, 4, true);
        if (CurTab == TabStatus)
            AccountTab().chkAcctActive->setFocus();
        else
            AccountTab().txtCust(col::LNCUST::AcctName)->setFocus();
        break;
    case TabTranDetail:
        try {
            if (RowsOf(dcTran) > 0)
                TranBookmark = dcTran->GetRecordset().GetBookmark();
        } catch (const dao::Error& e) {
            CrvnBas::TraceCaught(QStringLiteral("cmdEditSave_Click"), e);
        }
        Book().RecMode = RecModeEdit;
        SetDataControlsLocked(true, true, false);
        ShowModeOnTab(TabTranDetail, RecModeEdit);
        ShowNamed(this, u"lblBillsWarning"_s, true);
        EnableCalendars(*this, 5, 5, true);
        FocusNamed(this, u"txtTran1"_s);
        break;
    case TabBillInfo:
        // The fields show the record as loaded: nothing of this edit is changed yet.
        Book().BInfChanged = false;
        Book().RecMode = RecModeEdit;
        SetDataControlsLocked(true, true, false);
        EnableCalendars(*this, 6, 8, true);
        ShowModeOnTab(TabBillInfo, RecModeEdit);
        cmdNewCan[TabBillInfo]->setEnabled(true);
        FocusNamed(this, u"txtBInfo2"_s);
        break;
    case TabBillsOut:
        Book().BInfChanged = false;
        Book().RecMode = RecModeEdit;
        SetDataControlsLocked(true, true, true);
        ShowModeOnTab(TabBillsOut, RecModeEdit);
        EnableNamed(this, u"cmdDelBOut"_s, true);
        EnableCalendars(*this, 9, 9, true);
        FocusNamed(this, u"txtBOut1"_s);
        break;
    default:
        break;
    }
    ClosingSteps(index, true);
    return index;
}

void Corvane::cmdEditSave_GotFocus(int index)
{
    if (cmdEditSave[index]->Enabled())
        SetStatusText(forms::Tag(cmdEditSave[index]));
}

void Corvane::cmdNewCan_GotFocus(int index)
{
    if (cmdNewCan[index]->Enabled())
        SetStatusText(forms::Tag(cmdNewCan[index]));
}

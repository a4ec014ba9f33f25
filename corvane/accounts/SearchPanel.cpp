// The sort and search panel above the tabs: the account list's order, the
// search row of the tab group on screen and its three buttons.
#include "corvane/accounts/SearchCriteria.h"
#include "corvane/app/AppState.h"
#include "corvane/app/Trace.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/frame/Corvane.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "controls/button/styledButton.h"
#include "platform/dao/DataControl.h"
#include "platform/dao/Dialect.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::StringLiterals;
using CrvnBas::App;
using CrvnBas::Book;

namespace {

// One Tab keystroke to the focused control, as a user presses it.
void SendTab()
{
    // The event is delivered before sendEvent returns, so the focus has already moved when the
    // caller goes on. With no focused control nothing is sent.
    if (QWidget* w = QApplication::focusWidget()) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    }
}

// isVisible is also false for a control whose tab page is not on screen, so such a control is
// passed over. A null pointer is accepted, which lets callers hand in the result of findChild or
// FocusCtl unchecked.
bool CanFocus(QWidget* w)
{
    return w != nullptr && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
}

// Empties the search row (Reset and every refill): the value box shown and
// empty, no list selection, the buttons off; the focus goes back.
void ClearSearchRow(Corvane& w)
{
    w.txtSrch->clear();
    w.txtSrch->show();
    for (QComboBox* list : w.cboSrch)
        list->setCurrentIndex(-1);
    w.cboSrch[2]->hide();
    // The buttons are turned off here and not left to txtSrch_Change, which ignores a change made
    // while the value box is hidden, as it is for fields that take a list value.
    for (styledButton* b : w.cmdSrch)
        b->setEnabled(false);
    w.FindNextOn = false;
    // The next field chosen sets its value entry up afresh.
    w.Srch.kind = Search::EntryKind::None;
    if (CanFocus(w.FocusCtl))
        w.FocusCtl->setFocus();
    else if (CanFocus(w.cboSrch[0]))
        w.cboSrch[0]->setFocus();
}

} // namespace

void Corvane::ConnectSearchPanel()
{
    lblSortSrch[0]->setText(u"Sort records by:"_s);
    const std::array<QString, 3> captions = {u"Find First "_s, u"Find Next "_s, u"Reset"_s};
    const std::array<QString, 3> tips = {u"Find the 1st record matching the specified criteria"_s,
                                         u"Find the next record matching the specified criteria"_s,
                                         u"Clear the current search criteria"_s};
    for (int i = 0; i < 3; ++i) {
        cmdSrch[i]->setCaption(captions[i]);
        forms::SetTag(cmdSrch[i], tips[i]);
        cmdSrch[i]->setEnabled(false);
    }
    forms::SetTag(cboSort, u"Select the 'Account List' (below) sort field from the drop-down list"_s);
    forms::SetTag(cboSrch[0], u"Select the data field to be searched from the drop-down list"_s);
    forms::SetTag(cboSrch[1], u"Select the search criteria to be used from the drop-down list"_s);
    forms::SetTag(cboSrch[2], u"Select the 'type' you'd like to search for"_s);
    forms::SetTag(txtSrch, u"Enter the text or phrase (full or partial) you'd like to search for"_s);
    // Room for the captions the lists and the group label show: each list as
    // wide as the longest item it offers now (the fields change with the tab).
    lblSortSrch[1]->setMinimumWidth(lblSortSrch[1]->fontMetrics().horizontalAdvance(u"Search Transactions: "_s));
    txtSrch->setMinimumWidth(forms::TwipsToPixels(1400));
    for (QComboBox* list : {cboSort, cboSrch[0], cboSrch[1], cboSrch[2]})
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // No operator is selected at the start; SearchRecs checks for exactly this and beeps before it
    // looks at anything else.
    cboSrch[1]->addItems(Search::AllOperators());
    cboSrch[1]->setCurrentIndex(-1);
    cboSrch[2]->hide();

    // The activated signal comes only from a choice by the user, even when the same item is picked
    // again. Selections made in code with setCurrentIndex do not run these handlers.
    connect(cboSort, &QComboBox::activated, this,
            forms::Guarded(QStringLiteral("cboSort_Click"), [this] { cboSort_Click(); }));
    for (int i = 0; i < 3; ++i) {
        connect(cboSrch[i], &QComboBox::activated, this,
                forms::Guarded(QStringLiteral("cboSrch_Click(%1)").arg(i), [this, i] { cboSrch_Click(i); }));
        forms::Events(cboSrch[i])->OnKeyPress([](int& key) {
            if (key == forms::key::Return)
                SendTab();
        });
        forms::Events(cmdSrch[i])->OnClick([this, i] { cmdSrch_Click(i); });
        // The signal hands over a short while the handler takes an int, so the key passes through
        // a local and is written back; a change the handler makes would otherwise be lost.
        connect(cmdSrch[i], &styledButton::KeyPress, this, [this, i](short& key) {
            int k = key;
            cmdSrch_KeyPress(i, k);
            key = short(k);
        });
    }
    forms::Events(cboSort)->OnKeyPress([this](int& key) {
        if (key == forms::key::Return) {
            key = 0;
            dbgListing->setFocus();
        }
    });
    forms::OnChange(txtSrch, this, &Corvane::txtSrch_Change);
    forms::OnKeyPress(txtSrch, this, &Corvane::txtSrch_KeyPress);
    // The text is remembered each time the box gets the focus, and Esc in txtSrch_KeyPress puts it
    // back.
    forms::Events(txtSrch)->OnGotFocus([this] {
        Srch.oldText = txtSrch->text();
        CrvnBas::SelectAllText(*txtSrch);
    });
    for (int i = 0; i < kTabCount; ++i) {
        forms::SetTag(cmdAcctNotes[i], u"|View or Edit notes and comments for this account"_s);
        forms::Events(cmdAcctNotes[i])->OnClick([this, i] { cmdAcctNotes_Click(i); });
    }
}

// Sets the search row up for a tab. Without the settings file the field list is emptied and the
// record of its source dropped, so that a later call with the file present fills the list again.
void Corvane::PopSrchVals(int activetab)
{
    if (!CrvnBas::FileExists(App.IniPath)) {
        cboSrch[0]->clear();
        Srch.fieldsFrom.reset();
        return;
    }
    const Search::Group group = Search::GroupOfTab(activetab);
    lblSortSrch[1]->setText(Search::GroupCaption(group));
    lblSortSrch[2]->setText(Search::GroupCaption(group));
    const profile::IniFile ini = profile::IniFile::Load(App.IniPath);
    // The list is refilled only when the group or the settings as read differ from the last fill.
    // The row is cleared below in either case, so no criterion carries over to the new tab.
    if (!Srch.fieldsFrom || Srch.fieldsFrom->group != group || !Srch.fieldsFrom->from.sameRead(ini)) {
        cboSrch[0]->clear();
        // The column position travels as the item's data; SearchRecs reads it back to find the
        // column, so the caption need not match a column name.
        for (const Search::FieldEntry& entry : Search::ReadFieldEntries(ini, group))
            cboSrch[0]->addItem(entry.caption, entry.position);
        Srch.fieldsFrom = SearchState::Filled{group, ini};
    }
    ClearSearchRow(*this);
}

// Choosing a field (index 0) sets up the operator list and value entry that fit it; choosing an
// operator or a list value only moves the focus on. Nothing happens while no book is open.
void Corvane::cboSrch_Click(int index)
{
    CrvnBas::TraceGuard trace("Corvane!Sub cboSrch_Click", index);
    if (Book().DataFileName.isEmpty())
        return;
    if (index != 0) {
        if (cboSrch[index]->currentIndex() >= 0 && !Srch.silent)
            SendTab();
        return;
    }

    const bool chosen = cboSrch[0]->currentIndex() >= 0;
    if (!chosen)
        Srch.kind = Search::EntryKind::None;
    const QString caption = chosen ? cboSrch[0]->currentText() : QString();
    const Search::EntryKind kind = Search::KindOfCaption(caption);
    // Two fields of the same kind share operators and value entry, so going from one text field to
    // another keeps the operator and the typed text. Yes/no fields must also match by caption,
    // because their value list depends on it.
    const bool same = kind == Srch.kind && (kind != Search::EntryKind::YesNo || caption == Srch.yesNoCaption);
    Srch.silent = true;
    if (same) {
        if (chosen)
            SendTab();
    } else if (kind == Search::EntryKind::YesNo || kind == Search::EntryKind::Basis ||
               kind == Search::EntryKind::Frequency) {
        cboSrch[1]->clear();
        cboSrch[1]->addItems(Search::OperatorsFor(kind));
        cboSrch[1]->setCurrentIndex(0);
        QStringList frequencies = {u"Annual"_s,      u"Bi-Weekly"_s,  u"Monthly"_s, u"Quarterly"_s,
                                   u"Semi-Annual"_s, u"Semi-Mthly"_s, u"Weekly"_s};
        // The items of the cboFreq box take precedence, so the search offers the same texts as
        // that box; the fixed list serves when the box is missing or empty.
        if (auto* cboFreq = findChild<QComboBox*>(u"cboFreq"_s); cboFreq != nullptr && cboFreq->count() > 0) {
            frequencies.clear();
            for (int i = 0; i < cboFreq->count(); ++i)
                frequencies << cboFreq->itemText(i);
        }
        cboSrch[2]->clear();
        const QStringList values = Search::ValueListFor(kind, caption, frequencies);
        // Each item carries its index as its code, so the third value hands 2 to the criterion as
        // listData. Changing the order of the values changes what is searched for.
        for (int i = 0; i < values.size(); ++i)
            cboSrch[2]->addItem(values[i], i);
        cboSrch[2]->setCurrentIndex(0);
        cboSrch[2]->show();
        // The box is emptied before the buttons are turned on: txtSrch_Change switches them off
        // for an empty box that is still shown, and would undo the step below if the order were
        // reversed.
        txtSrch->clear();
        txtSrch->hide();
        for (styledButton* b : cmdSrch)
            b->setEnabled(true);
        // Find First and Reset stay on, as a list value is already selected; Find Next has to wait
        // for a first hit.
        cmdSrch[1]->setEnabled(false);
        cboSrch[2]->setFocus();
        if (kind == Search::EntryKind::YesNo)
            Srch.yesNoCaption = caption;
    } else {
        cboSrch[1]->clear();
        cboSrch[1]->addItems(Search::OperatorsFor(kind));
        cboSrch[1]->setCurrentIndex(0);
        cboSrch[2]->clear();
        cboSrch[2]->hide();
        txtSrch->setText(Search::PresetTextFor(caption));
        txtSrch->show();
        cboSrch[1]->setFocus();
        // The buttons end up off even when a preset such as "1" was just filled in. The next edit
        // that leaves text in the box turns Find First and Reset on through txtSrch_Change.
        for (styledButton* b : cmdSrch)
            b->setEnabled(false);
    }
    // Stored last, because the comparison at the top needs the kind of the previous field.
    Srch.kind = kind;
    Srch.silent = false;
}

// Keeps the buttons in step with the typed text. Blanks alone count as empty, and any edit turns
// Find Next off, since the changed criterion needs a new Find First.
void Corvane::txtSrch_Change()
{
    if (Populating || txtSrch->isHidden())
        return;
    const bool typed = !txtSrch->text().trimmed().isEmpty();
    cmdSrch[0]->setEnabled(typed);
    cmdSrch[1]->setEnabled(false);
    cmdSrch[2]->setEnabled(typed);
}

void Corvane::txtSrch_KeyPress(int& keyAscii)
{
    if (keyAscii == forms::key::Return) {
        keyAscii = 0;
        SendTab();
        return;
    }
    // Esc restores the text from when the box got the focus. Raising the focus event again selects
    // that text, as if the user had just entered the box.
    if (keyAscii == forms::key::Escape) {
        keyAscii = 0;
        txtSrch->setText(Srch.oldText);
        forms::Events(txtSrch)->RaiseGotFocus();
        return;
    }
    // Backspace and codes of 0 or less are no characters to be judged, so they pass before the
    // check for refused ones.
    if (keyAscii == forms::key::Back || keyAscii <= 0)
        return;
    const QString refused = Search::RefusedCharMessage(QChar(keyAscii));
    if (!refused.isEmpty()) {
        keyAscii = 0;
        forms::Beep();
        forms::MsgBox(refused, forms::vbInformation, u"Please note..."_s);
    }
}

// Return on a button sends the focus back to the last field where that is possible; failing that,
// it goes from Find First to Find Next once the latter is on.
void Corvane::cmdSrch_KeyPress(int index, int& keyAscii)
{
    if (keyAscii != forms::key::Return)
        return;
    if (CanFocus(FocusCtl))
        FocusCtl->setFocus();
    else if (index == 0 && cmdSrch[1]->Enabled())
        cmdSrch[1]->setFocus();
}

void Corvane::cmdSrch_Click(int index)
{
    CrvnBas::TraceGuard trace("Corvane!Sub cmdSrch_Click", index);
    // Searching moves the current record, so it is refused in any mode but viewing. Reset is
    // refused with it, because the check comes first.
    if (Book().RecMode != CrvnBas::RecModeView) {
        forms::Beep();
        return;
    }
    if (index == 2) {
        ClearSearchRow(*this);
        return;
    }
    const forms::WaitCursor wait;
    const bool found = SearchRecs(index);
    // A miss, a refused criterion or an error all return false and turn Find Next off; only a hit
    // keeps it on.
    cmdSrch[1]->setEnabled(found);
    FindNextOn = cmdSrch[1]->Enabled();
}

// Runs one find: it picks the recordset of the tab's group, collects the search row, has
// BuildCriterion turn it into a condition with bound values, and searches from the first row (0)
// or onward from the current one. Returns true only on a hit; the other outcomes leave a message,
// a beep or nothing and return false.
bool Corvane::SearchRecs(int which)
{
    CrvnBas::TraceGuard trace("Corvane!Func SearchRecs", which);
    if (Populating || Book().RecMode != CrvnBas::RecModeView)
        return false;
    if (cboSrch[1]->currentIndex() < 0) {
        forms::Beep();
        cboSrch[1]->setFocus();
        return false;
    }

    const Search::Group group = Search::GroupOfTab(CurTab);
    dao::DataControl* dc = group == Search::Group::Transactions ? dcTran
                           : group == Search::Group::Billing    ? &BillInfo().BillingList()
                           : group == Search::Group::BillsOut   ? dcBillOut
                                                                : dcCust;
    dao::Recordset& rs = dc->GetRecordset();

    Search::Row row;
    row.group = group;
    row.fieldChosen = cboSrch[0]->currentIndex() >= 0;
    row.caption = row.fieldChosen ? cboSrch[0]->currentText() : QString();
    const int position = row.fieldChosen ? cboSrch[0]->currentData().toInt() : -1;
    // A position taken from the settings may lie outside this recordset: position 5 needs at least
    // 6 columns. Otherwise the column keeps its default for BuildCriterion to deal with.
    if (rs.IsOpen() && position >= 0 && position < rs.FieldCount())
        row.column = rs.FieldInfoList()[size_t(position)];
    row.op = cboSrch[1]->currentText();
    row.textHidden = txtSrch->isHidden();
    row.text = txtSrch->text();
    row.listHidden = cboSrch[2]->isHidden();
    if (cboSrch[2]->currentIndex() >= 0) {
        row.listText = cboSrch[2]->currentText();
        row.listData = cboSrch[2]->currentData().toInt();
    }

    // Shared by a recordset that is not open and a search without a hit. It returns false so that
    // callers can return its result directly, and a target that findChild does not find is simply
    // not focused.
    const auto notFound = [&] {
        forms::MsgBox(Search::NotFoundMessage(which != 0), forms::vbInformation, u"Not Found"_s);
        QWidget* target = nullptr;
        switch (group) {
        case Search::Group::Accounts:
            target = dbgListing;
            break;
        case Search::Group::Transactions:
            target = findChild<QWidget*>(vsIndexTab1->currentIndex() == 2 ? u"dbgTran"_s : u"txtCust0_3"_s);
            break;
        case Search::Group::Billing:
            target = findChild<QWidget*>(u"txtBInfo0"_s);
            break;
        case Search::Group::BillsOut:
            target = findChild<QWidget*>(u"dbgBOut"_s);
            break;
        }
        if (CanFocus(target))
            target->setFocus();
        return false;
    };
    // A group without rows (a new file, an account without transactions)
    // has nothing to find.
    if (!rs.IsOpen())
        return notFound();

    const Search::Criterion criterion = Search::BuildCriterion(row);
    if (criterion.problem != Search::Problem::None) {
        const Search::Message message = Search::MessageFor(criterion.problem, txtSrch->text().trimmed());
        if (message.beep)
            forms::Beep();
        if (!message.text.isEmpty())
            forms::MsgBox(message.text, message.style, message.title);
        if (criterion.problem == Search::Problem::BadDate)
            txtSrch->clear();
        // A missing field leads to the field list, and a missing list value leaves the focus where
        // it is. The other problems lead to the value box.
        if (criterion.problem == Search::Problem::NoField)
            cboSrch[0]->setFocus();
        else if (criterion.problem != Search::Problem::NoListValue)
            txtSrch->setFocus();
        return false;
    }

    // A bookmark exists only with a current row; an empty one means there is no place to return to
    // after a miss.
    const bool hasRow = rs.RecordCount() > 0 && !rs.BOF() && !rs.EOF_();
    const dao::Bookmark mark = hasRow ? rs.GetBookmark() : dao::Bookmark();
    // The account the tab showed when the find began: a billing record or
    // bill of another account moves the account list to that account.
    QString before = Session().CurAcctNum;
    const bool billing = group == Search::Group::Billing;
    if (billing) {
        if (auto* shown = findChild<QLineEdit*>(u"txtBInfo0"_s))
            before = shown->text();
        else if (hasRow)
            before = rs.Value(u"AcctNum"_s).toString();
        Srch.SearchingBills = true;
        forms::SetTag(lblSortSrch[2], before);
    }
    // The failure, the miss and the hit each call this. The first two do so before their message
    // appears, so the billing marks are no longer set while the user reads it.
    const auto endBilling = [&] {
        Srch.SearchingBills = false;
        forms::SetTag(lblSortSrch[2], QString());
    };

    bool found = false;
    try {
        if (rs.RecordCount() > 0)
            found = which == 0 ? rs.FindFirst(criterion.text, criterion.values)
                               : rs.FindNext(criterion.text, criterion.values);
        // After a miss the list goes back only if it really moved, which spares a needless row
        // change. BOF and EOF are tested first because a bookmark needs a current row.
        if (!found && !mark.isEmpty() && (rs.BOF() || rs.EOF_() || rs.GetBookmark() != mark))
            rs.SetBookmark(mark);
    } catch (const dao::Error& e) {
        endBilling();
        forms::MsgBox(u"Error #"_s + QString::number(e.Number()) + u" - "_s + e.Description() +
                          u"\n\nPlease investigate and try again."_s,
                      forms::vbExclamation, u"Search failed..."_s);
        return false;
    }
    if (!found) {
        endBilling();
        return notFound();
    }

    if (group == Search::Group::Billing || group == Search::Group::BillsOut) {
        const QVariant acct = rs.Value(u"AcctNum"_s);
        dao::Recordset& accounts = dcCust->GetRecordset();
        // The hit may belong to another account, and then the account list follows it. The billing
        // marks are cleared only afterwards, so they still stand while that list moves.
        if (!CrvnBas::SameAcctNum(acct, before) && accounts.IsOpen() && accounts.RecordCount() > 0)
            accounts.FindFirst(u"[AcctNum] = ?"_s, {acct.toString().trimmed()});
    }
    endBilling();
    // A disabled button cannot take the focus, so it is turned on here and not left to
    // cmdSrch_Click, which does it only after this returns.
    cmdSrch[1]->setEnabled(true);
    cmdSrch[1]->setFocus();
    return true;
}

void Corvane::cboSort_Click()
{
    CrvnBas::TraceGuard trace(*this, "!Sub cboSort_Click");
    if (Populating)
        return;
    dao::Recordset& rs = dcCust->GetRecordset();
    const int chosen = cboSort->currentIndex();
    // Picking the order already in use skips the new query, but the focus still goes to the
    // account list at the end.
    if (cboSort->count() > 0 && chosen != App.SortIndex && !Book().DataFileName.isEmpty() && rs.IsOpen()) {
        const forms::WaitCursor wait;
        // The selected account stays selected in the new order.
        const QVariant selected = rs.RecordCount() > 0 && !rs.BOF() && !rs.EOF_() ? rs.Value(u"AcctNum"_s) : QVariant();
        App.SortIndex = chosen;
        dcCust->SetRecordSource(chosen == 1 ? u"AcctNumSort"_s : u"NameSort"_s);
        dcCust->Refresh();
        // The recordset is fetched again after Refresh, as the new order comes with the new
        // source. With no account selected before, it stays on the first row.
        dao::Recordset& sorted = dcCust->GetRecordset();
        if (sorted.RecordCount() > 0) {
            // In DAO a recordset may count only the rows visited so far; going to the last row
            // first makes the total in the caption complete.
            sorted.MoveLast();
            sorted.MoveFirst();
            if (!selected.isNull())
                sorted.FindFirst(u"[AcctNum] = ?"_s, {selected.toString().trimmed()});
        }
        setEnabled(true);
        // AbsolutePosition counts from 0, so the first of 40 accounts reads "1 of 40".
        dcCust->SetCaption(u"%1 of %2"_s.arg(sorted.AbsolutePosition() + 1).arg(sorted.RecordCount()));
    }
    dbgListing->viewport()->update();
    Populating = false;
    dbgListing->setFocus();
}

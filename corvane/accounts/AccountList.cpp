// The account list and the sort and search panel above the tabs: the list's
// order, the search row of the tab group on screen and its three buttons, and
// the events of the list's grid.
#include "corvane/accounts/AccountList.h"

#include "corvane/accounts/AccountTabs.h"
#include "corvane/accounts/ListHost.h"
#include "corvane/accounts/SearchCriteria.h"
#include "corvane/app/AppState.h"
#include "corvane/app/Trace.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/session/AccountSession.h"
#include "controls/button/styledButton.h"
#include "platform/dao/DataControl.h"
#include "platform/dao/Dialect.h"
#include "platform/dao_ui/GridModel.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Layout.h"
#include "platform/forms/Modal.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using CrvnBas::App;

namespace accounts {

namespace {

const QString kListHint = u"Use Up/Down or [Ctrl-] PageUp/PageDown keys to move thru the Account records"_s;

// One Tab keystroke to the focused control, as a user presses it (the
// search row is no tab's: Enter there never goes to a tab's next field).
void SendTab()
{
    // sendEvent delivers at once and takes no ownership, so the event can live on the stack and is
    // handled before the caller's next line. Without a focused control nothing is sent.
    if (QWidget* w = QApplication::focusWidget()) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    }
}

// Takes null, so the result of a control lookup can be passed straight in. isVisible is also false
// when a parent is hidden, which rules out a control on a tab page that is not showing.
bool CanFocus(QWidget* w)
{
    return w != nullptr && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
}

} // namespace

AccountList::AccountList(QWidget* searchRow, QWidget* listPanel, ListHost& host, session::AccountSession& session,
                         dao::DataControl& accounts)
    : QObject(listPanel), host_(host), session_(session), dcCust_(accounts)
{
    // Connect comes last because it hooks up the widgets that the two builders create. The host,
    // the session and the data control are held by reference and must outlive this object, which
    // listPanel owns.
    BuildSearchRow(searchRow);
    BuildGrid(listPanel);
    Connect();
}

void AccountList::BuildSearchRow(QWidget* panel)
{
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);

    lblSortSrch[0] = new QLabel(u"Sort records by:"_s, panel);
    cboSort = new QComboBox(panel);
    cboSort->setObjectName(u"cboSort"_s);
    cboSort->addItems({u"Account Name"_s, u"Account Number"_s});
    // A pick list of two fixed choices: the row never squeezes it below its longer one.
    cboSort->setMinimumWidth(cboSort->sizeHint().width());
    lblSortSrch[1] = new QLabel(u"Search:"_s, panel);
    row->addWidget(lblSortSrch[0]);
    row->addWidget(cboSort);
    row->addSpacing(8);
    row->addWidget(lblSortSrch[1]);
    // The index is the list's role throughout: 0 is the field, 1 the operator, 2 the fixed values
    // offered in place of typed text.
    for (int i = 0; i < 3; ++i) {
        cboSrch[i] = new QComboBox(panel);
        cboSrch[i]->setObjectName(u"cboSrch%1"_s.arg(i));
        row->addWidget(cboSrch[i], i == 0 ? 2 : 1);
    }
    txtSrch = new QLineEdit(panel);
    txtSrch->setObjectName(u"txtSrch"_s);
    row->addWidget(txtSrch, 2);
    const std::array<QString, 3> captions = {u"Find First "_s, u"Find Next "_s, u"Reset"_s};
    const std::array<QString, 3> tips = {u"Find the 1st record matching the specified criteria"_s,
                                         u"Find the next record matching the specified criteria"_s,
                                         u"Clear the current search criteria"_s};
    // The index is also the action cmdSrch_Click receives: 0 finds the first match, 1 the next, 2
    // resets. The buttons start disabled and come on once there is a value to search for.
    for (int i = 0; i < 3; ++i) {
        auto* b = new styledButton(panel);
        b->setObjectName(u"cmdSrch%1"_s.arg(i));
        b->setButtonType(3);
        b->setColorScheme(styledButton::SystemColors);
        b->setCaption(captions[i]);
        b->setFixedHeight(forms::TwipsToPixels(375));
        b->setFixedWidth(forms::TwipsToPixels(1000));
        forms::SetTag(b, tips[i]);
        b->setEnabled(false);
        cmdSrch[i] = b;
        row->addWidget(b);
    }
    // Stays hidden and out of the layout. PopSrchVals gives it the group's caption, and SearchRecs
    // keeps an account number in its tag while a billing find runs.
    lblSortSrch[2] = new QLabel(panel);
    lblSortSrch[2]->hide();
    for (int i = 0; i < 3; ++i)
        lblSortSrch[i]->setObjectName(u"lblSortSrch%1"_s.arg(i));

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
    cboSrch[1]->addItems(Search::AllOperators());
    // No operator is chosen at the start; SearchRecs beeps and sends the focus here as long as
    // that is so.
    cboSrch[1]->setCurrentIndex(-1);
    cboSrch[2]->hide();
}

void AccountList::BuildGrid(QWidget* panel)
{
    dbgListing = new QTableView(panel);
    dbgListing->setObjectName(u"dbgListing"_s);
    dbgListing->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgListing->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgListing->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgListing->verticalHeader()->setDefaultSectionSize(18);
    dbgListing->verticalHeader()->hide();
    dbgListing->horizontalHeader()->setStretchLastSection(true);
    // Without a book the list is hidden and keeps its room.
    QSizePolicy keep = dbgListing->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    dbgListing->setSizePolicy(keep);
    dbgListing->hide();
    // A widget holds one layout at most, so one the panel already has is reused.
    if (panel->layout() == nullptr)
        new QVBoxLayout(panel);
    panel->layout()->addWidget(dbgListing);
    dcCustCaption = new QLabel(dcCust_.Caption(), panel);
    dcCustCaption->setObjectName(u"dcCustCaption"_s);
    dcCustCaption->setAlignment(Qt::AlignCenter);
    dcCustCaption->setFrameShape(QFrame::Panel);
    dcCustCaption->setFrameShadow(QFrame::Sunken);
    QSizePolicy keepCaption = dcCustCaption->sizePolicy();
    keepCaption.setRetainSizeWhenHidden(true);
    dcCustCaption->setSizePolicy(keepCaption);
    dcCustCaption->hide();
    panel->layout()->addWidget(dcCustCaption);
    // Keeps the label in step with the data control, such as the "5 of 120" that cboSort_Click
    // sets.
    connect(&dcCust_, &dao::DataControl::CaptionChanged, dcCustCaption, &QLabel::setText);

    // The list's two columns.
    dbgListingModel = new dao::GridModel(&dcCust_, this);
    dbgListingModel->SetColumns({{u"AcctName"_s, u"Account Name"_s}, {u"AcctNum"_s, u"Acct. Number"_s}});
    dbgListingModel->Attach(dbgListing);
    // Room for a name and a number as long as the account tab takes them
    // (30 and 15 characters of the widths names and numbers have), kept
    // before any book is open, so that the window has its size from the start
    // and a book that opens changes none of it.
    forms::KeepColumnRoomFor(dbgListing, 0, u"ABCDEFGHIJKLMNOPQRSTUVWXYZABCD"_s);
    forms::KeepColumnRoomFor(dbgListing, 1, u"012345678901234"_s);
    // On a screen too small for both, the name is cut short, never the number.
    forms::LetColumnGiveWay(dbgListing, 0);
}

void AccountList::Connect()
{
    // activated fires for a user's choice and not for setCurrentIndex, so the code can reset the
    // lists without running these handlers. It also fires when the same item is picked again,
    // which the handlers have to expect.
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
        connect(cmdSrch[i], &styledButton::KeyPress, this, [this, i](short& key) {
            // The signal carries a short and the handler takes an int, so the key is copied over
            // and back for a change to reach the button.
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
    forms::OnChange(txtSrch, this, &AccountList::txtSrch_Change);
    forms::OnKeyPress(txtSrch, this, &AccountList::txtSrch_KeyPress);
    forms::Events(txtSrch)->OnGotFocus([this] {
        // Remembers the text as it was on entry, which txtSrch_KeyPress puts back on Escape.
        Srch.oldText = txtSrch->text();
        CrvnBas::SelectAllText(*txtSrch);
    });

    connect(dbgListing, &QTableView::clicked, this,
            forms::Guarded(QStringLiteral("dbgListing_Click"), [this] { dbgListing_Click(); }));
    connect(dbgListing->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        forms::Guard(QStringLiteral("dbgListing_HeadClick"), [&] { dbgListing_HeadClick(column); });
    });
    // Through the grid model, which follows each new selection model a rebind gives the list.
    connect(dbgListingModel, &dao::GridModel::CurrentRowChanged, this,
            forms::Guarded(QStringLiteral("dbgListing_RowColChange"), [this] { dbgListing_RowColChange(); }));
    forms::OnGotFocus(dbgListing, this, &AccountList::dbgListing_GotFocus);
}

void AccountList::Rebind()
{
    dbgListingModel->Rebind();
}

// Empties the entered search but leaves the items of the field list alone. Used by the Reset
// button and by PopSrchVals each time it has a field file to read.
void AccountList::ClearSearchRow()
{
    txtSrch->clear();
    txtSrch->show();
    for (QComboBox* list : cboSrch)
        list->setCurrentIndex(-1);
    cboSrch[2]->hide();
    // Done after the text is cleared: clearing it can run txtSrch_Change, which sets these buttons
    // too, and they must end up disabled.
    for (styledButton* b : cmdSrch)
        b->setEnabled(false);
    FindNextOn = false;
    // The next field chosen sets its value entry up afresh.
    Srch.kind = Search::EntryKind::None;
    // The focus returns to the control the host remembers; if that one cannot take it, the field
    // list does.
    if (QWidget* back = host_.FocusCtl(); CanFocus(back))
        back->setFocus();
    else if (CanFocus(cboSrch[0]))
        cboSrch[0]->setFocus();
}

void AccountList::PopSrchVals(int activetab)
{
    // Without the settings file there are no fields to offer. Forgetting the source as well makes
    // the next call with a file fill the list anew.
    if (!CrvnBas::FileExists(App.IniPath)) {
        cboSrch[0]->clear();
        Srch.fieldsFrom.reset();
        return;
    }
    const Search::Group group = Search::GroupOfTab(activetab);
    lblSortSrch[1]->setText(Search::GroupCaption(group));
    lblSortSrch[2]->setText(Search::GroupCaption(group));
    const profile::IniFile ini = profile::IniFile::Load(App.IniPath);
    // The list is refilled only when the tab group changed or the file no longer reads the same.
    // Moving between two tabs of one group therefore keeps the items, though ClearSearchRow below
    // still drops the selection.
    if (!Srch.fieldsFrom || Srch.fieldsFrom->group != group || !Srch.fieldsFrom->from.sameRead(ini)) {
        cboSrch[0]->clear();
        for (const Search::FieldEntry& entry : Search::ReadFieldEntries(ini, group))
            cboSrch[0]->addItem(entry.caption, entry.position);
        Srch.fieldsFrom = SearchState::Filled{group, ini};
    }
    ClearSearchRow();
}

// Choosing a field (index 0) rebuilds the operator list and the value entry to suit that field's
// kind. Choosing an operator or a value only moves the focus on.
void AccountList::cboSrch_Click(int index)
{
    CrvnBas::TraceGuard trace("Corvane!Sub cboSrch_Click", index);
    if (!host_.HasFile())
        return;
    if (index != 0) {
        // Srch.silent is up while the field branch below rebuilds these lists, so no Tab keystroke
        // is sent in the middle of it.
        if (cboSrch[index]->currentIndex() >= 0 && !Srch.silent)
            SendTab();
        return;
    }

    const bool chosen = cboSrch[0]->currentIndex() >= 0;
    if (!chosen)
        Srch.kind = Search::EntryKind::None;
    const QString caption = chosen ? cboSrch[0]->currentText() : QString();
    const Search::EntryKind kind = Search::KindOfCaption(caption);
    // Another field of the same kind keeps the operator and value already entered. Yes/No fields
    // must match by caption too, since their value list is built for the caption: going from one
    // such field to another rebuilds it.
    const bool same = kind == Srch.kind && (kind != Search::EntryKind::YesNo || caption == Srch.yesNoCaption);
    Srch.silent = true;
    if (same) {
        if (chosen)
            SendTab();
    } else if (kind == Search::EntryKind::YesNo || kind == Search::EntryKind::Basis ||
               kind == Search::EntryKind::Frequency) {
        cboSrch[1]->clear();
        cboSrch[1]->addItems(Search::OperatorsFor(kind));
        // Preselecting the first operator lets SearchRecs pass its operator check without a
        // further choice.
        cboSrch[1]->setCurrentIndex(0);
        // The order matters, because each value's index becomes its item data below and reaches
        // the search as listData. In this fallback list Monthly carries 2.
        QStringList frequencies = {u"Annual"_s,      u"Bi-Weekly"_s,  u"Monthly"_s, u"Quarterly"_s,
                                   u"Semi-Annual"_s, u"Semi-Mthly"_s, u"Weekly"_s};
        // The billing tab's frequency list, when it offers one, names them.
        if (auto* cboFreq = qobject_cast<QComboBox*>(host_.TabControl(u"cboFreq"_s));
            cboFreq != nullptr && cboFreq->count() > 0) {
            frequencies.clear();
            for (int i = 0; i < cboFreq->count(); ++i)
                frequencies << cboFreq->itemText(i);
        }
        cboSrch[2]->clear();
        const QStringList values = Search::ValueListFor(kind, caption, frequencies);
        for (int i = 0; i < values.size(); ++i)
            cboSrch[2]->addItem(values[i], i);
        cboSrch[2]->setCurrentIndex(0);
        cboSrch[2]->show();
        // Cleared before the buttons are enabled: while the box still shows, clearing it can run
        // txtSrch_Change, which would switch them off again.
        txtSrch->clear();
        txtSrch->hide();
        // A value is already selected in the list, so Find First and Reset can be used at once.
        // Find Next is switched off again below, as it needs a first match to go on from.
        for (styledButton* b : cmdSrch)
            b->setEnabled(true);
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
        // A preset text does not enable the buttons by itself: they are disabled after it is set,
        // and the next change in the box decides.
        txtSrch->setText(Search::PresetTextFor(caption));
        txtSrch->show();
        cboSrch[1]->setFocus();
        for (styledButton* b : cmdSrch)
            b->setEnabled(false);
    }
    Srch.kind = kind;
    Srch.silent = false;
}

void AccountList::txtSrch_Change()
{
    // While the value list stands in for the text box, the buttons belong to cboSrch_Click and a
    // change of the hidden text must not touch them.
    if (host_.Populating() || txtSrch->isHidden())
        return;
    // Blanks alone count as no text. Any change also turns Find Next off, because the new text
    // needs its own Find First.
    const bool typed = !txtSrch->text().trimmed().isEmpty();
    cmdSrch[0]->setEnabled(typed);
    cmdSrch[1]->setEnabled(false);
    cmdSrch[2]->setEnabled(typed);
}

void AccountList::txtSrch_KeyPress(int& keyAscii)
{
    if (keyAscii == forms::key::Return) {
        keyAscii = 0;
        SendTab();
        return;
    }
    // Escape restores the text from when the box got the focus, then raises the focus event again
    // so that the restored text is selected as on entry.
    if (keyAscii == forms::key::Escape) {
        keyAscii = 0;
        txtSrch->setText(Srch.oldText);
        forms::Events(txtSrch)->RaiseGotFocus();
        return;
    }
    // Backspace and codes of zero or below are no characters to check and pass through untouched.
    if (keyAscii == forms::key::Back || keyAscii <= 0)
        return;
    const QString refused = Search::RefusedCharMessage(QChar(keyAscii));
    if (!refused.isEmpty()) {
        // The refused character is dropped before the message box opens, so it does not land in
        // the text.
        keyAscii = 0;
        forms::Beep();
        forms::MsgBox(refused, forms::vbInformation, u"Please note..."_s);
    }
}

// Return on a button hands the focus back to the control the host remembers. If that fails, Find
// First passes it to Find Next when that one is enabled.
void AccountList::cmdSrch_KeyPress(int index, int& keyAscii)
{
    if (keyAscii != forms::key::Return)
        return;
    if (QWidget* back = host_.FocusCtl(); CanFocus(back))
        back->setFocus();
    else if (index == 0 && cmdSrch[1]->Enabled())
        cmdSrch[1]->setFocus();
}

void AccountList::cmdSrch_Click(int index)
{
    CrvnBas::TraceGuard trace("Corvane!Sub cmdSrch_Click", index);
    // Searching moves the current record, so outside view mode all three buttons only beep.
    if (host_.RecMode() != CrvnBas::RecModeView) {
        forms::Beep();
        return;
    }
    if (index == 2) {
        ClearSearchRow();
        return;
    }
    const forms::WaitCursor wait;
    const bool found = SearchRecs(index);
    // A failed search turns Find Next off, so the user has to begin again with Find First.
    // FindNextOn records the resulting state of the button.
    cmdSrch[1]->setEnabled(found);
    FindNextOn = cmdSrch[1]->Enabled();
}

// Shows the message, then moves the focus to the main control of the group searched. It returns
// false so that SearchRecs can return its result directly.
bool AccountList::NotFound(Search::Group group, bool next)
{
    forms::MsgBox(Search::NotFoundMessage(next), forms::vbInformation, u"Not Found"_s);
    QWidget* target = nullptr;
    switch (group) {
    case Search::Group::Accounts:
        target = dbgListing;
        break;
    case Search::Group::Transactions:
        // The transaction group spans more than one tab: the grid takes the focus when its tab is
        // showing, otherwise an account box does.
        target = host_.TabControl(host_.ShownTab() == TabTranList ? u"dbgTran"_s : u"txtCust0_3"_s);
        break;
    case Search::Group::Billing:
        target = host_.TabControl(u"txtBInfo0"_s);
        break;
    case Search::Group::BillsOut:
        target = host_.TabControl(u"dbgBOut"_s);
        break;
    }
    if (CanFocus(target))
        target->setFocus();
    return false;
}

// Runs one find over the rows of the current tab's group: reads the search row, has BuildCriterion
// turn it into a condition, then moves the recordset. True means that the recordset stands on a
// match; in the other cases the user has been told or the search was not allowed.
bool AccountList::SearchRecs(int which)
{
    CrvnBas::TraceGuard trace("Corvane!Func SearchRecs", which);
    if (host_.Populating() || host_.RecMode() != CrvnBas::RecModeView)
        return false;
    if (cboSrch[1]->currentIndex() < 0) {
        forms::Beep();
        cboSrch[1]->setFocus();
        return false;
    }

    const Search::Group group = Search::GroupOfTab(host_.CurrentTab());
    // The account group searches the list's own records; the other groups search the rows the host
    // keeps for them.
    dao::DataControl& dc = group == Search::Group::Accounts ? dcCust_ : host_.GroupRows(group);
    dao::Recordset& rs = dc.GetRecordset();

    Search::Row row;
    row.group = group;
    row.fieldChosen = cboSrch[0]->currentIndex() >= 0;
    row.caption = row.fieldChosen ? cboSrch[0]->currentText() : QString();
    const int position = row.fieldChosen ? cboSrch[0]->currentData().toInt() : -1;
    // A position outside the recordset's fields leaves row.column unset instead of reading past
    // the list.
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

    // A group without rows (a new file, an account without transactions)
    // has nothing to find.
    if (!rs.IsOpen())
        return NotFound(group, which != 0);

    const Search::Criterion criterion = Search::BuildCriterion(row);
    if (criterion.problem != Search::Problem::None) {
        // The message takes the typed text now, because a bad date is cleared from the box further
        // down.
        const Search::Message message = Search::MessageFor(criterion.problem, txtSrch->text().trimmed());
        if (message.beep)
            forms::Beep();
        if (!message.text.isEmpty())
            forms::MsgBox(message.text, message.style, message.title);
        if (criterion.problem == Search::Problem::BadDate)
            txtSrch->clear();
        // The focus goes to the entry that caused the problem; a missing list value leaves it
        // where it is.
        if (criterion.problem == Search::Problem::NoField)
            cboSrch[0]->setFocus();
        else if (criterion.problem != Search::Problem::NoListValue)
            txtSrch->setFocus();
        return false;
    }

    // A bookmark needs a current record, so none is taken from an empty set or from before the
    // first or past the last row.
    const bool hasRow = rs.RecordCount() > 0 && !rs.BOF() && !rs.EOF_();
    const dao::Bookmark mark = hasRow ? rs.GetBookmark() : dao::Bookmark();
    // The account the tab showed when the find began: a billing record or
    // bill of another account moves the account list to that account.
    QString before = session_.CurAcctNum;
    const bool billing = group == Search::Group::Billing;
    if (billing) {
        // The account number shown on the billing tab is preferred; the current billing row's
        // number serves when that box is not found.
        if (auto* shown = qobject_cast<QLineEdit*>(host_.TabControl(u"txtBInfo0"_s)))
            before = shown->text();
        else if (hasRow)
            before = rs.Value(u"AcctNum"_s).toString();
        Srch.SearchingBills = true;
        forms::SetTag(lblSortSrch[2], before);
    }
    // Takes the billing marks down again. It is called after an error, after a miss and after a
    // hit, so they do not outlast the find.
    const auto endBilling = [&] {
        Srch.SearchingBills = false;
        forms::SetTag(lblSortSrch[2], QString());
    };

    bool found = false;
    try {
        // An empty recordset is not searched at all and counts as no match.
        if (rs.RecordCount() > 0)
            found = which == 0 ? rs.FindFirst(criterion.text, criterion.values)
                               : rs.FindNext(criterion.text, criterion.values);
        // A failed find may leave the recordset off its row, so it is put back on the row it
        // started from. The two end tests come first because GetBookmark needs a current record.
        if (!found && !mark.isEmpty() && (rs.BOF() || rs.EOF_() || rs.GetBookmark() != mark))
            rs.SetBookmark(mark);
    } catch (const dao::Error& e) {
        // Comes before the message box, which handles events while it is open and must not do so
        // with the billing marks still up.
        endBilling();
        forms::MsgBox(u"Error #"_s + QString::number(e.Number()) + u" - "_s + e.Description() +
                          u"\n\nPlease investigate and try again."_s,
                      forms::vbExclamation, u"Search failed..."_s);
        return false;
    }
    if (!found) {
        endBilling();
        return NotFound(group, which != 0);
    }

    // A billing record or bill can belong to another account than the one before the find. The
    // account list then moves to that account, for billing while SearchingBills is still set.
    if (group == Search::Group::Billing || group == Search::Group::BillsOut) {
        const QVariant acct = rs.Value(u"AcctNum"_s);
        dao::Recordset& accounts = dcCust_.GetRecordset();
        if (!CrvnBas::SameAcctNum(acct, before) && accounts.IsOpen() && accounts.RecordCount() > 0)
            accounts.FindFirst(u"[AcctNum] = ?"_s, {acct.toString().trimmed()});
    }
    endBilling();
    // Enabled first, since a disabled button cannot take the focus. Pressing it again then
    // continues the search.
    cmdSrch[1]->setEnabled(true);
    cmdSrch[1]->setFocus();
    return true;
}

// Reloads the list in the chosen order and returns to the account that was selected. Choosing the
// order already in use skips the reload and only moves the focus to the list.
void AccountList::cboSort_Click()
{
    CrvnBas::TraceGuard trace("Corvane!Sub cboSort_Click");
    if (host_.Populating())
        return;
    dao::Recordset& rs = dcCust_.GetRecordset();
    const int chosen = cboSort->currentIndex();
    if (cboSort->count() > 0 && chosen != App.SortIndex && host_.HasFile() && rs.IsOpen()) {
        const forms::WaitCursor wait;
        // The selected account stays selected in the new order.
        const QVariant selected = rs.RecordCount() > 0 && !rs.BOF() && !rs.EOF_() ? rs.Value(u"AcctNum"_s) : QVariant();
        App.SortIndex = chosen;
        dcCust_.SetRecordSource(chosen == 1 ? u"AcctNumSort"_s : u"NameSort"_s);
        dcCust_.Refresh();
        dao::Recordset& sorted = dcCust_.GetRecordset();
        if (sorted.RecordCount() > 0) {
            // In DAO a record count is complete only after the last record has been visited, and
            // the caption below shows that count. MoveFirst then gives a defined row when there is
            // no account to return to.
            sorted.MoveLast();
            sorted.MoveFirst();
            if (!selected.isNull())
                sorted.FindFirst(u"[AcctNum] = ?"_s, {selected.toString().trimmed()});
        }
        // AbsolutePosition counts from 0: position 4 in 120 records reads "5 of 120".
        dcCust_.SetCaption(u"%1 of %2"_s.arg(sorted.AbsolutePosition() + 1).arg(sorted.RecordCount()));
    }
    dbgListing->viewport()->update();
    dbgListing->setFocus();
}

// ---- The list's grid ------------------------------------------------------------------------

void AccountList::dbgListing_Click()
{
    if (host_.Populating() || host_.Opening() || !host_.HasFile())
        return;
    if (host_.RecMode() != CrvnBas::RecModeView) {
        forms::Beep();
        return;
    }
    const int tab = host_.CurrentTab();
    // The tabs from TabTranList to TabBillInfo take the focus after a click; on the others it
    // stays in the list.
    if (tab >= TabTranList && tab <= TabBillInfo)
        host_.FocusTab(tab);
}

void AccountList::dbgListing_HeadClick(int)
{
    // A click on a header can select a whole column. The selection is dropped and the current row
    // selected again, using select so that the current row itself does not change.
    dbgListing->clearSelection();
    if (dbgListing->selectionModel() != nullptr) {
        const QModelIndex current = dbgListing->currentIndex();
        if (current.isValid())
            dbgListing->selectionModel()->select(current, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void AccountList::dbgListing_RowColChange()
{
    if (host_.Populating() || !host_.Enabled() || host_.Opening())
        return;
    const QModelIndex current = dbgListing->currentIndex();
    if (!current.isValid()) {
        // 0 stands for no row in sight.
        ListGridRow = 0;
        return;
    }
    // The row's place among the rows in sight, counted from 1.
    const int top = dbgListing->rowAt(0);
    // With row 10 at the top, current row 12 gives 3, while row 8, scrolled out above, gives -1
    // and is stored as 0. rowAt returns -1 when no row is there, which counts as a top row of 0.
    const int visible = current.row() - std::max(0, top) + 1;
    ListGridRow = visible > 0 ? visible : 0;
}

void AccountList::dbgListing_GotFocus()
{
    if (host_.Populating() || host_.Opening() || !host_.HasFile() || host_.RecMode() != CrvnBas::RecModeView)
        return;
    // Leaves a disabled bills tab before the tests below, which work on the tab then current.
    if (host_.CurrentTab() == TabBillsOut && !host_.TabEnabled(TabBillsOut))
        host_.ShowTab(TabBillInfo);
    // Up to TabStatus the list keeps the focus and registers itself as the control to return to,
    // which ClearSearchRow and cmdSrch_KeyPress use. On later tabs the focus passes on into the
    // tab.
    if (host_.CurrentTab() <= TabStatus) {
        host_.SetStatusText(kListHint);
        host_.SetFocusCtl(dbgListing);
    } else {
        host_.FocusTab(host_.CurrentTab());
    }
}

} // namespace accounts

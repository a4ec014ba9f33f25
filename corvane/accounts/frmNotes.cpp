/*
 * Shows the notes of one account in a dialog, newest date first, and lets the user add, edit,
 * delete and print them. NoteMode steers it: 0 views, 1 edits the current note, 2 enters a new
 * one, and two of the buttons change meaning with it. A note travels from the recordset into the
 * working and saved copies of note_ and into the two boxes; a save or delete compares those copies
 * with the file before it writes. Whatever reloads or moves the list sets NotesLoading first, so
 * the reposition and focus handlers stay quiet until the fields are filled again.
 */
#include "corvane/accounts/frmNotes.h"

#include "corvane/accounts/NotesReport.h"
#include "corvane/app/AppState.h"
#include "corvane/app/Trace.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/dialogs/HoldIt.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/session/ChangedText.h"
#include "controls/button/styledButton.h"
#include "platform/dao/DataControl.h"
#include "platform/dao/Dialect.h"
#include "platform/dao/RowId.h"
#include "platform/dao_ui/GridModel.h"
#include "platform/forms/EntryRules.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString kNoEntries = u"(no entries for this account)"_s;
const QString kConfirmTitle = u"Please confirm action..."_s;
// Asked both on Cancel during an edit and on Exit with unsaved entries.
const QString kDiscardChanges = u"Do you really want to discard any changes made?"_s;

// Dates in the grid as "mm/dd/yyyy".
class NoteDateDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        // Only real date values are formatted here, and the time part of a date-time is dropped; a
        // date held as text falls through to the base class and shows as it is stored.
        if (value.metaType().id() == QMetaType::QDate || value.metaType().id() == QMetaType::QDateTime)
            return rt::Format(value, u"mm/dd/yyyy");
        return QStyledItemDelegate::displayText(value, locale);
    }
};

// The memo in the list: whole up to a few screens of text; a longer one
// (a pasted file) shows its beginning, so the list does not lay out, line by
// line, text no one reads there. The note itself is untouched.
class NoteMemoDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr qsizetype kShown = 2000;
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        const QString text = value.toString();
        // A memo of exactly 2000 characters is still shown whole; one of 5000 shows its first 2000
        // and " ...". The row heights follow from this shortened text too, because the rows size
        // themselves to what the delegate displays.
        if (text.size() <= kShown)
            return QStyledItemDelegate::displayText(value, locale);
        return text.left(kShown) + u" ..."_s;
    }
};

// The sizes are twips, 1440 to the inch, so a button is about a quarter inch high. The tag must
// begin with "|", since ResetToolTips drops its first character to get the tip.
styledButton* NotesButton(QWidget* parent, const QString& name, const QString& caption, const QString& tag)
{
    auto* b = new styledButton(parent);
    b->setObjectName(name);
    b->setButtonType(3);
    b->setColorScheme(styledButton::SystemColors);
    b->setCaption(caption);
    b->setFixedSize(forms::TwipsToPixels(1100), forms::TwipsToPixels(375));
    forms::SetTag(b, tag);
    return b;
}

// A value of the row as the fields show it: empty for none, a date as
// "mm/dd/yyyy", anything else trimmed.
QString FieldText(const QVariant& value)
{
    // Null and empty text come out the same, so a note without a memo does not look changed when
    // it is compared with an empty box.
    if (value.isNull() || !value.isValid())
        return QString();
    if (value.metaType().id() == QMetaType::QDate || value.metaType().id() == QMetaType::QDateTime)
        return rt::Format(value, u"mm/dd/yyyy");
    return value.toString().trimmed();
}

// What the window says when the note it shows changed in the file since it
// was shown, by another user or program: changed in a field the user changed
// too (an edit: `field`, the caption of its box), changed at all (a
// deletion), or deleted.
enum class NoteChange { EditedToo, Changed, Deleted };
QString NoteChangedText(const QString& date, const QString& acctNum, NoteChange change,
                        const QString& field = QString())
{
    const QString note = u"The note of "_s + date + u" for acct. "_s + acctNum.trimmed();
    switch (change) {
    // Only this case uses `field`; the other two messages ignore it, so a caller may pass any
    // caption with them.
    case NoteChange::EditedToo:
        return session::FieldChangedText(field, u"the note of "_s + date + u" for acct. "_s + acctNum.trimmed());
    case NoteChange::Changed:
        return note + u" was changed by another user or program since it was shown: nothing was deleted."
                      u"\r\n\r\nIt is shown as it stands now; delete it again if it should still go."_s;
    case NoteChange::Deleted:
        break;
    }
    return note + u" was deleted by another user or program since it was shown: nothing was saved."
                  u"\r\n\r\nCancel to see the notes as they stand now."_s;
}

// The note of rowid `rowId` as the file holds it now (AcctNum, Date, Memo as
// the window shows them): none when another program deleted it.
std::optional<QVariantList> NoteAsStored(dao::Database& db, qint64 rowId)
{
    // The values pass through FieldText, as in PopNotes, so they can be compared with the saved
    // and working copies as plain strings: surrounding blanks or a null in the file do not count
    // as a change.
    dao::Recordset stored = db.OpenRecordset(u"Select * FROM Notes WHERE rowid = ?"_s, {rowId});
    if (stored.EOF_())
        return std::nullopt;
    return QVariantList{FieldText(stored.Value(u"AcctNum"_s)), FieldText(stored.Value(u"Date"_s)),
                        FieldText(stored.Value(u"Memo"_s))};
}

} // namespace

namespace {

// Keeps the memo column as wide as the room the date column leaves.
class MemoColumnFill : public QObject
{
public:
    // The grid is the parent, so the object lives as long as the grid and needs no other owner.
    explicit MemoColumnFill(QTableView* grid) : QObject(grid), grid_(grid)
    {
        grid->horizontalHeader()->setStretchLastSection(false);
        grid->viewport()->installEventFilter(this);
        // Only the date column's resizing is answered. Fill resizes the memo column itself, which
        // raises this same signal for section 1; reacting to that would call Fill again from
        // within Fill.
        connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section) {
            if (section == 0)
                Fill();
        });
        // The grid has no columns until the model is attached, which may be long after this object
        // was made; the memo column gets its width once they appear.
        connect(grid->horizontalHeader(), &QHeaderView::sectionCountChanged, this, [this] { Fill(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show)
            Fill();
        // The event is only watched: returning false lets the viewport handle it as usual.
        return false;
    }

private:
    void Fill()
    {
        QHeaderView* h = grid_->horizontalHeader();
        // Before the model is attached there is no section 1 to set a mode or a width on.
        if (h->count() < 2)
            return;
        h->setSectionResizeMode(1, QHeaderView::Fixed);
        // With a viewport 400 wide and a date column of 80, the memo gets 320. Its header's size
        // hint is the floor, so a very wide date column cannot squeeze it to nothing.
        const int room = std::max(h->sectionSizeHint(1), grid_->viewport()->width() - h->sectionSize(0));
        if (h->sectionSize(1) != room)
            h->resizeSection(1, room);
    }

    QTableView* grid_;
};

} // namespace

// Builds the widgets, then the data control and its model, then the handlers, and calls Form_Load
// last, because that fills the fields and sets the state of all of these.
frmNotes::frmNotes(dao::Database& db, const QString& acctNum, const QString& acctName, QWidget* owner,
                   const reports::ReportWindow& report, bool tipsShown)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), acctNum_(acctNum),
      acctName_(acctName), report_(report),
      tipsShown_(tipsShown), editing_(this)
{
    setObjectName(u"frmNotes"_s);
    setFixedSize(forms::TwipsToPixels(8400), forms::TwipsToPixels(3375));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    auto* top = new QHBoxLayout;
    column->addLayout(top, 1);

    dbgNotes = new QTableView(this);
    dbgNotes->setObjectName(u"dbgNotes"_s);
    dbgNotes->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgNotes->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgNotes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgNotes->verticalHeader()->hide();
    // A note is read whole in the list: its memo wraps within the room left
    // beside the date, each row as high as its lines.
    dbgNotes->setWordWrap(true);
    // The memo column takes up the width that is left, so there is normally nothing to scroll to
    // sideways.
    dbgNotes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dbgNotes->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    new MemoColumnFill(dbgNotes);
    dbgNotes->setItemDelegateForColumn(0, new NoteDateDelegate(dbgNotes));
    dbgNotes->setItemDelegateForColumn(1, new NoteMemoDelegate(dbgNotes));
    top->addWidget(dbgNotes, 3);

    auto* fields = new QVBoxLayout;
    top->addLayout(fields, 2);
    fields->addWidget(new QLabel(u"Date:"_s, this));
    txtNote1 = new QLineEdit(this);
    txtNote1->setObjectName(u"txtNote1"_s);
    txtNote1->setFixedWidth(forms::TwipsToPixels(1300));
    forms::SetTag(txtNote1, u"Date:|Enter the 'reference' date of this note, reminder, or comment (required field)"_s);
    fields->addWidget(txtNote1);
    fields->addWidget(new QLabel(u"Note/Reminder/Comment:"_s, this));
    txtNote2 = new QPlainTextEdit(this);
    txtNote2->setObjectName(u"txtNote2"_s);
    txtNote2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    forms::SetTag(txtNote2, u"Note/Reminder/Comment:|Enter the text for this note"_s);
    fields->addWidget(txtNote2, 1);

    auto* buttons = new QHBoxLayout;
    column->addLayout(buttons);
    cmdEditSave = NotesButton(this, u"cmdEditSave"_s, u"&Edit"_s, u"|Edit the currently selected note"_s);
    cmdNewCan = NotesButton(this, u"cmdNewCan"_s, u"&New"_s,
                            u"|Enter a new note, reminder, or comment for this Account"_s);
    cmdDelete = NotesButton(this, u"cmdDelete"_s, u"&Delete"_s, u"|Delete this note from the file"_s);
    cmdPrint = NotesButton(this, u"cmdPrint"_s, u"&Print"_s, u"|Print the Notes/Reminders for this account"_s);
    cmdClose = NotesButton(this, u"cmdClose"_s, u"E&xit"_s, u"|Close this window and return to the main data form"_s);
    // Deletion is offered only while a note is being edited: cmdEditSave_Click enables this button
    // and BackToViewMode disables it again.
    cmdDelete->setEnabled(false);
    for (styledButton* b : {cmdEditSave, cmdNewCan, cmdDelete, cmdPrint})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);

    // Never shown; it only carries the note count as text.
    lblRecCnt = new QLabel(this);
    lblRecCnt->setObjectName(u"lblRecCnt"_s);
    lblRecCnt->hide();

    dcNotes = new dao::DataControl(this);
    dcNotes->setObjectName(u"dcNotes"_s);
    dcNotes->SetDatabase(db);
    model_ = new dao::GridModel(dcNotes, this);
    // The order matters: the delegates are set by column number, date in 0 and memo in 1, and
    // MemoColumnFill counts on the same positions.
    model_->SetColumns({{u"Date"_s, u"Date"_s}, {u"Memo"_s, u"Memo"_s}});

    editing_.Attach(txtNote1);
    editing_.Attach(txtNote2);
    for (int i : {1, 2}) {
        forms::Events(NoteField(i))->OnLostFocus([this, i] { txtNote_LostFocus(i); });
        forms::Events(NoteField(i))->OnGotFocus([this, i] {
            // In view mode the focus is passed on to the list, so the boxes cannot be typed in;
            // while editing, the whole text is selected, ready to be typed over. During a load
            // neither happens.
            if (NotesLoading)
                return;
            if (NoteMode == 0)
                dbgNotes->setFocus();
            else if (i == 2)
                txtNote2->selectAll();
            else
                forms::SelectAllText(txtNote1);
        });
        // A typed double quote becomes an apostrophe in both fields.
        forms::Events(NoteField(i))->OnKeyPress([](int& key) {
            if (key == '"')
                key = '\'';
        });
    }
    forms::Events(cmdEditSave)->OnClick([this] { cmdEditSave_Click(); });
    forms::Events(cmdNewCan)->OnClick([this] { cmdNewCan_Click(); });
    forms::Events(cmdDelete)->OnClick([this] { cmdDelete_Click(); });
    forms::Events(cmdPrint)->OnClick([this] { cmdPrint_Click(); });
    forms::Events(cmdClose)->OnClick([this] { cmdClose_Click(); });
    connect(dcNotes, &dao::DataControl::Reposition, this, &frmNotes::OnReposition);
    // The note shown, as another program left it.
    connect(dcNotes, &dao::DataControl::Followed, this, [this](bool currentGone) {
        // When the current note is gone there is no row to show again. While a note is being
        // edited OnReposition returns at once, so the typed text is not replaced by the other
        // program's.
        if (!currentGone)
            OnReposition();
    });
    connect(dcNotes, &dao::DataControl::Validate, this, [this](int& action, bool& save) {
        // In view mode the fields hold nothing to write, so moving through the list must not save.
        if (NoteMode == 0)
            save = false;
        (void)action;
    });

    Form_Load();
}

frmNotes::~frmNotes() = default;

QWidget* frmNotes::NoteField(int index) const
{
    // Any index but 1 gives the memo box; the callers here pass 1 or 2.
    return index == 1 ? static_cast<QWidget*>(txtNote1) : static_cast<QWidget*>(txtNote2);
}

// A recordset that is not open counts as empty, so callers can test for zero without asking first
// whether a query has run.
int frmNotes::NoteCount() const
{
    const dao::Recordset& rs = dcNotes->GetRecordset();
    return rs.IsOpen() ? int(rs.RecordCount()) : 0;
}

// Runs the query anew and leaves the first row current, which is the latest date because of the
// descending order. Callers set NotesLoading around it, so the moves made here do not refill the
// fields.
void frmNotes::QueryNotes()
{
    // The account number enters the query quoted by the engine layer.
    dcNotes->SetRecordSource(u"Select * FROM Notes WHERE AcctNum = ? ORDER BY [Date] DESC;"_s, {acctNum_});
    dcNotes->Refresh();
    dao::Recordset& rs = dcNotes->GetRecordset();
    // The trip to the last row and back makes the count complete, since in DAO it is sure only
    // once the last row has been visited. The test keeps both moves off an empty set.
    if (rs.RecordCount() > 0) {
        rs.MoveLast();
        rs.MoveFirst();
    }
    lblRecCnt->setText(QString::number(NoteCount()));
}

// Shows the first note, or the "no entries" text. That text goes in after PopNotes(0), which
// clears the memo box.
void frmNotes::ShowNotesOrBlank()
{
    if (NoteCount() > 0) {
        model_->Attach(dbgNotes);
        dcNotes->GetRecordset().MoveFirst();
        PopNotes(1);
    } else {
        PopNotes(0);
        txtNote2->setPlainText(kNoEntries);
    }
}

// Starts the window in view mode with nothing marked as changed. NotesLoading covers the whole of
// it, so neither the query's moves nor the focus changes set off the handlers. New stays available
// without any notes, while Edit and Print need at least one.
void frmNotes::Form_Load()
{
    CrvnBas::TraceGuard trace("frmNotes!Sub Form_Load");
    NotesLoading = true;
    NoteMode = 0;
    forms::SetTag(this, QString());
    NotesChanged = false;
    setWindowTitle(u"Notes/Reminders for Acct. "_s + acctNum_);
    txtNote1->setReadOnly(true);
    txtNote2->setReadOnly(true);
    QueryNotes();
    ShowNotesOrBlank();
    ResetToolTips();
    const bool any = NoteCount() > 0;
    cmdEditSave->setEnabled(any);
    cmdPrint->setEnabled(any);
    for (styledButton* b : {cmdEditSave, cmdNewCan, cmdDelete, cmdPrint, cmdClose})
        b->Refresh();
    dbgNotes->setFocus();
    NotesLoading = false;
}

// Fills the fields and the copies in note_: 0 blanks them for a new note or an empty list, 1 shows
// the current row, and 2 first puts the saved copy back into the working one, which then stands if
// there is no current row. The copies hold account number, date and memo at positions 0, 1 and 2.
void frmNotes::PopNotes(int action)
{
    QVariantList& work = note_.Working();
    if (action == 0) {
        work = {acctNum_, QString(), QString()};
        txtNote1->clear();
        ShowMemo(QString(), 0);
        NoteChanged = false;
        // The mode decides: for a new note (2) the button is Save and must work, for an empty list
        // in view mode (0) it is Edit and has nothing to edit.
        cmdEditSave->setEnabled(NoteMode != 0);
        cmdPrint->setEnabled(false);
        return;
    }
    if (action == 2)
        note_.CopySavedToWorking();
    const dao::Recordset& rs = dcNotes->GetRecordset();
    if (!rs.IsOpen() || rs.BOF() || rs.EOF_())
        return;
    const QVariant memo = rs.Value(u"Memo"_s);
    work = {FieldText(rs.Value(u"AcctNum"_s)), FieldText(rs.Value(u"Date"_s)), FieldText(memo)};
    txtNote1->setText(work[1].toString());
    // The length is that of the memo as stored, before trimming, as it is the stored text whose
    // size the message reports.
    ShowMemo(work[2].toString(), memo.toString().size());
    // From here on the saved copy is the note as it was shown, the baseline against which
    // SaveNotesRec and cmdDelete_Click detect changes by the user or by another program.
    note_.CopyWorkingToSaved();
    NoteChanged = false;
    cmdEditSave->setEnabled(true);
    cmdPrint->setEnabled(NoteMode == 0);
}

void frmNotes::ShowMemo(const QString& memo, qsizetype held)
{
    // A note past what the box lays out at once (a pasted file) would hold the
    // window for a minute: the box says so instead, and the note stays in the
    // file as it is (its date can still be edited, the note deleted).
    MemoTooLong = held > kLongestShown;
    txtNote2->setPlainText(MemoTooLong ? u"(This note is too long to show here: %1 characters. It is kept in the file as it is.)"_s
                                             .arg(rt::Format(double(held), u"#,##0"))
                                       : memo);
    // A memo replaced by the message stays locked even while editing; otherwise the message could
    // be edited as though it were the note.
    txtNote2->setReadOnly(MemoTooLong || NoteMode == 0);
}

// Shows the note the list has moved to. It holds back during loads and edits, with an empty list,
// and while the window is disabled for printing. Past either end it beeps and goes back to the
// nearest row.
void frmNotes::OnReposition()
{
    if (NotesLoading || NoteMode != 0 || !isEnabled() || NoteCount() == 0)
        return;
    dao::Recordset& rs = dcNotes->GetRecordset();
    if (rs.EOF_()) {
        forms::Beep();
        rs.MoveLast();
    } else if (rs.BOF()) {
        forms::Beep();
        rs.MoveFirst();
    } else {
        PopNotes(1);
    }
}

void frmNotes::ResetToolTips()
{
    const bool on = tipsShown_;
    // Reads the tags, so it has to run after they are set: "|Save the new record" gives " Save the
    // new record ". With tips switched off the tip is cleared.
    for (styledButton* b : {cmdEditSave, cmdNewCan, cmdDelete, cmdPrint, cmdClose})
        b->setToolTip(on ? u" "_s + forms::Tag(b).mid(1) + u" "_s : QString());
}

void frmNotes::SetModeButtons(bool editing, const QString& saveTag, const QString& cancelTag)
{
    cmdEditSave->setCaption(editing ? u"&Save"_s : u"&Edit"_s);
    cmdNewCan->setCaption(editing ? u"&Cancel"_s : u"&New"_s);
    forms::SetTag(cmdEditSave, saveTag);
    forms::SetTag(cmdNewCan, cancelTag);
    // With the data control and the list disabled, the user cannot move to another note while one
    // is being edited.
    dcNotes->SetEnabled(!editing);
    dbgNotes->setEnabled(!editing);
    txtNote1->setReadOnly(!editing);
    txtNote2->setReadOnly(!editing || MemoTooLong);
}

void frmNotes::EnterEditing(const QString& saveTag, const QString& cancelTag)
{
    // The texts are kept as they stand at the start, after a new note has been given today's date,
    // so EntryChanged can compare the boxes with them even if no lost-focus check has run.
    entryDate_ = txtNote1->text().trimmed();
    entryMemo_ = txtNote2->toPlainText().trimmed();
    SetModeButtons(true, saveTag, cancelTag);
    cmdPrint->setEnabled(false);
    cmdEditSave->setEnabled(true);
    ResetToolTips();
    NoteChanged = false;
    txtNote1->setFocus();
}

// NoteMode must already be 0 when this is called, or Print stays disabled.
void frmNotes::BackToViewMode()
{
    SetModeButtons(false, u"|Edit the currently selected note"_s,
                   u"|Enter a new note, reminder, or comment for this Account"_s);
    cmdDelete->setEnabled(false);
    const bool any = NoteCount() > 0;
    cmdPrint->setEnabled(NoteMode == 0 && any);
    cmdEditSave->setEnabled(any);
    ResetToolTips();
    dbgNotes->setFocus();
}

// New in view mode, Cancel in the other two. Cancel asks before it drops changes, then returns to
// the note that was current: by position after an abandoned new note, by row id after an edit.
void frmNotes::cmdNewCan_Click()
{
    CrvnBas::TraceGuard trace("frmNotes!Sub cmdNewCan_Click");
    if (NoteMode == 0) {
        const dao::Recordset& rs = dcNotes->GetRecordset();
        // The place to come back to if the new note is abandoned; -1 stands for an empty list.
        rememberedRow_ = NoteCount() > 0 ? rs.AbsolutePosition() : -1;
        // Set before PopNotes, which in view mode would disable Save and lock the memo box.
        NoteMode = 2;
        PopNotes(0);
        txtNote1->setReadOnly(false);
        txtNote2->setReadOnly(false); // a new note starts empty
        txtNote1->setText(rt::Format(rt::Today(), u"mm/dd/yyyy"));
        EnterEditing(u"|Save the new record"_s, u"|Discard changes and return to view mode"_s);
        return;
    }

    if (EntryChanged()) {
        const QString question = NoteMode == 1 ? kDiscardChanges : u"Do you really want to discard this new record?"_s;
        if (forms::MsgBox(question, forms::vbYesNo | forms::vbQuestion | forms::vbDefaultButton2, kConfirmTitle) ==
            forms::vbNo) {
            txtNote1->setFocus();
            return;
        }
    }
    // Read before NoteMode is cleared, since the way back depends on what was being done.
    const bool wasAdding = NoteMode == 2;
    NoteChanged = false;
    NoteMode = 0;
    BackToViewMode();
    if (!wasAdding) {
        // The notes as the file holds them, back on the edited note where it
        // still stands: another program may have changed or deleted it.
        NotesLoading = true;
        QueryNotes();
        dao::Recordset& rs = dcNotes->GetRecordset();
        bool found = false;
        // Looks for the row id rather than the old position, because the fresh query may have put
        // the note elsewhere: the one at row 3 may now be at row 2. If it is not found, the first
        // note is shown.
        for (long row = 0; row < NoteCount() && !found && editedRow_ != 0; ++row) {
            rs.SetAbsolutePosition(row);
            found = dao::RowIdOf(rs) == editedRow_;
        }
        if (!found && NoteCount() > 0)
            rs.MoveFirst();
        NotesLoading = false;
    }
    if (NoteCount() > 0) {
        dao::Recordset& rs = dcNotes->GetRecordset();
        if (wasAdding) {
            // Held over the move so OnReposition does not fill the fields as well; PopNotes below
            // does it once.
            NotesLoading = true;
            if (rememberedRow_ >= 0 && rememberedRow_ < rs.RecordCount())
                rs.SetAbsolutePosition(rememberedRow_);
            else
                rs.MoveFirst();
            NotesLoading = false;
            PopNotes(1);
        } else {
            PopNotes(1);
        }
        cmdPrint->setEnabled(true);
    } else {
        lblRecCnt->setText(u"0"_s);
        PopNotes(0);
        cmdNewCan->setFocus();
    }
}

// Edit in view mode, Save in the other two. A rejected date or a failed save leaves the mode and
// the typed text as they are, so the user can correct and try again. After a save the list is read
// again and its first note is shown, whichever note was saved.
void frmNotes::cmdEditSave_Click()
{
    CrvnBas::TraceGuard trace("frmNotes!Sub cmdEditSave_Click");
    if (NoteMode == 0) {
        if (NoteCount() == 0)
            return;
        NoteMode = 1;
        // The row id, not the position, names the note for the save and for the way back after
        // Cancel.
        editedRow_ = dao::RowIdOf(dcNotes->GetRecordset());
        cmdDelete->setEnabled(true);
        EnterEditing(u"|Save the modified record"_s, u"|Discard changes and return to View mode"_s);
        return;
    }

    // Save what the fields show; the date is required, so a note is never
    // saved without a valid one.
    const QString date = CheckedDate();
    if (date.isEmpty()) {
        txtNote1->setFocus();
        return;
    }
    note_.Working()[1] = date;
    // For a memo too long to show, the box holds only the message, which must not get into the
    // working copy.
    if (!MemoTooLong)
        note_.Working()[2] = txtNote2->toPlainText().trimmed();
    if (NoteMode == 2)
        note_.Working()[0] = acctNum_;
    int err = 0;
    if (!SaveNotesRec(NoteMode, true, err)) {
        txtNote1->setFocus();
        return;
    }
    note_.CopyWorkingToSaved();
    NoteChanged = false;
    NotesChanged = true;
    NotesLoading = true;
    QueryNotes();
    ShowNotesOrBlank();
    NotesLoading = false;
    // Comes before BackToViewMode, which enables Print only in view mode.
    NoteMode = 0;
    BackToViewMode();
}

// Adds a note when `savtype` is 2 and otherwise updates the one in editedRow_. On false, `errno_`
// tells the cases apart: 0 when the note was changed or deleted elsewhere, the database's error
// number when the write failed. `showerr` only decides whether the user is told.
bool frmNotes::SaveNotesRec(int savtype, bool showerr, int& errno_)
{
    CrvnBas::TraceGuard trace("frmNotes!Func SaveNotesRec", savtype);
    try {
        dao::Recordset& rs = dcNotes->GetRecordset();
        const QVariantList& work = note_.Working();
        const QVariantList& shown = note_.Saved();
        // A note too long to show was not edited here: it stays as it is.
        const bool memoTyped = savtype == 2 || !MemoTooLong;
        if (savtype != 2) {
            // Another program may have changed the note since it was shown:
            // only what the user changed is written over it as the file holds
            // it (read inside the write's transaction), and a field the user
            // changed that was changed there too stops the save; a note
            // deleted there is not brought back.
            int clash = -1;
            bool gone = false;
            {
                // The note the edit began on, by its row id: the list may
                // have moved since.
                dao::Database db = dcNotes->GetDatabase();
                dao::Transaction tx(db);
                const std::optional<QVariantList> file = NoteAsStored(db, editedRow_);
                gone = !file;
                // A field clashes only if user and file both left the shown value and differ from
                // each other. Shown "Call Monday", typed "Call Tuesday": a file with "Call Friday"
                // clashes; one with "Call Monday" or "Call Tuesday" does not. The first clash is
                // kept, so the date is named before the memo.
                for (int c : {1, 2})
                    if (clash < 0 && file && (c != 2 || memoTyped) && work[c] != shown[c] &&
                        (*file)[c] != shown[c] && (*file)[c] != work[c])
                        clash = c;
                if (clash < 0 && !gone) {
                    dao::Recordset note = db.OpenRecordset(u"Select * FROM Notes WHERE rowid = ?"_s, {editedRow_});
                    note.Edit();
                    // If the user changed only the date and another program only the memo, the new
                    // date is written and the other program's memo stays.
                    if (work[1] != shown[1])
                        note.Fields(u"Date"_s) = work[1];
                    if (memoTyped && work[2] != shown[2])
                        note.Fields(u"Memo"_s) = work[2];
                    note.Update();
                    tx.Commit();
                    return true;
                }
            }
            // Said once the transaction has ended: no lock waits on the user.
            if (showerr)
                forms::MsgBox(NoteChangedText(shown[1].toString(), acctNum_,
                                              gone ? NoteChange::Deleted : NoteChange::EditedToo,
                                              clash == 1 ? forms::FieldName(txtNote1) : forms::FieldName(txtNote2)),
                              forms::vbExclamation, u"Data was not saved..."_s);
            errno_ = 0;
            return false;
        }
        // A new note has no earlier state in the file to compare with, so it is added without the
        // check above.
        rs.AddNew();
        rs.Fields(u"AcctNum"_s) = work[0];
        rs.Fields(u"Date"_s) = work[1];
        rs.Fields(u"Memo"_s) = work[2];
        rs.Update();
        return true;
    } catch (const dao::Error& e) {
        // Drops a new row that was begun but not written, so the list's recordset is not left in
        // the middle of an addition.
        dcNotes->GetRecordset().CancelUpdate();
        errno_ = int(e.Number());
        if (showerr) {
            forms::Beep();
            forms::MsgBox(u"An error has occurred while saving this record:\r\nError #"_s + QString::number(e.Number()) +
                              u" - "_s + e.Description() + u"\r\n\r\n Please investigate and try again."_s,
                          forms::vbCritical, u"Data was not saved..."_s);
        }
        return false;
    }
}

// Deletes the note being edited, after a confirmation whose default button is Cancel. However the
// comparison with the file turns out, the list is read again and view mode returns; only a refusal
// or a database error keeps the edit open.
void frmNotes::cmdDelete_Click()
{
    CrvnBas::TraceGuard trace("frmNotes!Sub cmdDelete_Click");
    if (NoteMode != 1) {
        cmdDelete->setEnabled(false);
        dbgNotes->setFocus();
        return;
    }
    if (forms::MsgBox(u"The currently displayed record will be deleted ...\n\nTHIS ACTION CANNOT BE UNDONE!\n\n\n\n"
                      u"Select OK to continue with this record deletion."_s,
                      forms::vbOKCancel | forms::vbExclamation | forms::vbDefaultButton2,
                      kConfirmTitle) != forms::vbOK) {
        txtNote1->setFocus();
        return;
    }
    // The note goes as the user confirmed it: changed by another program
    // since it was shown, it stays and is shown as it stands; deleted there,
    // there is nothing left to delete.
    bool changed = false;
    try {
        dao::Database db = dcNotes->GetDatabase();
        dao::Transaction tx(db);
        dao::Recordset& rs = dcNotes->GetRecordset();
        const std::optional<QVariantList> file = NoteAsStored(db, dao::RowIdOf(rs));
        const QVariantList& shown = note_.Saved();
        // Stricter than a save: a difference in date or memo is enough to keep the note, even in a
        // field the user never touched, because what was confirmed is the note as shown.
        changed = file && ((*file)[1] != shown[1] || (*file)[2] != shown[2]);
        if (file && !changed) {
            rs.Delete();
            tx.Commit();
        }
    } catch (const dao::Error& e) {
        forms::MsgBox(u"Unable to delete record ... please investigate error and try again.\n\nError #"_s +
                          QString::number(e.Number()) + u" - "_s + e.Description(),
                      forms::vbInformation, u"Record deletion failed!"_s);
        PopNotes(2);
        txtNote1->setFocus();
        return;
    }
    // Shown after the transaction has ended, and before the saved copy is replaced below, as the
    // message takes the note's date from it.
    if (changed)
        forms::MsgBox(NoteChangedText(note_.Saved()[1].toString(), acctNum_, NoteChange::Changed),
                      forms::vbExclamation, u"Record deletion failed!"_s);
    note_.CopyWorkingToSaved();
    NoteMode = 0;
    NoteChanged = false;
    NotesChanged = true;
    NotesLoading = true;
    QueryNotes();
    ShowNotesOrBlank();
    NotesLoading = false;
    BackToViewMode();
}

// Prints from view mode only, and needs a report window, an open data file and at least one note.
// Afterwards it returns to the row that was current.
void frmNotes::cmdPrint_Click()
{
    CrvnBas::TraceGuard trace("frmNotes!Sub cmdPrint_Click");
    if (report_.window == nullptr || !CrvnBas::App.OpenFlags[CrvnBas::OpenFlag::Ready] || NoteMode != 0 ||
        CrvnBas::Book().DataFileName.isEmpty()) {
        forms::Beep();
        return;
    }
    if (NoteCount() == 0) {
        forms::MsgBox(u"No records in file!"_s, forms::vbInformation, u"Unable to Proceed"_s);
        dbgNotes->setFocus();
        return;
    }
    dao::Recordset& rs = dcNotes->GetRecordset();
    const long row = rs.AbsolutePosition();
    {
        const forms::WaitCursor wait;
        // OnReposition does nothing while the window is disabled, so the fields keep their note
        // during the handover.
        setEnabled(false);
        Notes::HandOverToPreview(report_, {u"NOTES"_s, NoteCount(), nullptr, acctNum_, acctName_});
        setEnabled(true);
    }
    raise();
    NotesLoading = true;
    try {
        // The old position is used only if it still lies within the list: with 5 notes, 0 to 4.
        // Otherwise the first note becomes current.
        if (row >= 0 && row < rs.RecordCount())
            rs.SetAbsolutePosition(row);
        else
            rs.MoveFirst();
    } catch (const dao::Error&) {
        if (rs.RecordCount() > 0)
            rs.MoveFirst();
    }
    NotesLoading = false;
    PopNotes(1);
    dbgNotes->setFocus();
}

bool frmNotes::EntryChanged() const
{
    // A field left for Exit or Cancel was not checked: what it shows counts
    // as a change too.
    return NoteMode != 0 && (NoteChanged || txtNote1->text().trimmed() != entryDate_ ||
                             txtNote2->toPlainText().trimmed() != entryMemo_);
}

void frmNotes::cmdClose_Click()
{
    // A note typed and not saved is not dropped without a word.
    if (EntryChanged() &&
        forms::MsgBox(kDiscardChanges, forms::vbYesNo | forms::vbQuestion | forms::vbDefaultButton2, kConfirmTitle) !=
            forms::vbYes) {
        txtNote1->setFocus();
        return;
    }
    // The dialog ends through accept() with or without changes, so this tag is what tells the two
    // apart.
    forms::SetTag(this, NotesChanged ? u"CHANGED"_s : QString());
    accept();
}

// The close box and Esc leave as Exit does.
void frmNotes::reject() { cmdClose_Click(); }

// Returns the date as the entry rules format it and puts it back into the box, or returns an empty
// string if it was rejected. A rejection also sets SkipNoteCheck, so the lost-focus handling that
// follows the forced return to the box does not check again.
QString frmNotes::CheckedDate()
{
    QString text = txtNote1->text().trimmed();
    int err = 0;
    const QString date = CrvnBas::FormatDateEntry(txtNote1, text, CrvnBas::DateEntryFull, err);
    if (err != 0 || date == QLatin1String(CrvnBas::kRejectedDate)) {
        SkipNoteCheck = true;
        return QString();
    }
    txtNote1->setText(date);
    return date;
}

// Takes a field into the working copy when the user leaves it. NoteChanged is only ever switched
// on here, so a later field that is unchanged does not hide an earlier change.
void frmNotes::txtNote_LostFocus(int index)
{
    if (NotesLoading || NoteMode == 0)
        return;
    // Works once: the flag is cleared and the next loss of focus is checked again.
    if (SkipNoteCheck) {
        SkipNoteCheck = false;
        return;
    }
    QWidget* to = forms::ActiveControl();
    // Leaving for Exit or Cancel skips the check, so an invalid date cannot keep the user from
    // getting out; EntryChanged still notices the text.
    if (to == cmdClose || (to == cmdNewCan && NoteMode != 0))
        return;
    QVariantList& work = note_.Working();
    if (index == 2 && MemoTooLong)
        return;
    if (index == 2) {
        const QString text = txtNote2->toPlainText().trimmed();
        work[2] = text;
        NoteChanged = NoteChanged || text != note_.Saved().value(2).toString();
        return;
    }
    const QString date = CheckedDate();
    if (date.isEmpty()) {
        // The user is brought back to the date, and the working copy keeps its last accepted one.
        forms::RestoreFocus(txtNote1);
        return;
    }
    work[1] = date;
    NoteChanged = NoteChanged || date != note_.Saved().value(1).toString();
}

#pragma once
// frmNotes: the dated notes of the account selected in the main window,
// newest first, with New, Edit, Save, Cancel, Delete and Print. The main
// window reads its result after it closes: Tag "CHANGED" when a note was
// saved or deleted, and lblRecCnt the number of notes left.

#include "corvane/records/RecordBuffers.h"
#include "corvane/reports/ReportRun.h"

#include "platform/forms/FieldEditing.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableView;
class styledButton;

namespace dao {
class Database;
class DataControl;
class GridModel;
}

class frmNotes : public QDialog
{
    Q_OBJECT
public:
    // The notes of account `acctNum` named `acctName` in the open data file `db`. The notes report is
    // handed to the preview through `report` (none: Print beeps); the buttons
    // show their tips when `tipsShown`.
    frmNotes(dao::Database& db, const QString& acctNum, const QString& acctName, QWidget* owner = nullptr,
             const reports::ReportWindow& report = {}, bool tipsShown = false);
    ~frmNotes() override;

    // ---- Controls ---------------------------------------------------------------
    QTableView* dbgNotes = nullptr;
    QLineEdit* txtNote1 = nullptr;      // the note's date
    QPlainTextEdit* txtNote2 = nullptr; // the note's text
    styledButton* cmdEditSave = nullptr;
    styledButton* cmdNewCan = nullptr;
    styledButton* cmdDelete = nullptr;
    styledButton* cmdPrint = nullptr;
    styledButton* cmdClose = nullptr;
    dao::DataControl* dcNotes = nullptr;
    QLabel* lblRecCnt = nullptr;

    // ---- Window state -------------------------------------------------------------
    int NoteMode = 0; // 0 view, 1 edit, 2 add
    bool NoteChanged = false;
    bool NotesLoading = false;
    bool NotesChanged = false;
    bool SkipNoteCheck = false;
    // The current note is longer than the text box shows (kLongestShown
    // characters): the box says so and the note's text is not edited here.
    bool MemoTooLong = false;
    static constexpr qsizetype kLongestShown = 100'000;

    void PopNotes(int action);
    bool SaveNotesRec(int savtype, bool showerr, int& errno_);
    void ResetToolTips();

    void cmdEditSave_Click();
    void cmdNewCan_Click();
    void cmdDelete_Click();
    void cmdPrint_Click();
    void cmdClose_Click();
    void txtNote_LostFocus(int index);

    int NoteCount() const;
    void reject() override;

private:
    void Form_Load();
    void QueryNotes();
    void ShowNotesOrBlank();
    // Edit or add mode: Save and Cancel with their Tags, the fields open,
    // what they show remembered for Cancel's question.
    void EnterEditing(const QString& saveTag, const QString& cancelTag);
    void BackToViewMode();
    void SetModeButtons(bool editing, const QString& saveTag, const QString& cancelTag);
    void OnReposition();
    // The note's text in its box, or what the box says of a note too long for
    // it: `held` is its length as the file holds it, blanks and line ends
    // around it included.
    void ShowMemo(const QString& memo, qsizetype held);
    // In edit or add mode: the fields differ from what they showed when the
    // mode began, or a field left was taken as a change.
    bool EntryChanged() const;
    QWidget* NoteField(int index) const;
    // The date field checked as a full date ("mm/dd/yyyy"), shown normalised;
    // empty after the check refused it with its message.
    QString CheckedDate();

    QString acctNum_;
    QString acctName_;
    // The note shown: as it is being edited and as it was read or last saved.
    CrvnBas::NoteDraft note_;
    reports::ReportWindow report_;
    bool tipsShown_ = false;
    dao::GridModel* model_ = nullptr;
    forms::FieldEditing editing_;
    long rememberedRow_ = -1;
    qint64 editedRow_ = 0; // the row id of the note being edited
    QString entryDate_; // the fields when edit or add mode began
    QString entryMemo_;
};

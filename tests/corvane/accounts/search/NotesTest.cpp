// The notes window and the account's Notes flag that follows its rows.
#include "platform/forms/EntryRules.h"
#include "corvane/accounts/NotesReport.h"
#include "corvane/accounts/frmNotes.h"
#include "corvane/frame/FrameFixture.h"
#include "corvane/records/RecordBuffers.h"

#include "controls/button/styledButton.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using namespace CrvnBas;
using frame_test::FrameTest;
using testing_support::Exact;
using testing_support::ModalScript;
using testing_support::TextMatch;
namespace ts = testing_support;

class NotesTest : public FrameTest
{
protected:
    void OpenBook()
    {
        path_ = MakeDataFile(u"book.mdb"_s, {{u"A-1"_s, u"Adams"_s}, {u"A-2"_s, u"Baker"_s}});
        // Older rows padded with blanks still belong to their account.
        RawSql(path_, u"INSERT INTO Notes (AcctNum, \"Date\", Memo) VALUES ('  a-2 ', '2025-03-04', 'Old note');"_s);
        Start();
        W().show();
        OpenWithMenu(path_);
        ASSERT_FALSE(Book().DataFileName.isEmpty());
    }

    // The account selected as the account tabs select it: list row, number and buffer.
    void Select(const QString& acctNum)
    {
        dao::Recordset& rs = W().dcCust->GetRecordset();
        ASSERT_TRUE(rs.FindFirst(u"[AcctNum] = "_s + dao::Quote(acctNum)));
        W().Session().CurAcctNum = acctNum;
        CustDraft& cust = W().AccountTab().Cust();
        cust.Size();
        for (int i = 0; i < rs.FieldCount(); ++i)
            cust.Working()[i] = rs.Value(i);
        cust.CopyWorkingToSaved();
    }

    // Opens the notes window from the first tab's button; `act` works in it.
    void WithNotes(std::function<void(frmNotes&)> act)
    {
        ModalScript script;
        script.Dialog(u"frmNotes"_s, [&](QDialog& d) {
            act(static_cast<frmNotes&>(d));
        });
        emit W().cmdAcctNotes[0]->Click();
    }

    bool FlagOf(const QString& acctNum)
    {
        return W().Db().OpenRecordset(u"Select Notes FROM LNCUST WHERE AcctNum = "_s + dao::Quote(acctNum)).Value(0).toBool();
    }
    long NoteRows(const QString& acctNum)
    {
        return W().Db().OpenRecordset(u"Select * FROM Notes WHERE AcctNum = "_s + dao::Quote(acctNum)).RecordCount();
    }

    static void AddNote(frmNotes& n, const QString& date, const QString& memo)
    {
        ts::Click(n.cmdNewCan);
        ts::TypeInto(n.txtNote1, date);
        ts::TypeInto(n.txtNote2, memo);
        ts::Click(n.cmdEditSave);
    }

    QString path_;
    rt::ClockOverride clock_{QDateTime(QDate(2026, 6, 15), QTime(9, 0))};
};

TEST_F(NotesTest, AddEditDeleteAndTheFlagFollows)
{
    OpenBook();
    Select(u"A-1"_s);

    WithNotes([&](frmNotes& n) {
        EXPECT_EQ(n.windowTitle(), u"Notes/Reminders for Acct. A-1"_s);
        EXPECT_EQ(n.txtNote2->toPlainText(), u"(no entries for this account)"_s);
        EXPECT_FALSE(n.cmdEditSave->Enabled());
        EXPECT_FALSE(n.cmdPrint->Enabled());
        EXPECT_TRUE(n.cmdNewCan->Enabled());

        ts::Click(n.cmdNewCan);
        EXPECT_EQ(n.txtNote1->text(), u"06/15/2026"_s);
        EXPECT_EQ(n.cmdNewCan->Caption(), u"&Cancel"_s);
        ts::TypeInto(n.txtNote2, u"Call \"Bob\""_s);
        ts::Click(n.cmdEditSave);
        EXPECT_EQ(n.NoteMode, 0);
        EXPECT_EQ(n.lblRecCnt->text(), u"1"_s);

        // An older note: the newest stays first.
        AddNote(n, u"1/2/26"_s, u"Earlier"_s);
        EXPECT_EQ(n.lblRecCnt->text(), u"2"_s);
        EXPECT_EQ(n.txtNote1->text(), u"06/15/2026"_s);
        EXPECT_TRUE(n.cmdPrint->Enabled());
        ts::Click(n.cmdClose);
    });
    EXPECT_EQ(NoteRows(u"A-1"_s), 2);
    EXPECT_EQ(W().Db().OpenRecordset(u"Select Memo FROM Notes WHERE [Date] = #6/15/2026#"_s).Value(0).toString(),
              u"Call 'Bob'"_s);
    EXPECT_TRUE(W().AccountTab().Cust().Working()[col::LNCUST::Notes].toBool());
    EXPECT_TRUE(W().AccountTab().Cust().Saved()[col::LNCUST::Notes].toBool());
    EXPECT_TRUE(FlagOf(u"A-1"_s));
    for (styledButton* b : W().cmdAcctNotes)
        EXPECT_EQ(b->Caption(), u"N&otes."_s);

    WithNotes([&](frmNotes& n) {
        EXPECT_EQ(n.lblRecCnt->text(), u"2"_s);
        // Edit the current (newest) note.
        ts::Click(n.cmdEditSave);
        EXPECT_EQ(n.NoteMode, 1);
        EXPECT_TRUE(n.cmdDelete->Enabled());
        ts::TypeInto(n.txtNote2, u"Called Bob"_s);
        ts::Click(n.cmdEditSave);
        EXPECT_EQ(n.NoteMode, 0);

        // Delete both; the confirmation is asked each time.
        for (int left : {1, 0}) {
            ts::Click(n.cmdEditSave);
            ModalScript confirm;
            confirm.MsgBox(u"Please confirm action..."_s, u"The currently displayed record will be deleted ...\n\nTHIS ACTION CANNOT BE UNDONE!\n\n\n\nSelect OK to "
                                                             u"continue with this record deletion."_s, forms::vbOK);
            ts::Click(n.cmdDelete);
            confirm.Verify();
            EXPECT_EQ(n.lblRecCnt->text(), QString::number(left));
        }
        EXPECT_TRUE(n.txtNote1->text().isEmpty());
        EXPECT_FALSE(n.cmdEditSave->Enabled());
        ts::Click(n.cmdClose);
    });
    EXPECT_EQ(NoteRows(u"A-1"_s), 0);
    EXPECT_FALSE(W().AccountTab().Cust().Working()[col::LNCUST::Notes].toBool());
    EXPECT_FALSE(FlagOf(u"A-1"_s));
    for (styledButton* b : W().cmdAcctNotes)
        EXPECT_EQ(b->Caption(), u"N&otes"_s);
}

// The flag the notes button keeps is the account's only column it writes,
// over the account as the tabs read it: what another program wrote into the
// account while the notes window was up stays.
TEST_F(NotesTest, TheFlagIsWrittenAloneBesideAnotherProgramsChanges)
{
    OpenBook();
    Select(u"A-1"_s);
    WithNotes([&](frmNotes& n) {
        AddNote(n, u"6/1/26"_s, u"Call back"_s);
        RawSql(path_, u"UPDATE LNCUST SET AcctName = 'ADAMS, THEIRS', Officer = 'THR', Comment = 'theirs' "
                      u"WHERE AcctNum = 'A-1';"_s);
        ts::Click(n.cmdClose);
    });
    EXPECT_TRUE(FlagOf(u"A-1"_s));
    const std::vector<QVariantList> row =
        W().Db().ReadRows(u"SELECT AcctName, Officer, Comment FROM LNCUST WHERE AcctNum = 'A-1'"_s);
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0][0].toString(), u"ADAMS, THEIRS"_s);
    EXPECT_EQ(row[0][1].toString(), u"THR"_s);
    EXPECT_EQ(row[0][2].toString(), u"theirs"_s);
}

TEST_F(NotesTest, EditedNoteIsSavedAndCancelAsksOnlyAfterTyping)
{
    OpenBook();
    Select(u"A-2"_s);
    WithNotes([&](frmNotes& n) {
        // The padded row is this account's note.
        EXPECT_EQ(n.lblRecCnt->text(), u"1"_s);
        EXPECT_EQ(n.txtNote1->text(), u"03/04/2025"_s);
        ts::Click(n.cmdEditSave);
        ts::TypeInto(n.txtNote2, u"Revised"_s);
        ts::Click(n.cmdEditSave);

        // New and Cancel without typing asks nothing.
        ts::Click(n.cmdNewCan);
        ts::Click(n.cmdNewCan);
        EXPECT_EQ(n.NoteMode, 0);
        EXPECT_EQ(n.txtNote2->toPlainText(), u"Revised"_s);

        // After typing it asks; No keeps the entry.
        ts::Click(n.cmdNewCan);
        ts::TypeInto(n.txtNote2, u"Draft"_s);
        {
            ModalScript ask;
            ask.MsgBox(u"Please confirm action..."_s, Exact(u"Do you really want to discard this new record?"_s),
                       forms::vbNo);
            ts::Click(n.cmdNewCan);
        }
        EXPECT_EQ(n.NoteMode, 2);
        {
            ModalScript ask;
            ask.MsgBox(u"Please confirm action..."_s, u"Do you really want to discard this new record?"_s, forms::vbYes);
            ts::Click(n.cmdNewCan);
        }
        EXPECT_EQ(n.NoteMode, 0);
        EXPECT_EQ(n.txtNote2->toPlainText(), u"Revised"_s);

        // A bad date is refused by the date check and nothing is saved.
        ts::Click(n.cmdNewCan);
        {
            ModalScript bad;
            bad.MsgBox(u"Date Input Error..."_s, u"Invalid date or date format in \""_s + forms::FieldName(n.txtNote1) + u"\" ... please try again.\n\n[13]"_s, forms::vbOK);
            ts::TypeInto(n.txtNote1, u"13/45/2026"_s);
            ts::TypeInto(n.txtNote2, u"x"_s);
        }
        EXPECT_EQ(n.NoteMode, 2);
        ModalScript drop;
        drop.MsgBox(u"Please confirm action..."_s, Exact(u"Do you really want to discard any changes made?"_s),
                    forms::vbYes);
        ts::Click(n.cmdClose);
    });
    // The revision was saved; the account still has notes, so the flag is
    // set on (it was off in the file) and nothing else changed.
    EXPECT_EQ(W().Db().OpenRecordset(u"Select Memo FROM Notes"_s).Value(0).toString(), u"Revised"_s);
    EXPECT_EQ(NoteRows(u"A-2"_s), 1);
    EXPECT_TRUE(FlagOf(u"A-2"_s));
    EXPECT_FALSE(FlagOf(u"A-1"_s));
}

// Leaving the window with a note typed and not saved asks first, by Exit and
// by the close box, in edit and in add mode: No keeps the window, its mode and
// the text; Yes drops the entry and the book keeps its note.
TEST_F(NotesTest, LeavingWithATypedNoteAsksBeforeDroppingIt)
{
    OpenBook();
    Select(u"A-2"_s);
    const struct {
        const char* name;
        styledButton* frmNotes::*begin; // Edit or New
        int mode;
        bool closeBox;
    } cases[] = {
        {"Exit on an edited note", &frmNotes::cmdEditSave, 1, false},
        {"close box on an edited note", &frmNotes::cmdEditSave, 1, true},
        {"Exit on a new note", &frmNotes::cmdNewCan, 2, false},
        {"close box on a new note", &frmNotes::cmdNewCan, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WithNotes([&](frmNotes& n) {
            ts::Click(n.*c.begin);
            ts::TypeInto(n.txtNote2, u"Typed, not saved"_s);
            const auto leave = [&](int answer) {
                ModalScript ask;
                ask.MsgBox(u"Please confirm action..."_s,
                           Exact(u"Do you really want to discard any changes made?"_s), answer);
                if (c.closeBox)
                    n.close();
                else
                    ts::Click(n.cmdClose);
            };
            leave(forms::vbNo);
            EXPECT_TRUE(n.isVisible());
            EXPECT_EQ(n.NoteMode, c.mode);
            EXPECT_EQ(n.txtNote2->toPlainText(), u"Typed, not saved"_s);
            leave(forms::vbYes);
            EXPECT_FALSE(n.isVisible());
            EXPECT_TRUE(forms::Tag(&n).isEmpty());
        });
        EXPECT_EQ(NoteRows(u"A-2"_s), 1);
        EXPECT_EQ(W().Db().OpenRecordset(u"Select Memo FROM Notes"_s).Value(0).toString(), u"Old note"_s);
    }

    // Without an entry typed, Exit and the close box ask nothing.
    for (bool closeBox : {false, true})
        WithNotes([&](frmNotes& n) {
            ts::Click(n.cmdEditSave);
            if (closeBox)
                n.close();
            else
                ts::Click(n.cmdClose);
            EXPECT_FALSE(n.isVisible());
        });
}

// Another program changes the note shown (its memo) before the user saves
// an edit of it: a date changed alone is written over the note as it stands,
// keeping the other memo; a memo changed too is refused, naming the field and
// the note, and the file keeps the other program's memo.
TEST_F(NotesTest, AnEditSavesOverTheNoteAsAnotherProgramLeftIt)
{
    struct Case {
        const char* name;
        bool typeMemo;           // the user changes the memo too (else the date alone)
        QString date, memo;      // the note in the file afterwards
    };
    const Case cases[] = {
        {"the date alone", false, u"2025-03-05"_s, u"Changed elsewhere"_s},
        {"the memo changed by both", true, u"2025-03-04"_s, u"Changed elsewhere"_s},
    };
    OpenBook();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Chosen in the list, as the user chooses it.
        QTableView* list = W().List().dbgListing;
        list->setCurrentIndex(list->model()->index(1, 0));
        ASSERT_EQ(W().Session().CurAcctNum, u"A-2"_s);
        RawSql(path_, u"UPDATE Notes SET \"Date\" = '2025-03-04', Memo = 'Old note';"_s);
        WithNotes([&](frmNotes& n) {
            EXPECT_EQ(n.txtNote2->toPlainText(), u"Old note"_s);
            ts::Click(n.cmdEditSave);
            RawSql(path_, u"UPDATE Notes SET Memo = 'Changed elsewhere';"_s);
            if (c.typeMemo) {
                ts::TypeInto(n.txtNote2, u"Revised"_s);
                ModalScript refused;
                // The field both changed is named by the caption of its box.
                ASSERT_EQ(forms::FieldName(n.txtNote2), u"Note/Reminder/Comment"_s);
                refused.MsgBox(u"Data was not saved..."_s,
                               u"The field \"Note/Reminder/Comment\" of the note of 03/04/2025 for acct. A-2 was "
                               u"changed by another user or program since it was shown, and you changed it too: "
                               u"nothing was saved.\n\nCancel to see it as it stands now, then make your changes "
                               u"again."_s,
                               forms::vbOK);
                // The refusal wrote nothing: the account list is left as it
                // stands, and the main window stays on the account.
                int listChanges = 0;
                const auto counted = [&] { ++listChanges; };
                const QMetaObject::Connection reset =
                    QObject::connect(list->model(), &QAbstractItemModel::modelReset, counted);
                const QMetaObject::Connection moved =
                    QObject::connect(list->selectionModel(), &QItemSelectionModel::currentChanged, counted);
                ts::Click(n.cmdEditSave);
                QObject::disconnect(reset);
                QObject::disconnect(moved);
                EXPECT_EQ(listChanges, 0);
                refused.Verify();
                ASSERT_FALSE(refused.asked().empty());
                EXPECT_EQ(refused.asked().back().style & 0x70, int(forms::vbExclamation));
                EXPECT_EQ(n.NoteMode, 1);
                EXPECT_EQ(W().Session().CurAcctNum, u"A-2"_s);
                ModalScript drop;
                drop.MsgBox(u"Please confirm action..."_s, Exact(u"Do you really want to discard any changes made?"_s),
                            forms::vbYes);
                ts::Click(n.cmdNewCan);
            } else {
                ts::TypeInto(n.txtNote1, u"03/05/2025"_s);
                ts::Click(n.cmdEditSave);
                EXPECT_EQ(n.NoteMode, 0);
                EXPECT_EQ(n.txtNote2->toPlainText(), u"Changed elsewhere"_s);
            }
            ts::Click(n.cmdClose);
        });
        EXPECT_EQ(W().Session().CurAcctNum, u"A-2"_s);
        EXPECT_EQ(W().List().dbgListing->currentIndex().row(), 1);
        dao::Recordset rs = W().Db().OpenRecordset(u"Select [Date], Memo FROM Notes"_s);
        ASSERT_EQ(rs.RecordCount(), 1);
        EXPECT_EQ(rt::Format(rs.Value(0), u"yyyy-mm-dd"), c.date);
        EXPECT_EQ(rs.Value(1).toString(), c.memo);
    }
}

// A note another program deleted while it was being edited: the save is
// refused saying so, and Cancel shows the notes as the file holds them, with
// no error and no row left for the deleted note; the note still there and
// edited is shown as it stands.
TEST_F(NotesTest, CancelAfterARefusedSaveShowsTheNotesAsTheyStand)
{
    OpenBook();
    QTableView* list = W().List().dbgListing;
    list->setCurrentIndex(list->model()->index(1, 0));
    RawSql(path_, u"INSERT INTO Notes (AcctNum, \"Date\", Memo) VALUES ('A-2', '2025-03-01', 'Kept note');"_s);
    ts::WaitForTheUser();
    WithNotes([&](frmNotes& n) {
        ASSERT_EQ(n.NoteCount(), 2);
        ts::Click(n.cmdEditSave); // the newest: 03/04/2025, "Old note"
        ts::TypeInto(n.txtNote2, u"Revised"_s);
        RawSql(path_, u"DELETE FROM Notes WHERE Memo = 'Old note';"_s);
        ts::WaitForTheUser();
        {
            ModalScript refused;
            refused.MsgBox(u"Data was not saved..."_s,
                           testing_support::Contains(u"was deleted by another user or program since it was shown"_s),
                           forms::vbOK);
            ts::Click(n.cmdEditSave);
        }
        {
            ModalScript drop;
            drop.MsgBox(u"Please confirm action..."_s, Exact(u"Do you really want to discard any changes made?"_s),
                        forms::vbYes);
            ts::Click(n.cmdNewCan);
        }
        EXPECT_EQ(n.NoteMode, 0);
        EXPECT_EQ(n.NoteCount(), 1);
        EXPECT_EQ(n.lblRecCnt->text(), u"1"_s);
        EXPECT_EQ(n.txtNote2->toPlainText(), u"Kept note"_s);

        // The note left, edited while the other program changes its memo,
        // then cancelled: shown as it stands.
        ts::Click(n.cmdEditSave);
        ts::TypeInto(n.txtNote1, u"03/02/2025"_s);
        RawSql(path_, u"UPDATE Notes SET Memo = 'Changed elsewhere';"_s);
        ts::WaitForTheUser();
        {
            ModalScript drop;
            drop.MsgBox(u"Please confirm action..."_s, Exact(u"Do you really want to discard any changes made?"_s),
                        forms::vbYes);
            ts::Click(n.cmdNewCan);
        }
        EXPECT_EQ(n.txtNote2->toPlainText(), u"Changed elsewhere"_s);
        EXPECT_EQ(n.txtNote1->text(), u"03/01/2025"_s);
        ts::Click(n.cmdClose);
    });
}

// A note longer than the text box shows (a pasted file) opens at once: the
// box says it is too long to show here, the list shows its beginning, and
// nothing of it is lost when its date is edited and saved. A note of the
// longest length shown shows whole and is edited as any other.
TEST_F(NotesTest, ANoteTooLongToShowIsSaidSoAndKeptWhole)
{
    OpenBook();
    Select(u"A-1"_s);
    const QString longest = u"word "_s.repeated(frmNotes::kLongestShown / 5 - 1) + u"last."_s;
    const QString tooLong = longest + u"\nOne line more."_s;
    W().Db().Execute(u"INSERT INTO Notes (AcctNum, \"Date\", Memo) VALUES ('A-1', '2026-06-01', ?), ('A-1', '2026-05-01', ?)"_s,
                     {tooLong, longest});
    WithNotes([&](frmNotes& n) {
        EXPECT_EQ(n.txtNote2->toPlainText(),
                  u"(This note is too long to show here: 100,015 characters. It is kept in the file as it is.)"_s);
        const QVariant listed = n.dbgNotes->model()->index(0, 1).data();
        auto* memo = static_cast<QStyledItemDelegate*>(n.dbgNotes->itemDelegateForColumn(1));
        EXPECT_EQ(memo->displayText(listed, QLocale()), longest.left(2000) + u" ..."_s);
        EXPECT_EQ(memo->displayText(u"Short note"_s, QLocale()), u"Short note"_s);
        // Edit: the date is taken, the note's text is not open to typing.
        ts::Click(n.cmdEditSave);
        EXPECT_TRUE(n.txtNote2->isReadOnly());
        ts::TypeInto(n.txtNote1, u"06/02/2026"_s);
        ts::Click(n.cmdEditSave);
        EXPECT_EQ(n.NoteMode, 0);
        // The note of the longest length shown is shown whole.
        n.dbgNotes->setCurrentIndex(n.dbgNotes->model()->index(1, 0));
        EXPECT_EQ(n.txtNote2->toPlainText(), longest);
        ts::Click(n.cmdEditSave);
        EXPECT_FALSE(n.txtNote2->isReadOnly());
        ts::Click(n.cmdNewCan);
        ts::Click(n.cmdClose);
    });
    dao::Recordset rs = W().Db().OpenRecordset(u"Select [Date], Memo FROM Notes WHERE AcctNum = 'A-1' ORDER BY [Date] DESC"_s);
    EXPECT_EQ(rs.Value(0).toDate(), QDate(2026, 6, 2));
    EXPECT_EQ(rs.Value(1).toString(), tooLong);
    rs.MoveNext();
    EXPECT_EQ(rs.Value(1).toString(), longest);
}

// A note too long to show is counted as the file holds it: the line end or
// the blanks around a pasted file count too, and a note of the longest length
// shown with a line end after it is one too long.
TEST_F(NotesTest, ANoteTooLongToShowIsCountedAsTheFileHoldsIt)
{
    OpenBook();
    Select(u"A-1"_s);
    const QString longest = u"x"_s.repeated(frmNotes::kLongestShown);
    struct Case
    {
        QString date;
        QString memo;
        QString count;
    };
    const Case cases[] = {
        {u"2026-06-01"_s, longest + u"\n"_s, u"100,001"_s},
        {u"2026-05-01"_s, u"  "_s + longest + u"y \r\n"_s, u"100,006"_s},
    };
    for (const Case& c : cases)
        W().Db().Execute(u"INSERT INTO Notes (AcctNum, \"Date\", Memo) VALUES ('A-1', ?, ?)"_s, {c.date, c.memo});
    WithNotes([&](frmNotes& n) {
        for (int i = 0; i < int(std::size(cases)); ++i) {
            SCOPED_TRACE(cases[i].date.toStdString());
            n.dbgNotes->setCurrentIndex(n.dbgNotes->model()->index(i, 0));
            EXPECT_EQ(n.txtNote2->toPlainText().toStdString(),
                      (u"(This note is too long to show here: "_s + cases[i].count +
                       u" characters. It is kept in the file as it is.)"_s)
                          .toStdString());
            EXPECT_TRUE(n.MemoTooLong);
        }
        ts::Click(n.cmdClose);
    });
}

TEST_F(NotesTest, PrintHandsTheReportCodeAndCountToThePreview)
{
    OpenBook();
    Select(u"A-2"_s);
    Prefs.RptFontSize = 14;
    std::vector<std::tuple<QString, int, QString, QString, QString, QString, float>> seen;
    const auto preview = Notes::ReportPreview();
    Notes::ReportPreview() = [&](const Notes::ReportRequest& r) {
        seen.emplace_back(r.reportCode, r.count, forms::Tag(&W()), W().lblStyle->text(), W().lblPnum->text(),
                          W().lblHideEscro->text(), Prefs.RptFontSize);
    };
    WithNotes([&](frmNotes& n) {
        ts::Click(n.cmdPrint);
        EXPECT_TRUE(n.isEnabled());
        EXPECT_EQ(n.txtNote1->text(), u"03/04/2025"_s);
        ts::Click(n.cmdClose);
    });
    Notes::ReportPreview() = preview;
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_tuple(u"NOTES"_s, 1, u"NOTES"_s, u"NOTES"_s, u"1"_s, u"False"_s, 12.0f));
    EXPECT_TRUE(forms::Tag(&W()).isEmpty());
    EXPECT_TRUE(W().lblStyle->text().isEmpty());
    EXPECT_TRUE(W().lblPnum->text().isEmpty());
    EXPECT_EQ(Prefs.RptFontSize, 14.0f);

    // Without notes there is nothing to print.
    Select(u"A-1"_s);
    WithNotes([&](frmNotes& n) {
        ModalScript none;
        none.MsgBox(u"Unable to Proceed"_s, Exact(u"No records in file!"_s), forms::vbOK);
        n.cmdPrint_Click();
        none.Verify();
        ts::Click(n.cmdClose);
    });
}

} // namespace

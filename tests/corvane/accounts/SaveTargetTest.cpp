// The account tabs' save lands on the account the edit read, by its number,
// whatever another program does meanwhile to the rows the list and the tabs
// were read from: its contact row deleted, its fields changed, refusals and
// a declined Cancel before the save.
#include "AccountsFixture.h"

#include "corvane/engine/AccountSave.h"
#include "corvane/records/RecordWriters.h"
#include "corvane/records/Tables.h"

#include <QApplication>
#include <QLineEdit>

#include <functional>

using namespace accounts_test;

namespace {

// Three accounts, each with its contact row; the one edited is the last in the list.
std::vector<Row> ThreeWithContacts()
{
    return {
        Row{{"AcctNum", "1001"}, {"AcctName", "HARTWELL, JAMES"}, {"Maker1", "JAMES HARTWELL"},
            {"Maker2", "MARY HARTWELL"}, {"Officer", "MENDEZ"}, {"NoteDate", "2025-05-15"}, {"Notes", 1},
            {"Addr1", "18 BIRCH LANE"}},
        Row{{"AcctNum", "1002"}, {"AcctName", "OKAFOR, DANIEL"}, {"Maker1", "DANIEL OKAFOR"}, {"Maker2", ""},
            {"Officer", "OSEI"}, {"NoteDate", "2025-06-01"}, {"Addr1", "9 ORCHARD WAY"}},
        Row{{"AcctNum", "1007"}, {"AcctName", "VANCE, THEODORE"}, {"Maker1", "THEODORE VANCE"}, {"Maker2", ""},
            {"Officer", "BRANDT"}, {"NoteDate", "2025-10-06"}, {"Addr1", "311 HIGH STREET"}},
    };
}

class SaveTargetTest : public AccountsTest
{
protected:
    void Begin(const QString& name)
    {
        Open(MakeBook(ThreeWithContacts(), name));
        W().show();
        QApplication::setActiveWindow(&W());
        SelectRow(2);
        ASSERT_EQ(Text(C::AcctNum), "1007");
    }

    // Edit > Account records > Edit selected account.
    void Edit()
    {
        W().mnuEditCustEdit->trigger();
        ASSERT_EQ(Mode(), RecModeEdit);
    }

    void Type(int col, const QString& text)
    {
        testing_support::TypeInto(W().AccountTab().txtCust(col), text);
        testing_support::Press(Qt::Key_Tab);
    }

    void Save() { testing_support::Click(W().cmdEditSave[accounts::TabInfo]); }

    QStringList Column(const QString& column)
    {
        QStringList values;
        for (const char* acct : {"1001", "1002", "1007"})
            values << Stored(acct, column).toString();
        return values;
    }

    int Contacts(const QString& acct)
    {
        dao::Database db = dao::Database::Open(db_path_);
        const int n = int(db.ReadRows("SELECT 1 FROM CONTACT WHERE AcctNum = ?", {acct}).size());
        db.Close();
        return n;
    }
};

// The refusal of a field changed on both sides, named.
const QString kMaker1Changed = "The field \"Maker 1\" of account 1007 was changed by another user or program since it "
                               "was shown, and you changed it too: nothing was saved.";

TEST_F(SaveTargetTest, TheSaveWritesTheAccountReadWhenAnotherDeletesItsContact)
{
    struct Case
    {
        const char* name;
        std::function<void()> before; // what happens on the account before the last entry
    };
    const Case cases[] = {
        {"a plain edit", [] {}},
        {"after refusals, a declined Cancel and a merge",
         [this] {
             Edit();
             Type(C::Maker1, "THEODORE J VANCE");
             // Another writer's Maker 1 refuses the save; then Cancel, kept or discarded.
             const auto refusedThenCancel = [this](const char* theirs, int discard) {
                 RawSql(db_path_, QString("UPDATE LNCUST SET Maker1 = '%1' WHERE AcctNum = '1007'").arg(theirs));
                 testing_support::WaitForTheUser();
                 {
                     ModalScript s;
                     s.MsgBox("Data was not saved...", Contains(kMaker1Changed), forms::vbOK);
                     Save();
                 }
                 ModalScript s;
                 s.MsgBox("Please confirm action...", Exact("Do you really want to discard any changes made?"),
                          discard);
                 testing_support::Click(W().cmdNewCan[accounts::TabInfo]);
             };
             refusedThenCancel("OW1", forms::vbNo);
             refusedThenCancel("OW2", forms::vbYes);
             ASSERT_EQ(Mode(), RecModeView);
             Edit();
             Type(C::BrOffice, "NORTH");
             RawSql(db_path_, "UPDATE LNCUST SET Officer = 'OW2-OFFICER' WHERE AcctNum = '1007'");
             testing_support::WaitForTheUser();
             Save();
             ASSERT_EQ(Mode(), RecModeView);
         }},
    };
    int book = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Begin(QString("target%1.mdb").arg(++book));
        {
            testing_support::QuestionsShowTheirWindows windows;
            c.before();
            ASSERT_EQ(Text(C::AcctNum), "1007");
            Edit();
            Type(C::Maker2, "ANNA M. VANCE");
            RawSql(db_path_, "DELETE FROM CONTACT WHERE AcctNum = '1007'");
            testing_support::WaitForTheUser();
            Save();
        }
        ASSERT_EQ(Mode(), RecModeView);
        // Written into 1007 alone; the contact row's deletion stands, as the
        // user changed none of its entries.
        EXPECT_EQ(Column("Maker2"), QStringList({"MARY HARTWELL", "", "ANNA M. VANCE"}));
        EXPECT_EQ(Contacts("1007"), 0);
        EXPECT_EQ(Contacts("1001"), 1);
        // The list and the tabs stay on 1007, its contact boxes as the file holds them.
        EXPECT_EQ(Text(C::AcctNum), "1007");
        EXPECT_EQ(W().Session().CurAcctNum.trimmed(), "1007");
        EXPECT_EQ(W().dcCust->GetRecordset().Value(C::AcctNum).toString().trimmed(), "1007");
        EXPECT_EQ(W().AccountTab().txtContact(1)->text(), "");
        Stop();
    }
}

// Whatever state the window is in, an edit's write goes into the account the
// entries were read for and the tabs show, never into another: the tabs'
// Save, the engine's write and the account writer each refuse an entry that
// would go elsewhere, and nothing of any account is changed.
TEST_F(SaveTargetTest, NoWriteReachesAnAccountOtherThanTheOneRead)
{
    Begin("guards.mdb");
    // The engine's write: a row naming 1001 over the row read for 1007.
    {
        dao::Database db = dao::Database::Open(db_path_);
        QVariantList read = *CrvnBas::tables::ReadAccountRow(db, "1001");
        read[C::AcctNum] = "1007";
        QVariantList typed = read;
        typed[C::AcctNum] = "1001";
        typed[C::Maker2] = "ANNA M. VANCE";
        engine::AccountSave request{
            .row = typed,
            .contact = *CrvnBas::tables::ReadContactRow(db, "1001"),
            .rowRead = CrvnBas::AsRead<QVariantList>::Of(read),
            .contactRead = CrvnBas::AsRead<QVariantList>::Of(*CrvnBas::tables::ReadContactRow(db, "1001")),
            .money = {},
            .stampDay = kToday,
        };
        const engine::AccountSaved out = engine::SaveAccount(db, request);
        db.Close();
        EXPECT_FALSE(out.written);
        EXPECT_EQ(Column("Maker2"), QStringList({"MARY HARTWELL", "", ""}));
    }
    // The tabs' Save: entries shown for 1007 over a row read for another account.
    {
        Edit();
        Type(C::Maker2, "ANNA M. VANCE");
        dao::Database db = dao::Database::Open(db_path_);
        W().AccountTab().Cust().Saved() = *CrvnBas::tables::ReadAccountRow(db, "1001");
        db.Close();
        {
            ModalScript s;
            s.MsgBox("Data was not saved...",
                     Contains("The account shown (1007) is not the account these entries were read for (1001): "
                              "nothing was saved."),
                     forms::vbOK);
            Save();
        }
        EXPECT_EQ(Mode(), RecModeEdit);
        EXPECT_EQ(Column("Maker2"), QStringList({"MARY HARTWELL", "", ""}));
        EXPECT_EQ(Column("AcctName"), QStringList({"HARTWELL, JAMES", "OKAFOR, DANIEL", "VANCE, THEODORE"}));
        ModalScript s;
        s.MsgBox("Please confirm action...", Exact("Do you really want to discard any changes made?"), forms::vbYes);
        testing_support::Click(W().cmdNewCan[accounts::TabInfo]);
    }
}

} // namespace

// The transaction tab's writes beside a second writer: another Corvane on
// the same book (a connection of its own, writing through the write
// service) changes the rows the tab read between the read and the save. The
// save works from the rows as they stand, or refuses naming the link and
// writes nothing; nothing paid is restored, nothing counted twice, and the
// chain replays to the account's totals.
#include "TranFixture.h"

#include "corvane/engine/WriteService.h"
#include "platform/dao/RowId.h"
#include "platform/forms/EntryRules.h"

#include <functional>

using namespace tran_test;

namespace {

using tran_test::Link; // not the engine's typed record

// 80,000.00 at 6 % on 365/360; the chain below leaves it accrued to 03/10/2026.
Row ChainAccount()
{
    return Row{{"AcctNum", "E500"},       {"AcctName", "EVANS, ED"},  {"OrigAmt", 80000.0},  {"CurrBal", 80000.0},
               {"OrigRate", 6.0},         {"CurrRate", 6.0},          {"IntBasis", 1},       {"NoteDate", "2026-02-01"},
               {"LastUpdt", "2026-02-01"}, {"UnpdInt", 0.0},          {"IntPdLf", 0.0},      {"IntPdYTD", 0.0},
               {"Floating", 0},           {"ActiveAC", 1},            {"EscrowAC", 0},       {"EscroBal", 0.0}};
}

QString ChangedText(const QString& date)
{
    return "The Transaction of " + date +
           " for acct. E500, or the Transactions after it, were changed by another user or program since it was "
           "shown: nothing was saved.\n\nThe account and the Transaction are shown as they stand now; make your "
           "changes again.";
}

// A deletion refused: it says nothing was deleted and what to do, not what
// to type again.
QString NotDeletedText(const QString& date)
{
    return "The Transaction of " + date +
           " for acct. E500, or the Transactions after it, were changed by another user or program since it was "
           "shown: nothing was deleted.\n\nThe account and the Transaction are shown as they stand now; delete it "
           "again if it should still go.";
}

// A field the user changed that the other writer changed too, named by the
// caption of its box on the tab.
QString FieldText(const QString& field, const QString& date)
{
    return "The field \"" + field + "\" of the Transaction of " + date +
           " for acct. E500 was changed by another user or program since it was shown, and you changed it too: "
           "nothing was saved.\n\nCancel to see it as it stands now, then make your changes again.";
}

QString DeletedText(const QString& date)
{
    return "The Transaction of " + date +
           " for acct. E500 was deleted by another user or program since it was shown: nothing was saved.\n\n"
           "Cancel to see it as it stands now, then make your changes again.";
}

class SecondWriterTranTest : public TranTest
{
protected:
    // The book: F1 03/01 pays 40.00 interest and 500.00 principal, F2 03/10
    // pays 44.00 interest; the paid totals are theirs and the posting year 2026.
    void OpenChainBook(const QString& name)
    {
        MakeBook({ChainAccount()}, name);
        WriteChain("E500", {{QDate(2026, 3, 1), 40, 500, "F1"}, {QDate(2026, 3, 10), 44, 0, "F2"}});
        RawSql(db_path_, "UPDATE LNCUST SET IntPdLf = 84, IntPdYTD = 84, LastPayDt = '2026-03-10', "
                         "LastTranDt = '2026-03-10'; UPDATE STATS SET CurrYear = '2026-01-01';");
        Open(db_path_);
        Activate();
        SelectAccount("E500");
    }

    void At(int minute, int second = 0) { rt::SetClock(QDateTime(kToday, QTime(10, minute, second))); }

    // The other Corvane's write, through the write service on its own connection.
    template <typename Write>
    void Other(Write write)
    {
        dao::Database db = dao::Database::Open(db_path_);
        const engine::WriteOutcome out = write(db);
        db.Close();
        ASSERT_TRUE(out.written) << "the other writer's write failed: " << out.error;
    }

    // The other Corvane posts a new link dated `date`.
    void OtherPosts(const QDate& date, double interest, double principal, const QString& descr)
    {
        Other([&](dao::Database& db) {
            engine::LinkSave save{CrvnBas::AsRead<CrvnBas::Link>::NewRow()};
            save.acctNum = "E500";
            save.link = engine::NewLink(*CrvnBas::tables::ReadAccount(db, "E500"), date, rt::Now());
            save.link.intPymt = CrvnBas::Cents::Of(interest);
            save.link.prinPymt = CrvnBas::Cents::Of(principal);
            save.link.tranDescr = descr;
            save.postYear = 2026;
            save.stampDay = kToday;
            return engine::SaveLink(db, save);
        });
    }

    // The other Corvane deletes link `index` of the chain as the file holds it.
    void OtherDeletes(int index)
    {
        Other([&](dao::Database& db) {
            const CrvnBas::Link read = CrvnBas::tables::ReadChain(db, "E500").at(size_t(index));
            engine::LinkDeletion deletion{CrvnBas::AsRead<CrvnBas::Link>::Of(read)};
            deletion.acctNum = "E500";
            deletion.id = read.id;
            deletion.postYear = 2026;
            deletion.stampDay = kToday;
            return engine::DeleteLink(db, deletion);
        });
    }

    // The other Corvane edits link `index` of the chain as the file holds it
    // and recalculates the links after it.
    void OtherEdits(int index, const std::function<void(CrvnBas::Link&)>& edit)
    {
        Other([&](dao::Database& db) {
            const CrvnBas::Link read = CrvnBas::tables::ReadChain(db, "E500").at(size_t(index));
            engine::LinksRecalc recalc{CrvnBas::AsRead<CrvnBas::Link>::Of(read)};
            recalc.acctNum = "E500";
            recalc.first = read;
            edit(recalc.first);
            recalc.postYear = 2026;
            recalc.stampDay = kToday;
            return engine::RecalcLinks(db, recalc);
        });
    }

    // The account agrees with a replay of its chain: the links' rules, the
    // balance and the paid totals are what the links paid, each once.
    void ExpectReplays()
    {
        ExpectChainHolds("E500");
        double interest = 0, principal = 0;
        for (const QVariantList& t : Links("E500")) {
            interest += t[T::IntPymt].toDouble();
            principal += t[T::PrinPymt].toDouble();
        }
        const QVariantList account = AccountRow("E500");
        EXPECT_NEAR(account[C::CurrBal].toDouble(), 80000.0 - principal, 0.001);
        EXPECT_NEAR(account[C::IntPdLf].toDouble(), interest, 0.001);
        EXPECT_NEAR(account[C::IntPdYTD].toDouble(), interest, 0.001);
    }

    // The caption the tab shows for the box of column `col`.
    QString BoxCaption(int col) { return forms::FieldName(W().TranTabs().txtTran(col)); }

    QStringList Descriptions()
    {
        QStringList d;
        for (const QVariantList& t : Links("E500"))
            d << t[T::TranDescr].toString();
        return d;
    }
};

// Each write of the tab with another Corvane's write between the tab's read
// and its save. `user` takes the tab to the moment before the save, `other`
// writes, then the user saves (or deletes), answering the questions `asks`
// scripts; a refused save leaves the
// file as the other writer left it and the tab in edit mode on the link as
// it stands.
TEST_F(SecondWriterTranTest, WritesWorkFromTheChainAsItStands)
{
    struct Case
    {
        const char* name;
        std::function<void()> user;
        std::function<void()> other;
        std::function<void(ModalScript&)> asks;
        bool deleting;
        bool refused;
        QStringList descriptions; // the chain afterwards
        std::function<void()> check;
    };
    const auto typeInterest = [this](const QString& amount) {
        TypeInto(W().TranTabs().txtTran(T::IntPymt), amount);
        Press(Qt::Key_Tab);
    };
    const auto typeDescription = [this](const QString& text) {
        TypeInto(W().TranTabs().txtTran(T::TranDescr), text);
        Press(Qt::Key_Tab);
    };
    const Case cases[] = {
        // A new link is stamped when it is written, after the link posted
        // while it was typed, and chained from it; its accrual is then not
        // the one the tab showed, and the user is told why.
        {"new link while another posts one",
         [&] {
             At(0);
             ShowTab(accounts::TabTranDetail);
             W().Modes().cmdNewCan_Click(accounts::TabTranDetail);
             ASSERT_EQ(Mode(), RecModeAdd);
             typeInterest("50");
             typeDescription("MINE");
         },
         [&] {
             At(0, 30);
             OtherPosts(kToday, 0, 100, "THEIRS");
             At(1);
         },
         [&](ModalScript& s) {
             s.MsgBox("Please note...",
                      Contains("Another user or program posted a Transaction to acct. E500 while this one was being "
                               "entered, so it was saved after that one: its interest accrued is 0.00 (0 days from "
                               "03/16/2026), not the "),
                      forms::vbOK)
                 .MsgBox("MESSAGE", Exact(kUnbilledNote), forms::vbOK);
         },
         false, false, {"F1", "F2", "THEIRS", "MINE"},
         [&] {
             const auto links = Links("E500");
             EXPECT_DOUBLE_EQ(links[3][T::OldPrin].toDouble(), 79400.0);
             EXPECT_EQ(rt::DateValue(links[3][T::PostDate]), kToday);
             EXPECT_EQ(links[3][T::PostDate].toDateTime().time(), QTime(10, 1));
             // The tab shows the link saved.
             EXPECT_EQ(Box(T::TranDescr), "MINE");
             EXPECT_EQ(W().dcTran->Caption(), "4 of 4");
         }},
        // The user changed the description; the other writer corrected the
        // interest of the same link: refused, the tab shows the 50.00.
        {"edit while another changes the link's interest",
         [&] {
             EditLink("E500", 1);
             typeDescription("CORRECTED");
         },
         [&] { OtherEdits(1, [](CrvnBas::Link& t) { t.intPymt = CrvnBas::Cents::Of(50); }); },
         [&](ModalScript& s) { s.MsgBox("Data was not saved...", Exact(ChangedText("03/10/2026")), forms::vbOK); },
         false, true, {"F1", "F2"},
         [&] {
             EXPECT_EQ(Box(T::IntPymt), "50.00");
             EXPECT_EQ(Box(T::TranDescr), "F2");
         }},
        // The other writer changed only the description: the user's interest
        // goes over the link as it stands, the description stays theirs.
        // Both changed the interest: refused, naming the field by its box.
        {"edit while another changes the same field",
         [&] {
             EditLink("E500", 1);
             typeInterest("60");
         },
         [&] { OtherEdits(1, [](CrvnBas::Link& t) { t.intPymt = CrvnBas::Cents::Of(50); }); },
         [&](ModalScript& s) {
             s.MsgBox("Data was not saved...",
                      Exact(FieldText(BoxCaption(T::IntPymt), "03/10/2026")), forms::vbOK);
         },
         false, true, {"F1", "F2"}, [&] { EXPECT_DOUBLE_EQ(Links("E500")[1][T::IntPymt].toDouble(), 50.0); }},
        // The link edited was deleted by the other writer: refused, saying
        // so; Cancel shows the chain as it stands, without it.
        {"edit of a link another deleted",
         [&] {
             EditLink("E500", 1);
             typeDescription("MINE");
         },
         [&] { OtherDeletes(1); },
         [&](ModalScript& s) { s.MsgBox("Data was not saved...", Exact(DeletedText("03/10/2026")), forms::vbOK); },
         false, true, {"F1"},
         [&] {
             ModalScript script;
             script.MsgBox("Please confirm action...", Exact("Do you really want to discard any changes made?"),
                           forms::vbYes);
             testing_support::Click(W().cmdNewCan[accounts::TabTranDetail]);
             script.Verify();
             EXPECT_EQ(Mode(), RecModeView);
             EXPECT_EQ(Box(T::TranDescr), "F1");
             EXPECT_EQ(W().TranTabs().dbgTranCaption->text(), "1 transaction for Acct. E500 - EVANS, ED");
         }},
        // An older link the other writer deleted: no later link to ask about.
        {"edit of an older link another deleted",
         [&] {
             EditLink("E500", 0);
             typeInterest("45");
         },
         [&] { OtherDeletes(0); },
         [&](ModalScript& s) { s.MsgBox("Data was not saved...", Exact(DeletedText("03/01/2026")), forms::vbOK); },
         false, true, {"F2"}, [] {}},
        {"edit while another changes the link's description",
         [&] {
             EditLink("E500", 1);
             typeInterest("60");
         },
         [&] { OtherEdits(1, [](CrvnBas::Link& t) { t.tranDescr = "THEIR WORDS"; }); },
         [](ModalScript&) {}, false, false, {"F1", "THEIR WORDS"},
         [&] { EXPECT_DOUBLE_EQ(Links("E500")[1][T::IntPymt].toDouble(), 60.0); }},
        // The link shown as the latest has a later link now: the question is
        // asked, and Yes re-chains that link from the edited one.
        {"edit of the latest while another posts a later link",
         [&] {
             EditLink("E500", 1);
             typeInterest("144");
         },
         [&] { OtherPosts(kToday, 0, 0, "LATER"); },
         [&](ModalScript& s) { s.MsgBox("Please note...", Exact(RecalcQuestion("03/10/2026")), forms::vbYes); },
         false, false, {"F1", "F2", "LATER"},
         [&] {
             const auto links = Links("E500");
             EXPECT_DOUBLE_EQ(links[2][T::UnpdInt].toDouble(),
                              rt::RoundCents(links[1][T::UnpdInt].toDouble() + links[1][T::IntAccr].toDouble() - 144));
             EXPECT_EQ(W().TranTabs().dbgTranCaption->text(), "3 transactions for Acct. E500 - EVANS, ED");
         }},
        // The deletion of the link shown as the latest warns of the later
        // link the file holds now and re-chains it.
        {"deletion while another posts a later link",
         [&] { EditLink("E500", 1); },
         [&] { OtherPosts(kToday, 10, 0, "LATER"); },
         [&](ModalScript& s) { s.MsgBox("Please confirm action...", Exact(DeleteQuestion(true)), forms::vbOK); },
         true, false, {"F1", "LATER"},
         [&] {
             EXPECT_EQ(Box(T::TranDescr), "LATER");
             EXPECT_EQ(W().TranTabs().dbgTranCaption->text(), "2 transactions for Acct. E500 - EVANS, ED");
         }},
        // The deletion removes the link the user confirmed: one whose
        // interest the other writer corrected since is refused, and the tab
        // shows it as it stands.
        {"deletion of a link another changed",
         [&] { EditLink("E500", 0); },
         [&] { OtherEdits(0, [](CrvnBas::Link& t) { t.intPymt = CrvnBas::Cents::Of(55); }); },
         [&](ModalScript& s) {
             s.MsgBox("Please confirm action...", Exact(DeleteQuestion(true)), forms::vbOK)
                 .MsgBox("Data was not saved...", Exact(NotDeletedText("03/01/2026")), forms::vbOK);
         },
         true, true, {"F1", "F2"}, [&] { EXPECT_EQ(Box(T::IntPymt), "55.00"); }},
        // The deletion would drop the other writer's new description of the
        // link with it: refused as a changed link is.
        {"deletion of a link whose description another changed",
         [&] { EditLink("E500", 0); },
         [&] { OtherEdits(0, [](CrvnBas::Link& t) { t.tranDescr = "THEIR WORDS"; }); },
         [&](ModalScript& s) {
             s.MsgBox("Please confirm action...", Exact(DeleteQuestion(true)), forms::vbOK)
                 .MsgBox("Data was not saved...", Exact(NotDeletedText("03/01/2026")), forms::vbOK);
         },
         true, true, {"THEIR WORDS", "F2"}, [&] { EXPECT_EQ(Box(T::TranDescr), "THEIR WORDS"); }},
        // The recalculation re-chains the later links from the file: a
        // payment the other writer put on the latest link since stays paid.
        {"recalculation while another pays on a later link",
         [&] {
             EditLink("E500", 0);
             typeInterest("45");
         },
         [&] { OtherEdits(1, [](CrvnBas::Link& t) { t.prinPymt = CrvnBas::Cents::Of(1000); }); },
         [&](ModalScript& s) { s.MsgBox("Please note...", Exact(RecalcQuestion("03/01/2026")), forms::vbYes); },
         false, false, {"F1", "F2"},
         [&] {
             const auto links = Links("E500");
             EXPECT_DOUBLE_EQ(links[0][T::IntPymt].toDouble(), 45.0);
             EXPECT_DOUBLE_EQ(links[1][T::PrinPymt].toDouble(), 1000.0);
         }},
        // The recalculation of a link the other writer changed is refused.
        {"recalculation of a link another changed",
         [&] {
             EditLink("E500", 0);
             typeInterest("45");
         },
         [&] { OtherEdits(0, [](CrvnBas::Link& t) { t.prinPymt = CrvnBas::Cents::Of(600); }); },
         [&](ModalScript& s) {
             s.MsgBox("Please note...", Exact(RecalcQuestion("03/01/2026")), forms::vbYes)
                 .MsgBox("Data was not saved...", Exact(ChangedText("03/01/2026")), forms::vbOK);
         },
         false, true, {"F1", "F2"},
         [&] {
             EXPECT_EQ(Box(T::PrinPymt), "600.00");
             EXPECT_EQ(Box(T::IntPymt), "40.00");
         }},
    };
    int book = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenChainBook(QString("second%1.mdb").arg(++book));
        c.user();
        c.other();
        const QStringList afterOther = FileRows();
        {
            ModalScript script;
            c.asks(script);
            if (c.deleting)
                W().TranTabs().cmdDelTran_Click();
            else
                testing_support::Click(W().cmdEditSave[accounts::TabTranDetail]);
            script.Verify();
            // A refusal beside another writer is no error: the exclamation icon.
            for (const ModalScript::Asked& asked : script.asked()) {
                if (asked.title == "Data was not saved...") {
                    EXPECT_EQ(asked.style & 0x70, int(forms::vbExclamation)) << asked.text.toStdString();
                }
            }
        }
        EXPECT_EQ(Mode(), c.refused ? RecModeEdit : RecModeView);
        if (c.refused) {
            EXPECT_EQ(FileRows(), afterOther);
        }
        EXPECT_EQ(Descriptions(), c.descriptions);
        ExpectReplays();
        c.check();
        Stop();
    }
}

// The deletion of a link another program deleted meanwhile is refused
// saying so, and the tab leaves edit mode showing the chain as it stands:
// no other link is left in edit mode in its place.
TEST_F(SecondWriterTranTest, ARefusedDeletionOfALinkGoneLeavesNoOtherLinkInEdit)
{
    OpenChainBook("gone.mdb");
    EditLink("E500", 0);
    OtherDeletes(0);
    {
        ModalScript script;
        script.MsgBox("Please confirm action...", Contains("The currently displayed Transaction will be deleted"), forms::vbOK)
            .MsgBox("Data was not saved...",
                    Exact("The Transaction of 03/01/2026 for acct. E500 was deleted by another user or program since "
                          "it was shown: there is nothing left to delete.\n\nThe Transactions are shown as they "
                          "stand now."),
                    forms::vbOK);
        W().TranTabs().cmdDelTran_Click();
        script.Verify();
    }
    EXPECT_EQ(Mode(), RecModeView);
    EXPECT_EQ(Descriptions(), QStringList{"F2"});
    EXPECT_EQ(Box(T::TranDescr), "F2");
}

} // namespace

namespace {

using tran_test::Link;

// The link the detail tab shows, the list's current row and the link Edit
// opens stay one link, by its id, whatever rows another program adds while
// the user edits and saves: the questions show their windows, so the
// program follows the other writer's commits while they wait, as it does
// between the user's keys.
class ShownLinkTest : public SecondWriterTranTest
{
protected:
    void OpenLongChain(const QString& name)
    {
        MakeBook({ChainAccount()}, name);
        WriteChain("E500", {{QDate(2026, 3, 1), 40, 500, "F1"},
                            {QDate(2026, 3, 5), 0, 0, "F2"},
                            {QDate(2026, 3, 10), 44, 0, "F3"}});
        RawSql(db_path_, "UPDATE STATS SET CurrYear = '2026-01-01';");
        Open(db_path_);
        Activate();
        SelectAccount("E500");
    }

    // Another program adds a link of its own, posted now: it stands last in
    // the chain, whatever its date.
    void OtherInserts(const QString& date, const QString& descr)
    {
        RawSql(db_path_, "INSERT INTO LNTRAN (AcctNum, TranDate, PostDate, PrinPymt, TranDescr, TranRate) VALUES "
                         "('E500', '" + date + "', '2026-03-16 10:30:00', 100, '" + descr + "', 6)");
    }

    long long CurrentId() { return dao::RowIdOf(W().dcTran->GetRecordset()); }
    QString CurrentDescr() { return W().dcTran->GetRecordset().Value(T::TranDescr).toString(); }

    // What the tab shows is the current row; Edit opens it.
    void ExpectEditOpens(const QString& descr)
    {
        testing_support::WaitForTheUser();
        ASSERT_EQ(Mode(), RecModeView);
        EXPECT_EQ(Box(T::TranDescr), descr);
        EXPECT_EQ(CurrentDescr(), descr);
        const long long shownId = CurrentId();
        W().mnuEditTranEdit->trigger();
        ASSERT_EQ(Mode(), RecModeEdit);
        EXPECT_EQ(Box(T::TranDescr), descr);
        EXPECT_EQ(CurrentDescr(), descr);
        EXPECT_EQ(CurrentId(), shownId);
    }
};

TEST_F(ShownLinkTest, EditOpensTheLinkShownAfterASaveBesideAnotherWriter)
{
    struct Case
    {
        const char* name;
        int index;                        // the link edited
        std::function<void()> steps;      // the user's entries, the other writer, the save
        QString shown;                    // the link shown afterwards
    };
    const auto type = [this](int col, const QString& text) {
        TypeInto(W().TranTabs().txtTran(col), text);
        Press(Qt::Key_Tab);
    };
    const auto save = [this] { testing_support::Click(W().cmdEditSave[accounts::TabTranDetail]); };
    const auto refusalThenMerge = [&](int recalculate) {
        type(T::TranDescr, "MINE");
        RawSql(db_path_, "UPDATE LNTRAN SET TranDescr = 'THEIR WORDS' WHERE TranDescr = 'F2'");
        OtherInserts("2026-03-12", "THEIRS");
        testing_support::WaitForTheUser();
        {
            ModalScript s;
            s.MsgBox("Data was not saved...", Contains("\"Transaction Description\" of the Transaction of"), forms::vbOK);
            save();
        }
        ASSERT_EQ(Mode(), RecModeEdit);
        ASSERT_EQ(Box(T::TranDescr), "THEIR WORDS");
        type(T::PrinPymt, "10");
        RawSql(db_path_, "UPDATE LNTRAN SET LtFeePymt = 0 WHERE TranDescr = 'F3'");
        OtherInserts("2026-03-14", "THEIRS TOO");
        testing_support::WaitForTheUser();
        ModalScript s;
        s.MsgBox("Please note...", Exact(RecalcQuestion("03/05/2026")), recalculate);
        save();
    };
    const Case cases[] = {
        // An older link's principal, the later links recalculated.
        {"recalculation while another adds a link", 0,
         [&] {
             type(T::PrinPymt, "600");
             OtherInserts("2026-03-12", "THEIRS");
             testing_support::WaitForTheUser();
             ModalScript s;
             s.MsgBox("Please note...", Exact(RecalcQuestion("03/01/2026")), forms::vbYes);
             save();
         },
         "F1"},
        // A refusal (the same field changed there), then the user's other
        // field merged over the other program's change, saved alone or
        // with the later links recalculated.
        {"refusal, then a merge saved alone, while another adds a link", 1,
         [&] { refusalThenMerge(forms::vbNo); }, "THEIR WORDS"},
        {"refusal, then a merge recalculated, while another adds a link", 1,
         [&] { refusalThenMerge(forms::vbYes); }, "THEIR WORDS"},
        // The latest link's description while another adds a link.
        {"merge of the latest while another adds a link", 2,
         [&] {
             type(T::TranDescr, "MINE");
             OtherInserts("2026-03-12", "THEIRS");
             testing_support::WaitForTheUser();
             save();
         },
         "MINE"},
    };
    int book = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenLongChain(QString("shown%1.mdb").arg(++book));
        EditLink("E500", c.index);
        {
            testing_support::QuestionsShowTheirWindows windows;
            c.steps();
        }
        ExpectEditOpens(c.shown);
        W().Modes().cmdNewCan_Click(accounts::TabTranDetail);
        Stop();
    }
}

// The list's row may move under the detail tab without it being painted
// again (a requery, a follow of another program's commits, a run's scope
// while the tabs are being filled): Edit then still opens the link the tab
// shows, and its Save, recalculation or deletion writes that link, never
// the row the list happens to stand on.
TEST_F(ShownLinkTest, TheLinkShownIsTheLinkWrittenWhereverTheListStands)
{
    struct Case
    {
        const char* name;
        bool deleting;
        std::function<void(ModalScript&)> asks;
        QStringList descriptions; // the chain afterwards
    };
    const Case cases[] = {
        {"save alone", false,
         [](ModalScript& s) { s.MsgBox("Please note...", Exact(RecalcQuestion("03/05/2026")), forms::vbNo); },
         {"F1", "F2", "F3"}},
        {"save with the later links recalculated", false,
         [](ModalScript& s) { s.MsgBox("Please note...", Exact(RecalcQuestion("03/05/2026")), forms::vbYes); },
         {"F1", "F2", "F3"}},
        {"deletion", true,
         [](ModalScript& s) { s.MsgBox("Please confirm action...", Exact(DeleteQuestion(true)), forms::vbOK); },
         {"F1", "F3"}},
    };
    int book = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenLongChain(QString("stands%1.mdb").arg(++book));
        ShowTab(accounts::TabTranDetail);
        W().dcTran->UserMove(dao::actionMoveFirst);
        W().dcTran->UserMove(dao::actionMoveNext);
        ASSERT_EQ(Box(T::TranDescr), "F2");
        // The list moves on while the tabs are being filled.
        W().Populating = true;
        W().dcTran->GetRecordset().MoveLast();
        W().Populating = false;
        W().mnuEditTranEdit->trigger();
        ASSERT_EQ(Mode(), RecModeEdit);
        EXPECT_EQ(Box(T::TranDescr), "F2");
        EXPECT_EQ(CurrentDescr(), "F2");
        if (!c.deleting) {
            TypeInto(W().TranTabs().txtTran(T::PrinPymt), "25");
            Press(Qt::Key_Tab);
        }
        {
            ModalScript script;
            c.asks(script);
            if (c.deleting)
                W().TranTabs().cmdDelTran_Click();
            else
                testing_support::Click(W().cmdEditSave[accounts::TabTranDetail]);
        }
        EXPECT_EQ(Mode(), RecModeView);
        EXPECT_EQ(Descriptions(), c.descriptions);
        const auto links = Links("E500");
        if (!c.deleting) {
            EXPECT_DOUBLE_EQ(links[1][T::PrinPymt].toDouble(), 25.0);
            EXPECT_DOUBLE_EQ(links[2][T::PrinPymt].toDouble(), 0.0);
            EXPECT_EQ(Box(T::TranDescr), "F2");
            EXPECT_EQ(CurrentDescr(), "F2");
        }
        Stop();
    }
}

// A save refused because another program deleted the link edited leaves the
// entries on the tab, over that link: No to Cancel's question keeps them and
// a second Save is refused as the first; Yes shows the chain as it stands,
// the list on the link before the deleted one. No other link is written.
TEST_F(ShownLinkTest, EntriesOverALinkAnotherDeletedStayUntilCancelShowsTheChain)
{
    OpenLongChain("gone.mdb");
    EditLink("E500", 2);
    TypeInto(W().TranTabs().txtTran(T::TranDescr), "MINE");
    Press(Qt::Key_Tab);
    OtherDeletes(2);
    const QStringList afterOther = FileRows();
    const auto saveRefused = [&] {
        ModalScript s;
        s.MsgBox("Data was not saved...", Exact(DeletedText("03/10/2026")), forms::vbOK);
        testing_support::Click(W().cmdEditSave[accounts::TabTranDetail]);
        s.Verify();
        EXPECT_EQ(Mode(), RecModeEdit);
        EXPECT_EQ(Box(T::TranDate), "03/10/2026");
        EXPECT_EQ(Box(T::TranDescr), "MINE");
        EXPECT_EQ(FileRows(), afterOther);
    };
    const auto cancel = [&](int answer) {
        ModalScript s;
        s.MsgBox("Please confirm action...", Exact("Do you really want to discard any changes made?"), answer);
        testing_support::Click(W().cmdNewCan[accounts::TabTranDetail]);
        s.Verify();
    };
    saveRefused();
    cancel(forms::vbNo);
    EXPECT_EQ(Mode(), RecModeEdit);
    EXPECT_EQ(Box(T::TranDate), "03/10/2026");
    EXPECT_EQ(Box(T::TranDescr), "MINE");
    saveRefused();
    cancel(forms::vbYes);
    EXPECT_EQ(Mode(), RecModeView);
    EXPECT_EQ(Box(T::TranDescr), "F2");
    EXPECT_EQ(CurrentDescr(), "F2");
    EXPECT_EQ(W().TranTabs().dbgTranCaption->text(), "2 transactions for Acct. E500 - EVANS, ED");
    EXPECT_EQ(Descriptions(), (QStringList{"F1", "F2"}));
    ExpectEditOpens("F2");
}

} // namespace

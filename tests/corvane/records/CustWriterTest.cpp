// SaveCustRec: the account with its contact, the action codes it hands back,
// its recoveries and its failures.
#include "WritersFixture.h"

#include "corvane/app/Trace.h"
#include "corvane/records/OpenBook.h"
#include "pellum/Tracer.h"

#include <gmock/gmock.h>

namespace writers_test {
namespace {

using testing_support::Exact;
using testing_support::ModalScript;

class CustWriterTest : public WritersFixture
{
protected:
    QVariant CustValue(const QString& acct, const QString& column)
    {
        return Scalar("SELECT " + column + " FROM LNCUST WHERE AcctNum = " + dao::Quote(acct));
    }
    QVariant ContactValue(const QString& acct, const QString& column)
    {
        return Scalar("SELECT " + column + " FROM CONTACT WHERE AcctNum = " + dao::Quote(acct));
    }
    // The account list and the contacts standing on `acct`.
    void Select(const QString& acct)
    {
        ASSERT_TRUE(dcCust_.GetRecordset().FindFirst("AcctNum = " + dao::Quote(acct)));
        dcContact_.GetRecordset().FindFirst("AcctNum = " + dao::Quote(acct));
    }
};

TEST_F(CustWriterTest, AddWritesTheAccountAndANewContact)
{
    SeedAccount("B2", "OTHER");
    SeedContact("B2", "2 Elm");
    BindAll();
    FillCust("a1 ", "SMITH");
    FillContact("a1", "1 Main St");
    ContactRec.Working()[C::CONTACT::EMail] = QVariant(); // an empty value goes in as empty text

    int action = saveAdd, err = 77;
    ASSERT_TRUE(SaveCustRec(CustRec, ContactRec, action, true, err));
    EXPECT_EQ(action, saveAdd);
    EXPECT_EQ(err, 77);
    EXPECT_EQ(Book().CustBookmark, QVariant("A1"));

    EXPECT_EQ(CustValue("A1", "AcctNum"), QVariant("A1")); // written trimmed, upper case
    EXPECT_EQ(CustValue("A1", "AcctName"), QVariant("SMITH"));
    // The money is the engine's to write: until it writes the opening values
    // the row holds the table's defaults, not the typed 4,250.25 and 1/2/2026.
    EXPECT_DOUBLE_EQ(CustValue("A1", "CurrBal").toDouble(), 0);
    EXPECT_EQ(CustValue("A1", "NoteDate").toDate(), kToday);
    EXPECT_TRUE(CustValue("A1", "LastPayDt").isNull());
    EXPECT_EQ(CustValue("A1", "ActiveAC"), QVariant(true));
    EXPECT_EQ(ContactValue("A1", "Addr1"), QVariant("1 Main St"));
    EXPECT_EQ(ContactValue("A1", "EMail"), QVariant(QString()));
    EXPECT_EQ(Count("CONTACT"), 2);
    EXPECT_EQ(Stat(C::STATS::CustTabl).toDate(), kToday);
}

// An earlier contact row of the number (padded, other case) is the account's
// own: it is found and rewritten, never added a second time. What it holds
// stays: a new account's typed entries do not silently replace it (the user is
// told), and a copy holding another account's entries leaves it as it was.
TEST_F(CustWriterTest, AddFindsThePaddedContactOfTheNumberAndKeepsIt)
{
    struct Case
    {
        const char* name;
        const char* copyAcct; // AcctNum of the contact working copy
        const char* typed;    // Addr1 of the working copy
        bool told;            // the user hears that the stored contact was kept
    };
    const Case cases[] = {
        {"the account's entries", "A1", "typed", true},
        {"the account's entries, as stored", "A1", "Old Addr", false},
        {"another account's entries", "B2", "typed", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec("DELETE FROM LNCUST");
        Exec("DELETE FROM CONTACT");
        SeedContact("a1             ", "Old Addr");
        SeedContact("B2", "2 Elm");
        BindAll();
        ASSERT_TRUE(dcContact_.GetRecordset().FindFirst("AcctNum = 'B2'"));
        FillCust("A1", "SMITH");
        FillContact(c.copyAcct, c.typed);

        int action = saveAdd, err = 0;
        {
            ModalScript script;
            if (c.told)
                script.MsgBox("Contact info kept...",
                              "A Contact record for account A1 was already in the file.\n\nIt has been kept as it "
                              "was: the contact info entered for the new account was not saved. Edit the account to "
                              "change it.",
                              forms::vbOK);
            ASSERT_TRUE(SaveCustRec(CustRec, ContactRec, action, true, err));
        }
        EXPECT_EQ(action, saveEdit);
        EXPECT_EQ(CustValue("A1", "AcctName"), QVariant("SMITH"));
        EXPECT_EQ(Count("CONTACT"), 2);
        EXPECT_EQ(ContactValue("A1", "Addr1"), QVariant("Old Addr"));
        EXPECT_EQ(ContactValue("A1", "AcctNum"), QVariant("A1"));
        EXPECT_EQ(ContactValue("B2", "Addr1"), QVariant("2 Elm"));
        EXPECT_EQ(ContactRec.Working()[C::CONTACT::AcctNum], QVariant("A1"));
        EXPECT_EQ(ContactRec.Working()[C::CONTACT::Addr1], QVariant("Old Addr"));
    }
}

TEST_F(CustWriterTest, EditRewritesTheCurrentAccountAndContact)
{
    SeedAccount("A1", "SMITH");
    SeedContact("A1", "1 Main St");
    SeedAccount("B2", "OTHER");
    BindAll();
    Select("A1");
    Exec("UPDATE LNCUST SET CurrBal = 900, UnpdInt = 12.5 WHERE AcctNum = 'A1'");
    FillCust("A1", "SMITH-JONES");
    FillContact("A1", "9 New Rd");

    int action = saveEdit, err = 0;
    ASSERT_TRUE(SaveCustRec(CustRec, ContactRec, action, true, err));
    EXPECT_EQ(action, saveEdit);
    EXPECT_EQ(CustValue("A1", "AcctName"), QVariant("SMITH-JONES"));
    // The money stays as the file holds it, whatever the working copy says.
    EXPECT_DOUBLE_EQ(CustValue("A1", "CurrBal").toDouble(), 900);
    EXPECT_DOUBLE_EQ(CustValue("A1", "UnpdInt").toDouble(), 12.5);
    EXPECT_EQ(CustValue("B2", "AcctName"), QVariant("OTHER"));
    EXPECT_EQ(ContactValue("A1", "Addr1"), QVariant("9 New Rd"));
    EXPECT_EQ(Count("LNCUST"), 2);
    EXPECT_EQ(Count("CONTACT"), 1);
    EXPECT_EQ(Stat(C::STATS::CustTabl).toDate(), kToday);
}

// Edit of an account without contact row: the contact is added.
TEST_F(CustWriterTest, EditAddsAMissingContact)
{
    SeedAccount("A1", "SMITH");
    SeedContact("B2", "2 Elm");
    BindAll();
    Select("A1");
    FillCust("A1", "SMITH");
    FillContact("A1", "1 Main St");

    int action = saveEdit, err = 0;
    ASSERT_TRUE(SaveCustRec(CustRec, ContactRec, action, true, err));
    EXPECT_EQ(action, saveAdd);
    EXPECT_EQ(ContactValue("A1", "Addr1"), QVariant("1 Main St"));
    EXPECT_EQ(ContactValue("B2", "Addr1"), QVariant("2 Elm"));
}

TEST_F(CustWriterTest, AccountOnlyLeavesTheContact)
{
    SeedAccount("A1", "SMITH");
    SeedContact("A1", "1 Main St");
    BindAll();
    Select("A1");
    FillCust("A1", "SMYTHE");
    FillContact("A1", "not written");

    int action = saveAccountOnly, err = 0;
    ASSERT_TRUE(SaveCustRec(CustRec, ContactRec, action, true, err));
    EXPECT_EQ(action, saveAccountOnly);
    EXPECT_EQ(CustValue("A1", "AcctName"), QVariant("SMYTHE"));
    EXPECT_EQ(ContactValue("A1", "Addr1"), QVariant("1 Main St"));
    EXPECT_EQ(Stat(C::STATS::CustTabl).toDate(), kToday);
}

// Contact only: the action comes back as what the contact step did; the
// account is not written and CustTabl is not stamped. An existing row is
// never added again; it takes the account's own entries only.
TEST_F(CustWriterTest, ContactOnly)
{
    struct Case
    {
        const char* name;
        bool hasRow;           // the account has a CONTACT row ("1 Main St")
        const char* savedAcct; // AcctNum of the contact's saved copy
        const char* copyAcct;  // AcctNum of the working copy
        const char* copyAddr;  // Addr1 of the working copy
        int action;            // what comes back
        const char* addr1;     // what the row holds afterwards
    };
    const Case cases[] = {
        {"new contact", false, "", "A1", "wizard line", saveAdd, "wizard line"},
        {"loaded contact", true, "A1", "A1", "wizard line", saveEdit, "wizard line"},
        {"row not loaded", true, "", "A1", "wizard line", saveEdit, "wizard line"},
        {"empty copy, no row", false, "", "", "", saveAdd, ""},
        {"empty copy beside a row", true, "", "", "", saveEdit, "1 Main St"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec("DELETE FROM LNCUST");
        Exec("DELETE FROM CONTACT");
        SeedAccount("A1", "SMITH");
        SeedContact("B2", "2 Elm");
        if (c.hasRow)
            SeedContact("A1", "1 Main St");
        BindAll();
        Select("A1");
        FillCust("A1", "CHANGED");
        FillContact(c.copyAcct, c.copyAddr);
        ContactRec.Saved()[C::CONTACT::AcctNum] = QString::fromLatin1(c.savedAcct);

        int action = saveContactOnly, err = 0;
        ASSERT_TRUE(SaveCustRec(CustRec, ContactRec, action, true, err));
        EXPECT_EQ(action, c.action);
        EXPECT_EQ(CustValue("A1", "AcctName"), QVariant("SMITH"));
        EXPECT_EQ(Count("CONTACT"), 2);
        EXPECT_EQ(ContactValue("A1", "Addr1"), QVariant(c.addr1));
        EXPECT_TRUE(Stat(C::STATS::CustTabl).isNull());
    }
}

// An account whose number exists is never added again, whatever its letter
// case or padding; the existing row stays as it was.
TEST_F(CustWriterTest, AddOfAnExistingNumberIsRefused)
{
    for (bool show : {true, false}) {
        SCOPED_TRACE(show);
        Exec("DELETE FROM LNCUST");
        Exec("DELETE FROM CONTACT");
        SeedAccount("abc", "FIRST");
        SeedContact("abc", "first's");
        BindAll();
        FillCust("ABC ", "SECOND");
        FillContact("ABC", "second's");

        ModalScript script;
        if (show)
            script.MsgBox("Data was not saved...", Exact(SaveFailure(3022)), forms::vbOK);
        const int beeps = forms::BeepCount();
        int action = saveAdd, err = 0;
        EXPECT_FALSE(SaveCustRec(CustRec, ContactRec, action, show, err));
        EXPECT_EQ(err, 3022);
        EXPECT_EQ(forms::BeepCount() - beeps, show ? 1 : 0);
        EXPECT_EQ(Count("LNCUST"), 1);
        EXPECT_EQ(CustValue("abc", "AcctName"), QVariant("FIRST"));
        EXPECT_EQ(ContactValue("abc", "Addr1"), QVariant("first's"));
        EXPECT_TRUE(Stat(C::STATS::CustTabl).isNull());
        EXPECT_EQ(Book().CurrPostYr, 0);
        EXPECT_TRUE(Book().CustBookmark.isNull());
    }
}

// No current account row (3021): an account missing from the file is added
// over a fresh list, and its contact is written; one that exists is left.
TEST_F(CustWriterTest, NoCurrentRecordRecovery)
{
    struct Case
    {
        const char* name;
        int action;
        bool exists;
        bool ok;
        int err;
        int actionAfter;
        bool contactWritten;
    };
    const Case cases[] = {
        {"edit of a missing account", saveEdit, false, true, 0, saveAdd, true},
        {"account only, missing", saveAccountOnly, false, true, 0, saveAdd, false},
        {"edit of an account out of the list", saveEdit, true, false, 3021, saveEdit, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec("DELETE FROM LNCUST");
        Exec("DELETE FROM CONTACT");
        Exec("UPDATE STATS SET CustTabl = NULL");
        if (c.exists)
            SeedAccount("A1", "SMITH");
        BindAll();
        Bind(dcCust_, "Select * FROM LNCUST WHERE AcctNum = 'NONE' ORDER BY AcctNum;");
        FillCust("A1", "NEW NAME");
        FillContact("A1", "1 Main St");

        int action = c.action, err = 55;
        EXPECT_EQ(SaveCustRec(CustRec, ContactRec, action, false, err), c.ok);
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(action, c.actionAfter);
        EXPECT_EQ(Count("LNCUST"), 1);
        EXPECT_EQ(CustValue("A1", "AcctName"), QVariant(c.exists ? "SMITH" : "NEW NAME"));
        EXPECT_EQ(Count("CONTACT"), c.contactWritten ? 1 : 0);
        EXPECT_EQ(Stat(C::STATS::CustTabl).isNull(), !c.ok);
    }
}

// A contact that cannot be written takes the account back with it: nothing
// is saved, and the message says so.
TEST_F(CustWriterTest, FailedContactSavesNothing)
{
    BindAll();
    FillCust("A1", "SMITH");
    FillContact("A1", "1 Main St");
    ContactRec.Working()[C::CONTACT::EMail] = QString(51, QChar('x'));

    ModalScript script;
    script.MsgBox("Data was not saved...",
                  Exact("An error has occurred while saving the account's 'Contact' info:\nError #3163 - " +
                        dao::Error::Message(3163, "EMail") +
                        "\n\n Please investigate and try again.\n\n (Note: Your main Account/Customer data "
                        "was NOT saved either)"),
                  forms::vbOK);
    int action = saveAdd, err = 0;
    EXPECT_FALSE(SaveCustRec(CustRec, ContactRec, action, true, err));
    EXPECT_EQ(err, 3163);
    EXPECT_EQ(Count("LNCUST"), 0);
    EXPECT_EQ(Count("CONTACT"), 0);
    EXPECT_TRUE(Stat(C::STATS::CustTabl).isNull());
    EXPECT_TRUE(Stat(C::STATS::CurrYear).isNull());
    EXPECT_EQ(Book().CurrPostYr, 0);
    EXPECT_TRUE(Book().CustBookmark.isNull());
}

TEST_F(CustWriterTest, RequiredNameMissing)
{
    BindAll();
    FillCust("A1", "SMITH");
    CustRec.Working()[C::LNCUST::AcctName] = QVariant();
    ModalScript script;
    script.MsgBox("Data was not saved...",
                  "An error has occurred while saving this record:\nError #3314 - The field 'LNCUST.AcctName' can't "
                  "contain a Null value because the Required property for this field is set to True.  Enter a value "
                  "in this field.\n\n Please investigate and try again.",
                  forms::vbOK);
    int action = saveAdd, err = 0;
    EXPECT_FALSE(SaveCustRec(CustRec, ContactRec, action, true, err));
    EXPECT_EQ(err, 3314);
    EXPECT_EQ(Count("LNCUST"), 0);
}

TEST_F(CustWriterTest, NoOpenFileFails)
{
    MainWindowData() = MainData();
    FillCust("A1", "SMITH");
    int action = saveAdd, err = 0;
    EXPECT_FALSE(SaveCustRec(CustRec, ContactRec, action, false, err));
    EXPECT_EQ(err, 3420);
}

// The savers enter the tracer with their arguments; a failure's exit line
// carries the engine's error.
TEST_F(CustWriterTest, SaversAreTracedWithTheirArguments)
{
    const QString log = tmp_.file("CVNTrace.log");
    AppTracer.Reset(com::Ptr<pellum::_Tracer>::Adopt(new pellum::impl::Tracer([] { return 0u; })));
    AppTracer->StartTrace(pellum::traLogModeFile, log.toUtf8().constData());
    SeedAccount("A1", "SMITH");
    BindAll();
    FillCust("A1", "SMITH");
    int action = saveAdd, err = 0;
    EXPECT_FALSE(SaveCustRec(CustRec, ContactRec, action, false, err));
    TranRec.Size();
    EXPECT_FALSE(SaveTranRec(TranRec, saveAdd, false, err));
    AppTracer.Release();

    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    using testing::HasSubstr;
    EXPECT_THAT(text.toStdString(), HasSubstr("ENTER CrvnBas!Func SaveCustRec(2, False, 0)"));
    EXPECT_THAT(text.toStdString(), HasSubstr("EXIT CrvnBas!Func SaveCustRec(2, False, 0) (ERR=3022 "));
    EXPECT_THAT(text.toStdString(), HasSubstr("ENTER CrvnBas!Func SaveTranRec(2, False, 3022)"));
    EXPECT_THAT(text.toStdString(), HasSubstr("EXIT CrvnBas!Func SaveTranRec(2, False, 3022) (ERR=3314 "));
}

} // namespace
} // namespace writers_test

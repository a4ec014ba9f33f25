// The sort and search panel of the main window, driven as a user drives it.
#include "corvane/frame/FrameFixture.h"

#include "controls/button/styledButton.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using namespace CrvnBas;
using frame_test::FrameTest;
using testing_support::Exact;
using testing_support::ModalScript;

// The title expected on both no-match boxes: "No records found" after Find First and "No more
// records found" after Find Next.
const QString kNotFound = u"Not Found"_s;

// The tests open a book, work the panel through Pick, Type and ClickSearch, and read the outcome
// from the recordsets behind the window. ClickSearch takes a button's index in cmdSrch: 0 is Find
// First, 1 Find Next, 2 Reset. In cboSrch, 0 is the field, 1 the operator and 2 the list of values
// for fields that take no typed text.
class SearchPanelTest : public FrameTest
{
protected:
    // Accounts in name order: ADAMS, O'BRIEN, SMITH A, SMITH B, SMITHERS, ZED.
    void OpenBook()
    {
        // The rows go in out of order by name and, with A-6 before A-5, by number too, so an order
        // seen in a test comes from the list's sort and not from insertion.
        const QString path = MakeDataFile(u"book.mdb"_s, {{u"A-1"_s, u"Smith A"_s},
                                                           {u"A-2"_s, u"Adams"_s},
                                                           {u"A-3"_s, u"Smithers"_s},
                                                           {u"A-4"_s, u"O'Brien"_s},
                                                           {u"A-6"_s, u"Zed"_s},
                                                           {u"A-5"_s, u"Smith B"_s}});
        // An older row padded with blanks, as the old system wrote them.
        RawSql(path, u"INSERT INTO LNCUST (AcctNum, AcctName) VALUES ('  b-9  ', 'Padded');"_s);
        // Only two accounts have billing rows. "Zed Billing" differs from its account name "Zed",
        // so a test can tell which of the two recordsets it is reading.
        RawSql(path, u"INSERT INTO BILLING (AcctNum, AcctName, BillName, NextDue) VALUES "
                     "('A-1', 'Smith A', 'Smith A', '2026-01-01'), ('A-6', 'Zed', 'Zed Billing', '2026-01-01');"_s);
        // Written before Start so that the window comes up in name order, on which the expected
        // sequence of matches rests.
        SetIni(u"DEFS"_s, u"sort"_s, u"0"_s);
        Start();
        W().show();
        OpenWithMenu(path);
        // A fatal assertion leaves only the function it stands in: when no book opened, OpenBook
        // ends here but the calling test goes on.
        ASSERT_FALSE(Book().DataFileName.isEmpty());
    }

    // Read from the control's current record, so it tells where a search has moved the list,
    // whatever the panel displays.
    QString CurrentAccount() { return W().dcCust->GetRecordset().Value(u"AcctName"_s).toString(); }
    QString CurrentBilling() { return W().dcBillInfo->GetRecordset().Value(u"BillName"_s).toString(); }
    void Type(const QString& text)
    {
        // The keys go through the box's key handling, which setText would pass by. Selecting the
        // old text first makes the first key replace it, including a format hint put there by the
        // panel.
        W().List().txtSrch->setFocus();
        W().List().txtSrch->selectAll();
        QTest::keyClicks(W().List().txtSrch, text);
    }
};

// Follows one search through its whole life: the buttons come on as the criteria are completed,
// Find Next walks the matches, running out of them turns it off, and Reset empties the row.
TEST_F(SearchPanelTest, FindFirstNextAndPastTheLast)
{
    OpenBook();
    EXPECT_EQ(W().List().lblSortSrch[2]->text(), u"Search Customers:"_s);
    // A lower bound only, since the number of fields depends on the settings file.
    EXPECT_GE(W().List().cboSrch[0]->count(), 20);
    EXPECT_EQ(W().List().cboSrch[1]->currentIndex(), -1);

    Pick(W().List().cboSrch[0], u"Account Name"_s);
    // Choosing a text field also chooses an operator, so the search text is all that is still
    // needed for Find First.
    EXPECT_EQ(W().List().cboSrch[1]->currentText(), u"Contains"_s);
    EXPECT_FALSE(W().List().cmdSrch[0]->Enabled());
    Type(u"smith"_s);
    EXPECT_TRUE(W().List().cmdSrch[0]->Enabled());
    // Find Next stays off until Find First has found something to go on from.
    EXPECT_FALSE(W().List().cmdSrch[1]->Enabled());

    // "smith" is contained, ignoring case, in three names, which in name order are Smith A, Smith
    // B and Smithers. The steps below must visit them in that order.
    ClickSearch(0);
    EXPECT_EQ(CurrentAccount(), u"Smith A"_s);
    EXPECT_TRUE(W().List().FindNextOn);
    ClickSearch(1);
    EXPECT_EQ(CurrentAccount(), u"Smith B"_s);
    // F3 repeats Find Next.
    QTest::keyClick(W().List().cmdSrch[1], Qt::Key_F3);
    EXPECT_EQ(CurrentAccount(), u"Smithers"_s);
    {
        // The answer has to be scripted before the click, because a modal box holds up the click
        // until it is closed.
        ModalScript script;
        script.MsgBox(kNotFound, Exact(u"No more records found matching your current search criteria."_s),
                      forms::vbOK);
        ClickSearch(1);
    }
    // Running out of matches must not lose the user's place: the last match stays current and only
    // Find Next is switched off.
    EXPECT_EQ(CurrentAccount(), u"Smithers"_s);
    EXPECT_FALSE(W().List().cmdSrch[1]->Enabled());
    EXPECT_FALSE(W().List().FindNextOn);

    // Reset keeps the fields and clears the row.
    const int fields = W().List().cboSrch[0]->count();
    ClickSearch(2);
    EXPECT_EQ(W().List().cboSrch[0]->count(), fields);
    for (QComboBox* list : W().List().cboSrch)
        EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_TRUE(W().List().txtSrch->text().isEmpty());
    // With no field chosen the panel shows the text box, and the value list stays hidden until a
    // field needs it.
    EXPECT_FALSE(W().List().txtSrch->isHidden());
    EXPECT_TRUE(W().List().cboSrch[2]->isHidden());
    for (styledButton* b : W().List().cmdSrch)
        EXPECT_FALSE(b->Enabled());
    EXPECT_FALSE(W().List().FindNextOn);
}

TEST_F(SearchPanelTest, TypedValuesAreTakenLiterally)
{
    OpenBook();
    Pick(W().List().cboSrch[0], u"Account Name"_s);
    Pick(W().List().cboSrch[1], u"Equals"_s);
    // Pasted text passes the key filter: the apostrophe is matched, not obeyed.
    W().List().txtSrch->setText(u"o'brien"_s);
    ClickSearch(0);
    // The match proves two things: Equals ignores case, and the apostrophe did not end the quoted
    // value in the criterion.
    EXPECT_EQ(CurrentAccount(), u"O'Brien"_s);

    // Put into the criterion unescaped, this would read as a name equal to x, or 'a'='a', which
    // holds for any row, and the search would stop at some account. Taken as a plain name it
    // matches nothing.
    W().List().txtSrch->setText(u"x' OR 'a'='a"_s);
    {
        ModalScript script;
        script.MsgBox(kNotFound, Exact(u"No records found matching your current search criteria."_s), forms::vbOK);
        ClickSearch(0);
    }
    // A failed Find First also leaves the current record where it was, here on the earlier match.
    EXPECT_EQ(CurrentAccount(), u"O'Brien"_s);

    // The padded account number is found by its trimmed number in any case.
    Pick(W().List().cboSrch[0], u"Account Number"_s);
    // The operator is picked after the field, since the choice of field decides which operators
    // the list offers.
    Pick(W().List().cboSrch[1], u"Equals"_s);
    // The stored number is "  b-9  " and the text is " B-9": they meet only when blanks are
    // dropped on both sides and case is ignored.
    W().List().txtSrch->setText(u" B-9"_s);
    ClickSearch(0);
    EXPECT_EQ(CurrentAccount(), u"Padded"_s);
}

TEST_F(SearchPanelTest, RefusedKeysAndEntries)
{
    OpenBook();
    Pick(W().List().cboSrch[0], u"Account Name"_s);
    Type(u"ab"_s);
    {
        ModalScript script;
        script.MsgBox(u"Please note..."_s, Exact(u"The double-quote character cannot be used in the search text."_s),
                      forms::vbOK);
        // Sent as a key press, since the refusal happens while typing. The box appears at once and
        // the character must not reach the text.
        QTest::keyClick(W().List().txtSrch, '"');
    }
    EXPECT_EQ(W().List().txtSrch->text(), u"ab"_s);

    Pick(W().List().cboSrch[0], u"Note Date"_s);
    // A date field fills the text box with its format as a hint. Type selects it first, so the
    // date replaces the hint instead of being added to it.
    EXPECT_EQ(W().List().txtSrch->text(), u"m/d/yyyy"_s);
    EXPECT_EQ(W().List().cboSrch[1]->count(), 5);
    // Neither part can be valid: there is no month 13 and no day 45. The entry is checked when
    // Find First is clicked, not while it is typed.
    Type(u"13/45/2003"_s);
    {
        ModalScript script;
        script.MsgBox(u"Unrecognized Date"_s, u"Invalid date or format: 13/45/2003...\nPlease use 'm/d/yyyy' format to search dates."_s, forms::vbOK);
        ClickSearch(0);
    }
    // A refused date is cleared away, so the user starts again from an empty box.
    EXPECT_TRUE(W().List().txtSrch->text().isEmpty());

    Pick(W().List().cboSrch[0], u"Current Balance"_s);
    Type(u"abc"_s);
    {
        ModalScript script;
        script.MsgBox(u"Unrecognized criteria"_s, u"The number you entered is not valid ... use the format '999999[.9999]' and try again."_s, forms::vbOK);
        ClickSearch(0);
    }

    // A yes/no field: one operator, the value list, Find First at once.
    Pick(W().List().cboSrch[0], u"Active Account"_s);
    EXPECT_TRUE(W().List().txtSrch->isHidden());
    EXPECT_FALSE(W().List().cboSrch[2]->isHidden());
    EXPECT_EQ(W().List().cboSrch[1]->count(), 1);
    // The button is on before a value has been picked from the list, unlike a text field, where it
    // waits for typed text.
    EXPECT_TRUE(W().List().cmdSrch[0]->Enabled());
    Pick(W().List().cboSrch[2], u"True"_s);
    ClickSearch(0);
    // Adams heads the name order, so the find took the first row of the list.
    EXPECT_EQ(CurrentAccount(), u"Adams"_s);
}

TEST_F(SearchPanelTest, ListOrderSwitchKeepsTheSelectedAccount)
{
    OpenBook();
    dao::Recordset& rs = W().dcCust->GetRecordset();
    // Moves the record directly, without the search panel, so the account to be kept is neither
    // the first nor the last in either order.
    ASSERT_TRUE(rs.FindFirst(u"[AcctName] = 'Smithers'"_s));
    Pick(W().List().cboSort, u"Account Number"_s);
    EXPECT_EQ(W().dcCust->RecordSource(), u"AcctNumSort"_s);
    // The running program takes the new order at once, in the record source and in SortIndex,
    // though the settings file keeps the old one.
    EXPECT_EQ(App.SortIndex, 1);
    EXPECT_EQ(CurrentAccount(), u"Smithers"_s);
    // In number order A-3 is fourth of seven: the padded "  b-9  " sorts first.
    EXPECT_EQ(W().dcCust->Caption(), u"4 of 7"_s);
    // Not written to the settings.
    EXPECT_EQ(Ini(u"DEFS"_s, u"sort"_s), u"0"_s);

    // Choosing it again only refreshes.
    rs.MoveFirst();
    // Remembered after the move to the first row, so the second pick shows that a refresh keeps
    // the position too.
    const QString first = CurrentAccount();
    Pick(W().List().cboSort, u"Account Number"_s);
    EXPECT_EQ(CurrentAccount(), first);
}

// A find in a long list places its match without reading the list up to it:
// the caption's "N of M" and the grid's current row are those of the whole
// list read in order, for matches early, in the middle and last, in either list
// order, among names that fold, pad and punctuate differently and repeat.
TEST_F(SearchPanelTest, AFoundAccountStandsAtItsPlaceInALongList)
{
    std::vector<std::pair<QString, QString>> accounts;
    // 7919 and 700 share no factor, so each name from "Mid 000" to "Mid 699" occurs once, but
    // scattered against the numbers: F0001 gets 7919 % 700 = 219, and "Mid 699" falls to F0521. A
    // place in one order therefore says nothing of the place in the other.
    for (int i = 0; i < 700; ++i)
        accounts.emplace_back(u"F%1"_s.arg(i, 4, 10, QChar(u'0')), u"Mid %1"_s.arg((i * 7919) % 700, 3, 10, QChar(u'0')));
    // Eleven more rows make 711. They hold names equal but for case, names that differ only in a
    // blank, comma or hyphen, and two more spellings of the "Mid 350" made above.
    const char* const special[][2] = {{"a-2", "adams"},      {"A-1", "ADAMS"},  {"a-3", "Adams Ann"},
                                      {"A-4", "Adams, Ann"}, {"A-5", "Adams-Bell"}, {"Z-1", "zed"},
                                      {"z-0", "ZED"},        {"Z-2", "Zed, Z"}, {"Z-3", "zed-z"},
                                      {"M-1", "mid 350"},    {"m-0", "MID 350"}};
    for (const auto& row : special)
        accounts.emplace_back(QString::fromUtf8(row[0]), QString::fromUtf8(row[1]));
    const QString path = MakeDataFile(u"long.mdb"_s, accounts);

    const struct {
        int sort; // 0 by name, 1 by number
        const char* op;
        const char* text;
    } cases[] = {
        {0, "Starts with", "adams"}, {0, "Equals", "mid 350"}, {0, "Starts with", "Mid 6"},
        {0, "Starts with", "zed-"},  {0, "Equals", "Adams Ann"},
        {1, "Starts with", "adams"}, {1, "Equals", "zed"},     {1, "Starts with", "Mid 699"},
        {1, "Starts with", "zed-"},  {1, "Equals", "MID 350"},
    };
    for (int sort : {0, 1}) {
        // The order is taken from the settings at start, so each pass writes it first and then
        // starts the program anew.
        SetIni(u"DEFS"_s, u"sort"_s, QString::number(sort));
        Start();
        W().show();
        OpenWithMenu(path);
        ASSERT_FALSE(Book().DataFileName.isEmpty());
        // The whole list in the window's order, read apart from the window.
        QStringList numbers, names;
        {
            dao::Database db = dao::Database::Open(path, dao::OpenOptions{false, true});
            // These must sort as the window does. Names repeat, as "adams" and "ADAMS", and with
            // another order among equals numbers[at] could belong to the wrong one of them.
            const QString source = sort == 1 ? u"Select * FROM LNCUST ORDER BY AcctNum;"_s
                                             : u"Select * FROM LNCUST ORDER BY AcctName;"_s;
            for (dao::Recordset rs = db.OpenRecordset(source); !rs.EOF_(); rs.MoveNext()) {
                numbers << rs.Value(u"AcctNum"_s).toString();
                names << rs.Value(u"AcctName"_s).toString();
            }
        }
        for (const auto& c : cases) {
            if (c.sort != sort)
                continue;
            const QString text = QString::fromUtf8(c.text);
            // The index of the first match in list order, found by plain comparison; -1 means none
            // yet, and the loop stops once it is set.
            long at = -1;
            for (long i = 0; i < names.size() && at < 0; ++i)
                if (c.op == "Equals"_L1 ? names[i].compare(text, Qt::CaseInsensitive) == 0
                                        : names[i].startsWith(text, Qt::CaseInsensitive))
                    at = i;
            // Stops the test before a negative index is used on the lists below.
            ASSERT_GE(at, 0) << c.text;
            // Reset drops the field, operator and text of the case before.
            ClickSearch(2);
            Pick(W().List().cboSrch[0], u"Account Name"_s);
            Pick(W().List().cboSrch[1], QString::fromUtf8(c.op));
            Type(text);
            ClickSearch(0);
            const std::string what = std::to_string(sort) + " " + c.op + " " + c.text;
            EXPECT_EQ(W().dcCust->GetRecordset().Value(u"AcctNum"_s).toString(), numbers[at]) << what;
            // The caption counts from 1 while the index counts from 0: a match at index 0 reads "1
            // of 711".
            EXPECT_EQ(W().dcCust->Caption(), u"%1 of %2"_s.arg(at + 1).arg(names.size())) << what;
            const QModelIndex current = W().List().dbgListing->currentIndex();
            // The grid's row number must be the place in the whole list, not a place within some
            // part of it loaded around the match.
            EXPECT_EQ(current.row(), at) << what;
            EXPECT_EQ(current.siblingAtColumn(0).data().toString(), names[at]) << what;
        }
    }
}

// Tabs 0 and 1 share the customer fields, tab 4 searches billing and tab 2 transactions. Changing
// group refills the field list and drops the choice; moving within a group does not.
TEST_F(SearchPanelTest, TabGroupsRefillAndBillingMovesTheAccountList)
{
    OpenBook();
    W().vsIndexTab1->setCurrentIndex(1);
    Pick(W().List().cboSrch[0], u"Account Name"_s);
    W().vsIndexTab1->setCurrentIndex(0);
    // Same group: the row stays.
    EXPECT_EQ(W().List().cboSrch[0]->currentText(), u"Account Name"_s);

    W().vsIndexTab1->setCurrentIndex(4);
    EXPECT_EQ(W().List().lblSortSrch[2]->text(), u"Search Billing Info:"_s);
    EXPECT_EQ(W().List().cboSrch[0]->currentIndex(), -1);
    EXPECT_FALSE(W().List().FindNextOn);

    // The billing tab and the list show account A-1.
    ASSERT_TRUE(W().dcCust->GetRecordset().FindFirst(u"[AcctNum] = 'A-1'"_s));
    // Both recordsets are set on A-1 by hand, so a later move of either one to Zed comes from the
    // search.
    ASSERT_TRUE(W().dcBillInfo->GetRecordset().FindFirst(u"[AcctNum] = 'A-1'"_s));
    Pick(W().List().cboSrch[0], u"Billing Name"_s);
    Type(u"zed"_s);
    ClickSearch(0);
    EXPECT_EQ(CurrentBilling(), u"Zed Billing"_s);
    // The billing row found belongs to A-6, and the account list has to follow it there, or the
    // window would show one account's billing beside another's name.
    EXPECT_EQ(CurrentAccount(), u"Zed"_s);
    // The marks of a billing search are gone once it ends, so later moves are not taken for part
    // of it.
    EXPECT_FALSE(W().List().Srch.SearchingBills);
    EXPECT_TRUE(forms::Tag(W().List().lblSortSrch[2]).isEmpty());

    Pick(W().List().cboSrch[0], u"Pymt Frequency"_s);
    Pick(W().List().cboSrch[2], u"Weekly"_s);
    {
        ModalScript script;
        script.MsgBox(kNotFound, u"No records found matching your current search criteria."_s, forms::vbOK);
        ClickSearch(0);
    }
    // With no weekly payer among the billing rows, neither the billing record nor the account list
    // moves.
    EXPECT_EQ(CurrentBilling(), u"Zed Billing"_s);
    EXPECT_EQ(CurrentAccount(), u"Zed"_s);

    W().vsIndexTab1->setCurrentIndex(2);
    EXPECT_EQ(W().List().lblSortSrch[2]->text(), u"Search Transactions:"_s);
    EXPECT_EQ(W().List().cboSrch[0]->itemText(0), u"Effective Date"_s);
}

// The field list comes from the settings file alone: a book opened over the
// same file offers the same list, and one opened after the file changed
// offers the fields it names now.
TEST_F(SearchPanelTest, FieldListFollowsTheSettingsFile)
{
    OpenBook();
    const QString book = Book().DataFileName;
    const int fields = W().List().cboSrch[0]->count();
    ASSERT_GE(fields, 20);
    // A choice is made so that the reopening below can be seen to clear it.
    Pick(W().List().cboSrch[0], u"Account Name"_s);

    OpenWithMenu(book);
    EXPECT_EQ(W().List().cboSrch[0]->count(), fields);
    EXPECT_EQ(W().List().cboSrch[0]->currentIndex(), -1);

    // The value is the highest index, not a count: 1 gives the entries 0 and 1, hence two fields
    // below.
    SetIni(u"SrchCustFlds"_s, u"nbr"_s, u"1"_s);
    // The last two digits are the field's number and the rest its label, so "Officer05" is shown
    // as "Officer" with 5 as the item's data.
    SetIni(u"SrchCustFlds"_s, u"0"_s, u"Officer05"_s);
    OpenWithMenu(book);
    ASSERT_EQ(W().List().cboSrch[0]->count(), 2);
    EXPECT_EQ(W().List().cboSrch[0]->itemText(0), u"Officer"_s);
    EXPECT_EQ(W().List().cboSrch[0]->itemData(0).toInt(), 5);
    EXPECT_EQ(W().List().cboSrch[0]->currentIndex(), -1);
}

TEST_F(SearchPanelTest, ButtonsBeepOutsideViewMode)
{
    OpenBook();
    Pick(W().List().cboSrch[0], u"Account Name"_s);
    Type(u"smith"_s);
    // The count runs on through the program, so the test compares against its value before the
    // click.
    const int beeps = forms::BeepCount();
    Book().RecMode = RecModeEdit;
    const QString before = CurrentAccount();
    // In edit mode a click gives one beep and no search, so the record being edited stays current.
    ClickSearch(0);
    EXPECT_EQ(forms::BeepCount(), beeps + 1);
    EXPECT_EQ(CurrentAccount(), before);
    // Set back so that the teardown finds the book in view mode.
    Book().RecMode = RecModeView;
}

} // namespace

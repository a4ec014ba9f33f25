// The sample book as Install places it: the built program's payload is
// installed into a folder, and the data file is opened through the database
// layer as Corvane opens it. Every account's transactions must form a chain
// that the program's own interest routine reproduces, and the bills print file
// must hold the bills of the last run.
#include "corvane/records/RecordBuffers.h"
#include "corvane/engine/Chain.h"
#include "install/Install.h"
#include "install/frmInstall.h"
#include "platform/dao/Database.h"
#include "support/ModalScript.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <gtest/gtest.h>

#include <map>

using namespace testing_support;
using namespace CrvnBas;
namespace C = col::LNCUST;
namespace T = col::LNTRAN;
namespace B = col::BILLING;
namespace O = col::BILLSOUT;

namespace {

// Takes a table name or a SELECT; a bare table name promises no order. Values are copied out, so
// the rows outlive the recordset, and they are indexed by column position, which is what the col
// constants stand for. An empty source gives an empty vector.
std::vector<QVariantList> Rows(dao::Database& db, const QString& source)
{
    std::vector<QVariantList> rows;
    dao::Recordset rs = db.OpenRecordset(source);
    for (; !rs.EOF_(); rs.MoveNext()) {
        QVariantList row;
        for (int i = 0; i < rs.FieldCount(); ++i)
            row << rs.Value(i);
        rows.push_back(row);
    }
    return rows;
}

// Account numbers may be padded with blanks in some rows and not in others. Both sides of a map
// lookup must go through here, or the same account would fall under two keys.
QString Key(const QVariant& acct)
{
    return acct.toString().trimmed().toUpper();
}

// Installs the sample once for the whole suite and opens the installed data file anew for each
// test. The tests read the same installed files, so a test that changed them would affect those
// after it.
class SampleBook : public ::testing::Test
{
protected:
    // Drives the real installer window instead of copying files, so a failure here shows up in
    // every test of the suite.
    static void SetUpTestSuite()
    {
        target_ = new TempDir;
        Install::Installer installer(BuildAppDir() + "/Install");
        installer.Start();
        frmInstall* w = installer.OpenMainWindow();
        w->show();
        // The expected dialogs are listed before the clicks that bring them up, in the order they
        // appear: first the folder choice, then the completion message.
        ModalScript script;
        script
            .Directory(QStringLiteral("\nSelect a folder for installation of the Sample file(s):"),
                       target_->path())
            .MsgBox(QStringLiteral("Corvane v5 Sample File Installation"),
                    Exact(QStringLiteral(
                        "Installation complete!  Select 'File | Open...' on the Corvane menu bar to "
                        "load the Sample.mdb file.")),
                    forms::vbOK);
        // Browse has to come first, as it supplies the folder that Install writes to.
        Click(w->cmdBrowse);
        Click(w->cmdInstall);
        script.Verify();
    }
    // Runs after the last fixture object and its db_ are gone, so the data file is no longer held
    // when the folder is deleted.
    static void TearDownTestSuite()
    {
        delete target_;
        target_ = nullptr;
    }
    // The "Data" part comes from the installer, not from the folder chosen in the dialog. Valid
    // only while target_ is set.
    static QString Installed(const QString& name) { return target_->path() + "/Data/" + name; }

    void SetUp() override { db_ = dao::Database::Open(Installed("Sample.mdb"), {false, true}); }

    // Static because googletest creates a new fixture object for each test, while the folder must
    // last for all of them.
    static TempDir* target_;
    dao::Database db_;
};

TempDir* SampleBook::target_ = nullptr;

} // namespace

TEST_F(SampleBook, OpensWithTheTablesOfADataFile)
{
    // The blank data file is the yardstick: a table, query or column added there must also reach
    // the sample. Columns are compared by number only.
    dao::Database blank = dao::Database::Open(BuildAppDir() + "/Blank5.cvn", {false, true});
    EXPECT_EQ(db_.TableNames(), blank.TableNames());
    EXPECT_EQ(db_.QueryNames(), blank.QueryNames());
    for (const QString& t : blank.TableNames())
        EXPECT_EQ(db_.Fields(t).size(), blank.Fields(t).size()) << t.toStdString();
    // Corvane refuses a file whose account table has another number of columns.
    EXPECT_EQ(db_.OpenRecordset("Select * FROM LNCUST ORDER BY AcctName;").FieldCount(), 31);
    EXPECT_TRUE(db_.CheckIntegrity().isEmpty());

    // These are the row counts of the sample as shipped, so a rebuilt sample needs them updated.
    const std::map<QString, long> counts = {
        {"LNCUST", 7},   {"CONTACT", 7},   {"Notes", 7},    {"LNTRAN", 160}, {"BILLING", 5},
        {"BILLSOUT", 6}, {"BILLHIST", 63}, {"BILLPRTD", 4}, {"FRIndex", 5},  {"STATS", 1}};
    for (const auto& [table, n] : counts)
        EXPECT_EQ(long(Rows(db_, table).size()), n) << table.toStdString();
}

TEST_F(SampleBook, HoldsAccountsOfEveryKind)
{
    std::map<QString, QVariantList> cust;
    for (const QVariantList& r : Rows(db_, "LNCUST"))
        cust[Key(r[C::AcctNum])] = r;
    // Seven keys from seven rows also means that no two account numbers become equal once trimmed
    // and upper-cased.
    ASSERT_EQ(cust.size(), 7u);

    const QVariantList& mortgage = cust["1001"];
    EXPECT_EQ(mortgage[C::AcctName].toString(), "HARTWELL, JAMES & MARY");
    EXPECT_EQ(mortgage[C::IntBasis].toInt(), engine::Basis365_365);
    EXPECT_TRUE(mortgage[C::EscrowAC].toBool());
    EXPECT_DOUBLE_EQ(mortgage[C::EscroBal].toDouble(), 2075.00);
    EXPECT_DOUBLE_EQ(mortgage[C::CurrBal].toDouble(), 182452.87);

    const QVariantList& floating = cust["1002"];
    EXPECT_EQ(floating[C::IntBasis].toInt(), engine::Basis365_360);
    EXPECT_TRUE(floating[C::Floating].toBool());
    // The last base rate 6.50 plus the spread 1.50.
    const std::vector<QVariantList> index = Rows(db_, "SELECT * FROM FRIndex ORDER BY EffDate");
    // Sorted by date, so the last row holds the newest rate, in its second column. With the spread
    // the account's rate comes to 8.00.
    EXPECT_DOUBLE_EQ(index.back()[1].toDouble(), 6.50);
    EXPECT_DOUBLE_EQ(floating[C::CurrRate].toDouble(), 6.50 + floating[C::RateIndx].toDouble());

    const QVariantList& pastDue = cust["1003"];
    EXPECT_EQ(pastDue[C::IntBasis].toInt(), engine::Basis360_360);
    // The chain test below derives this same balance from the account's transactions.
    EXPECT_DOUBLE_EQ(pastDue[C::LFDue].toDouble(), 65.26);

    const QVariantList& paidOff = cust["1005"];
    EXPECT_FALSE(paidOff[C::ActiveAC].toBool());
    EXPECT_DOUBLE_EQ(paidOff[C::CurrBal].toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(paidOff[C::UnpdInt].toDouble(), 0.0);

    // The Notes flag says which accounts have notes.
    std::map<QString, int> notes;
    for (const QVariantList& r : Rows(db_, "Notes"))
        ++notes[Key(r[0])];
    // Works in both directions: a flag without notes fails, and so do notes without a flag.
    for (const auto& [acct, row] : cust)
        EXPECT_EQ(row[C::Notes].toBool(), notes.count(acct) > 0) << acct.toStdString();

    // Copied, not bound by reference to the element, because the vector from Rows is a temporary.
    // With an empty table, at() throws and the test fails.
    const QVariantList stats = Rows(db_, "STATS").at(0);
    EXPECT_EQ(rt::DateValue(stats[col::STATS::BillPrtd]), QDate(2026, 11, 20));
    EXPECT_EQ(rt::DateValue(stats[col::STATS::BillThru]), QDate(2026, 12, 15));
    EXPECT_EQ(rt::DateValue(stats[col::STATS::CurrYear]), QDate(2026, 1, 1));
}

// Each account's transactions, in posting order, carry their predecessor's
// values and the interest the program accrues on the account's basis; the
// account row agrees with the last one, and its totals with all of them.
TEST_F(SampleBook, TransactionChainsAgreeWithTheAccounts)
{
    std::map<QString, std::vector<QVariantList>> chains;
    bool padded = false;
    // One sorted pass over the whole table leaves each account's rows in posting order, with no
    // sorting per account.
    for (const QVariantList& r : Rows(db_, "SELECT * FROM LNTRAN ORDER BY PostDate")) {
        chains[Key(r[T::AcctNum])].push_back(r);
        // Measured on the raw text, since Key would trim the padding away.
        padded = padded || r[T::AcctNum].toString().size() == 15;
    }
    EXPECT_TRUE(padded) << "older rows keep their padded account numbers";

    for (const QVariantList& cust : Rows(db_, "LNCUST")) {
        const QString acct = Key(cust[C::AcctNum]);
        SCOPED_TRACE(acct.toStdString());
        const std::vector<QVariantList>& links = chains[acct];
        // Looking up an account without transactions creates an empty chain; this stops the test
        // before front() is called on it.
        ASSERT_FALSE(links.empty());
        const int basis = cust[C::IntBasis].toInt();
        // The engine recomputes each link and returns the places where the stored values differ.
        // No faults means no loop passes, and so no failures.
        for (const engine::ChainFault& f :
             engine::CheckChain(links, cust, true, basis, engine::DaysInYearFor(basis)))
            ADD_FAILURE() << "link " << f.link << " column " << f.column << ": expected "
                          << f.expected.toString().toStdString() << ", found "
                          << f.found.toString().toStdString();

        // The first link starts from the new loan.
        const QVariantList& first = links.front();
        EXPECT_EQ(rt::DateValue(first[T::LastUpdt]), rt::DateValue(cust[C::NoteDate]));
        EXPECT_DOUBLE_EQ(first[T::OldPrin].toDouble(), cust[C::OrigAmt].toDouble());
        EXPECT_DOUBLE_EQ(first[T::OldRate].toDouble(), cust[C::OrigRate].toDouble());
        EXPECT_DOUBLE_EQ(first[T::UnpdInt].toDouble(), 0.0);

        // Late fees are subtracted because a fee charged is a negative payment and a fee paid a
        // positive one. What is left is the amount still owed, 65.26 for account 1003.
        double intPaid = 0, intPaidYtd = 0, lateFees = 0;
        // A null date sorts before every valid one, so the first payment always replaces it.
        QDate lastPay;
        for (const QVariantList& t : links) {
            const QDate day = rt::DateValue(t[T::TranDate]);
            intPaid += t[T::IntPymt].toDouble();
            // Matches the current year held in the STATS row, and goes by transaction date, not
            // posting date.
            if (day.year() == 2026)
                intPaidYtd += t[T::IntPymt].toDouble();
            lateFees -= t[T::LtFeePymt].toDouble();
            // Only positive amounts count as a payment, so a row that merely charges a late fee
            // does not move the last payment date.
            const bool paid = t[T::IntPymt].toDouble() > 0 || t[T::PrinPymt].toDouble() > 0 ||
                              t[T::LtFeePymt].toDouble() > 0 || t[T::EscroPmt].toDouble() > 0;
            // Keeps the latest date, since posting order need not be transaction date order.
            if (paid && day > lastPay)
                lastPay = day;
            EXPECT_EQ(t[T::Floating].toBool(), cust[C::Floating].toBool());
        }
        // Sums of doubles are not exact, so half a cent is allowed; a difference of one cent still
        // fails.
        EXPECT_NEAR(cust[C::IntPdLf].toDouble(), intPaid, 0.005);
        EXPECT_NEAR(cust[C::IntPdYTD].toDouble(), intPaidYtd, 0.005);
        EXPECT_NEAR(cust[C::LFDue].toDouble(), lateFees, 0.005);
        EXPECT_EQ(rt::DateValue(cust[C::LastPayDt]), lastPay);
    }
}

// What the billing rows say is due is what the outstanding bills hold.
TEST_F(SampleBook, BillingAgreesWithTheOutstandingBills)
{
    // Bills are kept in date order, so front() is the oldest one outstanding, which the due date
    // check below relies on.
    std::map<QString, std::vector<QVariantList>> bills;
    for (const QVariantList& r : Rows(db_, "SELECT * FROM BILLSOUT ORDER BY BillDate"))
        bills[Key(r[O::AcctNum])].push_back(r);
    EXPECT_EQ(bills["1003"].size(), 3u) << "two past-due bills and the new one";

    for (const QVariantList& b : Rows(db_, "BILLING")) {
        const QString acct = Key(b[B::AcctNum]);
        SCOPED_TRACE(acct.toStdString());
        double interest = 0, principal = 0, escrow = 0, fees = 0;
        // An account with no outstanding bills gets an empty list here, so its four due amounts
        // must be zero.
        for (const QVariantList& o : bills[acct]) {
            interest += o[O::BillInt].toDouble();
            principal += o[O::BillPrin].toDouble();
            escrow += o[O::BillEscr].toDouble();
            fees += o[O::LtFeeAmt].toDouble();
        }
        EXPECT_NEAR(b[B::IntDue].toDouble(), interest, 0.005);
        EXPECT_NEAR(b[B::PrinDue].toDouble(), principal, 0.005);
        EXPECT_NEAR(b[B::EscroDue].toDouble(), escrow, 0.005);
        EXPECT_NEAR(b[B::LtFeeDue].toDouble(), fees, 0.005);
        // The date comes from the oldest unpaid bill, or from NextDue when nothing is outstanding.
        const QDate lastDue = bills[acct].empty() ? rt::DateValue(b[B::NextDue])
                                                  : rt::DateValue(bills[acct].front()[O::BillDate]);
        EXPECT_EQ(rt::DateValue(b[B::LastDue]), lastDue);
    }
}

// The bills print file beside the book holds the bills of its last run.
TEST_F(SampleBook, BillsFileHoldsTheLastRun)
{
    QFile f(Installed("~pbSample.tmp"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    QList<QByteArray> lines = bytes.split('\n');
    // The closing line break leaves an empty piece after the split. The check above guarantees it,
    // so no real line is dropped.
    lines.removeLast();
    for (QByteArray& l : lines) {
        ASSERT_TRUE(l.endsWith('\r'));
        l.chop(1);
    }

    const std::vector<QVariantList> printed = Rows(db_, "BILLPRTD");
    // The first line is the number of bills, filled with zeros to ten digits: 4 becomes
    // "0000000004".
    EXPECT_EQ(lines.at(0), QByteArray::number(qlonglong(printed.size())).rightJustified(10, '0'));

    // Every line has four quoted fields; each slot shows one printed bill.
    const QRegularExpression fourFields(
        QStringLiteral("^\"([^\"]*)\",\"([^\"]*)\",\"([^\"]*)\",\"([^\"]*)\"$"));
    QStringList accounts, interest;
    int slotCount = 0;
    // Starts at 1, past the count line, which has no quoted fields.
    for (int i = 1; i < lines.size(); ++i) {
        const auto m = fourFields.match(QString::fromLatin1(lines[i]));
        ASSERT_TRUE(m.hasMatch()) << lines[i].toStdString();
        // The first line after the count must open a slot, or the text before the first marker
        // would belong to no bill.
        if (i == 1) {
            EXPECT_EQ(m.captured(1), "_newb");
        }
        slotCount += m.captured(1) == u"_newb" ? 1 : 0;
        // The prefix is 13 characters long, so "Loan Number: 1001" yields "1001". The rest is not
        // trimmed, so a padded number in the file would fail the comparison.
        if (m.captured(1).startsWith(u"Loan Number: "))
            accounts << m.captured(1).mid(13);
        // The label sits in the third field and its amount in the fourth.
        if (m.captured(3) == u"Current Interest Due:")
            interest << m.captured(4);
    }
    EXPECT_EQ(slotCount, int(printed.size()));
    QStringList expectedAccounts, expectedInterest;
    for (const QVariantList& p : printed) {
        expectedAccounts << Key(p[0]);
        // A fixed English locale groups thousands whatever the machine's settings, so 1234.5 is
        // expected as "1,234.50".
        expectedInterest << QLocale(QLocale::English).toString(p[3].toDouble(), 'f', 2);
    }
    // Comparing whole lists checks order as well as content: the file must show the bills in the
    // order of the BILLPRTD rows.
    EXPECT_EQ(accounts, expectedAccounts);
    EXPECT_EQ(interest, expectedInterest);
}

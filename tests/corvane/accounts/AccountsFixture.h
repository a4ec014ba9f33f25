/*
 * Builds a data file from rows given by column name, opens it in the main window and reads single
 * values back for the tests. A test normally calls MakeBook first and passes the path it returns
 * to Open, then drives the window through ClickTab and SelectRow. MakeBook also remembers the
 * path, and Stored uses it to read the file over a connection of its own rather than through the
 * window's controls. The date override is in place from SetUp to TearDown.
 */
#pragma once
// The main window over a small book of accounts written column by column, for
// the account tabs and the record-mode controller.

#include "corvane/frame/FrameFixture.h"
#include "corvane/records/RecordBuffers.h"

#include "controls/button/styledButton.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <map>

namespace accounts_test {

using namespace frame_test;
namespace C = CrvnBas::col::LNCUST;

// One LNCUST row by column name; columns not named keep the template's defaults.
using Row = std::map<QString, QVariant>;

// The dates in SampleAccounts all fall before this day; the latest, C300's NoteDate of 2026-03-01,
// is 15 days earlier.
inline const QDate kToday(2026, 3, 16);

class AccountsTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        clock_.emplace(kToday);
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        // Released after the base TearDown, so that whatever the base shuts down still runs under
        // the fixed date.
        clock_.reset();
    }
    // The user clicks the tab's caption.
    void ClickTab(int tab)
    {
        QTabBar* bar = W().vsIndexTab1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        // A failed ASSERT here returns from this helper alone; the calling test goes on with the
        // wrong tab open.
        ASSERT_EQ(W().vsIndexTab1->currentIndex(), tab) << "tab " << tab << " did not open";
    }

    // A data file holding `accounts` and, for each Row with "Addr1", its contact.
    QString MakeBook(const std::vector<Row>& accounts, const QString& name = QStringLiteral("book.mdb"))
    {
        const QString path = MakeDataFile(name);
        dao::Database db = dao::Database::Open(path);
        for (const Row& row : accounts) {
            QStringList names;
            QVariantList values;
            QStringList marks;
            // One pass fills the three lists, so name, value and mark stay in step. AcctNum "A100"
            // and Officer "JLM" give "(AcctNum, Officer) VALUES (?, ?)" with the two values bound
            // in that order.
            for (const auto& [column, value] : row) {
                // These two belong to CONTACT, not LNCUST. An EMail without an Addr1 is dropped,
                // because Addr1 alone decides whether a contact is written.
                if (column == QLatin1String("Addr1") || column == QLatin1String("EMail"))
                    continue;
                names << column;
                values << value;
                marks << QStringLiteral("?");
            }
            db.Execute("INSERT INTO LNCUST (" + names.join(", ") + ") VALUES (" + marks.join(", ") + ")", values);
            // A row with Addr1 must also name AcctNum, or row.at throws std::out_of_range.
            if (row.count("Addr1"))
                db.Execute("INSERT INTO CONTACT (AcctNum, Addr1, Addr2, CityStZip, TaxID, EMail, Phone1, Phone2) "
                           "VALUES (?, ?, '', 'Springfield', '12-345', ?, '555-0100', '')",
                           {row.at("AcctNum"), row.at("Addr1"), row.count("EMail") ? row.at("EMail") : QVariant("")});
        }
        db.Close();
        // A second MakeBook redirects Stored to the newer file; Open leaves this path unchanged.
        db_path_ = path;
        return path;
    }

    Corvane& Open(const QString& path)
    {
        Start();
        OpenWithMenu(path);
        return W();
    }

    // The account list moved to row `row` (0-based), as a click on it does.
    void SelectRow(int row)
    {
        W().List().dbgListing->setCurrentIndex(W().List().dbgListing->model()->index(row, 0));
    }

    QString Text(int col) { return W().AccountTab().CustText(col); }
    // The column goes into the SQL as written, while the account number is quoted. An account that
    // is not in the file gives an invalid QVariant.
    QVariant Stored(const QString& acct, const QString& column)
    {
        dao::Database db = dao::Database::Open(db_path_);
        dao::Recordset rs = db.OpenRecordset("SELECT " + column + " FROM LNCUST WHERE AcctNum = " + dao::Quote(acct));
        const QVariant v = rs.EOF_() ? QVariant() : rs.Value(0);
        rs.Close();
        db.Close();
        return v;
    }
    int Mode() const { return CrvnBas::Book().RecMode; }

    QString db_path_;
    // Optional, so that the override starts and ends at chosen points in SetUp and TearDown
    // instead of with the fixture object.
    std::optional<rt::ClockOverride> clock_;
};

// Three accounts that between them show every kind of value.
inline std::vector<Row> SampleAccounts()
{
    // A100 alone has an Addr1 and so gets a contact. B200 passes QVariant() for LastPayDt, which
    // binds an empty value, whereas C300 omits the column and keeps the template's default.
    return {
        Row{{"AcctNum", "A100"}, {"AcctName", "BAKER, ANN"}, {"Maker1", "Ann Baker"}, {"Maker2", ""},
            {"Comment", "1998 boat"}, {"Officer", "JLM"}, {"OrigAmt", 50000.0}, {"CurrBal", 45000.5},
            {"OrigRate", 7.5}, {"CurrRate", 7.2}, {"IntBasis", 1}, {"NoteDate", "2024-01-15"},
            {"LastPayDt", "2026-02-01"}, {"LastTranDt", "2026-02-01"}, {"LastUpdt", "2026-02-01"},
            {"UnpdInt", 12.34}, {"IntPdLf", 1234.5}, {"IntPdYTD", 100.0}, {"OtherDue", 0.0}, {"OtherPdLf", 0.0},
            {"RateIndx", 0.0}, {"LFDue", 5.0}, {"LFPdYTD", 0.0}, {"LFPdLf", 10.0}, {"Floating", 0},
            {"BrOffice", "MAIN"}, {"Secured", 1}, {"ActiveAC", 1}, {"EscrowAC", 1}, {"EscroBal", 250.0},
            {"Notes", 1}, {"Addr1", "1 Main St"}, {"EMail", "ann@example.com"}},
        Row{{"AcctNum", "B200"}, {"AcctName", "CARTER, BOB"}, {"OrigAmt", 1000.0}, {"CurrBal", 1000.0},
            {"OrigRate", 6.0}, {"CurrRate", 6.25}, {"IntBasis", 2}, {"NoteDate", "2025-06-30"},
            {"LastPayDt", QVariant()}, {"LastTranDt", QVariant()}, {"LastUpdt", "2025-12-31"}, {"RateIndx", -0.25},
            {"Floating", 1}, {"Secured", 0}, {"ActiveAC", 0}, {"EscrowAC", 0}, {"EscroBal", 0.0}, {"Notes", 0}},
        Row{{"AcctNum", "C300"}, {"AcctName", "DAVIS, CY"}, {"OrigAmt", 0.0}, {"CurrBal", 0.0}, {"OrigRate", 0.0},
            {"CurrRate", 0.0}, {"IntBasis", 0}, {"NoteDate", "2026-03-01"}, {"RateIndx", 0.5}, {"Floating", 1},
            {"ActiveAC", 1}, {"EscrowAC", 0}},
    };
}

} // namespace accounts_test

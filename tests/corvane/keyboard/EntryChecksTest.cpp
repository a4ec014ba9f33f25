// Every box's entry is checked where it is typed and again by the save: an
// amount the books cannot hold is refused when its box is left, naming the
// box and the largest amount, and no typed digit is cut off; a save that
// comes while a box holds an entry its check never took (a save with the
// entry still in the box) reads it through the same check, names the box,
// and writes nothing.
#include "KeyboardFixture.h"

#include "corvane/session/BillingController.h"
#include "platform/forms/EntryRules.h"

#include <functional>

using namespace keyboard_test;
namespace B = CrvnBas::col::BILLING;
namespace O = CrvnBas::col::BILLSOUT;

namespace {

using accounts::TabBillInfo;
using accounts::TabBillsOut;
using accounts::TabStatus;
using accounts::TabTranDetail;

const QString kBeyond = "the books hold no amount beyond 922,337,203,685,477.00, either sign";

// One box of a tab in edit mode, or of a new transaction (its date taken).
struct BoxOf {
    const char* acct;
    int tab;
    std::function<QLineEdit*(Corvane&)> box;
};

const BoxOf kOtherPayment{"F100", TabTranDetail, [](Corvane& w) { return w.TranTabs().txtTran(T::OtherPymt); }};
const BoxOf kInterestPayment{"F100", TabTranDetail, [](Corvane& w) { return w.TranTabs().txtTran(T::IntPymt); }};
const BoxOf kLateFeesPaid{"H300", TabStatus, [](Corvane& w) { return w.AccountTab().txtCust(C::LFPdYTD); }};
const BoxOf kPeriodicPayment{"H300", TabBillInfo, [](Corvane& w) { return w.BillInfo().txtBInfo(B::PerPymt); }};
const BoxOf kInsuranceEscrow{"H300", TabBillInfo, [](Corvane& w) { return w.BillInfo().txtBInfo(B::InsEscro); }};
const BoxOf kScheduledBalance{"H300", TabBillInfo, [](Corvane& w) { return w.BillInfo().txtBInfo(B::SchdBal); }};
const BoxOf kBilledInterest{"H300", TabBillsOut, [](Corvane& w) { return w.BillsOut().txtBOut(O::BillInt); }};

class EntryChecksTest : public KeyboardTest
{
protected:
    // The tab of `b` open for entry, the file's rows as they stand into
    // `file`, and `typed` typed into the box, which is returned.
    QLineEdit* TypeIntoOpenTab(const BoxOf& b, const QString& typed, QStringList& file)
    {
        SelectAccount(QString::fromLatin1(b.acct));
        ShowTabAsUser(b.tab);
        if (b.tab == TabTranDetail) {
            W().Modes().cmdNewCan_Click(TabTranDetail);
            QTest::keyClicks(Focused(), "03/16/2026");
            Press(Qt::Key_Return);
        } else {
            W().Modes().cmdEditSave_Click(b.tab);
        }
        EXPECT_NE(Mode(), RecModeView);
        file = FileRows();
        QLineEdit* box = b.box(W());
        TypeInto(box, typed);
        return box;
    }

    // Cancel, whatever was typed dropped.
    void Drop(const BoxOf& b)
    {
        ModalScript discard;
        if (W().Modes().EntriesChanged(b.tab))
            discard.MsgBox("Please confirm action...",
                           Exact(b.tab == TabTranDetail ? "Do you really want to discard this new record?"
                                                        : "Do you really want to discard any changes made?"),
                           forms::vbYes);
        W().Modes().cmdNewCan_Click(b.tab);
        EXPECT_EQ(Mode(), RecModeView);
    }
};

TEST_F(EntryChecksTest, AnAmountBeyondTheBooksIsRefusedWhereItIsTypedAndKeptWhole)
{
    const QString digits41 = QString(41, u'9');
    struct Case {
        const char* name;
        BoxOf box;
        const char* boxName;
        QString typed;
    } const cases[] = {
        {"other payment", kOtherPayment, "Other Payment(+) / Charge(-)", "999999999999999"},
        {"a payment of 41 digits", kInterestPayment, "Interest Payment(+) / Charge(-)", digits41},
        {"a paid total", kLateFeesPaid, "Late Fees Paid - Year to Date", "-999999999999999"},
        {"an escrow of 41 digits", kInsuranceEscrow, "Insurance escrow", digits41},
        {"a bill's interest", kBilledInterest, "Billed Interest for pymt. period", "999999999999999"},
    };
    OpenBook();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList file;
        QLineEdit* box = TypeIntoOpenTab(c.box, c.typed, file);
        EXPECT_EQ(box->text(), c.typed) << "the entry was cut";
        {
            ModalScript script;
            script.MsgBox("Invalid Entry",
                          Exact(QString("The entry in \"%1\" is refused: %2.").arg(c.boxName, kBeyond)), forms::vbOK);
            Press(Qt::Key_Tab);
        }
        EXPECT_EQ(Focused(), box);
        EXPECT_EQ(box->text(), c.typed) << "the entry was changed";
        EXPECT_EQ(FileRows(), file);
        Drop(c.box);
    }
}

TEST_F(EntryChecksTest, ASaveReadsEachBoxThroughTheCheckOfLeavingIt)
{
    const QString notSaved = "The entry in \"%1\" is not valid and nothing was saved: %2.\n\nCorrect it (or type it "
                             "again) and save once more.";
    // Save comes with the entry still in the box, its leave check not run.
    struct Case {
        const char* name;
        BoxOf box;
        QString typed;
        QString message;
    } const cases[] = {
        {"other payment beyond the books", kOtherPayment, "999999999999999",
         notSaved.arg("Other Payment(+) / Charge(-)", kBeyond)},
        {"a paid total beyond the books", kLateFeesPaid, "999999999999999",
         notSaved.arg("Late Fees Paid - Year to Date", kBeyond)},
        {"a bill's interest beyond the books", kBilledInterest, "999999999999999",
         notSaved.arg("Billed Interest for pymt. period", kBeyond)},
    };
    OpenBook();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList file;
        QLineEdit* box = TypeIntoOpenTab(c.box, c.typed, file);
        {
            ModalScript script;
            script.MsgBox("Data was not saved...", Exact(c.message), forms::vbOK);
            W().Modes().cmdEditSave_Click(c.box.tab);
        }
        EXPECT_NE(Mode(), RecModeView);
        EXPECT_EQ(Focused(), box);
        EXPECT_EQ(W().vsIndexTab1->currentIndex(), c.box.tab);
        EXPECT_EQ(FileRows(), file);
        Drop(c.box);
    }
}

// A box that takes no amount below 0 (a due, a billed amount, the scheduled
// balance) refuses one the moment it is left, by Tab as by any other way, and
// the save refuses it again: both name the box, and nothing is written. The
// periodic payment's Tab goes on to the calculator button, which a click
// skips the check for; a Tab onto it is a leave as any other.
TEST_F(EntryChecksTest, AnAmountBelowZeroIsRefusedOnLeavingItsBoxAndAtSaveNamingIt)
{
    const QString refused = "The entry in \"%1\" is refused: %2.";
    const QString notSaved = "The entry in \"%1\" is not valid and nothing was saved: %2.\n\nCorrect it (or type it "
                             "again) and save once more.";
    struct Case {
        const char* name;
        BoxOf box;
        const char* typed;
    } const cases[] = {
        {"periodic payment", kPeriodicPayment, "-400"},
        {"scheduled balance", kScheduledBalance, "-5"},
        {"insurance escrow", kInsuranceEscrow, "-0.01"},
        {"a bill's interest", kBilledInterest, "-1"},
    };
    OpenBook();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList file;
        QLineEdit* box = TypeIntoOpenTab(c.box, c.typed, file);
        const QString name = forms::FieldName(box);
        {
            ModalScript script;
            script.MsgBox("Invalid Entry", Exact(refused.arg(name, session::kBelowZeroWhy)), forms::vbOK);
            Press(Qt::Key_Tab);
        }
        EXPECT_EQ(Focused(), box);
        EXPECT_EQ(box->text(), c.typed);
        {
            ModalScript script;
            script.MsgBox("Data was not saved...", Exact(notSaved.arg(name, session::kBelowZeroWhy)), forms::vbOK);
            W().Modes().cmdEditSave_Click(c.box.tab);
        }
        EXPECT_NE(Mode(), RecModeView);
        EXPECT_EQ(Focused(), box);
        EXPECT_EQ(FileRows(), file);
        Drop(c.box);
    }
}

} // namespace

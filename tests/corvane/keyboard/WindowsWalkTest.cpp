// The Tab walk of the windows the main window opens: Preferences on each of
// its tabs, the steps of both wizards, the base-rate, escrow and notes windows
// and the payment calculator, each against what the window shows; and the wizards' amounts,
// which keep the shared number rules and name a refusal.
#include "KeyboardFixture.h"

#include "corvane/accounts/frmNotes.h"
#include "corvane/dialogs/frmAbout.h"
#include "corvane/dialogs/frmCalendar.h"
#include "corvane/dialogs/frmDBUtil.h"
#include "corvane/dialogs/frmFileStats.h"
#include "corvane/dialogs/frmTip.h"
#include "corvane/reports/frmPostType.h"
#include "corvane/accounts/frmWizNewAcct.h"
#include "corvane/billing/frmWizBillInfo.h"
#include "corvane/dialogs/frmPrefs.h"
#include "corvane/dialogs/frmCalcPymt.h"
#include "corvane/transactions/frmFltRate.h"
#include "platform/forms/IndexTab.h"

#include <QClipboard>
#include <QDialog>
#include <functional>
#include <memory>

using namespace keyboard_test;
using testing_support::Click;
using testing_support::StartWalk;
using testing_support::TypeInto;
namespace B = CrvnBas::col::BILLING;

namespace {

// Cancel in a wizard: the user confirms leaving it and is told the account
// is to be set up by hand.
void ExpectWizardLeft(ModalScript& script, const char* title)
{
    script.MsgBox(title, Contains("exit the Wizard"), forms::vbYes);
    script.MsgBox("For your information...", Contains("continue this account setup manually"), forms::vbOK);
}

// An amount box that keeps the shared number rules without a sign: a
// letter, a second point and a sign are refused, typed or pasted, each with
// a beep. The box is left holding "12.53".
void ExpectUnsignedNumberRules(QLineEdit* box)
{
    testing_support::Focus(box);
    box->selectAll();
    const int beeps = forms::BeepCount();
    QTest::keyClicks(box, "12a.5.3-");
    EXPECT_EQ(box->text(), "12.53");
    EXPECT_EQ(forms::BeepCount(), beeps + 3);
    QApplication::clipboard()->setText("-100");
    box->selectAll();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "12.53");
}

TEST_F(KeyboardTest, PreferencesWalkEachTabInScreenOrder)
{
    OpenBook();
    ModalScript script;
    script.Dialog("frmPrefs", [&](QDialog& d) {
        auto& prefs = static_cast<frmPrefs&>(d);
        StartWalk(prefs);
        for (int tab = 0; tab < prefs.vsPTab->count(); ++tab) {
            prefs.vsPTab->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            // The tab strip hands the focus on to the page's first control.
            CheckTabWalk(&prefs, "Preferences tab " + QString::number(tab),
                         [&](const QWidget* w) { return w == prefs.vsPTab->tabBar(); });
        }
        prefs.cmdCancel_Click();
    });
    W().mnuEditPrefs_Click();
    script.Verify();
}

// The bill options of Preferences stand in two columns: Tab goes down the
// first, then down the second, not to and fro between them.
TEST_F(KeyboardTest, PreferencesBillOptionsWalkColumnByColumn)
{
    OpenBook();
    ModalScript script;
    script.Dialog("frmPrefs", [&](QDialog& d) {
        auto& prefs = static_cast<frmPrefs&>(d);
        StartWalk(prefs);
        prefs.vsPTab->setCurrentIndex(3);
        QCoreApplication::processEvents();
        const std::vector<QWidget*> walk = testing_support::TabWalkFrom(&prefs);
        std::vector<QWidget*> options;
        for (QWidget* w : walk)
            if (w == prefs.chkCompAtty || w == prefs.chkHistory || w == prefs.txtPDDays || w == prefs.chkPrtPDBills
                || w == prefs.chkDupBill || w == prefs.chkPrtRept || w == prefs.chkPrtMask)
                options.push_back(w);
        // Read from the first option, wherever the walk came round.
        const auto first = std::find(options.begin(), options.end(), prefs.chkCompAtty);
        if (first != options.end())
            std::rotate(options.begin(), first, options.end());
        const std::vector<QWidget*> expected = {prefs.chkCompAtty, prefs.chkHistory, prefs.txtPDDays,
                                                prefs.chkPrtPDBills, prefs.chkDupBill, prefs.chkPrtRept,
                                                prefs.chkPrtMask};
        EXPECT_EQ(WalkNames(options), WalkNames(expected));
        prefs.cmdCancel_Click();
    });
    W().mnuEditPrefs_Click();
    script.Verify();
}

// Help texts are written as captions: the status line shows "&&" as one "&".
TEST_F(KeyboardTest, PreferencesStatusLineShowsOneAmpersand)
{
    OpenBook();
    ModalScript script;
    script.Dialog("frmPrefs", [&](QDialog& d) {
        auto& prefs = static_cast<frmPrefs&>(d);
        StartWalk(prefs);
        for (int tab = 0; tab < prefs.vsPTab->count(); ++tab) {
            prefs.vsPTab->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            if (prefs.chkDescText->isVisible())
                break;
        }
        // Tab on to the check box, as the user reaches it.
        for (int i = 0; i < 40 && QApplication::focusWidget() != prefs.chkDescText; ++i)
            Press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), prefs.chkDescText);
        EXPECT_EQ(prefs.pnlStatus->text(), "Mark this box to use the LOAN Number terminology in reports & Bills");
        prefs.cmdCancel_Click();
    });
    W().mnuEditPrefs_Click();
    script.Verify();
}

TEST_F(KeyboardTest, NewAccountWizardWalksEachStepInScreenOrder)
{
    OpenBook();
    ShowTabAsUser(accounts::TabInfo);
    W().Modes().cmdNewCan_Click(accounts::TabInfo);
    ModalScript script;
    script.Dialog("frmWizNewAcct", [&](QDialog& d) {
        auto& wiz = static_cast<frmWizNewAcct&>(d);
        StartWalk(wiz);
        CheckTabWalk(&wiz, "New Account Wizard, first step");
        Click(wiz.cmdNext);
        TypeInto(wiz.txtCust(C::AcctNum), "N500");
        CheckTabWalk(&wiz, "New Account Wizard, account number");
        Click(wiz.cmdNext);
        TypeInto(wiz.txtCust(C::AcctName), "SMITH JOHN");
        CheckTabWalk(&wiz, "New Account Wizard, name");
        Click(wiz.cmdNext);
        CheckTabWalk(&wiz, "New Account Wizard, makers");
        TypeInto(wiz.txtCust(C::Maker1), "John Smith");
        Click(wiz.optSecured(1));
        Click(wiz.cmdNext);
        CheckTabWalk(&wiz, "New Account Wizard, contact");
        TypeInto(wiz.txtContact(1), "9 Oak Ave");
        TypeInto(wiz.txtContact(3), "Springfield");
        Click(wiz.cmdNext);
        CheckTabWalk(&wiz, "New Account Wizard, opening");

        // An opening balance takes no sign.
        QLineEdit* opening = wiz.txtCust(C::OrigAmt);
        ExpectUnsignedNumberRules(opening);

        // Next on an amount its rule refuses names the box and keeps the step.
        opening->selectAll();
        QTest::keyClicks(opening, ".");
        {
            ModalScript refusal;
            refusal.MsgBox("Invalid Entry", Exact("The entry in \"Opening balance\" is refused: it is no amount."),
                           forms::vbOK);
            Press(Qt::Key_N, Qt::AltModifier);
            refusal.Verify();
        }
        EXPECT_EQ(wiz.CurStep, 5);
        EXPECT_EQ(QApplication::focusWidget(), opening);
        wiz.cmdCancle_Click();
    });
    ExpectWizardLeft(script, "New Account Wizard");
    W().cmdWizard_Click();
    script.Verify();
}

TEST_F(KeyboardTest, BillingWizardWalksItsStepsInScreenOrder)
{
    OpenBook();
    SelectAccount("F100");
    ShowTabAsUser(accounts::TabBillInfo);
    W().Modes().cmdNewCan_Click(accounts::TabBillInfo);
    ASSERT_EQ(Mode(), RecModeAdd);
    ModalScript script;
    script.Dialog("frmWizBillInfo", [&](QDialog& d) {
        auto& wiz = static_cast<frmWizBillInfo&>(d);
        StartWalk(wiz);
        CheckTabWalk(&wiz, "Billing Wizard, first step");
        Click(wiz.cmdNext);
        CheckTabWalk(&wiz, "Billing Wizard, second step");
        wiz.cmdCancle_Click();
    });
    ExpectWizardLeft(script, "New Billing Info Wizard");
    W().BillInfo().cmdWizardB_Click();
    script.Verify();
}

TEST_F(KeyboardTest, BillingWizardAmountsKeepTheNumberRulesAndNameTheirRefusal)
{
    OpenBook();
    SelectAccount("F100");
    ShowTabAsUser(accounts::TabBillInfo);
    W().Modes().cmdNewCan_Click(accounts::TabBillInfo);
    ModalScript script;
    script.Dialog("frmWizBillInfo", [&](QDialog& d) {
        auto& wiz = static_cast<frmWizBillInfo&>(d);
        StartWalk(wiz);
        Press(Qt::Key_N, Qt::AltModifier);
        ASSERT_EQ(wiz.CurStep, 1);
        TypeInto(wiz.txtBInfo(B::Addr1), "9 Oak Ave");
        TypeInto(wiz.txtBInfo(B::CityStZip), "Springfield");
        for (int i = 0; i < 3; ++i)
            Press(Qt::Key_N, Qt::AltModifier);
        ASSERT_EQ(wiz.CurStep, 4);

        QLineEdit* payment = wiz.txtBInfo(B::PerPymt);
        ExpectUnsignedNumberRules(payment);

        // Next on a payment that is no amount names the box and keeps the
        // step; it is not taken as no payment (0), so nothing asks about one.
        payment->selectAll();
        QTest::keyClicks(payment, ".");
        {
            ModalScript refusal;
            refusal.MsgBox("Invalid Entry",
                           Exact("The entry in \"Periodic Pymt. to be billed\" is refused: it is no amount."),
                           forms::vbOK);
            Press(Qt::Key_N, Qt::AltModifier);
            refusal.Verify();
        }
        EXPECT_EQ(wiz.CurStep, 4);
        EXPECT_EQ(QApplication::focusWidget(), payment);

        // An emptied amount is 0.00, no refusal.
        payment->selectAll();
        Press(Qt::Key_Delete);
        {
            ModalScript zero;
            zero.MsgBox("Please confirm entry", Contains("You have not entered a 'Periodic Payment"), forms::vbYes);
            Press(Qt::Key_N, Qt::AltModifier);
            zero.Verify();
        }
        EXPECT_EQ(wiz.CurStep, 6);
        EXPECT_EQ(payment->text(), "0.00");
        wiz.cmdCancle_Click();
    });
    ExpectWizardLeft(script, "New Billing Info Wizard");
    W().BillInfo().cmdWizardB_Click();
    script.Verify();
}

TEST_F(KeyboardTest, BaseRateAndEscrowWindowsWalkInScreenOrder)
{
    OpenBook();
    Prefs.FloatRateOn = true;
    {
        ModalScript script;
        script.Dialog("frmFltRate", [&](QDialog& d) {
            StartWalk(d);
            // The history is display only: it hands the focus to the rate box.
            const QWidget* history = static_cast<frmFltRate&>(d).dbgFltRate;
            CheckTabWalk(&d, "Base rate index", [&](const QWidget* w) { return w == history; });
            d.reject();
        });
        W().mnuUtilRtIndx->trigger();
        script.Verify();
    }
    SelectAccount("H300");
    ShowTabAsUser(accounts::TabStatus);
    ModalScript script;
    script.Dialog("frmEscrow", [&](QDialog& d) {
        StartWalk(d);
        CheckTabWalk(&d, "Escrow account info");
        d.reject();
    });
    W().AccountTab().cmdEscroBal->Click();
    script.Verify();
}

// The small windows, each made as the program makes it and shown, walk in
// screen order.
TEST_F(KeyboardTest, SmallWindowsWalkInScreenOrder)
{
    const std::pair<const char*, std::function<std::unique_ptr<QDialog>()>> windows[] = {
        {"About", [] { return std::make_unique<frmAbout>(nullptr, "1.0"); }},
        {"File statistics", [] { return std::make_unique<frmFileStats>("File statistics", "Accounts: 3"); }},
        {"Posting type", [] { return std::make_unique<PostType>(); }},
        {"Calendar", [] { return std::make_unique<frmCalendar>(); }},
        {"Compact and repair", [] { return std::make_unique<frmDBUtil>(); }},
    };
    for (const auto& [name, make] : windows) {
        SCOPED_TRACE(name);
        std::unique_ptr<QDialog> d = make();
        d->show();
        StartWalk(*d);
        CheckTabWalk(d.get(), name);
    }
}

TEST_F(KeyboardTest, NotesAndCalculatorWalkInScreenOrder)
{
    OpenBook();
    SelectAccount("H300");
    {
        ModalScript script;
        script.Dialog("frmNotes", [&](QDialog& d) {
            StartWalk(d);
            CheckTabWalk(&d, "Notes");
            d.reject();
        });
        W().AccountTab().cmdAcctNotes_Click(accounts::TabInfo);
        script.Verify();
    }
    ShowTabAsUser(accounts::TabBillInfo);
    W().Modes().cmdEditSave_Click(accounts::TabBillInfo);
    testing_support::Focus(W().BillInfo().txtBInfo(B::PerPymt));
    ModalScript script;
    script.Dialog("frmCalcPymt", [&](QDialog& d) {
        StartWalk(d);
        CheckTabWalk(&d, "Payment calculator");
        d.reject();
    });
    W().BillInfo().cmdCalcPymt_Click();
    script.Verify();
}

} // namespace

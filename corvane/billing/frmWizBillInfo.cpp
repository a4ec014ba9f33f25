// The New Billing Info Wizard's window: its steps, the navigation, the
// defaults, the due-date lists and estimates, the calendar buttons and the
// date keys. What a field and a step check and store is in WizBillEntries.cpp,
// the bill grid's handlers in WizBillGridView.cpp, the import in WizBillImport.cpp.
#include "corvane/billing/frmWizBillInfo.h"
#include "corvane/dialogs/HelpMenu.h"

#include "corvane/billing/BillingText.h"
#include "corvane/engine/DueDates.h"
#include "corvane/engine/WizBillDueDates.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/dialogs/frmCalendar.h"
#include "corvane/billing/BillInfoTab.h"
#include "corvane/billing/TabHost.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/settings/Prefs.h"

#include "controls/button/styledButton.h"
#include "platform/forms/Events.h"
#include "platform/forms/FieldEditing.h"
#include "platform/forms/Forms.h"
#include "platform/forms/OptionBox.h"
#include "platform/forms/TabWalk.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
using namespace billing;
namespace B = CrvnBas::col::BILLING;
using wizard::Caption;
using wizard::Instruction;
using wizard::Shown;

namespace {

// Small print beside the fields goes through Shown just as the step texts do, so both follow the
// same rules for special characters.
QLabel* Note(const QString& text, QWidget* parent)
{
    return Instruction(Shown(text), parent);
}

} // namespace

// Builds the frame, then the fields, then the handlers, and only then loads the defaults with
// Loading set, so that handlers fired by the filling do not mistake it for user entries. The
// account is copied from the session; with no account open a blank one stands in.
frmWizBillInfo::frmWizBillInfo(billing::BillInfoTab& main)
    : QDialog(main.Page()->window()), main_(main), draft_(main.Draft()),
      account_(main.Session().account.value_or(Account{}))
{
    std::vector<QString> headers;
    for (int step = 0; step < kSteps; ++step)
        headers.push_back(wizbill::StepHeader(step));
    frame_ = wizard::Build(*this, u"frmWizBillInfo"_s, u"New Billing Info Wizard"_s, headers);
    picWizard = frame_.picture;
    // The frame's widgets are also kept under the wizard's own names, which the handlers use; both
    // refer to the same objects.
    for (int step = 0; step < kSteps; ++step) {
        frmStep[step] = frame_.steps[step];
        lblText[step] = frame_.texts[step];
    }
    cmdBack = frame_.back;
    cmdNext = frame_.next;
    cmdHelp = frame_.help;
    cmdCancle = frame_.cancel;
    BuildSteps();
    // Must follow BuildSteps, because the handlers attach to widgets created there.
    ConnectHandlers();
    HelpMenu::SetWhatsThis(this, kHelpContext);

    // Load.
    Loading = true;
    StartFocus = true;
    CurStep = 0;
    // ShowStep does nothing when the wanted step is already showing. Starting from the last step
    // makes 0 count as a change, so the first page is really drawn.
    ShownStep = kFinalStep;
    PopWizDefaults();
    // Sets Title, which the window caption below needs; the account number and name in that
    // caption come from PopWizDefaults.
    WizardInit();
    ShowStep();
    setWindowTitle(Title + u"  ["_s + WizAcctNum + u" - "_s + WizAcctName + u"]"_s);
    Loading = false;
    // Taken once the defaults are in place, so that Differs reports only what the user has changed
    // since. Cancel relies on this to decide whether to ask.
    entries_.Take(this);
    for (styledButton* b : findChildren<styledButton*>())
        b->Refresh();
    cmdNext->setFocus();
}

// Creates the fields of every step up front; moving through the wizard later only swaps panels.
// Boxes are filed in txtBInfo under their billing column, so one number finds both the box and its
// value in the draft.
void frmWizBillInfo::BuildSteps()
{
    const auto box = [this](int col, int maxLength, QWidget* parent, bool right) {
        QLineEdit* e = wizard::FieldBox(u"txtBInfo%1"_s.arg(col), maxLength, parent, right);
        txtBInfo.Set(col, e);
        return e;
    };
    // A box of an amount, named by its caption in the messages that refuse it.
    const auto amount = [&](int col, const QString& caption, QWidget* parent) {
        QLineEdit* e = box(col, 15, parent, true);
        // Drops the closing colon, so "Billed Other Due:" is called "Billed Other Due" in a
        // message. A caption passed here must therefore end in a character that can go.
        e->setAccessibleName(caption.chopped(1));
        return e;
    };
    const auto grid = wizard::FieldsGrid;
    // The index given here decides which box cmdCalndr_Click serves: 0 maturity, 1 next due on
    // step 7, 2 next due on step 8, 3 oldest due.
    const auto calendar = [this](int index, QWidget* parent) {
        styledButton* b = wizard::CalendarButton(u"cmdCalndr%1"_s.arg(index), parent);
        cmdCalndr.Set(index, b);
        return b;
    };
    // Lays out one caption and one amount box per row and returns the grid, so that a step can add
    // more beneath. Step 9 has five amounts in rows 0 to 4 and puts its notes in row 5.
    const auto amounts = [&](int step, std::initializer_list<std::pair<int, const char*>> fields) {
        QGridLayout* g = grid(frmStep[step]);
        int row = 0;
        for (const auto& [col, caption] : fields) {
            g->addWidget(Caption(QString::fromUtf8(caption), frmStep[step]), row, 0);
            QLineEdit* e = amount(col, QString::fromUtf8(caption), frmStep[step]);
            e->setFixedWidth(forms::TwipsToPixels(1600));
            g->addWidget(e, row++, 1);
        }
        g->setColumnStretch(2, 1);
        return g;
    };

    // Step 0: the account and the import.
    {
        QGridLayout* g = grid(frmStep[0]);
        g->addWidget(Caption(u"Account Number:"_s, frmStep[0]), 0, 0);
        g->addWidget(box(B::AcctNum, 15, frmStep[0], false), 0, 1);
        g->addWidget(Caption(u"Account Name:"_s, frmStep[0]), 1, 0);
        g->addWidget(box(B::AcctName, 30, frmStep[0], false), 1, 1);
        // The account's number and name are for display only; without a focus policy they also
        // stay out of the Tab order.
        for (int c : {B::AcctNum, B::AcctName}) {
            txtBInfo(c)->setReadOnly(true);
            txtBInfo(c)->setFocusPolicy(Qt::NoFocus);
        }
        cmdImport = new styledButton(frmStep[0]);
        cmdImport->setObjectName(u"cmdImport"_s);
        cmdImport->setButtonType(3);
        cmdImport->setColorScheme(styledButton::SystemColors);
        cmdImport->setCaption(u"&Import info from Ferrowind file  "_s);
        cmdImport->setToolTip(u" Get amortization info from an existing *.FWD file "_s);
        cmdImport->setFixedHeight(forms::TwipsToPixels(375));
        g->addWidget(cmdImport, 2, 0, 1, 2);
    }
    // Step 1: the mailing address.
    {
        QGridLayout* g = grid(frmStep[1]);
        const std::array<const char*, 4> captions = {"Mailing Name:", " Mailing Address 1:", " Mailing Address 2:",
                                                     " City, State, ZIP:"};
        for (int i = 0; i < 4; ++i) {
            g->addWidget(Caption(QString::fromUtf8(captions[i]), frmStep[1]), i, 0);
            g->addWidget(box(B::BillName + i, 30, frmStep[1], false), i, 1);
        }
        chkUse4Contact = new QCheckBox(u"Use above for Account's 'Contact Info' also"_s, frmStep[1]);
        chkUse4Contact->setObjectName(u"chkUse4Contact"_s);
        g->addWidget(chkUse4Contact, 4, 0, 1, 2);
    }
    // Step 2: frequency and due day.
    {
        QVBoxLayout* l = static_cast<QVBoxLayout*>(frmStep[2]->layout());
        l->addWidget(Note(u"How often will periodic payments be made on this account? "_s, frmStep[2]));
        cboFreq = new QComboBox(frmStep[2]);
        cboFreq->setObjectName(u"cboFreq"_s);
        // Added in the order of kFrequencies, because the position in the list is itself the
        // stored frequency and is what FreqCode is given.
        for (const engine::FreqItem& f : engine::kFrequencies)
            cboFreq->addItem(QString::fromUtf8(f.text));
        l->addWidget(cboFreq);
        l->addWidget(Note(u"On what day-date will the 'normal' periodic payments be due && payable? "_s, frmStep[2]));
        // Left empty here, since its entries depend on the frequency; PopDueDates fills it.
        cboDueDt = new QComboBox(frmStep[2]);
        cboDueDt->setObjectName(u"cboDueDt"_s);
        l->addWidget(cboDueDt);
        l->addWidget(Note(u"Note: 29th, 30th, and 31st dates will automatically be 'adjusted' to the last day of the "
                          u"respective month for bills falling in a shorter month."_s,
                          frmStep[2]));
    }
    // Step 3: billing options.
    {
        QVBoxLayout* l = static_cast<QVBoxLayout*>(frmStep[3]->layout());
        chkIntOnly = new QCheckBox(u"Bill Interest ONLY (no principal payment will be included)"_s, frmStep[3]);
        chkIntOnly->setObjectName(u"chkIntOnly"_s);
        chkInclInt =
            new QCheckBox(u"Billed Amount includes interest (a 'normal' P&&I payment)"_s, frmStep[3]);
        chkInclInt->setObjectName(u"chkInclInt"_s);
        chkChgLtFees = new forms::OptionBox(u"Charge Late Fees for delinquent payments"_s, frmStep[3]);
        chkChgLtFees->setObjectName(u"chkChgLtFees"_s);
        l->addWidget(chkIntOnly);
        l->addWidget(chkInclInt);
        l->addWidget(Note(u"(If NOT checked any accrued interest due for a billing period will be added to the stated "
                          u"periodic payment amount entered on the next screen ... this would be a principal PLUS "
                          u"interest payment)"_s,
                          frmStep[3]));
        l->addWidget(chkChgLtFees);
        l->addWidget(Note(u"(Applicable only if you have enabled the Late Fees option in your program Preferences)"_s,
                          frmStep[3]));
    }
    // Step 4: maturity and payment.
    {
        QGridLayout* g = grid(frmStep[4]);
        g->addWidget(Caption(u"Maturity (or 'balloon') Date:"_s, frmStep[4]), 0, 0);
        g->addWidget(box(B::MatyDate, 10, frmStep[4], true), 0, 1);
        g->addWidget(calendar(0, frmStep[4]), 0, 2);
        g->addWidget(Caption(u"Periodic Pymt. to be billed:"_s, frmStep[4]), 1, 0);
        g->addWidget(amount(B::PerPymt, u"Periodic Pymt. to be billed:"_s, frmStep[4]), 1, 1);
        cmdCalcPymt = wizard::SmallButton(u"cmdCalcPymt"_s, u"$"_s, frmStep[4]);
        cmdCalcPymt->setToolTip(u"Calculate the Periodic Payment for this Account"_s);
        g->addWidget(cmdCalcPymt, 1, 2);
        g->addWidget(Note(u"(Above amount should be 0.00 for an 'Interest Only' billing.)"_s, frmStep[4]), 2, 0, 1, 3);
        g->setColumnStretch(3, 1);
    }
    // Step 5: escrow.
    amounts(5, {{B::InsEscro, "Insurance Escrow pymt. to be billed:"},
                {B::TaxEscro, "Tax Escrow payment to be billed:"},
                {B::OthEscro, "Other Escrow payment to be billed:"},
                {B::TotEscro, "Total escrow amount to be billed:"}});
    // The total is worked out from the three amounts above it, so it takes neither typing nor
    // focus.
    txtBInfo(B::TotEscro)->setReadOnly(true);
    txtBInfo(B::TotEscro)->setFocusPolicy(Qt::NoFocus);
    txtBInfo(B::TotEscro)->setStyleSheet(wizard::kButtonFace);
    // Step 6: new or existing.
    {
        // The group makes the two buttons exclusive; optNewExist(1) is the one Choices reads.
        auto* group = new QButtonGroup(frmStep[6]);
        for (int i : {0, 1}) {
            auto* o = new QRadioButton(i == 0 ? u"New account"_s : u"Existing account"_s, frmStep[6]);
            optNewExist.Set(i, o);
            group->addButton(o);
            frmStep[6]->layout()->addWidget(o);
        }
        optNewExist(0)->setChecked(true);
    }
    // Step 7: first payment due.
    {
        QGridLayout* g = grid(frmStep[7]);
        g->addWidget(Caption(u"First payment will be due on:"_s, frmStep[7]), 0, 0);
        g->addWidget(box(B::NextDue, 10, frmStep[7], true), 0, 1);
        g->addWidget(calendar(1, frmStep[7]), 0, 2);
        g->setColumnStretch(3, 1);
    }
    // Step 8: due dates and status.
    {
        QGridLayout* g = grid(frmStep[8]);
        g->addWidget(Caption(u"Next Payment Due:"_s, frmStep[8]), 0, 0);
        // The next due date appears on both step 7 and step 8, but txtBInfo holds one box per
        // column. This second box therefore stands on its own, and code that sets the date has to
        // write both.
        txtBInfo12 = new QLineEdit(frmStep[8]);
        txtBInfo12->setObjectName(u"txtBInfo12_8"_s);
        forms::SetTypedLength(txtBInfo12, 10);
        txtBInfo12->setAlignment(Qt::AlignRight);
        g->addWidget(txtBInfo12, 0, 1);
        g->addWidget(calendar(2, frmStep[8]), 0, 2);
        g->addWidget(Note(u"1. Enter the date when the NEXT unbilled/ unpaid regularly scheduled payment will BECOME "
                          u"due and payable"_s,
                          frmStep[8]),
                     1, 0, 1, 4);
        g->addWidget(Caption(u"Oldest Payment Due:"_s, frmStep[8]), 2, 0);
        g->addWidget(box(B::LastDue, 10, frmStep[8], true), 2, 1);
        g->addWidget(calendar(3, frmStep[8]), 2, 2);
        g->addWidget(Note(u"2. Enter the date of the OLDEST payment (or partial payment) that is currently due but "
                          u"still unpaid on this account (if current same as above)"_s,
                          frmStep[8]),
                     3, 0, 1, 4);
        g->addWidget(Caption(u"Scheduled Prin Balance:"_s, frmStep[8]), 4, 0);
        g->addWidget(amount(B::SchdBal, u"Scheduled Prin Balance:"_s, frmStep[8]), 4, 1);
        g->addWidget(Note(u"3. Enter the SCHEDULED principal balance for this account (assuming that all "
                          u"'scheduled' payments are paid and up-to-date)"_s,
                          frmStep[8]),
                     5, 0, 1, 4);
        g->addWidget(Note(u"4. If this account is NOT current (up-to-date) on payments due please select whether you "
                          u"would like to enter DETAIL information on each outstanding/unpaid bill or LUMP SUM "
                          u"figures (principal, interest, etc.) for all outstanding bills"_s,
                          frmStep[8]),
                     6, 0, 1, 4);
        auto* group = new QButtonGroup(frmStep[8]);
        // The order must match the OldBills values: 0 current, 1 detailed entries, 2 lump sum.
        // Choices relies on these positions.
        const std::array<const char*, 3> options = {"Account is current", "Detailed entries", "Lump Sum entry"};
        for (int i = 0; i < 3; ++i) {
            auto* o = new QRadioButton(QString::fromUtf8(options[i]), frmStep[8]);
            optOldBills.Set(i, o);
            group->addButton(o);
            g->addWidget(o, 7 + i, 0, 1, 3);
        }
        optOldBills(0)->setChecked(true);
        g->setColumnStretch(3, 1);
    }
    // Step 9: lump sums.
    {
        QGridLayout* g = amounts(9, {{B::IntDue, "Billed Interest Due:"},
                                     {B::PrinDue, "Billed Principal Due:"},
                                     {B::OtherDue, "Billed Other Due:"},
                                     {B::EscroDue, "Billed Escrow Due:"},
                                     {B::LtFeeDue, "Total Late Fees Due:"}});
        g->addWidget(
            Note(u"1. Enter the total scheduled (or billed) interest DUE but still UNPAID\r\n"
                 u"2. Enter the total scheduled (or billed) principal DUE but still UNPAID\r\n"
                 u"3. Enter the total scheduled (or billed) other amounts DUE but still UNPAID (include costs, "
                 u"attorney fees, and other charges)\r\n"
                 u"4. Enter the total scheduled (or billed) escrow payments DUE but still UNPAID\r\n"
                 u"5. Enter the total Late Fees DUE (if any) on this Customer's past due payments"_s,
                 frmStep[9]),
            5, 0, 1, 3);
    }
    // Step 10: the bill grid.
    BuildGrid(frmStep[10]);
    // Step 11: the hidden totals.
    txtCurrBal = new QLineEdit(frmStep[11]);
    // Never shown: it carries the formatted account balance, which PopWizDefaults copies into the
    // scheduled balance box.
    txtCurrBal->setObjectName(u"txtCurrBal"_s);
    txtCurrBal->hide();
    txtTotDue = new QLineEdit(frmStep[11]);
    txtTotDue->setObjectName(u"txtTotDue"_s);
    txtTotDue->hide();

    // Added after all the fields, so that the spare height gathers at the bottom and the fields
    // stay at the top of the panel.
    for (QFrame* p : frmStep)
        static_cast<QVBoxLayout*>(p->layout())->addStretch(1);
    // Keeps each radio button as wide as its own text instead of letting it spread over the whole
    // row.
    for (QRadioButton* o : findChildren<QRadioButton*>())
        o->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

// Ties each widget's events to the handler named after it. Lambdas serve the single widgets, while
// the txtBInfo boxes share handlers for the whole set.
void frmWizBillInfo::ConnectHandlers()
{
    forms::Events(cmdNext)->OnClick([this] { cmdNext_Click(); });
    forms::Events(cmdBack)->OnClick([this] { cmdBack_Click(); });
    forms::Events(cmdCancle)->OnClick([this] { cmdCancle_Click(); });
    forms::Events(cmdHelp)->OnClick([this] { cmdHelp_Click(); });
    // If the Help button receives the focus at the start, it is handed to Next, but just once: the
    // flag is cleared first, so a later move to Help by the user stays there.
    connect(cmdHelp, &styledButton::GotFocus, this, [this] {
        if (StartFocus) {
            StartFocus = false;
            cmdNext->setFocus();
        }
    });
    forms::Events(cmdImport)->OnClick([this] { cmdImport_Click(); });
    forms::Events(cmdCalcPymt)->OnClick([this] { cmdCalcPymt_Click(); });
    for (int i = 0; i <= 3; ++i)
        forms::Events(cmdCalndr(i))->OnClick([this, i] { cmdCalndr_Click(i); });
    forms::OnGotFocus(txtBInfo, this, &frmWizBillInfo::txtBInfo_GotFocus);
    forms::OnKeyPress(txtBInfo, this, &frmWizBillInfo::txtBInfo_KeyPress);
    DeclareEntryKinds();
    forms::OnLostFocus(txtBInfo, this, &frmWizBillInfo::txtBInfo_LostFocus);
    forms::Events(txtBInfo12)->OnGotFocus([this] { txtBInfo12_GotFocus(); });
    forms::Events(txtBInfo12)->OnKeyPress([this](int& k) { txtBInfo12_KeyPress(k); });
    forms::Events(txtBInfo12)->OnLostFocus([this] { txtBInfo12_LostFocus(); });
    forms::Events(cboFreq)->OnGotFocus([this] { cboFreq_GotFocus(); });
    // Qt sends activated only when the user picks an entry, so setting the index from code, as the
    // defaults and the import do, does not run this handler.
    connect(cboFreq, &QComboBox::activated, this,
            forms::Guarded(QStringLiteral("cboFreq_Click"), [this] { cboFreq_Click(); }));
    forms::Events(cboFreq)->OnLostFocus([this] { cboFreq_LostFocus(); });
    forms::Events(cboDueDt)->OnGotFocus([this] { cboDueDt_GotFocus(); });
    forms::Events(cboDueDt)->OnLostFocus([this] { cboDueDt_LostFocus(); });
    forms::Events(chkIntOnly)->OnLostFocus([this] { chkIntOnly_LostFocus(); });
    // Recorded on a click as well as on focus, so that LastField is right for a box operated by
    // mouse; Cancel goes back to it.
    connect(chkIntOnly, &QCheckBox::clicked, this, [this] {
        if (!Loading)
            LastField = chkIntOnly;
    });
    forms::Events(chkInclInt)->OnLostFocus([this] { chkInclInt_LostFocus(); });
    forms::Events(chkChgLtFees)->OnLostFocus([this] { chkChgLtFees_LostFocus(); });
    // With late fees turned off in the preferences, the option shows its undecided state, is
    // disabled and passes the focus on, so the user cannot get stuck on it.
    forms::Events(chkChgLtFees)->OnGotFocus([this] {
        if (Loading || Prefs.LateFeesOn)
            return;
        chkChgLtFees->setCheckState(Qt::PartiallyChecked);
        chkChgLtFees->setEnabled(false);
        FocusNext(chkChgLtFees);
    });
    // Enter on a box, list or option moves on; the focused one becomes LastField.
    QList<QWidget*> others{cboFreq, cboDueDt, chkIntOnly, chkInclInt, chkChgLtFees, chkUse4Contact};
    for (int i : {0, 1})
        others << optNewExist(i);
    for (int i : {0, 1, 2})
        others << optOldBills(i);
    for (QWidget* w : others) {
        // Return alone is handled here; other keys keep their value and do their normal work in
        // the widget.
        forms::Events(w)->OnKeyPress([this](int& key) {
            if (key != forms::key::Return)
                return;
            key = 0;
            forms::FocusNextInWalk(focusWidget());
        });
        // The two lists are left out because their own focus handlers set LastField along with the
        // other things they must remember or refresh.
        if (w != cboFreq && w != cboDueDt)
            forms::Events(w)->OnGotFocus([this, w] {
                if (!Loading)
                    LastField = w;
            });
    }
}

// ---- Steps and navigation --------------------------------------------------------

bool frmWizBillInfo::EscrowAccount() const
{
    return account_.escrowAC;
}

// Reads the buttons afresh at each call instead of keeping a copy, so going back and changing an
// answer takes effect at the next move.
wizbill::StepChoices frmWizBillInfo::Choices() const
{
    wizbill::StepChoices c;
    c.escrow = EscrowAccount();
    c.existing = optNewExist(1)->isChecked();
    c.oldBills = optOldBills(1)->isChecked() ? wizbill::DetailedEntries
                 : optOldBills(2)->isChecked() ? wizbill::LumpSum
                                               : wizbill::AccountCurrent;
    return c;
}

bool frmWizBillInfo::StepApplies(int step) const
{
    return wizbill::StepApplies(step, Choices());
}

void frmWizBillInfo::WizardInit()
{
    Title = u"New Billing Info Wizard"_s;
    wizbill::StepTextInput in;
    in.noteDate = DateText(account_.noteDate);
    // Only the note date is known at this point. The text of step 7 is therefore set with blanks
    // here and written again by ShowStep when that step is reached.
    for (int step = 0; step < kSteps; ++step)
        lblText[step]->setText(Shown(wizbill::StepText(step, in)));
}

// Brings the window in line with CurStep: callers set that first and then call this. A call for
// the step already showing, or for one out of range, changes nothing.
void frmWizBillInfo::ShowStep()
{
    if (CurStep == ShownStep || CurStep < 0 || CurStep > kFinalStep)
        return;
    // Written anew on each arrival, because the user may have gone back to step 2 and chosen
    // another frequency or due day.
    if (CurStep == 7) {
        wizbill::StepTextInput in;
        in.frequency = cboFreq->currentText();
        in.dueDay = cboDueDt->currentText();
        lblText[7]->setText(Shown(wizbill::StepText(7, in)));
    }
    // ShownStep still names the old panel here, which the swap needs; it is brought up to date
    // just after. The last argument is true for the bill grid's step alone.
    wizard::SwapPanels(frame_, ShownStep, CurStep, CurStep == 10);
    ShownStep = CurStep;
    if (CurStep == kFinalStep) {
        cmdNext->setCaption(u"&Finish"_s);
        cmdNext->setToolTip(u"Close this Wizard &&& transfer data to main form"_s);
    } else {
        cmdNext->setCaption(u"&Next >"_s);
        cmdNext->setEnabled(true);
        cmdNext->setToolTip(forms::TagHelpText(forms::Tag(cmdNext)));
    }
    // Fields turn Enter into Tab, so Next is the default only where no field is.
    cmdNext->setDefault(CurStep == 0 || CurStep == kFinalStep);
    cmdBack->setVisible(CurStep != 0);
    cmdBack->setEnabled(CurStep != 0);
    // The last step has only hidden boxes, so the focus goes to Finish and the search for a first
    // field is skipped.
    if (CurStep == kFinalStep) {
        cmdNext->setFocus();
        return;
    }
    QFrame* panel = frmStep[CurStep];
    // Gives the focus to the first widget in Tab order that lies on the new panel. On step 0 the
    // constructor and showEvent move it on to Next afterwards.
    for (QWidget* w : forms::TabWalk(this)) {
        if (panel->isAncestorOf(w)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// On the last step the button finishes the wizard, and the dialog closes only if FinishWizard
// succeeds. On the others the step has to pass its check before the wizard moves on.
void frmWizBillInfo::cmdNext_Click()
{
    if (CurStep == kFinalStep) {
        if (FinishWizard())
            accept();
        return;
    }
    if (!ValidateStep(CurStep))
        return;
    // Choices is read after the check, so an answer given on this very step already decides which
    // step follows.
    CurStep = wizbill::NextStep(CurStep, Choices());
    // Past the first page the one-time hand-over from Help to Next is no longer wanted.
    if (CurStep > 0)
        StartFocus = false;
    ShowStep();
}

// Goes back without checking the step being left, so a half-filled page does not hold the user;
// the check comes when Next is pressed there again.
void frmWizBillInfo::cmdBack_Click()
{
    CurStep = wizbill::PreviousStep(CurStep, Choices());
    ShowStep();
}

// Every way of abandoning the wizard ends up here. On step 0 with nothing changed it closes
// without a question.
void frmWizBillInfo::cmdCancle_Click()
{
    if (CurStep != 0 || entries_.Differs()) {
        if (forms::MsgBox(u"Are you sure you want to exit the Wizard?"_s, forms::vbYesNo | forms::vbQuestion, Title) !=
            forms::vbYes) {
            // When the user decides to stay, the focus returns to the field they were on instead
            // of remaining on the button.
            if (LastField != nullptr)
                LastField->setFocus();
            return;
        }
    }
    // Drops the user's entries by restoring the saved copy, which PopWizDefaults set to the
    // wizard's defaults.
    draft_.CopySavedToWorking();
    // Leaves a mark on the main tab's wizard button that the wizard was cancelled.
    forms::SetTag(main_.cmdWizardB, u"|CANCEL"_s);
    // Calls the base class by name on purpose: this class's own reject() leads back here, and
    // calling that would never end.
    QDialog::reject();
}

// Qt calls this for Escape and for the window's close button, so both go through the same question
// and restoring as Cancel.
void frmWizBillInfo::reject()
{
    cmdCancle_Click();
}

void frmWizBillInfo::cmdHelp_Click()
{
    main_.Host().ShowHelp(kHelpContext);
}

// Asks for the first page's focus again now that the window is being shown, since the constructor
// set it while the dialog was still hidden.
void frmWizBillInfo::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ShowStep();
    if (CurStep == 0)
        cmdNext->setFocus();
}

// Return and the keypad's Enter press Next only while Next is the default button, which ShowStep
// arranges for the first and the last step. Elsewhere the key goes on to QDialog.
void frmWizBillInfo::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && cmdNext->Default()) {
        cmdNext_Click();
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---- Defaults ------------------------------------------------------------------------

void frmWizBillInfo::PopWizDefaults()
{
    // Has to be set first: ComputeDueDt leaves a valid date alone unless it is marked as an
    // estimate, and the defaults depend on it filling one in.
    NextDueEstimated = true;
    QVariantList& w = draft_.Working();
    // Walks through all billing columns and sets screen and draft together, each with a value of
    // its own type: 0.0 for amounts, true or false for options, an empty string for the rest.
    for (int c = 0; c < B::Count; ++c) {
        switch (c) {
        case B::BillFreq: {
            // Holds back the list's signals for the length of this case, so that setting the
            // default is not taken for a change.
            const QSignalBlocker block(cboFreq);
            cboFreq->setCurrentIndex(engine::kFreqMonthly);
            w[c] = engine::kFreqMonthly;
            break;
        }
        case B::DueDate:
            PopDueDates(0);
            w[c] = cboDueDt->currentData().toInt();
            // This estimate may be blanked again when the loop comes to the date columns, which is
            // why ComputeDueDt runs once more after the loop.
            ComputeDueDt(u"NEW"_s);
            break;
        case B::IntOnly:
            chkIntOnly->setChecked(false);
            w[c] = false;
            break;
        case B::InclInt:
            chkInclInt->setChecked(true);
            w[c] = true;
            break;
        case B::ChgLtFees:
            chkChgLtFees->setEnabled(Prefs.LateFeesOn);
            chkChgLtFees->setCheckState(Prefs.LateFeesOn ? Qt::Checked : Qt::PartiallyChecked);
            w[c] = Prefs.LateFeesOn;
            break;
        case B::BillAmt:
        case B::IntDue:
        case B::PrinDue:
        case B::OtherDue:
        case B::LtFeeDue:
        case B::PerPymt:
        case B::InsEscro:
        case B::TaxEscro:
        case B::OthEscro:
        case B::TotEscro:
        case B::EscroDue:
            // Not every column has a box: the billed amount, for one, is kept only in the draft.
            // at() gives null there, and just the stored value is set.
            if (QLineEdit* e = txtBInfo.at(c))
                e->setText(u"0.00"_s);
            w[c] = 0.0;
            break;
        default:
            // The second next due box lies outside txtBInfo, so it has to be cleared by hand along
            // with its column.
            if (c == B::NextDue)
                txtBInfo12->clear();
            if (QLineEdit* e = txtBInfo.at(c))
                e->clear();
            w[c] = QString();
            break;
        }
    }
    // Set after the loop, which has just blanked the scheduled balance. The account's current
    // balance is the starting figure in the box and in the draft alike.
    txtCurrBal->setText(Standard(Balance()));
    txtBInfo(B::SchdBal)->setText(txtCurrBal->text());
    w[B::SchdBal] = Balance();
    txtTotDue->clear();

    WizAcctNum = account_.acctNum.trimmed();
    WizAcctName = account_.acctName.trimmed();
    txtBInfo(B::AcctNum)->setText(WizAcctNum);
    w[B::AcctNum] = WizAcctNum;
    txtBInfo(B::AcctName)->setText(WizAcctName);
    w[B::AcctName] = WizAcctName;
    txtBInfo(B::BillName)->setText(WizAcctName);
    w[B::BillName] = WizAcctName;
    ComputeDueDt(u"NEW"_s);
    // The three contact lines fill the three mailing lines after the name. Only if all three are
    // blank is the option to reuse the address as contact info shown and ticked; a single filled
    // line hides and clears it.
    bool noContact = true;
    for (int i = 1; i <= 3; ++i) {
        const QString line = main_.Host().ContactLine(i).trimmed();
        txtBInfo(B::BillName + i)->setText(line);
        w[B::BillName + i] = line;
        noContact = noContact && line.isEmpty();
    }
    chkUse4Contact->setVisible(noContact);
    chkUse4Contact->setChecked(noContact);
    // Comes once the billing defaults are complete, because this copy is what Cancel goes back to.
    draft_.CopyWorkingToSaved();

    txtBInfo(B::EscroDue)->setEnabled(EscrowAccount());

    // Throws away bills left from an earlier run and starts with one default row. The list is
    // changed behind the model's back, so the model has to reload before a cell is made current
    // and the totals are worked out.
    main_.WizBills.assign(1, wizbill::DefaultRow());
    dbgBOutModel->Reload();
    dbgBOut->setCurrentIndex(dbgBOutModel->index(0, 1));
    RefreshGridTotals();
}

// ---- Due dates -------------------------------------------------------------------------

void frmWizBillInfo::PopDueDates(int action)
{
    // Fills the list of due days for the chosen frequency and selects one. Action 1 asks for the
    // entry that matches the due code in the draft; with 0 that code is not to be used, as suits a
    // newly chosen frequency.
    const int freqIndex = cboFreq->currentIndex();
    const engine::DueKind kind = engine::KindOf(engine::FreqCode(freqIndex));
    const QSignalBlocker block(cboDueDt);
    // Rebuilt only when it is empty or was made for another frequency; DueListFreq remembers which
    // one that was.
    if (freqIndex != DueListFreq || cboDueDt->count() == 0) {
        cboDueDt->clear();
        for (const engine::DueItem& item : DueDayItems(kind))
            cboDueDt->addItem(item.text, item.code);
    }
    const QDate opened = account_.noteDate;
    const int index = engine::DueDayIndex(kind, action == 1, draft_.Working()[B::DueDate].toInt(), opened);
    // Keeps the index inside the list: with seven entries an index of 30 becomes 6. For an empty
    // list the result is -1, which Qt takes as no selection.
    cboDueDt->setCurrentIndex(std::min(index, cboDueDt->count() - 1));
    DueListFreq = freqIndex;
}

// Fills the next and oldest due dates with an estimate. A valid date that is not marked as an
// estimate is left alone, so callers wanting to replace one must set NextDueEstimated first.
void frmWizBillInfo::ComputeDueDt(const QString& action)
{
    const QDate next = DateIn(txtBInfo(B::NextDue));
    if (next.isValid() && !NextDueEstimated)
        return;
    engine::DueEstimateInput in;
    in.freqIndex = cboFreq->currentIndex();
    // With no entry selected, the first one's code is used instead.
    in.dueCode = cboDueDt->currentIndex() >= 0 ? cboDueDt->currentData().toInt() : cboDueDt->itemData(0).toInt();
    // "DAY" asks for the day mode of the estimate; any other word, such as "NEW", leaves it off.
    in.dayMode = action == u"DAY"_s;
    in.nextDue = next;
    in.opened = account_.noteDate;
    in.maturity = DateIn(txtBInfo(B::MatyDate));
    in.today = rt::Today();
    const std::optional<QDate> d = engine::EstimateNextDue(in);
    // Without an estimate both boxes and draft keep what they had.
    if (!d)
        return;
    const QString text = DateText(*d);
    // The same date goes to both next due boxes and to the oldest due box, which amounts to an
    // account with nothing overdue until the user says otherwise.
    txtBInfo(B::NextDue)->setText(text);
    txtBInfo12->setText(text);
    txtBInfo(B::LastDue)->setText(text);
    draft_.Working()[B::NextDue] = text;
    draft_.Working()[B::LastDue] = text;
    NextDueEstimated = true;
}

// Works the opposite way to ComputeDueDt: the date stays and the due day list is moved to fit it.
// The index is limited to the list's length as in PopDueDates.
void frmWizBillInfo::AdjustDueDt(int day)
{
    const engine::DueKind kind = engine::KindOf(engine::FreqCode(cboFreq->currentIndex()));
    const int index = engine::MatchingDueIndex(kind, day, DateIn(txtBInfo(B::NextDue)));
    cboDueDt->setCurrentIndex(std::min(index, cboDueDt->count() - 1));
}

void frmWizBillInfo::Key2Date(int key)
{
    // LastField can also be a list, an option or nothing at all; the cast gives null for each of
    // these, and the key then does nothing.
    if (auto* box = qobject_cast<QLineEdit*>(LastField))
        Key2DateStep(*box, key);
}

// Remembers the frequency and due day as they are on arrival, so cboFreq_Click can tell a real
// change from picking the same entry again.
void frmWizBillInfo::cboFreq_GotFocus()
{
    if (Loading)
        return;
    EntryText = QString::number(cboFreq->currentIndex());
    DueDayAtFocus = cboDueDt->currentIndex();
    LastField = cboFreq;
}

void frmWizBillInfo::cboFreq_Click()
{
    if (Loading)
        return;
    const int index = cboFreq->currentIndex();
    // Picking the same frequency again does nothing if the due day is unchanged too. If the user
    // went to another frequency and back, the list was rebuilt in between, so action 1 brings back
    // the due day held in the draft. A different frequency starts from a fresh due day.
    if (QString::number(index) == EntryText) {
        if (index == DueListFreq && cboDueDt->currentIndex() == DueDayAtFocus)
            return;
        PopDueDates(1);
    } else {
        PopDueDates(0);
    }
}

void frmWizBillInfo::cboFreq_LostFocus()
{
    if (!LeaveRuns({}))
        return;
    // Only an estimated date follows the new frequency. It is worked out again if it is missing or
    // its day of the month differs from the selected code: code 15 keeps a date on the 15th but
    // replaces one on the 10th.
    if (NextDueEstimated) {
        const QDate next = DateIn(txtBInfo(B::NextDue));
        if (!next.isValid() || cboDueDt->currentData().toInt() != next.day())
            ComputeDueDt(u"NEW"_s);
    }
    // Stores the frequency only if it differs from the draft, so merely passing through the field
    // assigns nothing.
    if (draft_.Working()[B::BillFreq].toInt() != cboFreq->currentIndex())
        AssignEntries(B::BillFreq);
}

void frmWizBillInfo::cboDueDt_GotFocus()
{
    if (Loading)
        return;
    // Makes sure the list on offer belongs to the current frequency before the user chooses from
    // it.
    if (DueListFreq != cboFreq->currentIndex())
        PopDueDates(0);
    LastField = cboDueDt;
}

// Reconciles the chosen due day with the next due date when the focus leaves. A date that was
// entered is changed only after asking; an estimated one is adjusted silently.
void frmWizBillInfo::cboDueDt_LostFocus()
{
    if (!LeaveRuns({}))
        return;
    const engine::DueKind kind = engine::KindOf(engine::FreqCode(cboFreq->currentIndex()));
    const int code = cboDueDt->currentData().toInt();
    const QDate next = DateIn(txtBInfo(B::NextDue));
    if (!NextDueEstimated && next.isValid()) {
        const int implied = engine::DueCodeOfDate(kind, next, cboDueDt->currentText().startsWith(u"15th"_s));
        QString weekday;
        if (kind == engine::DueKind::Weekly) {
            const int wd = rt::Weekday(next);
            // rt::Weekday counts Sunday as 1, and the list's names are taken from Monday on:
            // Monday, 2, reads entry 0 and Saturday, 7, reads entry 5. Sunday would give -1, so
            // its name is written out.
            weekday = u" - "_s + (wd == 1 ? u"Sunday"_s : cboDueDt->itemText(wd - 2));
        }
        // A next due date equal to the maturity date is accepted on any day, so no question is
        // asked about it.
        if (next != DateIn(txtBInfo(B::MatyDate)) && implied != code) {
            const int answer = forms::MsgBox(
                u"The 'Next Payment Due' entry ("_s + txtBInfo(B::NextDue)->text() + weekday +
                    u") reflects a different \"day\" than your 'Normal Pymt. Date' selection ("_s +
                    cboDueDt->currentText() + u")... \r\n\r\n"
                    u"Do you want me to adjust the 'Next Payment Due' date accordingly?\r\n\r\n"
                    u"(Select 'No' to leave both entries as they are, or 'Cancel' to reset "
                    u"the 'Normal Pymt. Date' to match the 'Next Payment Due' entry.)"_s,
                forms::vbYesNoCancel | forms::vbQuestion, u"Adjust Next Payent Due date?"_s);
            if (answer == forms::vbYes) {
                // The flag is raised just for this call, because ComputeDueDt would otherwise
                // refuse to touch an entered date. It is lowered again since the user has agreed
                // to the result, which now counts as entered.
                NextDueEstimated = true;
                ComputeDueDt(u"DAY"_s);
                NextDueEstimated = false;
                Book().BInfChanged = true;
            } else if (answer == forms::vbCancel) {
                AdjustDueDt(next.day());
            }
        }
    } else if (NextDueEstimated) {
        // A weekly estimate starts again after today rather than shifting
        // back to the weekday before it.
        if (!next.isValid() || (kind == engine::DueKind::Weekly && rt::Weekday(next) != code))
            ComputeDueDt(u"NEW"_s);
        else if (kind != engine::DueKind::Weekly && next.day() != code)
            ComputeDueDt(u"DAY"_s);
    }
    // Read from the list again instead of using `code`, because the Cancel answer may have moved
    // the selection.
    if (draft_.Working()[B::DueDate].toInt() != cboDueDt->currentData().toInt())
        AssignEntries(B::DueDate);
}

// One handler for the four calendar buttons. The calendar opens on the box's own date, or on today
// if that is blank or unreadable.
void frmWizBillInfo::cmdCalndr_Click(int index)
{
    QLineEdit* box = index == 0 ? txtBInfo(B::MatyDate)
                     : index == 1 ? txtBInfo(B::NextDue)
                     : index == 2 ? txtBInfo12
                                  : txtBInfo(B::LastDue);
    long top = 0;
    long left = 0;
    frmCalendar::PlaceBelow(cmdCalndr(index), top, left);
    const QDate current = DateIn(box);
    CalOldText = DateText(current);
    QDate day = current.isValid() ? current : rt::Today();
    if (frmCalendar::GetDate(day, top, left)) {
        // If the calendar returns without a valid day, the old date goes back into the box and
        // into EntryText, so the two agree.
        if (day.isValid()) {
            box->setText(rt::Format(day, index == 0 ? u"m/d/yyyy" : u"mm/dd/yyyy"));
        } else {
            box->setText(CalOldText);
            EntryText = CalOldText;
        }
    }
    // The focus goes to the box whether or not a date was picked, so leaving it afterwards runs
    // the box's own lost-focus handler.
    box->setFocus();
}

// ---- Focus helpers ------------------------------------------------------------------

bool frmWizBillInfo::LeaveRuns(std::initializer_list<const QWidget*> skipFor)
{
    // Tells a lost-focus handler whether to do its work. Nothing is checked while loading or when
    // the record is open for viewing only.
    if (Loading || Book().RecMode == RecModeView)
        return false;
    // A one-time pass: the flag is used up by the first handler that asks, so the next departure
    // is checked again.
    if (SkipCheck) {
        SkipCheck = false;
        return false;
    }
    QWidget* now = forms::ActiveControl();
    // If the focus went to another window, to nothing, or the dialog is no longer visible, the
    // user has not moved on to another field, and a message now would only get in the way.
    if (now == nullptr || now->window() != this || !isVisible())
        return false;
    // Cancel has to be reachable from a field with a bad entry, so going there skips the check.
    if (now == static_cast<QWidget*>(cmdCancle))
        return false;
    for (const QWidget* w : skipFor)
        if (now == w)
            return false;
    return true;
}

// Moving the focus makes the field being left run its own lost-focus handler, and a second message
// could follow the first. SkipCheck silences that one, and it is cleared afterwards in case no
// handler used it up.
void frmWizBillInfo::FocusBack(QWidget* field)
{
    SkipCheck = true;
    forms::RestoreFocus(field);
    SkipCheck = false;
}

// Gives the box's amount rounded to cents, or nothing if the column has no box or its text is
// refused, as a negative amount is. Callers can thus tell a bad entry from a genuine zero.
std::optional<double> frmWizBillInfo::Amount(int index) const
{
    const QLineEdit* box = txtBInfo.at(index);
    if (box == nullptr)
        return std::nullopt;
    const std::optional<double> v = CrvnBas::ReadAmount(box->text(), CrvnBas::AmountSign::NotNegative).value;
    return v ? std::optional<double>(rt::RoundCents(*v)) : std::nullopt;
}

// One unreadable amount means no total at all, so a partial sum is not passed off as the whole.
// Adding in rt::Cents keeps the sum exact: 10.10, 20.20 and 0.00 make 30.30.
std::optional<double> frmWizBillInfo::EscrowTotal() const
{
    rt::Cents total;
    for (int c : {B::InsEscro, B::TaxEscro, B::OthEscro}) {
        const std::optional<double> v = Amount(c);
        if (!v)
            return std::nullopt;
        total.Add(*v);
    }
    return total.Value();
}

// Stops at the first amount that cannot be read, takes the user to it and returns false. Columns
// without a box are passed over, since there is nothing in them to correct.
bool frmWizBillInfo::AmountsReadable(std::initializer_list<int> indexes)
{
    for (int c : indexes) {
        QLineEdit* box = txtBInfo.at(c);
        if (box == nullptr || Amount(c))
            continue;
        // Looks for the panel that holds the box and turns to it if it is not showing, because the
        // focus can only go to a field the user can see. This has to precede the message and
        // FocusBack.
        for (int step = 0; step < kSteps; ++step)
            if (frmStep[step]->isAncestorOf(box) && step != CurStep) {
                CurStep = step;
                ShowStep();
            }
        CrvnBas::ShowAmountRefused(box, CrvnBas::ReadAmount(box->text(), CrvnBas::AmountSign::NotNegative));
        FocusBack(box);
        return false;
    }
    return true;
}

double frmWizBillInfo::Balance() const
{
    return account_.currBal.Value();
}

// For interest-only billing the box holds a fixed text instead of a number, and the account's
// current balance takes its place. Otherwise the draft's value counts and not the text on screen.
double frmWizBillInfo::Scheduled() const
{
    return txtBInfo(B::SchdBal)->text() == kIntOnlyBalance ? Balance() : draft_.Working()[B::SchdBal].toDouble();
}

// A missing box, a blank one, the "m/d/yyyy" placeholder and unreadable text all give an invalid
// QDate, so callers need only test isValid().
QDate frmWizBillInfo::DateIn(const QLineEdit* box) const
{
    if (box == nullptr)
        return QDate();
    const QString t = box->text().trimmed();
    if (t.isEmpty() || t == u"m/d/yyyy"_s)
        return QDate();
    return rt::ParseDate(t).value_or(QDate());
}

// Changes only what is on screen, and nothing if the column has no box. The draft has to be set
// separately, as ImportFWDdata does for the escrow total.
void frmWizBillInfo::ShowAmount(int index, double value)
{
    if (QLineEdit* box = txtBInfo.at(index))
        box->setText(Standard(value));
}

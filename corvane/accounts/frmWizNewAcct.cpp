// The New Account Wizard's window: its steps and texts, the navigation, the
// defaults, the name list, the date buttons and the keys. What a step checks
// and stores is in WizNewAcctRules.cpp.
#include "corvane/accounts/frmWizNewAcct.h"
#include "corvane/dialogs/HelpMenu.h"

#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/dialogs/frmCalendar.h"
#include "corvane/accounts/WizardHost.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/settings/Prefs.h"
#include "corvane/engine/Chain.h"

#include "controls/button/styledButton.h"
#include "platform/dao/DataControl.h"
#include "platform/forms/Events.h"
#include "platform/forms/FieldEditing.h"
#include "platform/forms/Forms.h"
#include "platform/forms/TabWalk.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
namespace C = CrvnBas::col::LNCUST;
using wizard::kButtonFace;
using wizard::kWhite;

namespace {

const QString kCrLf = u"\r\n"_s;
const QString kBullet = QString(QChar(0x2022));

// The index is the step number, so the order must match the cases of StepText and FirstField and
// the frames filled in BuildSteps. The array is sized by kSteps: one entry too many does not
// compile, while one too few leaves a null pointer that would show as an empty header.
const std::array<const char*, frmWizNewAcct::kSteps> kHeaders = {
    "Welcome to the New Account Wizard", "Assign a new Account Number", "Assign an Account Name",
    "Enter Makers and Collateral Position", "Enter customer's Contact Information",
    "Enter Account's 'opening' information", "Servicing Branch && Officer, Escrow A/C",
    "Interest Rate, Type, and Accrual Basis", "Account Status", "Account Historical Data",
    "Account Historical Data (...continued)", "New Account Setup Is Finished!"};

// The step texts; "&&" shows as one ampersand.
QString StepText(int step)
{
    const QString b1 = kBullet + u" "_s;
    const QString b2 = kBullet + u"  "_s;
    // The cases use the same step numbers as the frames. WizardInit asks for each text once, so
    // nothing here may depend on what the user has entered.
    switch (step) {
    case 0:
        return u"You can use this wizard to automate the process of"_s + kCrLf +
               u"setting up a new or existing loan account in Corvane..."_s + kCrLf + kCrLf + b1 +
               u"A NEW account is one that has had NO payments made nor other credit/debit activities."_s + kCrLf +
               kCrLf + b1 +
               u"Use the EXISTING option for accounts that have already made payments or experienced other activity."_s +
               kCrLf + kCrLf +
               u"Please indicate the type of account setup you want to use and click the Next button to proceed..."_s;
    case 1:
        return u"Each customer account requires a UNIQUE number or key identifier."_s + kCrLf + kCrLf +
               u"Please enter an Account Number to be used for this Customer and all related Transactions, etc.:"_s;
    case 2:
        return u"Each new account requires an Account Name which may -OR- may not be unique."_s + kCrLf + kCrLf +
               u"Please enter an Account Name to be used for this loan or, if this Customer already exists in the "
               u"Corvane system, click the down arrow to select an existing account name from the dropdown listing."_s;
    case 3:
        return u"Each account can include information on makers/co-makers/ guarantors or the \"BY:\" signator(s) on "
               u"business loans (use Maker 1 && Maker 2 for this purpose)."_s +
               kCrLf + kCrLf +
               u"You can also include Collateral descriptions, endorsers' names, etc.  Only the 'Collateral "
               u"Position' option field is required... others may be left blank."_s;
    case 4:
        return u"You can enter 'Contact Information' for this account:"_s + kCrLf + kCrLf +
               u"* NOTE: This information is OPTIONAL and included for your convenience but, if the data IS "
               u"entered, the mailing address and Tax ID No. will be included on your 'Interest Paid Year-to-Date' "
               u"reports. (Just click the 'Next' button if you don't want to enter the information at this time.)"_s;
    case 5:
        return u"Please observe the following 'rules' for data entries:"_s + kCrLf + b2 +
               u"For all dates use the format 'm/d/yy[yy]' (or click the button for a pop-up calendar)."_s + kCrLf +
               b2 + u"For all dollar amounts enter numbers without commas or other 'thousand' separators."_s + kCrLf +
               b2 + u"For rates use the format '99.99[99]' (e.g.: 10.75, or 8.0625)."_s;
    case 6:
        return u"Please furnish the following information for this account:"_s + kCrLf + b2 +
               u"Items 1 and 2 are optional, but recommended if they are pertinent to your organization."_s + kCrLf +
               b2 +
               u"Mark item 3 ONLY if the current loan contract requires escrow payments (insurance, tax, etc.) be "
               u"made in conjunction with normal P&&I payments."_s +
               kCrLf + b2 +
               u"All accounts set up with this Wizard are considered ACTIVE accounts.  (To change this to an "
               u"Inactive status edit that option on the 'Account Status' tab after you return to the main data "
               u"form.)"_s;
    case 7:
        return u"Please enter the CURRENT information for the rate type, current rate (or index factor for floating "
               u"rate loans), and the basis to be used for accrual of interest.  Please use the format '99.99[99]' "
               u"for rate or index factor (eg: 10.75)."_s;
    case 8:
        return u"What is the CURRENT status of this account?"_s;
    case 9:
        return u"Please furnish HISTORICAL information for this account."_s + kCrLf +
               u"(Historical info is continued on next screen)"_s + kCrLf + kCrLf +
               u"* NOTE: Items 3 and 4 are optional but recommended."_s;
    case 10:
        return u"Please furnish HISTORICAL information for this account."_s + kCrLf +
               u"(...historical info continued from previous screen)"_s + kCrLf + kCrLf +
               u"* NOTE: All entries are optional but recommended."_s;
    // The last step has no case of its own: whatever lies past step 10 gets the closing text.
    default:
        return u"All required entries for this new account have now been completed..."_s + kCrLf + kCrLf + b2 +
               u"Click the 'Finish' button (below) to transfer the data to the main data form and close this "
               u"Wizard."_s +
               kCrLf + kCrLf + b2 +
               u"Please review the main form's data entries after transfer and make any corrections you deem "
               u"necessary."_s +
               kCrLf + kCrLf + b2 +
               u"Click the 'Save' button on the Account Info or Account Status tab to add the new record to your "
               u"file."_s;
    }
}

using wizard::ArialFont;
using wizard::Caption;
using wizard::Instruction;
using wizard::Shown;

// One field of a step laid out by amountStep in BuildSteps.
struct FieldSpec
{
    // The column of the customer record, which is also the box's index in txtCust. BoxText and
    // SetBoxText rely on the two being the same.
    int col;
    const char* caption;
    int maxLength;
    // Shown on the row below the field; with a null pointer that row stays empty.
    const char* instruction;
};

// The first control of each step that takes the focus.
QWidget* FirstField(frmWizNewAcct& w, int step)
{
    // ShowStep asks for this control after each change of step and gives it the focus only if it
    // is enabled, so a disabled box may be returned here.
    switch (step) {
    case 0:
        // The focus goes to the option that is picked, not always to the first, so that coming
        // back to the step does not point at the other choice.
        return w.optNewExist(w.optNewExist(1)->isChecked() ? 1 : 0);
    case 1:
        return w.txtCust(0);
    case 2:
        return w.txtCust(1);
    case 3:
        return w.txtCust(2);
    case 4:
        // Contact boxes start at 1, because column 0 of the contact record holds the account
        // number and has no box.
        return w.txtContact(1);
    case 5:
        return w.txtCust(11);
    case 6:
        return w.txtCust(25);
    case 7:
        return w.optRtType(w.optRtType(1)->isChecked() ? 1 : 0);
    case 8:
        return w.txtCust(7);
    case 9:
        return w.txtCust(12);
    case 10:
        return w.txtCust(22);
    default:
        // The last step has nothing to enter, so the focus goes to the button, which ShowStep has
        // by then turned into Finish.
        return w.cmdNext;
    }
}

} // namespace

// The order of the calls matters. Build creates the step frames, BuildSteps fills them,
// ConnectHandlers hooks the controls made there, and PopWizDefaults then writes the record into
// those controls. WizardInit must run before the first change of title, and ShowStep comes last,
// when the first step is ready to be seen.
frmWizNewAcct::frmWizNewAcct(accounts::WizardHost& host)
    : QDialog(host.Window()), host_(host), cust_(host.Cust()), contact_(host.Contact())
{
    std::vector<QString> headers;
    for (const char* h : kHeaders)
        headers.push_back(QString::fromUtf8(h));
    wizard::Frame frame = wizard::Build(*this, u"frmWizNewAcct"_s, u"New Account Wizard"_s, headers);
    picWizard = frame.picture;
    for (int step = 0; step < kSteps; ++step) {
        frmStep[step] = frame.steps[step];
        lblHeader[step] = frame.headers[step];
        lblText[step] = frame.texts[step];
    }
    cmdBack = frame.back;
    cmdNext = frame.next;
    cmdHelp = frame.help;
    cmdCancle = frame.cancel;
    cmdNext->setToolTip(u"Go to the next step"_s);
    BuildSteps();
    ConnectHandlers();
    HelpMenu::SetWhatsThis(this, kHelpContext);

    // Load.
    ShownStep = kFinalStep;
    // ShownStep was set to the last step just above so that it differs from CurStep. With both at
    // 0, the first ShowStep would return at once and step 0 would never be set up.
    CurStep = 0;
    PopWizDefaults();
    WizardInit();
    ShowStep();
    for (styledButton* b : findChildren<styledButton*>())
        b->Refresh();
}

void frmWizNewAcct::BuildSteps()
{
    // Makes a box and enters it in txtCust under its record column. A box made any other way would
    // be missed by BoxText, SetBoxText and the handlers bound to txtCust.
    const auto lineEdit = [this](int col, int maxLength, QWidget* parent, bool right) {
        QLineEdit* e = wizard::FieldBox(u"txtCust%1"_s.arg(col), maxLength, parent, right);
        txtCust.Set(col, e);
        return e;
    };
    const auto fieldsGrid = wizard::FieldsGrid;
    // The index ties the button to a date column through the table in cmdCalndr_Click: 0 to 3 are
    // NoteDate, LastUpdt, LastPayDt and LastTranDt.
    const auto calendarButton = [this](int index, QWidget* parent) {
        styledButton* b = wizard::CalendarButton(u"cmdCalndr%1"_s.arg(index), parent);
        cmdCalndr.Set(index, b);
        return b;
    };
    // A step of amount and date boxes with their numbered instructions.
    const auto amountStep = [&](int step, std::initializer_list<FieldSpec> fields) {
        // The grid is returned so that the caller can add calendar buttons or further controls to
        // it. Column 2 is left free for the buttons.
        QGridLayout* grid = fieldsGrid(frmStep[step]);
        int row = 0;
        // Each caption must end in its colon, because the box's accessible name is the caption
        // less its last character: "Opening balance:" gives "Opening balance".
        for (const FieldSpec& f : fields) {
            grid->addWidget(Caption(QString::fromUtf8(f.caption), frmStep[step]), row, 0);
            QLineEdit* box = lineEdit(f.col, f.maxLength, frmStep[step], true);
            // The name a refusal gives the box.
            box->setAccessibleName(QString::fromUtf8(f.caption).chopped(1));
            box->setFixedWidth(forms::TwipsToPixels(1600));
            grid->addWidget(box, row, 1);
            // The instruction under its field.
            if (f.instruction != nullptr)
                grid->addWidget(Instruction(QString::fromUtf8(f.instruction), frmStep[step]), row + 1, 0, 1, 4);
            // Each field takes two rows, so field n (from 0) stands on row 2n and its instruction
            // on row 2n + 1. In step 5 the boxes are on rows 0, 2 and 4. Callers that place a
            // button beside a box count on this.
            row += 2;
        }
        // Column 3 takes the spare width, which keeps the boxes and calendar buttons together at
        // the left while the instructions span all four columns.
        grid->setColumnStretch(3, 1);
        return grid;
    };

    // Step 0.
    {
        QFrame* p = frmStep[0];
        auto* group = new QButtonGroup(p);
        for (int i : {0, 1}) {
            auto* o = new QRadioButton(i == 0 ? u"New account"_s : u"Existing account"_s, p);
            optNewExist.Set(i, o);
            group->addButton(o);
            p->layout()->addWidget(o);
        }
        // With New picked, StepApplies leaves out steps 8 to 10; they come into the walk only when
        // the other option is chosen.
        optNewExist(0)->setChecked(true);
    }
    // Steps 1 and 2.
    {
        QGridLayout* g1 = fieldsGrid(frmStep[1]);
        g1->addWidget(Caption(u"Account number:"_s, frmStep[1]), 0, 0);
        g1->addWidget(lineEdit(0, 15, frmStep[1], false), 0, 1);
        QGridLayout* g2 = fieldsGrid(frmStep[2]);
        g2->addWidget(Caption(u"Account name:"_s, frmStep[2]), 0, 0);
        g2->addWidget(lineEdit(1, 30, frmStep[2], false), 0, 1);
        cmdCustList = wizard::SmallButton(u"cmdCustList"_s, QString(QChar(0x25BC)), frmStep[2]);
        cmdCustList->setToolTip(u" Click to choose an existing Account name for this new record "_s);
        g2->addWidget(cmdCustList, 0, 2);
        // The list lies under the name box in the same grid and stays hidden until
        // cmdCustList_Click opens it.
        lstCustNam = new QListWidget(frmStep[2]);
        lstCustNam->setObjectName(u"lstCustNam"_s);
        // Sorting also keeps the blank entry added by PopWizDefaults ahead of names that begin
        // with a letter or digit, so row 0 stands for no choice.
        lstCustNam->setSortingEnabled(true);
        lstCustNam->setStyleSheet(u"color: grey;"_s);
        lstCustNam->hide();
        g2->addWidget(lstCustNam, 1, 1, 1, 2);
    }
    // Step 3.
    {
        QGridLayout* g = fieldsGrid(frmStep[3]);
        g->addWidget(Caption(u"Maker 1:   (max. = 24 chars)"_s, frmStep[3]), 0, 0);
        g->addWidget(lineEdit(2, 24, frmStep[3], false), 1, 0);
        g->addWidget(Caption(u"Maker 2:   (max. = 24 chars)"_s, frmStep[3]), 0, 1);
        g->addWidget(lineEdit(3, 24, frmStep[3], false), 1, 1);
        g->addWidget(Caption(u"Collateral description, endorsers, etc.:"_s, frmStep[3]), 2, 0, 1, 2);
        txtComment = new QPlainTextEdit(frmStep[3]);
        // Named like the txtCust boxes but not entered in txtCust, which holds line edits. That is
        // why BoxText and SetBoxText treat C::Comment apart, and why ConnectHandlers gives this
        // box its own key handler.
        txtComment->setObjectName(u"txtCust4"_s);
        txtComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        txtComment->setFixedHeight(forms::TwipsToPixels(900));
        // Tab leaves the box, as it does in the line edits, instead of being typed into the text.
        txtComment->setTabChangesFocus(true);
        g->addWidget(txtComment, 3, 0, 1, 2);
        g->addWidget(Caption(u"Collateral Position:"_s, frmStep[3]), 4, 0);
        auto* group = new QButtonGroup(frmStep[3]);
        for (int i : {0, 1}) {
            auto* o = new QRadioButton(i == 0 ? u"Unsecured"_s : u"Secured"_s, frmStep[3]);
            optSecured.Set(i, o);
            group->addButton(o);
            g->addWidget(o, 5, i);
        }
        optSecured(0)->setChecked(true);
    }
    // Step 4.
    {
        QGridLayout* g = fieldsGrid(frmStep[4]);
        // Entry 0 is a filler that keeps the index equal to the contact record's column; the loop
        // below starts at 1.
        const std::array<std::pair<const char*, int>, 8> contact = {
            {{"", 0}, {"Address 1:", 30}, {"Address 2:", 30}, {"City, State, Zip Code:", 30}, {"Tax ID No.:", 15},
             {"E-mail:", 50}, {"Phone:", 25}, {"Ph2 / Fax:", 25}}};
        for (int i = 1; i <= 7; ++i) {
            g->addWidget(Caption(QString::fromUtf8(contact[i].first), frmStep[4]), i, 0);
            auto* e = new QLineEdit(frmStep[4]);
            forms::SetTypedLength(e, contact[i].second);
            e->setObjectName(u"txtContact%1"_s.arg(i));
            txtContact.Set(i, e);
            g->addWidget(e, i, 1);
        }
    }
    // Step 5.
    {
        QGridLayout* g = amountStep(
            5, {{11, "Account opened:", 10,
                 "1. The date the account was first opened or activated (eg: Date of the note)"},
                {6, "Opening balance:", 15,
                 "2. The original amount actually funded when account was opened (could be zero in the case of a "
                 "construction loan or line of credit) OR current balance when setting up a existing loan"},
                {8, "Original rate:", 8,
                 "3. The original rate when first opened (convert a floating or indexed rate to it's actual value) "
                 "--- for 'account history' purposes"}});
        g->addWidget(calendarButton(0, frmStep[5]), 0, 2);
    }
    // Step 6.
    {
        QGridLayout* g = amountStep(
            6, {{25, "Branch/Office/Dept:", 15,
                 "1. The branch, office, or department responsible for servicing this account/customer (optional "
                 "but recommended)"},
                {5, "Servicing officer:", 15,
                 "2. The officer (or attorney) responsible for servicing this account/customer (optional but "
                 "recommended)"}});
        txtCust(25)->setAlignment(Qt::AlignRight);
        chkEscAcct = new QCheckBox(u"3. Escrow payments apply to this Account ......................."_s, frmStep[6]);
        chkEscAcct->setObjectName(u"chkEscAcct"_s);
        // Row 4 is the first free one: the two fields above take rows 0 and 1, and 2 and 3.
        g->addWidget(chkEscAcct, 4, 0, 1, 4);
    }
    // Step 7.
    {
        QGridLayout* g = fieldsGrid(frmStep[7]);
        // The step holds two separate choices, rate type and accrual basis. Each has its own frame
        // and button group, so picking an option in one does not clear the other.
        auto* rateType = new QFrame(frmStep[7]);
        auto* rg = new QGridLayout(rateType);
        rg->setContentsMargins(0, 0, 0, 0);
        auto* rateGroup = new QButtonGroup(rateType);
        optRtType.Set(0, new QRadioButton(u"Fixed Rate"_s, rateType));
        optRtType.Set(1, new QRadioButton(u"Floating with index (+/-) ...................."_s, rateType));
        for (int i : {0, 1}) {
            rateGroup->addButton(optRtType(i));
            rg->addWidget(optRtType(i), i, 0);
        }
        // The index box stands in the row of the floating option, inside the same frame, because
        // it applies to that option only.
        rg->addWidget(lineEdit(20, 8, rateType, true), 1, 1);
        g->addWidget(rateType, 0, 0, 1, 2);
        g->addWidget(Caption(u"Current rate:"_s, frmStep[7]), 1, 0);
        g->addWidget(lineEdit(9, 8, frmStep[7], true), 1, 1);
        auto* basis = new QFrame(frmStep[7]);
        auto* bg = new QGridLayout(basis);
        bg->setContentsMargins(0, 0, 0, 0);
        auto* basisGroup = new QButtonGroup(basis);
        // The order is part of the data: the option's index is the basis code, 0 to 2, which
        // PopWizDefaults uses to pick a button. Moving an entry would change the meaning of stored
        // codes.
        const std::array<std::pair<const char*, const char*>, 3> bases = {
            {{"365/365", "(compute exact days using simple interest)"},
             {"365/360", "(compute exact days using 360 day factor)"},
             {"360/360", "(compute 360 day year using 360 day factor)"}}};
        for (int i = 0; i < 3; ++i) {
            optIntBas.Set(i, new QRadioButton(QString::fromUtf8(bases[i].first), basis));
            basisGroup->addButton(optIntBas(i));
            bg->addWidget(optIntBas(i), i, 0);
            bg->addWidget(Instruction(QString::fromUtf8(bases[i].second), basis), i, 1);
        }
        g->addWidget(basis, 2, 0, 1, 2);
        // A one-character box that is never shown or laid out. Being in txtCust, it can be read
        // and written by column like the visible ones.
        QLineEdit* code = lineEdit(10, 1, frmStep[7], false);
        code->hide();
    }
    // Steps 8 to 10.
    {
        QGridLayout* g8 = amountStep(
            8, {{7, "Current Prin. Balance:", 15,
                 "1. Enter the CURRENT principal balance owed on this account as of entry into this system or the "
                 "last payment/transaction date"},
                {14, "Last Interest Update:", 10,
                 "2. Enter the DATE thru which interest was LAST ACCRUED for this account (this must be consistent "
                 "with your entry in #3, below)"},
                {15, "Int. Accrued-Unpaid:", 15,
                 "3. Enter the CURRENT interest accrued but UNPAID as of the date you entered in the 'Last Interest "
                 "Update' field above"},
                {21, "Late Fees Due:", 15,
                 "4. Enter the CURRENT late fees owed on this account as of entry into this system or the last "
                 "payment/transaction date"},
                {18, "Other Amount(s) Due:", 15,
                 "5. Enter any CURRENT other amounts (not Escrow pymts.) owed as of entry into this system or the "
                 "last payment/transaction date"}});
        // Row 2 is the second field's row, so this button stands beside Last Interest Update. Its
        // index 1 selects LastUpdt in cmdCalndr_Click.
        g8->addWidget(calendarButton(1, frmStep[8]), 2, 2);
        QGridLayout* g9 = amountStep(
            9, {{12, "Last Payment Date:", 10,
                 "1. Enter the date (or effective date) of the last payment RECEIVED on this account."},
                {13, "Last Transaction Date:", 10,
                 "2. Enter the date (or effective date) of the LAST transaction (payment, advance, charge, accrual, "
                 "etc.) on this account."},
                {17, "Interest Paid - YTD:", 15,
                 "3. Enter the interest that has been PAID on this account during the CURRENT year."},
                {16, "Interest Paid - Life:", 15,
                 "4. Enter the interest that has been PAID on this account during the LIFE of the account."}});
        // Buttons 2 and 3 stand beside the first and second fields, on rows 0 and 2, and fill
        // LastPayDt and LastTranDt.
        g9->addWidget(calendarButton(2, frmStep[9]), 0, 2);
        g9->addWidget(calendarButton(3, frmStep[9]), 2, 2);
        // The numbering of the instructions carries on from step 9, which ends at 4.
        amountStep(10, {{22, "Late Fees Paid-YTD:", 15,
                         "5. Enter the TOTAL amount of late fees that have been PAID on this account during the "
                         "CURRENT year."},
                        {23, "Late Fees Paid-Life:", 15,
                         "6. Enter the TOTAL amount of late fees that have been PAID on this account during its LIFE "
                         "(including the current year)."},
                        {19, "Other Amounts Paid:", 15,
                         "7. Enter the TOTAL other amounts (costs, etc.) that have been PAID on this account during "
                         "its LIFE (including the current year)."},
                        {29, "Escrow Acct. balance:", 15,
                         "8. Enter the TOTAL amount of funds (balance) currently present in this Escrow Account (use "
                         "negative number if overdrawn)"}});
    }
    // The stretch goes in after all the fields, so that spare height collects below them. The cast
    // is unchecked and needs every step frame to have a vertical box layout.
    for (QFrame* p : frmStep)
        static_cast<QVBoxLayout*>(p->layout())->addStretch(1);
    // Options as wide as their text, so that a click beside one does not pick it.
    for (QRadioButton* o : findChildren<QRadioButton*>())
        o->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void frmWizNewAcct::ConnectHandlers()
{
    forms::Events(cmdNext)->OnClick([this] { cmdNext_Click(); });
    forms::Events(cmdBack)->OnClick([this] { cmdBack_Click(); });
    forms::Events(cmdCancle)->OnClick([this] { cmdCancle_Click(); });
    forms::Events(cmdHelp)->OnClick([this] { cmdHelp_Click(); });
    forms::Events(cmdCustList)->OnClick([this] { cmdCustList_Click(); });
    // The index is captured by value, since the loop variable is gone by the time a button is
    // clicked.
    for (int i = 0; i <= 3; ++i)
        forms::Events(cmdCalndr(i))->OnClick([this, i] { cmdCalndr_Click(i); });
    forms::OnClick(lstCustNam, this, &frmWizNewAcct::lstCustNam_Click);
    forms::OnKeyPress(lstCustNam, this, &frmWizNewAcct::lstCustNam_KeyPress);
    forms::OnLostFocus(lstCustNam, this, &frmWizNewAcct::lstCustNam_LostFocus);
    forms::OnGotFocus(txtCust, this, &frmWizNewAcct::txtCust_GotFocus);
    forms::OnKeyPress(txtCust, this, &frmWizNewAcct::txtCust_KeyPress);
    forms::OnLostFocus(txtCust, this, &frmWizNewAcct::txtCust_LostFocus);
    forms::OnGotFocus(txtContact, this, &frmWizNewAcct::txtContact_GotFocus);
    forms::OnKeyPress(txtContact, this, &frmWizNewAcct::txtContact_KeyPress);
    forms::OnLostFocus(txtContact, this, &frmWizNewAcct::txtContact_LostFocus);
    forms::OnLostFocus(optIntBas, this, &frmWizNewAcct::optIntBas_LostFocus);
    // The clicked signal comes from the user only; setChecked does not send it. PopWizDefaults
    // therefore calls optRtType_Click itself after checking the floating option.
    for (int i : {0, 1})
        connect(
            optRtType(i), &QRadioButton::clicked, this,
            forms::Guarded(QStringLiteral("optRtType_Click(%1)").arg(i), [this, i] { optRtType_Click(i); }));
    connect(chkEscAcct, &QCheckBox::clicked, this,
            forms::Guarded(QStringLiteral("chkEscAcct_Click"), [this] { chkEscAcct_Click(); }));
    forms::OnKeyPress(chkEscAcct, this, &frmWizNewAcct::chkEscAcct_KeyPress);
    // Remembers the state on entry as text, "1" or "0", in the OldText member, and makes the check
    // box the focus control.
    forms::ControlEvents::Of(chkEscAcct)->OnGotFocus([this] {
        OldText = chkEscAcct->isChecked() ? u"1"_s : u"0"_s;
        FocusCtl = chkEscAcct;
    });
    // Enter on an option or in the comment moves on; the focus control follows.
    const auto optionKeys = [this](QRadioButton* o, bool selectOnEnter) {
        // The key is passed by reference, and setting it to 0 marks it as used. Keys other than
        // Enter are left as they are.
        forms::ControlEvents::Of(o)->OnKeyPress([this, o, selectOnEnter](int& key) {
            if (key != forms::key::Return)
                return;
            key = 0;
            // Where Next is the default button, Enter means Next. Among the options this concerns
            // step 0; on steps 3 and 7 Enter goes to the next control instead.
            if (cmdNext->Default()) {
                cmdNext_Click();
                return;
            }
            // Only the accrual basis options are bound with this set. There Enter also picks the
            // option that has the focus; for the other groups it moves on and leaves the choice as
            // it was.
            if (selectOnEnter)
                o->setChecked(true);
            forms::FocusNextInWalk(focusWidget());
        });
        forms::ControlEvents::Of(o)->OnGotFocus([this, o] { FocusCtl = o; });
    };
    optNewExist.Bind([&](QRadioButton* o, int) { optionKeys(o, false); });
    optRtType.Bind([&](QRadioButton* o, int) { optionKeys(o, false); });
    optSecured.Bind([&](QRadioButton* o, int) { optionKeys(o, false); });
    optIntBas.Bind([&](QRadioButton* o, int) { optionKeys(o, true); });
    DeclareEntryKinds();
    // Enter leaves the comment rather than starting a new line, and a typed double quote becomes
    // an apostrophe.
    forms::ControlEvents::Of(txtComment)->OnKeyPress([this](int& key) {
        if (key == forms::key::Return) {
            key = 0;
            forms::FocusNextInWalk(focusWidget());
        } else if (key == '"') {
            key = '\'';
        }
    });
}

// ---- Defaults, steps and navigation ------------------------------------------------------

bool frmWizNewAcct::FloatingOffered()
{
    // A floating rate is an index added to the base rate, so both the preference and a base rate
    // above zero are needed.
    return Prefs.FloatRateOn && Prefs.BaseRate > 0;
}

QString frmWizNewAcct::BoxText(int col) const
{
    // The comment has its own control; the other columns are looked up in txtCust. A column
    // without a box reads as an empty string.
    if (col == C::Comment)
        return txtComment->toPlainText();
    QLineEdit* e = txtCust.at(col);
    return e != nullptr ? e->text() : QString();
}

void frmWizNewAcct::SetBoxText(int col, const QString& text)
{
    // Text for a column without a box is dropped silently. PopWizDefaults relies on this when it
    // runs through all the columns without asking which have one.
    if (col == C::Comment)
        txtComment->setPlainText(text);
    else if (QLineEdit* e = txtCust.at(col))
        e->setText(text);
}

void frmWizNewAcct::PopWizDefaults()
{
    // The names of the accounts in the file, each once per account, after a blank.
    lstCustNam->clear();
    // With no open list or no records the name list stays empty, without even the blank entry.
    // This is why the row is set only after a check of the count.
    const dao::Recordset& list = host_.Accounts().GetRecordset();
    if (list.IsOpen() && list.RecordCount() > 0) {
        lstCustNam->addItem(u" "_s);
        for (long row = 0; row < list.RecordCount(); ++row)
            lstCustNam->addItem(list.PeekValue(row, C::AcctName).toString());
    }
    if (lstCustNam->count() > 0)
        lstCustNam->setCurrentRow(0);

    // A reference, so the defaults set below go straight into the working copy of the record.
    QVariantList& w = cust_.Working();
    for (int col = 0; col < C::Count; ++col) {
        const QVariant v = w[col];
        // A null value is replaced in the record as well as in the box, so that later steps find a
        // date or a string there.
        if (v.isNull()) {
            if (col >= C::LastPayDt && col <= C::LastUpdt) {
                // The columns from LastPayDt to LastUpdt start out as the opening date; this
                // depends on those dates being next to each other in the record. If the opening
                // date cannot be read as a date, the box shows it as it stands.
                w[col] = w[C::NoteDate];
                const QDate opened = rt::DateValue(w[C::NoteDate]);
                SetBoxText(col, opened.isValid() ? rt::Format(opened, u"mm/dd/yyyy") : w[col].toString());
            } else if (col != C::Floating && col != C::Secured && col != C::ActiveAC && col != C::EscrowAC &&
                       col != C::Notes) {
                // Other nulls become empty strings. The four flags and Notes are left out and stay
                // null in the record.
                w[col] = QString();
                SetBoxText(col, QString());
            }
            continue;
        }
        // The type held in the record decides how the value is shown.
        switch (v.typeId()) {
        case QMetaType::Double:
            // Rates show four decimals, so 10.75 becomes 10.7500. The index shows at least two and
            // carries its sign: 1.5 becomes +1.50 and -0.25 stays -0.25. Other numbers take the
            // Standard format.
            if (col == C::OrigRate || col == C::CurrRate)
                SetBoxText(col, rt::Format(v.toDouble(), u"##0.0000"));
            else if (col == C::RateIndx)
                SetBoxText(col, (v.toDouble() >= 0 ? u"+"_s : QString()) + rt::Format(v.toDouble(), u"##0.00##"));
            else
                SetBoxText(col, rt::Format(v.toDouble(), u"Standard"));
            break;
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            SetBoxText(col, rt::Format(v, u"mm/dd/yyyy"));
            break;
        case QMetaType::Bool:
            // Of the flags, only Secured and EscrowAC are handled here. Floating waits until after
            // the loop, because it also depends on the base rate. The escrow balance box is open
            // only while escrow applies to the account.
            if (col == C::Secured)
                optSecured(v.toBool() ? 1 : 0)->setChecked(true);
            else if (col == C::EscrowAC) {
                chkEscAcct->setChecked(v.toBool());
                txtCust(C::EscroBal)->setEnabled(v.toBool());
            }
            break;
        // Other types are shown as trimmed text. The flags and Notes are excluded here too, in
        // case one is held as something other than a Boolean.
        default:
            if (col != C::Floating && col != C::Secured && col != C::ActiveAC && col != C::EscrowAC && col != C::Notes)
                SetBoxText(col, v.toString().trimmed());
            break;
        }
    }

    // Rate type: floating only while there is a base rate to float on.
    const bool offered = FloatingOffered();
    // A null flag reads as false and so counts as fixed.
    if (offered && w[C::Floating].toBool()) {
        optRtType(1)->setEnabled(true);
        optRtType(1)->setChecked(true);
        optRtType_Click(1);
    } else {
        // This branch covers two cases. If floating is on offer, Fixed is picked but the other
        // option and its index box stay open. If it is not, both are closed and the box turns
        // grey, and even a record marked floating shows as Fixed.
        optRtType(0)->setChecked(true);
        optRtType(1)->setEnabled(offered);
        txtCust(C::CurrRate)->setEnabled(true);
        txtCust(C::RateIndx)->setEnabled(offered);
        txtCust(C::RateIndx)->setStyleSheet(offered ? kWhite : kButtonFace);
    }
    // The record with its defaults becomes the saved copy, the state cmdCancle_Click goes back to.
    // It has to follow the loop, or cancelling would bring the nulls back.
    cust_.CopyWorkingToSaved();
    // The code is held within the three buttons: 1 picks 365/360, and 7 would pick the last one,
    // 360/360, instead of reaching past the group.
    optIntBas(std::clamp(int(rt::Val(BoxText(C::IntBasis))), 0, 2))->setChecked(true);

    QVariantList& contact = contact_.Working();
    // Column 0 tells whose contact data the buffer holds. If it is another account's, the buffer
    // takes this account's number and its other columns are emptied, so that no stranger's address
    // is carried over; otherwise the details are shown.
    if (contact[0].toString() != w[C::AcctNum].toString()) {
        contact[0] = w[C::AcctNum];
        for (int i = 1; i < col::CONTACT::Count; ++i) {
            contact[i] = QString();
            txtContact(i)->clear();
        }
    } else {
        for (int i = 1; i < col::CONTACT::Count; ++i)
            txtContact(i)->setText(contact[i].toString());
    }
    // As with the customer record, the prepared contact data becomes the saved copy.
    contact_.CopyWorkingToSaved();
}

void frmWizNewAcct::WizardInit()
{
    // Keeps the plain title before SetCaptionForStep adds an account number to it. It also heads
    // the question asked on Cancel.
    Title = windowTitle();
    for (int step = 0; step < kSteps; ++step)
        lblText[step]->setText(Shown(StepText(step)));
}

void frmWizNewAcct::ShowStep()
{
    // Nothing happens when the step is already shown or out of range, so this may be called again
    // at any time.
    if (CurStep == ShownStep || CurStep > kFinalStep || CurStep < 0)
        return;
    // ShownStep still names the old frame here. It must be hidden before ShownStep is updated, or
    // the old step would stay visible.
    frmStep[ShownStep]->hide();
    frmStep[CurStep]->show();
    frmStep[CurStep]->raise();
    ShownStep = CurStep;
    if (CurStep == kFinalStep) {
        cmdNext->setCaption(u"&Finish"_s);
        cmdNext->setToolTip(u"Close this Wizard &&& transfer data to main form"_s);
        cmdNext->setDefault(true);
    } else {
        cmdNext->setCaption(u"&Next >"_s);
        cmdNext->setEnabled(true);
        cmdNext->setToolTip(u"Go to the next step"_s);
        // On steps 0 to 2 Enter goes on to the next step. From step 3 on, Enter serves to move
        // between the fields, so Next stops being the default until the last step.
        cmdNext->setDefault(CurStep <= 2);
    }
    cmdBack->setVisible(CurStep != 0);
    cmdBack->setEnabled(CurStep != 0);
    // If the first control is disabled the focus stays where it is.
    if (QWidget* first = FirstField(*this, CurStep); first != nullptr && first->isEnabled())
        first->setFocus();
}

bool frmWizNewAcct::StepApplies(int step) const
{
    // The range is checked first, so a number outside the wizard never applies.
    if (step < 0 || step > kFinalStep)
        return false;
    // Steps 8 to 10 ask for status and history, which only an existing account has.
    if (step >= 8 && step <= 10)
        return optNewExist(1)->isChecked();
    return true;
}

void frmWizNewAcct::SetCaptionForStep()
{
    // Steps after 2 keep the title they find. With number 1001, step 2 sets "New Account Wizard
    // [1001]", which stays until the user goes back to step 1, the only place where the number is
    // entered.
    if (CurStep <= 1)
        setWindowTitle(Title);
    else if (CurStep == 2)
        setWindowTitle(Title + u"  ["_s + txtCust(C::AcctNum)->text() + u"]"_s);
}

void frmWizNewAcct::cmdNext_Click()
{
    // The last step has nothing to check. The records are stored before accept closes the window,
    // so the caller finds them complete.
    if (CurStep == kFinalStep) {
        FinishWizard();
        accept();
        return;
    }
    // A refused step stays on screen; neither the step number nor the title has changed yet.
    if (!ValidateStep(CurStep))
        return;
    // Moves at least one step, then passes over those that do not apply. For a new account Next on
    // step 7 runs past 8, 9 and 10 to the last step; for an existing one it stops at 8.
    do
        ++CurStep;
    while (CurStep < kFinalStep && !StepApplies(CurStep));
    SetCaptionForStep();
    ShowStep();
}

void frmWizNewAcct::cmdBack_Click()
{
    // The same walk in reverse, without checking the entries: a new account goes from the last
    // step back to 7. Back is hidden on step 0, so the count does not start from there.
    do
        --CurStep;
    while (CurStep > 0 && !StepApplies(CurStep));
    SetCaptionForStep();
    ShowStep();
}

void frmWizNewAcct::cmdCancle_Click()
{
    // Leaving from step 0 needs no question, as nothing has been entered yet. Any answer but Yes
    // keeps the wizard open.
    if (CurStep != 0 &&
        forms::MsgBox(u"Are you sure you want to exit the Wizard?"_s, forms::vbYesNo | forms::vbInformation, Title) !=
            forms::vbYes)
        return;
    // The working copy is put back before the host is told, so the host does not see the abandoned
    // entries.
    cust_.CopySavedToWorking();
    host_.WizardCancelled();
    // The base class is called by name because reject is overridden to come here; a plain reject()
    // would ask the question again without end.
    QDialog::reject();
}

void frmWizNewAcct::reject()
{
    // Escape and the window's close button arrive here, so they ask the same question and restore
    // the record in the same way as Cancel.
    cmdCancle_Click();
}

void frmWizNewAcct::cmdHelp_Click()
{
    host_.ShowHelp(kHelpContext);
}

bool frmWizNewAcct::FinishWizard()
{
    // From here on the entries are the saved state, and going back to the saved copy would no
    // longer undo them. The result is true in every case, and cmdNext_Click does not look at it.
    cust_.CopyWorkingToSaved();
    contact_.CopyWorkingToSaved();
    return true;
}

void frmWizNewAcct::keyPressEvent(QKeyEvent* e)
{
    // Catches Enter, on the main keys or the keypad, when no control has used it. It returns
    // without calling the base class, which could act on the same key again.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && cmdNext->Default()) {
        cmdNext_Click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmWizNewAcct::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The constructor has already shown the current step, so this does something only if CurStep
    // has changed since.
    ShowStep();
}

// ---- Name list ---------------------------------------------------------------------------

void frmWizNewAcct::HideNameList()
{
    // Hidden before the row is reset: lstCustNam_Click ignores a hidden list, so a click event
    // caused by the new row cannot overwrite the name.
    lstCustNam->hide();
    if (lstCustNam->count() > 0)
        lstCustNam->setCurrentRow(0);
}

void frmWizNewAcct::cmdCustList_Click()
{
    // The button opens and closes the list. On closing, the focus goes to the name box first, so
    // that hiding the list does not send it to some other control.
    if (lstCustNam->isVisible()) {
        txtCust(C::AcctName)->setFocus();
        HideNameList();
    } else {
        lstCustNam->show();
        lstCustNam->setFocus();
    }
}

void frmWizNewAcct::lstCustNam_Click()
{
    // A click event that follows a typed key only means the selection moved. It is swallowed once
    // and the flag cleared, so the next real click chooses a name.
    if (Typed) {
        Typed = false;
        return;
    }
    if (!lstCustNam->isVisible())
        return;
    if (QListWidgetItem* item = lstCustNam->currentItem())
        txtCust(C::AcctName)->setText(item->text());
    txtCust(C::AcctName)->setFocus();
    HideNameList();
}

void frmWizNewAcct::lstCustNam_KeyPress(int& keyAscii)
{
    // Enter takes the selected name and Escape leaves the name alone; both close the list. The key
    // is set to 0 so that it does not also go on to Next or Cancel.
    if (keyAscii == forms::key::Return) {
        keyAscii = 0;
        if (QListWidgetItem* item = lstCustNam->currentItem())
            txtCust(C::AcctName)->setText(item->text());
        txtCust(C::AcctName)->setFocus();
        HideNameList();
    } else if (keyAscii == forms::key::Escape) {
        keyAscii = 0;
        txtCust(C::AcctName)->setFocus();
        HideNameList();
    } else if (keyAscii != 0) {
        // Letters and other keys move through the list; the flag tells lstCustNam_Click not to
        // take that for a choice.
        Typed = true;
    }
}

void frmWizNewAcct::lstCustNam_LostFocus()
{
    // The list stays open when the focus went to its own button. If it were hidden here, the click
    // that follows would find it closed and open it again.
    QWidget* now = forms::ActiveControl();
    if (now == nullptr || now->objectName() != u"cmdCustList"_s)
        HideNameList();
}

// ---- Dates ---------------------------------------------------------------------------

void frmWizNewAcct::cmdCalndr_Click(int index)
{
    // In the order of the cmdCalndr indexes given in BuildSteps, which is not the order of the
    // columns.
    static const std::array<int, 4> boxes = {C::NoteDate, C::LastUpdt, C::LastPayDt, C::LastTranDt};
    QLineEdit* box = txtCust(boxes[index]);
    long top = 0;
    long left = 0;
    frmCalendar::PlaceBelow(cmdCalndr(index), top, left);
    // The calendar opens on the date in the box, or on today if the box is empty or does not hold
    // a date.
    QDate day = rt::ParseDate(box->text().trimmed()).value_or(rt::Today());
    // If no date is chosen the box keeps its text. The opening date is written without leading
    // zeros, so 5 March 2024 gives 3/5/2024 there and 03/05/2024 in the other three boxes.
    if (frmCalendar::GetDate(day, top, left))
        box->setText(rt::Format(day, index == 0 ? u"m/d/yyyy" : u"mm/dd/yyyy"));
    // The focus returns to the box whether or not a date was chosen, so that leaving it runs
    // txtCust_LostFocus as after typing.
    box->setFocus();
}

void frmWizNewAcct::Key2Date(int key)
{
    // The focus control may also be an option or the check box, or not be set. The cast then gives
    // null and the key is ignored.
    auto* box = qobject_cast<QLineEdit*>(FocusCtl);
    if (box == nullptr)
        return;
    Key2DateStep(*box, key);
}

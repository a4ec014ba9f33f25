// The fields of the "Account Info" and "Account Status" tabs: labels, lengths,
// alignment, help texts (Tags), tab order, and the account list's columns.
#include "corvane/accounts/AccountTabs.h"

#include "corvane/dialogs/TabParts.h"
#include "controls/button/styledButton.h"
#include "corvane/dialogs/ClickPanel.h"
#include "platform/forms/FieldEditing.h"
#include "platform/forms/BoxLook.h"
#include "platform/forms/Forms.h"
#include "platform/forms/TabWalk.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QButtonGroup>

#include <array>

using namespace Qt::Literals::StringLiterals;
using tabparts::Caption;
using tabparts::CopyBox;

namespace {

// Creates the controls of the two account pages and arranges them in grids. Two tables describe
// the text boxes; apart from the comment box, a row's column number is both the index in the
// control array and the number in the object name. Layout first makes the controls, stores them in
// the members of AccountTabControls and gives the table-driven ones a tag of the form label|help.
// Its second part reads the label back from the tag as the caption, so a box needs its tag and its
// parent before it is placed. Build runs Layout before it connects the handlers.
struct CustField
{
    // Index into txtCust. The numbers have gaps: 10 gets its box outside the table, and 24 and 26
    // to 28 get none here, so a loop over all columns must allow for missing elements.
    int col;
    // 0 puts the box on the first page, any other value on the second. This is only the first
    // parent; boxes that end up in a framed or walked column are moved there later.
    int tab;
    // Becomes the part of the tag before the bar, and from there the caption. A bar inside the
    // label would cut the caption short.
    const char* label;
    int maxLength; // 0: none
    const char* help;
};

// The account boxes; column 10 (the basis code) is hidden and 4 is the comment box.
constexpr CustField kCustFields[] = {
    {0, 0, "Account Number:", 15, "Enter the Accout Number (must be unique). Max chars = 15"},
    {1, 0, "Account Name:", 30, "Enter the account name as it should be used for sorting/indexing"},
    {2, 0, "Maker 1:", 24, "Enter maker, co-borrower, or 'BY:' name for business"},
    {3, 0, "Maker 2:", 24, "Enter name of co-borrower, 2nd BY: name for business, etc."},
    {4, 0, "Collateral description, endorsers, etc.:", 0, "Enter any collateral, endorsers, guarantors, etc."},
    {5, 0, "Servicing Officer:", 15, "Enter name of servicing loan officer, attorney, or leave blank"},
    {6, 0, "Opening (funded) Balance:", 15, "Enter principal balance when loan was funded or added to this system"},
    {7, 0, "Current Principal Balance:", 15, "Enter/edit current principal balance (auto updated)"},
    {8, 0, "Original Rate:", 8, "Enter interest rate (xx.xxxx) when loan added to system"},
    {9, 0, "Current Rate:", 8, "Enter/edit current interest rate (auto updated)"},
    {11, 0, "Account Opened:", 10,
     "Enter ORIGINAL date of this note/loan account, use +/- keys, or click button for calendar"},
    {12, 1, "Last Payment Date:", 10,
     "Enter date last payment rec'd (blank if none), use +/- keys, or click button for calendar"},
    {13, 1, "Last Transaction Date:", 10,
     "Enter date of last pymt or charge (blank if none), use +/- keys, or click button for calendar"},
    {14, 1, "Last Int Accrual date:", 10,
     "Enter date interest has been accrued TO (see previous field), use +/- keys, or click button for calendar"},
    {15, 1, "Int Accrued-Unpaid:", 15, "Enter amount of interest due thru Last Interest Accrual Date (next field)"},
    {16, 1, "Interest Paid - Life of Account:", 15, "Enter all interest PAID by borrower during life of loan"},
    {17, 1, "Interest Paid - Year to Date:", 15, "Enter interest PAID by Customer in CURRENT POSTING year"},
    {18, 1, "Billed/charged Other Amts Due:", 15, "Enter any fees or other costs/pymts due from borrower"},
    {19, 1, "Other Amount(s) Paid - Life:", 15,
     "Enter other fees/costs reimbursed or collected from Customer (not including Escrow pymts.)"},
    {20, 0, "", 0, "Enter the floating percent over (+) or under (-) the indexed rate"},
    {21, 1, "Billed or charged Late Fees Due:", 15, "Enter amount of late fees currently due for delinquent payments"},
    {22, 1, "Late Fees Paid - Year to Date:", 15,
     "Enter late fees that have been paid by Customer in the CURRENT POSTING year"},
    {23, 1, "Late Fees Paid - Life of Acct:", 15, "Enter all late fees that have been paid by this Customer"},
    {25, 0, "Branch/Office/Dept:", 15,
     "Enter name/code of originating branch, office or department, or leave blank"},
    {29, 1, "Balance in Escrow Account:", 15,
     "Amount of Billed Escrow payment(s) unpaid (info only - edit on the 'Bills Outstanding' tab)"},
};

// Like CustField but without a tab, since all contact boxes start on the first page. The length is
// applied without a test, so 0 does not mean "none" here.
struct ContactField
{
    // Also decides the place: 1 to 3 go into the left column, 4 to 7 into the right one.
    int col;
    const char* label;
    int maxLength;
    const char* help;
};

// Must hold each of the columns 1 to 7, because the placing loop asks txtContact for all seven by
// number.
constexpr ContactField kContactFields[] = {
    {1, "Address 1:", 30, "Enter the mailing address or ATTN: line for this account"},
    {2, "Address 2:", 30, "Enter mailing address (line 2) for this account"},
    {3, "City, State, Zip Code:", 30, "Enter mailing address city, state, && zip code"},
    {4, "Tax ID Number:", 15, "Enter the Tax ID No. (or SSN) for this customer"},
    {5, " E-Mail Address:", 50, "Enter the customer's E-Mail address"},
    {6, "Phone Number:", 25, "Enter the phone number for this customer"},
    {7, " Phone 2 / Fax No.:", 25, "Enter an alternate phone no. or Fax number for this customer"},
};

// Joins the two texts with a bar: "Maker 1:" and its help give "Maker 1:|Enter maker, ...". An
// empty label leaves the bar in front, so the label part reads back as empty and the help is still
// found after it.
QString TagOf(const char* label, const char* help)
{
    return QString::fromUtf8(label) + u"|"_s + QString::fromUtf8(help);
}

// A column of `parent` that Tab and Enter walk down as one, before the
// column to its right; its boxes go into the grid returned.
QGridLayout* WalkColumn(QWidget* parent, QBoxLayout* row, const QString& name, int stretch)
{
    auto* column = new QWidget(parent);
    column->setObjectName(name);
    forms::SetWalkColumn(column);
    row->addWidget(column, stretch);
    auto* g = new QGridLayout(column);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(3);
    // Spare width goes to the boxes in grid column 1; the captions in column 0 keep their own
    // width.
    g->setColumnStretch(1, 1);
    // The grid belongs to the new column widget, so callers reach that widget through
    // parentWidget() when they move boxes into it.
    return g;
}

// The small square-like button used for the calendars and the escrow balance. Index, tag and place
// are left to the caller.
styledButton* SmallButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new styledButton(parent);
    b->setObjectName(name);
    b->setButtonType(3);
    b->setColorScheme(styledButton::SystemColors);
    b->setCaption(caption);
    // At 1440 twips to the inch this is 22 by 20 pixels on a 96 dpi screen.
    b->setFixedSize(forms::TwipsToPixels(330), forms::TwipsToPixels(300));
    return b;
}

} // namespace

namespace accounts {

// Layout goes first because the control pointers are null until it has run. Call this once for a
// pair of pages: Qt does not install a second layout on a widget that already has one.
void AccountTabs::Build(QWidget* info, QWidget* status, QWidget* labels)
{
    Layout(info, status, labels);
    ConnectAccountFieldRules();
    ConnectLifecycleHandlers();
}

// The pages and `labels` own what is made here through Qt's parent chain. The members are plain
// pointers and must not be used after those widgets are gone.
void AccountTabs::Layout(QWidget* page0, QWidget* page1, QWidget* labels)
{
    // ---- Boxes of the account ---------------------------------------------------
    for (const CustField& f : kCustFields) {
        QWidget* page = f.tab == 0 ? page0 : page1;
        QWidget* box = nullptr;
        // The comment needs several lines, so it is not a QLineEdit and is not entered into
        // txtCust; code that goes through the columns has to treat 4 apart and use txtComment.
        if (f.col == 4) {
            txtComment = new QPlainTextEdit(page);
            txtComment->setObjectName(u"txtCust4"_s);
            txtComment->setProperty("Index", 4);
            txtComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            // Without this, Tab would type a tab character into the comment instead of moving on
            // to the next field.
            txtComment->setTabChangesFocus(true);
            txtComment->setFixedHeight(forms::TwipsToPixels(600));
            box = txtComment;
        } else {
            auto* e = new QLineEdit(page);
            e->setObjectName(u"txtCust%1"_s.arg(f.col));
            // Column 20, the rate modifier, is the one line edit of the table with length 0, so no
            // limit is set on it here.
            if (f.maxLength > 0)
                forms::SetTypedLength(e, f.maxLength);
            // Text columns 0 to 3 read from the left. From 5 on the boxes are right-aligned, which
            // covers amounts, rates and dates but also the officer and branch names.
            e->setAlignment(f.col <= 4 ? Qt::AlignLeft : Qt::AlignRight);
            // Keeps these boxes narrow although their grid columns stretch. Column 20 gets a fixed
            // width further down, which replaces this limit.
            if (f.col >= 5)
                e->setMaximumWidth(forms::TwipsToPixels(1500));
            txtCust.Set(f.col, e);
            box = e;
        }
        // Set for both kinds of box, since the placing code below takes the caption of the comment
        // box from its tag too.
        forms::SetTag(box, TagOf(f.label, f.help));
    }
    // The basis code has no table row, so its box is made by hand, with no tag and no place in a
    // grid.
    auto* basis = new QLineEdit(page0);
    basis->setObjectName(u"txtCust10"_s);
    // A child hidden explicitly stays hidden when its page is shown, so the code never appears on
    // the tab.
    basis->hide();
    basis->setFocusPolicy(Qt::NoFocus);
    txtCust.Set(10, basis);
    // The account number is locked except while an account is added.
    txtCust(0)->setReadOnly(true);
    // The locked look is a style sheet of its own and does not follow the read-only state, so code
    // that unlocks the number has to change both.
    txtCust(0)->setStyleSheet(forms::kButtonFaceBox);

    for (const ContactField& f : kContactFields) {
        auto* e = new QLineEdit(page0);
        e->setObjectName(u"txtContact%1"_s.arg(f.col));
        forms::SetTypedLength(e, f.maxLength);
        forms::SetTag(e, TagOf(f.label, f.help));
        txtContact.Set(f.col, e);
    }

    // ---- Options and check boxes -----------------------------------------------------
    const auto option = [](QWidget* parent, forms::ControlArray<QRadioButton>& array, int index, const QString& caption,
                           QButtonGroup* group) {
        auto* r = new QRadioButton(caption, parent);
        // Stops the row from squeezing the button below the width its caption needs.
        r->setMinimumWidth(r->sizeHint().width());
        r->setObjectName(array.Name() + QString::number(index));
        array.Set(index, r);
        // The group's id for a button equals its array index, so either one names the same choice.
        group->addButton(r, index);
        return r;
    };
    auto* basisBox = new QFrame(page0);
    // Each set of options has its own group, so choosing an interest basis leaves the rate type
    // and the secured choice as they are.
    auto* basisGroup = new QButtonGroup(basisBox);
    auto* basisRow = new QHBoxLayout(basisBox);
    basisRow->setContentsMargins(0, 0, 0, 0);
    // The position in this list is the option's index: optIntBas 0 is 365/365, 1 is 365/360 and 2
    // is 360/360. Reordering the captions would change what each index means.
    const QStringList basisCaptions = {u"365/365"_s, u"365/360"_s, u"360/360"_s};
    for (int i = 0; i < 3; ++i)
        basisRow->addWidget(option(basisBox, optIntBas, i, basisCaptions[i], basisGroup));

    auto* rateBox = new QFrame(page0);
    auto* rateGroup = new QButtonGroup(rateBox);
    auto* rateRow = new QHBoxLayout(rateBox);
    rateRow->setContentsMargins(0, 0, 0, 0);
    rateRow->addWidget(option(rateBox, optRtType, 0, u"Fixed Rate"_s, rateGroup));
    rateRow->addWidget(option(rateBox, optRtType, 1, u"Floating with base rate index (+/-):"_s, rateGroup));
    // The modifier box moves in behind the floating-rate option, whose caption serves as its
    // label; its own label in the table is empty.
    txtCust(20)->setParent(rateBox);
    txtCust(20)->setFixedWidth(forms::TwipsToPixels(900));
    rateRow->addWidget(txtCust(20));

    auto* securedBox = new QFrame(page0);
    auto* securedGroup = new QButtonGroup(securedBox);
    auto* securedRow = new QHBoxLayout(securedBox);
    securedRow->setContentsMargins(0, 0, 0, 0);
    securedRow->addWidget(option(securedBox, optSecured, 0, u"Unsecured"_s, securedGroup));
    securedRow->addWidget(option(securedBox, optSecured, 1, u"Secured"_s, securedGroup));

    chkAcctActive = new QCheckBox(u"Account is ACTIVE (accrues int., accepts pymts)"_s, page1);
    chkAcctActive->setObjectName(u"chkAcctActive"_s);
    // Starts with the bar because the check box carries its own text and needs no caption.
    forms::SetTag(chkAcctActive, u"|Unmark if account is inactive (no interest accruals, payments, billing, etc.)"_s);
    chkEscAcct = new QCheckBox(u"Escrow payments apply to this Account"_s, page1);
    chkEscAcct->setObjectName(u"chkEscAcct"_s);
    forms::SetTag(chkEscAcct, u"|Mark to enable an 'Escrow' account (and payments) for this customer"_s);

    // ---- Copies, billed amounts, labels and buttons ------------------------------------
    for (int i = 1; i <= 1; ++i) {
        // The index is the number of the tab the copy stands on, hence 1 alone in this loop.
        txtCust0.Set(i, CopyBox(page1, u"txtCust0_%1"_s.arg(i)));
        txtCust1.Set(i, CopyBox(page1, u"txtCust1_%1"_s.arg(i)));
    }
    // The suffix keeps the name apart from the editable box of column 12, which is already called
    // txtCust12 on the other page.
    txtCust12 = CopyBox(page0, u"txtCust12Copy"_s);
    forms::SetTag(txtCust12, u"Last Payment Date:|Date last payment rec'd (info only - edit on the 'Acct Status' tab)"_s);
    // Copies the transaction tab shows; it places them on its page.
    for (QLabel** l : {&lblCust7, &lblCust9, &lblCust10, &lblCust26}) {
        *l = new QLabel(labels);
        (*l)->hide();
    }
    lblCust7->setObjectName(u"lblCust7"_s);
    lblCust9->setObjectName(u"lblCust9"_s);
    lblCust10->setObjectName(u"lblCust10"_s);
    lblCust26->setObjectName(u"lblCust26"_s);

    txtCustPrinDue = CopyBox(page1, u"txtCustPrinDue"_s);
    txtCustIntDue = CopyBox(page1, u"txtCustIntDue"_s);
    txtCustEscrowDue = CopyBox(page1, u"txtCustEscrowDue"_s);
    for (QLineEdit* e : {txtCustPrinDue, txtCustIntDue, txtCustEscrowDue}) {
        e->setMaximumWidth(forms::TwipsToPixels(1500));
        e->setAlignment(Qt::AlignRight);
        // Lets both Tab and a click reach the billed amounts, whatever policy CopyBox gave them.
        e->setFocusPolicy(Qt::StrongFocus);
    }
    // A click on a matured loan's panel starts its renewal.
    vseCBillDue = new ClickPanel(u"Bill Due: N/A"_s, page0);
    vseCBillDue->setObjectName(u"vseCBillDue"_s);
    vseCBillDue->setFrameShape(QFrame::Panel);
    vseCBillDue->setFrameShadow(QFrame::Sunken);
    vseCBillDue->setAlignment(Qt::AlignCenter);
    lblEffRt = new QLabel(page0);
    lblEffRt->setObjectName(u"lblEffRt"_s);

    for (int i = 1; i <= 4; ++i) {
        // Button 1 serves the opening date on the first page; 2, 3 and 4 serve columns 12, 13 and
        // 14 on the second.
        auto* b = SmallButton(i == 1 ? page0 : page1, u"cmdCalndr%1"_s.arg(i), u"..."_s);
        forms::MarkPanel(b, true);
        cmdCalndr.Set(i, b);
        // These four start disabled and wait for other code to enable them. The payoff calendar,
        // made separately below, is not disabled here.
        b->setEnabled(false);
    }
    cmdEscroBal = SmallButton(page1, u"cmdEscroBal"_s, u"$"_s);
    forms::SetTag(cmdEscroBal, u"|View detailed information about payments to/from this account"_s);
    cmdWizard = new styledButton(page0);
    cmdWizard->setObjectName(u"cmdWizard"_s);
    cmdWizard->setButtonType(3);
    cmdWizard->setColorScheme(styledButton::SystemColors);
    cmdWizard->setCaption(u"&Wizard"_s);
    cmdWizard->setFixedHeight(forms::TwipsToPixels(375));
    forms::MarkPanel(cmdWizard, true);
    // Takes no room in the grid while hidden, so the comment's caption row closes up around it.
    cmdWizard->hide();

    fraPayoff = new QFrame(page0);
    fraPayoff->setObjectName(u"fraPayoff"_s);
    fraPayoff->setFrameShape(QFrame::StyledPanel);
    fraPayoff->setMaximumHeight(forms::TwipsToPixels(420));
    txtPayoffDate = new QLineEdit(fraPayoff);
    txtPayoffDate->setObjectName(u"txtPayoffDate"_s);
    txtPayoffDate->setFixedWidth(forms::TwipsToPixels(1200));
    forms::SetTag(txtPayoffDate, u"|Enter new payoff date (or use +/- keys or select from calendar) and PRESS ENTER "
                                 u"to recalculate payoff amount"_s);
    lblPayoff = new QLabel(u"Payoff as of"_s, fraPayoff);
    lblPayoff->setObjectName(u"lblPayoff"_s);
    lblPerDiem = new QLabel(fraPayoff);
    lblPerDiem->setObjectName(u"lblPerDiem"_s);
    pnlPayoff = new QLabel(fraPayoff);
    pnlPayoff->setObjectName(u"pnlPayoff"_s);
    pnlPayoff->setStyleSheet(u"font-weight: bold;"_s);
    {
        auto* row = new QHBoxLayout(fraPayoff);
        row->setContentsMargins(4, 0, 4, 0);
        // The payoff amount takes the spare width; the date, its button and the per diem keep
        // their natural size at the right.
        row->addWidget(pnlPayoff, 1);
        row->addWidget(lblPayoff);
        row->addWidget(txtPayoffDate);
        // Made here and not in the loop above because it belongs inside the payoff frame; index 0
        // marks it as the payoff date's button.
        auto* calendar = SmallButton(fraPayoff, u"cmdCalndr0"_s, u"..."_s);
        forms::MarkPanel(calendar, true);
        cmdCalndr.Set(0, calendar);
        row->addWidget(calendar);
        row->addWidget(lblPerDiem);
    }

    // ---- Tab 0 ------------------------------------------------------------------------
    const auto labelOf = [](QWidget* box) { return forms::Tag(box).section(u'|', 0, 0); };
    // Four grid columns: captions in 0 and 2, boxes in 1 and 3. A box with span 3 starting from
    // caption column 0, such as the account name, covers 1 to 3.
    auto* g0 = new QGridLayout(page0);
    g0->setContentsMargins(2, 2, 2, 2);
    g0->setHorizontalSpacing(6);
    g0->setVerticalSpacing(3);
    const auto put = [&](QGridLayout* g, int row, int column, QWidget* box, int span = 1) {
        // The caption is made in the box's present parent, so a box must already stand in the
        // widget that owns the grid when it is placed.
        g->addWidget(Caption(box->parentWidget(), labelOf(box)), row, column);
        g->addWidget(box, row, column + 1, 1, span);
    };
    put(g0, 0, 0, txtCust(0));
    g0->addWidget(vseCBillDue, 0, 2, 1, 2);
    put(g0, 1, 0, txtCust(1), 3);
    put(g0, 2, 0, txtCust(2));
    put(g0, 2, 2, txtCust(3));
    // Each row in the order Tab and Enter take: collateral, comment, rate,
    // then the interest basis the effective rate depends on.
    const auto optionRow = [&](int row, const QString& caption, QWidget* options) {
        auto* h = new QHBoxLayout;
        // The stretch after the options keeps them together at the left instead of spreading them
        // over the row.
        h->addWidget(options);
        h->addStretch(1);
        g0->addWidget(Caption(page0, caption), row, 0);
        g0->addLayout(h, row, 1, 1, 3);
    };
    optionRow(3, u"Collateral:"_s, securedBox);
    g0->addWidget(new QLabel(labelOf(txtComment), page0), 4, 0, 1, 2);
    g0->addWidget(cmdWizard, 4, 3, Qt::AlignRight);
    g0->addWidget(txtComment, 5, 0, 1, 4);
    // The row was begun with the rate options above and is finished here: the effective rate
    // follows the modifier, and the stretch pushes everything to the left.
    rateRow->addWidget(lblEffRt);
    rateRow->addStretch(1);
    g0->addWidget(rateBox, 6, 0, 1, 4);
    optionRow(7, u"Interest basis:"_s, basisBox);
    put(g0, 8, 0, txtCust(25));
    put(g0, 8, 2, txtCust(5));
    put(g0, 9, 0, txtCust(6));
    put(g0, 9, 2, txtCust(7));
    put(g0, 10, 0, txtCust(8));
    put(g0, 10, 2, txtCust(9));
    {
        // Box and button share one grid cell, so the button stays beside its date when the column
        // widens.
        auto* opened = new QHBoxLayout;
        opened->addWidget(txtCust(11));
        opened->addWidget(cmdCalndr(1));
        g0->addWidget(Caption(page0, labelOf(txtCust(11))), 11, 0);
        g0->addLayout(opened, 11, 1);
    }
    put(g0, 11, 2, txtCust12);
    // The address (lines 1 to 3) is walked down before the numbers beside it.
    auto* contactBox = new QFrame(page0);
    contactBox->setObjectName(u"fraContact"_s);
    contactBox->setFrameShape(QFrame::StyledPanel);
    auto* contactColumns = new QHBoxLayout(contactBox);
    contactColumns->setContentsMargins(2, 1, 2, 1);
    const std::array<QGridLayout*, 2> gc = {WalkColumn(contactBox, contactColumns, u"fraContactLeft"_s, 1),
                                            WalkColumn(contactBox, contactColumns, u"fraContactRight"_s, 1)};
    // Replaces the spacing of 3 that WalkColumn sets, to keep the contact block low.
    for (QGridLayout* g : gc)
        g->setVerticalSpacing(1);
    for (int i = 1; i <= 7; ++i) {
        // Moved before it is placed, because put makes the caption in the box's parent; left on
        // the page, the caption would start out in the wrong widget.
        txtContact(i)->setParent(gc[i <= 3 ? 0 : 1]->parentWidget());
        put(gc[i <= 3 ? 0 : 1], i <= 3 ? i - 1 : i - 4, 0, txtContact(i));
    }
    g0->addWidget(contactBox, 12, 0, 1, 4);
    g0->addWidget(fraPayoff, 13, 0, 1, 4);
    // Row 14 holds nothing; it takes the spare height so that the rows above stay packed at the
    // top.
    g0->setRowStretch(14, 1);
    g0->setColumnStretch(1, 1);
    g0->setColumnStretch(3, 1);
    // These two calls override the spacing and margins given to g0 when it was made, so the values
    // here are the ones in effect.
    g0->setVerticalSpacing(1);
    g0->setContentsMargins(0, 0, 0, 0);

    // ---- Tab 1 ------------------------------------------------------------------------
    auto* g1 = new QGridLayout(page1);
    g1->setContentsMargins(2, 2, 2, 2);
    g1->setHorizontalSpacing(6);
    g1->setVerticalSpacing(3);
    // The caption is written out because the copy box gets no tag here. The name copy beside it
    // has no caption at all.
    g1->addWidget(Caption(page1, u"Account Number:"_s), 0, 0);
    g1->addWidget(txtCust0(1), 0, 1);
    g1->addWidget(txtCust1(1), 0, 2, 1, 2);
    // The check boxes, dates and dues are walked down the left column, then
    // the paid totals down the right, so that each box's help names the box
    // after it.
    auto* columns = new QHBoxLayout;
    columns->setContentsMargins(0, 0, 0, 0);
    g1->addLayout(columns, 1, 0, 1, 4);
    QGridLayout* left = WalkColumn(page1, columns, u"vseStatusLeft"_s, 1);
    QGridLayout* right = WalkColumn(page1, columns, u"vseStatusRight"_s, 1);
    const auto withButton = [&](QGridLayout* g, int row, QLineEdit* box, QWidget* button) {
        // Box and button were made on the page and now move into the walked column, so that they
        // are walked with it and the caption is made beside them.
        box->setParent(g->parentWidget());
        button->setParent(g->parentWidget());
        auto* h = new QHBoxLayout;
        h->addWidget(box);
        h->addWidget(button);
        g->addWidget(Caption(g->parentWidget(), labelOf(box)), row, 0);
        g->addLayout(h, row, 1);
    };
    const auto field = [&](QGridLayout* g, int row, QWidget* b, const QString& caption = QString()) {
        b->setParent(g->parentWidget());
        // A caption passed in wins over the tag's label; the billed amounts need one because no
        // tag is set on them here.
        g->addWidget(Caption(g->parentWidget(), caption.isEmpty() ? labelOf(b) : caption), row, 0);
        g->addWidget(b, row, 1);
    };
    // i is the grid row: the active box takes 0 and the escrow box 1, which is why the fields
    // below start at row 2.
    for (int i = 0; QCheckBox* check : {chkAcctActive, chkEscAcct}) {
        check->setParent(left->parentWidget());
        left->addWidget(check, i++, 0, 1, 2);
    }
    withButton(left, 2, txtCust(12), cmdCalndr(2));
    withButton(left, 3, txtCust(13), cmdCalndr(3));
    // Column 15 stands before column 14 on purpose: its help calls the accrual date the "next
    // field", and the help of 14 refers to the previous one. Swapping the rows would make both
    // texts wrong.
    field(left, 4, txtCust(15));
    withButton(left, 5, txtCust(14), cmdCalndr(4));
    field(left, 6, txtCust(21));
    field(left, 7, txtCust(18));
    field(left, 8, txtCustPrinDue, u"Billed Principal Amount Due:"_s);
    field(left, 9, txtCustIntDue, u"Billed Intest Amount Due:"_s);
    field(left, 10, txtCustEscrowDue, u"Billed Escrow Amount Due:"_s);
    // For interest and late fees alike, the year-to-date total stands above the life-of-account
    // total, so the column order here is 17, 16, 22, 23.
    field(right, 0, txtCust(17));
    field(right, 1, txtCust(16));
    field(right, 2, txtCust(22));
    field(right, 3, txtCust(23));
    field(right, 4, txtCust(19));
    withButton(right, 5, txtCust(29), cmdEscroBal);
    // Row 11 lies below the last used row on both sides, 10 on the left and 5 on the right.
    // Stretching it keeps the shorter right column at the top, level with the left.
    left->setRowStretch(11, 1);
    right->setRowStretch(11, 1);
    // Row 2 is empty and takes the page's remaining height, so the two columns keep to the top.
    g1->setRowStretch(2, 1);
    g1->setColumnStretch(1, 1);
    g1->setColumnStretch(3, 1);
}

} // namespace accounts

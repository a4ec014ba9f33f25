/*
 * Works out the periodic payment of a loan in a modal window and hands it back to the caller of
 * Run. The window opens with the account's figures, and entries are checked as the focus leaves
 * them: the Validate handlers may refuse and hold the focus, then the LostFocus handlers tidy the
 * text and compare it with the account. Calculate passes the entries to PaymentCalc and alone
 * marks a payment as ready; WithdrawPayment takes that back when figures change. SkipCheck links
 * the handlers, so that a refused entry does not also set off the click that took the focus away.
 */
#include "corvane/dialogs/frmCalcPymt.h"

#include "controls/button/styledButton.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/dialogs/HelpMenu.h"
#include "corvane/app/Trace.h"
#include "corvane/dialogs/PaymentCalc.h"
#include "platform/forms/Events.h"
#include "platform/forms/FieldEditing.h"
#include "platform/forms/Forms.h"
#include "platform/forms/TabWalk.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kCrlf = u"\r\n"_s;
const QString kVerifyTitle = u"Please verify entry..."_s;
// The second button, No, is the default, so a plain Enter keeps the account's own value or stops
// the action.
constexpr int kAsk = forms::vbYesNo | forms::vbDefaultButton2 | forms::vbQuestion;
constexpr int kEnter = 13, kEsc = 27, kPoint = 46;

// The position in this table is the button's index in optFreq and the frequency number given to
// PaymentCalc, so the order must stay in step with its constants.
const char* const kFreqCaptions[PaymentCalc::kFrequencyCount] = {
    "Annual", "Bi-Weekly (payment every 2 calendar weeks)", "Monthly", "Quarterly", "Semi-Annual",
    "Semi-Monthly (2 payments each month - every 15 days)", "Weekly"};
// Ordered by method number, as are the two tables below. SetDefaults uses the number from
// MethodForBasis as an index into the buttons, and optCalc_LostFocus uses it for kBasisNames.
const char* const kMethodCaptions[3] = {
    "Equal 30 day months (360/360)  [a 'typical' mortgage type loan accrual]",
    "Exact number of days (365/365)   [normally used for a 'bank' type loan] ",
    "Exact number of days (365/360)   [should not be used for loans requiring Truth-In-Lending disclosures]"};
const char* const kMethodHelp[3] = {
    "Accrue interest using equal 30 day months (conventional amortization)",
    "Calculate interest on exact # of days in payment period (365/365 method)",
    "Calculate interest on exact # of days in payment period, but using a 360 day accrual factor"};
// The account's basis as the account tab captions it, by method.
const char* const kBasisNames[3] = {"360/360", "365/365", "365/360"};

bool Numeric(const QString& text) { return rt::IsNumeric(text); }
// A rate or a term as its box holds it (checked where it is left); the amount
// boxes are read by the one amount reader (CrvnBas::ReadAmount).
double Figure(const QString& text) { return rt::ParseNumber(text).value_or(0); }

QString WithoutPercent(QString text)
{
    // Outer blanks go first, so that a percent sign followed by blanks is still found at the end.
    // "7.25% " becomes "7.25", and a lone "%" becomes an empty text.
    text = text.trimmed();
    if (text.endsWith(QLatin1Char('%')))
        text.chop(1);
    return text;
}

// Focus moves after a message may meet a disabled field or a hidden window;
// they are done with failures ignored.
void FocusQuietly(QWidget* w)
{
    // A null widget is passed over too. A hidden window counts as a failure, so a call made before
    // the window is shown changes nothing.
    if (w && w->isEnabled() && w->isVisible())
        w->setFocus(Qt::OtherFocusReason);
}

} // namespace

// The order matters. The buttons checked in BuildControls set off no handler because nothing is
// bound yet, while Form_Load relies on the bound optFreq_Click to switch the term boxes.
frmCalcPymt::frmCalcPymt(const CalcPymtDefaults& defaults, QWidget* owner) : QDialog(owner), defaults_(defaults)
{
    setObjectName(u"frmCalcPymt"_s);
    setWindowTitle(u"Periodic Payment Calculator"_s);
    BuildControls();
    BindEvents();
    Form_Load();
}

QString frmCalcPymt::ProductPageAddress() { return QString::fromLatin1(HelpMenu::kMakerWebAddress) + u"ferrowind/"_s; }

void frmCalcPymt::BuildControls()
{
    auto label = [this](const QString& text, const char* name) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    // The help text goes into the control's tag, from which ShowStatus takes it when the box gets
    // the focus.
    auto field = [this](const char* name, const QString& text, int maxLength, const QString& help) {
        auto* e = new QLineEdit(text, this);
        e->setObjectName(QString::fromLatin1(name));
        forms::SetTypedLength(e, maxLength);
        e->setAlignment(Qt::AlignRight);
        forms::SetTag(e, help);
        return e;
    };
    auto button = [this](const char* name, const QString& caption, const QString& help) {
        auto* b = new styledButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setButtonType(styledButton::GlossyRounded);
        b->setCaption(caption);
        b->setFixedSize(forms::TwipsToPixels(1455), forms::TwipsToPixels(375));
        forms::SetTag(b, help);
        return b;
    };

    Label2 = label(u"The Loan Amount, Interest Rate, Interest Accrual Basis, and Payment Frequency defaults to current "
                   u"data from the main form ... please furnish the Loan Term and click the 'Calculate' button to "
                   u"compute the  Payment amount"_s,
                   "Label2");
    Label2->setWordWrap(true);
    lblLnAmt = label(u"Loan &Amount:"_s, "lblLnAmt");
    // Its Tag names the box (as a refusal names it) before its help text.
    txtLCAmount = field("txtLCAmount", u"0.00"_s, 12,
                        u"Loan Amount|Enter the amount of the loan proceeds or current principal balance"_s);
    lblRate = label(u"Annual Interest &Rate:"_s, "lblRate");
    txtLCRate = field("txtLCRate", u"0.0000"_s, 8, u"Enter the annual interest rate for this loan"_s);
    lblLnAmt->setBuddy(txtLCAmount);
    lblRate->setBuddy(txtLCRate);

    lblCalcInt = label(u"Calculate payment using interest accruals &based on:"_s, "lblCalcInt");
    vseLCcalcaccrs = new QFrame(this);
    vseLCcalcaccrs->setObjectName(u"vseLCcalcaccrs"_s);
    vseLCcalcaccrs->setFrameShape(QFrame::StyledPanel);
    auto* methodGroup = new QButtonGroup(this);
    auto* methods = new QVBoxLayout(vseLCcalcaccrs);
    // The loop index serves as the button's id in the group, as its place in optCalc and as the
    // method number, so the three cannot drift apart.
    for (int i = 0; i < 3; ++i) {
        auto* o = new QRadioButton(QString::fromLatin1(kMethodCaptions[i]), vseLCcalcaccrs);
        forms::SetTag(o, QString::fromLatin1(kMethodHelp[i]));
        methodGroup->addButton(o, i);
        methods->addWidget(o);
        optCalc.Set(i, o);
    }
    lblCalcInt->setBuddy(optCalc(0));
    optCalc(0)->setChecked(true);

    lblIntAccrNotice = label(u"NOTE: Weekly and Bi-Weekly payment options must use an 'Exact number of days' interest "
                             u"accrual method;  Semi-monthly payment option must use the 'Equal 30 day months' interest "
                             u"accrual method."_s,
                             "lblIntAccrNotice");
    lblIntAccrNotice->setWordWrap(true);
    QFont small = lblIntAccrNotice->font();
    small.setItalic(true);
    lblIntAccrNotice->setFont(small);

    fraFreq = new QFrame(this);
    fraFreq->setObjectName(u"fraFreq"_s);
    fraFreq->setFrameShape(QFrame::StyledPanel);
    auto* freqGroup = new QButtonGroup(this);
    auto* freqs = new QGridLayout(fraFreq);
    // Short captions in the left column, the long ones on the right.
    const int cells[PaymentCalc::kFrequencyCount][2] = {{0, 0}, {0, 1}, {1, 0}, {2, 0}, {3, 0}, {1, 1}, {2, 1}};
    // Each pair in `cells` is a row and a column. Index 5, Semi-Monthly, has {1, 1} and so lands
    // to the right of Monthly at {1, 0}.
    for (int i = 0; i < PaymentCalc::kFrequencyCount; ++i) {
        auto* o = new QRadioButton(QString::fromLatin1(kFreqCaptions[i]), fraFreq);
        freqGroup->addButton(o, i);
        freqs->addWidget(o, cells[i][0], cells[i][1]);
        optFreq.Set(i, o);
    }
    forms::SetTag(optFreq(PaymentCalc::BiWeekly), u"Select for payments to be made every two weeks"_s);
    forms::SetTag(optFreq(PaymentCalc::SemiMonthly), u"Select for two payments to be made each calendar month"_s);
    forms::SetTag(optFreq(PaymentCalc::Weekly), u"Select for payments to be made every week"_s);
    optFreq(PaymentCalc::Monthly)->setChecked(true);

    Label4 = label(u"Loan &Term:"_s, "Label4");
    const char* heads[3] = {"Years:", "Mths:", "Weeks:"};
    // The heads are kept only until the layout below places them. The window owns them as their
    // parent, so no member is needed.
    std::array<QLabel*, 3> termHeads{};
    for (int i = 0; i < 3; ++i) {
        auto* e = field("txtLCTerm", u"0"_s, 5,
                        i < 2 ? u"Enter loan term in years and/or months"_s
                              : u"Enter loan term in weeks (Weekly payment frequency only!)"_s);
        e->setFixedWidth(forms::TwipsToPixels(855));
        txtLCTerm.Set(i, e);
        termHeads[size_t(i)] = label(QString::fromLatin1(heads[i]), "lblTermHead");
    }
    Label4->setBuddy(txtLCTerm(0));
    // Matches the Monthly choice made above. From here on optFreq_Click switches the boxes, and
    // TermField tells the unit in use from whether this one is enabled.
    txtLCTerm(2)->setEnabled(false);

    lblPymt = label(u"Periodic &Payment:"_s, "lblPymt");
    txtLCPymt = field("txtLCPymt", u"0.00"_s, 20, u"Click the Calculate button to compute the Periodic Payment amount"_s);
    // Read-only and not disabled, so the box can still take the focus and have its text selected.
    txtLCPymt->setReadOnly(true);
    QFont bold = txtLCPymt->font();
    bold.setBold(true);
    txtLCPymt->setFont(bold);
    lblPymt->setBuddy(txtLCPymt);

    cmdCalc = button("cmdCalc", u"Calc&ulate"_s, u"Accepts entries and calculates the Periodic Payment amount"_s);
    cmdLCClear = button("cmdLCClear", u"&Cancel"_s, u"Discard data and return to the main form"_s);
    cmdCopy = button("cmdCopy", u"C&opy Payment"_s, u"Copy the calculated payment to the main form"_s);
    // Stays off until cmdCalc_Click has a payment; WithdrawPayment turns it off again.
    cmdCopy->setEnabled(false);

    lblFrwdHtm = label(u" \u2022  For a 'full-featured' Amortization Schedule program please check out the Ferrowind "
                       u"software at:"_s,
                       "lblFrwdHtm");
    lblFrwdHtm->setWordWrap(true);
    cmdFrwdHtm = new QPushButton(ProductPageAddress(), this);
    cmdFrwdHtm->setObjectName(u"cmdFrwdHtm"_s);
    cmdFrwdHtm->setFlat(true);
    // Qt makes push buttons in a dialog auto-default, which could let Enter open the web page from
    // some other field.
    cmdFrwdHtm->setAutoDefault(false);
    cmdFrwdHtm->setFocusPolicy(Qt::NoFocus);
    cmdFrwdHtm->setCursor(Qt::PointingHandCursor);
    cmdFrwdHtm->setStyleSheet(u"QPushButton { color: #0000C0; text-decoration: underline; border: none; padding: 0 3px; }"
                              u"QPushButton:hover { color: #C00000; }"_s);
    forms::SetTag(cmdFrwdHtm, u"Visit the Ferrowind web page for more info"_s);
    forms::MarkPanel(cmdFrwdHtm, true);

    pnlStatus = new QLabel(this);
    pnlStatus->setObjectName(u"pnlStatus"_s);
    pnlStatus->setFrameShape(QFrame::Panel);
    pnlStatus->setFrameShadow(QFrame::Sunken);
    pnlStatus->setMinimumHeight(forms::TwipsToPixels(300));
    forms::MarkPanel(pnlStatus);

    // Layout: entries on the left, the term and payment beside the buttons.
    auto* entries = new QGridLayout;
    entries->addWidget(lblLnAmt, 0, 0);
    entries->addWidget(txtLCAmount, 0, 1);
    entries->addWidget(lblRate, 1, 0);
    entries->addWidget(txtLCRate, 1, 1);
    entries->setColumnStretch(2, 1);
    txtLCAmount->setFixedWidth(forms::TwipsToPixels(1500));
    txtLCRate->setFixedWidth(forms::TwipsToPixels(1500));

    auto* term = new QGridLayout;
    term->addWidget(Label4, 1, 0);
    for (int i = 0; i < 3; ++i) {
        term->addWidget(termHeads[size_t(i)], 0, i + 1, Qt::AlignHCenter);
        term->addWidget(txtLCTerm(i), 1, i + 1);
    }
    term->addWidget(lblPymt, 2, 0);
    term->addWidget(txtLCPymt, 2, 1, 1, 3);
    term->setColumnStretch(4, 1);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdCalc);
    buttons->addWidget(cmdCopy);
    buttons->addWidget(cmdLCClear);

    auto* lower = new QHBoxLayout;
    lower->addLayout(term, 1);
    lower->addSpacing(12);
    lower->addLayout(buttons);

    auto* link = new QHBoxLayout;
    link->addWidget(lblFrwdHtm, 1);
    link->addWidget(cmdFrwdHtm);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label2);
    layout->addLayout(entries);
    layout->addWidget(lblCalcInt);
    layout->addWidget(vseLCcalcaccrs);
    layout->addWidget(lblIntAccrNotice);
    layout->addWidget(fraFreq);
    layout->addLayout(lower);
    layout->addLayout(link);
    layout->addWidget(pnlStatus);
    // Wide enough for the longest method caption, which does not wrap.
    int widest = 0;
    for (const auto& [i, o] : optCalc)
        widest = std::max(widest, o->sizeHint().width());
    const QMargins m = layout->contentsMargins();
    // The larger of two widths wins, the second being the widest caption with the margins and 24
    // pixels to spare. At 15 twips a pixel 8400 twips are 560 pixels, so a caption of 620 with
    // margins of 9 on each side raises the minimum to 662.
    setMinimumWidth(std::max(forms::TwipsToPixels(8400), widest + m.left() + m.right() + 24));
}

// Must run after BuildControls, since it reaches into the finished controls. The handlers of the
// button groups and of the term boxes receive the index at which the control was put into its
// array.
void frmCalcPymt::BindEvents()
{
    // Refused keys are named in the window's status panel.
    forms::SetStatusLine(this, [this](const QString& text) { pnlStatus->setText(text); });
    forms::Events(cmdCalc)->OnClick([this] { cmdCalc_Click(); });
    forms::Events(cmdCopy)->OnClick([this] { cmdCopy_Click(); });
    forms::Events(cmdLCClear)->OnClick([this] { cmdLCClear_Click(); });
    forms::Events(cmdFrwdHtm)->OnClick([this] { cmdFrwdHtm_Click(); });

    forms::OnClick(optFreq, this, &frmCalcPymt::optFreq_Click);
    forms::OnClick(optCalc, this, &frmCalcPymt::optCalc_Click);
    forms::OnGotFocus(optFreq, this, &frmCalcPymt::optFreq_GotFocus);
    forms::OnGotFocus(optCalc, this, &frmCalcPymt::optCalc_GotFocus);
    forms::OnLostFocus(optFreq, this, &frmCalcPymt::optFreq_LostFocus);
    forms::OnLostFocus(optCalc, this, &frmCalcPymt::optCalc_LostFocus);
    forms::OnKeyPress(optFreq, this, &frmCalcPymt::optFreq_KeyPress);
    forms::OnKeyPress(optCalc, this, &frmCalcPymt::optCalc_KeyPress);

    forms::OnGotFocus(txtLCAmount, this, &frmCalcPymt::txtLCAmount_GotFocus);
    forms::OnValidate(txtLCAmount, this, &frmCalcPymt::txtLCAmount_Validate);
    forms::OnLostFocus(txtLCAmount, this, &frmCalcPymt::txtLCAmount_LostFocus);
    forms::OnKeyPress(txtLCAmount, this, &frmCalcPymt::txtLCAmount_KeyPress);

    forms::OnGotFocus(txtLCRate, this, &frmCalcPymt::txtLCRate_GotFocus);
    forms::OnValidate(txtLCRate, this, &frmCalcPymt::txtLCRate_Validate);
    forms::OnLostFocus(txtLCRate, this, &frmCalcPymt::txtLCRate_LostFocus);
    forms::OnKeyPress(txtLCRate, this, &frmCalcPymt::txtLCRate_KeyPress);

    forms::OnGotFocus(txtLCTerm, this, &frmCalcPymt::txtLCTerm_GotFocus);
    forms::OnValidate(txtLCTerm, this, &frmCalcPymt::txtLCTerm_Validate);
    forms::OnLostFocus(txtLCTerm, this, &frmCalcPymt::txtLCTerm_LostFocus);
    forms::OnKeyPress(txtLCTerm, this, &frmCalcPymt::txtLCTerm_KeyPress);

    forms::OnGotFocus(txtLCPymt, this, &frmCalcPymt::txtLCPymt_GotFocus);
    forms::OnKeyPress(txtLCPymt, this, &frmCalcPymt::txtLCPymt_KeyPress);

    // The button is captured by value, because the loop variable is gone by the time the focus
    // arrives.
    for (styledButton* b : {cmdCalc, cmdCopy, cmdLCClear})
        forms::Events(b)->OnGotFocus([this, b] { ShowStatus(b); });
}

// ---- Loading and defaults ------------------------------------------------------------

void frmCalcPymt::Form_Load()
{
    CrvnBas::TraceGuard trace(*this, "!Sub Form_Load");
    // While this is set the focus handlers of the option buttons, Copy Payment and typing in the
    // term boxes do nothing. It must be cleared at the end, or they would stay dead.
    Loading = true;
    // The tag is the outcome that Result reports. It starts empty and stays so unless Copy Payment
    // or Cancel writes to it.
    forms::SetTag(this, QString());
    SetDefaults(defaults_);
    SetToolTips();
    Loading = false;
}

void frmCalcPymt::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only the first show places the window and sets its starting state; a later one leaves the
    // position and the focus alone.
    if (shown_)
        return;
    shown_ = true;
    if (parentWidget()) {
        const QRect owner = parentWidget()->window()->frameGeometry();
        // Puts the middle of this window on the middle of the owner. With the owner's centre at
        // (700, 400) and this window's own centre at (299, 249), the top left corner goes to (401,
        // 151).
        move(owner.center() - rect().center());
    }
    // SetDefaults has asked for this already, but the window was still hidden then and
    // FocusQuietly passed it over.
    FocusTermField();
    for (styledButton* b : {cmdCalc, cmdCopy, cmdLCClear})
        b->Refresh();
    // Taken after the defaults are in the boxes, so they are the starting point that Cancel and
    // reject hand to DiscardEntries.
    entries_.Take(this);
}

void frmCalcPymt::SetDefaults(const CalcPymtDefaults& d)
{
    txtLCAmount->setText(d.balanceText);
    // CalcAmount and CalcRate hold the figures last taken from the boxes. KeepOrRestore compares
    // with them to tell a real change from a mere visit to the field, so they must be set together
    // with the texts. An unreadable balance counts as 0.
    CalcAmount = CrvnBas::ReadAmount(d.balanceText).value.value_or(0);
    txtLCRate->setText(d.rateText);
    CalcRate = Figure(WithoutPercent(d.rateText));

    AcctMethod = PaymentCalc::MethodForBasis(d.intBasis);
    LastMethod = AcctMethod;
    optCalc(AcctMethod)->setChecked(true);

    // No billing frequency yet: monthly, with nothing to compare against.
    AcctFreq = d.frequency >= 0 && d.frequency < PaymentCalc::kFrequencyCount ? d.frequency : -1;
    // Monthly is only shown as a starting choice here. AcctFreq itself stays -1, which switches
    // off the comparisons in optFreq_LostFocus and cmdCopy_Click.
    const int freq = AcctFreq >= 0 ? AcctFreq : int(PaymentCalc::Monthly);
    if (optFreq(freq)->isChecked())
        optFreq_Click(freq); // already selected: the change still sets the term fields up
    else
        optFreq(freq)->setChecked(true);
    LastFreq = freq;

    // Runs after the frequency is set, because optFreq_Click may write to these boxes. The
    // remembered terms are zeroed with them, so the two agree at the start.
    for (int i = 0; i < 3; ++i)
        txtLCTerm(i)->setText(u"0"_s);
    TermAtFocus = {0, 0, 0};
    WithdrawPayment();
    FocusTermField();
}

void frmCalcPymt::SetToolTips()
{
    toolTips_.SetOn(defaults_.toolTips);
    for (QWidget* w : {static_cast<QWidget*>(cmdCalc), static_cast<QWidget*>(cmdCopy),
                       static_cast<QWidget*>(cmdLCClear), static_cast<QWidget*>(cmdFrwdHtm)})
        toolTips_.Add(w);
}

// ---- Result ------------------------------------------------------------------------------

CalcPymtResult frmCalcPymt::Result() const { return {forms::Tag(this), txtLCPymt->text()}; }

// The outcome is read while the window object still exists, after the modal loop has ended. The
// payment text comes back however the window was closed; the tag "DONE", set by cmdCopy_Click, is
// what marks it as accepted, so a caller must look at that first.
CalcPymtResult frmCalcPymt::Run(const CalcPymtDefaults& defaults, QWidget* owner)
{
    frmCalcPymt calc(defaults, owner);
    forms::ShowModal(calc);
    return calc.Result();
}

// ---- Helpers -------------------------------------------------------------------------------

void frmCalcPymt::WithdrawPayment()
{
    // The flag, the button and the shown figure change together, so that an old payment can be
    // neither copied nor mistaken for one that fits the new entries.
    PymtReady = false;
    cmdCopy->setEnabled(false);
    txtLCPymt->setText(u"0.00"_s);
}

int frmCalcPymt::SelectedFrequency() const
{
    for (const auto& [i, o] : optFreq)
        if (o->isChecked())
            return i;
    // With no button checked the answer is -1, which callers must not use as a plain index.
    // optFreq_LostFocus tests for it.
    return -1;
}

int frmCalcPymt::SelectedMethod() const
{
    for (const auto& [i, o] : optCalc)
        if (o->isChecked())
            return i;
    // Falls back to the first method, not to -1, so the result can be used as a method number
    // without a test.
    return 0;
}

// Relies on optFreq_Click, which enables the weeks box for the weekly kinds of payment and the
// years and months boxes for the others.
QLineEdit* frmCalcPymt::TermField() const { return txtLCTerm(2)->isEnabled() ? txtLCTerm(2) : txtLCTerm(0); }

void frmCalcPymt::FocusTermField() { FocusQuietly(TermField()); }

void frmCalcPymt::ShowStatus(QWidget* control, const QString& text)
{
    // A null text and an empty one differ here: null asks for the help in the control's tag, while
    // an empty text that is not null clears the panel.
    pnlStatus->setText(text.isNull() ? forms::TagHelpText(forms::Tag(control)) : text);
}

void frmCalcPymt::TakeFocusBack(QWidget* field)
{
    // Must come before the focus is restored, as it looks at where the focus has gone. Afterwards
    // Calculate would no longer be the active control and its click would not be skipped.
    NoteRefusal();
    forms::RestoreFocus(field);
}

void frmCalcPymt::NoteRefusal()
{
    // The focus comes back without passing through another field, so only a
    // click on Calculate (which took the focus on its way down) is left to skip.
    SkipCheck = forms::ActiveControl() == cmdCalc;
}

bool frmCalcPymt::TextLeaveChecksRun()
{
    // The flag works once: it is cleared as it is read, so the next departure is checked again.
    // The Validate handlers call LeaveChecksRun directly and so do not use it up.
    if (SkipCheck) {
        SkipCheck = false;
        return false;
    }
    return LeaveChecksRun();
}

void frmCalcPymt::KeepOrRestore(QLineEdit* field, const QString& entry, const QString& accountWhat,
                                const QString& accountText, double& taken)
{
    // The texts are compared, not the numbers, so callers must first bring the entry into the
    // account's format. On No the account's text goes back into the box before the value is read
    // below.
    if (field->text() != accountText &&
        forms::MsgBox(u"Your "_s + entry + u" entry - "_s + field->text() + u" - does not equal this Account's current "_s +
                          accountWhat + u" ("_s + accountText + u")... "_s + kCrlf + kCrlf +
                          u"Do you want to continue anyway?"_s,
                      kAsk, kVerifyTitle) != forms::vbYes)
        field->setText(accountText);
    // An unreadable amount keeps the figure taken before, while an unreadable rate counts as 0. If
    // 10,000.00 was taken, 12,000.00 is typed and the user answers No, the box reads 10,000.00
    // again, the value equals `taken` and a finished payment stands. On Yes the value is 12000 and
    // the payment is withdrawn.
    const double value = field == txtLCAmount ? CrvnBas::ReadAmount(field->text()).value.value_or(taken)
                                              : Figure(WithoutPercent(field->text()));
    if (value != taken)
        WithdrawPayment();
    taken = value;
}

bool frmCalcPymt::LeaveChecksRun() const
{
    QWidget* to = forms::ActiveControl();
    // When the focus has gone to another window, such as a message box or another program, the
    // user has not left the entry, so nothing is checked.
    if (!to || to->window() != this)
        return false;
    // Cancel must work with a bad entry in the box. The button is known by its caption, ampersand
    // included, so a new caption in BuildControls must be changed here as well.
    return forms::CaptionOf(to) != QLatin1String("&Cancel");
}

void frmCalcPymt::RememberFocus(QLineEdit* field)
{
    // This is the text that Esc puts back. A handler that reformats its box on entry must do so
    // before calling here, as txtLCAmount_GotFocus does.
    textAtFocus_ = field->text();
    forms::SelectAllText(field);
    ShowStatus(field);
    FocusCtl = field;
}

// Handles the two keys that the text boxes share and returns true if it used one, so the caller
// leaves out its own filter. Enter moves on to the next field and Esc undoes the edit. Setting
// KeyAscii to 0 swallows the key.
bool frmCalcPymt::EditKey(QLineEdit* field, int& KeyAscii)
{
    if (KeyAscii == kEnter) {
        KeyAscii = 0;
        forms::FocusNextInWalk(focusWidget());
        return true;
    }
    if (KeyAscii == kEsc) {
        KeyAscii = 0;
        field->setText(textAtFocus_);
        forms::SelectAllText(field);
        return true;
    }
    return false;
}

// ---- Calculate ---------------------------------------------------------------------------------

void frmCalcPymt::cmdCalc_Click()
{
    // The press on Calculate took the focus from a field whose entry was then refused. The click
    // that follows is dropped once, so that no calculation runs on the entry the user is being
    // asked to correct.
    if (SkipCheck) {
        SkipCheck = false;
        return;
    }
    CrvnBas::TraceGuard trace(*this, "!Sub cmdCalc_Click");
    forms::WaitCursor hourglass;
    using PaymentCalc::Problem;

    PaymentCalc::Result r;
    int freq = SelectedFrequency();
    // Repeats only while the accrual method does not suit the frequency. On Yes the fitting method
    // is checked and the next pass reads it through SelectedMethod: NeedsExactDays moves to
    // 365/365, NeedsThirtyDays to 360/360. Other outcomes leave the loop and are dealt with below.
    for (;;) {
        r = PaymentCalc::Compute({txtLCAmount->text(), txtLCRate->text(), txtLCTerm(0)->text(), txtLCTerm(1)->text(),
                                  txtLCTerm(2)->text(), freq, SelectedMethod()});
        if (r.problem != Problem::NeedsExactDays && r.problem != Problem::NeedsThirtyDays)
            break;
        const PaymentCalc::Message m = PaymentCalc::MessageFor(r, freq);
        forms::Beep();
        if (forms::MsgBox(m.text, m.style, m.title) != forms::vbYes) {
            // Set before the focus moves, so a text box that loses it by this move skips its
            // LostFocus check. Leaving the frequency buttons clears the flag again.
            SkipCheck = true;
            FocusQuietly(optFreq.at(freq));
            return;
        }
        optCalc(r.problem == Problem::NeedsExactDays ? PaymentCalc::ExactDays365 : PaymentCalc::Equal30DayMonths)
            ->setChecked(true);
    }

    // The amount and rate taken, as far as the checks read them.
    if (r.problem != Problem::UnreadableEntry)
        CalcAmount = r.amount;
    // The rate is written back and taken only for the outcomes listed here; for others the box
    // keeps what was typed. With CalcRate in step, leaving the box later without a change does not
    // withdraw the payment.
    if (r.problem == Problem::None || r.problem == Problem::Rate || r.problem == Problem::CalculationFailed) {
        txtLCRate->setText(r.trimmedRate);
        CalcRate = r.rate;
    }

    if (!r.Ok()) {
        const PaymentCalc::Message m = PaymentCalc::MessageFor(r, freq);
        if (m.beep)
            forms::Beep();
        // No payment survives a failed calculation, whatever the kind of failure.
        WithdrawPayment();
        forms::MsgBox(m.text, m.style, m.title);
        // Comes after the message box, because the focus would otherwise move to the message and
        // back. A problem that names no field leaves the focus where it is.
        switch (m.focus) {
        case PaymentCalc::Field::Amount: FocusQuietly(txtLCAmount); break;
        case PaymentCalc::Field::Rate: FocusQuietly(txtLCRate); break;
        case PaymentCalc::Field::Years: FocusQuietly(txtLCTerm(0)); break;
        case PaymentCalc::Field::Weeks: FocusQuietly(txtLCTerm(2)); break;
        default: break;
        }
        return;
    }

    // The entries are shown again as the calculation read them. Only the term boxes in use for
    // this frequency are rewritten, since the others are disabled and hold 0. Without an amount
    // text the boxes stay as typed.
    if (!r.amountText.isEmpty()) {
        txtLCAmount->setText(r.amountText);
        txtLCRate->setText(r.rateText);
        if (PaymentCalc::IsWeekly(freq)) {
            txtLCTerm(2)->setText(r.weeksText);
        } else {
            txtLCTerm(0)->setText(r.yearsText);
            txtLCTerm(1)->setText(r.monthsText);
        }
    }
    txtLCPymt->setText(r.paymentText);
    PymtReady = true;
    // The button must be enabled before it is given the focus, as FocusQuietly passes over a
    // disabled control.
    cmdCopy->setEnabled(true);
    FocusQuietly(cmdCopy);
}

// ---- Copy Payment, Cancel, product page ----------------------------------------------------------

void frmCalcPymt::cmdCopy_Click()
{
    if (Loading)
        return;
    // Both conditions are needed: a figure above zero in the box and the flag that it came from
    // the present entries. A calculated payment of 0.00 is therefore not copied.
    if (!(CrvnBas::AmountIn(txtLCPymt).value_or(0) > 0) || !PymtReady) {
        forms::MsgBox(u"The periodic payment must be calculated..."_s + kCrlf + kCrlf +
                          u"With the Loan Term filled-in click the 'Calculate' button to compute the payment."_s,
                      forms::vbExclamation, u"Unable to proceed..."_s);
        FocusTermField();
        return;
    }
    const QString bullet = u"\t\u00B7 "_s;
    QString list;
    bool ask = false;
    // Compared as text with what the account supplied, so the form of the number counts too:
    // 10000.00 and 10,000.00 would be listed as different.
    if (txtLCAmount->text() != defaults_.balanceText) {
        list += bullet + u"Loan Amount"_s + kCrlf;
        ask = true;
    }
    if (txtLCRate->text() != defaults_.rateText) {
        list += bullet + u"Interest Rate"_s + kCrlf;
        ask = true;
    }
    if (SelectedMethod() != AcctMethod)
        list += bullet + u"Interest Accrual Basis"_s + kCrlf;
    // With no billing frequency on the account there is nothing to differ from, and a frequency
    // chosen here is not listed.
    if (AcctFreq >= 0 && !optFreq(AcctFreq)->isChecked()) {
        list += bullet + u"Payment Frequency"_s + kCrlf;
        ask = true;
    }
    if (ask && forms::MsgBox(u"The following field(s) for this Account do NOT match the entries used to calculate the "
                             u"current Periodic Payment..."_s +
                                 kCrlf + list + kCrlf +
                                 u"Do you REALLY want to use this calculated payment for the selected Corvane Account?"_s,
                             kAsk, u"Please confirm action"_s) != forms::vbYes) {
        // A No also gives up the payment, so Calculate has to be run again before another copy.
        WithdrawPayment();
        FocusTermField();
        return;
    }
    // The tag is set before the window closes, since Run reads it as soon as the modal loop ends.
    forms::SetTag(this, u"DONE"_s);
    accept();
}

void frmCalcPymt::cmdLCClear_Click()
{
    if (!CrvnBas::DiscardEntries(entries_))
        return;
    forms::SetTag(this, u"CANCEL"_s);
    // Calls the base class directly. The override below would put the question about discarding
    // entries a second time.
    QDialog::reject();
}

// Reached by Esc and by closing the window, which Qt also sends here. If the user chooses to keep
// the entries the window stays open; otherwise it closes with the tag still empty, not "CANCEL".
void frmCalcPymt::reject()
{
    if (CrvnBas::DiscardEntries(entries_))
        QDialog::reject();
}

void frmCalcPymt::cmdFrwdHtm_Click()
{
    if (!forms::ShellOpen(ProductPageAddress()))
        forms::MsgBox(u"Unable to open browser or find page..."_s + kCrlf + kCrlf +
                          u"Please point your browser to: "_s + QString::fromLatin1(HelpMenu::kMakerWebAddress),
                      forms::vbInformation, u"Please note..."_s);
}

// ---- Frequency and method -----------------------------------------------------------------------

void frmCalcPymt::optFreq_Click(int Index)
{
    const bool weekly = PaymentCalc::IsWeekly(Index);
    // The term as it stands, in the unit the fields are about to leave.
    const double t = weekly ? 12 * rt::Val(txtLCTerm(0)->text()) + rt::Val(txtLCTerm(1)->text())
                            : rt::Val(txtLCTerm(2)->text());

    // The old term was read into `t` above because this loop sets the boxes it disables to 0. `t`
    // is in months on the way to weeks and in weeks on the way back.
    for (int i = 0; i < 3; ++i) {
        // True for the weeks box when the payments are weekly or bi-weekly, and for years and
        // months when they are not.
        const bool on = (i == 2) == weekly;
        QLineEdit* e = txtLCTerm(i);
        e->setEnabled(on);
        QPalette pal = e->palette();
        pal.setColor(QPalette::Base, on ? QColor(Qt::white) : QApplication::palette().color(QPalette::Button));
        e->setPalette(pal);
        if (!on)
            e->setText(u"0"_s);
    }

    if (weekly) {
        // A number of weeks is already there, as after a change between Weekly and Bi-Weekly, and
        // it holds for both.
        if (rt::Val(txtLCTerm(2)->text()) > 0)
            return;
        if (t > 0) {
            // Two and a half years are 30 months: 30 / 12 * 52 gives 130 weeks for Bi-Weekly, and
            // 30 * 4.3333 gives 129.999 for Weekly, which the format rounds to 130 as well.
            const double weeks = Index == PaymentCalc::BiWeekly ? t / 12 * 52 : t * 4.3333;
            txtLCTerm(2)->setText(rt::Format(weeks, u"####0"));
            if (rt::Val(txtLCTerm(2)->text()) != TermAtFocus[2])
                WithdrawPayment();
        }
        forms::MsgBox(u"Please enter (or verify) the number of weeks for this loan term."_s, forms::vbExclamation,
                      u"Verify entry..."_s);
        return;
    }
    // Stops without a message if years or months are already filled in or there were no weeks to
    // convert.
    if (rt::Val(txtLCTerm(0)->text()) + rt::Val(txtLCTerm(1)->text()) > 0 || !(t > 0))
        return;
    // Whole years come first and the remaining weeks become months: 130 weeks are 2 years with 26
    // weeks over, and 26 / 52 * 12 gives 6 months.
    txtLCTerm(0)->setText(rt::Format(std::floor(t / 52), u"##0"));
    txtLCTerm(1)->setText(rt::Format(std::fmod(rt::RoundHalfEven(t, 0), 52) / 52 * 12, u"#0"));
    if (rt::Val(txtLCTerm(0)->text()) != TermAtFocus[0] || rt::Val(txtLCTerm(1)->text()) != TermAtFocus[1])
        WithdrawPayment();
    forms::MsgBox(u"Please enter (or verify) the 'Years/Mths.' for this loan term."_s, forms::vbExclamation,
                  u"Verify entry..."_s);
}

void frmCalcPymt::optCalc_Click(int Index)
{
    lblRate->setText(Index == PaymentCalc::ExactDays360 ? u"Nominal Interest &Rate:"_s : u"Annual Interest &Rate:"_s);
}

void frmCalcPymt::optFreq_LostFocus(int)
{
    // Cleared even when the checks below do not run, so a flag left by a refused click cannot
    // swallow a later one.
    SkipCheck = false;
    if (!LeaveChecksRun())
        return;
    int s = SelectedFrequency();
    if (s < 0)
        return;
    // Moving between the buttons of the group asks nothing; the question waits until the focus
    // leaves the group.
    const bool toAnother = optFreq.IndexOf(forms::ActiveControl()) >= 0;
    if (AcctFreq >= 0 && s != AcctFreq && !toAnother &&
        forms::MsgBox(u"Your Payment Frequency selection does not equal this Account's current payment frequency ("_s +
                          defaults_.frequencyText + u")... "_s + kCrlf + kCrlf + u"Do you want to continue anyway?"_s,
                      kAsk, kVerifyTitle) != forms::vbYes) {
        // Checking the button runs optFreq_Click, which switches the term boxes back to the
        // account's unit.
        optFreq(AcctFreq)->setChecked(true);
        s = AcctFreq;
    }
    // Compared after the question, so a choice that was taken back does no harm: on a Monthly
    // account Quarterly answered with No gives Monthly again, equal to LastFreq, and the payment
    // stands.
    if (s != LastFreq)
        WithdrawPayment();
    LastFreq = s;
}

void frmCalcPymt::optCalc_LostFocus(int)
{
    SkipCheck = false;
    if (!LeaveChecksRun())
        return;
    int s = SelectedMethod();
    // As with the frequency, the account's basis is compared only when the focus leaves the group.
    // No test for a missing choice is needed, because SelectedMethod falls back to 0.
    const bool toAnother = optCalc.IndexOf(forms::ActiveControl()) >= 0;
    if (s != AcctMethod && !toAnother &&
        forms::MsgBox(u"Your Interest Accrual Basis selection does not equal this Account's current interest accrual "
                      u"basis ("_s +
                          QString::fromLatin1(kBasisNames[AcctMethod]) + u")... "_s + kCrlf + kCrlf +
                          u"Do you want to continue anyway?"_s,
                      kAsk, kVerifyTitle) != forms::vbYes) {
        optCalc(AcctMethod)->setChecked(true);
        s = AcctMethod;
    }
    // LastMethod is the basis at the last departure. Only a difference from it, after a possible
    // return to the account's basis, makes the payment out of date.
    if (s != LastMethod)
        WithdrawPayment();
    LastMethod = s;
}

void frmCalcPymt::optFreq_GotFocus(int Index)
{
    if (Loading)
        return;
    ShowStatus(optFreq(Index), Index == PaymentCalc::SemiMonthly || Index == PaymentCalc::Weekly
                                   ? QString()
                                   : u"Select the frequency of scheduled loan payments for this Account"_s);
    FocusCtl = optFreq(Index);
}

void frmCalcPymt::optCalc_GotFocus(int Index)
{
    if (Loading)
        return;
    ShowStatus(optCalc(Index));
    FocusCtl = optCalc(Index);
}

void frmCalcPymt::optFreq_KeyPress(int, int& KeyAscii)
{
    if (KeyAscii != kEnter)
        return;
    KeyAscii = 0;
    // Enter walks down the window: from the method to the checked frequency, and from there to the
    // term box in use.
    FocusTermField();
}

void frmCalcPymt::optCalc_KeyPress(int, int& KeyAscii)
{
    if (KeyAscii != kEnter)
        return;
    KeyAscii = 0;
    FocusQuietly(optFreq.at(SelectedFrequency()));
}

// ---- Amount --------------------------------------------------------------------------------------

void frmCalcPymt::txtLCAmount_GotFocus()
{
    // Shown without grouping while it is edited; a refused text stays as typed.
    if (const auto amount = CrvnBas::AmountIn(txtLCAmount))
        txtLCAmount->setText(rt::Format(*amount, u"Fixed"));
    // Comes after the reformatting above, so that the remembered text is the ungrouped one and the
    // selection covers the new text.
    RememberFocus(txtLCAmount);
}

void frmCalcPymt::txtLCAmount_Validate(bool& Cancel)
{
    if (!LeaveChecksRun())
        return;
    // Shared by the refusals below. Cancel keeps the focus in the box, and NoteRefusal makes a
    // click on Calculate that caused the departure do nothing.
    const auto refuse = [&] {
        forms::SelectAllText(txtLCAmount);
        NoteRefusal();
        Cancel = true;
    };
    // The one amount reader: a text that is no amount, or one beyond what
    // the books hold, is refused naming the box, never taken as 0.
    if (!CrvnBas::ReadAmountOrSay(txtLCAmount).value)
        return refuse();
    // An empty box turns into 0.00 here and is then refused by the test for an amount above zero.
    if (txtLCAmount->text().trimmed().isEmpty())
        txtLCAmount->setText(u"0.00"_s);
    if (!(CrvnBas::AmountIn(txtLCAmount).value_or(0) > 0)) {
        forms::MsgBox(u"You MUST furnish a Loan Amount to calculate a periodic payment."_s, forms::vbExclamation,
                      u"Illegal entry..."_s);
        txtLCAmount->setText(u"0.00"_s);
        refuse();
    }
}

void frmCalcPymt::txtLCAmount_LostFocus()
{
    if (!TextLeaveChecksRun())
        return;
    // The grouping must be back before KeepOrRestore compares texts: 12000 becomes 12,000.00, the
    // form in which it can match the account's balance.
    if (const auto amount = CrvnBas::AmountIn(txtLCAmount))
        txtLCAmount->setText(rt::Format(*amount, u"Standard"));
    KeepOrRestore(txtLCAmount, u"Loan Amount"_s, u"principal balance"_s, defaults_.balanceText, CalcAmount);
}

void frmCalcPymt::txtLCAmount_KeyPress(int& KeyAscii)
{
    // Esc is caught before EditKey, which would put the remembered text back unformatted. Here a
    // readable amount returns with two decimals and no grouping, and an unreadable one returns
    // just as it was.
    if (KeyAscii == kEsc) {
        KeyAscii = 0;
        const auto kept = CrvnBas::ReadAmount(textAtFocus_).value;
        txtLCAmount->setText(kept ? rt::Format(*kept, u"Fixed") : textAtFocus_);
        forms::SelectAllText(txtLCAmount);
        return;
    }
    if (!EditKey(txtLCAmount, KeyAscii))
        forms::FilterNumberKey(txtLCAmount, KeyAscii, false);
}

// ---- Rate -------------------------------------------------------------------------------------------

void frmCalcPymt::txtLCRate_GotFocus()
{
    RememberFocus(txtLCRate);
    // Must follow RememberFocus, which has just put the general help into the panel; this text
    // replaces it for the 365/360 method.
    if (SelectedMethod() == PaymentCalc::ExactDays360)
        ShowStatus(txtLCRate, u"Enter the NOMINAL interest rate for this loan"_s);
}

void frmCalcPymt::txtLCRate_Validate(bool& Cancel)
{
    if (!LeaveChecksRun())
        return;
    const QString t = WithoutPercent(txtLCRate->text());
    // An empty box is no error: it passes here and is set to 0.00 below, where the question about
    // a zero rate may still follow.
    if (!t.isEmpty() && !Numeric(t)) {
        forms::MsgBox(txtLCRate->text().trimmed() + u" is not a valid numeric value ..."_s + kCrlf +
                          u"please try again."_s,
                      forms::vbInformation, u"Illegal entry!"_s);
        txtLCRate->setText(u"0.00"_s);
        forms::SelectAllText(txtLCRate);
        NoteRefusal();
        Cancel = true;
        return;
    }
    if (t.isEmpty())
        txtLCRate->setText(u"0.00"_s);
    // Asked only if the account itself has a rate above zero, so a loan without interest raises no
    // question. On No the account's rate returns and the focus stays in the box for another try.
    if (Figure(WithoutPercent(txtLCRate->text())) <= 0 && Figure(WithoutPercent(defaults_.rateText)) > 0 &&
        forms::MsgBox(u"Do you really want to calculate a Periodic Payment with a ZERO interest rate?"_s, kAsk,
                      kVerifyTitle) != forms::vbYes) {
        txtLCRate->setText(defaults_.rateText);
        forms::SelectAllText(txtLCRate);
        NoteRefusal();
        Cancel = true;
    }
}

void frmCalcPymt::txtLCRate_LostFocus()
{
    if (!TextLeaveChecksRun())
        return;
    QString t = WithoutPercent(txtLCRate->text());
    if (!Numeric(t))
        t = u"0.0000"_s;
    // Brings the rate to four decimals without a sign, so "7.25%" becomes 7.2500 and can match the
    // account's text in KeepOrRestore.
    txtLCRate->setText(rt::Format(std::fabs(Figure(t)), u"##0.0000"));
    KeepOrRestore(txtLCRate, u"Interest Rate"_s, u"interest rate"_s, defaults_.rateText, CalcRate);
}

void frmCalcPymt::txtLCRate_KeyPress(int& KeyAscii)
{
    if (EditKey(txtLCRate, KeyAscii))
        return;
    if (KeyAscii == kPoint) {
        // A point typed over a fully selected rate replaces it, so the old text is cleared first
        // and the empty-box case below takes over.
        if (!txtLCRate->text().isEmpty() && txtLCRate->selectedText() == txtLCRate->text())
            txtLCRate->clear();
        if (txtLCRate->text().isEmpty()) {
            // A leading point becomes "0." with the cursor behind it, so typing .075 gives 0.075.
            // The key is then swallowed, or a second point would follow.
            txtLCRate->setText(u"0."_s);
            txtLCRate->setCursorPosition(2);
            KeyAscii = 0;
            return;
        }
    }
    forms::FilterNumberKey(txtLCRate, KeyAscii, false);
}

// ---- Term --------------------------------------------------------------------------------------------

void frmCalcPymt::txtLCTerm_GotFocus(int Index)
{
    RememberFocus(txtLCTerm(Index));
    // Only the whole number is kept. txtLCTerm_LostFocus and optFreq_Click compare with it to
    // decide whether the payment still fits the term.
    TermAtFocus[size_t(Index)] = int(rt::Val(txtLCTerm(Index)->text()));
}

void frmCalcPymt::txtLCTerm_Validate(int Index, bool& Cancel)
{
    if (!LeaveChecksRun())
        return;
    QLineEdit* e = txtLCTerm(Index);
    const QString t = e->text().trimmed();
    // An empty box quietly becomes 0, while a text that is no number also becomes 0 but is
    // reported and keeps the focus.
    if (t.isEmpty()) {
        e->setText(u"0"_s);
    } else if (!Numeric(t)) {
        forms::MsgBox(t + u" is not a valid numeric value ..."_s + kCrlf + u"please try again."_s, forms::vbInformation,
                      u"Illegal entry!"_s);
        e->setText(u"0"_s);
        forms::SelectAllText(e);
        NoteRefusal();
        Cancel = true;
    }
}

void frmCalcPymt::txtLCTerm_LostFocus(int Index)
{
    if (!TextLeaveChecksRun())
        return;
    QLineEdit* e = txtLCTerm(Index);
    if (!Numeric(e->text()))
        e->setText(u"0"_s);
    const double value = Figure(e->text());
    if (Index == 0 && value != std::floor(value)) {
        // 2.5 years are 2 years and 6 months, whatever months were entered.
        txtLCTerm(0)->setText(rt::Format(std::floor(value), u"##0"));
        // Part months are dropped: 1.3 years are 15.6 months, taken as 15, which leaves 3 months
        // beside the 1 year.
        txtLCTerm(1)->setText(rt::Format(std::fmod(std::floor(value * 12), 12), u"##0"));
    } else if (Index == 1 && value >= 12) {
        const QString years = txtLCTerm(0)->text();
        // Twelve months or more are carried into years: 30 months give 2 years and 6 months.
        const QString y = rt::Format(std::floor(value / 12), u"##0");
        const QString m = rt::Format(std::fmod(value, 12), u"##0");
        // With years already entered the carried years would overwrite them, not add to them, so
        // the user is asked first. With no years the carry is made without a question.
        if (rt::Val(years) > 0) {
            const QString question = rt::Val(years) != rt::Val(y) ? u"Do you want to replace the existing Years entry?"_s
                                                                   : u"Is this what you want as the Loan Term?"_s;
            if (forms::MsgBox(u"You have already entered '"_s + years +
                                  u"' in the Years field ... your current 'Months' entry would equate to "_s + y +
                                  (std::floor(value / 12) > 1 ? u" years"_s : u" year"_s) + u" and "_s + m +
                                  u" months."_s + kCrlf + kCrlf + question,
                              forms::vbYesNo | forms::vbDefaultButton2 | forms::vbQuestion,
                              u"Please Confirm..."_s) != forms::vbYes) {
                // On No both boxes keep their texts and the focus returns to the months. The early
                // return leaves the payment and the remembered term untouched.
                TakeFocusBack(e);
                return;
            }
        }
        txtLCTerm(0)->setText(y);
        txtLCTerm(1)->setText(m);
    }
    // The box is read again, because the steps above may have rewritten it: after 30 months were
    // carried over it holds 6, and that is compared with the value at focus.
    const double now = std::fabs(rt::Val(e->text()));
    if (int(now) != TermAtFocus[size_t(Index)])
        WithdrawPayment();
    e->setText(rt::Format(now, u"##0"));
    // Remembers the tidied value, so leaving the box again without a change does not count as one.
    TermAtFocus[size_t(Index)] = int(rt::Val(e->text()));
}

void frmCalcPymt::txtLCTerm_KeyPress(int Index, int& KeyAscii)
{
    // Keys that arrive while the window is still loading are swallowed, so they cannot alter the
    // terms being set.
    if (Loading) {
        KeyAscii = 0;
        return;
    }
    if (!EditKey(txtLCTerm(Index), KeyAscii))
        forms::FilterDigitKey(txtLCTerm(Index), KeyAscii);
}

// ---- Payment -------------------------------------------------------------------------------------------

void frmCalcPymt::txtLCPymt_GotFocus()
{
    if (const auto payment = CrvnBas::AmountIn(txtLCPymt))
        txtLCPymt->setText(rt::Format(*payment, u"Standard"));
    // Selecting the figure lets the user copy it to the clipboard, although the box takes no
    // typing.
    forms::SelectAllText(txtLCPymt);
    ShowStatus(txtLCPymt, u"This is a calculated value - no entry is permitted!"_s);
    FocusCtl = txtLCPymt;
}

void frmCalcPymt::txtLCPymt_KeyPress(int& KeyAscii)
{
    if (KeyAscii != kEnter)
        return;
    KeyAscii = 0;
    // Enter leads back to Calculate, the way to get a new figure into this read-only box.
    FocusQuietly(cmdCalc);
}

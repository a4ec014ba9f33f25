/*
 * Runs the modal dialog in which a loan's renewal is entered: new dates, the amounts paid with it
 * and the billing terms that follow. Construction builds the controls, binds their events and
 * loads them from info_, summing the open bills into billed_ on the way. An amount box has a
 * record in held_ of its text, value and refusal, so totals and results use the accepted value as
 * long as the text still matches. Leaving a field checks it and refreshes the totals it feeds;
 * Transfer, Autopost and Bill Post fill the paid boxes in one step. Okay repeats the checks across
 * fields, sets the Tag to "OKAY" and closes, while Cancel sets "CANCEL"; Entries() gathers the
 * result.
 */
#include "corvane/transactions/frmRenewal.h"

#include "controls/button/styledButton.h"
#include "corvane/app/AppState.h"
#include "corvane/app/Trace.h"
#include "corvane/billing/BillingText.h"
#include "corvane/dialogs/DialogLook.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/dialogs/HelpMenu.h"
#include "corvane/dialogs/frmCalendar.h"
#include "corvane/engine/DueDates.h"
#include "corvane/engine/PaymentSplit.h"
#include "corvane/transactions/frmAutoPost.h"
#include "corvane/transactions/frmPayBills.h"

#include "platform/forms/EntryRules.h"
#include "platform/forms/Events.h"
#include "platform/forms/BoxLook.h"
#include "platform/forms/Forms.h"
#include "platform/forms/TabWalk.h"
#include "platform/forms/Modal.h"
#include "platform/forms/FixedBorder.h"
#include "platform/runtime/Cents.h"
#include "platform/runtime/Runtime.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace transactions;
using billing::Standard;
using rt::Cents;
namespace B = CrvnBas::col::BILLING;

namespace {

const QString kCrlf2 = u"\r\n\r\n"_s;
const QString kInconsistent = u"Inconsistent dates..."_s;
const QString kIllegal = u"Illegal entry..."_s;
const QString kConflicting = u"Conflicting entries..."_s;
constexpr int kHelpContext = 256;

// Paid fields of txtRenew and the billed element each takes on Transfer.
constexpr int kPaidInterest = 2, kPaidPrincipal = 3, kPaidOther = 4, kPaidLateFee = 5, kPaidEscrow = 6;
// The three parts RecomputeEscrow adds up. The escrow total is not among them because it is their
// sum, and counting it would double the figure.
constexpr int kEscrowFields[] = {B::InsEscro, B::TaxEscro, B::OthEscro};

// Indexed like lblAcctInfo, 0 to 11. The thirteenth label, 12, is the total paid and has
// lblTotPdRenewal as its caption. Texts 3 and 8 are starting values that GetLoadInfo replaces
// through the labels' Tags.
const char* const kAcctCaptions[12] = {
    "Acct. No.: ",
    "Acct. Name: ",
    "Existing Maturity Date: ",
    "Billed Int. Due: ", // "Billed Int. Due thru " + the latest bill's date, when there is one
    "Billed Principal Pymts. Due: ",
    "Billed Other Amounts Due: ",
    "Total Late Fees Due: ",
    "Billed Escrow Amounts Due: ",
    "Accr Int Due thru ",
    "Current Principal Balance: ",
    "Total Other Amounts Due: ",
    "TOTAL Billed Amounts Due: ",
};
// Indexed like txtRenew: 0 and 1 are the dates, 2 to 6 the amounts in the order of the kPaid
// constants. Changing the order here means changing those constants too.
const char* const kRenewCaptions[7] = {
    "New Maturity Date: ",
    "Effective Trans. Date: ",
    "Interest Paid with Renewal: ",
    "Principal Paid with renewal: ",
    "Other Amt Paid with renewal: ",
    "Late Fees Paid with renewal: ",
    "Escrow Amt Pd with renewal: ",
};

// The form an amount takes while its box has the focus; Standard gives the form it rests in.
QString Fixed(double amount)
{
    return rt::Format(amount, u"Fixed");
}

// The name a message gives a box: the caption beside it without its colon.
QString BoxName(const char* caption)
{
    // The captions end in a colon and a blank, so the blank must go first for the colon to be
    // found: "New Maturity Date: " becomes "New Maturity Date". A caption without a colon comes
    // back merely trimmed.
    QString name = QString::fromLatin1(caption).trimmed();
    if (name.endsWith(u':'))
        name.chop(1);
    return name;
}

// Focus moves after messages may meet a hidden or disabled control; they are
// done with failures ignored.
void FocusQuietly(QWidget* w)
{
    // A null pointer is accepted, so a caller that found no box to name can pass it straight on.
    // isVisible is false before the window is shown, which is why the first focus is set in
    // showEvent.
    if (w != nullptr && w->isEnabled() && w->isVisible())
        w->setFocus(Qt::OtherFocusReason);
}

} // namespace

// The order matters. The font is set before BuildControls, which derives its bold font from it;
// the controls must exist before BindEvents attaches to them; and Form_Load comes last because it
// writes into them.
frmRenewal::frmRenewal(const RenewalLoadInfo& info, QWidget* owner)
    : QDialog(owner), info_(info)
{
    setObjectName(u"frmRenewal"_s);
    setWindowTitle(u"Loan Renewal Form"_s);
    setFont(DialogLook::FormFont(u"MS Sans Serif"_s, 8.25));
    BuildControls();
    HelpMenu::SetWhatsThis(this, kHelpContext);
    BindEvents();
    Form_Load();
}

// Okay and Cancel clear this flag themselves. Clearing it here as well covers a window destroyed
// without either, which would otherwise leave the form marked as open.
frmRenewal::~frmRenewal()
{
    CrvnBas::App.OpenFlags[CrvnBas::OpenFlag::Renewal] = false;
}

// ---- Building ----------------------------------------------------------------------------

void frmRenewal::BuildControls()
{
    const auto caption = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    // Makes a right-aligned box starting at 0.00. The date boxes are made by it too, and their
    // callers then blank them, align them left and limit their length.
    const auto amountField = [this](const QString& name, QWidget* parent) {
        auto* e = new QLineEdit(u"0.00"_s, parent);
        e->setObjectName(name);
        e->setAlignment(Qt::AlignRight);
        // The checked reader refuses what the books cannot hold, naming the box.
        CrvnBas::TakeWholeAmounts(e);
        e->setFixedWidth(forms::TwipsToPixels(1400));
        return e;
    };
    // The index ties a picker to its date box: 0 and 1 stand beside the first two txtRenew boxes,
    // 2 and 3 beside Next Due and Oldest Due. cmdCalndr_Click relies on the same numbering.
    const auto pickerButton = [](QWidget* parent, int i) {
        auto* b = new styledButton(parent);
        b->setObjectName(u"cmdCalndr_%1"_s.arg(i));
        b->setButtonType(3);
        b->setColorScheme(styledButton::SystemColors);
        b->setCaption(u"..."_s);
        b->setFixedSize(forms::TwipsToPixels(330), forms::TwipsToPixels(300));
        forms::MarkPanel(b, true);
        forms::SetTag(b, u" Click to display a pop-up Calendar "_s);
        return b;
    };

    // ---- What is billed and due (left) ------------------------------------------------------
    auto* billed = new QGridLayout;
    billed->setVerticalSpacing(3);
    // Thirteen labels for twelve captions: 0 and 1 go into the header, 2 to 11 into the left grid,
    // and 12 beside the total on the right. The Tag carries a label's caption, so GetLoadInfo can
    // change the wording before it is shown.
    for (int i = 0; i <= 12; ++i) {
        auto* value = new QLabel(this);
        value->setObjectName(u"lblAcctInfo_%1"_s.arg(i));
        lblAcctInfo.Set(i, value);
        if (i >= 2) {
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            value->setFrameShape(QFrame::Panel);
            value->setFrameShadow(QFrame::Sunken);
            value->setMinimumWidth(forms::TwipsToPixels(1400));
        }
        if (i < 12)
            forms::SetTag(value, QString::fromLatin1(kAcctCaptions[i]));
    }
    // Pushed in index order, so captions_[i] belongs to lblAcctInfo(i). Nothing may be added to
    // captions_ before this loop, or the pairs shift.
    for (int i = 0; i < 12; ++i)
        captions_.push_back(caption(QString::fromLatin1(kAcctCaptions[i])));
    QFont bold = font();
    bold.setBold(true);
    lblAcctInfo(0)->setFont(bold);
    lblAcctInfo(1)->setFont(bold);
    lblAcctInfo(11)->setFont(bold);
    lblAcctInfo(12)->setFont(bold);
    captions_[11]->setFont(bold);
    // The grid row is the index less 2: the existing maturity (2) lands in row 0 and the billed
    // total (11) in row 9.
    for (int i = 2; i <= 11; ++i) {
        billed->addWidget(captions_[size_t(i)], i - 2, 0);
        billed->addWidget(lblAcctInfo(i), i - 2, 1);
    }

    // ---- Paid with the renewal (right) ----------------------------------------------------------
    auto* paid = new QGridLayout;
    paid->setVerticalSpacing(3);
    for (int i = 0; i <= 6; ++i) {
        auto* e = amountField(u"txtRenew_%1"_s.arg(i), this);
        // The two dates undo the amount look. Ten characters are just enough for a full
        // mm/dd/yyyy.
        if (i < 2) {
            e->setText(QString());
            e->setAlignment(Qt::AlignLeft);
            forms::SetTypedLength(e, 10);
        }
        e->setAccessibleName(BoxName(kRenewCaptions[i]));
        txtRenew.Set(i, e);
        paid->addWidget(caption(QString::fromLatin1(kRenewCaptions[i])), i, 0);
        paid->addWidget(e, i, 1);
    }
    for (int i = 0; i < 2; ++i) {
        styledButton* b = pickerButton(this, i);
        cmdCalndr.Set(i, b);
        paid->addWidget(b, i, 2);
    }
    lblTotPdRenewal = caption(u"TOTAL Paid with renewal: "_s);
    lblTotPdRenewal->setObjectName(u"lblTotPdRenewal"_s);
    lblTotPdRenewal->setFont(bold);
    paid->addWidget(lblTotPdRenewal, 7, 0);
    paid->addWidget(lblAcctInfo(12), 7, 1);

    cmdPost = DialogLook::NewButton(this, "cmdPost", u"&Autopost"_s);
    cmdPost->setFixedSize(forms::TwipsToPixels(1215), forms::TwipsToPixels(375));
    forms::SetTag(cmdPost, u" Click to automatically split a total payment to interest & principal paid "_s);
    cmdBT = DialogLook::NewButton(this, "cmdBT", u"&Bill Post"_s);
    cmdBT->setFixedSize(forms::TwipsToPixels(1215), forms::TwipsToPixels(375));
    forms::SetTag(cmdBT, u" Click to select outstanding bill(s) to be paid with this loan renewal "_s);
    // Shown only while a paid amount has the focus; the window keeps their room.
    for (styledButton* b : {cmdPost, cmdBT}) {
        QSizePolicy policy = b->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        b->setSizePolicy(policy);
    }
    auto* posts = new QHBoxLayout;
    posts->addStretch(1);
    posts->addWidget(cmdPost);
    posts->addWidget(cmdBT);
    paid->addLayout(posts, 8, 0, 1, 3);
    paid->setRowStretch(9, 1);

    cmdBilled2Paid = new styledButton(this);
    cmdBilled2Paid->setObjectName(u"cmdBilled2Paid"_s);
    cmdBilled2Paid->setButtonType(3);
    cmdBilled2Paid->setColorScheme(styledButton::SystemColors);
    // Non-breaking blanks: the caption stays on one line.
    cmdBilled2Paid->setCaption(u"\u00B7\u00B7\u00B7> &Transfer to Amounts Paid  \u00B7\u00B7\u00B7>"_s.replace(
        QLatin1Char(' '), QChar(0x00A0)));
    // Wide enough for its caption on one line.
    const QFontMetrics metrics(cmdBilled2Paid->font());
    // The text is measured without its "&", which marks the shortcut letter. A quarter of the
    // width and 24 pixels are added for the button's edges: a text 200 pixels wide gives a button
    // of 200 * 5 / 4 + 24 = 274.
    cmdBilled2Paid->setFixedSize(
        metrics.horizontalAdvance(u"\u00B7\u00B7\u00B7> Transfer to Amounts Paid  \u00B7\u00B7\u00B7>"_s) * 5 / 4 + 24,
        forms::TwipsToPixels(375));
    forms::MarkPanel(cmdBilled2Paid, true);
    forms::SetTag(cmdBilled2Paid, u" Click to transfer Billed amounts to the 'Paid' fields "_s);

    auto* header = new QHBoxLayout;
    header->addWidget(captions_[0]);
    header->addWidget(lblAcctInfo(0));
    header->addSpacing(24);
    header->addWidget(captions_[1]);
    header->addWidget(lblAcctInfo(1), 1);

    auto* middle = new QHBoxLayout;
    middle->addLayout(billed);
    middle->addSpacing(8);
    auto* transfer = new QVBoxLayout;
    transfer->addStretch(1);
    transfer->addWidget(cmdBilled2Paid);
    transfer->addStretch(1);
    middle->addLayout(transfer);
    middle->addSpacing(8);
    middle->addLayout(paid);

    // ---- Billing after the renewal ---------------------------------------------------------------
    vseBillInfo = new QGroupBox(u" Existing Billing Info data/options ... edit as necessary "_s, this);
    vseBillInfo->setObjectName(u"vseBillInfo"_s);
    auto* bill = new QGridLayout(vseBillInfo);
    bill->setVerticalSpacing(3);
    lblPayFreq = new QLabel(vseBillInfo);
    lblPayFreq->setObjectName(u"lblPayFreq"_s);
    bill->addWidget(lblPayFreq, 0, 0, 1, 6, Qt::AlignHCenter);
    struct Place { int col; const char* label; int row; int column; };
    const Place places[] = {
        {B::NextDue, "Next Pymt. Due: ", 1, 0},          {B::LastDue, "Oldest Pymt. Due: ", 2, 0},
        {B::SchdBal, "Scheduled Prin Bal: ", 3, 0},      {B::BillAmt, "Total amount of billed payment: ", 4, 0},
        {B::PerPymt, "Periodic pymt:", 1, 3},            {B::InsEscro, "Insur. escrow:", 2, 3},
        {B::TaxEscro, "Tax escrow:", 3, 3},              {B::OthEscro, "Other escrow:", 4, 3},
        {B::TotEscro, "Escrow pmt:", 5, 3},
    };
    // txtBInfo is indexed by the billing column, not by a running number, so its focus handlers
    // receive a B:: constant. A box sits one grid column right of its label: labels in 0 and 3,
    // boxes in 1 and 4, with column 2 left for the pickers.
    for (const Place& p : places) {
        QLineEdit* e = amountField(u"txtBInfo_%1"_s.arg(p.col), vseBillInfo);
        e->setAccessibleName(BoxName(p.label));
        txtBInfo.Set(p.col, e);
        auto* l = new QLabel(QString::fromLatin1(p.label), vseBillInfo);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        bill->addWidget(l, p.row, p.column);
        bill->addWidget(e, p.row, p.column + 1);
    }
    for (int col : {B::NextDue, B::LastDue}) {
        txtBInfo(col)->setText(QString());
        txtBInfo(col)->setAlignment(Qt::AlignLeft);
        forms::SetTypedLength(txtBInfo(col), 10);
    }
    // Both are results that RecomputeEscrow writes, so they can be neither typed in nor reached by
    // focus. BindEvents leaves them out of the edited fields for the same reason.
    for (int col : {B::BillAmt, B::TotEscro}) {
        txtBInfo(col)->setReadOnly(true);
        txtBInfo(col)->setFocusPolicy(Qt::NoFocus);
        txtBInfo(col)->setStyleSheet(forms::kButtonFaceBox);
    }
    // Pickers 2 and 3 go to rows 1 and 2, the rows of Next Due and Oldest Due in the table above.
    for (int i = 2; i <= 3; ++i) {
        styledButton* b = pickerButton(vseBillInfo, i);
        cmdCalndr.Set(i, b);
        bill->addWidget(b, i - 1, 2);
    }
    chkIntOnly = new QCheckBox(u"Bill Interest ONLY"_s, vseBillInfo);
    chkIntOnly->setObjectName(u"chkIntOnly"_s);
    chkInclInt = new QCheckBox(u"Billed Amt includes interest"_s, vseBillInfo);
    chkInclInt->setObjectName(u"chkInclInt"_s);
    chkChgLtFees = new QCheckBox(u"Charge Late Fees for delinquent payments"_s, vseBillInfo);
    chkChgLtFees->setObjectName(u"chkChgLtFees"_s);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(chkIntOnly);
    boxes->addSpacing(12);
    boxes->addWidget(chkInclInt);
    boxes->addSpacing(12);
    boxes->addWidget(chkChgLtFees);
    boxes->addStretch(1);
    bill->addLayout(boxes, 6, 0, 1, 6);
    bill->setColumnStretch(2, 1);

    // ---- Okay, Help, Cancel ----------------------------------------------------------------------
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const QString captionsOf[] = {u"&Okay"_s, u"&Help"_s, u"&Cancel"_s};
    const QString tags[] = {u" Accept entries and process this renewal "_s, u" Display Help topic for this form "_s,
                            u" Discard entries and return to previous screen "_s};
    // The positions are fixed meanings: 0 is Okay, 1 Help, 2 Cancel. cmdRenew_Click and
    // LeaveChecksRun both test for these numbers.
    for (int i = 0; i < 3; ++i) {
        // Kept in a local so that the pointer from constData stays valid throughout the call.
        const QByteArray name = "cmdRenew_" + QByteArray::number(i);
        styledButton* b = DialogLook::NewButton(this, name.constData(), captionsOf[i]);
        b->setFixedSize(forms::TwipsToPixels(1215), forms::TwipsToPixels(375));
        forms::SetTag(b, tags[i]);
        cmdRenew.Set(i, b);
        buttons->addWidget(b);
        buttons->addSpacing(12);
    }
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addLayout(middle);
    layout->addWidget(vseBillInfo);
    layout->addLayout(buttons);
    forms::FixedBorder(this);
}

void frmRenewal::BindEvents()
{
    editing_ = new forms::FieldEditing(this);
    for (int i = 0; i <= 6; ++i)
        editing_->Attach(txtRenew(i), i < 2 ? forms::FieldKind::Date : forms::FieldKind::SignedNumber);
    for (int col : {B::NextDue, B::LastDue})
        editing_->Attach(txtBInfo(col), forms::FieldKind::Date);
    for (int col : {B::SchdBal, B::PerPymt, B::InsEscro, B::TaxEscro, B::OthEscro})
        editing_->Attach(txtBInfo(col), forms::FieldKind::SignedNumber);
    for (QCheckBox* box : {chkIntOnly, chkInclInt, chkChgLtFees})
        editing_->Attach(box, forms::FieldKind::Control);

    forms::OnGotFocus(txtRenew, this, &frmRenewal::txtRenew_GotFocus);
    forms::OnLostFocus(txtRenew, this, &frmRenewal::txtRenew_LostFocus);
    forms::OnGotFocus(txtBInfo, this, &frmRenewal::txtBInfo_GotFocus);
    forms::OnLostFocus(txtBInfo, this, &frmRenewal::txtBInfo_LostFocus);
    // The late fee box has a got-focus handler of its own because it may have to pass the focus
    // on, and the interest-only box a lost-focus handler of its own because leaving it ticked
    // rewrites other fields.
    for (QCheckBox* box : {chkIntOnly, chkInclInt})
        forms::Events(box)->OnGotFocus([this, box] { chk_GotFocus(box); });
    forms::OnGotFocus(chkChgLtFees, this, &frmRenewal::chkChgLtFees_GotFocus);
    forms::OnLostFocus(chkIntOnly, this, &frmRenewal::chkIntOnly_LostFocus);
    for (QCheckBox* box : {chkInclInt, chkChgLtFees})
        forms::Events(box)->OnLostFocus([this] { SkipCheck = false; });

    forms::OnClick(cmdRenew, this, &frmRenewal::cmdRenew_Click);
    forms::OnClick(cmdCalndr, this, &frmRenewal::cmdCalndr_Click);
    forms::OnGotFocus(cmdCalndr, this, &frmRenewal::cmdCalndr_GotFocus);
    forms::OnClick(cmdBilled2Paid, this, &frmRenewal::cmdBilled2Paid_Click);
    forms::OnClick(cmdBT, this, &frmRenewal::cmdBT_Click);
    forms::OnClick(cmdPost, this, &frmRenewal::cmdPost_Click);
}

// ---- Loading ----------------------------------------------------------------------------------

void frmRenewal::Form_Load()
{
    CrvnBas::TraceGuard trace(*this, "!Sub Form_Load");
    Loading = true;
    CrvnBas::App.OpenFlags[CrvnBas::OpenFlag::Renewal] = true;
    forms::SetTag(this, QString());
    GetLoadInfo();
    SetToolTips();
    // Escrow is paid and billed only on an escrow account.
    const bool escrow = info_.escrowAccount;
    // The escrow boxes are zeroed after GetLoadInfo has filled them and before the totals are
    // made. RecomputeEscrow adds the boxes without asking about the account, so a loaded 50.00 on
    // an account without escrow would otherwise count in the billed payment.
    txtRenew(kPaidEscrow)->setEnabled(escrow);
    if (!escrow)
        ShowAmount(txtRenew(kPaidEscrow), Cents());
    for (int col : kEscrowFields) {
        txtBInfo(col)->setEnabled(escrow);
        if (!escrow)
            ShowAmount(txtBInfo(col), Cents());
    }
    UpdtTotPaid();
    RecomputeEscrow();
    ShowPostButtons(false);
    for (auto [i, b] : cmdRenew)
        b->Refresh();
    for (styledButton* b : {cmdBilled2Paid, cmdBT, cmdPost})
        b->Refresh();
    Loading = false;
    // Taken last, when the loaded and zeroed values are in place, so that the form's own filling
    // is not mistaken for the user's entries when Cancel passes this to DiscardEntries.
    entries_.Take(this);
}

void frmRenewal::GetLoadInfo()
{
    lblAcctInfo(0)->setText(info_.acctNum.trimmed());
    lblAcctInfo(1)->setText(info_.acctName);
    lblAcctInfo(2)->setText(billing::DateText(info_.maturity));

    // The old loan's final bill carries the whole balance: its principal is
    // renewed, not billed. The billed interest runs through the latest
    // bill's date (the maturity's, for a final bill made on it).
    Cents* sums = billed_; // interest, principal, other, late fee, escrow
    // The order of these five sums is shared: labels 3 to 7 show them in turn, Transfer copies
    // them by position, and Autopost takes billed_[0] as the interest. Summing in Cents keeps
    // fractions of a cent from building up across the bills.
    std::fill(billed_, billed_ + 5, Cents());
    const auto cents = [](double v) { return Cents::Of(v); };
    QDate billedThru;
    // Two bills owing interest of 100.00 and 50.00 and principal of 200.00 and 9,000.00, the
    // second being the final bill, give 150.00 interest and 200.00 principal. The final bill's
    // other parts and its date still count.
    for (const OutstandingBill& b : info_.bills) {
        sums[0] += cents(b.due[PartInterest]);
        sums[2] += cents(b.due[PartOther]);
        sums[3] += cents(b.due[PartLateFee]);
        sums[4] += cents(b.due[PartEscrow]);
        if (!info_.finalBill || b.id != *info_.finalBill)
            sums[1] += cents(b.due[PartPrincipal]);
        // A bill without a valid date adds its amounts but does not move the date. When no bill
        // has one, billedThru stays invalid and the caption below carries no date.
        if (b.billDate.isValid() && (!billedThru.isValid() || billedThru < b.billDate))
            billedThru = b.billDate;
    }
    forms::SetTag(lblAcctInfo(3), billedThru.isValid()
                                      ? u"Billed Int. Due thru "_s + rt::Format(billedThru, u"m/d/yy") + u": "_s
                                      : u"Billed Int. Due: "_s);
    billedTotal_ = Cents();
    for (int k = 0; k < 5; ++k) {
        lblAcctInfo(3 + k)->setText(Standard(sums[k].Value()));
        billedTotal_ += sums[k];
    }
    lblAcctInfo(11)->setText(Standard(billedTotal_.Value()));
    // With nothing billed there is nothing to transfer. ShowPostButtons applies the same test to
    // Bill Post.
    cmdBilled2Paid->setEnabled(billedTotal_ > Cents());

    forms::SetTag(lblAcctInfo(8), u"Accr Int Due thru "_s + rt::Format(info_.lastUpdt, u"m/d/yy") + u": "_s);
    lblAcctInfo(8)->setText(Standard(info_.accrued.Value()));
    lblAcctInfo(9)->setText(Standard(info_.currBal.Value()));
    lblAcctInfo(10)->setText(Standard(info_.otherDue.Value()));
    // Copied after Tags 3 and 8 have received their dates; done earlier, the captions would show
    // the starting texts.
    for (int i = 0; i < 12; ++i)
        captions_[size_t(i)]->setText(forms::Tag(lblAcctInfo(i)));

    // Both dates start at the existing maturity. Okay refuses a new maturity that is not later
    // than the old one, so the first is a starting point to be changed, while the second can stand
    // as it is.
    const QString maturity = billing::DateText(info_.maturity);
    txtRenew(0)->setText(maturity);
    txtRenew(1)->setText(maturity);

    lblPayFreq->setText(u"[ "_s + info_.freqText + u" pymts. ("_s + info_.dueDayText + u") ]"_s);
    ShowAmount(txtBInfo(B::PerPymt), info_.perPymt);
    ShowAmount(txtBInfo(B::InsEscro), info_.insEscro);
    ShowAmount(txtBInfo(B::TaxEscro), info_.taxEscro);
    ShowAmount(txtBInfo(B::OthEscro), info_.othEscro);
    txtBInfo(B::NextDue)->setText(billing::DateText(info_.nextDue));
    txtBInfo(B::LastDue)->setText(billing::DateText(info_.lastDue));
    chkIntOnly->setChecked(info_.intOnly);
    chkInclInt->setChecked(info_.inclInt);
    chkChgLtFees->setChecked(info_.chgLtFees);
    chkChgLtFees->setEnabled(info_.lateFeesOn);

    // The balance once the billed principal is paid: 10,000.00 with 200.00 billed gives 9,800.00.
    // The final bill's principal is not in the sum, so the balance being renewed is not taken off.
    ShowAmount(txtBInfo(B::SchdBal), info_.currBal - sums[1]);
    for (int i = kPaidInterest; i <= kPaidEscrow; ++i)
        ShowAmount(txtRenew(i), Cents());
}

void frmRenewal::SetToolTips()
{
    toolTips_.SetOn(info_.toolTips);
    for (QWidget* w : {static_cast<QWidget*>(cmdBilled2Paid), static_cast<QWidget*>(cmdPost),
                       static_cast<QWidget*>(cmdBT)})
        toolTips_.Add(w, [](const QWidget* c) { return forms::Tag(c); });
    for (auto [i, b] : cmdCalndr)
        toolTips_.Add(b, [](const QWidget* c) { return forms::Tag(c); });
    for (auto [i, b] : cmdRenew)
        toolTips_.Add(b, [](const QWidget* c) { return forms::Tag(c); });
}

void frmRenewal::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Placing and focusing happen at the first showing alone, so a window that is hidden and shown
    // again keeps its position and its field.
    if (shown_)
        return;
    shown_ = true;
    DialogLook::CentreOnOwner(this);
    FocusQuietly(txtRenew(0));
}

void frmRenewal::keyPressEvent(QKeyEvent* e)
{
    // No close box: Okay and Cancel are the only ways out, so Esc closes nothing.
    if (e->key() == Qt::Key_Escape) {
        // Accepting the key here keeps it from QDialog, whose handling of Esc would reject the
        // dialog without asking about the entries and without setting the Tag.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---- The entries' values -----------------------------------------------------------------------

session::Entered<Cents> frmRenewal::Reading(const QLineEdit* box) const
{
    // "N/A" is what chkIntOnly_LostFocus writes into this box. It counts as 0.00 here, in either
    // case of letters, while the option is ticked; other text goes to the common reader.
    if (box == txtBInfo(B::SchdBal) && chkIntOnly->isChecked() &&
        box->text().trimmed().compare(u"N/A"_s, Qt::CaseInsensitive) == 0)
        return {Cents(), forms::FieldName(box)};
    return CrvnBas::EnteredAmount(box);
}

void frmRenewal::ShowAmount(QLineEdit* box, Cents value)
{
    box->setText(Standard(value.Value()));
    // The text is read back from the box, so the record matches what it really holds.
    // AmountEntered compares the two, and while they agree it returns this value without reading
    // the text again.
    held_[box] = {box->text(), value, QString()};
}

std::optional<Cents> frmRenewal::TakeAmount(QLineEdit* box)
{
    // Always reads the text, even when a value is held. A refusal is recorded too, with no value
    // and its reason, so a later AmountEntered on the same text reports the same reason.
    const session::Entered<Cents> read = Reading(box);
    held_[box] = {box->text(), read.value, read.why};
    return read.value;
}

std::optional<Cents> frmRenewal::Held(const QLineEdit* box) const
{
    return AmountEntered(box).value;
}

session::Entered<Cents> frmRenewal::AmountEntered(const QLineEdit* box) const
{
    // A text changed since its value was taken (typed, its leave check not
    // run yet) is read now.
    const auto held = held_.find(box);
    // If the box was recorded as "1,200.00" and the user has since typed 1300, the texts differ
    // and the new one is read. Without the comparison Okay could work with the old amount.
    if (held != held_.end() && held->second.text == box->text())
        return {held->second.value, forms::FieldName(box), held->second.why};
    return Reading(box);
}

session::Entered<QDate> frmRenewal::DateEntered(const QLineEdit* box) const
{
    const QString text = box->text().trimmed();
    // An empty box is an answer of its own, no date, and does not go through the parser. This is
    // how a renewal without a maturity leaves the window after cmdRenew_Click has blanked the box.
    if (text.isEmpty())
        return {QDate(), forms::FieldName(box)};
    return {rt::ParseDate(text), forms::FieldName(box)};
}

// ---- Totals ------------------------------------------------------------------------------------

void frmRenewal::UpdtTotPaid()
{
    // Adds interest, principal, other and late fees, and escrow on an escrow account. Paid boxes
    // of 150.00, 200.00, 0.00 and 25.00 show 375.00.
    Cents total;
    for (int i = kPaidInterest; i <= kPaidLateFee; ++i)
        total += Shown(txtRenew(i));
    if (info_.escrowAccount)
        total += Shown(txtRenew(kPaidEscrow));
    lblAcctInfo(12)->setText(Standard(total.Value()));
}

void frmRenewal::RecomputeEscrow()
{
    // Has to run after a change to the periodic payment or to an escrow part. Escrow of 50.00,
    // 100.00 and 0.00 gives 150.00, and with a periodic payment of 850.00 the billed payment
    // becomes 1,000.00.
    Cents escrow;
    for (int col : kEscrowFields)
        escrow += Shown(txtBInfo(col));
    ShowAmount(txtBInfo(B::TotEscro), escrow);
    ShowAmount(txtBInfo(B::BillAmt), escrow + Shown(txtBInfo(B::PerPymt)));
}

void frmRenewal::ZeroPayments(bool escrowToo)
{
    // Sets the totals directly, so no RecomputeEscrow is needed afterwards. With escrowToo false
    // the billed payment is still 0.00, which holds because the caller passes false for accounts
    // whose escrow boxes Form_Load has already zeroed.
    ShowAmount(txtBInfo(B::PerPymt), Cents());
    if (escrowToo)
        for (int col : {B::InsEscro, B::TaxEscro, B::OthEscro, B::TotEscro})
            ShowAmount(txtBInfo(col), Cents());
    ShowAmount(txtBInfo(B::BillAmt), Cents());
}

bool frmRenewal::IsPaidField(const QWidget* w) const
{
    for (int i = kPaidInterest; i <= kPaidEscrow; ++i)
        if (w == txtRenew(i))
            return true;
    return false;
}

void frmRenewal::ShowPostButtons(bool shown)
{
    cmdPost->setVisible(shown);
    cmdBT->setVisible(shown && BilledTotal() > Cents());
}

// ---- Buttons -----------------------------------------------------------------------------------

void frmRenewal::cmdBilled2Paid_Click()
{
    // The billed sums are in the paid fields' order: interest, principal, other, late fees, escrow.
    for (int k = 0; k < 4; ++k)
        ShowAmount(txtRenew(kPaidInterest + k), billed_[k]);
    // The box is disabled and holds 0.00 on an account without escrow, so it is left alone there.
    if (info_.escrowAccount)
        ShowAmount(txtRenew(kPaidEscrow), billed_[4]);
    UpdtTotPaid();
    FocusQuietly(txtBInfo(B::PerPymt));
}

void frmRenewal::cmdBT_Click()
{
    CrvnBas::TraceGuard trace(*this, "!Sub cmdBT_Click");
    // Emptied before the chooser opens, so a cancelled choice leaves no earlier bills for
    // Entries() to report.
    chosenBills_.clear();
    const QDate today = info_.today.isValid() ? info_.today : rt::Today();
    frmPayBills chooser(info_.bills, today, info_.escrowAccount, this);
    chooser.setWindowTitle(u"Outstanding bills for acct. "_s + info_.acctNum.trimmed());
    forms::ShowModal(chooser);
    if (forms::Tag(&chooser) == u"CANCEL"_s) {
        FocusQuietly(txtRenew(kPaidInterest));
        return;
    }
    // Summed from the bills themselves, not from the chooser's lines: what
    // the boxes take, the total shows and the payment posts is one figure.
    chosenBills_ = chooser.SelectedIds();
    // The parts are picked out by name because the bill's order and the boxes' order need not
    // agree. The date and the escrow setting are those the chooser was given, so the sums rest on
    // the same terms as its lines.
    const BillAmounts parts = ChosenBillsParts(info_.bills, chosenBills_, today, info_.escrowAccount);
    ShowAmount(txtRenew(kPaidInterest), Cents::Of(parts[PartInterest]));
    ShowAmount(txtRenew(kPaidPrincipal), Cents::Of(parts[PartPrincipal]));
    ShowAmount(txtRenew(kPaidLateFee), Cents::Of(parts[PartLateFee]));
    ShowAmount(txtRenew(kPaidOther), Cents::Of(parts[PartOther]));
    if (info_.escrowAccount)
        ShowAmount(txtRenew(kPaidEscrow), Cents::Of(parts[PartEscrow]));
    lblAcctInfo(12)->setText(Standard(ChosenBillsTotal(info_.bills, chosenBills_, today, info_.escrowAccount)));
    FocusQuietly(txtBInfo(B::PerPymt));
}

void frmRenewal::cmdPost_Click()
{
    CrvnBas::TraceGuard trace(*this, "!Sub cmdPost_Click");
    frmAutoPost dialog(0, this);
    // The renewal splits against the billed interest, not the accrual.
    dialog.chkUseCurrAccr->setChecked(false);
    dialog.chkUseCurrAccr->hide();
    forms::ShowModal(dialog);
    if (forms::Tag(&dialog) == u"CANCEL"_s) {
        FocusQuietly(txtRenew(kPaidInterest));
        return;
    }
    // The total as the dialog's box accepted it (Okay takes no other).
    const Cents amount = dialog.Total().value_or(Cents());
    lblAcctInfo(12)->setText(Standard(amount.Value()));
    const engine::PaymentSplit split = engine::SplitPayment(amount, billed_[0], Cents(), nullptr);
    ShowAmount(txtRenew(kPaidInterest), split.interest);
    ShowAmount(txtRenew(kPaidPrincipal), split.principal);
    // The split yields interest and principal alone. A 25.00 late fee left from an earlier
    // Transfer would be added when UpdtTotPaid next runs, and a 500.00 payment would show as
    // 525.00.
    for (int i : {kPaidOther, kPaidLateFee, kPaidEscrow})
        ShowAmount(txtRenew(i), Cents());
    FocusQuietly(txtBInfo(B::PerPymt));
}

void frmRenewal::cmdCalndr_GotFocus(int)
{
    ShowPostButtons(false);
}

void frmRenewal::cmdCalndr_Click(int Index)
{
    // The order must match the picker numbers given in BuildControls.
    QLineEdit* fields[] = {txtRenew(0), txtRenew(1), txtBInfo(B::NextDue), txtBInfo(B::LastDue)};
    if (Index < 0 || Index > 3)
        return;
    QLineEdit* field = fields[Index];
    long top = 0;
    long left = 0;
    frmCalendar::PlaceBelow(cmdCalndr(Index), top, left);
    // The calendar opens on the date already typed, or on today when the text is no date.
    QDate date = rt::DateValue(field->text());
    if (!date.isValid())
        date = rt::Today();
    // The field changes only when a date was chosen. The two groups keep their own styles: 3 May
    // 2031 is written 5/3/2031 in a renewal date and 05/03/2031 in a billing date. The focus then
    // returns to the field, so its usual check runs on leaving it.
    if (frmCalendar::GetDate(date, top, left) && date.isValid())
        field->setText(rt::Format(date, Index < 2 ? u"m/d/yyyy" : u"mm/dd/yyyy"));
    FocusQuietly(field);
}

void frmRenewal::Refuse(const QString& text, const QString& title, QLineEdit* focus)
{
    forms::MsgBox(text, forms::vbExclamation, title);
    FocusQuietly(focus);
}

bool frmRenewal::Confirm(const QString& text, const QString& title, QLineEdit* focusOnNo)
{
    // Anything but Yes counts as No and puts the user back on the field in question.
    if (forms::MsgBox(text, forms::vbYesNo | forms::vbQuestion, title) == forms::vbYes)
        return true;
    FocusQuietly(focusOnNo);
    return false;
}

void frmRenewal::cmdRenew_Click(int Index)
{
    if (Index == 1) {
        HelpMenu::ShowHelpContext(kHelpContext);
        return;
    }
    if (Index == 2) {
        // When the user chooses to keep the entries the window stays open, with its Tag and open
        // flag untouched.
        if (!CrvnBas::DiscardEntries(entries_))
            return;
        forms::SetTag(this, u"CANCEL"_s);
        CrvnBas::App.OpenFlags[CrvnBas::OpenFlag::Renewal] = false;
        done(QDialog::Rejected);
        return;
    }
    CrvnBas::TraceGuard trace(*this, "!Sub cmdRenew_Click");
    // The checks below run in sequence and the first failure returns with the window still open.
    // Some confirmations write into the boxes, so a later step must look at the box rather than at
    // a date parsed earlier.
    QLineEdit* newMaturity = txtRenew(0);
    QLineEdit* effective = txtRenew(1);
    QLineEdit* next = txtBInfo(B::NextDue);
    QLineEdit* oldest = txtBInfo(B::LastDue);

    // 1. The new maturity: later than the old one, or none after a confirmation.
    QDate maturity = rt::DateValue(newMaturity->text());
    if (maturity.isValid()) {
        // The same date is refused as well: with an existing maturity of 6/30/2030, that day fails
        // and 7/1/2030 passes.
        if (maturity <= info_.maturity) {
            Refuse(u"The NEW Maturity Date should be later than the existing Maturity Date ... please make necessary "
                   u"correction."_s,
                   kInconsistent, newMaturity);
            return;
        }
    } else {
        if (!Confirm(u"The NEW Maturity Date field does not contain a valid date..."_s + kCrlf2 +
                         u"Do you want to renew this loan without a future maturity date?"_s,
                     u"Please confirm..."_s, newMaturity))
            return;
        // Blanked so that Entries() reports no date instead of the invalid text. The local
        // maturity stays invalid, which switches off the later comparisons with it.
        newMaturity->setText(QString());
    }
    // 2. The effective date.
    const QDate eff = rt::DateValue(effective->text());
    if (!eff.isValid()) {
        Refuse(u"The Effective Transaction Date field must contain a valid date."_s, kIllegal, effective);
        return;
    }
    // The same day is allowed, and without a new maturity there is no limit to test.
    if (maturity.isValid() && eff > maturity) {
        Refuse(u"The Effective Transaction Date cannot be later than the new Maturity Date ... please make necessary "
               u"correction."_s,
               kInconsistent, effective);
        return;
    }
    // 3. Next Due.
    const QDate nextDue = rt::DateValue(next->text());
    if (!nextDue.isValid()) {
        Refuse(u"The Next Payment Due field must contain a valid date."_s, kIllegal, next);
        return;
    }
    if (!NextDueAfterTheBills())
        return;
    // The box is parsed again because NextDueAfterTheBills may just have moved the date. The
    // nextDue read above is good for the validity test alone; using it here could pass a date
    // beyond the maturity.
    if (maturity.isValid() && rt::DateValue(next->text()) > maturity) {
        Refuse(u"The new Maturity Date is PRIOR to Next Payment Due date ... please make necessary correction."_s,
               kInconsistent, next);
        return;
    }
    // 4. Oldest Due.
    const QDate oldestDue = rt::DateValue(oldest->text());
    if (oldestDue.isValid()) {
        // Also compared with the date now in the box. Equal dates pass, which is what accepting
        // the offer below produces.
        if (oldestDue > rt::DateValue(next->text())) {
            Refuse(u"The Oldest Payment Due cannot be later than the Next Payment Due date ... please make necessary "
                   u"correction."_s,
                   kInconsistent, next);
            return;
        }
    } else {
        if (!Confirm(u"The Oldest Payment Due field must contain a valid date."_s + kCrlf2 +
                         u"Should it be the same as the Next Payment Due date ("_s + next->text() + u")?"_s,
                     kIllegal, oldest))
            return;
        oldest->setText(next->text());
    }
    // 5. Every amount as its box's rule accepted it: a box that holds a text
    // the rule refused is named, and the window stays.
    if (const std::optional<session::Refusal> refused = session::RenewalController::Check(Entries())) {
        // The refusal gives the box by name, so both control arrays are searched for it. If no
        // name matches, the pointer stays null and the message appears without a focus move.
        QLineEdit* named = nullptr;
        for (auto [i, box] : txtRenew)
            if (forms::FieldName(box) == refused->box)
                named = box;
        for (auto [i, box] : txtBInfo)
            if (forms::FieldName(box) == refused->box)
                named = box;
        Refuse(refused->message, kIllegal, named);
        return;
    }
    // 6. All passed.
    CrvnBas::App.OpenFlags[CrvnBas::OpenFlag::Renewal] = false;
    // Set before done(), since the caller resumes once the modal loop ends and the Tag must by
    // then tell Okay from Cancel.
    forms::SetTag(this, u"OKAY"_s);
    done(QDialog::Accepted);
}

bool frmRenewal::NextDueAfterTheBills()
{
    QLineEdit* next = txtBInfo(B::NextDue);
    // The latest bill that still owes and stays after the renewal.
    QDate latest;
    for (const OutstandingBill& b : info_.bills) {
        // The final bill is skipped because its balance is what is being renewed, so its date must
        // not hold back the next due date.
        if (info_.finalBill && b.id == *info_.finalBill)
            continue;
        // Half a cent is the limit because the amounts are doubles: a remainder of 0.004 rounds to
        // 0.00 and is not owed, 0.005 counts as a cent. One such part is enough for the bill to
        // owe.
        const bool owes = std::any_of(std::begin(b.due), std::end(b.due), [](double v) { return v >= 0.005; });
        if (owes && (!latest.isValid() || latest < b.billDate))
            latest = b.billDate;
    }
    const QDate typed = rt::DateValue(next->text());
    // The rule gets its questions asked through the callback, so the billing code needs no window
    // of its own. No result means Okay must stop; a date other than the typed one is written back
    // for the later steps to read.
    const std::optional<QDate> due =
        billing::NextDuePastABill(typed, latest, info_.billFreq, info_.dueDay, [&](const QString& question) {
            return forms::MsgBox(question, forms::vbYesNo | forms::vbQuestion, kInconsistent) == forms::vbYes;
        });
    if (!due) {
        FocusQuietly(next);
        return false;
    }
    if (*due != typed)
        next->setText(billing::DateText(*due));
    return true;
}

// ---- Fields ------------------------------------------------------------------------------------

void frmRenewal::ShowFixed(QLineEdit* field)
{
    // A text its rule refused stays as typed, to be corrected.
    if (const std::optional<Cents> value = Held(field)) {
        // The text changes but the value does not, so the record is renewed with the new text.
        // Otherwise the two would differ and AmountEntered would read the box again.
        field->setText(Fixed(value->Value()));
        held_[field] = {field->text(), value, QString()};
    }
}

void frmRenewal::txtRenew_GotFocus(int Index)
{
    QLineEdit* field = txtRenew(Index);
    if (Index < 2) {
        field->setText(field->text().trimmed());
        ShowPostButtons(false);
    } else {
        ShowFixed(field);
        ShowPostButtons(true);
    }
    OldFieldText = field->text();
    // Remembered so that LeaveChecksRun can bring the focus back here after Help.
    FocusCtl = field;
}

void frmRenewal::txtBInfo_GotFocus(int Index)
{
    QLineEdit* field = txtBInfo(Index);
    // Autopost and Bill Post serve the paid amounts alone, however the focus
    // came here (a key, a click, Transfer).
    ShowPostButtons(false);
    if (Index == B::NextDue || Index == B::LastDue)
        field->setText(field->text().trimmed());
    else
        ShowFixed(field);
    OldFieldText = field->text();
    FocusCtl = field;
}

void frmRenewal::chk_GotFocus(QCheckBox* box)
{
    ShowPostButtons(false);
    FocusCtl = box;
}

void frmRenewal::chkChgLtFees_GotFocus()
{
    ShowPostButtons(false);
    // Late fees are switched off, so the box turns itself off and hands the focus on. FocusCtl is
    // not set, and Help will not return to a box that cannot take the focus.
    if (!info_.lateFeesOn) {
        chkChgLtFees->setEnabled(false);
        forms::FocusNextInWalk(focusWidget());
        return;
    }
    FocusCtl = chkChgLtFees;
}

void frmRenewal::chkIntOnly_LostFocus()
{
    SkipCheck = false;
    if (!chkIntOnly->isChecked())
        return;
    // Billing interest alone leaves no fixed payment. The two totals are in the list, so they
    // agree with their zeroed parts without a recomputation.
    for (int col : {B::PerPymt, B::InsEscro, B::TaxEscro, B::OthEscro, B::TotEscro, B::BillAmt})
        ShowAmount(txtBInfo(col), Cents());
    // No scheduled balance: the rule reads "N/A" as 0.00 while the box stays ticked.
    txtBInfo(B::SchdBal)->setText(u"N/A"_s);
    // The record of the former balance no longer fits the box. With it gone, AmountEntered turns
    // to Reading, which knows "N/A".
    held_.erase(txtBInfo(B::SchdBal));
}

bool frmRenewal::LeaveChecksRun(QLineEdit* field)
{
    // True tells the caller to check the field. A raised SkipCheck excuses one departure and is
    // used up by it.
    if (SkipCheck) {
        SkipCheck = false;
        return false;
    }
    // By the time a field reports losing the focus, this is the control that received it, and the
    // destination decides whether a check makes sense.
    QWidget* to = QApplication::focusWidget();
    if (to == cmdRenew(1)) {
        // Help leaves the entry as it is, to be checked when the user goes on.
        forms::RestoreFocus(FocusCtl != nullptr ? FocusCtl : field);
        return false;
    }
    // Autopost and Bill Post replace the paid amounts and Cancel drops them, so a complaint about
    // the old text would only stand in the way.
    if (to == cmdPost || to == cmdBT || to == cmdRenew(2))
        return false;
    // A press heading for Transfer or a picker leaves the field to it; Tab
    // onto one checks the field on the way.
    if (!forms::Tabbing()) {
        if (to == cmdBilled2Paid)
            return false;
        for (auto [i, b] : cmdCalndr)
            if (to == b)
                return false;
    }
    // The focus went to another window or program, which is not a move to the next field. No check
    // runs and no message appears; the field gets the focus back and is checked on a move inside
    // this window.
    if (to == nullptr || to->window() != this || !isActiveWindow()) {
        forms::RestoreFocus(field);
        return false;
    }
    return true;
}

void frmRenewal::Fail(QLineEdit* field)
{
    // The whole text is selected so that the next key typed replaces the refused entry.
    forms::RestoreFocus(field);
    forms::SelectAllText(field);
}

bool frmRenewal::CheckDateField(QLineEdit* field)
{
    QString text = field->text().trimmed();
    int errNo = 0;
    // A nonzero errNo means the entry was refused: the box keeps its text and the focus, and false
    // tells the caller to stop. Otherwise the formatted date replaces what was typed.
    const QString result = CrvnBas::FormatDateEntry(field, text, CrvnBas::DateEntryFull, errNo);
    if (errNo != 0) {
        Fail(field);
        return false;
    }
    field->setText(result);
    return true;
}

void frmRenewal::txtRenew_LostFocus(int Index)
{
    QLineEdit* field = txtRenew(Index);
    const bool paid = Index >= kPaidInterest;
    // Asked once and kept, because the call can move the focus and clears SkipCheck; a second call
    // could answer differently.
    const bool checks = LeaveChecksRun(field);
    if (checks) {
        if (Index == 0) {
            // A maturity that is no date is none; the Okay check asks about it.
            if (!rt::IsDate(field->text().trimmed()))
                field->setText(QString());
            else if (!CheckDateField(field))
                return;
        } else if (Index == 1) {
            if (!CheckDateField(field))
                return;
        } else if (const std::optional<Cents> value = TakeAmount(field)) {
            // Puts the accepted value back into its resting form, undoing the plain form ShowFixed
            // gave it for editing.
            ShowAmount(field, *value);
        } else {
            // A text that is no amount holds no value: the box keeps it and the focus.
            CrvnBas::ShowAmountRefused(field, CrvnBas::ReadAmount(field->text()));
            Fail(field);
            return;
        }
    }
    if (paid) {
        field->setCursorPosition(0);
        QWidget* to = QApplication::focusWidget();
        // Moving between paid boxes keeps the two buttons in view. When the checks were skipped
        // they are left as they are, since the focus may be on one of them and hiding it would
        // lose the click.
        if (checks)
            ShowPostButtons(IsPaidField(to));
        // Runs even when the checks were skipped, so the total follows the boxes. A refused amount
        // has returned above and leaves the former total showing.
        UpdtTotPaid();
    }
}

void frmRenewal::txtBInfo_LostFocus(int Index)
{
    QLineEdit* field = txtBInfo(Index);
    if (!LeaveChecksRun(field))
        return;
    if (Index == B::NextDue) {
        // Next Due is required, so an empty box is refused here, before the general date check.
        if (field->text().trimmed().isEmpty()) {
            forms::Beep();
            forms::MsgBox(u"Missing date in Next Payment Due field. Use format 'mm/dd/yy[yy]'."_s, forms::vbExclamation,
                          u"REQUIRED FIELD"_s);
            Fail(field);
            return;
        }
        CheckDateField(field);
        return;
    }
    if (Index == B::LastDue) {
        if (field->text().trimmed().isEmpty()) {
            // An empty Oldest Due takes the Next Due date when that is valid and otherwise stays
            // empty, to be asked about at Okay.
            const QDate next = rt::DateValue(txtBInfo(B::NextDue)->text());
            if (next.isValid())
                field->setText(billing::DateText(next));
            return;
        }
        CheckDateField(field);
        return;
    }

    const std::optional<Cents> taken = TakeAmount(field);
    if (!taken) {
        // A text that is no amount holds no value: the box keeps it and the focus.
        CrvnBas::ShowAmountRefused(field, CrvnBas::ReadAmount(field->text()));
        Fail(field);
        return;
    }
    // For the scheduled balance this is the last step, as neither total depends on it. An "N/A"
    // read as zero is shown as 0.00 from here on.
    ShowAmount(field, *taken);
    const double value = taken->Value();
    const bool escrowField = Index == B::InsEscro || Index == B::TaxEscro || Index == B::OthEscro;
    if (Index == B::PerPymt) {
        // A zero payment is unusual unless interest alone is billed, so it has to be confirmed. No
        // is the default button, and pressing Enter out of habit returns to the field.
        if (!chkIntOnly->isChecked() && value == 0) {
            if (forms::MsgBox(u"You have not entered an amount for the periodic payment ..."_s + kCrlf2 +
                                  u"Is this correct?"_s,
                              forms::vbYesNo | forms::vbDefaultButton2 | forms::vbQuestion,
                              u"Please confirm entry"_s) != forms::vbYes) {
                Fail(field);
                return;
            }
        } else if (chkIntOnly->isChecked() && value > 0) {
            forms::MsgBox(u"The 'Bill Interest ONLY' option is currently selected ... the 'Periodic pymt.' field must "
                          u"contain a 0.00 value."_s,
                          forms::vbInformation, kConflicting);
            // Returns without RecomputeEscrow because ZeroPayments has already set the totals.
            ZeroPayments(info_.escrowAccount);
            return;
        }
        RecomputeEscrow();
        return;
    }
    if (escrowField) {
        // Zero is accepted beside the interest-only option; a positive amount conflicts with it
        // and clears the periodic payment along with the escrow parts.
        if (chkIntOnly->isChecked() && value > 0 && info_.escrowAccount) {
            forms::MsgBox(u"The 'Bill Interest ONLY' option is currently selected ... the 'Escrow' payment fields "
                          u"must contain a 0.00 value."_s,
                          forms::vbInformation, kConflicting);
            ZeroPayments(true);
            return;
        }
        RecomputeEscrow();
    }
}

// ---- Result ------------------------------------------------------------------------------------

session::RenewalEntry frmRenewal::Entries() const
{
    // Starts from the billing row as it was read for this window, and the boxes are added to it.
    // Amounts travel with their box's name and any reason for refusal, which is what lets the
    // check in cmdRenew_Click name the box at fault.
    session::RenewalEntry e(CrvnBas::AsRead<CrvnBas::BillingRow>::Of(info_.billingRead));
    e.newMaturity = DateEntered(txtRenew(0));
    e.effective = DateEntered(txtRenew(1));
    e.intPymt = AmountEntered(txtRenew(kPaidInterest));
    e.prinPymt = AmountEntered(txtRenew(kPaidPrincipal));
    e.otherPymt = AmountEntered(txtRenew(kPaidOther));
    e.ltFeePymt = AmountEntered(txtRenew(kPaidLateFee));
    e.escroPmt = AmountEntered(txtRenew(kPaidEscrow));
    e.nextDue = DateEntered(txtBInfo(B::NextDue));
    e.lastDue = DateEntered(txtBInfo(B::LastDue));
    e.schdBal = AmountEntered(txtBInfo(B::SchdBal));
    e.perPymt = AmountEntered(txtBInfo(B::PerPymt));
    e.insEscro = AmountEntered(txtBInfo(B::InsEscro));
    e.taxEscro = AmountEntered(txtBInfo(B::TaxEscro));
    e.othEscro = AmountEntered(txtBInfo(B::OthEscro));
    e.intOnly = chkIntOnly->isChecked();
    e.inclInt = chkInclInt->isChecked();
    e.chgLtFees = chkChgLtFees->isChecked();
    e.chosenBills = chosenBills_;
    // The chosen bills also go along as full records, found by id and kept in the order they were
    // read. The list stays empty when no bills were chosen through Bill Post.
    for (const CrvnBas::Bill& b : info_.read)
        if (std::find(chosenBills_.begin(), chosenBills_.end(), b.id) != chosenBills_.end())
            e.chosenAsRead.push_back(b);
    return e;
}

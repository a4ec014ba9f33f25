// The fields of the "Billing Info" tab: frames, labels, lengths, help texts
// (Tags), and the events bound to their handlers; the parts both billing tabs
// are built from.
#include "corvane/billing/BillInfoTab.h"
#include "corvane/dialogs/FieldHelpers.h"

#include "corvane/billing/BillingTabParts.h"
#include "corvane/billing/BillingText.h"
#include "corvane/billing/TabHost.h"
#include "corvane/records/OpenBook.h"
#include "corvane/engine/DueDates.h"
#include "corvane/settings/Prefs.h"

#include "controls/button/styledButton.h"
#include "platform/dao/DataControl.h"
#include "platform/forms/Events.h"
#include "platform/forms/FieldEditing.h"
#include "platform/forms/OptionBox.h"
#include "platform/forms/TabWalk.h"
#include "platform/forms/BoxLook.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using namespace billing::parts;

namespace {

// Builds the Billing Info tab from one table of fields and then ties its controls to their
// handlers. Build walks the table once, making a box, caption and Tag for each entry and putting
// them in the head row or in one of three framed grids, and adds the combos, check boxes, locked
// boxes and buttons around them. Boxes are kept in txtBInfo by column number, and later code finds
// them that way. Connect uses what Build made, so Build must run first. The small makers in
// billing::parts give captions, buttons and locked boxes one look.
struct BInfField
{
    // The key of the box in txtBInfo and the number in its object name, not its place in the
    // table: the numbers have gaps (no 6, 7, 9, 11 or 19) and don't follow the order of the
    // entries.
    int col;
    int frame; // 0 mailing, 1 instructions, 2 status, -1 the head row
    // Used twice: as the caption beside the box and as the part of its Tag before the bar.
    const char* label;
    int maxLength;
    const char* help;
};

// The order of the entries is the order of the rows inside each frame, so column 10, last in frame
// 1, lands under the escrow boxes. Build also relies on column 8 being the first entry of frame 1,
// because the combos, the check boxes and the fixed row of the Calc button are counted from it.
constexpr BInfField kBInfFields[] = {
    {0, -1, "Account Number:", 15, "Enter the Accout Number (must be unique). Max chars = 15"},
    {1, -1, "Account Name:", 30, "Enter the account name as it should be used for sorting/indexing"},
    {2, 0, "Name:", 30, "Enter the name as it should appear on the printed bills"},
    {3, 0, "Address 1:", 30, "Enter address line #1 or an 'Attn:' line"},
    {4, 0, "Address 2:", 30, "Enter address line #2 or leave blank"},
    {5, 0, "City, St Zip:", 30, "Enter the city, state, and zip-code for mailing address"},
    {8, 1, "Maturity Date:", 10,
     "Enter the maturity date of this loan, use +/- keys, or click button for calendar (leave blank, if n/a)"},
    {20, 1, "Periodic pymt:", 15, "Enter the amount of a normal periodic payment (excluding any Escrow amounts)"},
    {21, 1, "Insurance escrow:", 15, "Enter the amount of a required periodic Insurance escrow payment"},
    {22, 1, "Tax escrow:", 15, "Enter the amount of a required periodic Tax escrow payment"},
    {23, 1, "Other escrow:", 15, "Enter the amount of any required periodic 'Other' escrow payment (PMI, etc.)"},
    {24, 1, "Total escrow:", 15, "Total of escrow amounts entered on left - no access permitted"},
    {10, 1, "Billed Amount:", 15, "Enter the amount of a normal periodic payment"},
    {12, 2, "Next Payment Due:", 10,
     "Enter the date of the NEXT bill that will become due, use +/- keys, or click button for calendar"},
    {13, 2, "Oldest Payment Due:", 10,
     "Enter the date of the oldest BILL due and unpaid, use +/- keys, or click button for calendar"},
    {14, 2, "Scheduled Principal Bal:", 15, "Enter the scheduled principal balance as of most current Bill"},
    {15, 2, "Billed Interest Due:", 15,
     "Enter total BILLED interest due/unpaid on outstanding bills (auto calculated)"},
    {16, 2, "Billed Principal Due:", 15,
     "Enter total BILLED principal due/unpaid on outstanding bills (auto calculated)"},
    {17, 2, "Billed Other Due:", 15,
     "Enter total BILLED other amounts due/unpaid on outstanding bills (auto calculated)"},
    {18, 2, "Total Late Fees Due:", 15, "Enter total Late Fees due/unpaid on outstanding bills (auto calculated)"},
    {25, 2, "Billed Escrow Due:", 15,
     "Enter total Escrow amounts due/unpaid on outstanding bills (auto calculated)"},
};

// True for the twelve money columns, which Build aligns to the right: 13 is a date and gives
// false, 14 gives true. Connect lists the same columns by hand for their number editing, so a new
// amount field has to be added in both places.
bool IsAmountColumn(int col)
{
    return col == 10 || (col >= 14 && col <= 18) || (col >= 20 && col <= 25);
}

} // namespace

namespace billing::parts {

// Joins caption and help text with a bar. Controls without a caption of their own get a Tag that
// begins with the bar, which is why Connect can drop one character to get a button's help text.
QString TagOf(const char* label, const char* help)
{
    return QString::fromUtf8(label) + u"|"_s + QString::fromUtf8(help);
}

// The parent owns the label, so callers just place it in a layout and keep no pointer.
QLabel* Caption(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// The width is in twips and the height is fixed at 330 of them, so a width of 330 gives the square
// calendar buttons. The fixed size keeps a layout from stretching the button.
styledButton* Button(QWidget* parent, const QString& name, const QString& caption, int widthTwips)
{
    auto* b = new styledButton(parent);
    b->setObjectName(name);
    b->setButtonType(3);
    b->setColorScheme(styledButton::SystemColors);
    b->setCaption(caption);
    b->setFixedSize(forms::TwipsToPixels(widthTwips), forms::TwipsToPixels(330));
    return b;
}

// Read-only rather than disabled: the box can still take the focus, and Connect counts on that to
// send it elsewhere.
QLineEdit* Locked(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setStyleSheet(forms::kButtonFaceBox);
    return e;
}

} // namespace billing::parts

namespace billing {

// Expects a page that has no layout yet, since it installs one. The controls made here are
// children of the page or of a frame on it, so they are freed with the page.
void BillInfoTab::Build(QWidget* page4)
{
    auto* column4 = new QVBoxLayout(page4);
    column4->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    column4->addLayout(head);
    // Indexed by the frame number of the field table, like vseBills, grids and rows.
    const std::array<QString, 3> titles = {u"Mailing Information"_s, u"Billing Instructions"_s, u"Billing Status"_s};
    std::array<QGridLayout*, 3> grids{};
    auto* frames = new QHBoxLayout;
    // The mailing and instruction frames stand in one column, the status
    // frame in another: Tab walks each column down before the next.
    auto* leftColumn = new QWidget(page4);
    leftColumn->setObjectName(u"vseBillsLeft"_s);
    auto* left = new QVBoxLayout(leftColumn);
    left->setContentsMargins(0, 0, 0, 0);
    forms::SetWalkColumn(leftColumn);
    frames->addWidget(leftColumn, 1);
    column4->addLayout(frames, 1);
    for (int i = 0; i < 3; ++i) {
        // The first two frames are children of the left column and the third of the page, so that
        // each walk column holds its own boxes.
        vseBills[i] = new QGroupBox(titles[i], i < 2 ? leftColumn : page4);
        vseBills[i]->setObjectName(u"vseBills%1"_s.arg(i));
        grids[i] = new QGridLayout(vseBills[i]);
        grids[i]->setContentsMargins(4, 4, 4, 4);
        grids[i]->setVerticalSpacing(2);
        if (i < 2) {
            left->addWidget(vseBills[i]);
        } else {
            forms::SetWalkColumn(vseBills[i]);
            frames->addWidget(vseBills[i], 1);
        }
    }
    // The next free grid row of each frame, starting at 0 and carried across the loop.
    std::array<int, 3> rows{};
    for (const BInfField& f : kBInfFields) {
        // The head row's -1 must be caught before it is used as an index into vseBills.
        QWidget* parent = f.frame < 0 ? page4 : static_cast<QWidget*>(vseBills[f.frame]);
        auto* e = new QLineEdit(parent);
        e->setObjectName(u"txtBInfo%1"_s.arg(f.col));
        forms::SetTypedLength(e, f.maxLength);
        forms::SetTag(e, TagOf(f.label, f.help));
        if (IsAmountColumn(f.col))
            e->setAlignment(Qt::AlignRight);
        if (f.frame < 0) {
            head->addWidget(Caption(page4, QString::fromUtf8(f.label)));
            head->addWidget(e, f.col == 0 ? 1 : 2);
        } else {
            // A reference, so that the step at the end of the branch is kept for the frame's next
            // field.
            int& r = rows[f.frame];
            grids[f.frame]->addWidget(Caption(parent, QString::fromUtf8(f.label)), r, 0);
            grids[f.frame]->addWidget(e, r, 1);
            if (f.col == 8 || f.col == 12 || f.col == 13) {
                // Columns 8, 12 and 13 map to button numbers 6, 7 and 8 and to slots 0, 1 and 2:
                // the Next Payment Due box (12) gets cmdCalndr7, kept in cmdCalndrB[1].
                const int index = f.col == 8 ? 6 : f.col == 12 ? 7 : 8;
                auto* b = Button(parent, u"cmdCalndr%1"_s.arg(index), u"..."_s, 330);
                forms::SetTag(b, u"|Click to choose a date from a popup calendar"_s);
                forms::MarkPanel(b, true);
                b->setEnabled(false);
                cmdCalndrB[index - 6] = b;
                grids[f.frame]->addWidget(b, r, 2);
            }
            ++r;
        }
        txtBInfo.Set(f.col, e);
        if (f.col == 8) {
            // Frequency, due day and the options follow the maturity date.
            auto* inst = vseBills[1];
            // Already 1 here, as the maturity date took row 0. The two combos take rows 1 and 2
            // and the check boxes 3 to 5, so the next table entry, the periodic payment, falls on
            // row 6.
            int& r = rows[1];
            cboFreq = new QComboBox(inst);
            cboFreq->setObjectName(u"cboFreq"_s);
            // The code goes in as item data, so a choice can be read by its code whatever its
            // place in the list.
            for (int i = 0; i < int(std::size(engine::kFrequencies)); ++i)
                cboFreq->addItem(QString::fromLatin1(engine::kFrequencies[i].text),
                                 engine::kFrequencies[i].code);
            forms::SetTag(cboFreq, u"Payment Frequency:|Select the frequency of periodic payments"_s);
            cboDueDt = new QComboBox(inst);
            cboDueDt->setObjectName(u"cboDueDt"_s);
            // The choice of days depends on the kind of due date; the list starts out as the
            // monthly one.
            for (const auto& item : engine::DueDayItems(engine::DueKind::Monthly))
                cboDueDt->addItem(item.text, item.code);
            forms::SetTag(cboDueDt, u"Normal Pymt. Date:|Select the 'normal' due date for periodic payments"_s);
            grids[1]->addWidget(Caption(inst, u"Payment Frequency:"_s), r, 0);
            grids[1]->addWidget(cboFreq, r++, 1);
            grids[1]->addWidget(Caption(inst, u"Normal Pymt. Date:"_s), r, 0);
            grids[1]->addWidget(cboDueDt, r++, 1);
            chkIntOnly = new QCheckBox(u"Bill Interest ONLY"_s, inst);
            chkIntOnly->setObjectName(u"chkIntOnly"_s);
            forms::SetTag(chkIntOnly, u"|Mark to bill for interest only (NO principal payments)"_s);
            chkInclInt = new QCheckBox(u"Billed Amt includes interest"_s, inst);
            chkInclInt->setObjectName(u"chkInclInt"_s);
            forms::SetTag(chkInclInt, u"|Unmark for fixed principal payments PLUS accrued interest"_s);
            chkChgLtFees = new forms::OptionBox(u"Charge Late Fees for delinquent payments"_s, inst);
            chkChgLtFees->setObjectName(u"chkChgLtFees"_s);
            forms::SetTag(chkChgLtFees, u"|Mark to assess Late Fees on this account"_s);
            for (QCheckBox* c : {chkIntOnly, chkInclInt, chkChgLtFees})
                grids[1]->addWidget(c, r++, 0, 1, 3);
        }
    }
    for (int col : {0, 1})
        txtBInfo(col)->setStyleSheet(forms::kButtonFaceBox);
    txtBInfo(0)->setReadOnly(true);
    // Billed Amount and Total escrow are shown, not typed. A style sheet replaces the box's former
    // one as a whole, so the button background is given here together with the red.
    for (int col : {10, 24}) {
        txtBInfo(col)->setReadOnly(true);
        txtBInfo(col)->setStyleSheet(u"color: red; background: palette(button);"_s);
    }
    cmdCalcPymt = Button(vseBills[1], u"cmdCalcPymt"_s, u"Calc"_s, 600);
    forms::SetTag(cmdCalcPymt, u"|Calculate a periodic payment"_s);
    // Its place beside the periodic payment is kept while it is hidden:
    // nothing on the tab moves when it shows.
    QSizePolicy calcPlace = cmdCalcPymt->sizePolicy();
    calcPlace.setRetainSizeWhenHidden(true);
    // sizePolicy() gives a copy, so the change has no effect until it is set back.
    cmdCalcPymt->setSizePolicy(calcPlace);
    cmdCalcPymt->setVisible(false);
    // The row is written out, not counted: it is the periodic payment's row as long as one field,
    // two combos and three check boxes stand above it (1 + 2 + 3 = 6). A control added above must
    // raise it.
    grids[1]->addWidget(cmdCalcPymt, 6, 2);
    {
        // The eight status fields of the table filled rows 0 to 7, so the locked boxes take 8, 9
        // and 10.
        int& r = rows[2];
        txtLstPyDt = Locked(vseBills[2], u"txtLstPyDt"_s);
        txtCurrBal = Locked(vseBills[2], u"txtCurrBal"_s);
        txtTotDue = Locked(vseBills[2], u"txtTotDue"_s);
        grids[2]->addWidget(Caption(vseBills[2], u"Last Payment Date:"_s), r, 0);
        grids[2]->addWidget(txtLstPyDt, r++, 1);
        grids[2]->addWidget(Caption(vseBills[2], u"Current Balance:"_s), r, 0);
        grids[2]->addWidget(txtCurrBal, r++, 1);
        grids[2]->addWidget(Caption(vseBills[2], u"Total Billed Amount Due:"_s), r, 0);
        grids[2]->addWidget(txtTotDue, r++, 1);
        // r is now 11, an empty row: giving it the stretch keeps the rows above together at the
        // top.
        grids[2]->setRowStretch(r, 1);
    }
    cmdDelBInfo = Button(page4, u"cmdDelBInfo"_s, u"Delete record"_s, 1300);
    forms::SetTag(cmdDelBInfo, u"|Delete the currently displayed Billing Info record"_s);
    cmdDelBInfo->setVisible(false);
    cmdWizardB = Button(page4, u"cmdWizardB"_s, u"&Wizard"_s, 900);
    forms::SetTag(cmdWizardB, u"|Open the New Billing Info Wizard to simplify the billing setup"_s);
    cmdWizardB->setVisible(false);
}

// Meant to run once, with the page already placed in its window, because page_->window() is taken
// at the time of the call. A second run would connect the lambdas again and run them twice for
// each event.
void BillInfoTab::Connect()
{
    editing_ = new forms::FieldEditing(page_->window());
    // The tab becomes the owner, so the editing helper goes when the tab does.
    editing_->setParent(this);
    editing_->SetStatusSink([this](const QString& text) { host_.SetStatusText(text); });
    // The whole array is attached first; the date and amount boxes are then attached again with
    // their kind, while columns 0 to 5 get no second call.
    editing_->Attach(txtBInfo);
    for (int c : {8, 12, 13})
        editing_->Attach(txtBInfo(c), forms::FieldKind::Date);
    for (int c : {10, 14, 15, 16, 17, 18, 20, 21, 22, 23, 24, 25}) {
        editing_->Attach(txtBInfo(c), forms::FieldKind::SignedNumber);
        CrvnBas::TakeWholeAmounts(txtBInfo(c));
    }
    // The list's type is spelled out because combos and check boxes differ in type, and the braces
    // alone could not settle on one.
    for (QWidget* c : std::initializer_list<QWidget*>{cboFreq, cboDueDt, chkIntOnly, chkInclInt, chkChgLtFees}) {
        editing_->Attach(c, forms::FieldKind::Control);
        // Enter goes on to the next field, as in the boxes.
        forms::Events(c)->OnKeyPress([this, c](int& key) {
            // EnterNext is asked only for Return, and the key is swallowed only when it answers
            // true; otherwise the control still gets it.
            if (key == forms::key::Return && host_.EnterNext(c))
                key = 0;
        });
    }
    forms::OnGotFocus(txtBInfo, this, &BillInfoTab::txtBInfo_GotFocus);
    forms::OnKeyPress(txtBInfo, this, &BillInfoTab::txtBInfo_KeyPress);
    forms::OnLostFocus(txtBInfo, this, &BillInfoTab::txtBInfo_LostFocus);
    forms::OnGotFocus(cboFreq, this, &BillInfoTab::cboFreq_GotFocus);
    forms::OnClick(cboFreq, this, &BillInfoTab::cboFreq_Click);
    forms::OnLostFocus(cboFreq, this, &BillInfoTab::cboFreq_LostFocus);
    forms::OnGotFocus(cboDueDt, this, &BillInfoTab::cboDueDt_GotFocus);
    forms::OnLostFocus(cboDueDt, this, &BillInfoTab::cboDueDt_LostFocus);
    forms::OnLostFocus(chkIntOnly, this, &BillInfoTab::chkIntOnly_LostFocus);
    forms::OnLostFocus(chkInclInt, this, &BillInfoTab::chkInclInt_LostFocus);
    forms::OnClick(chkChgLtFees, this, &BillInfoTab::chkChgLtFees_Click);
    forms::OnLostFocus(chkChgLtFees, this, &BillInfoTab::chkChgLtFees_LostFocus);
    forms::Events(cmdCalcPymt)->OnClick([this] { cmdCalcPymt_Click(); });
    forms::Events(cmdDelBInfo)->OnClick([this] { cmdDelBInfo_Click(); });
    forms::Events(cmdWizardB)->OnClick([this] { cmdWizardB_Click(); });
    // The buttons' help texts: their Tags without the leading "|".
    for (styledButton* b : {cmdDelBInfo, cmdWizardB}) {
        // The Tag is read when the focus comes, so a text changed later is followed: "|Delete
        // the..." shows as "Delete the...".
        connect(b, &styledButton::GotFocus, this, [this, b] {
            if (b->isVisible())
                host_.SetStatusText(forms::Tag(b).mid(1));
        });
    }
    // The Billing Status frame's read-only boxes: in edit and add mode the
    // balance hands the focus back and the other two pass it on; in view mode
    // all three send it to the tab's first box (the list on the account tabs).
    for (QLineEdit* box : {txtLstPyDt, txtCurrBal, txtTotDue}) {
        box->setFocusPolicy(Qt::StrongFocus);
        forms::Events(box)->OnGotFocus([this, box] {
            // While the fields are being filled the focus is left where it lands.
            if (host_.Populating())
                return;
            // Current Balance sends the focus back to Billed Escrow Due (25), or to Total Late
            // Fees Due (18) when 25 is disabled, since a disabled box can't take it.
            if (host_.RecMode() != CrvnBas::RecModeView) {
                if (box != txtCurrBal)
                    billing::FocusNext(box);
                else
                    txtBInfo(txtBInfo(25)->isEnabled() ? 25 : 18)->setFocus(Qt::BacktabFocusReason);
            } else if (host_.CurrentTab() >= 2)
                txtBInfo(0)->setFocus();
            else
                host_.FocusAccountList();
        });
    }
    connect(&dcBillInfo_, &dao::DataControl::Reposition, this,
            forms::Guarded(u"dcBillInfo_Reposition"_s, [this] { dcBillInfo_Reposition(); }));
    // save is a reference, so clearing it tells the data control not to write the record. Modes
    // other than view leave the flag as it came.
    connect(&dcBillInfo_, &dao::DataControl::Validate, this, [this](int&, bool& save) {
        if (host_.RecMode() == CrvnBas::RecModeView)
            save = false;
    });
}

} // namespace billing

// The fields of the "Bills Outstanding" tab: labels, lengths, help texts
// (Tags), the bills grid with its totals, and the events bound to their
// handlers.
#include "corvane/billing/BillsOutTab.h"
#include "corvane/dialogs/FieldHelpers.h"

#include "corvane/billing/BillingTabParts.h"
#include "corvane/billing/BillingText.h"
#include "corvane/billing/TabHost.h"
#include "corvane/records/OpenBook.h"
#include "corvane/settings/Prefs.h"

#include "controls/button/styledButton.h"
#include "platform/dao/DataControl.h"
#include "platform/dao_ui/GridModel.h"
#include "platform/forms/BoxLook.h"
#include "platform/forms/Events.h"
#include "platform/forms/FieldEditing.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Layout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using namespace billing::parts;

namespace {

// Builds the widgets of one page from a small table of field records, then binds them to their
// handlers. Build has to run before Connect, which uses the txtBOut array, the buttons and the
// grid that Build creates. The col number of a record ties the two together: it is the index in
// txtBOut, the suffix of the object name, and the value by which both methods tell dates (1 and 5)
// from amounts. The grid takes its rows through a model on dcBillOut_, and Connect listens to that
// same data control for moves and saves.
struct BOutField
{
    // Index in txtBOut. 0 has no record here, because Build makes that box separately, locked and
    // hidden.
    int col;
    const char* label;
    const char* help;
};

// The order here is the order on the page, top to bottom. The seven records take layout rows 0 to
// 6, so the total lands in row 7 and the late fee remark in row 8.
constexpr BOutField kBOutFields[] = {
    {1, "Bill Due Date:", "Enter the payment Due Date for this Bill, use +/- keys, or click button for calendar"},
    {2, "Billed Interest for pymt. period:", "Enter the interest due for this Bill's payment period"},
    {3, "Billed Principal for pymt. period:", "Enter the principal due for this Bill's payment period"},
    {4, "Billed Other for pymt. period:",
     "Enter any costs or other amounts charged/due for this Bill's payment period"},
    {5, "Late fee due as of: ",
     "Enter the date a Late Fee became due and payable for this Bill, use +/- keys, or click button for calendar"},
    {6, "* Late fee amount due: ", "Enter the amount of the Late Fee currently due for this Bill"},
    {7, "Billed Escrow for pymt. period:",
     "Enter the total amount of Escrow payments due for this Bill's payment period"},
};

// The bills grid shows its amounts in the "Standard" format, right-aligned.
class StandardAmounts : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int ||
            value.typeId() == QMetaType::LongLong)
            return billing::Standard(value.toDouble());
        return QStyledItemDelegate::displayText(value, locale);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base class may set the alignment from the model's own data, so it has to run first
        // or it could undo the line below.
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
};

} // namespace

namespace billing {

void BillsOutTab::Build(QWidget* page5)
{
    auto* column5 = new QVBoxLayout(page5);
    column5->setContentsMargins(0, 0, 0, 0);
    auto* nameRow = new QHBoxLayout;
    auto* name = Locked(page5, u"txtCust1_5"_s);
    name->setAlignment(Qt::AlignLeft);
    txtAcctName = name;
    nameRow->addWidget(Caption(page5, u"Account Name:"_s));
    nameRow->addWidget(name, 1);
    column5->addLayout(nameRow);
    auto* bill = new QGridLayout;
    column5->addLayout(bill);
    // Fills slot 0, so that handlers attached to the whole array have a box there too. It is
    // hidden and stays out of the layout.
    auto* acct = Locked(page5, u"txtBOut0"_s);
    acct->hide();
    txtBOut.Set(0, acct);
    // Runs on after the loop to place the total and the remark under the last field.
    int r = 0;
    for (const BOutField& f : kBOutFields) {
        auto* e = new QLineEdit(page5);
        e->setObjectName(u"txtBOut%1"_s.arg(f.col));
        // A date such as 12/31/2005 needs ten characters; amounts get fifteen.
        forms::SetTypedLength(e, f.col == 1 || f.col == 5 ? 10 : 15);
        if (f.col != 1 && f.col != 5)
            e->setAlignment(Qt::AlignRight);
        forms::SetTag(e, TagOf(f.label, f.help));
        txtBOut.Set(f.col, e);
        bill->addWidget(Caption(page5, QString::fromUtf8(f.label)), r, 0);
        bill->addWidget(e, r, 1);
        if (f.col == 1) {
            auto* b = Button(page5, u"cmdCalndr9"_s, u"..."_s, 330);
            forms::SetTag(b, u"|Click to choose a date from a popup calendar"_s);
            forms::MarkPanel(b, true);
            b->setEnabled(false);
            cmdCalndr9 = b;
            bill->addWidget(b, r, 2);
        }
        if (f.col == 6) {
            cmdCalcLtFee = Button(page5, u"cmdCalcLtFee"_s, u"Calc Fee"_s, 900);
            forms::SetTag(cmdCalcLtFee, u"|Calculate and display the Late Fee that will be due as of date shown"_s);
            bill->addWidget(cmdCalcLtFee, r, 2);
        }
        ++r;
    }
    txtTotBill = Locked(page5, u"txtTotBill"_s);
    // The total is display only, so neither Tab nor a click stops on it.
    txtTotBill->setFocusPolicy(Qt::NoFocus);
    bill->addWidget(Caption(page5, u"Total Due for this pymt. period:"_s), r, 0);
    bill->addWidget(txtTotBill, r++, 1);
    lblLF2TotDue = new QLabel(u"* Late fee amount due is included in Total Due (above)"_s, page5);
    lblLF2TotDue->setObjectName(u"lblLF2TotDue"_s);
    lblLF2TotDue->setEnabled(false);
    bill->addWidget(lblLF2TotDue, r++, 0, 1, 3);
    cmdDelBOut = Button(page5, u"cmdDelBOut"_s, u"Delete this bill"_s, 1600);
    forms::SetTag(cmdDelBOut, u"|Delete this Bill from the file"_s);
    cmdDelBOut->setEnabled(false);
    // Row 0, to the right of the calendar button in column 2.
    bill->addWidget(cmdDelBOut, 0, 3);
    // Column 4 holds nothing and takes the spare width, which keeps fields and buttons together at
    // the left.
    bill->setColumnStretch(4, 1);
    auto* note = new QLabel(
        u"NOTE:  Edits and deletions of these records should be made with care and ONLY when necessary.  "
        u"Remember to verify or make any corresponding changes to the Billing Information record or an "
        u"out-of-balance condition may result."_s,
        page5);
    note->setWordWrap(true);
    column5->addWidget(note);
    dbgBOutCaption = new QLabel(page5);
    dbgBOutCaption->setObjectName(u"dbgBOutCaption"_s);
    column5->addWidget(dbgBOutCaption);
    dbgBOut = new QTableView(page5);
    dbgBOut->setObjectName(u"dbgBOut"_s);
    dbgBOut->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgBOut->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgBOut->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgBOut->verticalHeader()->hide();
    dbgBOut->verticalHeader()->setDefaultSectionSize(18);
    // Columns alike, as the totals under them are.
    dbgBOut->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    auto* model = new dao::GridModel(&dcBillOut_, dbgBOut);
    // The positions matter below: the delegate loop expects amounts in columns 1 to 5, and the
    // total labels use the same numbers. A column added or moved here needs both loops changed.
    model->SetColumns({{u"BillDate"_s, u"Due Date"_s},
                       {u"BillInt"_s, u"Billed Interest"_s},
                       {u"BillPrin"_s, u"Billed Principal"_s},
                       {u"BillOther"_s, u"Billed Other"_s},
                       {u"BillEscr"_s, u"Billed Escrow"_s},
                       {u"LtFeeAmt"_s, u"Late Fees Due"_s}});
    model->Attach(dbgBOut);
    dbgBOutModel = model;
    // One delegate serves all five amount columns. The view does not take ownership of it, so the
    // grid is made its parent to keep it alive as long as the grid.
    auto* amounts = new StandardAmounts(dbgBOut);
    for (int column = 1; column <= 5; ++column)
        dbgBOut->setItemDelegateForColumn(column, amounts);
    column5->addWidget(dbgBOut, 1);
    // Each total under its column, "Totals Due: " under the dates.
    std::vector<std::pair<int, QLabel*>> totals;
    // Label i belongs to grid column i; 0 carries the caption, and 1 to 5 start at zero until real
    // totals are set.
    for (int i = 0; i < 6; ++i) {
        lblOutTot[i] = new QLabel(i == 0 ? u"Totals Due: "_s : u"0.00 "_s, page5);
        lblOutTot[i]->setObjectName(u"lblOutTot%1"_s.arg(i));
        lblOutTot[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totals.emplace_back(i, lblOutTot[i]);
    }
    column5->addWidget(forms::NewColumnFooter(dbgBOut, totals, page5));
}

void BillsOutTab::Connect()
{
    // window() gives the topmost parent at this moment, so the page must already sit in its final
    // window when Connect is called.
    editing_ = new forms::FieldEditing(dbgBOut->window());
    // Ties its lifetime to this tab, whose host_ the status callback below uses.
    editing_->setParent(this);
    editing_->SetStatusSink([this](const QString& text) { host_.SetStatusText(text); });
    editing_->Attach(txtBOut);
    for (int c : {1, 5})
        editing_->Attach(txtBOut(c), forms::FieldKind::Date);
    // The late fee amount, 6, is not in this list and keeps just the general attachment made for
    // the whole array.
    for (int c : {2, 3, 4, 7}) {
        editing_->Attach(txtBOut(c), forms::FieldKind::SignedNumber);
        CrvnBas::TakeWholeAmounts(txtBOut(c));
    }
    forms::OnGotFocus(txtBOut, this, &BillsOutTab::txtBOut_GotFocus);
    forms::OnKeyPress(txtBOut, this, &BillsOutTab::txtBOut_KeyPress);
    forms::OnLostFocus(txtBOut, this, &BillsOutTab::txtBOut_LostFocus);
    forms::Events(cmdDelBOut)->OnClick([this] { cmdDelBOut_Click(); });
    // The button's help text: its Tag without the leading "|".
    connect(cmdDelBOut, &styledButton::GotFocus, this, [this] {
        if (cmdDelBOut->isVisible())
            host_.SetStatusText(forms::Tag(cmdDelBOut).mid(1));
    });
    connect(cmdCalcLtFee, &styledButton::GotFocus, this, [this] {
        // The setting is read at each focus, not once in Connect. With late fees off, the button
        // disables itself and passes the focus on instead of showing its help text.
        if (!CrvnBas::Prefs.LateFeesOn) {
            cmdCalcLtFee->setEnabled(false);
            billing::FocusNext(cmdCalcLtFee);
        } else {
            host_.SetStatusText(forms::Tag(cmdCalcLtFee).mid(1));
        }
    });
    forms::Events(cmdCalcLtFee)->OnClick([this] { cmdCalcLtFee_Click(); });
    forms::Events(dbgBOut)->OnGotFocus([this] {
        if (host_.RecMode() == CrvnBas::RecModeView)
            host_.SetStatusText(
                u"Use Up/Down or [Ctrl-] PageUp/PageDown keys to move thru Bills Outstanding records"_s);
        // Recorded in every mode, while the hint about the keys appears in view mode alone.
        host_.SetFocusCtl(dbgBOut);
    });
    connect(&dcBillOut_, &dao::DataControl::Reposition, this,
            forms::Guarded(u"dcBillOut_Reposition"_s, [this] { dcBillOut_Reposition(); }));
    // The answer goes back through the save reference, so this has to run directly within the
    // signal, not queued. Outside view mode the flag is left as it came.
    connect(&dcBillOut_, &dao::DataControl::Validate, this, [this](int&, bool& save) {
        if (host_.RecMode() == CrvnBas::RecModeView)
            save = false;
    });
}

} // namespace billing

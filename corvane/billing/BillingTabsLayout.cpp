// The fields of the "Billing Info" and "Bills Outstanding" tabs: frames,
// labels, lengths, help texts (Tags), the bills grid, and the events bound to
// their handlers.
#include "corvane/frame/Corvane.h"

#include "corvane/billing/BillingText.h"
#include "corvane/engine/DueDates.h"
#include "corvane/settings/Prefs.h"

#include "controls/button/styledButton.h"
#include "platform/dao/DataControl.h"
#include "platform/dao_ui/GridModel.h"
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
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds both billing tabs from two field tables and then ties the controls to the handlers of the
// main window. A row's column number becomes the index in the control array and the end of the
// object name, while the order of the rows decides the place on screen. Tab 4 is built first, then
// tab 5 with its grid and totals, and events are bound last because they need the finished
// controls. Column numbers also stand as literals in the alignment, calendar and event code, so a
// new field has to be considered there as well.
struct BInfField
{
    // Index into txtBInfo, not a position on screen.
    int col;
    int frame; // 0 mailing, 1 instructions, 2 status, -1 the head row
    const char* label;
    int maxLength;
    const char* help;
};

// Within a frame the fields appear in the order of these rows, which is not numeric: 20 to 24 come
// between 8 and 10. Numbers 6, 7, 9, 11 and 19 have no text box, so code that loops over txtBInfo
// by number must allow for the gaps.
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

// Unlike BInfField this has no length or frame: all the fields go into one grid, and the build
// derives the length from the column number.
struct BOutField
{
    int col;
    const char* label;
    const char* help;
};

// Column 0 is left out because its box is hidden and made separately in BuildBillingTabs.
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

// The caption and the help are told apart by the bar, as in "Address 1:|Enter address line #1...".
// Buttons have no caption part, so their Tags begin with the bar, and the focus handlers below cut
// off that one character.
QString TagOf(const char* label, const char* help)
{
    return QString::fromUtf8(label) + u"|"_s + QString::fromUtf8(help);
}

// The parent owns the label; placing it in a layout is left to the caller.
QLabel* Caption(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// The height is always 330 twips, which comes to 22 pixels at 96 dpi, so the calendar buttons,
// made 330 wide, are square.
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

// Read-only and not disabled, so the box can still receive the focus. Callers that do not want
// this change the focus policy, as for txtTotBill, or send the focus on, as for the three boxes of
// the status frame.
QLineEdit* Locked(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setStyleSheet(forms::kButtonFaceBox);
    return e;
}

// The bills grid shows its amounts in the "Standard" format, right-aligned.
class StandardAmounts : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the numeric types are formatted. An empty value or a text falls through to the standard
    // display, so a missing amount is not turned into a zero.
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int ||
            value.typeId() == QMetaType::LongLong)
            return billing::Standard(value.toDouble());
        return QStyledItemDelegate::displayText(value, locale);
    }

protected:
    // The base class has to run first: it takes over an alignment supplied by the model, which
    // would otherwise replace the one set here.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
};

// Holds for 10, 14 to 18 and 20 to 25, the same columns that are attached as SignedNumber in the
// event section; the two sets should change together. Dates and texts keep their left alignment.
bool IsAmountColumn(int col)
{
    return col == 10 || (col >= 14 && col <= 18) || (col >= 20 && col <= 25);
}

} // namespace

// The pages, the New button of tab 4, the menu actions and both data controls must exist before
// this runs, since they are used directly. Widgets and layouts created here belong to their Qt
// parents, so there is no matching clean-up.
void Corvane::BuildBillingTabs()
{
    QWidget* page4 = vseMain[4]->findChild<QWidget*>(u"vseMainFields4"_s);
    QWidget* page5 = vseMain[5]->findChild<QWidget*>(u"vseMainFields5"_s);
    // One FieldEditing object serves the fields of both tabs and sends its help texts to the main
    // window's status line.
    BillEditing = new forms::FieldEditing(this);
    BillEditing->SetStatusSink([this](const QString& text) { SetStatusText(text); });

    // ---- Tab 4 --------------------------------------------------------------------
    auto* column4 = new QVBoxLayout(page4);
    column4->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    column4->addLayout(head);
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
        // The parent matters as well as the layout: the first two frames are children of
        // leftColumn, so that they fall into its walk column.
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
    // The next free grid row of each frame. The counts outlive the loop: the status frame has
    // taken rows 0 to 7 by then, and its locked boxes go on from row 8.
    std::array<int, 3> rows{};
    for (const BInfField& f : kBInfFields) {
        // Frame -1 stands for the head row and must not be used as an index; here and at the
        // layout step it is sorted out before vseBills, rows or grids are reached.
        QWidget* parent = f.frame < 0 ? page4 : static_cast<QWidget*>(vseBills[f.frame]);
        auto* e = new QLineEdit(parent);
        e->setObjectName(u"txtBInfo%1"_s.arg(f.col));
        forms::SetTypedLength(e, f.maxLength);
        forms::SetTag(e, TagOf(f.label, f.help));
        if (IsAmountColumn(f.col))
            e->setAlignment(Qt::AlignRight);
        if (f.frame < 0) {
            head->addWidget(Caption(page4, QString::fromUtf8(f.label)));
            // The stretch factors give the account name twice the share of the spare width that
            // the account number gets.
            head->addWidget(e, f.col == 0 ? 1 : 2);
        } else {
            // A reference, so that the increment below moves the frame's own count, which the
            // inserted controls after the maturity date also use.
            int& r = rows[f.frame];
            grids[f.frame]->addWidget(Caption(parent, QString::fromUtf8(f.label)), r, 0);
            grids[f.frame]->addWidget(e, r, 1);
            if (f.col == 8 || f.col == 12 || f.col == 13) {
                // The calendar buttons are numbered apart from the columns: column 8 gets button
                // 6, column 12 gets 7 and column 13 gets 8. The bill date on the other tab
                // continues with 9 in the same array.
                const int index = f.col == 8 ? 6 : f.col == 12 ? 7 : 8;
                auto* b = Button(parent, u"cmdCalndr%1"_s.arg(index), u"..."_s, 330);
                forms::SetTag(b, u"|Click to choose a date from a popup calendar"_s);
                forms::MarkPanel(b, true);
                b->setEnabled(false);
                cmdCalndr.Set(index, b);
                grids[f.frame]->addWidget(b, r, 2);
            }
            ++r;
        }
        txtBInfo.Set(f.col, e);
        // The maturity date has taken row 0 by now. Frequency and due day go to rows 1 and 2 and
        // the three check boxes to rows 3 to 5, so the periodic payment, next in the table, lands
        // in row 6.
        if (f.col == 8) {
            // Frequency, due day and the options follow the maturity date.
            auto* inst = vseBills[1];
            int& r = rows[1];
            cboFreq = new QComboBox(inst);
            cboFreq->setObjectName(u"cboFreq"_s);
            // Items are added in table order, so a list index is also an index into
            // engine::kFrequencies; the code travels along as the item's data.
            for (int i = 0; i < int(std::size(engine::kFrequencies)); ++i)
                cboFreq->addItem(QString::fromLatin1(engine::kFrequencies[i].text),
                                 engine::kFrequencies[i].code);
            forms::SetTag(cboFreq, u"Payment Frequency:|Select the frequency of periodic payments"_s);
            cboDueDt = new QComboBox(inst);
            cboDueDt->setObjectName(u"cboDueDt"_s);
            // The list starts out with the monthly due days. Its content depends on the frequency,
            // and LastFreqBuilt holds the frequency index it was last filled for.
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
            // An OptionBox held through a QCheckBox pointer. It is also the only one of the three
            // whose click is bound below; the other two are handled when they lose the focus.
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
    // The billed amount and the escrow total cannot be typed into and are set off in red. They
    // still take part in the number handling attached further down.
    for (int col : {10, 24}) {
        txtBInfo(col)->setReadOnly(true);
        txtBInfo(col)->setStyleSheet(u"color: red; background: palette(button);"_s);
    }
    cmdCalcPymt = Button(vseBills[1], u"cmdCalcPymt"_s, u"Calc"_s, 600);
    forms::SetTag(cmdCalcPymt, u"|Calculate a periodic payment"_s);
    cmdCalcPymt->setVisible(false);
    // Row 6 is where the periodic payment ends up, so the button stands beside that box. The
    // number is fixed: adding or removing a row above it in this frame means changing it here too.
    grids[1]->addWidget(cmdCalcPymt, 6, 2);
    {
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
        // With the locked boxes in rows 8 to 10, the empty row 11 takes up the spare height and
        // keeps the fields together at the top.
        grids[2]->setRowStretch(r, 1);
    }
    cmdDelBInfo = Button(vseMain[4], u"cmdDelBInfo"_s, u"Delete record"_s, 1300);
    forms::SetTag(cmdDelBInfo, u"|Delete the currently displayed Billing Info record"_s);
    cmdDelBInfo->setVisible(false);
    cmdWizardB = Button(vseMain[4], u"cmdWizardB"_s, u"&Wizard"_s, 900);
    forms::SetTag(cmdWizardB, u"|Open the New Billing Info Wizard to simplify the billing setup"_s);
    cmdWizardB->setVisible(false);
    // The button row is reached by position, as the third item of the layout around the New
    // button, so rearranging that layout affects this step. The buttons are inserted only if the
    // item is a box layout, Delete at 3 first and then Wizard at 4, which leaves them side by
    // side.
    if (auto* buttons = qobject_cast<QBoxLayout*>(cmdNewCan[4]->parentWidget()->layout()->itemAt(2)->layout())) {
        buttons->insertWidget(3, cmdDelBInfo);
        buttons->insertWidget(4, cmdWizardB);
    }

    // ---- Tab 5 --------------------------------------------------------------------
    auto* column5 = new QVBoxLayout(page5);
    column5->setContentsMargins(0, 0, 0, 0);
    auto* nameRow = new QHBoxLayout;
    auto* name = Locked(page5, u"txtCust1_5"_s);
    // Locked aligns to the right for figures; this box holds a name.
    name->setAlignment(Qt::AlignLeft);
    txtCust1.Set(5, name);
    nameRow->addWidget(Caption(page5, u"Account Name:"_s));
    nameRow->addWidget(name, 1);
    column5->addLayout(nameRow);
    auto* bill = new QGridLayout;
    column5->addLayout(bill);
    // Fills element 0 of txtBOut without a caption or a place in the grid, so the array has a box
    // for this column although the user does not see it.
    auto* acct = Locked(page5, u"txtBOut0"_s);
    acct->hide();
    txtBOut.Set(0, acct);
    int r = 0;
    for (const BOutField& f : kBOutFields) {
        auto* e = new QLineEdit(page5);
        e->setObjectName(u"txtBOut%1"_s.arg(f.col));
        // A date needs 10 characters in the form mm/dd/yyyy; the amounts get 15.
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
            cmdCalndr.Set(9, b);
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
    // Taken out of the Tab order altogether, so it needs no handler to send the focus on.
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
    // Set in the first row beyond the calendar button, which is in column 2. The empty column 4
    // then takes the spare width, so boxes and buttons stay close to their captions.
    bill->addWidget(cmdDelBOut, 0, 3);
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
    // The grid is for choosing a bill; changes are made in the boxes above it.
    dbgBOut->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgBOut->verticalHeader()->hide();
    dbgBOut->verticalHeader()->setDefaultSectionSize(18);
    // Columns alike, as the totals under them are.
    dbgBOut->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    auto* model = new dao::GridModel(dcBillOut, dbgBOut);
    // Escrow comes before late fees here, although the boxes above have them the other way round.
    // The totals below are matched by grid column, so reordering these entries also changes which
    // total belongs under which heading.
    model->SetColumns({{u"BillDate"_s, u"Due Date"_s},
                       {u"BillInt"_s, u"Billed Interest"_s},
                       {u"BillPrin"_s, u"Billed Principal"_s},
                       {u"BillOther"_s, u"Billed Other"_s},
                       {u"BillEscr"_s, u"Billed Escrow"_s},
                       {u"LtFeeAmt"_s, u"Late Fees Due"_s}});
    model->Attach(dbgBOut);
    dbgBOutModel = model;
    // The view does not take ownership of a delegate set for a column, so the grid is made its
    // parent. One instance is shared by columns 1 to 5, and column 0 keeps the standard display
    // for its dates.
    auto* amounts = new StandardAmounts(dbgBOut);
    for (int column = 1; column <= 5; ++column)
        dbgBOut->setItemDelegateForColumn(column, amounts);
    column5->addWidget(dbgBOut, 1);
    // Each total under its column, "Totals Due: " under the dates.
    std::vector<std::pair<int, QLabel*>> totals;
    // One label for each of the six grid columns, paired with its column number so that the footer
    // can line them up.
    for (int i = 0; i < 6; ++i) {
        lblOutTot[i] = new QLabel(i == 0 ? u"Totals Due: "_s : u"0.00 "_s, page5);
        lblOutTot[i]->setObjectName(u"lblOutTot%1"_s.arg(i));
        lblOutTot[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totals.emplace_back(i, lblOutTot[i]);
    }
    column5->addWidget(forms::NewColumnFooter(dbgBOut, totals, page5));

    // ---- Events ---------------------------------------------------------------------
    BillEditing->Attach(txtBInfo);
    BillEditing->Attach(txtBOut);
    for (int c : {8, 12, 13})
        BillEditing->Attach(txtBInfo(c), forms::FieldKind::Date);
    for (int c : {10, 14, 15, 16, 17, 18, 20, 21, 22, 23, 24, 25})
        BillEditing->Attach(txtBInfo(c), forms::FieldKind::SignedNumber);
    for (int c : {1, 5})
        BillEditing->Attach(txtBOut(c), forms::FieldKind::Date);
    for (int c : {2, 3, 4, 7})
        BillEditing->Attach(txtBOut(c), forms::FieldKind::SignedNumber);
    // The list type is spelled out because the elements are pointers to different classes, from
    // which a common type would not be deduced.
    for (QWidget* c : std::initializer_list<QWidget*>{cboFreq, cboDueDt, chkIntOnly, chkInclInt, chkChgLtFees}) {
        BillEditing->Attach(c, forms::FieldKind::Control);
        // Enter goes on to the next field, as in the boxes.
        forms::Events(c)->OnKeyPress([this, c](int& key) {
            // The key is cleared only if the focus really moved on; otherwise Enter keeps its
            // usual effect in the control.
            if (key == forms::key::Return && EnterNext(c))
                key = 0;
        });
    }
    forms::OnGotFocus(txtBInfo, this, &Corvane::txtBInfo_GotFocus);
    forms::OnKeyPress(txtBInfo, this, &Corvane::txtBInfo_KeyPress);
    forms::OnLostFocus(txtBInfo, this, &Corvane::txtBInfo_LostFocus);
    forms::OnGotFocus(cboFreq, this, &Corvane::cboFreq_GotFocus);
    forms::OnClick(cboFreq, this, &Corvane::cboFreq_Click);
    forms::OnLostFocus(cboFreq, this, &Corvane::cboFreq_LostFocus);
    forms::OnGotFocus(cboDueDt, this, &Corvane::cboDueDt_GotFocus);
    forms::OnLostFocus(cboDueDt, this, &Corvane::cboDueDt_LostFocus);
    forms::OnLostFocus(chkIntOnly, this, &Corvane::chkIntOnly_LostFocus);
    forms::OnLostFocus(chkInclInt, this, &Corvane::chkInclInt_LostFocus);
    forms::OnClick(chkChgLtFees, this, &Corvane::chkChgLtFees_Click);
    forms::OnLostFocus(chkChgLtFees, this, &Corvane::chkChgLtFees_LostFocus);
    forms::Events(cmdCalcPymt)->OnClick([this] { cmdCalcPymt_Click(); });
    forms::Events(cmdDelBInfo)->OnClick([this] { cmdDelBInfo_Click(); });
    forms::Events(cmdWizardB)->OnClick([this] { cmdWizardB_Click(); });
    forms::OnGotFocus(txtBOut, this, &Corvane::txtBOut_GotFocus);
    forms::OnKeyPress(txtBOut, this, &Corvane::txtBOut_KeyPress);
    forms::OnLostFocus(txtBOut, this, &Corvane::txtBOut_LostFocus);
    forms::Events(cmdDelBOut)->OnClick([this] { cmdDelBOut_Click(); });
    // The buttons' help texts: their Tags without the leading "|".
    for (styledButton* b : {cmdDelBInfo, cmdWizardB, cmdDelBOut}) {
        // A Tag such as "|Delete this Bill from the file" is shown without its bar. A button that
        // is not visible leaves the status line as it is.
        connect(b, &styledButton::GotFocus, this, [this, b] {
            if (b->isVisible())
                SetStatusText(forms::Tag(b).mid(1));
        });
    }
    connect(cmdCalcLtFee, &styledButton::GotFocus, this, [this] {
        // The setting is read when the focus arrives and not when the tab is built, so a change
        // made in the meantime counts. With late fees off the button disables itself and hands the
        // focus on.
        if (!CrvnBas::Prefs.LateFeesOn) {
            cmdCalcLtFee->setEnabled(false);
            billing::FocusNext(cmdCalcLtFee);
        } else {
            SetStatusText(forms::Tag(cmdCalcLtFee).mid(1));
        }
    });
    forms::Events(cmdCalcLtFee)->OnClick([this] { cmdCalcLtFee_Click(); });
    // The Billing Status frame's read-only boxes: in edit and add mode the
    // balance hands the focus back and the other two pass it on; in view mode
    // all three send it to the tab's first box (the list on the account tabs).
    for (QLineEdit* box : {txtLstPyDt, txtCurrBal, txtTotDue}) {
        // The boxes have to be able to receive the focus, because the handler below is what
        // redirects it.
        box->setFocusPolicy(Qt::StrongFocus);
        forms::Events(box)->OnGotFocus([this, box] {
            // While the tabs are being filled the focus is left alone, so that loading a record
            // does not throw it about.
            if (Populating)
                return;
            if (CrvnBas::Book().RecMode != CrvnBas::RecModeView) {
                if (box != txtCurrBal)
                    billing::FocusNext(box);
                else
                    txtBInfo(txtBInfo(25)->isEnabled() ? 25 : 18)->setFocus(Qt::BacktabFocusReason);
            } else if (CurTab >= 2)
                txtBInfo(0)->setFocus();
            else
                dbgListing->setFocus();
        });
    }
    forms::Events(dbgBOut)->OnGotFocus([this] {
        if (CrvnBas::Book().RecMode == CrvnBas::RecModeView)
            SetStatusText(u"Use Up/Down or [Ctrl-] PageUp/PageDown keys to move thru Bills Outstanding records"_s);
        // Remembered in each mode, whereas the hint about moving through the bills is shown in
        // view mode only.
        FocusCtl = dbgBOut;
    });
    // The handlers are wrapped together with their names because they may read from the database,
    // and an exception must not travel out through Qt's signal delivery.
    connect(dcBillInfo, &dao::DataControl::Reposition, this,
            forms::Guarded(u"dcBillInfo_Reposition"_s, [this] { dcBillInfo_Reposition(); }));
    connect(dcBillOut, &dao::DataControl::Reposition, this,
            forms::Guarded(u"dcBillOut_Reposition"_s, [this] { dcBillOut_Reposition(); }));
    // The flag is passed by reference, so clearing it keeps a mere move between rows in view mode
    // from writing the row back. In the other modes it stays as the data control set it.
    const auto viewOnly = [](int&, bool& save) {
        if (CrvnBas::Book().RecMode == CrvnBas::RecModeView)
            save = false;
    };
    connect(dcBillInfo, &dao::DataControl::Validate, this, viewOnly);
    connect(dcBillOut, &dao::DataControl::Validate, this, viewOnly);
    // The menu commands for billing setup, single bills and the two clean-ups are bound here with
    // the tabs, so their actions must have been created before this point.
    forms::OnClick(mnuEditBillAdd, this, &Corvane::mnuEditBillAdd_Click);
    forms::OnClick(mnuEditBillEdit, this, &Corvane::mnuEditBillEdit_Click);
    forms::OnClick(mnuEditBillDelete, this, &Corvane::mnuEditBillDelete_Click);
    forms::OnClick(mnuEditOutAdd, this, &Corvane::mnuEditOutAdd_Click);
    forms::OnClick(mnuEditOutEdit, this, &Corvane::mnuEditOutEdit_Click);
    forms::OnClick(mnuEditOutDelete, this, &Corvane::mnuEditOutDelete_Click);
    forms::OnClick(mnuUtilDelbPaid, this, &Corvane::mnuUtilDelbPaid_Click);
    forms::OnClick(mnuUtilDelbHistory, this, &Corvane::mnuUtilDelbHistory_Click);
}

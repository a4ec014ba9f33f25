// The controls of the "Transactions List" and "Transaction Detail" tabs: the
// grid and its columns, the detail boxes with their help texts, the two
// status boxes, the rate panel, the bills box and the buttons, and the
// connection of their events.
#include "corvane/transactions/TranTabs.h"
#include "corvane/dialogs/FieldHelpers.h"

#include "corvane/transactions/TranTabHost.h"
#include "corvane/session/AccountSession.h"
#include "corvane/dialogs/TabStrip.h"

#include "corvane/dialogs/TabParts.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"

#include "controls/button/styledButton.h"
#include "platform/dao/DataControl.h"
#include "platform/dao_ui/GridModel.h"
#include "platform/forms/Events.h"
#include "platform/forms/EntryRules.h"
#include "platform/forms/FieldEditing.h"
#include "platform/forms/OptionBox.h"
#include "platform/forms/Forms.h"
#include "platform/runtime/Runtime.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using tabparts::Caption;
using tabparts::CopyBox;
using namespace transactions;

namespace {

// One entry per detail box. Build turns each into a line edit and its caption, one grid row per
// entry.
struct TranBox
{
    // The LNTRAN column, which is also the box's index in txtTran and the number at the end of its
    // object name. Build tests it for the special cases 0, 5 and 14.
    int col;
    // Caption and help text in one UTF-8 string, split at the first '|'. An entry without a bar,
    // such as the posting date's, is all caption.
    const char* tag;
    int maxLength;
};

// The order here is the order on the tab from top to bottom, not column order: escrow (18) stands
// above the posting date (14). The columns must stay the same set as kTranBoxes, since Connect
// reaches boxes by column number and needs each of them to exist.
constexpr TranBox kBoxes[] = {
    {0, "Effective Date:|Enter the EFFECTIVE date of transaction, use +/- keys, or click button for calendar", 10},
    {1, "Interest Payment(+) / Charge(-):|Enter interest payment ( + ) or charge ( - )", 15},
    {2, "Principal Payment(+) / Charge(-):|Enter principal payment ( + ) or charge ( - )", 15},
    {3, "Late Fee Pymt(+) / Charge(-):|Enter late fee payment ( + ) or charge ( - )", 15},
    {4, "Other Payment(+) / Charge(-):|Enter other amounts/costs paid/reimbursed ( + ) or charged ( - )", 15},
    {5, "Transaction Description:|Enter description or use function keys", 50},
    {6, "Transaction Rate:|Enter a new interest rate or press Enter for default", 8},
    {18, "Pymt to(+) / from(-) Escrow Acct:|Enter total amount paid into ( + ) or paid from ( - ) this Escrow account",
     15},
    {14, "Posting Date:", 10},
};

// The grid shows dates as "mm/dd/yyyy" and amounts in "Standard".
class TranGridModel : public dao::GridModel
{
public:
    using dao::GridModel::GridModel;
    // Changes only alignment and displayed text; every other role gets the base model's answer.
    // The column numbers are positions in the SetColumns list in Build (0 and 1 dates, 2
    // description, 3 rate, 4 to 8 amounts), so a column inserted or moved there must be matched
    // here.
    QVariant data(const QModelIndex& index, int role) const override
    {
        const QVariant v = dao::GridModel::data(index, role);
        if (role == Qt::TextAlignmentRole && index.column() >= 3)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole || v.isNull())
            return v;
        if (index.column() <= 1) {
            // The value may arrive as a date with time, a plain date or text. Text is tried as a
            // date first, then as a date with time, of which only the date part is kept; if both
            // fail, the result is an invalid date.
            const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date()
                            : v.typeId() == QMetaType::QDate   ? v.toDate()
                                                               : rt::ParseDate(v.toString()).value_or(
                                                                     rt::ParseDateTime(v.toString()).value_or(QDateTime()).date());
            // A value that cannot be read as a date is shown as it came rather than as an empty
            // cell.
            return d.isValid() ? rt::Format(d, u"mm/dd/yyyy") : v;
        }
        // The rate keeps four decimals, so 7.5 shows as 7.5000; the two-decimal amount format
        // would hide the difference between 7.125 and 7.13.
        if (index.column() == 3)
            return rt::Format(v.toDouble(), u"##0.0000");
        if (index.column() >= 4)
            return rt::Format(v.toDouble(), u"Standard");
        // Only the description, column 2, gets this far.
        return v;
    }
};

// Makes an empty sunken label for a figure the user reads but cannot type. Height is fixed and
// width only has a minimum, so the figures can widen with their grid column. The parent owns the
// label.
QLabel* Value(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(forms::TwipsToPixels(1100));
    l->setFixedHeight(forms::TwipsToPixels(270));
    return l;
}

// Makes a button of the tabs' common look. The width is in twips, 1440 to the inch: at 96 dpi 15
// twips make one pixel, so the common height of 330 twips is 22 pixels. The size is fixed, which
// the receipt button's slot in Build relies on.
styledButton* Button(QWidget* parent, const QString& name, const QString& caption, int width)
{
    auto* b = new styledButton(parent);
    b->setObjectName(name);
    b->setButtonType(3);
    b->setColorScheme(styledButton::SystemColors);
    b->setCaption(caption);
    b->setFixedSize(forms::TwipsToPixels(width), forms::TwipsToPixels(330));
    return b;
}

// Makes a framed box with a bold title as the first item of a vertical layout. Callers add their
// grid below the title by casting the box's layout back to QVBoxLayout, so the layout type here
// cannot change without changing those casts.
QFrame* Box(QWidget* parent, const QString& name, const QString& title)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(f);
    v->setContentsMargins(4, 2, 4, 4);
    v->setSpacing(1);
    auto* t = new QLabel(title, f);
    t->setStyleSheet(u"font-weight: bold;"_s);
    t->setWordWrap(true);
    v->addWidget(t);
    return f;
}

} // namespace

// The detail tab is the QObject parent and so deletes this object with itself. Host, session,
// database and the three data controls are only referred to, not owned, and must outlive it. Build
// has to run before Connect, which attaches handlers to the controls Build creates.
TranTabs::TranTabs(QWidget* listTab, QWidget* detailTab, TranTabHost& host, session::AccountSession& session,
                   dao::Database& db, dao::DataControl& links, dao::DataControl& billing, dao::DataControl& bills)
    : QObject(detailTab), host_(host), session_(session), db_(db), dcTran(&links), dcBillInfo(&billing),
      dcBillOut(&bills), detailTab_(detailTab)
{
    // The pages are looked up by object name and used at once, so both tabs must already hold
    // children with these names when the constructor runs.
    Build(listTab->findChild<QWidget*>(u"vseMainFields2"_s), detailTab->findChild<QWidget*>(u"vseMainFields3"_s));
    Connect();
}

// Creates the controls of both pages and fills the members of TranTabControls. Each page must come
// without a layout, because one is installed on it here. The widgets belong to their pages and the
// members are plain pointers to them.
void TranTabs::Build(QWidget* page2, QWidget* page3)
{

    // ---- Account heading of both tabs ----------------------------------------------
    const auto heading = [this](QWidget* page, int i) {
        // The index is the tab's number, 2 for the list and 3 for the detail, so each page has its
        // own pair of boxes for the same account number and name.
        txtCust0.Set(i, CopyBox(page, u"txtCust0_%1"_s.arg(i)));
        txtCust1.Set(i, CopyBox(page, u"txtCust1_%1"_s.arg(i)));
        // The text starts with '|', which leaves the caption part empty; the row's visible caption
        // is the separate label made below.
        forms::SetTag(txtCust0(i), u"|Use Up/Down or [Ctrl-] PageUp/PageDown keys to move thru the Transactions records"_s);
        // The row has no parent yet. The caller's addLayout hands it to the page's layout, so a
        // row returned and not added would leak.
        auto* row = new QHBoxLayout;
        row->addWidget(Caption(page, u"Account:"_s));
        txtCust0(i)->setMaximumWidth(forms::TwipsToPixels(1700));
        row->addWidget(txtCust0(i));
        row->addWidget(txtCust1(i), 1);
        return row;
    };

    // ---- Tab 2: the grid -----------------------------------------------------------------
    {
        auto* v = new QVBoxLayout(page2);
        v->setContentsMargins(0, 0, 0, 0);
        v->addLayout(heading(page2, 2));
        // Starts empty; the data control's CaptionChanged signal, connected in Connect, fills it
        // from the host.
        dbgTranCaption = new QLabel(page2);
        dbgTranCaption->setObjectName(u"dbgTranCaption"_s);
        dbgTranCaption->setAlignment(Qt::AlignCenter);
        dbgTranCaption->setStyleSheet(u"background: #000080; color: white;"_s);
        v->addWidget(dbgTranCaption);
        dbgTran = new QTableView(page2);
        dbgTran->setObjectName(u"dbgTran"_s);
        // The grid is for choosing one whole link at a time and never edits in place: values
        // change in the detail boxes, where the entry checks run.
        dbgTran->setSelectionBehavior(QAbstractItemView::SelectRows);
        dbgTran->setSelectionMode(QAbstractItemView::SingleSelection);
        dbgTran->setEditTriggers(QAbstractItemView::NoEditTriggers);
        dbgTran->verticalHeader()->setDefaultSectionSize(18);
        dbgTran->verticalHeader()->hide();
        // The model reads the links through dcTran and is owned by this object, not by the grid.
        // TranGridModel::data formats by position in the column list that follows.
        auto* model = new TranGridModel(dcTran, this);
        model->SetColumns({{u"PostDate"_s, u"Posting Date"_s},
                           {u"TranDate"_s, u"Effective Date"_s},
                           {u"TranDescr"_s, u"Description"_s},
                           {u"TranRate"_s, u"Rate"_s},
                           {u"IntPymt"_s, u"Interest Pymt."_s},
                           {u"PrinPymt"_s, u"Principal Pymt."_s},
                           {u"LtFeePymt"_s, u"Late Fee Pymt."_s},
                           {u"OtherPymt"_s, u"Other Pymt."_s},
                           {u"EscroPmt"_s, u"Escrow Pymt."_s}});
        model->Attach(dbgTran);
        dbgTranModel = model;
        v->addWidget(dbgTran, 1);
        auto* row = new QHBoxLayout;
        cmd2TranDetail = Button(page2, u"cmd2TranDetail"_s, u"View Transaction &Detail"_s, 2400);
        forms::SetTag(cmd2TranDetail, u"View detail info for the selected Transaction"_s);
        forms::MarkPanel(cmd2TranDetail, true);
        row->addStretch(1);
        row->addWidget(cmd2TranDetail);
        v->addLayout(row);
    }

    // ---- Tab 3: detail ---------------------------------------------------------------
    auto* v = new QVBoxLayout(page3);
    v->setContentsMargins(0, 0, 0, 0);
    v->addLayout(heading(page3, 3));
    auto* body = new QHBoxLayout;
    v->addLayout(body, 1);

    auto* fields = new QGridLayout;
    fields->setVerticalSpacing(2);
    body->addLayout(fields, 3);
    // The next free row of the left-hand grid, shared by the boxes, the total, the check box and
    // the rate panel.
    int r = 0;
    for (const TranBox& b : kBoxes) {
        auto* e = new QLineEdit(page3);
        e->setObjectName(u"txtTran%1"_s.arg(b.col));
        forms::SetTypedLength(e, b.maxLength);
        forms::SetTag(e, QString::fromUtf8(b.tag));
        // The effective date, the description and the posting date stay left-aligned; the five
        // amounts and the rate go to the right.
        if (b.col != 0 && b.col != 5 && b.col != 14)
            e->setAlignment(Qt::AlignRight);
        e->setFixedHeight(forms::TwipsToPixels(300));
        e->setMinimumWidth(forms::TwipsToPixels(1200));
        // The posting date is stamped by the save, never typed: no Tab stop.
        if (b.col == 14)
            e->setFocusPolicy(Qt::NoFocus);
        // Stored under the column number, so the array has gaps: elements 7 to 13 and 15 to 17 are
        // not set.
        txtTran.Set(b.col, e);
        const QString tag = forms::Tag(e);
        // The caption is the part before the bar: "Transaction Rate:|Enter a new..." gives
        // "Transaction Rate:". Without a bar indexOf returns -1 and the whole text is taken, as
        // for "Posting Date:".
        fields->addWidget(Caption(page3, tag.left(tag.indexOf(u'|') < 0 ? tag.size() : tag.indexOf(u'|'))), r, 0);
        // The effective date shares its grid cell with the calendar button, so the pair goes in as
        // a nested row; the other boxes fill the cell alone.
        if (b.col == 0) {
            auto* h = new QHBoxLayout;
            h->addWidget(e);
            auto* cal = new styledButton(page3);
            cal->setObjectName(u"cmdCalndr5"_s);
            cal->setButtonType(3);
            cal->setColorScheme(styledButton::SystemColors);
            cal->setCaption(u"..."_s);
            cal->setFixedSize(forms::TwipsToPixels(330), forms::TwipsToPixels(300));
            forms::SetTag(cal, u"|Click to choose a date from a popup calendar"_s);
            forms::MarkPanel(cal, true);
            // Starts disabled, so the calendar cannot change the date until the button is enabled
            // along with editing.
            cal->setEnabled(false);
            cmdCalndr5 = cal;
            h->addWidget(cal);
            fields->addLayout(h, r, 1);
        } else {
            fields->addWidget(e, r, 1);
        }
        ++r;
    }
    lblTotTrAmt = new QLabel(page3);
    lblTotTrAmt->setObjectName(u"lblTotTrAmt"_s);
    fields->addWidget(lblTotTrAmt, r++, 0, 1, 2);
    chkNoBillPymt = new QCheckBox(u"Do &NOT apply payment against outstanding Bills"_s, page3);
    chkNoBillPymt->setObjectName(u"chkNoBillPymt"_s);
    chkNoBillPymt->hide();
    // Enter goes on from it as from the boxes above, on to Save.
    forms::Events(chkNoBillPymt)->OnKeyPress([this](int& key) {
        // The key is cleared only when the host has acted on Enter; otherwise it stays as it was
        // and is handled further in the usual way.
        if (key == forms::key::Return && host_.EnterNext(chkNoBillPymt))
            key = 0;
    });
    fields->addWidget(chkNoBillPymt, r++, 0, 1, 2);

    // The rate panel.
    vseFloatRt = new QFrame(page3);
    vseFloatRt->setObjectName(u"vseFloatRt"_s);
    vseFloatRt->setFrameShape(QFrame::StyledPanel);
    {
        auto* g = new QGridLayout(vseFloatRt);
        g->setContentsMargins(4, 2, 4, 2);
        // Elements 0 and 2 are fixed captions. Element 1 starts empty and stands beside "Current
        // Base Rate:" to take the rate itself.
        lblFloatRt.Set(0, new QLabel(u"Current Base Rate:"_s, vseFloatRt));
        lblFloatRt.Set(1, new QLabel(vseFloatRt));
        lblFloatRt.Set(2, new QLabel(u"Transaction Rate floating with Base Index +/- :"_s, vseFloatRt));
        for (int i = 0; i < 3; ++i)
            lblFloatRt(i)->setObjectName(u"lblFloatRt%1"_s.arg(i));
        lblFloatRt(2)->setWordWrap(true);
        txtFloatRt = new QLineEdit(vseFloatRt);
        txtFloatRt->setObjectName(u"txtFloatRt"_s);
        txtFloatRt->setFixedWidth(forms::TwipsToPixels(1000));
        txtFloatRt->setAlignment(Qt::AlignRight);
        forms::SetTag(txtFloatRt, u"|Edit (or accept) the rate 'index' for this account"_s);
        chkNoFloat = new forms::OptionBox(u"Use FIXED rate for this Transaction"_s, vseFloatRt);
        chkNoFloat->setObjectName(u"chkNoFloat"_s);
        // The third state is needed for NoFloatGreyed. Do not cast between NoFloatState and
        // Qt::CheckState: NoFloatChecked is 1 and NoFloatGreyed 2, while Qt has PartiallyChecked
        // as 1 and Checked as 2, so a cast would swap the two.
        chkNoFloat->setTristate(true);
        forms::SetTag(chkNoFloat, u"|Mark to turn off 'floating rate' for THIS Transaction ONLY"_s);
        g->addWidget(lblFloatRt(0), 0, 0);
        g->addWidget(lblFloatRt(1), 0, 1);
        g->addWidget(lblFloatRt(2), 1, 0);
        g->addWidget(txtFloatRt, 1, 1);
        g->addWidget(chkNoFloat, 2, 0, 1, 2);
    }
    fields->addWidget(vseFloatRt, r++, 0, 1, 2);
    // The empty row below the last control takes the spare height and keeps the rest together at
    // the top. With nine boxes in rows 0 to 8, the total is in 9, the check box in 10, the rate
    // panel in 11, and this is row 12.
    fields->setRowStretch(r, 1);

    auto* right = new QVBoxLayout;
    body->addLayout(right, 2);
    fraPrevInfo = Box(page3, u"fraPrevInfo"_s, u"Info as of THIS Transaction"_s);
    {
        auto* g = new QGridLayout;
        g->setVerticalSpacing(1);
        // The cast holds because Box always installs a QVBoxLayout; the grid goes in below the
        // title.
        static_cast<QVBoxLayout*>(fraPrevInfo->layout())->addLayout(g);
        // Listed in display order, which is not column order; the number is the lblTran element
        // and the text serves as both caption and tag.
        const std::pair<int, QString> labels[] = {{10, u"Previous Update:"_s},
                                                  {7, u"Exact Days Accrued:"_s},
                                                  {11, u"Accr Int as of Prev Updt:"_s},
                                                  {8, u"Interest Accrued:"_s},
                                                  {13, u"Prin Bal before Trans:"_s}};
        int row = 0;
        for (const auto& [col, text] : labels) {
            QLabel* l = Value(fraPrevInfo, u"lblTran%1"_s.arg(col));
            forms::SetTag(l, text);
            lblTran.Set(col, l);
            auto* caption = Caption(fraPrevInfo, text);
            // The caption gets a name of its own with the same column number, so it can be found
            // apart from the value label lblTran of that column.
            caption->setObjectName(u"lblTranCaption%1"_s.arg(col));
            g->addWidget(caption, row, 0);
            g->addWidget(l, row++, 1);
        }
        // Kept as a separate member, outside lblTran and its column numbers. The loop leaves row
        // at 5, so it closes the box as the sixth line, right below the balance before the
        // transaction.
        lblNewPrin = Value(fraPrevInfo, u"lblNewPrin"_s);
        forms::SetTag(lblNewPrin, u"Prin Bal after Trans:"_s);
        g->addWidget(Caption(fraPrevInfo, u"Prin Bal after Trans:"_s), row, 0);
        g->addWidget(lblNewPrin, row, 1);
    }
    right->addWidget(fraPrevInfo);

    fraCurrInfo = Box(page3, u"fraCurrInfo"_s, u"Current Account Status"_s);
    {
        auto* g = new QGridLayout;
        g->setVerticalSpacing(1);
        static_cast<QVBoxLayout*>(fraCurrInfo->layout())->addLayout(g);
        // Each entry holds the address of a member pointer, and the loop stores the new label
        // through it. This is what sets lblCurrUpdt to lblEscrowBal.
        const std::pair<QLabel**, QString> labels[] = {{&lblCurrUpdt, u"Last Int Accrual date:"_s},
                                                       {&lblCurrBal, u"Current Principal Balance:"_s},
                                                       {&lblCurrInt, u"Int Accrued-Unpaid:"_s},
                                                       {&lblCurrAtty, u"Fees/Costs Due/Unpaid:"_s},
                                                       {&lblEscrowBal, u"Balance in Escrow Acct:"_s}};
        // Runs parallel to the list above: entry n names label n, so a label added or moved there
        // needs the same change here.
        const char* names[] = {"lblCurrUpdt", "lblCurrBal", "lblCurrInt", "lblCurrAtty", "lblEscrowBal"};
        int row = 0;
        for (const auto& [label, text] : labels) {
            *label = Value(fraCurrInfo, QString::fromLatin1(names[row]));
            // Here row is both the grid row and the index into names, so it may only move on in
            // the last statement of the loop.
            g->addWidget(Caption(fraCurrInfo, text), row, 0);
            g->addWidget(*label, row++, 1);
        }
    }
    right->addWidget(fraCurrInfo);

    fraBillsDue = Box(page3, u"fraBillsDue"_s, u"Current Bills Outstanding / Total Payments Due..."_s);
    {
        auto* g = new QGridLayout;
        g->setVerticalSpacing(1);
        static_cast<QVBoxLayout*>(fraBillsDue->layout())->addLayout(g);
        // The position is at once the lblTBills element and the grid row, with the oldest date as
        // element 0.
        const QString captions[] = {u"Oldest date:"_s, u"Interest:"_s, u"Principal:"_s, u"Other/Late Fees:"_s,
                                    u"Escrow:"_s};
        for (int i = 0; i < 5; ++i) {
            QLabel* l = Value(fraBillsDue, u"lblTBills%1"_s.arg(i));
            // The look of an account without bills, shown until the figures are filled in: "None"
            // for the date and dashes for the four amounts.
            l->setText(i == 0 ? u"None"_s : u"---"_s);
            lblTBills.Set(i, l);
            g->addWidget(Caption(fraBillsDue, captions[i]), i, 0);
            g->addWidget(l, i, 1);
        }
    }
    right->addWidget(fraBillsDue);
    lblBillsWarning = new QLabel(
        u"NOTE: EDITed amounts will NOT automatically post to your Billing Info/Outstanding records! EDIT those "
        u"records as applicable."_s,
        page3);
    lblBillsWarning->setObjectName(u"lblBillsWarning"_s);
    lblBillsWarning->setWordWrap(true);
    lblBillsWarning->setStyleSheet(u"color: #c00000;"_s);
    lblBillsWarning->hide();
    right->addWidget(lblBillsWarning);
    right->setSpacing(3);
    right->addStretch(1);

    auto* buttons = new QHBoxLayout;
    cmdPost = Button(page3, u"cmdPost"_s, u"&Autopost"_s, 1100);
    forms::SetTag(cmdPost, u"|Click to automatically split a total payment to interest & principal paid"_s);
    cmdBT = Button(page3, u"cmdBT"_s, u"&Bill Post"_s, 1100);
    forms::SetTag(cmdBT, u"|Click to select outstanding bill(s) to be paid with this Transaction"_s);
    cmdDelTran = Button(page3, u"cmdDelTran"_s, u"&Delete"_s, 1100);
    forms::SetTag(cmdDelTran, u"|Delete the currently displayed Transaction"_s);
    cmdPrtRecpt = Button(page3, u"cmdPrtRecpt"_s, u"Receipt"_s, 1100);
    forms::SetTag(cmdPrtRecpt, u"|Print a receipt for the currently displayed payment"_s);
    // All four start hidden. A hidden widget takes no room in a layout, so Autopost, Bill Post and
    // Delete close up when one of them goes; the receipt button is left out of the row below and
    // gets a slot instead.
    for (styledButton* b : {cmdPost, cmdBT, cmdDelTran, cmdPrtRecpt})
        b->hide();
    for (styledButton* b : {cmdPost, cmdBT, cmdDelTran})
        buttons->addWidget(b);
    // The receipt button comes and goes with every save and move: it sits in
    // a slot of its size that the row always keeps, last in the row, so that
    // showing it does not lay out the whole tab at once.
    auto* receiptSlot = new QWidget(page3);
    receiptSlot->setObjectName(u"fraPrtRecpt"_s);
    // The size comes from the button, which Button has already fixed, so the slot has to be made
    // after it.
    receiptSlot->setFixedSize(cmdPrtRecpt->size());
    buttons->addWidget(receiptSlot);
    // The button was created on the page and moves into the slot, which has no layout and so needs
    // the explicit position. Qt hides a widget when its parent changes, so the button must be
    // shown explicitly after this.
    cmdPrtRecpt->setParent(receiptSlot);
    cmdPrtRecpt->move(0, 0);
    buttons->addStretch(1);
    v->addLayout(buttons);
}

// Attaches the handlers once, after Build. The forms helpers given a control array pass the
// element's index, which for txtTran is the LNTRAN column. The Enter key of chkNoBillPymt is the
// exception, handled where Build creates that box.
void TranTabs::Connect()
{
    connect(dcTran, &dao::DataControl::Reposition, this, forms::Guarded(u"dcTran_Reposition"_s, [this] { dcTran_Reposition(); }));
    // Both arguments are references, so what the handler writes into them goes back to the data
    // control that emitted the signal. That needs a direct call; a queued connection could not
    // return the answer.
    connect(dcTran, &dao::DataControl::Validate, this, [this](int& a, bool& s) { dcTran_Validate(a, s); });
    // The signal only says that the caption changed; the text itself is read from the host, which
    // keeps it.
    connect(dcTran, &dao::DataControl::CaptionChanged, this, [this] { dbgTranCaption->setText(host_.GridCaption()); });
    forms::OnGotFocus(dbgTran, this, &TranTabs::dbgTran_GotFocus);
    connect(dbgTran, &QTableView::doubleClicked, this,
            forms::Guarded(QStringLiteral("dbgTran_DblClick"), [this] { dbgTran_DblClick(); }));
    // Qt reports the logical column, so the number matches the SetColumns order in Build.
    connect(dbgTran->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { dbgTran_HeadClick(column); });
    forms::OnClick(cmd2TranDetail, this, &TranTabs::cmd2TranDetail_Click);
    forms::OnGotFocus(cmdDelTran, this, &TranTabs::cmdDelTran_GotFocus);
    forms::OnClick(cmdDelTran, this, &TranTabs::cmdDelTran_Click);
    forms::OnGotFocus(txtTran, this, &TranTabs::txtTran_GotFocus);
    forms::OnKeyPress(txtTran, this, &TranTabs::txtTran_KeyPress);
    // Only the effective date gets the date kind. The posting date takes no focus and cannot be
    // typed into, so it has no entry kind.
    forms::SetEntryKind(txtTran(0), forms::FieldKind::Date);
    // The same six columns as kTranNumberBoxes. The kind has to be signed because a charge is
    // entered as a negative amount.
    for (int col : {1, 2, 3, 4, 6, 18})
        forms::SetEntryKind(txtTran(col), forms::FieldKind::SignedNumber);
    // The five amounts only: the rate, column 6, is a number too but not a sum of money, and stays
    // out of this rule.
    for (int col : kTranAmountBoxes)
        CrvnBas::TakeWholeAmounts(txtTran(col));
    forms::OnKeyDown(txtTran, this, &TranTabs::txtTran_KeyDown);
    forms::OnLostFocus(txtTran, this, &TranTabs::txtTran_LostFocus);
    forms::OnClick(chkNoFloat, this, &TranTabs::chkNoFloat_Click);
    forms::OnGotFocus(chkNoFloat, this, &TranTabs::chkNoFloat_GotFocus);
    forms::OnLostFocus(chkNoFloat, this, &TranTabs::chkNoFloat_LostFocus);
    forms::OnKeyPress(chkNoFloat, this, &TranTabs::chkNoFloat_KeyPress);
    forms::OnGotFocus(txtFloatRt, this, &TranTabs::txtFloatRt_GotFocus);
    forms::OnLostFocus(txtFloatRt, this, &TranTabs::txtFloatRt_LostFocus);
    forms::OnKeyPress(txtFloatRt, this, &TranTabs::txtFloatRt_KeyPress);
    forms::OnClick(cmdBT, this, &TranTabs::cmdBT_Click);
    forms::OnGotFocus(cmdBT, this, &TranTabs::cmdBT_GotFocus);
    forms::OnClick(cmdPost, this, &TranTabs::cmdPost_Click);
    forms::OnGotFocus(cmdPost, this, &TranTabs::cmdPost_GotFocus);
    forms::OnClick(cmdPrtRecpt, this, &TranTabs::cmdPrtRecpt_Click);
    forms::OnGotFocus(cmdPrtRecpt, this, &TranTabs::cmdPrtRecpt_GotFocus);
}

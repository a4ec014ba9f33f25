/*
 * Lets the user choose which outstanding bills the current transaction pays and shows their total.
 * Form_Load writes one list line per bill and stores the bill's position in bills_ with it; the
 * selection is turned back into positions and ids through that number. Each change of selection
 * recomputes the total from the ids. The columns are aligned in two steps: tab stops from the
 * header's text at load, then the header's indent once the window is shown and has its layout.
 */
#include "corvane/transactions/frmPayBills.h"

#include "controls/button/styledButton.h"
#include "corvane/dialogs/DialogLook.h"
#include "platform/forms/Events.h"
#include "platform/forms/FixedBorder.h"
#include "platform/forms/Forms.h"
#include "platform/runtime/Runtime.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace transactions;

frmPayBills::frmPayBills(const std::vector<OutstandingBill>& bills, const QDate& today, bool escrowAccount,
                         QWidget* owner, QWidget* centreOn)
    : QDialog(owner), bills_(bills), today_(today), escrowAccount_(escrowAccount), centreOn_(centreOn)
{
    setObjectName(u"frmPayBills"_s);
    setFont(DialogLook::FormFont(u"MS Sans Serif"_s, 8.25));
    auto* v = new QVBoxLayout(this);

    Label1 = new QLabel(u"Click (or press spacebar) to select/unselect the Bill(s) you want to pay.  Highlighted items "
                        u"are 'selected' and will be posted with the current Transaction.  Click the Okay button to "
                        u"accept."_s,
                        this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setWordWrap(true);
    v->addWidget(Label1);

    vseListHdr = new QLabel(this);
    vseListHdr->setObjectName(u"vseListHdr"_s);
    vseListHdr->setFrameShape(QFrame::Panel);
    vseListHdr->setFrameShadow(QFrame::Raised);
    v->addWidget(vseListHdr);

    lstBills2Pay = new QListWidget(this);
    lstBills2Pay->setObjectName(u"lstBills2Pay"_s);
    // In this mode a plain click or the spacebar toggles one line and leaves the others as they
    // are, as Label1 tells the user.
    lstBills2Pay->setSelectionMode(QAbstractItemView::MultiSelection);
    lstBills2Pay->setMinimumHeight(forms::TwipsToPixels(2400));
    v->addWidget(lstBills2Pay);

    Label3 = new QLabel(u"Use scrollbar (if shown) to move thru list.  (Or press arrow keys, PgUp/PgDn keys, or "
                        u"Home/End keys)"_s,
                        this);
    Label3->setObjectName(u"Label3"_s);
    Label3->setWordWrap(true);
    v->addWidget(Label3);

    Label2 = new QLabel(u"Total amount of selected bills: $0.00"_s, this);
    Label2->setObjectName(u"Label2"_s);
    v->addWidget(Label2);

    Label4 = new QLabel(u"NOTE:  If you edit any of the amounts after they are transferred to your current "
                        u"Transaction any 'partial' payments will be applied first to billed interest and the balance "
                        u"(if any) to billed principal and other due."_s,
                        this);
    Label4->setObjectName(u"Label4"_s);
    Label4->setWordWrap(true);
    v->addWidget(Label4);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const char* names[] = {"cmdBPay_0", "cmdBPay_1"};
    const QString captions[] = {u"&Okay"_s, u"&Cancel"_s};
    for (int i = 0; i < 2; ++i) {
        styledButton* b = DialogLook::NewButton(this, names[i], captions[i]);
        b->setFixedSize(forms::TwipsToPixels(1215), forms::TwipsToPixels(375));
        // The index given here is the one cmdBPay_Click receives: 0 is Okay, 1 is Cancel.
        cmdBPay.Set(i, b);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    v->addLayout(buttons);
    // The list sets the window's width; its contents, the height.
    const QMargins edges = v->contentsMargins();
    // The layout's side margins are taken off, so that list and margins together come to 9600
    // twips.
    lstBills2Pay->setMinimumWidth(forms::TwipsToPixels(9600) - edges.left() - edges.right());
    forms::FixedBorder(this);

    forms::OnClick(cmdBPay, this, &frmPayBills::cmdBPay_Click);
    // Connected before Form_Load, so that selecting a single bill there already updates the total.
    connect(lstBills2Pay, &QListWidget::itemSelectionChanged, this,
            forms::Guarded(u"frmPayBills.lstBills2Pay_Click"_s, [this] { lstBills2Pay_Click(); }));
    Form_Load();
}

void frmPayBills::Form_Load()
{
    // The order matters: the list must be bound before its dialog unit is asked for, and the
    // header needs its font and text before HeadingStops measures them.
    listEx_.setCtrl(lstBills2Pay);
    vseListHdr->setFont(lstBills2Pay->font());
    vseListHdr->setText(ChooserHeader());
    lstBills2Pay->clear();
    if (bills_.empty()) {
        forms::Beep();
    } else {
        for (size_t i = 0; i < bills_.size(); ++i) {
            auto* item = new QListWidgetItem(ChooserLine(bills_[i], today_, escrowAccount_), lstBills2Pay);
            // The position in bills_ travels with the line, so a selected line leads to its bill
            // without reading the text back.
            item->setData(Qt::UserRole, int(i));
        }
    }
    listEx_.SetTabStops(HeadingStops());
    // A single bill is selected at once, which also brings its amount into Label2.
    if (lstBills2Pay->count() == 1)
        lstBills2Pay->item(0)->setSelected(true);
    for (auto [i, b] : cmdBPay)
        b->Refresh();
}

std::vector<int> frmPayBills::HeadingStops() const
{
    // Each amount column ends under the end of its heading: a right-aligned
    // stop there for every heading after the due date's, measured in the
    // list's font. The header's text starts where the items' text starts
    // (showEvent), so both use one origin.
    std::vector<int> stops;
    const QString header = vseListHdr->text();
    const QFontMetricsF fm(lstBills2Pay->font());
    const double unit = listEx_.DialogUnit();
    // Two or more blanks end a heading, so "Due date   Interest" gives two matches, "Due date" and
    // "Interest".
    static const QRegularExpression heading(u"\\S+(?: \\S+)*"_s); // words a single blank apart
    auto it = heading.globalMatch(header);
    if (it.hasNext())
        it.next(); // "Due date": the date starts the line
    // A unit of 0 or less yields no stops and keeps the division below valid.
    while (it.hasNext() && unit > 0) {
        // Measures all the text from the start of the header, gaps included. With an end at 300
        // pixels and a unit of 1.5 the stop is -200; the minus sign marks it as right-aligned.
        const double end = fm.horizontalAdvance(header.left(it.next().capturedEnd()));
        stops.push_back(-int(std::lround(end / unit)));
    }
    return stops;
}

void frmPayBills::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Sized before it is centred, because the position depends on the final size.
    adjustSize();
    DialogLook::CentreOnPanel(this, centreOn_);
    // The header's text starts where the list's item text does.
    const int listText = lstBills2Pay->viewport()->mapTo(this, QPoint(listEx_.TextLeft(), 0)).x();
    const int headerText = vseListHdr->mapTo(this, vseListHdr->contentsRect().topLeft()).x();
    // Both positions are in the window's coordinates: list text at 14 and header text at 11 give
    // an indent of 3. It is held at 0 or more because a negative indent makes QLabel choose one
    // itself.
    vseListHdr->setIndent(std::max(0, listText - headerText));
}

// Recomputes the sum from the whole selection each time, so nothing can drift as lines are
// toggled.
void frmPayBills::lstBills2Pay_Click()
{
    Label2->setText(u"Total amount of selected Bills: $"_s +
                    rt::Format(ChosenBillsTotal(bills_, SelectedIds(), today_, escrowAccount_), u"Standard"));
}

void frmPayBills::cmdBPay_Click(int Index)
{
    if (Index == 1) {
        // Cancel turns painting of the owner's top-level window back on before closing; without an
        // owner there is nothing to do.
        if (QWidget* main = parentWidget() != nullptr ? parentWidget()->window() : nullptr)
            main->setUpdatesEnabled(true);
        forms::SetTag(this, u"CANCEL"_s);
        reject();
    } else {
        // An empty tag stands for Okay, which is also accepted with no bill selected; the lists of
        // positions and ids are then empty.
        forms::SetTag(this, QString());
        accept();
    }
}

// Gives the positions in the order of the lines, taken from the stored number rather than the row.
std::vector<int> frmPayBills::SelectedPositions() const
{
    std::vector<int> positions;
    for (int i = 0; i < lstBills2Pay->count(); ++i)
        if (lstBills2Pay->item(i)->isSelected())
            positions.push_back(lstBills2Pay->item(i)->data(Qt::UserRole).toInt());
    return positions;
}

std::vector<long long> frmPayBills::SelectedIds() const
{
    std::vector<long long> ids;
    // A position outside bills_ is left out, so the result can be shorter than the selection but
    // never reads past the end.
    for (int position : SelectedPositions())
        if (position >= 0 && size_t(position) < bills_.size())
            ids.push_back(bills_[size_t(position)].id);
    return ids;
}

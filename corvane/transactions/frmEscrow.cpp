/*
 * Lists the escrow movements of one account with a running balance, for all dates or a chosen
 * range, and prints the list as shown. ReadMovements queries LNTRAN into movements_, ActivityLines
 * turns those into tab-separated lines, FillList puts the lines in the list, and PrintRequest
 * copies them from there into the report. RangeApplied, from_ and to_ describe the range the list
 * was read for, not what the date boxes currently say, so they are set just before ShowActivity
 * reads again. focusCtl_ remembers the last option, date box or list that had the focus, for the
 * date keys and for the return from printing.
 */
#include "corvane/transactions/frmEscrow.h"

#include "controls/button/styledButton.h"
#include "corvane/app/AppState.h"
#include "corvane/app/Trace.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/preview/ReportRequest.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/records/RecordWriters.h"
#include "corvane/engine/Chain.h"
#include "platform/dao/Database.h"
#include "platform/forms/Events.h"
#include "platform/forms/FieldEditing.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Cents.h"
#include "platform/runtime/Runtime.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;
namespace C = CrvnBas::col::LNCUST;

namespace {

const QString kNoActivity = u"No activity for this account!"_s;
const QString kNoActivityInRange = u"No activity for selected dates!"_s;

using rt::Standard;

// The hint goes into the Tag rather than straight into the tooltip, so that ResetToolTips can show
// or blank it according to the user's setting.
styledButton* Button(QWidget* parent, const QString& name, const QString& caption, const QString& tag)
{
    auto* b = new styledButton(parent);
    b->setObjectName(name);
    b->setButtonType(3);
    b->setColorScheme(styledButton::SystemColors);
    b->setCaption(caption);
    b->setFixedSize(forms::TwipsToPixels(1200), forms::TwipsToPixels(375));
    forms::SetTag(b, tag);
    return b;
}

} // namespace

// ---- The activity -------------------------------------------------------------------------

QStringList escrow::ActivityLines(const std::vector<Movement>& movements)
{
    // Each line has five fields joined by four tabs, in the order of the window's headings. An
    // absent value is a single space, so the later fields keep their columns.
    QStringList lines;
    if (movements.empty())
        return lines;
    // The balance is kept in whole cents, so a long list adds up exactly.
    rt::Cents balance = rt::Cents::Of(movements.front().oldEscro);
    lines << u" \t \t \tStarting balance....\t"_s + Standard(balance.Value());
    for (const Movement& m : movements) {
        const rt::Cents cents = rt::Cents::Of(m.escroPmt);
        balance += cents;
        const QDate date = rt::DateValue(m.tranDate);
        // The sign picks the column: above zero is a payment to escrow, below zero is one from it,
        // shown without its sign. An amount that comes to zero cents leaves both blank. A row
        // without a valid date is still listed, since its amount is part of the balance.
        lines << QStringList{date.isValid() ? rt::Format(date, u"mm/dd/yyyy") : u" "_s,
                             cents > rt::Cents() ? Standard(cents.Value()) : u" "_s,
                             cents < rt::Cents() ? Standard((-cents).Value()) : u" "_s,
                             m.descr.trimmed(),
                             Standard(balance.Value())}
                     .join(u'\t');
    }
    return lines;
}

std::vector<escrow::Movement> escrow::ReadMovements(dao::Database& db, const QString& acctNum,
                                                   std::optional<QDate> from, std::optional<QDate> to)
{
    // The stored number is trimmed and upper-cased to compare with the normalised one.
    // Transactions that did not move escrow are left out, as are those with a null amount, because
    // a comparison with null is not true in SQL.
    QString sql = u"SELECT TranDate, EscroPmt, OldEscro, TranDescr FROM LNTRAN "
                  "WHERE UCase(Trim(AcctNum)) = ? AND EscroPmt <> 0"_s;
    QVariantList params{CrvnBas::NormalAcctNum(acctNum)};
    // A range needs both ends; with only one date given, the whole history is read.
    if (from && to) {
        // The last day counts whole, also for a date stored with a time.
        sql += u" AND TranDate >= ? AND TranDate < ?"_s;
        // The values follow the order of the question marks: account, first day, day after the
        // last. For a range ending 03/31 the test is "before 04/01", so an entry stamped 03/31 at
        // 14:30 is included.
        params << *from << to->addDays(1);
    }
    // The order matters beyond display: ActivityLines takes its starting balance from the first
    // row and accumulates in this sequence.
    sql += u" ORDER BY "_s + engine::ChainOrder() + u";"_s;
    std::vector<Movement> out;
    dao::Recordset rs = db.OpenRecordset(sql, params);
    while (!rs.EOF_()) {
        // The value indexes follow the SELECT list, so a change to the columns there has to be
        // made here too.
        out.push_back({rs.Value(0), engine::AmountValue(rs.Value(1)), engine::AmountValue(rs.Value(2)),
                       rs.Value(3).toString()});
        rs.MoveNext();
    }
    rs.Close();
    return out;
}

// ---- The window ------------------------------------------------------------------------------

frmEscrow::frmEscrow(dao::Database& db, const QVariantList& account, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      db_(db), acctNum_(account.value(C::AcctNum).toString().trimmed()),
      acctName_(account.value(C::AcctName).toString().trimmed())
{
    // The account number and name were picked from the passed LNCUST row by column index; a row
    // too short for an index gives an empty text, not a failure.
    setObjectName(u"frmEscrow"_s);
    setWindowTitle(u"Escrow Account Info"_s);
    auto* v = new QVBoxLayout(this);

    lblCurrAcct = new QLabel(this);
    lblCurrAcct->setObjectName(u"lblCurrAcct"_s);
    lblCurrAcct->setStyleSheet(u"font-weight: bold;"_s);
    v->addWidget(lblCurrAcct);

    auto* choice = new QHBoxLayout;
    optDisplay[0] = new QRadioButton(u"Show all activity"_s, this);
    optDisplay[1] = new QRadioButton(u"Show activity from:"_s, this);
    for (int i = 0; i < 2; ++i) {
        optDisplay[i]->setObjectName(u"optDisplay%1"_s.arg(i));
        txtActivityDt[i] = new QLineEdit(this);
        txtActivityDt[i]->setObjectName(u"txtActivityDt%1"_s.arg(i));
        // Ten characters hold a full mm/dd/yyyy. The boxes stay disabled until "Show activity
        // from:" is chosen.
        forms::SetTypedLength(txtActivityDt[i], 10);
        txtActivityDt[i]->setFixedWidth(forms::TwipsToPixels(1200));
        txtActivityDt[i]->setEnabled(false);
    }
    // The handlers are attached further down, so this starts no read; Form_Load does the first
    // one.
    optDisplay[0]->setChecked(true);
    cmdFindDates = Button(this, u"cmdFindDates"_s, u"&Find"_s, u"Find activity for the specified dates"_s);
    cmdFindDates->setEnabled(false);
    choice->addWidget(optDisplay[0]);
    choice->addSpacing(forms::TwipsToPixels(400));
    choice->addWidget(optDisplay[1]);
    choice->addWidget(txtActivityDt[0]);
    choice->addWidget(new QLabel(u"to"_s, this));
    choice->addWidget(txtActivityDt[1]);
    choice->addWidget(cmdFindDates);
    choice->addStretch(1);
    v->addLayout(choice);

    // The headings stand over the list's columns (its tab stops below).
    auto* headings = new QGridLayout;
    const QString texts[] = {u"  Date"_s, u"Payment to Escrow Account "_s, u"Payment from Escrow Account "_s,
                             u"Description"_s, u"Escrow Account Balance "_s};
    const int stretch[] = {2, 3, 3, 5, 3};
    for (int i = 0; i < 5; ++i) {
        auto* h = new QLabel(texts[i], this);
        h->setWordWrap(true);
        h->setStyleSheet(u"font-weight: bold;"_s);
        h->setAlignment((i == 0 || i == 3 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignBottom);
        headings->addWidget(h, 0, i);
        headings->setColumnStretch(i, stretch[i]);
    }
    v->addLayout(headings);

    lstActivity = new QListWidget(this);
    lstActivity->setObjectName(u"lstActivity"_s);
    lstActivity->setMinimumSize(forms::TwipsToPixels(9600), forms::TwipsToPixels(3600));
    lstActivityEx.setCtrl(lstActivity);
    v->addWidget(lstActivity, 1);
    // The label is a child of the list and lies over it, outside any layout. That is why it is
    // placed by hand here and needs adjustSize after each change of its text.
    lblNoList = new QLabel(kNoActivity, lstActivity);
    lblNoList->setObjectName(u"lblNoList"_s);
    lblNoList->setStyleSheet(u"color: #c00000; font-weight: bold;"_s);
    lblNoList->move(forms::TwipsToPixels(600), forms::TwipsToPixels(600));
    lblNoList->adjustSize();
    lblNoList->hide();
    auto* note = new QLabel(u"NOTE: The 'Payment to' & 'Payment from' columns include any applicable credits/debits "
                            "for this account"_s,
                            this);
    note->setAlignment(Qt::AlignCenter);
    v->addWidget(note);

    auto* buttons = new QHBoxLayout;
    cmdEscroInfo[0] = Button(this, u"cmdEscroInfo0"_s, u"&Print"_s, u"Print the currently displayed activity list"_s);
    cmdEscroInfo[1] = Button(this, u"cmdEscroInfo1"_s, u"&Close"_s, u"Close this window and return to main form"_s);
    vsePlsWait = new QLabel(u"Please wait ... composing report"_s, this);
    vsePlsWait->setObjectName(u"vsePlsWait"_s);
    vsePlsWait->setAlignment(Qt::AlignCenter);
    vsePlsWait->setFrameShape(QFrame::Panel);
    vsePlsWait->hide();
    buttons->addStretch(1);
    buttons->addWidget(vsePlsWait);
    buttons->addWidget(cmdEscroInfo[0]);
    buttons->addWidget(cmdEscroInfo[1]);
    v->addLayout(buttons);

    // ---- Events ---------------------------------------------------------------------------
    for (int i = 0; i < 2; ++i) {
        // i is captured by value, because the loop variable is gone by the time an event arrives.
        forms::Events(optDisplay[i])->OnClick([this, i] { optDisplay_Click(i); });
        forms::Events(optDisplay[i])->OnGotFocus([this, i] { focusCtl_ = optDisplay[i]; });
        forms::ControlEvents* ev = forms::Events(txtActivityDt[i]);
        ev->OnGotFocus([this, i] { txtActivityDt_GotFocus(i); });
        ev->OnChange([this, i] { txtActivityDt_Change(i); });
        ev->OnKeyPress([this, i](int& key) { txtActivityDt_KeyPress(i, key); });
        ev->OnValidate([this, i](bool& cancel) { txtActivityDt_Validate(i, cancel); });
        forms::Events(cmdEscroInfo[i])->OnClick([this, i] { cmdEscroInfo_Click(i); });
    }
    forms::OnClick(cmdFindDates, this, &frmEscrow::cmdFindDates_Click);
    forms::OnGotFocus(lstActivity, this, &frmEscrow::lstActivity_GotFocus);

    // This comes last because it reads the account's activity, fills the controls and moves the
    // focus among them.
    Form_Load();
}

frmEscrow::~frmEscrow()
{
    CrvnBas::TraceGuard trace("frmEscrow!Sub Form_Unload");
}

void frmEscrow::Form_Load()
{
    CrvnBas::TraceGuard trace("frmEscrow!Sub Form_Load");
    lblCurrAcct->setText(u"Escrow Account activity for:  "_s + acctName_ + u" - #"_s + acctNum_);
    lblNoList->hide();
    const QDate today = rt::Today();
    // The proposed range runs from January 1 of this year to today, but it is not applied: the
    // first list shows all activity until Find is clicked.
    txtActivityDt[0]->setText(u"01/01/"_s + QString::number(today.year()));
    txtActivityDt[1]->setText(rt::Format(today, u"mm/dd/yyyy"));
    cmdFindDates->setEnabled(false);
    ResetToolTips();
    ShowActivity(kNoActivity);
    // The four stops match the four tabs in each line that ActivityLines builds.
    lstActivityEx.SetTabStops({-103, -157, 170, -332});
    for (styledButton* b : {cmdFindDates, cmdEscroInfo[0], cmdEscroInfo[1]})
        b->Refresh();
}

void frmEscrow::ShowActivity(const QString& noneText)
{
    try {
        // from_ and to_ keep their dates after a return to all activity, so RangeApplied alone
        // decides whether they count.
        movements_ = RangeApplied ? escrow::ReadMovements(db_, acctNum_, from_, to_)
                                  : escrow::ReadMovements(db_, acctNum_);
    } catch (const dao::Error&) {
        // An unreadable file shows as no activity.
        movements_.clear();
    }
    // With nothing to list, Print is turned off and the focus goes to Close. The caller's text
    // tells an account without activity from a range without any.
    if (movements_.empty()) {
        lstActivity->clear();
        cmdEscroInfo[0]->setEnabled(false);
        lblNoList->setText(noneText);
        lblNoList->adjustSize();
        lblNoList->show();
        cmdEscroInfo[1]->setFocus();
        return;
    }
    FillList();
    lstActivity->setFocus();
}

void frmEscrow::FillList()
{
    lstActivity->clear();
    const QStringList lines = escrow::ActivityLines(movements_);
    // ActivityLines gives at least two lines for a single movement, so an empty result means that
    // movements_ itself is empty.
    if (lines.isEmpty()) {
        lblNoList->setText(kNoActivity);
        lblNoList->adjustSize();
        lblNoList->show();
        cmdEscroInfo[0]->setEnabled(false);
        return;
    }
    lblNoList->hide();
    for (int i = 0; i < lines.size(); ++i) {
        auto* item = new QListWidgetItem(lines[i], lstActivity);
        // A movement's place in the query; the starting line has none.
        if (i > 0)
            item->setData(Qt::UserRole, i - 1);
    }
    cmdEscroInfo[0]->setEnabled(lstActivity->count() > 0);
}

void frmEscrow::ResetToolTips()
{
    CrvnBas::TraceGuard trace("frmEscrow!Sub ResetToolTips");
    // The setting is read at this moment, so the method has to run again for a later change of it
    // to show.
    for (styledButton* b : {cmdEscroInfo[0], cmdEscroInfo[1], cmdFindDates})
        b->setToolTip(CrvnBas::App.ToolTipsShown ? u" "_s + forms::Tag(b) + u" "_s : QString());
}

// ---- Display choice and Find ------------------------------------------------------------------

void frmEscrow::optDisplay_Click(int index)
{
    focusCtl_ = optDisplay[index];
    const bool range = index == 1;
    // The boxes are enabled before the focus is set below, since Qt gives no focus to a disabled
    // widget.
    for (QLineEdit* box : txtActivityDt)
        box->setEnabled(range);
    if (range) {
        // Choosing a range leaves the list as it is until Find is clicked. Here only empty boxes
        // hold Find back; whether the dates are valid is checked on the click.
        cmdFindDates->setEnabled(!txtActivityDt[0]->text().trimmed().isEmpty() &&
                                 !txtActivityDt[1]->text().trimmed().isEmpty());
        txtActivityDt[0]->setFocus();
        return;
    }
    cmdFindDates->setEnabled(false);
    // Without an applied range the list already shows everything, so it is not read again.
    if (!RangeApplied)
        return;
    // The flag has to be cleared first, because ShowActivity chooses its query by it.
    RangeApplied = false;
    ShowActivity(kNoActivity);
}

void frmEscrow::cmdFindDates_Click()
{
    CrvnBas::TraceGuard trace("frmEscrow!Sub cmdFindDates_Click");
    const char* which[] = {"from", "to"};
    std::array<QDate, 2> dates;
    for (int i = 0; i < 2; ++i) {
        // A text that cannot be parsed becomes a null QDate, so the one validity test below covers
        // it. Both dates are checked before any range field changes, and a refused entry leaves
        // the list and its report heading in agreement.
        dates[i] = rt::ParseDate(txtActivityDt[i]->text().trimmed()).value_or(QDate());
        if (!dates[i].isValid()) {
            forms::MsgBox(u"Please enter a valid date for the '%1' date field."_s.arg(QLatin1String(which[i])),
                          forms::vbExclamation, u"Invalid date entry..."_s);
            txtActivityDt[i]->setFocus();
            return;
        }
    }
    // Equal dates pass: 03/15 to 03/15 finds the activity of that one day.
    if (dates[1] < dates[0]) {
        forms::MsgBox(u"The 'to' date field MUST be later than the 'from' date field."_s, forms::vbExclamation,
                      u"Illegal date entry..."_s);
        txtActivityDt[1]->setFocus();
        return;
    }
    RangeApplied = true;
    from_ = dates[0];
    to_ = dates[1];
    ShowActivity(kNoActivityInRange);
}

// ---- Date boxes --------------------------------------------------------------------------------

void frmEscrow::txtActivityDt_GotFocus(int index)
{
    // The boxes take entries while a range is chosen (Find may still wait
    // for the other box to be filled).
    if (!optDisplay[1]->isChecked()) {
        // The focus moves away before the boxes are disabled; otherwise Qt would pick the next
        // control itself when the focused box is disabled.
        lstActivity->setFocus();
        for (QLineEdit* box : txtActivityDt)
            box->setEnabled(false);
        cmdFindDates->setEnabled(false);
        return;
    }
    QLineEdit* box = txtActivityDt[index];
    // One saved text serves both boxes, as only one has the focus at a time; Escape puts it back.
    entryText_ = box->text();
    box->selectAll();
    focusCtl_ = box;
}

void frmEscrow::txtActivityDt_Change(int index)
{
    // The test on the box keeps Find off when a text changes while "Show all activity" is chosen,
    // since the boxes are disabled then.
    cmdFindDates->setEnabled(txtActivityDt[index]->isEnabled() && !txtActivityDt[0]->text().trimmed().isEmpty() &&
                             !txtActivityDt[1]->text().trimmed().isEmpty());
}

void frmEscrow::txtActivityDt_KeyPress(int index, int& keyAscii)
{
    QLineEdit* box = txtActivityDt[index];
    switch (keyAscii) {
    case forms::key::Return:
        keyAscii = 0;
        CrvnBas::SendTab();
        return;
    case forms::key::Escape:
        keyAscii = 0;
        box->setText(entryText_);
        box->selectAll();
        return;
    case '+':
    case '-':
        // Key2Date works on focusCtl_, so it is pointed at this box first. The key is then zeroed
        // so that the sign does not end up in the date text.
        focusCtl_ = box;
        Key2Date(keyAscii);
        keyAscii = 0;
        return;
    default:
        return;
    }
}

void frmEscrow::Key2Date(int key)
{
    // The cast gives null for the list, an option button or no control at all, so only the two
    // date boxes are ever stepped.
    auto* box = qobject_cast<QLineEdit*>(focusCtl_);
    if (box == nullptr || (box != txtActivityDt[0] && box != txtActivityDt[1]))
        return;
    if (key == '+' || key == '-' || key == forms::key::Add || key == forms::key::Subtract)
        CrvnBas::Key2DateStep(*box, key);
    else
        box->selectAll();
}

void frmEscrow::txtActivityDt_Validate(int index, bool& cancel)
{
    // Close is recognised by its caption, so a bad date does not hold the user in the window. A
    // new caption in the constructor needs the same change here, or Close would be held up by the
    // check.
    auto* to = qobject_cast<styledButton*>(forms::ActiveControl());
    if (to != nullptr && to->Caption() == u"&Close"_s)
        return;
    QLineEdit* box = txtActivityDt[index];
    QString text = box->text().trimmed();
    int err = 0;
    const QString date = CrvnBas::FormatDateEntry(box, text, CrvnBas::DateEntryFull, err);
    // A refusal can arrive as an error number or as the rejected-date text, and either keeps the
    // focus in the box. An accepted entry is rewritten in its formatted form.
    if (err != 0 || date == QLatin1String(CrvnBas::kRejectedDate)) {
        cancel = true;
        box->selectAll();
        return;
    }
    box->setText(date);
}

void frmEscrow::lstActivity_GotFocus()
{
    focusCtl_ = lstActivity;
}

// ---- Print and Close ------------------------------------------------------------------------------

void frmEscrow::cmdEscroInfo_Click(int index)
{
    CrvnBas::TraceGuard trace("frmEscrow!Sub cmdEscroInfo_Click", index);
    if (index == 0) {
        PrintList();
        return;
    }
    movements_.clear();
    accept();
}

preview::ReportRequest frmEscrow::PrintRequest() const
{
    // The request is built from the lines on display, not from a new query, so the report matches
    // the screen even if the file has changed since.
    preview::ReportRequest request;
    // The range in the report's heading is the one the list was read for.
    request.code = RangeApplied ? u"ESCRO1"_s : u"ESCRO0"_s;
    request.variant = u"ESCRO"_s;
    // The starting balance line is not counted, though it is among listEntries: 13 lines give a
    // count of 12. The lower bound keeps an empty list from giving -1.
    request.rowCount = std::max(0, lstActivity->count() - 1);
    request.hideEscroOffered = false;
    request.acctNum = acctNum_;
    request.acctName = acctName_;
    if (RangeApplied) {
        request.activityFrom = rt::Format(from_, u"mm/dd/yyyy");
        request.activityTo = rt::Format(to_, u"mm/dd/yyyy");
    }
    for (int i = 0; i < lstActivity->count(); ++i)
        request.listEntries << lstActivity->item(i)->text();
    return request;
}

void frmEscrow::PrintList()
{
    if (lstActivity->count() == 0) {
        forms::Beep();
        cmdEscroInfo[1]->setFocus();
        cmdEscroInfo[0]->setEnabled(false);
        return;
    }
    {
        // The block ends the hourglass's lifetime before the focus is restored below.
        forms::WaitCursor hourglass;
        vsePlsWait->show();
        vsePlsWait->raise();
        preview::ShowReport(PrintRequest(), this);
        vsePlsWait->hide();
    }
    // The Print button does not record itself in focusCtl_, so the focus returns to the option,
    // date box or list used before it.
    if (focusCtl_ != nullptr)
        focusCtl_->setFocus();
    setEnabled(true);
    raise();
    activateWindow();
}

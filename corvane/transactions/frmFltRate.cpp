/*
 * Shows the base rates kept in FRIndex and appends one new rate with its effective date. The
 * constructor builds and wires the controls, then Form_Load runs the query, caches the last row
 * and sets up the boxes according to Prefs.FloatRateOn. A box is checked when the focus leaves it,
 * and Save checks again against the cached last row before it writes. Refocus is shared by these
 * steps: it marks an entry just refused, so the event that follows the refusal is ignored once. A
 * successful Save closes the window with Prefs.BaseRate, the tag and the accepted rate and date
 * set.
 */
#include "corvane/transactions/frmFltRate.h"

#include "controls/button/styledButton.h"
#include "corvane/app/AppState.h"
#include "corvane/app/Start.h"
#include "corvane/app/Trace.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/dialogs/HelpMenu.h"
#include "corvane/preview/ReportRequest.h"
#include "corvane/settings/Prefs.h"
#include "corvane/transactions/RateChange.h"
#include "platform/dao/DataControl.h"
#include "platform/dao/Database.h"
#include "platform/dao_ui/GridModel.h"
#include "platform/forms/EntryRules.h"
#include "platform/forms/Events.h"
#include "platform/forms/FieldEditing.h"
#include "platform/forms/Forms.h"
#include "platform/forms/TabWalk.h"
#include "platform/forms/Modal.h"
#include "platform/forms/FixedBorder.h"
#include "platform/runtime/Runtime.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using CrvnBas::Prefs;

namespace {

constexpr int kHelpTopic = 132;
const QString kRateFormat = u"##0.0000"_s;
const QString kUnable = u"Unable to proceed..."_s;

// Effective dates in the grid as "mm/dd/yyyy", rates with four places.
class HistoryDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The value's type picks the format, not its column: a double of 5.25 shows as 5.2500, and a
    // date loses its time part. Other types keep the base class's text.
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        const int type = value.metaType().id();
        if (type == QMetaType::QDate || type == QMetaType::QDateTime)
            return rt::Format(value, u"mm/dd/yyyy");
        if (type == QMetaType::Double)
            return rt::Format(value.toDouble(), kRateFormat);
        return QStyledItemDelegate::displayText(value, locale);
    }
};

// The rate box's text shown with four places when it keeps the box's rule; a
// refused text stays as typed, for its refusal to name.
QString RateText(const QLineEdit* box)
{
    if (!forms::EntryRefusal(box).isEmpty())
        return box->text();
    // An accepted text that yields no number counts as 0 and shows as 0.0000; 7.5 becomes 7.5000.
    return rt::Format(rt::ParseNumber(box->text().trimmed()).value_or(0), kRateFormat);
}

} // namespace

frmFltRate::frmFltRate(dao::Database& db, QWidget* owner)
    : QDialog(owner)
{
    setObjectName(u"frmFltRate"_s);
    setWindowTitle(u"Base Rate Index"_s);
    HelpMenu::SetWhatsThis(this, kHelpTopic);
    auto* outer = new QHBoxLayout(this);
    forms::FixedBorder(this, forms::TitleBar::WithClose);

    auto* history = new QVBoxLayout;
    history->addWidget(new QLabel(u"Base Rate History"_s, this));
    dbgFltRate = new QTableView(this);
    dbgFltRate->setObjectName(u"dbgFltRate"_s);
    dbgFltRate->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Display only: nothing stays selected.
    dbgFltRate->setSelectionMode(QAbstractItemView::NoSelection);
    dbgFltRate->verticalHeader()->hide();
    dbgFltRate->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    dbgFltRate->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A view does not take ownership of its delegate, so the view is also made the delegate's
    // parent and deletes it.
    dbgFltRate->setItemDelegate(new HistoryDelegate(dbgFltRate));
    dbgFltRate->setFixedSize(forms::TwipsToPixels(3000), forms::TwipsToPixels(3300));
    history->addWidget(dbgFltRate);
    outer->addLayout(history);

    auto* right = new QVBoxLayout;
    const char* captions[] = {"Enter new &Base Rate:", "Enter &Effective Date for the new Base Rate:"};
    // The name before "|" is the one a refusal gives the box.
    const char* tags[] = {"Base Rate:|Enter a new Base Rate for Floating Rate accounts",
                          "Effective Date:|Enter the EFFECTIVE date for the new Base Rate"};
    for (int i = 0; i < 2; ++i) {
        lblFltRate[i] = new QLabel(QString::fromLatin1(captions[i]), this);
        lblFltRate[i]->setWordWrap(true);
        txtFltRate[i] = new QLineEdit(this);
        txtFltRate[i]->setObjectName(u"txtFltRate%1"_s.arg(i));
        // Eight characters hold a rate such as 100.0000, ten hold a date as mm/dd/yyyy.
        forms::SetTypedLength(txtFltRate[i], i == 0 ? 8 : 10);
        txtFltRate[i]->setAlignment(Qt::AlignCenter);
        txtFltRate[i]->setFixedWidth(forms::TwipsToPixels(1400));
        forms::SetTag(txtFltRate[i], QString::fromLatin1(tags[i]));
        if (i == 0)
            forms::SetEntryKind(txtFltRate[i], forms::FieldKind::Number);
        lblFltRate[i]->setBuddy(txtFltRate[i]);
        right->addWidget(lblFltRate[i]);
        right->addWidget(txtFltRate[i], 0, Qt::AlignHCenter);
        forms::ControlEvents* ev = forms::Events(txtFltRate[i]);
        ev->OnGotFocus([this, i] { txtFltRate_GotFocus(i); });
        ev->OnLostFocus([this, i] { txtFltRate_LostFocus(i); });
        ev->OnKeyPress([this, i](int& key) { txtFltRate_KeyPress(i, key); });
        // textChanged fires for setText as well as for typing, so a rate restored by Esc or
        // reformatted on leaving also updates the Save button.
        connect(txtFltRate[i], &QLineEdit::textChanged, this,
                forms::Guarded(QStringLiteral("txtFltRate_Change(%1)").arg(i),
                               [this, i] { txtFltRate_Change(i); }));
    }
    right->addStretch(1);

    const char* buttons[] = {"&Save", "&Cancel", "&Help", "&Print History"};
    const char* buttonTags[] = {"Save the new data & adjust Floating Rate accounts for the change",
                                "Discard any new data and close this window", "View help for this window",
                                "Print the Base Rate History shown on the left"};
    auto* grid = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        cmdFltRate[i] = new styledButton(this);
        cmdFltRate[i]->setObjectName(u"cmdFltRate%1"_s.arg(i));
        cmdFltRate[i]->setCaption(QString::fromLatin1(buttons[i]));
        cmdFltRate[i]->setFixedSize(forms::TwipsToPixels(1300), forms::TwipsToPixels(375));
        forms::SetTag(cmdFltRate[i], QString::fromLatin1(buttonTags[i]));
        forms::Events(cmdFltRate[i])->OnClick([this, i] { cmdFltRate_Click(i); });
        grid->addWidget(cmdFltRate[i], i / 2, i % 2);
    }
    right->addLayout(grid);
    vsePlsWait = new QLabel(u"Please wait ... composing report"_s, this);
    vsePlsWait->setObjectName(u"vsePlsWait"_s);
    vsePlsWait->setAlignment(Qt::AlignCenter);
    vsePlsWait->setFrameShape(QFrame::Panel);
    vsePlsWait->hide();
    right->addWidget(vsePlsWait);
    outer->addLayout(right);

    // The grid does not keep the focus while rates can be entered: it is attached again without a
    // current cell and hands the focus to the rate box.
    forms::Events(dbgFltRate)->OnGotFocus([this] {
        AttachGrid();
        if (txtFltRate[0]->isEnabled())
            txtFltRate[0]->setFocus();
    });
    // Clearing the mark here means the next box to lose the focus is checked rather than skipped.
    forms::Events(dbgFltRate)->OnLostFocus([this] { Refocus = false; });

    dcFltRate2 = new dao::DataControl(this);
    dcFltRate2->setObjectName(u"dcFltRate2"_s);
    dcFltRate2->SetDatabase(db);
    model_ = new dao::GridModel(dcFltRate2, this);
    model_->SetColumns({{u"EffDate"_s, u"Effective Date"_s}, {u"IndxRate"_s, u"Base Rate"_s}});

    // Must come last, since it uses the boxes, buttons, data control and model created above.
    Form_Load();
}

frmFltRate::~frmFltRate()
{
    CrvnBas::TraceGuard trace("frmFltRate!Sub Form_Unload");
}

int frmFltRate::Rows() const
{
    const dao::Recordset& rs = dcFltRate2->GetRecordset();
    return rs.IsOpen() ? int(rs.RecordCount()) : 0;
}

// Relies on the query's ORDER BY EffDate: the last record is then the one with the latest date. It
// moves the recordset to that record, and must run again after a row is added, or Save would
// compare with old values.
void frmFltRate::ReadLastRow()
{
    dao::Recordset& rs = dcFltRate2->GetRecordset();
    hasRows_ = rs.IsOpen() && rs.RecordCount() > 0;
    lastDate_ = QDate(1980, 1, 1);
    lastRate_ = 0;
    if (!hasRows_)
        return;
    rs.MoveLast();
    // Going through mm/dd/yyyy text drops any time of day, so the date compares equal to one typed
    // in the box. A value that gives no date leaves 01/01/1980.
    lastDate_ = rt::ParseDate(rt::Format(rs.Value(u"EffDate"_s), u"mm/dd/yyyy")).value_or(lastDate_);
    lastRate_ = rs.Value(u"IndxRate"_s).toDouble();
}

void frmFltRate::Form_Load()
{
    CrvnBas::TraceGuard trace("frmFltRate!Sub Form_Load");
    // Keeps txtFltRate_LostFocus from checking boxes while their texts and the focus are still
    // being set.
    InLoad = true;
    const bool on = Prefs.FloatRateOn;
    if (on) {
        txtFltRate[0]->setText(u"0.0000"_s);
        txtFltRate[1]->setText(rt::Format(rt::Today(), u"mm/dd/yyyy"));
    } else {
        // With the option off the boxes only show N/A and cannot take the focus, but the history
        // can still be viewed and printed.
        for (QLineEdit* box : txtFltRate) {
            box->setText(u"N/A"_s);
            box->setReadOnly(true);
            box->setEnabled(false);
            box->setFocusPolicy(Qt::NoFocus);
            box->setStyleSheet(u"background-color: #C0C0C0;"_s);
        }
    }
    dcFltRate2->SetRecordSource(u"Select * FROM FRIndex ORDER BY EffDate;"_s);
    dcFltRate2->Refresh();
    ReadLastRow();
    cmdFltRate[3]->setEnabled(hasRows_);
    AttachGrid();
    ResetToolTips();
    // The starting text 0.0000 is not above 0, so Save begins disabled and txtFltRate_Change
    // enables it once a positive rate is typed.
    cmdFltRate[0]->setEnabled(on && rt::Val(txtFltRate[0]->text()) > 0);
    for (styledButton* b : cmdFltRate)
        b->Refresh();
    (on ? static_cast<QWidget*>(txtFltRate[0]) : cmdFltRate[1])->setFocus();
    // Null when the boxes are disabled, so Help does not try to send the focus back to one.
    lastFocus_ = on ? static_cast<QWidget*>(txtFltRate[0]) : nullptr;
    InLoad = false;
    // Taken after the starting texts are in place, so that these defaults do not count as entries
    // to be discarded.
    entries_.Take(this);
    if (!on)
        forms::MsgBox(u"The 'Floating Rate Index' option is NOT currently enabled.\n\n"
                      "If you would like to enable this feature please select "
                      "'Edit | Preferences...' from the main menu after exiting this window."_s,
                      forms::vbInformation, u"Please note..."_s);
}

void frmFltRate::AttachGrid()
{
    model_->Attach(dbgFltRate);
    // Display only: no row or cell stays marked.
    dbgFltRate->setSelectionMode(QAbstractItemView::NoSelection);
    dbgFltRate->clearSelection();
    // clearSelection leaves the current cell as it is; an invalid index removes that too.
    dbgFltRate->setCurrentIndex(QModelIndex());
}

void frmFltRate::ResetToolTips()
{
    for (styledButton* b : cmdFltRate)
        b->setToolTip(CrvnBas::App.ToolTipsShown ? u" "_s + forms::Tag(b) + u" "_s : QString());
}

// Brings the text into its display form before it is edited. A date that cannot be read, or a
// blank, is replaced by today's date.
void frmFltRate::txtFltRate_GotFocus(int index)
{
    QLineEdit* box = txtFltRate[index];
    if (index == 0) {
        box->setText(RateText(box));
    } else {
        const auto date = rt::ParseDate(box->text().trimmed());
        box->setText(rt::Format(date.value_or(rt::Today()), u"mm/dd/yyyy"));
    }
    // Stored after the reformatting, so Esc goes back to the tidy text: 5.25 on entry comes back
    // as 5.2500.
    entryText_ = box->text();
    box->selectAll();
    lastFocus_ = box;
}

void frmFltRate::txtFltRate_KeyPress(int index, int& key)
{
    QLineEdit* box = txtFltRate[index];
    switch (key) {
    case forms::key::Return:
        key = 0;
        forms::FocusNextInWalk(focusWidget());
        return;
    case forms::key::Escape:
        key = 0;
        box->setText(entryText_);
        box->selectAll();
        return;
    case forms::key::Back:
        return;
    default:
        break;
    }
}

void frmFltRate::txtFltRate_Change(int index)
{
    // Only the rate drives the Save button; the date is checked on leaving its box and again in
    // Save.
    if (index == 0 && txtFltRate[0]->isEnabled())
        cmdFltRate[0]->setEnabled(rt::Val(txtFltRate[0]->text()) > 0);
}

// Checks the box just left and rewrites it in display form, or sends the focus back when the entry
// is refused.
void frmFltRate::txtFltRate_LostFocus(int index)
{
    if (InLoad)
        return;
    // Sending the focus back after a refusal makes the other box lose it in turn. That one event
    // is used up here, so a box entered only in passing is not checked and the two cannot pull the
    // focus back and forth.
    if (Refocus) {
        Refocus = false;
        return;
    }
    // Nothing to check when the focus went to another button than Save, or
    // left this window.
    QWidget* to = forms::ActiveControl();
    if (!to || to->window() != this)
        return;
    for (int i = 1; i < 4; ++i)
        if (to == cmdFltRate[i])
            return;
    QLineEdit* box = txtFltRate[index];
    if (index == 0) {
        if (!forms::EntryAccepted(box, kUnable)) {
            // Set before setFocus, because the focus change can bring on the next lost-focus
            // event, which has to find the mark.
            Refocus = true;
            box->setFocus();
            return;
        }
        box->setText(RateText(box));
    } else {
        QString text = box->text().trimmed();
        int err = 0;
        const QString date = CrvnBas::FormatDateEntry(box, text, CrvnBas::DateEntryFull, err);
        // An error number or the rejected-date text each count as a refusal.
        if (err != 0 || date == QLatin1String(CrvnBas::kRejectedDate)) {
            Refocus = true;
            box->setFocus();
            return;
        }
        box->setText(date);
    }
    box->setCursorPosition(0);
}

void frmFltRate::cmdFltRate_Click(int index)
{
    CrvnBas::TraceGuard trace("frmFltRate!Sub cmdFltRate_Click", index);
    switch (index) {
    case 0:
        // Clicking Save takes the focus from the box first. If that check refused the entry, this
        // click is spent on clearing the mark and nothing is saved; the next click tries again.
        if (Refocus) {
            Refocus = false;
            return;
        }
        Save();
        break;
    case 1:
        // A false answer keeps the window and its entries.
        if (!CrvnBas::DiscardEntries(entries_))
            break;
        forms::SetTag(this, u"CANCEL"_s);
        // Uses accept because reject() is overridden and would ask about the entries a second
        // time; the tag tells the caller that it was Cancel.
        accept();
        break;
    case 2:
        if (lastFocus_)
            lastFocus_->setFocus();
        HelpMenu::ShowHelpContext(kHelpTopic);
        break;
    case 3:
        PrintHistory();
        break;
    }
}

void frmFltRate::reject()
{
    // Without the call to the base class the window stays open. The tag is left alone, which sets
    // this way out apart from Cancel.
    if (CrvnBas::DiscardEntries(entries_))
        QDialog::reject();
}

// Checks the rate text, then rate and date against the last row, and only then appends the row.
// Each return that leaves the window open also leaves Prefs.BaseRate at its earlier value.
void frmFltRate::Save()
{
    // The access key saves without leaving the box: its rule is checked here too.
    if (!forms::EntryAccepted(txtFltRate[0], kUnable)) {
        Refocus = false;
        txtFltRate[0]->setFocus();
        return;
    }
    const double rate = rt::ParseNumber(txtFltRate[0]->text().trimmed()).value_or(0);
    const std::optional<QDate> date = rt::ParseDate(txtFltRate[1]->text().trimmed());
    // An unreadable date goes in as a null QDate, and an empty index as no last rate. The code
    // after the refusal dereferences date, so CheckNewBaseRate has to refuse a null date.
    const auto refusal = CrvnBas::CheckNewBaseRate(rate, date.value_or(QDate()),
                                                   hasRows_ ? std::optional<double>(lastRate_) : std::nullopt,
                                                   lastDate_);
    // The same rate and date as the last row finish a run of that change that
    // was cut short, when accounts still wait for it; no row is added.
    bool finishing = false;
    // Both rates are compared at four places: against a last row of 5.25, an entry of 5.25004
    // rounds to 5.2500 and matches if the date is the same.
    if (refusal && hasRows_ && date && *date == lastDate_ &&
        rt::RoundHalfUp(rate, 4) == rt::RoundHalfUp(lastRate_, 4)) {
        try {
            dao::Database db = dcFltRate2->GetDatabase();
            finishing = CrvnBas::AccountsAwaitingBaseRate(db, lastRate_, *date) > 0;
        } catch (const dao::Error& e) {
            // A failed count is only traced; finishing stays false and the user sees the ordinary
            // refusal.
            CrvnBas::TraceCaught(QStringLiteral("Save"), e);
        }
    }
    if (finishing) {
        // The row is already in FRIndex, so only the preference and the accepted values are set.
        // The tag is the same as after a new row, so the caller goes on in the same way.
        Prefs.BaseRate = rt::RoundHalfUp(lastRate_, 4);
        acceptedRate_ = Prefs.BaseRate;
        acceptedDate_ = *date;
        forms::SetTag(this, u"SAVE"_s);
        accept();
        return;
    }
    if (refusal) {
        forms::MsgBox(refusal->text, forms::vbExclamation, kUnable);
        Refocus = false;
        txtFltRate[refusal->field == CrvnBas::BaseRateField::Rate ? 0 : 1]->setFocus();
        return;
    }

    const double kept = Prefs.BaseRate;
    // Set before the write because the new row takes its rate from here; kept brings the old value
    // back if the write fails.
    Prefs.BaseRate = rt::RoundHalfUp(rate, 4);
    dao::Recordset& rs = dcFltRate2->GetRecordset();
    try {
        rs.AddNew();
        rs.Fields(u"EffDate"_s) = *date;
        rs.Fields(u"IndxRate"_s) = Prefs.BaseRate;
        rs.Update();
    } catch (const dao::Error& e) {
        // The clean-up has its own handler, so an error in it cannot stop the preference from
        // being restored or the message from appearing. The message names the error of the write,
        // since the inner e ends with its handler.
        try {
            rs.CancelUpdate();
            dcFltRate2->Refresh();
            if (rs.RecordCount() > 0)
                rs.MoveLast();
        } catch (const dao::Error& e) {
            CrvnBas::TraceCaught(QStringLiteral("Save"), e);
        }
        Prefs.BaseRate = kept;
        forms::MsgBox(u"Unable to save the new Base Rate record...\nError #%1 - %2\n\n"
                      "Please investigate error and try again."_s.arg(e.Number()).arg(e.Description()),
                      forms::vbCritical, u"Data save error..."_s);
        forms::SetTag(this, QString());
        if (lastFocus_)
            lastFocus_->setFocus();
        return;
    }
    // Runs the ordered query again, so ReadLastRow sees the new row.
    dcFltRate2->Refresh();
    ReadLastRow();
    txtFltRate[0]->setText(rt::Format(Prefs.BaseRate, kRateFormat));
    txtFltRate[1]->setText(rt::Format(*date, u"mm/dd/yyyy"));
    acceptedRate_ = Prefs.BaseRate;
    acceptedDate_ = *date;
    forms::SetTag(this, u"SAVE"_s);
    accept();
}

void frmFltRate::PrintHistory()
{
    if (!hasRows_) {
        forms::Beep();
        // Form_Load sets the same state for an empty index; here it is repeated in case the button
        // was still enabled.
        cmdFltRate[3]->setEnabled(false);
        txtFltRate[0]->setFocus();
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    vsePlsWait->show();
    vsePlsWait->raise();
    preview::ReportRequest request;
    request.code = u"BASRATE"_s;
    request.variant = u"BASRATE"_s;
    request.rowCount = Rows();
    preview::ShowReport(request, this);
    vsePlsWait->hide();
    raise();
    activateWindow();
    // Override cursors stack, so each one set needs exactly one restore.
    QGuiApplication::restoreOverrideCursor();
    if (txtFltRate[0]->isEnabled())
        txtFltRate[0]->setFocus();
}

/*
 * Builds the dialog that turns a scope choice and a period choice into one journal code, left in
 * the dialog's Tag. The constructor lays out the controls, sets the defaults and attaches the
 * handlers last. The date basis and the date boxes count only for the specific period, so choosing
 * a period enables or disables them, and the focus handlers test that choice again. Okay checks
 * the dates, stores the code and accepts, while Cancel stores its own mark and rejects. Either
 * button, or the destructor, lowers the open flag raised at construction.
 */
#include "corvane/reports/frmPostType.h"

#include "controls/button/styledButton.h"
#include "corvane/app/AppState.h"
#include "corvane/app/Trace.h"
#include "corvane/dialogs/DialogLook.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/reports/PeriodBoxes.h"
#include "corvane/reports/PostingJournal.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/TabWalk.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using CrvnBas::App;

namespace {

// One form serves both places that rewrite a date box, on focus and on Okay, so a date looks the
// same whichever ran last.
const QString kDateForm = u"MM/dd/yyyy"_s;

} // namespace

// The window flags ask for a title bar but no close button.
PostType::PostType(QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    CrvnBas::TraceGuard trace("PostType!Sub Form_Load");
    setObjectName(u"PostType"_s);
    setWindowTitle(u"Posting Journal Parameters"_s);
    setFont(DialogLook::FormFont(u"MS Sans Serif"_s, 8.25, true));
    App.OpenFlags[CrvnBas::OpenFlag::Journal] = true;

    auto* layout = new QVBoxLayout(this);
    pnlTitle = new QLabel(u"::: Define the Report Parameters :::"_s, this);
    pnlTitle->setObjectName(u"pnlTitle"_s);
    pnlTitle->setAlignment(Qt::AlignCenter);
    pnlTitle->setFrameShape(QFrame::Panel);
    pnlTitle->setFrameShadow(QFrame::Raised);
    layout->addWidget(pnlTitle);

    fraScope = new QGroupBox(u"Select the 'scope' of the report: "_s, this);
    auto* scope = new QVBoxLayout(fraScope);
    const QString scopes[] = {u"The currently selected &account only"_s, u"A&ll accounts in the current file"_s};
    for (int i = 0; i < 2; ++i) {
        auto* b = new QRadioButton(scopes[i], fraScope);
        optPostType.Set(i, b);
        scope->addWidget(b);
    }
    optPostType(1)->setChecked(true);
    layout->addWidget(fraScope);

    fraPeriod = new QGroupBox(u"Select the report period covered:"_s, this);
    auto* period = new QGridLayout(fraPeriod);
    const QString periods[] = {u"Transactions posted in current &month"_s, u"Transactions posted in current &year"_s,
                               u"Transactions for a &specific period:"_s};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(periods[i], fraPeriod);
        optPostPeriod.Set(i, b);
        period->addWidget(b, i, 0, 1, 4);
    }
    optPostPeriod(0)->setChecked(true);
    // The date basis is a group of its own, apart from the period choice.
    auto* basis = new QWidget(fraPeriod);
    auto* basisRow = new QHBoxLayout(basis);
    basisRow->setContentsMargins(20, 0, 0, 0);
    const QString bases[] = {u"with &Posting dates..."_s, u"with &Effective dates..."_s};
    for (int i = 0; i < 2; ++i) {
        auto* b = new QRadioButton(bases[i], basis);
        optPostEffDt.Set(i, b);
        basisRow->addWidget(b);
    }
    optPostEffDt(0)->setChecked(true);
    // The basis options lie inside the period frame: groups of their own keep
    // each choice apart from the other.
    auto* periodGroup = new QButtonGroup(this);
    auto* basisGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i)
        periodGroup->addButton(optPostPeriod(i));
    for (int i = 0; i < 2; ++i)
        basisGroup->addButton(optPostEffDt(i));
    period->addWidget(basis, 3, 0, 1, 4);
    // Fills txtPostDt, so it has to come before EnablePeriod(), which indexes both boxes. Grid row
    // 4 lies below the three period options (rows 0 to 2) and the basis row (3).
    reports::AddPeriodBoxes(fraPeriod, period, 4, txtPostDt);
    layout->addWidget(fraPeriod);

    reports::AddOkayCancel(this, layout, cmdOkay, cmdCancel);

    // Matches the default of the current month; no click has run yet to set this state.
    EnablePeriod(false);

    // Attached after the defaults are set and the controls exist, so building the dialog cannot
    // run a handler on a half-made form.
    forms::OnClick(optPostPeriod, this, &PostType::optPostPeriod_Click);
    forms::OnKeyPress(optPostPeriod, this, &PostType::optPostPeriod_KeyPress);
    forms::OnKeyPress(optPostEffDt, this, &PostType::optPostEffDt_KeyPress);
    forms::OnKeyPress(txtPostDt, this, &PostType::txtPostDt_KeyPress);
    forms::OnGotFocus(txtPostDt, this, &PostType::txtPostDt_GotFocus);
    forms::OnLostFocus(txtPostDt, this, &PostType::txtPostDt_LostFocus);
    forms::Events(cmdOkay)->OnClick([this] { cmdOkay_Click(); });
    forms::Events(cmdCancel)->OnClick([this] { cmdCancel_Click(); });
}

// Lowers the flag also when the dialog goes away without either button; after a button it merely
// repeats the same value.
PostType::~PostType()
{
    CrvnBas::TraceGuard trace("PostType!Sub Form_Unload");
    App.OpenFlags[CrvnBas::OpenFlag::Journal] = false;
}

void PostType::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    DialogLook::CentreOnOwner(this);
    cmdOkay->Refresh();
    cmdCancel->Refresh();
}

bool PostType::specific() const { return optPostPeriod(2)->isChecked(); }

// Switches the date basis and the date boxes together, leaving their contents alone; a disabled
// box keeps its text.
void PostType::EnablePeriod(bool on)
{
    for (int i = 0; i < 2; ++i) {
        optPostEffDt(i)->setEnabled(on);
        txtPostDt(i)->setEnabled(on);
    }
}

void PostType::optPostPeriod_Click(int Index)
{
    CrvnBas::TraceGuard trace([&] { return u"PostType!Sub optPostPeriod_Click("_s + QString::number(Index) + u')'; });
    // Enabling comes before the focus move, because a disabled widget cannot take the focus.
    EnablePeriod(Index == 2);
    if (Index == 2)
        forms::FocusNextInWalk(focusWidget());
}

// Return steps to the next control instead of pressing anything: the key is zeroed for the caller
// and the focus moves on. Other keys pass through unchanged.
void PostType::optPostPeriod_KeyPress(int, int& KeyAscii)
{
    if (KeyAscii == forms::key::Return) {
        KeyAscii = 0;
        forms::FocusNextInWalk(focusWidget());
    }
}

void PostType::optPostEffDt_KeyPress(int Index, int& KeyAscii) { optPostPeriod_KeyPress(Index, KeyAscii); }

// The shared key filter may change the key through the reference; its true result is what moves
// the focus on.
void PostType::txtPostDt_KeyPress(int Index, int& KeyAscii)
{
    if (reports::PeriodBoxKey(*txtPostDt(Index), KeyAscii))
        forms::FocusNextInWalk(focusWidget());
}

void PostType::txtPostDt_GotFocus(int Index)
{
    // A box reached while another period is chosen disables the date controls again and hands the
    // focus on, so nothing can be typed there.
    if (!specific()) {
        EnablePeriod(false);
        forms::FocusNextInWalk(focusWidget());
        return;
    }
    QLineEdit* box = txtPostDt(Index);
    const QDate d = CrvnBas::EnteredDate(box->text().trimmed());
    // Text that does not read as a date is emptied here; a valid entry is rewritten in the full
    // form.
    box->setText(d.isValid() ? d.toString(kDateForm) : QString());
    // Only the 'to' box is pulled forward, and only when both dates are valid. With 'from' on the
    // 10th and 'to' on the 1st of the same month, 'to' takes over the 10th; an empty 'to' stays
    // empty.
    if (Index == 1) {
        const QDate from = CrvnBas::EnteredDate(txtPostDt(0)->text().trimmed());
        if (from.isValid() && d.isValid() && from > d)
            box->setText(txtPostDt(0)->text());
    }
    CrvnBas::SelectAllText(*box);
}

void PostType::txtPostDt_LostFocus(int Index)
{
    CrvnBas::TraceGuard trace([&] { return u"PostType!Sub txtPostDt_LostFocus("_s + QString::number(Index) + u')'; });
    QLineEdit* box = txtPostDt(Index);
    // Outside the specific period a box is emptied as it is left, without the date check below.
    if (!specific()) {
        box->clear();
        return;
    }
    reports::PeriodBoxLeft(*box, *cmdCancel);
}

// Chooses the code by period. Year and month need only today's date and the scope; the last branch
// is the specific period, which also takes the basis and both boxes. Each early return leaves the
// dialog open, and the Tag gets a code only once every check has passed.
void PostType::cmdOkay_Click()
{
    CrvnBas::TraceGuard trace("PostType!Sub cmdOkay_Click");
    const bool currentOnly = optPostType(0)->isChecked();
    const QString scope = currentOnly ? u"PC"_s : u"PA"_s;
    const QDate today = rt::Today();
    QString tag;
    if (optPostPeriod(1)->isChecked()) {
        tag = reports::JournalYearCode(currentOnly, today);
    } else if (optPostPeriod(0)->isChecked()) {
        tag = reports::JournalMonthCode(currentOnly, today);
    } else {
        // With the current account and effective dates chosen, the code is built from "PC", "ED"
        // and the two dates; with all accounts and posting dates, from "PA" and "PD".
        const QString kind = optPostEffDt(1)->isChecked() ? u"ED"_s : u"PD"_s;
        QDate dates[2];
        for (int i = 0; i < 2; ++i) {
            dates[i] = reports::PeriodBoxDate(*txtPostDt(i));
            if (!dates[i].isValid()) {
                // Stops at the first box without a valid date and empties the Tag, so no earlier
                // code remains in it.
                forms::SetTag(this, QString());
                return;
            }
        }
        // Equal dates pass, giving a period of a single day. Both dates are known to be valid by
        // now, so the comparison is meaningful.
        if (dates[0] > dates[1]) {
            forms::Beep();
            forms::MsgBox(u"The 'to' date must be equal to or later than the 'from' date."_s, forms::vbInformation,
                          u"Period Dates conflict..."_s);
            txtPostDt(1)->setFocus();
            return;
        }
        for (int i = 0; i < 2; ++i)
            txtPostDt(i)->setText(dates[i].toString(kDateForm));
        tag = reports::JournalCode(scope, kind, dates[0], dates[1]);
    }
    // The Tag is set before accept(), so it is in place when the modal call returns. The flag
    // drops now rather than waiting for the dialog to be destroyed.
    forms::SetTag(this, tag);
    App.OpenFlags[CrvnBas::OpenFlag::Journal] = false;
    accept();
}

void PostType::cmdCancel_Click()
{
    CrvnBas::TraceGuard trace("PostType!Sub cmdCancel_Click");
    forms::SetTag(this, u"CANCEL"_s);
    App.OpenFlags[CrvnBas::OpenFlag::Journal] = false;
    reject();
}

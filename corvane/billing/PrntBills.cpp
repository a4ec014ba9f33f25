/*
 * Collects the due date and options for a bill run, runs it from inside the dialog and closes with
 * the result in Outcome. The date goes from the text box through a format check into CloseDt, and
 * from there into the choices of the run; both leaving the box and pressing Print make that check,
 * because a click on Print can come first. A date in a later calendar year needs a yes, remembered
 * for that date alone. The form's tag tells how it ended: the number of bills made, or CANCEL.
 */
#include "corvane/billing/PrntBills.h"

#include "controls/button/styledButton.h"
#include "corvane/app/AppState.h"
#include "corvane/dialogs/DialogLook.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/billing/BillRuns.h"
#include "corvane/settings/Prefs.h"

#include "platform/forms/AfterClick.h"
#include "platform/forms/Events.h"
#include "platform/forms/FieldEditing.h"
#include "platform/forms/Forms.h"
#include "platform/forms/TabWalk.h"
#include "platform/forms/Modal.h"
#include "platform/forms/FixedBorder.h"
#include "platform/runtime/Runtime.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

using namespace Qt::StringLiterals;
using namespace CrvnBas;

namespace {

// Positions are in twips, 1440 to the inch; the common size of 4935 by 255 is 329 by 17 pixels at
// 96 dpi.
QCheckBox* NewCheck(QWidget* parent, const char* name, const QString& text, int left, int top)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    forms::SetTwipsGeometry(box, left, top, 4935, 255);
    return box;
}


} // namespace

PrntBills::PrntBills(billing::BillRuns& runs)
    : QDialog(&runs.Frame().window), runs_(runs),
      main_(runs.Frame().window)
{
    setObjectName(u"PrntBills"_s);
    setWindowTitle(u"PRINT BILLS"_s);
    DialogLook::SetUpWindow(this, DialogLook::FormFont(u"MS Sans Serif"_s, 8.25, true), 5895, 4170);
    forms::FixedBorder(this);

    pnlSetup = new QFrame(this);
    pnlSetup->setObjectName(u"pnlSetup"_s);
    forms::SetTwipsGeometry(pnlSetup, 120, 120, 5655, 3300);
    auto* caption = new QLabel(u"Setup for Printing Bills"_s, pnlSetup);
    forms::SetTwipsGeometry(caption, 120, 60, 5400, 255);
    Label1 = new QLabel(u"Due date THRU WHICH bills are to be printed:"_s, pnlSetup);
    Label1->setObjectName(u"Label1"_s);
    forms::SetTwipsGeometry(Label1, 120, 420, 3960, 255);
    txtCloseDt = new QLineEdit(pnlSetup);
    txtCloseDt->setObjectName(u"txtCloseDt"_s);
    forms::SetTypedLength(txtCloseDt, 10);
    forms::SetTwipsGeometry(txtCloseDt, 4140, 390, 1275, 315);
    Label1->setBuddy(txtCloseDt);
    chkLtFees = NewCheck(pnlSetup, "chkLtFees", u"Assess Late Fees for past due bills........"_s, 120, 900);
    chkDupBill = NewCheck(pnlSetup, "chkDupBill", u"Print duplicate copies of each bill .........."_s, 120, 1260);
    chkPrtRept = NewCheck(pnlSetup, "chkPrtRept", u"Generate report listing ALL bills printed ."_s, 120, 1620);
    chkPrtMask = NewCheck(pnlSetup, "chkPrtMask", u"Print a 'mask' for page alignment ..........."_s, 120, 1980);
    Label2 = new QLabel(u"(normally used only for continuous form paper)"_s, pnlSetup);
    Label2->setObjectName(u"Label2"_s);
    forms::SetTwipsGeometry(Label2, 420, 2250, 4935, 255);
    lblBkupWarn = new QLabel(u"You should always have a current backup before printing new bills!"_s, pnlSetup);
    lblBkupWarn->setObjectName(u"lblBkupWarn"_s);
    lblBkupWarn->setWordWrap(true);
    forms::SetTwipsGeometry(lblBkupWarn, 120, 2640, 5400, 495);

    pnlWait = new QFrame(this);
    pnlWait->setObjectName(u"pnlWait"_s);
    // Lies exactly over pnlSetup; the run hides that panel and shows this one in its place.
    forms::SetTwipsGeometry(pnlWait, 120, 120, 5655, 3300);
    pnlMsgline = new QLabel(pnlWait);
    pnlMsgline->setObjectName(u"pnlMsgline"_s);
    // At the top of the panel: a question asked during the run stands over
    // the window's middle and leaves the message in sight.
    pnlMsgline->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    pnlMsgline->setWordWrap(true);
    forms::SetTwipsGeometry(pnlMsgline, 120, 120, 5415, 3060);
    pnlWait->hide();

    cmdPrint = DialogLook::NewButton(this, "cmdPrint", u"&Print Bills"_s);
    // The tag holds the tip text, which ResetToolTips reads, so it must be set before Form_Load
    // runs.
    forms::SetTag(cmdPrint, u"Compute and print bills using above parameters"_s);
    forms::SetTwipsGeometry(cmdPrint, 1320, 3600, 1455, 375);
    cmdCancel = DialogLook::NewButton(this, "cmdCancel", u"&Cancel"_s);
    forms::SetTag(cmdCancel, u"Abort this procedure and return to main form"_s);
    forms::SetTwipsGeometry(cmdCancel, 3000, 3600, 1455, 375);

    forms::OnClick(cmdPrint, this, &PrntBills::cmdPrint_Click);
    forms::OnClick(cmdCancel, this, &PrntBills::cmdCancel_Click);
    forms::OnGotFocus(txtCloseDt, this, &PrntBills::txtCloseDt_GotFocus);
    forms::OnLostFocus(txtCloseDt, this, &PrntBills::txtCloseDt_LostFocus);
    forms::OnKeyPress(txtCloseDt, this, &PrntBills::txtCloseDt_KeyPress);
    // Enter moves on as Tab does.
    for (QCheckBox* box : {chkDupBill, chkPrtRept})
        forms::Events(box)->OnKeyPress([this](int& KeyAscii) {
            if (KeyAscii == forms::key::Return) {
                KeyAscii = 0;
                forms::FocusNextInWalk(focusWidget());
            }
        });
    Form_Load();
}

// Print and Cancel lower the flag themselves; this covers a dialog destroyed in some other way.
PrntBills::~PrntBills()
{
    App.OpenFlags[OpenFlag::PrintBills] = false;
}

void PrntBills::Form_Load()
{
    App.OpenFlags[OpenFlag::PrintBills] = true;
    // A valid date in the tag of yearEnd is proposed as it stands, without the limit to this year
    // used below.
    const QDate closing = EnteredDate(forms::Tag(runs_.Frame().yearEnd));
    if (closing.isValid()) {
        CloseDt = rt::Format(closing, u"mm/dd/yyyy");
    } else {
        // Ten days ahead, but held to this year: on 12/27/2024 the sum is 01/06/2025, so
        // 12/31/2024 is proposed. This proposal thus does not raise the next-year question by
        // itself.
        QDate d = rt::Today().addDays(10);
        if (d.year() > rt::Today().year())
            d = QDate(rt::Today().year(), 12, 31);
        CloseDt = rt::Format(d, u"mm/dd/yyyy");
    }
    txtCloseDt->setText(CloseDt);
    chkLtFees->setEnabled(Prefs.LateFeesOn);
    chkLtFees->setChecked(Prefs.LateFeesOn);
    ResetToolTips();
}

void PrntBills::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    DialogLook::CentreOnOwner(this);
    cmdPrint->Refresh();
    cmdCancel->Refresh();
    txtCloseDt->setFocus(Qt::OtherFocusReason);
    // Override pointers are stacked and each restore takes off one, so the loop runs until the
    // normal pointer shows.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void PrntBills::ResetToolTips()
{
    const QAction* toolTips = runs_.Frame().toolTips;
    const bool tips = toolTips && toolTips->isChecked();
    for (styledButton* b : {cmdPrint, cmdCancel})
        b->setToolTip(tips ? u" "_s + forms::Tag(b) + u" "_s : QString());
}

// Text that is no date is replaced by the last accepted one, or by today plus ten days if there is
// none. What the box then holds is kept for Escape.
void PrntBills::txtCloseDt_GotFocus()
{
    if (!EnteredDate(txtCloseDt->text()).isValid())
        txtCloseDt->setText(EnteredDate(CloseDt).isValid() ? CloseDt
                                                      : rt::Format(rt::Today().addDays(10), u"mm/dd/yyyy"));
    oldText_ = txtCloseDt->text();
    SelectAllText(*txtCloseDt);
}

void PrntBills::txtCloseDt_KeyPress(int& KeyAscii)
{
    switch (KeyAscii) {
    case forms::key::Return:
        KeyAscii = 0;
        forms::FocusNextInWalk(focusWidget());
        return;
    case forms::key::Escape:
        KeyAscii = 0;
        txtCloseDt->setText(oldText_);
        // Called directly because the focus has not moved; it selects the restored text again.
        txtCloseDt_GotFocus();
        return;
    case forms::key::Back:
        return;
    case '+':
    case '-':
        Key2DateStep(*txtCloseDt, KeyAscii);
        KeyAscii = 0;
        return;
    default:
        // The colon is the character after 9, so letters are refused while digits and the slash
        // pass. Other characters below the colon pass too and are left to the date check.
        if (KeyAscii >= ':') {
            KeyAscii = 0;
            forms::Beep();
        }
    }
}

// True means go on. With today in 2024, 12/31/2024 passes unasked and 01/05/2025 asks; an invalid
// date also passes, as judging the format is the callers' work. A no isn't remembered, so the same
// date asks again.
bool PrntBills::ConfirmNextYear()
{
    const QDate through = EnteredDate(CloseDt);
    const int year = rt::Today().year();
    if (!through.isValid() || through.year() <= year || through == confirmedDt_)
        return true;
    // The question already up decides: the box's own check, run from the
    // question's event loop after a click on Print, does not ask again.
    if (askingNextYear_)
        return true;
    askingNextYear_ = true;
    const bool yes =
        forms::MsgBox(u"You should NOT print bills whose next Due Date is in the next calendar year UNLESS (or "
                      "UNTIL) you use the End of Period | End of Year menu option to close out the year "_s +
                          QString::number(year) + u".\r\n\r\nDo you want to continue with the "_s + CloseDt +
                          u" date?"_s,
                      forms::vbYesNo, u"Please confirm..."_s) == forms::vbYes;
    askingNextYear_ = false;
    if (yes)
        confirmedDt_ = through;
    return yes;
}

void PrntBills::txtCloseDt_LostFocus()
{
    // One loss of focus passes unchecked and spends the flag; code that refuses a date may raise
    // it just before putting the focus back in the box.
    if (skipCheck_) {
        skipCheck_ = false;
        return;
    }
    QWidget* to = QApplication::focusWidget();
    // Cancel must work with a bad date in the box, so going there skips the check.
    if (to == cmdCancel || !isVisible())
        return;
    // Left by a click: the click ends first (a check box pressed is ticked),
    // then the date is checked.
    const bool afterClick = QGuiApplication::mouseButtons() != Qt::NoButton;
    // The button state is captured by value, because by the time the check runs the button may be
    // up.
    forms::AfterClick(this, [this, afterClick] { CheckCloseDt(afterClick); });
}

void PrntBills::CheckCloseDt(bool afterClick)
{
    // What the click ran may have checked the date already: Print, which
    // closes the window, or a question that put the focus back in the box.
    if (afterClick && (!isVisible() || !cmdPrint->isEnabled() || txtCloseDt->hasFocus()))
        return;
    QString text = txtCloseDt->text();
    int err = 0;
    const QString date = FormatDateEntry(txtCloseDt, text, DateEntryFull, err);
    bool back = err != 0;
    if (!back) {
        // CloseDt changes only once the text has parsed, so a bad entry leaves the last good date
        // for GotFocus to put back. ConfirmNextYear reads CloseDt, so it must come after.
        CloseDt = date;
        txtCloseDt->setText(date);
        back = !ConfirmNextYear();
    }
    if (back) {
        skipCheck_ = !afterClick;
        txtCloseDt->setFocus(Qt::OtherFocusReason);
    }
}

void PrntBills::cmdPrint_Click()
{
    const DateEntry entry = CheckDateEntry(txtCloseDt->text(), DateEntryFull);
    if (entry.errNo != 0) {
        forms::Beep();
        forms::MsgBox(u"Please use format 'mm/dd/yy[yy]'."_s, forms::vbExclamation, u"INVALID DATE"_s);
        skipCheck_ = true;
        txtCloseDt->setFocus(Qt::OtherFocusReason);
        return;
    }
    CloseDt = entry.result;
    txtCloseDt->setText(CloseDt);
    // A click on Print straight from the box runs before the box's own check.
    if (!ConfirmNextYear()) {
        txtCloseDt->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Besides blocking a second run while this one goes on, the disabled Print button tells a
    // pending CheckCloseDt after a click to leave the date alone.
    cmdPrint->setEnabled(false);
    cmdCancel->setEnabled(false);

    billing::BillRunChoices choices;
    choices.through = EnteredDate(CloseDt);
    choices.assessLateFees = chkLtFees->isChecked() && Prefs.LateFeesOn;
    choices.duplicates = chkDupBill->isChecked();
    choices.printMask = chkPrtMask->isChecked();
    choices.status = [this](const QString& text) { pnlMsgline->setText(text); };
    pnlMsgline->setText(u"Calculating and printing bills ...\r\nDO NOT INTERRUPT!"_s);
    pnlSetup->hide();
    pnlWait->show();
    Outcome = runs_.RunBillRun(choices);
    // A cancelled run takes the same way out as the Cancel button, so both leave the same tag and
    // dialog result.
    if (Outcome.cancelled) {
        cmdCancel_Click();
        return;
    }
    // A run that made no bills still leaves a number here, "0", which tells it apart from CANCEL.
    forms::SetTag(this, QString::number(Outcome.run.made));
    App.OpenFlags[OpenFlag::PrintBills] = false;
    hide();
    accept();
}

void PrntBills::cmdCancel_Click()
{
    main_.setUpdatesEnabled(true);
    forms::SetTag(this, u"CANCEL"_s);
    App.OpenFlags[OpenFlag::PrintBills] = false;
    hide();
    reject();
}

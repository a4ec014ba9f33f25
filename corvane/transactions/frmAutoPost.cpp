/*
 * Asks the user for one payment total and hands it back both as an amount in whole cents and as
 * the dialog's Tag. Keystrokes are filtered as they arrive, Validate holds the focus on a text
 * that is no amount, and LostFocus runs TakeTotal, which parses the box into total_ and rewrites
 * its text. Okay runs TakeTotal again before it accepts, so total_ and the shown text agree at
 * that moment. A total_ without a value means a refused text; zero is an ordinary total.
 */
#include "corvane/transactions/frmAutoPost.h"

#include "controls/button/styledButton.h"
#include "corvane/dialogs/DialogLook.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "platform/forms/FieldEditing.h"
#include "platform/forms/Events.h"
#include "platform/forms/FixedBorder.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/forms/TabWalk.h"
#include "platform/runtime/Runtime.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

frmAutoPost::frmAutoPost(double amountsTyped, QWidget* owner, QWidget* centreOn)
    : QDialog(owner), amountsTyped_(amountsTyped), centreOn_(centreOn)
{
    setObjectName(u"frmAutoPost"_s);
    setWindowTitle(u"AutoPost"_s);
    setFont(DialogLook::FormFont(u"MS Sans Serif"_s, 8.25));
    auto* v = new QVBoxLayout(this);

    Label1 = new QLabel(
        u"Enter the total amount of the payment received (or credit being applied) for the current Transaction:"_s, this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setWordWrap(true);
    txtTotPymt = new QLineEdit(u"0.00"_s, this);
    txtTotPymt->setObjectName(u"txtTotPymt"_s);
    txtTotPymt->setAlignment(Qt::AlignRight);
    txtTotPymt->setFixedWidth(forms::TwipsToPixels(1800));
    txtTotPymt->setAccessibleName(TotalBoxName());
    auto* total = new QHBoxLayout;
    total->addWidget(Label1, 1);
    total->addWidget(txtTotPymt);
    v->addLayout(total);

    Label2 = new QLabel(this);
    Label2->setObjectName(u"Label2"_s);
    Label2->setWordWrap(true);
    v->addWidget(Label2);
    chkUseCurrAccr = new QCheckBox(u"Pay accrued interest through the effective date of this Transaction"_s, this);
    chkUseCurrAccr->setObjectName(u"chkUseCurrAccr"_s);
    v->addWidget(chkUseCurrAccr);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const char* names[] = {"cmdPost_0", "cmdPost_1"};
    const QString captions[] = {u"&Okay"_s, u"&Cancel"_s};
    const QString tags[] = {u" Accept entries and allocate payment "_s, u" Cancel and close this window "_s};
    // The three arrays run in step, and i becomes the Index that cmdPost_Click receives: 0 is
    // Okay, 1 is Cancel.
    for (int i = 0; i < 2; ++i) {
        styledButton* b = DialogLook::NewButton(this, names[i], captions[i]);
        b->setFixedSize(forms::TwipsToPixels(1215), forms::TwipsToPixels(375));
        forms::SetTag(b, tags[i]);
        b->setToolTip(tags[i]);
        cmdPost.Set(i, b);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    v->addLayout(buttons);
    // The note across the window sets its width; the contents, its height.
    const QMargins edges = v->contentsMargins();
    // The side margins come off so that the window as a whole, not the label, is at least 6000
    // twips wide; at 15 twips a pixel that is 400 pixels.
    Label2->setMinimumWidth(forms::TwipsToPixels(6000) - edges.left() - edges.right());
    forms::FixedBorder(this);

    forms::OnGotFocus(txtTotPymt, this, &frmAutoPost::txtTotPymt_GotFocus);
    forms::OnKeyPress(txtTotPymt, this, &frmAutoPost::txtTotPymt_KeyPress);
    forms::OnValidate(txtTotPymt, this, &frmAutoPost::txtTotPymt_Validate);
    forms::OnLostFocus(txtTotPymt, this, &frmAutoPost::txtTotPymt_LostFocus);
    forms::OnKeyPress(chkUseCurrAccr, this, &frmAutoPost::chkUseCurrAccr_KeyPress);
    forms::OnClick(cmdPost, this, &frmAutoPost::cmdPost_Click);
    // Form_Load fills the box and gives it the focus, so it needs the controls built above.
    Form_Load();
}

void frmAutoPost::Form_Load()
{
    forms::SetTag(this, QString());
    total_ = rt::Cents();
    // A sum of zero or less leaves the constructor's 0.00 in the box, with total_ at zero to
    // match.
    if (amountsTyped_ > 0) {
        total_ = rt::Cents::Of(amountsTyped_);
        txtTotPymt->setText(rt::Format(total_->Value(), u"Fixed"));
    }
    for (auto [i, b] : cmdPost)
        b->Refresh();
    txtTotPymt->setFocus(Qt::OtherFocusReason);
}

void frmAutoPost::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Label2 can get its text after construction, so the size is settled here, before the centring
    // that depends on it.
    adjustSize();
    DialogLook::CentreOnPanel(this, centreOn_);
}

void frmAutoPost::txtTotPymt_GotFocus()
{
    keptText_ = txtTotPymt->text();
    txtTotPymt->selectAll();
}

void frmAutoPost::txtTotPymt_KeyPress(int& KeyAscii)
{
    if (KeyAscii == forms::key::Return) {
        KeyAscii = 0;
        forms::FocusNextInWalk(focusWidget());
        return;
    }
    if (KeyAscii == forms::key::Escape) {
        KeyAscii = 0;
        txtTotPymt->setText(keptText_);
        txtTotPymt->selectAll();
        return;
    }
    // Backspace passes before the length test below, so a full box can still be shortened.
    if (KeyAscii == forms::key::Back)
        return;
    // A total takes digits, group commas, one point and a sign in front (a
    // credit): a second point or a sign elsewhere is refused as it is typed
    // rather than at Okay.
    const bool misplaced = (KeyAscii == '.' || KeyAscii == '+' || KeyAscii == '-') &&
                           !forms::NumberKeyFits(txtTotPymt, KeyAscii, true);
    // The length is that of the text before this key lands: with 11 characters present a twelfth
    // is taken, and the next one beeps.
    if (KeyAscii > '9' || misplaced || txtTotPymt->text().size() > 11) {
        KeyAscii = 0;
        forms::Beep();
    }
}

const QString& frmAutoPost::TotalBoxName()
{
    // Static, so the returned reference stays valid; the accessible name and the refusal message
    // share this one text.
    static const QString name = u"Total amount of the payment"_s;
    return name;
}

void frmAutoPost::TakeTotal()
{
    // The one reader of amount boxes: an empty box is 0.00; a text that is no
    // amount, or one beyond what the books hold, holds none.
    const CrvnBas::AmountReading read = CrvnBas::ReadAmount(txtTotPymt->text());
    if (!read.value) {
        total_.reset();
        return;
    }
    total_ = rt::Cents::Of(*read.value);
    // A typed 1234.5 becomes 1,234.50 here. Both LostFocus and Okay come through this method, so
    // the rewritten text has to read back as the same amount.
    txtTotPymt->setText(rt::Format(total_->Value(), u"Standard"));
}

void frmAutoPost::txtTotPymt_Validate(bool& Cancel)
{
    // Not on the way out: to Cancel (clicked) or to another window.
    QWidget* to = forms::ActiveControl();
    // Reaching Cancel with Tab is only a step through the controls, so the check still applies
    // then; a null control means that nothing here takes the focus.
    if (to == nullptr || to->window() != this || (to == cmdPost(1) && !forms::Tabbing()))
        return;
    if (!CrvnBas::ReadAmountOrSay(txtTotPymt).value) {
        total_.reset();
        txtTotPymt->selectAll();
        Cancel = true;
    }
}

void frmAutoPost::txtTotPymt_LostFocus()
{
    TakeTotal();
}

void frmAutoPost::chkUseCurrAccr_KeyPress(int& KeyAscii)
{
    if (KeyAscii == forms::key::Return) {
        KeyAscii = 0;
        forms::FocusNextInWalk(focusWidget());
    }
}

void frmAutoPost::cmdPost_Click(int Index)
{
    if (Index == 0) {
        // A text typed since the box last checked it is checked now.
        TakeTotal();
        // This tests whether an amount is held, not whether it is zero: 0.00 goes through.
        if (!total_) {
            forms::MsgBox(u"The entry in \""_s + TotalBoxName() +
                              u"\" is not valid and the payment was not split.\n\nCorrect it (or type it again) "
                              u"and click Okay once more."_s,
                          forms::vbExclamation, u"AutoPost"_s);
            txtTotPymt->setFocus(Qt::OtherFocusReason);
            txtTotPymt->selectAll();
            return;
        }
        forms::SetTag(this, txtTotPymt->text());
        accept();
    } else {
        forms::SetTag(this, u"CANCEL"_s);
        reject();
    }
}

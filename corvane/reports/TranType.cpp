/*
 * Asks which transaction report to write and leaves the answer in the dialog's Tag. The option
 * buttons decide whether the two date boxes are enabled, and the focus handlers use the same
 * choice to skip or empty boxes that do not apply. Okay checks both dates again before it builds
 * the code, so the Tag does not depend on the boxes having been left properly. The open flag is
 * set in the constructor and cleared by either button and by the destructor.
 */
#include "corvane/reports/TranType.h"

#include "controls/button/styledButton.h"
#include "corvane/app/AppState.h"
#include "corvane/dialogs/DialogLook.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/reports/PeriodBoxes.h"
#include "corvane/records/OpenBook.h"
#include "corvane/reports/TranReport.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/TabWalk.h"
#include "platform/forms/Modal.h"
#include "platform/forms/FixedBorder.h"
#include "platform/runtime/Runtime.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using CrvnBas::App;

namespace {

const QString kDateForm = u"MM/dd/yyyy"_s;

} // namespace

TranType::TranType(const QString& acctNum, const QString& acctName, QWidget* owner)
    : QDialog(owner)
{
    setObjectName(u"TranType"_s);
    setWindowTitle(u"Loan Transaction Report"_s);
    setFont(DialogLook::FormFont(u"MS Sans Serif"_s, 8.25, true));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 192));
    setPalette(pal);
    App.OpenFlags[CrvnBas::OpenFlag::TranReport] = true;

    auto* layout = new QVBoxLayout(this);
    // A plain-text caption shows an ampersand as it is: nothing to double.
    pnlAcct = new QLabel(acctNum.trimmed() + u": "_s + acctName.trimmed(), this);
    pnlAcct->setObjectName(u"pnlAcct"_s);
    pnlAcct->setTextFormat(Qt::PlainText);
    pnlAcct->setAlignment(Qt::AlignCenter);
    pnlAcct->setFrameShape(QFrame::Panel);
    pnlAcct->setFrameShadow(QFrame::Raised);
    layout->addWidget(pnlAcct);

    lblSelect = new QLabel(u"Select the type of report you want:"_s, this);
    lblSelect->setObjectName(u"lblSelect"_s);
    QFont bold = lblSelect->font();
    bold.setBold(true);
    lblSelect->setFont(bold);
    lblSelect->setStyleSheet(u"color: #800000;"_s);
    layout->addWidget(lblSelect);

    auto* group = new QButtonGroup(this);
    const QString kinds[] = {u"&ALL transactions for the life of the loan"_s,
                             u"&Statement of Account for specific period:"_s};
    for (int i = 0; i < 2; ++i) {
        auto* b = new QRadioButton(kinds[i], this);
        optTranType.Set(i, b);
        group->addButton(b);
        layout->addWidget(b);
    }
    // Chosen before the handlers are connected at the end of the constructor, so optTranType_Click
    // does not run and the date boxes have to be disabled by hand below.
    optTranType(0)->setChecked(true);

    auto* dates = new QGridLayout;
    dates->setContentsMargins(20, 0, 0, 0);
    reports::AddPeriodBoxes(this, dates, 0, txtStmtDt);
    for (int i = 0; i < 2; ++i)
        txtStmtDt(i)->setEnabled(false);
    layout->addLayout(dates);

    reports::AddOkayCancel(this, layout, cmdOkay, cmdCancel);
    forms::FixedBorder(this);

    forms::OnClick(optTranType, this, &TranType::optTranType_Click);
    forms::OnKeyPress(optTranType, this, &TranType::optTranType_KeyPress);
    forms::OnKeyPress(txtStmtDt, this, &TranType::txtStmtDt_KeyPress);
    forms::OnGotFocus(txtStmtDt, this, &TranType::txtStmtDt_GotFocus);
    forms::OnLostFocus(txtStmtDt, this, &TranType::txtStmtDt_LostFocus);
    connect(cmdOkay, &styledButton::Click, this, &TranType::cmdOkay_Click);
    connect(cmdCancel, &styledButton::Click, this, &TranType::cmdCancel_Click);
}

// Clears the flag again for a dialog that goes away without Okay or Cancel; after either button
// this changes nothing.
TranType::~TranType()
{
    App.OpenFlags[CrvnBas::OpenFlag::TranReport] = false;
}

void TranType::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    DialogLook::CentreOnOwner(this);
    cmdOkay->Refresh();
    cmdCancel->Refresh();
}

// The handlers ask the button itself rather than keep a copy of the choice, so there is no second
// state to hold in step.
bool TranType::statement() const { return optTranType(1)->isChecked(); }

void TranType::optTranType_Click(int Index)
{
    // The boxes are enabled before the focus moves, because a disabled widget cannot take it.
    for (int i = 0; i < 2; ++i)
        txtStmtDt(i)->setEnabled(Index == 1);
    if (Index == 1)
        forms::FocusNextInWalk(focusWidget());
}

void TranType::optTranType_KeyPress(int, int& KeyAscii)
{
    // Enter moves on to the next control, and the key is zeroed so that it counts as used up.
    if (KeyAscii == forms::key::Return) {
        KeyAscii = 0;
        forms::FocusNextInWalk(focusWidget());
    }
}

void TranType::txtStmtDt_KeyPress(int Index, int& KeyAscii)
{
    // PeriodBoxKey may change the key through the reference; its result says whether the focus
    // should move on.
    if (reports::PeriodBoxKey(*txtStmtDt(Index), KeyAscii))
        forms::FocusNextInWalk(focusWidget());
}

void TranType::txtStmtDt_GotFocus(int Index)
{
    // With the life-of-loan report chosen the focus is passed straight on, so the box cannot be
    // edited.
    if (!statement()) {
        forms::FocusNextInWalk(focusWidget());
        return;
    }
    QLineEdit* box = txtStmtDt(Index);
    // The text is rewritten as MM/dd/yyyy, or emptied when it is no date, and then selected so
    // that typing replaces it.
    const QDate d = CrvnBas::EnteredDate(box->text().trimmed());
    box->setText(d.isValid() ? d.toString(kDateForm) : QString());
    CrvnBas::SelectAllText(*box);
}

void TranType::txtStmtDt_LostFocus(int Index)
{
    QLineEdit* box = txtStmtDt(Index);
    // A date left over from an earlier statement choice is removed, so it does not linger under
    // the other option.
    if (!statement()) {
        box->clear();
        return;
    }
    reports::PeriodBoxLeft(*box, *cmdCancel);
}

void TranType::cmdOkay_Click()
{
    QString tag = u"ALLT"_s;
    if (statement()) {
        QDate dates[2];
        for (int i = 0; i < 2; ++i) {
            dates[i] = reports::PeriodBoxDate(*txtStmtDt(i));
            // The first unusable date stops here: the Tag is emptied, the dialog stays open and
            // its flag stays set.
            if (!dates[i].isValid()) {
                forms::SetTag(this, QString());
                return;
            }
            txtStmtDt(i)->setText(dates[i].toString(kDateForm));
        }
        tag = reports::StatementCode(dates[0], dates[1]);
    }
    // The Tag is set before accept() ends the modal run, so the caller finds it on return.
    forms::SetTag(this, tag);
    App.OpenFlags[CrvnBas::OpenFlag::TranReport] = false;
    accept();
}

void TranType::cmdCancel_Click()
{
    forms::SetTag(this, u"CANCEL"_s);
    App.OpenFlags[CrvnBas::OpenFlag::TranReport] = false;
    reject();
}

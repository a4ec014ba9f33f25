#include "corvane/reports/TranType.h"

#include "controls/button/styledButton.h"
#include "corvane/app/AppState.h"
#include "corvane/dialogs/DialogLook.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/records/OpenBook.h"
#include "corvane/reports/TranReport.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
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

constexpr int kDialogFlag = 7;
const QString kDateForm = u"MM/dd/yyyy"_s;

// A typed date the entry rules accept, or an invalid date.
QDate Entered(const QString& text)
{
    const CrvnBas::DateEntry e = CrvnBas::CheckDateEntry(text.trimmed(), CrvnBas::DateEntryFull);
    return e.errNo ? QDate() : QDate::fromString(e.result, kDateForm);
}

} // namespace

TranType::TranType(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(u"TranType"_s);
    setWindowTitle(u"Loan Transaction Report"_s);
    setFont(DialogLook::FormFont(u"MS Sans Serif"_s, 8.25, true));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 192));
    setPalette(pal);
    App.OpenFlags[kDialogFlag] = true;

    auto* layout = new QVBoxLayout(this);
    // A plain-text caption shows an ampersand as it is: nothing to double.
    pnlAcct = new QLabel(CrvnBas::Book().CurAcctNum.trimmed() + u": "_s + CrvnBas::Book().CurAcctName.trimmed(), this);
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
    optTranType(0)->setChecked(true);

    auto* dates = new QGridLayout;
    dates->setContentsMargins(20, 0, 0, 0);
    const QString labels[] = {u"&from "_s, u"&to "_s};
    for (int i = 0; i < 2; ++i) {
        auto* box = new QLineEdit(this);
        txtStmtDt.Set(i, box);
        box->setEnabled(false);
        auto* label = new QLabel(labels[i], this);
        label->setBuddy(box);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        dates->addWidget(label, 0, i * 2);
        dates->addWidget(box, 0, i * 2 + 1);
    }
    layout->addLayout(dates);

    auto* buttons = new QHBoxLayout;
    cmdOkay = DialogLook::NewButton(this, "cmdOkay", u"&Okay"_s);
    cmdCancel = DialogLook::NewButton(this, "cmdCancel", u"&Cancel"_s);
    cmdOkay->setMinimumSize(90, 24);
    cmdCancel->setMinimumSize(90, 24);
    buttons->addStretch();
    buttons->addWidget(cmdOkay);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const QDate today = rt::Today();
    txtStmtDt(0)->setText(QDate(today.year(), today.month(), 1).toString(kDateForm));
    txtStmtDt(1)->setText(today.toString(kDateForm));

    forms::OnClick(optTranType, this, &TranType::optTranType_Click);
    forms::OnKeyPress(optTranType, this, &TranType::optTranType_KeyPress);
    forms::OnKeyPress(txtStmtDt, this, &TranType::txtStmtDt_KeyPress);
    forms::OnGotFocus(txtStmtDt, this, &TranType::txtStmtDt_GotFocus);
    forms::OnLostFocus(txtStmtDt, this, &TranType::txtStmtDt_LostFocus);
    connect(cmdOkay, &styledButton::Click, this, &TranType::cmdOkay_Click);
    connect(cmdCancel, &styledButton::Click, this, &TranType::cmdCancel_Click);
}

TranType::~TranType()
{
    App.OpenFlags[kDialogFlag] = false;
}

void TranType::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    DialogLook::CentreOnOwner(this);
    cmdOkay->Refresh();
    cmdCancel->Refresh();
}

bool TranType::statement() const { return optTranType(1)->isChecked(); }

void TranType::optTranType_Click(int Index)
{
    for (int i = 0; i < 2; ++i)
        txtStmtDt(i)->setEnabled(Index == 1);
    if (Index == 1)
        focusNextChild();
}

void TranType::optTranType_KeyPress(int, int& KeyAscii)
{
    if (KeyAscii == forms::key::Return) {
        KeyAscii = 0;
        focusNextChild();
    }
}

void TranType::txtStmtDt_KeyPress(int Index, int& KeyAscii)
{
    if (!txtStmtDt(Index)->isEnabled()) {
        KeyAscii = 0;
        return;
    }
    if (KeyAscii == forms::key::Return) {
        KeyAscii = 0;
        focusNextChild();
    } else if (KeyAscii >= 58) {
        forms::Beep();
        KeyAscii = 0;
    }
}

void TranType::txtStmtDt_GotFocus(int Index)
{
    if (!statement()) {
        focusNextChild();
        return;
    }
    QLineEdit* box = txtStmtDt(Index);
    const QDate d = Entered(box->text());
    box->setText(d.isValid() ? d.toString(kDateForm) : QString());
    CrvnBas::SelectAllText(*box);
}

void TranType::txtStmtDt_LostFocus(int Index)
{
    QLineEdit* box = txtStmtDt(Index);
    if (!statement()) {
        box->clear();
        return;
    }
    // Leaving for Cancel must not hold the user on the box.
    if (cmdCancel->hasFocus())
        return;
    QString text = box->text().trimmed();
    if (text.isEmpty()) {
        forms::Beep();
        forms::MsgBox(u"This field cannot be left blank!  Please try again."_s, forms::vbExclamation,
                      u"Required Entry for 'Statement' option..."_s);
        box->setFocus();
        return;
    }
    int errNo = 0;
    const QString result = CrvnBas::FormatDateEntry(text, CrvnBas::DateEntryFull, errNo);
    if (errNo) {
        box->clear();
        box->setFocus();
        return;
    }
    box->setText(result);
}

void TranType::cmdOkay_Click()
{
    QString tag = u"ALLT"_s;
    if (statement()) {
        QDate dates[2];
        for (int i = 0; i < 2; ++i) {
            dates[i] = Entered(txtStmtDt(i)->text());
            if (!dates[i].isValid()) {
                forms::Beep();
                forms::MsgBox(u"Please enter a valid date using format 'mm/dd/yy[yy]'"_s, forms::vbCritical,
                              u"ILLEGAL DATE..."_s + txtStmtDt(i)->text());
                forms::SetTag(this, QString());
                txtStmtDt(i)->setFocus();
                return;
            }
            txtStmtDt(i)->setText(dates[i].toString(kDateForm));
        }
        tag = reports::StatementCode(dates[0], dates[1]);
    }
    forms::SetTag(this, tag);
    App.OpenFlags[kDialogFlag] = false;
    accept();
}

void TranType::cmdCancel_Click()
{
    forms::SetTag(this, u"CANCEL"_s);
    App.OpenFlags[kDialogFlag] = false;
    reject();
}

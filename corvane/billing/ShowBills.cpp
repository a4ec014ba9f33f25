/*
 * Lists past bills, lets the user pick from them and writes the picked ones to a print file. The
 * constructor builds the widgets, wires their events and then fills the list from the rows it was
 * given. Each list item carries the number of its row, which leads from a selection back to the
 * row's data when Okay is pressed. The row vector must therefore keep its order while the window
 * lives. The caller reads the outcome from the dialog result, the Tag and the count of bills
 * written.
 */
#include "corvane/billing/ShowBills.h"

#include "controls/button/styledButton.h"
#include "corvane/app/AppState.h"
#include "corvane/billing/BillRun.h"
#include "corvane/billing/BillsPrintFile.h"
#include "corvane/dialogs/CListBoxEx.h"
#include "corvane/dialogs/DialogLook.h"
#include "corvane/dialogs/HoldIt.h"

#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/forms/FixedBorder.h"
#include "platform/runtime/Runtime.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace CrvnBas;

ShowBills::ShowBills(QWidget& owner, const QAction* toolTips, dao::Database& db, std::vector<QVariantList> rows)
    : QDialog(&owner), main_(owner), toolTips_(toolTips),
      db_(db),
      rows_(std::move(rows)), listEx_(std::make_unique<CListBoxEx>())
{
    setObjectName(u"ShowBills"_s);
    setWindowTitle(u"Reprint OLD Bills"_s);
    DialogLook::SetUpWindow(this, DialogLook::FormFont(u"MS Sans Serif"_s, 8.25, true), 9180, 6570);
    forms::FixedBorder(this);

    Label1 = new QLabel(u"Click (or press spacebar) to select/unselect the Bill(s) you want to print. Highlighted "
                        "items are 'selected' and will be included in the report. \u00a0 \u00a0 \u00a0 Click the "
                        "Okay button to accept your selections."_s,
                        this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setWordWrap(true);
    forms::SetTwipsGeometry(Label1, 120, 120, 8895, 495);
    auto* headings = new ListHeadings(u"Due date      Acct#               Acct Name                            Int Due  "
                                      "      Prin Due       Other Due                 Total"_s,
                                      this);
    vseListHdr = headings;
    vseListHdr->setObjectName(u"vseListHdr"_s);
    forms::SetTwipsGeometry(vseListHdr, 120, 720, 8895, 255);
    lstBills = new QListWidget(this);
    lstBills->setObjectName(u"lstBills"_s);
    lstBills->setSelectionMode(QAbstractItemView::MultiSelection);
    lstBills->setFont(DialogLook::FormFont(u"Arial"_s, 6.75));
    // The headings stand over the figures in the list's own letters.
    QFont headingFont = lstBills->font();
    headingFont.setBold(true);
    vseListHdr->setFont(headingFont);
    forms::SetTwipsGeometry(lstBills, 120, 990, 8895, 4095);
    Label2 = new QLabel(u"Use scrollbar (if shown) to move thru list.  (Or press arrow keys, PgUp/PgDn keys, or "
                        "Home/End keys)"_s,
                        this);
    Label2->setObjectName(u"Label2"_s);
    forms::SetTwipsGeometry(Label2, 120, 5160, 8895, 255);
    vsElastic1 = new QLabel(this);
    vsElastic1->setObjectName(u"vsElastic1"_s);
    forms::SetTwipsGeometry(vsElastic1, 120, 5520, 5535, 375);
    cmdBPay[0] = DialogLook::NewButton(this, "cmdBPay0", u"&Okay"_s);
    forms::SetTag(cmdBPay[0], u"Reprint the selected Bills"_s);
    forms::SetTwipsGeometry(cmdBPay[0], 5880, 5520, 1455, 375);
    cmdBPay[1] = DialogLook::NewButton(this, "cmdBPay1", u"&Cancel"_s);
    forms::SetTag(cmdBPay[1], u"Abort this procedure and return to main form"_s);
    forms::SetTwipsGeometry(cmdBPay[1], 7560, 5520, 1455, 375);

    // Both buttons share one handler; the index is captured by value, so each keeps its own number
    // after the loop ends.
    for (int i = 0; i < 2; ++i)
        forms::Events(cmdBPay[size_t(i)])->OnClick([this, i] { cmdBPay_Click(i); });
    // The signal follows the selection itself, so the count also changes when rows are picked with
    // the keyboard.
    connect(lstBills, &QListWidget::itemSelectionChanged, this,
            forms::Guarded(QStringLiteral("lstBills_Click"), [this] { lstBills_Click(); }));
    // Must come last: it fills the list and sets the tool tips of buttons created above.
    Form_Load();
}

ShowBills::~ShowBills()
{
    // The flag spans the object's lifetime, not its visibility: a hidden window still counts as
    // open until it is destroyed.
    App.OpenFlags[OpenFlag::ReprintBills] = false;
}

void ShowBills::Form_Load()
{
    App.OpenFlags[OpenFlag::ReprintBills] = true;
    listEx_->setCtrl(lstBills);
    // The cast holds because the constructor creates this label as ListHeadings; the header
    // declares it as a plain QLabel.
    static_cast<ListHeadings*>(vseListHdr)->Follow(listEx_.get());
    // With no rows the window still opens after the beep; Okay then refuses for want of a
    // selection.
    if (rows_.empty())
        forms::Beep();
    lstBills->clear();
    const long n = long(rows_.size());
    for (long i = 0; i < n; ++i) {
        auto* item = new QListWidgetItem(billing::ReprintListItem(rows_[size_t(i)]), lstBills);
        // The stored number starts at 1, so the first row carries 1; WriteChosen subtracts 1 to
        // index rows_.
        item->setData(Qt::UserRole, int(i + 1));
        // The share of rows added so far: row 50 of 200 shows 25. The sum is done in double, since
        // whole-number division would lose the fraction before rounding.
        if (HoldIt::IsLoaded())
            HoldIt::Form().SetPercent(int(std::lround(double(i + 1) * 100.0 / double(n))));
    }
    lstBills->setCurrentRow(-1);
    listEx_->SetTabStops({45, 100, -230, -280, -330, -388});
    ResetToolTips();
    if (HoldIt::IsLoaded())
        HoldIt::Form().hide();
}

void ShowBills::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    DialogLook::CentreOnOwner(this);
    for (styledButton* b : cmdBPay)
        b->Refresh();
    // Override cursors form a stack, so each one is popped; a single restore would leave a busy
    // cursor showing if it had been set twice.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void ShowBills::ResetToolTips()
{
    // A null action counts as tips off. The tick is read only when this runs, so a later change
    // needs another call.
    const bool tips = toolTips_ && toolTips_->isChecked();
    for (styledButton* b : cmdBPay)
        b->setToolTip(tips ? u" "_s + forms::Tag(b) + u" "_s : QString());
}

void ShowBills::lstBills_Click()
{
    vsElastic1->setText(u"Total number of Bills selected: "_s +
                        rt::Format(double(lstBills->selectedItems().size()), u"###,###,##0"));
}

void ShowBills::cmdBPay_Click(int Index)
{
    if (Index == 1) {
        // Cancelling turns the main window's painting back on before this window disappears. The
        // Tag is set before reject, so the caller finds "CANCEL" when it gets control.
        main_.setUpdatesEnabled(true);
        forms::SetTag(this, u"CANCEL"_s);
        hide();
        reject();
        return;
    }
    if (lstBills->selectedItems().isEmpty()) {
        forms::MsgBox(u"No Bills are currently selected ... click Cancel if you want to exit this window."_s,
                      forms::vbInformation, u"Nothing selected..."_s);
        forms::SetTag(this, QString());
        return;
    }
    // Runs while the window is still visible, because its progress appears in the label here. A
    // failed write also ends in accept, with Written left at 0.
    WriteChosen();
    forms::SetTag(this, QString());
    hide();
    accept();
}

void ShowBills::WriteChosen()
{
    vsElastic1->setText(u"Please wait ... retrieving data"_s);
    std::vector<QVariantList> chosen;
    // Goes through the list from the top, so the bills are written in list order and not in the
    // order they were clicked.
    for (int i = 0; i < lstBills->count(); ++i)
        if (lstBills->item(i)->isSelected())
            chosen.push_back(rows_[size_t(lstBills->item(i)->data(Qt::UserRole).toInt() - 1)]);
    const QString path = billing::BillsFilePath(billing::kOldBillsFile, App.DataDir, App.AppDir);
    billing::BillsPrintWriter w;
    // Reset before the file is created, so the early return below leaves 0 and not the count of an
    // earlier attempt.
    Written = 0;
    if (!w.Create(path)) {
        forms::MsgBox(u"Unable to create the bills file "_s + path + u"\r\n\r\n"_s + w.ErrorText(),
                      forms::vbExclamation, u"File Write Error..."_s);
        return;
    }
    // A reprint writes nothing to the book: no posting year.
    const billing::BillRunOptions o = billing::BillRunOptionsFromPrefs(rt::Today(), 0);
    Written = billing::WriteReprints(
        db_, w, chosen, o,
        [](const QString& title, const QString& text) {
            forms::Beep();
            forms::MsgBox(text, forms::vbExclamation, title);
        },
        [this](long done, long total) {
            // For 3 bills done of 8 this shows 38%. A total of 0 shows 100 and avoids dividing by
            // zero.
            vsElastic1->setText(u"Please wait ... retrieving data  "_s +
                                QString::number(total > 0 ? std::lround(100.0 * double(done) / double(total)) : 100) +
                                u"%"_s);
        });
    // The count line keeps the number selected, as the preview pages by it.
    if (!w.Finish(int(chosen.size()))) {
        forms::MsgBox(u"Unable to write the bills file "_s + path + u"\r\n\r\n"_s + w.ErrorText(),
                      forms::vbExclamation, u"File Write Error..."_s);
        // Bills already counted do not stand when the file could not be finished, so the caller
        // sees 0.
        Written = 0;
    }
}

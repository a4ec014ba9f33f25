/*
 * Asks for the options of the year-end closeout and hands them to YearEndRun. The constructor
 * builds the controls and ends with Form_Load, which proposes the year and sets it as the posting
 * year in memory. Leaving the year box or pressing Okay checks the typed year against that posting
 * year. Every way out goes through Leave, which puts "OKAY" or "CANCEL" in the window's tag; the
 * caller reads the tag and then Options() while the window object still exists. This code writes
 * nothing to the database.
 */
#include "corvane/transactions/YrEndEOP.h"

#include "controls/button/styledButton.h"
#include "corvane/app/AppState.h"
#include "corvane/app/Start.h"
#include "corvane/app/Trace.h"
#include "corvane/dialogs/DialogLook.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/dialogs/HelpMenu.h"
#include "corvane/records/OpenBook.h"

#include "platform/dao/Database.h"
#include "platform/forms/Events.h"
#include "platform/forms/FieldEditing.h"
#include "platform/forms/Forms.h"
#include "platform/forms/TabWalk.h"
#include "platform/forms/Modal.h"
#include "platform/forms/FixedBorder.h"
#include "platform/runtime/Runtime.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using CrvnBas::App;
using CrvnBas::Book;

namespace {

constexpr int kHelpTopic = 190;
// The values double as indexes into cmdYrEnd and into the caption and tag arrays of the
// constructor, so the order must stay the same in all of them.
enum { kOkay, kHelp, kCancel };

// One option group of the reports frame in a row of its own.
void AddOptions(QGridLayout* grid, int row, QWidget* parent, forms::ControlArray<QRadioButton>& array,
                std::initializer_list<const char*> captions, QObject* owner)
{
    // Radio buttons with the same parent exclude each other by default, and all three rows sit in
    // one frame. A group for each row lets every report keep its own sort choice.
    auto* group = new QButtonGroup(owner);
    auto* line = new QHBoxLayout;
    int i = 0;
    for (const char* caption : captions) {
        auto* b = new QRadioButton(QString::fromLatin1(caption), parent);
        array.Set(i, b);
        group->addButton(b);
        line->addWidget(b);
        ++i;
    }
    line->addStretch(1);
    // A row starts with its first button chosen, so there is a sort order even if the user touches
    // nothing. The caption list must therefore not be empty.
    array(0)->setChecked(true);
    grid->addLayout(line, row, 1);
}

// A label of running text across the window.
QLabel* Note(QVBoxLayout* layout, QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setFixedWidth(forms::TwipsToPixels(9300));
    layout->addWidget(label);
    return label;
}

// Gives the index of the checked button among the first `count`. Falling back to 0 keeps the
// result usable as an array index in Options().
int Chosen(const forms::ControlArray<QRadioButton>& array, int count)
{
    for (int i = 0; i < count; ++i)
        if (array(i)->isChecked())
            return i;
    return 0;
}

} // namespace

// The order matters: the controls are created first, then the handlers are bound, and Form_Load
// comes last because it fills the year box, the options and the buttons.
YrEndEOP::YrEndEOP(dao::Database& db, QWidget* owner)
    : QDialog(owner), db_(db)
{
    setObjectName(u"YrEndEOP"_s);
    setWindowTitle(u"End of Year Update/Closeout"_s);
    HelpMenu::SetWhatsThis(this, kHelpTopic);
    setFont(DialogLook::FormFont(u"MS Sans Serif"_s, 8.25, true));
    auto* layout = new QVBoxLayout(this);
    forms::FixedBorder(this, forms::TitleBar::WithClose);

    Label1 = Note(layout, this, u"Label1"_s,
                  u"All ACTIVE accounts in file will be updated with year-end interest accruals.  Please select any "
                  "additional procedures you'd like performed or reports to be printed."_s);

    auto* yearRow = new QHBoxLayout;
    lblYrEnd = new QLabel(u"Current Posting &Year for this update:"_s, this);
    lblYrEnd->setObjectName(u"lblYrEnd"_s);
    txtCloseDt = new QLineEdit(this);
    txtCloseDt->setObjectName(u"txtCloseDt"_s);
    forms::SetTypedLength(txtCloseDt, 4);
    txtCloseDt->setAlignment(Qt::AlignCenter);
    txtCloseDt->setFixedWidth(forms::TwipsToPixels(800));
    QFont bold = txtCloseDt->font();
    bold.setBold(true);
    txtCloseDt->setFont(bold);
    // The buddy link makes the label's mnemonic, Alt+Y, move the focus to the year box.
    lblYrEnd->setBuddy(txtCloseDt);
    yearRow->addWidget(lblYrEnd);
    yearRow->addWidget(txtCloseDt);
    yearRow->addStretch(1);
    layout->addLayout(yearRow);

    fraAddlProc = new QGroupBox(u"Additional Procedures to be Performed "_s, this);
    fraAddlProc->setObjectName(u"fraAddlProc"_s);
    auto* addl = new QVBoxLayout(fraAddlProc);
    const char* procedures[] = {"&Generate Bills coming due at or before year end",
                                "&Zero out Interest Paid - YTD fields for all accts."};
    for (int i = 0; i < 2; ++i) {
        auto* box = new QCheckBox(QString::fromLatin1(procedures[i]), fraAddlProc);
        chkAddlProc.Set(i, box);
        addl->addWidget(box);
    }
    chkAddlProc(1)->setChecked(true);
    layout->addWidget(fraAddlProc);

    fraRepts = new QGroupBox(u"Year-End Reports to be Printed "_s, this);
    fraRepts->setObjectName(u"fraRepts"_s);
    auto* grid = new QGridLayout(fraRepts);
    const char* reports[] = {"&Trial Balance sorted by:", "&Interest Paid - YTD by:",
                             "Year-end &Past Due report sorted by:"};
    for (int i = 0; i < 3; ++i) {
        auto* box = new QCheckBox(QString::fromLatin1(reports[i]), fraRepts);
        chkRepts.Set(i, box);
        // Ticks the first two reports, trial balance and interest paid, and leaves the past-due
        // report off, in line with the defaults of YearEndOptions.
        box->setChecked(i < 2);
        grid->addWidget(box, i, 0);
    }
    AddOptions(grid, 0, fraRepts, optTBSort, {"name", "number", "branch", "officer"}, this);
    AddOptions(grid, 1, fraRepts, optIntSort, {"name", "number"}, this);
    AddOptions(grid, 2, fraRepts, optPDSort, {"age", "name", "number", "branch", "officer"}, this);
    layout->addWidget(fraRepts);

    lblWarn = Note(layout, this, u"lblWarn"_s,
                   u"NOTE: It's always a good idea to have a CURRENT file backup before starting a year-end "
                   "closeout!"_s);

    auto* buttons = new QHBoxLayout;
    const char* captions[] = {"&Okay", "&Help", "&Cancel"};
    const char* tags[] = {"Accepts your selections and begins the update", "Display Help for the options listed",
                          "Abort the update/closeout and return to previous window"};
    buttons->addStretch(1);
    for (int i = 0; i < 3; ++i) {
        cmdYrEnd[i] = DialogLook::NewButton(this, "cmdYrEnd", QString::fromLatin1(captions[i]));
        cmdYrEnd[i]->setProperty("Index", i);
        cmdYrEnd[i]->setFixedSize(forms::TwipsToPixels(1200), forms::TwipsToPixels(375));
        // The tag holds the button's description, which ResetToolTips later shows as its tooltip.
        forms::SetTag(cmdYrEnd[i], QString::fromLatin1(tags[i]));
        // The index is captured by value, so each button keeps its own number after the loop has
        // moved on.
        connect(cmdYrEnd[i], &styledButton::Click, this,
                forms::Guarded(u"YrEndEOP.cmdYrEnd_Click"_s, [this, i] { cmdYrEnd_Click(i); }));
        buttons->addWidget(cmdYrEnd[i]);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);

    forms::OnGotFocus(txtCloseDt, this, &YrEndEOP::txtCloseDt_GotFocus);
    forms::OnLostFocus(txtCloseDt, this, &YrEndEOP::txtCloseDt_LostFocus);
    forms::OnKeyPress(txtCloseDt, this, &YrEndEOP::txtCloseDt_KeyPress);
    // A generic lambda, because the arrays hold check boxes in two cases and radio buttons in
    // three. Each control reports its focus and its keys to the same two handlers.
    auto bindChoices = [this](auto& array) {
        array.Bind([this](QWidget* w, int) {
            forms::Events(w)->OnGotFocus([this, w] { Choice_GotFocus(w); });
            forms::Events(w)->OnKeyPress([this](int& key) { Choice_KeyPress(key); });
        });
    };
    bindChoices(chkAddlProc);
    bindChoices(chkRepts);
    bindChoices(optTBSort);
    bindChoices(optIntSort);
    bindChoices(optPDSort);

    Form_Load();
}

// Clears the open flag here as well as in Leave, so it does not stay set when the window is
// destroyed without passing through Leave.
YrEndEOP::~YrEndEOP()
{
    App.OpenFlags[CrvnBas::OpenFlag::YearEnd] = false;
}

void YrEndEOP::Form_Load()
{
    CrvnBas::TraceGuard trace("YrEndEOP!Sub Form_Load");
    App.OpenFlags[CrvnBas::OpenFlag::YearEnd] = true;
    // Marks that the user has not reached a control yet. While it is set, the year box passes on
    // the focus it receives and its check on leaving is skipped.
    InLoad = true;
    forms::WaitCursor hourglass;
    chkAddlProc(0)->setEnabled(true);
    chkAddlProc(0)->setChecked(false);
    chkRepts(2)->setEnabled(true);
    chkRepts(2)->setChecked(false);
    for (int i = 0; i < 5; ++i)
        optPDSort(i)->setEnabled(true);
    // Must come before the year is worked out, since it fills LastUpdtDt, the text parsed in the
    // next step.
    Chk4LastUpdt();
    // A file without a posting year closes the year of its latest accrual,
    // which becomes the posting year in memory.
    const int year = CrvnBas::YearToClose(Book().CurrPostYr, rt::ParseDate(LastUpdtDt).value_or(QDate()));
    // The checks on leaving the box and on Okay compare with this value, so it has to be set
    // before the user can type. YearEndRun saves its session's year before opening the window and
    // puts it back after a cancel.
    Book().CurrPostYr = year;
    txtCloseDt->setText(QString::number(year));
    ResetToolTips();
    forms::SetTag(this, QString());
    for (styledButton* b : cmdYrEnd)
        b->Refresh();
}

// Centring waits until the base class has handled the show event. The focus then goes to the first
// usable check box rather than to the year, which is already filled in.
void YrEndEOP::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    DialogLook::CentreOnOwner(this);
    if (QWidget* first = FirstAddlProc())
        first->setFocus();
}

void YrEndEOP::Chk4LastUpdt()
{
    QDate latest;
    try {
        latest = CrvnBas::LatestAccrualDate(db_);
    } catch (const dao::Error&) {
        // An unreadable list proposes the earliest year, as an empty one does.
    }
    const QDate first(1980, 1, 1);
    // Yields a date of January 1, 1980 or later: a latest accrual of July 15, 1979 becomes
    // 01/01/1980, and so does a missing one. Form_Load can therefore always take a year from it.
    LastUpdtDt = rt::Format(latest.isValid() && latest > first ? latest : first, u"mm/dd/yyyy");
}

void YrEndEOP::ResetToolTips()
{
    // With tooltips switched off, the null string also removes a tooltip set earlier.
    for (styledButton* b : cmdYrEnd)
        b->setToolTip(App.ToolTipsShown ? u" "_s + forms::Tag(b) + u" "_s : QString());
}

// Callers must allow for null, which is returned when both boxes are disabled.
QWidget* YrEndEOP::FirstAddlProc() const
{
    for (int i = 0; i < 2; ++i)
        if (chkAddlProc(i)->isEnabled())
            return chkAddlProc(i);
    return nullptr;
}

void YrEndEOP::Choice_GotFocus(QWidget* control)
{
    // Reaching a choice ends the loading phase, so the next visit to the year box is treated as
    // the user's own. The control is remembered so that Help can give the focus back to it.
    InLoad = false;
    lastFocus_ = control;
}

void YrEndEOP::Choice_KeyPress(int& KeyAscii)
{
    if (KeyAscii == forms::key::Return) {
        // Zeroing the code swallows the key, so Return only moves to the next control.
        KeyAscii = 0;
        forms::FocusNextInWalk(focusWidget());
    }
}

void YrEndEOP::txtCloseDt_GotFocus()
{
    // The first focus after loading is redirected to the check boxes. The flag is cleared before
    // the focus moves, so this happens once.
    if (InLoad) {
        InLoad = false;
        if (QWidget* first = FirstAddlProc())
            first->setFocus();
        return;
    }
    // Keeps the text as it was on entry, for Escape to bring back.
    closeDtText_ = txtCloseDt->text();
    CrvnBas::SelectAllText(*txtCloseDt);
    lastFocus_ = txtCloseDt;
}

void YrEndEOP::txtCloseDt_KeyPress(int& KeyAscii)
{
    if (KeyAscii == forms::key::Return) {
        KeyAscii = 0;
        forms::FocusNextInWalk(focusWidget());
    } else if (KeyAscii == forms::key::Escape) {
        // Escape is used up here to undo the typing. The old text comes back selected, ready to be
        // typed over.
        KeyAscii = 0;
        txtCloseDt->setText(closeDtText_);
        CrvnBas::SelectAllText(*txtCloseDt);
    } else if (KeyAscii > '9') {
        // Refuses letters and other codes above '9'. Lower codes pass, which keeps Backspace (8)
        // working; whether the text makes a year is settled when the box is left.
        forms::Beep();
        KeyAscii = 0;
    }
}

// Checks the entry in two stages: first that it completes a valid December 31 date, then that it
// is the posting year. A failure in either stage brings the focus back to the box.
void YrEndEOP::txtCloseDt_LostFocus()
{
    CrvnBas::TraceGuard trace("YrEndEOP!Sub txtCloseDt_LostFocus");
    // Losing the focus to another window, such as a message box, does not count as leaving the
    // year box, so no check runs then.
    if (InLoad || forms::ActiveForm() != this)
        return;
    // Cancel and Help stay reachable with a wrong year in the box; otherwise the user would have
    // to correct it before giving up or reading the help.
    const QWidget* to = forms::ActiveControl();
    if (to == cmdYrEnd[kCancel] || to == cmdYrEnd[kHelp])
        return;
    const QString entry = txtCloseDt->text().trimmed();
    QString date = u"12/31/"_s + entry;
    // A refused year is told once, by this window's own message.
    const CrvnBas::DateEntry checked = CrvnBas::CheckDateEntry(date, CrvnBas::DateEntryFull);
    const QString normal = checked.result;
    if (checked.errNo != 0) {
        forms::Beep();
        forms::MsgBox(entry + u" is not a valid entry!  Please try again."_s, forms::vbExclamation,
                      u"Invalid Input"_s);
        forms::RestoreFocus(txtCloseDt);
        return;
    }
    // The year comes from the end of the checked date, not from the raw entry, and is written back
    // to the box. An entry of 2023 is checked as 12/31/2023 and gives 2023.
    const int year = normal.right(4).toInt();
    txtCloseDt->setText(QString::number(year));
    // The year closed is always the posting year.
    if (year != Book().CurrPostYr) {
        forms::MsgBox(CrvnBas::NotThePostingYear(Book().CurrPostYr), forms::vbExclamation, u"Please note..."_s);
        // Puts the posting year back, so the box does not keep a year that cannot be closed.
        txtCloseDt->setText(QString::number(Book().CurrPostYr));
        forms::RestoreFocus(txtCloseDt);
    }
}

void YrEndEOP::cmdYrEnd_Click(int Index)
{
    CrvnBas::TraceGuard trace([&] { return u"YrEndEOP!Sub cmdYrEnd_Click("_s + QString::number(Index) + u')'; });
    switch (Index) {
    case kOkay: {
        // A year typed without leaving the box (a mnemonic) is checked here too.
        if (txtCloseDt->text().trimmed() != QString::number(Book().CurrPostYr)) {
            // The click ends here even if the check accepts the entry, for example after tidying
            // how the year was typed. The user sees the year now in the box and has to press Okay
            // again.
            txtCloseDt_LostFocus();
            return;
        }
        const int question = forms::vbQuestion | forms::vbYesNo;
        const QString title = u"WARNING: Please confirm action..."_s;
        // At most one question is asked. Skipping the interest report matters only when the
        // zeroing is about to remove its figures, so that question belongs to the other branch.
        // Any answer but Yes keeps the window open with the focus on the box in question.
        if (!chkAddlProc(1)->isChecked()) {
            forms::Beep();
            if (forms::MsgBox(CrvnBas::NoZeroingQuestion(), question, title) != forms::vbYes) {
                chkAddlProc(1)->setFocus();
                return;
            }
        } else if (!chkRepts(1)->isChecked()) {
            forms::Beep();
            if (forms::MsgBox(CrvnBas::NoInterestReportQuestion(), question, title) != forms::vbYes) {
                chkRepts(1)->setFocus();
                return;
            }
        }
        Leave(u"OKAY"_s);
        break;
    }
    case kHelp:
        // Pressing the Help button took the focus away, so it is returned to the last field or
        // choice before the help opens.
        if (lastFocus_ && lastFocus_->isEnabled())
            lastFocus_->setFocus();
        // An installed viewer takes precedence; otherwise the topic is opened from the
        // application's help file.
        if (CrvnBas::HelpViewer())
            CrvnBas::HelpViewer()(kHelpTopic);
        else
            HelpMenu::ShowHelpContext(App.HelpFile, kHelpTopic);
        break;
    case kCancel:
        // Lets the owner window paint again, in case its updates were held off while this window
        // was open.
        if (parentWidget())
            parentWidget()->setUpdatesEnabled(true);
        Leave(u"CANCEL"_s);
        break;
    default:
        break;
    }
}

// Qt calls this for Escape and for the close box in the title bar. Sending both through the Cancel
// button's path gives them the same tag and clean-up.
void YrEndEOP::reject()
{
    cmdYrEnd_Click(kCancel);
}

void YrEndEOP::Leave(const QString& tag)
{
    // The tag is set before the dialog ends because the caller judges the result by it, not by the
    // dialog's return code.
    forms::SetTag(this, tag);
    App.OpenFlags[CrvnBas::OpenFlag::YearEnd] = false;
    // The base class versions are named explicitly: a plain reject() would call the override
    // above, which leads back here without end.
    if (tag == u"OKAY"_s)
        QDialog::accept();
    else
        QDialog::reject();
}

// Meant to be read after an "OKAY", when cmdYrEnd_Click has made sure that the text in the year
// box equals the posting year.
CrvnBas::YearEndOptions YrEndEOP::Options() const
{
    CrvnBas::YearEndOptions o;
    o.year = txtCloseDt->text().trimmed().toInt();
    o.bills = chkAddlProc(0)->isChecked();
    o.zero = chkAddlProc(1)->isChecked();
    o.trial = chkRepts(0)->isChecked();
    // Listed in the order of the trial balance buttons, so the index of the checked one picks the
    // code: the second button, captioned "number", gives "numb" and the third gives "branch".
    static const QString trialOrders[] = {u"name"_s, u"numb"_s, u"branch"_s, u"officer"_s};
    o.trialOrder = trialOrders[Chosen(optTBSort, 4)];
    o.interest = chkRepts(1)->isChecked();
    o.interestOrder = Chosen(optIntSort, 2) == 1 ? u"numb"_s : u"name"_s;
    o.pastDue = chkRepts(2)->isChecked();
    // Here the button's position is itself the code, from 0 for age to 4 for officer, so
    // reordering the captions would change which report is printed.
    o.pastDueType = Chosen(optPDSort, 5);
    return o;
}

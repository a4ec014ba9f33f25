/*
 * Lets the user build up to four search conditions and a sort field, which the caller reads
 * through Rows, SortPosition and SortText once the Tag says GO. The field list comes from the ini
 * file, and the kind of the chosen field decides the row's operators and whether its value is
 * typed or picked. Rows open one after another: completing a row enables the AND/OR pair below it
 * and the next row. Two flags, filling_ and swallow_, keep changes made by the code from being
 * handled as the user's own.
 */
#include "corvane/reports/frmCustomRept.h"

#include "controls/button/styledButton.h"
#include "corvane/app/AppState.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/dialogs/HelpMenu.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/TabWalk.h"
#include "platform/forms/Modal.h"
#include "platform/forms/FixedBorder.h"
#include "platform/profile/Profile.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardItemModel>

using namespace Qt::StringLiterals;

namespace {

// The dialog constructed last, not owned here. The constructor sets it and the destructor clears
// it, so it is null when no dialog has registered.
frmCustomRept* gCurrent = nullptr;

constexpr int kHelpTopicDialog = 35;
constexpr int kHelpTopicButton = 282;

// The layout is given in twips, 1440 to the inch, and each edge and size is converted separately.
QRect Twips(int left, int top, int width, int height)
{
    return QRect(forms::TwipsToPixels(left), forms::TwipsToPixels(top), forms::TwipsToPixels(width),
                 forms::TwipsToPixels(height));
}

QFont Arial(bool bold = false)
{
    QFont f(u"Arial"_s);
    f.setPointSizeF(8.25);
    f.setBold(bold);
    return f;
}

// Adds `text` with its datum to a list kept in alphabetical order.
void AddSorted(QComboBox* box, const QString& text, int datum)
{
    // The list must already be in order. Equal texts go after those present, and case is ignored:
    // "Account Number" added to "Account Name" and "Due Date" lands at index 1.
    int at = 0;
    while (at < box->count() && QString::compare(box->itemText(at), text, Qt::CaseInsensitive) <= 0)
        ++at;
    box->insertItem(at, text, datum);
}

QString Ordinal(int day)
{
    // 10 to 20 take "th" whatever their last digit, so 11 gives 11th while 21 gives 21st; 30 ends
    // in 0 and falls through to "th".
    const int last = day % 10;
    const char* suffix = (day >= 10 && day <= 20) ? "th"
                         : last == 1              ? "st"
                         : last == 2              ? "nd"
                         : last == 3              ? "rd"
                                                  : "th";
    return QString::number(day) + QLatin1String(suffix);
}

// The seven characters a selection text may not hold, with their messages.
QString RefusedCharMessage(QChar c)
{
    // An empty result means the character is allowed; both the typing and the pasting handlers
    // rely on that.
    switch (c.unicode()) {
    case '\'':
        return u"The single quote (or apostrophe) character cannot be used in the selection text."_s;
    case '"':
        return u"The double-quote character cannot be used in the selection text."_s;
    case '*':
    case '?':
    case '#':
    case '[':
    case '!':
        return u"The ' %1 ' character cannot be used in the selection text."_s.arg(c);
    default:
        return QString();
    }
}

} // namespace

frmCustomRept* frmCustomRept::Current()
{
    return gCurrent;
}

frmCustomRept::Choices frmCustomRept::MainWindowChoices(const QWidget* main)
{
    // These lists are the fallback: they stand when there is no main window or when its own lists
    // are missing or empty.
    Choices c;
    c.frequencies = {u"Annual"_s,      u"Bi-Weekly"_s,  u"Monthly"_s, u"Quarterly"_s,
                     u"Semi-Annual"_s, u"Semi-Mthly"_s, u"Weekly"_s};
    for (int d = 1; d <= 31; ++d)
        c.dueDays << Ordinal(d);
    c.bases = {u"365/365"_s, u"365/360"_s, u"360/360"_s};
    if (main == nullptr)
        return c;
    auto listOf = [&](const QString& name, QStringList& into) {
        // `into` is cleared once a filled box has been found, so an empty one does not wipe the
        // fallback.
        if (auto* box = main->findChild<QComboBox*>(name); box != nullptr && box->count() > 0) {
            into.clear();
            for (int i = 0; i < box->count(); ++i)
                into << box->itemText(i);
        }
    };
    listOf(u"cboFreq"_s, c.frequencies);
    listOf(u"cboDueDt"_s, c.dueDays);
    // The account tab's basis options (not those of a wizard over the window).
    for (QRadioButton* opt : main->findChildren<QRadioButton*>(u"optIntBas"_s)) {
        // The Index property places each caption, so the order in which findChildren returns the
        // buttons does not matter. Values outside 0 to 2 are skipped, and the ampersand that marks
        // a shortcut key is removed.
        const int i = opt->property("Index").toInt();
        if (opt->window() == main && i >= 0 && i < 3 && !opt->text().isEmpty())
            c.bases[i] = opt->text().remove(u'&');
    }
    return c;
}

frmCustomRept::frmCustomRept(const QString& family, const QString& iniPath, const Choices& choices,
                             QWidget* owner)
    : QDialog(owner), family_(family), iniPath_(iniPath), choices_(choices)
{
    gCurrent = this;
    setObjectName(u"frmCustomRept"_s);
    // The order matters: ClearCriteria needs the controls, and FillCombos needs the kinds it
    // resets, because SetUpRow compares against them.
    BuildWindow();
    HelpMenu::SetWhatsThis(this, kHelpTopicButton);
    ClearCriteria();
    // A constructor cannot return a result, so a failed load is reported through the Tag, which is
    // already "CANCEL" before the dialog is shown.
    if (!FillCombos()) {
        forms::SetTag(this, u"CANCEL"_s);
        return;
    }
    for (styledButton* b : cmdCustRept)
        b->update();
    // Setting up the first row moved the focus along, so it is brought back to the first list.
    cboSrch[0][0]->setFocus();
}

frmCustomRept::~frmCustomRept()
{
    // A newer dialog may have registered itself since; its entry must survive the end of this one.
    if (gCurrent == this)
        gCurrent = nullptr;
}

void frmCustomRept::BuildWindow()
{
    setFixedSize(forms::TwipsToPixels(8385), forms::TwipsToPixels(4980));
    forms::FixedBorder(this, forms::TitleBar::WithClose);

    auto* notice =
        new QLabel(u"(To show ALL applicable records for this report click the 'Cancel' button and select "
                   "that report's menu option)"_s,
                   this);
    notice->setGeometry(Twips(120, 75, 8130, 195));
    notice->setAlignment(Qt::AlignCenter);
    notice->setFont(Arial());
    notice->setStyleSheet(u"color: rgb(128, 0, 0);"_s);

    fraCriteria = new QGroupBox(u"Design the records 'selection criteria' for this report: "_s, this);
    fraCriteria->setObjectName(u"fraCriteria"_s);
    fraCriteria->setGeometry(Twips(120, 390, 8130, 3210));
    fraCriteria->setFont(Arial(true));

    const int labelTops[] = {420, 1170, 1935, 2700};
    const int rowTops[] = {360, 1110, 1875, 2640};
    for (int r = 0; r < 4; ++r) {
        auto* label = new QLabel(QString::number(r + 1) + u'.', fraCriteria);
        label->setGeometry(Twips(120, labelTops[r], 225, 240));
        const int lefts[] = {345, 2035, 3725};
        for (int k = 0; k < 3; ++k) {
            auto* box = new QComboBox(fraCriteria);
            box->setObjectName(u"cboSrch%1_%2"_s.arg(r).arg(k));
            box->setFont(Arial());
            box->setGeometry(Twips(lefts[k], rowTops[r], 1675, 315));
            box->installEventFilter(this);
            cboSrch[r][k] = box;
            // `activated` comes from the user's choice and not from setCurrentIndex, so filling
            // the lists does not run the click handler.
            connect(box, &QComboBox::activated, this, [this, r, k](int index) {
                if (!swallow_)
                    cboSrch_Click(r, k), (void)index;
            });
        }
        // The value box lies exactly where the third list is; SetUpRow shows one of the two and
        // hides the other.
        txtSrch[r] = new QLineEdit(fraCriteria);
        txtSrch[r]->setObjectName(u"txtSrch%1"_s.arg(r));
        txtSrch[r]->setFont(Arial());
        txtSrch[r]->setGeometry(Twips(3725, rowTops[r], 1675, 315));
        txtSrch[r]->installEventFilter(this);
        forms::ControlEvents* ev = forms::Events(txtSrch[r]);
        ev->OnGotFocus([this, r] { txtSrch_GotFocus(r); });
        ev->OnKeyPress([this, r](int& key) { txtSrch_KeyPress(r, key); });
        // textChanged also fires for setText and clear, which is why code that changes the box
        // sets filling_ first.
        connect(
            txtSrch[r], &QLineEdit::textChanged, this,
            forms::Guarded(QStringLiteral("txtSrch_Change(%1)").arg(r), [this, r] { txtSrch_Change(r); }));
    }
    const int panelTops[] = {750, 1500, 2265};
    for (int p = 0; p < 3; ++p) {
        pnlAndOr[p] = new QFrame(fraCriteria);
        pnlAndOr[p]->setObjectName(u"pnlAndOr%1"_s.arg(p));
        pnlAndOr[p]->setGeometry(Twips(345, panelTops[p], 3000, 315));
        const char* captions[] = {"... AND ...", "... OR ..."};
        const int lefts[] = {255, 1575};
        for (int k = 0; k < 2; ++k) {
            // Radio buttons exclude each other within one parent, so giving each pair its own
            // frame keeps the three AND/OR choices independent.
            optAndOr[p][k] = new QRadioButton(QString::fromLatin1(captions[k]), pnlAndOr[p]);
            optAndOr[p][k]->setObjectName(u"optAndOr%1_%2"_s.arg(p).arg(k));
            optAndOr[p][k]->setFont(Arial(true));
            optAndOr[p][k]->setGeometry(Twips(lefts[k], 45, 1110, 240));
            optAndOr[p][k]->installEventFilter(this);
        }
        // Disabling the frame disables both options inside it.
        pnlAndOr[p]->setEnabled(false);
    }
    lblExplain =
        new QLabel(u"Select up to four criteria for records that should appear in your report.  Use the "
                   "'AND' modifier to indicate that multiple criteria must ALL be true for a record to match "
                   "... use the 'OR' modifier to indicate that EITHER (or any) of the criteria will produce "
                   "a match."_s,
                   fraCriteria);
    lblExplain->setGeometry(Twips(5685, 345, 2100, 2640));
    lblExplain->setAlignment(Qt::AlignCenter);
    lblExplain->setWordWrap(true);
    lblExplain->setFrameShape(QFrame::Box);
    lblExplain->setFont(Arial(true));
    lblExplain->setAutoFillBackground(true);
    lblExplain->setBackgroundRole(QPalette::ToolTipBase);

    auto* band = new QFrame(this);
    band->setGeometry(Twips(120, 3735, 8130, 510));
    band->setAutoFillBackground(true);
    band->setBackgroundRole(QPalette::Dark);
    auto* sortLabel = new QLabel(u"Sort the report's records using this field:"_s, this);
    sortLabel->setGeometry(Twips(1350, 3870, 3480, 210));
    QFont bold = sortLabel->font();
    bold.setBold(true);
    sortLabel->setFont(bold);
    cboSort = new QComboBox(this);
    cboSort->setObjectName(u"cboSort"_s);
    cboSort->setFont(Arial());
    cboSort->setGeometry(Twips(4815, 3810, 2025, 330));
    cboSort->installEventFilter(this);
    // Leaving the list without a selection picks its first entry, so a sort field is in place.
    forms::Events(cboSort)->OnLostFocus([this] {
        if (cboSort->currentIndex() < 0 && cboSort->count() > 0)
            cboSort->setCurrentIndex(0);
    });

    const char* captions[] = {"C&ontinue...", "&Help", "&Cancel"};
    const char* tags[] = {"Accept selections and prepare the report", "View help for customizing a report",
                          "Cancel the customized report and close this window"};
    const int lefts[] = {540, 3255, 6000};
    for (int i = 0; i < 3; ++i) {
        cmdCustRept[i] = new styledButton(this);
        cmdCustRept[i]->setObjectName(u"cmdCustRept%1"_s.arg(i));
        cmdCustRept[i]->setButtonType(3);
        cmdCustRept[i]->setCaption(QString::fromLatin1(captions[i]));
        cmdCustRept[i]->setGeometry(Twips(lefts[i], 4455, 1860, 345));
        // The tag holds the hint text that showEvent turns into the tool tip.
        forms::SetTag(cmdCustRept[i], QString::fromLatin1(tags[i]));
        forms::Events(cmdCustRept[i])->OnClick([this, i] { cmdCustRept_Click(i); });
    }
}

// ---- Load -----------------------------------------------------------------------------------

void frmCustomRept::ClearCriteria()
{
    // Clearing the boxes fires textChanged; the flag makes txtSrch_Change ignore it until the
    // reset is done.
    filling_ = true;
    for (int r = 1; r < 4; ++r) {
        for (QComboBox* box : cboSrch[r]) {
            box->setEnabled(false);
            box->setCurrentIndex(-1);
        }
        txtSrch[r]->setEnabled(false);
        txtSrch[r]->show();
        txtSrch[r]->clear();
        // Panel r - 1 joins row r to the row above it, so four rows need three panels.
        pnlAndOr[r - 1]->setEnabled(false);
    }
    for (int r = 0; r < 4; ++r) {
        cboSrch[r][2]->hide();
        cboSrch[r][2]->setFixedWidth(txtSrch[r]->width());
        forms::SetTag(cboSrch[r][2], QString());
        // KindOf does not return None, so a reset row is set up in full at its first choice.
        kind_[r] = Kind::None;
        yesNoCaption_[r].clear();
    }
    txtSrch[0]->clear();
    cmdCustRept[0]->setEnabled(false);
    filling_ = false;
}

bool frmCustomRept::FillCombos()
{
    setWindowTitle(u"Customize the "_s + family_ + u" report"_s);
    struct SortEntry
    {
        const char* text;
        int datum;
    };
    QList<SortEntry> sorts;
    QString key;
    if (family_ == reports::kFamilyInfo) {
        sorts = {{"Account Name", 1}, {"Account Number", 0}, {"Payment Frequency", 6}, {"Due Date", 7}};
        key = u"1"_s;
    } else if (family_ == reports::kFamilyPastDue) {
        sorts = {{"Age of Delinquency", 99},
                 {"Account Name", 1},
                 {"Account Number", 0},
                 {"Servicing Branch", 25},
                 {"Servicing Officer", 5}};
        key = u"2"_s;
    } else {
        // A family that matches neither name above gets this list and key "0".
        sorts = {
            {"Account Name", 1}, {"Account Number", 0}, {"Servicing Branch", 25}, {"Servicing Officer", 5}};
        key = u"0"_s;
    }
    cboSort->clear();
    for (const SortEntry& s : sorts)
        AddSorted(cboSort, QString::fromLatin1(s.text), s.datum);
    // "Account Name" is in all three lists, so the search finds it wherever sorting has put it.
    cboSort->setCurrentIndex(cboSort->findText(u"Account Name"_s));

    // Read whole: a long field list is not cut short.
    const QString value = profile::IniFile::Load(iniPath_).value(u"CustomRept"_s, key);
    QComboBox* fields = cboSrch[0][0];
    fields->clear();
    int from = 0;
    // Each item ends with a semicolon, and its last two characters are the column position:
    // "Account Name01;" gives the caption "Account Name" and datum 1. Text after the last
    // semicolon is not read, and a position that is no number becomes 0.
    for (int semi = value.indexOf(u';'); semi >= 0; from = semi + 1, semi = value.indexOf(u';', from)) {
        const QString item = value.mid(from, semi - from);
        if (item.size() < 3)
            continue; // no caption or no column position
        bool ok = false;
        const int datum = item.right(2).toInt(&ok);
        AddSorted(fields, item.left(item.size() - 2), ok ? datum : 0);
    }
    // Covers a missing entry as well as one from which no item could be used. Without fields no
    // row can be filled in, so the load fails.
    if (value.trimmed().isEmpty() || fields->count() == 0) {
        forms::MsgBox(u"Unable to retrieve necessary info from the Corvane.ini file... \r\n\r\nPlease "
                      u"investigate and try "
                      "again."_s,
                      forms::vbExclamation, u"Customize report..."_s);
        return false;
    }
    fields->setCurrentIndex(0);
    // Called by hand because setCurrentIndex does not emit `activated`; this sets up the first
    // row's operators and value box.
    cboSrch_Click(0, 0);
    // The other rows copy the sorted list with its data but start with nothing selected, which
    // Rows() takes as the end of the criteria.
    for (int r = 1; r < 4; ++r) {
        cboSrch[r][0]->clear();
        for (int i = 0; i < fields->count(); ++i)
            cboSrch[r][0]->addItem(fields->itemText(i), fields->itemData(i));
        cboSrch[r][0]->setCurrentIndex(-1);
    }
    cboSrch[0][1]->setCurrentIndex(0);
    return true;
}

// ---- Rows -----------------------------------------------------------------------------------

frmCustomRept::Kind frmCustomRept::KindOf(const QString& caption)
{
    // The order of the tests matters: "Due Date" also ends in "Date" and has to be caught as a day
    // of the month first, while "Pymt Due Date" goes on to the general date test.
    static const QStringList yesNo = {u"Collateral Position"_s, u"Floating Rate"_s, u"Active Account"_s,
                                      u"Escrow Account"_s,      u"Interest Only"_s, u"Charge Late Fees"_s};
    if (yesNo.contains(caption))
        return Kind::YesNo;
    if (caption == u"Payment Frequency"_s)
        return Kind::Frequency;
    if (caption == u"Due Date"_s)
        return Kind::DueDay;
    if (caption == u"Interest Basis"_s)
        return Kind::Basis;
    if (caption.endsWith(u"Date"_s))
        return Kind::Date;
    return Kind::Plain;
}

QStringList frmCustomRept::OperatorsFor(Kind kind)
{
    // SetUpRow selects the first entry, so "Contains" is the default for plain fields and "Equals"
    // for the rest. Rows() hands these captions on as the operator, so rewording one changes what
    // the caller receives.
    const QStringList ordered = {u"Equals"_s, u"Equal/greater than"_s, u"Equal/less than"_s,
                                 u"Greater than"_s, u"Less than"_s};
    switch (kind) {
    case Kind::YesNo:
    case Kind::Frequency:
    case Kind::Basis:
        return {u"Equals"_s};
    case Kind::DueDay:
    case Kind::Date:
        return ordered;
    case Kind::Plain:
        return QStringList{u"Contains"_s} + ordered + QStringList{u"Starts with"_s};
    case Kind::None:
        break;
    }
    return {};
}

void frmCustomRept::SetUpRow(int row)
{
    // Fits the row to its newly chosen field. A different kind replaces operators and value, a
    // different yes/no field refills the chooser, and a field of the same plain, date or list kind
    // keeps what was entered.
    QComboBox* ops = cboSrch[row][1];
    QComboBox* chooser = cboSrch[row][2];
    QLineEdit* box = txtSrch[row];
    const QString caption = cboSrch[row][0]->currentText();
    const Kind kind = KindOf(caption);
    // The box is cleared or given a starting text below, and neither may count as typing.
    filling_ = true;
    auto showChooser = [&] {
        chooser->setCurrentIndex(0);
        chooser->show();
        box->hide();
        box->clear();
        chooser->setFocus();
    };
    if (kind == Kind::YesNo) {
        ops->clear();
        ops->addItem(u"Equals"_s);
        ops->setCurrentIndex(0);
        // All yes/no fields share one kind but not one pair of answers, so the caption is compared
        // too. Choosing the same field again keeps the answer already given; moving from "Floating
        // Rate" to "Active Account" starts again at "False".
        if (caption != yesNoCaption_[row] || kind_[row] != Kind::YesNo) {
            chooser->clear();
            if (caption == u"Collateral Position"_s)
                chooser->addItems({u"Unsecured"_s, u"Secured"_s});
            else
                chooser->addItems({u"False"_s, u"True"_s});
            yesNoCaption_[row] = caption;
            showChooser();
        } else {
            chooser->show();
            box->hide();
            box->clear();
            chooser->setFocus();
        }
    } else if (kind != kind_[row]) {
        // Operators and value belonged to the old kind, so both are discarded.
        ops->clear();
        ops->addItems(OperatorsFor(kind));
        ops->setCurrentIndex(0);
        chooser->clear();
        yesNoCaption_[row].clear();
        if (kind == Kind::Frequency || kind == Kind::DueDay || kind == Kind::Basis) {
            const QStringList& items = kind == Kind::Frequency ? choices_.frequencies
                                       : kind == Kind::DueDay  ? choices_.dueDays
                                                               : choices_.bases;
            // Each item carries its position as its datum, so the second due day has datum 1.
            for (int i = 0; i < items.size(); ++i)
                chooser->addItem(items[i], i);
            showChooser();
        } else {
            chooser->hide();
            box->show();
            // Dates start with a pattern to type over, "Pymt Due Date" starts with 1, and plain
            // fields start empty.
            box->setText(kind == Kind::Date ? (caption == u"Pymt Due Date"_s ? u"1"_s : u"m/d/yyyy"_s)
                                            : QString());
            ops->setFocus();
        }
    } else {
        // From "Account Name" to "Account Number", for example, the kind stays plain, so the
        // operator and the typed text remain.
        FocusNext(cboSrch[row][0]);
    }
    // Stored last, because the branches above compare the new kind with the old one.
    kind_[row] = kind;
    filling_ = false;
}

bool frmCustomRept::RowComplete(int row) const
{
    if (cboSrch[row][0]->currentIndex() < 0 || cboSrch[row][1]->currentIndex() < 0)
        return false;
    // isHidden tells whether the list itself was hidden. isVisible would also be false while the
    // dialog is not yet shown, and the constructor gets here before that.
    if (!cboSrch[row][2]->isHidden())
        return cboSrch[row][2]->currentIndex() >= 0;
    return !txtSrch[row]->text().trimmed().isEmpty();
}

void frmCustomRept::SetRowEnabled(int row, bool on)
{
    for (QComboBox* box : cboSrch[row])
        box->setEnabled(on);
    txtSrch[row]->setEnabled(on);
}

void frmCustomRept::Chk4Continue()
{
    // The first row alone decides here; the other rows are optional.
    cmdCustRept[0]->setEnabled(RowComplete(0));
}

void frmCustomRept::RefuseChoice(int row, int list)
{
    // Takes back a choice made in a later row while Continue is disabled, beeps and moves the
    // focus.
    swallow_ = true;
    cboSrch[row][list]->setCurrentIndex(-1);
    swallow_ = false;
    forms::Beep();
    cboSrch[row == 1 ? 1 : 0][0]->setFocus();
}

void frmCustomRept::cboSrch_Click(int row, int list)
{
    // Continue being enabled stands for the criteria having been started, so later rows are
    // refused without it.
    if (row > 0 && !cmdCustRept[0]->isEnabled()) {
        RefuseChoice(row, list);
        return;
    }
    // A new field may swap the value box for the chooser, so the row is set up before AfterChoice
    // looks at which one is showing.
    if (list == 0)
        SetUpRow(row);
    AfterChoice(row, list);
}

void frmCustomRept::AfterChoice(int row, int list)
{
    // Records which value control is in use; Rows() reads this tag to tell a picked value from a
    // typed one.
    forms::SetTag(cboSrch[row][2], cboSrch[row][2]->isHidden() ? QString() : u"visible"_s);
    if (row == 0) {
        Chk4Continue();
        // The first AND/OR pair and the second row follow the state of the Continue button.
        pnlAndOr[0]->setEnabled(cmdCustRept[0]->isEnabled());
        SetRowEnabled(1, pnlAndOr[0]->isEnabled());
    } else if (row < 3 && cmdCustRept[0]->isEnabled()) {
        pnlAndOr[row]->setEnabled(RowComplete(row));
        // Picking a value from the chooser opens the next row; for typed values txtSrch_Change
        // does it.
        if (list == 2)
            SetRowEnabled(row + 1, pnlAndOr[row]->isEnabled());
    }
}

// ---- Value boxes ----------------------------------------------------------------------------

void frmCustomRept::txtSrch_Change(int row)
{
    if (filling_)
        return;
    // Pasted text is held to the typing rule: the refused characters go.
    QString text = txtSrch[row]->text();
    QString refused;
    // The first refused character found supplies the message, but all seven kinds are removed:
    // pasting A'B#1 shows the single quote message and leaves AB1.
    for (QChar c : text)
        if (refused.isEmpty())
            refused = RefusedCharMessage(c);
    if (!refused.isEmpty()) {
        for (const QChar c : {u'\'', u'"', u'*', u'?', u'#', u'[', u'!'})
            text.remove(c);
        // setText fires textChanged again; the flag stops this handler from running inside itself.
        filling_ = true;
        txtSrch[row]->setText(text);
        filling_ = false;
        forms::Beep();
        forms::MsgBox(refused, forms::vbInformation, u"Please note..."_s);
    }
    // Blanks alone do not count as a value, the same test as in RowComplete.
    const bool typed = !text.trimmed().isEmpty();
    QWidget* cont = cmdCustRept[0];
    if (row == 0) {
        cont->setEnabled(typed);
        pnlAndOr[0]->setEnabled(typed);
        if (cont->isEnabled())
            SetRowEnabled(1, pnlAndOr[0]->isEnabled());
        return;
    }
    if (!cont->isEnabled())
        cont->setEnabled(typed);
    // The fourth row has no AND/OR pair below it and no row to open.
    if (row < 3) {
        pnlAndOr[row]->setEnabled(typed);
        if (cont->isEnabled())
            SetRowEnabled(row + 1, pnlAndOr[row]->isEnabled());
    }
}

void frmCustomRept::txtSrch_GotFocus(int row)
{
    // Kept so that Escape, handled in eventFilter, can put back the text the box had on entry.
    entryText_[row] = txtSrch[row]->text();
    CrvnBas::SelectAllText(*txtSrch[row]);
}

void frmCustomRept::txtSrch_KeyPress(int row, int& key)
{
    (void)row;
    // Backspace and other control codes are not among the refused characters, so they pass through
    // unchanged.
    const QString message = RefusedCharMessage(QChar(key));
    if (message.isEmpty())
        return;
    key = 0;
    forms::Beep();
    forms::MsgBox(message, forms::vbInformation, u"Please note..."_s);
}

// ---- Buttons --------------------------------------------------------------------------------

void frmCustomRept::cmdCustRept_Click(int index)
{
    switch (index) {
    case 0:
        // Checked again because typing in a later row can enable the button as well, while the
        // report needs the first row complete.
        Chk4Continue();
        if (!cmdCustRept[0]->isEnabled()) {
            forms::MsgBox(
                u"At the very least you must complete all necessary fields in the selection criteria line #1."_s,
                forms::vbInformation, u"Unable to proceed..."_s);
            cboSrch[0][0]->setFocus();
            return;
        }
        // The Tag is set before accept() so that the caller reads "GO" when the modal run ends.
        forms::SetTag(this, u"GO"_s);
        hide();
        accept();
        break;
    case 1:
        // Help leaves the dialog open and its Tag alone.
        HelpMenu::ShowHelpContext(kHelpTopicButton);
        break;
    default:
        forms::SetTag(this, u"CANCEL"_s);
        hide();
        reject();
        break;
    }
}

// ---- What the caller reads ----------------------------------------------------------------

QList<reports::CriteriaRow> frmCustomRept::Rows() const
{
    QList<reports::CriteriaRow> rows;
    for (int r = 0; r < 4; ++r) {
        // The first row without a field ends the list, so anything entered below a gap is not
        // returned.
        if (cboSrch[r][0]->currentIndex() < 0)
            break;
        reports::CriteriaRow row;
        row.caption = cboSrch[r][0]->currentText();
        row.position = cboSrch[r][0]->currentData().toInt();
        row.op = cboSrch[r][1]->currentIndex() >= 0 ? cboSrch[r][1]->currentText() : QString();
        // Both the picked and the typed value are filled in below; this flag says which of them
        // counts.
        row.fromChooser = forms::Tag(cboSrch[r][2]) == u"visible"_s;
        // The index is -1 when the chooser has no selection, as for a plain field whose list was
        // emptied.
        row.choice = cboSrch[r][2]->currentIndex();
        row.choiceCaption = cboSrch[r][2]->currentText();
        row.typed = txtSrch[r]->text();
        // Neither option selected counts as OR.
        row.orConnective = r > 0 && !optAndOr[r - 1][0]->isChecked();
        rows << row;
    }
    return rows;
}

int frmCustomRept::SortPosition() const
{
    // The fallback of 1 is the datum of "Account Name" in all three sort lists, so it agrees with
    // the fallback in SortText; change the two together.
    return cboSort->currentIndex() >= 0 ? cboSort->currentData().toInt() : 1;
}

QString frmCustomRept::SortText() const
{
    return cboSort->currentIndex() >= 0 ? cboSort->currentText() : u"Account Name"_s;
}

// ---- Keys, focus, tool tips -------------------------------------------------------------------

void frmCustomRept::FocusNext(QWidget* from)
{
    forms::FocusNextInWalk(from);
}

void frmCustomRept::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The main window's Show Tool Tips.
    const bool tips = CrvnBas::App.ToolTipsShown;
    // Set at each show, so a changed setting takes effect the next time; an empty text removes the
    // tip.
    for (styledButton* b : cmdCustRept)
        b->setToolTip(tips ? u' ' + forms::Tag(b) + u' ' : QString());
}

void frmCustomRept::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        // F1 opens the topic for the whole dialog, the Help button a different one. The key is
        // consumed in both branches.
        if (HelpMenu::ProgramHelpFile().isEmpty())
            forms::MsgBox(
                u"Unable to display Help Contents. There is no Help associated with this project."_s,
                forms::vbInformation, windowTitle());
        else
            HelpMenu::ShowHelpContext(kHelpTopicDialog);
        return;
    }
    QDialog::keyPressEvent(e);
}

bool frmCustomRept::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (w != nullptr && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter moves the focus on like Tab. Consuming it keeps QDialog from pressing its default
        // button.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            FocusNext(w);
            return true;
        }
        for (int r = 0; r < 4; ++r)
            if (watched == txtSrch[r] && key->key() == Qt::Key_Escape) {
                txtSrch[r]->setText(entryText_[r]);
                txtSrch[r]->selectAll();
                return true;
            }
    }
    // Entering one of a later row's lists selects AND for the pair above it unless OR is already
    // chosen, so the user need not pick a connective first.
    if (event->type() == QEvent::FocusIn)
        for (int r = 1; r < 4; ++r)
            for (QComboBox* box : cboSrch[r])
                if (watched == box && !optAndOr[r - 1][1]->isChecked())
                    optAndOr[r - 1][0]->setChecked(true);
    return QDialog::eventFilter(watched, event);
}

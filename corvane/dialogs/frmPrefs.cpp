// The Preferences dialog: loading and filling, the focus, status-line and
// changed-flag rules, the keys, Save, Cancel, Reset and Help, and the data
// folder.
#include "corvane/dialogs/frmPrefs.h"
#include "corvane/dialogs/PrefsBoxes.h"

#include "controls/button/styledButton.h"
#include "corvane/app/AppState.h"
#include "corvane/app/Start.h"
#include "corvane/app/Trace.h"
#include "corvane/dialogs/DialogLook.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/dialogs/HelpMenu.h"
#include "corvane/settings/Inifiles.h"
#include "platform/forms/Events.h"
#include "platform/forms/FieldEditing.h"
#include "platform/forms/Forms.h"
#include "platform/forms/TabWalk.h"
#include "platform/forms/IndexTab.h"
#include "platform/forms/Layout.h"
#include "platform/forms/Modal.h"
#include "platform/print/Printers.h"
#include "platform/runtime/Runtime.h"

#include <QAction>
#include <utility>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QTabBar>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using CrvnBas::App;
using CrvnBas::TraceGuard;

namespace {

// The Preferences topic: the Help button, F1 and the What's This texts.
constexpr int kPrefsTopic = 310;

// The settings the running program uses, not a copy. Filling the dialog and Reset change some of
// them before Save, which is why Form_Load keeps saved_ for Cancel to put back.
CrvnBas::Preferences& P() { return CrvnBas::Prefs; }

const QString kComp = u"Comp"_s;
const QString kDefs = u"DEFS"_s;
const QString kFiles = u"Files"_s;
const QString kFonts = u"Fonts"_s;
const QString kFKeys = u"FKEYS"_s;
const QString kNameHint = u"YOUR NAME GOES HERE"_s;

using prefs_boxes::YesNo;
// Up to 15 significant digits without trailing zeros and with a point as the decimal sign: 10
// gives "10" and 0.5 gives "0.5". Settings are compared as text, so one number must come out alike
// each time.
QString Plain(double v) { return QString::number(v, 'g', 15); }

using prefs_boxes::Marked;
// A half-checked box gives 2, which equals neither 0 nor 1, so the comparisons in ControlLostFocus
// count it as changed.
int BoxValue(const QCheckBox* c) { return c->checkState() == Qt::Checked ? 1 : c->checkState() == Qt::Unchecked ? 0 : 2; }
using prefs_boxes::SetBox;

// Whole paths compare as canonical paths ("/srv/loans" and "/srv/loans/" are one).
bool SamePath(const QString& a, const QString& b) { return QDir::cleanPath(a) == QDir::cleanPath(b); }

// A function-key box's value: the text as read when the user left it as it
// was (blanks at its ends included, which the legend and the descriptions
// show), else what was typed, trimmed.
QString KeyText(const QLineEdit* box, const QString& asRead)
{
    // With " Pay " as read, a box holding "Pay" still gives " Pay ", while "Paid" gives "Paid". An
    // edit that touches only the blanks at the ends is thus undone.
    const QString typed = box->text().trimmed();
    return typed == asRead.trimmed() ? asRead : typed;
}

} // namespace

// The order matters: the controls must exist before handlers are attached to them, and editing_
// must exist before ConnectHandlers uses it. Form_Load comes last, with the handlers already live,
// so it raises Loading while it fills the boxes.
frmPrefs::frmPrefs(QWidget* owner, print::PrinterSelection& printer, MainItems items)
    : QDialog(owner), printer_(printer), items_(items)
{
    BuildWindow();
    HelpMenu::SetWhatsThis(this, kPrefsTopic);
    editing_ = new forms::FieldEditing(this);
    forms::SetStatusLine(this, [this](const QString& text) { ShowStatus(text); });
    ConnectHandlers();
    Form_Load();
}

frmPrefs::~frmPrefs()
{
    TraceGuard trace(*this, "!Sub Form_Unload");
}

void frmPrefs::Form_Load()
{
    TraceGuard trace(*this, "!Sub Form_Load");
    App.OpenFlags[CrvnBas::OpenFlag::Prefs] = true;
    // Taken before anything below touches the live settings, since the font lines and GetDefaults
    // already write to them.
    saved_ = P();
    // The report font as the settings hold it: a report may have left a size
    // of its own in the variable, which the dialog must not save as the
    // user's choice.
    if (const auto& font = P().DefRptFont; !font[0].trimmed().isEmpty()) {
        P().RptFontName = font[0];
        if (const auto size = rt::ParseNumber(font[1]); size && *size > 0)
            P().RptFontSize = float(*size);
        P().RptFontWeight = font[2];
    }
    savedDevice_ = printer_.Device();
    savedPaper_ = printer_.PaperSize();
    savedOrientation_ = printer_.Orientation();

    // While Loading is set, the page, focus and leave handlers that test it return early, so
    // filling the boxes neither moves the focus nor raises PrefsChanged through them.
    Loading = true;
    vsPTab->SetCurrTab(0);
    PrefsTab = 0;
    ShowStatus(QString());
    GetDefaults();
    if (P().LenderName.trimmed().isEmpty())
        txtCompName->setText(kNameHint);
    // The snapshot below must come after the filling: the fallbacks set by GetDefaults and the
    // name hint are then part of it and do not count as changes by the user.
    Loading = false;
    // What Save would store as the dialog opens: Cancel and Esc ask when
    // anything differs from it, and Save writes only what does.
    opened_ = SettingsById(Settings());
    for (styledButton* b : {cmdSave, cmdHelp, cmdReset, cmdCancel, cmdPrtrDefs(0), cmdPrtrDefs(1), Dir1})
        b->Refresh();
    // A direct setFocus, because FocusControl skips controls that are not visible, and the window
    // is not shown yet when the constructor runs this.
    txtCompName->setFocus(Qt::OtherFocusReason);
}

void frmPrefs::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    DialogLook::CentreOnOwner(this);
}

void frmPrefs::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        ResetToolTips();
}

// ---- Filling ------------------------------------------------------------------------

void frmPrefs::GetDefaults()
{
    // Copies the live settings into the boxes and, where a font, folder or drive is missing, puts
    // the fallback into the settings themselves. Form_Load calls it with Loading set; PrefsChanged
    // is cleared at the end.
    TraceGuard trace(*this, "!Sub GetDefaults");
    auto& p = P();
    txtCompName->setText(p.LenderName);
    txtCompAddr1->setText(p.LenderAddr1);
    txtCompAddr2->setText(p.LenderAddr2);
    txtCompAddr3->setText(p.LenderAddr3);

    SetBox(chkFooter, p.FooterLender);
    SetBox(chkToolTips, p.ToolTipsOn);
    if (optOrder.Exists(p.SortPref))
        optOrder(p.SortPref)->setChecked(true);
    // DefZoom holds a zoom code, not a button index, so the table is searched for it. A code
    // outside the table marks no button.
    for (int i = 0; i < 4; ++i) {
        if (ZoomCodes[i] == p.DefZoom) {
            optZoom(i)->setChecked(true);
            break;
        }
    }
    SetBox(chkRtIndx, p.FloatRateOn);
    SetBox(chkDescText, p.UseLoanNumber);
    SetBox(chkSubtractEscrow, p.PayoffMinusEscrow);

    FillDataFolder();

    if (p.RptFontName.trimmed().isEmpty()) {
        p.RptFontName = u"Arial"_s;
        p.RptFontWeight = u"Normal"_s;
        p.RptFontSize = 10;
    }
    if (p.SmallFontName.trimmed().isEmpty()) {
        p.SmallFontName = u"Arial"_s;
        p.SmallFontWeight = u"Normal"_s;
        p.SmallFontSize = 8;
    }

    FillPrinter();

    // This box is filled straight from the ini file and not from P(); a value that does not read
    // as yes or no counts as off.
    SetBox(ChkAutoLoad, CrvnBas::YesNoValue(INIFILES::ReadIniKey(kFiles, u"autol"_s, App.IniPath)).value_or(false));
    SetBox(chkHidEscro, p.HideEscroDef == 1);
    for (int i = 0; i < 8; ++i) {
        txtFShort(i)->setText(p.FKeyText[i][0]);
        txtFLong(i)->setText(p.FKeyText[i][1]);
    }
    SetBox(chkLastFirst, p.ScrollToLast);
    txtCompPstDu->setText(rt::Format(p.ClearBelowAmt, u"0.00"));
    SetBox(chkCompDel, p.AutoDelPaidBills);
    SetBox(chkCompAtty, p.BillOtherDue);
    SetBox(chkHistory, p.KeepBillHist);
    SetBox(chkDupBill, p.DupBills);
    SetBox(chkPrtRept, p.BillsReportOn);
    SetBox(chkPrtMask, p.AlignMaskOn);
    txtPDDays->setText(rt::Format(double(p.PastDueDays), u"##0"));
    SetBox(chkPrtPDBills, p.AutoPastDue);

    FillLateFees();
    PrefsChanged = false;
}

// The data folder of the settings; one that cannot be opened gives way to the
// program folder, and the user is told.
void frmPrefs::FillDataFolder()
{
    auto& p = P();
    if (p.DefDataDrive.trimmed().isEmpty() || p.DefDataDrive.trimmed() == u"0"_s)
        p.DefDataDrive = u"/"_s;
    if (p.DefDataDir.trimmed().isEmpty())
        p.DefDataDir = App.AppDir;

    // There is one "drive", the root; a drive letter of the old system
    // cannot be opened (device unavailable).
    QString errors;
    const bool driveFailed = p.DefDataDrive.trimmed() != u"/"_s;
    // After a failed drive the stored folder is given up as well, so the check below looks at the
    // program folder and not at the one that was stored.
    if (driveFailed) {
        errors = u"68"_s;
        p.DefDataDrive = u"/"_s;
        p.DefDataDir = App.AppDir;
    }
    ChosenDrive = u"/"_s;

    const QFileInfo dir(p.DefDataDir);
    // A folder must be executable, which on Unix means it may be entered. The number in the
    // message is 75 when the path exists but cannot be used and 76 when it does not exist; a
    // failed drive puts 68 in front, as in "[68/76]".
    if (!dir.isDir() || !dir.isExecutable()) {
        errors += (errors.isEmpty() ? QString() : u"/"_s) + (dir.exists() ? u"75"_s : u"76"_s);
        p.DefDataDrive = u"/"_s;
        p.DefDataDir = App.AppDir;
        forms::Beep();
        forms::MsgBox((driveFailed ? u"Your default Drive and/or "_s : u"Your default "_s) +
                          u"Directory could not be accessed.  Resetting to the current application drive and path."_s +
                          u"["_s + errors + u"]"_s,
                      forms::vbExclamation, u"Default File Path error"_s);
    } else if (driveFailed) {
        forms::Beep();
        forms::MsgBox(u"Your default Drive could not be accessed.  Resetting to the current application drive and "
                      "path."_s + u"["_s + errors + u"]"_s,
                      forms::vbExclamation, u"Default File Path error"_s);
    }
    ChosenDir = p.DefDataDir;
    lblCurrPath->setText(TruncatePath(ChosenDir, 35));
}

void frmPrefs::Dir1_Click()
{
    if (Loading)
        return;
    // An empty answer leaves the choice as it was. The new folder lives in ChosenDir until Save,
    // while P().DefDataDir keeps the old one for the comparison below.
    const QString dir = forms::GetExistingDirectory(u"Default path for saved data files:"_s, ChosenDir);
    if (dir.isEmpty())
        return;
    ChosenDir = dir;
    lblCurrPath->setText(TruncatePath(ChosenDir, 35));
    if (!SamePath(ChosenDir, P().DefDataDir))
        PrefsChanged = true;
}

// ---- Path helpers ----------------------------------------------------------------------

QString frmPrefs::TruncatePath(const QString& path, int maxLen, QChar sep)
{
    // Keeps the start and the last part of a long path and puts dots between them. With maxLen 35,
    // "/srv/loans/branch/archive/quarterly/data" (40 characters) has the tail "/data" and its
    // first four separators at 1, 5, 11 and 18. 18 plus 5 fits in 33, so the result is
    // "/srv/loans/branch/.../data".
    TraceGuard trace("Prefs!Func TruncatePath");
    if (path.isEmpty() || path.size() <= maxLen)
        return path;
    const int last = SGBkwdInstrS(0, path, QString(sep));
    const QString tail = last > 0 ? path.mid(last - 1) : QString();
    // Without a colon this is 0, and the shortest head is just the leading separator of an
    // absolute path; for a path that starts with a drive letter and a colon it is 2, and the head
    // keeps three characters.
    const int colon = path.indexOf(QLatin1Char(':')) + 1;
    // Positions (1-based) of the second, third and fourth separator.
    int b[5] = {0, 0, 0, 0, 0};
    for (int i = 0, n = 0; i < path.size() && n < 4; ++i) {
        if (path.at(i) == sep)
            b[++n] = i + 1;
    }
    const int room = maxLen - 2;
    int head = colon + 1;
    // The longest start that fits wins. The last separator can't be picked: its position plus the
    // tail is one more than the length of the whole path, which is already over maxLen.
    for (int k : {4, 3, 2}) {
        if (b[k] != 0 && b[k] + tail.size() <= room) {
            head = b[k];
            break;
        }
    }
    return path.left(head) + u"..."_s + tail;
}

// Searches backwards and returns the 1-based position of the first match met, or 0 for none. The
// start counts from the end: 0 and 1 both begin at the last character, and 3 in a text of 10
// begins at position 8. In "/a/b" a search for "/" from 0 gives 3.
int frmPrefs::SGBkwdInstrS(int start, const QString& target, const QString& pattern)
{
    TraceGuard trace("Prefs!Func SGBkwdInstrS");
    if (target.isEmpty() || pattern.isEmpty() || pattern.size() > target.size())
        return 0;
    const int len = int(target.size());
    const int from = start <= 0 ? 1 : start > len ? len : start;
    for (int pos = len - from + 1; pos >= 1; --pos) {
        if (target.mid(pos - 1, pattern.size()) == pattern)
            return pos;
    }
    return 0;
}

// ---- Focus, status line, keys ------------------------------------------------------------

void frmPrefs::ConnectHandlers()
{
    forms::Events(cmdSave)->OnClick([this] { cmdSave_Click(); });
    forms::Events(cmdCancel)->OnClick([this] { cmdCancel_Click(); });
    forms::Events(cmdReset)->OnClick([this] { cmdReset_Click(); });
    forms::Events(cmdHelp)->OnClick([this] { cmdHelp_Click(); });
    forms::Events(Dir1)->OnClick([this] { Dir1_Click(); });
    connect(vsPTab, &forms::IndexTab::Click, this, &frmPrefs::vsPTab_Click);
    // The tab strip does not keep the focus: when it gets it without a page change, the focus
    // moves on to the next control. On a real change vsPTab_Click picks the entry control instead.
    connect(vsPTab, &forms::IndexTab::GotFocus, this, [this] {
        if (!Loading && vsPTab->CurrTab() == PrefsTab)
            FocusNextControl(vsPTab->tabBar());
    });
    forms::OnClick(cmdPrtrDefs, this, &frmPrefs::cmdPrtrDefs_Click);
    forms::OnClick(cboPgSize, this, &frmPrefs::cboPgSize_Click);
    // The tool-tips box shows its effect at once, also while the dialog fills.
    forms::Events(chkToolTips)->OnClick([this] { ApplyToolTips(Marked(chkToolTips)); });
    forms::OnClick(chkCompAtty, this, &frmPrefs::chkCompAtty_Click);
    forms::OnValidate(txtCompPstDu, this, &frmPrefs::txtCompPstDu_Validate);
    ConnectLateFeeHandlers();

    // Every control of the pages and the four buttons: focus, keys and the
    // field-editing conventions (Enter, Esc, quotes, number boxes).
    // The styled buttons keep Enter for themselves.
    for (QWidget* w : findChildren<QWidget*>()) {
        // findChildren also returns the inner widgets of a combo box; these belong to the combo
        // and get no handlers of their own.
        if (qobject_cast<QComboBox*>(w->parentWidget()))
            continue;
        if (qobject_cast<QLineEdit*>(w))
            editing_->Attach(w, forms::FieldKind::Text);
        else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) || qobject_cast<QComboBox*>(w))
            editing_->Attach(w, forms::FieldKind::Control);
    }
    for (QLineEdit* e : {txtCompPstDu, txtTopMargin, txtPDDays, txtLtFeeAmt(0), txtLtFeeAmt(1), txtLtFeeAmt(2)})
        editing_->Attach(e, forms::FieldKind::Number);
    for (QWidget* w : findChildren<QWidget*>()) {
        if (w->focusPolicy() == Qt::NoFocus || w == vsPTab || w == vsPTab->tabBar()
            || qobject_cast<QComboBox*>(w->parentWidget()))
            continue;
        forms::Events(w)->OnGotFocus([this, w] { ControlGotFocus(w); });
        forms::Events(w)->OnLostFocus([this, w] { ControlLostFocus(w); });
        forms::Events(w)->OnKeyDown([this, w](int& k, int s) { ControlKeyDown(w, k, s); });
        forms::Events(w)->OnKeyPress([this, w](int& k) { ControlKeyPress(w, k); });
    }
}

// Help texts are written as captions: "&&" stands for one ampersand.
void frmPrefs::ShowStatus(const QString& text) { pnlStatus->setText(forms::LabelText(text)); }

void frmPrefs::FocusControl(QWidget* w)
{
    // Null, disabled and hidden controls are skipped silently. A control on a page behind the
    // current one is hidden, so a caller that wants it has to bring its page to the front first.
    if (w && w->isEnabled() && w->isVisible())
        w->setFocus(Qt::OtherFocusReason);
}

void frmPrefs::FocusNextControl(QWidget* from, bool forward)
{
    forms::FocusNextInWalk(from, forward);
}

QWidget* frmPrefs::EntryControl(int tab) const
{
    switch (tab) {
    case 0: return txtCompName;
    case 1: return Dir1;
    case 2: return txtFShort(0);
    case 3: return chkCompAtty;
    }
    return nullptr;
}

void frmPrefs::BringTabToFront(int tab)
{
    if (vsPTab->CurrTab() != tab)
        vsPTab->SetCurrTab(tab);
    // PrefsTab must follow, since vsPTab_Click and the strip's focus handler compare it with the
    // current page to tell a page change from a plain click.
    PrefsTab = tab;
}

// Used when the user does not confirm discarding or resetting: the status line is emptied and the
// focus goes from the button back to the current page's entry control.
void frmPrefs::StayOnTab()
{
    ShowStatus(QString());
    const int tab = vsPTab->CurrTab();
    FocusControl(EntryControl(tab));
    BringTabToFront(tab);
}

void frmPrefs::vsPTab_Click()
{
    if (Loading)
        return;
    QCoreApplication::processEvents();
    ShowStatus(QString());
    const int tab = vsPTab->CurrTab();
    if (tab != PrefsTab)
        FocusControl(EntryControl(tab));
    PrefsTab = tab;
}

void frmPrefs::ControlGotFocus(QWidget* w)
{
    const bool mainButton = w == cmdSave || w == cmdHelp || w == cmdReset || w == cmdCancel;
    // These only show their help text. They return before LastFocus is set, so Help and a failed
    // save can send the focus back to the field the user was in.
    if (mainButton || w == chkHidEscro) {
        ShowStatus(forms::Tag(w));
        return;
    }
    if (Loading)
        return;
    if (txtLtFeeAmt.IndexOf(w) >= 0 || optLtFeeType.IndexOf(w) >= 0 || chkLFInclude.IndexOf(w) >= 0
        || chkLateFee.IndexOf(w) >= 0) {
        LateFeeGotFocus(w);
        return;
    }
    LastFocus = w;
    // Box 0 belongs to F2 and box 7 to F9, hence the 2 added.
    if (const int i = txtFShort.IndexOf(w); i >= 0)
        ShowStatus(u"Enter the short descriptive text to be displayed for key F"_s + QString::number(i + 2));
    else if (const int j = txtFLong.IndexOf(w); j >= 0)
        ShowStatus(u"Enter the long Description text to be associated with key F"_s + QString::number(j + 2));
    else
        ShowStatus(forms::Tag(w));
    // Reformatted before EntryText is taken, so EntryText holds the text as the user sees it, for
    // example 5.00 and not 5.
    if (w == txtCompPstDu)
        if (const auto clear = CrvnBas::AmountIn(txtCompPstDu))
            txtCompPstDu->setText(rt::Format(*clear, u"0.00"));
    if (auto* e = qobject_cast<QLineEdit*>(w))
        EntryText = e->text().trimmed();
}

// Tidies the box just left and compares it with the live setting, not with the text it held on
// entry. changedIf can only raise the flag: typing the old value back does not lower it.
void frmPrefs::ControlLostFocus(QWidget* w)
{
    if (Loading)
        return;
    auto& p = P();
    const auto changedIf = [this](bool differs) {
        if (differs)
            PrefsChanged = true;
    };
    // An emptied name gets the hint back, so the box is not left blank; cmdSave_Click treats the
    // hint as no name.
    if (w == txtCompName) {
        txtCompName->setText(txtCompName->text().trimmed());
        if (txtCompName->text().isEmpty())
            txtCompName->setText(kNameHint);
        changedIf(txtCompName->text() != p.LenderName);
    } else if (w == txtCompAddr1 || w == txtCompAddr2 || w == txtCompAddr3) {
        auto* e = static_cast<QLineEdit*>(w);
        e->setText(e->text().trimmed());
        const QString& var = w == txtCompAddr1 ? p.LenderAddr1 : w == txtCompAddr2 ? p.LenderAddr2 : p.LenderAddr3;
        changedIf(e->text() != var);
    } else if (const int i = txtFShort.IndexOf(w); i >= 0) {
        // The box holds the text as the legend shows it: an "&" is typed once.
        QLineEdit* e = txtFShort(i);
        e->setText(KeyText(e, p.FKeyText[i][0]));
        e->setCursorPosition(0);
        changedIf(e->text() != p.FKeyText[i][0]);
    } else if (const int j = txtFLong.IndexOf(w); j >= 0) {
        QLineEdit* e = txtFLong(j);
        e->setText(KeyText(e, p.FKeyText[j][1]));
        e->setCursorPosition(0);
        changedIf(e->text() != p.FKeyText[j][1]);
    } else if (w == txtPDDays) {
        double days = rt::Val(txtPDDays->text());
        if (days < 1) {
            forms::MsgBox(u"'Past due days' cannot be less than 1."_s, forms::vbInformation, u"Please note..."_s);
            days = 1;
        }
        txtPDDays->setText(rt::Format(days, u"##0"));
        changedIf(int(days) != p.PastDueDays);
    } else if (w == txtCompPstDu) {
        // Its leave check (txtCompPstDu_Validate) let only an amount go.
        if (const auto v = CrvnBas::AmountIn(txtCompPstDu)) {
            txtCompPstDu->setText(rt::Format(*v, u"0.00"));
            changedIf(*v != p.ClearBelowAmt);
        }
    } else if (w == txtTopMargin) {
        // The box shows the number followed by a quotation mark, 0.5 as 0.5". Settings() passes
        // the text through rt::Val again, so the mark does not reach the file.
        const double v = rt::Val(txtTopMargin->text());
        txtTopMargin->setText(Plain(v) + u"\""_s);
        changedIf(v != p.DefTopMargin);
    } else if (optOrder.IndexOf(w) >= 0) {
        changedIf(!optOrder.Exists(p.SortPref) || !optOrder(p.SortPref)->isChecked());
    } else if (optZoom.IndexOf(w) >= 0) {
        int code = 3;
        for (int k = 0; k < 4; ++k)
            if (optZoom(k)->isChecked()) {
                code = ZoomCodes[k];
                break;
            }
        changedIf(code != p.DefZoom);
    } else if (w == Dir1) {
        changedIf(!SamePath(ChosenDir, p.DefDataDir));
    } else if (w == cmdPrtrDefs(0)) {
        changedIf(ChosenPrinter != p.DefPrinter);
    } else if (w == cboPgSize) {
        if (cboPgSize->currentIndex() >= 0)
            changedIf(cboPgSize->currentData().toInt() != p.DefPaperSize);
    } else if (w == chkToolTips) {
        changedIf(BoxValue(chkToolTips) != (p.ToolTipsOn ? 1 : 0));
        ApplyToolTips(Marked(chkToolTips));
    } else if (txtLtFeeAmt.IndexOf(w) >= 0 || optLtFeeType.IndexOf(w) >= 0 || chkLFInclude.IndexOf(w) >= 0
               || chkLateFee.IndexOf(w) >= 0) {
        LateFeeLostFocus(w);
    } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
        // Pairs each plain check box with the setting it shows, so one comparison serves them all.
        // chkHidEscro and ChkAutoLoad are not in the table; a change in them is found by
        // SettingsDiffer when the user cancels.
        const std::pair<QCheckBox*, bool CrvnBas::Preferences::*> boxes[] = {
            {chkFooter, &CrvnBas::Preferences::FooterLender},
            {chkRtIndx, &CrvnBas::Preferences::FloatRateOn},
            {chkDescText, &CrvnBas::Preferences::UseLoanNumber},
            {chkSubtractEscrow, &CrvnBas::Preferences::PayoffMinusEscrow},
            {chkLastFirst, &CrvnBas::Preferences::ScrollToLast},
            {chkCompAtty, &CrvnBas::Preferences::BillOtherDue},
            {chkHistory, &CrvnBas::Preferences::KeepBillHist},
            {chkDupBill, &CrvnBas::Preferences::DupBills},
            {chkPrtRept, &CrvnBas::Preferences::BillsReportOn},
            {chkPrtMask, &CrvnBas::Preferences::AlignMaskOn},
            {chkPrtPDBills, &CrvnBas::Preferences::AutoPastDue},
            {chkCompDel, &CrvnBas::Preferences::AutoDelPaidBills},
        };
        for (const auto& [box, var] : boxes)
            if (box == c)
                changedIf(BoxValue(c) != (p.*var ? 1 : 0));
    }
}

void frmPrefs::ControlKeyDown(QWidget* w, int& keyCode, int shift)
{
    // F1 does what the Help button does, as in every window.
    if (keyCode == forms::key::F1 && shift == 0) {
        keyCode = 0;
        cmdHelp_Click();
        return;
    }
    if (keyCode != forms::key::Up && keyCode != forms::key::Down)
        return;
    if (LateFeeKeyDown(w, keyCode))
        return;
    // The boxes without a key-down handler keep the arrows to themselves.
    if (w == chkSubtractEscrow || w == chkHidEscro || qobject_cast<styledButton*>(w) || w == cboPgSize)
        return;
    const bool forward = keyCode == forms::key::Down;
    keyCode = 0;
    FocusNextControl(w, forward);
}

void frmPrefs::ControlKeyPress(QWidget* w, int& keyAscii)
{
    if (LateFeeKeyPress(w, keyAscii))
        return;
    // Whole days only: digits pass, while a point, a minus sign or a letter is swallowed with a
    // beep. Codes below 32, such as Enter, go on to the code below.
    if (w == txtPDDays && keyAscii != forms::key::Back && (keyAscii < '0' || keyAscii > '9') && keyAscii >= 32) {
        forms::Beep();
        keyAscii = 0;
        return;
    }
    if (keyAscii != forms::key::Return)
        return;
    // From these boxes Enter goes to one of the controls EntryControl names instead of on to the
    // next control. chkCompDel does so only while chkLateFee(2) is disabled; otherwise it takes
    // the ordinary step.
    QWidget* to = nullptr;
    if (w == chkSubtractEscrow)
        to = txtCompName;
    else if (w == ChkAutoLoad || w == chkHidEscro)
        to = Dir1;
    else if (w == chkLastFirst)
        to = txtFShort(0);
    else if (w == chkCompDel && !chkLateFee(2)->isEnabled())
        to = chkCompAtty;
    if (to) {
        keyAscii = 0;
        FocusControl(to);
    } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) || qobject_cast<QComboBox*>(w)) {
        // Enter moves on as Tab would (the text fields get this from the conventions).
        keyAscii = 0;
        FocusNextControl(w);
    }
}

// The menu item, when there is one, decides over the stored setting, so the dialog follows the
// menu's current check mark.
void frmPrefs::ResetToolTips()
{
    TraceGuard trace(*this, "!Sub ResetToolTips");
    ApplyToolTips(items_.mnuHelpTips ? items_.mnuHelpTips->isChecked() : P().ToolTipsOn);
}

void frmPrefs::ApplyToolTips(bool on)
{
    // An empty text turns a tool tip off in Qt. The same Tag serves as status-line text in
    // ControlGotFocus, so one caption feeds both.
    for (styledButton* b : {cmdSave, cmdHelp, cmdReset, cmdCancel})
        b->setToolTip(on ? u" "_s + forms::Tag(b) + u" "_s : QString());
    for (int i = 0; i < 2; ++i)
        cmdPrtrDefs(i)->setToolTip(on ? u" "_s + forms::Tag(cmdPrtrDefs(i)) : QString());
}

// ---- The clear-below amount ----------------------------------------------------------

const QString& frmPrefs::ClearBelowBoxName()
{
    static const QString name = u"Automatically clear unpaid billed amounts less than"_s;
    return name;
}

// Empty when the text does not read as an amount; Settings() and AssignNewPrefs() then fall back
// on the stored amount.
std::optional<double> frmPrefs::ClearBelow() const
{
    return CrvnBas::ReadAmount(txtCompPstDu->text()).value;
}

void frmPrefs::txtCompPstDu_Validate(bool& Cancel)
{
    // Not on the way out: to Cancel (clicked) or to another window.
    QWidget* to = forms::ActiveControl();
    // Tabbing to Cancel is still checked, since the user may only be passing over it; clicking it
    // is not, or a bad amount would keep the user from leaving the dialog.
    if (Loading || to == nullptr || to->window() != this || (to == cmdCancel && !forms::Tabbing()))
        return;
    const CrvnBas::AmountReading read = CrvnBas::ReadAmount(txtCompPstDu->text());
    if (read.value)
        return;
    CrvnBas::ShowAmountRefused(ClearBelowBoxName(), read);
    forms::SelectAllText(txtCompPstDu);
    Cancel = true;
}

// ---- Save -----------------------------------------------------------------------------

void frmPrefs::cmdSave_Click()
{
    TraceGuard trace(*this, "!Sub cmdSave_Click");
    // All checks come before the first write, so a refused entry leaves the file as it was. The
    // order after that is fixed: write the file, then update the live settings, then close.
    const QString ini = App.IniPath;
    const QString name = txtCompName->text();
    if (name.isEmpty() || name == kNameHint) {
        forms::Beep();
        if (forms::MsgBox(u"Company name not entered ... do you want to correct this?"_s,
                          forms::vbYesNo | forms::vbQuestion, u"Questionable entry..."_s) == forms::vbYes) {
            if (PrefsTab != 0)
                BringTabToFront(0);
            FocusControl(txtCompName);
            return;
        }
    }
    // A percentage late fee needs a base; leaving the interest box checks it,
    // but a click on Save can come without that.
    if (LateFeeBaseMissing() || LateFeeAmountRefused())
        return;
    // The clear-below amount is read as its box's leave check reads it:
    // a text it refuses stops the save, named, and nothing is written.
    if (const CrvnBas::AmountReading clear = CrvnBas::ReadAmount(txtCompPstDu->text()); !clear.value) {
        CrvnBas::ShowAmountRefused(ClearBelowBoxName(), clear);
        BringTabToFront(3);
        FocusControl(txtCompPstDu);
        return;
    }

    // Held in an optional so that the wait cursor can be dropped before a message box opens, on
    // failure as well as at the end.
    std::optional<forms::WaitCursor> wait(std::in_place);
    bool firstWrite = true, keysStopped = false;
    for (const profile::Entry& e : SettingsToWrite()) {
        // The function-key pairs stop at the first write that fails.
        if (keysStopped && e.section == kFKeys)
            continue;
        const bool written = INIFILES::WriteIniKey(e.section, e.key, e.value, ini) != 0;
        // A failure on the very first entry is taken to mean that the file cannot be written at
        // all. The method returns before AssignNewPrefs, so the dialog stays open and the live
        // settings are not updated.
        if (!written && firstWrite) {
            wait.reset();
            forms::MsgBox(u"Investigate error shown below and try again.  "_s +
                              u"(Or click the Preferences 'Cancel' button to restore previous data.)"_s +
                              u"\nCan't write to Corvane.ini file"_s,
                          forms::vbCritical, u"Changes not saved..."_s);
            FocusControl(LastFocus);
            return;
        }
        firstWrite = false;
        keysStopped = keysStopped || (!written && e.section == kFKeys);
    }
    for (QAction* item : {items_.mnuReptBillsOld, items_.mnuUtilDelbHistory})
        if (item)
            item->setEnabled(Marked(chkHistory));

    PrefsChanged = false;
    // AssignNewPrefs sets the zoom only from a marked button; set here first, it becomes 3 when
    // none is marked.
    P().DefZoom = MarkedZoom();
    AssignNewPrefs();
    wait.reset();
    forms::MsgBox(u"Some changes may not take effect until the next "_s +
                      u"'File Open' operation or the next program restart."_s,
                  forms::vbInformation, u"Please note..."_s);
    QDialog::accept();
}

int frmPrefs::MarkedZoom() const
{
    for (int i = 0; i < 4; ++i)
        if (optZoom(i)->isChecked())
            return ZoomCodes[i];
    return 3;
}

// Every setting the dialog stores, in the order Save writes them.
QList<profile::Entry> frmPrefs::Settings() const
{
    // The fonts are taken from P() and the paper size from the printer selection, not from boxes.
    // Both opened_ and Save's list are built from this method, so a new setting has to be added
    // here to be stored, and to AssignNewPrefs to take effect in the running program.
    const auto& p = P();
    QList<profile::Entry> e;
    const auto W = [&e](const QString& section, const QString& key, const QString& value) {
        e.append({section, key, value});
    };
    W(kComp, u"cname"_s, txtCompName->text().trimmed());
    W(kComp, u"cadr1"_s, txtCompAddr1->text().trimmed());
    W(kComp, u"cadr2"_s, txtCompAddr2->text().trimmed());
    W(kComp, u"cadr3"_s, txtCompAddr3->text().trimmed());
    W(kDefs, u"dftr"_s, YesNo(Marked(chkFooter)));
    W(kDefs, u"tips"_s, YesNo(Marked(chkToolTips)));
    const int sort = optOrder(0)->isChecked() ? 0 : optOrder(1)->isChecked() ? 1 : p.SortPref;
    W(kDefs, u"sort"_s, QString::number(sort));
    W(kDefs, u"zoom"_s, QString::number(MarkedZoom()));
    W(kDefs, u"drtindx"_s, YesNo(Marked(chkRtIndx)));
    W(kDefs, u"ddtxt"_s, YesNo(Marked(chkDescText)));
    W(kDefs, u"dminusesc"_s, YesNo(Marked(chkSubtractEscrow)));
    W(kDefs, u"ddrv"_s, ChosenDrive);
    W(kDefs, u"ddir"_s, ChosenDir);
    W(kDefs, u"dprtr"_s, ChosenPrinter.trimmed());
    W(kDefs, u"dpgsz"_s, QString::number(printer_.PaperSize()));
    W(kDefs, u"dmrg1"_s, Plain(rt::Val(txtTopMargin->text())));
    W(kFonts, u"reg"_s, p.RptFontName);
    W(kFonts, u"rwt"_s, p.RptFontWeight);
    W(kFonts, u"rsz"_s, Plain(double(p.RptFontSize)));
    W(kFonts, u"sml"_s, p.SmallFontName);
    W(kFonts, u"swt"_s, p.SmallFontWeight);
    W(kFonts, u"ssz"_s, Plain(double(p.SmallFontSize)));
    W(kFiles, u"autol"_s, YesNo(Marked(ChkAutoLoad)));
    W(kDefs, u"dhidesc"_s, QString::number(BoxValue(chkHidEscro) == 1 ? 1 : 0));
    for (int i = 0; i < 8; ++i) {
        // Box 0 goes to the keys F2 and T2, box 7 to F9 and T9. A blank short text is stored as
        // (none) and empties the long text too, so no description is left for a key without a
        // caption.
        const QString shortText = KeyText(txtFShort(i), p.FKeyText[i][0]);
        const QString longText = KeyText(txtFLong(i), p.FKeyText[i][1]);
        const QString n = QString::number(i + 2);
        W(kFKeys, u"F"_s + n, shortText.trimmed().isEmpty() ? u"(none)"_s : CrvnBas::StoredShortText(shortText));
        W(kFKeys, u"T"_s + n, shortText.trimmed().isEmpty() || longText.trimmed().isEmpty() ? QString() : longText);
    }
    W(kDefs, u"last"_s, YesNo(Marked(chkLastFirst)));
    W(kDefs, u"clr"_s, Plain(ClearBelow().value_or(P().ClearBelowAmt)));
    W(kDefs, u"del"_s, YesNo(Marked(chkCompDel)));
    W(kDefs, u"cost"_s, YesNo(Marked(chkCompAtty)));
    W(kDefs, u"hist"_s, YesNo(Marked(chkHistory)));
    W(kDefs, u"bdup"_s, YesNo(Marked(chkDupBill)));
    W(kDefs, u"brept"_s, YesNo(Marked(chkPrtRept)));
    W(kDefs, u"bmask"_s, YesNo(Marked(chkPrtMask)));
    W(kDefs, u"bpddy"_s, QString::number(long(rt::Val(txtPDDays->text()))));
    W(kDefs, u"bautob"_s, YesNo(Marked(chkPrtPDBills)));
    e.append(LateFeeSettings());
    W(kDefs, u"dver"_s, QString::number(PROJECT_VERSION_MAJOR) + u"."_s + QString::number(PROJECT_VERSION_MINOR));
    return e;
}

QHash<QString, QString> frmPrefs::SettingsById(const QList<profile::Entry>& entries)
{
    QHash<QString, QString> byId;
    for (const profile::Entry& e : entries)
        byId.insert(SettingId(e), e.value);
    return byId;
}

// What Save writes: the settings whose entries the user changed, and no other
// line, so a line left alone keeps its text as read (an empty data folder
// stays empty, a "-1" stays "-1"). Some keys are read only together: the data
// drive and folder, the report fonts, the function keys and the late-fee
// group. A change in one of them also writes those of its fellows whose line
// would not read as what the dialog shows, so the file reads back as saved.
// The program's version (DEFS dver) goes with any other line written, where
// the file does not hold it already.
QList<profile::Entry> frmPrefs::SettingsToWrite() const
{
    // Works in two passes: the first finds which groups were touched, the second picks the
    // entries. Say the file's ddrv line holds "C:", which the dialog turned into "/", and the user
    // picks another folder. ddir has changed; ddrv has not, but its line does not read as "/", so
    // both are written.
    const QList<profile::Entry> now = Settings();
    const auto group = [](const profile::Entry& e) -> QString {
        if (e.section == kFonts || e.section == kFKeys)
            return e.section;
        if (e.section == kDefs && (e.key == u"ddrv"_s || e.key == u"ddir"_s))
            return u"folder"_s;
        if (e.section == kDefs && (e.key.startsWith(u"blf"_s) || e.key == u"bltfee"_s))
            return u"latefee"_s;
        return QString();
    };
    const auto changed = [this](const profile::Entry& e) { return opened_.value(SettingId(e)) != e.value; };
    // A changed entry without a group adds the empty name, so the set is empty only when nothing
    // changed at all. This is also why the second pass tests for a non-empty group: without that
    // test one lone change would draw in other lone entries.
    QSet<QString> touched;
    for (const profile::Entry& e : now)
        if (changed(e))
            touched.insert(group(e));
    if (touched.isEmpty())
        return {};
    // Read only once something is to be written, so the comparison is with what the file holds now
    // and not with what it held when the dialog opened.
    const profile::IniFile file = profile::IniFile::Load(App.IniPath);
    const auto readsAs = [&file](const profile::Entry& e) {
        return SameSetting(file.value(e.section, e.key), e.value);
    };
    const auto isVersion = [](const profile::Entry& e) { return e.section == kDefs && e.key == u"dver"_s; };
    QList<profile::Entry> out;
    for (const profile::Entry& e : now) {
        const QString g = group(e);
        if (!isVersion(e) && (changed(e) || (!g.isEmpty() && touched.contains(g) && !readsAs(e))))
            out.append(e);
    }
    // A file this version wrote to says so; one it left alone keeps its stamp.
    if (!out.isEmpty())
        for (const profile::Entry& e : now)
            if (isVersion(e) && file.value(e.section, e.key) != e.value)
                out.append(e);
    return out;
}

// Whether the text a settings line holds reads as `value`: the same text, the
// same yes/no ("-1" is "True"), or the same number ("5" is "5.00").
bool frmPrefs::SameSetting(const QString& held, const QString& value)
{
    // An exact match is settled first; otherwise the new value decides the kind of comparison. A
    // held text that reads as neither yes nor no gives no value and so does not equal True or
    // False.
    if (held == value)
        return true;
    const bool yesNo = value.compare(u"True"_s, Qt::CaseInsensitive) == 0
                       || value.compare(u"False"_s, Qt::CaseInsensitive) == 0;
    if (yesNo)
        return CrvnBas::YesNoValue(held) == CrvnBas::YesNoValue(value);
    const auto a = rt::ParseNumber(held), b = rt::ParseNumber(value);
    return a && b && *a == *b;
}

QString frmPrefs::SettingId(const profile::Entry& e) { return e.section.toLower() + u'/' + e.key.toLower(); }

// Whether Save would now store anything other than what it would have
// stored as the dialog opened: an entry differs.
bool frmPrefs::SettingsDiffer() const { return SettingsById(Settings()) != opened_; }

// Carries the boxes over to the live settings after the file has been written. Its rules have to
// match those of Settings(), or the running program and its next start would work with different
// values.
void frmPrefs::AssignNewPrefs()
{
    TraceGuard trace(*this, "!Sub AssignNewPrefs");
    auto& p = P();
    p.LenderName = txtCompName->text().trimmed();
    p.LenderAddr1 = txtCompAddr1->text().trimmed();
    p.LenderAddr2 = txtCompAddr2->text().trimmed();
    p.LenderAddr3 = txtCompAddr3->text().trimmed();

    p.FooterLender = Marked(chkFooter);
    p.ToolTipsOn = Marked(chkToolTips);
    // Through the item's own action, so the main window's tool tips follow.
    if (items_.mnuHelpTips && items_.mnuHelpTips->isChecked() != p.ToolTipsOn)
        items_.mnuHelpTips->trigger();

    for (int i = 0; i < 2; ++i)
        if (optOrder(i)->isChecked()) {
            p.SortPref = i;
            break;
        }
    for (int i = 0; i < 4; ++i)
        if (optZoom(i)->isChecked()) {
            p.DefZoom = ZoomCodes[i];
            break;
        }

    p.FloatRateOn = Marked(chkRtIndx);
    // With the box off, the base rate and its text are dropped. With it on, the rate is parsed
    // from the text, and -99 is used when that is empty or no number.
    if (!p.FloatRateOn) {
        p.BaseRateText.clear();
        p.BaseRate = -99;
    } else {
        p.BaseRate = p.BaseRateText.isEmpty() ? -99 : rt::ParseNumber(p.BaseRateText).value_or(-99);
    }

    p.UseLoanNumber = Marked(chkDescText);
    p.PayoffMinusEscrow = Marked(chkSubtractEscrow);
    p.DefDataDrive = ChosenDrive;
    p.DefDataDir = ChosenDir;
    p.DefPrinter = ChosenPrinter;
    p.DefPaperSize = printer_.PaperSize();
    p.DefTopMargin = rt::Val(txtTopMargin->text());
    // The order of name, size and weight is the one Form_Load reads back; the size is kept as
    // text.
    p.DefRptFont = {p.RptFontName, Plain(double(p.RptFontSize)), p.RptFontWeight};
    p.HideEscroDef = BoxValue(chkHidEscro) == 1 ? 1 : 0;

    for (int i = 0; i < 8; ++i) {
        // KeyText compares a box with its own array entry, so it has to run before that entry is
        // overwritten below.
        const QString shortText = KeyText(txtFShort(i), p.FKeyText[i][0]);
        const QString longText = KeyText(txtFLong(i), p.FKeyText[i][1]);
        p.FKeyText[i][0] = shortText.trimmed().isEmpty() ? u"(none)"_s : shortText;
        p.FKeyText[i][1] = !shortText.trimmed().isEmpty() && !longText.trimmed().isEmpty() ? longText : QString();
    }

    p.ScrollToLast = Marked(chkLastFirst);
    const double clear = ClearBelow().value_or(p.ClearBelowAmt);
    p.ClearBelowAmt = clear <= 0 ? 0 : clear;
    p.AutoDelPaidBills = Marked(chkCompDel);
    p.BillOtherDue = Marked(chkCompAtty);
    p.KeepBillHist = Marked(chkHistory);
    p.DupBills = Marked(chkDupBill);
    p.BillsReportOn = Marked(chkPrtRept);
    p.AlignMaskOn = Marked(chkPrtMask);
    p.PastDueDays = int(rt::Val(txtPDDays->text()));
    p.AutoPastDue = Marked(chkPrtPDBills);

    AssignLateFees();
}

// ---- Cancel, Reset, Help -----------------------------------------------------------------

void frmPrefs::reject() { cmdCancel_Click(); }

// reject() leads here too, so Esc asks the same question. PrefsChanged alone would miss an edit in
// a box that has not yet lost the focus; SettingsDiffer reads the boxes as they stand and finds
// it.
void frmPrefs::cmdCancel_Click()
{
    // reject() calls this method, so a second call while the window is closing returns here
    // instead of asking again.
    if (restoring_)
        return;
    if ((PrefsChanged || SettingsDiffer())
        && forms::MsgBox(u"Do you really want to discard any changes made?"_s,
                         forms::vbYesNo | forms::vbQuestion | forms::vbDefaultButton2,
                         u"Please confirm action..."_s) != forms::vbYes) {
        StayOnTab();
        return;
    }
    // Everything the dialog changed at once goes back: the fonts, the zoom and
    // function keys of Reset, the data-folder and printer fallbacks, and the
    // print control's printer and paper.
    restoring_ = true;
    P() = saved_;
    // An empty saved device name is passed over. Paper size and orientation are set after the
    // device, so they have the last word.
    if (!savedDevice_.isEmpty() && printer_.Device() != savedDevice_)
        printer_.SetDevice(savedDevice_);
    printer_.SetPaperSize(savedPaper_);
    printer_.SetOrientation(savedOrientation_);
    // The base version is named because a plain reject() would come back into this method.
    QDialog::reject();
    restoring_ = false;
}

void frmPrefs::cmdReset_Click()
{
    TraceGuard trace(*this, "!Sub cmdReset_Click");
    if (forms::MsgBox(u"Do you really want to reset all prefrences/defaults to the ORIGINAL progam settings?"_s,
                      forms::vbYesNo | forms::vbQuestion | forms::vbDefaultButton2,
                      u"Please confirm action..."_s) != forms::vbYes) {
        StayOnTab();
        return;
    }
    // Nothing is written to the file here: the boxes get the defaults, and the fonts, zoom and
    // function keys change in P() at once. Save makes this last, and Cancel undoes it from saved_.
    auto& p = P();
    txtCompName->setText(kNameHint);
    txtCompAddr1->setText(u"1234 ANYSTREET"_s);
    txtCompAddr2->setText(u"ANYTOWN, USA  99999"_s);
    txtCompAddr3->setText(u"(999) 555-4321"_s);
    SetBox(chkFooter, true);
    SetBox(chkToolTips, true);
    optOrder(1)->setChecked(true);
    optZoom(0)->setChecked(true);
    p.DefZoom = 3;
    SetBox(chkRtIndx, false);
    SetBox(chkDescText, false);
    SetBox(chkSubtractEscrow, false);

    ChosenDrive = u"/"_s;
    ChosenDir = App.AppDir;
    lblCurrPath->setText(TruncatePath(App.AppDir, 35));

    p.RptFontName = u"Arial"_s;
    p.RptFontWeight = u"Normal"_s;
    p.RptFontSize = 10;
    p.SmallFontName = u"Arial"_s;
    p.SmallFontWeight = u"Normal"_s;
    p.SmallFontSize = 8;

    ResetPrinter();

    SetBox(ChkAutoLoad, false);
    SetBox(chkHidEscro, false);
    // The boxes show the defaults too, so that Save stores what Reset promised.
    CrvnBas::SetFKeyDefaults();
    for (int i = 0; i < 8; ++i) {
        txtFShort(i)->setText(p.FKeyText[i][0]);
        txtFLong(i)->setText(p.FKeyText[i][1]);
    }
    SetBox(chkLastFirst, true);
    txtCompPstDu->setText(u"0.00"_s);
    SetBox(chkCompDel, true);
    SetBox(chkHistory, true);
    SetBox(chkCompAtty, false);
    SetBox(chkDupBill, false);
    SetBox(chkPrtRept, false);
    SetBox(chkPrtMask, false);

    // Raised outright, so Cancel asks even when the defaults equal what was there before.
    PrefsChanged = true;
    FocusControl(cmdSave);
}

void frmPrefs::cmdHelp_Click()
{
    TraceGuard trace(*this, "!Sub cmdHelp_Click");
    // The focus goes back to the last field used before help opens, so the user returns to the
    // field and not to the Help button.
    FocusControl(LastFocus);
    if (CrvnBas::HelpViewer())
        CrvnBas::HelpViewer()(kPrefsTopic);
    else
        HelpMenu::ShowHelpContext(App.HelpFile, kPrefsTopic);
}

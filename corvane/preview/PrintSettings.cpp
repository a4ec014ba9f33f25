// The print settings of the preview window: per-report defaults, the printer,
// font and page set-up, the first-page margin and the hide-escrow box.
#include "corvane/preview/PrntPrevu.h"

#include "controls/button/styledButton.h"
#include "corvane/app/Trace.h"
#include "corvane/settings/Prefs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/print/preview/Preview.h"
#include "platform/runtime/Runtime.h"

#include <QCheckBox>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <cmath>

namespace preview {

using namespace Qt::StringLiterals;
using CrvnBas::TraceGuard;
using CrvnBas::Prefs;

// Gives the settings a report starts with, chosen by its code. Families are matched by prefix and
// single reports by the whole code, both case-sensitive; the first match wins, and a code that
// matches nothing gets the last line, which keeps the saved font size.
ReportDefaults DefaultsFor(const QString& code)
{
    using R = ReportDefaults;
    auto begins = [&](const char* p) { return code.startsWith(QLatin1String(p)); };
    if (begins("TRIAL") || begins("BINF"))
        return {R::Fixed8, true, true, false, true, 8};
    if (begins("PC") || begins("PA"))
        return {R::Fixed8, true, true, false, true, 0};
    if (begins("PSTDUE"))
        return {R::AtMost10, true, true, false, true, 10};
    if (begins("ALLT") || begins("STMT"))
        return {R::Fixed8, false, false, true, true, 8};
    if (code == u"RPTBP"_s || code == u"OBILLALL"_s)
        return {R::Fixed8, false, true, true, true, 7};
    if (code == u"OBILLCUST"_s)
        return {R::SavedSize, false, false, true, true, 0};
    if (begins("LISTF"))
        return {R::AtMost10, false, false, true, false, 10};
    if (code == u"RECPT"_s)
        return {R::Fixed10, false, false, true, false, 0};
    return {R::SavedSize, false, false, true, false, 0};
}

// The largest body size for a report, in points. The table's figure holds except for RPTBP and
// OBILLALL with the Escrow column hidden: the room that column leaves allows them 8.
double FontLimit(const QString& code, bool hideEscro)
{
    const double limit = DefaultsFor(code).fontLimit;
    if ((code == u"RPTBP"_s || code == u"OBILLALL"_s) && hideEscro)
        return 8;
    return limit;
}

// Finds a point size for fonts named by their pitch. "Draft 12cpi" yields the 12 between the last
// blank and "cpi" and returns 10; "Draft 10cpi" returns 12, as does any other positive pitch. A
// name without "cpi", or with no number directly before it, as in "Draft 12 cpi", returns nothing
// and the size stays as chosen.
std::optional<double> CpiSize(const QString& fontName)
{
    const QString upper = fontName.toUpper();
    const int at = upper.indexOf(u"CPI"_s);
    if (at < 0)
        return std::nullopt;
    const int blank = upper.lastIndexOf(u' ', at);
    const double n = rt::Val(upper.mid(blank + 1, at - blank - 1));
    if (n == 12)
        return 10;
    if (n > 0)
        return 12;
    return std::nullopt;
}

QString ToInches(double twips)
{
    // There are 1440 twips to the inch: 12240 gives 8.5". For a whole number such as 15840 the
    // format leaves "11.", and the point is dropped to give 11".
    QString t = rt::Format(twips / 1440.0, u"#0.##");
    if (t.endsWith(u'.'))
        t.chop(1);
    return t + u'"';
}

// Only mode 0 makes use of the percentage. A mode outside 0 to 5 gives an empty status text.
QString ZoomText(int mode, double percent)
{
    switch (mode) {
    case 0:
        return u"Current zoom level = "_s + rt::Format(percent, u"##0.0#") + u"%"_s;
    case 1:
        return u"Current zoom level = Thumbnails"_s;
    case 2:
        return u"Current zoom level = Two Pages"_s;
    case 3:
        return u"Current zoom level = Whole Page"_s;
    case 4:
        return u"Current zoom level = Page Width"_s;
    case 5:
        return u"Current zoom level = Stretched to Screen"_s;
    }
    return QString();
}

// Puts the font, printer, paper, margins and output options back to the saved preferences, bent to
// what this report's entry in DefaultsFor asks for. It sets up doc_, printer_ and the controls but
// composes nothing: Form_Load and the Reset Defaults button do that afterwards.
void PrntPrevu::SetDefaults()
{
    TraceGuard trace("PrntPrevu!Sub SetDefaults");
    const QString& code = frame_.code;
    const ReportDefaults d = DefaultsFor(code);
    Prefs.RptFontName = Prefs.DefRptFont[0];
    double size = rt::Val(Prefs.DefRptFont[1]);
    // With a saved size of 12 the body becomes 8 under Fixed8, 10 under AtMost10 and Fixed10, and
    // stays 12 under SavedSize. A saved 9 stays 9 under AtMost10.
    if (d.fontRule == ReportDefaults::Fixed8)
        size = 8;
    else if (d.fontRule == ReportDefaults::AtMost10)
        size = std::min(size, 10.0);
    else if (d.fontRule == ReportDefaults::Fixed10)
        size = 10;
    Prefs.RptFontSize = float(size);
    Prefs.RptFontWeight = Prefs.DefRptFont[2];

    frame_.savedTopMargin = 0;
    // A whole number is formatted with a trailing point, "1." for 1, which the expression takes
    // off.
    txtTopMargin->setText(rt::Format(Prefs.DefTopMargin, u"#0.##").remove(QRegularExpression(u"\\.$"_s)));
    lblSetup[6]->setEnabled(true);
    VSPrinter1->hide();
    // The printer is picked before the page is set up, because printerName_ decides the paper
    // below and the orientation and paper must go to the printer that will be used.
    PickPrinter();

    doc_.SetFont({Prefs.RptFontName, size, Prefs.RptFontWeight == u"Bold"_s, false});
    VSPrinter1->SetZoomMode(Prefs.DefZoom);
    doc_.SetOrientation(d.landscape ? print::orLandscape : print::orPortrait);
    printer_.SetOrientation(doc_.Orientation());
    // Without a printer the page is Letter whatever the preference says. A saved size of 0 or
    // less, or of 69 and up other than custom, also becomes Letter, and so does one that the
    // document refuses.
    int paper = printerName_ == u"Display"_s ? print::pcLetter : Prefs.DefPaperSize;
    if (paper <= 0 || (paper >= 69 && paper != print::pcCustom))
        paper = print::pcLetter;
    if (!doc_.SetPaperSize(paper)) {
        paper = print::pcLetter;
        doc_.SetPaperSize(paper);
    }
    // The printer gets the size the document accepted, so that the two agree even after a fallback
    // to Letter.
    printer_.SetPaperSize(paper);
    // 1080 twips are .75 inch. The box is changed along with the margin because ComposeByCode
    // takes the first page's margin from the box, not from the document.
    if (d.normalTop075) {
        doc_.SetMarginTop(1080);
        txtTopMargin->setText(u".75"_s);
    } else {
        doc_.SetMarginTop(Prefs.DefTopMargin * 1440);
    }
    // The labels read the document's font and page, so this comes after both are set. It also
    // tries out what the printer can do; the output options are reset after it, so that they start
    // plain.
    UpdatePreview();

    optPages[0]->setChecked(true);
    txtPgs[0]->setEnabled(false);
    txtPgs[1]->setEnabled(false);
    printer_.SetCopies(1);
    printer_.SetCollate(false);
    chkColl->setChecked(false);
    imgCollate[1]->hide();
    imgCollate[0]->show();
    settingsChanged_ = false;
    cmdSetup[3]->setEnabled(false);

    // The Escrow box is usable when both the report's kind and the request allow it. Otherwise the
    // saved preference is passed over and the box stays unticked.
    const bool offered = d.hideEscroMayBeOffered && frame_.request.hideEscroOffered;
    chkHideEscro->setEnabled(offered);
    chkHideEscro->setChecked(offered && Prefs.HideEscroDef != 0);
    txtTopMargin->setEnabled(d.firstPageBoxEnabled);
}

void PrntPrevu::ShowFontLabel()
{
    // The size the body prints at, where the layout sets one of its own.
    const double size = frame_.bodySize > 0 ? frame_.bodySize : doc_.Font().size;
    // With a printer the size is shown as the nearest whole point, 8.25 as 8 and 7.5 as 8; without
    // one it is shown as it is.
    const QString text = doc_.Font().name + u", "_s
        + QString::number(printer_.HasPrinter() ? std::floor(size + 0.5) : size) + u"pt., "_s + Prefs.RptFontWeight;
    if (lblSetup[1]->text() != text)
        lblSetup[1]->setText(text);
}

// Refreshes the setup labels and enables the output options the current printer accepts. There is
// no capability query here: a setting is tried on printer_ and the answer decides, so the values
// in force are noted first and put back.
void PrntPrevu::UpdatePreview()
{
    const QString weight = Prefs.RptFontWeight;
    const QString orient = doc_.Orientation() == print::orLandscape ? u"Landscape"_s : u"Portrait"_s;
    auto set = [](QLabel* l, const QString& t) {
        if (l->text() != t)
            l->setText(t);
    };
    if (printer_.HasPrinter()) {
        set(lblSetup[0], printer_.Device() + u" - "_s + printer_.Port());
        set(lblSetup[2], ToInches(doc_.PageWidth()) + u" x "_s + ToInches(doc_.PageHeight()) + u" - "_s + orient);
        ShowFontLabel();
    } else {
        set(lblSetup[0], u"(no printer found)"_s);
        set(lblSetup[2], u"8.5\" x 11\" - "_s + orient);
        ShowFontLabel();
    }
    // Copies, collation and two-sided printing: offered where the printer keeps them.
    const int copies = printer_.Copies();
    // Two copies are asked for as a test; the earlier count goes back a few lines down, before
    // anything can print with the test value.
    const bool copiesOk = printer_.SetCopies(2);
    txtCopies->setEnabled(copiesOk);
    vsbCopies->setEnabled(copiesOk);
    printer_.SetCopies(copies);
    // Both boxes hold 1 until AfterCompose writes the real last page, so this method has to run
    // before AfterCompose.
    txtPgs[0]->setText(u"1"_s);
    txtPgs[1]->setText(u"1"_s);
    const bool collate = printer_.Collate();
    chkColl->setEnabled(printer_.SetCollate(true));
    chkColl->setChecked(false);
    printer_.SetCollate(collate);
    // A successful test leaves the printer in two-sided mode. That is kept while the box is ticked
    // and taken back to single-sided otherwise.
    if (printer_.SetDuplex(2)) {
        chk2SidedPrt->setEnabled(true);
        if (!chk2SidedPrt->isChecked() || chkColl->isChecked()) {
            chk2SidedPrt->setChecked(false);
            printer_.SetDuplex(1);
        }
    } else {
        printer_.SetDuplex(1);
        chk2SidedPrt->setChecked(false);
        chk2SidedPrt->setEnabled(false);
    }
    // The tip carries the label's full text only where that text, on one line, is wider than the
    // label.
    for (int i = 0; i < 3; ++i)
        lblSetup[i]->setToolTip(lblSetup[i]->fontMetrics().horizontalAdvance(lblSetup[i]->text()) > lblSetup[i]->width()
                                    ? lblSetup[i]->text()
                                    : QString());
    UpdtZoom();
}

void PrntPrevu::UpdtZoom()
{
    VSPrinter1->SetStatusText(ZoomText(VSPrinter1->Zoom(), VSPrinter1->ZoomPercent()));
}

// Enables Reset Defaults as soon as one setting differs from the saved preferences: device,
// portrait orientation, paper, font, top margin or the Escrow tick. Recompose calls it once the
// new composition stands.
void PrntPrevu::ChkPrtDefaults()
{
    const ReportDefaults d = DefaultsFor(frame_.code);
    const bool offered = d.hideEscroMayBeOffered && frame_.request.hideEscroOffered;
    const bool same = printer_.Device().compare(DefDevice(), Qt::CaseInsensitive) == 0
        && doc_.Orientation() == print::orPortrait && doc_.PaperSize() == Prefs.DefPaperSize
        && doc_.Font().name == Prefs.DefRptFont[0] && doc_.Font().size == rt::Val(Prefs.DefRptFont[1])
        && doc_.Font().bold == (Prefs.DefRptFont[2] == u"Bold"_s) && rt::Val(txtTopMargin->text()) == Prefs.DefTopMargin
        && chkHideEscro->isChecked() == (offered && Prefs.HideEscroDef != 0);
    cmdSetup[3]->setEnabled(!same);
}

// Runs one of the four setup buttons and composes again if a setting changed. OrientationCheck
// calls it with 0 to open the printer dialog.
void PrntPrevu::cmdSetup_Click(int index)
{
    TraceGuard trace("PrntPrevu!Sub cmdSetup_Click", index);
    // The printer and page set-up dialogs: a confirmed change of device,
    // orientation or paper composes again.
    auto setupDialog = [this](bool pageSetup) {
        // The values before the dialog are kept, so that confirming it without a change does not
        // cost a new composition.
        const QString device = printer_.Device();
        const int orient = doc_.Orientation(), paper = doc_.PaperSize();
        // The QPrinter merely carries the settings: ApplyTo fills it, the dialog edits it and
        // TakeFrom reads it back. A cancelled dialog returns before TakeFrom, so the choices in it
        // are dropped.
        QPrinter qp;
        printer_.SetOrientation(orient);
        printer_.ApplyTo(qp);
        if (!(pageSetup ? forms::ChoosePageSetup(qp) : forms::ChoosePrinter(qp)))
            return;
        printer_.TakeFrom(qp);
        if (printer_.HasPrinter())
            printerName_ = printer_.Device();
        frame_.printerDevice = printerName_;
        // The document follows what the printer holds after the dialog, so that the pages are
        // composed for the paper they will be printed on.
        doc_.SetOrientation(printer_.Orientation());
        doc_.SetPaperSize(printer_.PaperSize());
        if (printer_.Device() != device || doc_.Orientation() != orient || doc_.PaperSize() != paper)
            settingsChanged_ = true;
    };
    switch (index) {
    case 0:
        setupDialog(false);
        break;
    case 1:
        FontSelect();
        QGuiApplication::restoreOverrideCursor();
        break;
    case 2:
        setupDialog(true);
        break;
    case 3:
        doc_.KillDoc();
        SetDefaults();
        settingsChanged_ = true;
        break;
    }
    // After a reset the labels are already fresh, because SetDefaults ends up in UpdatePreview, so
    // Recompose is told not to refresh them. For the other buttons it refreshes them before
    // composing.
    if (settingsChanged_ || index == 3)
        Recompose(index != 3, false);
}

// Lets the user choose the report font and marks the settings as changed; cmdSetup_Click then
// composes again. Prefs and doc_ are written only once the choice has passed the size checks and
// the availability test.
void PrntPrevu::FontSelect()
{
    TraceGuard trace("PrntPrevu!Sub FontSelect");
    const QString oldName = Prefs.RptFontName;
    const float oldSize = Prefs.RptFontSize;
    const QString oldWeight = Prefs.RptFontWeight;
    QFont font(Prefs.RptFontName);
    font.setPointSizeF(Prefs.RptFontSize);
    font.setBold(Prefs.RptFontWeight == u"Bold"_s);
    if (!forms::ChooseFont(font, u"Font"_s))
        return;
    QString name = font.family();
    double size = font.pointSizeF();
    // For a font named by its pitch, the size worked out from the name replaces the one from the
    // dialog.
    if (const auto cpi = CpiSize(name))
        size = *cpi;
    const QString& code = frame_.code;
    auto begins = [&](const char* p) { return code.startsWith(QLatin1String(p)); };
    if (begins("TRIAL") || begins("ALLT") || begins("STMT") || begins("BINF")) {
        // The quarter point is tolerance for the message: 8.25 is brought down to 8 silently,
        // while 9 shows the message and then becomes 8.
        if (size > 8.25)
            forms::MsgBox(u"Because of spacing considerations the font size for this report cannot exceed 8pt."_s,
                          forms::vbInformation, u"Please note..."_s);
        size = std::min(size, 8.0);
    } else if (code == u"RPTBP"_s || code == u"OBILLALL"_s) {
        const double limit = chkHideEscro->isChecked() ? 8 : 7;
        if (size > (chkHideEscro->isChecked() ? 8.25 : 7))
            forms::MsgBox(u"Because of spacing considerations the font size for this report cannot exceed "_s
                              + QString::number(limit) + u"pt."_s,
                          forms::vbInformation, u"Please note..."_s);
    } else if (begins("PSTDUE") || begins("LISTF")) {
        if (size > 10) {
            forms::MsgBox(u"Because of spacing considerations the font size for this report cannot exceed 10pt."_s,
                          forms::vbInformation, u"Please note..."_s);
            size = 10;
        }
    }
    // The report knows two weights: anything heavier than Medium, DemiBold included, counts as
    // Bold, and Medium itself as Normal.
    const QString weight = font.weight() > QFont::Medium ? u"Bold"_s : u"Normal"_s;
    // An unchanged choice leaves before settingsChanged_ is set, so nothing is composed again.
    if (name == oldName && size == oldSize && weight == oldWeight)
        return;
    if (!print::Document::FontAvailable(name)) {
        // The printer refuses it: the font the report had stays.
        forms::Beep();
        forms::MsgBox(u"The selected font is not supported by your printer!\r\n\r\n"_s
                      u"Please choose another font to be used with the currently selected printer "_s
                      u"or select a different printer."_s,
                      forms::vbCritical, u"Font error..."_s);
        Prefs.RptFontName = oldName;
        Prefs.RptFontSize = oldSize;
        Prefs.RptFontWeight = oldWeight;
        return;
    }
    Prefs.RptFontName = name;
    Prefs.RptFontSize = float(size);
    Prefs.RptFontWeight = weight;
    doc_.SetFont({name, size, weight == u"Bold"_s, false});
    settingsChanged_ = true;
    // Tells the destructor to put the saved default font back into Prefs, so that this choice
    // lasts no longer than the window.
    fontChosen_ = true;
    VSPrinter1->setFocus();
}

// On a page of 15840 twips (11 inches) with a bottom margin of 1440 and a line of 240, the top
// margin may reach 14160 twips, about 9.83 inches. Negative margins do not fit either.
bool PrntPrevu::TopMarginFits(double inches) const
{
    // Room for at least one line of the report font below the margin.
    return inches >= 0 && inches * 1440 + doc_.LineHeight() <= doc_.PageHeight() - doc_.MarginBottom();
}

// Checks and tidies the margin when its box is left, then composes again if it changed. It relies
// on textAtFocus_, which eventFilter sets when the box is entered.
void PrntPrevu::txtTopMargin_LostFocus()
{
    TraceGuard trace("PrntPrevu!Sub txtTopMargin_LostFocus");
    const double v = rt::Val(txtTopMargin->text());
    QString text = rt::Format(v, u"#0.##");
    // The box shows fractions without the leading zero, so 0.5 becomes ".5"; a whole number such
    // as 2 comes as "2." and loses its point.
    if (text.startsWith(u"0."_s))
        text.remove(0, 1);
    if (text.endsWith(u'.'))
        text.chop(1);
    if (!TopMarginFits(v)) {
        forms::Beep();
        forms::MsgBox(u"A first-page top margin of "_s + text
                          + u" inches leaves no room for the report on the page."_s,
                      forms::vbInformation, u"Please note..."_s);
        // A margin that does not fit is replaced by the text the box had on entry, and the pages
        // stay as they are.
        txtTopMargin->setText(textAtFocus_);
        return;
    }
    txtTopMargin->setText(text);
    if (text == textAtFocus_)
        return;
    // Stored before Recompose moves the focus: should the box lose focus again with the same text,
    // the test above ends the call there.
    textAtFocus_ = text;
    settingsChanged_ = true;
    Recompose(true, false);
}

void PrntPrevu::chkHideEscro_Click()
{
    TraceGuard trace("PrntPrevu!Sub chkHideEscro_Click");
    // The labels are refreshed after composing, so that the font label goes by the body size of
    // the new composition.
    Recompose(false, true);
}

} // namespace preview

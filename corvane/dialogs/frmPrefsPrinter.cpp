// The printer, font and paper frame of the Preferences dialog, over the
// printer interface of platform/print: the printer and paper size are applied
// to the main window's print control at once, the font to the report font
// variables at once.
#include "corvane/dialogs/frmPrefs.h"

#include "controls/button/styledButton.h"
#include "corvane/app/Trace.h"
#include "corvane/dialogs/DialogLook.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/print/Printers.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using CrvnBas::TraceGuard;

namespace {

CrvnBas::Preferences& P() { return CrvnBas::Prefs; }

const QString kNoPrinter = u"NOPRINTER"_s;
const QString kNoPrinterText = u"(no printer is attached to this system)"_s;

QString Plain(double v) { return QString::number(v, 'g', 7); }

// The printer choice: the installed printers of the printer interface, the
// current one selected.
class frmSelectPrinter : public QDialog
{
public:
    frmSelectPrinter(QWidget* owner, const print::PrinterSelection& printer) : QDialog(owner)
    {
        setObjectName(u"frmSelectPrinter"_s);
        setWindowTitle(u"Select Printer"_s);
        auto* column = new QVBoxLayout(this);
        auto* caption = new QLabel(u"&Printer:"_s, this);
        column->addWidget(caption);
        lstPrinters = new QListWidget(this);
        lstPrinters->setObjectName(u"lstPrinters"_s);
        // Alt+P goes to the list, and the caption shows its underline.
        caption->setBuddy(lstPrinters);
        for (int i = 0; i < printer.NDevices(); ++i) {
            lstPrinters->addItem(printer.Devices(i));
            if (printer.Devices(i) == printer.Device())
                lstPrinters->setCurrentRow(i);
        }
        column->addWidget(lstPrinters);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        column->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(lstPrinters, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    }
    QString Chosen() const { return lstPrinters->currentItem() ? lstPrinters->currentItem()->text() : QString(); }

    QListWidget* lstPrinters = nullptr;
};

// "device on port", or the device alone when the printer names no port.
QString PrinterLabel(const QString& device, const QString& port)
{
    return port.isEmpty() ? device : device + u" on "_s + port;
}

} // namespace

void frmPrefs::GetPaperSizes()
{
    static const char* const names[69] = {
        "",
        "Letter 8 1/2 x 11 in",
        "Letter Small 8 1/2 x 11 in",
        "Tabloid 11 x 17 in",
        "Ledger 17 x 11 in",
        "Legal 8 1/2 x 14 in",
        "Statement 5 1/2 x 8 1/2 in",
        "Executive 7 1/4 x 10 1/2 in",
        "A3 297 x 420 mm",
        "A4 210 x 297 mm",
        "A4 Small 210 x 297 mm",
        "A5 148 x 210 mm",
        "B4 (JIS) 250 x 354",
        "B5 (JIS) 182 x 257 mm",
        "Folio 8 1/2 x 13 in",
        "Quarto 215 x 275 mm",
        "10x14 in",
        "11x17 in",
        "Note 8 1/2 x 11 in",
        "Envelope #9 3 7/8 x 8 7/8",
        "Envelope #10 4 1/8 x 9 1/2",
        "Envelope #11 4 1/2 x 10 3/8",
        "Envelope #12 4 \\276 x 11",
        "Envelope #14 5 x 11 1/2",
        "C size sheet",
        "D size sheet",
        "E size sheet",
        "Envelope DL 110 x 220mm",
        "Envelope C5 162 x 229 mm",
        "Envelope C3  324 x 458 mm",
        "Envelope C4  229 x 324 mm",
        "Envelope C6  114 x 162 mm",
        "Envelope C65 114 x 229 mm",
        "Envelope B4  250 x 353 mm",
        "Envelope B5  176 x 250 mm",
        "Envelope B6  176 x 125 mm",
        "Envelope 110 x 230 mm",
        "Envelope Monarch 3.875 x 7.5 in",
        "6 3/4 Envelope 3 5/8 x 6 1/2 in",
        "US Std Fanfold 14 7/8 x 11 in",
        "German Std Fanfold 8 1/2 x 12 in",
        "German Legal Fanfold 8 1/2 x 13 in",
        "B4 (ISO) 250 x 353 mm",
        "Japanese Postcard 100 x 148 mm",
        "9 x 11 in",
        "10 x 11 in",
        "15 x 11 in",
        "Envelope Invite 220 x 220 mm",
        "",
        "",
        "Letter Extra 9 \\275 x 12 in",
        "Legal Extra 9 \\275 x 15 in",
        "Tabloid Extra 11.69 x 18 in",
        "A4 Extra 9.27 x 12.69 in",
        "Letter Transverse 8 \\275 x 11 in",
        "A4 Transverse 210 x 297 mm",
        "Letter Extra Transverse 9\\275 x 12 in",
        "SuperA/SuperA/A4 227 x 356 mm",
        "SuperB/SuperB/A3 305 x 487 mm",
        "Letter Plus 8.5 x 12.69 in",
        "A4 Plus 210 x 330 mm",
        "A5 Transverse 148 x 210 mm",
        "B5 (JIS) Transverse 182 x 257 mm",
        "A3 Extra 322 x 445 mm",
        "A5 Extra 174 x 235 mm",
        "B5 (ISO) Extra 201 x 276 mm",
        "A2 420 x 594 mm",
        "A3 Transverse 297 x 420 mm",
        "A3 Extra Transverse 322 x 445 mm",
    };
    for (int i = 0; i < 69; ++i)
        PaperNames[i] = QString::fromLatin1(names[i]);
}

QString frmPrefs::FontLabel() const
{
    const auto& p = P();
    return p.RptFontName + u" - "_s + Plain(double(p.RptFontSize)) + u" pt. - "_s + p.RptFontWeight;
}

// Labels and buttons for a usable printer, or the no-printer state.
void frmPrefs::SetPrinterLabels(bool usable)
{
    if (usable) {
        lblPrtrName->setText(PrinterLabel(printer_.Device(), printer_.Port()));
        lblFontName->setText(FontLabel());
        forms::SetTag(lblPrtrName, QString());
        cmdPrtrDefs(1)->setEnabled(true);
        return;
    }
    lblPrtrName->setText(kNoPrinterText);
    forms::SetTag(lblPrtrName, kNoPrinter);
    cmdPrtrDefs(1)->setEnabled(false);
}

void frmPrefs::FillPrinter()
{
    auto& p = P();
    GetPaperSizes();
    txtTopMargin->setText(Plain(p.DefTopMargin) + u"\""_s);
    // The printer list as it is now: a queue added or removed since start-up
    // counts without a restart.
    printer_.Refresh();

    const QString saved = p.DefPrinter.trimmed();
    bool usable = false;
    if (!saved.isEmpty() && saved != u"0"_s && saved != u",,"_s) {
        usable = printer_.HasPrinter();
        // The saved printer is gone: the one now in use is named instead.
        if (usable && printer_.Device().compare(saved.section(u',', 0, 0).trimmed(), Qt::CaseInsensitive) != 0)
            p.DefPrinter = printer_.DeviceString();
    } else {
        // No printer saved: the print control's own, when it has one.
        const QString candidate = printer_.HasPrinter() ? printer_.DeviceString() : QString();
        if (printer_.Error() == print::peNone && !candidate.trimmed().isEmpty() && candidate.trimmed() != u",,"_s) {
            p.DefPrinter = candidate;
            usable = true;
        }
    }
    // Without a printer the saved paper size stays the default: the preview
    // lays reports out on it, and a printer installed later prints on it.
    printer_.SetPaperSize(p.DefPaperSize);
    printer_.SetOrientation(print::orPortrait);
    if (usable) {
        SetPrinterLabels(true);
    } else {
        p.DefPrinter = u",,"_s;
        SetPrinterLabels(false);
        lblFontName->setText(u"(no printer fonts available)"_s);
        cmdPrtrDefs(0)->setEnabled(false);
    }
    ChosenPrinter = p.DefPrinter;
    FillPaperList();
    txtTopMargin->setText(Plain(p.DefTopMargin) + u"\""_s);
}

// Reset's part: the print control's current printer with Letter paper and a
// one-inch margin.
void frmPrefs::ResetPrinter()
{
    const QString current = printer_.HasPrinter() ? printer_.DeviceString() : QString();
    QString chosen;
    printer_.SetPaperSize(print::pcLetter);
    printer_.SetOrientation(print::orPortrait);
    if (!current.trimmed().isEmpty() && current.trimmed() != u"0"_s && current.trimmed() != u",,"_s) {
        SetPrinterLabels(true);
        chosen = current;
    } else {
        SetPrinterLabels(false);
        lblFontName->setText(u"(none)"_s);
    }
    ChosenPrinter = chosen;
    FillPaperList();
    txtTopMargin->setText(u"1\""_s);
}

// The paper sizes of the chosen printer; without one, every size the
// program knows, so the default paper size is shown and can be chosen.
void frmPrefs::FillPaperList()
{
    cboPgSize->setEnabled(true);
    PopPaperSizes();
}

void frmPrefs::PopPaperSizes()
{
    popping_ = true;
    cboPgSize->clear();
    for (int code = 1; code <= 68; ++code) {
        if (!PaperNames[code].isEmpty() && printer_.PaperSizeSupported(code))
            cboPgSize->addItem(PaperNames[code], code);
    }
    if (printer_.PaperSizeSupported(print::pcCustom))
        cboPgSize->addItem(u"Custom"_s, int(print::pcCustom));
    const int paper = printer_.PaperSize();
    if (paper <= 0 || (paper > 68 && paper != print::pcCustom))
        printer_.SetPaperSize(print::pcLetter);
    const int at = cboPgSize->findData(printer_.PaperSize());
    cboPgSize->setCurrentIndex(at >= 0 ? at : cboPgSize->count() > 0 ? 0 : -1);
    popping_ = false;
    // Selecting from code raises the list's Click, as a pick would.
    cboPgSize_Click();
}

int frmPrefs::SelectedPaperCode() const
{
    return cboPgSize->currentIndex() >= 0 ? cboPgSize->currentData().toInt() : printer_.PaperSize();
}

void frmPrefs::ApplyChosenPaper()
{
    printer_.SetPaperSize(SelectedPaperCode());
    printer_.SetOrientation(print::orPortrait);
}

void frmPrefs::cboPgSize_Click()
{
    if (Loading || popping_ || !cboPgSize->isEnabled())
        return;
    TraceGuard trace(*this, "!Sub cboPgSize_Click");
    if (cboPgSize->currentIndex() < 0) {
        if (cboPgSize->count() == 0) {
            forms::Beep();
            return;
        }
        popping_ = true;
        cboPgSize->setCurrentIndex(0);
        popping_ = false;
    }
    const int code = cboPgSize->currentData().toInt();
    if (code != printer_.PaperSize())
        printer_.SetPaperSize(code);
}

void frmPrefs::cmdPrtrDefs_Click(int Index)
{
    if (Loading)
        return;
    TraceGuard trace([&] { return objectName() + u"!Sub cmdPrtrDefs_Click("_s + QString::number(Index) + u")"_s; });
    auto& p = P();
    if (Index == 0) {
        const QString previous = printer_.Device();
        ApplyChosenPaper();
        frmSelectPrinter choose(this, printer_);
        if (forms::ShowModal(choose) == QDialog::Accepted && !choose.Chosen().isEmpty()) {
            if (choose.Chosen() != previous) {
                printer_.SetDevice(choose.Chosen());
                // A printer that went away meanwhile: the system's default.
                if (printer_.Error() != print::peNone)
                    printer_.SetDevice(QString());
            }
            ApplyChosenPaper();
            ChosenPrinter = printer_.DeviceString();
            SetPrinterLabels(true);
        } else {
            if (!previous.isEmpty() && printer_.Device() != previous)
                printer_.SetDevice(previous);
            ApplyChosenPaper();
        }
        if (cmdPrtrDefs(1)->Enabled() && printer_.Device() == previous) {
            cboPgSize->setEnabled(true);
            ApplyChosenPaper();
        } else {
            FillPaperList();
        }
        return;
    }

    if (forms::Tag(lblPrtrName) == kNoPrinter) {
        forms::Beep();
        forms::MsgBox(u"You must select a valid printer first."_s, forms::vbInformation,
                      u"Unable to proceed..."_s);
        lblFontName->setText(u"(none)"_s);
        cmdPrtrDefs(1)->setEnabled(false);
        return;
    }
    const QString keptName = p.RptFontName;
    const float keptSize = p.RptFontSize;
    const QString keptWeight = p.RptFontWeight;
    forms::MsgBox(u"For the best looking results you should use a scaleable, proportionally spaced TrueType font ...  "_s +
                      u"please avoid using custom or 'wide' fonts as they may cause unpredictable results.  "_s +
                      u"(The program's 'default' font is 9 point Arial.)"_s + u"\n\n"_s +
                      u"NOTE:  Because of strict 'spacing requirements' on several reports the Font Size will "_s +
                      u"automatically be set by the program to the largest acceptable size for those reports.  "_s +
                      u"Your Font Face will be used and is the most important selection here."_s,
                  forms::vbInformation, u"SELECT A PRINTER FONT"_s);
    QFont font(p.RptFontName);
    font.setPointSizeF(p.RptFontSize > 0 ? p.RptFontSize : 10);
    font.setBold(p.RptFontWeight == u"Bold"_s);
    font.setItalic(false);
    if (!forms::ChooseFont(font, u"Select Font"_s)) {
        p.RptFontName = keptName;
        p.RptFontSize = keptSize;
        p.RptFontWeight = keptWeight;
        return;
    }
    // The size is the point size the font dialog gives, not a device height.
    p.RptFontName = font.family();
    if (font.pointSizeF() > 0)
        p.RptFontSize = float(font.pointSizeF());
    p.RptFontWeight = font.weight() > 499 ? u"Bold"_s : u"Normal"_s;

    QString sizePart = u" - "_s + Plain(double(p.RptFontSize)) + u" pt."_s;
    // Fixed-pitch faces named by characters per inch ("Courier 10 CPI"): the
    // pitch gives the size, and the label shows the pitch text.
    const int cpi = int(p.RptFontName.toUpper().indexOf(u"CPI"_s)) + 1;
    if (cpi > 0) {
        sizePart.clear();
        for (int j = cpi - 1; j >= 1; --j) {
            if (j < cpi - 1 && p.RptFontName.at(j - 1) == QLatin1Char(' ')) {
                const QString pitch = p.RptFontName.mid(j, cpi - j - 1);
                sizePart = pitch;
                const double value = pitch.trimmed().toDouble();
                if (value > 0) {
                    p.RptFontSize = value > 14 ? 8 : value == 12 ? 10 : 12;
                    break;
                }
            }
        }
    }
    lblFontName->setText(p.RptFontName + sizePart + u" - "_s + p.RptFontWeight);
    p.SmallFontName = p.RptFontName;
    p.SmallFontSize = 8;
    p.SmallFontWeight = p.RptFontWeight;
}

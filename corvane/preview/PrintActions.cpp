// Printing, export and the output options of the preview window.
#include "corvane/preview/PrntPrevu.h"

#include "controls/button/styledButton.h"
#include "corvane/app/AppState.h"
#include "corvane/app/Trace.h"
#include "corvane/records/OpenBook.h"
#include "corvane/settings/Prefs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/print/preview/Preview.h"
#include "platform/runtime/Runtime.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>

namespace preview {

using namespace Qt::StringLiterals;
using CrvnBas::TraceGuard;

// Sends the composed document to the printer with the Output options. A missing printer or an
// impossible page range ends the run before printing; a refused collation, duplex or copy count is
// reported, set back to its plain value, and printing goes on.
void PrntPrevu::PrintRept()
{
    TraceGuard trace("PrntPrevu!Sub PrintRept");
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool all = optPages[0]->isChecked();
    const int first = int(rt::Val(txtPgs[0]->text()));
    const int last = int(rt::Val(txtPgs[1]->text()));
    VSPrinter1->setFocus();
    // Override cursors stack, so the early exits here and below take the wait cursor off
    // themselves before their message appears.
    if (!printer_.HasPrinter()) {
        QGuiApplication::restoreOverrideCursor();
        PrinterMessage(print::peNotAvailable);
        return;
    }
    const int pages = doc_.PageCount();
    // With a report of 5 pages, 4 to 6 is refused because the last page lies past the end, and 3
    // to 2 because it runs backwards. With All pages ticked the two boxes are not looked at.
    if (!all && (first < 1 || last < first || last > pages)) {
        QGuiApplication::restoreOverrideCursor();
        forms::Beep();
        forms::MsgBox(u"Pages %1 to %2 cannot be printed: this report has %3 page%4."_s.arg(first).arg(last).arg(pages).arg(
                          pages == 1 ? QString() : u"s"_s),
                      forms::vbInformation, u"Please note..."_s);
        return;
    }
    if (chkColl->isChecked()) {
        if (!printer_.SetCollate(true)) {
            forms::MsgBox(u"The selected printer does not support collation ... normal printing will be used."_s,
                          forms::vbInformation, u"Please note..."_s);
            printer_.SetCollate(false);
        }
    } else {
        printer_.SetCollate(false);
    }
    // This asks the printer's state, not the Collate box: where collation was refused above,
    // two-sided printing is still tried. Where collation took hold, the job goes single-sided and
    // the box is cleared to match.
    if (chk2SidedPrt->isChecked() && !printer_.Collate()) {
        if (!printer_.SetDuplex(2)) {
            printer_.SetDuplex(1);
            forms::MsgBox(u"The selected printer does not support two-sided printing ... single-sided printing will be used."_s,
                          forms::vbInformation, u"Please note..."_s);
            chk2SidedPrt->setChecked(false);
            chk2SidedPrt->setEnabled(false);
        }
    } else {
        printer_.SetDuplex(1);
        if (printer_.Collate())
            chk2SidedPrt->setChecked(false);
    }
    int copies = int(rt::Val(txtCopies->text()));
    if (copies < 1) {
        copies = 1;
        txtCopies->setText(u"1"_s);
    }
    // The upper bound is the same 100 that the vsbCopies range ends at.
    copies = std::min(copies, 100);
    if (copies > 1) {
        if (!printer_.SetCopies(copies)) {
            forms::MsgBox(u"The selected printer does not support multiple copies ... single copy printing will be used."_s,
                          forms::vbInformation, u"Please note..."_s);
            printer_.SetCopies(1);
        }
    } else {
        printer_.SetCopies(1);
    }
    // This replaces the cursor on top of the stack instead of adding one, so the single restore
    // after printing is enough.
    QGuiApplication::changeOverrideCursor(Qt::BusyCursor);
    printer_.SetOrientation(doc_.Orientation());
    // The page on view is noted before the job and set again after a partial print.
    const int shown = VSPrinter1->PreviewPage();
    const bool ok = CurrentPrintJob().Print(doc_, printer_, all ? print::PageRange{} : print::PageRange{first, last});
    if (!all)
        VSPrinter1->SetPreviewPage(shown);
    QGuiApplication::restoreOverrideCursor();
    if (ok) {
        // Result reads this tag to tell the caller that the report was printed.
        forms::SetTag(cmdAction[0], u"PRTD"_s);
    } else {
        forms::MsgBox(u"The report could not be printed on "_s + printer_.Device()
                          + u" ... please investigate and try again."_s,
                      forms::vbInformation, u"Unable to access the printer"_s);
    }
}

// Asks for the export file's name until one is acceptable, and returns an empty string when the
// dialog is cancelled. The proposal is the open data file with its extension exchanged:
// C:/Books/main.dat offers C:/Books/main.rtf for RTF.
QString PrntPrevu::ExportAs(const QString& kind)
{
    TraceGuard trace("PrntPrevu!Func ExportAs", kind);
    const QString ext = kind == u"RTF"_s ? u"rtf"_s : u"html"_s;
    const QString dataFile = CrvnBas::Book().DataFileName;
    QString folder;
    QString proposal = u"*."_s + ext;
    if (!dataFile.isEmpty()) {
        folder = QFileInfo(dataFile).absolutePath();
        const QFileInfo fi(dataFile);
        // The point is looked for in the file name alone, so one in a folder name does not cut the
        // path. A data file without a point leaves the proposal at the pattern, and the dialog
        // then gets just the folder.
        if (fi.fileName().contains(u'.'))
            proposal = dataFile.left(dataFile.lastIndexOf(u'.') + 1) + ext;
    } else if (!CrvnBas::Prefs.DefDataDir.isEmpty()) {
        folder = CrvnBas::Prefs.DefDataDir;
    }
    const QString filter = kind + u" Files (*."_s + ext + u")"_s;
    for (;;) {
        // The dialog does not ask about replacing a file: the name it gives
        // may still get its extension, and the question is asked below about
        // the file that will be written.
        QString name = forms::GetSaveFileName(u"Export "_s + kind + u" File"_s,
                                              proposal.startsWith(u"*."_s) ? folder : proposal, filter, false);
        if (name.isEmpty())
            return QString();
        const QString base = QFileInfo(name).fileName();
        // For RTF, "report" and "report." both become "report.rtf". "report.txt" is kept as typed,
        // fails the extension test below, and the loop asks again.
        if (!base.contains(u'.'))
            name += u"."_s + ext;
        else if (name.endsWith(u'.'))
            name += ext;
        if (name.toUpper().endsWith(u"."_s + ext.toUpper())) {
            // No is the default button; it goes back to the dialog, which still offers the first
            // proposal.
            if (!QFileInfo(name).isFile()
                || forms::MsgBox(QDir::toNativeSeparators(name) + u" already exists.\nDo you want to replace it?"_s,
                                 forms::vbYesNo | forms::vbExclamation | forms::vbDefaultButton2,
                                 u"Confirm Save As"_s) == forms::vbYes)
                return name;
            continue;
        }
        forms::Beep();
        forms::MsgBox(u"File should be saved with the '"_s + ext.toUpper() + u"' extension."_s, forms::vbExclamation,
                      u"ILLEGAL FILE NAME"_s);
    }
}

// Writes the report to a file by composing it again with doc_ set to export, not by converting the
// pages on view. Afterwards doc_ no longer holds the preview's composition, so the method ends by
// composing once more for the screen.
void PrntPrevu::Export(const QString& kind)
{
    const bool rtf = kind == u"RTF"_s;
    const QString name = ExportAs(kind);
    if (name.trimmed().isEmpty())
        return;
    const QString mark = rtf ? u".rtf"_s : u".html"_s;
    if (!name.contains(mark, Qt::CaseInsensitive)) {
        forms::MsgBox(name + (rtf ? u" is not a valid RTF filename."_s : u" is not a valid HTML filename."_s),
                      forms::vbExclamation, u"Unable to proceed..."_s);
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The export target is set before StartDoc, so that the whole composition that follows is made
    // for the file.
    doc_.SetExport(name, rtf ? print::Document::ExportFormat::Rtf : print::Document::ExportFormat::Html);
    doc_.KillDoc();
    doc_.StartDoc();
    ComposeByCode();
    // EndDoc stands first so that it runs even when the composer failed; the other way round, the
    // short circuit would skip it and leave the document unfinished.
    const bool written = doc_.EndDoc() && !frame_.failed;
    QGuiApplication::restoreOverrideCursor();
    if (written) {
        QString text = u"Your file has been saved as:\r\n"_s + name + u"\r\n\r\nDo you want to open this file with your 'default' "_s
            + kind + u" files application now?"_s;
        if (rtf && doc_.Orientation() == print::orLandscape)
            text += u"\r\n\r\n(Note: This report requires 'Landscape' mode... if your "_s
                    u"RTF application does not display the full report width use its page layout "_s
                    u"settings to switch to 'Landscape' orientation.)"_s;
        // ShellOpen is reached only after a Yes, so the second message means that opening failed
        // while the file itself is written.
        if (forms::MsgBox(text, forms::vbYesNo | forms::vbQuestion, u"File export complete!"_s) == forms::vbYes
            && !forms::ShellOpen(name))
            forms::MsgBox(u"Your file has been saved as:\r\n"_s + name + u"\r\n\r\nbut it could not be opened: no program for "_s
                              + kind + u" files could be started on this computer. Open it from its folder with a program "_s
                                       u"that reads "_s + kind + u" files."_s,
                          forms::vbExclamation, u"Unable to open file..."_s);
    } else {
        const QString why = doc_.ExportProblem();
        forms::MsgBox(u"The report could not be written to the file:\r\n"_s + name + u"\r\n\r\n"_s
                          + (why.isEmpty() ? u"Please check the folder and try again."_s : why),
                      forms::vbExclamation, u"Export failed"_s);
    }
    // The target has to be cleared before Recompose, or the composition for the screen would go to
    // the file as well. This runs after a failed export too, which brings the preview back.
    doc_.SetExport(QString(), print::Document::ExportFormat::None);
    Recompose(false, false);
}

void PrntPrevu::optPages_Click()
{
    const bool pages = optPages[1]->isChecked();
    txtPgs[0]->setEnabled(pages);
    txtPgs[1]->setEnabled(pages);
    if (pages)
        txtPgs[0]->setFocus();
    else
        VSPrinter1->setFocus();
}

// Swaps the two collation pictures and unticks two-sided printing, since the two options exclude
// each other here. setChecked does not emit clicked, so the two handlers cannot set each other
// off.
void PrntPrevu::chkColl_Click()
{
    imgCollate[1]->setVisible(chkColl->isChecked());
    imgCollate[0]->setVisible(!chkColl->isChecked());
    if (chk2SidedPrt->isEnabled() && chk2SidedPrt->isChecked() && chkColl->isChecked())
        chk2SidedPrt->setChecked(false);
}

void PrntPrevu::chk2SidedPrt_Click()
{
    if (chkColl->isEnabled() && chkColl->isChecked() && chk2SidedPrt->isChecked()) {
        chkColl->setChecked(false);
        // Called by hand because unticking the box from code emits no clicked signal, and the
        // pictures would otherwise still show collated copies.
        chkColl_Click();
    }
}

} // namespace preview

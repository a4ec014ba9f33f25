/*
 * Runs the window that compacts or repairs one data file at a time. Form_Load fills the file list,
 * and NewProcedure covers it with the choice of procedure. Ok stores that choice as "COMPACT" or
 * "REPAIR" in the hidden lblAction, SetUpForm words the window to match, and StartProcedure reads
 * it again to run on the selected file. folder_ is the folder the listed names belong to, so
 * SetFolder changes both together; chosenFile_ also tells SetUpForm whether a run has taken place.
 */
#include "utilities/halvek/frmDBUtil.h"

#include "controls/button/styledButton.h"
#include "corvane/dialogs/DataFileMaint.h"
#include "corvane/dialogs/HoldIt.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Layout.h"
#include "platform/forms/Instance.h"
#include "platform/forms/Modal.h"
#include "utilities/halvek/Module1.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace {

QFont FormFont(const QString& family, double points, bool bold)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// Positions and sizes are in twips, 1440 to the inch, and are relative to `parent`.
QLabel* NewLabel(QWidget* parent, const char* name, int l, int t, int w, int h)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    forms::SetTwipsGeometry(label, l, t, w, h);
    return label;
}

// Labels draw with WindowText and text boxes with Text, so setting both roles suits either.
// Starting from the widget's own palette keeps its other colours.
void SetTextColor(QWidget* w, const QColor& c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::Text, c);
    w->setPalette(pal);
}

const QColor kDarkBlue(0, 0, 128);
const QColor kDarkRed(128, 0, 0);

} // namespace

// Builds and wires the controls only. The file list stays empty and the Start button is not yet
// held back until Form_Load has run.
frmDBUtil::frmDBUtil(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"frmDBUtil"_s);
    setWindowTitle(u"Corvane Database Utilities"_s);
    forms::SetTwipsSize(this, 8385, 3555);
    // The controls sit at fixed positions and would not follow a resize.
    setFixedSize(size());

    vsElastic1 = new QFrame(this);
    vsElastic1->setObjectName(u"vsElastic1"_s);
    // The panel fills the form from its top left corner, so coordinates on the panel and on the
    // form are the same.
    vsElastic1->setGeometry(rect());
    QWidget* panel = vsElastic1;
    const QFont sansBold = FormFont(u"MS Sans Serif"_s, 8.25, true);

    lblHeader = NewLabel(panel, "lblHeader", 120, 195, 4980, 315);
    lblHeader->setFont(FormFont(u"MS Sans Serif"_s, 12, true));
    lblHeader->setAlignment(Qt::AlignCenter);

    Label2 = NewLabel(panel, "Label2", 180, 645, 4980, 195);
    Label2->setText(u"Important information about this procedure..."_s);
    Label2->setFont(sansBold);
    Label2->setAlignment(Qt::AlignCenter);
    SetTextColor(Label2, kDarkBlue);

    txtExplain = DataFileMaint::NewExplainBox(panel, 900, 1935, this);

    struct ButtonSpec
    {
        // The slot in cmdDBUtil and the number cmdDBUtil_Click receives, not the position in this
        // array. The array runs from left to right instead, because Qt's default tab order follows
        // creation order.
        int index;
        const char* name;
        QString caption;
        QString tip;
        int l, t, w, h;
    };
    const ButtonSpec buttons[] = {
        {0, "cmdDBUtil_0", u"&Start procedure"_s, QString(), 180, 3015, 1380, 330},
        {3, "cmdDBUtil_3", u"&New procedure"_s, u"Select a new procedure to perform"_s, 1980, 3015, 1380,
         330},
        {1, "cmdDBUtil_1", u"&Cancel / Exit "_s, u"Cancel the procedure and exit this form"_s, 3780, 3015,
         1380, 330},
    };

    File1 = new QListWidget(panel);
    File1->setObjectName(u"File1"_s);
    forms::SetTwipsGeometry(File1, 5445, 195, 2775, 1450);
    File1->setSortingEnabled(true);

    lblFolder = NewLabel(panel, "lblFolder", 5445, 1840, 2775, 990);
    lblFolder->setWordWrap(true);
    lblFolder->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A folder name that happens to contain markup is shown as it is.
    lblFolder->setTextFormat(Qt::PlainText);
    lblFolder->setFrameShape(QFrame::StyledPanel);

    const QFont buttonFont = FormFont(u"MS Sans Serif"_s, 8.25, false);
    // `parent` is a parameter because the OK button lies on the choice panel while the others lie
    // on the main one.
    auto makeButton = [&](QWidget* parent, const char* name, const QString& caption) {
        auto* b = new styledButton(parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setButtonType(styledButton::GlossyRounded);
        b->setFont(buttonFont);
        b->setCaption(caption);
        return b;
    };
    cmdBrowse = makeButton(panel, "cmdBrowse", u"&Browse..."_s);
    forms::SetTwipsGeometry(cmdBrowse, 5445, 3025, 2775, 315);
    cmdBrowse->setToolTip(u"Choose a data file in any folder"_s);
    forms::Events(cmdBrowse)->OnClick([this] { cmdBrowse_Click(); });

    for (const ButtonSpec& s : buttons) {
        styledButton* b = makeButton(panel, s.name, s.caption);
        forms::SetTwipsGeometry(b, s.l, s.t, s.w, s.h);
        b->setToolTip(s.tip);
        cmdDBUtil[s.index] = b;
    }

    // The choice of procedure lies over the file side until OK.
    vseWhich = new QFrame(panel);
    vseWhich->setObjectName(u"vseWhich"_s);
    // Same left edge and width as the list, the folder label and the Browse button. The height of
    // 3345 reaches just past the bottom of Browse, at 3025 + 315 = 3340.
    forms::SetTwipsGeometry(vseWhich, 5445, 0, 2775, 3345);
    // Without a filled background the file list would show through.
    vseWhich->setAutoFillBackground(true);
    const char* optNames[] = {"optWhich_0", "optWhich_1"};
    const QString optCaptions[] = {u"Co&mpact a data file"_s, u"&Repair a data file"_s};
    const int optTops[] = {165, 1635};
    const int lblTops[] = {360, 1830};
    const int lblHeights[] = {1230, 1410};
    const QString lblTexts[] = {
        u"Over time your data files can become fragmented and use more disk space than is necessary. "
        u"Periodically "
        u"you should compact your database to defragment the file. The compacted file is usually smaller and "
        u"often "
        u"runs faster."_s,
        u"Attempts to repair a data file that was marked as corrupt by an incomplete write operation. This "
        u"can occur "
        u"if a file was closed unexpectedly because of a power outage or computer hardware problem."_s,
    };
    // Both radio buttons have vseWhich as parent, which makes them exclude each other. Each label
    // is placed under its button.
    for (int i = 0; i < 2; ++i) {
        optWhich[i] = new QRadioButton(optCaptions[i], vseWhich);
        optWhich[i]->setObjectName(QString::fromLatin1(optNames[i]));
        forms::SetTwipsGeometry(optWhich[i], 105, optTops[i], 2430, 225);
        optWhich[i]->setFont(sansBold);
        lblWhich[i] =
            NewLabel(vseWhich, i == 0 ? "lblWhich_0" : "lblWhich_1", 390, lblTops[i], 2280, lblHeights[i]);
        lblWhich[i]->setText(lblTexts[i]);
        lblWhich[i]->setWordWrap(true);
        lblWhich[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        lblWhich[i]->setFont(FormFont(u"Arial"_s, 6.75, false));
        SetTextColor(lblWhich[i], kDarkRed);
    }
    optWhich[0]->setChecked(true);
    cmdDBUtil[2] = makeButton(vseWhich, "cmdDBUtil_2", u"&OK"_s);
    forms::SetTwipsGeometry(cmdDBUtil[2], 1755, 2970, 870, 315);
    cmdDBUtil[2]->setToolTip(u"Use the selected procedure and continue operation"_s);

    // Wired only now, because slot 2 did not exist until the choice panel was built. `i` is
    // captured by value, so each button keeps its own number.
    for (int i = 0; i < 4; ++i)
        forms::Events(cmdDBUtil[i])->OnClick([this, i] { cmdDBUtil_Click(i); });

    // Stays hidden: it serves as storage for the chosen action, and its text is empty until the
    // first Ok.
    lblAction = new QLabel(panel);
    lblAction->setObjectName(u"lblAction"_s);
    lblAction->hide();
}

// Returns false when another instance is running; the form has then closed itself and nothing was
// loaded, so the caller must not go on with it.
bool frmDBUtil::Form_Load()
{
    if (forms::PrevInstance(u"Halvek"_s)) {
        forms::MsgBox(u"The Corvane Database Utilities is already running."_s, forms::vbExclamation,
                      u"Please note..."_s);
        close();
        return false;
    }
    SetFolder(Module1::DefaultDataDir());
    NewProcedure();
    for (styledButton* b : cmdDBUtil)
        b->Refresh();
    cmdBrowse->Refresh();
    // The other programs of the suite open in the middle of the screen too.
    forms::CentreOnScreen(this);
    return true;
}

void frmDBUtil::SetFolder(const QString& folder)
{
    // Made absolute, so paths built from it later do not depend on the working directory.
    folder_ = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    lblFolder->setText(QDir::toNativeSeparators(folder_));
    File1->clear();
    // QDir matches name filters without regard to case by default, so "BOOKS.MDB" is listed too.
    // Files the user cannot read are left out, and a missing folder gives an empty list.
    const QStringList names =
        QDir(folder_).entryList({u"*.mdb"_s}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    File1->addItems(names);
}

// Puts the window back to the state before a choice, both at start-up and from the New button.
// lblAction keeps its previous text, so the disabled Start button is what prevents a run before
// the next Ok.
void frmDBUtil::NewProcedure()
{
    // The caption named the procedure just finished; none is chosen now.
    setWindowTitle(u"Corvane Database Utilities"_s);
    lblHeader->setText(u"Select a procedure to perform  --->"_s);
    vseWhich->show();
    vseWhich->raise();
    cmdDBUtil[3]->hide();
    txtExplain->setPlainText(u"First you must choose which procedure you'd like to use "_s +
                             u"on your data file(s) ... Compact or Repair."_s + u"\n\n"_s +
                             u"Click the OK button when you've made your choice, "_s +
                             u"or Cancel to exit this application."_s);
    // Being covered by the panel does not keep the Tab key or a shortcut away from these controls,
    // so they are disabled as well.
    File1->setEnabled(false);
    cmdBrowse->setEnabled(false);
    cmdDBUtil[0]->setEnabled(false);
    optWhich[0]->setFocus();
}

void frmDBUtil::SetUpForm()
{
    // Reads what Ok has just stored; any text other than "COMPACT" is worded as a repair.
    const bool compact = lblAction->text() == u"COMPACT"_s;
    setWindowTitle(compact ? u"Compact a Corvane Data File"_s : u"Repair a Corvane Data File"_s);
    lblHeader->setText(compact ? u"Select a file to Compact  --->"_s : u"Select a file to Repair  --->"_s);
    cmdDBUtil[0]->setToolTip(compact ? u"Begin the 'Compact file' procedure"_s
                                     : u"Begin the 'Repair file' procedure"_s);
    // Halvek cannot close a file that another program holds, so it says so
    // rather than promising to close it.
    txtExplain->setPlainText(DataFileMaint::ExplainText(compact, false));
    cmdDBUtil[3]->show();
    // Before the first run the list starts in the default data folder; after
    // a run it stays where the user left it.
    if (chosenFile_.isEmpty())
        SetFolder(Module1::DefaultDataDir());
}

void frmDBUtil::Ok()
{
    if (optWhich[0]->isChecked())
        lblAction->setText(u"COMPACT"_s);
    else if (optWhich[1]->isChecked())
        lblAction->setText(u"REPAIR"_s);
    else {
        // With no choice made, the panel stays up and nothing else changes.
        forms::Beep();
        optWhich[0]->setFocus();
        return;
    }
    // Must follow the setText calls above, since it takes the procedure from lblAction.
    SetUpForm();
    File1->setEnabled(true);
    cmdBrowse->setEnabled(true);
    cmdDBUtil[0]->setEnabled(true);
    vseWhich->hide();
    // Comes after the list was enabled, because a disabled widget cannot take the focus.
    File1->setFocus();
}

void frmDBUtil::cmdBrowse_Click()
{
    const QString path = forms::GetOpenFileName(u"Select a data file"_s, folder_, u"Data files (*.mdb)"_s);
    // Cancelling leaves the folder, the list and the selection as they were.
    if (path.isEmpty())
        return;
    const QFileInfo fi(path);
    SetFolder(fi.absolutePath());
    // SetFolder has rebuilt the list, so the chosen file is looked up again by name. If the list's
    // filter left it out, nothing becomes current and the user has to pick from the list.
    const QList<QListWidgetItem*> found = File1->findItems(fi.fileName(), Qt::MatchExactly);
    if (!found.isEmpty())
        File1->setCurrentItem(found.first());
    File1->setFocus();
}

void frmDBUtil::StartProcedure()
{
    QListWidgetItem* item = File1->currentItem();
    // An item can be current without being selected, for example when the list has just received
    // the focus. Testing both keeps the run from using a file the user has not highlighted.
    if (!item || !item->isSelected() || item->text().trimmed().isEmpty()) {
        forms::MsgBox(u"You MUST select a file from the listing first."_s, forms::vbExclamation,
                      u"No filename selected!"_s);
        File1->setFocus();
        return;
    }
    // The list holds bare names, so the path is put together from folder_. Once this is set,
    // SetUpForm no longer goes back to the default folder.
    chosenFile_ = QDir(folder_).filePath(item->text()).trimmed();
    const QString action = lblAction->text();
    if (chosenFile_.isEmpty() || action.isEmpty()) {
        // No run took place, so the field must not suggest one to SetUpForm.
        chosenFile_.clear();
        forms::Beep();
        return;
    }
    const bool compact = action == u"COMPACT"_s;
    DataFileMaint::PackedSizes sizes;
    bool ok = false;
    // Only the repair call receives this, so after a compaction it is still 0 and the -99 branch
    // below cannot be taken.
    int code = 0;
    QString report; // what a repair lost: the closing message says it too
    {
        // HoldIt is the class from corvane/dialogs here, not the one in this folder. The guard and
        // the wait cursor live only for this block, so they are gone before a closing message
        // appears.
        HoldIt::Guard unload;
        HoldIt& wait = HoldIt::Form();
        wait.UseWideLayout();
        wait.SetMessage((compact ? u"Compacting"_s : u"Repairing"_s) + u" the data file:\n"_s + chosenFile_ +
                        u"\n\nDO NOT INTERRUPT!"_s);
        wait.HideBar();
        wait.ShowOn(this);
        forms::WaitCursor hourglass;
        if (compact) {
            ok = Module1::PackDatabase(chosenFile_, &sizes);
        } else {
            ok = Module1::RepairDatabaseX(chosenFile_, code, &report);
        }
    }
    if (ok) {
        // `report` stays empty for a compaction, which therefore always gets the information icon.
        // A repair that reported something gets the warning icon although it succeeded.
        forms::MsgBox(compact ? DataFileMaint::ProcessedText(chosenFile_, sizes.before, sizes.after, u"\t"_s)
                              : DataFileMaint::RepairedText(chosenFile_, report),
                      report.isEmpty() ? forms::vbInformation : forms::vbExclamation, action + u" complete!"_s);
    } else if (code == -99) {
        // Only this partial success is explained here. Any other failure adds no message at this
        // point; for a compaction, PackDatabase has already told the user.
        forms::MsgBox(u"The file --- "_s + chosenFile_ + u"\nhas been successfully repaired "_s +
                          u"but the subsequent 'Compact file' procedure failed."_s + u"\n\n"_s +
                          u"You may need to run this procedure again if the file fails to open "_s +
                          u"properly within the Corvane application."_s,
                      forms::vbInformation, u"Errors were reported..."_s);
    }
    cmdDBUtil[3]->show();
    SetFolder(folder_); // a repair or failed compaction may have left files beside it
    // With nothing selected or current, pressing Start again asks for a file instead of repeating
    // the run on the same one.
    File1->clearSelection();
    File1->setCurrentItem(nullptr);
    File1->setFocus();
}

// `Index` is the button's slot: 0 starts, 1 closes, 2 confirms the choice, 3 goes back to
// choosing.
void frmDBUtil::cmdDBUtil_Click(int Index)
{
    switch (Index) {
    case 0:
        StartProcedure();
        break;
    case 1:
        close();
        break;
    case 2:
        Ok();
        break;
    case 3:
        // If the choice panel is already showing there is nothing to reset, so only the focus is
        // moved and the button hidden.
        if (vseWhich->isVisible()) {
            optWhich[0]->setFocus();
            cmdDBUtil[3]->hide();
        } else {
            NewProcedure();
        }
        break;
    default:
        break;
    }
}

bool frmDBUtil::eventFilter(QObject* watched, QEvent* event)
{
    // A click in the explanation only sends the user on to the file list.
    if (watched == txtExplain->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // textCursor() returns a copy, so the cursor must be set back for the cleared selection to
        // take effect.
        QTextCursor c = txtExplain->textCursor();
        c.clearSelection();
        txtExplain->setTextCursor(c);
        // The list is disabled while a procedure is being chosen; the focus then stays where it
        // is.
        if (File1->isEnabled())
            File1->setFocus();
    }
    // The event is passed on, so the text box still handles the button release itself.
    return QWidget::eventFilter(watched, event);
}

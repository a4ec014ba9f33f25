// The Preferences dialog driven as a user does: filled from a fixture settings
// file, edited, saved back, reset and cancelled.
#include "controls/button/styledButton.h"
#include "corvane/app/AppState.h"
#include "corvane/app/Start.h"
#include "corvane/settings/Prefs.h"
#include "corvane/dialogs/frmPrefs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/IndexTab.h"
#include "platform/help/Help.h"
#include "platform/print/Printers.h"
#include "platform/profile/Profile.h"
#include "support/ModalScript.h"
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QWhatsThis>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace CrvnBas;
using testing_support::Click;
using testing_support::Exact;
using testing_support::Focus;
using testing_support::ModalScript;
using testing_support::Press;
using testing_support::TempDir;
using testing_support::TypeInto;

namespace {

// Drives the Preferences dialog through its own controls, on a settings file in a temporary folder
// and a fake printer system, and compares three places that must agree: what the controls show,
// what the global Prefs holds and what the file contains. The usual path is Open, which writes the
// file, loads Prefs from it and builds the dialog, then edits, then Save or Cancel, then checks.
// App and Prefs are shared by all tests, so the fixture points App at the temporary folder and
// sets Prefs back afterwards. Message boxes and choosers are answered by a ModalScript, which must
// be given its answers before the click that raises them.
const QString kNoCompanyName = "Company name not entered ... do you want to correct this?";
// The expected texts are matched against the boxes the dialog raises, so their wording, spelling
// and double blanks included, can only change together with the dialog's.
const QString kResetAll = "Do you really want to reset all prefrences/defaults to the ORIGINAL progam settings?";
const QString kIncludeOtherDue = "You must include 'other amounts due' on the bills when you are assessing Late Fees on "
                                 "delinquent payments (currently marked below).";
// Comes up before the font chooser on every click of cmdPrtrDefs(1), even when the chooser is then
// cancelled, so a script for that button queues this box first and the font second.
const QString kFontAdvice =
    "For the best looking results you should use a scaleable, proportionally spaced TrueType font ...  please avoid "
    "using custom or 'wide' fonts as they may cause unpredictable results.  (The program's 'default' font is 9 point "
    "Arial.)\n\nNOTE:  Because of strict 'spacing requirements' on several reports the Font Size will automatically be "
    "set by the program to the largest acceptable size for those reports.  Your Font Face will be used and is the "
    "most important selection here.";
// Raised on two paths: on leaving the include boxes with neither marked, and at Save from
// whichever tab is in front.
const QString kCheckOneBox = "At least one checkbox must be marked for a percentage-type late fee to be applied.";
const QString kNote = "Please note...";
// Ends a Save that went through, also one that had no line to write. The fixture's Save() takes
// this box as its sign of success.
const QString kClosingNote = "Some changes may not take effect until the next 'File Open' operation or the next "
                             "program restart.";

// A settings file that sets every key the dialog shows, none at its default.
QByteArray Fixture(const QString& dataDir)
{
    // Tests vary this text with replace() on whole "key=value" lines, and replace() on a text it
    // doesn't find changes nothing without a word. A line changed or moved here therefore has to
    // be followed in those calls, above all where two neighbouring lines are replaced as a pair,
    // such as ddrv with ddir or blfprn with blfint. Flags come in three spellings: True and False,
    // 0 and -1 for blfprn and blfint, and 1 for dhidesc.
    return "[Comp]\ncname=Harbor Lending\ncadr1=12 Quay Road\ncadr2=Portsmouth, NH  03801\ncadr3=(603) 555-0100\n"
           "[DEFS]\ndftr=False\ntips=False\nsort=0\nzoom=4\ndrtindx=True\nddtxt=True\ndminusesc=True\n"
           "ddrv=/\nddir=" + dataDir.toUtf8() + "\ndprtr=Office Laser,,\ndpgsz=5\ndmrg1=1.5\ndhidesc=1\nlast=False\n"
           "clr=1.5\ndel=False\ncost=True\nhist=False\nbdup=True\nbrept=True\nbmask=True\nbpddy=15\nbautob=False\n"
           "bltfee=True\nblfamt=5.2500\nblfpct=True\nblfprn=0\nblfint=-1\nblfmin=True\nblfmamt=2.50\nblf2int=True\n"
           "[Files]\nautol=True\n"
           "[Fonts]\nreg=Liberation Serif\nrsz=11\nrwt=Bold\nsml=Liberation Serif\nssz=7\nswt=Bold\n"
           "[FKEYS]\nF2=Int\nT2=Interest \nF3=Fee\nT3=Fee paid \nF4=Ins\nT4=Insurance \nF5=Tax\nT5=Taxes \n"
           "F6=Pay\nT6=Payment \nF7=Adv\nT7=Advance \nF8=Late\nT8=Late fee \nF9=Rate\nT9=Rate change \n";
}

// Every preference as one list of texts, to compare before and after.
QStringList DialogSnapshot()
{
    // Reads the global at the moment of the call and returns copied texts, so a list taken earlier
    // keeps the old values while the dialog changes Prefs.
    const Preferences& p = Prefs;
    QStringList s = {p.LenderName, p.LenderAddr1, p.LenderAddr2, p.LenderAddr3, p.DefDataDrive, p.DefDataDir,
                     p.DefPrinter, p.RptFontName, p.RptFontWeight, p.SmallFontName, p.SmallFontWeight,
                     p.BaseRateText};
    for (const auto& row : p.FKeyText)
        s << row[0] << row[1];
    // The entries carry no names: a difference is found by its position, so new preferences may go
    // anywhere in the list, but both lists of a comparison must come from this function.
    for (bool b : {p.FooterLender, p.ToolTipsOn, p.FloatRateOn, p.UseLoanNumber, p.PayoffMinusEscrow, p.ScrollToLast,
                   p.AutoDelPaidBills, p.BillOtherDue, p.KeepBillHist, p.DupBills, p.BillsReportOn, p.AlignMaskOn,
                   p.AutoPastDue, p.LateFeesOn, p.LateFeePct, p.LateFeeOnPrin, p.LateFeeOnInt, p.LateFeeMinOn,
                   p.LateFeeAsInt})
        s << (b ? "T" : "F");
    // QString::number keeps six significant digits by default, so two numbers that differ only
    // beyond that compare as equal here.
    for (double d : {double(p.SortPref), double(p.DefZoom), double(p.DefPaperSize), p.DefTopMargin,
                     double(p.HideEscroDef), p.ClearBelowAmt, double(p.PastDueDays), p.LateFeeAmt, p.LateFeeMinAmt,
                     double(p.RptFontSize), double(p.SmallFontSize), p.BaseRate})
        s << QString::number(d);
    return s;
}

// A file that can't be opened yields "<missing>" and not an empty text, so a comparison can tell a
// file that is gone from one that is empty.
QByteArray FileText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Returns the value as the program reads it, not the bytes of the line: a text stored as "F&EC
// Insurance " with its quotes comes back without them and with its trailing blank. Tests that care
// about the quotes or the order of lines use FileText instead. The path is taken from App at each
// call, so it follows a test that changes App.IniPath.
QString Key(const QString& section, const QString& key)
{
    return profile::ReadString(App.IniPath, section, key);
}

// The greyed boxes of the late-fee group are partially checked, a state for which
// QCheckBox::isChecked() also returns true. Comparing with Qt::Checked counts only a real mark.
bool Checked(const QCheckBox* c) { return c->checkState() == Qt::Checked; }

// Holds what one test needs: the folder, the printers, the three menu actions and the dialog that
// is handed references and pointers to them. The order of the members matters: printer is built on
// printers, and dialog comes last so that it is destroyed before the things it was given.
class PrefsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder must exist before a dialog opens on it. A data folder that can't be reached
        // raises the "Default File Path error" box, which the tests other than the one for that
        // case have no answer for.
        QDir(dir.path()).mkpath("data");
        dataDir = dir.file("data");
        // The trailing slash belongs to the value: tests compare it character by character with
        // ChosenDir, Prefs.DefDataDir and the ddir line.
        App.AppDir = dir.path() + "/";
        App.IniPath = dir.file("Corvane.ini");
        tips.setCheckable(true);
        tips.setChecked(false);
    }
    void TearDown() override
    {
        // The dialog goes first, while Prefs still holds the values it worked on. Then the global
        // is set back to its defaults, so that no preference leaks into the next test.
        dialog.reset();
        Prefs = Preferences{};
    }

    // Loads `content` as the program does at start-up and opens the dialog.
    void Open(const QByteArray& content)
    {
        dir.write("Corvane.ini", content);
        // Prefs must be filled before the dialog is built, since the dialog shows Prefs and not
        // the file. A test that needs a different value in Prefs, or another printer, does these
        // steps itself and then calls OpenDialog.
        LoadPrefsFrom(App.IniPath, App.AppDir, printer);
        OpenDialog();
    }
    // Opens on Prefs as it stands, without reading the file again. Tests use this to reopen the
    // dialog after a Save and see the values that Save assigned.
    void OpenDialog() { OpenDialog(printer); }
    void OpenDialog(print::PrinterSelection& control)
    {
        // When a dialog is still held, the new one is constructed before the assignment destroys
        // the old one. Tests that loop over cases call dialog.reset() first, so that each case
        // starts with no earlier dialog around.
        dialog = std::make_unique<frmPrefs>(nullptr, control, frmPrefs::MainItems{&tips, &billsOld, &delHistory});
        dialog->show();
        // Keyboard focus belongs to the active window, so without this focusWidget() and the
        // simulated keys wouldn't reach the dialog. The events processed next let the showing and
        // the first focus take effect before a test acts.
        QApplication::setActiveWindow(dialog.get());
        QCoreApplication::processEvents();
    }
    // Brings a tab to the front as a click on it would.
    void ShowTab(int tab)
    {
        dialog->vsPTab->setCurrentIndex(tab);
        // The controls of a page can take the focus only once the page is visible, so the pending
        // events are handled before a test clicks or focuses anything on it.
        QCoreApplication::processEvents();
    }
    // Save, with the closing note.
    void Save()
    {
        // The script is set up before the click because the box opens inside it, and Click returns
        // only when the box has been answered. A test that expects a question before the closing
        // note clicks cmdSave itself with a longer script. Afterwards the dialog is hidden but
        // still held, until it is reset or replaced.
        ModalScript script;
        script.MsgBox(kNote, Exact(kClosingNote), forms::vbOK);
        Click(dialog->cmdSave);
        EXPECT_FALSE(dialog->isVisible());
    }

    TempDir dir;
    QString dataDir;
    // The system default is "Front Desk" while the fixture file names "Office Laser", so a test
    // can tell a printer taken from the settings from one taken from the system. They differ in
    // their paper sizes too: 1, 5, 9 and 256 against 9 and 11, with only 9 in common. "Front Desk"
    // has no port, which shows in its label.
    print::FakePrinterSystem printers{{{"Office Laser", "LaserWriter", "ipp://office", {1, 5, 9, 256}},
                                       {"Front Desk", "", "", {9, 11}}},
                                      "Front Desk"};
    print::PrinterSelection printer{printers};
    QAction tips, billsOld, delHistory;
    std::unique_ptr<frmPrefs> dialog;
};

} // namespace

// ---- Filling and saving ------------------------------------------------------------------

TEST_F(PrefsDialogTest, EveryTabShowsTheSettingsFile)
{
    Open(Fixture(dataDir));
    frmPrefs& d = *dialog;
    EXPECT_EQ(d.windowTitle(), "Program Preferences");
    EXPECT_EQ(d.vsPTab->Captions(), (QStringList{"&General Options", "&File/Printer Preferences",
                                                 "&Transaction Preferences", "&Billing Preferences"}));
    // Tab 0.
    EXPECT_EQ(d.txtCompName->text(), "Harbor Lending");
    EXPECT_EQ(d.txtCompAddr2->text(), "Portsmouth, NH  03801");
    EXPECT_EQ(d.txtCompAddr3->text(), "(603) 555-0100");
    EXPECT_FALSE(Checked(d.chkFooter));
    EXPECT_FALSE(Checked(d.chkToolTips));
    EXPECT_TRUE(d.optOrder(0)->isChecked());
    // The button's index is not the stored number: zoom 4 marks button 1, while button 2 is saved
    // as 2.
    EXPECT_TRUE(d.optZoom(1)->isChecked()) << "zoom 4 is Page width";
    EXPECT_TRUE(Checked(d.chkRtIndx));
    EXPECT_TRUE(Checked(d.chkDescText));
    EXPECT_TRUE(Checked(d.chkSubtractEscrow));
    // Tab 1.
    EXPECT_EQ(d.ChosenDrive, "/");
    EXPECT_EQ(d.ChosenDir, dataDir);
    // The label has room for 35 characters, so it shows the shortened path, while ChosenDir keeps
    // the full one that Save writes.
    EXPECT_EQ(d.lblCurrPath->text(), frmPrefs::TruncatePath(dataDir, 35));
    EXPECT_EQ(d.lblPrtrName->text(), "Office Laser on ipp://office");
    EXPECT_EQ(d.lblFontName->text(), "Liberation Serif - 11 pt. - Bold");
    EXPECT_EQ(d.cboPgSize->currentText(), "Legal 8 1/2 x 14 in");
    EXPECT_EQ(d.txtTopMargin->text(), "1.5\"");
    EXPECT_TRUE(Checked(d.ChkAutoLoad));
    EXPECT_TRUE(Checked(d.chkHidEscro));
    // Tab 2.
    EXPECT_EQ(d.txtFShort(0)->text(), "Int");
    // Box n belongs to function key n + 2, so box 7 shows T9. The line in the file ends in a blank
    // that is not shown: without quotes around the text, a trailing blank is lost on reading.
    EXPECT_EQ(d.txtFLong(7)->text(), "Rate change");
    EXPECT_FALSE(Checked(d.chkLastFirst));
    // Tab 3.
    EXPECT_TRUE(Checked(d.chkCompAtty));
    EXPECT_FALSE(Checked(d.chkHistory));
    EXPECT_TRUE(Checked(d.chkDupBill));
    EXPECT_TRUE(Checked(d.chkPrtRept));
    EXPECT_TRUE(Checked(d.chkPrtMask));
    EXPECT_EQ(d.txtPDDays->text(), "15");
    EXPECT_FALSE(Checked(d.chkPrtPDBills));
    EXPECT_EQ(d.txtCompPstDu->text(), "1.50");
    EXPECT_FALSE(Checked(d.chkCompDel));
    EXPECT_TRUE(Checked(d.chkLateFee(0)));
    EXPECT_TRUE(d.optLtFeeType(1)->isChecked());
    // The file has one amount key, blfamt, for both kinds of fee. With blfpct=True its 5.2500 goes
    // to the percentage box, with four decimals, and the flat box shows 0.00. Box 2 is the
    // minimum, from blfmamt.
    EXPECT_EQ(d.txtLtFeeAmt(0)->text(), "0.00");
    EXPECT_EQ(d.txtLtFeeAmt(1)->text(), "5.2500");
    EXPECT_EQ(d.txtLtFeeAmt(2)->text(), "2.50");
    // The two bases follow blfprn and blfint: 0 leaves the first box unmarked and -1 marks the
    // second.
    EXPECT_FALSE(Checked(d.chkLFInclude(0)));
    EXPECT_TRUE(Checked(d.chkLFInclude(1)));
    EXPECT_TRUE(Checked(d.chkLateFee(1)));
    EXPECT_TRUE(Checked(d.chkLateFee(2)));
    // Filling the controls must not count as editing. If it did, Cancel right after opening would
    // ask whether to discard changes.
    EXPECT_FALSE(d.PrefsChanged);
}

// A settings file as a user's is after the sample file's offer switched late
// fees on: the data folder left empty (the default), the percentage bases as
// the offer spells them. Save writes back only the lines the user changed;
// every other line keeps its bytes, and a Save with nothing changed writes
// nothing at all. A Save that writes a line also stamps the program's
// version (DEFS dver) where the file does not hold it yet.
TEST_F(PrefsDialogTest, SaveChangesOnlyTheLinesTheUserChanged)
{
    QByteArray content = Fixture(dataDir);
    content.replace("ddrv=/\nddir=" + dataDir.toUtf8() + "\n", "ddrv=\nddir=\n")
        .replace("blfprn=0\nblfint=-1\n", "blfprn=-1\nblfint=-1\n");
    // Built from the same project version numbers that the dver line is expected to carry, so the
    // test needs no change when the version goes up.
    const QByteArray version = QByteArray::number(PROJECT_VERSION_MAJOR) + "." + QByteArray::number(PROJECT_VERSION_MINOR);
    // The same file as an older version left it, and as this version did.
    const QByteArray older = QByteArray(content).replace("blf2int=True\n", "blf2int=True\ndver=4.1\n");
    // A key the section doesn't hold yet is expected at the end of its section, here after
    // blf2int, the last line of [DEFS].
    const QByteArray stamped = QByteArray(content).replace("blf2int=True\n", "blf2int=True\ndver=" + version + "\n");
    // One run of open, edit and Save: act makes the edits on the open dialog, and expected is the
    // whole file afterwards, byte for byte.
    struct Case {
        const char* name;
        QByteArray content;
        std::function<void(frmPrefs&)> act;
        QByteArray expected;
    };
    const auto typeName = [](frmPrefs& d) { TypeInto(d.txtCompName, "Bay Lending"); };
    // The file is taken by value, so replace() works on a copy and stamped can serve for several
    // cases.
    const auto renamed = [](QByteArray file) { return file.replace("cname=Harbor Lending", "cname=Bay Lending"); };
    // The two rows with the older file show when the stamp is written: left unchanged it keeps
    // dver=4.1, and with a new name the same line carries the current version. The row for this
    // version's file shows that a stamp already right adds no second line.
    const Case cases[] = {
        {"nothing changed", content, [](frmPrefs&) {}, content},
        {"nothing changed in an older version's file", older, [](frmPrefs&) {}, older},
        {"only the name", content, typeName, renamed(stamped)},
        {"only the name in an older version's file", older, typeName, renamed(stamped)},
        {"only the name in this version's file", stamped, typeName, renamed(stamped)},
        {"a box changed and changed back", content,
         [](frmPrefs& d) {
             // Two clicks bring the box back to its loaded state, and the file must stay as it
             // was. What counts is the difference from the loaded value, not that a control was
             // touched.
             Click(d.chkFooter);
             Click(d.chkFooter);
         },
         content},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.content);
        EXPECT_EQ(dialog->ChosenDir, App.AppDir) << "an empty folder shows the default";
        c.act(*dialog);
        Save();
        // Compared as std::string so that a failure prints both files as readable text.
        EXPECT_EQ(FileText(App.IniPath).toStdString(), c.expected.toStdString());
        // The variable holds the real folder although the ddir line stays empty. Writing that
        // folder back would tie the file to one place, which is why the two are checked
        // separately.
        EXPECT_EQ(Prefs.DefDataDir, App.AppDir);
        EXPECT_TRUE(Prefs.LateFeeOnPrin);
        EXPECT_TRUE(Prefs.LateFeeOnInt);
        // The next round writes a new file and loads Prefs again, and no dialog of the previous
        // round should be there when it does.
        dialog.reset();
    }
}

// Keys that are read only together are written together: a new data folder
// takes its drive along, and late fees switched on rewrite the lines of the
// group that the file kept while they were off, so the file reads back as
// saved.
TEST_F(PrefsDialogTest, KeysReadTogetherAreWrittenTogether)
{
    // Starts from an empty data folder and from late fees that are off while their other lines
    // still say percentage, 5.2500 and a minimum of 2.50.
    QByteArray content = Fixture(dataDir);
    content.replace("ddrv=/\nddir=" + dataDir.toUtf8() + "\n", "ddrv=\nddir=\n")
        .replace("bltfee=True", "bltfee=False");
    Open(content);
    frmPrefs& d = *dialog;
    ShowTab(1);
    {
        ModalScript script;
        // The first text is the caption the folder chooser must have, the second the folder it
        // returns.
        script.Directory("Default path for saved data files:", dataDir);
        Click(d.Dir1);
    }
    ShowTab(3);
    {
        ModalScript script;
        Click(d.chkLateFee(0)); // "other amounts due" is marked already: no note
    }
    EXPECT_TRUE(d.optLtFeeType(0)->isChecked()) << "late fees off load as a flat fee";
    Save();
    // Only the late-fee switch was clicked, yet the whole group is expected. If only bltfee were
    // written, the next start would find the kept blfpct=True and blfamt=5.2500 and charge a
    // percentage, although the user saw and saved a flat fee of 0.00.
    const std::pair<const char*, QString> keys[] = {
        {"ddrv", "/"},       {"ddir", dataDir},  {"bltfee", "True"}, {"blfpct", "False"}, {"blfamt", "0.00"},
        {"blfprn", "-1"},    {"blfint", "0"},    {"blfmin", "False"}, {"blfmamt", "0"},   {"blf2int", "False"}};
    for (const auto& [key, value] : keys)
        EXPECT_EQ(Key("DEFS", key), value) << key;
    // Taken from Prefs after Save has assigned it. Loading the file then must give the same list,
    // which fails when a key is assigned but not written, or is written in a form that reads back
    // differently.
    const QStringList before = DialogSnapshot();
    LoadPrefsFrom(App.IniPath, App.AppDir, printer);
    EXPECT_EQ(DialogSnapshot(), before) << "the file reads back as saved";
}

// Reset and Save into a settings file removed meanwhile: the keys Reset
// changed arrive in the dialog's order, each group whole; the late-fee group,
// which Reset leaves alone, is not written.
TEST_F(PrefsDialogTest, SaveWritesInTheDialogsOrder)
{
    Open(Fixture(dataDir));
    frmPrefs& d = *dialog;
    // Removed after loading and before Save, so the new file holds nothing but the keys this Save
    // writes, and their order is the order of writing.
    QFile::remove(App.IniPath);
    {
        ModalScript script;
        // The boxes come in this order: Reset asks first, then unmarks "other amounts due", which
        // late fees keep marked; Save then questions the placeholder name that Reset put in, and
        // ends with the closing note. The first two answers are used by the click on Reset, the
        // last two by the click on Save.
        script.MsgBox("Please confirm action...", kResetAll, forms::vbYes)
            .MsgBox("Conflicting entries...", kIncludeOtherDue, forms::vbOK)
            .MsgBox("Questionable entry...", kNoCompanyName, forms::vbNo)
            .MsgBox(kNote, Exact(kClosingNote), forms::vbOK);
        Click(d.cmdReset);
        Click(d.cmdSave);
    }
    // The keys that are absent matter as much as those listed. dprtr is missing because Reset
    // keeps the printer, and cost because the late fees hold its box marked, so neither differs
    // from what was loaded. Texts that end in a blank are written in quotes, which keep the blank
    // when the line is read again. The short text of F4 has its ampersand doubled, the long one
    // does not.
    const QByteArray expected =
        "[Comp]\ncname=YOUR NAME GOES HERE\ncadr1=1234 ANYSTREET\ncadr2=ANYTOWN, USA  99999\ncadr3=(999) 555-4321\n\n"
        "[DEFS]\ndftr=True\ntips=True\nsort=1\nzoom=3\ndrtindx=False\nddtxt=False\ndminusesc=False\nddrv=/\nddir=" +
        App.AppDir.toUtf8() +
        "\ndpgsz=1\ndmrg1=1\ndhidesc=0\nlast=True\nclr=0\ndel=True\nhist=True\nbdup=False\nbrept=False\n"
        "bmask=False\ndver=" + QByteArray::number(PROJECT_VERSION_MAJOR) + "." +
        QByteArray::number(PROJECT_VERSION_MINOR) + "\n\n[Fonts]\nreg=Arial\nrwt=Normal\nrsz=10\nsml=Arial\nswt=Normal\nssz=8\n\n"
        "[Files]\nautol=False\n\n"
        "[FKEYS]\nF2=Accr Int\nT2=\"Update Accr Int \"\nF3=Atty Fee\nT3=\"Atty fees \"\nF4=F&&EC Ins\n"
        "T4=\"F&EC Insurance \"\nF5=Flood Ins\nT5=\"Flood Insurance \"\nF6=Pymt Rec'd\nT6=\"Pymt rec'd \"\n"
        "F7=\"Adv for \"\nT7=\"Advance for \"\nF8=Late Fee\nT8=\"Late fee \"\nF9=Rate Chg\nT9=\"Rate change \"\n";
    EXPECT_EQ(FileText(App.IniPath).toStdString(), expected.toStdString());
}

// Follows edits on two tabs into the file and into Prefs. The name is typed with blanks around it
// and expected without them in both.
TEST_F(PrefsDialogTest, EditedEntriesAreSavedAndAssigned)
{
    Open(Fixture(dataDir));
    frmPrefs& d = *dialog;
    TypeInto(d.txtCompName, "  Bay Credit  ");
    Click(d.optOrder(1));
    Click(d.optZoom(2));
    Click(d.chkRtIndx);
    ShowTab(3);
    Click(d.chkHistory);
    // Leaving the amount box is what formats it: 2.5 becomes 2.50 when the focus moves on. The
    // file then gets the plain number 2.5, so the two decimals are for display only.
    Focus(d.txtCompPstDu);
    EXPECT_EQ(d.txtCompPstDu->text(), "1.50");
    TypeInto(d.txtCompPstDu, "2.5");
    Focus(d.txtPDDays);
    EXPECT_EQ(d.txtCompPstDu->text(), "2.50");
    EXPECT_TRUE(d.PrefsChanged);
    Save();
    EXPECT_EQ(Key("Comp", "cname"), "Bay Credit");
    EXPECT_EQ(Key("DEFS", "sort"), "1");
    EXPECT_EQ(Key("DEFS", "zoom"), "2");
    EXPECT_EQ(Key("DEFS", "drtindx"), "False");
    EXPECT_EQ(Key("DEFS", "hist"), "True");
    EXPECT_EQ(Key("DEFS", "clr"), "2.5");
    EXPECT_EQ(Prefs.LenderName, "Bay Credit");
    EXPECT_EQ(Prefs.SortPref, 1);
    EXPECT_EQ(Prefs.DefZoom, 2);
    EXPECT_FALSE(Prefs.FloatRateOn);
    EXPECT_EQ(Prefs.BaseRate, -99);
    EXPECT_EQ(Prefs.ClearBelowAmt, 2.5);
    // Billing history was off in the file and is switched on here. After Save the two actions
    // handed over in MainItems must be usable, without a restart.
    EXPECT_TRUE(billsOld.isEnabled());
    EXPECT_TRUE(delHistory.isEnabled());
}

// A name of blanks counts as no name: leaving the box puts the placeholder into it, and Save asks
// about that placeholder. Yes means the user wants to correct it, No saves the placeholder as the
// name.
TEST_F(PrefsDialogTest, NameHintIsQuestionedBeforeSave)
{
    Open(Fixture(dataDir));
    frmPrefs& d = *dialog;
    TypeInto(d.txtCompName, "   ");
    // Save is clicked from another tab on purpose, to show that the answer Yes brings tab 0
    // forward again and puts the focus in the name box.
    ShowTab(2);
    Focus(d.txtFShort(0));
    EXPECT_EQ(d.txtCompName->text(), "YOUR NAME GOES HERE");
    {
        ModalScript script;
        script.MsgBox("Questionable entry...", kNoCompanyName, forms::vbYes);
        Click(d.cmdSave);
    }
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.vsPTab->CurrTab(), 0);
    EXPECT_EQ(QApplication::focusWidget(), d.txtCompName);
    {
        ModalScript script;
        script.MsgBox("Questionable entry...", kNoCompanyName, forms::vbNo)
            .MsgBox(kNote, Exact(kClosingNote), forms::vbOK);
        Click(d.cmdSave);
    }
    EXPECT_EQ(Key("Comp", "cname"), "YOUR NAME GOES HERE");
    EXPECT_EQ(Prefs.LenderName, "YOUR NAME GOES HERE");
}

// The first write fails: nothing else is written and nothing assigned.
TEST_F(PrefsDialogTest, FailedFirstWriteKeepsTheDialogOpen)
{
    Open(Fixture(dataDir));
    frmPrefs& d = *dialog;
    TypeInto(d.txtCompAddr1, "New street");
    // A folder where the settings file should be: it cannot be written.
    App.IniPath = dir.file("blocked");
    // The settings were loaded from the real file before the path was changed, so the dialog is
    // filled as usual and only the writing fails: a folder can't be opened as a file for writing.
    QDir(dir.path()).mkpath("blocked");
    {
        ModalScript script;
        // Two boxes for one failure: the first names the full path that couldn't be written, the
        // second tells the user what to do and repeats the cause. One edited field gives one
        // failed write, so the first box must not come twice.
        script.MsgBox("DATA NOT SAVED", "Error saving your data to the " + dir.file("blocked") + " file ... please investigate.", forms::vbOK)
            .MsgBox("Changes not saved...",
                    Exact("Investigate error shown below and try again.  (Or click the Preferences 'Cancel' button "
                          "to restore previous data.)\nCan't write to Corvane.ini file"),
                    forms::vbOK);
        Click(d.cmdSave);
    }
    EXPECT_TRUE(d.isVisible());
    // Prefs still has the old street, which shows that the variables are assigned only after the
    // writing has gone through. The text typed by the user stays in the open dialog.
    EXPECT_EQ(Prefs.LenderAddr1, "12 Quay Road");
    EXPECT_EQ(QApplication::focusWidget(), d.txtCompAddr1);
}

TEST_F(PrefsDialogTest, ResetThenSaveWritesTheOriginalSettings)
{
    Open(Fixture(dataDir));
    frmPrefs& d = *dialog;
    {
        ModalScript script;
        script.MsgBox("Please confirm action...", kResetAll, forms::vbYes)
            // Reset unmarks "other amounts due", which late fees keep marked.
            .MsgBox("Conflicting entries...", kIncludeOtherDue, forms::vbOK);
        Click(d.cmdReset);
    }
    // Reset puts the focus on Save, and the test relies on it below, where the space bar is
    // pressed without a target.
    EXPECT_EQ(QApplication::focusWidget(), d.cmdSave);
    EXPECT_TRUE(d.PrefsChanged);
    EXPECT_EQ(d.txtFShort(2)->text(), "F&EC Ins") << "the boxes show the default function keys as the legend does";
    {
        ModalScript script;
        script.MsgBox("Questionable entry...", kNoCompanyName, forms::vbNo)
            .MsgBox(kNote, Exact(kClosingNote), forms::vbOK);
        Press(Qt::Key_Space); // on the focused Save button
    }
    EXPECT_FALSE(d.isVisible());
    const std::pair<const char*, const char*> keys[] = {
        {"cname", "YOUR NAME GOES HERE"}, {"cadr1", "1234 ANYSTREET"}, {"cadr2", "ANYTOWN, USA  99999"},
        {"cadr3", "(999) 555-4321"}};
    for (const auto& [key, value] : keys)
        EXPECT_EQ(Key("Comp", key), value) << key;
    // The values are QString and not plain literals because the data folder is known only at run
    // time. cost stays True although Reset unmarks its box: late fees are still on and mark it
    // again.
    const std::pair<const char*, QString> defs[] = {
        {"dftr", "True"}, {"tips", "True"}, {"sort", "1"}, {"zoom", "3"}, {"drtindx", "False"}, {"ddtxt", "False"},
        {"ddrv", "/"}, {"ddir", App.AppDir}, {"dprtr", "Office Laser,,"}, {"dpgsz", "1"}, {"dmrg1", "1"},
        {"dhidesc", "0"}, {"last", "True"}, {"clr", "0"}, {"del", "True"}, {"cost", "True"}, {"hist", "True"},
        {"bdup", "False"}, {"brept", "False"}, {"bmask", "False"},
        // Reset leaves the past-due and late-fee settings as they were.
        {"bpddy", "15"}, {"bautob", "False"}, {"bltfee", "True"}, {"blfamt", "5.2500"}, {"blfpct", "True"},
        {"blfprn", "0"}, {"blfint", "-1"}, {"blfmin", "True"}, {"blfmamt", "2.50"}, {"blf2int", "True"}};
    for (const auto& [key, value] : defs)
        EXPECT_EQ(Key("DEFS", key), value) << key;
    EXPECT_EQ(Key("Fonts", "reg"), "Arial");
    EXPECT_EQ(Key("Fonts", "rsz"), "10");
    EXPECT_EQ(Key("Fonts", "ssz"), "8");
    EXPECT_EQ(Key("Files", "autol"), "False");
    // The short texts are stored with the ampersand doubled, while the box shows it once, as
    // checked above.
    EXPECT_EQ(Key("FKEYS", "F4"), "F&&EC Ins");
    // The defaults as they stand: a description typed after F4 starts after a blank.
    EXPECT_EQ(Key("FKEYS", "T4"), "F&EC Insurance ");
}

// Cancel and the close box put back every variable the dialog changed,
// also after Reset and a font choice, and write nothing.
TEST_F(PrefsDialogTest, CancelAndCloseBoxRestoreEverything)
{
    // The close box must take the same path as Cancel, with the same question and the same
    // restoring, so both run through one body.
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        // Set before the dialog opens, and to a size other than the file's 5. Opening the dialog
        // gives the printer control the saved size, so only a dialog that remembered the 7 can put
        // it back.
        printer.SetPaperSize(7);
        Open(Fixture(dataDir));
        frmPrefs& d = *dialog;
        const QStringList before = DialogSnapshot();
        const QByteArray file = FileText(App.IniPath);
        ShowTab(1);
        {
            // One script serves three clicks: the answers for each are added just before it, so
            // the order in which they are queued is the order in which the boxes come.
            ModalScript script;
            script.MsgBox("SELECT A PRINTER FONT", kFontAdvice, forms::vbOK)
                .Font("Select Font", QFont("Liberation Mono", 14));
            Click(d.cmdPrtrDefs(1));
            // The function runs while the printer dialog is open. Row 1 is "Front Desk", the
            // printer that is not in the settings file.
            script.Dialog("Select Printer", [](QDialog& dlg) {
                auto* list = dlg.findChild<QListWidget*>("lstPrinters");
                list->setCurrentRow(1);
                dlg.accept();
            });
            Click(d.cmdPrtrDefs(0));
            script.MsgBox("Please confirm action...", kResetAll, forms::vbYes)
                .MsgBox("Conflicting entries...", kIncludeOtherDue, forms::vbOK);
            Click(d.cmdReset);
        }
        // The font and the zoom are already changed in Prefs itself, and the device in the printer
        // control, though nothing has been saved. That is why Cancel has to put values back and
        // can't just close the window.
        EXPECT_EQ(Prefs.RptFontName, "Arial");
        EXPECT_EQ(Prefs.DefZoom, 3);
        EXPECT_EQ(printer.Device(), "Front Desk");
        {
            // No keeps the dialog open on the same tab.
            ModalScript script;
            script.MsgBox("Please confirm action...", Exact("Do you really want to discard any changes made?"),
                          forms::vbNo);
            // close() returns a bool and Click returns nothing. The cast makes both branches of
            // the conditional void, without which it doesn't compile.
            closeBox ? (void)d.close() : Click(d.cmdCancel);
        }
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.vsPTab->CurrTab(), 1);
        EXPECT_EQ(QApplication::focusWidget(), d.Dir1);
        {
            ModalScript script;
            script.MsgBox("Please confirm action...", "Do you really want to discard any changes made?", forms::vbYes);
            closeBox ? (void)d.close() : Click(d.cmdCancel);
        }
        EXPECT_FALSE(d.isVisible());
        // Checked in all the places the dialog can change: the variables, the device and paper
        // size of the printer control, and the bytes of the file.
        EXPECT_EQ(DialogSnapshot(), before);
        EXPECT_EQ(printer.Device(), "Office Laser");
        EXPECT_EQ(printer.PaperSize(), 7) << "the paper size from before the dialog";
        EXPECT_EQ(FileText(App.IniPath), file);
        dialog.reset();
    }
}

// No script is set up because no box is expected. This holds only as long as filling the controls
// leaves PrefsChanged false.
TEST_F(PrefsDialogTest, CancelRightAfterOpeningAsksNothing)
{
    Open(Fixture(dataDir));
    Click(dialog->cmdCancel);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(PrefsDialogTest, EscAsksWhenAnyEntryDiffers)
{
    Open(Fixture(dataDir));
    frmPrefs& d = *dialog;
    // A check box is changed and not a text, since in a text box Esc has a meaning of its own: it
    // puts back the text the box had. The key is sent to the dialog itself, where Esc would by
    // default close it.
    Click(d.chkFooter);
    {
        ModalScript script;
        script.MsgBox("Please confirm action...", Exact("Do you really want to discard any changes made?"), forms::vbNo);
        QTest::keyClick(&d, Qt::Key_Escape);
    }
    EXPECT_TRUE(d.isVisible()) << "Esc dropped a changed check box";
}

TEST_F(PrefsDialogTest, SaveWritesBackOnlyWhatTheUserChanged)
{
    dir.write("Corvane.ini", Fixture(dataDir));
    LoadPrefsFrom(App.IniPath, App.AppDir, printer);
    // A report since start-up left a size of its own in the variable.
    Prefs.RptFontSize = 8;
    // Opened without loading again, or the 8 just put into Prefs would be replaced by the 11 from
    // the file.
    OpenDialog();
    TypeInto(dialog->txtCompName, "Bay Lending");
    Save();
    EXPECT_EQ(Key("Comp", "cname"), "Bay Lending");
    // The file keeps 11 although Prefs held 8 when the dialog opened. A setting is written when
    // the user changed it in the dialog, not when the variable differs from the file.
    EXPECT_EQ(Key("Fonts", "rsz"), "11") << "a setting not touched was rewritten";
}

// ---- Fields ------------------------------------------------------------------------------

TEST_F(PrefsDialogTest, PastDueDaysAreAWholeNumberOfAtLeastOne)
{
    Open(Fixture(dataDir));
    frmPrefs& d = *dialog;
    ShowTab(3);
    // The count runs on for the whole program, so only the difference is compared. In "1.5x" the
    // point and the x are refused with a beep each, which leaves 15 and two beeps more.
    const int beeps = forms::BeepCount();
    TypeInto(d.txtPDDays, "1.5x");
    EXPECT_EQ(d.txtPDDays->text(), "15");
    EXPECT_EQ(forms::BeepCount(), beeps + 2);
    TypeInto(d.txtPDDays, "12345");
    EXPECT_EQ(d.txtPDDays->text(), "123") << "three digits at most";
    // Zero passes as a digit while typing and is caught only on leaving the box, where a note
    // comes up and the entry is raised to 1.
    TypeInto(d.txtPDDays, "0");
    {
        ModalScript script;
        script.MsgBox(kNote, Exact("'Past due days' cannot be less than 1."), forms::vbOK);
        Press(Qt::Key_Tab);
    }
    EXPECT_EQ(d.txtPDDays->text(), "1");
    EXPECT_TRUE(d.PrefsChanged);
    Save();
    EXPECT_EQ(Key("DEFS", "bpddy"), "1");
    EXPECT_EQ(Prefs.PastDueDays, 1);
}

// The clear-below amount is read by the one amount reader: a text that is
// no amount is refused when the box is left, naming the box, and kept as
// typed, never taken as 0.00; Save does not write it.
TEST_F(PrefsDialogTest, ClearBelowAmountRefusesWhatIsNoAmount)
{
    Open(Fixture(dataDir));
    frmPrefs& d = *dialog;
    ShowTab(3);
    const QString refused =
        "The entry in \"Automatically clear unpaid billed amounts less than\" is refused: it is no amount.";
    // A lone point is a character the box accepts, as an amount may start with one, so it is
    // refused only when the whole text is read on leaving.
    TypeInto(d.txtCompPstDu, ".");
    {
        ModalScript script;
        script.MsgBox("Invalid Entry", Exact(refused), forms::vbOK);
        Press(Qt::Key_Tab);
    }
    EXPECT_EQ(QApplication::focusWidget(), d.txtCompPstDu);
    EXPECT_EQ(d.txtCompPstDu->text(), ".");
    {
        // The click leaves the box (its check says so) and Save reads it again.
        ModalScript script;
        script.MsgBox("Invalid Entry", Exact(refused), forms::vbOK);
        script.MsgBox("Invalid Entry", Exact(refused), forms::vbOK);
        Click(d.cmdSave);
    }
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), d.txtCompPstDu);
    // The refused Save must leave the line as it was, at the 1.5 of the fixture.
    EXPECT_EQ(Key("DEFS", "clr"), "1.5");
    // Corrected, it is taken.
    TypeInto(d.txtCompPstDu, "2");
    Press(Qt::Key_Tab);
    // The accepted amount gets its two decimals on leaving, while the file receives the plain 2.
    EXPECT_EQ(d.txtCompPstDu->text(), "2.00");
    Save();
    EXPECT_EQ(Key("DEFS", "clr"), "2");
    EXPECT_EQ(Prefs.ClearBelowAmt, 2.0);
}

// The flat late fee is money: a text that is no amount is refused on leaving
// its box and at Save, naming the box, and the file keeps the fee it held.
TEST_F(PrefsDialogTest, FlatLateFeeRefusesWhatIsNoAmount)
{
    Open(Fixture(dataDir));
    frmPrefs& d = *dialog;
    ShowTab(3);
    // The stored fee is the percentage 5.2500. Choosing the flat type below must not touch it
    // until a Save is accepted.
    const QString before = Key("DEFS", "blfamt");
    const QString refused = "The entry in \"Flat dollar amount when delinquent\" is refused: it is no amount.";
    Click(d.optLtFeeType(0));
    TypeInto(d.txtLtFeeAmt(0), ".");
    {
        ModalScript script;
        script.MsgBox("Invalid Entry", Exact(refused), forms::vbOK);
        Press(Qt::Key_Tab);
    }
    EXPECT_EQ(QApplication::focusWidget(), d.txtLtFeeAmt(0));
    EXPECT_EQ(d.txtLtFeeAmt(0)->text(), ".");
    {
        // The same box twice for one click, as with the clear-below amount: once when the focus
        // leaves the box, once when Save reads it.
        ModalScript script;
        script.MsgBox("Invalid Entry", Exact(refused), forms::vbOK);
        script.MsgBox("Invalid Entry", Exact(refused), forms::vbOK);
        Click(d.cmdSave);
    }
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(Key("DEFS", "blfamt"), before);
    // An amount that can be read ends the refusals: the focus may leave and the text is formatted
    // with two decimals.
    TypeInto(d.txtLtFeeAmt(0), "25");
    Press(Qt::Key_Tab);
    EXPECT_EQ(d.txtLtFeeAmt(0)->text(), "25.00");
}

TEST_F(PrefsDialogTest, FunctionKeyTexts)
{
    // F4 gets a doubled ampersand in the file, to be shown as one and written back doubled.
    Open(Fixture(dataDir).replace("F4=Ins\n", "F4=F&&EC Ins\n"));
    frmPrefs& d = *dialog;
    ShowTab(2);
    Focus(d.txtFShort(3));
    EXPECT_EQ(d.pnlStatus->text(), "Enter the short descriptive text to be displayed for key F5");
    // Empties the short text of F3, box 1. Its long text "Fee paid" is left in place, so that Save
    // has something to drop.
    TypeInto(d.txtFShort(1), "");
    QTest::keyClick(d.txtFShort(1), Qt::Key_Delete);
    // In the file double quotes enclose a text whose trailing blank has to last, as in T6="Pymt
    // rec'd ", so a quote typed inside a text is turned into an apostrophe.
    TypeInto(d.txtFLong(2), "Kept \"long\"");
    EXPECT_EQ(d.txtFLong(2)->text(), "Kept 'long'") << "a double quote becomes an apostrophe";
    Focus(d.txtFShort(3));
    d.txtFShort(3)->clear();
    // An ampersand is typed once, as the legend shows it; the file keeps it
    // doubled, as its captions always have.
    TypeInto(d.txtFShort(3), "B&C");
    Focus(d.txtFLong(3)); // no question asked
    EXPECT_EQ(d.txtFShort(3)->text(), "B&C");
    EXPECT_EQ(d.txtFShort(2)->text(), "F&EC Ins") << "read from the file's F&&EC Ins";
    Save();
    // An emptied short text is stored as "(none)", in the file and in Prefs alike, and not as an
    // empty value.
    EXPECT_EQ(Key("FKEYS", "F3"), "(none)");
    EXPECT_EQ(Key("FKEYS", "T3"), "") << "a long text without a short text is dropped";
    EXPECT_EQ(Key("FKEYS", "T4"), "Kept 'long'");
    EXPECT_EQ(Key("FKEYS", "F4"), "F&&EC Ins") << "written back as it was read";
    EXPECT_EQ(Key("FKEYS", "F5"), "B&&C");
    EXPECT_EQ(Prefs.FKeyText[1][0], "(none)");
    EXPECT_EQ(Prefs.FKeyText[1][1], "");
    // Prefs holds the ampersand once, as typed. The doubling is done only on the way to the file
    // and undone on reading.
    EXPECT_EQ(Prefs.FKeyText[3][0], "B&C");
}

// Function-key texts the user leaves alone are written back as they were read:
// a short text longer than its box, and texts whose quotes keep their
// trailing blanks, even after a visit to each box. The box's length holds
// for what is typed.
TEST_F(PrefsDialogTest, FunctionKeysLeftAloneAreWrittenBackAsRead)
{
    Open(Fixture(dataDir)
             .replace("F6=Pay\nT6=Payment \n", "F6=Pymt Rec'd\nT6=\"Pymt rec'd \"\n")
             .replace("F7=Adv\nT7=Advance \n", "F7=\"Adv for \"\nT7=\"Advance for \"\n"));
    frmPrefs& d = *dialog;
    ShowTab(2);
    // "Pymt Rec'd" has ten characters, one more than can be typed into the box. Text loaded from
    // the file must not be cut to that length.
    EXPECT_EQ(d.txtFShort(4)->text(), "Pymt Rec'd");
    EXPECT_EQ(d.txtFLong(4)->text(), "Pymt rec'd ");
    // Only visits the boxes and leaves them with Tab. If leaving a box trimmed or cut its text,
    // PrefsChanged would be set here and the shortened text would be saved.
    for (QLineEdit* box : {d.txtFShort(4), d.txtFLong(4), d.txtFShort(5), d.txtFLong(5)}) {
        Focus(box);
        Press(Qt::Key_Tab);
    }
    EXPECT_EQ(d.txtFShort(4)->text(), "Pymt Rec'd");
    EXPECT_FALSE(d.PrefsChanged);
    TypeInto(d.txtFShort(0), "Interest paid");
    // Typing stops after nine characters, which here is "Interest" and the blank after it. The
    // blank is dropped when the text is saved, as the F2 line below shows.
    EXPECT_EQ(d.txtFShort(0)->text(), "Interest ");
    Save();
    const QByteArray file = FileText(App.IniPath);
    // Each line is searched with a line break on both sides, so it must match in full: a missing
    // quote, a lost blank or extra text at the end makes the search fail.
    for (const char* line : {"\nF2=Interest\n", "\nF6=Pymt Rec'd\n", "\nT6=\"Pymt rec'd \"\n", "\nF7=\"Adv for \"\n",
                             "\nT7=\"Advance for \"\n"})
        EXPECT_TRUE(file.contains(line)) << line << " in\n" << file.toStdString();
    EXPECT_EQ(Prefs.FKeyText[4][0], "Pymt Rec'd");
    EXPECT_EQ(Prefs.FKeyText[4][1], "Pymt rec'd ");
    EXPECT_EQ(Prefs.FKeyText[5][0], "Adv for ");
}

TEST_F(PrefsDialogTest, KeysMoveTheFocus)
{
    Open(Fixture(dataDir));
    frmPrefs& d = *dialog;
    Focus(d.txtCompAddr1);
    Press(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), d.txtCompAddr2);
    Press(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), d.txtCompAddr1);
    Press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d.txtCompAddr2);
    Focus(d.chkFooter);
    Press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d.chkRtIndx) << "the next box of the row";
    Focus(d.chkSubtractEscrow);
    Press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d.txtCompName) << "the last control of a tab leads back to its first";
    // Esc puts back the text the field had when it got the focus.
    TypeInto(d.txtCompAddr3, "changed");
    Press(Qt::Key_Escape);
    EXPECT_EQ(d.txtCompAddr3->text(), "(603) 555-0100");
    // Enter goes where Tab goes: the next control on the screen.
    ShowTab(3);
    // Tab sets the expectation and Enter is measured against it, so the test still holds when
    // controls are rearranged. The list needs its type spelled out because the controls have to be
    // held as plain QWidget pointers.
    for (QWidget* from : std::initializer_list<QWidget*>{d.chkCompDel, d.chkCompAtty}) {
        Focus(from);
        Press(Qt::Key_Tab);
        QWidget* byTab = QApplication::focusWidget();
        Focus(from);
        Press(Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), byTab) << from->objectName().toStdString();
        // Without this check the comparison above would also pass if neither key moved the focus
        // at all.
        EXPECT_NE(byTab, from);
    }
}

TEST_F(PrefsDialogTest, PathShortening)
{
    // The separator is given in each case, so that paths with backslashes can be checked on a
    // system that uses slashes, and the other way round.
    struct Case {
        QString path;
        int maxLen;
        QChar sep;
        QString expected;
    };
    // Whole folders are dropped from the middle, and as many leading ones are kept as fit. In the
    // first case "C:\Program Files\Lending\...\2001" takes 33 of 35 characters; with "\Data Files"
    // it would take 44. The path of the lender's books has exactly 23 characters, so it stays
    // whole at 23 and is shortened at 22. The last folder is kept in full even when the result is
    // then longer than the limit.
    const Case cases[] = {
        {R"(C:\Program Files\Lending\Data Files\Archive\2001)", 35, '\\', R"(C:\Program Files\Lending\...\2001)"},
        {"/Program Files/Lending/Data Files/Archive/2001", 35, '/', "/Program Files/Lending/.../2001"},
        {"/srv/corvane/data", 35, '/', "/srv/corvane/data"},
        {"", 35, '/', ""},
        {"/home/lender/books/2026", 23, '/', "/home/lender/books/2026"},
        {"/home/lender/books/2026", 22, '/', "/home/lender/.../2026"},
        // A last part longer than the room keeps only the head up to the colon.
        {R"(C:\Data\A very long folder name of the archive)", 35, '\\',
         R"(C:\...\A very long folder name of the archive)"},
        {"/data/A very long folder name of the archive", 35, '/', "/.../A very long folder name of the archive"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frmPrefs::TruncatePath(c.path, c.maxLen, c.sep), c.expected) << c.path.toStdString();
}

TEST_F(PrefsDialogTest, BackwardSearch)
{
    struct Case {
        int start;
        QString target;
        QString pattern;
        int expected;
    };
    // Positions count from 1 and a result of 0 means not found. In "C:\A\B" the backslashes are at
    // 3 and 5. The start counts from the right end: 2 begins at position 5 and finds that one, 3
    // begins at position 4 and finds the one at 3. A start of 0 searches the whole text, and one
    // beyond its length finds nothing. For a longer pattern the result is the position of its
    // first character, so "bc" in "abcabc" gives 5.
    const Case cases[] = {
        {0, R"(C:\A\B)", "\\", 5}, {1, R"(C:\A\B)", "\\", 5},  {2, R"(C:\A\B)", "\\", 5},
        {3, R"(C:\A\B)", "\\", 3}, {99, R"(C:\A\B)", "\\", 0}, {0, R"(C:\A\B)", "", 0},
        {0, "", "\\", 0},          {0, "ab", "abc", 0},        {0, "abcabc", "bc", 5},
        {0, "abcabc", "x", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frmPrefs::SGBkwdInstrS(c.start, c.target, c.pattern), c.expected)
            << c.start << " " << c.target.toStdString() << " " << c.pattern.toStdString();
}

TEST_F(PrefsDialogTest, MissingDataFolderFallsBackToTheProgramFolder)
{
    {
        ModalScript script;
        // The box comes up while the dialog is being opened, so the script has to surround Open
        // itself.
        script.MsgBox("Default File Path error",
                      Exact("Your default Directory could not be accessed.  Resetting to the current application "
                            "drive and path.[76]"),
                      forms::vbOK);
        Open(Fixture(dir.file("gone")));
    }
    EXPECT_EQ(dialog->ChosenDir, App.AppDir);
    // No script here: falling back to the program folder is not a change by the user, so Cancel
    // asks nothing.
    Click(dialog->cmdCancel);
    EXPECT_EQ(Prefs.DefDataDir, dir.file("gone")) << "Cancel puts the variable back";
}

TEST_F(PrefsDialogTest, FolderChooserSetsTheDataFolder)
{
    Open(Fixture(dataDir));
    frmPrefs& d = *dialog;
    QDir(dir.path()).mkpath("books");
    ShowTab(1);
    {
        ModalScript script;
        script.Directory("Default path for saved data files:", dir.file("books"));
        Click(d.Dir1);
        // An empty answer is what the chooser gives when the user cancels it. It must not be taken
        // as an empty folder, which would bring back the default.
        script.Directory("Default path for saved data files:", "");
        Click(d.Dir1);
    }
    EXPECT_EQ(d.ChosenDir, dir.file("books")) << "a cancelled choice keeps the folder";
    EXPECT_TRUE(d.PrefsChanged);
    Save();
    EXPECT_EQ(Key("DEFS", "ddrv"), "/");
    EXPECT_EQ(Key("DEFS", "ddir"), dir.file("books"));
    EXPECT_EQ(Prefs.DefDataDir, dir.file("books"));
}

// ---- Printer, font and paper ---------------------------------------------------------------

// Without a printer the printer and font choices are off, while the paper
// list still shows the saved default paper size among every size the program
// knows, and takes another.
TEST_F(PrefsDialogTest, WithoutAPrinterTheFrameIsDisabledAndSavesNone)
{
    print::FakePrinterSystem none;
    print::PrinterSelection bare(none);
    dir.write("Corvane.ini", Fixture(dataDir));
    // Done by hand and not through Open, because loading and opening must both use the printer
    // control without printers, and Open passes the fixture's own.
    LoadPrefsFrom(App.IniPath, App.AppDir, bare);
    OpenDialog(bare);
    frmPrefs& d = *dialog;
    EXPECT_EQ(d.lblPrtrName->text(), "(no printer is attached to this system)");
    EXPECT_EQ(forms::Tag(d.lblPrtrName), "NOPRINTER");
    EXPECT_EQ(d.lblFontName->text(), "(no printer fonts available)");
    EXPECT_FALSE(d.cmdPrtrDefs(0)->isEnabled());
    EXPECT_FALSE(d.cmdPrtrDefs(1)->isEnabled());
    EXPECT_TRUE(d.cboPgSize->isEnabled());
    // findText returns -1 for a text that is not in the list, so any index from 0 up means that
    // the size is offered.
    for (const char* size : {"Letter 8 1/2 x 11 in", "Legal 8 1/2 x 14 in", "A4 210 x 297 mm", "A5 148 x 210 mm"})
        EXPECT_GE(d.cboPgSize->findText(size), 0) << size;
    EXPECT_EQ(d.cboPgSize->currentText(), "Legal 8 1/2 x 14 in") << "the saved dpgsz 5";
    EXPECT_EQ(bare.PaperSize(), 5);
    EXPECT_FALSE(d.PrefsChanged);
    Save();
    // Nothing was changed by the user: the start-up's ",," stays, and so does
    // the paper size for when a printer comes back.
    EXPECT_EQ(Key("DEFS", "dprtr"), ",,");
    EXPECT_EQ(Key("DEFS", "dpgsz"), "5");
    EXPECT_EQ(Prefs.DefPaperSize, 5);

    // The user picks another size from the list: it is the new default.
    OpenDialog(bare);
    ShowTab(1);
    QComboBox* list = dialog->cboPgSize;
    Focus(list);
    // Picks the size with the Down key, as a user would. The second condition ends the loop at the
    // last entry when the size is not in the list, and the check after it then stops the test.
    while (list->currentText() != "A4 210 x 297 mm" && list->currentIndex() + 1 < list->count())
        Press(Qt::Key_Down);
    ASSERT_EQ(list->currentText(), "A4 210 x 297 mm");
    EXPECT_EQ(bare.PaperSize(), 9) << "a picked size goes to the print control at once";
    Save();
    EXPECT_EQ(Key("DEFS", "dpgsz"), "9");
    EXPECT_EQ(Prefs.DefPaperSize, 9);

    // A queue installed while the program runs, none of them the system's
    // default: the next opening of the dialog finds it and names it.
    none.SetPrinters({{"Back Office", "", "ipp://back", {1, 9}}, {"Annex", "", "", {1}}}, QString());
    OpenDialog(bare);
    EXPECT_EQ(dialog->lblPrtrName->text(), "Back Office on ipp://back");
    EXPECT_EQ(forms::Tag(dialog->lblPrtrName), "");
    EXPECT_TRUE(dialog->cmdPrtrDefs(0)->isEnabled());
    EXPECT_TRUE(dialog->cmdPrtrDefs(1)->isEnabled());
    // With a printer found, the list shrinks from every known size to the two that "Back Office"
    // names, 1 and 9.
    EXPECT_EQ(dialog->cboPgSize->count(), 2);
    Save();
    // The program uses the printer it found; the settings line, which the
    // user did not change, keeps what it held (the start-up finds the
    // printer again the same way).
    EXPECT_EQ(Prefs.DefPrinter, "Back Office,,");
    EXPECT_EQ(Key("DEFS", "dprtr"), ",,");

    // The queue in use removed: the one left is used in its place.
    none.SetPrinters({{"Annex", "", "", {1}}}, QString());
    OpenDialog(bare);
    EXPECT_EQ(dialog->lblPrtrName->text(), "Annex");
    Save();
    EXPECT_EQ(Prefs.DefPrinter, "Annex,,");
}

TEST_F(PrefsDialogTest, PrinterWithFourPaperSizes)
{
    Open(Fixture(dataDir));
    frmPrefs& d = *dialog;
    QStringList sizes;
    // Each entry is checked as its text with the paper number stored behind it, since that number
    // and not the position goes to the printer control and into dpgsz: index 2 stands for paper 9.
    for (int i = 0; i < d.cboPgSize->count(); ++i)
        sizes << d.cboPgSize->itemText(i) + "=" + d.cboPgSize->itemData(i).toString();
    EXPECT_EQ(sizes, (QStringList{"Letter 8 1/2 x 11 in=1", "Legal 8 1/2 x 14 in=5", "A4 210 x 297 mm=9",
                                  "Custom=256"}));
    ShowTab(1);
    d.cboPgSize->setCurrentIndex(2);
    EXPECT_EQ(printer.PaperSize(), 9) << "a picked size goes to the print control at once";
    Focus(d.txtTopMargin);
    TypeInto(d.txtTopMargin, ".75");
    Focus(d.cboPgSize);
    // Leaving the margin box completes the typed .75 with a leading zero and the inch mark. The
    // file gets the bare number.
    EXPECT_EQ(d.txtTopMargin->text(), "0.75\"");
    // Another printer: its own paper sizes; the chosen size stays where it can.
    {
        ModalScript script;
        // "Front Desk" knows the sizes 9 and 11, so the A4 chosen above can stay. The 5 of the
        // settings file could not have stayed, which is why A4 is picked first.
        script.Dialog("Select Printer", [](QDialog& dlg) {
            dlg.findChild<QListWidget*>("lstPrinters")->setCurrentRow(1);
            dlg.accept();
        });
        Click(d.cmdPrtrDefs(0));
    }
    EXPECT_EQ(d.lblPrtrName->text(), "Front Desk");
    // The printer is stored as its name followed by two commas, without the port that the label
    // shows.
    EXPECT_EQ(d.ChosenPrinter, "Front Desk,,");
    EXPECT_EQ(d.cboPgSize->count(), 2);
    EXPECT_EQ(d.cboPgSize->currentText(), "A4 210 x 297 mm");
    Save();
    EXPECT_EQ(Key("DEFS", "dprtr"), "Front Desk,,");
    EXPECT_EQ(Key("DEFS", "dpgsz"), "9");
    EXPECT_EQ(Key("DEFS", "dmrg1"), "0.75");
    EXPECT_EQ(Prefs.DefPrinter, "Front Desk,,");
    EXPECT_EQ(Prefs.DefTopMargin, 0.75);
}

// A raw queue, or one without a description of its device, names no paper
// sizes: it prints on what it is sent, so every size is offered.
TEST_F(PrefsDialogTest, AQueueThatNamesNoPaperSizesOffersEverySize)
{
    // Replaces the fixture's printers before the settings are loaded. The second queue has an
    // empty list of sizes, which is the case under test.
    printers.SetPrinters({{"Office Laser", "LaserWriter", "ipp://office", {1, 5, 9, 256}}, {"Raw Queue", "", "usb", {}}},
                         "Office Laser");
    Open(Fixture(dataDir));
    frmPrefs& d = *dialog;
    ShowTab(1);
    {
        ModalScript script;
        script.Dialog("Select Printer", [](QDialog& dlg) {
            auto* list = dlg.findChild<QListWidget*>("lstPrinters");
            // Chooses the row with a real click and confirms with Enter, unlike the tests that
            // call accept(). The rectangle of an item is in viewport coordinates, so the click has
            // to go to the viewport and not to the list.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
            QTest::keyClick(list, Qt::Key_Return);
        });
        Click(d.cmdPrtrDefs(0));
    }
    EXPECT_EQ(d.lblPrtrName->text(), "Raw Queue on usb");
    ASSERT_TRUE(d.cboPgSize->isEnabled());
    for (const char* size : {"Letter 8 1/2 x 11 in", "Legal 8 1/2 x 14 in", "A4 210 x 297 mm", "A5 148 x 210 mm"})
        EXPECT_GE(d.cboPgSize->findText(size), 0) << size;
    EXPECT_EQ(d.cboPgSize->currentText(), "Legal 8 1/2 x 14 in") << "the size chosen before stays";
    QComboBox* list = d.cboPgSize;
    Focus(list);
    while (list->currentText() != "A4 210 x 297 mm" && list->currentIndex() + 1 < list->count())
        Press(Qt::Key_Down);
    ASSERT_EQ(list->currentText(), "A4 210 x 297 mm");
    EXPECT_EQ(printer.PaperSize(), 9);
    Save();
    EXPECT_EQ(Key("DEFS", "dprtr"), "Raw Queue,,");
    EXPECT_EQ(Key("DEFS", "dpgsz"), "9");

    // Opened again on that queue: the size saved is the one shown.
    OpenDialog();
    // Opened from Prefs as Save left it, without loading the file, so this checks what Save
    // assigned.
    EXPECT_EQ(dialog->lblPrtrName->text(), "Raw Queue on usb");
    EXPECT_EQ(dialog->cboPgSize->currentText(), "A4 210 x 297 mm");
}

// The printer choice's caption "&Printer:" is the list's access key.
TEST_F(PrefsDialogTest, SelectPrinterListIsReachedByItsAccessKey)
{
    Open(Fixture(dataDir));
    ShowTab(1);
    // Set inside the function that runs while the dialog is open. It stays false if that function
    // never runs, so the check at the end covers this too.
    bool reached = false;
    {
        ModalScript script;
        script.Dialog("Select Printer", [&reached](QDialog& dlg) {
            auto* list = dlg.findChild<QListWidget*>("lstPrinters");
            // The focus must be away from the list first, or the access key would have nothing to
            // show. Tab is pressed at most four times, so a dialog without a button that takes the
            // focus can't keep the loop going.
            for (int i = 0; i < 4 && qobject_cast<QPushButton*>(QApplication::focusWidget()) == nullptr; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_NE(qobject_cast<QPushButton*>(QApplication::focusWidget()), nullptr);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
            reached = QApplication::focusWidget() == list;
            // Closed without accepting, so the printer in use stays.
            dlg.reject();
        });
        Click(dialog->cmdPrtrDefs(0));
    }
    EXPECT_TRUE(reached);
}

TEST_F(PrefsDialogTest, FontChoiceKeepsThePointSize)
{
    Open(Fixture(dataDir));
    frmPrefs& d = *dialog;
    ShowTab(1);
    struct Case {
        QFont chosen;
        QString label;
        float size;
    };
    QFont bold("Arial", 12);
    bold.setBold(true);
    // An ordinary font keeps the size chosen. A font with CPI in its name gets its size from the
    // pitch, whatever was picked: 10 CPI gives 12 points, 12 gives 10 and 17 gives 8, although 9
    // was chosen each time. Its label shows the pitch where other fonts show points.
    const Case cases[] = {
        {QFont("Arial", 10), "Arial - 10 pt. - Normal", 10},
        {bold, "Arial - 12 pt. - Bold", 12},
        {QFont("Courier 10 CPI", 9), "Courier 10 CPI10  - Normal", 12},
        {QFont("Courier 12 CPI", 9), "Courier 12 CPI12  - Normal", 10},
        {QFont("Courier 17 CPI", 9), "Courier 17 CPI17  - Normal", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        ModalScript script;
        script.MsgBox("SELECT A PRINTER FONT", kFontAdvice, forms::vbOK)
            .Font("Select Font", c.chosen);
        Click(d.cmdPrtrDefs(1));
        EXPECT_EQ(d.lblFontName->text(), c.label);
        // Read from Prefs before any Save: the choice takes effect in the variables at once. The
        // small font stays at 8 points for every choice and takes over the weight of the report
        // font.
        EXPECT_EQ(Prefs.RptFontSize, c.size);
        EXPECT_EQ(Prefs.SmallFontSize, 8.0f);
        EXPECT_EQ(Prefs.SmallFontWeight, Prefs.RptFontWeight);
    }
    {
        ModalScript script;
        // An empty optional stands for a chooser that was cancelled. The advice box comes first
        // all the same.
        script.MsgBox("SELECT A PRINTER FONT", kFontAdvice, forms::vbOK).Font("Select Font", std::nullopt);
        Click(d.cmdPrtrDefs(1));
    }
    EXPECT_EQ(Prefs.RptFontName, "Courier 17 CPI") << "a cancelled choice keeps the font";
    Save();
    // The last font accepted is the one written, with the size worked out from its pitch and not
    // the 9 that was picked.
    EXPECT_EQ(Key("Fonts", "reg"), "Courier 17 CPI");
    EXPECT_EQ(Key("Fonts", "rsz"), "8");
    EXPECT_EQ(Key("Fonts", "ssz"), "8");
}

// ---- Late fees ---------------------------------------------------------------------------------

// Each state of the group as the user sets it, and what Save writes for it.
TEST_F(PrefsDialogTest, LateFeeStatesAndWhatEachWrites)
{
    // One state of the group: act sets it in the dialog, keys lists the lines expected in [DEFS]
    // after Save, and check looks at the variables.
    struct Case {
        const char* name;
        std::function<void(frmPrefs&)> act;
        std::vector<std::pair<const char*, const char*>> keys;
        std::function<void()> check;
    };
    // All three start from a percentage of 5.2500 on interest with a minimum of 2.50. Off and flat
    // put the bases back to principal only and drop the minimum, so no part of the percentage is
    // left behind in the file. The amount is written as 0 when off, with two decimals when flat
    // and with four as a percentage. The box shows 1,500.00, but the file gets 1500.00 without the
    // comma.
    const std::vector<Case> cases = {
        {"off",
         [](frmPrefs& d) { Click(d.chkLateFee(0)); },
         {{"bltfee", "False"}, {"blfamt", "0"}, {"blfpct", "False"}, {"blfprn", "-1"}, {"blfint", "0"},
          {"blfmin", "False"}, {"blfmamt", "0"}, {"blf2int", "False"}},
         [] {
             EXPECT_FALSE(Prefs.LateFeesOn);
             EXPECT_FALSE(Prefs.LateFeeAsInt);
             EXPECT_TRUE(Prefs.LateFeeOnPrin);
         }},
        {"flat",
         [](frmPrefs& d) {
             Click(d.optLtFeeType(0));
             TypeInto(d.txtLtFeeAmt(0), "1500");
             Focus(d.txtCompPstDu);
             EXPECT_EQ(d.txtLtFeeAmt(0)->text(), "1,500.00");
         },
         {{"bltfee", "True"}, {"blfpct", "False"}, {"blfamt", "1500.00"}, {"blfprn", "-1"}, {"blfint", "0"},
          {"blfmin", "False"}, {"blfmamt", "0"}, {"blf2int", "True"}},
         [] {
             EXPECT_EQ(Prefs.LateFeeAmt, 1500);
             EXPECT_FALSE(Prefs.LateFeePct);
             EXPECT_FALSE(Prefs.LateFeeMinOn);
         }},
        {"percent",
         [](frmPrefs& d) {
             Click(d.chkLFInclude(0));
             TypeInto(d.txtLtFeeAmt(1), "7.5");
             Click(d.chkLateFee(1));
             EXPECT_FALSE(d.txtLtFeeAmt(2)->isEnabled());
         },
         {{"bltfee", "True"}, {"blfpct", "True"}, {"blfamt", "7.5000"}, {"blfprn", "-1"}, {"blfint", "-1"},
          {"blfmin", "False"}, {"blfmamt", "0"}, {"blf2int", "True"}},
         [] {
             EXPECT_EQ(Prefs.LateFeeAmt, 7.5);
             EXPECT_TRUE(Prefs.LateFeePct);
             EXPECT_TRUE(Prefs.LateFeeOnPrin);
             EXPECT_FALSE(Prefs.LateFeeMinOn);
             EXPECT_EQ(Prefs.LateFeeMinAmt, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same file again, because the Save of the one before has
        // rewritten the group.
        Open(Fixture(dataDir));
        ShowTab(3);
        c.act(*dialog);
        Save();
        for (const auto& [key, value] : c.keys)
            EXPECT_EQ(Key("DEFS", key), value) << key;
        c.check();
        dialog.reset();
    }
}

TEST_F(PrefsDialogTest, LateFeeGroupCouplesItsControls)
{
    QByteArray content = Fixture(dataDir);
    // "Other amounts due" is switched off as well, so that switching late fees on has to mark it
    // and say so. With the box marked already, no note comes.
    content.replace("bltfee=True", "bltfee=False").replace("cost=True", "cost=False");
    Open(content);
    frmPrefs& d = *dialog;
    ShowTab(3);
    // Off: everything but the switch disabled, the boxes greyed.
    EXPECT_FALSE(d.optLtFeeType(0)->isEnabled());
    EXPECT_EQ(d.chkLateFee(2)->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(d.chkLateFee(2)->isEnabled());
    EXPECT_EQ(d.chkLFInclude(0)->checkState(), Qt::PartiallyChecked);
    {
        ModalScript script;
        script.MsgBox(kNote, "The 'Include any Other Amount Due when printing Bills' option (above) will be automatically marked "
                            "to include any Late Fees due/past due on your Customers' bills.", forms::vbOK);
        Click(d.chkLateFee(0));
    }
    // Loaded with late fees off, the variables hold the flat defaults.
    EXPECT_TRUE(d.optLtFeeType(0)->isChecked());
    EXPECT_TRUE(d.txtLtFeeAmt(0)->isEnabled());
    EXPECT_FALSE(d.txtLtFeeAmt(1)->isEnabled());
    EXPECT_TRUE(Checked(d.chkCompAtty));
    EXPECT_TRUE(d.chkLateFee(2)->isEnabled());
    EXPECT_EQ(d.chkLFInclude(0)->checkState(), Qt::PartiallyChecked);
    {
        ModalScript script;
        script.MsgBox("Conflicting entries...", kIncludeOtherDue, forms::vbOK);
        Click(d.chkCompAtty);
    }
    // The click did unmark the box for a moment; after the message it is marked again, because
    // late fees can't be billed without it.
    EXPECT_TRUE(Checked(d.chkCompAtty));
    // Percent takes the include and minimum boxes from the variables.
    Click(d.optLtFeeType(1));
    EXPECT_TRUE(Checked(d.chkLFInclude(0)));
    EXPECT_FALSE(Checked(d.chkLFInclude(1)));
    // Unmarks the base and goes to flat and back. The mark returns because choosing the percentage
    // fills the boxes from Prefs and doesn't keep what was clicked in between.
    Click(d.chkLFInclude(0));
    Click(d.optLtFeeType(0));
    Click(d.optLtFeeType(1));
    EXPECT_TRUE(Checked(d.chkLFInclude(0))) << "back to the saved setting, not the last mark";
    // Leaving "Billed interest" with no base is refused; so is Save.
    Click(d.chkLFInclude(0));
    Focus(d.chkLFInclude(1));
    {
        ModalScript script;
        script.MsgBox("Entry required...", kCheckOneBox, forms::vbOK);
        Press(Qt::Key_Tab);
    }
    EXPECT_EQ(QApplication::focusWidget(), d.optLtFeeType(1));
    // The refused exit has brought the mark back, so it takes another click to leave both bases
    // unmarked for the Save below.
    Click(d.chkLFInclude(0));
    ShowTab(0);
    {
        ModalScript script;
        script.MsgBox("Entry required...", kCheckOneBox, forms::vbOK);
        Click(d.cmdSave);
    }
    EXPECT_TRUE(d.isVisible());
    // Save was clicked on tab 0 and brings the tab with the missing entry to the front, so that
    // the user sees what is asked for.
    EXPECT_EQ(d.vsPTab->CurrTab(), 3);
    EXPECT_EQ(Key("DEFS", "bltfee"), "False") << "nothing was written";
}

// Shift+F1, then a click on Save: the pop-up of the Preferences topic comes
// up and nothing is saved; the dialog stays open.
TEST_F(PrefsDialogTest, ShiftF1ThenAClickExplainsAndDoesNothingElse)
{
    help::SetHelpFolder(testing_support::BuildAppDir() + "/help");
    // The help folder is shared by the whole program. The guard puts it back and hides the pop-up
    // on every way out, also when an ASSERT below ends the test early.
    const auto restore = qScopeGuard([] {
        QWhatsThis::hideText();
        help::SetHelpFolder(QString());
    });
    Open(Fixture(dataDir));
    // An edit is pending, so a click that did reach Save would show in the file. The last check
    // looks for just that.
    TypeInto(dialog->txtCompName, "NEW NAME");
    Press(Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_TRUE(QWhatsThis::inWhatsThisMode());
    // Sent to the window and not to the button, so that it passes through Qt's own delivery of
    // mouse events, as a real click does. The position is the middle of the Save button in the
    // dialog's coordinates.
    QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {},
                      dialog->cmdSave->mapTo(dialog.get(), dialog->cmdSave->rect().center()));
    QCoreApplication::processEvents();
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    bool popup = false;
    // The pop-up is a private class of Qt with no public type to cast to, so it is recognised by
    // its class name among the visible top-level windows.
    for (QWidget* top : QApplication::topLevelWidgets())
        popup = popup || (top->isVisible() && QLatin1String(top->metaObject()->className()) == QLatin1String("QWhatsThat"));
    EXPECT_TRUE(popup) << "no pop-up came up";
    // 310 is the Preferences topic, the same number that the Help button passes to the help
    // viewer.
    const QString brief = help::WhatsThisText(help::HelpFolder(), 310);
    EXPECT_FALSE(brief.isEmpty());
    EXPECT_EQ(dialog->whatsThis(), brief);
    EXPECT_TRUE(dialog->isVisible()) << "the click saved";
    EXPECT_NE(Key("Comp", "cname"), "NEW NAME");
}

TEST_F(PrefsDialogTest, HelpOpensThePreferencesTopic)
{
    Open(Fixture(dataDir));
    std::vector<int> shown;
    // HelpViewer() gives access to the handler shared by the whole program. This one records the
    // topic numbers and refers to the local list, so it must be taken out again before the test
    // returns.
    HelpViewer() = [&shown](int context) { shown.push_back(context); };
    Focus(dialog->txtCompAddr2);
    Click(dialog->cmdHelp);
    // F1 in any box does what the Help button does.
    Focus(dialog->txtCompName);
    Press(Qt::Key_F1);
    HelpViewer() = nullptr;
    // Two entries, one from the button and one from F1, both with the topic of the dialog and not
    // one of the single box.
    EXPECT_EQ(shown, (std::vector<int>{310, 310}));
    EXPECT_EQ(QApplication::focusWidget(), dialog->txtCompName);
}

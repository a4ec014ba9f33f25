/*
 * These tests write small settings files into temporary folders, load them into the global Prefs
 * object, and then check its fields, the selected printer, the bytes left in the file and the
 * message boxes raised. Prefs outlives each load and each test, so a check must run, or a snapshot
 * be taken, before the next load replaces the values. Table-driven tests pair a piece of file text
 * with a check that runs straight after the load. The later tests work on single keys through
 * INIFILES, then read the settings file kept in the source tree and match its report and search
 * items against column positions listed here.
 */
#include "corvane/settings/Inifiles.h"
#include "corvane/settings/Prefs.h"
#include "platform/print/Printers.h"
#include "platform/profile/Profile.h"
#include "support/ModalScript.h"
#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

using namespace CrvnBas;
using testing_support::Exact;
using testing_support::ModalScript;
using testing_support::TempDir;

namespace {

// Passed to the loads as the program folder. The data folder preference falls back to exactly this
// text, trailing slash included, so tests compare against the constant itself.
const QString kAppDir = "/opt/corvane/";

// A file that cannot be opened gives "<missing>" and an empty one gives no bytes, so a failed
// comparison shows which of the two happened.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The system default is deliberately the second queue in the list: a fallback to the default gives
// Front Desk, while a fallback to the first queue would give Office Laser, so tests can tell the
// two apart.
print::FakePrinterSystem OfficePrinters()
{
    return print::FakePrinterSystem({{"Office Laser", "LaserWriter", "ipp://office", {1, 5}},
                                     {"Front Desk", "", "", {9}}},
                                    "Front Desk");
}

// Every preference as one text, to compare two loads.
QStringList Snapshot()
{
    // Values are compared by position, so the order has to stay the same from call to call. A
    // preference that is not added to one of these lists is not compared by the tests that use
    // snapshots.
    QStringList s = {Prefs.LenderName, Prefs.LenderAddr1, Prefs.LenderAddr2, Prefs.LenderAddr3, Prefs.DefDataDrive, Prefs.DefDataDir, Prefs.DefPrinter,
                     Prefs.RptFontName, Prefs.RptFontWeight, Prefs.SmallFontName, Prefs.SmallFontWeight, Prefs.BaseRateText};
    for (const QString& t : Prefs.DefRptFont)
        s << t;
    for (const auto& row : Prefs.FKeyText)
        s << row[0] << row[1];
    // The mark is T or F whatever form the file used, so True and -1 count as the same setting.
    for (bool b : {Prefs.FooterLender, Prefs.ToolTipsOn, Prefs.FloatRateOn, Prefs.UseLoanNumber, Prefs.PayoffMinusEscrow, Prefs.AutoLoad, Prefs.ScrollToLast,
                   Prefs.AutoDelPaidBills, Prefs.BillOtherDue, Prefs.KeepBillHist, Prefs.DupBills, Prefs.BillsReportOn, Prefs.AlignMaskOn, Prefs.AutoPastDue,
                   Prefs.LateFeesOn, Prefs.LateFeePct, Prefs.LateFeeOnPrin, Prefs.LateFeeOnInt, Prefs.LateFeeMinOn, Prefs.LateFeeAsInt})
        s << (b ? "T" : "F");
    // The casts give the braced list a single element type, which the loop needs. QString::number
    // keeps six significant digits by default, so 1234.567 becomes 1234.57 and a smaller
    // difference between two loads would go unnoticed.
    for (double d : {double(Prefs.SortPref), double(Prefs.DefZoom), double(Prefs.DefPaperSize), Prefs.DefTopMargin, double(Prefs.HideEscroDef),
                     Prefs.ClearBelowAmt, double(Prefs.PastDueDays), Prefs.LateFeeAmt, Prefs.LateFeeMinAmt, double(Prefs.RptFontSize),
                     double(Prefs.SmallFontSize), Prefs.BaseRate})
        s << QString::number(d);
    return s;
}

// GoogleTest builds a new fixture for each test, so the folder and the printer selection start
// fresh there. Several Load calls inside one test share both, and Prefs is shared by all of them.
class PrefsLoadTest : public ::testing::Test
{
protected:
    // Loads a settings file holding `content` with the office printers; any
    // message box fails the test unless scripted.
    PrefsLoad Load(const QByteArray& content)
    {
        // The same name is used every time, so a second Load in a test replaces the first file.
        // The path is kept in the member for tests that load or read the file again.
        path = dir.write("Corvane.ini", content);
        return LoadPrefsFrom(path, kAppDir, printer);
    }

    TempDir dir;
    QString path;
    // Must stay declared above the selection, which is constructed from it: members are
    // initialised in declaration order.
    print::FakePrinterSystem printers = OfficePrinters();
    print::PrinterSelection printer{printers};
};

// One row of a table-driven test: the name labels failures, the content is added to a file that
// already names a printer, and the check reads Prefs after the load. The checks capture nothing,
// so they see only global state.
struct KeyCase {
    const char* name;
    QByteArray content;
    std::function<void()> check;
};

} // namespace

// The at-load rules of single keys and groups, each from a file holding only
// the keys named (plus a printer, so nothing is written back).
TEST_F(PrefsLoadTest, KeysFollowTheirLoadRules)
{
    // Out-of-range numbers go back to the default instead of the nearest limit: sort 7 gives 1,
    // and zoom 0 and 5 both give 3. Page size differs in that 0 is kept while -3 becomes 1, and
    // 4.5 becomes 4, so a half is not rounded up. A margin of .5 is raised to 1, and 1.5 stays.
    const KeyCase cases[] = {
        {"sort empty", "sort=", [] { EXPECT_EQ(Prefs.SortPref, 1); }},
        {"sort 0", "sort=0", [] { EXPECT_EQ(Prefs.SortPref, 0); }},
        {"sort out of range", "sort=7", [] { EXPECT_EQ(Prefs.SortPref, 1); }},
        {"zoom 5", "zoom=5", [] { EXPECT_EQ(Prefs.DefZoom, 3); }},
        {"zoom 0", "zoom=0", [] { EXPECT_EQ(Prefs.DefZoom, 3); }},
        {"zoom text", "zoom=big", [] { EXPECT_EQ(Prefs.DefZoom, 3); }},
        {"zoom 2", "zoom=2", [] { EXPECT_EQ(Prefs.DefZoom, 2); }},
        {"zoom 4", "zoom=4", [] { EXPECT_EQ(Prefs.DefZoom, 4); }},
        {"page size negative", "dpgsz=-3", [] { EXPECT_EQ(Prefs.DefPaperSize, 1); }},
        {"page size 0 stays", "dpgsz=0", [] { EXPECT_EQ(Prefs.DefPaperSize, 0); }},
        {"page size A4", "dpgsz=9", [] { EXPECT_EQ(Prefs.DefPaperSize, 9); }},
        {"page size rounds", "dpgsz=4.5", [] { EXPECT_EQ(Prefs.DefPaperSize, 4); }},
        {"margin half inch", "dmrg1=.5", [] { EXPECT_EQ(Prefs.DefTopMargin, 1.0); }},
        {"margin 1.5", "dmrg1=1.5", [] { EXPECT_EQ(Prefs.DefTopMargin, 1.5); }},
        {"escrow hidden", "dhidesc=1", [] { EXPECT_EQ(Prefs.HideEscroDef, 1); }},
        {"float empty", "drtindx=", [] { EXPECT_FALSE(Prefs.FloatRateOn); }},
        {"float on, base rate still none", "drtindx=True",
         [] {
             // Switching the floating rate on does not supply a rate: the number stays at its
             // "none" mark of -99 and the text stays empty.
             EXPECT_TRUE(Prefs.FloatRateOn);
             EXPECT_EQ(Prefs.BaseRate, -99);
             EXPECT_EQ(Prefs.BaseRateText, "");
         }},
        {"loan number", "ddtxt=TRUE", [] { EXPECT_TRUE(Prefs.UseLoanNumber); }},
        {"scroll empty", "last=", [] { EXPECT_TRUE(Prefs.ScrollToLast); }},
        {"scroll 0", "last=0", [] { EXPECT_FALSE(Prefs.ScrollToLast); }},
        {"footer 0", "dftr=0", [] { EXPECT_FALSE(Prefs.FooterLender); }},
        {"tips -1", "tips=-1", [] { EXPECT_TRUE(Prefs.ToolTipsOn); }},
        {"tips false any case", "tips=fALSe", [] { EXPECT_FALSE(Prefs.ToolTipsOn); }},
        {"clear-below leading number", "clr=12.5abc", [] { EXPECT_EQ(Prefs.ClearBelowAmt, 12.5); }},
        {"history off", "hist=False", [] { EXPECT_FALSE(Prefs.KeepBillHist); }},
        {"past-due days", "bpddy=15", [] { EXPECT_EQ(Prefs.PastDueDays, 15); }},
        {"data folder kept", "ddrv=/\nddir=/srv/loans/",
         [] {
             // A stored folder is used when a drive is stored with it. The next two cases show
             // that a folder without a drive, or one of blanks only, gives way to the program
             // folder.
             EXPECT_EQ(Prefs.DefDataDrive, "/");
             EXPECT_EQ(Prefs.DefDataDir, "/srv/loans/");
         }},
        {"data folder without drive", "ddir=/srv/loans/",
         [] {
             EXPECT_EQ(Prefs.DefDataDrive, "/");
             EXPECT_EQ(Prefs.DefDataDir, kAppDir);
         }},
        {"data folder blank", "ddrv=/\nddir=  ", [] { EXPECT_EQ(Prefs.DefDataDir, kAppDir); }},
        {"late fees off ignore stored values",
         "bltfee=False\nblfamt=5\nblfpct=True\nblfprn=0\nblfint=-1\nblfmin=True\nblfmamt=2\nblf2int=True",
         [] {
             // Each detail key in this file holds something other than the value expected here, so
             // the case fails if even one of them is read while late fees are off.
             EXPECT_FALSE(Prefs.LateFeesOn);
             EXPECT_EQ(Prefs.LateFeeAmt, 0);
             EXPECT_FALSE(Prefs.LateFeePct);
             EXPECT_TRUE(Prefs.LateFeeOnPrin);
             EXPECT_FALSE(Prefs.LateFeeOnInt);
             EXPECT_FALSE(Prefs.LateFeeMinOn);
             EXPECT_EQ(Prefs.LateFeeMinAmt, 0);
             EXPECT_FALSE(Prefs.LateFeeAsInt);
         }},
        {"late fees percent", "bltfee=True\nblfamt=05.2500\nblfpct=True\nblfprn=0\nblfint=-1\nblfmin=True\n"
                              "blfmamt=2.50\nblf2int=True",
         [] {
             // With fees on and the percent flag set, every detail key counts. 05.2500 is read as
             // 5.25, 0 as false and -1 as true, so the fee is based on interest and not on
             // principal.
             EXPECT_TRUE(Prefs.LateFeesOn);
             EXPECT_EQ(Prefs.LateFeeAmt, 5.25);
             EXPECT_TRUE(Prefs.LateFeePct);
             EXPECT_FALSE(Prefs.LateFeeOnPrin);
             EXPECT_TRUE(Prefs.LateFeeOnInt);
             EXPECT_TRUE(Prefs.LateFeeMinOn);
             EXPECT_EQ(Prefs.LateFeeMinAmt, 2.5);
             EXPECT_TRUE(Prefs.LateFeeAsInt);
         }},
        {"late fees flat ignore the percent base and an unticked minimum",
         "bltfee=True\nblfamt=15.00\nblfpct=False\nblfprn=0\nblfint=-1\nblfmin=False\nblfmamt=2.50",
         [] {
             // The base keys are the same as in the percent case, but with a flat fee they are
             // ignored and principal stays on. The stored minimum of 2.50 becomes 0 because its
             // own flag is off. The case before left LateFeeOnInt true and the minimum at 2.5, so
             // this also shows that old values do not survive a load.
             EXPECT_EQ(Prefs.LateFeeAmt, 15.0);
             EXPECT_TRUE(Prefs.LateFeeOnPrin);
             EXPECT_FALSE(Prefs.LateFeeOnInt);
             EXPECT_EQ(Prefs.LateFeeMinAmt, 0);
         }},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The DEFS section is still open when the content is added, so "sort=7" lands under it,
        // below the printer line. Front Desk is installed, which avoids the printer fallback and
        // its write. The assertion ends the whole test if the file was not found, since later
        // checks would then mean nothing.
        ASSERT_TRUE(Load("[DEFS]\ndprtr=Front Desk,,\n" + c.content + "\n").fileFound);
        c.check();
    }
}

// A report font without a name drops its stored size and weight and becomes Arial 9 Normal. A
// report font with a name but no usable size becomes 10 and keeps its weight. The small font falls
// back to 8 in both situations.
TEST_F(PrefsLoadTest, FontsFallBackByTheirOwnRules)
{
    const KeyCase cases[] = {
        {"name with size 0", "[Fonts]\nreg=Times New Roman\nrsz=0\nrwt=Bold",
         [] {
             // DefRptFont holds the same font as text, and it must follow the corrected size: "10"
             // here, not the stored "0".
             EXPECT_EQ(Prefs.RptFontName, "Times New Roman");
             EXPECT_EQ(Prefs.RptFontSize, 10.0f);
             EXPECT_EQ(Prefs.RptFontWeight, "Bold");
             EXPECT_EQ(Prefs.DefRptFont, (std::array<QString, 3>{"Times New Roman", "10", "Bold"}));
         }},
        {"name absent", "[Fonts]\nrsz=14\nrwt=Bold",
         [] {
             // The stored 14 and Bold are ignored because they belong to a font that has no name.
             EXPECT_EQ(Prefs.RptFontName, "Arial");
             EXPECT_EQ(Prefs.RptFontSize, 9.0f);
             EXPECT_EQ(Prefs.RptFontWeight, "Normal");
             EXPECT_EQ(Prefs.DefRptFont, (std::array<QString, 3>{"Arial", "9", "Normal"}));
         }},
        {"size and weight as stored", "[Fonts]\nreg=Liberation Serif\nrsz=11.5\nrwt=\nsml=Arial\nssz=7\nswt=bold",
         [] {
             // Fractional sizes are kept, an empty weight means Normal, and "bold" is brought to
             // the spelling "Bold".
             EXPECT_EQ(Prefs.RptFontSize, 11.5f);
             EXPECT_EQ(Prefs.RptFontWeight, "Normal");
             EXPECT_EQ(Prefs.DefRptFont[1], "11.5");
             EXPECT_EQ(Prefs.SmallFontSize, 7.0f);
             EXPECT_EQ(Prefs.SmallFontWeight, "Bold");
         }},
        {"small with size 0", "[Fonts]\nsml=Courier\nssz=0\nswt=Bold",
         [] {
             EXPECT_EQ(Prefs.SmallFontName, "Courier");
             EXPECT_EQ(Prefs.SmallFontSize, 8.0f);
         }},
        {"small absent", "[Fonts]\nssz=12\nswt=Bold",
         [] {
             EXPECT_EQ(Prefs.SmallFontName, "Arial");
             EXPECT_EQ(Prefs.SmallFontSize, 8.0f);
             EXPECT_EQ(Prefs.SmallFontWeight, "Normal");
         }},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The content opens its own section here, so the DEFS part ends after the printer line.
        Load("[DEFS]\ndprtr=Front Desk,,\n" + c.content + "\n");
        c.check();
    }
}

// The default texts are all or nothing. If no short text is stored, every row takes its default;
// as soon as one is stored, all rows are taken from the file and those it lacks stay empty. Row
// numbers are the key number less two, so F2 is row 0 and F5 is row 3.
TEST_F(PrefsLoadTest, FunctionKeysDefaultOnlyWhenNoShortTextIsStored)
{
    // F2 is present but empty, which does not count as a stored short text, so the defaults apply
    // even though T2 has a value.
    Load("[DEFS]\ndprtr=Front Desk,,\n[FKEYS]\nF2=\nT2=typed\n");
    EXPECT_EQ(Prefs.FKeyText[0][0], "Accr Int");
    EXPECT_EQ(Prefs.FKeyText[0][1], "Update Accr Int "); // the stored long text gives way too
    // In memory the text has one ampersand, while the file written from the defaults has it
    // doubled, as F4=F&&EC Ins.
    EXPECT_EQ(Prefs.FKeyText[2][0], "F&EC Ins") << "held as shown";
    EXPECT_EQ(Prefs.FKeyText[2][1], "F&EC Insurance ");
    EXPECT_EQ(Prefs.FKeyText[7][0], "Rate Chg");

    // The quotes around the T5 text are removed on reading and the trailing space inside them is
    // kept.
    Load("[DEFS]\ndprtr=Front Desk,,\n[FKEYS]\nF5=Flood\nT5=\"Flood policy \"\nT2=kept\n");
    EXPECT_EQ(Prefs.FKeyText[3][0], "Flood");
    EXPECT_EQ(Prefs.FKeyText[3][1], "Flood policy ");
    EXPECT_EQ(Prefs.FKeyText[0][1], "kept");
    // Row 3 is left out because it is the one with a stored short text. Row 0 belongs here
    // although its long text was kept: a long text alone does not bring back the default short
    // one.
    for (int r : {0, 1, 2, 4, 5, 6, 7}) {
        SCOPED_TRACE(r);
        EXPECT_EQ(Prefs.FKeyText[r][0], "");
    }
}

// A value that does not convert leaves the default, and loading goes on with
// the next key.
TEST_F(PrefsLoadTest, GarbageLeavesTheDefault)
{
    // For text keys an empty value is a valid value, so cadr3 is cleared; for the yes/no key hist,
    // empty counts as not convertible. The unreadable values are spread over several sections to
    // show that one of them does not stop the keys after it.
    Load("[Comp]\ncname=First Bank\ncadr3=\n[DEFS]\ndprtr=Front Desk,,\ndftr=maybe\ntips=yes\nsort=abc\ndpgsz=letter\n"
         "dmrg1=wide\ndhidesc=?\nlast=x\nclr=none\ndel=perhaps\nhist=\nbpddy=ten\nbautob=-\nbltfee=sure\n"
         "[Fonts]\nreg=Arial\nrsz=big\nrwt=heavy\n[Files]\nautol=often\n");
    EXPECT_EQ(Prefs.LenderName, "First Bank");
    EXPECT_EQ(Prefs.LenderAddr1, "1234 ANYSTREET"); // absent
    EXPECT_EQ(Prefs.LenderAddr3, "");               // cleared by the user
    EXPECT_TRUE(Prefs.FooterLender);
    EXPECT_TRUE(Prefs.ToolTipsOn);
    EXPECT_EQ(Prefs.SortPref, 1);
    EXPECT_EQ(Prefs.DefPaperSize, 1);
    EXPECT_EQ(Prefs.DefTopMargin, 1.0);
    EXPECT_EQ(Prefs.HideEscroDef, 0);
    EXPECT_TRUE(Prefs.ScrollToLast);
    EXPECT_EQ(Prefs.ClearBelowAmt, 0);
    EXPECT_TRUE(Prefs.AutoDelPaidBills);
    EXPECT_TRUE(Prefs.KeepBillHist);
    EXPECT_EQ(Prefs.PastDueDays, 10);
    EXPECT_TRUE(Prefs.AutoPastDue);
    // The fallback is each key's own default and not a common one: "sure" leaves late fees off,
    // while "maybe" leaves the footer on.
    EXPECT_FALSE(Prefs.LateFeesOn);
    // The font name is present, so the unreadable size falls to 10 and not to the 9 used when the
    // name is absent.
    EXPECT_EQ(Prefs.RptFontSize, 10.0f);
    EXPECT_EQ(Prefs.RptFontWeight, "Normal");
    EXPECT_FALSE(Prefs.AutoLoad);
}

// A file holding only the printer, as older versions left it after a missing
// file: the keys it lacks take their defaults, not empty values.
TEST_F(PrefsLoadTest, AFileWithOnlyThePrinterGivesTheDefaults)
{
    // Office Laser is not the system default, so finding it selected at the end shows that the
    // saved name was used and not the fallback.
    Load("[DEFS]\ndprtr=Office Laser,,\n");
    EXPECT_EQ(Prefs.LenderName, "YOUR NAME GOES HERE");
    EXPECT_EQ(Prefs.LenderAddr3, "(999) 555-4321");
    EXPECT_TRUE(Prefs.FooterLender);
    EXPECT_EQ(Prefs.SortPref, 1);
    EXPECT_EQ(Prefs.DefZoom, 3);
    EXPECT_EQ(Prefs.RptFontName, "Arial");
    EXPECT_EQ(Prefs.RptFontSize, 9.0f); // the rule for a missing report font
    EXPECT_EQ(Prefs.PastDueDays, 10);
    EXPECT_EQ(Prefs.FKeyText[1][0], "Atty Fee");
    EXPECT_EQ(Prefs.DefPrinter, "Office Laser,,");
    EXPECT_EQ(printer.Device(), "Office Laser");
}

// Missing settings file: the defaults, written whole to a new file, and the
// message; the next start reads the same values back.
TEST_F(PrefsLoadTest, MissingFileWritesEveryDefaultAndSaysSo)
{
    // A file of zero length is treated like no file at all, so both starts must end the same way.
    // The "<missing>" text only marks the first pass and is not written anywhere.
    for (const QByteArray& start : {QByteArray("<missing>"), QByteArray()}) {
        SCOPED_TRACE(start.isEmpty() ? "empty file" : "no file");
        path = dir.file("Corvane.ini");
        // The second pass would otherwise find the complete file that the first one left behind.
        QFile::remove(path);
        if (start.isEmpty())
            dir.write("Corvane.ini", start);
        // The default is false, so a true value set beforehand shows that the load really resets
        // preferences and does not just leave them alone.
        Prefs.AutoLoad = true;
        {
            // The script lives only inside this block, so the message is expected for the first
            // load and not for the second load further down.
            ModalScript script;
            script.MsgBox("Caution...",
                          Exact("Unable to locate your Corvane.ini file in the program subdirectory!  All defaults "
                                "have been reset to their original 'setup' status.\n\n(If you have a backup of this "
                                "file you should restore it ... otherwise you should select Edit | Preferences to "
                                "reenter your default settings.)"),
                          forms::vbOK);
            EXPECT_FALSE(LoadPrefsFrom(path, kAppDir, printer).fileFound);
            ASSERT_EQ(script.asked().size(), 1u);
            EXPECT_EQ(script.asked()[0].style, forms::vbInformation);
        }
        EXPECT_FALSE(Prefs.AutoLoad);
        EXPECT_EQ(Prefs.RptFontSize, 10.0f);
        EXPECT_EQ(Prefs.DefPrinter, "Front Desk,,");
        EXPECT_EQ(Prefs.DefDataDir, kAppDir);
        // Taken before the second load, which overwrites Prefs.
        const QStringList first = Snapshot();

        const QByteArray written = ReadAll(path);
        // Samples of how values are written: yes/no settings mostly as True or False but blfprn as
        // -1, whole numbers without decimals, the ampersand doubled, and a text with a trailing
        // space inside quotes.
        for (const char* line : {"cname=YOUR NAME GOES HERE", "dftr=True", "sort=1", "zoom=3", "dprtr=Front Desk,,",
                                 "dpgsz=1", "dmrg1=1", "bpddy=10", "blfprn=-1", "autol=False", "rsz=10",
                                 "F4=F&&EC Ins", "T2=\"Update Accr Int \""}) {
            EXPECT_TRUE(written.contains(line)) << line;
        }
        // The second start has to undo the quoting and the doubled ampersand to match the
        // snapshot. It must also find its printer installed, or the fallback would write to the
        // file again.
        EXPECT_TRUE(LoadPrefsFrom(path, kAppDir, printer).fileFound);
        EXPECT_EQ(Snapshot(), first);
        EXPECT_EQ(ReadAll(path), written); // nothing needed writing on the second start
    }
}

// The missing file cannot be created: the defaults hold in memory and the
// user hears of both failures.
TEST_F(PrefsLoadTest, MissingFileInAFolderThatCannotBeWritten)
{
    // The folder is never created, so writing the defaults fails. The failed save does not
    // suppress the missing-file message, so both boxes are scripted.
    path = dir.file("no-such-folder/Corvane.ini");
    ModalScript script;
    script.MsgBox("DATA NOT SAVED", "Error saving your data to the " + path + " file ... please investigate.",
                  forms::vbOK)
        .MsgBox("Caution...",
                "Unable to locate your Corvane.ini file in the program subdirectory!  All defaults have been reset to "
                "their original 'setup' status.\n\n(If you have a backup of this file you should restore it ... "
                "otherwise you should select Edit | Preferences to reenter your default settings.)",
                forms::vbOK);
    EXPECT_FALSE(LoadPrefsFrom(path, kAppDir, printer).fileFound);
    EXPECT_EQ(Prefs.LenderName, "YOUR NAME GOES HERE");
    EXPECT_FALSE(QFile::exists(path));
}

// A read-only settings file: the printer fallback cannot be saved, the user is
// told, the file keeps every byte and the preferences still load.
TEST_F(PrefsLoadTest, ReadOnlyFileIsReadAndLeftIntact)
{
    // The saved printer is not installed, which is what makes the load try to write. With an
    // installed printer there would be nothing to save and no message.
    const QByteArray content = "[Comp]\ncname=First Bank\n[DEFS]\ndprtr=Gone,winspool,LPT1:\nzoom=2\n";
    path = dir.write("Corvane.ini", content);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    ModalScript script;
    script.MsgBox("DATA NOT SAVED", Exact("Error saving your data to the " + path + " file ... please investigate."),
                  forms::vbOK);
    EXPECT_TRUE(LoadPrefsFrom(path, kAppDir, printer).fileFound);
    EXPECT_EQ(script.asked().at(0).style, forms::vbExclamation);
    EXPECT_EQ(ReadAll(path), content);
    EXPECT_EQ(Prefs.LenderName, "First Bank");
    EXPECT_EQ(Prefs.DefZoom, 2);
    // The fallback holds for this run although the file still names the old printer, so memory and
    // file differ after a failed save.
    EXPECT_EQ(Prefs.DefPrinter, "Front Desk,,");
}

// Only the device part of the stored text decides whether the printer is found. If it is, the
// whole text is kept as it stands, old driver and port parts included; otherwise the replacement
// is stored as the device name followed by two commas. With no printer at all the name is empty,
// which leaves just ",,".
TEST(PrefsPrinter, FallsBackToTheSystemDefault)
{
    struct Case {
        const char* name;
        QList<print::PrinterInfo> installed;
        QString defaultName;
        QByteArray stored; // the dprtr line, or nothing
        QString device;    // selected afterwards
        QString defPrinter;
        QByteArray written; // dprtr in the file afterwards
    } cases[] = {
        {"saved printer installed", OfficePrinters().Printers(), "Front Desk", "dprtr=Office Laser,,",
         "Office Laser", "Office Laser,,", "dprtr=Office Laser,,"},
        {"old three-part text kept", OfficePrinters().Printers(), "Front Desk", "dprtr=Office Laser,winspool,LPT1:",
         "Office Laser", "Office Laser,winspool,LPT1:", "dprtr=Office Laser,winspool,LPT1:"},
        {"saved printer gone", OfficePrinters().Printers(), "Front Desk", "dprtr=Gone,winspool,LPT1:",
         "Front Desk", "Front Desk,,", "dprtr=Front Desk,,"},
        {"saved printer gone, no printer at all", {}, "", "dprtr=Gone,,", "", ",,", "dprtr=,,"},
        {"nothing saved", OfficePrinters().Printers(), "Front Desk", "", "Front Desk", "Front Desk,,",
         "dprtr=Front Desk,,"},
        {"saved as 0", OfficePrinters().Printers(), "Front Desk", "dprtr=0", "Front Desk", "Front Desk,,",
         "dprtr=Front Desk,,"},
        {"saved as none, no printer", {}, "", "dprtr=,,", "", ",,", "dprtr=,,"},
        {"saved without a device", OfficePrinters().Printers(), "Front Desk", "dprtr=,winspool,LPT1:", "Front Desk",
         "Front Desk,,", "dprtr=Front Desk,,"},
        // Queues without a system default: the first queue is used and named.
        {"printers but no default", OfficePrinters().Printers(), "", "dprtr=,,", "Office Laser", "Office Laser,,",
         "dprtr=Office Laser,,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, system and selection, so a printer chosen in one case
        // cannot carry over into the next.
        TempDir dir;
        // When nothing is stored this leaves an empty line under DEFS, and the load has to add the
        // key to that section.
        const QString path = dir.write("Corvane.ini", "[Comp]\ncname=x\n[DEFS]\n" + c.stored + "\n");
        print::FakePrinterSystem system(c.installed, c.defaultName);
        print::PrinterSelection printer(system);
        LoadPrefsFrom(path, kAppDir, printer);
        EXPECT_EQ(printer.Device(), c.device);
        EXPECT_EQ(Prefs.DefPrinter, c.defPrinter);
        // The line breaks on both sides make this a match of a whole line: without them "dprtr=,,"
        // would also be found at the start of a longer value. The check below it shows that the
        // text ahead of the printer line was left alone.
        EXPECT_TRUE(ReadAll(path).contains("\n" + c.written + "\n")) << ReadAll(path).toStdString();
        EXPECT_TRUE(ReadAll(path).startsWith("[Comp]\ncname=x\n[DEFS]\n"));
    }
}

// Setting defaults on a system without printers leaves the preference empty and writes no dprtr
// key. Loading an existing file in the same situation stores ",," instead.
TEST(PrefsPrinter, DefaultsWithoutAPrinterStoreNone)
{
    TempDir dir;
    const QString path = dir.file("Corvane.ini");
    print::FakePrinterSystem none;
    print::PrinterSelection printer(none);
    LoadDefaultPrefs(path, kAppDir, printer);
    EXPECT_EQ(Prefs.DefPrinter, "");
    EXPECT_FALSE(ReadAll(path).contains("dprtr"));
    EXPECT_TRUE(ReadAll(path).contains("cname=YOUR NAME GOES HERE"));
}

// The device is the text before the first comma and the port the text after the second. Without
// any comma there is no device either, so "NoCommas" gives two empty results, and "a,b" gives a
// device but no port. Blanks around the whole text are dropped.
TEST(PrefsPrinter, DeviceAndPortOfTheStoredText)
{
    struct Case {
        const char* text;
        const char* device;
        const char* port;
    } cases[] = {
        {"HP LaserJet,winspool,LPT1:", "HP LaserJet", "LPT1:"},
        {"Office Laser,,", "Office Laser", ""},
        {",,", "", ""},
        {"", "", ""},
        {"NoCommas", "", ""},
        {"  Spaced,drv,port  ", "Spaced", "port"},
        {",drv,port", "", "port"},
        {"a,b", "a", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PrinterDeviceName(c.text), c.device);
        EXPECT_EQ(PrinterPortName(c.text), c.port);
    }
}

TEST(IniFiles, ReadAndWriteOneKey)
{
    TempDir dir;
    const QString path = dir.write("Corvane.ini", "; kept\n[System]\nLstBkup=/backups/CVN5Bkup.zip\n");
    // Section and key are found whatever their case; the file spells them System and LstBkup.
    EXPECT_EQ(INIFILES::ReadIniKey("system", "lstbkup", path), "/backups/CVN5Bkup.zip");
    // An absent key and an absent file both read as empty text, so a caller cannot tell them apart
    // from the result.
    EXPECT_EQ(INIFILES::ReadIniKey("DEFS", "dstod", path), "");
    EXPECT_EQ(INIFILES::ReadIniKey("DEFS", "dstod", dir.file("none.ini")), "");
    // The result is nonzero when the value was written and 0 when it was not.
    EXPECT_NE(INIFILES::WriteIniKey("DEFS", "dstod", "1", path), 0);
    // A new section goes at the end after an empty line, and the comment, the order and the
    // spelling of the existing lines are kept.
    EXPECT_EQ(ReadAll(path), "; kept\n[System]\nLstBkup=/backups/CVN5Bkup.zip\n\n[DEFS]\ndstod=1\n");

    QFile::setPermissions(path, QFileDevice::ReadOwner);
    ModalScript script;
    script.MsgBox("DATA NOT SAVED", Exact("Error saving your data to the " + path + " file ... please investigate."),
                  forms::vbOK);
    EXPECT_EQ(INIFILES::WriteIniKey("DEFS", "dstod", "0", path), 0);
    // The failed write left the earlier value in place.
    EXPECT_EQ(INIFILES::ReadIniKey("DEFS", "dstod", path), "1");
}

// A link planted at the settings file's name is replaced by the file itself,
// never written through, and the user is told what was there (once: the
// next write meets a file of its own).
TEST(IniFiles, ALinkAtTheNameIsReplacedAndTold)
{
    TempDir dir;
    const QString path = dir.file("Corvane.ini");
    const QString victim = dir.file("victim.txt");
    // Puts a link at the settings path that leads to the other file, so a plain write to that path
    // would change the other file.
    testing_support::Plant(testing_support::Planted::Link, path, victim);
    {
        ModalScript script;
        script.MsgBox("Settings file replaced",
                      Exact("The settings file " + path + " was a link to " + victim +
                            ".\n\nYour settings are now kept in a file of their own under that name; the file the "
                            "link led to was left as it was."),
                      forms::vbOK);
        EXPECT_NE(INIFILES::WriteIniKey("DEFS", "dstod", "1", path), 0);
    }
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    // What the link led to was read as the settings, and is kept in the file.
    EXPECT_EQ(ReadAll(path), QByteArray(testing_support::kVictimBytes) + "\n\n[DEFS]\ndstod=1\n");
    // The old content was copied into the new settings file, so the file the link led to must
    // still have its own bytes unchanged.
    EXPECT_EQ(ReadAll(victim), testing_support::kVictimBytes);
    // Nothing is scripted, so this write must finish without a message: the name now belongs to an
    // ordinary file.
    ModalScript none;
    EXPECT_NE(INIFILES::WriteIniKey("DEFS", "dstod", "0", path), 0);
}

// ---- The settings file installed with the program ---------------------------------

namespace {

// The settings file as shipped: the one in the build's program folder is the
// user's, changed by every run of the program.
QString InstalledIni()
{
    // The macro must expand to a string literal, because it is joined to the rest of the path at
    // compile time.
    return QStringLiteral(CORVANE_SOURCE_DIR "/resources/appdir/Corvane.ini");
}

// Where a table keeps its date and yes/no columns, by position.
struct TableColumns {
    int count;
    QList<int> dates;
    QList<int> yesNo;
};
const TableColumns kLnCust{31, {11, 12, 13, 14}, {24, 26, 27, 28, 30}};
const TableColumns kLnTran{20, {0, 10, 14}, {15, 17}};
const TableColumns kBilling{26, {8, 12, 13}, {9, 11, 19}};
const TableColumns kBillsOut{8, {1, 5}, {}};

// Checks one "caption + two-digit position" item against its table: the
// captions that choose a value kind must sit on columns of that kind.
void CheckItem(const QString& item, const TableColumns& table, const QStringList& yesNoCaptions,
               const QStringList& dueDayCaptions)
{
    SCOPED_TRACE(item.toStdString());
    ASSERT_GT(item.size(), 2);
    const QString caption = item.left(item.size() - 2);
    bool ok = false;
    const int pos = item.right(2).toInt(&ok);
    // toInt also accepts a sign or a leading blank, so "+7" would convert. Testing the first
    // character makes sure that both are digits.
    ASSERT_TRUE(ok && item.right(2).at(0).isDigit());
    EXPECT_LT(pos, table.count);
    // This has to come before the general test for "Date": a due-day caption ends in that word
    // too, but its position 7 is not among the date columns of the billing table, which are 8, 12
    // and 13.
    if (dueDayCaptions.contains(caption)) {
        EXPECT_EQ(pos, 7); // BILLING DueDate
    } else if (caption.endsWith("Date")) {
        EXPECT_TRUE(table.dates.contains(pos));
    }
    // Tested separately from the date rules, since the caption lists differ between the search
    // sections and the custom reports.
    if (yesNoCaptions.contains(caption)) {
        EXPECT_TRUE(table.yesNo.contains(pos));
    }
    if (caption == "Interest Basis") {
        EXPECT_EQ(pos, 10);
    }
    if (caption == "Pymt Frequency" || caption == "Payment Frequency") {
        EXPECT_EQ(pos, 6);
    }
}

} // namespace

// The installed file holds the same preferences the program sets when the file
// is missing.
TEST(InstalledSettings, HoldTheDefaults)
{
    TempDir dir;
    // Works on a copy because a load may write the printer back to the file it reads.
    ASSERT_TRUE(QFile::copy(InstalledIni(), dir.file("Corvane.ini"))) << InstalledIni().toStdString();
    print::FakePrinterSystem printers = OfficePrinters();
    print::PrinterSelection printer(printers);
    ASSERT_TRUE(LoadPrefsFrom(dir.file("Corvane.ini"), kAppDir, printer).fileFound);
    // Must be taken before the defaults are loaded, since both loads fill the same Prefs.
    const QStringList installed = Snapshot();
    // Uses the same program folder and printer selection as the load above, so the data folder and
    // printer preferences can match, and a different file name, so the copy is not overwritten.
    LoadDefaultPrefs(dir.file("defaults.ini"), kAppDir, printer);
    EXPECT_EQ(installed, Snapshot());
}

TEST(InstalledSettings, SearchAndCustomReportFieldsFitTheirTables)
{
    // The file is also read directly, which gives the number of keys in a section and the full
    // values to compare with what ReadIniKey returns.
    const profile::IniFile ini = profile::IniFile::Load(InstalledIni());
    ASSERT_TRUE(ini.existed());
    const QStringList searchYesNo = {"Floating Rate", "Active Account", "Escrow Pymts", "Collateral Position",
                                     "Bill Int Only", "Includes Interest", "Charge Late Fees"};
    const std::pair<const char*, const TableColumns*> search[] = {
        {"SrchCustFlds", &kLnCust}, {"SrchTranFlds", &kLnTran}, {"SrchBInfoFlds", &kBilling},
        {"SrchBOutFlds", &kBillsOut}};
    for (const auto& [section, table] : search) {
        SCOPED_TRACE(section);
        // The stored number is the last item's position, not how many there are: with 5 the items
        // run from 0 to 5, which makes six, and the nbr key itself brings the section to seven
        // keys. An absent or unreadable number converts to 0 and fails the next check.
        const int nbr = INIFILES::ReadIniKey(section, "nbr", InstalledIni()).toInt();
        EXPECT_GT(nbr, 0);
        EXPECT_EQ(ini.keys(section).size(), nbr + 2); // nbr and the items 0..nbr
        for (int i = 0; i <= nbr; ++i)
            CheckItem(INIFILES::ReadIniKey(section, QString::number(i), InstalledIni()), *table, searchYesNo,
                      {"Pymt Due Date"});
    }

    const QStringList customYesNo = {"Collateral Position", "Floating Rate", "Active Account",
                                     "Escrow Account",      "Interest Only", "Charge Late Fees"};
    // Custom report 2 mixes two tables, and these captions are the ones whose positions refer to
    // the customer table.
    const QStringList pastDueAccountFields = {"Branch/Office/Dept", "Servicing Officer", "Collateral Position",
                                              "Last Payment Date"};
    for (const char* key : {"0", "1", "2"}) {
        SCOPED_TRACE(key);
        const QString value = INIFILES::ReadIniKey("CustomRept", key, InstalledIni());
        EXPECT_EQ(value, ini.value("CustomRept", key)); // nothing cut at 254 characters
        ASSERT_TRUE(value.endsWith(";"));
        // The value ends with a separator, so splitting leaves an empty last piece, which is
        // skipped: "A01;B02;" gives two items.
        for (const QString& item : value.split(";", Qt::SkipEmptyParts)) {
            const QString caption = item.left(item.size() - 2);
            // Report 0 takes all its positions from the customer table and report 1 all from
            // billing. Report 2 is decided item by item, so "Last Payment Date" is checked against
            // the customer columns and a caption not on the list against billing.
            const bool account = QString(key) == "0" || (QString(key) == "2" && pastDueAccountFields.contains(caption));
            CheckItem(item, account ? kLnCust : kBilling, customYesNo, {"Due Date"});
        }
    }
}

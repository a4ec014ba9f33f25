#pragma once
// The preference variables and their load from the settings file "Corvane.ini".
// One variable per settings key, filled once at start-up (LoadPrefsFrom) and
// afterwards only by the Preferences dialog.

#include "platform/profile/Profile.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace print {
class PrinterSelection;
}

namespace CrvnBas {

// The sixteen default function-key texts, row r for key F(r+2), as they are
// shown: column 0 the legend's short text, column 1 the long text.
std::array<std::array<QString, 2>, 8> DefaultFKeyText();

// The settings file keeps a short text as a caption, where "&&" stands for one
// "&" (files written by earlier versions hold it so); the variables and the
// boxes hold the text as it is shown. StoredShortText gives the file's form.
QString ShownShortText(const QString& stored);
QString StoredShortText(const QString& shown);

// The defaults table: a fresh process, and a reset (`Prefs = Preferences{}`),
// start from these values. The data folder and drive follow the program folder
// and are set by the load.
struct Preferences
{
    // ---- Lender (section Comp) ------------------------------------------------------
    QString LenderName = QStringLiteral("YOUR NAME GOES HERE");  // cname
    QString LenderAddr1 = QStringLiteral("1234 ANYSTREET"); // cadr1
    QString LenderAddr2 = QStringLiteral("ANYTOWN, USA  99999"); // cadr2
    QString LenderAddr3 = QStringLiteral("(999) 555-4321"); // cadr3

    // ---- Program options (section DEFS unless noted) --------------------------------
    bool FooterLender = true;      // dftr
    bool ToolTipsOn = true;        // tips; the tick of Help > Show Tool Tips follows it
    int SortPref = 1;               // sort: 0 account name, 1 account number
    int DefZoom = 3;                // zoom: preview zoom mode 1..4
    bool FloatRateOn = false;       // drtindx
    bool UseLoanNumber = false;     // ddtxt
    bool PayoffMinusEscrow = false; // dminusesc
    bool AutoLoad = false;          // Files autol: open the last file at start-up
    QString DefDataDrive;           // ddrv
    QString DefDataDir;             // ddir
    QString DefPrinter;             // dprtr: "device,driver,port"; ",," for none
    int DefPaperSize = 1;           // dpgsz: Windows paper code (1, letter)
    double DefTopMargin = 1;        // dmrg1: first-page top margin, inches
    int HideEscroDef = 0;           // dhidesc: 0 or 1
    bool ScrollToLast = true;      // last
    double ClearBelowAmt = 0;       // clr

    // ---- Report fonts (section Fonts) ------------------------------------------------
    QString RptFontName = QStringLiteral("Arial");     // reg
    float RptFontSize = 10;   // rsz, points
    QString RptFontWeight = QStringLiteral("Normal");   // rwt: "Normal" or "Bold"
    QString SmallFontName = QStringLiteral("Arial");   // sml
    float SmallFontSize = 8; // ssz, points
    QString SmallFontWeight = QStringLiteral("Normal"); // swt
    // The report font as the preview starts each report: name, size, weight.
    std::array<QString, 3> DefRptFont{QStringLiteral("Arial"), QStringLiteral("10"), QStringLiteral("Normal")};

    // ---- Function keys (section FKEYS) ------------------------------------------------
    // Row r is key F(r+2); column 0 the legend's short text (F2..F9), column 1 the
    // text typed into a transaction description (T2..T9).
    std::array<std::array<QString, 2>, 8> FKeyText = DefaultFKeyText();

    // ---- Billing (section DEFS) ------------------------------------------------------
    bool AutoDelPaidBills = true; // del
    bool BillOtherDue = false;     // cost
    bool KeepBillHist = true;     // hist; enables the two bill-history menu items
    bool DupBills = false;         // bdup
    bool BillsReportOn = false;    // brept
    bool AlignMaskOn = false;      // bmask
    int PastDueDays = 10;           // bpddy
    bool AutoPastDue = true;      // bautob

    // ---- Late fees (section DEFS) ----------------------------------------------------
    bool LateFeesOn = false;    // bltfee
    double LateFeeAmt = 0;      // blfamt: the flat amount, or the percentage when LateFeePct
    bool LateFeePct = false;    // blfpct
    bool LateFeeOnPrin = true; // blfprn
    bool LateFeeOnInt = false;  // blfint
    bool LateFeeMinOn = false;  // blfmin
    double LateFeeMinAmt = 0;   // blfmamt
    bool LateFeeAsInt = false;  // blf2int

    // ---- Base rate of the open file ------------------------------------------------------
    double BaseRate = -99;  // -99 while none is recorded
    QString BaseRateText;   // BaseRate as "##0.0000", empty while none
};
inline Preferences Prefs;

// A base rate is recorded and floating rates are switched on.
inline bool BaseRateAvailable()
{
    return Prefs.FloatRateOn && Prefs.BaseRate > 0;
}

// ---- Loading ------------------------------------------------------------------------
struct PrefsLoad {
    // False when the settings file was missing: the defaults were set and
    // written, and the user was told. The caller then hides the recent-files
    // block of the File menu instead of loading it.
    bool fileFound = true;
};

// Fills every preference variable from the settings file `iniPath`. Every
// variable starts from its default, so a key that is absent, empty or does
// not convert leaves the default; keys with a rule of their own ("sort",
// "zoom", the data folder, the printer, the fonts, the function keys, the
// late-fee group) follow it. `appDir` is the program folder (the data-folder
// fallback); `printer` is the print control whose printer the saved one
// selects. The caller sets the menu states that follow the variables
// (ToolTipsOn, KeepBillHist) and loads the recent-files list.
PrefsLoad LoadPrefsFrom(const QString& iniPath, const QString& appDir, print::PrinterSelection& printer);

// Sets every preference to its default, selects the system's default printer
// and writes all of it to `iniPath`, so that the next start reads the same
// values back.
void LoadDefaultPrefs(const QString& iniPath, const QString& appDir, print::PrinterSelection& printer);

// The sixteen default function-key texts.
void SetFKeyDefaults();

// The late-fee group (section DEFS) as the settings file keeps it, in the order
// it is written, from the late-fee variables of `p`. Every writer of the group
// (the defaults, the sample file's offer, the Preferences dialog) spells its
// keys this one way: yes/no keys "True" or "False", the two percentage bases
// "-1" or "0", the flat and minimum amounts with two decimals, the percentage
// with four, and an amount that does not apply "0".
QList<profile::Entry> LateFeeSettings(const Preferences& p);

// A stored yes/no text: "True" or "False" in any case, or a number (non-zero
// is true); nothing for any other text.
std::optional<bool> YesNoValue(const QString& text);

// The parts of a stored printer "device,driver,port": the device before the
// first comma, the port after the second; empty where they are missing.
QString PrinterDeviceName(const QString& printer);
QString PrinterPortName(const QString& printer);

} // namespace CrvnBas

#pragma once
// The preference variables and their load from the settings file "Corvane.ini".
// One variable per settings key, filled once at start-up (LoadPrefsFrom) and
// afterwards only by the Preferences dialog.

#include <QString>
#include <array>
#include <optional>

namespace print {
class PrinterSelection;
}

namespace CrvnBas {

// ---- Lender (section Comp) ------------------------------------------------------
inline QString LenderName;  // cname
inline QString LenderAddr1; // cadr1
inline QString LenderAddr2; // cadr2
inline QString LenderAddr3; // cadr3

// ---- Program options (section DEFS unless noted) --------------------------------
inline bool FooterLender = false;      // dftr
inline bool ToolTipsOn = false;        // tips; the tick of Help > Show Tool Tips follows it
inline int SortPref = 0;               // sort: 0 account name, 1 account number
inline int DefZoom = 0;                // zoom: preview zoom mode 1..4
inline bool FloatRateOn = false;       // drtindx
inline bool UseLoanNumber = false;     // ddtxt
inline bool PayoffMinusEscrow = false; // dminusesc
inline bool AutoLoad = false;          // Files autol: open the last file at start-up
inline QString DefDataDrive;           // ddrv
inline QString DefDataDir;             // ddir
inline QString DefPrinter;             // dprtr: "device,driver,port"; ",," for none
inline int DefPaperSize = 0;           // dpgsz: Windows paper code
inline double DefTopMargin = 0;        // dmrg1: first-page top margin, inches
inline int HideEscroDef = 0;           // dhidesc: 0 or 1
inline bool ScrollToLast = false;      // last
inline double ClearBelowAmt = 0;       // clr

// ---- Report fonts (section Fonts) ------------------------------------------------
inline QString RptFontName;     // reg
inline float RptFontSize = 0;   // rsz, points
inline QString RptFontWeight;   // rwt: "Normal" or "Bold"
inline QString SmallFontName;   // sml
inline float SmallFontSize = 0; // ssz, points
inline QString SmallFontWeight; // swt
// The report font as the preview starts each report: name, size, weight.
inline std::array<QString, 3> DefRptFont;

// ---- Function keys (section FKEYS) ------------------------------------------------
// Row r is key F(r+2); column 0 the legend's short text (F2..F9), column 1 the
// text typed into a transaction description (T2..T9).
inline std::array<std::array<QString, 2>, 8> FKeyText;

// ---- Billing (section DEFS) ------------------------------------------------------
inline bool AutoDelPaidBills = false; // del
inline bool BillOtherDue = false;     // cost
inline bool KeepBillHist = false;     // hist; enables the two bill-history menu items
inline bool DupBills = false;         // bdup
inline bool BillsReportOn = false;    // brept
inline bool AlignMaskOn = false;      // bmask
inline int PastDueDays = 0;           // bpddy
inline bool AutoPastDue = false;      // bautob

// ---- Late fees (section DEFS) ----------------------------------------------------
inline bool LateFeesOn = false;    // bltfee
inline double LateFeeAmt = 0;      // blfamt: the flat amount, or the percentage when LateFeePct
inline bool LateFeePct = false;    // blfpct
inline bool LateFeeOnPrin = false; // blfprn
inline bool LateFeeOnInt = false;  // blfint
inline bool LateFeeMinOn = false;  // blfmin
inline double LateFeeMinAmt = 0;   // blfmamt
inline bool LateFeeAsInt = false;  // blf2int

// ---- Base rate of the open file ------------------------------------------------------
inline double BaseRate = -99;  // -99 while none is recorded
inline QString BaseRateText;   // BaseRate as "##0.0000", empty while none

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

// A stored yes/no text: "True" or "False" in any case, or a number (non-zero
// is true); nothing for any other text.
std::optional<bool> YesNoValue(const QString& text);

// The parts of a stored printer "device,driver,port": the device before the
// first comma, the port after the second; empty where they are missing.
QString PrinterDeviceName(const QString& printer);
QString PrinterPortName(const QString& printer);

} // namespace CrvnBas

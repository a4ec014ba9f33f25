#include "corvane/settings/Prefs.h"

#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/settings/Inifiles.h"
#include "platform/forms/Modal.h"
#include "platform/print/Printers.h"
#include "platform/profile/Profile.h"
#include "platform/runtime/Runtime.h"

#include <QRegularExpression>
#include <cmath>
#include <optional>

namespace CrvnBas {
namespace {

const QString kComp = QStringLiteral("Comp");
const QString kDefs = QStringLiteral("DEFS");
const QString kFiles = QStringLiteral("Files");
const QString kFonts = QStringLiteral("Fonts");
const QString kFKeys = QStringLiteral("FKEYS");

// ---- Conversions of stored texts ----------------------------------------------------
// Each gives nothing for a text that does not convert, so the variable keeps
// its default.

// The leading-number rule: the number at the start of the text ("12abc" is
// 12); a text that does not start with one does not convert.
std::optional<double> ToNumber(const QString& text)
{
    static const QRegularExpression start(QStringLiteral("^\\s*[+-]?(\\d|\\.\\d)"));
    if (!start.match(text).hasMatch())
        return std::nullopt;
    return rt::Val(text);
}

// Integer keys round to the nearest integer, halves to even.
std::optional<int> ToInt(const QString& text)
{
    const auto n = ToNumber(text);
    if (!n || std::fabs(*n) > 2147483647.0)
        return std::nullopt;
    return int(std::nearbyint(*n));
}

// Numbers as stored: plain decimal, period, no thousands separator, no
// decimals for whole numbers.
QString PlainNumber(double v)
{
    return QString::number(v, 'g', 15);
}
QString PlainNumber(float v)
{
    return QString::number(double(v), 'g', 7);
}

QString YesNo(bool v)
{
    return v ? QStringLiteral("True") : QStringLiteral("False");
}

// "Bold" in any case is bold; anything else is the normal weight.
QString Weight(const QString& text)
{
    return text.trimmed().compare(QLatin1String("Bold"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Bold")
                                                                                   : QStringLiteral("Normal");
}

// The data folder's "drive": paths here have no drive letters, only the root.
QString DriveOf(const QString& /*appDir*/)
{
    return QStringLiteral("/");
}

// Reads the keys of one loaded settings file by the profile-string rules.
class Reader
{
public:
    explicit Reader(const QString& path) : ini_(profile::IniFile::Load(path)) {}

    QString Text(const QString& section, const QString& key) const
    {
        return ini_.value(section, key).left(profile::kMaxValueLength);
    }
    // Texts: a key that is present sets the variable, also to an empty text
    // (a lender line the user cleared stays cleared); an absent key keeps it.
    void Read(const QString& section, const QString& key, QString& var) const
    {
        if (ini_.contains(section, key))
            var = Text(section, key);
    }
    void Read(const QString& section, const QString& key, bool& var) const
    {
        if (const auto v = YesNoValue(Text(section, key)))
            var = *v;
    }
    void Read(const QString& section, const QString& key, int& var) const
    {
        if (const auto v = ToInt(Text(section, key)))
            var = *v;
    }
    void Read(const QString& section, const QString& key, double& var) const
    {
        if (const auto v = ToNumber(Text(section, key)))
            var = *v;
    }
    void Read(const QString& section, const QString& key, float& var) const
    {
        if (const auto v = ToNumber(Text(section, key)))
            var = float(*v);
    }
    // A key whose empty text stands for `whenEmpty`.
    QString TextOr(const QString& section, const QString& key, const QString& whenEmpty) const
    {
        const QString t = Text(section, key);
        return t.isEmpty() ? whenEmpty : t;
    }

private:
    profile::IniFile ini_;
};

// The values of the defaults table, the printer aside.
void SetDefaultValues(const QString& appDir)
{
    LenderName = QStringLiteral("YOUR NAME GOES HERE");
    LenderAddr1 = QStringLiteral("1234 ANYSTREET");
    LenderAddr2 = QStringLiteral("ANYTOWN, USA  99999");
    LenderAddr3 = QStringLiteral("(999) 555-4321");
    FooterLender = true;
    ToolTipsOn = true;
    SortPref = 1;
    DefZoom = 3;
    FloatRateOn = false;
    UseLoanNumber = false;
    PayoffMinusEscrow = false;
    AutoLoad = false;
    DefDataDrive = DriveOf(appDir);
    DefDataDir = appDir;
    DefPrinter.clear();
    RptFontName = QStringLiteral("Arial");
    RptFontSize = 10;
    RptFontWeight = QStringLiteral("Normal");
    DefRptFont = {RptFontName, PlainNumber(RptFontSize), RptFontWeight};
    SmallFontName = QStringLiteral("Arial");
    SmallFontSize = 8;
    SmallFontWeight = QStringLiteral("Normal");
    DefPaperSize = print::pcLetter;
    DefTopMargin = 1;
    HideEscroDef = 0;
    SetFKeyDefaults();
    ScrollToLast = true;
    ClearBelowAmt = 0;
    AutoDelPaidBills = true;
    BillOtherDue = false;
    KeepBillHist = true;
    DupBills = false;
    BillsReportOn = false;
    AlignMaskOn = false;
    PastDueDays = 10;
    AutoPastDue = true;
    LateFeesOn = false;
    LateFeeAmt = 0;
    LateFeePct = false;
    LateFeeOnPrin = true;
    LateFeeOnInt = false;
    LateFeeMinOn = false;
    LateFeeMinAmt = 0;
    LateFeeAsInt = false;
    BaseRateText.clear();
    BaseRate = -99;
}

// Every preference in its stored form, as the Preferences dialog saves them.
QList<profile::Entry> StoredPrefs()
{
    QList<profile::Entry> e = {
        {kComp, "cname", LenderName.trimmed()},
        {kComp, "cadr1", LenderAddr1},
        {kComp, "cadr2", LenderAddr2},
        {kComp, "cadr3", LenderAddr3},
        {kDefs, "dftr", YesNo(FooterLender)},
        {kDefs, "tips", YesNo(ToolTipsOn)},
        {kDefs, "sort", QString::number(SortPref)},
        {kDefs, "zoom", QString::number(DefZoom)},
        {kDefs, "drtindx", YesNo(FloatRateOn)},
        {kDefs, "ddtxt", YesNo(UseLoanNumber)},
        {kDefs, "dminusesc", YesNo(PayoffMinusEscrow)},
        {kDefs, "ddrv", DefDataDrive},
        {kDefs, "ddir", DefDataDir},
        {kDefs, "dpgsz", QString::number(DefPaperSize)},
        {kDefs, "dmrg1", PlainNumber(DefTopMargin)},
        {kDefs, "dhidesc", QString::number(HideEscroDef)},
        {kDefs, "last", YesNo(ScrollToLast)},
        {kDefs, "clr", PlainNumber(ClearBelowAmt)},
        {kDefs, "del", YesNo(AutoDelPaidBills)},
        {kDefs, "cost", YesNo(BillOtherDue)},
        {kDefs, "hist", YesNo(KeepBillHist)},
        {kDefs, "bdup", YesNo(DupBills)},
        {kDefs, "brept", YesNo(BillsReportOn)},
        {kDefs, "bmask", YesNo(AlignMaskOn)},
        {kDefs, "bpddy", QString::number(PastDueDays)},
        {kDefs, "bautob", YesNo(AutoPastDue)},
        {kDefs, "bltfee", YesNo(LateFeesOn)},
        {kDefs, "blfamt", PlainNumber(LateFeeAmt)},
        {kDefs, "blfpct", YesNo(LateFeePct)},
        {kDefs, "blfprn", LateFeeOnPrin ? "-1" : "0"},
        {kDefs, "blfint", LateFeeOnInt ? "-1" : "0"},
        {kDefs, "blfmin", YesNo(LateFeeMinOn)},
        {kDefs, "blfmamt", PlainNumber(LateFeeMinAmt)},
        {kDefs, "blf2int", YesNo(LateFeeAsInt)},
        {kFiles, "autol", YesNo(AutoLoad)},
        {kFonts, "reg", RptFontName},
        {kFonts, "rsz", PlainNumber(RptFontSize)},
        {kFonts, "rwt", RptFontWeight},
        {kFonts, "sml", SmallFontName},
        {kFonts, "ssz", PlainNumber(SmallFontSize)},
        {kFonts, "swt", SmallFontWeight},
    };
    if (!DefPrinter.trimmed().isEmpty())
        e.append({kDefs, "dprtr", DefPrinter.trimmed()});
    for (int r = 0; r < 8; ++r) {
        const QString n = QString::number(r + 2);
        e.append({kFKeys, "F" + n, FKeyText[r][0]});
        e.append({kFKeys, "T" + n, FKeyText[r][1]});
    }
    return e;
}

// The saved printer is selected; one that is gone gives way to the system's
// default, which is then saved in its place.
void LoadPrinter(const Reader& in, const QString& iniPath, print::PrinterSelection& printer)
{
    DefPrinter = in.Text(kDefs, "dprtr");
    const QString saved = DefPrinter.trimmed();
    const QString device = saved.section(QLatin1Char(','), 0, 0).trimmed();
    if (!device.isEmpty() && saved != QLatin1String("0")) {
        printer.SetDevice(device);
        if (printer.Error() != print::peNotAvailable)
            return;
        DefPrinter = QStringLiteral(",,");
        printer.SetDevice(QString());
        if (printer.Error() == print::peNone)
            DefPrinter = printer.DeviceString();
    } else {
        printer.SetDevice(QString());
        DefPrinter = printer.Error() == print::peNone ? printer.DeviceString() : QStringLiteral(",,");
    }
    INIFILES::WriteIniKey(kDefs, "dprtr", DefPrinter.trimmed(), iniPath);
}

void LoadFonts(const Reader& in)
{
    RptFontName = in.Text(kFonts, "reg");
    SmallFontName = in.Text(kFonts, "sml");
    if (!RptFontName.trimmed().isEmpty()) {
        in.Read(kFonts, "rsz", RptFontSize);
        if (RptFontSize <= 0)
            RptFontSize = 10;
        RptFontWeight = Weight(in.Text(kFonts, "rwt"));
    } else {
        RptFontName = QStringLiteral("Arial");
        RptFontSize = 9;
        RptFontWeight = QStringLiteral("Normal");
    }
    DefRptFont = {RptFontName, PlainNumber(RptFontSize), RptFontWeight};
    if (!SmallFontName.trimmed().isEmpty()) {
        SmallFontWeight = Weight(in.Text(kFonts, "swt"));
        in.Read(kFonts, "ssz", SmallFontSize);
        if (SmallFontSize <= 0)
            SmallFontSize = 8;
    } else {
        SmallFontName = QStringLiteral("Arial");
        SmallFontWeight = QStringLiteral("Normal");
        SmallFontSize = 8;
    }
}

void LoadFKeys(const Reader& in)
{
    bool anyShort = false;
    for (int r = 0; r < 8; ++r) {
        const QString n = QString::number(r + 2);
        FKeyText[r][0] = in.Text(kFKeys, "F" + n);
        FKeyText[r][1] = in.Text(kFKeys, "T" + n);
        anyShort = anyShort || !FKeyText[r][0].isEmpty();
    }
    if (!anyShort)
        SetFKeyDefaults();
}

void LoadLateFees(const Reader& in)
{
    in.Read(kDefs, "bltfee", LateFeesOn);
    LateFeeAmt = 0;
    LateFeePct = false;
    LateFeeOnPrin = true;
    LateFeeOnInt = false;
    LateFeeMinOn = false;
    LateFeeMinAmt = 0;
    LateFeeAsInt = false;
    if (!LateFeesOn)
        return;
    in.Read(kDefs, "blfamt", LateFeeAmt);
    in.Read(kDefs, "blfpct", LateFeePct);
    if (LateFeePct) {
        in.Read(kDefs, "blfprn", LateFeeOnPrin);
        in.Read(kDefs, "blfint", LateFeeOnInt);
    }
    in.Read(kDefs, "blfmin", LateFeeMinOn);
    if (LateFeeMinOn)
        in.Read(kDefs, "blfmamt", LateFeeMinAmt);
    in.Read(kDefs, "blf2int", LateFeeAsInt);
}

} // namespace

void SetFKeyDefaults()
{
    static const char* const texts[8][2] = {
        {"Accr Int", "Update Accr Int "}, {"Atty Fee", "Atty fees "},        {"F&&EC Ins", "F&EC Insurance "},
        {"Flood Ins", "Flood Insurance "}, {"Pymt Rec'd", "Pymt rec'd "},    {"Adv for ", "Advance for "},
        {"Late Fee", "Late fee "},         {"Rate Chg", "Rate change "},
    };
    for (int r = 0; r < 8; ++r) {
        FKeyText[r][0] = QString::fromLatin1(texts[r][0]);
        FKeyText[r][1] = QString::fromLatin1(texts[r][1]);
    }
}

void LoadDefaultPrefs(const QString& iniPath, const QString& appDir, print::PrinterSelection& printer)
{
    SetDefaultValues(appDir);
    printer.SetDevice(QString());
    DefPrinter = printer.Error() == print::peNone ? printer.DeviceString() : QString();
    // Every default goes into the new file, so the next start reads them back
    // rather than the empty values of absent keys.
    INIFILES::WriteIniKeys(StoredPrefs(), iniPath);
}

PrefsLoad LoadPrefsFrom(const QString& iniPath, const QString& appDir, print::PrinterSelection& printer)
{
    if (!FileExists(iniPath)) {
        LoadDefaultPrefs(iniPath, appDir, printer);
        AutoLoad = false;
        forms::MsgBox("Unable to locate your Corvane.ini file in the program subdirectory!  All defaults have been "
                      "reset to their original 'setup' status.\n\n(If you have a backup of this file you should "
                      "restore it ... otherwise you should select Edit | Preferences to reenter your default "
                      "settings.)",
                      forms::vbInformation, "Caution...");
        return PrefsLoad{false};
    }

    SetDefaultValues(appDir);
    const Reader in(iniPath);
    in.Read(kComp, "cname", LenderName);
    in.Read(kComp, "cadr1", LenderAddr1);
    in.Read(kComp, "cadr2", LenderAddr2);
    in.Read(kComp, "cadr3", LenderAddr3);
    in.Read(kDefs, "dftr", FooterLender);
    in.Read(kDefs, "tips", ToolTipsOn);

    // The list order is 0 (name) or 1 (number); anything else keeps the default.
    if (const auto sort = ToInt(in.TextOr(kDefs, "sort", "1")); sort && (*sort == 0 || *sort == 1))
        SortPref = *sort;

    const auto zoom = ToNumber(in.Text(kDefs, "zoom"));
    DefZoom = zoom && *zoom >= 1 && *zoom <= 4 ? int(std::nearbyint(*zoom)) : 3;

    if (const auto v = YesNoValue(in.TextOr(kDefs, "drtindx", "0")))
        FloatRateOn = *v;
    if (!FloatRateOn)
        BaseRateText.clear();
    if (const auto rate = rt::ParseNumber(BaseRateText); rate && *rate > 0) {
        BaseRate = *rate;
    } else {
        BaseRateText.clear();
        BaseRate = -99;
    }
    if (const auto v = YesNoValue(in.TextOr(kDefs, "ddtxt", "0")))
        UseLoanNumber = *v;
    in.Read(kDefs, "dminusesc", PayoffMinusEscrow);
    in.Read(kFiles, "autol", AutoLoad);

    DefDataDrive = in.Text(kDefs, "ddrv");
    DefDataDir = DefDataDrive.trimmed().isEmpty() ? QString() : in.Text(kDefs, "ddir");
    if (DefDataDir.trimmed().isEmpty()) {
        DefDataDrive = DriveOf(appDir);
        DefDataDir = appDir;
    }

    LoadPrinter(in, iniPath, printer);
    LoadFonts(in);

    in.Read(kDefs, "dpgsz", DefPaperSize);
    if (DefPaperSize < 0)
        DefPaperSize = print::pcLetter;
    in.Read(kDefs, "dmrg1", DefTopMargin);
    if (DefTopMargin < 1)
        DefTopMargin = 1;
    in.Read(kDefs, "dhidesc", HideEscroDef);

    LoadFKeys(in);

    if (const auto v = YesNoValue(in.TextOr(kDefs, "last", "-1")))
        ScrollToLast = *v;
    in.Read(kDefs, "clr", ClearBelowAmt);
    in.Read(kDefs, "del", AutoDelPaidBills);
    in.Read(kDefs, "cost", BillOtherDue);
    in.Read(kDefs, "hist", KeepBillHist);
    in.Read(kDefs, "bdup", DupBills);
    in.Read(kDefs, "brept", BillsReportOn);
    in.Read(kDefs, "bmask", AlignMaskOn);
    in.Read(kDefs, "bpddy", PastDueDays);
    in.Read(kDefs, "bautob", AutoPastDue);
    LoadLateFees(in);
    return PrefsLoad{true};
}

std::optional<bool> YesNoValue(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    if (const auto n = rt::ParseNumber(t))
        return *n != 0;
    return std::nullopt;
}

QString PrinterDeviceName(const QString& printer)
{
    const QString t = printer.trimmed();
    const int comma = t.indexOf(QLatin1Char(','));
    return comma >= 1 ? t.left(comma) : QString();
}

QString PrinterPortName(const QString& printer)
{
    const QString t = printer.trimmed();
    const int first = t.indexOf(QLatin1Char(','));
    const int second = first < 0 ? -1 : t.indexOf(QLatin1Char(','), first + 1);
    return second >= 1 ? t.mid(second + 1) : QString();
}

} // namespace CrvnBas

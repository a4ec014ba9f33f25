/*
 * Fills the shared Prefs variables from the settings file and turns them back into stored text.
 * LoadPrefsFrom drives it: without a file, LoadDefaultPrefs sets the defaults and writes them out;
 * otherwise the defaults go in first and a Reader lays the stored keys over them. Groups whose
 * keys depend on each other (printer, fonts, function keys, late fees) have a loader each.
 * StoredPrefs and LateFeeSettings work in the other direction, so their spellings must stay ones
 * that the Reader and YesNoValue can read. Loading is not purely a read, because LoadPrinter may
 * write a replacement printer to the file.
 */
#include "corvane/settings/Prefs.h"

#include "corvane/app/AppPaths.h"
#include "corvane/settings/Inifiles.h"
#include "platform/forms/Layout.h"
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
    // The test comes before Val so that a text with no number is told apart from a real 0. Blanks
    // and one sign may lead, then a digit or a period with a digit must follow: "-.5" passes,
    // while "abc", "." and "- 5" give nothing.
    if (!start.match(text).hasMatch())
        return std::nullopt;
    return rt::Val(text);
}

// Integer keys round to the nearest integer, halves to even.
std::optional<int> ToInt(const QString& text)
{
    const auto n = ToNumber(text);
    // The limit keeps the cast below within the range of int; a larger number counts as not
    // converting, so the default stays rather than a clipped value.
    if (!n || std::fabs(*n) > 2147483647.0)
        return std::nullopt;
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(*n));
}

// Numbers as stored: plain decimal, period, no thousands separator, no
// decimals for whole numbers.
QString PlainNumber(double v)
{
    // Fifteen significant digits drop the binary tail of a double, so 0.1 + 0.2 is stored as
    // "0.3".
    return QString::number(v, 'g', 15);
}
QString PlainNumber(float v)
{
    // A float holds about seven digits. 8.1f widened to double is 8.10000038..., which the fifteen
    // digits of the other overload would show; seven give "8.1".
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
        // The cut applies to each value that goes through this class, so a longer text in the file
        // reaches the variables shortened.
        return ini_.value(section, key).left(profile::kMaxValueLength);
    }
    // Texts: a key that is present sets the variable, also to an empty text
    // (a lender line the user cleared stays cleared); an absent key keeps it.
    void Read(const QString& section, const QString& key, QString& var) const
    {
        if (ini_.contains(section, key))
            var = Text(section, key);
    }
    // The type of the variable picks the overload and with it the parsing rule. Changing a field's
    // type in Preferences therefore also changes which stored texts are accepted for it.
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
    // Uses the leading-number rule, so "12abc" sets 12, while "abc" leaves the variable as it was.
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
        // An absent key and a key with empty text end the same way here, unlike the QString
        // overload of Read, which keeps them apart. A text of blanks alone is not empty and is
        // passed on as it is.
        const QString t = Text(section, key);
        return t.isEmpty() ? whenEmpty : t;
    }

private:
    profile::IniFile ini_;
};

// The values of the defaults table, the printer aside.
void SetDefaultValues(const QString& appDir)
{
    // Replaces the whole struct, so the base rate of the open file goes back to "none recorded"
    // too, not just the values that have a key.
    Prefs = Preferences{};
    // The struct's own initialisers leave the data folder and drive empty because they cannot know
    // the program folder; these two lines complete the table.
    Prefs.DefDataDrive = DriveOf(appDir);
    Prefs.DefDataDir = appDir;
}

// Every preference in its stored form, as the Preferences dialog saves them.
QList<profile::Entry> StoredPrefs()
{
    // The list must match the keys that LoadPrefsFrom and its helpers read. A preference missing
    // here would be left out of a newly written file, and one missing there would be stored
    // without ever taking effect.
    QList<profile::Entry> e = {
        {kComp, "cname", Prefs.LenderName.trimmed()},
        {kComp, "cadr1", Prefs.LenderAddr1},
        {kComp, "cadr2", Prefs.LenderAddr2},
        {kComp, "cadr3", Prefs.LenderAddr3},
        {kDefs, "dftr", YesNo(Prefs.FooterLender)},
        {kDefs, "tips", YesNo(Prefs.ToolTipsOn)},
        {kDefs, "sort", QString::number(Prefs.SortPref)},
        {kDefs, "zoom", QString::number(Prefs.DefZoom)},
        {kDefs, "drtindx", YesNo(Prefs.FloatRateOn)},
        {kDefs, "ddtxt", YesNo(Prefs.UseLoanNumber)},
        {kDefs, "dminusesc", YesNo(Prefs.PayoffMinusEscrow)},
        {kDefs, "ddrv", Prefs.DefDataDrive},
        {kDefs, "ddir", Prefs.DefDataDir},
        {kDefs, "dpgsz", QString::number(Prefs.DefPaperSize)},
        {kDefs, "dmrg1", PlainNumber(Prefs.DefTopMargin)},
        {kDefs, "dhidesc", QString::number(Prefs.HideEscroDef)},
        {kDefs, "last", YesNo(Prefs.ScrollToLast)},
        {kDefs, "clr", PlainNumber(Prefs.ClearBelowAmt)},
        {kDefs, "del", YesNo(Prefs.AutoDelPaidBills)},
        {kDefs, "cost", YesNo(Prefs.BillOtherDue)},
        {kDefs, "hist", YesNo(Prefs.KeepBillHist)},
        {kDefs, "bdup", YesNo(Prefs.DupBills)},
        {kDefs, "brept", YesNo(Prefs.BillsReportOn)},
        {kDefs, "bmask", YesNo(Prefs.AlignMaskOn)},
        {kDefs, "bpddy", QString::number(Prefs.PastDueDays)},
        {kDefs, "bautob", YesNo(Prefs.AutoPastDue)},
        {kFiles, "autol", YesNo(Prefs.AutoLoad)},
        {kFonts, "reg", Prefs.RptFontName},
        {kFonts, "rsz", PlainNumber(Prefs.RptFontSize)},
        {kFonts, "rwt", Prefs.RptFontWeight},
        {kFonts, "sml", Prefs.SmallFontName},
        {kFonts, "ssz", PlainNumber(Prefs.SmallFontSize)},
        {kFonts, "swt", Prefs.SmallFontWeight},
    };
    e.append(LateFeeSettings(Prefs));
    // With no printer the key is left out. The next load then reads an empty device and
    // LoadPrinter tries the system's default again.
    if (!Prefs.DefPrinter.trimmed().isEmpty())
        e.append({kDefs, "dprtr", Prefs.DefPrinter.trimmed()});
    for (int r = 0; r < 8; ++r) {
        // Row 0 is F2 and T2, row 7 is F9 and T9; LoadFKeys uses the same shift.
        const QString n = QString::number(r + 2);
        // The short text alone is converted to caption form. For row 2 the defaults give F4 "F&&EC
        // Ins" but T4 "F&EC Insurance " with its single "&".
        e.append({kFKeys, "F" + n, StoredShortText(Prefs.FKeyText[r][0])});
        e.append({kFKeys, "T" + n, Prefs.FKeyText[r][1]});
    }
    return e;
}

// The saved printer is selected; one that is gone gives way to the system's
// default, which is then saved in its place.
void LoadPrinter(const Reader& in, const QString& iniPath, print::PrinterSelection& printer)
{
    Prefs.DefPrinter = in.Text(kDefs, "dprtr");
    const QString saved = Prefs.DefPrinter.trimmed();
    // The saved text is "device,driver,port" and the device alone selects the printer. For ",,"
    // the device is empty, which leads to the system's default below.
    const QString device = saved.section(QLatin1Char(','), 0, 0).trimmed();
    // A bare "0" also counts as no saved printer, although it would pass as a device name.
    if (!device.isEmpty() && saved != QLatin1String("0")) {
        printer.SetDevice(device);
        // The one error that gives up the saved printer is "not available". After success or a
        // different error the saved text stays in Prefs and the file is not touched.
        if (printer.Error() != print::peNotAvailable)
            return;
        // ",," is set first as the answer for a system without a usable default, and is replaced
        // if the default can be selected.
        Prefs.DefPrinter = QStringLiteral(",,");
        printer.SetDevice(QString());
        if (printer.Error() == print::peNone)
            Prefs.DefPrinter = printer.DeviceString();
    } else {
        printer.SetDevice(QString());
        Prefs.DefPrinter = printer.Error() == print::peNone ? printer.DeviceString() : QStringLiteral(",,");
    }
    // Reached when the saved printer was gone or none was saved. If ",," is written, its empty
    // device makes the next load look for the system's default again.
    INIFILES::WriteIniKey(kDefs, "dprtr", Prefs.DefPrinter.trimmed(), iniPath);
}

void LoadFonts(const Reader& in)
{
    // Text is used here instead of Read so that an absent name comes back empty and takes the
    // fallback branch; Read would keep "Arial" from the defaults and hide that the key is missing.
    Prefs.RptFontName = in.Text(kFonts, "reg");
    Prefs.SmallFontName = in.Text(kFonts, "sml");
    if (!Prefs.RptFontName.trimmed().isEmpty()) {
        // An absent size keeps the 10 points of the defaults table, and a stored 0 or negative
        // size is put back to 10.
        in.Read(kFonts, "rsz", Prefs.RptFontSize);
        if (Prefs.RptFontSize <= 0)
            Prefs.RptFontSize = 10;
        Prefs.RptFontWeight = Weight(in.Text(kFonts, "rwt"));
    } else {
        // Without a name the stored size and weight are ignored and the group is set as a whole,
        // at 9 points rather than the table's 10.
        Prefs.RptFontName = QStringLiteral("Arial");
        Prefs.RptFontSize = 9;
        Prefs.RptFontWeight = QStringLiteral("Normal");
    }
    // Built from the settled values, so it has to come after both branches. The size is kept as
    // text: 9.5 becomes "9.5" and 10 becomes "10".
    Prefs.DefRptFont = {Prefs.RptFontName, PlainNumber(Prefs.RptFontSize), Prefs.RptFontWeight};
    if (!Prefs.SmallFontName.trimmed().isEmpty()) {
        Prefs.SmallFontWeight = Weight(in.Text(kFonts, "swt"));
        // As with the report font, size and weight count only when a name is stored; here the
        // fallback is 8 points in both cases.
        in.Read(kFonts, "ssz", Prefs.SmallFontSize);
        if (Prefs.SmallFontSize <= 0)
            Prefs.SmallFontSize = 8;
    } else {
        Prefs.SmallFontName = QStringLiteral("Arial");
        Prefs.SmallFontWeight = QStringLiteral("Normal");
        Prefs.SmallFontSize = 8;
    }
}

void LoadFKeys(const Reader& in)
{
    bool anyShort = false;
    for (int r = 0; r < 8; ++r) {
        const QString n = QString::number(r + 2);
        // Undoes the doubling of StoredShortText, so "F&&EC Ins" in the file becomes "F&EC Ins" in
        // the variable.
        Prefs.FKeyText[r][0] = ShownShortText(in.Text(kFKeys, "F" + n));
        Prefs.FKeyText[r][1] = in.Text(kFKeys, "T" + n);
        anyShort = anyShort || !Prefs.FKeyText[r][0].isEmpty();
    }
    // The defaults return only when all eight short texts are empty, and then they replace the
    // long texts as well. If a single short text is left, the other rows stay as stored, so keys
    // the user emptied remain empty.
    if (!anyShort)
        SetFKeyDefaults();
}

void LoadLateFees(const Reader& in)
{
    in.Read(kDefs, "bltfee", Prefs.LateFeesOn);
    // The group is put into its "off" state before anything else is read, so a return below leaves
    // no value from an earlier state, whatever amounts the file still holds.
    Prefs.LateFeeAmt = 0;
    Prefs.LateFeePct = false;
    Prefs.LateFeeOnPrin = true;
    Prefs.LateFeeOnInt = false;
    Prefs.LateFeeMinOn = false;
    Prefs.LateFeeMinAmt = 0;
    Prefs.LateFeeAsInt = false;
    if (!Prefs.LateFeesOn)
        return;
    // One key serves both kinds of fee: with blfpct true the number is a percentage, otherwise a
    // flat amount.
    in.Read(kDefs, "blfamt", Prefs.LateFeeAmt);
    in.Read(kDefs, "blfpct", Prefs.LateFeePct);
    // The bases matter for a percentage alone. For a flat fee they keep the values set above,
    // principal on and interest off, which is also what LateFeeSettings stores in that case.
    if (Prefs.LateFeePct) {
        in.Read(kDefs, "blfprn", Prefs.LateFeeOnPrin);
        in.Read(kDefs, "blfint", Prefs.LateFeeOnInt);
    }
    // Read for a flat fee as well, but LateFeeSettings stores "False" unless the fee is a
    // percentage, so a group written by it leaves the minimum off.
    in.Read(kDefs, "blfmin", Prefs.LateFeeMinOn);
    if (Prefs.LateFeeMinOn)
        in.Read(kDefs, "blfmamt", Prefs.LateFeeMinAmt);
    in.Read(kDefs, "blf2int", Prefs.LateFeeAsInt);
}

} // namespace

std::array<std::array<QString, 2>, 8> DefaultFKeyText()
{
    // The row order ties each pair to its key, F2 to F9, so moving a row moves its texts to
    // another key. The short texts are in shown form with a single "&", and the blank at the end
    // of the long texts is part of them.
    static const char* const texts[8][2] = {
        {"Accr Int", "Update Accr Int "}, {"Atty Fee", "Atty fees "},        {"F&EC Ins", "F&EC Insurance "},
        {"Flood Ins", "Flood Insurance "}, {"Pymt Rec'd", "Pymt rec'd "},    {"Adv for ", "Advance for "},
        {"Late Fee", "Late fee "},         {"Rate Chg", "Rate change "},
    };
    std::array<std::array<QString, 2>, 8> keys;
    for (int r = 0; r < 8; ++r)
        keys[r] = {QString::fromLatin1(texts[r][0]), QString::fromLatin1(texts[r][1])};
    return keys;
}

QString ShownShortText(const QString& stored)
{
    return forms::LabelText(stored);
}

QString StoredShortText(const QString& shown)
{
    // Must be given the shown form once: "F&EC" becomes "F&&EC", and a second pass would make it
    // "F&&&&EC". The copy is needed because replace changes the string it is called on.
    QString s = shown;
    return s.replace(QStringLiteral("&"), QStringLiteral("&&"));
}

void SetFKeyDefaults()
{
    // Changes the variables in memory only; storing them is up to the caller.
    Prefs.FKeyText = DefaultFKeyText();
}

QList<profile::Entry> LateFeeSettings(const Preferences& p)
{
    const auto base = [](bool on) { return on ? QStringLiteral("-1") : QStringLiteral("0"); };
    // Each flag needs the one before it: no percentage without late fees, no minimum without a
    // percentage. A field still set in `p` from an earlier choice is thus stored as off when it
    // does not apply.
    const bool on = p.LateFeesOn, pct = on && p.LateFeePct, minimum = pct && p.LateFeeMinOn;
    const QString amount = !on ? QStringLiteral("0") : rt::Format(p.LateFeeAmt, pct ? u"#0.0000" : u"Fixed");
    // A 1.5 percent fee on principal with a minimum of 10 gives blfpct "True", blfamt "1.5000",
    // blfprn "-1", blfint "0" and blfmamt "10.00". A flat fee of 25 gives blfamt "25.00", blfprn
    // "-1", blfint "0" and blfmamt "0".
    return {
        {kDefs, "bltfee", YesNo(on)},
        {kDefs, "blfpct", YesNo(pct)},
        {kDefs, "blfamt", amount},
        {kDefs, "blfprn", base(!pct || p.LateFeeOnPrin)},
        {kDefs, "blfint", base(pct && p.LateFeeOnInt)},
        {kDefs, "blfmin", YesNo(minimum)},
        {kDefs, "blfmamt", minimum ? rt::Format(p.LateFeeMinAmt, u"Fixed") : QStringLiteral("0")},
        {kDefs, "blf2int", YesNo(on && p.LateFeeAsInt)},
    };
}

void LoadDefaultPrefs(const QString& iniPath, const QString& appDir, print::PrinterSelection& printer)
{
    SetDefaultValues(appDir);
    // The printer is settled before StoredPrefs builds its list, since that list includes the
    // printer when there is one.
    printer.SetDevice(QString());
    Prefs.DefPrinter = printer.Error() == print::peNone ? printer.DeviceString() : QString();
    // Every default goes into the new file, so the next start reads them back
    // rather than the empty values of absent keys.
    INIFILES::WriteIniKeys(StoredPrefs(), iniPath);
}

PrefsLoad LoadPrefsFrom(const QString& iniPath, const QString& appDir, print::PrinterSelection& printer)
{
    if (!FileExists(iniPath)) {
        LoadDefaultPrefs(iniPath, appDir, printer);
        Prefs.AutoLoad = false;
        forms::MsgBox("Unable to locate your Corvane.ini file in the program subdirectory!  All defaults have been "
                      "reset to their original 'setup' status.\n\n(If you have a backup of this file you should "
                      "restore it ... otherwise you should select Edit | Preferences to reenter your default "
                      "settings.)",
                      forms::vbInformation, "Caution...");
        return PrefsLoad{false};
    }

    // Must come before the reads: a Read that finds nothing usable leaves the variable alone, so
    // without this step values from before the load would survive.
    SetDefaultValues(appDir);
    const Reader in(iniPath);
    in.Read(kComp, "cname", Prefs.LenderName);
    in.Read(kComp, "cadr1", Prefs.LenderAddr1);
    in.Read(kComp, "cadr2", Prefs.LenderAddr2);
    in.Read(kComp, "cadr3", Prefs.LenderAddr3);
    in.Read(kDefs, "dftr", Prefs.FooterLender);
    in.Read(kDefs, "tips", Prefs.ToolTipsOn);

    // The list order is 0 (name) or 1 (number); anything else keeps the default.
    if (const auto sort = ToInt(in.TextOr(kDefs, "sort", "1")); sort && (*sort == 0 || *sort == 1))
        Prefs.SortPref = *sort;

    const auto zoom = ToNumber(in.Text(kDefs, "zoom"));
    // The range is tested before rounding: 3.6 gives 4 and 2.5 gives 2, but 4.3 and 0.8 lie
    // outside and give 3.
    Prefs.DefZoom = zoom && *zoom >= 1 && *zoom <= 4 ? int(std::nearbyint(*zoom)) : 3;

    if (const auto v = YesNoValue(in.TextOr(kDefs, "drtindx", "0")))
        Prefs.FloatRateOn = *v;
    if (!Prefs.FloatRateOn)
        Prefs.BaseRateText.clear();
    if (const auto rate = rt::ParseNumber(Prefs.BaseRateText); rate && *rate > 0) {
        Prefs.BaseRate = *rate;
    } else {
        Prefs.BaseRateText.clear();
        Prefs.BaseRate = -99;
    }
    if (const auto v = YesNoValue(in.TextOr(kDefs, "ddtxt", "0")))
        Prefs.UseLoanNumber = *v;
    in.Read(kDefs, "dminusesc", Prefs.PayoffMinusEscrow);
    in.Read(kFiles, "autol", Prefs.AutoLoad);

    Prefs.DefDataDrive = in.Text(kDefs, "ddrv");
    // The folder counts only together with a drive. If either is blank, both are replaced, so a
    // stored folder never ends up paired with a fallback drive.
    Prefs.DefDataDir = Prefs.DefDataDrive.trimmed().isEmpty() ? QString() : in.Text(kDefs, "ddir");
    if (Prefs.DefDataDir.trimmed().isEmpty()) {
        Prefs.DefDataDrive = DriveOf(appDir);
        Prefs.DefDataDir = appDir;
    }

    LoadPrinter(in, iniPath, printer);
    LoadFonts(in);

    in.Read(kDefs, "dpgsz", Prefs.DefPaperSize);
    // Negative codes become letter, while 0 and any positive code pass unchanged.
    if (Prefs.DefPaperSize < 0)
        Prefs.DefPaperSize = print::pcLetter;
    in.Read(kDefs, "dmrg1", Prefs.DefTopMargin);
    // One inch is the least top margin, so a stored 0.5 loads as 1.
    if (Prefs.DefTopMargin < 1)
        Prefs.DefTopMargin = 1;
    in.Read(kDefs, "dhidesc", Prefs.HideEscroDef);

    LoadFKeys(in);

    // An empty text counts as "-1", which is yes, whereas the two TextOr reads with "0" above take
    // empty as no.
    if (const auto v = YesNoValue(in.TextOr(kDefs, "last", "-1")))
        Prefs.ScrollToLast = *v;
    in.Read(kDefs, "clr", Prefs.ClearBelowAmt);
    in.Read(kDefs, "del", Prefs.AutoDelPaidBills);
    in.Read(kDefs, "cost", Prefs.BillOtherDue);
    in.Read(kDefs, "hist", Prefs.KeepBillHist);
    in.Read(kDefs, "bdup", Prefs.DupBills);
    in.Read(kDefs, "brept", Prefs.BillsReportOn);
    in.Read(kDefs, "bmask", Prefs.AlignMaskOn);
    in.Read(kDefs, "bpddy", Prefs.PastDueDays);
    in.Read(kDefs, "bautob", Prefs.AutoPastDue);
    LoadLateFees(in);
    return PrefsLoad{true};
}

std::optional<bool> YesNoValue(const QString& text)
{
    // Blanks around the text are ignored. "-1" and "1" are both true and "0" is false. The empty
    // result for other texts leaves the choice to the caller: Reader keeps the default, WindowPos
    // takes it as unticked.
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
    // A comma is required, and not in first place: "Laser,drv,LPT1" gives "Laser", while ",," and
    // a plain "Laser" give an empty text. LoadPrinter differs, taking a text without commas as the
    // device.
    return comma >= 1 ? t.left(comma) : QString();
}

QString PrinterPortName(const QString& printer)
{
    const QString t = printer.trimmed();
    const int first = t.indexOf(QLatin1Char(','));
    const int second = first < 0 ? -1 : t.indexOf(QLatin1Char(','), first + 1);
    // Everything after the second comma is the port, further commas included: "A,B,C" gives "C"
    // and "A,B,C,D" gives "C,D".
    return second >= 1 ? t.mid(second + 1) : QString();
}

} // namespace CrvnBas

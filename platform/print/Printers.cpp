/*
 * Maps Windows paper codes to Qt page sizes and back, asks Qt which printers exist, and keeps one
 * printer choice in line with what that printer offers. PrinterSelection resolves a name through
 * the printer system and keeps a copy of the printer's offers, and its setters for copies,
 * collation, duplex and orientation test against that copy without asking the system again.
 * ApplyTo writes the choice to a QPrinter; TakeFrom reads device, paper and orientation back. The
 * installed system is process-wide state that System looks up on each call.
 */
#include "platform/print/Printers.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace print {

QPageSize PageSizeForPaperCode(int code)
{
    if (code <= 0 || code == pcCustom)
        return QPageSize();
    // Qt answers Custom for a code it has no size for, which is turned into an invalid size below
    // so that callers need only test isValid. Code 9 gives A4.
    const QPageSize::PageSizeId id = QPageSize::id(code);
    return id == QPageSize::Custom ? QPageSize() : QPageSize(id);
}

int PaperCodeForPageSize(const QPageSize& size)
{
    const int code = size.isValid() ? size.windowsId() : 0;
    // A code counts only if it also maps back to a valid size, so whatever is returned here, 256
    // apart, can be handed to PageSizeForPaperCode.
    return code > 0 && code != pcCustom && PageSizeForPaperCode(code).isValid() ? code : int(pcCustom);
}

QStringList QtPrinterSystem::PrinterNames() const
{
    return QPrinterInfo::availablePrinterNames();
}

std::optional<PrinterInfo> QtPrinterSystem::Info(const QString& name) const
{
    const QPrinterInfo qt = QPrinterInfo::printerInfo(name);
    if (qt.isNull())
        return std::nullopt;
    // The empty braces leave paperCodes to the loop below. Copies, collation and landscape keep
    // their defaults of true, as nothing here asks Qt about them.
    PrinterInfo info{qt.printerName(), qt.makeAndModel(), qt.location(), {}};
    const QList<QPrinter::DuplexMode> duplex = qt.supportedDuplexModes();
    info.duplex = duplex.contains(QPrinter::DuplexLongSide) || duplex.contains(QPrinter::DuplexShortSide) ||
                  duplex.contains(QPrinter::DuplexAuto);
    for (const QPageSize& size : qt.supportedPageSizes()) {
        const int code = PaperCodeForPageSize(size);
        // Sizes without a Windows code all become 256, so the test keeps that code from being
        // listed once for each of them.
        if (!info.paperCodes.contains(code))
            info.paperCodes.append(code);
    }
    return info;
}

QString QtPrinterSystem::DefaultPrinterName() const
{
    return QPrinterInfo::defaultPrinterName();
}

QString PrinterSystem::UsablePrinterName() const
{
    const QStringList names = PrinterNames();
    const QString def = DefaultPrinterName();
    // A default name that is not among the installed names is passed over for the first printer.
    if (!def.isEmpty() && names.contains(def))
        return def;
    return names.isEmpty() ? QString() : names.first();
}

namespace {
// Not owned: whoever installs a system keeps it alive until another takes its place.
PrinterSystem* installed = nullptr;
} // namespace

PrinterSystem& System()
{
    // Built on the first call and kept for the rest of the process, so references to it stay good.
    static QtPrinterSystem qt;
    return installed ? *installed : qt;
}

PrinterSystem* InstallSystem(PrinterSystem* system)
{
    // Handing back the previous system lets SystemOverride guards nest, each restoring what it
    // found.
    PrinterSystem* previous = installed;
    installed = system;
    return previous;
}

PrinterSelection::PrinterSelection(const PrinterSystem& system) : system_(system)
{
    SetDevice(QString());
    // A start without any printer is not reported as an error, though SetDevice has just set one.
    error_ = peNone;
}

QStringList FakePrinterSystem::PrinterNames() const
{
    QStringList names;
    for (const PrinterInfo& p : printers_)
        names.append(p.name);
    return names;
}

std::optional<PrinterInfo> FakePrinterSystem::Info(const QString& name) const
{
    for (const PrinterInfo& p : printers_) {
        if (p.name == name)
            return p;
    }
    return std::nullopt;
}

void PrinterSelection::SetOrientation(int orientation)
{
    // With no printer chosen landscape is accepted. Any code but orLandscape becomes portrait, and
    // Error() is left alone.
    const bool landscape = orientation == orLandscape && (!HasPrinter() || current_.landscape);
    orientation_ = landscape ? orLandscape : orPortrait;
}

void PrinterSelection::SetDevice(const QString& name)
{
    const QString wanted = name.trimmed().isEmpty() ? system_.UsablePrinterName() : name.trimmed();
    // The exact name first, else one that differs only in case.
    QString match;
    for (const QString& n : system_.PrinterNames()) {
        if (n == wanted) {
            match = n;
            break;
        }
        // Only the first name differing in case is remembered, and the search goes on: for
        // "office" in the list "Office", "office", the second still wins.
        if (match.isEmpty() && n.compare(wanted, Qt::CaseInsensitive) == 0)
            match = n;
    }
    // Info can come back empty even for a listed name, for instance when the printer goes away
    // between the two calls; that ends as not available too.
    const std::optional<PrinterInfo> info =
        wanted.isEmpty() || match.isEmpty() ? std::nullopt : system_.Info(match);
    if (!info) {
        error_ = peNotAvailable;
        return;
    }
    // Must compare before current_ is overwritten. Choosing the same printer again keeps its
    // copies, collation and duplex.
    if (info->name != current_.name) {
        copies_ = 1;
        collate_ = false;
        duplex_ = 1;
    }
    current_ = *info;
    error_ = peNone;
}

void PrinterSelection::Refresh()
{
    const std::optional<PrinterInfo> info = HasPrinter() ? system_.Info(current_.name) : std::nullopt;
    if (info) {
        current_ = *info;
        error_ = peNone;
        return;
    }
    // SetDevice keeps the current choice when it fails, so the vanished printer is cleared first;
    // the three settings are reset here because a failing SetDevice returns before its own reset.
    current_ = PrinterInfo{};
    copies_ = 1;
    collate_ = false;
    duplex_ = 1;
    SetDevice(QString());
}

bool PrinterSelection::SetCopies(int copies)
{
    // One copy is accepted even without a printer. Asking for 0 or 10000 leaves 1 copy, sets
    // peNotSupported and returns false.
    const bool ok = copies >= 1 && copies <= 9999 && (copies == 1 || (HasPrinter() && current_.multipleCopies));
    copies_ = ok ? copies : 1;
    error_ = ok ? peNone : peNotSupported;
    return ok;
}

bool PrinterSelection::SetCollate(bool on)
{
    // Turning collation off succeeds with or without a printer.
    const bool ok = !on || (HasPrinter() && current_.collate);
    collate_ = ok && on;
    error_ = ok ? peNone : peNotSupported;
    return ok;
}

bool PrinterSelection::SetDuplex(int duplex)
{
    const bool ok = duplex == 1 || ((duplex == 2 || duplex == 3) && HasPrinter() && current_.duplex);
    duplex_ = ok ? duplex : 1;
    error_ = ok ? peNone : peNotSupported;
    return ok;
}

QString PrinterSelection::DeviceString() const
{
    return current_.name + QStringLiteral(",,");
}

QString PrinterSelection::Devices(int index) const
{
    // The list is read anew on each call, so an index from an earlier NDevices may be out of range
    // by now and then gives an empty name.
    const QStringList names = system_.PrinterNames();
    return index >= 0 && index < names.size() ? names[index] : QString();
}

bool PrinterSelection::PaperSizeSupported(int code) const
{
    // In this branch 256 is not supported, since it has no Qt size; a printer that lists sizes can
    // offer it.
    if (!HasPrinter() || current_.paperCodes.isEmpty())
        return PageSizeForPaperCode(code).isValid();
    return current_.paperCodes.contains(code);
}

void PrinterSelection::ApplyTo(QPrinter& printer) const
{
    if (HasPrinter())
        printer.setPrinterName(current_.name);
    // The custom code and unknown codes leave the printer's own page size untouched.
    if (const QPageSize size = PageSizeForPaperCode(paper_); size.isValid())
        printer.setPageSize(size);
    printer.setPageOrientation(orientation_ == orLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setCopyCount(copies_);
    printer.setCollateCopies(collate_);
    printer.setDuplex(duplex_ == 2 ? QPrinter::DuplexLongSide
                      : duplex_ == 3 ? QPrinter::DuplexShortSide
                                     : QPrinter::DuplexNone);
}

void PrinterSelection::TakeFrom(const QPrinter& printer)
{
    // If this switches to another printer, SetDevice also puts copies, collation and duplex back
    // to their fallback.
    if (!printer.printerName().isEmpty())
        SetDevice(printer.printerName());
    paper_ = PaperCodeForPageSize(printer.pageLayout().pageSize());
    orientation_ = printer.pageLayout().orientation() == QPageLayout::Landscape ? orLandscape : orPortrait;
}

} // namespace print

#include "platform/print/Printers.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace print {

QPageSize PageSizeForPaperCode(int code)
{
    if (code <= 0 || code == pcCustom)
        return QPageSize();
    const QPageSize::PageSizeId id = QPageSize::id(code);
    return id == QPageSize::Custom ? QPageSize() : QPageSize(id);
}

int PaperCodeForPageSize(const QPageSize& size)
{
    const int code = size.isValid() ? size.windowsId() : 0;
    return code > 0 && code != pcCustom && PageSizeForPaperCode(code).isValid() ? code : int(pcCustom);
}

QList<PrinterInfo> QtPrinterSystem::Printers() const
{
    QList<PrinterInfo> list;
    for (const QPrinterInfo& qt : QPrinterInfo::availablePrinters()) {
        PrinterInfo info{qt.printerName(), qt.makeAndModel(), qt.location(), {}};
        for (const QPageSize& size : qt.supportedPageSizes()) {
            const int code = PaperCodeForPageSize(size);
            if (!info.paperCodes.contains(code))
                info.paperCodes.append(code);
        }
        list.append(std::move(info));
    }
    return list;
}

QString QtPrinterSystem::DefaultPrinterName() const
{
    return QPrinterInfo::defaultPrinterName();
}

namespace {
PrinterSystem* installed = nullptr;
} // namespace

PrinterSystem& System()
{
    static QtPrinterSystem qt;
    return installed ? *installed : qt;
}

PrinterSystem* InstallSystem(PrinterSystem* system)
{
    PrinterSystem* previous = installed;
    installed = system;
    return previous;
}

PrinterSelection::PrinterSelection(const PrinterSystem& system) : system_(system)
{
    SetDevice(QString());
    error_ = peNone;
}

void PrinterSelection::SetDevice(const QString& name)
{
    const QString wanted = name.trimmed().isEmpty() ? system_.DefaultPrinterName() : name.trimmed();
    const QList<PrinterInfo> printers = system_.Printers();
    const PrinterInfo* match = nullptr;
    for (const PrinterInfo& p : printers) {
        if (p.name == wanted) {
            match = &p;
            break;
        }
        if (!match && p.name.compare(wanted, Qt::CaseInsensitive) == 0)
            match = &p;
    }
    if (wanted.isEmpty() || !match) {
        error_ = peNotAvailable;
        return;
    }
    current_ = *match;
    error_ = peNone;
}

QString PrinterSelection::DeviceString() const
{
    return current_.name + QStringLiteral(",,");
}

QString PrinterSelection::Devices(int index) const
{
    const QList<PrinterInfo> printers = system_.Printers();
    return index >= 0 && index < printers.size() ? printers[index].name : QString();
}

bool PrinterSelection::PaperSizeSupported(int code) const
{
    if (!HasPrinter())
        return PageSizeForPaperCode(code).isValid();
    return current_.paperCodes.contains(code);
}

void PrinterSelection::ApplyTo(QPrinter& printer) const
{
    if (HasPrinter())
        printer.setPrinterName(current_.name);
    if (const QPageSize size = PageSizeForPaperCode(paper_); size.isValid())
        printer.setPageSize(size);
    printer.setPageOrientation(orientation_ == orLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void PrinterSelection::TakeFrom(const QPrinter& printer)
{
    if (!printer.printerName().isEmpty())
        SetDevice(printer.printerName());
    paper_ = PaperCodeForPageSize(printer.pageLayout().pageSize());
    orientation_ = printer.pageLayout().orientation() == QPageLayout::Landscape ? orLandscape : orPortrait;
}

} // namespace print

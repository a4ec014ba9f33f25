#pragma once
// The printer interface: which printers the system has, which one is chosen,
// its paper size (by the Windows paper code the settings and reports store) and
// orientation. Qt's printers in the program; tests install a fixed list.

#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <optional>

class QPrinter;

namespace print {

// Paper codes of the Windows printing interface; any other code from 1 to 118
// maps through QPageSize's own table.
enum PaperCode : int {
    pcLetter = 1,
    pcLegal = 5,
    pcExecutive = 7, // 7 1/4 x 10 1/2 in
    pcA3 = 8,
    pcA4 = 9,
    pcA5 = 11,
    pcCustom = 256, // the printer's own custom size
};

// Orientation codes as the reports store them.
enum Orientation : int { orPortrait = 0, orLandscape = 1 };

// Error codes of a printer access.
enum PrinterError : int {
    peNone = 0,
    peNotAvailable = 3, // no such printer, or no printer at all
    peNotSupported = 7, // the printer does not take the value asked for
};

// The Qt page size of a paper code; an invalid QPageSize for unknown codes and
// for the custom code.
QPageSize PageSizeForPaperCode(int code);
// The paper code of a Qt page size; 256 when Windows has no code for it.
int PaperCodeForPageSize(const QPageSize& size);

// One installed printer.
struct PrinterInfo {
    QString name;
    QString driver;          // make and model; may be empty
    QString port;            // where it is attached; may be empty
    // The paper codes it offers, 256 for a custom size; empty where the print
    // system does not say (a raw queue, a queue without a description of its
    // device): such a printer takes whatever size it is sent.
    QList<int> paperCodes;
    bool multipleCopies = true; // prints several copies of one job
    bool collate = true;        // collates copies
    bool duplex = false;        // prints on both sides
    bool landscape = true;      // turns the page to landscape
};

// The printers of the system.
class PrinterSystem
{
public:
    virtual ~PrinterSystem() = default;
    // Names of the installed printers (cheap: no printer is asked anything).
    virtual QStringList PrinterNames() const = 0;
    // What one printer offers; nothing when no printer has exactly that name.
    virtual std::optional<PrinterInfo> Info(const QString& name) const = 0;
    // Name of the system's default printer; empty when there is none.
    virtual QString DefaultPrinterName() const = 0;
    // The printer to use when none is named: the system's default, else the
    // first installed printer (queues without a default still print); empty
    // when there is no printer at all.
    QString UsablePrinterName() const;
};

// The printers Qt reports (CUPS on Linux).
class QtPrinterSystem : public PrinterSystem
{
public:
    QStringList PrinterNames() const override;
    std::optional<PrinterInfo> Info(const QString& name) const override;
    QString DefaultPrinterName() const override;
};

// A fixed list, for tests.
class FakePrinterSystem : public PrinterSystem
{
public:
    FakePrinterSystem() = default;
    FakePrinterSystem(QList<PrinterInfo> printers, QString defaultName)
        : printers_(std::move(printers)), default_(std::move(defaultName))
    {
    }
    QList<PrinterInfo> Printers() const { return printers_; }
    // Printers installed or removed while the program runs.
    void SetPrinters(QList<PrinterInfo> printers, QString defaultName)
    {
        printers_ = std::move(printers);
        default_ = std::move(defaultName);
    }
    QStringList PrinterNames() const override;
    std::optional<PrinterInfo> Info(const QString& name) const override;
    QString DefaultPrinterName() const override { return default_; }

private:
    QList<PrinterInfo> printers_;
    QString default_;
};

// The process's printer system: Qt's unless one was installed. Install returns
// the one it replaces; nullptr goes back to Qt's.
PrinterSystem& System();
PrinterSystem* InstallSystem(PrinterSystem* system);

// Installs a printer system for the lifetime of the guard (tests).
class SystemOverride
{
public:
    explicit SystemOverride(PrinterSystem& system) : previous_(InstallSystem(&system)) {}
    ~SystemOverride() { InstallSystem(previous_); }
    SystemOverride(const SystemOverride&) = delete;
    SystemOverride& operator=(const SystemOverride&) = delete;

private:
    PrinterSystem* previous_;
};

// The printer choice a print control holds: device, paper size and
// orientation, and the error code of the last printer access.
class PrinterSelection
{
public:
    // Starts on the usable printer (the default, else the first; or none),
    // Letter, portrait.
    explicit PrinterSelection(const PrinterSystem& system = System());

    // Chooses a printer by name (without regard to case); an empty name chooses
    // the usable printer (the system default, else the first installed). A
    // printer that is not installed, or no printer at all, leaves the current
    // choice and sets Error() to peNotAvailable.
    void SetDevice(const QString& name);
    // Reads the printer list again: the chosen printer's offers are brought up
    // to date; when it is gone, or none was chosen, the usable printer is
    // taken (Error() is peNotAvailable and the choice empty when there is no
    // printer at all).
    void Refresh();
    QString Device() const { return current_.name; } // empty when none
    QString Driver() const { return current_.driver; }
    QString Port() const { return current_.port; }
    bool HasPrinter() const { return !current_.name.isEmpty(); }
    int Error() const { return error_; }

    // The stored form of the choice, "device,driver,port" with the printer kept
    // by its name only: "name,,"; ",," when there is none.
    QString DeviceString() const;

    // The installed printers, 0-based.
    int NDevices() const { return int(system_.PrinterNames().size()); }
    QString Devices(int index) const;

    int PaperSize() const { return paper_; }
    void SetPaperSize(int code) { paper_ = code; }
    // Whether the chosen printer offers the paper code (every code Qt knows when
    // no printer is chosen, or the chosen one names no sizes of its own).
    bool PaperSizeSupported(int code) const;

    // The orientation; a printer that does not turn the page stays portrait
    // (read back to learn whether it took).
    int Orientation() const { return orientation_; }
    void SetOrientation(int orientation);

    // Copies, collation and two-sided printing, each kept only when the
    // chosen printer offers it (read back to learn whether it took): a value
    // it does not take leaves the fallback (1 copy, no collation, one side)
    // and sets Error() to peNotSupported. Copies are 1 to 9999; duplex is 1
    // (one side), 2 (two sides, long edge) or 3 (two sides, short edge).
    // Choosing another printer puts all three back to their fallback.
    int Copies() const { return copies_; }
    bool SetCopies(int copies);
    bool Collate() const { return collate_; }
    bool SetCollate(bool on);
    int Duplex() const { return duplex_; }
    bool SetDuplex(int duplex);

    // Points `printer` at the chosen device with the paper size, orientation,
    // copies, collation and duplex.
    void ApplyTo(QPrinter& printer) const;
    // Takes the device, paper size and orientation a printer dialog left in
    // `printer`.
    void TakeFrom(const QPrinter& printer);

private:
    const PrinterSystem& system_;
    PrinterInfo current_;
    int error_ = peNone;
    int paper_ = pcLetter;
    int orientation_ = orPortrait;
    int copies_ = 1;
    bool collate_ = false;
    int duplex_ = 1;
};

} // namespace print

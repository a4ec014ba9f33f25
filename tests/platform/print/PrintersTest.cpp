/*
 * Checks how numeric paper codes map to Qt page sizes and back, and how a PrinterSelection chooses
 * a printer and limits its settings to what that printer takes. The selection tests run over a
 * FakePrinterSystem, so no installed printer decides their outcome. A selection keeps referring to
 * the system it was built on: a list replaced through SetPrinters is seen at the next Refresh or
 * SetDevice, so the system has to outlive the selection.
 */
#include "platform/print/Printers.h"

#include <QPrinter>
#include <gtest/gtest.h>

using namespace print;

TEST(PaperCodes, MapToQtPageSizesAndBack)
{
    struct Case {
        int code;
        QPageSize::PageSizeId id;
    } cases[] = {
        {pcLetter, QPageSize::Letter}, {pcLegal, QPageSize::Legal}, {pcExecutive, QPageSize::ExecutiveStandard},
        {pcA3, QPageSize::A3},         {pcA4, QPageSize::A4},       {pcA5, QPageSize::A5},
        {3, QPageSize::Tabloid},       {20, QPageSize::Envelope10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(PageSizeForPaperCode(c.code).id(), c.id);
        EXPECT_EQ(PaperCodeForPageSize(QPageSize(c.id)), c.code);
    }
    // pcCustom is among the unknown codes because it carries no dimensions of its own. The mapping
    // is therefore not a full round trip: unmatched sizes turn into pcCustom, but pcCustom gives
    // only an invalid page size.
    for (int unknown : {0, -1, int(pcCustom), 9999}) {
        SCOPED_TRACE(unknown);
        EXPECT_FALSE(PageSizeForPaperCode(unknown).isValid());
    }
    // A size Windows has no code for is the printer's custom size.
    EXPECT_EQ(PaperCodeForPageSize(QPageSize(QSizeF(123, 45), QPageSize::Millimeter)), int(pcCustom));
    // An invalid page size gives the same code as a real custom one, so the code alone cannot tell
    // them apart.
    EXPECT_EQ(PaperCodeForPageSize(QPageSize()), int(pcCustom));
}

namespace {

// The default, Front Desk, stands second in the list, so a selection that starts on it has
// followed the default and not just taken the first queue.
FakePrinterSystem OfficePrinters()
{
    return FakePrinterSystem({{"Office Laser", "LaserWriter", "ipp://office", {pcLetter, pcLegal, pcCustom}},
                              {"Front Desk", "", "", {pcA4}}},
                             "Front Desk");
}

} // namespace

TEST(PrinterSelection, StartsOnTheDefaultAndSelectsByName)
{
    FakePrinterSystem system = OfficePrinters();
    PrinterSelection sel(system);
    EXPECT_EQ(sel.Device(), "Front Desk");
    EXPECT_EQ(sel.DeviceString(), "Front Desk,,");
    EXPECT_EQ(sel.Error(), int(peNone));
    // Letter although Front Desk lists only A4: the starting paper size is not drawn from what the
    // printer offers.
    EXPECT_EQ(sel.PaperSize(), int(pcLetter));
    EXPECT_EQ(sel.Orientation(), int(orPortrait));

    sel.SetDevice("office laser"); // names compare without regard to case
    EXPECT_EQ(sel.Error(), int(peNone));
    // The name comes back as the system spells it, not as the caller typed it.
    EXPECT_EQ(sel.Device(), "Office Laser");
    EXPECT_EQ(sel.Driver(), "LaserWriter");
    EXPECT_EQ(sel.Port(), "ipp://office");
    // Driver and port are both known here, yet their places between the commas stay empty.
    EXPECT_EQ(sel.DeviceString(), "Office Laser,,");
    EXPECT_TRUE(sel.PaperSizeSupported(pcLegal));
    EXPECT_TRUE(sel.PaperSizeSupported(pcCustom));
    EXPECT_FALSE(sel.PaperSizeSupported(pcA4));

    // A printer that is gone: the error code, and the choice stays.
    sel.SetDevice("Removed Printer");
    EXPECT_EQ(sel.Error(), int(peNotAvailable));
    EXPECT_EQ(sel.Device(), "Office Laser");

    sel.SetDevice(QString()); // the system default
    EXPECT_EQ(sel.Error(), int(peNone));
    EXPECT_EQ(sel.Device(), "Front Desk");

    ASSERT_EQ(sel.NDevices(), 2);
    EXPECT_EQ(sel.Devices(0), "Office Laser");
    EXPECT_EQ(sel.Devices(1), "Front Desk");
    // Indexes start at 0, so 2 is one past the end and gives an empty name.
    EXPECT_EQ(sel.Devices(2), QString());
}

TEST(PrinterSelection, WithoutAnyPrinter)
{
    FakePrinterSystem none;
    PrinterSelection sel(none);
    EXPECT_FALSE(sel.HasPrinter());
    EXPECT_EQ(sel.DeviceString(), ",,");
    sel.SetDevice(QString());
    EXPECT_EQ(sel.Error(), int(peNotAvailable));
    sel.SetDevice("Office Laser");
    EXPECT_EQ(sel.Error(), int(peNotAvailable));
    EXPECT_EQ(sel.NDevices(), 0);
}

TEST(PrinterSelection, QueuesWithoutADefaultUseTheFirst)
{
    FakePrinterSystem noDefault({{"First", "", "", {pcA4}}, {"Second", "", "", {pcLetter}}}, QString());
    PrinterSelection sel(noDefault);
    EXPECT_EQ(sel.Device(), "First");
    EXPECT_EQ(sel.Error(), int(peNone));
    // Moves off the first queue, so that the empty name after it has a change to make.
    sel.SetDevice("Second");
    sel.SetDevice(QString());
    EXPECT_EQ(sel.DeviceString(), "First,,");
    // A default that names no installed queue counts as none.
    noDefault.SetPrinters({{"Second", "", "", {pcLetter}}}, "Gone");
    sel.SetDevice(QString());
    EXPECT_EQ(sel.Device(), "Second");
}

TEST(PrinterSelection, RefreshReadsTheListAgain)
{
    FakePrinterSystem system;
    PrinterSelection sel(system);
    ASSERT_FALSE(sel.HasPrinter());

    // Installed after start-up: taken by the next refresh.
    system.SetPrinters({{"Added", "", "", {pcLetter}}, {"Other", "", "", {pcA4}}}, "Other");
    sel.Refresh();
    EXPECT_EQ(sel.Device(), "Other");
    EXPECT_EQ(sel.Error(), int(peNone));

    // The chosen printer still there: kept, with what it offers now.
    system.SetPrinters({{"Added", "", "", {pcLetter}}, {"Other", "", "", {pcA4, pcA5}}}, "Added");
    sel.Refresh();
    // The default is now Added, but Refresh follows it only when the chosen printer has gone.
    EXPECT_EQ(sel.Device(), "Other");
    EXPECT_TRUE(sel.PaperSizeSupported(pcA5));

    // Removed: the usable one; none left: no printer and the error code.
    system.SetPrinters({{"Added", "", "", {pcLetter}}}, QString());
    // No default is named this time, so the first queue left takes over.
    sel.Refresh();
    EXPECT_EQ(sel.Device(), "Added");
    system.SetPrinters({}, QString());
    sel.Refresh();
    EXPECT_FALSE(sel.HasPrinter());
    EXPECT_EQ(sel.Error(), int(peNotAvailable));
    EXPECT_EQ(sel.DeviceString(), ",,");
}

TEST(PrinterSelection, CarriesPaperAndOrientationToAQPrinter)
{
    FakePrinterSystem none;
    PrinterSelection sel(none);
    // Paper and orientation are held even with no printer selected, and reach the QPrinter all the
    // same.
    sel.SetPaperSize(pcLegal);
    sel.SetOrientation(orLandscape);
    QPrinter printer;
    sel.ApplyTo(printer);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Legal);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);

    // Both values now differ from those held, so TakeFrom must really read them for the checks
    // below to pass.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    sel.TakeFrom(printer);
    EXPECT_EQ(sel.PaperSize(), int(pcA4));
    EXPECT_EQ(sel.Orientation(), int(orPortrait));
}

TEST(PrinterSystemOverride, InstallsAndRestores)
{
    FakePrinterSystem fake = OfficePrinters();
    PrinterSystem* before = &System();
    {
        // The override lasts as long as the guard, so the fake must outlive it.
        SystemOverride guard(fake);
        EXPECT_EQ(&System(), &fake);
        // A selection built without an argument uses System(), here the fake.
        EXPECT_EQ(PrinterSelection().Device(), "Front Desk");
    }
    EXPECT_EQ(&System(), before);
}

TEST(PrinterSelection, CopiesCollateAndDuplexHoldOnlyWhereThePrinterTakesThem)
{
    PrinterInfo basic{"Basic", "", "", {pcLetter}};
    basic.multipleCopies = false;
    basic.collate = false;
    // Office has only duplex set; the cases below show that several copies and collating hold
    // without being switched on.
    PrinterInfo office{"Office", "", "", {pcLetter}};
    office.duplex = true;
    FakePrinterSystem system({basic, office}, "Basic");
    PrinterSelection sel(system);

    // For example, Basic asked for 3 collated copies with duplex 2 reads back 1 copy, uncollated,
    // duplex 1, while Office keeps all three settings.
    struct Case {
        const char* printer;
        int copies, duplex;
        bool collate;
        // read back
        int copiesBack, duplexBack;
        bool collateBack;
    } cases[] = {
        {"Basic", 3, 2, true, 1, 1, false},
        {"Basic", 1, 1, false, 1, 1, false},
        {"Office", 3, 2, true, 3, 2, true},
        {"Office", 2, 3, false, 2, 3, false},
        {"Office", 0, 4, false, 1, 1, false}, // out of range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.printer) + " " + std::to_string(c.copies));
        sel.SetDevice(QString::fromLatin1(c.printer));
        // SetCopies returns true only if the number holds as asked: 1 copy succeeds even on Basic,
        // but 0 on Office reads back as 1 and so fails.
        EXPECT_EQ(sel.SetCopies(c.copies), c.copiesBack == c.copies);
        // Read before SetCollate and SetDuplex are called, so the code can only concern the
        // copies.
        EXPECT_EQ(sel.Error(), c.copiesBack == c.copies ? peNone : peNotSupported);
        sel.SetCollate(c.collate);
        sel.SetDuplex(c.duplex);
        EXPECT_EQ(sel.Copies(), c.copiesBack);
        EXPECT_EQ(sel.Collate(), c.collateBack);
        EXPECT_EQ(sel.Duplex(), c.duplexBack);
    }

    // What holds reaches the printer; another printer starts from the fallback.
    sel.SetDevice("Office");
    sel.SetCopies(4);
    sel.SetCollate(true);
    sel.SetDuplex(2);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    sel.ApplyTo(printer);
    EXPECT_EQ(printer.copyCount(), 4);
    EXPECT_TRUE(printer.collateCopies()); // (a PDF printer has no duplex to check)
    // No setter is called after this: changing the printer alone brings 4 collated copies with
    // duplex 2 down to what Basic takes.
    sel.SetDevice("Basic");
    EXPECT_EQ(sel.Copies(), 1);
    EXPECT_FALSE(sel.Collate());
    EXPECT_EQ(sel.Duplex(), 1);
}

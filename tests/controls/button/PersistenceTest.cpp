// Stored properties: defaults, round trip, key case and the change notifications.
#include "ButtonHost.h"
#include "controls/button/PropertyBag.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace button;
using button_test::Host;

// Checks how a button's properties are stored, read back and announced. PropertyBag is the
// carrier: WriteProperties fills it under short upper-case keys, and ReadProperties takes each key
// out again, falling back to a default when it is absent. The tests go from the bag alone, through
// reading an empty bag and a lower-case one, to a full round trip between two buttons. The last
// ones watch the PropertyChanged signal and the rules that differ between design time and run
// time.
TEST(ButtonPropertyBag, KeysMatchWithoutRegardToCase)
{
    PropertyBag bag;
    bag.Write("btype", 3);
    bag.Write("TX", "&OK");
    bag.Write("BType", 5); // replaces, keeps the place
    EXPECT_EQ(bag.Read("BTYPE").toInt(), 5);
    EXPECT_EQ(bag.Read("tx").toString(), "&OK");
    EXPECT_EQ(bag.Read("missing", 42).toInt(), 42);
    // The later write wins twice over: its value and its spelling replace the first, so "btype" is
    // listed as "BType", yet it stays ahead of TX.
    EXPECT_EQ(bag.Keys(), QStringList({"BType", "TX"}));
}

TEST(ButtonPersistence, EmptyBagReadsBackTheDefaults)
{
    Host host;
    styledButton b(host.window.get());
    b.ReadProperties(PropertyBag());
    EXPECT_EQ(b.ButtonType(), 2);
    EXPECT_EQ(b.ColorScheme(), 1);
    // Enabled() is the control's own property and isEnabled() the widget's state; reading must set
    // both, or a button could look enabled and take no clicks.
    EXPECT_TRUE(b.Enabled());
    EXPECT_TRUE(b.isEnabled());
    EXPECT_TRUE(b.ShowFocusRect());
    EXPECT_EQ(b.BackColor(), SystemColor(SysButtonFace));
    EXPECT_EQ(b.BackOver(), SystemColor(SysButtonFace));
    EXPECT_EQ(b.ForeColor(), SystemColor(SysButtonText));
    EXPECT_EQ(b.ForeOver(), SystemColor(SysButtonText));
    EXPECT_EQ(b.MaskColor(), 0xC0C0C0u);
    EXPECT_TRUE(b.UseMaskColor());
    EXPECT_EQ(b.Caption(), "");
    EXPECT_EQ(b.MousePointer(), 1); // from the HandPointer step
    EXPECT_FALSE(b.MouseIcon().has_value());
    EXPECT_FALSE(b.PictureNormal().IsSet());
    EXPECT_EQ(b.PicturePosition(), 0);
    EXPECT_EQ(b.SpecialEffect(), 0);
    // One expectation covers five flags, so a failure here does not tell which of them was true.
    EXPECT_FALSE(b.SoftBevel() || b.UseGreyscale() || b.HandPointer() || b.CheckBoxBehaviour() || b.Value());
}

TEST(ButtonPersistence, StoredFormInLowerCaseIsRead)
{
    // How the system's forms hold their buttons.
    PropertyBag bag;
    bag.Write("btype", 3);
    // Reading the caption must also derive the access key, the letter after the ampersand: "E&xit"
    // gives x.
    bag.Write("tx", "E&xit");
    bag.Write("enab", false);
    bag.Write("coltype", 1);
    // With the top bit set the int is negative, -2147483633; the reader must turn it back into the
    // same 32 bits, unsigned, for the comparison with 0x8000000F to hold.
    bag.Write("bcol", int(0x8000000F)); // a system colour stored as a signed number
    // Decimal form of 0xC0C0C0: 192 * 65536 + 192 * 256 + 192.
    bag.Write("mcol", 12632256);
    bag.Write("umcol", true);
    bag.Write("mptr", 1);
    bag.Write("picpos", 2);
    bag.Write("ngrey", true);
    Host host;
    styledButton b(host.window.get());
    b.ReadProperties(bag);
    EXPECT_EQ(b.ButtonType(), 3);
    EXPECT_EQ(b.Caption(), "E&xit");
    EXPECT_EQ(b.AccessKey(), u'x');
    EXPECT_FALSE(b.Enabled());
    EXPECT_FALSE(b.isEnabled());
    EXPECT_EQ(b.BackColor(), 0x8000000Fu);
    EXPECT_EQ(b.BackOver(), 0x8000000Fu); // BCOLO defaults to the BCOL just read
    EXPECT_EQ(b.MaskColor(), 0xC0C0C0u);
    EXPECT_EQ(b.PicturePosition(), 2);
    EXPECT_TRUE(b.UseGreyscale());
}

// The values set here differ from the defaults, so a key lost on the way shows up as a default in
// the second button. HAND stays false in the first pass and is turned on in the second.
TEST(ButtonPersistence, WriteThenReadKeepsEveryProperty)
{
    Host host;
    styledButton a(host.window.get());
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(Qt::red);
    QFont f("Liberation Sans", 11);
    f.setItalic(true);
    a.setButtonType(9);
    a.setCaption("&Print");
    a.setEnabled(false);
    a.setFont(f);
    a.setColorScheme(2);
    a.setShowFocusRect(false);
    a.setBackColor(0x112233);
    a.setBackOver(0x223344);
    a.setForeColor(0x334455);
    a.setForeOver(0x445566);
    a.setMaskColor(0x00FF00);
    a.setPictureNormal(Picture::FromBitmap(img));
    // One picture is a bitmap and the other an icon, because the kind has to survive the trip as
    // well as the pixels.
    a.setPictureOver(Picture::FromIcon(img.convertToFormat(QImage::Format_ARGB32)));
    a.setUseMaskColor(false);
    a.setSoftBevel(true);
    a.setPicturePosition(3);
    a.setUseGreyscale(true);
    a.setSpecialEffect(2);
    a.setCheckBoxBehaviour(true);
    a.setValue(true);
    // This value is written under MPTR but does not come back: reading HAND afterwards sets the
    // pointer again, to 1 here and to 99 once HAND is true.
    a.setMousePointer(11);

    PropertyBag bag;
    a.WriteProperties(bag);
    // The bag keeps first-written order, so this pins the order of writing too. A new property
    // must be added to this list at its place.
    EXPECT_EQ(bag.Keys(), QStringList({"BTYPE", "TX", "ENAB", "FONT", "COLTYPE", "FOCUSR", "BCOL", "BCOLO",
                                       "FCOL", "FCOLO", "MCOL", "MPTR", "MICON", "PICN", "PICH", "UMCOL",
                                       "SOFT", "PICPOS", "NGREY", "FX", "HAND", "CHECK", "VALUE"}));

    styledButton b(host.window.get());
    b.ReadProperties(bag);
    EXPECT_EQ(b.ButtonType(), 9);
    EXPECT_EQ(b.Caption(), "&Print");
    EXPECT_FALSE(b.Enabled());
    EXPECT_EQ(b.Font(), f);
    EXPECT_EQ(b.ColorScheme(), 2);
    EXPECT_FALSE(b.ShowFocusRect());
    EXPECT_EQ(b.BackColor(), 0x112233u);
    EXPECT_EQ(b.BackOver(), 0x223344u);
    EXPECT_EQ(b.ForeColor(), 0x334455u);
    EXPECT_EQ(b.ForeOver(), 0x445566u);
    EXPECT_EQ(b.MaskColor(), 0x00FF00u);
    EXPECT_EQ(b.PictureNormal(), a.PictureNormal());
    EXPECT_EQ(b.PictureOver(), a.PictureOver());
    EXPECT_EQ(b.PictureOver().kind(), Picture::Icon);
    EXPECT_FALSE(b.UseMaskColor());
    EXPECT_TRUE(b.SoftBevel());
    EXPECT_EQ(b.PicturePosition(), 3);
    EXPECT_TRUE(b.UseGreyscale());
    EXPECT_EQ(b.SpecialEffect(), 2);
    EXPECT_TRUE(b.CheckBoxBehaviour());
    EXPECT_TRUE(b.Value());
    // The pointer follows HAND: false gives the arrow and no image.
    EXPECT_EQ(b.MousePointer(), 1);
    EXPECT_FALSE(b.MouseIcon().has_value());

    a.setHandPointer(true);
    PropertyBag hand;
    a.WriteProperties(hand);
    // The same button is read a second time, so the new values must replace what the first read
    // left, the arrow pointer included.
    b.ReadProperties(hand);
    EXPECT_TRUE(b.HandPointer());
    EXPECT_EQ(b.MousePointer(), 99);
    // Has to stop the test when empty, since the next line dereferences the optional.
    ASSERT_TRUE(b.MouseIcon().has_value());
    EXPECT_EQ(b.MouseIcon()->shape(), Qt::PointingHandCursor);
    EXPECT_EQ(b.cursor().shape(), Qt::PointingHandCursor);
}

TEST(ButtonPersistence, SettersNotifyTheirKeys)
{
    Host host;
    auto* b = host.Add(3, "x");
    // Attached after the button is set up, so the list holds only what the calls below send.
    QSignalSpy spy(b, &styledButton::PropertyChanged);
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::blue);
    b->setButtonType(5);
    b->setCaption("y");
    b->setEnabled(true);
    b->setColorScheme(1);
    b->setShowFocusRect(true);
    b->setBackColor(1);
    b->setBackOver(1);
    b->setForeColor(1);
    b->setForeOver(1);
    b->setMaskColor(1);
    b->setMousePointer(1);
    b->setMouseIcon(std::nullopt);
    b->setPictureNormal(Picture::FromBitmap(img));
    b->setPictureOver(Picture());
    b->setUseMaskColor(true);
    b->setSoftBevel(false);
    b->setPicturePosition(1);
    b->setUseGreyscale(false);
    b->setSpecialEffect(0);
    b->setHandPointer(false);
    b->setCheckBoxBehaviour(false);
    b->setValue(false);
    b->setFont(QFont("Liberation Sans", 9));
    b->setFontBold(true); // persisted through FONT, no notification of its own
    QStringList keys;
    for (const auto& args : spy)
        keys << args.at(0).toString();
    // Comparing the whole list catches a missing notification, a doubled one and one sent under
    // another setter's key.
    EXPECT_EQ(keys, QStringList({"BTYPE", "TX", "ENAB", "COLTYPE", "FOCUSR", "BCOL", "BCOLO", "FCOL", "FCOLO",
                                 "MCOL", "MPTR", "MICON", "PICN", "PICH", "UMCOL", "SOFT", "PICPOS", "NGREY",
                                 "FX", "HAND", "CHECK", "VALUE", "FONT"}));
    EXPECT_TRUE(b->FontBold());
}

TEST(ButtonPersistence, DesignTimeSettersAndNewInstance)
{
    Host host;
    // The window's font is set before the button is made, since InitProperties is expected to take
    // the font from its surroundings.
    host.window->setFont(QFont("Liberation Serif", 10));
    styledButton b(host.window.get());
    b.InitProperties("styledButton1");
    EXPECT_EQ(b.Caption(), "styledButton1");
    EXPECT_EQ(b.ButtonType(), 2);
    EXPECT_EQ(b.BackColor(), SystemColor(SysButtonFace));
    EXPECT_EQ(b.ForeOver(), SystemColor(SysButtonText));
    EXPECT_EQ(b.MaskColor(), 0xC0C0C0u);
    EXPECT_EQ(b.FontName(), "Liberation Serif");

    // At design time a base colour carries its hover colour along, and choosing style 5 makes the
    // font bold.
    b.setUserMode(false);
    b.setBackColor(0x123456);
    EXPECT_EQ(b.BackOver(), 0x123456u);
    b.setButtonType(5);
    EXPECT_TRUE(b.FontBold());

    b.setUserMode(true);
    b.setForeColor(0x654321);
    EXPECT_EQ(b.ForeOver(), SystemColor(SysButtonText)); // only at design time
}

TEST(ButtonPersistence, UnsuitableMouseIconIsIgnored)
{
    Host host;
    auto* b = host.Add(3, "x");
    QPixmap pm(16, 16);
    pm.fill(Qt::black);
    b->setMouseIcon(pm);
    // Pointer 99 is the one that shows the mouse icon, so the cursor becomes a bitmap only after
    // both calls.
    b->setMousePointer(99);
    ASSERT_TRUE(b->MouseIcon().has_value());
    EXPECT_EQ(b->cursor().shape(), Qt::BitmapCursor);
    QSignalSpy spy(b, &styledButton::PropertyChanged);
    // A null pixmap cannot serve as a cursor: the earlier image stays, but MICON is still
    // announced. The spy starts after the valid calls, so the count of one belongs to this call.
    b->setMouseIcon(QPixmap());
    EXPECT_FALSE(b->MouseIcon()->pixmap().isNull()); // kept
    EXPECT_EQ(spy.count(), 1);                       // still notified
}

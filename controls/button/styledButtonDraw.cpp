// styledButton: working colours, layout, region and the drawing of the styles.
#include "controls/button/Canvas.h"
#include "controls/button/styledButton.h"

#include <QFontMetrics>
#include <QPalette>

using namespace button;

namespace {

// Looks handed to the style painters.
enum Look : int { LookUp = 0, LookDown = 2, LookDisabled = 3 };

// Caption states of DrawCaption.
enum CaptionState : int {
    // These values select the branch in DrawCaption and are remembered in lastCaptionState_, so
    // DrawPicture can repeat the last caption after painting over it.
    CapNormal = 0, CapHot = 1, CapDown = 2, CapEtched = 3, CapShadow = 4, CapGlossyDisabled = 5,
    CapEmbossed = 6, CapEngravedDown = 7
};

// These colours stay the same whatever colorScheme_ is, whereas the gradient inside the glossy
// frame follows sheen_.
constexpr Rgb kGlossyFrame = MakeRgb(0, 60, 115);
constexpr Rgb kGlossyCorner = MakeRgb(16, 77, 123);
constexpr Rgb kCaptionFrame = MakeRgb(153, 153, 204);

// The two sets below are filled by position, so reordering these fields would swap colours between
// edges. DrawGlossyRounded paints frame first and lets the other four cover parts of it.
struct TrimSet {
    Rgb frame, bottom, top, second, sides;
};
// Used while the mouse is over the button; the cool set marks focus or the default button, and
// hover wins when both apply.
constexpr TrimSet kWarmTrim{0x31B2FF, 0x0096E7, 0xCEF3FF, 0x8CDBFF, 0x6BCBFF};
constexpr TrimSet kCoolTrim{0xE7AE8C, 0xEF826B, 0xFFE7CE, 0xF7D7BD, 0xF0D1B5};

// An empty string counts as blank because the loop finds nothing to reject. Only the plain space
// character is skipped, so a caption holding a tab is not blank.
bool IsBlank(const QString& s)
{
    for (QChar c : s)
        if (c != u' ')
            return false;
    return true;
}

} // namespace

// Shift and ShiftB differ only in the third argument of ShiftColor. The glossy style uses ShiftB
// throughout, and SetColors sets the same flag for its sheen_, so the shades of that style stay
// consistent.
Rgb styledButton::Shift(Rgb c, int n) const { return ShiftColor(c, n, false, softBevel_); }
Rgb styledButton::ShiftB(Rgb c, int n) const { return ShiftColor(c, n, true, softBevel_); }

// ---- Colours, layout, region ----------------------------------------------------

void styledButton::SetColors()
{
    // Reads face_, so each scheme that uses it must assign face_ first.
    auto deriveEdges = [this] {
        shadow_ = Shift(face_, -64);
        light_ = Shift(face_, 31);
        highlight_ = Shift(face_, 47);
        darkShadow_ = Shift(face_, -192);
    };
    auto systemAccent = [this] {
        accent_ = SystemColor(SysHighlight);
        accentLight_ = BlendWithWhite(accent_, 176);
    };
    switch (colorScheme_) {
    case CustomColors:
        face_ = TranslateColor(backColor_);
        faceOver_ = TranslateColor(backOver_);
        text_ = TranslateColor(foreColor_);
        textOver_ = TranslateColor(foreOver_);
        deriveEdges();
        accent_ = Shift(face_, -128);
        // With custom colours the accent fill equals the face, so a hovered AccentHot button gets
        // its visible change from Redraw swapping in the BackOver colour.
        accentLight_ = face_;
        break;
    case FixedGrey:
        face_ = faceOver_ = 0xC0C0C0;
        shadow_ = 0x808080;
        light_ = 0xDFDFDF;
        darkShadow_ = 0x000000;
        highlight_ = 0xFFFFFF;
        text_ = textOver_ = 0x000000;
        accent_ = 0x800000;
        accentLight_ = MakeRgb(173, 173, 209);
        break;
    case ContainerColors: {
        // A button without a parent falls back to its own palette. The widget's own background and
        // foreground roles are used, so a container with unusual roles is still matched.
        const QWidget* c = parentWidget() ? parentWidget() : this;
        const QPalette pal = c->palette();
        face_ = faceOver_ = FromQColor(pal.color(c->backgroundRole()));
        text_ = textOver_ = FromQColor(pal.color(c->foregroundRole()));
        deriveEdges();
        systemAccent();
        break;
    }
    default:
        face_ = faceOver_ = SystemColor(SysButtonFace);
        shadow_ = SystemColor(SysButtonShadow);
        light_ = SystemColor(Sys3DLight);
        darkShadow_ = SystemColor(Sys3DDarkShadow);
        highlight_ = SystemColor(SysButtonHighlight);
        text_ = textOver_ = SystemColor(SysButtonText);
        systemAccent();
        break;
    }
    maskRgb_ = TranslateColor(maskColor_);
    // Derived from face_, so it must follow the switch. DrawRoundedPanel replaces it for a moment
    // and then recomputes it with the same shift of 48.
    sheen_ = ShiftColor(face_, 48, buttonType_ == GlossyRounded, softBevel_);
}

void styledButton::MeasurePicture()
{
    // The normal picture alone sets the size, and BlitPicture passes that size for the hover
    // picture too. An unset picture measures 0 by 0.
    pictureWidth_ = pictureNormal_.IsSet() ? pictureNormal_.Width() : 0;
    pictureHeight_ = pictureNormal_.IsSet() ? pictureNormal_.Height() : 0;
}

void styledButton::CalcLayout() { CalcLayoutFor(font()); }

// Recomputes layout_ from the current size, picture and caption. The font is a parameter so that
// DrawGradientFace can lay out the bold default caption without changing the widget's font.
void styledButton::CalcLayoutFor(const QFont& font)
{
    LayoutInput in;
    in.W = W_;
    in.H = H_;
    in.pictureWidth = pictureWidth_;
    in.pictureHeight = pictureHeight_;
    in.position = picturePosition_;
    in.hasPicture = pictureNormal_.IsSet() || pictureOver_.IsSet();
    in.blankCaption = IsBlank(caption_);
    // The old rectangles are copied into the input before layout_ is overwritten with the result.
    in.previousCaption = layout_.caption;
    in.previousPicture = layout_.picture;
    const QFontMetrics fm(font);
    layout_ = button::CalcLayout(in, [&](const Rect& r) {
        // An empty caption takes no room at all, so it is answered without asking the font
        // metrics.
        if (caption_.isEmpty())
            return QSize(0, 0);
        return fm.boundingRect(r.ToQRect(), Qt::AlignLeft | Qt::AlignTop | CaptionFlags(), ShownCaption()).size();
    });
}

// Brings everything that depends on the size up to date. W_ and H_ come first because the focus
// rectangle, the layout, the surface and the mask are all computed from them.
void styledButton::ResizeStep()
{
    // CaptureBackground sets the height to 0 and then restores it from H_. Handling that step here
    // would overwrite H_ with 0, lose the size to restore and throw the surface away.
    if (inCapture_)
        return;
    W_ = width();
    H_ = height();
    focusRect_ = FocusRectFor(buttonType_, W_, H_);
    CalcLayout();
    if (W_ > 0 && H_ > 0) {
        // The format has no alpha channel, so the button's outline comes from the widget mask and
        // not from transparent pixels.
        surface_ = QImage(W_, H_, QImage::Format_RGB32);
        surface_.fill(ToQColor(face_));
        setMask(MakeRegion(buttonType_, W_, H_));
    } else {
        surface_ = QImage();
        clearMask();
    }
    // The new surface holds only the face colour, so the redraw is forced; otherwise an unchanged
    // state and caption would make Redraw return early.
    if (H_ != 0)
        Redraw(Up, true);
}

// Fills capture_, which DrawTransparent paints as the button's background. Without a parent or
// with an empty size the previous capture is kept.
void styledButton::CaptureBackground()
{
    QWidget* container = parentWidget();
    if (!container || W_ <= 0 || H_ <= 0)
        return;
    // Take the container's pixels with the button out of the way.
    inCapture_ = true;
    // The rectangle must be read before the button shrinks, or the grabbed area would have no
    // height.
    const QRect area = geometry();
    // Grabbing a widget also renders its children, so at full height the button would appear in
    // its own background.
    resize(W_, 0);
    capture_ = container->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    resize(W_, H_);
    inCapture_ = false;
}

// ---- Drawing ------------------------------------------------------------------------

void styledButton::FlushDeferred() const
{
    // Carries out a redraw that Redraw put off while the button was hidden. Nothing happens when
    // none is pending.
    if (!deferred_)
        return;
    auto* self = const_cast<styledButton*>(this);
    self->deferred_ = false;
    // Lets Redraw pass its visibility test; without it the call would merely be deferred again.
    self->flushing_ = true;
    self->Redraw(deferredState_, true);
    self->flushing_ = false;
}

// Paints the button into surface_ and asks for a repaint. The style goes first and the picture
// second, because several styles fill the whole face and would cover the picture.
void styledButton::Redraw(int state, bool force)
{
    // Repeated calls on a hidden button cost nothing: just the latest state is kept, and
    // FlushDeferred draws it with force set.
    if (!isVisible() && !flushing_) {
        deferred_ = true;
        deferredState_ = state;
        return;
    }
    deferred_ = false;
    // A checked button stays pressed whatever state is asked for. This comes after the deferral,
    // so a postponed redraw uses the value_ of the moment it is drawn.
    if (checkBoxBehaviour_ && value_)
        state = Down;
    // Only state and caption are compared. A change of hover, focus, colours or picture goes
    // unnoticed here, so a caller must pass force to show it.
    if (!force && state == lastState_ && ShownCaption() == lastCaption_)
        return;
    // Leaving before lastState_ and lastCaption_ are updated means a skipped drawing is not
    // mistaken for a finished one later.
    if (!redrawOn_ || H_ == 0 || surface_.isNull())
        return;
    lastState_ = state;
    lastCaption_ = ShownCaption();
    // DrawCaptionAt draws with this copy, which DrawGradientFace may turn bold for a while.
    captionFont_ = font();

    // A custom-coloured button derives every colour of its hot look from BackOver.
    const bool hotColours = colorScheme_ == CustomColors && isOver_;
    const OleColor savedBack = backColor_;
    if (hotColours) {
        // SetColors derives face, edges and accent from backColor_, so swapping it recolours the
        // whole style. The stored value and the derived colours are both put back after drawing.
        backColor_ = backOver_;
        SetColors();
    }
    Canvas(surface_).Fill(0, 0, W_, H_, face_);
    // A button in a disabled panel cannot be clicked either: it looks so.
    if (enabled_ && isEnabled()) {
        if (state == Down) {
            DrawStyle(LookDown);
            DrawPicture(1);
        } else if (state == Up) {
            DrawStyle(LookUp);
            DrawPicture(0);
        }
    } else {
        DrawStyle(LookDisabled);
        DrawPicture(2);
    }
    if (hotColours) {
        backColor_ = savedBack;
        SetColors();
    }
    update();
}

// Bare draws neither edge nor caption here, so it keeps the plain face filled by Redraw, with the
// picture added afterwards.
void styledButton::DrawStyle(int look)
{
    switch (buttonType_) {
    case FramedBevel: DrawFramedBevel(look); break;
    case Standard3D: DrawStandard3D(look); break;
    case GlossyRounded: DrawGlossyRounded(look); break;
    case RoundedPanel: DrawRoundedPanel(look); break;
    case FlatFramed: DrawFlatFramed(look); break;
    case LightBevel:
    case ThinBevel:
    case FlatHot:
    case FlatHot3D: DrawSimpleBevels(look); break;
    case AccentHot: DrawAccentHot(look); break;
    case Bare: break;
    case Transparent: DrawTransparent(look); break;
    case Oval: DrawOval(look); break;
    case GradientFace: DrawGradientFace(look); break;
    default: break;
    }
}

void styledButton::DrawCaptionAt(const Rect& r, Rgb c)
{
    Canvas(surface_).Text(CaptionTextRect(r, layout_.captionRoom).ToQRect(), ShownCaption(), captionFont_, c);
}

// Draws offset copies that the real caption then partly covers, so it must run before
// DrawCaptionAt. Effect 1 puts a copy darker by 40 at (+1,+1) and one lighter by 40 at (-1,-1);
// effect 2 swaps the shades. Other positive values give the dark copy alone.
void styledButton::DrawCaptionEffect(const Rect& r)
{
    if (specialEffect_ <= 0)
        return;
    // The copies are shades of what lies behind the text, so styles that do not show the plain
    // face need another base. AccentHot fills with accentLight_ only while hovered and up.
    Rgb base = face_;
    if (buttonType_ == GlossyRounded || buttonType_ == RoundedPanel || buttonType_ == GradientFace)
        base = sheen_;
    else if (buttonType_ == AccentHot && isOver_ && lastState_ == Up && colorScheme_ != CustomColors)
        base = accentLight_;
    DrawCaptionAt(r.Moved(1, 1), Shift(base, specialEffect_ == 2 ? 40 : -40));
    if (specialEffect_ == 1 || specialEffect_ == 2)
        DrawCaptionAt(r.Moved(-1, -1), Shift(base, specialEffect_ == 2 ? -40 : 40));
}

void styledButton::DrawCaption(int state)
{
    // Kept for DrawPicture, which repeats the caption in this state when the picture lies behind
    // it.
    lastCaptionState_ = state;
    const Rect& up = layout_.caption;
    const Rect& down = layout_.captionDown;
    switch (state) {
    case CapNormal:
    case CapHot:
        DrawCaptionEffect(up);
        DrawCaptionAt(up, state == CapNormal ? text_ : textOver_);
        break;
    case CapDown:
        DrawCaptionEffect(down);
        // The pressed rounded panel is filled with a shade of shadow_, so its caption takes light_
        // in place of the hot text colour.
        DrawCaptionAt(down, buttonType_ == RoundedPanel ? light_ : textOver_);
        break;
    case CapEtched:
        // The light copy goes first at the pressed position, then the dark text over it. In the
        // reverse order the highlight would cover the text instead of showing as an edge.
        DrawCaptionAt(down, highlight_);
        DrawCaptionAt(up, shadow_);
        break;
    case CapShadow: DrawCaptionAt(up, shadow_); break;
    case CapGlossyDisabled: DrawCaptionAt(up, ShiftB(sheen_, -104)); break;
    case CapEmbossed:
        DrawCaptionAt(down, highlight_);
        DrawCaptionAt(up, face_);
        break;
    case CapEngravedDown:
        DrawCaptionAt(down, Shift(shadow_, -50));
        DrawCaptionAt(up, highlight_);
        break;
    default: break;
    }
}

void styledButton::DrawFocus()
{
    if (showFocusRect_ && hasFocus_)
        Canvas(surface_).FocusMark(focusRect_.ToQRect(), text_);
}

// The caption in its up look: hot while the mouse is over the button.
void styledButton::DrawCaptionUp() { DrawCaption(isOver_ ? CapHot : CapNormal); }

void styledButton::DrawFramedBevel(int look)
{
    Canvas c(surface_);
    if (look == LookDown) {
        DrawCaption(CapDown);
        // Pressing swaps highlight_ and shadow_ against the raised bevel below, which turns the
        // apparent light round. The dark frame is drawn last in both cases.
        c.Bevel(shadow_, highlight_, shadow_, highlight_, 1);
    } else {
        if (look == LookUp)
            DrawCaptionUp();
        else
            DrawCaption(CapEtched);
        c.Bevel(highlight_, shadow_, highlight_, shadow_, 1);
    }
    c.Frame(0, 0, W_, H_, darkShadow_);
    if (look != LookDisabled)
        DrawFocus();
}

void styledButton::DrawStandard3D(int look)
{
    Canvas c(surface_);
    // Both conditions are needed, so turning the focus rectangle off also removes the extra frame
    // of a default button.
    const bool marked = showFocusRect_ && IsDefaultShown();
    if (look == LookUp) {
        DrawCaptionUp();
        if (marked) {
            c.Bevel(highlight_, darkShadow_, light_, shadow_, 1);
            DrawFocus();
            c.Frame(0, 0, W_, H_, darkShadow_);
        } else {
            c.Bevel(highlight_, darkShadow_, light_, shadow_, 0);
        }
    } else if (look == LookDown) {
        DrawCaption(CapDown);
        if (marked) {
            c.Frame(0, 0, W_, H_, darkShadow_);
            c.Frame(1, 1, W_ - 2, H_ - 2, shadow_);
            DrawFocus();
        } else {
            c.Bevel(darkShadow_, highlight_, shadow_, light_, 0);
        }
    } else {
        DrawCaption(CapEtched);
        c.Bevel(highlight_, darkShadow_, light_, shadow_, 0);
    }
}

void styledButton::DrawGlossyRounded(int look)
{
    Canvas c(surface_);
    const int W = W_, H = H_;
    auto corners = [&c](Rgb col) { c.InnerCorners(col); };
    if (look == LookDisabled) {
        c.Fill(0, 0, W, H, ShiftB(sheen_, -24));
        DrawCaption(CapGlossyDisabled);
        c.Frame(0, 0, W, H, ShiftB(sheen_, -84));
        corners(ShiftB(sheen_, -72));
        return;
    }
    if (look == LookDown) {
        const Rgb B = ShiftB(sheen_, -32);
        // The pressed gradient darkens upwards, from row H-1 to row 0. With H = 20, i = 4 paints
        // row 16 with a shift of -(100 / 20) = -5, and row 0 gets -25.
        for (int i = 1; i <= H; ++i)
            c.Line(0, H - i, W, H - i, ShiftB(B, -RoundRatioHalfEven(25 * i, H)));
        DrawCaption(CapDown);
        c.Frame(0, 0, W, H, kGlossyFrame);
        corners(kGlossyCorner);
        c.Line(2, H - 2, W - 2, H - 2, ShiftB(B, 16));
        c.Line(1, H - 3, W - 2, H - 3, ShiftB(B, 10));
        c.Line(W - 2, 2, W - 2, H - 2, ShiftB(B, 5));
        c.Line(W - 3, 3, W - 3, H - 3, sheen_);
        c.Line(2, 1, W - 2, 1, ShiftB(B, -32));
        c.Line(1, 2, W - 2, 2, ShiftB(B, -24));
        c.Line(1, 2, 1, H - 2, ShiftB(B, -32));
        c.Line(2, 2, 2, H - 2, ShiftB(B, -22));
        return;
    }
    // The raised gradient runs the other way and darkens downwards: with H = 20, row 4 is shifted
    // by -5 and row 16 by -20. Row 0 is left to the frame drawn later.
    for (int i = 1; i <= H; ++i)
        c.Line(0, i, W, i, ShiftB(sheen_, -RoundRatioHalfEven(25 * i, H)));
    DrawCaptionUp();
    c.Frame(0, 0, W, H, kGlossyFrame);
    corners(kGlossyCorner);
    const TrimSet* trim = nullptr;
    if (isOver_)
        trim = &kWarmTrim;
    else if (showFocusRect_ && (hasFocus_ || IsDefaultShown()))
        trim = &kCoolTrim;
    if (trim) {
        // The ring spans rows 2 to H-3. The lines after it add rows 1 and H-2, replace the ring's
        // top edge at row 2, and thicken its sides at columns 2 and W-3, so the ring must come
        // first.
        c.Frame(1, 2, W - 2, H - 4, trim->frame);
        c.Line(2, H - 2, W - 2, H - 2, trim->bottom);
        c.Line(2, 1, W - 2, 1, trim->top);
        c.Line(1, 2, W - 1, 2, trim->second);
        c.Line(2, 3, 2, H - 3, trim->sides);
        c.Line(W - 3, 3, W - 3, H - 3, trim->sides);
    } else {
        c.Line(2, H - 2, W - 2, H - 2, ShiftB(sheen_, -48));
        c.Line(1, H - 3, W - 2, H - 3, ShiftB(sheen_, -32));
        c.Line(W - 2, 2, W - 2, H - 2, ShiftB(sheen_, -36));
        c.Line(W - 3, 3, W - 3, H - 3, ShiftB(sheen_, -24));
        c.Line(2, 1, W - 2, 1, ShiftB(sheen_, 16));
        c.Line(1, 2, W - 2, 2, ShiftB(sheen_, 10));
        c.Line(1, 2, 1, H - 2, ShiftB(sheen_, -5));
        c.Line(2, 3, 2, H - 3, ShiftB(sheen_, -10));
    }
}

void styledButton::DrawRoundedPanel(int look)
{
    Canvas c(surface_);
    const int W = W_, H = H_;
    auto corners = [&c](Rgb col) { c.InnerCorners(col); };
    if (look == LookDown) {
        const Rgb s16 = Shift(shadow_, -16), s32 = Shift(shadow_, -32), s64 = Shift(shadow_, -64);
        c.Fill(1, 1, W - 2, H - 2, s16);
        sheen_ = s16; // the caption's effect copies take the pressed face
        DrawCaption(CapDown);
        // Gives back the value SetColors computed, as this style also shifts face_ by 48 there
        // with the third flag off.
        sheen_ = Shift(face_, 48);
        c.Frame(0, 0, W, H, darkShadow_);
        // Nested frames get lighter inwards, from a shift of -64 to -32. The lines further down
        // repaint the right and bottom edges in lighter shades, so they have to follow.
        c.Frame(1, 1, W - 2, H - 2, s64);
        c.Frame(2, 2, W - 4, H - 4, s32);
        c.Pixel(2, 2, s64);
        c.Pixel(3, 3, s32);
        corners(darkShadow_);
        c.Line(W - 3, 1, W - 3, H - 3, shadow_);
        c.Line(1, H - 3, W - 2, H - 3, shadow_);
        c.Pixel(W - 4, H - 4, shadow_);
        c.Line(W - 2, 3, W - 2, H - 2, s16);
        c.Line(3, H - 2, W - 2, H - 2, s16);
        c.Line(W - 2, H - 3, W - 4, H - 1, s32);
        c.Pixel(2, H - 2, s32);
        c.Pixel(W - 2, 2, s32);
        return;
    }
    c.Fill(1, 1, W - 2, H - 2, light_);
    if (look == LookUp)
        DrawCaptionUp();
    else
        DrawCaption(CapEtched);
    c.Frame(0, 0, W, H, darkShadow_);
    corners(darkShadow_);
    c.Line(1, 2, 2, 0, face_);
    c.Line(3, 2, W - 3, 2, highlight_);
    c.Line(2, 2, 2, H - 3, highlight_);
    c.Pixel(3, 3, highlight_);
    c.Line(W - 3, 1, W - 3, H - 3, face_);
    c.Line(1, H - 3, W - 3, H - 3, face_);
    c.Pixel(W - 4, H - 4, face_);
    c.Line(W - 2, 2, W - 2, H - 2, shadow_);
    c.Line(2, H - 2, W - 2, H - 2, shadow_);
    c.Pixel(W - 3, H - 3, shadow_);
}

void styledButton::DrawFlatFramed(int look)
{
    Canvas c(surface_);
    const int W = W_, H = H_;
    auto captionFrame = [&] {
        // The caption's own frame stands in for the focus mark in this style. It leaves 2 pixels
        // at each side and 1 above and below, hence width + 4 and height + 2.
        if (hasFocus_ && showFocusRect_)
            c.Frame(layout_.caption.left - 2, layout_.caption.top - 1, layout_.captionWidth + 4,
                    layout_.captionHeight + 2, kCaptionFrame);
    };
    if (look == LookUp) {
        c.Fill(1, 1, W - 1, H - 1, Shift(face_, 12));
        DrawCaptionUp();
        // The highlight frame sits one pixel right and down of the dark one drawn next, giving a
        // grooved edge. The two cross at (1, H-2) and (W-2, 1), where the single pixels soften the
        // corner.
        c.Frame(1, 1, W - 1, H - 1, highlight_);
        c.Frame(0, 0, W - 1, H - 1, Shift(shadow_, -26));
        c.Pixel(1, H - 2, Shift(shadow_, 26));
        c.Pixel(W - 2, 1, Shift(shadow_, 26));
        captionFrame();
    } else if (look == LookDown) {
        c.Fill(1, 1, W - 2, H - 2, Shift(shadow_, 16));
        c.Frame(0, 0, W - 1, H - 1, Shift(shadow_, -26));
        c.Line(W - 1, 1, W - 1, H, highlight_);
        c.Line(1, H - 1, W - 1, H - 1, highlight_);
        // The pressed caption stays in place, without effects.
        DrawCaptionAt(layout_.caption, textOver_);
        captionFrame();
    } else {
        DrawCaption(CapShadow);
        c.Frame(0, 0, W, H, shadow_);
    }
}

// LightBevel and ThinBevel keep an edge in every look. The two flat types show one only when
// hovered or pressed, and none when disabled.
void styledButton::DrawSimpleBevels(int look)
{
    Canvas c(surface_);
    const Rgb l8 = Shift(light_, 8);
    const int t = buttonType_;
    if (look == LookUp) {
        DrawCaptionUp();
        if (t == LightBevel)
            c.Bevel(l8, shadow_, l8, shadow_, 0);
        else if (t == ThinBevel || (t == FlatHot && isOver_))
            c.Bevel(highlight_, shadow_, 0, 0, 0, true);
        else if (t == FlatHot3D && isOver_)
            c.Bevel(highlight_, darkShadow_, light_, shadow_, 0);
        DrawFocus();
    } else if (look == LookDown) {
        DrawCaption(CapDown);
        if (t == LightBevel)
            c.Bevel(shadow_, l8, shadow_, l8, 0);
        else if (t == FlatHot3D)
            c.Bevel(darkShadow_, highlight_, shadow_, light_, 0);
        else
            c.Bevel(shadow_, highlight_, 0, 0, 0, true);
        DrawFocus();
    } else {
        DrawCaption(t == LightBevel ? CapShadow : CapEtched);
        if (t == LightBevel)
            c.Bevel(l8, shadow_, l8, shadow_, 0);
        else if (t == ThinBevel)
            c.Bevel(highlight_, shadow_, 0, 0, 0, true);
    }
}

void styledButton::DrawAccentHot(int look)
{
    Canvas c(surface_);
    if (look == LookUp) {
        if (isOver_)
            c.Fill(1, 1, W_, H_, accentLight_);
        DrawCaptionUp();
        if (isOver_)
            c.Frame(0, 0, W_, H_, accent_);
        DrawFocus();
    } else if (look == LookDown) {
        // A button pressed without the mouse over it keeps the plain face and gets just the accent
        // frame. For custom colours accentLight_ is the face colour, so the pressed shade is
        // derived by darkening it.
        if (isOver_)
            c.Fill(0, 0, W_, H_,
                   colorScheme_ == CustomColors ? Shift(accentLight_, -32) : BlendWithWhite(accent_, 128));
        DrawCaption(CapDown);
        c.Frame(0, 0, W_, H_, accent_);
        DrawFocus();
    } else {
        DrawCaption(CapShadow);
    }
}

void styledButton::DrawTransparent(int look)
{
    // Until a background has been captured, the face colour filled by Redraw remains visible.
    if (!capture_.isNull())
        Canvas(surface_).Image(0, 0, capture_);
    if (look == LookUp) {
        DrawCaptionUp();
        DrawFocus();
    } else if (look == LookDown) {
        DrawCaption(CapDown);
        DrawFocus();
    } else {
        DrawCaption(CapEtched);
    }
}

void styledButton::DrawOval(int look)
{
    Canvas c(surface_);
    if (look == LookUp) {
        // At rest both colours are face_, so the outline blends in; hovering changes only the
        // first colour.
        c.Ellipse(0, 0, W_, H_, isOver_ ? shadow_ : face_, face_);
        DrawCaptionUp();
    } else if (look == LookDown) {
        c.Ellipse(0, 0, W_, H_, darkShadow_, Shift(face_, -32));
        DrawCaption(CapDown);
    } else {
        DrawCaption(CapEtched);
    }
}

void styledButton::DrawGradientFace(int look)
{
    Canvas c(surface_);
    const int W = W_, H = H_;
    auto gradient = [&] {
        // Darkens from highlight_ downwards by up to 58. With H = 29, row 1 is shifted by -2 and
        // row 14 by -28.
        for (int i = 1; i <= H; ++i)
            c.Line(0, i, W, i, Shift(highlight_, -RoundRatioHalfEven(58 * i, H)));
    };
    auto edges = [&] {
        c.Frame(0, 0, W, H, Shift(shadow_, -50));
        c.Frame(1, 1, W - 2, H - 2, Shift(face_, -9));
        // Two highlight strips, each 2 pixels thick: one along the top in rows 2 and 3, and one
        // down the left from row 4 to row H-3, so they meet without overlapping.
        c.Fill(2, 2, W - 4, 2, highlight_);
        c.Fill(2, 4, 2, H - 6, highlight_);
    };
    if (look == LookUp) {
        if (isOver_)
            c.Fill(0, 0, W, H, light_);
        else
            gradient();
        if (IsDefaultShown()) {
            // The default button's caption is bold, laid out for the bold font.
            const Layout saved = layout_;
            captionFont_.setBold(true);
            CalcLayoutFor(captionFont_);
            DrawCaptionUp();
            captionFont_ = font();
            // CalcLayoutFor overwrote layout_ with the bold measurements. Restoring it keeps the
            // picture, drawn after this style, at the place computed for the normal font.
            layout_ = saved;
        } else {
            DrawCaptionUp();
        }
        edges();
        DrawFocus();
    } else if (look == LookDown) {
        c.Fill(1, 1, W, H, Shift(face_, -9));
        c.Frame(0, 0, W, H, Shift(shadow_, -48));
        c.Line(2, H - 2, W - 2, H - 2, highlight_);
        c.Line(W - 2, 2, W - 2, H - 1, highlight_);
        DrawCaption(CapEngravedDown);
        DrawFocus();
    } else {
        gradient();
        edges();
        DrawCaption(CapEmbossed);
    }
}

// ---- Pictures -------------------------------------------------------------------------

void styledButton::BlitPicture(int x, int y, const Picture& picture, int tint, bool darkOnly, bool greyscale,
                               bool blend)
{
    BlitMode mode;
    mode.mask = maskRgb_;
    mode.useMask = useMaskColor_;
    // A tint of -1 asks for the picture's own colours; the shadow and effect copies pass a colour
    // cast to int instead.
    mode.tint = tint;
    mode.darkOnly = darkOnly;
    mode.greyscale = greyscale;
    mode.blend = blend;
    button::BlitPicture(surface_, x, y, pictureWidth_, pictureHeight_, picture, mode);
}

// The offset moves the copies along with the picture and also picks the base colour: -1 comes from
// the hovered AccentHot case, which lies on accentLight_. With the picture at x = 10 and offset
// -1, the copies land at 10 and 8.
void styledButton::DrawPictureEffect(int offset, const Picture& picture)
{
    if (specialEffect_ <= 0)
        return;
    Rgb base = accentLight_;
    if (buttonType_ == GlossyRounded)
        base = sheen_;
    else if (offset != -1 || colorScheme_ == CustomColors)
        base = face_;
    const int x = layout_.picture.x() + offset, y = layout_.picture.y() + offset;
    BlitPicture(x + 1, y + 1, picture, int(Shift(base, specialEffect_ == 2 ? 40 : -40)), false, false, false);
    if (specialEffect_ == 1 || specialEffect_ == 2)
        BlitPicture(x - 1, y - 1, picture, int(Shift(base, specialEffect_ == 2 ? -40 : 40)), false, false, false);
}

// State 0 is up, 1 is pressed and any other value is disabled. Without a normal picture nothing is
// drawn, even if a hover picture is set.
void styledButton::DrawPicture(int state)
{
    if (!pictureNormal_.IsSet())
        return;
    const int X = layout_.picture.x(), Y = layout_.picture.y();
    const Picture& normal = pictureNormal_;
    const Picture& over = pictureOver_;
    const bool hasOver = over.IsSet();
    const int t = buttonType_;
    if (state == 0) {
        if (!isOver_) {
            DrawPictureEffect(0, normal);
            // With useGreyscale_ the resting picture is grey and gains its colours on hover.
            // Blending applies only to AccentHot, and only when greyscale is off.
            BlitPicture(X, Y, normal, -1, false, useGreyscale_, !useGreyscale_ && t == AccentHot);
        } else if (t == AccentHot) {
            DrawPictureEffect(-1, normal);
            // The shadow copy moves one pixel down and right while the picture moves one up and
            // left, so the picture seems to float 2 pixels above its shadow.
            BlitPicture(X + 1, Y + 1, normal, int(shadow_), false, false, false);
            BlitPicture(X - 1, Y - 1, normal, -1, false, false, false);
        } else if (!hasOver) {
            DrawPictureEffect(0, normal);
            BlitPicture(X, Y, normal, -1, false, false, false);
        } else {
            DrawPictureEffect(0, over);
            BlitPicture(X, Y, over, -1, false, false, false);
        }
    } else if (state == 1) {
        // These cases keep the picture in place when pressed, while most other styles shift it by
        // one pixel. For FlatFramed this matches its caption, which does not move either.
        if (t == AccentHot || (t == FlatFramed && !hasOver)) {
            DrawPictureEffect(0, normal);
            BlitPicture(X, Y, normal, -1, false, false, false);
        } else if (!hasOver) {
            DrawPictureEffect(1, normal);
            BlitPicture(X + 1, Y + 1, normal, -1, false, false, false);
        } else if (t == FlatFramed) {
            BlitPicture(X, Y, over, -1, false, false, false);
        } else {
            BlitPicture(X + 1, Y + 1, over, -1, false, false, false);
        }
    } else {
        if (t == GlossyRounded) {
            BlitPicture(X + 1, Y + 1, normal, -1, false, true, false);
        } else if (t == FlatFramed || t == LightBevel) {
            BlitPicture(X, Y, normal, int(shadow_), true, false, false);
        } else if (t == AccentHot) {
            BlitPicture(X, Y, normal, int(Shift(shadow_, 13)), true, false, false);
        } else {
            // The light copy is drawn first and the dark one over it, one pixel up and left, in
            // the same way as the etched caption.
            BlitPicture(X + 1, Y + 1, normal, int(highlight_), true, false, false);
            BlitPicture(X, Y, normal, int(shadow_), true, false, false);
        }
    }
    // A picture behind the text has just been painted over it, so the caption is drawn again in
    // the state the style last used.
    if (picturePosition_ == PicBehind)
        DrawCaption(lastCaptionState_);
}

#pragma once
// styledButton: the owner-drawn command button of every form.
//
// The forms of the system use style 3 (`GlossyRounded`) with colour scheme 1
// (system colours): make a button with `new styledButton(parent)`, then
// `setButtonType(3)`, `setCaption("&OK")`, and connect to `Click`. A new
// button starts as a stored button with no keys reads back (style 2, scheme 1,
// enabled, focus mark on, mask colour 0xC0C0C0 with masking on).
//
// The button draws into a surface of its own whenever its look changes
// (`Redraw`); painting only shows that surface. Events reach the form as
// signals named after them; their arguments are references, so a handler can
// change them (a MouseDown handler that sets Button to 2 cancels the press).

#include "controls/button/ButtonColors.h"
#include "controls/button/ButtonGeometry.h"
#include "controls/button/Picture.h"
#include "controls/button/PropertyBag.h"

#include <QCursor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>
#include <optional>

class QTimer;

class styledButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int ButtonType READ ButtonType WRITE setButtonType)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)
    Q_PROPERTY(int ColorScheme READ ColorScheme WRITE setColorScheme)
    Q_PROPERTY(bool ShowFocusRect READ ShowFocusRect WRITE setShowFocusRect)
    Q_PROPERTY(bool Value READ Value WRITE setValue)
    Q_PROPERTY(bool Default READ Default WRITE setDefault)

public:
    // Styles (`ButtonType`).
    enum Style : int {
        FramedBevel = 1, Standard3D, GlossyRounded, RoundedPanel, FlatFramed, LightBevel, ThinBevel,
        FlatHot, AccentHot, Bare, Transparent, FlatHot3D, Oval, GradientFace
    };
    // Colour schemes (`ColorScheme`).
    enum Scheme : int { SystemColors = 1, CustomColors = 2, FixedGrey = 3, ContainerColors = 4 };
    // Drawing states handed to Redraw.
    enum State : int { Up = 0, Down = 2 };

    explicit styledButton(QWidget* parent = nullptr);
    ~styledButton() override;

    // ---- Persisted properties ------------------------------------------------
    int ButtonType() const { return buttonType_; }
    void setButtonType(int v);
    QString Caption() const { return caption_; }
    void setCaption(const QString& v);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool v); // also enables or disables the widget
    QFont Font() const { return font(); }
    void setFont(const QFont& f);
    int ColorScheme() const { return colorScheme_; }
    void setColorScheme(int v);
    bool ShowFocusRect() const { return showFocusRect_; }
    void setShowFocusRect(bool v);
    button::OleColor BackColor() const { return backColor_; }
    void setBackColor(button::OleColor v);
    button::OleColor BackOver() const { return backOver_; }
    void setBackOver(button::OleColor v);
    button::OleColor ForeColor() const { return foreColor_; }
    void setForeColor(button::OleColor v);
    button::OleColor ForeOver() const { return foreOver_; }
    void setForeOver(button::OleColor v);
    button::OleColor MaskColor() const { return maskColor_; }
    void setMaskColor(button::OleColor v);
    // Pointer codes: 0 default, 1 arrow, 99 the custom pointer `MouseIcon`.
    int MousePointer() const { return mousePointer_; }
    void setMousePointer(int code);
    std::optional<QCursor> MouseIcon() const { return mouseIcon_; }
    // nullopt clears the image; an empty pixmap is refused and changes nothing.
    void setMouseIcon(const std::optional<QPixmap>& icon);
    button::Picture PictureNormal() const { return pictureNormal_; }
    void setPictureNormal(const button::Picture& p);
    button::Picture PictureOver() const { return pictureOver_; }
    void setPictureOver(const button::Picture& p);
    bool UseMaskColor() const { return useMaskColor_; }
    void setUseMaskColor(bool v);
    bool SoftBevel() const { return softBevel_; }
    void setSoftBevel(bool v);
    int PicturePosition() const { return picturePosition_; }
    void setPicturePosition(int v);
    bool UseGreyscale() const { return useGreyscale_; }
    void setUseGreyscale(bool v);
    // 0 none, 1 raised, 2 engraved, 3 or more shadow.
    int SpecialEffect() const { return specialEffect_; }
    void setSpecialEffect(int v);
    bool HandPointer() const { return handPointer_; }
    void setHandPointer(bool v);
    bool CheckBoxBehaviour() const { return checkBoxBehaviour_; }
    void setCheckBoxBehaviour(bool v);
    bool Value() const { return value_; }
    void setValue(bool v);

    // ---- Other properties ----------------------------------------------------
    static QString Version();
    // A Qt widget is its own window handle.
    QWidget* hwnd() { return this; }
    QString FontName() const;
    void setFontName(const QString& v);
    int FontSize() const;
    void setFontSize(int v);
    bool FontBold() const;
    void setFontBold(bool v);
    bool FontItalic() const;
    void setFontItalic(bool v);
    bool FontUnderline() const;
    void setFontUnderline(bool v);
    // The form's default button: Enter pressed in the window, outside another
    // styled button, clicks it.
    bool Default() const { return default_; }
    void setDefault(bool v);
    // False while the host is designing the form rather than running it.
    bool UserMode() const { return userMode_; }
    void setUserMode(bool v) { userMode_ = v; }

    // ---- Methods ---------------------------------------------------------------
    void Refresh();
    void DisableRefresh();

    // For forms laid out by Qt layouts: at least a standard 75 x 23 button,
    // wide and tall enough for the caption and the picture.
    QSize sizeHint() const override;

    // The host's steps for a new instance and for stored ones.
    void InitProperties(const QString& displayName);
    void ReadProperties(const button::PropertyBag& bag);
    void WriteProperties(button::PropertyBag& bag) const;

    // ---- State the host and tests look at -------------------------------------
    QChar AccessKey() const { return accessKey_; }
    // An access key that a menu of the window's menu bar holds is the menu
    // bar's: one press opens that menu, every time. The button then takes no
    // key and its caption is drawn without the key's mark.
    bool AccessKeyYields() const { return keyYields_; }
    QString ShownCaption() const { return keyYields_ ? button::WithoutAccessMark(caption_) : caption_; }
    int LastState() const
    {
        FlushDeferred();
        return lastState_;
    }
    bool IsOver() const { return isOver_; }
    bool HasFocus() const { return hasFocus_; }
    bool RedrawOn() const { return redrawOn_; }
    // Shown as the form's default button: focused, or the default while no
    // other command button of its window has the focus.
    bool IsDefaultShown() const;
    const QImage& Surface() const
    {
        FlushDeferred();
        return surface_;
    }
    const button::Layout& CurrentLayout() const { return layout_; }
    // Where the caption is drawn in its up look.
    QRect CaptionArea() const { return button::CaptionTextRect(layout_.caption, layout_.captionRoom).ToQRect(); }
    button::Rgb FaceColor() const { return face_; }
    button::Rgb TextColor() const { return text_; }
    button::Rgb LightColor() const { return light_; }
    button::Rgb HighlightColor() const { return highlight_; }
    button::Rgb ShadowColor() const { return shadow_; }
    button::Rgb DarkShadowColor() const { return darkShadow_; }
    button::Rgb AccentColor() const { return accent_; }
    button::Rgb AccentLightColor() const { return accentLight_; }
    button::Rgb SheenColor() const { return sheen_; }
    button::Rgb TextOverColor() const { return textOver_; }
    button::Rgb FaceOverColor() const { return faceOver_; }
    button::Rgb MaskRgb() const { return maskRgb_; }

signals:
    void Click();
    void MouseDown(short& Button, short& Shift, float& X, float& Y);
    void MouseMove(short& Button, short& Shift, float& X, float& Y);
    void MouseUp(short& Button, short& Shift, float& X, float& Y);
    void KeyDown(short& KeyCode, short& Shift);
    void KeyPress(short& KeyAscii);
    void KeyUp(short& KeyCode, short& Shift);
    void MouseOver();
    void MouseOut();
    void GotFocus();
    void LostFocus();
    // The stored form changed; names the property's key.
    void PropertyChanged(const QString& key);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    // Colours, layout and drawing (styledButtonDraw.cpp).
    void SetColors();
    void MeasurePicture();
    void CalcLayout();
    void CalcLayoutFor(const QFont& font);
    void ResizeStep();
    void CaptureBackground();
    void Redraw(int state, bool force);
    void DrawStyle(int look);
    void DrawCaption(int state);
    void DrawCaptionUp();
    void DrawCaptionAt(const button::Rect& r, button::Rgb c);
    void DrawCaptionEffect(const button::Rect& r);
    void DrawFocus();
    void DrawPicture(int state);
    void DrawPictureEffect(int offset, const button::Picture& picture);
    void BlitPicture(int x, int y, const button::Picture& picture, int tint, bool darkOnly, bool greyscale,
                     bool blend);
    void DrawFramedBevel(int look);
    void DrawStandard3D(int look);
    void DrawGlossyRounded(int look);
    void DrawRoundedPanel(int look);
    void DrawFlatFramed(int look);
    void DrawSimpleBevels(int look);
    void DrawAccentHot(int look);
    void DrawTransparent(int look);
    void DrawOval(int look);
    void DrawGradientFace(int look);
    button::Rgb Shift(button::Rgb c, int n) const;
    button::Rgb ShiftB(button::Rgb c, int n) const;

    // Input (styledButton.cpp).
    void SetAccessKey();
    void FollowMenuBar();
    void Notify(const char* key);
    void RedrawLastForced() { Redraw(lastState_, true); }
    void ApplyPointer();
    void MouseDownStep(short button, short shift, float x, float y);
    void ClickStep();
    void AccessKeyStep();
    bool IsMouseOver() const;
    void OverTimerTick();
    void AmbientChanged();
    void SyncDefaultShown();

    // Persisted fields.
    int buttonType_ = 2;
    QString caption_;
    bool enabled_ = true;
    int colorScheme_ = 1;
    bool showFocusRect_ = true;
    button::OleColor backColor_ = 0, backOver_ = 0, foreColor_ = 0, foreOver_ = 0;
    button::OleColor maskColor_ = 0xC0C0C0;
    int mousePointer_ = 0;
    std::optional<QCursor> mouseIcon_;
    button::Picture pictureNormal_, pictureOver_;
    bool useMaskColor_ = true;
    bool softBevel_ = false;
    int picturePosition_ = 0;
    bool useGreyscale_ = false;
    int specialEffect_ = 0;
    bool handPointer_ = false;
    bool checkBoxBehaviour_ = false;
    bool value_ = false;
    bool default_ = false;
    bool userMode_ = true;

    // Working colours.
    button::Rgb face_ = 0, faceOver_ = 0, text_ = 0, textOver_ = 0;
    button::Rgb light_ = 0, highlight_ = 0, shadow_ = 0, darkShadow_ = 0;
    button::Rgb accent_ = 0, accentLight_ = 0, maskRgb_ = 0, sheen_ = 0;

    // Geometry and drawing state.
    int W_ = 0, H_ = 0;
    int pictureWidth_ = 0, pictureHeight_ = 0;
    button::Layout layout_;
    button::Rect focusRect_;
    QImage surface_;
    QImage capture_;
    bool redrawOn_ = true;
    // A hidden button draws when it is shown (or its face is asked for): the
    // windows set captions and states on every tab, most of them not in sight.
    bool deferred_ = false;
    int deferredState_ = 0;
    bool flushing_ = false;
    void FlushDeferred() const;
    // Drawn in its up look at the next paint (or when its surface is asked for).
    void RedrawWhenPainted();
    void SetOwnFont(const QFont& f);
    int lastState_ = 0;
    QString lastCaption_;
    int lastCaptionState_ = 0;
    bool inCapture_ = false;
    bool captureDrawnHot_ = false;
    QFont captionFont_; // the font of the caption being drawn

    // Input state.
    int lastButton_ = 0;
    int lastKeyDown_ = 0;
    bool pressHeld_ = false;
    bool noClickOnRelease_ = false;
    bool isOver_ = false;
    bool hasFocus_ = false;
    bool defaultShown_ = false;
    QChar accessKey_;
    int accessKeyId_ = 0;
    bool keyYields_ = false;
    int enterShortcutIds_[2] = {0, 0};
    QTimer* overTimer_ = nullptr;
};

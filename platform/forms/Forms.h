#pragma once
// The small services every form leans on: the Tag of a control, twips, beep,
// the clipboard, per-user settings, the shell's open verb, the wait cursor and
// window shapes.

#include <QString>
#include <QStringList>
#include <Qt>
#include <functional>

class QLineEdit;
class QObject;
class QPlainTextEdit;
class QWidget;

namespace forms {

// ---- Tag --------------------------------------------------------------------
// Free text kept with any widget, form or menu action (empty when never set).
QString Tag(const QObject* o);
void SetTag(QObject* o, const QString& tag);
// The help text a Tag carries: the part after the first "|", or the whole Tag
// when it holds no "|".
QString TagHelpText(const QString& tag);

// ---- Rules of every window ----------------------------------------------------
// The rules every window of a program keeps (text boxes show the start of
// their value, grids keep room for their values, Tab walks in screen order,
// an Alt+key that is no access key beeps rather than types). They start with
// the application when this layer's code is linked in; a program that uses
// little else of the layer calls UseWindowRules once its application exists,
// which links them in and starts them (again is harmless).
void UseWindowRules();
void InstallWindowKeys();

// ---- Focus ------------------------------------------------------------------
// The control that has the focus now (inside a LostFocus handler: the one that
// receives it), and the window it belongs to.
QWidget* ActiveControl();
QWidget* ActiveForm();
// The field Enter moves to from `from`: the next, in the tab order counted
// from `scope`, of the fields below `scope` that a user can type into or
// choose (text boxes that are not read-only, lists, check boxes, and of a
// group of options the chosen one), shown, enabled and reached by Tab, for
// which `accept` holds. Buttons and other controls are passed over. Null
// past the last field, or when `from` is not below `scope`.
QWidget* NextField(const QWidget* from, QWidget* scope, const std::function<bool(const QWidget*)>& accept = {});

// ---- Twips ------------------------------------------------------------------
// Forms are laid out in twips: 1440 a inch, 15 a pixel at 96 dpi.
constexpr int kTwipsPerPixel = 15;
int TwipsToPixels(int twips);
int PixelsToTwips(int pixels);
// Places and sizes a widget at a twips rectangle (left, top, width, height).
void SetTwipsGeometry(QWidget* w, int left, int top, int width, int height);
void SetTwipsSize(QWidget* w, int width, int height);
// Places on the screen (where a window stands, the size a user dragged it to)
// are kept in twips of the screen, 15 a pixel, whatever the layout scale: a
// place saved is found again after the fonts, and with them the scale, change.
int ScreenTwipsToPixels(int twips);
int PixelsToScreenTwips(int pixels);

// ---- Style sheets -----------------------------------------------------------
// Sets a widget's style sheet when it differs from the one it has: setting
// one polishes the widget again, which windows that refill their fields for
// every record shown need not pay for an unchanged look.
void SetStyleSheet(QWidget* w, const QString& sheet);
// The same for a box's text: setting one lays it out again and tells every
// listener, though a window refilled for the next record mostly shows the
// same texts (empty, "0.00", the same dates). A box the user typed into is
// set all the same, so it ends unmodified as a set box does.
void SetText(QLineEdit* box, const QString& text);
void SetText(QPlainTextEdit* box, const QString& text);

// ---- Beep -------------------------------------------------------------------
// The system beep. BeepCount() counts the beeps of this process, so that tests
// can see that a refused key or entry was signalled.
void Beep();
int BeepCount();

// ---- Refused keys -----------------------------------------------------------
// A window's status line, for texts the runtime itself shows there.
void SetStatusLine(QWidget* window, std::function<void(const QString&)> show);
// A key a field refuses: the beep, and `why` in the status line of the
// field's window, or in a tool tip under the field where the window has no
// status line, so that a dropped key is never silent.
void RefuseKey(QWidget* field, const QString& why);

// ---- Clipboard --------------------------------------------------------------
QString ClipboardText();
void SetClipboardText(const QString& text);
void ClearClipboard();

// ---- Per-user settings ----------------------------------------------------------
// Values kept per user by application, section and key (the window positions).
// They live in the user's configuration folder in an INI file per application;
// tests point that folder elsewhere with QSettings::setPath.
QString GetSetting(const QString& app, const QString& section, const QString& key,
                   const QString& defaultValue = QString());
void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value);
// Without a key the whole section goes.
void DeleteSetting(const QString& app, const QString& section, const QString& key = QString());

// ---- Shell -------------------------------------------------------------------
// Opens a document, folder or web address with the user's program for it, or
// starts a program file; false when nothing could be started, and when the
// desktop says that no program took the document (none is set up for its
// kind), which it is given a few seconds to say.
bool ShellOpen(const QString& target, const QStringList& args = {});
// Tests replace the shell with `handler` (an empty function puts it back).
void SetShellOpenHandler(std::function<bool(const QString& target, const QStringList& args)> handler);

// ---- Cursor ------------------------------------------------------------------
// Shows `shape` over the whole application while it lives.
class WaitCursor
{
public:
    explicit WaitCursor(Qt::CursorShape shape = Qt::WaitCursor);
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// ---- Window shapes --------------------------------------------------------------
// Cuts the window to a rectangle with rounded corners (radius in pixels), or to
// the ellipse of its size; the shape follows later resizes. ClearRegion gives
// the full rectangle back.
void SetRoundedRegion(QWidget* w, int radius);
void SetEllipticRegion(QWidget* w);
void ClearRegion(QWidget* w);

} // namespace forms

/*
 * Gives the controls of a data-entry form their shared focus, key and entry-checking behaviour.
 * FieldEditing hooks three handlers into a control's events: one sends the help text to the status
 * sink, one records the text at focus, and one acts on a key, which it swallows by setting it to
 * 0. The free functions keep a box's kind and typed length as properties on the widget, so the key
 * filters and entry checks need only the box. EntryRefusal judges a finished text, and
 * EntryAccepted and FirstRefusedEntry build on it. GuardLostFocus decides from one-shot flags,
 * panel marks and the new focus whether a field's own check runs.
 */
#include "platform/forms/FieldEditing.h"

#include "platform/forms/EntryRules.h"

#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/InnerParts.h"
#include "platform/forms/Modal.h"
#include "platform/forms/TabWalk.h"
#include "platform/runtime/Runtime.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>
#include <optional>
#include <stdexcept>


namespace forms {
namespace {

constexpr int kQuote = 34, kApostrophe = 39, kPlus = 43, kMinus = 45, kPoint = 46;

bool IsMultiLine(const QWidget* w) { return qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w); }

} // namespace

FieldEditing::FieldEditing(QWidget* form) : QObject(form), form_(form) {}

void FieldEditing::SetStatusSink(std::function<void(const QString&)> sink)
{
    // Copied before the move on the next line, which leaves `sink` unusable.
    status_ = sink;
    SetStatusLine(form_->window(), std::move(sink));
}

void FieldEditing::Attach(QWidget* control, FieldKind kind, bool selectOnFocus)
{
    if (auto* e = qobject_cast<QLineEdit*>(control))
        SetEntryKind(e, kind);
    // Looked up before the insert, which would make it true for any control. Attaching again only
    // replaces the Field; the handlers read fields_ at each event, so the new kind applies without
    // hooking or connecting twice.
    const bool known = fields_.contains(control);
    fields_.insert(control, Field{kind, selectOnFocus});
    if (known)
        return;
    // The handlers are handed to the control's events, so they test this guarded pointer in case
    // they run after this object is gone.
    QPointer<FieldEditing> self(this);
    ControlEvents::Conventions c;
    c.beforeGotFocus = [self, control] {
        if (self)
            self->BeforeGotFocus(control);
    };
    c.afterGotFocus = [self, control] {
        if (self)
            self->AfterGotFocus(control);
    };
    c.keyPress = [self, control](int& key) {
        if (self)
            self->KeyPress(control, key);
    };
    Events(control)->SetConventions(std::move(c));
    // The hashes are keyed by bare address. Without the removal, a later widget at the same
    // address would count as known and never get its handlers.
    connect(control, &QObject::destroyed, this, [this, control] {
        fields_.remove(control);
        entry_.remove(control);
    });
}

void FieldEditing::AttachAll(QWidget* root)
{
    const auto widgets = root->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        // Controls attached earlier keep their kind and selectOnFocus, so calling this after
        // single Attach calls does not reset them.
        if (w->focusPolicy() == Qt::NoFocus || IsInnerPart(w, root) || fields_.contains(w))
            continue;
        Attach(w, qobject_cast<QLineEdit*>(w) ? FieldKind::Text : FieldKind::Control);
    }
}

// A control that was never attached reads as Text, the default of Field.
FieldKind FieldEditing::KindOf(const QWidget* control) const { return fields_.value(control).kind; }

void FieldEditing::BeforeGotFocus(QWidget* c)
{
    if (status_)
        status_(TagHelpText(Tag(c)));
}

void FieldEditing::AfterGotFocus(QWidget* c)
{
    auto* e = qobject_cast<QLineEdit*>(c);
    if (!e)
        return;
    // Trimmed here, so Esc puts back the text without its outer blanks: " 12 " comes back as "12".
    lastEntry_ = e->text().trimmed();
    entry_.insert(c, lastEntry_);
    if (fields_.value(c).selectOnFocus)
        SelectAllText(e);
}

void FieldEditing::KeyPress(QWidget* c, int& key)
{
    const Field f = fields_.value(c);
    if (key == forms::key::Return) {
        // Buttons and multi-line boxes keep Enter for themselves: the key goes on unchanged.
        if (qobject_cast<QAbstractButton*>(c) || IsMultiLine(c))
            return;
        key = 0;
        FocusNextOnEnter(c);
        return;
    }
    auto* e = qobject_cast<QLineEdit*>(c);
    if (!e)
        return;
    if (key == forms::key::Escape) {
        key = 0;
        // The text goes back before GotFocus is raised, so those handlers see the restored text.
        // setText also clears the box's modified mark, so FirstRefusedEntry passes over it until
        // the user types again.
        e->setText(entry_.value(c));
        Events(c)->RaiseGotFocus();
        return;
    }
    // A number box's keys are checked by the control's events (its entry kind).
    if (f.kind == FieldKind::Number || f.kind == FieldKind::SignedNumber)
        return;
    if (f.kind == FieldKind::Date && (key == kPlus || key == kMinus)) {
        e->setText(StepDate(e->text(), key));
        // The sign has done its work as a command; left in place it would also be typed over the
        // new date.
        key = 0;
        SelectAllText(e);
        return;
    }
    // Reached by line edits of the kinds other than the two number kinds; in a date box it covers
    // the keys that do not step.
    if (key == kQuote)
        key = kApostrophe;
}

namespace {
constexpr const char* kTypedLengthProperty = "formsTypedLength";
}

void SetTypedLength(QLineEdit* e, int maxLength)
{
    e->setProperty(kTypedLengthProperty, maxLength);
    // The control's events apply the limit to every key, whatever the form binds.
    Events(e);
}

int TypedLength(const QLineEdit* e) { return e->property(kTypedLengthProperty).toInt(); }

void FilterLengthKey(QLineEdit* e, int& keyAscii)
{
    const int most = TypedLength(e);
    // Codes below 32 are control keys and pass. The typed character replaces the selection: with a
    // limit of 5, "hello" refuses a key (5 - 0 + 1 = 6), but with "ell" selected it takes one (5 -
    // 3 + 1 = 3).
    if (most <= 0 || keyAscii < 32 || e->text().size() - e->selectedText().size() + 1 <= most)
        return;
    RefuseKey(e, QStringLiteral("At most %1 characters can be typed here").arg(most));
    keyAscii = 0;
}

bool NumberKeyFits(const QLineEdit* e, int keyAscii, bool signedNumber)
{
    if (keyAscii >= '0' && keyAscii <= '9')
        return true;
    const bool sign = keyAscii == kPlus || keyAscii == kMinus;
    if (keyAscii != kPoint && !(sign && signedNumber))
        return false;
    // Tries the key on a copy, the selection replaced first. In "12.5" with ".5" selected, a typed
    // point gives "12." and fits; with nothing selected it would be the second point and is
    // refused.
    QString after = e->text();
    int at = e->cursorPosition();
    if (e->hasSelectedText()) {
        at = e->selectionStart();
        after.remove(at, e->selectedText().size());
    }
    after.insert(at, QChar(keyAscii));
    if (keyAscii == kPoint)
        return after.count(QLatin1Char('.')) == 1;
    // A sign must land at position 0 and be the only one: "+" typed before "-5" gives "+-5", two
    // signs, and is refused.
    return at == 0 && after.count(QLatin1Char('+')) + after.count(QLatin1Char('-')) == 1;
}

void FilterDigitKey(QLineEdit* e, int& keyAscii)
{
    if (keyAscii < 32 || (keyAscii >= '0' && keyAscii <= '9'))
        return;
    RefuseKey(e, QStringLiteral("Only digits can be typed here"));
    keyAscii = 0;
}

void FilterNumberKey(QLineEdit* e, int& keyAscii, bool signedNumber)
{
    if (keyAscii < 32 || NumberKeyFits(e, keyAscii, signedNumber))
        return;
    RefuseKey(e, signedNumber ? QStringLiteral("Only digits, one decimal point and a sign in front can be typed here")
                              : QStringLiteral("Only digits and one decimal point can be typed here"));
    keyAscii = 0;
}

namespace {
constexpr const char* kEntryKindProperty = "formsEntryKind";
}

void SetEntryKind(QLineEdit* e, FieldKind kind)
{
    e->setProperty(kEntryKindProperty, int(kind));
    // The control's events apply the kind's key rule to every key.
    Events(e);
}

void FilterEntryKey(QLineEdit* e, int& keyAscii)
{
    // Only the two number kinds restrict keys here; a date box takes any character, and
    // EntryRefusal judges its text afterwards.
    const FieldKind kind = EntryKindOf(e);
    if (kind == FieldKind::Number || kind == FieldKind::SignedNumber)
        FilterNumberKey(e, keyAscii, kind == FieldKind::SignedNumber);
}

FieldKind EntryKindOf(const QLineEdit* e)
{
    const QVariant v = e->property(kEntryKindProperty);
    // A box whose kind was never set counts as Text, so neither the key rule nor the entry check
    // restricts it.
    return v.isValid() ? FieldKind(v.toInt()) : FieldKind::Text;
}

// Returns the reason as a half sentence that EntryAccepted puts after "is refused:", or an empty
// string when the entry stands. An empty or blank entry is accepted for each kind, so a required
// field needs its own check.
QString EntryRefusal(const QLineEdit* e)
{
    const QString text = e->text().trimmed();
    if (text.isEmpty())
        return QString();
    const FieldKind kind = EntryKindOf(e);
    switch (kind) {
    case FieldKind::Number:
    case FieldKind::SignedNumber: {
        const bool sign = kind == FieldKind::SignedNumber;
        const qsizetype signs = text.count(QLatin1Char('+')) + text.count(QLatin1Char('-'));
        // Needed because pasted text does not pass the single-key rule. "5-" has one sign but not
        // in front, so it is refused; "-5" passes in a signed box only.
        const bool signInFront = signs == 0 || (sign && signs == 1 && (text.front() == u'+' || text.front() == u'-'));
        if (!signInFront || text.count(QLatin1Char('.')) > 1 || !rt::ParseNumber(text))
            return sign ? QStringLiteral("it takes digits, one decimal point and a sign in front")
                        : QStringLiteral("it takes digits and one decimal point");
        return QString();
    }
    case FieldKind::Date:
        return rt::ParseDate(text) ? QString() : QStringLiteral("it is no date of the calendar");
    default:
        return QString();
    }
}

bool EntryAccepted(const QLineEdit* e, const QString& title)
{
    const QString refusal = EntryRefusal(e);
    if (refusal.isEmpty())
        return true;
    Beep();
    MsgBox(QStringLiteral("The entry in \"%1\" is refused: %2.").arg(FieldName(e), refusal), vbExclamation, title);
    return false;
}

namespace {
// The caption of the label that names `w` on its window (its buddy), as the
// user reads it: no access-key ampersand, no closing colon or leader dots.
QString BuddyCaption(const QWidget* w)
{
    const QWidget* window = w->window();
    const auto labels = window->findChildren<QLabel*>();
    for (const QLabel* l : labels) {
        if (l->buddy() != w)
            continue;
        QString caption;
        const QString text = l->text();
        for (qsizetype i = 0; i < text.size(); ++i) {
            // Drops the ampersand and takes the next character as it is, so "&Name" gives "Name"
            // and "A && B" gives "A & B". An ampersand at the very end stays.
            if (text[i] == QLatin1Char('&') && i + 1 < text.size())
                ++i;
            caption += text[i];
        }
        caption = caption.trimmed();
        while (caption.endsWith(QLatin1Char(':')) || caption.endsWith(QLatin1Char('.')))
            caption.chop(1);
        return caption.trimmed();
    }
    return {};
}
} // namespace

// Takes the first name that is not empty: the Tag up to its "|" without a closing colon, the
// accessible name, the caption of the buddy label, and last the object name.
QString FieldName(const QWidget* w)
{
    QString name = Tag(w);
    const qsizetype bar = name.indexOf(QLatin1Char('|'));
    if (bar >= 0)
        name.truncate(bar);
    name = name.trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    if (name.isEmpty())
        name = w->accessibleName();
    if (name.isEmpty())
        name = BuddyCaption(w);
    return name.isEmpty() ? w->objectName() : name;
}

QLineEdit* FirstRefusedEntry(const QWidget* root)
{
    const auto boxes = root->findChildren<QLineEdit*>();
    // isModified limits the search to texts the user edited, as setText clears that mark; a value
    // loaded by code is not reported even if it would be refused.
    for (QLineEdit* e : boxes)
        if (e->isEnabled() && !e->isReadOnly() && e->isModified() && !EntryRefusal(e).isEmpty())
            return e;
    return nullptr;
}

QString FieldEditing::StepDate(const QString& text, int keyAscii)
{
    const int step = keyAscii == kPlus ? 1 : keyAscii == kMinus ? -1 : 0;
    const std::optional<QDate> read = rt::ParseDate(text);
    if (step == 0 && read)
        return text;
    QDate d = read ? *read : rt::Today();
    try {
        d = rt::DateAdd(rt::Interval::Day, step, d);
    } catch (const std::out_of_range& e) {
        // The calendar's first or last day: the date stays.
        qDebug("forms: date step stopped: %s", e.what());
    }
    // The result takes this one layout however the date was typed; stepping 12/31/2023 with +
    // gives 01/01/2024.
    return rt::Format(d, u"mm/dd/yyyy");
}

void SelectAllText(QWidget* w)
{
    auto* e = qobject_cast<QLineEdit*>(w);
    if (!e)
        return;
    e->setCursorPosition(0);
    // Selecting backwards from the end leaves the caret at the start: for "abc" the selection
    // starts at 3 and runs -3 to 0.
    if (!e->text().isEmpty())
        e->setSelection(e->text().size(), -e->text().size());
}

// ---- Lost-focus checks ------------------------------------------------------------

namespace {
constexpr const char* kPanelProperty = "formsPanel";
constexpr const char* kPanelButtonProperty = "formsPanelButton";
} // namespace

// A panel button carries both marks, so IsPanel is true for it too; a caller that means plain
// panels must also test IsPanelButton, as GuardLostFocus does.
void MarkPanel(QWidget* w, bool isButton)
{
    w->setProperty(kPanelProperty, true);
    w->setProperty(kPanelButtonProperty, isButton);
}

bool IsPanel(const QWidget* w) { return w && w->property(kPanelProperty).toBool(); }
bool IsPanelButton(const QWidget* w) { return w && w->property(kPanelButtonProperty).toBool(); }

QString CaptionOf(const QWidget* w)
{
    if (!w)
        return QString();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    // Controls that are not Qt buttons may carry their caption as a property; the first of the two
    // names that exists wins, even if its text is empty.
    for (const char* name : {"Caption", "caption"}) {
        const QVariant v = w->property(name);
        if (v.isValid())
            return v.toString();
    }
    return QString();
}

LostFocusVerdict GuardLostFocus(EditFlags& flags, QWidget* field, std::initializer_list<const QWidget*> skipFor)
{
    // Each call uses up one flag at most. With both set, this one clears FieldChanged and the next
    // lost focus clears SkipLostFocus.
    if (flags.FieldChanged) {
        flags.FieldChanged = false;
        return LostFocusVerdict::Skip;
    }
    if (flags.SkipLostFocus) {
        flags.SkipLostFocus = false;
        return LostFocusVerdict::Skip;
    }
    // The widget that has the focus now, null when no widget of the application has it.
    QWidget* to = QApplication::focusWidget();
    if (IsPanel(to) && !IsPanelButton(to)) {
        RestoreFocus(field);
        return LostFocusVerdict::Refocused;
    }
    const QString caption = CaptionOf(to);
    // Tabbing onto such a button still lets the check run; only reaching it another way skips. The
    // captions must match exactly, ampersand included.
    if (to && !Tabbing() && (caption == QLatin1String("&Cancel") || caption == QLatin1String("&Close")))
        return LostFocusVerdict::Skip;
    if (to && std::find(skipFor.begin(), skipFor.end(), to) != skipFor.end())
        return LostFocusVerdict::Skip;
    // Tested after the skips, so a `skipFor` button in another window is still left alone instead
    // of having the focus pulled back.
    if (!to || to->window() != field->window()) {
        RestoreFocus(field);
        return LostFocusVerdict::Refocused;
    }
    return LostFocusVerdict::Check;
}

// ---- Tool tips ----------------------------------------------------------------------

QString TagToolTips::Padded(const QWidget* w) { return QLatin1Char(' ') + Tag(w) + QLatin1Char(' '); }

// The tip is set at once to suit the switch, so controls can be added before or after SetOn.
void TagToolTips::Add(QWidget* w, std::function<QString(const QWidget*)> text)
{
    items_.emplace_back(w, std::move(text));
    w->setToolTip(on_ ? items_.back().second(w) : QString());
}

void TagToolTips::SetOn(bool on)
{
    on_ = on;
    // The texts are worked out afresh at each switch-on, so a Tag changed since then shows only
    // after the next one. Entries of destroyed widgets stay in the list as null pointers and are
    // passed over.
    for (auto& [w, text] : items_)
        if (w)
            w->setToolTip(on ? text(w) : QString());
}

} // namespace forms

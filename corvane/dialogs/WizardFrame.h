#pragma once
// The window of a step-by-step wizard, shared by the account and billing
// wizards: a fixed window with a white picture box across its top carrying one
// panel a step (a bold header over an instruction text, hidden until shown),
// and the four buttons Back, Next, Help and Cancel under it.

#include "platform/forms/BoxLook.h"

#include <QFont>
#include <QString>
#include <vector>

class QDialog;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;
class styledButton;

namespace wizard {

// Backgrounds of an enabled and of a disabled box.
inline const QString kWhite = forms::kWhiteBox;
inline const QString kButtonFace = forms::kButtonFaceBox;

// A caption as a label shows it (forms::LabelText); buttons and check boxes
// take captions as they are.
QString Shown(const QString& text);
QFont ArialFont(double points, bool bold = false);
// The small blue caption beside a field, and a small wrapped instruction.
QLabel* Caption(const QString& text, QWidget* parent);
QLabel* Instruction(const QString& text, QWidget* parent);

// A text box named `objectName`, right-aligned for amounts and dates.
QLineEdit* FieldBox(const QString& objectName, int maxLength, QWidget* parent, bool right);
// A grid of fields added under a step panel's texts.
QGridLayout* FieldsGrid(QFrame* panel);
// The small button beside a date field that opens the calendar.
styledButton* CalendarButton(const QString& objectName, QWidget* parent);
// A small button of the wizard's look with `caption`.
styledButton* SmallButton(const QString& objectName, const QString& caption, QWidget* parent);

struct Frame
{
    QFrame* picture = nullptr;
    std::vector<QFrame*> steps;   // one panel a header, each with a QVBoxLayout
    std::vector<QLabel*> headers;
    std::vector<QLabel*> texts;   // the instruction texts, empty until set
    styledButton* back = nullptr;
    styledButton* next = nullptr;
    styledButton* help = nullptr;
    styledButton* cancel = nullptr;
};

// Builds the wizard window on `window` (7905 by 5340 twips, fixed, titled
// `title`): the picture box 4575 twips high, one panel for each of `headers`
// (left 2500, width 5310 twips, hidden) and the buttons at the foot.
Frame Build(QDialog& window, const QString& objectName, const QString& title, const std::vector<QString>& headers);

// Shows panel `show` in place of panel `hide`; a wide panel takes the whole
// width of the picture box, any other leaves the picture its left 2500 twips.
void SwapPanels(Frame& frame, int hide, int show, bool wide = false);

} // namespace wizard

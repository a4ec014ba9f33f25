// Keys every window gets from the forms runtime: Tab and Enter in screen
// order, pastes typed through a box's rules, an Alt+key that is no access key,
// and the rules a box's whole text keeps.
#include "platform/forms/Events.h"
#include "platform/forms/EntryRules.h"
#include "platform/forms/FieldEditing.h"
#include "platform/forms/Forms.h"
#include "platform/forms/TabWalk.h"
#include "support/KeyWalk.h"
#include "support/ModalScript.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace testing_support;
using forms::FieldKind;

namespace {

void Show(QWidget& w)
{
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    QCoreApplication::processEvents();
}

// Two columns of boxes made right column first, bottom row first: the order
// of making is nothing like the screen's.
class TwoColumns : public QWidget
{
public:
    TwoColumns()
    {
        auto* g = new QGridLayout(this);
        for (int row = 2; row >= 0; --row) {
            for (int col = 1; col >= 0; --col) {
                auto* e = new QLineEdit(this);
                e->setObjectName(QStringLiteral("box%1%2").arg(row).arg(col));
                g->addWidget(e, row, col);
                boxes[row][col] = e;
            }
        }
        check = new QCheckBox(QStringLiteral("&Hold"), this);
        check->setObjectName(QStringLiteral("check"));
        g->addWidget(check, 3, 0);
        ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("ok"));
        g->addWidget(ok, 4, 1);
    }
    QLineEdit* boxes[3][2] = {};
    QCheckBox* check = nullptr;
    QPushButton* ok = nullptr;
};

TEST(WindowKeysTest, TabAndShiftTabFollowTheScreen)
{
    TwoColumns w;
    Show(w);
    w.boxes[0][0]->setFocus();
    const std::vector<QWidget*> expected = {w.boxes[0][1], w.boxes[1][0], w.boxes[1][1], w.boxes[2][0],
                                            w.boxes[2][1], w.check,       w.ok,          w.boxes[0][0]};
    for (QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << "after Tab: " << next->objectName().toStdString();
    }
    for (auto it = expected.rbegin() + 1; it != expected.rend(); ++it) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), *it) << "after Shift+Tab: " << (*it)->objectName().toStdString();
    }

    // A control hidden or disabled drops out; one shown again takes its place.
    w.boxes[1][0]->hide();
    w.boxes[1][1]->setEnabled(false);
    w.boxes[0][1]->setFocus();
    QTest::keyClick(w.boxes[0][1], Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.boxes[2][0]);
    w.boxes[1][0]->show();
    QCoreApplication::processEvents();
    w.boxes[0][1]->setFocus();
    QTest::keyClick(w.boxes[0][1], Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.boxes[1][0]);
}

TEST(WindowKeysTest, AControlThatHandsTheFocusBackIsPassedOver)
{
    TwoColumns w;
    // In this state box 1,0 takes no focus: it sends it back to box 0,0.
    forms::Events(w.boxes[1][0])->OnGotFocus([&] { w.boxes[0][0]->setFocus(); });
    // Box 2,0 hands the focus on ahead, to box 2,1.
    forms::Events(w.boxes[2][0])->OnGotFocus([&] { w.boxes[2][1]->setFocus(); });
    Show(w);
    w.boxes[0][1]->setFocus();
    QTest::keyClick(w.boxes[0][1], Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.boxes[1][1]);
    QTest::keyClick(w.boxes[1][1], Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.boxes[2][1]);

    // A box that refuses to be left keeps the focus; Tab goes nowhere else.
    forms::Events(w.boxes[2][1])->OnLostFocus([&] { forms::RestoreFocus(w.boxes[2][1]); });
    QTest::keyClick(w.boxes[2][1], Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.boxes[2][1]);
}

TEST(WindowKeysTest, EnterGoesToTheNextFieldOnTheScreen)
{
    TwoColumns w;
    forms::FieldEditing editing(&w);
    editing.AttachAll(&w);
    Show(w);
    w.boxes[0][1]->setFocus();
    QTest::keyClick(w.boxes[0][1], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.boxes[1][0]);
    EXPECT_EQ(forms::NextField(w.boxes[2][1], &w), w.check);
    EXPECT_EQ(forms::NextField(w.check, &w), nullptr) << "the button is no field; past the last field: none";
}

TEST(WindowKeysTest, TheWalkHelperSeesAWindowOutOfOrder)
{
    // The checks the window tests lean on, against a walk known to be wrong.
    TwoColumns w;
    Show(w);
    const std::vector<QWidget*> wrong = {w.boxes[0][0], w.boxes[1][0], w.boxes[0][1], w.ok};
    EXPECT_NONFATAL_FAILURE(ExpectScreenOrder(wrong, QStringLiteral("wrong")), "steps against the screen");
    EXPECT_NONFATAL_FAILURE(ExpectWalkReaches(wrong, &w, QStringLiteral("short")), "Tab never reaches");
    w.boxes[0][0]->setFocus();
    CheckTabWalk(&w, QStringLiteral("two columns"));
}

// A signed number box with a length limit, a plain date box and a text box.
class Boxes : public QWidget
{
public:
    Boxes() : editing(this)
    {
        auto* g = new QGridLayout(this);
        const std::pair<QLineEdit**, const char*> boxes[] = {{&amount, "amount"}, {&date, "date"}, {&name, "name"}};
        for (const auto& [e, objectName] : boxes) {
            *e = new QLineEdit(this);
            (*e)->setObjectName(QString::fromLatin1(objectName));
            g->addWidget(*e);
        }
        forms::SetTypedLength(amount, 8);
        editing.Attach(amount, FieldKind::SignedNumber);
        editing.Attach(date, FieldKind::Date);
        editing.Attach(name, FieldKind::Text);
    }
    QLineEdit* amount = nullptr;
    QLineEdit* date = nullptr;
    QLineEdit* name = nullptr;
    forms::FieldEditing editing;
};

TEST(WindowKeysTest, APasteIsTypedThroughTheBoxsRules)
{
    Boxes w;
    Show(w);
    struct Case {
        const char* clip;
        const char* before;
        const char* after;
        bool refused;
    };
    const Case cases[] = {
        {"-12.50", "", "-12.50", false},
        {" 7.25\n", "", "7.25", false},      // the blanks and line end around a copied value go
        {"12a", "", "", true},                // a letter
        {"1.2.3", "", "", true},              // a second point
        {"12-", "", "", true},                // a sign behind
        {"5", "-", "-5", false},              // typed behind what is there
        {"123456789", "", "", true},          // past the box's length
        {".5", "1.", "1.", true},             // a second point with what is there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        w.amount->setText(QString::fromUtf8(c.before));
        w.amount->setFocus();
        w.amount->end(false);
        QApplication::clipboard()->setText(QString::fromUtf8(c.clip));
        const int beeps = forms::BeepCount();
        QTest::keyClick(w.amount, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(w.amount->text(), QString::fromUtf8(c.after));
        EXPECT_EQ(forms::BeepCount() > beeps, c.refused);
    }
    // A text box takes a paste as typing it: a double quote becomes an apostrophe.
    QApplication::clipboard()->setText(QStringLiteral("O\"NEIL"));
    w.name->setFocus();
    QTest::keyClick(w.name, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.name->text(), QStringLiteral("O'NEIL"));
    EXPECT_TRUE(w.name->isModified());
}

TEST(WindowKeysTest, AnAltKeyThatIsNoAccessKeyIsNotTyped)
{
    Boxes w;
    auto* hold = new QPushButton(QStringLiteral("&Hold"), &w);
    w.layout()->addWidget(hold);
    int held = 0;
    QObject::connect(hold, &QPushButton::clicked, [&] { ++held; });
    Show(w);
    TypeInto(w.name, QStringLiteral("AB"));
    const int beeps = forms::BeepCount();
    QTest::keyClick(w.name, Qt::Key_Q, Qt::AltModifier);
    QTest::keyClick(w.name, Qt::Key_Z, Qt::AltModifier);
    EXPECT_EQ(w.name->text(), QStringLiteral("AB"));
    EXPECT_EQ(forms::BeepCount(), beeps + 2);
    QTest::keyClick(w.name, Qt::Key_H, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return held == 1; }, 2000)) << "an access key still works";
    EXPECT_EQ(w.name->text(), QStringLiteral("AB"));
}

TEST(WindowKeysTest, TheRuleABoxsWholeTextKeeps)
{
    Boxes w;
    struct Case {
        QLineEdit* box;
        const char* text;
        bool kept;
    };
    const Case cases[] = {
        {w.amount, "", true},        {w.amount, "-1,234.50", true}, {w.amount, "+3", true},
        {w.amount, "12a", false},    {w.amount, "1.2.3", false},    {w.amount, "12-", false},
        {w.date, "02/28/2026", true}, {w.date, "2/30/2026", false},  {w.date, "13/01/2026", false},
        {w.name, "anything 2/30", true},
    };
    for (const Case& c : cases) {
        c.box->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(forms::EntryRefusal(c.box).isEmpty(), c.kept) << c.text;
    }
    // Only what the user typed is held against a box: code's own texts are its business.
    w.date->setText(QStringLiteral("2/30/2026"));
    EXPECT_EQ(forms::FirstRefusedEntry(&w), nullptr);
    w.date->setModified(true);
    EXPECT_EQ(forms::FirstRefusedEntry(&w), w.date);
    EXPECT_EQ(forms::FieldName(w.date), QStringLiteral("date"));
    forms::SetTag(w.date, QStringLiteral("Effective Date:|Enter the date"));
    EXPECT_EQ(forms::FieldName(w.date), QStringLiteral("Effective Date"));
}

} // namespace

// Halvek's window on this platform's fonts, in each of its states: every text
// whole, the window within the smallest screen and opened in its middle.
#include "HalvekFixture.h"

#include "controls/button/styledButton.h"
#include "support/ModalScript.h"
#include "support/Readable.h"
#include "utilities/halvek/frmDBUtil.h"

#include <QRadioButton>
#include <QScreen>

using namespace halvek_test;

namespace {

class HalvekReadableTest : public HalvekTest
{
protected:
    // A failed expectation here does not end the test, so one state with unreadable text still
    // lets the later states be checked.
    void Expect(const QString& what)
    {
        testing_support::Shoot(&w, "halvek-" + what);
        const QStringList problems = testing_support::Unreadable(&w, what);
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    }
    // Built after the base fixture's members and destroyed before them, so data_ and app_ outlive
    // the window.
    frmDBUtil w;
};

TEST_F(HalvekReadableTest, EachProcedureShowsEveryTextWhole)
{
    app_.write("Corvane.ini", ("[DEFS]\r\nddir=" + data_.path() + "\r\n").toUtf8());
    ASSERT_TRUE(w.Form_Load());
    w.show();
    const QRect screen = w.screen()->availableGeometry();
    // The horizontal and vertical offsets are added: 3 and 1 pass, 3 and 2 fail.
    EXPECT_LE((w.frameGeometry().center() - screen.center()).manhattanLength(), 4)
        << w.frameGeometry().x() << "," << w.frameGeometry().y() << " " << w.width() << "x" << w.height() << " on "
        << screen.width() << "x" << screen.height();
    Expect("choosing");
    // One window serves both passes, so the last click of a pass must leave it ready for the next
    // choice.
    for (int which : {0, 1}) {
        testing_support::Click(w.optWhich[which]);
        testing_support::Click(w.cmdDBUtil[2]);
        Expect(which == 0 ? "compact" : "repair");
        testing_support::Click(w.cmdDBUtil[3]);
    }
}

} // namespace

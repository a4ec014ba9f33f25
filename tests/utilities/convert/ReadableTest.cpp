// The conversion window on this platform's fonts: every text whole, the window
// within the smallest screen.
#include "ConvertFixture.h"

#include "support/Readable.h"

namespace convert_test {
namespace {

TEST_F(ConvertFixture, WindowIsReadable)
{
    testing_support::Shoot(w.get(), "convert");
    const QStringList problems = testing_support::Unreadable(w.get(), "Convert");
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
}

} // namespace
} // namespace convert_test

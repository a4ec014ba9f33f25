// Runs GoogleTest inside a QApplication on the offscreen platform (unless the
// run names another), so that window tests need no display.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // A run may ask for a real display (QT_QPA_PLATFORM=xcb under Xvfb) to
    // check what the window manager does with activation and focus.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName("Corvane");
    QApplication::setOrganizationName("CorvaneTests");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

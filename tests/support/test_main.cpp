// Runs GoogleTest inside a QApplication on the offscreen platform (unless the
// run names a real display), so that window tests need no display. The screen
// is the smallest the program is used on (1280 x 1024), so windows size and
// place themselves as they would there.
#include "support/Readable.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // A run may ask for a real display (QT_QPA_PLATFORM=xcb under Xvfb) to
    // check what the window manager does with activation and focus.
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/corvane-screen-XXXXXX"));
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        const QString config = scratch.filePath(QStringLiteral("screen.json"));
        QFile file(config);
        if (file.open(QIODevice::WriteOnly))
            file.write(QStringLiteral("{\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, \"width\": %1, "
                                      "\"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                           .arg(testing_support::kScreenWidth)
                           .arg(testing_support::kScreenHeight)
                           .toUtf8());
        file.close();
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(config));
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("Corvane");
    QApplication::setOrganizationName("CorvaneTests");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

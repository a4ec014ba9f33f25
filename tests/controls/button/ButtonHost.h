#pragma once
// A shown window holding styled buttons, for the tests of the button.

#include "controls/button/styledButton.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <memory>

namespace button_test {

class Host {
public:
    Host()
    {
        window = std::make_unique<QWidget>();
        window->resize(320, 200);
    }

    // A button of the given style and caption at x, y, 75 x 23 unless sized.
    styledButton* Add(int style, const QString& caption, int x = 10, int y = 10, int w = 75, int h = 23)
    {
        auto* b = new styledButton(window.get());
        b->setButtonType(style);
        b->setCaption(caption);
        b->setGeometry(x, y, w, h);
        if (window->isVisible())
            b->show();
        return b;
    }

    void Show()
    {
        window->show();
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window.get());
    }

    std::unique_ptr<QWidget> window;
};

// The colour of one pixel of a button's surface, 0x00BBGGRR.
inline button::Rgb PixelAt(const styledButton& b, int x, int y)
{
    return button::FromArgb(b.Surface().pixel(x, y));
}

} // namespace button_test

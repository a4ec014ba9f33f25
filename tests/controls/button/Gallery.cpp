// Renders every style of the styled button in each of its looks into one PNG,
// for looking at the buttons as a user would. Not part of the test run:
//   cmake --build <build> --target button_gallery && <build>/tests/button_gallery /tmp/buttons.png
#include "controls/button/styledButton.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

namespace {

// The index is the look number that Shot() switches on, so the order here and the cases there must
// change together. Index 0, "up", has no case and leaves the button as it is.
const char* const kLooks[] = {"up", "hot", "down", "disabled", "focused", "default"};

// Blue covers pixels 2 to 13 and yellow 5 to 10, which leaves a grey frame two pixels wide for the
// mask to act on.
QImage Picture16()
{
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(QColor(192, 192, 192)); // the mask colour
    QPainter p(&img);
    p.fillRect(2, 2, 12, 12, QColor(0, 0, 160));
    p.fillRect(5, 5, 6, 6, QColor(255, 220, 0));
    return img;
}

// Puts `b` into one look and returns what it shows.
QImage Shot(styledButton* b, int look)
{
    // Looks are not undone afterwards, so a button must be new for each shot; main() builds a form
    // per cell for that.
    switch (look) {
    case 1: {
        // The pointer itself is moved as well as the event sent, so that a check of the pointer's
        // position agrees with the hover.
        const QPoint p(b->width() / 2, b->height() / 2);
        QCursor::setPos(b->mapToGlobal(p));
        QMouseEvent move(QEvent::MouseMove, p, b->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(b, &move);
        break;
    }
    // Pressed and not released, so the button is still down when it is grabbed.
    case 2: QTest::mousePress(b, Qt::LeftButton, {}, QPoint(b->width() / 2, b->height() / 2)); break;
    case 3: b->setEnabled(false); break;
    case 4: b->setFocus(); break;
    case 5:
        b->setDefault(true);
        // Some widget must have the focus here, or focusWidget() is null; main() gives it to
        // `other` just before.
        QApplication::focusWidget()->clearFocus(); // a focused button would take the default look
        break;
    default: break;
    }
    // Through the form, so that the window region cuts the corners.
    return b->parentWidget()->grab(b->geometry()).toImage();
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication is constructed, because the platform plugin is chosen there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/button-gallery.png");
    // A 96 x 28 button in a 110 x 40 cell leaves 7 pixels free at the sides and 6 above and below.
    const int cellW = 110, cellH = 40, bw = 96, bh = 28, label = 40;
    const int schemes[] = {1, 3, 2};
    // One row without and one with a picture for each of the 14 styles: 28 rows, and a sheet of
    // 2020 x 1140.
    const int rows = 14 * 2;
    QImage sheet(label + cellW * 6 * 3, 20 + rows * cellH, QImage::Format_RGB32);
    sheet.fill(QColor(236, 233, 216));
    QPainter sp(&sheet);
    for (int s = 0; s < 3; ++s)
        for (int l = 0; l < 6; ++l)
            sp.drawText(label + (s * 6 + l) * cellW + 4, 14,
                        QStringLiteral("s%1 %2").arg(schemes[s]).arg(QString::fromLatin1(kLooks[l])));
    for (int style = 1; style <= 14; ++style) {
        for (int withPicture = 0; withPicture < 2; ++withPicture) {
            const int row = (style - 1) * 2 + withPicture;
            sp.drawText(4, 20 + row * cellH + 18, QStringLiteral("%1%2").arg(style).arg(withPicture ? "p" : ""));
            for (int s = 0; s < 3; ++s) {
                for (int l = 0; l < 6; ++l) {
                    QWidget form;
                    form.resize(cellW, cellH);
                    form.setAutoFillBackground(true);
                    QPalette pal = form.palette();
                    pal.setColor(QPalette::Window, QColor(236, 233, 216));
                    form.setPalette(pal);
                    // Both buttons are children of the form on the stack and go with it at the end
                    // of the cell.
                    auto* other = new styledButton(&form); // somewhere else for the focus to be
                    // Bottom left corner, rows 38 and 39, below the grabbed area, which ends at
                    // row 33.
                    other->setGeometry(0, cellH - 2, 2, 2);
                    auto* b = new styledButton(&form);
                    b->setGeometry((cellW - bw) / 2, (cellH - bh) / 2, bw, bh);
                    b->setButtonType(style);
                    b->setColorScheme(schemes[s]);
                    if (schemes[s] == 2) {
                        b->setBackColor(0xE0D0B0);
                        b->setBackOver(0xF0E8D0);
                        b->setForeColor(0x400000);
                        b->setForeOver(0x0000A0);
                    }
                    b->setCaption(QStringLiteral("&Save"));
                    if (withPicture) {
                        b->setPictureNormal(button::Picture::FromBitmap(Picture16()));
                        // Cycles through the effects 1, 2, 3, 0 as the style rises; style 6 gets
                        // 2.
                        b->setSpecialEffect(style % 4);
                    }
                    form.show();
                    // Focus takes effect only in an active window. The wait's result is dropped,
                    // so a timeout still gives a sheet.
                    form.activateWindow();
                    (void)QTest::qWaitForWindowActive(&form);
                    other->setFocus();
                    b->Refresh();
                    const QImage shot = Shot(b, l);
                    sp.drawImage(label + (s * 6 + l) * cellW + (cellW - bw) / 2, 20 + row * cellH + (cellH - bh) / 2,
                                 shot);
                }
            }
        }
    }
    sp.end();
    // Also each scheme's half-sheets, enlarged, for a close look.
    bool ok = sheet.save(out);
    const int halfRows = rows / 2;
    for (int s = 0; s < 3; ++s)
        for (int half = 0; half < 2; ++half) {
            QImage part(label + cellW * 6, 20 + halfRows * cellH, QImage::Format_RGB32);
            QPainter pp(&part);
            // The second half starts 560 pixels down, so its top 20 lines come from the row
            // before; the last drawImage covers them with the sheet's corner.
            pp.drawImage(QPoint(0, 0), sheet, QRect(0, 0, label, part.height()).translated(0, half * halfRows * cellH));
            pp.drawImage(QPoint(label, 0), sheet, QRect(label + s * 6 * cellW, 0, 6 * cellW, 20));
            pp.drawImage(QPoint(label, 20), sheet,
                         QRect(label + s * 6 * cellW, 20 + half * halfRows * cellH, 6 * cellW, halfRows * cellH));
            pp.drawImage(QPoint(0, 0), sheet, QRect(0, 0, label, 20));
            pp.end();
            QString name = out;
            // The path must contain ".png" for the parts to get names of their own: b.png gives
            // b-s3-2.png for scheme 3, second half.
            name.replace(QStringLiteral(".png"), QStringLiteral("-s%1-%2.png").arg(schemes[s]).arg(half + 1));
            // save() stands before `&& ok`, so an earlier failure does not skip the later parts.
            ok = part.scaled(part.size() * 2).save(name) && ok;
        }
    return ok ? 0 : 1;
}

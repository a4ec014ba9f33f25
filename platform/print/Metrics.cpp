#include "platform/print/Metrics.h"

#include <QHash>
#include <QImage>
#include <memory>

namespace print::Metrics {

QFont QtFont(const FontSpec& font, double dpi)
{
    QFont f(font.name);
    // Points are set so that, on a device of `dpi` with the painter scaled to
    // twips, the glyphs come out at the font's size.
    f.setPointSizeF(font.size * 1440.0 / dpi);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

namespace {
const QPaintDevice* TwipsDevice()
{
    static const std::unique_ptr<QImage> device = [] {
        auto img = std::make_unique<QImage>(1, 1, QImage::Format_ARGB32);
        const int perMeter = int(1440 / 0.0254 + 0.5);
        img->setDotsPerMeterX(perMeter);
        img->setDotsPerMeterY(perMeter);
        return img;
    }();
    return device.get();
}
} // namespace

const QFontMetricsF& Of(const FontSpec& font)
{
    // Layout asks for the same font many times in a row.
    static FontSpec lastSpec;
    static const QFontMetricsF* last = nullptr;
    if (last && font == lastSpec)
        return *last;
    static QHash<QString, QFontMetricsF> cache;
    const QString key = font.name + u'\x1f' + QString::number(font.size) + (font.bold ? u'b' : u'-') +
                        (font.italic ? u'i' : u'-');
    auto it = cache.constFind(key);
    if (it == cache.constEnd()) {
        // The device is 1440 dpi: pass the font's own size (dpi 1440 leaves it).
        const QFont f = QtFont(font, 1440);
        it = cache.insert(key, QFontMetricsF(f, TwipsDevice()));
    }
    lastSpec = font;
    last = &*it; // QHash keeps values in place until an insertion rehashes
    return *it;
}

} // namespace print::Metrics

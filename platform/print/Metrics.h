#pragma once
// Fonts measured and drawn in twips. Measuring happens on a 1440-dpi device,
// so that a width from the metrics is a width on the page; the renderer scales
// the same font to its device.

#include "platform/print/Document.h"

#include <QFont>
#include <QFontMetricsF>

namespace print::Metrics {

// The Qt font of a font description, sized for a device of `dpi` dots per inch on
// which one twip is one unit (the painter scaled to twips).
QFont QtFont(const FontSpec& font, double dpi = 1440);

// Metrics of a font in twips; cached for the process (GUI thread only).
const QFontMetricsF& Of(const FontSpec& font);

} // namespace print::Metrics

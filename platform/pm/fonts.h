// Internal to the painting module: Qt fonts as the old system's font records. The font
// dialog and the drawing calls use these; the calls themselves are declared in pmgpi.h.
#pragma once

#include "platform/pmgpi.h"

#include <QFont>

namespace pm {

// The screen's logical dots per inch (the font resolution of DevQueryCaps).
int FontResolution(Qt::Orientation orientation);
// Pels of a point size at that resolution, at least 1.
int PixelsOfPoints(qreal points);
// The font sized in pels (a font given in points is converted at the font resolution).
QFont InPixels(QFont font);
// The font a FATTRS record asks for; result gets FONT_MATCH or FONT_DEFAULT.
QFont FontFromAttrs(const FATTRS& attrs, LONG* result);
// The measures of a font as FONTMETRICS.
FONTMETRICS MetricsOf(const QFont& font);

}  // namespace pm

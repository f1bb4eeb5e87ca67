// Internal to the painting module: the persistent image a presentation space draws into
// (a window's, the screen's or a bitmap's), the translation of the old system's coordinates
// (origin lower left, y up, logical pels) into the image's pixels (origin upper left,
// physical pixels of the screen's pixel ratio), and the pixel operations every drawing call
// ends in. It knows nothing of presentation-space state; gpi.h builds on it.
#pragma once

#include "platform/pmdef.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <functional>

namespace pm {

// An image that keeps what was drawn into it until it is drawn over.
struct PaintSurface {
    QImage image;   // physical pixels, RGB32 (ARGB32 for a bitmap with transparent pels)
    int width = 0;  // logical pels
    int height = 0;
    qreal ratio = 1.0;  // physical pixels per logical pel
    // Called with the logical area (y down, as the widget counts) after drawing changed it,
    // so that the window shows it; empty for bitmaps and the screen.
    std::function<void(const QRect&)> changed;

    // A new image of the size, the old content kept where it still fits at the same PM
    // coordinates (anchored at the lower left), new pels filled with fill.
    void Resize(int newWidth, int newHeight, qreal newRatio, QRgb fill);
    bool Empty() const { return width <= 0 || height <= 0; }
    // The physical rectangle (y down) covering the PM rectangle (right and top exclusive),
    // clipped to the image.
    QRect Physical(const RECTL& rect) const;
    QRect Physical(const QRect& logicalDown) const;
    // The same without clipping: where the rectangle's pixels would lie.
    QRect PhysicalUnclipped(const RECTL& rect) const;
    // The logical rectangle, y down, of a PM rectangle (not clipped).
    QRect LogicalDown(const RECTL& rect) const;
    void Changed(const QRect& physical);
};

// The PM rectangle of the whole surface.
RECTL SurfaceRect(const PaintSurface& surface);
// Intersection of two PM rectangles; empty (right <= left or top <= bottom) when disjoint.
RECTL IntersectRect(const RECTL& a, const RECTL& b);
RECTL UnionRect(const RECTL& a, const RECTL& b);
bool RectEmpty(const RECTL& rect);

// A raster operation on 32-bit pels: the result keeps each bit as the operation's table
// says for the pattern, source and target bits (pattern 0xF0, source 0xCC, target 0xAA).
std::uint32_t ApplyRop(std::uint8_t rop, std::uint32_t pattern, std::uint32_t source, std::uint32_t target);

// Fills the PM rectangle (clipped to clip and to the surface) with the colour.
void FillPels(PaintSurface& surface, const RECTL& rect, const RECTL& clip, QRgb color);
// Sets one logical pel (x, y in PM coordinates) when it lies inside clip.
void SetPel(PaintSurface& surface, LONG x, LONG y, const RECTL& clip, QRgb color);
// The colour of the logical pel at PM (x, y); 0 outside the surface. For tests and the
// inversion of single pels.
QRgb PelAt(const PaintSurface& surface, LONG x, LONG y);

}  // namespace pm
